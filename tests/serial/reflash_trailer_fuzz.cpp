// Fuzz target of the checks a received software image passes before anything
// changes: the trailer's model and version lines (any 512 bytes) and the
// padding trim of the image's end (any file, shorter than a block too). The
// trim may only cut a run of one padding byte (0x1A or 0xFF) off the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "link_fuzz_env.h"
#include "t_pcc_internal.h"

namespace {


void s_vInit()
{
    static const bool s_bInit = [] {
        link_fuzz::StartKernel("reflash_trailer_fuzz");
        return true;
    }();
    (void)s_bInit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    s_vInit();
    char acTrailer[512] = {};
    std::memcpy(acTrailer, pu8Data, uSize < sizeof acTrailer ? uSize : sizeof acTrailer);
    U32 u32Version = 0xFFFFFFFF;
    const char *pcWhy = nullptr;
    if (T_PCC_bCheckImageTrailer(acTrailer, &u32Version, &pcWhy)) {
        if (u32Version == 0 || u32Version == 0xFFFFFFFF) {
            std::abort();
        }
    } else if (pcWhy == nullptr || u32Version != 0xFFFFFFFF) {
        std::abort();
    }

    FILE *pFile = std::tmpfile();
    if (pFile == nullptr) {
        return 0;
    }
    if (uSize > 0 && std::fwrite(pu8Data, 1, uSize, pFile) != uSize) {
        std::fclose(pFile);
        return 0;
    }
    T_PCC_vTrimImage(pFile);
    std::fflush(pFile);
    std::fseek(pFile, 0, SEEK_END);
    const long lKept = std::ftell(pFile);
    std::fclose(pFile);
    if (lKept < 0 || static_cast<std::size_t>(lKept) > uSize) {
        std::abort();
    }
    const std::size_t uCut = uSize - static_cast<std::size_t>(lKept);
    if (uCut > 1024) {
        std::abort();
    }
    for (std::size_t i = static_cast<std::size_t>(lKept); i < uSize; ++i) {
        if (pu8Data[i] != pu8Data[uSize - 1] || (pu8Data[i] != 0x1A && pu8Data[i] != 0xFF)) {
            std::abort();
        }
    }
    return 0;
}
