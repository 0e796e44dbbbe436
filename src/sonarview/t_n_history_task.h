// The history task's public calls: its task body, the column intake the
// process task calls after each ping, the queries of its neighbours, the
// 2-D palettes and the draw functions of the sonar views.
//
// The records the task shares with the window, range and rebuild services
// (BEAM_INFO, SONAR_VIEW_INFO, SONAR_WINDOW, SONAR_HISTORY) are declared in
// t_n_history.h; this header offers only what other subsystems call.
#pragma once

#include "g_types.h"
#include "layer_id.h"
#include "split_window_type.h"
#include "types.h"
#include "u_view.h"

// Task body of HISTORYTASK: sets up the sample store and the screen
// histories, releases the process task (SEMA_TNHIST_WAIT) and then handles
// the sonar settings and keys until shut-down.
void T_N_HISTORY_vMain(void);
// Installs the sonar view's hooks into the sonar and the shell (sonar_hooks.h,
// shell_hooks.h); the task does it first thing. Tests that run the sonar
// with the sonar view call it.
void T_N_HISTORY_vInstallHooks(void);

// Column intake, on the process task's thread: u32NumColumns new columns of
// the physical beam Beam (0 to 4) go into the sample store and every screen
// history that shows the beam. u8Transducer is not used.
void T_N_HISTORY_vAddColumns(U32 u32NumColumns, U8 Beam, U8 u8Transducer);

// The low byte of the selected transducer ("SSTS") as the history task last saw it.
U8 T_N_HISTORY_u8CurrentTransducer(void);
// The displayed lower range in metres: the automatic range when "SSLD" asks
// for it, else the "SSLD" value.
float T_N_HISTORY_fGetLowerRangeForDisplay(void);
// The same in whole feet, rounded.
U32 T_N_HISTORY_u32GetDisplayedLowerRangeInFeet(void);
// Whether the selected transducer draws its DI beams as one composite picture.
BOOLEAN T_N_HISTORY_bGetCompositeDIMode(void);

// Menu actions: ask for the fishing-mode change (the unit restarts).
void T_N_HISTORY_vActionOpenWater(void);
void T_N_HISTORY_vActionIceFishing(void);

// View tests (-3 for the current view where stated).
BOOLEAN T_N_HISTORY_bIsSideOrDownView(LAYER_ID eView);
BOOLEAN T_N_HISTORY_bIs2DiewWithoutSplit(LAYER_ID eView);
BOOLEAN T_N_HISTORY_bGetNon360SIOrQuadViewLastVisited(void);

// Sonar cursor, zoom and enhance-dialog menu actions.
void T_N_HISTORY_vShowCursor(void);
void T_N_HISTORY_vResetBottomZoom(void);
void T_N_HISTORY_vCreateDiEnhanceDialog(void);
void T_N_HISTORY_vDestroyDiEnhanceDialog(void);

// The 2-D palettes: installs the one "SSPL" names into colour-table entries
// 0 to 31 and sets BackGroundColor. The argument is not used: the palette
// always follows the setting.
typedef U32 COLOR_PALETTE_ID;
void T_N_HISTORY_vSet2DColorTable(COLOR_PALETTE_ID ePalette);

// Draw functions of the sonar views (DRAW_FUNCTION form).
void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawSonarFlasherSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawMegaDigitsScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawDualBeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawZoomSonarFlasherSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawVerticalScrollView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawKeelsight(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawKeelsightSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawKeelsightSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawCircularFlasher(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
