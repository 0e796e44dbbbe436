// Splits the 20-bit packed ETA of a static report.
#pragma once

#include "types.h"

class ETADecoder {
public:
    void Init(long lValue);
    U32 Minute = 0; // bits 0-5
    U32 Hour = 0;   // bits 6-10
    U32 Day = 0;    // bits 11-15
    U32 Month = 0;  // bits 16-19
};
