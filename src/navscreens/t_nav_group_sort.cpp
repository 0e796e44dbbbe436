// The six orders of the window's directory list and their keys: names,
// dates, icons and the distance from the boat.
//
// The comparisons of the orders are not all orders in the strict sense (A to
// Z and Z to A never answer "equal", Distance answers "before" for a NaN
// either way round), which a sort may not be given. The list is therefore
// sorted stably on a strict "less" derived from each comparison's sign,
// with NaN distances last.
#include "t_nav_group_priv.h"

#include <bitset>
#include <cmath>
#include <cstring>

#include "h_database.h"
#include "nv_calc.h"
#include "nv_conv.h"
#include "nv_distn.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"
#include "unit_type.h"
#include "u_wstring.h"
#include "u_nav_fix.h"

namespace {

// Start value of the search for a route's nearest waypoint. A route that yields no waypoint keeps
// it and so sorts behind every entry with a smaller distance, but still ahead of a NaN.
constexpr float ROUTE_WITHOUT_WAYPOINTS = 40075004.0F;
// The icon order runs from the highest key down, so tracks (202) come first, then routes (201),
// then groups (200), followed by the waypoints whose own icon number is below 200.
constexpr U8 ICON_KEY_GROUP = 200;
constexpr U8 ICON_KEY_ROUTE = 201;
constexpr U8 ICON_KEY_TRACK = 202;

// Both arrays are static and shared by every sort, so two sorts must not overlap. Scratch has to
// be as long as the list, because each merge pass writes all the entries into the other array.
CMP_DATA s_CmpDataList[NAV_GROUP_LIST_MAX];
CMP_DATA s_CmpScratch[NAV_GROUP_LIST_MAX];

BOOLEAN bUnicode(void) { return U_LANG_bIsUnicodeLanguage(static_cast<U32>(nCurrentLanguage())); }

// Character i of a terminated name in the current text form.
U32 u32CharAt(const char *pc, U32 i, BOOLEAN bWide)
{
    if (bWide) {
        // The high byte comes first: bytes 0x01 0x41 give 0x0141. The casts to U8 keep a byte
        // above 0x7F from being sign-extended where char is signed.
        return (static_cast<U32>(static_cast<U8>(pc[2 * i])) << 8) | static_cast<U8>(pc[2 * i + 1]);
    }
    return static_cast<U8>(pc[i]);
}

// Folds A to Z only; accented and other letters stay as they are and compare by their code.
U32 u32Fold(U32 c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Key and name of one entry; FALSE when the entry has no key.
BOOLEAN bKeyOf(U16 u16Uid, SORTBY_ORDER eOrder, CMP_DATA *pOut)
{
    std::memset(pOut, 0, sizeof *pOut);
    pOut->u16ListIDs = u16Uid;
    U32 u32Date = 0;
    U8 u8Icon = 0;
    double dDistance = 0.0;
    // A slot or record that holds no live item of the uid's kind is never
    // read for a name, a date or a position.
    if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Uid)) {
        return FALSE;
    }
    switch (T_NAV_GROUP_eItemKind(u16Uid)) {
    case NAV_KIND_GROUP: {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Uid);
        if (pSlot == nullptr || pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER) {
            return FALSE;
        }
        u32Date = pSlot->header.u32DateTime;
        u8Icon = ICON_KEY_GROUP;
        // Distances are worked out for this order alone, since a group's distance needs a walk
        // through everything below it.
        if (eOrder == SORTBY_DISTANCE) {
            T_NAV_GROUP_vCalGroupDistance(u16Uid, &dDistance);
        }
        break;
    }
    case NAV_KIND_WAYPOINT: {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Uid);
        if (pWp == nullptr) {
            return FALSE;
        }
        u32Date = pWp->u32DateTime;
        u8Icon = pWp->u8Icon;
        if (eOrder == SORTBY_DISTANCE) {
            T_NAV_GROUP_vCalDistance(pWp->pt.x, pWp->pt.y, &dDistance);
        }
        break;
    }
    case NAV_KIND_ROUTE: {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
        if (pRoute == nullptr) {
            return FALSE;
        }
        u32Date = pRoute->u32DateTime;
        u8Icon = ICON_KEY_ROUTE;
        if (eOrder == SORTBY_DISTANCE) {
            // A route counts as near as its nearest waypoint: distances 12, 5 and 9 give 5. A
            // group is the opposite and takes its farthest. A NaN fails the "less than" test and
            // is passed over.
            dDistance = ROUTE_WITHOUT_WAYPOINTS;
            const U32 n = pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount : NAV_ROUTE_WAYPOINTS;
            for (U32 i = 0; i < n; ++i) {
                const WAYPOINT *pWp =
                    NAV_bIsWaypointUid(pRoute->anWaypoint[i]) ? T_NAV_pGetWaypoint(pRoute->anWaypoint[i]) : nullptr;
                if (pWp != nullptr) {
                    double d = 0.0;
                    T_NAV_GROUP_vCalDistance(pWp->pt.x, pWp->pt.y, &d);
                    dDistance = d < dDistance ? d : dDistance;
                }
            }
        }
        break;
    }
    case NAV_KIND_TRACK: {
        const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid));
        if (pTrack == nullptr) {
            return FALSE;
        }
        u32Date = pTrack->u32DateTime;
        // No distance is worked out for a track, so its key stays 0.0 and it sorts at the near end
        // of the distance order.
        u8Icon = ICON_KEY_TRACK;
        break;
    }
    default:
        return FALSE;
    }
    // Only the member of puff that belongs to this order is written, so bLess must be called with
    // the same order. The two name orders use no key besides the name.
    switch (eOrder) {
    case SORTBY_NEWEST:
    case SORTBY_OLDEST: pOut->puff.u32Buff = u32Date; break;
    case SORTBY_DISTANCE: pOut->puff.fBuff = static_cast<float>(dDistance); break;
    case SORTBY_ICON: pOut->puff.u8Buff = u8Icon; break;
    default: break;
    }
    // Compared in one form, the language's: a stored 8-bit name is widened
    // in a 16-bit language, where items of both forms stand in one list.
    char acStored[NAV_ROUTE_NAME_BYTES + 2] = {};
    T_NAV_GROUP_vCopyItemName(u16Uid, acStored, sizeof acStored);
    T_NAV_vNameInLanguageForm(acStored, NAV_ROUTE_NAME_BYTES, pOut->acName, sizeof pOut->acName);
    return TRUE;
}

bool bLess(const CMP_DATA &x, const CMP_DATA &y, SORTBY_ORDER eOrder)
{
    switch (eOrder) {
    // A to Z uses the library comparison and Z to A the case-folding one below, so one order need
    // not be the exact reverse of the other.
    case SORTBY_ATOZ: return U_WSTRING_s32w_strncmp(x.acName, y.acName, sizeof x.acName) < 0;
    case SORTBY_ZTOA: return T_NAV_GROUP_iAlphabetCmp(x.acName, y.acName) > 0;
    case SORTBY_NEWEST: return x.puff.u32Buff > y.puff.u32Buff;
    case SORTBY_OLDEST: return x.puff.u32Buff < y.puff.u32Buff;
    case SORTBY_DISTANCE:
        // A NaN is before nothing, and any number is before a NaN. With a plain "<" a NaN would
        // seem equal to every number, and the merge could leave the numbers around it out of
        // order.
        if (std::isnan(x.puff.fBuff)) {
            return false;
        }
        return std::isnan(y.puff.fBuff) || x.puff.fBuff < y.puff.fBuff;
    case SORTBY_ICON:
        // Entries with the same icon key, such as all groups, fall back to the names from A to Z.
        if (x.puff.u8Buff != y.puff.u8Buff) {
            return x.puff.u8Buff > y.puff.u8Buff;
        }
        return U_WSTRING_s32w_strncmp(x.acName, y.acName, sizeof x.acName) < 0;
    default: return false;
    }
}

// Stable bottom-up merge sort on the static scratch array: no allocation.
void vStableSort(CMP_DATA *pData, U32 n, SORTBY_ORDER eOrder)
{
    CMP_DATA *pFrom = pData;
    CMP_DATA *pTo = s_CmpScratch;
    // Sorted runs double in length with each pass, and the arrays swap roles after it. Five
    // entries take three passes, with widths 1, 2 and 4.
    for (U32 u32Width = 1; u32Width < n; u32Width *= 2) {
        for (U32 u32Lo = 0; u32Lo < n; u32Lo += 2 * u32Width) {
            // Both bounds are cut off at n. With n = 5 and width 2, the block at 4 gets mid 5 and
            // end 5: its right run is empty and the single entry is just copied over.
            const U32 u32Mid = u32Lo + u32Width < n ? u32Lo + u32Width : n;
            const U32 u32Hi = u32Lo + 2 * u32Width < n ? u32Lo + 2 * u32Width : n;
            U32 i = u32Lo;
            U32 j = u32Mid;
            U32 k = u32Lo;
            while (i < u32Mid && j < u32Hi) {
                // The right entry goes first only when it is strictly less. On a tie the left one
                // is taken, which is what keeps equal entries in their previous order.
                pTo[k++] = bLess(pFrom[j], pFrom[i], eOrder) ? pFrom[j++] : pFrom[i++];
            }
            while (i < u32Mid) {
                pTo[k++] = pFrom[i++];
            }
            while (j < u32Hi) {
                pTo[k++] = pFrom[j++];
            }
        }
        CMP_DATA *pSwap = pFrom;
        pFrom = pTo;
        pTo = pSwap;
    }
    // After an odd number of passes the result lies in the scratch array and must be copied back,
    // as the caller reads only pData.
    if (pFrom != pData) {
        std::memcpy(pData, pFrom, n * sizeof *pData);
    }
}

// Group distance: the farthest of its contents, walked once per group (a
// visited set over the slots stops cycles in a damaged tree).
void vGroupDistance(U16 u16Group, std::bitset<NAV_WAYPOINT_SLOTS> &seen, double *pdMax)
{
    if (!NAV_bIsGroupUid(u16Group) || seen.test(NAV_u16GroupSlot(u16Group))) {
        return;
    }
    // Marked before its contents are visited, so a group that leads back to itself returns at
    // once. A group linked twice is also walked once, which cannot change a maximum.
    seen.set(NAV_u16GroupSlot(u16Group));
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(u16Group);
    if (pHead == nullptr || pHead->header.u8Status != NAV_SLOT_GROUP_HEADER) {
        return;
    }
    // Groups and bodies share the set, as they share the slots.
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(pHead->header.u16FirstBodyIndex, &seen);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        for (U16 u16Item : pBody->u16Item) {
            double d = 0.0;
            if (NAV_bIsWaypointUid(u16Item)) {
                const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Item);
                if (pWp == nullptr || pWp->u8Status == NAV_SLOT_FREE) {
                    continue;
                }
                T_NAV_GROUP_vCalDistance(pWp->pt.x, pWp->pt.y, &d);
                *pdMax = d > *pdMax ? d : *pdMax;
            } else if (NAV_bIsRouteUid(u16Item)) {
                const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Item));
                const U32 n = pRoute == nullptr ? 0
                              : pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount
                                                                      : NAV_ROUTE_WAYPOINTS;
                for (U32 i = 0; i < n; ++i) {
                    const WAYPOINT *pWp = NAV_bIsWaypointUid(pRoute->anWaypoint[i])
                                              ? T_NAV_pGetWaypoint(pRoute->anWaypoint[i])
                                              : nullptr;
                    if (pWp != nullptr && pWp->u8Status != NAV_SLOT_FREE) {
                        T_NAV_GROUP_vCalDistance(pWp->pt.x, pWp->pt.y, &d);
                        *pdMax = d > *pdMax ? d : *pdMax;
                    }
                }
            } else if (u16Item != NAV_UID_ROOT_LOCKED && NAV_bIsGroupUid(u16Item)) {
                // The same set and the same maximum go down with the recursion, so its depth is
                // limited by the number of slots. Tracks match no branch and add nothing to the
                // distance.
                vGroupDistance(u16Item, seen, pdMax);
            }
        }
    }
}

} // namespace

// The first position that differs decides, by folded letter and then by exact code, which gives
// the order A, a, B, b. So "Az" comes before "ab": the A and a at the start settle it, and the
// second letters are never compared.
int T_NAV_GROUP_iAlphabetCmp(const char *pcX, const char *pcY)
{
    const BOOLEAN bWide = bUnicode();
    // Names that agree in their first 32 characters count as equal. A shorter name comes first,
    // since its terminating zero is lower than any character.
    for (U32 i = 0; i < 32; ++i) {
        const U32 x = u32CharAt(pcX, i, bWide);
        const U32 y = u32CharAt(pcY, i, bWide);
        const U32 fx = u32Fold(x);
        const U32 fy = u32Fold(y);
        if (fx != fy || fx == 0) {
            return static_cast<int>(fx) - static_cast<int>(fy);
        }
        if (x != y) {
            return static_cast<int>(x) - static_cast<int>(y);
        }
    }
    return 0;
}

int T_NAV_GROUP_iCmpA2Z(const CMP_DATA *x, const CMP_DATA *y)
{
    return U_WSTRING_s32w_strncmp(x->acName, y->acName, sizeof x->acName) <= 0 ? -1 : 1;
}

int T_NAV_GROUP_iiCmpZ2A(const CMP_DATA *x, const CMP_DATA *y)
{
    return T_NAV_GROUP_iAlphabetCmp(x->acName, y->acName) > 0 ? -1 : 1;
}

int T_NAV_GROUP_iCmpNewest(const CMP_DATA *x, const CMP_DATA *y)
{
    // Compared rather than subtracted, because the difference of two U32 dates may not fit an int
    // and could come out with the wrong sign.
    return x->puff.u32Buff == y->puff.u32Buff ? 0 : x->puff.u32Buff < y->puff.u32Buff ? 1 : -1;
}

int T_NAV_GROUP_iCmpOldest(const CMP_DATA *x, const CMP_DATA *y)
{
    return x->puff.u32Buff == y->puff.u32Buff ? 0 : x->puff.u32Buff > y->puff.u32Buff ? 1 : -1;
}

int T_NAV_GROUP_iCmpDistance(const CMP_DATA *x, const CMP_DATA *y)
{
    return x->puff.fBuff == y->puff.fBuff ? 0 : x->puff.fBuff > y->puff.fBuff ? 1 : -1;
}

int T_NAV_GROUP_iCmpIcon(const CMP_DATA *x, const CMP_DATA *y)
{
    // Equal icons answer 0 here; the fallback to the names exists only in bLess.
    return x->puff.u8Buff == y->puff.u8Buff ? 0 : x->puff.u8Buff < y->puff.u8Buff ? 1 : -1;
}

void T_NAV_GROUP_vCalDistance(S32 x, S32 y, double *pdOut)
{
    // Without a fix the boat stays at 0, 0 and distances are measured from there. In a POINT the
    // longitude is x and the latitude y, the reverse of the order in which the fix is fetched.
    POINT boat{0, 0};
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    if (U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, nullptr)) {
        boat = POINT{s32Lon, s32Lat};
    }
    const POINT to{x, y};
    double dBearing = 0.0;
    POSITION boatDeg{};
    POSITION toDeg{};
    double dNm = 0.0;
    (void)nv_RouteAngle(&boat, &to, &dBearing);
    (void)nv_MeterToDegr(&boat, &boatDeg);
    (void)nv_MeterToDegr(&to, &toDeg);
    (void)nv_CalcDistance(&boatDeg, &toDeg, dBearing, &dNm);
    U32 u32Unit = 0;
    (void)H_DATABASE_bFetchU32(FCID("SUDS"), &u32Unit, nullptr, nullptr);
    // The result stays in nautical miles unless the setting names one of these units: 10 become
    // 11.5078 statute miles or 18.52 km.
    if (u32Unit == U_STAT_MILES) {
        dNm *= 1.15078;
    } else if (u32Unit == U_KM) {
        dNm *= 1.852;
    }
    *pdOut = dNm;
}

void T_NAV_GROUP_vCalGroupDistance(U16 u16Group, double *pdOut)
{
    std::bitset<NAV_WAYPOINT_SLOTS> seen;
    // A group in which no position is found keeps 0.0 and so sorts with the nearest entries.
    double dMax = 0.0;
    vGroupDistance(u16Group, seen, &dMax);
    *pdOut = dMax;
}

void T_NAV_GROUP_vSortListBy(U16 *pu16List, U16 *pu16Count, SORTBY_ORDER eOrder)
{
    U32 n = 0;
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    const U32 u32Count = *pu16Count < NAV_GROUP_LIST_MAX ? *pu16Count : NAV_GROUP_LIST_MAX;
    for (U32 i = 0; i < u32Count; ++i) {
        const U16 u16Uid = pu16List[i];
        // The root is not listed within itself, either under its full uid or under the value left
        // when the top two bits are cleared, as 0xC005 would become 0x0005.
        if (u16Uid == u16Root || u16Uid == (u16Root & 0x3FFF)) {
            continue;
        }
        // Each key is computed once, before sorting, so a boat that moves meanwhile cannot make
        // comparisons contradict each other. An entry without a key does not advance n, and the
        // next one overwrites its place.
        if (bKeyOf(u16Uid, eOrder, &s_CmpDataList[n])) {
            n++;
        }
    }
    vStableSort(s_CmpDataList, n, eOrder);
    for (U32 i = 0; i < n; ++i) {
        pu16List[i] = s_CmpDataList[i].u16ListIDs;
    }
    // Dropped entries leave a tail that is blanked: if 2 of 10 are dropped, places 8 and 9 become
    // NAV_UID_NONE and the count becomes 8.
    for (U32 i = n; i < u32Count; ++i) {
        pu16List[i] = NAV_UID_NONE;
    }
    *pu16Count = static_cast<U16>(n);
    std::memset(s_CmpDataList, 0, n * sizeof s_CmpDataList[0]);
}

void T_NAV_GROUP_vSortByOrder(void)
{
    // Sorts the window's own list in place. The count may shrink and entries move, so an index
    // into the list taken earlier may afterwards point to another item.
    T_NAV_GROUP_vSortListBy(g_tNavGroup.au16ListIDs, &g_tNavGroup.u16ListCount, g_tNavGroup.eSortByOrder);
}
