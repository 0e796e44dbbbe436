// The boat simulator of the store demonstration: a boat that steers around
// a fixed course of aim points near the start position and publishes the
// keys a GPS receiver would.
#include <cmath>

#include "h_database.h"
#include "item_priority.h"
#include "l_timer.h"
#include "nv.h"
#include "t_nav_priv.h"
#include "u_datum.h"
#include "u_geomag.h"
#include "u_nav.h"
#include "u_nav_fix.h"

// Writes in this file whose result is cast away ((void)): the simulator's readouts at P_NORMAL: a real source
// or test-mode owner that holds a key is meant to win.

namespace nav_task {

namespace {

// Moves an imaginary boat round a closed course and publishes its position, speed, heading and
// time as database keys. vSimulatorSetup must run first: it fixes the starting point, resets the
// boat and creates the keys with their data types. vSimulatorStep, meant to be called about once a
// second, then steers toward the current aim point, moves the boat, adjusts its speed and updates
// the keys. The state between calls lies in the plain static variables below, so the two functions
// must not run at the same time on different threads.
constexpr double PI = 3.14159265358979323846;
constexpr double MM_WORLD_WIDTH = 40076600.0;
constexpr double MM_HALF_WIDTH = 20038300.0;
constexpr U32 SIM_START_TIME = 1213461000; // 2008-06-14 16:30:00 UTC
// Longer than any acceleration of the course takes to reach its limit.
constexpr double FIRST_STEP_SECONDS = 3600.0;

// The boat's own state, kept apart from the published keys. The heading is in degrees clockwise
// from north. The position is a double in Mercator metres so that fractions of a metre add up from
// step to step; rounding happens only on the way out.
struct BOAT_DESCRIPTOR {
    double fHeadingDegrees;
    float fSpeedMetresPerSecond;
    float fSpeedLimitMetresPerSecond;
    float fTurnGain;
    float fRudderAngle;
    float fAccelerationMetresPerSecondPerSecond;
    struct {
        double x;
        double y;
    } CurrentPositionDoubleMM;
};

// One leg of the course. The aim point is an offset in Mercator metres from the starting point, x
// east and y north. The sign of the acceleration decides how the limit is used: a ceiling when
// positive, a floor otherwise. With -0.05 and 2.0 a boat doing 2.5 m/s slows for 10 seconds and
// then holds 2.0.
struct SIMULATION_STEP {
    float fAcceleration;
    float fSpeedLimit;
    POINT ptAimpoint;
    const POINT *pWaypointList;
};

constexpr SIMULATION_STEP s_BoatSimulatorAimPoints[] = {
    {0.1F, 2.5F, {381, -172}, nullptr},   {-0.05F, 2.0F, {573, -212}, nullptr}, {0.1F, 2.5F, {1221, -504}, nullptr},
    {-0.1F, 2.0F, {1933, -788}, nullptr}, {0.1F, 2.5F, {2093, -780}, nullptr},  {0.2F, 5.0F, {2277, -548}, nullptr},
    {-0.1F, 1.5F, {2285, -364}, nullptr}, {0.2F, 2.0F, {2485, -664}, nullptr},  {-0.1F, 1.0F, {2515, -634}, nullptr},
    {0.1F, 2.0F, {2315, -334}, nullptr},  {0.1F, 4.0F, {2345, -304}, nullptr},  {0.1F, 4.0F, {2545, -604}, nullptr},
    {-0.1F, 2.0F, {2575, -574}, nullptr}, {0.2F, 4.0F, {2375, -274}, nullptr},  {-0.1F, 1.0F, {2405, -244}, nullptr},
    {0.1F, 2.0F, {2605, -544}, nullptr},  {0.1F, 4.0F, {2635, -514}, nullptr},  {-0.2F, 2.0F, {2435, -214}, nullptr},
    {0.1F, 4.0F, {2465, -184}, nullptr},  {-0.2F, 2.0F, {2665, -484}, nullptr}, {0.2F, 5.0F, {2430, -851}, nullptr},
    {-0.2F, 2.0F, {2322, -851}, nullptr}, {0.2F, 4.0F, {1986, -679}, nullptr},  {-0.2F, 2.0F, {1134, -303}, nullptr},
    {0.2F, 2.5F, {646, 25}, nullptr},     {-0.1F, 2.0F, {426, 26}, nullptr},    {0.1F, 3.0F, {162, 249}, nullptr},
    {-0.1F, 2.0F, {42, 209}, nullptr},    {0.1F, 2.5F, {-174, 113}, nullptr},
};
constexpr U32 AIM_POINTS = sizeof s_BoatSimulatorAimPoints / sizeof s_BoatSimulatorAimPoints[0];
static_assert(AIM_POINTS == 29);

BOAT_DESCRIPTOR s_BoatDescriptor;
POINT s_ptSimulationStartPoint = {0, 0};
POINT s_ptAbsoluteAimPoint = {0, 0};
U32 s_u32IndexInAimpointList = 0;
TICKS s_TimeStamp = 0;
BOOLEAN s_bFirstStep = TRUE;

// Turns an offset into an absolute point. With the start at x -8930670, y 2944465, index 0 gives x
// -8930289, y 2944293. The index must be below AIM_POINTS, and s_ptSimulationStartPoint must
// already be set.
void vAim(U32 u32Index)
{
    const SIMULATION_STEP &step = s_BoatSimulatorAimPoints[u32Index];
    s_ptAbsoluteAimPoint = {s_ptSimulationStartPoint.x + step.ptAimpoint.x,
                            s_ptSimulationStartPoint.y + step.ptAimpoint.y};
}

// Degrees of a Mercator position in the display datum, when it can be read.
POSITION posInDatum(const POINT &pt)
{
    POSITION pos{};
    (void)nv_MeterToDegr(&pt, &pos);
    U32 u32Datum = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, &bValid, nullptr)) {
        // The outputs are separate copies that start with the unconverted degrees, so the inputs
        // are not changed while the conversion runs.
        double dLat = pos.lat;
        double dLon = pos.lon;
        WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
        pos.lat = dLat;
        pos.lon = dLon;
    }
    return pos;
}

void vU32(const char (&acKey)[5], U32 u32Value)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcidOf(acKey), u32Value, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
}

void vFloat(const char (&acKey)[5], double dValue, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcidOf(acKey), static_cast<float>(dValue), P_NORMAL, eType, nullptr,
                                            DB_TIMEOUT_NEVER);
}

void vS32(const char (&acKey)[5], S32 s32Value, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingS32(fcidOf(acKey), s32Value, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}

} // namespace

void vSimulatorSetup()
{
    // Read before the end of this function puts SIM_START_TIME into the same key; the magnetic
    // variation below uses this earlier time, or 0 if there is none.
    const U32 u32Time = u32FetchU32(FCID("IDTM"), 0);
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    BOOLEAN bValid = FALSE;
    // Both coordinates must be fetched, or the fixed position is used for both; a stored longitude
    // is never paired with the fallback latitude.
    if (H_DATABASE_bFetchS32(FCID("SNLN"), &s32Lon, &bValid, nullptr) &&
        H_DATABASE_bFetchS32(FCID("SNLT"), &s32Lat, &bValid, nullptr)) {
        s_ptSimulationStartPoint = {s32Lon, s32Lat};
    } else {
        const POSITION start = {34.325, -83.958333};
        (void)nv_DegrToMeter(&start, &s_ptSimulationStartPoint);
    }
    // The speed limit 2.5 and acceleration 0.1 repeat row 0 of the course, because vAim sets only
    // the aim point. A change to that row has to be made here too.
    s_BoatDescriptor = {90.0, 0.0F, 2.5F, 0.2F, 0.0F, 0.1F,
                        {static_cast<double>(s_ptSimulationStartPoint.x),
                         static_cast<double>(s_ptSimulationStartPoint.y)}};
    s_u32IndexInAimpointList = 0;
    s_TimeStamp = 0;
    s_bFirstStep = TRUE;
    vAim(0);
    const POSITION pos = posInDatum(s_ptSimulationStartPoint);

    static constexpr U32 s_au32Satellites[9] = {0xA67B4804, 0xA60DBF07, 0xA6472B1C, 0xA873A618, 0xA51B1814,
                                                0x23911609, 0x9F9E8805, 0x002B0A02, 0xA89F3B08};
    vU32("IPFI", 2);
    const char aacSat[9][5] = {"ISA1", "ISA2", "ISA3", "ISA4", "ISA5", "ISA6", "ISA7", "ISA8", "ISA9"};
    // Written directly instead of through vU32, which would label the values D_FLOAT.
    for (U32 i = 0; i < 9; i++) {
        (void)H_DATABASE_bUpdateEverythingU32(fcidOf(aacSat[i]), s_au32Satellites[i], P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_TIMEOUT_NEVER);
    }
    vU32("IGSM", 3);
    vFloat("IHDP", 1.0, D_FLOAT);
    vFloat("IEPE", 5.3, D_DISTANCE);
    vFloat("IALT", 330.0, D_DEPTH);
    // The fix takes y before x, the reverse of the order in POINT.
    U_NAV_vUpdateBoatFix(s_ptSimulationStartPoint.y, s_ptSimulationStartPoint.x, P_NORMAL, DB_TIMEOUT_NEVER);
    vU32("CGPS", 6);
    vFloat("ILTD", pos.lat, D_POSITION_LAT);
    vFloat("ILND", pos.lon, D_POSITION_LON);
    vS32("ICLT", s_ptSimulationStartPoint.y, D_POSITION_LAT_MM);
    vS32("ICLN", s_ptSimulationStartPoint.x, D_POSITION_LON_MM);
    vFloat("ICTD", pos.lat, D_POSITION_LAT);
    vFloat("ICND", pos.lon, D_POSITION_LON);
    vFloat("IHDG", 0.0, D_HEADING);
    vFloat("ISOG", 0.0, D_SPEED);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), static_cast<float>(dMagneticVariation(0, pos.lat, pos.lon, u32Time)),
                                            P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), SIM_START_TIME, P_NORMAL, D_DATETIME, nullptr,
                                          DB_TIMEOUT_NEVER);
}

// Advances the boat by one step. Steering comes first, from the current position; then the boat
// moves with its old heading and speed, and only after that do both change. This order is what
// keeps the long first step harmless: the speed is still zero when the distance is worked out.
void vSimulatorStep()
{
    float fSog = 0.0F;
    float fHdg = 0.0F;
    U32 u32Time = 0;
    BOOLEAN bValid = FALSE;
    // Without these keys nothing is changed and the step is skipped. Only the time is used further
    // on; the motion itself relies on s_BoatDescriptor.
    if (!H_DATABASE_bFetchFloat(FCID("ISOG"), &fSog, &bValid, nullptr) ||
        !H_DATABASE_bFetchFloat(FCID("IHDG"), &fHdg, &bValid, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr)) {
        return;
    }
    BOAT_DESCRIPTOR &boat = s_BoatDescriptor;
    POINT boatPoint{};
    (void)bBoatPosition(&boatPoint);
    // Within 15 m an aim point counts as reached. The index wraps from 28 to 0, which closes the
    // course, and the new point already guides this step's turn.
    if (dDistanceMetres(boatPoint, s_ptAbsoluteAimPoint) < 15.0) {
        s_u32IndexInAimpointList = (s_u32IndexInAimpointList + 1) % AIM_POINTS;
        const SIMULATION_STEP &step = s_BoatSimulatorAimPoints[s_u32IndexInAimpointList];
        boat.fAccelerationMetresPerSecondPerSecond = step.fAcceleration;
        boat.fSpeedLimitMetresPerSecond = step.fSpeedLimit;
        vAim(s_u32IndexInAimpointList);
    }
    double dError = dBearing(boatPoint, s_ptAbsoluteAimPoint) - boat.fHeadingDegrees;
    // Takes the shorter way round: bearing 10 with heading 350 gives -340, which becomes a right
    // turn of 20 degrees.
    if (dError > 180.0) {
        dError -= 360.0;
    } else if (dError < -180.0) {
        dError += 360.0;
    }
    // Avoids dividing by zero on the first step, when the boat stands still.
    if (boat.fSpeedMetresPerSecond == 0.0F) {
        boat.fRudderAngle = 0.0F;
    } else {
        // The heading update below multiplies by the same speed and gain, so an unlimited rudder
        // would remove the whole error in one step. At 2.5 m/s and gain 0.2 an error of 6 degrees
        // gives rudder 12 and a turn of 6. An error of 20 would need 40, is cut to 20, and turns
        // the boat by 10.
        double dRudder = dError / (boat.fSpeedMetresPerSecond * boat.fTurnGain);
        dRudder = dRudder > 20.0 ? 20.0 : (dRudder < -20.0 ? -20.0 : dRudder);
        boat.fRudderAngle = static_cast<float>(dRudder);
    }
    // The first step measures from tick 0, so that the boat is at its speed
    // limit at once. This kernel's tick counter starts with the process, not
    // at power-on, so that step's time is taken as long enough outright (the
    // boat stands still before it, so only its speed depends on it).
    const TICKS elapsed = L_TIMER_GetElapsed(&s_TimeStamp);
    const double dSeconds = s_bFirstStep ? FIRST_STEP_SECONDS : elapsed / 1000.0;
    s_bFirstStep = FALSE;
    // Mercator stretches distances away from the equator, so metres travelled are scaled for the
    // boat's latitude. The scale counts in 1024ths: 1024 would leave the distance unchanged.
    const double dScale = U_NAV_u16ScalingMMPerKm(static_cast<S32>(std::lround(boat.CurrentPositionDoubleMM.y)));
    const double dStep = boat.fSpeedMetresPerSecond * dSeconds * dScale / 1024.0;
    const double dHeadingRad = boat.fHeadingDegrees * PI / 180.0;
    // A compass heading counts from north, hence sine for x and cosine for y.
    boat.CurrentPositionDoubleMM.x += dStep * std::sin(dHeadingRad);
    boat.CurrentPositionDoubleMM.y += dStep * std::cos(dHeadingRad);
    // The added 360 keeps the sum positive, since fmod keeps the sign: heading 5 with a turn of
    // -10 gives 355. The turn is per call and does not depend on dSeconds.
    boat.fHeadingDegrees = static_cast<float>(std::fmod(
        boat.fHeadingDegrees + 360.0 + boat.fSpeedMetresPerSecond * boat.fTurnGain * boat.fRudderAngle, 360.0));
    boat.fSpeedMetresPerSecond += static_cast<float>(dSeconds * boat.fAccelerationMetresPerSecondPerSecond);
    // On the first step 3600 s at 0.1 gives 360 m/s, which the ceiling brings down to 2.5. When
    // braking, the limit is the lowest speed instead.
    if (boat.fAccelerationMetresPerSecondPerSecond > 0.0F) {
        boat.fSpeedMetresPerSecond = std::min(boat.fSpeedMetresPerSecond, boat.fSpeedLimitMetresPerSecond);
    } else {
        boat.fSpeedMetresPerSecond = std::max(boat.fSpeedMetresPerSecond, boat.fSpeedLimitMetresPerSecond);
    }

    double dX = std::round(boat.CurrentPositionDoubleMM.x);
    // Wraps the published x at the 180th meridian: 20038310 becomes -20038290. The boat's own x is
    // left unwrapped, so its motion stays continuous.
    if (dX > MM_HALF_WIDTH) {
        dX -= MM_WORLD_WIDTH;
    } else if (dX < -MM_HALF_WIDTH) {
        dX += MM_WORLD_WIDTH;
    }
    const POINT newPoint = {static_cast<S32>(dX), static_cast<S32>(std::lround(boat.CurrentPositionDoubleMM.y))};
    (void)H_DATABASE_bUpdateValueFloat(FCID("ISOG"), boat.fSpeedMetresPerSecond, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("IHDG"), static_cast<float>(boat.fHeadingDegrees), P_NORMAL);
    U_NAV_vUpdateBoatFix(newPoint.y, newPoint.x, P_NORMAL, 0);
    // Only the degree keys and the variation use the display datum; the fix above keeps the
    // Mercator position as it is.
    const POSITION pos = posInDatum(newPoint);
    (void)H_DATABASE_bUpdateValueFloat(FCID("IMGV"), static_cast<float>(dMagneticVariation(0, pos.lat, pos.lon, u32Time)),
                                       P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("ILTD"), static_cast<float>(pos.lat), P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("ILND"), static_cast<float>(pos.lon), P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("IDTM"), u32Time + 1, P_NORMAL);

    const LAYER_ID eView = U_VIEW_eCurrentView();
    // Asks for a redraw only when the current view is one of these chart or bird's-eye views. The
    // split test applies to the instrument view alone.
    if (T_NAV_bIsMyChartView(eView) || eView == BIRDS_EYE_VIEW_PRIORITY ||
        eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
        (eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)) {
        vViewUpdate();
    }
}

} // namespace nav_task
