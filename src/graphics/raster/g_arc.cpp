// Arcs: the octants between the start and end angles are drawn whole, the
// octants where the arc starts or ends are cut by comparing each point with
// the integer end points of the arc.
#include "g_arc.h"

#include <array>
#include <cmath>

#include "g_curve.h"
#include "g_raster.h"

using namespace g_raster;

namespace {

// Degrees to radians with the factor the arc end points have always used.
constexpr double kRadiansPerDegree = 0.017453;

// Octant 0..7 of an angle already reduced to [0, 360).
int s_nOctant(float fAngle) { return int(std::trunc(fAngle)) / 45; }

// Maps 360 to 0 and 725 to 5, so s_nOctant stays within 0 to 7 and can index the conditions array.
float s_fReduce(float fAngle)
{
    return (fAngle >= 360.0f) ? std::fmod(fAngle, 360.0f) : fAngle;
}

// Expects test to grow anticlockwise through the octant; the caller negates coordinates that fall.
// Both end points belong to the arc.
bool s_bTake(ARC_CONDITIONS eCondition, S64 test, S64 startBound, S64 endBound)
{
    switch (eCondition) {
    case ENTIRELY_FILLED:
        return true;
    case STARTS_HERE:
        return test >= startBound;
    case ENDS_HERE:
        return test <= endBound;
    case ALL_HERE:
        return test >= startBound && test <= endBound;
    case STARTS_ENDS_HERE:
        // The arc leaves this octant and comes back into it, so the gap lies between end and start
        // and a point on either side counts.
        return test >= startBound || test <= endBound;
    case NO_PART:
    default:
        return false;
    }
}

} // namespace

void G_ARC_vDraw(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Radius, float fStartAngle,
                 float fEndAngle)
{
    if (pDest == nullptr || pCenter == nullptr) {
        return;
    }
    // Also refuses NaN and infinities, which no reduction can bring into
    // one turn.
    if (!(fStartAngle >= 0.0f) || !(fEndAngle >= 0.0f) || !std::isfinite(fStartAngle) ||
        !std::isfinite(fEndAngle)) {
        return;
    }
    fStartAngle = s_fReduce(fStartAngle);
    fEndAngle = s_fReduce(fEndAngle);
    if (u32Radius == 0 || u32Radius >= (1u << 30)) {
        return;
    }
    const int startOctant = s_nOctant(fStartAngle);
    const int endOctant = s_nOctant(fEndAngle);
    std::array<ARC_CONDITIONS, 8> conditions{};
    conditions.fill(NO_PART);
    if (startOctant != endOctant) {
        conditions[startOctant] = STARTS_HERE;
        conditions[endOctant] = ENDS_HERE;
        // Modulo 8 carries the walk over angle 0: from 300 to 50 degrees the ends are in octants 6
        // and 1, and 7 and 0 are filled.
        for (int k = (startOctant + 1) % 8; k != endOctant; k = (k + 1) % 8) {
            conditions[k] = ENTIRELY_FILLED;
        }
    } else if (fEndAngle < fStartAngle) {
        // Both ends share an octant but the end comes first, as from 40 to 10 degrees, so the arc
        // runs nearly all the way round. The fill must precede the next line, which overrides one
        // entry.
        conditions.fill(ENTIRELY_FILLED);
        conditions[startOctant] = STARTS_ENDS_HERE;
    } else {
        conditions[startOctant] = ALL_HERE;
    }

    const Clip clip = clipOf(pDest);
    if (clip.empty()) {
        return;
    }
    const S64 cx = pCenter->x;
    const S64 cy = pCenter->y;
    const double r = u32Radius;
    const double start = double(fStartAngle) * kRadiansPerDegree;
    const double end = double(fEndAngle) * kRadiansPerDegree;
    // Centre (100, 100), radius 50 and 30 degrees give xs = 143 and, as the factor is just below
    // pi / 180, ys = 124 rather than 125.
    const S64 xs = S64(std::trunc(double(cx) + std::cos(start) * r));
    const S64 ys = S64(std::trunc(double(cy) + std::sin(start) * r));
    const S64 xe = S64(std::trunc(double(cx) + std::cos(end) * r));
    const S64 ye = S64(std::trunc(double(cy) + std::sin(end) * r));

    auto offer = [&](int octant, S64 x, S64 y, S64 test, S64 startBound, S64 endBound) {
        if (s_bTake(conditions[octant], test, startBound, endBound) && clip.contains(x, y)) {
            *pixelAt(pDest, x, y) = color;
        }
    };
    walkOctant(2 * S64(u32Radius), StepRule::STRICT, [&](S64 u, S64 v) {
        const S64 X = half(u);
        const S64 Y = half(v);
        S64 x;
        S64 y;
        x = cx + X, y = cy + Y;
        // The test is the coordinate that changes faster along the octant: x in 1, 2, 5 and 6, y
        // in the others. Going anticlockwise, x falls in 1 and 2 and y in 3 and 4, so there it is
        // negated together with its bounds.
        offer(1, x, y, -x, -xs, -xe);
        x = cx + X, y = cy - Y;
        offer(6, x, y, x, xs, xe);
        x = cx - X, y = cy + Y;
        offer(2, x, y, -x, -xs, -xe);
        x = cx - X, y = cy - Y;
        offer(5, x, y, x, xs, xe);
        x = cx + Y, y = cy + X;
        offer(0, x, y, y, ys, ye);
        x = cx + Y, y = cy - X;
        offer(7, x, y, y, ys, ye);
        x = cx - Y, y = cy + X;
        offer(3, x, y, -y, -ys, -ye);
        x = cx - Y, y = cy - X;
        offer(4, x, y, -y, -ys, -ye);
    });
}
