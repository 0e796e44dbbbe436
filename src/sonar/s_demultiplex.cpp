// Receive frames. A frame comes from a device read whose length the unit
// does not control; everything here is cut to what was actually read, so
// that a short or lying frame can never make a copy run past the buffer.
#include "s_demultiplex.h"

#include <algorithm>
#include <cstring>

BOOLEAN S_DEMULTIPLEX_bExtractTxSequence(const U8 *pu8Frame, TX_SEQUENCE *pSequence, const U8 **ppu8Data)
{
    S_COPROC_vReadTxSequence(pu8Frame + 4, pSequence);
    *ppu8Data = pu8Frame + S_DEMULTIPLEX_HEAD_BYTES;
    return TRUE;
}

void S_DEMULTIPLEX_vGetExtractRxData(const U8 *pu8Data, U8 u8Channel, U16 u16Noise, U32 u32Samples, U8 *pu8Noise,
                                     U8 *pu8Samples)
{
    const U8 *pu8Start = pu8Data + u8Channel;
    if (pu8Noise != nullptr && u16Noise != 0) {
        std::memcpy(pu8Noise, pu8Start, u16Noise);
    }
    if (pu8Samples != nullptr && u32Samples != 0) {
        std::memcpy(pu8Samples, pu8Start + u16Noise, u32Samples);
    }
}

BOOLEAN S_DEMULTIPLEX_bReadFrame(const U8 *pu8Frame, S32 s32BytesRead, U16 u16NoiseLimit, U32 u32SampleLimit,
                                 RX_FRAME *pFrame)
{
    if (pu8Frame == nullptr || s32BytesRead < static_cast<S32>(S_DEMULTIPLEX_HEAD_BYTES)) {
        return FALSE;
    }
    S_DEMULTIPLEX_bExtractTxSequence(pu8Frame, &pFrame->Sequence, &pFrame->pu8Data);
    const U32 u32Available = static_cast<U32>(s32BytesRead) - S_DEMULTIPLEX_HEAD_BYTES;
    const U32 u32Noise = std::min<U32>({pFrame->Sequence.u16NoiseSamples, u16NoiseLimit, u32Available});
    pFrame->u16Noise = static_cast<U16>(u32Noise);
    pFrame->u32Samples = std::min({pFrame->Sequence.u32Samples, u32SampleLimit, u32Available - u32Noise});
    return TRUE;
}
