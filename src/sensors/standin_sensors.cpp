// Stand-ins until the owners land: what the data-box layers call in the
// navigation task and the sonar views. Every function is weak, so that the
// owner's definition replaces it.
#include <cstring>

#include "t_info_peers.h"

// No navigation task yet: no large time box, no suffix, no man-overboard, no
// waypoint window, no chart cursor; the sonar panes are 2-D pictures.
__attribute__((weak)) void IBRF_vRenderTimeOnlyZentaInfoBox(BITMAP *, POINT *, U32, S32, S32)
{
}

__attribute__((weak)) void IBRF_vAddAmPm(char *sUnits, const struct tm *)
{
    sUnits[0] = 0;
    sUnits[1] = 0;
}

__attribute__((weak)) BOOLEAN T_N_HISTORY_bInSideImageView(void)
{
    return FALSE;
}

__attribute__((weak)) BOOLEAN T_N_HISTORY_bInDownImageView(void)
{
    return FALSE;
}
