// The chart preview of the highlighted row: which items the small chart
// shows, the scale that fits them (chosen when the highlight changes and
// kept in "INCN"), and the centre computed at each frame.
//
// A group's contents are walked depth first through its subgroups with an
// explicit stack and a visited set over the slots, so that a damaged tree
// cannot hang the walk; a body chain that loops back into the same group's
// chain is cut and stored, which repairs it for every later walk.
#include "t_nav_group_priv.h"

#include <bitset>
#include <climits>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"

// Writes in this file whose result is cast away ((void)): the preview's scale key is a display value (a
// test-mode owner is meant to win); the body written back is one read from the store, which the store accepts.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

constexpr S32 SCALE_WAYPOINT = 16;
constexpr S32 SCALE_TRACK = 15;
constexpr S32 SCALE_MIN = 9;
constexpr S32 SCALE_MAX = 23;
constexpr U64 PREVIEW_W_PX = 311;
constexpr U64 PREVIEW_H_PX = 184;

bool bIsOwnTrack(U16 u16Uid) { return NAV_bIsTrackUidOfUnit(u16Uid, T_NAV_GROUP_DATA_u16Getu7UnitID()); }

void vAppend(U16 u16Uid)
{
    if (S.u16ShowGroupListCount < NAV_GROUP_LIST_MAX) {
        S.au16ShowGroupListIDs[S.u16ShowGroupListCount++] = u16Uid;
    }
}

void vClearList(void)
{
    for (U16 &u : S.au16ShowGroupListIDs) {
        u = NAV_UID_NONE;
    }
    S.u16ShowGroupListCount = 0;
}

U32 u32Bits(U64 v)
{
    U32 n = 0;
    for (; v != 0; v >>= 1) {
        ++n;
    }
    return n;
}

// The smallest scale at which a span fits the given pixels: 2^(32 - s)
// pixels per 2^20 Mercator metres.
S32 s32ScaleFor(U64 u64Span, U64 u64Pixels)
{
    const U64 u64Fit = u64Span == 0 ? (u64Pixels << 19) : ((u64Pixels << 20) / u64Span) / 2;
    return 32 - static_cast<S32>(u32Bits(u64Fit));
}

struct Box {
    bool bAny = false;
    S32 left = 0, bottom = 0, right = 0, top = 0;
    void Add(const POINT &pt)
    {
        if (!bAny) {
            left = right = pt.x;
            bottom = top = pt.y;
            bAny = true;
            return;
        }
        left = pt.x < left ? pt.x : left;
        right = pt.x > right ? pt.x : right;
        bottom = pt.y < bottom ? pt.y : bottom;
        top = pt.y > top ? pt.y : top;
    }
};

void vAddWaypoint(Box &box, U16 u16Uid)
{
    if (!NAV_bIsWaypointUid(u16Uid) || T_NAV_pGetWaypoint(u16Uid) == nullptr) {
        return;
    }
    POINT pt{};
    T_NAV_vCopyWaypointPoint(u16Uid, &pt);
    box.Add(pt);
}

// Positions come from waypoint slots only: a route adds its waypoints, a
// track the corners of its box.
Box tBoxOfList(void)
{
    Box box;
    for (U16 i = 0; i < S.u16ShowGroupListCount; ++i) {
        const U16 u16Uid = S.au16ShowGroupListIDs[i];
        if (NAV_bIsWaypointUid(u16Uid)) {
            vAddWaypoint(box, u16Uid);
        } else if (NAV_bIsRouteUid(u16Uid)) {
            const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
            const U32 n = pRoute == nullptr ? 0 : pRoute->nCount;
            for (U32 k = 0; k < n && k < NAV_ROUTE_WAYPOINTS; ++k) {
                vAddWaypoint(box, pRoute->anWaypoint[k]);
            }
        } else if (bIsOwnTrack(u16Uid)) {
            const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid));
            if (pTrack != nullptr && pTrack->u16Count > 0) {
                box.Add(pTrack->ptLowerLeft);
                box.Add(pTrack->ptUpperRight);
            }
        }
    }
    return box;
}

const GROUP_SLOT *pSlotOfStatus(U16 u16Uid, U8 u8Status)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Uid) ? T_NAV_pGetGroupSlot(u16Uid) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == u8Status) ? pSlot : nullptr;
}

// One level of the depth-first walk: the group, the body being read and the
// next entry of it.
struct WalkLevel {
    U16 u16Group;
    U16 u16Body;
    U8 u8Entry;
};

// The group whose walk reached each body slot (0xFFFF: none yet).
U16 s_au16BodyReachedBy[NAV_WAYPOINT_SLOTS];
WalkLevel s_aWalk[NAV_WAYPOINT_SLOTS];

// Enters a body of the group at the top of the walk: FALSE when the group's
// walk ends here (missing body, a loop cut, or a body of another chain).
bool bEnterBody(WalkLevel &level, U16 u16Body)
{
    const GROUP_SLOT *pBody = pSlotOfStatus(u16Body, NAV_SLOT_GROUP_BODY);
    if (pBody == nullptr) {
        return false;
    }
    const U16 u16Slot = NAV_u16GroupSlot(u16Body);
    if (s_au16BodyReachedBy[u16Slot] != NAV_UID_NONE) {
        return false;
    }
    s_au16BodyReachedBy[u16Slot] = level.u16Group;
    const U16 u16Next = pBody->body.u16NextIndex;
    if (NAV_bIsGroupUid(u16Next) && s_au16BodyReachedBy[NAV_u16GroupSlot(u16Next)] == level.u16Group) {
        GROUP_SLOT tCut = *pBody;
        tCut.body.u16NextIndex = NAV_UID_NONE;
        (void)T_NAV_bSetGroupSlot(u16Body, &tCut);
        return false;
    }
    level.u16Body = u16Body;
    level.u8Entry = 0;
    return true;
}

} // namespace

void T_NAV_GROUP_vShowGroupList(U16 u16Group)
{
    const GROUP_SLOT *pHead = pSlotOfStatus(u16Group, NAV_SLOT_GROUP_HEADER);
    if (pHead == nullptr) {
        return;
    }
    std::memset(s_au16BodyReachedBy, 0xFF, sizeof s_au16BodyReachedBy);
    std::bitset<NAV_WAYPOINT_SLOTS> groupsSeen;
    groupsSeen.set(NAV_u16GroupSlot(u16Group));
    U32 u32Depth = 0;
    s_aWalk[0] = WalkLevel{u16Group, NAV_UID_NONE, 0};
    if (!bEnterBody(s_aWalk[0], pHead->header.u16FirstBodyIndex)) {
        return;
    }
    u32Depth = 1;
    while (u32Depth > 0 && S.u16ShowGroupListCount < NAV_GROUP_LIST_MAX) {
        WalkLevel &level = s_aWalk[u32Depth - 1];
        const GROUP_SLOT *pBody = pSlotOfStatus(level.u16Body, NAV_SLOT_GROUP_BODY);
        if (pBody == nullptr || level.u8Entry >= NAV_GROUP_BODY_ITEMS) {
            const U16 u16Next = pBody == nullptr ? NAV_UID_NONE : pBody->body.u16NextIndex;
            if (!NAV_bIsGroupUid(u16Next) || !bEnterBody(level, u16Next)) {
                --u32Depth;
            }
            continue;
        }
        const U16 u16Item = pBody->body.u16Item[level.u8Entry++];
        if (NAV_bIsGroupUid(u16Item)) {
            const U16 u16Slot = NAV_u16GroupSlot(u16Item);
            const GROUP_SLOT *pSub = pSlotOfStatus(u16Item, NAV_SLOT_GROUP_HEADER);
            if (pSub == nullptr || groupsSeen.test(u16Slot) || u32Depth >= NAV_WAYPOINT_SLOTS) {
                continue;
            }
            groupsSeen.set(u16Slot);
            WalkLevel &sub = s_aWalk[u32Depth];
            sub = WalkLevel{u16Item, NAV_UID_NONE, 0};
            if (bEnterBody(sub, pSub->header.u16FirstBodyIndex)) {
                ++u32Depth;
            }
        } else if (NAV_bIsWaypointUid(u16Item) || NAV_bIsRouteUid(u16Item) || bIsOwnTrack(u16Item)) {
            vAppend(u16Item);
        }
    }
}

void T_NAV_GROUP_vComputeChartScale(void)
{
    vClearList();
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    if (u16Uid == NAV_UID_NONE) {
        return;
    }
    if (NAV_bIsWaypointUid(u16Uid)) {
        (void)H_DATABASE_bUpdateValueS32(FCID("INCN"), SCALE_WAYPOINT, P_NORMAL);
        return;
    }
    if (bIsOwnTrack(u16Uid)) {
        (void)H_DATABASE_bUpdateValueS32(FCID("INCN"), SCALE_TRACK, P_NORMAL);
        return;
    }
    if (NAV_bIsRouteUid(u16Uid)) {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
        if (pRoute != nullptr && pRoute->nCount >= 1 && pRoute->nCount <= NAV_ROUTE_WAYPOINTS) {
            for (U32 k = 0; k < pRoute->nCount; ++k) {
                if (NAV_bIsWaypointUid(pRoute->anWaypoint[k])) {
                    vAppend(pRoute->anWaypoint[k]);
                }
            }
        }
    } else if (NAV_bIsGroupUid(u16Uid) && u16Uid != NAV_UID_ROOT_LOCKED) {
        T_NAV_GROUP_vShowGroupList(u16Uid);
    }
    const Box box = tBoxOfList();
    if (!box.bAny) {
        return;
    }
    const U64 dx = static_cast<U64>(static_cast<S64>(box.right) - box.left);
    const U64 dy = static_cast<U64>(static_cast<S64>(box.top) - box.bottom);
    const S32 sX = s32ScaleFor(dx, PREVIEW_W_PX);
    const S32 sY = s32ScaleFor(dy, PREVIEW_H_PX);
    S32 s = sX > sY ? sX : sY;
    s = s > SCALE_MAX ? SCALE_MAX : (s < SCALE_MIN ? SCALE_MIN : s);
    (void)H_DATABASE_bUpdateValueS32(FCID("INCN"), s, P_NORMAL);
}

void T_NAV_GROUP_vComputeCenterPosition(POINT *pCentre, POINT *pLowerLeft, POINT *pUpperRight)
{
    const Box box = tBoxOfList();
    if (!box.bAny) {
        return;
    }
    if (pLowerLeft != nullptr) {
        *pLowerLeft = POINT{box.left, box.bottom};
    }
    if (pUpperRight != nullptr) {
        *pUpperRight = POINT{box.right, box.top};
    }
    if (pCentre != nullptr) {
        pCentre->x = static_cast<S32>((static_cast<S64>(box.left) + box.right) / 2);
        pCentre->y = static_cast<S32>((static_cast<S64>(box.bottom) + box.top) / 2);
    }
}

BOOLEAN T_NAV_GROUP_bPreviewItems(void)
{
    U16 *pItems = S.au16ItemsToDisplayOnChart;
    pItems[0] = NAV_UID_NONE;
    if (S.u16HighlightIndex == NAV_GROUP_NO_HIGHLIGHT) {
        return TRUE;
    }
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    switch (T_NAV_GROUP_eItemKind(u16Uid)) {
    case NAV_KIND_WAYPOINT: {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Uid);
        if (pWp != nullptr) {
            S.positionChartCenter = pWp->pt;
        }
        pItems[0] = u16Uid;
        pItems[1] = NAV_UID_NONE;
        return TRUE;
    }
    case NAV_KIND_ROUTE:
        T_NAV_GROUP_vComputeCenterPosition(&S.positionChartCenter, nullptr, nullptr);
        pItems[0] = u16Uid;
        pItems[1] = NAV_UID_NONE;
        return TRUE;
    case NAV_KIND_GROUP: {
        const U16 n = S.u16ShowGroupListCount < NAV_GROUP_LIST_MAX ? S.u16ShowGroupListCount
                                                                   : static_cast<U16>(NAV_GROUP_LIST_MAX);
        std::memcpy(pItems, S.au16ShowGroupListIDs, n * sizeof(U16));
        pItems[n] = NAV_UID_NONE;
        T_NAV_GROUP_vComputeCenterPosition(&S.positionChartCenter, nullptr, nullptr);
        return TRUE;
    }
    case NAV_KIND_TRACK: {
        const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid));
        if (pTrack != nullptr) {
            S.positionChartCenter = pTrack->ptFirst;
        }
        pItems[0] = u16Uid;
        pItems[1] = NAV_UID_NONE;
        return TRUE;
    }
    default: return FALSE;
    }
}
