// Drawing the main menu with its tab bar (four tabs, six lines, a slider
// highlighted) into an 800 x 480 RGB565 page, beside one memcpy of a whole
// page, in frames per second:
//   MainMenuLayer   T_MENU_vDrawMainMenuLayer (the view task's per-frame cost)
//   PageMemcpy      memcpy of the 768000-byte page (the baseline)
// The ratio (memcpy time per menu frame: how many page copies one menu
// frame costs) is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "color.h"
#include "g_buffers.h"
#include "g_icons.h"
#include "g_truetype.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_utils.h"
#include "l_mbox.h"
#include "linuxsvc.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"
#include "u_convert.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

struct Page {
    std::vector<U32> words = std::vector<U32>(800 * 480 / 2);
    BITMAP bmp{};
    Page() { G_BUFFERS_pCreateBitmap(800, 480, &bmp, words.data()); }
};

const char *const s_aViews[27] = {"Views"};
const char *const s_aAlarms[27] = {"Alarms"};
const char *const s_aSetup[27] = {"Setup"};
const char *const s_aAcc[27] = {"Accessories"};
const char *const s_aLines[6][27] = {{"Gain"}, {"Range"}, {"Contrast"}, {"Water Type"}, {"Units"}, {"Reset"}};
const char *const s_aFresh[27] = {"Fresh"};
const char *const s_aSalt[27] = {"Salt"};
const MENU_TEXT s_aWater[] = {s_aFresh, s_aSalt};
const U32 s_aWaterValues[] = {0, 1};
const MENU_LIMITS s_aLimits[] = {{U_NONE, 0.0F, 100.0F, 1.0F}};

void s_vAction(void)
{
}

void s_vDrain(void)
{
    while (GENERIC_MESSAGE *pMessage = L_MBOX_Receive(M_MENU)) {
        T_MENU_vHandleMessage(pMessage);
        H_MEMORY_vDumpMail(pMessage);
    }
}

// The menu state of an open main menu, built once through the client calls.
void s_vSetUp(void)
{
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
    opt_nolog = 1;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    COLOR_vSetStandardPalette();
    G_TRUETYPE_bInit();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CUSR"), M_ADVANCED, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SGAN"), 65, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SSWA"), 1, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    L_MUTEX_LockWait(RES_MENU);
    T_MENU_vInit();
    U_MENU_bRegisterTab(s_aViews, SELECT_VIEWS_TAB_PRIORITY, &ViewTab_icon, M_BASIC);
    U_MENU_bRegisterTab(s_aAlarms, ALARM_TAB_PRIORITY, &Alarm_icon, M_ADVANCED);
    U_MENU_bRegisterTab(s_aSetup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC);
    U_MENU_bRegisterTab(s_aAcc, ACCESSORY_TAB_PRIORITY, &acc_icon, M_BASIC);
    for (int i = 0; i < 3; ++i) {
        U_MENU_bRegisterMainSliderMenu(s_aLines[i], s_aSetup, static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + i),
                                       FCID("SGAN"), s_aLimits, nullptr, nullptr, nullptr, M_BASIC);
    }
    U_MENU_bRegisterMainSelectorMenu(s_aLines[3], s_aSetup, MENU_PRIORITY_3, FCID("SSWA"), 2, s_aWater,
                                     s_aWaterValues, M_BASIC);
    U_MENU_bRegisterMainSelectorMenu(s_aLines[4], s_aSetup, MENU_PRIORITY_4, FCID("SSWA"), 2, s_aWater,
                                     s_aWaterValues, M_BASIC);
    U_MENU_bRegisterMainActionMenu(s_aLines[5], s_aSetup, MENU_PRIORITY_5, s_vAction, TRUE, M_BASIC);
    s_vDrain();
    T_MENU_vActivateMainMenu();
    g_tMenu.bMenuItemActive = TRUE;
    g_tMenu.pActiveItemTitle = s_aLines[0];
    T_MENU_vUpdateActiveMenuList();
    L_MUTEX_Unlock(RES_MENU);
}

void MainMenuLayer(benchmark::State &state)
{
    s_vSetUp();
    Page page;
    for (auto _ : state) {
        T_MENU_vDrawMainMenuLayer(&page.bmp, nullptr);
        benchmark::DoNotOptimize(page.words.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MainMenuLayer);

void PageMemcpy(benchmark::State &state)
{
    Page source;
    Page page;
    for (auto _ : state) {
        std::memcpy(page.words.data(), source.words.data(), page.words.size() * sizeof(U32));
        benchmark::DoNotOptimize(page.words.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PageMemcpy);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BENCH_vResult("one main-menu frame / one page memcpy", reporter.dRatio("MainMenuLayer", "PageMemcpy"));
    benchmark::Shutdown();
    return 0;
}
