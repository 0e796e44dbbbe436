/*
 * Seeds the navigation store with a small tree of groups, waypoints, a route and tracks, then
 * drives the group window over it and reads the outcome back. Keys go straight to the window's
 * handler, and the helpers read the result from the shared window state S, the click semaphores
 * and the alarm queue. SetUp has to run before Open, because the window shows what the store
 * holds. SetUp and Open both discard pending clicks, so a test counts only its own.
 */
#include "nav_window_fixture.h"

#include <algorithm>
#include <cstring>

#include "g_buffers.h"
#include "l_sema.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "u_lang.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"

namespace nav_window_test {

namespace {
// Static, so it keeps its contents between tests; SetUp clears it before filling it.
TRACK s_tTrack;

// Stands in for the data-box column's x origin in InstallNoDataBoxColumn.
U32 s_u32NoColumn() { return 0; }
} // namespace

// Follows the header's first body index, then each body's next index, and collects the used
// entries. Unused entries are skipped, not taken as the end, so gaps in a body do no harm.
std::vector<U16> GroupItems(U16 u16Group)
{
    std::vector<U16> v;
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(u16Group);
    EXPECT_NE(pHead, nullptr) << u16Group << " is no group slot";
    if (pHead == nullptr || pHead->header.u8Status != NAV_SLOT_GROUP_HEADER) {
        return v;
    }
    // The bound stops a chain that loops back on itself.
    U16 u16Body = pHead->header.u16FirstBodyIndex;
    for (int i = 0; i < 3000 && NAV_bIsGroupUid(u16Body); ++i) {
        const GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(u16Body);
        // A link to something other than a group body ends the walk without a test failure, and
        // the items found so far are returned.
        if (pBody == nullptr || pBody->body.u8Status != NAV_SLOT_GROUP_BODY) {
            break;
        }
        for (U16 u : pBody->body.u16Item) {
            if (u != NAV_UID_NONE) {
                v.push_back(u);
            }
        }
        u16Body = pBody->body.u16NextIndex;
    }
    return v;
}

bool GroupHolds(U16 u16Group, U16 u16Item)
{
    const std::vector<U16> v = GroupItems(u16Group);
    return std::find(v.begin(), v.end(), u16Item) != v.end();
}

GROUP_HEADER NavWindowTest::GroupHeader(const char *pcName, U16 u16Parent, U32 u32DateTime)
{
    GROUP_HEADER h;
    std::memset(&h, 0, sizeof h);
    h.u8Status = NAV_SLOT_GROUP_HEADER;
    h.u32DateTime = u32DateTime;
    h.u16ParentIndex = u16Parent;
    h.u16FirstBodyIndex = NAV_UID_NONE;
    // The copy stops one byte short of the field, and the memset left that byte zero, so a long
    // name is cut but still terminated.
    std::strncpy(h.sName, pcName, sizeof h.sName - 1);
    return h;
}

U16 NavWindowTest::AddGroup(const GROUP_HEADER &h)
{
    // The store call takes a non-const pointer, so it gets a copy and the caller's header stays as
    // it was.
    GROUP_HEADER tCopy = h;
    const U16 u16Uid = T_NAV_GROUP_DATA_nNewGroup(&tCopy);
    EXPECT_NE(u16Uid, NAV_UID_NONE);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(h.u16ParentIndex, u16Uid));
    return u16Uid;
}

U16 NavWindowTest::NewGroup(const char *pcName, U16 u16Parent)
{
    return AddGroup(GroupHeader(pcName, u16Parent, 5));
}

U16 NavWindowTest::NewWaypoint(const char *pcName, S32 x, U16 u16Group, U8 u8Status)
{
    WAYPOINT wp = nav_task_test::Waypoint(pcName, x, 1000, u8Status);
    // The date follows x, which gives the seeded waypoints different dates: W01 at x = 100 gets
    // 1100, W13 gets 1112 and Solo 1400.
    wp.u32DateTime = 1000 + static_cast<U32>(x);
    wp.u8Icon = 2;
    // A waypoint's slot number serves as its uid unchanged, while routes and tracks need type bits
    // added.
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
    EXPECT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot));
    return u16Slot;
}

void NavWindowTest::SetUp()
{
    NavTaskTest::SetUp();
    // S refers to the global window state, so it is cleared to keep an earlier test's window out
    // of this one.
    std::memset(&S, 0, sizeof S);
    t.u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    t.u16A = NewGroup("A", t.u16Root);
    // Parents are created before their children, because a child is linked by its parent's uid.
    t.u16B = NewGroup("B", t.u16A);
    t.u16C = NewGroup("C", t.u16B);
    t.u16WC = NewWaypoint("WC", 50, t.u16C);
    t.u16Thirteen = NewGroup("Thirteen", t.u16Root);
    for (int i = 0; i < 13; ++i) {
        char acName[8];
        std::snprintf(acName, sizeof acName, "W%02d", i + 1);
        t.au16W[i] = NewWaypoint(acName, 100 + i, t.u16Thirteen);
    }
    t.u16Empty = NewGroup("Empty", t.u16Root);
    t.u16Mob = NewWaypoint("MOB", 300, t.u16Root, NAV_SLOT_MOB);
    t.u16Solo = NewWaypoint("Solo", 400, t.u16Root);
    ROUTE r{};
    r.nCount = 3;
    r.u32DateTime = 2000;
    std::strncpy(r.sName, "RTE", sizeof r.sName - 1);
    r.anWaypoint[0] = t.au16W[0];
    r.anWaypoint[1] = t.au16W[1];
    r.anWaypoint[2] = t.au16W[0];
    const U16 u16RouteIndex = T_NAV_nAddRoute(&r);
    EXPECT_LT(u16RouteIndex, NAV_ROUTE_SLOTS);
    t.u16Route = static_cast<U16>(NAV_UID_ROUTE | u16RouteIndex);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, t.u16Route));
    std::memset(&s_tTrack, 0, sizeof s_tTrack);
    s_tTrack.sHeader.u16Count = 2;
    // Two points need one delta: (10, 10) leads from the first point (0, 0) to the last (10, 10).
    s_tTrack.sHeader.ptFirst = {0, 0};
    s_tTrack.sHeader.ptLast = {10, 10};
    s_tTrack.aDelta[0] = {10, 10, 0};
    const U16 u16TrackIndex = T_NAV_nAddTrack(&s_tTrack, 3000, "TRK", TRUE);
    EXPECT_LT(u16TrackIndex, NAV_TRACK_SLOTS);
    const U16 u16Unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    t.u16Track = static_cast<U16>(NAV_UID_TRACK | u16Unit | u16TrackIndex);
    // Flipping bit 0x40, which the mask keeps, makes the unit bits differ from this unit's own: 0
    // becomes 0x40, and 0x40 becomes 0.
    t.u16ForeignTrack = static_cast<U16>(NAV_UID_TRACK | ((u16Unit ^ 0x40) & 0x17C0) | 7);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, t.u16Track));
    (void)T_NAV_GROUP_DATA_bAddLink(t.u16Root, t.u16ForeignTrack);
    (void)TakeClicks();
}

void NavWindowTest::TearDown()
{
    // The window shuts down while its state is still intact; only then is the state cleared and
    // the base fixture taken down.
    T_NAV_GROUP_vShutdown();
    std::memset(&S, 0, sizeof S);
    NavTaskTest::TearDown();
}

void NavWindowTest::Open()
{
    T_NAV_GROUP_vSetup();
    (void)TakeClicks();
}

void NavWindowTest::OpenWithAFix()
{
    // The fix and date are stored before Open, so the window already finds them when it is set up.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("ILAT"), 5000000, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("ILON"), -8000000, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IDTM"), 1700000000U, P_NORMAL));
    Open();
    g_tNavEdit = NAV_EDIT_ENGINE_STATE{};
    (void)AlarmTexts();
}

BOOLEAN NavWindowTest::Key(U32 u32Key, CURSOR_POSITION eCursor, U32 u32Count)
{
    MSG_KEY_CHANGE k{};
    k.key = u32Key;
    k.state = KEY_DOWN;
    k.count = u32Count;
    // Other keys carry CURSOR_UP whatever direction was passed.
    k.cursor = u32Key == KEYBIT_CURSOR ? eCursor : CURSOR_UP;
    return T_NAV_GROUP_bHandleKeys(&k);
}

int NavWindowTest::Row(U16 u16Uid) const
{
    // Looks only at the rows on screen, so an item on another page gives -1 even though it is in
    // the list.
    for (int i = 0; i < S.u16ShowItemsCount; ++i) {
        if (S.au16ShowItemIDs[i] == u16Uid) {
            return i;
        }
    }
    return -1;
}

void NavWindowTest::HighlightRowOf(U16 u16Uid)
{
    for (U16 i = 0; i < S.u16ListCount; ++i) {
        if (S.au16ListIDs[i] == u16Uid) {
            // Picks the page that holds the item, then its row there: with 10 rows a page, entry
            // 13 gives first index 10 and row 3. The rows are refilled afterwards because they
            // depend on that first index.
            S.u16FirstShowItemIndexInList = static_cast<U16>(i - i % S.u16MaxShowItems);
            S.u16HighlightIndex = static_cast<U16>(i % S.u16MaxShowItems);
            T_NAV_GROUP_vFillRows();
            S.eInputState = STATE_ITEM_LIST;
            return;
        }
    }
    ADD_FAILURE() << "item " << u16Uid << " not in the list";
}

NavWindowTest::Clicks NavWindowTest::TakeClicks()
{
    Clicks c{0, 0};
    // A wait of 0 ticks does not block, and each success uses up one click, so the loops count and
    // empty the semaphores together.
    while (L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0) {
        c.good++;
    }
    while (L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0) {
        c.bad++;
    }
    return c;
}

NAV_GROUP_MENU NavWindowTest::OpenMenu() const
{
    const POPUP_MENU_WINDOW *pWindow = T_NAV_GROUP_pMenuWindow();
    if (pWindow == nullptr || !pWindow->parent.bActive) {
        return NAV_MENU_COUNT;
    }
    for (int i = 0; i < NAV_MENU_COUNT; ++i) {
        // A menu is recognised by its first entry's address; an active window showing some other
        // list also gives NAV_MENU_COUNT.
        if (T_NAV_GROUP_pMenuHead(static_cast<NAV_GROUP_MENU>(i)) == pWindow->pMenu) {
            return static_cast<NAV_GROUP_MENU>(i);
        }
    }
    return NAV_MENU_COUNT;
}

std::string NavWindowTest::Note() const
{
    const POPUP_ALARMWINDOW *pNote = S.pPopupAlarmWindow;
    if (pNote == nullptr || !pNote->parent.bActive || pNote->pStrMessage == nullptr) {
        return "";
    }
    return (pNote->parent.pDrawFunc == T_NAV_GROUP_vDrawAlarmMessageLeft ? "<" : "") + std::string(pNote->pStrMessage);
}

std::string NavWindowTest::HighlightedMenuText() const
{
    const POPUP_MENU_WINDOW *pWindow = T_NAV_GROUP_pMenuWindow();
    const GROUP_MGR_MENU_ITEM *p = pWindow != nullptr ? pWindow->pMenu : nullptr;
    for (int i = 0; p != nullptr && i < 256; ++i) {
        if (p->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) {
            return U_LANG_pcText(p->strName);
        }
        // Going down into expanded entries finds the highlight in the innermost open submenu. The
        // count of 256 ends the walk if the links form a loop.
        p = p->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED ? p->first_child : p->next;
    }
    return "";
}

void NavWindowTest::ChooseMenuEntry(const std::vector<std::string> &vPath)
{
    for (size_t k = 0; k < vPath.size(); ++k) {
        // Presses South at most 16 times, so a missing entry cannot hang the test. The assertion
        // then stops the walk before East is pressed on a wrong entry.
        for (int i = 0; i < 16 && HighlightedMenuText() != vPath[k]; ++i) {
            Cursor(CURSOR_SOUTH);
        }
        ASSERT_EQ(HighlightedMenuText(), vPath[k]);
        Cursor(CURSOR_EAST);
    }
}

std::vector<std::string> NavWindowTest::AlarmTexts()
{
    std::vector<std::string> v;
    for (const auto &m : nav_task_test::TakeAlarms()) {
        if (!m.sText.empty()) {
            v.push_back(m.sText);
        }
    }
    return v;
}

void NavWindowTest::InstallNoDataBoxColumn()
{
    // Copies the hooks in place at the first call and replaces just the x origin. The copy is
    // static because its address is handed to the shell and has to outlive this function.
    static const SHELL_INFO_HOOKS s_Hooks = [] {
        SHELL_INFO_HOOKS h = SHELL_rInfoHooks();
        h.pfXOrigin = s_u32NoColumn;
        return h;
    }();
    SHELL_vInstallInfoHooks(&s_Hooks);
}

std::string NavWindowTest::Shot(const char *pcName, void (*pfnRender)(BITMAP *, WINDOW_SPECIFICATION *))
{
    // Each U32 holds two 16-bit pixels, so 800 x 480 pixels take 192000 words. The vector owns the
    // pixels and must live until the comparison is done.
    std::vector<U32> vPixels(800 * 480 / 2, 0);
    BITMAP bmp{};
    G_BUFFERS_pCreateBitmap(800, 480, &bmp, vPixels.data());
    WINDOW_SPECIFICATION spec{};
    pfnRender(&bmp, &spec);
    return shell_test::CompareWithPng(&bmp, pcName);
}

} // namespace nav_window_test
