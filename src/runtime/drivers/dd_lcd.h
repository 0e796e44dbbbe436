// The display pages: four frame-buffer pages, each shown, free or lent.
//
// A borrow never blocks (a page or null). A lent page stays lent until its
// borrower shows it or hands it back. Showing a lent page pans the display
// to it and returns after the vertical sync; the page shown before becomes
// free only then, so that nobody draws into a page that is still visible.
#pragma once

#include "omapfbvideoout.h"
#include "types.h"

typedef enum {
    BUFFER_IS_ON_DISPLAY = 1, // shown now; at most one page
    BUFFER_IS_IDLE = 2,       // free, may be lent
    BUFFER_IS_ALLOCATED = 3,  // lent to a drawer
    BUFFER_IS_LEAVING = 4,    // shown until the pan to another page has passed the vertical sync
} DISPLAY_BUFFER_STATUS;

typedef struct tag_DISPLAY_BUF {
    osal_buf_t buf;                     // the page
    DISPLAY_BUFFER_STATUS bufferStatus; // its state
} DISPLAY_BUF;

// Opens and maps the device and sets every page free. A later call keeps
// the device open and only sets every page free again.
void DD_LCD_vInit();
U32 *DD_LCD_pu32GetDisplayBuffer();
void DD_LCD_vDisplayScreen(U32 *pu32ScreenBuffer);
void DD_LCD_vFreeDisplayBuffer(U32 *pu32Buffer);
U32 *DD_LCD_pu32GetFrameBufferPointer();
// Copies the 768,000 bytes of the page on display (nothing when none is).
void DD_LCD_vScreenDump(U32 *pu32Buffer);
// Every page black, page 0 shown.
void DD_LCD_vCLS();

// The state of page k (0..3), for diagnostics.
DISPLAY_BUFFER_STATUS DD_LCD_eBufferStatus(S32 s32Page);

// Hooks of boards with a controllable panel: nothing to do on this one.
void DD_LCD_vSetupPins();
void DD_LCD_vDisplayPowerOff();
void DD_LCD_vDisplayPowerOn();
void DD_LCD_vLCDPowerOff();
void DD_LCD_vLCDPowerOn();
void DD_LCD_vEnable();
void DD_LCD_vDisable();
void DD_LCD_vDisplayOff();
void DD_LCD_vDisplayOn();
void DD_LCD_vSetVCom(float fDutyCycle);
