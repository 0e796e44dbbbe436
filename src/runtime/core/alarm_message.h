// What a task mails to the alarm task ("TALR") to raise or clear an alarm,
// and the tone bursts an alarm names. The alarm and tone tasks own their
// handling (t_alarm.h, t_tone.h); the layouts live here, below every sender,
// so that a task of any layer raises an alarm without reaching the alarm
// task's folder.
#pragma once

#include "g_types.h"
#include "l_clock.h"
#include "message.h"
#include "types.h"

// A pulse's frequency for each pitch setting.
typedef struct tag_TONE_FREQUENCY {
    float fHigh;   // Hz at PITCH_HIGH
    float fNormal; // Hz at PITCH_NORMAL (and any unknown pitch)
    float fLow;    // Hz at PITCH_LOW
} TONE_FREQUENCY;

typedef struct tag_TONE_PULSE {
    TONE_FREQUENCY sFreq;     // the frequency by pitch
    TICKS ticksToneDuration;  // ms the buzzer sounds
    TICKS ticksSpaceDuration; // ms of silence after it (0 plays as 1 ms)
} TONE_PULSE;

inline constexpr U32 TONE_MAX_PULSES = 5;

typedef struct tag_TONE_BURST {
    U32 u32NumPulses;                     // 1 to 5 pulses of tone[] used
    S32 s32RepeatCount;                   // times the burst is played; -1 without end
    TONE_PULSE tone[TONE_MAX_PULSES];     // the pulses, in order
    TICKS ticksSpaceBetweenBurstDuration; // ms of silence between two bursts
} TONE_BURST;

// The standard tones by identifier; TONE_USE_CUSTOM plays the burst given
// beside the identifier.
typedef enum tag_TONE_SEQUENCE : U32 {
    TONE_USE_CUSTOM = 0,
    TONE_TEST = 1,
    TONE_START = 2,
    TONE_KEYCLICK_GOOD = 3,
    TONE_KEYCLICK_BAD = 4,
    TONE_LARGE_FISH = 5,
    TONE_MEDIUM_FISH = 6,
    TONE_SMALL_FISH = 7,
    TONE_GENERAL_ALERT = 8,
    TONE_ALARM_ALERT = 9,
    NUM_STANDARD_TONES = 10,
} TONE_SEQUENCE;

// The slot of an alarm; a smaller value is more serious.
typedef enum tag_ALARM_PRIORITY : S32 {
    MOST_SERIOUS_ALARM = 0,
    HARDWARE_FAULT_ALARM = 1,
    SOFTWARE_FAULT_ALARM = 2,
    DEPTH_ALARM = 3,
    REMOTE_DEPTH_ALARM = 4,
    LOW_BATTERY_ALARM = 5,
    DOWNRIGGER_DEPTH_ALARM = 6,
    NAV_OFF_COURSE_ALARM = 7,
    NAV_WDX_OFFCOURSE_ALARM = 8,
    NAV_PAST_WAYPOINT_ALARM = 9,
    NAV_ARRIVAL_ALARM = 10,
    NAV_WDX_ARRIVAL_ALARM = 11,
    NAV_DRIFT_ALARM = 12,
    NAV_UI_ALARM = 13,
    GATEWAY_UI_ALARM = 14,
    AIS_CPA_ALARM = 15,
    BAROMETER_FAILURE_ALARM = 16,
    ATMOSPHERIC_PRESSURE_RISING_ALARM = 17,
    ATMOSPHERIC_PRESSURE_FALLING_ALARM = 18,
    WEATHER_LINK_ALARM_HARDWARE_FAILURE = 19,
    WEATHER_LINK_ALARM_CHECK_ANTENNA = 20,
    WEATHER_LINK_ALARM_NVN_CLEAR_SUCCESS = 21,
    WEATHER_LINK_ALARM_NVN_CLEAR_FAILURE = 22,
    BAROMETER_BATTERY_LOW_ALARM = 23,
    AUX_WATER_TEMPERATURE_ALARM = 24,
    WATER_TEMPERATURE_ALARM = 25,
    REMOTE_AUX_WATER_TEMPERATURE_ALARM = 26,
    REMOTE_WATER_TEMPERATURE_ALARM = 27,
    HEADING_LOST_ALARM = 28,
    WATER_TEMP_LOST = 29,
    ACCESSORY_LOST_ALARM = 30,
    TIMER_ALARM = 31,
    VOLTAGE_LOW_WARNING = 32,
    VOLTAGE_HIGH_WARNING = 33,
    LEAST_IMPORTANT_ALARM = 34,
    NUMBER_OF_SUPPORTED_ALARMS = 35, // the number of slots, not a slot
} ALARM_PRIORITY;

// A sender's notice or choice: no arguments, no result. Runs on the alarm
// task's thread with RES_ALARMLIST held: it may only change its own module's
// flags and must not wait for the alarm task.
typedef void (*ALARM_FUNCTION)(void);

// CMD_ID_SET_ALARM (a standard alarm) or CMD_ID_SET_EXT_ALARM (an extended
// alarm with two choices). The texts, tones and functions it points to belong
// to the sender and stay valid while the alarm is held (static data).
typedef struct tag_ALARM_SET_MESSAGE {
    GENERIC_MESSAGE header;                  // Cmd = CMD_ID_SET_ALARM or CMD_ID_SET_EXT_ALARM
    ALARM_PRIORITY Priority;                 // the alarm's slot
    BOOLEAN bExtended;                       // written by the alarm task on receipt
    const ICON *pLeftIcon;                   // carried, not drawn
    const ICON *pRightIcon;                  // carried, not drawn
    const char *pMessageString;              // text in the current language (8- or 16-bit); null draws no box
    const char *pLeftChoice;                 // extended alarms: left choice text
    const char *pRightChoice;                // extended alarms: right choice text
    ALARM_FUNCTION pFunctionCbLeftKeyAction; // extended alarms: run for the left choice
    ALARM_FUNCTION pFunctionCbRightKeyAction; // extended alarms: run for the right choice
    TONE_SEQUENCE InitialToneID;             // played once when the alarm becomes the shown one
    const TONE_BURST *pInitialCustomTone;    // with TONE_USE_CUSTOM; 0 and null: no initial tone
    TONE_SEQUENCE ReminderToneID;            // repeated while the alarm is shown
    const TONE_BURST *pReminderCustomTone;   // with TONE_USE_CUSTOM; 0 and null: no reminder
    ALARM_FUNCTION pFunctionAlarmCancel;     // run when a key acknowledges the alarm or a newer one of
                                             // its slot replaces it; null for no notice
} ALARM_SET_MESSAGE;

// CMD_ID_CLEAR_ALARM: removes the slot's alarm without running its cancel
// function; a clear of an empty slot changes nothing.
typedef struct tag_ALARM_CLEAR_MESSAGE {
    GENERIC_MESSAGE header;  // Cmd = CMD_ID_CLEAR_ALARM
    ALARM_PRIORITY Priority; // the slot to clear
} ALARM_CLEAR_MESSAGE;
