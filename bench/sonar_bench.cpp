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

#include <cmath>

#include "bench_ratio.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "t_n_ping_internal.h"
#include "t_n_process_internal.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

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
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), 36.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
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

// ---- The process task's per-ping chain ---------------------------------------
// Filters, gain, depth offset, bottom search and depth publishing, fish scan,
// accumulator merge, then the column hand-out into a sample-store column: all
// the work one ping costs the process thread. The real-time limit is the
// time the ping listens in the water (samples x 26 us); both frequencies of a
// two-frequency ping listen at once.

struct CHAIN_PING {
    std::vector<U8> vRaw = std::vector<U8>(89000);
    std::vector<U8> vTvg = std::vector<U8>(89000);
    std::vector<U8> vKeep = std::vector<U8>(89000);
    PING_DESCRIPTOR desc{};
    CHAIN_PING(BEAM beam, U32 n, float fBottomMetres)
    {
        U32 u32State = 7;
        const U32 u32Bottom = static_cast<U32>(fBottomMetres * 2000000.0f / 1463.0f / 26.0f);
        for (U32 i = 0; i < n; ++i) {
            u32State = u32State * 1103515245u + 12345u;
            U32 v = 25 + (u32State >> 16) % 20;
            if (i >= u32Bottom && i < u32Bottom + 400) {
                v = std::max<U32>(v, static_cast<U32>(250 * std::exp(-3.0 * (i - u32Bottom) / 400.0)));
            }
            vKeep[i] = static_cast<U8>(v);
        }
        desc.Beam = beam;
        desc.u8TransmitCycles = 16;
        desc.u32NumberOfSamples = n;
        desc.pu8RawSonarData = vRaw.data();
        desc.pu8TvgdData = vTvg.data();
        desc.u32SamplePeriodMicroSeconds = 26;
        desc.u8Transducer = 1;
        desc.u32TransmitFrequencyHertz = beam == 1 ? 200000 : 83000;
        desc.u8NoiseLevel = 30;
        desc.u8PeakNoiseLevel = 45;
    }
    void Run(U32 u32TimeMs, TSU_STORE_COLUMN *pColumn)
    {
        std::copy(vKeep.begin(), vKeep.begin() + desc.u32NumberOfSamples, vRaw.begin());
        desc.u32TimeStampMilliSeconds = u32TimeMs;
        vProcessRawSonar(&desc);
        BOOLEAN bNoise = FALSE;
        T_N_PROCESS_eGetDataForDisplay(desc.Beam, pColumn, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0,
                                       0, FALSE, &bNoise, nullptr, 0, nullptr, 0);
    }
};

void s_vChainSetUp()
{
    Fixture();
    S_TSU_vSetUpStore();
    T_N_PROCESS_vResetState();
    process::vRegisterDatabaseItems(FALSE);
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PROCESS)) {
        if (pMsg->Cmd == CMD_ID_NEW_DATA) {
            process::vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}

constexpr U32 kTwoFrequencySamples = kSamples; // 30 m bottom, listening to about 69 m
constexpr U32 kLongSamples = 89000;

void BM_ChainTwoFrequency30m(benchmark::State &state)
{
    s_vChainSetUp();
    static CHAIN_PING lf(0, kTwoFrequencySamples, 30.0f), hf(1, kTwoFrequencySamples, 30.0f);
    U32 u32Time = 1000;
    for (auto _ : state) {
        lf.Run(u32Time, &TSUStore[0].aTsuStore[0]);
        hf.Run(u32Time, &TSUStore[1].aTsuStore[0]);
        u32Time += 100;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChainTwoFrequency30m)->Unit(benchmark::kMicrosecond);

void BM_ChainLongPing(benchmark::State &state)
{
    s_vChainSetUp();
    static CHAIN_PING hf(1, kLongSamples, 900.0f);
    U32 u32Time = 1000;
    for (auto _ : state) {
        hf.Run(u32Time, &TSUStore[1].aTsuStore[1]);
        u32Time += 2400;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChainLongPing)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string sWhat =
        "block build + frame read per ping / memcpy of the " + std::to_string(kFrameBytes) + "-byte frame";
    BENCH_vResult(sWhat.c_str(), reporter.dRatio("BM_BuildAndParsePerPing", "BM_MemcpyFrame"));
    struct CHAIN {
        const char *pcName;
        const char *pcWhat;
        U32 u32Samples;
    } chains[] = {{"BM_ChainTwoFrequency30m", "30 m two-frequency ping (83 + 200 kHz)", kTwoFrequencySamples},
                  {"BM_ChainLongPing", "89,000-sample ping", kLongSamples}};
    for (const CHAIN &c : chains) {
        const double dUs = reporter.dTime(c.pcName); // in the run's unit, microseconds
        const double dWaterUs = c.u32Samples * 26.0;
        if (dUs > 0) {
            std::printf("Per-ping chain, %s: %.0f pings/s; the ping listens %.1f ms, the chain takes %.3f ms: "
                        "%.1fx faster than real time\n", c.pcWhat, 1e6 / dUs, dWaterUs / 1000.0, dUs / 1000.0,
                        dWaterUs / dUs);
        }
    }
    benchmark::Shutdown();
    return 0;
}
