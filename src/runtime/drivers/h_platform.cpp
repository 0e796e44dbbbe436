// Platform set-up. The palettes belong to the graphics library, which builds
// on the runtime; they are reached by weak references so that a program
// without graphics (a driver test) still links.
#include "h_platform.h"

#include "platform_dev.h"
#include "types.h"

extern U16 *const gCOLOR_pcolColorTable __attribute__((weak));
void G_ICON_vSetIconPalette(U16 *pcolorTable) __attribute__((weak));
U32 gr_SetColorPalette(const U16 *palette) __attribute__((weak));

namespace {

constexpr U32 ICON_PALETTE_ENTRY = 80;
constexpr U32 CHART_PALETTE_ENTRY = 148;

} // namespace

void H_PLATFORM_vSetup()
{
    PLATFORM_vInit();
    if (&gCOLOR_pcolColorTable == nullptr) {
        return;
    }
    if (G_ICON_vSetIconPalette != nullptr) {
        G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + ICON_PALETTE_ENTRY);
    }
    if (gr_SetColorPalette != nullptr) {
        gr_SetColorPalette(gCOLOR_pcolColorTable + CHART_PALETTE_ENTRY);
    }
}
