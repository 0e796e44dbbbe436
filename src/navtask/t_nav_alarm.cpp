// Navigation alarms and notes. The latches keep an alarm from being raised
// again every second; the tick counter clears arrival alarms and notes by
// themselves. Every message goes to the alarm task's mailbox, looked up under
// "TALR" before each send.
#include "t_nav_alarm.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "ais_target.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

// Written by the navigation task, the alarm task (cancel functions) and the
// callers of notes and errors: each flag is one atomic word.
std::atomic<BOOLEAN> s_bOffCourseAlarmActive{FALSE};
// The user cancelled the off-course alarm while its latch was set. vUpdateLatch uses this to drop
// the latch later without sending a clear.
std::atomic<BOOLEAN> s_bOffCourseAlarmCleared{FALSE};
std::atomic<BOOLEAN> s_bDriftAlarmActive{FALSE};
std::atomic<BOOLEAN> s_bDriftAlarmCleared{FALSE};
// At most one of the past-waypoint and arrival latches is set by T_NAV_vUpdateAlarms. A latch
// stays set after the alarm has gone, until the matching Complete function runs.
std::atomic<BOOLEAN> s_bPastWaypointAlarmActive{FALSE};
std::atomic<BOOLEAN> s_bArrivalAlarmActive{FALSE};
// Set by whoever runs the arrival function first: it runs once per alarm.
std::atomic<BOOLEAN> s_bArrivalFunctionCalled{FALSE};
// The user acknowledged the past-waypoint or arrival alarm shown now.
std::atomic<BOOLEAN> s_bArrivalAcknowledged{FALSE};
std::atomic<NAV_ARRIVAL_FUNCTION> s_pArrivalFunction{nullptr};
// Value of s_nTick at which an unacknowledged past-waypoint or arrival alarm is cleared and its
// handler run.
std::atomic<U32> s_nArrivalExpires{0};
// Counts calls of T_NAV_vUpdateAlarms, so the expiry is measured in updates.
std::atomic<U32> s_nTick{0};
std::atomic<BOOLEAN> s_bUIErrorActive{FALSE};
// Notes sent less notes cancelled, held at zero or above. An early cancel must not stop the
// countdown of a later note.
std::atomic<S32> s_nUINoteCount{0};
// Updates left until the note slot is cleared; zero means no timeout is running.
std::atomic<S32> s_nUINoteCountdown{0};
std::atomic<BOOLEAN> s_bAisAcknowledged{FALSE};

// Shared by the off-course and drift alarms. Messages carry a pointer to it, so it must have
// static lifetime.
constexpr TONE_BURST OffCourseTone = {
    2, 1, {{{3600, 2600, 1600}, 150, 50}, {{3600, 2600, 1600}, 400, 150}, {}, {}, {}}, 0};
constexpr TONE_BURST OffCourseReminderTone = {
    2, 1, {{{3600, 2600, 1600}, 400, 150}, {{3600, 2600, 1600}, 400, 1500}, {}, {}, {}}, 0};

BOOLEAN bAlarmMailbox(U32 *pu32Mbox)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(FCID("TALR"), pu32Mbox, &bValid, nullptr);
}

// Asks for removal by priority alone. Without an alarm mailbox nothing is allocated or sent.
void vClearAlarm(ALARM_PRIORITY ePriority)
{
    U32 u32Mbox = 0;
    if (!bAlarmMailbox(&u32Mbox)) {
        return;
    }
    auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
    pMsg->Priority = ePriority;
    // A nonzero result means the message was not queued, so it is still owned here and must be
    // freed. After success it must not be touched.
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) {
        H_MEMORY_vFree(pMsg);
    }
}

// Returns a zeroed message, so a field the caller leaves alone is null or zero. The extra bytes
// lie directly behind the structure and share its allocation. The caller must hand the block to
// vSend or free it.
ALARM_SET_MESSAGE *pNewSetMessage(ALARM_PRIORITY ePriority, U32 u32ExtraBytes)
{
    auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE) + u32ExtraBytes));
    std::memset(pMsg, 0, sizeof(ALARM_SET_MESSAGE) + u32ExtraBytes);
    pMsg->header.Cmd = CMD_ID_SET_ALARM;
    pMsg->Priority = ePriority;
    return pMsg;
}

// Takes ownership of pMsg in either case: it is queued, or freed here when the send fails.
void vSend(U32 u32Mbox, ALARM_SET_MESSAGE *pMsg)
{
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != 0) {
        H_MEMORY_vFree(pMsg);
    }
}

// Sends a note or an error for the NAV_UI_ALARM slot. A note's text travels
// inside its own message block, so it lives exactly as long as the alarm
// that shows it and no later note can rewrite it.
BOOLEAN bSendUIMessage(const char *pText, BOOLEAN bCopyText, ALARM_FUNCTION pfnCancel)
{
    U32 u32Mbox = 0;
    if (!bAlarmMailbox(&u32Mbox)) {
        return FALSE;
    }
    ALARM_SET_MESSAGE *pMsg = pNewSetMessage(NAV_UI_ALARM, bCopyText ? NAV_NOTE_BYTES : 0);
    if (bCopyText) {
        // pMsg + 1 is the first byte behind the structure, where the NAV_NOTE_BYTES requested
        // above begin.
        char *pcCopy = reinterpret_cast<char *>(pMsg + 1);
        U_WSTRING_vw_strncpy(pcCopy, pText, NAV_NOTE_BYTES - 2, FALSE);
        // Two zero bytes end the text whether its characters are one or two bytes wide.
        pcCopy[NAV_NOTE_BYTES - 2] = 0;
        pcCopy[NAV_NOTE_BYTES - 1] = 0;
        pMsg->pMessageString = pcCopy;
    } else {
        // Only the pointer travels here, so the caller's text must outlive the alarm.
        pMsg->pMessageString = pText;
    }
    pMsg->pFunctionAlarmCancel = pfnCancel;
    vSend(u32Mbox, pMsg);
    return TRUE;
}

// Runs the arrival function once for the alarm being shown.
void vRunArrivalFunction()
{
    // The exchange lets one caller through per alarm. The flag is reset only when
    // T_NAV_vUpdateAlarms raises the next one.
    if (s_bArrivalFunctionCalled.exchange(TRUE) != FALSE) {
        return;
    }
    NAV_ARRIVAL_FUNCTION pfn = s_pArrivalFunction.load();
    if (pfn == nullptr) {
        return;
    }
    // The handler is given the function that releases the latch and has to call it when done.
    // Until then no further past-waypoint or arrival alarm is raised.
    pfn(s_bPastWaypointAlarmActive.load() ? T_NAV_vPastWaypointAlarmCancelledComplete
                                          : T_NAV_vArrivalAlarmCancelledComplete);
}

// Turns a condition sampled at each update into one set and at most one clear. For the samples 1,
// 1, 1, 0 the alarm is sent at the first and cleared at the last. If the user cancels at the
// second, the third does not raise it again, and the fourth only resets both flags.
void vUpdateLatch(BOOLEAN bCondition, std::atomic<BOOLEAN> &bActive, std::atomic<BOOLEAN> &bCleared,
                  ALARM_PRIORITY ePriority)
{
    if (bCondition) {
        if (!bActive.load()) {
            bActive.store(TRUE);
            T_NAV_vSetAlarm(ePriority, nullptr);
        }
    } else if (bActive.load()) {
        bActive.store(FALSE);
        if (bCleared.exchange(FALSE) == FALSE) {
            vClearAlarm(ePriority);
        }
    }
}

} // namespace

void T_NAV_ALARM_vInit(void)
{
}

// Puts the state back to its start values without sending anything to the alarm task.
void T_NAV_ALARM_vResetForTest(void)
{
    for (std::atomic<BOOLEAN> *p : {&s_bOffCourseAlarmActive, &s_bOffCourseAlarmCleared, &s_bDriftAlarmActive,
                                    &s_bDriftAlarmCleared, &s_bPastWaypointAlarmActive, &s_bArrivalAlarmActive,
                                    &s_bArrivalFunctionCalled, &s_bArrivalAcknowledged, &s_bUIErrorActive,
                                    &s_bAisAcknowledged}) {
        p->store(FALSE);
    }
    s_pArrivalFunction.store(nullptr);
    s_nArrivalExpires.store(0);
    s_nTick.store(0);
    s_nUINoteCount.store(0);
    s_nUINoteCountdown.store(0);
}

// Picks tone, text and cancel function by priority, with the text in the language current at this
// moment. pMessageString is used for AIS_CPA_ALARM only and is passed on uncopied, so it must stay
// valid while the alarm is shown.
void T_NAV_vSetAlarm(ALARM_PRIORITY AlarmPriority, const char *pMessageString)
{
    U32 u32Mbox = 0;
    if (!bAlarmMailbox(&u32Mbox)) {
        return;
    }
    const int nLang = nCurrentLanguage();
    ALARM_SET_MESSAGE *pMsg = pNewSetMessage(AlarmPriority, 0);
    switch (AlarmPriority) {
    case NAV_OFF_COURSE_ALARM:
    case NAV_DRIFT_ALARM:
        pMsg->InitialToneID = TONE_USE_CUSTOM;
        pMsg->pInitialCustomTone = &OffCourseTone;
        pMsg->ReminderToneID = TONE_USE_CUSTOM;
        pMsg->pReminderCustomTone = &OffCourseReminderTone;
        if (AlarmPriority == NAV_OFF_COURSE_ALARM) {
            pMsg->pMessageString = Off_Course_Alarm[nLang];
            pMsg->pFunctionAlarmCancel = T_NAV_vOffCourseAlarmCancelled;
        } else {
            pMsg->pMessageString = Drift_Alarm[nLang];
            pMsg->pFunctionAlarmCancel = T_NAV_vDriftAlarmCancelled;
        }
        break;
    case NAV_PAST_WAYPOINT_ALARM:
        pMsg->InitialToneID = TONE_GENERAL_ALERT;
        pMsg->pMessageString = Past_Waypoint[nLang];
        pMsg->pFunctionAlarmCancel = T_NAV_vPastWaypointAlarmCancelled;
        break;
    case NAV_ARRIVAL_ALARM:
        pMsg->InitialToneID = TONE_GENERAL_ALERT;
        pMsg->pMessageString = Arrival_Alarm[nLang];
        pMsg->pFunctionAlarmCancel = T_NAV_vArrivalAlarmCancelled;
        break;
    case AIS_CPA_ALARM:
        pMsg->InitialToneID = TONE_GENERAL_ALERT;
        pMsg->pMessageString = pMessageString;
        pMsg->pFunctionAlarmCancel = T_NAV_vAisAlarmCancelled;
        break;
    default:
        // An unknown priority is never sent, so the message has to be released here.
        H_MEMORY_vFree(pMsg);
        return;
    }
    vSend(u32Mbox, pMsg);
}

// One step of the alarm clock. The handler is stored first, so an alarm that ends in this call
// uses the one just passed. Off-course and drift follow their conditions, while past-waypoint and
// arrival share one cycle of raise, acknowledge or expire, handler, release.
void T_NAV_vUpdateAlarms(BOOLEAN bOffCourse, BOOLEAN bDrift, BOOLEAN bPastWaypoint, BOOLEAN bArrival,
                         NAV_ARRIVAL_FUNCTION pArrivalFunction)
{
    s_pArrivalFunction.store(pArrivalFunction);
    vUpdateLatch(bOffCourse, s_bOffCourseAlarmActive, s_bOffCourseAlarmCleared, NAV_OFF_COURSE_ALARM);
    vUpdateLatch(bDrift, s_bDriftAlarmActive, s_bDriftAlarmCleared, NAV_DRIFT_ALARM);

    const BOOLEAN bLatched = s_bPastWaypointAlarmActive.load() || s_bArrivalAlarmActive.load();
    if (!bLatched && (bPastWaypoint || bArrival)) {
        // When both conditions hold, past-waypoint wins and the arrival alarm is not raised.
        if (bPastWaypoint) {
            s_bPastWaypointAlarmActive.store(TRUE);
            T_NAV_vSetAlarm(NAV_PAST_WAYPOINT_ALARM, nullptr);
        } else {
            s_bArrivalAlarmActive.store(TRUE);
            T_NAV_vSetAlarm(NAV_ARRIVAL_ALARM, nullptr);
        }
        s_bArrivalAcknowledged.store(FALSE);
        s_bArrivalFunctionCalled.store(FALSE);
        // Raised at tick 10, the alarm expires at 15. The tick advances once per call, so that is
        // the fifth update after this one.
        s_nArrivalExpires.store(s_nTick.load() + 5);
    }

    // The latch can outlast the handler call while its completion is pending; the called flag
    // keeps later updates from starting the handler again.
    if ((s_bPastWaypointAlarmActive.load() || s_bArrivalAlarmActive.load()) && !s_bArrivalFunctionCalled.load()) {
        if (s_bArrivalAcknowledged.load()) {
            // The user removed the alarm: the handler runs now, nothing to clear.
            vRunArrivalFunction();
        } else if (s_nTick.load() >= s_nArrivalExpires.load()) {
            // The clear must come before the handler, which may release the past-waypoint latch.
            // The test would then pick the wrong priority.
            vClearAlarm(s_bPastWaypointAlarmActive.load() ? NAV_PAST_WAYPOINT_ALARM : NAV_ARRIVAL_ALARM);
            vRunArrivalFunction();
        }
    }

    s_nTick.fetch_add(1);

    if (s_nUINoteCountdown.load() != 0) {
        // fetch_sub returns the old value, so subtracting 1 gives the new one. A countdown of 5
        // reaches zero, and clears the note, in the fifth update.
        if (s_nUINoteCountdown.fetch_sub(1) - 1 <= 0) {
            s_nUINoteCountdown.store(0);
            vClearAlarm(NAV_UI_ALARM);
            s_nUINoteCount.store(0);
        }
    }
}

// Carries the user's acknowledgement to the targets. The cancel function does not say which target
// was meant, so each one with an active alarm is marked. T_NAV_vUpdateAisAlarm then ends those
// alarms without a clear message.
void T_NAV_vApplyAisAcknowledgement(void)
{
    if (s_bAisAcknowledged.exchange(FALSE) == FALSE) {
        return;
    }
    ais_DeviceInfo *pTarget = nullptr;
    // The scan ends at the first FALSE, which also comes at once when no AIS hooks are installed.
    for (S32 nIndex = 0; T_NAV_bScanAisPoints(nIndex, &pTarget); nIndex++) {
        if (pTarget->bAisAlarmActive) {
            pTarget->bAisAlarmCleared = TRUE;
        }
    }
}

// Per-target counterpart of vUpdateLatch, with the flags kept in the target itself. The alarm is
// sent only on the change to active, so repeated calls with TRUE neither resend it nor rewrite its
// text.
void T_NAV_vUpdateAisAlarm(BOOLEAN bAisAlarm, ais_DeviceInfo *pAisInfo)
{
    if (pAisInfo == nullptr) {
        return;
    }
    if (bAisAlarm) {
        if (pAisInfo->bAisAlarmActive) {
            return;
        }
        pAisInfo->bAisAlarmActive = TRUE;
        char acNumber[24];
        std::snprintf(acNumber, sizeof acNumber, " <%ld>", static_cast<long>(pAisInfo->aisInfo.MMSI));
        // The text is built inside the target because the alarm message keeps a pointer to it; a
        // local buffer would be gone when the alarm is shown.
        char *pcText = pAisInfo->sAlarmString;
        const U32 u32Limit = AIS_ALARM_STRING_BYTES - 2;
        U_WSTRING_vw_strncpy(pcText, Ais_Alarm[nCurrentLanguage()], u32Limit, FALSE);
        if (U_WSTRING_bIsUnicodeLanguage()) {
            U_WSTRING_vAscii2UnicodeCat(pcText, acNumber, u32Limit);
        } else {
            // The bound is the room left after the prefix, since strncat counts appended
            // characters and not the buffer size. An MMSI of 123456789 appends " <123456789>".
            std::strncat(pcText, acNumber, u32Limit - std::strlen(pcText));
        }
        pcText[AIS_ALARM_STRING_BYTES - 2] = 0;
        pcText[AIS_ALARM_STRING_BYTES - 1] = 0;
        T_NAV_vSetAlarm(AIS_CPA_ALARM, pcText);
    } else if (pAisInfo->bAisAlarmActive) {
        pAisInfo->bAisAlarmActive = FALSE;
        if (pAisInfo->bAisAlarmCleared) {
            pAisInfo->bAisAlarmCleared = FALSE;
        } else {
            vClearAlarm(AIS_CPA_ALARM);
        }
    }
}

void T_NAV_vSetNavUIError(MENU_TEXT pMessageText)
{
    // The old error is cleared before the new one is sent. Both use NAV_UI_ALARM, so a clear sent
    // afterwards would be aimed at the new error too.
    if (s_bUIErrorActive.exchange(FALSE)) {
        vClearAlarm(NAV_UI_ALARM);
    }
    (void)bSendUIMessage(pMessageText[nCurrentLanguage()], FALSE, T_NAV_vUIErrorCancelled);
    s_bUIErrorActive.store(TRUE);
}

void T_NAV_vClearNavUIError(void)
{
    vClearAlarm(NAV_UI_ALARM);
    s_bUIErrorActive.store(FALSE);
}

void T_NAV_vSetNavUINote(MENU_TEXT pMessageText, const char *sParam, BOOLEAN bParamWyptName)
{
    T_NAV_vSetNavUINoteWithTimeout(pMessageText, sParam, 5, bParamWyptName);
}

// Builds the note by one of two routes. Wide text goes through the U_WSTRING functions, and
// everything else is assembled byte by byte below. sParam may be null, and bParamWyptName tells
// that it is a waypoint name, which needs different conversion from plain text.
void T_NAV_vSetNavUINoteWithTimeout(MENU_TEXT pMessageText, const char *sParam, S32 nUINoteCountdown,
                                    BOOLEAN bParamWyptName)
{
    char acResult[NAV_NOTE_BYTES] = {};
    const int nLang = nCurrentLanguage();
    const char *pcText = pMessageText[nLang];
    const BOOLEAN bUnicodeLanguage = U_LANG_bIsUnicodeLanguage(static_cast<U32>(nLang));
    if (bUnicodeLanguage && U_WSTRING_bIsUnicodeLanguage()) {
        if (sParam == nullptr) {
            U_WSTRING_vw_strncpy(acResult, pcText, NAV_NOTE_BYTES - 2, TRUE);
        } else {
            const char *apArgs[1] = {sParam};
            if (bParamWyptName) {
                U_WSTRING_vReplaceCrossHatchWithWString(pcText, acResult, apArgs, 1, FALSE, TRUE);
            } else {
                U_WSTRING_vReplaceCrossHatchWithNString(pcText, acResult, apArgs, 1, FALSE, TRUE);
            }
        }
    } else {
        char acNarrowName[24] = {};
        const char *pcParam = sParam;
        // The narrow route cannot copy a wide name byte by byte, because a zero byte inside it
        // would end the copy early.
        if (bUnicodeLanguage && bParamWyptName && sParam != nullptr) {
            U_WSTRING_vUnicode2Ascii(acNarrowName, sParam, 20, FALSE);
            pcParam = acNarrowName;
        }
        // Only the first {...} is a placeholder; the result always ends
        // within the buffer.
        U32 u32Out = 0;
        const U32 u32Limit = NAV_NOTE_BYTES - 1;
        const char *pcBrace = std::strchr(pcText, '{');
        const char *pcStop = pcBrace != nullptr ? pcBrace : pcText + std::strlen(pcText);
        for (const char *pc = pcText; pc < pcStop && u32Out < u32Limit; pc++) {
            acResult[u32Out++] = *pc;
        }
        // "Saved {0} now" with "ABC" gives "Saved ABC now"; a null parameter just removes the
        // placeholder. Text without a brace was already copied whole, and the parameter is
        // ignored.
        if (pcBrace != nullptr) {
            for (const char *pc = pcParam; pc != nullptr && *pc != 0 && u32Out < u32Limit; pc++) {
                acResult[u32Out++] = *pc;
            }
            const char *pcClose = std::strchr(pcBrace, '}');
            if (pcClose != nullptr) {
                for (const char *pc = pcClose + 1; *pc != 0 && u32Out < u32Limit; pc++) {
                    acResult[u32Out++] = *pc;
                }
            }
        }
        acResult[u32Out] = 0;
    }
    acResult[NAV_NOTE_BYTES - 2] = 0;
    acResult[NAV_NOTE_BYTES - 1] = 0;
    // The local buffer may be passed because the note's text is copied into its message.
    T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(acResult, nUINoteCountdown);
}

// A positive nUINoteCountdown is the number of updates until the clear, zero leaves the note
// without a timeout, and a negative value clears it at the next update. Each note restarts the
// countdown for the shared slot. If no mailbox is found, count and countdown stay as they were.
void T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(const char *pString, S32 nUINoteCountdown)
{
    if (!bSendUIMessage(pString, TRUE, T_NAV_vUINoteCancelled)) {
        return;
    }
    s_nUINoteCountdown.store(nUINoteCountdown);
    s_nUINoteCount.fetch_add(1);
}

void T_NAV_ALARM_vSetNavUIRawNote(const char *pString)
{
    T_NAV_ALARM_vSetNavUIRawNoteWithTimeout(pString, 5);
}

void T_NAV_vOffCourseAlarmCancelled(void)
{
    // The active latch is left set on purpose: dropping it here would raise the alarm again at the
    // next update while the boat is still off course.
    s_bOffCourseAlarmCleared.store(TRUE);
}

void T_NAV_vDriftAlarmCancelled(void)
{
    s_bDriftAlarmCleared.store(TRUE);
}

// The alarm task holds its list lock here: the arrival handler (which takes
// the navigation lock and sends messages) waits for the navigation task's
// next update.
void T_NAV_vPastWaypointAlarmCancelled(void)
{
    s_bArrivalAcknowledged.store(TRUE);
}

void T_NAV_vArrivalAlarmCancelled(void)
{
    s_bArrivalAcknowledged.store(TRUE);
}

// Not under the alarm task's lock: the targets are marked by the navigation
// task's next AIS walk, which holds RES_AIS_DATA anyway.
void T_NAV_vAisAlarmCancelled(void)
{
    s_bAisAcknowledged.store(TRUE);
}

void T_NAV_vUIErrorCancelled(void)
{
    // With the flag down, the next T_NAV_vSetNavUIError sends no clear first.
    s_bUIErrorActive.store(FALSE);
}

void T_NAV_vUINoteCancelled(void)
{
    // With two notes counted, the first cancel takes the count from 2 to 1 and the countdown runs
    // on; the second reaches zero and stops it.
    if (s_nUINoteCount.fetch_sub(1) - 1 <= 0) {
        s_nUINoteCount.store(0);
        s_nUINoteCountdown.store(0);
    }
}

void T_NAV_vPastWaypointAlarmCancelledComplete(void)
{
    // Releases the latch. If the condition still holds at the next update, a new alarm is raised.
    s_bPastWaypointAlarmActive.store(FALSE);
}

void T_NAV_vArrivalAlarmCancelledComplete(void)
{
    s_bArrivalAlarmActive.store(FALSE);
}
