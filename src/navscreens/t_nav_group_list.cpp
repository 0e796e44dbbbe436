// The window's item lists: a group's links or a route's waypoints entered
// into the list, the rows on screen, and the group path above them.
//
// The stored tree is outside input as far as these walks go (a damaged or
// hostile store image may link a chain into a loop or a parent chain into a
// cycle): every walk is bounded by a visited set over the slots or a step
// count, so that entering a directory always ends.
#include "t_nav_group_priv.h"

#include <bitset>
#include <cstdio>
#include <cstring>

#include "lang_text.h"
#include "t_nav.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"

namespace {

// All functions here work on this one shared state. Entering a directory fills au16ListIDs with
// the whole list, the highlight is then placed, and T_NAV_GROUP_vFillRows copies one page to
// au16ShowItemIDs. The page depends on the list and the first index, so refill it after changing
// either.
NAV_GROUP_STATE &S = g_tNavGroup;

// Group slots hold either a header or a body, and the status tells which. The result is null for a
// uid of another kind, an absent slot or a body, so callers can follow stored links without
// checking them first.
const GROUP_HEADER *pGroupHeader(U16 u16Uid)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Uid) ? T_NAV_pGetGroupSlot(u16Uid) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &pSlot->header : nullptr;
}

BOOLEAN bInList(U16 u16Uid)
{
    for (U16 i = 0; i < S.u16ListCount; ++i) {
        if (S.au16ListIDs[i] == u16Uid) {
            return TRUE;
        }
    }
    return FALSE;
}

// Puts the page that holds the item on screen with it highlighted; the first
// page otherwise.
void vPlaceHighlight(U16 u16Highlight)
{
    // Set before the search, so an item that is not in the list leaves the first page with its
    // first row highlighted.
    S.u16HighlightIndex = 0;
    S.u16FirstShowItemIndexInList = 0;
    // A page size of 0 must end here, because the position is divided by it below.
    if (u16Highlight == NAV_UID_NONE || S.u16MaxShowItems == 0) {
        return;
    }
    for (U16 i = 0; i < S.u16ListCount; ++i) {
        if (S.au16ListIDs[i] == u16Highlight) {
            // Item 17 with 5 rows to a page gives highlight 2 and first index 15, so pages start
            // at multiples of the page size.
            S.u16HighlightIndex = static_cast<U16>(i % S.u16MaxShowItems);
            S.u16FirstShowItemIndexInList = static_cast<U16>(i - S.u16HighlightIndex);
            return;
        }
    }
}

// State of an empty list: no row can be highlighted, and while the window is up the input goes to
// the options menu.
void vNoRows(void)
{
    S.au16ShowItemIDs[0] = NAV_UID_NONE;
    S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    if (S.bWindowUp) {
        S.eInputState = STATE_OPTIONS_MENU;
    }
}

void vWritePathEntry(U16 u16Uid)
{
    // The depth counts from 1, so depth 1 writes entry 0. A depth of 0 or beyond the table writes
    // nothing, which matters because T_NAV_GROUP_vOpenDirectory raises the depth without a limit.
    if (S.u16CurrentGroupPathDepth >= 1 && S.u16CurrentGroupPathDepth <= NAV_GROUP_PATH_DEPTH) {
        T_NAV_GROUP_vCopyItemName(u16Uid, S.aacGroupPath[S.u16CurrentGroupPathDepth - 1], NAV_GROUP_PATH_NAME_BYTES);
    }
}

// Collects up to u32Room group names from u16Start up to, not including, the
// root, deepest first; returns how many.
U32 u32CollectNamesToRoot(U16 u16Start, char (*paacOut)[NAV_GROUP_PATH_NAME_BYTES], U32 u32Room)
{
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    U32 n = 0;
    U16 u16Group = u16Start;
    // The step count ends a parent chain that runs in a circle, and the room ends one deeper than
    // the caller's array. For root, A, B and a start at B the result is B, A and the count 2.
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS && n < u32Room; ++u32Step) {
        if (u16Group == u16Root || u16Group == NAV_UID_NONE) {
            break;
        }
        const GROUP_HEADER *pHeader = pGroupHeader(u16Group);
        if (pHeader == nullptr) {
            break;
        }
        T_NAV_GROUP_vCopyItemName(u16Group, paacOut[n++], NAV_GROUP_PATH_NAME_BYTES);
        u16Group = pHeader->u16ParentIndex;
    }
    return n;
}

} // namespace

void T_NAV_GROUP_vFillRows(void)
{
    // Both numbers are unsigned, so a first index past the end must give 0 here and not a huge
    // difference. A list of 12 with first index 10 and 5 rows to a page shows 2 rows.
    const U32 u32Left = S.u16FirstShowItemIndexInList < S.u16ListCount
                            ? static_cast<U32>(S.u16ListCount - S.u16FirstShowItemIndexInList)
                            : 0;
    const U32 u32Max = S.u16MaxShowItems < NAV_GROUP_ROWS_MAX ? S.u16MaxShowItems : NAV_GROUP_ROWS_MAX;
    S.u16ShowItemsCount = static_cast<U16>(u32Left < u32Max ? u32Left : u32Max);
    for (U32 i = 0; i < NAV_GROUP_ROWS_MAX; ++i) {
        const U32 u32From = S.u16FirstShowItemIndexInList + i;
        const BOOLEAN bRow = i < S.u16ShowItemsCount;
        // Rows past the count are set to NAV_UID_NONE, so nothing of the previous page remains;
        // the list is read only for rows that exist.
        S.au16ShowItemIDs[i] = bRow ? S.au16ListIDs[u32From] : NAV_UID_NONE;
        S.au16ShowCurrentParentID[i] = bRow ? S.au16CurrentParentID[u32From] : NAV_UID_NONE;
    }
    if (S.u16ShowItemsCount == 0) {
        S.au16ShowItemIDs[0] = NAV_UID_NONE;
    }
}

// Flattens the group's chain of bodies into the list, then sorts, places the highlight and fills
// the page. A uid without a group header leaves the current directory and its list as they are.
// The result is TRUE in both cases.
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 u16Group, U16 u16Highlight)
{
    const GROUP_HEADER *pHeader = pGroupHeader(u16Group);
    if (pHeader != nullptr) {
        S.u16CurrentGroupID = u16Group;
        S.u16ParentGroupID = pHeader->u16ParentIndex;
        vWritePathEntry(u16Group);
        for (U32 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
            S.au16ListIDs[i] = NAV_UID_NONE;
            S.au16CurrentParentID[i] = u16Group;
        }
        S.u16ListCount = 0;
        // A chain that comes back to a body already read ends there: the
        // loop is cut in the list, never followed.
        std::bitset<NAV_WAYPOINT_SLOTS> seen;
        U16 u16Body = pHeader->u16FirstBodyIndex;
        // Ends at the chain's end, at a full list or at a link that is not a group uid; the
        // visited set covers chains that return to an earlier body.
        while (u16Body != NAV_UID_NONE && S.u16ListCount < NAV_GROUP_LIST_MAX && NAV_bIsGroupUid(u16Body)) {
            const U16 u16Slot = NAV_u16GroupSlot(u16Body);
            if (seen.test(u16Slot)) {
                break;
            }
            seen.set(u16Slot);
            const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Body);
            // A body naming itself as its next is damaged as a whole: none
            // of its links is read.
            if (pSlot == nullptr || pSlot->body.u8Status != NAV_SLOT_GROUP_BODY ||
                pSlot->body.u16NextIndex == u16Body) {
                break;
            }
            for (U16 u16Item : pSlot->body.u16Item) {
                // An empty link is skipped and does not end the body, so holes between links are
                // allowed. Links A, none, B, A enter A and B once each, with the second A
                // reported.
                if (u16Item == NAV_UID_NONE || S.u16ListCount >= NAV_GROUP_LIST_MAX) {
                    continue;
                }
                if (bInList(u16Item)) {
                    T_NAV_GROUP_DATA_vDisplayGroupNavDataError(__FILE__, __LINE__);
                    continue;
                }
                // A link must name valid stored data and an item of a known kind to get a row.
                if (T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Item) &&
                    T_NAV_GROUP_eItemKind(u16Item) != NAV_KIND_NONE) {
                    S.au16ListIDs[S.u16ListCount++] = u16Item;
                }
            }
            u16Body = pSlot->body.u16NextIndex;
        }
        // The sort comes before the highlight, which is found by list position, and the rows come
        // last because they depend on the first index set there.
        T_NAV_GROUP_vSortByOrder();
        vPlaceHighlight(u16Highlight);
        T_NAV_GROUP_vFillRows();
        if (S.u16ShowItemsCount > 0) {
            T_NAV_GROUP_vComputeChartScale();
        } else {
            vNoRows();
        }
    } else if (S.u16ShowItemsCount > 0) {
        T_NAV_GROUP_vComputeChartScale();
    } else {
        vNoRows();
    }
    T_NAV_GROUP_vCopyLangText(S.acHighSelectionBarText, sizeof S.acHighSelectionBarText, Sort_By);
    // Rebuilds the whole path from the parent links, which also corrects the depth and replaces
    // the single entry written above.
    T_NAV_GROUP_vGenerateGroupPath(S.u16CurrentGroupID);
    return TRUE;
}

// Lists the route's waypoints in their stored order, without the sorting and duplicate check of a
// group, so a waypoint used twice has two rows. An unknown route leaves the list unchanged, and
// the result is still TRUE.
BOOLEAN T_NAV_GROUP_bEnterRoute(U16 u16Route, U16 u16Highlight)
{
    const ROUTE *pRoute = NAV_bIsRouteUid(u16Route) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route)) : nullptr;
    if (pRoute != nullptr) {
        // When a route is entered from a route, as on a refresh, the parent is kept; otherwise the
        // route would become its own parent.
        if (!NAV_bIsRouteUid(S.u16CurrentGroupID)) {
            S.u16ParentGroupID = S.u16CurrentGroupID;
        }
        S.u16CurrentGroupID = u16Route;
        vWritePathEntry(u16Route);
        // The stored count is limited to the array's size before it is used. The list must have
        // room for NAV_ROUTE_WAYPOINTS entries, since u16ListCount takes this number.
        const U32 u32Count = pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount : NAV_ROUTE_WAYPOINTS;
        for (U32 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
            S.au16ListIDs[i] = i < u32Count ? pRoute->anWaypoint[i] : NAV_UID_NONE;
            S.au16CurrentParentID[i] = u16Route;
        }
        S.u16ListCount = static_cast<U16>(u32Count);
        vPlaceHighlight(u16Highlight);
        T_NAV_GROUP_vFillRows();
    }
    if (S.u16ShowItemsCount == 0) {
        vNoRows();
    }
    T_NAV_GROUP_vCopyLangText(S.acHighSelectionBarText, sizeof S.acHighSelectionBarText, Reverse);
    // Inside a route the path keeps the groups above it and the route's name written by
    // vWritePathEntry. It is rebuilt only if the current directory is still a group.
    if (NAV_bIsGroupUid(S.u16CurrentGroupID)) {
        T_NAV_GROUP_vGenerateGroupPath(S.u16CurrentGroupID);
    }
    return TRUE;
}

// Reads the current directory again from the store and puts the given item's page on screen. With
// neither a group nor a route current, nothing happens.
void T_NAV_GROUP_bEnterDirectory(U16 u16Highlight)
{
    if (NAV_bIsGroupUid(S.u16CurrentGroupID)) {
        (void)T_NAV_GROUP_bEnterGroup(S.u16CurrentGroupID, u16Highlight);
    } else if (NAV_bIsRouteUid(S.u16CurrentGroupID)) {
        (void)T_NAV_GROUP_bEnterRoute(S.u16CurrentGroupID, u16Highlight);
    }
}

void T_NAV_GROUP_vOpenDirectory(U32 /*u32Unused*/)
{
    // Without a valid highlight, as in an empty list, the item is NAV_UID_NONE.
    const U16 u16Item = S.u16HighlightIndex < S.u16ShowItemsCount && S.u16HighlightIndex < NAV_GROUP_ROWS_MAX
                            ? S.au16ShowItemIDs[S.u16HighlightIndex]
                            : NAV_UID_NONE;
    // Raised before entering, because vWritePathEntry stores the new name at depth - 1. For a
    // group the depth is computed afresh afterwards; for a route this value stays.
    S.u16CurrentGroupPathDepth++;
    if (T_NAV_GROUP_eItemKind(u16Item) == NAV_KIND_GROUP) {
        (void)T_NAV_GROUP_bEnterGroup(u16Item, NAV_UID_NONE);
    } else if (T_NAV_GROUP_eItemKind(u16Item) == NAV_KIND_ROUTE) {
        (void)T_NAV_GROUP_bEnterRoute(u16Item, NAV_UID_NONE);
    }
    // An empty directory keeps the no-highlight value that vNoRows has set.
    if (S.u16ShowItemsCount > 0) {
        S.u16HighlightIndex = 0;
    }
}

void T_NAV_GROUP_vGenerateGroupPath(U16 u16Group)
{
    // A route has no parent link to follow, so the path built so far stays as it is.
    if (NAV_bIsRouteUid(u16Group)) {
        return;
    }
    if (u16Group == NAV_UID_NONE) {
        S.u16CurrentGroupPathDepth = 0;
        return;
    }
    // The walk goes from the group up to the root, so the names arrive in reverse and are
    // collected here first. For root, A, B they come as B, A, root and are stored as root, A, B
    // with depth 3. In a tree deeper than the table the names nearest the root are left out.
    char aacNames[NAV_GROUP_PATH_DEPTH][NAV_GROUP_PATH_NAME_BYTES] = {};
    U32 n = 0;
    U16 u16At = u16Group;
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS && n < NAV_GROUP_PATH_DEPTH; ++u32Step) {
        const GROUP_HEADER *pHeader = pGroupHeader(u16At);
        if (pHeader == nullptr) {
            break;
        }
        T_NAV_GROUP_vCopyItemName(u16At, aacNames[n++], NAV_GROUP_PATH_NAME_BYTES);
        if (pHeader->u16ParentIndex == NAV_UID_NONE) {
            break;
        }
        u16At = pHeader->u16ParentIndex;
    }
    for (U32 i = 0; i < n; ++i) {
        std::memcpy(S.aacGroupPath[i], aacNames[n - 1 - i], NAV_GROUP_PATH_NAME_BYTES);
    }
    S.u16CurrentGroupPathDepth = static_cast<U16>(n);
}

// Builds the path of the highlighted row's item from its own parents, not from the current
// directory. Entry 0 is left untouched, and the names go in from entry 1, outermost first.
void T_NAV_GROUP_vGetRootPath(void)
{
    const U16 u16Row = S.u16HighlightIndex < NAV_GROUP_ROWS_MAX ? S.u16HighlightIndex : 0;
    const U16 u16Item = S.au16ShowItemIDs[u16Row];
    const U16 u16Parent = S.au16ShowCurrentParentID[u16Row];
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    constexpr U32 ROOM = NAV_GROUP_PATH_DEPTH - 1;
    char aacNames[NAV_GROUP_PATH_DEPTH][NAV_GROUP_PATH_NAME_BYTES] = {};
    // The early returns below leave the depth at 0.
    S.u16CurrentGroupPathDepth = 0;
    U32 n = 0;
    switch (T_NAV_GROUP_eItemKind(u16Item)) {
    case NAV_KIND_GROUP: {
        const GROUP_HEADER *pHeader = pGroupHeader(u16Item);
        if (pHeader != nullptr) {
            // Starts at the parent, so the path shows where the group lies and not the group
            // itself.
            n = u32CollectNamesToRoot(pHeader->u16ParentIndex, aacNames, ROOM);
        }
        break;
    }
    case NAV_KIND_WAYPOINT: {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Item);
        if (pWp == nullptr || pWp->u8Status == NAV_SLOT_FREE) {
            return;
        }
        U16 u16From = u16Parent;
        // A waypoint found in a route gets the route's name as its deepest entry, and the groups
        // continue from the grandparent noted with the search result. For route X in group A below
        // the root, entry 1 becomes A, entry 2 becomes X and the depth 3.
        if (NAV_bIsRouteUid(u16Parent) && u16Parent != u16Root) {
            T_NAV_GROUP_vCopyItemName(u16Parent, aacNames[n++], NAV_GROUP_PATH_NAME_BYTES);
            u16From = S.u16HighLightSearchResultListIndex < NAV_GROUP_LIST_MAX
                          ? S.au16CurrentGrandParentID[S.u16HighLightSearchResultListIndex]
                          : NAV_UID_NONE;
        }
        n += u32CollectNamesToRoot(u16From, aacNames + n, ROOM - n);
        break;
    }
    case NAV_KIND_ROUTE:
    case NAV_KIND_TRACK:
        n = u32CollectNamesToRoot(u16Parent, aacNames, ROOM);
        break;
    default:
        // Two zero bytes empty an entry in both the 8-bit and the 16-bit text form.
        for (U32 i = 1; i < NAV_GROUP_PATH_DEPTH; ++i) {
            S.aacGroupPath[i][0] = 0;
            S.aacGroupPath[i][1] = 0;
        }
        return;
    }
    for (U32 i = 0; i < n; ++i) {
        std::memcpy(S.aacGroupPath[1 + i], aacNames[n - 1 - i], NAV_GROUP_PATH_NAME_BYTES);
    }
    // Counts entry 0 as well, so an item directly below the root gives depth 1.
    S.u16CurrentGroupPathDepth = static_cast<U16>(n + 1);
}

// Only notes the low 16 bits in u16NewMarkedWpUid; the highlight index and the rows stay as they
// are.
void T_NAV_GROUP_vSetCurrentHighlight(U32 u32Slot)
{
    S.u16NewMarkedWpUid = static_cast<U16>(u32Slot);
}

// Ends the busy notice once the item is among the rows of the current page. An item on another
// page of the list leaves the notice up.
void T_NAV_vCheckShowItemExist(U16 u16Uid)
{
    if (!T_NAV_bIsBusyNotice()) {
        return;
    }
    for (U16 u16Row : S.au16ShowItemIDs) {
        if (u16Row == u16Uid) {
            T_NAV_vSetBusyNotice(FALSE);
            return;
        }
    }
}
