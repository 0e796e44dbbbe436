// The remote's key actions by view: the binding table, the active remote
// view, +/-, MENU and MARK held, the visual confirmation, and the binding
// settings ("SK01" ...) with the "Wireless Remote" menu's item map.
#pragma once

#include <cstddef>

#include "datadict.h"
#include "layer_id.h"
#include "remote_map.h"
#include "split_window_type.h"
#include "t_nmea_remote.h"
#include "types.h"
#include "u_keyboard.h"
#include "u_view.h"

typedef enum tag_REMOTE_KEY_VIEW : S32 {
    REMOTE_VIEW_INVALID = -1,
    REMOTE_VIEW_SONAR_2D = 0,
    REMOTE_VIEW_SONAR_DI = 1,
    REMOTE_VIEW_SONAR_SI = 2,
    REMOTE_VIEW_SONAR_360 = 3,
    REMOTE_VIEW_CHART_NAV = 4,
    REMOTE_VIEW_CHART_ORV = 5,
    REMOTE_VIEW_RADAR = 6,
    REMOTE_VIEW_FLASHER = 7,
    REMOTE_VIEW_COUNT = 8,
} REMOTE_KEY_VIEW;

// Columns of the binding table: k (a REMOTE_KEY) short press, 7 + k hold.
inline constexpr U32 REMOTE_BINDING_COLUMNS = 14;

// Context the key actions read, kept by the remote task.
typedef struct tag_BTREMOTE_CONTEXT {
    BOOLEAN bInIceMode;          // "SICE" at start
    LAYER_ID eCurrentView;       // "CVEW"
    REMOTE_KEY eKey;             // the key now held (for +/- and the zoom)
} BTREMOTE_CONTEXT;
BTREMOTE_CONTEXT &T_BTREMOTE_Context(void);

REMOTE_KEY_VIEW T_BTREMOTE_eActiveView(void);
// The remote view of a screen view and active pane (NO_SPLIT_WINDOW: "CVAS" absent).
REMOTE_KEY_VIEW T_BTREMOTE_eRemoteView(LAYER_ID eView, SPLIT_WINDOW_TYPE ePane);
U32 T_BTREMOTE_u32Binding(REMOTE_KEY_VIEW eView, U32 u32Column);
void T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_STATE eKeyState);
void T_BTREMOTE_vKeyMenu(REMOTE_KEY_VIEW eView, U32 u32Option);
void T_BTREMOTE_vKeyMark(U32 u32Option);
void T_BTREMOTE_vHandleMark(void);
void T_BTREMOTE_vClearVisualConfirmation(void);
void T_BTREMOTE_vSetSelected(FOURCHARID fcid, U32 u32Value);
void T_BTREMOTE_vSetDefaults(BOOLEAN bSetFactoryDefaults);
BOOLEAN T_BTREMOTE_bIsSelected(U32 u32Context);
BOOLEAN T_BTREMOTE_bSelect(U32 u32Context);
// TRUE for a binding setting ("SK.." with menu items or without).
BOOLEAN T_BTREMOTE_bIsBindingKey(FOURCHARID fcid);
void T_BTREMOTE_vRenderMessageBox(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The confirmation box shown (its title), or null.
const char *const *T_BTREMOTE_pBoxTitle(void);
// Sends one key event to the menu task (a setting's step).
void T_BTREMOTE_vStep(KEY_STATE eState, CURSOR_POSITION eCursor);

// The palette name of a colour list's choice index ("Palette 1" ...) for the
// boxes of the sonar and imaging colours; other titles leave pcOut as it is.
void T_BTREMOTE_vPaletteName(const char *const *pTitle, U32 u32Choice, char *pcOut, size_t uSize);
// Registers the single centred menu of the action's kind (u32AddMenuIndex 1
// to 14) for a setting whose owner has none; FALSE for any other kind.
BOOLEAN T_BTREMOTE_bAddUnhandledMenu(const REMOTE_KEY_ACTION &a, BOOLEAN bDisplay, BOOLEAN bLoop);

// Action functions of the tables.
void T_BTREMOTE_vChartZoom(void);
void T_BTREMOTE_vPowerOff(void);
void T_BTREMOTE_vMOB(void);
void T_BTREMOTE_vWaypoint(void);
void T_BTREMOTE_vContoura_Live(void);

// Shared with the task: the confirmation timer and the sync notice.
void T_BTREMOTE_vStartConfTimer(void);
void T_BTREMOTE_vCancelConfTimer(void);
BOOLEAN &T_BTREMOTE_bSyncCompleteFlag(void);
