// Stand-ins until the real modules land: what the navigation task calls in
// the navigation data screens and their dialogs. Every body is
// weak and minimal: it keeps only what the task relies on.
#include <cstdio>
#include <ctime>

#include <cstring>

#include "g_types.h"
#include "h_database.h"
#include "item_priority.h"
#include "t_chart_peers.h"
#include "t_nav_peers.h"



// ---- Navigation data screens: no window, no dialogs.

// The next free route number as the route dialogs name it.
__attribute__((weak)) char *T_NAV_GROUP_pGetDefaultRouteName(void)
{
    static char s_acName[8];
    for (U32 u32Number = 1; u32Number < 1000; u32Number++) {
        std::snprintf(s_acName, sizeof s_acName, "RT%03u", static_cast<unsigned>(u32Number));
        BOOLEAN bUsed = FALSE;
        for (U32 i = 0; i < NAV_ROUTE_SLOTS && !bUsed; i++) {
            const ROUTE *pRoute = T_NAV_pGetRoute(i);
            bUsed = (pRoute != nullptr && pRoute->nCount != 0 &&
                     std::strncmp(pRoute->sName, s_acName, sizeof pRoute->sName) == 0)
                        ? TRUE
                        : FALSE;
        }
        if (!bUsed) {
            return s_acName;
        }
    }
    return nullptr;
}


// ---- Dialogs of the navigation data screens that the express menus open:
// none of these opens yet.
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16)
{
    return FALSE;
}
