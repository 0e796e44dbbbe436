// The page table of the display: borrowing, showing and handing back pages.
#include "dd_lcd.h"
#include "h_display.h"
#include "host_devices.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

// Each case begins with a newly opened device. The fixture notes the address of every page, so a
// borrowed pointer can be matched to its page number. Cases then borrow, show and hand back pages,
// and check the page table against what the simulated frame buffer reports.
class DisplayPagesTest : public ::testing::Test {
protected:
    // Every case starts with the device open and all four pages free.
    void SetUp() override
    {
        // Must come before the addresses are read, so that m_apPage holds the pages of the device
        // as just opened.
        H_DISPLAY_vInitScreen(0);
        for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
            m_apPage[k] = static_cast<U32 *>(g_lcdSurface.s.virtDisplays[k]);
        }
    }
    // The state of page k is at index k, so whole tables can be compared before and after a call.
    // The pages are asked one at a time, so it is used only where no other thread is showing a
    // page.
    std::vector<DISPLAY_BUFFER_STATUS> States() const
    {
        std::vector<DISPLAY_BUFFER_STATUS> v;
        for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
            v.push_back(DD_LCD_eBufferStatus(k));
        }
        return v;
    }
    U32 *m_apPage[OMAPFB_PAGES] = {};
};

// Borrowing goes through the pages in order, 0 to 3. Later cases lean on this: their first borrow
// is page 0 and their second page 1. Borrowing alone shows nothing, so there is still no frame
// buffer pointer at the end.
TEST_F(DisplayPagesTest, FourBorrowsThenNone)
{
    // Without this check a device that failed to open could pass the loop, null matching null.
    ASSERT_NE(m_apPage[0], nullptr);
    for (S32 k = 0; k < OMAPFB_PAGES; ++k) {
        EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), m_apPage[k]) << "borrow " << k;
    }
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), nullptr);
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), nullptr);
}

TEST_F(DisplayPagesTest, AfterTheFirstShowAtMostThreeAreLent)
{
    U32 *pFirst = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pFirst);
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), pFirst);
    std::set<U32 *> lent;
    // Nothing is handed back here, so the loop ends once the free pages run out. A set counts a
    // page lent twice only once, so a size of 3 also proves that the pages differ: four pages less
    // the one on display.
    while (U32 *p = H_DISPLAY_pu32GetDisplayBuffer()) {
        lent.insert(p);
    }
    EXPECT_EQ(lent.size(), 3u);
    EXPECT_EQ(lent.count(pFirst), 0u);
}

TEST_F(DisplayPagesTest, ShowPansAndFreesThePageShownBefore)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    U32 *pB = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pA);
    DD_LCD_vDisplayScreen(pB);
    // pB was the second borrow, hence page 1. Page 0 is idle as soon as the call returns because
    // the test environment switches the vertical sync wait off.
    EXPECT_EQ(HOST_FB_u32PageShown(), 1u);
    EXPECT_EQ(States(), (std::vector<DISPLAY_BUFFER_STATUS>{BUFFER_IS_IDLE, BUFFER_IS_ON_DISPLAY, BUFFER_IS_IDLE,
                                                             BUFFER_IS_IDLE}));
}

TEST_F(DisplayPagesTest, ShowingThePageShownDoesNothing)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pA);
    // Only the difference counts, so the number of pans so far is taken as the base.
    const U32 u32Pans = HOST_FB_u32PanCount();
    const auto before = States();
    DD_LCD_vDisplayScreen(pA);
    EXPECT_EQ(HOST_FB_u32PanCount(), u32Pans);
    EXPECT_EQ(States(), before);
}

TEST_F(DisplayPagesTest, ForeignBufferIsCopiedIntoThePageShown)
{
    // Holds one full page of 16-bit pixels, because the copy takes a whole page. The first and
    // last pixels are checked below to show that it reached both ends.
    std::vector<U16> vPicture(OMAPFB_PAGE_BYTES / 2, 0x07E0);
    // Before any show there is no page to copy into.
    DD_LCD_vDisplayScreen(reinterpret_cast<U32 *>(vPicture.data()));
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), nullptr);

    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pA);
    const U32 u32Pans = HOST_FB_u32PanCount();
    DD_LCD_vDisplayScreen(reinterpret_cast<U32 *>(vPicture.data()));
    EXPECT_EQ(HOST_FB_u32PanCount(), u32Pans) << "a copy does not pan";
    std::vector<U16> vShown;
    HOST_FB_vCopyPageShown(vShown);
    EXPECT_EQ(vShown.front(), 0x07E0);
    EXPECT_EQ(vShown.back(), 0x07E0);
}

TEST_F(DisplayPagesTest, HandingBackANonPageChangesNothing)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pA);
    U32 *pB = H_DISPLAY_pu32GetDisplayBuffer();
    const auto before = States();
    U32 au32Other[4] = {};
    H_DISPLAY_vFreeDisplayBuffer(au32Other);
    H_DISPLAY_vFreeDisplayBuffer(nullptr);
    EXPECT_EQ(States(), before);
    H_DISPLAY_vFreeDisplayBuffer(pB);
    EXPECT_EQ(DD_LCD_eBufferStatus(1), BUFFER_IS_IDLE);
}

// Handing back changes only the table: the frame buffer still shows page 0, and the next borrow
// gives that same page out again.
TEST_F(DisplayPagesTest, HandingBackThePageShownFreesItWhileVisible)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pA);
    H_DISPLAY_vFreeDisplayBuffer(pA);
    EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_IDLE);
    EXPECT_EQ(HOST_FB_u32PageShown(), 0u);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), pA);
}

TEST_F(DisplayPagesTest, PageShownBeforeStaysTakenUntilTheVerticalSync)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    DD_LCD_vDisplayScreen(pA);
    U32 *pB = H_DISPLAY_pu32GetDisplayBuffer();
    const U32 u32Pans = HOST_FB_u32PanCount();
    // The hold must be in place before the thread starts, or the show could finish before the
    // states between pan and sync are looked at.
    HOST_FB_vHoldVsync(TRUE);
    std::atomic<bool> bShown{false};
    std::thread show([&] {
        DD_LCD_vDisplayScreen(pB);
        bShown = true;
    });
    // The pan comes before the wait for the sync, so once the count moves the thread is held
    // inside DD_LCD_vDisplayScreen.
    while (HOST_FB_u32PanCount() == u32Pans) {
        std::this_thread::yield();
    }
    // Panned, the sync not yet passed: page A may still be on the glass.
    EXPECT_FALSE(bShown.load());
    EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_LEAVING);
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), pB);
    // Page 0 is leaving and page 1 is on display, so only pages 2 and 3 can be lent and a third
    // borrow gets null.
    U32 *pC = H_DISPLAY_pu32GetDisplayBuffer();
    U32 *pD = H_DISPLAY_pu32GetDisplayBuffer();
    EXPECT_NE(pC, pA);
    EXPECT_NE(pD, pA);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), nullptr);
    // Release before joining: the show cannot return while the sync is held.
    HOST_FB_vHoldVsync(FALSE);
    show.join();
    EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_IDLE);
    EXPECT_EQ(H_DISPLAY_pu32GetDisplayBuffer(), pA);
}

// The first page not lent to a drawer is cleared and shown (here the page
// that was shown, page 1; page 0 is still lent).
TEST_F(DisplayPagesTest, PowerDownClearsAndShowsAPageNotLent)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    U32 *pB = H_DISPLAY_pu32GetDisplayBuffer();
    ASSERT_EQ(pA, m_apPage[0]);
    // A pixel that is not zero, so that the clearing can be seen below.
    static_cast<U16 *>(static_cast<void *>(pB))[0] = 0xFFFF;
    DD_LCD_vDisplayScreen(pB);
    H_DISPLAY_vPowerDown();
    EXPECT_EQ(HOST_FB_u32PageShown(), 1u);
    EXPECT_EQ(H_DISPLAY_psbGetFrameBufferPointer(), pB);
    EXPECT_EQ(static_cast<U16 *>(static_cast<void *>(pB))[0], 0);
    EXPECT_EQ(DD_LCD_eBufferStatus(0), BUFFER_IS_ALLOCATED);
}

TEST_F(DisplayPagesTest, ScreenDumpCopiesThePageShown)
{
    U32 *pA = H_DISPLAY_pu32GetDisplayBuffer();
    static_cast<U16 *>(static_cast<void *>(pA))[7] = 0x1234;
    std::vector<U32> vDump(OMAPFB_PAGE_BYTES / 4, 0xDEADBEEF);
    H_DISPLAY_vScreenDump(vDump.data());
    EXPECT_EQ(vDump[0], 0xDEADBEEF) << "nothing shown, nothing copied";
    DD_LCD_vDisplayScreen(pA);
    H_DISPLAY_vScreenDump(vDump.data());
    EXPECT_EQ(static_cast<U16 *>(static_cast<void *>(vDump.data()))[7], 0x1234);
}

// Destination pixels equal to the key 0x8401 take the source and others stay, as pixel 1 does. The
// count is rounded up to blocks of 16: a count of 1 handles pixels 0 to 15 and leaves pixel 16
// keyed. Both buffers therefore need room for whole blocks.
TEST(ChromaBlit, KeyedPixelsTakeTheSourceInWholeBlocks)
{
    std::vector<U16> vDest(32, 0x8401);
    std::vector<U16> vSrc(32, 0x1111);
    vDest[1] = 0x2222;
    Neon_ChromaBlit16(vDest.data(), vSrc.data(), 1, 0x8401); // one pixel asked, one block done
    EXPECT_EQ(vDest[0], 0x1111);
    EXPECT_EQ(vDest[1], 0x2222);
    EXPECT_EQ(vDest[15], 0x1111);
    EXPECT_EQ(vDest[16], 0x8401);
}

// The power-down's clear leaves a page lent to a drawer as it is (the view
// task may still be drawing into it) and shows a cleared one instead.
TEST_F(DisplayPagesTest, ClearingLeavesAPageLentToADrawer)
{
    U32 *pLent = H_DISPLAY_pu32GetDisplayBuffer();
    ASSERT_EQ(pLent, m_apPage[0]);
    U16 *pu16Lent = reinterpret_cast<U16 *>(pLent);
    std::fill(pu16Lent, pu16Lent + OMAPFB_PAGE_BYTES / 2, U16{0x07E0});
    DD_LCD_vCLS();
    EXPECT_EQ(pu16Lent[0], 0x07E0);
    EXPECT_EQ(pu16Lent[OMAPFB_PAGE_BYTES / 2 - 1], 0x07E0);
    EXPECT_EQ(States()[0], BUFFER_IS_ALLOCATED);
    // Page 1 is the first page not lent, so it is the one cleared and shown.
    EXPECT_EQ(States()[1], BUFFER_IS_ON_DISPLAY);
    std::vector<U16> vShown;
    HOST_FB_vCopyPageShown(vShown);
    EXPECT_NE(vShown.front(), 0x07E0);
}

} // namespace
