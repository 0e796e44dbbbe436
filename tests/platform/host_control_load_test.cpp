// The control channel under clients that misbehave: connections that send
// nothing, key holds whose client goes away, a client that asks for pictures
// and never reads them. None of them may keep another client waiting.
#include "control_client.h"
#include "host_devices.h"
#include "platform_dev.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;
using test_support::ControlClient;

constexpr U32 IDLE_MS = 400;

[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        PLATFORM_vInit();
        HOST_CONTROL_vSetIdleTimeout(IDLE_MS);
    }));

long s_lMsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Presses and releases of one key seen by a keypad reader within the time.
struct KEY_COUNT {
    int nPresses = 0;
    int nReleases = 0;
};

KEY_COUNT s_CountKey(int nKeys, U16 u16Code, int nWantReleases, int nTimeoutMs)
{
    KEY_COUNT count;
    const auto end = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (count.nReleases < nWantReleases && Clock::now() < end) {
        pollfd p = {nKeys, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) {
            continue;
        }
        input_event event;
        if (PLATFORM_nRead(nKeys, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) {
            break;
        }
        if (event.type == EV_KEY && event.code == u16Code) {
            (event.value == 1 ? count.nPresses : count.nReleases) += 1;
        }
    }
    return count;
}

TEST(HostControlLoad, PingIsAnsweredWhateverOtherClientsDo)
{
    const int nKeys = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    ASSERT_GE(nKeys, 0);
    // More silent connections than the channel serves at once.
    std::vector<std::unique_ptr<ControlClient>> idle;
    for (int i = 0; i < 80; ++i) {
        idle.push_back(std::make_unique<ControlClient>());
        ASSERT_TRUE(idle.back()->Connected());
    }
    // Minute-long holds whose clients go away at once.
    constexpr int HOLDERS = 8;
    for (int i = 0; i < HOLDERS; ++i) {
        ControlClient holder;
        ASSERT_TRUE(holder.Connected());
        ASSERT_TRUE(holder.Send("key menu 60000\n"));
    }
    // Pictures asked for and never read.
    ControlClient greedy;
    ASSERT_TRUE(greedy.Connected());
    std::string sShots;
    for (int i = 0; i < 50; ++i) {
        sShots += "shot\n";
    }
    ASSERT_TRUE(greedy.Send(sShots));

    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        ControlClient client;
        ASSERT_TRUE(client.Connected());
        EXPECT_EQ(client.Command("ping", 1000), "OK pong");
        EXPECT_LT(s_lMsSince(start), 1000);
    }
    // A client that reads its picture gets it while the greedy one's wait.
    ControlClient reader;
    const std::string sReply = reader.Command("shot");
    ASSERT_EQ(sReply.rfind("OK png ", 0), 0u) << sReply;
    EXPECT_EQ(reader.Bytes(std::stoul(sReply.substr(7))).substr(1, 3), "PNG");
    // Every hold that began has ended with its client, long before its minute.
    const KEY_COUNT count = s_CountKey(nKeys, 50, HOLDERS, 2000);
    EXPECT_EQ(count.nReleases, count.nPresses);
    PLATFORM_nClose(nKeys);
}

TEST(HostControlLoad, IdleClientsAreDroppedButHoldsAndTalkersStay)
{
    ControlClient silent;
    ControlClient talker;
    ControlClient holder;
    ASSERT_TRUE(silent.Connected() && talker.Connected() && holder.Connected());
    const auto start = Clock::now();
    ASSERT_TRUE(holder.Send("key view " + std::to_string(2 * IDLE_MS) + "\n"));
    // The talker speaks more often than the idle time.
    for (U32 u32Ms = 0; u32Ms < 2 * IDLE_MS; u32Ms += IDLE_MS / 4) {
        ASSERT_EQ(talker.Command("ping"), "OK pong");
        std::this_thread::sleep_for(std::chrono::milliseconds(IDLE_MS / 4));
    }
    EXPECT_EQ(holder.Line(), "OK readers 0") << "a hold longer than the idle time was cut";
    EXPECT_GE(s_lMsSince(start), static_cast<long>(2 * IDLE_MS));
    EXPECT_TRUE(silent.ClosedByUnit(0)) << "the silent client is still served";
    EXPECT_EQ(talker.Command("ping"), "OK pong");
}

} // namespace
