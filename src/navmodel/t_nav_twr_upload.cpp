// A navigation stream received from a PC, judged whole (see t_nav_twr_upload.h).
#include "t_nav_twr_upload.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "h_memory.h"
#include "log_me.h"
#include "nv.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"
#include "t_nav_twr_store.h"

static_assert(std::is_trivially_copyable_v<NAV_UPLOAD_CHECK>);

namespace {

constexpr U8 PAD_BYTE = 0x1A; // the carrier's filling of its last block
constexpr U8 STATUS_WAYPOINT = NAV_SLOT_WAYPOINT;
constexpr U8 STATUS_MOB = NAV_SLOT_MOB;
constexpr U8 STATUS_HEADER = NAV_SLOT_GROUP_HEADER;
constexpr U8 STATUS_BODY = NAV_SLOT_GROUP_BODY;

// Payload offsets of the wire records.
constexpr U32 HEADER_PARENT = 8;   // group header: parent's uid
constexpr U32 HEADER_FIRST = 12;   // group header: first body's uid
constexpr U32 BODY_NEXT = 2;       // group body: next body's uid
constexpr U32 BODY_ITEMS = 4;      // group body: twelve item uids
constexpr U32 ROUTE_UIDS = 28;     // version-3 route: fifty waypoint uids
constexpr U32 ROUTE_V1_UIDS = 8;   // older route: twenty waypoint uids
constexpr U32 ROUTE_V1_WAYPOINTS = 20;
constexpr U32 TRACK_FIRST = 8;     // version-3 track: the oldest point
constexpr U32 TRACK_LOWER_LEFT = 24;
constexpr U32 TRACK_UPPER_RIGHT = 32;
constexpr U32 TRACK_STEPS = 60;
constexpr U32 TRACK_STEP_BYTES = 6;
constexpr U32 TRACK_HEADER_HELD = NAV_DATA_HEADER_SIZE + TRACK_STEPS;
constexpr S16 GAP_FIRST = 0x7FFF; // a gap marker: these two steps, then the step over the gap
constexpr S16 GAP_SECOND = -32768;

U16 u16BE(const U8 *p)
{
    return static_cast<U16>(p[0] << 8 | p[1]);
}

S32 s32BE(const U8 *p)
{
    return static_cast<S32>(static_cast<U32>(p[0]) << 24 | static_cast<U32>(p[1]) << 16 |
                            static_cast<U32>(p[2]) << 8 | p[3]);
}

bool bIsItemSlot(U8 u8Status)
{
    return u8Status == STATUS_WAYPOINT || u8Status == STATUS_MOB;
}

// What a group body may hold: nothing, a waypoint, a group, a route or a
// track of any unit. The root's locked run (0xCFFF) is a body, never an entry.
bool bEntryLinkable(U16 u16Uid)
{
    return u16Uid == NAV_UID_NONE || NAV_bIsWaypointUid(u16Uid) ||
           (NAV_bIsGroupUid(u16Uid) && u16Uid != NAV_UID_ROOT_LOCKED) || NAV_bIsRouteUid(u16Uid) ||
           NAV_GROUP_bIsTrackUid(u16Uid);
}

// ---- The step walk of a version-3 track, as the chart draws it: x wraps once
// across the 180-degree meridian at each step, y never needs to.

bool bInBox(const U8 *pPayload, S64 x, S64 y)
{
    return x >= s32BE(pPayload + TRACK_LOWER_LEFT) && y >= s32BE(pPayload + TRACK_LOWER_LEFT + 4) &&
           x <= s32BE(pPayload + TRACK_UPPER_RIGHT) && y <= s32BE(pPayload + TRACK_UPPER_RIGHT + 4);
}

// Whether the step at ring index u32Index is among the u32Held bytes read.
bool bStepHeld(U32 u32Index, U32 u32Held)
{
    return NAV_DATA_HEADER_SIZE + TRACK_STEPS + TRACK_STEP_BYTES * (u32Index + 1) <= u32Held;
}

void vStopWalk(NAV_UPLOAD_CHECK *pCheck, bool bBad)
{
    if (bBad) {
        ++pCheck->u32BadTracks;
    }
    pCheck->u32Walked = 0xFFFFFFFF; // nothing more to walk in this record
}

// Walks the steps of the track in pu8Record whose first u32Held bytes are
// read, as far as they reach: a track arriving is refused at its first step
// out of its box, not after its 131 kB.
void vWalkTrack(NAV_UPLOAD_CHECK *pCheck, const U8 *pu8Record, U32 u32Held)
{
    if (u32Held < TRACK_HEADER_HELD || pu8Record[0] != NAV_DATA_TYPE_TRACK || pu8Record[1] != NAV_DATA_VERSION) {
        return;
    }
    const U8 *p = pu8Record + NAV_DATA_HEADER_SIZE;
    const U32 u32Count = u16BE(p);
    const U32 u32First = u16BE(p + 2);
    if (u32Count > TRACK_MAX_POINTS || u32First >= TRACK_DELTA_COUNT) {
        return; // refused by the record check
    }
    if (!pCheck->bWalking) {
        pCheck->bWalking = true;
        pCheck->u32Walked = 0;
        pCheck->s64X = s32BE(p + TRACK_FIRST);
        pCheck->s64Y = s32BE(p + TRACK_FIRST + 4);
        if (u32Count > 0 && !bInBox(p, pCheck->s64X, pCheck->s64Y)) {
            vStopWalk(pCheck, true);
        }
    }
    const U32 u32Steps = u32Count > 0 ? u32Count - 1 : 0;
    while (pCheck->u32Walked < u32Steps) {
        const U32 k = pCheck->u32Walked;
        const U32 u32Index = (u32First + k) % TRACK_DELTA_COUNT;
        const U32 u32Next = (u32Index + 1) % TRACK_DELTA_COUNT;
        const bool bPair = k + 1 < u32Steps; // both halves of a marker must be steps in use
        if (!bStepHeld(u32Index, u32Held) || (bPair && !bStepHeld(u32Next, u32Held))) {
            return; // the rest when more has arrived
        }
        const U8 *pStep = p + TRACK_STEPS + TRACK_STEP_BYTES * u32Index;
        const U8 *pNext = p + TRACK_STEPS + TRACK_STEP_BYTES * u32Next;
        const S16 dx = static_cast<S16>(u16BE(pStep));
        const S16 dy = static_cast<S16>(u16BE(pStep + 2));
        if (bPair && dx == GAP_FIRST && dy == GAP_FIRST && static_cast<S16>(u16BE(pNext)) == GAP_SECOND &&
            static_cast<S16>(u16BE(pNext + 2)) == GAP_SECOND) {
            pCheck->u32Walked = k + 2;
            continue;
        }
        S64 x = pCheck->s64X + dx;
        if (x > NV_MAX_EASTING_MM) {
            x -= NV_WORLD_WIDTH_MM;
        } else if (x < -NV_MAX_EASTING_MM) {
            x += NV_WORLD_WIDTH_MM;
        }
        const S64 y = pCheck->s64Y + dy;
        if (y > NV_MAX_NORTHING_MM || y < -NV_MAX_NORTHING_MM || !bInBox(p, x, y)) {
            vStopWalk(pCheck, true);
            return;
        }
        pCheck->s64X = x;
        pCheck->s64Y = y;
        pCheck->u32Walked = k + 1;
    }
}

// ---- Records read whole.

void vNoteSlot(NAV_UPLOAD_CHECK *pCheck, const U8 *pu8Record)
{
    const U32 u32Slot = u16BE(pu8Record + 4);
    const U8 *p = pu8Record + NAV_DATA_HEADER_SIZE;
    const U8 u8Status = p[0] & 0x3F;
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return; // refused by the record check
    }
    pCheck->au8Status[u32Slot] = u8Status;
    U16 *pLinks = pCheck->au16Links[u32Slot];
    std::fill(pLinks, pLinks + NAV_UPLOAD_LINKS, NAV_UID_NONE);
    bool bSound = true;
    if (bIsItemSlot(u8Status)) {
        ++pCheck->u32Items;
    } else if (u8Status == STATUS_HEADER) {
        pLinks[0] = u16BE(p + HEADER_PARENT);
        pLinks[1] = u16BE(p + HEADER_FIRST);
        bSound = (pLinks[0] == NAV_UID_NONE || (NAV_bIsGroupUid(pLinks[0]) && pLinks[0] != NAV_UID_ROOT_LOCKED)) &&
                 (pLinks[1] == NAV_UID_NONE || NAV_bIsGroupUid(pLinks[1]));
    } else if (u8Status == STATUS_BODY) {
        pLinks[0] = u16BE(p + BODY_NEXT);
        bSound = pLinks[0] == NAV_UID_NONE || NAV_bIsGroupUid(pLinks[0]);
        for (U32 i = 0; i < NAV_GROUP_BODY_ITEMS; ++i) {
            pLinks[1 + i] = u16BE(p + BODY_ITEMS + 2 * i);
            bSound = bSound && bEntryLinkable(pLinks[1 + i]);
        }
    }
    if (!bSound) {
        ++pCheck->u32BadLinks;
    }
}

void vNoteRoute(NAV_UPLOAD_CHECK *pCheck, const U8 *pu8Record)
{
    const U32 u32Index = u16BE(pu8Record + 4);
    if (u32Index >= NAV_ROUTE_SLOTS) {
        return; // refused by the record check
    }
    const U8 *p = pu8Record + NAV_DATA_HEADER_SIZE;
    const bool bCurrent = pu8Record[1] == NAV_DATA_VERSION;
    const U32 u32Count = std::min<U32>(static_cast<U32>(s32BE(p)) & 0x3FFFFFFF,
                                       bCurrent ? NAV_ROUTE_WAYPOINTS : ROUTE_V1_WAYPOINTS);
    const U8 *pUids = p + (bCurrent ? ROUTE_UIDS : ROUTE_V1_UIDS);
    pCheck->abRoute[u32Index] = true;
    pCheck->au16RouteCount[u32Index] = static_cast<U16>(u32Count);
    for (U32 i = 0; i < u32Count; ++i) {
        pCheck->au16Route[u32Index][i] = u16BE(pUids + 2 * i);
    }
    ++pCheck->u32Items;
}

void vNoteRecord(U8 *pu8Record, void *pContext)
{
    auto *pCheck = static_cast<NAV_UPLOAD_CHECK *>(pContext);
    switch (pu8Record[0]) {
    case NAV_DATA_TYPE_SLOT:
        vNoteSlot(pCheck, pu8Record);
        break;
    case NAV_DATA_TYPE_ROUTE:
        vNoteRoute(pCheck, pu8Record);
        break;
    case NAV_DATA_TYPE_TRACK:
        ++pCheck->u32Items;
        vWalkTrack(pCheck, pu8Record, T_NAV_DATA_u32RecordLength(pu8Record));
        break;
    default:
        break;
    }
    pCheck->bWalking = false;
    pCheck->u32Walked = 0;
}

void vRead(NAV_UPLOAD_CHECK *pCheck, const U8 *pu8Data, U32 u32Count)
{
    T_NAV_DATA_vReadBytes(&pCheck->reader, pu8Data, u32Count, vNoteRecord, pCheck);
    pCheck->u32Data += u32Count;
    if (pCheck->reader.nLength != 0) {
        vWalkTrack(pCheck, pCheck->reader.pu8Record, static_cast<U32>(pCheck->reader.nPosition));
    }
}

// Held padding that turned out to be data.
void vReleasePad(NAV_UPLOAD_CHECK *pCheck, U32 u32Count)
{
    static const U8 s_au8Pad[64] = {
        PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE,
        PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE,
        PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE,
        PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE,
        PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE,
        PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE, PAD_BYTE};
    pCheck->u32HeldPad -= u32Count;
    while (u32Count > 0) {
        const U32 n = std::min<U32>(u32Count, sizeof s_au8Pad);
        vRead(pCheck, s_au8Pad, n);
        u32Count -= n;
    }
}

// The held 0x1A bytes the record open at the end still needs by its declared
// size; more than are held when they cannot complete it.
U32 u32PadTheLastRecordNeeds(const NAV_UPLOAD_CHECK *pCheck)
{
    const NAV_DATA_READER &r = pCheck->reader;
    if (r.nPosition == 0) {
        return 0;
    }
    if (r.nLength != 0) {
        return static_cast<U32>(r.nLength - r.nPosition);
    }
    U8 au8Header[4];
    std::memset(au8Header, PAD_BYTE, sizeof au8Header);
    std::memcpy(au8Header, r.pu8Record, static_cast<size_t>(r.nPosition));
    const U32 u32Length = T_NAV_DATA_u32RecordLength(au8Header);
    return u32Length > static_cast<U32>(r.nPosition) ? u32Length - static_cast<U32>(r.nPosition) : 0xFFFFFFFF;
}

bool bSoundSoFar(const NAV_UPLOAD_CHECK *pCheck)
{
    return pCheck->u32BadLinks == 0 && pCheck->u32BadTracks == 0 && pCheck->u32Data <= NAV_DATA_STREAM_MAX;
}

// One tree from one root: every group slot is reached once from the root's
// header, bodies by the chains, headers by the entries, and a header's parent
// is a header of the stream.
bool bOneTree(NAV_UPLOAD_CHECK *pCheck)
{
    const U8 *pStatus = pCheck->au8Status;
    U32 u32GroupSlots = 0;
    U32 u32Roots = 0;
    U32 u32Root = 0;
    for (U32 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) {
        if (pStatus[s] == STATUS_BODY) {
            ++u32GroupSlots;
        } else if (pStatus[s] == STATUS_HEADER) {
            ++u32GroupSlots;
            const U16 u16Parent = pCheck->au16Links[s][0];
            if (u16Parent == NAV_UID_NONE) {
                ++u32Roots;
                u32Root = s;
            } else if (pStatus[NAV_u16GroupSlot(u16Parent)] != STATUS_HEADER) {
                return false;
            }
        }
    }
    if (u32GroupSlots == 0) {
        return true; // a tree is built at the next start
    }
    if (u32Roots != 1) {
        return false;
    }
    bool *abReached = pCheck->abReached;
    U16 *au16Pending = pCheck->au16Pending;
    std::fill(abReached, abReached + NAV_WAYPOINT_SLOTS, false);
    U32 u32Pending = 0;
    U32 u32Reached = 1;
    abReached[u32Root] = true;
    au16Pending[u32Pending++] = static_cast<U16>(u32Root);
    while (u32Pending > 0) {
        U16 u16Body = pCheck->au16Links[au16Pending[--u32Pending]][1];
        while (u16Body != NAV_UID_NONE) {
            const U16 u16Slot = NAV_u16GroupSlot(u16Body);
            if (pStatus[u16Slot] != STATUS_BODY || abReached[u16Slot]) {
                return false; // a chain into nothing, or back to a body passed
            }
            abReached[u16Slot] = true;
            ++u32Reached;
            for (U32 i = 1; i < NAV_UPLOAD_LINKS; ++i) {
                const U16 u16Item = pCheck->au16Links[u16Slot][i];
                if (!NAV_bIsGroupUid(u16Item)) {
                    continue;
                }
                const U16 u16Header = NAV_u16GroupSlot(u16Item);
                if (pStatus[u16Header] != STATUS_HEADER) {
                    return false;
                }
                if (!abReached[u16Header]) {
                    abReached[u16Header] = true;
                    ++u32Reached;
                    au16Pending[u32Pending++] = u16Header;
                }
            }
            u16Body = pCheck->au16Links[u16Slot][0];
        }
    }
    return u32Reached == u32GroupSlots;
}

// A route's waypoints are waypoints the stream holds: the start-up collection
// deletes a route with a lost waypoint.
bool bRoutesWhole(const NAV_UPLOAD_CHECK *pCheck)
{
    for (U32 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
        for (U32 i = 0; pCheck->abRoute[r] && i < pCheck->au16RouteCount[r]; ++i) {
            const U16 u16Uid = pCheck->au16Route[r][i];
            if (!NAV_bIsWaypointUid(u16Uid) || !bIsItemSlot(pCheck->au8Status[u16Uid])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void T_NAV_TWR_vUploadBegin(NAV_UPLOAD_CHECK *pCheck, U8 *pu8Record, U8 *pu8Second)
{
    std::memset(pCheck, 0, sizeof *pCheck);
    T_NAV_DATA_vCheckBegin(&pCheck->data, pu8Record);
    pCheck->reader.pu8Record = pu8Second;
}

BOOLEAN T_NAV_TWR_bUploadBytes(NAV_UPLOAD_CHECK *pCheck, const U8 *pu8Data, U32 u32Count)
{
    const bool bEach = T_NAV_DATA_bCheckBytes(&pCheck->data, pu8Data, u32Count) != FALSE;
    // The same rule of held padding as the record check's: trailing 0x1A
    // bytes wait until more data show them to be data, or the end decides.
    U32 u32Last = u32Count;
    while (u32Last > 0 && pu8Data[u32Last - 1] == PAD_BYTE) {
        --u32Last;
    }
    if (u32Last == 0) {
        pCheck->u32HeldPad += u32Count;
    } else if (bEach && bSoundSoFar(pCheck)) {
        vReleasePad(pCheck, pCheck->u32HeldPad);
        vRead(pCheck, pu8Data, u32Last);
        pCheck->u32HeldPad = u32Count - u32Last;
    }
    return bEach && bSoundSoFar(pCheck) ? TRUE : FALSE;
}

BOOLEAN T_NAV_TWR_bUploadEnd(NAV_UPLOAD_CHECK *pCheck, BOOLEAN bStoreHoldsItems)
{
    // The record open at the end takes the held 0x1A bytes its declared size
    // still needs when they are there; the rest are the carrier's padding.
    const U32 u32Need = u32PadTheLastRecordNeeds(pCheck);
    const U32 u32Held = pCheck->u32HeldPad;
    const U32 u32Padding = u32Need <= u32Held ? u32Held - u32Need : u32Held;
    if (!bSoundSoFar(pCheck)) {
        (void)T_NAV_DATA_bCheckEnd(&pCheck->data, u32Held);
        return FALSE;
    }
    vReleasePad(pCheck, u32Held - u32Padding);
    if (T_NAV_DATA_bCheckEnd(&pCheck->data, u32Padding) == FALSE || !bSoundSoFar(pCheck)) {
        return FALSE;
    }
    if (!bOneTree(pCheck)) {
        pCheck->u32BadTree = 1;
        return FALSE;
    }
    if (!bRoutesWhole(pCheck)) {
        ++pCheck->u32BadLinks;
        return FALSE;
    }
    return pCheck->u32Items > 0 || bStoreHoldsItems == FALSE ? TRUE : FALSE;
}

BOOLEAN T_NAV_TWR_bStoreHoldsItems(void)
{
    using namespace nav_store;
    NavDataLock lock;
    for (const WAYPOINT &slot : s_Waypoint) {
        if (bIsItemSlot(slot.u8Status)) {
            return TRUE;
        }
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        if (bRouteUsed(s_Route[i]) || s_TrackHeader[i].u16Count != 0) {
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Filing what the received tree does not reach.

namespace {

constexpr U32 REACH_ROUTES = NAV_WAYPOINT_SLOTS;                  // reach marks: slots, routes, tracks
constexpr U32 REACH_TRACKS = REACH_ROUTES + NAV_ROUTE_SLOTS;
constexpr U32 REACH_SIZE = REACH_TRACKS + NAV_TRACK_SLOTS;

U16 u16FindRoot()
{
    for (U16 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) {
        const WAYPOINT &slot = nav_store::s_Waypoint[s];
        if (slot.u8Status == NAV_SLOT_GROUP_HEADER &&
            reinterpret_cast<const GROUP_SLOT &>(slot).header.u16ParentIndex == NAV_UID_NONE) {
            return static_cast<U16>(NAV_UID_GROUP | s);
        }
    }
    return NAV_UID_NONE;
}

// Marks what the tree from the root reaches, as the start-up collection
// walks it: entries of every body of every chain, groups entered once.
// au16Pending: room for NAV_WAYPOINT_SLOTS uids.
void vMarkReached(U16 u16Root, U8 *pu8Reached, U16 *au16Pending)
{
    U32 u32Pending = 0;
    pu8Reached[NAV_u16GroupSlot(u16Root)] = 1;
    au16Pending[u32Pending++] = u16Root;
    while (u32Pending > 0) {
        const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(au16Pending[--u32Pending]);
        U16 u16Body = pHeader != nullptr ? pHeader->u16FirstBodyIndex : NAV_UID_NONE;
        while (u16Body != NAV_UID_NONE) {
            const GROUP_BODY *pBody = NAV_GROUP_pBody(u16Body);
            const U16 u16Slot = NAV_bIsGroupUid(u16Body) ? NAV_u16GroupSlot(u16Body) : 0;
            if (pBody == nullptr || pu8Reached[u16Slot] != 0) {
                break;
            }
            pu8Reached[u16Slot] = 1;
            for (const U16 u16Item : pBody->u16Item) {
                if (NAV_bIsWaypointUid(u16Item)) {
                    pu8Reached[u16Item] = 1;
                } else if (NAV_bIsGroupUid(u16Item) && NAV_GROUP_pHeader(u16Item) != nullptr &&
                           pu8Reached[NAV_u16GroupSlot(u16Item)] == 0 && u32Pending < NAV_WAYPOINT_SLOTS) {
                    pu8Reached[NAV_u16GroupSlot(u16Item)] = 1;
                    au16Pending[u32Pending++] = u16Item;
                } else if (NAV_bIsRouteUid(u16Item)) {
                    pu8Reached[REACH_ROUTES + NAV_u16RouteIndex(u16Item)] = 1;
                } else if (NAV_GROUP_bIsOwnTrack(u16Item)) {
                    pu8Reached[REACH_TRACKS + NAV_u16TrackIndex(u16Item)] = 1;
                }
            }
            u16Body = pBody->u16NextIndex;
        }
    }
}

// Files the listed uids under the root, shared and locked ones each in their
// own run (the list is reordered); the number filed.
U32 u32File(U16 u16Root, U16 *pu16List, U32 u32Count)
{
    U16 *pu16Locked = std::stable_partition(pu16List, pu16List + u32Count,
                                            [](U16 u16Uid) { return T_NAV_bIsNotSharedLink(u16Uid) == FALSE; });
    const U32 u32Shared = static_cast<U32>(pu16Locked - pu16List);
    U32 u32Filed = 0;
    if (u32Shared != 0 && T_NAV_GROUP_DATA_bAddLinks(u16Root, pu16List, u32Shared) != FALSE) {
        u32Filed += u32Shared;
    }
    if (u32Count > u32Shared && T_NAV_GROUP_DATA_bAddLinks(u16Root, pu16Locked, u32Count - u32Shared) != FALSE) {
        u32Filed += u32Count - u32Shared;
    }
    return u32Filed;
}

} // namespace

void T_NAV_TWR_vFileUploadInNoGroup(void)
{
    using namespace nav_store;
    NavDataLock lock;
    const U16 u16Root = u16FindRoot();
    if (u16Root == NAV_UID_NONE) {
        return;
    }
    NAV_GROUP_vSetRoot(u16Root);
    if (T_NAV_pGetGroupSlot(T_NAV_GROUP_DATA_nGetDefaultGroup()) == nullptr) {
        NAV_GROUP_vSetDefault(u16Root);
    }
    auto *pu8Reached = static_cast<U8 *>(H_MEMORY_pvMalloc(REACH_SIZE));
    auto *pu16List = static_cast<U16 *>(H_MEMORY_pvMalloc(NAV_WAYPOINT_SLOTS * sizeof(U16)));
    if (pu8Reached != nullptr && pu16List != nullptr) {
        std::memset(pu8Reached, 0, REACH_SIZE);
        vMarkReached(u16Root, pu8Reached, pu16List);
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        U32 n = 0;
        for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
            if (bRouteUsed(s_Route[i]) && pu8Reached[REACH_ROUTES + i] == 0) {
                pu16List[n++] = static_cast<U16>(NAV_UID_ROUTE | i);
            }
        }
        const U32 u32Routes = u32File(u16Root, pu16List, n);
        // A route's waypoints are kept with it.
        for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
            for (U32 k = 0; bRouteUsed(s_Route[i]) && k < std::min<U32>(s_Route[i].nCount, NAV_ROUTE_WAYPOINTS); ++k) {
                if (NAV_bIsWaypointUid(s_Route[i].anWaypoint[k])) {
                    pu8Reached[s_Route[i].anWaypoint[k]] = 1;
                }
            }
        }
        n = 0;
        for (U32 s = 0; s < NAV_WAYPOINT_SLOTS; ++s) {
            if (bIsItemSlot(s_Waypoint[s].u8Status) && pu8Reached[s] == 0) {
                pu16List[n++] = static_cast<U16>(s);
            }
        }
        const U32 u32Waypoints = u32File(u16Root, pu16List, n);
        n = 0;
        for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
            if (s_TrackHeader[i].u16Count != 0 && pu8Reached[REACH_TRACKS + i] == 0) {
                pu16List[n++] = static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | i);
            }
        }
        const U32 u32Tracks = u32File(u16Root, pu16List, n);
        if (u32Routes + u32Waypoints + u32Tracks != 0) {
            log_me("navigation store: %u waypoints, %u routes and %u tracks the received tree does not hold, "
                   "filed under its root",
                   static_cast<unsigned>(u32Waypoints), static_cast<unsigned>(u32Routes),
                   static_cast<unsigned>(u32Tracks));
        }
    }
    H_MEMORY_vFree(pu16List);
    H_MEMORY_vFree(pu8Reached);
}
