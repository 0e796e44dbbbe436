// Splits the 30-bit packed dimension (metres from the reference point).
#pragma once

#include "types.h"

class PosDimDecoder {
public:
    void Init(long lValue);
    U32 A = 0; // bow, bits 21-29
    U32 B = 0; // stern, bits 12-20
    U32 C = 0; // port, bits 6-11
    U32 D = 0; // starboard, bits 0-5
};
