// Helpers shared by the sensor tasks (battery, water temperature, speed):
// the check of a raw analog reading, the wait for a key another task
// publishes, and raising and clearing an alarm at the alarm task.
#pragma once

#include "datadict.h"
#include "t_alarm.h"
#include "types.h"

// The entries of the analog-input tables: the raw reading shifted right by 6.
inline constexpr U32 U_SENSORS_ADC_TABLE_SIZE = 1024;

// The table index of a raw reading (raw >> 6). The board's converter gives at
// most 12 bits (x 16), but the PC's inputs take 16-bit samples: an index past
// the table is refused with a log line naming the key, so that no reading
// indexes beyond a 1024-entry table or turns into a voltage the board cannot
// measure.
BOOLEAN U_SENSORS_bAdcIndex(FOURCHARID fcidRaw, U32 u32Raw, U32 *pu32Index);

// Waits until the key exists (sleeping u32SleepMs at a time with the task
// booked inactive) and returns its value and time-out.
U32 U_SENSORS_u32AwaitKey(FOURCHARID fcid, U32 u32SleepMs, U32 *pu32TimeOut);

// The time-out of a readout made from a raw key: twice the raw key's, 1 s
// when that is 0.
U32 U_SENSORS_u32ReadoutTimeOut(U32 u32RawTimeOut);

// Raises a standard alarm (no icons, choices or cancel notice) with the
// text in the current language and the initial tone; no reminder.
void U_SENSORS_vRaiseAlarm(MBOX mboxAlarm, ALARM_PRIORITY ePriority, const char *pcText, TONE_SEQUENCE eTone);
void U_SENSORS_vClearAlarm(MBOX mboxAlarm, ALARM_PRIORITY ePriority);
