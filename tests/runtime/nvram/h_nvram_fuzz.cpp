// Fuzz target of the stored-settings files as a unit finds them at start:
// any bytes, cut into a bitmap file and an entries file. Loading and walking
// them must never crash; every key a walk returns has a slot of its own,
// comes in increasing slot order and reads back as the walk gave it; once the
// marks of no known key are dropped, none is left.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "h_nvram.h"
#include "l_utils.h"
#include "platform_path.h"

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

char s_acRoot[] = "/tmp/h_nvram_fuzz.XXXXXX";

void s_vRemoveRoot()
{
    std::error_code error;
    std::filesystem::remove_all(s_acRoot, error);
}

// A host root of this process, made at the first input, removed at the end.
std::string s_DataDir()
{
    static const std::string dir = [] {
        char *acRoot = s_acRoot;
        s_vCheck(mkdtemp(acRoot) != nullptr);
        std::atexit(s_vRemoveRoot);
        setenv("CORVEL_HOST_ROOT", acRoot, 1);
        unsetenv("CORVEL_CWD");
        H_NVRAM_eInit();
        char acPath[PLATFORM_MAX_PATH];
        s_vCheck(PLATFORM_bMapPath(L_UTILS_cpGetPathnamePtr(), acPath, sizeof acPath));
        return std::string(acPath);
    }();
    return dir;
}

void s_vWrite(const std::string &sPath, const std::uint8_t *pu8Data, std::size_t uSize)
{
    FILE *pFile = fopen(sPath.c_str(), "wb");
    s_vCheck(pFile != nullptr);
    if (uSize > 0) {
        fwrite(pu8Data, 1, uSize, pFile);
    }
    fclose(pFile);
}

void s_vWalk(BOOLEAN (*pfnRead)(U32, NVR_ENTRY *))
{
    NVR_ENTRY entry{};
    long long llLast = -1;
    for (U32 i = 0; pfnRead(i, &entry); i++) {
        U32 u32Slot = 0;
        s_vCheck(H_NVRAM_bSlotOfKey(entry.id, &u32Slot) != FALSE);
        s_vCheck(static_cast<long long>(u32Slot) > llLast);
        llLast = u32Slot;
        NVR_ENTRY again{entry.id, {}};
        s_vCheck(H_NVRAM_bGetItemByID(&again) != FALSE && again.data.u32Val == entry.data.u32Val);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    const std::string dir = s_DataDir();
    // The first two bytes say how much of the rest is the bitmap file.
    std::size_t uBits = uSize >= 2 ? (pu8Data[0] | pu8Data[1] << 8) : 0;
    const std::uint8_t *pu8Rest = pu8Data + (uSize >= 2 ? 2 : uSize);
    std::size_t uRest = uSize >= 2 ? uSize - 2 : 0;
    uBits = uBits < uRest ? uBits : uRest;
    s_vWrite(dir + "/nvr_statbit.dat", pu8Rest, uBits);
    s_vWrite(dir + "/nvr_entries.dat", pu8Rest + uBits, uRest - uBits);
    H_NVRAM_vCloseFiles();
    s_vWalk(H_NVRAM_bReadSEntry);
    s_vWalk(H_NVRAM_bReadFEntry);
    for (U32 u32Row = 0; u32Row < H_NVRAM_HEADER_ROWS; u32Row++) {
        NVR_ENTRY entry{};
        // Damaged files may refuse any read; only a crash or a wrong answer
        // elsewhere is a finding.
        (void)H_NVRAM_bReadUnitHeaderEntry(u32Row, &entry);
        // What a damaged bitmap no longer marks is read from the entries.
        (void)H_NVRAM_bPeekSlot(H_NVRAM_u32XlatID(s_4chHeader[u32Row].id), &entry);
    }
    // The start drops the marks of no known key and keeps the rest.
    if (H_NVRAM_bDropUnknownMarks()) {
        s_vCheck(H_NVRAM_u32UnknownMarks() == 0);
        s_vWalk(H_NVRAM_bReadSEntry);
    }
    return 0;
}
