// Writes the sonar playback files ("DIREV2.SON"/".IDX" and "2D_ICE.SON"/
// ".IDX") from the synthetic scene: one pass over the scene clock, a ping of
// each beam every step, each ping listening about twice the bottom depth.
//
// Usage: make_playback <output directory>
#include <cstdio>
#include <string>
#include <vector>

#include "s_synthrecord.h"
#include "s_synthscene.h"

namespace {

constexpr U32 kSpeedOfSound = 1463;
constexpr U32 kSamplePeriodUs = 26;
constexpr U32 kStep = 4; // scene counts (40 ms) between ping cycles

struct BEAM_PLAN {
    U8 u8SceneBeam;   // beam the scene draws
    U8 u8Code;        // beam code stored in the record
    U32 u32Hertz;     // transmit frequency
    U8 u8Cycles;
};

bool bWrite(const std::string &sBase, const std::vector<BEAM_PLAN> &vPlan, float fDepthScale)
{
    FILE *pRecords = std::fopen((sBase + ".SON").c_str(), "wb");
    FILE *pIndex = std::fopen((sBase + ".IDX").c_str(), "wb");
    if (pRecords == nullptr || pIndex == nullptr) {
        std::perror(sBase.c_str());
        return false;
    }
    SYNTHSCENE_RANDOM random{0x1234567u};
    std::vector<U32> vPrevious(5, 0);
    std::vector<U8> vSamples;
    U32 u32Offset = 0;
    for (U32 u32Count = 0; u32Count < S_SYNTHSCENE_CLOCK_WRAP; u32Count += kStep) {
        for (const BEAM_PLAN &plan : vPlan) {
            const float fBottom = fGetCurrentDepthAndHardness(plan.u8SceneBeam, u32Count, nullptr, nullptr) * fDepthScale;
            const double dMetresPerSample = kSamplePeriodUs * 1e-6 * kSpeedOfSound / 2.0;
            const U32 u32Samples = static_cast<U32>(fBottom * 2.2 / dMetresPerSample);
            vSamples.assign(u32Samples, 0);
            const SYNTHSCENE_PING ping{plan.u8SceneBeam, u32Count, vPrevious[plan.u8SceneBeam], kSamplePeriodUs,
                                       kSpeedOfSound, fDepthScale, TRUE, 0, 1.0f,
                                       static_cast<U32>(plan.u8Cycles * 1000000ull / plan.u32Hertz)};
            S_SYNTHSCENE_fRender(&ping, vSamples.data(), u32Samples, nullptr, 0, nullptr, &random);
            vPrevious[plan.u8SceneBeam] = u32Count;
            // The stored position is never shown (the unit puts the live one
            // in its place); a fixed one keeps the files reproducible.
            const SYNTHSIM_RECORD record{plan.u8Code, plan.u32Hertz, 0, 0, plan.u8Cycles, 1, u32Samples,
                                         kSamplePeriodUs};
            U8 au8Header[S_SYNTHSIM_RECORD_HEADER_BYTES];
            U8 au8Entry[4];
            S_SYNTHSIM_vEncodeHeader(&record, au8Header);
            S_SYNTHSIM_vEncodeOffset(u32Offset, au8Entry);
            std::fwrite(au8Entry, 1, 4, pIndex);
            std::fwrite(au8Header, 1, sizeof au8Header, pRecords);
            std::fwrite(vSamples.data(), 1, vSamples.size(), pRecords);
            u32Offset += S_SYNTHSIM_RECORD_HEADER_BYTES + u32Samples;
        }
    }
    const bool bOk = std::fclose(pRecords) == 0 && std::fclose(pIndex) == 0;
    return bOk;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_playback <output directory>\n");
        return 2;
    }
    const std::string sDir = argv[1];
    // The low-frequency beam (stored as code 2), the 200 kHz beam and the
    // down-looking channel (stored as code 3).
    const std::vector<BEAM_PLAN> vOpenWater = {{0, 2, 83000, 8}, {1, 1, 200000, 9}, {4, 3, 455000, 12}};
    const std::vector<BEAM_PLAN> vIce = {{1, 1, 200000, 6}};
    return bWrite(sDir + "/DIREV2", vOpenWater, 1.0f) && bWrite(sDir + "/2D_ICE", vIce, 0.8f) ? 0 : 1;
}
