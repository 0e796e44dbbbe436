// Target rings and the trolling grid exclude each other: putting one on a
// waypoint takes the other away with its express item, without the key
// click (the new item's registration is the user's feedback).
#include "t_nav_target_grid.h"

#include "g_icons.h"
#include "h_database.h"
#include "lang_text.h"
#include "menu_priority.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "u_menu.h"

// Writes in this file whose result is cast away ((void)): the selected target is a display key: a test-mode
// owner is meant to win.

using namespace nav_task;

namespace {

struct RING_KIND {
    FOURCHARID fcid;
    MENU_TEXT pTitle;
    const ICON *pIcon;
    MENU_PRIORITY ePriority;
    MENU_FUNCTION pfnRemove;
};

const RING_KIND s_Target = {FCID("ITWP"), Remove_Target, &RemoveTarg_icon, MENU_REMOVE_TARGET, T_NAV_vRemoveTarget};
const RING_KIND s_Grid = {FCID("IGWP"), Remove_Grid, &RemoveGrid_icon, MENU_REMOVE_GRID, T_NAV_vRemoveGrid};

void vRemoveNow(const RING_KIND &kind)
{
    (void)H_DATABASE_bUpdateValueU32(kind.fcid, NO_SLOT, P_NORMAL);
    vUnregisterHotMenuOnPanes(kind.pTitle);
}

void vAdd(const RING_KIND &kind, const RING_KIND &other, U32 nIndex)
{
    (void)H_DATABASE_bUpdateValueU32(kind.fcid, nIndex, P_NORMAL);
    for (const NAV_PANE &pane : s_aNavViews) {
        (void)U_MENU_bRegisterHotActionMenu(kind.pTitle, kind.pIcon, kind.ePriority, kind.pfnRemove, FALSE, M_BASIC,
                                            pane.eView, pane.eSplit);
    }
    U32 u32Other = NO_SLOT;
    if (H_DATABASE_bFetchU32(other.fcid, &u32Other, nullptr, nullptr) && u32Other != NO_SLOT) {
        vRemoveNow(other);
    } else {
        vGoodClick();
    }
}

} // namespace

void T_NAV_vAddWaypointTarget(U32 nIndex)
{
    vAdd(s_Target, s_Grid, nIndex);
}

void T_NAV_vAddWaypointGrid(U32 nIndex)
{
    vAdd(s_Grid, s_Target, nIndex);
}

void T_NAV_vTargetCursorWaypoint(void)
{
    T_NAV_vAddWaypointTarget(u32FetchU32(FCID("ICWP"), NO_SLOT));
}

void T_NAV_vGridCursorWaypoint(void)
{
    T_NAV_vAddWaypointGrid(u32FetchU32(FCID("ICWP"), NO_SLOT));
}

void T_NAV_vTargetLastWaypoint(void)
{
    T_NAV_vAddWaypointTarget(u32FetchU32(FCID("CLWC"), NO_SLOT));
}

void T_NAV_vGridLastWaypoint(void)
{
    T_NAV_vAddWaypointGrid(u32FetchU32(FCID("CLWC"), NO_SLOT));
}

void T_NAV_vTargetWaypoint(U32 nIndex)
{
    T_NAV_vAddWaypointTarget(nIndex);
}

void T_NAV_vGridWaypoint(U32 nIndex)
{
    T_NAV_vAddWaypointGrid(nIndex);
}

void T_NAV_vRemoveTarget(void)
{
    vRemoveNow(s_Target);
    vGoodClick();
}

void T_NAV_vRemoveGrid(void)
{
    vRemoveNow(s_Grid);
    vGoodClick();
}

// Also the store's "remove now" when the waypoint goes.
void T_NAV_vRemoveTargetHotMenu(void)
{
    vRemoveNow(s_Target);
}

void T_NAV_vRemoveGridHotMenu(void)
{
    vRemoveNow(s_Grid);
}
