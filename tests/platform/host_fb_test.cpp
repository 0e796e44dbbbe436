// The simulated frame buffer answers like the OMAP panel's device.
#include "host_devices.h"
#include "platform_dev.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/omapfb.h>
#include <sys/mman.h>
#include <zlib.h>

namespace {

class HostFbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HOST_FB_vSetVsyncWait(FALSE);
        m_nFd = PLATFORM_nOpen("/dev/fb0", O_RDWR);
        ASSERT_GE(m_nFd, 0);
    }
    void TearDown() override { PLATFORM_nClose(m_nFd); }
    int m_nFd = -1;
};

TEST_F(HostFbTest, ReportsThePanel)
{
    fb_fix_screeninfo fix;
    fb_var_screeninfo var;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOGET_FSCREENINFO, &fix), 0);
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOGET_VSCREENINFO, &var), 0);
    EXPECT_EQ(fix.line_length, 1600u);
    EXPECT_EQ(var.xres, 800u);
    EXPECT_EQ(var.yres, 480u);
    EXPECT_EQ(var.yres_virtual, 1920u);
    EXPECT_EQ(var.bits_per_pixel, 16u);
    EXPECT_EQ(var.red.offset, 11u);
    EXPECT_EQ(var.green.length, 6u);
}

TEST_F(HostFbTest, AcceptsOnlyThePanelGeometry)
{
    fb_var_screeninfo var;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOGET_VSCREENINFO, &var), 0);
    fb_var_screeninfo wide = var;
    wide.xres = 1024;
    EXPECT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPUT_VSCREENINFO, &wide), -1);
    EXPECT_EQ(errno, EINVAL);
    fb_var_screeninfo five = var;
    five.yres_virtual = 5 * 480;
    EXPECT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPUT_VSCREENINFO, &five), -1);
    EXPECT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPUT_VSCREENINFO, &var), 0);
}

TEST_F(HostFbTest, PanShowsThePageAndRefusesBeyondTheLast)
{
    fb_var_screeninfo var;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOGET_VSCREENINFO, &var), 0);
    const U32 u32Pans = HOST_FB_u32PanCount();
    var.yoffset = 2 * 480;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var), 0);
    EXPECT_EQ(HOST_FB_u32PageShown(), 2u);
    EXPECT_EQ(HOST_FB_u32PanCount(), u32Pans + 1);
    var.yoffset = 4 * 480;
    EXPECT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var), -1);
    EXPECT_EQ(HOST_FB_u32PageShown(), 2u);
    var.yoffset = 0;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var), 0);
}

TEST_F(HostFbTest, VerticalSyncWaitsForTheNextRefresh)
{
    HOST_FB_vSetVsyncWait(TRUE);
    U32 u32Crtc = 0;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIO_WAITFORVSYNC, &u32Crtc), 0); // align to a refresh
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIO_WAITFORVSYNC, &u32Crtc), 0);
    }
    // Each wait ends at a later refresh: six of them span at least five
    // periods after the first one's (possibly late) return.
    const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(dMs, 5 * 16.6);
    EXPECT_LT(dMs, 6 * 16.7 + 300.0);
    HOST_FB_vSetVsyncWait(FALSE);
    const auto quick = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) { // with the wait these would take over 316 ms
        ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIO_WAITFORVSYNC, &u32Crtc), 0);
    }
    const double dQuickMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - quick).count();
    EXPECT_LT(dQuickMs, 150.0);
}

TEST_F(HostFbTest, KeepsTheColourKey)
{
    omapfb_color_key key;
    std::memset(&key, 0, sizeof key);
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, OMAPFB_GET_COLOR_KEY, &key), 0);
    key.trans_key = 0x8401;
    key.key_type = OMAPFB_COLOR_KEY_VID_SRC;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, OMAPFB_SET_COLOR_KEY, &key), 0);
    omapfb_color_key back;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, OMAPFB_GET_COLOR_KEY, &back), 0);
    EXPECT_EQ(back.trans_key, 0x8401u);
    EXPECT_EQ(back.key_type, OMAPFB_COLOR_KEY_VID_SRC);
    U32 u32Key;
    U8 u8Type;
    HOST_FB_vColorKey(&u32Key, &u8Type);
    EXPECT_EQ(u32Key, 0x8401u);
}

TEST_F(HostFbTest, MapsFourPagesAndShowsThePannedOne)
{
    const std::size_t uBytes = 1600u * 1920u;
    EXPECT_EQ(PLATFORM_pvMmap(uBytes + 1, PROT_READ | PROT_WRITE, MAP_SHARED, m_nFd, 0), MAP_FAILED);
    void *pv = PLATFORM_pvMmap(uBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_nFd, 0);
    ASSERT_NE(pv, MAP_FAILED);
    U16 *pu16 = static_cast<U16 *>(pv);
    pu16[3 * 800 * 480 + 5] = 0xF800; // page 3, top row, x 5
    fb_var_screeninfo var;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOGET_VSCREENINFO, &var), 0);
    var.yoffset = 3 * 480;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var), 0);
    std::vector<U16> vPixels;
    HOST_FB_vCopyPageShown(vPixels);
    ASSERT_EQ(vPixels.size(), 800u * 480u);
    EXPECT_EQ(vPixels[5], 0xF800);
    const std::vector<U8> vPng = HOST_FB_vPngOfPageShown();
    ASSERT_GT(vPng.size(), 33u);
    EXPECT_EQ(std::memcmp(vPng.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(PLATFORM_nMunmap(pv, uBytes), 0);
    var.yoffset = 0;
    PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var);
}

// The unit shows a page and at once draws its next frame into the page it
// left, as the view task does with two pages in turn. A screen shot taken
// meanwhile is the page the panel showed, whole: rows of the frame drawn
// after it would be a picture the panel never showed (the chart without the
// menu drawn over it).
TEST_F(HostFbTest, ACopyOfThePageShownIsNeverTornByTheNextFrame)
{
    const std::size_t uBytes = 1600u * 1920u;
    void *pv = PLATFORM_pvMmap(uBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_nFd, 0);
    ASSERT_NE(pv, MAP_FAILED);
    U16 *pu16 = static_cast<U16 *>(pv);
    const std::size_t uPage = 800u * 480u;
    fb_var_screeninfo var;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOGET_VSCREENINFO, &var), 0);
    std::fill(pu16, pu16 + uPage, U16{1});
    var.yoffset = 0;
    ASSERT_EQ(PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var), 0);
    std::atomic<bool> bStop{false};
    // The first frame goes into the hidden page (1), as the unit never draws
    // into the page on display: frame 2 into page 0 while it shows would be
    // a real tear, made by the test itself.
    std::thread drawer([&] {
        fb_var_screeninfo pan = var;
        for (U16 u16Frame = 3; !bStop.load(); u16Frame = static_cast<U16>(u16Frame == 0xFFFF ? 2 : u16Frame + 1)) {
            const U32 u32Page = u16Frame % 2;
            std::fill(pu16 + u32Page * uPage, pu16 + (u32Page + 1) * uPage, u16Frame);
            pan.yoffset = u32Page * 480;
            (void)PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &pan);
        }
    });
    int nTorn = 0;
    std::vector<U16> vPixels;
    for (int i = 0; i < 400 && nTorn == 0; ++i) {
        HOST_FB_vCopyPageShown(vPixels);
        for (std::size_t y = 0; y < 480; y += 16) {
            if (vPixels[y * 800 + 799] != vPixels[0]) {
                ++nTorn;
                break;
            }
        }
    }
    bStop.store(true);
    drawer.join();
    EXPECT_EQ(nTorn, 0) << "a copy held rows of two frames";
    var.yoffset = 0;
    PLATFORM_nIoctl(m_nFd, FBIOPAN_DISPLAY, &var);
    EXPECT_EQ(PLATFORM_nMunmap(pv, uBytes), 0);
}

TEST(HostPng, WidensRgb565ToFullRange)
{
    const U16 au16[4] = {0xFFFF, 0x0000, 0xF800, 0x001F}; // two rows of two
    const std::vector<U8> vPng = HOST_PNG_vEncodeRgb565(au16, 2, 2, 2);
    ASSERT_GT(vPng.size(), 8u + 25u);
    // IHDR: width 2, height 2, 8 bits, colour type 2 (RGB).
    EXPECT_EQ(vPng[16 + 3], 2);
    EXPECT_EQ(vPng[20 + 3], 2);
    EXPECT_EQ(vPng[24], 8);
    EXPECT_EQ(vPng[25], 2);
    // IDAT follows IHDR (8 signature + 25 header chunk bytes).
    const std::size_t uIdat = 8 + 25;
    const U32 u32Length = (vPng[uIdat] << 24) | (vPng[uIdat + 1] << 16) | (vPng[uIdat + 2] << 8) | vPng[uIdat + 3];
    ASSERT_EQ(std::memcmp(&vPng[uIdat + 4], "IDAT", 4), 0);
    std::vector<U8> vRaw(2 * 7);
    uLongf uRaw = vRaw.size();
    ASSERT_EQ(uncompress(vRaw.data(), &uRaw, &vPng[uIdat + 8], u32Length), Z_OK);
    const std::vector<U8> vWant = {0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255};
    EXPECT_EQ(vRaw, vWant);
}

} // namespace
