// The unit's screen in a window on the PC (./run.sh --window): the page on
// display, shown at the panel's size and refresh, with the PC's keys turned
// into the keypad's. Headless stays the default: the window opens only when
// CORVEL_HOST_WINDOW is "1".
#pragma once

#include <string>

#include "types.h"

// What closing the window does; by default it holds the power key, as a
// user who wants the unit off would (the orderly shut-down follows).
typedef void (*HOST_WINDOW_CLOSE)(void);

// Starts the window's thread when CORVEL_HOST_WINDOW=1; FALSE otherwise.
BOOLEAN HOST_WINDOW_bStartIfAsked(void);
// The key map, one "PC key -> keypad key" pair a line (printed at start).
std::string HOST_WINDOW_sKeyMap(void);
// The keypad key name of a PC key name ("Up" -> "north"), or null.
const char *HOST_WINDOW_pcKeypadKey(const char *pcPcKey);
// Opens the window and runs it on the calling thread for u32Frames frames
// (0: until it is closed); FALSE when no window could be opened.
BOOLEAN HOST_WINDOW_bRun(U32 u32Frames, HOST_WINDOW_CLOSE pfOnClose);
