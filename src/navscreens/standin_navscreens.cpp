// Weak stand-ins for the screens of the waypoint management window that are
// built later (the lower bar, search, editing, multi-selection, sharing) and
// for the plotter's popup chart and the navigation task's target rings and
// trolling grid. Each keeps only what the window relies on: a menu entry
// that would open a later screen gives the bad click.
#include "t_nav_group_priv.h"

#include "g_box.h"

// The lower bar: South gives the list the focus when it has rows, North the
// upper bar, East opens the Options menu.
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bLowSelectionBarHandleKeys(U32 u32Key, CURSOR_POSITION eCursor)
{
    NAV_GROUP_STATE &s = g_tNavGroup;
    BOOLEAN bGood = FALSE;
    if (u32Key == KEYBIT_CURSOR && eCursor == CURSOR_NORTH) {
        s.eInputState = STATE_SORTBY_MENU;
        bGood = TRUE;
    } else if (u32Key == KEYBIT_CURSOR && eCursor == CURSOR_SOUTH && s.u16ShowItemsCount > 0) {
        s.eInputState = STATE_ITEM_LIST;
        s.u16HighlightIndex = 0;
        T_NAV_GROUP_vComputeChartScale();
        bGood = TRUE;
    } else if (u32Key == KEYBIT_CURSOR && eCursor == CURSOR_EAST && s.eMode == MODE_BROWSE) {
        T_NAV_GROUP_vOpenPopup(NAV_MENU_OPTIONS);
        bGood = TRUE;
    }
    T_NAV_GROUP_vClick(bGood);
    return TRUE;
}

__attribute__((weak)) void T_NAV_GROUP_vExitSearch(void)
{
    T_NAV_GROUP_vReturnToBrowseState();
}
__attribute__((weak)) void T_NAV_GROUP_vDiscardChangesConfirm(void)
{
    T_NAV_GROUP_vReturnToBrowseState();
}
__attribute__((weak)) void T_NAV_GROUP_vRouteEditChangeWaypointOrder(U16, U32) {}
__attribute__((weak)) void T_NAV_GROUP_vEditWaypointSettingsDiag(void)
{
    T_NAV_GROUP_vClick(FALSE);
}

#define NAV_GROUP_LATER_ACTION(name)                                                                                  \
    __attribute__((weak)) void name(U32) { T_NAV_GROUP_vClick(FALSE); }
NAV_GROUP_LATER_ACTIONS(NAV_GROUP_LATER_ACTION)

__attribute__((weak)) void T_NAV_vTargetWaypoint(U32) {}
__attribute__((weak)) void T_NAV_vGridWaypoint(U32) {}

// The plotter's popup chart: switched on, it fills the preview with the
// chart background (entry 100) and no chart.
namespace {
BOOLEAN s_bChartInPopup = FALSE;
}
__attribute__((weak)) void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable)
{
    s_bChartInPopup = bEnable;
}
__attribute__((weak)) void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec,
                                                           POINT *, U16 *)
{
    if (!s_bChartInPopup || pBitmap == nullptr || psWindowSpec == nullptr) {
        return;
    }
    const WINDOW_LOCATION &r = psWindowSpec->drawWindow;
    if (r.s32ClipRight < r.s32ClipLeft || r.s32ClipTop < r.s32ClipBottom) {
        return;
    }
    const POINT pt{r.s32ClipLeft, r.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[100], &pt, static_cast<U32>(r.s32ClipRight - r.s32ClipLeft + 1),
                      static_cast<U32>(r.s32ClipTop - r.s32ClipBottom + 1));
}
