// A build without the PC window (one for another processor, where SDL2 is
// not installed): asking for the window says so and the unit stays headless.
#include "host_window.h"

#include <cstdlib>
#include <cstring>

#include "host_device.h"

BOOLEAN HOST_WINDOW_bStartIfAsked(void)
{
    const char *pcAsk = std::getenv("CORVEL_HOST_WINDOW");
    if (pcAsk != nullptr && std::strcmp(pcAsk, "1") == 0) {
        HOST_vLog("no window: this build has none (built without SDL2)");
    }
    return FALSE;
}

std::string HOST_WINDOW_sKeyMap(void)
{
    return std::string();
}

const char *HOST_WINDOW_pcKeypadKey(const char *)
{
    return nullptr;
}

BOOLEAN HOST_WINDOW_bRun(U32, HOST_WINDOW_CLOSE)
{
    return FALSE;
}
