// The battery task: supply voltage, charge, low-battery alarm, high-voltage
// warning and the low-voltage shut-down.
#include "t_battery.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "menu_priority.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_sensors.h"
#include "u_shutdown.h"

// Value-database writes in this file are (void): readings, readout keys and settings' defaults: a stronger
// owner's value (test mode, a stored setting over a default) is meant to win; the next reading writes again.

namespace {

// Also the bottom of the menu's range, so the lowest setting there means off.
constexpr float DEFAULT_LOW_SETPOINT = 8.0f;   // volts; at or below: the alarm is off
constexpr float SHUTDOWN_VOLTS = 8.0f;         // filtered volts below which the unit shuts down
constexpr float HIGH_WARNING_VOLTS = 18.0f;    // unfiltered volts
constexpr float EMPTY_VOLTS = 10.5f;           // 0 %
constexpr float FILTER_START = 169.0f;         // 13 x 13.0 V: the filter starts at 13.0 V

// Volts at 10 %, 20 % ... 100 % of charge.
constexpr float s_f32volt[10] = {11.6f, 11.65f, 11.75f, 11.85f, 11.95f, 12.05f, 12.1f, 12.2f, 12.25f, 12.35f};

// Battery task only.
U32 s_u32AdcTimeOut = 0;
float s_fLowVoltageAlarmSetpoint = DEFAULT_LOW_SETPOINT;
BOOLEAN s_bBatAlarmActive = FALSE;
BOOLEAN bBatHighWarningActive = FALSE;
float fRegister = FILTER_START;
// -1 means nothing shown yet, which lets the first percentage through whatever it is.
S8 s_s8DisplayPercentage = -1;
BOOLEAN s_bWaitingForShutdown = FALSE;
MBOX s_u32AlarmMailbox = 0;

const MENU_LIMITS s_sLowBatteryLimits[] = {{U_NONE, 8.0f, 13.5f, 0.5f}};

// A running average with a weight of 1/13 for the new reading: the register holds 13 times the
// average, loses a thirteenth and gains the reading. From 169, a reading of 6.5 V gives 6.5 + 156
// = 162.5, so the result is 12.5 V. A short dip therefore does not shut the unit down.
float T_BATTERY_fLowPassFilter(float fVolts)
{
    fRegister = fVolts + fRegister * 0.9230769f;
    return fRegister * 0.07692308f;
}

// Asks the keyboard task, whose mailbox is published under "TKBD", to shut down. When the mailbox,
// the memory or the sending fails, s_bWaitingForShutdown stays FALSE, so the next reading that is
// still too low tries again.
void T_BATTERY_vVoltageLevelShutdown(float fFiltered)
{
    if (fFiltered >= SHUTDOWN_VOLTS) {
        return;
    }
    U32 u32Keyboard = 0;
    if (H_DATABASE_bFetchU32(FCID("TKBD"), &u32Keyboard, nullptr, nullptr) == FALSE) {
        return;
    }
    auto *pMsg = static_cast<MSG_SHUTDOWN *>(H_MEMORY_pvMalloc(sizeof(MSG_SHUTDOWN)));
    if (pMsg == nullptr) {
        return;
    }
    pMsg->Header.Cmd = CMD_ID_SHUTDOWN;
    log_me("[%d]%s: supply %.2f V, shutting down", __LINE__, __func__, static_cast<double>(fFiltered));
    if (L_MBOX_Send(static_cast<MBOX>(u32Keyboard), pMsg, 3, 0) != 0) {
        // A message that was not accepted still belongs to this task and has to be freed here.
        H_MEMORY_vDumpMail(pMsg);
        return;
    }
    s_bWaitingForShutdown = TRUE;
}

// Works on the unfiltered volts. The two flags make each alarm go out once per crossing instead of
// with each reading.
void T_BATTERY_vCheckAlarms(float fVolts)
{
    if (fVolts >= HIGH_WARNING_VOLTS && bBatHighWarningActive == FALSE) {
        U_SENSORS_vRaiseAlarm(s_u32AlarmMailbox, VOLTAGE_HIGH_WARNING, U_LANG_pcText(Input_Voltage_High),
                              TONE_USE_CUSTOM);
        bBatHighWarningActive = TRUE;
    } else if (fVolts < HIGH_WARNING_VOLTS && bBatHighWarningActive != FALSE) {
        U_SENSORS_vClearAlarm(s_u32AlarmMailbox, VOLTAGE_HIGH_WARNING);
        bBatHighWarningActive = FALSE;
    }
    if (s_fLowVoltageAlarmSetpoint <= DEFAULT_LOW_SETPOINT) {
        return;
    }
    // With a setpoint of 11.5 V, a reading of 11.5 raises the alarm, 11.4 then sends nothing, and
    // 11.6 arms it again for the next drop.
    if (fVolts <= s_fLowVoltageAlarmSetpoint && s_bBatAlarmActive == FALSE) {
        U_SENSORS_vRaiseAlarm(s_u32AlarmMailbox, LOW_BATTERY_ALARM, U_LANG_pcText(Low_Voltage), TONE_GENERAL_ALERT);
        s_bBatAlarmActive = TRUE;
    } else if (fVolts > s_fLowVoltageAlarmSetpoint) {
        // The alarm itself stays with the alarm task until acknowledged.
        s_bBatAlarmActive = FALSE;
    }
}

void T_BATTERY_vUpdateBatteryPercentage(float fVolts)
{
    const S32 s32New = T_BATTERY_s32Percentage(fVolts);
    // Damps a flickering display: a fall shows at once, a rise only when it exceeds 2 points. With
    // 50 shown, 49 is taken over, 51 and 52 are held back and 53 is shown. 100 is exempt, as a
    // rise from 98 or 99 would otherwise never reach it.
    if (s_s8DisplayPercentage < 0 || s32New == 100 || s32New < s_s8DisplayPercentage ||
        s32New > s_s8DisplayPercentage + 2) {
        s_s8DisplayPercentage = static_cast<S8>(s32New);
    }
    (void)H_DATABASE_bUpdateEverythingS32(FCID("IBAT"), s_s8DisplayPercentage, P_NORMAL, D_PERCENT, Battery_Charge,
                                          U_SENSORS_u32ReadoutTimeOut(s_u32AdcTimeOut));
}

void T_BATTERY_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    if (pMsg->FourCharId == FCID("SLBV")) {
        s_fLowVoltageAlarmSetpoint = pMsg->dbValue.fVal;
        // Arms the alarm again, so the next reading is judged against the new setpoint even if the
        // old one had already raised it.
        s_bBatAlarmActive = FALSE;
        if (s_fLowVoltageAlarmSetpoint <= DEFAULT_LOW_SETPOINT) {
            // With the alarm switched off, T_BATTERY_vCheckAlarms no longer looks at it, so one
            // that is still held has to be withdrawn here.
            U_SENSORS_vClearAlarm(s_u32AlarmMailbox, LOW_BATTERY_ALARM);
        }
        return;
    }
    if (pMsg->FourCharId != FCID("AD05")) {
        return;
    }
    if (pMsg->bValid == FALSE) {
        log_me("[%d]%s: BATTERY_VOLTAGE_ADC data lost\n", __LINE__, __func__);
        return;
    }
    float fVolts = 0.0f;
    if (T_BATTERY_bCalcVoltagefromRawAdcValue(pMsg->dbValue.u32Val, &fVolts) == FALSE) {
        return;
    }
    // Only the shut-down uses the filtered value; the alarms and readouts below follow each
    // reading directly.
    T_BATTERY_vVoltageLevelShutdown(T_BATTERY_fLowPassFilter(fVolts));
    T_BATTERY_vCheckAlarms(fVolts);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), fVolts, P_NORMAL, D_VOLTAGE, Voltage,
                                            U_SENSORS_u32ReadoutTimeOut(s_u32AdcTimeOut));
    T_BATTERY_vUpdateBatteryPercentage(fVolts);
}

} // namespace

// Leaves *pfVolts untouched when it returns FALSE. The integer division yields whole hundredths of
// a volt: index 500 gives 120647 / 100 = 1206, which is 12.06 V.
BOOLEAN T_BATTERY_bCalcVoltagefromRawAdcValue(U32 u32Raw, float *pfVolts)
{
    U32 u32Index = 0;
    if (U_SENSORS_bAdcIndex(FCID("AD05"), u32Raw, &u32Index) == FALSE) {
        return FALSE;
    }
    // Single precision, as the charge table expects: 1206 x 0.01f lies just
    // below 12.06, which puts 12.06 V at 61 %.
    *pfVolts = static_cast<float>((227u * u32Index + 7147u) / 100u) * 0.01f;
    return TRUE;
}

// Interpolates between neighbouring table entries and drops the fraction. 12.125 V lies between
// 12.1 and 12.2, so i is 7, the part 0.25 and the result 72.5, returned as 72. Below the first
// entry the lower end is EMPTY_VOLTS: 11.0 V gives 0.5 / 1.1 of the first 10 %, which is 4.
S32 T_BATTERY_s32Percentage(float fVolts)
{
    if (fVolts > s_f32volt[9]) {
        return 100;
    }
    if (fVolts < EMPTY_VOLTS) {
        return 0;
    }
    S32 i = 0;
    // Stops at the first entry above fVolts. The bound of 9 matters for exactly 12.35 V, which no
    // entry exceeds: i stays 9, the part is 1 and the result 100.
    while (i < 9 && !(s_f32volt[i] > fVolts)) {
        ++i;
    }
    const float fHigh = s_f32volt[i];
    const float fLow = i == 0 ? EMPTY_VOLTS : s_f32volt[i - 1];
    const float fPart = (fVolts - fLow) / (fHigh - fLow);
    return static_cast<S32>(10.0f * (static_cast<float>(i) + fPart));
}

void T_BATTERY_vInit(void)
{
    s_bWaitingForShutdown = FALSE;
    // A result other than FALSE is taken to mean that "TBAT" was published before, and two battery
    // tasks must not share one mailbox.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TBAT"), M_BATTERY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Battery Task Maibox");
    }
    H_DATABASE_vRegisterForData(FCID("AD05"), M_BATTERY, TRUE, TRUE, TRUE);
    (void)U_SENSORS_u32AwaitKey(FCID("AD05"), 1, &s_u32AdcTimeOut);
    // Goes in as the default and comes back as the setpoint in force, which is why the task's copy
    // is taken from it afterwards.
    DB_DATA_TYPE dbSetpoint = DB_xFloat(DEFAULT_LOW_SETPOINT);
    const DB_ATTRIBUTES attrSetpoint = {D_VOLTAGE, Low_Voltage, DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(FCID("SLBV"), &dbSetpoint, P_DEFAULT_SETTING, &attrSetpoint);
    s_fLowVoltageAlarmSetpoint = dbSetpoint.fVal;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BVLT"), FCID("IVLT"), P_NORMAL, D_FCID, Voltage, DB_TIMEOUT_NEVER);
    // Stays FALSE when "SICE" cannot be read; the charge readout is then registered without a
    // name.
    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BBAT"), FCID("IBAT"), P_NORMAL, D_FCID,
                                          bIce != FALSE ? Battery_Charge : nullptr, DB_TIMEOUT_NEVER);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    H_DATABASE_vRegisterForData(FCID("SLBV"), M_BATTERY, TRUE, TRUE, TRUE);

    s_bBatAlarmActive = FALSE;
    // Fetched before the first message is handled, since T_BATTERY_vCheckAlarms and the setpoint
    // change send to this mailbox.
    s_u32AlarmMailbox = static_cast<MBOX>(U_SENSORS_u32AwaitKey(FCID("TALR"), 1, nullptr));
}

void T_BATTERY_vRegisterMenu(void)
{
    (void)U_MENU_bRegisterMainSliderMenu(Low_Battery_Alarm, Alarms, MENU_LOW_BATT_ALARM, FCID("SLBV"),
                                         s_sLowBatteryLimits, Off, nullptr, Volt_Suffix, M_BASIC);
}

// Only reads the message; T_BATTERY_vMain frees it afterwards. The reset writes "SLBV" alone, and
// the task's copy of the setpoint follows through the new-data message for which T_BATTERY_vInit
// registered.
void T_BATTERY_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_NEW_DATA:
        T_BATTERY_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        (void)H_DATABASE_bUpdateValueFloat(FCID("SLBV"), DEFAULT_LOW_SETPOINT, P_NORMAL);
        break;
    case CMD_ID_RUN_SYSTEM:
        T_BATTERY_vRegisterMenu();
        break;
    default:
        break;
    }
}

BATTERY_STATE T_BATTERY_sState(void)
{
    // The register holds 13 times the average, so it is scaled here as in the filter, but without
    // feeding in a reading.
    return BATTERY_STATE{fRegister * 0.07692308f, s_s8DisplayPercentage, s_bBatAlarmActive, bBatHighWarningActive,
                         s_bWaitingForShutdown};
}

// Puts back the task's variables only. The setting in "SLBV" is not written, and s_u32AdcTimeOut
// keeps its value.
void T_BATTERY_vReset(void)
{
    s_fLowVoltageAlarmSetpoint = DEFAULT_LOW_SETPOINT;
    s_bBatAlarmActive = FALSE;
    bBatHighWarningActive = FALSE;
    fRegister = FILTER_START;
    s_s8DisplayPercentage = -1;
    s_bWaitingForShutdown = FALSE;
    s_u32AlarmMailbox = 0;
}

void T_BATTERY_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_BATTERY_vInit();
    while (s_bWaitingForShutdown == FALSE) {
        (void)L_SEMA_Wait(SEMA_MBOX_BATT);
        // Empties the mailbox at each wake-up. The shut-down flag is tested only after that, so
        // messages already queued are still handled and freed.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_BATTERY); pMsg != nullptr; pMsg = L_MBOX_Receive(M_BATTERY)) {
            T_BATTERY_vHandleMessage(pMsg);
            H_MEMORY_vDumpMail(pMsg);
        }
    }
    // The keyboard task now shuts the unit down around this task.
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            // Mail that still arrives is freed unread, so it does not pile up while the unit goes
            // down.
            GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_BATTERY);
            if (pMsg != nullptr) {
                H_MEMORY_vDumpMail(pMsg);
            }
        }
    }
}
