// The unit's AIS target table: the table operations (MMSI order, room made
// by the target heard longest ago), the expiry, and the collision values and
// alarm test over the own boat's motion.
#include "ais_target.h"

#include <cmath>
#include <cstring>

#include "h_database.h"
#include "l_mutex.h"
#include "nv_calc.h"
#include "nv_conv.h"
#include "nv_distn.h"
#include "u_convert.h"
#include "u_nav.h"
#include "u_nav_fix.h"

namespace {

// Guarded by RES_AIS_DATA.
AISPOOL s_aAisDB;

// Seconds of GPS time after which a target that was not heard leaves.
constexpr U32 AIS_EXPIRY_SEC = 960;
// Mercator metres per minute per knot, before the scale of the latitude:
// 1852 / 60 / 1024.
constexpr double AIS_MM_PER_MIN_PER_KNOT = 0.030143229166666667;

// Copies a text up to and including its NUL, never past the array.
template <size_t N>
void s_vCopyText(UCHAR (&acDest)[N], const UCHAR (&acSrc)[N])
{
    for (size_t i = 0; i < N; ++i) {
        acDest[i] = acSrc[i];
        if (acSrc[i] == 0) {
            return;
        }
    }
    acDest[N - 1] = 0;
}

void s_vMoveEntry(ais_DeviceInfo &dest, const ais_DeviceInfo &src)
{
    (void)ais_CopyTarget(&dest.aisInfo, &src.aisInfo);
    dest.ReceiveLastTime = src.ReceiveLastTime;
    dest.bAisAlarmActive = src.bAisAlarmActive;
    dest.bAisAlarmCleared = src.bAisAlarmCleared;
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
    *pPt = {0, 0};
    // A target known only from its static report has no position: its
    // latitude and longitude of 0 would put it off the coast of Africa.
    if (!t.validityFlag[SHIPPOS_FLAG_INDEX]) {
        return false;
    }
    const POSITION pos = {t.Latitude, t.Longitude};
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

// Dead-reckoned position after timeMin minutes at speed knots on course cog.
void s_vFuturePos(const POINT &ptCur, double speed, double cog, double timeMin, POINT *ptFuture)
{
    const S32 nHeading = s_nRound(cog);
    const double dMetres = speed * 30.866666666666667 * timeMin;
    // Beyond the world's width a distance means nothing; clamping keeps the
    // integer arithmetic defined for any speed and time a record holds.
    const S64 s64Metres = static_cast<S64>(std::isfinite(dMetres) ? std::fmax(-4.0e7, std::fmin(4.0e7, dMetres)) : 0.0);
    const S64 d = s64Metres * U_NAV_u16ScalingMMPerKm(ptCur.y) / 1024;
    ptFuture->x = static_cast<S32>(ptCur.x + ((U_NAV_nIntSin(nHeading) * d) >> 16));
    ptFuture->y = static_cast<S32>(ptCur.y + ((U_NAV_nIntCos(nHeading) * d) >> 16));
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
    s_vFuturePos(own, dOwnKnots, dOwnCourse, dT, &ownFuture);
    s_vFuturePos(p, t.Sog, t.Cog, dT, &targetFuture);
    double dCpa = 0.0;
    if (!s_bDistanceNM(ownFuture, targetFuture, &dCpa)) {
        t.CPA = AIS_NO_CPA;
        return;
    }
    t.TCPA = dT;
    t.CPA = dCpa;
}

} // namespace

// ---- Operations on a table.

U32 ais_InitStruct(AISPOOL *pPool)
{
    pPool->NumOfTargets = 0;
    for (ais_DeviceInfo &e : pPool->TargetStruct) {
        e.ReceiveLastTime = 0;
        e.bAisAlarmActive = FALSE;
        e.bAisAlarmCleared = FALSE;
        // sAlarmString stays as it is.
        aisTargetINFO &t = e.aisInfo;
        std::memset(&t, 0, sizeof(t));
        t.NavStatus = NAV_STATUS_NOT_DEFINED;
        t.PosAccuracy = LOWER_TEN_METERS;
    }
    return AIS_SUCCESS;
}

ais_DeviceInfo *ais_pFindTarget(AISPOOL *pPool, ULONG ulMmsi)
{
    for (unsigned i = 0; i < pPool->NumOfTargets; ++i) {
        ais_DeviceInfo &e = pPool->TargetStruct[i];
        if (e.aisInfo.validityFlag[MMSI_FLAG_INDEX] != FALSE && e.aisInfo.MMSI == ulMmsi) {
            return &e;
        }
    }
    return nullptr;
}

U32 ais_CopyTarget(aisTargetINFO *pDest, const aisTargetINFO *pSrc)
{
    if (pSrc->validTarget == FALSE) {
        pDest->validTarget = FALSE;
        return AIS_SUCCESS;
    }
    // Texts up to their NUL; what follows it in the destination stays.
    UCHAR acName[sizeof(pDest->Name)];
    UCHAR acCall[sizeof(pDest->CallSign)];
    UCHAR acDest[sizeof(pDest->Destination)];
    std::memcpy(acName, pDest->Name, sizeof(acName));
    std::memcpy(acCall, pDest->CallSign, sizeof(acCall));
    std::memcpy(acDest, pDest->Destination, sizeof(acDest));
    *pDest = *pSrc;
    std::memcpy(pDest->Name, acName, sizeof(acName));
    std::memcpy(pDest->CallSign, acCall, sizeof(acCall));
    std::memcpy(pDest->Destination, acDest, sizeof(acDest));
    s_vCopyText(pDest->Name, pSrc->Name);
    s_vCopyText(pDest->CallSign, pSrc->CallSign);
    s_vCopyText(pDest->Destination, pSrc->Destination);
    pDest->validTarget = TRUE;
    return AIS_SUCCESS;
}

U32 ais_CopyData(const AISPOOL *pSrc, AISPOOL *pDest)
{
    for (unsigned i = 0; i < AIS_MAX_TARGETS; ++i) {
        s_vMoveEntry(pDest->TargetStruct[i], pSrc->TargetStruct[i]);
        std::memcpy(pDest->TargetStruct[i].sAlarmString, pSrc->TargetStruct[i].sAlarmString,
                    sizeof(pDest->TargetStruct[i].sAlarmString));
    }
    pDest->NumOfTargets = pSrc->NumOfTargets;
    return AIS_SUCCESS;
}

void ais_RemoveTarget(AISPOOL *pPool, unsigned uIndex)
{
    if (uIndex >= pPool->NumOfTargets) {
        return; // nothing is there
    }
    for (unsigned i = uIndex; i + 1 < pPool->NumOfTargets; ++i) {
        s_vMoveEntry(pPool->TargetStruct[i], pPool->TargetStruct[i + 1]);
    }
    pPool->TargetStruct[pPool->NumOfTargets - 1].aisInfo.validTarget = FALSE;
    --pPool->NumOfTargets;
}

U32 ais_InsertTarget(AISPOOL *pPool, aisTargetINFO *pNew, unsigned long ulTime, AIS_EVICTION *pEvicted)
{
    if (pEvicted != nullptr) {
        *pEvicted = {FALSE, 0, 0};
    }
    if (pPool->NumOfTargets >= AIS_MAX_TARGETS) {
        // The target heard longest ago makes room, measured as the expiry
        // measures age.
        unsigned uOldest = 0;
        U32 u32Age = 0;
        for (unsigned i = 0; i < pPool->NumOfTargets; ++i) {
            const U32 u32 = static_cast<U32>(ulTime) - static_cast<U32>(pPool->TargetStruct[i].ReceiveLastTime);
            if (i == 0 || u32 > u32Age) {
                uOldest = i;
                u32Age = u32;
            }
        }
        const ULONG ulMmsi = pPool->TargetStruct[uOldest].aisInfo.MMSI;
        ais_RemoveTarget(pPool, uOldest);
        if (pEvicted != nullptr) {
            *pEvicted = {TRUE, ulMmsi, uOldest};
        }
    }
    unsigned uPos = 0;
    while (uPos < pPool->NumOfTargets && pPool->TargetStruct[uPos].aisInfo.MMSI < pNew->MMSI) {
        ++uPos;
    }
    for (unsigned i = pPool->NumOfTargets; i > uPos; --i) {
        s_vMoveEntry(pPool->TargetStruct[i], pPool->TargetStruct[i - 1]);
    }
    ais_DeviceInfo &e = pPool->TargetStruct[uPos];
    (void)ais_CopyTarget(&e.aisInfo, pNew);
    e.ReceiveLastTime = static_cast<UT_TIMEOFS>(ulTime);
    e.bAisAlarmActive = FALSE;
    e.bAisAlarmCleared = FALSE;
    ++pPool->NumOfTargets;
    return AIS_SUCCESS;
}

// ---- The unit's table.

AISPOOL *T_NAV_pAisTable()
{
    return &s_aAisDB;
}

void T_NAV_vResetAisTable()
{
    (void)ais_InitStruct(&s_aAisDB);
}

BOOLEAN T_NAV_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppTarget)
{
    if (ppTarget == nullptr || nIndex < 0 || static_cast<U32>(nIndex) >= s_aAisDB.NumOfTargets) {
        return FALSE;
    }
    *ppTarget = &s_aAisDB.TargetStruct[nIndex];
    return TRUE;
}

U32 T_NAV_u32AisNumOfTargets()
{
    return s_aAisDB.NumOfTargets;
}

S32 T_NAV_s32GetAisIndex(ULONG nMMSI)
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    for (U32 i = 0; i < s_aAisDB.NumOfTargets; ++i) {
        if (s_aAisDB.TargetStruct[i].aisInfo.MMSI == nMMSI) {
            return static_cast<S32>(i);
        }
    }
    return -1;
}

BOOLEAN T_NAV_bAisCheckTimeout(ais_DeviceInfo *pTarget, S32 nIndex)
{
    U32 u32Now = 0;
    // Without a GPS time there is nothing to compare with: nothing expires.
    if (pTarget == nullptr || nIndex < 0 || static_cast<U32>(nIndex) >= s_aAisDB.NumOfTargets ||
        !H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, nullptr, nullptr)) {
        return FALSE;
    }
    // A GPS time earlier than the target's last reception (a receiver reset,
    // a replayed log) counts as no time elapsed: subtracted as it stands, it
    // would age every target at once.
    const U32 u32Last = static_cast<U32>(pTarget->ReceiveLastTime);
    if (u32Now <= u32Last || u32Now - u32Last < AIS_EXPIRY_SEC) {
        return FALSE;
    }
    ais_RemoveTarget(&s_aAisDB, static_cast<unsigned>(nIndex));
    return TRUE;
}

BOOLEAN T_NAV_bAisHasAlarm(ais_DeviceInfo *pTarget)
{
    POINT own;
    POINT p;
    float fScpa = 0.0f;
    U32 u32Stcp = 0;
    // No limits saved yet: there is nothing to test against.
    if (pTarget == nullptr || !H_DATABASE_bFetchFloat(FCID("SCPA"), &fScpa, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("STCP"), &u32Stcp, nullptr, nullptr) || !s_bOwnPosition(&own, true) ||
        !s_bTargetPoint(pTarget->aisInfo, &p)) {
        return FALSE;
    }
    const aisTargetINFO &t = pTarget->aisInfo;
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
    s_vFuturePos(own, dKnots, fCourse, u32Stcp, &ownFuture);
    s_vFuturePos(p, t.Sog, t.Cog, u32Stcp, &targetFuture);
    double d2 = 0.0;
    return (s_bDistanceNM(ownFuture, targetFuture, &d2) && d2 > 0.0 && d2 <= fScpa) ? TRUE : FALSE;
}

void T_NAV_vAisCalculateCollisionValue()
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
