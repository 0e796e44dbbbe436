// The waypoint management window ("Waypoints, Routes, Tracks"): the group
// tree of stored waypoints, routes and tracks browsed and acted on. It owns
// no task: it opens on the menu task, takes keys and notices on the
// navigation task (through the navigation task's screen hooks, installed
// when this library is linked in), and draws on the view task.
#pragma once

#include "datadict.h"
#include "types.h"
#include "u_keyboard.h"

void T_NAV_GROUP_vSetup(void);
BOOLEAN T_NAV_GROUP_bHandleKeys(const MSG_KEY_CHANGE *pKey);
void T_NAV_GROUP_vHandleNewData(FOURCHARID fcid, U32 u32Value);
void T_NAV_GROUP_vReset(U32 u32Priority);
void T_NAV_GROUP_vShutdown(void);
BOOLEAN T_NAV_GROUP_bIsWPMWindowUp(void);
// TRUE while the window is closed: a delete-all then leaves it alone;
// otherwise the caller refreshes it (T_NAV_GROUP_vRefreshData).
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void);
BOOLEAN T_NAV_GROUP_vWindowExist(void);
S32 T_NAV_GROUP_vNavGroup(void);
void T_NAV_GROUP_vSwitchToBrowseMode(void);
void T_NAV_GROUP_vReturnToBrowseState(void);
void T_NAV_GROUP_vRefreshData(void);
void T_NAV_GROUP_vUpdateDefaultGroup(void);
void T_NAV_GROUP_vRefreshDirectory(void);
void T_NAV_GROUP_vSetDirectoryForRender(void);

// Item lists.
BOOLEAN T_NAV_GROUP_bEnterGroup(U16 u16Group, U16 u16Highlight);
BOOLEAN T_NAV_GROUP_bEnterRoute(U16 u16Route, U16 u16Highlight);
void T_NAV_GROUP_vOpenDirectory(U32 u32Unused);
void T_NAV_GROUP_vSetCurrentHighlight(U32 u32Slot);
void T_NAV_vCheckShowItemExist(U16 u16Uid);
