// Fuzz target of the coprocessor's receive frame: any bytes a read may bring,
// of any length. The reader may use only what was read: the noise and sample
// counts it hands out never reach past the bytes given, whatever the echoed
// sequence claims, and copying them out stays inside the ping's buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "s_demultiplex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    // A buffer of exactly the bytes read, so that a read past them is seen.
    const std::vector<U8> vFrame(pu8Data, pu8Data + uSize);
    static std::vector<U8> s_vSamples(S_DEMULTIPLEX_MAX_SAMPLES);
    U8 au8Noise[S_DEMULTIPLEX_MAX_NOISE];
    RX_FRAME frame;
    const S32 s32Read = static_cast<S32>(uSize > 0x7FFFFFFF ? 0x7FFFFFFF : uSize);
    if (S_DEMULTIPLEX_bReadFrame(vFrame.data(), s32Read, S_DEMULTIPLEX_MAX_NOISE, S_DEMULTIPLEX_MAX_SAMPLES, &frame) ==
        FALSE) {
        return uSize < S_DEMULTIPLEX_HEAD_BYTES ? 0 : (std::abort(), 0);
    }
    if (S_DEMULTIPLEX_HEAD_BYTES + frame.u16Noise + frame.u32Samples > uSize ||
        frame.u16Noise > S_DEMULTIPLEX_MAX_NOISE || frame.u32Samples > S_DEMULTIPLEX_MAX_SAMPLES) {
        std::abort();
    }
    S_DEMULTIPLEX_vGetExtractRxData(frame.pu8Data, 0, frame.u16Noise, frame.u32Samples, au8Noise, s_vSamples.data());
    return 0;
}
