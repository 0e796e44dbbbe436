// Creation and release of bitmaps and their pixel buffers.
#pragma once

#include "board.h"
#include "g_types.h"

// Fills pBitmap (or a new record when it is null) for a u32Width x
// u32Height picture with both clip rectangles covering it, an even stride
// and an even row count. pu32Buffer, when given, becomes the buffer;
// otherwise one is allocated (pBuffer stays null when the allocator has
// none). Returns the record, or null when a new record could not be had.
BITMAP *G_BUFFERS_pCreateBitmap(U32 u32Width, U32 u32Height, BITMAP *pBitmap, U32 *pu32Buffer);
// Releases a buffer made by G_BUFFERS_pCreateBitmap, then the record.
void G_BUFFERS_vFreeBitmap(BITMAP *pBitmap);
// A new 800 x 480 record with a new buffer.
BITMAP *G_BUFFERS_pCreateFullScreenBitmap(void);
void G_BUFFERS_vFreeFullScreenBitmap(BITMAP *pBitmap);
// A new 800 x 480 record without a buffer; the caller sets pBuffer.
BITMAP *G_BUFFERS_pCreateFullScreenBitmapHeader(void);
// Releases the record only.
void G_BUFFERS_vFreeFullScreenBitmapHeader(BITMAP *pBitmap);

// Size of the screen pages.
#define G_SCREEN_WIDTH BOARD_PANEL_WIDTH
#define G_SCREEN_HEIGHT BOARD_PANEL_HEIGHT
