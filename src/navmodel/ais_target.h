// The unit's AIS target table. The NMEA task decodes what it hears and fills
// the table through the operations below; the navigation task walks it once
// a second (expiry, collision alarm) and the screens read it. The table, its
// record types (ais_types.h) and its rules live here, below both.
//
// The table is guarded by RES_AIS_DATA: every call on it runs with the lock
// held by the caller, except T_NAV_s32GetAisIndex, which takes it itself. An
// entry's pointer is good only while the lock is held (inserts and removals
// move entries).
#pragma once

#include "ais_types.h"
#include "types.h"

// ---- Operations on a table (the unit's, or one a decoder test keeps).

// Empties the table: no target, every record cleared.
U32 ais_InitStruct(AISPOOL *pPool);
// The target with that MMSI (its MMSI marked valid), or none.
ais_DeviceInfo *ais_pFindTarget(AISPOOL *pPool, ULONG ulMmsi);

// The target a full table let go to make room for a new one.
typedef struct tag_AIS_EVICTION {
    BOOL bEvicted;  // TRUE when one was let go
    ULONG ulMmsi;   // its MMSI
    unsigned uIndex; // the index it had
} AIS_EVICTION;
// Adds a target whose MMSI is not in the table, in MMSI order, heard at
// ulTime. A full table first removes the target heard longest ago and says
// which in *pEvicted (when given).
U32 ais_InsertTarget(AISPOOL *pPool, aisTargetINFO *pNew, unsigned long ulTime, AIS_EVICTION *pEvicted);
// Removes the target at index; nothing when there is none.
void ais_RemoveTarget(AISPOOL *pPool, unsigned uIndex);
U32 ais_CopyTarget(aisTargetINFO *pDest, const aisTargetINFO *pSrc);
U32 ais_CopyData(const AISPOOL *pSrc, AISPOOL *pDest);

// ---- The unit's table.

// The table itself, for the decoder to merge into and insert into.
AISPOOL *T_NAV_pAisTable();
// Empties the unit's table (NMEA task start).
void T_NAV_vResetAisTable();
// TRUE and the entry when 0 <= nIndex < the count.
BOOLEAN T_NAV_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppTarget);
U32 T_NAV_u32AisNumOfTargets();
// Index of the target with that MMSI, or -1. Takes RES_AIS_DATA itself.
S32 T_NAV_s32GetAisIndex(ULONG nMMSI);

// Removes the target at index when it has not been heard for 960 s of GPS
// time ("IDTM") and answers TRUE. Telling the target list is the caller's,
// once RES_AIS_DATA is released.
BOOLEAN T_NAV_bAisCheckTimeout(ais_DeviceInfo *pTarget, S32 nIndex);
// Whether the target should raise the collision alarm now: within the
// distance "SCPA" now, or closing to within it in "STCP" minutes.
BOOLEAN T_NAV_bAisHasAlarm(ais_DeviceInfo *pTarget);
// Recomputes CPA and TCPA of every target against the own boat's motion. A
// target whose distance the navigation library refuses (beyond 80 degrees)
// gets CPA AIS_NO_CPA.
void T_NAV_vAisCalculateCollisionValue();

// CPA of a target for which no distance could be computed.
inline constexpr double AIS_NO_CPA = -1.0;
