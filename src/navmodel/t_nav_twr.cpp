// The navigation store's tables, their lock, and the plain getters, copies
// and counts. The operations that change the tables live beside this file:
// t_nav_twr_waypoint.cpp, t_nav_twr_route.cpp, t_nav_twr_track.cpp,
// t_nav_twr_bulk.cpp and t_nav_twr_list.cpp.
#include "t_nav_twr.h"

#include <algorithm>
#include <cstring>

#include "h_database.h"
#include "l_mutex.h"
#include "linuxsvc.h"
#include "lock_order.h"
#include "nv.h"
#include "t_nav_twr_store.h"
#include "u_assert.h"
#include "u_wstring.h"

namespace nav_store {

// Every table and value below: RES_NAV_DATA (lock level LOCK_RES_TASK).
WAYPOINT s_Waypoint[NAV_WAYPOINT_SLOTS];
U16 s_WaypointHashTable[NAV_WAYPOINT_SLOTS];
S32 s_bDeclutterWaypoints[NAV_WAYPOINT_SLOTS];
ROUTE s_Route[NAV_ROUTE_SLOTS];
ROUTE s_RouteBackup[NAV_ROUTE_SLOTS];
TRACK_HEADER s_TrackHeader[NAV_TRACK_SLOTS];

// An exclusive bound, not the index of a used slot: at 42, T_NAV_bScanWaypoints hands out slots 0
// to 41 and then stops.
S32 s_nMaxUsedWaypointIndex = 0;
// Starts at -1, which is no slot, so a reader must test the value before it indexes the table with
// it.
S32 s_nMaxShareWaypointIndex = -1;
S32 s_nMinLockWaypointIndex = static_cast<S32>(NAV_WAYPOINT_SLOTS - 1);
S32 s_nSeperateWaypointIndex = -1;
S16 s_nMaxShareRouteIndex = -1;
S16 s_nMinLockRouteIndex = static_cast<S16>(NAV_ROUTE_SLOTS - 1);
S16 s_nSeperateRouteIndex = -1;
BOOLEAN s_bDisableShareLockSeperator = FALSE;
BOOLEAN s_bMultiWaypointAddDelete = FALSE;
S32 s_bTemporarilyDisableDeclutterScan = 0;
S32 s_bTemporarilyEnableCLWCUpdateForAllModels = 0;

void vLock()
{
    // The lock is recursive: a thread that already holds it gets -lsMUTEX_NESTED, which counts as
    // success. Each vLock still needs its own vUnlock.
    S32 s32Result = L_MUTEX_LockWait(RES_NAV_DATA);
    ASSERT(s32Result == 0 || s32Result == -lsMUTEX_NESTED);
}

void vUnlock()
{
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// Holds the lock for the enclosing scope, so that every return path gives it back. It may be
// nested inside a caller's own hold, which is how the copying functions work for callers that
// already have the lock.
NavDataLock::NavDataLock()
{
    vLock();
}

NavDataLock::~NavDataLock()
{
    vUnlock();
}

// Brings an east-west difference in metres onto the shorter way round: 40076600 is the full turn
// and 20038300 half of it. A dx of 30000000 becomes -10076600, while exactly 20038300 stays as it
// is. Only one turn is added or taken away, so dx must be less than a turn and a half either way.
S64 s64WrapDx(S64 dx)
{
    if (dx > 20038300) {
        return dx - 40076600;
    }
    if (dx < -20038300) {
        return dx + 40076600;
    }
    return dx;
}

double dRhumbDistanceNM(POINT ptFrom, POINT ptTo)
{
    double dBearing = 0.0;
    double dDistance = 0.0;
    POSITION posFrom{};
    POSITION posTo{};
    // The bearing comes first because nv_CalcDistance takes it as an input. It is worked out from
    // the metre points, the distance from the same points turned into degrees.
    nv_RouteAngle(&ptFrom, &ptTo, &dBearing);
    nv_MeterToDegr(&ptFrom, &posFrom);
    nv_MeterToDegr(&ptTo, &posTo);
    nv_CalcDistance(&posFrom, &posTo, dBearing, &dDistance);
    return dDistance;
}

U32 u32DateTimeNow(void)
{
    U32 u32Value = 0;
    // A failed fetch of "IDTM" gives 0, so callers must take 0 as no known time.
    if (!H_DATABASE_bFetchU32(FCID("IDTM"), &u32Value, nullptr, nullptr)) {
        return 0;
    }
    return u32Value;
}

} // namespace nav_store

using namespace nav_store;

namespace {

// The flag nothing in the unit consults; kept for the peers that may.
BOOLEAN s_bIsFlashHashCorrect = FALSE;

// Room for the widest stored name widened: every byte a character, and the
// 16-bit terminator.
constexpr U32 s_u32WidenedBytes = 2 * NAV_ROUTE_NAME_BYTES + 2;

// The field as 16-bit text in acOut: 16-bit names copied, 8-bit widened.
// The field is read through a terminated copy, so that a name filling its
// field is never read past.
void s_vWidenCopy(const char *pField, U32 u32FieldBytes, char (&acOut)[s_u32WidenedBytes])
{
    // Two zero bytes more than the longest copy, because a 16-bit name that fills its field needs
    // a two-byte terminator. pField is not checked for null here.
    char acField[NAV_ROUTE_NAME_BYTES + 2] = {};
    std::memcpy(acField, pField, std::min<U32>(u32FieldBytes, NAV_ROUTE_NAME_BYTES));
    std::memset(acOut, 0, sizeof acOut);
    U_WSTRING_vAscii2Unicode(acOut, acField, 0, TRUE);
}

} // namespace

void T_NAV_vTerminateName(char *pField, U32 u32FieldBytes)
{
    if (pField == nullptr || u32FieldBytes < 2) {
        return;
    }
    // One zero byte anywhere ends 8-bit text, but in 16-bit text it may be half of a character, so
    // the two forms are searched differently.
    if (!U_WSTRING_bIsWideText(pField)) {
        if (std::memchr(pField, 0, u32FieldBytes) == nullptr) {
            pField[u32FieldBytes - 1] = 0;
        }
        return;
    }
    // Steps by whole characters: two zero bytes that belong to neighbouring characters, as in 01
    // 00 00 41, must not pass for a terminator.
    for (U32 i = 0; i + 1 < u32FieldBytes; i += 2) {
        if (pField[i] == 0 && pField[i + 1] == 0) {
            return;
        }
    }
    // The last whole character that fits, also in a field of odd size: 20 and 21 bytes both give
    // offset 18, so bytes 18 and 19 are cleared.
    const U32 u32Last = (u32FieldBytes & ~1U) - 2;
    pField[u32Last] = 0;
    pField[u32Last + 1] = 0;
}

void T_NAV_vCopyNameInItsForm(char *pField, U32 u32FieldBytes, const char *pName)
{
    if (pField == nullptr || pName == nullptr || u32FieldBytes < 2) {
        return;
    }
    // Clearing first leaves no remains of a longer old name behind the new one. It also means that
    // pName must not point into pField, or the name would be gone before it is copied.
    std::memset(pField, 0, u32FieldBytes);
    if (U_WSTRING_bIsWideText(pName)) {
        U_WSTRING_vw_strncpy(pField, pName, u32FieldBytes, TRUE);
    } else {
        std::strncpy(pField, pName, u32FieldBytes);
    }
    // Needed because strncpy writes no terminator when the name is as long as the field or longer.
    T_NAV_vTerminateName(pField, u32FieldBytes);
}

BOOLEAN T_NAV_bIsNameEmpty(const char *pField)
{
    // Reads two bytes whatever the form, so the field must hold at least two.
    return (pField == nullptr || (pField[0] == 0 && pField[1] == 0)) ? TRUE : FALSE;
}

void T_NAV_vNameInLanguageForm(const char *pField, U32 u32FieldBytes, char *pOut, U32 u32OutBytes)
{
    if (pField == nullptr || pOut == nullptr || u32OutBytes == 0) {
        return;
    }
    // Asked once, so that the conversion and the terminator below follow the same form.
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    char acName[s_u32WidenedBytes] = {};
    if (bWide) {
        s_vWidenCopy(pField, u32FieldBytes, acName);
    } else {
        std::memcpy(acName, pField, std::min<U32>(u32FieldBytes, NAV_ROUTE_NAME_BYTES));
    }
    // Never more than the local buffer holds, so a larger pOut keeps its old bytes after the
    // copied part.
    const U32 u32Copy = std::min<U32>(u32OutBytes, sizeof acName);
    std::memcpy(pOut, acName, u32Copy);
    pOut[u32Copy - 1] = 0;
    if (bWide && u32Copy >= 2) {
        // The 16-bit terminator must start at an even offset. With 13 bytes copied, byte 12 is
        // already zero and bytes 10 and 11 are cleared here, since byte 12 alone would not end the
        // text.
        pOut[(u32Copy & ~1U) - 2] = 0;
        pOut[(u32Copy & ~1U) - 1] = 0;
    }
}

void T_NAV_vNameHeadInLanguageForm(const char *pField, U32 u32FieldBytes, char *pOut, U32 u32TextBytes)
{
    if (pOut == nullptr) {
        return;
    }
    // Clears the text and its terminator first, so that a null pField leaves an empty label.
    std::memset(pOut, 0, u32TextBytes + 2);
    const U32 u32Terminator = U_WSTRING_bIsUnicodeLanguage() ? 2U : 1U;
    // The terminator's size is added to the limit so that it does not cost any text. For 10 text
    // bytes the limit is 12 in a Unicode language and 11 otherwise, and bytes 0 to 9 keep the
    // name.
    T_NAV_vNameInLanguageForm(pField, u32FieldBytes, pOut, u32TextBytes + u32Terminator);
}

S32 T_NAV_s32CompareNames(const char *pA, const char *pB, U32 u32FieldBytes)
{
    char acA[s_u32WidenedBytes];
    char acB[s_u32WidenedBytes];
    s_vWidenCopy(pA, u32FieldBytes, acA);
    s_vWidenCopy(pB, u32FieldBytes, acB);
    for (U32 i = 0; i + 1 < sizeof acA; i += 2) {
        // High byte first. The casts to U8 keep a byte of 0x80 or more from turning negative and
        // upsetting the order.
        const S32 a = static_cast<U8>(acA[i]) << 8 | static_cast<U8>(acA[i + 1]);
        const S32 b = static_cast<U8>(acB[i]) << 8 | static_cast<U8>(acB[i + 1]);
        // A zero unit ends the comparison only when both names end together. If just one ends, a
        // and b already differ and the shorter name sorts first: 0 against 0x42 gives -66.
        if (a != b || a == 0) {
            return a - b;
        }
    }
    return 0;
}

WAYPOINT *T_NAV_pGetWaypoint(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return nullptr;
    }
    return &s_Waypoint[u32Slot];
}

ROUTE *T_NAV_pGetRoute(U32 u32Index)
{
    if (u32Index >= NAV_ROUTE_SLOTS) {
        return nullptr;
    }
    return &s_Route[u32Index];
}

TRACK_HEADER *T_NAV_pGetTrackHeader(U32 u32Index)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return nullptr;
    }
    return &s_TrackHeader[u32Index];
}

GROUP_SLOT *T_NAV_pGetGroupSlot(U16 u16Uid)
{
    if (!NAV_bIsGroupUid(u16Uid)) {
        return nullptr;
    }
    WAYPOINT *pSlot = &s_Waypoint[NAV_u16GroupSlot(u16Uid)];
    // Waypoints and groups share one table, so the status has to be checked before the cast;
    // otherwise a waypoint's record would be read as a group's.
    if (!bIsGroupStatus(pSlot->u8Status)) {
        return nullptr;
    }
    return reinterpret_cast<GROUP_SLOT *>(pSlot);
}

ROUTE *T_NAV_pGetOldRoute(U32 u32Index)
{
    return u32Index < NAV_ROUTE_SLOTS ? &s_RouteBackup[u32Index] : nullptr;
}

BOOLEAN T_NAV_bStoreOldRoute(U32 u32Index)
{
    return u32Index < NAV_ROUTE_SLOTS ? TRUE : FALSE;
}

U16 *T_NAV_TWR_pu16GetWaypointsHash(void)
{
    return s_WaypointHashTable;
}

S32 *T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN)
{
    return s_bDeclutterWaypoints;
}

U16 T_NAV_TWR_u16GetMaxUsedWaypoint(void)
{
    // A negative value becomes 0 before the cast, since -1 as U16 would read as 65535.
    return s_nMaxUsedWaypointIndex > 0 ? static_cast<U16>(s_nMaxUsedWaypointIndex) : 0;
}

S16 T_NAV_s16GetMaxShareWaypointIndex(void)
{
    return static_cast<S16>(s_nMaxShareWaypointIndex);
}

S16 T_NAV_s16GetMinLockWaypointIndex(void)
{
    return static_cast<S16>(s_nMinLockWaypointIndex);
}

S16 T_NAV_s16GetMaxShareRouteIndex(void)
{
    return s_nMaxShareRouteIndex;
}

S16 T_NAV_s16GetMinLockRouteIndex(void)
{
    return s_nMinLockRouteIndex;
}

BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable)
{
    s_bDisableShareLockSeperator = bDisable;
    return TRUE;
}

BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void)
{
    return s_bIsFlashHashCorrect;
}

void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN bCorrect)
{
    s_bIsFlashHashCorrect = bCorrect;
}

// An index out of range leaves *pOut untouched, so the caller has to preset it. The record is
// copied whole under the lock, so it cannot be caught half changed by a writer that holds the lock
// too.
void T_NAV_vCopyWaypoint(U32 u32Slot, WAYPOINT *pOut)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS || pOut == nullptr) {
        return;
    }
    NavDataLock lock;
    *pOut = s_Waypoint[u32Slot];
}

// 0 is also the answer for a slot out of range, so it does not prove that the slot holds icon 0.
U8 T_NAV_u8GetWaypointIcon(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return 0;
    }
    NavDataLock lock;
    return s_Waypoint[u32Slot].u8Icon;
}

void T_NAV_vCopyWaypointName(U32 u32Slot, char *pOut, U32 u32Limit)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS || pOut == nullptr || u32Limit == 0) {
        return;
    }
    // Copied out under the lock, widened outside it: the stored field is
    // neither read past nor converted in place.
    char acField[NAV_WAYPOINT_NAME_BYTES];
    {
        NavDataLock lock;
        std::memcpy(acField, s_Waypoint[u32Slot].sName, NAV_WAYPOINT_NAME_BYTES);
    }
    T_NAV_vNameInLanguageForm(acField, NAV_WAYPOINT_NAME_BYTES, pOut, u32Limit);
}

void T_NAV_vCopyWaypointPoint(U32 u32Slot, POINT *pOut)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS || pOut == nullptr) {
        return;
    }
    NavDataLock lock;
    *pOut = s_Waypoint[u32Slot].pt;
}

void T_NAV_vCopyRoute(U32 u32Index, ROUTE *pOut)
{
    if (u32Index >= NAV_ROUTE_SLOTS || pOut == nullptr) {
        return;
    }
    NavDataLock lock;
    *pOut = s_Route[u32Index];
}

namespace {

// Walks the whole table, not just up to s_nMaxUsedWaypointIndex, so the count does not depend on
// that bound being current. The match runs under the lock, and the count may be out of date once
// the lock is released.
S32 s_nCountSlots(bool (*pfnMatch)(U32 u32Status))
{
    NavDataLock lock;
    S32 nCount = 0;
    for (const WAYPOINT &slot : s_Waypoint) {
        nCount += pfnMatch(slot.u8Status) ? 1 : 0;
    }
    return nCount;
}

} // namespace

S32 T_NAV_TWR_nGetWaypointCount(void)
{
    return s_nCountSlots([](U32 s) { return s == NAV_SLOT_WAYPOINT || s == NAV_SLOT_MOB; });
}

S32 T_NAV_TWR_nGetGroupVisibleCount(void)
{
    return s_nCountSlots([](U32 s) { return s == NAV_SLOT_GROUP_HEADER; });
}

// Counts slots, not groups: one header slot with three body slots gives 4 here and 1 in
// T_NAV_TWR_nGetGroupVisibleCount.
S32 T_NAV_TWR_nGetGroupTotalCount(void)
{
    return s_nCountSlots([](U32 s) { return s == NAV_SLOT_GROUP_HEADER || s == NAV_SLOT_GROUP_BODY; });
}

BOOLEAN T_NAV_bWaypointsExist(void)
{
    return s_nCountSlots([](U32 s) { return bIsPointStatus(s); }) > 0 ? TRUE : FALSE;
}

BOOLEAN T_NAV_bIsNotSharedLink(U16 u16Uid)
{
    if (NAV_bIsWaypointUid(u16Uid) || NAV_bIsGroupUid(u16Uid)) {
        // A waypoint's uid is its slot number; a group's has to be mapped to its slot first.
        U16 u16Slot = NAV_bIsWaypointUid(u16Uid) ? u16Uid : NAV_u16GroupSlot(u16Uid);
        return s_Waypoint[u16Slot].bWpNotShared;
    }
    if (NAV_bIsRouteUid(u16Uid)) {
        return s_Route[NAV_u16RouteIndex(u16Uid)].bRtNotShared;
    }
    return FALSE;
}

// Moves the index before looking, so -1 yields slot 0. Slots come whatever their status, so the
// caller must skip the ones it does not want. At the end *ppOut keeps the last slot and the index
// stays past the bound, so it must be set back to -1 for another walk.
BOOLEAN T_NAV_bScanWaypoints(S32 *pnIndex, WAYPOINT **ppOut, BOOLEAN)
{
    (*pnIndex)++;
    if (*pnIndex >= s_nMaxUsedWaypointIndex || *pnIndex < 0 || *pnIndex >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
        return FALSE;
    }
    *ppOut = &s_Waypoint[*pnIndex];
    return TRUE;
}

// Routes have no used bound: all NAV_ROUTE_SLOTS entries are handed out, empty ones included.
BOOLEAN T_NAV_bScanRoutes(S32 *pnIndex, ROUTE **ppOut)
{
    (*pnIndex)++;
    if (*pnIndex < 0 || *pnIndex >= static_cast<S32>(NAV_ROUTE_SLOTS)) {
        return FALSE;
    }
    *ppOut = &s_Route[*pnIndex];
    return TRUE;
}

// ---- What the menu lines show of the store (the menu task's calls).

void T_MENU_vCopyRouteName(U16 u16Slot, char *pName, U32 u32Bytes)
{
    if (u16Slot >= NAV_ROUTE_SLOTS || pName == nullptr || u32Bytes == 0) {
        return;
    }
    // Not initialised, which the range check above makes good: T_NAV_vCopyRoute fills it for any
    // valid index.
    ROUTE route;
    T_NAV_vCopyRoute(u16Slot, &route);
    const U32 u32Copy = u32Bytes < NAV_ROUTE_NAME_BYTES ? u32Bytes : NAV_ROUTE_NAME_BYTES;
    std::memcpy(pName, route.sName, u32Copy);
    pName[u32Copy - 1] = 0;
    if (u32Copy >= 2 && U_WSTRING_bIsUnicodeLanguage()) {
        pName[u32Copy - 2] = 0;
    }
}

void T_MENU_vCopyWaypointName(U16 u16Slot, char *pName, U32 u32Bytes, U8 *pu8Icon)
{
    if (u16Slot >= NAV_WAYPOINT_SLOTS || pName == nullptr) {
        return;
    }
    // A u32Bytes of 0 is caught in there and leaves pName alone; the icon below is still
    // delivered.
    T_NAV_vCopyWaypointName(u16Slot, pName, u32Bytes);
    if (pu8Icon != nullptr) {
        *pu8Icon = T_NAV_u8GetWaypointIcon(u16Slot);
    }
}
