// The host window: one thread owns SDL (video and events). Each frame it
// copies the page on display into a streaming texture and presents it, then
// turns key events into keypad events through the keypad stand-in, so the
// firmware cannot tell them from the board's keys.
#include "host_window.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "host_device.h"
#include "host_devices.h"

namespace {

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
    const char *pcKeypad = HOST_WINDOW_pcKeypadKey(SDL_GetKeyName(key));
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
    while (SDL_PollEvent(&event) != 0) {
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

void s_vThread()
{
    HOST_WINDOW_bRun(0, s_vHoldPower);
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        HOST_vLog("no window: %s", SDL_GetError());
        return FALSE;
    }
    SDL_Window *pWindow = SDL_CreateWindow("Corvel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           static_cast<int>(HOST_FB_WIDTH), static_cast<int>(HOST_FB_HEIGHT), 0);
    SDL_Renderer *pRenderer = pWindow != nullptr ? SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture *pTexture = pRenderer != nullptr
                                ? SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                                    static_cast<int>(HOST_FB_WIDTH), static_cast<int>(HOST_FB_HEIGHT))
                                : nullptr;
    if (pTexture == nullptr) {
        HOST_vLog("no window: %s", SDL_GetError());
        if (pRenderer != nullptr) {
            SDL_DestroyRenderer(pRenderer);
        }
        if (pWindow != nullptr) {
            SDL_DestroyWindow(pWindow);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return FALSE;
    }
    std::vector<U16> vPixels;
    const auto period = std::chrono::microseconds(1000000 / REFRESH_HZ);
    auto next = std::chrono::steady_clock::now();
    for (U32 u32Frame = 0; u32Frames == 0 || u32Frame < u32Frames; ++u32Frame) {
        if (!s_bPump(pfOnClose)) {
            break;
        }
        HOST_FB_vCopyPageShown(vPixels);
        SDL_UpdateTexture(pTexture, nullptr, vPixels.data(), static_cast<int>(HOST_FB_WIDTH * sizeof(U16)));
        SDL_RenderCopy(pRenderer, pTexture, nullptr, nullptr);
        SDL_RenderPresent(pRenderer);
        next += period;
        std::this_thread::sleep_until(next);
    }
    SDL_DestroyTexture(pTexture);
    SDL_DestroyRenderer(pRenderer);
    SDL_DestroyWindow(pWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return TRUE;
}

BOOLEAN HOST_WINDOW_bStartIfAsked(void)
{
    const char *pcAsk = std::getenv("CORVEL_HOST_WINDOW");
    if (pcAsk == nullptr || std::strcmp(pcAsk, "1") != 0) {
        return FALSE;
    }
    std::printf("Window keys (PC key -> keypad key):\n%s", HOST_WINDOW_sKeyMap().c_str());
    std::fflush(stdout);
    std::thread(s_vThread).detach();
    return TRUE;
}
