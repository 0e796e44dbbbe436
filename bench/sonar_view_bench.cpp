// The sonar picture's two big jobs against their physical floor:
//   Rebuild        an 800 x 480 window coloured again from 800 store columns
//   CopyToPage     the window's ring copied into an 800 x 480 page
//   MemcpyPicture  memcpy of the picture's 768,000 bytes
// The ratios of the first two to the memcpy are printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "color.h"
#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "l_utils.h"
#include "lsvc_config.h"
#include "t_n_history.h"

namespace {

constexpr U32 kW = 800;
constexpr U32 kH = 480;
constexpr U32 kBytes = kW * kH * 2;

// Two 16-bit pixels share one U32, hence the halving: 820 x 480 / 2 = 196,800 words, 20 columns
// more than the window is wide.
std::vector<U32> s_ring(820 * 480 / 2);
std::vector<U32> s_page(kW * kH / 2);
std::vector<U32> s_source(kW * kH / 2, 0x4A694A69);
// One 2048-byte slot per store column. The columns keep raw pointers into this vector, so it must
// not be resized after set-up.
std::vector<U8> s_slots(SONAR_TSU_COLUMNS * 2048u);
FULL_SCREEN_TSU s_store;
BITMAP s_pageBitmap{};

BOOLEAN bNeverChanged() { return FALSE; }

// The library may enter a benchmark function several times while it settles the iteration count,
// and two benchmarks share this scene, so the static flag lets only the first call build it.
void s_vSetUp()
{
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    COLOR_vSetStandardPalette();
    g_pfHistoryViewChanged = bNeverChanged;
    for (U32 a = 0; a < 256; ++a) {
        // Spreads 256 echo levels over 32 colours, eight levels each: 0 to 7 take colour 0, 255
        // takes colour 31.
        g_tHistInfo.StandardBeamGrayScaleTable.acColor[a] = gCOLOR_pcolColorTable[a / 8];
    }
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    w.ScreenHistory.pBmp = G_BUFFERS_pCreateBitmap(kW, kH, nullptr, s_ring.data());
    w.ScreenHistory.Resource = RES_HISTORY;
    w.Beam = BEAM_200KHZ;
    w.u32HistoryHeight = kH;
    w.fUpperDisplayedMetres = 0.0f;
    w.fLowerDisplayedMetres = 30.0f;
    w.u32UpperSample = 0;
    w.u32LowerSample = T_N_HISTORY_u32MetresToSamples(30.0f);
    g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pTSUStore = &s_store;
    for (U32 c = 0; c < SONAR_TSU_COLUMNS; ++c) {
        TSU_STORE_COLUMN &col = s_store.aTsuStore[c];
        col.au8Data = &s_slots[c * 2048u];
        col.u32TSUDataLength = 2048;
        col.u8SampleFactor = 1;
        col.u32SamplesInStore = 2048;
        // Depths run from 12.00 m to 15.96 m and start over every 100 columns, which keeps them
        // inside the 0 to 30 m window.
        col.fDepthMetres = 12.0f + static_cast<float>(c % 100) / 25.0f;
        for (U32 s = 0; s < 2048; ++s) {
            // The top byte of a wrapping product gives scattered but repeatable echoes: column 0
            // holds 0 at sample 0 and 158 at sample 1.
            col.au8Data[s] = static_cast<U8>((s * 2654435761u + c * 40503u) >> 24);
        }
    }
    s_store.u32NextFreeColumn = 0;
    G_BUFFERS_pCreateBitmap(kW, kH, &s_pageBitmap, s_page.data());
}

// Times any callable; the clobber makes the compiler treat the written pixels as read, so the
// stores cannot be dropped. Each pass counts as one picture of kBytes.
template <typename Body>
void s_vTime(benchmark::State &state, Body &&body)
{
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_Rebuild(benchmark::State &state)
{
    s_vSetUp();
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    s_vTime(state, [&w] { vTotalScreenUpdate(&w, kH, kW, POST_PROCESS_NONE, FALSE); });
}
BENCHMARK(BM_Rebuild);

void BM_CopyToPage(benchmark::State &state)
{
    s_vSetUp();
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    // Set on every entry, so the starting column does not depend on what BM_Rebuild left in the
    // shared window.
    w.ScreenHistory.u16NextFreeColumn = 300; // the copy goes round the ring's wrap
    s_vTime(state, [&w] { vCopyHistoryToBitmap(&s_pageBitmap, &w.ScreenHistory, kW, kW - 1); });
}
BENCHMARK(BM_CopyToPage);

// Needs no set-up, as it touches only the two vectors; it writes the same page memory as
// BM_CopyToPage.
void BM_MemcpyPicture(benchmark::State &state)
{
    s_vTime(state, [] { std::memcpy(s_page.data(), s_source.data(), kBytes); });
}
BENCHMARK(BM_MemcpyPicture);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The reporter finds runs by name, so these strings must match the registered functions.
    BENCH_vResult("picture rebuild / memcpy of the picture", reporter.dRatio("BM_Rebuild", "BM_MemcpyPicture"));
    BENCH_vResult("copy to the page / memcpy of the picture", reporter.dRatio("BM_CopyToPage", "BM_MemcpyPicture"));
    return 0;
}
