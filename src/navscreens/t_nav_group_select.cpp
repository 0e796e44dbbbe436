// The selection of the waypoint management window: items picked one by one
// in the multi-selection mode, each with the directory it was picked in and
// that directory's parent. A selected group stands for everything below it,
// a selected route for its waypoints, so picking an item that is selected
// through a group or route splits that entry into its other items.
//
// The arrays are changed on the navigation task inside the window's key
// handling and read by the drawing, both under the window's lock. Parent
// walks are bounded: a damaged store may link parents into a cycle.
#include "t_nav_group_priv.h"

#include <cstring>

#include "t_nav_group_bodies.h"
#include "t_nav_twr.h"

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

U16 u16ParentOf(U16 u16Group)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Group) ? T_NAV_pGetGroupSlot(u16Group) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? pSlot->header.u16ParentIndex
                                                                                 : NAV_UID_NONE;
}

// Whether walking up from u16Start (itself included) through the groups'
// parent links meets u16Target.
bool bReachedFrom(U16 u16Start, U16 u16Target)
{
    U16 u16At = u16Start;
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS && NAV_bIsGroupUid(u16At); ++u32Step) {
        if (u16At == u16Target) {
            return true;
        }
        u16At = u16ParentOf(u16At);
    }
    return false;
}

bool bAdd(U16 u16Item, U16 u16Directory, U16 u16Parent)
{
    if (S.u16SelectedCount >= NAV_GROUP_LIST_MAX) {
        return false;
    }
    S.au16SelectedIDs[S.u16SelectedCount] = u16Item;
    S.au16SelectedIDParents[S.u16SelectedCount] = u16Directory;
    S.au16SelectedIDGrandparents[S.u16SelectedCount] = u16Parent;
    S.u16SelectedCount++;
    return true;
}

// Adds every item of a group's chain but one, with the group as directory.
void vAddGroupItemsBut(U16 u16Group, U16 u16Except)
{
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(u16Group);
    if (!NAV_bIsGroupUid(u16Group) || pHead == nullptr || pHead->header.u8Status != NAV_SLOT_GROUP_HEADER) {
        return;
    }
    const U16 u16Parent = pHead->header.u16ParentIndex;
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(pHead->header.u16FirstBodyIndex, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        for (U16 u16Link : pBody->u16Item) {
            if (u16Link != NAV_UID_NONE && u16Link != u16Except) {
                (void)bAdd(u16Link, u16Group, u16Parent);
            }
        }
    }
}

// Replaces the entry of E, which covers the highlighted item H, by entries
// for everything E covers except the path down to H.
void vSplit(U16 u16E, U16 u16H, U16 u16D, U16 u16P)
{
    U16 u16Child = u16H;
    U16 u16Level = u16D;
    if (NAV_bIsRouteUid(u16D)) {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16D));
        const U32 u32Count = pRoute == nullptr                         ? 0
                             : pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount
                                                                    : NAV_ROUTE_WAYPOINTS;
        for (U32 k = 0; k < u32Count; ++k) {
            const U16 u16W = pRoute->anWaypoint[k];
            if (u16W != NAV_UID_NONE && u16W != u16H && bAdd(u16W, u16D, u16P)) {
                S.abSelectedWaypointInRoute[k] = TRUE;
            }
        }
        u16Child = u16D;
        u16Level = u16P;
    }
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS && u16Child != u16E && NAV_bIsGroupUid(u16Level);
         ++u32Step) {
        vAddGroupItemsBut(u16Level, u16Child);
        if (u16Level == u16E) {
            break;
        }
        u16Child = u16Level;
        u16Level = u16ParentOf(u16Level);
    }
}

} // namespace

void T_NAV_GROUP_vPackList(void)
{
    U16 u16To = 0;
    for (U16 i = 0; i < S.u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
        if (S.au16SelectedIDs[i] == NAV_UID_NONE) {
            continue;
        }
        S.au16SelectedIDs[u16To] = S.au16SelectedIDs[i];
        S.au16SelectedIDParents[u16To] = S.au16SelectedIDParents[i];
        S.au16SelectedIDGrandparents[u16To] = S.au16SelectedIDGrandparents[i];
        u16To++;
    }
    S.u16SelectedCount = u16To;
}

void T_NAV_GROUP_vSelectItem(U32 /*u32Unused*/)
{
    const U16 u16H = T_NAV_GROUP_u16HighlightedItem();
    if (u16H == NAV_UID_NONE) {
        return;
    }
    const U16 u16D = S.u16CurrentGroupID;
    const U16 u16P = S.u16ParentGroupID;
    const U16 u16Holding = NAV_bIsRouteUid(u16D) ? u16P : u16D;
    std::memset(S.abSelectedWaypointInRoute, 0, sizeof S.abSelectedWaypointInRoute);
    bool bRemoved = false;
    const U16 u16Count = S.u16SelectedCount < NAV_GROUP_LIST_MAX ? S.u16SelectedCount : NAV_GROUP_LIST_MAX;
    for (U16 i = 0; i < u16Count; ++i) {
        const U16 u16E = S.au16SelectedIDs[i];
        if (u16E == NAV_UID_NONE) {
            continue;
        }
        if (u16E == u16H && S.au16SelectedIDParents[i] == u16D) {
            S.au16SelectedIDs[i] = NAV_UID_NONE;
            T_NAV_GROUP_vPackList();
            return;
        }
        const bool bCovers = (NAV_bIsRouteUid(u16E) && u16E == u16D) ||
                             (NAV_bIsGroupUid(u16E) && bReachedFrom(u16Holding, u16E));
        if (bCovers) {
            vSplit(u16E, u16H, u16D, u16P);
            S.au16SelectedIDs[i] = NAV_UID_NONE;
            T_NAV_GROUP_vPackList();
            return;
        }
        const U16 u16EntryDir = S.au16SelectedIDParents[i];
        const U16 u16From = NAV_bIsGroupUid(u16EntryDir) ? u16EntryDir : S.au16SelectedIDGrandparents[i];
        if ((NAV_bIsGroupUid(u16H) && bReachedFrom(u16From, u16H)) ||
            (NAV_bIsRouteUid(u16H) && u16EntryDir == u16H)) {
            S.au16SelectedIDs[i] = NAV_UID_NONE;
            bRemoved = true;
        }
    }
    (void)bAdd(u16H, u16D, u16P);
    if (bRemoved) {
        T_NAV_GROUP_vPackList();
    }
}

BOOLEAN T_NAV_GROUP_bItemSelected(U16 u16Uid, U16 u16Directory, U16 u16Parent)
{
    if ((S.eMode != MODE_MULTI_SELECT && S.eMode != MODE_PASTE) || S.u16SelectedCount == 0) {
        return FALSE;
    }
    for (U16 i = 0; i < S.u16SelectedCount && i < NAV_GROUP_LIST_MAX; ++i) {
        const U16 u16E = S.au16SelectedIDs[i];
        if (u16E == NAV_UID_NONE) {
            continue;
        }
        if (u16E == u16Directory || (u16E == u16Uid && S.au16SelectedIDParents[i] == u16Directory)) {
            return TRUE;
        }
        if (u16Parent != NAV_UID_NONE && (u16E == u16Parent || bReachedFrom(u16Parent, u16E))) {
            return TRUE;
        }
    }
    return FALSE;
}
