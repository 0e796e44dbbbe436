// What the history task's own modules share: the task's flags and copies of
// the settings, the process task's services the intake calls, and the small
// pure rules of the settings and keys that the tests check one by one.
#pragma once

#include "t_n_history.h"
#include "t_n_history_task.h"
#include "h_database.h"
#include "l_timer.h"
#include "s_filter.h"
#include "s_transducer.h"
#include "t_n_process.h"
#include "u_keyboard.h"

// ---- The history task (t_n_history_task.cpp) ----
// (Its shared state is in t_n_history_state.h.)

// Creates the sonar settings with their defaults (factory defaults when
// TRUE), subscribes the task, publishes "TSMG" and sends it every current
// value. (The ping task has a function of the plain name for its own
// settings; the module prefix keeps the two apart in one program.)
void T_N_HISTORY_vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
// Services of the per-transducer menus the settings call.
void vHandlResetBottomAndShowCursorMenu(BOOLEAN bShow);
void vMenuSideScanRangeOffset(BOOLEAN bShow);
void S_TRANSDUCER_vUpdateVozirImagingDIFreqMenu(U32 u32Transducer);
void S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(U32 u32Transducer);

// The beam records, the sample store, the seven screen histories and the
// magnifier as the task sets them up before it releases the process task.
void T_N_HISTORY_vSetUpPictures(void);
// The task's timers and model facts (t_n_history_task.cpp).
TIMER_INFO *T_N_HISTORY_pTransducerSelectionTimer(void);
TIMER_INFO *T_N_HISTORY_pCursorDataTimer(void);
BOOLEAN T_N_HISTORY_bZentaImagingCapable(void);
U32 T_N_HISTORY_u32SupportedBeams(void);
// The sonar is switched on ("SSEN").
BOOLEAN s_bSonarEnabled(void);

// The DODID, ice and imaging-band settings; FALSE for a key they do not handle.
BOOLEAN T_N_HISTORY_bDodidSetting(FOURCHARID fcid, DB_DATA_TYPE v);
// Writes a newly selected transducer's DODID band defaults.
void T_N_HISTORY_vWriteDodidDefaults(U32 u32Id, U32 u32ConeAngle, U32 u32InterferenceRejection);
// A factory reset ("Restore Defaults"): the sonar's keys, settings and
// dialogs back to those of a new unit (on the history task).
void T_N_HISTORY_vFactoryReset(void);
// The next transducer notice is taken as the first after a start: it writes
// no transducer change's DODID defaults over the factory's.
void T_N_HISTORY_vTransducerAsAtStart(void);
// The flasher's state back to its start (factory reset), its zoom selector
// ("CZLV": 1 off, 2 on) and zoom step ("CICZ", the zoom keys: non-zero in).
void T_N_HISTORY_vResetFlasherState(void);
void T_N_HISTORY_vFlasherZoomSelect(U32 u32Value);
void T_N_HISTORY_vFlasherZoomStep(U32 u32Value);
// A copy of the flasher's key state, taken under its lock.
T_N_HISTORY_FLASHER_KEYS T_N_HISTORY_tFlasherKeys(void);
BOOLEAN T_N_HISTORY_bFlasherZoomOn(void);
U16 T_N_HISTORY_u16FlasherCursorPos(void);
U8 T_N_HISTORY_u8FlasherZoomPos(void);
BOOLEAN T_N_HISTORY_bShowFlasherCursorData(void);

// ---- Column intake (t_n_history_intake.cpp) ----
// The pixel row of a depth in a window: 0 at or above the upper range, the
// height below the lower range.
U32 u32DepthToPixel(const SONAR_WINDOW *pSonarWindow, float fDepth, U32 u32ScreenHeight);
// The column of a ring after (bNext) or before its next free column.
U16 u16GetFreeColumn(const SONAR_HISTORY *pHistory, BOOLEAN bNext);
// Forgets the depth line's last pixels (a new picture starts its line afresh).
void T_N_HISTORY_vResetIntake(void);

// ---- Settings (t_n_history_settings.cpp) ----
void T_N_HISTORY_vHandleNewData(const MESSAGE_NEW_DATA *pMsg);
// 2-D sensitivity as stored: four more only with both ice mode and the TVG
// view select on; always within the menu's 1 to 20 (+4).
U8 u8FullScreenSensitivity(U32 u32Setting, BOOLEAN bSelectTvgView, BOOLEAN bIceMode);
// A side-beam choice: 1 left, 2 right, 3 both; anything above 3 is both.
U32 u32SideBeamChoice(U32 u32Value);
// The beam select as the picture can use it: 0, 1, 5, or 255 (none); any
// other stored value is taken as 1, the 200 kHz beam every transducer has.
U8 u8BeamSelect(U32 u32Value);
// The high DODID band (kHz) of an interference-rejection step; 0 and values
// above 6 use the cone angle's pair.
void vInterferenceRejectionBand(U32 u32Setting, U32 u32ConeAngle, U32 *pu32Low, U32 *pu32High);
// The ice band limits per cone angle: the clamp of one new value and the
// partner's correction.
typedef struct tag_ICE_BAND_LIMITS {
    U32 u32LowAtMost;   // a low at or above this sets both to it
    U32 u32HighAtLeast; // an upper at or below this sets both to it
} ICE_BAND_LIMITS;
void vClampIceBand(const ICE_BAND_LIMITS *pLimits, BOOLEAN bLowChanged, U32 *pu32Low, U32 *pu32High);
// The smallest span between the upper and lower range for a depth unit, in
// metres; FALSE for a unit that is not metres, feet or fathoms.
BOOLEAN bMinimumDepthRange(UNIT_TYPE eUnits, float *pfMetres);
// The DODID band pair a consumer may use: a low edge above its high edge is
// swapped, so that no ping is set up with a reversed band.
void vOrderedBand(U32 *pu32Low, U32 *pu32High);

// ---- Keys (t_n_history_keys.cpp) ----
void T_N_HISTORY_vHandleKeys(const MSG_KEY_CHANGE *pMessage);
void vMakeCursorInactive(void);
void vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// One cursor step: 1 for the first event, then twice the repeat count, at most 200.
S32 s32CursorStep(U32 u32Count);
// A cursor x that falls in the gap between two panes moves to the gap's edge
// on the side it came from.
S32 s32SkipGap(S32 s32X, S32 s32GapLeft, S32 s32GapRight, BOOLEAN bMovingRight);
// The next value of the frequency key's cycle for a transducer; the unchanged
// value when the transducer has no cycle.
U32 u32NextDodidType(U32 u32Transducer, U32 u32Type);
U32 u32NextBeamSelect(U32 u32Transducer, U32 u32Value, U32 u32SupportedBeams);
// The DI enhance dialog's limits of item 1 to 3.
BOOLEAN bDiEnhanceLimits(S32 s32Item, S32 *ps32Min, S32 *ps32Max);
