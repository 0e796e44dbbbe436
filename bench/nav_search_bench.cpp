// The waypoint window's search over a full store, beside a baseline in the
// same run: a name search (the walk over the tree with every item's name
// copied and compared) over 2700 waypoints in 30 nested groups with the
// groups' bodies filling the 3000 slots, and 50 routes of 50 waypoints
// linked in the groups; beside a walk that only copies each of the same
// names (the waypoints of the groups and of every route entry).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "nav_bench_store.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr_store.h"

namespace {

constexpr U16 WAYPOINTS = 2700;
constexpr U16 GROUPS = 30;
constexpr U16 PER_GROUP = WAYPOINTS / GROUPS;
// Each group's chain holds its waypoints, its subgroups (the root holds the
// head of every chain of five) and routes.
constexpr U16 ROUTES_PER_GROUP = (NAV_ROUTE_SLOTS + GROUPS - 1) / GROUPS;
constexpr U16 LINKS_PER_GROUP = PER_GROUP + GROUPS / 5 + ROUTES_PER_GROUP;
constexpr U16 BODIES_PER_GROUP = (LINKS_PER_GROUP + NAV_GROUP_BODY_ITEMS - 1) / NAV_GROUP_BODY_ITEMS;
static_assert(WAYPOINTS + GROUPS * (1 + BODIES_PER_GROUP) <= NAV_WAYPOINT_SLOTS, "the tree fits the slots");

U16 s_u16Root = NAV_UID_NONE;
char s_acSink[NAV_WAYPOINT_NAME_BYTES];

// Groups nested five deep (six chains of five), each holding its share of
// the waypoints, its child group and some of the routes.
void vSetUp()
{
    BenchNavClearStore();
    BenchNavScatteredWaypoints(WAYPOINTS);
    BenchNavFullRoutes(WAYPOINTS);
    std::vector<U16> vHeaders;
    for (U16 g = 0; g < GROUPS; ++g) {
        vHeaders.push_back(static_cast<U16>(NAV_UID_GROUP | (WAYPOINTS + g * (1 + BODIES_PER_GROUP))));
    }
    for (U16 g = 0; g < GROUPS; ++g) {
        const U16 u16Header = static_cast<U16>(vHeaders[g] & 0x3FFF);
        // Chains of five: every fifth group hangs from the root (group 0).
        const U16 u16Parent = g == 0 ? NAV_UID_NONE : (g % 5 == 1 ? vHeaders[0] : vHeaders[g - 1]);
        std::vector<U16> vLinks;
        for (U16 k = 0; k < PER_GROUP; ++k) {
            vLinks.push_back(static_cast<U16>(g * PER_GROUP + k));
        }
        for (U16 c = 1; c < GROUPS; ++c) {
            const U16 u16ParentOfC = c % 5 == 1 ? 0 : static_cast<U16>(c - 1);
            if (u16ParentOfC == g) {
                vLinks.push_back(vHeaders[c]);
            }
        }
        for (U16 r = g; r < NAV_ROUTE_SLOTS; r = static_cast<U16>(r + GROUPS)) {
            vLinks.push_back(static_cast<U16>(NAV_UID_ROUTE | r));
        }
        char acName[16];
        std::snprintf(acName, sizeof acName, "Group %u", static_cast<unsigned>(g));
        U16 u16NextBody = static_cast<U16>(u16Header + 1);
        (void)BenchNavWriteGroup({u16Header, u16Parent, 5, false, acName}, vLinks, BODIES_PER_GROUP, &u16NextBody);
    }
    s_u16Root = vHeaders[0];
    NAV_GROUP_vSetRoot(s_u16Root);
    g_tNavGroup.u16MaxShowItems = NAV_GROUP_ROWS_SHOWN;
    g_tNavGroup.eInputState = STATE_ITEM_LIST;
    g_tNavGroup.eMode = MODE_BROWSE;
}

void BM_NameSearch(benchmark::State &state)
{
    // A text inside some names, in the other case.
    SEARCHBYMODE criteria{};
    std::strcpy(criteria.sName, "p12");
    g_tNavEdit.u8SearchbyFlag = SEARCHBY_NAME;
    T_NAV_GROUP_vSearchData(&criteria, SEARCHBY_NAME);
    for (auto _ : state) {
        g_tNavGroup.u16ListCount = 0;
        g_tNavGroup.u16SearchResultListCount = 0;
        T_NAV_GROUP_vRecursionGetData(s_u16Root, NAV_UID_NONE, SEARCHBY_NAME);
        benchmark::DoNotOptimize(g_tNavGroup.au16ListIDs[0]);
    }
    if (g_tNavGroup.u16ListCount == 0) {
        state.SkipWithError("the search found nothing");
    }
    state.counters["results"] = g_tNavGroup.u16ListCount;
}
BENCHMARK(BM_NameSearch)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CopyEachName(benchmark::State &state)
{
    using namespace nav_store;
    for (auto _ : state) {
        for (U16 i = 0; i < WAYPOINTS; ++i) {
            std::memcpy(s_acSink, s_Waypoint[i].sName, sizeof s_acSink);
            benchmark::DoNotOptimize(s_acSink);
        }
        for (U16 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
            for (U32 k = 0; k < s_Route[r].nCount; ++k) {
                std::memcpy(s_acSink, s_Waypoint[s_Route[r].anWaypoint[k]].sName, sizeof s_acSink);
                benchmark::DoNotOptimize(s_acSink);
            }
        }
    }
}
BENCHMARK(BM_CopyEachName)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!BenchNavStart(true)) {
        return 1;
    }
    vSetUp();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string sWhat = "name search over " + std::to_string(WAYPOINTS) + " waypoints, " +
                              std::to_string(GROUPS) + " groups, " + std::to_string(NAV_ROUTE_SLOTS) +
                              " routes / a walk copying each name";
    BENCH_vResult(sWhat.c_str(), reporter.dRatio("BM_NameSearch", "BM_CopyEachName"));
    benchmark::Shutdown();
    return 0;
}
