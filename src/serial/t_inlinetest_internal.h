// The production-test task's state shared by its server, its tests and its
// screen, and what its tests and fuzz target reach. The texts and the test
// state are guarded by RES_INLINETEST (also the lock that keeps each answer
// line whole on the port, since the screen sends the keypad prompt too).
#pragma once

#include <cstdio>

#include "t_inlinetest.h"

inline constexpr U32 INLINETEST_TEXT_BYTES = 200;
inline constexpr U32 INLINETEST_BUFFER_BYTES = 512;

typedef struct tag_SONAR_DISPLAY_DATA {
    U16 u16Depth;
    BOOLEAN bDepthPass;
    U16 u16Signal;
    BOOLEAN bSignalPass;
    U16 u16Noise;
    BOOLEAN bNoisePass;
} SONAR_DISPLAY_DATA;

typedef struct tag_INLINETEST_STATE {
    BOOLEAN bInInlineTest;
    TEST_CONTROL eTestControl;
    TEST_TYPE eCurrentTest;
    TEST_RESULT eTestResult;
    U32 eCurrentKey;
    char strStartingTest[INLINETEST_TEXT_BYTES];
    char strLastKeyAction[INLINETEST_TEXT_BYTES];
    char strPrevKeyAction[INLINETEST_TEXT_BYTES];
    U32 u32PassedTests;
    V3_TEST_PARAMETERS testParams;
    S32 s32DisplaySplash;
    S32 s32DisplayColor;
    S32 s32DisplayNextColor;
    S32 s32backlightLevelCount;
    S32 s32timeBetweenPingsMs;
    S32 s32TxPower;
    S32 s32TxCycles;
    S32 s32BeamTimeoutms;
    U8 u8CurrentBeam;
    BOOLEAN bReturnPingResults;
    U32 u32PingsCounted;
    U32 u32DisplayValue;
    SONAR_DISPLAY_DATA sonar;
} INLINETEST_STATE;

extern INLINETEST_STATE g_sInlineTest;
extern TIMER_INFO *g_pInlineTestTimer;

// The services that leave the process or reach devices, so that a driver
// can stand in for them.
typedef struct tag_INLINETEST_SERVICES {
    // Writes bytes to port 2.
    void (*pfnSend)(const U8 *pu8Data, U32 u32Count);
    // The next received byte within the time; FALSE when none came.
    BOOLEAN (*pfnGetByte)(U8 *pu8Byte, U32 u32Ms);
    // Runs a program (no shell) with its output into pcOutput (or nowhere);
    // its exit status, -1 when it could not run or ran too long.
    int (*pfnRun)(char *const *apcArgs, const char *pcOutput);
    // One sonar test ping into the state's sample buffers.
    void (*pfnPing)(U8 u8Beam);
    // Erases the stored settings and navigation data ('e').
    void (*pfnErase)();
    // Powers the unit down ('x').
    void (*pfnPowerDown)();
} INLINETEST_SERVICES;

// The longest a sensor test (speed, temperatures, battery) waits for a
// passing reading. The test task answers nothing else meanwhile, and a
// station's sensor is read within seconds; the time-out is the station's
// number, so without a bound one line could hold the task for 24 days.
inline constexpr U32 INLINETEST_SENSOR_WAIT_MAX_MS = 60000;
// The wait of a sensor test for a time-out as given: 0 reads once.
U32 T_INLINETEST_u32SensorWaitMs(S32 s32TimeoutMs);

// Null puts the unit's own services back.
void T_INLINETEST_vSetServices(const INLINETEST_SERVICES *pServices);
const INLINETEST_SERVICES *T_INLINETEST_pServices();

// Runs the line receiver over the bytes.
void T_INLINETEST_vHandleBytes(const U8 *pu8Data, U32 u32Count);
void T_INLINETEST_vResetReceiver();

// The server's steps. The task's start: the mailbox key, the '?' lock on
// port 2, the timer and the stored passed-tests bits.
void T_INLINETEST_vInit();
// The row of the command table for a command letter; 15 when none.
U8 T_INLINETEST_u8FetchCommand(U8 u8Letter);
// Runs the command the receiver holds and sends its answer line; the
// handler's result.
BOOLEAN T_INLINETEST_bProcessCommand();
// Runs the line receiver over what port 2's receive queue holds; TRUE when
// it held anything.
BOOLEAN T_INLINETEST_bHandleRX();
// The connection's shut-down request to a task that conflicts with the test,
// waited for up to milliseconds; a request the task has not answered by then
// stays with it.
void shutdown_task_doit(MBOX mbox, TICKS milliseconds = 1000);
// The task waits on port 2's receive queue, or no longer does.
void T_INLINETEST_vGrabRecieveQueue();
void T_INLINETEST_vReleaseRecieveQueue();
// The task's wait list, ended by 0.
const SEMA *T_INLINETEST_pWaitList();

// Sonar test: one ping on the beam row's beam, its evaluation, and the tick
// of the test timer that does both.
void T_INLINETEST_vPingForSonarTestData(U8 u8Beam, U32 *pU32WaitTime);
// The transmit block of that ping (beams 0 to 3), from the state's current
// beam row, power and cycles.
struct tag_MULTI_TX;
void T_INLINETEST_vBuildTestPing(U8 u8Beam, struct tag_MULTI_TX *pBlock);
void T_INLINETEST_vCheckSonarTestResults();
void T_INLINETEST_vSonarTick();
// The sample buffers of the sonar test ping.
extern U8 g_au8InlineSonarData[4096];
extern U8 g_au8InlineNoiseData[50];

// The parameters as stored (264 bytes, little-endian) and back.
void T_INLINETEST_vPutParameters(const V3_TEST_PARAMETERS *pParams, U8 *pu8Out);
void T_INLINETEST_vGetParameters(const U8 *pu8In, V3_TEST_PARAMETERS *pParams);

// Tests 46 (the authentication chip on its I2C bus) and 47 (the Bluetooth
// link to a peer): answer in the buffer.
void T_INLINETEST_vRunMfiTest(U8 *pu8Buffer);
void T_INLINETEST_vRunBluetoothTest(U8 *pu8Buffer);
// The texts of a beam row of the sonar tests ("" for a row outside them).
const char *T_INLINETEST_pcBeamFrequencyText(U8 u8Row);
const char *T_INLINETEST_pcBeamSwitchText(U8 u8Row);
