// Splits a position in 1/10000 minute into whole degrees and minutes.
#pragma once

#include "types.h"

class DmDecoder {
public:
    void Init(long lValue);
    long Degrees = 0;      // whole degrees of |value|
    double Minutes = 0.0;  // remaining minutes of |value|
    bool Positive = false; // value > 0
};
