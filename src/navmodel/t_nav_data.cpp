// Navigation transfer stream (see t_nav_data.h).
//
// Records run on across segment boundaries with no gap, so both directions
// keep one record buffer of the largest record (a version-3 track, 131080
// bytes) and hand it out or fill it piece by piece; nothing is allocated per
// segment.
#include "t_nav_data.h"

#include <algorithm>
#include <cstring>

#include "h_memory.h"
#include "l_mutex.h"
#include "linuxsvc.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_task_hooks.h"
#include "t_nav_twr.h"
#include "t_nav_twr_area.h"
#include "t_nav_window_hooks.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the separate space's root is written into slots just
// allocated for it, which the space accepts.

namespace {

constexpr U32 SLOT_COUNT = 3000;
constexpr U32 ROUTE_COUNT = 50;
constexpr U32 TRACK_COUNT = 50;
constexpr U32 ROUTE_MAX_WAYPOINTS = 50;
constexpr U32 ROUTE_V1_WAYPOINTS = 20;
constexpr U32 TRACK_V1_RING = 699;
constexpr U32 TRACK_V2_RING = 1999;
constexpr U8 STATUS_WAYPOINT = 1;
constexpr U8 STATUS_MOB = 3;
constexpr U8 STATUS_GROUP_HEADER = 16;
constexpr U8 STATUS_GROUP_BODY = 17;
constexpr U8 MOB_ICON = 30;
constexpr U8 WAYPOINT1_ICON = 0;
constexpr S32 WORLD_X_MAX = 20038300;
constexpr S32 WORLD_WIDTH = 40076600;
constexpr S32 WORLD_Y_MAX = 15433198;
constexpr U8 PAD_BYTE = 0x1A; // the carrier's filling of its last block

// Payload offsets of the version-3 track.
constexpr U32 TRACK_NAME = 40;
constexpr U32 TRACK_DELTAS = 60;

U16 GetU16(const U8 *p) { U16 v; std::memcpy(&v, p, 2); return v; }
U32 GetU32(const U8 *p) { U32 v; std::memcpy(&v, p, 4); return v; }
void PutU16(U8 *p, U16 v) { std::memcpy(p, &v, 2); }
void PutU32(U8 *p, U32 v) { std::memcpy(p, &v, 4); }
U16 GetBE16(const U8 *p) { return static_cast<U16>((p[0] << 8) | p[1]); }
U32 GetBE32(const U8 *p) { return (U32(p[0]) << 24) | (U32(p[1]) << 16) | (U32(p[2]) << 8) | p[3]; }

// Byte-order swaps in place: the host is little-endian (the board and the
// PC alike), the wire big-endian, so one swap serves both directions.
void Swap16(U8 *p) { std::swap(p[0], p[1]); }
void Swap32(U8 *p) { std::swap(p[0], p[3]); std::swap(p[1], p[2]); }
void Swap16s(U8 *p, U32 n) { for (U32 i = 0; i < n; ++i) Swap16(p + 2 * i); }
void Swap32s(U8 *p, U32 n) { for (U32 i = 0; i < n; ++i) Swap32(p + 4 * i); }

void SwapSlot(U8 *p) {
    switch (p[0] & 0x3F) {
    case 0:
        return; // a free slot carries nothing
    case STATUS_GROUP_HEADER:
        Swap16(p + 2);
        Swap32(p + 4);
        Swap16s(p + 8, 4);
        return;
    case STATUS_GROUP_BODY:
        Swap16s(p + 2, 13);
        return;
    default:
        Swap16(p + 2);
        Swap32s(p + 4, 3);
        return;
    }
}

// bToWire: the count that bounds the meaningful entries is read before the
// swap (host order) or after it (wire order).
void SwapRoute(U8 *p, bool bToWire) {
    if (!bToWire) Swap32(p);
    const U32 n = std::min<U32>(GetU32(p) & 0x3FFFFFFF, ROUTE_MAX_WAYPOINTS);
    Swap16s(p + 28, n);
    if (bToWire) Swap32(p);
    Swap32(p + 4);
}

void SwapTrack(U8 *p, bool bToWire) {
    if (!bToWire) Swap16(p);
    const U32 n = std::min<U32>(GetU16(p), TRACK_DELTA_COUNT);
    Swap16s(p + TRACK_DELTAS, 3 * n);
    if (bToWire) Swap16(p);
    Swap16(p + 2);
    Swap32s(p + 4, 9);
}

// Copies bytes [uFrom, uFrom + uBytes) of a record whose steps, bytes
// [TRACK_STEPS, uStepsEnd), are still in host order, putting each step's
// 16-bit fields in wire order on the way: a track goes out in one pass over
// its 131072 bytes. A piece may begin or end inside a field: each byte takes
// its partner's place.
void CopyOutSwappingSteps(U8 *pDest, const U8 *pRecord, U32 uFrom, U32 uBytes, U32 uStepsEnd) {
    constexpr U32 TRACK_STEPS = NAV_DATA_HEADER_SIZE + TRACK_DELTAS;
    const U32 uEnd = uFrom + uBytes;
    if (uStepsEnd <= TRACK_STEPS) {
        std::memcpy(pDest, pRecord + uFrom, uBytes);
        return;
    }
    const U32 uSwapFrom = std::clamp(uFrom, TRACK_STEPS, uStepsEnd);
    const U32 uSwapEnd = std::clamp(uEnd, TRACK_STEPS, uStepsEnd);
    if (uSwapFrom >= uSwapEnd) {
        std::memcpy(pDest, pRecord + uFrom, uBytes);
        return;
    }
    std::memcpy(pDest, pRecord + uFrom, uSwapFrom - uFrom);
    U32 k = uSwapFrom;
    if (((k - TRACK_STEPS) & 1) != 0) { // the second byte of a field
        pDest[k - uFrom] = pRecord[k - 1];
        ++k;
    }
    const U32 uFields = (uSwapEnd - k) / 2;
    U8 *__restrict d = pDest + (k - uFrom);
    const U8 *__restrict src = pRecord + k;
    for (U32 i = 0; i < uFields; ++i) PutU16(d + 2 * i, __builtin_bswap16(GetU16(src + 2 * i)));
    k += 2 * uFields;
    if (k < uSwapEnd) { // the first byte of a field
        pDest[k - uFrom] = pRecord[k + 1];
        ++k;
    }
    std::memcpy(pDest + (uSwapEnd - uFrom), pRecord + uSwapEnd, uEnd - uSwapEnd);
}

// Older layouts, wire to host. The steps in use of an old track lie in its
// ring from the oldest one on, wrapping, not at the array's start, so the
// whole ring is converted (steps not in use carry no meaning either way).
void SwapOldTrack(U8 *p, U32 ring) {
    Swap16s(p, 2);
    Swap32s(p + 4, 5);
    Swap16s(p + 24, 2 * ring);
}

void SwapOldRoute(U8 *p) {
    Swap32s(p, 2);
    Swap16s(p + 8, std::min<U32>(GetU32(p) & 0x3FFFFFFF, ROUTE_V1_WAYPOINTS));
}

// Terminates a received name inside its field, in its own form, where no
// terminator stands inside it already: the unit's own names come back whole.
void TerminateName(U8 *pName, U32 size) {
    T_NAV_vTerminateName(reinterpret_cast<char *>(pName), size);
}

// Payload length a (type, version) pair must carry; 0 = not a known pair.
U32 ExpectedPayload(U8 type, U8 version) {
    switch (type) {
    case NAV_DATA_TYPE_TRACK:
        if (version <= 1) return NAV_DATA_TRACK_V1_SIZE;
        if (version == 2) return NAV_DATA_TRACK_V2_SIZE;
        if (version == 3) return NAV_DATA_TRACK_SIZE;
        return 0;
    case NAV_DATA_TYPE_SLOT:
        return NAV_DATA_SLOT_SIZE; // every version: group slots of any version are taken
    case NAV_DATA_TYPE_ROUTE:
        if (version <= 2) return NAV_DATA_ROUTE_V1_SIZE;
        if (version == 3) return NAV_DATA_ROUTE_SIZE;
        return 0;
    default:
        return 0;
    }
}

void UpgradeRoute(U8 *pDest, const U8 *pSrc) {
    const U32 u32Word = (GetU32(pSrc) & 0x3FFFFFFF) | (GetU32(pDest) & 0xC0000000);
    PutU32(pDest, u32Word);
    std::memcpy(pDest + 4, pSrc + 4, 4);
    std::memcpy(pDest + 8, pSrc + 48, 20);
    std::memcpy(pDest + 28, pSrc + 8, 2 * ROUTE_V1_WAYPOINTS);
    std::memset(pDest + 28 + 2 * ROUTE_V1_WAYPOINTS, 0, 2 * (ROUTE_MAX_WAYPOINTS - ROUTE_V1_WAYPOINTS));
}

void UpgradeTrack(U8 *pDest, const U8 *pSrc, U32 ring) {
    TRACK_HEADER h{};
    std::memcpy(&h, pDest, sizeof h);
    h.u16Count = GetU16(pSrc);
    h.u16FirstDelta = 0;
    h.u32DateTime = GetU32(pSrc + 4);
    h.ptFirst = {static_cast<S32>(GetU32(pSrc + 8)), static_cast<S32>(GetU32(pSrc + 12))};
    h.ptLast = {static_cast<S32>(GetU32(pSrc + 16)), static_cast<S32>(GetU32(pSrc + 20))};
    std::memcpy(h.sName, pSrc + 24 + 4 * ring, sizeof h.sName);
    h.ptLowerLeft = h.ptFirst;
    h.ptUpperRight = h.ptFirst;
    // The running point in 64 bits: a received start may lie anywhere in
    // the 32-bit range, and a step must not overflow it. One wrap by the
    // world width (or the clamp of y) brings it back inside 32 bits.
    S64 x = h.ptFirst.x;
    S64 y = h.ptFirst.y;
    const U32 n = std::min<U32>(h.u16Count, ring);
    h.u16Count = static_cast<U16>(n); // the steps it carries, not the ones it claims
    U32 j = GetU16(pSrc + 2) % ring; // a start outside the ring would read past it
    for (U32 i = 0; i < n; ++i) {
        const S16 dx = static_cast<S16>(GetU16(pSrc + 24 + 4 * j));
        const S16 dy = static_cast<S16>(GetU16(pSrc + 26 + 4 * j));
        U8 *pTriple = pDest + TRACK_DELTAS + 6 * i;
        PutU16(pTriple, static_cast<U16>(dx));
        PutU16(pTriple + 2, static_cast<U16>(dy));
        PutU16(pTriple + 4, 0);
        x += dx;
        y += dy;
        if (x > WORLD_X_MAX) x -= WORLD_WIDTH;
        else if (x < -WORLD_X_MAX) x += WORLD_WIDTH;
        y = std::clamp<S64>(y, -WORLD_Y_MAX, WORLD_Y_MAX);
        const POINT p = {static_cast<S32>(x), static_cast<S32>(y)};
        h.ptLowerLeft = {std::min(h.ptLowerLeft.x, p.x), std::min(h.ptLowerLeft.y, p.y)};
        h.ptUpperRight = {std::max(h.ptUpperRight.x, p.x), std::max(h.ptUpperRight.y, p.y)};
        j = (j + 1 == ring) ? 0 : j + 1;
    }
    std::memcpy(pDest, &h, sizeof h);
}

// What a loaded record would be refused or clamped for applies to a received
// one too: names end inside their fields, counts stay inside their arrays.
void SanitiseTrack(U8 *p) {
    if (GetU16(p) > TRACK_MAX_POINTS) PutU16(p, TRACK_MAX_POINTS);
    if (GetU16(p + 2) >= TRACK_DELTA_COUNT) PutU16(p + 2, 0);
    TerminateName(p + TRACK_NAME, 20);
}

void SanitiseRoute(U8 *p) {
    const U32 w = GetU32(p);
    if ((w & 0x3FFFFFFF) > ROUTE_MAX_WAYPOINTS) PutU32(p, (w & 0xC0000000) | ROUTE_MAX_WAYPOINTS);
    TerminateName(p + 8, 20);
}

// ---------------------------------------------------------------- send state
// All of it belongs to the thread that opened the send and holds RES_NAV_DATA.
FILL_BUFFER_STATE s_eFillBufferState = FBS_DONE;
S32 s_nFillIndex = 0;
U8 *s_pu8FillBuffer = nullptr;
U32 s_nFillBufferPosition = 0;
U32 s_nFillBufferLength = 0;
NAV_DATA_SPACE *s_pFillSpace = nullptr; // tables of the stream being sent; null: the unit's own
U32 s_nFillStepsEnd = 0; // a track record's steps, still in host order, end here; 0 for other records
int s_nFillTrackFolder = -1; // the saved tracks' folder, open while the send is (-1: read by path)

// --------------------------------------------------------------- receive state
U8 *s_pu8SaveBuffer = nullptr;
NAV_DATA_READER s_SaveReader{};
bool s_bSaveOpen = false;
BOOLEAN s_bSaveSucceeded = TRUE;

void CloseSend() {
    if (s_pu8FillBuffer == nullptr) return;
    H_MEMORY_vFree(s_pu8FillBuffer);
    s_pu8FillBuffer = nullptr;
    T_NAV_NVRAM_vCloseTrackFolder(s_nFillTrackFolder);
    s_nFillTrackFolder = -1;
    s_eFillBufferState = FBS_DONE;
    s_nFillBufferPosition = s_nFillBufferLength = 0;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void PutHeader(U8 *p, U8 type, U16 size, U16 index) {
    p[0] = type;
    p[1] = NAV_DATA_VERSION;
    PutU16(p + 2, size);
    PutU16(p + 4, index);
    PutU16(p + 6, 0);
}

// Builds the record of the item at the current index into the fill buffer
// when it belongs in the stream; false when it does not.
bool BuildRecord(bool bGrouped) {
    U8 *p = s_pu8FillBuffer;
    const U16 index = static_cast<U16>(s_nFillIndex);
    switch (s_eFillBufferState) {
    case FBS_TRACKS: {
        const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeaderEX(s_pFillSpace, index);
        if (pHeader == nullptr || pHeader->u16Count == 0) return false;
        // The file's bytes are the record in host order: read straight into
        // the record, its header put in wire order here and its steps on
        // the way out (FillSegment).
        U8 *pPayload = p + NAV_DATA_HEADER_SIZE;
        if (!T_NAV_NVRAM_bReadTrackRecord(index, pPayload, s_nFillTrackFolder)) return false;
        PutHeader(p, NAV_DATA_TYPE_TRACK, 0, index);
        // A space's track keeps its points in the unit's file of the same
        // index; its header is the space's own.
        if (s_pFillSpace != nullptr) std::memcpy(pPayload, pHeader, sizeof *pHeader);
        const U32 n = std::min<U32>(GetU16(pPayload), TRACK_DELTA_COUNT);
        Swap16(pPayload);
        Swap16(pPayload + 2);
        Swap32s(pPayload + 4, 9);
        Swap16s(p + 2, 2);
        s_nFillBufferLength = NAV_DATA_RECORD_MAX;
        s_nFillBufferPosition = 0;
        s_nFillStepsEnd = NAV_DATA_HEADER_SIZE + TRACK_DELTAS + 6 * n;
        return true;
    }
    case FBS_WAYPOINTS: {
        const WAYPOINT *pSlot = T_NAV_pGetWaypointEX(s_pFillSpace, index);
        if (pSlot == nullptr) return false;
        const U8 status = pSlot->u8Status;
        const bool bWaypoint = status == STATUS_WAYPOINT || status == STATUS_MOB;
        const bool bGroup = status == STATUS_GROUP_HEADER || status == STATUS_GROUP_BODY;
        if (!bWaypoint && !(bGrouped && bGroup)) return false;
        PutHeader(p, NAV_DATA_TYPE_SLOT, NAV_DATA_HEADER_SIZE + NAV_DATA_SLOT_SIZE, index);
        std::memcpy(p + NAV_DATA_HEADER_SIZE, pSlot, NAV_DATA_SLOT_SIZE);
        if (!bGrouped) {
            // A receiver without groups knows neither hidden items nor the
            // icons added with them.
            p[NAV_DATA_HEADER_SIZE] &= static_cast<U8>(~0x40);
            if (p[NAV_DATA_HEADER_SIZE + 1] > MOB_ICON) p[NAV_DATA_HEADER_SIZE + 1] = WAYPOINT1_ICON;
        }
        s_nFillBufferLength = NAV_DATA_HEADER_SIZE + NAV_DATA_SLOT_SIZE;
        s_nFillStepsEnd = 0;
        break;
    }
    case FBS_ROUTES: {
        const ROUTE *pRoute = T_NAV_pGetRouteEX(s_pFillSpace, index);
        if (pRoute == nullptr || (pRoute->nCount == 0 && pRoute->u32DateTime == 0)) return false;
        PutHeader(p, NAV_DATA_TYPE_ROUTE, NAV_DATA_HEADER_SIZE + NAV_DATA_ROUTE_SIZE, index);
        std::memcpy(p + NAV_DATA_HEADER_SIZE, pRoute, NAV_DATA_ROUTE_SIZE);
        s_nFillBufferLength = NAV_DATA_HEADER_SIZE + NAV_DATA_ROUTE_SIZE;
        s_nFillStepsEnd = 0;
        break;
    }
    case FBS_DONE:
        return false;
    }
    T_NAV_DATA_vHostToBigEndian(p);
    s_nFillBufferPosition = 0;
    return true;
}

void AdvanceFill() {
    ++s_nFillIndex;
    const S32 end = s_eFillBufferState == FBS_WAYPOINTS ? S32(SLOT_COUNT)
                  : s_eFillBufferState == FBS_TRACKS   ? S32(TRACK_COUNT)
                                                       : S32(ROUTE_COUNT);
    if (s_nFillIndex < end) return;
    s_nFillIndex = 0;
    s_eFillBufferState = s_eFillBufferState == FBS_TRACKS      ? FBS_WAYPOINTS
                       : s_eFillBufferState == FBS_WAYPOINTS ? FBS_ROUTES
                                                             : FBS_DONE;
}

U32 FillSegment(U8 *pu8Buffer, bool bGrouped) {
    if (s_pu8FillBuffer == nullptr || pu8Buffer == nullptr) return 0;
    U32 placed = 0;
    while (placed < NAV_DATA_SEGMENT) {
        if (s_nFillBufferPosition < s_nFillBufferLength) {
            const U32 n = std::min(NAV_DATA_SEGMENT - placed, s_nFillBufferLength - s_nFillBufferPosition);
            CopyOutSwappingSteps(pu8Buffer + placed, s_pu8FillBuffer, s_nFillBufferPosition, n, s_nFillStepsEnd);
            placed += n;
            s_nFillBufferPosition += n;
            continue;
        }
        if (s_eFillBufferState == FBS_DONE) break;
        (void)BuildRecord(bGrouped);
        AdvanceFill();
    }
    if (placed == 0) CloseSend();
    return placed;
}

void StoreReceived(U8 *pu8Record, void *) { T_NAV_vConvertAndSaveItem(pu8Record); }

} // namespace

// ------------------------------------------------------------------ conversion

U16 U_ACCESSORY_vExtractBigendianU16(U8 *pu8) { return GetBE16(pu8); }
U32 U_ACCESSORY_vExtractBigendianU32(U8 *pu8) { return GetBE32(pu8); }

void U_ACCESSORY_vReverseGroupWaypoint(WAYPOINT *pWaypoint) {
    U8 *p = reinterpret_cast<U8 *>(pWaypoint);
    Swap16(p + 2);
    Swap32s(p + 4, 3);
}

void U_ACCESSORY_vReverseGroupHeader(GROUP_HEADER *pHeader) {
    U8 *p = reinterpret_cast<U8 *>(pHeader);
    Swap16(p + 2);
    Swap32(p + 4);
    Swap16s(p + 8, 4);
}

void U_ACCESSORY_vReverseGroupBody(GROUP_BODY *pBody) { Swap16s(reinterpret_cast<U8 *>(pBody) + 2, 13); }

void T_NAV_DATA_vGNDHostToBigEndian(U8 DataType, U8 *pSource) {
    switch (DataType) {
    case NAV_DATA_TYPE_TRACK: SwapTrack(pSource, true); break;
    case NAV_DATA_TYPE_SLOT: SwapSlot(pSource); break;
    case NAV_DATA_TYPE_ROUTE: SwapRoute(pSource, true); break;
    case NAV_DATA_TYPE_GROUP_HEADER: U_ACCESSORY_vReverseGroupHeader(reinterpret_cast<GROUP_HEADER *>(pSource)); break;
    case NAV_DATA_TYPE_GROUP_BODY: U_ACCESSORY_vReverseGroupBody(reinterpret_cast<GROUP_BODY *>(pSource)); break;
    default: break;
    }
}

void T_NAV_DATA_vGNDBigEndianToHost(U8 /*dataVersion*/, U8 dataType, U8 *pSource) {
    switch (dataType) {
    case NAV_DATA_TYPE_TRACK: SwapTrack(pSource, false); break;
    case NAV_DATA_TYPE_ROUTE: SwapRoute(pSource, false); break;
    default: T_NAV_DATA_vGNDHostToBigEndian(dataType, pSource); break; // symmetric layouts
    }
}

void T_NAV_DATA_vHostToBigEndian(U8 *pSource) {
    const U8 type = pSource[0];
    if (type == NAV_DATA_TYPE_TRACK || type == NAV_DATA_TYPE_SLOT || type == NAV_DATA_TYPE_ROUTE)
        T_NAV_DATA_vGNDHostToBigEndian(type, pSource + NAV_DATA_HEADER_SIZE);
    Swap16s(pSource + 2, 2);
}

void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER *pHeader, U8 *pSource) {
    U8 *pH = reinterpret_cast<U8 *>(pHeader);
    Swap16s(pH + 2, 2);
    const U8 version = pHeader->u8Version;
    switch (pHeader->u8Type) {
    case NAV_DATA_TYPE_TRACK:
        if (version <= 1) SwapOldTrack(pSource, TRACK_V1_RING);
        else if (version == 2) SwapOldTrack(pSource, TRACK_V2_RING);
        else if (version == 3) SwapTrack(pSource, false);
        else pHeader->u8Type = 0;
        break;
    case NAV_DATA_TYPE_SLOT: {
        const U8 status = pSource[0] & 0x3F;
        const bool bGroup = status == STATUS_GROUP_HEADER || status == STATUS_GROUP_BODY;
        const bool bWaypoint = status == STATUS_WAYPOINT || status == STATUS_MOB;
        // Only what a sender sends is taken: a free, reserved or temporary
        // slot, or an unknown status, would enter the table half-defined.
        if (bGroup || (bWaypoint && version <= 3)) SwapSlot(pSource);
        else pHeader->u8Type = 0;
        break;
    }
    case NAV_DATA_TYPE_ROUTE:
        if (version <= 2) SwapOldRoute(pSource);
        else if (version == 3) SwapRoute(pSource, false);
        else pHeader->u8Type = 0;
        break;
    default:
        pHeader->u8Type = 0;
        break;
    }
}

S32 T_NAV_DATA_nConvertRecord(void *pDestHeader, void *pDestData, const U8 *pSource) {
    NAV_DATA_STRUCTURE_HEADER h;
    std::memcpy(&h, pSource, sizeof h);
    const U8 *pSrc = pSource + NAV_DATA_HEADER_SIZE;
    U8 *pDest = static_cast<U8 *>(pDestData);
    S32 length = 0;
    U8 newVersion = NAV_DATA_VERSION;
    switch (h.u8Type) {
    case NAV_DATA_TYPE_TRACK:
        if (h.u8Version <= 1) UpgradeTrack(pDest, pSrc, TRACK_V1_RING);
        else if (h.u8Version == 2) UpgradeTrack(pDest, pSrc, TRACK_V2_RING);
        else std::memcpy(pDest, pSrc, NAV_DATA_TRACK_SIZE);
        SanitiseTrack(pDest);
        break;
    case NAV_DATA_TYPE_SLOT:
        std::memcpy(pDest, pSrc, NAV_DATA_SLOT_SIZE);
        if ((pDest[0] & 0x3F) != STATUS_GROUP_BODY) TerminateName(pDest + 16, 12);
        length = NAV_DATA_HEADER_SIZE + NAV_DATA_SLOT_SIZE;
        break;
    case NAV_DATA_TYPE_ROUTE:
        if (h.u8Version <= 2) UpgradeRoute(pDest, pSrc);
        else std::memcpy(pDest, pSrc, NAV_DATA_ROUTE_SIZE);
        SanitiseRoute(pDest);
        length = NAV_DATA_HEADER_SIZE + NAV_DATA_ROUTE_SIZE;
        break;
    default:
        newVersion = 0;
        break;
    }
    if (pDestHeader != nullptr) {
        NAV_DATA_STRUCTURE_HEADER out = h;
        out.u8Version = newVersion;
        out.u16Size = static_cast<U16>(length);
        std::memcpy(pDestHeader, &out, sizeof out);
    }
    return length;
}

// ------------------------------------------------------------------------ send

void T_NAV_DATA_vFillBufferInit() {
    CloseSend(); // a send the carrier left open ends here, not in a leak
    s_pu8FillBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_RECORD_MAX));
    if (s_pu8FillBuffer == nullptr) return; // every fill then returns 0
    s_eFillBufferState = FBS_TRACKS;
    s_nFillIndex = 0;
    s_nFillBufferPosition = s_nFillBufferLength = 0;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Every track file is opened by its name in the folder: the system
    // walks the folder's path once per send, not once per track.
    s_nFillTrackFolder = T_NAV_NVRAM_nOpenTrackFolder();
}

U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void * /*pParam*/) {
    s_pFillSpace = nullptr;
    return FillSegment(pu8Buffer, true);
}

U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE *pData, U8 *pu8Buffer) {
    s_pFillSpace = pData;
    const U32 placed = FillSegment(pu8Buffer, true);
    s_pFillSpace = nullptr;
    return placed;
}

U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void * /*pParam*/) {
    s_pFillSpace = nullptr;
    return FillSegment(pu8Buffer, false);
}

void T_NAV_DATA_vFillBufferAbort() { CloseSend(); }

// --------------------------------------------------------------------- receive

U32 T_NAV_DATA_u32RecordLength(const U8 *pu8Header) {
    const U8 type = pu8Header[0];
    const U8 version = pu8Header[1];
    const U32 size = GetBE16(pu8Header + 2);
    if (type == NAV_DATA_TYPE_TRACK && version == 3) return size == 0 ? NAV_DATA_RECORD_MAX : 0;
    if (size < NAV_DATA_HEADER_SIZE) return 0;
    const U32 expected = ExpectedPayload(type, version);
    // A known record must have its own length, or the payload would be read
    // from the next record's bytes; an unknown one is skipped by its size.
    if (expected != 0 && size != NAV_DATA_HEADER_SIZE + expected) return 0;
    return size;
}

void T_NAV_DATA_vReadSegment(NAV_DATA_READER *pReader, const U8 *pu8Segment, NAV_DATA_RECORD_SINK pfnStore,
                             void *pContext) {
    T_NAV_DATA_vReadBytes(pReader, pu8Segment, NAV_DATA_SEGMENT, pfnStore, pContext);
}

void T_NAV_DATA_vReadBytes(NAV_DATA_READER *pReader, const U8 *pu8Segment, U32 u32Count, NAV_DATA_RECORD_SINK pfnStore,
                           void *pContext) {
    U32 at = 0;
    while (at < u32Count) {
        const U32 left = u32Count - at;
        if (pReader->nLength == 0) {
            const U32 n = std::min<U32>(4 - pReader->nPosition, left);
            std::memcpy(pReader->pu8Record + pReader->nPosition, pu8Segment + at, n);
            pReader->nPosition += static_cast<S32>(n);
            at += n;
            if (pReader->nPosition < 4) return;
            pReader->nLength = static_cast<S32>(T_NAV_DATA_u32RecordLength(pReader->pu8Record));
            if (pReader->nLength == 0) {
                // The header cannot be trusted, so neither can anything after
                // it in this segment; the next segment starts a record.
                ++pReader->u32Invalid;
                pReader->nPosition = 0;
                return;
            }
            continue;
        }
        const U32 n = std::min<U32>(static_cast<U32>(pReader->nLength - pReader->nPosition), u32Count - at);
        std::memcpy(pReader->pu8Record + pReader->nPosition, pu8Segment + at, n);
        pReader->nPosition += static_cast<S32>(n);
        at += n;
        if (pReader->nPosition == pReader->nLength) {
            pfnStore(pReader->pu8Record, pContext);
            pReader->nPosition = pReader->nLength = 0;
        }
    }
}

namespace {

bool PointInWorld(const U8 *p) {
    const S32 x = static_cast<S32>(GetBE32(p));
    const S32 y = static_cast<S32>(GetBE32(p + 4));
    return x >= -WORLD_X_MAX && x <= WORLD_X_MAX && y >= -WORLD_Y_MAX && y <= WORLD_Y_MAX;
}

// Whether the store takes the record (wire order) as it is. An old track
// whose count is past its ring is taken: it keeps the steps it carries.
bool RecordTaken(const U8 *pRecord) {
    const U8 type = pRecord[0];
    const U8 version = pRecord[1];
    const U32 index = GetBE16(pRecord + 4);
    const U8 *p = pRecord + NAV_DATA_HEADER_SIZE;
    switch (type) {
    case NAV_DATA_TYPE_TRACK:
        if (index >= TRACK_COUNT || version > NAV_DATA_VERSION || !PointInWorld(p + 8) || !PointInWorld(p + 16)) {
            return false;
        }
        return version < NAV_DATA_VERSION ||
               (GetBE16(p) <= TRACK_MAX_POINTS && GetBE16(p + 2) < TRACK_DELTA_COUNT && PointInWorld(p + 24) &&
                PointInWorld(p + 32));
    case NAV_DATA_TYPE_SLOT: {
        const U8 status = p[0] & 0x3F;
        if (index >= SLOT_COUNT) return false;
        if (status == STATUS_GROUP_HEADER || status == STATUS_GROUP_BODY) return true;
        return (status == STATUS_WAYPOINT || status == STATUS_MOB) && version <= NAV_DATA_VERSION && PointInWorld(p + 8);
    }
    case NAV_DATA_TYPE_ROUTE:
        return index < ROUTE_COUNT && version <= NAV_DATA_VERSION &&
               (GetBE32(p) & 0x3FFFFFFF) <= (version == NAV_DATA_VERSION ? ROUTE_MAX_WAYPOINTS : ROUTE_V1_WAYPOINTS);
    default:
        return false;
    }
}

// A record open in the reader whose kind or version the store never takes
// is refused at its header, not after the megabytes its size may announce.
void CheckOpenRecord(NAV_DATA_CHECK *pCheck) {
    const NAV_DATA_READER &r = pCheck->reader;
    if (r.nLength == 0) return;
    const U8 type = r.pu8Record[0];
    const U8 version = r.pu8Record[1];
    const bool bKnown = type == NAV_DATA_TYPE_SLOT ||
                        ((type == NAV_DATA_TYPE_TRACK || type == NAV_DATA_TYPE_ROUTE) && version <= NAV_DATA_VERSION);
    if (!bKnown) ++pCheck->u32Refused;
}

void CheckRecord(U8 *pu8Record, void *pContext) {
    auto *pCheck = static_cast<NAV_DATA_CHECK *>(pContext);
    if (RecordTaken(pu8Record)) ++pCheck->u32Records;
    else ++pCheck->u32Refused;
}

bool CheckSound(const NAV_DATA_CHECK *pCheck) {
    return pCheck->reader.u32Invalid == 0 && pCheck->u32Refused == 0 &&
           pCheck->u32Bytes <= NAV_DATA_STREAM_MAX + NAV_DATA_SEGMENT;
}

// Held padding that turned out to be data.
void ReleasePad(NAV_DATA_CHECK *pCheck, U32 u32Count) {
    static const U8 s_au8Pad[64] = {0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
                                    0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
                                    0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
                                    0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A,
                                    0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A};
    while (u32Count > 0) {
        const U32 n = std::min<U32>(u32Count, sizeof s_au8Pad);
        T_NAV_DATA_vReadBytes(&pCheck->reader, s_au8Pad, n, CheckRecord, pCheck);
        u32Count -= n;
    }
    pCheck->u32HeldPad = 0;
}

} // namespace

void T_NAV_DATA_vCheckBegin(NAV_DATA_CHECK *pCheck, U8 *pu8Record) {
    *pCheck = NAV_DATA_CHECK{};
    pCheck->reader.pu8Record = pu8Record;
}

BOOLEAN T_NAV_DATA_bCheckBytes(NAV_DATA_CHECK *pCheck, const U8 *pu8Data, U32 u32Count) {
    pCheck->u32Bytes += u32Count;
    U32 last = u32Count;
    while (last > 0 && pu8Data[last - 1] == PAD_BYTE) --last;
    if (last == 0) {
        pCheck->u32HeldPad += u32Count;
    } else if (CheckSound(pCheck)) {
        ReleasePad(pCheck, pCheck->u32HeldPad);
        T_NAV_DATA_vReadBytes(&pCheck->reader, pu8Data, last, CheckRecord, pCheck);
        CheckOpenRecord(pCheck);
        pCheck->u32HeldPad = u32Count - last;
    }
    return CheckSound(pCheck) ? TRUE : FALSE;
}

BOOLEAN T_NAV_DATA_bCheckEnd(NAV_DATA_CHECK *pCheck, U32 u32LastBlock) {
    if (CheckSound(pCheck)) ReleasePad(pCheck, pCheck->u32HeldPad - std::min(pCheck->u32HeldPad, u32LastBlock));
    if (CheckSound(pCheck)) CheckOpenRecord(pCheck);
    if (CheckSound(pCheck) && pCheck->reader.nPosition != 0) {
        pCheck->u32Cut = 1;
        pCheck->reader.nPosition = pCheck->reader.nLength = 0;
    }
    return CheckSound(pCheck) && pCheck->u32Cut == 0 && pCheck->u32Records > 0 ? TRUE : FALSE;
}

void T_NAV_DATA_vSaveBufferInit() {
    if (s_bSaveOpen) T_NAV_DATA_vSaveBufferFree(); // a receive left open by a lost carrier
    // The whole receive, the wipe included, reaches the item files as one
    // batch at the close: a power cut before it leaves the old store whole.
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_NVRAM_vBeginBatch();
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    s_pu8SaveBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_RECORD_MAX));
    s_SaveReader = NAV_DATA_READER{s_pu8SaveBuffer, 0, 0, 0};
    s_bSaveSucceeded = s_pu8SaveBuffer != nullptr ? TRUE : FALSE;
    s_bSaveOpen = true;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
}

void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void * /*pParam*/) {
    if (u32Count == 0 || pu8Buffer == nullptr || !s_bSaveOpen || s_pu8SaveBuffer == nullptr) return;
    T_NAV_DATA_vReadSegment(&s_SaveReader, pu8Buffer, StoreReceived, nullptr);
    if (s_SaveReader.u32Invalid != 0) s_bSaveSucceeded = FALSE;
}

void T_NAV_DATA_vSaveBufferFree() {
    if (!s_bSaveOpen) return;
    s_bSaveOpen = false;
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE); // the one declutter scan of the whole receive
    T_NAV_NVRAM_vCommitBatch();
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    if (s_pu8SaveBuffer != nullptr) H_MEMORY_vFree(s_pu8SaveBuffer);
    s_pu8SaveBuffer = nullptr;
    // A record still open here is the carrier's padding after the last one.
    s_SaveReader = NAV_DATA_READER{};
}

BOOLEAN T_NAV_DATA_bSaveBufferSucceeded() { return s_bSaveSucceeded; }

// --------------------------------------------------------------- rewrite flags

namespace {
U8 *s_u8RewriteWaypointFlags = nullptr; // start-up load only (its thread holds RES_NAV_DATA)
}

void T_NAV_DATA_vFixBadHoldfastIcon(U16 u16Index, U8 u8Version, WAYPOINT * /*pWaypt*/) {
    if (u16Index >= SLOT_COUNT) return;
    if (s_u8RewriteWaypointFlags == nullptr) {
        s_u8RewriteWaypointFlags = static_cast<U8 *>(H_MEMORY_pvMalloc(SLOT_COUNT));
        if (s_u8RewriteWaypointFlags == nullptr) return;
        std::memset(s_u8RewriteWaypointFlags, 0, SLOT_COUNT);
    }
    if (s_u8RewriteWaypointFlags[u16Index] < u8Version) s_u8RewriteWaypointFlags[u16Index] = u8Version;
}

void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT *pWaypoints) {
    if (s_u8RewriteWaypointFlags == nullptr) return;
    for (U16 i = 0; i < SLOT_COUNT && pWaypoints != nullptr; ++i) {
        const U8 flag = s_u8RewriteWaypointFlags[i];
        const U8 status = pWaypoints[i].u8Status;
        if (flag != 0 && flag != NAV_DATA_VERSION && status != 0 && status != 2)
            T_NAV_NVRAM_vSaveWaypoint(&pWaypoints[i], i, TRUE);
    }
    H_MEMORY_vFree(s_u8RewriteWaypointFlags);
    s_u8RewriteWaypointFlags = nullptr;
}

// ------------------------------------------------------------------- utilities

BOOLEAN T_NAV_DATA_bTrackCompareEX(TRACK *pTrack1, TRACK *pTrack2) {
    if (pTrack1 == nullptr || pTrack2 == nullptr) return FALSE;
    const TRACK_HEADER &a = pTrack1->sHeader;
    const TRACK_HEADER &b = pTrack2->sHeader;
    auto same = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
    if (!same(a.ptFirst, b.ptFirst) || !same(a.ptLast, b.ptLast) || !same(a.ptLowerLeft, b.ptLowerLeft) ||
        !same(a.ptUpperRight, b.ptUpperRight) || a.u16Count != b.u16Count || a.u16FirstDelta != b.u16FirstDelta ||
        a.u32DateTime != b.u32DateTime)
        return FALSE;
    // Names are text: what follows the terminator in the field is no part of
    // the name.
    return U_WSTRING_s32w_strncmp(a.sName, b.sName, sizeof a.sName) == 0 ? TRUE : FALSE;
}

int T_NAV_DATA_nSplitString(char *pTemplate, char **pStringMarkers, int nMaxMessage, int nMaxStrings) {
    pStringMarkers[0] = pTemplate;
    if (nMaxStrings < 2 || nMaxMessage < 1 || pTemplate == nullptr || pTemplate[0] == 0) return 1;
    int pieces = 1;
    for (int i = 0; i < nMaxMessage && pTemplate[i] != 0 && pieces < nMaxStrings; ++i) {
        if (pTemplate[i] == '#') {
            pTemplate[i] = 0;
            pStringMarkers[pieces++] = &pTemplate[i + 1];
        }
    }
    return pieces;
}

// ------------------------------------------------------ export into a data space

namespace {

// A copy of a stored waypoint as a shared waypoint of the space, or the one
// the space already holds with the same content.
U16 CopyWaypoint(NAV_DATA_SPACE *pData, const WAYPOINT &source, bool bReuse) {
    WAYPOINT copy = source;
    copy.u8Status = source.u8Status == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
    copy.bWpNotShared = 0;
    if (bReuse) {
        const U16 found = T_NAV_TWR_u16FindWaypointEX(pData, &copy);
        if (found != NAV_UID_NONE) return found;
    }
    // The name has been through the language rules once already.
    return T_NAV_u16WaypointAddEX(pData, &copy, TRUE);
}

// A new route of the space with the source's waypoints, each found in the
// space by content or copied there; returns its uid.
U16 CopyRoute(NAV_DATA_SPACE *pData, const ROUTE &source) {
    ROUTE copy;
    std::memset(&copy, 0, sizeof copy);
    copy.bHide = source.bHide;
    copy.u32DateTime = source.u32DateTime;
    std::memcpy(copy.sName, source.sName, sizeof copy.sName);
    const U16 index = T_NAV_u16RouteAddEX(pData, &copy);
    if (index == NAV_UID_NONE || pData->pRoute == nullptr || index >= pData->u16RouteCount) return NAV_UID_NONE;
    ROUTE &target = pData->pRoute[index];
    const U32 count = std::min<U32>(source.nCount, NAV_ROUTE_WAYPOINTS);
    for (U32 i = 0; i < count; ++i) {
        const WAYPOINT *pPoint = T_NAV_pGetWaypoint(source.anWaypoint[i]);
        if (pPoint == nullptr || (pPoint->u8Status != NAV_SLOT_WAYPOINT && pPoint->u8Status != NAV_SLOT_MOB)) continue;
        const U16 slot = CopyWaypoint(pData, *pPoint, true);
        if (slot == NAV_UID_NONE) continue;
        ROUTE grown = target;
        grown.anWaypoint[grown.nCount] = slot;
        grown.nCount = grown.nCount + 1;
        T_NAV_vSaveRouteEX(pData, index, &grown);
    }
    return static_cast<U16>(NAV_UID_ROUTE | index);
}

// A saved track of this unit copied under its own index; its uid.
U16 CopyTrack(NAV_DATA_SPACE *pData, U16 uid) {
    const U32 index = NAV_u16TrackIndex(uid);
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(index));
    if (pTrack == nullptr) return NAV_UID_NONE;
    const TRACK_HEADER header = pTrack->sHeader;
    const U16 copied = T_NAV_nAddTrackEX(pData, index, pTrack, header.u32DateTime, header.sName);
    T_NAV_NVRAM_vReleaseTrack();
    // A space has no visibility, style or colour of its own: the source
    // track's stay where they are, and the space reads every track as shown.
    return copied == NAV_UID_NONE ? NAV_UID_NONE : uid;
}

// The groups whose copy is under way, outermost first: a damaged tree in
// which a group holds one of its own ancestors would otherwise be copied
// without end. Guarded by RES_NAV_DATA like the store.
U16 s_au16CopyPath[NAV_WAYPOINT_SLOTS];
U32 s_u32CopyDepth = 0;

bool InCopyPath(U16 group) {
    return std::find(s_au16CopyPath, s_au16CopyPath + s_u32CopyDepth, group) != s_au16CopyPath + s_u32CopyDepth;
}

// One item of the unit's store copied into the space and linked into the
// space's group; the result of the link (FALSE when nothing was copied).
BOOLEAN CopyItem(NAV_DATA_SPACE *pData, U16 uid, U16 target) {
    if (NAV_bIsGroupUid(uid)) return T_NAV_DATA_vCopySelectedGroupBufferSegment(pData, uid, target);
    U16 copied = NAV_UID_NONE;
    if (NAV_bIsWaypointUid(uid)) {
        const WAYPOINT *pPoint = T_NAV_pGetWaypoint(uid);
        if (pPoint != nullptr && (pPoint->u8Status == NAV_SLOT_WAYPOINT || pPoint->u8Status == NAV_SLOT_MOB))
            copied = CopyWaypoint(pData, *pPoint, false);
    } else if (NAV_bIsRouteUid(uid)) {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(uid));
        if (pRoute != nullptr) copied = CopyRoute(pData, *pRoute);
    } else if (NAV_bIsTrackUidOfUnit(uid, T_NAV_GROUP_DATA_u16Getu7UnitID())) {
        copied = CopyTrack(pData, uid);
    }
    return copied == NAV_UID_NONE ? FALSE : T_NAV_GROUP_DATA_bAddLinkEX(pData, target, copied);
}

// The space's new root: its header, its shared body and, in the last slot,
// the head of its locked chain.
U16 NewSpaceRoot(NAV_DATA_SPACE *pData) {
    GROUP_HEADER header = T_NAV_GROUP_DATA_sRootHeader();
    const U16 root = T_NAV_GROUP_DATA_nNewGroupEX(pData, &header);
    if (root == NAV_UID_NONE) return NAV_UID_NONE;
    if (pData->u16WaypointCount >= NAV_WAYPOINT_SLOTS) {
        GROUP_BODY locked = T_NAV_GROUP_DATA_sNewBody(TRUE, NAV_UID_NONE);
        std::memcpy(&pData->pWaypoint[NAV_WAYPOINT_SLOTS - 1], &locked, sizeof locked);
    }
    const U16 body = T_NAV_nAllocGroupSlotEX(pData, FALSE);
    if (body != NAV_UID_NONE) {
        GROUP_BODY shared = T_NAV_GROUP_DATA_sNewBody(FALSE, NAV_UID_ROOT_LOCKED);
        (void)T_NAV_bSetGroupSlotEX(pData, body, reinterpret_cast<GROUP_SLOT *>(&shared));
        header.u16FirstBodyIndex = body;
        (void)T_NAV_GROUP_DATA_bModifyGroupEX(pData, root, &header);
    }
    return root;
}

} // namespace

void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE *pData) {
    if (pData == nullptr || pData->pWaypoint == nullptr) return;
    auto *pList = static_cast<SELECT_EXPORT_DATA *>(H_MEMORY_pvMalloc(sizeof(SELECT_EXPORT_DATA)));
    if (pList == nullptr) return;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const U16 root = NewSpaceRoot(pData);
    T_NAV_TWR_vExportSelectedDataItems(pList);
    for (U32 i = 0; root != NAV_UID_NONE && i < pList->SelectedExportCount; ++i)
        (void)CopyItem(pData, pList->SelectedExportIDs[i], root);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_TWR_vActivateUpdateHideStatus();
    H_MEMORY_vFree(pList);
}

BOOLEAN T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE *pData, U16 FromIndexGroup, U16 ToIndexGroup) {
    if (pData == nullptr || !NAV_bIsGroupUid(FromIndexGroup) || FromIndexGroup == NAV_UID_ROOT_LOCKED ||
        InCopyPath(FromIndexGroup) || s_u32CopyDepth >= NAV_WAYPOINT_SLOTS)
        return FALSE;
    const GROUP_SLOT *pSource = T_NAV_pGetGroupSlot(FromIndexGroup);
    if (pSource == nullptr || pSource->header.u8Status != NAV_SLOT_GROUP_HEADER) return FALSE;
    const GROUP_HEADER source = pSource->header;
    GROUP_HEADER copy;
    std::memset(&copy, 0, sizeof copy);
    copy.u8Status = NAV_SLOT_GROUP_HEADER;
    copy.bHide = source.bHide;
    copy.u8Icon = source.u8Icon;
    copy.u32DateTime = source.u32DateTime;
    std::memcpy(copy.sName, source.sName, sizeof copy.sName);
    copy.u16ParentIndex = ToIndexGroup;
    copy.u16FirstBodyIndex = NAV_UID_NONE;
    const U16 group = T_NAV_GROUP_DATA_nNewGroupEX(pData, &copy);
    if (group == NAV_UID_NONE) return FALSE;
    BOOLEAN bResult = T_NAV_GROUP_DATA_bAddLinkEX(pData, ToIndexGroup, group);
    s_au16CopyPath[s_u32CopyDepth++] = FromIndexGroup;
    // The group's own bodies: the walk stops short of the root's locked chain.
    const U16 first = source.u16FirstBodyIndex == NAV_UID_ROOT_LOCKED ? NAV_UID_NONE : source.u16FirstBodyIndex;
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(first, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        const GROUP_BODY items = *pBody;
        for (U16 item : items.u16Item) {
            if (item != NAV_UID_NONE) bResult = CopyItem(pData, item, group);
        }
        if (items.u16NextIndex == NAV_UID_ROOT_LOCKED) break;
    }
    --s_u32CopyDepth;
    return bResult;
}
