// The remote-control task's steps, driven on the test's thread: the NMEA,
// view-key, menu, keyboard and navigation tasks are stood in for by their
// mailboxes, the heartbeat clock by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "lang_text.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "language.h"
#include "remote_map.h"
#include "shell_test_support.h"
#include "t_btremote.h"
#include "t_btremote_keys.h"
#include "t_btremote_menus.h"
#include "t_info.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_menu.h"

namespace {

// The heartbeat clock in seconds. SetUp puts it back to 1000, and a case moves it by hand, so no
// case waits for real time.
U32 s_u32Now = 1000;
U32 Clock() { return s_u32Now; }

// Hands a message straight to the task's handler as if it had come from the dongle. The message
// stays on the caller's stack, so it is not given to H_MEMORY_vDumpMail as mailbox messages are.
void Rx(GENERIC_MESSAGE *pMsg)
{
    pMsg->Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
    T_BTREMOTE_vHandleMessage(pMsg);
}

// The length of a press is the difference between the timestamps of its two messages. u32Ms is
// independent of s_u32Now, which serves the heartbeat alone.
void Button(REMOTE_KEY eKey, REMOTE_KEY_STATE eState, U32 u32Ms)
{
    MSG_BLUETOOTH_REMOTE_BUTTON m{};
    m.eMsgtype = BLUETOOTH_TYPE_BUTTON;
    m.eRemoteKey = eKey;
    m.eRemoteKeyState = eState;
    m.u32Timestamp = u32Ms;
    Rx(&m.header);
}

// The meaning of the value depends on the type: a battery level for a heartbeat, the checksum for
// CHECKSUM and ACK.
void Generic(REMOTE_MSG_TYPE eType, U8 u8Value)
{
    MSG_BLUETOOTH_REMOTE_GENERIC m{};
    m.eMsgtype = eType;
    m.u8Value = u8Value;
    Rx(&m.header);
}

// Sends an operating mode as the dongle does, in hexadecimal text: "05" is mode 5, "FF" is 255.
// The zeroed message terminates the text, so pcMode must be shorter than au8Status.
void Mode(const char *pcMode)
{
    MSG_BLUETOOTH_REMOTE_STATUS m{};
    m.eMsgtype = BLUETOOTH_TYPE_STATUS;
    m.eStatusType = REMOTE_STATUS_TYPE_OP_MODE;
    std::memcpy(m.au8Status, pcMode, std::strlen(pcMode));
    Rx(&m.header);
}

// Reads a stored number by its four-character key. The start value 99 is expected by no case, so a
// fetch that writes nothing cannot pass for a flag that is 0 or 1.
U32 Flag(const char (&acKey)[5])
{
    U32 u32 = 99;
    H_DATABASE_bFetchU32(shell_test::Fcid(acKey), &u32, nullptr, nullptr);
    return u32;
}

// The requests the NMEA task's mailbox received: type and value.
std::vector<std::pair<int, int>> Requests()
{
    // Reading empties the mailbox, so each call returns what was requested since the last one.
    // Every message is read as a generic one, which holds as long as this mailbox gets nothing
    // else.
    std::vector<std::pair<int, int>> out;
    while (GENERIC_MESSAGE *p = L_MBOX_Receive(M_NMEA)) {
        const auto *pG = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(p);
        out.emplace_back(pG->eMsgtype, pG->u8Value);
        H_MEMORY_vDumpMail(p);
    }
    return out;
}

// Key events a mailbox received: key bit, state, cursor.
std::vector<std::tuple<U32, int, int>> Keys(MBOX mbox)
{
    // The mailbox is emptied, and messages other than key changes are dropped with it. A case that
    // needs both kinds must drain the mailbox itself, as PlusAndMinusStepOnPressAndRelease does.
    std::vector<std::tuple<U32, int, int>> out;
    for (const auto &r : shell_test::Drain(mbox)) {
        if (r.eCmd == CMD_ID_KEY_CHANGE) {
            out.emplace_back(r.key.key, r.key.state, r.key.cursor);
        }
    }
    return out;
}

// Counts the shutdown requests since the keyboard mailbox was last emptied, so a second call right
// after a first gives 0.
int Shutdowns()
{
    int n = 0;
    for (const auto &r : shell_test::Drain(M_KEYB)) {
        n += r.eCmd == CMD_ID_INITIATE_SHUTDOWN ? 1 : 0;
    }
    return n;
}

// Starts each case from the same state: English texts, the test's clock, the mailboxes registered,
// factory bindings and empty queues. The database and the task's state outlive a case, so whatever
// a case may change and another relies on has to be set here.
class Remote : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Notices a case before left in the task's mailbox (a case without
        // this fixture that changes a sonar value the task follows) are
        // dropped unread: handled after the reset, they would set the
        // sonar state the menus were registered for.
        shell_test::Drain(M_BT_REMOTE);
        // UnicodeLanguageNeverShowsTheRemoteConnectedByAMode leaves another language set, and the
        // language decides whether an operating mode is heeded.
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
        T_BTREMOTE_vReset();
        s_u32Now = 1000;
        T_BTREMOTE_vSetClock(Clock);
        // Each key holds the mailbox of the task it names, so messages meant for those tasks land
        // where the cases can read them. The database update functions return false on success,
        // hence EXPECT_FALSE here and below.
        for (const auto &[acKey, mbox] : {std::pair{"TNME", M_NMEA}, std::pair{"TVUE", M_VIEW},
                                          std::pair{"TMNU", M_MENU}, std::pair{"TKBD", M_KEYB}}) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(acKey), mbox, P_NORMAL, D_MAILBOX, nullptr,
                                                         DB_TIMEOUT_NEVER));
        }
        // The current view is fixed at 21 with no CVAS entry, as the menu that PLUS and MINUS act
        // on depends on what is displayed.
        H_DATABASE_vDeleteEntry(FCID("CVAS"));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), 21, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        T_BTREMOTE_Context().bInIceMode = FALSE;
        // The bindings and the dongle's flags at their factory values, as a
        // case before may have chosen another binding or heard the dongle.
        T_BTREMOTE_vSetDefaults(TRUE);
        T_BTREMOTE_vInit();
        // Set a second time so that the test's clock is in force for the case whatever the
        // initialisation did with it.
        T_BTREMOTE_vSetClock(Clock);
        // Initialisation and defaults may post messages of their own; without this a case would
        // count them as results of its first key.
        Quiet();
    }
    void TearDown() override
    {
        T_BTREMOTE_vReset();
        Quiet();
    }
    static void Quiet()
    {
        // The task's own mailbox goes first, because handling its messages can post to the other
        // mailboxes, which are emptied after it.
        while (GENERIC_MESSAGE *p = L_MBOX_Receive(M_BT_REMOTE)) {
            T_BTREMOTE_vHandleMessage(p);
            H_MEMORY_vDumpMail(p);
        }
        // Called for its side effect: the requests waiting for the NMEA task are taken out and
        // freed.
        Requests();
        for (MBOX m : {M_VIEWKEY, M_MENU, M_KEYB, M_VIEW, M_NAV}) {
            shell_test::Drain(m);
        }
        // Takes a key click that may be pending, so that it is not carried into what follows.
        shell_test::TakeClick();
    }
};

// The limit itself belongs to the short press: 1000 ms turns the data bar on, while 1001 ms counts
// as held and changes the page.
TEST_F(Remote, ShortPressAndHoldSplitAtOneSecond)
{
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_PRESS, 0);
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_RELEASE, 1000);
    EXPECT_TRUE(T_BTREMOTE_sState().bDataBarDisplayOn) << "1000 ms is a short press: the data bar";
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_PRESS, 5000);
    // 6001 - 5000 = 1001 ms, the shortest hold. Had it been taken for a short press, the page
    // would not have become 2.
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_RELEASE, 6001);
    EXPECT_TRUE(T_BTREMOTE_sState().bDataBarDisplayOn);
    EXPECT_EQ(2u, T_BTREMOTE_sState().u32DataBarPage) << "held: the other page";
}

// A hold takes effect when the button timer expires, while the key is still down. The key state
// then waits for the release, so that the hold is not carried out twice.
TEST_F(Remote, ButtonTimerTurnsAHeldMarkIntoPowerOff)
{
    Button(REMOTE_KEY_MARK, REMOTE_KEY_PRESS, 0);
    EXPECT_TRUE(T_BTREMOTE_sState().bButtonTimer);
    EXPECT_EQ(0, Shutdowns());
    // The expiry is delivered by hand; no time has to pass.
    T_BTREMOTE_vHandleTimer(SEMA_TIMER_BT_BUTTON);
    EXPECT_EQ(1, Shutdowns()) << "MARK held with the default binding powers off";
    EXPECT_EQ(REMOTE_KEY_WAITING_FOR_RELEASE, T_BTREMOTE_sState().eKey);
    // By its timestamps this press lasted 1500 ms, which is a hold too, so the waiting state is
    // what keeps a second shutdown from being sent.
    Button(REMOTE_KEY_MARK, REMOTE_KEY_RELEASE, 1500);
    EXPECT_EQ(0, Shutdowns()) << "the release does nothing more";
}

// PLUS and MINUS pass the press and the release on as separate key events, so the menu sees the
// key as down for as long as it is held. Both use the same key bit and differ in the cursor, east
// or west.
TEST_F(Remote, PlusAndMinusStepOnPressAndRelease)
{
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 0);
    // The menu's activation and the key event arrive in the same mailbox, so it is drained once
    // and sorted here; Keys() would throw the activation away.
    const auto aDown = shell_test::Drain(M_MENU);
    std::vector<std::tuple<U32, int, int>> keys;
    bool bActivated = false;
    for (const auto &r : aDown) {
        bActivated |= r.eCmd == CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU;
        if (r.eCmd == CMD_ID_KEY_CHANGE) {
            keys.emplace_back(r.key.key, r.key.state, r.key.cursor);
        }
    }
    EXPECT_TRUE(bActivated) << "the Sensitivity menu is shown";
    EXPECT_EQ((std::vector<std::tuple<U32, int, int>>{{0x10u, KEY_DOWN, CURSOR_EAST}}), keys);
    // These keys have no separate hold action, so no button timer runs while they are down.
    EXPECT_FALSE(T_BTREMOTE_sState().bButtonTimer);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 300);
    EXPECT_EQ((std::vector<std::tuple<U32, int, int>>{{0x10u, KEY_UP, CURSOR_EAST}}), Keys(M_MENU));
    // The confirmation timer starts with the release, and the menu is still up when MINUS follows
    // 100 ms later.
    EXPECT_TRUE(T_BTREMOTE_sState().bConfTimer);
    Button(REMOTE_KEY_MINUS, REMOTE_KEY_PRESS, 400);
    EXPECT_EQ((std::vector<std::tuple<U32, int, int>>{{0x10u, KEY_DOWN, CURSOR_WEST}}), Keys(M_MENU))
        << "MINUS after PLUS keeps the menu up";
    Button(REMOTE_KEY_MINUS, REMOTE_KEY_RELEASE, 500);
}

// VIEW1 acts on its press, sending down and up together. A second key pressed before the release
// blocks further presses, and the release of any one key lifts the block.
TEST_F(Remote, DoublePressBlocksUntilARelease)
{
    Button(REMOTE_KEY_VIEW1, REMOTE_KEY_PRESS, 0);
    EXPECT_EQ((std::vector<std::tuple<U32, int, int>>{{0x08u, KEY_DOWN, CURSOR_UP}, {0x08u, KEY_UP, CURSOR_UP}}),
              Keys(M_VIEWKEY));
    // VIEW1 is still down here, so this press sets the block; the next two presses find it already
    // set.
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 100);
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 200);
    Button(REMOTE_KEY_DATA_BOX, REMOTE_KEY_PRESS, 300);
    EXPECT_TRUE(Keys(M_VIEWKEY).empty());
    EXPECT_TRUE(T_BTREMOTE_sState().bDoubleKeyPress);
    // VIEW2 was not released, yet the release of VIEW1 is enough for the next VIEW2 press to act.
    Button(REMOTE_KEY_VIEW1, REMOTE_KEY_RELEASE, 400);
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 500);
    EXPECT_EQ(2u, Keys(M_VIEWKEY).size()) << "after a release VIEW2 acts again";
}

// A request passes through three steps: it is sent, the dongle reports its checksum, which starts
// the acknowledgement timer, and an ACK with the same checksum ends it. If the timer expires
// first, the same request goes out again.
TEST_F(Remote, UnansweredRequestIsSentOnceMore)
{
    Generic(BLUETOOTH_TYPE_HELLO, 0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{BLUETOOTH_TYPE_STATUS, REMOTE_STATUS_TYPE_OP_MODE}}), Requests());
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x4F);
    ASSERT_TRUE(T_BTREMOTE_sState().bAckTimer);
    // No ACK has come for 0x4F, so the expiry must repeat the status request unchanged.
    T_BTREMOTE_vHandleTimer(SEMA_TIMER_BT_ACK);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{BLUETOOTH_TYPE_STATUS, REMOTE_STATUS_TYPE_OP_MODE}}), Requests());
    Generic(BLUETOOTH_TYPE_CHECKSUM, 0x4F); // the resend's checksum: the expired timer is still held
    EXPECT_TRUE(Requests().empty());
    // The value matches the reported checksum. The timer is then released and the last message
    // type cleared, so nothing is left to be sent again.
    Generic(BLUETOOTH_TYPE_ACK, 0x4F);
    EXPECT_FALSE(T_BTREMOTE_sState().bAckTimer);
    EXPECT_EQ(BLUETOOTH_TYPE_NONE, T_BTREMOTE_sState().eLastMsgType);
}

// The heartbeat arrives at 1000. At 1045 the remote still counts as connected, at 1046 both flags
// are cleared. The timer handler compares the clock with the last heartbeat, so the number of
// expiries does not matter.
TEST_F(Remote, HeartbeatLossAfter46Seconds)
{
    Generic(BLUETOOTH_TYPE_HB, 80);
    Mode("05");
    EXPECT_EQ(1u, Flag("IBTD"));
    // A key press is what marks the remote itself as connected here, as opposed to the dongle,
    // whose flag is already set.
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 0);
    EXPECT_EQ(1u, Flag("IBTR"));
    s_u32Now += 45;
    T_BTREMOTE_vHandleTimer(SEMA_TIMER_BT_HB);
    EXPECT_EQ(1u, Flag("IBTR"));
    s_u32Now += 1;
    T_BTREMOTE_vHandleTimer(SEMA_TIMER_BT_HB);
    EXPECT_EQ(0u, Flag("IBTR"));
    EXPECT_EQ(0u, Flag("IBTD"));
    EXPECT_TRUE(T_BTREMOTE_sState().bHbTimer) << "the timer keeps running";
}

// Pairing starts with a mode request and the sync message on screen; mode 05 from the dongle ends
// it by swapping the message for the complete flag. The later modes check that a repeat, FF and
// malformed text do not disturb the result.
TEST_F(Remote, OperatingModesCompletePairing)
{
    T_BTREMOTE_vSyncNewRemote();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{BLUETOOTH_TYPE_SET_MODE, REMOTE_MODE_PAIRING}}), Requests());
    EXPECT_TRUE(T_BTREMOTE_sState().bSyncMessage);
    Mode("05");
    EXPECT_TRUE(T_BTREMOTE_sState().bSyncComplete);
    EXPECT_FALSE(T_BTREMOTE_sState().bSyncMessage);
    EXPECT_EQ(1u, Flag("IBTR"));
    Mode("05");
    EXPECT_TRUE(T_BTREMOTE_sState().bSyncComplete) << "a second 05 changes nothing";
    Mode("FF");
    EXPECT_EQ(255, T_BTREMOTE_sState().s32OpMode);
    EXPECT_EQ(1u, Flag("IBTR")) << "FF only sets IBTD";
    EXPECT_EQ(1u, Flag("IBTD"));
    // G is no hexadecimal digit, so the whole text is refused. The mode stays 255 and does not
    // become 0 from the valid first digit.
    Mode("0G");
    EXPECT_EQ(255, T_BTREMOTE_sState().s32OpMode) << "not a hexadecimal mode: dropped";
}

// In this language a reported mode neither sets the flags nor starts the heartbeat timer, whereas
// a hello still starts the timer and a key press still marks the remote as connected.
TEST_F(Remote, UnicodeLanguageNeverShowsTheRemoteConnectedByAMode)
{
    shell_test::SetLanguage(LANGUAGE_ENGLISH_UNICODE);
    Mode("05");
    EXPECT_EQ(0u, Flag("IBTR"));
    EXPECT_EQ(0u, Flag("IBTD"));
    EXPECT_FALSE(T_BTREMOTE_sState().bHbTimer);
    Generic(BLUETOOTH_TYPE_HELLO, 0);
    EXPECT_TRUE(T_BTREMOTE_sState().bHbTimer) << "a hello still detects the dongle";
    Button(REMOTE_KEY_VIEW2, REMOTE_KEY_PRESS, 0);
    EXPECT_EQ(1u, Flag("IBTR"));
}

// The view number alone does not settle which bindings apply: in view 26 the right pane is DI,
// while the left pane and the unsplit view are 2-D. The function needs no task state, so no
// fixture is used.
TEST(RemoteViews, SplitPanesAndMissingPane)
{
    struct CASE {
        S32 s32View;
        SPLIT_WINDOW_TYPE ePane;
        REMOTE_KEY_VIEW eWant;
    };
    // Both kinds of failure are covered: view 104 has a usable right pane but none on the left,
    // and view 20 has no remote view even when unsplit.
    const CASE aCases[] = {
        {26, SPLIT_RIGHT_WINDOW, REMOTE_VIEW_SONAR_DI}, {26, SPLIT_LEFT_WINDOW, REMOTE_VIEW_SONAR_2D},
        {26, NO_SPLIT_WINDOW, REMOTE_VIEW_SONAR_2D},    {104, SPLIT_LEFT_WINDOW, REMOTE_VIEW_INVALID},
        {104, SPLIT_RIGHT_WINDOW, REMOTE_VIEW_CHART_NAV}, {62, NO_SPLIT_WINDOW, REMOTE_VIEW_FLASHER},
        {36, SPLIT_LEFT_WINDOW, REMOTE_VIEW_SONAR_SI},  {20, NO_SPLIT_WINDOW, REMOTE_VIEW_INVALID},
    };
    for (const CASE &c : aCases) {
        EXPECT_EQ(c.eWant, T_BTREMOTE_eRemoteView(static_cast<LAYER_ID>(c.s32View), c.ePane)) << c.s32View;
    }
}

// Spot checks at the first entry, one in the middle and the last, 101, which is the highest index
// of 102 items. A row added or lost in between would shift the later ones.
TEST(RemoteMap, ItemsComeFromTheTableFile)
{
    EXPECT_EQ(102u, REMOTE_MENU_ITEMS);
    EXPECT_EQ(FCID("SK34"), g_aRemoteMenuMapInit[44].fcid);
    EXPECT_EQ(4u, g_aRemoteMenuMapInit[44].u32MenuPosition);
    EXPECT_EQ(FCID("SK03"), g_aRemoteMenuMapInit[101].fcid);
    EXPECT_EQ(FCID("SK12"), g_aRemoteMenuMapInit[0].fcid);
}

// A binding lives in the database under its setting's key, here SK34, and in the task. Items 40
// and 44 are two choices of that setting, positions 0 and 4, so choosing one deselects the other.
TEST_F(Remote, ChosenBindingPersistsAndBadStoredValuesFallBack)
{
    T_BTREMOTE_bSelect(44); // "Sonar" in "Sonar SI Menu (Press and Hold)"
    EXPECT_EQ(4u, Flag("SK34"));
    EXPECT_EQ(4u, T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_SI, 10));
    EXPECT_TRUE(T_BTREMOTE_bIsSelected(44));
    EXPECT_FALSE(T_BTREMOTE_bIsSelected(40));
    T_BTREMOTE_vSetDefaults(FALSE); // a restart: the stored value stands
    EXPECT_EQ(4u, T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_SI, 10));
    // SK34 has no choice 9. The write itself succeeds, as the database does not check the range;
    // T_BTREMOTE_vSetDefaults does so when it next loads the bindings.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SK34"), 9, P_NORMAL)); // from a file or the PC link
    T_BTREMOTE_vSetDefaults(FALSE);
    // Position 0 replaces the bad value in the task and in the database, so the fallback does not
    // have to be repeated at the next start.
    EXPECT_EQ(0u, T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_SI, 10));
    EXPECT_EQ(0u, Flag("SK34")) << "the default is stored again";
    EXPECT_TRUE(T_BTREMOTE_bIsSelected(40));
}

// Ice mode gives the flasher view different menu rows. The two bindings tried here lead to rows
// without a setting, so no key may reach the menu and no confirmation box may appear.
TEST_F(Remote, IceFlasherMenuWithoutASettingIsNotSupported)
{
    T_BTREMOTE_Context().bInIceMode = TRUE;
    // The bindings are loaded again after the mode has been switched, and once more after it is
    // switched back.
    T_BTREMOTE_vSetDefaults(FALSE);
    // Drops what loading the defaults posted, so that an empty menu mailbox below speaks for the
    // two key calls alone.
    Quiet();
    T_BTREMOTE_vKeyMenu(REMOTE_VIEW_FLASHER, T_BTREMOTE_u32Binding(REMOTE_VIEW_FLASHER, 3));
    T_BTREMOTE_vKeyMenu(REMOTE_VIEW_FLASHER, T_BTREMOTE_u32Binding(REMOTE_VIEW_FLASHER, 10));
    EXPECT_TRUE(Keys(M_MENU).empty()) << "DODID IR and Cone Angle step nothing";
    EXPECT_EQ(nullptr, T_BTREMOTE_pBoxTitle());
    T_BTREMOTE_Context().bInIceMode = FALSE;
    T_BTREMOTE_vSetDefaults(FALSE);
}

} // namespace

namespace {

// Adds a picture comparison to the Remote fixture, whose SetUp and TearDown still run, so a
// drawing starts from the same state as any other case.
class RemoteScreens : public Remote {
protected:
    // Draws on a new bitmap with a zeroed window specification and compares it with the stored PNG
    // of that name. An empty string means the two match; otherwise the text tells the difference.
    void Compare(void (*pfnDraw)(BITMAP *, WINDOW_SPECIFICATION *), const char *pcName)
    {
        BITMAP *pScreen = shell_test::NewScreen(0);
        WINDOW_SPECIFICATION spec{};
        pfnDraw(pScreen, &spec);
        EXPECT_EQ("", shell_test::CompareWithPng(pScreen, pcName));
        G_BUFFERS_vFreeFullScreenBitmap(pScreen);
    }
};

// The data bar shows each readout as the unit's own data boxes do: the value
// converted to the user's units with the box's digits, and the units text.
TEST_F(Remote, DataBarReadoutsMatchTheUnitsOwnReadouts)
{
    U_CONVERT_vInitialiseConversionUtility();
    // One readout: the descriptor key holds the key of the value, and the value is stored in
    // internal units. The data bar has to follow both steps.
    struct Reading {
        const char *pcDescriptor;
        const char *pcValueKey;
        DATA_TYPE eType;
        float fInternal; // m/s, metres, degrees Celsius, degrees true
    } const kReadings[] = {
        {"BSPD", "ISPD", D_SPEED, 1.8f},
        {"BDEP", "IDEP", D_DEPTH, 14.2f},
        {"BTMP", "ITMP", D_TEMPERATURE, 20.7f},
        {"BHDG", "IHDG", D_HEADING, 45.0f},
    };
    // A set of user units with the expected texts. 1.8 m/s is 6.48 km/h, shown as 6.5, or 4.03
    // mph, shown as 4.0. 14.2 m is 46.59 ft, shown as 46.6. 20.7 degrees Celsius is 69.26
    // Fahrenheit, shown as 69.3.
    struct System {
        const char *pcName;
        U32 u32Speed, u32Depth, u32Temperature, u32Heading;
        const char *apcValue[4]; // in the order of kReadings
        const char *const *appcUnits[4];
    } const kSystems[] = {
        {"metric, true heading", U_KPH, U_METRES, U_CELSIUS, U_DEG_TRUE,
         {"6.5", "14.2", "20.7", "045"}, {kph_LC, m, Degrees_C, Degrees_T}},
        {"imperial, magnetic heading (variation 5)", U_MPH, U_FEET, U_FAHRENHEIT, U_DEG_MAGNETIC,
         {"4.0", "46.6", "69.3", "040"}, {mph_LC, ft, Degrees_F, Degrees_M}},
    };
    // The variation of 5 degrees turns the true heading of 45 into 40 magnetic, padded to three
    // digits as 040. The metric set shows true degrees and is not affected.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 5.0f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER));
    for (const Reading &r : kReadings) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(r.pcDescriptor), shell_test::Fcid(r.pcValueKey),
                                                     P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(shell_test::Fcid(r.pcValueKey), r.fInternal, P_NORMAL, r.eType,
                                                       nullptr, DB_TIMEOUT_NEVER));
    }
    for (const System &sys : kSystems) {
        // The stored values stay as they are; changing the unit settings alone must change the
        // texts.
        for (const auto &[acKey, u32Units] : {std::pair{"SUSP", sys.u32Speed}, std::pair{"SUDP", sys.u32Depth},
                                              std::pair{"SUTE", sys.u32Temperature}, std::pair{"SUHD", sys.u32Heading}}) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(acKey), u32Units, P_NORMAL, D_UNKNOWN, nullptr,
                                                         DB_TIMEOUT_NEVER));
        }
        for (size_t i = 0; i < std::size(kReadings); ++i) {
            const Reading &r = kReadings[i];
            // Names the unit set and the readout in each failure message, as the same checks run
            // eight times.
            SCOPED_TRACE(std::string(sys.pcName) + ": " + r.pcDescriptor);
            char acValue[T_INFO_VALUE_SIZE + 1] = "";
            char acUnits[44] = "";
            BOOLEAN bValid = FALSE;
            // Stops the case on failure, because the buffers checked below would hold no result.
            ASSERT_TRUE(T_BTREMOTE_bReadoutTexts(shell_test::Fcid(r.pcDescriptor), acValue, acUnits, &bValid));
            EXPECT_TRUE(bValid);
            EXPECT_STREQ(sys.apcValue[i], acValue);
            EXPECT_STREQ(U_LANG_pcText(sys.appcUnits[i]), acUnits);
            // The unit's own data box of the same readout.
            char acBox[T_INFO_VALUE_SIZE] = "";
            // The data box hands back a pointer to its units text, whereas the data bar copies the
            // text into the caller's buffer.
            const char *pcBoxUnits = nullptr;
            BOOLEAN bBoxValid = FALSE;
            const FONT_DEF *pFont = myriad_pro_bold_size38_font_def_ptr;
            (void)T_INFO_nInfoStrings(acBox, &pcBoxUnits, &bBoxValid, 0, shell_test::Fcid(r.pcValueKey), pFont, pFont,
                                      pFont, SMALL_TENTHS, 0, T_INFO_VALUE_SIZE, nullptr, nullptr);
            // Compared with the data box as well as with the fixed texts, so that the two displays
            // cannot drift apart in rounding or digits.
            EXPECT_STREQ(acBox, acValue);
            EXPECT_STREQ(pcBoxUnits, acUnits);
        }
    }
    // Any text would do; it shows that a refused readout leaves the caller's buffer alone.
    char acValue[T_INFO_VALUE_SIZE + 1] = "untouched";
    char acUnits[44] = "";
    BOOLEAN bValid = FALSE;
    H_DATABASE_vDeleteEntry(FCID("BTMP"));
    EXPECT_FALSE(T_BTREMOTE_bReadoutTexts(FCID("BTMP"), acValue, acUnits, &bValid)) << "no descriptor, no cell";
    EXPECT_STREQ("untouched", acValue);
}

// Fills the database with all that the picture depends on: descriptors, values and units. An entry
// left over from another case would otherwise show in the drawing.
TEST_F(RemoteScreens, DataBarWithBattery)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("BDEP"), FCID("IDEP"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 14.2f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("BVLT"), FCID("IVLT"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 12.6f, P_NORMAL, D_VOLTAGE, nullptr, DB_TIMEOUT_NEVER));
    // Speed and course in the user's units, each with its units text.
    U_CONVERT_vInitialiseConversionUtility();
    // U32{} gives the three pairs one type. The braced list needs that to deduce its element type,
    // and enumerators of different enums would not match.
    for (const auto &[acKey, u32Units] : {std::pair{"SUSP", U32{U_KPH}}, std::pair{"SUDP", U32{U_METRES}},
                                          std::pair{"SUHD", U32{U_DEG_TRUE}}}) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(acKey), u32Units, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
    }
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("BSPD"), FCID("ISPD"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 1.8f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("BHDG"), FCID("IHDG"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 45.0f, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER));
    Generic(BLUETOOTH_TYPE_HB, 15); // level 2: red, 11 pixels
    Compare(T_BTREMOTE_vDrawRemoteInfoLayer, "remote_data_bar");
}

// The dialog is drawn directly, without starting a pairing, so the picture does not depend on the
// pairing state.
TEST_F(RemoteScreens, SyncDialog)
{
    Compare(T_BTREMOTE_vRenderSyncMessage, "remote_sync_dialog");
}

TEST_F(RemoteScreens, ConfirmationBox)
{
    T_BTREMOTE_vKeyMenu(REMOTE_VIEW_SONAR_2D, 1); // "RTS Window", a box
    // Stops here if another box came up or none, since the picture would then fail without telling
    // why.
    ASSERT_EQ(RTS_Window, T_BTREMOTE_pBoxTitle());
    Compare(T_BTREMOTE_vRenderMessageBox, "remote_confirmation_box");
    T_BTREMOTE_vClearVisualConfirmation();
    EXPECT_EQ(nullptr, T_BTREMOTE_pBoxTitle());
}

} // namespace

namespace {

// Row 0 of the 2-D menu table is the display frequency. Once the menus are registered, a binding
// still at 0 is moved to 1 and stored, while one already at 1 is left alone.
TEST_F(Remote, MenusMoveTheMenuKeyOffTheDisplayFrequency)
{
    EXPECT_EQ(0u, T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_2D, 3)) << "SK13's default";
    Generic(BLUETOOTH_TYPE_HELLO, 0); // the dongle is heard: the menus are registered
    EXPECT_EQ(1u, T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_2D, 3));
    EXPECT_EQ(1u, Flag("SK13"));
    // Item 6 is the entry of SK13 that now shows as chosen, so the settings menu agrees with the
    // moved binding.
    EXPECT_TRUE(T_BTREMOTE_bIsSelected(6));
    EXPECT_EQ(1u, T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_DI, 3)) << "SK23's default is already 1";
}

} // namespace

namespace {

// One single centred menu the remote registered for a setting.
struct CENTRED_MENU {
    // The control decides which fields are filled: a selection box sets choices and values, a
    // slider sets the limits. The rest keep these defaults, which is why the expected tables list
    // 0 for the limits of a selection box.
    MENU_CONTROL eControl = M_SLIDER;
    FOURCHARID fcid = 0;
    std::vector<std::string> choices;
    std::vector<U32> values;
    float fMin = 0.0F;
    float fMax = 0.0F;
    BOOLEAN bDisplay = FALSE;
    BOOLEAN bLoop = FALSE;
};

// Empties the menu mailbox and copies each registration into plain values, in the order sent.
// Texts and limits are copied before the message is freed, so the result does not point into it.
std::vector<CENTRED_MENU> CentredMenus()
{
    std::vector<CENTRED_MENU> out;
    while (GENERIC_MESSAGE *p = L_MBOX_Receive(M_MENU)) {
        if (p->Cmd == CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM) {
            const auto &m = *reinterpret_cast<MSG_ADD_SINGLE_CENTERED_MENU_ITEM *>(p);
            CENTRED_MENU c;
            c.eControl = m.descriptor.control;
            c.bDisplay = m.bDisplayMenu;
            c.bLoop = m.bLoopSelection;
            // The control must be checked first, as it tells whether the selector or the slider
            // parameters were filled in.
            if (c.eControl == M_SELECTION_BOX) {
                const M_SELECTION_BOX_PARAMETERS &s = m.descriptor.parameters.selector;
                c.fcid = s.FourCharId;
                for (U32 i = 0; i < s.numberSelections; ++i) {
                    // Each list entry points to a text pointer, so the name is read in the
                    // language that is set at this moment.
                    c.choices.emplace_back(*s.pSelectionList[i]);
                    c.values.push_back(s.pSelectionValueArray[i]);
                }
            } else {
                // Reached by both slider kinds, with fixed and with variable steps; the first pair
                // of limits is the one compared.
                const M_SLIDER_PARAMETERS &s = m.descriptor.parameters.slider;
                c.fcid = s.FourCharId;
                c.fMin = s.pLimits[0].fMinimum;
                c.fMax = s.pLimits[0].fMaximum;
            }
            out.push_back(c);
        }
        // Freed for every message, including the key events and other commands that were skipped.
        H_MEMORY_vDumpMail(p);
    }
    return out;
}

} // namespace

// Settings whose owner registers no centred menu get one built from the kind number of the key
// action. Kinds 12 and 13, the frequency menus, depend on the sonar and have a case of their own
// below.
TEST_F(Remote, MenusOfEachKindForSettingsWithoutTheirOwn)
{
    using S = std::vector<std::string>;
    using V = std::vector<U32>;
    struct CASE {
        U32 u32Kind;
        MENU_CONTROL eControl;
        S choices; // sliders: none
        V values;
        float fMin;
        float fMax;
    };
    // The value stored is not the position in the list: kind 10 offers Left, Both, Right for 1, 3,
    // 2, and kind 8 steps by 25. Kind 2 has two choices with the same text but different values.
    const CASE aCases[] = {
        {1, M_SELECTION_BOX, {"Off", "On"}, {0, 1}, 0, 0},
        {2, M_SELECTION_BOX, {"Deploy", "Deploy", "Retract"}, {0, 1, 2}, 0, 0},
        {3, M_SELECTION_BOX, {"Hidden", "Land", "Land+Water"}, {0, 1, 2}, 0, 0},
        {4, M_SLIDER_VARIABLE_STEP, {}, {}, 6, 360},
        {5, M_SLIDER, {}, {}, 1, 20},
        {6, M_SELECTION_BOX, {"Off", "Low", "Med", "High"}, {0, 1, 2, 3}, 0, 0},
        {7, M_SELECTION_BOX, {"Off", "On"}, {0, 1}, 0, 0},
        {8, M_SELECTION_BOX, {"Off", "Low", "Medium", "High 1", "High 2"}, {0, 25, 50, 75, 100}, 0, 0},
        {9, M_SELECTION_BOX, {"Hidden", "Visible"}, {0, 1}, 0, 0},
        {10, M_SELECTION_BOX, {"Left", "Both", "Right"}, {1, 3, 2}, 0, 0},
        {11, M_SELECTION_BOX,
         {"Palette 1", "Palette 2", "Palette 3", "Palette 4", "Palette 5", "Palette 6", "Palette 7", "Palette 8",
          "Palette 9", "Palette 10", "Palette 11", "Palette 12"},
         {5, 6, 7, 4, 3, 1, 2, 8, 9, 10, 11, 12}, 0, 0},
        {14, M_SLIDER, {}, {}, 1, 10},
    };
    Quiet();
    for (const CASE &c : aCases) {
        // The key SXYZ belongs to no setting used here; finding it in the menu shows that the
        // target is taken from the action and not from the kind.
        const REMOTE_KEY_ACTION a{FALSE, nullptr, FCID("SXYZ"), VISUAL_CONF_MENU, Remote_Zoom, nullptr, c.u32Kind};
        EXPECT_TRUE(T_BTREMOTE_bAddUnhandledMenu(a, TRUE, FALSE)) << c.u32Kind;
        const auto menus = CentredMenus();
        // Exactly one registration is required before menus[0] is read, which would be out of
        // range for an empty list.
        ASSERT_EQ(menus.size(), 1U) << c.u32Kind;
        EXPECT_EQ(menus[0].eControl, c.eControl) << c.u32Kind;
        EXPECT_EQ(menus[0].fcid, FCID("SXYZ")) << c.u32Kind;
        EXPECT_EQ(menus[0].choices, c.choices) << c.u32Kind;
        EXPECT_EQ(menus[0].values, c.values) << c.u32Kind;
        EXPECT_EQ(menus[0].fMin, c.fMin) << c.u32Kind;
        EXPECT_EQ(menus[0].fMax, c.fMax) << c.u32Kind;
        // The second argument of the call comes back as the display flag and the third, as the
        // next case shows, as the loop flag.
        EXPECT_TRUE(menus[0].bDisplay);
    }
    // The numbers just outside the range: both must be refused, and nothing may be sent to the
    // menu task.
    for (U32 u32Kind : {0U, 15U}) {
        const REMOTE_KEY_ACTION a{FALSE, nullptr, FCID("SXYZ"), VISUAL_CONF_MENU, Remote_Zoom, nullptr, u32Kind};
        EXPECT_FALSE(T_BTREMOTE_bAddUnhandledMenu(a, TRUE, FALSE)) << u32Kind;
        EXPECT_TRUE(CentredMenus().empty()) << u32Kind;
    }
}

// The transducer decides which frequencies are offered, and DODID decides only the names.
// Transducer 33 drops 800 kHz, 0 drops ZENTA for DI, and 28 with DODID keeps all three values
// under longer names.
TEST_F(Remote, FrequencyMenusFollowTheTransducerAndDodid)
{
    using S = std::vector<std::string>;
    struct CASE {
        U32 u32Kind; // 12 DI, 13 SI
        U32 u32Transducer;
        bool bDodid;
        S choices;
        std::vector<U32> values;
    };
    // The stored values of these menus are themselves database keys, one for each frequency.
    const U32 F4 = FCID("SSF4"), F5 = FCID("SSF5"), F1 = FCID("SSF1");
    const CASE aCases[] = {
        {12, 26, false, {"455 kHz", "800 kHz", "ZENTA"}, {F4, F5, F1}},
        {12, 28, true, {"455 kHz DODID", "800 kHz DODID", "ZENTA DODID"}, {F4, F5, F1}},
        {13, 28, false, {"455 kHz", "800 kHz"}, {F4, F5}},
        {13, 37, true, {"455 kHz DODID", "800 kHz DODID", "ZENTA DODID"}, {F4, F5, F1}},
        {12, 33, false, {"455 kHz", "ZENTA"}, {F4, F1}},
        {13, 34, true, {"455 kHz DODID", "ZENTA DODID"}, {F4, F1}},
        {12, 0, false, {"455 kHz", "800 kHz"}, {F4, F5}},
    };
    Quiet();
    for (const CASE &c : aCases) {
        // DI and SI read separate entries for transducer and DODID, so each row sets the pair that
        // its kind looks at.
        const bool bDI = c.u32Kind == 12;
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(bDI ? FCID("YST2") : FCID("YST3"), c.u32Transducer, P_NORMAL, D_UNKNOWN,
                                                     nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(bDI ? FCID("YCIE") : FCID("YCJE"), c.bDodid ? 1 : 0, P_NORMAL, D_UNKNOWN,
                                                     nullptr, DB_TIMEOUT_NEVER));
        const REMOTE_KEY_ACTION a{FALSE,   nullptr, bDI ? FCID("SDIF") : FCID("SSIF"), VISUAL_CONF_MESSAGEBOX,
                                  Remote_Zoom, nullptr, c.u32Kind};
        // Called with the flags the other way round from the case above: registered without being
        // shown, and looping from the last choice to the first.
        ASSERT_TRUE(T_BTREMOTE_bAddUnhandledMenu(a, FALSE, TRUE));
        const auto menus = CentredMenus();
        ASSERT_EQ(menus.size(), 1U);
        EXPECT_EQ(menus[0].choices, c.choices) << c.u32Kind << "/" << c.u32Transducer;
        EXPECT_EQ(menus[0].values, c.values) << c.u32Kind << "/" << c.u32Transducer;
        EXPECT_FALSE(menus[0].bDisplay);
        EXPECT_TRUE(menus[0].bLoop);
    }
    // Removed so that later cases find no transducer or DODID setting, as on a unit that has not
    // reported any.
    for (const FOURCHARID fcid : {FCID("YST2"), FCID("YST3"), FCID("YCIE"), FCID("YCJE")}) {
        H_DATABASE_vDeleteEntry(fcid);
    }
}

// With SK12 at 1, PLUS acts on the chart speed. As no other task registers a menu for it, the
// remote has to send its own slider before the key can step anything.
TEST_F(Remote, PlusOnChartSpeedShowsTheRemotesOwnSlider)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SK12"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // The database entry and the task's copy of the binding are set separately; here both have to
    // say 1.
    T_BTREMOTE_vSetSelected(FCID("SK12"), 1);
    Quiet();
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_PRESS, 0);
    // Also drops the key event that PLUS put into the same mailbox, which this case does not
    // check.
    const auto menus = CentredMenus();
    ASSERT_EQ(menus.size(), 1U) << "the chart speed has no menu of its owner";
    EXPECT_EQ(menus[0].eControl, M_SLIDER);
    EXPECT_EQ(menus[0].fcid, FCID("SSSP"));
    EXPECT_TRUE(menus[0].bDisplay);
    Button(REMOTE_KEY_PLUS, REMOTE_KEY_RELEASE, 300);
    // Puts the task and the database back to choice 0, in the same two places.
    T_BTREMOTE_vSetSelected(FCID("SK12"), 0);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SK12"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

// Choices count from 0 while the names count from 1, so choice 18 is "Palette 19". The first
// choice past the end of a list, 19 or 12, and a title that is no colour list leave the caller's
// text as it was.
TEST(RemoteBox, ColourListsShowThePaletteName)
{
    struct CASE {
        const char *const *pTitle;
        U32 u32Choice;
        const char *pcWant;
    };
    const CASE aCases[] = {
        {Sonar_Colors, 0, "Palette 1"},      {Sonar_Colors, 18, "Palette 19"},
        {Sonar_Colors, 19, "kept"},          {Remote_Imaging_Colors, 11, "Palette 12"},
        {Remote_Imaging_Colors, 12, "kept"}, {SI_Colors, 3, "Palette 4"},
        {RTS_Window, 0, "kept"},
    };
    shell_test::SetLanguage(LANGUAGE_ENGLISH); // the names are texts of the language an earlier case left
    for (const CASE &c : aCases) {
        // Filled afresh for each row, so that "kept" cannot be a leftover of the row before.
        char ac[MENU_VALUE_STRING_BYTES] = "kept";
        T_BTREMOTE_vPaletteName(c.pTitle, c.u32Choice, ac, sizeof ac);
        EXPECT_STREQ(ac, c.pcWant) << c.u32Choice;
    }
}

// The notice is drawn by the same function as the confirmation box; the flag selects it. The
// accessor returns a reference, so the case can set the flag without a pairing and must clear it
// again.
TEST_F(RemoteScreens, SyncCompleteNotice)
{
    T_BTREMOTE_bSyncCompleteFlag() = TRUE;
    Compare(T_BTREMOTE_vRenderMessageBox, "remote_sync_complete");
    T_BTREMOTE_bSyncCompleteFlag() = FALSE;
}

// The key tables are shared data that T_BTREMOTE_vFollowSonar2D and T_BTREMOTE_vFollowImaging
// rewrite from the database. Both name and target of the display frequency change with DODID, and
// the ice tables depend on the transducer too.
TEST(RemoteTables, DisplayFrequencyActionsFollowTheSonar)
{
    struct CASE {
        bool bDodid2D;
        U32 u32Transducer2D;
        const char *const *pName;
        FOURCHARID fcidNormal;
        FOURCHARID aIceRows[3];
    };
    // With transducer 27 and DODID the ice tables lose the target of row 0 and gain those of rows
    // 1 and 2, while the normal 2-D table still points to YCFT.
    const CASE aCases[] = {
        {false, 20, Remote_2D_Display_Frequency, FCID("SSSV"), {FCID("SSSV"), 0, 0}},
        {true, 20, Remote_2D_DODID_Display_Frequency, FCID("YCFT"), {FCID("YCFT"), 0, 0}},
        {true, 27, Remote_2D_DODID_Display_Frequency, FCID("YCFT"), {0, FCID("SICR"), FCID("SICA")}},
    };
    for (const CASE &c : aCases) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YCFE"), c.bDodid2D ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YST1"), c.u32Transducer2D, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
        T_BTREMOTE_vFollowSonar2D();
        EXPECT_EQ(s_KeyActionSonar2D_Menu[0].pString, c.pName);
        EXPECT_EQ(s_KeyActionSonar2D_Menu[0].fcid, c.fcidNormal);
        // The two ice tables must agree in their first three rows, so one expectation serves both.
        for (const REMOTE_KEY_ACTION *pTable : {s_KeyActionICE_Flasher_Menu, s_KeyActionICE_Sonar2D_Menu}) {
            EXPECT_EQ(pTable[0].pString, c.pName);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(pTable[i].fcid, c.aIceRows[i]) << "transducer " << c.u32Transducer2D << ", row " << i;
            }
        }
    }
    for (bool bDodid : {false, true}) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YCIE"), bDodid ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YCJE"), bDodid ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        T_BTREMOTE_vFollowImaging();
        EXPECT_EQ(s_KeyActionSonarDI_Menu[0].pString, bDodid ? DI_DODID_Display_Frequency : DI_Display_Frequency);
        // The display frequency is row 2 in the SI table but row 0 in the DI table.
        EXPECT_EQ(s_KeyActionSonarSI_Menu[2].pString, bDodid ? SI_DODID_Display_Frequency : SI_Display_Frequency);
    }
    for (const FOURCHARID fcid : {FCID("YCFE"), FCID("YST1"), FCID("YCIE"), FCID("YCJE")}) {
        H_DATABASE_vDeleteEntry(fcid);
    }
    // Deleting the entries does not touch the tables, so they are built once more; otherwise the
    // DODID names would stay for the cases that follow.
    T_BTREMOTE_vFollowSonar2D();
    T_BTREMOTE_vFollowImaging();
}

// A change of a followed sonar value must rebuild the key table and register the menus again, and
// a repeated notice must do neither, or each database update would flood the menu task.
TEST_F(Remote, SonarChangesRegisterTheMenusAgainWithTheirNewNames)
{
    Generic(BLUETOOTH_TYPE_HELLO, 0); // the dongle is heard: the menus are registered
    // Drops the first registration, so that the counts below come from the notices alone.
    Quiet();
    // Writes the value, delivers the matching notice by hand and returns how many menu items and
    // submenus were registered in answer. Both steps are needed: the notice triggers the work, and
    // the tables are built from the database.
    auto notice = [](FOURCHARID fcid, U32 u32Value) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        MESSAGE_NEW_DATA m{};
        m.Header.Cmd = CMD_ID_NEW_DATA;
        m.FourCharId = fcid;
        m.dbValue.u32Val = u32Value;
        T_BTREMOTE_vHandleMessage(&m.Header);
        int nRegistered = 0;
        for (const auto &r : shell_test::Drain(M_MENU)) {
            nRegistered += r.eCmd == CMD_ID_REGISTER_MENU_ITEM || r.eCmd == CMD_ID_REGISTER_SUB_MENU ? 1 : 0;
        }
        return nRegistered;
    };
    // Compared with 0 and not with a fixed count, so the case does not depend on how many entries
    // the menus have.
    EXPECT_GT(notice(FCID("YCFE"), 1), 0) << "2-D DODID on: the 2-D menus again";
    EXPECT_EQ(s_KeyActionSonar2D_Menu[0].pString, Remote_2D_DODID_Display_Frequency);
    EXPECT_EQ(notice(FCID("YCFE"), 1), 0) << "the same value again changes nothing";
    EXPECT_GT(notice(FCID("YCIE"), 1), 0) << "DI DODID on: the DI menus again";
    EXPECT_EQ(s_KeyActionSonarDI_Menu[0].pString, DI_DODID_Display_Frequency);
    for (const FOURCHARID fcid : {FCID("YCFE"), FCID("YCIE")}) {
        H_DATABASE_vDeleteEntry(fcid);
    }
    // The tables outlive this case; rebuilding them without the two entries brings the plain names
    // back.
    T_BTREMOTE_vFollowSonar2D();
    T_BTREMOTE_vFollowImaging();
}
