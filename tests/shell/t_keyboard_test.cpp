// Key routing by registration rank, the power-key hold, the shut-down
// message and the reset requests of the keyboard task, driven by direct calls
// on the test thread; other tasks' mailboxes stand for the registrants.
#include "t_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "lang_text.h"
#include "layer_id.h"
#include "shell_test_support.h"
#include "test_text.h"

using namespace shell_test;

namespace {

// A and B play the two competing registrants. VIEW is published as "TVUE" in SetUp, and the
// removal of the shutdown layer is read from its mailbox.
constexpr MBOX A = M_NAV;
constexpr MBOX B = M_CHART;
constexpr MBOX VIEW = M_VIEW;

// The keyboard unit keeps its registrations, hold timing and shutdown message outside any object,
// so the fixture resets them around each test instead of building a new instance.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_KEYBOARD_vReset();
        Publish("TVUE", VIEW);
        // A message left in one of these mailboxes by an earlier test would be counted as a
        // delivery by Route or break the exact message counts.
        for (MBOX m : {A, B, VIEW}) {
            Drain(m);
        }
        // Taking the click also clears it, so the first TakeClick in a test reports only what that
        // test caused.
        TakeClick();
    }
    void TearDown() override { T_KEYBOARD_vReset(); }

    // Fills the message a client would send and hands it straight to the handler. It lives on the
    // stack, so the handler must neither free it nor keep a pointer to it. The flag is derived
    // from the mailbox number (mailbox 7 would give 700), which lets Route check that an event
    // carries the data of its receiver's own registration.
    static void Register(MBOX mbox, U32 u32Keys, KEY_USAGE eUsage, KEY_STATE eState = KEY_CHANGE)
    {
        MSG_REGISTER_FOR_KEYS msg = {};
        msg.header.Cmd = CMD_ID_REGISTER_FOR_KEYS;
        msg.keys = u32Keys;
        msg.mailbox = mbox;
        msg.state = eState;
        msg.usage = eUsage;
        msg.cursor_mode = CURSOR_4;
        msg.flag = static_cast<U32>(mbox) * 100;
        T_KEYBOARD_vRegisterKey(&msg);
    }
    // Only the mailbox and the key mask pick the record to remove; the rank it was registered with
    // is not part of the request.
    static void Unregister(MBOX mbox, U32 u32Keys)
    {
        MSG_UNREGISTER_FOR_KEYS msg = {};
        msg.header.Cmd = CMD_ID_UNREGISTER_FOR_KEYS;
        msg.keys = u32Keys;
        msg.mailbox = mbox;
        T_KEYBOARD_vUnRegisterKey(&msg);
    }
    // Which of A and B received the event (0 none), and the click.
    static MBOX Route(HKEY_ID hKey, KEY_STATE eState = KEY_DOWN)
    {
        T_KEYBOARD_vRouteEvent(hKey, eState, 1, CURSOR_UP, 0);
        MBOX who = 0;
        for (MBOX m : {A, B}) {
            for (const RECEIVED &r : Drain(m)) {
                EXPECT_EQ(r.eCmd, CMD_ID_KEY_CHANGE);
                EXPECT_EQ(r.key.flag, static_cast<U32>(m) * 100);
                EXPECT_EQ(r.key.state, eState);
                // who is still 0 only before the first event, so this catches a delivery to both
                // mailboxes as well as two deliveries to the same one. The checks are EXPECT
                // because gtest's ASSERT macros cannot be used in a function that returns a value.
                EXPECT_EQ(who, 0) << "one event went to two owners";
                who = m;
            }
        }
        return who;
    }
};

// A step of a routing scenario: register, unregister or route, and what
// the route is to reach.
struct STEP {
    char op;        // 'r' register, 'u' unregister, 'k' route a key
    MBOX mbox;      // who registers / unregisters
    U32 keys;       // mask
    // Read for 'r' steps only; the 'u' and 'k' rows carry REGISTER_BASIC as a filler.
    KEY_USAGE usage;
    KEY_STATE state; // wanted (r) or sent (k)
    HKEY_ID hKey;   // routed key (k)
    MBOX expect;    // receiver (k), 0 nobody
};

// Each scenario starts from a reset unit, so its steps build only on the earlier steps of the same
// list, and their order matters.
struct SCENARIO {
    const char *name;
    std::vector<STEP> steps;
};

// Rows follow the field order of STEP. In the first scenario A registers menu, B registers it with
// a higher rank and gets the press; once B unregisters, A's record, kept underneath, gets the next
// one. Masks have two special cases: 0x1F includes the power bit 0x01 yet leaves power without an
// owner, and 0xFF60 has none of the low five bits set (0xFF60 & 0x1F = 0), so it registers
// nothing. Only the head record is asked: an event it does not want is dropped, not passed down.
const SCENARIO kScenarios[] = {
    {"higher rank takes the key and gives it back",
     {{'r', A, KEYBIT_MENU, REGISTER_MENU, KEY_CHANGE, HKEY_MENU, 0},
      {'r', B, KEYBIT_MENU, REGISTER_DIALOG_BOX, KEY_CHANGE, HKEY_MENU, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, B},
      {'u', B, KEYBIT_MENU, REGISTER_BASIC, KEY_CHANGE, HKEY_MENU, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, A}}},
    {"a lower rank registered later does not take the key",
     {{'r', B, KEYBIT_MENU, REGISTER_DIALOG_BOX, KEY_CHANGE, HKEY_MENU, 0},
      {'r', A, KEYBIT_MENU, REGISTER_MENU, KEY_CHANGE, HKEY_MENU, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, B}}},
    {"among equal ranks the newest holds the key",
     {{'r', A, KEYBIT_EXIT, REGISTER_VIEW, KEY_CHANGE, HKEY_EXIT, 0},
      {'r', B, KEYBIT_EXIT, REGISTER_VIEW, KEY_CHANGE, HKEY_EXIT, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_EXIT, B},
      {'u', B, KEYBIT_EXIT, REGISTER_BASIC, KEY_CHANGE, HKEY_EXIT, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_EXIT, A}}},
    {"a mask of 0x1F takes every key but power",
     {{'r', A, 0x1F, REGISTER_VIEW, KEY_CHANGE, HKEY_MENU, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_POWER, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, A},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_VIEW, A},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_EXIT, A},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_CURSOR, A}}},
    {"only a mask of exactly 0x01 takes power",
     {{'r', A, KEYBIT_POWER, REGISTER_CONTRAST, KEY_DOWN, HKEY_POWER, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_POWER, A},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, 0}}},
    {"bits outside the five keys register nothing",
     {{'r', A, 0xFF60, REGISTER_VIEW, KEY_CHANGE, HKEY_MENU, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_CURSOR, 0}}},
    {"a press-only head keeps releases from a lower record that wants them",
     {{'r', A, KEYBIT_VIEW, REGISTER_VIEW, KEY_CHANGE, HKEY_VIEW, 0},
      {'r', B, KEYBIT_VIEW, REGISTER_MENU, KEY_DOWN, HKEY_VIEW, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_UP, HKEY_VIEW, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_VIEW, B}}},
    {"a release-only head gets releases only",
     {{'r', A, KEYBIT_CURSOR, REGISTER_VIEW, KEY_UP, HKEY_CURSOR, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_CURSOR, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_UP, HKEY_CURSOR, A}}},
    {"a mailbox registered twice needs two unregistrations",
     {{'r', A, KEYBIT_CURSOR, REGISTER_MENU, KEY_CHANGE, HKEY_CURSOR, 0},
      {'r', A, KEYBIT_CURSOR, REGISTER_MENU, KEY_CHANGE, HKEY_CURSOR, 0},
      {'u', A, KEYBIT_CURSOR, REGISTER_BASIC, KEY_CHANGE, HKEY_CURSOR, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_CURSOR, A},
      {'u', A, KEYBIT_CURSOR, REGISTER_BASIC, KEY_CHANGE, HKEY_CURSOR, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_CURSOR, 0}}},
    {"unregistering a key never registered changes nothing",
     {{'r', A, KEYBIT_MENU, REGISTER_MENU, KEY_CHANGE, HKEY_MENU, 0},
      {'u', B, KEYBIT_MENU, REGISTER_BASIC, KEY_CHANGE, HKEY_MENU, 0},
      {'u', A, KEYBIT_EXIT, REGISTER_BASIC, KEY_CHANGE, HKEY_EXIT, 0},
      {'k', 0, 0, REGISTER_BASIC, KEY_DOWN, HKEY_MENU, A}}},
};

TEST_F(KeyboardTest, RoutesEachEventToTheHeadOfItsKey)
{
    for (const SCENARIO &s : kScenarios) {
        SCOPED_TRACE(s.name);
        // Without this, records from the previous scenario would still compete for the keys.
        T_KEYBOARD_vReset();
        int nStep = 0;
        for (const STEP &step : s.steps) {
            // Counting from 1, the trace names the row of the scenario in which a check failed.
            SCOPED_TRACE(++nStep);
            if (step.op == 'r') {
                Register(step.mbox, step.keys, step.usage, step.state);
            } else if (step.op == 'u') {
                Unregister(step.mbox, step.keys);
            } else {
                EXPECT_EQ(Route(step.hKey, step.state), step.expect);
                if (step.state == KEY_DOWN) {
                    // "CKTO" names the press's owner for a driver of the unit.
                    U32 u32Owner = 0xFFFFFFFF;
                    // The preset 0xFFFFFFFF matches no expected owner, so a value left unwritten
                    // cannot pass for 0, nobody. A press without a receiver must store 0 as well:
                    // in the scenario with two registrations, the last press has to replace A.
                    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("CKTO"), &u32Owner, nullptr, nullptr));
                    EXPECT_EQ(u32Owner, static_cast<U32>(step.expect));
                }
            }
        }
    }
}

// All three events reach nobody, so Route returns 0 each time and only the click tells the cases
// apart: bad for a press without a holder, none for a release, and none for a press whose holder
// wants releases only.
TEST_F(KeyboardTest, OnlyAPressNobodyHoldsGivesTheBadClick)
{
    EXPECT_EQ(Route(HKEY_MENU, KEY_DOWN), 0);
    EXPECT_EQ(TakeClick(), CLICK_BAD);
    EXPECT_EQ(Route(HKEY_MENU, KEY_UP), 0);
    EXPECT_EQ(TakeClick(), CLICK_NONE);
    Register(A, KEYBIT_MENU, REGISTER_MENU, KEY_UP);
    EXPECT_EQ(Route(HKEY_MENU, KEY_DOWN), 0); // held, but not for presses
    EXPECT_EQ(TakeClick(), CLICK_NONE);
}

// Calls the router directly because Route fixes the count at 1 and the cursor at CURSOR_UP, which
// could not show that the values are passed through.
TEST_F(KeyboardTest, EventCarriesCountAndCursorOfTheKeyStateLayer)
{
    Register(A, KEYBIT_CURSOR, REGISTER_MENU);
    T_KEYBOARD_vRouteEvent(HKEY_CURSOR, KEY_DOWN, 3, CURSOR_WEST, 0);
    const std::vector<RECEIVED> got = Drain(A);
    ASSERT_EQ(got.size(), 1u);
    // The event names the key by its mask bit, although the router was given the HKEY_CURSOR
    // identifier.
    EXPECT_EQ(got[0].key.key, KEYBIT_CURSOR);
    EXPECT_EQ(got[0].key.count, 3u);
    EXPECT_EQ(got[0].key.cursor, CURSOR_WEST);
}

// (power down?, ms since the press) -> the step and the message shown.
struct HOLD {
    bool bDown;
    TICKS t;
    POWER_HOLD_STEP eStep;
    SHUTDOWN_MESSAGE eMessage; // after the step
};

// The limits are inclusive and count from the press: 1999 ms does nothing, 2000 ms redraws. A poll
// advances by one step at most, so a first poll at 3500 ms only shows the layer, and the polls at
// 3525 and 3550 ms bring the redraw and the shut-down.
TEST_F(KeyboardTest, PowerHoldStepsAtOneTwoAndThreeSeconds)
{
    const struct {
        const char *name;
        std::vector<HOLD> polls;
    } kHolds[] = {
        {"held 0.9 s: nothing",
         {{true, 25, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE}, {true, 900, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE}}},
        {"held to 3 s, polled every 25 ms",
         {{true, 975, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE},
          {true, 1000, POWER_HOLD_SHOW_LAYER, FIRST_SHUTDOWN_MESSAGE},
          {true, 1500, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE},
          {true, 1999, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE},
          {true, 2000, POWER_HOLD_REDRAW, SECOND_SHUTDOWN_MESSAGE},
          {true, 2975, POWER_HOLD_NOTHING, SECOND_SHUTDOWN_MESSAGE},
          {true, 3000, POWER_HOLD_SHUT_DOWN, LAST_SHUTDOWN_MESSAGE}}},
        {"a late poll advances one step at a time",
         {{true, 3500, POWER_HOLD_SHOW_LAYER, FIRST_SHUTDOWN_MESSAGE},
          {true, 3525, POWER_HOLD_REDRAW, SECOND_SHUTDOWN_MESSAGE},
          {true, 3550, POWER_HOLD_SHUT_DOWN, LAST_SHUTDOWN_MESSAGE}}},
        {"released: polls do nothing",
         {{false, 1200, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE},
          {false, 3200, POWER_HOLD_NOTHING, FIRST_SHUTDOWN_MESSAGE}}},
    };
    for (const auto &hold : kHolds) {
        SCOPED_TRACE(hold.name);
        T_KEYBOARD_vReset();
        // A start time other than zero shows that the steps depend on the time since the press:
        // the 1000 ms poll passes 101000.
        const TICKS t0 = 100000;
        T_KEYBOARD_vRouteEvent(HKEY_POWER, KEY_DOWN, 1, CURSOR_UP, t0);
        for (const HOLD &poll : hold.polls) {
            SCOPED_TRACE(poll.t);
            // The step is only returned. The test runs on after POWER_HOLD_SHUT_DOWN, so ending
            // the process has to remain the caller's job.
            EXPECT_EQ(T_KEYBOARD_ePowerHoldStep(poll.bDown, t0 + poll.t), poll.eStep);
            EXPECT_EQ(T_KEYBOARD_eShutdownMessage(), poll.eMessage);
        }
    }
}

// The poll at 2500 comes 1500 ms after the press and shows the layer; the release at 2510 must
// take it away. The second press at 5000 sets a new start, so 5900 is 900 ms and does nothing,
// while 6000 is exactly 1000 ms. Measured from the first press, 5900 would already be 4900 ms.
TEST_F(KeyboardTest, ReleaseRemovesTheShutdownLayerAndTheNextPressStartsOver)
{
    T_KEYBOARD_vRouteEvent(HKEY_POWER, KEY_DOWN, 1, CURSOR_UP, 1000);
    EXPECT_EQ(TakeClick(), CLICK_BAD); // nobody holds power: the timing runs all the same
    EXPECT_EQ(T_KEYBOARD_ePowerHoldStep(TRUE, 2500), POWER_HOLD_SHOW_LAYER);
    T_KEYBOARD_vRouteEvent(HKEY_POWER, KEY_UP, 1, CURSOR_UP, 2510);
    const std::vector<RECEIVED> view = Drain(VIEW);
    // Exactly one message means that the hold step itself sent nothing to the view task; only the
    // release did.
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].eCmd, CMD_ID_UNREGISTER_LAYER);
    EXPECT_EQ(view[0].s32Layer, SHUTDOWN_LAYER);
    T_KEYBOARD_vRouteEvent(HKEY_POWER, KEY_DOWN, 1, CURSOR_UP, 5000);
    EXPECT_EQ(T_KEYBOARD_ePowerHoldStep(TRUE, 5900), POWER_HOLD_NOTHING);
    EXPECT_EQ(T_KEYBOARD_ePowerHoldStep(TRUE, 6000), POWER_HOLD_SHOW_LAYER);
}

TEST_F(KeyboardTest, ShutdownMessageTextsStayWithinTheirBuffer)
{
    char acBuffer[KEYBOARD_SHUTDOWN_MESSAGE_BYTES];
    const struct {
        SHUTDOWN_MESSAGE eMessage;
        U32 u32Size;
        std::string text;
    } kCases[] = {
        {FIRST_SHUTDOWN_MESSAGE, sizeof(acBuffer), "Shutdown in 2 seconds"},
        {SECOND_SHUTDOWN_MESSAGE, sizeof(acBuffer), "Shutdown in 1 seconds"},
        {LAST_SHUTDOWN_MESSAGE, sizeof(acBuffer), "Shutting Down..."},
        {FIRST_SHUTDOWN_MESSAGE, 10, "Shutdown "},
        {SECOND_SHUTDOWN_MESSAGE, 14, "Shutdown in 1"},
        {LAST_SHUTDOWN_MESSAGE, 6, "Shutt"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.text);
        // The filler makes untouched bytes visible, both a missing terminator and a write past the
        // given size.
        std::memset(acBuffer, 'x', sizeof(acBuffer));
        T_KEYBOARD_vFormatShutdownMessage(c.eMessage, acBuffer, c.u32Size);
        // Two bytes are kept back for the terminator, even for 8-bit text. With size 10, the 9
        // characters of "Shutdown " are cut to min(9, 8) = 8, giving "Shutdown"; with size 6,
        // "Shutt" becomes "Shut".
        EXPECT_EQ(std::string(acBuffer), c.text.substr(0, std::min<size_t>(c.text.size(), c.u32Size - 2)));
        // The last byte of the given size must be zero even when the text ends well before it.
        EXPECT_EQ(acBuffer[c.u32Size - 1], 0);
        // At full size the next index would lie outside the array, so only the shortened cases can
        // look at the byte behind the limit.
        if (c.u32Size < sizeof(acBuffer)) {
            EXPECT_EQ(acBuffer[c.u32Size], 'x') << "written past the buffer";
        }
    }
}

// Two bytes go to the terminator and the rest is rounded down to whole characters. Size 12 leaves
// 10 bytes, the five characters "Shutd"; size 11 leaves 9, of which 8 hold "Shut", and the
// remaining three bytes are zero.
TEST_F(KeyboardTest, ShutdownMessageInASixteenBitLanguage)
{
    SetLanguage(LANGUAGE_ENGLISH_UNICODE);
    char acBuffer[KEYBOARD_SHUTDOWN_MESSAGE_BYTES];
    T_KEYBOARD_vFormatShutdownMessage(SECOND_SHUTDOWN_MESSAGE, acBuffer, sizeof(acBuffer));
    const std::string expected = test_support::WideText(u"Shutdown in 1 seconds");
    // The length is given explicitly because 16-bit text contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(std::string(acBuffer, expected.size()), expected);
    // Cut short, the text still ends in a 16-bit terminator inside the buffer.
    std::memset(acBuffer, 'x', sizeof(acBuffer));
    T_KEYBOARD_vFormatShutdownMessage(FIRST_SHUTDOWN_MESSAGE, acBuffer, 12);
    EXPECT_EQ(std::string(acBuffer, 10), test_support::WideText(u"Shutd").substr(0, 10));
    EXPECT_EQ(acBuffer[10], 0);
    EXPECT_EQ(acBuffer[11], 0);
    EXPECT_EQ(acBuffer[12], 'x');
    // An odd room takes no half character.
    std::memset(acBuffer, 'x', sizeof(acBuffer));
    T_KEYBOARD_vFormatShutdownMessage(FIRST_SHUTDOWN_MESSAGE, acBuffer, 11);
    EXPECT_EQ(std::string(acBuffer, 8), test_support::WideText(u"Shut").substr(0, 8));
    EXPECT_EQ(std::string(acBuffer + 8, 3), std::string(3, '\0'));
    EXPECT_EQ(acBuffer[11], 'x');
    // The language is shared with the other tests, which expect 8-bit text. The checks above are
    // EXPECT, so a failed one still gets here.
    SetLanguage(LANGUAGE_ENGLISH);
}

TEST_F(KeyboardTest, ModelChangeSendsResetToEveryTaskButTheKeyboardTask)
{
    Publish("TNAV", A);
    Publish("TCRT", B);
    // The keyboard task's own name is published too; otherwise its empty mailbox would not show
    // that the sender skips itself.
    Publish("TKBD", M_KEYB);
    // SetUp does not drain this mailbox, and an old message would fail the emptiness check below.
    Drain(M_KEYB);
    MESSAGE_NEW_DATA notice = {};
    notice.Header.Cmd = CMD_ID_NEW_DATA;
    notice.FourCharId = FCID("SMDL");
    T_KEYBOARD_vHandleMessage(&notice.Header);
    for (MBOX m : {A, B}) {
        const std::vector<RECEIVED> got = Drain(m);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].eCmd, CMD_ID_RESET_POS);
    }
    EXPECT_TRUE(Drain(M_KEYB).empty());
    // Another key's notice sends nothing.
    notice.FourCharId = FCID("SSEN");
    T_KEYBOARD_vHandleMessage(&notice.Header);
    EXPECT_TRUE(Drain(A).empty());
    // Takes the three names back so that other tests do not run with them published.
    Unpublish("TNAV");
    Unpublish("TCRT");
    Unpublish("TKBD");
}

TEST_F(KeyboardTest, RestoreDefaultsSetsTheBacklightByIceMode)
{
    // The second pass has to replace the level 7 stored by the first with 10, so a restore that
    // leaves an existing level alone would fail.
    for (BOOLEAN bIce : {TRUE, FALSE}) {
        // FALSE is the return expected here; the level checked below depends on this ice mode
        // having been stored.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SICE"), bIce, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
        T_KEYBOARD_vRestoreFactoryDefaults();
        U32 u32Level = 0;
        BOOLEAN bValid = FALSE;
        ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SBAK"), &u32Level, &bValid, nullptr));
        EXPECT_EQ(u32Level, bIce ? 7u : 10u);
        BOOLEAN bFlag = FALSE;
        ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("SRDF"), &bFlag, &bValid, nullptr));
        EXPECT_TRUE(bFlag);
        // Taking the click in each pass keeps the second from seeing the one left by the first.
        EXPECT_EQ(TakeClick(), CLICK_GOOD);
    }
}

TEST_F(KeyboardTest, ShutdownLayerPicture)
{
    BITMAP *pScreen = NewScreen(65);
    T_KEYBOARD_vRouteEvent(HKEY_POWER, KEY_DOWN, 1, CURSOR_UP, 0);
    // The picture depends on the hold state: 1500 ms after the press the first message is current,
    // so that is the text drawn.
    ASSERT_EQ(T_KEYBOARD_ePowerHoldStep(TRUE, 1500), POWER_HOLD_SHOW_LAYER);
    T_KEYBOARD_vDrawShutdownMessage(pScreen, nullptr);
    EXPECT_EQ(CompareWithPng(pScreen, "shutdown_layer"), "");
    // The picture check is an EXPECT, so a mismatch still reaches this and the bitmap is freed.
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
}

} // namespace
