// The synthetic sonar scene. Everything is a function of the scene clock, the
// beam and a caller-held random state, so the ping task, the coprocessor
// stand-in and the playback-file tool draw the same water.
#include "s_synthscene.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct DEPTH_ROW {
    U32 u32PingCount;
    float fDepthMetres;
    U8 u8Hardness;
    float fLeftOffset;
    float fRightOffset;
};

constexpr DEPTH_ROW DepthData[20] = {
    {0, 4.8f, 64, 0, 0},       {1100, 8.5f, 64, 1, -1},  {1400, 8.5f, 64, -1, 1},  {2300, 5.5f, 64, 0, 0},
    {2800, 3.0f, 64, 2, 2},    {2950, 3.2f, 64, 1, -1},  {3150, 3.5f, 255, 1, -1}, {3400, 3.5f, 255, 2, 2},
    {4000, 4.0f, 64, 0, 0},    {4350, 4.8f, 64, 1, -1},  {4600, 6.8f, 64, 0, 0},   {4850, 7.7f, 48, 1, -1},
    {5000, 8.5f, 32, 0, 0},    {5200, 8.3f, 32, 0, 0},   {5600, 8.7f, 32, 1, -1},  {5700, 8.6f, 32, 1, -1},
    {6000, 8.9f, 64, 0, 0},    {6350, 8.5f, 48, 0, 0},   {6500, 7.0f, 64, 1, -1},  {7200, 4.8f, 64, 0, 0},
};

constexpr S32 s32BottomReturnLevel[4] = {120, 160, 160, 160};
// Half the width of each beam's cone out to where a strong bottom return
// still stands well above the water: low frequency, 200 kHz; the side beams'
// fans reach the bottom at a slant and draw no hold.
constexpr double kBeamHalfWidthRadians[4] = {30.0 * 3.14159265 / 180.0, 20.0 * 3.14159265 / 180.0, 0.0, 0.0};

struct FISH_ROW {
    U32 u32PingCount;
    float fDepth;
    U8 u8Size;
};

constexpr FISH_ROW FishData200kHz[] = {
    {420, 3.5f, 0}, {580, 3.8f, 1}, {620, 5.8f, 2}, {750, 4.5f, 2}, {870, 4.3f, 1}, {890, 6, 1},
    {1000, 7.5f, 1}, {1200, 6.5f, 2}, {1280, 6.3f, 2}, {1380, 2, 1}, {1580, 3, 0}, {1680, 3.2f, 0},
    {1690, 2.5f, 1}, {1880, 2.9f, 0}, {2000, 4.5f, 0}, {2150, 4, 2}, {2300, 5, 0}, {2560, 2.8f, 2},
    {2730, 2.3f, 1}, {2810, 2, 1}, {2900, 1.5f, 0}, {3130, 2.5f, 1}, {3500, 2.9f, 1}, {3610, 2.7f, 1},
    {3680, 2.2f, 1}, {4100, 1.8f, 1}, {4210, 2.5f, 1}, {4340, 2.6f, 0}, {4820, 5.2f, 2}, {4950, 5.8f, 2},
    {5400, 5.2f, 1}, {5700, 4.6f, 2}, {6000, 7, 1}, {6550, 5.2f, 1}, {6690, 4.5f, 0}, {6850, 4.4f, 0},
};
constexpr FISH_ROW FishData83kHz[] = {{1750, 2, 0}, {1900, 3.5f, 1}, {3530, 3.3f, 1}, {4440, 4.5f, 0},
                                      {5000, 8, 1}, {5100, 6.5f, 1}, {5400, 7.5f, 2}, {6100, 7.8f, 1}};
constexpr FISH_ROW FishData455kHzL[] = {{500, 2, 1},   {520, 2.2f, 1}, {1800, 5, 1},  {1900, 5.5f, 2},
                                        {3000, 2.5f, 1}, {4900, 3.5f, 0}, {5000, 4, 0}};
constexpr FISH_ROW FishData455kHzR[] = {{600, 4, 0},   {700, 5, 1},   {2000, 4.5f, 1}, {2100, 5.5f, 2},
                                        {3250, 2.5f, 1}, {5200, 6.5f, 0}, {5300, 6, 0}};
static_assert(std::size(FishData200kHz) == 36 && std::size(FishData83kHz) == 8);
static_assert(std::size(FishData455kHzL) == 7 && std::size(FishData455kHzR) == 7);

struct BAIT_ROW {
    U32 u32PingCount;
    float fDepth;
    float fSize;
};
constexpr BAIT_ROW BaitBall[2] = {{900, 3.0f, 0.5f}, {5200, 2.5f, 0.75f}};

struct THERMOCLINE {
    U32 u32Start, u32End;
    float fDepth, fThickness;
};
constexpr THERMOCLINE Thermocline = {4500, 7000, 6.2f, 0.5f};

struct WEED_ROW {
    U32 u32PingCount;
    U32 u32Width;
    float fDepthToTop;
};
constexpr WEED_ROW Weed_83kHz[3] = {{1200, 180, 7.8f}, {2850, 180, 2.8f}, {5900, 150, 8.3f}};
constexpr WEED_ROW Weed_200kHz[3] = {{1200, 130, 7.8f}, {2850, 130, 2.8f}, {5900, 100, 8.3f}};
constexpr WEED_ROW Weed_455kHz_L[1] = {{600, 100, 7.0f}};
constexpr WEED_ROW Weed_455kHz_R[1] = {{800, 150, 8.0f}};

U32 s_u32Random(SYNTHSCENE_RANDOM *pRandom)
{
    U32 x = pRandom->u32State != 0 ? pRandom->u32State : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    pRandom->u32State = x;
    return x;
}

// Side beams share the left and right tables; the fourth channel looks down
// like the 200 kHz beam.
U8 s_u8SceneBeam(U8 u8Beam) { return u8Beam > 3 ? 1 : u8Beam; }

struct RENDER {
    const SYNTHSCENE_PING *pPing;
    U8 *pu8;
    U32 u32Samples;
    SYNTHSCENE_RANDOM *pRandom;
    double dMetresPerSample;
};

// The bottom a ping draws at a scene count: the profile scaled to the set
// depth, with the given share of its relief kept around its start.
float s_fBottomAt(const SYNTHSCENE_PING &ping, U32 u32Count, U8 *pu8Hardness, float *pfSlope)
{
    const float fRelief = ping.fRelief > 0.0f ? ping.fRelief : 1.0f;
    const float fStart = fGetCurrentDepthAndHardness(ping.u8Beam, 0, nullptr, nullptr);
    const float fProfile = fGetCurrentDepthAndHardness(ping.u8Beam, u32Count, pu8Hardness, pfSlope);
    if (pfSlope != nullptr) {
        *pfSlope *= fRelief * ping.fDepthScale;
    }
    return (fStart + (fProfile - fStart) * fRelief) * ping.fDepthScale;
}

// A fish's depth in metres: where the relief is cut, the fish keep their
// height in the water column above the bottom under them, so that none
// swims under the bottom.
double s_dFishDepth(const SYNTHSCENE_PING &ping, U32 u32Count, float fTableDepth)
{
    const float fProfile = fGetCurrentDepthAndHardness(ping.u8Beam, u32Count, nullptr, nullptr);
    return static_cast<double>(fTableDepth) * s_fBottomAt(ping, u32Count, nullptr, nullptr) / fProfile;
}

void s_vRaise(const RENDER &r, U32 i, double dLevel)
{
    if (i < r.u32Samples) {
        const U8 u8Level = static_cast<U8>(std::clamp(dLevel, 0.0, 255.0));
        r.pu8[i] = std::max(r.pu8[i], u8Level);
    }
}

U32 s_u32Sample(const RENDER &r, double dMetres)
{
    const double d = dMetres / r.dMetresPerSample;
    return d > 0.0 ? static_cast<U32>(d) : 0;
}

void s_vBottom(const RENDER &r, float fDepth, U8 u8Hardness, float fSlope)
{
    const U8 beam = s_u8SceneBeam(r.pPing->u8Beam);
    const U32 B = std::max<U32>(1, s_u32Sample(r, fDepth) + 0);
    const int nEchoes = beam == 2 || beam == 3 ? 2 : 3;
    const double W = static_cast<double>(((5100 - 20 * u8Hardness) / 256) * 256 + 4608);
    const double k = beam == 0 ? 7.8125e-6 : beam == 1 ? 1.09375e-5 : 1.25e-5;
    const double dDecay = 1.0 - r.pPing->u32SamplePeriodUs * k * u8Hardness * std::max(10.0 / fDepth, 1.0);
    for (int e = 1; e <= nEchoes; ++e) {
        const U32 u32Start = B * static_cast<U32>(e);
        if (u32Start >= r.u32Samples) {
            break;
        }
        const double P = std::max(0.0, s32BottomReturnLevel[beam] - (e - 1) * W / 92.0);
        const U32 N = static_cast<U32>(7.0 * (1.0 + 2.0 / 3.0 * std::fabs(fSlope)));
        for (U32 j = 0; j < N; ++j) {
            s_vRaise(r, u32Start + j, P * (j + 1) / N);
        }
        // The bottom under the cone answers from the centre first and from
        // its edge last, so the echo holds its level for the extra path to
        // the edge before the tail sets in, however hard the bottom is.
        const U32 u32Hold = s_u32Sample(r, fDepth * e * (1.0 / std::cos(kBeamHalfWidthRadians[beam]) - 1.0));
        for (U32 j = 0; j < u32Hold; ++j) {
            const int nJitter = static_cast<int>(s_u32Random(r.pRandom) % 19) - 9;
            s_vRaise(r, u32Start + N + j, P + nJitter);
        }
        double G = 1.0;
        for (U32 i = u32Start + N + u32Hold; i < r.u32Samples && G >= 1.0 / 512.0; ++i) {
            const int nJitter = static_cast<int>(s_u32Random(r.pRandom) % 19) - 9;
            s_vRaise(r, i, P * G + nJitter);
            G *= dDecay;
        }
    }
}

// A fish's swim bladder is one strong scatterer: its echo is the transmit
// pulse, widened by the receiver, peaked in its middle and well above the
// weak scatter around it, and stronger the larger the fish. Its raw level
// falls with range (two-way spreading, which the unit's gain curve gives
// back) and towards the edge of the cone (the beam pattern); its range grows
// as it leaves the beam's axis, so a fish crossing the cone draws an arch.
constexpr double kFishLevelAtOneMetre[3] = {225.0, 241.0, 260.0}; // raw level on the axis: small, medium, large
constexpr double kSpreadingPerDecade = 48.0;                      // raw counts lost per tenfold range
constexpr double kConeEdgeLoss = 40.0;                            // raw counts lost at the edge of the cone
constexpr double kMetresPerCount = 0.02;                          // the boat's way per scene count
constexpr double kMaxArchHalfWidth = 400.0;                       // scene counts: a deep cone is crossed faster
constexpr double kDefaultPulseUs = 40.0;                          // 8 cycles at 200 kHz

void s_vFishEcho(const RENDER &r, double dRange, double dPeak, double dSigmaSamples)
{
    const double dCentre = dRange / r.dMetresPerSample;
    const double dReach = 3.0 * dSigmaSamples;
    const double dFirst = std::max(0.0, std::ceil(dCentre - dReach));
    for (U32 i = static_cast<U32>(dFirst); i <= static_cast<U32>(dCentre + dReach) && i < r.u32Samples; ++i) {
        const double x = (i - dCentre) / dSigmaSamples;
        s_vRaise(r, i, dPeak * std::exp(-0.5 * x * x));
    }
}

U32 s_u32AddFish(const RENDER &r, const FISH_ROW *pRows, std::size_t uRows, SYNTHSCENE_FISH *pFish, U32 u32Room,
                 U32 u32Count)
{
    const SYNTHSCENE_PING &ping = *r.pPing;
    const U8 beam = s_u8SceneBeam(ping.u8Beam);
    // Scene counts off the axis per metre of depth at the cone's edge, and
    // the cone's half angle that gives.
    const double F = beam == 0 ? 30.0 : beam == 1 ? 20.0 : 10.0;
    const double dHalfAngle = std::atan(F * kMetresPerCount);
    const double dPulseUs = ping.u32PulseUs != 0 ? ping.u32PulseUs : kDefaultPulseUs;
    const double dSigmaSamples = (1.2 * dPulseUs + 18.0) / ping.u32SamplePeriodUs;
    for (std::size_t k = 0; k < uRows; ++k) {
        const FISH_ROW &row = pRows[k];
        const double D = s_dFishDepth(ping, row.u32PingCount, row.fDepth);
        const double R = std::max(1.0, std::min(std::round(F * D), kMaxArchHalfWidth));
        const U32 A = ping.u32Count > row.u32PingCount ? ping.u32Count - row.u32PingCount : row.u32PingCount - ping.u32Count;
        if (A > R) {
            continue;
        }
        const double dOffAxis = A / R; // 0 on the axis, 1 at the cone's edge
        const double dRange = D / std::cos(dHalfAngle * dOffAxis);
        const double dPeak = kFishLevelAtOneMetre[std::min<U8>(row.u8Size, 2)] -
                             kSpreadingPerDecade * std::log10(std::max(dRange, 1.0)) -
                             kConeEdgeLoss * dOffAxis * dOffAxis;
        s_vFishEcho(r, dRange, dPeak, dSigmaSamples);
        if (ping.u32PreviousCount < row.u32PingCount && ping.u32Count >= row.u32PingCount && u32Count < 6) {
            if (u32Count < u32Room && pFish != nullptr) {
                pFish[u32Count] = {s_u32Sample(r, dRange), row.u8Size};
            }
            ++u32Count;
        }
    }
    return u32Count;
}

void s_vBaitBalls(const RENDER &r)
{
    const SYNTHSCENE_PING &ping = *r.pPing;
    const U8 beam = s_u8SceneBeam(ping.u8Beam);
    const double F = beam == 0 ? 150.0 : beam == 1 ? 100.0 : 50.0;
    for (const BAIT_ROW &row : BaitBall) {
        const double R = std::min(100.0, std::round(row.fDepth * row.fSize * F));
        const U32 A = ping.u32Count > row.u32PingCount ? ping.u32Count - row.u32PingCount : row.u32PingCount - ping.u32Count;
        if (R <= 0.0 || A > R) {
            continue;
        }
        const double D = row.fDepth * ping.fDepthScale;
        const U32 u32Centre = s_u32Sample(r, D);
        const U32 H = std::max<U32>(1, s_u32Sample(r, row.fSize));
        for (U32 i = u32Centre > H ? u32Centre - H : 0; i <= u32Centre + H; i += 2) {
            const U32 u32Off = i > u32Centre ? i - u32Centre : u32Centre - i;
            const double dChance = ((R - A) / R) * 256.0 / H * (H - std::min(u32Off, H));
            if (s_u32Random(r.pRandom) % 512 < dChance) {
                const double dLevel = 40 + s_u32Random(r.pRandom) % 60;
                for (U32 j : {i, i + 1}) {
                    if (j < r.u32Samples && r.pu8[j] == 0) {
                        r.pu8[j] = static_cast<U8>(dLevel);
                    }
                }
            }
        }
    }
}

void s_vThermocline(const RENDER &r, float fDepth)
{
    const SYNTHSCENE_PING &ping = *r.pPing;
    if (ping.u32Count < Thermocline.u32Start || ping.u32Count > Thermocline.u32End) {
        return;
    }
    const double dTop = std::min<double>(fDepth, Thermocline.fDepth * ping.fDepthScale);
    const double dBottom = std::min<double>(fDepth, (Thermocline.fDepth + Thermocline.fThickness) * ping.fDepthScale);
    double dBound = 60.0;
    for (U32 i = s_u32Sample(r, dTop); i < s_u32Sample(r, dBottom); ++i) {
        const U32 u32Level = s_u32Random(r.pRandom) % static_cast<U32>(std::max(1.0, dBound));
        s_vRaise(r, i, u32Level);
        if (u32Level > 20) {
            dBound = std::max(8.0, dBound * 240.0 / 255.0);
        }
    }
}

void s_vWeeds(const RENDER &r, float fDepth)
{
    const SYNTHSCENE_PING &ping = *r.pPing;
    static constexpr const WEED_ROW *kTables[4] = {Weed_83kHz, Weed_200kHz, Weed_455kHz_L, Weed_455kHz_R};
    static constexpr std::size_t kRows[4] = {3, 3, 1, 1};
    const U8 beam = s_u8SceneBeam(ping.u8Beam);
    for (std::size_t k = 0; k < kRows[beam]; ++k) {
        const WEED_ROW &row = kTables[beam][k];
        if (ping.u32Count < row.u32PingCount || ping.u32Count > row.u32PingCount + row.u32Width) {
            continue;
        }
        const U32 u32Into = ping.u32Count - row.u32PingCount;
        const double dTop = row.fDepthToTop * ping.fDepthScale;
        const double dGrown = u32Into < 100 ? fDepth - (fDepth - dTop) * u32Into / 100.0 : dTop;
        for (U32 i = s_u32Sample(r, dGrown); i < s_u32Sample(r, fDepth); ++i) {
            s_vRaise(r, i, s_u32Random(r.pRandom) % 130);
        }
    }
}

void s_vSurfaceClutter(const RENDER &r)
{
    const U32 L = s_u32Sample(r, 1.0) + s_u32Random(r.pRandom) % 16;
    for (U32 j = 0; j < L; ++j) {
        s_vRaise(r, j, static_cast<double>(L - j) * (s_u32Random(r.pRandom) % 140) / L);
    }
}

} // namespace

float fGetCurrentDepthAndHardness(U8 u8Beam, U32 u32Count, U8 *pu8Hardness, float *pfSlope)
{
    U32 k = 19;
    for (U32 i = 1; i < 20; ++i) {
        if (DepthData[i].u32PingCount >= u32Count) {
            k = i;
            break;
        }
    }
    const DEPTH_ROW &a = DepthData[k - 1];
    const DEPTH_ROW &b = DepthData[k];
    const U8 beam = s_u8SceneBeam(u8Beam);
    const float fOffA = beam == 2 ? a.fLeftOffset : beam == 3 ? a.fRightOffset : 0.0f;
    const float fOffB = beam == 2 ? b.fLeftOffset : beam == 3 ? b.fRightOffset : 0.0f;
    const double dStart = a.fDepthMetres + fOffA;
    const double dEnd = b.fDepthMetres + fOffB;
    const double x = std::clamp(static_cast<double>(u32Count) - a.u32PingCount, 0.0,
                                static_cast<double>(b.u32PingCount - a.u32PingCount)) /
                     (b.u32PingCount - a.u32PingCount) * 3.14159;
    const double f = (1.0 - std::cos(x)) / 2.0;
    if (pu8Hardness != nullptr) {
        *pu8Hardness = static_cast<U8>(a.u8Hardness + f * (b.u8Hardness - a.u8Hardness));
    }
    if (pfSlope != nullptr) {
        *pfSlope = static_cast<float>(std::sin(x) * (dStart - dEnd));
    }
    return static_cast<float>(dStart + f * (dEnd - dStart));
}

U32 S_SYNTHSCENE_u32Advance(U32 u32Count, U32 u32Milliseconds)
{
    U64 u64Count = u32Count + static_cast<U64>(u32Milliseconds) * 100 / 1000;
    while (u64Count > S_SYNTHSCENE_CLOCK_WRAP) {
        u64Count -= S_SYNTHSCENE_CLOCK_WRAP;
    }
    return static_cast<U32>(u64Count);
}

float S_SYNTHSCENE_fRender(const SYNTHSCENE_PING *pPing, U8 *pu8Samples, U32 u32Samples, SYNTHSCENE_FISH *pFish,
                           U32 u32FishRoom, U32 *pu32Fish, SYNTHSCENE_RANDOM *pRandom)
{
    std::fill(pu8Samples, pu8Samples + u32Samples, 0);
    const U32 u32Period = pPing->u32SamplePeriodUs != 0 ? pPing->u32SamplePeriodUs : 26;
    const U32 u32Speed = pPing->u32SpeedOfSound != 0 ? pPing->u32SpeedOfSound : 1463;
    SYNTHSCENE_PING ping = *pPing;
    ping.u32SamplePeriodUs = u32Period;
    ping.u32SpeedOfSound = u32Speed;
    ping.fDepthScale = pPing->fDepthScale > 0.0f ? pPing->fDepthScale : 1.0f;
    const RENDER r{&ping, pu8Samples, u32Samples, pRandom, u32Period * 1e-6 * u32Speed / 2.0};
    U8 u8Hardness = 64;
    float fSlope = 0.0f;
    const float fDepth = s_fBottomAt(ping, ping.u32Count, &u8Hardness, &fSlope);
    if (ping.u8Hardness != 0) {
        u8Hardness = ping.u8Hardness;
    }
    s_vBottom(r, fDepth, u8Hardness, fSlope);
    U32 u32Fish = 0;
    if (ping.bFish != FALSE) {
        const U8 beam = s_u8SceneBeam(ping.u8Beam);
        if (beam == 0) {
            u32Fish = s_u32AddFish(r, FishData200kHz, std::size(FishData200kHz), pFish, u32FishRoom, u32Fish);
            u32Fish = s_u32AddFish(r, FishData83kHz, std::size(FishData83kHz), pFish, u32FishRoom, u32Fish);
        } else if (beam == 1) {
            u32Fish = s_u32AddFish(r, FishData200kHz, std::size(FishData200kHz), pFish, u32FishRoom, u32Fish);
        } else {
            const FISH_ROW *pRows = beam == 2 ? FishData455kHzL : FishData455kHzR;
            u32Fish = s_u32AddFish(r, pRows, 7, pFish, u32FishRoom, u32Fish);
        }
        s_vBaitBalls(r);
    }
    s_vThermocline(r, fDepth);
    s_vWeeds(r, fDepth);
    s_vSurfaceClutter(r);
    if (pu32Fish != nullptr) {
        *pu32Fish = std::min(u32Fish, u32FishRoom);
    }
    return fDepth;
}
