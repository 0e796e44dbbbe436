// Stand-ins until the real modules land: the sensor, navigation and history
// queries, and the menu client calls and queries the view side makes.
#include "h_database.h"
#include "shell_peers.h"
#include "t_menu.h"
#include "u_menu.h"

// Zero means there is no data-box column: the view area begins at the left edge of the screen.
U32 T_INFO_u32XOrigin(void)
{
    return 0;
}

// A missing key, a stale one and one that holds zero all give FALSE, so the caller cannot tell
// them apart.
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid)
{
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) != FALSE && bValid != FALSE && u32Value != 0)
               ? TRUE
               : FALSE;
}

// No view counts as a navigation view here, whichever layer is asked about.
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID)
{
    return FALSE;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

BOOLEAN T_N_HISTORY_bInFlankviewView(void)
{
    return FALSE;
}

// The same 0 at each call, whatever hot menu may be up.
U32 T_MENU_u32GetHotMenuView(void)
{
    return 0;
}

// This and the registrations below keep nothing of their arguments and answer FALSE, so a caller
// that checks the result sees its item as not registered.
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT, MENU_TEXT, MENU_PRIORITY, FOURCHARID, U32, MENU_TEXT_LIST,
                                         const U32 *, MENU_USER_LEVEL)
{
    return FALSE;
}

BOOLEAN U_MENU_bRegisterExpressMenu(LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT, const ICON *, MENU_PRIORITY, FOURCHARID, U32, MENU_TEXT_LIST,
                                        const U32 *, MENU_USER_LEVEL, LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT, const ICON *, MENU_PRIORITY, FOURCHARID, const MENU_LIMITS *,
                                      MENU_TEXT, MENU_TEXT, MENU_TEXT, MENU_USER_LEVEL, LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

// Nothing was ever registered here, so there is nothing to remove and the answer is FALSE for any
// item.
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT, LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT, MENU_TEXT)
{
    return FALSE;
}

BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(MENU_TEXT, const ICON *, MENU_PRIORITY, MENU_TEXT_LIST, MENU_TEXT_LIST,
                                              const ICON *const *, U32, MENU_USER_LEVEL, LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(MENU_TEXT, MENU_TEXT, const ICON *, MENU_PRIORITY, MENU_FUNCTION, BOOLEAN,
                                             MENU_USER_LEVEL)
{
    return FALSE;
}

BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT, MENU_TEXT)
{
    return FALSE;
}

// The menu calls from here on have no result to report and leave both menus and bitmap as they
// are.
void U_MENU_vClearMenus(void) {}

void U_MENU_vActivateSpecifiedHotMenu(U32) {}

void U_MENU_vDrawArrowLeft(BITMAP *, POINT, U32, COLOR) {}

void U_MENU_vDrawArrowRight(BITMAP *, POINT, U32, COLOR) {}
