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

#include "t_nav_twr.h"

// ---- Message boxes.
typedef void (*MESSAGEBOX_ANSWER)(void);
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char *pTitle, const char *pStatement,
                                                               MESSAGEBOX_ANSWER pNo, MESSAGEBOX_ANSWER pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer);

// ---- Readouts, start-up and navigation.
void T_NAV_vClearGoToMenu(void);
void T_NAV_vGoToWaypointInMenu(void);
// The route and waypoint names menu lines show: the navigation store's
// (t_nav_twr.h; the store is a layer below the shell).
// The large navigation icons, by a waypoint's icon number; null past the
// table (t_menu_layout.cpp).
const ICON *T_MENU_pNavIconLarge(U8 u8Icon);
