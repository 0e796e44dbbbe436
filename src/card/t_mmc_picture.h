// Card pictures: full-screen PNG (8-bit RGB, no palette, not interlaced) and
// 24-bit BMP decoders that fill a bitmap. They read from a byte source so
// that the card task reads files and the tests and fuzzer feed memory.
#pragma once

#include <cstddef>

#include "g_types.h"
#include "types.h"

typedef enum tag_PICTURE_RESULT {
    PICTURE_SUCCESS = 0,
    PICTURE_FAILURE = 1,
} PICTURE_RESULT;

// Fills the bitmap with colour-table entry 34, then decodes the PNG held in
// the bytes into it (file top row at y = height - 1). A wrong signature, size,
// type, damaged chunk or deflate stream, or data ending early is a failure;
// the bitmap then keeps its fill (or the rows drawn before the fault).
PICTURE_RESULT T_MMC_ePngToBitmap(const U8 *pu8Data, std::size_t uSize, BITMAP *pBitmap);
// The same for a 24-bit BMP: its size must be exactly height x row + 54.
PICTURE_RESULT T_MMC_eBmpToBitmap(const U8 *pu8Data, std::size_t uSize, BITMAP *pBitmap);
