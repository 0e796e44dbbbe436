// The display task and its power-key menu.
//
// The menu's state is shared by three threads: the display task (keys and
// messages), the view task (the draw function) and the alarm task (which
// wakes the unit from standby). One lock, s_MenuLock (lock level
// LOCK_POWER_KEY_MENU), guards all of it; it is a leaf: whoever holds it
// only reads and writes the fields below, and every call out (database, key
// and layer registration, backlight, drawing) is made after it is released.
// The draw function therefore works on a copy taken under the lock and
// writes back what it computed in one more short hold, so every reader sees
// a whole update.
#include "t_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "color.h"
#include "error.h"
#include "g_box.h"
#include "g_buffers.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_backlight.h"
#include "h_database.h"
#include "h_display.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_timer.h"
#include "lang_text.h"
#include "lock_order.h"
#include "model.h"
#include "shell_hooks.h"
#include "shell_peers.h"
#include "t_configured_out.h"
#include "t_keyboard.h"
#include "u_fonts.h"
#include "t_menu.h"
#include "u_dialog.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): display settings (backlight, palette, key click) and
// their defaults: a stronger owner (test mode, a stored setting over a default) is meant to win.

namespace {

// The draw lists four or five rows, so with a limit of six the top index stays 0. The scrolling in
// s_vUpDown and the extra tab in s_vDrawMenu take effect once a list grows past this limit.
constexpr U32 MAX_VISIBLE_ROWS = 6;
constexpr U32 ROW_HEIGHT = 54;
constexpr U8 JIG_CHARGE_START_S = 10;
// A press during the count-down adds ten seconds up to this ceiling, which also keeps the sum well
// inside a U8.
constexpr U8 JIG_CHARGE_MAX_S = 60;

// Colour-table entries of the menu.
constexpr U32 ENTRY_BLACK = 32;
constexpr U32 ENTRY_CONTROL_BACK = 65;
constexpr U32 ENTRY_TITLE = 69;
constexpr U32 ENTRY_SEPARATOR = 236;
constexpr U32 ENTRY_FILL = 237;
constexpr U32 ENTRY_LAST_LINE = 238;
constexpr U32 ENTRY_AMBER = 241;
// These two are finished colour values handed straight to the drawing calls. They are not table
// indices and must not go through s_Entry.
constexpr COLOR JIG_WHITE = 0xFFFF;
constexpr COLOR JIG_AMBER = 0xFDC4;

// Choices and values are parallel arrays: the same index picks the text shown and the number
// stored, so the two must keep the same order and length.
const MENU_TEXT s_paOnOffChoices[] = {Off, On};
const U32 s_aOnOffValues[] = {0, 1};
const MENU_TEXT s_paBackgroundColorChoices[] = {Off, On};
// Off is stored as 1 and On as 3. The palette follow-up at the end of s_vDrawMenu also relies on 1
// meaning the day palette.
const U32 s_aBackgroundColorValues[] = {1, 3};

// Everything below is under s_MenuLock.
struct MENU_STATE {
    SYSTEM_STATE s_eCurrentState = STATE_STARTUP;
    BOOLEAN s_bContrastMenuDisplayed = FALSE; // layer and keys registered
    BOOLEAN s_bBacklightChanged = FALSE;      // level changed while open
    U32 s_aMenuItemList[PwrMnu_Last_Item] = {}; // row kinds in order; written by the draw
    U32 s_u32MenuItemCount = 0;                 // written by the draw
    U32 s_u32ActiveMenuIndex = 0;
    U32 s_u32TopMenuIndex = 0;
    U32 s_u32BottomMenuIndex = 0;               // written by the draw
    POWER_KEY_MENU_ITEMS s_eActiveMenuItem = PwrMnu_Sonar_Control; // written by the draw
    U32 u32PaletteSaved = 100;                  // 100: no palette seen yet
    BOOLEAN s_bJigChargeOn = FALSE;
    U8 s_jigChargeCounter = 0;                  // seconds left
    U32 s_jigChargeSysTime = 0;                 // ms of the last count-down step
    // Keeps its former value when the level cannot be read as jig charge starts, so 10 stands
    // until a first successful read.
    S32 s_preJigChargeBacklightSetting = 10;
};
std::mutex s_MenuLock; // lock level LOCK_POWER_KEY_MENU
MENU_STATE s_Menu;

// Start-up retry (display task only).
TIMER_INFO *s_pA2DTimer = nullptr;
BOOLEAN s_bKeysRegistered = FALSE;
BOOLEAN s_bStateSubscribed = FALSE;
// Set at the first request, so that two failed registrations in T_DISPLAY_vInit share one timer.
BOOLEAN s_bTimerStarted = FALSE;

// A pointer, so that T_DISPLAY_vSetClock can drive the jig-charge count-down from another
// millisecond source.
U32 (*s_pfnClock)() = H_TICK_u32ReadFreeRunningTimerInMilliSeconds;

// Returns the whole state by value, so a caller can decide on it and call out with the lock free.
// The copy may be out of date by then, which is why code that changes state tests it again under
// the lock. Never call this while holding s_MenuLock: std::mutex is not recursive.
MENU_STATE s_Copy()
{
    std::lock_guard<std::mutex> guard(s_MenuLock);
    return s_Menu;
}

// The index is not checked, so callers pass one of the ENTRY_ constants.
COLOR s_Entry(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

// In a Unicode language the regular and bold size 17 helpers give the same font. Measure and draw
// a text with the same helper, or alignment computed from its width will be off.
const FONT_DEF *s_pRegular17() { return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr; }
const FONT_DEF *s_pBold17() { return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr; }
const FONT_DEF *s_pBold21() { return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size21_font_def_ptr : myriad_pro_bold_size21_font_def_ptr; }

// Sound is made for KEY_DOWN alone, and bGood matters only there. In the point-of-sale state CKCK
// is also held TRUE from the press until a later call with another key state, or until
// T_DISPLAY_vHandleKeyChange sees the release.
void s_vClick(KEY_STATE eState, bool bGood)
{
    const bool bPos = s_Copy().s_eCurrentState == STATE_POINT_OF_SALE;
    if (eState == KEY_DOWN) {
        if (bPos) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("CKCK"), TRUE, P_NORMAL);
        }
        L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
    } else if (bPos) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CKCK"), FALSE, P_NORMAL);
    }
}

// Asks for KEY_DOWN only, unlike the menu keys, which ask for KEY_CHANGE. The result goes back to
// the caller because a failure at start-up has to be retried.
BOOLEAN s_bRegisterPowerKey()
{
    return U_KEYBOARD_bRegisterKeys(M_DISPLAY, KEYBIT_POWER, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
}

// Used both for an open menu and for standby. Each use is undone by unregistering
// DISPLAY_GIVE_BACK_KEYS, in T_DISPLAY_vRemoveContrastMenu or on leaving standby.
void s_vRegisterMenuKeys()
{
    (void)U_KEYBOARD_bRegisterKeys(M_DISPLAY, DISPLAY_MENU_KEYS, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                   REGISTER_CONTRAST);
    (void)U_KEYBOARD_bRegisterKeys(M_DISPLAY, DISPLAY_MENU_REPEAT_KEYS, KEY_CHANGE, TRUE, FALSE, CURSOR_4,
                                   REGISTER_CONTRAST);
}

void s_vStartRetryTimer()
{
    if (s_bTimerStarted) {
        return;
    }
    s_bTimerStarted = TRUE;
    s_pA2DTimer = L_TIMER_Allocate();
    if (s_pA2DTimer != nullptr) {
        // The semaphore is one of the two T_DISPLAY_vMain waits on, so the retries run on the
        // display task and the start-up flags need no lock.
        L_TIMER_Start(s_pA2DTimer, 100, 100, SEMA_TIMER_DISPLAY1);
    }
}

void T_DISPLAY_vHandleOperatingMode(SYSTEM_STATE eState)
{
    {
        // The inner block ends the hold before the database and palette calls below, which keeps
        // the lock a leaf.
        std::lock_guard<std::mutex> guard(s_MenuLock);
        s_Menu.s_eCurrentState = eState;
    }
    switch (eState) {
    // The three service states force the backlight to 10 and the palette key to 1, so a unit on
    // show or under test does not depend on what a user stored. The colour table is the
    // point-of-sale one here and the standard one in the other two.
    case STATE_POINT_OF_SALE:
        (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), 10, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SPAL"), 1, P_NORMAL);
        COLOR_vSetPOSPalette();
        break;
    case STATE_INLINE_TEST:
        (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), 10, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SPAL"), 1, P_NORMAL);
        COLOR_vSetStandardPalette();
        break;
    case STATE_BURN_IN:
        (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), 10, P_NORMAL);
        COLOR_vSetStandardPalette();
        (void)H_DATABASE_bUpdateValueU32(FCID("SPAL"), 1, P_NORMAL);
        break;
    default:
        // Ordinary states leave the stored backlight and palette keys as they are.
        COLOR_vSetStandardPalette();
        break;
    }
}

// Called as soon as the subscription to CCST succeeds, so the present state is applied without
// waiting for the next change to arrive as a message. When the read fails the state stays as it
// was.
void s_vFetchAndApplyState()
{
    U32 u32State = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bValid, nullptr)) {
        T_DISPLAY_vHandleOperatingMode(static_cast<SYSTEM_STATE>(u32State));
    }
}

// Picks up at the step that failed: each success is remembered in its flag and not repeated, and
// an early return leaves the timer running for another try. Once both registrations stand, the
// press-power layer is removed and the timer is given back.
void T_DISPLAY_vRetryTick()
{
    // A timer signal still pending after the timer was released ends here.
    if (s_pA2DTimer == nullptr) {
        return;
    }
    if (!s_bKeysRegistered) {
        s_bKeysRegistered = s_bRegisterPowerKey();
        if (!s_bKeysRegistered) {
            return;
        }
    }
    if (!s_bStateSubscribed) {
        s_bStateSubscribed = H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_DISPLAY, TRUE, FALSE, FALSE);
        if (!s_bStateSubscribed) {
            return;
        }
        s_vFetchAndApplyState();
    }
    (void)U_VIEW_bUnRegisterLayer(PRESS_POWER_LAYER);
    L_TIMER_Stop(s_pA2DTimer);
    L_TIMER_Release(s_pA2DTimer);
    // Clearing the pointer is what turns later ticks into no-ops, so it must follow the release.
    s_pA2DTimer = nullptr;
}

// Closes the menu if it is open; only the thread that closes it gives the
// keys and the layer back.
void T_DISPLAY_vRemoveContrastMenu()
{
    {
        // Test and clear share one hold. If the display task and the alarm task close the menu
        // together, the second finds FALSE and leaves the keys and layer alone.
        std::lock_guard<std::mutex> guard(s_MenuLock);
        if (!s_Menu.s_bContrastMenuDisplayed) {
            return;
        }
        s_Menu.s_bContrastMenuDisplayed = FALSE;
    }
    (void)U_KEYBOARD_bUnregisterKeys(M_DISPLAY, DISPLAY_GIVE_BACK_KEYS);
    (void)U_VIEW_bUnRegisterLayer(CONTRAST_LAYER);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Ends jig charge early. The flag is tested and cleared in one hold, as in s_bJigChargeStep, so
// when a key press and the end of the count-down coincide just one of them writes the old level
// back.
void s_vEndJigCharge()
{
    S32 s32Level;
    {
        std::lock_guard<std::mutex> guard(s_MenuLock);
        if (!s_Menu.s_bJigChargeOn) {
            return;
        }
        s_Menu.s_bJigChargeOn = FALSE;
        s32Level = s_Menu.s_preJigChargeBacklightSetting;
    }
    (void)H_DATABASE_bUpdateValueS32(FCID("SBAK"), s32Level, P_NORMAL);
}

void s_vOpenMenu(KEY_STATE eState)
{
    s_vClick(eState, true);
    // Saved before the menu can change the level; s_vPowerOrExit goes back to this level if the
    // backlight was left alone.
    H_BACKLIGHT_vSave();
    BOOLEAN bDone = FALSE;
    BOOLEAN bValid = FALSE;
    const MENU_STATE now = s_Copy();
    // The point-of-sale state opens the menu without looking at SQCD. In other states SQCD must be
    // readable and TRUE; otherwise the key clicks but no menu appears.
    const bool bQuickDone = now.s_eCurrentState == STATE_POINT_OF_SALE ||
                            (H_DATABASE_bFetchBoolean(FCID("SQCD"), &bDone, &bValid, nullptr) && bDone);
    bool bOpen = false;
    {
        std::lock_guard<std::mutex> guard(s_MenuLock);
        // The flag and the two indices change in one hold, so a draw never sees an open menu with
        // the position of the last visit. bOpen carries the decision out of the lock, where the
        // registrations are made.
        if (bQuickDone && !s_Menu.s_bContrastMenuDisplayed) {
            s_Menu.s_u32ActiveMenuIndex = 0;
            s_Menu.s_u32TopMenuIndex = 0;
            s_Menu.s_bContrastMenuDisplayed = TRUE;
            bOpen = true;
        }
        // Cleared on each call, because the level saved above is now the one to go back to.
        s_Menu.s_bBacklightChanged = FALSE;
    }
    if (bOpen) {
        s_vRegisterMenuKeys();
        (void)U_VIEW_bRegisterLayer(T_DISPLAY_vDrawLayer, CONTRAST_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                    nullptr);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

// Power and exit work in stages. During jig charge, exit ends it and power merely clicks.
// Otherwise a cursor away from the first row returns there, and from the first row the menu
// closes: with row 3 active, the first press selects row 0 and the second closes.
void s_vPowerOrExit(const MSG_KEY_CHANGE *pKey)
{
    s_vClick(pKey->state, true);
    const MENU_STATE now = s_Copy();
    if (now.s_bJigChargeOn) {
        if (pKey->key == KEYBIT_EXIT) {
            s_vEndJigCharge();
        }
        return;
    }
    if (now.s_u32ActiveMenuIndex != 0) {
        std::lock_guard<std::mutex> guard(s_MenuLock);
        s_Menu.s_u32ActiveMenuIndex = 0;
        s_Menu.s_u32TopMenuIndex = 0;
        return;
    }
    T_DISPLAY_vRemoveContrastMenu();
    // Judged from the copy taken at the start. A level the user set, or one that followed a
    // palette change, stays; otherwise the level from before the menu opened comes back.
    if (!now.s_bBacklightChanged) {
        H_BACKLIGHT_vRestore();
    }
}

// Moves a two-choice selector bound to a key by one step: TRUE when moved.
bool s_bStepSelector(FOURCHARID fcid, const U32 *pau32Values, S32 s32Step)
{
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr)) {
        return false;
    }
    // A stored value that matches neither choice counts as index 0. With the palette values {1,
    // 3}, east from 1 writes 3 and east from 3 is refused as index 2; a stray 2 behaves like 1, so
    // east writes 3 and west is refused.
    S32 s32Index = u32Value == pau32Values[1] ? 1 : 0;
    s32Index += s32Step;
    if (s32Index < 0 || s32Index > 1 || pau32Values[s32Index] == u32Value) {
        return false;
    }
    (void)H_DATABASE_bUpdateValueU32(fcid, pau32Values[s32Index], P_NORMAL);
    return true;
}

void s_vSetBacklightChanged()
{
    std::lock_guard<std::mutex> guard(s_MenuLock);
    // Tells s_vPowerOrExit not to restore the saved level when the menu closes.
    s_Menu.s_bBacklightChanged = TRUE;
}

// East (s32Step +1) or west (-1) on the active row: TRUE for the good click.
bool s_bSideways(POWER_KEY_MENU_ITEMS eKind, S32 s32Step)
{
    switch (eKind) {
    case PwrMnu_Sonar_Control:
        return s_bStepSelector(FCID("SSEN"), s_aOnOffValues, s32Step);
    case PwrMnu_Jig_Charge:
        // East switches jig charge: it starts when off and ends when on.
        if (s32Step > 0) {
            if (s_Copy().s_bJigChargeOn) {
                s_vEndJigCharge();
            } else {
                T_DISPLAY_vJigChargeMode();
            }
            return true;
        }
        // West has nothing to do while jig charge is off. While it runs, the call below adds ten
        // seconds instead of starting again.
        if (!s_Copy().s_bJigChargeOn) {
            return false;
        }
        T_DISPLAY_vJigChargeMode();
        return true;
    case PwrMnu_Backlight_Adj:
        s_vSetBacklightChanged();
        return H_BACKLIGHT_bChange(s32Step) != FALSE;
    case PwrMnu_Contrast_Adj:
        return s_bStepSelector(FCID("SPAL"), s_aBackgroundColorValues, s32Step);
    case PwrMnu_Standby:
        // Standby is entered with east only. T_DISPLAY_vStandbyMode closes the menu itself, so
        // nothing is closed here.
        if (s32Step < 0) {
            return false;
        }
        T_DISPLAY_vStandbyMode(TRUE);
        return true;
    // Also takes PwrMnu_Last_Item, which s_vCursor passes when the active index has no row, and
    // answers with the bad click.
    default:
        return false;
    }
}

void s_vUpDown(CURSOR_POSITION eCursor)
{
    std::lock_guard<std::mutex> guard(s_MenuLock);
    MENU_STATE &m = s_Menu;
    const U32 u32Count = m.s_u32MenuItemCount;
    // The count is 0 until the first draw has filled the list. Without this test, u32Count - 1
    // below would wrap to a huge index.
    if (u32Count == 0) {
        return;
    }
    if (eCursor == CURSOR_NORTH) {
        if (m.s_u32ActiveMenuIndex > 0) {
            // The cursor stands on the top visible row, so the window moves along with it.
            if (m.s_u32ActiveMenuIndex == m.s_u32TopMenuIndex) {
                --m.s_u32TopMenuIndex;
            }
            --m.s_u32ActiveMenuIndex;
        } else {
            // North from the first row wraps to the last and shows the end of the list. Five rows
            // give active 4 and top 0; eight rows would give active 7 and top 2.
            m.s_u32ActiveMenuIndex = u32Count - 1;
            m.s_u32TopMenuIndex = u32Count > MAX_VISIBLE_ROWS ? u32Count - MAX_VISIBLE_ROWS : 0;
        }
    } else if (m.s_u32ActiveMenuIndex >= u32Count - 1) {
        // South from the last row wraps to the first. The comparison is >=, so an index beyond the
        // list also returns to 0.
        m.s_u32ActiveMenuIndex = 0;
        m.s_u32TopMenuIndex = 0;
    } else if (m.s_u32ActiveMenuIndex == m.s_u32BottomMenuIndex) {
        // The cursor stands on the last visible row, so both indices advance. With eight rows, top
        // 0 and active 5 become top 1 and active 6; the bottom index follows at the next draw.
        ++m.s_u32ActiveMenuIndex;
        ++m.s_u32TopMenuIndex;
    } else {
        ++m.s_u32ActiveMenuIndex;
    }
}

void s_vCursor(const MSG_KEY_CHANGE *pKey)
{
    // The release was dealt with in T_DISPLAY_vHandleKeyChange; acting on it too would move the
    // cursor twice for each press.
    if (pKey->state == KEY_UP) {
        return;
    }
    bool bGood = false;
    if (pKey->cursor == CURSOR_NORTH || pKey->cursor == CURSOR_SOUTH) {
        s_vUpDown(pKey->cursor);
        bGood = true;
    } else if (pKey->cursor == CURSOR_EAST || pKey->cursor == CURSOR_WEST) {
        const MENU_STATE now = s_Copy();
        // The index is checked against the count because the list is empty before the first draw;
        // PwrMnu_Last_Item then stands for no row.
        const POWER_KEY_MENU_ITEMS eKind =
            now.s_u32ActiveMenuIndex < now.s_u32MenuItemCount
                ? static_cast<POWER_KEY_MENU_ITEMS>(now.s_aMenuItemList[now.s_u32ActiveMenuIndex])
                : PwrMnu_Last_Item;
        bGood = s_bSideways(eKind, pKey->cursor == CURSOR_EAST ? 1 : -1);
    }
    // The click comes after the action because its outcome chooses the sound. A refused step also
    // asks for no redraw.
    s_vClick(pKey->state, bGood);
    if (bGood) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

// Sorts a key event in a fixed order: releases first, then standby, then the closed or open menu.
// An earlier case hides the later ones, so the order matters.
void T_DISPLAY_vHandleKeyChange(const MSG_KEY_CHANGE *pKey)
{
    if (pKey->state == KEY_UP) {
        // Ends the CKCK flag that s_vClick raised at the press, whichever key is released.
        if (s_Copy().s_eCurrentState == STATE_POINT_OF_SALE) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("CKCK"), FALSE, P_NORMAL);
        }
        // Releases of the remaining keys stop here. These three codes go on, and the state tests
        // further down decide what becomes of them.
        if (pKey->key != 0x10 && pKey->key != 0x20 && pKey->key != 0x40) {
            return;
        }
    }
    BOOLEAN bStandby = FALSE;
    BOOLEAN bValid = FALSE;
    // While CSBM is TRUE only power does anything, and what it does is wake the unit. Other keys
    // are swallowed without a click, so they cannot work a menu nobody can see.
    if (H_DATABASE_bFetchBoolean(FCID("CSBM"), &bStandby, &bValid, nullptr) && bStandby) {
        if (pKey->key == KEYBIT_POWER) {
            T_DISPLAY_vStandbyMode(FALSE);
            s_vClick(pKey->state, true);
        }
        return;
    }
    if (!s_Copy().s_bContrastMenuDisplayed) {
        // Only power reaches a closed menu; an event of another key queued
        // before the menu closed must not open it again.
        if (pKey->key == KEYBIT_POWER) {
            s_vOpenMenu(pKey->state);
        }
    } else if (pKey->key == KEYBIT_POWER || pKey->key == KEYBIT_EXIT) {
        s_vPowerOrExit(pKey);
    } else if (pKey->key == KEYBIT_CURSOR) {
        s_vCursor(pKey);
    } else if (pKey->state == KEY_DOWN) {
        // A key with no use in the open menu gives the bad click when pressed and nothing in its
        // other states.
        s_vClick(KEY_DOWN, false);
    }
}

void T_DISPLAY_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    if (pMsg->FourCharId == FCID("CCST")) {
        T_DISPLAY_vHandleOperatingMode(static_cast<SYSTEM_STATE>(pMsg->dbValue.u32Val));
    } else if (pMsg->FourCharId == FCID("SBAK")) {
        // The level is passed on to the backlight from here, so the code that sets SBAK, such as
        // the start of jig charge, writes the key and does not call the backlight itself.
        H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(pMsg->dbValue.u32Val));
    } else if (pMsg->FourCharId == FCID("CREV")) {
        H_BACKLIGHT_vProcessRevisionBits(pMsg->dbValue.u32Val);
        H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_MAX);
    }
}

void T_DISPLAY_vFactoryReset()
{
    U32 u32State = 0;
    BOOLEAN bValid = FALSE;
    // The state is read afresh from the database and not from the menu's copy. Only the
    // point-of-sale state has its backlight put back to 10; the palette goes back to 1 in each
    // state.
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bValid, nullptr) && u32State == STATE_POINT_OF_SALE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), 10, P_NORMAL);
    }
    T_DISPLAY_vRemoveContrastMenu();
    (void)H_DATABASE_bUpdateValueU32(FCID("SPAL"), 1, P_NORMAL);
}

// --- Drawing ---

U32 s_u32Width(const FONT_DEF *pFont, G_TEXT text) { return G_STRING_u32GetWidth(pFont, text); }

// Uses a local anchor because G_STRING_vPut takes it by writable pointer and s_vDrawJigCharge
// counts on it moving along the line. Text with a fixed place therefore gets an anchor of its own.
void s_vText(BITMAP *pBitmap, COLOR color, PIXEL x, PIXEL y, const FONT_DEF *pFont, G_TEXT text)
{
    POINT anchor = {x, y};
    G_STRING_vPut(pBitmap, color, &anchor, pFont, text);
}

// Measures and draws with the same font, so the text ends at xEnd: a text 40 wide with xEnd 300
// starts at 260.
void s_vRightAligned(BITMAP *pBitmap, PIXEL xEnd, PIXEL y, G_TEXT text)
{
    const FONT_DEF *pFont = s_pBold17();
    s_vText(pBitmap, s_Entry(ENTRY_AMBER), xEnd - static_cast<PIXEL>(s_u32Width(pFont, text)), y, pFont, text);
}

void s_vLine(BITMAP *pBitmap, U32 u32Entry, PIXEL x0, PIXEL y0, PIXEL x1, PIXEL y1)
{
    const POINT a = {x0, y0};
    const POINT b = {x1, y1};
    G_LINE_vDraw(pBitmap, s_Entry(u32Entry), &a, &b);
}

void s_vOutline(BITMAP *pBitmap, U32 u32Entry, PIXEL x, PIXEL y, U32 w, U32 h)
{
    const POINT a = {x, y};
    G_BOX_vDraw(pBitmap, s_Entry(u32Entry), &a, w, h);
}

// A number as text, widened to the language's characters (bounded buffer).
void s_vNumber(char *pBuffer, U32 u32Size, const char *pFormat, S32 s32Value)
{
    // Widening needs twice the digits plus a terminator: keep to a quarter.
    std::snprintf(pBuffer, u32Size / 4, pFormat, s32Value);
    // Widens in place. For a 64-byte buffer the limit above is 16 bytes, or 15 characters and the
    // terminator, and the rest is room for the wider form.
    U_WSTRING_vReplaceNarrowWithWide(pBuffer);
}

void s_vDrawJigCharge(BITMAP *pBitmap, U8 u8Count)
{
    const POINT origin = {0, 0};
    G_ICON_vPut(pBitmap, &Jig_Charge_Background_800x480, &origin);
    // Centres the caption on x 399: a width of 120 starts it at 339. The positions in this
    // function are fixed numbers that go with the 800x480 background.
    s_vText(pBitmap, JIG_WHITE, 399 - static_cast<PIXEL>(s_u32Width(s_pBold21(), Jig_Charge)) / 2, 447, s_pBold21(),
            Jig_Charge);
    char acNumber[64];
    // "Add 10 sec" and "<count> sec" are drawn piece by piece: nothing is
    // built beyond its buffer whatever the translations' lengths.
    POINT anchor = {60, 18};
    // The same anchor goes through the three puts, each continuing where the last one ended, so
    // their order is the reading order.
    G_STRING_vPut(pBitmap, JIG_WHITE, &anchor, s_pBold17(), Add);
    s_vNumber(acNumber, sizeof(acNumber), " %d ", 10);
    G_STRING_vPut(pBitmap, JIG_WHITE, &anchor, s_pBold17(), G_TEXT::InForm(acNumber));
    G_STRING_vPut(pBitmap, JIG_WHITE, &anchor, s_pBold17(), sec);
    anchor = {391, 18};
    s_vNumber(acNumber, sizeof(acNumber), "%d ", u8Count);
    G_STRING_vPut(pBitmap, JIG_AMBER, &anchor, s_pBold17(), G_TEXT::InForm(acNumber));
    G_STRING_vPut(pBitmap, JIG_AMBER, &anchor, s_pBold17(), sec);
    s_vText(pBitmap, JIG_WHITE, 739 - static_cast<PIXEL>(s_u32Width(s_pBold17(), Exit)), 18, s_pBold17(), Exit);
}

// The count-down advances with the redraws; TRUE while jig charge is to be
// drawn (at its end the level before it is written back).
bool s_bJigChargeStep(U8 *pu8Count)
{
    // -1 means there is no level to write back. The value is carried out of the locked block
    // because the database must not be called under the lock.
    S32 s32Restore = -1;
    bool bShow = false;
    {
        std::lock_guard<std::mutex> guard(s_MenuLock);
        if (!s_Menu.s_bJigChargeOn) {
            return false;
        }
        const U32 u32Now = s_pfnClock();
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00
        // to 0x00000300 gives 0x400, or 1024.
        if (u32Now - s_Menu.s_jigChargeSysTime >= 1000 && s_Menu.s_jigChargeCounter > 0) {
            // Takes the present time and not the old time plus 1000, so one redraw removes at most
            // one second. A redraw that comes 2500 ms after the last step still lowers the counter
            // by one.
            s_Menu.s_jigChargeSysTime = u32Now;
            --s_Menu.s_jigChargeCounter;
        }
        *pu8Count = s_Menu.s_jigChargeCounter;
        if (s_Menu.s_jigChargeCounter > 0) {
            bShow = true;
        } else {
            // Cleared in the same hold that finds the counter at 0, so a key press arriving now
            // cannot restore the level a second time. The caller draws the menu in this same pass.
            s_Menu.s_bJigChargeOn = FALSE;
            s32Restore = s_Menu.s_preJigChargeBacklightSetting;
        }
    }
    if (s32Restore >= 0) {
        (void)H_DATABASE_bUpdateValueS32(FCID("SBAK"), s32Restore, P_NORMAL);
    }
    return bShow;
}

struct LAYOUT {
    PIXEL L;  // row left edge
    PIXEL K;  // control x
    U32 W;    // menu width
    U32 S;    // selector width
};

// Computes the geometry afresh from the widths of the translated texts, so the menu follows the
// language.
LAYOUT s_Layout(BITMAP *pBitmap)
{
    const FONT_DEF *pFont = s_pRegular17();
    const G_STRING_IN_FORM ten("10");
    U32 V = s_u32Width(pFont, ten.text());
    for (MENU_TEXT pChoice : s_paBackgroundColorChoices) {
        V = std::max(V, s_u32Width(pFont, pChoice) + 4);
    }
    const U32 T = std::max(s_u32Width(pFont, Light), s_u32Width(pFont, Background)) + 14;
    // The menu is at least 266 wide and grows when a title and a value would not fit side by side.
    // With V 40, T 114 and a Standby width of 80, the candidates are 266, 114, 52 and 154, so W is
    // 266.
    const U32 W = std::max({U32{266}, T, V + 12, V + std::max(s_u32Width(pFont, Standby), T)});
    const U32 pw = static_cast<U32>(pBitmap->pixels_wide);
    // Centres the menu with its 8-pixel margins. For an 800-wide bitmap, W 266 and origin 0, X is
    // 259, L is 267 and K is 334. The subtraction is unsigned, so the bitmap must be at least W +
    // 16 wide.
    const PIXEL X = static_cast<PIXEL>(SHELL_INFO_u32XOrigin() / 2 + (pw - 16 - W) / 2);
    LAYOUT layout;
    layout.L = X + 8;
    layout.W = W;
    layout.K = layout.L + (static_cast<PIXEL>(W) - 132) / 2;
    layout.S = std::max(V, 132u) + 4;
    return layout;
}

// Carries values between the row functions and the palette follow-up within one draw. It starts
// zeroed, and a u32NewPalette still 0 at the end means the night row could not be read.
struct ROWS_CONTEXT {
    M_SELECTION_BOX_PARAMETERS sonar;
    M_SELECTION_BOX_PARAMETERS night;
    U32 u32PaletteSaved;
    bool bPaletteChanged;
    U32 u32NewPalette;
};

// An ordinary row gets a line at s, inset by 10 on both sides. The last row gets a full-width line
// at y, and s is ignored.
void s_vSeparator(BITMAP *pBitmap, const LAYOUT &lay, bool bLast, PIXEL y, PIXEL s)
{
    if (!bLast) {
        s_vLine(pBitmap, ENTRY_SEPARATOR, lay.L + 10, s, lay.L + static_cast<PIXEL>(lay.W) - 11, s);
    } else {
        s_vLine(pBitmap, ENTRY_LAST_LINE, lay.L, y, lay.L + static_cast<PIXEL>(lay.W) - 1, y);
    }
}

void s_vAmberFrame(BITMAP *pBitmap, const LAYOUT &lay, PIXEL f)
{
    // Three nested outlines make a frame three pixels thick. For a menu 266 wide they measure 266
    // by 54, 264 by 52 and 262 by 50, each starting one pixel further in.
    for (U32 i = 0; i < 3; ++i) {
        s_vOutline(pBitmap, ENTRY_AMBER, lay.L + static_cast<PIXEL>(i), f + static_cast<PIXEL>(i), lay.W - 2 * i,
                   ROW_HEIGHT - 2 * i);
    }
}

// Where a row's title and value stand, and its palette of the moment.
struct ROW {
    BITMAP *pBitmap;
    const LAYOUT *pLay;
    bool bActive;
    bool bLast;
    PIXEL y; // the row's bottom edge
    void vTitle(PIXEL dy, G_TEXT text) const
    {
        s_vText(pBitmap, s_Entry(ENTRY_TITLE), pLay->L + 10, y + dy, s_pRegular17(), text);
    }
    void vValue(PIXEL dy, G_TEXT text) const
    {
        s_vRightAligned(pBitmap, pLay->L + static_cast<PIXEL>(pLay->W) - 10, y + dy, text);
    }
};

void s_vSonarRow(const ROW &row, ROWS_CONTEXT *pCtx)
{
    U32 u32Sonar = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("SSEN"), &u32Sonar, &bValid, nullptr)) {
        return;
    }
    // The value indexes the two-entry choice array below, so it must be 0 or 1. A larger one, say
    // 5, is shown as On and also corrected in the database.
    if (u32Sonar > 1) {
        u32Sonar = 1;
        (void)H_DATABASE_bUpdateValueU32(FCID("SSEN"), 1, P_NORMAL);
    }
    pCtx->sonar.CurSelection = static_cast<U8>(u32Sonar);
    row.vTitle(32, Sonar);
    if (row.bActive) {
        s_vAmberFrame(row.pBitmap, *row.pLay, row.y);
        U_MENU_vDrawControlSelectionBox(row.pBitmap, POINT{row.pLay->K, row.y + 4}, static_cast<U8>(u32Sonar),
                                        &pCtx->sonar, row.pLay->S, 24, s_Entry(ENTRY_CONTROL_BACK));
    } else {
        row.vValue(8, s_paOnOffChoices[u32Sonar]);
        s_vSeparator(row.pBitmap, *row.pLay, row.bLast, row.y, row.y);
    }
}

// Serves the two rows that start something and have no value to show. When active they get the
// action control, otherwise just the separator.
void s_vActionRow(const ROW &row, bool bJig)
{
    row.vTitle(bJig ? 32 : 33, bJig ? Jig_Charge : Standby);
    if (row.bActive) {
        s_vAmberFrame(row.pBitmap, *row.pLay, row.y);
        U_MENU_vDrawControlAction(row.pBitmap, POINT{row.pLay->L, row.y + 1}, 0, row.pLay->W - 1, ROW_HEIGHT);
    } else {
        s_vSeparator(row.pBitmap, *row.pLay, row.bLast, row.y, bJig ? row.y : row.y + 1);
    }
}

bool s_bLightRow(const ROW &row)
{
    S32 s32Level = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(FCID("SBAK"), &s32Level, &bValid, nullptr)) {
        return false;
    }
    // The Unicode languages count the levels from 1 and never say "Dim".
    const bool bWide = U_WSTRING_bIsUnicodeLanguage();
    char acValue[64];
    G_TEXT shown(Dim);
    // Level 0 reads Dim, or 1 in a Unicode language; level 10 reads 10 or 11. The stored level is
    // the same in both cases and only the text is shifted.
    if (bWide || s32Level != 0) {
        s_vNumber(acValue, sizeof(acValue), "%2d", bWide ? s32Level + 1 : s32Level);
        shown = G_TEXT::InForm(acValue);
    }
    row.vTitle(33, Light);
    if (!row.bActive) {
        row.vValue(9, shown);
        s_vSeparator(row.pBitmap, *row.pLay, row.bLast, row.y, row.y + 1);
        return true;
    }
    s_vAmberFrame(row.pBitmap, *row.pLay, row.y + 1);
    row.vValue(33, shown);
    M_PROGRESS_BAR_PARAMETERS bar = {};
    // The bar's ends shift by one together with the value passed further down. Shifting only one
    // of them would put the marker a step away from the number shown.
    bar.minValue.s32Val = bWide ? 1 : 0;
    bar.maxValue.s32Val = bWide ? 11 : 10;
    bar.pCtrlTextLeft = bWide ? nullptr : Dim;
    s_vNumber(bar.maxString, sizeof(bar.maxString), "%2d", bar.maxValue.s32Val);
    s_vNumber(bar.minString, sizeof(bar.minString), "%2d", bar.minValue.s32Val);
    DB_DATA_TYPE value;
    value.s32Val = bWide ? s32Level + 1 : s32Level;
    U_MENU_vDrawControlProgressBar(row.pBitmap, POINT{row.pLay->K, row.y + 1}, value, &bar, DF_UNSIGNED32, 132, 24);
    return true;
}

bool s_bNightRow(const ROW &row, ROWS_CONTEXT *pCtx)
{
    U32 u32Palette = 1;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, &bValid, nullptr)) {
        return false;
    }
    // Compares with the palette of the previous draw. The value 100 means there was none, so the
    // first draw records the palette without touching the backlight.
    if (pCtx->u32PaletteSaved != 100 && pCtx->u32PaletteSaved != u32Palette) {
        pCtx->bPaletteChanged = true;
    }
    pCtx->u32NewPalette = u32Palette;
    // A palette other than 3 is shown as Off, the same reading s_bStepSelector uses, so the row
    // and the east and west keys agree.
    const U32 u32Index = u32Palette == s_aBackgroundColorValues[1] ? 1 : 0;
    pCtx->night.CurSelection = static_cast<U8>(u32Index);
    row.vTitle(33, Night_Mode);
    if (row.bActive) {
        s_vAmberFrame(row.pBitmap, *row.pLay, row.y + 1);
        U_MENU_vDrawControlSelectionBox(row.pBitmap, POINT{row.pLay->K, row.y + 5}, static_cast<U8>(u32Index),
                                        &pCtx->night, row.pLay->S, 24, s_Entry(ENTRY_CONTROL_BACK));
        if (!row.bLast) {
            s_vLine(row.pBitmap, ENTRY_LAST_LINE, row.pLay->L, row.y, row.pLay->L + static_cast<PIXEL>(row.pLay->W) - 1,
                    row.y);
        }
    } else {
        row.vValue(9, s_paBackgroundColorChoices[u32Index]);
        s_vSeparator(row.pBitmap, *row.pLay, row.bLast, row.y, row.y + 1);
    }
    return true;
}

// One row at y (its bottom edge); FALSE when the row was skipped (y stays).
// A sonar row whose key cannot be read stays empty but keeps its place.
bool s_bDrawRow(BITMAP *pBitmap, const LAYOUT &lay, POWER_KEY_MENU_ITEMS eKind, bool bActive, bool bLast, PIXEL y,
                ROWS_CONTEXT *pCtx)
{
    const ROW row = {pBitmap, &lay, bActive, bLast, y};
    switch (eKind) {
    case PwrMnu_Sonar_Control:
        s_vSonarRow(row, pCtx);
        return true;
    case PwrMnu_Jig_Charge:
    case PwrMnu_Standby:
        s_vActionRow(row, eKind == PwrMnu_Jig_Charge);
        return true;
    case PwrMnu_Backlight_Adj:
        return s_bLightRow(row);
    case PwrMnu_Contrast_Adj:
        return s_bNightRow(row, pCtx);
    default:
        return true;
    }
}

void s_vDrawMenu(BITMAP *pBitmap)
{
    T_MENU_vDrawMaskBackground(pBitmap);
    BOOLEAN bIce = FALSE;
    BOOLEAN bValid = FALSE;
    // Read before the lock is taken. The jig-charge row is listed only when the read succeeds and
    // the value is TRUE.
    const bool bJig = H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, &bValid, nullptr) && bIce;
    MENU_STATE m;
    {
        // One hold rebuilds the list, brings the indices into range and takes the copy, so the key
        // handler never meets a list that disagrees with its count. The drawing below uses the
        // copy m alone.
        std::lock_guard<std::mutex> guard(s_MenuLock);
        MENU_STATE &s = s_Menu;
        if (s.s_u32ActiveMenuIndex < s.s_u32MenuItemCount) {
            s.s_eActiveMenuItem = static_cast<POWER_KEY_MENU_ITEMS>(s.s_aMenuItemList[s.s_u32ActiveMenuIndex]);
        }
        U32 n = 0;
        s.s_aMenuItemList[n++] = PwrMnu_Sonar_Control;
        if (bJig) {
            s.s_aMenuItemList[n++] = PwrMnu_Jig_Charge;
        }
        s.s_aMenuItemList[n++] = PwrMnu_Backlight_Adj;
        s.s_aMenuItemList[n++] = PwrMnu_Contrast_Adj;
        s.s_aMenuItemList[n++] = PwrMnu_Standby;
        s.s_u32MenuItemCount = n;
        if (s.s_u32TopMenuIndex >= n) {
            s.s_u32TopMenuIndex = 0;
        }
        // The list may have shrunk since the last draw. If SICE turns FALSE while row 4 of five is
        // active, four rows remain and the active index becomes 3.
        if (s.s_u32ActiveMenuIndex >= n) {
            s.s_u32ActiveMenuIndex = n - 1;
        }
        // The top index is below n here, so at least one row is visible and the bottom index
        // cannot wrap. Five rows with top 0 give R 5 and bottom 4.
        const U32 R = std::min(n - s.s_u32TopMenuIndex, MAX_VISIBLE_ROWS);
        s.s_u32BottomMenuIndex = s.s_u32TopMenuIndex + R - 1;
        m = s;
    }
    const U32 count = m.s_u32MenuItemCount;
    const U32 R = m.s_u32BottomMenuIndex - m.s_u32TopMenuIndex + 1;
    const bool bMoreDown = m.s_u32BottomMenuIndex < count - 1;
    const bool bMoreUp = m.s_u32TopMenuIndex > 0;
    // Extra height for the tab that shows there are more rows; 0 while the whole list fits.
    const U32 A = (bMoreDown || bMoreUp) ? 24 : 0;
    const U32 H = ROW_HEIGHT * R;
    const LAYOUT lay = s_Layout(pBitmap);
    const PIXEL ph = pBitmap->pixels_high;
    // Takes off the 8 that s_Layout added, to get back to the outer edge from which the frame and
    // the tab are measured.
    const PIXEL X = lay.L - 8;

    ROWS_CONTEXT ctx = {};
    ctx.sonar = {FCID("SSEN"), s_paOnOffChoices, nullptr, s_aOnOffValues, 0, 2};
    ctx.night = {FCID("SPAL"), s_paBackgroundColorChoices, nullptr, s_aBackgroundColorValues, 0, 2};
    ctx.u32PaletteSaved = m.u32PaletteSaved;

    s_vOutline(pBitmap, ENTRY_BLACK, X + 7, ph - 2 - static_cast<PIXEL>(H + A), lay.W + 2, H + 4 + A);
    const POINT fill = {X + 8, ph - 1 - static_cast<PIXEL>(H + A)};
    G_BOX_vDrawFilled(pBitmap, s_Entry(ENTRY_FILL), &fill, lay.W, H + 2 + A);
    s_vLine(pBitmap, ENTRY_SEPARATOR, X + 8, 479, X + 7 + static_cast<PIXEL>(lay.W), 479);
    if (A == 24) {
        T_MENU_vDrawMoreDownTab(pBitmap, POINT{X + 4, ph - 2 - static_cast<PIXEL>(H + A)}, lay.W, bMoreUp, bMoreDown,
                                FALSE, FALSE);
    }
    // For a 480-high bitmap the first row stands at 425 and each further one 54 less: 371, 317,
    // 263, 209.
    PIXEL y = ph - 55;
    for (U32 i = m.s_u32TopMenuIndex; i <= m.s_u32BottomMenuIndex; ++i) {
        if (s_bDrawRow(pBitmap, lay, static_cast<POWER_KEY_MENU_ITEMS>(m.s_aMenuItemList[i]),
                       i == m.s_u32ActiveMenuIndex, i == count - 1, y, &ctx)) {
            // A row that could not be read does not use up its place, so the next one is drawn
            // there and no gap shows.
            y -= ROW_HEIGHT;
        }
    }
    U_DIALOG_vDrawDialogGenericNotification(pBitmap, Press_and_hold_POWER);

    // Palette follow-up: the backlight goes to 10 for the day palette and to
    // 6 for the night palette, whoever changed the palette.
    if (ctx.u32NewPalette != 0) {
        // H_BACKLIGHT_bChange takes relative steps, so the level is first brought to the bottom
        // and then raised. From 7, the first step leads to 0 and the second to 10 or 6.
        if (ctx.bPaletteChanged) {
            (void)H_BACKLIGHT_bChange(-10);
            (void)H_BACKLIGHT_bChange(ctx.u32NewPalette == 1 ? 10 : 6);
        }
        std::lock_guard<std::mutex> guard(s_MenuLock);
        if (ctx.bPaletteChanged) {
            // The level now belongs to the new palette, so closing the menu must not bring back
            // the one saved at opening.
            s_Menu.s_bBacklightChanged = TRUE;
        }
        // Remembering the palette makes the follow-up run once per change. Left out, each redraw
        // would set the backlight again and undo the user's own adjustment.
        s_Menu.u32PaletteSaved = ctx.u32NewPalette;
    }
}

} // namespace

// The layer callback that s_vOpenMenu registers. Jig charge takes the whole screen while it
// counts; once it has ended, the same call goes on to draw the menu.
void T_DISPLAY_vDrawLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    (void)psWindowSpec;
    U8 u8Count = 0;
    if (s_bJigChargeStep(&u8Count)) {
        s_vDrawJigCharge(pBitmap, u8Count);
        return;
    }
    s_vDrawMenu(pBitmap);
}

// Called by the display task for the menu row and the power key, and by the alarm task to wake the
// unit. Closing the menu comes first because it gives the menu keys back, which would undo the
// registration made below for standby.
void T_DISPLAY_vStandbyMode(BOOLEAN bOn)
{
    T_DISPLAY_vRemoveContrastMenu();
    if (bOn) {
        H_BACKLIGHT_vEnableDisableBacklight(FALSE);
        SHELL_rSonarHooks().pfSonarStandbyMode(TRUE);
        // Standby holds the menu keys so that presses come to T_DISPLAY_vHandleKeyChange, which
        // drops them all except power.
        s_vRegisterMenuKeys();
    } else {
        // Waking runs in the opposite order: sonar first, then the backlight, and the keys are
        // given back last.
        SHELL_rSonarHooks().pfSonarStandbyMode(FALSE);
        H_BACKLIGHT_vEnableDisableBacklight(TRUE);
        (void)U_KEYBOARD_bUnregisterKeys(M_DISPLAY, DISPLAY_GIVE_BACK_KEYS);
    }
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSBM"), bOn, P_NORMAL);
}

// Starts jig charge, or lengthens it when it is already running.
void T_DISPLAY_vJigChargeMode()
{
    {
        std::lock_guard<std::mutex> guard(s_MenuLock);
        if (s_Menu.s_bJigChargeOn) {
            // Adds ten seconds but stops at 60: 45 becomes 55, while 50 and 55 both become 60.
            s_Menu.s_jigChargeCounter = s_Menu.s_jigChargeCounter > JIG_CHARGE_MAX_S - 10
                                            ? JIG_CHARGE_MAX_S
                                            : static_cast<U8>(s_Menu.s_jigChargeCounter + 10);
            return;
        }
    }
    // The present level has to be read before 10 is written below; otherwise the end of jig charge
    // would restore 10 instead of the user's level.
    S32 s32Level = 0;
    BOOLEAN bValid = FALSE;
    const bool bFetched = H_DATABASE_bFetchS32(FCID("SBAK"), &s32Level, &bValid, nullptr);
    {
        std::lock_guard<std::mutex> guard(s_MenuLock);
        if (bFetched) {
            s_Menu.s_preJigChargeBacklightSetting = s32Level;
        }
        s_Menu.s_jigChargeCounter = JIG_CHARGE_START_S;
        s_Menu.s_jigChargeSysTime = s_pfnClock();
        // Set in the same hold as the counter and the time, so the view task cannot find jig
        // charge on with a counter of 0 and end it at once.
        s_Menu.s_bJigChargeOn = TRUE;
    }
    // If the old level could not be read, the backlight is left as it is.
    if (bFetched) {
        (void)H_DATABASE_bUpdateValueS32(FCID("SBAK"), 10, P_NORMAL);
    }
}

// Cmd decides which message type the pointer is cast to. T_DISPLAY_vMain frees the message right
// after this returns, so a handler must not keep the pointer.
void T_DISPLAY_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        H_DISPLAY_vPowerDown();
        break;
    case CMD_ID_NEW_DATA:
        T_DISPLAY_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        T_DISPLAY_vFactoryReset();
        break;
    case CMD_ID_DISPLAY_SCREEN: {
        BITMAP *pBitmap = reinterpret_cast<MSG_DISPLAY_SCREEN *>(pMsg)->pBitmap;
        // The bitmap header passes to this task with the message and is freed here once shown, so
        // the sender must not use it afterwards.
        if (pBitmap != nullptr) {
            H_DISPLAY_vDisplayBitmap(pBitmap);
            G_BUFFERS_vFreeFullScreenBitmapHeader(pBitmap);
        }
        break;
    }
    case CMD_ID_KEY_CHANGE:
        T_DISPLAY_vHandleKeyChange(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
        break;
    case CMD_ID_RUN_SYSTEM:
        U_PALETTE_vRegisterMenuItem();
        break;
    default:
        break;
    }
}

void T_DISPLAY_vInit()
{
    H_DISPLAY_vInitScreen(M_DISPLAY);
    // A TRUE result counts as a conflict over the key and is fatal, because messages for this task
    // are meant to reach one mailbox only.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TDSP"), M_DISPLAY, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Display Task Maibox");
    }
    s_bKeysRegistered = s_bRegisterPowerKey();
    if (!s_bKeysRegistered) {
        // Start-up goes on without the key; T_DISPLAY_vRetryTick keeps trying. If the subscription
        // below fails too, the second call finds the timer already requested and returns.
        s_vStartRetryTimer();
    }
    s_bStateSubscribed = H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_DISPLAY, TRUE, FALSE, FALSE);
    if (s_bStateSubscribed) {
        s_vFetchAndApplyState();
    } else {
        s_vStartRetryTimer();
    }
    if (H_DATABASE_bUpdateEverythingVoidPointer(FCID("DSFB"), H_DISPLAY_psbGetFrameBufferPointer(), P_NORMAL,
                                                D_POINTER, nullptr, 0xFFFFFFFF)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Screen Frame Buffer Pointer");
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SPAL"), 1, P_DEFAULT_SETTING, D_UNKNOWN, Color_Palette, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CZLV"), 1, P_DEFAULT_SETTING, D_UNKNOWN, Zoom_Level, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SICE"), MODEL_bIceModel() ? 1 : 0, P_DEFAULT_SETTING, D_UNKNOWN,
                                          Ice_Fishing_Mode, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSBM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    // Signalled last, so a task waiting for it finds the frame-buffer pointer and the default
    // settings already in the database.
    L_SEMA_Signal(SEMA_DISPINIT_COMPLETE);
}

void T_DISPLAY_vMain()
{
    L_TASK_LOG_ENTRY();
    T_DISPLAY_vInit();
    // The 0 ends the list and must stay last.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_DISPLAY, SEMA_TIMER_DISPLAY1, 0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_DISPLAY) {
            // One signal may stand for several messages, so the mailbox is emptied before the task
            // waits again.
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_DISPLAY)) {
                T_DISPLAY_vHandleMessage(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        } else if (s32Sema == SEMA_TIMER_DISPLAY1) {
            T_DISPLAY_vRetryTick();
        }
    }
}

// Builds the public view from one copy, so its fields belong to the same moment.
DISPLAY_MENU_STATE T_DISPLAY_sMenuState()
{
    const MENU_STATE m = s_Copy();
    DISPLAY_MENU_STATE out = {};
    out.bMenuOpen = m.s_bContrastMenuDisplayed;
    out.bBacklightChanged = m.s_bBacklightChanged;
    out.u32ItemCount = m.s_u32MenuItemCount;
    out.u32ActiveIndex = m.s_u32ActiveMenuIndex;
    out.u32TopIndex = m.s_u32TopMenuIndex;
    out.u32BottomIndex = m.s_u32BottomMenuIndex;
    // The length comes from the destination, so au32Items must not be larger than s_aMenuItemList.
    std::memcpy(out.au32Items, m.s_aMenuItemList, sizeof(out.au32Items));
    out.bJigChargeOn = m.s_bJigChargeOn;
    out.u8JigChargeCounter = m.s_jigChargeCounter;
    out.eState = m.s_eCurrentState;
    return out;
}

// A null pointer puts the hardware millisecond timer back.
void T_DISPLAY_vSetClock(U32 (*pfnClock)())
{
    s_pfnClock = pfnClock != nullptr ? pfnClock : H_TICK_u32ReadFreeRunningTimerInMilliSeconds;
}

// Puts the fields under s_MenuLock back to their initial values and nothing else: keys, layer,
// retry timer and clock stay as they are, so an open menu should be closed first.
void T_DISPLAY_vReset()
{
    std::lock_guard<std::mutex> guard(s_MenuLock);
    s_Menu = MENU_STATE();
}
