/*
 * Copies the record of one AIS target, found by its table index, into the overlay's plain struct
 * field by field; when the scan finds no record it returns FALSE and leaves the caller's struct as
 * it was.
 */
#include "t_nav_overlay_ais.h"

#include <algorithm>
#include <cstring>

#include "ais_target.h"

BOOLEAN T_NAV_bGetAisTarget(S32 nIndex, NAV_AIS_TARGET *pTarget)
{
    ais_DeviceInfo *pInfo = nullptr;
    if (!T_NAV_bScanAisPoints(nIndex, &pInfo) || pInfo == nullptr) {
        return FALSE;
    }
    const aisTargetINFO &info = pInfo->aisInfo;
    *pTarget = NAV_AIS_TARGET{};
    pTarget->u32MMSI = info.MMSI;
    pTarget->dSog = info.Sog;
    pTarget->dLatitude = info.Latitude;
    pTarget->dLongitude = info.Longitude;
    pTarget->dCog = info.Cog;
    pTarget->dTcpa = info.TCPA;
    pTarget->u8ShipType = info.ShipType;
    // The record's call sign may fill its field without a terminator.
    static_assert(sizeof pTarget->acCallSign == AIS_CALLSIGN_CHARS + 1);
    std::memcpy(pTarget->acCallSign, info.CallSign, AIS_CALLSIGN_CHARS);
    // A call sign using all 7 characters of the record gets its end here, in the eighth byte; a
    // shorter one keeps its own.
    pTarget->acCallSign[AIS_CALLSIGN_CHARS] = 0;
    pTarget->bCourseValid = info.validityFlag[COG_FLAG_INDEX] != 0 ? TRUE : FALSE;
    pTarget->s32ReceiveLastTime = pInfo->ReceiveLastTime;
    pTarget->bAlarm = pInfo->bAisAlarmActive != 0 ? TRUE : FALSE;
    return TRUE;
}
