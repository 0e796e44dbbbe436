// Fuzz target of the sonar playback files: the input is cut into an index
// file (a first byte k, then 4 x k bytes of offsets) and a record file (the
// rest), written where the unit reads them, then played for a few pings.
// Nothing may crash or read past a descriptor's buffer, and a played record
// is never longer than the buffer nor of a beam the unit does not have.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "h_database.h"
#include "l_utils.h"
#include "platform_path.h"
#include "s_synthsim.h"

namespace {

std::string s_Mapped(const char *pcPath)
{
    char ac[PLATFORM_MAX_PATH];
    PLATFORM_bMapPath(pcPath, ac, sizeof ac);
    return ac;
}

void s_vStart()
{
    static bool s_bStarted = false;
    if (s_bStarted) {
        return;
    }
    s_bStarted = true;
    char acTemplate[] = "/tmp/corvel-fuzz-XXXXXX";
    setenv("CORVEL_HOST_ROOT", mkdtemp(acTemplate), 1);
    opt_nolog = 1;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    std::system(("mkdir -p " + s_Mapped("/usr/corvel/SONARSIM")).c_str());
}

void s_vWrite(const char *pcPath, const std::uint8_t *pu8, std::size_t uSize)
{
    FILE *pFile = std::fopen(s_Mapped(pcPath).c_str(), "wb");
    if (pFile != nullptr) {
        if (uSize != 0) {
            std::fwrite(pu8, 1, uSize, pFile);
        }
        std::fclose(pFile);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    s_vStart();
    const std::size_t uIndex = uSize == 0 ? 0 : std::min<std::size_t>(4u * pu8Data[0], uSize - 1);
    s_vWrite("/usr/corvel/SONARSIM/DIREV2.IDX", pu8Data + (uSize == 0 ? 0 : 1), uIndex);
    s_vWrite("/usr/corvel/SONARSIM/DIREV2.SON", pu8Data + (uSize == 0 ? 0 : 1) + uIndex,
             uSize == 0 ? 0 : uSize - 1 - uIndex);
    S_SYNTHSIM_vClose();
    static std::vector<U8> s_vRaw(PING_SAMPLE_BUFFER_BYTES);
    PING_DESCRIPTOR desc{};
    desc.pu8RawSonarData = s_vRaw.data();
    for (int i = 0; i < 3; ++i) {
        if (S_SYNTHSIM_bPlayNext(&desc) != FALSE &&
            (desc.u32NumberOfSamples > PING_SAMPLE_BUFFER_BYTES || desc.Beam > 4 || desc.Beam == 2 || desc.Beam == 3)) {
            std::abort();
        }
    }
    return 0;
}
