// The production-test task (INLINETESTTASK): a factory test station opens
// the connection on serial port 2 with a '?' line; the unit then stops the
// tasks that would disturb the tests, shows its test screen and answers
// command lines '#', a letter and data, one answer line each. The 't'
// command runs the hardware tests.
#pragma once

#include "g_types.h"
#include "h_inlinetest.h"
#include "types.h"
#include "u_view.h"

typedef enum tag_TEST_TYPE {
    WAITING_FOR_TEST = 0,
    TESTING_KEYPAD = 1,
    TESTING_DISPLAY = 2,
    TESTING_CONTRAST = 3,
    TESTING_VCOM = 4,
    TESTING_BACK_LIGHT = 5,
    TESTING_BUZZER = 6,
    TESTING_SONAR = 7,
    TESTING_SPEED = 8,
    TESTING_TRANSDUCER_WATER_TEMPERATURE = 9,
    TESTING_SPEED_WATER_TEMPERATURE = 10,
    TESTING_ACCESSORY_PORT = 11,
    TESTING_BATTERY_VOLTAGE = 12,
    TESTING_NAND_MAP = 13,
    TESTING_NAND_SIM = 14,
    TESTING_INTERNAL_GPS = 15,
    TESTING_MMC = 16,
    TESTING_IF_MMC_CARD_PRESENT = 17,
    TESTING_EXTERNAL_NMEA = 18,
    TESTING_LCD_TEMP = 19,
    TESTING_ETHERNET = 20,
    TEST_SONAR_TUNING = 21,
    TEST_TRANSDUCER_ID = 22,
    TEST_EXT_ALARM = 23,
    TEST_GPS_POWER = 24,
    TEST_USB = 25,
    TEST_SONAR_VERSION = 26,
    TESTING_FINISHED_PASS = 31,
    TESTING_FINISHED_FAIL = 32,
    TESTING_MFI = 46,
    TESTING_BLUETOOTH = 47,
} TEST_TYPE;

typedef enum tag_TEST_CONTROL {
    USER_TEST = 1,
    PC_DRIVEN_TEST = 2,
} TEST_CONTROL;

// Limits of one beam row of the sonar tests (28 bytes stored).
typedef struct tag_V3_BEAM_DATA {
    S16 s16TransmitFrequency;
    S16 s16RecieverNumber;
    S16 s16Bandwidth;
    S16 s16MinSignalLevel;
    S16 s16MaxSignalLevel;
    S16 s16MinDepth;
    S16 s16MaxDepth;
    S16 s16NoiseFloor;
    S16 as16BeamReserve[6];
} V3_BEAM_DATA;

// The test limits, stored as the first 264 bytes of the sonar data block
// (little-endian, written field by field).
typedef struct tag_V3_TEST_PARAMETERS {
    U32 u32Version_X10;
    S16 s16MaxSpeed;
    S16 s16MinSpeed;
    S16 s16MaxTransducerTemp;
    S16 s16MinTransducerTemp;
    S16 s16MaxPaddleWheelTemp;
    S16 s16MinPaddleWheelTemp;
    S16 s16MaxVoltage;
    S16 s16MinVoltage;
    S16 s16SatelliteNo;
    S16 s16MinCNOvalue;
    S16 s16MaxCNOvalue;
    U8 u8NumberMMC_Slots;
    U8 u8NumberSonarBeams;
    S16 as16Reserve[6];
    V3_BEAM_DATA aBeamData[8];
} V3_TEST_PARAMETERS;

inline constexpr U32 V3_BEAM_DATA_BYTES = 28;
inline constexpr U32 V3_TEST_PARAMETERS_BYTES = 264;

// The task body.
void T_INLINETEST_vMain();
// Draw function of IN_LINE_TEST_LAYER (view task).
void T_INLINETEST_vDrawTestLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// One answer line: the text and CR LF, written whole.
void T_INLINETEST_vSendString(const char *pcText);
// The 't' command: data in, answer out in the same 512-byte buffer.
BOOLEAN T_INLINETEST_bRunTest(U8 *pU8Buffer);
// The other command handlers, data in and answer out in the same buffer as
// 't': 'w' write a key, 'r' read a key, 'c' clear the personal and
// navigation items, 'v' report a version, 'g' GPS reset, 'e' erase the stored
// settings, 'S' stop the test timer, 'x' power down, 'd' status text, 'm'
// check the map files, 'l' run a program, 'p' graphics processor check, 'i'
// and 'f' answer their data.
BOOLEAN T_INLINETEST_bWriteDatabaseItem(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bReadDatabaseItem(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bClearUserInfo(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bReturnSoftwareVersion(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bResetGps(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bHandleScratchNVR(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bStopPing(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bExitTest(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bDisplayMsg(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bChecksumMaps(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bLinuxCommand(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bLinuxGPUCheck(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bCustomScreen(U8 *pu8Buffer);
BOOLEAN T_INLINETEST_bReadEfuse(U8 *pu8Buffer);
