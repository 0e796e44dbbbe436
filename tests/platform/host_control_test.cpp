// The control channel: text commands over the Unix socket, and the unitctl
// tool that speaks it.
#include "control_client.h"
#include "host_ais.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_task.h"
#include "host_devices.h"
#include "test_root.h"
#include "test_text.h"
#include "platform_dev.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Channel = test_support::ControlClient;

TEST(HostControl, AnswersEachCommand)
{
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    struct {
        const char *pcCommand;
        const char *pcReplyStart;
    } const cases[] = {
        {"ping", "OK pong"},
        {"adc 1 2304", "OK"},
        {"adc 3 1", "ERR"},
        {"adc 0 70000", "ERR"},
        {"adc 0 12x", "ERR"},
        {"paddle 55", "OK"},
        {"paddle -1", "ERR"},
        {"depth 30", "OK"},
        {"depth 0", "ERR"},
        {"press nosuchkey", "ERR unknown key"},
        {"press", "ERR"},
        {"key menu 70000", "ERR"},
        {"release menu", "OK"},
        {"fb", "OK page"},
        {"serial", "OK ttyO4=/dev/pts/"},
        {"sonar", "OK boot"},
        {"buzzer clear", "OK 0"},
        {"format c:", "ERR unknown command"},
    };
    for (const auto &c : cases) {
        const std::string sReply = channel.Command(c.pcCommand);
        EXPECT_EQ(sReply.rfind(c.pcReplyStart, 0), 0u) << c.pcCommand << " -> " << sReply;
    }
    EXPECT_EQ(HOST_ADC_u16Get(1), 2304);
    EXPECT_DOUBLE_EQ(HOST_PADDLE_dRate(), 55.0);
    EXPECT_FLOAT_EQ(HOST_SONAR_fBottomDepth(), 30.0f);
    HOST_PADDLE_vSetRate(0.0);
    HOST_SONAR_vSetBottomDepth(15.0f);
}

// "get" prints a value of the value database by its data type, and never
// creates a key it is asked for.
TEST(HostControl, GetPrintsADatabaseValueByItsDataType)
{
    static int s_nPointee = 0;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 12.5f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), -3520000, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CFOC"), FCID("TMNU"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CBAD"), 0x0A0B0C0D, P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingVoidPointer(FCID("BPTR"), &s_nPointee, P_NORMAL, D_POINTER, nullptr,
                                                         DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), 2, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER));
    // A time-out of 0 is always stale.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IOLD"), 7, P_NORMAL, D_UNKNOWN, nullptr, 0));
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    struct {
        const char *pcCommand;
        const char *pcReply;
    } const cases[] = {
        {"get IDEP", "OK 12.5 float valid"},
        {"get CCST", "OK 3 u32 valid"},
        {"get ILAT", "OK -3520000 s32 valid"},
        {"get CFOC", "OK TMNU fcid valid"},
        {"get CBAD", "OK 168496141 u32 valid"},
        {"get BPTR", "OK set pointer valid"},
        {"get SUDP", "OK 2 enum valid"},
        {"get IOLD", "OK 7 u32 stale"},
        {"get NONE", "ERR no value for NONE"},
        {"get", "ERR usage: get KEY (four characters, for example IDEP)"},
        {"get IDEPTH", "ERR usage: get KEY (four characters, for example IDEP)"},
        {"get IDEP CCST", "ERR usage: get KEY (four characters, for example IDEP)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(channel.Command(c.pcCommand), c.pcReply) << c.pcCommand;
    }
    U32 u32Value;
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("NONE"), &u32Value, nullptr, nullptr)) << "a get created the key";
}

// A task that holds the database's lock until told to let go.
constexpr SEMA kDatabaseHeld = SEMA_FINE_TIMER0;
constexpr SEMA kLetGo = SEMA_FINE_TIMER1;

} // namespace

void T_NAV_vMain()
{
    L_MUTEX_LockWait(RES_DATABASE);
    L_SEMA_Signal(kDatabaseHeld);
    L_SEMA_Wait(kLetGo);
    L_MUTEX_Unlock(RES_DATABASE);
}

namespace {

// A "get" waits for the database; the other clients are served meanwhile,
// and the get is answered once the database is free again.
TEST(HostControl, AGetWaitingForTheDatabaseStallsNoOtherClient)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER));
    L_SEMA_SetPending(kDatabaseHeld);
    L_SEMA_SetPending(kLetGo);
    ASSERT_EQ(0, L_TASK_Start(NAVTASK));
    L_SEMA_Wait(kDatabaseHeld);
    Channel waiting;
    ASSERT_TRUE(waiting.Connected());
    ASSERT_TRUE(waiting.Send("get CCST\n"));
    // Connected after the get was sent, so the channel takes the get first.
    Channel other;
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.Command("ping"), "OK pong");
    EXPECT_EQ(other.Command("adc 1 100"), "OK");
    L_SEMA_Signal(kLetGo);
    EXPECT_EQ(waiting.Line(), "OK 3 u32 valid");
    EXPECT_EQ(waiting.Command("ping"), "OK pong");
}

// A task that holds the AIS table's lock until told to let go.
constexpr SEMA kAisHeld = SEMA_FINE_TIMER2;
constexpr SEMA kAisLetGo = SEMA_FINE_TIMER3;

} // namespace

void T_CHART_vMain()
{
    L_MUTEX_LockWait(RES_AIS_DATA);
    L_SEMA_Signal(kAisHeld);
    L_SEMA_Wait(kAisLetGo);
    L_MUTEX_Unlock(RES_AIS_DATA);
}

namespace {

// The table as the NMEA library lists it: copied under RES_AIS_DATA.
unsigned s_uOneTarget(std::string *psText)
{
    L_MUTEX_Hold hold(RES_AIS_DATA);
    *psText = "366123456 - - - 0.0 \n";
    return 1;
}

// An "ais" waits for the AIS table's lock as a "get" waits for the
// database's: the other clients are served meanwhile.
TEST(HostControl, AnAisWaitingForTheTableStallsNoOtherClient)
{
    HOST_AIS_vInstallLister(s_uOneTarget);
    L_SEMA_SetPending(kAisHeld);
    L_SEMA_SetPending(kAisLetGo);
    ASSERT_EQ(0, L_TASK_Start(CHARTTASK));
    L_SEMA_Wait(kAisHeld);
    Channel waiting;
    ASSERT_TRUE(waiting.Connected());
    ASSERT_TRUE(waiting.Send("ais\n"));
    Channel other;
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.Command("ping"), "OK pong");
    EXPECT_EQ(other.Command("adc 1 100"), "OK");
    L_SEMA_Signal(kAisLetGo);
    EXPECT_EQ(waiting.Line(), "OK 1");
    EXPECT_EQ(waiting.Line(), "366123456 - - - 0.0 ");
    EXPECT_EQ(waiting.Command("ping"), "OK pong");
    HOST_AIS_vInstallLister(nullptr);
}

TEST(HostControl, TooLongALineIsRefusedAndTheChannelGoesOn)
{
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    EXPECT_EQ(channel.Command(std::string(5000, 'a')), "ERR line too long");
    EXPECT_EQ(channel.Command("ping"), "OK pong");
    // An empty line gets no answer: the next answer is the next command's.
    EXPECT_EQ(channel.Command("\nping"), "OK pong");
}

TEST(HostControl, KeyPressReachesTheKeypadReader)
{
    const int nKeys = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    ASSERT_GE(nKeys, 0);
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    EXPECT_EQ(channel.Command("key view 10"), "OK readers 1");
    int anValues[2] = {-1, -1};
    int nSeen = 0;
    while (nSeen < 2) {
        pollfd p = {nKeys, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
        input_event event;
        ASSERT_EQ(PLATFORM_nRead(nKeys, &event, sizeof event), static_cast<ssize_t>(sizeof event));
        if (event.type == EV_KEY) {
            EXPECT_EQ(event.code, 28);
            anValues[nSeen++] = event.value;
        }
    }
    EXPECT_EQ(anValues[0], 1);
    EXPECT_EQ(anValues[1], 0);
    PLATFORM_nClose(nKeys);
}

// A key shorter than the keypad's first repeat is a tap: its releases reach
// the reader with its presses, so a reader that is slow to read (a unit on a
// busy machine) never finds the keys held. The answer comes after the hold.
TEST(HostControl, AShortKeyReachesTheReaderAsOneTap)
{
    const int nKeys = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    ASSERT_GE(nKeys, 0);
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    ASSERT_TRUE(channel.Send("key north east 150\n"));
    pollfd p = {nKeys, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << "no key came";
    // Everything the reader finds at once, without waiting again.
    std::vector<std::pair<U16, S32>> vKeys;
    while (poll(&p, 1, 0) == 1) {
        input_event event;
        ASSERT_EQ(PLATFORM_nRead(nKeys, &event, sizeof event), static_cast<ssize_t>(sizeof event));
        if (event.type == EV_KEY) {
            vKeys.emplace_back(event.code, event.value);
        }
    }
    EXPECT_EQ(vKeys, (std::vector<std::pair<U16, S32>>{{105, 1}, {49, 1}, {49, 0}, {105, 0}}));
    EXPECT_EQ(channel.Line(), "OK readers 1");
    PLATFORM_nClose(nKeys);
}

TEST(HostControl, ShotSendsThePngOfThePageShown)
{
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    const std::string sReply = channel.Command("shot");
    ASSERT_EQ(sReply.rfind("OK png ", 0), 0u) << sReply;
    const std::size_t uSize = std::stoul(sReply.substr(7));
    const std::string sPng = channel.Bytes(uSize);
    ASSERT_EQ(sPng.size(), uSize);
    EXPECT_EQ(sPng.substr(1, 3), "PNG");
    EXPECT_EQ(channel.Command("ping"), "OK pong");
}

TEST(HostControl, UnitctlSavesAShotAndReadsTheBuzzer)
{
    const std::string sTool = std::string(CORVEL_SOURCE_DIR) + "/tools/unitctl";
    const std::string sPng = test_support::HostPath("/screen.png");
    ASSERT_EQ(std::system((sTool + " shot " + sPng).c_str()), 0);
    const std::string sData = test_support::FileText(sPng);
    ASSERT_GT(sData.size(), 8u);
    EXPECT_EQ(sData.substr(1, 3), "PNG");

    HOST_BUZZER_vClear();
    const int nFd = PLATFORM_nOpen("/dev/buzzer0", O_WRONLY);
    const S32 s32Hz = 2500;
    ASSERT_EQ(PLATFORM_nWrite(nFd, &s32Hz, 4), 4);
    PLATFORM_nClose(nFd);
    const std::string sOut = test_support::HostPath("/buzzer.txt");
    ASSERT_EQ(std::system((sTool + " buzzer > " + sOut).c_str()), 0);
    std::ifstream record(sOut);
    std::string sStart, sStop;
    std::getline(record, sStart);
    std::getline(record, sStop);
    EXPECT_NE(sStart.find(" start 2500"), std::string::npos) << sStart;
    EXPECT_NE(sStop.find(" stop"), std::string::npos) << sStop;
    EXPECT_NE(std::system((sTool + " press nosuchkey 2>/dev/null").c_str()), 0);

    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IWTM"), 18.25f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER));
    const std::string sValue = test_support::HostPath("/value.txt");
    ASSERT_EQ(std::system((sTool + " get IWTM > " + sValue).c_str()), 0);
    EXPECT_EQ(test_support::FileText(sValue), "18.25 float valid\n");
    EXPECT_EQ(WEXITSTATUS(std::system((sTool + " get XXXX 2>" + sValue).c_str())), 1);
    EXPECT_EQ(test_support::FileText(sValue), "unitctl: no value for XXXX\n");
}

} // namespace
