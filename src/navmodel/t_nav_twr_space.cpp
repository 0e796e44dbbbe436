// The navigation store's group-content searches, data-space forms and sync
// image (see t_nav_twr_area.h). The searches run under the caller's
// RES_NAV_DATA.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "l_mutex.h"
#include "linuxsvc.h"
#include "t_nav_data.h"
#include "t_nav_group_data.h"
#include "t_nav_twr_area.h"
#include "t_nav_twr_store.h"
#include "h_memory.h"
#include "lang_text.h"
#include "u_lang.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the route saved is the caller's, passed on as the
// store would take it.

namespace {

// Slot statuses the searches accept for a group. WalkChain reads items from ST_BODY slots alone,
// but still follows the next link of a slot with another status.
constexpr U8 ST_HEADER = 16;
constexpr U8 ST_BODY = 17;
constexpr U8 ST_RESERVED = 63;

// A group UID may name a slot that now holds something else, so its status is checked before the
// slot is read as a group.
bool IsGroupSlotStatus(U8 status) { return status == ST_HEADER || status == ST_BODY || status == ST_RESERVED; }

// Whether an item of a group equals the item to add, by kind.
bool SameContent(U16 item, U16 wanted) {
    // Both UIDs must be of the same kind. A mixed pair, such as a waypoint and a route, fails
    // every test here and ends as not equal. A UID whose record can't be fetched is never equal,
    // not even to itself.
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
        // The low six bits of an own-track UID give its track number: a UID ending in 0x45 gives
        // 0x45 & 0x3F = 5.
        TRACK_HEADER *a = T_NAV_pGetTrackHeader(item & 0x3F);
        TRACK_HEADER *b = T_NAV_pGetTrackHeader(wanted & 0x3F);
        return a != nullptr && b != nullptr &&
               T_NAV_DATA_bTrackCompareEX(reinterpret_cast<TRACK *>(a), reinterpret_cast<TRACK *>(b));
    }
    return false;
}

// Walks a group's chain of bodies from start and returns the first item UID that match accepts, or
// NAV_UID_NONE. A NAV_UID_NONE start gives an empty walk. With bStopAtLockedRun the walk ends
// before the locked root run; without it the walk goes on through that link.
template <typename Match>
U16 WalkChain(U16 start, bool bStopAtLockedRun, Match match) {
    U16 cur = start;
    // The reset must come before the first NAV_GROUP_eStep call, so that this walk is judged on
    // its own steps. A match that started another WalkChain would go through the same reset in the
    // middle of this walk.
    NAV_GROUP_vResetVisited(cur);
    // The step limit ends the walk even when the links of a damaged chain never reach
    // NAV_UID_NONE.
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(cur);
        // A link to a slot that can't be fetched ends the search as not found; items in earlier
        // bodies have already been tested.
        if (pSlot == nullptr) return NAV_UID_NONE;
        const GROUP_BODY &body = pSlot->body;
        if (body.u8Status == ST_BODY)
            for (U16 item : body.u16Item)
                if (item != NAV_UID_NONE && match(item)) return item;
        const U16 next = body.u16NextIndex;
        // Tests the link and not the current slot, so a walk that starts at NAV_UID_ROOT_LOCKED
        // still reads the locked run.
        if (bStopAtLockedRun && next == NAV_UID_ROOT_LOCKED) return NAV_UID_NONE;
        // A body linking to itself, or a step that NAV_GROUP_eStep refuses, ends the walk as not
        // found.
        if (next == cur || NAV_GROUP_eStep(next) != NAV_STEP_OK) return NAV_UID_NONE;
        cur = next;
    }
    return NAV_UID_NONE;
}

} // namespace

// Tells whether the group already links an item equal in content to itemUid, which need not be the
// same UID. Bad UIDs and slots that hold no group give FALSE, so FALSE doesn't prove that the
// group exists.
BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 groupUid, U16 itemUid) {
    if (itemUid == NAV_UID_NONE || !NAV_bIsGroupUid(groupUid)) return FALSE;
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(groupUid);
    if (pSlot == nullptr || !IsGroupSlotStatus(pSlot->header.u8Status)) return FALSE;
    U16 start = pSlot->header.u16FirstBodyIndex;
    // In the root group a not-shared item is looked for in the locked run alone. A shared item
    // starts at the header's first body and stops before that run, so equal items on the two sides
    // don't count as duplicates of each other.
    if (groupUid == T_NAV_GROUP_DATA_nGetRootGroup() && T_NAV_bIsNotSharedLink(itemUid))
        start = NAV_UID_ROOT_LOCKED;
    return WalkChain(start, true, [&](U16 item) { return SameContent(item, itemUid); }) != NAV_UID_NONE ? TRUE
                                                                                                    : FALSE;
}

// Compares the waypoint with the route's last entry alone, so the same waypoint may appear earlier
// in the route and still give FALSE.
BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 routeUid, U16 waypointUid) {
    if (!NAV_bIsRouteUid(routeUid) || !NAV_bIsWaypointUid(waypointUid)) return FALSE;
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(routeUid));
    const WAYPOINT *pNew = T_NAV_pGetWaypoint(waypointUid);
    // An empty route has no last waypoint to be equal to.
    if (pRoute == nullptr || pNew == nullptr || pRoute->nCount == 0 || pRoute->nCount > 50) return FALSE;
    // The count was checked to be 1 to 50 above, so the index stays inside the array: a count of 3
    // reads entry 2.
    const WAYPOINT *pLast = T_NAV_pGetWaypoint(pRoute->anWaypoint[pRoute->nCount - 1]);
    if (pLast == nullptr) return FALSE;
    // Equality means the same icon, depth, time, position and the first 12 name bytes.
    // FIND_WAYPOINT_IN_GROUP below uses the same fields; keep the two in step.
    const bool bSame = pLast->u8Icon == pNew->u8Icon && pLast->u16Depth == pNew->u16Depth &&
                       pLast->u32DateTime == pNew->u32DateTime && pLast->pt.x == pNew->pt.x &&
                       pLast->pt.y == pNew->pt.y && std::memcmp(pLast->sName, pNew->sName, 12) == 0;
    return bSame ? TRUE : FALSE;
}

// Looks for a record given by value rather than by UID and returns the UID of the first equal
// item. eStyle decides how pRecord is cast and nothing checks that they agree, so the caller must
// pass a record of the matching type. A style without a case matches nothing.
U16 T_NAV_u16FindInGroup(COMPARE_STYLE eStyle, const void *pRecord, U16 groupUid) {
    if (pRecord == nullptr || !NAV_bIsGroupUid(groupUid)) return NAV_UID_NONE;
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(groupUid);
    if (pSlot == nullptr || !IsGroupSlotStatus(pSlot->header.u8Status)) return NAV_UID_NONE;
    auto match = [&](U16 item) -> bool {
        switch (eStyle) {
        case FIND_GROUPHEADER_IN_GROUP: {
            // Items of another kind become a null pointer here and in the cases below, so they are
            // passed over without being read as the wrong record.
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
            // The cast drops const because the track compare takes a non-const pointer.
            return p != nullptr && T_NAV_DATA_bTrackCompareEX(reinterpret_cast<TRACK *>(p),
                                                              reinterpret_cast<TRACK *>(const_cast<void *>(pRecord)));
        }
        }
        return false;
    };
    // The walk isn't stopped at the locked run, so a search from the root also covers the items
    // linked behind it.
    return WalkChain(pSlot->header.u16FirstBodyIndex, false, match);
}

// Compares a route of the unit's store, pMain, with one from a data space, pOther. Their waypoint
// entries index different slot arrays, so equal numbers mean nothing and the records behind them
// are compared. Without a data space both routes belong to the store.
BOOLEAN T_NAV_bCompareRoutesEX(ROUTE *pMain, ROUTE *pOther, NAV_DATA_SPACE *pData) {
    if (pMain == nullptr || pOther == nullptr) return FALSE;
    if (pData == nullptr) return T_NAV_bCompareRoutes(pMain, pOther);
    if (pMain->nCount != pOther->nCount || pMain->u32DateTime != pOther->u32DateTime ||
        std::memcmp(pMain->sName, pOther->sName, sizeof pMain->sName) != 0)
        return FALSE;
    // The counts are known to be equal here, so one bound serves both routes; the cap of 50 holds
    // the loop to the entry array when a count is too large.
    for (U32 i = 0; i < pMain->nCount && i < 50; ++i) {
        // An entry naming no slot has no record to compare: such routes differ.
        const U16 a = pMain->anWaypoint[i];
        const U16 b = pOther->anWaypoint[i];
        const WAYPOINT *pa = T_NAV_pGetWaypoint(a);
        if (pa == nullptr || pData->pWaypoint == nullptr || b >= pData->u16WaypointCount) return FALSE;
        // Whole records are compared, so a difference in any byte, not just in name or position,
        // makes the routes differ.
        if (std::memcmp(pa, &pData->pWaypoint[b], sizeof *pa) != 0) return FALSE;
    }
    return TRUE;
}

// The group and its items are in the unit's store, while pRoute and its waypoints belong to pData.
// Keep the argument order of the compare below: its first route is looked up in the store.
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
        // Groups live in the waypoint slot array, so a group UID is first turned into its slot
        // number and its flag is read through the WAYPOINT layout.
        const U16 slot = NAV_bIsGroupUid(uid) ? NAV_u16GroupSlot(uid) : uid;
        if (pData->pWaypoint == nullptr || slot >= pData->u16WaypointCount) return FALSE;
        return pData->pWaypoint[slot].bWpNotShared;
    }
    if (NAV_bIsRouteUid(uid)) {
        const U16 index = NAV_u16RouteIndex(uid);
        if (pData->pRoute == nullptr || index >= pData->u16RouteCount) return FALSE;
        return pData->pRoute[index].bRtNotShared;
    }
    // Other kinds, tracks among them, have no flag looked up here and count as shared, as do UIDs
    // outside the space.
    return FALSE;
}

// ------------------------------------------------------------------ sync image

namespace {

// Builds the byte table for the reflected CRC-32 at compile time. Each entry is its index run
// through eight shifts, with the polynomial mixed in whenever a 1 bit drops out. For n = 128,
// seven shifts give 1 and the eighth gives 0xEDB88320.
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

// Inverts the value on entry and on exit, so a result can be passed back in to go on with the next
// piece. Start with 0. Hashing two pieces in turn equals hashing them joined, and n = 0 returns
// crc unchanged.
U32 Crc32(U32 crc, const U8 *p, U32 n) {
    crc = ~crc;
    for (U32 i = 0; i < n; ++i) crc = s_au32Crc[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Writes byte by byte, so p needs no alignment and the host's byte order doesn't matter: 0x1234
// becomes 12 34.
void PutBE16(U8 *p, U16 v) { p[0] = static_cast<U8>(v >> 8); p[1] = static_cast<U8>(v); }
void PutBE32(U8 *p, U32 v) { PutBE16(p, static_cast<U16>(v >> 16)); PutBE16(p + 2, static_cast<U16>(v)); }

// Turns the highest shared index into a count: 41 gives 42 slots, and -1 gives 0. The upper limit
// of 3000 is left to the callers, whereas the route count is already held to 50.
U32 SharedSlots() { return static_cast<U32>(std::max<S32>(T_NAV_s16GetMaxShareWaypointIndex() + 1, 0)); }
U32 SharedRoutes() { return static_cast<U32>(std::clamp<S32>(T_NAV_s16GetMaxShareRouteIndex() + 1, 0, 50)); }

// Appends slots 0..nSlots-1 and routes 0..nRoutes-1 in wire order at p and
// returns the end.
U8 *PutRecords(U8 *p, U32 nSlots, U32 nRoutes) {
    for (U32 i = 0; i < nSlots && i < 3000; ++i, p += 28) {
        // The record is copied first and converted in the buffer, so the store itself stays in
        // host order.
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

// Writes the sync image: CRC at offset 0, slot count at 4, route count at 6, four zero bytes at 8
// and the records from 12. Two slots and one route take 12 + 56 + 128 = 196 bytes. The buffer's
// size isn't checked; the largest image, 3000 slots and 50 routes, is 90412 bytes. Takes no lock
// itself.
U8 *T_NAV_pGetGroupNavData(U8 *pBuffer) {
    if (pBuffer == nullptr) return nullptr;
    const U32 nSlots = std::min<U32>(SharedSlots(), 3000);
    const U32 nRoutes = SharedRoutes();
    PutBE16(pBuffer + 4, static_cast<U16>(nSlots));
    PutBE16(pBuffer + 6, static_cast<U16>(nRoutes));
    PutBE32(pBuffer + 8, 0);
    U8 *pEnd = PutRecords(pBuffer + 12, nSlots, nRoutes);
    // Must come after PutRecords, since the CRC is taken over the converted bytes. It covers the
    // records from offset 12 and leaves out the two counts.
    PutBE32(pBuffer, Crc32(0, pBuffer + 12, static_cast<U32>(pEnd - (pBuffer + 12))));
    return pEnd;
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *pBuffer) {
    // The lock spans counting and copying, so the counts in the header agree with the records that
    // follow. A null buffer comes back as null.
    NAV_GROUP_vLock();
    U8 *pEnd = T_NAV_pGetGroupNavData(pBuffer);
    NAV_GROUP_vUnlock();
    return pEnd;
}

U8 *T_NAV_pBufferSendSyncedGroupNavDataToMeshway(U8 *pBuffer) { return T_NAV_pBufferSendSyncedGroupNavDataBack(pBuffer); }

// pRecords points at the first record, 12 bytes into an image, and its records must already be in
// wire order. The length comes from the store's present share limits and not from the buffer, so
// the buffer must hold at least that many records.
U32 T_NAV_u32HashAllSharedNavDataInBuffer(U8 *pRecords) {
    if (pRecords == nullptr) return 0;
    return Crc32(0, pRecords, std::min<U32>(SharedSlots(), 3000) * 28 + SharedRoutes() * 128);
}

// Covers all 3000 slots and 50 routes, shared or not and used or free, so its value differs in
// meaning from the shared hash below.
U32 T_NAV_u32HashAllNavData() {
    U32 crc = 0;
    // Sized for a route, the larger record; a slot uses the first 28 bytes. Converting this copy
    // leaves the store untouched.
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

// Feeds the same bytes in the same order as PutRecords, so for an unchanged store the result
// equals the CRC at the head of the sync image. A change to the order or conversion in one place
// must be made in the other.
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

// ------------------------------------------------------------- data spaces

namespace {

bool SpaceSlotOk(const NAV_DATA_SPACE *p, U32 slot) { return p->pWaypoint != nullptr && slot < p->u16WaypointCount; }
// Routes and tracks are bounded by the table size as well as by the space's own count; slots are
// bounded by the count alone.
bool SpaceRouteOk(const NAV_DATA_SPACE *p, U32 i) { return p->pRoute != nullptr && i < NAV_ROUTE_SLOTS && i < p->u16RouteCount; }
bool SpaceTrackOk(const NAV_DATA_SPACE *p, U32 i) {
    return p->pTrackHeader != nullptr && i < NAV_TRACK_SLOTS && i < p->u16TrackCount;
}

// Returns the lowest free slot, or -1 when the space is full or has no slot array. It reserves
// nothing: the slot stays free until a status is written to it.
S32 FirstFreeSlot(const NAV_DATA_SPACE *p) {
    for (U32 i = 0; p->pWaypoint != nullptr && i < p->u16WaypointCount; ++i)
        if (p->pWaypoint[i].u8Status == NAV_SLOT_FREE) return static_cast<S32>(i);
    return -1;
}

// The root is recognised by its name, compared with the language text for Home, so the stored name
// must be in the language that text is taken from.
bool IsHome(const char *pName) {
    return U_WSTRING_s32w_strncmp(pName, U_LANG_pcText(Home), NAV_WAYPOINT_NAME_BYTES) == 0;
}

// Finds the root header by status, missing parent and name together; a subgroup called Home has a
// parent and is passed over. The result points into pSlots and lasts only as long as that array.
GROUP_HEADER *RootIn(WAYPOINT *pSlots, U32 count) {
    for (U32 i = 0; pSlots != nullptr && i < count; ++i) {
        GROUP_HEADER *p = reinterpret_cast<GROUP_HEADER *>(&pSlots[i]);
        if (p->u8Status == NAV_SLOT_GROUP_HEADER && p->u16ParentIndex == NAV_UID_NONE && IsHome(p->sName)) return p;
    }
    return nullptr;
}

} // namespace

// Here and in most EX forms below, a null pData means the unit's own store. A space that holds no
// arrays is not null: its lookups fail and never fall back to the store.
WAYPOINT *T_NAV_pGetWaypointEX(NAV_DATA_SPACE *pData, U32 slot) {
    if (pData == nullptr) return T_NAV_pGetWaypoint(slot);
    return (slot != NAV_UID_NONE && SpaceSlotOk(pData, slot)) ? &pData->pWaypoint[slot] : nullptr;
}

ROUTE *T_NAV_pGetRouteEX(NAV_DATA_SPACE *pData, U32 index) {
    if (pData == nullptr) return T_NAV_pGetRoute(index);
    return SpaceRouteOk(pData, index) ? &pData->pRoute[index] : nullptr;
}

TRACK_HEADER *T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE *pData, U32 index) {
    if (pData == nullptr) return T_NAV_pGetTrackHeader(index);
    return SpaceTrackOk(pData, index) ? &pData->pTrackHeader[index] : nullptr;
}

GROUP_SLOT *T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE *pData, U16 uid) {
    if (pData == nullptr) return T_NAV_pGetGroupSlot(uid);
    if (!NAV_bIsGroupUid(uid) || !SpaceSlotOk(pData, NAV_u16GroupSlot(uid))) return nullptr;
    GROUP_SLOT *p = reinterpret_cast<GROUP_SLOT *>(&pData->pWaypoint[NAV_u16GroupSlot(uid)]);
    // A free slot or a waypoint under this number gives null, so a caller never gets a group view
    // of another record.
    return IsGroupSlotStatus(p->header.u8Status) ? p : nullptr;
}

U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport) {
    if (pData == nullptr) return T_NAV_u16WaypointAdd(pWaypoint, bImport, FALSE);
    // Only statuses from NAV_SLOT_WAYPOINT to NAV_SLOT_MOB are taken. A record with a free or
    // group status would otherwise be lost to the next search or be read as a group.
    if (pWaypoint == nullptr || pWaypoint->u8Status < NAV_SLOT_WAYPOINT || pWaypoint->u8Status > NAV_SLOT_MOB)
        return NAV_UID_NONE;
    const S32 slot = FirstFreeSlot(pData);
    if (slot < 0) {
        // The scan runs, but this call still reports failure; any slot it frees can serve only a
        // later call.
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
        return NAV_UID_NONE;
    }
    pData->pWaypoint[slot] = *pWaypoint;
    if (!bImport) {
        T_NAV_TWR_vApplyLanguageNameRules(pData->pWaypoint[slot].sName);
        // Two zero bytes end the name whether its characters take one byte or two. An imported
        // name skips this block and keeps its bytes as they came.
        pData->pWaypoint[slot].sName[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
        pData->pWaypoint[slot].sName[NAV_WAYPOINT_NAME_BYTES - 2] = 0;
    }
    return static_cast<U16>(slot);
}

U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport) {
    return T_NAV_u16WaypointAddEX(pData, pWaypoint, bImport);
}

BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE *pData, U32 slot, BOOLEAN bOverridePointOfSale) {
    if (pData == nullptr) return T_NAV_bDeleteWaypoint(slot, bOverridePointOfSale);
    if (SpaceSlotOk(pData, slot)) std::memset(&pData->pWaypoint[slot], 0, sizeof(WAYPOINT));
    return FALSE;
}

BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE *pData) {
    if (pData == nullptr) return T_NAV_bWaypointsExist();
    for (U32 i = 0; pData->pWaypoint != nullptr && i < pData->u16WaypointCount; ++i)
        if (nav_store::bIsPointStatus(pData->pWaypoint[i].u8Status)) return TRUE;
    return FALSE;
}

// Returns a group UID, not a bare slot number: slot 7 gives NAV_UID_GROUP | 7. bNotShared matters
// to the unit's store alone, since a space takes its lowest free slot either way.
U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared) {
    if (pData == nullptr) return T_NAV_nAllocGroupSlot(bNotShared);
    const S32 slot = FirstFreeSlot(pData);
    if (slot < 0) {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
        return NAV_UID_NONE;
    }
    std::memset(&pData->pWaypoint[slot], 0, sizeof(WAYPOINT));
    // The reserved status keeps the next search from handing out the same slot before
    // T_NAV_bSetGroupSlotEX fills it.
    pData->pWaypoint[slot].u8Status = NAV_SLOT_GROUP_RESERVED;
    return static_cast<U16>(NAV_UID_GROUP | slot);
}

void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE *pData, U16 uid) {
    if (pData == nullptr) {
        T_NAV_vFreeGroupSlot(uid);
        return;
    }
    // The locked root's UID is turned away before it is treated as a slot number, as in
    // T_NAV_bSetGroupSlotEX.
    if (uid == NAV_UID_ROOT_LOCKED) return;
    GROUP_SLOT *p = T_NAV_pGetGroupSlotEX(pData, uid);
    if (p != nullptr) std::memset(p, 0, sizeof *p);
}

BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE *pData, U16 uid, GROUP_SLOT *pSlot) {
    if (pData == nullptr) return T_NAV_bSetGroupSlot(uid, pSlot);
    if (pSlot == nullptr || uid == NAV_UID_ROOT_LOCKED || !NAV_bIsGroupUid(uid) ||
        !SpaceSlotOk(pData, NAV_u16GroupSlot(uid)))
        return FALSE;
    // Only a finished header or body may be stored; a reserved or free status is refused. What the
    // target slot held before isn't looked at and is overwritten.
    if (pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER && pSlot->header.u8Status != NAV_SLOT_GROUP_BODY) return FALSE;
    std::memcpy(&pData->pWaypoint[NAV_u16GroupSlot(uid)], pSlot, sizeof *pSlot);
    return TRUE;
}

U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared) {
    if (pData == nullptr) return T_NAV_u16FindAvailableRoute(bNotShared);
    // Unlike the slot searches above, this one looks again after the scan, so a route freed by it
    // can be used in the same call. The index isn't reserved: two calls with no store between them
    // return the same one.
    for (int pass = 0; pass < 2; ++pass) {
        for (U32 i = 0; pData->pRoute != nullptr && i < pData->u16RouteCount && i < NAV_ROUTE_SLOTS; ++i)
            if (!nav_store::bRouteUsed(pData->pRoute[i])) return static_cast<U16>(i);
        if (pass == 0) T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pData, T_NAV_vGetRootGroupIDEx(pData));
    }
    return NAV_UID_NONE;
}

U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE *pData, ROUTE *pRoute) {
    if (pData == nullptr) return T_NAV_u16RouteAdd(pRoute);
    if (pRoute == nullptr) return NAV_UID_NONE;
    const U16 index = T_NAV_u16FindAvailableRouteEX(pData, pRoute->bRtNotShared);
    if (index == NAV_UID_NONE) return NAV_UID_NONE;
    // A returned index proves that pRoute exists and that the index is in range, so no further
    // check is needed.
    pData->pRoute[index] = *pRoute;
    // As in the unit's own store: the name keeps its form and its bytes.
    T_NAV_vTerminateName(pData->pRoute[index].sName, NAV_ROUTE_NAME_BYTES);
    return index;
}

U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE *pData, ROUTE *pRoute) {
    return pData == nullptr ? T_NAV_nAddRoute(pRoute) : T_NAV_u16RouteAddEX(pData, pRoute);
}

void T_NAV_vRouteStoreEX(NAV_DATA_SPACE *pData, U32 index, ROUTE *pRoute) {
    if (pData == nullptr) {
        T_NAV_vRouteStore(index, pRoute, FALSE, FALSE);
        return;
    }
    // A bad index or a null route is dropped silently; a caller that needs to know must check the
    // index first.
    if (pRoute != nullptr && index != NAV_UID_NONE && SpaceRouteOk(pData, index)) pData->pRoute[index] = *pRoute;
}

void T_NAV_vSaveRouteEX(NAV_DATA_SPACE *pData, U32 index, ROUTE *pRoute) {
    if (pData == nullptr) {
        (void)T_NAV_bSaveRoute(index, pRoute, FALSE);
        return;
    }
    T_NAV_vRouteStoreEX(pData, index, pRoute);
}

BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE *pData, U32 index, BOOLEAN bOverridePointOfSale) {
    if (pData == nullptr) return T_NAV_bDeleteRoute(index, bOverridePointOfSale);
    // An unused route gives FALSE, so TRUE means that a route was really removed.
    if (!SpaceRouteOk(pData, index) || !nav_store::bRouteUsed(pData->pRoute[index])) return FALSE;
    std::memset(&pData->pRoute[index], 0, sizeof(ROUTE));
    return TRUE;
}

// For a space the caller picks the index, and whatever is there is overwritten; the unit's store
// isn't given the index. Only the track's header is kept in the space, not its points.
U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE *pData, U32 index, TRACK *pTrack, U32 u32DateTime, const char *pName) {
    if (pData == nullptr) return T_NAV_nAddTrack(pTrack, u32DateTime, pName, FALSE);
    if (pTrack == nullptr || index >= NAV_TRACK_SLOTS || !SpaceTrackOk(pData, index)) return NAV_UID_NONE;
    TRACK_HEADER header = pTrack->sHeader;
    header.u32DateTime = u32DateTime;
    if (pName != nullptr && !T_NAV_bIsNameEmpty(pName)) {
        T_NAV_vCopyNameInItsForm(header.sName, sizeof header.sName, pName);
    } else {
        // Without a usable name the track is called after its position, counted from 1 in at least
        // two digits: index 4 gives "05". Clearing the field first leaves no bytes of the old name
        // behind the new one.
        std::memset(header.sName, 0, sizeof header.sName);
        std::snprintf(header.sName, sizeof header.sName, "%02u", static_cast<unsigned>(index + 1));
    }
    pData->pTrackHeader[index] = header;
    return static_cast<U16>(index);
}

void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE *pData, U32 index, BOOLEAN bOverridePointOfSale) {
    if (pData == nullptr) {
        T_NAV_vDeleteTrack(index, bOverridePointOfSale);
        return;
    }
    if (SpaceTrackOk(pData, index)) std::memset(&pData->pTrackHeader[index], 0, sizeof(TRACK_HEADER));
}

BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE *pData, U32 index) {
    if (pData == nullptr) return T_NAV_bGetTrackVisibility(index);
    // In a space visibility isn't stored: every index within the table counts as visible, whether
    // or not a track is there.
    return index < NAV_TRACK_SLOTS ? TRUE : FALSE;
}

// Has no fallback to the unit's store: a null pData gives null, and NAV_UID_NONE in the function
// below.
GROUP_HEADER *T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE *pData) {
    return pData == nullptr ? nullptr : RootIn(pData->pWaypoint, pData->u16WaypointCount);
}

U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData) {
    if (pData == nullptr) return NAV_UID_NONE;
    const GROUP_HEADER *p = T_NAV_pGetRootGroupSlotEX(pData);
    // The header lies inside the slot array, so its distance from the start, counted in WAYPOINT
    // records, is its slot number.
    return p == nullptr ? NAV_UID_NONE
                        : static_cast<U16>(NAV_UID_GROUP | (reinterpret_cast<const WAYPOINT *>(p) - pData->pWaypoint));
}

// ------------------------------------------------- selection and import buffers

namespace {

// Both live from their initialise to their free; the callers hold RES_NAV_DATA.
NAV_DATA_SPACE s_SelectNavData{};
WAYPOINT *s_pWaypoint_MMC = nullptr;
ROUTE *s_pRoute_MMC = nullptr;
TRACK_HEADER *s_pTrackHeader_MMC = nullptr;
S32 s_nMaxUsedWaypointIndex_MMC = 0; // the next import slot

// Zeroed records read as empty entries, the same state the deletes leave behind. A failed
// allocation gives null, which callers must check.
template <typename T>
T *Zeroed(U32 count) {
    T *p = static_cast<T *>(H_MEMORY_pvMalloc(count * sizeof(T)));
    if (p != nullptr) std::memset(static_cast<void *>(p), 0, count * sizeof(T));
    return p;
}

// Takes the pointer by reference and clears it, so releasing twice does no harm and later null
// checks see that the buffer is gone.
template <typename T>
void Release(T *&p) {
    if (p != nullptr) H_MEMORY_vFree(p);
    p = nullptr;
}

// Copies one slot record, waypoint or group alike, to the next import slot and returns its number.
// The index isn't moved on here: until T_NAV_TWR_vSetMaxUsedWaypointIndexMMC raises it, another
// call overwrites the same slot.
U16 PutImport(const void *pRecord) {
    if (s_pWaypoint_MMC == nullptr || pRecord == nullptr || s_nMaxUsedWaypointIndex_MMC < 0 ||
        s_nMaxUsedWaypointIndex_MMC >= static_cast<S32>(NAV_WAYPOINT_SLOTS))
        return NAV_UID_NONE;
    std::memcpy(&s_pWaypoint_MMC[s_nMaxUsedWaypointIndex_MMC], pRecord, sizeof(WAYPOINT));
    return static_cast<U16>(s_nMaxUsedWaypointIndex_MMC);
}

} // namespace

void T_NAV_vInitializeNavDataBuffer() {
    // Frees first, so a second initialise doesn't leak the earlier arrays. Pointers taken from the
    // old arrays are invalid afterwards.
    T_NAV_vFreeNavDataBuffer();
    s_SelectNavData.pWaypoint = Zeroed<WAYPOINT>(NAV_WAYPOINT_SLOTS);
    s_SelectNavData.pRoute = Zeroed<ROUTE>(NAV_ROUTE_SLOTS);
    s_SelectNavData.pTrackHeader = Zeroed<TRACK_HEADER>(NAV_TRACK_SLOTS);
    // The counts are set all together or not at all. If one allocation fails they stay 0, and the
    // bounds checks then refuse entries in the arrays that did succeed.
    const bool bAll = s_SelectNavData.pWaypoint != nullptr && s_SelectNavData.pRoute != nullptr &&
                      s_SelectNavData.pTrackHeader != nullptr;
    s_SelectNavData.u16WaypointCount = bAll ? NAV_WAYPOINT_SLOTS : 0;
    s_SelectNavData.u16RouteCount = bAll ? NAV_ROUTE_SLOTS : 0;
    s_SelectNavData.u16TrackCount = bAll ? NAV_TRACK_SLOTS : 0;
}

void T_NAV_vFreeNavDataBuffer() {
    Release(s_SelectNavData.pWaypoint);
    Release(s_SelectNavData.pRoute);
    Release(s_SelectNavData.pTrackHeader);
    s_SelectNavData.u16WaypointCount = s_SelectNavData.u16RouteCount = s_SelectNavData.u16TrackCount = 0;
}

// Never null, even before the initialise or after the free. This matters because the EX forms take
// null to mean the unit's own store; a freed space has counts of 0 instead.
NAV_DATA_SPACE *T_NAV_nGetSelectNavDataSpace() { return &s_SelectNavData; }

// Unlike the selection space, these arrays have no counts. Each accessor checks its own pointer,
// so one failed allocation leaves the others usable.
void T_NAV_vInitializeImportingBuffer() {
    T_NAV_vFreeImportingBuffer();
    s_pWaypoint_MMC = Zeroed<WAYPOINT>(NAV_WAYPOINT_SLOTS);
    s_pRoute_MMC = Zeroed<ROUTE>(NAV_ROUTE_SLOTS);
    s_pTrackHeader_MMC = Zeroed<TRACK_HEADER>(NAV_TRACK_SLOTS);
    s_nMaxUsedWaypointIndex_MMC = 0;
}

void T_NAV_vFreeImportingBuffer() {
    Release(s_pWaypoint_MMC);
    Release(s_pRoute_MMC);
    Release(s_pTrackHeader_MMC);
    s_nMaxUsedWaypointIndex_MMC = 0;
}

WAYPOINT *T_NAV_pGetWaypointDataSpaceOnMMC() { return s_pWaypoint_MMC; }

// Gives any slot within the table whatever its status, so the caller must check whether it is in
// use.
WAYPOINT *T_NAV_pGetWaypointFromMMC(U32 slot) {
    return (s_pWaypoint_MMC != nullptr && slot < NAV_WAYPOINT_SLOTS) ? &s_pWaypoint_MMC[slot] : nullptr;
}

ROUTE *T_NAV_pGetRouteFromMMC(U32 index) {
    return (s_pRoute_MMC != nullptr && index < NAV_ROUTE_SLOTS) ? &s_pRoute_MMC[index] : nullptr;
}

TRACK_HEADER *T_NAV_pGetTrackHeaderFromMMC(U32 index) {
    return (s_pTrackHeader_MMC != nullptr && index < NAV_TRACK_SLOTS) ? &s_pTrackHeader_MMC[index] : nullptr;
}

GROUP_SLOT *T_NAV_pGetGroupSlotFromMMC(U16 uid) {
    if (s_pWaypoint_MMC == nullptr || !NAV_bIsGroupUid(uid)) return nullptr;
    // The locked root has no slot number of its own here; its UID stands for the slot at the
    // current import index. Moving that index therefore changes what this UID returns.
    const S32 slot = uid == NAV_UID_ROOT_LOCKED ? s_nMaxUsedWaypointIndex_MMC : NAV_u16GroupSlot(uid);
    if (slot < 0 || slot >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) return nullptr;
    GROUP_SLOT *p = reinterpret_cast<GROUP_SLOT *>(&s_pWaypoint_MMC[slot]);
    return IsGroupSlotStatus(p->header.u8Status) ? p : nullptr;
}

GROUP_HEADER *T_NAV_pGetRootSlotFromMMC() { return RootIn(s_pWaypoint_MMC, s_pWaypoint_MMC ? NAV_WAYPOINT_SLOTS : 0); }
void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 index) { s_nMaxUsedWaypointIndex_MMC = index; }
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC() { return s_nMaxUsedWaypointIndex_MMC; }
U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT *pWaypoint) { return PutImport(pWaypoint); }
U16 T_NAV_nAddWaypointFromMMC(WAYPOINT *pWaypoint) { return PutImport(pWaypoint); }
U16 T_NAV_u16GroupAddFromMMC(GROUP_SLOT *pSlot) { return PutImport(pSlot); }
U16 T_NAV_nAddGroupFromMMC(GROUP_SLOT *pSlot) { return PutImport(pSlot); }

U16 T_NAV_u16ReplaceRootGroup(GROUP_SLOT *pSlot) {
    if (pSlot == nullptr || s_pWaypoint_MMC == nullptr ||
        (pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER && pSlot->header.u8Status != NAV_SLOT_GROUP_BODY))
        return NAV_UID_NONE;
    // The root always goes to slot 0, over whatever is there.
    std::memcpy(&s_pWaypoint_MMC[0], pSlot, sizeof *pSlot);
    // Keeps the next import off the root in slot 0: an index of 0 becomes 1, while a higher one
    // stays as it is.
    s_nMaxUsedWaypointIndex_MMC = std::max<S32>(s_nMaxUsedWaypointIndex_MMC, 1);
    return 0;
}

U16 T_NAV_nReplaceRootGroup(GROUP_SLOT *pSlot) { return T_NAV_u16ReplaceRootGroup(pSlot); }

U16 T_NAV_nAddTrackFromMMC(TRACK *pTrack, U32 u32DateTime) {
    // Held from the search to the last write, so two callers can't both take the same free entry.
    nav_store::NavDataLock lock;
    for (U32 i = 0; pTrack != nullptr && s_pTrackHeader_MMC != nullptr && i < NAV_TRACK_SLOTS; ++i) {
        // A point count of 0 marks a free entry, which is how a zeroed buffer starts.
        if (s_pTrackHeader_MMC[i].u16Count != 0) continue;
        s_pTrackHeader_MMC[i] = pTrack->sHeader;
        s_pTrackHeader_MMC[i].u32DateTime = u32DateTime;
        return static_cast<U16>(i);
    }
    return NAV_UID_NONE;
}

// Returns the first unused entry without reserving it; T_NAV_vSaveRouteFromMMC has to fill it
// before the next search.
U16 T_NAV_u16FindAvailableRouteFromMMC() {
    for (U32 i = 0; s_pRoute_MMC != nullptr && i < NAV_ROUTE_SLOTS; ++i)
        if (!nav_store::bRouteUsed(s_pRoute_MMC[i])) return static_cast<U16>(i);
    return NAV_UID_NONE;
}

void T_NAV_vSaveRouteFromMMC(U32 index, ROUTE *pRoute) {
    if (pRoute != nullptr && s_pRoute_MMC != nullptr && index < NAV_ROUTE_SLOTS) s_pRoute_MMC[index] = *pRoute;
}

// ------------------------------------------------------ shared data received

void T_NAV_vSaveGpWpSlot(U32 index, const U8 *pBigEndianSlot) {
    if (index >= NAV_WAYPOINT_SLOTS || pBigEndianSlot == nullptr) return;
    nav_store::NavDataLock lock;
    // The conversion works in place, so it is done on a local copy: the caller's data stays const
    // and the store never holds a half-converted record.
    U8 record[NAV_SLOT_RECORD_BYTES];
    std::memcpy(record, pBigEndianSlot, sizeof record);
    T_NAV_DATA_vGNDBigEndianToHost(NAV_RECORD_VERSION, NAV_DATA_TYPE_SLOT, record);
    std::memcpy(&nav_store::s_Waypoint[index], record, sizeof record);
    // Comes after the store is updated, because the saved copy is taken from there.
    T_NAV_NVRAM_vSaveWaypoint(&nav_store::s_Waypoint[index], static_cast<U16>(index), FALSE);
    T_NAV_vUpdateWaypointHashTableItem(static_cast<U16>(index)); // the duplicate search trusts the hashes
}

void T_NAV_vSaveRouteSlot(U32 index, const U8 *pBigEndianRoute) {
    if (index >= NAV_ROUTE_SLOTS || pBigEndianRoute == nullptr) return;
    nav_store::NavDataLock lock;
    U8 record[NAV_ROUTE_RECORD_BYTES];
    std::memcpy(record, pBigEndianRoute, sizeof record);
    T_NAV_DATA_vGNDBigEndianToHost(NAV_RECORD_VERSION, NAV_DATA_TYPE_ROUTE, record);
    ROUTE &route = nav_store::s_Route[index];
    std::memcpy(&route, record, sizeof record);
    // The count comes from received data and is used as a loop and index bound elsewhere, so it is
    // cut to the array size before the backup and the NVRAM copy are made.
    if (route.nCount > NAV_ROUTE_WAYPOINTS) route.nCount = NAV_ROUTE_WAYPOINTS;
    nav_store::s_RouteBackup[index] = route;
    T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(index), FALSE);
}

void T_NAV_vDeleteRouteSlot(U32 index) {
    if (index >= NAV_ROUTE_SLOTS) return;
    nav_store::NavDataLock lock;
    // The working copy, the backup and the NVRAM copy are cleared together, so the deleted route
    // can't come back from one of them.
    std::memset(&nav_store::s_Route[index], 0, sizeof(ROUTE));
    std::memset(&nav_store::s_RouteBackup[index], 0, sizeof(ROUTE));
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(index), FALSE);
}

void T_NAV_vStoreAllSyncedGroupNavDataReceived(WAYPOINT *pWaypoints, U32 nWaypoints, ROUTE *pRoutes, U32 nRoutes) {
    using namespace nav_store;
    // The slot helpers called below take the same lock again, so NavDataLock must allow nesting.
    // Holding it here keeps others from seeing a half-replaced set.
    NavDataLock lock;
    // A null array counts as zero records, so the loop below then clears the whole shared range of
    // that kind.
    nWaypoints = std::min<U32>(pWaypoints != nullptr ? nWaypoints : 0, NAV_WAYPOINT_SLOTS);
    nRoutes = std::min<U32>(pRoutes != nullptr ? nRoutes : 0, NAV_ROUTE_SLOTS);
    for (U32 i = 0; i < nWaypoints; ++i) T_NAV_vSaveGpWpSlot(i, reinterpret_cast<const U8 *>(&pWaypoints[i]));
    // Clears the old shared slots beyond those received: with 10 received and an old highest index
    // of 14, slots 10 to 14 go. Nothing is cleared when at least as many arrive as were shared.
    for (S32 i = static_cast<S32>(nWaypoints); i <= s_nMaxShareWaypointIndex && i < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++i) {
        std::memset(&s_Waypoint[i], 0, sizeof(WAYPOINT));
        T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), FALSE);
    }
    for (U32 i = 0; i < nRoutes; ++i) T_NAV_vSaveRouteSlot(i, reinterpret_cast<const U8 *>(&pRoutes[i]));
    for (S32 i = static_cast<S32>(nRoutes); i <= s_nMaxShareRouteIndex && i < static_cast<S32>(NAV_ROUTE_SLOTS); ++i)
        T_NAV_vDeleteRouteSlot(static_cast<U32>(i));
}

// Copies a whole data space over the shared part of the store. Unlike the received slots above,
// its records are already in host order and aren't converted. All refusals come before the first
// write, so FALSE means that the store is unchanged.
BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE *pData) {
    using namespace nav_store;
    if (pData == nullptr) return FALSE;
    NavDataLock lock;
    // The new shared part must end below the first locked entry. With a lowest locked slot of 100,
    // a count of 99 fills slots 0 to 98 and is accepted, while 100 is refused. The same test
    // applies to routes when there are some.
    if (pData->pWaypoint == nullptr || pData->u16WaypointCount == 0 ||
        static_cast<S32>(pData->u16WaypointCount) >= s_nMinLockWaypointIndex ||
        (pData->pRoute != nullptr && static_cast<S32>(pData->u16RouteCount) >= s_nMinLockRouteIndex))
        return FALSE;
    const U32 nSlots = std::min<U32>(pData->u16WaypointCount, NAV_WAYPOINT_SLOTS);
    std::memcpy(s_Waypoint, pData->pWaypoint, nSlots * sizeof(WAYPOINT));
    // The limit is the last index and not the count, which is what SharedSlots adds 1 to.
    s_nMaxShareWaypointIndex = static_cast<S32>(nSlots) - 1;
    for (U32 i = 0; i < nSlots; ++i)
        if (s_Waypoint[i].u8Status != NAV_SLOT_FREE) T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[i], static_cast<U16>(i), FALSE);
    if (pData->pRoute == nullptr) {
        s_nMaxShareRouteIndex = 0;
        return TRUE;
    }
    const U32 nRoutes = std::min<U32>(pData->u16RouteCount, NAV_ROUTE_SLOTS);
    std::memcpy(s_Route, pData->pRoute, nRoutes * sizeof(ROUTE));
    s_nMaxShareRouteIndex = static_cast<S16>(static_cast<S32>(nRoutes) - 1);
    for (U32 i = 0; i < nRoutes; ++i) {
        if (s_Route[i].u32DateTime == 0) continue;
        s_RouteBackup[i] = s_Route[i];
        T_NAV_NVRAM_vSaveRoute(&s_Route[i], static_cast<U16>(i), FALSE);
    }
    return TRUE;
}
