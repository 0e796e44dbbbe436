// The water-speed task: paddle-wheel poll, calibration, boat speed, trip log.
#include "t_speed.h"
#include "t_speed_triplog.h"

#include <atomic>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_speed.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_timer.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "menu_priority.h"
#include "model.h"
#include "system_state.h"
#include "t_info.h"
#include "u_info.h"
#include "u_menu.h"
#include "u_reset.h"

// Value-database writes in this file are (void): readings, readout keys and settings' defaults: a stronger
// owner's value (test mode, a stored setting over a default) is meant to win; the next reading writes again.

namespace {

// Polls the water-speed source on a timer, works out the boat speed and keeps the trip distance,
// time and average. The main loop waits for mail or the timer: messages set the mode and
// calibration, and a timer tick polls once the system runs. The first usable speed registers
// menus, readouts and stored trip values, and later polls add to them. The state is plain static
// data for the speed task; a trip reset asked for elsewhere crosses over through an atomic flag
// and a semaphore.
constexpr U32 POLL_MS = 1000;
constexpr float SIM_LOW = 4.0f;  // m/s
constexpr float SIM_HIGH = 9.9f; // m/s
// The steps add up to zero, so the simulated speed wanders without a built-in drift.
constexpr float fSpeedIncrement[10] = {1.25f, 1.0f, 0.75f, 0.5f, 0.25f, -0.25f, -0.5f, -0.75f, -1.0f, -1.25f};

const MENU_LIMITS speedCalLimits[] = {{U_NONE, -20.0f, 20.0f, 1.0f}};
// Texts and values are paired by index, and the count passed to the menu comes from the value
// array, so the two must keep the same length and order.
const MENU_TEXT aDomUnitsSpeedChoices[] = {mph_LC, kts_LC};
const U32 aDomUnitsSpeedValues[] = {U_MPH, U_KNOTS};
const MENU_TEXT aIntUnitsSpeedChoices[] = {kph_LC, mph_LC, kts_LC};
const U32 aIntUnitsSpeedValues[] = {U_KPH, U_MPH, U_KNOTS};
const MENU_TEXT aDomUnitsDistanceChoices[] = {Statute_Miles, Nautical_Miles};
const U32 aDomUnitsDistanceValues[] = {U_STAT_MILES, U_NAUT_MILES_FT};
const MENU_TEXT aIntUnitsDistanceChoices[] = {Meters_Kilometers, Meters_Nautical_Miles, Feet_Statute_Miles,
                                              Feet_Nautical_Miles};
const U32 aIntUnitsDistanceValues[] = {U_KM, U_NAUT_MILES_M, U_STAT_MILES, U_NAUT_MILES_FT};

// Speed task only.
S32 s_s32SpeedCalibration = 0;
// Kept in metres; the time below is in whole seconds, and s_nExcessTicks holds the milliseconds
// that do not yet fill one.
float s_fTimeLogDistance = 0.0f;
U32 s_u32TimeLogTime = 0;
TICKS s_nTicks = 0;
U32 s_nExcessTicks = 0;
BOOLEAN s_bPOS_mode = FALSE;
BOOLEAN s_bInlinetest_mode = FALSE;
BOOLEAN s_bFirstPaddleWheelDetected = FALSE;
BOOLEAN s_bWaterSpeedDetected = FALSE;
BOOLEAN s_bSpeedDetected = FALSE;
BOOLEAN bSystemRunning = FALSE;
// Held in m/s as it is, with no scaling by ten.
float fCurrentSpeedx10 = SIM_LOW;
TIMER_INFO *s_pPollTimer = nullptr;
T_SPEED_SOURCE s_pfnSource = H_SPEED_bGetSpeed;
// Set by the menu task, taken by the speed task.
std::atomic<bool> s_bTripResetRequested{false};

float T_SPEED_fSimulateSpeed(void)
{
    fCurrentSpeedx10 += fSpeedIncrement[std::rand() % 10];
    // Leaving the range at either end restarts from the low limit: 9.5 plus 0.5 gives 10.0, which
    // becomes 4.0.
    if (fCurrentSpeedx10 > SIM_HIGH || fCurrentSpeedx10 < SIM_LOW) {
        fCurrentSpeedx10 = SIM_LOW;
    }
    return fCurrentSpeedx10;
}

// The guard looks at the whole seconds, while the divisor may carry a fraction: 50 m in 10 s and
// 500 ms gives 50 / 10.5, about 4.76. During the first second the average is 0.
double dAverage(double dSeconds)
{
    return s_u32TimeLogTime == 0 ? 0.0 : static_cast<double>(s_fTimeLogDistance) / dSeconds;
}

// Runs once, when the paddle wheel is accepted: it offers the calibration menu, points the
// descriptor BSTW at ISTW, and gives ISTW its attributes and first value. Later polls update the
// value alone.
void T_SPEED_vHandleWaterSpeedDetected(float fSpeed)
{
    s_bWaterSpeedDetected = TRUE;
    (void)U_MENU_bRegisterMainProgBarMenu(Speed_Calibration, Setup, MENU_SPEED_CALIBRATION, FCID("SCAS"),
                                          speedCalLimits, nullptr, nullptr, Percent_Suffix, M_ADVANCED);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BSTW"), FCID("ISTW"), P_NORMAL, D_FCID, Water_Speed, DB_TIMEOUT_NEVER);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), fSpeed, P_NORMAL, D_SPEED, nullptr, 4);
}

// Called when the first speed arrives, so the unit and trip menus do not appear before then. The
// model decides which unit lists are offered.
void T_SPEED_vRegisterUnitMenus(void)
{
    if (MODEL_bDomesticModel() != FALSE) {
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Speed, Setup, MENU_UNITS_SPEED, FCID("SUSP"),
                                               std::size(aDomUnitsSpeedValues), aDomUnitsSpeedChoices,
                                               aDomUnitsSpeedValues, M_BASIC);
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Distance, Setup, MENU_UNITS_DISTANCE, FCID("SUDS"),
                                               std::size(aDomUnitsDistanceValues), aDomUnitsDistanceChoices,
                                               aDomUnitsDistanceValues, M_BASIC);
    } else {
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Speed, Setup, MENU_UNITS_SPEED, FCID("SUSP"),
                                               std::size(aIntUnitsSpeedValues), aIntUnitsSpeedChoices,
                                               aIntUnitsSpeedValues, M_BASIC);
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Distance, Setup, MENU_UNITS_DISTANCE, FCID("SUDS"),
                                               std::size(aIntUnitsDistanceValues), aIntUnitsDistanceChoices,
                                               aIntUnitsDistanceValues, M_BASIC);
    }
    (void)U_MENU_bRegisterMainActionMenu(Triplog_Reset, Setup, MENU_RESET_TRIP_LOG, T_SPEED_vResetTripLog, TRUE,
                                         M_ADVANCED);
}

void T_SPEED_vHandleSpeedDetected(float fSpeed)
{
    s_bSpeedDetected = TRUE;
    T_SPEED_vRegisterUnitMenus();
    T_SPEED_vWriteTripLogReadout();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BSPD"), FCID("ISPD"), P_NORMAL, D_FCID, Speed, DB_TIMEOUT_NEVER);
    BOOLEAN bOffered = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SFSP"), &bOffered, nullptr, nullptr);
    // Once a box has been placed, SFSP records it and the offer is not repeated; point-of-sale
    // mode makes it regardless. A failed placement leaves the flag alone, so a later start can try
    // again.
    if (s_bPOS_mode != FALSE || bOffered == FALSE) {
        if (U_INFO_bDisplayInInfoBox(FCID("BSPD"), 4) != FALSE) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("SFSP"), TRUE, P_NORMAL);
        }
    }
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    (void)L_TIMER_GetElapsed(&s_nTicks);
    // The timer call just before discards its result and only sets the stamp, so the time before
    // the first speed does not count towards the trip.
    s_nExcessTicks = 0;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), fSpeed, P_NORMAL, D_SPEED, nullptr, 2);
    // The stored distance and time are taken over if present, so the trip goes on from there; the
    // zeros are used otherwise.
    DB_DATA_TYPE dbDistance = DB_xFloat(0.0f);
    const DB_ATTRIBUTES attrDistance = {D_DISTANCE, nullptr, DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(FCID("STLD"), &dbDistance, P_NORMAL, &attrDistance);
    s_fTimeLogDistance = dbDistance.fVal;
    DB_DATA_TYPE dbTime = DB_xU32(0);
    const DB_ATTRIBUTES attrTime = {D_TIME, nullptr, DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(FCID("STLT"), &dbTime, P_NORMAL, &attrTime);
    s_u32TimeLogTime = dbTime.u32Val;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ITLS"), static_cast<float>(dAverage(s_u32TimeLogTime)), P_NORMAL,
                                            D_SPEED, nullptr, DB_TIMEOUT_NEVER);
}

void T_SPEED_vPollSensor(void)
{
    float fWater = 0.0f;
    BOOLEAN bWater = s_pfnSource(&fWater);
    // Simulation only fills in when the source has no reading, so a real paddle wheel takes
    // precedence even in point-of-sale mode.
    if (bWater == FALSE && s_bPOS_mode != FALSE) {
        fWater = T_SPEED_fSimulateSpeed();
        bWater = TRUE;
    }
    // Marks the first reading as already seen, so in the inline test a single good reading is
    // enough to be accepted.
    if (s_bInlinetest_mode != FALSE) {
        s_bFirstPaddleWheelDetected = TRUE;
    }
    if (bWater != FALSE) {
        // The calibration is a percentage: with 10, a reading of 5.0 becomes 5.5. Simulated
        // readings pass through it too.
        fWater = fWater + (static_cast<float>(s_s32SpeedCalibration) * 0.01f) * fWater;
        // The wheel is accepted at the second of two successive readings. A missed poll clears the
        // mark, so the next reading after a gap again only sets it and is not written.
        if (s_bFirstPaddleWheelDetected == FALSE) {
            s_bFirstPaddleWheelDetected = TRUE;
        } else if (s_bWaterSpeedDetected == FALSE) {
            T_SPEED_vHandleWaterSpeedDetected(fWater);
        } else {
            (void)H_DATABASE_bUpdateValueFloat(FCID("ISTW"), fWater, P_NORMAL);
        }
    } else {
        s_bFirstPaddleWheelDetected = FALSE;
    }
    float fSpeed = 0.0f;
    BOOLEAN bGpsValid = FALSE;
    float fGps = 0.0f;
    // Boat speed prefers a valid ISOG and falls back to water speed. With neither the function
    // returns before the time stamp is touched, so the next elapsed time spans the gap as well.
    if (H_DATABASE_bFetchFloat(FCID("ISOG"), &fGps, &bGpsValid, nullptr) != FALSE && bGpsValid != FALSE) {
        fSpeed = fGps;
    } else if (bWater != FALSE) {
        fSpeed = fWater;
    } else {
        return;
    }
    // The first speed only sets things up; there is no elapsed interval to add until the next
    // poll.
    if (s_bSpeedDetected == FALSE) {
        T_SPEED_vHandleSpeedDetected(fSpeed);
        return;
    }
    const TICKS tElapsed = L_TIMER_GetElapsed(&s_nTicks);
    // Metres per second times milliseconds times 0.001 gives metres: 5 m/s over 1000 ms adds 5.
    s_fTimeLogDistance += (fSpeed * 0.001f) * static_cast<float>(tElapsed);
    s_nExcessTicks += tElapsed;
    // Carrying the remainder keeps late polls from losing time: 300 left over plus 1004 makes
    // 1304, which adds one second and keeps 304.
    while (s_nExcessTicks > 999) {
        s_nExcessTicks -= 1000;
        ++s_u32TimeLogTime;
    }
    (void)H_DATABASE_bUpdateValueFloat(FCID("ISPD"), fSpeed, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("STLD"), s_fTimeLogDistance, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("STLT"), s_u32TimeLogTime, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("ITLS"),
                                       static_cast<float>(dAverage(s_u32TimeLogTime + s_nExcessTicks * 0.001)), P_NORMAL);
}

void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    // A forced reset writes at normal priority to replace the user's settings; at startup the
    // lower priority lets stored ones stand.
    const U32 u32Priority = bForceFactoryDefaults != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    const BOOLEAN bDomestic = MODEL_bDomesticModel();
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SCAS"), 0, u32Priority, D_PERCENT, Speed_Calibration, DB_TIMEOUT_NEVER);
    if (bDomestic != FALSE) {
        // The count 2 is written out here and for the speed list below, so it has to follow any
        // change to those arrays.
        H_DATABASE_vCheckForValidUnits(FCID("SUDS"), aDomUnitsDistanceValues, 2, U_STAT_MILES);
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), bDomestic != FALSE ? U_STAT_MILES : U_KM, u32Priority, D_UNITS,
                                          nullptr, DB_TIMEOUT_NEVER);
    if (bDomestic != FALSE) {
        H_DATABASE_vCheckForValidUnits(FCID("SUSP"), aDomUnitsSpeedValues, 2, U_MPH);
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), bDomestic != FALSE ? U_MPH : U_KPH, u32Priority, D_UNITS, nullptr,
                                          DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SFSP"), FALSE, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void T_SPEED_vHandleShutdown(void)
{
    // Clearing the pointer makes a second call harmless, which matters because T_SPEED_vReset
    // calls this too.
    if (s_pPollTimer != nullptr) {
        L_TIMER_Stop(s_pPollTimer);
        L_TIMER_Release(s_pPollTimer);
        s_pPollTimer = nullptr;
    }
    bSystemRunning = FALSE;
}

BOOLEAN s_bShutDown = FALSE; // no poll after CMD_ID_SHUTDOWN

} // namespace

void T_SPEED_vResetTripLog(void)
{
    // The request is stored before the wake-up signal, so the woken task is sure to see it. The
    // trip values are not touched here, as they belong to the speed task.
    s_bTripResetRequested.store(true);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    // Wakes the speed task; it finds the request after draining its mailbox.
    L_SEMA_Signal(SEMA_MBOX_SPEED);
}

void T_SPEED_vServeTripLogReset(void)
{
    // The exchange reads and clears the request in one step, so one that arrives during the reset
    // is kept for the next pass.
    if (!s_bTripResetRequested.exchange(false)) {
        return;
    }
    s_fTimeLogDistance = 0.0f;
    s_u32TimeLogTime = 0;
    (void)H_DATABASE_bUpdateValueFloat(FCID("STLD"), 0.0f, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("STLT"), 0, P_NORMAL);
}

// Null selects the hardware driver again. T_SPEED_vInit starts that driver only if it is the
// source at that moment, so another source has to be set before it.
void T_SPEED_vSetSource(T_SPEED_SOURCE pfnSource)
{
    s_pfnSource = pfnSource != nullptr ? pfnSource : H_SPEED_bGetSpeed;
}

void T_SPEED_vHandleTimer(void)
{
    if (s_bShutDown != FALSE) {
        return;
    }
    // Polling normally waits for the run message. The inline test is the exception: the first
    // timer tick that finds that state starts the system by itself.
    if (bSystemRunning == FALSE) {
        U32 u32State = 0;
        if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) == FALSE ||
            u32State != STATE_INLINE_TEST) {
            return;
        }
        s_bPOS_mode = FALSE;
        s_bInlinetest_mode = TRUE;
        bSystemRunning = TRUE;
    }
    T_SPEED_vPollSensor();
}

void T_SPEED_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_RUN_SYSTEM: {
        U32 u32State = 0;
        // The mode is read only while not yet running, so a repeated run message does not alter
        // it. Later state changes arrive as new data, which updates the point-of-sale flag alone.
        if (bSystemRunning == FALSE && H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) != FALSE) {
            s_bPOS_mode = u32State == STATE_POINT_OF_SALE ? TRUE : FALSE;
            s_bInlinetest_mode = u32State == STATE_INLINE_TEST ? TRUE : FALSE;
            bSystemRunning = TRUE;
        }
        H_DATABASE_vRegisterForData(FCID("CCST"), M_SPEED, TRUE, FALSE, FALSE);
        break;
    }
    case CMD_ID_NEW_DATA: {
        // The cast is valid only under this command, and the key then decides which member of the
        // value is read.
        const auto *pData = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
        if (pData->FourCharId == FCID("SCAS")) {
            s_s32SpeedCalibration = pData->dbValue.s32Val;
        } else if (pData->FourCharId == FCID("CCST")) {
            s_bPOS_mode = pData->dbValue.u32Val == STATE_POINT_OF_SALE ? TRUE : FALSE;
        }
        break;
    }
    case CMD_ID_RESET_POS:
        T_SPEED_vSetDefaultSettings(TRUE);
        break;
    case CMD_ID_SHUTDOWN:
        T_SPEED_vHandleShutdown();
        // A timer signal may still be pending after the timer is stopped; this flag makes
        // T_SPEED_vHandleTimer ignore it.
        s_bShutDown = TRUE;
        break;
    default:
        break;
    }
}

void T_SPEED_vInit(void)
{
    // A result other than FALSE is taken to mean that the mailbox key was already registered,
    // which is fatal.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TSPD"), M_SPEED, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Speed Task Maibox");
    }
    // Defaults go in before the calibration is read, so the key exists by then. The registration
    // below brings in later changes.
    T_SPEED_vSetDefaultSettings(FALSE);
    S32 s32Cal = 0;
    s_s32SpeedCalibration = H_DATABASE_bFetchS32(FCID("SCAS"), &s32Cal, nullptr, nullptr) != FALSE ? s32Cal : 0;
    if (H_DATABASE_bRegisterForDataWithConditions(FCID("SCAS"), M_SPEED, TRUE, FALSE, FALSE) == FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "T_SPEED: Database problem");
    }
    if (s_pfnSource == H_SPEED_bGetSpeed) {
        H_SPEED_vInit();
    }
    s_pPollTimer = L_TIMER_Start(nullptr, POLL_MS, POLL_MS, SEMA_TIMER_SPEED);
    if (s_pPollTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "NO TIMER");
    }
}

SPEED_STATE T_SPEED_sState(void)
{
    // The members are filled by position, so the order here must match SPEED_STATE.
    return SPEED_STATE{s_fTimeLogDistance,   s_u32TimeLogTime,    s_nExcessTicks,     s_bFirstPaddleWheelDetected,
                       s_bWaterSpeedDetected, s_bSpeedDetected,   bSystemRunning,     fCurrentSpeedx10};
}

// Stops the timer and returns the state to its starting values. The time stamp is left alone,
// because it is set anew when the first speed is detected.
void T_SPEED_vReset(void)
{
    T_SPEED_vHandleShutdown();
    s_s32SpeedCalibration = 0;
    s_fTimeLogDistance = 0.0f;
    s_u32TimeLogTime = 0;
    s_nExcessTicks = 0;
    s_bPOS_mode = FALSE;
    s_bInlinetest_mode = FALSE;
    s_bFirstPaddleWheelDetected = FALSE;
    s_bWaterSpeedDetected = FALSE;
    s_bSpeedDetected = FALSE;
    bSystemRunning = FALSE;
    fCurrentSpeedx10 = SIM_LOW;
    s_pfnSource = H_SPEED_bGetSpeed;
    s_bTripResetRequested.store(false);
    s_bShutDown = FALSE;
}

void T_SPEED_vAgeStamp(U32 u32Ms)
{
    // Moving the stamp back makes the next poll see that much more elapsed time: 1000 adds one
    // second to the trip.
    s_nTicks -= u32Ms;
}

void T_SPEED_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_SPEED_vInit();
    static const SEMA s_aWaitList[] = {SEMA_MBOX_SPEED, SEMA_TIMER_SPEED, 0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_SPEED) {
            // The mailbox is emptied on each wake-up, since one signal may stand for several
            // messages. A message is released right after handling, so a handler must not keep its
            // pointer.
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_SPEED); pMsg != nullptr; pMsg = L_MBOX_Receive(M_SPEED)) {
                T_SPEED_vHandleMessage(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        } else if (s32Sema == SEMA_TIMER_SPEED) {
            T_SPEED_vHandleTimer();
        }
        // Runs after either kind of wake-up, so the trip values are cleared on this task and never
        // in the middle of a poll.
        T_SPEED_vServeTripLogReset();
    }
}
