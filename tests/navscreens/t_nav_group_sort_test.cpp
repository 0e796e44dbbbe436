// The six orders of the window's list, their keys and the distances.
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "nav_window_fixture.h"
#include "t_nav_twr.h"
#include "unit_type.h"

using namespace nav_window_test;
using nav_task_test::SetS32;
using nav_task_test::SetU32;

namespace {

// Sorts small lists of ids with the window's sort call and checks the order of the names that come
// back, then checks the distance calculation and the comparison functions on their own. Waypoints
// are made by Wp with a chosen position, date and icon, and go through Sorted, which returns names
// because ids depend on the slots given out. The last test drives the same sort through the
// window's upper bar.
class NavSortTest : public NavWindowTest {
protected:
    // The sort may shorten the list through the count it is handed, so names are built from the
    // count after the call. The caller must pass no more than NAV_GROUP_LIST_MAX items.
    std::vector<std::string> Sorted(std::vector<U16> items, SORTBY_ORDER eOrder)
    {
        U16 au16List[NAV_GROUP_LIST_MAX];
        U16 u16Count = static_cast<U16>(items.size());
        std::copy(items.begin(), items.end(), au16List);
        T_NAV_GROUP_vSortListBy(au16List, &u16Count, eOrder);
        std::vector<std::string> names;
        for (U16 i = 0; i < u16Count; ++i) {
            char acName[32];
            T_NAV_GROUP_vCopyItemName(au16List[i], acName, sizeof acName);
            names.emplace_back(acName);
        }
        return names;
    }
    // Position, date and icon are written straight into the stored record after the waypoint
    // exists, replacing whatever NewWaypoint set there.
    U16 Wp(const char *pcName, S32 x, S32 y, U32 u32Date, U8 u8Icon = 2)
    {
        const U16 u16 = NewWaypoint(pcName, x, t.u16Empty);
        WAYPOINT *p = T_NAV_pGetWaypoint(u16);
        p->pt = {x, y};
        p->u32DateTime = u32Date;
        p->u8Icon = u8Icon;
        return u16;
    }
};

using Names = std::vector<std::string>;

TEST_F(NavSortTest, NamesSortByTheirOwnCompares)
{
    const U16 a = Wp("apple", 0, 0, 10), z = Wp("Zebra", 0, 0, 11), A = Wp("Apple", 0, 0, 12);
    // Upper case sorts before lower case here: 'Z' is 0x5A and 'a' is 0x61, so "Zebra" precedes
    // "apple".
    EXPECT_EQ(Sorted({a, z, A}, SORTBY_ATOZ), (Names{"Apple", "Zebra", "apple"}));
    const U16 b = Wp("Beta", 0, 0, 1), al = Wp("alpha", 0, 0, 2), Al = Wp("Alpha", 0, 0, 3);
    // Downwards, case does not separate different letters: "Beta" precedes both alphas. "alpha"
    // then precedes "Alpha" although it was passed after it.
    EXPECT_EQ(Sorted({Al, al, b}, SORTBY_ZTOA), (Names{"Beta", "alpha", "Alpha"}));
    // Equal names keep their order both ways (the compares never say equal).
    const U16 d1 = Wp("Dup", 1, 0, 4), d2 = Wp("Dup", 2, 0, 5);
    for (SORTBY_ORDER e : {SORTBY_ATOZ, SORTBY_ZTOA}) {
        // Both names read "Dup", so only the ids can show whether the two changed places.
        U16 list[2] = {d2, d1};
        U16 n = 2;
        T_NAV_GROUP_vSortListBy(list, &n, e);
        EXPECT_EQ(list[0], d2);
        EXPECT_EQ(list[1], d1);
    }
    EXPECT_EQ(Sorted({a, z, A}, SORTBY_NEWEST), (Names{"Apple", "Zebra", "apple"}));
    EXPECT_EQ(Sorted({z, A, a}, SORTBY_OLDEST), (Names{"apple", "Zebra", "Apple"}));
}

TEST_F(NavSortTest, IconOrderPutsTracksRoutesGroupsThenHighIconsFirst)
{
    const U16 w5b = Wp("b5", 0, 0, 1, 5), w12 = Wp("x12", 0, 0, 1, 12), w5a = Wp("a5", 0, 0, 1, 5);
    EXPECT_EQ(Sorted({w5b, t.u16A, w12, t.u16Route, w5a, t.u16Track}, SORTBY_ICON),
              (Names{"TRK", "RTE", "A", "x12", "a5", "b5"}));
}

TEST_F(NavSortTest, DistanceOrderAndItsKeys)
{
    SetS32(FCID("ILAT"), 0);
    SetS32(FCID("ILON"), 0);
    ROUTE r{};
    r.u32DateTime = 9;
    std::strncpy(r.sName, "NOWP", sizeof r.sName - 1);
    // The store returns a bare index; the route bits make it an id the list understands.
    const U16 u16Empty = static_cast<U16>(NAV_UID_ROUTE | T_NAV_nAddRoute(&r));
    const U16 near = Wp("near", 0, 1852, 1), far = Wp("far", 0, 9 * 1852, 1);
    // One nautical mile is 1852 m, so the two waypoints lie 1 and 9 miles from the boat at 0, 0. A
    // route without waypoints is kept, but goes last.
    EXPECT_EQ(Sorted({u16Empty, far, near, t.u16Track}, SORTBY_DISTANCE), (Names{"TRK", "near", "far", "NOWP"}));
    // A group's distance is its farthest content, subgroups included.
    const U16 g = NewGroup("G", t.u16Root), sub = NewGroup("Sub", g);
    const struct {
        const char *pcName;
        S32 s32Y;
        U16 u16Group;
    } contents[] = {{"g2", 2 * 1852, g}, {"g5", 5 * 1852, g}, {"s9", 9 * 1852, sub}};
    S32 x = 700;
    for (const auto &c : contents) {
        T_NAV_pGetWaypoint(NewWaypoint(c.pcName, x++, c.u16Group))->pt = {0, c.s32Y};
    }
    double dGroup = 0.0, dNine = 0.0;
    T_NAV_GROUP_vCalGroupDistance(g, &dGroup);
    T_NAV_GROUP_vCalDistance(0, 9 * 1852, &dNine);
    // The contents lie at 2, 5 and 9 miles, and the 9 is inside the subgroup, so the result also
    // proves the descent.
    EXPECT_DOUBLE_EQ(dGroup, dNine);
    EXPECT_NEAR(dNine, 9.0, 9.0 * 0.007);
    // Units: kilometres and statute miles from nautical miles.
    double dTen = 0.0;
    SetU32(FCID("SUDS"), U_KM);
    T_NAV_GROUP_vCalDistance(0, 10 * 1852, &dTen);
    EXPECT_NEAR(dTen, 18.52, 18.52 * 0.007);
    SetU32(FCID("SUDS"), U_STAT_MILES);
    T_NAV_GROUP_vCalDistance(0, 10 * 1852, &dTen);
    EXPECT_NEAR(dTen, 11.5078, 11.5078 * 0.007);
}

TEST_F(NavSortTest, EntriesWithoutAKeyAndTheRootAreLeftOut)
{
    const U16 w = Wp("w", 0, 0, 1);
    for (SORTBY_ORDER e : {SORTBY_ATOZ, SORTBY_ZTOA, SORTBY_NEWEST, SORTBY_OLDEST, SORTBY_DISTANCE, SORTBY_ICON}) {
        U16 list[] = {t.u16Root, static_cast<U16>(t.u16Root & 0x3FFF), t.u16ForeignTrack, w, 0x8800 + 49, 0xC000 + 2990};
        U16 n = 6;
        T_NAV_GROUP_vSortListBy(list, &n, e);
        // Slot 0 is a waypoint of the fixture unless the root lies there.
        const bool bRootInSlot0 = (t.u16Root & 0x3FFF) == 0;
        // The root, the foreign track and the two ids at the end must go in every order, whatever
        // key that order uses.
        ASSERT_EQ(n, bRootInSlot0 ? 1 : 2) << e;
        EXPECT_TRUE(list[0] == w || list[1] == w);
        // The shortened list is closed with NAV_UID_NONE; at most two of six entries remain, so
        // this index is inside the array.
        EXPECT_EQ(list[n], NAV_UID_NONE);
    }
}

TEST_F(NavSortTest, TheComparisonsAnswerAsTheirSignsSay)
{
    CMP_DATA x{}, y{};
    std::strcpy(x.acName, "same");
    std::strcpy(y.acName, "same");
    // Swapping the arguments does not flip the sign for equal names, so a caller cannot take the
    // answer as symmetric.
    EXPECT_EQ(T_NAV_GROUP_iCmpA2Z(&x, &y), -1);
    EXPECT_EQ(T_NAV_GROUP_iCmpA2Z(&y, &x), -1);
    EXPECT_EQ(T_NAV_GROUP_iiCmpZ2A(&x, &y), 1);
    x.puff.fBuff = std::nanf("");
    y.puff.fBuff = 1.0F;
    // Every ordered comparison with a NaN is false, and the answer is -1 from either side.
    EXPECT_EQ(T_NAV_GROUP_iCmpDistance(&x, &y), -1);
    EXPECT_EQ(T_NAV_GROUP_iCmpDistance(&y, &x), -1);
    x.puff.u32Buff = 5;
    y.puff.u32Buff = 7;
    EXPECT_EQ(T_NAV_GROUP_iCmpNewest(&x, &y), 1);
    EXPECT_EQ(T_NAV_GROUP_iCmpOldest(&x, &y), -1);
    // The 32-bit key is cleared first so that nothing of the dates 5 and 7 is left beside the
    // one-byte icon key.
    x.puff.u32Buff = 0;
    y.puff.u32Buff = 0;
    x.puff.u8Buff = 12;
    y.puff.u8Buff = 5;
    EXPECT_EQ(T_NAV_GROUP_iCmpIcon(&x, &y), -1);
}

TEST_F(NavSortTest, TheSortBarResortsTheListShown)
{
    Open();
    S.eInputState = STATE_SORTBY_MENU;
    Cursor(CURSOR_EAST); // Z to A
    std::vector<std::string> names;
    for (U16 i = 0; i < S.u16ListCount; ++i) {
        char acName[32];
        T_NAV_GROUP_vCopyItemName(S.au16ListIDs[i], acName, sizeof acName);
        names.emplace_back(acName);
    }
    // Kinds are mixed and case is ignored: "TRK" precedes "Thirteen" because R comes after H. All
    // seven entries are compared, one more than a page shows.
    EXPECT_EQ(names, (Names{"TRK", "Thirteen", "Solo", "RTE", "MOB", "Empty", "A"}));
}

} // namespace
