// Navigation math against GeographicLib, nanoseconds per call, on the same
// 1024 pairs of positions on the same sphere (radius 6378388 m, flattening 0).
//   Nv_DegreesToMercatorAndBack       nv_DegrToMeter then nv_MeterToDegr
//   GeographicLib_MercatorAndBack     Ellipsoid::IsometricLatitude and its inverse
//   Nv_RhumbBearingAndDistance        nv_CalcRngBrg (bearing and distance between stored points)
//   GeographicLib_RhumbInverse        Rhumb::Inverse (azimuth and distance)
// The ratios (our time / GeographicLib's, lower is better) are printed at
// the end; the aim for the round trip is 0.5 or below.
#include <benchmark/benchmark.h>

#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "nv.h"

namespace {

constexpr double kRadius = 6378388.0;
constexpr int kPairs = 1024;

struct Pair {
    POINT a, b;          // Mercator metres
    POSITION posA, posB; // the same in degrees
};

const std::vector<Pair> &Pairs() {
    static const std::vector<Pair> pairs = [] {
        std::mt19937 rng(42);
        std::uniform_int_distribution<S32> xs(-NV_MAX_EASTING_MM, NV_MAX_EASTING_MM);
        std::uniform_int_distribution<S32> ys(-NV_MAX_NORTHING_MM, NV_MAX_NORTHING_MM);
        std::vector<Pair> v(kPairs);
        for (Pair &p : v) {
            p.a = {xs(rng), ys(rng)};
            p.b = {xs(rng), ys(rng)};
            nv_MeterToDegr(&p.a, &p.posA);
            nv_MeterToDegr(&p.b, &p.posB);
        }
        return v;
    }();
    return pairs;
}

// One call of op per iteration, on the pairs in turn: every contender sees
// the same pairs in the same order.
template <typename Op>
void ForEachPair(benchmark::State &state, Op op) {
    const std::vector<Pair> &pairs = Pairs();
    unsigned i = 0;
    for (auto _ : state) {
        op(pairs[i++ & (kPairs - 1)]);
    }
}

void Nv_DegreesToMercatorAndBack(benchmark::State &state) {
    ForEachPair(state, [](const Pair &p) {
        POINT pt;
        POSITION back;
        nv_DegrToMeter(&p.posA, &pt);
        nv_MeterToDegr(&pt, &back);
        benchmark::DoNotOptimize(back);
    });
}
BENCHMARK(Nv_DegreesToMercatorAndBack);

void GeographicLib_MercatorAndBack(benchmark::State &state) {
    const GeographicLib::Ellipsoid sphere(kRadius, 0.0);
    const double degreesToMetres = kRadius * M_PI / 180.0;
    ForEachPair(state, [&](const Pair &p) {
        // Northing and easting in metres, then back to degrees.
        const double y = sphere.IsometricLatitude(p.posA.lat) * degreesToMetres;
        const double x = p.posA.lon * degreesToMetres;
        const double lat = sphere.InverseIsometricLatitude(y / degreesToMetres);
        const double lon = x / degreesToMetres;
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(lon);
    });
}
BENCHMARK(GeographicLib_MercatorAndBack);

void Nv_RhumbBearingAndDistance(benchmark::State &state) {
    ForEachPair(state, [](const Pair &p) {
        POLAR polar;
        nv_CalcRngBrg(&p.a, &p.b, 0.0, &polar);
        benchmark::DoNotOptimize(polar);
    });
}
BENCHMARK(Nv_RhumbBearingAndDistance);

void GeographicLib_RhumbInverse(benchmark::State &state) {
    const GeographicLib::Rhumb rhumb(kRadius, 0.0);
    ForEachPair(state, [&](const Pair &p) {
        double s12;
        double azi12;
        rhumb.Inverse(p.posA.lat, p.posA.lon, p.posB.lat, p.posB.lon, s12, azi12);
        benchmark::DoNotOptimize(s12);
        benchmark::DoNotOptimize(azi12);
    });
}
BENCHMARK(GeographicLib_RhumbInverse);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BENCH_vResult("degrees to Mercator and back / GeographicLib",
                  reporter.dRatio("Nv_DegreesToMercatorAndBack", "GeographicLib_MercatorAndBack"), "x",
                  BENCH_AIM_BELOW, 0.5);
    BENCH_vResult("rhumb bearing and distance / GeographicLib",
                  reporter.dRatio("Nv_RhumbBearingAndDistance", "GeographicLib_RhumbInverse"));
    benchmark::Shutdown();
    return 0;
}
