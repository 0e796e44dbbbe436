// The board platform's set-up, called once by the system start.
#pragma once

// Starts the device layer (on the PC: every simulated device and the control
// channel), then gives the icon drawing and the chart-drawing library their
// palettes from the colour table.
void H_PLATFORM_vSetup();
