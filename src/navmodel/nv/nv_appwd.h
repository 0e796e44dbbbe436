// NV_APPWD: composing a relative vector with own motion (apparent wind; the
// AIS relative motion).
#pragma once

#include "nv_types.h"

// angle: the relative vector's direction from the bow (degrees, whole degrees
// are used); speed: its length; heading and ownSpeed: own motion. Gives the
// composed vector's length, its angle from the bow in whole degrees
// (-180..180) and its direction (heading + angle, in [0, 360)).
NV_RESULT nv_CalcAppWind(double angle, double speed, double heading, double ownSpeed,
                         double *resultSpeed, double *resultAngle, double *resultDirection);
