// Fuzz target of the AIS decoder: each line of the input is one sentence as
// a receiver may send it. The line goes through the sentence check (with
// its '?' repair) and, as it stands, into the decoder and the target table,
// so that fragment runs of any shape reach the assembly and the readers.
// The table must keep its order and bounds, and a refused sentence must
// leave it as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ais_exe.h"

namespace {

AISPOOL s_Pool;

bool s_bTableSound()
{
    if (s_Pool.NumOfTargets > AIS_MAX_TARGETS) {
        return false;
    }
    for (unsigned i = 0; i < s_Pool.NumOfTargets; ++i) {
        if (s_Pool.TargetStruct[i].aisInfo.validTarget == FALSE ||
            (i > 0 && s_Pool.TargetStruct[i - 1].aisInfo.MMSI >= s_Pool.TargetStruct[i].aisInfo.MMSI)) {
            return false;
        }
    }
    return true;
}

void s_vLine(const char *pc, std::size_t uLen, unsigned long ulTime)
{
    // The NMEA reception hands over at most one sentence buffer.
    char acCheck[128] = {};
    const std::size_t uCopy = uLen < sizeof(acCheck) - 3 ? uLen : sizeof(acCheck) - 3;
    std::memcpy(acCheck, pc, uCopy);
    std::memcpy(acCheck + uCopy, "\r\n", 2);
    enCode_ais eCode = AIS_CODE_NONE;
    (void)ais_MsgCheck(acCheck, &eCode);

    char acText[128] = {};
    const char *pcText = uCopy > 0 && pc[0] == '!' ? pc + 1 : pc;
    const std::size_t uText = uCopy > 0 && pc[0] == '!' ? uCopy - 1 : uCopy;
    std::memcpy(acText, pcText, uText);
    static AISPOOL s_Before;
    std::memcpy(&s_Before, &s_Pool, sizeof(s_Pool));
    unsigned uCount = 0;
    unsigned uNumber = 0;
    const U32 u32Status = ais_DecodeVDM(&s_Pool, &uCount, &uNumber, acText, &ulTime);
    if (!s_bTableSound()) {
        std::abort();
    }
    if (u32Status != AIS_SUCCESS && std::memcmp(&s_Before, &s_Pool, sizeof(s_Pool)) != 0) {
        std::abort(); // a refused sentence changed the table
    }
    if ((u32Status & 0xFFFFFF00u) != 0x10000800u && u32Status != AIS_SUCCESS) {
        std::abort(); // every refusal is one of the decoder's own errors
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t uSize)
{
    static const bool s_bInit = [] {
        (void)ais_InitStruct(&s_Pool);
        return true;
    }();
    (void)s_bInit;
    const char *pc = reinterpret_cast<const char *>(pData);
    unsigned long ulTime = 1000;
    std::size_t uStart = 0;
    for (std::size_t i = 0; i <= uSize; ++i) {
        if (i == uSize || pc[i] == '\n') {
            s_vLine(pc + uStart, i - uStart, ulTime++);
            uStart = i + 1;
        }
    }
    return 0;
}
