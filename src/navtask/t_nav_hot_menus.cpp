// The express menus that follow the chart cursor, and their actions. Both
// the navigation task (cursor events, change notices) and the menu task
// (actions) switch the items; the flags and g_tNavTask.s_aRoutesUnderCursor are read
// and written only under RES_NAV_DATA, which is recursive, so an action may
// call a switch that takes it again.
#include "t_nav_hot_menus.h"

#include <cstdio>
#include <cstring>

#include "g_icons.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lang_text.h"
#include "log_me.h"
#include "menu_priority.h"
#include "t_messagebox.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_delete.h"
#include "t_nav_target_grid.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "t_nav_screen_hooks.h"
#include "u_lang.h"
#include "u_menu.h"

// Writes in this file whose result is cast away ((void)): the hot menu's route slots are display keys: a
// test-mode owner is meant to win.

using namespace nav_task;

namespace {

// Registers and removes the hot-menu items for the waypoint under the cursor, the routes through
// it, the last waypoint and the last saved route, and carries out their choices. A lookup fills
// g_tNavTask.s_aRoutesUnderCursor; each route found is written under its slot's database key and
// gets an item, whose actions read the route back from that key. Flags record what is registered,
// so a repeated registration does nothing until the matching removal clears the flag. The go-to
// menu has its lines registered once, and T_NAV_vActivateGoToMenu picks from the same route table
// which of them to show.
constexpr U32 ROUTE_SLOTS = 5;

// The chart panes, in their order: the panes that carry "Cursor To Waypoint".
const NAV_PANE s_aChartViews[] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};
static_assert(sizeof s_aChartViews / sizeof s_aChartViews[0] == 11);

// TRUE while slot k has its item registered. The flag does not say on which pane; the callers of
// the register and unregister functions pass that in.
BOOLEAN s_aDisplayRoutesMenu[ROUTE_SLOTS] = {};
BOOLEAN s_bLastWaypointMenuCreated = FALSE;
BOOLEAN s_bLastRouteMenuCreated = FALSE;
BOOLEAN s_bCursorToWaypointMenuCreated = FALSE;
MENU_TEXT s_pCursorToWaypointMenuName = nullptr;

// ---- Item tables.

constexpr MENU_TEXT s_apWaypointActions[] = {Nav_Edit, Nav_Delete, Go_To, Nav_Target, Nav_Grid};
// Runs parallel to the action texts and to both waypoint function tables: entry i of each belongs
// to the same choice. A new choice needs an entry at the same place in all of them, and the count
// of 5 in the registrations raised.
constexpr BOOLEAN s_abWaypointConfirm[] = {FALSE, TRUE, FALSE, FALSE, FALSE};
constexpr MENU_FUNCTION s_apCursorWaypointFunctions[] = {T_NAV_vEditCursorWaypoint, T_NAV_vDeleteCursorWaypoint,
                                                         T_NAV_vGoToCursorWaypoint, T_NAV_vTargetCursorWaypoint,
                                                         T_NAV_vGridCursorWaypoint};
constexpr MENU_FUNCTION s_apLastWaypointFunctions[] = {T_NAV_vEditLastWaypoint, T_NAV_vDeleteLastWaypoint,
                                                       T_NAV_vGoToLastWaypoint, T_NAV_vTargetLastWaypoint,
                                                       T_NAV_vGridLastWaypoint};

// Items are unregistered by title and pane, so each slot has a title of its own; that lets one
// slot's item go while the others stay.
const MENU_TEXT s_apRouteTitles[ROUTE_SLOTS] = {Cursor_Route_0, Cursor_Route_1, Cursor_Route_2, Cursor_Route_3,
                                                Cursor_Route_4};
constexpr MENU_TEXT s_apTravelledRouteActions[] = {Nav_Edit, Nav_Delete};
constexpr BOOLEAN s_abTravelledRouteConfirm[] = {FALSE, TRUE};
// The order must match the rows of s_apRouteFunctions and s_abRouteConfirm; Delete, the last, is
// the one that asks first.
constexpr MENU_TEXT s_apRouteActions[] = {Travel_Forward, Travel_Reverse, Nav_Edit, Nav_Delete};
constexpr BOOLEAN s_abRouteConfirm[] = {FALSE, FALSE, FALSE, TRUE};

// Per slot: the travelled route's two choices, then any other route's four.
constexpr MENU_FUNCTION s_apTravelledRouteFunctions[ROUTE_SLOTS][2] = {
    {T_NAV_vEditCursoredRoute0, T_NAV_vDeleteCursoredRoute0},
    {T_NAV_vEditCursoredRoute1, T_NAV_vDeleteCursoredRoute1},
    {T_NAV_vEditCursoredRoute2, T_NAV_vDeleteCursoredRoute2},
    {T_NAV_vEditCursoredRoute3, T_NAV_vDeleteCursoredRoute3},
    {T_NAV_vEditCursoredRoute4, T_NAV_vDeleteCursoredRoute4},
};
constexpr MENU_FUNCTION s_apRouteFunctions[ROUTE_SLOTS][4] = {
    {T_NAV_vTravelForwardRoute0, T_NAV_vTravelReverseRoute0, T_NAV_vEditCursoredRoute0, T_NAV_vDeleteCursoredRoute0},
    {T_NAV_vTravelForwardRoute1, T_NAV_vTravelReverseRoute1, T_NAV_vEditCursoredRoute1, T_NAV_vDeleteCursoredRoute1},
    {T_NAV_vTravelForwardRoute2, T_NAV_vTravelReverseRoute2, T_NAV_vEditCursoredRoute2, T_NAV_vDeleteCursoredRoute2},
    {T_NAV_vTravelForwardRoute3, T_NAV_vTravelReverseRoute3, T_NAV_vEditCursoredRoute3, T_NAV_vDeleteCursoredRoute3},
    {T_NAV_vTravelForwardRoute4, T_NAV_vTravelReverseRoute4, T_NAV_vEditCursoredRoute4, T_NAV_vDeleteCursoredRoute4},
};

constexpr MENU_TEXT s_apLastRouteActions[] = {Travel_Forward, Travel_Reverse, Nav_Edit, Nav_Delete};
constexpr BOOLEAN s_abLastRouteConfirm[] = {FALSE, FALSE, FALSE, TRUE};
constexpr MENU_FUNCTION s_apLastRouteFunctions[] = {T_NAV_vTravelForward, T_NAV_vTravelReverse,
                                                    T_NAV_vEditLastSavedRoute, T_NAV_vDeleteLastSavedRoute};

// The key is the three letters and the slot digit: slot 3 gives "IRT3". A four-character key
// leaves room for one digit, so k has to stay below 10.
FOURCHARID fcidRouteSlot(U32 k)
{
    char acKey[8];
    std::snprintf(acKey, sizeof acKey, "%s%d", "IRT", static_cast<int>(k));
    return fcidOf(acKey);
}

S32 s32RouteInSlot(U32 k)
{
    // Removal writes 0xFFFFFFFF, which is -1 as a signed number and so equals the fallback here. A
    // cleared key and one that cannot be read both test as negative.
    return s32FetchS32(fcidRouteSlot(k), -1);
}

// Registers slot k for every route found through the cursor waypoint.
void vRegisterRoutesFound(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    for (U32 k = 0; k < ROUTE_SLOTS; ++k) {
        // A negative entry is an empty slot and gets no item. The slot number k, not the route
        // number, chooses the title, key and functions.
        if (g_tNavTask.s_aRoutesUnderCursor[k] >= 0) {
            T_NAV_vRegister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit), k,
                                                     static_cast<U32>(g_tNavTask.s_aRoutesUnderCursor[k]));
        }
    }
}

// The pane's route items rebuilt for the cursor waypoint.
void vRebuildRouteItems(U32 u32Cursor)
{
    LAYER_ID eView{};
    SPLIT_WINDOW_TYPE eSplit{};
    T_NAV_vCurrentPane(&eView, &eSplit);
    // The old items go first. Registering returns early for a slot whose flag is still set, so
    // without this step a slot could keep the choices of the route it held before.
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit), -1);
    const S32 nFound = T_NAV_vGetRoutesUsingWaypoint(u32Cursor, g_tNavTask.s_aRoutesUnderCursor);
    log_me("[%d]%s: %d routes using waypoint\n", __LINE__, __func__, static_cast<int>(nFound));
    if (nFound > 0) {
        vRegisterRoutesFound(eView, eSplit);
    }
}

// Takes one title off the given panes. The list must be the one the item was registered on, or an
// item would stay behind on a pane; the created flag is left to the caller.
void vUnregisterOnPanes(const NAV_PANE *pPanes, U32 u32Count, MENU_TEXT pName)
{
    for (U32 i = 0; i < u32Count; ++i) {
        (void)U_MENU_bUnregisterHotMenuItem(pName, pPanes[i].eView, pPanes[i].eSplit);
    }
}

void vEditRoute(S32 s32Route)
{
    // The range is tested before the narrowing to U16, where -1 would turn into 65535 and pass for
    // a route number.
    if (s32Route >= 0 && s32Route < static_cast<S32>(NAV_ROUTE_SLOTS) &&
        T_NAV_bScreenEditRoute(static_cast<U16>(s32Route))) {
        vGoodClick();
    } else {
        vBadClick();
    }
}

void vEditWaypoint(U32 u32Slot)
{
    // The range test comes first, so the edit screen is asked only for slots within the store.
    if (u32Slot < NAV_WAYPOINT_SLOTS && T_NAV_bScreenEditWaypoint(u32Slot)) {
        vGoodClick();
    } else {
        vBadClick();
    }
}

// A waypoint that a route uses stays, with the error; otherwise it leaves
// every group and the store. The usage test and the delete are one hold.
void vDeleteWaypoint(U32 u32Slot)
{
    NavLock lock;
    if (u32Slot >= NAV_WAYPOINT_SLOTS || !bWaypointExists(u32Slot)) {
        vBadClick();
        return;
    }
    // Two tests are needed because the current route is held in g_tNavData, apart from the saved
    // ones; a waypoint of either kind must not vanish under its route.
    if (T_NAV_bWaypointUsedInRoute(u32Slot, &g_tNavData.s_CurrentRoute) || T_NAV_bWaypointUsedInSavedRoute(u32Slot)) {
        T_NAV_vSetNavUIError(Waypoint_Used_In_Route);
        vBadClick();
        return;
    }
    // The groups let go of the slot before the store does, so no group is left naming a slot whose
    // waypoint is gone.
    T_NAV_GROUP_vDeleteAllInstancesFromGroup(T_NAV_GROUP_DATA_nGetRootGroup(), static_cast<U16>(u32Slot));
    (void)T_NAV_bDeleteWaypoint(u32Slot, FALSE);
    vGoodClick();
}

void vTravelSlot(U32 k, BOOLEAN bReverse)
{
    // The route comes from the slot's key at the moment of the choice. An empty slot gives -1 and
    // ends in the bad click; a valid one is travelled with index 0, unlike the go-to lines that
    // begin at the cursor waypoint.
    const S32 s32Route = s32RouteInSlot(k);
    if (s32Route < 0 || s32Route >= static_cast<S32>(NAV_ROUTE_SLOTS)) {
        vBadClick();
        return;
    }
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), 0, bReverse);
}

} // namespace

void T_NAV_vCurrentPane(LAYER_ID *peView, SPLIT_WINDOW_TYPE *peSplit)
{
    // Two views fill the whole screen, and for them "CVAS" is not consulted. In any other view it
    // tells which pane is active. If the view cannot be read, the plain chart is assumed, which
    // gives the full window.
    const S32 nView = s32FetchS32(FCID("CVEW"), CHART_VIEW_PRIORITY);
    *peView = static_cast<LAYER_ID>(nView);
    *peSplit = (nView == CHART_VIEW_PRIORITY || nView == CHART_ICE_VIEW_PRIORITY)
                   ? SPLIT_FULL_WINDOW
                   : static_cast<SPLIT_WINDOW_TYPE>(s32FetchS32(FCID("CVAS"), SPLIT_FULL_WINDOW));
}

// Switches the current pane between its two states. With NO_SLOT the waypoint item and the route
// items go; with a waypoint they are registered for it. The actions are not handed
// nCursorWaypoint: they read "ICWP" when chosen, so that key has to name the same waypoint.
void T_NAV_vSwitchCursorWaypointMenus(U32 nCursorWaypoint)
{
    NavLock lock;
    LAYER_ID eView{};
    SPLIT_WINDOW_TYPE eSplit{};
    T_NAV_vCurrentPane(&eView, &eSplit);
    if (nCursorWaypoint == NO_SLOT) {
        (void)U_MENU_bUnregisterHotMenuItem(Cursor_Waypoint, eView, eSplit);
        T_NAV_vUnregister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit), -1);
        // Mark is offered when a GPS has been detected; otherwise a call with NO_SLOT takes it off
        // again.
        if (g_tNavAtomic.s_b_GPSDetected.load()) {
            (void)U_MENU_bRegisterHotActionMenu(Mark, &Mark_icon, MENU_MARK, T_NAV_vHandleMark, FALSE, M_BASIC,
                                                USED_BY_ALL, SPLIT_FULL_WINDOW);
        } else {
            (void)U_MENU_bUnregisterHotMenuItem(Mark, USED_BY_ALL, SPLIT_FULL_WINDOW);
        }
        return;
    }
    (void)U_MENU_bUnregisterHotMenuItem(Mark, eView, eSplit);
    // Clears the slots of the previous waypoint, so that going straight from one waypoint to
    // another registers every route item afresh, with the choices that fit its new route.
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit), -1);
    (void)U_MENU_bRegisterHotActionListMenu(Cursor_Waypoint, nullptr, MENU_MARK, s_apWaypointActions,
                                            s_apCursorWaypointFunctions, 5, M_BASIC, eView, eSplit, FCID("ICWP"),
                                            s_abWaypointConfirm);
    if (T_NAV_vGetRoutesUsingWaypoint(nCursorWaypoint, g_tNavTask.s_aRoutesUnderCursor) > 0) {
        vRegisterRoutesFound(eView, eSplit);
    }
}

void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex)
{
    // The index selects entries in four tables and the digit of the key, so anything past the last
    // slot is refused before the first use.
    if (u32Index >= ROUTE_SLOTS) {
        return;
    }
    NavLock lock;
    (void)H_DATABASE_bUpdateValueU32(fcidRouteSlot(u32Index), u32RouteIndex, P_NORMAL);
    const S32 s32Travelled = s32FetchS32(FCID("CCRT"), -1);
    log_me("[%d]%s: register index %d(route index %d)\n", __LINE__, __func__, static_cast<int>(u32Index),
           static_cast<int>(u32RouteIndex));
    // A slot that already has an item keeps it. Its key was rewritten above, so the item's actions
    // now reach the new route, but the list of choices is unchanged. To change that, the slot must
    // be unregistered first, as T_NAV_vReregisterRoutesUnderCursorMenu does.
    if (s_aDisplayRoutesMenu[u32Index]) {
        return;
    }
    const LAYER_ID eView = static_cast<LAYER_ID>(u32CurrentView);
    const SPLIT_WINDOW_TYPE eSplit = static_cast<SPLIT_WINDOW_TYPE>(u32CurrentSplit);
    // The travelled route gets no travel choices. The sign is tested before the cast, since -1 for
    // "none travelled" would become 0xFFFFFFFF and could equal an index. Slot 2, for example,
    // takes title 2, function row 2 and priority MENU_CURSORED_ROUTE_0 + 2 in either branch.
    if (s32Travelled >= 0 && static_cast<U32>(s32Travelled) == u32RouteIndex) {
        (void)U_MENU_bRegisterHotActionListMenu(s_apRouteTitles[u32Index], &route_icon,
                                                static_cast<MENU_PRIORITY>(MENU_CURSORED_ROUTE_0 + u32Index),
                                                s_apTravelledRouteActions, s_apTravelledRouteFunctions[u32Index], 2,
                                                M_BASIC, eView, eSplit, fcidRouteSlot(u32Index),
                                                s_abTravelledRouteConfirm);
    } else {
        (void)U_MENU_bRegisterHotActionListMenu(s_apRouteTitles[u32Index], &route_icon,
                                                static_cast<MENU_PRIORITY>(MENU_CURSORED_ROUTE_0 + u32Index),
                                                s_apRouteActions, s_apRouteFunctions[u32Index], 4, M_BASIC, eView,
                                                eSplit, fcidRouteSlot(u32Index), s_abRouteConfirm);
    }
    s_aDisplayRoutesMenu[u32Index] = TRUE;
}

// Empties one slot, or with a negative index every slot that has an item. The slot's key is set to
// "no route" and its flag cleared; s_aRoutesUnderCursor is left as it is, so a caller can still
// register from it afterwards.
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index)
{
    NavLock lock;
    for (U32 k = 0; k < ROUTE_SLOTS; ++k) {
        // With -1 the flags decide, and slots without an item are passed over. With 3, slot 3
        // alone is cleared, whether or not its flag is set. An index of 5 or more matches nothing.
        const bool bThis = s32Index < 0 ? s_aDisplayRoutesMenu[k] != FALSE : static_cast<U32>(s32Index) == k;
        if (!bThis) {
            continue;
        }
        (void)H_DATABASE_bUpdateValueU32(fcidRouteSlot(k), 0xFFFFFFFFU, P_NORMAL);
        (void)U_MENU_bUnregisterHotMenuItem(s_apRouteTitles[k], static_cast<LAYER_ID>(u32CurrentView),
                                            static_cast<SPLIT_WINDOW_TYPE>(u32CurrentSplit));
        s_aDisplayRoutesMenu[k] = FALSE;
    }
}

// The travelled route's item changes from four choices to two (or back):
// slot k is registered again in the current pane.
void T_NAV_vReregisterRoutesUnderCursorMenu(S32 nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<S32>(ROUTE_SLOTS)) {
        return;
    }
    NavLock lock;
    LAYER_ID eView{};
    SPLIT_WINDOW_TYPE eSplit{};
    T_NAV_vCurrentPane(&eView, &eSplit);
    // The route is taken from the table, not from the slot's key, because the next call overwrites
    // the key.
    const S32 s32Route = g_tNavTask.s_aRoutesUnderCursor[nIndex];
    // This also clears the slot's flag; with the flag set, the registration below would return
    // early and leave the old choices in place.
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit), nIndex);
    if (s32Route >= 0) {
        T_NAV_vRegister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit),
                                                 static_cast<U32>(nIndex), static_cast<U32>(s32Route));
    }
}

void T_NAV_vRebuildRoutesUnderCursorMenus(void)
{
    NavLock lock;
    const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
    // Without a waypoint under the cursor nothing is looked up, and the items stay as they are.
    if (u32Cursor != NO_SLOT) {
        vRebuildRouteItems(u32Cursor);
    }
}

// ---- Actions of the cursor items.

void T_NAV_vEditCursorWaypoint(void)
{
    // A menu action gets no argument, so the waypoint is read from the key the item was registered
    // with. This holds for the last-waypoint actions too, with "CLWC".
    vEditWaypoint(u32FetchU32(FCID("ICWP"), NO_SLOT));
}

void T_NAV_vDeleteCursorWaypoint(void)
{
    vDeleteWaypoint(u32FetchU32(FCID("ICWP"), NO_SLOT));
}

// One function per slot, since an action cannot be told which item called it. Each fixes its slot
// number and shares the code behind it; the number must equal the row that names the function in
// the tables above.
void T_NAV_vEditCursoredRoute0(void) { vEditRoute(s32RouteInSlot(0)); }
void T_NAV_vEditCursoredRoute1(void) { vEditRoute(s32RouteInSlot(1)); }
void T_NAV_vEditCursoredRoute2(void) { vEditRoute(s32RouteInSlot(2)); }
void T_NAV_vEditCursoredRoute3(void) { vEditRoute(s32RouteInSlot(3)); }
void T_NAV_vEditCursoredRoute4(void) { vEditRoute(s32RouteInSlot(4)); }
void T_NAV_vDeleteCursoredRoute0(void) { T_NAV_vDeleteCursoredRoute(0); }
void T_NAV_vDeleteCursoredRoute1(void) { T_NAV_vDeleteCursoredRoute(1); }
void T_NAV_vDeleteCursoredRoute2(void) { T_NAV_vDeleteCursoredRoute(2); }
void T_NAV_vDeleteCursoredRoute3(void) { T_NAV_vDeleteCursoredRoute(3); }
void T_NAV_vDeleteCursoredRoute4(void) { T_NAV_vDeleteCursoredRoute(4); }
// FALSE travels the route forward, TRUE in the next group in reverse.
void T_NAV_vTravelForwardRoute0(void) { vTravelSlot(0, FALSE); }
void T_NAV_vTravelForwardRoute1(void) { vTravelSlot(1, FALSE); }
void T_NAV_vTravelForwardRoute2(void) { vTravelSlot(2, FALSE); }
void T_NAV_vTravelForwardRoute3(void) { vTravelSlot(3, FALSE); }
void T_NAV_vTravelForwardRoute4(void) { vTravelSlot(4, FALSE); }
void T_NAV_vTravelReverseRoute0(void) { vTravelSlot(0, TRUE); }
void T_NAV_vTravelReverseRoute1(void) { vTravelSlot(1, TRUE); }
void T_NAV_vTravelReverseRoute2(void) { vTravelSlot(2, TRUE); }
void T_NAV_vTravelReverseRoute3(void) { vTravelSlot(3, TRUE); }
void T_NAV_vTravelReverseRoute4(void) { vTravelSlot(4, TRUE); }

void T_NAV_vDeleteCursoredRoute(U32 u32Index)
{
    if (u32Index >= ROUTE_SLOTS) {
        return;
    }
    // The lock spans the removal of the items, the delete and the new lookup, so other holders of
    // the lock do not see items for a route that is half gone.
    NavLock lock;
    const FOURCHARID fcid = fcidRouteSlot(u32Index);
    // Both keys are read before anything is removed: unregistering sets the slot's key to -1, and
    // the route to delete would be lost.
    const S32 s32Route = s32RouteInSlot(u32Index);
    const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
    log_me("[%d]%s: %c%c%c%c route index = %d\n", __LINE__, __func__, static_cast<char>(fcid & 0xFF),
           static_cast<char>((fcid >> 8) & 0xFF), static_cast<char>((fcid >> 16) & 0xFF),
           static_cast<char>((fcid >> 24) & 0xFF), static_cast<int>(s32Route));
    log_me("[%d]%s: unregisterd all displayed routes\n", __LINE__, __func__);
    LAYER_ID eView{};
    SPLIT_WINDOW_TYPE eSplit{};
    T_NAV_vCurrentPane(&eView, &eSplit);
    // All slots go, not just this one, since after the delete the remaining routes are looked up
    // again and may be found in other slots.
    T_NAV_vUnregister_Routes_Under_Cursor_Menu(static_cast<U32>(eView), static_cast<U32>(eSplit), -1);
    // With an empty slot nothing is deleted, but the items are still rebuilt below.
    if (s32Route >= 0) {
        (void)T_NAV_bDeleteRoute(static_cast<U32>(s32Route), FALSE);
    }
    // The lookup has to follow the delete, so that the table the items are built from no longer
    // holds the deleted route.
    const S32 nFound = T_NAV_vGetRoutesUsingWaypoint(u32Cursor, g_tNavTask.s_aRoutesUnderCursor);
    log_me("[%d]%s: %d routes using waypoint\n", __LINE__, __func__, static_cast<int>(nFound));
    vRegisterRoutesFound(eView, eSplit);
}

// ---- The last items.

void T_NAV_vRegisterLastWaypointMenu(void)
{
    NavLock lock;
    // One registration is enough however often the last waypoint changes: the actions read "CLWC"
    // when chosen, so a newer waypoint is reached through the same item.
    if (s_bLastWaypointMenuCreated) {
        return;
    }
    for (const NAV_PANE &pane : s_aNavViews) {
        (void)U_MENU_bRegisterHotActionListMenu(Nav_Waypoint, nullptr, MENU_LAST_CREATED_WYPT, s_apWaypointActions,
                                                s_apLastWaypointFunctions, 5, M_BASIC, pane.eView, pane.eSplit,
                                                FCID("CLWC"), s_abWaypointConfirm);
    }
    s_bLastWaypointMenuCreated = TRUE;
}

void T_NAV_vRegisterLastSavedRouteMenu(void)
{
    NavLock lock;
    // Works like the last-waypoint item: the actions that edit and delete read "CLRT" when chosen,
    // so a newly saved route needs no new registration.
    if (s_bLastRouteMenuCreated) {
        return;
    }
    for (const NAV_PANE &pane : s_aNavViews) {
        (void)U_MENU_bRegisterHotActionListMenu(Last_Saved_Route, &route_icon, MENU_LAST_SAVED_ROUTE,
                                                s_apLastRouteActions, s_apLastRouteFunctions, 4, M_BASIC, pane.eView,
                                                pane.eSplit, FCID("CLRT"), s_abLastRouteConfirm);
    }
    s_bLastRouteMenuCreated = TRUE;
}

void T_NAV_vEditLastWaypoint(void)
{
    vEditWaypoint(u32FetchU32(FCID("CLWC"), NO_SLOT));
}

void T_NAV_vDeleteLastWaypoint(void)
{
    vDeleteWaypoint(u32FetchU32(FCID("CLWC"), NO_SLOT));
}

void T_NAV_vEditLastSavedRoute(void)
{
    vEditRoute(s32FetchS32(FCID("CLRT"), -1));
}

void T_NAV_vDeleteLastSavedRoute(void)
{
    const S32 s32Route = s32FetchS32(FCID("CLRT"), -1);
    log_me("[%d]%s: index last route saved = %d\n", __LINE__, __func__, static_cast<int>(s32Route));
    // A negative index means there is no last saved route, and nothing happens. The items are not
    // rebuilt in this function.
    if (s32Route >= 0) {
        (void)T_NAV_bDeleteRoute(static_cast<U32>(s32Route), FALSE);
    }
}

void T_NAV_vUnregisterLastWaypointMenu(void)
{
    NavLock lock;
    // Uses the same pane list as the registration. The flag is cleared under the same lock, so the
    // next registration puts the item back.
    vUnregisterOnPanes(s_aNavViews, NAV_PANES, Nav_Waypoint);
    s_bLastWaypointMenuCreated = FALSE;
}

// Removes the item from its panes and, if the same route also stands among the cursor's route
// items, rebuilds those from a new lookup.
void T_NAV_vUnregisterLastSavedRouteMenu(void)
{
    NavLock lock;
    vUnregisterOnPanes(s_aNavViews, NAV_PANES, Last_Saved_Route);
    const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
    const S32 s32Last = s32FetchS32(FCID("CLRT"), -1);
    // The test for a negative s32Last matters: empty slots read as -1 as well, and a missing last
    // route would otherwise seem to be shown in each of them.
    if (u32Cursor != NO_SLOT && s32Last >= 0) {
        bool bShown = false;
        for (U32 k = 0; k < ROUTE_SLOTS; ++k) {
            // With "CLRT" at 6 and the slots holding 2, 6, -1, -1, -1, slot 1 matches and the
            // items are rebuilt; with 2 and 4 in the slots they are left alone.
            bShown = bShown || s32RouteInSlot(k) == s32Last;
        }
        if (bShown) {
            vRebuildRouteItems(u32Cursor);
        }
    }
    s_bLastRouteMenuCreated = FALSE;
}

// ---- Cursor To Waypoint.

void T_NAV_vUpdateCursorToWaypointMenu(void)
{
    NavLock lock;
    // Something is done only when the store and the flag disagree: waypoints but no item registers
    // it, an item but no waypoints removes it. The function can therefore be called after any
    // change of the waypoints.
    const BOOLEAN bExist = T_NAV_bWaypointsExist();
    if (bExist && !s_bCursorToWaypointMenuCreated) {
        for (const NAV_PANE &pane : s_aChartViews) {
            (void)U_MENU_bRegisterHotActionMenu(Cursor_To_Waypoint, &CursorTo_icon, MENU_CURSOR_WAYPOINT,
                                                T_NAV_vSelectWaypointToCursorTo, FALSE, M_ADVANCED, pane.eView,
                                                pane.eSplit);
        }
        s_pCursorToWaypointMenuName = Cursor_To_Waypoint;
        s_bCursorToWaypointMenuCreated = TRUE;
    } else if (!bExist && s_bCursorToWaypointMenuCreated) {
        T_NAV_vUnregister_CursorTo_Waypoint_Menu();
    }
}

void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void)
{
    NavLock lock;
    // The pane list must be the one used for registering, which covers the chart panes and not all
    // of s_aNavViews.
    vUnregisterOnPanes(s_aChartViews, sizeof s_aChartViews / sizeof s_aChartViews[0], Cursor_To_Waypoint);
    s_pCursorToWaypointMenuName = nullptr;
    s_bCursorToWaypointMenuCreated = FALSE;
}

BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void)
{
    NavLock lock;
    return s_bCursorToWaypointMenuCreated;
}

void T_NAV_vSelectWaypointToCursorTo(void)
{
    // When the setup returns FALSE the user is told that there are no saved waypoints.
    if (T_NAV_EDIT_bSelectWaypointSetup(T_NAV_vCursorToWaypoint, nullptr, U_LANG_pcText(Select_Waypoint_To_Cursor_To),
                                        TRUE)) {
        vGoodClick();
    } else {
        T_NAV_vSetNavUIError(No_Saved_Waypoints);
        vBadClick();
    }
}

// ---- The route-aware GoTo menu.

U32 T_NAV_u32GoToMenuItems(MENU_TEXT *pItems, U32 u32Room, const char **ppcSecondTitle)
{
    static const MENU_TEXT s_apGoToRoutes[ROUTE_SLOTS] = {GoTo_Route_0, GoTo_Route_1, GoTo_Route_2, GoTo_Route_3,
                                                          GoTo_Route_4};
    NavLock lock;
    U32 n = 0;
    // Lines that no longer fit are dropped, so n stays within u32Room and is also the number
    // returned.
    auto add = [&](MENU_TEXT p) {
        if (n < u32Room) {
            pItems[n++] = p;
        }
    };
    const S32 s32Travelled = s32FetchS32(FCID("CCRT"), -1);
    U32 u32Routes = 0;
    S32 s32Only = -1;
    // s32Only ends up as the last route found, which is the right one only when the count is 1; it
    // is not used otherwise.
    for (U32 k = 0; k < ROUTE_SLOTS; ++k) {
        if (g_tNavTask.s_aRoutesUnderCursor[k] >= 0) {
            ++u32Routes;
            s32Only = g_tNavTask.s_aRoutesUnderCursor[k];
        }
    }
    *ppcSecondTitle = nullptr;
    add(GoTo_Position);
    // A single route gets lines that start from the cursor waypoint, and its name as second title.
    // With none or several, that name stays null and each route gets a line of its own instead.
    if (u32Routes == 1) {
        add(Forward_From_Point);
        add(Reverse_From_Point);
        // A route already being travelled is not offered again from its start, but the two lines
        // from the point remain.
        if (s32Only != s32Travelled) {
            add(Travel_Forward);
            add(Travel_Reverse);
        }
        // The menu copies its second title in the language's text form; a
        // route named in 8-bit form is handed over widened.
        static char s_acRouteTitle[NAV_ROUTE_NAME_BYTES * 2 + 4];
        // The name is written to a static buffer because its address is returned through
        // ppcSecondTitle; the next call that finds a single route may overwrite it. The buffer has
        // twice the name's bytes, as widening doubles them, and room for an end. If the route is
        // not found the title stays null.
        const ROUTE *pRoute = T_NAV_pGetRoute(static_cast<U32>(s32Only));
        if (pRoute != nullptr) {
            T_NAV_vNameInLanguageForm(pRoute->sName, NAV_ROUTE_NAME_BYTES, s_acRouteTitle, sizeof s_acRouteTitle);
            *ppcSecondTitle = s_acRouteTitle;
        }
    } else {
        for (U32 k = 0; k < ROUTE_SLOTS; ++k) {
            if (g_tNavTask.s_aRoutesUnderCursor[k] >= 0) {
                // With routes 3 and 7 in slots 0 and 1 and route 7 travelled, this adds
                // GoTo_Route_0 and then GoTo_Route_Travelled. The line's number is the slot, not
                // the route.
                add(g_tNavTask.s_aRoutesUnderCursor[k] == s32Travelled ? GoTo_Route_Travelled : s_apGoToRoutes[k]);
            }
        }
    }
    add(Nav_Data);
    // Starts as TRUE, so a failed fetch does not offer to cancel the navigation.
    BOOLEAN bNoEnd = TRUE;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("IPNE"), &bNoEnd, &bValid, nullptr) && !bNoEnd) {
        add(Cancel_Navigation);
    }
    if (g_tNavData.s_CurrentRoute.nCount > 0) {
        add(Reset_XTE);
    }
    // Skipping needs more than two points: a route of two gets Reset_XTE but not this line.
    if (g_tNavData.s_CurrentRoute.nCount > 2) {
        add(Skip_Next_Waypoint);
    }
    return n;
}

namespace {

BOOLEAN s_bGoToMenuRegistered = FALSE;

// The route through the cursor waypoint when there is exactly one, else -1;
// with it, the waypoint's place in that route (its first visit).
S32 s32OnlyRouteUnderCursor(U32 *pu32Index)
{
    NavLock lock;
    S32 s32Only = -1;
    U32 u32Found = 0;
    for (U32 k = 0; k < ROUTE_SLOTS; ++k) {
        if (g_tNavTask.s_aRoutesUnderCursor[k] >= 0) {
            s32Only = g_tNavTask.s_aRoutesUnderCursor[k];
            ++u32Found;
        }
    }
    // None or several routes give null here, just as a route number that cannot be found does, and
    // all end in -1.
    const ROUTE *pRoute = u32Found == 1 ? T_NAV_pGetRoute(static_cast<U32>(s32Only)) : nullptr;
    if (pRoute == nullptr) {
        return -1;
    }
    const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
    *pu32Index = 0;
    // If the waypoint is not in the route the index stays 0. In a route 5, 8, 5 the cursor on 8
    // gives 1 and on 5 gives 0, the first of its two places.
    for (U32 i = 0; i < pRoute->nCount; ++i) {
        if (pRoute->anWaypoint[i] == u32Cursor) {
            *pu32Index = i;
            break;
        }
    }
    return s32Only;
}

void vTravelOnlyRoute(BOOLEAN bFromCursor, BOOLEAN bReverse)
{
    U32 u32Index = 0;
    // The route is worked out anew when the line is chosen. If the table no longer holds exactly
    // one route by then, the choice is refused with the bad click.
    const S32 s32Route = s32OnlyRouteUnderCursor(&u32Index);
    if (s32Route < 0) {
        vBadClick();
        return;
    }
    // Index 0 is passed for the plain travel lines, the waypoint's place in the route for those
    // from the point.
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), bFromCursor ? u32Index : 0, bReverse);
}

void vTravelRouteEntry(U32 k)
{
    S32 s32Route = -1;
    {
        NavLock lock;
        // An entry number of ROUTE_SLOTS is allowed and means "not found"; it gives -1 and so the
        // bad click. The lock covers this read and is released before the travel call.
        s32Route = k < ROUTE_SLOTS ? g_tNavTask.s_aRoutesUnderCursor[k] : -1;
    }
    if (s32Route < 0) {
        vBadClick();
        return;
    }
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), 0, FALSE);
}

} // namespace

// The first argument says whether to begin at the cursor waypoint, the second whether to go in
// reverse.
void T_NAV_vGoToMenuForwardFromPoint(void) { vTravelOnlyRoute(TRUE, FALSE); }
void T_NAV_vGoToMenuReverseFromPoint(void) { vTravelOnlyRoute(TRUE, TRUE); }
void T_NAV_vGoToMenuTravelForward(void) { vTravelOnlyRoute(FALSE, FALSE); }
void T_NAV_vGoToMenuTravelReverse(void) { vTravelOnlyRoute(FALSE, TRUE); }
void T_NAV_vGoToMenuRoute0(void) { vTravelRouteEntry(0); }
void T_NAV_vGoToMenuRoute1(void) { vTravelRouteEntry(1); }
void T_NAV_vGoToMenuRoute2(void) { vTravelRouteEntry(2); }
void T_NAV_vGoToMenuRoute3(void) { vTravelRouteEntry(3); }
void T_NAV_vGoToMenuRoute4(void) { vTravelRouteEntry(4); }

void T_NAV_vGoToMenuTravelledRoute(void)
{
    const S32 s32Travelled = s32FetchS32(FCID("CCRT"), -1);
    // Starts one past the last slot, which vTravelRouteEntry refuses. It stays so when no route is
    // travelled or the travelled one is not under the cursor.
    U32 u32Entry = ROUTE_SLOTS;
    {
        NavLock lock;
        // The test for a negative s32Travelled keeps "none travelled" from matching an empty slot,
        // as both are -1.
        for (U32 k = 0; k < ROUTE_SLOTS && s32Travelled >= 0; ++k) {
            if (g_tNavTask.s_aRoutesUnderCursor[k] == s32Travelled) {
                u32Entry = k;
                break;
            }
        }
    }
    vTravelRouteEntry(u32Entry);
}

void T_NAV_vRegisterGoToMenu(void)
{
    struct GOTO_ITEM {
        MENU_TEXT pTitle;
        MENU_PRIORITY ePriority;
        MENU_FUNCTION pfnAction;
        BOOLEAN bConfirm;
    };
    // The menu lists its lines by priority, lines of one priority in the
    // order they came: "Nav Data" and the navigation lines follow the
    // routes, so they take the last route's priority and come after it.
    // All stay in the go-to range, where the go-to key acts on any line.
    static const GOTO_ITEM s_aItems[] = {
        {GoTo_Position, MENU_GOTO_POS, T_NAV_vHandleGoTo_GoToCursorPosition, FALSE},
        {Forward_From_Point, MENU_GOTO_FORWARD_FROM_POINT, T_NAV_vGoToMenuForwardFromPoint, FALSE},
        {Reverse_From_Point, MENU_GOTO_REVERSE_FROM_POINT, T_NAV_vGoToMenuReverseFromPoint, FALSE},
        {Travel_Forward, MENU_GOTO_TRAVEL_FORWARD, T_NAV_vGoToMenuTravelForward, FALSE},
        {Travel_Reverse, MENU_GOTO_TRAVEL_REVERSE, T_NAV_vGoToMenuTravelReverse, FALSE},
        {GoTo_Route_Travelled, MENU_GOTO_ROUTE_TRAVELLED, T_NAV_vGoToMenuTravelledRoute, FALSE},
        {GoTo_Route_0, MENU_GOTO_ROUTE0, T_NAV_vGoToMenuRoute0, FALSE},
        {GoTo_Route_1, MENU_GOTO_ROUTE1, T_NAV_vGoToMenuRoute1, FALSE},
        {GoTo_Route_2, MENU_GOTO_ROUTE2, T_NAV_vGoToMenuRoute2, FALSE},
        {GoTo_Route_3, MENU_GOTO_ROUTE3, T_NAV_vGoToMenuRoute3, FALSE},
        {GoTo_Route_4, MENU_GOTO_ROUTE4, T_NAV_vGoToMenuRoute4, FALSE},
        {Nav_Data, MENU_GOTO_ROUTE4, T_NAV_vHandleGoTo_NavData, FALSE},
        {Cancel_Navigation, MENU_GOTO_ROUTE4, T_NAV_vCancelNavigation, TRUE},
        {Reset_XTE, MENU_GOTO_ROUTE4, T_NAV_vResetXTE, FALSE},
        {Skip_Next_Waypoint, MENU_GOTO_ROUTE4, T_NAV_vSkipNextWaypoint, TRUE},
    };
    NavLock lock;
    // All lines the menu can ever show are registered here once. T_NAV_u32GoToMenuItems must use
    // titles from this table, as it names the lines to show by their text.
    if (s_bGoToMenuRegistered) {
        return;
    }
    (void)U_MENU_bRegisterInfoMenu(GoTo_Menu);
    for (const GOTO_ITEM &item : s_aItems) {
        (void)U_MENU_bRegisterInfoActionMenu(item.pTitle, GoTo_Menu, item.ePriority, item.pfnAction, item.bConfirm,
                                             M_BASIC);
    }
    s_bGoToMenuRegistered = TRUE;
}

void T_NAV_vActivateGoToMenu(void)
{
    MENU_TEXT apItems[12] = {};
    const char *pcSecond = nullptr;
    // Twelve places are enough: the position line, at most five for routes, Nav_Data and the three
    // navigation lines make 10.
    const U32 n = T_NAV_u32GoToMenuItems(apItems, 12, &pcSecond);
    // The menu keeps the list's address until it is shown again.
    static MENU_TEXT s_apShown[12];
    // The whole array is copied, so places beyond n become null and no line of an earlier list is
    // left behind.
    std::memcpy(s_apShown, apItems, sizeof s_apShown);
    (void)U_MENU_ActivateInfoMenu(GoTo_Menu, s_apShown, static_cast<U8>(n), pcSecond != nullptr ? TRUE : FALSE,
                                  pcSecond);
    vGoodClick();
}

// ---- Main-menu actions.

void T_NAV_vWipeNav(void)
{
    // Nothing is erased here; T_NAV_bWipeFlash is handed to the confirmation message. The good
    // click that follows means that the question was put, not that the data is gone.
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Continue_Format_Nav), nullptr, T_NAV_bWipeFlash, TRUE, 0);
    vGoodClick();
}

void T_NAV_vAisTargetList(void)
{
    if (T_NAV_vAisTargetListSetup()) {
        vGoodClick();
    } else {
        vBadClick();
    }
}

void T_NAV_vAisCPALimit(void)
{
    T_NAV_EDIT_vAisLimitsSetUp();
    vGoodClick();
}

// Forgets what was registered without unregistering anything or writing a key. It suits a menu
// that holds none of these items; afterwards each register function runs in full again. The route
// table is set to -1, since 0 would be a valid route.
void T_NAV_vResetHotMenus(void)
{
    NavLock lock;
    for (BOOLEAN &b : s_aDisplayRoutesMenu) {
        b = FALSE;
    }
    for (S32 &s : g_tNavTask.s_aRoutesUnderCursor) {
        s = -1;
    }
    s_bLastWaypointMenuCreated = FALSE;
    s_bLastRouteMenuCreated = FALSE;
    s_bCursorToWaypointMenuCreated = FALSE;
    s_pCursorToWaypointMenuName = nullptr;
    s_bGoToMenuRegistered = FALSE;
}
