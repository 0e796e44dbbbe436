// The picture decoders of the card task. The PNG data are inflated a row at
// a time (one row buffer of 1 + 3 x width bytes), so a picture never needs
// the memory of its whole raw image.
#include "t_mmc_picture.h"

#include <cstring>
#include <vector>

#include <zlib.h>

#include "color.h"
#include "g_bmp.h"
#include "g_pixel.h"

namespace {

constexpr U8 s_PNG_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr U32 kFillColour = 34;
constexpr std::size_t kBmpHeaders = 54;

U32 s_u32Be(const U8 *p)
{
    return (static_cast<U32>(p[0]) << 24) | (static_cast<U32>(p[1]) << 16) | (static_cast<U32>(p[2]) << 8) | p[3];
}

COLOR s_colRgb565(U8 r, U8 g, U8 b)
{
    return static_cast<COLOR>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Walks the chunks after the signature; hands out the bytes of the IDAT
// chunks in order, skipping every other chunk. A chunk that claims more than
// the data hold ends the walk as damaged.
struct CHUNK_READER {
    const U8 *pu8Data;
    std::size_t uSize;
    std::size_t uPos;     // next byte of the file to look at
    std::size_t uLeft;    // bytes left in the current IDAT chunk
    bool bEnd;            // IEND seen
    bool bDamaged;        // a chunk ran past the end of the data

    // Next piece of image data; false at IEND or on damage.
    bool bNext(const U8 **ppu8, std::size_t *puLen)
    {
        while (uLeft == 0) {
            if (bEnd || bDamaged) {
                return false;
            }
            if (uSize - uPos < 8) {
                bDamaged = true;
                return false;
            }
            std::size_t uLen = s_u32Be(pu8Data + uPos);
            const U8 *pType = pu8Data + uPos + 4;
            uPos += 8;
            if (std::memcmp(pType, "IEND", 4) == 0) {
                bEnd = true;
                return false;
            }
            if (uLen > uSize - uPos || uSize - uPos - uLen < 4) {
                bDamaged = true;
                return false;
            }
            if (std::memcmp(pType, "IDAT", 4) == 0) {
                uLeft = uLen;
                if (uLen == 0) {
                    uPos += 4;
                }
            } else {
                uPos += uLen + 4;
            }
        }
        *ppu8 = pu8Data + uPos;
        *puLen = uLeft;
        uPos += uLeft + 4; // the chunk's CRC follows
        uLeft = 0;
        return true;
    }
};

int s_nPaeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

bool s_bUnfilter(U8 *pu8Row, const U8 *pu8Prev, std::size_t uBytes)
{
    const U8 u8Type = pu8Row[0];
    U8 *cur = pu8Row + 1;
    for (std::size_t i = 0; i < uBytes; ++i) {
        int a = i >= 3 ? cur[i - 3] : 0;
        int b = pu8Prev[i];
        int c = i >= 3 ? pu8Prev[i - 3] : 0;
        switch (u8Type) {
        case 0: break;
        case 1: cur[i] = static_cast<U8>(cur[i] + a); break;
        case 2: cur[i] = static_cast<U8>(cur[i] + b); break;
        case 3: cur[i] = static_cast<U8>(cur[i] + (a + b) / 2); break;
        case 4: cur[i] = static_cast<U8>(cur[i] + s_nPaeth(a, b, c)); break;
        default: return false;
        }
    }
    return true;
}

bool s_bHeaderFits(const U8 *pu8Data, std::size_t uSize, const BITMAP *pBitmap)
{
    // Signature, then IHDR: length 13, type, width, height, depth, colour
    // type, compression, filter, interlace, CRC.
    if (uSize < 8 + 25 || std::memcmp(pu8Data, s_PNG_signature, 8) != 0) {
        return false;
    }
    const U8 *h = pu8Data + 8;
    return s_u32Be(h) == 13 && std::memcmp(h + 4, "IHDR", 4) == 0 &&
           s_u32Be(h + 8) == static_cast<U32>(pBitmap->pixels_wide) &&
           s_u32Be(h + 12) == static_cast<U32>(pBitmap->pixels_high) && h[16] == 8 && h[17] == 2 && h[18] == 0 &&
           h[19] == 0 && h[20] == 0;
}

} // namespace

PICTURE_RESULT T_MMC_ePngToBitmap(const U8 *pu8Data, std::size_t uSize, BITMAP *pBitmap)
{
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[kFillColour]);
    if (pu8Data == nullptr || !s_bHeaderFits(pu8Data, uSize, pBitmap)) {
        return PICTURE_FAILURE;
    }
    const std::size_t uWidth = static_cast<std::size_t>(pBitmap->pixels_wide);
    const std::size_t uRowBytes = uWidth * 3;
    std::vector<U8> row(uRowBytes + 1);
    std::vector<U8> prev(uRowBytes, 0);
    CHUNK_READER reader{pu8Data, uSize, 8 + 25, 0, false, false};
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) {
        return PICTURE_FAILURE;
    }
    PICTURE_RESULT eResult = PICTURE_SUCCESS;
    bool bStreamEnded = false;
    for (S32 y = pBitmap->pixels_high - 1; y >= 0 && eResult == PICTURE_SUCCESS; --y) {
        z.next_out = row.data();
        z.avail_out = static_cast<uInt>(row.size());
        while (z.avail_out > 0) {
            if (z.avail_in == 0) {
                const U8 *pu8 = nullptr;
                std::size_t uLen = 0;
                if (bStreamEnded || !reader.bNext(&pu8, &uLen)) {
                    eResult = PICTURE_FAILURE;
                    break;
                }
                z.next_in = const_cast<U8 *>(pu8);
                z.avail_in = static_cast<uInt>(uLen);
            }
            int nRc = inflate(&z, Z_NO_FLUSH);
            if (nRc == Z_STREAM_END) {
                bStreamEnded = true;
            } else if (nRc != Z_OK && nRc != Z_BUF_ERROR) {
                eResult = PICTURE_FAILURE;
                break;
            }
        }
        if (eResult != PICTURE_SUCCESS || !s_bUnfilter(row.data(), prev.data(), uRowBytes)) {
            eResult = PICTURE_FAILURE;
            break;
        }
        for (std::size_t x = 0; x < uWidth; ++x) {
            const U8 *p = &row[1 + 3 * x];
            G_PIXEL_vPut(pBitmap, static_cast<PIXEL>(x), y, s_colRgb565(p[0], p[1], p[2]));
        }
        std::memcpy(prev.data(), row.data() + 1, uRowBytes);
    }
    inflateEnd(&z);
    return eResult;
}

PICTURE_RESULT T_MMC_eBmpToBitmap(const U8 *pu8Data, std::size_t uSize, BITMAP *pBitmap)
{
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[kFillColour]);
    const std::size_t uWidth = static_cast<std::size_t>(pBitmap->pixels_wide);
    const std::size_t uHeight = static_cast<std::size_t>(pBitmap->pixels_high);
    const std::size_t uRow = (uWidth * 3 + 3) / 4 * 4;
    if (pu8Data == nullptr || uSize != uHeight * uRow + kBmpHeaders) {
        return PICTURE_FAILURE;
    }
    for (std::size_t y = 0; y < uHeight; ++y) {
        const U8 *p = pu8Data + kBmpHeaders + y * uRow;
        for (std::size_t x = 0; x < uWidth; ++x, p += 3) {
            G_PIXEL_vPut(pBitmap, static_cast<PIXEL>(x), static_cast<PIXEL>(y), s_colRgb565(p[2], p[1], p[0]));
        }
    }
    return PICTURE_SUCCESS;
}
