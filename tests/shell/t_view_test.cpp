// The view task driven one event at a time: the test owns the clock and the
// display pages and pumps the task's mailbox itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "CViewSelectMenu.h"
#include "free_blocks.h"
#include "g_types.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "system_state.h"
#include "t_view.h"
#include "u_wstring.h"
#include "t_view_task.h"
#include "t_viewkey.h"
#include "t_viewkey_task.h"
#include "u_keyboard.h"
#include "u_view.h"

namespace {

// Pixels are 16 bits wide, so two share a word: 384000 pixels make 192000 words.
constexpr U32 PAGE_WORDS = 800 * 480 / 2;

// A copy of what one layer was told when asked to draw. The fields are copied because the
// specification belongs to the view task and is passed by pointer.
struct DRAWN {
    U32 user;                  // which layer drew (its user value)
    SPLIT_WINDOW_TYPE pane;
    WINDOW_LOCATION clip;
    BOOLEAN bExpedited;
};

std::vector<DRAWN> s_drawn;
std::vector<U32> s_shownFrames;   // clock at each shown frame
U32 s_u32Now = 1000;
// Pages the view task may still borrow. Borrowing takes one off and showing or freeing puts one
// back; a test sets it to 0 to make the display run out.
int s_nFreePages = 4;
// Counts the pages handed back unshown, which is how a test recognises an abandoned frame.
int s_nFreed = 0;
// Every borrowed page is this same buffer, so a test can read the pixels of the last frame here
// after the page has been given back.
U32 s_aPage[PAGE_WORDS];
// Run once from inside the next layer's drawing, to make something happen in the middle of a
// frame.
void (*s_pfDuringDraw)() = nullptr;

U32 *s_pu32Get()
{
    if (s_nFreePages == 0) {
        return nullptr;
    }
    --s_nFreePages;
    return s_aPage;
}
// Showing gives the page back at once, so no frame has to wait for an earlier one to leave the
// screen.
void s_vShow(BITMAP *) { s_shownFrames.push_back(s_u32Now); ++s_nFreePages; }
void s_vFree(U32 *) { ++s_nFreed; ++s_nFreePages; }
U32 s_u32Clock() { return s_u32Now; }
const VIEW_PAGES s_TestPages = {
    .pfGet = s_pu32Get,  // borrow a free page
    .pfShow = s_vShow,   // show a borrowed page
    .pfFree = s_vFree,   // hand a page back unshown
    .pfNow = s_u32Clock, // millisecond clock
};

// The draw function of the layers these tests register. It paints nothing, so any pixel set in
// s_aPage comes from the view task itself.
void s_vRecord(BITMAP *, WINDOW_SPECIFICATION *pSpec)
{
    s_drawn.push_back({pSpec->u32User, pSpec->drawWindowType, pSpec->drawWindow, pSpec->bExpedited});
    if (s_pfDuringDraw != nullptr) {
        auto pf = s_pfDuringDraw;
        // Cleared before the call, so the hook runs for one layer only, even if it leads to more
        // drawing.
        s_pfDuringDraw = nullptr;
        pf();
    }
}

void s_vDrainMailbox(MBOX mbox)
{
    for (GENERIC_MESSAGE *p = L_MBOX_Receive(mbox); p != nullptr; p = L_MBOX_Receive(mbox)) {
        H_MEMORY_vDumpMail(p);
    }
}

// Stands in for the view task's loop. Requests and messages are handled on the test's thread when
// a test asks for it, so the order of events is fixed and the tests can stop between any two of
// them.
class ViewTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        T_VIEW_vReset();
        T_VIEWKEY_vReset();
        // Mailboxes are not emptied by the database start above; what an earlier test left in them
        // would be handled as this test's events.
        for (MBOX mbox : {M_VIEW, M_VIEWKEY, M_KEYB, M_MMC}) {
            s_vDrainMailbox(mbox);
        }
        // A redraw request or key click signalled in an earlier test must not satisfy a wait in
        // this one.
        L_SEMA_SetPending(SEMA_VIEW_UPDATE);
        L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
        L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
        s_drawn.clear();
        s_shownFrames.clear();
        s_u32Now = 1000;
        s_nFreePages = 4;
        s_nFreed = 0;
        s_pfDuringDraw = nullptr;
        // The pages and clock must be in place before the view task is initialised and can draw or
        // read the time.
        T_VIEW_vUsePages(&s_TestPages);
        T_VIEW_vInit();
        T_VIEWKEY_vInit();
        // Handles what the two initialisations have sent, so each test starts with an empty view
        // mailbox.
        Pump();
    }
    void TearDown() override
    {
        T_VIEW_vReset();
        T_VIEW_vUsePages(nullptr);
        s_vDrainMailbox(M_VIEW);
    }

    // Everything the view task's mailbox holds, handled in order.
    static void Pump()
    {
        // Messages that the handler itself causes are handled as well, since the loop runs until
        // the mailbox is empty. The block is passed on to the handler and not freed here, unlike
        // in s_vDrainMailbox().
        for (GENERIC_MESSAGE *p = L_MBOX_Receive(M_VIEW); p != nullptr; p = L_MBOX_Receive(M_VIEW)) {
            T_VIEW_vHandleMessage(p);
        }
    }
    // A selectable view (its key TRUE) or an overlay; user = layer number.
    static void View(S32 s32Layer, BOOLEAN bShown = TRUE)
    {
        const LAYER_ID layer = static_cast<LAYER_ID>(s32Layer);
        // Gives each layer its own visibility key by adding the layer number to a base, so tests
        // can find the key again from the number.
        const FOURCHARID fcid = FCID("SVxx") + static_cast<FOURCHARID>(layer);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(fcid, bShown, P_NORMAL, D_UNKNOWN, Sonar_View, DB_TIMEOUT_NEVER));
        // An ASSERT in a helper leaves the helper, not the test; the failure is recorded, but the
        // calling test runs on.
        ASSERT_TRUE(U_VIEW_bRegisterLayer(s_vRecord, layer, USED_BY_NONE, static_cast<U32>(layer), fcid, TRUE,
                                          nullptr, nullptr, nullptr));
        Pump();
    }
    // Passes 0 as the visibility key, so the layer is not one the view keys can select. The second
    // argument is the view it is drawn over, USED_BY_ALL for every view, or USED_BY_NONE for a
    // screen that stands alone.
    static void Overlay(S32 s32Layer, S32 s32Where)
    {
        const LAYER_ID layer = static_cast<LAYER_ID>(s32Layer);
        const LAYER_ID where = static_cast<LAYER_ID>(s32Where);
        ASSERT_TRUE(U_VIEW_bRegisterLayer(s_vRecord, layer, where, static_cast<U32>(layer), 0, TRUE, nullptr,
                                          nullptr, nullptr));
        Pump();
    }
    // Both panes of a view have the same layer number, so the caller gives each its own user value
    // to tell them apart. The position of the bar comes from the percentage under "SSPL".
    static void SplitPane(S32 s32Layer, SPLIT_WINDOW_TYPE pane, BOOLEAN bHorizontal, U32 u32User)
    {
        const LAYER_ID layer = static_cast<LAYER_ID>(s32Layer);
        auto pfRegister = bHorizontal ? U_VIEW_bRegisterLayerSplitHorizontal : U_VIEW_bRegisterLayerSplit;
        ASSERT_TRUE(pfRegister(s_vRecord, layer, USED_BY_NONE, u32User, 0, TRUE, nullptr, nullptr, nullptr, pane,
                               FCID("SSPL")));
        Pump();
    }
    static void SetView(S32 s32Layer)
    {
        // Writing the key is how a view is chosen; the view task learns of it from the change
        // notice, which Pump() then delivers.
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("CVEW"), s32Layer, P_NORMAL));
        Pump();
    }
    static LAYER_ID CurrentView()
    {
        // A view change made by the view task itself may still be waiting as a notice, so the
        // mailbox is handled before the question is put.
        Pump();
        return U_VIEW_eCurrentView();
    }
    // One redraw request as the task receives it.
    static void Request() { T_VIEW_vHandleSemaphore(SEMA_VIEW_UPDATE); }
    static std::vector<U32> DrawnUsers()
    {
        std::vector<U32> users;
        for (const DRAWN &d : s_drawn) {
            users.push_back(d.user);
        }
        return users;
    }
};

// Uses no fixture, so no task has published its mailbox. The calls must say that they failed, send
// nothing, and report "no view" and "no split" rather than a made-up value.
TEST(ViewClientTest, CallsRefuseUntilTheReceiverHasPublishedItsMailbox)
{
    H_DATABASE_vInit();
    s_vDrainMailbox(M_VIEW);
    s_vDrainMailbox(M_KEYB);
    EXPECT_FALSE(U_VIEW_bRegisterLayer(s_vRecord, SONAR_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr, nullptr,
                                       nullptr));
    EXPECT_FALSE(U_VIEW_bUnRegisterLayer(SONAR_VIEW_PRIORITY));
    EXPECT_FALSE(U_KEYBOARD_bRegisterKeys(M_VIEWKEY, KEYBIT_VIEW, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                          REGISTER_EXCLUSIVE));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_VIEW));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_KEYB));
    EXPECT_EQ(NO_VIEW_PRIORITY, U_VIEW_eCurrentView());
    EXPECT_EQ(NO_SPLIT_WINDOW, U_VIEW_eCurrentSplit());

    // A stale mailbox key counts as absent too.
    static std::time_t s_now = 1000;
    H_DATABASE_vSetClock([] { return s_now; });
    // The key lives for 1 s and the clock then moves on by 5, so the number is still stored but
    // too old to be used.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, 1));
    s_now += 5;
    EXPECT_FALSE(U_KEYBOARD_bUnregisterKeys(M_VIEWKEY, KEYBIT_VIEW));
    // The clock is shared by all tests; left in place, it would hold database time still for those
    // that follow.
    H_DATABASE_vSetClock(nullptr);
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_KEYB));
}

// A mailbox key that names no mailbox (a damaged or foreign value): each call
// says it failed and keeps no block.
TEST(ViewClientTest, CallsToAMailboxThatRefusesFailAndLoseNoBlock)
{
    constexpr MBOX NO_SUCH_MAILBOX = 9999;
    H_DATABASE_vInit();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), NO_SUCH_MAILBOX, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), NO_SUCH_MAILBOX, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    // Counted after the keys are written, so that storage they need does not look like a lost
    // block. Each of the four calls below must free the message it could not send.
    const long lFree = shell_test::FreeBlocks();
    EXPECT_FALSE(U_VIEW_bRegisterLayer(s_vRecord, SONAR_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr, nullptr,
                                       nullptr));
    EXPECT_FALSE(U_VIEW_bUnRegisterLayer(SONAR_VIEW_PRIORITY));
    EXPECT_FALSE(U_KEYBOARD_bRegisterKeys(M_VIEWKEY, KEYBIT_VIEW, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                          REGISTER_EXCLUSIVE));
    EXPECT_FALSE(U_KEYBOARD_bUnregisterKeys(M_VIEWKEY, KEYBIT_VIEW));
    EXPECT_EQ(lFree, shell_test::FreeBlocks());
}

// Checks the message field by field. The fields the call has no argument for, flag and pass, must
// be zero and not whatever the block held before.
TEST(ViewClientTest, KeyRegistrationCarriesItsArgumentsAndZeroesTheRest)
{
    H_DATABASE_vInit();
    s_vDrainMailbox(M_KEYB);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(M_VIEWKEY, KEYBIT_VIEW | KEYBIT_EXIT, KEY_CHANGE, TRUE, FALSE, CURSOR_4,
                                         REGISTER_DIALOG_BOX));
    auto *pMsg = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(L_MBOX_Receive(M_KEYB));
    ASSERT_NE(nullptr, pMsg);
    EXPECT_EQ(CMD_ID_REGISTER_FOR_KEYS, pMsg->header.Cmd);
    EXPECT_EQ(3, pMsg->header.msghdr.MsgPriority);
    // Both keys travel in one mask: 0x02 for view and 0x08 for exit.
    EXPECT_EQ(0x0AU, pMsg->keys);
    EXPECT_EQ(M_VIEWKEY, pMsg->mailbox);
    EXPECT_EQ(KEY_CHANGE, pMsg->state);
    EXPECT_EQ(REGISTER_DIALOG_BOX, pMsg->usage);
    EXPECT_EQ(CURSOR_4, pMsg->cursor_mode);
    EXPECT_EQ(TRUE, pMsg->repeat);
    EXPECT_EQ(FALSE, pMsg->accelerate);
    EXPECT_EQ(0U, pMsg->flag);
    EXPECT_EQ(FALSE, pMsg->pass);
    H_MEMORY_vDumpMail(pMsg);
}

// Once the task has started the split query has an answer, the right pane, though no view is
// chosen yet. Without the key it gives NO_SPLIT_WINDOW.
TEST_F(ViewTaskTest, ViewQueriesFollowTheKeysTheTaskCreates)
{
    EXPECT_EQ(NO_VIEW_PRIORITY, U_VIEW_eCurrentView());
    EXPECT_EQ(SPLIT_RIGHT_WINDOW, U_VIEW_eCurrentSplit());
}

// Layer 300 is registered before 290 but drawn after it: the number decides, not the order of
// registration. A frame starts at the current view, 23, and goes upwards, so 22 is left out
// although it is meant for all views.
TEST_F(ViewTaskTest, FrameDrawsTheViewThenItsOverlaysInLayerOrder)
{
    View(SONAR_VIEW_PRIORITY);
    View(KEELSIGHT_VIEW_PRIORITY);
    Overlay(300, USED_BY_ALL);
    Overlay(290, KEELSIGHT_VIEW_PRIORITY);
    Overlay(295, SONAR_VIEW_PRIORITY);   // bound to another view
    Overlay(22, USED_BY_ALL);            // below the current view: never reached
    SetView(KEELSIGHT_VIEW_PRIORITY);
    Request();
    EXPECT_EQ((std::vector<U32>{23, 290, 300}), DrawnUsers());
    ASSERT_EQ(1U, s_shownFrames.size());
    // Full-window layers get the bitmap's clip rectangle.
    EXPECT_EQ(799, s_drawn[0].clip.s32ClipRight);
    EXPECT_EQ(479, s_drawn[0].clip.s32ClipTop);
}

TEST_F(ViewTaskTest, DisclaimerScreenShowsNoOverlays)
{
    View(STARTUP_CHART_DISCLAIMER);
    Overlay(300, USED_BY_ALL);
    SetView(STARTUP_CHART_DISCLAIMER);
    Request();
    EXPECT_EQ((std::vector<U32>{STARTUP_CHART_DISCLAIMER}), DrawnUsers());
}

// The only view is hidden when it is chosen, so the view task has none to fall back on. The
// overlay bound to that view must go with it, while the one for all views stays.
TEST_F(ViewTaskTest, WithoutAViewThePageIsClearedAndOnlyAllViewOverlaysDraw)
{
    View(SONAR_VIEW_PRIORITY, FALSE);
    Overlay(300, USED_BY_ALL);
    Overlay(301, SONAR_VIEW_PRIORITY);
    // The colour a page is cleared to when there is no view; the last check finds it in the lower
    // 16 bits, one pixel, of a word.
    gCOLOR_pcolColorTable[34] = 0x1234;
    SetView(SONAR_VIEW_PRIORITY);
    Request();
    // The frame that finds the view hidden still belongs to it; the choice
    // of no view takes effect with its notice.
    EXPECT_EQ(NO_VIEW_PRIORITY, CurrentView());
    s_drawn.clear();
    Request();
    EXPECT_EQ((std::vector<U32>{300}), DrawnUsers());
    EXPECT_EQ(0x1234U, s_aPage[1000] & 0xFFFF);
}

struct SPLIT_CASE {
    BOOLEAN bHorizontal;
    S32 s32Percent;
    WINDOW_LOCATION left;  // the left (upper) pane
    WINDOW_LOCATION right; // the right (lower) pane
    S32 s32BarFirst;       // first column (row) of the five-pixel bar
};

// Runs the same checks for each geometry listed under INSTANTIATE_TEST_SUITE_P.
class ViewSplitTest : public ViewTaskTest, public testing::WithParamInterface<SPLIT_CASE> {};

TEST_P(ViewSplitTest, PanesGetTheirClipAndTheBarFillsTheGap)
{
    const SPLIT_CASE &c = GetParam();
    gCOLOR_pcolColorTable[128] = 0xF800;
    gCOLOR_pcolColorTable[131] = 0x07E0;
    // The percentage is stored before the panes are registered under its key, so they can be laid
    // out from the first frame.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SSPL"), c.s32Percent, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    SplitPane(SONAR_DUAL_BEAM_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, c.bHorizontal, 2);
    SplitPane(SONAR_DUAL_BEAM_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, c.bHorizontal, 3);
    SetView(SONAR_DUAL_BEAM_VIEW_PRIORITY);
    Request();
    ASSERT_EQ(2U, s_drawn.size());
    const WINDOW_LOCATION &l = s_drawn[0].clip;
    const WINDOW_LOCATION &r = s_drawn[1].clip;
    EXPECT_EQ(SPLIT_LEFT_WINDOW, s_drawn[0].pane);
    EXPECT_EQ(SPLIT_RIGHT_WINDOW, s_drawn[1].pane);
    EXPECT_EQ(std::vector<S32>({c.left.s32ClipLeft, c.left.s32ClipTop, c.left.s32ClipRight, c.left.s32ClipBottom}),
              std::vector<S32>({l.s32ClipLeft, l.s32ClipTop, l.s32ClipRight, l.s32ClipBottom}));
    EXPECT_EQ(
        std::vector<S32>({c.right.s32ClipLeft, c.right.s32ClipTop, c.right.s32ClipRight, c.right.s32ClipBottom}),
        std::vector<S32>({r.s32ClipLeft, r.s32ClipTop, r.s32ClipRight, r.s32ClipBottom}));
    // The bar: outer lines entry 128, inner three entry 131 (page rows top first).
    const auto *pu16 = reinterpret_cast<const U16 *>(s_aPage);
    for (S32 k = 0; k < 5; ++k) {
        const S32 at = c.s32BarFirst + k;
        // Page rows run from the top and clip rows from the bottom, hence 479 - at. For the
        // horizontal split the bar's first row, 238, is page row 241, and the pixel checked is 241
        // * 800 + 700 = 193500. For the vertical one it is 100 * 800 + 398 = 80398.
        const U32 u32Index = c.bHorizontal ? static_cast<U32>((479 - at) * 800 + 700) : static_cast<U32>(100 * 800 + at);
        EXPECT_EQ((k == 0 || k == 4) ? 0xF800 : 0x07E0, pu16[u32Index]) << "bar line " << k;
    }
}

// The first pane below or left of the bar is the given share less two pixels. At 50 % of 800 that
// is 398 columns (0 to 397), the bar takes 398 to 402 and the right pane 403 to 799. At 50 % of
// 480 the lower pane has 238 rows, and at 20 % of 800 the left one has 158 columns.
INSTANTIATE_TEST_SUITE_P(Geometry, ViewSplitTest,
                         testing::Values(SPLIT_CASE{FALSE, 50, {0, 479, 397, 0}, {403, 479, 799, 0}, 398},
                                         SPLIT_CASE{TRUE, 50, {0, 479, 799, 243}, {0, 237, 799, 0}, 238},
                                         SPLIT_CASE{FALSE, 20, {0, 479, 157, 0}, {163, 479, 799, 0}, 158}));

// Draws the same split view without a menu and with menu value 2. The right pane is the active one
// from the start, so the frame belongs there and the shade on the left.
TEST_F(ViewTaskTest, AnOpenExpressMenuFramesTheActivePaneAndShadesTheOther)
{
    gCOLOR_pcolColorTable[240] = 0x0F0F;
    gCOLOR_pcolColorTable[131] = 0xFFFF;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SSPL"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    SplitPane(SONAR_DUAL_BEAM_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, FALSE, 2);
    SplitPane(SONAR_DUAL_BEAM_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, FALSE, 3);
    SetView(SONAR_DUAL_BEAM_VIEW_PRIORITY);
    const auto *pu16 = reinterpret_cast<const U16 *>(s_aPage);
    const U32 u32RightPaneCorner = 479 * 800 + 403; // (403, 0): lower left of the active right pane
    const U32 u32LeftPaneMiddle = 240 * 800 + 200;
    for (U32 u32Menu : {0U, 2U}) {
        // Wiped before each round, so what is found afterwards was painted by this round's frame.
        std::fill(std::begin(s_aPage), std::end(s_aPage), 0U);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CMNU"), u32Menu, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        // More than one frame period, so the request draws at once instead of arming the timer.
        s_u32Now += 200;
        Request();
        EXPECT_EQ(u32Menu == 2 ? 0x0F0F : 0, pu16[u32RightPaneCorner]) << "menu " << u32Menu;
        // The shade's exact colour is left open; it is enough that the pane is untouched without
        // the menu and painted with it.
        EXPECT_EQ(u32Menu == 2, pu16[u32LeftPaneMiddle] != 0) << "menu " << u32Menu;
    }
}

// The helpers must agree with the clips the frames use: 398 columns, a five-pixel bar and 397
// columns add up to 800.
TEST_F(ViewTaskTest, SplitHelpersLayOutTheSameColumns)
{
    EXPECT_EQ(398, T_VIEW_s32SplitViewLeftWidth(800, 50));
    EXPECT_EQ(397, T_VIEW_s32SplitViewRightWidth(800, 50));
    EXPECT_EQ(403, T_VIEW_s32SplitViewClipLeft(800, 50, SPLIT_RIGHT_WINDOW));
    EXPECT_EQ(397, T_VIEW_s32SplitViewClipRight(800, 50, SPLIT_LEFT_WINDOW));
    EXPECT_EQ(799, T_VIEW_s32SplitViewClipRight(800, 50, SPLIT_RIGHT_WINDOW));
}

// The registration calls themselves succeed, because they only send a message. The refusal happens
// in the view task and shows in what is drawn: users 3, 4, 5 and 99 never appear.
TEST_F(ViewTaskTest, PaneRegistrationsAreRefusedWhenTheyWouldDuplicate)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SSPL"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    SplitPane(40, SPLIT_LEFT_WINDOW, FALSE, 1);
    SplitPane(40, SPLIT_RIGHT_WINDOW, FALSE, 2);
    SplitPane(40, SPLIT_RIGHT_WINDOW, FALSE, 3);   // pane already there
    ASSERT_TRUE(U_VIEW_bRegisterLayer(s_vRecord, static_cast<LAYER_ID>(40), USED_BY_NONE, 4, 0, TRUE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(U_VIEW_bRegisterLayerSplit(s_vRecord, static_cast<LAYER_ID>(40), USED_BY_NONE, 5, 0, TRUE, nullptr, nullptr, nullptr,
                                           SPLIT_RIGHT_WINDOW, FCID("SOTH"))); // other split key
    Pump();
    View(SONAR_VIEW_PRIORITY);
    ASSERT_TRUE(U_VIEW_bRegisterLayer(s_vRecord, SONAR_VIEW_PRIORITY, USED_BY_NONE, 99, 0, TRUE, nullptr, nullptr,
                                      nullptr));
    Pump();
    SetView(40);
    Request();
    SetView(SONAR_VIEW_PRIORITY);
    // The clock has not moved since the last frame, but a view change does not wait for the frame
    // period.
    Request();
    EXPECT_EQ((std::vector<U32>{1, 2, SONAR_VIEW_PRIORITY}), DrawnUsers());
}

// The left pane is removed first, while another view is current. The view then lives on with its
// right pane, its overlay stays bound to it, and it can still be chosen.
TEST_F(ViewTaskTest, RemovingTheMainPaneKeepsTheViewAndAnyPaneOfTheCurrentViewMovesOn)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SSPL"), 50, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    View(SONAR_VIEW_PRIORITY);
    SplitPane(40, SPLIT_LEFT_WINDOW, FALSE, 1);
    SplitPane(40, SPLIT_RIGHT_WINDOW, FALSE, 2);
    Overlay(300, 40);
    SetView(SONAR_VIEW_PRIORITY);
    ASSERT_TRUE(U_VIEW_bUnRegisterLayerSplit(static_cast<LAYER_ID>(40), SPLIT_LEFT_WINDOW));
    Pump();
    EXPECT_TRUE(T_VIEW_bIsLayerActive(static_cast<LAYER_ID>(40)));
    SetView(40);
    Request();
    EXPECT_EQ((std::vector<U32>{2, 300}), DrawnUsers());

    // The current view loses a pane: the next view is chosen.
    ASSERT_TRUE(U_VIEW_bUnRegisterLayerSplit(static_cast<LAYER_ID>(40), SPLIT_RIGHT_WINDOW));
    // The view task picks the next view as soon as a pane of the current one goes, here the last
    // pane, after which the layer is no longer active.
    EXPECT_EQ(SONAR_VIEW_PRIORITY, CurrentView());
    EXPECT_FALSE(T_VIEW_bIsLayerActive(static_cast<LAYER_ID>(40)));
}

// The frame period is 100 ms. The requests at 1030, 1060 and 1099 draw nothing; the first arms the
// timer, and its expiry at 1100 draws one frame for all three.
TEST_F(ViewTaskTest, RequestsWithinAFramePeriodCollapseIntoOneTimedFrame)
{
    View(SONAR_VIEW_PRIORITY);
    SetView(SONAR_VIEW_PRIORITY);
    Request(); // the view change: expedited, at 1000
    ASSERT_EQ((std::vector<U32>{1000}), s_shownFrames);
    s_u32Now = 1030;
    Request();
    EXPECT_TRUE(T_VIEW_bPacingTimerArmed());
    s_u32Now = 1060;
    Request();
    s_u32Now = 1099;
    Request();
    EXPECT_EQ(1U, s_shownFrames.size());
    s_u32Now = 1100;
    T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
    EXPECT_EQ((std::vector<U32>{1000, 1100}), s_shownFrames);
    EXPECT_FALSE(T_VIEW_bPacingTimerArmed());
    // Past the period a request draws at once.
    s_u32Now = 1250;
    // 150 ms have passed since the last frame, so neither a timer nor a wait is needed.
    Request();
    EXPECT_EQ((std::vector<U32>{1000, 1100, 1250}), s_shownFrames);
    // Reading the count also clears it, so the second call returns 0.
    EXPECT_EQ(3, T_VIEW_s32RefreshesSinceLastRequest());
    EXPECT_EQ(0, T_VIEW_s32RefreshesSinceLastRequest());
}

// The new view appears 40 ms after the last frame, inside the frame period. The timer armed at
// 1020 is cancelled, as it would only repeat the frame just drawn.
TEST_F(ViewTaskTest, AViewChangeIsDrawnAtOnceAndExpedited)
{
    View(SONAR_VIEW_PRIORITY);
    View(KEELSIGHT_VIEW_PRIORITY);
    SetView(SONAR_VIEW_PRIORITY);
    Request();
    s_u32Now = 1020;
    Request(); // arms the timer
    ASSERT_TRUE(T_VIEW_bPacingTimerArmed());
    s_u32Now = 1040;
    SetView(KEELSIGHT_VIEW_PRIORITY);
    Request();
    EXPECT_EQ((std::vector<U32>{1000, 1040}), s_shownFrames);
    EXPECT_FALSE(T_VIEW_bPacingTimerArmed());
    ASSERT_EQ(2U, s_drawn.size());
    EXPECT_EQ(KEELSIGHT_VIEW_PRIORITY, static_cast<S32>(s_drawn[1].user));
    EXPECT_EQ(TRUE, s_drawn[1].bExpedited);
}

// A view's pictures are built by its whole frames, and an expedited frame
// shows them as they stand (as set up, or as another view left them). After
// the start-up screen each view's first frame is drawn whole, at once but not
// expedited, also when the view task stepped on to another view before the
// first view chosen came; later view changes are expedited again.
TEST_F(ViewTaskTest, AfterTheStartUpScreenEachViewsFirstFrameIsDrawnWhole)
{
    View(SONAR_VIEW_PRIORITY);
    View(KEELSIGHT_VIEW_PRIORITY);
    // Registered without a visibility key and for no other view, so stepping through the views
    // never leads back to it.
    Overlay(STARTUP_SPLASH_VIEW_PRIORITY, USED_BY_NONE);
    SetView(STARTUP_SPLASH_VIEW_PRIORITY);
    Request();
    for (const S32 s32View : {SONAR_VIEW_PRIORITY, KEELSIGHT_VIEW_PRIORITY, SONAR_VIEW_PRIORITY}) {
        // Keeps the frames further apart than the frame period, so that pacing has no part in the
        // result.
        s_u32Now += 200;
        SetView(s32View);
        Request();
    }
    EXPECT_EQ((std::vector<U32>{STARTUP_SPLASH_VIEW_PRIORITY, SONAR_VIEW_PRIORITY, KEELSIGHT_VIEW_PRIORITY,
                                SONAR_VIEW_PRIORITY}),
              DrawnUsers());
    EXPECT_EQ(4U, s_shownFrames.size());
    std::vector<BOOLEAN> expedited;
    for (const DRAWN &d : s_drawn) {
        expedited.push_back(d.bExpedited);
    }
    // In order: the start-up screen, the first frame of each view, and the return to the sonar
    // view, which has had its whole frame by then.
    EXPECT_EQ((std::vector<BOOLEAN>{TRUE, FALSE, FALSE, TRUE}), expedited);
}

// The request arrives while the flag it sets is already in use by the running frame. It must not
// be lost when that frame ends, nor cut the frame short.
TEST_F(ViewTaskTest, AnExpediteDuringAnExpeditedFrameYieldsASecondOne)
{
    View(SONAR_VIEW_PRIORITY);
    SetView(SONAR_VIEW_PRIORITY);
    s_pfDuringDraw = [] { T_VIEW_vRequestExpeditedViewUpdate(); };
    Request();
    // Only 10 ms later, so a frame here shows that the second request was kept.
    s_u32Now = 1010;
    Request();
    ASSERT_EQ(2U, s_drawn.size());
    EXPECT_EQ(TRUE, s_drawn[0].bExpedited);
    EXPECT_EQ(TRUE, s_drawn[1].bExpedited);
    // Both frames were completed, none abandoned.
    EXPECT_EQ(2U, s_shownFrames.size());
    s_u32Now = 1200;
    Request();
    // The two requests are used up: the next frame is an ordinary one.
    EXPECT_EQ(FALSE, s_drawn[2].bExpedited);
}

TEST_F(ViewTaskTest, AFrameCancelledWhileDrawnIsHandedBackUnshown)
{
    View(SONAR_VIEW_PRIORITY);
    View(KEELSIGHT_VIEW_PRIORITY);
    Overlay(300, USED_BY_ALL);
    SetView(SONAR_VIEW_PRIORITY);
    Request();
    s_drawn.clear();
    // Changes the view while the sonar layer is being drawn. The overlay still to come would
    // belong to a frame nobody wants, so it is not drawn.
    s_pfDuringDraw = [] { T_VIEW_vSetBackgroundLayer(KEELSIGHT_VIEW_PRIORITY); };
    s_u32Now = 1500;
    Request();
    EXPECT_EQ((std::vector<U32>{SONAR_VIEW_PRIORITY}), DrawnUsers());
    // The one shown frame is that of the first request; the cancelled one went back through
    // pfFree.
    EXPECT_EQ(1U, s_shownFrames.size());
    EXPECT_EQ(1, s_nFreed);
    EXPECT_EQ(TRUE, T_VIEW_bViewChangedWhileRendering());
    EXPECT_EQ(KEELSIGHT_VIEW_PRIORITY, CurrentView());
}

// Without a page nothing can be drawn, and no new request may come. Arming the timer makes the
// view task try again by itself.
TEST_F(ViewTaskTest, AFrameWithoutAFreePageReArmsThePacingTimer)
{
    View(SONAR_VIEW_PRIORITY);
    s_nFreePages = 0;
    SetView(SONAR_VIEW_PRIORITY);
    Request();
    EXPECT_TRUE(s_shownFrames.empty());
    EXPECT_TRUE(T_VIEW_bPacingTimerArmed());
    // The attempt is counted although no frame was shown.
    EXPECT_EQ(1, T_VIEW_s32RefreshesSinceLastRequest());
    s_nFreePages = 1;
    s_u32Now = 1100;
    T_VIEW_vHandleSemaphore(SEMA_TIMER_VIEW_UPDATE);
    EXPECT_EQ((std::vector<U32>{1100}), s_shownFrames);
    EXPECT_FALSE(T_VIEW_bPacingTimerArmed());
}

// The first step goes from 21 to 30, past the hidden 23. After the reset the steps go from 30
// round to 21 and then to 23, which is visible again.
TEST_F(ViewTaskTest, HiddenViewsAreSkippedAndAFactoryResetRestoresTheirDefaults)
{
    View(SONAR_VIEW_PRIORITY);
    View(KEELSIGHT_VIEW_PRIORITY, FALSE);
    View(30);
    SetView(SONAR_VIEW_PRIORITY);
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(30, CurrentView());

    auto *pReset = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pReset->Cmd = CMD_ID_RESET_POS;
    T_VIEW_vHandleMessage(pReset);
    Pump();
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(SONAR_VIEW_PRIORITY, CurrentView());
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(KEELSIGHT_VIEW_PRIORITY, CurrentView());
}

// ---- The view keys.

void s_vSendKey(U32 u32Key, KEY_STATE eState)
{
    // Zeroed, so the fields not set here have a known value. The handler is given the block and
    // the sender does not free it.
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = u32Key;
    pMsg->state = eState;
    T_VIEWKEY_vHandleMessage(&pMsg->header);
}

// The selectable views are 21, 23 and 30, as 25 is hidden. View goes up and wraps from 30 to 21;
// exit goes down and wraps from 21 to 30.
TEST_F(ViewTaskTest, ViewAndExitStepThroughTheSelectableViewsBothWays)
{
    for (S32 v : {21, 23, 30}) {
        View(v);
    }
    View(25, FALSE);
    SetView(23);
    struct STEP {
        U32 key;
        S32 expected;
    };
    for (const STEP &step : {STEP{KEYBIT_VIEW, 30}, STEP{KEYBIT_VIEW, 21}, STEP{KEYBIT_EXIT, 30},
                             STEP{KEYBIT_EXIT, 23}, STEP{KEYBIT_EXIT, 21}}) {
        s_vSendKey(step.key, KEY_DOWN);
        s_vSendKey(step.key, KEY_UP);
        EXPECT_EQ(step.expected, CurrentView()) << "after key " << step.key;
        // The wait returns 0 when the click was given and uses it up, so each step has to give its
        // own.
        EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 1)) << "click after key " << step.key;
    }
    // The menu key does not belong to this task and leaves the view alone.
    s_vSendKey(KEYBIT_MENU, KEY_DOWN);
    EXPECT_EQ(21, CurrentView());
}

// From 23 the walk passes 60, 61, 62 and 68 and comes round to 23 itself. From 61 it also ends at
// 23, so the skipping still works when the walk begins at one of the skipped views.
TEST_F(ViewTaskTest, PointOfSaleCyclingSkipsTheIceViewsAlsoWhenWrapping)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr,
                                                 DB_TIMEOUT_NEVER));
    for (S32 v : {23, 60, 61, 62, 68}) {
        View(v);
    }
    SetView(23);
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(23, CurrentView());
    SetView(61);
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(23, CurrentView());
    // The previous-view walk skips nothing.
    T_VIEWKEY_vSetPriorBackgroundLayer();
    EXPECT_EQ(68, CurrentView());
}

// View 23 is the start view without a system state, at the point of sale, and in a normal run with
// nothing saved. The saved view, 54, counts in a normal run only.
TEST_F(ViewTaskTest, StartViewFollowsTheSystemStateAndTheSavedView)
{
    struct CASE {
        S32 s32State; // 0: no "CCST"
        bool bSaved;
        S32 expected;
    };
    for (const CASE &c : {CASE{0, true, 23}, CASE{STATE_POINT_OF_SALE, true, 23}, CASE{STATE_NORMAL_RUN, true, 54},
                          CASE{STATE_NORMAL_RUN, false, 23}, CASE{STATE_DIAGNOSTIC, true, 99},
                          CASE{STATE_PC_CONNECT, true, 99}}) {
        // Each round starts with an empty database, so that no state or saved view is carried over
        // from the round before.
        H_DATABASE_vInit();
        T_VIEW_vInit();
        T_VIEWKEY_vReset();
        T_VIEWKEY_vInit();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        // 99 stands for "left alone": in the diagnostic and PC states it must still be there after
        // the start.
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("CVEW"), 99, P_NORMAL));
        if (c.s32State != 0) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), static_cast<U32>(c.s32State), P_NORMAL, D_UNKNOWN,
                                                         nullptr, DB_TIMEOUT_NEVER));
        }
        if (c.bSaved) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SVEW"), 54, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        }
        auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
        pRun->Cmd = CMD_ID_RUN_SYSTEM;
        T_VIEWKEY_vHandleMessage(pRun);
        EXPECT_EQ(c.expected, U_VIEW_eCurrentView()) << "state " << c.s32State;
        // The view and exit keys are asked for in each of the states, also where no start view is
        // chosen.
        auto *pKeys = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(L_MBOX_Receive(M_KEYB));
        ASSERT_NE(nullptr, pKeys);
        EXPECT_EQ(0x0AU, pKeys->keys);
        EXPECT_EQ(REGISTER_EXCLUSIVE, pKeys->usage);
        H_MEMORY_vDumpMail(pKeys);
        s_vDrainMailbox(M_VIEW);
    }
}

// The start-up screen goes while the view key task chooses the first view.
// When that choice is already written (its notice still in the view task's
// mailbox, behind the screen's removal), neither the removal nor a frame in
// between may step on to a view of the view task's own: the chosen view
// stays. When nothing was chosen yet (as when System Status hands over to the
// normal run), the view task steps on to the next view and the unit never
// shows a removed screen.
TEST_F(ViewTaskTest, AStartUpScreenThatGoesGivesWayToTheViewChosenMeanwhile)
{
    View(SONAR_VIEW_PRIORITY);
    View(KEELSIGHT_VIEW_PRIORITY);
    struct CASE {
        S32 s32Screen;
        bool bChosen; // the view key task wrote the DI view before the removal was handled
        bool bFrame;  // a frame is drawn between the removal and the choice's notice
        S32 expected;
    };
    for (const CASE &c : {CASE{STARTUP_SPLASH_VIEW_PRIORITY, true, false, KEELSIGHT_VIEW_PRIORITY},
                          CASE{STARTUP_SPLASH_VIEW_PRIORITY, true, true, KEELSIGHT_VIEW_PRIORITY},
                          CASE{STARTUP_SPLASH_VIEW_PRIORITY, false, false, SONAR_VIEW_PRIORITY},
                          CASE{STARTUP_SPLASH_VIEW_PRIORITY, false, true, SONAR_VIEW_PRIORITY},
                          CASE{DIAGNOSTIC_SELF_TEST, false, false, SONAR_VIEW_PRIORITY}}) {
        const std::string what = "screen " + std::to_string(c.s32Screen) + (c.bChosen ? ", chosen" : "") +
                                 (c.bFrame ? ", frame between" : "");
        // Registered anew each round, because the round before has removed its screen.
        Overlay(c.s32Screen, USED_BY_NONE);
        SetView(c.s32Screen);
        ASSERT_EQ(c.s32Screen, CurrentView()) << what;
        ASSERT_TRUE(U_VIEW_bUnRegisterLayer(static_cast<LAYER_ID>(c.s32Screen)));
        if (c.bChosen) {
            EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("CVEW"), KEELSIGHT_VIEW_PRIORITY, P_NORMAL));
        }
        // Takes the removal alone. Pump() would handle the notice of the choice behind it as well,
        // and the moment between the two is what this test is about.
        GENERIC_MESSAGE *pRemoval = L_MBOX_Receive(M_VIEW);
        ASSERT_NE(nullptr, pRemoval) << what;
        T_VIEW_vHandleMessage(pRemoval);
        if (c.bFrame) {
            Request();
        }
        EXPECT_EQ(c.expected, CurrentView()) << what;
        S32 s32Named = 0;
        // Also reads the key itself, so that the view task cannot show one view while the database
        // names another.
        ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("CVEW"), &s32Named, nullptr, nullptr));
        EXPECT_EQ(c.expected, s32Named) << what;
    }
}

TEST_F(ViewTaskTest, ShutdownSavesTheViewOnlyInRunningStates)
{
    for (S32 s32State : {STATE_NORMAL_RUN, STATE_PC_CONNECT}) {
        // Without this the view saved in the first round would still be there in the second and
        // look as if it had been saved again.
        H_DATABASE_vDeleteEntry(FCID("SVEW"));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), static_cast<U32>(s32State), P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("CVEW"), 30, P_NORMAL));
        auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
        pMsg->Cmd = CMD_ID_SHUTDOWN;
        T_VIEWKEY_vHandleMessage(pMsg);
        S32 s32Saved = 0;
        // The comparison with 0 turns the BOOLEAN into a bool, so that both sides have the same
        // type.
        EXPECT_EQ(s32State == STATE_NORMAL_RUN, H_DATABASE_bFetchS32(FCID("SVEW"), &s32Saved, nullptr, nullptr) != 0);
    }
}

// Looking a view up by name has a side effect: a hidden view is made visible, so that it can be
// switched to. The case of the letters counts, as the last check shows.
TEST_F(ViewTaskTest, ViewByNameMakesTheViewVisible)
{
    View(SONAR_VIEW_PRIORITY, FALSE);
    EXPECT_EQ(SONAR_VIEW_PRIORITY, T_VIEW_GetSelectableView("SONAR VIEW"));
    BOOLEAN bShown = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("SVxx") + SONAR_VIEW_PRIORITY, &bShown, nullptr, nullptr));
    EXPECT_EQ(TRUE, bShown);
    EXPECT_EQ(UNKNOWN_VIEW, T_VIEW_GetSelectableView("Sonar View"));
}

// In a 16-bit language the view's name is 16-bit text: the file's 8-bit
// name still finds it.
TEST_F(ViewTaskTest, ViewByNameInASixteenBitLanguage)
{
    View(SONAR_VIEW_PRIORITY, FALSE);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_KOREAN, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
    const LAYER_ID eFound = T_VIEW_GetSelectableView("SONAR VIEW");
    // The language is put back before the result is checked, so the tests that follow run in
    // English whatever was found.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
    EXPECT_EQ(SONAR_VIEW_PRIORITY, eFound);
}

// ---- The view-selection menu's entries.

TEST_F(ViewTaskTest, ChoosingAViewSendsItToTheViewTaskOnlyWhileItsLayerExists)
{
    const CViewSelectMenu::VIEW *pRow = nullptr;
    // Finds the menu row by its view number, so the test does not depend on the order of the
    // table.
    for (const CViewSelectMenu::VIEW &row : CViewSelectMenu::viewInfo) {
        if (static_cast<S32>(row.pri) == static_cast<S32>(SONAR_VIEW_PRIORITY)) {
            pRow = &row;
        }
    }
    ASSERT_NE(nullptr, pRow);
    // No layer is registered yet: the choice must give the bad click and send nothing.
    pRow->fun();
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 1));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_VIEW));

    View(SONAR_VIEW_PRIORITY, FALSE);
    EXPECT_EQ(TRUE, CViewSelectMenu::pGetInstance()->bIsRegistered(3));
    pRow->fun();
    EXPECT_EQ(0, L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 1));
    BOOLEAN bShown = FALSE;
    // The menu row makes the view visible under its own key, "SVSO", and not under the key that
    // View() made up for this test.
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("SVSO"), &bShown, nullptr, nullptr));
    EXPECT_EQ(TRUE, bShown);
    auto *pMsg = reinterpret_cast<MSG_LAYER_FROM_HOT *>(L_MBOX_Receive(M_VIEW));
    ASSERT_NE(nullptr, pMsg);
    EXPECT_EQ(CMD_ID_SET_VIEW, pMsg->header.Cmd);
    EXPECT_EQ(static_cast<U32>(SONAR_VIEW_PRIORITY), pMsg->layer);
    // Up to here the view has only been asked for; it changes when the view task handles the
    // message.
    T_VIEW_vHandleMessage(&pMsg->header);
    EXPECT_EQ(SONAR_VIEW_PRIORITY, CurrentView());
}

// ---- Card pictures.

TEST_F(ViewTaskTest, CardPictureRequestsNeedACardTaskAndASafeName)
{
    BITMAP *pBitmap = nullptr;
    // No card task has published its mailbox, so even a good name is refused, and the caller's
    // pointer stays null.
    EXPECT_FALSE(T_VIEW_bRequestSnapshotImage(&pBitmap, "demo.bmp", 0));
    EXPECT_EQ(nullptr, pBitmap);

    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), M_MMC, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    // A path upwards, a path into a directory, an empty name and one of 50 characters. Each is
    // refused before anything is sent, though the card task is now there.
    for (const char *pcBad : {"../etc/passwd", "a/b.png", "", "0123456789012345678901234567890123456789012345.png"}) {
        EXPECT_FALSE(T_VIEW_bRequestSnapshotImage(&pBitmap, pcBad, 0)) << pcBad;
    }
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_MMC));

    std::vector<BITMAP> pages(2);
    for (BITMAP &page : pages) {
        page = BITMAP{};
    }
    BITMAP *pOwn = &pages[0];
    // Room for the 4 by 4 picture: 16 pixels of 16 bits are 8 words.
    static U32 s_au32Pixels[8];
    pOwn->pBuffer = s_au32Pixels;
    pOwn->pixels_wide = 4;
    pOwn->pixels_high = 4;
    pOwn->s32ClipRight = 3;
    pOwn->s32ClipTop = 3;
    pOwn->pixels_wide_full_screen = 4;
    pOwn->pixels_high_full_screen = 4;
    pOwn->__u32PixelWidthOfBuffer = 4;
    pOwn->__u32PixelHeightOfBuffer = 4;
    for (const char *pcName : {"demo.bmp", "demo.old.bmp"}) {
        EXPECT_TRUE(T_VIEW_bRequestSnapshotImage(&pOwn, pcName, 0));
        auto *pMsg = reinterpret_cast<MSG_LOAD_BITMAP *>(L_MBOX_Receive(M_MMC));
        ASSERT_NE(nullptr, pMsg);
        // The name is cut at its first dot before the new ending is added, so "demo.old.bmp" also
        // becomes "demo.PNG".
        EXPECT_STREQ("demo.PNG", pMsg->pFileName);
        // The request carries its own number and a pointer to the newest one. They are equal here
        // because no later request has been made.
        EXPECT_EQ(pMsg->u32RequestID, *pMsg->pu32LatestRequestID);
        // The name is a block of its own, so it is freed separately, and before the message that
        // holds the pointer to it.
        H_MEMORY_vFree(pMsg->pFileName);
        H_MEMORY_vDumpMail(pMsg);
    }

    // A card mailbox that refuses the request: no picture, and neither the
    // request nor its copy of the name is kept.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), 9999, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    // Counted after the key is changed, so the difference covers the refused request alone: the
    // message and its copy of the name.
    const long lFree = shell_test::FreeBlocks();
    EXPECT_FALSE(T_VIEW_bRequestSnapshotImage(&pOwn, "demo.bmp", 0));
    EXPECT_EQ(lFree, shell_test::FreeBlocks());
}

} // namespace
