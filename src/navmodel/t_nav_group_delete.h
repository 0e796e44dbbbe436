// Taking an item out of the whole group tree: every link to it in a group
// and in a route, below a group.
#pragma once

#include "types.h"

// Removes every link to item u16Item (not a group) from group u16Group, the
// groups below it and the routes they hold, each group and route walked
// once however the tree links them; then has the hidden state worked out
// again. Nothing when u16Group is no group or u16Item is one.
void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 u16Group, U16 u16Item);
