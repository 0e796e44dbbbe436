// Texture and image helpers of the fixed-point 3-D renderer.
//
// Channel arithmetic uses the spread form: p x 0x10001 AND 0x07E0F81F keeps
// green (bits 21-26) apart from red and blue (low half), so sums of up to 32
// pixels and scaling by up to 32 do not carry from one channel into another.
#include "ts_texture.h"

#include <cstring>

namespace {

constexpr U32 kSpreadMask = 0x07E0F81Fu;
constexpr int kSize = TS_TEXTURE_SIZE;

// The product puts a copy of the pixel in each half; the mask takes green from the upper copy and
// red and blue from the lower. 0xFFFF becomes 0x07E0F81F.
inline U32 s_u32Spread(U16 p) { return (static_cast<U32>(p) * 0x10001u) & kSpreadMask; }
// Brings green back down to bits 5-10; the cast drops the upper half. The input must already be
// masked, or leftover fraction bits would be ORed into the pixel.
inline U16 s_u16Fold(U32 r) { return static_cast<U16>(r | (r >> 16)); }
// Pixel scaled by k / 32 (k at most 32).
inline U16 s_u16Scale(U16 p, U32 k) { return s_u16Fold(((s_u32Spread(p) * k) >> 5) & kSpreadMask); }

// Heights past the table share its last row: height 200 with shade 10 reads entry 128 x 256 + 10 =
// 32778.
inline U16 s_u16MapColour(const U16 *pColorMap, U8 height, U8 shade) {
    const U32 h = height < TS_COLORMAP_HEIGHTS ? height : TS_COLORMAP_HEIGHTS - 1;
    return pColorMap[h * 256u + shade];
}

// Drops the low 3, 2 and 3 bits without rounding: bytes 255, 128, 8 give 31, 32, 1, packed as
// 0xFC01.
inline U16 s_u16From24(const U8 *p) {
    return static_cast<U16>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// Shared by the two down-scalers: source row of destination row r, sampled
// every (width / 512)-th pixel.
void s_vDownScale24(U16 *pDst, S32 s32Width, S32 s32Height, const U8 *pPixels, bool bFlip) {
    if (s32Width <= 0 || s32Height <= 0) return;
    const size_t stepX = static_cast<size_t>(s32Width / kSize);
    const size_t stepY = static_cast<size_t>(s32Height / kSize);
    const size_t rowBytes = static_cast<size_t>(s32Width) * 3;
    for (size_t r = 0; r < kSize; ++r) {
        const U8 *pRow = pPixels + r * stepY * rowBytes;
        U16 *pOut = pDst + (bFlip ? (kSize - 1 - r) : r) * kSize;
        for (size_t c = 0; c < kSize; ++c) pOut[c] = s_u16From24(pRow + c * stepX * 3);
    }
}

} // namespace

U32 tsDisplay_TileIndex(U32 u32Row, U32 u32Column) {
    // A 16 x 16 tile takes 256 texels and a row of 32 tiles 8192. Row 17, column 35 is 8192 + 512
    // + 16 + 3 = 8723.
    return (u32Row >> 4) * 8192u + (u32Column >> 4) * 256u + (u32Row & 15u) * 16u + (u32Column & 15u);
}

void tsDisplay_FuseShadeHeight(U16 *pDst, const U8 *pShadeMap, const U8 *pHeightMap, const U16 *pColorMap) {
    for (U32 i = 0; i < kSize; ++i) {
        const size_t mapRow = static_cast<size_t>(kSize - 1 - i) * kSize;
        for (U32 j = 0; j < kSize; ++j)
            pDst[tsDisplay_TileIndex(i, j)] = s_u16MapColour(pColorMap, pHeightMap[mapRow + j], pShadeMap[mapRow + j]);
    }
}

void tsDisplay_FusePhotoShadeHeight(U16 *pDst, const U16 *pPhotoMap, const U8 *pShadeMap, const U8 *pHeightMap,
                                    const U16 *pColorMap, BOOLEAN bEnlarge) {
    for (U32 i = 0; i < kSize; ++i) {
        const size_t mapRow = static_cast<size_t>(kSize - 1 - i) * kSize;
        // The enlarged photo is 256 x 256: each of its rows and columns serves twice.
        const size_t photoRow = bEnlarge ? static_cast<size_t>(i / 2) * (kSize / 2) : static_cast<size_t>(i) * kSize;
        for (U32 j = 0; j < kSize; ++j) {
            const U8 height = pHeightMap[mapRow + j];
            const U8 shade = pShadeMap[mapRow + j];
            U16 texel;
            if (height <= 128) {
                texel = s_u16MapColour(pColorMap, height, shade);
            } else {
                const U16 photo = pPhotoMap[photoRow + (bEnlarge ? j / 2 : j)];
                // k runs from 2 at shade 0 to 31 from shade 232 on, so even the brightest photo
                // texel is scaled by 31 / 32.
                const U32 k = (shade < 239 ? shade + 16u : 255u) >> 3;
                texel = s_u16Scale(photo, k);
            }
            pDst[tsDisplay_TileIndex(i, j)] = texel;
        }
    }
}

// Each call scales what the last one left, so a second call on the same pixels darkens them again
// wherever k is below 32.
void tsDisplay_Shade(U16 *pLand, const U8 *pShade) {
    constexpr U32 kLand = kSize / 2;
    for (U32 y = 0; y < kLand; ++y) {
        for (U32 x = 0; x < kLand; ++x) {
            const U32 s = pShade[static_cast<size_t>(2 * y) * kSize + 2 * x];
            // Shade 0 gives 33 >> 3 = 4, an eighth of full light; 222 gives 31. The cap at 256
            // keeps k at 32 or less, beyond which a full green would overflow the 32-bit product.
            const U32 k = (s < 223 ? s + 33 : 256) >> 3; // 32: unchanged
            U16 &p = pLand[static_cast<size_t>(y) * kLand + x];
            p = s_u16Scale(p, k);
        }
    }
}

void tsDisplay_DownScale24(U16 *pDst, S32 s32Width, S32 s32Height, const U8 *pPixels) {
    s_vDownScale24(pDst, s32Width, s32Height, pPixels, false);
}

void tsDisplay_FlipDownScale24(U16 *pFinal, S32 s32Width, S32 s32Height, const U8 *pPixels) {
    s_vDownScale24(pFinal, s32Width, s32Height, pPixels, true);
}

void tsDisplay_UpScale24(U8 *pDst, S32 s32Width, S32 s32Height, const U16 *pPixels) {
    if (s32Width <= 0 || s32Height <= 0) return;
    const size_t n = static_cast<size_t>(s32Width) * static_cast<size_t>(s32Height);
    for (size_t i = 0; i < n; ++i) {
        const U16 p = pPixels[i];
        // Channel bits land at the top of each byte and the low bits stay 0, so white comes out as
        // 248, 252, 248.
        pDst[3 * i] = static_cast<U8>((p & 0xF800) >> 8);
        pDst[3 * i + 1] = static_cast<U8>((p & 0x07E0) >> 3);
        pDst[3 * i + 2] = static_cast<U8>(p << 3);
    }
}

void tsDisplay_DownScale(U16 *pDst, S32 s32Width, S32 s32Height, const U16 *pPixels) {
    // Keeps w2 at 1 or more; at 0 the last-column index w2 - 1 would wrap round to a huge value.
    if (s32Width < 2 || s32Height < 2) return;
    const size_t w = static_cast<size_t>(s32Width);
    const size_t w2 = w / 2;
    const size_t h2 = static_cast<size_t>(s32Height) / 2;
    for (size_t r = 0; r < h2; ++r) {
        const U16 *pTop = pPixels + 2 * r * w;
        const U16 *pBelow = pTop + w;
        U16 *pOut = pDst + r * w2;
        const bool bLastRow = r + 1 == h2;
        for (size_t c = 0; c + 1 < w2; ++c) {
            const size_t x = 2 * c;
            if (bLastRow) {
                // The last row averages only the block's top pair.
                const U32 sum = s_u32Spread(pTop[x]) + s_u32Spread(pTop[x + 1]);
                pOut[c] = s_u16Fold((sum >> 1) & kSpreadMask);
            } else {
                const U32 sum = s_u32Spread(pTop[x]) + s_u32Spread(pTop[x + 1]) + s_u32Spread(pBelow[x]) +
                                s_u32Spread(pBelow[x + 1]);
                // The shift moves remainders into the gaps between channels and the mask clears
                // them, so averages round down: blues 31, 31, 31, 30 sum to 123 and give 30.
                pOut[c] = s_u16Fold((sum >> 2) & kSpreadMask);
            }
        }
        // The last column copies the block's top-left pixel.
        pOut[w2 - 1] = pTop[2 * (w2 - 1)];
    }
}

void tsDisplay_CreateMipMap(U16 *pDst, S32 s32Width, S32 s32Height, const U16 *pPixels, S32 s32Levels) {
    if (s32Width <= 0 || s32Height <= 0) return;
    size_t w = static_cast<size_t>(s32Width);
    size_t h = static_cast<size_t>(s32Height);
    if (pDst != pPixels) std::memmove(pDst, pPixels, w * h * sizeof(U16));
    U16 *pLevel = pDst;
    // Stops early once a side is 1, the same limit at which tsDisplay_DownScale would write
    // nothing.
    for (S32 level = 0; level < s32Levels && w >= 2 && h >= 2; ++level) {
        // Levels lie back to back: 512 x 512 with two levels starts them at pixels 262144 and
        // 327680, and pDst needs room for 344064 pixels in all.
        U16 *pNext = pLevel + w * h;
        tsDisplay_DownScale(pNext, static_cast<S32>(w), static_cast<S32>(h), pLevel);
        pLevel = pNext;
        w /= 2;
        h /= 2;
    }
}
