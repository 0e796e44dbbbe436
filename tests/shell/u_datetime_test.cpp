// The date and time dialog: its keys as a table of steps, the refusal of
// dates that do not exist, and its panel drawn at its coordinates.
#include <gtest/gtest.h>

#include <vector>

#include "g_buffers.h"
#include "g_pixel.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "linuxsvc.h"
#include "u_datetime.h"

namespace {

// Drives the date and time dialog through its key handler and checks three things it leaves
// behind: a good or bad key click semaphore, the six field values with the focus index, and the
// messages in the view mailbox. Steps are run in order against state that the dialog keeps between
// key presses, so each expected value depends on the steps before it. The fixture sets the dialog
// up again and empties mailboxes and clicks before each test. The last test instead draws the
// panel into a bitmap and samples pixels.
enum CLICK { NONE, GOOD, BAD };

struct STEP {
    U32 key;
    CURSOR_POSITION cursor;
    CLICK click;
};

constexpr STEP N{KEYBIT_CURSOR, CURSOR_NORTH, GOOD};
constexpr STEP S{KEYBIT_CURSOR, CURSOR_SOUTH, GOOD};
constexpr STEP E{KEYBIT_CURSOR, CURSOR_EAST, GOOD};
constexpr STEP W{KEYBIT_CURSOR, CURSOR_WEST, GOOD};

void s_vDrain(MBOX mbox)
{
    // Received mail belongs to the receiver, so each message is freed here; a null pointer means
    // the mailbox is empty.
    for (GENERIC_MESSAGE *p = L_MBOX_Receive(mbox); p != nullptr; p = L_MBOX_Receive(mbox)) {
        H_MEMORY_vDumpMail(p);
    }
}

class DateTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        U_DATETIME_vDateTimeSetup();
        // Closed() looks at one message only, so anything queued during setup has to go first.
        s_vDrain(M_VIEW);
        s_vDrain(M_KEYB);
        L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
        L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    }
    void TearDown() override
    {
        s_vDrain(M_VIEW);
        s_vDrain(M_KEYB);
    }
    static void Press(const STEP &step)
    {
        MSG_KEY_CHANGE msg{};
        msg.header.Cmd = CMD_ID_KEY_CHANGE;
        msg.key = step.key;
        msg.state = KEY_DOWN;
        msg.cursor = step.cursor;
        U_DATETIME_bHandleKeys(&msg);
        // A successful wait also consumes the click, so the next step cannot see this one. Both
        // semaphores are checked, which lets NONE demand silence and GOOD or BAD exclude the
        // other.
        const bool bGood = L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 1) == 0;
        const bool bBad = L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 1) == 0;
        EXPECT_EQ(step.click == GOOD, bGood) << "key " << step.key << " cursor " << step.cursor;
        EXPECT_EQ(step.click == BAD, bBad) << "key " << step.key << " cursor " << step.cursor;
    }
    static void Run(std::initializer_list<STEP> steps)
    {
        for (const STEP &step : steps) {
            Press(step);
        }
    }
    static std::vector<U32> Values()
    {
        // Order is hours, minutes, seconds, month, day, year; the dialog writes all six through
        // the bare pointer.
        std::vector<U32> values(6);
        U_DATETIME_vValues(values.data());
        return values;
    }
    // The dialog closed: its layer removal is the first view message.
    static bool Closed()
    {
        // Takes one message per call, so a second call judges the next one; an empty mailbox gives
        // false.
        auto *pMsg = reinterpret_cast<MSG_UNREGISTER_LAYER *>(L_MBOX_Receive(M_VIEW));
        const bool bClosed = pMsg != nullptr && pMsg->header.Cmd == CMD_ID_UNREGISTER_LAYER &&
                             pMsg->layer == DATETIME_MENU_LAYER;
        if (pMsg != nullptr) {
            H_MEMORY_vDumpMail(pMsg);
        }
        return bClosed;
    }
};

TEST_F(DateTimeTest, FieldsWrapAtTheirLimits)
{
    EXPECT_EQ((std::vector<U32>{0, 0, 0, 0, 0, 0}), Values());
    // Hours down from 0; the month and the day start at 1 on the first north.
    Run({E, S, E, E, E, E, N, E, N, E, S, N});
    // The first south takes hours from 0 to 23. Four easts then pass minutes, seconds and one stop
    // without a value to reach the month.
    EXPECT_EQ((std::vector<U32>{23, 0, 0, 1, 1, 0}), Values());
    EXPECT_EQ(8U, U_DATETIME_u32Focus());
    Run({S, S});
    // The year runs 0 to 38, so two souths go 0, 38, 37.
    EXPECT_EQ(37U, Values()[5]);
    Run({N, N});
    EXPECT_EQ(0U, Values()[5]); // 38 up wraps to 0
}

TEST_F(DateTimeTest, ButtonsRefuseTheDirectionsTheyHaveNot)
{
    constexpr STEP BadNorth{KEYBIT_CURSOR, CURSOR_NORTH, BAD};
    constexpr STEP BadWest{KEYBIT_CURSOR, CURSOR_WEST, BAD};
    constexpr STEP BadSouth{KEYBIT_CURSOR, CURSOR_SOUTH, BAD};
    constexpr STEP BadEast{KEYBIT_CURSOR, CURSOR_EAST, BAD};
    Run({BadNorth, BadWest, S, BadWest, S, BadSouth, BadEast});
    // Focus 0 is the lowest button, two souths from the start.
    EXPECT_EQ(0U, U_DATETIME_u32Focus());
    Run({{KEYBIT_MENU, CURSOR_UP, BAD}});
}

TEST_F(DateTimeTest, ExitWithoutChangesClosesAtOnce)
{
    Run({{KEYBIT_EXIT, CURSOR_UP, NONE}});
    EXPECT_TRUE(Closed());
}

TEST_F(DateTimeTest, ADateThatDoesNotExistIsRefusedAndTheDialogStays)
{
    // 30 February 2000.
    Run({S, E, N, N, E});
    for (int i = 0; i < 30; ++i) {
        Press(N);
    }
    Run({E, E});
    // Year 0 counts as 2000, a leap year, so day 30 fails where 29 passes.
    EXPECT_EQ((std::vector<U32>{0, 0, 0, 2, 30, 0}), Values());
    Run({{KEYBIT_EXIT, CURSOR_UP, GOOD}, {KEYBIT_CURSOR, CURSOR_EAST, BAD}});
    // The refusal puts the focus on the day, so the single south below turns 30 into 29.
    EXPECT_EQ(7U, U_DATETIME_u32Focus());
    EXPECT_FALSE(Closed());
    // 29 February exists in 2000: the confirmation saves and closes.
    Run({S, {KEYBIT_EXIT, CURSOR_UP, GOOD}, E});
    EXPECT_TRUE(Closed());
    EXPECT_EQ(2U, U_DATETIME_u32Focus());
}

TEST_F(DateTimeTest, TheConfirmationRefusesExitOnSaveAndDiscardsOnWest)
{
    Run({E, N, W, S, S});
    // The north on hours made a change, so Exit now asks first. The steps below need this focus,
    // hence the assert.
    ASSERT_EQ(0U, U_DATETIME_u32Focus());
    Run({{KEYBIT_EXIT, CURSOR_UP, GOOD}, {KEYBIT_EXIT, CURSOR_UP, BAD}, W});
    EXPECT_TRUE(Closed());
}

TEST_F(DateTimeTest, PanelIsDrawnAtItsCoordinates)
{
    for (U32 u32Entry : {64U, 67U, 68U, 71U, 129U, 131U}) {
        // Each entry gets a value naming its own index, so a pixel tells which entry painted it.
        gCOLOR_pcolColorTable[u32Entry] = static_cast<COLOR>(0x2000 + u32Entry);
    }
    BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
    WINDOW_SPECIFICATION spec{};
    U_DATETIME_vDrawDateTimeMenu(pBitmap, &spec);
    // Dialog coordinates count up from the bottom, bitmap rows down from the top: y 105 is row
    // 374.
    auto at = [&](S32 x, S32 y) { return G_PIXEL_colorGetPhysicalPixel(pBitmap, x, 479 - y); };
    EXPECT_EQ(0x2000 + 67, at(400, 105));  // panel outline, bottom edge
    EXPECT_EQ(0x2000 + 129, at(400, 200)); // panel body
    EXPECT_EQ(0x2000 + 64, at(400, 430));  // header bar
    EXPECT_EQ(0x2000 + 64, at(312, 290));  // the focused "Time" button is filled
    EXPECT_NE(0x2000 + 64, at(312, 183));  // "Date" is not
    EXPECT_EQ(0, at(287, 200));            // nothing left of the panel
    G_BUFFERS_vFreeFullScreenBitmap(pBitmap);
}

} // namespace
