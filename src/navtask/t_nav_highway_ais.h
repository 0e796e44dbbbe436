// The AIS targets of the highway overlay, read apart from the drawing (the
// decoder's record types clash with the chart library's). The caller holds
// RES_AIS_DATA.
#pragma once

#include "g_types.h"
#include "types.h"

struct tag_ais_DeviceInfo;

typedef struct tag_HIGHWAY_AIS_TARGET {
    BOOLEAN bPosition;   // ptMM holds the target's position
    POINT ptMM;          // Mercator metres
    const ICON *pIcon;   // the bird's-eye symbol
    char acLabel[24];    // call sign, or the MMSI in digits
} HIGHWAY_AIS_TARGET;

// TRUE while nIndex names a target of the table.
BOOLEAN T_NAV_bHighwayAisTarget(S32 nIndex, HIGHWAY_AIS_TARGET *pOut);
// The bird's-eye AIS symbol of a target: family by ship type, red while its
// alarm is raised, grey when not heard for more than 10 minutes of "IDTM".
const ICON *T_NAV_sGetAisPerspetiveIcon(const tag_ais_DeviceInfo *pTarget);
