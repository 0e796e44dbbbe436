// The alarm task: the slots of the held alarms, the choice of the one shown,
// its tones through the tone task, its box over every view and its
// acknowledgement by a key.
#include "t_alarm.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "lang_text.h"
#include "layer_id.h"
#include "linuxsvc.h"
#include "l_mbox.h"
#include "log_me.h"
#include "shell_client.h"
#include "system_state.h"
#include "t_alarm_task.h"
#include "t_alarm_timer.h"
#include "t_display.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_keyboard.h"
#include "u_lang.h"
#include "u_reset.h"
#include "u_view.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): alarm set points' defaults and the alarm display key: a
// stronger owner's value is meant to win.

namespace {

constexpr U32 ALARM_KEYS = 0x3FE;          // every key but power
constexpr TICKS REMINDER_PAUSE_MS = 1000;  // from the end of the initial tone to the first reminder
constexpr S32 NO_ALARM_SHOWN = -1;
constexpr S32 SLOTS = NUMBER_OF_SUPPORTED_ALARMS;

// Guarded by RES_ALARMLIST (lock level LOCK_RES_TASK), which the alarm task
// takes for every change and the view task for drawing the box.
ALARM_SET_MESSAGE *pAlarmSetMessageList[SLOTS] = {}; // held messages by slot; null: free
U32 s_u32ActiveAlarmsInList = 0;                     // occupied slots
S32 s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN; // the slot shown
BOOLEAN s_bTaskRunning = TRUE;                       // FALSE from CMD_ID_SHUTDOWN on
// Alarm task only.
TIMER_INFO *s_pReminderToneTimer = nullptr; // signals SEMA_TIMER_ALARM
MBOX s_ToneMailbox = 0;                     // "TTON", read once at start

class AlarmListLock {
public:
    AlarmListLock() { L_MUTEX_LockWait(RES_ALARMLIST); }
    ~AlarmListLock() { L_MUTEX_Unlock(RES_ALARMLIST); }
    AlarmListLock(const AlarmListLock &) = delete;
    AlarmListLock &operator=(const AlarmListLock &) = delete;
};

bool s_bIsSlot(S32 s32Slot)
{
    return s32Slot >= 0 && s32Slot < SLOTS;
}

bool s_bHasInitialTone(const ALARM_SET_MESSAGE *pMsg)
{
    return pMsg->InitialToneID != TONE_USE_CUSTOM || pMsg->pInitialCustomTone != nullptr;
}

bool s_bHasReminderTone(const ALARM_SET_MESSAGE *pMsg)
{
    return pMsg->ReminderToneID != TONE_USE_CUSTOM || pMsg->pReminderCustomTone != nullptr;
}

TICKS s_ticksPlus(TICKS a, TICKS b)
{
    return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b;
}

void s_vPlayTone(TONE_SEQUENCE eToneId, const TONE_BURST *pBurst)
{
    auto *pMsg = U_SHELL_pNewMessage<MSG_PLAY_TONE>(CMD_ID_PLAY_TONE);
    pMsg->u32Priority = 0;
    pMsg->StandardToneID = eToneId;
    pMsg->pCustomTone = pBurst;
    pMsg->bAlarmTone = TRUE;
    // A refused tone is logged and freed there; the alarm stays shown.
    (void)U_SHELL_bPost(s_ToneMailbox, pMsg);
}

void s_vStartReminder(TICKS ticksDelay)
{
    L_TIMER_Start(s_pReminderToneTimer, ticksDelay, 0, SEMA_TIMER_ALARM);
}

void s_vTakeScreenAndKeys()
{
    U_VIEW_bRegisterLayer(T_ALARM_vDrawCurrentAlarm, ALARM_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    U_KEYBOARD_bRegisterKeys(M_ALARM, ALARM_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
}

void s_vReleaseScreenAndKeys()
{
    U_VIEW_bUnRegisterLayer(ALARM_LAYER);
    U_KEYBOARD_bUnregisterKeys(M_ALARM, ALARM_KEYS);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Shows the lowest occupied slot; its initial tone sounds only the first
// time it is shown. RES_ALARMLIST held.
void vGetHighestPriorityAlarm()
{
    S32 s32Lowest = NO_ALARM_SHOWN;
    for (S32 i = 0; i < SLOTS; ++i) {
        if (pAlarmSetMessageList[i] != nullptr) {
            s32Lowest = i;
            break;
        }
    }
    if (s32Lowest == NO_ALARM_SHOWN) {
        s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
        s_u32ActiveAlarmsInList = 0;
        s_vReleaseScreenAndKeys();
        L_TIMER_Stop(s_pReminderToneTimer);
        return;
    }
    if (s32Lowest == s_CurrentAlarmMessageBeingDisplayed) {
        return;
    }
    s_CurrentAlarmMessageBeingDisplayed = s32Lowest;
    L_TIMER_Stop(s_pReminderToneTimer);
    ALARM_SET_MESSAGE *pMsg = pAlarmSetMessageList[s32Lowest];
    if (s_bHasInitialTone(pMsg)) {
        s_vPlayTone(pMsg->InitialToneID, pMsg->pInitialCustomTone);
        if (s_bHasReminderTone(pMsg)) {
            // The countdown's alarm repeats back to back from the start.
            const TICKS ticksDelay =
                s32Lowest == TIMER_ALARM
                    ? T_TONE_u32CalculateToneLength(pMsg->ReminderToneID, pMsg->pReminderCustomTone)
                    : s_ticksPlus(T_TONE_u32CalculateToneLength(pMsg->InitialToneID, pMsg->pInitialCustomTone),
                                  REMINDER_PAUSE_MS);
            s_vStartReminder(ticksDelay);
        }
        pMsg->InitialToneID = TONE_USE_CUSTOM;
        pMsg->pInitialCustomTone = nullptr;
    } else if (s_bHasReminderTone(pMsg)) {
        s_vStartReminder(REMINDER_PAUSE_MS);
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Every path that removes an alarm comes here. The next alarm is chosen only
// when bChoose: a caller that changes more (a replacement, clear-all) chooses
// once at the end, so that no waiting alarm is shown for a moment and loses
// its one initial tone. RES_ALARMLIST held.
void s_vClearSlot(S32 s32Slot, bool bChoose)
{
    if (!s_bIsSlot(s32Slot) || pAlarmSetMessageList[s32Slot] == nullptr) {
        return;
    }
    H_MEMORY_vDumpMail(&pAlarmSetMessageList[s32Slot]->header);
    pAlarmSetMessageList[s32Slot] = nullptr;
    if (s32Slot == s_CurrentAlarmMessageBeingDisplayed) {
        L_TIMER_Stop(s_pReminderToneTimer);
        // Nothing is shown until the next choice; a replacement of this slot
        // is then shown as new, with its initial tone.
        s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
    }
    if (s_u32ActiveAlarmsInList > 0) {
        --s_u32ActiveAlarmsInList;
    }
    if (s_u32ActiveAlarmsInList == 0) {
        s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
        s_vReleaseScreenAndKeys();
    } else if (bChoose) {
        vGetHighestPriorityAlarm();
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("HACH"), 0, P_NORMAL);
}

void vAddAlarm(ALARM_SET_MESSAGE *pMsg, BOOLEAN bExtended)
{
    if (s_bTaskRunning == FALSE || !s_bIsSlot(pMsg->Priority)) {
        H_MEMORY_vDumpMail(&pMsg->header);
        return;
    }
    S32 s32State = 0;
    if (H_DATABASE_bFetchS32(FCID("CCST"), &s32State, nullptr, nullptr) == FALSE) {
        H_MEMORY_vDumpMail(&pMsg->header);
        return;
    }
    if (s32State == STATE_INLINE_TEST) {
        // No alarm is shown under the production test; the sender learns at once.
        if (pMsg->pFunctionAlarmCancel != nullptr) {
            pMsg->pFunctionAlarmCancel();
        }
        H_MEMORY_vDumpMail(&pMsg->header);
        return;
    }
    AlarmListLock lock;
    const S32 s32Slot = pMsg->Priority;
    if (pAlarmSetMessageList[s32Slot] != nullptr) {
        if (pAlarmSetMessageList[s32Slot]->pFunctionAlarmCancel != nullptr) {
            pAlarmSetMessageList[s32Slot]->pFunctionAlarmCancel();
        }
        s_vClearSlot(s32Slot, false); // chosen below, with the new message in place
    }
    pMsg->bExtended = bExtended;
    if (bExtended == FALSE) {
        pMsg->pLeftChoice = nullptr;
        pMsg->pRightChoice = nullptr;
        pMsg->pFunctionCbLeftKeyAction = nullptr;
        pMsg->pFunctionCbRightKeyAction = nullptr;
    }
    pAlarmSetMessageList[s32Slot] = pMsg;
    if (s_u32ActiveAlarmsInList == 0 && s_CurrentAlarmMessageBeingDisplayed != TIMER_ALARM) {
        s_vTakeScreenAndKeys();
    }
    ++s_u32ActiveAlarmsInList;
    vGetHighestPriorityAlarm();
}

void s_vHandleClear(const ALARM_CLEAR_MESSAGE *pMsg)
{
    if (s_bTaskRunning == FALSE) {
        return;
    }
    AlarmListLock lock;
    s_vClearSlot(pMsg->Priority, true);
}

bool s_bTimerWantsKeys()
{
    return T_ALARM_bTimerDisplayed() != FALSE || T_ALARM_bTimerToConfirm() != FALSE;
}

void s_vAcknowledge(const MSG_KEY_CHANGE *pMsg)
{
    AlarmListLock lock;
    const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed;
    if (!s_bIsSlot(s32Shown) || pAlarmSetMessageList[s32Shown] == nullptr) {
        return;
    }
    const ALARM_SET_MESSAGE *pShown = pAlarmSetMessageList[s32Shown];
    if (pShown->bExtended == FALSE) {
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        if (pShown->pFunctionAlarmCancel != nullptr) {
            pShown->pFunctionAlarmCancel();
        }
        s_vClearSlot(s32Shown, true);
        return;
    }
    const bool bWest = pMsg->key == KEYBIT_CURSOR && pMsg->cursor == CURSOR_WEST;
    const bool bEast = pMsg->key == KEYBIT_CURSOR && pMsg->cursor == CURSOR_EAST;
    if (!bWest && !bEast) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    const ALARM_FUNCTION pfnChoice = bWest ? pShown->pFunctionCbLeftKeyAction : pShown->pFunctionCbRightKeyAction;
    if (pfnChoice != nullptr) {
        pfnChoice();
    }
    s_vClearSlot(s32Shown, true);
}

void s_vHandleKey(const MSG_KEY_CHANGE *pMsg)
{
    if (s_bTaskRunning == FALSE) {
        return;
    }
    // Only this thread changes the shown slot: reading it unlocked is safe here.
    const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed;
    if (s32Shown == TIMER_ALARM) {
        if (s_bTimerWantsKeys()) {
            (void)T_ALARM_bHandleTimerKey(pMsg);
        }
    } else if (s32Shown == NO_ALARM_SHOWN) {
        if (T_ALARM_bTimerDisplayed() != FALSE) {
            (void)T_ALARM_bHandleTimerKey(pMsg);
        } else {
            L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        }
    } else {
        s_vAcknowledge(pMsg);
    }
}

void s_vHandleShutdown()
{
    AlarmListLock lock;
    for (S32 i = 0; i < SLOTS && s_u32ActiveAlarmsInList != 0; ++i) {
        if (pAlarmSetMessageList[i] != nullptr) {
            H_MEMORY_vDumpMail(&pAlarmSetMessageList[i]->header);
            pAlarmSetMessageList[i] = nullptr;
            --s_u32ActiveAlarmsInList;
        }
    }
    // The layer stays registered: with no slot shown it draws nothing.
    s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
    s_bTaskRunning = FALSE;
}

// Settings of alarms of other models: nothing in this model reads them, but a
// factory reset gives them their values.
void s_vFactoryValues()
{
    static const FOURCHARID s_aU32Keys[] = {FCID("SAI2"), FCID("SAI4"), FCID("SAI5"), FCID("SAI6"), FCID("SAI7"),
                                           FCID("SAI8"), FCID("SAI9"), FCID("SAIA"), FCID("SAIC")};
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SDA1"), 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SDA2"), 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SATP"), -41.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SWTP"), 0.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SAI1"), 0.0f, P_NORMAL, D_PERCENT, nullptr, DB_TIMEOUT_NEVER);
    for (FOURCHARID fcid : s_aU32Keys) {
        (void)H_DATABASE_bUpdateEverythingU32(fcid, 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
    }
}

} // namespace

void T_ALARM_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SET_ALARM:
        vAddAlarm(reinterpret_cast<ALARM_SET_MESSAGE *>(pMsg), FALSE);
        return; // held or disposed of there
    case CMD_ID_SET_EXT_ALARM:
        vAddAlarm(reinterpret_cast<ALARM_SET_MESSAGE *>(pMsg), TRUE);
        return;
    case CMD_ID_CLEAR_ALARM:
        s_vHandleClear(reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(pMsg));
        break;
    case CMD_ID_KEY_CHANGE:
        s_vHandleKey(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        T_ALARM_vResetTimer();
        s_vFactoryValues();
        break;
    case CMD_ID_SHUTDOWN:
        s_vHandleShutdown();
        break;
    default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
}

void T_ALARM_vHandleReminder(void)
{
    if (s_bTaskRunning == FALSE) {
        return;
    }
    AlarmListLock lock;
    const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed;
    if (!s_bIsSlot(s32Shown) || pAlarmSetMessageList[s32Shown] == nullptr ||
        !s_bHasReminderTone(pAlarmSetMessageList[s32Shown])) {
        return;
    }
    const ALARM_SET_MESSAGE *pMsg = pAlarmSetMessageList[s32Shown];
    BOOLEAN bStandby = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("CSBM"), &bStandby, nullptr, nullptr) != FALSE && bStandby != FALSE) {
        T_DISPLAY_vStandbyMode(FALSE);
    }
    s_vPlayTone(pMsg->ReminderToneID, pMsg->pReminderCustomTone);
    // A reminder the tone task cannot play has no length: it is not repeated
    // rather than re-sent without a pause.
    const TICKS ticksLength = T_TONE_u32CalculateToneLength(pMsg->ReminderToneID, pMsg->pReminderCustomTone);
    if (ticksLength != 0) {
        s_vStartReminder(ticksLength);
    }
}

void T_ALARM_vClearAllAlarms(void)
{
    {
        AlarmListLock lock;
        // Silent: the last clear releases box and keys, and no alarm on the
        // way is shown or sounds.
        for (S32 i = 0; i < SLOTS; ++i) {
            s_vClearSlot(i, false);
        }
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ALARM_vDrawCurrentAlarm(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    AlarmListLock lock;
    const S32 s32Shown = s_CurrentAlarmMessageBeingDisplayed;
    if (!s_bIsSlot(s32Shown) || pAlarmSetMessageList[s32Shown] == nullptr ||
        pAlarmSetMessageList[s32Shown]->pMessageString == nullptr) {
        return;
    }
    const ALARM_SET_MESSAGE *pMsg = pAlarmSetMessageList[s32Shown];
    // The message's texts are in the current language's form.
    const G_TEXT message = G_TEXT::InForm(pMsg->pMessageString);
    if (pMsg->bExtended == FALSE) {
        U_DIALOG_vDrawDialogAlarm(pBitmap, message);
        return;
    }
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, Confirm, message, pFont, G_TEXT::InForm(pMsg->pLeftChoice),
                                    G_TEXT::InForm(pMsg->pRightChoice), JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
                                    pMsg->pFunctionCbLeftKeyAction != nullptr ? TRUE : FALSE,
                                    pMsg->pFunctionCbRightKeyAction != nullptr ? TRUE : FALSE, FALSE, 0);
}

void T_ALARM_vInit(void)
{
    if (H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Alarm Task Maibox");
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("HACH"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    U32 u32ToneMailbox = 0;
    while (H_DATABASE_bFetchU32(FCID("TTON"), &u32ToneMailbox, nullptr, nullptr) == FALSE) {
        usleep(1000);
    }
    s_ToneMailbox = static_cast<MBOX>(u32ToneMailbox);
    if (s_pReminderToneTimer == nullptr) {
        s_pReminderToneTimer = L_TIMER_Allocate();
    }
    if (s_pReminderToneTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "Unable to allocate an Alarm Timer");
    }
    L_SEMA_SetPending(SEMA_CLEAR_ALARMS);
    T_ALARM_vLoadTimer();
}

ALARM_STATE T_ALARM_sState(void)
{
    AlarmListLock lock;
    U64 u64Mask = 0;
    for (S32 i = 0; i < SLOTS; ++i) {
        if (pAlarmSetMessageList[i] != nullptr) {
            u64Mask |= U64{1} << i;
        }
    }
    return ALARM_STATE{s_CurrentAlarmMessageBeingDisplayed, s_u32ActiveAlarmsInList, u64Mask, s_bTaskRunning,
                       L_TIMER_GetRemaining(s_pReminderToneTimer)};
}

const ALARM_SET_MESSAGE *T_ALARM_pHeld(ALARM_PRIORITY ePriority)
{
    AlarmListLock lock;
    return s_bIsSlot(ePriority) ? pAlarmSetMessageList[ePriority] : nullptr;
}

void T_ALARM_vReset(void)
{
    {
        AlarmListLock lock;
        for (ALARM_SET_MESSAGE *&pMsg : pAlarmSetMessageList) {
            if (pMsg != nullptr) {
                H_MEMORY_vDumpMail(&pMsg->header);
                pMsg = nullptr;
            }
        }
        s_u32ActiveAlarmsInList = 0;
        s_CurrentAlarmMessageBeingDisplayed = NO_ALARM_SHOWN;
        s_bTaskRunning = TRUE;
    }
    if (s_pReminderToneTimer != nullptr) {
        L_TIMER_Release(s_pReminderToneTimer);
        s_pReminderToneTimer = nullptr;
    }
}

void T_ALARM_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_ALARM_vInit();
    static const SEMA s_aWaitList[] = {SEMA_MBOX_ALARM, SEMA_TIMER_ALARM, SEMA_CLEAR_ALARMS, 0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_ALARM) {
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM); pMsg != nullptr; pMsg = L_MBOX_Receive(M_ALARM)) {
                T_ALARM_vHandleMessage(pMsg);
            }
        } else if (s32Sema == SEMA_TIMER_ALARM) {
            T_ALARM_vHandleReminder();
        } else if (s32Sema == SEMA_CLEAR_ALARMS) {
            T_ALARM_vClearAllAlarms();
        } else {
            ERROR_vFatal(__FILE__, __LINE__, "Invalid event");
        }
    }
}
