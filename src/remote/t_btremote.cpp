// The remote-control task: dongle link, request acknowledgement, key timing,
// data bar and pairing.
#include "t_btremote.h"

#include <cstdio>
#include <initializer_list>
#include <sys/syscall.h>
#include <unistd.h>

#include "color.h"
#include "error.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_truetype.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_timer.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "t_btremote_keys.h"
#include "t_btremote_menus.h"
#include "t_info.h"
#include "t_n_history_task.h"
#include "t_menu.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_keyboard.h"
#include "u_lang.h"
#include "u_reset.h"
#include "u_wstring.h"

namespace {

// In milliseconds. The button timer starts with this value, and vRelease compares the
// press-to-release time with it, so both routes to a hold share one limit.
constexpr TICKS BUTTON_MS = 1000;  // longer is a hold
constexpr TICKS ACK_MS = 1000;
constexpr TICKS HB_MS = 15000;
constexpr TICKS CONF_MS = 2000;
// In seconds, unlike the timer constants above. It is tested on the 15-second heartbeat tick, so a
// loss is noticed at the first tick after the limit is passed, not at the moment it passes.
constexpr U32 HB_LOSS_S = 45;       // more than this without a message: link lost
// 0xFFEE leaves out bits 0x01 and 0x10. The cursor bit 0x10 is registered separately with its own
// arguments, and the release mask 0xFFFE is this mask plus that bit, so one call gives back both
// registrations.
constexpr U32 UNIT_KEYS = 0xFFEE;
constexpr U32 UNIT_KEYS_RELEASE = 0xFFFE;
constexpr U32 KEY_BIT_VIEW = 0x02;
constexpr U32 KEY_BIT_EXIT = 0x08;
constexpr U32 KEY_BIT_CURSOR = 0x10;
// Column numbers passed to T_BTREMOTE_u32Binding, which looks up what a key does in a given view.
// The hold columns are separate, so a short press and a hold of MENU can be bound differently.
constexpr U32 COL_MENU = 3;
constexpr U32 COL_MARK_HOLD = 7;
constexpr U32 COL_MENU_HOLD = 10;

U32 u32MonotonicSeconds(void)
{
    return static_cast<U32>(L_CLOCK_qwGetTimeInMillis() / 1000);
}

// Remote task (the data-bar flags and page are also read by the view task).
S32 s_eBtOpMode = BT_OP_MODE_NOT_PRESENT;
// Mirrored in the database as "IBTR" by the mode, button and heartbeat handlers.
BOOLEAN s_bRemoteConnected = FALSE;
// In seconds from s_pfnClock, stamped by each received message whatever its type. Zero is reserved
// for no message yet or link already reported lost, and it switches the loss check off.
U32 s_u32LastBluetoothRemoteHB = 0;
U32 s_u32BatteryStatus = 0;
// Set once the accessory menu has been built. The data handlers test it before they rebuild a
// menu, and it keeps a later dongle connection from building the accessory menu twice.
BOOLEAN s_bDongleConnectedMenuSetup = FALSE;
// This and s_u8LastValue hold the last request sent. They are kept until a matching
// acknowledgement arrives, so the request can be sent again from them when the wait runs out.
REMOTE_MSG_TYPE s_eLastMsgType = BLUETOOTH_TYPE_NONE;
U8 s_u8LastValue = 0;
// Checksum the dongle reported for the last request. An acknowledgement must carry the same value
// to clear the request; zero means that none is awaited.
U8 s_u8LastMessageChecksum = 0;
// The last accepted press. It survives the release, unlike Key(), so that the next press can tell
// whether it continues the same action.
REMOTE_KEY s_eLastKey = REMOTE_KEY_NONE;
U32 s_u32KeyPressTimestamp = 0;
// Whether the last timed press ended as a hold. A change from short press to hold, or back, takes
// down the confirmation still on screen.
BOOLEAN s_bLastKeyPressAndHold = FALSE;
// Set when both view keys are down together. It blocks further presses until a release arrives or
// the operating mode is handled.
BOOLEAN s_bDoubleKeyPress = FALSE;
BOOLEAN s_bDataBarDisplayOn = FALSE;
U32 s_u32DataBarPage = 1;
// Flipped on each draw of the data bar, which makes cells without a valid value blink.
BOOLEAN s_bDataFlashOn = FALSE;
// True while the pairing dialog is up. It lets a change to normal mode count as a completed
// pairing, and it makes the unit's keys act on the dialog.
BOOLEAN s_bSyncMessage = FALSE;
S32 s_eActiveSplit = SPLIT_RIGHT_WINDOW;
// The sonar state the menus were last registered for ("YCFE", "YST1",
// "YCIE", "YST2", "YCJE"); all ones until the first notice of each.
constexpr U32 NOT_SEEN = 0xFFFFFFFF;
U32 s_au32SonarSeen[5] = {NOT_SEEN, NOT_SEEN, NOT_SEEN, NOT_SEEN, NOT_SEEN};
TIMER_INFO *s_pButtonTimer = nullptr;
TIMER_INFO *s_pAckTimer = nullptr;
TIMER_INFO *s_pHbTimer = nullptr;
TIMER_INFO *s_pConfTimer = nullptr;
T_BTREMOTE_CLOCK s_pfnClock = u32MonotonicSeconds;

// Key being handled now, kept in the shared context. It is NONE when idle and WAITING_FOR_RELEASE
// after a hold has already been carried out.
REMOTE_KEY &Key()
{
    return T_BTREMOTE_Context().eKey;
}

// Maps a timer semaphore to the variable that holds its handle, so that starting and cancelling
// share one table. It returns null for a semaphore that is not one of the four timers, and both
// callers then do nothing.
TIMER_INFO **ppTimer(SEMA sema)
{
    switch (sema) {
    case SEMA_TIMER_BT_BUTTON: return &s_pButtonTimer;
    case SEMA_TIMER_BT_ACK: return &s_pAckTimer;
    case SEMA_TIMER_BT_HB: return &s_pHbTimer;
    case SEMA_TIMER_BT_CONF: return &s_pConfTimer;
    default: return nullptr;
    }
}

void T_BTREMOTE_vStartTimer(SEMA sema)
{
    TIMER_INFO **pp = ppTimer(sema);
    if (pp == nullptr) {
        return;
    }
    const char *pcText = "T_BTREMOTE_vStartTimer Confirmation Timer - Out of timers";
    // The confirmation timer's values are the defaults. A period of zero makes a timer one-shot;
    // the heartbeat timer alone gets a period, equal to its first delay.
    TICKS tFirst = CONF_MS;
    TICKS tPeriod = 0;
    if (sema == SEMA_TIMER_BT_BUTTON) {
        pcText = "T_BTREMOTE_vStartTimer Button Timer - Out of timers";
        tFirst = BUTTON_MS;
    } else if (sema == SEMA_TIMER_BT_ACK) {
        pcText = "T_BTREMOTE_vStartTimer ACK Timer - Out of timers";
        tFirst = ACK_MS;
    } else if (sema == SEMA_TIMER_BT_HB) {
        pcText = "T_BTREMOTE_vStartTimer Heartbeat Timer - Out of timers";
        tFirst = tPeriod = HB_MS;
    }
    // A non-null handle means held, not necessarily running: a one-shot that has expired still
    // blocks a new start until it is cancelled. The confirmation timer passes its old handle on
    // instead, so a new message gets a full 2 seconds.
    if (*pp != nullptr && sema != SEMA_TIMER_BT_CONF) {
        return; // held: only the confirmation timer is restarted
    }
    *pp = L_TIMER_Start(*pp, tFirst, tPeriod, sema);
    if (*pp == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, pcText);
    }
}

// Releases the timer and clears the handle, which is what allows the next start to take effect.
// Cancelling a timer that is not held does nothing, so callers need not check first.
void T_BTREMOTE_vCancelTimer(SEMA sema)
{
    TIMER_INFO **pp = ppTimer(sema);
    if (pp == nullptr || *pp == nullptr) {
        return;
    }
    L_TIMER_Release(*pp);
    *pp = nullptr;
}

// Takes a reference to a five-character array, so the compiler rejects a literal that is not four
// characters long. The first character goes in the low byte: "IBTR" (0x49, 0x42, 0x54, 0x52)
// becomes 0x52544249.
void vSetFlag(const char (&acKey)[5], U32 u32Value)
{
    const FOURCHARID fcid = static_cast<FOURCHARID>(acKey[0] | acKey[1] << 8 | acKey[2] << 16 | acKey[3] << 24);
    // The remote's state flags, read by the menus; a test owner's value is meant to win.
    (void)H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Sends whatever s_eLastMsgType and s_u8LastValue hold, so a caller must set both first. The
// acknowledgement timer relies on this: calling it again with nothing changed repeats the request.
void T_BTREMOTE_vSendGenericMessage(void)
{
    U32 u32 = 0;
    if (H_DATABASE_bFetchU32(FCID("TNME"), &u32, nullptr, nullptr) == FALSE) {
        return; // no NMEA task to drain the request
    }
    auto *pMsg = static_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(H_MEMORY_pvCalloc(1, sizeof(MSG_BLUETOOTH_REMOTE_GENERIC)));
    if (pMsg == nullptr) {
        return;
    }
    pMsg->header.Cmd = CMD_ID_BLUETOOTH_REMOTE_TX;
    pMsg->eMsgtype = s_eLastMsgType;
    pMsg->u8Value = s_u8LastValue;
    // A non-zero result means the mail was not queued. It then still belongs to this function and
    // is freed here; after a successful send it must not be touched.
    if (L_MBOX_Send(M_NMEA, pMsg, 3, 0) != 0) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

// Takes the unit's keys for this task's mailbox, or gives them back. Both the data bar and the
// pairing dialog use it, and the release does not count users: one call drops the keys for both.
void T_BTREMOTE_vKeyRegister(BOOLEAN bTake)
{
    if (bTake != FALSE) {
        (void)U_KEYBOARD_bRegisterKeys(M_BT_REMOTE, UNIT_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_DIALOG_BOX);
        (void)U_KEYBOARD_bRegisterKeys(M_BT_REMOTE, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                       REGISTER_DIALOG_BOX);
    } else {
        (void)U_KEYBOARD_bUnregisterKeys(M_BT_REMOTE, UNIT_KEYS_RELEASE);
    }
}

void T_BTREMOTE_vClearDataBar(void)
{
    // The early return matters as much as the clearing. This runs on each unit key, also while the
    // pairing dialog is up, and giving the keys back with no bar shown would leave that dialog
    // without them.
    if (s_bDataBarDisplayOn == FALSE) {
        return;
    }
    s_bDataBarDisplayOn = FALSE;
    (void)U_VIEW_bUnRegisterLayer(INFO_BT_REMOTE_LAYER);
    T_BTREMOTE_vKeyRegister(FALSE);
}

// Toggles the bar: the flag is flipped first, then the layer and the unit's keys are taken or
// given back to match it. The page number is left alone, so the bar comes back on the page last
// shown.
void T_BTREMOTE_vDisplayDataBoxes(void)
{
    s_bDataBarDisplayOn = s_bDataBarDisplayOn != FALSE ? FALSE : TRUE;
    if (s_bDataBarDisplayOn != FALSE) {
        (void)U_VIEW_bRegisterLayer(T_BTREMOTE_vDrawRemoteInfoLayer, INFO_BT_REMOTE_LAYER,
                                    static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr, nullptr, nullptr);
        T_BTREMOTE_vKeyRegister(TRUE);
    } else {
        (void)U_VIEW_bUnRegisterLayer(INFO_BT_REMOTE_LAYER);
        T_BTREMOTE_vKeyRegister(FALSE);
    }
}

// Turns a view key of the remote into a key press of the unit: VIEW1 becomes the exit bit 0x08,
// any other key the view bit 0x02. Nothing is sent unless "TVUE" exists and is valid.
void T_BTREMOTE_vSendKeyToViewTask(REMOTE_KEY eKey)
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("TVUE"), &u32, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return;
    }
    const U32 u32Bit = eKey == REMOTE_KEY_VIEW1 ? KEY_BIT_EXIT : KEY_BIT_VIEW;
    // Down and up are sent together at the press, because vRelease forwards nothing for the view
    // keys. Each message is allocated and, if the send fails, freed on its own.
    for (KEY_STATE eState : {KEY_DOWN, KEY_UP}) {
        auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
        if (pMsg == nullptr) {
            continue;
        }
        pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
        pMsg->key = u32Bit;
        pMsg->state = eState;
        pMsg->count = 1;
        pMsg->cursor = CURSOR_UP;
        if (L_MBOX_Send(M_VIEWKEY, pMsg, 3, 0) != 0) {
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}

void T_BTREMOTE_vDongleConnected(void)
{
    // The held heartbeat timer doubles as the mark that the dongle is already known, so repeated
    // hello messages and mode changes pass through here without effect until that timer is
    // cancelled.
    if (s_pHbTimer != nullptr) {
        return;
    }
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_HB);
    if (s_bDongleConnectedMenuSetup == FALSE) {
        T_BTREMOTE_vSetupAccessoryMenu();
        s_bDongleConnectedMenuSetup = TRUE;
    }
    // Asks the dongle for its operating mode. The answer comes back as a status message and drives
    // T_BTREMOTE_vHandleBtOpMode.
    s_eLastMsgType = BLUETOOTH_TYPE_STATUS;
    s_u8LastValue = REMOTE_STATUS_TYPE_OP_MODE;
    T_BTREMOTE_vSendGenericMessage();
}

// Applies a new operating mode to the flags, the pairing dialog and the dongle link.
// T_BTREMOTE_vHandleRxMessage calls it for the first message after start and then when a reported
// mode differs from the stored one.
void T_BTREMOTE_vHandleBtOpMode(S32 eMode)
{
    // In a Unicode language the remote is reported as not connected, and the return comes before
    // the dongle set-up below, so no mode change starts the heartbeat or builds the menus.
    if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
        s_bRemoteConnected = FALSE;
        vSetFlag("IBTR", 0);
        return;
    }
    if (eMode == BT_OP_MODE_NORMAL) {
        // Normal mode reached with the dialog up means the pairing worked. Without the dialog,
        // normal mode does not raise "IBTR" here; the first button message does that in
        // T_BTREMOTE_vHandleButtons.
        if (s_bSyncMessage != FALSE) {
            s_bRemoteConnected = TRUE;
            vSetFlag("IBTR", 1);
            (void)U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
            // The pairing dialog and the result box use the same layer id, so the dialog is
            // unregistered above before the box is registered below. The confirmation timer then
            // limits how long the box stays.
            s_bSyncMessage = FALSE;
            T_BTREMOTE_bSyncCompleteFlag() = TRUE;
            L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            (void)U_VIEW_bRegisterLayer(T_BTREMOTE_vRenderMessageBox, INFO_BT_CONF_LAYER, static_cast<LAYER_ID>(-1),
                                        0, 0, TRUE, nullptr, nullptr, nullptr);
            L_SEMA_Signal(SEMA_VIEW_UPDATE);
            T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
        }
        T_BTREMOTE_vKeyRegister(FALSE);
        vSetFlag("IBTD", 1);
    } else if ((eMode >= BT_OP_MODE_FACTORY && eMode <= BT_OP_MODE_SCANNING) || eMode == BT_OP_MODE_IDLE) {
        s_bRemoteConnected = FALSE;
        vSetFlag("IBTR", 0);
        vSetFlag("IBTD", 1);
    } else {
        vSetFlag("IBTD", 1);
    }
    T_BTREMOTE_vDongleConnected();
    s_bDoubleKeyPress = FALSE;
}

// Reads exactly two upper-case hexadecimal digits, high digit first: "1F" gives 1 * 16 + 15 = 31.
// Anything else, lower case included, clears *pbOk and returns 0, so the caller must test the
// flag, since 0 is also a valid result.
U8 T_BTREMOTE_u8StringToInt(const U8 *p, BOOLEAN *pbOk)
{
    U8 u8 = 0;
    for (int i = 0; i < 2; ++i) {
        const U8 c = p[i];
        U8 d = 0;
        if (c >= '0' && c <= '9') {
            d = static_cast<U8>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            d = static_cast<U8>(c - 'A' + 10);
        } else {
            *pbOk = FALSE; // not read as c - 55: the report is dropped
            return 0;
        }
        u8 = static_cast<U8>(u8 * 16 + d);
    }
    *pbOk = TRUE;
    return u8;
}

// Short press of a timed key, run at the release because only then is it known not to be a hold.
// MENU does nothing when no view is active.
void T_BTREMOTE_vHandleBtKey(REMOTE_KEY eKey)
{
    const REMOTE_KEY_VIEW eView = T_BTREMOTE_eActiveView();
    if (eKey == REMOTE_KEY_MENU) {
        if (eView != REMOTE_VIEW_INVALID) {
            T_BTREMOTE_vKeyMenu(eView, T_BTREMOTE_u32Binding(eView, COL_MENU));
        }
    } else if (eKey == REMOTE_KEY_DATA_BOX) {
        T_BTREMOTE_vDisplayDataBoxes();
    } else if (eKey == REMOTE_KEY_MARK) {
        T_BTREMOTE_vHandleMark();
    }
}

// Hold action, reached from the button timer while the key is still down, or from vRelease when
// the release is handled before the timer.
void T_BTREMOTE_vHandleBtKeyPressHold(REMOTE_KEY eKey)
{
    const REMOTE_KEY_VIEW eView = T_BTREMOTE_eActiveView();
    if (eKey == REMOTE_KEY_MENU) {
        if (eView != REMOTE_VIEW_INVALID) {
            T_BTREMOTE_vKeyMenu(eView, T_BTREMOTE_u32Binding(eView, COL_MENU_HOLD));
        }
    } else if (eKey == REMOTE_KEY_DATA_BOX) {
        // A hold turns the page only while the bar is showing; the short press is what shows or
        // hides it.
        if (s_bDataBarDisplayOn != FALSE) {
            s_u32DataBarPage = s_u32DataBarPage == 1 ? 2 : 1;
            L_SEMA_Signal(SEMA_VIEW_UPDATE);
        }
    } else if (eKey == REMOTE_KEY_MARK) {
        // The mark hold is bound once for all views, in the 2D sonar row, so the active view does
        // not matter here.
        T_BTREMOTE_vKeyMark(T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_2D, COL_MARK_HOLD));
    }
}

// Accepts one key at a time. MARK, MENU and DATA_BOX wait for the release or the button timer to
// decide between press and hold; the view keys and plus and minus act at once.
void vPress(REMOTE_KEY eKey, U32 u32Timestamp)
{
    // Second view key pressed while the first is still down. The pair is not treated as a new key
    // press: the current key is dropped, and the flag holds off other presses until a release.
    const bool bViews = (eKey == REMOTE_KEY_VIEW2 && Key() == REMOTE_KEY_VIEW1) ||
                        (eKey == REMOTE_KEY_VIEW1 && Key() == REMOTE_KEY_VIEW2);
    if (bViews) {
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
        s_bDoubleKeyPress = TRUE;
        Key() = REMOTE_KEY_NONE;
        return;
    }
    // While a key is down, or after a hold that still waits for its release, another press is
    // ignored. The first key therefore keeps its timestamp and its timer.
    if (s_bDoubleKeyPress != FALSE || Key() != REMOTE_KEY_NONE) {
        return;
    }
    Key() = eKey;
    const bool bPlusMinus = eKey == REMOTE_KEY_MINUS || eKey == REMOTE_KEY_PLUS;
    const bool bLastPlusMinus = s_eLastKey == REMOTE_KEY_MINUS || s_eLastKey == REMOTE_KEY_PLUS;
    // Keeps the confirmation on screen while the user repeats one action. PLUS after MINUS keeps
    // it, as does MENU after MENU; MENU after MARK, or PLUS after MENU, clears it.
    if (s_eLastKey == REMOTE_KEY_NONE || (bPlusMinus && !bLastPlusMinus) || (!bPlusMinus && eKey != s_eLastKey)) {
        T_BTREMOTE_vClearVisualConfirmation();
    }
    s_eLastKey = eKey;
    s_u32KeyPressTimestamp = u32Timestamp;
    switch (eKey) {
    case REMOTE_KEY_MARK:
    case REMOTE_KEY_MENU:
        T_BTREMOTE_vClearDataBar();
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_BUTTON);
        break;
    case REMOTE_KEY_MINUS:
    case REMOTE_KEY_PLUS:
        T_BTREMOTE_vClearDataBar();
        T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_PRESS);
        break;
    // The data bar is not cleared here as it is for the other keys: the short press toggles it and
    // the hold turns its page, so both need its present state.
    case REMOTE_KEY_DATA_BOX:
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_BUTTON);
        break;
    default: // VIEW1, VIEW2
        T_BTREMOTE_vClearDataBar();
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        T_BTREMOTE_vSendKeyToViewTask(eKey);
        break;
    }
}

// Ends the current key whichever key the message named, since the caller passes only the
// timestamp. After a hold run by the timer, Key() is WAITING_FOR_RELEASE, which matches neither
// branch, so the hold is not carried out twice.
void vRelease(U32 u32Timestamp)
{
    s_bDoubleKeyPress = FALSE;
    const REMOTE_KEY eKey = Key();
    if (eKey == REMOTE_KEY_MARK || eKey == REMOTE_KEY_MENU || eKey == REMOTE_KEY_DATA_BOX) {
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
        // Uses the message timestamps, not the time of handling, so a delayed mailbox does not
        // turn a short press into a hold. With a press at 5000, a release at 6000 is short and one
        // at 6001 is a hold.
        const BOOLEAN bHeld = H_TICK_u32ElapsedTime(s_u32KeyPressTimestamp, u32Timestamp) > BUTTON_MS ? TRUE : FALSE;
        if (bHeld != s_bLastKeyPressAndHold) {
            T_BTREMOTE_vClearVisualConfirmation();
        }
        s_bLastKeyPressAndHold = bHeld;
        if (bHeld != FALSE) {
            T_BTREMOTE_vHandleBtKeyPressHold(eKey);
        } else {
            T_BTREMOTE_vHandleBtKey(eKey);
        }
    } else if (eKey == REMOTE_KEY_MINUS || eKey == REMOTE_KEY_PLUS) {
        T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_RELEASE);
    }
    Key() = REMOTE_KEY_NONE;
}

void T_BTREMOTE_vHandleButtons(const MSG_BLUETOOTH_REMOTE_BUTTON *pMsg)
{
    // A button message proves that a remote is linked, so the flag is raised before the key is
    // checked; even a key outside the range counts for this.
    if (s_bRemoteConnected == FALSE) {
        s_bRemoteConnected = TRUE;
        vSetFlag("IBTR", 1);
    }
    // The range test relies on the order of the enumeration, with MARK first and VIEW2 last. It
    // also keeps NONE and other values from reaching the default case in vPress, which treats what
    // is left as a view key.
    if (pMsg->eRemoteKey < REMOTE_KEY_MARK || pMsg->eRemoteKey > REMOTE_KEY_VIEW2) {
        return;
    }
    if (pMsg->eRemoteKeyState == REMOTE_KEY_PRESS) {
        vPress(pMsg->eRemoteKey, pMsg->u32Timestamp);
    } else if (pMsg->eRemoteKeyState == REMOTE_KEY_RELEASE) {
        vRelease(pMsg->u32Timestamp);
    }
}

void T_BTREMOTE_vHandleRxMessage(GENERIC_MESSAGE *pMsg)
{
    // Stamped before the message is looked at, so any traffic keeps the link alive, not just
    // heartbeats.
    s_u32LastBluetoothRemoteHB = s_pfnClock();
    if (s_u32LastBluetoothRemoteHB == 0) {
        s_u32LastBluetoothRemoteHB = 1; // 0 means no message yet
    }
    // The first message after start shows that a dongle is there. Going through idle mode sets the
    // flags and, outside the Unicode languages, starts the heartbeat timer and asks for the real
    // mode.
    if (s_eBtOpMode == BT_OP_MODE_NOT_PRESENT) {
        s_eBtOpMode = BT_OP_MODE_IDLE;
        T_BTREMOTE_vHandleBtOpMode(s_eBtOpMode);
    }
    // The type is read through the generic layout before the message is cast to its own structure,
    // so the button and status structures must keep it in the same place.
    const auto *pGeneric = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_GENERIC *>(pMsg);
    switch (pGeneric->eMsgtype) {
    case BLUETOOTH_TYPE_BUTTON:
        T_BTREMOTE_vHandleButtons(reinterpret_cast<const MSG_BLUETOOTH_REMOTE_BUTTON *>(pMsg));
        break;
    case BLUETOOTH_TYPE_STATUS: {
        const auto *pStatus = reinterpret_cast<const MSG_BLUETOOTH_REMOTE_STATUS *>(pMsg);
        if (pStatus->eStatusType != REMOTE_STATUS_TYPE_OP_MODE) {
            break;
        }
        BOOLEAN bOk = FALSE;
        const U8 u8Mode = T_BTREMOTE_u8StringToInt(pStatus->au8Status, &bOk);
        // An unchanged mode is ignored. Pairing therefore completes on the change into normal
        // mode, not on a repeated report of it.
        if (bOk != FALSE && static_cast<S32>(u8Mode) != s_eBtOpMode) {
            s_eBtOpMode = u8Mode;
            T_BTREMOTE_vHandleBtOpMode(s_eBtOpMode);
        }
        break;
    }
    case BLUETOOTH_TYPE_ACK:
        // A request is forgotten only when the checksums agree. The wait ends with any
        // acknowledgement, and cancelling the timer also frees its handle for the next request.
        if (pGeneric->u8Value == s_u8LastMessageChecksum) {
            s_u8LastMessageChecksum = 0;
            s_eLastMsgType = BLUETOOTH_TYPE_NONE;
            s_u8LastValue = 0;
        }
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
        break;
    case BLUETOOTH_TYPE_HB:
        s_u32BatteryStatus = pGeneric->u8Value;
        break;
    case BLUETOOTH_TYPE_HELLO:
        T_BTREMOTE_vDongleConnected();
        break;
    // The dongle reports the checksum of the request it was given, and the wait for the remote's
    // acknowledgement starts here rather than at the send.
    case BLUETOOTH_TYPE_CHECKSUM:
        s_u8LastMessageChecksum = pGeneric->u8Value;
        T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_ACK);
        break;
    default:
        break;
    }
}

// Keys of the unit itself, which arrive while this task has them registered. Any of them closes
// the data bar; with the pairing dialog up, exit or cursor east cancels the dialog and the others
// give the bad-key sound.
void T_BTREMOTE_vHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    T_BTREMOTE_vClearDataBar();
    if (s_bSyncMessage == FALSE) {
        return;
    }
    if (pKey->key == KEY_BIT_EXIT || (pKey->key == KEY_BIT_CURSOR && pKey->cursor == CURSOR_EAST)) {
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        (void)U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
        T_BTREMOTE_vKeyRegister(FALSE);
        s_bSyncMessage = FALSE;
    } else {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    }
}

// A sonar change the remote's menus name: they are registered again with
// the names and settings that follow it.
void vRebuildOnChange(int nWhich, U32 u32New, void (*pfnSetup)(BOOLEAN))
{
    if (s_au32SonarSeen[nWhich] == u32New) {
        return;
    }
    // Remembered even when the menus do not exist yet, so the same value arriving again later is
    // not taken for a change.
    s_au32SonarSeen[nWhich] = u32New;
    if (s_bDongleConnectedMenuSetup != FALSE) {
        pfnSetup(FALSE);
        pfnSetup(TRUE);
    }
}

// Routes a database notice by its key. The binding keys are tested first and go to the menu code;
// the others update the view and split, or rebuild the menus that depend on them.
void T_BTREMOTE_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    const FOURCHARID fcid = pMsg->FourCharId;
    if (T_BTREMOTE_bIsBindingKey(fcid) != FALSE) {
        T_BTREMOTE_vSetSelected(fcid, pMsg->dbValue.u32Val);
    } else if (fcid == FCID("CVEW")) {
        // Bar and confirmation belong to the view being left, so both are taken down before the
        // new view is stored.
        T_BTREMOTE_vClearDataBar();
        T_BTREMOTE_vClearVisualConfirmation();
        T_BTREMOTE_Context().eCurrentView = static_cast<LAYER_ID>(pMsg->dbValue.s32Val);
    } else if (fcid == FCID("CVAS")) {
        s_eActiveSplit = pMsg->dbValue.s32Val;
    } else if (fcid == FCID("YCFE") || fcid == FCID("YST1")) {
        vRebuildOnChange(fcid == FCID("YCFE") ? 0 : 1, pMsg->dbValue.u32Val, T_BTREMOTE_vSetupSonar2DMenu);
    } else if (fcid == FCID("YCIE") || fcid == FCID("YST2")) {
        vRebuildOnChange(fcid == FCID("YCIE") ? 2 : 3, pMsg->dbValue.u32Val, T_BTREMOTE_vSetupSonarDIMenu);
    } else if (fcid == FCID("YCJE")) {
        vRebuildOnChange(4, pMsg->dbValue.u32Val, T_BTREMOTE_vSetupSonarSIMenu);
        // In composite mode the DI picture shares the SI picture's DODID.
        if (T_N_HISTORY_bGetCompositeDIMode() != FALSE && s_bDongleConnectedMenuSetup != FALSE) {
            T_BTREMOTE_vSetupSonarDIMenu(FALSE);
            T_BTREMOTE_vSetupSonarDIMenu(TRUE);
        }
    } else if (fcid == FCID("YST3") && s_bDongleConnectedMenuSetup != FALSE) {
        T_BTREMOTE_vSetupSonarSIMenu(FALSE);
        // With zero the SI menu stays removed; any other value puts it back. This is decided by
        // the value itself, without the comparison used for the other sonar keys.
        if (pMsg->dbValue.u32Val != 0) {
            T_BTREMOTE_vSetupSonarSIMenu(TRUE);
        }
    } else if (fcid == FCID("IPEN") && s_bDongleConnectedMenuSetup != FALSE) {
        T_BTREMOTE_vSetupChartNavionicsMenu(FALSE);
        T_BTREMOTE_vSetupChartNavionicsMenu(TRUE);
    }
}

void vRegisterForData(void)
{
    for (const FOURCHARID fcid : {FCID("YCFE"), FCID("YST1"), FCID("YST2"), FCID("YST3"), FCID("YCIE"),
                                  FCID("YCJE")}) {
        H_DATABASE_vRegisterForData(fcid, M_BT_REMOTE, TRUE, FALSE, TRUE);
    }
    H_DATABASE_vRegisterForData(FCID("CVEW"), M_BT_REMOTE, TRUE, FALSE, FALSE);
    // The split is fetched before the registration so that it has a usable value from the start.
    // If "CVAS" does not exist, the variable keeps the right window it was initialised with.
    S32 s32 = SPLIT_RIGHT_WINDOW;
    if (H_DATABASE_bFetchS32(FCID("CVAS"), &s32, nullptr, nullptr) != FALSE) {
        s_eActiveSplit = s32;
    }
    H_DATABASE_vRegisterForData(FCID("CVAS"), M_BT_REMOTE, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("IPEN"), M_BT_REMOTE, TRUE, FALSE, FALSE);
    // Keys expected to be taken by the binding test in T_BTREMOTE_vHandleNewData. A new binding
    // needs its key here as well, or its changes will not reach this task.
    for (const FOURCHARID fcid :
         {FCID("SK01"), FCID("SK12"), FCID("SK22"), FCID("SK32"), FCID("SK42"), FCID("SK52"), FCID("SK62"),
          FCID("SK72"), FCID("SK13"), FCID("SK23"), FCID("SK33"), FCID("SK43"), FCID("SK53"), FCID("SK63"),
          FCID("SK73"), FCID("SK14"), FCID("SK24"), FCID("SK34"), FCID("SK44"), FCID("SK54"), FCID("SK64"),
          FCID("SK74")}) {
        H_DATABASE_vRegisterForData(fcid, M_BT_REMOTE, TRUE, FALSE, FALSE);
    }
}

// Layout of one data-bar cell. fcid names a database entry that in turn names the reading to show;
// the title point is where its text starts, while value and units are right edges.
struct DATA_CELL {
    FOURCHARID fcid;
    const char *const *pTitle;
    POINT title;
    POINT value;
    POINT units;
};

// Bytes of a cell's units text: 20 characters, 16-bit ones in a Unicode
// language, and the terminator.
constexpr U32 BAR_UNITS_BYTES = 44;

// Title, value (right-aligned to the value point) and units (right-aligned
// to the units point, with the bar that parts them from the value).
// The gauge's outline in the corner (x 747 to 799, y 410 to 479): dark
// rim (32), a bevel lit at the top and left (236) and shaded at the bottom
// and right (239), an inner line (243) and the well (238) the fill stands
// in. The fill (x 752 to 791, y 416 to 474) stays inside the well.
void vDrawBatteryOutline(BITMAP *pBitmap)
{
    const COLOR *pc = gCOLOR_pcolColorTable;
    const POINT rim{747, 410};
    G_BOX_vDraw(pBitmap, pc[32], &rim, 53, 70);
    // The lit strips own the top left corner and both their far ends: the top edge spans x 748 to
    // 798. The shaded right side is therefore one pixel shorter, ending at y 477, and the bottom
    // edge starts at x 749.
    const POINT lit[2] = {{748, 411}, {748, 478}}; // left side, top edge (y grows upward)
    G_BOX_vDrawFilled(pBitmap, pc[236], &lit[0], 1, 68);
    G_BOX_vDrawFilled(pBitmap, pc[236], &lit[1], 51, 1);
    const POINT shade[2] = {{798, 411}, {749, 411}}; // right side, bottom edge
    G_BOX_vDrawFilled(pBitmap, pc[239], &shade[0], 1, 67);
    G_BOX_vDrawFilled(pBitmap, pc[239], &shade[1], 49, 1);
    const POINT inner{749, 412};
    G_BOX_vDraw(pBitmap, pc[243], &inner, 49, 66);
    const POINT well{750, 413};
    G_BOX_vDrawFilled(pBitmap, pc[238], &well, 47, 64);
}

void vDrawCell(BITMAP *pBitmap, const DATA_CELL &cell, G_TEXT valueText, G_TEXT unitsText)
{
    const COLOR colText = gCOLOR_pcolColorTable[35];
    G_TRUETYPE_vPut(pBitmap, cell.pTitle, &cell.title, colText, 38, G_TRUETYPE_STYLE_BOLD);
    const S32 nValueWidth = static_cast<S32>(G_TRUETYPE_u32GetWidth(valueText, 100, G_TRUETYPE_STYLE_BOLD));
    // Right alignment by measuring the text first: with the value point at x 388 and a text 150
    // wide, drawing starts at x 238. The width must be measured with the same size and style as
    // the drawing uses.
    const POINT value{cell.value.x - nValueWidth, cell.value.y};
    G_TRUETYPE_vPut(pBitmap, valueText, &value, colText, 100, G_TRUETYPE_STYLE_BOLD);
    const S32 nUnitsWidth = static_cast<S32>(G_TRUETYPE_u32GetWidth(unitsText, 38, G_TRUETYPE_STYLE_BOLD));
    const POINT units{cell.units.x - nUnitsWidth, cell.units.y};
    G_TRUETYPE_vPut(pBitmap, unitsText, &units, colText, 38, G_TRUETYPE_STYLE_BOLD);
    // Placed from the measured left edge of the units, so it moves with their length. It is 4 wide
    // and starts 14 to the left, which leaves a gap of 10 before the units text.
    POINT bar{units.x - 14, cell.units.y - 20};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[236], &bar, 4, 67);
}

} // namespace

void T_BTREMOTE_vStartConfTimer(void)
{
    T_BTREMOTE_vStartTimer(SEMA_TIMER_BT_CONF);
}

void T_BTREMOTE_vCancelConfTimer(void)
{
    T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_CONF);
}

// Replaces the source of seconds for the heartbeat check; null restores the monotonic clock. A
// replacement must also count seconds, because the loss limit is compared with the difference
// directly.
void T_BTREMOTE_vSetClock(T_BTREMOTE_CLOCK pfnClock)
{
    s_pfnClock = pfnClock != nullptr ? pfnClock : u32MonotonicSeconds;
}

// Starts pairing. The request is stored first, because the send at the end reads it from there,
// and s_bSyncMessage is what later lets normal mode finish the pairing or a unit key cancel it.
void T_BTREMOTE_vSyncNewRemote(void)
{
    s_eLastMsgType = BLUETOOTH_TYPE_SET_MODE;
    s_u8LastValue = REMOTE_MODE_PAIRING;
    T_MENU_vRemoveMenus();
    T_BTREMOTE_vKeyRegister(TRUE);
    s_bSyncMessage = TRUE;
    (void)U_VIEW_bRegisterLayer(T_BTREMOTE_vRenderSyncMessage, INFO_BT_CONF_LAYER, static_cast<LAYER_ID>(-1), 0, 0,
                                TRUE, nullptr, nullptr, nullptr);
    T_BTREMOTE_vSendGenericMessage();
}

void T_BTREMOTE_vRenderSyncMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(
        pBitmap, Sync_New_Remote, &Remote_Sync_Graphic, Sync_Step1, Sync_Step2, pFont, G_TEXT(), Cancel,
        JUSTIFICATION_LEFT, JUSTIFICATION_CENTER, FALSE, TRUE, 620, 400);
}

// Follows one level of indirection: the descriptor entry must be of type D_FCID, and its value is
// the key of the reading to format. On FALSE none of the outputs has been written; on TRUE
// *pbValid says whether the reading is good. Both buffers must be large enough for
// T_INFO_vGetData, as the data bar's are.
BOOLEAN T_BTREMOTE_bReadoutTexts(FOURCHARID fcidDescriptor, char *pcValue, char *pcUnits, BOOLEAN *pbValid)
{
    U32 u32Named = 0;
    DB_ATTRIBUTES attr{};
    if (H_DATABASE_bFetchU32(fcidDescriptor, &u32Named, nullptr, &attr) == FALSE || attr.DataType != D_FCID) {
        return FALSE;
    }
    // The readout's own formatting: converted to the user's units, with the
    // digits and the units text the unit's data boxes show.
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    *pbValid = FALSE;
    T_INFO_vGetData(u32Named, pbValid, pcValue, pcUnits, pFont, pFont, static_cast<U32>(nCurrentLanguage()));
    return TRUE;
}

void T_BTREMOTE_vDrawRemoteInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const COLOR *pc = gCOLOR_pcolColorTable;
    G_BMP_vSet(pBitmap, pc[238]);
    // Flipped once per draw, so the blink rate is the redraw rate of the layer.
    s_bDataFlashOn = s_bDataFlashOn != FALSE ? FALSE : TRUE;
    POINT o{0, 0};
    G_BOX_vDraw(pBitmap, pc[32], &o, 800, 480);
    POINT b1{1, 1};
    G_BOX_vDraw(pBitmap, pc[236], &b1, 798, 478);
    POINT b2{2, 2};
    G_BOX_vDraw(pBitmap, pc[239], &b2, 796, 476);
    POINT v1{398, 13};
    G_BOX_vDrawFilled(pBitmap, pc[236], &v1, 4, 225);
    POINT v2{398, 252};
    G_BOX_vDrawFilled(pBitmap, pc[236], &v2, 4, 225);
    POINT h{13, 238};
    G_BOX_vDrawFilled(pBitmap, pc[236], &h, 774, 4);
    // Page 2 exchanges two of the four cells: cross-track error for depth and bearing for voltage.
    // Speed and course are on both pages.
    const bool bPage2 = s_u32DataBarPage == 2;
    const DATA_CELL aCells[4] = {
        {bPage2 ? FCID("QXTE") : FCID("BDEP"), bPage2 ? Remote_XTE : Remote_Depth, {13, 430}, {388, 252}, {388, 430}},
        {FCID("BSPD"), Speed, {412, 430}, {787, 252}, {737, 430}},
        {FCID("BHDG"), Remote_Course, {412, 191}, {787, 13}, {787, 191}},
        {bPage2 ? FCID("QBRG") : FCID("BVLT"), bPage2 ? Remote_Bearing : Voltage, {13, 191}, {388, 13}, {388, 191}},
    };
    for (const DATA_CELL &cell : aCells) {
        char acValue[T_INFO_VALUE_SIZE + 1] = "";
        char acUnits[BAR_UNITS_BYTES] = "";
        BOOLEAN bValid = FALSE;
        if (T_BTREMOTE_bReadoutTexts(cell.fcid, acValue, acUnits, &bValid) == FALSE) {
            continue;
        }
        // An empty or invalid reading skips the whole cell, title included, on each second draw. A
        // valid one is drawn on both phases and so stays steady.
        if ((U_WSTRING_u32w_strlen(acValue, FALSE) == 0 || bValid == FALSE) &&
            s_bDataFlashOn == FALSE) {
            continue;
        }
        // The readout texts come in the language's form.
        vDrawCell(pBitmap, cell, G_TEXT::InForm(acValue), G_TEXT::InForm(acUnits));
    }
    // Zero means that no battery level has been reported, and then no gauge is drawn.
    if (s_u32BatteryStatus != 0) {
        // Rounds up to steps of ten: 1 gives 1, 20 gives 2, 21 gives 3 and 100 gives 10. Up to 2
        // steps the low-battery colours are used.
        const U32 u32Level = (s_u32BatteryStatus + 9) / 10;
        vDrawBatteryOutline(pBitmap);
        if (u32Level != 0) {
            const bool bLow = u32Level <= 2;
            const COLOR aStripe[3] = {static_cast<COLOR>(bLow ? 0xFC10 : 0x9ED4),
                                      static_cast<COLOR>(bLow ? 0xF800 : 0x3DA9),
                                      static_cast<COLOR>(bLow ? 0x7800 : 0x1AC4)};
            // Six pixels a step, less one: level 10 gives 59, which fills y 416 to 474, the full
            // height of the fill. The three stripes are 3, 34 and 3 wide and together cover x 752
            // to 791.
            const U32 u32High = 6 * u32Level - 1;
            POINT s{752, 416};
            G_BOX_vDrawFilled(pBitmap, aStripe[0], &s, 3, u32High);
            s.x = 755;
            G_BOX_vDrawFilled(pBitmap, aStripe[1], &s, 34, u32High);
            s.x = 789;
            G_BOX_vDrawFilled(pBitmap, aStripe[2], &s, 3, u32High);
        }
        const POINT icon{755, 421};
        G_ICON_vPut(pBitmap, &Remote_Battery_Symbol, &icon);
    }
}

void T_BTREMOTE_vHandleTimer(SEMA sema)
{
    switch (sema) {
    case SEMA_TIMER_BT_BUTTON:
        // The one-shot has expired but its handle is still held; without this the next press could
        // not start the timer again.
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
        // The release may have been handled while the expiry was already signalled. The key is
        // then finished and there is nothing to hold.
        if (Key() == REMOTE_KEY_NONE) {
            return;
        }
        if (s_bLastKeyPressAndHold == FALSE) {
            T_BTREMOTE_vClearVisualConfirmation();
        }
        s_bLastKeyPressAndHold = TRUE;
        T_BTREMOTE_vHandleBtKeyPressHold(Key());
        // Blocks new presses and makes the coming release a plain end of the key, so the hold
        // action runs once however long the key stays down.
        Key() = REMOTE_KEY_WAITING_FOR_RELEASE;
        break;
    case SEMA_TIMER_BT_ACK:
        // The expired timer stays held, so the next checksum report does
        // not start another wait: one resend per acknowledgement cycle.
        s_u8LastMessageChecksum = 0;
        T_BTREMOTE_vSendGenericMessage();
        break;
    case SEMA_TIMER_BT_HB:
        // With the last message at second 100, a tick at 145 still counts as linked and one at 146
        // reports the loss. Clearing the time afterwards keeps later ticks from reporting it again
        // until a new message arrives.
        if (s_u32LastBluetoothRemoteHB != 0 && s_pfnClock() - s_u32LastBluetoothRemoteHB > HB_LOSS_S) {
            s_bRemoteConnected = FALSE;
            vSetFlag("IBTR", 0);
            vSetFlag("IBTD", 0);
            s_u32LastBluetoothRemoteHB = 0;
        }
        break;
    case SEMA_TIMER_BT_CONF:
        T_BTREMOTE_vClearVisualConfirmation();
        break;
    default:
        break;
    }
}

// Runs one mail for the task. The caller frees the mail straight afterwards, so no handler may
// keep a pointer into it.
void T_BTREMOTE_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_BUTTON);
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_ACK);
        T_BTREMOTE_vCancelTimer(SEMA_TIMER_BT_HB);
        break;
    case CMD_ID_NEW_DATA:
        T_BTREMOTE_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        T_BTREMOTE_vSetDefaults(TRUE);
        s_bRemoteConnected = FALSE;
        break;
    case CMD_ID_KEY_CHANGE:
        T_BTREMOTE_vHandleKeys(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
        break;
    case CMD_ID_BLUETOOTH_REMOTE_RX:
        T_BTREMOTE_vHandleRxMessage(pMsg);
        break;
    default:
        break;
    }
}

void T_BTREMOTE_vInit(void)
{
    // Publishes the task's mailbox under "TBTR". A result other than FALSE is taken to mean that
    // the entry already had an owner, and that is fatal.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Bluetooth Remote Task Maibox");
    }
    vRegisterForData();
    // "SICE" is read once here and is not among the registered keys. If it is missing, ice mode is
    // off.
    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    T_BTREMOTE_Context().bInIceMode = bIce;
    S32 s32View = 0;
    if (H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr) != FALSE) {
        T_BTREMOTE_Context().eCurrentView = static_cast<LAYER_ID>(s32View);
    }
    // Runs after the ice mode and the current view have been put in the context, so the defaults
    // are set with both in place.
    T_BTREMOTE_vSetDefaults(FALSE);
    s_bRemoteConnected = FALSE;
}

namespace {
BOOLEAN bHeld(const TIMER_INFO *p)
{
    return p != nullptr ? TRUE : FALSE;
}
} // namespace

// Snapshot of the task's state. The initialiser is positional, so its order must follow the fields
// of BTREMOTE_STATE. The last four values tell whether a timer is held, which for the
// acknowledgement timer includes one that has expired.
BTREMOTE_STATE T_BTREMOTE_sState(void)
{
    return BTREMOTE_STATE{s_eBtOpMode,           s_bRemoteConnected,    s_u32LastBluetoothRemoteHB,
                          s_u32BatteryStatus,    s_eLastMsgType,        s_u8LastValue,
                          s_u8LastMessageChecksum, Key(),               s_bDoubleKeyPress,
                          s_bDataBarDisplayOn,   s_u32DataBarPage,      s_bSyncMessage,
                          T_BTREMOTE_bSyncCompleteFlag(), bHeld(s_pButtonTimer),
                          bHeld(s_pAckTimer),    bHeld(s_pHbTimer),     bHeld(s_pConfTimer)};
}

// Puts the variables back to their start values and releases the timers. It does not touch the
// database flags, the registered layers or the unit's keys, and the clock returns to the monotonic
// one.
void T_BTREMOTE_vReset(void)
{
    for (SEMA sema : {SEMA_TIMER_BT_BUTTON, SEMA_TIMER_BT_ACK, SEMA_TIMER_BT_HB, SEMA_TIMER_BT_CONF}) {
        T_BTREMOTE_vCancelTimer(sema);
    }
    s_eBtOpMode = BT_OP_MODE_NOT_PRESENT;
    s_bRemoteConnected = FALSE;
    s_u32LastBluetoothRemoteHB = 0;
    s_u32BatteryStatus = 0;
    s_bDongleConnectedMenuSetup = FALSE;
    for (U32 &u32 : s_au32SonarSeen) {
        u32 = NOT_SEEN;
    }
    s_eLastMsgType = BLUETOOTH_TYPE_NONE;
    s_u8LastValue = 0;
    s_u8LastMessageChecksum = 0;
    Key() = REMOTE_KEY_NONE;
    s_eLastKey = REMOTE_KEY_NONE;
    s_bLastKeyPressAndHold = FALSE;
    s_bDoubleKeyPress = FALSE;
    s_bDataBarDisplayOn = FALSE;
    s_u32DataBarPage = 1;
    s_bSyncMessage = FALSE;
    T_BTREMOTE_bSyncCompleteFlag() = FALSE;
    s_pfnClock = u32MonotonicSeconds;
}

// Task loop. Messages and timer expiries are handled one after another here, so a key message and
// the button timer cannot interrupt each other. The zero ends the wait list.
void T_BTREMOTE_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_BTREMOTE_vInit();
    static const SEMA s_aWaitList[] = {SEMA_MBOX_BTREMOTE, SEMA_TIMER_BT_BUTTON, SEMA_TIMER_BT_ACK,
                                       SEMA_TIMER_BT_HB,   SEMA_TIMER_BT_CONF,   0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_BTREMOTE) {
            // Empties the mailbox on each wake-up, since several mails may be waiting behind one
            // signal. Each is freed once handled, whatever its type.
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_BT_REMOTE); pMsg != nullptr;
                 pMsg = L_MBOX_Receive(M_BT_REMOTE)) {
                T_BTREMOTE_vHandleMessage(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        } else {
            T_BTREMOTE_vHandleTimer(static_cast<SEMA>(s32Sema));
        }
    }
}
