// The clipboard of the waypoint management window. Nothing is copied into a
// buffer: the selection remembers where each item was picked, a duplicate
// links the same items once more into the directory shown, and a move links
// them there and takes each out of the directory it was picked in. Only an
// item that must change between the shared and the locked area is replaced
// by its counterpart, an equal item of the target's area.
//
// Everything runs on the navigation task inside the window's key handling,
// under the window's lock; the store's operations take RES_NAV_DATA
// themselves.
#include "t_nav_group_priv.h"

#include <cstdio>

#include "lang_text.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"

// Writes in this file whose result is cast away ((void)): route saves here write back a record read from the
// store (valid index and count: the store refuses only those), and link removals take out an item the window
// listed; one already gone leaves the tree as it is redrawn.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

U16 u16Count(void) { return S.u16SelectedCount < NAV_GROUP_LIST_MAX ? S.u16SelectedCount : NAV_GROUP_LIST_MAX; }

const WAYPOINT *pStoredWaypoint(U16 u16Uid)
{
    const WAYPOINT *p = NAV_bIsWaypointUid(u16Uid) ? T_NAV_pGetWaypoint(u16Uid) : nullptr;
    return (p != nullptr && (p->u8Status == NAV_SLOT_WAYPOINT || p->u8Status == NAV_SLOT_MOB)) ? p : nullptr;
}

const ROUTE *pStoredRoute(U16 u16Uid)
{
    const ROUTE *p = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    return (p != nullptr && p->u32DateTime != 0) ? p : nullptr;
}

const GROUP_HEADER *pStoredGroup(U16 u16Uid)
{
    const GROUP_SLOT *p = NAV_bIsGroupUid(u16Uid) ? T_NAV_pGetGroupSlot(u16Uid) : nullptr;
    return (p != nullptr && p->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &p->header : nullptr;
}

U16 u16ParentOf(U16 u16Group)
{
    const GROUP_HEADER *p = pStoredGroup(u16Group);
    return p != nullptr ? p->u16ParentIndex : NAV_UID_NONE;
}

bool bIsMob(U16 u16Uid)
{
    const WAYPOINT *p = pStoredWaypoint(u16Uid);
    return p != nullptr && p->u8Status == NAV_SLOT_MOB;
}

// The area of a directory: TRUE for the locked one. A route that is not
// stored counts as shared.
BOOLEAN bDirectoryNotShared(U16 u16Directory)
{
    if (NAV_bIsGroupUid(u16Directory)) {
        const GROUP_HEADER *p = pStoredGroup(u16Directory);
        return (p != nullptr && p->bWpNotShared != 0) ? TRUE : FALSE;
    }
    const ROUTE *p = pStoredRoute(u16Directory);
    return (p != nullptr && p->bRtNotShared != 0) ? TRUE : FALSE;
}

// Whether the directory now holds the item: a group in its chain, a route
// as its last waypoint (where a link appends it).
bool bHolds(U16 u16Directory, U16 u16Item)
{
    if (NAV_bIsRouteUid(u16Directory)) {
        const ROUTE *p = pStoredRoute(u16Directory);
        return p != nullptr && p->nCount > 0 && p->nCount <= NAV_ROUTE_WAYPOINTS &&
               p->anWaypoint[p->nCount - 1] == u16Item;
    }
    const GROUP_HEADER *pHeader = pStoredGroup(u16Directory);
    // The root keeps locked items in its locked chain, the rest in its
    // shared chain, which leads into the locked one.
    U16 u16Body = pHeader != nullptr ? pHeader->u16FirstBodyIndex : NAV_UID_NONE;
    if (u16Directory == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_bIsNotSharedLink(u16Item)) {
        u16Body = NAV_UID_ROOT_LOCKED;
    }
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(u16Body, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        for (U16 u16Link : pBody->u16Item) {
            if (u16Link == u16Item) {
                return true;
            }
        }
    }
    return false;
}

void vNoteCount(const char *const *ppcText, U32 u32Count)
{
    char acCount[12];
    std::snprintf(acCount, sizeof acCount, "%d", static_cast<int>(u32Count));
    T_NAV_vSetNavUINoteWithTimeout(ppcText, acCount, 2, FALSE);
}

// ---- Counterparts in the target's area (new ones are remembered so that
// the items they replace are collected afterwards).

U16 u16WaypointCounterpart(U16 u16Slot, BOOLEAN bNotShared, bool &bStored)
{
    const WAYPOINT *p = pStoredWaypoint(u16Slot);
    if (p == nullptr) {
        return NAV_UID_NONE;
    }
    WAYPOINT tCopy = *p;
    tCopy.bWpNotShared = bNotShared ? 1 : 0;
    const U16 u16Found = T_NAV_GROUP_u16FindWaypoint(&tCopy);
    if (NAV_bIsWaypointUid(u16Found)) {
        return u16Found;
    }
    const U16 u16New = T_NAV_nAddWaypoint(&tCopy, FALSE);
    if (!NAV_bIsWaypointUid(u16New)) {
        return NAV_UID_NONE;
    }
    bStored = true;
    return u16New;
}

// A route of the other area: an equal route of the target's area, or a new
// one whose waypoints are replaced by their counterparts (every waypoint
// stays in the list; one whose counterpart cannot be stored stays as it
// was).
U16 u16RouteCounterpart(U16 u16Route, BOOLEAN bNotShared, bool &bStored)
{
    const ROUTE *p = pStoredRoute(u16Route);
    if (p == nullptr) {
        return NAV_UID_NONE;
    }
    ROUTE tCopy = *p;
    tCopy.bRtNotShared = bNotShared ? 1 : 0;
    T_NAV_vActivateUpdateHideStatus();
    const U16 u16Found = T_NAV_u16FindRoute(&tCopy);
    if (u16Found < NAV_ROUTE_SLOTS) {
        return static_cast<U16>(NAV_UID_ROUTE | u16Found);
    }
    const U16 u16Index = T_NAV_nAddRoute(&tCopy);
    if (u16Index >= NAV_ROUTE_SLOTS) {
        return NAV_UID_NONE;
    }
    bStored = true;
    const U32 u32Count = tCopy.nCount < NAV_ROUTE_WAYPOINTS ? tCopy.nCount : NAV_ROUTE_WAYPOINTS;
    for (U32 k = 0; k < u32Count; ++k) {
        const WAYPOINT *pWaypoint = pStoredWaypoint(tCopy.anWaypoint[k]);
        if (pWaypoint == nullptr || (pWaypoint->bWpNotShared != 0) == (bNotShared != 0)) {
            continue;
        }
        const U16 u16Counterpart = u16WaypointCounterpart(tCopy.anWaypoint[k], bNotShared, bStored);
        if (u16Counterpart != NAV_UID_NONE) {
            tCopy.anWaypoint[k] = u16Counterpart;
            (void)T_NAV_bSaveRoute(u16Index, &tCopy, FALSE);
        }
    }
    return static_cast<U16>(NAV_UID_ROUTE | u16Index);
}

// ---- Move.

// A move into a selected directory, or below a selected group, would link a
// group into itself. Beside the selection's own test (the directory shown
// picked in its parent, the parent or a group above it selected), the
// target's parent links are walked: a group selected in another directory
// is met there too.
bool bMoveRefused(U16 u16Target, U16 u16Parent)
{
    if (T_NAV_GROUP_bItemSelected(u16Target, u16Parent, u16ParentOf(u16Parent))) {
        return true;
    }
    const U16 u16Start = NAV_bIsRouteUid(u16Target) ? u16Parent : u16Target;
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Entry = S.au16SelectedIDs[i];
        if (!NAV_bIsGroupUid(u16Entry)) {
            continue;
        }
        U16 u16At = u16Start;
        for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS && NAV_bIsGroupUid(u16At); ++u32Step) {
            if (u16At == u16Entry) {
                return true;
            }
            u16At = u16ParentOf(u16At);
        }
    }
    return false;
}

// Whether a stored waypoint, route or group lies in the other area.
bool bInOtherArea(U16 u16Item, BOOLEAN bNotShared)
{
    int iLocked = -1;
    if (const WAYPOINT *pWaypoint = pStoredWaypoint(u16Item)) {
        iLocked = pWaypoint->bWpNotShared;
    } else if (const ROUTE *pRoute = pStoredRoute(u16Item)) {
        iLocked = static_cast<int>(pRoute->bRtNotShared);
    } else if (const GROUP_HEADER *pGroup = pStoredGroup(u16Item)) {
        iLocked = pGroup->bWpNotShared;
    }
    return iLocked >= 0 && (iLocked != 0) != (bNotShared != 0);
}

// Moves one entry; TRUE when it counts as moved.
bool bMoveEntry(U16 u16Item, U16 u16From, U16 u16Target, BOOLEAN bNotShared, bool &bStored)
{
    const NAV_ITEM_KIND eKind = T_NAV_GROUP_eItemKind(u16Item);
    if (NAV_bIsRouteUid(u16Target) && eKind != NAV_KIND_WAYPOINT) {
        return false;
    }
    U16 u16Link = u16Item;
    // The root holds both areas: everything goes in as it is.
    if (u16Target != T_NAV_GROUP_DATA_nGetRootGroup() && bInOtherArea(u16Item, bNotShared)) {
        if (eKind == NAV_KIND_WAYPOINT) {
            u16Link = u16WaypointCounterpart(u16Item, bNotShared, bStored);
        } else if (eKind == NAV_KIND_ROUTE) {
            u16Link = u16RouteCounterpart(u16Item, bNotShared, bStored);
        } else if (eKind == NAV_KIND_GROUP) {
            // The copy links itself into the target and is the group's one
            // counterpart there; linking the group as well would make a
            // second.
            if (T_NAV_GROUP_u16CopySelectedGroupContent(u16Item, u16Target, bNotShared) == NAV_UID_NONE) {
                return false;
            }
            bStored = true;
            (void)T_NAV_GROUP_DATA_bRemoveLink(u16From, u16Item);
            return true;
        }
    }
    // The source link goes only once the target holds the item: the link
    // answers TRUE for an item it leaves out, and the item would then be
    // linked nowhere.
    if (u16Link == NAV_UID_NONE || !T_NAV_GROUP_DATA_bAddLink(u16Target, u16Link) || !bHolds(u16Target, u16Link)) {
        return false;
    }
    (void)T_NAV_GROUP_DATA_bRemoveLink(u16From, u16Item);
    return true;
}

void vMove(U16 u16Target, BOOLEAN bNotShared)
{
    if (bMoveRefused(u16Target, S.u16ParentGroupID)) {
        T_NAV_vSetNavUINoteWithTimeout(Move_cannot_be_performed, nullptr, 2, FALSE);
        return;
    }
    U32 u32Moved = 0;
    bool bStored = false;
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Item = S.au16SelectedIDs[i];
        const U16 u16From = S.au16SelectedIDParents[i];
        if (u16Item != NAV_UID_NONE && u16From != NAV_UID_NONE &&
            bMoveEntry(u16Item, u16From, u16Target, bNotShared, bStored)) {
            u32Moved++;
        }
    }
    vNoteCount(Total_items_moved, u32Moved);
    // The items replaced by new counterparts (and groups by their copies)
    // are linked nowhere now.
    if (bStored) {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    }
}

// ---- Duplicate.

void vDuplicate(U16 u16Target)
{
    U32 u32Copied = 0;
    bool bGroupMet = false;
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Item = S.au16SelectedIDs[i];
        if (u16Item == NAV_UID_NONE || S.au16SelectedIDParents[i] == NAV_UID_NONE) {
            continue;
        }
        if (NAV_bIsGroupUid(u16Item)) {
            if (!bGroupMet) {
                T_NAV_vSetNavUINoteWithTimeout(Groups_will_not_be_bcopied, nullptr, 2, FALSE);
                bGroupMet = true;
            }
            continue;
        }
        if (NAV_bIsRouteUid(u16Target) && !NAV_bIsWaypointUid(u16Item)) {
            continue;
        }
        // Into a group of the other area the link itself puts the item's
        // counterpart there.
        if (T_NAV_GROUP_DATA_bAddLink(u16Target, u16Item)) {
            u32Copied++;
        }
    }
    if (!bGroupMet) {
        vNoteCount(Total_items_copied, u32Copied);
    }
}

void vPreparePaste(bool bCut)
{
    T_NAV_GROUP_vCopyLangText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, Paste_here);
    T_NAV_GROUP_vCopyLangText(S.acInstructionText, sizeof S.acInstructionText, Select_Dir_Paste);
    S.bCutSelectedItems = bCut ? TRUE : FALSE;
    S.eMode = MODE_PASTE;
    S.u16HighlightIndex = 0;
    S.eInputState = STATE_ITEM_LIST;
}

void vPickHighlighted(bool bCut)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    if (u16Item == NAV_UID_NONE || bIsMob(u16Item)) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    S.au16SelectedIDs[0] = u16Item;
    S.au16SelectedIDParents[0] = S.u16CurrentGroupID;
    S.au16SelectedIDGrandparents[0] = S.u16ParentGroupID;
    S.u16SelectedCount = 1;
    vPreparePaste(bCut);
}

} // namespace

void T_NAV_GROUP_vCopyHighlightedItem(U32) { vPickHighlighted(false); }
void T_NAV_GROUP_vCutHighlightedItem(U32) { vPickHighlighted(true); }
void T_NAV_GROUP_vCopySelectedItems(U32) { vPreparePaste(false); }
void T_NAV_GROUP_vCutSelectedItems(U32) { vPreparePaste(true); }

void T_NAV_GROUP_vPasteSelectedItems(void)
{
    const U16 u16Target = S.u16CurrentGroupID;
    if (!NAV_bIsGroupUid(u16Target) && !NAV_bIsRouteUid(u16Target)) {
        return;
    }
    const BOOLEAN bNotShared = bDirectoryNotShared(u16Target);
    T_NAV_vStartBusy();
    if (S.bCutSelectedItems) {
        vMove(u16Target, bNotShared);
    } else {
        vDuplicate(u16Target);
    }
    T_NAV_GROUP_vEndSelection();
    T_NAV_vStopBusy();
}
