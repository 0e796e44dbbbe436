// What the navigation store's tests share: a store loaded from the item
// folders of this test's host root, the unit in a chosen state, and small
// builders of records and file bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "system_state.h"
#include "t_nav_group_data.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "test_root.h"

namespace nav_test {

inline WAYPOINT Waypoint(const char *pcName, S32 x, S32 y, U8 u8Status = NAV_SLOT_WAYPOINT, bool bLocked = false)
{
    WAYPOINT wp{};
    wp.u8Status = u8Status;
    wp.bWpNotShared = bLocked ? 1 : 0;
    wp.u8Icon = 3;
    wp.u16Depth = 1234;
    wp.u32DateTime = 1000;
    wp.pt = POINT{x, y};
    std::memcpy(wp.sName, pcName, std::min(std::strlen(pcName), sizeof wp.sName - 1)); // ends in the zeroed field
    return wp;
}

inline ROUTE Route(const char *pcName, std::initializer_list<U16> slots, U32 u32Date = 500, bool bLocked = false)
{
    ROUTE route{};
    route.nCount = static_cast<U32>(slots.size());
    route.bRtNotShared = bLocked ? 1 : 0;
    route.u32DateTime = u32Date;
    std::strncpy(route.sName, pcName, sizeof route.sName - 1);
    U32 i = 0;
    for (U16 slot : slots) {
        route.anWaypoint[i++] = slot;
    }
    return route;
}

inline std::string ItemPath(const char *pcDir, U32 u32Index)
{
    return test_support::HostPath(std::string(pcDir) + "/" + std::to_string(u32Index));
}

inline std::vector<U8> ReadFile(const std::string &sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string &sPath, const std::vector<U8> &bytes)
{
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string &sPath)
{
    std::ifstream in(sPath);
    return in.good();
}

inline void SetState(U32 u32State)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), u32State, P_NORMAL));
}

// A fresh store: no items, empty tables, the normal-run state; the start-up
// build has given it a root group (a header and its shared body at the
// bottom of the array, the locked body at slot 2999).
class NavStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        SetState(STATE_NORMAL_RUN);
        T_NAV_NVRAM_vErase();
        T_NAV_TWR_bDisableShareLockSeperator(FALSE);
        T_NAV_vInitTracksWaypointsRoutes();
    }
    // Starts the store again from the files, as a restart does.
    void Reload() { T_NAV_vInitTracksWaypointsRoutes(); }
    // Files an item in the default group, as the screens that create items
    // do: the collection at start deletes what the group tree does not reach.
    static void FileInDefaultGroup(U16 u16Uid)
    {
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Uid));
    }
    static U16 TrackUid(U16 u16Index)
    {
        return static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Index);
    }
};

} // namespace nav_test
