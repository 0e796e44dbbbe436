// The distance keys of the window's Distance order against GeographicLib's
// RhumbSolve (WGS 84, metres / 1852), from boats and to points spread over
// the chart, short and long legs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nav_window_fixture.h"
#include "rhumb_reference.h"

namespace {

using nav_task_test::SetS32;
using nav_task_test::SetU32;

struct Leg {
    POINT boat, to;
    double dKey = 0.0;
    double dReference = 0.0; // nautical miles
};

TEST(NavWindowRhumbTest, DistanceKeysAgreeWithRhumbSolveWithinSevenTenthsOfAPercent)
{
    ASSERT_STRNE(CORVEL_RHUMBSOLVE, "") << "RhumbSolve not found (geographiclib-tools, tools/deps/navmath.txt)";
    // The fixed seed repeats the same sequence of numbers in each run, so a failing leg can be
    // reproduced.
    std::mt19937 rng(39);
    std::uniform_int_distribution<S32> xs(-15000000, 15000000);
    std::uniform_int_distribution<S32> ys(-12000000, 12000000);
    std::uniform_int_distribution<S32> near(-40000, 40000);
    std::vector<Leg> legs;
    SetU32(FCID("SUDS"), 0);
    for (int i = 0; i < 200; ++i) {
        Leg leg;
        leg.boat = {xs(rng), ys(rng)};
        // Even turns draw a target anywhere in the range, odd ones a target near the boat. A boat
        // at (1000, 2000) with offsets (-300, 400) gives (700, 2400), a leg of 500 chart units.
        leg.to = i % 2 == 0 ? POINT{xs(rng), ys(rng)} : POINT{leg.boat.x + near(rng), leg.boat.y + near(rng)};
        // A leg of no length would make the relative error below a division by zero.
        if (leg.boat.x == leg.to.x && leg.boat.y == leg.to.y) {
            continue;
        }
        // The distance is measured from the stored boat position, so both coordinates must be set
        // before the call.
        SetS32(FCID("ILAT"), leg.boat.y);
        SetS32(FCID("ILON"), leg.boat.x);
        T_NAV_GROUP_vCalDistance(leg.to.x, leg.to.y, &leg.dKey);
        legs.push_back(leg);
    }
    std::vector<std::pair<POINT, POINT>> vPairs;
    for (const Leg &leg : legs) {
        vPairs.emplace_back(leg.boat, leg.to);
    }
    const std::vector<double> vMetres = rhumb_reference::Metres(vPairs);
    // Results are matched to legs by index alone, so a missing one would shift all that follow.
    ASSERT_EQ(vMetres.size(), legs.size());
    for (size_t n = 0; n < legs.size(); ++n) {
        legs[n].dReference = vMetres[n] / 1852.0;
    }
    double dWorst = 0.0;
    for (const Leg &leg : legs) {
        // The error is relative to the reference: a leg of 100 nautical miles may be off by less
        // than 0.7.
        const double dError = std::fabs(leg.dKey - leg.dReference) / leg.dReference;
        dWorst = std::fmax(dWorst, dError);
        EXPECT_LT(dError, 0.007) << leg.boat.x << "," << leg.boat.y << " -> " << leg.to.x << "," << leg.to.y
                                 << ": " << leg.dKey << " NM, RhumbSolve " << leg.dReference;
    }
    std::printf("distance keys vs RhumbSolve: %zu legs, worst relative error %.4f%%\n", legs.size(), dWorst * 100.0);
}

} // namespace
