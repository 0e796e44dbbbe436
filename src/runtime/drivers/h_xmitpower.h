// Transmit power chosen by depth.
#pragma once

#include "types.h"

typedef enum {
    TXPOWER_AUTO = 0,
    TXPOWER_LOW = 1,
    TXPOWER_MED = 2,
    TXPOWER_HI = 3,
} TXPOWER;

// Low in shallow water, high in deep water, medium between (bounds inclusive).
TXPOWER H_XMITPOWER_eSelectTransmitPower(float fDepthInMetres, BOOLEAN bIceMode);
