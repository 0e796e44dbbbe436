// Item files and the current-track log: the bytes of a file, the state that
// stops writing, what the loader removes, keeps or refuses in a damaged
// store, and the log's rollover and rebuild after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "nav_store_fixture.h"
#include "u_nav.h"

namespace {

using namespace nav_test;

std::string Hex(const std::vector<U8> &bytes)
{
    std::string s;
    char ac[4];
    for (U8 b : bytes) {
        std::snprintf(ac, sizeof ac, "%02X", b);
        s += ac;
    }
    return s;
}

std::vector<U8> FromHex(const std::string &s)
{
    std::vector<U8> bytes;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        bytes.push_back(static_cast<U8>(std::stoul(s.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// An item file: header (version, type, record version 3, index) and record.
std::vector<U8> ItemFile(U32 u32Version, U8 u8Type, U16 u16Index, const std::vector<U8> &record)
{
    const U8 au8Header[8] = {static_cast<U8>(u32Version), static_cast<U8>(u32Version >> 8),
                             static_cast<U8>(u32Version >> 16), static_cast<U8>(u32Version >> 24),
                             u8Type, 3, static_cast<U8>(u16Index), static_cast<U8>(u16Index >> 8)};
    std::vector<U8> bytes(sizeof au8Header + record.size());
    std::copy(std::begin(au8Header), std::end(au8Header), bytes.begin());
    std::copy(record.begin(), record.end(), bytes.begin() + sizeof au8Header);
    return bytes;
}

std::vector<U8> SlotRecord(U8 u8StatusByte, const char *pcName, size_t uNameBytes = 12)
{
    std::vector<U8> record(28, 0);
    record[0] = u8StatusByte;
    record[1] = 2;
    for (size_t i = 0; i < uNameBytes && pcName[i] != 0; i++) {
        record[16 + i] = static_cast<U8>(pcName[i]);
    }
    return record;
}

std::vector<U8> Cut(std::vector<U8> bytes, size_t uSize)
{
    bytes.resize(uSize);
    return bytes;
}

using NavFileTest = NavStoreTest;

TEST_F(NavFileTest, WaypointFileBytes)
{
    WAYPOINT wp{};
    wp.u8Status = NAV_SLOT_WAYPOINT;
    wp.bHide = 1;
    wp.u8Icon = 3;
    wp.u16Depth = 1234;
    wp.u32DateTime = 0x12345678;
    wp.pt = POINT{-2, 0x01020304};
    std::strcpy(wp.sName, "WP1");
    T_NAV_NVRAM_vSaveWaypoint(&wp, 2999, FALSE);
    EXPECT_EQ("10420200" "02" "03" "B70B"            // header: version, type, record version, index
              "41" "03" "D204" "78563412"            // status and hide bit, icon, depth, date
              "FEFFFFFF" "04030201"                  // x, y
              "575031000000000000000000",            // name
              Hex(ReadFile(ItemPath(NAV_DIR_WAYPOINTS, 2999))));
    T_NAV_NVRAM_vSaveWaypoint(&wp, 3000, FALSE);
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_WAYPOINTS, 3000)));
}

TEST_F(NavFileTest, PointOfSaleWritesOnlyWhenOverridden)
{
    SetState(STATE_POINT_OF_SALE);
    ROUTE route = Route("R", {1});
    T_NAV_NVRAM_vSaveRoute(&route, 4, FALSE);
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_ROUTES, 4)));
    T_NAV_NVRAM_vSaveRoute(&route, 4, TRUE);
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_ROUTES, 4)));
    T_NAV_NVRAM_vDeleteRoute(4, FALSE);
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_ROUTES, 4)));
    T_NAV_NVRAM_vDeleteRoute(4, TRUE);
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_ROUTES, 4)));
    H_DATABASE_vDeleteEntry(FCID("CCST"));
    T_NAV_NVRAM_vSaveRoute(&route, 4, FALSE);
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_ROUTES, 4))) << "no state known: nothing written";
}

// Inside a batch a file changes only at the commit, and then in place (it
// keeps its inode, so no blocks are freed); the batch waits in its journal,
// which the commit removes.
TEST_F(NavFileTest, BatchWritesChangedFilesInPlaceAtTheCommit)
{
    const WAYPOINT same = Waypoint("SAME", 1, 1);
    const WAYPOINT before = Waypoint("BEFORE", 2, 2);
    const WAYPOINT after = Waypoint("AFTER", 3, 3);
    auto Inode = [](const std::string &sPath) {
        struct stat st {};
        return ::stat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const std::string sJournal = test_support::HostPath(NAV_BATCH_JOURNAL);
    struct Case {
        const char *pcName;
        std::vector<const WAYPOINT *> writes; // in the batch, in turn
        const WAYPOINT *pOnFlash;            // after the commit
    };
    const Case aCases[] = {
        {"the same bytes again", {&same}, &same},
        {"changed, then back", {&after, &same}, &same},
        {"changed", {&after}, &after},
        {"changed twice", {&before, &after}, &after},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        const std::string sPath = ItemPath(NAV_DIR_WAYPOINTS, 40);
        T_NAV_NVRAM_vSaveWaypoint(&same, 40, TRUE);
        const std::vector<U8> old = ReadFile(sPath);
        const auto inode = Inode(sPath);
        T_NAV_NVRAM_vBeginBatch();
        for (const WAYPOINT *pWrite : c.writes) {
            T_NAV_NVRAM_vSaveWaypoint(pWrite, 40, TRUE);
        }
        EXPECT_EQ(old, ReadFile(sPath)) << "untouched until the commit";
        EXPECT_TRUE(Exists(sJournal));
        EXPECT_FALSE(Exists(sPath + ".new"));
        T_NAV_NVRAM_vCommitBatch();
        EXPECT_FALSE(Exists(sJournal));
        EXPECT_EQ(inode, Inode(sPath));
        T_NAV_NVRAM_vSaveWaypoint(c.pOnFlash, 41, TRUE);
        std::vector<U8> expected = ReadFile(ItemPath(NAV_DIR_WAYPOINTS, 41));
        std::vector<U8> found = ReadFile(sPath);
        EXPECT_TRUE(std::equal(expected.begin() + 8, expected.end(), found.begin() + 8, found.end()))
            << "the record the last write gave";
    }
}

// A batch's journal as a commit leaves it: the items' bytes, then the table
// (kind, action 1 write / 2 delete, index, offset, length), the count, the
// mark and a CRC-32 (MPEG-2 form) of everything before it.
struct JournalEntry {
    U8 u8Kind; // 0 waypoint slots, 1 routes, 2 tracks
    U8 u8Action;
    U16 u16Index;
    std::vector<U8> file; // written: the item file's bytes
};

std::vector<U8> Journal(const std::vector<JournalEntry> &entries)
{
    std::vector<U8> bytes;
    std::vector<U8> table;
    auto Put32 = [](std::vector<U8> &out, U32 v) {
        for (int i = 0; i < 4; i++) {
            out.push_back(static_cast<U8>(v >> (8 * i)));
        }
    };
    for (const JournalEntry &e : entries) {
        table.insert(table.end(), {e.u8Kind, e.u8Action, static_cast<U8>(e.u16Index), static_cast<U8>(e.u16Index >> 8)});
        Put32(table, static_cast<U32>(bytes.size()));
        Put32(table, static_cast<U32>(e.file.size()));
        bytes.insert(bytes.end(), e.file.begin(), e.file.end());
    }
    bytes.insert(bytes.end(), table.begin(), table.end());
    Put32(bytes, static_cast<U32>(entries.size()));
    Put32(bytes, 0x314A564E);
    U32 u32Crc = 0xFFFFFFFF;
    for (U8 b : bytes) {
        u32Crc ^= static_cast<U32>(b) << 24;
        for (int i = 0; i < 8; i++) {
            u32Crc = (u32Crc & 0x80000000u) ? (u32Crc << 1) ^ 0x04C11DB7u : u32Crc << 1;
        }
    }
    Put32(bytes, u32Crc);
    return bytes;
}

// A journal the load meets: a whole one is applied (written items over their
// files or as new files, deleted ones removed, entries naming no item and a
// FIFO in an item's place passed over), one cut or damaged before its CRC is
// discarded with every item left as it was; either way it is gone after.
TEST_F(NavFileTest, LoadFinishesAWholeJournalAndDiscardsAnUnfinishedOne)
{
    const std::string wpts = test_support::HostPath(NAV_DIR_WAYPOINTS);
    const std::string sJournal = test_support::HostPath(NAV_BATCH_JOURNAL);
    std::vector<U8> goodRoute(128, 0);
    goodRoute[0] = 2, goodRoute[4] = 9, goodRoute[8] = 'R';
    const std::vector<U8> whole = Journal({
        {0, 1, 50, ItemFile(0x24210, 2, 50, SlotRecord(1, "NEW50"))},
        {0, 2, 51, {}},
        {1, 1, 5, ItemFile(0x24210, 3, 5, goodRoute)},
        {0, 1, 52, ItemFile(0x24210, 2, 52, SlotRecord(1, "NEW52"))},
        {7, 1, 1, ItemFile(0x24210, 2, 1, SlotRecord(1, "NOKIND"))},
        {0, 1, 3000, ItemFile(0x24210, 2, 3000, SlotRecord(1, "HIGH"))},
    });
    std::vector<U8> damaged = whole;
    damaged[20] ^= 1;
    struct Case {
        const char *pcName;
        std::vector<U8> journal;
        bool bApplied;
    };
    const Case aCases[] = {
        {"whole", whole, true},
        {"cut before its last bytes", Cut(whole, whole.size() - 3), false},
        {"a byte damaged", damaged, false},
        {"only a few bytes", Cut(whole, 5), false},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        WriteFile(wpts + "/50", ItemFile(0x24210, 2, 50, SlotRecord(1, "OLD50")));
        WriteFile(wpts + "/51", ItemFile(0x24210, 2, 51, SlotRecord(1, "OLD51")));
        ASSERT_EQ(0, ::mkfifo((wpts + "/52").c_str(), 0644));
        WriteFile(sJournal, c.journal);
        Reload();
        EXPECT_FALSE(Exists(sJournal));
        EXPECT_STREQ(c.bApplied ? "NEW50" : "OLD50", T_NAV_pGetWaypoint(50)->sName);
        EXPECT_EQ(!c.bApplied, Exists(wpts + "/51"));
        EXPECT_EQ(c.bApplied ? 2u : 0u, T_NAV_pGetRoute(5)->nCount);
        struct stat st {};
        EXPECT_TRUE(::stat((wpts + "/52").c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "left as it is";
        EXPECT_FALSE(Exists(wpts + "/3000"));
        ::unlink((wpts + "/52").c_str());
    }
}

// A store seeded with every kind of damage loads what is good, removes only
// what the rules remove, and leaves the rest where it lies.
TEST_F(NavFileTest, DamagedStoreLoadsTheGoodItems)
{
    const std::string wpts = test_support::HostPath(NAV_DIR_WAYPOINTS);
    const std::string routes = test_support::HostPath(NAV_DIR_ROUTES);
    const std::string tracks = test_support::HostPath(NAV_DIR_TRACKS);
    struct Seed {
        std::string sPath;
        std::vector<U8> bytes;
        bool bLoaded;  // shows up in the table
        bool bKept;    // still on flash afterwards
    };
    std::vector<U8> hugeRoute(128, 0);
    hugeRoute[0] = 0x60, hugeRoute[1] = 0xEA; // 60000 waypoints
    std::vector<U8> goodRoute(128, 0);
    goodRoute[0] = 2, goodRoute[4] = 9, goodRoute[8] = 'R';
    std::vector<U8> hugeTrack(60, 0);
    hugeTrack[0] = 0x60, hugeTrack[1] = 0xEA;
    std::vector<U8> badDelta(60, 0);
    badDelta[0] = 3, badDelta[2] = 0x4B, badDelta[3] = 0x55; // first delta 21835: past the ring
    std::vector<U8> goodTrack(131072, 0);
    goodTrack[0] = 3, goodTrack[40] = 'T';
    const std::vector<U8> headerOnly = Cut(ItemFile(0x24210, 1, 6, goodTrack), 8 + 60);
    const std::vector<Seed> aSeeds = {
        {wpts + "/10", ItemFile(0x24210, 2, 10, SlotRecord(1, "GOOD")), true, true},
        {wpts + "/11", Cut(ItemFile(0x24210, 2, 11, SlotRecord(1, "CUT")), 20), false, true},
        {wpts + "/12", ItemFile(0x24211, 2, 12, SlotRecord(1, "OLDFS")), false, false},
        {wpts + "/13", ItemFile(0x24210, 2, 14, SlotRecord(1, "OTHERNAME")), false, true},
        {wpts + "/15", ItemFile(0x24210, 2, 15, SlotRecord(1, "UNTERMINATED", 12)), false, true},
        {wpts + "/16", ItemFile(0x24210, 2, 16, SlotRecord(5, "STATUS5")), false, true},
        {wpts + "/17", ItemFile(0x24210, 3, 17, goodRoute), false, true},
        {wpts + "/3000", ItemFile(0x24210, 2, 3000, SlotRecord(1, "HIGH")), false, false},
        {wpts + "/018", ItemFile(0x24210, 2, 18, SlotRecord(1, "ZEROS")), false, true},
        {wpts + "/19.new", ItemFile(0x24210, 2, 19, SlotRecord(1, "TEMP")), false, false},
        {wpts + "/21.new.new", ItemFile(0x24210, 2, 21, SlotRecord(1, "TEMP")), false, true},
        {tracks + "/7.new", Cut(ItemFile(0x24210, 1, 7, goodTrack), 30), false, false},
        {wpts + "/notes", {'h', 'i'}, false, true},
        {routes + "/3", ItemFile(0x24210, 3, 3, hugeRoute), false, true},
        {routes + "/4", ItemFile(0x24210, 3, 4, goodRoute), true, true},
        {routes + "/60", ItemFile(0x24210, 3, 60, goodRoute), false, false},
        {tracks + "/1", ItemFile(0x24210, 1, 1, goodTrack), true, true},
        {tracks + "/2", ItemFile(0x24210, 1, 2, hugeTrack), false, true},
        {tracks + "/5", ItemFile(0x24210, 1, 5, badDelta), false, true},
        {tracks + "/6", headerOnly, false, true},
    };
    // Flash holds nothing but the seeds: no group tree, as in a store written
    // before items were grouped, so the start links every good item into a
    // new root instead of collecting it as unreached.
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    for (const Seed &seed : aSeeds) {
        WriteFile(seed.sPath, seed.bytes);
    }
    // A folder with an item's name, and one named like nothing.
    ASSERT_EQ(0, ::mkdir((wpts + "/20").c_str(), 0755));
    Reload();

    EXPECT_STREQ("GOOD", T_NAV_pGetWaypoint(10)->sName);
    for (U32 slot : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u}) {
        EXPECT_EQ(NAV_SLOT_FREE, T_NAV_pGetWaypoint(slot)->u8Status) << slot;
    }
    EXPECT_EQ(0u, T_NAV_pGetRoute(3)->nCount);
    EXPECT_EQ(2u, T_NAV_pGetRoute(4)->nCount);
    EXPECT_EQ(3, T_NAV_pGetTrackHeader(1)->u16Count);
    EXPECT_EQ(0, T_NAV_pGetTrackHeader(2)->u16Count);
    EXPECT_EQ(0, T_NAV_pGetTrackHeader(5)->u16Count);
    for (const Seed &seed : aSeeds) {
        EXPECT_EQ(seed.bKept, Exists(seed.sPath)) << seed.sPath;
    }
    struct stat st {};
    EXPECT_EQ(0, ::stat((wpts + "/20").c_str(), &st)) << "a folder is never removed";
    const NAV_SCAN_REPORT *pReport = T_NAV_NVRAM_pLastScanReport();
    EXPECT_EQ(3u, pReport->u32Loaded);
    EXPECT_EQ(5u, pReport->u32Removed) << "one of another version, two indexes out of range, two temporaries";
    EXPECT_EQ(7u, pReport->u32Refused);
    EXPECT_EQ(0, T_NAV_pGetTrackHeader(6)->u16Count) << "a header without its steps is no track";

    // A track file cut short loads as an empty track, never as the one
    // read before it.
    (void)T_NAV_NVRAM_pLoadTrack(1);
    T_NAV_NVRAM_vReleaseTrack();
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(6);
    EXPECT_EQ(0, pTrack->sHeader.u16Count) << "the header alone is no whole track";
    T_NAV_NVRAM_vReleaseTrack();
}

// What the load leaves unloaded or deletes is said in the log, one line a
// file naming it and what was done.
TEST_F(NavFileTest, EveryItemLeftOutAtTheLoadIsLogged)
{
    const std::string wpts = test_support::HostPath(NAV_DIR_WAYPOINTS);
    const std::string tracks = test_support::HostPath(NAV_DIR_TRACKS);
    std::vector<U8> track(131072, 0);
    track[0] = 3, track[40] = 'T';
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    WriteFile(wpts + "/13", ItemFile(0x24210, 2, 14, SlotRecord(1, "OTHERNAME")));
    WriteFile(wpts + "/40", ItemFile(0x24210, 2, 40, SlotRecord(0xFF, "")));
    WriteFile(tracks + "/6", Cut(ItemFile(0x24210, 1, 6, track), 8 + 60));
    WriteFile(test_support::HostPath(NAV_LOG_PREVIOUS), {1, 2, 3});
    testing::internal::CaptureStdout();
    Reload();
    auto pTrack = std::make_unique<TRACK>();
    T_NAV_NVRAM_vScanCurrentTrackFile(pTrack.get(), NAV_LOG_PREVIOUS);
    const std::string sLog = testing::internal::GetCapturedStdout();
    struct Line {
        std::string sFile;
        const char *pcDone;
    };
    for (const Line &l : {Line{"wpts/13 holds another item's index", "not loaded (kept)"},
                          Line{"wpts/40, a group slot (status 63)", "deleted"},
                          Line{"tracks/6 not loaded (cut short", "kept"},
                          Line{"cr_track/track.1 cut inside its start", "deleted"}}) {
        const size_t at = sLog.find(l.sFile);
        ASSERT_NE(at, std::string::npos) << l.sFile << " in\n" << sLog;
        EXPECT_NE(sLog.substr(at, sLog.find('\n', at) - at).find(l.pcDone), std::string::npos) << l.sFile;
    }
}

// A file where the waypoint folder belongs is kept aside, and the folder is
// made anew so that waypoints can be stored again.
TEST_F(NavFileTest, WaypointFolderReplacedByAFileIsMovedAside)
{
    const std::string wpts = test_support::HostPath(NAV_DIR_WAYPOINTS);
    T_NAV_NVRAM_vErase();
    std::filesystem::remove_all(wpts);
    WriteFile(wpts, {'x'});
    testing::internal::CaptureStdout();
    Reload();
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_NE(sLog.find("wpts was not a folder; kept as /usr/corvel/wpts.damaged"), std::string::npos) << sLog;
    struct stat st {};
    ASSERT_EQ(0, ::stat(wpts.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(Exists(wpts + ".damaged"));
    WAYPOINT w = Waypoint("AGAIN", 10, 10);
    const U16 u16Slot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    ASSERT_NE(u16Slot, NAV_UID_NONE);
    EXPECT_TRUE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Slot)));
    std::filesystem::remove(wpts + ".damaged");
}

TEST_F(NavFileTest, FullTrackLoadsAndAShortOneIsEmpty)
{
    auto pTrack = std::make_unique<TRACK>();
    for (S32 i = 0; i < 100; i++) {
        U_NAV_vAddTrackPoint(pTrack.get(), POINT{i * 10, i * 5}, 7, FALSE);
    }
    T_NAV_NVRAM_vSaveTrack(pTrack.get(), 3, FALSE);
    std::vector<U8> bytes = ReadFile(ItemPath(NAV_DIR_TRACKS, 3));
    ASSERT_EQ(8u + 131072u, bytes.size());
    bytes.resize(5000);
    WriteFile(ItemPath(NAV_DIR_TRACKS, 4), bytes);
    TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(3);
    EXPECT_EQ(100, pLoaded->sHeader.u16Count);
    EXPECT_EQ(0, std::memcmp(pLoaded->aDelta, pTrack->aDelta, sizeof pTrack->aDelta));
    T_NAV_NVRAM_vReleaseTrack();
    pLoaded = T_NAV_NVRAM_pLoadTrack(4);
    EXPECT_EQ(0, pLoaded->sHeader.u16Count);
    T_NAV_NVRAM_vReleaseTrack();
}

// The send reads a track's record as it lies after the file's header, by
// the file's path or by its name in the tracks' folder held open for the
// send: the whole file gives its bytes; a file cut anywhere, one of another
// kind or version, or none at all is refused.
TEST_F(NavFileTest, TrackRecordReadForTheSendIsWholeOrRefused)
{
    auto pTrack = std::make_unique<TRACK>();
    for (S32 i = 0; i < 40; i++) {
        U_NAV_vAddTrackPoint(pTrack.get(), POINT{i * 30, -i * 20}, 3, FALSE);
    }
    T_NAV_NVRAM_vSaveTrack(pTrack.get(), 2, FALSE);
    const std::vector<U8> whole = ReadFile(ItemPath(NAV_DIR_TRACKS, 2));
    ASSERT_EQ(NAV_FILE_HEADER_BYTES + NAV_TRACK_RECORD_BYTES, whole.size());
    const int nFolder = T_NAV_NVRAM_nOpenTrackFolder();
    ASSERT_GE(nFolder, 0);

    struct Case {
        const char *pcWhat;
        size_t uKeep;   // bytes of the file kept
        size_t uByte;   // a byte of the header changed (npos: none)
    };
    constexpr size_t npos = static_cast<size_t>(-1);
    const Case aCases[] = {
        {"the header only", NAV_FILE_HEADER_BYTES, npos},
        {"cut inside the header", 5, npos},
        {"one byte short", whole.size() - 1, npos},
        {"empty", 0, npos},
        {"another kind", whole.size(), 4},
        {"another layout version", whole.size(), 0},
    };
    for (const int nWay : {-1, nFolder}) {
        SCOPED_TRACE(nWay < 0 ? "by path" : "in the open folder");
        std::vector<U8> record(NAV_TRACK_RECORD_BYTES);
        ASSERT_TRUE(T_NAV_NVRAM_bReadTrackRecord(2, record.data(), nWay));
        EXPECT_TRUE(std::equal(record.begin(), record.end(), whole.begin() + NAV_FILE_HEADER_BYTES));
        for (const Case &c : aCases) {
            std::vector<U8> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.uKeep));
            if (c.uByte != npos) {
                bytes[c.uByte] ^= 0x5A;
            }
            WriteFile(ItemPath(NAV_DIR_TRACKS, 6), bytes);
            EXPECT_FALSE(T_NAV_NVRAM_bReadTrackRecord(6, record.data(), nWay)) << c.pcWhat;
        }
        ::unlink(ItemPath(NAV_DIR_TRACKS, 6).c_str());
        EXPECT_FALSE(T_NAV_NVRAM_bReadTrackRecord(6, record.data(), nWay)) << "no file";
        EXPECT_FALSE(T_NAV_NVRAM_bReadTrackRecord(-1, record.data(), nWay)) << "an index below the table";
        EXPECT_FALSE(T_NAV_NVRAM_bReadTrackRecord(static_cast<S32>(NAV_TRACK_SLOTS), record.data(), nWay))
            << "an index past the table";
    }
    T_NAV_NVRAM_vCloseTrackFolder(nFolder);
}

// The log as the navigation task writes it: each new ring entry appended.
class NavLogTest : public NavStoreTest {
protected:
    std::unique_ptr<TRACK> m_pTrack = std::make_unique<TRACK>();
    void Add(POINT pt, U16 u16Depth, bool bGap)
    {
        TRACK *pTrack = m_pTrack.get();
        const bool bFirst = pTrack->sHeader.u16Count == 0;
        U_NAV_vAddTrackPoint(pTrack, pt, u16Depth, bGap ? TRUE : FALSE);
        const U32 n = TRACK_DELTA_COUNT;
        const U16 u16Newest =
            static_cast<U16>((pTrack->sHeader.u16FirstDelta + pTrack->sHeader.u16Count - 2u) % n);
        const U16 u16Entry = bGap ? static_cast<U16>((u16Newest + n - 2) % n) : u16Newest;
        T_NAV_NVRAM_vAddCurrentTrackPoint(pTrack, u16Entry, bFirst ? 0xFFFF : u16Newest, bGap ? TRUE : FALSE);
    }
    struct Pt {
        POINT pt;
        U16 u16Depth;
        TRACKPOINT_TYPE eType;
        bool operator==(const Pt &o) const
        {
            return pt.x == o.pt.x && pt.y == o.pt.y && u16Depth == o.u16Depth && eType == o.eType;
        }
    };
    static std::vector<Pt> Points(TRACK *pTrack)
    {
        std::vector<Pt> points;
        U16 it = 0;
        Pt p{};
        while ((p.eType = U_NAV_eScanTrack(pTrack, &it, &p.pt, &p.u16Depth)) != TRACKPOINT_INVALID) {
            points.push_back(p);
        }
        return points;
    }
};

TEST_F(NavLogTest, NewFileBaseThenSixBytesPerPoint)
{
    Add(POINT{1000, 2000}, 0, false);
    EXPECT_EQ(10, T_NAV_NVRAM_s32CurrentTrackOffset());
    Add(POINT{1100, 2050}, 300, false);
    Add(POINT{1200, 2100}, 301, false);
    EXPECT_EQ(22, T_NAV_NVRAM_s32CurrentTrackOffset());
    EXPECT_EQ("E8030000" "D0070000" "0000" "6400" "3200" "2C01" "6400" "3200" "2D01",
              Hex(ReadFile(test_support::HostPath(NAV_LOG_CURRENT))));
}

TEST_F(NavLogTest, RolloverAndRebuildAfterRestart)
{
    S32 x = -20038000; // crosses the 180-degree meridian on its way east
    for (S32 i = 0; i < 22000; i++) {
        x += 31;
        if (x > 20038300) {
            x -= 40076600;
        }
        Add(POINT{x, 1000 + (i % 50)}, static_cast<U16>(i), i % 5000 == 4999);
    }
    EXPECT_TRUE(Exists(test_support::HostPath(NAV_LOG_PREVIOUS)));
    EXPECT_LT(T_NAV_NVRAM_s32CurrentTrackOffset(), 2000) << "the log began a new file";

    auto pRebuilt = std::make_unique<TRACK>();
    T_NAV_NVRAM_vScanCurrentTrack(pRebuilt.get());
    const std::vector<Pt> expected = Points(m_pTrack.get());
    const std::vector<Pt> rebuilt = Points(pRebuilt.get());
    ASSERT_EQ(expected.size(), rebuilt.size());
    // The base point of the ring carries no depth in a scan; the rest must match.
    for (size_t i = 1; i < expected.size(); i++) {
        ASSERT_TRUE(expected[i] == rebuilt[i]) << i;
    }
    size_t uGaps = 0;
    for (const Pt &p : rebuilt) {
        uGaps += p.eType == TRACKPOINT_GAP ? 1 : 0;
    }
    EXPECT_GE(uGaps, 1u);
}

TEST_F(NavLogTest, RecordCutShortIsCutOffBeforeTheNextAppend)
{
    Add(POINT{0, 0}, 0, false);
    Add(POINT{10, 10}, 1, false);
    const std::string sLog = test_support::HostPath(NAV_LOG_CURRENT);
    std::vector<U8> bytes = ReadFile(sLog);
    bytes.push_back(0x55); // a power cut in the middle of the next record
    bytes.push_back(0x55);
    WriteFile(sLog, bytes);

    auto pRebuilt = std::make_unique<TRACK>();
    T_NAV_NVRAM_vScanCurrentTrack(pRebuilt.get());
    EXPECT_EQ(16, T_NAV_NVRAM_s32CurrentTrackOffset());
    *m_pTrack = *pRebuilt;
    Add(POINT{20, 20}, 2, false);
    auto pAgain = std::make_unique<TRACK>();
    T_NAV_NVRAM_vScanCurrentTrack(pAgain.get());
    EXPECT_EQ(20, pAgain->sHeader.ptLast.x);
    EXPECT_EQ(3, pAgain->sHeader.u16Count);
}

TEST_F(NavLogTest, DamagedLogFilesAreDeleted)
{
    const std::string sLog = test_support::HostPath(NAV_LOG_PREVIOUS);
    struct Case {
        const char *pcName;
        std::string sHex;
        bool bKept;
    } const aCases[] = {
        {"gap marker only", "FF7FFF7F" "00800080" "0000", false},
        {"northing out of range", "00000000" "AFD0EB00" "0000", false},
        {"good base", "00000000" "00000000" "0000" "0100", true},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        WriteFile(sLog, FromHex(c.sHex));
        auto pTrack = std::make_unique<TRACK>();
        T_NAV_NVRAM_vScanCurrentTrackFile(pTrack.get(), NAV_LOG_PREVIOUS);
        EXPECT_EQ(c.bKept, Exists(sLog));
    }
}

TEST_F(NavLogTest, DeleteAllLeavesTheLogAndEveryItemFileGoes)
{
    Add(POINT{0, 0}, 0, false);
    WAYPOINT wp = Waypoint("W", 5, 5);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
    ROUTE dateOnly = Route("D", {}, 42);
    T_NAV_nAddRoute(&dateOnly);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("ICWP"), u16Slot, P_NORMAL));
    T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
    EXPECT_TRUE(Exists(test_support::HostPath(NAV_LOG_CURRENT)));
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_WAYPOINTS, u16Slot)));
    EXPECT_FALSE(Exists(ItemPath(NAV_DIR_ROUTES, 0))) << "a route with only a date goes too";
    U32 u32Cursor = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr));
    EXPECT_EQ(0xFFFFu, u32Cursor);
    Reload();
    EXPECT_FALSE(T_NAV_bWaypointsExist());
    EXPECT_EQ(0u, T_NAV_pGetRoute(0)->u32DateTime);
}

} // namespace
