// Weak stand-ins for the parts of the waypoint management window that are
// built later (the popup menus and notes, the chart preview,
// the lower bar, search, editing and selection) and for the
// plotter's popup chart. Each keeps only what the window relies on: no
// popup or note is ever open, a menu
// entry that would open a later screen gives the bad click.
#include "t_nav_group_priv.h"

#include "l_sema.h"

__attribute__((weak)) void T_NAV_GROUP_vComputeChartScale(void) {}
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bPopupActive(void)
{
    return FALSE;
}
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bPopupHandleKeys(const MSG_KEY_CHANGE *)
{
    return FALSE;
}
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bDismissNote(void)
{
    return FALSE;
}
__attribute__((weak)) void T_NAV_GROUP_vOpenPopup(NAV_GROUP_MENU) {}
__attribute__((weak)) void T_NAV_GROUP_vOpenMultiSelectPopup(U16) {}
// No selection, so no export is remembered.
__attribute__((weak)) SELECT_EXPORT_DATA *T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut)
{
    pOut->SelectedExportCount = 0;
    return pOut;
}
__attribute__((weak)) void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *, S32) {}
__attribute__((weak)) void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(const char *, S32) {}

// The lower bar: South gives the list the focus when it has rows, North the
// upper bar; East (the Options menu) is not there yet.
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
        bGood = TRUE;
    }
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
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
__attribute__((weak)) void T_NAV_GROUP_vRemoveItemConfirm(void) {}
__attribute__((weak)) void T_NAV_GROUP_vSelectItem(U16) {}
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bItemSelected(U16, U16, U16)
{
    return FALSE;
}
__attribute__((weak)) void T_NAV_GROUP_vDrawPopups(BITMAP *) {}
__attribute__((weak)) void T_NAV_GROUP_vRouteEditChangeWaypointOrder(U16, U32) {}
__attribute__((weak)) void T_NAV_GROUP_vEditWaypointSettingsDiag(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}
__attribute__((weak)) void T_CHART_vEnableChartInPopupWindow(BOOLEAN) {}
