// Group tree and its maintenance on the real store: the start-up build, the
// link operations, the collection and the area compaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "nav_test_store.h"
#include "t_nav_twr_store.h"
#include "u_lang.h"
#include "u_wstring.h"
#include "version.h"
#include "test_root.h"

#include <cstdio>
#include <string>

using namespace nav_test;

namespace {

// The fetch's result is dropped, so the preset 0xDEADBEEF is what tells a value that was never
// written apart from a real one when a test compares it.
U32 Setting(FOURCHARID key) {
    U32 value = 0xDEADBEEF;
    (void)H_DATABASE_bFetchU32(key, &value, nullptr, nullptr);
    return value;
}

size_t Count(const std::vector<U16> &items, U16 uid) { return std::count(items.begin(), items.end(), uid); }

// Empty places in a body hold NAV_UID_NONE. Dropping them lets a test compare the links in chain
// order without saying where the holes lie; tests that care about the place read u16Item directly.
std::vector<U16> Linked(const std::vector<U16> &items) {
    std::vector<U16> out;
    for (U16 i : items)
        if (i != NAV_UID_NONE) out.push_back(i);
    return out;
}

// The result doubles as the waypoint's uid and as its index in s_Waypoint, because a waypoint's
// uid carries no kind bits. The y coordinate is 0, so x and the name are what tell two waypoints
// apart.
U16 AddWaypoint(const char *name, S32 x, bool bLocked = false) {
    WAYPOINT w = Waypoint(name, x, 0, bLocked);
    return T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
}

// Each test starts from ResetStore, which leaves a root with its two bodies. Tests that need
// another start call ClearStore, fill the array or the item files by hand and run the step under
// test themselves.
class NavGroups : public ::testing::Test {
protected:
    void SetUp() override { ResetStore(); }
    U16 Root() const { return T_NAV_GROUP_DATA_nGetRootGroup(); }
    // A group hangs in the tree by two references: its header names the parent, and a body of the
    // parent holds its uid. Both are set here, because the collection goes down through the bodies
    // and frees what no link reaches.
    U16 NewGroup(const char *name, U16 parent) {
        GROUP_HEADER h;
        std::memset(&h, 0, sizeof h);
        h.u8Status = NAV_SLOT_GROUP_HEADER;
        h.u32DateTime = 5;
        h.u16ParentIndex = parent;
        // A new group owns no body yet; the first link put into it brings one.
        h.u16FirstBodyIndex = NAV_UID_NONE;
        // strncpy writes no terminator for a name of 11 or more characters, so the zeros from the
        // memset have to end it.
        std::strncpy(h.sName, name, 11);
        const U16 uid = T_NAV_GROUP_DATA_nNewGroup(&h);
        // An ASSERT cannot stand in a function that returns a value, so a refused link is recorded
        // as a failure and the uid is still returned.
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, uid));
        return uid;
    }
};

// A group uid is 0xC000 plus the slot in the waypoint array: the root header takes slot 0, its
// shared body slot 1 (0xC001) and its locked body the last slot, 2999.
TEST_F(NavGroups, EmptyStartGivesARootWithItsTwoBodies) {
    EXPECT_EQ(Root(), 0xC000);
    const GROUP_SLOT *pRoot = T_NAV_pGetGroupSlot(0xC000);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->header.u8Status, NAV_SLOT_GROUP_HEADER);
    EXPECT_STREQ(pRoot->header.sName, "Home");
    EXPECT_EQ(pRoot->header.u16ParentIndex, NAV_UID_NONE);
    // The order matters: the shared run comes first and the locked body ends the chain.
    EXPECT_EQ(ChainBodies(Root()), (std::vector<U16>{0xC001, NAV_UID_ROOT_LOCKED}));
    const GROUP_SLOT *pLocked = T_NAV_pGetGroupSlot(NAV_UID_ROOT_LOCKED);
    EXPECT_EQ(pLocked->body.bWpNotShared, 1);
    EXPECT_EQ(pLocked->body.u16NextIndex, NAV_UID_NONE);
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), Root());
    EXPECT_EQ(Setting(FCID("CGRP")), 1u);
    EXPECT_EQ(Setting(FCID("SNDG")), 0xC000u);
    // The unit ID leaves its low six bits zero, so a track's index can be OR-ed into them to form
    // a uid.
    EXPECT_EQ(Setting(FCID("SUID")) % 64, 0u);
    EXPECT_EQ(T_NAV_GROUP_DATA_u16Getu7UnitID(), Setting(FCID("SUID")));
}

TEST_F(NavGroups, StartWithoutATreeLinksEverythingIntoANewRoot) {
    ClearStore();
    using namespace nav_store;
    // What an old unit left: items, no group slots.
    s_Waypoint[0] = Waypoint("A", 10, 0);
    s_Waypoint[1] = Waypoint("B", 20, 0);
    // Locked waypoints live at the high end of the array, shared ones at the low end.
    s_Waypoint[2990] = Waypoint("L", 30, 0, true);
    s_Waypoint[3] = Waypoint("MOB", 40, 0);
    // A MOB has a status of its own, so this checks that the rebuild links more than slots marked
    // NAV_SLOT_WAYPOINT.
    s_Waypoint[3].u8Status = NAV_SLOT_MOB;
    s_Route[0] = Route("R", {0, 1});
    // The start loads the store from the item files, so filling the array alone would not be
    // enough.
    for (U16 s : {0, 1, 3, 2990}) T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[s], s, TRUE);
    T_NAV_NVRAM_vSaveRoute(&s_Route[0], 0, TRUE);
    T_NAV_vInitTracksWaypointsRoutes();
    const std::vector<U16> linked = Linked(ChainItems(Root()));
    ASSERT_NE(Root(), NAV_UID_NONE);
    // Every item once, the shared ones first in index order.
    EXPECT_EQ(linked, (std::vector<U16>{0, 1, 3, 2990, 0x8800}));
    EXPECT_EQ(T_NAV_GROUP_DATA_bIsInAnyGroup(0), TRUE);
    // The root lies above the old waypoints; the next start finds it and
    // keeps a group made meanwhile.
    const U16 root = Root();
    const U16 group = NewGroup("KEEP", root);
    T_NAV_GROUP_DATA_vInitGroups();
    EXPECT_EQ(Root(), root);
    EXPECT_NE(T_NAV_pGetGroupSlot(group), nullptr);
}

// Settings lost and rebuilt (or a store seeded without them) leave no record
// that groups were in use; the store's own tree says so and is kept.
TEST_F(NavGroups, AStartWithoutTheGroupedRecordKeepsAStoredTree) {
    const U16 root = Root();
    const U16 group = NewGroup("KEEP", root);
    const U16 item = AddWaypoint("IN", 10);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, item));
    (void)VERSION_bDetectVersionChange();
    // The upgrade must really be reported here; otherwise the start below would keep the tree for
    // the ordinary reason and the test would show nothing.
    ASSERT_TRUE(VERSION_bIsUpgradingToGroupedWaypointManagement());
    T_NAV_GROUP_DATA_vInitGroups();
    EXPECT_EQ(Root(), root);
    EXPECT_EQ(Linked(ChainItems(group)), (std::vector<U16>{item}));
    EXPECT_EQ(Count(ChainItems(root), group), 1u);
    // A rebuild would have linked the waypoint into the root as well, so its absence there shows
    // that the old tree was kept rather than made anew.
    EXPECT_EQ(Count(ChainItems(root), item), 0u);
    // The record written again, as the start-up does.
    for (FOURCHARID key : {FCID("SFVR"), FCID("SAGS"), FCID("SAGE")})
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(key, key == FCID("SFVR") ? VERSION_NUMBER : 7, P_NORMAL));
    (void)VERSION_bDetectVersionChange();
    EXPECT_FALSE(VERSION_bIsUpgradingToGroupedWaypointManagement());
}

// A body holds 12 links. Links 1 to 12 fill the first body, and the thirteenth opens a second one
// and takes its place 0.
TEST_F(NavGroups, ThirteenthLinkAddsABodyAndHolesAreRefilled) {
    const U16 group = NewGroup("G", Root());
    std::vector<U16> wps;
    // The names are all equal, so the different x values, 100 to 1300, keep these from being
    // identical waypoints.
    for (int i = 0; i < 13; ++i) wps.push_back(AddWaypoint("W", 100 * (i + 1)));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, wps[i])) << i;
    EXPECT_EQ(ChainBodies(group).size(), 1u);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, wps[12]));
    const std::vector<U16> bodies = ChainBodies(group);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(T_NAV_pGetGroupSlot(bodies[1])->body.u16Item[0], wps[12]);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(group, wps[3])); // already there
    // A hole in the first body takes the next link.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(group, wps[3]));
    const U16 extra = AddWaypoint("X", 99999);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, extra));
    // wps[3] was linked fourth and so left place 3 empty; the new link goes there although the
    // second body still has room.
    EXPECT_EQ(T_NAV_pGetGroupSlot(bodies[0])->body.u16Item[3], extra);
    // Emptying the second body frees it and splices the chain.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(group, wps[12]));
    EXPECT_EQ(ChainBodies(group).size(), 1u);
    // The uid was noted before the removal; a freed slot no longer answers as a group slot.
    EXPECT_EQ(T_NAV_pGetGroupSlot(bodies[1]), nullptr);
}

// Without a separate data space the link calls of a space act on the store
// and answer as the store does: a refused link is no success.
TEST_F(NavGroups, SpaceLinkCallsOnTheStoreAnswerAsTheStore) {
    const U16 group = NewGroup("G", Root());
    const U16 a = AddWaypoint("A", 10);
    const U16 b = AddWaypoint("B", 20);
    ROUTE r = Route("R", {a});
    // T_NAV_u16RouteAdd gives a bare index; the link calls need the route's kind bits with it to
    // tell it from a waypoint.
    const U16 route = static_cast<U16>(NAV_UID_ROUTE | T_NAV_u16RouteAdd(&r));
    struct {
        U16 u16Target;
        U16 u16Item;
        bool bRoute;
        BOOLEAN bLinked;
        const char *pcWhat;
    } const cases[] = {
        {group, a, false, TRUE, "new link"},
        {group, a, false, FALSE, "already there"},
        {group, Root(), false, FALSE, "the root is linked nowhere"},
        {route, b, true, TRUE, "new route point"},
        {route, b, true, FALSE, "equal to the last one"},
    };
    // The cases depend on their order: each refusal of a repeated link relies on the case before
    // it, or on an earlier one, having made that link.
    for (const auto &c : cases) {
        // A null data space stands for the store itself.
        const BOOLEAN bResult = c.bRoute ? T_NAV_GROUP_DATA_bRouteAddLinkEX(nullptr, c.u16Target, c.u16Item)
                                         : T_NAV_GROUP_DATA_bAddLinkEX(nullptr, c.u16Target, c.u16Item);
        EXPECT_EQ(bResult, c.bLinked) << c.pcWhat;
    }
}

TEST_F(NavGroups, RootLinksGoToTheRunOfTheirArea) {
    const U16 shared = AddWaypoint("S", 10);
    const U16 locked = AddWaypoint("L", 20, true);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(Root(), shared));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(Root(), locked));
    EXPECT_EQ(T_NAV_pGetGroupSlot(0xC001)->body.u16Item[0], shared);
    // The locked waypoint goes to the locked body even though the shared body, which comes first
    // in the chain, still has 11 free places.
    EXPECT_EQ(T_NAV_pGetGroupSlot(NAV_UID_ROOT_LOCKED)->body.u16Item[0], locked);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(NewGroup("G", Root()), Root())); // the root is linked nowhere
    // Emptied root bodies stay.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(Root(), locked));
    // An ordinary group's body is freed once its last link goes; the root keeps both of its
    // bodies, so each area still has one to link into.
    EXPECT_EQ(ChainBodies(Root()).size(), 2u);
}

// A route refuses a point equal to its last one, which would give a leg of no length, but may pass
// the same waypoint again later. Starting from a, the accepted links make it a, b, a.
TEST_F(NavGroups, RouteLinks) {
    const U16 a = AddWaypoint("A", 10);
    const U16 b = AddWaypoint("B", 20);
    ROUTE r = Route("R", {a});
    const U16 route = static_cast<U16>(NAV_UID_ROUTE | T_NAV_u16RouteAdd(&r));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(route, a)); // equal to the last one
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(route, b));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(route, a)); // equal to an earlier one only
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(route))->nCount, 3u);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bRemoveLink(route, a));
    // Of a, b, a the leading a is gone, so b has moved up to place 0.
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(route))->anWaypoint[0], b);
    // A locked waypoint goes into a shared route as a shared copy.
    const U16 locked = AddWaypoint("L", 30, true);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(route, locked));
    const ROUTE *p = T_NAV_pGetRoute(NAV_u16RouteIndex(route));
    // The copy gets a uid of its own, which the link call does not return, so it is read from the
    // end of the route.
    const U16 copy = p->anWaypoint[p->nCount - 1];
    EXPECT_NE(copy, locked);
    EXPECT_EQ(T_NAV_pGetWaypoint(copy)->bWpNotShared, 0);
}

// Covers both directions of the collection: a link whose target is gone is taken out of its body,
// and a waypoint that no link reaches is freed.
TEST_F(NavGroups, CollectionDropsDeadLinksAndSweepsWhatNothingReaches) {
    const U16 group = NewGroup("G", Root());
    const U16 kept = AddWaypoint("K", 10);
    const U16 dead = AddWaypoint("D", 20);
    // Adding a waypoint does not link it anywhere, so this one is unreached from the beginning.
    const U16 loose = AddWaypoint("L", 30);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, kept));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, dead));
    nav_store::s_Waypoint[dead].u8Status = NAV_SLOT_FREE; // freed behind the tree's back
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(Root());
    const std::vector<U16> items = Linked(ChainItems(group));
    EXPECT_EQ(items, (std::vector<U16>{kept}));
    EXPECT_EQ(T_NAV_pGetWaypoint(loose)->u8Status, NAV_SLOT_FREE);
    EXPECT_EQ(T_NAV_pGetWaypoint(kept)->u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_NE(T_NAV_pGetGroupSlot(group), nullptr);
}

// Of two identical waypoints the first, a, survives, and links and route points that named b are
// turned to a. A difference in bHide alone is enough to keep a waypoint apart.
TEST_F(NavGroups, CollectionMergesIdenticalWaypoints) {
    const U16 a = AddWaypoint("SAME", 10);
    const U16 b = AddWaypoint("SAME", 10);
    const U16 hidden = AddWaypoint("SAME", 10);
    nav_store::s_Waypoint[hidden].bHide = 1;
    // bHide was set straight in the array, past the store's own calls, so the waypoint's hash
    // entry has to be brought up to date by hand.
    T_NAV_vUpdateWaypointHashTableItem(hidden);
    const U16 group = NewGroup("G", Root());
    // The temporary vector lives until the end of the full expression, so its data stays valid for
    // the whole call.
    for (U16 uid : {a, b, hidden}) ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(group, std::vector<U16>{uid}.data(), 1));
    ROUTE r = Route("R", {b, hidden});
    const U16 route = T_NAV_u16RouteAdd(&r);
    // The route must hang in the tree as well, or the collection would not reach it.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinks(Root(), std::vector<U16>{U16(NAV_UID_ROUTE | route)}.data(), 1));
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(Root());
    // The group held a, b and hidden. Turning b into a would list a twice, so one link remains for
    // the pair.
    EXPECT_EQ(Linked(ChainItems(group)), (std::vector<U16>{a, hidden}));
    EXPECT_EQ(T_NAV_pGetWaypoint(b)->u8Status, NAV_SLOT_FREE);
    EXPECT_EQ(T_NAV_pGetRoute(route)->anWaypoint[0], a);
}

TEST_F(NavGroups, GroupLinkedTwiceKeepsTheFirstLink) {
    const U16 g1 = NewGroup("G1", Root());
    const U16 g2 = NewGroup("G2", Root());
    const U16 inner = NewGroup("IN", g1);
    // g2 has no body until something is linked into it, and the next line needs one to change.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, AddWaypoint("W", 10)));
    GROUP_SLOT body = *T_NAV_pGetGroupSlot(ChainBodies(g2)[0]);
    // Places 1 to 4 stay empty, so the collection also has to look beyond holes to find this link.
    body.body.u16Item[5] = inner; // a second link, as a damaged file could hold
    ASSERT_TRUE(T_NAV_bSetGroupSlot(ChainBodies(g2)[0], &body));
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(Root());
    // The root lists G1 before G2, so the link in G1 is met first and is the one kept.
    EXPECT_EQ(Count(ChainItems(g1), inner), 1u);
    EXPECT_EQ(Count(ChainItems(g2), inner), 0u);
    EXPECT_NE(T_NAV_pGetGroupSlot(inner), nullptr);
}

TEST_F(NavGroups, DamagedChainsEndWithoutLoopingOrLosingData) {
    const U16 g1 = NewGroup("G1", Root());
    const U16 g2 = NewGroup("G2", Root());
    const U16 w1 = AddWaypoint("W1", 10);
    const U16 w2 = AddWaypoint("W2", 20);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g1, w1));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(g2, w2));
    // g2's body links on into g1's body: a chain that reaches a body twice.
    const U16 b2 = ChainBodies(g2)[0];
    // The root lists G1 first, so b1 already belongs to g1 when the walk of g2's chain comes to
    // it.
    const U16 b1 = ChainBodies(g1)[0];
    nav_store::s_Waypoint[NAV_u16GroupSlot(b2)].bHide = 0;
    reinterpret_cast<GROUP_BODY &>(nav_store::s_Waypoint[NAV_u16GroupSlot(b2)]).u16NextIndex = b1;
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(Root());
    EXPECT_EQ(T_NAV_pGetWaypoint(w1)->u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_EQ(T_NAV_pGetWaypoint(w2)->u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_EQ(ChainBodies(g2).size(), 1u); // the repeated link is cut
    // A root body that links to itself: that collection stops unswept, the
    // loop is cut back to the locked run, and the tree is whole again.
    reinterpret_cast<GROUP_BODY &>(nav_store::s_Waypoint[1]).u16NextIndex = 0xC001;
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsInAnyGroup(AddWaypoint("LOOSE", 77))); // membership ends on the loop
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(Root());
    EXPECT_EQ(ChainBodies(Root()), (std::vector<U16>{0xC001, NAV_UID_ROOT_LOCKED}));
    // w1 survives because a walk that ended early cannot tell unreached items from those it has
    // not come to yet, and so must not free anything.
    EXPECT_EQ(T_NAV_pGetWaypoint(w1)->u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsInAnyGroup(w2));
}

// Item files as a damaged flash may hold them.
void WriteFile(U32 index, const std::vector<U8> &bytes) {
    const std::string path = test_support::HostPath("/usr/corvel/wpts/" + std::to_string(index));
    FILE *f = std::fopen(path.c_str(), "wb");
    // A failed open leaves this helper only; the calling test records the failure and runs on.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Builds the 36 bytes of a slot's item file: store version in bytes 0 to 3, item kind in 4, record
// version in 5, slot index in 6 and 7, then the 28-byte record. Waypoints and group slots share
// this form.
std::vector<U8> SlotFile(U16 index, const void *pSlot, U8 version = 3) {
    std::vector<U8> f(8 + 28);
    const U32 fs = NAV_FS_VERSION;
    std::memcpy(f.data(), &fs, 4);
    f[4] = NAV_ITEM_SLOT;
    f[5] = version;
    std::memcpy(f.data() + 6, &index, 2);
    std::memcpy(f.data() + 8, pSlot, 28);
    return f;
}

// Loads a root whose chain runs 0xC001, 0xC002 and back, beside item files that must be refused.
// The locked body is stored but no link leads to it, so the repair has to find it by its own slot.
TEST_F(NavGroups, StartUpLoadOfADamagedStoreEndsWithAWholeTree) {
    ClearStore();
    GROUP_SLOT root, b1, b2, locked;
    std::memset(&root, 0, sizeof root);
    root.header.u8Status = NAV_SLOT_GROUP_HEADER;
    root.header.u16ParentIndex = NAV_UID_NONE;
    root.header.u16FirstBodyIndex = 0xC001;
    std::strcpy(root.header.sName, "Home");
    auto body = [](GROUP_SLOT &s, U16 next, bool bLocked) {
        std::memset(&s, 0, sizeof s);
        s.body.u8Status = NAV_SLOT_GROUP_BODY;
        s.body.bWpNotShared = bLocked;
        s.body.u16NextIndex = next;
        for (U16 &i : s.body.u16Item) i = NAV_UID_NONE;
    };
    body(b1, 0xC002, false);
    body(b2, 0xC001, false); // the root's chain loops
    body(locked, NAV_UID_NONE, true);
    b1.body.u16Item[0] = 3;
    b2.body.u16Item[0] = 5; // a free slot
    b2.body.u16Item[1] = 0xC000 + 7; // a group that is not there
    const WAYPOINT w = Waypoint("KEEP", 1, 1);
    const WAYPOINT w2 = Waypoint("OLD", 2, 2);
    WriteFile(0, SlotFile(0, &root));
    WriteFile(1, SlotFile(1, &b1));
    WriteFile(2, SlotFile(2, &b2));
    WriteFile(2999, SlotFile(2999, &locked));
    WriteFile(3, SlotFile(3, &w));
    WriteFile(10, SlotFile(10, &w2, 9));          // a version from the future
    // Both the name's slot 11 and the header's slot 12 must stay without a waypoint, which is why
    // the loop below checks 12 too.
    WriteFile(11, SlotFile(12, &w2));             // named for another slot
    std::vector<U8> cut = SlotFile(13, &w2);
    // 20 of 36 bytes leave the header whole but break off inside the record.
    cut.resize(20);
    WriteFile(13, cut);                           // truncated
    T_NAV_vInitTracksWaypointsRoutes();
    EXPECT_EQ(Root(), 0xC000);
    // The link from 0xC002 back to 0xC001 is replaced by one to the locked body; no body of the
    // loop is lost.
    EXPECT_EQ(ChainBodies(Root()), (std::vector<U16>{0xC001, 0xC002, NAV_UID_ROOT_LOCKED}));
    // The links to free slot 5 and to the absent group 0xC007 are dropped, and waypoint 3 stays.
    EXPECT_EQ(Linked(ChainItems(Root())), (std::vector<U16>{3}));
    EXPECT_EQ(T_NAV_pGetWaypoint(3)->u8Status, NAV_SLOT_WAYPOINT);
    for (U16 slot : {10, 11, 12, 13}) EXPECT_NE(T_NAV_pGetWaypoint(slot)->u8Status, NAV_SLOT_WAYPOINT) << slot;
    // The repaired tree takes new links.
    EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(Root(), AddWaypoint("NEW", 50)));
}

// Slot 105 holds a locked waypoint far below the locked block. Slots 2990 to 2998 are taken and
// 2999 holds the body, so the highest free slot is 2989 and the waypoint moves there. Each place
// that stored 105 must then say 2989: both routes, the current route, the group body and the IDWP
// setting.
TEST_F(NavGroups, CompactionMovesLockedItemsAndEveryReferenceFollows) {
    using namespace nav_store;
    ClearStore();
    for (S32 s = 0; s <= 100; ++s) s_Waypoint[s] = Waypoint("S", s, 0);
    s_Waypoint[105] = Waypoint("LK", 105, 0, true);
    for (S32 s = 2990; s <= 2998; ++s) s_Waypoint[s] = Waypoint("L", s, 0, true);
    s_Route[0] = Route("R", {105, 3});
    s_Route[0].bRtNotShared = 0;
    s_Route[1] = Route("RL", {105}, true);
    GROUP_SLOT body;
    std::memset(&body, 0, sizeof body);
    body.body.u8Status = NAV_SLOT_GROUP_BODY;
    body.body.bWpNotShared = 1;
    body.body.u16NextIndex = NAV_UID_NONE;
    for (U16 &i : body.body.u16Item) i = NAV_UID_NONE;
    body.body.u16Item[0] = 105;
    // Group slots lie in the same array as the waypoints, so the body is copied over the last
    // waypoint slot.
    std::memcpy(&s_Waypoint[2999], &body, sizeof body);
    // FALSE is the answer expected of an update that went through; the value is read back at the
    // end.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IDWP"), 105, P_NORMAL));
    ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
    *pCurrent = Route("CUR", {3, 105});
    T_NAV_TWR_vStatisticWaypointStore(FALSE);
    EXPECT_EQ(pCurrent->anWaypoint[1], 2989);
    EXPECT_EQ(s_Waypoint[105].u8Status, NAV_SLOT_FREE);
    EXPECT_STREQ(s_Waypoint[2989].sName, "LK");
    EXPECT_EQ(T_NAV_s16GetMinLockWaypointIndex(), 2989);
    EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), 100);
    // The border lies midway between the two areas: (100 + 2989) / 2 gives 1544, rounded down.
    EXPECT_EQ(s_nSeperateWaypointIndex, 1544);
    EXPECT_EQ(s_Route[0].anWaypoint[0], 2989);
    EXPECT_EQ(s_Route[1].anWaypoint[0], 2989);
    EXPECT_EQ(reinterpret_cast<GROUP_BODY &>(s_Waypoint[2999]).u16Item[0], 2989);
    EXPECT_EQ(Setting(FCID("IDWP")), 2989u);
}

// With no waypoints the highest shared index is -1 and the lowest locked one 2999, so the border
// is (-1 + 2999) / 2 = 1499.
TEST_F(NavGroups, StatisticsOfAnEmptyArray) {
    ClearStore();
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    EXPECT_EQ(T_NAV_s16GetMaxShareWaypointIndex(), -1);
    EXPECT_EQ(T_NAV_s16GetMinLockWaypointIndex(), 2999);
    EXPECT_EQ(nav_store::s_nSeperateWaypointIndex, 1499);
}

TEST_F(NavGroups, ValidityOfUids) {
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsValidGroupNavData(NAV_UID_NONE));
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsValidGroupNavData(Root()));
    // Adding 64 steps to the next unit ID, and the mask 0x7C0 keeps it in its five bits: 0x7C0
    // would wrap to 0. Index 3 sits in the low six bits.
    const U16 other = static_cast<U16>(NAV_UID_TRACK | ((T_NAV_GROUP_DATA_u16Getu7UnitID() + 64) & 0x7C0) | 3);
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsValidGroupNavData(other)); // another unit's track
    // A uid with this unit's own ID must name a stored track, and track slot 3 is empty.
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsValidGroupNavData(static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | 3)));
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsValidGroupNavData(0x1005));
}

// A saved track is an item by its date and a name that is not empty in
// either form: in a 16-bit language one named by the date (8-bit, kept
// whole) or with 16-bit Latin text (a zero first byte) is linked, as the
// current track's Save does; only a name empty in both forms is not.
TEST_F(NavGroups, SavedTracksAreItemsWhateverTheFormOfTheirName) {
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_KOREAN, P_NORMAL));
    // Run after the setting changes so that the string code works in the new language; the end of
    // the test does the same for English.
    U_WSTRING_vUpdateCurrentLanguage();
    // A track record takes 131072 bytes, so it is kept off the stack. Being static it also keeps
    // its contents between cases, hence the memset in the loop.
    static TRACK track;
    struct Case {
        const char *pcWhat;
        std::vector<char> name;
        bool bItem;
    };
    const Case cases[] = {
        {"8-bit date of 19 letters",
         {'1', '2', '/', '1', '7', '/', '2', '6', ' ', '0', '1', ':', '0', '2', ':', '0', '3', 'P', 'M'}, true},
        {"16-bit Latin", {0, 'T', 0, 'R', 0, 'K'}, true},
        {"empty", {}, false},
    };
    for (const Case &c : cases) {
        std::memset(&track, 0, sizeof track);
        track.sHeader.u16Count = 1;
        // The two extra zero bytes end a name that fills the whole field, in the 16-bit form as
        // well.
        char acName[NAV_TRACK_NAME_BYTES + 2] = {};
        std::copy(c.name.begin(), c.name.end(), acName);
        const U16 index = T_NAV_nAddTrack(&track, 1000, acName, FALSE);
        ASSERT_LT(index, NAV_TRACK_SLOTS) << c.pcWhat;
        const U16 uid = static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | index);
        EXPECT_EQ(T_NAV_GROUP_DATA_bIsValidGroupNavData(uid) != FALSE, c.bItem) << c.pcWhat;
        EXPECT_EQ(T_NAV_GROUP_DATA_bAddLink(Root(), uid) != FALSE, c.bItem) << c.pcWhat;
        // The whole field is compared as bytes, because a string compare would stop at the zero
        // first byte of the 16-bit name.
        EXPECT_EQ(std::memcmp(nav_store::s_TrackHeader[index].sName, acName, NAV_TRACK_NAME_BYTES), 0) << c.pcWhat;
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
}

} // namespace
