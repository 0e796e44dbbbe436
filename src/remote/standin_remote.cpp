// Stand-ins until their owner lands: the mark variants of the remote's MARK
// key that the navigation task does not build yet. Without them they do nothing.
#include "types.h"

__attribute__((weak)) void T_NAV_vBTRemoteHandleMarkPreCheck(void)
{
}

__attribute__((weak)) void T_NAV_vBTRemoteHandleMarkCNLiveIce(void)
{
}
