// Group tree: links, tests, root and unit id (see t_nav_group_data.h).
#include "t_nav_group_data.h"

#include <algorithm>
#include <cstring>

#include "h_database.h"
#include "h_memory.h"
#include "lang_text.h"
#include "u_lang.h"
#include "u_wstring.h"
#include "version.h"
#include "l_mutex.h"
#include "log_me.h"
#include "t_nav_group_copy.h"
#include "t_nav_window_hooks.h"
#include "linuxsvc.h"
#include "t_nav_twr_area.h"

// Writes in this file whose result is cast away ((void)): a repair or collection writes back slots and routes
// read from the store, and links an item the tree does not hold yet: each is refused only when already as
// wanted. The unit id and the grouped-management record at P_NORMAL lose only to a test-mode owner, meant to
// win.

namespace {

// The status byte tells what a slot holds. Waypoints, group headers and group bodies share one
// array of slots, so the status must be tested before a slot is read as a header or a body, as
// IsRootHeader does before its cast.
constexpr U8 ST_FREE = 0;
constexpr U8 ST_WAYPOINT = 1;
// The sweep leaves a slot of this status alone even when no group holds it, and a merge of another
// data space passes it over.
constexpr U8 ST_TEMPORARY = 2;
constexpr U8 ST_MOB = 3;
constexpr U8 ST_HEADER = 16;
constexpr U8 ST_BODY = 17;
// Counts as a group slot when a tree is rebuilt or swept, but NAV_GROUP_pHeader and
// NAV_GROUP_pBody both refuse it, so a chain that leads to such a slot ends there as at a missing
// body.
constexpr U8 ST_RESERVED = 63;
// Budget for the membership search and the unit id change, counted over groups, bodies and entries
// (the search also counts route waypoints). Those walks keep no list of what they passed, so a
// chain that loops ends only when this budget runs out.
constexpr U32 MEMBERSHIP_STEPS = 100000;
// Limit on how deep the membership search goes from group to group. It bounds the recursion when
// groups contain each other, well before the step budget would.
constexpr U32 MEMBERSHIP_DEPTH = 750;

// Module state, guarded by RES_NAV_DATA.
U16 s_IdRootGroup = NAV_UID_NONE;    // root group; none until the tree is built
U16 s_DefaultGroupID = NAV_UID_NONE; // receives new items, mirrored in "SNDG"
// Kept already shifted into bits 6 to 10, so a track uid is simply NAV_UID_TRACK, this value and
// the track index or-ed together. The values in use are multiples of 64, from 64 to 1984.
U16 s_u7UnitID = 64;                 // this unit's bits in its track uids, mirrored in "SUID"

} // namespace

// ---------------------------------------------------------------- walk helpers

U16 s_u16GroupBodyArray[NAV_VISITED_MAX];   // bodies passed by the current chain walk (slots)
// There is one list for the whole module, so only one walk can use it at a time. Code that
// descends into other groups has to finish its own walk first, as DeleteGroupHeaders does, or keep
// marks of its own, as the collection does.
int s_iTotalGroupBodyCount = 0;
U16 s_u16GroupHeaderArray[NAV_VISITED_MAX]; // groups entered by the current check
// Set to 0 once before a delete and not inside the recursion, since the whole descent has to see
// the same list.
int s_iTotalGroupHeaderCount = 0;

// The mutex is recursive, so an operation that holds it may call another that takes it again, as
// T_NAV_GROUP_DATA_bBuildRootGroup does with T_NAV_GROUP_DATA_nNewGroup. Each lock needs its own
// unlock on every way out, early returns included.
void NAV_GROUP_vLock() { (void)L_MUTEX_LockWait(RES_NAV_DATA); }
void NAV_GROUP_vUnlock() { (void)L_MUTEX_Unlock(RES_NAV_DATA); }

// The pointer leads into the store itself, so it is good only while RES_NAV_DATA is held and the
// slot stays a header. Null covers a uid that names no group slot as well as a slot with another
// status. To change a header, copy it, edit the copy and pass that to NAV_GROUP_bWrite.
GROUP_HEADER *NAV_GROUP_pHeader(U16 uid) {
    GROUP_SLOT *p = NAV_bIsGroupUid(uid) ? T_NAV_pGetGroupSlot(uid) : nullptr;
    return (p != nullptr && p->header.u8Status == ST_HEADER) ? &p->header : nullptr;
}

GROUP_BODY *NAV_GROUP_pBody(U16 uid) {
    GROUP_SLOT *p = NAV_bIsGroupUid(uid) ? T_NAV_pGetGroupSlot(uid) : nullptr;
    return (p != nullptr && p->body.u8Status == ST_BODY) ? &p->body : nullptr;
}

// Reads sizeof(GROUP_SLOT) bytes from pSlot whether a header or a body is passed, so the argument
// has to be at least that large. The whole slot is replaced: a caller starts from the stored
// content and changes only the fields it means to.
BOOLEAN NAV_GROUP_bWrite(U16 uid, const void *pSlot) {
    GROUP_SLOT copy; // the store copies from its argument into the slot: never the slot itself
    std::memcpy(&copy, pSlot, sizeof copy);
    return T_NAV_bSetGroupSlot(uid, &copy);
}

// The first body goes into the list at once, because NAV_GROUP_eStep adds only the bodies stepped
// to. Without it, a chain that leads back to its first body would be noticed one round late. A
// start of 0xFFFF leaves the list empty.
void NAV_GROUP_vResetVisited(U16 start) {
    s_iTotalGroupBodyCount = 0;
    if (start != NAV_UID_NONE) s_u16GroupBodyArray[s_iTotalGroupBodyCount++] = NAV_u16GroupSlot(start);
}

// Tests the link before the walk follows it, and on NAV_STEP_OK also records the body, so it must
// be called exactly once per move: asked twice about the same link it answers NAV_STEP_REPEAT. For
// a chain 5, 6, 5 the list starts as {5}, the step to 6 makes it {5, 6}, and the step back to 5 is
// a repeat. Slots are compared, not uids, so two uids that name one slot count as one body.
NAV_STEP NAV_GROUP_eStep(U16 next) {
    if (next == NAV_UID_NONE) return NAV_STEP_END;
    if (NAV_GROUP_pBody(next) == nullptr) return NAV_STEP_MISSING;
    const U16 slot = NAV_u16GroupSlot(next);
    for (int i = 0; i < s_iTotalGroupBodyCount; ++i)
        if (s_u16GroupBodyArray[i] == slot) return NAV_STEP_REPEAT;
    // A chain longer than the list can be only a damaged one (3000 slots
    // hold at most 1500 groups' worth of bodies in any sane tree); it ends here.
    if (s_iTotalGroupBodyCount >= static_cast<int>(NAV_VISITED_MAX)) return NAV_STEP_REPEAT;
    s_u16GroupBodyArray[s_iTotalGroupBodyCount++] = slot;
    return NAV_STEP_OK;
}

// ------------------------------------------------------------- root, unit id

U16 T_NAV_GROUP_DATA_nGetRootGroup() { return s_IdRootGroup; }
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex() { return s_IdRootGroup; }
U16 T_NAV_GROUP_DATA_nGetDefaultGroup() { return s_DefaultGroupID; }
U16 T_NAV_GROUP_DATA_u16Getu7UnitID() { return s_u7UnitID; }

void NAV_GROUP_vSetRoot(U16 uid) { s_IdRootGroup = uid; }
// Sets the variable and the "SNDG" record together, since SettleDefaultGroup reads the record at
// the next start to find the same group again.
void NAV_GROUP_vSetDefault(U16 uid) {
    s_DefaultGroupID = uid;
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), uid, P_NORMAL);
}
// Changes the id in memory only. T_NAV_GROUP_DATA_bChangeu7UnitID is the operation that also
// rewrites the track links in the tree and the "SUID" record.
void NAV_GROUP_vSetUnitId(U16 id) { s_u7UnitID = id; }

BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 groupID) {
    if (!NAV_bIsGroupUid(groupID) || T_NAV_pGetGroupSlot(groupID) == nullptr) return FALSE;
    NAV_GROUP_vSetDefault(groupID);
    return TRUE;
}

// The mask keeps the five unit bits and 0x1000, which has to be clear to match. For unit 64
// (0x40), low bits 0x045 give 0x40 and mean this unit's track 5, while 0x085 gives 0x80, a track
// of another unit.
bool NAV_GROUP_bIsOwnTrack(U16 uid) { return NAV_GROUP_bIsTrackUid(uid) && (uid & 0x17C0) == s_u7UnitID; }

// --------------------------------------------------------------------- groups

U16 T_NAV_GROUP_DATA_nNewGroup(GROUP_HEADER *pNewGroup) {
    if (pNewGroup == nullptr) return NAV_UID_NONE;
    NAV_GROUP_vLock();
    // The area of the slot comes from the header's own sharing bit, so bWpNotShared has to be set
    // before the call.
    U16 uid = T_NAV_nAllocGroupSlot(pNewGroup->bWpNotShared);
    // A slot that was taken but cannot be written is given back, so a failed call leaves nothing
    // allocated. After a good call no link leads to the group yet, and a collection that ran
    // before the caller links it would sweep it.
    if (uid != NAV_UID_NONE && !NAV_GROUP_bWrite(uid, pNewGroup)) {
        T_NAV_vFreeGroupSlot(uid);
        uid = NAV_UID_NONE;
    }
    NAV_GROUP_vUnlock();
    return uid;
}

// Replaces the whole header, the parent and first body links included. Pass an edited copy of the
// stored header, since a freshly filled one would cut the group off from its bodies.
BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 indexGroup, GROUP_HEADER *pGroup) {
    if (pGroup == nullptr || !NAV_bIsGroupUid(indexGroup)) return FALSE;
    return NAV_GROUP_bWrite(indexGroup, pGroup);
}

namespace {
// Frees a group header and, depth first, the headers of the groups below it;
// visited headers end a cycle.
void DeleteGroupHeaders(U16 uid) {
    GROUP_HEADER *pHeader = NAV_GROUP_pHeader(uid);
    if (pHeader == nullptr) return;
    for (int i = 0; i < s_iTotalGroupHeaderCount; ++i)
        if (s_u16GroupHeaderArray[i] == NAV_u16GroupSlot(uid)) return;
    if (s_iTotalGroupHeaderCount >= static_cast<int>(NAV_VISITED_MAX)) return;
    s_u16GroupHeaderArray[s_iTotalGroupHeaderCount++] = NAV_u16GroupSlot(uid);
    // The child groups are gathered before the descent for two reasons: each level resets the
    // shared list of bodies, which would upset a walk still going on, and this group's header is
    // freed before its children are entered.
    U16 children[NAV_VISITED_MAX];
    U32 nChildren = 0;
    U16 cur = pHeader->u16FirstBodyIndex;
    NAV_GROUP_vResetVisited(cur);
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) break;
        for (U16 item : pBody->u16Item)
            if (NAV_bIsGroupUid(item) && nChildren < NAV_VISITED_MAX) children[nChildren++] = item;
        if (NAV_GROUP_eStep(pBody->u16NextIndex) != NAV_STEP_OK) break;
        cur = pBody->u16NextIndex;
    }
    // Only headers are freed. The bodies of the deleted groups, and a link to this group in its
    // parent, stay until the next collection, which drops a link that leads to no header and
    // sweeps the bodies that no chain reaches.
    T_NAV_vFreeGroupSlot(uid);
    for (U32 i = 0; i < nChildren; ++i) DeleteGroupHeaders(children[i]);
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 indexGroup) {
    NAV_GROUP_vLock();
    // Asked before the delete, which empties the slot, so that the result tells whether there was
    // a group to delete.
    const bool bExists = NAV_GROUP_pHeader(indexGroup) != nullptr;
    if (bExists) {
        // The list starts empty for each delete and is then shared by the whole descent, so a
        // group linked from two places below this one is freed once.
        s_iTotalGroupHeaderCount = 0;
        DeleteGroupHeaders(indexGroup);
    }
    NAV_GROUP_vUnlock();
    return bExists ? TRUE : FALSE;
}

U16 T_NAV_GROUP_DATA_nGetGroupChildList(U16 indexGroup, U16 /*startChild*/, U16 * /*pChildList*/, U32 /*lenList*/) {
    NAV_GROUP_vLock();
    const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(indexGroup);
    U16 cur = pHeader != nullptr ? pHeader->u16FirstBodyIndex : NAV_UID_NONE;
    NAV_GROUP_vResetVisited(cur);
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr || NAV_GROUP_eStep(pBody->u16NextIndex) != NAV_STEP_OK) break;
        cur = pBody->u16NextIndex;
    }
    NAV_GROUP_vUnlock();
    return 0;
}

// ---------------------------------------------------------------------- tests

BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 uid) {
    if (uid == NAV_UID_NONE) return FALSE;
    if (NAV_bIsGroupUid(uid)) {
        // A group uid passes when it names a header or a body, while a free or reserved slot does
        // not.
        const GROUP_SLOT *p = T_NAV_pGetGroupSlot(uid);
        return (p != nullptr && (p->header.u8Status == ST_HEADER || p->header.u8Status == ST_BODY)) ? TRUE : FALSE;
    }
    if (NAV_bIsWaypointUid(uid)) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(uid);
        const bool bItem = p != nullptr && (p->u8Status == ST_WAYPOINT || p->u8Status == ST_TEMPORARY ||
                                            p->u8Status == ST_MOB);
        // A time of 0 means that the slot holds no finished item. The collection uses the same
        // rule and drops a link to an undated waypoint, so such a link would not last.
        return (bItem && p->u32DateTime != 0) ? TRUE : FALSE;
    }
    if (NAV_bIsRouteUid(uid)) {
        const ROUTE *p = T_NAV_pGetRoute(NAV_u16RouteIndex(uid));
        // An empty route passes as long as it is dated. A count above 50 can only be damage, since
        // a record has room for 50 waypoints.
        return (p != nullptr && p->nCount <= 50 && p->u32DateTime != 0) ? TRUE : FALSE;
    }
    if (NAV_GROUP_bIsTrackUid(uid)) {
        if (!NAV_GROUP_bIsOwnTrack(uid)) return TRUE; // another unit's track: a link, never looked up
        // The low six bits are the track's index. Only this unit's tracks are stored here, so only
        // they can be checked for a date and a name.
        const TRACK_HEADER *p = T_NAV_pGetTrackHeader(uid & 0x3F);
        return (p != nullptr && p->u32DateTime != 0 && !T_NAV_bIsNameEmpty(p->sName)) ? TRUE : FALSE;
    }
    return FALSE;
}

// This is a test and a step in one: a body found to be new is put into the shared visited list, so
// the same question asked twice gives TRUE and then FALSE. The caller resets the list before its
// walk. A uid of 0xFFFF, the end of a chain, counts as unique.
BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE *pData, U16 groupBody) {
    if (groupBody == NAV_UID_NONE) return TRUE;
    if (!NAV_bIsGroupUid(groupBody)) return FALSE;
    const U16 slot = NAV_u16GroupSlot(groupBody);
    if (pData != nullptr) {
        // A data space can hold fewer slots than the full array. Slot 2999, where the root's
        // locked run begins, is accepted even when the space does not reach that far; it is then
        // neither looked up nor listed.
        if (pData->pWaypoint == nullptr || slot >= pData->u16WaypointCount) return slot == 2999 ? TRUE : FALSE;
        if (pData->pWaypoint[slot].u8Status != ST_BODY) return FALSE;
    } else if (NAV_GROUP_pBody(groupBody) == nullptr) {
        return FALSE;
    }
    for (int i = 0; i < s_iTotalGroupBodyCount; ++i)
        if (s_u16GroupBodyArray[i] == slot) return FALSE;
    if (s_iTotalGroupBodyCount >= static_cast<int>(NAV_VISITED_MAX)) return FALSE;
    s_u16GroupBodyArray[s_iTotalGroupBodyCount++] = slot;
    return TRUE;
}

namespace {

// One search through the tree from a group downwards, depth first. The members are shared by the
// whole recursion, above all the step count, which is a budget for the complete search and not for
// each group. With bVisible, a hidden group or route is passed over together with everything below
// it.
struct MembershipSearch {
    U16 uid;
    bool bVisible;
    U32 steps;
    bool SearchGroup(U16 group, U32 depth);
    bool SearchRoute(U16 routeUid);
};

bool MembershipSearch::SearchRoute(U16 routeUid) {
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(routeUid));
    if (pRoute == nullptr || pRoute->nCount == 0 || (bVisible && pRoute->bHide)) return false;
    // A route lists waypoints only, so the plain search saves itself the scan when it looks for a
    // group, a route or a track.
    if (!bVisible && !NAV_bIsWaypointUid(uid)) return false;
    const U32 n = pRoute->nCount > 50 ? 50 : pRoute->nCount;
    for (U32 i = 0; i < n; ++i) {
        if (++steps >= MEMBERSHIP_STEPS) return false;
        if (pRoute->anWaypoint[i] == uid) return true;
    }
    return false;
}

bool MembershipSearch::SearchGroup(U16 group, U32 depth) {
    // Running out of budget reads as not found. The count only grows, so once it has reached the
    // limit each later test fails as well and the whole recursion unwinds quickly.
    if (++steps >= MEMBERSHIP_STEPS || depth >= MEMBERSHIP_DEPTH) return false;
    const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(group);
    if (pHeader == nullptr || (bVisible && pHeader->bHide)) return false;
    U16 cur = pHeader->u16FirstBodyIndex;
    while (cur != NAV_UID_NONE) {
        if (++steps >= MEMBERSHIP_STEPS) return false;
        const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) return false;
        for (U16 item : pBody->u16Item) {
            if (++steps >= MEMBERSHIP_STEPS) return false;
            if (item == uid) return true;
            // The entry itself was compared just above, before this descent, so a group is found
            // by its link without its content being read. 0xCFFF names the root's locked run, a
            // body and not a group, and is not entered.
            if (NAV_bIsGroupUid(item) && item != NAV_UID_ROOT_LOCKED && SearchGroup(item, depth + 1)) return true;
            if (NAV_bIsRouteUid(item) && SearchRoute(item)) return true;
        }
        // Only a body that links itself is recognised here. A longer loop goes round until the
        // step budget ends it.
        if (pBody->u16NextIndex == cur) return false;
        cur = pBody->u16NextIndex;
    }
    return false;
}

BOOLEAN IsInGroup(U16 uid, bool bVisible) {
    if (s_IdRootGroup == NAV_UID_NONE) return FALSE;
    NAV_GROUP_vLock();
    MembershipSearch search{uid, bVisible, 0};
    // The search compares entries of bodies and not the group it starts from, so the root itself
    // is not found unless some body links it.
    const bool bFound = search.SearchGroup(s_IdRootGroup, 0);
    NAV_GROUP_vUnlock();
    return bFound ? TRUE : FALSE;
}

} // namespace

BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 indexWaypoint) { return IsInGroup(indexWaypoint, false); }
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 indexWaypoint) { return IsInGroup(indexWaypoint, true); }

// -------------------------------------------------------------- unit id change

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(U16 uidGroup, U16 u7UnitID, U32 *pu32Count) {
    if (pu32Count == nullptr) return FALSE;
    // The count is the caller's and runs through the whole recursion, so it has to be 0 at the
    // outermost call. Groups and entries count alike.
    if (++*pu32Count >= MEMBERSHIP_STEPS) return FALSE;
    const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(uidGroup);
    if (pHeader == nullptr) return FALSE;
    U16 cur = pHeader->u16FirstBodyIndex;
    while (cur != NAV_UID_NONE) {
        GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) return FALSE;
        for (U16 &item : pBody->u16Item) {
            if (++*pu32Count >= MEMBERSHIP_STEPS) return FALSE;
            // Only the unit bits change. When unit 64 becomes 192, the low bits of track 5 go from
            // 0x045 to 0x0C5, and the index in the low six bits stays as it was.
            if (NAV_GROUP_bIsOwnTrack(item)) item = static_cast<U16>(NAV_UID_TRACK | u7UnitID | (item & 0x3F));
            else if (NAV_bIsGroupUid(item) && item != NAV_UID_ROOT_LOCKED &&
                     !T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(item, u7UnitID, pu32Count))
                return FALSE;
        }
        if (pBody->u16NextIndex == cur) return FALSE;
        cur = pBody->u16NextIndex;
    }
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u7UnitID) {
    if (s_IdRootGroup == NAV_UID_NONE) return FALSE;
    NAV_GROUP_vLock();
    U32 count = 0;
    // The tree is walked while s_u7UnitID still holds the old id, because NAV_GROUP_bIsOwnTrack
    // recognises the links to change by it. With the id set first, no old link would match. The
    // mask keeps the new id within the unit bits, so it cannot spill into the track index.
    const BOOLEAN bResult = T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(s_IdRootGroup, u7UnitID & 0x07C0, &count);
    s_u7UnitID = u7UnitID & 0x07C0;
    (void)H_DATABASE_bUpdateValueU32(FCID("SUID"), s_u7UnitID, P_NORMAL);
    NAV_GROUP_vUnlock();
    return bResult;
}

void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char * /*pFileName*/, U32 /*nLine*/) {}

// ---------------------------------------------------------------------- links

namespace {

// What a single pass over a run finds out, so that LinkIntoGroup can decide afterwards: refuse a
// link that is there already, fill the first hole, or append a body after the last one. A hole
// found ahead of a break is still usable, since filling it does not lengthen the chain.
struct ChainScan {
    U16 last = NAV_UID_NONE;     // last body passed
    U16 holeBody = NAV_UID_NONE; // first empty entry: its body and place
    int holePos = -1;
    bool bFound = false;         // the link is already there
    bool bBroken = false;        // ended at a missing slot, a self-link or a repeat
};

// Walks a run from start (the visited list starts with it) and stops at
// 0xFFFF and at 0xCFFF, i.e. never passes from one run of the root into the
// other.
ChainScan ScanChain(U16 start, U16 link) {
    ChainScan scan;
    NAV_GROUP_vResetVisited(start);
    U16 cur = start;
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) {
            scan.bBroken = true;
            break;
        }
        scan.last = cur;
        for (int i = 0; i < static_cast<int>(NAV_GROUP_BODY_ITEMS); ++i) {
            if (pBody->u16Item[i] == link) scan.bFound = true;
            // Only the first hole is kept, but the walk goes on to the end of the run, since the
            // link itself may stand in a later body.
            if (pBody->u16Item[i] == NAV_UID_NONE && scan.holePos < 0) {
                scan.holeBody = cur;
                scan.holePos = i;
            }
        }
        const U16 next = pBody->u16NextIndex;
        if (next == NAV_UID_NONE || next == NAV_UID_ROOT_LOCKED) break;
        if (next == cur || NAV_GROUP_eStep(next) != NAV_STEP_OK) {
            scan.bBroken = true;
            break;
        }
        cur = next;
    }
    return scan;
}

GROUP_BODY NewBody(bool bLocked, U16 next) {
    GROUP_BODY body;
    std::memset(&body, 0, sizeof body);
    body.u8Status = ST_BODY;
    body.bWpNotShared = bLocked ? 1 : 0;
    body.u16NextIndex = next;
    // An empty entry is 0xFFFF and not 0: a waypoint's uid is its slot number, so the zeros left
    // by the memset would read as links to waypoint 0.
    for (U16 &item : body.u16Item) item = NAV_UID_NONE;
    return body;
}

// Allocates and writes a body before anything links to it, so that an
// interrupted add leaves at worst an unreached body for the collection.
U16 AddBody(const GROUP_BODY &body) {
    const U16 uid = T_NAV_nAllocGroupSlot(body.bWpNotShared);
    if (uid == NAV_UID_NONE) return NAV_UID_NONE;
    if (!NAV_GROUP_bWrite(uid, &body)) {
        T_NAV_vFreeGroupSlot(uid);
        return NAV_UID_NONE;
    }
    return uid;
}

// Tested by slot, so the answer is the same for 0xCFFF and for any other uid of slot 2999.
bool IsRootLockedBody(U16 body) { return body != NAV_UID_NONE && NAV_u16GroupSlot(body) == 2999; }

// Gives the root a shared body when it has none ahead of its locked run.
bool EnsureRootSharedRun(U16 root, GROUP_HEADER *pHeader) {
    // A first body of 0xCFFF means that the header leads straight into the locked run, and 0xFFFF
    // that the root has no bodies at all. Any other value is a shared body already in place.
    if (pHeader->u16FirstBodyIndex != NAV_UID_ROOT_LOCKED && pHeader->u16FirstBodyIndex != NAV_UID_NONE)
        return true;
    // The new body leads on to 0xCFFF, so the locked run can still be reached from the header once
    // this body stands in front of it.
    const U16 body = AddBody(NewBody(false, NAV_UID_ROOT_LOCKED));
    if (body == NAV_UID_NONE) return false;
    GROUP_HEADER header = *pHeader;
    header.u16FirstBodyIndex = body;
    return NAV_GROUP_bWrite(root, &header) != FALSE;
}

BOOLEAN LinkIntoGroup(U16 target, U16 link) {
    GROUP_HEADER *pHeader = NAV_GROUP_pHeader(target);
    if (pHeader == nullptr || link == NAV_UID_NONE) return FALSE;
    const bool bRoot = target == s_IdRootGroup;
    // Only the root holds items of both areas, in two runs of one chain: the shared ones from its
    // first body, the locked ones from 0xCFFF. Any other group holds items of its own area, so a
    // link of the other area is first exchanged for its counterpart.
    const bool bLockedRun = bRoot && T_NAV_bIsNotSharedLink(link);
    if (!bRoot && !NAV_GROUP_bIsTrackUid(link)) {
        // For a group of the other area this call comes back into the link operation: the copy is
        // filled and linked into the target before it returns. It therefore has to stand before
        // ScanChain, whose result and visited list would be out of date after it.
        const U16 copy = T_NAV_GROUP_u16CopyContentForAddLink(pHeader->bWpNotShared, target, link);
        // A group's copy links itself; a copy that could not be made is no link.
        if (NAV_bIsGroupUid(link) && copy != link) return copy != NAV_UID_NONE ? TRUE : FALSE;
        link = copy;
        if (link == NAV_UID_NONE) return FALSE;
        if ((T_NAV_bIsNotSharedLink(link) != FALSE) != (pHeader->bWpNotShared != 0)) return TRUE;
    }
    if (bRoot && !bLockedRun) {
        if (!EnsureRootSharedRun(target, pHeader)) return FALSE;
    }
    // pHeader points into the store, so this reads the first body as it is now, including one that
    // EnsureRootSharedRun has just put in front.
    const U16 start = bLockedRun ? NAV_UID_ROOT_LOCKED : pHeader->u16FirstBodyIndex;
    const ChainScan scan = ScanChain(start, link);
    if (scan.bFound) return FALSE;
    // Holes left by removed links are filled before a body is added, so a group's chain grows only
    // when each of its bodies is full.
    if (scan.holePos >= 0) {
        GROUP_BODY body = *NAV_GROUP_pBody(scan.holeBody);
        body.u16Item[scan.holePos] = link;
        if (!NAV_GROUP_bWrite(scan.holeBody, &body)) return FALSE;
    } else {
        if (scan.bBroken) return FALSE; // never extend a chain that does not end properly
        bool bLocked = pHeader->bWpNotShared != 0;
        // A new body takes the area of the body it follows. At the root this decides the run,
        // because the header's own sharing bit cannot speak for both.
        if (IsRootLockedBody(scan.last)) bLocked = true;
        else if (scan.last != NAV_UID_NONE) bLocked = NAV_GROUP_pBody(scan.last)->bWpNotShared != 0;
        // A new shared body of the root becomes the last one before the locked run and must carry
        // the way on. From 4, 0xCFFF the chain becomes 4, 7, 0xCFFF when body 7 is added; with
        // 0xFFFF in body 7 the locked run would be cut off.
        GROUP_BODY fresh = NewBody(bLocked, (bRoot && !bLocked) ? NAV_UID_ROOT_LOCKED : NAV_UID_NONE);
        fresh.u16Item[0] = link;
        const U16 body = AddBody(fresh);
        if (body == NAV_UID_NONE) return FALSE;
        // No body was passed, so the group is still empty and the header links the new body
        // itself.
        if (scan.last == NAV_UID_NONE) {
            GROUP_HEADER header = *pHeader;
            header.u16FirstBodyIndex = body;
            if (!NAV_GROUP_bWrite(target, &header)) return FALSE;
        } else {
            GROUP_BODY lastBody = *NAV_GROUP_pBody(scan.last);
            lastBody.u16NextIndex = body;
            if (!NAV_GROUP_bWrite(scan.last, &lastBody)) return FALSE;
        }
    }
    // The child learns its parent only after the link is written, so a refused or failed link
    // leaves the child's old parent in place.
    if (NAV_bIsGroupUid(link)) {
        GROUP_HEADER *pChild = NAV_GROUP_pHeader(link);
        if (pChild != nullptr) {
            GROUP_HEADER child = *pChild;
            child.u16ParentIndex = target;
            (void)NAV_GROUP_bWrite(link, &child);
        }
    }
    return TRUE;
}

} // namespace

BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd) {
    if (NAV_bIsRouteUid(indexGroup)) {
        const WAYPOINT *p = NAV_bIsWaypointUid(indexLinkToAdd) ? T_NAV_pGetWaypoint(indexLinkToAdd) : nullptr;
        if (p == nullptr || p->u8Status == ST_FREE || p->u8Status == ST_HEADER || p->u8Status == ST_BODY)
            return FALSE;
        return T_NAV_GROUP_DATA_bRouteAddLink(indexGroup, indexLinkToAdd);
    }
    // The root cannot be linked below any group, since the tree would then contain itself. The
    // item must also pass the validity test, which keeps undated and missing items out of the
    // chains.
    if (!NAV_bIsGroupUid(indexGroup) || !T_NAV_GROUP_DATA_bIsValidGroupNavData(indexLinkToAdd) ||
        indexLinkToAdd == s_IdRootGroup || T_NAV_bHasSameContentLinkInTargetGroup(indexGroup, indexLinkToAdd))
        return FALSE;
    NAV_GROUP_vLock();
    const BOOLEAN bResult = LinkIntoGroup(indexGroup, indexLinkToAdd);
    NAV_GROUP_vUnlock();
    return bResult;
}

namespace {

// Fills the empty entries of a chain from start with the list's entries that
// are not 0xFFFF, appending bodies as needed (Algorithm of the bulk add).
BOOLEAN FillChain(U16 target, U16 start, U16 *pLinks, U32 nLinks, U32 next) {
    // Entries of 0xFFFF are those the caller struck out because the chain holds them already.
    // After each call of this, next stands on the first link still to be placed, or on nLinks when
    // all are placed.
    auto skipUsed = [&](U32 i) { while (i < nLinks && pLinks[i] == NAV_UID_NONE) ++i; return i; };
    next = skipUsed(next);
    if (start == NAV_UID_NONE) {
        // A group without bodies gets its first one in its own area.
        GROUP_HEADER header = *NAV_GROUP_pHeader(target);
        // The first body is stored before the header links it. The group is then filled like any
        // other, from a body whose entries are all empty.
        start = AddBody(NewBody(header.bWpNotShared != 0, NAV_UID_NONE));
        if (start == NAV_UID_NONE) return FALSE;
        header.u16FirstBodyIndex = start;
        if (!NAV_GROUP_bWrite(target, &header)) return FALSE;
    }
    U16 cur = start;
    NAV_GROUP_vResetVisited(start);
    for (U32 steps = 0; steps < NAV_CHAIN_MAX; ++steps) {
        GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) return FALSE;
        // All entries of a body are filled in a copy and written once, however many links it
        // takes.
        GROUP_BODY body = *pBody;
        bool bChanged = false;
        for (U16 &item : body.u16Item) {
            if (next >= nLinks) break;
            if (item != NAV_UID_NONE) continue;
            item = pLinks[next];
            next = skipUsed(next + 1);
            bChanged = true;
        }
        if (bChanged && !NAV_GROUP_bWrite(cur, &body)) return FALSE;
        // Looked at after the write, so the last links are stored before success is reported.
        if (next >= nLinks) return TRUE;
        const U16 following = body.u16NextIndex;
        if (following != NAV_UID_NONE && following != NAV_UID_ROOT_LOCKED) {
            if (following == cur || NAV_GROUP_eStep(following) != NAV_STEP_OK) return FALSE;
            cur = following;
            continue;
        }
        // The root's slot-2999 body is the end of its chain: nothing follows it.
        if (IsRootLockedBody(cur)) return FALSE;
        const bool bLocked = body.bWpNotShared != 0;
        GROUP_BODY fresh = NewBody(bLocked, following);
        const U16 added = AddBody(fresh);
        if (added == NAV_UID_NONE) return FALSE;
        // This copy already holds the links filled in above, so writing it a second time keeps
        // them and changes only the way on. The new body has taken over the old way on, which
        // keeps the end of the chain, or the step into the locked run, behind it.
        body.u16NextIndex = added;
        if (!NAV_GROUP_bWrite(cur, &body)) return FALSE;
        (void)NAV_GROUP_eStep(added);
        cur = added;
    }
    return FALSE;
}

} // namespace

// Links go in as they are: unlike T_NAV_GROUP_DATA_bAddLink this makes no counterpart in the other
// area, tests no item and sets no parent of a linked group. The caller therefore passes existing
// items of the group's own area, and a list it does not need unchanged afterwards.
BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16 *pLinksToAdd, U32 nLinksToAdd) {
    if (pLinksToAdd == nullptr || nLinksToAdd == 0) return FALSE;
    if (NAV_bIsRouteUid(indexGroup)) {
        // Stops at the first waypoint that is refused. Those added before it stay in the route.
        for (U32 i = 0; i < nLinksToAdd; ++i)
            if (!T_NAV_GROUP_DATA_bRouteAddLink(indexGroup, pLinksToAdd[i])) return FALSE;
        return TRUE;
    }
    NAV_GROUP_vLock();
    BOOLEAN bResult = FALSE;
    GROUP_HEADER *pHeader = NAV_GROUP_pHeader(indexGroup);
    if (pHeader != nullptr) {
        const bool bRoot = indexGroup == s_IdRootGroup;
        if (bRoot) (void)EnsureRootSharedRun(indexGroup, pHeader);
        // The run of the root is chosen by the first link alone, so a list for the root should
        // hold items of one area. T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup passes its shared and
        // locked items in separate lists for this reason.
        U16 fillStart = (bRoot && T_NAV_bIsNotSharedLink(pLinksToAdd[0])) ? NAV_UID_ROOT_LOCKED
                                                                            : pHeader->u16FirstBodyIndex;
        // Drop what the chain holds already, and start filling at its first hole.
        bool bHoleSeen = false;
        U16 cur = pHeader->u16FirstBodyIndex;
        NAV_GROUP_vResetVisited(cur);
        for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
            const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
            if (pBody == nullptr) break;
            for (U16 item : pBody->u16Item) {
                if (item == NAV_UID_NONE && !bHoleSeen) {
                    bHoleSeen = true;
                    fillStart = cur;
                }
                // Strikes out in the caller's own array what the chain holds already. With 12 in
                // the chain, the list {10, 12, 14} becomes {10, 0xFFFF, 14}, and FillChain passes
                // over the gap.
                for (U32 i = 0; item != NAV_UID_NONE && i < nLinksToAdd; ++i)
                    if (pLinksToAdd[i] == item) pLinksToAdd[i] = NAV_UID_NONE;
            }
            const U16 next = pBody->u16NextIndex;
            if (next == NAV_UID_NONE || next == NAV_UID_ROOT_LOCKED || next == cur ||
                NAV_GROUP_eStep(next) != NAV_STEP_OK)
                break;
            cur = next;
        }
        U32 first = 0;
        while (first < nLinksToAdd && pLinksToAdd[first] == NAV_UID_NONE) ++first;
        // When nothing is left to add, all the links are in the group already, and that counts as
        // success.
        bResult = first >= nLinksToAdd ? TRUE : FillChain(indexGroup, fillStart, pLinksToAdd, nLinksToAdd, first);
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

namespace {

BOOLEAN UnlinkFromGroup(U16 target, U16 link) {
    GROUP_HEADER *pHeader = NAV_GROUP_pHeader(target);
    if (pHeader == nullptr) return FALSE;
    const bool bRoot = target == s_IdRootGroup;
    // A locked item of the root is looked for only in the locked run, and anything else only from
    // the first body, the same choice that LinkIntoGroup makes when it adds.
    U16 cur = (bRoot && T_NAV_bIsNotSharedLink(link)) ? NAV_UID_ROOT_LOCKED : pHeader->u16FirstBodyIndex;
    U16 prev = NAV_UID_NONE; // body before cur; none: the header links cur
    NAV_GROUP_vResetVisited(cur);
    for (U32 steps = 0; steps < NAV_CHAIN_MAX; ++steps) {
        GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        // Also ends the search in a group that has no bodies, whose first body is 0xFFFF.
        if (pBody == nullptr) return FALSE;
        GROUP_BODY body = *pBody;
        int at = -1;
        for (int i = 0; i < static_cast<int>(NAV_GROUP_BODY_ITEMS) && at < 0; ++i)
            if (body.u16Item[i] == link) at = i;
        if (at >= 0) {
            body.u16Item[at] = NAV_UID_NONE;
            bool bEmpty = true;
            for (U16 item : body.u16Item) bEmpty = bEmpty && item == NAV_UID_NONE;
            // Two bodies stay even when empty, because other code counts on them: the locked run's
            // first body in slot 2999, and the shared body that leads on to it. In a root chain 4,
            // 7, 0xCFFF an emptied body 4 is taken out and the header links 7, while an emptied
            // body 7 stays.
            const bool bKeep = IsRootLockedBody(cur) || body.u16NextIndex == NAV_UID_ROOT_LOCKED;
            if (!bEmpty || bKeep) return NAV_GROUP_bWrite(cur, &body);
            // An empty body leaves the chain: what linked it links its next.
            if (prev == NAV_UID_NONE) {
                GROUP_HEADER header = *pHeader;
                header.u16FirstBodyIndex = body.u16NextIndex;
                if (!NAV_GROUP_bWrite(target, &header)) return FALSE;
            } else {
                GROUP_BODY before = *NAV_GROUP_pBody(prev);
                before.u16NextIndex = body.u16NextIndex;
                if (!NAV_GROUP_bWrite(prev, &before)) return FALSE;
            }
            // Freed last, when nothing links it any more. Freed earlier, a failed write of the
            // header or of the body before it would leave a link to a free slot.
            T_NAV_vFreeGroupSlot(static_cast<U16>(NAV_UID_GROUP | NAV_u16GroupSlot(cur)));
            return TRUE;
        }
        const U16 next = body.u16NextIndex;
        if (next == NAV_UID_NONE || next == NAV_UID_ROOT_LOCKED) return FALSE;
        if (next == cur || NAV_GROUP_eStep(next) != NAV_STEP_OK) {
            // A chain that comes back on itself is cut here, in memory only;
            // the collection repairs the rest.
            pBody->u16NextIndex = NAV_UID_NONE;
            return FALSE;
        }
        prev = cur;
        cur = next;
    }
    return FALSE;
}

} // namespace

BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 indexGroup, U16 indexLinkToRemove) {
    if (NAV_bIsRouteUid(indexGroup)) return T_NAV_GROUP_DATA_bRouteRemoveLink(indexGroup, indexLinkToRemove);
    if (!NAV_bIsGroupUid(indexGroup) || indexLinkToRemove == NAV_UID_NONE) return FALSE;
    NAV_GROUP_vLock();
    const BOOLEAN bResult = UnlinkFromGroup(indexGroup, indexLinkToRemove);
    NAV_GROUP_vUnlock();
    return bResult;
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLinks(U16, U16 *, U32) { return FALSE; }

BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 indexGroup, U16 indexLinkToRemove, U16 indexLinkToAdd) {
    NAV_GROUP_vLock();
    BOOLEAN bResult = FALSE;
    const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(indexGroup);
    U16 cur = pHeader != nullptr ? pHeader->u16FirstBodyIndex : NAV_UID_NONE;
    NAV_GROUP_vResetVisited(cur);
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX && !bResult; ++steps) {
        const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) break;
        GROUP_BODY body = *pBody;
        // Only the first match in a body is replaced, and the loop over the chain ends with the
        // first good write. The new link is taken as given, so its area and a second occurrence in
        // the group are the caller's concern.
        for (U16 &item : body.u16Item) {
            if (item != indexLinkToRemove) continue;
            item = indexLinkToAdd;
            bResult = NAV_GROUP_bWrite(cur, &body);
            break;
        }
        const U16 next = body.u16NextIndex;
        // Unlike the walks that add and remove, this one does not stop at 0xCFFF, so for the root
        // both runs are searched.
        if (next == NAV_UID_NONE || next == cur || NAV_GROUP_eStep(next) != NAV_STEP_OK) break;
        cur = next;
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

// ---------------------------------------------------------------- route links

namespace {

// The waypoint to append to a route: itself, or a copy of it in the route's
// area (0xFFFF when the copy cannot be stored).
U16 WaypointForRoute(const ROUTE &route, U16 uid) {
    WAYPOINT *p = T_NAV_pGetWaypoint(uid);
    // A uid without a slot behind it is handed back unchanged, and so is a waypoint already in the
    // route's area.
    if (p == nullptr || p->bWpNotShared == route.bRtNotShared) return uid;
    WAYPOINT copy = *p;
    // The copy becomes a plain waypoint whatever status the original had. It is stored without a
    // search for an equal one, so a double can arise here, which the collection merges later.
    copy.u8Status = ST_WAYPOINT;
    copy.bWpNotShared = route.bRtNotShared;
    return T_NAV_nAddWaypoint(&copy, FALSE);
}

// Keeps a route from naming the same point twice in a row. Only the last waypoint is compared, so
// a route may come back to a point: A, B, A is accepted, A, A is not.
bool SameAsLast(const ROUTE &route, U16 uid) {
    if (route.nCount == 0) return false;
    const WAYPOINT *pLast = T_NAV_pGetWaypoint(route.anWaypoint[route.nCount - 1]);
    const WAYPOINT *pNew = T_NAV_pGetWaypoint(uid);
    return pLast != nullptr && pNew != nullptr && T_NAV_bWaypointCompare(pLast, pNew);
}

bool RouteAreaDiffers(U16 routeUid, U16 uid) {
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(routeUid));
    const WAYPOINT *p = T_NAV_pGetWaypoint(uid);
    return pRoute != nullptr && p != nullptr && p->bWpNotShared != pRoute->bRtNotShared;
}

} // namespace

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 indexRoute, U16 indexWaypointToAdd) {
    if (!NAV_bIsRouteUid(indexRoute) || !NAV_bIsWaypointUid(indexWaypointToAdd)) return FALSE;
    // The test for equal content is made only for a waypoint of the other area, which would go in
    // as a newly stored copy. One of the route's own area may be listed more than once.
    if (RouteAreaDiffers(indexRoute, indexWaypointToAdd) &&
        T_NAV_bHasSameContentLinkInTargetRoute(indexRoute, indexWaypointToAdd))
        return FALSE;
    NAV_GROUP_vLock();
    BOOLEAN bResult = FALSE;
    const U16 index = NAV_u16RouteIndex(indexRoute);
    const ROUTE *pRoute = T_NAV_pGetRoute(index);
    // The record has 50 places, so a count of 49 still leaves the last one free and a count of 50
    // refuses the waypoint.
    if (pRoute != nullptr && pRoute->nCount < 50) {
        ROUTE route = *pRoute;
        const U16 uid = WaypointForRoute(route, indexWaypointToAdd);
        if (uid != NAV_UID_NONE && !SameAsLast(route, uid)) {
            route.anWaypoint[route.nCount] = uid;
            route.nCount = route.nCount + 1;
            bResult = T_NAV_bSaveRoute(index, &route, FALSE);
        }
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 indexRoute, U16 indexWaypointToRemove) {
    if (!NAV_bIsRouteUid(indexRoute)) return FALSE;
    NAV_GROUP_vLock();
    BOOLEAN bResult = FALSE;
    const U16 index = NAV_u16RouteIndex(indexRoute);
    const ROUTE *pRoute = T_NAV_pGetRoute(index);
    if (pRoute != nullptr && pRoute->nCount > 0) {
        ROUTE route = *pRoute;
        // A damaged count above 50 is cut to 50, so the shift below stays within the array and the
        // route is saved with a count that fits.
        const U32 n = route.nCount > 50 ? 50 : route.nCount;
        for (U32 i = 0; i < n; ++i) {
            if (route.anWaypoint[i] != indexWaypointToRemove) continue;
            // Closes the gap and keeps the order. Only the first occurrence goes: removing 8 from
            // {3, 8, 5, 8} leaves {3, 5, 8} with a count of 3.
            for (U32 j = i; j + 1 < n; ++j) route.anWaypoint[j] = route.anWaypoint[j + 1];
            route.nCount = n - 1;
            bResult = T_NAV_bSaveRoute(index, &route, FALSE);
            break;
        }
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 indexRoute, U16 indexWaypointToAdd, U32 nCount, U32 *pIndex,
                                             U16 *pLastIndex) {
    if (!NAV_bIsWaypointUid(indexWaypointToAdd)) {
        T_NAV_TWR_vWindowNote("CANNOT ADD this data!", 2);
        return FALSE;
    }
    if (!NAV_bIsRouteUid(indexRoute) || pIndex == nullptr || pLastIndex == nullptr) return FALSE;
    if (RouteAreaDiffers(indexRoute, indexWaypointToAdd) &&
        T_NAV_bHasSameContentLinkInTargetRoute(indexRoute, indexWaypointToAdd))
        return FALSE;
    NAV_GROUP_vLock();
    BOOLEAN bResult = FALSE;
    const U16 index = NAV_u16RouteIndex(indexRoute);
    const ROUTE *pRoute = T_NAV_pGetRoute(index);
    if (pRoute != nullptr && *pIndex < 50) {
        ROUTE route = *pRoute;
        const U16 uid = WaypointForRoute(route, indexWaypointToAdd);
        const WAYPOINT *pLast = T_NAV_pGetWaypoint(*pLastIndex);
        const WAYPOINT *pNew = T_NAV_pGetWaypoint(uid);
        // The comparison is with the waypoint the caller placed last, and it is left out while
        // nCount is 0, when there is none to compare with.
        if (nCount != 0 && pLast != nullptr && pNew != nullptr && T_NAV_bWaypointCompare(pLast, pNew)) {
            if (route.nCount > 0) route.nCount = route.nCount - 1;
            T_NAV_vRouteStore(index, &route, FALSE, FALSE);
        } else if (uid != NAV_UID_NONE) {
            // The place written is the caller's *pIndex and not the end given by route.nCount,
            // which this branch leaves unchanged. Index and last waypoint move on together, so the
            // next call compares with the point just placed.
            route.anWaypoint[(*pIndex)++] = uid;
            *pLastIndex = uid;
            T_NAV_vRouteStore(index, &route, FALSE, FALSE);
            bResult = TRUE;
        }
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

// ------------------------------------------------------- root and start-up build

namespace {

GROUP_HEADER RootHeader() {
    GROUP_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.u8Status = ST_HEADER;
    header.u8Icon = 1;
    // Having no parent is what marks the root: FindRoot takes the first header with 0xFFFF here.
    // No other group may be stored that way, or a later start could take it for the root.
    header.u16ParentIndex = NAV_UID_NONE;
    header.u16FirstBodyIndex = NAV_UID_NONE;
    U_WSTRING_vw_strncpy(header.sName, U_LANG_pcText(Home), sizeof header.sName, FALSE);
    // The last two bytes are cleared, so that a name cut off at the end of the field still ends
    // properly if a character takes two bytes.
    header.sName[sizeof header.sName - 1] = 0;
    header.sName[sizeof header.sName - 2] = 0;
    return header;
}

// Makes one of 31 ids from the model and serial numbers: the remainder by 31 gives 0 to 30, adding
// 1 keeps the id from being 0, and the shift puts it into the unit bits. A joined value of 100
// leaves 7, which becomes 8 and then 512. With both numbers 0 the result is 64.
U16 DeriveUnitId() {
    U32 model = 0;
    U32 serial = 0;
    (void)H_DATABASE_bFetchU32(FCID("SMDL"), &model, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SENU"), &serial, nullptr, nullptr);
    const U64 value = (static_cast<U64>(model) << 32) | serial;
    return static_cast<U16>((value % 31 + 1) << 6);
}

// A valid stored id wins over the derived one, because the track links in the tree carry it. Valid
// means a multiple of 64 from 64 to 1984: 100 fails because its low six bits are not 0, and 2048
// is too large. Only when the record fails is an id derived and stored.
void SettleUnitId() {
    U32 stored = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("SUID"), &stored, &bValid, nullptr) && bValid && stored <= 1984 &&
        stored >= 64 && (stored & 0x3F) == 0) {
        s_u7UnitID = static_cast<U16>(stored);
        return;
    }
    s_u7UnitID = DeriveUnitId();
    (void)H_DATABASE_bUpdateValueU32(FCID("SUID"), s_u7UnitID, P_NORMAL);
}

// The status is tested before the cast, since the same bytes in a waypoint slot mean something
// else.
bool IsRootHeader(U16 slot) {
    const WAYPOINT *p = T_NAV_pGetWaypoint(slot);
    return p != nullptr && p->u8Status == ST_HEADER &&
           reinterpret_cast<const GROUP_HEADER *>(p)->u16ParentIndex == NAV_UID_NONE;
}

// The first header with no parent. It normally lies among the group slots at
// the bottom of the array; but a tree built over older data that kept its
// waypoints in the lowest slots has its root higher up, and rebuilding that
// tree at every start would throw away the user's groups each time, so the
// rest of the array is searched too.
U16 FindRoot() {
    for (U16 slot = 0; slot < 3000; ++slot)
        if (IsRootHeader(slot)) return static_cast<U16>(NAV_UID_GROUP | slot);
    return NAV_UID_NONE;
}

void RebuildTree() {
    // Only group slots are deleted. Waypoints, routes and tracks stay and are linked into the new
    // root, so the items are kept while the division into groups is lost.
    for (U32 slot = 0; slot < 3000; ++slot) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(slot);
        if (p != nullptr && (p->u8Status == ST_HEADER || p->u8Status == ST_BODY || p->u8Status == ST_RESERVED)) {
            log_me("navigation store: %s/%u, a group slot (status %u) of a tree without its root, deleted",
                   NAV_DIR_WAYPOINTS, static_cast<unsigned>(slot), static_cast<unsigned>(p->u8Status));
            T_NAV_vDeleteGpWpSlot(slot);
        }
    }
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    T_NAV_TWR_vStatisticRouteStore(FALSE);
    if (T_NAV_GROUP_DATA_bBuildRootGroup()) T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
}

void SettleDefaultGroup() {
    U32 stored = 0;
    const bool bExists = H_DATABASE_bFetchU32(FCID("SNDG"), &stored, nullptr, nullptr) != FALSE;
    const U16 uid = static_cast<U16>(stored);
    // The range test has to look at the full 32-bit value, because the cast above has already cut
    // it: 0x1C005 would pass as 0xC005. When the record does not name a group slot the root
    // becomes the default group, so the root has to be settled before this runs.
    if (bExists && stored <= 0xFFFF && NAV_bIsGroupUid(uid) && T_NAV_pGetGroupSlot(uid) != nullptr)
        s_DefaultGroupID = uid;
    else
        NAV_GROUP_vSetDefault(s_IdRootGroup);
}

} // namespace

void T_NAV_GROUP_DATA_vInitGroups() {
    NAV_GROUP_vLock();
    // Comes first, because the rest of the start goes by it. The collection marks only tracks that
    // carry this unit's id and sweeps the unmarked ones, so with a wrong id it would delete this
    // unit's own tracks. A rebuild also puts the id into the track links it makes.
    SettleUnitId();
    U32 grouped = 0;
    if (!H_DATABASE_bFetchU32(FCID("CGRP"), &grouped, nullptr, nullptr))
        (void)H_DATABASE_bUpdateValueU32(FCID("CGRP"), 1, P_NORMAL);
    // A start without the record of grouped management (software before
    // groups, or settings lost and rebuilt) rebuilds the tree only when the
    // store holds none: software without groups never wrote a group slot,
    // so a root found is this software's tree and the user's groups stay.
    const U16 found = FindRoot();
    if (found != NAV_UID_NONE && VERSION_bIsUpgradingToGroupedWaypointManagement())
        log_me("[%d]%s: no record of grouped waypoints, the stored tree is kept\n", __LINE__, __func__);
    const U16 root = found;
    if (root != NAV_UID_NONE) {
        // Has to be set before the scan, which starts a collection only for the group that is the
        // known root.
        s_IdRootGroup = root;
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(root);
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
    } else {
        RebuildTree();
    }
    SettleDefaultGroup();
    NAV_GROUP_vUnlock();
}

BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup() {
    NAV_GROUP_vLock();
    GROUP_HEADER header = RootHeader();
    const U16 uid = T_NAV_GROUP_DATA_nNewGroup(&header);
    BOOLEAN bResult = FALSE;
    if (uid != NAV_UID_NONE) {
        s_IdRootGroup = uid;
        NAV_GROUP_vSetDefault(uid);
        bResult = T_NAV_GROUP_DATA_bAddShareLockBody(uid);
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 indexGroup) {
    NAV_GROUP_vLock();
    BOOLEAN bResult = TRUE;
    GROUP_HEADER *pHeader = NAV_GROUP_pHeader(indexGroup);
    if (pHeader != nullptr) {
        // Both bodies are written before the header links the first, so that
        // no header ever points at a reserved slot.
        const U16 locked = AddBody(NewBody(true, NAV_UID_NONE));
        // The shared body links the fixed uid 0xCFFF and not the uid just received for the locked
        // body, so the locked body has to be the one in slot 2999. This is why it is allocated
        // first.
        const U16 shared = locked == NAV_UID_NONE ? NAV_UID_NONE
                                                  : AddBody(NewBody(false, NAV_UID_ROOT_LOCKED));
        if (shared == NAV_UID_NONE) {
            // With only one of the two bodies stored, that one is given back and the header stays
            // as it was, so a failed call leaves no half-built chain.
            if (locked != NAV_UID_NONE) T_NAV_vFreeGroupSlot(locked);
            bResult = FALSE;
        } else {
            GROUP_HEADER header = *pHeader;
            header.u16FirstBodyIndex = shared;
            bResult = NAV_GROUP_bWrite(indexGroup, &header);
        }
    }
    NAV_GROUP_vUnlock();
    return bResult;
}

void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup() {
    NAV_GROUP_vLock();
    U16 *pList = static_cast<U16 *>(H_MEMORY_pvMalloc(3100 * sizeof(U16)));
    const U16 root = s_IdRootGroup;
    if (pList != nullptr && root != NAV_UID_NONE) {
        // One buffer serves five lists in turn: shared waypoints, locked waypoints, shared routes,
        // locked routes and tracks. They are passed on separately because
        // T_NAV_GROUP_DATA_bAddLinks chooses the root's run by the first link, and because it
        // changes the list it is given.
        auto flush = [&](U32 n) { if (n != 0) (void)T_NAV_GROUP_DATA_bAddLinks(root, pList, n); };
        auto isItem = [](U32 slot) {
            const WAYPOINT *p = T_NAV_pGetWaypoint(slot);
            return p != nullptr && (p->u8Status == ST_WAYPOINT || p->u8Status == ST_TEMPORARY || p->u8Status == ST_MOB);
        };
        auto isRoute = [](U32 i) {
            const ROUTE *p = T_NAV_pGetRoute(i);
            return p != nullptr && ((p->nCount >= 1 && p->nCount <= 49) || p->u32DateTime != 0);
        };
        U32 n = 0;
        for (S32 s = 0; s <= T_NAV_s16GetMaxShareWaypointIndex(); ++s)
            if (isItem(s)) pList[n++] = static_cast<U16>(s);
        flush(n);
        n = 0;
        // A negative lowest index ends this loop before it begins, so an area that reports none
        // adds nothing.
        for (S32 s = T_NAV_s16GetMinLockWaypointIndex(); s >= 0 && s < 3000; ++s)
            if (isItem(s)) pList[n++] = static_cast<U16>(s);
        flush(n);
        n = 0;
        for (S32 i = 0; i <= T_NAV_s16GetMaxShareRouteIndex() && i < 50; ++i)
            if (isRoute(i)) pList[n++] = static_cast<U16>(NAV_UID_ROUTE | i);
        flush(n);
        n = 0;
        for (S32 i = T_NAV_s16GetMinLockRouteIndex(); i >= 0 && i < 50; ++i)
            if (isRoute(i)) pList[n++] = static_cast<U16>(NAV_UID_ROUTE | i);
        flush(n);
        n = 0;
        // Tracks belong to no area and form one list. Their links carry the unit id, so it must
        // have its final value by now.
        for (U16 i = 0; i < 50; ++i) {
            const TRACK_HEADER *p = T_NAV_pGetTrackHeader(i);
            if (p != nullptr && p->u16Count != 0) pList[n++] = static_cast<U16>(NAV_UID_TRACK | s_u7UnitID | i);
        }
        flush(n);
    }
    if (pList != nullptr) H_MEMORY_vFree(pList);
    NAV_GROUP_vUnlock();
}

// Stores the root's header alone and makes it the root and the default group, without the two
// bodies that T_NAV_GROUP_DATA_bBuildRootGroup adds.
BOOLEAN T_NAV_GROUP_DATA_bCreateRootGroupForLoading() {
    NAV_GROUP_vLock();
    GROUP_HEADER header = RootHeader();
    const U16 uid = T_NAV_GROUP_DATA_nNewGroup(&header);
    if (uid != NAV_UID_NONE) {
        s_IdRootGroup = uid;
        NAV_GROUP_vSetDefault(uid);
    }
    NAV_GROUP_vUnlock();
    return uid != NAV_UID_NONE ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bLoadRootGroup() {
    s_IdRootGroup = 0;
    NAV_GROUP_vSetDefault(0);
    return TRUE;
}

void T_NAV_GROUP_DATA_vReloadGroups() {
    NAV_GROUP_vLock();
    (void)T_NAV_GROUP_DATA_bCreateRootGroupForLoading();
    (void)T_NAV_GROUP_DATA_bLoadRootGroup();
    T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
    SettleDefaultGroup();
    NAV_GROUP_vUnlock();
}

// ------------------------------------------------------------------ collection

namespace {

// One byte for each item, 0 until a walk reaches it. Waypoint or group slot 7 is byte 7, route 3
// is byte 3003 and this unit's track 2 is byte 3052.
constexpr U32 CHECK_ROUTES = 3000; // check buffer: slots, then routes, then this unit's tracks
constexpr U32 CHECK_TRACKS = 3050;
constexpr U32 CHECK_SIZE = 3100;

// The collection's state, guarded by RES_NAV_DATA; a collection is in
// progress exactly while s_pu8Check exists.
U8 *s_pu8Check = nullptr;
bool s_bForceBreakLink = false; // a chain came back to a body already passed
bool s_bAbort = false;          // the root's own chain is damaged: no sweep this time
// Where a chain came back: the body whose next repeats, cut before the repeat.
U16 s_u16RepeatBody = NAV_UID_NONE;
U16 s_u16RepeatCut = NAV_UID_NONE; // what the cut link becomes

// What CollectBody does with an entry: leave it, empty it, or walk the group it names at once,
// before the next entry is judged.
enum class Verdict { Keep, Drop, Enter };

Verdict JudgeRoute(U16 item) {
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(item));
    if (pRoute == nullptr || pRoute->nCount > 50 || pRoute->u32DateTime == 0) return Verdict::Drop;
    // Marked before its waypoints are looked at. A route with a lost waypoint therefore loses its
    // link in this collection but is not swept by it; the next one finds no link to it, leaves it
    // unmarked and deletes it. An undated route returns above without a mark and is swept at once.
    s_pu8Check[CHECK_ROUTES + NAV_u16RouteIndex(item)] = 1;
    bool bBad = false;
    for (U32 i = 0; i < pRoute->nCount; ++i) {
        const U16 wp = pRoute->anWaypoint[i];
        const WAYPOINT *p = T_NAV_pGetWaypoint(wp);
        const U8 status = p != nullptr ? p->u8Status : ST_FREE;
        // The loop goes on after a lost waypoint, so the good ones still get their marks. Being
        // listed in a linked route is enough to keep a waypoint, even when no group links it
        // directly.
        if (status == ST_FREE || status == ST_HEADER || status == ST_BODY || status == ST_RESERVED) bBad = true;
        else s_pu8Check[wp] = 1;
    }
    return bBad ? Verdict::Drop : Verdict::Keep;
}

Verdict JudgeEntry(U16 item) {
    if (item == NAV_UID_NONE) return Verdict::Keep;
    if (NAV_bIsWaypointUid(item)) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(item);
        // An undated waypoint counts as lost: its link is emptied, and without a mark from
        // elsewhere the slot is swept.
        if (p == nullptr || p->u8Status == ST_FREE || p->u32DateTime == 0) return Verdict::Drop;
        s_pu8Check[item] = 1;
        return Verdict::Keep;
    }
    if (NAV_bIsGroupUid(item)) {
        const U16 slot = NAV_u16GroupSlot(item);
        // A group belongs in one place. The first link the walk meets enters and marks it, and a
        // later one is dropped. The same test ends a group that contains itself, since its mark is
        // set before its bodies are read.
        if (NAV_GROUP_pHeader(item) == nullptr || s_pu8Check[slot] != 0) return Verdict::Drop;
        return Verdict::Enter;
    }
    if (NAV_bIsRouteUid(item)) return JudgeRoute(item);
    // A track of another unit is kept as a bare link and gets no mark, since the marks stand for
    // this unit's tracks only.
    if (NAV_GROUP_bIsOwnTrack(item)) s_pu8Check[CHECK_TRACKS + (item & 0x3F)] = 1;
    return Verdict::Keep;
}

void CollectGroup(U16 group, bool bRoot);

// One body of a group's chain: judges its entries (entering groups at once)
// and writes it when an entry changed.
void CollectBody(U16 cur) {
    // The copy is held while groups below are walked and is written back after them. That is sound
    // because this body is marked already: no chain below can enter it, so nothing else has
    // changed it in the meantime.
    GROUP_BODY body = *NAV_GROUP_pBody(cur);
    bool bChanged = false;
    for (U16 &item : body.u16Item) {
        switch (JudgeEntry(item)) {
        case Verdict::Keep: break;
        case Verdict::Drop: item = NAV_UID_NONE; bChanged = true; break;
        case Verdict::Enter: CollectGroup(item, false); break;
        }
    }
    if (bChanged) (void)NAV_GROUP_bWrite(cur, &body);
}

// A chain that comes back to a body already passed (or to itself) ends
// there. The link that closes the loop is cut after this collection; a
// damaged root chain is not swept this time, since what the loop hides would
// be deleted.
void NoteRepeat(U16 linker, bool bRoot) {
    s_bForceBreakLink = true;
    if (bRoot) s_bAbort = true;
    // Only the first repeat is kept, so a single link is cut between the two collections. The
    // flags above are set for later ones too.
    if (s_u16RepeatBody != NAV_UID_NONE) return;
    s_u16RepeatBody = linker;
    const GROUP_BODY *pBody = NAV_GROUP_pBody(linker);
    // A shared body of the root keeps the way on into the locked run.
    s_u16RepeatCut = (bRoot && pBody != nullptr && !pBody->bWpNotShared &&
                      pBody->u16NextIndex != NAV_UID_ROOT_LOCKED)
                         ? NAV_UID_ROOT_LOCKED
                         : NAV_UID_NONE;
}

void CollectGroup(U16 group, bool bRoot) {
    NAV_GROUP_vLock();
    // Marked before the bodies are read, so a link back to this group from anywhere below is
    // dropped instead of entered.
    s_pu8Check[NAV_u16GroupSlot(group)] = 1;
    const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(group);
    U16 cur = pHeader != nullptr ? pHeader->u16FirstBodyIndex : NAV_UID_NONE;
    U16 prev = NAV_UID_NONE;
    // Bodies count as passed by their marks, so any chain of the whole tree
    // that comes back to one, however long its loop, ends there.
    while (cur != NAV_UID_NONE && !s_bAbort) {
        if (NAV_GROUP_pBody(cur) == nullptr) break;
        const U16 slot = NAV_u16GroupSlot(cur);
        if (s_pu8Check[slot] != 0) {
            // When no body came before, it is the group's header that leads to a body already
            // passed. The group is then noted as the linker, and CutRepeat handles headers and
            // bodies alike.
            NoteRepeat(prev != NAV_UID_NONE ? prev : group, bRoot);
            break;
        }
        s_pu8Check[slot] = 1;
        CollectBody(cur);
        const U16 next = NAV_GROUP_pBody(cur)->u16NextIndex;
        if (next == cur) {
            NoteRepeat(cur, bRoot);
            break;
        }
        prev = cur;
        // 0xCFFF is followed like any other link, so the walk of the root marks its locked run
        // right after its shared one. If that step were missing, the sweep would delete the locked
        // run.
        cur = next;
    }
    NAV_GROUP_vUnlock();
}

// Compares every byte of the slot, so waypoints that differ only in the hide bit are not merged,
// although T_NAV_GROUP_u16FindWaypoint would call them equal.
bool SameSlot(U32 a, U32 b) {
    const WAYPOINT *pa = T_NAV_pGetWaypoint(a);
    const WAYPOINT *pb = T_NAV_pGetWaypoint(b);
    return pa != nullptr && pb != nullptr && std::memcmp(pa, pb, sizeof *pa) == 0;
}

void MergeDuplicateWaypoints() {
    // The hashes only pick the pairs worth comparing in full. Without them the merge is left out,
    // which costs nothing but space: the doubles stay until a later collection.
    const U16 *pHash = T_NAV_TWR_pu16GetWaypointsHash();
    if (pHash == nullptr) return;
    auto isOrigin = [&](S32 i) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(i);
        // The slot that survives must be one the walk reached and must have a hash other than 0.
        // The duplicate needs no mark, since it is deleted in either case.
        return s_pu8Check[i] != 0 && pHash[i] != 0 && p != nullptr && p->u8Status != ST_HEADER &&
               p->u8Status != ST_BODY;
    };
    auto isCandidate = [&](S32 i, S32 j) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(j);
        return p != nullptr && pHash[j] == pHash[i] && p->u8Status != ST_FREE && p->u8Status != ST_HEADER &&
               p->u8Status != ST_BODY && SameSlot(i, j);
    };
    const S32 maxShared = std::min<S32>(T_NAV_s16GetMaxShareWaypointIndex(), 2999);
    // The lowest slot of equal shared waypoints survives. With equal content in 4, 9 and 12, the
    // links to 9 and 12 are turned to 4 and both slots are deleted. Slot 9 is free when its own
    // turn comes, so it no longer equals a used slot.
    for (S32 i = 0; i <= maxShared; ++i)
        for (S32 j = i + 1; isOrigin(i) && j <= maxShared; ++j)
            if (isCandidate(i, j)) (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(FALSE, TRUE, i, j);
    const S32 minLocked = std::max<S32>(T_NAV_s16GetMinLockWaypointIndex(), 0);
    // The locked area is taken from the top down, so there the highest slot survives. Slot 2999 is
    // left out because it holds the root's locked body.
    for (S32 i = 2998; i >= minLocked; --i)
        for (S32 j = i - 1; isOrigin(i) && j >= minLocked; --j)
            if (isCandidate(i, j)) (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(TRUE, TRUE, i, j);
}

bool RouteUsed(const ROUTE *p) { return p != nullptr && (p->nCount != 0 || p->u32DateTime != 0); }

void MergeDuplicateRoutes() {
    // Routes are compared as whole records, their lists of waypoint slots included, so two routes
    // through equal points match only when they name the same slots.
    auto same = [](S32 a, S32 b) {
        const ROUTE *pa = T_NAV_pGetRoute(a);
        const ROUTE *pb = T_NAV_pGetRoute(b);
        return RouteUsed(pa) && RouteUsed(pb) && std::memcmp(pa, pb, sizeof *pa) == 0;
    };
    const S32 maxShared = std::min<S32>(T_NAV_s16GetMaxShareRouteIndex(), 49);
    for (S32 i = 0; i <= maxShared; ++i)
        for (S32 j = i + 1; s_pu8Check[CHECK_ROUTES + i] != 0 && j <= maxShared; ++j)
            if (same(i, j)) (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(FALSE, FALSE, i, j);
    const S32 minLocked = std::max<S32>(T_NAV_s16GetMinLockRouteIndex(), 0);
    for (S32 i = 49; i >= minLocked; --i)
        for (S32 j = i - 1; s_pu8Check[CHECK_ROUTES + i] != 0 && j >= minLocked; --j)
            if (same(i, j)) (void)T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(TRUE, FALSE, i, j);
}

// What the sweep deletes is said, one line a file: an item the user was once
// told was stored must not go without a trace.
void Sweep() {
    for (U32 i = 0; i < 50; ++i)
        if (s_pu8Check[CHECK_ROUTES + i] == 0 && RouteUsed(T_NAV_pGetRoute(i))) {
            log_me("navigation store: %s/%u, a route in no group or undated or with a lost waypoint, deleted",
                   NAV_DIR_ROUTES, static_cast<unsigned>(i));
            (void)T_NAV_bDeleteRoute(i, FALSE);
        }
    for (U32 slot = 0; slot < 3000; ++slot) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(slot);
        // A temporary waypoint stays although nothing marks it, so one that is linked nowhere
        // outlives the collection.
        if (s_pu8Check[slot] != 0 || p == nullptr || p->u8Status == ST_FREE || p->u8Status == ST_TEMPORARY) continue;
        const bool bGroupSlot = p->u8Status == ST_HEADER || p->u8Status == ST_BODY || p->u8Status == ST_RESERVED;
        log_me("navigation store: %s/%u, %s (status %u) in no group%s, deleted", NAV_DIR_WAYPOINTS,
               static_cast<unsigned>(slot), bGroupSlot ? "a group slot" : "a waypoint",
               static_cast<unsigned>(p->u8Status), bGroupSlot || p->u32DateTime != 0 ? "" : " or undated");
        if (bGroupSlot)
            T_NAV_vFreeGroupSlot(static_cast<U16>(NAV_UID_GROUP | slot)); // file and all
        else
            (void)T_NAV_bDeleteWaypoint(slot, FALSE);
    }
    for (U32 i = 0; i < 50; ++i) {
        const TRACK_HEADER *p = T_NAV_pGetTrackHeader(i);
        if (s_pu8Check[CHECK_TRACKS + i] == 0 && p != nullptr && p->u16Count != 0) {
            log_me("navigation store: %s/%u, a track in no group, deleted", NAV_DIR_TRACKS, static_cast<unsigned>(i));
            T_NAV_vDeleteTrack(i, FALSE);
        }
    }
}

// Cuts the link that led a chain back to a body already passed, so that the
// repeat collection does not meet it again.
void CutRepeat() {
    if (s_u16RepeatBody == NAV_UID_NONE) return;
    GROUP_HEADER *pHeader = NAV_GROUP_pHeader(s_u16RepeatBody);
    // The linker is either a group whose first body was already passed or a body whose onward link
    // was. In the first case the group is left without bodies, in the second its chain ends at
    // this body, or at the root's shared body goes on into the locked run.
    if (pHeader != nullptr) {
        GROUP_HEADER header = *pHeader;
        header.u16FirstBodyIndex = NAV_UID_NONE;
        (void)NAV_GROUP_bWrite(s_u16RepeatBody, &header);
    } else if (GROUP_BODY *pBody = NAV_GROUP_pBody(s_u16RepeatBody); pBody != nullptr) {
        GROUP_BODY body = *pBody;
        body.u16NextIndex = s_u16RepeatCut;
        (void)NAV_GROUP_bWrite(s_u16RepeatBody, &body);
    }
    s_u16RepeatBody = NAV_UID_NONE;
}

bool RunCollection(U16 root) {
    s_pu8Check = static_cast<U8 *>(H_MEMORY_pvMalloc(CHECK_SIZE));
    // Without memory for the marks nothing is changed. The result false also keeps the caller from
    // cutting a link and trying again.
    if (s_pu8Check == nullptr) return false;
    std::memset(s_pu8Check, 0, CHECK_SIZE);
    // Stays switched off while slots are merged and deleted, and is switched on again below. A new
    // way out between the two calls would have to do that too, and would have to free the marks.
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(TRUE);
    s_bForceBreakLink = false;
    s_bAbort = false;
    s_u16RepeatBody = NAV_UID_NONE;
    // Without a valid root nothing would be marked, and the sweep would then delete every stored
    // route, track and waypoint except temporary ones. In that case merge and sweep are left out
    // altogether.
    if (NAV_GROUP_pHeader(root) != nullptr) {
        CollectGroup(root, true);
        if (!s_bAbort) {
            // Waypoints are merged before routes, because merging them can make routes equal: with
            // slot 9 merged into 4, the lists {4, 20} and {9, 20} both read {4, 20}. The sweep
            // comes last, when the links have settled.
            MergeDuplicateWaypoints();
            MergeDuplicateRoutes();
            Sweep();
        }
    }
    H_MEMORY_vFree(s_pu8Check);
    // The null pointer also tells T_NAV_GROUP_DATA_vScanGroupForGarbageCollection that no
    // collection is in progress, so a pointer left standing after the free would be taken for live
    // marks.
    s_pu8Check = nullptr;
    T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(FALSE);
    return s_bForceBreakLink;
}

} // namespace

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID) {
    if (groupID == NAV_UID_NONE) return;
    // Outside a collection a group other than the root is ignored. Only a walk from the root can
    // show that an item is in no group.
    NAV_GROUP_vLock();
    if (s_pu8Check != nullptr) {
        // Within a collection: its own recursion into another group.
        if (groupID != s_IdRootGroup && NAV_GROUP_pHeader(groupID) != nullptr &&
            s_pu8Check[NAV_u16GroupSlot(groupID)] == 0)
            CollectGroup(groupID, false);
    } else if (groupID == s_IdRootGroup) {
        // A repeat runs once, after the link that caused it is cut: a damaged
        // tree never starts collections without end.
        if (RunCollection(groupID)) {
            CutRepeat();
            (void)RunCollection(groupID);
        }
    }
    NAV_GROUP_vUnlock();
}

// ------------------------------------------------------------- duplicate merge

namespace {

// Redirects the duplicate to the origin in one group's chain (the origin
// kept once), from start until 0xFFFF (and at 0xCFFF when bStopAtLockedRun).
void RedirectInChain(U16 start, U16 origin, U16 duplicate, bool bStopAtLockedRun) {
    // One flag for the whole chain keeps a single link to the origin. With origin 4 and duplicate
    // 9, the entries 9, 7, 4 become 4, 7, empty, and 4, 9 become 4, empty. Emptied entries stay as
    // holes for later links, and no body is taken out.
    bool bOriginSeen = false;
    U16 cur = start;
    NAV_GROUP_vResetVisited(cur);
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_BODY *pBody = NAV_GROUP_pBody(cur);
        if (pBody == nullptr) return;
        GROUP_BODY body = *pBody;
        bool bChanged = false;
        for (U16 &item : body.u16Item) {
            if (item == origin) {
                if (bOriginSeen) {
                    item = NAV_UID_NONE;
                    bChanged = true;
                }
                bOriginSeen = true;
            } else if (item == duplicate) {
                item = bOriginSeen ? NAV_UID_NONE : origin;
                bOriginSeen = true;
                bChanged = true;
            }
        }
        if (bChanged) (void)NAV_GROUP_bWrite(cur, &body);
        const U16 next = body.u16NextIndex;
        // Reaching 0xFFFF ends the walk here as well, since NAV_GROUP_eStep answers NAV_STEP_END
        // for it.
        if ((bStopAtLockedRun && next == NAV_UID_ROOT_LOCKED) || next == cur ||
            NAV_GROUP_eStep(next) != NAV_STEP_OK)
            return;
        cur = next;
    }
}

// Each place that names the duplicate is redirected and none is removed, since the order of a
// route matters: with origin 4 and duplicate 9, {4, 7, 9} becomes {4, 7, 4}.
void RedirectInRoute(S32 index, U16 origin, U16 duplicate) {
    const ROUTE *pRoute = T_NAV_pGetRoute(index);
    if (pRoute == nullptr || pRoute->nCount == 0) return;
    ROUTE route = *pRoute;
    bool bChanged = false;
    for (U32 i = 0; i < route.nCount && i < 50; ++i) {
        if (route.anWaypoint[i] != duplicate) continue;
        route.anWaypoint[i] = origin;
        bChanged = true;
    }
    if (bChanged) (void)T_NAV_bSaveRoute(index, &route, FALSE);
}

} // namespace

BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U32 originID,
                                                       U32 duplicateID) {
    NAV_GROUP_vLock();
    const S32 maxShared = T_NAV_s16GetMaxShareWaypointIndex();
    const S32 minLocked = T_NAV_s16GetMinLockWaypointIndex();
    const S32 maxSharedRoute = T_NAV_s16GetMaxShareRouteIndex();
    const S32 minLockedRoute = T_NAV_s16GetMinLockRouteIndex();
    // Bounds beyond the tables mean that the counts are not usable. The merge is then refused
    // before anything is redirected, so the duplicate stays with its links.
    if (maxShared > 3000 || minLocked > 3000 || maxSharedRoute > 50 || minLockedRoute > 50 || originID > 0xFFFF ||
        duplicateID > 0xFFFF) {
        NAV_GROUP_vUnlock();
        return FALSE;
    }
    // bItemType TRUE means waypoints, whose slot number is their uid, and FALSE means routes,
    // whose index needs the route bits added before it can be compared with a link.
    const U16 origin = bItemType ? static_cast<U16>(originID) : static_cast<U16>(NAV_UID_ROUTE | originID);
    const U16 duplicate =
        bItemType ? static_cast<U16>(duplicateID) : static_cast<U16>(NAV_UID_ROUTE | duplicateID);
    auto eachHeader = [&](S32 slot) {
        const GROUP_HEADER *pHeader = NAV_GROUP_pHeader(static_cast<U16>(NAV_UID_GROUP | slot));
        if (pHeader != nullptr) RedirectInChain(pHeader->u16FirstBodyIndex, origin, duplicate, true);
    };
    if (!bNotShared) {
        // Items of an area are linked only from groups of that area and from the root, so for
        // shared items the headers up to the last shared slot are enough.
        for (S32 s = 0; s <= maxShared; ++s) eachHeader(s);
    } else {
        // The root's locked run hangs on no locked header, so it is redirected on its own before
        // the headers of the locked area.
        RedirectInChain(NAV_UID_ROOT_LOCKED, origin, duplicate, false);
        for (S32 s = 2998; s >= minLocked && s >= 0; --s) eachHeader(s);
    }
    // Routes list waypoints but no routes, so only a waypoint has to be redirected inside them. In
    // both cases the duplicate is deleted last, when the links of its area lead to the origin.
    if (bItemType) {
        if (!bNotShared)
            for (S32 i = 0; i <= maxSharedRoute && i < 50; ++i) RedirectInRoute(i, origin, duplicate);
        else
            for (S32 i = 49; i >= minLockedRoute && i >= 0; --i) RedirectInRoute(i, origin, duplicate);
        (void)T_NAV_bDeleteWaypoint(duplicateID, FALSE);
    } else {
        (void)T_NAV_bDeleteRoute(duplicateID, FALSE);
    }
    NAV_GROUP_vUnlock();
    // The answer is FALSE after a completed merge too, and the collection discards it.
    return FALSE;
}

// ------------------------------------------------------------ data spaces

namespace {

// A walk of a separate data space's tree; the check buffer marks what it
// reaches (slots, then routes, then this unit's tracks), and a marked body or
// group ends a chain, so no loop runs on.
struct SpaceWalk {
    NAV_DATA_SPACE *pData;
    U8 *pCheck;
    // Cleared by damage, but the walk goes on where it can, because the marks are needed as well:
    // the scan for a space deletes whatever was not marked.
    bool bIntegral = true;
    // Set by a waypoint or a route. Groups and tracks alone do not set it.
    bool bSeenItem = false;

    // A space brings its own array, which may be shorter than the store's, so a slot number from
    // its data is always tested against its count before it is used.
    const WAYPOINT *Slot(U16 slot) const {
        return (pData->pWaypoint != nullptr && slot < pData->u16WaypointCount) ? &pData->pWaypoint[slot] : nullptr;
    }
    bool IsPoint(U16 uid) const {
        const WAYPOINT *p = NAV_bIsWaypointUid(uid) ? Slot(uid) : nullptr;
        return p != nullptr && (p->u8Status == ST_WAYPOINT || p->u8Status == ST_TEMPORARY || p->u8Status == ST_MOB);
    }
    void Route(U16 uid) {
        const U16 i = NAV_u16RouteIndex(uid);
        const ROUTE *p = (pData->pRoute != nullptr && i < pData->u16RouteCount) ? &pData->pRoute[i] : nullptr;
        if (p == nullptr || p->nCount > 50 || p->u32DateTime == 0) {
            bIntegral = false;
            return;
        }
        // Marked even when one of its waypoints turns out to be missing below. The space then
        // counts as damaged, but the scan does not delete the route.
        pCheck[CHECK_ROUTES + i] = 1;
        for (U32 k = 0; k < p->nCount; ++k) {
            if (!IsPoint(p->anWaypoint[k])) bIntegral = false;
            else pCheck[p->anWaypoint[k]] = 1;
        }
        bSeenItem = true;
    }
    void Entry(U16 item) {
        if (item == NAV_UID_NONE) return;
        if (NAV_bIsWaypointUid(item)) {
            if (IsPoint(item)) {
                pCheck[item] = 1;
                bSeenItem = true;
            } else {
                bIntegral = false;
            }
        } else if (NAV_bIsGroupUid(item)) {
            Group(item);
        } else if (NAV_bIsRouteUid(item)) {
            Route(item);
        } else if (NAV_GROUP_bIsOwnTrack(item)) {
            // Judged by this unit's current id, not by one kept in the space. Links to tracks of
            // other units are passed over without a mark and without counting as damage.
            pCheck[CHECK_TRACKS + (item & 0x3F)] = 1;
        }
    }
    void Group(U16 uid) {
        const U16 slot = NAV_u16GroupSlot(uid);
        const WAYPOINT *p = Slot(slot);
        if (p == nullptr || p->u8Status != ST_HEADER || pCheck[slot] != 0) {
            bIntegral = false; // not a header, or met a second time
            return;
        }
        pCheck[slot] = 1;
        U16 cur = reinterpret_cast<const GROUP_HEADER *>(p)->u16FirstBodyIndex;
        while (cur != NAV_UID_NONE && NAV_bIsGroupUid(cur)) {
            const U16 bodySlot = NAV_u16GroupSlot(cur);
            const WAYPOINT *pb = Slot(bodySlot);
            // A missing body only ends the chain and is not held against the space. This lets a
            // root chain end with 0xCFFF in a space that has no slot 2999.
            if (pb == nullptr || pb->u8Status != ST_BODY) break;
            if (pCheck[bodySlot] != 0) {
                bIntegral = false; // a chain that comes back
                break;
            }
            pCheck[bodySlot] = 1;
            const GROUP_BODY body = *reinterpret_cast<const GROUP_BODY *>(pb);
            for (U16 item : body.u16Item) Entry(item);
            cur = body.u16NextIndex;
        }
    }
};

} // namespace

void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID) {
    if (pData == nullptr) {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(groupID);
        return;
    }
    if (groupID == NAV_UID_NONE) return;
    U8 *pCheck = static_cast<U8 *>(H_MEMORY_pvMalloc(CHECK_SIZE));
    if (pCheck == nullptr) return;
    std::memset(pCheck, 0, CHECK_SIZE);
    SpaceWalk walk{pData, pCheck};
    // The loops below delete whatever this walk leaves unmarked, so groupID has to be the root of
    // the space. Started from a group further down, the scan would remove the rest of the tree.
    walk.Group(groupID);
    // Covers headers and bodies as well as waypoints. Unlike the sweep of the store it does not
    // spare temporary waypoints.
    for (U32 i = 0; pData->pWaypoint != nullptr && i < pData->u16WaypointCount && i < 3000; ++i)
        if (pCheck[i] == 0 && pData->pWaypoint[i].u8Status != ST_FREE) (void)T_NAV_bDeleteWaypointEX(pData, i, FALSE);
    for (U32 i = 0; pData->pRoute != nullptr && i < pData->u16RouteCount && i < 50; ++i)
        if (pCheck[CHECK_ROUTES + i] == 0 && RouteUsed(&pData->pRoute[i])) (void)T_NAV_bDeleteRouteEX(pData, i, FALSE);
    for (U32 i = 0; pData->pTrackHeader != nullptr && i < pData->u16TrackCount && i < 50; ++i)
        if (pCheck[CHECK_TRACKS + i] == 0 && pData->pTrackHeader[i].u16Count != 0) T_NAV_vDeleteTrackEX(pData, i, FALSE);
    H_MEMORY_vFree(pCheck);
}

BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE *pData, U16 groupID) {
    const U16 root = T_NAV_vGetRootGroupIDEx(pData);
    // A space without a root has no tree that could be damaged, so it passes. Otherwise the whole
    // tree is checked from the root, whatever groupID says.
    if (pData == nullptr || root == NAV_UID_NONE) return TRUE;
    (void)groupID;
    U8 *pCheck = static_cast<U8 *>(H_MEMORY_pvMalloc(CHECK_SIZE));
    if (pCheck == nullptr) return FALSE;
    std::memset(pCheck, 0, CHECK_SIZE);
    SpaceWalk walk{pData, pCheck};
    walk.Group(root);
    H_MEMORY_vFree(pCheck);
    // A sound but empty tree does not pass either: at least one waypoint or route must have been
    // reached.
    return (walk.bIntegral && walk.bSeenItem) ? TRUE : FALSE;
}

// ------------------------------------------------- link operations on a space

namespace {

GROUP_HEADER *SpaceHeader(NAV_DATA_SPACE *pData, U16 uid) {
    GROUP_SLOT *p = T_NAV_pGetGroupSlotEX(pData, uid);
    return (p != nullptr && p->header.u8Status == ST_HEADER) ? &p->header : nullptr;
}

GROUP_BODY *SpaceBody(NAV_DATA_SPACE *pData, U16 uid) {
    GROUP_SLOT *p = T_NAV_pGetGroupSlotEX(pData, uid);
    return (p != nullptr && p->body.u8Status == ST_BODY) ? &p->body : nullptr;
}

// The run of a space's group that a link belongs in: its first body, or for
// the space's root and a locked item the locked run at slot 2999.
U16 SpaceStart(NAV_DATA_SPACE *pData, U16 group, U16 link) {
    // The group must be known to have a header, since the pointer is used below without a test.
    // Both callers have looked the header up and returned if it was null.
    const GROUP_HEADER *pHeader = SpaceHeader(pData, group);
    if (group == T_NAV_vGetRootGroupIDEx(pData) && T_NAV_bIsNotSharedLinkEX(pData, link)) return NAV_UID_ROOT_LOCKED;
    return pHeader->u16FirstBodyIndex;
}

} // namespace

U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE *pData, GROUP_HEADER *pNewGroup) {
    // In the operations on a space, a null pData means the store itself, and the call is handed to
    // the operation of the same name without EX.
    if (pData == nullptr) return T_NAV_GROUP_DATA_nNewGroup(pNewGroup);
    if (pNewGroup == nullptr) return NAV_UID_NONE;
    const U16 uid = T_NAV_nAllocGroupSlotEX(pData, pNewGroup->bWpNotShared);
    if (uid != NAV_UID_NONE) (void)T_NAV_bSetGroupSlotEX(pData, uid, reinterpret_cast<GROUP_SLOT *>(pNewGroup));
    return uid;
}

BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup, GROUP_HEADER *pGroup) {
    if (pData == nullptr) return T_NAV_GROUP_DATA_bModifyGroup(indexGroup, pGroup);
    return T_NAV_bSetGroupSlotEX(pData, indexGroup, reinterpret_cast<GROUP_SLOT *>(pGroup));
}

BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToAdd) {
    if (pData == nullptr) return T_NAV_GROUP_DATA_bAddLink(indexGroup, indexLinkToAdd);
    if (NAV_bIsRouteUid(indexGroup)) return T_NAV_GROUP_DATA_bRouteAddLinkEX(pData, indexGroup, indexLinkToAdd);
    GROUP_HEADER *pHeader = SpaceHeader(pData, indexGroup);
    if (pHeader == nullptr || indexLinkToAdd == NAV_UID_NONE) return FALSE;
    const bool bRoot = indexGroup == T_NAV_vGetRootGroupIDEx(pData);
    U16 cur = SpaceStart(pData, indexGroup, indexLinkToAdd);
    U16 last = NAV_UID_NONE;
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        GROUP_BODY *pBody = SpaceBody(pData, cur);
        if (pBody == nullptr) return FALSE;
        // The body is checked completely before a hole is used, since the link may stand behind an
        // empty entry of the same body.
        for (U16 &item : pBody->u16Item)
            if (item == indexLinkToAdd) return FALSE;
        for (U16 &item : pBody->u16Item) {
            if (item != NAV_UID_NONE) continue;
            // SpaceBody points into the space, so the assignment is the whole change and nothing
            // has to be written back. No counterpart is made here and no parent is set.
            item = indexLinkToAdd;
            return TRUE;
        }
        last = cur;
        if (pBody->u16NextIndex == NAV_UID_ROOT_LOCKED || pBody->u16NextIndex == cur) break;
        cur = pBody->u16NextIndex;
    }
    // As in the store, a new body takes the area of the body it follows, or the group's own area
    // when it is the first.
    const bool bLocked = last != NAV_UID_NONE ? SpaceBody(pData, last)->bWpNotShared != 0 : pHeader->bWpNotShared != 0;
    GROUP_BODY fresh = NewBody(bLocked, (bRoot && !bLocked) ? NAV_UID_ROOT_LOCKED : NAV_UID_NONE);
    fresh.u16Item[0] = indexLinkToAdd;
    const U16 body = T_NAV_nAllocGroupSlotEX(pData, bLocked);
    if (body == NAV_UID_NONE) return FALSE;
    (void)T_NAV_bSetGroupSlotEX(pData, body, reinterpret_cast<GROUP_SLOT *>(&fresh));
    // Linked only after the body has been filled, so a failed allocation above leaves the chain as
    // it was.
    if (last == NAV_UID_NONE) pHeader->u16FirstBodyIndex = body;
    else SpaceBody(pData, last)->u16NextIndex = body;
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToAdd) {
    if (pData == nullptr) return T_NAV_GROUP_DATA_bRouteAddLink(indexRoute, indexWaypointToAdd);
    ROUTE *pRoute = NAV_bIsRouteUid(indexRoute) ? T_NAV_pGetRouteEX(pData, NAV_u16RouteIndex(indexRoute)) : nullptr;
    if (pRoute == nullptr || pRoute->nCount >= 50) return FALSE;
    // Stricter than the route operation of the store: a waypoint already anywhere in the route is
    // refused, not only one equal to the last.
    for (U32 i = 0; i < pRoute->nCount; ++i)
        if (pRoute->anWaypoint[i] == indexWaypointToAdd) return FALSE;
    pRoute->anWaypoint[pRoute->nCount] = indexWaypointToAdd;
    pRoute->nCount = pRoute->nCount + 1;
    return TRUE;
}

BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove) {
    if (pData == nullptr) {
        (void)T_NAV_GROUP_DATA_bRemoveLink(indexGroup, indexLinkToRemove);
        return FALSE;
    }
    if (NAV_bIsRouteUid(indexGroup)) return T_NAV_GROUP_DATA_bRouteRemoveLinkEX(pData, indexGroup, indexLinkToRemove);
    GROUP_HEADER *pHeader = SpaceHeader(pData, indexGroup);
    if (pHeader == nullptr) return FALSE;
    U16 cur = SpaceStart(pData, indexGroup, indexLinkToRemove);
    U16 prev = NAV_UID_NONE;
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        GROUP_BODY *pBody = SpaceBody(pData, cur);
        if (pBody == nullptr) return FALSE;
        for (U16 &item : pBody->u16Item) {
            if (item != indexLinkToRemove) continue;
            item = NAV_UID_NONE;
            bool bEmpty = true;
            for (U16 other : pBody->u16Item) bEmpty = bEmpty && other == NAV_UID_NONE;
            // Keeps the same two bodies as the store does: the locked run's first body and the
            // shared body that leads on to it. Any other emptied body leaves the chain.
            if (bEmpty && !IsRootLockedBody(cur) && pBody->u16NextIndex != NAV_UID_ROOT_LOCKED) {
                if (prev == NAV_UID_NONE) pHeader->u16FirstBodyIndex = pBody->u16NextIndex;
                else SpaceBody(pData, prev)->u16NextIndex = pBody->u16NextIndex;
                // Comes after the onward link has been passed to the body or header before it,
                // because pBody points into the slot that is freed here.
                T_NAV_vFreeGroupSlotEX(pData, cur);
            }
            return TRUE;
        }
        if (pBody->u16NextIndex == NAV_UID_ROOT_LOCKED || pBody->u16NextIndex == cur) return FALSE;
        prev = cur;
        cur = pBody->u16NextIndex;
    }
    return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToRemove) {
    if (pData == nullptr) {
        (void)T_NAV_GROUP_DATA_bRouteRemoveLink(indexRoute, indexWaypointToRemove);
        return FALSE;
    }
    ROUTE *pRoute = NAV_bIsRouteUid(indexRoute) ? T_NAV_pGetRouteEX(pData, NAV_u16RouteIndex(indexRoute)) : nullptr;
    // A missing route gives a count of 0, so the loop does not run and the answer is FALSE.
    const U32 n = pRoute != nullptr ? std::min<U32>(pRoute->nCount, 50) : 0;
    for (U32 i = 0; i < n; ++i) {
        if (pRoute->anWaypoint[i] != indexWaypointToRemove) continue;
        for (U32 j = i; j + 1 < n; ++j) pRoute->anWaypoint[j] = pRoute->anWaypoint[j + 1];
        pRoute->nCount = n - 1;
        return TRUE;
    }
    return FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove,
                                        U16 indexLinkToAdd) {
    if (pData == nullptr) return T_NAV_GROUP_DATA_bReplaceLink(indexGroup, indexLinkToRemove, indexLinkToAdd);
    const GROUP_HEADER *pHeader = SpaceHeader(pData, indexGroup);
    U16 cur = pHeader != nullptr ? pHeader->u16FirstBodyIndex : NAV_UID_NONE;
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        GROUP_BODY *pBody = SpaceBody(pData, cur);
        if (pBody == nullptr) return FALSE;
        for (U16 &item : pBody->u16Item) {
            if (item != indexLinkToRemove) continue;
            item = indexLinkToAdd;
            return TRUE;
        }
        // Only a body that links itself is recognised. Walks on a space keep no visited list, so a
        // longer loop ends at NAV_CHAIN_MAX steps.
        if (pBody->u16NextIndex == cur) return FALSE;
        cur = pBody->u16NextIndex;
    }
    return FALSE;
}

namespace {
// Frees a space's group header and, depth first, those below it; a header
// or body met again ends that branch.
void DeleteSpaceHeaders(NAV_DATA_SPACE *pData, U16 uid, U8 *pSeen) {
    // One list of marks serves headers and bodies alike, since both are slots of the same array,
    // and it is shared by the whole descent.
    if (SpaceHeader(pData, uid) == nullptr || pSeen[NAV_u16GroupSlot(uid)] != 0) return;
    pSeen[NAV_u16GroupSlot(uid)] = 1;
    U16 cur = SpaceHeader(pData, uid)->u16FirstBodyIndex;
    // The first body was read just before, because the header cannot be read once it is freed. The
    // bodies themselves stay in the space until a scan of it finds them unmarked.
    T_NAV_vFreeGroupSlotEX(pData, uid);
    while (cur != NAV_UID_NONE) {
        const GROUP_BODY *pBody = SpaceBody(pData, cur);
        if (pBody == nullptr || pSeen[NAV_u16GroupSlot(cur)] != 0) return;
        pSeen[NAV_u16GroupSlot(cur)] = 1;
        const GROUP_BODY body = *pBody;
        for (U16 item : body.u16Item)
            if (NAV_bIsGroupUid(item) && item != NAV_UID_ROOT_LOCKED) DeleteSpaceHeaders(pData, item, pSeen);
        cur = body.u16NextIndex;
    }
}
} // namespace

BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup) {
    if (pData == nullptr) {
        (void)T_NAV_GROUP_DATA_bDeleteGroup(indexGroup);
        return TRUE;
    }
    if (SpaceHeader(pData, indexGroup) == nullptr) return FALSE;
    U8 *pSeen = static_cast<U8 *>(H_MEMORY_pvMalloc(CHECK_SIZE));
    if (pSeen == nullptr) return FALSE;
    std::memset(pSeen, 0, CHECK_SIZE);
    DeleteSpaceHeaders(pData, indexGroup, pSeen);
    H_MEMORY_vFree(pSeen);
    return TRUE;
}

// ------------------------------------------------- merging a space into the store

namespace {

// The local waypoint of a space's waypoint: an identical one, or a copy.
U16 LocalWaypoint(const WAYPOINT &spaceWaypoint) {
    // The sharing bit is taken over with the rest, so the search and the new slot both keep to the
    // waypoint's own area. The result is NAV_UID_NONE only when no equal one exists and none can
    // be stored.
    WAYPOINT copy = spaceWaypoint;
    const U16 found = T_NAV_GROUP_u16FindWaypoint(&copy);
    return found != NAV_UID_NONE ? found : T_NAV_nAddWaypoint(&copy, FALSE);
}

// A local copy of a space's route, its waypoints found or copied locally.
U16 LocalRoute(NAV_DATA_SPACE *pData, const ROUTE &spaceRoute) {
    ROUTE route;
    std::memset(&route, 0, sizeof route);
    // bRtNotShared stays 0 from the memset, so the local route is made as a shared one.
    route.bHide = spaceRoute.bHide;
    route.u32DateTime = spaceRoute.u32DateTime;
    std::memcpy(route.sName, spaceRoute.sName, sizeof route.sName);
    for (U32 i = 0; i < spaceRoute.nCount && i < 50; ++i) {
        const WAYPOINT *p = T_NAV_pGetWaypointEX(pData, spaceRoute.anWaypoint[i]);
        // A waypoint that the space does not hold is left out and the rest move up: with the
        // second of three missing, the local route has two. A waypoint that cannot be stored
        // locally gives up the whole route instead.
        if (p == nullptr) continue;
        const U16 local = LocalWaypoint(*p);
        if (local == NAV_UID_NONE) return NAV_UID_NONE;
        route.anWaypoint[route.nCount] = local;
        route.nCount = route.nCount + 1;
    }
    const U16 index = T_NAV_nAddRoute(&route);
    if (index != NAV_UID_NONE) (void)T_NAV_bSaveRoute(index, &route, FALSE);
    return index;
}

bool MergeEntry(NAV_DATA_SPACE *pData, U16 item, U16 parent, U32 depth);

bool MergeGroup(NAV_DATA_SPACE *pData, const GROUP_HEADER *pHeader, U16 parent, U32 depth) {
    // Locked groups are passed over with all they hold. That answers true, because false means
    // that the store is full or the space is damaged, and it stops the merge at every level.
    if (pHeader == nullptr || pHeader->bWpNotShared) return true;
    if (depth >= NAV_VISITED_MAX) return false; // a space whose groups contain each other
    U16 cur = pHeader->u16FirstBodyIndex;
    for (U32 steps = 0; cur != NAV_UID_NONE && steps < NAV_CHAIN_MAX; ++steps) {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlotEX(pData, cur);
        if (pSlot == nullptr || pSlot->body.u8Status != ST_BODY) break;
        const GROUP_BODY body = pSlot->body;
        for (U16 item : body.u16Item)
            if (item != NAV_UID_NONE && !MergeEntry(pData, item, parent, depth)) return false;
        if (body.u16NextIndex == cur) break;
        // Leads into the root's locked run too where the space has one. MergeEntry then passes
        // over its locked items one by one.
        cur = body.u16NextIndex;
    }
    return true;
}

bool MergeEntry(NAV_DATA_SPACE *pData, U16 item, U16 parent, U32 depth) {
    if (NAV_bIsWaypointUid(item)) {
        const WAYPOINT *p = T_NAV_pGetWaypointEX(pData, item);
        // Only shared waypoints and shared man-overboard waypoints are merged. An entry passed
        // over is no failure, so the merge goes on with the next.
        if (p == nullptr || p->bWpNotShared || (p->u8Status != ST_WAYPOINT && p->u8Status != ST_MOB)) return true;
        // Looked for in the target group first, so merging the same space again does not link the
        // waypoint a second time.
        if (T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, p, parent) != NAV_UID_NONE) return true;
        const U16 local = LocalWaypoint(*p);
        if (local == NAV_UID_NONE) return false;
        (void)T_NAV_GROUP_DATA_bAddLink(parent, local);
        return true;
    }
    if (NAV_bIsGroupUid(item)) {
        const GROUP_SLOT *p = T_NAV_pGetGroupSlotEX(pData, item);
        if (p == nullptr || p->header.u8Status != ST_HEADER || p->header.bWpNotShared) return true;
        // A matching group found in the parent takes in the content, so repeated merges fill one
        // group instead of adding another beside it.
        U16 local = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &p->header, parent);
        if (local == NAV_UID_NONE) {
            GROUP_HEADER header;
            // The sharing bit stays 0, which is right because only shared groups get this far. The
            // first body link is set to 0xFFFF below, as a slot number in the space means nothing
            // in the store.
            std::memset(&header, 0, sizeof header);
            header.u8Status = ST_HEADER;
            header.bHide = p->header.bHide;
            header.u8Icon = p->header.u8Icon;
            header.u32DateTime = p->header.u32DateTime;
            header.u16ParentIndex = parent;
            header.u16FirstBodyIndex = NAV_UID_NONE;
            std::memcpy(header.sName, p->header.sName, sizeof header.sName);
            local = T_NAV_GROUP_DATA_nNewGroup(&header);
            if (local == NAV_UID_NONE) return false;
            (void)T_NAV_GROUP_DATA_bAddLink(parent, local);
        }
        const GROUP_HEADER spaceHeader = p->header;
        return MergeGroup(pData, &spaceHeader, local, depth + 1);
    }
    if (NAV_bIsRouteUid(item)) {
        ROUTE *p = T_NAV_pGetRouteEX(pData, NAV_u16RouteIndex(item));
        // An undated route or one with an impossible count is passed over in the same way as a
        // locked one, by the rule the collection uses for stored routes.
        if (p == nullptr || p->bRtNotShared || p->u32DateTime == 0 || p->nCount > 50) return true;
        if (T_NAV_bFindRouteInGroup(p, pData, parent)) return true;
        const U16 index = LocalRoute(pData, *p);
        if (index == NAV_UID_NONE) return false;
        (void)T_NAV_GROUP_DATA_bAddLink(parent, static_cast<U16>(NAV_UID_ROUTE | index));
        return true;
    }
    // A track of another unit is only a link, so it can be taken over as it stands. A link with
    // this unit's id would name a track of the local store instead, so it is left out.
    if (NAV_GROUP_bIsTrackUid(item) && !NAV_GROUP_bIsOwnTrack(item)) (void)T_NAV_GROUP_DATA_bAddLink(parent, item);
    return true;
}

} // namespace

BOOLEAN T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pDataForMerge, GROUP_HEADER *pGroupHeader,
                                                       U16 u16ParentIndex) {
    if (pDataForMerge == nullptr) return TRUE;
    return MergeGroup(pDataForMerge, pGroupHeader, u16ParentIndex, 0) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pDataForMerge, GROUP_HEADER *pGroupHeader,
                                                     U16 u16ParentIndex) {
    NAV_GROUP_vLock();
    // The lock is held over the whole merge, so no other thread that takes it sees a group linked
    // but only partly filled.
    const BOOLEAN bResult = T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(pDataForMerge, pGroupHeader, u16ParentIndex);
    NAV_GROUP_vUnlock();
    return bResult;
}

void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 groupID, NAV_DATA_SPACE *pDataForAdd) {
    if (pDataForAdd == nullptr || pDataForAdd->pWaypoint == nullptr) return;
    U8 *pCheck = static_cast<U8 *>(H_MEMORY_pvMalloc(CHECK_SIZE));
    if (pCheck == nullptr) return;
    std::memset(pCheck, 0, CHECK_SIZE);
    SpaceWalk walk{pDataForAdd, pCheck};
    // This walk only finds out which items the space already keeps in a group. Those are left out
    // below, and the others are copied and linked into the local root. With no group given,
    // nothing is marked and all usable items are taken.
    if (groupID != NAV_UID_NONE) walk.Group(groupID);
    NAV_GROUP_vLock();
    for (U32 i = 0; i < pDataForAdd->u16WaypointCount && i < 3000; ++i) {
        const WAYPOINT &w = pDataForAdd->pWaypoint[i];
        if (pCheck[i] != 0 || (w.u8Status != ST_WAYPOINT && w.u8Status != ST_MOB)) continue;
        WAYPOINT copy = w;
        // Stored without a search for an equal one, so a double can arise until the collection
        // merges it. An item that cannot be stored is skipped and the loop goes on.
        const U16 local = T_NAV_nAddWaypoint(&copy, FALSE);
        if (local != NAV_UID_NONE) (void)T_NAV_GROUP_DATA_bAddLink(s_IdRootGroup, local);
    }
    for (U32 i = 0; pDataForAdd->pRoute != nullptr && i < pDataForAdd->u16RouteCount && i < 50; ++i) {
        const ROUTE &r = pDataForAdd->pRoute[i];
        // An empty route is not taken, even when it is dated, because there would be no waypoint
        // to bring along.
        if (pCheck[CHECK_ROUTES + i] != 0 || r.nCount < 1 || r.nCount > 50 || r.u32DateTime == 0) continue;
        const U16 index = LocalRoute(pDataForAdd, r);
        if (index != NAV_UID_NONE) (void)T_NAV_GROUP_DATA_bAddLink(s_IdRootGroup, static_cast<U16>(NAV_UID_ROUTE | index));
    }
    NAV_GROUP_vUnlock();
    H_MEMORY_vFree(pCheck);
}

GROUP_HEADER T_NAV_GROUP_DATA_sRootHeader() { return RootHeader(); }

GROUP_BODY T_NAV_GROUP_DATA_sNewBody(BOOLEAN bLocked, U16 u16Next) { return NewBody(bLocked != FALSE, u16Next); }
