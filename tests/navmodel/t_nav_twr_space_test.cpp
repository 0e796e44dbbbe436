// The store's group-content searches, data spaces and sync image.
#include <gtest/gtest.h>

#include <vector>

#include "nav_test_store.h"
#include "t_nav_data.h"
#include "t_nav_twr_store.h"

using namespace nav_test;

namespace {

// Runs every test here on a store that has just been reset, so slot numbers and group links from
// one test do not reach the next. The tests work on two kinds of storage: the unit's own arrays in
// nav_store, and a NAV_DATA_SPACE that is handed to the calls ending in EX. A space has to be
// initialised before use and is released at the end of the test that took it.
class NavSpaces : public ::testing::Test {
protected:
    void SetUp() override { ResetStore(); }
};

TEST_F(NavSpaces, SyncImageHoldsTheSharedSlotsAndRoutesBigEndian) {
    using namespace nav_store;
    // The slots are written directly below, past the add calls, and the counts of 5 and 2 expected
    // later must come from these writes alone.
    ClearStore();
    for (S32 s = 0; s <= 4; ++s) s_Waypoint[s] = Waypoint("S", s, 0);
    s_Waypoint[2000] = Waypoint("LOCK", 1, 1, true); // locked: not in the image
    s_Route[0] = Route("A", {0, 1});
    s_Route[1] = Route("B", {2});
    // No add call saw the records written above, so the statistics are taken by hand before the
    // image is built.
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    // Room for a full store: a 12-byte header, 3000 waypoints of 28 bytes and 50 routes of 128
    // bytes, 90412 bytes together.
    std::vector<U8> image(12 + 3000 * 28 + 50 * 128);
    const U8 *pEnd = T_NAV_pGetGroupNavData(image.data());
    // 12 + 5 * 28 + 2 * 128 = 408, so neither the locked slot 2000 nor the unused slots take space
    // in the image.
    ASSERT_EQ(pEnd - image.data(), 408);
    EXPECT_EQ(image[4] * 256 + image[5], 5);
    EXPECT_EQ(image[6] * 256 + image[7], 2);
    // The checksum sits in the first four bytes, and the hash starts at byte 12, so the header is
    // not part of what it covers.
    const U32 crc = (U32(image[0]) << 24) | (U32(image[1]) << 16) | (U32(image[2]) << 8) | image[3];
    EXPECT_EQ(crc, T_NAV_u32HashAllSharedNavDataInBuffer(image.data() + 12));
    EXPECT_EQ(crc, T_NAV_u32HashAllSharedNavData());
    // Skips the header and four records, then 8 bytes to x; + 3 is the lowest byte of a big-endian
    // 32-bit value, which a little-endian copy would have at + 0.
    EXPECT_EQ(image[12 + 4 * 28 + 8 + 3], 4); // slot 4's x, big-endian
}

TEST_F(NavSpaces, SameContentInTheRootLooksOnlyInTheRunOfTheItemsArea) {
    WAYPOINT shared = Waypoint("TWIN", 7, 7);
    WAYPOINT locked = Waypoint("TWIN", 7, 7, true);
    const U16 s = T_NAV_u16WaypointAdd(&shared, FALSE, FALSE);
    const U16 l = T_NAV_u16WaypointAdd(&locked, FALSE, FALSE);
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    // Just the shared twin is linked; the locked one stays in its slot without a link.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(root, s));
    // Equal content, other area: the locked run holds nothing like it yet.
    EXPECT_FALSE(T_NAV_bHasSameContentLinkInTargetGroup(root, l));
    EXPECT_TRUE(T_NAV_bHasSameContentLinkInTargetGroup(root, s));
    // The search goes by content: it gets a local record and answers with the uid of the linked
    // slot that equals it.
    EXPECT_EQ(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &shared, root), s);
}

TEST_F(NavSpaces, FindInGroupEndsOnABodyThatLinksToItself) {
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    // Slot 1 holds the root group's shared body and 0xC001 is the group uid of slot 1, so the
    // chain leads back to itself. A walk that just followed the next index would not return, which
    // makes reaching the check below part of the test.
    reinterpret_cast<GROUP_BODY &>(nav_store::s_Waypoint[1]).u16NextIndex = 0xC001;
    const WAYPOINT w = Waypoint("NONE", 1, 2);
    EXPECT_EQ(T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, &w, root), NAV_UID_NONE);
}

TEST_F(NavSpaces, DataSpaceCollectionAndIntegrity) {
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE *pSpace = T_NAV_nGetSelectNavDataSpace();
    // The count is the number of slots the space offers, not of those in use: it is 3000 before
    // anything is added and 0 after the release.
    ASSERT_EQ(pSpace->u16WaypointCount, 3000);
    GROUP_HEADER root;
    std::memset(&root, 0, sizeof root);
    root.u8Status = NAV_SLOT_GROUP_HEADER;
    // Both links need NAV_UID_NONE explicitly, because the zero left by memset is a valid uid,
    // that of waypoint slot 0.
    root.u16ParentIndex = NAV_UID_NONE;
    root.u16FirstBodyIndex = NAV_UID_NONE;
    std::strcpy(root.sName, "Home");
    const U16 rootUid = T_NAV_GROUP_DATA_nNewGroupEX(pSpace, &root);
    ASSERT_EQ(T_NAV_vGetRootGroupIDEx(pSpace), rootUid);
    WAYPOINT kept = Waypoint("K", 1, 1);
    WAYPOINT loose = Waypoint("L", 2, 2);
    const U16 k = T_NAV_u16WaypointAddEX(pSpace, &kept, FALSE);
    const U16 l = T_NAV_u16WaypointAddEX(pSpace, &loose, FALSE);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(pSpace, rootUid, k));
    // The unlinked waypoint does not spoil integrity; what counts is that the links found from the
    // root lead to filled slots.
    EXPECT_TRUE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(pSpace, rootUid));
    // Frees what the group given does not reach: k is linked and stays, l is not and goes.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(pSpace, rootUid);
    EXPECT_EQ(pSpace->pWaypoint[k].u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_EQ(pSpace->pWaypoint[l].u8Status, NAV_SLOT_FREE);
    pSpace->pWaypoint[k].u8Status = NAV_SLOT_FREE; // a link to nothing
    EXPECT_FALSE(T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(pSpace, rootUid));
    T_NAV_vFreeNavDataBuffer();
    EXPECT_EQ(pSpace->u16WaypointCount, 0);
}

TEST_F(NavSpaces, MergingASpaceGroupTwiceAddsItOnce) {
    T_NAV_vInitializeNavDataBuffer();
    NAV_DATA_SPACE *pSpace = T_NAV_nGetSelectNavDataSpace();
    GROUP_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.u8Status = NAV_SLOT_GROUP_HEADER;
    header.u16ParentIndex = NAV_UID_NONE;
    header.u16FirstBodyIndex = NAV_UID_NONE;
    std::strcpy(header.sName, "Home");
    const U16 spaceRoot = T_NAV_GROUP_DATA_nNewGroupEX(pSpace, &header);
    // The same header record is reused for the child group, so the parent, date and name are
    // replaced while the empty body link stays.
    header.u16ParentIndex = spaceRoot;
    header.u32DateTime = 9;
    std::strcpy(header.sName, "TRIP");
    const U16 trip = T_NAV_GROUP_DATA_nNewGroupEX(pSpace, &header);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(pSpace, spaceRoot, trip));
    WAYPOINT w = Waypoint("CAMP", 40, 50);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLinkEX(pSpace, trip, T_NAV_u16WaypointAddEX(pSpace, &w, FALSE)));
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    const GROUP_HEADER *pSpaceRoot = T_NAV_pGetRootGroupSlotEX(pSpace);
    // The second round meets content that is already there; it must still report success but add
    // nothing.
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(pSpace, const_cast<GROUP_HEADER *>(pSpaceRoot), root));
    const std::vector<U16> top = ChainItems(root);
    // The local root receives the content of the space's root, not a second "Home" group, so TRIP
    // is the one group expected. Unused places in the chain read as NAV_UID_NONE and are passed
    // over.
    std::vector<U16> groups;
    for (U16 uid : top)
        if (uid != NAV_UID_NONE && NAV_bIsGroupUid(uid)) groups.push_back(uid);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_STREQ(T_NAV_pGetGroupSlot(groups[0])->header.sName, "TRIP");
    std::vector<U16> inside;
    for (U16 uid : ChainItems(groups[0]))
        if (uid != NAV_UID_NONE) inside.push_back(uid);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_STREQ(T_NAV_pGetWaypoint(inside[0])->sName, "CAMP");
    T_NAV_vFreeNavDataBuffer();
}

} // namespace
