// Weak stand-ins for the screens of the waypoint management window that are
// built later (the lower bar, search, editing, multi-selection, sharing).
// Each keeps only what the window relies on: a menu entry that would open a
// later screen gives the bad click.
#include "t_nav_group_priv.h"

__attribute__((weak)) void T_NAV_GROUP_vDiscardChangesConfirm(void)
{
    T_NAV_GROUP_vReturnToBrowseState();
}

#define NAV_GROUP_LATER_ACTION(name)                                                                                  \
    __attribute__((weak)) void name(U32) { T_NAV_GROUP_vClick(FALSE); }
NAV_GROUP_LATER_DIALOGS(NAV_GROUP_LATER_ACTION)
