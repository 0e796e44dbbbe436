// The board platform's set-up, called once by the system start.
#pragma once

// Starts the device layer (on the PC: every simulated device and the control
// channel), then runs the palette set-ups the graphics libraries installed:
// the icon drawing and the chart-drawing library take their palettes from
// the colour table.
void H_PLATFORM_vSetup();

// The graphics libraries sit above the runtime: each installs its palette
// set-up when the program starts (a static object of the library), and
// H_PLATFORM_vSetup runs them in the order installed. A program without
// graphics (a driver test) has none.
typedef void (*H_PLATFORM_PALETTE_SETUP)(void);
inline constexpr unsigned H_PLATFORM_PALETTE_SETUPS = 4;
// FALSE when all H_PLATFORM_PALETTE_SETUPS places are taken.
bool H_PLATFORM_bAddPaletteSetup(H_PLATFORM_PALETTE_SETUP pfSetup);
