// One group's chain of bodies, body by body (caller holds RES_NAV_DATA).
#include "t_nav_group_bodies.h"

#include "t_nav_twr.h"

NAV_GROUP_BODY_WALK T_NAV_GROUP_tBodyWalk(U16 u16FirstBody, std::bitset<NAV_WAYPOINT_SLOTS> *pSeen)
{
    return NAV_GROUP_BODY_WALK{u16FirstBody, 0, pSeen};
}

const GROUP_BODY *T_NAV_GROUP_pNextBody(NAV_GROUP_BODY_WALK *pWalk)
{
    const U16 u16Body = pWalk->u16Next;
    // Ended for good: the next call finds no group uid either.
    pWalk->u16Next = NAV_UID_NONE;
    if (!NAV_bIsGroupUid(u16Body) || pWalk->u32Steps >= NAV_WAYPOINT_SLOTS) {
        return nullptr;
    }
    // The slot counts as met before it is known to hold a body: a set shared
    // with the group walk above also stops a group uid that names this slot.
    if (pWalk->pSeen != nullptr) {
        if (pWalk->pSeen->test(NAV_u16GroupSlot(u16Body))) {
            return nullptr;
        }
        pWalk->pSeen->set(NAV_u16GroupSlot(u16Body));
    }
    pWalk->u32Steps++;
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Body);
    if (pSlot == nullptr || pSlot->body.u8Status != NAV_SLOT_GROUP_BODY) {
        return nullptr;
    }
    pWalk->u16Next = pSlot->body.u16NextIndex;
    return &pSlot->body;
}
