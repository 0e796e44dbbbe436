// Magnetic variation: the World Magnetic Model's spherical-harmonic synthesis.
#include "u_geomag.h"

#include <cmath>

#include "u_geomag_wmm.h"

namespace {

constexpr int N = s_nWmmMaxOrder + 1;

// The model's own check values, built into the tables from the coefficient
// file: g(1,0) and its secular variation.
static_assert(s_adWmmC[0][1] == -29438.5 && s_adWmmCd[0][1] == 10.7,
              "the magnetic model tables are not WMM2015");

// One over the seconds of a year of about 365.2422 days; seconds from 1970
// times this, less 45 years, are the years since the model epoch 2015.0.
constexpr double s_dYearsPerSecond = 3.168876464081849e-08;
constexpr double s_dYears1970ToEpoch = 45.0;
constexpr double s_dModelLifeYears = 5.0;

// WGS 84 axes as the model uses them (km) and the model's reference radius.
constexpr double s_dA = 6378.137;
constexpr double s_dB = 6356.7523142;
constexpr double s_dRe = 6371.2;
constexpr double s_dPi = 3.14159265359;

} // namespace

double dMagneticVariation(double alt, double lat, double lon, U32 u32time) {
    double dt = static_cast<double>(u32time) * s_dYearsPerSecond - s_dYears1970ToEpoch;
    dt = dt < 0.0 ? 0.0 : (dt > s_dModelLifeYears ? s_dModelLifeYears : dt);

    const double a2 = s_dA * s_dA;
    const double b2 = s_dB * s_dB;
    const double c2 = a2 - b2;
    const double a4 = a2 * a2;
    const double b4 = b2 * b2;
    const double c4 = a4 - b4;

    // Scratch: associated Legendre functions p[m][n] and their derivatives,
    // time-adjusted coefficients, cos/sin of m x longitude, and the polar
    // series used when the position is on the axis.
    double p[N][N] = {};
    double dp[N][N] = {};
    double tc[N][N] = {};
    double sp[N] = {};
    double cp[N] = {};
    double pp[N] = {};
    p[0][0] = 1.0;
    cp[0] = 1.0;
    pp[0] = 1.0;

    const double dtr = s_dPi / 180.0;
    const double rlon = lon * dtr;
    const double rlat = lat * dtr;
    const double srlon = std::sin(rlon);
    const double srlat = std::sin(rlat);
    const double crlon = std::cos(rlon);
    const double crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat;
    const double crlat2 = crlat * crlat;
    sp[1] = srlon;
    cp[1] = crlon;

    // Geodetic to spherical coordinates.
    const double q = std::sqrt(a2 - c2 * srlat2);
    const double q1 = alt * q;
    const double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
    const double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
    const double st = std::sqrt(1.0 - ct * ct);
    const double r2 = alt * alt + 2.0 * q1 + (a4 - c4 * srlat2) / (q * q);
    const double r = std::sqrt(r2);
    const double d = std::sqrt(a2 * crlat2 + b2 * srlat2);
    const double ca = (alt + d) / r;
    const double sa = c2 * crlat * srlat / (r * d);

    for (int m = 2; m < N; m++) {
        sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
        cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
    }

    const double aor = s_dRe / r;
    double ar = aor * aor;
    double br = 0.0;
    double bt = 0.0;
    double bp = 0.0;
    double bpp = 0.0;
    for (int n = 1; n < N; n++) {
        ar *= aor;
        for (int m = 0; m <= n; m++) {
            // Unnormalised associated Legendre functions and derivatives by
            // recursion.
            if (n == m) {
                p[m][n] = st * p[m - 1][n - 1];
                dp[m][n] = st * dp[m - 1][n - 1] + ct * p[m - 1][n - 1];
            } else if (n == 1 && m == 0) {
                p[m][n] = ct * p[m][n - 1];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1];
            } else {
                if (m > n - 2) {
                    p[m][n - 2] = 0.0;
                    dp[m][n - 2] = 0.0;
                }
                p[m][n] = ct * p[m][n - 1] - s_adWmmK[m][n] * p[m][n - 2];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1] - s_adWmmK[m][n] * dp[m][n - 2];
            }

            // Gauss coefficients at the date.
            tc[m][n] = s_adWmmC[m][n] + dt * s_adWmmCd[m][n];
            if (m != 0) {
                tc[n][m - 1] = s_adWmmC[n][m - 1] + dt * s_adWmmCd[n][m - 1];
            }

            // Terms of the spherical-harmonic expansion.
            const double par = ar * p[m][n];
            double temp1;
            double temp2;
            if (m == 0) {
                temp1 = tc[m][n] * cp[m];
                temp2 = tc[m][n] * sp[m];
            } else {
                temp1 = tc[m][n] * cp[m] + tc[n][m - 1] * sp[m];
                temp2 = tc[m][n] * sp[m] - tc[n][m - 1] * cp[m];
            }
            bt -= ar * temp1 * dp[m][n];
            bp += m * temp2 * par;
            br += (n + 1) * temp1 * par;

            // On the geographic axis the east component needs its own series.
            if (st == 0.0 && m == 1) {
                pp[n] = n == 1 ? pp[n - 1] : ct * pp[n - 1] - s_adWmmK[m][n] * pp[n - 2];
                bpp += m * temp2 * ar * pp[n];
            }
        }
    }
    bp = st == 0.0 ? bpp : bp / st;

    // Spherical to geodetic components: north (bx) and east (by).
    const double bx = -bt * ca - br * sa;
    const double by = bp;
    return std::atan2(by, bx) / dtr;
}
