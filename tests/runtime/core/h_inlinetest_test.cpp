// The production-test hooks: the keypad walk with its clicks and texts, the
// reading checks at their limits, the backlight steps, the file check and
// the checksum check that "SNMV" short-cuts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "h_database.h"
#include "h_inlinetest.h"
#include "item_priority.h"
#include "l_sema.h"
#include "linuxsvc.h"
#include "platform_path.h"

namespace {

enum Click { NONE, GOOD, BAD };

// The click the last call gave (the semaphores are events: a wait takes it).
Click s_eClick()
{
    // A zero-tick wait polls and returns at once. GOOD is asked first, so if both clicks were set
    // this call would return GOOD and leave BAD for the next one.
    if (L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == lsSUCCESS) {
        return GOOD;
    }
    if (L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == lsSUCCESS) {
        return BAD;
    }
    return NONE;
}

// Builds one key event. A caller that gives no direction sends CURSOR_UP, which is why the cursor
// releases in the table name no direction.
MSG_KEY_CHANGE s_Key(U32 u32Key, KEY_STATE eState, CURSOR_POSITION eCursor = CURSOR_UP)
{
    MSG_KEY_CHANGE key{};
    key.key = u32Key;
    key.state = eState;
    key.cursor = eCursor;
    key.count = 1;
    return key;
}

class InlineTest : public ::testing::Test {
protected:
    // The database starts empty, so a reading has no entry until a test writes it. Both click
    // semaphores are set pending too, because a click left over from earlier would be taken by the
    // first s_eClick and blamed on the wrong key.
    void SetUp() override
    {
        H_DATABASE_vInit();
        (void)L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
        (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    }
};

TEST_F(InlineTest, KeypadWalkAdvancesFallsBackAndNamesEachEvent)
{
    // Each row sets its own step before the call, so rows may jump about the walk. In these rows
    // the expected press moves an even step to the next odd one and the release moves it on: View
    // takes 0 to 1, then 1 to 2. A wrong press on an odd step drops back to the even one before
    // it, as Cursor East does from 9 to 8, and on an even step it stays. Step 16 is the exception,
    // where Power returns to 0.
    const struct {
        MSG_KEY_CHANGE key;
        U32 u32StepBefore;
        U32 u32StepAfter;
        Click eClick;
        const char *pcText;
    } steps[] = {
        {s_Key(KEYBIT_MENU, KEY_DOWN), 0, 0, BAD, "Menu Key--Pressed"},
        {s_Key(KEYBIT_VIEW, KEY_DOWN), 0, 1, GOOD, "View Key--Pressed"},
        {s_Key(KEYBIT_VIEW, KEY_UP), 1, 2, NONE, "View Key--Released"},
        {s_Key(KEYBIT_POWER, KEY_DOWN), 2, 2, BAD, "Power Key--Pressed"},
        {s_Key(KEYBIT_MENU, KEY_UP), 2, 2, NONE, "Menu Key--Released"},
        {s_Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_EAST), 9, 8, BAD, "Cursor East Key--Pressed"},
        {s_Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_NORTH), 8, 9, GOOD, "Cursor North Key--Pressed"},
        {s_Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_NORTH), 9, 8, BAD, "Cursor North Key--Pressed"}, // a repeat
        {s_Key(KEYBIT_CURSOR, KEY_UP), 9, 10, NONE, "Cursor Key--Released"},
        {s_Key(KEYBIT_CURSOR, KEY_UP), 10, 10, NONE, "Cursor Key--Released"},
        {s_Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_NORTH_EAST), 10, 10, NONE, "Pressed"},
        {s_Key(KEYBIT_CURSOR, KEY_UP), 15, 16, NONE, "Cursor Key--Released"},
        {s_Key(KEYBIT_POWER, KEY_DOWN), 16, 0, BAD, "Power Key--Pressed"},
        {s_Key(0x40, KEY_DOWN), 4, 4, BAD, "Pressed"},
    };
    // Both texts live outside the loop because the handler carries them from call to call. After
    // the View press, acLast holds "View Key--Pressed" and acPrevious "Menu Key--Pressed".
    char acLast[INLINETEST_ACTION_TEXT_BYTES] = "";
    char acPrevious[INLINETEST_ACTION_TEXT_BYTES] = "";
    std::string sBefore;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.pcText + std::string(" at ") + std::to_string(s.u32StepBefore));
        U32 u32Step = s.u32StepBefore;
        H_INLINETEST_vHandleKeypadTest(&s.key, &u32Step, acLast, acPrevious);
        EXPECT_EQ(u32Step, s.u32StepAfter);
        EXPECT_EQ(s_eClick(), s.eClick);
        EXPECT_STREQ(acLast, s.pcText);
        // The first row has no earlier text to compare with, so the check starts at the second.
        if (!sBefore.empty()) {
            EXPECT_EQ(acPrevious, sBefore);
        }
        sBefore = acLast;
    }
}

TEST_F(InlineTest, ReadingsAreJudgedAtTheirLimits)
{
    U32 u32Shown = 0;
    // Nothing is stored under "IVLT" yet, hence PENDING. The battery check takes its upper limit
    // first (14, then 10), while the temperature and speed checks below take the lower limit
    // first.
    EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Shown, 14, 10), PENDING);
    // The update calls return FALSE when the value was stored, so EXPECT_FALSE checks for success.
    // The battery is judged on the rounded value: 14.4 becomes 14 and passes, 14.5 becomes 15 and
    // fails.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IVLT"), 14.4f, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Shown, 14, 10), PASS);
    EXPECT_EQ(u32Shown, 14u);
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("IVLT"), 14.5f, P_NORMAL));
    EXPECT_EQ(H_INLINETEST_eBatteryVoltage(&u32Shown, 14, 10), FAIL);
    EXPECT_EQ(u32Shown, 15u);

    // A stale transducer temperature is still judged; a stale sensor one is not.
    for (FOURCHARID fcid : {FCID("ITMT"), FCID("ITMS")}) {
        // The time-out of 0 makes both entries stale at once. The same 20.6 then gives PASS, shown
        // as 21, for one check and PENDING for the other.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(fcid, 20.6f, P_NORMAL, D_UNKNOWN, nullptr, 0));
    }
    EXPECT_EQ(H_INLINETEST_eTestTransducerWaterTemperatue(&u32Shown, 10, 30), PASS);
    EXPECT_EQ(u32Shown, 21u);
    EXPECT_EQ(H_INLINETEST_eTestSpeedWaterTemperatue(&u32Shown, 10, 30), PENDING);
    EXPECT_EQ(H_INLINETEST_eTestSpeed(&u32Shown, 0, 5), PENDING);
    // Speed is judged before rounding, unlike the battery: 5.2 is over the limit of 5 and fails,
    // although the value shown is 5.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), 5.2f, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    EXPECT_EQ(H_INLINETEST_eTestSpeed(&u32Shown, 0, 5), FAIL);
    EXPECT_EQ(u32Shown, 5u);
    EXPECT_EQ(H_INLINETEST_eAccessoryPort(nullptr), PENDING);
}

TEST_F(InlineTest, BacklightStepsThroughItsThreeLevels)
{
    // The first call finds no "SBAK" and sets 3. The five rounds run past 10 to show that the
    // level wraps to 3 and climbs again.
    for (U32 u32Level : {3u, 6u, 10u, 3u, 6u}) {
        H_INLINETEST_eTestBackLight();
        U32 u32 = 0;
        ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SBAK"), &u32, nullptr, nullptr));
        EXPECT_EQ(u32, u32Level);
    }
}

TEST_F(InlineTest, FilesAndChecksums)
{
    char acPath[PLATFORM_MAX_PATH];
    ASSERT_TRUE(PLATFORM_bMapPath("/usr/corvel/a.txt", acPath, sizeof acPath));
    // The directory is the mapped path up to its last slash. The result of mkdir is ignored
    // because the directory may already exist; a real failure shows up when fopen returns null.
    mkdir(std::string(acPath).substr(0, std::string(acPath).rfind('/')).c_str(), 0755);
    FILE *pFile = std::fopen(acPath, "w");
    ASSERT_NE(pFile, nullptr);
    std::fputs("chart\n", pFile);
    std::fclose(pFile);
    // With FALSE a readable first file is enough. With TRUE the second path is needed as well:
    // null fails, and a file compared with itself passes.
    EXPECT_EQ(H_INLINETEST_eCheckNand("/usr/corvel/a.txt", nullptr, FALSE), PASS);
    EXPECT_EQ(H_INLINETEST_eCheckNand("/usr/corvel/a.txt", nullptr, TRUE), FAIL);
    EXPECT_EQ(H_INLINETEST_eCheckNand("/usr/corvel/a.txt", "/usr/corvel/a.txt", TRUE), PASS);
    EXPECT_EQ(H_INLINETEST_eCheckNand(nullptr, nullptr, FALSE), FAIL);
    EXPECT_EQ(H_INLINETEST_eCheckNand(nullptr, nullptr, TRUE), FAIL);

    // A list whose name would be a command line to a shell is only a name.
    ASSERT_TRUE(PLATFORM_bMapPath("/usr/corvel/sums.md5", acPath, sizeof acPath));
    pFile = std::fopen(acPath, "w");
    ASSERT_NE(pFile, nullptr);
    // The list uses the md5sum layout of sum, two spaces and name. The name is relative to the
    // list's own directory, where a.txt was written above. This sum is wrong on purpose, so the
    // check must fail and leave "SNMV" unset.
    std::fputs("0000000000000000000000000000000f  a.txt\n", pFile);
    std::fclose(pFile);
    EXPECT_FALSE(H_INLINETEST_bVerifyMapChecksums("/usr/corvel/sums.md5"));
    EXPECT_FALSE(H_INLINETEST_bVerifyMapChecksums("/usr/corvel/none.md5; touch /tmp/x"));
    pFile = std::fopen(acPath, "w");
    std::fputs("ee0bf9ea2fe390199374a979f7e032ec  a.txt\n", pFile); // md5 of "chart\n"
    std::fclose(pFile);
    EXPECT_TRUE(H_INLINETEST_bVerifyMapChecksums("/usr/corvel/sums.md5"));
    // Starts FALSE so that a TRUE can only have come from the database, where the passing check
    // stored it.
    BOOLEAN bStored = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SNMV"), &bStored, nullptr, nullptr));
    EXPECT_TRUE(bStored);
    // Clears the stored pass; otherwise the missing list on the next line would pass through the
    // short-cut.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), FALSE, P_TESTMODE, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    EXPECT_FALSE(H_INLINETEST_bVerifyMapChecksums("/usr/corvel/none.md5"));
    // Once passed, the tool is not run again: even a missing list passes.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), TRUE, P_TESTMODE, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    EXPECT_TRUE(H_INLINETEST_bVerifyMapChecksums("/usr/corvel/none.md5"));
}

} // namespace
