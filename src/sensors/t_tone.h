// The tone task: owns the buzzer and plays tones described as bursts of up
// to five pulses (a frequency for a time, then a silence), a burst repeated a
// number of times with a gap between bursts. It plays the tones the alarm
// task mails to "TTON", the key clicks any task signals (SEMA_KEYCLICK_GOOD,
// SEMA_KEYCLICK_BAD) and the fish tones of the sonar (SEMA_FISH_ALARM_...),
// at the pitch "STON" and within the sound mode "STMD".
#pragma once

#include "alarm_message.h"
#include "message.h"
#include "types.h"

// CMD_ID_PLAY_TONE to the tone task's mailbox ("TTON").
typedef struct tag_MSG_PLAY_TONE {
    GENERIC_MESSAGE header;       // Cmd = CMD_ID_PLAY_TONE
    U32 u32Priority;              // not read by the tone task; the alarm task sends 0
    TONE_SEQUENCE StandardToneID; // a standard tone 1 to 9, else pCustomTone is played
    const TONE_BURST *pCustomTone; // the sender's burst (static data), or null
    BOOLEAN bAlarmTone;           // an alarm's tone: also played in the alarms-only mode
} MSG_PLAY_TONE;

// "STON".
typedef enum tag_TONE_PITCH : U32 {
    PITCH_HIGH = 1,
    PITCH_NORMAL = 2,
    PITCH_LOW = 3,
} TONE_PITCH;

// "STMD": which sounds are made at all.
typedef enum tag_TONE_MODE : U32 {
    TONE_MODE_SILENT = 0,
    TONE_MODE_ALARMS_ONLY = 1,
    TONE_MODE_ALL = 2,
} TONE_MODE;

// The task body (TONETASK).
void T_TONE_vMain(void);

// The standard burst of an identifier 1 to 9; null for any other.
const TONE_BURST *T_TONE_pFindToneBurst(TONE_SEQUENCE eToneId);

// Milliseconds a tone lasts: the standard burst of an identifier 1 to 9,
// else the given burst; 0 with neither, 0xFFFFFFFF for a burst without end.
// Reads only constant tables and the given burst, so any thread may call it.
U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE eToneId, const TONE_BURST *pCustomTone);
