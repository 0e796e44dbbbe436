// The simulated coprocessor's frame rate at a 30 m bottom, and the CPU the
// drivers use while nothing happens, with every device open.
//
// Frame rate: a 36 m range (1,893 samples + 50 noise samples of 26 us) is
// about 50 ms of echo per frame; the baseline is the same frame made without
// the echo wait, which is the stand-in's own cost.
// Idle CPU: process CPU time per 100 ms of wall time; divide by 100 ms for
// the share of one core (the aim is under 2 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "dd_keyboard.h"
#include "dd_lcd.h"
#include "h_coproc.h"
#include "h_database.h"
#include "h_uart.h"
#include "host_devices.h"
#include "l_utils.h"
#include "platform_dev.h"

namespace {

void s_vStart()
{
    static bool s_bStarted = false;
    if (s_bStarted) {
        return;
    }
    s_bStarted = true;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    PLATFORM_vInit();
    H_COPROC_vInitialize();
}

// A 141-byte block of two sequences (200 kHz and 83 kHz) for a 36 m range.
void s_vBuild36m()
{
    constexpr U32 u32Samples = (static_cast<U32>(36.0 * 2000000.0 / 1463.0) + 13) / 26;
    U8 *p = gpu8NonCachedDataBlock;
    std::fill(p, p + H_COPROC_BLOCK_BYTES, 0);
    const U16 au16Khz[2] = {200, 83};
    for (int k = 0; k < 2; ++k) {
        U8 *pSeq = p + k * 34;
        pSeq[1] = static_cast<U8>(au16Khz[k]);
        pSeq[3] = static_cast<U8>(au16Khz[k]);
        pSeq[5] = 10;
        pSeq[22] = 26;
        for (int i = 0; i < 4; ++i) {
            pSeq[23 + i] = static_cast<U8>(u32Samples >> (8 * i));
        }
        pSeq[27] = 50;
        pSeq[32] = 1;
    }
    p[140] = 2;
}

void s_vFrames(benchmark::State &state, BOOLEAN bEchoWait)
{
    s_vStart();
    HOST_SONAR_vSetBottomDepth(30.0f);
    HOST_SONAR_vSetEchoWait(bEchoWait);
    s_vBuild36m();
    H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, SEND_TO_COPROC);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC));
    }
    state.SetItemsProcessed(state.iterations());
    HOST_SONAR_vSetEchoWait(TRUE);
}

void BM_SonarFramesBaselineNoEchoWait(benchmark::State &state)
{
    s_vFrames(state, FALSE);
}
BENCHMARK(BM_SonarFramesBaselineNoEchoWait)->UseRealTime();

void BM_SonarFramesAt30m(benchmark::State &state)
{
    s_vFrames(state, TRUE);
}
BENCHMARK(BM_SonarFramesAt30m)->UseRealTime()->Iterations(40);

// Baseline: the same 100 ms with no device open.
void BM_IdleBaselineNothingOpen(benchmark::State &state)
{
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
BENCHMARK(BM_IdleBaselineNothingOpen)->MeasureProcessCPUTime()->UseRealTime()->Iterations(10);

void BM_IdleWithAllDevicesOpen(benchmark::State &state)
{
    s_vStart();
    DD_LCD_vInit();
    DD_KEYBOARD_vInit();
    for (U8 u8Port = 0; u8Port < 3; ++u8Port) {
        H_UART_u32Setup(u8Port, 4800, FALSE);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // threads settle
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
BENCHMARK(BM_IdleWithAllDevicesOpen)->MeasureProcessCPUTime()->UseRealTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    BENCH_vResult("coprocessor frame at 30 m / the same frame without the echo wait",
                  reporter.dRatio("BM_SonarFramesAt30m", "BM_SonarFramesBaselineNoEchoWait"));
    const char *pcIdle = "BM_IdleWithAllDevicesOpen";
    if (reporter.dTime(pcIdle) > 0) {
        BENCH_vResult("idle CPU with every device open", 100.0 * reporter.cpuTimes[pcIdle] / reporter.dTime(pcIdle),
                      " % of a core", BENCH_AIM_BELOW, 2);
    }
    return 0;
}
