// The window's frame on an 800 x 480 bitmap: pixel probes of the geometry
// and reviewed pictures of whole screens (tests/navscreens/png; regenerate
// with CORVEL_REGENERATE_PNG=1 ctest -L nav-window from the build folder,
// then look at every picture before committing).
#include <algorithm>
#include <string>
#include <vector>

#include "color.h"
#include "g_buffers.h"
#include "nav_window_fixture.h"
#include "shell_hooks.h"
#include "shell_test_support.h"

using namespace nav_window_test;

namespace {

// The data-box column's width, set by the cases, as the information task
// would answer it through the shell's table.
U32 s_u32XOrigin = 0;
U32 s_u32Origin() { return s_u32XOrigin; }

SHELL_INFO_HOOKS MakeInfoHooks()
{
    SHELL_INFO_HOOKS hooks = SHELL_rInfoHooks();
    hooks.pfXOrigin = s_u32Origin;
    return hooks;
}

class NavDrawTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        s_u32XOrigin = 0;
        static const SHELL_INFO_HOOKS s_Hooks = MakeInfoHooks();
        SHELL_vInstallInfoHooks(&s_Hooks);
        m_vPixels.assign(800 * 480 / 2, 0);
        G_BUFFERS_pCreateBitmap(800, 480, &m_bmp, m_vPixels.data());
    }
    void Draw()
    {
        std::fill(m_vPixels.begin(), m_vPixels.end(), 0);
        WINDOW_SPECIFICATION spec{};
        T_NAV_GROUP_vRender(&m_bmp, &spec);
    }
    COLOR At(S32 x, S32 y) const
    {
        const COLOR *p = reinterpret_cast<const COLOR *>(m_vPixels.data());
        return p[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)];
    }
    static COLOR Entry(U32 u32) { return gCOLOR_pcolColorTable[u32]; }

    std::vector<U32> m_vPixels;
    BITMAP m_bmp{};
};

TEST_F(NavDrawTest, BorderAndColumnsFollowTheDataBoxColumn)
{
    Open();
    Draw();
    EXPECT_EQ(At(0, 200), Entry(32));
    EXPECT_EQ(At(1, 200), Entry(236));
    EXPECT_EQ(At(400 - 1, 300), Entry(32)); // column divider at px - 1
    s_u32XOrigin = 160;
    Draw();
    EXPECT_EQ(At(158, 200), Entry(32));
    EXPECT_EQ(At(159, 200), Entry(236));
    EXPECT_EQ(At(100, 200), 0); // left of the window: untouched
    EXPECT_EQ(At(160 + 320 - 1, 300), Entry(32));
}

TEST_F(NavDrawTest, ScrollPillOfThirteenItemsOnTheFirstPage)
{
    Open();
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    Draw();
    // Track x = x0 + L - offset = 2 + 193 - 2 = 193; pill 114 high at y 217.
    const S32 xTrack = 2 + (400 - 7) - 2;
    EXPECT_EQ(At(xTrack, 217 + 57), Entry(240)); // outline, left side
    EXPECT_EQ(At(xTrack + 2, 217 + 57), Entry(241));
    EXPECT_EQ(At(xTrack + 2, 217 + 114 - 1), Entry(240)); // top edge
    EXPECT_EQ(At(xTrack + 2, 216), Entry(239));            // track below it
}

TEST_F(NavDrawTest, ReviewedScreens)
{
    Open();
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_browse"), "");
    S.eInputState = STATE_SORTBY_MENU;
    S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    Cursor(CURSOR_EAST); // Z to A
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_sort_bar"), "");
    HighlightRowOf(t.u16Route);
    T_NAV_GROUP_vOpenDirectory(0);
    Cursor(CURSOR_SOUTH);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_route"), "");
    Cursor(CURSOR_WEST);
    HighlightRowOf(t.u16Empty);
    T_NAV_GROUP_vOpenDirectory(0);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_empty_group"), "");
    // The Options menu from the lower bar, "Select Multiple" open.
    Draw(); // the bar's anchor
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_OPTIONS);
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_options_menu"), "");
    Key(KEYBIT_EXIT);
    // A waypoint's menu with "Delete" open, and a note.
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    HighlightRowOf(t.u16Solo);
    Draw(); // the row's anchor
    Cursor(CURSOR_EAST);
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_waypoint_menu"), "");
    Key(KEYBIT_EXIT);
    static const char s_acNote[] = "Waypoint Solo added to Group A";
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_note"), "");
}

TEST_F(NavDrawTest, MenusKeepInsideTheScreen)
{
    Open();
    GROUP_MGR_MENU_ITEM *pMenu = T_NAV_GROUP_pMenuHead(NAV_MENU_ROUTE_EDIT_REORDER);
    pMenu->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
    // Two short entries: the inner width is the least, 208; anchored at x
    // 700 the menu moves left by 700 + 208 - 799 = 109.
    std::fill(m_vPixels.begin(), m_vPixels.end(), 0);
    ASSERT_TRUE(T_NAV_GROUP_bMenuDraw(&m_bmp, pMenu, POINT{700, 300}));
    const S32 x = 700 - 109;
    EXPECT_EQ(At(x + 1, 250), Entry(32));     // left outline
    EXPECT_EQ(At(x + 2 + 104, 230), Entry(237)); // list area
    EXPECT_EQ(At(x + 2 + 208, 250), Entry(32)); // right outline, outer width 210
    EXPECT_EQ(At(x + 2 + 209, 250), 0);
    EXPECT_EQ(At(x + 2, 300 - 39 + 1), Entry(241)); // highlighted row's frame
    // Anchored too low, it moves up until its bottom edge lands on y 1.
    std::fill(m_vPixels.begin(), m_vPixels.end(), 0);
    ASSERT_TRUE(T_NAV_GROUP_bMenuDraw(&m_bmp, pMenu, POINT{100, 20}));
    EXPECT_EQ(At(150, 1), Entry(32));
    EXPECT_EQ(At(150, 0), 0);
    EXPECT_FALSE(T_NAV_GROUP_bMenuDraw(&m_bmp, nullptr, POINT{0, 0}));
    pMenu->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
}

TEST_F(NavDrawTest, ThePreviewIsDrawnInsideItsFrame)
{
    Open();
    Draw();
    // Right column px = 400, H = 400: the clip is x 421..778, y 278..418.
    EXPECT_EQ(At(421, 278), Entry(100));
    EXPECT_EQ(At(778, 418), Entry(100));
    EXPECT_EQ(At(420, 300), Entry(32));
    // Closed, the plotter's preview is off: the frame shows what was there.
    T_NAV_GROUP_vShutdown();
    S.eInputState = STATE_ITEM_LIST;
    Draw();
    EXPECT_NE(At(500, 300), Entry(100));
}

// The information panel's creation time follows the unit's clock settings
// as every other time on screen does: a zone of -5 hours shows an item made
// at 03:53:08 UTC as one made at 22:53:08 the day before, and the panel
// drawn with the zone is the panel of an item made 5 hours earlier drawn
// without one. The 12- or 24-hour choice changes what is drawn.
constexpr U32 CLOCK_12H = 0; // "SITF"
constexpr U32 CLOCK_24H = 4;
struct ClockCase {
    const char *pcWhat;
    S32 s32Zone;   // "SLTZ", minutes
    BOOLEAN bDst;  // "SDST"
    U32 u32Format; // "SITF"
    S32 s32Shift;  // added to the item's time
};
struct ClockPair {
    ClockCase a, b;
    bool bSame;
};

TEST_F(NavDrawTest, CreationTimeInThePanelIsLocalTimeInTheChosenFormat)
{
    constexpr U32 UTC_035308 = 1797220388U; // 14 Dec 2026, 03:53:08 UTC
    static const ClockPair s_aPairs[] = {
        {{"zone -5 h", -300, FALSE, CLOCK_12H, 0}, {"5 h earlier, no zone", 0, FALSE, CLOCK_12H, -5 * 3600}, true},
        {{"zone -5 h, summer time", -300, TRUE, CLOCK_12H, 0},
         {"4 h earlier, no zone", 0, FALSE, CLOCK_12H, -4 * 3600},
         true},
        {{"zone -5 h", -300, FALSE, CLOCK_12H, 0}, {"the same time, no zone", 0, FALSE, CLOCK_12H, 0}, false},
        {{"12-hour", 0, FALSE, CLOCK_12H, 0}, {"24-hour", 0, FALSE, CLOCK_24H, 0}, false},
    };
    nav_task_test::SetU32(FCID("SIDF"), 0);
    Open();
    HighlightRowOf(t.u16A);
    ASSERT_EQ(S.eInputState, STATE_ITEM_LIST);
    // The panel's rows above the preview: name, visibility, time, date.
    auto panel = [&](const ClockCase &c) {
        nav_task_test::SetS32(FCID("SLTZ"), c.s32Zone);
        nav_task_test::SetBool(FCID("SDST"), c.bDst);
        nav_task_test::SetU32(FCID("SITF"), c.u32Format);
        T_NAV_pGetGroupSlot(t.u16A)->header.u32DateTime = static_cast<U32>(static_cast<S32>(UTC_035308) + c.s32Shift);
        Draw();
        std::vector<COLOR> v;
        for (S32 y = 150; y < 260; ++y) {
            for (S32 x = 400; x < 800; ++x) {
                v.push_back(At(x, y));
            }
        }
        return v;
    };
    for (const ClockPair &p : s_aPairs) {
        EXPECT_EQ(panel(p.a) == panel(p.b), p.bSame) << p.a.pcWhat << " against " << p.b.pcWhat;
    }
}

// Beside the data-box column (160 pixels) and the digits view's column (300)
// the information panel narrows to 320 and 250 pixels; no row of a
// waypoint's information runs its label into its value there.
TEST_F(NavDrawTest, InformationRowsKeepLabelAndValueApartBesideTheColumn)
{
    struct Row {
        const char *pcWhat;
        S32 s32Offset;
    };
    static const Row s_aRows[] = {{"Name", 203},     {"Icon Category", 149}, {"Visibility", 122},
                                  {"Latitude", 95},  {"Longitude", 68},      {"Created", 41}};
    Open();
    HighlightRowOf(t.u16Solo);
    ASSERT_EQ(S.eInputState, STATE_ITEM_LIST);
    for (U32 u32X : {0U, 160U, 300U}) {
        s_u32XOrigin = u32X;
        Draw();
        const S32 px = static_cast<S32>(u32X + (800 - u32X) / 2);
        for (const Row &r : s_aRows) {
            // The label's ink (entry 35) and the value's (entry 241) on the
            // row's text band.
            const S32 y = 41 + r.s32Offset;
            S32 s32LabelRight = -1;
            S32 s32ValueLeft = 800;
            for (S32 yy = y - 4; yy <= y + 16; ++yy) {
                for (S32 x = px; x < 800; ++x) {
                    s32LabelRight = At(x, yy) == Entry(35) ? std::max(s32LabelRight, x) : s32LabelRight;
                    s32ValueLeft = At(x, yy) == Entry(241) ? std::min(s32ValueLeft, x) : s32ValueLeft;
                }
            }
            SCOPED_TRACE(std::string(r.pcWhat) + " beside a column of " + std::to_string(u32X));
            ASSERT_GE(s32LabelRight, px) << "no label drawn";
            ASSERT_LT(s32ValueLeft, 800) << "no value drawn";
            EXPECT_LT(s32LabelRight, s32ValueLeft) << "the label runs into the value";
        }
    }
    s_u32XOrigin = 300;
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_window_beside_digits"), "");
}

} // namespace
