// The AIS target table of the unit and the values computed over it.
#include "t_nmea_ais.h"

#include <cmath>

#include "ais_exe.h"
#include "ais_target.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "nv_calc.h"
#include "nv_conv.h"
#include "nv_distn.h"
#include "t_nmea_internal.h"
#include "u_convert.h"
#include "u_nav.h"
#include "u_nav_fix.h"
#include "u_wstring.h"

namespace {

// Guarded by RES_AIS_DATA.
AISPOOL s_aAisDB;

// Seconds of GPS time after which a target that was not heard leaves.
constexpr U32 AIS_EXPIRY_SEC = 960;
// Mercator metres per minute per knot, before the scale of the latitude:
// 1852 / 60 / 1024.
constexpr double AIS_MM_PER_MIN_PER_KNOT = 0.030143229166666667;

// What the navigation task walks once a second.
const T_NAV_AIS_HOOKS s_NavAisHooks = {
    .pfnScanAisPoints = T_NMEA_bScanAisPoints,     // the entry at an index
    .pfnAisCheckTimeout = T_NMEA_bAisCheckTimeout, // removes a target not heard for long
    .pfnAisHasAlarm = T_NMEA_bAisHasAlarm,         // the target raises the collision alarm now
};

void s_vTellRemoved(ULONG ulMmsi, unsigned uIndex)
{
    T_NAV_vDeleteTargetListIndex(ulMmsi, static_cast<int>(uIndex));
}

// Rhumb-line distance in nautical miles between two Mercator points; FALSE
// when the library refuses (a point beyond its latitude limit).
bool s_bDistanceNM(const POINT &a, const POINT &b, double *pdNM)
{
    double dBearing = 0.0;
    POSITION pa = {};
    POSITION pb = {};
    if (!nv_bUsable(nv_RouteAngle(&a, &b, &dBearing)) || !nv_bUsable(nv_MeterToDegr(&a, &pa)) ||
        !nv_bUsable(nv_MeterToDegr(&b, &pb))) {
        return false;
    }
    return nv_bUsable(nv_CalcDistance(&pa, &pb, dBearing, pdNM)) != FALSE;
}

bool s_bTargetPoint(const aisTargetINFO &t, POINT *pPt)
{
    const POSITION pos = {t.Latitude, t.Longitude};
    *pPt = {0, 0};
    return nv_bUsable(nv_DegrToMeter(&pos, pPt)) != FALSE;
}

bool s_bOwnPosition(POINT *pPt, bool bNeedValid)
{
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    BOOLEAN bFresh = FALSE;
    if (!U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &bFresh)) {
        return false;
    }
    if (bNeedValid && !bFresh) {
        return false;
    }
    *pPt = {s32Lon, s32Lat};
    return true;
}

// The own course: "IHDC" (a compass) whenever it exists, else "IHDG".
bool s_bOwnCourse(float *pfCourse)
{
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), pfCourse, nullptr, nullptr)) {
        return true;
    }
    return H_DATABASE_bFetchFloat(FCID("IHDG"), pfCourse, nullptr, nullptr) != FALSE;
}

bool s_bOwnSpeedKnots(double *pdKnots)
{
    float fSog = 0.0f;
    if (!H_DATABASE_bFetchFloat(FCID("ISOG"), &fSog, nullptr, nullptr)) {
        return false;
    }
    *pdKnots = dConvertFromInternal(fSog, D_SPEED, U_KNOTS);
    return true;
}

S32 s_nRound(double d)
{
    return static_cast<S32>(std::lround(std::fmod(d, 360.0)));
}

// (speed x Q16 sine) >> 16 in Mercator metres per minute, truncated; held
// within 32 bits for any speed a record or a setting holds.
S32 s_nComponent(float fSpeed, S32 nTrig)
{
    const double d = std::trunc(static_cast<double>(fSpeed * static_cast<float>(nTrig)));
    const double dClamped = std::isfinite(d) ? std::fmax(-2147483648.0, std::fmin(2147483647.0, d)) : 0.0;
    return static_cast<S32>(dClamped) >> 16;
}

// CPA and TCPA of one target against the own motion.
void s_vCollision(ais_DeviceInfo &e, const POINT &own, double dOwnKnots, double dOwnCourse, float fV0)
{
    aisTargetINFO &t = e.aisInfo;
    POINT p;
    double dNow = 0.0;
    if (!s_bTargetPoint(t, &p) || !s_bDistanceNM(own, p, &dNow)) {
        t.CPA = AIS_NO_CPA;
        t.TCPA = 0.0;
        return;
    }
    const float fVt = static_cast<float>(t.Sog * AIS_MM_PER_MIN_PER_KNOT * U_NAV_u16ScalingMMPerKm(p.y));
    const S32 a0 = s_nRound(dOwnCourse);
    const S32 at = s_nRound(t.Cog);
    const S32 vy = s_nComponent(fVt, U_NAV_nIntCos(at)) - s_nComponent(fV0, U_NAV_nIntCos(a0));
    const S32 vx = s_nComponent(fVt, U_NAV_nIntSin(at)) - s_nComponent(fV0, U_NAV_nIntSin(a0));
    const double w = static_cast<double>(vx) * vx + static_cast<double>(vy) * vy;
    t.TCPA = 0.0;
    t.CPA = dNow;
    if (w <= 0.0001 || fV0 == 0.0f) {
        return;
    }
    const double dT = ((static_cast<double>(own.y) - p.y) * vy + (static_cast<double>(own.x) - p.x) * vx) / w;
    if (dT <= 0.0) {
        return;
    }
    POINT ownFuture;
    POINT targetFuture;
    POINT ownNow = own;
    T_NMEA_vCalFuturePos(&ownNow, dOwnKnots, dOwnCourse, dT, &ownFuture);
    T_NMEA_vCalFuturePos(&p, t.Sog, t.Cog, dT, &targetFuture);
    double dCpa = 0.0;
    if (!s_bDistanceNM(ownFuture, targetFuture, &dCpa)) {
        t.CPA = AIS_NO_CPA;
        return;
    }
    t.TCPA = dT;
    t.CPA = dCpa;
}

} // namespace

void T_NMEA_vResetAisTable()
{
    L_MUTEX_LockWait(RES_AIS_DATA);
    (void)ais_InitStruct(&s_aAisDB);
    ais_vResetAssembly();
    ais_vSetRemoveHook(s_vTellRemoved);
    L_MUTEX_Unlock(RES_AIS_DATA);
    T_NAV_vInstallAisHooks(&s_NavAisHooks);
}

U32 T_NMEA_u32DecodeAis(char *pcSentence, U32 u32Time)
{
    unsigned uCount = 0;
    unsigned uNumber = 0;
    unsigned long ulTime = u32Time;
    return ais_DecodeVDM(&s_aAisDB, &uCount, &uNumber, pcSentence, &ulTime);
}

BOOLEAN T_NMEA_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppAisInfo)
{
    if (nIndex < 0 || static_cast<U32>(nIndex) >= s_aAisDB.NumOfTargets) {
        return FALSE;
    }
    *ppAisInfo = &s_aAisDB.TargetStruct[nIndex];
    return TRUE;
}

U32 T_NMEA_u32GetAisNumOfTargets()
{
    return s_aAisDB.NumOfTargets;
}

S32 T_NMEA_s32GetAisIndex(ULONG nMMSI)
{
    S32 s32Index = -1;
    L_MUTEX_LockWait(RES_AIS_DATA);
    for (U32 i = 0; i < s_aAisDB.NumOfTargets; ++i) {
        if (s_aAisDB.TargetStruct[i].aisInfo.MMSI == nMMSI) {
            s32Index = static_cast<S32>(i);
            break;
        }
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
    return s32Index;
}

BOOLEAN T_NMEA_bAisCheckTimeout(ais_DeviceInfo *pAisInfo, UINT index)
{
    U32 u32Now = 0;
    // Without a GPS time there is nothing to compare with: nothing expires.
    if (pAisInfo == nullptr || index >= s_aAisDB.NumOfTargets ||
        !H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr)) {
        return FALSE;
    }
    // A GPS time earlier than the target's last reception (a receiver reset,
    // a replayed log) counts as no time elapsed: subtracted as it stands, it
    // would age every target at once.
    const U32 u32Last = static_cast<U32>(pAisInfo->ReceiveLastTime);
    if (u32Now <= u32Last || u32Now - u32Last < AIS_EXPIRY_SEC) {
        return FALSE;
    }
    const ULONG ulMmsi = pAisInfo->aisInfo.MMSI;
    ais_RemoveTarget(&s_aAisDB, index);
    T_NAV_vDeleteTargetListIndex(ulMmsi, static_cast<int>(index));
    return TRUE;
}

BOOLEAN T_NMEA_bAisHasAlarm(ais_DeviceInfo *pAisInfo)
{
    POINT own;
    POINT p;
    float fScpa = 0.0f;
    U32 u32Stcp = 0;
    // No limits saved yet: there is nothing to test against.
    if (pAisInfo == nullptr || !H_DATABASE_bFetchFloat(FCID("SCPA"), &fScpa, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("STCP"), &u32Stcp, nullptr, nullptr) || !s_bOwnPosition(&own, true) ||
        !s_bTargetPoint(pAisInfo->aisInfo, &p)) {
        return FALSE;
    }
    const aisTargetINFO &t = pAisInfo->aisInfo;
    double d = 0.0;
    if (!s_bDistanceNM(own, p, &d)) {
        return FALSE;
    }
    if (d > 0.0 && d <= fScpa) {
        return TRUE;
    }
    if (t.CPA < 0.0 || t.CPA > fScpa || t.TCPA <= 0.0) {
        return FALSE;
    }
    if (t.TCPA <= static_cast<double>(u32Stcp)) {
        return TRUE;
    }
    // The closest point lies beyond the time limit: are the two within the
    // distance when the limit is reached?
    float fCourse = 0.0f;
    double dKnots = 0.0;
    if (!s_bOwnCourse(&fCourse) || !s_bOwnSpeedKnots(&dKnots)) {
        return FALSE;
    }
    POINT ownFuture;
    POINT targetFuture;
    T_NMEA_vCalFuturePos(&own, dKnots, fCourse, u32Stcp, &ownFuture);
    T_NMEA_vCalFuturePos(&p, t.Sog, t.Cog, u32Stcp, &targetFuture);
    double d2 = 0.0;
    return (s_bDistanceNM(ownFuture, targetFuture, &d2) && d2 > 0.0 && d2 <= fScpa) ? TRUE : FALSE;
}

void T_NMEA_vAisCalculateCollisionValue()
{
    POINT own;
    float fCourse = 0.0f;
    double dKnots = 0.0;
    if (!H_DATABASE_bFetchFloat(FCID("IHDG"), &fCourse, nullptr, nullptr) || !s_bOwnSpeedKnots(&dKnots) ||
        !s_bOwnPosition(&own, false)) {
        return;
    }
    (void)s_bOwnCourse(&fCourse);
    const float fV0 =
        dKnots > 0.25 ? static_cast<float>(dKnots * AIS_MM_PER_MIN_PER_KNOT * U_NAV_u16ScalingMMPerKm(own.y)) : 0.0f;
    for (U32 i = 0; i < s_aAisDB.NumOfTargets; ++i) {
        s_vCollision(s_aAisDB.TargetStruct[i], own, dKnots, fCourse, fV0);
    }
}

void T_NMEA_vCalFuturePos(POINT *ptCurPointMM, double speed, double cog, double timeMin, POINT *ptFuturePointMM)
{
    const S32 nHeading = s_nRound(cog);
    const double dMetres = speed * 30.866666666666667 * timeMin;
    // Beyond the world's width a distance means nothing; clamping keeps the
    // integer arithmetic defined for any speed and time a record holds.
    const S64 s64Metres = static_cast<S64>(std::isfinite(dMetres) ? std::fmax(-4.0e7, std::fmin(4.0e7, dMetres)) : 0.0);
    const S64 d = s64Metres * U_NAV_u16ScalingMMPerKm(ptCurPointMM->y) / 1024;
    ptFuturePointMM->x = static_cast<S32>(ptCurPointMM->x + ((U_NAV_nIntSin(nHeading) * d) >> 16));
    ptFuturePointMM->y = static_cast<S32>(ptCurPointMM->y + ((U_NAV_nIntCos(nHeading) * d) >> 16));
}

namespace {

// The ship-type codes of AIS messages 5, 19 and 24 by range, with their
// texts; codes in no range (0-19, 51, 100 and above) have none.
struct SHIP_TYPE_RANGE {
    U8 u8First;                         // first code of the range
    U8 u8Last;                          // last code, inclusive
    const ARRAY_OF_STRING_PTRS *pText;  // its text in every language
};
const SHIP_TYPE_RANGE s_aShipTypes[] = {
    {20, 29, &Wing_In_Ground},   {30, 30, &Fishing},         {31, 32, &Towing},
    {33, 33, &Dredger},          {34, 34, &Dive_Vessel},     {35, 35, &Millitary},
    {36, 36, &Sailing},          {37, 37, &Passenger},       {38, 39, &Reserved},
    {40, 49, &High_Speed_Craft}, {50, 50, &Pilot_Vessel},    {52, 52, &Tugs},
    {53, 53, &Port_Tenders},     {54, 54, &Vessel_With_Antipollution},
    {55, 55, &Law_Enforcement},  {56, 57, &Spare_For_Assignment},
    {58, 58, &Medical_Transport}, {59, 59, &RR_Resolution_N18},
    {60, 69, &Passenger},        {70, 79, &Cargo},           {80, 89, &Tanker},
    {90, 99, &Unknown},
};

} // namespace

void T_NMEA_vGetShipTypeStr(ULONG nShipType, U32 nLang, char *pShipTypeStr)
{
    // A language the unit does not have reads as English, as texts missing
    // in a language do.
    const U32 u32Lang = nLang < NUMBER_OF_LANGUAGES ? nLang : 0;
    for (const SHIP_TYPE_RANGE &r : s_aShipTypes) {
        if (nShipType >= r.u8First && nShipType <= r.u8Last) {
            U_WSTRING_vw_strncpy(pShipTypeStr, (*r.pText)[u32Lang], 0, FALSE);
            return;
        }
    }
    U_WSTRING_vw_strncpy(pShipTypeStr, " ", 0, FALSE);
}
