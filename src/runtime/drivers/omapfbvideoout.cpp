// The OMAP frame-buffer device calls.
#include "omapfbvideoout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "log_me.h"
#include "platform_dev.h"

// Opens the Linux frame buffer, maps its pages into memory and shows them by panning. Opening must
// come before mapping, since the mapping's size and the page starts are worked out from the screen
// information that opening reads and sets. After that, a frame is drawn by taking a page and
// handing the same record back, which pans to it and waits for the vertical sync. The caller's
// surface carries this state from call to call, while the horizontal offset and the last opened
// surface are module-wide.
omapfb_osal_surface_t g_lcdSurface;
omapfb_osal_surface_t *g_pS = nullptr;
S32 g_offset = 0;

namespace {

// The pause between the pan and the vertical-sync wait, in microseconds.
constexpr useconds_t PAN_SETTLE_US = 200;

} // namespace

int xioctl_trace(int fd, unsigned long request, const char *pcName, void *pvArgument)
{
    int nResult;
    do {
        nResult = PLATFORM_nIoctl(fd, request, pvArgument);
    } while (nResult == -1 && errno == EINTR);
    if (nResult == -1) {
        // Logging may change errno, so it is saved and put back before perror names the failure.
        const int nError = errno;
        log_me("errno %d %s\n", nError, pcName);
        errno = nError;
        std::perror(pcName);
    }
    return nResult;
}

int omapfb_open(omapfb_osal_surface_t *pS)
{
    g_pS = pS;
    pS->s.fd = PLATFORM_nOpen(BOARD_DEV_FRAME_BUFFER, O_RDWR);
    if (pS->s.fd < 0) {
        std::perror("omapfb_open");
        return -1;
    }
    if (xioctl_trace(pS->s.fd, FBIOGET_FSCREENINFO, "FBIOGET_FSCREENINFO", &pS->fixInfo) == -1 ||
        xioctl_trace(pS->s.fd, FBIOGET_VSCREENINFO, "FBIOGET_VSCREENINFO", &pS->varInfo) == -1) {
        return -1;
    }
    pS->displayIdx = 0;
    // Uses the row count the driver reports, before yres is overwritten below. With 480 rows of
    // 1600 bytes a page is 768000 bytes.
    pS->s.displaySize = static_cast<S32>(pS->varInfo.yres * pS->fixInfo.line_length);
    if (xioctl_trace(pS->s.fd, FBIOGET_VSCREENINFO, "FBIOGET_VSCREENINFO", &pS->varInfo) == -1) {
        return -1;
    }
    pS->varInfo.xres = OMAPFB_WIDTH;
    pS->varInfo.yres = OMAPFB_HEIGHT;
    pS->varInfo.xres_virtual = OMAPFB_WIDTH;
    // The pages lie one below the other, 4 x 480 = 1920 rows, so showing another page needs only a
    // new yoffset.
    pS->varInfo.yres_virtual = OMAPFB_HEIGHT * OMAPFB_PAGES;
    pS->varInfo.xoffset = 0;
    pS->varInfo.yoffset = 0;
    g_offset = 0;
    if (xioctl_trace(pS->s.fd, FBIOPUT_VSCREENINFO, "FBIOPUT_VSCREENINFO", &pS->varInfo) == -1) {
        return -1;
    }
    return 0;
}

int omapfb_start(omapfb_osal_surface_t *pS)
{
    const std::size_t uBytes = static_cast<std::size_t>(pS->varInfo.yres_virtual) * pS->fixInfo.line_length;
    void *pv = PLATFORM_pvMmap(uBytes, PROT_READ | PROT_WRITE, MAP_SHARED, pS->s.fd, 0);
    if (pv == MAP_FAILED) {
        std::perror("omapfb_start");
        return -1;
    }
    for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
        // Pages are displaySize bytes apart, which must match the OMAPFB_HEIGHT rows per page that
        // omapfb_putpbuff pans by.
        pS->s.virtDisplays[k] = static_cast<U8 *>(pv) + static_cast<std::size_t>(k) * pS->s.displaySize;
    }
    return 0;
}

int omapfb_set_chromakey(omapfb_osal_surface_t *pS, S32 s32Color)
{
    struct omapfb_color_key key;
    std::memset(&key, 0, sizeof key);
    // Reads the current key first, so the fields not set below go back to the driver unchanged.
    if (xioctl_trace(pS->s.fd, OMAPFB_GET_COLOR_KEY, "OMAPFB_GET_COLOR_KEY", &key) == -1) {
        return -1;
    }
    // No 16-bit colour equals -1, so it can stand for "no key".
    if (s32Color == -1) {
        key.key_type = OMAPFB_COLOR_KEY_DISABLED;
    } else {
        key.trans_key = static_cast<U32>(s32Color);
        key.key_type = OMAPFB_COLOR_KEY_VID_SRC;
    }
    return xioctl_trace(pS->s.fd, OMAPFB_SET_COLOR_KEY, "OMAPFB_SET_COLOR_KEY", &key) == -1 ? -1 : 0;
}

int omapfb_getpbuff(omapfb_osal_surface_t *pS, osal_buf_t *pBuf)
{
    pBuf->buffer = pS->s.virtDisplays[pS->displayIdx];
    pBuf->displayIdx = pS->displayIdx;
    // Pages go out in strict turn, 0, 1, 2, 3 and then 0 again, without a check that the page is
    // free or off the screen.
    pS->displayIdx = (pS->displayIdx + 1) % OMAPFB_PAGES;
    return 0;
}

int omapfb_putpbuff(omapfb_osal_surface_t *pS, const osal_buf_t *pBuf)
{
    pS->varInfo.xoffset = static_cast<U32>(g_offset);
    // Page 2, for example, starts at row 960.
    pS->varInfo.yoffset = OMAPFB_HEIGHT * static_cast<U32>(pBuf->displayIdx);
    // A failed pan is logged and the show goes on: the page table already has it.
    xioctl_trace(pS->s.fd, FBIOPAN_DISPLAY, "FBIOPAN_DISPLAY", &pS->varInfo);
    usleep(PAN_SETTLE_US);
    U32 u32Crtc = 0;
    // Blocks until the sync, which paces a caller that draws in a loop. A failure here is logged
    // but not returned.
    xioctl_trace(pS->s.fd, FBIO_WAITFORVSYNC, "FBIO_WAITFORVSYNC", &u32Crtc);
    return 0;
}

int omapfb_close(omapfb_osal_surface_t *pS)
{
    const int nResult = PLATFORM_nClose(pS->s.fd);
    // Closing leaves the pages mapped; omapfb_stop is what unmaps them.
    pS->s.fd = -1;
    return nResult;
}

int omapfb_setformat(omapfb_osal_surface_t *pS, S32 s32Width, S32 s32Height, osalcolorspaceenum eFormat)
{
    struct fb_var_screeninfo &var = pS->varInfo;
    switch (eFormat) {
    case OSAL_VIDEO_RGB24:
        var.bits_per_pixel = 24;
        var.nonstd = 7;
        break;
    case OSAL_VIDEO_ARGB32:
        var.bits_per_pixel = 32;
        var.nonstd = 13;
        // Each triple is bit offset, length and bit order; here alpha is the top byte and blue the
        // lowest.
        var.red = {16, 8, 0};
        var.green = {8, 8, 0};
        var.blue = {0, 8, 0};
        var.transp = {24, 8, 0};
        break;
    case OSAL_VIDEO_RGBA32:
        var.bits_per_pixel = 32;
        var.nonstd = 13;
        var.red = {8, 8, 0};
        var.green = {16, 8, 0};
        var.blue = {24, 8, 0};
        var.transp = {0, 8, 0};
        break;
    case OSAL_VIDEO_RGB565:
        var.bits_per_pixel = 16;
        var.nonstd = 0;
        break;
    case OSAL_VIDEO_YCBCR:
        var.bits_per_pixel = 16;
        var.nonstd = 1;
        break;
    default:
        // Other formats are refused before the surface or the device is changed.
        return -1;
    }
    var.xres = static_cast<U32>(s32Width);
    var.yres = static_cast<U32>(s32Height);
    var.xoffset = 0;
    var.yoffset = 0;
    var.activate = FB_ACTIVATE_FORCE;
    var.yres_virtual = 4 * static_cast<U32>(s32Height);
    xioctl_trace(pS->s.fd, FBIOPUT_VSCREENINFO, "FBIOPUT_VSCREENINFO", &var);
    if (var.transp.offset == 0) {
        log_me("ASSERT failed %s:%d", __FILE__, __LINE__);
    }
    // The driver writes back the values it accepted, so a difference from the request means the
    // mode was adjusted or refused.
    if (var.xres != static_cast<U32>(s32Width) || var.yres != static_cast<U32>(s32Height) ||
        var.yres_virtual != 4 * static_cast<U32>(s32Height) ||
        (eFormat == OSAL_VIDEO_RGB565 && var.bits_per_pixel != 16)) {
        std::printf("%d, %d, %d\n", var.xres, var.yres, var.bits_per_pixel);
        return -1;
    }
    pS->s.displaySize = s32Height * static_cast<S32>(pS->fixInfo.line_length);
    return 0;
}

int omapfb_fillrgb(omapfb_osal_surface_t *pS, U32 u32Value)
{
    osal_buf_t buf;
    omapfb_getpbuff(pS, &buf);
    U32 *pu32 = static_cast<U32 *>(buf.buffer);
    // Fills 32 bits at a time, so with 16-bit pixels the value holds two of them: 0xF800F800 gives
    // a solid RGB565 red.
    for (S32 i = 0; i < pS->s.displaySize / 4; ++i) {
        pu32[i] = u32Value;
    }
    return omapfb_putpbuff(pS, &buf);
}

int omapfb_pan(omapfb_osal_surface_t *, S32 s32X, S32)
{
    // Kept even when no surface is open, because omapfb_putpbuff applies it to every later page.
    g_offset = s32X;
    if (g_pS == nullptr) {
        return -1;
    }
    // Only the column moves; yoffset still selects the page shown last.
    g_pS->varInfo.xoffset = static_cast<U32>(s32X);
    return xioctl_trace(g_pS->s.fd, FBIOPAN_DISPLAY, "FBIOPAN_DISPLAY", &g_pS->varInfo) == -1 ? -1 : 0;
}

int omapfb_dump(omapfb_osal_surface_t *pS)
{
    const struct fb_var_screeninfo &v = pS->varInfo;
    const struct {
        const char *pcName;
        U32 u32Value;
    } fields[] = {
        {"xres", v.xres}, {"yres", v.yres}, {"xres_virtual", v.xres_virtual}, {"yres_virtual", v.yres_virtual},
        {"xoffset", v.xoffset}, {"yoffset", v.yoffset}, {"bits_per_pixel", v.bits_per_pixel},
        {"nonstd", v.nonstd}, {"activate", v.activate}, {"height", v.height}, {"width", v.width},
        {"red.length", v.red.length}, {"blue.length", v.blue.length}, {"green.length", v.green.length},
        {"transp.length", v.transp.length}, {"red.offset", v.red.offset}, {"blue.offset", v.blue.offset},
        {"green.offset", v.green.offset}, {"transp.offset", v.transp.offset},
    };
    for (const auto &field : fields) {
        std::printf("%s = %d\n", field.pcName, static_cast<int>(field.u32Value));
    }
    return 0;
}

int omapfb_stop(omapfb_osal_surface_t *pS)
{
    // Must come to the same length omapfb_start mapped, so yres_virtual may not change in between.
    // Page 0 is also the start of the mapping.
    const std::size_t uBytes = static_cast<std::size_t>(pS->varInfo.yres_virtual) * pS->fixInfo.line_length;
    if (PLATFORM_nMunmap(pS->s.virtDisplays[0], uBytes) != 0) {
        std::perror("omapfb_stop");
        return -1;
    }
    return 0;
}

void *Neon_ChromaBlit16(void *pvDest, const void *pvSrc, U32 u32Count, U16 u16Key)
{
    constexpr U32 BLOCK = 16;
    // Rounds up to whole blocks: 17 pixels become 2 blocks, or 32 pixels, and 0 still processes
    // 16.
    const U32 u32Blocks = (u32Count == 0) ? 1 : (u32Count + BLOCK - 1) / BLOCK;
    U16 *pu16Dest = static_cast<U16 *>(pvDest);
    const U16 *pu16Src = static_cast<const U16 *>(pvSrc);
    for (U32 i = 0; i < u32Blocks * BLOCK; ++i) {
        // The key is looked for in the destination, so pixels already drawn there in other colours
        // stay on top of the source.
        if (pu16Dest[i] == u16Key) {
            pu16Dest[i] = pu16Src[i];
        }
    }
    return pvDest;
}
