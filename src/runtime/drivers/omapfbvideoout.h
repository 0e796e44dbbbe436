// The OMAP frame-buffer device: open, map, colour key, page hand-out and the
// pan with its vertical-sync wait. The page policy is dd_lcd's.
#pragma once

#include <stddef.h> // linux/omapfb.h uses size_t without including it

#include <linux/fb.h>
#include <linux/omapfb.h>

#include "board.h"
#include "types.h"

constexpr S32 OMAPFB_PAGES = BOARD_PANEL_PAGES;      // pages in the virtual screen
constexpr U32 OMAPFB_WIDTH = BOARD_PANEL_WIDTH;      // visible pixels per row
constexpr U32 OMAPFB_HEIGHT = BOARD_PANEL_HEIGHT;    // visible rows, also the y offset of one page
constexpr U32 OMAPFB_PAGE_BYTES = BOARD_PANEL_PAGE_BYTES;
// The page policy and the screen dumps are written for this panel.
static_assert(OMAPFB_PAGES == 4 && OMAPFB_WIDTH == 800 && OMAPFB_HEIGHT == 480 && OMAPFB_PAGE_BYTES == 768000);

// The device as opened.
typedef struct {
    void *virtDisplays[OMAPFB_PAGES]; // start of each page in the mapped area
    S32 displaySize;                  // bytes in one page (visible rows x line length)
    S32 fd;                           // the device's descriptor
} osal_surface_t;

typedef struct {
    osal_surface_t s;
    S32 displayIdx;                   // page of the next hand-out, 0..3 in turn
    struct fb_var_screeninfo varInfo; // variable screen information
    struct fb_fix_screeninfo fixInfo; // fixed screen information (line_length is used)
} omapfb_osal_surface_t;

// One page as handed out.
typedef struct {
    void *buffer;   // its first pixel
    S32 displayIdx; // its page number 0..3
} osal_buf_t;

typedef enum {
    OSAL_VIDEO_RGB24 = 0,
    OSAL_VIDEO_BGR24 = 1,
    OSAL_VIDEO_ARGB32 = 2,
    OSAL_VIDEO_RGBA32 = 3,
    OSAL_VIDEO_RGB565 = 4,
    OSAL_VIDEO_YCBCR = 5,
    OSAL_VIDEO_YUYV = 6,
    OSAL_VIDEO_UYVY = 7,
    OSAL_VIDEO_YUY422 = 8,
    OSAL_VIDEO_YUV420 = 9,
} osalcolorspaceenum;

extern omapfb_osal_surface_t g_lcdSurface; // the one open device
extern omapfb_osal_surface_t *g_pS;        // the surface last opened
extern S32 g_offset;                       // horizontal pan of every page show

// Results: 0 for success, -1 (or the failing call's result) otherwise.
int omapfb_open(omapfb_osal_surface_t *pS);
int omapfb_start(omapfb_osal_surface_t *pS);
// Colour key: an RGB565 value, or -1 to disable it.
int omapfb_set_chromakey(omapfb_osal_surface_t *pS, S32 s32Color);
int omapfb_getpbuff(omapfb_osal_surface_t *pS, osal_buf_t *pBuf);
// Pans to the page and waits for the vertical sync.
int omapfb_putpbuff(omapfb_osal_surface_t *pS, const osal_buf_t *pBuf);
int omapfb_close(omapfb_osal_surface_t *pS);
// The request, retried while interrupted; another failure is logged and returned.
int xioctl_trace(int fd, unsigned long request, const char *pcName, void *pvArgument);

// Helpers that nothing in the system calls.
int omapfb_setformat(omapfb_osal_surface_t *pS, S32 s32Width, S32 s32Height, osalcolorspaceenum eFormat);
int omapfb_fillrgb(omapfb_osal_surface_t *pS, U32 u32Value);
int omapfb_pan(omapfb_osal_surface_t *pS, S32 s32X, S32 s32Y);
int omapfb_dump(omapfb_osal_surface_t *pS);
int omapfb_stop(omapfb_osal_surface_t *pS);

// Colour-keyed copy of 16-bit pixels: every destination pixel equal to u16Key
// takes the source pixel of the same index. Works in blocks of 16 pixels, so
// u32Count is rounded up to a multiple of 16 (at least 16): both buffers
// must hold that many. Returns pvDest.
void *Neon_ChromaBlit16(void *pvDest, const void *pvSrc, U32 u32Count, U16 u16Key);
