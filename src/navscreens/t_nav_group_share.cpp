// Sharing, locking, showing and hiding many items of the waypoint window at
// once, and the per-waypoint flags that tell the chart and highway overlays
// which waypoints lie in a visible part of the group tree.
//
// Hiding a group sets only the group's own bit: what lies below it keeps its
// bits and counts as not visible while the group is hidden. Sharing and
// locking never change an item in place; each is replaced in its directory
// by its counterpart of the other area (t_nav_group_copy).
//
// The actions run on the navigation task inside the window's key handling
// (RES_NAV_EDIT, then RES_NAV_DATA held); the store operations take
// RES_NAV_DATA themselves. The visibility flags are written on the
// navigation task and by a fresh mark, and read by the overlays on the view
// task, all under RES_NAV_DATA.
#include "t_nav_group_priv.h"

#include <unistd.h>

#include <cstring>

#include "l_mutex.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"
#include "t_nav_twr_area.h"
#include "t_view.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): records written back are ones read from the store
// (valid uids and counts); links moved between the areas are refused only when already as wanted.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

// Pause before each item moved by a whole-group share or lock.
constexpr useconds_t SHARE_PAUSE_US = 3000;

// ---- Item kinds and records.

const GROUP_HEADER *pHeader(U16 u16Group)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Group) ? T_NAV_pGetGroupSlot(u16Group) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &pSlot->header : nullptr;
}

const WAYPOINT *pStoredWaypoint(U16 u16Slot)
{
    const WAYPOINT *pWp = NAV_bIsWaypointUid(u16Slot) ? T_NAV_pGetWaypoint(u16Slot) : nullptr;
    return (pWp != nullptr && (pWp->u8Status == NAV_SLOT_WAYPOINT || pWp->u8Status == NAV_SLOT_MOB)) ? pWp : nullptr;
}

const ROUTE *pStoredRoute(U16 u16Uid)
{
    const ROUTE *pRoute = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    return (pRoute != nullptr && (pRoute->nCount != 0 || pRoute->u32DateTime != 0)) ? pRoute : nullptr;
}

bool bIsOwnStoredTrack(U16 u16Uid)
{
    if (!NAV_bIsTrackUidOfUnit(u16Uid, T_NAV_GROUP_DATA_u16Getu7UnitID())) {
        return false;
    }
    const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid));
    return pTrack != nullptr && pTrack->u16Count != 0;
}

// Group slots as items of a chain: 0xCFFF only ever leads into the root's
// locked chain.
bool bIsGroupItem(U16 u16Uid)
{
    return NAV_bIsGroupUid(u16Uid) && u16Uid != NAV_UID_ROOT_LOCKED;
}

U32 u32RouteCount(const ROUTE &route)
{
    return route.nCount < NAV_ROUTE_WAYPOINTS ? route.nCount : NAV_ROUTE_WAYPOINTS;
}

// ---- Hide bits.

void vChangeHide(U16 u16Item, bool bHide)
{
    if (const WAYPOINT *pWp = pStoredWaypoint(u16Item)) {
        WAYPOINT wp = *pWp;
        wp.bHide = bHide ? 1 : 0;
        T_NAV_vSaveWaypoint(u16Item, &wp, FALSE, FALSE);
    } else if (const GROUP_HEADER *pGroup = bIsGroupItem(u16Item) ? pHeader(u16Item) : nullptr) {
        GROUP_HEADER header = *pGroup;
        header.bHide = bHide ? 1 : 0;
        (void)T_NAV_GROUP_DATA_bModifyGroup(u16Item, &header);
    } else if (bIsOwnStoredTrack(u16Item)) {
        const U32 u32Track = NAV_u16TrackIndex(u16Item);
        if ((T_NAV_bGetTrackVisibility(u32Track) != FALSE) == bHide) {
            T_NAV_vSetTrackVisibility(u32Track, bHide ? FALSE : TRUE);
        }
    } else if (pStoredRoute(u16Item) != nullptr) {
        const U32 u32Index = NAV_u16RouteIndex(u16Item);
        (void)T_NAV_bStoreOldRoute(u32Index);
        ROUTE route;
        T_NAV_vCopyRoute(u32Index, &route);
        route.bHide = bHide ? 1 : 0;
        (void)T_NAV_bSaveRoute(u32Index, &route, FALSE);
    }
}

// ---- Starting a selection.

void vAppendText(char *pOut, U32 u32Bytes, const char *pcText)
{
    const U32 u32Used = U_WSTRING_u32w_strlen(pOut, FALSE);
    if (u32Used + 2 < u32Bytes) {
        U_WSTRING_vw_strncat(pOut, pcText, u32Bytes - 2 - u32Used, FALSE);
    }
}

void vStartSelection(const char *const *ppcVerb, void (*pfnDone)(void), GROUP_MGR_MULTI_SELECT_MODE eMode)
{
    static const char s_acSpace[] = " ";
    static const char s_acWideSpace[] = {0, ' ', 0, 0};
    S.u16SelectedCount = 0;
    S.eMode = MODE_MULTI_SELECT;
    S.eInputState = STATE_ITEM_LIST;
    S.u16HighlightIndex = 0;
    T_NAV_GROUP_vCopyLangText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, Done);
    T_NAV_GROUP_vCopyLangText(S.acInstructionText, sizeof S.acInstructionText, Select_Items_To);
    vAppendText(S.acInstructionText, sizeof S.acInstructionText,
                U_WSTRING_bIsUnicodeLanguage() ? s_acWideSpace : s_acSpace);
    vAppendText(S.acInstructionText, sizeof S.acInstructionText, U_LANG_pcText(ppcVerb));
    S.pfnMultiSelectDone = pfnDone;
    S.eMultiSelectMode = eMode;
}

void vShowSelectedDone(void) { T_NAV_GROUP_vShowSelectedItems(0); }
void vHideSelectedDone(void) { T_NAV_GROUP_vHideSelectedItems(0); }
void vShareSelectedDone(void) { T_NAV_GROUP_vShareSelectedItems(0); }
void vLockSelectedDone(void) { T_NAV_GROUP_vNoShareSelectedItems(0); }

// ---- Show and hide of the selection.

void vChangeSelectedHide(bool bHide)
{
    T_NAV_vStartBusy(); // lets go of RES_NAV_DATA for its pause
    for (U16 i = 0; i < S.u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
        if (S.au16SelectedIDs[i] != NAV_UID_NONE && S.au16SelectedIDParents[i] != NAV_UID_NONE) {
            vChangeHide(S.au16SelectedIDs[i], bHide);
        }
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    S.u16SelectedCount = 0;
    T_NAV_vStopBusy();
    T_NAV_vActivateUpdateHideStatus();
}

void vChangeRootHide(CHANGE_ITEM_MODE eMode)
{
    T_NAV_vStartBusy(); // lets go of RES_NAV_DATA for its pause
    (void)T_NAV_GROUP_s32ChangeAllItemShareOrHide(T_NAV_GROUP_DATA_nGetRootGroup(), eMode);
    T_NAV_vStopBusy();
    T_NAV_GROUP_vSwitchToBrowseMode();
}

// ---- Share and lock.

// The directory shown: an existing group or route of the shared area.
bool bShowingSharedDirectory(void)
{
    const U16 u16Dir = S.u16CurrentGroupID;
    if (const GROUP_HEADER *pGroup = pHeader(u16Dir)) {
        return pGroup->bWpNotShared == 0;
    }
    const ROUTE *pRoute = pStoredRoute(u16Dir);
    return pRoute != nullptr && pRoute->bRtNotShared == 0;
}

// Back to browsing the root group from the top.
void vBrowseRoot(void)
{
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vSwitchToBrowseMode();
    (void)T_NAV_GROUP_bEnterGroup(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_UID_NONE);
}

void vOutOfMemory(void)
{
    T_NAV_vSetNavUINote(Out_of_waypoint_route_memory, nullptr, FALSE);
    T_VIEW_vRequestExpeditedViewUpdate();
}

void vMoveSelected(BOOLEAN bNotShared)
{
    T_NAV_vStartBusy(); // lets go of RES_NAV_DATA for its pause
    S32 s32Result = 1;
    for (U16 i = 0; i < S.u16SelectedCount && i < NAV_GROUP_LIST_MAX && s32Result >= 0; ++i) {
        if (S.au16SelectedIDs[i] != NAV_UID_NONE && S.au16SelectedIDParents[i] != NAV_UID_NONE) {
            s32Result =
                T_NAV_GROUP_s32HandleShareLockSelectedItem(S.au16SelectedIDs[i], S.au16SelectedIDParents[i], bNotShared);
        }
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    vBrowseRoot();
    S.u16SelectedCount = 0;
    T_NAV_vStopBusy();
    if (s32Result < 0) {
        vOutOfMemory();
    }
}

void vMoveAll(CHANGE_ITEM_MODE eMode)
{
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    T_NAV_vStartBusy(); // lets go of RES_NAV_DATA for its pause
    (void)T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    const S32 s32Result = T_NAV_GROUP_s32ChangeAllItemShareOrHide(T_NAV_GROUP_DATA_nGetRootGroup(), eMode);
    T_NAV_vStopBusy();
    (void)T_NAV_TWR_bDisableShareLockSeperator(FALSE);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    if (s32Result < 0) {
        vOutOfMemory();
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    vBrowseRoot();
}

// Replaces the link of u16Item in u16Parent by one of u16Counterpart. When
// the counterpart cannot be linked and the parent holds nothing equal to it,
// the item's own link is put back: the item must not be lost for want of a
// group body. FALSE then.
bool bReplaceLink(U16 u16Parent, U16 u16Item, U16 u16Counterpart)
{
    (void)T_NAV_GROUP_DATA_bRemoveLink(u16Parent, u16Item);
    if (T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Counterpart) ||
        T_NAV_bHasSameContentLinkInTargetGroup(u16Parent, u16Counterpart)) {
        return true;
    }
    (void)T_NAV_GROUP_DATA_bAddLink(u16Parent, u16Item);
    return false;
}

S32 s32MoveGroup(U16 u16Group, U16 u16Parent, BOOLEAN bNotShared)
{
    const GROUP_HEADER *pGroup = pHeader(u16Group);
    if (pGroup == nullptr || (pGroup->bWpNotShared != 0) == (bNotShared != 0)) {
        return 1;
    }
    const U16 u16Copy = T_NAV_GROUP_u16CopySelectedGroupContent(u16Group, u16Parent, bNotShared);
    if (u16Copy == NAV_UID_NONE) {
        return -1;
    }
    if (u16Group == T_NAV_GROUP_DATA_nGetDefaultGroup()) {
        (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Copy);
    }
    (void)T_NAV_GROUP_DATA_bRemoveLink(u16Parent, u16Group);
    return 1;
}

// The counterpart with sharing bNotShared of a stored waypoint, field by
// field: an equal stored one, or a new one; NAV_UID_NONE when the area is full.
U16 u16WaypointCounterpart(const WAYPOINT &source, BOOLEAN bNotShared)
{
    WAYPOINT copy;
    std::memset(&copy, 0, sizeof copy);
    copy.u8Status = source.u8Status == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
    copy.bHide = source.bHide;
    copy.bWpNotShared = bNotShared ? 1 : 0;
    copy.u8Icon = source.u8Icon;
    copy.u16Depth = source.u16Depth;
    copy.u32DateTime = source.u32DateTime;
    copy.pt = source.pt;
    std::memcpy(copy.sName, source.sName, sizeof copy.sName);
    const U16 u16Found = T_NAV_GROUP_u16FindWaypoint(&copy);
    return u16Found != NAV_UID_NONE ? u16Found : T_NAV_nAddWaypoint(&copy, FALSE);
}

S32 s32MoveWaypoint(U16 u16Slot, U16 u16Parent, BOOLEAN bNotShared)
{
    const WAYPOINT *pWp = pStoredWaypoint(u16Slot);
    if (pWp == nullptr || (pWp->bWpNotShared != 0) == (bNotShared != 0)) {
        return 1;
    }
    const U16 u16Counterpart = u16WaypointCounterpart(*pWp, bNotShared);
    if (u16Counterpart == NAV_UID_NONE || !bReplaceLink(u16Parent, u16Slot, u16Counterpart)) {
        return -1;
    }
    if (!T_NAV_GROUP_DATA_bIsInAnyGroup(u16Slot)) {
        (void)T_NAV_bDeleteWaypoint(u16Slot, FALSE);
    }
    return 1;
}

S32 s32MoveRoute(U16 u16Route, U16 u16Parent, BOOLEAN bNotShared)
{
    const ROUTE *pStored = pStoredRoute(u16Route);
    if (pStored == nullptr || (pStored->bRtNotShared != 0) == (bNotShared != 0)) {
        return 1;
    }
    const ROUTE source = *pStored;
    ROUTE record;
    std::memset(&record, 0, sizeof record);
    record.bRtNotShared = bNotShared ? 1 : 0;
    record.bHide = source.bHide;
    record.u32DateTime = source.u32DateTime;
    std::memcpy(record.sName, source.sName, sizeof record.sName);
    const U32 u32Count = source.nCount > NAV_ROUTE_WAYPOINTS ? 0 : u32RouteCount(source);
    for (U32 k = 0; k < u32Count; ++k) {
        const WAYPOINT *pWp = pStoredWaypoint(source.anWaypoint[k]);
        if (pWp == nullptr) {
            continue;
        }
        const U16 u16Counterpart = u16WaypointCounterpart(*pWp, bNotShared);
        if (u16Counterpart == NAV_UID_NONE) {
            return -1;
        }
        record.anWaypoint[record.nCount] = u16Counterpart;
        record.nCount = record.nCount + 1;
    }
    T_NAV_vActivateUpdateHideStatus();
    U16 u16Index = T_NAV_u16FindRoute(&record);
    const bool bNew = u16Index == NAV_UID_NONE;
    if (!bNew && u16Index >= NAV_ROUTE_SLOTS) {
        return 1;
    }
    if (bNew) {
        u16Index = T_NAV_nAddRoute(&record);
        if (u16Index >= NAV_ROUTE_SLOTS) {
            return -1;
        }
    }
    const U16 u16Uid = static_cast<U16>(NAV_UID_ROUTE | u16Index);
    const bool bLinked = bReplaceLink(u16Parent, u16Route, u16Uid);
    if (bLinked && !T_NAV_GROUP_DATA_bIsInAnyGroup(u16Route)) {
        (void)T_NAV_bDeleteRoute(NAV_u16RouteIndex(u16Route), FALSE);
    }
    (void)T_NAV_bStoreOldRoute(u16Index);
    if (bNew && bLinked) {
        (void)T_NAV_bSaveRoute(u16Index, &record, FALSE);
    }
    return bLinked ? 1 : -1;
}

// Whether the item is changed by a whole-group change (a man-overboard
// waypoint is left, with the bad click).
bool bChangedByGroupWalk(U16 u16Item)
{
    if (NAV_bIsWaypointUid(u16Item)) {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Item);
        if (pWp != nullptr && pWp->u8Status == NAV_SLOT_MOB) {
            T_NAV_GROUP_vClick(FALSE);
            return false;
        }
        return true;
    }
    return bIsGroupItem(u16Item) || NAV_bIsRouteUid(u16Item) ||
           NAV_bIsTrackUidOfUnit(u16Item, T_NAV_GROUP_DATA_u16Getu7UnitID());
}

} // namespace

// ---- One item.

void T_NAV_GROUP_vHideOneItem(U16 u16Item)
{
    vChangeHide(u16Item, true);
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vShowOneItem(U16 u16Item)
{
    vChangeHide(u16Item, false);
    T_NAV_vActivateUpdateHideStatus();
}

// ---- Show and hide.

void T_NAV_GROUP_vSelectMultipleAndShow(U32)
{
    vStartSelection(Show, vShowSelectedDone, GROUP_MULTI_SELECT_SHOW);
}

void T_NAV_GROUP_vSelectMultipleAndHide(U32)
{
    vStartSelection(Hide, vHideSelectedDone, GROUP_MULTI_SELECT_HIDE);
}

void T_NAV_GROUP_vShowSelectedItems(U32) { vChangeSelectedHide(false); }
void T_NAV_GROUP_vHideSelectedItems(U32) { vChangeSelectedHide(true); }
void T_NAV_GROUP_vSelectAllAndShow(U32) { vChangeRootHide(CHANGE_ITEM_TO_SHOW); }
void T_NAV_GROUP_vSelectAllAndHide(U32) { vChangeRootHide(CHANGE_ITEM_TO_HIDE); }

S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 u16Group, CHANGE_ITEM_MODE eMode)
{
    const GROUP_HEADER *pGroup = pHeader(u16Group);
    if (pGroup == nullptr) {
        return 1;
    }
    const bool bMove = eMode == CHANGE_ITEM_TO_SHARE || eMode == CHANGE_ITEM_TO_LOCK;
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(pGroup->u16FirstBodyIndex, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        // The changes below rewrite this chain: walk a copy of the body.
        const GROUP_BODY body = *pBody;
        for (U16 u16Item : body.u16Item) {
            if (!bChangedByGroupWalk(u16Item)) {
                continue;
            }
            if (bMove) {
                usleep(SHARE_PAUSE_US);
            }
            switch (eMode) {
            case CHANGE_ITEM_TO_SHARE:
            case CHANGE_ITEM_TO_LOCK:
                if (T_NAV_GROUP_s32HandleShareLockSelectedItem(u16Item, u16Group,
                                                               eMode == CHANGE_ITEM_TO_LOCK ? TRUE : FALSE) < 0) {
                    return -1;
                }
                break;
            case CHANGE_ITEM_TO_HIDE: T_NAV_GROUP_vHideOneItem(u16Item); break;
            case CHANGE_ITEM_TO_SHOW: T_NAV_GROUP_vShowOneItem(u16Item); break;
            }
        }
    }
    return 1;
}

S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 u16Item, U16 u16Parent, BOOLEAN bNotShared)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    S32 s32Result = 1;
    if (bIsGroupItem(u16Item)) {
        s32Result = s32MoveGroup(u16Item, u16Parent, bNotShared);
    } else if (NAV_bIsWaypointUid(u16Item)) {
        s32Result = s32MoveWaypoint(u16Item, u16Parent, bNotShared);
    } else if (NAV_bIsRouteUid(u16Item)) {
        s32Result = s32MoveRoute(u16Item, u16Parent, bNotShared);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return s32Result;
}

// ---- Share and lock (no menu entry leads here).

void T_NAV_GROUP_vSelectMultipleAndShare(U32)
{
    if (S.u16CurrentGroupID != T_NAV_GROUP_DATA_nGetRootGroup() && !bShowingSharedDirectory()) {
        T_NAV_vSetNavUINote(Can_not_be_shared, nullptr, FALSE);
        return;
    }
    vStartSelection(Share, vShareSelectedDone, GROUP_MULTI_SELECT_SHARE);
}

void T_NAV_GROUP_vSelectMultipleAndLock(U32)
{
    if (S.u16CurrentGroupID != T_NAV_GROUP_DATA_nGetRootGroup() && bShowingSharedDirectory()) {
        T_NAV_vSetNavUINote(can_not_be_locked, nullptr, FALSE);
        return;
    }
    vStartSelection(Verb_Lock, vLockSelectedDone, GROUP_MULTI_SELECT_LOCK);
}

void T_NAV_GROUP_vShareSelectedItems(U32) { vMoveSelected(FALSE); }
void T_NAV_GROUP_vNoShareSelectedItems(U32) { vMoveSelected(TRUE); }
void T_NAV_GROUP_vSelectAllAndShare(U32) { vMoveAll(CHANGE_ITEM_TO_SHARE); }
void T_NAV_GROUP_vSelectAllAndLock(U32) { vMoveAll(CHANGE_ITEM_TO_LOCK); }
