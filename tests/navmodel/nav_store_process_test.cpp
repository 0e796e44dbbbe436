// The navigation store across killed processes: a child loads the store
// (checking what it found), then saves waypoints and routes and logs the
// current track, or receives the whole store over and over, in a loop until
// it is killed with SIGKILL at a random moment. After every kill each item file holds a whole record, the one it
// held before or a newer one, and the next child starts on what was left (its load finishes or discards the
// journal a cut receive leaves).
// The real firmware is started on the files too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "nav_store_fixture.h"
#include "system_state.h"
#include "t_nav_data.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "test_child.h"
#include "test_root.h"
#include "u_nav.h"

extern char **environ;

namespace {

using namespace nav_test;

// Slots 0, 1 and 2999 hold the root group the first start builds.
constexpr U16 kWaypoints[] = {2, 3, 4, 5, 6, 2500, 2998};
constexpr U16 kRoutes[] = {0, 7, 49};
constexpr int kTrackPointsPerRound = 25;

// Records of generation g: every field says g, so a record mixing two
// generations (a torn write) is told apart from a whole one.
WAYPOINT s_Waypoint(U32 g, U16 u16Slot)
{
    char acName[12];
    std::snprintf(acName, sizeof acName, "G%u", g % 1000000);
    WAYPOINT wp = Waypoint(acName, static_cast<S32>(g), static_cast<S32>(u16Slot));
    wp.u32DateTime = g;
    return wp;
}

// A route runs through the saved waypoints (one through a free slot would be
// dropped at the next start), and its name tells it from the other routes
// (equal routes would be merged into one).
ROUTE s_Route(U32 g, U16 u16Index)
{
    char acName[8];
    std::snprintf(acName, sizeof acName, "R%u", u16Index);
    const U16 u16Through = kWaypoints[g % std::size(kWaypoints)];
    ROUTE route = Route(acName, {u16Through, kWaypoints[u16Index % std::size(kWaypoints)], u16Through}, g);
    return route;
}

// The track's points lie on one line: y = x / 2.
POINT s_ptTrack(S32 k)
{
    return POINT{10 * k, 5 * k};
}

// The temporary "<index>.new" files in the item folders, and a batch's journal.
int s_nTemporaryFiles()
{
    int n = Exists(test_support::HostPath(NAV_BATCH_JOURNAL)) ? 1 : 0;
    for (const char *pcDir : {NAV_DIR_WAYPOINTS, NAV_DIR_ROUTES, NAV_DIR_TRACKS}) {
        DIR *pDir = opendir(test_support::HostPath(pcDir).c_str());
        while (pDir != nullptr) {
            const dirent *pEntry = readdir(pDir);
            if (pEntry == nullptr) {
                closedir(pDir);
                break;
            }
            const std::string sName = pEntry->d_name;
            n += sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".new") == 0 ? 1 : 0;
        }
    }
    return n;
}

// ---- The children: load, check, then save or receive until killed.

// Loads the store, prints what it found ("loaded whole|torn <generation>
// <track points>") and files every item not found; the generation reached.
U32 s_u32LoadAndFile(TRACK *pTrack, S32 *pk)
{
    // The store needs the kernel's mutexes and the value database only; the
    // tasks and timers are left out, which keeps each of the many starts short.
    MUTEX_Init();
    H_DATABASE_vInit();
    SetState(STATE_NORMAL_RUN);
    T_NAV_vInitTracksWaypointsRoutes();
    T_NAV_NVRAM_vScanCurrentTrack(pTrack);

    // What the restart found: the highest generation, and any record that
    // is not whole.
    U32 u32Generation = 0;
    bool bWhole = true;
    for (U16 u16Slot : kWaypoints) {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Slot);
        if (pWp->u8Status == NAV_SLOT_FREE) {
            continue;
        }
        const U32 g = pWp->u32DateTime;
        bWhole = bWhole && s_Waypoint(g, u16Slot).pt.x == pWp->pt.x && pWp->pt.y == u16Slot &&
                 std::strcmp(s_Waypoint(g, u16Slot).sName, pWp->sName) == 0;
        u32Generation = g > u32Generation ? g : u32Generation;
    }
    for (U16 u16Index : kRoutes) {
        const ROUTE *pRoute = T_NAV_pGetRoute(u16Index);
        if (pRoute->u32DateTime == 0) {
            continue;
        }
        const ROUTE expected = s_Route(pRoute->u32DateTime, u16Index);
        bWhole = bWhole && T_NAV_bCompareRoutes(&expected, pRoute);
        u32Generation = pRoute->u32DateTime > u32Generation ? pRoute->u32DateTime : u32Generation;
    }
    U16 it = 0;
    POINT pt{};
    U16 u16Depth = 0;
    S32 k = 0;
    while (U_NAV_eScanTrack(pTrack, &it, &pt, &u16Depth) != TRACKPOINT_INVALID) {
        bWhole = bWhole && pt.y * 2 == pt.x;
        k = pt.x / 10;
    }
    printf("loaded %s %u %u\n", bWhole ? "whole" : "torn", u32Generation, pTrack->sHeader.u16Count);

    // Items are filed in the default group the way the screens file them,
    // before any kill can come: what the group tree does not reach is
    // deleted at start. A loaded item was reached, so is filed already. An
    // item dated 0 is no valid item to file, hence generation 1 at least.
    const U16 u16Group = T_NAV_GROUP_DATA_nGetDefaultGroup();
    u32Generation = u32Generation > 0 ? u32Generation : 1;
    for (U16 u16Slot : kWaypoints) {
        if (T_NAV_pGetWaypoint(u16Slot)->u8Status == NAV_SLOT_FREE) {
            WAYPOINT wp = s_Waypoint(u32Generation, u16Slot);
            T_NAV_vSaveWaypoint(u16Slot, &wp, FALSE, FALSE);
            (void)T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot);
        }
    }
    for (U16 u16Index : kRoutes) {
        if (T_NAV_pGetRoute(u16Index)->u32DateTime == 0) {
            ROUTE route = s_Route(u32Generation, u16Index);
            // A valid index and record: the store refuses neither; the parent checks what reached storage.
            (void)T_NAV_bSaveRoute(u16Index, &route, FALSE);
            (void)T_NAV_GROUP_DATA_bAddLink(u16Group, static_cast<U16>(NAV_UID_ROUTE | u16Index));
        }
    }
    *pk = k;
    return u32Generation;
}

[[noreturn]] void s_vSaver()
{
    auto pTrack = std::make_unique<TRACK>();
    S32 k = 0;
    U32 u32Generation = s_u32LoadAndFile(pTrack.get(), &k);
    printf("saving\n");
    fflush(stdout);

    for (;;) {
        u32Generation++;
        for (U16 u16Slot : kWaypoints) {
            WAYPOINT wp = s_Waypoint(u32Generation, u16Slot);
            T_NAV_vSaveWaypoint(u16Slot, &wp, FALSE, FALSE);
        }
        for (U16 u16Index : kRoutes) {
            ROUTE route = s_Route(u32Generation, u16Index);
            (void)T_NAV_bSaveRoute(u16Index, &route, FALSE); // as at the load: the parent checks storage
        }
        for (int i = 0; i < kTrackPointsPerRound; i++) {
            TRACK *p = pTrack.get();
            const bool bFirst = p->sHeader.u16Count == 0;
            U_NAV_vAddTrackPoint(p, s_ptTrack(++k), 100, FALSE);
            const U16 u16Newest =
                static_cast<U16>((p->sHeader.u16FirstDelta + p->sHeader.u16Count - 2u) % TRACK_DELTA_COUNT);
            T_NAV_NVRAM_vAddCurrentTrackPoint(p, u16Newest, bFirst ? 0xFFFF : u16Newest, FALSE);
        }
    }
}

// One record of the transfer stream in wire order.
void s_vPutRecord(std::vector<U8> &stream, U8 u8Type, U16 u16Index, const void *pPayload, U32 u32Payload)
{
    std::vector<U8> record(NAV_DATA_HEADER_SIZE + u32Payload);
    const NAV_DATA_STRUCTURE_HEADER header{u8Type, NAV_DATA_VERSION, static_cast<U16>(record.size()), u16Index, 0};
    std::memcpy(record.data(), &header, sizeof header);
    std::memcpy(record.data() + NAV_DATA_HEADER_SIZE, pPayload, u32Payload);
    T_NAV_DATA_vHostToBigEndian(record.data());
    stream.insert(stream.end(), record.begin(), record.end());
}

// The whole store as a PC would send it back with every item of generation
// g: the group slots as loaded, the waypoints and routes of generation g.
std::vector<U8> s_Stream(U32 g)
{
    std::vector<U8> stream;
    for (U16 u16Slot = 0; u16Slot < NAV_WAYPOINT_SLOTS; u16Slot++) {
        WAYPOINT slot = *T_NAV_pGetWaypoint(u16Slot);
        if (std::find(std::begin(kWaypoints), std::end(kWaypoints), u16Slot) != std::end(kWaypoints)) {
            slot = s_Waypoint(g, u16Slot);
        } else if (slot.u8Status != NAV_SLOT_GROUP_HEADER && slot.u8Status != NAV_SLOT_GROUP_BODY) {
            continue;
        }
        s_vPutRecord(stream, NAV_DATA_TYPE_SLOT, u16Slot, &slot, NAV_DATA_SLOT_SIZE);
    }
    for (U16 u16Index : kRoutes) {
        const ROUTE route = s_Route(g, u16Index);
        s_vPutRecord(stream, NAV_DATA_TYPE_ROUTE, u16Index, &route, NAV_DATA_ROUTE_SIZE);
    }
    stream.resize((stream.size() / NAV_DATA_SEGMENT + 1) * NAV_DATA_SEGMENT, 0x1A); // the carrier's padding
    return stream;
}

// Receives the whole store again and again, one generation newer each time.
[[noreturn]] void s_vReceiver()
{
    auto pTrack = std::make_unique<TRACK>();
    S32 k = 0;
    U32 u32Generation = s_u32LoadAndFile(pTrack.get(), &k);
    printf("temporary files after the load: %d\nreceiving\n", s_nTemporaryFiles());
    fflush(stdout);
    for (;;) {
        std::vector<U8> stream = s_Stream(++u32Generation);
        T_NAV_DATA_vSaveBufferInit();
        for (size_t at = 0; at < stream.size(); at += NAV_DATA_SEGMENT) {
            T_NAV_DATA_vSaveBufferSegment(NAV_DATA_SEGMENT, stream.data() + at, nullptr);
        }
        T_NAV_DATA_vSaveBufferFree();
    }
}

// ---- The parent.

test_support::Child s_ForkChild(void (*pfChild)())
{
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    fflush(stdout);
    test_support::Child child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        pfChild();
    }
    close(fds[1]);
    child.out = fds[0];
    return child;
}

// The generation an item file holds (0: no file); -1 for a file that is
// not one whole record.
long long s_llWaypointFile(U16 u16Slot)
{
    const std::string sPath = ItemPath(NAV_DIR_WAYPOINTS, u16Slot);
    if (!Exists(sPath)) {
        return 0;
    }
    std::vector<U8> bytes = ReadFile(sPath);
    if (bytes.size() != 36) {
        return -1;
    }
    WAYPOINT wp{};
    std::memcpy(&wp, bytes.data() + 8, 28);
    const WAYPOINT expected = s_Waypoint(wp.u32DateTime, u16Slot);
    return std::memcmp(&wp, &expected, sizeof wp) == 0 ? static_cast<long long>(wp.u32DateTime) : -1;
}

long long s_llRouteFile(U16 u16Index)
{
    const std::string sPath = ItemPath(NAV_DIR_ROUTES, u16Index);
    if (!Exists(sPath)) {
        return 0;
    }
    std::vector<U8> bytes = ReadFile(sPath);
    if (bytes.size() != 136) {
        return -1;
    }
    ROUTE route{};
    std::memcpy(&route, bytes.data() + 8, 128);
    const ROUTE expected = s_Route(route.u32DateTime, u16Index);
    return std::memcmp(&route, &expected, sizeof route) == 0 ? static_cast<long long>(route.u32DateTime) : -1;
}

// The real firmware starts on the files and runs until its quit timer.
void s_vUnitStarts()
{
    const std::vector<std::string> args = test_support::ChildCommand({CORVEL_BINARY, "quit_sec", "1"});
    std::vector<char *> argv;
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    test_support::Child unit;
    ASSERT_EQ(0, posix_spawn(&unit.pid, argv[0], &actions, nullptr, argv.data(), environ));
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    unit.out = fds[0];
    const std::string out = test_support::ReadChild(unit);
    EXPECT_EQ(4, test_support::WaitChild(unit)) << out;
    EXPECT_EQ(std::string::npos, out.find("error:")) << out;
}

TEST(NavStoreProcess, KilledWhileSavingEveryItemIsOldOrNew)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayUs(0, 5000);
    std::vector<long long> seenWaypoints(std::size(kWaypoints), 0);
    std::vector<long long> seenRoutes(std::size(kRoutes), 0);
    unsigned uLastCount = 0;
    for (int round = 1; round <= 200; round++) {
        SCOPED_TRACE(round);
        test_support::Child saver = s_ForkChild(s_vSaver);
        ASSERT_GT(saver.pid, 0);
        const std::string text = test_support::ReadChild(saver, "saving\n");
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(saver.pid, SIGKILL); // before any check, so that no saver outlives a failure
        ASSERT_EQ(128 + SIGKILL, test_support::WaitChild(saver));
        const size_t uAt = text.find("loaded ");
        ASSERT_NE(std::string::npos, uAt) << text;
        char acState[8] = "";
        unsigned uGeneration = 0;
        unsigned uCount = 0;
        ASSERT_EQ(3, std::sscanf(text.c_str() + uAt, "loaded %7s %u %u", acState, &uGeneration, &uCount)) << text;
        ASSERT_STREQ("whole", acState) << text;
        EXPECT_GE(uCount + 2, uLastCount) << "the rebuilt track lost more than the point being written";
        for (size_t i = 0; i < std::size(kWaypoints); i++) {
            const long long llNow = s_llWaypointFile(kWaypoints[i]);
            ASSERT_GE(llNow, seenWaypoints[i]) << "waypoint " << kWaypoints[i];
            seenWaypoints[i] = llNow;
        }
        for (size_t i = 0; i < std::size(kRoutes); i++) {
            const long long llNow = s_llRouteFile(kRoutes[i]);
            ASSERT_GE(llNow, seenRoutes[i]) << "route " << kRoutes[i];
            seenRoutes[i] = llNow;
        }
        uLastCount = uCount;
    }
    EXPECT_GT(seenWaypoints[0], 0) << "the saves did go on between the kills";
    s_vUnitStarts();
}

TEST(NavStoreProcess, KilledWhileReceivingTheStoreEveryItemIsOldOrNew)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::vector<long long> seenWaypoints(std::size(kWaypoints), 0);
    std::vector<long long> seenRoutes(std::size(kRoutes), 0);
    int nRoundsLeavingTemporaries = 0;
    for (int round = 1; round <= 100; round++) {
        SCOPED_TRACE(round);
        test_support::Child receiver = s_ForkChild(s_vReceiver);
        ASSERT_GT(receiver.pid, 0);
        const std::string text = test_support::ReadChild(receiver, "receiving\n");
        EXPECT_NE(std::string::npos, text.find("temporary files after the load: 0\n")) << text;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(receiver.pid, SIGKILL);
        ASSERT_EQ(128 + SIGKILL, test_support::WaitChild(receiver));
        ASSERT_NE(std::string::npos, text.find("loaded whole ")) << text;
        // An item is never lost, never torn and never goes back: a cut
        // receive leaves each one as it was before, or as received.
        for (size_t i = 0; i < std::size(kWaypoints); i++) {
            const long long llNow = s_llWaypointFile(kWaypoints[i]);
            ASSERT_GE(llNow, std::max(seenWaypoints[i], 1LL)) << "waypoint " << kWaypoints[i];
            seenWaypoints[i] = llNow;
        }
        for (size_t i = 0; i < std::size(kRoutes); i++) {
            const long long llNow = s_llRouteFile(kRoutes[i]);
            ASSERT_GE(llNow, std::max(seenRoutes[i], 1LL)) << "route " << kRoutes[i];
            seenRoutes[i] = llNow;
        }
        nRoundsLeavingTemporaries += s_nTemporaryFiles() > 0 ? 1 : 0;
    }
    EXPECT_GT(seenWaypoints[0], 2) << "the receives did complete between the kills";
    EXPECT_GT(nRoundsLeavingTemporaries, 0) << "some kill did cut a receive before its journal was removed, "
                                               "so that the next load had a journal to finish or discard";
    s_vUnitStarts();
}

} // namespace

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] { return true; });
}
