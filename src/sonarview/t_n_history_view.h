// The common frame of the sonar renderers: what a renderer copies out of the
// shared windows and settings under RES_S_INFO before it draws.
#pragma once

#include "t_n_history.h"

inline constexpr U32 SONAR_FRAME_WINDOWS = 4;

typedef struct tag_SONAR_FRAME {
    SONAR_WINDOW aWindows[SONAR_FRAME_WINDOWS]; // copies of the windows drawn, in the order asked for
    BEAM RTSBeam;                // beam of the amplitude strip
    U32 u32StripKind;            // "SSRW": 0, 66, 67 or 100
    U32 u32StripWidth;           // the kind times the width multiplier, truncated
    U32 u32DepthLines;
    POST_PROCESS_MODE BottomView;
    UNIT_TYPE unitsDepth;
    BOOLEAN bFishID;
    BOOLEAN bColorIntensityBar;
    S8 s8Gain;                   // the strip beam's gain
} SONAR_FRAME;

// Steps 1 to 5 of every frame: lays the windows out for the layer, copies
// the listed windows and the settings, clears their rebuild flags unless the
// frame is expedited, and releases RES_S_INFO. FALSE (nothing to draw) when
// a window has no screen history.
BOOLEAN T_N_HISTORY_bTakeFrame(WINDOW_SPECIFICATION *psWindowSpec, LAYER_ID eLayer, const U32 *pu32Windows,
                               U32 u32Count, SONAR_FRAME *pFrame);
// The drawn width of an amplitude strip.
U32 T_N_HISTORY_u32StripWidth(U32 u32Kind, float fMultiplier);
// The strip of the frame's beam over the window's depth range at x, w wide.
void T_N_HISTORY_vDrawStrip(BITMAP *pBitmap, const SONAR_FRAME &frame, const SONAR_WINDOW &window, U8 *pu8Buffer,
                            S32 x, U32 w);
void vDrawFlasherRTS(BITMAP *pBitmap, const U8 *pu8Amplitudes, U32 u32X, U32 u32Width, S8 s8Gain);
BOOLEAN bCursorAppearsInThisWindow(const WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawColorIntensityBar(BITMAP *pBitmap);
void T_N_HISTORY_vDrawVerticalLine(BITMAP *pBitmap);
// The DODID type and local switch as the settings last stored them.
U32 T_N_HISTORY_u32VozirType(void);
BOOLEAN T_N_HISTORY_bLocalVozirOn(void);
