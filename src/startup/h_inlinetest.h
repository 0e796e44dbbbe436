// The hardware-side checks of the production-test server: sensor readings
// within limits, the walk through every key, the backlight steps, files in
// the internal flash and the chart package's checksums.
#pragma once

#include "types.h"
#include "u_keyboard.h"

typedef enum tag_TEST_RESULT {
    PENDING = 1, // no reading yet
    PASS = 2,
    FAIL = 3,
} TEST_RESULT;

// The step of the keypad test: two per key (down, up) in this order; 16
// means every key has passed.
typedef enum tag_TESTING_KEY {
    TESTING_KEY_VIEW_DOWN = 0,
    FIRST_KEY = TESTING_KEY_VIEW_DOWN,
    TESTING_KEY_VIEW_UP = 1,
    TESTING_KEY_MENU_DOWN = 2,
    TESTING_KEY_MENU_UP = 3,
    TESTING_KEY_EXIT_DOWN = 4,
    TESTING_KEY_EXIT_UP = 5,
    TESTING_KEY_POWER_DOWN = 6,
    TESTING_KEY_POWER_UP = 7,
    TESTING_KEY_CURSOR_NORTH_DOWN = 8,
    TESTING_KEY_CURSOR_NORTH_UP = 9,
    TESTING_KEY_CURSOR_SOUTH_DOWN = 10,
    TESTING_KEY_CURSOR_SOUTH_UP = 11,
    TESTING_KEY_CURSOR_EAST_DOWN = 12,
    TESTING_KEY_CURSOR_EAST_UP = 13,
    TESTING_KEY_CURSOR_WEST_DOWN = 14,
    TESTING_KEY_CURSOR_WEST_UP = 15,
    LAST_KEY = TESTING_KEY_CURSOR_WEST_UP,
} TESTING_KEY;

// Size of the two action texts the test task passes in.
inline constexpr U32 INLINETEST_ACTION_TEXT_BYTES = 48;

TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32 *pu32Display, S16 s16Minimum, S16 s16Maximum);
TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32 *pu32Display, S16 s16Minimum, S16 s16Maximum);
TEST_RESULT H_INLINETEST_eBatteryVoltage(U32 *pu32Display, S16 s16Maximum, S16 s16Minimum);
TEST_RESULT H_INLINETEST_eTestSpeed(U32 *pu32Display, S16 s16Minimum, S16 s16Maximum);
TEST_RESULT H_INLINETEST_eAccessoryPort(U32 *pu32Display);
// One key event of the keypad test: advances *peStep and writes the texts
// (each INLINETEST_ACTION_TEXT_BYTES long).
void H_INLINETEST_vHandleKeypadTest(const MSG_KEY_CHANGE *pKey, U32 *peStep, char *pcLastAction,
                                    char *pcPreviousAction);
// Writes the next backlight level of the test sequence (3, 6, 10, again).
void H_INLINETEST_eTestBackLight(void);
// PASS when the named files open (both, or at least one).
TEST_RESULT H_INLINETEST_eCheckNand(const char *pcFile1, const char *pcFile2, BOOLEAN bBothRequired);
// TRUE once the chart package in the internal flash passed its checksum list
// (remembered in "SNMV" across restarts).
BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char *pcChecksumList);
