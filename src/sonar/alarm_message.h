// The alarm task's message layouts and tone description, as a sender fills
// them (the alarm and tone tasks own their meaning).
#pragma once

#include "g_types.h"
#include "l_clock.h"
#include "message.h"
#include "types.h"

typedef struct tag_TONE_FREQUENCY {
    float fHigh;   // Hz at the high pitch setting
    float fNormal; // Hz at the normal pitch setting
    float fLow;    // Hz at the low pitch setting
} TONE_FREQUENCY;

typedef struct tag_TONE_PULSE {
    TONE_FREQUENCY sFreq;
    TICKS ticksToneDuration;  // ms the buzzer sounds
    TICKS ticksSpaceDuration; // ms of silence after it
} TONE_PULSE;

typedef struct tag_TONE_BURST {
    U32 u32NumPulses;                     // 1 to 5 pulses used
    S32 s32RepeatCount;                   // times played; -1 without end
    TONE_PULSE tone[5];
    TICKS ticksSpaceBetweenBurstDuration; // ms between two bursts
} TONE_BURST;

typedef U32 TONE_SEQUENCE;
inline constexpr TONE_SEQUENCE TONE_USE_CUSTOM = 0;

typedef U32 ALARM_PRIORITY;
inline constexpr ALARM_PRIORITY DEPTH_ALARM = 3;
inline constexpr ALARM_PRIORITY REMOTE_DEPTH_ALARM = 4;

typedef void (*ALARM_FUNCTION)(void);

typedef struct tag_ALARM_SET_MESSAGE {
    GENERIC_MESSAGE header;                 // CMD_ID_SET_ALARM
    ALARM_PRIORITY Priority;                // the alarm's slot
    BOOLEAN bExtended;                      // written by the alarm task
    const ICON *pLeftIcon;                  // carried, not drawn
    const ICON *pRightIcon;
    const char *pMessageString;             // text in the current language
    const char *pLeftChoice;                // extended alarms only
    const char *pRightChoice;
    ALARM_FUNCTION pFunctionCbLeftKeyAction;
    ALARM_FUNCTION pFunctionCbRightKeyAction;
    TONE_SEQUENCE InitialToneID;
    const TONE_BURST *pInitialCustomTone;
    TONE_SEQUENCE ReminderToneID;
    const TONE_BURST *pReminderCustomTone;
    ALARM_FUNCTION pFunctionAlarmCancel;    // run when the user acknowledges it
} ALARM_SET_MESSAGE;

typedef struct tag_ALARM_CLEAR_MESSAGE {
    GENERIC_MESSAGE header;                 // CMD_ID_CLEAR_ALARM
    ALARM_PRIORITY Priority;                // the slot to clear
} ALARM_CLEAR_MESSAGE;
