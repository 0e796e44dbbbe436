// The production-test hooks. They run on the production-test task's thread
// and keep only the backlight position of their own.
#include "h_inlinetest.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <string>
#include <sys/wait.h>

#include "h_database.h"
#include "item_priority.h"
#include "l_sema.h"
#include "linuxsvc.h"
#include "platform_path.h"
#include "platform_run.h"
#include "u_mmc.h"

// Writes in this file whose result is cast away ((void)): test-mode keys written at the test's own priority,
// whose stronger owner is meant to win.


namespace {

const U32 s_au32BacklightLevels[] = {3, 6, 10}; // low, medium, maximum
// The next level's position; the sequence wraps after its three levels.
std::atomic<U32> s_u32Sequence{0};

bool s_bFetchFloat(FOURCHARID fcid, bool bValidNeeded, float *pf)
{
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchFloat(fcid, pf, &bValid, nullptr) == FALSE) {
        return false;
    }
    return !bValidNeeded || bValid != FALSE;
}

U32 s_u32Rounded(float f)
{
    return static_cast<U32>(f + 0.5f);
}

TEST_RESULT s_eWithin(FOURCHARID fcid, bool bValidNeeded, U32 *pu32Display, S16 s16Minimum, S16 s16Maximum)
{
    float f = 0;
    if (!s_bFetchFloat(fcid, bValidNeeded, &f)) {
        return PENDING;
    }
    if (pu32Display != nullptr) {
        *pu32Display = s_u32Rounded(f);
    }
    return (f >= s16Minimum && f <= s16Maximum) ? PASS : FAIL;
}

void s_vAppend(char *pcText, const char *pcMore)
{
    const size_t uLength = strnlen(pcText, INLINETEST_ACTION_TEXT_BYTES);
    std::snprintf(pcText + uLength, INLINETEST_ACTION_TEXT_BYTES - uLength, "%s", pcMore);
}

const char *s_pcKeyName(const MSG_KEY_CHANGE *pKey)
{
    switch (pKey->key) {
    case KEYBIT_POWER: return "Power Key--";
    case KEYBIT_VIEW: return "View Key--";
    case KEYBIT_MENU: return "Menu Key--";
    case KEYBIT_EXIT: return "Exit Key--";
    case KEYBIT_CURSOR:
        switch (pKey->cursor) {
        case CURSOR_NORTH: return "Cursor North Key--";
        case CURSOR_SOUTH: return "Cursor South Key--";
        case CURSOR_EAST: return "Cursor East Key--";
        case CURSOR_WEST: return "Cursor West Key--";
        case CURSOR_UP: return "Cursor Key--";
        default: return "";
        }
    default: return "";
    }
}

// The down step of a button or cursor direction, -1 for none.
int s_nDownStep(const MSG_KEY_CHANGE *pKey)
{
    switch (pKey->key) {
    case KEYBIT_VIEW: return TESTING_KEY_VIEW_DOWN;
    case KEYBIT_MENU: return TESTING_KEY_MENU_DOWN;
    case KEYBIT_EXIT: return TESTING_KEY_EXIT_DOWN;
    case KEYBIT_POWER: return TESTING_KEY_POWER_DOWN;
    case KEYBIT_CURSOR:
        switch (pKey->cursor) {
        case CURSOR_NORTH: return TESTING_KEY_CURSOR_NORTH_DOWN;
        case CURSOR_SOUTH: return TESTING_KEY_CURSOR_SOUTH_DOWN;
        case CURSOR_EAST: return TESTING_KEY_CURSOR_EAST_DOWN;
        case CURSOR_WEST: return TESTING_KEY_CURSOR_WEST_DOWN;
        default: return -1;
        }
    default: return -1;
    }
}

// The down step of the key now under test.
U32 s_u32FallBack(U32 u32Step)
{
    return u32Step > LAST_KEY ? 0 : (u32Step & ~1u);
}

void s_vClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void s_vAdvance(const MSG_KEY_CHANGE *pKey, U32 *pu32Step)
{
    const bool bPress = pKey->state == KEY_DOWN;
    const U32 u32Step = *pu32Step;
    if (pKey->key == KEYBIT_CURSOR && pKey->cursor == CURSOR_UP) {
        if (u32Step >= TESTING_KEY_CURSOR_NORTH_UP && u32Step <= LAST_KEY && (u32Step & 1u) != 0) {
            *pu32Step = u32Step + 1;
        }
        return;
    }
    const int nDown = s_nDownStep(pKey);
    if (nDown < 0) {
        // A diagonal or illegal direction changes nothing; an unknown key bit
        // is a wrong key.
        if (pKey->key != KEYBIT_CURSOR) {
            s_vClick(false);
        }
        return;
    }
    const U32 u32Down = static_cast<U32>(nDown);
    if (u32Step == u32Down) {
        if (bPress) {
            *pu32Step = u32Step + 1;
            s_vClick(true);
        }
        return;
    }
    // A button's release at its own up step passes it; the cursor's up step
    // is passed by the release report alone.
    if (pKey->key != KEYBIT_CURSOR && u32Step == u32Down + 1) {
        if (!bPress) {
            *pu32Step = u32Step + 1;
        }
        return;
    }
    *pu32Step = s_u32FallBack(u32Step);
    if (bPress || pKey->key == KEYBIT_CURSOR) {
        s_vClick(false);
    }
}

} // namespace

TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32 *pu32Display, S16 s16Minimum, S16 s16Maximum)
{
    return s_eWithin(FCID("ITMS"), true, pu32Display, s16Minimum, s16Maximum);
}

TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32 *pu32Display, S16 s16Minimum, S16 s16Maximum)
{
    return s_eWithin(FCID("ITMT"), false, pu32Display, s16Minimum, s16Maximum);
}

TEST_RESULT H_INLINETEST_eTestSpeed(U32 *pu32Display, S16 s16Minimum, S16 s16Maximum)
{
    return s_eWithin(FCID("ISTW"), false, pu32Display, s16Minimum, s16Maximum);
}

TEST_RESULT H_INLINETEST_eBatteryVoltage(U32 *pu32Display, S16 s16Maximum, S16 s16Minimum)
{
    float f = 0;
    if (!s_bFetchFloat(FCID("IVLT"), true, &f)) {
        return PENDING;
    }
    const U32 u32Rounded = s_u32Rounded(f);
    if (pu32Display != nullptr) {
        *pu32Display = u32Rounded;
    }
    const S32 s32Rounded = static_cast<S32>(u32Rounded);
    return (s32Rounded < s16Minimum || s32Rounded > s16Maximum) ? FAIL : PASS;
}

TEST_RESULT H_INLINETEST_eAccessoryPort(U32 *)
{
    BOOLEAN b = FALSE;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("AC01"), &b, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return PENDING;
    }
    return b != FALSE ? PASS : FAIL;
}

void H_INLINETEST_vHandleKeypadTest(const MSG_KEY_CHANGE *pKey, U32 *peStep, char *pcLastAction,
                                    char *pcPreviousAction)
{
    if (pKey == nullptr || peStep == nullptr || pcLastAction == nullptr || pcPreviousAction == nullptr) {
        return;
    }
    if (pcLastAction[0] != '\0') {
        std::snprintf(pcPreviousAction, INLINETEST_ACTION_TEXT_BYTES, "%s", pcLastAction);
        pcLastAction[0] = '\0';
    }
    s_vAppend(pcLastAction, s_pcKeyName(pKey));
    s_vAdvance(pKey, peStep);
    if (pKey->state == KEY_DOWN) {
        s_vAppend(pcLastAction, "Pressed");
    } else if (pKey->state == KEY_UP) {
        s_vAppend(pcLastAction, "Released");
    }
}

void H_INLINETEST_eTestBackLight(void)
{
    const U32 u32Position = s_u32Sequence.load() % 3;
    (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), s_au32BacklightLevels[u32Position], P_TESTMODE);
    s_u32Sequence = (u32Position + 1) % 3;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

TEST_RESULT H_INLINETEST_eCheckNand(const char *pcFile1, const char *pcFile2, BOOLEAN bBothRequired)
{
    int nPassed = 0;
    for (const char *pc : {pcFile1, pcFile2}) {
        if (FILE *pFile = pc != nullptr ? U_MMC_pOpenFile(pc, "rb") : nullptr) {
            std::fclose(pFile);
            ++nPassed;
        }
    }
    if (bBothRequired != FALSE) {
        return nPassed == 2 ? PASS : FAIL;
    }
    return nPassed > 0 ? PASS : FAIL;
}

BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char *pcChecksumList)
{
    BOOLEAN bDone = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SNMV"), &bDone, nullptr, nullptr) != FALSE && bDone != FALSE) {
        return TRUE;
    }
    char acList[PLATFORM_MAX_PATH];
    if (pcChecksumList == nullptr || PLATFORM_bMapPath(pcChecksumList, acList, sizeof acList) == FALSE) {
        return FALSE;
    }
    // The checksum tool is started with an argument vector, not through the
    // shell: the list's name is a file name, never a command line. It runs
    // in the list's folder, where the list's relative names point.
    std::string sFolder(acList);
    sFolder.erase(sFolder.find_last_of('/') + 1);
    const char *const apcArgs[] = {"md5sum", "-c", acList, nullptr};
    const int nStatus = PLATFORM_nRunProgramQuietly(apcArgs, sFolder.c_str());
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        return FALSE;
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SNMV"), TRUE, P_TESTMODE, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    return TRUE;
}
