// The navigation confirmation queue: only its head is drawn and answered,
// answers run the right action once, removal by statement, the keys and
// the layer taken by the first box and given back by the last, and the
// limits of a node (ten lines, a line buffer of 100 bytes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "g_buffers.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "shell_test_support.h"
#include "t_nav_conf.h"

namespace {

std::vector<std::string> s_answers;

void AYes() { s_answers.push_back("A yes"); }
void ANo() { s_answers.push_back("A no"); }
void BYes() { s_answers.push_back("B yes"); }
void CNo() { s_answers.push_back("C no"); }

const char kA[] = "Delete the track?";
const char kB[] = "Save changes to the route?";
const char kC[] = "Replace the waypoint?";

class NavConf : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_test::Publish("TKBD", M_KEYB);
        shell_test::Publish("TVUE", M_VIEW);
        T_NAV_CONF_vReset(0);
        shell_test::Drain(M_KEYB);
        shell_test::Drain(M_VIEW);
        (void)shell_test::TakeClick();
        s_answers.clear();
    }
    void TearDown() override
    {
        T_NAV_CONF_vReset(0);
        shell_test::Drain(M_KEYB);
        shell_test::Drain(M_VIEW);
    }

    static void Queue(const char *pcStatement, NAV_CONF_ACTION pfNo, NAV_CONF_ACTION pfYes,
                      const char *pcTitle = "Confirm:")
    {
        T_NAV_CONF_vShowOptions(pcTitle, nullptr, pcStatement, "No", "Yes", pfNo, pfYes);
    }

    // What the layer draws now.
    static std::vector<U16> Frame()
    {
        BITMAP *pScreen = shell_test::NewScreen(0);
        WINDOW_SPECIFICATION spec{};
        T_NAV_CONF_vRender(pScreen, &spec);
        const auto *p = reinterpret_cast<const U16 *>(pScreen->pBuffer);
        std::vector<U16> v(p, p + static_cast<size_t>(pScreen->pixels_wide) * pScreen->pixels_high);
        G_BUFFERS_vFreeFullScreenBitmap(pScreen);
        return v;
    }

    static std::vector<U16> FrameOf(const char *pcStatement)
    {
        T_NAV_CONF_vReset(0);
        Queue(pcStatement, nullptr, nullptr);
        std::vector<U16> v = Frame();
        T_NAV_CONF_vReset(0);
        return v;
    }

    static BOOLEAN Press(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_UP)
    {
        MSG_KEY_CHANGE key = shell_test::Key(u32Key, KEY_DOWN, eCursor);
        return T_NAV_CONF_bHandleKeys(&key);
    }

    // (registrations, releases) of keys and of the layer since the last call.
    static std::pair<int, int> Keys()
    {
        int nTaken = 0;
        int nGiven = 0;
        for (const shell_test::RECEIVED &r : shell_test::Drain(M_KEYB)) {
            nTaken += r.eCmd == CMD_ID_REGISTER_FOR_KEYS && r.reg.mailbox == M_NAV ? 1 : 0;
            nGiven += r.eCmd == CMD_ID_UNREGISTER_FOR_KEYS && r.unreg.mailbox == M_NAV ? 1 : 0;
        }
        return {nTaken, nGiven};
    }
    static std::pair<int, int> Layer()
    {
        int nTaken = 0;
        int nGiven = 0;
        for (const shell_test::RECEIVED &r : shell_test::Drain(M_VIEW)) {
            nTaken += r.eCmd == CMD_ID_REGISTER_LAYER && r.s32Layer == NAV_CONF_LAYER ? 1 : 0;
            nGiven += r.eCmd == CMD_ID_UNREGISTER_LAYER && r.s32Layer == NAV_CONF_LAYER ? 1 : 0;
        }
        return {nTaken, nGiven};
    }
};

TEST_F(NavConf, OnlyTheHeadIsShownAndAnswered)
{
    const std::vector<U16> frameA = FrameOf(kA);
    const std::vector<U16> frameB = FrameOf(kB);
    const std::vector<U16> empty = Frame();
    ASSERT_NE(frameA, empty);
    ASSERT_NE(frameA, frameB);
    Keys();
    Layer();

    Queue(kA, ANo, AYes);
    Queue(kB, nullptr, BYes);
    Queue(kC, CNo, nullptr);
    EXPECT_EQ(Keys(), std::make_pair(2, 0)); // the first box only: other keys and the cursor
    EXPECT_EQ(Layer(), std::make_pair(1, 0));
    EXPECT_EQ(Frame(), frameA);

    EXPECT_EQ(Press(KEYBIT_CURSOR, CURSOR_EAST), TRUE);
    EXPECT_EQ(s_answers, std::vector<std::string>{"A yes"});
    EXPECT_EQ(Frame(), frameB);

    // North is no answer: a bad click, the box stays.
    EXPECT_EQ(Press(KEYBIT_CURSOR, CURSOR_NORTH), TRUE);
    EXPECT_EQ(shell_test::TakeClick(), shell_test::CLICK_BAD);
    EXPECT_EQ(Frame(), frameB);

    // EXIT on a box without a left action: a good click, the box goes.
    EXPECT_EQ(Press(KEYBIT_EXIT), TRUE);
    EXPECT_EQ(shell_test::TakeClick(), shell_test::CLICK_GOOD);
    EXPECT_EQ(s_answers.size(), 1U);

    // Keys other than EXIT and the cursor are not the queue's.
    EXPECT_EQ(Press(KEYBIT_MENU), FALSE);
    EXPECT_EQ(Keys(), std::make_pair(0, 0));

    // West (the left choice) on the last box: its action, then all given back.
    EXPECT_EQ(Press(KEYBIT_CURSOR, CURSOR_WEST), TRUE);
    EXPECT_EQ(s_answers, (std::vector<std::string>{"A yes", "C no"}));
    EXPECT_EQ(Frame(), empty);
    EXPECT_EQ(Keys(), std::make_pair(0, 1));
    EXPECT_EQ(Layer(), std::make_pair(0, 1));
    EXPECT_EQ(Press(KEYBIT_EXIT), FALSE);
}

TEST_F(NavConf, ExitRunsTheLeftAction)
{
    Queue(kA, ANo, AYes);
    EXPECT_EQ(Press(KEYBIT_EXIT), TRUE);
    EXPECT_EQ(s_answers, std::vector<std::string>{"A no"});
    EXPECT_EQ(Press(KEYBIT_EXIT), FALSE);
}

TEST_F(NavConf, RemovingMatchingStatements)
{
    struct CASE {
        std::vector<const char *> queued;
        const char *pcRemoved;
        const char *pcHeadAfter; // null: empty
    };
    const CASE kCases[] = {
        {{kA, kB, kC}, kC, kA},     // the last node
        {{kA, kB, kB}, kB, kA},     // two in a row at the tail
        {{kB, kB, kA}, kB, kA},     // two at the head
        {{kB, kA, kB}, kB, kA},
        {{kB, kB}, kB, nullptr},    // all of them: keys and layer given back
    };
    for (const CASE &c : kCases) {
        const std::vector<U16> expected = c.pcHeadAfter != nullptr ? FrameOf(c.pcHeadAfter) : Frame();
        Keys();
        Layer();
        for (const char *pc : c.queued) {
            Queue(pc, nullptr, nullptr);
        }
        T_NAV_CONF_vRemoveAllMatching(c.pcRemoved);
        EXPECT_EQ(Frame(), expected) << c.queued.size() << " " << c.pcRemoved;
        const int nGivenBack = c.pcHeadAfter == nullptr ? 1 : 0;
        EXPECT_EQ(Keys(), std::make_pair(2, nGivenBack));
        EXPECT_EQ(Layer(), std::make_pair(1, nGivenBack));
        T_NAV_CONF_vReset(0);
    }
}

// Rows of the box's outline in the column through its centre (x 480).
int BoxHeight()
{
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec{};
    T_NAV_CONF_vRender(pScreen, &spec);
    const auto *p = reinterpret_cast<const U16 *>(pScreen->pBuffer);
    int nTop = -1;
    int nBottom = -1;
    for (int row = 0; row < pScreen->pixels_high; row++) {
        if (p[row * pScreen->pixels_wide + 480] == gCOLOR_pcolColorTable[67]) {
            nTop = nTop < 0 ? row : nTop;
            nBottom = row;
        }
    }
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
    return nBottom - nTop + 1;
}

TEST_F(NavConf, AStatementKeepsAtMostTenLines)
{
    std::string sLong;
    for (int i = 0; i < 40; i++) {
        sLong += "A statement long enough to need several lines of the box. ";
    }
    Queue(sLong.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(BoxHeight(), 10 * 24 + 42);
    T_NAV_CONF_vReset(0);
    Queue(kA, nullptr, nullptr, nullptr);
    EXPECT_EQ(BoxHeight(), 1 * 24 + 42);
    T_NAV_CONF_vReset(0);
    Queue(kA, nullptr, nullptr, "Confirm:");
    EXPECT_EQ(BoxHeight(), 1 * 24 + 78);
}

TEST_F(NavConf, AWideLineIsCutToTheLineBuffer)
{
    // 16-bit text: 120 narrow characters without a space make two lines of
    // 533 pixels of about 120 bytes each, more than the render's line
    // buffer holds.
    shell_test::SetLanguage(22);
    std::string sWide;
    for (int i = 0; i < 120; i++) {
        sWide += std::string("\0i", 2);
    }
    sWide += std::string("\0\0", 2);
    T_NAV_CONF_vShowOptions(nullptr, nullptr, sWide.c_str(), g_acEmptyText, g_acEmptyText, nullptr, nullptr);
    EXPECT_EQ(BoxHeight(), 2 * 24 + 42);
    T_NAV_CONF_vReset(0);
    shell_test::SetLanguage(0);
}

} // namespace
