// The paddle-wheel driver and the speed it gives.
#include "dd_speed.h"

#include <fcntl.h>

#include "data_type.h"
#include "error.h"
#include "l_timer.h"
#include "platform_dev.h"
#include "u_convert.h"
#include "u_reset.h"
#include "unit_type.h"

namespace {

// Knots per 10 pulses per second, by pulse-frequency band ((whole Hz - 1) / 10).
constexpr float SpeedConvFactor[11] = {2.206389f, 2.002723f, 1.765111f, 1.629334f, 1.700742f, 1.833f,
                                       1.866945f, 1.866945f, 1.900889f, 1.934801f, 1.918803f};
constexpr double MAX_VALID_SPEED = 50.0;

int s_nSpeedHandle = -1;
U32 s_u32LastCount = 0;
BOOLEAN s_bHaveCount = FALSE;

BOOLEAN s_bFound = FALSE;
BOOLEAN s_bFirstCall = TRUE;
TICKS s_ticksPrevious = 0;

} // namespace

void DD_SPEED_vInit()
{
    s_nSpeedHandle = PLATFORM_nOpen("/dev/paddlewheel", O_RDONLY);
    if (s_nSpeedHandle < 0) {
        ERROR_error(__FILE__, __LINE__, "DD_SPEED_vInit open?");
        U_RESET_vReset(0, 0);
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

void H_SPEED_vInit()
{
    DD_SPEED_vInit();
}

BOOLEAN H_SPEED_bGetSpeed(float *pfData)
{
    if (s_bFirstCall) {
        s_bFirstCall = FALSE;
        L_TIMER_GetElapsed(&s_ticksPrevious);
        DD_SPEED_u32GetPulses();
        return s_bFound;
    }
    const TICKS ticks = L_TIMER_GetElapsed(&s_ticksPrevious);
    const U32 u32Pulses = DD_SPEED_u32GetPulses();
    if (ticks == 0) {
        return FALSE;
    }
    if (u32Pulses == 0) {
        *pfData = 0.0f;
        return s_bFound;
    }
    const float fHertz = static_cast<float>(u32Pulses) / (static_cast<float>(ticks) * 0.001f);
    U32 u32Band = (fHertz >= 1.0f) ? (static_cast<U32>(fHertz) - 1) / 10 : 0;
    if (u32Band > 10) {
        u32Band = 10;
    }
    const float fKnots = fHertz * SpeedConvFactor[u32Band] * 0.1f;
    const double dSpeed = dConvertToInternal(fKnots, D_SPEED, U_KNOTS);
    *pfData = static_cast<float>(dSpeed);
    s_bFound = (dSpeed <= MAX_VALID_SPEED) ? TRUE : FALSE;
    return s_bFound;
}
