// The AIS target table as the navigation task reaches it. The table and its
// record types belong to the NMEA task, which sits above this task: the
// records come from its types-only header, and its operations arrive
// through the table of hooks it installs when it starts. Without them the
// table reads as empty.
#pragma once

#include "ais_types.h"
#include "types.h"

typedef struct tag_T_NAV_AIS_HOOKS {
    // TRUE and the entry when 0 <= nIndex < the count.
    BOOLEAN (*pfnScanAisPoints)(S32 nIndex, ais_DeviceInfo **ppAisInfo);
    // TRUE after it removed the target at index (not heard for 960 s by
    // "IDTM").
    BOOLEAN (*pfnAisCheckTimeout)(ais_DeviceInfo *pAisInfo, UINT index);
    // Whether the target should raise the collision alarm now.
    BOOLEAN (*pfnAisHasAlarm)(ais_DeviceInfo *pAisInfo);
} T_NAV_AIS_HOOKS;

// Installs the NMEA task's table (static data; null removes it).
void T_NAV_vInstallAisHooks(const T_NAV_AIS_HOOKS *pHooks);

// The caller holds RES_AIS_DATA while it uses the pointer.
BOOLEAN T_NAV_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppTarget);
// TRUE after it removed the target; the removal notice is the caller's to
// send once RES_AIS_DATA is released.
BOOLEAN T_NAV_bAisCheckTimeout(ais_DeviceInfo *pTarget, S32 nIndex);
BOOLEAN T_NAV_bAisHasAlarm(ais_DeviceInfo *pTarget);
// The AIS target list is told that a target left the table.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex);
