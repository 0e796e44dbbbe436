// Navigation alarms and notes: off course, drift, past waypoint, arrival and
// AIS closest approach as entries of the alarm task's list ("TALR"), and the
// one shared slot NAV_UI_ALARM for short error texts and notes.
//
// The cancel functions run on the alarm task with its list locked: they only
// set flags. What an acknowledgement sets going (the arrival handler, the
// marking of acknowledged AIS targets) runs on the navigation task at its
// next update, exactly once.
#pragma once

#include "t_alarm.h"
#include "types.h"
#include "u_menu.h"

// An AIS target record (ais_target.h). Only named here: the record's types
// clash with the chart library's in the sources that draw.
typedef struct tag_ais_DeviceInfo ais_DeviceInfo;

// The arrival handler: takes the completion function it must call once the
// arrival is dealt with.
typedef void (*NAV_ARRIVAL_COMPLETE)(void);
typedef void (*NAV_ARRIVAL_FUNCTION)(NAV_ARRIVAL_COMPLETE pfnComplete);

// Longest note text in bytes, terminator included.
inline constexpr U32 NAV_NOTE_BYTES = 256;

void T_NAV_ALARM_vInit(void);
void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION pArrivalFunction);
// Caller holds RES_AIS_DATA.
void T_NAV_vUpdateAisAlarm(BOOLEAN bAisAlarm, ais_DeviceInfo *pAisInfo);
void T_NAV_vSetAlarm(ALARM_PRIORITY AlarmPriority, const char *pMessageString);
void T_NAV_vSetNavUIError(MENU_TEXT pMessageText);
void T_NAV_vClearNavUIError(void);
void T_NAV_vSetNavUINote(MENU_TEXT pMessageText, const char *sParam, BOOLEAN bParamWyptName);
void T_NAV_vSetNavUINoteWithTimeout(MENU_TEXT pMessageText, const char *sParam, S32 nUINoteCountdown,
                                    BOOLEAN bParamWyptName);
void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char *pString, S32 nUINoteCountdown);
void T_NAV_ALARM_vSetNavUIRawNote(const char *pString);

// Given to the alarm task.
void T_NAV_vOffCourseAlarmCancelled(void);
void T_NAV_vDriftAlarmCancelled(void);
void T_NAV_vPastWaypointAlarmCancelled(void);
void T_NAV_vArrivalAlarmCancelled(void);
void T_NAV_vAisAlarmCancelled(void);
void T_NAV_vUIErrorCancelled(void);
void T_NAV_vUINoteCancelled(void);
// Given to the arrival function.
void T_NAV_vPastWaypointAlarmCancelledComplete(void);
void T_NAV_vArrivalAlarmCancelledComplete(void);

// Applies a pending AIS acknowledgement to every target whose alarm is
// active (caller holds RES_AIS_DATA); the navigation task's AIS walk calls it
// before the targets' updates.
void T_NAV_vApplyAisAcknowledgement(void);

// For tests: every latch, count and flag back to its start value.
void T_NAV_ALARM_vResetForTest(void);
