// Power control of the board. Switching the unit off once the process has
// ended is left to the environment; here the process ends with status 10.
#include "dd_power.h"

#include "log_me.h"

void DD_POWER_vShutdown()
{
    lm_exit(__FILE__, __LINE__, 10);
}

void DD_POWER_vSetupPins()
{
}
