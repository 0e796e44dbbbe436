// The host window on SDL's dummy video driver: its key map, the keys it
// hands to the keypad, and closing it.
#include "host_devices.h"
#include "host_window.h"
#include "platform_dev.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>

namespace {

[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        PLATFORM_vInit();
    }));

int s_nClosed = 0;
void s_vOnClose() { ++s_nClosed; }

void s_vPushKey(SDL_Keycode key, Uint32 u32Type)
{
    SDL_Event event{};
    event.type = u32Type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

TEST(HostWindow, KeyMapNamesEveryKeypadKey)
{
    struct CASE {
        const char *pcPc;
        const char *pcKeypad; // null: not mapped
    };
    for (const CASE &c : {CASE{"P", "power"}, CASE{"V", "view"}, CASE{"M", "menu"}, CASE{"Escape", "exit"},
                          CASE{"Up", "north"}, CASE{"Down", "south"}, CASE{"Left", "west"}, CASE{"Right", "east"},
                          CASE{"Q", nullptr}, CASE{"", nullptr}}) {
        const char *pc = HOST_WINDOW_pcKeypadKey(c.pcPc);
        if (c.pcKeypad == nullptr) {
            EXPECT_EQ(nullptr, pc) << c.pcPc;
        } else {
            ASSERT_NE(nullptr, pc) << c.pcPc;
            EXPECT_STREQ(c.pcKeypad, pc);
            U16 u16Code = 0;
            EXPECT_TRUE(HOST_KEYPAD_bKeyCode(pc, &u16Code)) << pc;
        }
    }
    EXPECT_NE(std::string::npos, HOST_WINDOW_sKeyMap().find("V -> view"));
}

TEST(HostWindow, KeysReachTheKeypadAndClosingCallsTheCloseAction)
{
    const int nFd = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    ASSERT_GE(nFd, 0);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    s_vPushKey(SDLK_v, SDL_KEYDOWN);
    s_vPushKey(SDLK_v, SDL_KEYUP);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    s_nClosed = 0;
    EXPECT_TRUE(HOST_WINDOW_bRun(600, s_vOnClose));
    EXPECT_EQ(1, s_nClosed);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    U16 u16View = 0;
    ASSERT_TRUE(HOST_KEYPAD_bKeyCode("view", &u16View));
    std::vector<S32> values;
    input_event event{};
    pollfd p = {nFd, POLLIN, 0};
    while (poll(&p, 1, 200) == 1 && PLATFORM_nRead(nFd, &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
        if (event.type == EV_KEY) {
            EXPECT_EQ(u16View, event.code);
            values.push_back(event.value);
        }
    }
    EXPECT_EQ((std::vector<S32>{1, 0}), values);
    PLATFORM_nClose(nFd);
}

TEST(HostWindow, ShowsFramesUntilItsCountRunsOut)
{
    s_nClosed = 0;
    EXPECT_TRUE(HOST_WINDOW_bRun(3, s_vOnClose));
    EXPECT_EQ(0, s_nClosed);
}

} // namespace
