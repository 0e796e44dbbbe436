// The ping task's own work per ping at a 30 m bottom: build the 141-byte
// transmit block, then read one receive frame (its echoed sequence, the
// descriptor's fields, the noise and the samples copied out, the noise
// statistics). The baseline is a memcpy of the frame's bytes, the least any
// reader must do; the ratio says what the field-by-field work costs on top.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "h_database.h"
#include "l_utils.h"
#include "t_n_ping_internal.h"

namespace {

// 30 m bottom: the ping listens to about 69 m (3,618 samples of 26 us).
constexpr U32 kSamples = 3618;
constexpr U32 kFrameBytes = 38 + 50 + kSamples;

struct FIXTURE {
    std::vector<U8> vFrame = std::vector<U8>(kFrameBytes);
    std::vector<U8> vRaw = std::vector<U8>(89000);
    PING_DESCRIPTOR desc{};
    FIXTURE()
    {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), 36.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
        g_PingSettings.u32TransducerSelect = 1;
        TX_SEQUENCE seq{};
        seq.TxPulse = {0, 200, 200, 9, 1, 0, 50, 0};
        seq.u8SampleRate = 26;
        seq.u32Samples = kSamples;
        seq.u16NoiseSamples = 50;
        seq.u8NumberOfBursts = 1;
        S_COPROC_vWriteTxSequence(&seq, vFrame.data() + 4);
        for (U32 i = 38; i < kFrameBytes; ++i) {
            vFrame[i] = static_cast<U8>(i * 37);
        }
        desc.pu8RawSonarData = vRaw.data();
    }
};

FIXTURE &Fixture()
{
    static FIXTURE s_fixture;
    return s_fixture;
}

void BM_BuildAndParsePerPing(benchmark::State &state)
{
    FIXTURE &f = Fixture();
    MULTI_TX block{};
    const TX_GROUP hf{9, kSamples, 200, 200, TXPOWER_MED};
    const TX_GROUP lf{8, kSamples, 83, 83, TXPOWER_MED};
    const TX_GROUP none{0, 0, 0, 0, TXPOWER_AUTO};
    U8 au8Noise[50];
    for (auto _ : state) {
        S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(&block, hf, lf, none, none, BOTH, 1, 0, 2);
        benchmark::DoNotOptimize(block);
        RX_FRAME frame;
        S_DEMULTIPLEX_bReadFrame(f.vFrame.data(), kFrameBytes, 50, 89000, &frame);
        TX_SEQUENCE seq;
        S_COPROC_vCopyAndConvertEndianTxSequence(&frame.Sequence, &seq);
        vConvertSideScanTxSequenceToPingDescriptor(&seq, &f.desc, 1);
        S_DEMULTIPLEX_vGetExtractRxData(frame.pu8Data, 0, frame.u16Noise, frame.u32Samples, au8Noise,
                                        f.desc.pu8RawSonarData);
        T_N_PING_vNoiseStatistics(au8Noise, &f.desc);
        benchmark::DoNotOptimize(f.desc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildAndParsePerPing);

void BM_MemcpyFrame(benchmark::State &state)
{
    FIXTURE &f = Fixture();
    for (auto _ : state) {
        std::memcpy(f.vRaw.data(), f.vFrame.data(), kFrameBytes);
        benchmark::DoNotOptimize(f.vRaw.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                times[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double dOurs = reporter.times["BM_BuildAndParsePerPing"];
    const double dCopy = reporter.times["BM_MemcpyFrame"];
    if (dCopy > 0) {
        std::printf("\nRatio: block build + frame read per ping vs memcpy of the %u-byte frame: %.2f "
                    "(%.0f ns vs %.0f ns)\n", kFrameBytes, dOurs / dCopy, dOurs, dCopy);
    }
    benchmark::Shutdown();
    return 0;
}
