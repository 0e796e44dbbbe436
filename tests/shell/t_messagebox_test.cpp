// Message boxes: the answer each key gives per box type, the keys the
// message-box task takes and gives back, time-outs counted from the first
// drawing, removal by text, the pictures of the two layers, and set-up calls
// from a thread that holds a lock an answer is waiting for.
#include "t_messagebox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "kernel_test_support.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "shell_test_support.h"

using namespace shell_test;

namespace {

// Names of the answers called, in call order, so a test can check which answer ran, that it ran
// once and in what sequence. SetUp() empties it before each test.
std::vector<std::string> s_vAnswers;
void s_vYes() { s_vAnswers.push_back("yes"); }
void s_vNo() { s_vAnswers.push_back("no"); }

// Milliseconds. Time stands still until a test moves it, so a time-out can be checked to the
// millisecond without waiting.
U32 s_u32Now = 1000;
U32 s_u32Clock() { return s_u32Now; }

// Runs the message-box code on the test's own thread: set-up calls queue boxes, Draw() plays the
// display and Press() plays the keyboard. The last test alone starts the real task.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_MESSAGEBOX_vReset();
        T_MESSAGEBOX_vSetClock(s_u32Clock);
        s_u32Now = 1000;
        // The tests read what the message-box code sends from these two mailboxes. Both are
        // emptied once published, because a message left from an earlier test would show up in the
        // first KeyTraffic().
        Publish("TKBD", M_KEYB);
        Publish("TVUE", M_VIEW);
        Drain(M_KEYB);
        Drain(M_VIEW);
        TakeClick();
        s_vAnswers.clear();
        m_pScreen = NewScreen(65);
    }
    void TearDown() override
    {
        // The boxes go first, while the clock and the screen they were drawn with still exist.
        T_MESSAGEBOX_vReset();
        T_MESSAGEBOX_vSetClock(nullptr);
        G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    }

    // Drawing does more than paint: it takes the keys for the box on show, starts that box's
    // time-out and drops a box whose time is up. Tests therefore call it wherever time or the
    // queue has moved on.
    void Draw()
    {
        T_MESSAGEBOX_vDrawMessageBoxLayer(m_pScreen, nullptr);
        T_MESSAGEBOX_vDrawLocalMessageBoxLayer(m_pScreen, nullptr);
    }
    // The handler is called directly, so the answer has already run when Press() returns. The
    // direction matters for KEYBIT_CURSOR; with other keys the default is a filler.
    static void Press(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_UP)
    {
        MSG_KEY_CHANGE key = Key(u32Key, KEY_DOWN, eCursor);
        T_MESSAGEBOX_vHandleMessage(&key.header);
    }
    // The key sets registered (+mask) and given back (-mask) since the last call.
    static std::vector<S64> KeyTraffic()
    {
        std::vector<S64> out;
        // Draining empties the mailbox, so two calls in a row never report the same message.
        // Messages with other commands are dropped.
        for (const RECEIVED &r : Drain(M_KEYB)) {
            if (r.eCmd == CMD_ID_REGISTER_FOR_KEYS) {
                out.push_back(r.reg.keys);
            } else if (r.eCmd == CMD_ID_UNREGISTER_FOR_KEYS) {
                // The widening must come before the minus sign: negating an unsigned 32-bit 0xFFFE
                // would wrap to 4294901762 instead of giving -65534.
                out.push_back(-static_cast<S64>(r.unreg.keys));
            }
        }
        return out;
    }

    BITMAP *m_pScreen = nullptr;
};

// One row: the box to put up, the key to press, and what must follow in answer, click and queue.
struct KEY_CASE {
    const char *name;
    std::function<void()> setup;
    U32 u32Key;
    CURSOR_POSITION eCursor;
    const char *answer; // "" none
    CLICK click;
    U32 u32Left;        // boxes left in the box's queue
    U32 u32Queue;       // 0 confirmation, 2 local
};

TEST_F(MessageBoxTest, EachKeyGivesTheAnswerOfItsBoxType)
{
    // The "no" answer is passed before the "yes" answer. The flag after them decides whether a
    // left choice is offered, which is why confNoLeft passes FALSE along with a null "no".
    auto conf = [] { T_MESSAGEBOX_vSetupConfMessageWithTitle("Delete all?", s_vNo, s_vYes, TRUE, 0); };
    auto confNoLeft = [] { T_MESSAGEBOX_vSetupConfMessageWithTitle("Go on?", nullptr, s_vYes, FALSE, 0); };
    auto confNoAnswers = [] { T_MESSAGEBOX_vSetupConfMessageNoTitle("Noted?", nullptr, nullptr, TRUE, 0); };
    auto language = [] {
        // The answers are passed in the same order as for the other boxes, yet the sides are
        // swapped: west gives "yes" and east gives "no".
        T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle("Language", "Restart?", s_vNo, s_vYes, TRUE, 0);
    };
    auto cancelOnly = [] { T_MESSAGEBOX_vSetupConfMessageNoTitleWithCancel("Busy", s_vNo, 0); };
    auto image = [] {
        // The array ends with the lambda, before Draw() runs, so this row covers a caller whose
        // list of lines does not outlive the set-up call.
        const char *apLines[] = {"one", "two"};
        T_MESSAGEBOX_vSetupVariableConfMessageWithFixedImage("T", apLines, 2, "L", "R", s_vNo, nullptr, nullptr, 0,
                                                             TRUE, TRUE);
    };
    auto local = [] {
        T_MESSAGEBOX_vSetupLocalConfMessageWithTitle("Pane?", s_vNo, s_vYes, TRUE, 0, 0, SPLIT_FULL_WINDOW);
    };
    // The clicks follow one pattern. Where an answer is called, the box goes and no click is
    // given; where the box closes without an answer to call, the click is good; where the key is
    // refused, the click is bad and the box stays.
    const KEY_CASE kCases[] = {
        {"east confirms", conf, KEYBIT_CURSOR, CURSOR_EAST, "yes", CLICK_NONE, 0, 0},
        {"west declines", conf, KEYBIT_CURSOR, CURSOR_WEST, "no", CLICK_NONE, 0, 0},
        {"exit declines", conf, KEYBIT_EXIT, CURSOR_UP, "no", CLICK_NONE, 0, 0},
        {"north cannot scroll", conf, KEYBIT_CURSOR, CURSOR_NORTH, "", CLICK_BAD, 1, 0},
        {"a diagonal", conf, KEYBIT_CURSOR, CURSOR_NORTH_EAST, "", CLICK_BAD, 1, 0},
        {"menu is no answer", conf, KEYBIT_MENU, CURSOR_UP, "", CLICK_BAD, 1, 0},
        {"west without left choice or answer", confNoLeft, KEYBIT_CURSOR, CURSOR_WEST, "", CLICK_BAD, 1, 0},
        {"west with a left choice but no answer", confNoAnswers, KEYBIT_CURSOR, CURSOR_WEST, "", CLICK_GOOD, 0, 0},
        {"east without an answer", confNoAnswers, KEYBIT_CURSOR, CURSOR_EAST, "", CLICK_GOOD, 0, 0},
        {"exit without an answer", confNoAnswers, KEYBIT_EXIT, CURSOR_UP, "", CLICK_GOOD, 0, 0},
        {"language question: west says yes", language, KEYBIT_CURSOR, CURSOR_WEST, "yes", CLICK_NONE, 0, 0},
        {"language question: east says no", language, KEYBIT_CURSOR, CURSOR_EAST, "no", CLICK_NONE, 0, 0},
        {"language question: exit says no", language, KEYBIT_EXIT, CURSOR_UP, "no", CLICK_NONE, 0, 0},
        {"cancel only: east refused", cancelOnly, KEYBIT_CURSOR, CURSOR_EAST, "", CLICK_BAD, 1, 0},
        {"cancel only: west cancels", cancelOnly, KEYBIT_CURSOR, CURSOR_WEST, "no", CLICK_NONE, 0, 0},
        {"picture box without right answer: east refused", image, KEYBIT_CURSOR, CURSOR_EAST, "", CLICK_BAD, 1, 0},
        {"picture box: west", image, KEYBIT_CURSOR, CURSOR_WEST, "no", CLICK_NONE, 0, 0},
        {"pane box: east", local, KEYBIT_CURSOR, CURSOR_EAST, "yes", CLICK_NONE, 0, 2},
        {"pane box: west", local, KEYBIT_CURSOR, CURSOR_WEST, "no", CLICK_NONE, 0, 2},
        {"pane box: exit is no answer", local, KEYBIT_EXIT, CURSOR_UP, "", CLICK_BAD, 1, 2},
    };
    for (const KEY_CASE &c : kCases) {
        SCOPED_TRACE(c.name);
        // A refused key leaves its box queued, so without this reset the next row would start with
        // that box at the head and count one too many.
        T_MESSAGEBOX_vReset();
        s_vAnswers.clear();
        c.setup();
        Draw();
        // Discards a click given while the box was put up or drawn, so that the check below sees
        // the key's click alone.
        TakeClick();
        Press(c.u32Key, c.eCursor);
        EXPECT_EQ(s_vAnswers.empty() ? std::string() : s_vAnswers[0], c.answer);
        // The comparison above looks at the first answer only; this catches a key that calls two.
        EXPECT_LE(s_vAnswers.size(), 1u);
        EXPECT_EQ(TakeClick(), c.click);
        EXPECT_EQ(T_MESSAGEBOX_u32Count(c.u32Queue), c.u32Left);
    }
}

// Follows the keys through two queued boxes: taken at drawing, given back at the answer, and taken
// again when the next box is drawn.
TEST_F(MessageBoxTest, NextBoxTakesTheKeysAgainAfterTheFirstIsAnswered)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle("First?", s_vNo, s_vYes, TRUE, 0);
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Second?", s_vNo, s_vYes, TRUE, 0);
    EXPECT_TRUE(KeyTraffic().empty()) << "keys are taken when a box is drawn";
    Draw();
    // The keys are taken in two registrations, 0xFF6F and then 0x10, a bit the first mask leaves
    // out.
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{0xFF6F, 0x10}));
    Draw();
    EXPECT_TRUE(KeyTraffic().empty()) << "held keys are not taken twice";
    Press(KEYBIT_CURSOR, CURSOR_EAST);
    // The give-back is one message with the mask 0xFFFE, not a mirror of the two registrations.
    // The second box is at the head by now but takes nothing until it is drawn.
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{-0xFFFE}));
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 1u);
    Draw();
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{0xFF6F, 0x10}));
    Press(KEYBIT_CURSOR, CURSOR_WEST);
    EXPECT_EQ(s_vAnswers, (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
}

// The time-out is given in seconds and the clock runs in milliseconds. First drawn at 1000 with 3
// s, the box is still there at 4000 and goes at 4001.
TEST_F(MessageBoxTest, BasicBoxTakesNoKeysAndGoesByItsTimeOut)
{
    T_MESSAGEBOX_vSetupBasicMessage("Remote connected", 3);
    Draw();
    EXPECT_TRUE(KeyTraffic().empty());
    s_u32Now += 3000;
    Draw();
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 1u) << "expires only once the time is exceeded";
    s_u32Now += 1;
    Draw();
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
    EXPECT_TRUE(s_vAnswers.empty()) << "a time-out calls no answer";
}

// Both boxes are set up at 1000, but the second is first drawn at 11000. Counted from its set-up,
// its 5 s would be over before anyone saw it.
TEST_F(MessageBoxTest, TimeOutCountsFromTheBoxsFirstDrawing)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle("First?", s_vNo, s_vYes, TRUE, 0);
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Second?", s_vNo, s_vYes, TRUE, 5);
    Draw();
    s_u32Now += 10000; // the second waits behind the first for 10 s
    Draw();
    // Exit declines the first box, which gives the single "no" checked at the end. The second box
    // times out without adding an answer.
    Press(KEYBIT_EXIT);
    // Offsets from the second box's first drawing at 11000: it is kept up to and including 16000
    // and gone at 16001. The draw at offset 0 is the one that starts its time.
    const struct {
        U32 u32AfterMs;
        U32 u32Left;
    } kDraws[] = {{0, 1}, {4000, 1}, {5000, 1}, {5001, 0}};
    const U32 u32Start = s_u32Now;
    for (const auto &d : kDraws) {
        s_u32Now = u32Start + d.u32AfterMs;
        Draw();
        EXPECT_EQ(T_MESSAGEBOX_u32Count(0), d.u32Left) << d.u32AfterMs;
    }
    EXPECT_EQ(s_vAnswers, (std::vector<std::string>{"no"}));
}

// Notices have a queue of their own, number 1. A time-out of 0 means none, so "Stays" outlasts
// another 100 s and goes only when removed by its text.
TEST_F(MessageBoxTest, InformationNoticeExpiresOnItsOwn)
{
    T_MESSAGEBOX_vSetupInfoMessage("Card inserted", 2);
    T_MESSAGEBOX_vSetupInfoMessage("Stays", 0);
    Draw();
    s_u32Now += 2001;
    Draw();
    EXPECT_EQ(T_MESSAGEBOX_u32Count(1), 1u);
    s_u32Now += 100000;
    Draw();
    EXPECT_EQ(T_MESSAGEBOX_u32Count(1), 1u) << "a notice without time-out stays";
    T_MESSAGEBOX_vRemoveAllMatchingInfo("Stays");
    EXPECT_EQ(T_MESSAGEBOX_u32Count(1), 0u);
}

// The head of the confirmation queue, which holds the keys, is among the boxes removed. The pane
// box with the same text is in another queue and must go too.
TEST_F(MessageBoxTest, RemovalByTextTakesEveryEqualBox)
{
    for (const char *p : {"Same", "Same", "Same", "Other"}) {
        T_MESSAGEBOX_vSetupConfMessageWithTitle(p, s_vNo, s_vYes, TRUE, 0);
    }
    T_MESSAGEBOX_vSetupLocalConfMessageWithTitle("Same", s_vNo, s_vYes, TRUE, 0, 0, SPLIT_FULL_WINDOW);
    Draw();
    // Throws away the registrations made by the drawing, so that the next call shows the removal's
    // traffic alone.
    KeyTraffic();
    T_MESSAGEBOX_vRemoveAllMatching("Same");
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 1u);
    EXPECT_EQ(T_MESSAGEBOX_u32Count(2), 0u);
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{-0xFFFE})) << "the removed head's keys go back";
    // Pressed without another Draw(): "Other" has moved up to the head and answers at once.
    Press(KEYBIT_CURSOR, CURSOR_EAST);
    EXPECT_EQ(s_vAnswers, (std::vector<std::string>{"yes"}));
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
}

TEST_F(MessageBoxTest, PaneBoxGivesItsKeysBackWhenAnotherPaneIsActive)
{
    // The database update calls are expected to return FALSE in these tests, while a fetch that
    // finds its key returns TRUE. This one creates the key for the active pane; the later calls
    // just change its value.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CVAS"), SPLIT_LEFT_WINDOW, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    T_MESSAGEBOX_vSetupLocalConfMessageWithTitle("Left?", s_vNo, s_vYes, TRUE, 0, 0, SPLIT_LEFT_WINDOW);
    Draw();
    // A pane box takes 0x10 alone, yet gives back the same wide mask, 0xFFFE, as a confirmation
    // box.
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{0x10}));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CVAS"), SPLIT_RIGHT_WINDOW, P_NORMAL));
    Draw();
    // The box has not been answered. It stays queued and takes its key again once its pane is
    // active.
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{-0xFFFE}));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CVAS"), SPLIT_LEFT_WINDOW, P_NORMAL));
    Draw();
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{0x10}));
    // A confirmation box takes the keys over from the pane box.
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Whole screen?", s_vNo, s_vYes, TRUE, 0);
    Draw();
    // The give-back has to come before the new registrations: its mask overlaps both of them and
    // would otherwise take away the keys just registered.
    EXPECT_EQ(KeyTraffic(), (std::vector<S64>{-0xFFFE, 0xFF6F, 0x10}));
}

TEST_F(MessageBoxTest, BaseMapBoxFollowsItsUpdateState)
{
    // (state before, key, direction) -> state after, click, box left.
    const struct {
        U32 u32State;
        U32 u32Key;
        CURSOR_POSITION eCursor;
        U32 u32After;
        CLICK click;
        U32 u32Left;
    } kCases[] = {
        {0, KEYBIT_CURSOR, CURSOR_EAST, 1, CLICK_GOOD, 1}, {0, KEYBIT_CURSOR, CURSOR_WEST, 0, CLICK_GOOD, 0},
        {0, KEYBIT_EXIT, CURSOR_UP, 0, CLICK_GOOD, 0},     {0, KEYBIT_CURSOR, CURSOR_NORTH, 0, CLICK_BAD, 1},
        {1, KEYBIT_CURSOR, CURSOR_WEST, 2, CLICK_GOOD, 1}, {1, KEYBIT_CURSOR, CURSOR_EAST, 0, CLICK_GOOD, 0},
        {1, KEYBIT_EXIT, CURSOR_UP, 0, CLICK_GOOD, 0},     {2, KEYBIT_EXIT, CURSOR_UP, 2, CLICK_BAD, 1},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::to_string(c.u32State) + " " + std::to_string(c.u32Key) + " " + std::to_string(c.eCursor));
        T_MESSAGEBOX_vReset();
        // The state must be 0 when the box is set up, as another state can refuse it (see the end
        // of this test). The row's own state is written after that.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IBMU"), 0, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
        T_MESSAGEBOX_vSetupUpdateBaseMapDialog(1, 2, 3);
        ASSERT_EQ(T_MESSAGEBOX_u32Count(0), 1u);
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IBMU"), c.u32State, P_NORMAL));
        TakeClick();
        Press(c.u32Key, c.eCursor);
        // No row expects 99, so a fetch that fails cannot pass for a right state.
        U32 u32State = 99;
        BOOLEAN bValid = FALSE;
        (void)H_DATABASE_bFetchU32(FCID("IBMU"), &u32State, &bValid, nullptr);
        EXPECT_EQ(u32State, c.u32After);
        EXPECT_EQ(TakeClick(), c.click);
        EXPECT_EQ(T_MESSAGEBOX_u32Count(0), c.u32Left);
    }
    // While an update is being handled, no second box is put up.
    T_MESSAGEBOX_vReset();
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IBMU"), 1, P_NORMAL));
    T_MESSAGEBOX_vSetupUpdateBaseMapDialog(1, 2, 3);
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
}

// Both boxes have no time-out, and they come from different queues, so the picture shows how a
// confirmation box and a notice look on screen together.
TEST_F(MessageBoxTest, LayersPicture)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Restore all settings?", s_vNo, s_vYes, TRUE, 0);
    T_MESSAGEBOX_vSetupInfoMessage("Card inserted", 0);
    Draw();
    EXPECT_EQ(CompareWithPng(m_pScreen, "msgbox_confirm_and_notice"), "");
}

// The message-box task answers under its lock while a navigation task holds
// the lock the answer needs and puts up a box: neither may wait for the other.
std::atomic<bool> s_bInAnswer{false};
// These flags are set on task threads and polled by the test's thread, hence atomic.
std::atomic<bool> s_bAnswerDone{false};
std::atomic<bool> s_bSetupReturned{false};

// Runs on the message-box task. The first flag goes up before the wait, so the navigation task
// knows that the answer is about to block; the second proves that the lock was obtained in the
// end.
void s_vAnswerNeedsNavigation()
{
    s_bInAnswer = true;
    L_MUTEX_LockWait(RES_NAV_DATA);
    L_MUTEX_Unlock(RES_NAV_DATA);
    s_bAnswerDone = true;
}

TEST_F(MessageBoxTest, SetupFromAThreadHoldingTheLockAnAnswerWaitsFor)
{
    // Task numbers start at 1 and the table at 0. The check makes sure that the task started next
    // runs the real message-box loop.
    ASSERT_EQ(TaskParams[MESSAGEBOXTASK - 1].TParamStartFunction, &T_MESSAGEBOX_vMain);
    ASSERT_EQ(L_TASK_Start(MESSAGEBOXTASK), 0);
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Go to waypoint?", nullptr, s_vAnswerNeedsNavigation, TRUE, 0);
    ASSERT_EQ(KTEST_s32Start(NAVTASK,
                             [] {
                                 L_MUTEX_LockWait(RES_NAV_DATA);
                                 // The wait is limited, so if the answer never starts the lock is
                                 // still released and the test fails instead of hanging.
                                 const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                                 while (!s_bInAnswer && std::chrono::steady_clock::now() < end) {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                 }
                                 // The answer now waits for this lock.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                 // The critical call: the answer is waiting for the lock held
                                 // here. If this call waited in turn for the lock the answer runs
                                 // under, neither thread could go on and both flags would stay
                                 // false.
                                 T_MESSAGEBOX_vSetupConfMessageWithTitle("Route ended", nullptr, nullptr, TRUE, 0);
                                 s_bSetupReturned = true;
                                 L_MUTEX_Unlock(RES_NAV_DATA);
                             }),
              0);
    // The key goes through the mailbox to another thread, so it needs a block from the message
    // heap; the stack copy used by Press() would not do.
    auto *pKey = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *pKey = Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_EAST);
    ASSERT_EQ(L_MBOX_Send(M_MESSAGEBOX, pKey, EXTREMELY_HIGH_PRIORITY, 0), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(s_bAnswerDone && s_bSetupReturned) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(s_bSetupReturned);
    EXPECT_TRUE(s_bAnswerDone);
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 1u) << "the answered box went, the new one is queued";
}

} // namespace
