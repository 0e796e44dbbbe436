// The built-in icon set as the drawing code sees it: every listed icon exists
// with its size and format and draws only inside its own box, the indexed
// icons were made for the colour table's icon palette, and a few icons of
// each format draw back exactly the pixels of their pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "g_buffers.h"
#include "g_icon.h"
#include "g_image_runs.h"
#include "g_icons.h"
#include "g_icons_index.h"
#include "g_icons_reference.h"
#include "g_types.h"
#include "guarded_canvas.h"

// Reference icons print as their names in test names and messages.
void PrintTo(const G_ICONS_REFERENCE &r, std::ostream *os)
{
    *os << r.pcName;
}

namespace {

// A bitmap over its own buffer, with guard words around it so that a write
// outside the buffer shows.
using Canvas = test_support::GuardedCanvas;

const char *FormatName(ICON_COMPRESSION e)
{
    switch (e) {
    case ICON_RLE_BUFFERS:
        return "run-length";
    case ICON_RLE_TRANSPARENT_COLOR:
        return "run-length with transparent index";
    case ICON_PNG_IMAGE32:
        return "RGBA";
    default:
        return "other";
    }
}

TEST(IconSet, EveryListedIconHasItsSizeAndFormat)
{
    for (const G_ICONS_INDEX_ENTRY &e : g_asIconsIndex) {
        SCOPED_TRACE(e.pcName);
        ASSERT_NE(e.pIcon, nullptr);
        EXPECT_EQ(e.pIcon->nWidth, e.nWidth);
        EXPECT_EQ(e.pIcon->nHeight, e.nHeight);
        EXPECT_EQ(G_ICON_u32GetWidth(e.pIcon), U32(e.nWidth));
        EXPECT_EQ(G_ICON_u32GetHeight(e.pIcon), U32(e.nHeight));
        EXPECT_EQ(e.pIcon->eCompression, e.eCompression) << FormatName(e.pIcon->eCompression);
        EXPECT_NE(e.pIcon->pBitmap, nullptr);
        switch (e.eCompression) {
        case ICON_RLE_TRANSPARENT_COLOR:
            // The decoder draws nothing without the transparent index.
            ASSERT_NE(e.pIcon->pMask, nullptr);
            EXPECT_LT(*static_cast<const U8 *>(e.pIcon->pMask), 16);
            break;
        case ICON_PNG_IMAGE32:
            EXPECT_EQ(e.pIcon->pMask, nullptr);
            break;
        case ICON_RLE_BUFFERS:
            break; // a mask stream only where pixels are transparent
        default:
            ADD_FAILURE() << "the set uses formats 3, 4 and 5 only";
        }
    }
}

// Every pixel an icon draws lands inside its box, and every icon draws
// something: a stream shorter or longer than its size would put pixels
// outside or leave the box empty, and reading past the data is caught by
// the address sanitizer's guard around each array.
TEST(IconSet, EveryIconDrawsInsideItsBoxOnly)
{
    constexpr COLOR kBackground = 0x8421;
    for (const G_ICONS_INDEX_ENTRY &e : g_asIconsIndex) {
        SCOPED_TRACE(e.pcName);
        Canvas canvas(U32(e.nWidth + 4), U32(e.nHeight + 4), kBackground);
        const POINT anchor = {2, 2};
        G_ICON_vPut(&canvas.bmp, e.pIcon, &anchor);
        ASSERT_TRUE(canvas.guardsIntact());
        int drawn = 0;
        for (S32 y = 0; y < e.nHeight + 4; ++y) {
            for (S32 x = 0; x < e.nWidth + 4; ++x) {
                const bool inside = x >= 2 && x < 2 + e.nWidth && y >= 2 && y < 2 + e.nHeight;
                if (canvas.at(x, y) == kBackground) {
                    continue;
                }
                ASSERT_TRUE(inside) << "pixel at (" << x << ", " << y << ")";
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 0);
    }
}

// The indexed icons were converted against data/icons/palette.txt; drawn,
// they take their colours from colour-table entries 80-95.
TEST(IconSet, PaletteOfTheIndexedIconsIsTheColourTables)
{
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(g_au16IconsPalette[k], gCOLOR_pcolColorTable[G_ICON_PALETTE_FIRST_ENTRY + k]) << "index " << k;
    }
}

TEST(IconSet, LargeWaypointTableFollowsTheWaypointIconNumbers)
{
    ASSERT_EQ(std::size(g_NAV_Icons_Large), 83u);
    for (const ICON *p : g_NAV_Icons_Large) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nWidth, 44);
        EXPECT_EQ(p->nHeight, 44);
    }
    EXPECT_EQ(g_NAV_Icons_Large[0], &Waypoint1_icon);
    EXPECT_EQ(g_NAV_Icons_Large[71], &Waypoint1_icon); // the same picture as 0
    EXPECT_EQ(g_NAV_Icons_Large[30], &MOB_icon);
    EXPECT_EQ(g_NAV_Icons_Large[70], &Bridge_icon);
    EXPECT_EQ(g_NAV_Icons_Large[82], &Waypoint_ice);
}

// The RGBA icons are drawn from runs derived once per icon: the large
// waypoint icons (thousands of them in a busy chart) all find room for
// theirs, and every RGBA icon of the set, by runs or not, puts the pixels of
// the per-pixel reader over a background of different colours, placed
// inside the clip window and cut by each edge.
TEST(IconSet, RgbaIconsDrawnByRunsPutThePixelsOfThePerPixelReader)
{
    for (const ICON *p : g_NAV_Icons_Large) {
        EXPECT_TRUE(G_IMAGE32_bHasRuns(p)) << "large waypoint icon " << (p - g_NAV_Icons_Large[0]);
    }
    for (const G_ICONS_INDEX_ENTRY &e : g_asIconsIndex) {
        if (e.eCompression != ICON_PNG_IMAGE32 || e.nWidth * e.nHeight > 64 * 64) {
            continue;
        }
        SCOPED_TRACE(e.pcName);
        const S32 w = e.nWidth + 8, h = e.nHeight + 8;
        // Clip window: two pixels in from each side.
        const POINT places[] = {{4, 4}, {0, 3}, {8, 5}, {3, 0}, {5, 8}, {-3, -2}, {9, 9}};
        for (const POINT &at : places) {
            Canvas fast(static_cast<U32>(w), static_cast<U32>(h)), slow(static_cast<U32>(w), static_cast<U32>(h));
            for (Canvas *c : {&fast, &slow}) {
                for (S32 y = 0; y < h; ++y) {
                    for (S32 x = 0; x < w; ++x) {
                        c->set(x, y, COLOR(0x9E37 * U32(x + 1) + 0x79B9 * U32(y + 3)));
                    }
                }
                c->clip(2, 2, w - 3, h - 3);
            }
            G_ICON_vPut(&fast.bmp, e.pIcon, &at);
            G_IMAGE32_vPutOldPerPixel(&slow.bmp, e.pIcon, &at);
            ASSERT_TRUE(fast.guardsIntact());
            int wrong = 0;
            for (S32 y = 0; y < h && wrong < 5; ++y) {
                for (S32 x = 0; x < w && wrong < 5; ++x) {
                    if (fast.at(x, y) != slow.at(x, y)) {
                        ++wrong;
                        ADD_FAILURE() << "at (" << at.x << ", " << at.y << "), pixel (" << x << ", " << y << ")";
                    }
                }
            }
        }
    }
}

// Several tasks draw the large waypoint icons at once, each icon at its
// first use (every test case runs in a process of its own): whichever task
// derives an icon's runs, every task gets the pixels of the per-pixel reader,
// and afterwards every icon is drawn by its runs.
TEST(IconSet, TasksDrawingIconsAtOnceGetThePixelsOfThePerPixelReader)
{
    constexpr int kTasks = 4;
    constexpr S32 kSide = 48;
    constexpr size_t kIcons = std::size(g_NAV_Icons_Large);
    auto background = [](Canvas &c) {
        for (S32 y = 0; y < kSide; ++y) {
            for (S32 x = 0; x < kSide; ++x) {
                c.set(x, y, COLOR(0x9E37 * U32(x + 1) + 0x79B9 * U32(y + 3)));
            }
        }
    };
    const POINT at = {2, 2};
    std::vector<std::vector<COLOR>> reference;
    for (const ICON *p : g_NAV_Icons_Large) {
        Canvas c(kSide, kSide);
        background(c);
        G_IMAGE32_vPutOldPerPixel(&c.bmp, p, &at);
        reference.emplace_back(c.pixels(), c.pixels() + c.bufferPixels());
    }
    std::atomic<int> nWrong{0};
    std::atomic<int> nReady{0};
    auto task = [&](int n) {
        ++nReady;
        while (nReady.load() < kTasks) {
            std::this_thread::yield(); // start together, so that first uses meet
        }
        for (size_t k = 0; k < kIcons; ++k) {
            const size_t i = (k * 7 + size_t(n) * 13) % kIcons; // each task its own order
            Canvas c(kSide, kSide);
            background(c);
            G_ICON_vPut(&c.bmp, g_NAV_Icons_Large[i], &at);
            nWrong += !std::equal(reference[i].begin(), reference[i].end(), c.pixels()) ? 1 : 0;
        }
    };
    std::vector<std::thread> tasks;
    for (int n = 0; n < kTasks; ++n) {
        tasks.emplace_back(task, n);
    }
    for (std::thread &t : tasks) {
        t.join();
    }
    EXPECT_EQ(nWrong.load(), 0);
    for (const ICON *p : g_NAV_Icons_Large) {
        EXPECT_TRUE(G_IMAGE32_bHasRuns(p));
    }
}

// What the drawing calls must make of one source pixel over the background:
// RGBA pixels by the blend of upright RGBA icons (opaque, untouched, or the
// 255 rule), indexed pixels by the icon palette in the colour table.
COLOR Expected(const ICON *pIcon, const unsigned char *pu8Pixels, size_t index, COLOR background)
{
    if (pIcon->eCompression != ICON_PNG_IMAGE32) {
        const unsigned char k = pu8Pixels[index];
        return k == 0xFF ? background : gCOLOR_pcolColorTable[G_ICON_PALETTE_FIRST_ENTRY + k];
    }
    const unsigned char *p = pu8Pixels + 4 * index;
    const U32 a = p[3];
    if (a == 0) {
        return background;
    }
    const U32 s[3] = {U32(p[0] >> 3), U32(p[1] >> 2), U32(p[2] >> 3)};
    if (a == 255) {
        return COLOR((s[0] << 11) | (s[1] << 5) | s[2]);
    }
    const U32 d[3] = {U32(background >> 11), U32((background >> 5) & 0x3F), U32(background & 0x1F)};
    U32 c[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = (a * s[k] + (255 - a) * d[k]) / 255;
    }
    return COLOR((c[0] << 11) | (c[1] << 5) | c[2]);
}

class IconRoundTrip : public ::testing::TestWithParam<G_ICONS_REFERENCE> {};

TEST_P(IconRoundTrip, DrawsThePixelsOfItsPicture)
{
    const G_ICONS_REFERENCE &r = GetParam();
    const ICON *pIcon = r.pIcon;
    for (COLOR background : {COLOR(0x0000), COLOR(0xFFFF), COLOR(0x8410)}) {
        SCOPED_TRACE(background);
        Canvas canvas(U32(pIcon->nWidth), U32(pIcon->nHeight), background);
        const POINT anchor = {0, 0};
        G_ICON_vPut(&canvas.bmp, pIcon, &anchor);
        int wrong = 0;
        for (S32 row = 0; row < pIcon->nHeight && wrong < 5; ++row) {
            for (S32 x = 0; x < pIcon->nWidth && wrong < 5; ++x) {
                // The picture's rows run top first; the bitmap's y upward.
                const size_t index = size_t(row) * size_t(pIcon->nWidth) + size_t(x);
                const COLOR want = Expected(pIcon, r.pu8Pixels, index, background);
                const COLOR got = canvas.at(x, pIcon->nHeight - 1 - row);
                if (got != want) {
                    ++wrong;
                    ADD_FAILURE() << "(" << x << ", row " << row << " from the top): got 0x" << std::hex << got
                                  << ", expected 0x" << want;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reference, IconRoundTrip, ::testing::ValuesIn(g_asIconsReference),
                         [](const ::testing::TestParamInfo<G_ICONS_REFERENCE> &info) {
                             return std::string(info.param.pcName);
                         });

// The reference icons cover every format the set uses, with and without a
// mask and with partly transparent RGBA pixels, so the round trip above
// proves each coding.
TEST(IconRoundTripCoverage, ReferenceIconsCoverEachCoding)
{
    bool rle = false, rleMask = false, rleTransparent = false, rgbaPartial = false;
    for (const G_ICONS_REFERENCE &r : g_asIconsReference) {
        const ICON *p = r.pIcon;
        const size_t n = size_t(p->nWidth) * size_t(p->nHeight);
        if (p->eCompression == ICON_RLE_BUFFERS) {
            (p->pMask ? rleMask : rle) = true;
        } else if (p->eCompression == ICON_RLE_TRANSPARENT_COLOR) {
            rleTransparent = true;
        } else {
            for (size_t k = 0; k < n; ++k) {
                rgbaPartial |= r.pu8Pixels[4 * k + 3] > 0 && r.pu8Pixels[4 * k + 3] < 255;
            }
        }
    }
    EXPECT_TRUE(rle);
    EXPECT_TRUE(rleMask);
    EXPECT_TRUE(rleTransparent);
    EXPECT_TRUE(rgbaPartial);
}

} // namespace
