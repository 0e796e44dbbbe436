// The waypoint picker behind "Cursor To": the waypoints (man-overboard marks
// first) by name, time or distance in the stored order "SNWS", handing the
// chosen slot to the opener.
#include <algorithm>
#include <cstring>

#include "g_string.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_menu.h"
#include "t_messagebox.h"
#include "t_nav_edit_priv.h"
#include "t_nav_peers.h"
#include "t_nav_twr.h"

namespace {

// "Waypoints" (3) is offered only while the stored order is 3 or more: the
// picker lists waypoints alone, so orders above it mean the same.
constexpr S32 LAST_WAYPOINT_ORDER = NAV_WPT_SORT_BY_WAYPOINTS;
constexpr U32 MIN_WIDTH = 268;

struct WPT_SEL {
    nav_edit::PICKER_LIST list;
    S32 eSortBy;
    NAV_FORMAT_ENUM ePosFormat;
    U32 nLang;
    NAV_WAYPOINT_CHOSEN pSelect;
    const ARRAY_OF_STRING_PTRS *pConfirmation; // asked before the choice runs, or null
    const char *pcTitle;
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

BOOLEAN bItemLit()
{
    const nav_edit::PICKER_LIST &l = s_WptSel.list;
    return (l.nPosition >= 0 && static_cast<U32>(l.nPosition) < l.nCount) ? TRUE : FALSE;
}

// The picker closes before the opener's operation runs.
void vChoose()
{
    WPT_SEL &s = s_WptSel;
    if (!bItemLit()) {
        return;
    }
    const U32 u32Slot = s_au16SortedIndexes[s.list.nPosition];
    if (nav_edit::eState() == NAV_EDIT_SELECT_WAYPOINT) {
        T_NAV_EDIT_vResetState();
    }
    if (s.pSelect != nullptr) {
        s.pSelect(u32Slot);
    } else {
        nav_edit::vClick(TRUE);
    }
}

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

const char *pcShownTitle(const char *pcTitle, U32 nLang)
{
    if (pcTitle == nullptr) {
        return "";
    }
    struct SHORT_TITLE {
        const ARRAY_OF_STRING_PTRS *pLong, *pShort;
    };
    static const SHORT_TITLE s_aShort[] = {{&Select_Waypoint_To_Cursor_To, &Cursor_To},
                                 {&Select_Waypoint_to_Go_To, &GoTo_},
                                 {&Select_Waypoint_to_Target, &Target}};
    for (const SHORT_TITLE &t : s_aShort) {
        if (std::strcmp(pcTitle, U_LANG_pcTextIn(*t.pLong, nLang)) == 0) {
            return U_LANG_pcTextIn(*t.pShort, nLang);
        }
    }
    return pcTitle;
}

} // namespace

BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(NAV_WAYPOINT_CHOSEN pfnChosen, BOOLEAN /*bConfirm*/, const char *pcTitle,
                                        BOOLEAN bNetworked)
{
    // No question text travels through this entry: the menus ask none.
    return nav_edit::bOpenWaypointPicker(pfnChosen, nullptr, pcTitle, bNetworked);
}

void T_NAV_vSWSelect(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    vChoose();
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_vSWCancel(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    const NAV_EDIT_STATE e = nav_edit::eState();
    if (e == NAV_EDIT_SELECT_WAYPOINT || e == NAV_EDIT_SELECT_TWR_POINT || e == NAV_EDIT_SELECT_TWR_POINT_ACTION) {
        T_NAV_EDIT_vResetState();
    }
    nav_edit::vClick(TRUE);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_vSelectWaypointRender(BITMAP *pBitmap)
{
    const WPT_SEL &s = s_WptSel;
    const U32 nLang = s.nLang;
    const FONT_DEF *pFont = nav_edit::pFont17(nLang);
    U32 u32GotoMenuWidth = std::max(T_MENU_u32GetMinMenuWidth(), MIN_WIDTH);
    S32 W = static_cast<S32>(u32GotoMenuWidth) + 1;
    char acName[48];
    const S32 nFirst = std::max(0, s.list.nTop);
    for (S32 r = nFirst; r < nFirst + nav_edit::PICKER_ROWS && r < static_cast<S32>(s.list.nCount); r++) {
        vRowName(r, acName, sizeof acName - 8);
        W = std::max(W, static_cast<S32>(T_NAV_EDIT_u32GetWidthWaypointName(pFont, acName)) + 40);
    }
    u32GotoMenuWidth = static_cast<U32>(W - 1);
    const S32 X = static_cast<S32>(T_INFO_u32XOrigin());
    nav_edit::PICKER_LOOK look{};
    look.pList = &s.list;
    look.s32Left = X - 1 + (800 - static_cast<S32>(u32GotoMenuWidth) - X) / 2;
    look.s32Width = W;
    look.pcTitle = pcShownTitle(s.pcTitle, nLang);
    look.nLang = nLang;
    look.eSortBy = s.eSortBy;
    look.u32Orders = static_cast<U32>(s.eSortBy >= LAST_WAYPOINT_ORDER ? LAST_WAYPOINT_ORDER + 1 : LAST_WAYPOINT_ORDER);
    look.ePosFormat = s.ePosFormat;
    look.s32DetailsWidth = W;
    look.pfnName = vRowName;
    look.pfnDetails = vRowDetails;
    (void)nav_edit::s32DrawPicker(pBitmap, look);
}

namespace nav_edit {

BOOLEAN bOpenWaypointPicker(NAV_WAYPOINT_CHOSEN pfnChosen, const ARRAY_OF_STRING_PTRS *pConfirmation,
                            const char *pcTitle, BOOLEAN bNetworked)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    WPT_SEL &s = s_WptSel;
    const S32 eWas = s.eSortBy;
    const U32 u32WasCount = s.list.nCount;
    s.eSortBy = static_cast<S32>(u32Setting("SNWS", 0, static_cast<U32>(LAST_WAYPOINT_ORDER)));
    vBuildList(bNetworked);
    if (s.list.nCount == 0) {
        // Nothing opens; an empty list writes no slot, so an open picker
        // keeps what it showed.
        s.eSortBy = eWas;
        s.list.nCount = u32WasCount;
        (void)L_MUTEX_Unlock(RES_NAV_EDIT);
        return FALSE;
    }
    s.list.nPosition = -1;
    s.list.nTop = -1;
    s.ePosFormat = static_cast<NAV_FORMAT_ENUM>(u32Setting("SIPF", 6, 0xFFFFFFFFU));
    s.nLang = static_cast<U32>(nCurrentLanguage());
    s.pSelect = pfnChosen;
    s.pConfirmation = pConfirmation;
    s.pcTitle = pcTitle;
    vOpen(NAV_EDIT_SELECT_WAYPOINT, nullptr, nullptr);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
    return TRUE;
}

S32 s32WaypointPickerPosition() { return s_WptSel.list.nPosition; }
S32 s32WaypointPickerTop() { return s_WptSel.list.nTop; }
U32 u32WaypointPickerCount() { return s_WptSel.list.nCount; }
S32 s32WaypointPickerOrder() { return s_WptSel.eSortBy; }

BOOLEAN bWaypointPickerKeys(const MSG_KEY_CHANGE *pMsg)
{
    WPT_SEL &s = s_WptSel;
    if (pMsg->key == KEYBIT_EXIT) {
        T_NAV_EDIT_vResetState();
        vClick(TRUE);
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        vPickerMove(&s.list, pMsg->cursor, pMsg->count <= 1 ? TRUE : FALSE);
        break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
        if (bItemLit()) {
            if (pMsg->cursor == CURSOR_WEST) {
                vClick(FALSE);
            } else if (s.pConfirmation != nullptr) {
                T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(*s.pConfirmation), T_NAV_vSWCancel,
                                                        T_NAV_vSWSelect, TRUE, 0);
                vClick(TRUE);
            } else {
                vChoose();
            }
            break;
        }
        const S32 eNext = s32NextOrder(s.eSortBy, pMsg->cursor == CURSOR_EAST ? TRUE : FALSE);
        if (eNext < 0) {
            vClick(FALSE);
            break;
        }
        s.eSortBy = eNext;
        (void)H_DATABASE_bUpdateValueU32(FCID("SNWS"), static_cast<U32>(eNext), P_NORMAL);
        vBuildList(TRUE);
        vClick(TRUE);
        break;
    }
    default:
        break;
    }
    return TRUE;
}

} // namespace nav_edit
