// The trip-log box: the trip's time, distance and average speed in one data
// box, offered under the readout "BTLX" once the speed task has a speed.
#pragma once

#include "g_bmp.h"
#include "t_info.h"

// Draws the box (158 x 94) with its lower-left corner at *ppt; nothing while
// there is no speed ("ISPD" absent). Reads only database keys.
void IBRF_vRenderTripLogInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
// Offers the box among the readouts.
void T_SPEED_vWriteTripLogReadout(void);
