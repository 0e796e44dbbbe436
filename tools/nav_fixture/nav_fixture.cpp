// Seeds a unit's host root with a navigation tree through the store's own
// calls, so that a unit started on that root (./run.sh) shows it in the
// "Waypoints, Routes, Tracks" window:
//
//   Home: A > B > C (WC), Thirteen (W01..W13), Empty, MOB, Solo,
//         route RTE (W01, W02, W01), track TRK
//
// Usage: nav_fixture ROOT   (ROOT is the unit's host root, e.g. var/root)
//
// With --chart-bench LAT LON (degrees) it seeds the chart benchmarks' saved
// items instead (bench/chart_bench_items.h: 3000 waypoints, 50 routes of 50,
// 10 full saved tracks) around that position, to measure the running unit's
// plotter over a full store:
//
//   nav_fixture var/root --chart-bench -27.2109 153.0523
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart_bench_items.h"
#include "h_database.h"
#include "item_priority.h"
#include "system_state.h"
#include "l_mutex.h"
#include "l_utils.h"
#include "nv_conv.h"
#include "t_nav_group_data.h"
#include "t_nav_group_visible.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"

// Value-database writes in this file are (void): the fixture writer runs on a fresh database, where no stronger
// owner holds these keys.

namespace {

TRACK s_tTrack;

U16 Group(const char *pcName, U16 u16Parent)
{
    GROUP_HEADER h;
    std::memset(&h, 0, sizeof h);
    h.u8Status = NAV_SLOT_GROUP_HEADER;
    h.u32DateTime = 1000;
    h.u16ParentIndex = u16Parent;
    h.u16FirstBodyIndex = NAV_UID_NONE;
    std::strncpy(h.sName, pcName, sizeof h.sName - 1);
    const U16 u16 = T_NAV_GROUP_DATA_nNewGroup(&h);
    (void)T_NAV_GROUP_DATA_bAddLink(u16Parent, u16);
    return u16;
}

U16 Waypoint(const char *pcName, S32 x, S32 y, U16 u16Group, U8 u8Status = NAV_SLOT_WAYPOINT)
{
    WAYPOINT w;
    std::memset(&w, 0, sizeof w);
    w.u8Status = u8Status;
    w.u8Icon = u8Status == NAV_SLOT_MOB ? MOB_ICON : 2;
    w.u32DateTime = 1000 + static_cast<U32>(x & 0xFFFF);
    w.pt = {x, y};
    std::strncpy(w.sName, pcName, sizeof w.sName - 1);
    const U16 u16 = T_NAV_nAddWaypoint(&w, FALSE);
    (void)T_NAV_GROUP_DATA_bAddLink(u16Group, u16);
    return u16;
}

// A setting the root's stored-settings files hold (the NVRAM task's layout:
// one little-endian 32-bit value per slot, a bitmap of written slots; an 'S'
// key's slot is its last three characters as base-36 digits).
bool bStoredSetting(const char *pcRoot, const char *pcKey, U32 *pu32Value)
{
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10; };
    const long slot = (digit(pcKey[1]) * 36L + digit(pcKey[2])) * 36L + digit(pcKey[3]);
    char acPath[4096];
    std::snprintf(acPath, sizeof acPath, "%s/usr/corvel/nvr_statbit.dat", pcRoot);
    FILE *pBits = std::fopen(acPath, "rb");
    std::snprintf(acPath, sizeof acPath, "%s/usr/corvel/nvr_entries.dat", pcRoot);
    FILE *pEntries = std::fopen(acPath, "rb");
    U8 abWord[4] = {};
    U8 abValue[4] = {};
    const bool bRead = pBits != nullptr && pEntries != nullptr && std::fseek(pBits, slot / 32 * 4, SEEK_SET) == 0 &&
                       std::fread(abWord, 1, 4, pBits) == 4 && std::fseek(pEntries, slot * 4, SEEK_SET) == 0 &&
                       std::fread(abValue, 1, 4, pEntries) == 4;
    if (pBits != nullptr) {
        std::fclose(pBits);
    }
    if (pEntries != nullptr) {
        std::fclose(pEntries);
    }
    const U32 u32Word = abWord[0] | abWord[1] << 8 | abWord[2] << 16 | static_cast<U32>(abWord[3]) << 24;
    if (!bRead || ((u32Word >> (slot % 32)) & 1) == 0) {
        return false;
    }
    *pu32Value = abValue[0] | abValue[1] << 8 | abValue[2] << 16 | static_cast<U32>(abValue[3]) << 24;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const bool bChartBench = argc == 5 && std::strcmp(argv[2], "--chart-bench") == 0;
    POINT ptCentre{};
    if (bChartBench) {
        const POSITION pos = {std::strtod(argv[3], nullptr), std::strtod(argv[4], nullptr)};
        if (nv_DegrToMeter(&pos, &ptCentre) != NV_SUCCESS) {
            std::fprintf(stderr, "nav_fixture: %s %s is no position\n", argv[3], argv[4]);
            return 2;
        }
    } else if (argc != 2) {
        std::fprintf(stderr, "usage: nav_fixture ROOT [--chart-bench LAT LON]\n");
        return 2;
    }
    setenv("CORVEL_HOST_ROOT", argv[1], 1);
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    // Items are written to their files only outside the point-of-sale state.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The unit's identity as the unit will read it: saved tracks are linked
    // by a uid that carries the unit id derived from it.
    const struct {
        FOURCHARID fcid;
        const char *pcKey;
    } aIdentity[] = {{FCID("SMDL"), "SMDL"}, {FCID("SENU"), "SENU"}, {FCID("SUID"), "SUID"}};
    for (const auto &k : aIdentity) {
        U32 u32Value = 0;
        if (bStoredSetting(argv[1], k.pcKey, &u32Value)) {
            (void)H_DATABASE_bUpdateEverythingU32(k.fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        }
    }
    T_NAV_NVRAM_vInit();
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vInitTracksWaypointsRoutes();
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    if (bChartBench) {
        // The unit shows the items of the groups that are shown: all go into
        // the root group.
        BenchChartSavedItems(ptCentre.x, ptCentre.y, u16Root);
        T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        S32 nShown = 0;
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
            nShown += T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(i) ? 1 : 0;
        }
        S32 nRoutes = 0;
        for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
            const ROUTE *pRoute = T_NAV_pGetRoute(i);
            nRoutes += pRoute != nullptr && pRoute->nCount != 0 ? 1 : 0;
        }
        std::printf("nav_fixture: %d waypoints (%d shown), %d routes and the chart benchmarks' tracks around (%d, %d) "
                    "in %s\n",
                    T_NAV_TWR_nGetWaypointCount(), static_cast<int>(nShown), static_cast<int>(nRoutes),
                    static_cast<int>(ptCentre.x),
                    static_cast<int>(ptCentre.y), argv[1]);
        return 0;
    }
    // Near the replayed GPS track of gps-02 is not needed: positions are
    // spread a few kilometres around (0, 0) in Mercator metres.
    const U16 a = Group("A", u16Root);
    const U16 b = Group("B", a);
    const U16 c = Group("C", b);
    (void)Waypoint("WC", 500, 500, c);
    const U16 thirteen = Group("Thirteen", u16Root);
    U16 au16W[13];
    for (int i = 0; i < 13; ++i) {
        char acName[8];
        std::snprintf(acName, sizeof acName, "W%02d", i + 1);
        au16W[i] = Waypoint(acName, 1000 * (i + 1), 700 * i, thirteen);
    }
    (void)Group("Empty", u16Root);
    (void)Waypoint("MOB", 3000, -2000, u16Root, NAV_SLOT_MOB);
    (void)Waypoint("Solo", -4000, 2500, u16Root);
    ROUTE r;
    std::memset(&r, 0, sizeof r);
    r.nCount = 3;
    r.u32DateTime = 2000;
    std::strncpy(r.sName, "RTE", sizeof r.sName - 1);
    r.anWaypoint[0] = au16W[0];
    r.anWaypoint[1] = au16W[1];
    r.anWaypoint[2] = au16W[0];
    const U16 u16Route = T_NAV_nAddRoute(&r);
    if (u16Route < NAV_ROUTE_SLOTS) {
        (void)T_NAV_GROUP_DATA_bAddLink(u16Root, static_cast<U16>(NAV_UID_ROUTE | u16Route));
    }
    s_tTrack.sHeader.u16Count = 2;
    s_tTrack.sHeader.ptFirst = {0, 0};
    s_tTrack.sHeader.ptLast = {200, 300};
    s_tTrack.aDelta[0] = {200, 300, 0};
    const U16 u16Track = T_NAV_nAddTrack(&s_tTrack, 3000, "TRK", TRUE);
    if (u16Track < NAV_TRACK_SLOTS) {
        (void)T_NAV_GROUP_DATA_bAddLink(
            u16Root, static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Track));
    }
    std::printf("nav_fixture: %d waypoints, route %u, track %u in %s\n", T_NAV_TWR_nGetWaypointCount(),
                static_cast<unsigned>(u16Route), static_cast<unsigned>(u16Track), argv[1]);
    return 0;
}
