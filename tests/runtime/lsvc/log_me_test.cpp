// The log writer: line format, time stamps, the text limit and "no_log".
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "kernel_test_support.h"

namespace {

using testing::MatchesRegex;

// Returns what fn printed, as lines without their line ends. Captures of stdout cannot be nested,
// so fn must not start one itself.
std::vector<std::string> s_vCapture(const std::function<void()> &fn)
{
    testing::internal::CaptureStdout();
    fn();
    return KTEST_lines(testing::internal::GetCapturedStdout());
}

// Both stamps are held in milliseconds, so a printed 12.345 becomes 12 * 1000 + 345 = 12345.
struct STAMPS {
    int diffMs;
    int clockMs;
    std::string rest;
};

// "%5d.%03d %5d.%03d %2d %s %s": both stamps, then the rest of the line.
STAMPS s_Parse(const std::string &line)
{
    static const std::regex re("^ *([0-9]+)\\.([0-9]{3}) +([0-9]+)\\.([0-9]{3}) (.*)$");
    std::smatch m;
    if (!std::regex_match(line, m, re)) {
        ADD_FAILURE() << "not a log line: " << line;
        return {0, 0, ""};
    }
    return {std::stoi(m[1]) * 1000 + std::stoi(m[2]), std::stoi(m[3]) * 1000 + std::stoi(m[4]), m[5]};
}

TEST(LogMeTest, LineFormat)
{
    std::vector<std::string> lines = s_vCapture([] { log_me("value %d of %s", 42, "text"); });
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_THAT(lines[0], MatchesRegex("^[ 0-9]{5}\\.[0-9]{3} [ 0-9]{5}\\.[0-9]{3} 72 MAINTHREAD value 42 of text$"));
    // Captured directly, because splitting into lines drops the "\r\n" that is checked here.
    testing::internal::CaptureStdout();
    log_me("x");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::EndsWith(" x\r\n"));
}

TEST(LogMeTest, StampsAreTheGapAndTheLogClock)
{
    std::vector<std::string> lines = s_vCapture([] {
        log_me("first");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        log_me("second");
    });
    ASSERT_EQ(lines.size(), 2U);
    STAMPS first = s_Parse(lines[0]);
    STAMPS second = s_Parse(lines[1]);
    EXPECT_GE(second.diffMs, 150);
    EXPECT_LT(second.diffMs, 1000);
    // Exact, without tolerance: the gap is counted from the stamp of the line before, so both
    // numbers come from the same two clock readings.
    EXPECT_EQ(second.clockMs - first.clockMs, second.diffMs);
    // The log clock counts from the start of this process, not from boot.
    EXPECT_LT(second.clockMs, 600000);
    EXPECT_LE(second.clockMs, lm_gettime(nullptr));
}

TEST(LogMeTest, TextIsCutTo255Characters)
{
    std::string text(300, 'a');
    std::vector<std::string> lines = s_vCapture([&] { log_me("%s", text.c_str()); });
    ASSERT_EQ(lines.size(), 1U);
    // The limit counts the message text alone; the stamps, number and name in front of it do not
    // use it up.
    EXPECT_THAT(lines[0], testing::EndsWith(" MAINTHREAD " + std::string(255, 'a')));
}

TEST(LogMeTest, NoLogPrintsNothingButKeepsTheClock)
{
    opt_nolog = 1;
    S32 before = lm_last_time();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> lines = s_vCapture([] {
        log_me("hidden");
        lm_log_always("shown %d", 1);
    });
    S32 after = lm_last_time();
    // Reset before the first ASSERT, which would leave the test on failure and keep the log
    // switched off for later tests.
    opt_nolog = 0;
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_THAT(lines[0], testing::EndsWith(" shown 1"));
    // The time of the last line has moved on by at least the sleep.
    EXPECT_GE(after - before, 20);
}

TEST(LogMeTest, ATaskLineCarriesItsNumberAndName)
{
    // The capture spans the task's whole run: it begins before the start and ends only after the
    // semaphore reports that the line is written.
    testing::internal::CaptureStdout();
    ASSERT_EQ(KTEST_s32Start(BTREMOTETASK,
                             [] {
                                 log_me("from the task");
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                             }),
              lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    std::string out = testing::internal::GetCapturedStdout();
    // Searched for as a part of the output, since starting a task may print lines of its own.
    EXPECT_THAT(out, testing::HasSubstr(" 63 BTREMOTETASK from the task\r\n"));
}

} // namespace
