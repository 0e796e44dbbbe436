// The circular flasher's geometry and arithmetic, offered to its tests.
#pragma once

#include "t_n_history.h"

// The dial sector (0 straight up, clockwise, 0 to 1023) of a pixel at offset
// (dx, dy) from the centre, y upward.
U32 T_N_HISTORY_u32FlasherSectorOfOffset(S32 dx, S32 dy);
// The 1024 amplitudes of a zoomed dial from twice as many of the same range:
// the zoom window (half the circle at full resolution) at position u32Pos
// (0 to 10), the rest compressed three times.
void T_N_HISTORY_vFlasherZoomSamples(const U8 *pu8Wide, U32 u32Pos, U8 *pu8Out);
// One frame of a held cursor key: moves the cursor and its repeat counter
// (the caller holds g_tHistFlasherLock).
void T_N_HISTORY_vFlasherCursorStep(BOOLEAN bDown);
// The key state one frame draws, taken under g_tHistFlasherLock after the
// frame's step of a held cursor key.
T_N_HISTORY_FLASHER_KEYS T_N_HISTORY_tFlasherFrameKeys(void);
// The depth at cursor sector c for the range U to L, zoomed at position p.
float T_N_HISTORY_fFlasherCursorDepth(U32 c, float U, float L, BOOLEAN bZoom, U32 p);
// The 20 zoomed label values, one every 18 degrees.
void T_N_HISTORY_vFlasherZoomDepthValues(float U, float L, U32 p, float *pfValues);
// The lower-left corner of a label w by h at an anchor by justification 0-8.
POINT T_N_HISTORY_ptJustifyLabel(POINT anchor, S32 w, S32 h, U32 u32Justification);
