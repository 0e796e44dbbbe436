// The unit's AIS target table as the rest of the unit reads it: the
// accessors, the collision values (CPA, TCPA), the alarm test and the
// expiry. Everything here runs with RES_AIS_DATA held by the caller, except
// T_NMEA_s32GetAisIndex, which takes it itself.
#pragma once

#include "ais_types.h"

// Empties the table, forgets partial messages and gives the navigation task
// the table's calls (NMEA task start).
void T_NMEA_vResetAisTable();
// Decodes one "VDM" sentence (text after '!') heard at u32Time seconds into
// the table; AIS_SUCCESS when it was accepted.
U32 T_NMEA_u32DecodeAis(char *pcSentence, U32 u32Time);

// TRUE and the entry when 0 <= nIndex < the count; the entry is good only
// while RES_AIS_DATA is held (inserts and removals move entries).
BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo);
U32 T_NMEA_u32GetAisNumOfTargets();
// Index of the target with that MMSI, or -1.
S32 T_NMEA_s32GetAisIndex(ULONG nMMSI);

// Removes the target at index when it has not been heard for 960 s of GPS
// time ("IDTM"), tells the target list, and answers TRUE.
BOOLEAN T_NMEA_bAisCheckTimeout(ais_DeviceInfo *pAisInfo, UINT index);
// Whether the target should raise the collision alarm now ("SCPA", "STCP").
BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *pAisInfo);
// Recomputes CPA and TCPA of every target. A target whose distance the
// navigation library refuses (beyond 80 degrees) gets CPA AIS_NO_CPA.
void T_NMEA_vAisCalculateCollisionValue();
// Dead-reckoned position after timeMin minutes at speed knots on course cog.
void T_NMEA_vCalFuturePos(POINT *ptCurPointMM, double speed, double cog, double timeMin, POINT *ptFuturePointMM);

// Copies the text of the AIS type of ship and cargo in language nLang to
// pShipTypeStr (room for the longest text, 26 characters and the end, in
// the language's form); a code without a text gives one blank.
void T_NMEA_vGetShipTypeStr(ULONG nShipType, U32 nLang, char *pShipTypeStr);

// CPA of a target for which no distance could be computed.
inline constexpr double AIS_NO_CPA = -1.0;
