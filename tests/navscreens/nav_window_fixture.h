// What the window's tests share: the navigation task started on an empty
// store (nav-task fixture), then a tree seeded through store calls:
//
//   Home (root, default group)
//     A (group) > B (group) > C (group): WC
//     Thirteen (group): W01..W13
//     Rt "RTE" (route): W01, W02, W01 (one waypoint twice)
//     own track "TRK", another unit's track uid
//     MOB (man-overboard waypoint), Solo (waypoint)
//     Empty (group)
//
#pragma once

#include <string>
#include <vector>

#include "nav_task_fixture.h"
#include "t_nav_group_data.h"
#include "t_nav_group_priv.h"

namespace nav_window_test {

// The items a group's chain links, in chain order (empty when the uid does
// not hold a group header), and whether one of them is u16Item.
std::vector<U16> GroupItems(U16 u16Group);
bool GroupHolds(U16 u16Group, U16 u16Item);

struct Tree {
    U16 u16Root, u16A, u16B, u16C, u16Thirteen, u16Empty;
    U16 au16W[13];
    U16 u16WC, u16Mob, u16Solo;
    U16 u16Route;
    U16 u16Track, u16ForeignTrack;
};

class NavWindowTest : public nav_task_test::NavTaskTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The header of a new group under u16Parent; AddGroup stores it and
    // links it there.
    static GROUP_HEADER GroupHeader(const char *pcName, U16 u16Parent, U32 u32DateTime);
    static U16 AddGroup(const GROUP_HEADER &h);
    U16 NewGroup(const char *pcName, U16 u16Parent);
    U16 NewWaypoint(const char *pcName, S32 x, U16 u16Group, U8 u8Status = NAV_SLOT_WAYPOINT);
    // Opens the window on the default group.
    void Open();
    // A fix and a date, then the window opened with a fresh edit engine and
    // no alarm left: where every dialog test starts.
    void OpenWithAFix();
    // One key press (count 1), cursor direction for the cursor bit.
    BOOLEAN Key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_UP, U32 u32Count = 1);
    BOOLEAN Cursor(CURSOR_POSITION eCursor) { return Key(KEYBIT_CURSOR, eCursor); }
    // The row index of an item on screen, -1 when not shown.
    int Row(U16 u16Uid) const;
    void HighlightRowOf(U16 u16Uid);
    // Good and bad clicks since the last call.
    struct Clicks {
        int good, bad;
    };
    Clicks TakeClicks();
    // The open menu (NAV_MENU_COUNT: none), the text of its highlighted
    // entry, and the open note ("<" first for the left-aligned one; empty:
    // none).
    NAV_GROUP_MENU OpenMenu() const;
    std::string HighlightedMenuText() const;
    std::string Note() const;
    // The texts of the alarm messages raised since the last call, the empty
    // ones left out.
    static std::vector<std::string> AlarmTexts();
    // Walks the open menu to each text in turn and presses East on it.
    void ChooseMenuEntry(const std::vector<std::string> &vPath);
    // Lays the window out with no data-box column, as the information task
    // answers when no data box is shown; a test installs it before SetUp so
    // the window opens with it.
    static void InstallNoDataBoxColumn();
    // Renders the window (or another render function) on a fresh 800x480
    // picture and compares it with the reviewed PNG; empty when they agree.
    static std::string Shot(const char *pcName,
                            void (*pfnRender)(BITMAP *, WINDOW_SPECIFICATION *) = T_NAV_GROUP_vRender);

    Tree t{};
    NAV_GROUP_STATE &S = g_tNavGroup;
};

} // namespace nav_window_test
