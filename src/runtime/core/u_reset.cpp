// The reset: nothing is saved, no message is sent, no file is closed; the
// board's shut-down ends the process with status 10.
#include "u_reset.h"

#include "h_shutdown.h"

void U_RESET_vReset(BOOLEAN bUpload, BOOLEAN bBootROM)
{
    (void)bUpload;
    (void)bBootROM;
    H_SHUTDOWN_vShutdown();
}
