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

#include "bench_host_root.h"
#include "bench_ratio.h"
#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"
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
    using namespace nav_store;
    std::memset(s_Waypoint, 0, sizeof s_Waypoint);
    std::memset(s_Route, 0, sizeof s_Route);
    for (U16 i = 0; i < WAYPOINTS; ++i) {
        WAYPOINT &w = s_Waypoint[i];
        const U32 u32Mix = (i * 2654435761U) >> 7;
        w.u8Status = NAV_SLOT_WAYPOINT;
        w.u8Icon = static_cast<U8>(u32Mix % NAV_ICON_COUNT);
        w.u32DateTime = 1000 + u32Mix % 100000;
        w.pt = {static_cast<S32>(u32Mix % 200000) - 100000, static_cast<S32>((u32Mix >> 8) % 200000) - 100000};
        std::snprintf(w.sName, sizeof w.sName, "P%07u", static_cast<unsigned>(u32Mix % 10000000));
    }
    for (U16 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
        ROUTE &route = s_Route[r];
        route.nCount = NAV_ROUTE_WAYPOINTS;
        route.u32DateTime = 5000 + r;
        std::snprintf(route.sName, sizeof route.sName, "Route %u", static_cast<unsigned>(r));
        for (U32 k = 0; k < NAV_ROUTE_WAYPOINTS; ++k) {
            route.anWaypoint[k] = static_cast<U16>((r * 53 + k * 7) % WAYPOINTS);
        }
    }
    U16 u16Slot = WAYPOINTS;
    std::vector<U16> vHeaders;
    for (U16 g = 0; g < GROUPS; ++g) {
        vHeaders.push_back(static_cast<U16>(NAV_UID_GROUP | (u16Slot + g * (1 + BODIES_PER_GROUP))));
    }
    for (U16 g = 0; g < GROUPS; ++g) {
        const U16 u16Header = static_cast<U16>(vHeaders[g] & 0x3FFF);
        GROUP_SLOT *pHeader = reinterpret_cast<GROUP_SLOT *>(&s_Waypoint[u16Header]);
        pHeader->header.u8Status = NAV_SLOT_GROUP_HEADER;
        pHeader->header.u32DateTime = 5;
        // Chains of five: every fifth group hangs from the root (group 0).
        const U16 u16Parent = g == 0 ? NAV_UID_NONE : (g % 5 == 1 ? vHeaders[0] : vHeaders[g - 1]);
        pHeader->header.u16ParentIndex = u16Parent;
        pHeader->header.u16FirstBodyIndex = static_cast<U16>(NAV_UID_GROUP | (u16Header + 1));
        std::snprintf(pHeader->header.sName, sizeof pHeader->header.sName, "Group %u", static_cast<unsigned>(g));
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
        for (U16 b = 0; b < BODIES_PER_GROUP; ++b) {
            GROUP_SLOT *pBody = reinterpret_cast<GROUP_SLOT *>(&s_Waypoint[u16Header + 1 + b]);
            pBody->body.u8Status = NAV_SLOT_GROUP_BODY;
            pBody->body.u16NextIndex =
                b + 1 < BODIES_PER_GROUP ? static_cast<U16>(NAV_UID_GROUP | (u16Header + 2 + b)) : NAV_UID_NONE;
            for (U32 k = 0; k < NAV_GROUP_BODY_ITEMS; ++k) {
                const U32 u32Link = b * NAV_GROUP_BODY_ITEMS + k;
                pBody->body.u16Item[k] = u32Link < vLinks.size() ? vLinks[u32Link] : NAV_UID_NONE;
            }
        }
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
    const std::string sRoot = BenchHostRoot();
    if (sRoot.empty()) {
        return 1;
    }
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    (void)G_TRUETYPE_bInit();
    vSetUp();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_NameSearch");
    const auto base = reporter.times.find("BM_CopyEachName");
    if (ours != reporter.times.end() && base != reporter.times.end() && base->second > 0) {
        std::printf("Ratio (name search over %u waypoints, %u groups, %u routes / a walk copying each name): %.1f\n",
                    static_cast<unsigned>(WAYPOINTS), static_cast<unsigned>(GROUPS),
                    static_cast<unsigned>(NAV_ROUTE_SLOTS), ours->second / base->second);
    }
    benchmark::Shutdown();
    return 0;
}
