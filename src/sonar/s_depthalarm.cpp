// The shallow depth alarm and its messages to the alarm task.
#include "s_depthalarm.h"

#include <atomic>

#include "alarm_message.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_timer.h"
#include "lang_text.h"
#include "log_me.h"
#include "u_convert.h"
#include "u_lang.h"

namespace {

// In milliseconds, set against the time since the last reading within the set point, not since the
// alarm was raised.
constexpr TICKS kClearAfterMs = 5000;

// Messages carry pointers to these two tones, not copies, so both need static storage.
const TONE_BURST g_tDepthAlarmTone = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 400, 50}}, 0};
const TONE_BURST g_tDepthAlarmReminderTone = {1, 1, {{{3500.0f, 2500.0f, 1500.0f}, 400, 1500}}, 0};

// Written by the process task (compare) and the alarm task (cancel
// callbacks), hence atomics rather than the plain words of old.
std::atomic<DEPTH_ALARM_STATE> s_bAlarmActive[2] = {DEPTH_ALARM_CLEARED, DEPTH_ALARM_CLEARED};
// Process task only.
TICKS s_TimeLastTriggered = 0;
// Stamp of the two-sided compare, shared by its shallow and deep halves; the shallow-only compare
// uses the one above.
TICKS s_TimeLastTriggered2 = 0;

// Any source other than local maps to 1, which keeps the index inside the two-entry state array.
U32 s_u32Source(DEPTH_SOURCE e) { return e == DEPTH_SOURCE_LOCAL_DEPTH ? 0 : 1; }

// 10 feet is 3.048 if the internal unit is the metre, as the name has it. With a shallow set point
// of 5 the alarm then clears at once beyond 8.048, and between 5 and 8.048 after kClearAfterMs.
float s_fHysteresisMetres() { return static_cast<float>(dConvertToInternal(10.0, D_DEPTH, U_FEET)); }

// L_TIMER_GetElapsed also restamps the variable it is given, which s_vStamp relies on, so the
// elapsed time is read through a copy and the caller's stamp keeps its age.
TICKS s_ElapsedSince(TICKS stamp)
{
    TICKS copy = stamp;
    return L_TIMER_GetElapsed(&copy);
}

void s_vStamp(TICKS *pStamp) { L_TIMER_GetElapsed(pStamp); }

// A message the alarm task's mailbox refuses (a stale or damaged "TALR") is
// still ours: it is freed and the loss logged, so that each alarm change
// neither leaks a block nor passes for a delivered alarm.
void s_vPost(U32 u32Mailbox, GENERIC_MESSAGE *pMsg)
{
    if (L_MBOX_Send(static_cast<MBOX>(u32Mailbox), pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
        // Logged before the free because the command is read from the message itself.
        log_me("sonar: depth alarm message %u not delivered to mailbox %u", static_cast<unsigned>(pMsg->Cmd),
               static_cast<unsigned>(u32Mailbox));
        // Frees the block through its header's address, so header must stay the first member of
        // both message types.
        H_MEMORY_vFree(pMsg);
    }
}

void s_vSet(DEPTH_SOURCE e, DEPTH_ALARM_STATE state, const char *const *pText)
{
    // Stored before the message goes out: once posted, the alarm task may run a cancel callback,
    // and a later store of ACTIVE here would overwrite that cancellation.
    s_bAlarmActive[s_u32Source(e)].store(state);
    log_me("sonar: depth alarm %s", state == DEPTH_ALARM_ACTIVE ? "raised" : "cleared");
    vPostDepthAlarmMessage(e, state, pText);
}

// One step of a shallow (bDeep FALSE) or deep half; TRUE when it raised.
BOOLEAN s_bStep(DEPTH_SOURCE e, float fDepth, float fSetPoint, BOOLEAN bDeep, TICKS *pStamp, const char *const *pText)
{
    std::atomic<DEPTH_ALARM_STATE> &S = s_bAlarmActive[s_u32Source(e)];
    // Switching the alarm off clears an active one, but leaves a manual cancellation in place.
    if (fSetPoint == 0.0f) {
        if (S.load() == DEPTH_ALARM_ACTIVE) {
            s_vSet(e, DEPTH_ALARM_CLEARED, nullptr);
        }
        return FALSE;
    }
    const BOOLEAN bWithin = bDeep != FALSE ? (fDepth >= fSetPoint) : (fDepth <= fSetPoint);
    if (bWithin != FALSE) {
        // Restamped on each reading within the set point, so the clear delay starts from the last
        // such reading.
        s_vStamp(pStamp);
        // A manually cancelled alarm fails this test and stays silent for as long as the depth
        // remains within the set point.
        if (S.load() == DEPTH_ALARM_CLEARED) {
            s_vSet(e, DEPTH_ALARM_ACTIVE, pText);
            return TRUE;
        }
        return FALSE;
    }
    // The first reading outside the set point re-arms a cancelled alarm, without hysteresis and
    // without a clear message. The exchange tests and writes in one step, so a state changed by
    // the alarm task in between is not overwritten.
    DEPTH_ALARM_STATE expected = DEPTH_ALARM_MANUALLY_CANCELLED;
    if (S.compare_exchange_strong(expected, DEPTH_ALARM_CLEARED)) {
        return FALSE;
    }
    const BOOLEAN bFar = bDeep != FALSE ? (fDepth < fSetPoint - s_fHysteresisMetres())
                                        : (fDepth > fSetPoint + s_fHysteresisMetres());
    if (S.load() == DEPTH_ALARM_ACTIVE && (bFar != FALSE || s_ElapsedSince(*pStamp) > kClearAfterMs)) {
        s_vSet(e, DEPTH_ALARM_CLEARED, nullptr);
    }
    return FALSE;
}

} // namespace

// Nothing to do: static initialisation already starts both states as cleared.
void S_DEPTHALARM_vInitDepthAlarms(void) {}

DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eDepthSource) { return s_bAlarmActive[s_u32Source(eDepthSource)].load(); }

// Posts no clear message, and writes the stamps without protection, so it must not run alongside a
// compare.
void S_DEPTHALARM_vReset(void)
{
    s_bAlarmActive[0].store(DEPTH_ALARM_CLEARED);
    s_bAlarmActive[1].store(DEPTH_ALARM_CLEARED);
    s_TimeLastTriggered = 0;
    s_TimeLastTriggered2 = 0;
}

void vPostDepthAlarmMessage(DEPTH_SOURCE eDepthSource, const DEPTH_ALARM_STATE AlarmState, const char *const *pAlarmMsg)
{
    U32 u32Mailbox = 0;
    // Looked up before anything is allocated, so the early return has no block to free.
    if (H_DATABASE_bFetchU32(FCID("TALR"), &u32Mailbox, nullptr, nullptr) == FALSE) {
        return;
    }
    const BOOLEAN bLocal = eDepthSource == DEPTH_SOURCE_LOCAL_DEPTH ? TRUE : FALSE;
    // The clear message carries nothing but its command and this priority, so setting and clearing
    // must use the same value for a source.
    const ALARM_PRIORITY priority = bLocal != FALSE ? DEPTH_ALARM : REMOTE_DEPTH_ALARM;
    if (AlarmState == DEPTH_ALARM_ACTIVE) {
        auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
        pMsg->header.Cmd = CMD_ID_SET_ALARM;
        pMsg->Priority = priority;
        pMsg->pLeftIcon = nullptr;
        pMsg->pRightIcon = nullptr;
        // The shallow-only compare passes no text and gets the table of its source here.
        const char *const *ppcTable = pAlarmMsg != nullptr ? pAlarmMsg : (bLocal != FALSE ? Depth_Alarm : Remote_Depth_Alarm);
        pMsg->pMessageString = U_LANG_pcText(ppcTable);
        pMsg->InitialToneID = TONE_USE_CUSTOM;
        pMsg->pInitialCustomTone = &g_tDepthAlarmTone;
        pMsg->ReminderToneID = TONE_USE_CUSTOM;
        pMsg->pReminderCustomTone = &g_tDepthAlarmReminderTone;
        // The callback takes no argument, so each source needs its own function to mark the right
        // state.
        pMsg->pFunctionAlarmCancel = bLocal != FALSE ? vAlarmCancelledCallback : vRemoteAlarmCancelledCallback;
        s_vPost(u32Mailbox, &pMsg->header);
    } else {
        auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
        pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
        pMsg->Priority = priority;
        s_vPost(u32Mailbox, &pMsg->header);
    }
}

void vAlarmCancelledCallback(void) { s_bAlarmActive[0].store(DEPTH_ALARM_MANUALLY_CANCELLED); }
void vRemoteAlarmCancelledCallback(void) { s_bAlarmActive[1].store(DEPTH_ALARM_MANUALLY_CANCELLED); }

void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, const float fCurrentDepth,
                                                       const float fAlarmSetPoint)
{
    s_bStep(eDepthSource, fCurrentDepth, fAlarmSetPoint, FALSE, &s_TimeLastTriggered, nullptr);
}

void S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, const float fCurrentDepth,
                                                        const float fShallowAlarmSetPoint,
                                                        const float fDeepAlarmSetPoint)
{
    // Both halves work on the same state of the source. Returning after a raise keeps the deep
    // half from clearing, in the same call, what the shallow half has just raised.
    if (s_bStep(eDepthSource, fCurrentDepth, fShallowAlarmSetPoint, FALSE, &s_TimeLastTriggered2, ShallowWater2) !=
        FALSE) {
        return;
    }
    s_bStep(eDepthSource, fCurrentDepth, fDeepAlarmSetPoint, TRUE, &s_TimeLastTriggered2, Deep_Water);
}
