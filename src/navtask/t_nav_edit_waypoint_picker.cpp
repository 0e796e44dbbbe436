// The waypoint picker behind "Cursor To": the waypoints (man-overboard marks
// first) by name, time or distance in the stored order "SNWS", handing the
// chosen slot to the opener.
#include <algorithm>

#include "l_mutex.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_menu.h"
#include "t_nav_edit_priv.h"
#include "t_nav_peers.h"
#include "t_nav_twr.h"

namespace {

// "Waypoints" (3) is offered only while the stored order is 3 or more: the
// picker lists waypoints alone, so orders above it mean the same.
constexpr S32 LAST_WAYPOINT_ORDER = NAV_WPT_SORT_BY_WAYPOINTS;
constexpr U32 MIN_WIDTH = 268;

struct WPT_SEL : nav_edit::PICKER_STATE {
    NAV_WAYPOINT_CHOSEN pSelect;
};
WPT_SEL s_WptSel{};
// The listed slots in display order.
U16 s_au16SortedIndexes[NAV_WAYPOINT_SLOTS];

void vBuildList(BOOLEAN bNetworked)
{
    WPT_SEL &s = s_WptSel;
    s.list.nCount = 0;
    T_NAV_vGetSortedWaypoints(static_cast<NAV_WPT_SORT_ORDER>(s.eSortBy), &s.list.nCount, s_au16SortedIndexes, TRUE,
                              bNetworked);
    s.list.nCount = std::min<U32>(s.list.nCount, NAV_WAYPOINT_SLOTS);
}

void vChoose()
{
    const WPT_SEL &s = s_WptSel;
    if (nav_edit::bPickerItemLit(s.list)) {
        nav_edit::vCloseThenChoose(NAV_EDIT_SELECT_WAYPOINT, s.pSelect, s_au16SortedIndexes[s.list.nPosition]);
    }
}

// A new order lists the networked waypoints too, whatever the opening asked.
void vRebuildList() { vBuildList(TRUE); }

// Right: 0 -> 1 -> 2, and "Waypoints" back to 1; left: 2 -> 1 -> 0, and
// "Waypoints" to 1. -1 where the order cannot move.
S32 s32NextOrder(S32 eSortBy, BOOLEAN bRight)
{
    if (eSortBy >= LAST_WAYPOINT_ORDER) {
        return NAV_WPT_SORT_BY_TIME;
    }
    if (bRight) {
        return eSortBy < NAV_WPT_SORT_BY_DISTANCE ? eSortBy + 1 : -1;
    }
    return eSortBy > NAV_WPT_SORT_BY_NAME ? eSortBy - 1 : -1;
}

void vRowName(S32 nRow, char *pcOut, U32 u32Bytes) { T_NAV_vCopyWaypointName(s_au16SortedIndexes[nRow], pcOut, u32Bytes); }

void vRowDetails(S32 nRow, U32 *pu32DateTime, POINT *pPoint)
{
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(s_au16SortedIndexes[nRow]);
    if (pWaypoint != nullptr) {
        *pu32DateTime = pWaypoint->u32DateTime;
        *pPoint = pWaypoint->pt;
    }
}

G_TEXT shownTitle(const char *pcTitle, U32 nLang)
{
    static const nav_edit::SHORT_TITLE s_aShort[] = {{&Select_Waypoint_To_Cursor_To, &Cursor_To},
                                                     {&Select_Waypoint_to_Go_To, &GoTo_},
                                                     {&Select_Waypoint_to_Target, &Target}};
    return nav_edit::shortTitle(pcTitle, nLang, s_aShort, sizeof s_aShort / sizeof s_aShort[0]);
}

} // namespace

BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(NAV_WAYPOINT_CHOSEN pfnChosen, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const char *pcTitle, BOOLEAN bNetworked)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    WPT_SEL &s = s_WptSel;
    const S32 eWas = s.eSortBy;
    const U32 u32WasCount = s.list.nCount;
    s.eSortBy = static_cast<S32>(nav_edit::u32Setting("SNWS", 0, static_cast<U32>(LAST_WAYPOINT_ORDER)));
    vBuildList(bNetworked);
    if (s.list.nCount == 0) {
        // Nothing opens; an empty list writes no slot, so an open picker
        // keeps what it showed.
        s.eSortBy = eWas;
        s.list.nCount = u32WasCount;
        return FALSE;
    }
    nav_edit::vPickerStart(&s, pConfirmation, pcTitle);
    s.pSelect = pfnChosen;
    nav_edit::vOpen(NAV_EDIT_SELECT_WAYPOINT, nullptr, nullptr);
    return TRUE;
}

void T_NAV_vSWSelect(void) { nav_edit::vLocked(vChoose); }

void T_NAV_vSWCancel(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    const NAV_EDIT_STATE e = nav_edit::eState();
    if (e == NAV_EDIT_SELECT_WAYPOINT || e == NAV_EDIT_SELECT_TWR_POINT || e == NAV_EDIT_SELECT_TWR_POINT_ACTION) {
        T_NAV_EDIT_vResetState();
    }
    nav_edit::vClick(TRUE);
}

void T_NAV_vSelectWaypointRender(BITMAP *pBitmap)
{
    const WPT_SEL &s = s_WptSel;
    const U32 nLang = s.nLang;
    const S32 W = nav_edit::s32PickerWidth(
        s.list, static_cast<S32>(std::max(T_MENU_u32GetMinMenuWidth(), MIN_WIDTH)) + 1, nLang, vRowName);
    const U32 u32GotoMenuWidth = static_cast<U32>(W - 1);
    const S32 X = static_cast<S32>(T_INFO_u32XOrigin());
    const U32 u32Orders =
        static_cast<U32>(s.eSortBy >= LAST_WAYPOINT_ORDER ? LAST_WAYPOINT_ORDER + 1 : LAST_WAYPOINT_ORDER);
    const nav_edit::PICKER_LOOK look =
        nav_edit::lookPicker(s, X - 1 + (800 - static_cast<S32>(u32GotoMenuWidth) - X) / 2, W,
                             shownTitle(s.pcTitle, nLang), u32Orders, vRowName, vRowDetails);
    (void)nav_edit::s32DrawPicker(pBitmap, look);
}

namespace nav_edit {

S32 s32WaypointPickerPosition() { return s_WptSel.list.nPosition; }
S32 s32WaypointPickerTop() { return s_WptSel.list.nTop; }
U32 u32WaypointPickerCount() { return s_WptSel.list.nCount; }
S32 s32WaypointPickerOrder() { return s_WptSel.eSortBy; }

BOOLEAN bWaypointPickerKeys(const MSG_KEY_CHANGE *pMsg)
{
    WPT_SEL &s = s_WptSel;
    const PICKER_KEYS keys = {
        .pState = &s,                 // the picker
        .pfnNextOrder = s32NextOrder, // the next sort order
        .pfnRebuild = vRebuildList,   // lists the items in the new order
        .pfnYes = T_NAV_vSWSelect,    // the question's yes
        .pfnChoose = vChoose,         // the choice without a question
    };
    return bPickerKeys(pMsg, keys);
}

} // namespace nav_edit
