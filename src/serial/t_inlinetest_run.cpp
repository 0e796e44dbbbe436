// The production tests of the 't' command: the parameter list, the tests that
// finish at once, the ones that arm the test timer, and the sonar test ping.
// All run on the production-test task's thread.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "h_coproc.h"
#include "h_database.h"
#include "h_nvram.h"
#include "item_priority.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "model.h"
#include "s_coproc.h"
#include "s_demultiplex.h"
#include "t_inlinetest_internal.h"
#include "u_inlinetest.h"
#include "error.h"
#include "u_reset.h"

// Writes in this file whose result is cast away ((void)): test-mode keys written at P_TESTMODE: only P_HIGHEST
// outranks them, and its value is meant to stand.

U8 g_au8InlineSonarData[4096];
// Length must equal NOISE_SAMPLES, as the sonar array's must equal SONAR_SAMPLES: the ping hands
// these constants to the demultiplexer as the sample counts to fill in.
U8 g_au8InlineNoiseData[50];

namespace {

constexpr U32 MAX_PARAMS = 16;
constexpr U32 SONAR_SAMPLES = 4096;
constexpr U32 NOISE_SAMPLES = 50;
constexpr U32 SAMPLE_PERIOD_US = 26;
// One depth unit spans 416 / 26 = 16 samples, so the 4096 samples held reach 256 units deep.
constexpr U32 DEPTH_UNIT_US = 416;
// Peak searches skip samples 0 to 49, so the shallowest depth a signal can give is 50 * 26 / 416 =
// 3.
constexpr U32 FIRST_SIGNAL_SAMPLE = 50;
constexpr U32 BEAM_ROWS = 6;
constexpr U32 PARAM_BEAM_ROWS = 8;

typedef struct tag_BEAM_ORDER {
    U8 sonarBeamEnum;
    const char *freqString;
    const char *beamDisplayNumber;
    U8 u8Reciever;
} BEAM_ORDER;

// Indexed by the row number a command sends as its parameter [1]. Row and beam are different
// numbers: rows 2 and 3 both ping beam 2, and row 5 maps to beam 4, for which the test ping sends
// nothing.
const BEAM_ORDER aBeamOrder[BEAM_ROWS] = {
    {1, " KHz ", "Switch #2 ", 0},       {0, " KHz ", "Switch #2 ", 0},
    {2, " KHz Down ", "Switch #2 ", 1},  {2, " KHz Left ", "Switch #3 ", 1},
    {3, " KHz Right ", "Switch #4 ", 2}, {4, " KHz DI ", "Switch #6 ", 2},
};

// Numbers of the command being run: [0] is the test, its parameters start at [1]. Each command
// overwrites them.
S32 sc_ints[MAX_PARAMS];
// The same numbers before they were cut to 32 bits (strtoll saturates), so
// that a parameter can be checked against the range of what it becomes.
long long sc_lls[MAX_PARAMS];
// Points into the copy given to scan_strs, so the entries are good only while that copy lives.
char *sc_strs[MAX_PARAMS];

// Splits the data at ',' into at most 16 numbers ('F...' counts as 1).
void s_vScanInts(const char *pcData)
{
    // Cleared first, so a parameter the command leaves out reads as 0 and not as the previous
    // command's value.
    std::memset(sc_ints, 0, sizeof sc_ints);
    std::memset(sc_lls, 0, sizeof sc_lls);
    char ac[INLINETEST_BUFFER_BYTES];
    // strtok_r writes zeros over the commas, so the split works on a copy. The command text itself
    // is needed again: the NAND test splits it a second time as strings, and an unknown test hands
    // it back as the answer.
    std::snprintf(ac, sizeof ac, "%s", pcData);
    U32 n = 0;
    // strtok_r skips empty fields: "7,,3" yields 7 and 3 as entries 0 and 1, not 0 and 2.
    for (char *pcSave = nullptr, *pc = strtok_r(ac, ",", &pcSave); pc != nullptr && n < MAX_PARAMS;
         pc = strtok_r(nullptr, ",", &pcSave)) {
        // Text that does not begin with a number gives 0, and digits are read up to the first
        // character that is none, so "12ab" gives 12.
        sc_lls[n] = pc[0] == 'F' ? 1 : std::strtoll(pc, nullptr, 10);
        sc_ints[n] = static_cast<S32>(sc_lls[n]);
        ++n;
    }
}

// The inclusive range of one parameter of the sonar tests.
typedef struct tag_PARAM_RANGE {
    U32 u32Index;    // entry of the parameter list
    long long llMin; // smallest value taken
    long long llMax; // largest value taken
} PARAM_RANGE;

// Each parameter within the range of what it is stored in or sent as: the
// frequency goes to the coprocessor as a 16-bit kHz value, the receiver and
// the cycles as bytes, the power as one of the power levels. A value beyond
// them would be cut to some other value, or (the power) be no level at all.
bool s_bParamsInRange(const PARAM_RANGE *pRanges, U32 u32Count)
{
    for (U32 i = 0; i < u32Count; ++i) {
        // Checks the uncut number. 4294967346 would be 50 in sc_ints and pass as a frequency; here
        // it is seen in full and refused.
        const long long ll = sc_lls[pRanges[i].u32Index];
        if (ll < pRanges[i].llMin || ll > pRanges[i].llMax) {
            return false;
        }
    }
    return true;
}

constexpr long long S16_LO = INT16_MIN;
constexpr long long S16_HI = INT16_MAX;

// [2] frequency, [3] receiver, [4] bandwidth of the row [1]: both sonar
// tests.
constexpr PARAM_RANGE aBeamRanges[] = {{2, 0, S16_HI}, {3, 0, UINT8_MAX}, {4, S16_LO, S16_HI}};
// The sonar test's limits, time-out and (when given, above 0) ping set-up.
constexpr PARAM_RANGE aSonarRanges[] = {
    {5, S16_LO, S16_HI},   {6, S16_LO, S16_HI},       {7, S16_LO, S16_HI},     {8, S16_LO, S16_HI},
    {9, S16_LO, S16_HI},   {10, 0, INT32_MAX},        {11, INT32_MIN, TXPOWER_HI}, {12, INT32_MIN, INT32_MAX},
    {13, INT32_MIN, UINT8_MAX},
};
// The tuning's depth and mode.
constexpr PARAM_RANGE aTuningRanges[] = {{5, INT32_MIN, INT32_MAX}, {6, INT32_MIN, INT32_MAX}};

// The same split as texts, into pcCopy (which the pointers point into).
U32 scan_strs(char *pcCopy)
{
    // Entries without a text stay null, which callers must allow for.
    std::memset(sc_strs, 0, sizeof sc_strs);
    U32 n = 0;
    for (char *pcSave = nullptr, *pc = strtok_r(pcCopy, ",", &pcSave); pc != nullptr && n < MAX_PARAMS;
         pc = strtok_r(nullptr, ",", &pcSave)) {
        sc_strs[n++] = pc;
    }
    return n;
}

// Keeps the low 16 bits, so the value survives only from -32768 to 32767. The sonar tests check
// that range before they call it.
S16 s_s16(S32 s32)
{
    return static_cast<S16>(s32);
}

// The answer replaces the command in the same buffer, so whatever is still needed from the text
// must be read before. The text goes through "%s" because an answer may hold percent signs, as the
// echoed NMEA line does. Longer answers are cut to the buffer size.
void s_vAnswer(U8 *pu8Buffer, const std::string &s)
{
    std::snprintf(reinterpret_cast<char *>(pu8Buffer), INLINETEST_BUFFER_BYTES, "%s", s.c_str());
}

// The keypad, display, back light, buzzer and sonar tests share this one timer. They stop it
// before changing the test state, so that ticks armed for the former test do not go on into the
// new one.
void s_vStopTimer()
{
    if (g_pInlineTestTimer != nullptr) {
        L_TIMER_Stop(g_pInlineTestTimer);
    }
}

void s_vStartTimer(U32 u32First, U32 u32Period)
{
    if (g_pInlineTestTimer != nullptr) {
        (void)L_TIMER_Start(g_pInlineTestTimer, u32First, u32Period, SEMA_TIMER_SONAR_TEST);
    }
}

// Sets the test and, if asked, PENDING under one lock, so nobody holding the mutex sees the new
// test with the old result. With bPending false the result stays: a passed test goes back to
// WAITING_FOR_TEST and still reads as PASS.
void s_vSetTest(TEST_TYPE eTest, bool bPending)
{
    L_MUTEX_LockWait(RES_INLINETEST);
    g_sInlineTest.eCurrentTest = eTest;
    if (bPending) {
        g_sInlineTest.eTestResult = PENDING;
    }
    L_MUTEX_Unlock(RES_INLINETEST);
}

void s_vResult(TEST_RESULT e)
{
    L_MUTEX_LockWait(RES_INLINETEST);
    g_sInlineTest.eTestResult = e;
    L_MUTEX_Unlock(RES_INLINETEST);
}

// Reads until PASS or the time-out (rounded down to 10 ms, at most
// INLINETEST_SENSOR_WAIT_MAX_MS) has passed; once when the time-out is 0.
template <typename READ>
TEST_RESULT s_eSensorWait(S32 s32TimeoutMs, READ read)
{
    // 1234 gives a limit of 1230 ms; 7 gives 0 and therefore a single read.
    const U32 u32Limit = T_INLINETEST_u32SensorWaitMs(s32TimeoutMs);
    TICKS ticksStart = 0;
    (void)L_TIMER_GetElapsed(&ticksStart);
    for (;;) {
        const TEST_RESULT e = read();
        // The call gets a fresh copy of the start in each pass, so the time is measured from the
        // first read even if the call writes through its pointer.
        TICKS ticks = ticksStart;
        // The time is looked at after the read, so there is at least one read. At the time-out the
        // last reading's result is returned as it is, which may be FAIL or PENDING.
        if (e == PASS || u32Limit == 0 || L_TIMER_GetElapsed(&ticks) >= u32Limit) {
            return e;
        }
        usleep(10 * 1000);
    }
}

std::string s_sFormat(const char *pcHead, TEST_RESULT e, U32 u32Value)
{
    char ac[INLINETEST_TEXT_BYTES];
    // Battery reading 12 with PASS gives "Battery Test Pass , 12". Every result other than PASS is
    // printed as Fail, PENDING too.
    std::snprintf(ac, sizeof ac, "%s%s, %d", pcHead, e == PASS ? "Pass " : "Fail ", static_cast<int>(u32Value));
    return ac;
}

// Parameters are [1] maximum, [2] minimum, [3] time-out in ms. The limits are stored before the
// test runs, so they stay in testParams whatever the result.
void s_vSpeed(U8 *pu8Buffer)
{
    s_vSetTest(TESTING_SPEED, true);
    g_sInlineTest.testParams.s16MaxSpeed = s_s16(sc_ints[1]);
    g_sInlineTest.testParams.s16MinSpeed = s_s16(sc_ints[2]);
    const TEST_RESULT e = s_eSensorWait(sc_ints[3], [] {
        return H_INLINETEST_eTestSpeed(&g_sInlineTest.u32DisplayValue, s_s16(sc_ints[2]), s_s16(sc_ints[1]));
    });
    s_vResult(e);
    // Still PENDING when the wait ended: there is no value worth printing, so a fixed text is the
    // answer.
    if (e == PENDING) {
        s_vAnswer(pu8Buffer, "Paddle Wheel Test --No speed detected");
    } else {
        // Only a pass frees the state for the next test. After a failure eCurrentTest stays
        // TESTING_SPEED with its result beside it.
        if (e == PASS) {
            s_vSetTest(WAITING_FOR_TEST, false);
        }
        s_vAnswer(pu8Buffer, s_sFormat("Paddle Wheel Test ", e, g_sInlineTest.u32DisplayValue));
    }
}

// Serves both water sensors: bTransducer picks the function that reads, the pair of limits that is
// stored and the head of the answer. Parameters are as for the speed test.
void s_vTemperature(U8 *pu8Buffer, TEST_TYPE eTest)
{
    const bool bTransducer = eTest == TESTING_TRANSDUCER_WATER_TEMPERATURE;
    s_vSetTest(eTest, true);
    H_COPROC_vReadAdcInputs();
    const S16 s16Max = s_s16(sc_ints[1]);
    const S16 s16Min = s_s16(sc_ints[2]);
    const TEST_RESULT e = s_eSensorWait(sc_ints[3], [&] {
        return bTransducer ? H_INLINETEST_eTestTransducerWaterTemperatue(&g_sInlineTest.u32DisplayValue, s16Min, s16Max)
                           : H_INLINETEST_eTestSpeedWaterTemperatue(&g_sInlineTest.u32DisplayValue, s16Min, s16Max);
    });
    s_vResult(e);
    if (e == PASS) {
        // Unlike the speed and battery limits, these are stored only after a pass, so a failed
        // test leaves the earlier limits in testParams. The conditional expressions below choose
        // the field that is assigned.
        V3_TEST_PARAMETERS &p = g_sInlineTest.testParams;
        (bTransducer ? p.s16MaxTransducerTemp : p.s16MaxPaddleWheelTemp) = s16Max;
        (bTransducer ? p.s16MinTransducerTemp : p.s16MinPaddleWheelTemp) = s16Min;
        s_vSetTest(WAITING_FOR_TEST, false);
    }
    if (e == PENDING) {
        s_vAnswer(pu8Buffer, "#NAK");
    } else {
        s_vAnswer(pu8Buffer, s_sFormat(bTransducer ? "Transducer Water Test " : "Speed Water Test ", e,
                                       g_sInlineTest.u32DisplayValue));
    }
}

void s_vBattery(U8 *pu8Buffer)
{
    s_vSetTest(TESTING_BATTERY_VOLTAGE, true);
    H_COPROC_vReadAdcInputs();
    g_sInlineTest.testParams.s16MaxVoltage = s_s16(sc_ints[1]);
    g_sInlineTest.testParams.s16MinVoltage = s_s16(sc_ints[2]);
    const TEST_RESULT e = s_eSensorWait(sc_ints[3], [] {
        return H_INLINETEST_eBatteryVoltage(&g_sInlineTest.u32DisplayValue, s_s16(sc_ints[1]), s_s16(sc_ints[2]));
    });
    s_vResult(e);
    if (e == PASS) {
        s_vSetTest(WAITING_FOR_TEST, false);
    }
    // The answer knows only Pass and Fail, while the result recorded above may still be PENDING.
    s_vAnswer(pu8Buffer, s_sFormat("Battery Test ", e == PASS ? PASS : FAIL, g_sInlineTest.u32DisplayValue));
}

// Expects the command still in pu8Buffer and the test already set by the caller, as it records
// just the result. The parameters are wanted as strings here, so the text is split again; one that
// was left out reaches the check as null.
void T_INLINETEST_vRunNandMapTest(U8 *pu8Buffer, const char *headerStr)
{
    char acCopy[INLINETEST_BUFFER_BYTES];
    std::snprintf(acCopy, sizeof acCopy, "%s", reinterpret_cast<char *>(pu8Buffer));
    (void)scan_strs(acCopy);
    // Only the exact text "1" sets it; "01" or a missing parameter gives FALSE.
    const BOOLEAN bBoth = sc_strs[3] != nullptr && std::strcmp(sc_strs[3], "1") == 0 ? TRUE : FALSE;
    const TEST_RESULT e = H_INLINETEST_eCheckNand(sc_strs[1], sc_strs[2], bBoth);
    s_vResult(e);
    if (e == PASS) {
        s_vSetTest(WAITING_FOR_TEST, false);
    }
    s_vAnswer(pu8Buffer, std::string(headerStr) + (e == PASS ? "Pass " : "Fail "));
}

// Sends a line out of the port and passes if the same line comes back, so the port's output has to
// be looped to its input for a pass.
void s_vExternalNmea(U8 *pu8Buffer)
{
    s_vSetTest(TESTING_EXTERNAL_NMEA, true);
    static const char s_acSent[] = "%TEST PASSED\n";
    const INLINETEST_SERVICES *pServices = T_INLINETEST_pServices();
    // The size less one leaves out the terminating zero: 13 characters go out.
    pServices->pfnSend(reinterpret_cast<const U8 *>(s_acSent), sizeof s_acSent - 1);
    // At most 14 characters are stored in 15 zeroed bytes, so the reply is a terminated string at
    // any length.
    char acReply[15] = {};
    U32 u32Count = 0;
    U8 u8 = 0;
    if (pServices->pfnGetByte(&u8, 250)) {
        acReply[u32Count++] = static_cast<char>(u8);
        // The rest of an echoed line follows at the line's pace: a character
        // is awaited as long as the first one was.
        while (u8 != '\n' && u32Count < 14 && pServices->pfnGetByte(&u8, 250)) {
            acReply[u32Count++] = static_cast<char>(u8);
        }
    }
    // Comparing 14 characters takes in the zero after the 13 sent, so the reply must match as a
    // whole: a longer or shorter one fails.
    const TEST_RESULT e = u32Count > 0 && std::strncmp(acReply, s_acSent, 14) == 0 ? PASS : FAIL;
    s_vResult(e);
    if (e == PASS) {
        s_vSetTest(WAITING_FOR_TEST, false);
    }
    // The characters received are appended, so a failed answer shows what did come in.
    s_vAnswer(pu8Buffer, std::string("External NMEA Test ") + (e == PASS ? "Pass " : "Fail") + acReply);
}

// Stores the row's limits and the ping set-up, then arms the timer. No verdict is known on return:
// T_INLINETEST_vSonarTick pings, judges and sends the result line later.
void s_vSonarTest(U8 *pu8Buffer)
{
    const S32 s32Row = sc_ints[1];
    if (s32Row < 0 || s32Row >= static_cast<S32>(BEAM_ROWS)) {
        // A row outside the tables has no beam and no limits: nothing runs.
        s_vStopTimer();
        s_vAnswer(pu8Buffer, "FAIL");
        return;
    }
    // Nothing is stored, and a test under way goes on, unless every
    // parameter can be what it is stored as.
    if (!s_bParamsInRange(aBeamRanges, std::size(aBeamRanges)) ||
        !s_bParamsInRange(aSonarRanges, std::size(aSonarRanges))) {
        s_vAnswer(pu8Buffer, "#NAK");
        return;
    }
    s_vStopTimer();
    // Held over the whole set-up, so that a tick does not judge a ping by half of the old limits
    // and half of the new.
    L_MUTEX_LockWait(RES_INLINETEST);
    INLINETEST_STATE &s = g_sInlineTest;
    V3_BEAM_DATA &beam = s.testParams.aBeamData[s32Row];
    beam.s16TransmitFrequency = s_s16(sc_ints[2]);
    beam.s16RecieverNumber = s_s16(sc_ints[3]);
    beam.s16Bandwidth = s_s16(sc_ints[4]);
    beam.s16MinSignalLevel = s_s16(sc_ints[5]);
    beam.s16MaxSignalLevel = s_s16(sc_ints[6]);
    beam.s16MinDepth = s_s16(sc_ints[7]);
    beam.s16MaxDepth = s_s16(sc_ints[8]);
    beam.s16NoiseFloor = s_s16(sc_ints[9]);
    s.s32BeamTimeoutms = sc_ints[10];
    // Each of the three counts only if the one before it was given above 0. With power 0 and
    // cycles 5, for example, power, interval and cycles all keep their former values.
    if (sc_ints[11] > 0) {
        s.s32TxPower = sc_ints[11];
        if (sc_ints[12] > 0) {
            s.s32timeBetweenPingsMs = sc_ints[12];
            if (sc_ints[13] > 0) {
                s.s32TxCycles = sc_ints[13];
            }
        }
    }
    s.sonar.bDepthPass = s.sonar.bSignalPass = s.sonar.bNoisePass = FALSE;
    s.eTestResult = PENDING;
    // Arms one result line; the tick that sends it clears the flag.
    s.bReturnPingResults = TRUE;
    s.u8CurrentBeam = static_cast<U8>(s32Row);
    // Must restart at 0, as the tick works out the time used from this count.
    s.u32PingsCounted = 0;
    s.eCurrentTest = TESTING_SONAR;
    // A time-out of 0 arms the timer without a period. The first ping then decides, since any time
    // used is at least 0, and the tick sends no result line. The period is read while the lock
    // still guards it.
    const U32 u32Period = s.s32BeamTimeoutms != 0 ? static_cast<U32>(s.s32timeBetweenPingsMs) : 0;
    L_MUTEX_Unlock(RES_INLINETEST);
    s_vStartTimer(15, u32Period);
    // An empty answer: the result line follows on its own.
    pu8Buffer[0] = 0;
}

// Samples n-9 to n+9 around depth [5], limited to the samples held.
void s_vSonarTuning(U8 *pu8Buffer)
{
    const S32 s32Row = sc_ints[1];
    if (s32Row < 0 || s32Row >= static_cast<S32>(BEAM_ROWS)) {
        s_vAnswer(pu8Buffer, "FAIL");
        return;
    }
    if (!s_bParamsInRange(aBeamRanges, std::size(aBeamRanges)) ||
        !s_bParamsInRange(aTuningRanges, std::size(aTuningRanges))) {
        s_vAnswer(pu8Buffer, "#NAK");
        return;
    }
    // Reached only with a good row and parameters, so a refused command leaves the current test as
    // it was.
    s_vSetTest(TEST_SONAR_TUNING, true);
    V3_BEAM_DATA &beam = g_sInlineTest.testParams.aBeamData[s32Row];
    beam.s16TransmitFrequency = s_s16(sc_ints[2]);
    beam.s16RecieverNumber = s_s16(sc_ints[3]);
    beam.s16Bandwidth = s_s16(sc_ints[4]);
    g_sInlineTest.u8CurrentBeam = static_cast<U8>(s32Row);
    // The row's values and u8CurrentBeam must be set before this: the ping's frequency and
    // receiver come from the row that u8CurrentBeam names, not from the beam passed here.
    T_INLINETEST_pServices()->pfnPing(aBeamOrder[s32Row].sonarBeamEnum);
    std::string s;
    // Parameter [6] above 99 asks for the samples around a depth; any other value asks for the
    // peak alone.
    if (sc_ints[6] > 99) {
        // Depth 10 gives 10 * 416 / 26 = 160, so samples 151 to 169 are listed. The product is
        // made in 64 bits because the depth may be anything up to INT32_MAX.
        const S64 s64Centre = static_cast<S64>(sc_ints[5]) * DEPTH_UNIT_US / SAMPLE_PERIOD_US;
        for (S64 i = s64Centre - 9; i <= s64Centre + 9; ++i) {
            if (i < 0 || i >= static_cast<S64>(SONAR_SAMPLES)) {
                continue;
            }
            char ac[24];
            // The sample at the depth asked for is marked, as in ">> 87 << ", since near either
            // end of the data fewer than 19 are listed and its place in the line shifts.
            if (i == s64Centre) {
                std::snprintf(ac, sizeof ac, ">> %d << ", g_au8InlineSonarData[i]);
            } else {
                std::snprintf(ac, sizeof ac, "%d, ", g_au8InlineSonarData[i]);
            }
            s += ac;
        }
    } else {
        U32 u32Max = 0;
        U32 u32At = 0;
        for (U32 i = FIRST_SIGNAL_SAMPLE; i < SONAR_SAMPLES; ++i) {
            if (g_au8InlineSonarData[i] > u32Max) {
                u32Max = g_au8InlineSonarData[i];
                u32At = i;
            }
        }
        s = std::to_string(g_au8InlineSonarData[u32At]);
    }
    s_vAnswer(pu8Buffer, s);
}

void s_vStoreParameters()
{
    // Zeroed first, so bytes the parameter layout does not reach are written as 0.
    SONAR_DATA_BLOCK block{};
    T_INLINETEST_vPutParameters(&g_sInlineTest.testParams, reinterpret_cast<U8 *>(&block));
    (void)U_INLINETEST_bWriteSonarData(&block);
}

// With the PC in charge the pass is recorded in the database and the parameters are written before
// the answer. Otherwise just the state changes and the buffer keeps the command.
void T_INLINETEST_vRunTestsPassed(U8 *pu8Buffer)
{
    if (g_sInlineTest.eTestControl == PC_DRIVEN_TEST) {
        U32 u32Passed = 0;
        (void)H_DATABASE_bFetchU32(FCID("STTP"), &u32Passed, nullptr, nullptr);
        // Sets one bit and keeps the rest of the stored value; if nothing was fetched, the bit
        // stands alone.
        g_sInlineTest.u32PassedTests = u32Passed | 0x40000000;
        (void)H_DATABASE_bUpdateEverythingU32(FCID("STTP"), g_sInlineTest.u32PassedTests, P_TESTMODE, D_UNKNOWN,
                                              nullptr, DB_TIMEOUT_NEVER);
        // Signalled after the update, so the new value is in the database by the time the waiting
        // side looks.
        L_SEMA_Signal(SEMA_NVRAM_UPDATE);
        s_vStoreParameters();
        s_vAnswer(pu8Buffer, "#ACK");
    }
    s_vSetTest(TESTING_FINISHED_PASS, false);
}

// Counterpart of the passed case: the parameters are written too, but STTP is left as it stands.
void T_INLINETEST_vRunTestsFailed(U8 *pu8Buffer)
{
    if (g_sInlineTest.eTestControl == PC_DRIVEN_TEST) {
        L_SEMA_Signal(SEMA_NVRAM_UPDATE);
        s_vStoreParameters();
        s_vAnswer(pu8Buffer, "#NAK");
    }
    s_vSetTest(TESTING_FINISHED_FAIL, false);
}

} // namespace

// Writes field by field, low byte first, so neither padding nor the byte order of the processor
// enters the stored form. T_INLINETEST_vGetParameters must read the same fields in the same order.
// pu8Out needs room for V3_TEST_PARAMETERS_BYTES.
void T_INLINETEST_vPutParameters(const V3_TEST_PARAMETERS *p, U8 *pu8Out)
{
    U32 at = 0;
    auto put16 = [&](S16 v) {
        // Through U16 the shift works on plain bits: -2 is 0xFFFE and is stored as FE FF.
        pu8Out[at] = static_cast<U8>(static_cast<U16>(v) & 0xFF);
        pu8Out[at + 1] = static_cast<U8>(static_cast<U16>(v) >> 8);
        at += 2;
    };
    for (int i = 0; i < 4; ++i) {
        pu8Out[at++] = static_cast<U8>(p->u32Version_X10 >> (8 * i));
    }
    for (S16 v : {p->s16MaxSpeed, p->s16MinSpeed, p->s16MaxTransducerTemp, p->s16MinTransducerTemp,
                  p->s16MaxPaddleWheelTemp, p->s16MinPaddleWheelTemp, p->s16MaxVoltage, p->s16MinVoltage,
                  p->s16SatelliteNo, p->s16MinCNOvalue, p->s16MaxCNOvalue}) {
        put16(v);
    }
    // The four version bytes and eleven 16-bit values put these two single bytes at offsets 26 and
    // 27.
    pu8Out[at++] = p->u8NumberMMC_Slots;
    pu8Out[at++] = p->u8NumberSonarBeams;
    for (S16 v : p->as16Reserve) {
        put16(v);
    }
    for (const V3_BEAM_DATA &b : p->aBeamData) {
        for (S16 v : {b.s16TransmitFrequency, b.s16RecieverNumber, b.s16Bandwidth, b.s16MinSignalLevel,
                      b.s16MaxSignalLevel, b.s16MinDepth, b.s16MaxDepth, b.s16NoiseFloor}) {
            put16(v);
        }
        for (S16 v : b.as16BeamReserve) {
            put16(v);
        }
    }
    // Stops when a field or an array length was changed without the constant, as blocks stored
    // earlier would then be read back shifted.
    if (at != V3_TEST_PARAMETERS_BYTES) {
        ERROR_vFatal(__FILE__, __LINE__, "test parameter layout");
    }
}

// Inverse of T_INLINETEST_vPutParameters. It checks nothing itself: the caller must supply
// V3_TEST_PARAMETERS_BYTES bytes in that layout.
void T_INLINETEST_vGetParameters(const U8 *pu8In, V3_TEST_PARAMETERS *p)
{
    U32 at = 0;
    auto get16 = [&]() {
        // The cast to S16 brings the sign back: FE FF becomes 0xFFFE, which is -2.
        const S16 v = static_cast<S16>(pu8In[at] | pu8In[at + 1] << 8);
        at += 2;
        return v;
    };
    // Each byte is widened to U32 first; as an int, a top byte of 0x80 or more would be shifted
    // into the sign bit.
    p->u32Version_X10 = static_cast<U32>(pu8In[0]) | static_cast<U32>(pu8In[1]) << 8 |
                        static_cast<U32>(pu8In[2]) << 16 | static_cast<U32>(pu8In[3]) << 24;
    at = 4;
    for (S16 *pv : {&p->s16MaxSpeed, &p->s16MinSpeed, &p->s16MaxTransducerTemp, &p->s16MinTransducerTemp,
                    &p->s16MaxPaddleWheelTemp, &p->s16MinPaddleWheelTemp, &p->s16MaxVoltage, &p->s16MinVoltage,
                    &p->s16SatelliteNo, &p->s16MinCNOvalue, &p->s16MaxCNOvalue}) {
        *pv = get16();
    }
    p->u8NumberMMC_Slots = pu8In[at++];
    p->u8NumberSonarBeams = pu8In[at++];
    for (S16 &v : p->as16Reserve) {
        v = get16();
    }
    for (V3_BEAM_DATA &b : p->aBeamData) {
        for (S16 *pv : {&b.s16TransmitFrequency, &b.s16RecieverNumber, &b.s16Bandwidth, &b.s16MinSignalLevel,
                        &b.s16MaxSignalLevel, &b.s16MinDepth, &b.s16MaxDepth, &b.s16NoiseFloor}) {
            *pv = get16();
        }
        for (S16 &v : b.as16BeamReserve) {
            v = get16();
        }
    }
}

U32 T_INLINETEST_u32SensorWaitMs(S32 s32TimeoutMs)
{
    // Must come before the cast below, where a negative number would turn into a huge one and wait
    // for the full maximum.
    if (s32TimeoutMs <= 0) {
        return 0;
    }
    return std::min(static_cast<U32>(s32TimeoutMs), INLINETEST_SENSOR_WAIT_MAX_MS) / 10 * 10;
}

// Fills in a sequence in which only the group of the beam under test asks for samples: beam 0 uses
// lf, 1 uses hf, 2 and 3 use side. The others get a count of 0.
void T_INLINETEST_vBuildTestPing(U8 u8Beam, MULTI_TX *pBlock)
{
    // The row is taken from u8CurrentBeam because the beam number cannot name it: rows 2 and 3
    // share beam 2 but have their own frequencies.
    const V3_BEAM_DATA &row = g_sInlineTest.testParams.aBeamData[g_sInlineTest.u8CurrentBeam];
    U32 u32NoiseFilter = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSNF"), &u32NoiseFilter, nullptr, nullptr);
    const BOOLEAN bIce = MODEL_bIceModel();
    // Cuts nothing a sonar test command has set: s_vSonarTest refuses more than 255 cycles.
    const U8 u8Cycles = static_cast<U8>(g_sInlineTest.s32TxCycles);
    const TXPOWER ePower = static_cast<TXPOWER>(g_sInlineTest.s32TxPower);
    const U16 u16Freq = static_cast<U16>(row.s16TransmitFrequency);
    const TX_GROUP hf{u8Cycles, u8Beam == 1 ? SONAR_SAMPLES : 0, u16Freq, u16Freq, ePower};
    const TX_GROUP lf{u8Cycles, u8Beam == 0 ? SONAR_SAMPLES : 0, u16Freq, u16Freq, ePower};
    const TX_GROUP side{u8Cycles, (u8Beam == 2 || u8Beam == 3) ? SONAR_SAMPLES : 0, u16Freq, u16Freq, ePower};
    const TX_GROUP none{0, 0, 0, 0, TXPOWER_AUTO};
    // Beam 2 is the left element (rows 2 and 3), beam 3 the right (row 4):
    // each row's test must hear its own element alone.
    const SIDECHANNELS eSide = u8Beam == 2 ? LEFT_SIDE : u8Beam == 3 ? RIGHT_SIDE : BOTH;
    S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(pBlock, hf, lf, side, none, eSide, bIce ? 27 : 15, bIce,
                                                 static_cast<U8>(u32NoiseFilter));
}

void T_INLINETEST_vPingForSonarTestData(U8 u8Beam, U32 *)
{
    // Cleared before any way out, so a ping that brings no data leaves zeros and not the previous
    // ping's samples, which could pass again.
    std::memset(g_au8InlineSonarData, 0, sizeof g_au8InlineSonarData);
    std::memset(g_au8InlineNoiseData, 0, sizeof g_au8InlineNoiseData);
    if (u8Beam > 3) {
        return; // the down-imaging row has no test ping
    }
    // One block serves both directions: the sequence is built in it and sent, then the reply
    // overwrites it.
    U8 *pBlock = gpu8NonCachedDataBlock;
    if (pBlock == nullptr) {
        return;
    }
    T_INLINETEST_vBuildTestPing(u8Beam, reinterpret_cast<MULTI_TX *>(pBlock));
    const V3_BEAM_DATA &row = g_sInlineTest.testParams.aBeamData[g_sInlineTest.u8CurrentBeam];
    (void)H_COPROC_s32Transfer(pBlock, H_COPROC_BLOCK_BYTES, SEND_TO_COPROC);
    // Without a reply there is nothing to judge, and the unit stops here. The result of the send
    // above is not looked at.
    if (H_COPROC_s32Transfer(pBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC) < 1) {
        ERROR_vFatal(__FILE__, __LINE__, "Failed to communicate with coprocessor");
    }
    TX_SEQUENCE sequence{};
    const U8 *pu8Data = nullptr;
    (void)S_DEMULTIPLEX_bExtractTxSequence(pBlock, &sequence, &pu8Data);
    // Null means that no receive data was found in the reply; the arrays then stay zero.
    if (pu8Data != nullptr) {
        S_DEMULTIPLEX_vGetExtractRxData(pu8Data, static_cast<U8>(row.s16RecieverNumber), NOISE_SAMPLES,
                                        SONAR_SAMPLES, g_au8InlineNoiseData, g_au8InlineSonarData);
    }
}

// Works out signal, depth and noise of the last ping and compares each with the current row's
// limits. It sets only these values and flags; the verdict is left to T_INLINETEST_vSonarTick,
// which calls it with the mutex held.
void T_INLINETEST_vCheckSonarTestResults()
{
    INLINETEST_STATE &s = g_sInlineTest;
    U32 u32Signal = 0;
    U32 u32At = 0;
    for (U32 i = FIRST_SIGNAL_SAMPLE; i < SONAR_SAMPLES; ++i) {
        // Strictly greater, so of several equal peaks the first and shallowest counts.
        if (g_au8InlineSonarData[i] > u32Signal) {
            u32Signal = g_au8InlineSonarData[i];
            u32At = i;
        }
    }
    const U16 u16Time = static_cast<U16>(u32At * SAMPLE_PERIOD_US);
    U32 u32Noise = 0;
    for (U8 u8 : g_au8InlineNoiseData) {
        u32Noise += u8;
    }
    const V3_BEAM_DATA &row = s.testParams.aBeamData[s.u8CurrentBeam];
    s.sonar.u16Signal = static_cast<U16>(u32Signal);
    // A peak at sample 160 is 4160 us and gives depth 10. Without any signal the depth is 0.
    s.sonar.u16Depth = static_cast<U16>(u32Signal != 0 ? u16Time / DEPTH_UNIT_US : 0);
    // The mean of 50 bytes, rounded down, so it always fits a byte.
    s.sonar.u16Noise = static_cast<U8>(u32Noise / NOISE_SAMPLES);
    // Both limits belong to the passing range, for the signal as for the depth below; noise has an
    // upper limit only.
    s.sonar.bSignalPass = row.s16MinSignalLevel <= static_cast<S32>(s.sonar.u16Signal) &&
                                  static_cast<S32>(s.sonar.u16Signal) <= row.s16MaxSignalLevel
                              ? TRUE
                              : FALSE;
    s.sonar.bDepthPass =
        row.s16MinDepth <= static_cast<S32>(s.sonar.u16Depth) && static_cast<S32>(s.sonar.u16Depth) <= row.s16MaxDepth
            ? TRUE
            : FALSE;
    s.sonar.bNoisePass = static_cast<S32>(s.sonar.u16Noise) <= row.s16NoiseFloor ? TRUE : FALSE;
}

// One step of the sonar test. While the result is PENDING it judges the ping just made; once there
// is a verdict, the next tick sends the result line.
void T_INLINETEST_vSonarTick()
{
    INLINETEST_STATE &s = g_sInlineTest;
    // Made before the mutex is taken, so others that need the state do not wait for as long as the
    // ping lasts.
    T_INLINETEST_pServices()->pfnPing(aBeamOrder[s.u8CurrentBeam].sonarBeamEnum);
    L_MUTEX_LockWait(RES_INLINETEST);
    if (s.eTestResult == PENDING) {
        T_INLINETEST_vCheckSonarTestResults();
        ++s.u32PingsCounted;
        // All three must pass in the same ping. Otherwise the time used is taken as interval times
        // pings, in 64 bits: with 100 ms and a time-out of 250 ms the third ping fails the test,
        // as 300 reaches 250.
        if (s.sonar.bSignalPass && s.sonar.bDepthPass && s.sonar.bNoisePass) {
            s.eTestResult = PASS;
            s.u32PingsCounted = 0;
        } else if (static_cast<S64>(s.s32timeBetweenPingsMs) * s.u32PingsCounted >= s.s32BeamTimeoutms) {
            s.eTestResult = FAIL;
            s.u32PingsCounted = 0;
        }
    } else if (s.bReturnPingResults && s.s32BeamTimeoutms != 0) {
        char ac[52];
        std::snprintf(ac, sizeof ac, "Sonar Test %s,%d,%d,%d", s.eTestResult == FAIL ? "Fail" : "Pass",
                      s.sonar.u16Signal, s.sonar.u16Depth, s.sonar.u16Noise);
        T_INLINETEST_vSendString(ac);
        // Counts the result lines sent; the number is part of the parameters that are stored at
        // the end.
        ++s.testParams.u8NumberSonarBeams;
        // Later ticks send nothing more until a new sonar test sets the flag again.
        s.bReturnPingResults = FALSE;
    }
    L_MUTEX_Unlock(RES_INLINETEST);
}

// A row outside the table gives an empty string, never null, so callers may print the result
// without a check.
const char *T_INLINETEST_pcBeamFrequencyText(U8 u8Row)
{
    return u8Row < BEAM_ROWS ? aBeamOrder[u8Row].freqString : "";
}

const char *T_INLINETEST_pcBeamSwitchText(U8 u8Row)
{
    return u8Row < BEAM_ROWS ? aBeamOrder[u8Row].beamDisplayNumber : "";
}

// Takes the command in pU8Buffer and leaves the answer there. Tests that leave the switch by break
// have the view redrawn; those that return inside it do not. The result is TRUE on every path.
BOOLEAN T_INLINETEST_bRunTest(U8 *pU8Buffer)
{
    const char *pc = reinterpret_cast<const char *>(pU8Buffer);
    // Has to come first: the handlers read their parameters from sc_ints and then write their
    // answer over the text.
    s_vScanInts(pc);
    switch (sc_ints[0]) {
    case TESTING_KEYPAD: {
        s_vStopTimer();
        L_MUTEX_LockWait(RES_INLINETEST);
        g_sInlineTest.eCurrentKey = 0;
        g_sInlineTest.eCurrentTest = TESTING_KEYPAD;
        g_sInlineTest.eTestResult = PENDING;
        L_MUTEX_Unlock(RES_INLINETEST);
        // 1505 gives 1500 ms. Below 10, and so also when left out or negative, the 2000 ms of the
        // next line apply.
        const U32 u32Ms = sc_ints[1] > 0 ? static_cast<U32>(sc_ints[1]) / 10 * 10 : 0;
        s_vStartTimer(u32Ms != 0 ? u32Ms : 2000, 0);
        pU8Buffer[0] = 0;
        break;
    }
    case TESTING_DISPLAY:
        s_vStopTimer();
        L_MUTEX_LockWait(RES_INLINETEST);
        g_sInlineTest.eCurrentTest = TESTING_DISPLAY;
        g_sInlineTest.eTestResult = PENDING;
        g_sInlineTest.s32DisplayNextColor = 5;
        // Parameter [1] selects the picture: 0 starts a timed run with colour -1, 1 sets the
        // splash flag, 2 shows one given colour. Other values leave both fields as they are.
        if (sc_ints[1] == 0) {
            g_sInlineTest.s32DisplaySplash = 0;
            g_sInlineTest.s32DisplayColor = -1;
        } else if (sc_ints[1] == 1) {
            g_sInlineTest.s32DisplaySplash = 1;
        } else if (sc_ints[1] == 2) {
            g_sInlineTest.s32DisplaySplash = 0;
            // Packs red, green and blue of 0 to 255 into 16 bits as 5, 6 and 5: 255, 128, 0 gives
            // 0xF800 + 0x0400 + 0 = 0xFC00.
            g_sInlineTest.s32DisplayColor =
                ((sc_ints[2] & 0xF8) << 8) + ((sc_ints[3] & 0xFC) << 3) + ((sc_ints[4] >> 3) & 0x1F);
        }
        L_MUTEX_Unlock(RES_INLINETEST);
        // Only the timed run needs ticks; for the other pictures the timer stays stopped.
        if (sc_ints[1] == 0) {
            s_vStartTimer(500, 500);
        }
        pU8Buffer[0] = 0;
        break;
    case TESTING_CONTRAST: pU8Buffer[0] = 0; break;
    case TESTING_BACK_LIGHT:
    case TESTING_BUZZER: {
        s_vStopTimer();
        L_MUTEX_LockWait(RES_INLINETEST);
        g_sInlineTest.eCurrentTest = static_cast<TEST_TYPE>(sc_ints[0]);
        g_sInlineTest.eTestResult = PENDING;
        if (sc_ints[0] == TESTING_BACK_LIGHT) {
            g_sInlineTest.s32backlightLevelCount = sc_ints[1] != 0 ? 3 : 0;
        }
        L_MUTEX_Unlock(RES_INLINETEST);
        s_vStartTimer(500, 500);
        // Cuts the text at the first comma, so the answer is the test number alone.
        if (char *pcComma = std::strchr(reinterpret_cast<char *>(pU8Buffer), ',')) {
            *pcComma = 0;
        }
        return TRUE; // no redraw of its own
    }
    case TESTING_SONAR: s_vSonarTest(pU8Buffer); return TRUE;
    case TESTING_SPEED: s_vSpeed(pU8Buffer); break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE: s_vTemperature(pU8Buffer, static_cast<TEST_TYPE>(sc_ints[0])); break;
    case TESTING_BATTERY_VOLTAGE: s_vBattery(pU8Buffer); break;
    case TESTING_NAND_MAP:
    case TESTING_NAND_SIM:
        // Set here because the function called next records a result but not which test it belongs
        // to.
        s_vSetTest(static_cast<TEST_TYPE>(sc_ints[0]), true);
        T_INLINETEST_vRunNandMapTest(pU8Buffer,
                                     sc_ints[0] == TESTING_NAND_MAP ? "NAND Map Test " : "NAND Simulator Test ");
        break;
    case TESTING_EXTERNAL_NMEA: s_vExternalNmea(pU8Buffer); break;
    case TEST_SONAR_TUNING: s_vSonarTuning(pU8Buffer); return TRUE;
    case TESTING_FINISHED_PASS: T_INLINETEST_vRunTestsPassed(pU8Buffer); return TRUE;
    case TESTING_FINISHED_FAIL: T_INLINETEST_vRunTestsFailed(pU8Buffer); return TRUE;
    case TESTING_MFI: T_INLINETEST_vRunMfiTest(pU8Buffer); return TRUE;
    case TESTING_BLUETOOTH: T_INLINETEST_vRunBluetoothTest(pU8Buffer); return TRUE;
    default: return TRUE; // no such test here: the data is the answer
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
}
