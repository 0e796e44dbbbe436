// The PC stand-in of the board's devices, as the control channel and the
// tests drive and inspect it. Nothing of the firmware calls these: drivers
// see only the device files (platform_dev.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board.h"
#include "types.h"

// Where the control channel listens, relative to the host root.
constexpr const char *HOST_CONTROL_SOCKET = "/unitctl.sock";
// A client that sends and reads nothing for this long is dropped (30 s
// unless set; tests shorten it).
void HOST_CONTROL_vSetIdleTimeout(U32 u32Ms);

// ---- Frame buffer "/dev/fb0" (the OMAP panel) ----
constexpr U32 HOST_FB_WIDTH = BOARD_PANEL_WIDTH;                  // visible pixels per row
constexpr U32 HOST_FB_HEIGHT = BOARD_PANEL_HEIGHT;                // visible rows
constexpr U32 HOST_FB_LINE_LENGTH = BOARD_PANEL_LINE_LENGTH;      // bytes per row
constexpr U32 HOST_FB_VIRTUAL_HEIGHT = BOARD_PANEL_VIRTUAL_HEIGHT; // every page
constexpr U32 HOST_FB_VSYNC_HZ = BOARD_PANEL_VSYNC_HZ;

// FALSE: the vertical-sync wait returns at once (tests that flip many pages).
// Also set by the environment variable CORVEL_HOST_NO_VSYNC=1.
void HOST_FB_vSetVsyncWait(BOOLEAN bWait);
// TRUE: every vertical-sync wait blocks until FALSE is given (tests that look
// at a show while it waits).
void HOST_FB_vHoldVsync(BOOLEAN bHold);
// The page the panel shows (its y offset / 480).
U32 HOST_FB_u32PageShown();
// Pans so far (FBIOPAN_DISPLAY requests that succeeded).
U32 HOST_FB_u32PanCount();
// The colour key as last set (trans_key, key_type).
void HOST_FB_vColorKey(U32 *pu32Key, U8 *pu8Type);
// Copies the 800 x 480 RGB565 pixels of the page shown, rows top first.
void HOST_FB_vCopyPageShown(std::vector<U16> &vPixels);
// The page shown as a PNG file image (8-bit RGB).
std::vector<U8> HOST_FB_vPngOfPageShown();

// PNG image of RGB565 pixels (rows top first, u32Stride pixels apart).
std::vector<U8> HOST_PNG_vEncodeRgb565(const U16 *pu16Pixels, U32 u32Width, U32 u32Height, U32 u32Stride);

// ---- Keypad "/dev/input/event6" ----
// The Linux key code of a key name ("power", "menu", "exit", "view",
// "north", "south", "west", "east", also "up", "down", "left", "right", or
// a number); FALSE for an unknown name.
BOOLEAN HOST_KEYPAD_bKeyCode(const std::string &sName, U16 *pu16Code);
// A key event (value 1 press, 0 release, 2 auto-repeat) and a sync event,
// delivered to every open reader of the device. Returns the readers reached.
U32 HOST_KEYPAD_u32Inject(U16 u16Code, S32 s32Value);
// A tap of the keys (1 to HOST_KEYPAD_MAX_TAP_KEYS, else nothing is sent):
// their presses, a sync event, their releases in reverse order and a sync
// event, delivered to each reader at once. A reader that is slow to read
// still finds each press with its release, never a key held for as long as
// it was late. Returns the readers reached.
constexpr std::size_t HOST_KEYPAD_MAX_TAP_KEYS = 8;
U32 HOST_KEYPAD_u32Tap(const std::vector<U16> &vCodes);

// ---- Serial ports "/dev/ttyO4", "/dev/ttyO1", "/dev/ttyO3" (ports 0-2) ----
// The pseudo-terminal side that outside programs open ("" when none).
std::string HOST_SERIAL_sPeerPath(U32 u32Port);

// ---- Analog inputs "/dev/ainput0" to "/dev/ainput2" ----
void HOST_ADC_vSet(U32 u32Input, U16 u16Sample);
U16 HOST_ADC_u16Get(U32 u32Input);

// ---- Paddle wheel "/dev/paddlewheel" ----
void HOST_PADDLE_vSetRate(double dPulsesPerSecond);
double HOST_PADDLE_dRate();

// ---- Buzzer "/dev/buzzer0" ----
struct HOST_BUZZER_EVENT {
    U64 u64Millis;   // time stamp, milliseconds since the stand-in started
    BOOLEAN bStart;  // TRUE: a tone started; FALSE: the device was closed (tone stopped)
    S32 s32Hertz;    // frequency of a start; 0 for a stop
};
std::vector<HOST_BUZZER_EVENT> HOST_BUZZER_vEvents();
void HOST_BUZZER_vClear();

// ---- Sonar coprocessor "/dev/sonar1" (boot) and "/dev/sonar2" (data) ----
// One sequence of the last transmit block, as the echo source sees it.
struct HOST_SONAR_SEQUENCE {
    U8 u8Channel;        // 0 down, 1 left, 2 right, 3 down imaging; 255 disabled
    U16 u16StartKHz;     // pulse start frequency
    U16 u16EndKHz;       // pulse end frequency
    U16 u16Cycles;       // transmit cycles
    U8 u8SamplePeriod;   // microseconds per sample (26)
    U32 u32Samples;      // echo samples wanted
    U16 u16NoiseSamples; // noise samples recorded before the echo
    U32 u32SetDepthFeet; // displayed lower range of the block
};
// Fills the noise bytes and the echo samples of one frame. The default
// source draws a bottom at the set depth; the sonar simulation may put its
// own scene in place (null restores the default).
typedef void (*HOST_SONAR_ECHO_SOURCE)(const HOST_SONAR_SEQUENCE *pSequence, U8 *pu8Noise, U8 *pu8Samples,
                                       void *pvUser);
void HOST_SONAR_vSetEchoSource(HOST_SONAR_ECHO_SOURCE pSource, void *pvUser);
void HOST_SONAR_vSetBottomDepth(float fMetres);
float HOST_SONAR_fBottomDepth();
// Fish arches and bait balls in the scene (on by default).
void HOST_SONAR_vSetFish(BOOLEAN bFish);
BOOLEAN HOST_SONAR_bFish();
// FALSE: reads answer at once instead of after the echo time (tests only).
void HOST_SONAR_vSetEchoWait(BOOLEAN bWait);
// Takes the built-in scene back to its start: its clock, each beam's
// previous ping and its random source (tests only: the frames a case reads
// then do not depend on how many an earlier case read).
void HOST_SONAR_vRestartScene();
// Bytes of the boot image written to "/dev/sonar1" (0 before any boot).
U32 HOST_SONAR_u32BootBytes();
// Frames answered so far.
U32 HOST_SONAR_u32Frames();
