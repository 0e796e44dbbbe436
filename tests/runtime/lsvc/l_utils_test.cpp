// Program entry: options, the data directory, and the process as a whole
// (exit statuses, the start order of the tasks, the signals).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "kernel_test_support.h"
#include "test_root.h"

namespace {

using testing::HasSubstr;

void s_vResetOptions()
{
    std::fill(std::begin(task_disabled), std::end(task_disabled), 0);
    quit_seconds = 0;
    debug_seconds = 0;
    opt_fakekey = -1;
    opt_sleeper = 1000;
    opt_fake_transducer = opt_nolog = opt_noadc = opt_fsync = opt_nodisclaimer = opt_notone = 0;
}

void s_vParse(std::vector<std::string> args)
{
    s_vResetOptions();
    args.insert(args.begin(), "corvel");
    std::vector<char *> argv;
    for (std::string &arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    L_UTILS_vParseOptions(static_cast<int>(args.size()), argv.data());
}

std::vector<TASK> s_EnabledTasks()
{
    std::vector<TASK> enabled;
    for (TASK task = 1; task <= ntasks; ++task) {
        if (task_disabled[task - 1] == 0) {
            enabled.push_back(task);
        }
    }
    return enabled;
}

std::vector<TASK> s_AllBut(std::vector<TASK> without)
{
    std::vector<TASK> tasks;
    for (TASK task = 1; task <= ntasks; ++task) {
        if (std::find(without.begin(), without.end(), task) == without.end()) {
            tasks.push_back(task);
        }
    }
    return tasks;
}

// The task switches, read left to right.
TEST(LUtilsTest, TaskSwitches)
{
    struct CASE {
        std::vector<std::string> args;
        std::vector<TASK> enabled;
    };
    const CASE cases[] = {
        {{}, s_AllBut({})},
        {{"task_flush"}, {}},
        {{"task_flush", "task_add", "2,18"}, {UARTTASK, STARTTASK}},
        {{"task_rem", "20"}, s_AllBut({NMEATASK})},
        {{"task_rem", "5", "task_flush", "task_add", "5"}, {VIEWTASK}},
        {{"task_flush", "task_add", ""}, {}},
        {{"task_rem", "0,72,-1,3,71"}, s_AllBut({DUMMYTASK, SPURLNETWORKTASK})},
        {{"task_rem", "7,8", "task_add", "8"}, s_AllBut({ADCTASK})},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        s_vParse(c.args);
        EXPECT_EQ(s_EnabledTasks(), c.enabled);
    }
    s_vResetOptions();
}

TEST(LUtilsTest, NumbersAndFlags)
{
    s_vParse({"quit_sec", "30", "debug_sec", "10", "sleeper", "0", "fake_key", "12"});
    EXPECT_EQ(quit_seconds, 30000);
    EXPECT_EQ(debug_seconds, 10);
    EXPECT_EQ(opt_sleeper, 0);
    EXPECT_EQ(opt_fakekey, 12);
    // Numbers stop at the first non-digit; text that is no number reads as 0.
    s_vParse({"quit_sec", "12abc", "sleeper", " -3", "debug_sec", "x"});
    EXPECT_EQ(quit_seconds, 12000);
    EXPECT_EQ(opt_sleeper, -3000);
    EXPECT_EQ(debug_seconds, 0);
    s_vParse({"quit_sec", "99999999999999999999"});
    EXPECT_GT(quit_seconds, 0) << "a huge number wrapped";
    s_vParse({});
    EXPECT_EQ(opt_sleeper, 1000);
    EXPECT_EQ(opt_fakekey, -1);
    s_vParse({"fake_transducer", "no_log", "no_adc", "fsync", "nodisclaimer", "notone"});
    EXPECT_EQ(opt_fake_transducer + opt_nolog + opt_noadc + opt_fsync + opt_nodisclaimer + opt_notone, 6);
    s_vResetOptions();
}

TEST(LUtilsTest, DataDirectoryIsReadOnceWithoutTrailingSlash)
{
    EXPECT_EXIT(
        {
            setenv("CORVEL_CWD", "/data/unit/", 1);
            bool bFirst = std::string(L_UTILS_cpGetPathnamePtr()) == "/data/unit";
            setenv("CORVEL_CWD", "/elsewhere", 1);
            bool bKept = std::string(L_UTILS_cpGetPathnamePtr()) == "/data/unit";
            _exit(bFirst && bKept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            unsetenv("CORVEL_CWD");
            _exit(std::string(L_UTILS_cpGetPathnamePtr()) == "/usr/corvel" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ---- The firmware process -------------------------------------------------

KTEST_RUN s_Run(std::vector<std::string> args, int signal = 0)
{
    args.insert(args.begin(), CORVEL_BINARY);
    // The signal handling exists from the first line on.
    return KTEST_run(args, {"CORVEL_HOST_ROOT=" + test_support::HostRoot()}, signal, "ZANTO7_VOZIR_DI start\r\n");
}

// Bad options end the process with status 1 after their line and the exit line.
TEST(LUtilsTest, BadOptionsEndWithStatus1)
{
    struct CASE {
        std::vector<std::string> args;
        std::string line;
    };
    const CASE cases[] = {
        {{"bogus"}, "invalid argument bogus"},
        {{"quit_sec"}, "specifier required for argument quit_sec"},
        {{"notone", "task_add"}, "specifier required for argument task_add"},
        {{"Quit_sec", "3"}, "invalid argument Quit_sec"},
        {{"fake_key", "13"}, "invalid argument 13"},
        {{"fake_key", "-1"}, "invalid argument -1"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        KTEST_RUN run = s_Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, testing::ContainsRegex(" 72 MAINTHREAD " + c.line + "\r\n"));
        EXPECT_THAT(run.out, testing::ContainsRegex("exit from file .*l_utils\\.cpp line #[0-9]+ status 1\r\n$"));
    }
    // With "no_log" the option error is still printed; the exit line is not.
    KTEST_RUN run = s_Run({"no_log", "bogus"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, testing::ContainsRegex(" 72 MAINTHREAD invalid argument bogus\r\n$"));
}

// The task names of the "LWP ID" start lines, in the order their threads
// were created. A start returns once the new thread runs, but its first line
// may come after the next task's: the kernel thread ids, handed out in
// creation order, give the start order.
std::vector<std::string> s_StartedTasks(const std::string &out)
{
    static const std::regex re(
        "^ *[0-9]+\\.[0-9]{3} +[0-9]+\\.[0-9]{3} +[0-9]+ ([A-Z0-9_]+) \\[[0-9]+\\][A-Za-z0-9_]+: LWP ID ([0-9]+)$");
    std::vector<std::pair<long, std::string>> started;
    for (const std::string &line : KTEST_lines(out)) {
        std::smatch m;
        if (std::regex_match(line, m, re)) {
            started.emplace_back(std::stol(m[2]), m[1]);
        }
    }
    std::sort(started.begin(), started.end());
    // Thread ids grow in creation order until they wrap past pid_max, which a
    // busy machine reaches: then the smallest ids are the newest threads, and
    // the widest gap between two ids, wider than the one across the wrap, is
    // where creation order begins.
    long lPidMax = 4194304;
    if (std::FILE *pFile = std::fopen("/proc/sys/kernel/pid_max", "r")) {
        if (std::fscanf(pFile, "%ld", &lPidMax) != 1) {
            lPidMax = 4194304;
        }
        std::fclose(pFile);
    }
    size_t uFirst = 0;
    if (!started.empty()) {
        long lWidest = started.front().first + lPidMax - started.back().first;
        for (size_t u = 1; u < started.size(); ++u) {
            if (started[u].first - started[u - 1].first > lWidest) {
                lWidest = started[u].first - started[u - 1].first;
                uFirst = u;
            }
        }
    }
    std::rotate(started.begin(), started.begin() + static_cast<std::ptrdiff_t>(uFirst), started.end());
    std::vector<std::string> names;
    for (const auto &entry : started) {
        names.push_back(entry.second);
    }
    return names;
}

// The tasks that the system start starts itself, in its order.
const std::vector<std::string> MAIN_ORDER = {
    "UARTTASK",  "STARTTASK",   "INLINETESTTASK", "TONETASK",    "INFOTASK",    "ACCTASK",      "MESSAGEBOXTASK",
    "SPEEDTASK", "MMCTASK",     "CHARTTASK",      "NAVTASK",     "NMEATASK",    "ALARMTASK",    "BATTTASK",
    "PCCTASK",   "WTEMPTASK",   "PINGTASK",       "PROCESSTASK", "HISTORYTASK", "BTREMOTETASK",
};

std::vector<std::string> s_OnlyMainOrder(const std::vector<std::string> &names)
{
    std::vector<std::string> kept;
    for (const std::string &name : names) {
        if (std::find(MAIN_ORDER.begin(), MAIN_ORDER.end(), name) != MAIN_ORDER.end()) {
            kept.push_back(name);
        }
    }
    return kept;
}

// The quit time leaves room for a slow start (the last task starts after
// more than 2 s under an emulator on a busy machine, and the start-up task
// sets up the fonts first).
constexpr const char *QUIT_AFTER_START = "8";

TEST(LUtilsTest, TasksStartInOrderAndTheQuitTimerEndsWithStatus4)
{
    KTEST_RUN run = s_Run({"task_rem", "20", "quit_sec", QUIT_AFTER_START});
    EXPECT_EQ(run.status, 4);
    std::vector<std::string> expected = MAIN_ORDER;
    expected.erase(std::find(expected.begin(), expected.end(), "NMEATASK"));
    EXPECT_EQ(s_OnlyMainOrder(s_StartedTasks(run.out)), expected);
    EXPECT_THAT(run.out, testing::StartsWith("    0.")) << "the first line's time is below one second";
    EXPECT_THAT(run.out, HasSubstr(" 72 MAINTHREAD ZANTO7_VOZIR_DI start\r\n"));
    EXPECT_THAT(run.err, HasSubstr("task information (72 total)"));
    EXPECT_THAT(run.err, HasSubstr("semaphore information (317 total)"));
    EXPECT_THAT(run.err, testing::ContainsRegex(" quit seconds expired\r\n.* exit from file .* status 4\r\n$"));
}

TEST(LUtilsTest, OnlyReenabledTasksStart)
{
    KTEST_RUN run = s_Run({"task_flush", "task_add", "2,18", "quit_sec", QUIT_AFTER_START});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(s_OnlyMainOrder(s_StartedTasks(run.out)), (std::vector<std::string>{"UARTTASK", "STARTTASK"}));
}

TEST(LUtilsTest, NoLogPrintsNothingYetTheQuitTimerEnds)
{
    KTEST_RUN run = s_Run({"no_log", "quit_sec", "1"});
    EXPECT_EQ(run.status, 4);
    // Only the first line comes before the options are read.
    ASSERT_EQ(KTEST_lines(run.out).size(), 1U);
    EXPECT_THAT(run.out, HasSubstr(" MAINTHREAD ZANTO7_VOZIR_DI start\r\n"));
    EXPECT_EQ(run.err, "");
}

TEST(LUtilsTest, InterruptDumpsTheTablesAndTerminateDoesNot)
{
    KTEST_RUN interrupted = s_Run({}, SIGINT);
    EXPECT_EQ(interrupted.status, 2);
    EXPECT_THAT(interrupted.err, HasSubstr("task information (72 total)"));
    EXPECT_THAT(interrupted.err, HasSubstr("mutex information (117 total)"));
    EXPECT_THAT(interrupted.err, testing::ContainsRegex("exit from file .* status 2\r\n$"));

    KTEST_RUN terminated = s_Run({}, SIGTERM);
    EXPECT_EQ(terminated.status, 2);
    EXPECT_THAT(terminated.out, testing::ContainsRegex("exit from file .* status 2\r\n$"));
    EXPECT_THAT(terminated.out + terminated.err, testing::Not(HasSubstr("task information")));
}

TEST(LUtilsTest, WatchdogEndsASilentProcessWithStatus3)
{
    KTEST_RUN run = s_Run({"debug_sec", "1"});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("after sleep 0 remaining"));
    EXPECT_THAT(run.err, testing::ContainsRegex("exit from file .* status 3\r\n$"));
}

} // namespace
