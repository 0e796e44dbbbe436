// The waypoint store: adding, saving and deleting waypoints, MOB marks and
// temporary waypoints, the group slots of the group tree, room tests,
// position searches, the per-slot hash, the declutter values and the
// waypoint counter behind the default names.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ais_target.h"
#include "ais_types.h"
#include "g_icons.h"
#include "h_database.h"
#include "item_priority.h"
#include "log_me.h"
#include "nv.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_group_copy.h"
#include "t_nav_group_names.h"
#include "t_nav_twr.h"
#include "t_nav_window_hooks.h"
#include "t_nav_twr_peers.h"
#include "t_nav_task_hooks.h"
#include "t_nav_twr_store.h"
#include "u_crc16.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_nav_fix.h"
#include "u_wstring.h"

using namespace nav_store;

namespace {

// Signed twin of NAV_WAYPOINT_SLOTS: slot searches here run downwards and use -1 for "none", which
// an unsigned count would turn into a huge index.
constexpr S32 s_nSlots = static_cast<S32>(NAV_WAYPOINT_SLOTS);
constexpr S32 s_nLastSlot = s_nSlots - 1;
constexpr U16 s_u16NameMarker = 0xFDFF; // leads the names of the Korean and Chinese text forms

BOOLEAN s_bDisableCLWCUpdate = FALSE; // stored for peers; nothing reads it

// No range check here: the caller keeps nSlot within 0 to s_nLastSlot.
bool s_bFree(S32 nSlot)
{
    return s_Waypoint[nSlot].u8Status == NAV_SLOT_FREE;
}

// The default stands when the key cannot be fetched. Callers that compare the result with a slot
// pass NAV_UID_NONE, so that a missing key matches no slot.
U32 s_u32FetchU32(FOURCHARID fcid, U32 u32Default)
{
    U32 u32Value = u32Default;
    DB_DATA_TYPE value{};
    if (H_DATABASE_bFetch(fcid, &value, nullptr, nullptr)) {
        u32Value = value.u32Val;
    }
    return u32Value;
}

// The bound is one past the slot, because the scans stop below it: slot 41 raises a bound of 30 to
// 42 and leaves one of 100 alone. It is only an upper limit, so scans still test each slot's
// status.
void s_vRaiseBound(S32 nSlot)
{
    if (s_nMaxUsedWaypointIndex < nSlot + 1) {
        s_nMaxUsedWaypointIndex = nSlot + 1;
    }
}

// High byte first whatever the processor's byte order. The casts through U8 keep a byte such as
// 0xFD from being sign-extended where char is signed, which would spoil the comparisons with the
// marker range.
U16 s_u16First16(const char *pName)
{
    return static_cast<U16>(static_cast<U8>(pName[0]) << 8 | static_cast<U8>(pName[1]));
}

// A default name for an empty one, then the language rules.
void s_vApplyNameRules(WAYPOINT *pWaypoint)
{
    char *pName = pWaypoint->sName;
    const bool bWide = U_WSTRING_bIsUnicodeLanguage();
    if (T_NAV_bIsNameEmpty(pName)) {
        const char *pDefault =
            T_NAV_GROUP_pcDefaultWaypointName(bWide ? TRUE : FALSE);
        // Without a default the empty name goes on to the language rules as it is.
        if (pDefault != nullptr) {
            // The whole field is cleared first, so that no bytes of the former content stay behind
            // the new name; the slot hash runs over the full record, bytes after the terminator
            // included.
            std::memset(pName, 0, NAV_WAYPOINT_NAME_BYTES);
            U_WSTRING_vw_strncpy(pName, pDefault, NAV_WAYPOINT_NAME_BYTES, bWide ? TRUE : FALSE);
        }
    }
    // Runs after the default is filled in, so that a default name gets the same widening or marker
    // as a typed one.
    T_NAV_TWR_vApplyLanguageNameRules(pName);
    // 16-bit text ends in a whole 16-bit zero.
    if (bWide || nCurrentLanguage() == LANGUAGE_JAPANESE) {
        // The language rules have already zeroed the last byte; this adds the one before it, which
        // makes the pair.
        pName[NAV_WAYPOINT_NAME_BYTES - 2] = 0;
    }
}

// The add's slot search (step 3) and acceptance (step 4); -1 when full.
S32 s_nFindAddSlot(bool bNotShared, S32 m)
{
    // Shared waypoints fill from slot 0 upwards, the others from slot 2998 downwards, and the
    // separator keeps the two apart. With sep 1500 and m 6 the shared search covers 0 to 1494 and
    // the other 2998 down to 1506.
    const S32 sep = s_nSeperateWaypointIndex;
    S32 nCandidate = -1;
    if (!s_bDisableShareLockSeperator) {
        if (!bNotShared) {
            const S32 nLimit = sep - m;
            if (nLimit < 0) {
                // The margin reaches below slot 0, so there is no shared range to search; slot 0
                // is the one candidate and still has to pass the tests below.
                nCandidate = 0;
            } else {
                nCandidate = nLimit + 1;
                for (S32 i = 0; i <= nLimit && i <= s_nLastSlot - 1; i++) {
                    if (s_bFree(i)) {
                        nCandidate = i;
                        break;
                    }
                }
            }
        } else {
            nCandidate = sep + m - 1;
            for (S32 i = s_nLastSlot - 1; i >= sep + m && i >= 0; i--) {
                if (s_bFree(i)) {
                    nCandidate = i;
                    break;
                }
            }
        }
        // The separator and both margin slots are refused even when free. The range tests come
        // before s_bFree, which indexes the store without a check of its own.
        if (nCandidate == sep || nCandidate == sep - m || nCandidate == sep + m || nCandidate < 0 ||
            nCandidate >= s_nSlots || !s_bFree(nCandidate)) {
            return -1;
        }
        return nCandidate;
    }
    // Without the separator slot 0 (the root group's) and slot 2999 (the
    // root's locked chain) are never taken; the shared search therefore
    // starts above slot 0 rather than refusing when slot 0 happens to be free.
    if (!bNotShared) {
        for (S32 i = 1; i <= s_nLastSlot - 1; i++) {
            if (s_bFree(i)) {
                return i;
            }
        }
        return -1;
    }
    for (S32 i = s_nLastSlot - 1; i >= 1; i--) {
        if (s_bFree(i)) {
            return i;
        }
    }
    return -1;
}

// The chart scale of the declutter values, 9 to 23.
S32 s_nChartScale()
{
    // The clamp also bounds the shift in s_DeclutterReach: scale 23 gives 1 << 9 = 512, scale 9
    // gives 1 << 23 = 8388608, so the factor stays positive in an S32 and is never a zero divisor.
    // A missing setting counts as 16.
    S32 nScale = static_cast<S32>(s_u32FetchU32(FCID("SNCS"), 16));
    return nScale < 9 ? 9 : (nScale > 23 ? 23 : nScale);
}

// A slot just reserved by T_NAV_nAllocGroupSlot passes the three status tests, but its record was
// zeroed, so the date test keeps it out. T_NAV_u16WaypointAdd replaces a zero date with the
// present time, so its waypoints take part.
bool s_bDeclutterCandidate(S32 nSlot)
{
    const WAYPOINT &slot = s_Waypoint[nSlot];
    return slot.u8Status != NAV_SLOT_FREE && slot.u8Status != NAV_SLOT_GROUP_HEADER &&
           slot.u8Status != NAV_SLOT_GROUP_BODY && slot.u32DateTime != 0;
}

// The reach of the declutter comparison at a chart scale.
struct DECLUTTER_REACH {
    U32 w, h;  // icon box, pixels
    S32 p;     // pixels to Mercator metres
    S32 clip;  // slots this far apart or more in x or y never meet
};

// One icon's size, enlarged by half, stands for all waypoints: an icon 20 pixels wide gives a box
// of 30. The clip distance shrinks as the factor grows: scale 16 gives p = 65536 and a clip of
// 12800, scale 9 a clip of 100.
DECLUTTER_REACH s_DeclutterReach(S32 nScale)
{
    const ICON *pIcon = g_NAV_Icons_Large[0];
    const S32 p = static_cast<S32>(1u << (32 - nScale));
    return {static_cast<U32>(1.5 * pIcon->nWidth), static_cast<U32>(1.5 * pIcon->nHeight), p, 0x32000000 / p};
}

// Compares slot s with slot j (algorithm of the declutter values). Each
// value only falls: to the nearest distance on the right, or to the overlap
// mark, below every distance; so the pairs may be compared in any order.
void s_vDeclutterPair(S32 s, S32 j, const DECLUTTER_REACH &reach)
{
    const POINT ptCentre = {0, 0};
    // Taken in 64 bits, since the difference of two 32-bit coordinates can exceed 32 bits, and
    // wrapped so that two waypoints on either side of the map's seam count as neighbours.
    const S64 dx = s64WrapDx(static_cast<S64>(s_Waypoint[j].pt.x) - s_Waypoint[s].pt.x);
    const S64 dy64 = static_cast<S64>(s_Waypoint[j].pt.y) - s_Waypoint[s].pt.y;
    // Has to come before the casts below: only differences inside the reach are narrowed to S32.
    if (dx <= -reach.clip || dx >= reach.clip || dy64 <= -reach.clip || dy64 >= reach.clip) {
        return;
    }
    // The pair's difference is converted as a point seen from a centre of 0, 0, so px is their
    // distance in pixels at this scale. The boxes are compared in pixels, while the values stored
    // below are distances in chart units.
    POINT px = {static_cast<S32>(dx), static_cast<S32>(dy64)};
    U_NAV_vConvertMMToPixelNoRotation(&px, &ptCentre, reach.p);
    const U32 ax = static_cast<U32>(std::abs(px.x));
    const U32 ay = static_cast<U32>(std::abs(px.y));
    if (ax < reach.w && ay < reach.h) {
        s_bDeclutterWaypoints[s] = NAV_DECLUTTER_OVERLAP;
        s_bDeclutterWaypoints[j] = NAV_DECLUTTER_OVERLAP;
    }
    // Slot j lies to the right of s, or level with it, and within the icon height: s keeps the
    // smaller distance. A value of 900 falls to 400 for dx = 400, and a later neighbour at 700
    // changes nothing.
    if (dx >= 0 && ay < reach.h && dx < s_bDeclutterWaypoints[s]) {
        s_bDeclutterWaypoints[s] = static_cast<S32>(dx);
    }
    if (dx > 0) {
        return;
    }
    // The mirrored case: s lies to the right of j, so the distance belongs to j, with its sign
    // turned.
    if (dx <= 0 && ay < reach.h && -dx < s_bDeclutterWaypoints[j]) {
        s_bDeclutterWaypoints[j] = static_cast<S32>(-dx);
    }
}

// Compares slot s with slots j0 and up.
void T_NAV_TWR_vSetDeclutterFlag(S32 s, S32 j0, S32 nScale)
{
    // Values can only fall here; the whole scan is what resets them. One pass against all other
    // slots is therefore enough for a new waypoint, but not for one that has gone.
    const DECLUTTER_REACH reach = s_DeclutterReach(nScale);
    for (S32 j = j0; j < s_nMaxUsedWaypointIndex && j < s_nSlots; j++) {
        if (j != s && s_bDeclutterCandidate(j)) {
            s_vDeclutterPair(s, j, reach);
        }
    }
}

// The candidates of a whole scan ordered by y (RES_NAV_DATA).
S16 s_anDeclutterByY[NAV_WAYPOINT_SLOTS];

void s_vRescanUnlessSuppressed()
{
    // A removed waypoint may have held its neighbours' values down, and only a fresh scan can
    // raise them. During a batch the scan is put off until T_NAV_TWR_vSetMultiWaypointFlag(FALSE)
    // runs it once; clearing the other flag starts no scan.
    if (!s_bMultiWaypointAddDelete && !s_bTemporarilyDisableDeclutterScan) {
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
    }
}

// The counter of default waypoint names is stored data: a refused write is logged.
void s_vWriteWaypointCounter(S32 nCounter)
{
    // TRUE from this call means that the value was not written.
    if (H_DATABASE_bUpdateValueS32(FCID("SWID"), nCounter, P_NORMAL)) {
        log_me("NAV: waypoint counter not stored (a stronger owner holds \"SWID\", or no memory)");
    }
}

} // namespace

// Works in place on a field of exactly NAV_WAYPOINT_NAME_BYTES and may be applied again to its own
// result: Japanese text already wide, and text that already has a leading marker, are not changed
// a second time.
void T_NAV_TWR_vApplyLanguageNameRules(char *pName)
{
    // Ends the text inside its field before the tests below read it.
    pName[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
    const int nLanguage = nCurrentLanguage();
    if (nLanguage == LANGUAGE_JAPANESE && pName[0] != 0 && !U_WSTRING_bIsWideText(pName)) {
        // Narrow characters grow when widened, so the work is done in a buffer of twice the size;
        // what no longer fits the field is cut off when it is copied back.
        char acWide[2 * NAV_WAYPOINT_NAME_BYTES + 2] = {};
        std::memcpy(acWide, pName, NAV_WAYPOINT_NAME_BYTES);
        U_WSTRING_vReplaceNarrowWithWide(acWide);
        std::memcpy(pName, acWide, NAV_WAYPOINT_NAME_BYTES);
    } else if (nLanguage == LANGUAGE_KOREAN || nLanguage == LANGUAGE_CHINESE_SIMPLIFIED ||
               nLanguage == LANGUAGE_CHINESE_TRADITIONAL) {
        const U16 u16First = s_u16First16(pName);
        // A first word anywhere from 0xFDD0 to 0xFDFF counts as a marker already present. An empty
        // name starts with 0 and so gets the marker too.
        if (u16First < 0xFDD0 || u16First > 0xFDFF) {
            // memmove, because source and target overlap. The bytes 00 41 00 42 become FD FF 00 41
            // 00 42, and the last two bytes of the field are lost.
            std::memmove(pName + 2, pName, NAV_WAYPOINT_NAME_BYTES - 2);
            pName[0] = static_cast<char>(s_u16NameMarker >> 8);
            pName[1] = static_cast<char>(s_u16NameMarker & 0xFF);
        }
    }
    // The copy or the shift may have put a text byte into the last place, so the end is set again.
    pName[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
}

// Returns the slot number as the waypoint's uid, or NAV_UID_NONE for a null pointer, a status that
// is not a point's, or a full side. The caller's record is copied and stays unchanged; the name
// and date filled in are found only in the store.
U16 T_NAV_u16WaypointAdd(WAYPOINT *pWaypoint, BOOLEAN bImport, BOOLEAN)
{
    if (pWaypoint == nullptr || !bIsPointStatus(pWaypoint->u8Status)) {
        return NAV_UID_NONE;
    }
    // The margin kept to the separator. With sep 1500 the shared search for a waypoint ends at
    // 1494, that for a MOB mark at 1500, so a MOB can still find a place when ordinary waypoints
    // are refused.
    const S32 m = pWaypoint->u8Status == NAV_SLOT_MOB ? 0 : 6;
    NavDataLock lock;
    if (!s_bDisableShareLockSeperator) {
        S32 sep = s_nSeperateWaypointIndex;
        // Deleting a waypoint does not move these two bounds, so one standing exactly at the
        // margin may be out of date. They are refreshed before anything is refused, and the
        // separator is read again because it may have moved.
        if (sep - m == s_nMaxShareWaypointIndex || sep + m == s_nMinLockWaypointIndex) {
            T_NAV_TWR_vStatisticWaypointStore(FALSE);
            sep = s_nSeperateWaypointIndex;
        }
        // Zero means that the separator or the lowest locked slot is not set, and then nothing is
        // refused here. Otherwise either side reaching its margin stops both kinds of add: with
        // sep 1500 and a highest shared slot of 1494 a waypoint is refused, while a MOB still
        // passes this half of the test.
        if (sep != 0 && s_nMinLockWaypointIndex != 0 &&
            (s_nMaxShareWaypointIndex >= sep - m || s_nMinLockWaypointIndex <= sep + m)) {
            return NAV_UID_NONE;
        }
    }
    const S32 nSlot = s_nFindAddSlot(pWaypoint->bWpNotShared != 0, m);
    if (nSlot < 0) {
        return NAV_UID_NONE;
    }
    WAYPOINT &slot = s_Waypoint[nSlot];
    slot = *pWaypoint;
    if (!bImport) {
        s_vApplyNameRules(&slot);
    }
    // An imported name is kept as it came, but ends inside its field: the
    // start-up load refuses a record whose name runs past it.
    T_NAV_vTerminateName(slot.sName, NAV_WAYPOINT_NAME_BYTES);
    if (slot.u32DateTime == 0) {
        slot.u32DateTime = u32DateTimeNow();
    }
    s_vRaiseBound(nSlot);
    // A temporary waypoint lives in RAM only: it gets a slot, a hash and declutter values, but is
    // not saved and never becomes the last waypoint in "CLWC".
    if (slot.u8Status != NAV_SLOT_TEMPORARY) {
        T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(nSlot), FALSE);
        if (s_bTemporarilyEnableCLWCUpdateForAllModels) {
            // "CLWC" only tells the screens which waypoint came last; a test owner's value may win.
            (void)H_DATABASE_bUpdateValueU32(FCID("CLWC"), static_cast<U32>(nSlot), P_NORMAL);
        }
    }
    // Taken last, because the name, its terminator and the date all enter the hash.
    s_WaypointHashTable[nSlot] = T_NAV_TWR_u16HashWaypoint(&slot);
    // In a batch the new slot gets its values from the single scan at the end.
    if (!s_bMultiWaypointAddDelete) {
        T_NAV_TWR_vSetDeclutterFlag(nSlot, 0, s_nChartScale());
    }
    return static_cast<U16>(nSlot);
}

U16 T_NAV_nAddWaypoint(WAYPOINT *pWaypoint, BOOLEAN bImport)
{
    return T_NAV_u16WaypointAdd(pWaypoint, bImport, FALSE);
}

// Overwrites a slot of the caller's choice, whatever it held. Unlike an add it gives no default
// name, applies no language rules and leaves the declutter values alone.
void T_NAV_vSaveWaypoint(U32 u32Slot, WAYPOINT *pWaypoint, BOOLEAN bOverridePointOfSale, BOOLEAN)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS || pWaypoint == nullptr) {
        return;
    }
    NavDataLock lock;
    WAYPOINT &slot = s_Waypoint[u32Slot];
    slot = *pWaypoint;
    // Anything but a MOB becomes an ordinary waypoint, so a temporary one saved this way turns
    // permanent.
    if (slot.u8Status != NAV_SLOT_MOB) {
        slot.u8Status = NAV_SLOT_WAYPOINT;
    }
    T_NAV_vTerminateName(slot.sName, NAV_WAYPOINT_NAME_BYTES);
    s_vRaiseBound(static_cast<S32>(u32Slot));
    T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(u32Slot), bOverridePointOfSale);
    s_WaypointHashTable[u32Slot] = T_NAV_TWR_u16HashWaypoint(&slot);
}

// TRUE only when a waypoint or MOB was deleted. Other slots in use are freed as well, but FALSE is
// returned and no deletion is passed to the non-volatile store.
BOOLEAN T_NAV_bDeleteWaypoint(U32 u32Slot, BOOLEAN bOverridePointOfSale)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS || s_Waypoint[u32Slot].u8Status == NAV_SLOT_FREE) {
        return FALSE;
    }
    // There is no unlock in this function: both paths below hand the lock to
    // T_NAV_vProcessWaypointDeletion, whose TRUE argument makes it release the lock. A new return
    // in between would leave it held.
    vLock();
    // Read again under the lock, as the slot may have changed since the test above.
    const U32 u32Status = s_Waypoint[u32Slot].u8Status;
    if (u32Status == NAV_SLOT_WAYPOINT || u32Status == NAV_SLOT_MOB) {
        s_WaypointHashTable[u32Slot] = 0;
        T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(u32Slot), bOverridePointOfSale);
        T_NAV_vProcessWaypointDeletion(u32Slot, TRUE);
        return TRUE;
    }
    T_NAV_vProcessWaypointDeletion(u32Slot, TRUE);
    return FALSE;
}

// Frees the slot and detaches whatever still refers to it: the cursor, the last-waypoint menu, and
// the target or grid. With bUnLock TRUE the caller must hold the lock by vLock; it is released
// here even for a slot out of range.
void T_NAV_vProcessWaypointDeletion(U32 u32Slot, BOOLEAN bUnLock)
{
    if (u32Slot < NAV_WAYPOINT_SLOTS) {
        s_Waypoint[u32Slot].u8Status = NAV_SLOT_FREE;
        // Lowered by one step only, even if the slots below are free too; the bound may stay too
        // high but does not drop below a used slot because of this step.
        if (s_nMaxUsedWaypointIndex == static_cast<S32>(u32Slot) + 1) {
            s_nMaxUsedWaypointIndex--;
        }
        if (s_u32FetchU32(FCID("ICWP"), NAV_UID_NONE) == u32Slot) {
            T_NAV_vUpdateCursorWaypoint(NAV_UID_NONE);
        }
        if (s_u32FetchU32(FCID("CLWC"), NAV_UID_NONE) == u32Slot) {
            T_NAV_vUnregister_Last_Waypoint_Menu();
        }
        // The grid is looked at only when the slot is not the target, so at most one of the two is
        // removed.
        if (s_u32FetchU32(FCID("ITWP"), NAV_UID_NONE) == u32Slot) {
            T_NAV_vRemoveTargetNow();
        } else if (s_u32FetchU32(FCID("IGWP"), NAV_UID_NONE) == u32Slot) {
            T_NAV_vRemoveGridNow();
        }
        // Before the unlock, since the scan reads the whole store.
        s_vRescanUnlessSuppressed();
    }
    if (bUnLock) {
        vUnlock();
    }
    // After the unlock, so that the menu work does not run under the lock released here.
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
}

// Returns FALSE and changes nothing unless the slot holds a temporary waypoint, so a late call
// cannot wipe a stored one that has taken its place. Nothing was saved for it, so nothing is
// deleted from the non-volatile store.
BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return FALSE;
    }
    {
        // The inner block ends the lock before the menu is updated.
        NavDataLock lock;
        if (s_Waypoint[u32Slot].u8Status != NAV_SLOT_TEMPORARY) {
            return FALSE;
        }
        s_Waypoint[u32Slot] = WAYPOINT{};
        s_WaypointHashTable[u32Slot] = 0;
        s_vRescanUnlessSuppressed();
    }
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
    return TRUE;
}

// The same removal as T_NAV_bClearTemporaryWaypoint, except that no declutter scan is started; the
// neighbours' values stand until the next one.
BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return FALSE;
    }
    {
        NavDataLock lock;
        if (s_Waypoint[u32Slot].u8Status != NAV_SLOT_TEMPORARY) {
            return FALSE;
        }
        s_Waypoint[u32Slot] = WAYPOINT{};
        s_WaypointHashTable[u32Slot] = 0;
    }
    // The GoTo target that ends with navigation may have been the last
    // waypoint: "Cursor To Waypoint" would then offer an empty picker.
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
    return TRUE;
}

// The waypoint keeps its slot, so a route that holds its uid stays valid. The status is part of
// both the saved record and the hash, so it changes before either is made.
void T_NAV_vMakeWaypointPermanent(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return;
    }
    NavDataLock lock;
    WAYPOINT &slot = s_Waypoint[u32Slot];
    if (slot.u8Status != NAV_SLOT_TEMPORARY) {
        return;
    }
    slot.u8Status = NAV_SLOT_WAYPOINT;
    T_NAV_NVRAM_vSaveWaypoint(&slot, static_cast<U16>(u32Slot), FALSE);
    s_WaypointHashTable[u32Slot] = T_NAV_TWR_u16HashWaypoint(&slot);
}

// Reserves a slot and returns it as a group uid; NAV_u16GroupSlot turns that back into the slot
// number. Nothing is saved yet: the contents come with T_NAV_bSetGroupSlot.
U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared)
{
    NavDataLock lock;
    const bool bSeparator = !s_bDisableShareLockSeperator;
    if (bSeparator) {
        // A side that has met the separator may only look full because of old bounds, so they are
        // refreshed once before the request is refused.
        if (s_nMaxShareWaypointIndex == s_nSeperateWaypointIndex ||
            s_nMinLockWaypointIndex == s_nSeperateWaypointIndex) {
            T_NAV_TWR_vStatisticWaypointStore(FALSE);
        }
        const S32 sep = s_nSeperateWaypointIndex;
        if (sep != 0 && s_nMinLockWaypointIndex != 0 &&
            (s_nMaxShareWaypointIndex == sep || s_nMinLockWaypointIndex == sep)) {
            return NAV_UID_NONE;
        }
    }
    const S32 sep = s_nSeperateWaypointIndex;
    S32 nSlot = -1;
    if (!bNotShared) {
        // Groups keep no margin to the separator, unlike waypoints. The search includes the
        // separator's slot itself: if that is the first free one, the side is full and the request
        // is refused.
        const S32 nEnd = bSeparator ? sep : s_nLastSlot;
        for (S32 i = 0; i <= nEnd && i < s_nSlots; i++) {
            if (s_bFree(i)) {
                nSlot = i;
                break;
            }
        }
        if (nSlot < 0 || (bSeparator && nSlot == sep) || (!bSeparator && (nSlot == 0 || nSlot >= s_nLastSlot))) {
            return NAV_UID_NONE;
        }
    } else {
        const S32 nEnd = bSeparator ? sep : 0;
        // Starts at the very last slot, one above the highest that the waypoint search takes.
        for (S32 i = s_nLastSlot; i >= nEnd && i >= 0; i--) {
            if (s_bFree(i)) {
                nSlot = i;
                break;
            }
        }
        if (nSlot < 0 || (bSeparator && nSlot == sep) || (!bSeparator && (nSlot == s_nLastSlot || nSlot == 0))) {
            return NAV_UID_NONE;
        }
    }
    s_Waypoint[nSlot] = WAYPOINT{};
    s_WaypointHashTable[nSlot] = 0;
    // The slot must stop being free at once, or the next allocation would hand it out again before
    // the group's contents are written.
    s_Waypoint[nSlot].u8Status = NAV_SLOT_GROUP_RESERVED;
    if (!bNotShared) {
        s_nMaxShareWaypointIndex = nSlot > s_nMaxShareWaypointIndex ? nSlot : s_nMaxShareWaypointIndex;
        s_nMaxUsedWaypointIndex = nSlot > s_nMaxUsedWaypointIndex ? nSlot : s_nMaxUsedWaypointIndex;
    } else if (!(s_nMinLockWaypointIndex != 0 && s_nMinLockWaypointIndex < nSlot)) {
        s_nMinLockWaypointIndex = nSlot;
    }
    if (bSeparator) {
        // The separator moves to the middle of what is left between the sides: with 200 as the
        // highest shared and 2900 as the lowest locked slot it becomes 1550. While no locked slot
        // is known it follows the highest shared one.
        s_nSeperateWaypointIndex = (s_nSeperateWaypointIndex == 0 || s_nMinLockWaypointIndex == 0)
                                       ? s_nMaxShareWaypointIndex
                                       : (s_nMinLockWaypointIndex + s_nMaxShareWaypointIndex) / 2;
    }
    return static_cast<U16>(NAV_UID_GROUP | nSlot);
}

void T_NAV_vFreeGroupSlot(U16 u16GroupUid)
{
    if (!NAV_bIsGroupUid(u16GroupUid)) {
        return;
    }
    NavDataLock lock;
    const U16 u16Slot = NAV_u16GroupSlot(u16GroupUid);
    // A uid that has outlived its group may name a slot now holding a waypoint; the status test
    // keeps that waypoint from being wiped.
    if (!bIsGroupStatus(s_Waypoint[u16Slot].u8Status)) {
        return;
    }
    s_Waypoint[u16Slot] = WAYPOINT{};
    s_WaypointHashTable[u16Slot] = 0;
    if (s_nMaxUsedWaypointIndex == u16Slot + 1) {
        s_nMaxUsedWaypointIndex--;
    }
    T_NAV_NVRAM_vDeleteWaypoint(u16Slot, TRUE);
}

void T_NAV_vDeleteGpWpSlot(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return;
    }
    // The current route is updated first, while the slot's record is still in place.
    T_NAV_vUpdateCurrentRouteArray(u32Slot);
    s_Waypoint[u32Slot] = WAYPOINT{};
    T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(u32Slot), FALSE);
}

// Stores a header or a body in its slot and saves it. FALSE means that nothing was written: null
// pointer, a uid that is no group's, another status, or a link to itself.
BOOLEAN T_NAV_bSetGroupSlot(U16 u16GroupUid, GROUP_SLOT *pSlot)
{
    static const char s_acError[] = "Set Group Slot ERR: SLOT INDEX INVALID !!!";
    static const char s_acLoop[] = "Set Group Slot ERR: SLOT LINK ITSELF !!!";
    if (pSlot == nullptr) {
        return FALSE;
    }
    NavDataLock lock;
    if (!NAV_bIsGroupUid(u16GroupUid)) {
        // Not every refused uid leaves a note: 0x0005 does, while 0xFFFF, with both top bits set
        // and an index of 16383 beyond the store, is refused silently.
        if ((u16GroupUid & 0x3FFF) <= NAV_WAYPOINT_SLOTS || (u16GroupUid >> 14) != 3) {
            T_NAV_TWR_vWindowNote(s_acError, 2);
        }
        return FALSE;
    }
    const U32 u32Status = pSlot->header.u8Status;
    if (u32Status != NAV_SLOT_GROUP_HEADER && u32Status != NAV_SLOT_GROUP_BODY) {
        return FALSE;
    }
    const U16 u16Slot = NAV_u16GroupSlot(u16GroupUid);
    const U16 u16Next = pSlot->body.u16NextIndex; // the second word: a body's link onward
    // A slot that names itself as the next would make a walk along the chain endless. Only this
    // direct case is caught, not a loop over several slots.
    if (NAV_bIsGroupUid(u16Next) && NAV_u16GroupSlot(u16Next) == u16Slot) {
        T_NAV_TWR_vWindowNote(s_acLoop, 2);
        return FALSE;
    }
    // Group slots share the waypoint array, so the record is copied as raw bytes of a waypoint's
    // size.
    std::memcpy(&s_Waypoint[u16Slot], pSlot, sizeof(WAYPOINT));
    T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[u16Slot], u16Slot, FALSE);
    return TRUE;
}

BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bNotShared)
{
    // The margin of ordinary waypoints, for a MOB as well, although T_NAV_u16WaypointAdd adds a
    // MOB with a margin of 0.
    const S32 m = 6;
    const S32 sep = s_nSeperateWaypointIndex;
    S32 nCandidate;
    if (!s_bDisableShareLockSeperator) {
        if (!bNotShared) {
            nCandidate = sep - m < 0 ? 0 : sep - m + 1;
            for (S32 i = 0; i <= sep - m && i <= s_nLastSlot - 1; i++) {
                if (s_bFree(i)) {
                    nCandidate = i;
                    break;
                }
            }
        } else {
            nCandidate = sep + m - 1;
            for (S32 i = s_nLastSlot - 1; i >= sep + m && i >= 0; i--) {
                if (s_bFree(i)) {
                    nCandidate = i;
                    break;
                }
            }
        }
    } else {
        nCandidate = s_nFindAddSlot(bNotShared != 0, m);
    }
    return (nCandidate == sep || nCandidate == sep - m || nCandidate == sep + m) ? FALSE : TRUE;
}

// Both coordinates must match exactly; of several waypoints at one position the lowest slot is
// returned.
U16 T_NAV_nFindWaypointAtPosition(POINT position, BOOLEAN)
{
    NavDataLock lock;
    for (S32 i = 0; i < s_nMaxUsedWaypointIndex && i < s_nSlots; i++) {
        const WAYPOINT &slot = s_Waypoint[i];
        if (slot.u8Status != NAV_SLOT_FREE && slot.pt.x == position.x && slot.pt.y == position.y) {
            return static_cast<U16>(i);
        }
    }
    return NAV_UID_NONE;
}

U16 T_NAV_nFindNearbyWaypoint(POINT position, S32 nWidth, S32 nLength, U16)
{
    NavDataLock lock;
    // The larger of the two sizes is used both ways, so the search area is a square reaching R to
    // each side of the position.
    const S64 R = nWidth > nLength ? nWidth : nLength;
    // One more than the largest sum possible inside the square, so that a waypoint right in a
    // corner, R + R away, is still accepted.
    S64 qwBest = 2 * R + 1;
    U16 u16Best = NAV_UID_NONE;
    for (S32 i = 0; i < s_nMaxUsedWaypointIndex && i < s_nSlots; i++) {
        const WAYPOINT &slot = s_Waypoint[i];
        if (slot.u8Status == NAV_SLOT_FREE) {
            continue;
        }
        const S64 dx = s64WrapDx(static_cast<S64>(slot.pt.x) - position.x);
        const S64 dy = static_cast<S64>(slot.pt.y) - position.y;
        if (dx < -R || dx > R || dy < -R || dy > R) {
            continue;
        }
        // The sum of both offsets, not the straight distance: dx 60 and dy -30 give 90. The strict
        // comparison below leaves a tie with the lower slot.
        const S64 qwSum = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        if (qwSum < qwBest) {
            qwBest = qwSum;
            u16Best = static_cast<U16>(i);
        }
    }
    return u16Best;
}

// Finds the nearest AIS target with a usable position, provided that AIS is switched on in "SAIS".
// The caller's pointer is written only when a target is found, so it must not be read after FALSE.
BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT *pPoint, float fMaxDistance, ais_DeviceInfo **ppTarget)
{
    BOOLEAN bAis = FALSE;
    if (pPoint == nullptr || ppTarget == nullptr ||
        H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, nullptr, nullptr) == FALSE || bAis == FALSE) {
        return FALSE;
    }
    POSITION from{};
    // The converted position serves only as a test that the point can be converted; the distances
    // below are taken from the original point.
    if (nv_MeterToDegr(pPoint, &from) != NV_SUCCESS) {
        return FALSE;
    }
    BOOLEAN bFound = FALSE;
    double dBest = 0;
    ais_DeviceInfo *pTarget = nullptr;
    for (S32 nIndex = 0; T_NAV_bScanAisPoints(nIndex, &pTarget) != FALSE; nIndex++) {
        const aisTargetINFO &info = pTarget->aisInfo;
        const POSITION to{info.Latitude, info.Longitude};
        POINT ptTarget{};
        if (!info.validTarget || !info.validityFlag[SHIPPOS_FLAG_INDEX] ||
            nv_DegrToMeter(&to, &ptTarget) != NV_SUCCESS) {
            continue;
        }
        const double dDistance = dRhumbDistanceNM(*pPoint, ptTarget);
        // In nautical miles; a limit of zero or less means no limit.
        if (fMaxDistance > 0 && dDistance > fMaxDistance) {
            continue;
        }
        // On equal distances the later target wins.
        if (bFound == FALSE || dDistance <= dBest) {
            bFound = TRUE;
            dBest = dDistance;
            *ppTarget = pTarget;
        }
    }
    return bFound;
}

// Without a data space the unit's own store is searched, otherwise the given array, where
// temporary waypoints and group slots are passed over. The result is an index into whichever was
// searched.
U16 T_NAV_TWR_u16FindWaypointEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint)
{
    if (pWaypoint == nullptr) {
        return NAV_UID_NONE;
    }
    if (pData == nullptr) {
        return T_NAV_GROUP_u16FindWaypoint(pWaypoint);
    }
    for (U32 i = 0; pData->pWaypoint != nullptr && i < pData->u16WaypointCount && i < NAV_WAYPOINT_SLOTS; i++) {
        const WAYPOINT &slot = pData->pWaypoint[i];
        if ((slot.u8Status == NAV_SLOT_WAYPOINT || slot.u8Status == NAV_SLOT_MOB) &&
            T_NAV_bWaypointCompare(&slot, pWaypoint)) {
            return static_cast<U16>(i);
        }
    }
    return NAV_UID_NONE;
}

// The status is left out on purpose of the result: a temporary copy equals the stored waypoint it
// came from, which T_NAV_bCheckCurrentRoute depends on.
BOOLEAN T_NAV_bWaypointCompare(const WAYPOINT *pA, const WAYPOINT *pB)
{
    return (pA->u8Icon == pB->u8Icon && pA->u16Depth == pB->u16Depth && pA->u32DateTime == pB->u32DateTime &&
            pA->pt.x == pB->pt.x && pA->pt.y == pB->pt.y &&
            U_WSTRING_s32w_strncmp(pA->sName, pB->sName, NAV_WAYPOINT_NAME_BYTES) == 0)
               ? TRUE
               : FALSE;
}

// The first byte is compared raw, then icon, depth, date and name; no other field has a say in the
// result.
BOOLEAN T_NAV_bGroupCompare(const GROUP_HEADER *pA, const GROUP_HEADER *pB)
{
    const U8 *pu8A = reinterpret_cast<const U8 *>(pA);
    const U8 *pu8B = reinterpret_cast<const U8 *>(pB);
    return (pu8A[0] == pu8B[0] && pA->u8Icon == pB->u8Icon && pA->u16Depth == pB->u16Depth &&
            pA->u32DateTime == pB->u32DateTime &&
            U_WSTRING_s32w_strncmp(pA->sName, pB->sName, NAV_WAYPOINT_NAME_BYTES) == 0)
               ? TRUE
               : FALSE;
}

// Covers every byte of the record, status and unused name bytes included, so two waypoints that
// T_NAV_bWaypointCompare calls equal may still have different hashes.
U16 T_NAV_TWR_u16HashWaypoint(const WAYPOINT *pWaypoint)
{
    U16 u16Crc = 0;
    U_CRC16_vCrc16(&u16Crc, reinterpret_cast<const U8 *>(pWaypoint), sizeof(WAYPOINT), TRUE);
    return u16Crc;
}

// Brings the hash into line after a slot was changed directly. Free and group slots get 0, the
// value the deleting functions set too.
void T_NAV_vUpdateWaypointHashTableItem(U16 u16Slot)
{
    if (u16Slot >= NAV_WAYPOINT_SLOTS) {
        return;
    }
    NavDataLock lock;
    const WAYPOINT &slot = s_Waypoint[u16Slot];
    s_WaypointHashTable[u16Slot] = bIsPointStatus(slot.u8Status) ? T_NAV_TWR_u16HashWaypoint(&slot) : 0;
}

void T_NAV_TWR_vInitialScan(void)
{
    NavDataLock lock;
    T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
}

void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable)
{
    if (s_bTemporarilyDisableDeclutterScan || eTable == DCLTR_TABLE_LEFT) {
        return;
    }
    // Pairs can only lower a value, so each scan has to start from the clear mark.
    for (S32 &value : s_bDeclutterWaypoints) {
        value = NAV_DECLUTTER_CLEAR;
    }
    // Every pair of candidates, each with the lower slot first, as far as
    // they lie less than the reach apart in y: the candidates are walked in
    // order of y, each against those after it inside the reach, instead of
    // all against all (some 3.3 million pairs in a full store).
    const DECLUTTER_REACH reach = s_DeclutterReach(s_nChartScale());
    U32 u32Count = 0;
    for (S32 k = 0; k < s_nMaxUsedWaypointIndex && k < s_nSlots; k++) {
        if (s_bDeclutterCandidate(k)) {
            s_anDeclutterByY[u32Count++] = static_cast<S16>(k);
        }
    }
    // Equal y may come out in any order, as the order of the pairs does not matter.
    std::sort(s_anDeclutterByY, s_anDeclutterByY + u32Count,
              [](S16 a, S16 b) { return s_Waypoint[a].pt.y < s_Waypoint[b].pt.y; });
    for (U32 a = 0; a < u32Count; a++) {
        // 64 bits keep the subtraction below from overflowing when the two lie far apart.
        const S64 s64Y = s_Waypoint[s_anDeclutterByY[a]].pt.y;
        // Sorted by y, the first slot out of reach ends the row. With a clip of 12800 and y of
        // 100, 5000 and 20000 only the first two are compared: 4900 is inside, 19900 and 15000 are
        // not.
        for (U32 b = a + 1; b < u32Count && s_Waypoint[s_anDeclutterByY[b]].pt.y - s64Y < reach.clip; b++) {
            const S32 nFirst = std::min(s_anDeclutterByY[a], s_anDeclutterByY[b]);
            const S32 nSecond = std::max(s_anDeclutterByY[a], s_anDeclutterByY[b]);
            s_vDeclutterPair(nFirst, nSecond, reach);
        }
    }
}

// Enough after an add, since a new waypoint can only lower values; after a removal the whole scan
// is needed.
void T_NAV_TWR_vDeclutterWaypointsAdd(U32 u32Slot)
{
    if (u32Slot < NAV_WAYPOINT_SLOTS) {
        T_NAV_TWR_vSetDeclutterFlag(static_cast<S32>(u32Slot), 0, s_nChartScale());
    }
}

// Brackets a batch of adds and deletes: while set, each of them skips its declutter work, and
// clearing it does one scan for all. A batch that never clears it leaves the values out of date.
void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bSet)
{
    NavDataLock lock;
    s_bMultiWaypointAddDelete = bSet;
    if (!bSet) {
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
    }
}

BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void)
{
    return s_bMultiWaypointAddDelete;
}

void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable)
{
    s_bTemporarilyDisableDeclutterScan = bDisable;
}

void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable)
{
    s_bTemporarilyEnableCLWCUpdateForAllModels = bEnable;
}

void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN bDisable)
{
    s_bDisableCLWCUpdate = bDisable;
}

// Copies out a name that may carry a number and returns FALSE for other names. pOut needs room for
// NAV_WAYPOINT_NAME_BYTES + 1 bytes and is written only on TRUE.
BOOLEAN T_NAV_bConvertW2NforWaypointName(char *pOut, S32 nSlot)
{
    if (pOut == nullptr || nSlot < 0 || nSlot >= s_nSlots) {
        return FALSE;
    }
    // The field is read through a terminated copy: a stored name is at most
    // 11 characters, whatever a damaged record holds.
    char acName[NAV_WAYPOINT_NAME_BYTES + 2] = {};
    std::memcpy(acName, s_Waypoint[nSlot].sName, NAV_WAYPOINT_NAME_BYTES);
    if (!U_WSTRING_bIsUnicodeLanguage()) {
        if (acName[0] == 0) {
            return FALSE;
        }
        // The first two characters may be anything, the rest must be digits: "WP12" passes, "WP1A"
        // does not.
        for (U32 i = 2; i < NAV_WAYPOINT_NAME_BYTES && acName[i] != 0; i++) {
            if (acName[i] < '0' || acName[i] > '9') {
                return FALSE;
            }
        }
        std::memcpy(pOut, acName, NAV_WAYPOINT_NAME_BYTES + 1);
        return TRUE;
    }
    // Korean and Chinese names begin with the marker word, which is no character of the name and
    // is skipped; Japanese names have none.
    const U32 u32Start = nCurrentLanguage() == LANGUAGE_JAPANESE ? 0 : 1;
    for (U32 i = u32Start; 2 * i + 1 < NAV_WAYPOINT_NAME_BYTES; i++) {
        const U16 u16Char = s_u16First16(acName + 2 * i);
        if (u16Char == 0) {
            break;
        }
        if (u16Char < '0' || u16Char > '9') {
            return FALSE;
        }
    }
    // With the marker skipped, the source starts two bytes into the copy; the two spare bytes of
    // acName keep a read of the full length inside it.
    U_WSTRING_vUnicode2Ascii(pOut, acName + 2 * u32Start, NAV_WAYPOINT_NAME_BYTES, TRUE);
    pOut[NAV_WAYPOINT_NAME_BYTES] = 0;
    return TRUE;
}

// The highest number in use, from the stored counter and the names of all waypoints. It only
// reports: "SWID" is not written.
S32 T_NAV_s32GetMaxWayPointCounter(void)
{
    NavDataLock lock;
    S32 nMax = static_cast<S32>(s_u32FetchU32(FCID("SWID"), 0));
    for (S32 i = 0; i <= s_nMaxUsedWaypointIndex && i < s_nSlots; i++) {
        char acName[NAV_WAYPOINT_NAME_BYTES + 2] = {};
        if (!bIsPointStatus(s_Waypoint[i].u8Status) || !T_NAV_bConvertW2NforWaypointName(acName, i)) {
            continue;
        }
        int nNumber = 0;
        // "WP0123" gives 123 and "IC7" gives 7; a name with neither prefix counts as 1.
        if (std::sscanf(acName, "WP%10d", &nNumber) != 1 && std::sscanf(acName, "IC%10d", &nNumber) != 1) {
            nNumber = 1;
        }
        // A number beyond four digits counts as 1, so a single name such as "WP12345" does not
        // push the counter to its end.
        if (nNumber > 9999) {
            nNumber = 1;
        }
        nMax = nNumber > nMax ? nNumber : nMax;
    }
    return nMax;
}

// Raises the stored counter to the number in this waypoint's name, never lowering it for a smaller
// one. Here a number that is too large is capped, so "WP12345" leaves 9999.
void T_NAV_vUpdateWaypointCounter(U32 u32Slot)
{
    char acName[NAV_WAYPOINT_NAME_BYTES + 2] = {};
    S32 nCounter = static_cast<S32>(s_u32FetchU32(FCID("SWID"), 0));
    if (u32Slot < NAV_WAYPOINT_SLOTS && T_NAV_bConvertW2NforWaypointName(acName, static_cast<S32>(u32Slot))) {
        int nNumber = 0;
        if (std::sscanf(acName, "WP%10d", &nNumber) != 1 && std::sscanf(acName, "IC%10d", &nNumber) != 1) {
            nNumber = 1;
        }
        nCounter = nNumber > nCounter ? nNumber : nCounter;
    }
    nCounter = nCounter > 9999 ? 9999 : nCounter;
    s_vWriteWaypointCounter(nCounter);
}

void T_NAV_vCancelWaypointCounterIncrease(void)
{
    // Takes back one step, for a default name that was not used after all; the counter stops at 0.
    S32 nCounter = static_cast<S32>(s_u32FetchU32(FCID("SWID"), 0));
    s_vWriteWaypointCounter(nCounter > 0 ? nCounter - 1 : 0);
}

void T_NAV_TWR_vEvalWP(U32 u32Slot, double *pdLat, double *pdLon, double *pdDistance)
{
    // On a bad slot or a null pointer none of the three results is written.
    if (u32Slot >= NAV_WAYPOINT_SLOTS || pdLat == nullptr || pdLon == nullptr || pdDistance == nullptr) {
        return;
    }
    NavDataLock lock;
    POSITION pos{};
    nv_MeterToDegr(&s_Waypoint[u32Slot].pt, &pos);
    *pdLat = pos.lat;
    *pdLon = pos.lon;
    POINT ptBoat{0, 0};
    (void)U_NAV_bFetchBoatFix(&ptBoat.y, &ptBoat.x, nullptr);
    *pdDistance = dRhumbDistanceNM(ptBoat, s_Waypoint[u32Slot].pt);
}

// FALSE only when a temporary waypoint in the current route no longer matches its counterpart in
// pRoute. No current route, or a length that does not fit, gives TRUE, as there is nothing to
// compare.
BOOLEAN T_NAV_bCheckCurrentRoute(ROUTE *pRoute)
{
    const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
    if (pRoute == nullptr || pCurrent == nullptr || pRoute->nCount + 1 != pCurrent->nCount) {
        return TRUE;
    }
    // The current route has one extra entry in front: for a route of 3 waypoints it holds 4, and
    // its entries 1 to 3 are compared with entries 0 to 2 of pRoute.
    for (U32 i = 1; i < pCurrent->nCount && i < NAV_ROUTE_WAYPOINTS; i++) {
        const U16 u16Slot = pCurrent->anWaypoint[i];
        const U16 u16Other = pRoute->anWaypoint[i - 1];
        if (u16Slot < NAV_WAYPOINT_SLOTS && u16Other < NAV_WAYPOINT_SLOTS &&
            s_Waypoint[u16Slot].u8Status == NAV_SLOT_TEMPORARY &&
            !T_NAV_bWaypointCompare(&s_Waypoint[u16Slot], &s_Waypoint[u16Other])) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bNotShared)
{
    return T_NAV_vRoomForWptOrGroup(bNotShared);
}

// Groups are tested with the waypoints' margin of 6, although T_NAV_nAllocGroupSlot itself keeps
// none.
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared)
{
    return T_NAV_vRoomForWptOrGroup(bNotShared);
}
