// The host window: one thread owns SDL (video and events). Each frame it
// copies the page on display into a streaming texture and presents it, then
// turns key events into keypad events through the keypad stand-in, so the
// firmware cannot tell them from the board's keys.
//
// SDL and the many libraries it needs are loaded only when the window is
// asked for: a headless start (the default, and every test) loads none.
#include "host_window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "host_device.h"
#include "host_devices.h"

namespace {

// The SDL calls the window makes, looked up once in the library.
struct SDL_CALLS {
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_CreateRenderer) CreateRenderer;
    decltype(&SDL_DestroyRenderer) DestroyRenderer;
    decltype(&SDL_CreateTexture) CreateTexture;
    decltype(&SDL_DestroyTexture) DestroyTexture;
    decltype(&SDL_UpdateTexture) UpdateTexture;
    decltype(&SDL_RenderCopy) RenderCopy;
    decltype(&SDL_RenderPresent) RenderPresent;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_GetKeyName) GetKeyName;
};

SDL_CALLS s_sdl;

template <typename FN>
bool s_bFind(void *pLibrary, const char *pcName, FN *pfn)
{
    *pfn = reinterpret_cast<FN>(dlsym(pLibrary, pcName));
    return *pfn != nullptr;
}

// Loads SDL 2 on first use; FALSE (logged) when it is not installed.
bool s_bLoadSdl()
{
    static const bool s_bLoaded = [] {
        void *pLibrary = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (pLibrary == nullptr) {
            HOST_vLog("no window: %s", dlerror());
            return false;
        }
        SDL_CALLS &c = s_sdl;
        const bool bAll =
            s_bFind(pLibrary, "SDL_InitSubSystem", &c.InitSubSystem) &&
            s_bFind(pLibrary, "SDL_QuitSubSystem", &c.QuitSubSystem) && s_bFind(pLibrary, "SDL_GetError", &c.GetError) &&
            s_bFind(pLibrary, "SDL_GetCurrentVideoDriver", &c.GetCurrentVideoDriver) &&
            s_bFind(pLibrary, "SDL_CreateWindow", &c.CreateWindow) &&
            s_bFind(pLibrary, "SDL_DestroyWindow", &c.DestroyWindow) &&
            s_bFind(pLibrary, "SDL_CreateRenderer", &c.CreateRenderer) &&
            s_bFind(pLibrary, "SDL_DestroyRenderer", &c.DestroyRenderer) &&
            s_bFind(pLibrary, "SDL_CreateTexture", &c.CreateTexture) &&
            s_bFind(pLibrary, "SDL_DestroyTexture", &c.DestroyTexture) &&
            s_bFind(pLibrary, "SDL_UpdateTexture", &c.UpdateTexture) &&
            s_bFind(pLibrary, "SDL_RenderCopy", &c.RenderCopy) &&
            s_bFind(pLibrary, "SDL_RenderPresent", &c.RenderPresent) &&
            s_bFind(pLibrary, "SDL_PollEvent", &c.PollEvent) && s_bFind(pLibrary, "SDL_GetKeyName", &c.GetKeyName);
        if (!bAll) {
            HOST_vLog("no window: the SDL 2 library lacks a call the window needs");
        }
        return bAll;
    }();
    return s_bLoaded;
}

constexpr U32 REFRESH_HZ = 60;
constexpr auto SHUTDOWN_GRACE = std::chrono::seconds(10);

struct KEY_ROW {
    const char *pcPcKey;     // SDL's name of the PC key
    const char *pcKeypadKey; // the keypad key it stands for
};

// One table for the map, its printed form and the README.
constexpr KEY_ROW s_aKeyMap[] = {
    {"P", "power"},     {"V", "view"},      {"M", "menu"},      {"Escape", "exit"}, {"Backspace", "exit"},
    {"Up", "north"},    {"Down", "south"},  {"Left", "west"},   {"Right", "east"},
};

void s_vInjectKey(SDL_Keycode key, S32 s32Value)
{
    const char *pcKeypad = HOST_WINDOW_pcKeypadKey(s_sdl.GetKeyName(key));
    U16 u16Code = 0;
    if (pcKeypad != nullptr && HOST_KEYPAD_bKeyCode(pcKeypad, &u16Code) != FALSE) {
        HOST_KEYPAD_u32Inject(u16Code, s32Value);
    }
}

// Closing the window: the power key is held until the unit has shut down.
// A unit without a keyboard task would ignore it; it is then ended as
// Ctrl-C ends it.
void s_vHoldPower()
{
    U16 u16Code = 0;
    if (HOST_KEYPAD_bKeyCode("power", &u16Code) != FALSE) {
        HOST_KEYPAD_u32Inject(u16Code, 1);
    }
    std::this_thread::sleep_for(SHUTDOWN_GRACE);
    HOST_vLog("window closed, the unit is still running: interrupting it");
    std::raise(SIGINT);
}

bool s_bPump(HOST_WINDOW_CLOSE pfOnClose)
{
    SDL_Event event;
    while (s_sdl.PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            if (pfOnClose != nullptr) {
                pfOnClose();
            }
            return false;
        }
        if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat == 0) {
            // The keypad's own driver makes the repeats; the PC's would double them.
            s_vInjectKey(event.key.keysym.sym, event.type == SDL_KEYDOWN ? 1 : 0);
        }
    }
    return true;
}

// Opens the window and runs it for u32Frames frames (0: until it is closed).
// With bRealDisplay, only a window on an X11 or Wayland display counts:
// SDL would otherwise fall back to a driver that shows nothing. pOpened
// learns whether the window opened, as soon as that is known.
bool s_bRun(U32 u32Frames, HOST_WINDOW_CLOSE pfOnClose, bool bRealDisplay, std::promise<bool> *pOpened)
{
    auto opened = [pOpened](bool bOpened) {
        if (pOpened != nullptr) {
            pOpened->set_value(bOpened);
        }
        return bOpened;
    };
    if (!s_bLoadSdl()) {
        return opened(false);
    }
    const SDL_CALLS &sdl = s_sdl;
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
        HOST_vLog("no window: %s", sdl.GetError());
        return opened(false);
    }
    const char *pcDriver = sdl.GetCurrentVideoDriver();
    if (bRealDisplay && (pcDriver == nullptr || (std::strcmp(pcDriver, "x11") != 0 &&
                                                 std::strcmp(pcDriver, "wayland") != 0))) {
        HOST_vLog("no window: video driver %s", pcDriver != nullptr ? pcDriver : "(none)");
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return opened(false);
    }
    SDL_Window *pWindow = sdl.CreateWindow("Corvel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           static_cast<int>(HOST_FB_WIDTH), static_cast<int>(HOST_FB_HEIGHT), 0);
    SDL_Renderer *pRenderer = pWindow != nullptr ? sdl.CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture *pTexture = pRenderer != nullptr
                                ? sdl.CreateTexture(pRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                                    static_cast<int>(HOST_FB_WIDTH), static_cast<int>(HOST_FB_HEIGHT))
                                : nullptr;
    if (pTexture == nullptr) {
        HOST_vLog("no window: %s", sdl.GetError());
        if (pRenderer != nullptr) {
            sdl.DestroyRenderer(pRenderer);
        }
        if (pWindow != nullptr) {
            sdl.DestroyWindow(pWindow);
        }
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        return opened(false);
    }
    opened(true);
    std::vector<U16> vPixels;
    const auto period = std::chrono::microseconds(1000000 / REFRESH_HZ);
    auto next = std::chrono::steady_clock::now();
    for (U32 u32Frame = 0; u32Frames == 0 || u32Frame < u32Frames; ++u32Frame) {
        if (!s_bPump(pfOnClose)) {
            break;
        }
        HOST_FB_vCopyPageShown(vPixels);
        sdl.UpdateTexture(pTexture, nullptr, vPixels.data(), static_cast<int>(HOST_FB_WIDTH * sizeof(U16)));
        sdl.RenderCopy(pRenderer, pTexture, nullptr, nullptr);
        sdl.RenderPresent(pRenderer);
        next += period;
        std::this_thread::sleep_until(next);
    }
    sdl.DestroyTexture(pTexture);
    sdl.DestroyRenderer(pRenderer);
    sdl.DestroyWindow(pWindow);
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

} // namespace

const char *HOST_WINDOW_pcKeypadKey(const char *pcPcKey)
{
    for (const KEY_ROW &row : s_aKeyMap) {
        if (pcPcKey != nullptr && std::strcmp(row.pcPcKey, pcPcKey) == 0) {
            return row.pcKeypadKey;
        }
    }
    return nullptr;
}

std::string HOST_WINDOW_sKeyMap(void)
{
    std::string sMap;
    for (const KEY_ROW &row : s_aKeyMap) {
        sMap += std::string(row.pcPcKey) + " -> " + row.pcKeypadKey + "\n";
    }
    return sMap;
}

BOOLEAN HOST_WINDOW_bRun(U32 u32Frames, HOST_WINDOW_CLOSE pfOnClose)
{
    return s_bRun(u32Frames, pfOnClose, false, nullptr) ? TRUE : FALSE;
}

BOOLEAN HOST_WINDOW_bStartIfAsked(void)
{
    const char *pcAsk = std::getenv("CORVEL_HOST_WINDOW");
    if (pcAsk == nullptr || std::strcmp(pcAsk, "1") != 0) {
        return FALSE;
    }
    // The unit runs on only once its window is up: a window asked for and
    // not shown would leave the user with a unit that cannot be seen.
    std::promise<bool> opened;
    std::future<bool> bOpened = opened.get_future();
    std::thread([&opened] { s_bRun(0, s_vHoldPower, true, &opened); }).detach();
    if (!bOpened.get()) {
        std::fprintf(stderr, "%s\n", HOST_WINDOW_NO_DISPLAY);
        HOST_vLog("%s", HOST_WINDOW_NO_DISPLAY);
        std::_Exit(HOST_WINDOW_EXIT_NO_DISPLAY);
    }
    std::printf("Window keys (PC key -> keypad key):\n%s", HOST_WINDOW_sKeyMap().c_str());
    std::fflush(stdout);
    return TRUE;
}
