// Sentences per second through the AIS decoder on the recorded stream (its
// "VDM" lines, fragments assembled, targets merged into a table), beside a
// decoder that first unpacks every payload into an array of bits and then
// reads the same fields from it; and the collision pass over a table of 150
// targets.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ais_exe.h"
#include "bench_host_root.h"
#include "bench_ratio.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_utils.h"
#include "nv_conv.h"
#include "t_nmea_ais.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

// The "VDM" sentences of the recording, as the NMEA reception hands them
// over (after '!').
const std::vector<std::string> &s_Sentences()
{
    // Read once, on the first call; both decoders then measure the same sentences. A file that
    // cannot be opened gives an empty list, since getline fails at once.
    static const std::vector<std::string> s_v = [] {
        std::vector<std::string> v;
        std::ifstream in(std::string(CORVEL_NMEA_DATA) + "/ais-01.nmea");
        std::string s;
        while (std::getline(in, s)) {
            // rfind from position 0 matches only at the start of the line, so own-ship "!AIVDO"
            // lines drop out.
            if (s.rfind("!AIVDM", 0) == 0) {
                v.push_back(s.substr(1));
            }
        }
        return v;
    }();
    return s_v;
}

void BM_UnitDecodeVDM(benchmark::State &state)
{
    static AISPOOL s_Pool;
    (void)ais_InitStruct(&s_Pool);
    // A copy, so that the decoder gets non-const text while the shared list, which the baseline
    // reads too, stays untouched.
    std::vector<std::string> v = s_Sentences();
    unsigned long ulTime = 0;
    for (auto _ : state) {
        for (std::string &s : v) {
            unsigned uCount = 0;
            unsigned uNumber = 0;
            benchmark::DoNotOptimize(ais_DecodeVDM(&s_Pool, &uCount, &uNumber, s.data(), &ulTime));
        }
    }
    // The items are sentences, not messages: a message in two fragments counts as two, here and in
    // the baseline.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
}

// ---- the baseline: payload to bits first ---------------------------------

struct BitTarget {
    unsigned uMmsi = 0;
    double dLat = 0, dLon = 0, dSog = 0, dCog = 0;
    char acName[21] = {};
};

// Reads a field with its highest bit first: bits 1, 0, 1 give u = 1, 2, 5. Bits past the end of
// the payload read as 0, so a short payload needs no check by the caller. The result holds at most
// 32 bits.
unsigned s_uBits(const std::vector<unsigned char> &v, unsigned uStart, unsigned uWidth)
{
    unsigned u = 0;
    for (unsigned i = 0; i < uWidth; ++i) {
        u = (u << 1) | (uStart + i < v.size() ? v[uStart + i] : 0u);
    }
    return u;
}

// Moves the field's sign bit up to bit 31 and shifts back, which copies the sign downwards. With a
// width of 28, 0xFFFFFFF becomes 0xFFFFFFF0 and then -1. The width must be 1 to 32, as a shift by
// 32 is undefined.
int s_nSigned(const std::vector<unsigned char> &v, unsigned uStart, unsigned uWidth)
{
    const unsigned u = s_uBits(v, uStart, uWidth);
    return static_cast<int>(u << (32 - uWidth)) >> (32 - uWidth);
}

// Writes up to uMax characters and a terminator, so pc needs uMax + 1 bytes. Code 0 ends the text,
// and so does the end of the payload, which reads as 0.
void s_vText(const std::vector<unsigned char> &v, unsigned uStart, char *pc, unsigned uMax)
{
    unsigned n = 0;
    for (; n < uMax; ++n) {
        const unsigned c = s_uBits(v, uStart + 6 * n, 6);
        if (c == 0) {
            break;
        }
        // Codes 1 to 31 are moved up by 64 (1 becomes 'A'); 32 to 63 are already their ASCII
        // characters (48 is '0').
        pc[n] = static_cast<char>(c < 32 ? c + 64 : c);
    }
    pc[n] = '\0';
}

void s_vDecodeBits(const std::string &sPayload, std::map<unsigned, BitTarget> &mTargets)
{
    std::vector<unsigned char> v;
    v.reserve(sPayload.size() * 6);
    for (char c : sPayload) {
        // Undoes the payload's six-bit armouring, whose characters skip eight codes after 'W': 'W'
        // is 87 - 48 = 39, '`' is 96 - 48 = 48 and then 40, 'w' is 71 and then 63.
        unsigned u = static_cast<unsigned char>(c) - 48u;
        if (u > 40) {
            u -= 8;
        }
        for (int b = 5; b >= 0; --b) {
            v.push_back(static_cast<unsigned char>((u >> b) & 1u));
        }
    }
    const unsigned uType = s_uBits(v, 0, 6);
    BitTarget t;
    t.uMmsi = s_uBits(v, 8, 30);
    // Makes the entry on a target's first message and finds it again later, so a name from type 5
    // and a position from type 1 meet in one target.
    BitTarget &e = mTargets[t.uMmsi];
    switch (uType) {
    case 1:
    case 2:
    case 3:
    case 9:
        e.dSog = s_uBits(v, 50, 10) * 0.1;
        // The position unit is 1/600000 degree: -42000000 gives -70 degrees.
        e.dLon = s_nSigned(v, 61, 28) / 600000.0;
        e.dLat = s_nSigned(v, 89, 27) / 600000.0;
        e.dCog = s_uBits(v, 116, 12) * 0.1;
        break;
    case 18:
    case 19:
        // The same fields as in the class A reports, each starting four bits earlier.
        e.dSog = s_uBits(v, 46, 10) * 0.1;
        e.dLon = s_nSigned(v, 57, 28) / 600000.0;
        e.dLat = s_nSigned(v, 85, 27) / 600000.0;
        e.dCog = s_uBits(v, 112, 12) * 0.1;
        if (uType == 19) {
            s_vText(v, 143, e.acName, 20);
        }
        break;
    case 5: s_vText(v, 112, e.acName, 20); break;
    case 24:
        // Only part 0 of a type 24 message holds the name.
        if (s_uBits(v, 38, 2) == 0) {
            s_vText(v, 40, e.acName, 20);
        }
        break;
    default: break;
    }
}

void BM_BaselineBitArray(benchmark::State &state)
{
    const std::vector<std::string> &v = s_Sentences();
    // Both maps live through all iterations of a run, so after the first pass the targets are
    // mostly updated, not inserted.
    std::map<unsigned, BitTarget> mTargets;
    std::map<std::string, std::string> mParts;
    for (auto _ : state) {
        for (const std::string &s : v) {
            // Fields: talker+id, count, number, id, channel, payload, fill.
            std::vector<std::string> f;
            std::size_t b = 0;
            // Cuts at ',' and '*' and stops after seven fields, so the checksum is not taken. The
            // last field counts only if a delimiter follows it: a sentence without '*' after the
            // fill digit gives six fields and is skipped.
            for (std::size_t e; (e = s.find_first_of(",*", b)) != std::string::npos && f.size() < 7; b = e + 1) {
                f.push_back(s.substr(b, e - b));
            }
            if (f.size() < 7) {
                continue;
            }
            // Sequence id and channel together keep apart messages whose fragments arrive
            // interleaved.
            const std::string sKey = f[3] + f[4];
            if (f[1] == "1") {
                s_vDecodeBits(f[5], mTargets);
            } else if (f[2] == "1") {
                // Assigned, not appended: a first fragment replaces whatever an earlier message
                // left under the same key.
                mParts[sKey] = f[5];
            } else {
                mParts[sKey] += f[5];
                if (f[1] == f[2]) {
                    s_vDecodeBits(mParts[sKey], mTargets);
                }
            }
        }
    }
    benchmark::DoNotOptimize(mTargets.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * v.size()));
}

// ---- the collision pass ---------------------------------------------------

void BM_CollisionPass150(benchmark::State &state)
{
    T_NMEA_vResetAisTable();
    // Taken once, around the filling and the whole timed loop, so that this function's own locking
    // is not part of the measured time.
    L_MUTEX_LockWait(RES_AIS_DATA);
    // 150 class A targets spread around the own boat, heading in all
    // directions.
    for (unsigned i = 0; i < AIS_MAX_TARGETS; ++i) {
        char ac[64];
        const unsigned uMmsi = 200000000 + i;
        // A grid of 15 latitudes by 10 longitudes, 0.01 degree apart: about 39.93 to 40.07 and
        // -70.05 to -69.96.
        const int nLat = static_cast<int>((40.0 + 0.01 * (i % 15) - 0.07) * 600000);
        const int nLon = static_cast<int>((-70.0 + 0.01 * (i / 15) - 0.05) * 600000);
        // Compose the payload bits of a type 1.
        std::vector<unsigned char> bits;
        // Appends the low n bits of u, highest first, the order in which s_uBits reads them.
        auto put = [&](unsigned long long u, int n) {
            for (int k = n - 1; k >= 0; --k) {
                bits.push_back(static_cast<unsigned char>((u >> k) & 1u));
            }
        };
        // These widths add up to 61, the bit where the longitude must start. The speed, 50 + i
        // tenths, runs from 5.0 to 19.9 knots.
        put(1, 6), put(0, 2), put(uMmsi, 30), put(0, 4), put(0, 8), put(50 + i, 10), put(1, 1);
        put(static_cast<unsigned>(nLon) & 0xFFFFFFFu, 28), put(static_cast<unsigned>(nLat) & 0x7FFFFFFu, 27);
        // The course advances by 24 degrees a target and repeats after 15. The message ends at 168
        // bits, exactly 28 payload characters, hence the fill count of 0 below.
        put((i * 240) % 3600, 12), put(0, 9), put(0, 6), put(0, 25);
        std::string sPayload;
        for (std::size_t k = 0; k < bits.size(); k += 6) {
            unsigned u = 0;
            for (std::size_t m = 0; m < 6; ++m) {
                u = (u << 1) | (k + m < bits.size() ? bits[k + m] : 0u);
            }
            // The inverse of the unpacking in s_vDecodeBits: 39 becomes 'W', 40 becomes '`', 63
            // becomes 'w'.
            sPayload += static_cast<char>(u < 40 ? u + 48 : u + 56);
        }
        std::snprintf(ac, sizeof(ac), "AIVDM,1,1,,A,%s,0", sPayload.c_str());
        (void)T_NMEA_u32DecodeAis(ac, 0);
    }
    // The middle of the grid, where target 82 (column 5, row 7) lies too.
    const POSITION own = {40.0, -70.0};
    POINT pt = {};
    (void)nv_DegrToMeter(&own, &pt);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 5.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 30.0f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    for (auto _ : state) {
        T_NAV_vAisCalculateCollisionValue();
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * T_NAV_u32AisNumOfTargets()));
}

BENCHMARK(BM_UnitDecodeVDM);
BENCHMARK(BM_BaselineBitArray);
BENCHMARK(BM_CollisionPass150);

} // namespace

int main(int argc, char **argv)
{
    const std::string sRoot = BenchHostRoot();
    L_UTILS_vInitKernel();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio below 1 means that the unit's decoder is the faster one. If a filter left out either
    // benchmark the ratio is 0 and no line is printed.
    const std::string sWhat =
        "unit decoder / bit-array decoder, same " + std::to_string(s_Sentences().size()) + " sentences";
    BENCH_vResult(sWhat.c_str(), reporter.dRatio("BM_UnitDecodeVDM", "BM_BaselineBitArray"));
    benchmark::Shutdown();
    if (!sRoot.empty()) {
        std::string sCleanup = "rm -rf " + sRoot;
        return std::system(sCleanup.c_str()) == 0 ? 0 : 1;
    }
    return 0;
}
