// NV_APPWD: composing a relative vector with own motion.
#include "nv_appwd.h"

#include <cmath>

NV_RESULT nv_CalcAppWind(double angle, double speed, double heading, double ownSpeed,
                         double *resultSpeed, double *resultAngle, double *resultDirection) {
    // Whole degrees, in (-180, 180]. trunc keeps a wild angle defined where an
    // integer conversion would not be.
    double e = std::trunc(angle);
    if (e > 180.0) {
        e -= 360.0;
    }
    if (speed < NV_EPSILON) {
        *resultSpeed = ownSpeed;
        *resultAngle = 0.0;
        *resultDirection = heading;
    } else if (ownSpeed <= NV_EPSILON) {
        *resultSpeed = speed;
        *resultAngle = e;
        *resultDirection = std::fmod(e + heading + 360.0, 360.0);
    } else {
        const double x = ownSpeed + std::cos(e * NV_DEG_TO_RAD) * speed;
        const double y = std::sin(e * NV_DEG_TO_RAD) * speed;
        *resultSpeed = std::sqrt(x * x + y * y);
        // The angle of the vector (x, y) from the bow in whole degrees, in
        // every quadrant: heading plus this angle is the direction of the
        // relative motion, which the collision check compares with the
        // bearing to the target. (For x > epsilon this is atan(y / x).)
        *resultAngle = std::trunc(std::atan2(y, x) * NV_RAD_TO_DEG);
        *resultDirection = std::fmod(heading + 360.0 + *resultAngle, 360.0);
    }
    return NV_SUCCESS;
}
