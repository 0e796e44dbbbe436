// Platform set-up, and the palette set-ups of the graphics libraries above
// the runtime, which they install when the program starts.
#include "h_platform.h"

#include <atomic>

#include "platform_dev.h"
#include "types.h"

namespace {

// Filled by static objects before main, read once by the system start.
std::atomic<H_PLATFORM_PALETTE_SETUP> s_apfPaletteSetups[H_PLATFORM_PALETTE_SETUPS] = {};

} // namespace

bool H_PLATFORM_bAddPaletteSetup(H_PLATFORM_PALETTE_SETUP pfSetup)
{
    for (auto &slot : s_apfPaletteSetups) {
        H_PLATFORM_PALETTE_SETUP pfNone = nullptr;
        if (slot.compare_exchange_strong(pfNone, pfSetup)) {
            return true;
        }
    }
    return false;
}

void H_PLATFORM_vSetup()
{
    PLATFORM_vInit();
    for (auto &slot : s_apfPaletteSetups) {
        if (H_PLATFORM_PALETTE_SETUP pfSetup = slot.load()) {
            pfSetup();
        }
    }
}
