// The display backlight: eleven levels written to the modulator's sysfs
// brightness file, and the stored level "SBAK" (0-10).
#pragma once

#include "board.h"
#include "linuxsvc.h"

typedef enum {
    DISPLAY_BACKLIGHT_OFF = 0, // the dimmest level, not off
    DISPLAY_BACKLIGHT_1 = 1,
    DISPLAY_BACKLIGHT_2 = 2,
    DISPLAY_BACKLIGHT_LOW = 3,
    DISPLAY_BACKLIGHT_4 = 4,
    DISPLAY_BACKLIGHT_5 = 5,
    DISPLAY_BACKLIGHT_MEDIUM = 6,
    DISPLAY_BACKLIGHT_7 = 7,
    DISPLAY_BACKLIGHT_8 = 8,
    DISPLAY_BACKLIGHT_HIGH = 9,
    DISPLAY_BACKLIGHT_MAX = 10,
    DISPLAY_BACKLIGHT_DEFAULT = DISPLAY_BACKLIGHT_MAX,
} DISPLAY_BACKLIGHT;

typedef struct {
    S32 analog;  // not used on this board
    S32 digital; // brightness written to the file
} BACKLIGHT_LEVELS;

extern const BACKLIGHT_LEVELS s_nBacklightLevels[DISPLAY_BACKLIGHT_MAX + 1];

constexpr const char *BRIGHTNESS_DIGITAL = BOARD_SYS_BRIGHTNESS;
constexpr const char *BACKLIGHT_PWM_RUN = BOARD_SYS_BACKLIGHT_RUN;
constexpr const char *REVISION_BITS = BOARD_SYS_SYSTEM_ID;

// Reads the board revision, creates "SBAK", subscribes the mailbox to its
// changes and applies the stored level (at least 5).
void H_BACKLIGHT_vSetup(MBOX mbox);
// A level above 10 writes nothing.
void H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT eLevel);
void H_BACKLIGHT_vEnableDisableBacklight(BOOLEAN bOn);
// Moves "SBAK" by the step within 0-10: TRUE when written.
BOOLEAN H_BACKLIGHT_bChange(S32 s32Step);
void H_BACKLIGHT_vSave();
void H_BACKLIGHT_vRestore();
void H_BACKLIGHT_vProcessRevisionBits(U32 u32Revision);
// The board revision read at set-up (0 when unreadable).
S32 H_BACKLIGHT_s32RevisionBits();
