// What the menu task calls in the tasks around it: the view task's layer
// calls, the keyboard task's key registrations and key events, the dialog
// drawing (their own headers), and the message boxes, the data-box column,
// the navigation store and the navigation tasks (declared here as their
// owners name them until their headers land; shell_peers.cpp holds minimal
// bodies of those not built yet). The start-up task is reached through its
// hooks (shell_hooks.h).
#pragma once

#include "h_keyboard.h"
#include "key_usage.h"
#include "u_menu.h"

#include "t_view.h"
#include "u_dialog.h"
#include "u_keyboard.h"
#include "u_view.h"

// ---- Message boxes.
typedef void (*MESSAGEBOX_ANSWER)(void);
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char *pTitle, const char *pStatement,
                                                               MESSAGEBOX_ANSWER pNo, MESSAGEBOX_ANSWER pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer);

// ---- Readouts, start-up and navigation.
U32 T_INFO_u32XOrigin(void);
void T_NAV_vClearGoToMenu(void);
void T_NAV_vGoToWaypointInMenu(void);
void T_NAV_GROUP_vShutdown(void);
// Name of route slot u16Slot (0xFFFF: none, pName left as it is), cut to
// u32Bytes; the navigation store's copy under its own lock (the store is a
// layer below the shell).
void T_MENU_vCopyRouteName(U16 u16Slot, char *pName, U32 u32Bytes);
// Name and large-icon number of waypoint slot u16Slot (0xFFFF: none).
void T_MENU_vCopyWaypointName(U16 u16Slot, char *pName, U32 u32Bytes, U8 *pu8Icon);
// The large navigation icons, by a waypoint's icon number; null past the table.
const ICON *T_MENU_pNavIconLarge(U8 u8Icon);
