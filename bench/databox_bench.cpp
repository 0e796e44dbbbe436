// The data-box layers against the cost of the page they are drawn into:
//   Column         the column of five boxes (depth, speed, temperature,
//                  voltage, time), semi-transparent bars, small tenths
//   SonarOverlay   the outlined readouts over a 2-D sonar picture
//   MemcpyPage     one memcpy of the 768,000-byte page
// The ratios of the layers' times to the memcpy are printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "g_buffers.h"
#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "u_convert.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr U32 kW = 800;
constexpr U32 kH = 480;
constexpr U32 kWords = kW * kH / 2;

std::vector<U32> s_page(kWords, 0x4A694A69);
std::vector<U32> s_picture(kWords, 0x18C318C3);
BITMAP s_bitmap{};

void s_vKey(FOURCHARID fcid, U32 u32, DATA_TYPE eType, const char *const *ppcText = nullptr)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, u32, P_NORMAL, eType, ppcText, DB_TIMEOUT_NEVER);
}

void s_vFloat(FOURCHARID fcid, float f, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, f, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}

bool s_bSetUp()
{
    static bool s_bDone = false;
    static bool s_bOk = false;
    if (s_bDone) {
        return s_bOk;
    }
    s_bDone = true;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    if (!G_TRUETYPE_bInit()) {
        return false;
    }
    G_BUFFERS_pCreateBitmap(kW, kH, &s_bitmap, s_page.data());
    s_vKey(FCID("SUDP"), U_FEET, D_UNKNOWN);
    s_vKey(FCID("SUSP"), U_KNOTS, D_UNKNOWN);
    s_vKey(FCID("SUTE"), U_FAHRENHEIT, D_UNKNOWN);
    s_vKey(FCID("SITF"), 4, D_UNKNOWN);
    s_vKey(FCID("SFMT"), SMALL_TENTHS, D_UNKNOWN);
    s_vKey(FCID("CVEW"), SONAR_VIEW_PRIORITY, D_SIGNED32);
    s_vFloat(FCID("IDEP"), 7.1f, D_DEPTH);
    s_vFloat(FCID("ISPD"), 2.7f, D_SPEED);
    s_vFloat(FCID("ITMP"), 16.5f, D_TEMPERATURE);
    s_vFloat(FCID("IVLT"), 12.6f, D_VOLTAGE);
    s_vKey(FCID("IDTM"), 1363790700, D_DATETIME);
    s_vKey(FCID("BDEP"), FCID("IDEP"), D_FCID, Depth);
    s_vKey(FCID("BSPD"), FCID("ISPD"), D_FCID, Speed);
    s_vKey(FCID("BTMP"), FCID("ITMP"), D_FCID, Temp);
    s_vKey(FCID("BVLT"), FCID("IVLT"), D_FCID, VLT);
    s_vKey(FCID("BTIM"), FCID("IDTM"), D_FCID, Time);
    const FOURCHARID aSlots[] = {FCID("BDEP"), FCID("BSPD"), FCID("BTMP"), FCID("BVLT"), FCID("BTIM")};
    for (U32 i = 0; i < 5; ++i) {
        s_vKey(fcidSelectionSonar[i], aSlots[i], D_FCID);
    }
    T_INFO_vInit();
    s_bOk = true;
    return true;
}

void s_vOption(DATA_BOXES_OPTION e)
{
    s_vKey(FCID("SDBO"), e, D_FCID);
    T_INFO_vReset();
    T_INFO_vInit();
}

void s_vRun(benchmark::State &state, void (*pfnBody)())
{
    for (auto _ : state) {
        std::memcpy(s_page.data(), s_picture.data(), kWords * sizeof(U32));
        pfnBody();
        benchmark::ClobberMemory();
    }
}

WINDOW_SPECIFICATION s_spec{};

void BM_Column(benchmark::State &state)
{
    if (!s_bSetUp()) {
        state.SkipWithError("fonts");
        return;
    }
    s_vOption(DATA_BOXES_ON);
    s_spec.u32User = 128;
    s_vRun(state, [] { T_INFO_vDrawInfoLayer_Instrumentation_SonarView(&s_bitmap, &s_spec); });
}
BENCHMARK(BM_Column);

void BM_SonarOverlay(benchmark::State &state)
{
    if (!s_bSetUp()) {
        state.SkipWithError("fonts");
        return;
    }
    s_vOption(DATA_BOXES_OVERLAY);
    s_vRun(state, [] { T_INFO_vDrawInfoLayer_Instrumentation_SonarView(&s_bitmap, &s_spec); });
}
BENCHMARK(BM_SonarOverlay);

// The baseline includes the page copy every layer benchmark makes first.
void BM_MemcpyPage(benchmark::State &state)
{
    s_vRun(state, [] {});
}
BENCHMARK(BM_MemcpyPage);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char *pc : {"BM_Column", "BM_SonarOverlay"}) {
        const std::string sWhat = std::string(pc) + " / BM_MemcpyPage (each includes one page copy)";
        BENCH_vResult(sWhat.c_str(), reporter.dRatio(pc, "BM_MemcpyPage"));
    }
    return 0;
}
