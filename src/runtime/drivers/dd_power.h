// The board's power control.
#pragma once

// Powers off: on this process, the end with exit status 10. Never returns.
[[noreturn]] void DD_POWER_vShutdown();
// Nothing to set up.
void DD_POWER_vSetupPins();
