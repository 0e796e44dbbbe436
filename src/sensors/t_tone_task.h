// The tone task's steps, for its body and for tests. All run on the tone
// task's thread (or the test's), which alone touches the task's state.
#pragma once

#include "message.h"
#include "t_tone.h"

// Start steps 1 to 6 (mailbox key, settings, subscriptions, menu lines,
// timer, start-up beep).
void T_TONE_vInit(void);
// One message of M_TONE; disposes of it.
void T_TONE_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Makes the burst the current tone from its first pulse, replacing any tone
// that plays; nothing in the silent mode or for a burst that cannot be
// played (null, no pulses or more than five, a repeat count of 0 or below -1).
void T_TONE_vGenerateTone(const TONE_BURST *pBurst);
// The next pulse or burst (SEMA_TIMER_TONE2).
void T_TONE_vHandleTonePulseStart(void);
// The end of a pulse's sound (SEMA_TIMER_TONE1).
void T_TONE_vHandleTonePulseCompletion(void);
// One of the request semaphores: a key click or a fish tone.
void T_TONE_vHandleSemaphore(SEMA sema);

// What the task holds (tests).
typedef struct tag_TONE_STATE {
    TONE_PITCH ePitch;
    TONE_MODE eMode;
    BOOLEAN bKeyclickOn;
    const TONE_BURST *pCurrentBurst; // null when idle
    U32 u32PulseSequence;
    U32 u32BurstSequence;
    TICKS ticksTimerRemaining;       // of the task's timer; 0 when it is idle
} TONE_STATE;
TONE_STATE T_TONE_sState(void);
// Back to the start state, idle, timer released (tests).
void T_TONE_vReset(void);
