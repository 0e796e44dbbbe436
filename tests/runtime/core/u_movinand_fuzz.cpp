// Fuzz target: a card's control file "movinand.inf" and an update image's
// header block, both read from outside the unit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "h_database.h"
#include "h_memory.h"
#include "l_utils.h"
#include "t_mmc.h"
#include "u_movinand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The allocator and the value database, as the program makes them.
    static const bool s_bReady = [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        return true;
    }();
    (void)s_bReady;
    MOVINAND_INF_DATA inf{};
    if (U_MOVINAND_bParseMovinandInfText(reinterpret_cast<const char *>(data), static_cast<U32>(size), &inf)) {
        H_MEMORY_vFree(inf.pFileName);
        H_MEMORY_vFree(inf.pSignature);
    }
    // The header check reads a 512-byte block.
    char acBlock[512] = {};
    std::memcpy(acBlock, data, size < sizeof acBlock ? size : sizeof acBlock);
    (void)T_MMC_u32FetchNewCodeVersion(acBlock);
    (void)T_MMC_bVerifyNewCodeModel(acBlock);
    return 0;
}
