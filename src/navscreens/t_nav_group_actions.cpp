// The actions the item menus run on the highlighted row: handing a waypoint
// to navigation, deleting from the directory shown or from the whole tree,
// preparing a duplicate or move for pasting, and making the directory shown
// the default group; and the confirmed steps behind the deletes.
//
// Menu actions run on the navigation task inside the window's key handling;
// confirmed steps run on the message box task, each under the window's lock.
#include "t_nav_group_priv.h"

#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "l_clock.h"
#include "lang_text.h"
#include "layer_id.h"
#include "t_messagebox.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_delete.h"
#include "t_nav_twr.h"
#include "t_nav_twr_area.h"
#include "t_nav_twr_peers.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the view and the default group at P_NORMAL, whose
// test-mode owner is meant to win. Link removals here take an item the window just listed out of its group: one
// already gone leaves the tree as the window then redraws it.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

constexpr TICKS DEFAULT_REFUSAL_PAUSE_MS = 250;

bool bIsWaypoint(U16 u16Uid) { return T_NAV_GROUP_eItemKind(u16Uid) == NAV_KIND_WAYPOINT; }

bool bIsMob(U16 u16Uid)
{
    const WAYPOINT *pWp = NAV_bIsWaypointUid(u16Uid) ? T_NAV_pGetWaypoint(u16Uid) : nullptr;
    return pWp != nullptr && pWp->u8Status == NAV_SLOT_MOB;
}

// Whether the waypoint is a leg of the route being navigated.
bool bInNavigatedRoute(U16 u16Waypoint)
{
    const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
    return pRoute != nullptr && T_NAV_bWaypointUsedInRoute(u16Waypoint, pRoute);
}

void vRefuseUsedWaypoint(void)
{
    T_NAV_vSetNavUIError(Cannot_delete_used_waypoint);
    T_NAV_GROUP_vClick(FALSE);
}

void vCollectFromRoot(void)
{
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
}

void vHandOff(void (*pfnNav)(U32), bool bCursorTo)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (!bIsWaypoint(u16Item)) {
        return;
    }
    pfnNav(u16Item);
    if (S.eInputState != STATE_SLEEP) {
        T_NAV_GROUP_vExitMainWindow();
    }
    S32 s32View = 0;
    if (bCursorTo && H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr)) {
        BOOLEAN bIce = FALSE;
        (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), bIce ? CHART_ICE_VIEW_PRIORITY : CHART_VIEW_PRIORITY,
                                         P_NORMAL);
    }
}

// A text of the current language copied whole into the window's buffer
// (either text form; the last two bytes stay zero).
void vCopyText(char *pOut, U32 u32Bytes, const char *const *ppcText)
{
    std::memset(pOut, 0, u32Bytes);
    U_WSTRING_vw_strncpy(pOut, U_LANG_pcText(ppcText), u32Bytes - 2, FALSE);
}

void vEnterAgain(void) { T_NAV_GROUP_bEnterDirectory(NAV_UID_NONE); }

void vPrepareForPaste(bool bCut, bool bRefreshHide)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (bIsMob(u16Item)) {
        T_NAV_GROUP_vClick(FALSE);
        if (bRefreshHide) {
            T_NAV_vActivateUpdateHideStatus();
        }
        return;
    }
    S.au16SelectedIDs[0] = u16Item;
    S.au16SelectedIDParents[0] = S.u16CurrentGroupID;
    S.au16SelectedIDGrandparents[0] = S.u16ParentGroupID;
    S.u16SelectedCount = 1;
    vCopyText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, Paste_here);
    vCopyText(S.acInstructionText, sizeof S.acInstructionText, Select_Dir_Paste);
    S.bCutSelectedItems = bCut ? TRUE : FALSE;
    S.eMode = MODE_PASTE;
    S.u16HighlightIndex = 0;
    S.eInputState = STATE_ITEM_LIST;
    if (bRefreshHide) {
        T_NAV_vActivateUpdateHideStatus();
    }
}

} // namespace

// ---- Navigation hand-offs.

void T_NAV_GROUP_vWaypointGoTo(U32) { vHandOff(T_NAV_vGoToWaypoint, false); }
void T_NAV_GROUP_vWaypointTarget(U32) { vHandOff(T_NAV_vTargetWaypoint, false); }
void T_NAV_GROUP_vWaypointGrid(U32) { vHandOff(T_NAV_vGridWaypoint, false); }
void T_NAV_GROUP_vWaypointCursorTo(U32) { vHandOff(T_NAV_vCursorToWaypoint, true); }

// ---- Delete from the directory shown.

void T_NAV_GROUP_vDeleteWaypointEX(U32)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (!bIsWaypoint(u16Item)) {
        return;
    }
    if (bInNavigatedRoute(u16Item)) {
        vRefuseUsedWaypoint();
        return;
    }
    T_NAV_GROUP_vAskConfirm(Delete_Waypoint, T_NAV_GROUP_vDeleteWaypoint);
}

void T_NAV_GROUP_vDeleteRouteEX(U32) { T_NAV_GROUP_vAskConfirm(Delete_Route, T_NAV_GROUP_vDeleteRoute); }
void T_NAV_GROUP_vDeleteTrackEX(U32) { T_NAV_GROUP_vAskConfirm(Delete_Track, T_NAV_GROUP_vDeleteTrack); }
void T_NAV_GROUP_vDeleteGroupEX(U32) { T_NAV_GROUP_vAskConfirm(Delete_Group, T_NAV_GROUP_vDeleteGroup); }

void T_NAV_GROUP_vDeleteWaypoint(void)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (!bIsWaypoint(u16Item)) {
        return;
    }
    if (T_NAV_pGetWaypoint(u16Item) != nullptr) {
        (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentGroupID, u16Item);
        vEnterAgain();
    }
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteRoute(void)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Item) != NAV_KIND_ROUTE) {
        return;
    }
    if (T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Item))) {
        T_NAV_vSetNavUINote(Route_Del_Canceled_By_Nav, nullptr, FALSE);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentGroupID, u16Item);
    vCollectFromRoot();
    vEnterAgain();
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteTrack(void)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Item) != NAV_KIND_TRACK) {
        return;
    }
    (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentGroupID, u16Item);
    vEnterAgain();
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteGroup(void)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Item) != NAV_KIND_GROUP) {
        return;
    }
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Item);
    if (pSlot == nullptr || pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER) {
        return;
    }
    const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
    const GROUP_SLOT *pDefault = NAV_bIsGroupUid(u16Default) ? T_NAV_pGetGroupSlot(u16Default) : nullptr;
    const bool bHoldsDefault =
        pDefault != nullptr && pDefault->header.u8Status == NAV_SLOT_GROUP_HEADER &&
        T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &pDefault->header, u16Item) != NAV_UID_NONE;
    if (u16Item == u16Default || bHoldsDefault) {
        const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
        T_NAV_vSetNavUINoteWithTimeout(Delete_Default_Group, nullptr, 2, FALSE);
        (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), u16Root, P_NORMAL);
        T_NAV_GROUP_vSwitchToBrowseMode();
    }
    (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentGroupID, u16Item);
    GROUP_SLOT *pStill = T_NAV_pGetGroupSlot(u16Item);
    if (pStill != nullptr && pStill->header.u8Status == NAV_SLOT_GROUP_HEADER) {
        // Cut loose in memory: a default group deeper below it now hangs on
        // nothing, which the parent walk finds.
        pStill->header.u16ParentIndex = NAV_UID_NONE;
        T_NAV_GROUP_vUpdateDefaultGroup();
    }
    vCollectFromRoot();
    vEnterAgain();
    T_NAV_vActivateUpdateHideStatus();
}

// ---- Delete every instance (the walk itself is the store's).

void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (!bIsWaypoint(u16Item)) {
        return;
    }
    if (bInNavigatedRoute(u16Item)) {
        vRefuseUsedWaypoint();
        return;
    }
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Delete_All_Waypoint_Instances), nullptr,
                                            T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm, TRUE, 0);
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vDeleteAllInstancesRoute(U32)
{
    if (T_NAV_GROUP_eItemKind(T_NAV_GROUP_u16HighlightedItem()) != NAV_KIND_ROUTE) {
        return;
    }
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Delete_All_Route_Instances), nullptr,
                                            T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm, TRUE, 0);
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vDeleteAllInstancesTrack(U32)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Item) != NAV_KIND_TRACK) {
        return;
    }
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), u16Item);
    vEnterAgain();
}

void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void)
{
    T_NAV_GROUP_vLockState();
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), T_NAV_GROUP_u16HighlightedItem());
    vCollectFromRoot();
    vEnterAgain();
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRedraw();
}

void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void)
{
    T_NAV_GROUP_vLockState();
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (NAV_bIsRouteUid(u16Item) && T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Item))) {
        T_NAV_vSetNavUINote(Route_Del_Canceled_By_Nav, nullptr, FALSE);
        T_NAV_GROUP_vClick(FALSE);
    } else {
        T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), u16Item);
        vCollectFromRoot();
        vEnterAgain();
    }
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRedraw();
}

// ---- Group editing: the item taken out of the edited group.

void T_NAV_GROUP_vRemoveItemConfirm(void)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentEditGroupID, u16Item) &&
        S.u32GroupEditUndoListCount < NAV_GROUP_LIST_MAX) {
        S.au32GroupEditUndoList[S.u32GroupEditUndoListCount++] = 0x80000000u | u16Item;
    }
    vCollectFromRoot();
    vEnterAgain();
}

// ---- Duplicate and move of one item.

void T_NAV_GROUP_vDupicateRoute(U32) { vPrepareForPaste(false, false); }
void T_NAV_GROUP_vDupicateTrack(U32) { vPrepareForPaste(false, false); }
void T_NAV_GROUP_vMoveGroup(U32) { vPrepareForPaste(true, true); }
void T_NAV_GROUP_vMoveRoute(U32) { vPrepareForPaste(true, true); }
void T_NAV_GROUP_vMoveTrack(U32) { vPrepareForPaste(true, false); }

// ---- Set as default.

void T_NAV_GROUP_vSetAsDefaultGroup(U32)
{
    const U16 u16Directory = S.u16CurrentGroupID;
    if (NAV_bIsGroupUid(u16Directory)) {
        (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Directory);
        T_NAV_GROUP_vSwitchToBrowseMode();
    } else if (NAV_bIsRouteUid(u16Directory)) {
        static char s_acNote[128];
        vCopyText(s_acNote, sizeof s_acNote, Only_Group_Set_As_Default);
        T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
        L_CLOCK_Sleep(DEFAULT_REFUSAL_PAUSE_MS);
        T_NAV_GROUP_vClick(FALSE);
    }
}
