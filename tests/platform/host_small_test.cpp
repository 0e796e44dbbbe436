// Keypad events, analog inputs, paddle wheel, buzzer, sysfs files and the
// clock requests of the PC stand-in.
#include "host_devices.h"
#include "test_root.h"
#include "test_text.h"
#include "platform_dev.h"
#include "platform_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test_support::FileText;
using test_support::HostPath;

bool ReadEvent(int nFd, input_event *pEvent)
{
    // A missing event ends in false after one second instead of hanging the test. A read that
    // gives less than a whole input_event is false as well.
    pollfd p = {nFd, POLLIN, 0};
    if (poll(&p, 1, 1000) != 1) {
        return false;
    }
    return PLATFORM_nRead(nFd, pEvent, sizeof *pEvent) == static_cast<ssize_t>(sizeof *pEvent);
}

TEST(HostKeypad, EveryReaderGetsTheKeyAndASync)
{
    const int nFirst = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    const int nSecond = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    ASSERT_GE(nFirst, 0);
    ASSERT_GE(nSecond, 0);
    U16 u16Code = 0;
    ASSERT_TRUE(HOST_KEYPAD_bKeyCode("menu", &u16Code));
    EXPECT_EQ(u16Code, 50);
    // The return value is the number of readers that got the event: 2 with both open, 1 after the
    // second closes, 0 when none is left.
    EXPECT_EQ(HOST_KEYPAD_u32Inject(u16Code, 1), 2u);
    // Each descriptor has its own queue, so reading the pair from the first must not take it from
    // the second. The sync event follows the key.
    for (int nFd : {nFirst, nSecond}) {
        input_event event;
        ASSERT_TRUE(ReadEvent(nFd, &event));
        EXPECT_EQ(event.type, EV_KEY);
        EXPECT_EQ(event.code, 50);
        EXPECT_EQ(event.value, 1);
        ASSERT_TRUE(ReadEvent(nFd, &event));
        EXPECT_EQ(event.type, EV_SYN);
    }
    PLATFORM_nClose(nSecond);
    EXPECT_EQ(HOST_KEYPAD_u32Inject(u16Code, 0), 1u);
    PLATFORM_nClose(nFirst);
    EXPECT_EQ(HOST_KEYPAD_u32Inject(u16Code, 0), 0u);
}

TEST(HostKeypad, KeyNames)
{
    // Several names may share a code, as "north" and "up" do, and a decimal number stands for
    // itself. Names are case-sensitive, so "Menu" is unknown. 99999 does not fit in a U16, and a
    // negative number is refused.
    struct {
        const char *pcName;
        int nCode; // -1: unknown
    } const cases[] = {{"power", 46}, {"view", 28}, {"exit", 30}, {"north", 105}, {"up", 105}, {"south", 108},
                       {"west", 23},  {"east", 49}, {"right", 49}, {"103", 103}, {"Menu", -1}, {"", -1},
                       {"99999", -1}, {"-1", -1}};
    for (const auto &c : cases) {
        U16 u16Code = 0;
        const BOOLEAN bKnown = HOST_KEYPAD_bKeyCode(c.pcName, &u16Code);
        EXPECT_EQ(bKnown != FALSE, c.nCode >= 0) << c.pcName;
        // The code is compared only for known names. For an unknown one just the FALSE result
        // counts.
        if (c.nCode >= 0) {
            EXPECT_EQ(u16Code, c.nCode) << c.pcName;
        }
    }
}

TEST(HostAnalog, EachReadGivesTheCurrentSample)
{
    const int nFd = PLATFORM_nOpen("/dev/ainput2", O_RDONLY);
    ASSERT_GE(nFd, 0);
    U16 u16 = 0;
    ASSERT_EQ(PLATFORM_nRead(nFd, &u16, 2), 2);
    EXPECT_EQ(u16, HOST_ADC_u16Get(2));
    HOST_ADC_vSet(2, 0x0FCF);
    // The same descriptor is read again without a seek and must give the new sample, not an end of
    // file as a plain two-byte file would.
    ASSERT_EQ(PLATFORM_nRead(nFd, &u16, 2), 2);
    EXPECT_EQ(u16, 0x0FCF);
    EXPECT_EQ(PLATFORM_nWrite(nFd, &u16, 2), -1);
    PLATFORM_nClose(nFd);
}

TEST(HostPaddleWheel, CountGrowsAtTheRate)
{
    const int nFd = PLATFORM_nOpen("/dev/paddlewheel", O_RDONLY);
    ASSERT_GE(nFd, 0);
    // At 1000 counts a second one count is one millisecond, so the difference of two reads
    // compares directly with the elapsed time.
    HOST_PADDLE_vSetRate(1000.0);
    U32 u32First = 0;
    U32 u32Second = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(PLATFORM_nRead(nFd, &u32First, 4), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(PLATFORM_nRead(nFd, &u32Second, 4), 4);
    const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The measured time is used because a sleep may overrun. At 200 ms the tolerance is 0.1 * 200
    // + 2 = 22, so 178 to 222 counts pass.
    EXPECT_NEAR(static_cast<double>(u32Second - u32First), dMs, dMs * 0.1 + 2.0);
    HOST_PADDLE_vSetRate(0.0);
    // The first count is read afresh, as the wheel may have moved on between the last read and the
    // change of rate.
    ASSERT_EQ(PLATFORM_nRead(nFd, &u32First, 4), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(PLATFORM_nRead(nFd, &u32Second, 4), 4);
    EXPECT_EQ(u32Second, u32First);
    PLATFORM_nClose(nFd);
}

TEST(HostBuzzer, RecordsStartsAndTheStopAtClose)
{
    // The record outlives a single open, so events of earlier tests must go before the exact count
    // below can hold.
    HOST_BUZZER_vClear();
    const int nFd = PLATFORM_nOpen("/dev/buzzer0", O_WRONLY);
    ASSERT_GE(nFd, 0);
    const S32 s32Hz = 3000;
    ASSERT_EQ(PLATFORM_nWrite(nFd, &s32Hz, 4), 4);
    const S16 s16Short = 1;
    // The frequency is a four-byte S32. A write of two bytes is refused and must leave no event
    // behind, or the count of two below would be wrong.
    EXPECT_EQ(PLATFORM_nWrite(nFd, &s16Short, 2), -1);
    PLATFORM_nClose(nFd);
    const int nSilent = PLATFORM_nOpen("/dev/buzzer0", O_WRONLY);
    PLATFORM_nClose(nSilent); // opened, nothing played: no stop to record
    const auto vEvents = HOST_BUZZER_vEvents();
    ASSERT_EQ(vEvents.size(), 2u);
    EXPECT_TRUE(vEvents[0].bStart);
    EXPECT_EQ(vEvents[0].s32Hertz, 3000);
    EXPECT_FALSE(vEvents[1].bStart);
    // Start and stop may fall in the same millisecond, so equal times are allowed.
    EXPECT_GE(vEvents[1].u64Millis, vEvents[0].u64Millis);
}

TEST(HostFiles, SysfsFilesArePlainFilesWithTheBoardValues)
{
    EXPECT_EQ(FileText(HostPath("/sys/module/board_am335x_halcyra/parameters/system_id")), "1\n");
    // O_TRUNC matters with a plain file: writing "50" over "100\n" without it would leave "500\n".
    const int nFd = PLATFORM_nOpen("/sys/class/backlight/pwm-backlight/brightness", O_WRONLY | O_TRUNC);
    ASSERT_GE(nFd, 0);
    ASSERT_EQ(PLATFORM_nWrite(nFd, "50", 2), 2);
    PLATFORM_nClose(nFd);
    EXPECT_EQ(FileText(HostPath("/sys/class/backlight/pwm-backlight/brightness")), "50");
}

TEST(HostFiles, MissingDeviceFileIsAMissingDevice)
{
    const std::string sPath = HostPath("/dev/ainput1");
    // The file is renamed rather than deleted so that the same entry can come back for later
    // tests. The last open checks that the port works again.
    ASSERT_EQ(rename(sPath.c_str(), (sPath + ".away").c_str()), 0);
    EXPECT_EQ(PLATFORM_nOpen("/dev/ainput1", O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(rename((sPath + ".away").c_str(), sPath.c_str()), 0);
    const int nFd = PLATFORM_nOpen("/dev/ainput1", O_RDONLY);
    EXPECT_GE(nFd, 0);
    PLATFORM_nClose(nFd);
}

TEST(HostClock, ClockRequestsAreOnlyLogged)
{
    const std::string sMarker = HostPath("/clock-ran");
    // If the command really ran, touch would create the marker. A result of 0 with no marker shows
    // that the request was accepted but not carried out.
    const char *const apcArgv[] = {"touch", sMarker.c_str(), nullptr};
    EXPECT_EQ(PLATFORM_nRunClockCommand(apcArgv), 0);
    struct stat st;
    EXPECT_NE(stat(sMarker.c_str(), &st), 0);
    // Zero is the start of 1970. Had it been applied, time() would be near 0, far below the limit,
    // which lies in 2001.
    timeval tv = {0, 0};
    EXPECT_EQ(PLATFORM_nSetTimeOfDay(&tv), 0);
    EXPECT_GT(time(nullptr), 1000000000);
}

// The board's way of running the clock programs, run here with harmless
// ones: every argument reaches the program as one word, whatever it holds.
TEST(ProgramRunner, ArgumentsAreNeverReadByAShell)
{
    const std::string sFolder = HostPath("/runner");
    ASSERT_TRUE(mkdir(sFolder.c_str(), 0700) == 0 || errno == EEXIST);
    // Read by a shell this would make x, y, z and w in the folder; as one
    // argument it is one path, whose first step is the folder "x; touch ".
    const std::string sOdd = sFolder + "/x; touch " + sFolder + "/y $(touch " + sFolder + "/z) > " + sFolder + "/w";
    // The odd text holds slashes, so with -p it becomes a chain of nested folders, all of them
    // below "x; touch ".
    const char *const apcMkdir[] = {"mkdir", "-p", sOdd.c_str(), nullptr};
    EXPECT_EQ(PLATFORM_nRunProgramQuietly(apcMkdir), 0);
    struct stat st;
    EXPECT_EQ(stat(sOdd.c_str(), &st), 0);
    EXPECT_EQ(stat((sFolder + "/x; touch ").c_str(), &st), 0);
    for (const char *pcOther : {"/x", "/y", "/z", "/w"}) {
        EXPECT_NE(stat((sFolder + pcOther).c_str(), &st), 0) << pcOther;
    }
}

TEST(ProgramRunner, StatusAndStartFailure)
{
    const char *const apcTrue[] = {"true", nullptr};
    const char *const apcFalse[] = {"false", nullptr};
    const char *const apcMissing[] = {"corvel-no-such-program", nullptr};
    const char *const apcEmpty[] = {nullptr};
    EXPECT_EQ(PLATFORM_nRunProgramQuietly(apcTrue), 0);
    const int nFalse = PLATFORM_nRunProgramQuietly(apcFalse);
    // The result is a wait status, not the exit code, so it has to be taken apart with the wait
    // macros before comparing.
    ASSERT_TRUE(WIFEXITED(nFalse));
    EXPECT_EQ(WEXITSTATUS(nFalse), 1);
    // A program that cannot be started gives -1, which keeps it apart from one that ran and
    // failed. An empty or null argument list names no program and gives the same.
    EXPECT_EQ(PLATFORM_nRunProgramQuietly(apcMissing), -1);
    EXPECT_EQ(PLATFORM_nRunProgramQuietly(apcEmpty), -1);
    EXPECT_EQ(PLATFORM_nRunProgramQuietly(nullptr), -1);
}

} // namespace
