// The water speed from the paddle wheel's pulse rate.
#include "h_speed.h"

#include "data_type.h"
#include "dd_speed.h"
#include "l_timer.h"
#include "u_convert.h"
#include "unit_type.h"

namespace {

// Knots per 10 pulses per second, by pulse-frequency band ((whole Hz - 1) / 10).
constexpr float SpeedConvFactor[11] = {2.206389f, 2.002723f, 1.765111f, 1.629334f, 1.700742f, 1.833f,
                                       1.866945f, 1.866945f, 1.900889f, 1.934801f, 1.918803f};
constexpr double MAX_VALID_SPEED = 50.0;

BOOLEAN s_bFound = FALSE;      // the last speed computed was valid
BOOLEAN s_bFirstCall = TRUE;
TICKS s_ticksPrevious = 0;     // tick clock at the previous call

} // namespace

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
