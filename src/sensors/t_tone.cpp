// The tone task: one tone at a time on the buzzer, stepped pulse by pulse by
// the task's one timer (SEMA_TIMER_TONE1 ends a pulse's sound, SEMA_TIMER_TONE2
// starts the next pulse or burst).
#include "t_tone.h"

#include <iterator>
#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_tone.h"
#include "item_priority.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "l_mbox.h"
#include "log_me.h"
#include "menu_priority.h"
#include "t_tone_task.h"
#include "u_menu.h"
#include "u_reset.h"

// Value-database writes in this file are (void): tone settings and their defaults: a stronger owner's value
// (test mode, a stored setting over a default) is meant to win.

namespace {

// The standard tones (frequencies high / normal / low in Hz, sound and
// silence in ms).
const TONE_BURST toneTestBurst = {3,
                                  2,
                                  {{{2575.0f, 1575.0f, 875.0f}, 100, 0},
                                   {{1650.0f, 650.0f, 250.0f}, 200, 100},
                                   {{3500.0f, 2500.0f, 1500.0f}, 100, 0}},
                                  1000};
const TONE_BURST toneStartBurst = {1, 1, {{{1500.0f, 1000.0f, 500.0f}, 50, 0}}, 0};
const TONE_BURST toneKeyClickGood = {1, 1, {{{1390.0f, 1010.0f, 800.0f}, 70, 0}}, 0};
// The gap of 10 ms is not played: with a repeat count of 1 the tone ends before
// T_TONE_vHandleTonePulseStart looks at the gap.
const TONE_BURST toneKeyClickBad = {2,
                                    1,
                                    {{{1390.0f, 1010.0f, 830.0f}, 70, 0}, {{1330.0f, 990.0f, 800.0f}, 110, 0}},
                                    10};
// One pulse of 40 ms with 20 ms of silence, played four times: 4 x 60 = 240 ms. As the burst gap
// is 0, only the pulse's own silence separates the beeps.
const TONE_BURST toneLargeFish = {1, 4, {{{4200.0f, 2090.0f, 1390.0f}, 40, 20}}, 0};
const TONE_BURST toneSmallFish = {1, 2, {{{3670.0f, 1390.0f, 810.0f}, 40, 20}}, 0};
const TONE_BURST toneGeneralAlert = {1, 3, {{{4140.0f, 2070.0f, 1380.0f}, 150, 50}}, 0};
const TONE_BURST toneAlarmAlert = {1, 1, {{{4140.0f, 2070.0f, 1380.0f}, 150, 50}}, 0};

// Indexed by TONE_SEQUENCE; the medium fish plays the small fish's burst.
const TONE_BURST *const s_apStandardTones[NUM_STANDARD_TONES] = {
    nullptr,           &toneTestBurst, &toneStartBurst,   &toneKeyClickGood, &toneKeyClickBad,
    &toneLargeFish,    &toneSmallFish, &toneSmallFish,    &toneGeneralAlert, &toneAlarmAlert,
};

// Choices and values are parallel arrays: entry i of one belongs to entry i of the other. Only the
// size of the choices goes to the menu, so both must change together.
const MENU_TEXT s_apPitchChoices[] = {High, Medium, Low};
const U32 s_au32PitchValues[] = {PITCH_HIGH, PITCH_NORMAL, PITCH_LOW};
const MENU_TEXT s_apModeChoices[] = {No_Sounds, Alarms_Only, All_Sounds};
const U32 s_au32ModeValues[] = {TONE_MODE_SILENT, TONE_MODE_ALARMS_ONLY, TONE_MODE_ALL};

// Tone task only.
TONE_PITCH s_eTonePitch = PITCH_NORMAL;
TONE_MODE s_eToneMode = TONE_MODE_ALL;
BOOLEAN s_bKeyclickOn = TRUE;
// Null until T_TONE_vInit allocates it. The semaphore given at each start decides which step the
// expiry leads to.
TIMER_INFO *s_pclkTimer1 = nullptr;
const TONE_BURST *s_pCurrentBurst = nullptr; // the tone now playing; null when idle
U32 s_u32PulseSequence = 0;                  // index of the current pulse
U32 s_u32BurstSequence = 0;                  // bursts completed

// A burst that cannot be played would read past its five pulses or, with no
// pulse or a repeat count that is never reached, keep the task busy for ever.
bool s_bPlayable(const TONE_BURST *pBurst)
{
    return pBurst != nullptr && pBurst->u32NumPulses >= 1 && pBurst->u32NumPulses <= TONE_MAX_PULSES &&
           (pBurst->s32RepeatCount >= 1 || pBurst->s32RepeatCount == -1);
}

float s_fFrequency(const TONE_FREQUENCY &freq)
{
    // The default also catches a stored pitch outside the three values, since T_TONE_vInit takes
    // the fetched number without a range check.
    switch (s_eTonePitch) {
    case PITCH_HIGH: return freq.fHigh;
    case PITCH_LOW: return freq.fLow;
    default: return freq.fNormal;
    }
}

TONE_MODE s_eModeForIce()
{
    BOOLEAN bIce = FALSE;
    // A flag that cannot be fetched counts as no ice, which leads to all sounds.
    if (H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr) == FALSE) {
        bIce = FALSE;
    }
    return bIce != FALSE ? TONE_MODE_ALARMS_ONLY : TONE_MODE_ALL;
}

// Writes only the database. The task's own pitch and mode follow from the fetches in T_TONE_vInit
// or, after a reset, from the notices that reach s_vHandleNewData.
void s_vSetDefaultSettings(U32 u32Priority)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STON"), PITCH_NORMAL, u32Priority, D_UNKNOWN, Alarm_Tone, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STMD"), s_eModeForIce(), u32Priority, D_UNKNOWN, Tone_Mode,
                                          DB_TIMEOUT_NEVER);
}

void s_vSubscribe(FOURCHARID fcid)
{
    H_DATABASE_vRegisterForData(fcid, M_TONE, TRUE, FALSE, FALSE);
}

void s_vHandlePlayTone(const MSG_PLAY_TONE *pMsg)
{
    // Only the alarms-only mode is filtered here; the silent mode is left to T_TONE_vGenerateTone,
    // which checks it for every caller.
    if (s_eToneMode == TONE_MODE_ALARMS_ONLY && pMsg->bAlarmTone == FALSE) {
        return;
    }
    const TONE_BURST *pBurst = T_TONE_pFindToneBurst(pMsg->StandardToneID);
    // Only the pointer to the custom burst is kept, and the message is disposed of right after
    // this, so the burst must live outside the message until the tone has ended.
    T_TONE_vGenerateTone(pBurst != nullptr ? pBurst : pMsg->pCustomTone);
}

void s_vHandlePitch(U32 u32Value)
{
    // Values are clamped to the nearest end: 0 is written back as 1 (high), 7 as 3 (low). The
    // pitch in force stays until the corrected value arrives.
    if (u32Value < PITCH_HIGH || u32Value > PITCH_LOW) {
        // Written back: the notice of the corrected value brings it here again.
        (void)H_DATABASE_bUpdateValueU32(FCID("STON"), u32Value < PITCH_HIGH ? PITCH_HIGH : PITCH_LOW, P_NORMAL);
        return;
    }
    // Without this test a notice that merely repeats the pitch in force would play the preview.
    if (u32Value == s_eTonePitch) {
        return;
    }
    s_eTonePitch = static_cast<TONE_PITCH>(u32Value);
    // A preview of the new pitch.
    T_TONE_vGenerateTone(&toneTestBurst);
}

void s_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    if (pMsg->bValid == FALSE) {
        return;
    }
    switch (pMsg->FourCharId) {
    case FCID("STMD"):
        s_eToneMode = static_cast<TONE_MODE>(pMsg->dbValue.u32Val);
        break;
    case FCID("SICE"):
        // Only the low byte is tested as the flag. A change of ice replaces whatever mode was in
        // force, the silent one included.
        s_eToneMode = (pMsg->dbValue.u32Val & 0xFF) != 0 ? TONE_MODE_ALARMS_ONLY : TONE_MODE_ALL;
        (void)H_DATABASE_bUpdateValueU32(FCID("STMD"), s_eToneMode, P_NORMAL);
        // Signalled after the write to "STMD", so the new mode is already in the database by then.
        L_SEMA_Signal(SEMA_NVRAM_UPDATE);
        log_me("[%d]%s: ice mode change done", __LINE__, __func__);
        break;
    case FCID("CKCK"):
        s_bKeyclickOn = (pMsg->dbValue.u32Val & 0xFF) != 0 ? TRUE : FALSE;
        break;
    case FCID("STON"):
        s_vHandlePitch(pMsg->dbValue.u32Val);
        break;
    default:
        break;
    }
}

void s_vHandleShutdown()
{
    H_TONE_vStopTone();
}

} // namespace

const TONE_BURST *T_TONE_pFindToneBurst(TONE_SEQUENCE eToneId)
{
    // Entry 0 is null, so identifier 0 gives the same answer as one past the table, and callers
    // then turn to their custom burst.
    return eToneId < NUM_STANDARD_TONES ? s_apStandardTones[eToneId] : nullptr;
}

U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE eToneId, const TONE_BURST *pCustomTone)
{
    const TONE_BURST *pStandard = T_TONE_pFindToneBurst(eToneId);
    const TONE_BURST *pBurst = pStandard != nullptr ? pStandard : pCustomTone;
    if (!s_bPlayable(pBurst)) {
        return 0;
    }
    if (pBurst->s32RepeatCount < 0) {
        return 0xFFFFFFFF;
    }
    U64 u64Burst = pBurst->ticksSpaceBetweenBurstDuration;
    for (U32 i = 0; i < pBurst->u32NumPulses; ++i) {
        // Added up in 64 bits so that long durations cannot wrap. The test tone gives 100 + 0 +
        // 200 + 100 + 100 + 0 + 1000 = 1500 ms a burst, and 3000 ms for its two.
        u64Burst += U64{pBurst->tone[i].ticksToneDuration} + pBurst->tone[i].ticksSpaceDuration;
    }
    const U64 u64Length = u64Burst * static_cast<U64>(pBurst->s32RepeatCount);
    // A finite length too large for 32 bits is cut to 0xFFFFFFFF, the same value that stands for a
    // burst without end.
    return u64Length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<U32>(u64Length);
}

void T_TONE_vGenerateTone(const TONE_BURST *pBurst)
{
    // A refused burst changes nothing, so a tone that is already playing goes on.
    if (s_eToneMode == TONE_MODE_SILENT || !s_bPlayable(pBurst)) {
        return;
    }
    // The burst is read through this pointer at each later step, not copied, so it must stay
    // unchanged and alive until the tone ends.
    s_pCurrentBurst = pBurst;
    s_u32PulseSequence = 0;
    s_u32BurstSequence = 0;
    // A step of the tone this one replaces may already be signalled.
    L_SEMA_SetPending(SEMA_TIMER_TONE1);
    L_SEMA_SetPending(SEMA_TIMER_TONE2);
    T_TONE_vHandleTonePulseStart();
}

void T_TONE_vHandleTonePulseStart(void)
{
    // With no current tone the loop below is not entered, and a late call only stops the timer.
    L_TIMER_Stop(s_pclkTimer1);
    // A gap of 0 between bursts goes on at once: the loop ends at the next
    // pulse (every playable burst has one) or at the tone's end.
    while (s_pCurrentBurst != nullptr) {
        const TONE_BURST &burst = *s_pCurrentBurst;
        // The index was already moved on by T_TONE_vHandleTonePulseCompletion, so a value equal to
        // the pulse count means that the burst is finished.
        if (s_u32PulseSequence < burst.u32NumPulses) {
            const TONE_PULSE &pulse = burst.tone[s_u32PulseSequence];
            H_TONE_vStartTone(s_fFrequency(pulse.sFreq));
            L_TIMER_Start(s_pclkTimer1, pulse.ticksToneDuration, 0, SEMA_TIMER_TONE1);
            return;
        }
        s_u32PulseSequence = 0;
        ++s_u32BurstSequence;
        // Compared as signed because the repeat count may be -1. The small fish, with a count of
        // 2, ends when its second burst raises the counter from 1 to 2.
        if (static_cast<S32>(s_u32BurstSequence) == burst.s32RepeatCount) {
            // Null marks the task idle, which lets T_TONE_vHandleSemaphore accept clicks and fish
            // tones again.
            s_pCurrentBurst = nullptr;
            return;
        }
        // The pulse index is already 0 here, so SEMA_TIMER_TONE2 after the gap starts the first
        // pulse of the next burst.
        if (burst.ticksSpaceBetweenBurstDuration != 0) {
            L_TIMER_Start(s_pclkTimer1, burst.ticksSpaceBetweenBurstDuration, 0, SEMA_TIMER_TONE2);
            return;
        }
    }
}

void T_TONE_vHandleTonePulseCompletion(void)
{
    H_TONE_vStopTone();
    L_TIMER_Stop(s_pclkTimer1);
    // Guards the array read below: without a current tone, or with the index past the last pulse,
    // there is no silence to look up.
    if (s_pCurrentBurst == nullptr || s_u32PulseSequence >= s_pCurrentBurst->u32NumPulses) {
        return;
    }
    const TICKS ticksSpace = s_pCurrentBurst->tone[s_u32PulseSequence].ticksSpaceDuration;
    // A silence of 0 becomes one tick, so the next pulse still comes through SEMA_TIMER_TONE2. The
    // last pulse's silence is timed too, and the tone counts as playing until it is over.
    L_TIMER_Start(s_pclkTimer1, ticksSpace != 0 ? ticksSpace : 1, 0, SEMA_TIMER_TONE2);
    // Moved on only after the silence of the pulse just ended has been read.
    ++s_u32PulseSequence;
}

void T_TONE_vHandleSemaphore(SEMA sema)
{
    if (s_pCurrentBurst != nullptr) {
        return; // clicks and fish tones never interrupt a tone; the semaphores keep no queue
    }
    switch (sema) {
    case SEMA_KEYCLICK_GOOD:
    case SEMA_KEYCLICK_BAD:
        // Clicks need both their own switch and the mode for all sounds. Fish tones have no such
        // test here, so they also play in the alarms-only mode.
        if (s_bKeyclickOn != FALSE && s_eToneMode == TONE_MODE_ALL) {
            T_TONE_vGenerateTone(sema == SEMA_KEYCLICK_GOOD ? &toneKeyClickGood : &toneKeyClickBad);
        }
        break;
    case SEMA_FISH_ALARM_LARGE:
        T_TONE_vGenerateTone(&toneLargeFish);
        break;
    case SEMA_FISH_ALARM_MEDIUM:
    case SEMA_FISH_ALARM_SMALL:
        T_TONE_vGenerateTone(&toneSmallFish);
        break;
    default:
        break;
    }
}

void T_TONE_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_PLAY_TONE:
        s_vHandlePlayTone(reinterpret_cast<const MSG_PLAY_TONE *>(pMsg));
        break;
    case CMD_ID_NEW_DATA:
        s_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        s_vSetDefaultSettings(P_NORMAL);
        break;
    case CMD_ID_SHUTDOWN:
        s_vHandleShutdown();
        break;
    default:
        break;
    }
    // Each case, unknown commands included, breaks out to this point, so the handlers must neither
    // dispose of the message nor keep a pointer into it.
    H_MEMORY_vDumpMail(pMsg);
}

void T_TONE_vInit(void)
{
    H_TONE_vInit();
    // Here a result other than FALSE means trouble: it is taken as a sign that the key was already
    // registered.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TTON"), M_TONE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Tone Task Maibox");
    }
    // Written before the fetches below, so that they find a value even when no setting was stored.
    s_vSetDefaultSettings(P_DEFAULT_SETTING);

    U32 u32Pitch = PITCH_NORMAL;
    if (H_DATABASE_bFetchU32(FCID("STON"), &u32Pitch, nullptr, nullptr) != FALSE) {
        s_eTonePitch = static_cast<TONE_PITCH>(u32Pitch);
    }
    // Subscribed after the fetch: a notice that repeats the fetched pitch then equals s_eTonePitch
    // and plays no preview.
    s_vSubscribe(FCID("STON"));
    U32 u32Mode = TONE_MODE_ALL;
    if (H_DATABASE_bFetchU32(FCID("STMD"), &u32Mode, nullptr, nullptr) != FALSE) {
        s_eToneMode = static_cast<TONE_MODE>(u32Mode);
    } else {
        s_eToneMode = s_eModeForIce();
        (void)H_DATABASE_bUpdateValueU32(FCID("STMD"), s_eToneMode, P_NORMAL);
    }
    s_vSubscribe(FCID("STMD"));
    s_vSubscribe(FCID("SICE"));

    // Unlike pitch and mode, the key click is not fetched: it is switched on at each start.
    s_bKeyclickOn = TRUE;
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CKCK"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_vSubscribe(FCID("CKCK"));

    (void)U_MENU_bRegisterMainSelectorMenu(Alarm_Tone, Alarms, MENU_TONE_FREQUENCY, FCID("STON"),
                                           std::size(s_apPitchChoices), s_apPitchChoices, s_au32PitchValues, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(Tone_Mode, Setup, MENU_TONE_MODE, FCID("STMD"), std::size(s_apModeChoices),
                                           s_apModeChoices, s_au32ModeValues, M_ADVANCED);
    // Tested so that a second call keeps the timer it has; T_TONE_vReset sets the pointer to null
    // after releasing it.
    if (s_pclkTimer1 == nullptr) {
        s_pclkTimer1 = L_TIMER_Allocate();
    }
    // Comes last because playing needs the mode, the pitch and the timer set up above.
    if (s_eToneMode == TONE_MODE_ALL) {
        T_TONE_vGenerateTone(&toneStartBurst);
    }
}

TONE_STATE T_TONE_sState(void)
{
    return TONE_STATE{s_eTonePitch,     s_eToneMode,        s_bKeyclickOn,
                      s_pCurrentBurst,  s_u32PulseSequence, s_u32BurstSequence,
                      L_TIMER_GetRemaining(s_pclkTimer1)};
}

void T_TONE_vReset(void)
{
    if (s_pclkTimer1 != nullptr) {
        L_TIMER_Release(s_pclkTimer1);
        s_pclkTimer1 = nullptr;
    }
    H_TONE_vStopTone();
    s_eTonePitch = PITCH_NORMAL;
    s_eToneMode = TONE_MODE_ALL;
    s_bKeyclickOn = TRUE;
    s_pCurrentBurst = nullptr;
    s_u32PulseSequence = 0;
    s_u32BurstSequence = 0;
}

void T_TONE_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_TONE_vInit();
    // The list ends with 0. Semaphores not named in the loop's tests go to
    // T_TONE_vHandleSemaphore, so a new request semaphore needs an entry here and a case there.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_TONE,        SEMA_TIMER_TONE1,       SEMA_TIMER_TONE2,
                                       SEMA_KEYCLICK_GOOD,    SEMA_KEYCLICK_BAD,      SEMA_FISH_ALARM_LARGE,
                                       SEMA_FISH_ALARM_MEDIUM, SEMA_FISH_ALARM_SMALL, 0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_TONE) {
            // The mailbox is emptied at each wake-up, because one signal may stand for several
            // messages.
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_TONE); pMsg != nullptr; pMsg = L_MBOX_Receive(M_TONE)) {
                T_TONE_vHandleMessage(pMsg);
            }
        } else if (s32Sema == SEMA_TIMER_TONE1) {
            T_TONE_vHandleTonePulseCompletion();
        } else if (s32Sema == SEMA_TIMER_TONE2) {
            T_TONE_vHandleTonePulseStart();
        } else {
            T_TONE_vHandleSemaphore(s32Sema);
        }
    }
}
