// The AIS target record as the navigation task reads it, and the target
// table's calls. The table and its decoder belong to the NMEA task; until
// they are built, standin_navtask.cpp answers "no targets".
#pragma once

#include "types.h"

inline constexpr U32 COG_FLAG_INDEX = 5;
inline constexpr U32 AIS_ALARM_TEXT_BYTES = 64; // the composed alarm text, 16-bit form included

typedef struct tag_AIS_INFO {
    U32 MMSI;
    double Sog;       // knots
    double Latitude;  // degrees
    double Longitude; // degrees
    double Cog;       // degrees
    U8 ShipType;
    char CallSign[8];
    double TCPA;      // minutes
    U8 validityFlag[8];
} AIS_INFO;

typedef struct tag_ais_DeviceInfo {
    AIS_INFO aisInfo;
    U32 ReceiveLastTime; // seconds, the clock of "IDTM"
    BOOLEAN bAisAlarmActive;
    BOOLEAN bAisAlarmCleared;
    // Longer than the 21 bytes of the old record: the composed text (25
    // characters in English, twice that in 16-bit form) must fit whole.
    char sAlarmString[AIS_ALARM_TEXT_BYTES];
} ais_DeviceInfo;

// The caller holds RES_AIS_DATA while it uses the pointer.
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppTarget);
// TRUE after it removed a target not heard for 960 s (by "IDTM"); the
// removal notice is the caller's to send once RES_AIS_DATA is released.
BOOLEAN T_NMEA_bAisCheckTimeout(ais_DeviceInfo *pTarget, S32 nIndex);
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *pTarget);
// The AIS target list is told that a target left the table.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex);
