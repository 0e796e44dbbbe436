// The sonar's per-transducer menus and views: what a transducer's feature
// handlers register with the menu and view tasks, and the calls other
// tasks make to refresh parts of them. Every handler only sends messages
// (U_MENU_ and U_VIEW_ client calls); the lines and layers themselves are
// described in data/sonar/xdcr_menus.txt.
//
// The feature handlers named by the transducer feature table are declared
// by transducer_handlers.h (TRANSDUCER_FEATURE_HANDLERS); the sonar's
// transducer switch reaches them and the refreshes below through the hooks
// the history task installs (sonar_hooks.h).
#pragma once

#include "transducer_handlers.h"
#include "types.h"
#include "u_view.h"

// ---- Handlers and refreshes called directly.

// Transducer selection menus and the menu tree's client calls the transducer
// switch makes.
void vTransducerSelectMenu(const BOOLEAN bEnable);
void vMenuDIFrequency(U32 u32Transducer);
void vMenuSIFrequency(U32 u32Transducer);
void S_TRANSDUCER_vUpdateBeamSelect(U32 u32Transducer);
void S_TRANSDUCER_vUpdateVozirFreqMenu();
void S_TRANSDUCER_vRegisterSonarTab(BOOLEAN bRegister);
void S_TRANSDUCER_vRegisterExpressMenus();
void S_TRANSDUCER_vConeAngleHotItem(BOOLEAN bRegister);

// Jigging line on the 2-D panes while an SI transducer is in use with a
// 2-D transducer that can jig (history task's set-up).
void vMenuJigging(U32 u32Transducer2D, U32 u32TransducerSI);
// "Reset Bottom Zoom" and "Show Cursor" on the ice zoom view while bottom
// lock is off (history task, on "SSBL").
void vHandlResetBottomAndShowCursorMenu(const BOOLEAN bEnable);
// "SI Range Offset" on view 36 (history task, on "SSSR").
void vMenuSideScanRangeOffset(const BOOLEAN bEnable);
// The imaging settings of one transducer class.
void vMenuSideScanSettingsAll(const BOOLEAN bEnable, U32 u32Transducer);
// Refreshes without the switch argument: the DODID mode selectors, the
// "DI Pings" removal and the sensitivity offsets after a DODID change.
void vMenuImagingVozirSelect();
void vDIPingsMenu();
void vMenu50kHzSensitivity();
void vMenu83kHzSensitivity();
void vMenu455kHzSensitivity();

// DODID band and display-frequency menus.
void S_TRANSDUCER_vUpdateVozirImagingDIFreqMenu(U32 u32TransducerAdv);
void S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(U32 u32TransducerAdv);
void S_TRANSDUCER_vVozirConfigReset();
void S_TRANSDUCER_vUpdateVozirConfigMenu();

// "Digital Depth Source" and "DI Pings" restrict each other: the history
// task calls the first when "SDIP" changes, the process task the second
// when "SDDS" changes.
void S_TRANSDUCER_vCrossCheckDigitalDepthSource(U32 DIPingsSource);
void S_TRANSDUCER_vCrossCheckDIPingsSource(U32 DigitalDepthSource);

// Back to no registered flags (tests).
void S_TRANSDUCER_vResetMenuState();

// ---- What the handlers register that other subsystems draw or do: the
// sonar view renderers and actions of the history side, and the data-box
// layer of the information task.
void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawMegaDigitsScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawDualBeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawVerticalScrollView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawKeelsight(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawKeelsightSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawCircularFlasher(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawSonarFlasherSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vDrawZoomSonarFlasherSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_N_HISTORY_vActionOpenWater(void);
void T_N_HISTORY_vActionIceFishing(void);
void T_N_HISTORY_vResetBottomZoom(void);
void T_N_HISTORY_vShowCursor(void);
void T_N_HISTORY_vCreateDiEnhanceDialog(void);
