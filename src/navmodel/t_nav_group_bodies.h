// A walk along one group's chain of bodies in the navigation store: the
// bodies in order, each handed out once the walk has read where it goes on.
// It takes no lock; the walker holds RES_NAV_DATA from the first body to the
// last, as for every pointer into the store.
#pragma once

#include <bitset>

#include "types.h"
#include "u_nav_twr.h"

// Where a walk stands; the walker's own (made by T_NAV_GROUP_tBodyWalk,
// moved on only by T_NAV_GROUP_pNextBody).
typedef struct tag_NAV_GROUP_BODY_WALK {
    U16 u16Next;                            // group uid of the body it comes to next; any other uid ends it
    U32 u32Steps;                           // bodies read so far, at most NAV_WAYPOINT_SLOTS
    std::bitset<NAV_WAYPOINT_SLOTS> *pSeen; // slots of the bodies met, the walker's set; null: none kept
} NAV_GROUP_BODY_WALK;

// A walk from body u16FirstBody (a header's u16FirstBodyIndex, or
// NAV_UID_ROOT_LOCKED for the root's locked chain). With pSeen, the walk
// marks each body's slot in it and ends at a slot already marked, so that
// walks sharing one set read each body once; without, a chain that loops
// ends after NAV_WAYPOINT_SLOTS bodies, as many as the array holds.
NAV_GROUP_BODY_WALK T_NAV_GROUP_tBodyWalk(U16 u16FirstBody, std::bitset<NAV_WAYPOINT_SLOTS> *pSeen);

// The next body of the walk, or null once it has ended: at a uid that names
// no group slot (0xFFFF ends every chain), at a slot that holds no body, and
// at the bounds above. The body's onward link is read before the body is
// handed out, so a walker that changes the chain under it goes on where the
// body pointed then.
const GROUP_BODY *T_NAV_GROUP_pNextBody(NAV_GROUP_BODY_WALK *pWalk);
