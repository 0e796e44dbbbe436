// Card pictures: PNG files made here with every row filter, a text chunk and
// split image data, and the ways a file is refused; the BMP size rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "color.h"
#include "guarded_canvas.h"
#include "t_mmc_picture.h"

namespace {

using test_support::GuardedCanvas;

// An odd number of pixels per row gives 15 bytes of colour, so each BMP row needs a padding byte,
// and different width and height expose swapped axes.
constexpr U32 kW = 5;
constexpr U32 kH = 3;

using Bytes = std::vector<U8>;

// The sum is cut to 8 bits, so neighbouring pixels and channels differ: pixel (1, 0) has red 60,
// green 91 and blue 122. Row 0 is the bottom row of the picture.
U8 s_u8Pixel(U32 x, U32 y, U32 c)
{
    return static_cast<U8>(x * 53 + y * 97 + c * 31 + 7);
}

// Packs 5 bits of red, 6 of green and 5 of blue by dropping the low bits: 60, 91, 122 becomes
// 0x3800 + 0x02C0 + 0x000F = 0x3ACF.
COLOR s_colExpected(U32 x, U32 y)
{
    U8 r = s_u8Pixel(x, y, 0), g = s_u8Pixel(x, y, 1), b = s_u8Pixel(x, y, 2);
    return static_cast<COLOR>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

void s_vPutBe(Bytes &out, U32 v)
{
    // The counter must be signed, as the loop ends when it drops from 0 to -8.
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<U8>(v >> s));
    }
}

// The length counts the data alone, while the checksum covers type and data but not the length.
// Empty data is allowed, as IEND needs.
void s_vChunk(Bytes &out, const char *pcType, const Bytes &data)
{
    s_vPutBe(out, static_cast<U32>(data.size()));
    out.insert(out.end(), pcType, pcType + 4);
    out.insert(out.end(), data.begin(), data.end());
    Bytes crcIn(pcType, pcType + 4);
    crcIn.insert(crcIn.end(), data.begin(), data.end());
    s_vPutBe(out, static_cast<U32>(crc32(0, crcIn.data(), static_cast<uInt>(crcIn.size()))));
}

// Works in int because a + b - c can leave the range of a byte. Ties prefer a, then b, then c: for
// a = 6, b = 0, c = 4 the distances are 4, 2 and 2, so b wins.
int s_nPaeth(int a, int b, int c)
{
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The raw rows, top row first, each filtered with its given type.
Bytes s_Filtered(const std::vector<U8> &filters)
{
    Bytes out;
    // The row above the top one counts as zeros.
    std::vector<U8> prev(kW * 3, 0);
    for (U32 y = 0; y < kH; ++y) {
        std::vector<U8> raw(kW * 3);
        for (U32 i = 0; i < kW * 3; ++i) {
            raw[i] = s_u8Pixel(i / 3, kH - 1 - y, i % 3);
        }
        // The list repeats over the rows, so {2, 4} gives 2, 4, 2; it must hold at least one
        // entry.
        U8 f = filters[y % filters.size()];
        out.push_back(f);
        for (U32 i = 0; i < kW * 3; ++i) {
            int a = i >= 3 ? raw[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
            // An unknown type such as 5 predicts 0 but keeps its type byte, which is what the
            // decoder has to refuse.
            int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? s_nPaeth(a, b, c) : 0;
            out.push_back(static_cast<U8>(raw[i] - pred));
        }
        // Predictions use the unfiltered bytes of the row above, so the raw row is kept, not the
        // filtered output.
        prev = raw;
    }
    return out;
}

// The cases fill these members by position, so their order matters. Width, height and colour type
// change only the header; the image data stays kW x kH with three bytes per pixel.
struct PngSpec {
    std::vector<U8> filters{0};
    U32 width = kW, height = kH;
    U8 colourType = 2;
    size_t idatPieces = 1;
    bool textChunk = false;
    size_t cutTail = 0;      // bytes cut from the end of the file
    bool damageStream = false;
};

Bytes s_Png(const PngSpec &spec)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    s_vPutBe(ihdr, spec.width);
    s_vPutBe(ihdr, spec.height);
    ihdr.insert(ihdr.end(), {8, spec.colourType, 0, 0, 0});
    s_vChunk(png, "IHDR", ihdr);
    if (spec.textChunk) {
        static constexpr char s_acText[] = "Comment\0made by the test"; // keyword, NUL, text
        // The size comes from sizeof because the text holds a NUL in its middle; the -1 drops the
        // closing one.
        s_vChunk(png, "tEXt", Bytes(s_acText, s_acText + sizeof s_acText - 1));
    }
    Bytes raw = s_Filtered(spec.filters);
    uLongf zLen = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(zLen);
    // zLen goes in as the room available and comes back as the length used, hence the resize.
    compress(z.data(), &zLen, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(zLen);
    if (spec.damageStream) {
        // Done before the chunks are built, so their checksums match the damaged bytes and only
        // inflating can show the fault.
        z[2] ^= 0xFF; // first byte of the deflate block header
    }
    // Rounded up so that no bytes are left over: 10 bytes in 4 pieces gives 3, 3, 3 and 1.
    // idatPieces must not be 0.
    size_t piece = (z.size() + spec.idatPieces - 1) / spec.idatPieces;
    for (size_t at = 0; at < z.size(); at += piece) {
        s_vChunk(png, "IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + piece)));
    }
    s_vChunk(png, "IEND", {});
    // A cut of 20 removes the 12 bytes of IEND, the 4 checksum bytes of the last IDAT and the last
    // 4 bytes of its data.
    png.resize(png.size() - spec.cutTail);
    return png;
}

bool s_bShowsPicture(GuardedCanvas &canvas)
{
    for (U32 y = 0; y < kH; ++y) {
        for (U32 x = 0; x < kW; ++x) {
            if (canvas.at(x, y) != s_colExpected(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Looks at two opposite corners only, top left and bottom right: the first and last pixels in PNG
// order.
bool s_bFilled(GuardedCanvas &canvas)
{
    return canvas.at(0, kH - 1) == gCOLOR_pcolColorTable[34] && canvas.at(kW - 1, 0) == gCOLOR_pcolColorTable[34];
}

TEST(CardPng, LoadsEveryFilterTextChunksAndSplitData)
{
    const struct {
        const char *pcName;
        PngSpec spec;
    } aCases[] = {
        {"none", {{0}}},
        {"sub", {{1}}},
        {"up", {{2}}},
        {"average", {{3}}},
        {"paeth", {{4}}},
        {"mixed filters", {{4, 3, 1}}},
        {"text chunk and four IDAT chunks", {{2, 4}, kW, kH, 2, 4, true}},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcName);
        // A new canvas for each case, so a picture left by the one before cannot satisfy the
        // check.
        GuardedCanvas canvas(kW, kH);
        Bytes png = s_Png(c.spec);
        EXPECT_EQ(T_MMC_ePngToBitmap(png.data(), png.size(), &canvas.bmp), PICTURE_SUCCESS);
        EXPECT_TRUE(s_bShowsPicture(canvas));
    }
}

TEST(CardPng, RefusesWrongOrDamagedFilesAndKeepsTheFill)
{
    const struct {
        const char *pcName;
        PngSpec spec;
    } aCases[] = {
        {"one row too many", {{0}, kW, kH + 1}},
        {"with alpha", {{0}, kW, kH, 6}},
        {"unknown filter", {{5}}},
        {"cut short in the image data", {{0}, kW, kH, 2, 1, false, 20}},
        {"damaged deflate stream", {{0}, kW, kH, 2, 1, false, 0, true}},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcName);
        GuardedCanvas canvas(kW, kH);
        Bytes png = s_Png(c.spec);
        EXPECT_EQ(T_MMC_ePngToBitmap(png.data(), png.size(), &canvas.bmp), PICTURE_FAILURE);
        EXPECT_FALSE(s_bShowsPicture(canvas));
    }
    GuardedCanvas canvas(kW, kH);
    // The first signature byte is right and the other seven are wrong.
    Bytes notPng(100, 0x89);
    EXPECT_EQ(T_MMC_ePngToBitmap(notPng.data(), notPng.size(), &canvas.bmp), PICTURE_FAILURE);
    EXPECT_TRUE(s_bFilled(canvas));
}

// Rows go in from y = 0 upwards, since BMP stores the bottom row first, and each pixel is blue,
// green, red. Rows of 15 bytes are padded to 16, so the file has 54 + 48 = 102 bytes. Apart from
// the two letters the header stays zero.
Bytes s_Bmp(size_t extra)
{
    const size_t row = (kW * 3 + 3) / 4 * 4;
    Bytes bmp(54 + row * kH, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (U32 y = 0; y < kH; ++y) {
        for (U32 x = 0; x < kW; ++x) {
            U8 *p = &bmp[54 + y * row + x * 3];
            p[0] = s_u8Pixel(x, y, 2);
            p[1] = s_u8Pixel(x, y, 1);
            p[2] = s_u8Pixel(x, y, 0);
        }
    }
    bmp.resize(bmp.size() + extra);
    return bmp;
}

TEST(CardBmp, LoadsOnlyAFileOfExactlyTheRightSize)
{
    GuardedCanvas canvas(kW, kH);
    Bytes bmp = s_Bmp(0);
    EXPECT_EQ(T_MMC_eBmpToBitmap(bmp.data(), bmp.size(), &canvas.bmp), PICTURE_SUCCESS);
    EXPECT_TRUE(s_bShowsPicture(canvas));
    for (long delta : {1L, -1L}) {
        GuardedCanvas other(kW, kH);
        Bytes wrong = s_Bmp(0);
        // Tries 103 and 101 bytes. The byte dropped is padding of the last row, so the file is
        // refused although no pixel is missing.
        wrong.resize(static_cast<size_t>(static_cast<long>(wrong.size()) + delta));
        EXPECT_EQ(T_MMC_eBmpToBitmap(wrong.data(), wrong.size(), &other.bmp), PICTURE_FAILURE) << delta;
        EXPECT_TRUE(s_bFilled(other));
    }
}

} // namespace
