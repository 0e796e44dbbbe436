// Running median filters over 8-bit samples.
#pragma once

#include "types.h"

// pu8Output[i] = median of the u32Window samples centred on i.
// Windows 3, 5 and 7 use fast paths; any other window uses a histogram. The
// ends are padded by repeating samples. Windows 3 and 5 on fewer samples
// than the window copy the input; window 7 on fewer than 7 writes nothing.
void U_MEDIAN_vFilter(const U8 *pu8Data, U8 *pu8Output, U32 u32Length, U32 u32Window);
