// Transmit power by depth.
#include "h_xmitpower.h"

namespace {

// Metres: 10 and 60 feet in ice mode (a hole in the ice, shallow water).
constexpr float ICE_LOW_BELOW = 3.048f;
constexpr float ICE_HIGH_ABOVE = 18.288f;
constexpr float LOW_BELOW = 15.0f;
constexpr float HIGH_ABOVE = 55.0f;

} // namespace

TXPOWER H_XMITPOWER_eSelectTransmitPower(float fDepthInMetres, BOOLEAN bIceMode)
{
    const float fLow = bIceMode ? ICE_LOW_BELOW : LOW_BELOW;
    const float fHigh = bIceMode ? ICE_HIGH_ABOVE : HIGH_ABOVE;
    if (fDepthInMetres < fLow) {
        return TXPOWER_LOW;
    }
    if (fDepthInMetres > fHigh) {
        return TXPOWER_HI;
    }
    return TXPOWER_MED;
}
