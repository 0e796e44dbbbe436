// Default names of new waypoints and routes, drawn from the store's
// counters: the same names whether the window, the chart or a transfer asks.
#pragma once

#include "types.h"

// Characters of a route name in the route dialogs (the default name fits).
inline constexpr U16 ROUTE_NAME_LEN = 19;
// The default route name's buffer: the name in either text form.
inline constexpr U32 NAV_DEFAULT_ROUTE_NAME_BYTES = 2 * ROUTE_NAME_LEN + 2;

// The next default waypoint names ("WP%03d", "IC%03d" in ice-fishing mode;
// the bare number widened); each moves "SWID" on. The text lives until the
// next call.
char *T_NAV_GROUP_pGetDefaultWaypointName(void);
char *T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void);
// Either of the two, by the text form the caller stores.
const char *T_NAV_GROUP_pcDefaultWaypointName(BOOLEAN bWide);
// The "SWID" counter as it was before the last default waypoint name was
// drawn: a dialog left without saving puts it back.
S32 T_NAV_GROUP_s32OldWaypointCount2Name(void);
// The next saved route's name, after the first free route slot; null when
// no route slot is free. The text lives until the next call.
char *T_NAV_GROUP_pGetDefaultRouteName(void);
