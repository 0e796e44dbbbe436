// The board's shut-down: the power-off ends the process.
#include "h_shutdown.h"

#include <unistd.h>

#include "dd_power.h"

void H_SHUTDOWN_vShutdown()
{
    DD_POWER_vShutdown();
    // The power-off does not return; were it to, this thread would wait here.
    for (;;) {
        pause();
    }
}
