// The distance keys of the window's Distance order against GeographicLib's
// RhumbSolve (WGS 84, metres / 1852), from boats and to points spread over
// the chart, short and long legs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nav_window_fixture.h"
#include "nv_conv.h"

#ifndef CORVEL_RHUMBSOLVE
#define CORVEL_RHUMBSOLVE ""
#endif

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
    std::mt19937 rng(39);
    std::uniform_int_distribution<S32> xs(-15000000, 15000000);
    std::uniform_int_distribution<S32> ys(-12000000, 12000000);
    std::uniform_int_distribution<S32> near(-40000, 40000);
    std::vector<Leg> legs;
    SetU32(FCID("SUDS"), 0);
    for (int i = 0; i < 200; ++i) {
        Leg leg;
        leg.boat = {xs(rng), ys(rng)};
        leg.to = i % 2 == 0 ? POINT{xs(rng), ys(rng)} : POINT{leg.boat.x + near(rng), leg.boat.y + near(rng)};
        if (leg.boat.x == leg.to.x && leg.boat.y == leg.to.y) {
            continue;
        }
        SetS32(FCID("ILAT"), leg.boat.y);
        SetS32(FCID("ILON"), leg.boat.x);
        T_NAV_GROUP_vCalDistance(leg.to.x, leg.to.y, &leg.dKey);
        legs.push_back(leg);
    }
    char path[] = "/tmp/nav_window_rhumbXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *in = fdopen(fd, "w");
    for (const Leg &leg : legs) {
        POSITION a{}, b{};
        (void)nv_MeterToDegr(&leg.boat, &a);
        (void)nv_MeterToDegr(&leg.to, &b);
        std::fprintf(in, "%.15g %.15g %.15g %.15g\n", a.lat, a.lon, b.lat, b.lon);
    }
    std::fclose(in);
    const std::string command = std::string(CORVEL_RHUMBSOLVE) + " -i -p 9 < " + path;
    FILE *out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    size_t n = 0;
    double dAzimuth = 0.0, dMetres = 0.0, dArea = 0.0;
    while (n < legs.size() && std::fscanf(out, "%lf %lf %lf", &dAzimuth, &dMetres, &dArea) == 3) {
        legs[n++].dReference = dMetres / 1852.0;
    }
    pclose(out);
    unlink(path);
    ASSERT_EQ(n, legs.size());
    double dWorst = 0.0;
    for (const Leg &leg : legs) {
        const double dError = std::fabs(leg.dKey - leg.dReference) / leg.dReference;
        dWorst = std::fmax(dWorst, dError);
        EXPECT_LT(dError, 0.007) << leg.boat.x << "," << leg.boat.y << " -> " << leg.to.x << "," << leg.to.y
                                 << ": " << leg.dKey << " NM, RhumbSolve " << leg.dReference;
    }
    std::printf("distance keys vs RhumbSolve: %zu legs, worst relative error %.4f%%\n", legs.size(), dWorst * 100.0);
}

} // namespace
