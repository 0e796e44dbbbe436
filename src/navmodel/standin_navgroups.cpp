// Stand-in until the real module lands: the navigation data screens' copy of
// an item into a group's area. Without the screens no copy mode is active, so
// the item is linked as it is.
#include "t_nav_group_data.h"

__attribute__((weak)) U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN, U16, U16 link)
{
    return link;
}
