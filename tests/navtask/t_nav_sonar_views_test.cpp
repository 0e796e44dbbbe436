// The chart views registered when a GPS is first seen, and the chart and
// sonar combination views, which follow the sonar state, the transducer, ice
// mode and the demonstration: the registrations the view task receives are
// read from its mailbox.
#include <map>
#include <set>
#include <utility>

#include "nav_task_fixture.h"
#include "t_chart_peers.h"
#include "t_info.h"
#include "t_nav_peers.h"
#include "u_view.h"

using namespace nav_task_test;

namespace {

// The views (layer, pane) registered and removed since the last look.
struct Changes {
    std::set<std::pair<int, int>> added;
    std::set<std::pair<int, int>> removed;
};

class SonarViewsTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        SetU32(FCID("TVUE"), M_VIEW);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        nav_task::g_tNavAtomic.s_bInIceMode.store(FALSE);
        T_NAV_vResetSonarDisplaysForTest();
        Take();
    }
    void TearDown() override
    {
        nav_task::g_tNavAtomic.s_bInIceMode.store(FALSE);
        T_NAV_vResetSonarDisplaysForTest();
        NavTaskTest::TearDown();
    }

    static Changes Take()
    {
        Changes c;
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_VIEW); pMsg != nullptr; pMsg = L_MBOX_Receive(M_VIEW)) {
            if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
                const auto *p = reinterpret_cast<const MSG_REGISTER_LAYER *>(pMsg);
                c.added.insert({p->layer, p->eLocation});
            } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
                const auto *p = reinterpret_cast<const MSG_UNREGISTER_LAYER *>(pMsg);
                c.removed.insert({p->layer, p->eLocation});
            }
            H_MEMORY_vDumpMail(pMsg);
        }
        return c;
    }

    static std::set<int> Views(const std::set<std::pair<int, int>> &panes)
    {
        std::set<int> views;
        for (const auto &p : panes) {
            views.insert(p.first);
        }
        return views;
    }
};

TEST_F(SonarViewsTest, ImagingTransducersAreThoseWithAnImagingBeam)
{
    const std::set<U32> expected = {5, 9, 10, 15, 16, 17, 18, 25, 26, 28, 30, 31, 33, 34, 35, 36, 37};
    std::set<U32> found;
    for (U32 id = 0; id < 256; ++id) {
        if (T_NAV_bIsImagingTransducer(id)) {
            found.insert(id);
        }
    }
    EXPECT_EQ(found, expected);
}

TEST_F(SonarViewsTest, TheMatrixOfTransducerIceModeSonarAndDemonstration)
{
    // A plain 2-D transducer: chart + 2-D only, both panes.
    SetU32(FCID("SSTS"), 1);
    T_NAV_vEnableSonarDisplays(TRUE);
    Changes c = Take();
    EXPECT_EQ(c.added, (std::set<std::pair<int, int>>{{CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
                                                       {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}}));
    // An imaging transducer adds chart + down imaging and chart + stacked
    // 2-D and imaging (the chart on the left there); once only.
    SetU32(FCID("SSTS"), 15);
    T_NAV_vEnableSonarDisplays(TRUE);
    T_NAV_vEnableSonarDisplays(TRUE);
    c = Take();
    EXPECT_EQ(Views(c.added),
              (std::set<int>{CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY}));
    EXPECT_TRUE(c.added.count({CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW}) == 1);
    EXPECT_TRUE(c.added.count({CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW}) == 1);
    // Back to a plain one: both go, the 2-D combination stays.
    SetU32(FCID("SSTS"), 1);
    T_NAV_vEnableSonarDisplays(TRUE);
    c = Take();
    EXPECT_TRUE(c.added.empty());
    EXPECT_EQ(Views(c.removed),
              (std::set<int>{CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY}));
    // Sonar off: every combination goes but the stacked one, which an
    // imaging transducer keeps.
    SetU32(FCID("SSTS"), 15);
    T_NAV_vEnableSonarDisplays(TRUE);
    Take();
    T_NAV_vEnableSonarDisplays(FALSE);
    c = Take();
    EXPECT_EQ(Views(c.removed), (std::set<int>{CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_2D_ICE_VIEW_PRIORITY,
                                               CHART_PLUS_KEELSIGHT_VIEW_PRIORITY}));

    // Ice mode: the ice chart + 2-D and chart + flasher, no imaging view.
    nav_task::g_tNavAtomic.s_bInIceMode.store(TRUE);
    T_NAV_vEnableSonarDisplays(TRUE);
    c = Take();
    EXPECT_EQ(Views(c.added),
              (std::set<int>{CHART_PLUS_2D_ICE_VIEW_PRIORITY, CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY}));
    T_NAV_vEnableSonarDisplays(FALSE);
    Take();
    nav_task::g_tNavAtomic.s_bInIceMode.store(FALSE);

    // The demonstration in the normal state waits for the transducer.
    SetBool(FCID("SDEN"), TRUE);
    H_DATABASE_vDeleteEntry(FCID("ITXD"));
    T_NAV_vEnableSonarDisplays(TRUE);
    EXPECT_TRUE(Take().added.empty());
    SetU32(FCID("ITXD"), 15);
    T_NAV_vEnableSonarDisplays(TRUE);
    EXPECT_EQ(Views(Take().added), (std::set<int>{CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_KEELSIGHT_VIEW_PRIORITY}));
}

// A registration as the view task receives it.
struct Registration {
    LAYER_ID eWhereUsed;
    DRAW_FUNCTION pfDraw;
    FOURCHARID fcidShown;
    BOOLEAN bShownByDefault;
    FOURCHARID fcidSplit;
    bool operator==(const Registration &) const = default;
};

using Registrations = std::map<std::pair<int, int>, Registration>;

// The registrations and the removals of the instrument views and their
// layer that one GPS detection sends.
std::pair<Registrations, std::set<std::pair<int, int>>> InstrumentViewsAtGpsDetection()
{
    const std::set<int> mine = {CHART_INSTRUMENT_VIEW_PRIORITY, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY,
                                INFO_CHART_INSTRUMENT_LAYER, INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER};
    nav_task::vHandleSemaphore(SEMA_GPS_DETECTED);
    Registrations added;
    std::set<std::pair<int, int>> removed;
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_VIEW); pMsg != nullptr; pMsg = L_MBOX_Receive(M_VIEW)) {
        if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
            const auto *p = reinterpret_cast<const MSG_REGISTER_LAYER *>(pMsg);
            if (mine.count(p->layer) != 0) {
                added[{p->layer, p->eLocation}] = {p->where_used, p->pDrawFunction, p->fcidDisplayFlag,
                                                   p->bDisplay, p->fcidSplitControl};
            }
        } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
            const auto *p = reinterpret_cast<const MSG_UNREGISTER_LAYER *>(pMsg);
            if (mine.count(p->layer) != 0) {
                removed.insert({p->layer, p->eLocation});
            }
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return {added, removed};
}

// In normal mode the chart instrument view (55) and the bird's-eye view
// beside the chart (57) are offered, hidden until the user shows them, each
// with the instrument layer over it; ice mode has neither.
TEST_F(SonarViewsTest, GpsDetectionOffersTheInstrumentViewsInNormalModeOnly)
{
    const DRAW_FUNCTION pfInstruments = T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView;
    const Registrations normal = {
        {{CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
         {USED_BY_NONE, T_CHART_vDrawChartView, FCID("SVIC"), FALSE, 0}},
        {{CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
         {USED_BY_NONE, T_CHART_vDrawHighwayView, FCID("SVI2"), FALSE, FCID("SZI2")}},
        {{CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
         {USED_BY_NONE, T_CHART_vDrawChartView, FCID("SVI2"), FALSE, FCID("SZI2")}},
        {{INFO_CHART_INSTRUMENT_LAYER, SPLIT_FULL_WINDOW},
         {CHART_INSTRUMENT_VIEW_PRIORITY, pfInstruments, 0, TRUE, 0}},
        {{INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER, SPLIT_FULL_WINDOW},
         {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, pfInstruments, 0, TRUE, 0}},
    };
    std::set<std::pair<int, int>> all;
    for (const auto &entry : normal) {
        all.insert(entry.first);
    }
    const struct {
        BOOLEAN bIce;
        Registrations added;
        std::set<std::pair<int, int>> removed;
    } aCases[] = {
        {FALSE, normal, {}},
        {TRUE, {}, all},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.bIce ? "ice mode" : "normal mode");
        nav_task::g_tNavAtomic.s_bInIceMode.store(c.bIce);
        const auto [added, removed] = InstrumentViewsAtGpsDetection();
        EXPECT_TRUE(added == c.added) << added.size() << " registrations";
        EXPECT_EQ(removed, c.removed);
    }
}

} // namespace
