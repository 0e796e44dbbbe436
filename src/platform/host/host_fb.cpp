// The frame buffer "/dev/fb0" of the OMAP display controller, on the PC.
//
// It answers the screen-information requests with the panel's values,
// keeps the colour key, records pans (the page shown is yoffset / 480),
// lets FBIO_WAITFORVSYNC wait for the next tick of a 60 Hz clock, and maps
// the memory of four pages. The memory is allocated once and kept for the
// whole process, like the controller's own.
#include "host_device.h"
#include "host_devices.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <linux/fb.h>
#include <linux/omapfb.h>
#include <sys/mman.h>

namespace {

constexpr std::size_t FB_BYTES = static_cast<std::size_t>(HOST_FB_LINE_LENGTH) * HOST_FB_VIRTUAL_HEIGHT;

std::atomic<bool> s_bVsyncWait{true};
// Held: every vertical-sync wait blocks until released (tests of what
// happens while a show waits).
std::mutex s_holdMutex; // lock level LOCK_HOST_DEVICE
std::condition_variable s_holdCond;
bool s_bHold = false; // under s_holdMutex

class HostFrameBuffer : public HostNodeDevice {
public:
    HostFrameBuffer() : HostNodeDevice(BOARD_DEV_FRAME_BUFFER, "frame buffer")
    {
        void *pv = ::mmap(nullptr, FB_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_pu8Memory = (pv == MAP_FAILED) ? nullptr : static_cast<U8 *>(pv);
        std::memset(&m_var, 0, sizeof m_var);
        m_var.xres = HOST_FB_WIDTH;
        m_var.yres = HOST_FB_HEIGHT;
        m_var.xres_virtual = HOST_FB_WIDTH;
        m_var.yres_virtual = HOST_FB_VIRTUAL_HEIGHT;
        m_var.bits_per_pixel = 16;
        m_var.red = {11, 5, 0};
        m_var.green = {5, 6, 0};
        m_var.blue = {0, 5, 0};
        m_var.transp = {0, 0, 0};
        m_var.height = 86; // millimetres of the 7-inch panel
        m_var.width = 154;
        m_var.pixclock = 33333; // picoseconds: a 30 MHz dot clock
        m_var.left_margin = 46;
        m_var.right_margin = 210;
        m_var.upper_margin = 23;
        m_var.lower_margin = 22;
        m_var.hsync_len = 20;
        m_var.vsync_len = 10;
        std::memset(&m_fix, 0, sizeof m_fix);
        std::strncpy(m_fix.id, "omapfb", sizeof m_fix.id - 1);
        m_fix.smem_len = FB_BYTES;
        m_fix.type = FB_TYPE_PACKED_PIXELS;
        m_fix.visual = FB_VISUAL_TRUECOLOR;
        m_fix.ypanstep = 1;
        m_fix.line_length = HOST_FB_LINE_LENGTH;
        std::memset(&m_key, 0, sizeof m_key);
    }

    // Without its page memory the device cannot stand.
    bool bCreate(const std::string &sHostPath) override
    {
        return m_pu8Memory != nullptr && HostNodeDevice::bCreate(sHostPath);
    }

    // The firmware maps the memory; nobody reads or writes the device.
    ssize_t nRead(int, void *, std::size_t) override { return nRefuse(EINVAL); }
    ssize_t nWrite(int, const void *, std::size_t) override { return nRefuse(EINVAL); }

    int nIoctl(int, unsigned long ulRequest, void *pvArgument) override
    {
        if (pvArgument == nullptr && ulRequest != FBIO_WAITFORVSYNC) {
            errno = EFAULT;
            return -1;
        }
        switch (ulRequest) {
        case FBIOGET_FSCREENINFO: {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::memcpy(pvArgument, &m_fix, sizeof m_fix);
            return 0;
        }
        case FBIOGET_VSCREENINFO: {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::memcpy(pvArgument, &m_var, sizeof m_var);
            return 0;
        }
        case FBIOPUT_VSCREENINFO:
            return nPutVar(*static_cast<fb_var_screeninfo *>(pvArgument));
        case FBIOPAN_DISPLAY:
            return nPan(*static_cast<const fb_var_screeninfo *>(pvArgument));
        case FBIO_WAITFORVSYNC:
            vWaitForVsync();
            return 0;
        case OMAPFB_GET_COLOR_KEY: {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::memcpy(pvArgument, &m_key, sizeof m_key);
            return 0;
        }
        case OMAPFB_SET_COLOR_KEY: {
            omapfb_color_key key;
            std::memcpy(&key, pvArgument, sizeof key);
            if (key.key_type > OMAPFB_COLOR_KEY_VID_SRC) {
                errno = EINVAL;
                return -1;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_key = key;
            return 0;
        }
        default:
            errno = ENOTTY;
            return -1;
        }
    }

    void *pvMmap(int, std::size_t uLength, int, int nFlags, off_t offset) override
    {
        if (offset != 0 || uLength == 0 || uLength > FB_BYTES || (nFlags & MAP_SHARED) == 0) {
            errno = EINVAL;
            return MAP_FAILED;
        }
        if (m_pu8Memory == nullptr) {
            errno = ENOMEM;
            return MAP_FAILED;
        }
        return m_pu8Memory;
    }

    bool bOwnsMapping(const void *pvAddress) const override { return pvAddress != nullptr && pvAddress == m_pu8Memory; }

    U32 u32PageShown()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_var.yoffset / HOST_FB_HEIGHT;
    }

    U32 u32Pans()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_u32Pans;
    }

    void vColorKey(U32 *pu32Key, U8 *pu8Type)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *pu32Key = m_key.trans_key;
        *pu8Type = m_key.key_type;
    }

    // The pan waits for the copy: once the panel shows another page, the unit
    // draws its next frame into the page it left, and a copy still reading
    // that page would take rows of the frame half drawn (the view without
    // the menus and boxes drawn over it) for the screen.
    void vCopyPageShown(std::vector<U16> &vPixels)
    {
        vPixels.assign(static_cast<std::size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT, 0);
        if (m_pu8Memory == nullptr) {
            return; // no page memory: the panel shows nothing
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        const U32 u32Offset = m_var.yoffset;
        for (U32 y = 0; y < HOST_FB_HEIGHT; ++y) {
            std::memcpy(&vPixels[static_cast<std::size_t>(y) * HOST_FB_WIDTH],
                        m_pu8Memory + static_cast<std::size_t>(u32Offset + y) * HOST_FB_LINE_LENGTH,
                        HOST_FB_WIDTH * 2);
        }
    }

private:
    // The panel is fixed: only its own geometry (with up to four pages) is accepted.
    int nPutVar(fb_var_screeninfo &var)
    {
        if (var.xres != HOST_FB_WIDTH || var.yres != HOST_FB_HEIGHT || var.xres_virtual != HOST_FB_WIDTH ||
            var.yres_virtual < HOST_FB_HEIGHT || var.yres_virtual > HOST_FB_VIRTUAL_HEIGHT ||
            (var.bits_per_pixel != 16 && var.bits_per_pixel != 0) ||
            var.yoffset + var.yres > var.yres_virtual || var.xoffset != 0) {
            errno = EINVAL;
            return -1;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_var.yres_virtual = var.yres_virtual;
        m_var.xoffset = 0;
        m_var.yoffset = var.yoffset;
        var = m_var; // the driver reads back what the device took
        return 0;
    }

    int nPan(const fb_var_screeninfo &var)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (var.xoffset != 0 || var.yoffset + m_var.yres > m_var.yres_virtual) {
            errno = EINVAL;
            return -1;
        }
        m_var.yoffset = var.yoffset;
        ++m_u32Pans;
        return 0;
    }

    // Sleeps to the next tick of the 60 Hz refresh on the monotonic clock.
    void vWaitForVsync()
    {
        {
            std::unique_lock<std::mutex> lock(s_holdMutex);
            s_holdCond.wait(lock, [] { return !s_bHold; });
        }
        if (!s_bVsyncWait.load()) {
            return;
        }
        using namespace std::chrono;
        const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / HOST_FB_VSYNC_HZ));
        const auto sinceStart = steady_clock::now() - m_origin;
        const auto ticks = sinceStart / period + 1;
        std::this_thread::sleep_until(m_origin + ticks * period);
    }

    std::mutex m_mutex;          // lock level LOCK_HOST_DEVICE; guards m_var, m_key and m_u32Pans, and the
                                 // page shown while it is copied
    fb_var_screeninfo m_var;     // the variable screen information now in force
    fb_fix_screeninfo m_fix;     // constant
    omapfb_color_key m_key;      // as last set
    U32 m_u32Pans = 0;           // pans so far
    U8 *m_pu8Memory = nullptr;   // FB_BYTES of page memory, never freed
    const std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};

HostFrameBuffer *s_pFb = nullptr;

} // namespace

HostDevice *HOST_pCreateFrameBuffer()
{
    if (s_pFb == nullptr) {
        s_pFb = new HostFrameBuffer();
    }
    return s_pFb;
}

void HOST_FB_vSetVsyncWait(BOOLEAN bWait)
{
    s_bVsyncWait.store(bWait != FALSE);
}

void HOST_FB_vHoldVsync(BOOLEAN bHold)
{
    {
        std::lock_guard<std::mutex> lock(s_holdMutex);
        s_bHold = bHold != FALSE;
    }
    s_holdCond.notify_all();
}

U32 HOST_FB_u32PageShown()
{
    return s_pFb != nullptr ? s_pFb->u32PageShown() : 0;
}

U32 HOST_FB_u32PanCount()
{
    return s_pFb != nullptr ? s_pFb->u32Pans() : 0;
}

void HOST_FB_vColorKey(U32 *pu32Key, U8 *pu8Type)
{
    *pu32Key = 0;
    *pu8Type = 0;
    if (s_pFb != nullptr) {
        s_pFb->vColorKey(pu32Key, pu8Type);
    }
}

void HOST_FB_vCopyPageShown(std::vector<U16> &vPixels)
{
    if (s_pFb == nullptr) {
        vPixels.assign(static_cast<std::size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT, 0);
        return;
    }
    s_pFb->vCopyPageShown(vPixels);
}

std::vector<U8> HOST_FB_vPngOfPageShown()
{
    std::vector<U16> vPixels;
    HOST_FB_vCopyPageShown(vPixels);
    return HOST_PNG_vEncodeRgb565(vPixels.data(), HOST_FB_WIDTH, HOST_FB_HEIGHT, HOST_FB_WIDTH);
}
