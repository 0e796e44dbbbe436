// The start-up's pure pieces: the state decision over the unit's facts, the
// personal text lines, the burn-in note and the wait for the NVRAM task.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "linuxsvc.h"
#include "t_startup.h"

namespace {

// Checks the start-up helpers on plain data, without running a start-up. The state decision, the
// key sequences and the NVRAM wait are driven from tables whose rows run under SCOPED_TRACE, so a
// failure names its row. The text helpers write into buffers the caller owns, and their tests use
// short or unterminated ones to reach the limits. Two tests carry state between calls: a run
// counter passed by pointer from press to press, and a static clock that must be set again for
// each row. The last test pins the order of a mailbox table.
constexpr U32 kNoSerial = 0xFFFFFFFF;

// Rows are filled by position, so a fact added to STARTUP_FACTS shifts the expected values too.
// The burn-in flag has no column because the test derives it from eState.
struct DecisionCase {
    const char *pcName;
    STARTUP_FACTS facts;
    SYSTEM_STATE eState;
    BOOLEAN bConnected;
    BOOLEAN bNote;
    S32 s32Timer;
};

// Facts: ice transducer, detected, SDEN exists, SDEN, SSEN exists, SSEN,
// SENU exists, SENU.
const DecisionCase s_aDecisions[] = {
    {"transducer and serial: normal run", {FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, 1234}, STATE_NORMAL_RUN, TRUE,
     FALSE, 0},
    {"no transducer, no serial: burn-in", {FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, kNoSerial}, STATE_BURN_IN,
     FALSE, TRUE, 3000},
    {"a transducer does not end burn-in", {FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, kNoSerial}, STATE_BURN_IN,
     FALSE, TRUE, 3000},
    {"no transducer, serial set: store demo", {FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, 1234},
     STATE_POINT_OF_SALE, FALSE, TRUE, 0},
    {"demo switched off: normal run, connected", {FALSE, FALSE, TRUE, FALSE, TRUE, TRUE, TRUE, kNoSerial},
     STATE_NORMAL_RUN, TRUE, FALSE, 0},
    {"sonar switched off: normal run", {FALSE, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, 1234}, STATE_NORMAL_RUN, FALSE,
     FALSE, 0},
    {"ice transducer with demo: pre-sale", {TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, 1234},
     STATE_PRE_POINT_OF_SALE, FALSE, FALSE, 0},
    {"ice transducer, no demo key: normal run", {TRUE, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, 1234},
     STATE_NORMAL_RUN, FALSE, FALSE, 0},
    {"no serial key at all counts as set", {FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, 0}, STATE_POINT_OF_SALE,
     FALSE, TRUE, 0},
};

// The order of precedence shows in pairs of rows. With nothing detected and both switches TRUE,
// serial 1234 gives the store demo and 0xFFFFFFFF gives burn-in. Once SDEN is FALSE, the same
// 0xFFFFFFFF gives a normal run that reports a connected transducer although none was detected.
TEST(StartupDecision, StateFollowsTransducerSerialAndSwitches)
{
    for (const DecisionCase &c : s_aDecisions) {
        SCOPED_TRACE(c.pcName);
        STARTUP_DECISION d = T_STARTUP_sDecideState(&c.facts);
        EXPECT_EQ(d.eState, c.eState);
        EXPECT_EQ(d.bTransducerConnected, c.bConnected);
        EXPECT_EQ(d.bShowNotDetected, c.bNote);
        EXPECT_EQ(d.s32TransducerTimer, c.s32Timer);
        EXPECT_EQ(d.bBurnIn, c.eState == STATE_BURN_IN ? TRUE : FALSE);
    }
}

// Folds the count and the lines into one string, so a single comparison covers both: "A", an empty
// line and "B" become "3:[A][][B]".
std::string s_Lines(const char *pcText, U32 u32Size)
{
    // Left uninitialised, so the loop may read only the first n lines, and each of those must end
    // in a zero.
    char acLines[STARTUP_PERSONAL_LINES][STARTUP_PERSONAL_LINE_CHARS];
    int n = T_STARTUP_nSplitPersonalText(pcText, u32Size, acLines);
    std::string out = std::to_string(n) + ":";
    for (int i = 0; i < n; ++i) {
        out += std::string("[") + acLines[i] + "]";
    }
    return out;
}

TEST(StartupPersonalText, SplitsOnByteThreeAndStaysBounded)
{
    EXPECT_EQ(s_Lines("", 1), "0:");
    // The size counts the closing zero: A, two separators, B and the zero make 5. Two separators
    // side by side keep an empty line between them.
    EXPECT_EQ(s_Lines("A\3\3B", 5), "3:[A][][B]");
    EXPECT_EQ(s_Lines("\3X", 3), "2:[][X]");
    // More separators than lines: the rest is dropped.
    EXPECT_EQ(s_Lines("a\3b\3c\3d\3e", 10), "4:[a][b][c][d]");
    // A block without its zero ends at its size; a long line is cut.
    char acBlock[252];
    // Fills all 252 bytes and leaves no zero, so only the size passed in can stop the reading.
    std::memset(acBlock, 'x', sizeof(acBlock));
    std::string s = s_Lines(acBlock, sizeof(acBlock));
    // One character less than the line's size, because the last place is taken by the zero.
    EXPECT_EQ(s, "1:[" + std::string(STARTUP_PERSONAL_LINE_CHARS - 1, 'x') + "]");
}

TEST(StartupBurnIn, ClockIsCappedAndTextBounded)
{
    char ac[64];
    T_STARTUP_vFormatBurnIn(ac, sizeof(ac), "OK", FALSE, 0);
    EXPECT_STREQ(ac, "Burn-In OK");
    // 3723 s is 1 * 3600 + 2 * 60 + 3, hence 01:02:03. The clock text ends with a blank.
    T_STARTUP_vFormatBurnIn(ac, sizeof(ac), "OK", TRUE, 3723);
    EXPECT_STREQ(ac, "Burn-In OK 01:02:03 ");
    // 360005 s would need three digits for the hours, so the whole clock stops at 99:59:59. The
    // empty state text still leaves its two surrounding blanks.
    T_STARTUP_vFormatBurnIn(ac, sizeof(ac), "", TRUE, 100 * 3600 + 5);
    EXPECT_STREQ(ac, "Burn-In  99:59:59 ");
    // A state text too long for the 55 characters is left out, the clock stays.
    std::string longText(60, 's');
    T_STARTUP_vFormatBurnIn(ac, sizeof(ac), longText.c_str(), TRUE, 1);
    EXPECT_STREQ(ac, "Burn-In  00:00:01 ");
    char acSmall[8];
    // "Burn-In" and its zero fill the 8 bytes exactly; the rest is cut.
    T_STARTUP_vFormatBurnIn(acSmall, sizeof(acSmall), "OK", TRUE, 1);
    EXPECT_STREQ(acSmall, "Burn-In");
}

// A sequence as the keys give it: 'S' down, 'E' right, 'W' left, 'N' up.
struct SuperUserCase {
    const char *pcName;
    const char *pcPresses;
    // The result of the last press only; a switch earlier in the sequence shows up in nSwitches.
    SUPER_USER_STEP eLast;
    int nSwitches;
};

// Five downs and a right fail while eight downs and a right switch on: the fifth down counts as
// the first of a new run, so the eighth completes four again.
const SuperUserCase s_aSuperUserCases[] = {
    {"the run, then right: on", "SSSSE", SUPER_USER_ON, 1},
    {"the run, then left: off", "SSSSW", SUPER_USER_OFF, 1},
    {"a run one short", "SSSE", SUPER_USER_BROKEN, 0},
    {"a run one too long", "SSSSSE", SUPER_USER_BROKEN, 0},
    {"a run held on begins again", "SSSSSSSSE", SUPER_USER_ON, 1},
    {"another direction inside the run starts it again", "SSNSSSSE", SUPER_USER_ON, 1},
    {"after a switch the run is counted anew", "SSSSESE", SUPER_USER_BROKEN, 1},
    {"up instead of the switching press", "SSSSN", SUPER_USER_BROKEN, 0},
    {"right alone", "E", SUPER_USER_BROKEN, 0},
    {"a press of the run", "S", SUPER_USER_RUN, 0},
};

CURSOR_POSITION s_eCursor(char c)
{
    switch (c) {
    case 'S': return CURSOR_SOUTH;
    case 'E': return CURSOR_EAST;
    case 'W': return CURSOR_WEST;
    default: return CURSOR_NORTH;
    }
}

TEST(StartupSuperUser, ARunDownThenRightOrLeftSwitches)
{
    for (const SuperUserCase &c : s_aSuperUserCases) {
        SCOPED_TRACE(c.pcName);
        // The counter lives for one row: it has to survive from press to press, and a leftover
        // from the row before would complete a run too early.
        U32 u32Run = 0;
        SUPER_USER_STEP eStep = SUPER_USER_BROKEN;
        int nSwitches = 0;
        for (const char *p = c.pcPresses; *p != 0; ++p) {
            eStep = T_STARTUP_eSuperUserCursor(&u32Run, s_eCursor(*p), 4);
            // The comparison adds 1 for either switch and 0 otherwise, so a second, unwanted
            // switch is noticed even if the last step is right.
            nSwitches += eStep == SUPER_USER_ON || eStep == SUPER_USER_OFF;
        }
        EXPECT_EQ(eStep, c.eLast);
        EXPECT_EQ(nSwitches, c.nSwitches);
    }
}

// The NVRAM task on a clock of its own: the milliseconds slept so far decide
// whether its first key and its mailbox are there.
struct NvramClock {
    // Static, because the wait receives bare functions and no object that could hold the time.
    static inline U32 u32Now = 0;
    static inline U32 u32StartsAt = 0;
    static inline U32 u32ReadyAt = 0;
    static bool bStarted() { return u32Now >= u32StartsAt; }
    static bool bReady() { return u32Now >= u32ReadyAt; }
    // Moves the clock instead of waiting, so the 60 s row ends at once. The wait must sleep
    // between its checks, or time would stand still.
    static void vSleep(U32 u32Ms) { u32Now += u32Ms; }
};

// Two limits are at work: 5000 ms for the task to appear and 60000 ms in all for it to become
// ready. A start at 6000 misses the first limit; a start at 10 without readiness runs into the
// second.
TEST(StartupNvramWait, AStartedTaskGetsTimeToLoadAMissingOneDoesNot)
{
    constexpr U32 kNever = 0xFFFFFFFF;
    const struct {
        const char *pcName;
        U32 u32StartsAt;
        U32 u32ReadyAt;
        BOOLEAN bReady;
        U32 u32GivenUpAt; // the milliseconds spent when the wait ended
    } aCases[] = {
        {"ready at once", 0, 0, TRUE, 0},
        {"ready within the first second", 0, 20, TRUE, 20},
        {"loading on a busy disk for 30 s", 3, 30000, TRUE, 30000},
        {"never there: given up after 5 s", kNever, kNever, FALSE, 5000},
        {"appears after the 5 s: too late", 6000, 6100, FALSE, 5000},
        {"started but stuck: given up after 60 s", 10, kNever, FALSE, 60000},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcName);
        NvramClock::u32Now = 0;
        NvramClock::u32StartsAt = c.u32StartsAt;
        NvramClock::u32ReadyAt = c.u32ReadyAt;
        EXPECT_EQ(T_STARTUP_bAwaitNvram(NvramClock::bReady, NvramClock::bStarted, NvramClock::vSleep), c.bReady);
        // An exact match, so the sleeps have to add up to precisely 20 ms in the second row; a
        // coarser step would overshoot it.
        EXPECT_EQ(NvramClock::u32Now, c.u32GivenUpAt);
    }
}

TEST(StartupRelease, RunMessageGoesToTheTwentyFiveMailboxesInOrder)
{
    const MBOX aExpected[] = {M_DISPLAY, M_KEYB,  M_MENU,  M_NVRAM,   M_VIEWKEY, M_VIEW,         M_COM1A,
                              M_INLINETEST, M_TONE, M_INFO, M_ACCESSORY, M_SPEED,  M_CHART,        M_NAV,
                              M_NMEA,    M_ALARM, M_PCCOM, M_WTEMP,   M_BATTERY, M_PING,         M_PROCESS,
                              M_HISTORY, M_SYSTIME_EDIT,   M_MESSAGEBOX, M_BT_REMOTE};
    // Equal byte sizes keep the loop's index inside both arrays and stop the build when a mailbox
    // is added to one list only.
    static_assert(sizeof(aExpected) == sizeof(T_STARTUP_aRunSystemMailboxes));
    for (size_t i = 0; i < std::size(aExpected); ++i) {
        EXPECT_EQ(T_STARTUP_aRunSystemMailboxes[i], aExpected[i]) << "position " << i;
    }
}

} // namespace
