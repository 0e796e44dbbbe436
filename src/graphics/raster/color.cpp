// The colour table. Writers (chart, information, history and display code)
// load their sections on their own threads without a lock while the view task
// reads: a frame drawn during a palette change may mix old and new entries of
// a section, which the next frame repairs. The calls here write and read each
// entry whole (a relaxed atomic access, a plain 16-bit load or store on the
// board); COLOR_colorEntry is the read for code that runs beside a writer.
#include "color.h"

#include <algorithm>
#include <atomic>

#include "g_icon.h"
#include "h_platform.h"

namespace {

// One entry whose colour differs between the shop-demonstration palette and
// the standard one.
struct POS_COLOR_VARIATION {
    U32 u32Index;        // colour-table entry
    COLOR colorStandard; // colour in every other system state
    COLOR colorPOS;      // colour in the point-of-sale state
};

// Both colours of the one record are equal, so switching palettes leaves the
// screen unchanged; the table keeps the mechanism for a future variation.
constexpr POS_COLOR_VARIATION s_POSColorVariationTable[] = {
    {166, 0x2308, 0x2308},
};

COLOR s_colorLookupTable[COLOR_TABLE_ENTRIES] = {
    // 0-15
    0xFFFF, 0xA618, 0x4518, 0x0508, 0x07E0, 0xA500, 0x07E0, 0xE400,
    0xE200, 0xF800, 0xA100, 0x8000, 0xA510, 0x4208, 0x0000, 0xFFFF,
    // 16-31
    0x2400, 0x2408, 0x2410, 0x2418, 0x2500, 0x2508, 0x2510, 0x2518,
    0x2600, 0x2608, 0x2610, 0x2618, 0x0000, 0xFFFF, 0x2710, 0x2718,
    // 32-47
    0x0000, 0x528A, 0xA514, 0xFFFF, 0xF800, 0xFBE0, 0xFFE0, 0x07E0,
    0x001F, 0xF81F, 0xA500, 0x0210, 0x0000, 0x4208, 0x8410, 0xA510,
    // 48-63
    0xFFFF, 0xF800, 0xE400, 0xE600, 0xE708, 0x0300, 0x07E0, 0x0008,
    0x2210, 0x0318, 0x6418, 0x8618, 0x0000, 0xFFFF, 0xFFFF, 0xFFFF,
    // 64-79
    0xFDC4, 0x3A08, 0x2210, 0x0008, 0x0000, 0xFFFF, 0xE018, 0x8708,
    0xA518, 0x4208, 0x4210, 0x4218, 0x0000, 0x0000, 0xE600, 0x4318,
    // 80-95: the icon palette
    0x0000, 0x4208, 0x8410, 0xA510, 0xFFFF, 0xF800, 0xE400, 0xE600,
    0xE708, 0x0300, 0x07E0, 0x0008, 0x2210, 0x0318, 0x6418, 0x8618,
    // 96-111
    0xFFFF, 0x4410, 0x0000, 0x4208, 0xFFFF, 0x0000, 0x4208, 0x0000,
    0x0000, 0x4208, 0x2600, 0x0008, 0x0000, 0x0000, 0x0000, 0x0000,
    // 112-127
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    // 128-143
    0xFFFF, 0xA510, 0x4208, 0x0000, 0xF800, 0x8108, 0x8110, 0x8118,
    0xE718, 0xA510, 0xE718, 0xA510, 0x0218, 0x0000, 0x0000, 0x0218,
    // 144-159
    0xFFFF, 0xA510, 0x2108, 0x0000, 0x0000, 0x8000, 0xA710, 0xE710,
    0x0008, 0x8008, 0x6718, 0x8410, 0x4208, 0xF800, 0x07E0, 0xFFE0,
    // 160-175
    0x001F, 0xA210, 0xA718, 0xFFFF, 0x2308, 0x2308, 0x2308, 0xC400,
    0x8100, 0xA500, 0x8000, 0x8410, 0x0000, 0xFFFF, 0xE710, 0x0000,
    // 176-191
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    // 192-207
    0x0000, 0x0000, 0x0000, 0x0000, 0xFFFF, 0xA510, 0x4208, 0x0000,
    0xA600, 0xA608, 0xA610, 0xA618, 0xA700, 0xA708, 0xA710, 0xA718,
    // 208-223
    0xC000, 0xC008, 0xC010, 0xC018, 0xC100, 0xC108, 0xC110, 0xC118,
    0xC200, 0xC208, 0xC210, 0xC218, 0xC300, 0xC308, 0xC310, 0xC318,
    // 224-239
    0xC400, 0xC408, 0xC410, 0xC418, 0xC500, 0xC508, 0xC510, 0xC518,
    0xFFFF, 0xA514, 0x528A, 0x0000, 0x8410, 0x5ACB, 0x3A08, 0x2104,
    // 240-255
    0xFF12, 0xFDC4, 0x7B02, 0xC618, 0xE500, 0xE508, 0xE510, 0xE518,
    0xE600, 0xE608, 0xE610, 0xE618, 0xFFE0, 0xE708, 0xE710, 0xFFFF,
};

// Entries of a section that fit in the table: a section running past entry
// 255 is cut there rather than written over whatever follows the table.
U32 s_u32Fit(U32 u32Start, U32 u32Count)
{
    return (u32Start >= COLOR_TABLE_ENTRIES) ? 0 : std::min<U32>(u32Count, COLOR_TABLE_ENTRIES - u32Start);
}

static_assert(alignof(COLOR) >= std::atomic_ref<COLOR>::required_alignment);
static_assert(std::atomic_ref<COLOR>::is_always_lock_free);

COLOR s_load(U32 u32Index) { return std::atomic_ref<COLOR>(s_colorLookupTable[u32Index]).load(std::memory_order_relaxed); }

void s_vStore(U32 u32Index, COLOR color)
{
    std::atomic_ref<COLOR>(s_colorLookupTable[u32Index]).store(color, std::memory_order_relaxed);
}

} // namespace

COLOR *const gCOLOR_pcolColorTable = s_colorLookupTable;

COLOR COLOR_colorEntry(U32 u32Index) { return u32Index < COLOR_TABLE_ENTRIES ? s_load(u32Index) : 0; }

void COLOR_vSetColorTableSection(U32 u32StartIndex, U32 u32Count, const COLOR *pcolorSource)
{
    u32Count = s_u32Fit(u32StartIndex, u32Count);
    if (u32Count == 0) {
        return;
    }
    for (U32 i = 0; i < u32Count; ++i) {
        s_vStore(u32StartIndex + i, pcolorSource[i]);
    }
}

void COLOR_vFetchColorTableSection(U32 u32StartIndex, U32 u32Count, COLOR *pcolorDest)
{
    u32Count = s_u32Fit(u32StartIndex, u32Count);
    if (u32Count == 0) {
        return;
    }
    for (U32 i = 0; i < u32Count; ++i) {
        pcolorDest[i] = s_load(u32StartIndex + i);
    }
}

void COLOR_vCopyColorTableSection(U32 u32SourceIndex, U32 u32DestinationIndex, U32 u32Count)
{
    // Entry by entry from the first: an overlapping forward copy repeats the
    // first entries rather than shifting the section.
    u32Count = std::min(s_u32Fit(u32SourceIndex, u32Count), s_u32Fit(u32DestinationIndex, u32Count));
    for (U32 i = 0; i < u32Count; ++i) {
        s_vStore(u32DestinationIndex + i, s_load(u32SourceIndex + i));
    }
}

void COLOR_vSetPOSPalette(void)
{
    for (const POS_COLOR_VARIATION &variation : s_POSColorVariationTable) {
        s_vStore(variation.u32Index, variation.colorPOS);
    }
}

void COLOR_vSetStandardPalette(void)
{
    for (const POS_COLOR_VARIATION &variation : s_POSColorVariationTable) {
        s_vStore(variation.u32Index, variation.colorStandard);
    }
}

namespace {

// The icon drawing's palette: the colour table from entry 80 on, given when
// the platform is set up (h_platform.h).
constexpr U32 ICON_PALETTE_ENTRY = 80;

void s_vIconPalette() { G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + ICON_PALETTE_ENTRY); }

[[maybe_unused]] const bool s_bIconPaletteInstalled = H_PLATFORM_bAddPaletteSetup(s_vIconPalette);

} // namespace
