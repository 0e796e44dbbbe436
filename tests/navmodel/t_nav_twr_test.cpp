// The navigation store: record layouts and uids, waypoints (with MOB and
// temporary waypoints, the areas and their separator), the hash and the
// declutter values, routes, saved tracks and the sorted lists, each checked
// through the store's calls and, where it matters, the files it leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ais_target.h"
#include "ais_types.h"
#include "nav_store_fixture.h"
#include "nv.h"
#include "t_nav_data.h"
#include "t_nav_task_hooks.h"
#include "t_nav_twr_area.h"
#include "t_nav_twr_store.h"
#include "u_crc16.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

using namespace nav_test;

// ---- Records and uids.

TEST(NavRecords, BitFieldsSitWhereTheFilesHaveThem)
{
    // The first byte packs three fields: the status in the low six bits (0x3F is its largest
    // value), bHide in bit 6 and bWpNotShared in bit 7. The record is cleared between the checks
    // so that each byte value shows one field alone.
    WAYPOINT wp{};
    wp.u8Status = 0x3F;
    EXPECT_EQ(0x3F, reinterpret_cast<const U8 *>(&wp)[0]);
    wp = WAYPOINT{};
    wp.bHide = 1;
    EXPECT_EQ(0x40, reinterpret_cast<const U8 *>(&wp)[0]);
    wp = WAYPOINT{};
    wp.bWpNotShared = 1;
    EXPECT_EQ(0x80, reinterpret_cast<const U8 *>(&wp)[0]);

    // A route keeps its flags in the top of its first 32-bit word, bHide in bit 30 and
    // bRtNotShared in bit 31, with the count at the bottom. The word is copied out with memcpy to
    // read it as a number without aliasing the record.
    ROUTE route{};
    U32 u32Word = 0;
    route.nCount = 50;
    std::memcpy(&u32Word, &route, 4);
    EXPECT_EQ(50u, u32Word);
    route = ROUTE{};
    route.bHide = 1;
    std::memcpy(&u32Word, &route, 4);
    EXPECT_EQ(1u << 30, u32Word);
    route = ROUTE{};
    route.bRtNotShared = 1;
    std::memcpy(&u32Word, &route, 4);
    EXPECT_EQ(1u << 31, u32Word);

    // These offsets are part of the stored format: moving a field would make existing files read
    // wrongly. The route name has at most 20 bytes, from 8 up to the waypoints at 28; a waypoint's
    // 12-byte name runs from 16 to the end of the 28-byte record.
    EXPECT_EQ(8u, offsetof(ROUTE, sName));
    EXPECT_EQ(28u, offsetof(ROUTE, anWaypoint));
    EXPECT_EQ(16u, offsetof(WAYPOINT, sName));
    EXPECT_EQ(8u, offsetof(GROUP_HEADER, u16ParentIndex));
    EXPECT_EQ(12u, offsetof(GROUP_HEADER, u16FirstBodyIndex));
    EXPECT_EQ(4u, offsetof(GROUP_BODY, u16Item));
}

TEST(NavRecords, UidKinds)
{
    // The rows sit on the borders of the ranges: slots 2999 and 3000 for waypoints, 49 and 50 for
    // routes, and uids with a stray bit such as 0x9800 (0x8800 plus 0x1000), which are of no kind.
    // 0xCFFF counts as a group although its slot part, 4095, lies beyond the array.
    struct Case {
        U16 uid;
        bool bWaypoint, bGroup, bRoute;
    } const aCases[] = {
        {0, true, false, false},          {2999, true, false, false},   {3000, false, false, false},
        {0x1000, false, false, false},    {0x2005, false, false, false}, {0xC000, false, true, false},
        {0xC000 + 2999, false, true, false}, {0xCFFF, false, true, false}, {0xD000, false, false, false},
        {0xC000 + 3000, false, true, false}, // 0xCBB8: slot part 3000 passes only as 0xCFFF does not
        {0x8800, false, false, true},     {0x8800 + 49, false, false, true}, {0x8800 + 50, false, false, false},
        {0x9800, false, false, false},    {0xA800, false, false, false}, {0xFFFF, false, false, false},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(c.bWaypoint, NAV_bIsWaypointUid(c.uid));
        // 0xCBB8 has slot part 3000, one past the last slot, and must not pass as a group. Its
        // bGroup column is not consulted; FALSE is expected outright.
        if (c.uid != 0xC000 + 3000) {
            EXPECT_EQ(c.bGroup, NAV_bIsGroupUid(c.uid));
        } else {
            EXPECT_FALSE(NAV_bIsGroupUid(c.uid));
        }
        EXPECT_EQ(c.bRoute, NAV_bIsRouteUid(c.uid));
    }
    // A track uid is bit 15, the unit's bits and a slot below 50. The three refusals change one
    // part each: another unit (128), a stray bit (0x1000) and slot 50.
    EXPECT_TRUE(NAV_bIsTrackUidOfUnit(0x8000 | 64 | 7, 64));
    EXPECT_FALSE(NAV_bIsTrackUidOfUnit(0x8000 | 128 | 7, 64));
    EXPECT_FALSE(NAV_bIsTrackUidOfUnit(0x8000 | 0x1000 | 64 | 7, 64));
    EXPECT_FALSE(NAV_bIsTrackUidOfUnit(0x8000 | 64 | 50, 64));
}

TEST(NavRecords, HashIsTheStoresCrc16)
{
    U16 u16Crc = 0;
    U_CRC16_vCrc16(&u16Crc, reinterpret_cast<const U8 *>("abc"), 3, TRUE);
    EXPECT_EQ(0x1EE4, u16Crc);
    WAYPOINT wp = Waypoint("A", 1, 2);
    // u16Crc still holds the checksum of "abc" here. The result can equal the store's own hash
    // because the last argument, TRUE, starts the sum afresh. The 28 bytes are the whole waypoint
    // record.
    U_CRC16_vCrc16(&u16Crc, reinterpret_cast<const U8 *>(&wp), 28, TRUE);
    EXPECT_EQ(u16Crc, T_NAV_TWR_u16HashWaypoint(&wp));
}

// ---- Waypoints.

using NavWaypointTest = NavStoreTest;

TEST_F(NavWaypointTest, AddSaveFindAndDelete)
{
    WAYPOINT wp = Waypoint("HOME", 1000, 2000);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
    ASSERT_NE(NAV_UID_NONE, u16Slot);
    FileInDefaultGroup(u16Slot);
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Slot)));
    // This search wants the exact position: one unit off in y already finds nothing.
    EXPECT_EQ(u16Slot, T_NAV_nFindWaypointAtPosition(POINT{1000, 2000}, FALSE));
    EXPECT_EQ(NAV_UID_NONE, T_NAV_nFindWaypointAtPosition(POINT{1000, 2001}, FALSE));
    // The nearby search allows a distance: 10 off on both axes is found with 20 given after the
    // point, 30 off in x is not.
    EXPECT_EQ(u16Slot, T_NAV_nFindNearbyWaypoint(POINT{1010, 1990}, 20, 5, 0));
    EXPECT_EQ(NAV_UID_NONE, T_NAV_nFindNearbyWaypoint(POINT{1030, 2000}, 20, 20, 0));
    // The hash table is indexed by slot; an occupied slot has a nonzero hash here, and the delete
    // below puts it back to 0.
    EXPECT_NE(0, T_NAV_TWR_pu16GetWaypointsHash()[u16Slot]);
    EXPECT_EQ(1, T_NAV_TWR_nGetWaypointCount());

    WAYPOINT moved = wp;
    moved.pt.x = 5000;
    moved.u8Status = NAV_SLOT_TEMPORARY; // a save makes a waypoint of it
    T_NAV_vSaveWaypoint(u16Slot, &moved, FALSE, FALSE);
    WAYPOINT copy{};
    T_NAV_vCopyWaypoint(u16Slot, &copy);
    EXPECT_EQ(NAV_SLOT_WAYPOINT, copy.u8Status);
    EXPECT_EQ(5000, copy.pt.x);

    // Rereads the store from its files, so the moved x shows that the save reached the file and
    // not just the array.
    Reload();
    T_NAV_vCopyWaypoint(u16Slot, &copy);
    EXPECT_EQ(5000, copy.pt.x);
    EXPECT_STREQ("HOME", copy.sName);

    EXPECT_TRUE(T_NAV_bDeleteWaypoint(u16Slot, FALSE));
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Slot)));
    // The slot is free by now, so a second delete has nothing to remove and says so.
    EXPECT_FALSE(T_NAV_bDeleteWaypoint(u16Slot, FALSE));
    EXPECT_EQ(0, T_NAV_TWR_pu16GetWaypointsHash()[u16Slot]);
    EXPECT_FALSE(T_NAV_bWaypointsExist());
}

TEST_F(NavWaypointTest, StatusesOtherThanPointsAreRefused)
{
    // Plain, temporary and MOB waypoints are what an add accepts in the other tests. The values
    // here run from 0, a free slot, to 63, the largest the six-bit field can hold.
    for (U8 u8Status : {U8{0}, U8{4}, U8{16}, U8{17}, U8{63}}) {
        WAYPOINT wp = Waypoint("X", 1, 1, u8Status);
        EXPECT_EQ(NAV_UID_NONE, T_NAV_nAddWaypoint(&wp, FALSE)) << int{u8Status};
    }
    EXPECT_FALSE(T_NAV_bWaypointsExist());
}

TEST_F(NavWaypointTest, TemporaryAndManOverboard)
{
    WAYPOINT temp = Waypoint("", 10, 10, NAV_SLOT_TEMPORARY);
    const U16 u16Temp = T_NAV_nAddWaypoint(&temp, TRUE);
    ASSERT_NE(NAV_UID_NONE, u16Temp);
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Temp))) << "a temporary waypoint has no file";
    // The return value tells whether a waypoint file went away, not whether the slot was freed, so
    // FALSE is no sign of failure for a temporary waypoint.
    EXPECT_FALSE(T_NAV_bDeleteWaypoint(u16Temp, FALSE)) << "freed, but no waypoint file deleted";
    EXPECT_EQ(NAV_SLOT_FREE, T_NAV_pGetWaypoint(u16Temp)->u8Status);

    const U16 u16Again = T_NAV_nAddWaypoint(&temp, TRUE);
    // Making it permanent changes the status and also writes the file that the add left out.
    T_NAV_vMakeWaypointPermanent(u16Again);
    EXPECT_EQ(NAV_SLOT_WAYPOINT, T_NAV_pGetWaypoint(u16Again)->u8Status);
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Again)));

    WAYPOINT mob = Waypoint("MOB", 20, 20, NAV_SLOT_MOB);
    const U16 u16Mob = T_NAV_nAddWaypoint(&mob, FALSE);
    ASSERT_NE(NAV_UID_NONE, u16Mob);
    // A save turns a temporary waypoint into a plain one, but a MOB mark must keep its status
    // through the same call.
    WAYPOINT mobMoved = mob;
    T_NAV_vSaveWaypoint(u16Mob, &mobMoved, FALSE, FALSE);
    EXPECT_EQ(NAV_SLOT_MOB, T_NAV_pGetWaypoint(u16Mob)->u8Status);
    EXPECT_TRUE(T_NAV_bDeleteWaypoint(u16Mob, FALSE));

    WAYPOINT t2 = Waypoint("", 30, 30, NAV_SLOT_TEMPORARY);
    const U16 u16T2 = T_NAV_nAddWaypoint(&t2, TRUE);
    // Clearing depends on the status at the time of the call: u16Again began as temporary but was
    // made permanent above, so it is refused.
    EXPECT_TRUE(T_NAV_bClearTemporaryWaypoint(u16T2));
    EXPECT_FALSE(T_NAV_bClearTemporaryWaypoint(u16Again)) << "not a temporary waypoint";
}

TEST_F(NavWaypointTest, UnnamedWaypointsGetTheNextDefaultName)
{
    // The database's update calls return FALSE when they have taken the value, hence EXPECT_FALSE
    // around test setup. With the counter at 6 the next default name uses 7, padded to three
    // digits.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SWID"), 6, P_NORMAL));
    WAYPOINT wp = Waypoint("", 1, 1);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
    EXPECT_STREQ("WP007", T_NAV_pGetWaypoint(u16Slot)->sName);
    WAYPOINT imported = Waypoint("", 2, 2);
    EXPECT_STREQ("", T_NAV_pGetWaypoint(T_NAV_nAddWaypoint(&imported, TRUE))->sName) << "an import keeps its name";
}

TEST_F(NavWaypointTest, CounterCountsDefaultStyleNames)
{
    // Two letters and three digits give their number. Names of another shape may still count as 1,
    // as WP12345 and AB do, while WPX12 and the empty name give 0.
    struct Case {
        const char *pcName;
        S32 nCounts; // what the name alone gives (0: does not qualify)
    } const aCases[] = {{"WP007", 7}, {"IC012", 12}, {"WP12345", 1}, {"WPX12", 0}, {"AB", 1}, {"", 0}};
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        // Every case needs an erased store, since the result is a maximum: the 12 from IC012 would
        // otherwise hide the 1 expected of the next name.
        H_DATABASE_vInit();
        SetState(STATE_NORMAL_RUN);
        T_NAV_NVRAM_vErase();
        Reload();
        WAYPOINT wp = Waypoint(c.pcName, 1, 1);
        ASSERT_NE(NAV_UID_NONE, T_NAV_nAddWaypoint(&wp, TRUE));
        // The counter is zeroed after the add, so whatever the add did to it cannot take part and
        // the result comes from the stored name.
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SWID"), 0, P_NORMAL));
        EXPECT_EQ(c.nCounts, T_NAV_s32GetMaxWayPointCounter());
    }
}

TEST_F(NavWaypointTest, LoadReconcilesTheCounterWithTheNames)
{
    for (const char *pcName : {"WP004", "IC012"}) {
        WAYPOINT wp = Waypoint(pcName, 1, 1);
        T_NAV_nAddWaypoint(&wp, TRUE);
    }
    // Set after the adds and below both names, so the load has to raise it. The highest number
    // wins whatever its letters: 12 from IC012, not 4 from WP004.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SWID"), 3, P_NORMAL));
    Reload();
    S32 nCounter = 0;
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("SWID"), &nCounter, nullptr, nullptr));
    EXPECT_EQ(12, nCounter);
}

// The separator keeps a margin of 6 slots that only MOB marks may use.
TEST_F(NavWaypointTest, AreaFullKeepsTheMarginForManOverboard)
{
    SetState(STATE_POINT_OF_SALE); // no files: this fills half the array
    // Stays on for the whole series of adds and is switched off at the end, so that it does not
    // outlast the test.
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    // The root group's header and shared body hold slots 0 and 1, its locked
    // body slot 2999: the separator lies midway between 1 and 2999.
    const S32 nSeparator = nav_store::s_nSeperateWaypointIndex;
    ASSERT_EQ(1500, nSeparator);
    // Shared waypoints take the lowest free slot, from 2 up to 1500 - 7 = 1493, the last one
    // before the margin. The bounds use the separator read before the loop, so they hold only
    // while it stays at 1500 during the adds.
    for (S32 i = 2; i <= nSeparator - 7; i++) {
        WAYPOINT wp = Waypoint("F", i, i);
        ASSERT_EQ(i, T_NAV_nAddWaypoint(&wp, TRUE));
    }
    WAYPOINT wp = Waypoint("LAST", 1, 2);
    EXPECT_EQ(NAV_UID_NONE, T_NAV_nAddWaypoint(&wp, TRUE)) << "a waypoint may not enter the margin";
    EXPECT_FALSE(T_NAV_vRoomForWptOrGroup(FALSE));
    // A temporary waypoint is held to the same limit as a plain one.
    WAYPOINT temp = Waypoint("T", 1, 2, NAV_SLOT_TEMPORARY);
    EXPECT_EQ(NAV_UID_NONE, T_NAV_nAddWaypoint(&temp, TRUE));
    WAYPOINT mob = Waypoint("MOB", 1, 2, NAV_SLOT_MOB);
    // The MOB mark gets 1494, the first slot of the margin that the two adds before it were
    // refused.
    EXPECT_EQ(nSeparator - 6, T_NAV_nAddWaypoint(&mob, TRUE));

    WAYPOINT locked = Waypoint("L", 1, 2, NAV_SLOT_WAYPOINT, true);
    EXPECT_EQ(2998, T_NAV_nAddWaypoint(&locked, TRUE)) << "locked items fill from the top, below 2999";
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
}

TEST_F(NavWaypointTest, WithoutTheSeparatorSlotsZeroAnd2999StayFree)
{
    // The group's header and bodies lie in the same array as the waypoints; a group uid is the
    // slot number with the group bits set.
    for (U16 u16Slot : {0, 1, 2999}) { // the root group's slots, so that the array is empty
        T_NAV_vFreeGroupSlot(static_cast<U16>(NAV_UID_GROUP | u16Slot));
    }
    // Without the separator, shared items still fill from the bottom and locked ones from the top,
    // but the outermost slots are passed over: the first shared add gets 1 and not 0, the first
    // locked one 2998 and not 2999.
    T_NAV_TWR_bDisableShareLockSeperator(TRUE);
    WAYPOINT shared = Waypoint("S", 1, 1);
    WAYPOINT locked = Waypoint("L", 2, 2, NAV_SLOT_WAYPOINT, true);
    EXPECT_EQ(1, T_NAV_nAddWaypoint(&shared, TRUE));
    EXPECT_EQ(2998, T_NAV_nAddWaypoint(&locked, TRUE));
}

TEST_F(NavWaypointTest, DeclutterMarksOverlapAndLoneWaypoints)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNCS"), 20, P_NORMAL));
    WAYPOINT a = Waypoint("A", 0, 0);
    WAYPOINT b = Waypoint("B", 10, 0);
    WAYPOINT far = Waypoint("FAR", 5000000, 5000000);
    const U16 ua = T_NAV_nAddWaypoint(&a, TRUE);
    const U16 ub = T_NAV_nAddWaypoint(&b, TRUE);
    const U16 uf = T_NAV_nAddWaypoint(&far, TRUE);
    // The scan works the table out from the stored waypoints, so it runs after the adds and after
    // the setting has been written.
    T_NAV_TWR_vInitialScan();
    const S32 *pTable = T_NAV_TWR_pGetDeclutterWaypointTable(FALSE);
    // The table is read by slot. A and B lie 10 apart and both get -1; FAR has nothing near it and
    // gets the largest S32 value.
    EXPECT_EQ(-1, pTable[ua]);
    EXPECT_EQ(-1, pTable[ub]);
    EXPECT_EQ(0x7FFFFFFF, pTable[uf]);
}

TEST_F(NavWaypointTest, GroupSlotsAreAllocatedWrittenAndFreed)
{
    const U16 u16Uid = T_NAV_nAllocGroupSlot(FALSE);
    ASSERT_TRUE(NAV_bIsGroupUid(u16Uid));
    const U16 u16Slot = NAV_u16GroupSlot(u16Uid);
    // The reserved status keeps the slot taken between its allocation and the moment its content
    // is written.
    EXPECT_EQ(NAV_SLOT_GROUP_RESERVED, T_NAV_pGetWaypoint(u16Slot)->u8Status);
    GROUP_SLOT body{};
    body.body.u8Status = NAV_SLOT_GROUP_BODY;
    // A body that names itself as the next one would make the chain endless, so the store refuses
    // to write it. The slot stays reserved, and the corrected body goes into the same uid below.
    body.body.u16NextIndex = u16Uid; // links to itself
    EXPECT_FALSE(T_NAV_bSetGroupSlot(u16Uid, &body));
    body.body.u16NextIndex = NAV_UID_NONE;
    // The empty places must be NAV_UID_NONE, because a zero would be a link to waypoint slot 0.
    for (U16 &item : body.body.u16Item) {
        item = NAV_UID_NONE;
    }
    EXPECT_TRUE(T_NAV_bSetGroupSlot(u16Uid, &body));
    EXPECT_NE(nullptr, T_NAV_pGetGroupSlot(u16Uid));
    // Groups share the waypoints' slots, and their files lie in the waypoint directory under the
    // same slot number.
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Slot)));

    const U16 u16Locked = T_NAV_nAllocGroupSlot(TRUE);
    EXPECT_EQ(0xC000 + 2998, u16Locked) << "the root group's locked body holds the top slot, 2999";
    // This uid has no slot of that number behind it, yet the getter must answer it with a group
    // slot.
    EXPECT_NE(nullptr, T_NAV_pGetGroupSlot(0xCFFF));

    T_NAV_vFreeGroupSlot(u16Uid);
    EXPECT_EQ(nullptr, T_NAV_pGetGroupSlot(u16Uid));
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Slot)));
}

// A name of 12 bytes, zero-filled after the given ones (16-bit text is
// written as its big-endian bytes).
struct Name {
    char ac[12];
};

// Takes ints so that bytes above 0x7F can be written without a narrowing error. The caller must
// give no more than 12 of them, as the index is not checked; the rest stays zero, which lets the
// tests compare whole fields.
Name NameOf(std::initializer_list<int> bytes)
{
    Name name{};
    int i = 0;
    for (int b : bytes) {
        name.ac[i++] = static_cast<char>(b);
    }
    return name;
}

// One name as given to the add and as it must lie in the slot afterwards, byte for byte.
struct NameRuleCase {
    const char *pcWhat;
    U32 u32Language;
    BOOLEAN bImport;
    Name given;
    Name stored;
};

// The field's 12 bytes decide the cut cases. Widened text needs two bytes per character and two
// for its terminator, so of the eight letters A to H five remain. The marker FD FF takes one more
// place, so of the digits 1 to 5 the last is dropped.
const NameRuleCase s_aNameRuleCases[] = {
    {"English keeps its name", LANGUAGE_ENGLISH, FALSE, NameOf({'A', 'B'}), NameOf({'A', 'B'})},
    {"Japanese widens 8-bit text", LANGUAGE_JAPANESE, FALSE, NameOf({'A', 'B'}), NameOf({0, 'A', 0, 'B'})},
    {"Japanese keeps 16-bit text", LANGUAGE_JAPANESE, FALSE, NameOf({0x30, 0xA2, 0, 'B'}),
     NameOf({0x30, 0xA2, 0, 'B'})},
    {"Japanese widens no more than the field holds", LANGUAGE_JAPANESE, FALSE,
     NameOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}), NameOf({0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E'})},
    {"Korean gets the marker", LANGUAGE_KOREAN, FALSE, NameOf({0xD5, 0x5C, 0xAE, 0x00}),
     NameOf({0xFD, 0xFF, 0xD5, 0x5C, 0xAE, 0x00})},
    {"simplified Chinese gets the marker", LANGUAGE_CHINESE_SIMPLIFIED, FALSE, NameOf({0x4E, 0x2D}),
     NameOf({0xFD, 0xFF, 0x4E, 0x2D})},
    {"traditional Chinese: the marker pushes the last character out", LANGUAGE_CHINESE_TRADITIONAL, FALSE,
     NameOf({0, '1', 0, '2', 0, '3', 0, '4', 0, '5'}), NameOf({0xFD, 0xFF, 0, '1', 0, '2', 0, '3', 0, '4'})},
    {"a name with the marker gets none more", LANGUAGE_CHINESE_SIMPLIFIED, FALSE, NameOf({0xFD, 0xFF, 0x4E, 0x2D}),
     NameOf({0xFD, 0xFF, 0x4E, 0x2D})},
    {"a symbol code at the front counts as a marker", LANGUAGE_KOREAN, FALSE, NameOf({0xFD, 0xD5, 0, 'A'}),
     NameOf({0xFD, 0xD5, 0, 'A'})},
    {"an import in Korean is stored as it came", LANGUAGE_KOREAN, TRUE, NameOf({0x4E, 0x2D}), NameOf({0x4E, 0x2D})},
    {"an import in Japanese is stored as it came", LANGUAGE_JAPANESE, TRUE, NameOf({'A', 'B'}), NameOf({'A', 'B'})},
};

class NavNameRulesTest : public NavStoreTest {
protected:
    // Puts English back so that a 16-bit language does not stay in force for the tests that
    // follow.
    void TearDown() override { SetLanguage(LANGUAGE_ENGLISH); }
    // Writing the setting is not enough: the string module has to be told to take the new language
    // over, and after the write.
    static void SetLanguage(U32 u32Language)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
    }
};

// In a 16-bit language two waypoints whose names differ past their first
// zero byte ("<marker>004" and "<marker>005") are two, and sort by name in
// their order: an 8-bit compare of the names found them equal.
TEST_F(NavNameRulesTest, SixteenBitNamesCompareAndSortWhole)
{
    SetLanguage(LANGUAGE_KOREAN);
    WAYPOINT a = Waypoint("", 1, 1);
    WAYPOINT b = a;
    // The higher name goes in first, so the slot order is the reverse of the name order and a
    // comparison that went by slots would fail below. Both names already carry the marker, so the
    // add has none to put in front.
    const Name n5 = NameOf({0xFD, 0xFF, 0, '0', 0, '0', 0, '5'});
    const Name n4 = NameOf({0xFD, 0xFF, 0, '0', 0, '0', 0, '4'});
    std::memcpy(a.sName, n5.ac, sizeof a.sName);
    std::memcpy(b.sName, n4.ac, sizeof b.sName);
    EXPECT_FALSE(T_NAV_bWaypointCompare(&a, &b));
    EXPECT_TRUE(T_NAV_bWaypointCompare(&a, &a));
    U16 u16A = T_NAV_nAddWaypoint(&a, FALSE);
    U16 u16B = T_NAV_nAddWaypoint(&b, FALSE);
    ASSERT_NE(NAV_UID_NONE, u16A);
    ASSERT_NE(NAV_UID_NONE, u16B);
    // The comparators take pointers to slot numbers, in the manner of a qsort callback, and must
    // change sign when the two are swapped.
    EXPECT_GT(T_NAV_nCompareWaypointsByName(&u16A, &u16B), 0) << "005 after 004";
    EXPECT_LT(T_NAV_nCompareWaypointsByName(&u16B, &u16A), 0);
}

// The same rules whether the add goes to the unit's store or to a data space.
TEST_F(NavNameRulesTest, JapaneseIsWidenedKoreanAndChineseGetTheMarker)
{
    // The space merely points at this array, so the vector has to outlive its use. Its zeroed
    // records read as free slots.
    std::vector<WAYPOINT> spaceSlots(NAV_WAYPOINT_SLOTS);
    NAV_DATA_SPACE space{};
    space.pWaypoint = spaceSlots.data();
    space.u16WaypointCount = NAV_WAYPOINT_SLOTS;
    for (const NameRuleCase &c : s_aNameRuleCases) {
        SCOPED_TRACE(c.pcWhat);
        SetLanguage(c.u32Language);
        WAYPOINT wp = Waypoint("", 1, 1);
        std::memcpy(wp.sName, c.given.ac, sizeof wp.sName);
        // Copied before the first add, which takes the record by a non-const pointer; the second
        // add must start from the name as given.
        WAYPOINT toSpace = wp;
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, c.bImport);
        ASSERT_NE(NAV_UID_NONE, u16Slot);
        // The bytes as stored: the getter widens 8-bit names on reading.
        EXPECT_EQ(0, std::memcmp(c.stored.ac, nav_store::s_Waypoint[u16Slot].sName, sizeof c.stored.ac));
        const U16 u16SpaceSlot = T_NAV_nAddWaypointEX(&space, &toSpace, c.bImport);
        ASSERT_NE(NAV_UID_NONE, u16SpaceSlot);
        Name inSpace = c.stored;
        // An add to a space that is no import must leave the last two bytes zero, the room of a
        // 16-bit terminator. The stored names in the table have at most 10 bytes, so they already
        // meet this.
        if (c.bImport == FALSE) {
            inSpace.ac[10] = inSpace.ac[11] = 0;
        }
        EXPECT_EQ(0, std::memcmp(inSpace.ac, spaceSlots[u16SpaceSlot].sName, sizeof inSpace.ac));
    }
}

// ---- Stored names are never changed by being read, reloaded or saved again.

struct StoredNameCase {
    // Unlike the rule cases above, these names go in as imports, so neither widening nor the
    // marker applies and the bytes are expected back as given.
    const char *pcWhat;
    U32 u32Language;
    Name given;
    Name waypoint; // what the waypoint keeps: its 12-byte field ends inside itself
};

// In one row the two names differ: twelve letters fill the waypoint's field, so the D gives way to
// the terminator. Routes and tracks have longer fields and keep all twelve bytes.
const StoredNameCase s_aStoredNameCases[] = {
    {"8-bit ASCII", LANGUAGE_KOREAN, NameOf({'W', 'P', '0', '0', '1'}), NameOf({'W', 'P', '0', '0', '1'})},
    {"8-bit ASCII in English", LANGUAGE_ENGLISH, NameOf({'W', 'P', '0', '0', '1'}), NameOf({'W', 'P', '0', '0', '1'})},
    {"Latin-1 first letter", LANGUAGE_KOREAN, NameOf({0xC4, 'S', 'C', 'H', 'E'}), NameOf({0xC4, 'S', 'C', 'H', 'E'})},
    {"11 letters and the terminator", LANGUAGE_KOREAN,
     NameOf({'T', 'H', 'I', 'R', 'T', 'E', 'E', 'N', 'A', 'B', 'C'}),
     NameOf({'T', 'H', 'I', 'R', 'T', 'E', 'E', 'N', 'A', 'B', 'C'})},
    {"12 letters without a terminator", LANGUAGE_ENGLISH,
     NameOf({'T', 'H', 'I', 'R', 'T', 'E', 'E', 'N', 'A', 'B', 'C', 'D'}),
     NameOf({'T', 'H', 'I', 'R', 'T', 'E', 'E', 'N', 'A', 'B', 'C'})},
    {"16-bit with the type code", LANGUAGE_KOREAN, NameOf({0xFD, 0xFF, 0, '0', 0, '0', 0, '7', 0, 'A'}),
     NameOf({0xFD, 0xFF, 0, '0', 0, '0', 0, '7', 0, 'A'})},
    {"16-bit Latin without the type code", LANGUAGE_JAPANESE, NameOf({0, 'A', 0, 0xC4, 0, 'B'}),
     NameOf({0, 'A', 0, 0xC4, 0, 'B'})},
    {"Hangul first", LANGUAGE_KOREAN, NameOf({0xD5, 0x5C, 0xAE, 0x00}), NameOf({0xD5, 0x5C, 0xAE, 0x00})},
    {"CJK first", LANGUAGE_CHINESE_SIMPLIFIED, NameOf({0x4E, 0x2D, 0x65, 0x87}), NameOf({0x4E, 0x2D, 0x65, 0x87})},
    {"Hiragana first", LANGUAGE_JAPANESE, NameOf({0x30, 0x42, 0x30, 0x44, 0x30, 0x46}),
     NameOf({0x30, 0x42, 0x30, 0x44, 0x30, 0x46})},
};

class NavStoredNameTest : public NavNameRulesTest {
protected:
    // Kept on the heap because a track record is too large to put on the stack lightly.
    std::unique_ptr<TRACK> m_pTrack = std::make_unique<TRACK>();

    // The bytes of each item's name field, read through the getters.
    struct Fields {
        Name waypoint;
        char acRoute[NAV_ROUTE_NAME_BYTES];
        char acTrack[NAV_TRACK_NAME_BYTES];
    };
    // Copies the fields out at once, so the caller holds plain bytes that a later save or reload
    // cannot change.
    static Fields Read(U16 u16Slot, U16 u16Route, U16 u16Track)
    {
        Fields f{};
        std::memcpy(f.waypoint.ac, T_NAV_pGetWaypoint(u16Slot)->sName, sizeof f.waypoint.ac);
        std::memcpy(f.acRoute, T_NAV_pGetRoute(u16Route)->sName, sizeof f.acRoute);
        std::memcpy(f.acTrack, T_NAV_pGetTrackHeader(u16Track)->sName, sizeof f.acTrack);
        return f;
    }
    // Compares whole fields and not strings: a 16-bit Latin name has a zero byte in front of each
    // letter, where a string compare would stop. Bytes behind the terminator count too.
    static void ExpectSame(const Fields &want, const Fields &got, const char *pcWhen)
    {
        SCOPED_TRACE(pcWhen);
        EXPECT_EQ(0, std::memcmp(want.waypoint.ac, got.waypoint.ac, sizeof want.waypoint.ac)) << "waypoint";
        EXPECT_EQ(0, std::memcmp(want.acRoute, got.acRoute, sizeof want.acRoute)) << "route";
        EXPECT_EQ(0, std::memcmp(want.acTrack, got.acTrack, sizeof want.acTrack)) << "track";
    }
};

// A waypoint, a route and a saved track named alike keep their name's bytes
// through two reads, a restart, a save of what was read (an edit that changed
// nothing), another restart, and the copies the screens take.
TEST_F(NavStoredNameTest, NamesKeepTheirBytesInEveryLanguage)
{
    for (const StoredNameCase &c : s_aStoredNameCases) {
        SCOPED_TRACE(c.pcWhat);
        // The framework runs SetUp once per test, so the loop repeats it to give each name a fresh
        // store. The language is set afterwards so that the reset cannot replace it.
        SetUp();
        SetLanguage(c.u32Language);
        WAYPOINT wp = Waypoint("", 1, 1);
        std::memcpy(wp.sName, c.given.ac, sizeof wp.sName);
        // TRUE marks an import, which keeps the language's name rules away from the bytes under
        // test.
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, TRUE);
        ROUTE route = Route("", {u16Slot});
        std::memcpy(route.sName, c.given.ac, sizeof c.given.ac);
        const U16 u16Route = T_NAV_u16RouteAdd(&route);
        // Two spare zero bytes end the name in either form, even when it fills the whole field.
        char acTrackName[NAV_TRACK_NAME_BYTES + 2] = {};
        std::memcpy(acTrackName, c.given.ac, sizeof c.given.ac);
        *m_pTrack = TRACK{};
        // One point is enough to have a track with content; the name is what matters here.
        U_NAV_vAddTrackPoint(m_pTrack.get(), POINT{1, 1}, 0, FALSE);
        const U16 u16Track = T_NAV_nAddTrack(m_pTrack.get(), 1000, acTrackName, FALSE);
        ASSERT_NE(NAV_UID_NONE, u16Slot);
        ASSERT_NE(NAV_UID_NONE, u16Route);
        ASSERT_NE(NAV_UID_NONE, u16Track);
        FileInDefaultGroup(u16Slot);
        // Filing needs a uid, while the route add returns a bare index, so the route bits are
        // added. TrackUid does the same for the track.
        FileInDefaultGroup(static_cast<U16>(NAV_UID_ROUTE | u16Route));
        FileInDefaultGroup(TrackUid(u16Track));

        Fields want{};
        // The waypoint is compared with its own column because its field is shorter; route and
        // track must return all 12 given bytes followed by zeros.
        want.waypoint = c.waypoint;
        std::memcpy(want.acRoute, c.given.ac, sizeof c.given.ac);
        std::memcpy(want.acTrack, c.given.ac, sizeof c.given.ac);
        ExpectSame(want, Read(u16Slot, u16Route, u16Track), "first read");
        // Large enough for a name whose letters are all widened to two bytes, plus a 16-bit
        // terminator.
        char acShown[2 * NAV_ROUTE_NAME_BYTES + 2];
        // What these copies contain is not checked. They stand between the two reads to show that
        // preparing a name for display leaves the stored one alone.
        T_NAV_vCopyWaypointName(u16Slot, acShown, sizeof acShown);
        T_NAV_vCopyTrackInfo(u16Track, acShown, sizeof acShown, nullptr, nullptr);
        ExpectSame(want, Read(u16Slot, u16Route, u16Track), "second read");
        Reload();
        ExpectSame(want, Read(u16Slot, u16Route, u16Track), "after a restart");

        // Taken by value, so the save gets a record of its own and not a pointer into the slot it
        // writes.
        WAYPOINT wpAgain = *T_NAV_pGetWaypoint(u16Slot);
        T_NAV_vSaveWaypoint(u16Slot, &wpAgain, FALSE, FALSE);
        ROUTE routeAgain = *T_NAV_pGetRoute(u16Route);
        T_NAV_vRouteStore(u16Route, &routeAgain, FALSE, FALSE);
        char acTrackAgain[NAV_TRACK_NAME_BYTES + 2] = {};
        std::memcpy(acTrackAgain, T_NAV_pGetTrackHeader(u16Track)->sName, NAV_TRACK_NAME_BYTES);
        T_NAV_vRenameTrack(u16Track, acTrackAgain);
        ExpectSame(want, Read(u16Slot, u16Route, u16Track), "saved as read");
        Reload();
        ExpectSame(want, Read(u16Slot, u16Route, u16Track), "saved and restarted");
    }
}

// The name helpers: termination in the name's own form, emptiness in either
// form, and one order for names stored in either form.
TEST(NavNameHelpers, TerminateEmptyAndCompare)
{
    struct TerminateCase {
        // The terminated column is the whole field after the call, so it also shows which bytes
        // must be left as they were.
        const char *pcWhat;
        Name given;
        Name terminated;
    };
    // Termination costs the last unit of a full field and nothing else: the twelfth letter in
    // 8-bit text, a whole two-byte character in 16-bit text, where the marker FD FF counts as one
    // of the six. The x and the q r behind an earlier terminator must survive.
    const TerminateCase aTerminate[] = {
        {"8-bit, terminated", NameOf({'A', 'B', 0, 'x'}), NameOf({'A', 'B', 0, 'x'})},
        {"8-bit, 11 letters", NameOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}),
         NameOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'})},
        {"8-bit, 12 letters", NameOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'}),
         NameOf({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'})},
        {"16-bit, 5 characters", NameOf({0xFD, 0xFF, 0, 'A', 0, 'B', 0, 'C', 0, 'D'}),
         NameOf({0xFD, 0xFF, 0, 'A', 0, 'B', 0, 'C', 0, 'D'})},
        {"16-bit, bytes after its terminator", NameOf({0, 'A', 0, 0, 'q', 'r'}), NameOf({0, 'A', 0, 0, 'q', 'r'})},
        {"16-bit, 6 characters", NameOf({0xFD, 0xFF, 0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E'}),
         NameOf({0xFD, 0xFF, 0, 'A', 0, 'B', 0, 'C', 0, 'D'})},
    };
    for (const TerminateCase &c : aTerminate) {
        Name name = c.given;
        T_NAV_vTerminateName(name.ac, sizeof name.ac);
        EXPECT_EQ(0, std::memcmp(c.terminated.ac, name.ac, sizeof name.ac)) << c.pcWhat;
    }

    EXPECT_TRUE(T_NAV_bIsNameEmpty(NameOf({}).ac));
    // The first byte is zero, yet the name is not empty; emptiness has to be judged by the form
    // the name is stored in.
    EXPECT_FALSE(T_NAV_bIsNameEmpty(NameOf({0, '1'}).ac)) << "16-bit Latin text";
    EXPECT_FALSE(T_NAV_bIsNameEmpty(NameOf({'1'}).ac));

    // An 8-bit name and its widened form are one name; order by characters.
    EXPECT_EQ(0, T_NAV_s32CompareNames(NameOf({'W', 'P', '1'}).ac, NameOf({0, 'W', 0, 'P', 0, '1'}).ac, 12));
    EXPECT_LT(T_NAV_s32CompareNames(NameOf({0, 'A'}).ac, NameOf({'B'}).ac, 12), 0);
    // Needs unsigned characters: 0xC4 is 196 and sorts after Z (90), whereas as a signed char it
    // would be -60 and sort before it.
    EXPECT_GT(T_NAV_s32CompareNames(NameOf({0xC4}).ac, NameOf({0, 'Z'}).ac, 12), 0);
    // When one name is the beginning of the other, the shorter comes first.
    EXPECT_LT(T_NAV_s32CompareNames(NameOf({'A', 'B'}).ac, NameOf({'A', 'B', 'C'}).ac, 12), 0);
}

// ---- The model's AIS target table, filled as the NMEA task leaves it.

// Puts the targets into the table as they stand, in the order given.
void FillAisTable(std::initializer_list<ais_DeviceInfo> targets)
{
    // The table is emptied before it is filled, so a second call replaces the targets and an empty
    // list clears them. The number of targets is not checked against the table's size, so the list
    // has to fit.
    AISPOOL *pTable = T_NAV_pAisTable();
    (void)ais_InitStruct(pTable);
    for (const ais_DeviceInfo &target : targets) {
        pTable->TargetStruct[pTable->NumOfTargets++] = target;
    }
}

// The two flags are apart on purpose: a target can be valid and still have no position, and the
// search must pass over either kind.
ais_DeviceInfo AisTarget(U32 u32Mmsi, double dLat, double dLon, bool bValid = true, bool bPosition = true)
{
    ais_DeviceInfo target{};
    target.aisInfo.validTarget = bValid;
    target.aisInfo.MMSI = u32Mmsi;
    target.aisInfo.Latitude = dLat;
    target.aisInfo.Longitude = dLon;
    target.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = bPosition;
    return target;
}

class NavAisTest : public NavStoreTest {
protected:
    void SetUp() override
    {
        NavStoreTest::SetUp();
        // The target table is not left to the store's setup: it is emptied here and again in
        // TearDown, so that no target remains for another test.
        FillAisTable({});
        EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SAIS"), TRUE, P_NORMAL));
        POSITION here{45.0, -80.0};
        // The search works in chart coordinates, so the place given in degrees is converted once
        // and kept.
        nv_DegrToMeter(&here, &m_ptHere);
    }
    void TearDown() override { FillAisTable({}); }
    // The MMSI of the target found, 0 for none.
    U32 Nearest(float fMax)
    {
        ais_DeviceInfo *pTarget = nullptr;
        return T_NAV_bFindNearbyAisTarget(&m_ptHere, fMax, &pTarget) != FALSE ? pTarget->aisInfo.MMSI : 0;
    }
    POINT m_ptHere{};
};

TEST_F(NavAisTest, ClosestTargetWithAPositionWithinTheLimit)
{
    EXPECT_EQ(0U, Nearest(0)) << "an empty table";
    // Seen from 45 N 80 W, target 2 is 0.1 degree north, 6 NM. Target 1 is a degree of longitude
    // away, about 42 NM at this latitude, and target 5 is 60 NM away. Targets 3 and 4 are nearer
    // than 1 NM, but one is not valid and the other has no position, so 2 must win.
    const ais_DeviceInfo aTargets[] = {AisTarget(1, 45.0, -79.0), AisTarget(2, 45.1, -80.0),
                                       AisTarget(3, 45.01, -80.0, false), AisTarget(4, 45.0, -80.01, true, false),
                                       AisTarget(5, 46.0, -80.0), AisTarget(6, 45.1, -80.0)};
    FillAisTable({aTargets[0], aTargets[1], aTargets[2], aTargets[3], aTargets[4]});
    EXPECT_EQ(2U, Nearest(0)) << "no limit: the closest valid target with a position";
    EXPECT_EQ(2U, Nearest(6.5F)) << "6 NM away";
    EXPECT_EQ(0U, Nearest(5.5F));
    // Target 6 has the same position as target 2, so the order in the table decides between them.
    FillAisTable({aTargets[0], aTargets[1], aTargets[2], aTargets[3], aTargets[4], aTargets[5]});
    EXPECT_EQ(6U, Nearest(0)) << "as far as the other: the later one wins";
    EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SAIS"), FALSE, P_NORMAL));
    EXPECT_EQ(0U, Nearest(0)) << "AIS switched off";
    EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SAIS"), TRUE, P_NORMAL));
    const POINT ptOff{0, 16000000};
    ais_DeviceInfo *pTarget = nullptr;
    EXPECT_FALSE(T_NAV_bFindNearbyAisTarget(&ptOff, 0, &pTarget)) << "a point beyond the chart";
}

TEST_F(NavWaypointTest, NamesAreCopiedInsideTheirField)
{
    WAYPOINT wp = Waypoint("ABCDEFGHIJK", 1, 1);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, TRUE);
    char acSmall[5];
    // Filled beforehand so that a missing terminator would show up as a stray x.
    std::memset(acSmall, 'x', sizeof acSmall);
    T_NAV_vCopyWaypointName(u16Slot, acSmall, sizeof acSmall);
    // Of the five bytes one goes to the terminator, which leaves four letters.
    EXPECT_STREQ("ABCD", acSmall);
    char acLarge[40];
    T_NAV_vCopyWaypointName(u16Slot, acLarge, sizeof acLarge);
    EXPECT_STREQ("ABCDEFGHIJK", acLarge);
}

// ---- Routes.

using NavRouteTest = NavStoreTest;

TEST_F(NavRouteTest, AddStoreDeleteAndBackup)
{
    ROUTE route = Route("R1", {1, 2, 3});
    const U16 u16Index = T_NAV_nAddRoute(&route);
    ASSERT_EQ(0, u16Index);
    FileInDefaultGroup(NAV_UID_ROUTE | u16Index);
    // Starts at 99 so that the 0 expected below must come from the database, where the add has
    // noted the index of the new route.
    U32 u32Last = 99;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CLRT"), &u32Last, nullptr, nullptr));
    EXPECT_EQ(0u, u32Last);
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_ROUTES, 0)));
    EXPECT_TRUE(T_NAV_bCompareRoutes(T_NAV_pGetOldRoute(0), &route));

    ROUTE changed = Route("R1", {1, 2, 3, 4});
    EXPECT_TRUE(T_NAV_bSaveRoute(0, &changed, FALSE));
    // The copy behind T_NAV_pGetOldRoute follows every successful store: it equalled the added
    // route above and has the fourth waypoint after this save.
    EXPECT_EQ(4u, T_NAV_pGetOldRoute(0)->nCount);
    // Slot 50 is one past the last. The next case turns it round: slot 1 is valid, but a count of
    // 51 exceeds the 50 waypoints a route can hold.
    EXPECT_FALSE(T_NAV_bSaveRoute(50, &changed, FALSE));
    ROUTE tooLong = Route("R", {});
    tooLong.nCount = 51;
    EXPECT_FALSE(T_NAV_bSaveRoute(1, &tooLong, FALSE));
    EXPECT_EQ(NAV_UID_NONE, T_NAV_nAddRoute(&tooLong));

    ROUTE hidden = changed;
    hidden.bHide = 1;
    EXPECT_EQ(0, T_NAV_u16FindRoute(&hidden)) << "routes differing in bHide alone compare equal";

    // After the restart the route must come back from its file with four waypoints, the saved
    // version and not the one first added.
    Reload();
    EXPECT_EQ(4u, T_NAV_pGetRoute(0)->nCount);
    EXPECT_TRUE(T_NAV_bDeleteRoute(0, FALSE));
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_ROUTES, 0)));
    EXPECT_FALSE(T_NAV_bDeleteRoute(0, FALSE));
    EXPECT_FALSE(T_NAV_bDeleteRoute(50, FALSE));
}

TEST_F(NavRouteTest, EmptyRouteWithoutDateStaysFree)
{
    ROUTE empty{};
    // The call names slot 0 as if it had added a route, but a record with neither waypoints nor a
    // date leaves the slot free: no file is written and the list below stays empty.
    const U16 u16Index = T_NAV_u16RouteAdd(&empty);
    EXPECT_EQ(0, u16Index);
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_ROUTES, 0)));
    U32 u32Count = 9;
    U16 au16[NAV_ROUTE_SLOTS];
    T_NAV_vGetRoutes(&u32Count, au16);
    EXPECT_EQ(0u, u32Count);
}

// Each shared add moves the separator to the middle of the gap left, so the
// shared range ends where it meets the separator, one below the locked range.
TEST_F(NavRouteTest, SharedAndLockedRangesMeetAtTheSeparator)
{
    // (0 + 49) / 2 = 24, the middle of the 50 slots while the store holds no route.
    ASSERT_EQ(24, nav_store::s_nSeperateRouteIndex);
    U16 u16Last = NAV_UID_NONE;
    // 60 is more than the 50 slots, so the loop ends by a refused add and not by its bound. The
    // same content is added again and again, which shows that this call does not look for
    // duplicates.
    for (int i = 0; i < 60; i++) {
        ROUTE route = Route("S", {1}, 600);
        const U16 u16Index = T_NAV_u16RouteAdd(&route);
        if (u16Index == NAV_UID_NONE) {
            break;
        }
        EXPECT_EQ(i, u16Index);
        u16Last = u16Index;
    }
    EXPECT_EQ(46, u16Last);
    // With 46 as the last shared slot and 49 as the top, the middle is (46 + 49) / 2 = 47, rounded
    // down. The next shared route would need slot 47 itself and is refused.
    EXPECT_EQ(47, nav_store::s_nSeperateRouteIndex);
    ROUTE locked = Route("L", {1}, 600, true);
    // Locked routes come down from the top, 49 and then 48, and stop at the separator in 47.
    EXPECT_EQ(49, T_NAV_u16RouteAdd(&locked));
    EXPECT_EQ(48, T_NAV_u16RouteAdd(&locked));
    EXPECT_EQ(NAV_UID_NONE, T_NAV_u16RouteAdd(&locked)) << "the separator slot itself is never taken";
}

TEST_F(NavRouteTest, RoutesUsingAWaypointNewestFirst)
{
    // The dates are out of order on purpose: slots 0, 1 and 2 get 10, 30 and 20, so newest first
    // is 1, 2, 0 and cannot be mistaken for slot order in either direction.
    const U32 aDates[] = {10, 30, 20};
    for (U32 u32Date : aDates) {
        ROUTE route = Route("R", {7, 8}, u32Date);
        T_NAV_nAddRoute(&route);
    }
    // The newest route of all, but it does not use waypoint 8 and so must not appear in the list.
    ROUTE other = Route("O", {9}, 99);
    T_NAV_nAddRoute(&other);
    S32 anList[5];
    EXPECT_EQ(3, T_NAV_vGetRoutesUsingWaypoint(8, anList));
    EXPECT_EQ(1, anList[0]);
    EXPECT_EQ(2, anList[1]);
    EXPECT_EQ(0, anList[2]);
    // Places that are not needed are filled with -1, up to the end of the five.
    EXPECT_EQ(-1, anList[3]);
    EXPECT_EQ(-1, anList[4]);
    EXPECT_TRUE(T_NAV_bWaypointUsedInSavedRoute(9));
    EXPECT_FALSE(T_NAV_bWaypointUsedInSavedRoute(10));
    // "Last" goes by date: route 1 with date 30 is chosen, although route 2 has the higher index
    // and also starts at 7.
    EXPECT_EQ(1, T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(7));
}

// ---- Saved tracks.

class NavTrackTest : public NavStoreTest {
protected:
    std::unique_ptr<TRACK> m_pTrack = std::make_unique<TRACK>();
    void SetUp() override
    {
        NavStoreTest::SetUp();
        // Five points, which the count in the header must still give after a restart.
        for (S32 i = 0; i < 5; i++) {
            U_NAV_vAddTrackPoint(m_pTrack.get(), POINT{100 * i, 50 * i}, static_cast<U16>(i), FALSE);
        }
        // Defaults for new tracks. The tests below rely on them: SNDS at 2 gives each new track
        // style 2, and SNDV at 1 makes it visible.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNDS"), 2, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNRC"), 16, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNDV"), 1, P_NORMAL));
    }
};

TEST_F(NavTrackTest, FiftyTracksThenFull)
{
    SetState(STATE_POINT_OF_SALE); // the headers only: no 131-kB files
    for (U32 i = 0; i < NAV_TRACK_SLOTS; i++) {
        ASSERT_EQ(i, T_NAV_nAddTrack(m_pTrack.get(), 1000 + i, nullptr, FALSE));
        // The exact colour is not fixed by this setup, so any value from 0 to 14 is accepted.
        const S32 nColor = T_NAV_nGetTrackColor(i);
        EXPECT_TRUE(nColor >= 0 && nColor <= 14) << nColor;
    }
    EXPECT_EQ(NAV_UID_NONE, T_NAV_nAddTrack(m_pTrack.get(), 2000, nullptr, FALSE));
    char acName[20];
    // A track added without a name gets one from its slot, counted from 1 and padded to two
    // digits: slot 9 is "10" and slot 0 is "01".
    T_NAV_vCopyTrackInfo(9, acName, sizeof acName, nullptr, nullptr);
    EXPECT_STREQ("10", acName);
    T_NAV_vCopyTrackInfo(0, acName, sizeof acName, nullptr, nullptr);
    EXPECT_STREQ("01", acName);
    EXPECT_EQ(2, T_NAV_nGetTrackStyle(37));
}

TEST_F(NavTrackTest, VisibilityAndStyleBitPositions)
{
    // Starts with all bits set so that the one cleared stands out. SNV2 is the second word of 32
    // tracks, and track 37 is bit 37 - 32 = 5 in it.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNV2"), 0xFFFFFFFF, P_NORMAL));
    T_NAV_vSetTrackVisibility(37, FALSE);
    U32 u32Word = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNV2"), &u32Word, nullptr, nullptr));
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 5), u32Word);
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(37));
    // An index past the last slot is answered with FALSE and not looked up.
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(50));

    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNS5"), 0, P_NORMAL));
    EXPECT_TRUE(T_NAV_bSetTrackStyle(37, 0xB));
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SNS5"), &u32Word, nullptr, nullptr));
    // A style takes four bits, eight tracks to a word. Track 37 is 4 * 8 + 5, so it lies in the
    // fifth word at bit 5 * 4 = 20.
    EXPECT_EQ(0xBu << 20, u32Word);
    EXPECT_EQ(0xB, T_NAV_nGetTrackStyle(37));

    // A word a stronger owner holds is not changed, and the setter says so.
    ASSERT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNS5"), 0, P_HIGHEST));
    // The write at the highest priority set the word to 0, and that owner outranks the setter. The
    // style therefore has to stay 0 and not become 3.
    EXPECT_FALSE(T_NAV_bSetTrackStyle(37, 0x3));
    EXPECT_EQ(0, T_NAV_nGetTrackStyle(37));
    // Gives the word up again, as later writes at normal priority would otherwise be refused.
    H_DATABASE_vRelinquishOwnership(FCID("SNS5"));
}

TEST_F(NavTrackTest, SaveRenameDeleteAndHiddenSlotReuse)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNDV"), 0, P_NORMAL)); // new tracks hidden
    const U16 u16Index = T_NAV_nAddTrack(m_pTrack.get(), 77, "Trip", FALSE);
    ASSERT_EQ(0, u16Index);
    FileInDefaultGroup(TrackUid(u16Index));
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(0));
    T_NAV_vRenameTrack(0, "Renamed");
    // Checks that the new name went to the file along with the points and the date.
    Reload();
    char acName[20];
    U16 u16Count = 0;
    U32 u32Date = 0;
    T_NAV_vCopyTrackInfo(0, acName, sizeof acName, &u16Count, &u32Date);
    EXPECT_STREQ("Renamed", acName);
    EXPECT_EQ(5, u16Count);
    EXPECT_EQ(77u, u32Date);
    // A loaded track is held until it is released, so it is read before the release and not after.
    TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(0);
    EXPECT_EQ(5, pLoaded->sHeader.u16Count);
    T_NAV_NVRAM_vReleaseTrack();

    T_NAV_vDeleteTrack(0, FALSE);
    EXPECT_TRUE(T_NAV_bGetTrackVisibility(0)) << "deleting sets the slot's visibility bit";
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_TRACKS, 0)));
    // The delete has left the slot's bit on. The next track takes slot 0 again and must end up
    // hidden by the setting, not visible through the old bit.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNDV"), 0, P_NORMAL));
    T_NAV_nAddTrack(m_pTrack.get(), 78, nullptr, FALSE);
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(0));
}

// ---- Lists.

using NavListTest = NavStoreTest;

TEST_F(NavListTest, SortedWaypointsMobsFirst)
{
    // Starts at 99 so that an untouched count would be noticed. The root group's slots are
    // occupied by now, and the 0 shows that groups are not listed as waypoints.
    U32 u32Count = 99;
    U16 au16Slots[NAV_WAYPOINT_SLOTS];
    T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_BY_NAME, &u32Count, au16Slots, FALSE, FALSE);
    EXPECT_EQ(0u, u32Count);

    // M, the MOB mark with status 3, is the oldest and the farthest away, so no order would put it
    // first by its values; it leads because of its status.
    struct Item {
        const char *pcName;
        U32 u32Date;
        S32 x;
        U8 u8Status;
    } const aItems[] = {{"C", 300, 3000, 1}, {"A", 100, 1000, 1}, {"M", 50, 9000, 3}, {"B", 200, 2000, 1}};
    // Turns an index into aItems into the slot its waypoint got.
    U16 au16Added[4];
    for (int i = 0; i < 4; i++) {
        WAYPOINT wp = Waypoint(aItems[i].pcName, aItems[i].x, 0, aItems[i].u8Status);
        wp.u32DateTime = aItems[i].u32Date;
        au16Added[i] = T_NAV_nAddWaypoint(&wp, TRUE);
    }
    // Puts the own position at the origin, so that the distances are the x values: A 1000, B 2000,
    // C 3000.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("ILAT"), 0, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("ILON"), 0, P_NORMAL));
    // Time sorts newest first, which gives C, B, A for 300, 200 and 100; name and distance both
    // give A, B, C. M stands in front each time.
    struct Order {
        NAV_WPT_SORT_ORDER eOrder;
        int aExpected[4]; // indexes into aItems
    } const aOrders[] = {
        {NAV_WPT_SORT_BY_NAME, {2, 1, 3, 0}},
        {NAV_WPT_SORT_BY_TIME, {2, 0, 3, 1}},
        {NAV_WPT_SORT_BY_DISTANCE, {2, 1, 3, 0}},
    };
    for (const Order &order : aOrders) {
        SCOPED_TRACE(order.eOrder);
        T_NAV_vGetSortedWaypoints(order.eOrder, &u32Count, au16Slots, FALSE, FALSE);
        ASSERT_EQ(4u, u32Count);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(au16Added[order.aExpected[i]], au16Slots[i]) << i;
        }
    }
}

TEST_F(NavListTest, PointListRouteEndsAndHoldfasts)
{
    WAYPOINT a = Waypoint("A", 10, 0);
    WAYPOINT b = Waypoint("B", 20, 0);
    const U16 ua = T_NAV_nAddWaypoint(&a, TRUE);
    const U16 ub = T_NAV_nAddWaypoint(&b, TRUE);
    // Both routes have the same name, so sorting by name alone could mix their ends; the tie has
    // to be settled so that each route stays together.
    for (const char *pcName : {"ZED", "ZED"}) {
        ROUTE route = Route(pcName, {ua, ub});
        T_NAV_nAddRoute(&route);
    }
    std::vector<ST_POINT_TYPE_INDEX> list(NAV_POINT_LIST_ENTRIES);
    U32 u32Count = 0;
    T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_NAME, &u32Count, list.data(), FALSE, FALSE, FALSE, TRUE);
    // Two waypoints and two routes, each route listed once for its start and once for its end: 2 +
    // 2 * 2 = 6.
    ASSERT_EQ(6u, u32Count);
    EXPECT_EQ(TWR_POINT_TYPE_WPT, list[0].nType);
    EXPECT_EQ(TWR_POINT_TYPE_WPT, list[1].nType);
    for (U32 i = 2; i < 6; i += 2) {
        EXPECT_EQ(list[i].nIndex, list[i + 1].nIndex);
        EXPECT_EQ(1u, list[i].nRouteStartEnd) << "a route's start sorts before its end";
        EXPECT_EQ(2u, list[i + 1].nRouteStartEnd);
    }
    char acName[40];
    // Entry 3 is the end of the first route listed, so its name carries the addition and its
    // position below is that of waypoint B, x 20.
    T_NAV_vGetTwrPointName(&list[3], acName, sizeof acName, TRUE);
    EXPECT_STREQ("ZED to end", acName);
    U32 u32Date = 0;
    POINT pt{};
    T_NAV_vGetTwrPointDateTime(&list[3], &u32Date, &pt);
    EXPECT_EQ(20, pt.x);

    // The store still holds two waypoints and two routes, so the 0 shows that this order and the
    // next also select: points that do not belong to the kind asked for are left out.
    T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_HOLDFASTS, &u32Count, list.data(), FALSE, FALSE, FALSE, FALSE);
    EXPECT_EQ(0u, u32Count);
    T_NAV_vGetSortedPointsList(NAV_WPT_SORT_BY_WAKELINES, &u32Count, list.data(), FALSE, FALSE, FALSE, FALSE);
    EXPECT_EQ(0u, u32Count);
}

TEST(NavComparators, AreConsistent)
{
    ST_POINT_TYPE_INDEX start{};
    start.nType = TWR_POINT_TYPE_ROUTE;
    start.nIndex = 3;
    start.nRouteStartEnd = 1;
    // The two entries are the same route and differ just in which end they stand for, so this
    // field has to decide in all three comparators.
    ST_POINT_TYPE_INDEX end = start;
    end.nRouteStartEnd = 2;
    for (auto pfn : {T_NAV_nCompareTwrPointsByName, T_NAV_nCompareTwrPointsByTime, T_NAV_nCompareTwrPointsByDistance}) {
        // A sort needs a comparison that changes sign when its arguments are swapped and gives 0
        // for an entry against itself; otherwise the order of the list would be undefined.
        EXPECT_LT(pfn(&start, &end), 0);
        EXPECT_GT(pfn(&end, &start), 0);
        EXPECT_EQ(0, pfn(&start, &start));
    }
    U16 a = 5;
    EXPECT_EQ(0, T_NAV_nCompareWaypointsByTime(&a, &a));
    EXPECT_EQ(0, T_NAV_nCompareWaypointsByName(&a, &a));
}

} // namespace
