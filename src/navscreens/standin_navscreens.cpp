// Weak stand-ins for the screens of the waypoint management window that are
// built later (the lower bar, search, editing, multi-selection, sharing).
// Each keeps only what the window relies on: a menu entry that would open a
// later screen gives the bad click.
#include "t_nav_group_priv.h"

// The export list of multi-selection: nothing is remembered yet.
__attribute__((weak)) SELECT_EXPORT_DATA *T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut)
{
    pOut->SelectedExportCount = 0;
    return pOut;
}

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
__attribute__((weak)) void T_NAV_GROUP_vRouteEditChangeWaypointOrder(U16, U32) {}
__attribute__((weak)) void T_NAV_GROUP_vEditWaypointSettingsDiag(void)
{
    T_NAV_GROUP_vClick(FALSE);
}

#define NAV_GROUP_LATER_ACTION(name)                                                                                  \
    __attribute__((weak)) void name(U32) { T_NAV_GROUP_vClick(FALSE); }
NAV_GROUP_LATER_SEARCH(NAV_GROUP_LATER_ACTION)
NAV_GROUP_LATER_MULTI(NAV_GROUP_LATER_ACTION)
NAV_GROUP_LATER_SHARE(NAV_GROUP_LATER_ACTION)
NAV_GROUP_LATER_ROUTE_EDIT(NAV_GROUP_LATER_ACTION)


// Copies across the shared and locked areas: nothing is copied yet.
__attribute__((weak)) U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE *)
{
    return NAV_UID_NONE;
}
__attribute__((weak)) U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16, U16, BOOLEAN)
{
    return NAV_UID_NONE;
}
