// The screen calls the tasks use; each forwards to the page driver (dd_lcd).
#pragma once

#include "types.h"

typedef struct tag_BITMAP BITMAP;

// Opens the frame buffer (the mailbox is not used).
void H_DISPLAY_vInitScreen(S32 s32Mailbox);
// Borrows a free page: its pixels, or null when none is free (never blocks).
U32 *H_DISPLAY_pu32GetDisplayBuffer();
// Shows the bitmap's buffer: a lent page is panned to; any other buffer is
// copied into the page on display.
void H_DISPLAY_vDisplayBitmap(BITMAP *pBitmap);
// Hands a page back without showing it.
void H_DISPLAY_vFreeDisplayBuffer(U32 *pu32Buffer);
// The page on display, or null before the first show.
U32 *H_DISPLAY_psbGetFrameBufferPointer();
// All pages black, page 0 shown, then the display's power-off hooks.
void H_DISPLAY_vPowerDown();
// Copies the page on display into a buffer of at least 768,000 bytes.
void H_DISPLAY_vScreenDump(U32 *pu32Buffer);
