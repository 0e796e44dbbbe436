// The one-second navigation update: simulator step, current-track point,
// distance travelled, drift, the leg values of the active leg with the
// off-course, past-waypoint and arrival conditions, the AIS targets' alarms
// and the boat-to-cursor readouts.
#include <cmath>

#include "ais_target.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "system_state.h"
#include "t_nav_alarm.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "u_nav.h"

// Writes in this file whose result is cast away ((void)): navigation readouts at P_NORMAL: a test-mode owner is
// meant to win; the next update writes again.

namespace nav_task {


namespace {

constexpr double PI = 3.14159265358979323846;
// The two constants are the full and half span of x. A difference in x larger than the half is
// shorter the other way round the globe, and vLogTrack folds it by one full width.
constexpr S32 MM_WORLD_WIDTH = 40076600;
constexpr S32 MM_HALF_WIDTH = 20038300;
constexpr S32 TIME_LIMIT = 359939; // longer times read -1 (no time)

S32 s_nTrackTickCounter = 0;
// Two flags, because closing the warning is not the same as having memory again. This one stays
// TRUE after the layer is gone, so the warning is not put up again until the free space rises
// above the limit; s_bTrackingMemoryWarningDisplayed tells only whether it is on screen.
BOOLEAN s_bTrackingMemoryWarning = FALSE;
std::atomic<BOOLEAN> s_bTrackingMemoryWarningDisplayed{FALSE};
U8 s_u8TrackingMemoryWarningTime = 0;
POINT s_ptPrevBoatMM = {0, 0};

double dRadians(double dDegrees)
{
    return dDegrees * PI / 180.0;
}

// The 360 is added before fmod because fmod keeps the sign of its input. Differences of two
// bearings come in here: 10 - 350 = -340 becomes 20. The input must not be below -360, or the
// result is negative.
double dMod360(double dAngle)
{
    return std::fmod(dAngle + 360.0, 360.0);
}

// Whole seconds to cover the distance, or -1 for no time. Standing still or moving away gives -1,
// as does a result over TIME_LIMIT; a NaN fails both range comparisons and also ends as -1. 1000
// at speed 3 gives 333.
S32 s32TimeTo(double dDistance, double dSpeed)
{
    if (dSpeed <= 0.0) {
        return -1;
    }
    const double dSeconds = std::round(dDistance / dSpeed);
    return (dSeconds >= 0.0 && dSeconds <= TIME_LIMIT) ? static_cast<S32>(dSeconds) : -1;
}

// The array reference takes a literal of exactly four characters plus its terminator, so a key of
// another length does not compile. The value is narrowed to float only here; the leg arithmetic
// before it stays in double.
void vPublishFloat(const char (&acKey)[5], double dValue, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcidOf(acKey), static_cast<float>(dValue), P_NORMAL, eType, nullptr,
                                            DB_TIMEOUT_NEVER);
}

void vPublishS32(const char (&acKey)[5], S32 s32Value, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingS32(fcidOf(acKey), s32Value, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}

void vPublishBoolean(const char (&acKey)[5], BOOLEAN bValue)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(fcidOf(acKey), bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// With bMustBeValid FALSE an entry that exists but is marked invalid still counts, which suits
// settings. Sensor values such as speed and heading pass TRUE, so a stale reading stops the
// caller.
BOOLEAN bFetchFloat(FOURCHARID fcid, float *pf, BOOLEAN bMustBeValid)
{
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchFloat(fcid, pf, &bValid, nullptr) && (bValid || !bMustBeValid)) ? TRUE : FALSE;
}

// ---- Track logging.

void vShowTrackMemoryWarning()
{
    (void)U_VIEW_bRegisterLayer(T_NAV_vTrackMemoryWarning, INFO_TRACKING_MEMORY_WARNING_LAYER, USED_BY_ALL, 0, 0,
                                TRUE, nullptr, nullptr, nullptr);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    s_bTrackingMemoryWarning = TRUE;
    s_bTrackingMemoryWarningDisplayed.store(TRUE);
    s_u8TrackingMemoryWarningTime = 0;
}

// Called for each logging attempt, not for each stored point: while the boat has not moved far
// enough, the tick counter stays up and this runs at every update.
void vCheckTrackMemory(S32 s32Interval)
{
    const S32 s32Free = TRACK_MEMORY_POINTS - static_cast<S32>(g_tNavData.s_CurrentTrack.sHeader.u16Count);
    // Compares the seconds of recording left with 600. At an interval of 2, 299 free points give
    // 598 and warn, 300 give 600 and do not. The product is taken in 64 bits so a long interval
    // cannot overflow it.
    if (static_cast<S64>(s32Interval) * s32Free < 600) {
        if (!s_bTrackingMemoryWarning) {
            vShowTrackMemoryWarning();
        }
        // The call that shows the warning already counts as 1, so the layer is taken down on the
        // eleventh call unless it was closed before.
        if (s_bTrackingMemoryWarningDisplayed.load() && ++s_u8TrackingMemoryWarningTime > 10) {
            vRemoveTrackMemoryWarning();
        }
    } else {
        s_bTrackingMemoryWarning = FALSE;
    }
}

// Copies the entries the addition made to the current-track log, from the
// noted index (where the first new entry went) to the new last entry. The
// walk is bounded by the number of entries between the two, so a gap marker
// (three entries) at the end cannot carry it past the last one.
void vCopyToLog(U16 u16Noted)
{
    const TRACK_HEADER &header = g_tNavData.s_CurrentTrack.sHeader;
    // The first point lives in the header and the deltas hold the rest, so count - 1 deltas start
    // at u16FirstDelta and the last is at first + count - 2. With first 0 and count 1 this wraps
    // to 0xFFFF: there is no delta yet, and only the starting point is logged.
    const U16 u16Last = static_cast<U16>(header.u16FirstDelta + header.u16Count - 2);
    if (u16Last == 0xFFFF) {
        T_NAV_NVRAM_vAddCurrentTrackPoint(&g_tNavData.s_CurrentTrack, u16Noted, 0xFFFF, FALSE);
        return;
    }
    const U16 u16LastIndex = static_cast<U16>(u16Last % TRACK_DELTA_COUNT);
    U16 u16Index = u16Noted == 0xFFFF ? static_cast<U16>(header.u16FirstDelta % TRACK_DELTA_COUNT) : u16Noted;
    // Adding TRACK_DELTA_COUNT before the remainder handles a run that crosses the end of the
    // ring. From index TRACK_DELTA_COUNT - 1 to index 1 it gives 3 entries: the last one, 0 and 1.
    S32 s32Left = (static_cast<S32>(u16LastIndex) - u16Index + TRACK_DELTA_COUNT) % TRACK_DELTA_COUNT + 1;
    while (s32Left > 0) {
        const BOOLEAN bGap = U_NAV_bTrackDeltaIsGapPoint(&g_tNavData.s_CurrentTrack, u16Index);
        T_NAV_NVRAM_vAddCurrentTrackPoint(&g_tNavData.s_CurrentTrack, u16Index, u16LastIndex, bGap);
        const S32 s32Step = bGap ? 3 : 1;
        s32Left -= s32Step;
        u16Index = static_cast<U16>((u16Index + s32Step) % TRACK_DELTA_COUNT);
    }
}

// Adds the boat's position to the current track when the interval has passed, there is a fix and
// the boat has moved far enough. The early returns leave the tick counter alone, so a due point is
// tried again at the next update instead of after another whole interval.
void vLogTrack(const POINT &boat, U32 u32StateAtStart)
{
    s_nTrackTickCounter++;
    S32 s32Interval = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(FCID("SNTI"), &s32Interval, &bValid, nullptr) || s_nTrackTickCounter < s32Interval) {
        return;
    }
    U32 u32Fix = 0;
    if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bValid, nullptr) || !bValid || u32Fix == 0) {
        return;
    }
    vCheckTrackMemory(s32Interval);

    const TRACK_HEADER &header = g_tNavData.s_CurrentTrack.sHeader;
    const POINT last = header.u16Count != 0 ? header.ptLast : POINT{0, 0};
    S32 s32Dx = last.x - boat.x;
    // Takes the short way across the date line. With last.x 20000000 and boat.x -20000000 the
    // difference is 40000000, which becomes -76600; without this the boat would seem to have
    // jumped round the world.
    if (s32Dx > MM_HALF_WIDTH) {
        s32Dx -= MM_WORLD_WIDTH;
    } else if (s32Dx < -MM_HALF_WIDTH) {
        s32Dx += MM_WORLD_WIDTH;
    }
    const S32 s32Dy = last.y - boat.y;
    float fMinDistance = 5.0F;
    (void)bFetchFloat(FCID("SNTD"), &fMinDistance, FALSE);
    // Turns the minimum distance into chart units at the boat's latitude, since the chart's scale
    // changes with it. The product is rounded first and the division drops the fraction: a scale
    // of 1024 and a distance of 5.0 give 5120, then 5.
    const S32 s32Threshold =
        static_cast<S32>(std::lround(U_NAV_u16ScalingMMPerKm(boat.y) * static_cast<double>(fMinDistance))) / 1024;
    if (U_NAV_bDistanceLessThanOrEqual(POINT{s32Dx, s32Dy}, s32Threshold)) {
        return;
    }
    const BOOLEAN bGap = g_tNavTask.s_bAddPowerOnGapPoint;
    g_tNavTask.s_bAddPowerOnGapPoint = FALSE;
    const U16 u16Depth = u16DepthCentimetres();

    // Never waits: a long store operation of another task costs this
    // interval's point, not the update.
    const S32 s32Lock = L_MUTEX_Lock(RES_NAV_DATA);
    // A nested answer means this task already holds the lock, so the data may be used; both
    // answers are paired with the unlock below.
    if (s32Lock == lsSUCCESS || s32Lock == -lsMUTEX_NESTED) {
        // Must be taken before the point is added: it is the index where the next delta will go,
        // and vCopyToLog starts there. For an empty track with first delta 0 it wraps to 0xFFFF,
        // which is kept as the mark for no delta.
        U16 u16Noted = static_cast<U16>(header.u16FirstDelta + header.u16Count - 1);
        if (u16Noted != 0xFFFF && u16Noted >= TRACK_DELTA_COUNT) {
            u16Noted = static_cast<U16>(u16Noted - TRACK_DELTA_COUNT);
        }
        const BOOLEAN bAdd = g_tNavAtomic.s_bTrackEnable.load();
        if (bAdd) {
            U_NAV_vAddTrackPoint(&g_tNavData.s_CurrentTrack, boat, u16Depth, bGap);
        }
        // The state is looked at twice, at the start of the update and now, so a position taken
        // during playback does not reach the stored log even if the state has changed in between.
        if (bAdd && u32StateAtStart != STATE_PLAYBACK && u32FetchU32(FCID("CCST"), 0) == STATE_NORMAL_RUN) {
            vCopyToLog(u16Noted);
        }
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    s_nTrackTickCounter = 0;
}

// ---- Leg values.

struct LEG_INPUTS {
    U32 u32Inip;
    float fSnao;
    float fSnaa;
    U32 u32Idwp;
    float fItrk;
    float fSog;
    float fHeading;
    BOOLEAN bSncm;
    BOOLEAN bCcnc;
};

// Returns FALSE when nothing is being navigated (INIP is 0) or an input is missing; the structure
// may then be partly filled and must not be used. INIP counts from 1 here, because the entry
// before it is the origin of the active leg.
BOOLEAN bFetchLegInputs(LEG_INPUTS *pIn)
{
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("INIP"), &pIn->u32Inip, &bValid, nullptr) || pIn->u32Inip == 0) {
        return FALSE;
    }
    if (!bFetchFloat(FCID("SNAO"), &pIn->fSnao, FALSE) || !bFetchFloat(FCID("SNAA"), &pIn->fSnaa, FALSE) ||
        !H_DATABASE_bFetchU32(FCID("IDWP"), &pIn->u32Idwp, &bValid, nullptr) ||
        !bFetchFloat(FCID("ITRK"), &pIn->fItrk, FALSE) || !bFetchFloat(FCID("ISOG"), &pIn->fSog, TRUE) ||
        !bFetchFloat(FCID("IHDG"), &pIn->fHeading, TRUE) ||
        !H_DATABASE_bFetchBoolean(FCID("SNCM"), &pIn->bSncm, &bValid, nullptr) ||
        !H_DATABASE_bFetchBoolean(FCID("CCNC"), &pIn->bCcnc, &bValid, nullptr)) {
        return FALSE;
    }
    float fCompass = 0.0F;
    // When this entry exists it replaces the heading read above, which still had to be valid to
    // get this far.
    if (bFetchFloat(FCID("IHDC"), &fCompass, FALSE)) {
        pIn->fHeading = fCompass;
    }
    return TRUE;
}

// The route entry at an index, NO_SLOT past the count.
U16 u16RouteEntry(U32 u32Index)
{
    return u32Index < g_tNavData.s_CurrentRoute.nCount ? g_tNavData.s_CurrentRoute.anWaypoint[u32Index] : NO_SLOT;
}

// On FALSE the caller's point is left as it was, so the result must be tested before the point is
// used.
BOOLEAN bWaypointPoint(U32 u32Slot, POINT *ppt)
{
    if (!bWaypointExists(u32Slot)) {
        return FALSE;
    }
    T_NAV_vCopyWaypointPoint(u32Slot, ppt);
    return TRUE;
}

// Off course means too far to the side, too far beyond the destination when the past-waypoint
// condition is suppressed, or still too far short of the origin. A limit of 0 turns the check off.
BOOLEAN bOffCourse(const LEG_INPUTS &in, const POINT &boat, double dXte, double dA, double dDtg, BOOLEAN bSuppressed)
{
    const double dSnao = in.fSnao;
    if (dSnao == 0.0) {
        return FALSE;
    }
    if (dXte < -dSnao || dXte > dSnao) {
        return TRUE;
    }
    if (bSuppressed && dA >= 90.0 && dA <= 270.0 && dDtg > dSnao) {
        return TRUE;
    }
    POINT origin{};
    if (!bWaypointPoint(u32FetchU32(FCID("IOWP"), NO_SLOT), &origin)) {
        return FALSE;
    }
    // Angle between the course line and the direction back to the origin. Course 90 with the
    // origin at bearing 100 gives 350: the origin lies ahead, so the boat has not reached the
    // start of the leg.
    const double dB = dMod360(in.fItrk - dBearing(boat, origin));
    return ((dB < 90.0 || dB > 270.0) && dDistanceMetres(boat, origin) > dSnao) ? TRUE : FALSE;
}

// Works out and publishes the values of the active leg. Each way out makes one call to
// T_NAV_vUpdateAlarms, so a condition that no longer holds is handed over as FALSE.
void vLegValues(const LEG_INPUTS &in, const POINT &boat, BOOLEAN bDrift)
{
    POINT dest{};
    T_NAV_vCopyWaypointPoint(in.u32Idwp, &dest);
    double dBrg = 0.0;
    double dDtg = 0.0;
    if (!bMeasure(boat, dest, &dBrg, &dDtg)) {
        // Boat or destination beyond what the projection takes back: no leg
        // value can be worked out, and none is published or alarmed on.
        T_NAV_vUpdateAlarms(FALSE, bDrift, FALSE, FALSE, T_NAV_vOnArrival);
        return;
    }
    vPublishFloat("IBRG", dBrg, D_HEADING);
    vPublishFloat("IDTG", dDtg, D_DISTANCE);
    const double dA = dMod360(in.fItrk - dBrg);
    // Positive when the boat is right of the course line. On course 90 with the destination at
    // bearing 60 and 1000 away, dA is 30 and the error is 500.
    const double dXte = std::sin(dRadians(dA)) * dDtg;
    vPublishFloat("IXTE", dXte, D_DISTANCE);
    // The part of the speed that closes on the destination. It is negative when heading away, and
    // s32TimeTo then reports no time. Speed 3 at 60 degrees off the bearing gives 1.5, so 900
    // takes 600 seconds.
    const double dDcv = std::cos(dRadians(dMod360(in.fHeading - dBrg))) * in.fSog;
    vPublishFloat("IDCV", dDcv, D_SPEED);
    const S32 s32Ttg = s32TimeTo(dDtg, dDcv);
    vPublishS32("ITTG", s32Ttg, D_TIME);

    BOOLEAN bArrival = dDtg < in.fSnaa ? TRUE : FALSE;
    BOOLEAN bPast = (dA >= 90.0 && dA <= 270.0) ? TRUE : FALSE;

    // Remaining legs, under the lock that guards the route and waypoints.
    double dDtf = dDtg;
    BOOLEAN bSuppressed = FALSE;
    POINT origin{};
    BOOLEAN bOrigin = FALSE;
    POINT legDest{};
    BOOLEAN bLegDest = FALSE;
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        const U32 u32Count = g_tNavData.s_CurrentRoute.nCount;
        // True on the last leg only, as the route index starts at 0: with three entries INIP is 2.
        if (in.bSncm && u32Count > 0 && in.u32Inip == u32Count - 1) {
            bSuppressed = TRUE;
        }
        // Adds the legs after the active one, which dDtg already covers. With INIP 1 and four
        // entries these are 1 to 2 and 2 to 3. Writing i + 1 < count keeps an empty route from
        // wrapping the unsigned count. A leg with a missing waypoint adds nothing.
        for (U32 i = in.u32Inip; i + 1 < u32Count; i++) {
            POINT a{};
            POINT b{};
            if (bWaypointPoint(u16RouteEntry(i), &a) && bWaypointPoint(u16RouteEntry(i + 1), &b)) {
                dDtf += dDistanceMetres(a, b);
            }
        }
        bOrigin = bWaypointPoint(u16RouteEntry(in.u32Inip - 1), &origin);
        bLegDest = bWaypointPoint(u16RouteEntry(in.u32Inip), &legDest);
    }

    if (bSuppressed) {
        // Once the boat has passed or arrived, the flag feeds itself through the database: it is
        // read back as bCcnc at the next update and stays set. The two conditions are then cleared
        // so that they raise no alarm on this leg.
        const BOOLEAN bLatch = (in.bCcnc || bPast || bArrival) ? TRUE : FALSE;
        vPublishBoolean("CCNC", bLatch);
        bPast = FALSE;
        bArrival = FALSE;
    } else {
        vPublishBoolean("IACE", bArrival);
        vPublishBoolean("IPPD", bPast);
        vPublishBoolean("CCNC", in.bCcnc);
    }
    vPublishFloat("IDTF", dDtf, D_DISTANCE);
    const S32 s32Ttf = s32TimeTo(dDtf, dDcv);
    vPublishS32("ITTF", s32Ttf, D_TIME);
    if (bOrigin) {
        vPublishFloat("ICMG", dBearing(origin, boat), D_HEADING);
    }
    const BOOLEAN bMob = g_tNavAtomic.s_u16MOBWaypoint.load() != NO_SLOT ? TRUE : FALSE;
    vPublishFloat("IVMG", bMob ? 0.0 : in.fSog * std::cos(dRadians(dMod360(in.fHeading - in.fItrk))), D_SPEED);

    double dDmg = 0.0;
    if (bLegDest) {
        const double dB1 = dBearing(g_tNavTask.s_ptOWT, boat);
        const double dB2 = dBearing(g_tNavTask.s_ptOWT, legDest);
        // Projects the way made from s_ptOWT onto the line to the leg's destination: 100 made at
        // 60 degrees off that line counts as 50, and a boat going backwards gets a negative value.
        dDmg = dDistanceMetres(g_tNavTask.s_ptOWT, boat) * std::cos(dRadians(dMod360(dB2 + 360.0 - dB1)));
    }
    const U32 u32Now = u32FetchU32(FCID("IDTM"), 0);
    if (g_tNavTask.s_u32NavStartTime == 0) {
        g_tNavTask.s_u32NavStartTime = u32Now;
    }
    const U32 u32Elapsed = u32Now - g_tNavTask.s_u32TimeOWT;
    (void)H_DATABASE_bUpdateValueS32(FCID("IETM"), static_cast<S32>(u32Now - g_tNavTask.s_u32NavStartTime), P_NORMAL);
    // The limits keep out a division by zero and wild averages just after the start. 60 in 20
    // seconds gives 3; below the limits the entry is deleted so that an old average does not stay
    // on display.
    if (dDmg > 5.0 && u32Elapsed > 5) {
        vPublishFloat("ISMG", dDmg / u32Elapsed, D_SPEED);
    } else {
        H_DATABASE_vDeleteEntry(FCID("ISMG"));
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IETA"), s32Ttg == -1 ? 0xFFFFFFFF : u32Now + s32Ttg, P_NORMAL,
                                          D_DATETIME, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IETF"), s32Ttf == -1 ? 0xFFFFFFFF : u32Now + s32Ttf, P_NORMAL,
                                          D_DATETIME, nullptr, DB_TIMEOUT_NEVER);

    if (bMob) {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("MOBT"), u32Elapsed > TIME_LIMIT ? 0xFFFFFFFF : u32Elapsed,
                                              P_NORMAL, D_LONG_TIME, nullptr, DB_TIMEOUT_NEVER);
        T_NAV_vUpdateAlarms(FALSE, bDrift, FALSE, FALSE, T_NAV_vOnArrival);
        return;
    }
    T_NAV_vUpdateAlarms(bOffCourse(in, boat, dXte, dA, dDtg, bSuppressed), bDrift, bPast, bArrival,
                        T_NAV_vOnArrival);
}

// ---- AIS.

void vAisWalk()
{
    BOOLEAN bAis = FALSE;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, &bValid, nullptr) || !bAis) {
        return;
    }
    // Removal notices wait until the table's lock is released: the target
    // list takes its own lock first, then the table's.
    struct REMOVAL {
        U32 u32Mmsi;
        S32 nIndex;
    };
    REMOVAL aRemoved[AIS_MAX_TARGETS];
    U32 u32Removed = 0;
    {
        L_MUTEX_Hold lock(RES_AIS_DATA);
        T_NAV_vApplyAisAcknowledgement();
        ais_DeviceInfo *pTarget = nullptr;
        S32 nIndex = 0;
        while (T_NAV_bScanAisPoints(nIndex, &pTarget)) {
            // Read before the timeout check, because the entry may be gone afterwards and the
            // removal notice still needs the number.
            const U32 u32Mmsi = pTarget->aisInfo.MMSI;
            if (T_NAV_bAisCheckTimeout(pTarget, nIndex)) {
                if (u32Removed < AIS_MAX_TARGETS) {
                    aRemoved[u32Removed++] = {u32Mmsi, nIndex};
                }
                // The index is not advanced after a removal, so the same place is scanned again.
                // Two removals in a row record the same index, and the notices below must
                // therefore be sent in the order recorded.
                continue;
            }
            T_NAV_vUpdateAisAlarm(T_NAV_bAisHasAlarm(pTarget), pTarget);
            nIndex++;
        }
    }
    for (U32 i = 0; i < u32Removed; i++) {
        T_NAV_vDeleteTargetListIndex(aRemoved[i].u32Mmsi, aRemoved[i].nIndex);
    }
}

} // namespace

BOOLEAN bTrackMemoryWarningDisplayed()
{
    return s_bTrackingMemoryWarningDisplayed.load();
}

void vRemoveTrackMemoryWarning()
{
    (void)U_VIEW_bUnRegisterLayer(INFO_TRACKING_MEMORY_WARNING_LAYER);
    s_bTrackingMemoryWarningDisplayed.store(FALSE);
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEYBIT_EXIT);
}

// Puts the state back to before the first update: -1 marks the travelled distance as not started,
// and the gap flag separates the next track point from the earlier ones.
void vResetUpdateState()
{
    s_nTrackTickCounter = 0;
    s_bTrackingMemoryWarning = FALSE;
    s_bTrackingMemoryWarningDisplayed.store(FALSE);
    s_u8TrackingMemoryWarningTime = 0;
    g_tNavTask.s_bAddPowerOnGapPoint = TRUE;
    g_tNavTask.s_fDistTraveled = -1.0F;
    g_tNavTask.s_u32NavStartTime = 0;
    s_ptPrevBoatMM = {0, 0};
    g_tNavTask.s_ptOWT = {0, 0};
    g_tNavTask.s_u32TimeOWT = 0;
}

} // namespace nav_task

using namespace nav_task;

void T_NAV_vHandleUpdateTimer(void)
{
    POINT boat{};
    if (!bBoatPosition(&boat) || boat.x == 0 || boat.y == 0) {
        return;
    }
    const U32 u32State = u32FetchU32(FCID("CCST"), 0);
    if (u32State == STATE_POINT_OF_SALE && !g_tNavAtomic.s_bInIceMode.load()) {
        vSimulatorStep();
        // The position is read again because the simulator step may have moved the boat; what
        // follows must use the new one.
        if (!bBoatPosition(&boat)) {
            return;
        }
    }
    vLogTrack(boat, u32State);

    if (u32FetchU32(FCID("INIP"), 0) == 0) {
        g_tNavTask.s_fDistTraveled = -1.0F;
    } else {
        // The first update of a navigation has no earlier position to measure from, so it only
        // sets the distance to 0 and notes the boat. The sum grows from the second update on.
        if (g_tNavTask.s_fDistTraveled < 0.0F) {
            g_tNavTask.s_fDistTraveled = 0.0F;
        } else {
            g_tNavTask.s_fDistTraveled += static_cast<float>(dDistanceMetres(s_ptPrevBoatMM, boat));
            (void)H_DATABASE_bUpdateValueFloat(FCID("IDST"), g_tNavTask.s_fDistTraveled, P_NORMAL);
        }
        s_ptPrevBoatMM = boat;
    }

    BOOLEAN bDrift = FALSE;
    float fDrift = 0.0F;
    S32 s32DriftLat = 0;
    S32 s32DriftLon = 0;
    BOOLEAN bValid = FALSE;
    if (bFetchFloat(FCID("CNDA"), &fDrift, FALSE) && fDrift > 0.0F &&
        H_DATABASE_bFetchS32(FCID("IDLT"), &s32DriftLat, &bValid, nullptr) &&
        H_DATABASE_bFetchS32(FCID("IDLN"), &s32DriftLon, &bValid, nullptr)) {
        // The point is built with longitude as x and latitude as y. A limit of 0 or less leaves
        // bDrift FALSE.
        bDrift = dDistanceMetres(boat, POINT{s32DriftLon, s32DriftLat}) > fDrift ? TRUE : FALSE;
    }

    LEG_INPUTS in{};
    if (bFetchLegInputs(&in)) {
        vLegValues(in, boat, bDrift);
    } else {
        // Without leg inputs the drift condition is still passed on, and the leg conditions are
        // reported as ended.
        T_NAV_vUpdateAlarms(FALSE, bDrift, FALSE, FALSE, T_NAV_vOnArrival);
    }

    vAisWalk();

    BOOLEAN bCursor = FALSE;
    POINT cursor{};
    if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, &bValid, nullptr) && bCursor &&
        H_DATABASE_bFetchS32(FCID("ICLT"), &cursor.y, &bValid, nullptr) &&
        H_DATABASE_bFetchS32(FCID("ICLN"), &cursor.x, &bValid, nullptr)) {
        T_NAV_vUpdateCursorDistAndBearing(boat, cursor);
    }
}

// Bearing from the boat to the route entry at this index. 0.0 stands for a missing boat position
// or waypoint as well as for due north, so a caller cannot tell them apart.
float T_NAV_vGetTargetBearing(U32 Navigation_target)
{
    POINT boat{};
    if (!bBoatPosition(&boat)) {
        return 0.0F;
    }
    POINT target{};
    BOOLEAN bTarget = FALSE;
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        // An index past the route's count names no waypoint, whatever the table
        // still holds there.
        bTarget = bWaypointPoint(u16RouteEntry(Navigation_target), &target);
    }
    return bTarget ? static_cast<float>(dBearing(boat, target)) : 0.0F;
}
