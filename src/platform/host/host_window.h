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

// What the unit says, and the status it ends with, when the window is asked
// for and no X11 or Wayland display can show it.
inline constexpr const char *HOST_WINDOW_NO_DISPLAY = "no display: the window needs X11 or Wayland";
inline constexpr int HOST_WINDOW_EXIT_NO_DISPLAY = 12;

// Opens the window on its own thread when CORVEL_HOST_WINDOW=1 (TRUE), or
// ends the process when it cannot be shown; FALSE when it is not asked for.
BOOLEAN HOST_WINDOW_bStartIfAsked(void);
// The key map, one "PC key -> keypad key" pair a line (printed at start).
std::string HOST_WINDOW_sKeyMap(void);
// The keypad key name of a PC key name ("Up" -> "north"), or null.
const char *HOST_WINDOW_pcKeypadKey(const char *pcPcKey);
// Opens the window and runs it on the calling thread for u32Frames frames
// (0: until it is closed); FALSE when no window could be opened.
BOOLEAN HOST_WINDOW_bRun(U32 u32Frames, HOST_WINDOW_CLOSE pfOnClose);
