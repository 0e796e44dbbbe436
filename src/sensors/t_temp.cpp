// The water-temperature task: thermistor table, offsets and units, the
// primary sensor, the menus and the set-point alarm.
#include "t_temp.h"

#include <array>
#include <cmath>
#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_timer.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "menu_priority.h"
#include "model.h"
#include "system_state.h"
#include "t_info.h"
#include "u_info.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_sensors.h"
#include "h_memory.h"

// Value-database writes in this file are (void): readings, readout keys and settings' defaults: a stronger
// owner's value (test mode, a stored setting over a default) is meant to win; the next reading writes again.

namespace {

// The thermistor's curve at the indices where it is known (raw reading >> 6,
// degrees Celsius); between them the table falls linearly, in hundredths.
struct CURVE_POINT {
    U32 u32Index;
    float fDegrees;
};
// Indices must rise strictly, begin at 0 and end at the table's last index: MakeTable divides by
// the gap between neighbours and looks one point ahead without an end check.
constexpr CURVE_POINT s_aCurve[] = {
    {0, 99.9f},     {66, 99.9f},    {96, 86.83f},   {116, 80.12f},  {117, 79.82f},  {128, 76.66f},
    {192, 62.48f},  {256, 52.3f},   {320, 44.14f},  {384, 37.14f},  {448, 30.84f},  {512, 24.95f},
    {550, 21.56f},  {576, 19.27f},  {640, 13.59f},  {650, 12.69f},  {704, 7.72f},   {768, 1.4f},
    {832, -5.78f},  {896, -14.69f}, {925, -19.83f}, {926, -20.03f}, {960, -27.92f}, {992, -39.62f},
    {1021, -76.2f}, {1022, -83.96f}, {1023, -65.0f},
};

// Builds the whole table at compile time by straight-line interpolation between neighbouring curve
// points. Index 224, halfway between 192 (62.48) and 256 (52.3), gives 57.39.
constexpr std::array<float, U_SENSORS_ADC_TABLE_SIZE> MakeTable()
{
    std::array<float, U_SENSORS_ADC_TABLE_SIZE> a{};
    std::size_t k = 0;
    for (U32 i = 0; i < U_SENSORS_ADC_TABLE_SIZE; ++i) {
        // k only moves forward, since i rises. The strict comparison keeps a curve point as the
        // upper end of its segment, so the last index still has a valid k + 1.
        while (s_aCurve[k + 1].u32Index < i) {
            ++k;
        }
        const CURVE_POINT &lo = s_aCurve[k];
        const CURVE_POINT &hi = s_aCurve[k + 1];
        const double dT = lo.fDegrees + (static_cast<double>(hi.fDegrees) - lo.fDegrees) *
                                            (static_cast<double>(i) - lo.u32Index) / (hi.u32Index - lo.u32Index);
        // The cast to S64 cuts toward zero, so a negative value is negated, rounded and negated
        // back. Adding 0.5 directly would round negatives the wrong way: -20.03 would become
        // -20.02.
        const double dHundredths = dT < 0 ? -static_cast<double>(static_cast<S64>(-dT * 100.0 + 0.5))
                                          : static_cast<double>(static_cast<S64>(dT * 100.0 + 0.5));
        a[i] = static_cast<float>(dHundredths / 100.0);
    }
    return a;
}
constexpr std::array<float, U_SENSORS_ADC_TABLE_SIZE> s_fWaterTempLookup = MakeTable();
// These two checks tie the table to the limits in bValidTemperature. With no offset, index 117
// (79.82) is the hottest accepted and 925 (-19.83) the coldest, while 116 (80.12) and 926 (-20.03)
// are refused.
static_assert(s_fWaterTempLookup[116] > 80.0f && s_fWaterTempLookup[117] < 80.0f);
static_assert(s_fWaterTempLookup[925] > -20.0f && s_fWaterTempLookup[926] < -20.0f);

constexpr float FAHRENHEIT_TO_C = 0.5555556f;
constexpr float C_TO_FAHRENHEIT = 1.8000001f;
constexpr TICKS START_DELAY_MS = 5000; // no alarm in the first 5 s after start

// One record per thermistor. Temperatures, set point, window and hysteresis stay in Celsius
// whatever unit is in force; fCalibration alone follows the unit, so a change of eUnits must
// convert it as well.
typedef struct tag_TEMP_SENSOR_CONTROL {
    U32 u32Source;               // SENSOR_TRANSDUCER or SENSOR_PADDLEWHEEL
    BOOLEAN bSensorFound;        // a valid reading arrived once; never cleared
    BOOLEAN bMenusUp;            // this record asked for the menus
    BOOLEAN bAlarmEnabled;       // the set point is on
    U8 u8SensorType;             // 0 transducer, 1 paddle wheel
    U32 u32RawCounts;            // last raw reading
    UNIT_TYPE eUnits;            // U_CELSIUS or U_FAHRENHEIT in force
    FOURCHARID fcidInfoItem;     // "ITMT" or "ITMS"
    FOURCHARID fcidAlarmItem;    // "SATM"
    FOURCHARID fcidCalibrationItem; // "SCAT"
    float fTemperature;          // degrees Celsius
    float fAlarmSetpoint;        // degrees Celsius; below 0.1 off
    float fCalibration;          // degrees of the unit in force
    float fAlarmHysteresis;      // degrees Celsius
    float fAlarmWindow;          // degrees Celsius
    const char *const *pString;  // "Temperature"
    U32 u32AdcTimeOut;           // the raw key's time-out, seconds
    U16 u16SimPosition;          // 0 to 479 on the simulated ramp
    TEMP_ALARM_STATE eTempAlarmState;
} TEMP_SENSOR_CONTROL;

// Temperature task only.
TEMP_SENSOR_CONTROL s_sTempControl[NUMBER_OF_SENSORS] = {};
// Latched by vHandleState. While it is set, a raw reading's value is ignored and its message only
// moves the simulated ramp on by one step.
BOOLEAN s_bPOS_mode = FALSE;
BOOLEAN s_bStartDelayComplete = FALSE;
TICKS s_tStartStamp = 0;
// Stays 0 until the end of T_TEMP_vInit. Alarms are raised and cleared only from message handling,
// which starts after that.
MBOX s_u32AlarmMailbox = 0;
BOOLEAN s_bMenusRegistered = FALSE; // the once-only part of the menu set-up
BOOLEAN s_bStopped = FALSE;         // CMD_ID_SHUTDOWN seen

const MENU_LIMITS s_sTempOffsetLimits[] = {{U_NONE, -10.0f, 10.0f, 0.5f}};
const MENU_LIMITS s_sTempLimits[] = {
    {U_FAHRENHEIT, 32.0f, 120.0f, 1.0f}, {U_CELSIUS, 0.0f, 50.0f, 1.0f}, {U_NONE, 0.0f, 0.0f, 0.0f}};
// Passed to the selector menu together with s_au32UnitValues under a single count, so both arrays
// must keep the same order and length.
const MENU_TEXT s_apUnitChoices[] = {Degrees_C, Degrees_F};
const U32 s_au32UnitValues[] = {U_CELSIUS, U_FAHRENHEIT};

TEMP_SENSOR_CONTROL &Paddle() { return s_sTempControl[SENSOR_PADDLEWHEEL]; }
TEMP_SENSOR_CONTROL &Transducer() { return s_sTempControl[SENSOR_TRANSDUCER]; }

// Wipes the record completely, including calibration, set point and the raw key's time-out, so
// anything loaded from the database has to be stored after this call.
void vFillRecord(TEMP_SENSOR_CONTROL &r, U32 u32Source, U16 u16SimPosition)
{
    r = TEMP_SENSOR_CONTROL{};
    r.u32Source = u32Source;
    r.u8SensorType = static_cast<U8>(u32Source);
    r.fcidInfoItem = u32Source == SENSOR_TRANSDUCER ? FCID("ITMT") : FCID("ITMS");
    r.fcidAlarmItem = FCID("SATM");
    r.fcidCalibrationItem = FCID("SCAT");
    r.pString = Temperature;
    r.u16SimPosition = u16SimPosition;
    r.eTempAlarmState = INITIAL_STATE;
    // U_NONE marks a record whose unit is not yet known; vUpdateUnits then adopts the new unit
    // without converting the calibration.
    r.eUnits = U_NONE;
}

// The transducer wins as soon as it has been found, and the paddle wheel stands in until then.
// With neither found the transducer is returned, so there is always exactly one primary, which
// simulation relies on because it never marks a sensor as found.
const TEMP_SENSOR_CONTROL &psGetPrimaryTransducer()
{
    if (Transducer().bSensorFound != FALSE) {
        return Transducer();
    }
    if (Paddle().bSensorFound != FALSE) {
        return Paddle();
    }
    return Transducer();
}

bool bIsPrimary(const TEMP_SENSOR_CONTROL &r)
{
    // Compares addresses, so r must refer to an element of s_sTempControl; a copy of a record
    // would never count as primary.
    return &r == &psGetPrimaryTransducer();
}

// Brings the offset to Celsius before adding it: 9 degrees Fahrenheit become 5 degrees Celsius.
// Any unit other than Fahrenheit, U_NONE included, is taken as Celsius. The index is not checked
// here, so callers must pass one inside the table.
float vCalculateTemperatureFromIndex(const TEMP_SENSOR_CONTROL &r, U32 u32Index)
{
    const float fOffset = r.eUnits == U_FAHRENHEIT ? r.fCalibration * FAHRENHEIT_TO_C : r.fCalibration;
    return s_fWaterTempLookup[u32Index] + fOffset;
}

// Both limits are exclusive and apply after the offset is added, so calibration shifts which
// indices pass: 79.82 with an offset of 0.5 is 80.32 and is refused.
bool bValidTemperature(float fT)
{
    return fT > -20.0f && fT < 80.0f;
}

void vSetTemperatureAlarm(const TEMP_SENSOR_CONTROL &r)
{
    // A secondary sensor raises nothing, yet its caller still advances the alarm state, so both
    // records follow the same sequence.
    if (bIsPrimary(r)) {
        U_SENSORS_vRaiseAlarm(s_u32AlarmMailbox, WATER_TEMPERATURE_ALARM, U_LANG_pcText(Temp_Alarm),
                              TONE_GENERAL_ALERT);
    }
}

// A secondary sensor clears the auxiliary alarm instead, so switching off its set point leaves the
// primary's alarm alone.
void vClearTemperatureAlarm(const TEMP_SENSOR_CONTROL &r)
{
    U_SENSORS_vClearAlarm(s_u32AlarmMailbox, bIsPrimary(r) ? WATER_TEMPERATURE_ALARM : AUX_WATER_TEMPERATURE_ALARM);
}

// Alarms when the temperature comes near the set point from either side, then stays quiet until it
// has moved clearly away. With set point 20 and window and hysteresis 0.5 each, a rising
// temperature alarms at 19.5. It is armed again for rising at 19.0 or below, or for falling once
// above 21.0, where the next alarm comes below 20.5.
void vCheckForTemperatureAlarm(TEMP_SENSOR_CONTROL &r)
{
    // Returning before the switch leaves the state untouched, so the side of the set point is
    // chosen from the first reading after the delay, not from one taken during it.
    if (s_bStartDelayComplete == FALSE || r.bAlarmEnabled == FALSE) {
        return;
    }
    const float fT = r.fTemperature;
    const float fSP = r.fAlarmSetpoint;
    const float fW = r.fAlarmWindow;
    const float fH = r.fAlarmHysteresis;
    switch (r.eTempAlarmState) {
    case INITIAL_STATE:
        // This step only picks the side and never alarms, so the earliest alarm comes with the
        // following reading. A temperature equal to the set point counts as below it.
        r.eTempAlarmState = fT > fSP ? WAITING_TO_DROP_BELOW_SP : WAITING_TO_EXCEED_SP;
        break;
    case WAITING_TO_EXCEED_SP:
        if (fT >= fSP - fW) {
            vSetTemperatureAlarm(r);
            r.eTempAlarmState = WAITING_TO_EXCEED_SP_PLUS_HYST;
        }
        break;
    case WAITING_TO_DROP_BELOW_SP:
        if (fT < fSP + fW) {
            vSetTemperatureAlarm(r);
            r.eTempAlarmState = WAITING_TO_DROP_BELOW_SP_LESS_HYST;
        }
        break;
    case WAITING_TO_EXCEED_SP_PLUS_HYST:
        // Going on through the set point arms the falling alarm; the branch below handles a
        // retreat to the side it came from. Between the two limits nothing changes, which stops a
        // wavering reading from alarming repeatedly.
        if (fT > fSP + fW + fH) {
            r.eTempAlarmState = WAITING_TO_DROP_BELOW_SP;
        } else if (fT <= fSP - (fW + fH)) {
            r.eTempAlarmState = WAITING_TO_EXCEED_SP;
        }
        break;
    case WAITING_TO_DROP_BELOW_SP_LESS_HYST:
        if (fT < fSP - (fW + fH)) {
            r.eTempAlarmState = WAITING_TO_EXCEED_SP;
        } else if (fT >= fSP + fW + fH) {
            r.eTempAlarmState = WAITING_TO_DROP_BELOW_SP;
        }
        break;
    default:
        r.eTempAlarmState = INITIAL_STATE;
        break;
    }
}

BOOLEAN bSimOrPos(void)
{
    U32 u32State = 0;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    return u32State == STATE_SIMULATION || u32State == STATE_POINT_OF_SALE ? TRUE : FALSE;
}

// Called once per record, but the menus and the "BTMP" readout are shared. The record's own flag
// is therefore set before the common check, or the second sensor would come back here on each
// reading.
void vInitializeMenus(TEMP_SENSOR_CONTROL &r)
{
    r.bMenusUp = TRUE;
    if (s_bMenusRegistered != FALSE) {
        return;
    }
    s_bMenusRegistered = TRUE;
    (void)U_MENU_bRegisterMainSliderMenu(Temp_Offset, Setup, MENU_TEMP_OFFSET, FCID("SCAT"), s_sTempOffsetLimits,
                                         nullptr, nullptr, Degree_Suffix, M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(Temp_Alarm, Alarms, MENU_TEMPERATURE_ALARM, FCID("SATM"), s_sTempLimits, Off,
                                         nullptr, nullptr, M_BASIC);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BTMP"), FCID("ITMP"), P_NORMAL, D_FCID, Temperature, DB_TIMEOUT_NEVER);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    BOOLEAN bOffered = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SFTM"), &bOffered, nullptr, nullptr);
    // "SFTM" remembers that the readout already has its place in an info box, so it is not placed
    // again, except in simulation or point of sale. The flag is set only when the placing
    // succeeds.
    if (bSimOrPos() != FALSE || bOffered == FALSE) {
        if (U_INFO_bDisplayInInfoBox(FCID("BTMP"), 1) != FALSE) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("SFTM"), TRUE, P_NORMAL);
        }
    }
}

// Common end of the real and simulated paths. The temperature is stored first because the alarm
// check reads it from the record, and the primary sensor writes the general key "ITMP" as well as
// its own.
void vPublish(TEMP_SENSOR_CONTROL &r, float fT)
{
    r.fTemperature = fT;
    const U32 u32TimeOut = U_SENSORS_u32ReadoutTimeOut(r.u32AdcTimeOut);
    (void)H_DATABASE_bUpdateEverythingFloat(r.fcidInfoItem, fT, P_NORMAL, D_TEMPERATURE, r.pString, u32TimeOut);
    if (bIsPrimary(r)) {
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), fT, P_NORMAL, D_TEMPERATURE, r.pString, u32TimeOut);
    }
    vCheckForTemperatureAlarm(r);
}

// Turns a raw reading into an index, then a temperature, and publishes it. A reading refused by
// the index step changes nothing; one outside the valid range is kept in u32RawCounts but goes no
// further.
void vUpdateDatabaseNormal(TEMP_SENSOR_CONTROL &r, U32 u32Raw)
{
    U32 u32Index = 0;
    const FOURCHARID fcidRaw = r.u32Source == SENSOR_TRANSDUCER ? FCID("AD02") : FCID("AD00");
    if (U_SENSORS_bAdcIndex(fcidRaw, u32Raw, &u32Index) == FALSE) {
        return;
    }
    r.u32RawCounts = u32Raw;
    const float fT = vCalculateTemperatureFromIndex(r, u32Index);
    if (!bValidTemperature(fT)) {
        return;
    }
    if (r.bMenusUp == FALSE) {
        // Must be set before vPublish, which asks for the primary sensor: a paddle wheel found
        // first would otherwise not write "ITMP" with this reading.
        r.bSensorFound = TRUE;
        (void)H_DATABASE_bUpdateEverythingBoolean(r.u32Source == SENSOR_TRANSDUCER ? FCID("IFTS") : FCID("IFTA"), TRUE,
                                                  P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        vInitializeMenus(r);
    }
    vPublish(r, fT);
}

// A triangle of 480 steps: raw 41600 at position 0, down to 35200 at 240 and back up. Shifted
// right by 6 these are indices 650 and 550, or 12.69 and 21.56 degrees. Position 120 gives 38400,
// index 600, about 17.14 degrees.
U32 vSimulateAdcRead(TEMP_SENSOR_CONTROL &r)
{
    const U32 p = r.u16SimPosition;
    // Multiplying before dividing keeps the integer steps even; 6400 / 240 on its own would
    // already be cut to 26.
    const U32 u32Raw = p < 240 ? 41600 - (6400 * p / 240) : 35200 + (6400 * (p - 240) / 240);
    r.u16SimPosition = static_cast<U16>(p + 1 >= 480 ? 0 : p + 1);
    return u32Raw;
}

// Skips the validity check, since the ramp stays between indices 550 and 650, and leaves
// bSensorFound alone so that simulated data never passes for a fitted sensor.
void vUpdateDatabasePOS(TEMP_SENSOR_CONTROL &r)
{
    const U32 u32Raw = vSimulateAdcRead(r);
    r.u32RawCounts = u32Raw;
    const float fT = vCalculateTemperatureFromIndex(r, u32Raw >> 6);
    if (r.bMenusUp == FALSE) {
        vInitializeMenus(r);
    }
    vPublish(r, fT);
}

void vUpdateAlarmHysteresis(void)
{
    for (TEMP_SENSOR_CONTROL &r : s_sTempControl) {
        // Half a degree of the unit in force, expressed in Celsius because the alarm compares in
        // Celsius: 0.5 degrees Fahrenheit is 0.2777778.
        const float f = r.eUnits == U_FAHRENHEIT ? 0.2777778f : 0.5f;
        r.fAlarmHysteresis = f;
        r.fAlarmWindow = f;
    }
}

// The limits match those of the offset menu. Only the change to Fahrenheit needs them, because it
// enlarges the number: 6 becomes 10.8 and is cut to 10, while 10 Fahrenheit shrinks to about 5.56.
float fClipCalibration(float f)
{
    return f < -10.0f ? -10.0f : (f > 10.0f ? 10.0f : f);
}

// Converts the offsets when the unit really changes, for example 2.0 Celsius to 3.6 Fahrenheit.
// The transducer's unit speaks for both records, as they are set together, and it must be read
// before they are overwritten.
void vUpdateUnits(UNIT_TYPE eNew)
{
    const UNIT_TYPE eOld = Transducer().eUnits;
    if (eNew != eOld) {
        if (eOld == U_CELSIUS || eOld == U_FAHRENHEIT) {
            for (TEMP_SENSOR_CONTROL &r : s_sTempControl) {
                r.fCalibration = eOld == U_CELSIUS ? fClipCalibration(r.fCalibration * C_TO_FAHRENHEIT)
                                                   : r.fCalibration * FAHRENHEIT_TO_C;
            }
        }
        for (TEMP_SENSOR_CONTROL &r : s_sTempControl) {
            r.eUnits = eNew;
        }
        // The stored offsets are plain numbers without a unit, so they must be rewritten after a
        // conversion. When the unit was not known before, nothing was converted and the stored
        // values stay as they are.
        if (eOld == U_CELSIUS || eOld == U_FAHRENHEIT) {
            (void)H_DATABASE_bUpdateValueFloat(FCID("SCAX"), Paddle().fCalibration, P_NORMAL);
            (void)H_DATABASE_bUpdateValueFloat(FCID("SCAT"), Transducer().fCalibration, P_NORMAL);
        }
    }
    vUpdateAlarmHysteresis();
}

// Restarts the alarm sequence so that the side is judged against the new set point. A value below
// 0.1 means off and also takes down an alarm that is showing; a set point above that leaves the
// clearing out.
void vSetpointChange(TEMP_SENSOR_CONTROL &r, float fSetpoint)
{
    r.eTempAlarmState = INITIAL_STATE;
    r.fAlarmSetpoint = fSetpoint;
    if (fSetpoint < 0.1f) {
        r.bAlarmEnabled = FALSE;
        vClearTemperatureAlarm(r);
    } else {
        r.bAlarmEnabled = TRUE;
    }
}

// Writes the settings keys only. The sensor records take over new units, set points and offsets
// later, when vHandleNewData receives them.
void vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    // The low priority lets settings already stored win at start-up; a forced reset uses the
    // normal priority to replace them.
    const U32 u32Priority = bForceFactoryDefaults != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    const BOOLEAN bDomestic = MODEL_bDomesticModel();
    if (bDomestic != FALSE) {
        const U32 au32Valid[] = {U_FAHRENHEIT};
        H_DATABASE_vCheckForValidUnits(FCID("SUTE"), au32Valid, 1, U_FAHRENHEIT);
    }
    U32 u32Region = 0;
    (void)H_DATABASE_bFetchU32(FCID("SLNS"), &u32Region, nullptr, nullptr);
    const U32 u32Unit = (u32Region != 1 && bDomestic != FALSE) ? U_FAHRENHEIT : U_CELSIUS;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), u32Unit, u32Priority, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
    for (const FOURCHARID fcid : {FCID("SFTM"), FCID("IFTS"), FCID("IFTA")}) {
        (void)H_DATABASE_bUpdateEverythingBoolean(fcid, FALSE, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SATX"), 0.0f, u32Priority, D_TEMPERATURE, Temp_Alarm, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SCAX"), 0.0f, u32Priority, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SATM"), 0.0f, u32Priority, D_TEMPERATURE, Temp_Alarm, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SCAT"), 0.0f, u32Priority, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
}

// Entering simulation or point of sale forces the factory settings. Leaving it only ends the
// simulated readings; this function does not bring earlier settings back.
void vHandleState(void)
{
    s_bPOS_mode = bSimOrPos();
    if (s_bPOS_mode != FALSE) {
        vSetDefaultSettings(TRUE);
    }
}

void vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    if (s_bStartDelayComplete == FALSE) {
        // Works on a copy because L_TIMER_GetElapsed also writes the stamp, as its use in
        // T_TEMP_vInit shows; passing the original would restart the delay with each message.
        TICKS tStamp = s_tStartStamp;
        if (L_TIMER_GetElapsed(&tStamp) > START_DELAY_MS) {
            s_bStartDelayComplete = TRUE;
        }
    }
    const FOURCHARID fcid = pMsg->FourCharId;
    if (fcid == FCID("AD02") || fcid == FCID("AD00")) {
        TEMP_SENSOR_CONTROL &r = fcid == FCID("AD02") ? Transducer() : Paddle();
        // Simulation is tested before bValid, so the ramp keeps moving even when the message
        // reports an invalid reading.
        if (s_bPOS_mode != FALSE) {
            vUpdateDatabasePOS(r);
        } else if (pMsg->bValid != FALSE) {
            vUpdateDatabaseNormal(r, pMsg->dbValue.u32Val);
        }
    } else if (fcid == FCID("SUTE")) {
        vUpdateUnits(static_cast<UNIT_TYPE>(pMsg->dbValue.u32Val));
    } else if (fcid == FCID("SATM")) {
        // "SATM" and "SCAT" apply to both sensors, "SATX" and "SCAX" to the paddle wheel alone, so
        // for the paddle wheel the message handled last decides.
        vSetpointChange(Paddle(), pMsg->dbValue.fVal);
        vSetpointChange(Transducer(), pMsg->dbValue.fVal);
    } else if (fcid == FCID("SATX")) {
        vSetpointChange(Paddle(), pMsg->dbValue.fVal);
    } else if (fcid == FCID("SCAT")) {
        Paddle().fCalibration = pMsg->dbValue.fVal;
        Transducer().fCalibration = pMsg->dbValue.fVal;
    } else if (fcid == FCID("SCAX")) {
        Paddle().fCalibration = pMsg->dbValue.fVal;
    } else if (fcid == FCID("CCST")) {
        vHandleState();
    }
}

} // namespace

// Gives the bare curve without any calibration. An index beyond the table yields 0.0 instead of
// reading past its end.
float T_TEMP_fTableTemperature(U32 u32Index)
{
    return u32Index < U_SENSORS_ADC_TABLE_SIZE ? s_fWaterTempLookup[u32Index] : 0.0f;
}

BOOLEAN T_TEMP_bIsSensorPresent(int nSensorIndex)
{
    // The index is checked before use because it comes from outside and would otherwise address
    // memory beyond the two records.
    if (nSensorIndex != SENSOR_TRANSDUCER && nSensorIndex != SENSOR_PADDLEWHEEL) {
        return FALSE;
    }
    return s_sTempControl[nSensorIndex].bSensorFound;
}

// Claims the mailbox key, sets defaults, loads the transducer's settings and announces readiness
// last. Messages that arrive meanwhile wait in the mailbox, since T_TEMP_vMain starts reading it
// only after this returns.
void T_TEMP_vInit(void)
{
    (void)L_TIMER_GetElapsed(&s_tStartStamp);
    if (H_DATABASE_bUpdateEverythingU32(FCID("TTEM"), M_WTEMP, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Water Temperature Task Maibox");
    }
    // Comes before the settings are fetched below, so that each key has at least its default value
    // by then.
    vSetDefaultSettings(FALSE);
    H_DATABASE_vRegisterForData(FCID("SUTE"), M_WTEMP, TRUE, TRUE, TRUE);
    // Has to precede the wait for "AD02", which stores the key's time-out in this record; filling
    // it afterwards would wipe the time-out.
    vFillRecord(Transducer(), SENSOR_TRANSDUCER, 34);
    const U32 u32First = U_SENSORS_u32AwaitKey(FCID("AD02"), 10, &Transducer().u32AdcTimeOut);
    vUpdateDatabaseNormal(Transducer(), u32First);
    H_DATABASE_vRegisterForData(FCID("AD02"), M_WTEMP, TRUE, TRUE, TRUE);
    // The speed sensor's thermistor too, so that it is found and published.
    H_DATABASE_vRegisterForData(FCID("AD00"), M_WTEMP, TRUE, TRUE, TRUE);
    float f = 0.0f;
    (void)H_DATABASE_bFetchFloat(FCID("SATM"), &f, nullptr, nullptr);
    Transducer().fAlarmSetpoint = f;
    Transducer().bAlarmEnabled = f > 0.1f ? TRUE : FALSE;
    H_DATABASE_vRegisterForData(FCID("SATM"), M_WTEMP, TRUE, FALSE, FALSE);
    f = 0.0f;
    (void)H_DATABASE_bFetchFloat(FCID("SCAT"), &f, nullptr, nullptr);
    Transducer().fCalibration = f;
    H_DATABASE_vRegisterForData(FCID("SCAT"), M_WTEMP, TRUE, FALSE, FALSE);
    U32 u32Unit = U_CELSIUS;
    (void)H_DATABASE_bFetchU32(FCID("SUTE"), &u32Unit, nullptr, nullptr);
    Transducer().eUnits = static_cast<UNIT_TYPE>(u32Unit);
    Transducer().fAlarmWindow = Transducer().fAlarmHysteresis = u32Unit == U_FAHRENHEIT ? 0.2777778f : 0.5f;
    // Filling this record after registering for "AD00" does no harm, because no paddle-wheel
    // message is handled before start-up has finished.
    vFillRecord(Paddle(), SENSOR_PADDLEWHEEL, 0);
    Paddle().eUnits = static_cast<UNIT_TYPE>(u32Unit);
    // The unit can be chosen only on models that are not domestic.
    if (MODEL_bDomesticModel() == FALSE) {
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Temp, Setup, MENU_UNITS_TEMP, FCID("SUTE"),
                                               std::size(s_apUnitChoices), s_apUnitChoices, s_au32UnitValues, M_BASIC);
    }
    s_u32AlarmMailbox = static_cast<MBOX>(U_SENSORS_u32AwaitKey(FCID("TALR"), 1, nullptr));
    // Signalled last, so a task waiting on it finds the settings loaded and the alarm mailbox
    // known.
    L_SEMA_Signal(SEMA_TEMP_INIT);
}

void T_TEMP_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    // After a shutdown the task keeps receiving, so messages are still taken and disposed of, but
    // none has any effect.
    if (s_bStopped != FALSE) {
        return;
    }
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        s_bStopped = TRUE;
        break;
    case CMD_ID_RESET_POS:
        vSetDefaultSettings(TRUE);
        break;
    case CMD_ID_RUN_SYSTEM:
        // Reads the current state once before registering for "CCST"; later changes arrive through
        // vHandleNewData.
        vHandleState();
        H_DATABASE_vRegisterForData(FCID("CCST"), M_WTEMP, TRUE, FALSE, FALSE);
        break;
    case CMD_ID_NEW_DATA:
        vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
    default:
        break;
    }
}

// Returns a copy, so the caller cannot alter the record. Any index other than the paddle wheel's
// gives the transducer.
TEMP_SENSOR_VIEW T_TEMP_sSensor(int nSensorIndex)
{
    const TEMP_SENSOR_CONTROL &r = s_sTempControl[nSensorIndex == SENSOR_PADDLEWHEEL ? 1 : 0];
    return TEMP_SENSOR_VIEW{r.fTemperature,    r.fCalibration, r.fAlarmSetpoint,  r.fAlarmWindow, r.fAlarmHysteresis,
                            r.bAlarmEnabled,   r.bSensorFound, r.eTempAlarmState, static_cast<U32>(r.eUnits)};
}

// bArmed TRUE skips the start delay, so alarm checks can run from the first reading. The start
// stamp is not renewed, so with FALSE the delay still counts from the old one.
void T_TEMP_vReset(BOOLEAN bArmed)
{
    vFillRecord(Transducer(), SENSOR_TRANSDUCER, 34);
    vFillRecord(Paddle(), SENSOR_PADDLEWHEEL, 0);
    s_bPOS_mode = FALSE;
    s_bStartDelayComplete = bArmed;
    s_u32AlarmMailbox = 0;
    s_bMenusRegistered = FALSE;
    s_bStopped = FALSE;
}

void T_TEMP_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_TEMP_vInit();
    for (;;) {
        (void)L_SEMA_Wait(SEMA_MBOX_WTEMP);
        // Empties the mailbox at each wake-up, so one signal may stand for several messages. Each
        // message is freed right after handling, so a handler must not keep a pointer to it.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_WTEMP); pMsg != nullptr; pMsg = L_MBOX_Receive(M_WTEMP)) {
            T_TEMP_vHandleMessage(pMsg);
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}
