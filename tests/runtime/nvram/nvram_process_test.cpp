// Settings across process ends: an orderly shut-down followed by a restart
// in the same host root, and processes killed at random moments while they
// save.
//
// The program runs itself as the child processes: "--unit-change" starts the
// NVRAM task as the unit does, changes settings and shuts down in order;
// "--unit-read" starts it and prints the loaded values. A forked child saves
// settings and the sonar block in a loop until it is killed. The real
// firmware is run too, to show that the unit starts on what was left.
#include "test_child.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "h_database.h"
#include "h_nvram.h"
#include "h_shutdown.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "linuxsvc.h"
#include "nvram_disk.h"
#include "setting_keys.h"
#include "system_state.h"
#include "t_nvram.h"
#include "test_root.h"
#include "u_shutdown.h"

extern char **environ;

namespace {

// ---- Child modes.

// The settings the unit-change child changes, with their new values.
constexpr std::pair<FOURCHARID, U32> kChanged[] = {
    {FCID("SLNG"), 4}, {FCID("SSPL"), 12}, {FCID("SENU"), 777}, {FCID("FFST"), 1}};

// Brings the unit's storage up as the start sequence does; FALSE when the
// NVRAM task does not publish its mailbox.
bool s_bStartStorage()
{
    // Names the task body, so that it is linked in and the task table finds it.
    if (TaskParams[NVRTASK - 1].TParamStartFunction != T_NVRAM_vMain) {
        return false;
    }
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    for (const LSVC_MBOX_BINDING &binding : g_LSVC_MboxBindings) {
        L_MBOX_DefineSema(binding.mbox, binding.sema);
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL));
    L_TASK_Start(NVRTASK);
    for (int i = 0; i < 500; i++) {
        if (H_DATABASE_bFetch(FCID("TNVR"), nullptr, nullptr, nullptr)) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

int s_nUnitChange()
{
    if (!s_bStartStorage()) {
        return 1;
    }
    for (const auto &[fcid, value] : kChanged) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, value, P_NORMAL));
    }
    const FOURCHARID aKeep[] = {FCID("TDSP"), FCID("TKBD"), FCID("TSND"), 0};
    U_SHUTDOWN_vShutdown(aKeep);
    H_SHUTDOWN_vShutdown(); // ends the process with status 10
}

int s_nUnitRead()
{
    if (!s_bStartStorage()) {
        return 1;
    }
    for (const auto &[fcid, value] : kChanged) {
        U32 u32Value = 0;
        if (H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr)) {
            printf("value %08X %u\n", fcid, u32Value);
        }
    }
    fflush(stdout);
    _exit(0); // the kernel's threads stay where they are
}

// Settings the saver changes: the first persisted keys, each value carrying
// its generation and its index.
constexpr U32 kSaverKeys = 300;
constexpr U32 kIndexBits = 12;

U32 s_u32Encode(U32 u32Generation, U32 u32Index)
{
    return u32Generation << kIndexBits | u32Index;
}

// The first persisted keys but the identity key the saver writes alone.
const std::vector<FOURCHARID> &s_SaverKeys()
{
    static const std::vector<FOURCHARID> keys = [] {
        std::vector<FOURCHARID> list;
        for (const SETTING_KEY &key : g_aSettingKeys) {
            // The language keys are left out too: the unit's start puts a
            // language that is not of its region back to the region's own.
            if (key.fcid != FCID("SENU") && key.fcid != FCID("SLNG") && key.fcid != FCID("SLNS") &&
                list.size() < kSaverKeys) {
                list.push_back(key.fcid);
            }
        }
        return list;
    }();
    return keys;
}

[[noreturn]] void s_nSaver()
{
    NVR_ENTRY first{s_SaverKeys()[0], {}};
    U32 u32Generation = H_NVRAM_bGetItemByID(&first) ? (first.data.u32Val >> kIndexBits) : 0;
    static NVR_ENTRY aBatch[kSaverKeys];
    // The store of a unit: with its layout version, as the NVRAM task leaves it.
    NVR_ENTRY version{FCID("NVER"), {}};
    if (!H_NVRAM_bGetItemByID(&version)) {
        // A refusal shows in the files the parent judges.
        (void)H_NVRAM_bWriteFCID(NVR_ENTRY{FCID("NVER"), DB_xU32(T_NVRAM_LAYOUT_VERSION)});
    }
    // A unit that has been configured once: a never-configured one restores
    // its defaults at start, which would replace the batch between rounds.
    NVR_ENTRY configured{FCID("SQCD"), {}};
    if (!H_NVRAM_bGetItemByID(&configured)) {
        (void)H_NVRAM_bWriteFCID(NVR_ENTRY{FCID("SQCD"), DB_xU32(TRUE)}); // as above
    }
    printf("saving\n");
    fflush(stdout);
    for (;;) {
        u32Generation++;
        for (U32 i = 0; i < kSaverKeys; i++) {
            aBatch[i] = {s_SaverKeys()[i], DB_xU32(s_u32Encode(u32Generation, i))};
        }
        // The settings batch, a single identity key, then the sonar block.
        // The parent kills this writer at any moment and judges the files it
        // finds, so a write's own answer tells it nothing more.
        (void)H_NVRAM_bWriteFCIDs(aBatch, kSaverKeys, nullptr);
        (void)H_NVRAM_bWriteFCID(NVR_ENTRY{FCID("SENU"), DB_xU32(u32Generation)});
        SONAR_DATA_BLOCK sonar;
        for (U16 &word : sonar.data) {
            word = static_cast<U16>(u32Generation);
        }
        (void)H_NVRAM_bWriteSonarData(&sonar);
        // Each whole round is told to the parent, which waits for the first
        // one now and then (see the test below).
        printf("saved\n");
        fflush(stdout);
    }
}

// ---- Parent side.

test_support::Child s_Spawn(const std::vector<std::string> &program)
{
    // In a cross build the firmware starts through the emulator.
    const std::vector<std::string> args = test_support::ChildCommand(program);
    std::vector<char *> argv;
    for (const std::string &arg : args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    test_support::Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.out = fds[0];
    return child;
}

// The saver in a child forked from this process: the test's side runs no
// other thread, so the child starts clean, and no program is loaded anew for
// each of the many kills.
test_support::Child s_ForkSaver()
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
        s_nSaver();
    }
    close(fds[1]);
    child.out = fds[0];
    return child;
}

std::string s_Self()
{
    char acPath[PATH_MAX] = "";
    ssize_t n = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
    return std::string(acPath, n > 0 ? static_cast<size_t>(n) : 0);
}

struct RunResult {
    int status;
    std::string out;
};

RunResult s_Run(const std::vector<std::string> &args)
{
    test_support::Child child = s_Spawn(args);
    std::string out = test_support::ReadChild(child);
    return {test_support::WaitChild(child), out};
}

// The real firmware starts on the files and runs until its quit timer (long
// enough for every task to start under an emulator on a busy machine).
void s_vUnitStarts()
{
    RunResult run = s_Run({CORVEL_BINARY, "quit_sec", "4"});
    EXPECT_EQ(4, run.status) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("error:")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("T_NVRAM_vMain")) << run.out;
}

TEST(NvramProcess, OrderlyShutdownKeepsTheChangedSettings)
{
    RunResult change = s_Run({s_Self(), "--unit-change"});
    EXPECT_EQ(10, change.status) << change.out;
    s_vUnitStarts();
    RunResult read = s_Run({s_Self(), "--unit-read"});
    ASSERT_EQ(0, read.status) << read.out;
    for (const auto &[fcid, value] : kChanged) {
        char acLine[64];
        snprintf(acLine, sizeof acLine, "value %08X %u\n", fcid, value);
        EXPECT_NE(std::string::npos, read.out.find(acLine)) << acLine << read.out;
    }
}

// What the store held after a kill: the generation of the batch keys, the
// identity key and the sonar block (-1: nothing stored).
struct Seen {
    long long llBatch = -1;
    long long llIdentity = -1;
    long long llSonar = -1;
    // Batch keys the unit corrected at its start and saved as it ended (its
    // quit timer lets the tasks finish): the unit's from then on, not checked.
    std::vector<bool> abUnit = std::vector<bool>(kSaverKeys, false);
};

// Every kill leaves each setting with its value from before the killed run
// or one the run wrote: the batch keys all of one generation (a batch is one
// replacement of the file), the identity key and the sonar block as before or
// of a generation the run reached.
void s_vCheckStore(Seen *pSeen)
{
    nvram_disk::Store disk(test_support::DataDir());
    const std::vector<FOURCHARID> &keys = s_SaverKeys();
    Seen now;
    now.abUnit = pSeen->abUnit;
    U32 u32First = 0;
    while (u32First + 1 < kSaverKeys && pSeen->abUnit[u32First]) {
        u32First++;
    }
    long long llFirst = disk.Value(keys[u32First]);
    if (llFirst >= 0) {
        now.llBatch = llFirst >> kIndexBits;
    }
    for (U32 i = 0; i < kSaverKeys; i++) {
        if (pSeen->abUnit[i]) {
            continue;
        }
        long long llExpected = now.llBatch < 0 ? -1 : static_cast<long long>(s_u32Encode(static_cast<U32>(now.llBatch), i));
        ASSERT_EQ(llExpected, disk.Value(keys[i])) << i;
    }
    now.llIdentity = disk.Value(FCID("SENU"));
    std::vector<unsigned char> sonar = nvram_disk::Read(test_support::DataDir() + "/sonar.dat");
    if (!sonar.empty()) {
        ASSERT_EQ(508u, sonar.size());
        now.llSonar = sonar[0] | sonar[1] << 8;
        for (size_t i = 0; i < 508; i += 2) {
            ASSERT_EQ(now.llSonar, static_cast<long long>(sonar[i] | sonar[i + 1] << 8)) << i;
        }
    }
    ASSERT_GE(now.llBatch, pSeen->llBatch);
    auto bOldOrNew = [&](long long llBefore, long long llAfter) {
        return llAfter == llBefore || (llAfter > pSeen->llBatch && llAfter <= now.llBatch);
    };
    ASSERT_TRUE(bOldOrNew(pSeen->llIdentity, now.llIdentity)) << now.llIdentity << " after " << pSeen->llIdentity;
    ASSERT_TRUE(bOldOrNew(pSeen->llSonar, now.llSonar)) << now.llSonar << " after " << pSeen->llSonar;
    *pSeen = now;

    struct stat st {};
    if (stat((test_support::DataDir() + "/nvr_entries.dat").c_str(), &st) == 0) {
        ASSERT_EQ(0644u, st.st_mode & 0777);
    }
}

TEST(NvramProcess, KilledWhileSavingEverySettingIsOldOrNew)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    Seen seen;
    ASSERT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
    for (int round = 1; round <= 200; round++) {
        SCOPED_TRACE(round);
        test_support::Child saver = s_ForkSaver();
        ASSERT_GT(saver.pid, 0);
        test_support::ReadChild(saver, "saving\n");
        // Every tenth writer is killed only after its first whole round: on
        // a slow machine (or under an emulator) a round takes longer than
        // the longest delay, and without these no batch would ever be seen
        // complete.
        if (round % 10 == 0) {
            test_support::ReadChild(saver, "saved\n");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(saver.pid, SIGKILL);
        ASSERT_EQ(128 + SIGKILL, test_support::WaitChild(saver));
        ASSERT_NO_FATAL_FAILURE(s_vCheckStore(&seen));
        if (round % 50 == 0) {
            s_vUnitStarts();
            // The unit's start-up writes the identity keys it finds missing
            // (and may save its sonar block): what it left is the new "before".
            nvram_disk::Store disk(test_support::DataDir());
            seen.llIdentity = disk.Value(FCID("SENU"));
            for (U32 i = 0; i < kSaverKeys; i++) {
                const long long llBatchValue =
                    seen.llBatch < 0 ? -1 : static_cast<long long>(s_u32Encode(static_cast<U32>(seen.llBatch), i));
                if (disk.Value(s_SaverKeys()[i]) != llBatchValue) {
                    seen.abUnit[i] = true;
                }
            }
            std::vector<unsigned char> sonar = nvram_disk::Read(test_support::DataDir() + "/sonar.dat");
            if (sonar.size() >= 2) {
                seen.llSonar = sonar[0] | sonar[1] << 8;
            }
        }
    }
    EXPECT_GT(seen.llBatch, 0); // the saves went on between the kills, and were found whole
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--unit-change") == 0) {
        return s_nUnitChange();
    }
    if (argc > 1 && std::strcmp(argv[1], "--unit-read") == 0) {
        return s_nUnitRead();
    }
    return test_support::RunTests(argc, argv, [] { return true; });
}
