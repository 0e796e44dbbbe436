// Stand-ins until the navigation task lands: the marks the remote asks for.
// Without them the remote's MARK does nothing.
#include "types.h"

__attribute__((weak)) void T_NAV_vHandleMark(void)
{
}

__attribute__((weak)) void T_NAV_vBTRemoteHandleMarkPreCheck(void)
{
}

__attribute__((weak)) void T_NAV_vBTRemoteHandleMarkCNLiveIce(void)
{
}
