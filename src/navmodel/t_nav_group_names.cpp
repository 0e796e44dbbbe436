// Default names of new waypoints and routes.
#include "t_nav_group_names.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "t_nav_twr.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the name counter at P_NORMAL: a test-mode owner is
// meant to win; the next name counts again from the store.

namespace {

// The texts handed out: each lives until the next call of its function.
char s_acDefaultName[20];
// Eleven digits widened, and the wide terminator.
char s_acDefaultWideName[24];
char Default_Route_Name[NAV_DEFAULT_ROUTE_NAME_BYTES];
std::atomic<S32> s_s32OldWaypointCount2Name{0};

// The name counter moves on; its old value stays for a dialog's EXIT.
S32 s32NextNameNumber(void)
{
    const S32 n = T_NAV_s32GetMaxWayPointCounter();
    s_s32OldWaypointCount2Name.store(n);
    (void)H_DATABASE_bUpdateValueS32(FCID("SWID"), n + 1, P_NORMAL);
    // No wrap at 1000: a wrapped number would propose names already taken.
    return n + 1;
}

} // namespace

char *T_NAV_GROUP_pGetDefaultWaypointName(void)
{
    const S32 n = s32NextNameNumber();
    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    std::snprintf(s_acDefaultName, sizeof s_acDefaultName, bIce ? "IC%03d" : "WP%03d", static_cast<int>(n));
    return s_acDefaultName;
}

char *T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void)
{
    std::memset(s_acDefaultWideName, 0, sizeof s_acDefaultWideName);
    std::snprintf(s_acDefaultWideName, 12, "%03d", static_cast<int>(s32NextNameNumber()));
    U_WSTRING_vReplaceNarrowWithWide(s_acDefaultWideName);
    return s_acDefaultWideName;
}

const char *T_NAV_GROUP_pcDefaultWaypointName(BOOLEAN bWide)
{
    return bWide ? T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE() : T_NAV_GROUP_pGetDefaultWaypointName();
}

S32 T_NAV_GROUP_s32OldWaypointCount2Name(void)
{
    return s_s32OldWaypointCount2Name.load();
}

char *T_NAV_GROUP_pGetDefaultRouteName(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const U16 u16Slot = T_NAV_u16FindAvailableRoute(FALSE);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    if (u16Slot == NAV_UID_NONE) {
        return nullptr;
    }
    std::memset(Default_Route_Name, 0, sizeof Default_Route_Name);
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    std::snprintf(Default_Route_Name, ROUTE_NAME_LEN + 1, bWide ? "RT%02u" : "RT%03u",
                  static_cast<unsigned>(u16Slot + 1));
    U_WSTRING_vReplaceNarrowWithWide(Default_Route_Name);
    return Default_Route_Name;
}
