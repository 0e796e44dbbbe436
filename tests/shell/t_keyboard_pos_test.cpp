// The store-demonstration script: the line reader, the command words and the
// commands' effects and errors, one step at a time on scripts made here,
// and the message layer against a step that holds the script state.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "kernel_test_support.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "shell_test_support.h"
#include "item_priority.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "pos_script_english.h"
#include "t_keyboard_pos.h"
#include "l_mbox.h"
#include "t_view_task.h"
#include "test_root.h"
#include "u_view.h"
#include "u_wstring.h"

namespace {

class PosScript : public ::testing::Test {
protected:
    std::string m_script;
    void use(const std::string &s)
    {
        m_script = s;
        T_KEYBOARD_vUsePOSScript(m_script.data(), static_cast<U32>(m_script.size()));
        // No preamble here: its VIEW presses are a step each.
        while (T_KEYBOARD_pPOSScriptState()->u32PreambleCount > 0) {
            EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 10000u);
        }
    }
    const POS_SCRIPT_STATE &state() { return *T_KEYBOARD_pPOSScriptState(); }
};

TEST_F(PosScript, LineReaderSkipsCommentsAndBlanksAndWraps)
{
    use("  // a comment\r\n\r\nWAIT 1   \r\n\n\tKEY VIEW\nlast");
    char acLine[100];
    U32 u32Offset = 0;
    EXPECT_EQ(T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr), COMMENT_LINE);
    EXPECT_EQ(T_KEYBOARD_eGetScriptLine(acLine, &u32Offset, nullptr), VALID_LINE);
    EXPECT_STREQ(acLine, "WAIT 1");
    EXPECT_EQ(m_script.substr(u32Offset, 6), "WAIT 1");
    EXPECT_EQ(T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr), VALID_LINE);
    EXPECT_STREQ(acLine, "KEY VIEW");
    EXPECT_EQ(T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr), VALID_LINE);
    EXPECT_STREQ(acLine, "last");
    EXPECT_EQ(state().u32ReadOffset, 0u); // the end of the text wraps to its start
    // A line longer than the line buffer is cut, not written past it.
    use(std::string(300, 'x') + "\nWAIT 1\n");
    EXPECT_EQ(T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr), VALID_LINE);
    EXPECT_EQ(std::strlen(acLine), 99u);
}

TEST_F(PosScript, CommandWordsAndTrim)
{
    const struct {
        const char *pcLine;
        POS_COMMAND eCommand;
    } words[] = {
        {"chapter BASIC", CHAPTER},     {"ENDCHAPTER", END_CHAPTER},   {"View sonar", CHANGE_VIEW},
        {"key VIEW", CHANGE_KEY},       {"WAIT\t2", WAIT},             {"set SBAK 5", SET_DB_ITEM},
        {"PHOTO x", PHOTO},             {"splash", SPLASH},            {"ExitMessageBox", EXIT_MESSAGE_BOX},
        {"BALLOON 1", BALLOON},         {"endballoon", END_BALLOON},   {"NOBALLOON", NO_BALLOON},
        {"MOREINFO A", MORE_INFO},      {"ENDMOREINFO", END_MORE_INFO}, {"SELECTCHAPTER x", SELECT_CHAPTER},
        {"SUBCHAPTER 2", SUB_CHAPTER},  {"", BAD_COMMAND},             {"JUMP", BAD_COMMAND},
        {"WAITWAITWAITWAITWAIT", BAD_COMMAND},
    };
    for (const auto &w : words) {
        EXPECT_EQ(T_KEYBOARD_eGetCommand(w.pcLine), w.eCommand) << w.pcLine;
    }
    char acText[] = "sonar view   // the main view";
    EXPECT_STREQ(T_KEYBOARD_psTrim(acText), "sonar view");
}

TEST_F(PosScript, CommandsTakeEffectAndTimeTheNextStep)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SBAK"), 10, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    use("CHAPTER BASIC intro\nWAIT 2.55\nWAIT 0\nset SBAK 0x5\nset SDBO 010\nSPLASH\nNOBALLOON\n"
        "BALLOON 10 20 300 2 \"Title here\"\nfirst line\nsecond line\nENDBALLOON\nendchapter\n");
    const U32 au32Next[] = {100, 2500, 0, 300, 300, 100, 100, 100, 100};
    for (U32 u32Expected : au32Next) {
        EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), u32Expected);
    }
    EXPECT_EQ(state().eError, NO_ERROR);
    U32 u32 = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SBAK"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 5u);
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SDBO"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 8u); // octal
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("CVEW"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 1u);
    EXPECT_STREQ(state().acBalloonTitle, "Title here");
    EXPECT_STREQ(state().acBalloonText, "first line\nsecond line\n\r");
    EXPECT_EQ(state().balloonAnchor.x, 10);
    EXPECT_EQ(state().u32BalloonWidth, 300u);
    EXPECT_EQ(state().pointerAnchor.x, -1);
    EXPECT_EQ(state().s32ActiveChapter, 0);
    // ENDCHAPTER plays the chapter again from the line after its head.
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 2500u);
}

TEST_F(PosScript, ErrorsStopTheScriptWithTheirText)
{
    const struct {
        const char *pcScript;
        ERROR_CODE eError;
    } cases[] = {
        {"set SBAK\n", ERR_NO_FCID_DATA},
        {"set\n", ERR_NO_FCID},
        {"VIEW\n", ERR_NO_VIEW},
        {"VIEW no such view // a comment\n", ERR_BAD_VIEW},
        {"KEY\n", ERR_NO_KEY},
        {"KEY SPACE\n", ERR_BAD_KEY},
        {"WAIT\n", ERR_NO_WAIT},
        {"BALLOON\n", ERR_NO_BALLOON},
        {"BALLOON 10 20\n", ERR_BALLOON_PARAMETERS},
        {"PHOTO\n", ERR_NO_NAME},
        {"PHOTO nothere.png\n", ERR_NO_PHOTO},
        {"CHAPTER\n", ERR_NO_CHAPTER},
        {"MOREINFO MISSING\nENDMOREINFO\n", ERR_NO_CHAPTER},
        {"MOREINFO X\n", ERR_NO_CHAPTER}, // no ENDMOREINFO: the search ends
        {"SELECTCHAPTER DEFAULT 3\nSUBCHAPTER 2\n", ERR_NO_CHAPTER},
        {"SELECTCHAPTER ICE 3\n", ERR_NO_CHAPTER},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcScript);
        use(c.pcScript);
        EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), POS_NO_STEP);
        EXPECT_EQ(state().eError, c.eError);
        EXPECT_STRNE(T_KEYBOARD_pcPOSErrorText(c.eError), "");
        // The script stands still until it is restarted.
        EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), POS_NO_STEP);
    }
}

// The photos keep the names the script writes ("PHOTO2.png"), though the
// command upper-cases the name it looks for.
TEST_F(PosScript, PhotoIsFoundUnderTheNameTheScriptWrites)
{
    const std::string sPhoto = test_support::HostPath("/usr/corvel/posphoto/480_800/PHOTO2.png");
    std::filesystem::create_directories(std::filesystem::path(sPhoto).parent_path());
    FILE *pFile = std::fopen(sPhoto.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);
    use("PHOTO PHOTO2.png\nWAIT 1\n");
    T_KEYBOARD_u32ProcessPOSScript();
    EXPECT_EQ(state().eError, NO_ERROR);
    std::filesystem::remove(sPhoto);
}

// The demonstration runs on its timer alone: with none left it would stand
// still for good, so the unit ends as on any fatal error (status 10).
TEST_F(PosScript, NoTimerLeftForTheDemonstrationIsFatal)
{
    EXPECT_EXIT(
        {
            T_KEYBOARD_vPOSStateChanged(STATE_NORMAL_RUN); // gives back a timer of an earlier start
            while (L_TIMER_Allocate() != nullptr) {
            }
            T_KEYBOARD_vPOSStateChanged(STATE_POINT_OF_SALE);
        },
        testing::ExitedWithCode(10), "");
    std::ifstream log(test_support::DataDir() + "/FATAL.LOG");
    const std::string sLog((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(sLog.find("error: No POS timer in "), std::string::npos) << sLog;
}

void s_vNoDrawing(BITMAP *, WINDOW_SPECIFICATION *) {}

// The built-in script plays its whole chapter, back to the chapter's start,
// without an error: every view it names is found among the views the unit
// registers (a view's name is its display key's text), and every photo it
// names is in the photo folder as the build makes it (the keyboard task looks
// a photo up; loading it is the card task's, which does not run here).
TEST_F(PosScript, BuiltInScriptPlaysItsChapterThrough)
{
    const struct {
        LAYER_ID layer;
        FOURCHARID fcid;
        TEXT_TABLE name;
    } views[] = {{SONAR_VIEW_PRIORITY, FCID("Tsvw"), Sonar_View}, {KEELSIGHT_VIEW_PRIORITY, FCID("Tkvw"), Keelsight_View}};
    // The view task's mailbox, served here.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    for (const auto &v : views) {
        (void)H_DATABASE_bUpdateEverythingBoolean(v.fcid, TRUE, P_NORMAL, D_UNKNOWN, v.name, DB_TIMEOUT_NEVER);
        ASSERT_TRUE(U_VIEW_bRegisterLayer(s_vNoDrawing, v.layer, USED_BY_NONE, 0, v.fcid, TRUE, nullptr, nullptr,
                                          nullptr));
    }
    for (GENERIC_MESSAGE *p = L_MBOX_Receive(M_VIEW); p != nullptr; p = L_MBOX_Receive(M_VIEW)) {
        T_VIEW_vHandleMessage(p);
    }
    const std::filesystem::path folder = test_support::HostPath("/usr/corvel/posphoto/480_800");
    std::filesystem::create_directories(folder);
    for (const auto &photo : std::filesystem::directory_iterator(POS_PHOTO_DIR)) {
        std::filesystem::copy_file(photo.path(), folder / photo.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    use(kPosEnglishScript);
    ASSERT_NE(T_KEYBOARD_u32ProcessPOSScript(), POS_NO_STEP); // its CHAPTER line
    const U32 u32ChapterStart = state().u32ReadOffset;
    int nSteps = 0;
    do {
        ASSERT_NE(T_KEYBOARD_u32ProcessPOSScript(), POS_NO_STEP)
            << T_KEYBOARD_pcPOSErrorText(state().eError) << " after step " << nSteps;
        ++nSteps;
    } while (state().u32ReadOffset != u32ChapterStart && nSteps < 1000);
    EXPECT_EQ(state().u32ReadOffset, u32ChapterStart) << "the chapter never ended";
    EXPECT_GT(nSteps, 50);
    std::filesystem::remove_all(folder);
    T_VIEW_vReset();
}

// A card slot's change restarts the demonstration when the card holds
// POSDemo.txt, and only in the store-demonstration state: the subscription to
// the slots outlasts that state.
TEST_F(PosScript, ACardWithItsFileRestartsOnlyTheStoreDemonstration)
{
    const std::string sFile = test_support::HostPath("/mnt/mmc0/POSDemo.txt");
    std::filesystem::create_directories(std::filesystem::path(sFile).parent_path());
    FILE *pFile = std::fopen(sFile.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    std::fclose(pFile);
    use("WAIT 1\nWAIT 2\n");
    ASSERT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 1000u);
    const U32 u32Played = state().u32ReadOffset;
    T_KEYBOARD_vPOSNewData(FCID("CSD0"), TRUE);
    EXPECT_EQ(state().u32ReadOffset, u32Played) << "restarted outside the store demonstration";
    T_KEYBOARD_vPOSStateChanged(STATE_POINT_OF_SALE);
    T_KEYBOARD_vPOSNewData(FCID("CSD1"), TRUE); // that slot's card has no such file
    EXPECT_EQ(state().u32ReadOffset, u32Played);
    T_KEYBOARD_vPOSNewData(FCID("CSD0"), TRUE);
    EXPECT_EQ(state().u32ReadOffset, 0u);
    EXPECT_EQ(state().u32PreambleCount, 7u);
    T_KEYBOARD_vPOSStateChanged(STATE_NORMAL_RUN);
    std::filesystem::remove(sFile);
    // What the state changes sent the view and keyboard tasks, which do not run here.
    for (MBOX mbox : {M_VIEW, M_KEYB}) {
        for (GENERIC_MESSAGE *p = L_MBOX_Receive(mbox); p != nullptr; p = L_MBOX_Receive(mbox)) {
            H_MEMORY_vDumpMail(p);
        }
    }
}

TEST_F(PosScript, ChaptersOfferedJumpedToAndEnded)
{
    use("CHAPTER MAIN\nSELECTCHAPTER DEFAULT 2 ICE 5\nWAIT 1\nSUBCHAPTER 2\nMOREINFO extra\nWAIT 3\nENDMOREINFO\n"
        "WAIT 4\nENDCHAPTER\nCHAPTER EXTRA\nskipped head line\nWAIT 7\nENDCHAPTER\n");
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 100u); // CHAPTER MAIN
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 100u); // SELECTCHAPTER: on to SUBCHAPTER 2
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 100u); // MOREINFO
    EXPECT_EQ(state().eError, NO_ERROR);
    EXPECT_TRUE(state().bMoreInfo);
    EXPECT_EQ(state().s32StackTop, 1);
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 3000u); // the offer's own lines go on
    // Cursor right takes the offer: the chapter is played from the line after
    // the one after its head.
    MSG_KEY_CHANGE key{};
    key.key = KEYBIT_CURSOR;
    key.cursor = CURSOR_EAST;
    key.state = KEY_DOWN;
    T_KEYBOARD_vHandleKeys(&key);
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 7000u);
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 100u); // its ENDCHAPTER: back after ENDMOREINFO
    EXPECT_EQ(state().s32ActiveChapter, 0);
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), 4000u);
}

// The message layer draws from the script state only while it holds it: a
// frame that finds the keyboard task in a step draws no message (and asks
// for another frame) instead of reading the state under the step's hands.
TEST_F(PosScript, MessageWaitsForTheStateAStepHolds)
{
    use("VIEW\n");
    EXPECT_EQ(T_KEYBOARD_u32ProcessPOSScript(), POS_NO_STEP);
    ASSERT_EQ(state().eError, ERR_NO_VIEW);
    std::atomic<S32> s32Locked{1};
    (void)L_SEMA_SetPending(SEMA_USER_TEST);
    (void)L_SEMA_SetPending(SEMA_DATA_COMPLETE);
    ASSERT_EQ(KTEST_s32Start(NAVTASK,
                             [&] {
                                 s32Locked = L_MUTEX_LockWait(RES_POS_TUTORIAL);
                                 (void)L_SEMA_Signal(SEMA_DATA_COMPLETE);
                                 (void)L_SEMA_WaitTicks(SEMA_USER_TEST, 20000);
                                 (void)L_MUTEX_Unlock(RES_POS_TUTORIAL);
                                 (void)L_SEMA_Signal(SEMA_DATA_COMPLETE);
                             }),
              lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 20000), lsSUCCESS);
    ASSERT_EQ(s32Locked.load(), lsSUCCESS);
    BITMAP *pBlank = shell_test::NewScreen(0);
    BITMAP *pScreen = shell_test::NewScreen(0);
    const size_t uBytes = static_cast<size_t>(pScreen->__u32PixelWidthOfBuffer) * 480 * sizeof(COLOR);
    (void)L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
    EXPECT_EQ(std::memcmp(pBlank->pBuffer, pScreen->pBuffer, uBytes), 0) << "drawn from a state held elsewhere";
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_VIEW_UPDATE, 0), lsSUCCESS) << "no other frame asked for";
    (void)L_SEMA_Signal(SEMA_USER_TEST);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 20000), lsSUCCESS);
    T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
    EXPECT_NE(std::memcmp(pBlank->pBuffer, pScreen->pBuffer, uBytes), 0);
    G_BUFFERS_vFreeFullScreenBitmap(pBlank);
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
}

// The script's notices and balloons are 8-bit text in every language: in a
// 16-bit language they are drawn widened, not walked as 16-bit text past
// their ends (which the sanitized build reports).
TEST_F(PosScript, NoticesAndBalloonsAreDrawnInEveryLanguage)
{
    const struct {
        const char *pcScript;
        U32 u32Steps;
    } scenes[] = {
        {"VIEW\n", 1},
        {"BALLOON 10 20 300 2 \"Title here\"\nfirst line\nsecond line\nENDBALLOON\nWAIT 9\n", 1},
    };
    // Balloons are shown while "SDBV" is on.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    for (U32 u32Language : {U32(LANGUAGE_ENGLISH), U32(LANGUAGE_KOREAN)}) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), u32Language, P_NORMAL, D_UNKNOWN, nullptr,
                                                      0xFFFFFFFF));
        U_WSTRING_vUpdateCurrentLanguage();
        for (const auto &scene : scenes) {
            SCOPED_TRACE(std::string(scene.pcScript) + " in language " + std::to_string(u32Language));
            use(scene.pcScript);
            for (U32 u32Step = 0; u32Step < scene.u32Steps; ++u32Step) {
                (void)T_KEYBOARD_u32ProcessPOSScript();
            }
            BITMAP *pBlank = shell_test::NewScreen(0);
            BITMAP *pScreen = shell_test::NewScreen(0);
            const size_t uBytes = static_cast<size_t>(pScreen->__u32PixelWidthOfBuffer) * 480 * sizeof(COLOR);
            T_KEYBOARD_vDrawPOSMessage(pScreen, nullptr);
            EXPECT_NE(std::memcmp(pBlank->pBuffer, pScreen->pBuffer, uBytes), 0);
            G_BUFFERS_vFreeFullScreenBitmap(pBlank);
            G_BUFFERS_vFreeFullScreenBitmap(pScreen);
        }
    }
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL, D_UNKNOWN, nullptr,
                                                  0xFFFFFFFF));
    U_WSTRING_vUpdateCurrentLanguage();
}

} // namespace
