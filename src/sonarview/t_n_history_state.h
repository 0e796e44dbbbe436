// The history task's shared state, one record per guard: whatever two
// threads of the sonar views share is a field of the record of the lock (or
// the thread) that guards it, so the guard is named where the field is used.
// The records keep the fields' historical names.
//
// Threads: the history task (settings, window set-up, keys, cursor), the
// process task (column intake), the view task (renderers, rebuilds). The
// lock order is in lock_order.h. Included by t_n_history.h, which defines the
// records' types; include that header, not this one.
#pragma once

#include <atomic>
#include <mutex>

#include "t_n_history.h"

// ---- RES_S_INFO (recursive) --------------------------------------------------
// The windows, the beam records and the history task's copies of the sonar
// settings. The history task writes them under RES_S_INFO (its setting
// notices are handled inside it, and the window set-up runs inside it);
// the intake and the renderers copy what they draw under it. Single-word
// settings are also read without it, as a whole word.
struct T_N_HISTORY_INFO {
    SONAR_VIEW_INFO SonarViewInfo;              // the seven windows and the view's sonar settings
    BEAM_INFO s_sBeamInfo[SONAR_BEAM_COUNT];    // window links; the blend link is atomic (see BEAM_INFO)
    // View the windows are set up for. Atomic: the history task's cursor
    // also notes the view it acts in here, and the renderers read it while
    // they draw, outside RES_S_INFO.
    std::atomic<LAYER_ID> CurrentView{NO_VIEW_PRIORITY};
    SPLIT_WINDOW_TYPE CurrentSplit = SPLIT_FULL_WINDOW; // pane active at that set-up
    BOOLEAN bRtsWindowUpdateable = FALSE;       // the view's strip is refreshed on SEMA_RTS

    // Copies of the settings, their keys beside them.
    U32 s_beamSelect = BEAM_200KHZ;             // "SSSV", 5 = blended
    U32 db_u32SideBeamView = SIDE_BEAM_BOTH;    // "SSWV", 1-3
    U32 db_u32SideBeamViewLower = SIDE_BEAM_RIGHT; // "SSWL", 1-3
    U32 db_u32SideBeamViewUpper = SIDE_BEAM_LEFT;  // "SSWU", 1-3
    // "SDBO". Atomic: the renderers read it for where a depth line starts
    // while they draw, outside RES_S_INFO.
    std::atomic<DATA_BOXES_OPTION> s_eDataBoxOption{DATA_BOXES_OFF};
    BOOLEAN s_bAtLeastOneDataboxOn = FALSE;     // a sonar data box is in use
    U32 s_u32UnZoomedWidth = 320;               // "SSZW"
    U32 s_u32DIPingsSource = 0;                 // "SDIP"
    float s_fCurrentDepth = 0.0f;               // "IDEP", metres
    BOOLEAN s_bFlasherICEOn = FALSE;            // "SICE"
    U32 s_db_TransducerSelect = 0;              // "SSTS"
    U32 s_u32LocalTransducer = 0;               // "SSTS" as last applied
    float s_fSIRange = 30.0f;                   // "SSSR", metres
    float s_fSIRangeLeftOffset = 0.0f;          // "SIOL", metres
    float s_fSIRangeRightOffset = 0.0f;         // "SIOR", metres
    BOOLEAN s_bTrackBottomZoom = TRUE;          // the zoom window follows the bottom
    BOOLEAN s_bTerrainMode = FALSE;             // "SITM"
    BOOLEAN s_bDrawDepthLine = TRUE;            // bottom line drawn in the picture
    U32 s_u32KeelsightFilter = 0;               // "SDSL", 0-3
    U32 s_u32AmplitudeAdjust = 50;              // taken off 200 kHz samples below the bottom (composite DI)
    U32 s_u32DIColor = 6;                       // "SDSC"
    U32 s_u32DIGammaCorrection = 0;             // "SDGC"
    U32 s_u32SIGammaCorrection = 0;             // "SSGC"
    BOOLEAN s_bSelectTvgView = TRUE;            // "STVG"
    BOOLEAN s_bSuperUserMenuSetting = FALSE;    // "SMSU"
    BOOLEAN s_bFrequencyLabelOn = TRUE;         // "SCFB"
    float s_fCurrentDisplayedLowerRange = 0.0f; // last automatic lower range, metres
    // The DI filter's memory is cleared before use: set by the history task,
    // taken (exchanged for FALSE) by the intake and the rebuilds outside
    // RES_S_INFO, so atomic.
    std::atomic<BOOLEAN> sbDiFilterNeedsInit{TRUE};
    U8 s_u8FullScreenSensitivity200kHz = 10;    // "SSS2" as the 2-D grey table uses it
    FISH_SIZE_ALARM s_FishAlarmSize = FISH_SIZE_ALARM_OFF; // "SSFA"
    float s_fRtsWidthMultiplier = 1.0f;         // "SSRT": 1.0, 1.5 or 2.0
    U32 s_u32SonarZoomRtsWidth = 0;             // "SZRW"
    U32 s_u32SonarFlasherZoomRtsWidth = 0;      // "SFRW"
    U32 s_u32FlasherRTS = 66;                   // "SSRF": the circular flasher's style, 67 A-scope
    float s_fZoomViewRtsWidthMultiplier = 1.0f; // "SZRT"
    float s_fFlasherZoomViewRtsWidthMultiplier = 1.0f; // "SFRT"
    U32 db_u32ComboViewSonarWindowHeight = 0;   // "CSCH"
    U32 db_u32ComboViewSonarWindowWidth = 0;    // "CSCW"
    U32 s_eConeAngleSelection = 0;              // "SICA": 0 15/21, 1 21, 2 15 degrees
    U32 s_eInterferenceRejection = 0;           // "SICR": 0 off, 1 to 6

    // Grey-scale tables, rebuilt on the settings: guarded by
    // g_tHistGreyLock (below), not RES_S_INFO, because the intake and every
    // rebuild colour through them column by column outside RES_S_INFO.
    GRAYSCALE_TABLE StandardBeamGrayScaleTable;
    GRAYSCALE_TABLE SidescanGrayScaleTable[75];
    GRAYSCALE_TABLE KeelsightGrayScaleTable[75];
    // The imaging colours, rebuilt on the settings.
    COLOR acImagingPaletteGammaAdjusted[32];    // the 32 imaging colours last loaded

    // Dial geometry of the circular flasher: set up by the history task (at
    // its start, on a view change) and by the renderers' view check; each
    // flasher frame copies it with the windows.
    CIRCULAR_FLASHER_DESCRIPTOR FlasherDescriptor;
};
extern T_N_HISTORY_INFO g_tHistInfo;

// ---- The grey-scale tables: g_tHistGreyLock ----------------------------------
// The tables of g_tHistInfo (StandardBeamGrayScaleTable, SidescanGrayScaleTable,
// KeelsightGrayScaleTable): the history task rebuilds one under the lock
// (T_N_HISTORY_vRecalculateGreyTable), and the intake, the rebuilds and the
// strips colour one column at a time under it (T_N_HISTORY_vCategorize), so a
// column is never coloured through a half-written table and no lock is held
// across a whole rebuild. Lock level LOCK_SONAR_GREY: a leaf, taken alone or
// inside RES_S_INFO or RES_TSU; nothing is taken inside it.
extern std::mutex g_tHistGreyLock;
void T_N_HISTORY_vRecalculateGreyTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                       POST_PROCESS_MODE ePostProcessMode, U8 u8PalebandLevel, U8 u8Flags);
void T_N_HISTORY_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment);

// ---- No lock: atomics ----------------------------------------------------------
// Read and written by any of the three threads.
struct T_N_HISTORY_ATOMICS {
    std::atomic<COLOR> BackGroundColor{0xFFFF};       // picture background, set with the 2-D palette
    std::atomic<BOOLEAN> bForceResample{FALSE};       // next intake column resamples without a new ping
    std::atomic<BOOLEAN> bBlankColourColumns{FALSE};  // a new 2-D palette: the intake blanks its colour
                                                      // columns before its next column, on its own thread
    std::atomic<BOOLEAN> s_bIsTrueDI{FALSE};          // the transducer has its own DI channel
    std::atomic<BOOLEAN> s_bCursorActive{FALSE};      // the sonar cursor is shown
    std::atomic<BOOLEAN> s_bCompositeDIMode{FALSE};   // DI picture composed from the side beams
};
extern T_N_HISTORY_ATOMICS g_tHistAtomic;

// ---- The flasher's key state: g_tHistFlasherLock -------------------------------
// The history task's keys and settings change it; the flasher renderer (view
// task) copies it each frame and, while a cursor key is held, moves the
// cursor and its repeat counter. Lock level LOCK_SONAR_FLASHER_KEYS: a leaf,
// taken alone or inside RES_S_INFO, held only to read or write the fields.
struct T_N_HISTORY_FLASHER_KEYS {
    BOOLEAN s_bFlasherCurorOn = FALSE;   // the flasher's own cursor is shown
    U16 s_u16FlasherCursorPos = 0;       // cursor sector, 0 to 1023
    U8 s_u8FlasherCursorPressed = 0;     // 0 none, 1 moving up, 5 moving down
    U8 s_u8cursor_counter = 0;           // frames and repeats of the held key
    BOOLEAN s_bShowCursorData = FALSE;   // the cursor readout is shown
    BOOLEAN s_bFlasherZoomOn = FALSE;    // the zoom ring is on
    U32 s_zoomFlasherLevel = 0;          // zoom step
    U8 s_u8FlasherZoomPos = 10;          // zoom ring position, 0 to 10
};
extern std::mutex g_tHistFlasherLock;
extern T_N_HISTORY_FLASHER_KEYS g_tHistFlasher;

// ---- The sonar cursor: g_tHistCursorLock ---------------------------------------
// The renderer that draws the picture taking the cursor sets CursorWindow
// (view task), the side renderer of the two-pane view its active pane; the
// history task's cursor keys move the cross-hair within the window and its
// cursor updates read all three; the renderers draw the cross-hair from the
// window and the cross-hair. Lock level LOCK_SONAR_CURSOR: a leaf, held only to copy the record in
// or out (the accessors below), so a reader never sees a window half set or
// a cross-hair half moved.
struct T_N_HISTORY_CURSOR {
    WINDOW_LOCATION CursorWindow{0, 479, 799, 0}; // screen area taking the cursor
    POINT s_CurrentCursorPosition{400, 240};      // cross-hair, screen pixels, y upwards
    S32 s_eHorizontalWindowActive = 0;            // active pane of the two-pane side view (2 = upper)
};
extern std::mutex g_tHistCursorLock;
extern T_N_HISTORY_CURSOR g_tHistCursor;
T_N_HISTORY_CURSOR T_N_HISTORY_tCursor(void);
void T_N_HISTORY_vSetCursorWindow(const WINDOW_LOCATION &window);
void T_N_HISTORY_vSetCursorPosition(POINT pt);
void T_N_HISTORY_vSetSideActivePane(S32 s32Pane);

// ---- The history task's own ----------------------------------------------------
// Written on the history task only. No lock: the renderers read the enhance
// panel's item and flag as they are.
struct T_N_HISTORY_TASK_STATE {
    BOOLEAN bTaskIsRunning = TRUE;             // FALSE once shut-down was asked for
    BOOLEAN s_bFlasherCursorRegistered = FALSE; // the task holds CURSOR for the flasher
    BOOLEAN s_bCursorKeysRegistered = FALSE;   // the task holds CURSOR for the sonar cursor
    S32 s_s32DiActiveDialogItem = 1;           // focused enhance item, 1-3
    BOOLEAN s_bDiEnhanceDialogActive = FALSE;  // the enhance panel is open
};
extern T_N_HISTORY_TASK_STATE g_tHistTask;

// ---- The view task's own -------------------------------------------------------
// Written by the renderers. No lock, with one crossing: the history task's
// settings ask for a magnifier or panel refresh through one flag each
// (DiZoomWin.bForceUpdate, s_bDiEnhanceModeNeedsInit) that the next frame
// reads.
struct T_N_HISTORY_VIEW_STATE {
    U32 s_u32ScaleBoxLeft = 0;                // left edge of the scale boxes last drawn
    U32 s_u32Flasher2DZoomIconX = 0;          // x right of the upper box when the scale is on the left
    BOOLEAN s_bSideLineOn = FALSE;            // "SSVL", refreshed by the side renderer every frame
    S32 s_eHorizontalWindowSplit = 0;         // pane the side renderer is drawing (its drawWindowType)
    BOOLEAN s_bSonarDoNotDisplayScale = FALSE; // lines and scale suppressed
    SI_ZOOM_WINDOW_TYPE DiZoomWin;            // the magnifier; bForceUpdate also set by the history task
    U32 s_u32DiZoomBuffer[48000];             // the magnifier's pixels
    BOOLEAN s_bDiEnhanceModeNeedsInit = TRUE; // the enhance panel's texts are fetched again
};
extern T_N_HISTORY_VIEW_STATE g_tHistView;

// ---- The column intake's own (process task) -----------------------------------
struct T_N_HISTORY_INTAKE_STATE {
    COLOR s_aColorColumnMain[5][800]; // colour column per physical beam, normal picture
    COLOR s_aColorColumnZoom[5][800]; // the same for the zoomed picture
};
extern T_N_HISTORY_INTAKE_STATE g_tHistIntake;
