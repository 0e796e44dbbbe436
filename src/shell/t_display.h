// The display task: screen power, palette and backlight by system state, and
// the power-key menu (sonar, jig charge, light, night mode, standby) drawn
// over every view, with its two special modes, standby and jig charge.
#pragma once

#include "message.h"
#include "u_keyboard.h"
#include "u_view.h"
#include "system_state.h"

typedef enum {
    PwrMnu_Sonar_Control = 0,
    PwrMnu_Jig_Charge = 1,
    PwrMnu_Backlight_Adj = 2,
    PwrMnu_Contrast_Adj = 3, // night-mode palette
    PwrMnu_Standby = 4,
    PwrMnu_Last_Item = 5,
} POWER_KEY_MENU_ITEMS;

// CMD_ID_DISPLAY_SCREEN: a full-screen bitmap to show.
typedef struct tag_MSG_DISPLAY_SCREEN {
    GENERIC_MESSAGE header;
    BITMAP *pBitmap; // full-screen header; freed by the display task
} MSG_DISPLAY_SCREEN;

// Keys the menu and standby hold besides power.
constexpr U32 DISPLAY_MENU_KEYS = 0xFF8E;
constexpr U32 DISPLAY_MENU_REPEAT_KEYS = KEYBIT_ZOOM | KEYBIT_CURSOR;
constexpr U32 DISPLAY_GIVE_BACK_KEYS = 0xFFFE;

void T_DISPLAY_vMain();
void T_DISPLAY_vInit();
// One message of the display mailbox (the caller disposes of it).
void T_DISPLAY_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Enters or leaves standby; also called by the alarm task to wake the unit.
void T_DISPLAY_vStandbyMode(BOOLEAN bOn);
// Starts jig charge, or adds 10 s (at most 60 s) while it runs.
void T_DISPLAY_vJigChargeMode();
void T_DISPLAY_vDrawLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// A consistent copy of the power-key menu's state (tests, dumps).
typedef struct {
    BOOLEAN bMenuOpen;
    BOOLEAN bBacklightChanged;
    U32 u32ItemCount;
    U32 u32ActiveIndex;
    U32 u32TopIndex;
    U32 u32BottomIndex;
    U32 au32Items[PwrMnu_Last_Item];
    BOOLEAN bJigChargeOn;
    U8 u8JigChargeCounter;
    SYSTEM_STATE eState;
} DISPLAY_MENU_STATE;
DISPLAY_MENU_STATE T_DISPLAY_sMenuState();
// The free-running millisecond clock of the jig-charge count-down (tests
// give their own; null restores the hardware tick).
void T_DISPLAY_vSetClock(U32 (*pfnClock)());
// Back to the state at start (tests).
void T_DISPLAY_vReset();
