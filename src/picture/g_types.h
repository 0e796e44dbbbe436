// Shared graphics types: the RGB565 pixel, the bitmap every drawing call
// targets, the icon and RGBA picture records of the built-in icon set, and
// the global colour table.
#pragma once

#include <cstddef>

#include "types.h"

// A 16-bit RGB565 pixel: red in bits 11-15, green in bits 5-10, blue in 0-4.
typedef U16 COLOR;

// A 16-bit dash pattern of patterned lines; bit 15 is the first pixel.
typedef U16 PATTERN;

// Every drawing target. Logical coordinates have y growing upward, y = 0 on
// the bottom row; the buffer itself is stored top row first. The clip bounds
// are inclusive. A caller that wants drawing confined to a window copies the
// record and narrows the first clip rectangle; the _full_screen fields keep
// the geometry of the whole buffer. Field order is fixed: other subsystems
// fill this record by position.
typedef struct tag_BITMAP {
    U32 *pBuffer;                   // pixels, two COLORs per word, lower address first
    S32 pixels_wide;                // logical width in pixels
    S32 pixels_high;                // logical height in pixels
    PIXEL s32ClipLeft;              // smallest x drawing may touch
    PIXEL s32ClipTop;               // largest y drawing may touch
    PIXEL s32ClipRight;             // largest x drawing may touch
    PIXEL s32ClipBottom;            // smallest y drawing may touch
    S32 pixels_wide_full_screen;    // width of the whole buffer's picture
    S32 pixels_high_full_screen;    // height of the whole picture; every logical-to-row conversion uses it
    PIXEL s32ClipLeft_full_screen;  // clip rectangle of the whole picture: left
    PIXEL s32ClipTop_full_screen;   // top
    PIXEL s32ClipRight_full_screen; // right
    PIXEL s32ClipBottom_full_screen; // bottom
    U32 __u32PixelWidthOfBuffer;    // row stride in pixels (even for buffers made here)
    U32 __u32PixelHeightOfBuffer;   // rows in the buffer (even for buffers made here)
} BITMAP;

// How an ICON's data is stored.
typedef enum tag_ICON_COMPRESSION : U32 {
    ICON_PADDED_BITMAPS = 0,        // pBitmap: a BITMAP of 4-bit indexes, eight per word, first pixel in the top nibble
    ICON_UNPADDED_BUFFERS = 1,      // pBitmap: 4-bit indexes, two per byte, high nibble first, rows top first, no gaps
    ICON_TRANSPARENT_COLOR = 2,     // as 1; pMask: one byte, the transparent index
    ICON_RLE_BUFFERS = 3,           // nibble RLE stream of the format-1 sequence; pMask: null or a nibble RLE mask (15 = transparent)
    ICON_RLE_TRANSPARENT_COLOR = 4, // as 3; pMask: one byte, the transparent index
    ICON_PNG_IMAGE32 = 5,           // pBitmap: the RGBA stream of an IMAGE32; the record is laid out as IMAGE32
} ICON_COMPRESSION;

// A read-only picture of the built-in icon set.
typedef struct tag_ICON {
    const void *pBitmap;            // pixel data, by eCompression
    const void *pMask;              // mask data, the transparent-index byte, or null
    S32 nWidth;                     // width in pixels
    S32 nHeight;                    // height in pixels
    ICON_COMPRESSION eCompression;  // storage format
} ICON;

// A 32-bit RGBA picture: bytes R, G, B, A per pixel, bottom row first, each
// row left to right. A word with R = 0x5A and A = 0 is a run of G + 256 * B
// repeats of the previous real pixel (unrotated readers only).
typedef struct tag_IMAGE32 {
    const void *data;               // RGBA pixel stream
    const void *mask;               // not read by any drawing call
    S32 s32Width;                   // width in pixels
    S32 s32Height;                  // height in pixels
    U32 eCompression;               // not read by any drawing call
} IMAGE32;

// A 16-bit RGB565 picture, bottom row first; 0xFFFF followed by a count word
// repeats the row's last colour.
typedef struct tag_IMAGE {
    const void *data;               // RGB565 words
    const void *mask;               // not read by any drawing call
    S32 s32Width;                   // width in pixels
    S32 s32Height;                  // height in pixels
    U32 eCompression;               // not read by any drawing call
} IMAGE;

// A type-5 icon is drawn by the same readers as an IMAGE32.
static_assert(sizeof(ICON) == sizeof(IMAGE32));
static_assert(offsetof(ICON, pBitmap) == offsetof(IMAGE32, data));
static_assert(offsetof(ICON, pMask) == offsetof(IMAGE32, mask));
static_assert(offsetof(ICON, nWidth) == offsetof(IMAGE32, s32Width));
static_assert(offsetof(ICON, nHeight) == offsetof(IMAGE32, s32Height));
static_assert(offsetof(ICON, eCompression) == offsetof(IMAGE32, eCompression));

// The colour table: 256 RGB565 entries shared by the whole system, addressed
// by index and loaded in sections (color.h).
#define COLOR_TABLE_ENTRIES 256
extern COLOR *const gCOLOR_pcolColorTable;
