// The host window. Built twice: on SDL's dummy video driver (its key map,
// the keys it hands to the keypad, closing it, and the unit's refusal when
// no display can show it), and, with CORVEL_WINDOW_X11, under a real X
// server (xvfb-run), where the window's pixels are compared with the page.
#include "host_devices.h"
#include "host_window.h"
#include "platform_dev.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/mman.h>

#ifdef CORVEL_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
#ifndef CORVEL_WINDOW_X11
        setenv("SDL_VIDEODRIVER", "dummy", 1);
#endif
        PLATFORM_vInit();
    }));

int s_nClosed = 0;
void s_vOnClose() { ++s_nClosed; }

#ifndef CORVEL_WINDOW_X11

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

// Asked for without an X11 or Wayland display, the window is not quietly
// drawn where nobody sees it (SDL's offscreen or dummy driver): the unit
// says why and ends.
TEST(HostWindowDeathTest, WithoutADisplayTheUnitSaysSoAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *pcDriver : {static_cast<const char *>(nullptr), "offscreen", "dummy"}) {
        EXPECT_EXIT(
            {
                setenv("CORVEL_HOST_WINDOW", "1", 1);
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                if (pcDriver != nullptr) {
                    setenv("SDL_VIDEODRIVER", pcDriver, 1);
                } else {
                    unsetenv("SDL_VIDEODRIVER");
                }
                HOST_WINDOW_bStartIfAsked();
                std::exit(0);
            },
            ::testing::ExitedWithCode(HOST_WINDOW_EXIT_NO_DISPLAY), HOST_WINDOW_NO_DISPLAY)
            << (pcDriver != nullptr ? pcDriver : "(SDL's choice)");
    }
}

#else

// SDL may create and destroy windows of its own while the tree is walked: a
// child gone between the query and the next request is skipped, not a reason
// for Xlib's default handler to end the test.
int s_nIgnoreXError(Display *, XErrorEvent *) { return 0; }

// The window as the X server holds it, each pixel narrowed back to RGB565
// (the server widens the page's 5-6-5 bits to 8-8-8); empty when there is no
// window named "Corvel".
std::vector<U16> s_vWindowPixels(Display *pDisplay)
{
    Window root = DefaultRootWindow(pDisplay);
    Window parent = 0;
    Window *pChildren = nullptr;
    unsigned uChildren = 0;
    std::vector<U16> vPixels;
    if (XQueryTree(pDisplay, root, &root, &parent, &pChildren, &uChildren) == 0) {
        return vPixels;
    }
    for (unsigned i = 0; i < uChildren && vPixels.empty(); i++) {
        char *pcName = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(pDisplay, pChildren[i], &pcName) == 0 || pcName == nullptr) {
            continue;
        }
        const bool bOurs = std::strcmp(pcName, "Corvel") == 0;
        XFree(pcName);
        if (!bOurs || XGetWindowAttributes(pDisplay, pChildren[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || attributes.width != static_cast<int>(HOST_FB_WIDTH) ||
            attributes.height != static_cast<int>(HOST_FB_HEIGHT)) {
            continue;
        }
        XImage *pImage = XGetImage(pDisplay, pChildren[i], 0, 0, HOST_FB_WIDTH, HOST_FB_HEIGHT, AllPlanes, ZPixmap);
        if (pImage == nullptr) {
            continue;
        }
        for (U32 y = 0; y < HOST_FB_HEIGHT; y++) {
            for (U32 x = 0; x < HOST_FB_WIDTH; x++) {
                const unsigned long ulPixel = XGetPixel(pImage, static_cast<int>(x), static_cast<int>(y));
                const U32 r = (ulPixel >> 16) & 0xFF;
                const U32 g = (ulPixel >> 8) & 0xFF;
                const U32 b = ulPixel & 0xFF;
                vPixels.push_back(static_cast<U16>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
            }
        }
        XDestroyImage(pImage);
    }
    XFree(pChildren);
    return vPixels;
}

void s_vQuit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Under a real display the unit's window shows exactly the page on display.
TEST(HostWindowX11, TheWindowShowsThePageOnDisplay)
{
    ASSERT_NE(nullptr, std::getenv("DISPLAY")) << "run under xvfb-run";
    Display *pDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, pDisplay);
    XSetErrorHandler(s_nIgnoreXError);

    // A page of every red, green and blue level, in bands.
    const int nFd = PLATFORM_nOpen("/dev/fb0", O_RDWR);
    ASSERT_GE(nFd, 0);
    const std::size_t uBytes = HOST_FB_LINE_LENGTH * HOST_FB_VIRTUAL_HEIGHT;
    void *pv = PLATFORM_pvMmap(uBytes, PROT_READ | PROT_WRITE, MAP_SHARED, nFd, 0);
    ASSERT_NE(MAP_FAILED, pv);
    U16 *pu16Page = static_cast<U16 *>(pv) + HOST_FB_LINE_LENGTH / 2 * HOST_FB_HEIGHT; // page 1
    for (U32 y = 0; y < HOST_FB_HEIGHT; y++) {
        for (U32 x = 0; x < HOST_FB_WIDTH; x++) {
            const U32 band = y * 3 / HOST_FB_HEIGHT;
            const U32 level = x * 64 / HOST_FB_WIDTH;
            const U16 u16 = band == 0 ? static_cast<U16>((level >> 1) << 11)
                          : band == 1 ? static_cast<U16>(level << 5)
                                      : static_cast<U16>((level >> 1) ^ ((y & 1) << 15));
            pu16Page[y * HOST_FB_LINE_LENGTH / 2 + x] = u16;
        }
    }
    fb_var_screeninfo var;
    ASSERT_EQ(0, PLATFORM_nIoctl(nFd, FBIOGET_VSCREENINFO, &var));
    var.yoffset = HOST_FB_HEIGHT;
    ASSERT_EQ(0, PLATFORM_nIoctl(nFd, FBIOPAN_DISPLAY, &var));
    std::vector<U16> vPage;
    HOST_FB_vCopyPageShown(vPage);

    s_nClosed = 0;
    std::thread window([] { (void)HOST_WINDOW_bRun(0, s_vOnClose); });
    std::vector<U16> vShown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (vShown != vPage && std::chrono::steady_clock::now() < deadline) {
        vShown = s_vWindowPixels(pDisplay);
        if (vShown != vPage) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    s_vQuit();
    window.join();
    XCloseDisplay(pDisplay);
    PLATFORM_nMunmap(pv, uBytes);
    PLATFORM_nClose(nFd);
    ASSERT_EQ(vPage.size(), vShown.size()) << "no window named Corvel was shown";
    size_t uDiffer = 0;
    for (size_t i = 0; i < vPage.size(); i++) {
        uDiffer += vPage[i] != vShown[i] ? 1 : 0;
    }
    EXPECT_EQ(0u, uDiffer) << "pixels of the window that differ from the page";
    EXPECT_EQ(1, s_nClosed);
}

#endif

} // namespace
