// Fatal errors: the two FATAL.LOG lines, the log line and the reset's end.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include "error.h"
#include "kernel_test_support.h"
#include "test_root.h"
#include "test_text.h"
#include "u_assert.h"
#include "u_reset.h"

namespace {

using testing::MatchesRegex;

std::string s_FatalLogPath()
{
    return test_support::DataDir() + "/FATAL.LOG";
}

std::vector<std::string> s_FatalLogLines()
{
    return KTEST_lines(test_support::FileText(s_FatalLogPath()));
}

// The day of the month may be padded with a blank, as in "Mon Jan  5 07:08:09 2024".
const char *const TIME_LINE = "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-3][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$";

// Errors are appended to the log, so each test starts by deleting it; otherwise the line counts
// would include earlier tests. A file that is not there yet does no harm, as the result of unlink
// is ignored.
class ErrorTest : public testing::Test {
protected:
    void SetUp() override { ::unlink(s_FatalLogPath().c_str()); }
};

TEST_F(ErrorTest, AppendsTwoLinesPerErrorOldestFirst)
{
    testing::internal::CaptureStdout();
    ERROR_error("src/runtime/core/t_nav.cpp", 42, "NO TIMER");
    ERROR_error("src/runtime/core/t_view.cpp", 7, "Somebody else registered the View Task Maibox");
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines = s_FatalLogLines();
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_THAT(lines[0], MatchesRegex(TIME_LINE));
    EXPECT_EQ(lines[1], "error: NO TIMER in src/runtime/core/t_nav.cpp at 42");
    EXPECT_THAT(lines[2], MatchesRegex(TIME_LINE));
    EXPECT_EQ(lines[3], "error: Somebody else registered the View Task Maibox in src/runtime/core/t_view.cpp at 7");
    // The log line ends with the error line's own newline before the log's.
    EXPECT_THAT(out, testing::HasSubstr(" MAINTHREAD error: NO TIMER in src/runtime/core/t_nav.cpp at 42\n\r\n"));
}

// A cut line keeps its newline, so the next error starts a line of its own.
TEST_F(ErrorTest, LongErrorLineIsCutAndKeepsItsNewline)
{
    std::string description(200, 'd');
    ERROR_error("f.cpp", 1, description.c_str());
    ERROR_error("f.cpp", 2, "NO TIMERS");
    std::vector<std::string> lines = s_FatalLogLines();
    // Four lines prove that the newline survived the cut: without it the second time line would
    // run on from the first error and only three would be left.
    ASSERT_EQ(lines.size(), 4U);
    // The prefix of 7 characters and 119 of the 200 letters remain, 127 with the newline; the file
    // name and line number are cut off.
    EXPECT_EQ(lines[1], "error: " + std::string(119, 'd'));
    EXPECT_EQ(lines[3], "error: NO TIMERS in f.cpp at 2");
}

TEST_F(ErrorTest, MissingDataDirectoryIsReportedInTheLog)
{
    std::string moved = test_support::DataDir() + ".away";
    ASSERT_EQ(::rename(test_support::DataDir().c_str(), moved.c_str()), 0);
    testing::internal::CaptureStdout();
    ERROR_error("f.cpp", 9, "Timer Problems");
    std::string out = testing::internal::GetCapturedStdout();
    // The directory is put back before the output is checked, so a failed expectation cannot leave
    // later tests without it.
    ASSERT_EQ(::rename(moved.c_str(), test_support::DataDir().c_str()), 0);
    // Error 2 is ENOENT. The message names the board's path, not the host directory that stands
    // for it.
    EXPECT_THAT(out, testing::ContainsRegex(" Error opening /usr/corvel/FATAL.LOG, Result = -1, error 2, .*\r\n"));
    EXPECT_THAT(out, testing::HasSubstr("error: Timer Problems in f.cpp at 9\n\r\n"));
}

TEST_F(ErrorTest, FatalErrorThenResetEndsWithStatus10)
{
    // The statement runs in a child process, so the exit does not end the test program, and the
    // log file it wrote is read afterwards by the parent. The empty pattern accepts any error
    // output.
    EXPECT_EXIT(
        {
            ERROR_error("src/x.cpp", 77, "STARTUP: Where's tNVRAM");
            U_RESET_vReset(1, 1);
        },
        testing::ExitedWithCode(10), "");
    std::vector<std::string> lines = s_FatalLogLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_THAT(lines[0], MatchesRegex(TIME_LINE));
    EXPECT_EQ(lines[1], "error: STARTUP: Where's tNVRAM in src/x.cpp at 77");
}

TEST_F(ErrorTest, BrokenInvariantIsAFatalErrorNamingItsPlace)
{
    // Holds the number of the next line, where ASSERT stands, so nothing may be put between the
    // two.
    const int nLine = __LINE__ + 1;
    EXPECT_EXIT(ASSERT(sizeof(U32) == 2), testing::ExitedWithCode(10), "");
    std::vector<std::string> lines = s_FatalLogLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_THAT(lines[0], MatchesRegex(TIME_LINE));
    // The condition appears as written in the source, with U32 and sizeof not replaced by values.
    EXPECT_EQ(lines[1], "error: assert sizeof(U32) == 2 in tests/runtime/core/error_test.cpp at " + std::to_string(nLine));
}

TEST_F(ErrorTest, TrapReportIsAFatalError)
{
    EXPECT_EXIT(__rt_raise(), testing::ExitedWithCode(10), "");
    std::vector<std::string> lines = s_FatalLogLines();
    ASSERT_EQ(lines.size(), 2U);
    // The folder before error.cpp is left open, but the number 514 is fixed and must agree with
    // what the trap reports.
    EXPECT_THAT(lines[1], MatchesRegex("^error: rt_raise in .*error\\.cpp at 514$"));
}

} // namespace
