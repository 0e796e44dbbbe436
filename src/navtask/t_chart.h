// The chart task (CHARTTASK, mailbox "TCRT") and the plotter view: the chart
// background, the latitude/longitude grid in the user's datum, the scale
// bar, the GPS state with its error notes, and the picture cache that keeps
// the grid from being redrawn while the view does not move. There is no
// cartography: the navigation overlay (t_nav_overlay) draws on top.
#pragma once

#include "data_boxes_option.h"
#include "gp_gl.h"
#include "g_types.h"
#include "nv_types.h"
#include "types.h"
#include "u_datum.h"
#include "u_view.h"

#include "g_fonts.h"

// The geometry of one chart pane for one frame, handed to every overlay and
// item renderer.
typedef struct tag_NAV_VIEW_INFO {
    BITMAP *pBitmap;            // copy of the frame's bitmap clipped to the pane
    GR_CONTEXT GrContext;       // chart-library context on the same buffer
    POINT ptBoatMM;             // boat, Mercator metres ("ILON", "ILAT")
    float fBoatHeading;         // "IHDG", degrees
    POINT ptCenterMM;           // the position at the pane centre
    POINT CenterOffset;         // pixel of the pane centre
    float fHeading;             // cursor heading while the cursor is active, else the boat's
    S32 nChartRotation;         // whole degrees 0..359, 0 north up
    GP_ROTCONTEXT RotContext;   // the rotation behind U_NAV_vConvertMMToPixel
    S32 nWindowWidth;           // pane width in pixels
    S32 nWindowHeight;          // pane height in pixels
    S32 nChartScale;            // 9..23
    S32 nPixelsPerMMM;          // Q20 pixels per Mercator metre: 1 << (32 - scale)
    S32 nEyeOffsetMM;           // highway view only
    S32 nHorizonMM;             // highway view only
    BOOLEAN bCursorActive;      // the chart cursor is active in this pane
    BOOLEAN bOldEyes;           // highway view only
} NAV_VIEW_INFO;

typedef enum tag_RENDERING_STATE : U32 { SBS_NONE = 0, SBS_COMPLETE = 1 } RENDERING_STATE;

typedef struct bitmap_state_tag {
    BOOLEAN bInvalidateSavedBitmap;
    RENDERING_STATE eSavedBitmapState;
    BOOLEAN bBitmapUpdateAvailable;
} CHART_BITMAP_STATE;

typedef enum tag_GPS_STATE : U32 {
    GPS_STATE_NONE = 0,
    GPS_STATE_NO_RECEIVER = 1,
    GPS_STATE_NO_FIX = 2,
    GPS_STATE_FIX = 3,
} GPS_STATE;


// Chart scales the drawing path accepts; a stored value outside is clamped.
inline constexpr S32 CHART_SCALE_MIN = 9;
inline constexpr S32 CHART_SCALE_MAX = 23;

// ---- Task.
void T_CHART_vMain(void);
// Loads the navigation and cartography palettes for an "SPAL" value.
void T_CHART_vLoadPalettes(U32 u32Palette);

// ---- Views.
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
S32 T_CHART_sGetAutoRangeScale(const POINT *pptBoatMM, const POINT *pptWaypoint, U32 xSize, U32 ySize);
void T_CHART_vReRenderAll(void);
void *T_CHART_vpAlloc(void);
// The overlay's saved-track step: pfnDraw draws the saved tracks into the
// pane, or the saved-track layer gives the pixels and the drawing context
// that pfnDraw would leave (the pane showing the saved picture and nothing
// the tracks depend on changed since the layer was drawn); a drawing over
// the saved picture is kept as the layer. TRUE when the pane now holds the
// layer. Under RES_NAV_DATA, on the view task.
BOOLEAN T_CHART_bDrawSavedTracks(NAV_VIEW_INFO *pNVI, void (*pfnDraw)(NAV_VIEW_INFO *pNVI));
// The next step: pfnTrack draws the current track, then pfnItems what lies
// over it (the saved routes and the waypoints, bLeftPane passed on), or the
// item layer gives the pixels, the drawing context and the proximity table
// that pfnItems would leave. Only with bFixed: the pane holds the
// saved-track layer and pfnItems draws nothing that moves. Under
// RES_NAV_DATA, on the view task.
void T_CHART_vDrawItemsOverTrack(NAV_VIEW_INFO *pNVI, BOOLEAN bFixed, BOOLEAN bLeftPane,
                                 void (*pfnTrack)(NAV_VIEW_INFO *pNVI),
                                 void (*pfnItems)(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane));
// Chart helpers: the chart's turn (the cursor heading "ICHD" while the
// cursor is active, else 0 degrees); the speed band of a speed in mph (0
// below 6, 1 to 20, 2 to 49, 3 above); the auto-zoom scale of the band of
// the speed over ground (0 for band 0, else 13, 14, 15); and, with auto zoom
// "SAZM" on, TRUE once when the band has moved one step and held for a call.
S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive);
S32 T_CHART_s32GetSpeedRange(float fMph);
S32 T_CHART_s32GetAutoZoomScale(void);
BOOLEAN T_CHART_bCrossSpeedRange(void);

// ---- Grid, scale bar and GPS state.
void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO *pNVI);
BOOLEAN T_CHART_bRenderLatLonPair(NAV_VIEW_INFO *pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum);
void T_CHART_vRenderChartScale(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont);
void T_CHART_vRenderChartScaleOnRight(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition,
                                      const FONT_DEF *pFont);
BOOLEAN T_CHART_bCheckErrorConditions(S32 *pnBoatLat, S32 *pnBoatLon, float *pfBoatHeading);
BOOLEAN T_CHART_bGPSNoFix(void);
// The grid colour (chart-library palette index 16, 17 or 18) of a line at
// |v| degrees: whole degree, whole minute, other.
S32 T_CHART_nGridColour(double dDegrees);

// A stored scale key brought into 9..23; a value outside is logged once per
// call with the key's name.
S32 T_CHART_nClampScale(FOURCHARID fcid, S32 nScale);

// Forgets the picture cache, the GPS state and the saved view (tests).
void T_CHART_vResetForTest(void);
GPS_STATE T_CHART_eGpsStateForTest(void);
// Frames whose saved tracks came from the saved-track layer so far; the
// layer forgotten, so that the next frame draws its saved tracks.
U32 T_CHART_u32TrackLayerUsesForTest(void);
// Frames whose routes and waypoints came from the item layer so far.
U32 T_CHART_u32ItemLayerUsesForTest(void);
// Forgets both layers.
void T_CHART_vForgetTrackLayer(void);
