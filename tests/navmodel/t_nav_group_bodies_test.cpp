// The walk along a group's chain of bodies on chains as a damaged file can
// leave them: each ends, and a walk that keeps a set of bodies met reads
// each once.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nav_test_store.h"
#include "t_nav_group_bodies.h"
#include "t_nav_twr_store.h"

using namespace nav_test;

namespace {

constexpr U16 Uid(U16 u16Slot) { return static_cast<U16>(0xC000 + u16Slot); }

// Writes a slot straight into the table: the store's own writes refuse
// chains that loop.
void PutSlot(U16 u16Slot, U8 u8Status, U16 u16Next) {
    GROUP_SLOT slot;
    std::memset(&slot, 0, sizeof slot);
    slot.body.u8Status = u8Status;
    slot.body.u16NextIndex = u16Next;
    for (U16 &item : slot.body.u16Item) item = NAV_UID_NONE;
    slot.body.u16Item[0] = u16Slot; // tells the bodies apart
    std::memcpy(&nav_store::s_Waypoint[u16Slot], &slot, sizeof slot);
}

// The slots of the bodies a walk hands out, in order; a walk that has ended
// stays ended.
std::vector<U16> Walk(U16 u16First, std::bitset<NAV_WAYPOINT_SLOTS> *pSeen) {
    std::vector<U16> slots;
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(u16First, pSeen);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) slots.push_back(pBody->u16Item[0]);
    EXPECT_EQ(T_NAV_GROUP_pNextBody(&walk), nullptr);
    return slots;
}

// Bodies at 100, 101 and the root's locked slot; 102 a header; 103 free.
struct ChainCase {
    const char *pcName;
    U16 u16Next100;          // where body 100 goes on
    U16 u16Next101;          // where body 101 goes on
    bool bSeen;              // the walk keeps a set of the bodies met
    std::vector<U16> slots;  // the bodies handed out, from body 100
};

class NavGroupBodies : public ::testing::Test {
protected:
    void SetUp() override {
        ClearStore();
        PutSlot(2999, NAV_SLOT_GROUP_BODY, NAV_UID_NONE);
        PutSlot(102, NAV_SLOT_GROUP_HEADER, NAV_UID_NONE);
    }
};

class NavGroupChains : public NavGroupBodies, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(NavGroupChains, EndsWhereTheChainEnds) {
    const ChainCase &c = GetParam();
    PutSlot(100, NAV_SLOT_GROUP_BODY, c.u16Next100);
    PutSlot(101, NAV_SLOT_GROUP_BODY, c.u16Next101);
    std::bitset<NAV_WAYPOINT_SLOTS> seen;
    EXPECT_EQ(Walk(Uid(100), c.bSeen ? &seen : nullptr), c.slots);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, NavGroupChains,
    ::testing::Values(ChainCase{"ToTheEnd", Uid(101), NAV_UID_NONE, false, {100, 101}},
                      ChainCase{"IntoTheRootsLockedChain", Uid(101), NAV_UID_ROOT_LOCKED, false, {100, 101, 2999}},
                      ChainCase{"AtAHeader", Uid(102), NAV_UID_NONE, false, {100}},
                      ChainCase{"AtAFreeSlot", Uid(103), NAV_UID_NONE, false, {100}},
                      ChainCase{"AtARouteUid", 0x8800, NAV_UID_NONE, false, {100}},
                      ChainCase{"AtASlotPastTheArray", Uid(NAV_WAYPOINT_SLOTS), NAV_UID_NONE, false, {100}},
                      ChainCase{"LoopOnceWithASet", Uid(101), Uid(100), true, {100, 101}},
                      ChainCase{"SelfLinkOnceWithASet", Uid(100), NAV_UID_NONE, true, {100}}),
    [](const ::testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.pcName); });

TEST_F(NavGroupBodies, LoopWithoutASetEndsAfterAnArrayOfBodies) {
    PutSlot(100, NAV_SLOT_GROUP_BODY, Uid(101));
    PutSlot(101, NAV_SLOT_GROUP_BODY, Uid(100));
    const std::vector<U16> slots = Walk(Uid(100), nullptr);
    ASSERT_EQ(slots.size(), NAV_WAYPOINT_SLOTS);
    EXPECT_EQ(slots[NAV_WAYPOINT_SLOTS - 2], 100);
    EXPECT_EQ(slots[NAV_WAYPOINT_SLOTS - 1], 101);
}

TEST_F(NavGroupBodies, ASharedSetStopsAtBodiesAnEarlierWalkMet) {
    PutSlot(100, NAV_SLOT_GROUP_BODY, Uid(101));
    PutSlot(101, NAV_SLOT_GROUP_BODY, NAV_UID_NONE);
    PutSlot(200, NAV_SLOT_GROUP_BODY, Uid(101)); // a second chain joining the first
    std::bitset<NAV_WAYPOINT_SLOTS> seen;
    EXPECT_EQ(Walk(Uid(100), &seen), (std::vector<U16>{100, 101}));
    EXPECT_EQ(Walk(Uid(200), &seen), (std::vector<U16>{200}));
}

TEST_F(NavGroupBodies, AWalkerThatCutsTheChainGoesOnWhereTheBodyPointed) {
    PutSlot(100, NAV_SLOT_GROUP_BODY, Uid(101));
    PutSlot(101, NAV_SLOT_GROUP_BODY, NAV_UID_NONE);
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(Uid(100), nullptr);
    ASSERT_NE(T_NAV_GROUP_pNextBody(&walk), nullptr);
    PutSlot(100, NAV_SLOT_GROUP_BODY, NAV_UID_NONE); // as an unlink that empties the chain's end
    const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk);
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(pBody->u16Item[0], 101);
    EXPECT_EQ(T_NAV_GROUP_pNextBody(&walk), nullptr);
}

} // namespace
