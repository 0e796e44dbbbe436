// The paddle-wheel pulse counter.
#include "dd_speed.h"

#include <fcntl.h>

#include "board.h"
#include "error.h"
#include "platform_dev.h"
#include "u_reset.h"

namespace {

int s_nSpeedHandle = -1;
U32 s_u32LastCount = 0;
BOOLEAN s_bHaveCount = FALSE;

} // namespace

void DD_SPEED_vInit()
{
    s_nSpeedHandle = PLATFORM_nOpen(BOARD_DEV_PADDLE_WHEEL, O_RDONLY);
    if (s_nSpeedHandle < 0) {
        ERROR_vFatal(__FILE__, __LINE__, "DD_SPEED_vInit open?");
    }
}

U32 DD_SPEED_u32GetPulses()
{
    U32 u32Count = 0;
    if (PLATFORM_nRead(s_nSpeedHandle, &u32Count, sizeof u32Count) != static_cast<ssize_t>(sizeof u32Count)) {
        return 0;
    }
    if (!s_bHaveCount) {
        s_bHaveCount = TRUE;
        s_u32LastCount = u32Count;
        return 0;
    }
    // Unsigned difference: a wrap of the counter still gives the right count.
    const U32 u32Pulses = u32Count - s_u32LastCount;
    s_u32LastCount = u32Count;
    return u32Pulses;
}
