// The value database: ownership and freshness, attributes, fetches,
// iteration, subscriptions with their notices, the validity poll, and the
// unit helpers of the module.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "h_profile.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "model.h"
#include "task_keys.h"
#include "unit_type.h"

namespace {

// The time the database sees in these tests. It starts well above zero, so a test can also step it
// back: 1000000 - 3600 still leaves 996400.
std::atomic<std::time_t> s_now{1000000};
std::time_t s_tFakeClock() { return s_now.load(); }

// Mailboxes no running task drains in these tests.
constexpr MBOX kMboxA = M_DUMMY;
constexpr MBOX kMboxB = M_CBUG;
constexpr MBOX kMboxC = M_DEVELOPMENT;

// What a test keeps of one received message. The message itself goes back to the allocator in
// s_Drain, so the fields are copied out and hold no pointer into it.
struct Notice {
    FOURCHARID fcid;
    U32 u32Value;
    bool bValid;
};

// Empties a mailbox and returns its notices in order of arrival. The loop ends when the receive
// returns null, so it takes what is queued at that moment and does not wait for more. Many callers
// ignore the result and use it only to discard earlier notices before counting new ones.
std::vector<Notice> s_Drain(MBOX mbox)
{
    std::vector<Notice> notices;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
        EXPECT_EQ(CMD_ID_NEW_DATA, pMsg->Cmd);
        const auto *pNew = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
        notices.push_back({pNew->FourCharId, pNew->dbValue.u32Val, pNew->bValid != FALSE});
        // The receiver owns the message. Without this each notice read would keep its block, and
        // the tests that run the allocator dry would start with fewer.
        H_MEMORY_vDumpMail(pMsg);
    }
    return notices;
}

// Gives each test an empty database, a clock that moves only when the test moves it, and three
// empty mailboxes. The tests reuse keys such as IDEP, SUDP and CCST and count on the first write
// creating them, so none may depend on what another has stored.
class DatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_now = 1000000;
        // The clock goes in before the init, so no time stamp of this test comes from another
        // clock.
        H_DATABASE_vSetClock(s_tFakeClock);
        H_DATABASE_vInit();
        for (MBOX mbox : {kMboxA, kMboxB, kMboxC}) {
            s_Drain(mbox);
        }
    }
    void TearDown() override
    {
        // Notices a test has not looked at still hold blocks; draining returns them before the
        // next test.
        for (MBOX mbox : {kMboxA, kMboxB, kMboxC}) {
            s_Drain(mbox);
        }
        H_DATABASE_vSetClock(nullptr);
    }
    static void Advance(std::time_t seconds) { s_now += seconds; }
    // Fetches a value that must exist, whether fresh or stale. The odd starting value makes a
    // fetch that reports success without writing its output show up in the caller's comparison.
    static U32 Stored(FOURCHARID fcid)
    {
        U32 u32Value = 0xDEADBEEF;
        EXPECT_TRUE(H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr));
        return u32Value;
    }
    // Starts from TRUE, so a false result must have been written by the fetch. An absent key also
    // gives false, because the fetch clears the flag then too; a test that must tell absent from
    // stale has to check the fetch's own return value.
    static bool Valid(FOURCHARID fcid)
    {
        BOOLEAN bValid = TRUE;
        H_DATABASE_bFetch(fcid, nullptr, &bValid, nullptr);
        return bValid != FALSE;
    }
};

// ---- Ownership and freshness

struct OwnershipCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *pcName;
    U32 u32Owner;       // priority of the first write
    U32 u32TimeOut;     // its time-out
    std::time_t elapsed; // seconds before the second write
    U32 u32Writer;      // priority of the second write
    bool bRefused;
};

// DatabaseTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class OwnershipTest : public DatabaseTest, public testing::WithParamInterface<OwnershipCase> {};

// One write sets owner and time-out, the clock moves, and a second writer tries. A value is fresh
// while its age is below its time-out: with time-out 4 the weaker GPS is refused at age 3 and
// accepted at age 4.
TEST_P(OwnershipTest, WeakerWriterRefusedOnlyWhileOwnerFresh)
{
    const OwnershipCase &c = GetParam();
    const FOURCHARID fcid = FCID("ILAT");
    // An update returns FALSE when the database holds the offered value afterwards and TRUE when
    // it does not. Here the key is new, so the write is accepted whatever its priority.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, 111, c.u32Owner, D_UNKNOWN, nullptr, c.u32TimeOut));
    Advance(c.elapsed);
    EXPECT_EQ(c.bRefused ? TRUE : FALSE, H_DATABASE_bUpdateValueU32(fcid, 222, c.u32Writer));
    EXPECT_EQ(c.bRefused ? 111u : 222u, Stored(fcid));
    if (!c.bRefused) {
        // The writer now owns the key: a write just weaker than it is refused
        // while its value is fresh.
        EXPECT_TRUE(H_DATABASE_bUpdateValueU32(fcid, 333, c.u32Writer + 1) || c.u32TimeOut == 0);
    }
}

// The first five cases vary strength and age around the rule; the last pairs the strongest owner
// with the weakest writer to show that time-out 0 protects nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, OwnershipTest,
    testing::Values(OwnershipCase{"DefaultAgainstEditorNever", P_NORMAL, DB_TIMEOUT_NEVER, 100000, P_DEFAULT_SETTING, true},
                    OwnershipCase{"GpsWithinTimeOut", P_EXTERNAL_GPS, 4, 3, P_INTERNAL_GPS, true},
                    OwnershipCase{"GpsAtTimeOut", P_EXTERNAL_GPS, 4, 4, P_INTERNAL_GPS, false},
                    OwnershipCase{"EqualPriorityOverwrites", P_NORMAL, DB_TIMEOUT_NEVER, 0, P_NORMAL, false},
                    OwnershipCase{"StrongerOverwrites", P_DEFAULT_SETTING, DB_TIMEOUT_NEVER, 0, P_NORMAL, false},
                    OwnershipCase{"TimeOutZeroIsAlwaysStale", P_HIGHEST, 0, 0, P_UNOWNED, false}),
    [](const testing::TestParamInfo<OwnershipCase> &info) { return std::string(info.param.pcName); });

TEST_F(DatabaseTest, RefusedWriteOfTheStoredValueReportsNoDifference)
{
    const FOURCHARID fcid = FCID("SUDP");
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, U_FEET, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, U_FEET, P_DEFAULT_SETTING));
    // Being refused here also proves that the equal write above did not take ownership. Had it
    // done so, the owner would now be P_DEFAULT_SETTING, and an equal priority overwrites.
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(fcid, U_METRES, P_DEFAULT_SETTING));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, U_METRES, P_NORMAL)); // the editor wins again
    EXPECT_EQ(static_cast<U32>(U_METRES), Stored(fcid));
}

TEST_F(DatabaseTest, TimeOutZeroIsStaleAndAZeroRewriteKeepsTheTimeOut)
{
    const FOURCHARID fcidZero = FCID("IZER");
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcidZero, 5, P_NORMAL, D_UNKNOWN, nullptr, 0));
    BOOLEAN bValid = TRUE;
    // Presence and validity are separate answers: the fetch succeeds and delivers the value, while
    // the flag says it is stale.
    EXPECT_TRUE(H_DATABASE_bFetch(fcidZero, nullptr, &bValid, nullptr));
    EXPECT_FALSE(bValid);

    const FOURCHARID fcidTen = FCID("ITEN");
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcidTen, 5, P_NORMAL, D_DEPTH, nullptr, 10));
    // A time-out of 0 only counts when the write creates the entry. On an existing entry it leaves
    // the stored one, here 10, while the value itself changes to 6.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcidTen, 6, P_NORMAL, D_DEPTH, nullptr, 0));
    DB_ATTRIBUTES extras{};
    H_DATABASE_bFetch(fcidTen, nullptr, nullptr, &extras);
    EXPECT_EQ(10u, extras.u32TimeOut);
    // Both writes were at the same clock time, so the age is now 9, below 10; one second more
    // makes it 10 and stale.
    Advance(9);
    EXPECT_TRUE(Valid(fcidTen));
    Advance(1);
    EXPECT_FALSE(Valid(fcidTen));
}

TEST_F(DatabaseTest, NeverExpiringValueStaysValid)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("TMNU"), M_MENU, P_NORMAL));
    // About three years. A key created by a plain value update gets the time-out "never", so no
    // age makes it stale.
    Advance(100000000);
    EXPECT_TRUE(Valid(FCID("TMNU")));
}

TEST_F(DatabaseTest, ClockSetBackKeepsValueYoung)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDEP"), 5, P_NORMAL, D_DEPTH, nullptr, 4));
    Advance(-3600);
    EXPECT_FALSE(Valid(FCID("IDEP"))); // an unsigned age: a clock set back is a huge age
    // The clock is now 2 seconds past the write, and 2 is below 4. The value is valid again
    // without a new write, because a fetch works out the age from the stamp each time and does not
    // store the verdict.
    Advance(3600 + 2);
    EXPECT_TRUE(Valid(FCID("IDEP")));
}

// A refused writer may still supply the description of a value. This matters when a plain value
// update, which carries no data type or texts, creates the key before the code that knows its
// attributes runs.
TEST_F(DatabaseTest, RefusedWriteAdoptsAttributesOnlyWhenEntryHasNone)
{
    const FOURCHARID fcid = FCID("SDEP");
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 7, P_NORMAL));
    // TRUE speaks for the value only: 8 is turned away and 7 stays, yet the data type and the unit
    // texts are taken over.
    EXPECT_TRUE(H_DATABASE_bUpdateEverythingU32(fcid, 8, P_DEFAULT_SETTING, D_DEPTH, m, DB_TIMEOUT_NEVER));
    DB_ATTRIBUTES extras{};
    U32 u32Value = 0;
    H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, &extras);
    EXPECT_EQ(7u, u32Value);
    EXPECT_EQ(D_DEPTH, extras.DataType);
    // The cast makes this a comparison of addresses, so the entry refers to the caller's own text
    // table and that table must outlive it.
    EXPECT_EQ(static_cast<const char *const *>(m), extras.ppcText);

    // Now that it has attributes, another refused write changes nothing.
    EXPECT_TRUE(H_DATABASE_bUpdateEverythingU32(fcid, 9, P_DEFAULT_SETTING, D_SPEED, ft, 5));
    H_DATABASE_bFetch(fcid, nullptr, nullptr, &extras);
    EXPECT_EQ(D_DEPTH, extras.DataType);
    EXPECT_EQ(DB_TIMEOUT_NEVER, extras.u32TimeOut);
}

// A caller can preset its outputs and ignore the result: for a missing key the value and the
// attributes stay as they were. Only the valid flag is written, so a preset value is not mistaken
// for a live one.
TEST_F(DatabaseTest, AbsentKeyFetchLeavesOutputsButClearsValid)
{
    U32 u32Value = 42;
    BOOLEAN bValid = TRUE;
    DB_ATTRIBUTES extras{D_SPEED, nullptr, 7};
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("XXXX"), &u32Value, &bValid, &extras));
    EXPECT_EQ(42u, u32Value);
    EXPECT_FALSE(bValid);
    EXPECT_EQ(D_SPEED, extras.DataType);
}

// The typed calls are views of one stored value, so a value must be fetched as the type it was
// written with. A float or a negative number comes back unchanged.
TEST_F(DatabaseTest, TypedFetchesSeeTheSameBits)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("IFLT"), 2.5f, P_NORMAL));
    float fValue = 0;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(FCID("IFLT"), &fValue, nullptr, nullptr));
    EXPECT_EQ(2.5f, fValue);

    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("ILAT"), -123456, P_NORMAL));
    S32 s32Value = 0;
    EXPECT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &s32Value, nullptr, nullptr));
    EXPECT_EQ(-123456, s32Value);

    // A BOOLEAN fetch takes the low byte of the 32-bit value.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SBOL"), 0x101, P_NORMAL));
    // Neither 0 nor 1, so the result must come from the fetch: the low byte of 0x101 is 1.
    BOOLEAN bValue = 7;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SBOL"), &bValue, nullptr, nullptr));
    EXPECT_EQ(1, bValue);
}

TEST_F(DatabaseTest, PointerValueKeepsAllItsBits)
{
    // Two addresses that agree in their low 32 bits must still count as a
    // change: on the host a pointer is wider than the raw 32-bit value. (On
    // the board the first is cut to its low half and the second differs.)
    const U64 u64Second = (sizeof(void *) == 8) ? 0x7E0012345678U : 0x12345670U;
    void *pvFirst = reinterpret_cast<void *>(static_cast<std::uintptr_t>(0x7F0012345678U));
    void *pvSecond = reinterpret_cast<void *>(static_cast<std::uintptr_t>(u64Second));
    // Subscribing to changes only turns the notice count into a check of how the database compares
    // the two pointers.
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("BRD1"), kMboxA, TRUE, FALSE, FALSE));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingVoidPointer(FCID("BRD1"), pvFirst, P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateValueVoidPointer(FCID("BRD1"), pvSecond, P_NORMAL));
    void *pvFetched = nullptr;
    EXPECT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("BRD1"), &pvFetched, nullptr, nullptr));
    EXPECT_EQ(pvSecond, pvFetched);
    // One for the first write and one for the second. A comparison of the low 32 bits alone would
    // call the addresses equal on a 64-bit host and give one notice.
    EXPECT_EQ(2u, s_Drain(kMboxA).size());
}

// Deleting clears the ownership together with the value. The entry was held by P_HIGHEST and would
// never have expired, yet the weakest writer gets it afterwards.
TEST_F(DatabaseTest, DeletedKeyIsHiddenAndRetakenByAnyWriter)
{
    const FOURCHARID fcid = FCID("CVEW");
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 21, P_HIGHEST));
    H_DATABASE_vDeleteEntry(fcid);
    EXPECT_FALSE(H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 54, P_UNOWNED));
    EXPECT_EQ(54u, Stored(fcid));
}

TEST_F(DatabaseTest, ReadOrSetDefaultKeepsAStoredValueAndTakesTheAttributes)
{
    const FOURCHARID fcid = FCID("SUDP");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, TRUE, TRUE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, U_FATHOMS, P_NORMAL)); // as loaded from the settings file
    // Discards the notice of the write above, so that the check at the end counts only what the
    // default call sends.
    s_Drain(kMboxA);

    DB_DATA_TYPE dbDefault = DB_xU32(U_FEET);
    const DB_ATTRIBUTES extras = {D_UNITS, nullptr, 0};
    // The second argument works both ways. It goes in as the default, 3 or feet, and comes back as
    // the stored value where one exists, so the caller must read it again after the call.
    H_DATABASE_vReadOrSetDefault(fcid, &dbDefault, P_DEFAULT_SETTING, &extras);
    EXPECT_EQ(static_cast<U32>(U_FATHOMS), dbDefault.u32Val);
    DB_ATTRIBUTES stored{};
    H_DATABASE_bFetch(fcid, nullptr, nullptr, &stored);
    EXPECT_EQ(D_UNITS, stored.DataType);
    // An ordinary update with time-out 0 would have left "never" in place. This call replaces the
    // attributes as a unit, so passing 0 here makes the stored value stale from then on.
    EXPECT_EQ(0u, stored.u32TimeOut); // the whole record, time-out 0 included

    // An absent key is created with the default; neither path notifies.
    DB_DATA_TYPE dbOther = DB_xU32(3);
    H_DATABASE_vReadOrSetDefault(FCID("SUSP"), &dbOther, P_DEFAULT_SETTING, &extras);
    EXPECT_EQ(3u, Stored(FCID("SUSP")));
    EXPECT_TRUE(s_Drain(kMboxA).empty());
}

// ---- Iteration

TEST_F(DatabaseTest, IterationVisitsEveryCreatedTaskKeyOnce)
{
    for (const TASK_KEY &row : g_aTaskKeys) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(row.fcid, static_cast<U32>(row.mbox), P_NORMAL, D_MAILBOX, nullptr,
                                                     DB_TIMEOUT_NEVER));
    }
    // This and the next three lines set up keys the walk must pass over: one with another first
    // letter, one that has only a subscription, and one that was deleted.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMNU"), 1, P_NORMAL));   // another group
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("TXXX"), kMboxA, TRUE, TRUE, TRUE)); // never written
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("TDEL"), 1, P_NORMAL));
    H_DATABASE_vDeleteEntry(FCID("TDEL"));

    std::map<FOURCHARID, U32> visited;
    // All zero means start at the beginning. The structure carries the position from call to call
    // and also receives each entry, so one walk must keep using the same one.
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = 'T';
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        EXPECT_TRUE(control.bValid);
        EXPECT_EQ(D_MAILBOX, control.extras.DataType);
        // emplace leaves the map alone and reports false when the key is already there, which is
        // how a second visit shows.
        EXPECT_TRUE(visited.emplace(control.id, control.data.u32Val).second) << "visited twice";
    }
    // Has to stop the test on failure, because the lookup below would insert a zero for a key the
    // walk missed.
    ASSERT_EQ(static_cast<size_t>(TASK_KEY_COUNT), visited.size());
    for (const TASK_KEY &row : g_aTaskKeys) {
        EXPECT_EQ(static_cast<U32>(row.mbox), visited[row.fcid]);
    }
    EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&control)); // stays at the end
}

// A key beginning with a small t exists, so the refusal comes from the letter and not from an
// empty group. '@' is the code just below 'A'. Zero is refused here, although
// H_DATABASE_vSendMailboxAllItemsBeginningWith takes it to mean all keys.
TEST_F(DatabaseTest, IterationNeedsAnUpperCaseLetter)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("tlow"), 1, P_NORMAL));
    for (BYTE cMatch : {BYTE{'t'}, BYTE{'@'}, BYTE{0}}) {
        MULTI_FETCH_CONTROL_STRUCTURE control{};
        control.cMatch = cMatch;
        EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&control));
    }
}

// ---- Subscriptions and notices

TEST_F(DatabaseTest, ChangedSubscriberHearsChangesAndRevalidation)
{
    const FOURCHARID fcid = FCID("IDEP");
    // The three flags ask, in this order, for notices when the value changes, when it turns
    // invalid, and on each accepted write.
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, FALSE, FALSE));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, 10, P_NORMAL, D_DEPTH, nullptr, 4));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 10, P_NORMAL));
    // The writes 10, 10, 11 give two notices: the repeated 10 changes nothing and stays silent.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 11, P_NORMAL));
    auto notices = s_Drain(kMboxA);
    ASSERT_EQ(2u, notices.size()); // the first write of a new key counts as a change
    EXPECT_EQ(10u, notices[0].u32Value);
    EXPECT_EQ(11u, notices[1].u32Value);
    EXPECT_TRUE(notices[1].bValid);

    Advance(4);
    // Expiry is announced by this poll and not by the passing of time. A subscriber to changes
    // hears it as well, since going from valid to invalid counts as a change.
    H_DATABASE_vSendAllInvalidData();
    notices = s_Drain(kMboxA);
    ASSERT_EQ(1u, notices.size());
    EXPECT_FALSE(notices[0].bValid);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 11, P_NORMAL)); // same value, but valid again
    notices = s_Drain(kMboxA);
    ASSERT_EQ(1u, notices.size());
    EXPECT_TRUE(notices[0].bValid);
}

// An expiry is announced once, however often the poll runs, and a new write arms it again. Without
// that memory a dead sensor would send a notice on each poll.
TEST_F(DatabaseTest, InvalidSubscriberHearsEachExpiryOnce)
{
    const FOURCHARID fcid = FCID("ILON");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, FALSE, TRUE, FALSE));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(fcid, -5, P_EXTERNAL_GPS, D_POSITION_LON_MM, nullptr, 4));
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(fcid, -6, P_EXTERNAL_GPS));
    // The value went from -5 to -6, but this subscriber asked only for invalid data.
    EXPECT_TRUE(s_Drain(kMboxA).empty());

    H_DATABASE_vSendAllInvalidData(); // still fresh
    Advance(4);
    H_DATABASE_vSendAllInvalidData();
    H_DATABASE_vSendAllInvalidData();
    Advance(10);
    H_DATABASE_vSendAllInvalidData();
    auto notices = s_Drain(kMboxA);
    ASSERT_EQ(1u, notices.size());
    EXPECT_FALSE(notices[0].bValid);

    // At age 14 against a time-out of 4 the weaker GPS takes over. The entry keeps its time-out of
    // 4, so it expires again four seconds later and gives a second notice.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(fcid, -7, P_INTERNAL_GPS)); // the stale owner is replaced
    Advance(4);
    H_DATABASE_vSendAllInvalidData();
    EXPECT_EQ(1u, s_Drain(kMboxA).size());
}

// Accepted writes are 1, 1 and 3, hence three notices: repeating a value counts here, a refused
// write does not.
TEST_F(DatabaseTest, UpdatedSubscriberHearsEveryAcceptedWrite)
{
    const FOURCHARID fcid = FCID("CCST");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, FALSE, FALSE, TRUE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 1, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 1, P_NORMAL));
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(fcid, 3, P_DEFAULT_SETTING)); // refused
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 3, P_NORMAL));
    EXPECT_EQ(3u, s_Drain(kMboxA).size());
}

TEST_F(DatabaseTest, ConditionsCountOnlyWhenExactlyOne)
{
    // A condition must equal TRUE, which is 1. The value 2 is true to C but not to the database;
    // the call still succeeds and leaves a subscription that hears nothing.
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), kMboxA, 2, 2, 2));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), 1, P_NORMAL));
    EXPECT_TRUE(s_Drain(kMboxA).empty());
}

TEST_F(DatabaseTest, SubscribingAgainReplacesTheConditions)
{
    const FOURCHARID fcid = FCID("CCST");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, FALSE, FALSE, TRUE));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, FALSE, FALSE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 1, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 1, P_NORMAL));
    // The same value is written twice, so the old condition would have given two notices. One
    // shows that only the later subscription is in force and that the mailbox is not listed twice.
    EXPECT_EQ(1u, s_Drain(kMboxA).size());
}

// Naming a mailbox to skip lets a task write a key it subscribes to without hearing its own write.
// Mailbox 0 can be registered, but is sent nothing and must not disturb delivery to the others.
TEST_F(DatabaseTest, MailboxZeroAndTheExceptedMailboxHearNothing)
{
    const FOURCHARID fcid = FCID("SLNG");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, 0, TRUE, TRUE, TRUE));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, TRUE, TRUE));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxB, TRUE, TRUE, TRUE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32Except(fcid, 5, P_NORMAL, kMboxA));
    EXPECT_TRUE(s_Drain(kMboxA).empty());
    EXPECT_EQ(1u, s_Drain(kMboxB).size());
}

// Tasks can subscribe in any order relative to the writers. The entry made for the subscription
// has no value and no owner, so a fetch denies it and the weakest writer can fill it, which then
// counts as a change.
TEST_F(DatabaseTest, SubscriptionBeforeTheKeyExistsWaitsInvisibly)
{
    const FOURCHARID fcid = FCID("TSMG");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, FALSE, FALSE));
    EXPECT_FALSE(H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, M_HISTORY, P_UNOWNED));
    auto notices = s_Drain(kMboxA);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(fcid, notices[0].fcid);
    EXPECT_EQ(static_cast<U32>(M_HISTORY), notices[0].u32Value);
}

TEST_F(DatabaseTest, PollLeavesNeverExpiringKeysAndAnnouncesTimeOutZeroAtOnce)
{
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("TNAV"), kMboxA, TRUE, TRUE, TRUE));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), M_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    // Created with time-out 0 (a subscription made first would have created
    // the entry with "never", which a time-out of 0 does not replace).
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("JCSV"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("JCSV"), kMboxB, FALSE, TRUE, FALSE));
    // Removes the notice of the first TNAV write, so that only what the poll sends is left to
    // find.
    s_Drain(kMboxA);
    Advance(1000000);
    H_DATABASE_vSendAllInvalidData();
    EXPECT_TRUE(s_Drain(kMboxA).empty());
    // JCSV was written before its mailbox subscribed, so this one notice can only come from the
    // poll.
    EXPECT_EQ(1u, s_Drain(kMboxB).size());
}

// Giving up a key sends the invalid notice at once, without a poll. It also frees a value that
// P_HIGHEST held with no time limit, so that the weakest writer is accepted.
TEST_F(DatabaseTest, RelinquishedKeyTurnsInvalidAndUnowned)
{
    const FOURCHARID fcid = FCID("IWTP");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, FALSE, TRUE, FALSE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 20, P_HIGHEST));
    H_DATABASE_vRelinquishOwnership(fcid);
    auto notices = s_Drain(kMboxA);
    ASSERT_EQ(1u, notices.size());
    EXPECT_FALSE(notices[0].bValid);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 21, P_UNOWNED));
}

TEST_F(DatabaseTest, RelinquishingAnUnknownKeyIsFatal)
{
    // Runs the call in a child process, because it ends the program with exit code 10; the test
    // run itself goes on.
    EXPECT_EXIT(H_DATABASE_vRelinquishOwnership(FCID("NONE")), testing::ExitedWithCode(10), "");
}

TEST_F(DatabaseTest, SendAllRegisteredItemsAndItemsBeginningWith)
{
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("SPNG"), kMboxA, FALSE, TRUE, FALSE));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("SRNG"), kMboxA, FALSE, TRUE, FALSE));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("SNOT"), kMboxA, FALSE, TRUE, FALSE)); // never written
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SPNG"), 1, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SRNG"), 2, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IDEP"), 3, P_NORMAL));
    // Sends the current value of each key the mailbox is subscribed to, whatever its conditions.
    // These subscriptions ask only for invalid data, so the writes above sent nothing, yet the
    // notices here are valid ones. SNOT has no value and is left out.
    H_DATABASE_vSendMailboxAllRegisteredItems(kMboxA);
    std::set<FOURCHARID> keys;
    for (const Notice &notice : s_Drain(kMboxA)) {
        EXPECT_TRUE(notice.bValid);
        keys.insert(notice.fcid);
    }
    EXPECT_EQ((std::set<FOURCHARID>{FCID("SPNG"), FCID("SRNG")}), keys);

    // This call goes by the letter alone: mailbox B has no subscription at all.
    H_DATABASE_vSendMailboxAllItemsBeginningWith('I', kMboxB);
    auto notices = s_Drain(kMboxB);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(FCID("IDEP"), notices[0].fcid);
    // Zero stands for every letter. The three are SPNG, SRNG and IDEP; SNOT still has no value.
    H_DATABASE_vSendMailboxAllItemsBeginningWith(0, kMboxB);
    EXPECT_EQ(3u, s_Drain(kMboxB).size());
}

TEST_F(DatabaseTest, UnregisteredMailboxHearsNoMore)
{
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), kMboxA, TRUE, TRUE, TRUE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), 1, P_NORMAL));
    H_DATABASE_vUnregisterMailbox(FCID("CCST"), kMboxA);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), 2, P_NORMAL));
    EXPECT_EQ(1u, s_Drain(kMboxA).size());
}

// A notice is given up when no block is free, but the write behind it is not. Subscribers can
// therefore miss changes under memory pressure and must fetch the key to learn its present value.
TEST_F(DatabaseTest, ExhaustedAllocatorDropsNoticesInsteadOfStallingWriters)
{
    const FOURCHARID fcid = FCID("IDEP");
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, TRUE, TRUE));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 1, P_NORMAL)); // the entry exists before the blocks run out
    s_Drain(kMboxA);

    // A subscriber that never drains: every block of every partition taken.
    std::vector<void *> blocks;
    while (void *pv = H_MEMORY_pvMallocNoWait(sizeof(MESSAGE_NEW_DATA))) {
        blocks.push_back(pv);
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 2, P_NORMAL)); // returns, value taken
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 3, P_NORMAL));
    // One for each of the two writes, as there is a single subscriber.
    EXPECT_EQ(2u, H_DATABASE_u32DroppedNotices());
    for (void *pv : blocks) {
        H_MEMORY_vFree(pv);
    }
    EXPECT_EQ(3u, Stored(fcid));
    // A dropped notice is not kept for later: with blocks free again the mailbox stays empty until
    // the next write.
    EXPECT_TRUE(s_Drain(kMboxA).empty());
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, 4, P_NORMAL));
    EXPECT_EQ(1u, s_Drain(kMboxA).size());
}

// A new key or subscription needs a block while RES_DATABASE is held; with
// none free the operation fails at once (a wait there would freeze every
// task that touches the database), and works again once blocks are back.
TEST_F(DatabaseTest, ExhaustedAllocatorFailsNewKeysInsteadOfWaiting)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IDEP"), 1, P_NORMAL));
    std::vector<void *> blocks;
    // Asks for a single byte, so that a block of whatever size will do and none is left for a
    // small entry either.
    while (void *pv = H_MEMORY_pvMallocNoWait(1)) {
        blocks.push_back(pv);
    }
    // TRUE again means that the offered value is not stored, here because no entry could be made.
    // The caller cannot tell this from a refusal by a stronger owner.
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SNEW"), 5, P_NORMAL));
    EXPECT_TRUE(H_DATABASE_bUpdateEverythingU32(FCID("SNEX"), 5, P_NORMAL, D_UNSIGNED32, nullptr, 4));
    EXPECT_FALSE(H_DATABASE_bRegisterForDataWithConditions(FCID("SNEW"), kMboxA, TRUE, FALSE, FALSE));
    // The key exists, but the subscription needs a block of its own.
    EXPECT_FALSE(H_DATABASE_bRegisterForDataWithConditions(FCID("IDEP"), kMboxA, TRUE, FALSE, FALSE));
    DB_DATA_TYPE dbDefault = DB_xU32(9);
    const DB_ATTRIBUTES extras = {D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(FCID("SNEY"), &dbDefault, P_DEFAULT_SETTING, &extras);
    // The call has no result to report the failure. The caller's default is left intact, so it can
    // go on with 9 although nothing was stored.
    EXPECT_EQ(9u, dbDefault.u32Val);
    // The failed attempts left no half-made entry behind.
    EXPECT_FALSE(H_DATABASE_bFetch(FCID("SNEW"), nullptr, nullptr, nullptr));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("IDEP"), 2, P_NORMAL)); // existing keys still take writes
    for (void *pv : blocks) {
        H_MEMORY_vFree(pv);
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SNEW"), 6, P_NORMAL));
    EXPECT_EQ(6u, Stored(FCID("SNEW")));
    EXPECT_EQ(2u, Stored(FCID("IDEP")));
}

// ---- Data formats and units

TEST_F(DatabaseTest, DataFormatsIncludingTypesWithoutAnEditingFormat)
{
    // Types that differ in meaning share a format: both position types are signed, a mailbox and
    // an unknown type unsigned. The cast numbers 38 and -1 must give DF_ERROR, one from above the
    // table and one from below.
    const std::pair<DATA_TYPE, DATA_FORMAT> cases[] = {
        {D_DEPTH, DF_FLOAT},           {D_FUEL_ECON, DF_FLOAT},        {D_MAILBOX, DF_UNSIGNED32},
        {D_UNKNOWN, DF_UNSIGNED32},    {D_POSITION_LAT_MM, DF_SIGNED32}, {D_POINTER, DF_VOID_POINTER},
        {D_UNITS, DF_ENUMERATED},      {D_UNSIGNED32, DF_UNSIGNED32},  {D_WAYPOINT, DF_UNSIGNED32},
        {D_FIXED_POINT, DF_SIGNED32},  {D_POSITION, DF_SIGNED32},      {static_cast<DATA_TYPE>(38), DF_ERROR},
        {static_cast<DATA_TYPE>(-1), DF_ERROR},
    };
    for (const auto &[eType, eFormat] : cases) {
        EXPECT_EQ(eFormat, H_DATABASE_DataType(eType)) << "data type " << eType;
    }
}

TEST_F(DatabaseTest, CurrentUnitsComeFromTheUnitsSettings)
{
    // No SUDP has been written yet, so there is no unit to report. The caller gets U_NONE and must
    // be able to handle it.
    EXPECT_EQ(U_NONE, H_DATABASE_CurrentUnits(D_DEPTH));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), U_FEET, P_NORMAL, D_UNITS, nullptr, 0));
    EXPECT_EQ(U_FEET, H_DATABASE_CurrentUnits(D_DEPTH)); // stale or not
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_FAHRENHEIT, P_NORMAL));
    EXPECT_EQ(U_FAHRENHEIT, H_DATABASE_CurrentUnits(D_TEMPERATURE_OFFSET));
    EXPECT_EQ(U_NONE, H_DATABASE_CurrentUnits(D_VOLUME));
}

// A unit without a text gives an empty string, never null in the cases listed, even for a number
// such as 99 that is no unit.
TEST_F(DatabaseTest, UnitTextsInBothTextForms)
{
    const std::pair<UNIT_TYPE, const char *> english[] = {
        {U_FEET, "ft"},          {U_KNOTS, "kts"},         {U_INCHESHG, "In.Hg"},    {U_USGALLONS, "U.S. Gallons"},
        {U_UKGALLONS, "U.K. Gallons"}, {U_HECTOPASCALS, "hPa"}, {U_NAUT_MILES_M, "nm"}, {U_KPA, "kpa"},
        {U_CELSIUS, "\xBA" "C"}, {U_MPS, ""},              {U_MINUTES, ""},           {static_cast<UNIT_TYPE>(99), ""},
    };
    for (const auto &[eUnits, pcText] : english) {
        EXPECT_STREQ(pcText, H_DATABASE_pcUnitsString(eUnits, LANGUAGE_ENGLISH)) << "unit " << eUnits;
    }
    const char *pcWide = H_DATABASE_pcUnitsString(U_CELSIUS, LANGUAGE_ENGLISH_UNICODE);
    // 16-bit text has its high byte first: 00 B0, 00 43, then a zero character. The bytes are
    // compared with memcmp because a string compare would stop at the leading zero. The literal is
    // split before the C, which would otherwise be read as part of the hex escape.
    EXPECT_EQ(0, std::memcmp(pcWide, "\x00\xB0\x00" "C\x00\x00", 6));
    // Japanese uses 16-bit text, where the end is two zero bytes. A plain "" has only one, and a
    // reader would run past it.
    const char *pcEmpty = H_DATABASE_pcUnitsString(U_MINUTES, LANGUAGE_JAPANESE);
    EXPECT_EQ(0, pcEmpty[0]);
    EXPECT_EQ(0, pcEmpty[1]); // empty in 16-bit form as well
}

TEST_F(DatabaseTest, UnitCorrectionOnlyOnTheDomesticModel)
{
    const U32 au32Allowed[] = {U_FEET, U_METRES};
    const FOURCHARID fcid = FCID("SUDP");
    // Stored before the subscription, so its notice does not enter the count further down.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, U_FATHOMS, P_NORMAL));
    EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, kMboxA, TRUE, FALSE, FALSE));

    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), MODEL_DEFAULT, P_NORMAL));
    // Fathoms is not in the list, but with this model the call leaves it alone.
    H_DATABASE_vCheckForValidUnits(fcid, au32Allowed, 2, U_FEET);
    EXPECT_EQ(static_cast<U32>(U_FATHOMS), Stored(fcid));

    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), MODEL_DOMESTIC, P_NORMAL));
    H_DATABASE_vCheckForValidUnits(fcid, au32Allowed, 2, U_FEET);
    EXPECT_EQ(static_cast<U32>(U_FEET), Stored(fcid));
    // The correction prevails over a value written with P_NORMAL and is announced like any other
    // change.
    EXPECT_EQ(1u, s_Drain(kMboxA).size());
    // The fallback differs from the stored unit on purpose; with feet as fallback a needless
    // rewrite would go unnoticed.
    H_DATABASE_vCheckForValidUnits(fcid, au32Allowed, 2, U_METRES); // allowed: untouched
    EXPECT_EQ(static_cast<U32>(U_FEET), Stored(fcid));
    // Feet is in the array, but a count of 0 means that none of it is looked at.
    H_DATABASE_vCheckForValidUnits(fcid, au32Allowed, 0, U_METRES); // empty list: always corrected
    EXPECT_EQ(static_cast<U32>(U_METRES), Stored(fcid));
}

} // namespace

namespace {

// Returns the bit pattern of a float, as the database stores it: 30.0 gives 0x41F00000. memcpy is
// the way to do this without breaking the aliasing rules, which a pointer cast would.
U32 s_u32Bits(float f)
{
    U32 u32 = 0;
    std::memcpy(&u32, &f, sizeof u32);
    return u32;
}

} // namespace

// Each kind of range against the values a careless PC program or a damaged
// settings file holds (2, one past the limit, the extremes of 32 bits) and
// against its own limits; a key that is no setting has no range here.
TEST(SettingRange, RefusesWhatIsOutsideAndTakesTheLimits)
{
    struct CASE { const char *pcKey; U32 u32Value; bool bIn; };
    // The same 32 bits are judged by the type of the setting. For SSS4, 0xFFFFFFF6 is -10 and just
    // inside, 0xFFFFFFF5 is -11 and outside. For SSDA, 0x7FFFFFFF is not a number and 0x7F800000
    // is infinity, both refused, while 0x80000000 is minus zero and 2 a tiny positive number, both
    // within the limits.
    const CASE aCases[] = {
        // A slider's limits: the 15-degree ice band, 170 to 250 kHz.
        {"SCF1", 170, true}, {"SCF1", 250, true}, {"SCF1", 251, false}, {"SCF1", 169, false}, {"SCF1", 2, false},
        {"SCF1", 0x7FFFFFFF, false}, {"SCF1", 0x80000000, false}, {"SCF1", 0xFFFFFFFF, false},
        // A boolean.
        {"SICE", 0, true}, {"SICE", 1, true}, {"SICE", 2, false}, {"SICE", 0x100, false}, {"SICE", 0xFFFFFFFF, false},
        // A signed slider, -10 to 10: all ones is -1.
        {"SSS4", 0xFFFFFFF6, true}, {"SSS4", 0xFFFFFFF5, false}, {"SSS4", 10, true}, {"SSS4", 11, false},
        {"SSS4", 0xFFFFFFFF, true}, {"SSS4", 0x80000000, false}, {"SSS4", 0x7FFFFFFF, false},
        // A float, the depth alarm in metres: its bits a finite number within the limits.
        {"SSDA", s_u32Bits(30.0f), true}, {"SSDA", s_u32Bits(91.44f), true}, {"SSDA", s_u32Bits(100.0f), false},
        {"SSDA", s_u32Bits(-1.0f), false}, {"SSDA", 0x7FFFFFFF, false}, {"SSDA", 0xFFFFFFFF, false},
        {"SSDA", 0x7F800000, false}, {"SSDA", 0x80000000, true}, {"SSDA", 2, true},
        // A selector's choices: the languages, the units.
        {"SLNG", 26, true}, {"SLNG", 27, false}, {"SUDP", 42, true}, {"SUDP", 43, false},
        // A profile slot takes any setting's value; a key of no setting is not judged here.
        {"S150", 0xFFFFFFFF, true}, {"IDEP", 0xFFFFFFFF, true}, {"CCST", 77, true},
    };
    for (const CASE &c : aCases) {
        const FOURCHARID fcid = static_cast<FOURCHARID>(c.pcKey[0]) | static_cast<FOURCHARID>(c.pcKey[1]) << 8 |
                                static_cast<FOURCHARID>(c.pcKey[2]) << 16 | static_cast<FOURCHARID>(c.pcKey[3]) << 24;
        EXPECT_EQ(H_DATABASE_bSettingInRange(fcid, c.u32Value) != FALSE, c.bIn) << c.pcKey << " " << c.u32Value;
    }
}

namespace {

// Packs four characters into a key with the first one in the lowest byte, so "SUTE" becomes
// 0x45545553. The text must have at least four characters.
FOURCHARID s_fcidOf(const char *pcKey)
{
    return static_cast<FOURCHARID>(pcKey[0]) | static_cast<FOURCHARID>(pcKey[1]) << 8 |
           static_cast<FOURCHARID>(pcKey[2]) << 16 | static_cast<FOURCHARID>(pcKey[3]) << 24;
}

} // namespace

// A setting that picks a row of a table takes every row and nothing past the
// last: a value past it would be read out of the table. The units of every
// data type, the current chart and sonar profiles.
TEST(SettingRange, AnIndexEndsWithItsTable)
{
    for (const char *pcKey : {"SUTE", "SUSP", "SUDS", "SUHD", "SUDP", "SUPR", "SUAT"}) {
        EXPECT_NE(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), U_NONE), FALSE) << pcKey;
        // The limit has to follow the table when units are added. The rows for SUDP in the test
        // above use plain numbers, 42 accepted and 43 refused, and have to be changed with it.
        EXPECT_NE(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), NUMBER_OF_UNIT_TYPES - 1), FALSE) << pcKey;
        EXPECT_EQ(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), NUMBER_OF_UNIT_TYPES), FALSE) << pcKey;
    }
    for (const char *pcKey : {"SUPC", "SUPS"}) {
        EXPECT_NE(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), 0), FALSE) << pcKey;
        EXPECT_NE(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), H_PROFILE_COUNT - 1), FALSE) << pcKey;
        EXPECT_EQ(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), H_PROFILE_COUNT), FALSE) << pcKey;
        // Read as a signed number this is -1, which would pass a check that only compares with the
        // count.
        EXPECT_EQ(H_DATABASE_bSettingInRange(s_fcidOf(pcKey), 0xFFFFFFFF), FALSE) << pcKey;
    }
}
