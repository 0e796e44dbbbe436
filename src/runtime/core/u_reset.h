// The reset: ends the process with exit status 10 through the board's power-off.
#pragma once

#include "types.h"

// The arguments are ignored. Never returns.
[[noreturn]] void U_RESET_vReset(BOOLEAN bUpload, BOOLEAN bBootROM);
