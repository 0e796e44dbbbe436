/*
 * Turns ten-thousandths of a minute into degrees, minutes and sign: -754321 gives 1, 15.4321 and
 * false.
 */
#include "DmDecoder.h"

#include <cstdlib>

void DmDecoder::Init(long lValue)
{
    const double dMinutes = static_cast<double>(std::labs(lValue)) * 0.0001;
    Degrees = static_cast<long>(dMinutes * 0.016666666666666666);
    Minutes = dMinutes - 60.0 * static_cast<double>(Degrees);
    Positive = lValue > 0;
}
