// The alarm timer: a countdown of up to 23:59:59 set in its own editor,
// started and stopped from the Alarms tab, that raises TIMER_ALARM when it
// runs out and asks "Clear" or "Repeat". Its state is used on four threads
// (menu actions, the alarm task's keys and reset, the information task's
// once-a-second check, the view task's drawing) under one module mutex.
#include "t_alarm_timer.h"

#include <cstdio>
#include <mutex>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "h_tick.h"
#include "item_priority.h"
#include "lang_text.h"
#include "layer_id.h"
#include "linuxsvc.h"
#include "menu_priority.h"
#include "shell_client.h"
#include "t_alarm.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_menu.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_keyboard.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_view.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): the alarm timer's display values, rewritten every second: a
// test-mode owner's value is meant to win.

namespace {

// The editor registers its keys in two parts because the cursor key needs KEY_CHANGE, which also
// reports its release, while the others need only KEY_DOWN. 0x3EE and 0x10 share no bit and
// together make 0x3FE, so unregistering KEYS_ALL removes both parts at once.
constexpr U32 KEYS_EDITOR = 0x3EE; // every key but power and cursor
constexpr U32 KEYS_CURSOR = 0x10;
constexpr U32 KEYS_ALL = 0x3FE;    // every key but power
// Counted in calls of T_ALARM_vCheckTimer, not on the clock. The 30 calls after the run-out raise
// ConfirmTimer to 30, and the 31st stops the timer.
constexpr U8 CONFIRM_SECONDS = 30;

// The values double as row numbers and their order matters: rows below ITEM_SAVE_AND_START hold
// numbers, the focus moves by adding or subtracting 1, and s_vDrawEditor uses the value as index
// into its labels and fields.
typedef enum tag_TIMER_ITEM : U8 {
    ITEM_HOURS = 0,
    ITEM_MINUTES = 1,
    ITEM_SECONDS = 2,
    ITEM_SAVE_AND_START = 3,
    ITEM_SAVE_AND_CLOSE = 4,
    ITEM_NUM_OF_ITEMS = 5,
} TIMER_ITEM;

// Everything below is guarded by s_CountdownLock (lock level
// LOCK_ALARM_COUNTDOWN), held for each whole operation.
std::mutex s_CountdownLock;
// The duration is held twice, here and as hours, minutes and seconds below. Code that sets the
// total must call s_vSplit and code that changes a part must call s_vJoin, or the editor shows one
// duration and the countdown runs another.
U32 s_u32TimerValue = 0;        // duration in seconds (the edited one while the editor is open)
U32 s_u32TimerValueHours = 0;   // 0..23
U32 s_u32TimerValueMinutes = 0; // 0..59
U32 s_u32TimerValueSeconds = 0; // 0..59
U32 s_u32TimerValueOld = 0;     // the duration when the editor opened
U32 s_u32StartTimer = 0;        // millisecond clock at the start
U32 s_u32ExceedTimer = 0;       // start + duration x 1000, modulo 2^32
BOOLEAN s_bTimerLaunched = FALSE;  // counting down
BOOLEAN s_bTimerDisplayed = FALSE; // editor open
BOOLEAN s_bTimerToConfirm = FALSE; // run out, awaiting the answer
BOOLEAN s_bExitWarning = FALSE;    // "Save Changes?" is up
BOOLEAN s_bCursorPressed = FALSE;  // the cursor key is held
CURSOR_POSITION s_cpCursorPosition = CURSOR_ILLEGAL;
U8 s_u8TimerHighlightItem = ITEM_HOURS;
U8 u8steps = 0;      // frames drawn while held sideways on a number row
U8 ConfirmTimer = 0; // seconds waited for the answer

using Guard = std::lock_guard<std::mutex>;

// The free-running millisecond clock; tests put their own in.
U32 (*s_pfnClock)() = H_TICK_u32ReadFreeRunningTimerInMilliSeconds;

void s_vGood()
{
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void s_vBad()
{
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// Derives the three parts from the total: 3725 gives 3725 / 3600 = 1 hour, 62 % 60 = 2 minutes and
// 5 seconds. Like the other helpers that touch the state, it expects the caller to hold
// s_CountdownLock; std::mutex is not recursive, so taking it again here would be an error.
void s_vSplit()
{
    s_u32TimerValueHours = s_u32TimerValue / 3600;
    s_u32TimerValueMinutes = (s_u32TimerValue / 60) % 60;
    s_u32TimerValueSeconds = s_u32TimerValue % 60;
}

// The inverse of s_vSplit. With each part at its limit, 23, 59 and 59, the total is 86399.
void s_vJoin()
{
    s_u32TimerValue = s_u32TimerValueHours * 3600 + s_u32TimerValueMinutes * 60 + s_u32TimerValueSeconds;
}

// Gives nullptr for the two action rows, which have no number. Callers must test for it or have
// dealt with those rows before.
U32 *s_pField(U8 u8Item)
{
    switch (u8Item) {
    case ITEM_HOURS:
        return &s_u32TimerValueHours;
    case ITEM_MINUTES:
        return &s_u32TimerValueMinutes;
    case ITEM_SECONDS:
        return &s_u32TimerValueSeconds;
    default:
        return nullptr;
    }
}

U32 s_u32Max(U8 u8Item)
{
    return u8Item == ITEM_HOURS ? 23 : 59;
}

void s_vWrite(FOURCHARID fcid, U32 u32Value)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
}

// bRunning is the state being entered. Start and Stop share the position MENU_ALARM_TIMER_START,
// so the item of the other state is taken out before the new one goes in.
void s_vMenuItem(bool bRunning)
{
    (void)U_MENU_bUnregisterMainMenuItem(bRunning ? Start_Timer : Stop_Timer, Alarms);
    (void)U_MENU_bRegisterMainActionMenu(bRunning ? Stop_Timer : Start_Timer, Alarms, MENU_ALARM_TIMER_START,
                                         bRunning ? T_ALARM_vClearTimer : T_ALARM_vStartTimer, FALSE, M_BASIC);
}

// Raises (bSet) or clears the alarm task's TIMER_ALARM. The mailbox is looked up on each call, and
// when it is not published nothing is allocated or sent; the run-out question does not depend on
// it.
void s_vPostTimerAlarm(bool bSet)
{
    MBOX mbox = 0;
    if (U_SHELL_bFindMailbox(FCID("TALR"), &mbox) == FALSE) {
        return;
    }
    if (bSet) {
        auto *pMsg = U_SHELL_pNewMessage<ALARM_SET_MESSAGE>(CMD_ID_SET_ALARM);
        pMsg->Priority = TIMER_ALARM;
        pMsg->InitialToneID = TONE_ALARM_ALERT;
        pMsg->ReminderToneID = TONE_ALARM_ALERT;
        (void)U_SHELL_bPost(mbox, pMsg); // a refusal is logged and freed there; the countdown goes on
    } else {
        auto *pMsg = U_SHELL_pNewMessage<ALARM_CLEAR_MESSAGE>(CMD_ID_CLEAR_ALARM);
        pMsg->Priority = TIMER_ALARM;
        (void)U_SHELL_bPost(mbox, pMsg); // as above
    }
}

// Also serves as a restart: a countdown that is already running simply gets a new start and end.
void s_vCountFromNow()
{
    s_u32StartTimer = s_pfnClock();
    // The sum may wrap. Starting at 4294967000 with 60 seconds gives 59704, which
    // T_ALARM_vCheckTimer copes with by comparing distances from the start. The longest editor
    // duration, 86399 seconds, is 86399000 ms and fits in 32 bits.
    s_u32ExceedTimer = s_u32StartTimer + s_u32TimerValue * 1000u;
    s_bTimerLaunched = TRUE;
    s_vMenuItem(true);
}

// Stop: shared by "Stop Timer", "Clear", the unanswered run-out and the reset.
void s_vStop()
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ITAW"), static_cast<S32>(s_u32TimerValue), P_NORMAL, D_TIME, nullptr,
                                          DB_TIMEOUT_NEVER);
    s_vMenuItem(false);
    // The question's layer and keys go only when the question is up: the
    // alarm box of another alarm and an open editor hold the same mailbox's
    // keys, and a stop must not take them away.
    if (s_bTimerToConfirm != FALSE) {
        (void)U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
        // An open editor still needs the keys registered for M_ALARM, so they are given up only
        // when the question was their sole user.
        if (s_bTimerDisplayed == FALSE) {
            (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, KEYS_ALL);
        }
        // The alarm is raised together with the question in T_ALARM_vCheckTimer, so there is one
        // to clear only inside this branch.
        s_vPostTimerAlarm(false);
    }
    // Must come after the branch above, which uses this flag to decide whether there is a question
    // to take down.
    s_bTimerToConfirm = FALSE;
    s_bTimerLaunched = FALSE;
}

// Takes the editor off the screen and gives up its keys without touching the duration. The caller
// decides whether the edited value is kept, stored or put back.
void s_vCloseEditor()
{
    s_bTimerDisplayed = FALSE;
    s_bExitWarning = FALSE;
    (void)U_VIEW_bUnRegisterLayer(ALARM_TIMER_LAYER);
    (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, KEYS_ALL);
}

// The start step for callers that already hold the lock. A duration of 0 is refused with the bad
// click and changes nothing, so a running countdown would go on.
void s_vStartLocked()
{
    if (s_u32TimerValue == 0) {
        s_vBad();
        return;
    }
    s_vGood();
    s_vCountFromNow();
}

// Keys while the run-out question is up: east repeats the countdown with the present duration,
// west clears it. Exit does not dismiss the question, so it ends by one of these answers, by
// T_ALARM_vCheckTimer's time limit or by another stop.
void s_vAnswerKey(const MSG_KEY_CHANGE *pMsg)
{
    if (pMsg->key == KEYBIT_CURSOR && pMsg->cursor == CURSOR_EAST) {
        (void)U_VIEW_bUnRegisterLayer(ALARM_TIMER_WARNING_LAYER);
        (void)U_KEYBOARD_bUnregisterKeys(M_ALARM, KEYS_ALL);
        s_vPostTimerAlarm(false);
        s_bTimerToConfirm = FALSE;
        // The duration can be 0 here, since the editor can save 0 while a countdown runs. The
        // question then closes with the bad click and no new countdown starts.
        if (s_u32TimerValue != 0) {
            s_vGood();
            s_vCountFromNow();
        } else {
            s_vBad();
        }
    } else if (pMsg->key == KEYBIT_CURSOR && pMsg->cursor == CURSOR_WEST) {
        s_vGood();
        s_vStop();
    } else if (pMsg->key == KEYBIT_EXIT) {
        // ignored, without click
    } else if (pMsg->key == KEYBIT_CURSOR && pMsg->cursor == CURSOR_UP) {
        s_cpCursorPosition = CURSOR_ILLEGAL;
        s_bCursorPressed = FALSE;
    } else {
        s_vBad();
    }
}

// East confirms or increases. While "Save Changes?" is up it means Yes, whichever row has the
// focus, and so takes the same path as the Save row. Saving does not move the end of a countdown
// that is already running.
void s_vEditorEast()
{
    if (s_bExitWarning != FALSE || s_u8TimerHighlightItem == ITEM_SAVE_AND_CLOSE) {
        s_vCloseEditor();
        s_vWrite(FCID("STAW"), s_u32TimerValue);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ITAW"), static_cast<S32>(s_u32TimerValue), P_NORMAL, D_TIME, nullptr,
                                              DB_TIMEOUT_NEVER);
        s_vGood();
        return;
    }
    if (s_u8TimerHighlightItem == ITEM_SAVE_AND_START) {
        // Tested before the editor closes, because s_vStartLocked would refuse a 0 only after the
        // editor had gone. This way the user stays in the editor and can correct the value.
        if (s_u32TimerValue == 0) {
            s_vBad();
            return;
        }
        s_vCloseEditor();
        s_vStartLocked();
        s_vWrite(FCID("STAW"), s_u32TimerValue);
        return;
    }
    // Not null here: both action rows have returned above, which leaves the three number rows.
    U32 *pField = s_pField(s_u8TimerHighlightItem);
    // Each part stops at its own limit without a carry: at 59 minutes another press gives the bad
    // click and leaves the hours as they are.
    if (*pField < s_u32Max(s_u8TimerHighlightItem)) {
        ++*pField;
        s_vJoin();
        s_vGood();
    } else {
        s_vBad();
    }
}

// West declines or decreases. While "Save Changes?" is up it means No: the duration from the
// opening of the editor comes back, and s_vSplit brings the three parts in line with it. On the
// action rows it only gives the bad click.
void s_vEditorWest()
{
    if (s_bExitWarning != FALSE) {
        s_u32TimerValue = s_u32TimerValueOld;
        s_vSplit();
        s_vCloseEditor();
        s_vGood();
        return;
    }
    U32 *pField = s_pField(s_u8TimerHighlightItem);
    if (pField != nullptr && *pField > 0) {
        --*pField;
        s_vJoin();
        s_vGood();
    } else {
        s_vBad();
    }
}

// Exit closes at once when the duration equals the one at opening. Values are compared, not key
// presses, so going from 60 to 61 and back to 60 closes without a question. Once the question is
// up Exit is refused, and only east or west answers it.
void s_vEditorKey(const MSG_KEY_CHANGE *pMsg)
{
    if (pMsg->key == KEYBIT_EXIT) {
        if (s_bExitWarning != FALSE) {
            s_vBad();
        } else if (s_u32TimerValue == s_u32TimerValueOld) {
            s_vGood();
            s_vCloseEditor();
        } else {
            s_vGood();
            s_bExitWarning = TRUE;
        }
        return;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        s_vBad();
        return;
    }
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
        const bool bNorth = pMsg->cursor == CURSOR_NORTH;
        // The focus stops at the first and last row instead of wrapping, which keeps it within 0
        // to 4 for the arithmetic below. While the question is up it does not move at all.
        if (s_bExitWarning != FALSE || (bNorth && s_u8TimerHighlightItem == ITEM_HOURS) ||
            (!bNorth && s_u8TimerHighlightItem == ITEM_SAVE_AND_CLOSE)) {
            s_vBad();
        } else {
            s_u8TimerHighlightItem = static_cast<U8>(s_u8TimerHighlightItem + (bNorth ? -1 : 1));
            s_vGood();
        }
        break;
    }
    case CURSOR_EAST:
        s_vEditorEast();
        break;
    case CURSOR_WEST:
        s_vEditorWest();
        break;
    // CURSOR_UP is the release of the cursor key, not a direction; north is CURSOR_NORTH.
    // Forgetting the held position here is what ends the repeat in s_vHoldStep.
    case CURSOR_UP:
        s_cpCursorPosition = CURSOR_ILLEGAL;
        s_bCursorPressed = FALSE;
        break;
    default:
        // Another direction is not a sideways hold. T_ALARM_bHandleTimerKey has just recorded it
        // as held, so it is wiped for s_vHoldStep.
        s_cpCursorPosition = CURSOR_ILLEGAL;
        s_vBad();
        break;
    }
}

// One frame's hold-to-change step (view task).
void s_vHoldStep()
{
    const bool bSideways = s_bCursorPressed != FALSE &&
                           (s_cpCursorPosition == CURSOR_EAST || s_cpCursorPosition == CURSOR_WEST);
    U32 *pField = s_pField(s_u8TimerHighlightItem);
    if (!bSideways || pField == nullptr || s_bExitWarning != FALSE) {
        // Letting go, moving to an action row or opening the question restarts the delay, so the
        // next hold begins slowly again.
        u8steps = 0;
        return;
    }
    ++u8steps;
    // The first three frames change nothing. The key press itself has already made one step in
    // s_vEditorEast or s_vEditorWest, so a short tap changes the number by just one.
    if (u8steps <= 3) {
        return;
    }
    const U32 u32Max = s_u32Max(s_u8TimerHighlightItem);
    // The change speeds up with the length of the hold: frame 4 makes 1 step, frames 5 to 9 make 2
    // and frames 10 to 14 make 3. The limit is tested for each step, so a fast hold stops exactly
    // at 0 or the maximum.
    for (U32 i = 0; i < 1u + u8steps / 5u; ++i) {
        if (s_cpCursorPosition == CURSOR_EAST && *pField < u32Max) {
            ++*pField;
        } else if (s_cpCursorPosition == CURSOR_WEST && *pField > 0) {
            --*pField;
        }
    }
    s_vJoin();
}

// A copy of what one frame shows. T_ALARM_vDrawTimer fills it under the lock, so the slower
// drawing can run without holding up the other threads.
struct EditorView {
    U32 au32Fields[3];
    U8 u8Focus;
    BOOLEAN bQuestion;
};

void s_vLine(BITMAP *pBitmap, U32 u32Entry, S32 x0, S32 y0, S32 x1, S32 y1)
{
    const POINT a{static_cast<PIXEL>(x0), static_cast<PIXEL>(y0)};
    const POINT b{static_cast<PIXEL>(x1), static_cast<PIXEL>(y1)};
    G_LINE_vDraw(pBitmap, T_INFO_colEntry(u32Entry), &a, &b);
}

void s_vText(BITMAP *pBitmap, S32 x, S32 y, const FONT_DEF *pFont, U32 u32Entry, G_TEXT text)
{
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(u32Entry), &pt, pFont, text);
}

// Draws from the copy alone and must not read the module's state, because its caller has released
// the lock by then.
void s_vDrawEditor(BITMAP *pBitmap, const EditorView &v)
{
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const FONT_DEF *pBold = bWide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    const FONT_DEF *pRegular = bWide ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    const S32 origin = static_cast<S32>(T_INFO_u32XOrigin());
    // Centres the 410 wide box between the origin and 800, as 800 - 410 is 390. An origin of 100
    // gives x = 245, which leaves 145 on either side.
    const S32 x = origin + (390 - origin) / 2;
    const POINT ptBox{static_cast<PIXEL>(x), 170};
    G_BOX_vDrawFilled(pBitmap, T_INFO_colEntry(237), &ptBox, 410, 310);
    G_BOX_vDraw(pBitmap, T_INFO_colEntry(32), &ptBox, 410, 310);
    const POINT ptBar{static_cast<PIXEL>(x + 1), 440};
    G_BOX_vDrawFilled(pBitmap, T_INFO_colEntry(238), &ptBar, 408, 38);
    s_vLine(pBitmap, 239, x + 1, 440, x + 408, 440);
    s_vLine(pBitmap, 236, x + 1, 477, x + 408, 477);
    s_vText(pBitmap, x + 10, 452, pBold, 35, G_TEXT(Timer_Setup));
    // The separators of rows 0 to 3, 54 apart. Row 4 starts at 386 - 216 = 170, the edge of the
    // box itself, and needs none.
    for (S32 y : {386, 332, 278, 224}) {
        s_vLine(pBitmap, 236, x + 1, y, x + 408, y);
    }
    static const char *const *const s_apLabels[] = {Mid_hr, Mid_min, Mid_sec, Start, Save};
    for (U8 i = 0; i < ITEM_NUM_OF_ITEMS; ++i) {
        const S32 yRow = 386 - 54 * i;
        s_vText(pBitmap, x + 11, yRow + 19, pRegular, 35, G_TEXT(s_apLabels[i]));
        const bool bFocus = i == v.u8Focus;
        if (i < ITEM_SAVE_AND_START) {
            char acNumber[8];
            std::snprintf(acNumber, sizeof(acNumber), "%d", static_cast<int>(v.au32Fields[i]));
            const G_STRING_IN_FORM number(acNumber);
            const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pRegular, number.text()));
            if (bFocus) {
                // The focused number is centred on the box, 205 being half of 410, with arrows
                // only on the sides where east or west would still change it. Without the focus it
                // is right-aligned at x + 398 and has no arrows.
                const S32 xText = x + 205 - w / 2;
                s_vText(pBitmap, xText, yRow + 19, pRegular, 35, number.text());
                if (v.au32Fields[i] < s_u32Max(i)) {
                    const POINT pt{static_cast<PIXEL>(xText + w + 8), static_cast<PIXEL>(yRow + 17)};
                    G_ICON_vPut(pBitmap, &OV_Zanto_Selection_Arrow_Right, &pt);
                }
                if (v.au32Fields[i] > 0) {
                    const S32 wIcon = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Selection_Arrow_Left));
                    const POINT pt{static_cast<PIXEL>(xText - 8 - wIcon), static_cast<PIXEL>(yRow + 17)};
                    G_ICON_vPut(pBitmap, &OV_Zanto_Selection_Arrow_Left, &pt);
                }
            } else {
                s_vText(pBitmap, x + 398 - w, yRow + 19, pRegular, 241, number.text());
            }
        } else if (bFocus) {
            const S32 wIcon = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
            const POINT pt{static_cast<PIXEL>(x + 398 - wIcon), static_cast<PIXEL>(yRow + 17)};
            G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &pt);
        }
        if (bFocus) {
            // Three nested boxes, each one pixel further in (408 x 54, 406 x 52, 404 x 50), make a
            // focus frame three pixels thick.
            for (S32 k = 0; k < 3; ++k) {
                const POINT pt{static_cast<PIXEL>(x + 1 + k), static_cast<PIXEL>(yRow + k)};
                G_BOX_vDraw(pBitmap, T_INFO_colEntry(241), &pt, static_cast<U32>(408 - 2 * k),
                            static_cast<U32>(54 - 2 * k));
            }
        }
    }
    // Drawn last so that it lies over the editor. No and Yes correspond to west and east in
    // s_vEditorWest and s_vEditorEast.
    if (v.bQuestion != FALSE) {
        U_DIALOG_vDrawDialogWithConfirm(pBitmap, Confirm, Save_Changes, pRegular, No, Yes, JUSTIFICATION_CENTER,
                                        JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0);
    }
}

} // namespace

void T_ALARM_vLoadTimer(void)
{
    Guard lock(s_CountdownLock);
    U32 u32Stored = 0;
    if (H_DATABASE_bFetchU32(FCID("STAW"), &u32Stored, nullptr, nullptr) != FALSE) {
        s_u32TimerValue = u32Stored;
    } else {
        s_u32TimerValue = 0;
    }
    s_vSplit();
    (void)U_MENU_bRegisterMainActionMenu(Timer_Setup, Alarms, MENU_ALARM_TIMER_SETUP, T_ALARM_vInitTimer, FALSE,
                                         M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(Start_Timer, Alarms, MENU_ALARM_TIMER_START, T_ALARM_vStartTimer, FALSE,
                                         M_BASIC);
}

void T_ALARM_vResetTimer(void)
{
    Guard lock(s_CountdownLock);
    s_vWrite(FCID("STAW"), 0);
    U32 u32Stored = 1;
    // The write may lose against a stronger owner's value, so it is read back. Only when "STAW"
    // really reads 0 is the countdown stopped and the module's copy cleared; otherwise both stay
    // as they were.
    if (H_DATABASE_bFetchU32(FCID("STAW"), &u32Stored, nullptr, nullptr) != FALSE && u32Stored == 0) {
        s_vStop();
        s_u32TimerValue = 0;
        s_vSplit();
        s_u32TimerValueOld = 0;
        s_u32StartTimer = 0;
        s_u32ExceedTimer = 0;
    }
}

BOOLEAN T_ALARM_bTimerDisplayed(void)
{
    Guard lock(s_CountdownLock);
    return s_bTimerDisplayed;
}

BOOLEAN T_ALARM_bTimerToConfirm(void)
{
    Guard lock(s_CountdownLock);
    return s_bTimerToConfirm;
}

BOOLEAN T_ALARM_bHandleTimerKey(const MSG_KEY_CHANGE *pMsg)
{
    Guard lock(s_CountdownLock);
    // Recorded before the key is handed on, because s_vHoldStep works from this state in later
    // frames and the handlers below may wipe it again.
    if (pMsg->key == KEYBIT_CURSOR && pMsg->cursor != CURSOR_UP) {
        s_bCursorPressed = TRUE;
        s_cpCursorPosition = pMsg->cursor;
    }
    // The run-out question comes before the editor: when a countdown ends while the editor is
    // open, keys answer the question first. FALSE at the end leaves the key to the caller.
    if (s_bTimerToConfirm != FALSE) {
        s_vAnswerKey(pMsg);
        return TRUE;
    }
    if (s_bTimerDisplayed != FALSE) {
        s_vEditorKey(pMsg);
        return TRUE;
    }
    return FALSE;
}

void T_ALARM_vInitTimer(void)
{
    // Done before the lock is taken, so the module's state is not locked during this call.
    U_MENU_vClearMenus();
    Guard lock(s_CountdownLock);
    s_u8TimerHighlightItem = ITEM_HOURS;
    s_bTimerDisplayed = TRUE;
    // The reference for the whole edit: Exit compares with it, and answering No restores it.
    s_u32TimerValueOld = s_u32TimerValue;
    (void)U_VIEW_bRegisterLayer(T_ALARM_vDrawTimer, ALARM_TIMER_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
    s_vGood();
    (void)U_KEYBOARD_bRegisterKeys(M_ALARM, KEYS_EDITOR, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
    (void)U_KEYBOARD_bRegisterKeys(M_ALARM, KEYS_CURSOR, KEY_CHANGE, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
}

void T_ALARM_vStartTimer(void)
{
    Guard lock(s_CountdownLock);
    s_vStartLocked();
}

void T_ALARM_vClearTimer(void)
{
    Guard lock(s_CountdownLock);
    // The click belongs to the user's action and is not part of s_vStop, which also runs for the
    // reset and the unanswered question, where no key was pressed.
    s_vGood();
    s_vStop();
}

// The countdown is measured on the clock, so a late call only delays its discovery. The wait for
// an answer counts calls and relies on their one-second rhythm.
void T_ALARM_vCheckTimer(void)
{
    Guard lock(s_CountdownLock);
    if (s_bTimerLaunched != FALSE) {
        const U32 u32Now = s_pfnClock();
        // Both sides are unsigned distances from the start, so a wrapped clock does no harm. With
        // start 4294967000 and end 59704 the right side is 60000; at clock 59704 the left side is
        // 60000 too and the countdown goes on, at 59705 it is 60001 and the time is up.
        if (u32Now - s_u32StartTimer > s_u32ExceedTimer - s_u32StartTimer) {
            s_bTimerLaunched = FALSE;
            ConfirmTimer = 0;
            (void)U_VIEW_bRegisterLayer(T_ALARM_vDrawTimerWarning, ALARM_TIMER_WARNING_LAYER,
                                        static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)U_KEYBOARD_bRegisterKeys(M_ALARM, KEYS_ALL, KEY_DOWN, FALSE, FALSE, CURSOR_8, REGISTER_ALARM);
            s_bTimerToConfirm = TRUE;
            s_vPostTimerAlarm(true);
        } else {
            (void)H_DATABASE_bUpdateEverythingS32(FCID("ITAW"), static_cast<S32>((s_u32ExceedTimer - u32Now) / 1000),
                                                  P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
        }
        // Leaving here keeps the call that finds the run-out from counting as the first second of
        // waiting.
        return;
    }
    if (s_bTimerToConfirm != FALSE) {
        if (ConfirmTimer < CONFIRM_SECONDS) {
            ++ConfirmTimer;
        } else {
            s_vStop();
            ConfirmTimer = 0;
        }
    }
}

void T_ALARM_vDrawTimer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    EditorView v{};
    {
        Guard lock(s_CountdownLock);
        // The editor may have been closed by another thread before this frame got the lock; then
        // nothing is drawn and no hold step is made.
        if (s_bTimerDisplayed == FALSE) {
            return;
        }
        s_vHoldStep();
        v = {{s_u32TimerValueHours, s_u32TimerValueMinutes, s_u32TimerValueSeconds}, s_u8TimerHighlightItem,
             s_bExitWarning};
    }
    T_MENU_vDrawMaskBackground(pBitmap);
    s_vDrawEditor(pBitmap, v);
}

// Needs no lock, since it reads none of the countdown's state. Clear and Repeat correspond to west
// and east in s_vAnswerKey.
void T_ALARM_vDrawTimerWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, Confirm, Timer_Alarm, pFont, Clear, Repeat, JUSTIFICATION_CENTER,
                                    JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0);
}

TIMER_STATE T_ALARM_sTimerState(void)
{
    Guard lock(s_CountdownLock);
    return TIMER_STATE{s_u32TimerValue, s_bTimerLaunched, s_bTimerDisplayed, s_bTimerToConfirm, s_bExitWarning,
                       s_u8TimerHighlightItem, ConfirmTimer};
}

void T_ALARM_vSetTimerClock(U32 (*pfnClock)(void))
{
    // The pointer is read under the same lock in s_vCountFromNow and T_ALARM_vCheckTimer, so a
    // change cannot fall in the middle of either.
    Guard lock(s_CountdownLock);
    s_pfnClock = pfnClock != nullptr ? pfnClock : H_TICK_u32ReadFreeRunningTimerInMilliSeconds;
}

// Resets the variables only: layers, keys, menu items and database values stay as they are, and so
// does a clock set with T_ALARM_vSetTimerClock.
void T_ALARM_vTimerTestReset(U32 u32ClockStart)
{
    Guard lock(s_CountdownLock);
    s_u32TimerValue = 0;
    s_vSplit();
    s_u32TimerValueOld = 0;
    s_u32StartTimer = u32ClockStart;
    s_u32ExceedTimer = u32ClockStart;
    s_bTimerLaunched = FALSE;
    s_bTimerDisplayed = FALSE;
    s_bTimerToConfirm = FALSE;
    s_bExitWarning = FALSE;
    s_bCursorPressed = FALSE;
    s_cpCursorPosition = CURSOR_ILLEGAL;
    s_u8TimerHighlightItem = ITEM_HOURS;
    u8steps = 0;
    ConfirmTimer = 0;
}

void T_ALARM_vTimerTestSetDuration(U32 u32Seconds)
{
    Guard lock(s_CountdownLock);
    // Does not touch the end of a running countdown; the new duration counts from the next start.
    s_u32TimerValue = u32Seconds;
    s_vSplit();
}
