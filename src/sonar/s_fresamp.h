// Stretches or shrinks a column of 8-bit samples to a given length: linear
// interpolation in 15-bit fixed point, block averages, or a copy; zeros where
// the input runs out. No locks, no allocation, no state.
#pragma once

#include "types.h"

// u32InputLength: input samples the output spans; u32ExtentOfInputData:
// input samples that exist.
void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength);
// Mean and largest of an inclusive range; 0 when the last lies before the first.
U8 S_FRESAMPLE_u8FindAvg(const U8 *pu8FirstElement, const U8 *pu8LastElement);
U8 S_FRESAMPLE_u8FindMax(const U8 *pu8FirstElement, const U8 *pu8LastElement);
