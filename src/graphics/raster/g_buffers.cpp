// Bitmap records and their buffers. An allocated buffer is aligned by hand:
// the raw block is kept in the pointer-sized slot just before pBuffer so that
// release finds it. On the 32-bit board that is the word 4 to 7 bytes after
// the raw address; on a 64-bit host the slot and the alignment are 8 bytes.
#include "g_buffers.h"

#include <cstdint>
#include <cstring>

#include "h_memory.h"

namespace {

constexpr uintptr_t kSlot = sizeof(void *);
// Spare bytes that leave room for the slot and the rounding (7 on the board).
constexpr U32 kSpare = 2 * kSlot - 1;

void s_vSetGeometry(BITMAP *pBitmap, U32 u32Width, U32 u32Height)
{
    const U32 stride = u32Width + (u32Width & 1u);
    const U32 rows = u32Height + (u32Height & 1u);
    pBitmap->pixels_wide = S32(u32Width);
    pBitmap->pixels_high = S32(u32Height);
    pBitmap->s32ClipLeft = 0;
    pBitmap->s32ClipBottom = 0;
    pBitmap->s32ClipRight = S32(u32Width) - 1;
    pBitmap->s32ClipTop = S32(u32Height) - 1;
    pBitmap->pixels_wide_full_screen = S32(u32Width);
    pBitmap->pixels_high_full_screen = S32(u32Height);
    pBitmap->s32ClipLeft_full_screen = 0;
    pBitmap->s32ClipBottom_full_screen = 0;
    pBitmap->s32ClipRight_full_screen = S32(u32Width) - 1;
    pBitmap->s32ClipTop_full_screen = S32(u32Height) - 1;
    pBitmap->__u32PixelWidthOfBuffer = stride;
    pBitmap->__u32PixelHeightOfBuffer = rows;
}

// Allocates stride x rows pixels plus the spare bytes; null when the
// allocator has no block or the size does not fit the allocator's range.
U32 *s_pu32AllocateBuffer(U32 stride, U32 rows)
{
    const U64 bytes = U64(stride) * rows * sizeof(COLOR) + kSpare;
    if (bytes > UINT32_MAX) {
        return nullptr;
    }
    void *raw = H_MEMORY_pvMalloc(U32(bytes));
    if (raw == nullptr) {
        return nullptr;
    }
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + kSpare) & ~(kSlot - 1);
    std::memcpy(reinterpret_cast<void *>(aligned - kSlot), &raw, sizeof raw);
    return reinterpret_cast<U32 *>(aligned);
}

void s_vReleaseBuffer(U32 *pBuffer)
{
    if (pBuffer == nullptr) {
        return;
    }
    void *raw = nullptr;
    std::memcpy(&raw, reinterpret_cast<const char *>(pBuffer) - kSlot, sizeof raw);
    H_MEMORY_vFree(raw);
}

BITMAP *s_pNewRecord(void)
{
    void *pv = H_MEMORY_pvMalloc(sizeof(BITMAP));
    if (pv == nullptr) {
        return nullptr;
    }
    BITMAP *pBitmap = static_cast<BITMAP *>(pv);
    std::memset(pBitmap, 0, sizeof *pBitmap);
    return pBitmap;
}

} // namespace

BITMAP *G_BUFFERS_pCreateBitmap(U32 u32Width, U32 u32Height, BITMAP *pBitmap, U32 *pu32Buffer)
{
    if (pBitmap == nullptr) {
        pBitmap = s_pNewRecord();
        if (pBitmap == nullptr) {
            return nullptr;
        }
    }
    s_vSetGeometry(pBitmap, u32Width, u32Height);
    if (pu32Buffer != nullptr) {
        pBitmap->pBuffer = pu32Buffer;
    } else {
        pBitmap->pBuffer =
            s_pu32AllocateBuffer(pBitmap->__u32PixelWidthOfBuffer, pBitmap->__u32PixelHeightOfBuffer);
    }
    return pBitmap;
}

void G_BUFFERS_vFreeBitmap(BITMAP *pBitmap)
{
    if (pBitmap == nullptr) {
        return;
    }
    s_vReleaseBuffer(pBitmap->pBuffer);
    pBitmap->pBuffer = nullptr;
    H_MEMORY_vFree(pBitmap);
}

BITMAP *G_BUFFERS_pCreateFullScreenBitmap(void)
{
    return G_BUFFERS_pCreateBitmap(G_SCREEN_WIDTH, G_SCREEN_HEIGHT, nullptr, nullptr);
}

void G_BUFFERS_vFreeFullScreenBitmap(BITMAP *pBitmap)
{
    G_BUFFERS_vFreeBitmap(pBitmap);
}

BITMAP *G_BUFFERS_pCreateFullScreenBitmapHeader(void)
{
    BITMAP *pBitmap = s_pNewRecord();
    if (pBitmap != nullptr) {
        s_vSetGeometry(pBitmap, G_SCREEN_WIDTH, G_SCREEN_HEIGHT);
        pBitmap->pBuffer = nullptr;
    }
    return pBitmap;
}

void G_BUFFERS_vFreeFullScreenBitmapHeader(BITMAP *pBitmap)
{
    if (pBitmap != nullptr) {
        H_MEMORY_vFree(pBitmap);
    }
}
