// Stand-ins until the owners land: what the data-box layers call in the
// navigation task and the sonar views. Every function is weak, so that the
// owner's definition replaces it.
#include "t_info_peers.h"

// No sonar views yet: the sonar panes are 2-D pictures.
__attribute__((weak)) BOOLEAN T_N_HISTORY_bInSideImageView(void)
{
    return FALSE;
}

__attribute__((weak)) BOOLEAN T_N_HISTORY_bInDownImageView(void)
{
    return FALSE;
}
