// Text copies in the application allocator.
#include "u_utils.h"

#include <cstring>

#include "h_memory.h"

char *U_UTILS_strdup(const char *str)
{
    if (str == nullptr) {
        return nullptr;
    }
    const std::size_t uSize = std::strlen(str) + 1U;
    // A text longer than the largest block would be a fatal request; refuse it.
    if (uSize > H_MEMORY_MAX_BLOCK) {
        return nullptr;
    }
    char *pcCopy = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(uSize)));
    std::memcpy(pcCopy, str, uSize);
    return pcCopy;
}
