// What the navigation arithmetic's tests share.
#pragma once

#include <cmath>

namespace navmath_test {

// The distance between two bearings in degrees, the short way round.
inline double AngleGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

} // namespace navmath_test
