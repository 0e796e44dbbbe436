// The pure pieces of the start-up: the state decision, the personal text,
// the burn-in note, the super-user sequence and the wait for the NVRAM task.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "t_startup.h"

// Applies its rules in order of precedence: ice transducer, sonar or demo switched off, missing
// serial number, detection. A stored setting counts only when its Exists flag is set, so an absent
// demo or sonar record never acts as "off".
STARTUP_DECISION T_STARTUP_sDecideState(const STARTUP_FACTS *pFacts)
{
    STARTUP_DECISION d{};
    d.eState = STATE_NORMAL_RUN;
    d.s32TransducerTimer = 3000;
    if (pFacts->bIceTransducer != FALSE) {
        d.s32TransducerTimer = 0;
        d.eState = (pFacts->bDemoExists != FALSE && pFacts->bDemo != FALSE) ? STATE_PRE_POINT_OF_SALE
                                                                              : STATE_NORMAL_RUN;
    }
    d.bTransducerConnected = pFacts->bDetected;
    if (pFacts->bDemoExists != FALSE && pFacts->bDemo == FALSE) {
        d.bTransducerConnected = TRUE;
    }
    // Overrides what the ice branch chose: an ice unit with demo on but sonar stored as off leaves
    // STATE_PRE_POINT_OF_SALE for STATE_NORMAL_RUN, with the timer at 0.
    if ((pFacts->bSonarExists != FALSE && pFacts->bSonar == FALSE) ||
        (pFacts->bDemoExists != FALSE && pFacts->bDemo == FALSE)) {
        d.eState = STATE_NORMAL_RUN;
        d.s32TransducerTimer = 0;
        return d;
    }
    if (pFacts->bIceTransducer != FALSE) {
        return d;
    }
    // A serial record that is absent is not "no serial": such a unit without a transducer goes to
    // point of sale with timer 0, while one that holds 0xFFFFFFFF goes to burn-in, keeps the 3000
    // and ignores detection.
    bool bNoSerial = pFacts->bSerialExists != FALSE && pFacts->u32Serial == 0xFFFFFFFF;
    if (bNoSerial) {
        d.bTransducerConnected = FALSE;
    } else if (d.bTransducerConnected != FALSE) {
        d.s32TransducerTimer = 0;
        d.eState = STATE_NORMAL_RUN;
        return d;
    }
    d.bShowNotDetected = TRUE;
    if (bNoSerial) {
        d.eState = STATE_BURN_IN;
        d.bBurnIn = TRUE;
    } else {
        d.s32TransducerTimer = 0;
        d.eState = STATE_POINT_OF_SALE;
    }
    return d;
}

// Character 3 ends a line. The result counts lines begun, so "A", 3, "B" gives 2 and a trailing 3
// adds an empty line; empty text gives 0.
int T_STARTUP_nSplitPersonalText(const char *pcText, U32 u32Size,
                                 char acLines[STARTUP_PERSONAL_LINES][STARTUP_PERSONAL_LINE_CHARS])
{
    std::memset(acLines, 0, sizeof(char) * STARTUP_PERSONAL_LINES * STARTUP_PERSONAL_LINE_CHARS);
    if (u32Size == 0 || pcText[0] == '\0') {
        return 0;
    }
    int nLine = 0;
    U32 u32Col = 0;
    for (U32 i = 0; i < u32Size && pcText[i] != '\0'; ++i) {
        if (pcText[i] == 3) {
            if (++nLine == STARTUP_PERSONAL_LINES) {
                return nLine;
            }
            // Characters beyond the line's width are dropped until the next break; the last column
            // keeps the zero from the memset as terminator.
            u32Col = 0;
        } else if (u32Col + 1 < STARTUP_PERSONAL_LINE_CHARS) {
            acLines[nLine][u32Col++] = pcText[i];
        }
    }
    return nLine + 1;
}

void T_STARTUP_vFormatBurnIn(char *pcOut, U32 u32Size, const char *pcFlashState, BOOLEAN bTimeSet, S64 s64Elapsed)
{
    constexpr std::size_t kMaxChars = 55;
    // One byte is kept for the terminator, so a buffer of 0 or 1 bytes is left untouched.
    std::size_t nLimit = u32Size == 0 ? 0 : std::min<std::size_t>(kMaxChars, u32Size - 1);
    if (nLimit == 0) {
        return;
    }
    pcOut[0] = '\0';
    char acTime[32] = "";
    if (bTimeSet != FALSE) {
        // Held to 99:59:59 so that the hours keep two digits; 3725 seconds gives " 01:02:05 ".
        S64 s = s64Elapsed < 0 ? 0 : (s64Elapsed > 359999 ? 359999 : s64Elapsed);
        std::snprintf(acTime, sizeof(acTime), " %02d:%02d:%02d ", static_cast<int>(s / 3600),
                      static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    }
    for (const char *pc : {"Burn-In", " ", pcFlashState, static_cast<const char *>(acTime)}) {
        // A piece that does not fit is left out whole, and a shorter one after it may still go in.
        if (pc == nullptr || std::strlen(pcOut) + std::strlen(pc) > nLimit) {
            continue;
        }
        std::strcat(pcOut, pc);
    }
}

SUPER_USER_STEP T_STARTUP_eSuperUserCursor(U32 *pu32Run, CURSOR_POSITION eCursor, U32 u32RunLength)
{
    if (eCursor == CURSOR_SOUTH) {
        // A run held too long is no run of the sequence; this press begins
        // the next one.
        *pu32Run = *pu32Run < u32RunLength ? *pu32Run + 1 : 1;
        return SUPER_USER_RUN;
    }
    // Taken before the reset, as any key but south ends the run. With a length of 5, five souths
    // and east switch on; a sixth south restarts the count at 1, so east then breaks it.
    const bool bComplete = *pu32Run == u32RunLength;
    *pu32Run = 0;
    if (bComplete && eCursor == CURSOR_EAST) {
        return SUPER_USER_ON;
    }
    if (bComplete && eCursor == CURSOR_WEST) {
        return SUPER_USER_OFF;
    }
    return SUPER_USER_BROKEN;
}

BOOLEAN T_STARTUP_bAwaitNvram(bool (*pfnReady)(void), bool (*pfnStarted)(void), void (*pfnSleepMs)(U32))
{
    // Each try's 100 ms are watched, not slept through: the start goes on as
    // soon as the key is there (usually within milliseconds).
    for (int nTry = 0, nAllowed = STARTUP_NVRAM_TRIES; nTry < nAllowed; ++nTry) {
        for (int nMs = 0; nMs < 100; ++nMs) {
            if (pfnReady()) {
                return TRUE;
            }
            pfnSleepMs(1);
        }
        // The allowance is chosen anew after each try, so a task seen to have started gets the
        // loading allowance from then on.
        nAllowed = pfnStarted() ? STARTUP_NVRAM_LOADING_TRIES : STARTUP_NVRAM_TRIES;
    }
    // One last look, for a key that arrived during the final sleep.
    return pfnReady() ? TRUE : FALSE;
}
