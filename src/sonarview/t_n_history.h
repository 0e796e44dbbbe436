// The sonar windows: the records every sonar picture is drawn from (the beam
// records, the seven windows with their rings and depth ranges, the view's
// sonar settings), and the services that set the windows up for a view, keep
// their ranges, colour and blend columns into the rings, rebuild a ring from
// the sample store, copy a ring to the frame, draw scales and labels, convert
// the sonar cursor, draw the amplitude strip and the DI magnifier.
//
// Threads: the history task (settings, window set-up, cursor), the process
// task (column intake into the rings), the view task (renderers, rebuilds).
// Locks, in the program's order (lock_order.h): RES_S_INFO (recursive) guards
// SonarViewInfo's geometry, ranges and rebuild flags and the beam records'
// window links; RES_PINGLIST and RES_HISTORY may be taken inside it. RES_TSU
// guards the sample store and is taken before RES_S_INFO, never inside it.
// RES_HISTORY guards every ring's pixels and next free column.
// The shared state, one record per guard, is in t_n_history_state.h; the
// flasher's key state has a leaf lock of its own there.
#pragma once

#include <atomic>

#include "data_boxes_option.h"
#include "beam.h"
#include "datadict.h" // s_grayscale.h names FOURCHARID without it
#include "g_types.h"
#include "layer_id.h"
#include "s_filter.h"
#include "s_fishid.h"
#include "s_fresamp.h"
#include "s_grayscale.h"
#include "s_tsu.h"
#include "split_window_type.h"
#include "t_n_history_task.h" // the history task's calls
#include "t_n_process.h"
#include "types.h"
#include "u_view.h"
#include "unit_type.h"

inline constexpr U32 SONAR_WINDOW_COUNT = 7;          // windows of SonarViewInfo
inline constexpr U32 SONAR_BEAM_COUNT = 7;            // beam records, indexed by BEAM
inline constexpr U32 SONAR_HISTORY_COLUMNS = 820;     // ring length of a screen history
inline constexpr U32 SONAR_HISTORY_ROWS = 480;        // ring height of a screen history
inline constexpr U32 SONAR_TSU_COLUMNS = 820;         // columns in one beam's sample store

// Colour-table entries the pictures use besides the 2-D scale (0-31).
inline constexpr U32 SONAR_COLOR_BOTTOM = 32;         // below the bottom, 2-D bottom line
inline constexpr U32 SONAR_COLOR_HIGHLIGHT = 35;      // text, depth lines, side bottom line
inline constexpr U32 SONAR_COLOR_DIVIDER = 131;       // middle line of the scale divider
inline constexpr U32 SONAR_COLOR_IMAGING_FIRST = 200; // imaging palette, 32 entries

// A screen history: a ring of coloured columns (rows counted from the top).
typedef struct tag_SONAR_HISTORY {
    BITMAP *pBmp;            // 820 x 480 ring (480 x 800 for a vertical-scroll window); RES_HISTORY
    U16 u16NextFreeColumn;   // ring column written next; the newest is the one before; RES_HISTORY
    RESOURCE Resource;       // the ring's lock: RES_HISTORY for all seven
} SONAR_HISTORY;

// One sonar window: a ring of one beam with the depth interval it shows.
// Every field is written under RES_S_INFO (the ring's pixels under its own lock).
typedef struct tag_SONAR_WINDOW {
    BEAM Beam;                        // beam drawn here; BEAM_NONE when the view does not use the window
    SONAR_HISTORY ScreenHistory;      // the window's ring
    BOOLEAN bTriggerTotalScreenUpdate; // rebuild from the sample store before the next draw
    BOOLEAN bManualDepthRange;        // the lower range is the user's setting
    float fUpperDisplayedMetres;      // depth at the top row, metres
    float fLowerDisplayedMetres;      // depth at the bottom row, metres
    U32 u32UpperDigits;               // top of the range in display units, as on the scale
    U32 u32LowerDigits;               // bottom of the range in display units
    U32 u32UpperSample;               // sample index at the top row (bottom-lock zoom: samples above the bottom)
    U32 u32LowerSample;               // sample index at the bottom row (bottom-lock zoom: samples below)
    U32 u32HistoryHeight;             // rows across the depth axis (side windows: the pane width)
    U32 u32DepthRangeLookback;        // newest columns the automatic range looks back over
    BOOLEAN bVerticalScroll;          // the ring is 480 wide, 800 high; each column is a row
} SONAR_WINDOW;

typedef enum tag_QUAD_LAYOUT : U32 {
    QUAD_LAYOUT_VERTICAL = 0,
    QUAD_LAYOUT_HORIZONTAL = 1,
    QUAD_LAYOUT_3_PANE_FLAT = 2,
    QUAD_LAYOUT_3_PANE_SLANTED = 3,
} QUAD_LAYOUT;

// The windows and the sonar settings the renderers copy; RES_S_INFO.
typedef struct tag_SONAR_VIEW_INFO {
    SONAR_WINDOW Window[SONAR_WINDOW_COUNT]; // the seven windows
    BEAM RTSBeam;                       // beam of the amplitude strip ("CSRB"); BEAM_NONE none
    U32 u32RTSWidth;                    // "SSRW": 0 off, 100 mono, 66 colour, 67 A-scope; base width, pixels
    U32 u32DepthLines;                  // "SSDL", clamped to 0-9
    U32 u32ZoomLevel;                   // "SSZL", clamped to the zoom tables
    U32 u32ChartSpeed;                  // "SSSP"
    POST_PROCESS_MODE BottomView;       // "SSBV"
    UNIT_TYPE unitsDepth;               // "SUDP"
    float fMinDepthRangeDifference;     // smallest upper-lower span, metres
    BOOLEAN bFishID;                    // "SSFI"
    BOOLEAN bColorIntensityBar;         // "SSCI"
    BOOLEAN bBottomLockZoom;            // "SSBL"
    float fBottomRange;                 // "SSBR", metres
    QUAD_LAYOUT eQuadLayout;            // "SSQL"
} SONAR_VIEW_INFO;

// Blend of one beam's colour into a composed picture: returns the colour to
// write, or BackGroundColor to leave the picture's pixel as it is.
typedef COLOR (*BLENDING_FUNCTION)(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);

// One record per BEAM (0-4 physical beams, 5 blended 2-D picture, 6 DI
// picture). The window links are written under RES_S_INFO by the window
// set-up; the blend link is read by the process task without that lock, so
// it is atomic: a beam is linked by storing pfBlend before beamBlend and
// unlinked by storing BEAM_NONE in beamBlend before clearing pfBlend.
typedef struct tag_BEAM_INFO {
    BOOLEAN bPinging;                          // in the ping list
    std::atomic<BEAM> beamBlend;               // composed picture (5 or 6) this beam blends into; BEAM_NONE
    BOOLEAN bFishListDirty;                    // picture: FishList got a beam's list since its last column
    std::atomic<BLENDING_FUNCTION> pfBlend;    // blend function of a physical beam, or null
    SONAR_WINDOW *pMain;                       // window of the beam's normal picture, or null
    SONAR_WINDOW *pZoom;                       // window of its zoomed picture, or null
    FULL_SCREEN_TSU *pTSUStore;                // the beam's sample store (0-4), null for 5 and 6
    FISH_TARGET_LIST FishList;                 // newest fish targets
    FISH_TARGET_HISTORY FishHistory;           // one fish list per ring column
    S8 s8Gain;                                 // gain handed to colour categorisation
    SONAR_WINDOW *pLowerMain;                  // lower-pane window of the two-pane side view, or null
    SONAR_WINDOW *pUpperMain;                  // upper-pane window of the two-pane side view, or null
} BEAM_INFO;

typedef enum tag_SIDE_BEAM_VIEW : U32 {
    SIDE_BEAM_LEFT = 1,
    SIDE_BEAM_RIGHT = 2,
    SIDE_BEAM_BOTH = 3,
} SIDE_BEAM_VIEW;


typedef enum tag_DRAW_HISTORY : U32 {
    DRAW_HISTORY_ONLY_OLDEST_STRIP = 0,
    DRAW_HISTORY_EXCEPT_OLDEST_STRIP = 1,
    DRAW_HISTORY_FULL = 2,
} DRAW_HISTORY;

// The key of a four-character name held in a variable (FCID is for literals).
inline FOURCHARID T_N_HISTORY_fcidOf(const char *pcName)
{
    return static_cast<FOURCHARID>(static_cast<U8>(pcName[0])) | static_cast<FOURCHARID>(static_cast<U8>(pcName[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(pcName[2])) << 16 | static_cast<FOURCHARID>(static_cast<U8>(pcName[3])) << 24;
}

// A setting's value, or the default while its key does not exist.
U32 T_N_HISTORY_u32Setting(FOURCHARID fcid, U32 u32Default = 0);
U32 T_N_HISTORY_u32Setting(const char *pcKey, U32 u32Default);
BOOLEAN T_N_HISTORY_bSetting(const char *pcKey, BOOLEAN bDefault);
float T_N_HISTORY_fSetting(const char *pcKey, float fDefault);

// ---- Shared state (defined in the t_n_history_*.cpp modules) --------------


// Settings copies kept by the history task (written on its notices, under
// RES_S_INFO); their keys are named beside each.

// Grey-scale tables (kept by the history task).

// What the services ask of the running unit, replaceable by tests: the
// view task's "view changed while rendering", the millisecond clock of the
// automatic range's decay, and the pause a transducer switch gets to settle.
extern BOOLEAN (*g_pfHistoryViewChanged)(void);
extern U64 (*g_pfHistoryRangeClock)(void);
extern U32 g_u32HistoryTransducerSettleMs;

// ---- Windows and view layout ---------------------------------------------

void vSetupSonarWindows(void);
void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId);
void vSelectPingMode(void);
// Window "to" takes the depth range of window "from" (the caller holds RES_S_INFO).
void T_N_HISTORY_vCopyDisplayedRange(SONAR_WINDOW &to, const SONAR_WINDOW &from);
void vSetSplitSonarRange(void);
BOOLEAN bVerticalScrollingWindow(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_N_HISTORY_bIsKeelsightViewWithoutSplit(LAYER_ID eView);
BOOLEAN T_N_HISTORY_bIsFlankviewViewWithoutSplit(LAYER_ID eView);
BOOLEAN T_N_HISTORY_bInFlankviewView(void);
BOOLEAN T_N_HISTORY_bInKeelsightView(void);
// The current view and pane show a side-imaging (down-imaging) picture.
BOOLEAN T_N_HISTORY_bInSideImageView(void);
BOOLEAN T_N_HISTORY_bInDownImageView(void);
BOOLEAN T_N_HISTORY_bIsFlankviewView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_N_HISTORY_bIsKeelsightView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_N_HISTORY_bIsFlasherView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN bSideBeamViewActive(LAYER_ID eLayer);
BOOLEAN bIsBeamInWindow(BEAM beam);
// Clamps a stored side-beam choice to 1-3 (values above 3 mean both, 0 left).
U32 T_N_HISTORY_u32SideBeamView(U32 u32Stored);

// ---- Display settings and fishing modes ------------------------------------

// The history task's settings (the ping task has its own vRegisterDatabaseItems,
// so this one carries the module prefix).
void T_N_HISTORY_vRegisterDatabaseItems(BOOLEAN bReset);
void T_N_HISTORY_vSetCompositeDIMode(void);
void T_N_HISTORY_vChangeToIceFishing(void);
void T_N_HISTORY_vChangeToOpenWater(void);
void T_N_HISTORY_vFishingModeChangeCancel(void);
void T_N_HISTORY_vClearMessage(void);
// The smallest upper-lower span for a depth unit, metres; an unknown unit
// counts as metres.
float T_N_HISTORY_fMinDepthRangeDifference(UNIT_TYPE eUnits);

// ---- Depth ranges, zoom and side-beam range --------------------------------

U32 u32CalculateSamples(U32 u32Digits, UNIT_TYPE eUnits);
U32 T_N_HISTORY_u32MetresToSamples(float fMetres);
void vAutoSelectLowerDepthRange(void);
void vCalculateDisplayedDepthRanges(BOOLEAN bForceRecalculation);
void vSetupZoomRange(BOOLEAN bForceRecalculation, S32 s32ZoomWindowOffset);
void vSetupZoomLevelOrBottomRangeMenu(void);
void vSetSideBeamRange(void);
// The zoom factor of a zoom level (clamped to the table) in the fishing mode.
float T_N_HISTORY_fZoomFactor(U32 u32ZoomLevel, BOOLEAN bIce);

// ---- Column colouring and blending -----------------------------------------

void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel);
COLOR colorBlend200(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
COLOR colorBlend83(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
COLOR colorBlendDILeft(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
COLOR colorBlendDIRight(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN bNoiseTooHigh);
void T_N_HISTORY_vSetDIBeamBlend(void);
// Links (or, with BEAM_NONE, unlinks) a beam into a composed picture in the
// order the lock-free readers rely on.
void T_N_HISTORY_vLinkBlend(BEAM beam, BEAM picture, BLENDING_FUNCTION pfBlend);
// The history task's settings a column is coloured with, copied under
// RES_S_INFO once per intake column, rebuild or magnified picture, so that a
// setting notice never changes them half-way and no lock is held across the
// colouring.
typedef struct tag_COLUMN_SETTINGS {
    U32 u32DiRows;                 // rows of the DI picture's window; 0 without one (or one over 480 rows)
    float fLowerRange;             // s_fCurrentDisplayedLowerRange, metres
    U32 u32AmplitudeAdjust;        // s_u32AmplitudeAdjust
    float fCurrentDepth;           // s_fCurrentDepth, metres
    BOOLEAN bTerrainMode;          // s_bTerrainMode
    BOOLEAN bDrawDepthLine;        // s_bDrawDepthLine
    U32 u32KeelsightFilter;        // s_u32KeelsightFilter
    S8 as8Gain[SONAR_BEAM_COUNT];  // each beam's s8Gain
} COLUMN_SETTINGS;
// The copy; takes RES_S_INFO (recursive: callers may hold it).
COLUMN_SETTINGS T_N_HISTORY_tColumnSettings(void);
void vCombineKeelsightBeams(const U8 *pu8Left, const U8 *pu8Right, const U8 *pu8Down, U8 *pu8Out, float fBottomMetres,
                            BOOLEAN bZoomed, const COLUMN_SETTINGS &settings);
// Loads the 32 imaging colours (gamma-adjusted when asked) into
// acImagingPaletteGammaAdjusted.
void T_N_HISTORY_vSetSonarColorTable(U32 u32Palette, U32 u32Gamma);

// ---- Picture rebuild and history copy --------------------------------------

void vTriggerAllTotalScreenUpdate(void);
void vTotalScreenUpdate(SONAR_WINDOW *pSonarWindow, U32 u32ScreenHeight, U32 u32Width, POST_PROCESS_MODE BottomView,
                        BOOLEAN bBottomLockZoom);
void vCopyHistoryToBitmap(BITMAP *pBmp, SONAR_HISTORY *pHistory, U32 u32DestinationWidthInPixels, U32 u32XOffset);
// A renderer's copy of window u32Window (the caller holds RES_S_INFO): its
// ring's next column, which the intake moves under RES_HISTORY alone, is
// copied under RES_HISTORY too.
SONAR_WINDOW T_N_HISTORY_tCopyWindow(U32 u32Window);
// The next free column of the ring whose pixels h (a window or a copy of one)
// shows, read from the window that owns it; the caller holds the ring's lock,
// so the column matches the pixels it copies or writes under that lock.
U32 T_N_HISTORY_u32LiveNextColumn(const SONAR_HISTORY &h);
void vCopyHistoryToBitmapGeneric(BITMAP *pBmp, const SONAR_WINDOW *pWindow, const POINT *pDeepOldest,
                                 const POINT *pShallowYoungest, DRAW_HISTORY eDrawHistory);

// ---- Scales, depth lines and frequency labels ------------------------------

void vDrawSonarWindow(BITMAP *pBitmap, SONAR_WINDOW *pWindow, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                      UNIT_TYPE unitsDepth, U32 u32DepthLines, BOOLEAN bFishID, BOOLEAN bDrawScale);
void vDrawDepthScale(BITMAP *pBitmap, U32 u32LeftPixel, U32 u32RightPixel, U32 u32UpperDigits, U32 u32LowerDigits,
                     U32 u32Height, U32 u32TopOffset, BOOLEAN bManualFlag, BOOLEAN bSuppressDivider,
                     BOOLEAN bDrawOnLeft);
void vDrawDepthLines(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                     U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits, BOOLEAN bDrawOnLeft);
void vDrawDepthLinesWhite(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                          U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits);
// Depth and row of depth line i of n over upper..lower digits in a window of
// u32Height rows: the value in tenths of a unit and its label ("12.5").
U32 T_N_HISTORY_u32DepthLineTenths(U32 i, U32 n, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height);
void T_N_HISTORY_vDepthLineLabel(U32 u32Tenths, char *pcText, U32 u32Size);
BOOLEAN T_N_HISTORY_bSonarSimplified(void);
void T_N_HISTORY_vGet2DFreqencyString(char *sFreq, U32 u32Size, U32 u32VozirType, BOOLEAN bAddUnits);
void T_N_HISTORY_vDrawSonar2DFreqency(BITMAP *pBitmap, U32 u32x, U32 u32y, U32 u32xEnd, U32 u32VozirType);
void T_N_HISTORY_vDrawImagingFreqency(BITMAP *pBitmap, U32 u32x, U32 u32y, U32 u32xEnd, U32 eSourceType);
// The sonar cursor over the picture a renderer has just drawn into
// CursorWindow: a cross-hair through s_CurrentCursorPosition and, beside it,
// the depth (or slant range) under it, "ICCD", in the given unit. Nothing
// while the cursor is off.
void T_N_HISTORY_vDrawSonarCursor(BITMAP *pBitmap, UNIT_TYPE unitsDepth);
// The short name of a depth unit ("m", "ft", "fthm").
const char *T_N_HISTORY_pcDepthUnit(U32 u32Units);

// ---- Sonar cursor -----------------------------------------------------------

void T_N_HISTORY_vSetCursorActive(void);
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void vUpdateSonarCursorPositionHorizScroll(S32 s32RightPixel);
void vUpdateSonarCursorPositionVerticalScroll(void);
void vUpdateCursorDepthHorizScroll(void);
void vUpdateCursorNavData(S32 *ps32Longitude, S32 *ps32Latitude);
// The store column k columns back from the newest, with n the next free one.
U32 T_N_HISTORY_u32CursorStoreIndex(U32 u32NextFree, U32 u32ColumnsBack);
// Slant range across the track at x in a side window (negative: left).
float T_N_HISTORY_fSideSlantRange(S32 x, const WINDOW_LOCATION *pWindow, float fUpper, float fLower, U32 u32Side);
// The ping's position moved by a ground range across its heading.
void T_N_HISTORY_vShiftAcrossTrack(S32 *ps32Longitude, S32 *ps32Latitude, float fGroundRange, float fHeading);

// ---- Amplitude strip and circular flasher set-up ---------------------------

typedef enum tag_TICK_STYLE : U32 {
    MAJOR_TICK_WITH_LABEL = 0,
    MINOR_TICK_WITH_LABEL = 1,
    TINY_TICK = 2,
} TICK_STYLE;

// Named apart from the dialogs' JUSTIFICATION (u_dialog.h), which has
// other values.
typedef enum tag_TICKMARK_JUSTIFICATION : U32 {
    JUST_TOP_LEFT = 0,
    JUST_TOP_CENTER = 1,
    JUST_TOP_RIGHT = 2,
    JUST_RIGHT_CENTER = 3,
    JUST_BOTTOM_RIGHT = 4,
    JUST_BOTTOM_CENTER = 5,
    JUST_BOTTOM_LEFT = 6,
    JUST_LEFT_CENTER = 7,
    JUST_CENTER_CENTER = 8,
} TICKMARK_JUSTIFICATION;

typedef struct tag_TICKMARK {
    POINT Start;                  // start of the mark
    POINT Finish;                 // end (equal to Start for a label-only mark)
    TICK_STYLE Style;             // kind of mark
    TICKMARK_JUSTIFICATION Justification; // where the label stands against the point
} TICKMARK;

typedef struct tag_CIRCULAR_FLASHER_DESCRIPTOR {
    PIXEL CenterX;              // dial centre x
    PIXEL CenterY;              // dial centre y
    TICKMARK TickMark[10];      // depth-label marks
    U32 au32CircleRadii[3];     // inner depth circle, inner and outer edge of the echo band
    U8 au8LineThickness[3];     // thickness of each circle, pixels
} CIRCULAR_FLASHER_DESCRIPTOR;

extern const S32 s_s32ColorAScopeLength2D[32];        // A-scope bar lengths, 1/256 of the strip width

void vDrawMonoAScopeRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width);
void vDrawColorAScopeRTS(const BITMAP *pBitmap, const U8 *pu8DirectData, const U16 u16XOffset, const U16 u16Width,
                         const S8 s8Gain);
void T_N_HISTORY_vCircularFlasherSetup(BOOLEAN bIceMode);

// ---- DI magnifier and enhance window ----------------------------------------

typedef struct tag_SI_ZOOM_WINDOW_TYPE {
    BOOLEAN bActive;            // the magnifier is shown
    BOOLEAN bForceUpdate;       // rebuild at the next update; set by the history task on DI settings
    S32 s32Width;               // DI pane width
    S32 s32Height;              // DI pane height
    S32 s32LeftEdge;            // pane left edge, screen pixels
    S32 s32RightEdge;           // pane right edge
    S32 s32TopEdge;             // pane top edge (y upward)
    S32 s32TopOffset;           // 0 here
    S32 s32BottomEdge;          // pane bottom edge
    S32 s32ZoomWidth;           // magnified picture width: pane width / 2 - 8
    S32 s32ZoomHeight;          // magnified picture height: pane height / 2 - 8
    S32 s32ZoomFactor;          // 0, 2, 4 or 6
    POINT ptWindow;             // lower-left corner of the magnified picture
    POINT ptCursor;             // cursor of the last build
    BITMAP *pBitmap;            // the magnified picture
    LAYER_ID eView;             // layer of the last build
    GRAYSCALE_TABLE *pGrayScaleTable; // DI grey-scale table
} SI_ZOOM_WINDOW_TYPE;

BOOLEAN T_N_HISTORY_bUpdateDiZoomWindow(WINDOW_SPECIFICATION *psWindowSpec);
BOOLEAN T_N_HISTORY_bDrawDiZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 *ps32DiZoomFactor,
                                      S32 *ps32TopOffset);
void T_N_HISTORY_vBuildDiZoomColumn(U32 u32Index, U8 *u8ZoomColumnL, U8 *u8ZoomColumnR, U8 *u8ZoomColumnD,
                                    S32 s32WindowHeight, S32 s32MinDepthL, S32 s32MaxDepthL, S32 s32MinDepthR,
                                    S32 s32MaxDepthR, U32 u32DIXducer);
void T_N_HISTORY_vRenderDiEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// Where the magnified picture stands in a pane for a cursor (the corner of
// its frame, before the 4-pixel inset).
POINT T_N_HISTORY_ptDiZoomPlacement(S32 cx, S32 cy, S32 left, S32 right, S32 top, S32 bottom);

// The shared state, one record per guard.
#include "t_n_history_state.h"
