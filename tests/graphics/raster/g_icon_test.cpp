// Icons: every indexed format decodes the same picture, transparency,
// quarter turns, the palette, and RGBA icons through the image readers.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cmath>
#include <vector>

#include "color.h"
#include "g_icon.h"
#include "u_rle_nibble.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// A 5 x 3 picture of palette indexes, top row first; 15 marks the pixels a
// mask hides.
constexpr S32 kIconW = 5;
constexpr S32 kIconH = 3;
const std::array<U8, kIconW * kIconH> kIndexes = {
    1, 2, 3, 4, 5,   //
    6, 15, 7, 15, 8, //
    9, 10, 11, 12, 15,
};

// Palette: index i is colour 0x100 + i.
class IconFormats : public ::testing::Test {
protected:
    // Every index gets a colour of its own, so a pixel decoded to the wrong index shows up as a
    // wrong colour.
    void SetUp() override
    {
        for (int i = 0; i < 16; ++i) {
            m_palette[i] = COLOR(0x100 + i);
        }
        G_ICON_vSetIconPalette(m_palette.data());
    }
    // The palette is set without naming a canvas, so it carries over from one test to the next.
    // Pointing it back at the colour table keeps the default palette test below independent of the
    // order of the tests.
    void TearDown() override { G_ICON_vSetIconPalette(gCOLOR_pcolColorTable + G_ICON_PALETTE_FIRST_ENTRY); }

    // What every format must draw at `at`: colour of each index, except 15.
    static std::map<XY, COLOR> expected(POINT at)
    {
        std::map<XY, COLOR> out;
        for (S32 r = 0; r < kIconH; ++r) {
            for (S32 x = 0; x < kIconW; ++x) {
                const U8 index = kIndexes[r * kIconW + x];
                if (index != 15) {
                    // Row 0 is the top of the picture but y grows upward, so the row is flipped:
                    // row 0 lands at at.y + 2 and row 2 at at.y.
                    out[{at.x + x, at.y + kIconH - 1 - r}] = COLOR(0x100 + index);
                }
            }
        }
        return out;
    }

    // Pairs each touched pixel with its colour, so one comparison of maps catches wrong places,
    // wrong colours and stray pixels.
    static std::map<XY, COLOR> drawnColours(const Canvas &canvas)
    {
        std::map<XY, COLOR> out;
        for (const XY &p : canvas.drawn()) {
            out[p] = canvas.at(p.first, p.second);
        }
        return out;
    }

    // Puts two nibbles in a byte, the first one high: 1, 2, 3 gives 0x12, 0x30. An odd count
    // leaves the last low half 0. Values must be below 16, or a low nibble would spill into its
    // neighbour.
    static std::vector<U8> packed(const std::vector<U8> &nibbles)
    {
        std::vector<U8> out((nibbles.size() + 1) / 2, 0);
        for (size_t i = 0; i < nibbles.size(); ++i) {
            out[i / 2] |= U8((i % 2 == 0) ? nibbles[i] << 4 : nibbles[i]);
        }
        return out;
    }

    static std::vector<U8> rle(const std::vector<U8> &nibbles)
    {
        std::vector<U8> bytes = packed(nibbles);
        std::vector<U8> out(bytes.size());
        // The output is only as long as the packed input, so the nibbles passed in must not grow
        // when coded. A result of 0 or less fails the test without leaving the function, and max
        // below then yields an empty stream instead of a huge size.
        const S32 n = U_RLE_NIBBLE_nCompress(bytes.data(), out.data(), S32(bytes.size()));
        EXPECT_GT(n, 0);
        out.resize(size_t(std::max(n, 0)));
        return out;
    }

    std::array<COLOR, 16> m_palette{};
};

TEST_F(IconFormats, TwoByTwoUnpaddedIconPlacesItsRowsTopFirst)
{
    // The first byte is the top row, indexes 1 and 2, so these land at y 3, one above the anchor
    // row.
    const U8 data[] = {0x12, 0x34};
    const ICON ico{data, nullptr, 2, 2, ICON_UNPADDED_BUFFERS};
    Canvas canvas(6, 6);
    const POINT at{2, 2};
    G_ICON_vPut(&canvas.bmp, &ico, &at);
    EXPECT_EQ(drawnColours(canvas),
              (std::map<XY, COLOR>{{{2, 3}, 0x101}, {{3, 3}, 0x102}, {{2, 2}, 0x103}, {{3, 2}, 0x104}}));
}

TEST_F(IconFormats, EveryIndexedFormatDrawsTheSamePicture)
{
    std::vector<U8> nibbles(kIndexes.begin(), kIndexes.end());
    // The picture has 15 pixels, so one 0 is added to complete the eighth byte.
    nibbles.push_back(0);
    std::vector<U8> mask;
    for (U8 n : nibbles) {
        // Mask value 15 hides a pixel and 0 shows it. Deriving the mask from the picture makes the
        // masked formats leave out the same three pixels as the transparent index does.
        mask.push_back(n == 15 ? 15 : 0);
    }
    // Format 0: a 4-bit bitmap of stride 8, eight pixels per word.
    std::array<U32, kIconH> words{};
    for (S32 r = 0; r < kIconH; ++r) {
        for (S32 x = 0; x < kIconW; ++x) {
            // The leftmost pixel takes the top four bits: x 0 shifts by 28 and x 4 by 12. Row 0
            // becomes 0x12345000, its last three nibbles being padding up to the stride of 8.
            words[r] |= U32(kIndexes[r * kIconW + x]) << ((7 - x) * 4);
        }
    }
    BITMAP indexBitmap{};
    indexBitmap.pBuffer = words.data();
    indexBitmap.__u32PixelWidthOfBuffer = 8;
    indexBitmap.__u32PixelHeightOfBuffer = kIconH;

    const std::vector<U8> plain = packed(nibbles);
    const std::vector<U8> plainMask = packed(mask);
    const U8 transparent = 15;
    // Run-length forms: the picture has no runs, so its stream is the
    // marker 0 (unused) and literals; the mask is coded with runs: marker 1,
    // then six 0s (1 5 0), 15, 0, 15, five 0s (1 4 0), 15.
    std::vector<U8> literal = {0};
    // The marker has to be a value the picture does not contain, or a literal would be read as the
    // start of a run. Marker and 15 literals make 16 nibbles, exactly 8 bytes.
    literal.insert(literal.end(), kIndexes.begin(), kIndexes.end());
    const std::vector<U8> coded = packed(literal);
    // The middle nibble of a run is its length minus one. The stream covers 6 + 3 + 5 + 1 = 15
    // pixels.
    const std::vector<U8> codedMask = packed({1, 1, 5, 0, 15, 0, 15, 1, 4, 0, 15});

    const ICON icons[] = {
        {&indexBitmap, nullptr, kIconW, kIconH, ICON_PADDED_BITMAPS},
        {plain.data(), plainMask.data(), kIconW, kIconH, ICON_UNPADDED_BUFFERS},
        {plain.data(), &transparent, kIconW, kIconH, ICON_TRANSPARENT_COLOR},
        {coded.data(), codedMask.data(), kIconW, kIconH, ICON_RLE_BUFFERS},
        {coded.data(), &transparent, kIconW, kIconH, ICON_RLE_TRANSPARENT_COLOR},
    };
    for (const ICON &ico : icons) {
        Canvas canvas(12, 8);
        const POINT at{3, 2};
        G_ICON_vPut(&canvas.bmp, &ico, &at);
        std::map<XY, COLOR> want = expected(at);
        if (ico.eCompression == ICON_PADDED_BITMAPS) {
            // No mask: index 15 is an ordinary colour here.
            for (S32 r = 0; r < kIconH; ++r) {
                for (S32 x = 0; x < kIconW; ++x) {
                    if (kIndexes[r * kIconW + x] == 15) {
                        want[{at.x + x, at.y + kIconH - 1 - r}] = 0x10F;
                    }
                }
            }
        }
        EXPECT_EQ(drawnColours(canvas), want) << "format " << ico.eCompression;
    }
}

TEST_F(IconFormats, TransparentIndexLeavesThosePixelsAlone)
{
    // Format 4 with index 3 transparent over a grey background.
    const std::vector<U8> nibbles(64, 3);
    std::vector<U8> withDots = nibbles;
    withDots[5] = 7;
    withDots[40] = 9;
    const std::vector<U8> coded = rle(withDots);
    const U8 three = 3;
    const ICON ico{coded.data(), &three, 8, 8, ICON_RLE_TRANSPARENT_COLOR};
    Canvas canvas(10, 10, 0x4208);
    const POINT at{1, 1};
    G_ICON_vPut(&canvas.bmp, &ico, &at);
    // Nibble 5 is row 0, column 5, so it lands at x 1 + 5 = 6, y 1 + 7 = 8. Nibble 40 is row 5,
    // column 0, so it lands at x 1, y 1 + 7 - 5 = 3.
    EXPECT_EQ(canvas.drawn(0x4208), (XYSet{{6, 8}, {1, 3}}));

    // Without the index byte the transparent-colour formats draw nothing.
    const ICON noKey{coded.data(), nullptr, 8, 8, ICON_RLE_TRANSPARENT_COLOR};
    const ICON noKeyPlain{coded.data(), nullptr, 8, 8, ICON_TRANSPARENT_COLOR};
    Canvas none(10, 10);
    G_ICON_vPut(&none.bmp, &noKey, &at);
    G_ICON_vPut(&none.bmp, &noKeyPlain, &at);
    G_ICON_vPut(&none.bmp, nullptr, &at);
    EXPECT_TRUE(none.drawn().empty());
}

TEST_F(IconFormats, QuarterTurnsTurnClockwiseAboutTheAnchor)
{
    // 2 x 2: index 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
    const U8 data[] = {0x12, 0x34};
    const ICON ico{data, nullptr, 2, 2, ICON_UNPADDED_BUFFERS};
    const POINT at{5, 5};
    struct Case {
        G_ICON_ROTATION rotation;
        std::map<XY, COLOR> pixels;
    };
    // Index 3, the bottom-left pixel, sits on the anchor and stays at (5, 5) in each case. At 90
    // degrees index 2, at offset (1, 1), goes to (5 + 1, 5 - 1) = (6, 4). A half turn negates both
    // offsets, and 270 gives (ax - nY, ay + nX). The value 9 is no quarter turn and draws as 0
    // does.
    const Case cases[] = {
        {G_ICON_ROTATE_0, {{{5, 6}, 0x101}, {{6, 6}, 0x102}, {{5, 5}, 0x103}, {{6, 5}, 0x104}}},
        // (nX, nY) -> (ax + nY, ay - nX): the top now points right.
        {G_ICON_ROTATE_90, {{{6, 5}, 0x101}, {{6, 4}, 0x102}, {{5, 5}, 0x103}, {{5, 4}, 0x104}}},
        {G_ICON_ROTATE_180, {{{5, 4}, 0x101}, {{4, 4}, 0x102}, {{5, 5}, 0x103}, {{4, 5}, 0x104}}},
        {G_ICON_ROTATE_270, {{{4, 5}, 0x101}, {{4, 6}, 0x102}, {{5, 5}, 0x103}, {{5, 6}, 0x104}}},
        {G_ICON_ROTATION(9), {{{5, 6}, 0x101}, {{6, 6}, 0x102}, {{5, 5}, 0x103}, {{6, 5}, 0x104}}},
    };
    for (const Case &c : cases) {
        Canvas canvas(12, 12);
        G_ICON_vPutRotated(&canvas.bmp, &ico, &at, c.rotation);
        EXPECT_EQ(drawnColours(canvas), c.pixels) << int(c.rotation);
    }

    struct Angle {
        double radians;
        G_ICON_ROTATION as;
    };
    // Angles from 0 up go to the nearest quarter turn: the first border is pi/4, about 0.785,
    // between 0.7 and 0.8, and 6.0 lies past 7pi/4, about 5.498, so it comes round to 0. Negative
    // angles are not wrapped: -1.0 draws unturned, as do NaN and 1e300.
    const Angle angles[] = {{0.7, G_ICON_ROTATE_0},   {0.8, G_ICON_ROTATE_90}, {6.0, G_ICON_ROTATE_0},
                            {3.1, G_ICON_ROTATE_180}, {4.0, G_ICON_ROTATE_270}, {-1.0, G_ICON_ROTATE_0},
                            {std::nan(""), G_ICON_ROTATE_0}, {1e300, G_ICON_ROTATE_0}};
    for (const Angle &a : angles) {
        Canvas byAngle(12, 12), byQuarter(12, 12);
        // Indexed icons turn about the anchor, so this far-off centre must have no effect on the
        // result.
        const POINT unused{100, 100};
        G_ICON_vPutRotatedAngle(&byAngle.bmp, &ico, &at, &unused, a.radians);
        G_ICON_vPutRotated(&byQuarter.bmp, &ico, &at, a.as);
        EXPECT_EQ(drawnColours(byAngle), drawnColours(byQuarter)) << a.radians;
    }
}

TEST_F(IconFormats, IconsAreClippedAtEveryEdge)
{
    const std::vector<U8> nibbles(36, 4);
    const std::vector<U8> data = packed(nibbles);
    const ICON ico{data.data(), nullptr, 6, 6, ICON_UNPADDED_BUFFERS};
    // These anchors cross the edges, miss the window altogether or lie at the ends of the 32-bit
    // range, where INT32_MAX - 2 plus a column offset of 5 no longer fits in an S32.
    for (const POINT &at : {POINT{-3, 2}, POINT{2, -3}, POINT{7, 2}, POINT{2, 7}, POINT{-10, -10},
                            POINT{INT32_MAX - 2, INT32_MAX - 2}, POINT{INT32_MIN, 0}}) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            Canvas canvas(12, 12);
            canvas.clip(1, 1, 9, 9);
            G_ICON_vPutRotated(&canvas.bmp, &ico, &at, G_ICON_ROTATION(rotation));
            EXPECT_TRUE(canvas.guardsIntact());
            // Cutting the drawn set to the window must change nothing, so no pixel lies outside
            // it. An anchor that draws nothing, such as (-10, -10), passes with an empty set.
            EXPECT_EQ(canvas.drawn(), clipSet(canvas.drawn(), 1, 1, 9, 9)) << at.x << "," << at.y;
        }
    }
}

TEST(GIcon, DefaultPaletteIsTheIconSectionOfTheColourTable)
{
    // The nibbles are indexes 0, 5 and 10 plus one of padding. Index 0 is black, which the 0x1234
    // background keeps distinct from an undrawn pixel.
    const U8 data[] = {0x05, 0xA0};
    const ICON ico{data, nullptr, 3, 1, ICON_UNPADDED_BUFFERS};
    Canvas canvas(4, 2, 0x1234);
    const POINT at{0, 0};
    G_ICON_vPut(&canvas.bmp, &ico, &at);
    EXPECT_EQ(canvas.at(0, 0), 0x0000); // entry 80
    EXPECT_EQ(canvas.at(1, 0), 0xF800); // entry 85
    EXPECT_EQ(canvas.at(2, 0), 0x07E0); // entry 90

    // A palette change recolours the next drawing.
    const COLOR red = 0xF800;
    // The colour table is shared by the whole program, so entry 80 is saved here and put back at
    // the end. The check between must stay an EXPECT, since a failing ASSERT would return before
    // the entry is restored.
    const COLOR saved = gCOLOR_pcolColorTable[80];
    COLOR_vSetColorTableSection(80, 1, &red);
    G_ICON_vPut(&canvas.bmp, &ico, &at);
    EXPECT_EQ(canvas.at(0, 0), 0xF800);
    COLOR_vSetColorTableSection(80, 1, &saved);
}

TEST(GIcon, RgbaIconsGoToTheImageReaders)
{
    // Four bytes a pixel in the order red, green, blue, alpha: opaque red, then opaque blue.
    const U8 rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
    const ICON ico{rgba, nullptr, 2, 1, ICON_PNG_IMAGE32};
    Canvas canvas(6, 6);
    const POINT at{1, 1};
    G_ICON_vPut(&canvas.bmp, &ico, &at);
    EXPECT_EQ(canvas.at(1, 1), 0xF800);
    EXPECT_EQ(canvas.at(2, 1), 0x001F);

    // Quarter turns are for indexed icons only.
    Canvas none(6, 6);
    G_ICON_vPutRotated(&none.bmp, &ico, &at, G_ICON_ROTATE_90);
    EXPECT_TRUE(none.drawn().empty());

    // A free angle turns them about their centre.
    Canvas turned(6, 6);
    const POINT centre{0, 0};
    // This turn goes anticlockwise, unlike the indexed quarter turns: blue, one step right of the
    // centre, moves from (2, 1) to (1, 2), above red.
    G_ICON_vPutRotatedAngle(&turned.bmp, &ico, &at, &centre, M_PI / 2);
    EXPECT_EQ(turned.at(1, 1), 0xF800);
    EXPECT_EQ(turned.at(1, 2), 0x001F);

    EXPECT_EQ(G_ICON_u32GetWidth(&ico), 2u);
    EXPECT_EQ(G_ICON_u32GetHeight(&ico), 1u);
    EXPECT_EQ(G_ICON_u32GetWidth(nullptr), 0u);
    EXPECT_EQ(G_ICON_u32GetHeight(nullptr), 0u);
}

} // namespace
