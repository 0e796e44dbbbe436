// Frame composition against its physical floor:
//   ComposeFrame   the view task's frame: a view and four overlays, each
//                  copying a full 800 x 480 picture into the borrowed page
//   MemcpyLayers   five memcpy of the 768,000-byte page (one per layer)
// Both report frames per second; the ratio of their times is printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "linuxsvc.h"
#include "t_view_task.h"
#include "u_view.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr U32 kW = 800;
constexpr U32 kH = 480;
constexpr U32 kWords = kW * kH / 2;
constexpr int kLayers = 5;

std::vector<U32> s_page(kWords);
std::vector<U32> s_picture(kWords, 0x4A694A69);
BITMAP s_pictureBitmap{};

U32 *s_pu32Get() { return s_page.data(); }
void s_vShow(BITMAP *) {}
void s_vFree(U32 *) {}
U32 s_u32Now() { return 0; }
const VIEW_PAGES s_pages = {
    .pfGet = s_pu32Get, // borrow a free page
    .pfShow = s_vShow,  // show a borrowed page
    .pfFree = s_vFree,  // hand a page back unshown
    .pfNow = s_u32Now,  // millisecond clock
};

void s_vDrawPicture(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    G_BMP_vCopyRegion(&s_pictureBitmap, pBitmap, 0, 0, kW);
}

void s_vSetUp()
{
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    G_BUFFERS_pCreateBitmap(kW, kH, &s_pictureBitmap, s_picture.data());
    T_VIEW_vUsePages(&s_pages);
    T_VIEW_vInit();
    U_VIEW_bRegisterLayer(s_vDrawPicture, SONAR_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr, nullptr, nullptr);
    for (S32 s32Layer = 300; s32Layer < 300 + kLayers - 1; ++s32Layer) {
        U_VIEW_bRegisterLayer(s_vDrawPicture, static_cast<LAYER_ID>(s32Layer), USED_BY_ALL, 0, 0, TRUE, nullptr,
                              nullptr, nullptr);
    }
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL);
    for (GENERIC_MESSAGE *p = L_MBOX_Receive(M_VIEW); p != nullptr; p = L_MBOX_Receive(M_VIEW)) {
        T_VIEW_vHandleMessage(p);
    }
}

template <typename Body>
void s_vTimeFrames(benchmark::State &state, Body &&body)
{
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ComposeFrame(benchmark::State &state)
{
    s_vSetUp();
    s_vTimeFrames(state, [] { T_VIEW_vHandleRefreshDisplay(); });
}
BENCHMARK(BM_ComposeFrame);

void BM_MemcpyLayers(benchmark::State &state)
{
    s_vTimeFrames(state, [] {
        for (int i = 0; i < kLayers; ++i) {
            std::memcpy(s_page.data(), s_picture.data(), kWords * sizeof(U32));
        }
    });
}
BENCHMARK(BM_MemcpyLayers);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    BENCH_vResult("frame composition / memcpy of its layers", reporter.dRatio("BM_ComposeFrame", "BM_MemcpyLayers"));
    return 0;
}
