// 3-D renderer texture and image helpers: tiling, fusing height, shade and
// colour maps (and a photo), shading, 24-bit conversion and scaling, halving
// and mip-maps.
#include <gtest/gtest.h>

#include <vector>

#include "ts_texture.h"

namespace {

U16 Rgb(int r, int g, int b) { return static_cast<U16>((r << 11) | (g << 5) | b); }

TEST(TsTexture, TileIndexOfTheTiledLayout) {
    struct Case {
        U32 row, column, index;
    };
    const Case cases[] = {{0, 0, 0},      {0, 15, 15},        {0, 16, 256},    {1, 0, 16},
                          {15, 15, 255},  {16, 0, 8192},      {17, 33, 8192 + 512 + 16 + 1},
                          {511, 511, 262143}};
    for (const Case &c : cases) EXPECT_EQ(tsDisplay_TileIndex(c.row, c.column), c.index) << c.row << "," << c.column;
}

TEST(TsTexture, UpScaleTo24Bit) {
    const U16 pixels[3] = {0xFFFF, 0xF800, Rgb(1, 2, 3)};
    U8 out[9] = {};
    tsDisplay_UpScale24(out, 3, 1, pixels);
    const U8 expected[9] = {0xF8, 0xFC, 0xF8, 0xF8, 0, 0, 0x08, 0x08, 0x18};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(TsTexture, HalvingAveragesBlocksAndCopiesTheLastColumn) {
    // 8 x 4: red = 2x, green = 8y.
    std::vector<U16> src(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) src[y * 8 + x] = Rgb(2 * x, 8 * y, 0);
    std::vector<U16> dst(4 * 2);
    tsDisplay_DownScale(dst.data(), 8, 4, src.data());
    // Row 0: 2 x 2 averages, the last pixel a copy of its block's top left.
    EXPECT_EQ(dst[0], Rgb(1, 4, 0));
    EXPECT_EQ(dst[1], Rgb(5, 4, 0));
    EXPECT_EQ(dst[2], Rgb(9, 4, 0));
    EXPECT_EQ(dst[3], Rgb(12, 0, 0));
    // The last row averages only the top pairs.
    EXPECT_EQ(dst[4], Rgb(1, 16, 0));
    EXPECT_EQ(dst[6], Rgb(9, 16, 0));
    EXPECT_EQ(dst[7], Rgb(12, 16, 0));

    const U16 one[16] = {0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF,
                         0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF};
    U16 half[4] = {};
    tsDisplay_DownScale(half, 4, 4, one);
    for (U16 p : half) EXPECT_EQ(p, 0x7BEF);

    // Narrower than 4: each row is the copied pixel.
    const U16 narrow[6] = {1, 2, 3, 4, 5, 6}; // 3 x 2
    U16 out[1] = {};
    tsDisplay_DownScale(out, 3, 2, narrow);
    EXPECT_EQ(out[0], 1);
}

TEST(TsTexture, MipMapLevelsFollowEachOther) {
    std::vector<U16> src(4 * 4, Rgb(10, 20, 30));
    src[0] = Rgb(31, 63, 31);
    std::vector<U16> dst(16 + 4 + 1 + 1, 0xDEAD);
    tsDisplay_CreateMipMap(dst.data(), 4, 4, src.data(), 2);
    EXPECT_EQ(dst[0], Rgb(31, 63, 31)); // level 0 copied
    EXPECT_EQ(dst[15], Rgb(10, 20, 30));
    EXPECT_EQ(dst[16], Rgb((31 + 30) / 4 + 0, (63 + 60) / 4, (31 + 90) / 4)); // the averaged corner block
    EXPECT_EQ(dst[17], Rgb(10, 20, 30));
    EXPECT_EQ(dst[20], dst[16]); // level 2: 1 x 1, the copied top left
    EXPECT_EQ(dst[21], 0xDEAD);  // nothing beyond
}

TEST(TsTexture, ShadeScalesByTheLightMapsEverySecondByte) {
    std::vector<U16> land(256 * 256, 0xFFFF);
    std::vector<U8> shade(512 * 512, 0);
    for (int y = 0; y < 512; y += 2)
        for (int x = 0; x < 512; x += 2) shade[y * 512 + x] = 255; // the bytes that are read
    land[5] = 0x1234;
    tsDisplay_Shade(land.data(), shade.data());
    EXPECT_EQ(land[0], 0xFFFF); // 223 or more: unchanged
    EXPECT_EQ(land[5], 0x1234);

    std::fill(land.begin(), land.end(), 0xFFFF);
    std::fill(shade.begin(), shade.end(), 0);
    shade[2 * 512 + 6] = 100; // pixel (3, 1)
    tsDisplay_Shade(land.data(), shade.data());
    EXPECT_EQ(land[0], Rgb(31 * 4 >> 5, 63 * 4 >> 5, 31 * 4 >> 5)); // s 0: k = 33 >> 3 = 4
    EXPECT_EQ(land[256 + 3], Rgb(31 * 16 >> 5, 63 * 16 >> 5, 31 * 16 >> 5)); // k = 133 >> 3 = 16
}

class TsFuse : public testing::Test {
protected:
    std::vector<U8> heights = std::vector<U8>(512 * 512, 0);
    std::vector<U8> shades = std::vector<U8>(512 * 512, 0);
    std::vector<U16> colours = std::vector<U16>(TS_COLORMAP_HEIGHTS * 256, 0);
    std::vector<U16> texture = std::vector<U16>(512 * 512, 0);
    void SetUp() override {
        for (int h = 0; h < TS_COLORMAP_HEIGHTS; ++h)
            for (int s = 0; s < 256; ++s) colours[h * 256 + s] = static_cast<U16>(h * 256 + s);
    }
};

TEST_F(TsFuse, TextureRowsReadTheMapsFromTheirLastRow) {
    heights[511 * 512 + 7] = 100; // map row 511: texture row 0
    shades[511 * 512 + 7] = 9;
    heights[0 * 512 + 3] = 200;   // above the table: its last row
    shades[0 * 512 + 3] = 4;
    tsDisplay_FuseShadeHeight(texture.data(), shades.data(), heights.data(), colours.data());
    EXPECT_EQ(texture[tsDisplay_TileIndex(0, 7)], 100 * 256 + 9);
    EXPECT_EQ(texture[tsDisplay_TileIndex(511, 3)], 128 * 256 + 4);
    EXPECT_EQ(texture[tsDisplay_TileIndex(5, 5)], 0);
}

TEST_F(TsFuse, PhotoShowsAboveHeight128) {
    std::vector<U16> photo(512 * 512, 0xFFFF);
    photo[10 * 512 + 20] = Rgb(16, 32, 16);
    heights[(511 - 10) * 512 + 20] = 200;
    shades[(511 - 10) * 512 + 20] = 255; // k = 31
    heights[(511 - 10) * 512 + 21] = 100;
    tsDisplay_FusePhotoShadeHeight(texture.data(), photo.data(), shades.data(), heights.data(), colours.data(), FALSE);
    EXPECT_EQ(texture[tsDisplay_TileIndex(10, 20)], Rgb(16 * 31 >> 5, 32 * 31 >> 5, 16 * 31 >> 5));
    EXPECT_EQ(texture[tsDisplay_TileIndex(10, 21)], 100 * 256);

    // Enlarged: a 256 x 256 photo, each pixel covering 2 x 2 texels.
    std::vector<U16> small(256 * 256, 0);
    small[5 * 256 + 10] = 0xFFFF;
    std::fill(heights.begin(), heights.end(), 255);
    std::fill(shades.begin(), shades.end(), 255);
    tsDisplay_FusePhotoShadeHeight(texture.data(), small.data(), shades.data(), heights.data(), colours.data(), TRUE);
    const U16 lit = Rgb(31 * 31 >> 5, 63 * 31 >> 5, 31 * 31 >> 5);
    for (U32 r : {10u, 11u})
        for (U32 c : {20u, 21u}) EXPECT_EQ(texture[tsDisplay_TileIndex(r, c)], lit) << r << "," << c;
    EXPECT_EQ(texture[tsDisplay_TileIndex(12, 20)], 0);
    EXPECT_EQ(texture[tsDisplay_TileIndex(10, 22)], 0);
}

TEST(TsTexture, DownScale24SamplesAndFlips) {
    // 1024 x 1024: every second pixel of every second row.
    std::vector<U8> picture(1024 * 1024 * 3, 0);
    auto put = [&](int x, int y, U8 r, U8 g, U8 b) {
        U8 *p = &picture[(static_cast<size_t>(y) * 1024 + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    put(6, 4, 255, 255, 255); // sampled for (3, 2)
    put(7, 4, 255, 0, 0);     // not sampled
    put(0, 1022, 255, 0, 0);  // row 511
    std::vector<U16> out(512 * 512, 0x1111);
    tsDisplay_DownScale24(out.data(), 1024, 1024, picture.data());
    EXPECT_EQ(out[2 * 512 + 3], 0xFFFF);
    EXPECT_EQ(out[2 * 512 + 4], 0);
    EXPECT_EQ(out[511 * 512], 0xF800);
    tsDisplay_FlipDownScale24(out.data(), 1024, 1024, picture.data());
    EXPECT_EQ(out[(511 - 2) * 512 + 3], 0xFFFF);
    EXPECT_EQ(out[0], 0xF800);

    // Smaller than 512 (not provided for): stays inside the picture.
    std::vector<U8> tiny(3 * 2 * 3, 0xFF);
    tsDisplay_DownScale24(out.data(), 3, 2, tiny.data());
    EXPECT_EQ(out[511 * 512 + 511], 0xFFFF);
}

} // namespace
