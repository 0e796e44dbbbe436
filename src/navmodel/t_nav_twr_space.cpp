// The navigation store's group-content searches, data-space forms and sync
// image (see t_nav_twr_area.h). The searches run under the caller's
// RES_NAV_DATA.
#include <algorithm>
#include <array>
#include <cstring>

#include "l_mutex.h"
#include "linuxsvc.h"
#include "t_nav_data.h"
#include "t_nav_group_data.h"
#include "t_nav_twr_area.h"

namespace {

constexpr U8 ST_HEADER = 16;
constexpr U8 ST_BODY = 17;
constexpr U8 ST_RESERVED = 63;

bool IsGroupSlotStatus(U8 status) { return status == ST_HEADER || status == ST_BODY || status == ST_RESERVED; }

// Whether an item of a group equals the item to add, by kind.
bool SameContent(U16 item, U16 wanted) {
    if (NAV_bIsWaypointUid(item) && NAV_bIsWaypointUid(wanted)) {
        const WAYPOINT *a = T_NAV_pGetWaypoint(item);
        const WAYPOINT *b = T_NAV_pGetWaypoint(wanted);
        return a != nullptr && b != nullptr && T_NAV_bWaypointCompare(a, b);
    }
    if (NAV_bIsGroupUid(item) && NAV_bIsGroupUid(wanted)) {
        const GROUP_HEADER *a = NAV_GROUP_pHeader(item);
        const GROUP_HEADER *b = NAV_GROUP_pHeader(wanted);
        return a != nullptr && b != nullptr && T_NAV_bGroupCompare(a, b);
    }
    if (NAV_bIsRouteUid(item) && NAV_bIsRouteUid(wanted)) {
        const ROUTE *a = T_NAV_pGetRoute(NAV_u16RouteIndex(item));
        const ROUTE *b = T_NAV_pGetRoute(NAV_u16RouteIndex(wanted));
        return a != nullptr && b != nullptr && T_NAV_bCompareRoutes(a, b);
    }
    if (NAV_GROUP_bIsOwnTrack(item) && NAV_GROUP_bIsOwnTrack(wanted)) {
        TRACK_HEADER *a = T_NAV_pGetTrackHeader(item & 0x3F);
        TRACK_HEADER *b = T_NAV_pGetTrackHeader(wanted & 0x3F);
        return a != nullptr && b != nullptr &&
               T_NAV_DATA_bTrackCompareEX(reinterpret_cast<TRACK *>(a), reinterpret_cast<TRACK *>(b));
    }
    return false;
}

template <typename Match>
U16 WalkChain(U16 start, bool bStopAtLockedRun, Match match) {
    U16 cur = start;
    NAV_GROUP_vResetVisited(cur);
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(cur);
        if (pSlot == nullptr) return NAV_UID_NONE;
        const GROUP_BODY &body = pSlot->body;
        if (body.u8Status == ST_BODY)
            for (U16 item : body.u16Item)
                if (item != NAV_UID_NONE && match(item)) return item;
        const U16 next = body.u16NextIndex;
        if (bStopAtLockedRun && next == NAV_UID_ROOT_LOCKED) return NAV_UID_NONE;
        if (next == cur || NAV_GROUP_eStep(next) != NAV_STEP_OK) return NAV_UID_NONE;
        cur = next;
    }
    return NAV_UID_NONE;
}

} // namespace

BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 groupUid, U16 itemUid) {
    if (itemUid == NAV_UID_NONE || !NAV_bIsGroupUid(groupUid)) return FALSE;
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(groupUid);
    if (pSlot == nullptr || !IsGroupSlotStatus(pSlot->header.u8Status)) return FALSE;
    U16 start = pSlot->header.u16FirstBodyIndex;
    if (groupUid == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_bIsNotSharedLink(itemUid))
        start = NAV_UID_ROOT_LOCKED;
    return WalkChain(start, true, [&](U16 item) { return SameContent(item, itemUid); }) != NAV_UID_NONE ? TRUE
                                                                                                    : FALSE;
}

BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 routeUid, U16 waypointUid) {
    if (!NAV_bIsRouteUid(routeUid) || !NAV_bIsWaypointUid(waypointUid)) return FALSE;
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(routeUid));
    const WAYPOINT *pNew = T_NAV_pGetWaypoint(waypointUid);
    // An empty route has no last waypoint to be equal to.
    if (pRoute == nullptr || pNew == nullptr || pRoute->nCount == 0 || pRoute->nCount > 50) return FALSE;
    const WAYPOINT *pLast = T_NAV_pGetWaypoint(pRoute->anWaypoint[pRoute->nCount - 1]);
    if (pLast == nullptr) return FALSE;
    const bool bSame = pLast->u8Icon == pNew->u8Icon && pLast->u16Depth == pNew->u16Depth &&
                       pLast->u32DateTime == pNew->u32DateTime && pLast->pt.x == pNew->pt.x &&
                       pLast->pt.y == pNew->pt.y && std::memcmp(pLast->sName, pNew->sName, 12) == 0;
    return bSame ? TRUE : FALSE;
}

U16 T_NAV_u16FindInGroup(COMPARE_STYLE eStyle, const void *pRecord, U16 groupUid) {
    if (pRecord == nullptr || !NAV_bIsGroupUid(groupUid)) return NAV_UID_NONE;
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(groupUid);
    if (pSlot == nullptr || !IsGroupSlotStatus(pSlot->header.u8Status)) return NAV_UID_NONE;
    auto match = [&](U16 item) -> bool {
        switch (eStyle) {
        case FIND_GROUPHEADER_IN_GROUP: {
            const GROUP_HEADER *p = NAV_bIsGroupUid(item) ? NAV_GROUP_pHeader(item) : nullptr;
            return p != nullptr && T_NAV_bGroupCompare(p, static_cast<const GROUP_HEADER *>(pRecord));
        }
        case FIND_WAYPOINT_IN_GROUP: {
            const WAYPOINT *p = NAV_bIsWaypointUid(item) ? T_NAV_pGetWaypoint(item) : nullptr;
            const WAYPOINT *w = static_cast<const WAYPOINT *>(pRecord);
            return p != nullptr && p->u8Icon == w->u8Icon && p->u16Depth == w->u16Depth &&
                   p->u32DateTime == w->u32DateTime && p->pt.x == w->pt.x && p->pt.y == w->pt.y &&
                   std::memcmp(p->sName, w->sName, 12) == 0;
        }
        case FIND_ROUTE_IN_GROUP: {
            const ROUTE *p = NAV_bIsRouteUid(item) ? T_NAV_pGetRoute(NAV_u16RouteIndex(item)) : nullptr;
            return p != nullptr && T_NAV_bCompareRoutes(p, static_cast<const ROUTE *>(pRecord));
        }
        case FIND_TRACK_IN_GROUP: {
            TRACK_HEADER *p = NAV_GROUP_bIsOwnTrack(item) ? T_NAV_pGetTrackHeader(item & 0x3F) : nullptr;
            return p != nullptr && T_NAV_DATA_bTrackCompareEX(reinterpret_cast<TRACK *>(p),
                                                              reinterpret_cast<TRACK *>(const_cast<void *>(pRecord)));
        }
        }
        return false;
    };
    return WalkChain(pSlot->header.u16FirstBodyIndex, false, match);
}

BOOLEAN T_NAV_bCompareRoutesEX(ROUTE *pMain, ROUTE *pOther, NAV_DATA_SPACE *pData) {
    if (pMain == nullptr || pOther == nullptr) return FALSE;
    if (pData == nullptr) return T_NAV_bCompareRoutes(pMain, pOther);
    if (pMain->nCount != pOther->nCount || pMain->u32DateTime != pOther->u32DateTime ||
        std::memcmp(pMain->sName, pOther->sName, sizeof pMain->sName) != 0)
        return FALSE;
    for (U32 i = 0; i < pMain->nCount && i < 50; ++i) {
        // An entry naming no slot has no record to compare: such routes differ.
        const U16 a = pMain->anWaypoint[i];
        const U16 b = pOther->anWaypoint[i];
        const WAYPOINT *pa = T_NAV_pGetWaypoint(a);
        if (pa == nullptr || pData->pWaypoint == nullptr || b >= pData->u16WaypointCount) return FALSE;
        if (std::memcmp(pa, &pData->pWaypoint[b], sizeof *pa) != 0) return FALSE;
    }
    return TRUE;
}

BOOLEAN T_NAV_bFindRouteInGroup(ROUTE *pRoute, NAV_DATA_SPACE *pData, U16 groupUid) {
    if (pRoute == nullptr || NAV_GROUP_pHeader(groupUid) == nullptr) return FALSE;
    const U16 found = WalkChain(NAV_GROUP_pHeader(groupUid)->u16FirstBodyIndex, false, [&](U16 item) {
        ROUTE *p = NAV_bIsRouteUid(item) ? T_NAV_pGetRoute(NAV_u16RouteIndex(item)) : nullptr;
        return p != nullptr && T_NAV_bCompareRoutesEX(p, pRoute, pData);
    });
    return found != NAV_UID_NONE ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE *pData, U16 uid) {
    if (pData == nullptr) return T_NAV_bIsNotSharedLink(uid);
    if (NAV_bIsWaypointUid(uid) || NAV_bIsGroupUid(uid)) {
        const U16 slot = NAV_bIsGroupUid(uid) ? NAV_u16GroupSlot(uid) : uid;
        if (pData->pWaypoint == nullptr || slot >= pData->u16WaypointCount) return FALSE;
        return pData->pWaypoint[slot].bWpNotShared;
    }
    if (NAV_bIsRouteUid(uid)) {
        const U16 index = NAV_u16RouteIndex(uid);
        if (pData->pRoute == nullptr || index >= pData->u16RouteCount) return FALSE;
        return pData->pRoute[index].bRtNotShared;
    }
    return FALSE;
}

// ------------------------------------------------------------------ sync image

namespace {

constexpr std::array<U32, 256> MakeCrcTable() {
    std::array<U32, 256> table{};
    for (U32 n = 0; n < 256; ++n) {
        U32 c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<U32, 256> s_au32Crc = MakeCrcTable();
// The zlib CRC-32: the peer checks the image with zlib's crc32.
static_assert(s_au32Crc[1] == 0x77073096u);

U32 Crc32(U32 crc, const U8 *p, U32 n) {
    crc = ~crc;
    for (U32 i = 0; i < n; ++i) crc = s_au32Crc[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBE16(U8 *p, U16 v) { p[0] = static_cast<U8>(v >> 8); p[1] = static_cast<U8>(v); }
void PutBE32(U8 *p, U32 v) { PutBE16(p, static_cast<U16>(v >> 16)); PutBE16(p + 2, static_cast<U16>(v)); }

U32 SharedSlots() { return static_cast<U32>(std::max<S32>(T_NAV_s16GetMaxShareWaypointIndex() + 1, 0)); }
U32 SharedRoutes() { return static_cast<U32>(std::clamp<S32>(T_NAV_s16GetMaxShareRouteIndex() + 1, 0, 50)); }

// Appends slots 0..nSlots-1 and routes 0..nRoutes-1 in wire order at p and
// returns the end.
U8 *PutRecords(U8 *p, U32 nSlots, U32 nRoutes) {
    for (U32 i = 0; i < nSlots && i < 3000; ++i, p += 28) {
        std::memcpy(p, T_NAV_pGetWaypoint(i), 28);
        T_NAV_DATA_vGNDHostToBigEndian(NAV_DATA_TYPE_SLOT, p);
    }
    for (U32 i = 0; i < nRoutes; ++i, p += 128) {
        std::memcpy(p, T_NAV_pGetRoute(i), 128);
        T_NAV_DATA_vGNDHostToBigEndian(NAV_DATA_TYPE_ROUTE, p);
    }
    return p;
}

} // namespace

U8 *T_NAV_pGetGroupNavData(U8 *pBuffer) {
    if (pBuffer == nullptr) return nullptr;
    const U32 nSlots = std::min<U32>(SharedSlots(), 3000);
    const U32 nRoutes = SharedRoutes();
    PutBE16(pBuffer + 4, static_cast<U16>(nSlots));
    PutBE16(pBuffer + 6, static_cast<U16>(nRoutes));
    PutBE32(pBuffer + 8, 0);
    U8 *pEnd = PutRecords(pBuffer + 12, nSlots, nRoutes);
    PutBE32(pBuffer, Crc32(0, pBuffer + 12, static_cast<U32>(pEnd - (pBuffer + 12))));
    return pEnd;
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *pBuffer) {
    NAV_GROUP_vLock();
    U8 *pEnd = T_NAV_pGetGroupNavData(pBuffer);
    NAV_GROUP_vUnlock();
    return pEnd;
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataToMeshway(U8 *pBuffer) { return T_NAV_pBufferSendSyncedGroupNavDataBack(pBuffer); }

U32 T_NAV_u32HashAllSharedNavDataInBuffer(U8 *pRecords) {
    if (pRecords == nullptr) return 0;
    return Crc32(0, pRecords, std::min<U32>(SharedSlots(), 3000) * 28 + SharedRoutes() * 128);
}

U32 T_NAV_u32HashAllNavData() {
    U32 crc = 0;
    U8 record[128];
    for (U32 i = 0; i < 3000; ++i) {
        std::memcpy(record, T_NAV_pGetWaypoint(i), 28);
        T_NAV_DATA_vGNDHostToBigEndian(NAV_DATA_TYPE_SLOT, record);
        crc = Crc32(crc, record, 28);
    }
    for (U32 i = 0; i < 50; ++i) {
        std::memcpy(record, T_NAV_pGetRoute(i), 128);
        T_NAV_DATA_vGNDHostToBigEndian(NAV_DATA_TYPE_ROUTE, record);
        crc = Crc32(crc, record, 128);
    }
    return crc;
}

U32 T_NAV_u32HashAllSharedNavData() {
    U32 crc = 0;
    U8 record[128];
    for (U32 i = 0; i < std::min<U32>(SharedSlots(), 3000); ++i) {
        std::memcpy(record, T_NAV_pGetWaypoint(i), 28);
        T_NAV_DATA_vGNDHostToBigEndian(NAV_DATA_TYPE_SLOT, record);
        crc = Crc32(crc, record, 28);
    }
    for (U32 i = 0; i < SharedRoutes(); ++i) {
        std::memcpy(record, T_NAV_pGetRoute(i), 128);
        T_NAV_DATA_vGNDHostToBigEndian(NAV_DATA_TYPE_ROUTE, record);
        crc = Crc32(crc, record, 128);
    }
    return crc;
}
