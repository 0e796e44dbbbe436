// Internal: the integer stepping scheme of circles, arcs and rounded
// corners. It walks one octant at twice the pixel resolution: u (minor)
// grows from 0, v (major) starts at V0 and shrinks; the curves differ in V0,
// in the rule for the inward step and in what they plot at each step.
#pragma once

#include "g_types.h"

namespace g_raster {

enum class StepRule {
    CIRCLE, // inward step when the error reaches 0 (circles)
    STRICT, // inward step only when the error is above 0 (arcs, rounded outlines)
    FILL,   // half-weight error terms (rounded fills)
};

// Calls plot(u, v) for every step, then updates; ends as soon as v < u.
// The pixel offsets of a step are X = floor(u / 2) and Y = floor(v / 2).
// Arithmetic is 64-bit so that any 32-bit V0 walks without overflow.
template <typename Plot>
inline void walkOctant(S64 v0, StepRule rule, Plot &&plot)
{
    S64 u = 0;
    S64 v = v0;
    S64 e = -v0;
    for (;;) {
        plot(u, v);
        if (rule == StepRule::FILL) {
            e += u;
            ++u;
            if (e >= 0) {
                e -= v;
                --v;
            }
        } else {
            e += 2 * u + 1;
            ++u;
            if (rule == StepRule::CIRCLE ? e >= 0 : e > 0) {
                e -= 2 * v - 1;
                --v;
            }
        }
        if (v < u) {
            return;
        }
    }
}

// floor(n / 2) for either sign.
inline S64 half(S64 n) { return n >> 1; }

} // namespace g_raster
