// Bitmap records and their buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "g_buffers.h"

namespace {

// Checks how bitmap records describe their pixel buffers: rounded buffer sizes, clip window and,
// where the call allocates, the placement of the block. Each record comes from a create call and
// is read field by field; the allocated ones then go back through the free call that matches their
// creator. Buffer sizes are rounded up to even, while picture size and clip edges keep the
// requested numbers.
TEST(GBuffers, GeometryRoundsStrideAndRowsUpToEven)
{
    struct Case {
        U32 w, h, stride, rows;
    };
    const Case cases[] = {{3, 5, 4, 6}, {800, 480, 800, 480}, {1, 1, 2, 2}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        BITMAP bmp;
        // The fill gives each field a value that none of the cases expects, so a field the call
        // leaves unset cannot pass as 0.
        std::memset(&bmp, 0x55, sizeof bmp);
        U32 words[64];
        ASSERT_EQ(G_BUFFERS_pCreateBitmap(c.w, c.h, &bmp, words), &bmp);
        EXPECT_EQ(bmp.pBuffer, words);
        EXPECT_EQ(bmp.__u32PixelWidthOfBuffer, c.stride);
        EXPECT_EQ(bmp.__u32PixelHeightOfBuffer, c.rows);
        EXPECT_EQ(bmp.pixels_wide, S32(c.w));
        EXPECT_EQ(bmp.pixels_high_full_screen, S32(c.h));
        EXPECT_EQ(bmp.s32ClipLeft, 0);
        EXPECT_EQ(bmp.s32ClipBottom, 0);
        // Clip edges are inclusive: width 3 ends at 2, and width 0 gives -1, an empty window.
        EXPECT_EQ(bmp.s32ClipRight, S32(c.w) - 1);
        EXPECT_EQ(bmp.s32ClipTop, S32(c.h) - 1);
        EXPECT_EQ(bmp.s32ClipRight_full_screen, S32(c.w) - 1);
        EXPECT_EQ(bmp.s32ClipTop_full_screen, S32(c.h) - 1);
    }
}

TEST(GBuffers, AllocatedBuffersAreAlignedAndKeepTheirRawBlock)
{
    for (U32 w : {1u, 3u, 17u, 800u}) {
        BITMAP *pBitmap = G_BUFFERS_pCreateBitmap(w, 5, nullptr, nullptr);
        ASSERT_NE(pBitmap, nullptr);
        ASSERT_NE(pBitmap->pBuffer, nullptr);
        const uintptr_t at = reinterpret_cast<uintptr_t>(pBitmap->pBuffer);
        EXPECT_EQ(at % sizeof(void *), 0u);
        // The raw block lies a slot to a slot and a bit before the buffer.
        void *raw;
        // The slot just before the buffer holds the raw block's address. With 8-byte pointers the
        // gap must be 8 to 15.
        std::memcpy(&raw, reinterpret_cast<const char *>(pBitmap->pBuffer) - sizeof(void *), sizeof raw);
        const uintptr_t gap = at - reinterpret_cast<uintptr_t>(raw);
        EXPECT_GE(gap, sizeof(void *));
        EXPECT_LT(gap, 2 * sizeof(void *));
        // The whole rounded buffer is usable.
        std::memset(pBitmap->pBuffer, 0xAB, size_t(pBitmap->__u32PixelWidthOfBuffer) * pBitmap->__u32PixelHeightOfBuffer * 2);
        G_BUFFERS_vFreeBitmap(pBitmap);
    }
}

TEST(GBuffers, FullScreenRecordsWithAndWithoutBuffer)
{
    BITMAP *pScreen = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(pScreen, nullptr);
    EXPECT_NE(pScreen->pBuffer, nullptr);
    EXPECT_EQ(pScreen->__u32PixelWidthOfBuffer, 800u);
    EXPECT_EQ(pScreen->__u32PixelHeightOfBuffer, 480u);
    EXPECT_EQ(pScreen->s32ClipRight, 799);
    EXPECT_EQ(pScreen->s32ClipTop, 479);
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);

    BITMAP *pHeader = G_BUFFERS_pCreateFullScreenBitmapHeader();
    ASSERT_NE(pHeader, nullptr);
    EXPECT_EQ(pHeader->pBuffer, nullptr);
    EXPECT_EQ(pHeader->pixels_wide, 800);
    EXPECT_EQ(pHeader->pixels_high, 480);
    G_BUFFERS_vFreeFullScreenBitmapHeader(pHeader);
}

} // namespace
