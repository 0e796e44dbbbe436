// What the chart overlay draws of one AIS target, read out of the AIS
// table's record. The record's header and the chart library's both name a
// BOOL type of their own, so the overlay sees the targets only through this
// plain copy.
#pragma once

#include "types.h"

struct NAV_AIS_TARGET {
    U32 u32MMSI;
    double dSog;             // knots
    double dLatitude;        // degrees
    double dLongitude;
    double dCog;             // degrees
    double dTcpa;            // minutes
    U8 u8ShipType;
    char acCallSign[8];      // terminated; empty when absent
    BOOLEAN bCourseValid;
    S32 s32ReceiveLastTime;  // "IDTM" seconds when last heard
    BOOLEAN bAlarm;
};

// Target nIndex of the table, TRUE while 0 <= nIndex < the count. The caller
// holds RES_AIS_DATA.
BOOLEAN T_NAV_bGetAisTarget(S32 nIndex, NAV_AIS_TARGET *pTarget);
