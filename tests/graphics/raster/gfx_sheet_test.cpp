// Contact sheet for review by eye: every primitive, then every icon of the
// built-in set, drawn with the drawing calls into one bitmap and written as
// an upright PNG (gfx_sheet.png, with gfx_sheet.txt naming each icon's
// cell) into the test's build folder, or into $CORVEL_GFX_SHEET_DIR.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "g_arc.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_buffers.h"
#include "g_circle.h"
#include "g_icon.h"
#include "g_image.h"
#include "g_line.h"
#include "g_pixel.h"
#include "guarded_canvas.h"

#if CORVEL_SHEET_ICONS
#include "g_icons_index.h"
#endif

namespace {

constexpr U32 kSheetW = 1640;
constexpr COLOR kPaper = 0x8410;
constexpr COLOR kCell = 0x39E7;

// ---- Layout -------------------------------------------------------------

struct Cell {
    std::string name;
    S32 w, h;
};

// Shelf packing from the top of the sheet: lower-left corners of each cell
// and the sheet height.
std::vector<POINT> pack(const std::vector<Cell> &cells, S32 top, S32 &height)
{
    constexpr S32 kGap = 6;
    std::vector<POINT> at;
    S32 x = kGap, y = top, shelf = 0;
    for (const Cell &c : cells) {
        if (x + c.w + kGap > S32(kSheetW)) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        at.push_back({x, y + c.h}); // measured downward; flipped below
        x += c.w + kGap;
        shelf = std::max(shelf, c.h);
    }
    height = y + shelf + kGap;
    return at;
}

// ---- Primitives panel ----------------------------------------------------

constexpr S32 kPanelH = 380;

std::vector<U8> ringPicture(S32 size)
{
    std::vector<U8> out;
    for (S32 y = 0; y < size; ++y) {
        for (S32 x = 0; x < size; ++x) {
            const double d = std::hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5);
            const U8 a = (d < size / 2.0) ? U8(255 * (1.0 - d / (size / 2.0))) : 0;
            out.insert(out.end(), {U8(x * 255 / size), U8(y * 255 / size), 200, (x < size / 3) ? U8(255) : a});
        }
    }
    return out;
}

void drawPrimitives(BITMAP *b, S32 top)
{
    const S32 y0 = top - kPanelH + 10; // bottom of the panel
    const POINT panel{4, y0 - 6};
    G_BOX_vDrawFilled(b, kCell, &panel, kSheetW - 8, kPanelH - 4);

    // A star of lines from one centre: every octant of the double-step walk.
    const POINT c{130, y0 + 140};
    for (int k = 0; k < 48; ++k) {
        const double a = k * M_PI / 24;
        const POINT e{S32(c.x + std::lround(120 * std::cos(a))), S32(c.y + std::lround(120 * std::sin(a)))};
        G_LINE_vDraw(b, COLOR(0xF800 >> (k % 3) * 5), &c, &e);
    }
    // Thick and patterned lines.
    for (int t = 1; t <= 6; ++t) {
        const POINT s{270, y0 + 20 + 40 * (t - 1)}, e{400, y0 + 50 + 40 * (t - 1)};
        G_LINE_vDrawThick(b, 0xFFE0, &s, &e, U8(t));
        POINT ps{410, y0 + 20 + 40 * (t - 1)}, pe{520, y0 + 20 + 40 * (t - 1)};
        G_LINE_vDrawPatterned(b, 0x07FF, &ps, &pe, PATTERN(0xF0F0 >> t));
    }
    // Boxes: outline, filled, blended over stripes, rounded.
    for (S32 x = 540; x < 760; x += 8) {
        const POINT s{x, y0}, e{x, y0 + 270};
        G_LINE_vDraw(b, 0xFFFF, &s, &e);
    }
    POINT a{550, y0 + 10};
    G_BOX_vDraw(b, 0xF800, &a, 90, 60);
    a = {650, y0 + 10};
    G_BOX_vDrawFilled(b, 0x001F, &a, 90, 60);
    a = {550, y0 + 90};
    G_BOX_vDrawFilledAlpha(b, 0x0000, &a, 90, 60, 128);
    a = {650, y0 + 90};
    G_BOX_vDrawAlpha(b, 0xF800, &a, 90, 60, 64);
    a = {550, y0 + 170};
    G_BOX_vDrawRounded(b, 0xFFE0, &a, 90, 90, 20);
    a = {650, y0 + 170};
    G_BOX_vDrawRoundedFilledAlpha(b, 0x07E0, &a, 90, 90, 25, 96);
    a = {780, y0 + 10};
    G_BOX_vDrawRoundedFilled(b, 0xF81F, &a, 120, 60, 12);
    a = {780, y0 + 90};
    G_BOX_vDrawRoundedAlpha(b, 0xFFFF, &a, 120, 60, 15, 80);
    // Circles and one arc per octant.
    POINT cc{990, y0 + 70};
    G_CIRCLE_vDraw(b, 0xFFFF, &cc, 110);
    cc = {990, y0 + 200};
    G_CIRCLE_vDrawFilled(b, 0xFD20, &cc, 110);
    cc = {1130, y0 + 140};
    for (int k = 0; k < 8; ++k) {
        G_ARC_vDraw(b, COLOR(0x1F << (k % 3) * 5 | 0x8000 * (k & 1)), &cc, U32(40 + 10 * k), 45.0f * k + 5,
                    45.0f * k + 40);
    }
    G_ARC_vDraw(b, 0xFFFF, &cc, 125, 300, 60);
    // An RGBA picture upright, turned, and in parts.
    static const std::vector<U8> ring = ringPicture(64);
    const IMAGE32 img{ring.data(), nullptr, 64, 64, 0};
    POINT at{1280, y0 + 10};
    G_IMAGE32_vPut(b, &img, &at);
    const POINT centre{32, 32};
    for (int k = 0; k < 3; ++k) {
        at = {1400 + 90 * k, y0 + 45};
        G_IMAGE32_vPutRotated(b, &img, &at, &centre, 0.5 + k * 0.7);
    }
    at = {1280, y0 + 110};
    G_IMAGE32_PART_vPutNew(b, &img, &at, 0.6f, 0.8f);
    at = {1360, y0 + 110};
    G_IMAGE32_vPut_Half(b, &img, &at, 2, 1);
    // The sector reader only draws on the 800 x 480 screen area.
    POINT arcCentre{332, y0 + 322};
    at = {300, y0 + 290};
    G_IMAGE32_vPutCondition(b, &img, &at, 32, 20.0f, 160.0f, &arcCentre, 1);
    at = {400, y0 + 290};
    G_IMAGE32_PART_vPut(b, &img, &at, &arcCentre, 30);
}

TEST(GfxSheet, DrawsEveryPrimitiveAndIconIntoAPng)
{
    std::vector<Cell> cells;
#if CORVEL_SHEET_ICONS
    for (const G_ICONS_INDEX_ENTRY &e : g_asIconsIndex) {
        cells.push_back({e.pcName, e.nWidth, e.nHeight});
    }
#endif
    S32 height = 0;
    std::vector<POINT> at = pack(cells, kPanelH + 10, height);
    // The sheet is larger than any block of the application allocator, so
    // its buffer comes from the test.
    std::vector<U32> words(size_t(kSheetW) * size_t(height + 1) / 2);
    BITMAP sheetRecord{};
    BITMAP *sheet = G_BUFFERS_pCreateBitmap(kSheetW, U32(height), &sheetRecord, words.data());
    G_BMP_vSet(sheet, kPaper);
    drawPrimitives(sheet, height);

    const char *dir = std::getenv("CORVEL_GFX_SHEET_DIR");
    const std::string base = std::string(dir != nullptr ? dir : GFX_SHEET_DIR) + "/gfx_sheet";
    std::string index;
#if CORVEL_SHEET_ICONS
    G_ICON_vSetIconPalette(const_cast<COLOR *>(g_au16IconsPalette));
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells were measured from the top; drawing places lower-left
        // corners with y upward.
        const POINT corner{at[i].x, height - at[i].y};
        G_BOX_vDrawFilled(sheet, kCell, &corner, U32(cells[i].w), U32(cells[i].h));
        G_ICON_vPut(sheet, g_asIconsIndex[i].pIcon, &corner);
        index += cells[i].name + " " + std::to_string(corner.x) + " " + std::to_string(at[i].y - cells[i].h) +
                 " " + std::to_string(cells[i].w) + "x" + std::to_string(cells[i].h) + "\n";
    }
    G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + G_ICON_PALETTE_FIRST_ENTRY);
#endif
    EXPECT_TRUE(test_support::WritePng(*sheet, base + ".png")) << base;
    FILE *f = std::fopen((base + ".txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("# icon  left  top  size (pixels from the top-left of gfx_sheet.png)\n", f);
    std::fputs(index.c_str(), f);
    std::fclose(f);
}

} // namespace
