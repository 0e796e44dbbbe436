// The file layer: listings, attributes, sizes, end of file, deletion and the
// deferred sync.
#include "linux_fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "test_root.h"

namespace {

using test_support::HostPath;

// Board path of the test directory.
const std::string BOARD_DIR = "/usr/corvel/fstest";

// Takes a board path and writes to its place under the host root. The stream closes on return, so
// the full size is on file before a test reads the status.
void s_writeFile(const std::string &boardPath, std::size_t size)
{
    std::ofstream out(HostPath(boardPath), std::ios::binary);
    out << std::string(size, 'x');
}

// Each test gets a fresh tree: a.txt with 5 bytes, b.bin with 1000 and an empty directory sub.
// rmdir removes only empty directories, so a test that adds entries must delete them itself, or
// the tree stays behind for the next test.
struct Listing : testing::Test {
    void SetUp() override
    {
        ::mkdir(HostPath(BOARD_DIR).c_str(), 0755);
        ::mkdir(HostPath(BOARD_DIR + "/sub").c_str(), 0755);
        s_writeFile(BOARD_DIR + "/a.txt", 5);
        s_writeFile(BOARD_DIR + "/b.bin", 1000);
    }
    void TearDown() override
    {
        std::remove(HostPath(BOARD_DIR + "/a.txt").c_str());
        std::remove(HostPath(BOARD_DIR + "/b.bin").c_str());
        ::rmdir(HostPath(BOARD_DIR + "/sub").c_str());
        ::rmdir(HostPath(BOARD_DIR).c_str());
    }
};

struct Entry {
    std::string fullName;
    U32 size;
    U8 attr;
};

// Reads from the current position to the end and leaves the listing there; a second pass needs
// FS_RewindDir first. Entries are keyed by name because a directory has no fixed order.
std::map<std::string, Entry> s_list(FS_DIR *dir)
{
    std::map<std::string, Entry> entries;
    while (CORVEL_DIRENT *ent = FS_ReadDir(dir)) {
        char name[FS_MAX_NAME];
        FS_DirEnt2Name(ent, name);
        // Preset to a value other than 0, so that a call that writes nothing cannot pass for a
        // plain file.
        U8 attr = 0xAA;
        FS_DirEnt2Attr(ent, &attr);
        entries[name] = {ent->full_name, FS_DirEnt2Size(ent), attr};
    }
    return entries;
}

TEST_F(Listing, ListsEntriesWithFullNamesSizesAndDirectoryFlags)
{
    FS_DIR *dir = FS_OpenDir(BOARD_DIR.c_str());
    ASSERT_NE(nullptr, dir);
    std::map<std::string, Entry> entries = s_list(dir);
    ASSERT_EQ(3U, entries.size()) << "\".\" and \"..\" are skipped";
    EXPECT_EQ(BOARD_DIR + "/a.txt", entries["a.txt"].fullName);
    EXPECT_EQ(5U, entries["a.txt"].size);
    EXPECT_EQ(0, entries["a.txt"].attr);
    EXPECT_EQ(1000U, entries["b.bin"].size);
    EXPECT_EQ(FS_ATTR_DIRECTORY, entries["sub"].attr);

    // Rewinding starts the listing again.
    FS_RewindDir(dir);
    EXPECT_EQ(3U, s_list(dir).size());
    FS_CloseDir(dir);
}

TEST_F(Listing, EmptyMissingAndBadListings)
{
    FS_DIR *dir = FS_OpenDir((BOARD_DIR + "/sub").c_str());
    ASSERT_NE(nullptr, dir);
    EXPECT_EQ(nullptr, FS_ReadDir(dir)) << "an empty directory ends at once";
    FS_CloseDir(dir);

    EXPECT_EQ(nullptr, FS_OpenDir("/usr/corvel/no-such-dir"));
    EXPECT_EQ(nullptr, FS_OpenDir((BOARD_DIR + "/a.txt").c_str()));
    EXPECT_EQ(nullptr, FS_OpenDir(nullptr));
    EXPECT_EQ(nullptr, FS_OpenDir(std::string(256, 'a').c_str())) << "a path of 256 characters";
    EXPECT_EQ(nullptr, FS_ReadDir(nullptr));
    // These two calls return nothing to check; the test passes by surviving them.
    FS_CloseDir(nullptr);
    FS_RewindDir(nullptr);
}

TEST_F(Listing, UnreadableEntryEndsTheListing)
{
    // A link to nothing has no status to read.
    const std::string lonely = BOARD_DIR + "/sub";
    ASSERT_EQ(0, ::symlink("/nowhere/at/all", HostPath(lonely + "/dangling").c_str()));
    FS_DIR *dir = FS_OpenDir(lonely.c_str());
    ASSERT_NE(nullptr, dir);
    // The result is the same null as at the normal end, so a caller cannot tell a failed entry
    // from a finished listing.
    EXPECT_EQ(nullptr, FS_ReadDir(dir));
    FS_CloseDir(dir);
    // Removes the link itself, not its target. It must go before TearDown, whose rmdir of sub
    // would otherwise fail.
    std::remove(HostPath(lonely + "/dangling").c_str());
}

TEST_F(Listing, LongNamesAreCutInTheFullNameButReadCorrectly)
{
    // A directory path of 200 characters and an entry name of 200: together
    // longer than the full name holds.
    std::string deep = BOARD_DIR;
    // The path starts at 18 characters and grows by 41 a round: 59, 100, 141, 182, 223. That makes
    // five levels, still below the 256 characters that FS_OpenDir refuses.
    while (deep.size() < 200) {
        deep += "/" + std::string(40, 'd');
        ::mkdir(HostPath(deep).c_str(), 0755);
    }
    const std::string longName(200, 'n');
    s_writeFile(deep + "/" + longName, 17);

    FS_DIR *dir = FS_OpenDir(deep.c_str());
    ASSERT_NE(nullptr, dir);
    CORVEL_DIRENT *ent = FS_ReadDir(dir);
    ASSERT_NE(nullptr, ent);
    // The last byte of the buffer is kept for the terminator.
    EXPECT_EQ(static_cast<std::size_t>(FS_MAX_NAME - 1), std::strlen(ent->full_name));
    // Compares the whole cut name with the same number of leading characters of the real path:
    // only the tail may be lost.
    EXPECT_EQ(0, (deep + "/" + longName).compare(0, FS_MAX_NAME - 1, ent->full_name));
    // The status belongs to the entry itself, whatever the cut.
    EXPECT_EQ(17U, FS_DirEnt2Size(ent));
    char name[FS_MAX_NAME];
    FS_DirEnt2Name(ent, name);
    // The full name has lost its tail by now, so the entry name cannot have been taken from it.
    EXPECT_EQ(longName, name);
    FS_CloseDir(dir);

    std::remove(HostPath(deep + "/" + longName).c_str());
    // Works from the deepest directory upwards, since each one must be empty before it can go;
    // BOARD_DIR itself is left to TearDown.
    while (deep != BOARD_DIR) {
        ::rmdir(HostPath(deep).c_str());
        deep.erase(deep.rfind('/'));
    }
}

TEST_F(Listing, AttributesOfPaths)
{
    EXPECT_EQ(FS_ATTR_DIRECTORY, FS_GetFileAttributes(BOARD_DIR.c_str()));
    EXPECT_EQ(0, FS_GetFileAttributes((BOARD_DIR + "/a.txt").c_str()));
    // A missing path and a null path give the same value, which differs from the 0 of a plain
    // file.
    EXPECT_EQ(FS_ATTR_MISSING, FS_GetFileAttributes((BOARD_DIR + "/none").c_str()));
    EXPECT_EQ(FS_ATTR_MISSING, FS_GetFileAttributes(nullptr));
}

TEST_F(Listing, SizeKeepsThePositionAndEndOfFileLooksAhead)
{
    FILE *f = std::fopen(HostPath(BOARD_DIR + "/b.bin").c_str(), "rb");
    ASSERT_NE(nullptr, f);
    char head[3];
    // Moves off the start, so that a size query which rewinds the stream instead of restoring the
    // position would be noticed.
    ASSERT_EQ(3U, std::fread(head, 1, 3, f));
    EXPECT_EQ(1000U, FS_GetFileSize(f));
    EXPECT_EQ(3L, std::ftell(f));
    EXPECT_EQ(0, LS_feof(f));
    EXPECT_EQ(3L, std::ftell(f)) << "the look-ahead character is put back";
    // Offset 999 is the last of the 1000 bytes, so the end is not reached yet.
    ASSERT_EQ(0, std::fseek(f, 999, SEEK_SET));
    EXPECT_EQ(0, LS_feof(f));
    EXPECT_EQ('x', std::fgetc(f));
    // No read has failed so far, so the standard feof would still say 0; LS_feof finds the end by
    // trying the next character.
    EXPECT_EQ(1, LS_feof(f));
    EXPECT_EQ(0, LS_fclose(f));

    // A stream that cannot seek has no size.
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    FILE *pipeIn = ::fdopen(fds[0], "r");
    EXPECT_EQ(0xFFFFFFFFU, FS_GetFileSize(pipeIn));
    // This also closes fds[0], which the stream owns since fdopen; only the write end is left to
    // close by hand.
    std::fclose(pipeIn);
    ::close(fds[1]);
    EXPECT_EQ(0xFFFFFFFFU, FS_GetFileSize(nullptr));
    EXPECT_EQ(1, LS_feof(nullptr));
    EXPECT_EQ(EOF, LS_fclose(nullptr));
}

TEST_F(Listing, RemoveDeletesAndAlwaysSucceeds)
{
    EXPECT_EQ(0, FS_Remove((BOARD_DIR + "/a.txt").c_str()));
    EXPECT_EQ(FS_ATTR_MISSING, FS_GetFileAttributes((BOARD_DIR + "/a.txt").c_str()));
    // Deleting a file that is gone also returns 0, so the result proves nothing; the attributes
    // have to be asked, as above.
    EXPECT_EQ(0, FS_Remove((BOARD_DIR + "/a.txt").c_str()));
    EXPECT_EQ(0, FS_Remove(nullptr));
}

// Waits until the sync thread has made `count` flushes. The limit is only a
// bound: a flush of the file system takes seconds on a machine busy writing.
bool s_waitForFlushes(U32 count, std::chrono::milliseconds limit = std::chrono::seconds(120))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (LS_sync_u32Flushes() < count) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(DeferredSync, ClosesAreMergedIntoFewFlushes)
{
    LS_sync_vInit();
    LS_sync_vInit(); // a second start makes no second thread
    // The count runs on for the whole process and earlier closes may have added to it, so each
    // check is relative to this reading.
    const U32 start = LS_sync_u32Flushes();
    const std::string path = test_support::DataDir() + "/sync.txt";

    // Two closes within a second: one flush.
    for (int i = 0; i < 2; ++i) {
        FILE *f = std::fopen(path.c_str(), "w");
        ASSERT_NE(nullptr, f);
        std::fputs("data", f);
        EXPECT_EQ(0, LS_fclose(f));
    }
    ASSERT_TRUE(s_waitForFlushes(start + 1));
    // Time for a wrong second flush to show up, in case the two closes were not merged.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(start + 1, LS_sync_u32Flushes());

    // Requests during the pause after a flush wait for its end and become one flush.
    for (int i = 0; i < 3; ++i) {
        LS_sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The three requests take about 900 ms after the 500 ms above, so the pause must outlast some
    // 1400 ms from the flush for this to hold.
    EXPECT_EQ(start + 1, LS_sync_u32Flushes()) << "nothing is flushed during the pause";
    ASSERT_TRUE(s_waitForFlushes(start + 2));
    // Requests that were not merged would add further flushes in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(start + 2, LS_sync_u32Flushes());
    std::remove(path.c_str());
}

} // namespace
