// Composing one whole sonar frame into an 800 x 480 page: the full-screen
// 2-D picture, and a split screen of two 2-D panes side by side, each from a
// full ring of 820 columns, drawn on the view task as the unit draws them.
// The baseline is a memcpy of one page, the least any frame must do; the
// aim is under 2 ms per frame on this PC (the view task paces frames 100 ms
// apart on the board's slower processor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_task.h"
#include "g_buffers.h"
#include "h_database.h"
#include "l_utils.h"
#include "t_n_history_internal.h"

namespace {

struct FIXTURE {
    BITMAP *pPage;
    std::vector<U32> vCopy;
    FIXTURE()
    {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SSPL"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0);
        T_N_HISTORY_vSet2DColorTable(0);
        T_N_HISTORY_vSetUpPictures();
        g_tHistInfo.s_beamSelect = BEAM_BLENDED_2D;
        g_tHistInfo.CurrentView = SONAR_VIEW_PRIORITY;
        SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
        w.Beam = BEAM_BLENDED_2D;
        w.u32HistoryHeight = 480;
        w.fLowerDisplayedMetres = 20.0f;
        w.u32LowerSample = 1052;
        g_tHistInfo.s_sBeamInfo[BEAM_BLENDED_2D].pMain = &w;
        // A full ring: a sloping band of echo colours over the background.
        BITMAP *pRing = w.ScreenHistory.pBmp;
        COLOR *pPixels = reinterpret_cast<COLOR *>(pRing->pBuffer);
        for (U32 r = 0; r < 480; ++r) {
            for (U32 c = 0; c < 820; ++c) {
                const U32 u32Bottom = 250 + (c % 200) / 4;
                pPixels[r * pRing->__u32PixelWidthOfBuffer + c] = r < u32Bottom
                                                                      ? g_tHistAtomic.BackGroundColor.load()
                                                                      : gCOLOR_pcolColorTable[1 + (r - u32Bottom) % 31];
            }
        }
        w.ScreenHistory.u16NextFreeColumn = 411;
        pPage = G_BUFFERS_pCreateFullScreenBitmap();
        vCopy.resize(800 * 480 / 2);
    }
};

FIXTURE &Fixture()
{
    static FIXTURE s_Fixture;
    return s_Fixture;
}

WINDOW_SPECIFICATION Spec(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eType, S32 s32Left, S32 s32Right)
{
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = eLayer;
    spec.activeWindow = SPLIT_LEFT_WINDOW;
    spec.drawWindowType = eType;
    spec.drawWindow = {s32Left, 479, s32Right, 0};
    return spec;
}

void BM_FullScreen2D(benchmark::State &state)
{
    FIXTURE &f = Fixture();
    WINDOW_SPECIFICATION spec = Spec(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, 0, 799);
    for (auto _ : state) {
        T_N_HISTORY_vDrawFullScreenSonar(f.pPage, &spec);
        benchmark::DoNotOptimize(f.pPage->pBuffer[1000]);
    }
}
BENCHMARK(BM_FullScreen2D);

void BM_Split2D(benchmark::State &state)
{
    FIXTURE &f = Fixture();
    WINDOW_SPECIFICATION left = Spec(SONAR_2D_PLUS_SI_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, 0, 398);
    WINDOW_SPECIFICATION right = Spec(SONAR_2D_PLUS_SI_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, 401, 799);
    for (auto _ : state) {
        T_N_HISTORY_vDrawSonarSplit(f.pPage, &left);
        T_N_HISTORY_vDrawSonarSplit(f.pPage, &right);
        benchmark::DoNotOptimize(f.pPage->pBuffer[1000]);
    }
}
BENCHMARK(BM_Split2D);

void BM_MemcpyPage(benchmark::State &state)
{
    FIXTURE &f = Fixture();
    for (auto _ : state) {
        std::memcpy(f.vCopy.data(), f.pPage->pBuffer, f.vCopy.size() * sizeof(U32));
        benchmark::DoNotOptimize(f.vCopy.data());
    }
}
BENCHMARK(BM_MemcpyPage);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    BENCH_vRunOnViewTask(&reporter);
    for (const char *pcName : {"BM_FullScreen2D", "BM_Split2D"}) {
        BENCH_vResult((std::string(pcName) + " / memcpy of a page").c_str(), reporter.dRatio(pcName, "BM_MemcpyPage"));
        // The run's times are in nanoseconds.
        BENCH_vResult(pcName, reporter.dTime(pcName) / 1000.0, " us", BENCH_AIM_BELOW, 2000);
    }
    benchmark::Shutdown();
    return 0;
}
