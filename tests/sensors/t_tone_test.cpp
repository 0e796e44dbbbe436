// The tone task's steps, driven one by one on the test's thread: the timer's
// signals are stood in for by calling the step they would wake, and the
// buzzer stand-in records what was played.
#include <gtest/gtest.h>

#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "host_devices.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "shell_test_support.h"
#include "t_tone.h"
#include "t_tone_task.h"

namespace {

// Long pulses keep the timer readings apart from the test's own pace.
const TONE_BURST kCustom = {2,
                            2,
                            {{{1100.0f, 1000.0f, 900.0f}, 4000, 0}, {{2200.0f, 2000.0f, 1800.0f}, 6000, 2000}},
                            8000};

// One call on the buzzer. A stop is recorded with 0 Hz, so the cases compare it as {false, 0}.
struct PLAYED {
    bool bStart;
    S32 s32Hertz;
    bool operator==(const PLAYED &o) const { return bStart == o.bStart && s32Hertz == o.s32Hertz; }
};
// Lets a failed comparison print "start 1000" instead of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const PLAYED &p)
{
    return os << (p.bStart ? "start " : "stop ") << p.s32Hertz;
}

class ToneTask : public ::testing::Test {
protected:
    // Leaves the task idle at its defaults, with the start-up beep played out and nothing in the
    // buzzer's record, so a case sees only the sounds it causes.
    void SetUp() override
    {
        T_TONE_vReset();
        Drain();
        // "TTON" too: the task publishes its mailbox there at its start and
        // takes any holder for a second tone task (an alarm case publishes
        // it for the tones it sends).
        for (const char *pcKey : {"STON", "STMD", "SICE", "CKCK", "TTON"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(pcKey));
        }
        HOST_BUZZER_vClear();
        T_TONE_vInit();
        // Played has already emptied the record, but Finish adds the beep's stop, hence the second
        // clear below.
        EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{true, 1000}})) << "the start-up beep";
        Finish();
        HOST_BUZZER_vClear();
    }

    void TearDown() override
    {
        T_TONE_vReset();
        Drain();
    }

    // The change notices the task's subscriptions left in its mailbox.
    static void Drain()
    {
        // Whoever receives a message owns it, so each one is freed here; the loop ends when the
        // mailbox returns null.
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_TONE)) {
            H_MEMORY_vDumpMail(pMsg);
        }
    }

    // Reading also empties the record, so each call returns only what happened since the last one.
    // Calls that ignore the result are there to discard.
    static std::vector<PLAYED> Played()
    {
        std::vector<PLAYED> out;
        for (const HOST_BUZZER_EVENT &e : HOST_BUZZER_vEvents()) {
            out.push_back({e.bStart != FALSE, e.s32Hertz});
        }
        HOST_BUZZER_vClear();
        return out;
    }

    // Plays the current tone to its end as its timer would.
    static void Finish()
    {
        // Each round ends one pulse and then its silence or gap. The bound of 100 keeps a tone
        // that repeats without end from hanging the test.
        for (int i = 0; i < 100 && T_TONE_sState().pCurrentBurst != nullptr; ++i) {
            T_TONE_vHandleTonePulseCompletion();
            T_TONE_vHandleTonePulseStart();
        }
        // A failure here leaves only this helper; the calling case carries on.
        ASSERT_EQ(T_TONE_sState().pCurrentBurst, nullptr);
    }

    // Does what a changed setting does: the value is in the database and its notice reaches the
    // handler. The notice is built here and handed over directly; any that the write itself leaves
    // in the mailbox waits for Drain.
    static void Notice(const char *pcKey, U32 u32Value)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(pcKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        // The message is taken from the heap and not freed here, so it belongs to the handler once
        // handed over.
        auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
        pMsg->Header.Cmd = CMD_ID_NEW_DATA;
        pMsg->FourCharId = shell_test::Fcid(pcKey);
        pMsg->dbValue = DB_xU32(u32Value);
        pMsg->bValid = TRUE;
        T_TONE_vHandleMessage(&pMsg->Header);
    }

    // pBurst matters only with TONE_USE_CUSTOM; a standard tone is chosen by eId and passes
    // nullptr.
    static void Play(TONE_SEQUENCE eId, const TONE_BURST *pBurst, BOOLEAN bAlarm)
    {
        auto *pMsg = static_cast<MSG_PLAY_TONE *>(H_MEMORY_pvMalloc(sizeof(MSG_PLAY_TONE)));
        pMsg->header.Cmd = CMD_ID_PLAY_TONE;
        pMsg->u32Priority = 0;
        pMsg->StandardToneID = eId;
        pMsg->pCustomTone = pBurst;
        pMsg->bAlarmTone = bAlarm;
        T_TONE_vHandleMessage(&pMsg->header);
    }

    static U32 Stored(const char *pcKey)
    {
        // Preset to a value none of the settings uses, so a missing entry cannot pass for a stored
        // one.
        U32 u32Value = 0xFFFF;
        H_DATABASE_bFetchU32(shell_test::Fcid(pcKey), &u32Value, nullptr, nullptr);
        return u32Value;
    }

    // The timer's next expiry is due within (expected - slack, expected].
    static void ExpectTimer(TICKS ticksExpected)
    {
        const TICKS ticks = T_TONE_sState().ticksTimerRemaining;
        EXPECT_LE(ticks, ticksExpected);
        // The slack of 1000 ms is added to the reading and not taken from the expected time, which
        // would go below zero for times under a second.
        EXPECT_GE(ticks + 1000, ticksExpected);
    }
};

TEST_F(ToneTask, ACustomBurstPlaysPulseByPulseWithItsSilencesAndGaps)
{
    // The burst has two pulses and is played twice. At normal pitch the middle frequency of each
    // pulse is used: 1000 Hz, then 2000 Hz.
    Play(TONE_USE_CUSTOM, &kCustom, TRUE);
    for (int nBurst = 0; nBurst < 2; ++nBurst) {
        SCOPED_TRACE(nBurst);
        EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{true, 1000}}));
        ExpectTimer(4000);
        // The completion step stops the buzzer and times the silence after the pulse; the start
        // step then begins whatever comes next.
        T_TONE_vHandleTonePulseCompletion();
        EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{false, 0}}));
        EXPECT_LE(T_TONE_sState().ticksTimerRemaining, 1u) << "a silence of 0 ms lasts 1 ms";
        T_TONE_vHandleTonePulseStart();
        EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{true, 2000}}));
        ExpectTimer(6000);
        T_TONE_vHandleTonePulseCompletion();
        ExpectTimer(2000);
        T_TONE_vHandleTonePulseStart(); // the burst is complete
        // The gap of 8000 follows only the first burst. After the second there is nothing left to
        // wait for, and the task is idle at once.
        if (nBurst == 0) {
            EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{false, 0}}));
            ExpectTimer(8000);
            // Ends the gap and starts the second burst, whose first pulse is checked at the top of
            // the loop.
            T_TONE_vHandleTonePulseStart();
        }
    }
    EXPECT_EQ(T_TONE_sState().pCurrentBurst, nullptr);
    EXPECT_EQ(T_TONE_sState().ticksTimerRemaining, 0u);
    EXPECT_EQ(T_TONE_sState().u32BurstSequence, 2u);
}

TEST_F(ToneTask, PitchChoosesTheFrequencyAndIsCorrectedIntoRange)
{
    struct CASE {
        U32 u32Written;
        U32 u32Stored;
        S32 s32FirstHertz; // of the test tone's preview (0: none)
    };
    // From PITCH_NORMAL; each row starts from the one before.
    const CASE cases[] = {{PITCH_HIGH, PITCH_HIGH, 2575}, {PITCH_HIGH, PITCH_HIGH, 0}, {7, PITCH_LOW, 875},
                          {0, PITCH_HIGH, 2575}, {PITCH_NORMAL, PITCH_NORMAL, 1575}};
    // The order of the rows matters. Writing PITCH_HIGH a second time changes nothing and so plays
    // no preview, while 7 and 0 lie outside the range and are replaced by PITCH_LOW and
    // PITCH_HIGH.
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.u32Written);
        Notice("STON", c.u32Written);
        // The preview belongs to the corrected value, so that value's notice has to be handed over
        // before the sounds are checked.
        if (c.u32Stored != c.u32Written) {
            // The corrected value comes back as a notice of its own.
            EXPECT_EQ(Stored("STON"), c.u32Stored);
            Notice("STON", c.u32Stored);
        }
        EXPECT_EQ(T_TONE_sState().ePitch, static_cast<TONE_PITCH>(c.u32Stored));
        const std::vector<PLAYED> played = Played();
        if (c.s32FirstHertz == 0) {
            EXPECT_TRUE(played.empty());
        } else {
            // ASSERT, because front() must not be called on an empty vector.
            ASSERT_FALSE(played.empty());
            EXPECT_EQ(played.front(), (PLAYED{true, c.s32FirstHertz}));
            EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_TEST, nullptr), 3000u);
        }
        // The preview is played out and its events discarded, or the next row would find them in
        // its own record.
        Finish();
        Played();
    }
}

TEST_F(ToneTask, TheSoundModeDecidesWhichRequestsSound)
{
    enum REQUEST { CLICK_GOOD, CLICK_BAD, FISH_LARGE, FISH_SMALL, TONE_PLAIN, TONE_ALARM };
    struct CASE {
        TONE_MODE eMode;
        REQUEST eRequest;
        S32 s32Hertz; // first pulse at the normal pitch; 0: silence
    };
    // Alarms-only still lets fish alarms and tones marked as alarms through, but no clicks or
    // plain tones. Silent drops even the alarms.
    const CASE cases[] = {
        {TONE_MODE_ALL, CLICK_GOOD, 1010},         {TONE_MODE_ALL, CLICK_BAD, 1010},
        {TONE_MODE_ALL, FISH_LARGE, 2090},         {TONE_MODE_ALL, TONE_PLAIN, 2070},
        {TONE_MODE_ALARMS_ONLY, CLICK_GOOD, 0},    {TONE_MODE_ALARMS_ONLY, FISH_SMALL, 1390},
        {TONE_MODE_ALARMS_ONLY, TONE_PLAIN, 0},    {TONE_MODE_ALARMS_ONLY, TONE_ALARM, 2070},
        {TONE_MODE_SILENT, FISH_LARGE, 0},         {TONE_MODE_SILENT, TONE_ALARM, 0},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::Message() << c.eMode << "/" << c.eRequest);
        Notice("STMD", c.eMode);
        switch (c.eRequest) {
        case CLICK_GOOD: T_TONE_vHandleSemaphore(SEMA_KEYCLICK_GOOD); break;
        case CLICK_BAD: T_TONE_vHandleSemaphore(SEMA_KEYCLICK_BAD); break;
        case FISH_LARGE: T_TONE_vHandleSemaphore(SEMA_FISH_ALARM_LARGE); break;
        case FISH_SMALL: T_TONE_vHandleSemaphore(SEMA_FISH_ALARM_SMALL); break;
        case TONE_PLAIN: Play(TONE_GENERAL_ALERT, nullptr, FALSE); break;
        // Plays the same burst as TONE_PLAIN by way of the custom route, so both start at 2070 Hz
        // and the difference in alarms-only mode comes from the alarm flag.
        case TONE_ALARM: Play(TONE_USE_CUSTOM, T_TONE_pFindToneBurst(TONE_GENERAL_ALERT), TRUE); break;
        }
        const std::vector<PLAYED> played = Played();
        if (c.s32Hertz == 0) {
            EXPECT_TRUE(played.empty());
        } else {
            // Comparing the whole vector also shows that one request starts exactly one pulse.
            EXPECT_EQ(played, (std::vector<PLAYED>{PLAYED{true, c.s32Hertz}}));
        }
        Finish();
        Played();
    }
}

TEST_F(ToneTask, ClicksAndFishToneWaitForNobodyWhileATonePlays)
{
    Play(TONE_ALARM_ALERT, nullptr, TRUE);
    EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{true, 2070}}));
    // Clicks and fish alarms that arrive during a tone are dropped and not queued: after Finish
    // the only event is the stop of the tone already playing.
    for (SEMA sema : {SEMA_KEYCLICK_GOOD, SEMA_KEYCLICK_BAD, SEMA_FISH_ALARM_LARGE, SEMA_FISH_ALARM_MEDIUM}) {
        T_TONE_vHandleSemaphore(sema);
    }
    EXPECT_TRUE(Played().empty());
    Finish();
    EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{false, 0}})) << "nothing was kept for later";

    // A tone request cuts the current tone off at once.
    Play(TONE_ALARM_ALERT, nullptr, TRUE);
    // Unlike a click, a tone request replaces the running tone. The new start follows the old one
    // directly, with no stop recorded between them, and the timer is set for the new pulse.
    Play(TONE_USE_CUSTOM, &kCustom, TRUE);
    EXPECT_EQ(Played(), (std::vector<PLAYED>{PLAYED{true, 2070}, PLAYED{true, 1000}}));
    EXPECT_EQ(T_TONE_sState().pCurrentBurst, &kCustom);
    ExpectTimer(4000);
}

TEST_F(ToneTask, KeyClicksFollowTheirSettingAndIceModeLimitsTheSounds)
{
    // With the click setting off, a click is silent although the sound mode is still the default
    // one.
    Notice("CKCK", FALSE);
    T_TONE_vHandleSemaphore(SEMA_KEYCLICK_GOOD);
    EXPECT_TRUE(Played().empty());
    Notice("CKCK", TRUE);
    // Ice mode changes the sound mode in the task and in the stored setting alike, and turning it
    // off brings back TONE_MODE_ALL.
    Notice("SICE", TRUE);
    EXPECT_EQ(T_TONE_sState().eMode, TONE_MODE_ALARMS_ONLY);
    EXPECT_EQ(Stored("STMD"), static_cast<U32>(TONE_MODE_ALARMS_ONLY));
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_NVRAM_UPDATE), -5) << "saved at once";
    // Put back to pending, so the signal just checked does not carry over into what follows.
    L_SEMA_SetPending(SEMA_NVRAM_UPDATE);
    Notice("SICE", FALSE);
    EXPECT_EQ(T_TONE_sState().eMode, TONE_MODE_ALL);
    // A factory reset goes back to the defaults.
    Notice("STON", PITCH_LOW);
    Finish();
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    // The pitch was moved away from its default above; otherwise the reset would have nothing
    // visible to restore.
    pMsg->Cmd = CMD_ID_RESET_POS;
    T_TONE_vHandleMessage(pMsg);
    EXPECT_EQ(Stored("STON"), static_cast<U32>(PITCH_NORMAL));
    EXPECT_EQ(Stored("STMD"), static_cast<U32>(TONE_MODE_ALL));
}

TEST_F(ToneTask, BurstsThatCannotBePlayedLeaveTheTaskIdle)
{
    // The first field is the number of pulses and the second the number of repeats. These bursts
    // have no pulse at all, a count of six with only one pulse filled in, and no repeats.
    const TONE_BURST kNoPulse = {0, -1, {}, 0};
    const TONE_BURST kSixPulses = {6, 1, {{{1.0f, 1.0f, 1.0f}, 10, 0}}, 0};
    const TONE_BURST kNeverPlayed = {1, 0, {{{1.0f, 1.0f, 1.0f}, 10, 0}}, 0};
    // The cast gives the null pointer the type of the other entries; a braced list in a range-for
    // needs one common type.
    for (const TONE_BURST *pBurst : {static_cast<const TONE_BURST *>(nullptr), &kNoPulse, &kSixPulses, &kNeverPlayed}) {
        Play(TONE_USE_CUSTOM, pBurst, TRUE);
        // 42 is not a standard tone, and an unknown id must leave the task as idle as an
        // unplayable burst does.
        Play(static_cast<TONE_SEQUENCE>(42), pBurst, TRUE);
        EXPECT_EQ(T_TONE_sState().pCurrentBurst, nullptr);
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(T_TONE_u32CalculateToneLength(TONE_USE_CUSTOM, pBurst), 0u);
    }
}

TEST(ToneLength, IsTheRepeatCountTimesABurstWithItsGap)
{
    // A repeat count of -1 means without end, which is reported as the largest 32-bit length.
    const TONE_BURST kEndless = {1, -1, {{{1.0f, 1.0f, 1.0f}, 10, 0}}, 0};
    struct CASE {
        TONE_SEQUENCE eId;
        const TONE_BURST *pBurst;
        U32 u32Length;
    };
    // kCustom lasts 2 x (4000 + 0 + 6000 + 2000 + 8000) = 40000. The gap is counted after the last
    // burst as well, although playing does not wait for it. With TONE_ALARM_ALERT the burst passed
    // along is ignored, hence 200.
    const CASE cases[] = {
        {TONE_TEST, nullptr, 3000},          {TONE_GENERAL_ALERT, nullptr, 600},
        {TONE_ALARM_ALERT, &kCustom, 200},   {TONE_KEYCLICK_BAD, nullptr, 190},
        {TONE_MEDIUM_FISH, nullptr, 120},    {TONE_USE_CUSTOM, nullptr, 0},
        {TONE_USE_CUSTOM, &kCustom, 40000},  {TONE_USE_CUSTOM, &kEndless, 0xFFFFFFFF},
    };
    for (const CASE &c : cases) {
        EXPECT_EQ(T_TONE_u32CalculateToneLength(c.eId, c.pBurst), c.u32Length) << c.eId;
    }
}

} // namespace
