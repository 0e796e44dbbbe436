// Group tree of the navigation store: every waypoint, route and track is
// filed in a tree of groups kept in the store's waypoint array (a header slot
// and a chain of body slots of twelve links each), and its start-up build and
// the collection that repairs it and deletes what it no longer reaches.
//
// Every walk and change runs under the recursive RES_NAV_DATA (the
// navigation locks of lock_order.h); the module state below is guarded by it.
#pragma once

#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "u_nav_twr.h"
#include "types.h"

// Root, default group and unit id.
U16 T_NAV_GROUP_DATA_nGetRootGroup();
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex();
U16 T_NAV_GROUP_DATA_nGetDefaultGroup();
BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 groupID);
U16 T_NAV_GROUP_DATA_u16Getu7UnitID();

// Groups.
U16 T_NAV_GROUP_DATA_nNewGroup(GROUP_HEADER *pNewGroup);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 indexGroup, GROUP_HEADER *pGroup);
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 indexGroup);
U16 T_NAV_GROUP_DATA_nGetGroupChildList(U16 indexGroup, U16 startChild, U16 *pChildList, U32 lenList);

// Links.
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16 *pLinksToAdd, U32 nLinksToAdd);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 indexGroup, U16 indexLinkToRemove);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRemoveLinks(U16 indexGroup, U16 *pLinksToRemove, U32 nLinksToRemove);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 indexGroup, U16 indexLinkToRemove, U16 indexLinkToAdd);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 indexRoute, U16 indexWaypointToAdd);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 indexRoute, U16 indexWaypointToRemove);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 indexRoute, U16 indexWaypointToAdd, U32 nCount, U32 *pIndex,
                                                           U16 *pLastIndex);

// Tests.
BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 nItemUid);
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 indexWaypoint);
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 indexWaypoint);
BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE *pData, U16 groupBody);

// Unit id change.
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u7UnitID);
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(U16 uidGroup, U16 u7UnitID, U32 *pu32InfiniteLoopDetectCnt);

// Error hook of the store's statistics and the window: no visible effect.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(const char *pFileName, U32 nLine);

// Maintenance.
void T_NAV_GROUP_DATA_vInitGroups();
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup();
BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 indexGroup);
void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup();
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID);
BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U32 originID,
                                                       U32 duplicateID);
BOOLEAN T_NAV_GROUP_DATA_bCreateRootGroupForLoading();
BOOLEAN T_NAV_GROUP_DATA_bLoadRootGroup();
void T_NAV_GROUP_DATA_vReloadGroups();

// A track uid of any unit (this unit's own: NAV_GROUP_bIsOwnTrack).
inline bool NAV_GROUP_bIsTrackUid(U16 uid) { return (uid & 0xC800) == NAV_UID_TRACK && (uid & 0x3F) < 50; }

// ---- Shared with the store's group-content searches (same module family) ----
// Chain walks: a walk records the bodies it passes (by slot) so that a chain
// that comes back to a body, however long the loop, ends there.
inline constexpr U32 NAV_VISITED_MAX = 750;
inline constexpr U32 NAV_CHAIN_MAX = 3000; // no chain of 3000 slots holds more bodies
typedef enum tag_NAV_STEP {
    NAV_STEP_OK,      // next body recorded, the walk goes on
    NAV_STEP_END,     // 0xFFFF
    NAV_STEP_MISSING, // the next slot is no group body
    NAV_STEP_REPEAT,  // already passed (or the list is full): the chain ends here
} NAV_STEP;
void NAV_GROUP_vLock();
void NAV_GROUP_vUnlock();
GROUP_HEADER *NAV_GROUP_pHeader(U16 uid);
GROUP_BODY *NAV_GROUP_pBody(U16 uid);
[[nodiscard]] BOOLEAN NAV_GROUP_bWrite(U16 uid, const void *pSlot);
void NAV_GROUP_vResetVisited(U16 start);
NAV_STEP NAV_GROUP_eStep(U16 next);
bool NAV_GROUP_bIsOwnTrack(U16 uid);
void NAV_GROUP_vSetRoot(U16 uid);
void NAV_GROUP_vSetDefault(U16 uid);
void NAV_GROUP_vSetUnitId(U16 id);

// Collection of a separate data space from its root: deletes in the space
// what the root does not reach (a null space: the unit's own collection).
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE *pData, U16 groupID);
// Whether a data space's tree is whole: every link names what it should.
BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE *pData, U16 groupID);

// The link operations on a separate data space (null: the unit's own store).
U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE *pData, GROUP_HEADER *pNewGroup);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup, GROUP_HEADER *pGroup);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToAdd);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToAdd);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE *pData, U16 indexRoute, U16 indexWaypointToRemove);
[[nodiscard]] BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE *pData, U16 indexGroup, U16 indexLinkToRemove,
                                                      U16 indexLinkToAdd);
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE *pData, U16 indexGroup);
// The records a tree is built of: the root's header ("Home" in the current
// language, icon 1, shared, no parent, no body yet) and an empty body.
GROUP_HEADER T_NAV_GROUP_DATA_sRootHeader();
GROUP_BODY T_NAV_GROUP_DATA_sNewBody(BOOLEAN bLocked, U16 u16Next);

// Copies the items of a data space that its tree does not reach into the
// unit's store, each linked into the root.
void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 groupID, NAV_DATA_SPACE *pDataForAdd);
// Merges a group of a data space into the local group u16ParentIndex.
BOOLEAN T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pDataForMerge, GROUP_HEADER *pGroupHeader,
                                                       U16 u16ParentIndex);
BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE *pDataForMerge, GROUP_HEADER *pGroupHeader,
                                                     U16 u16ParentIndex);
