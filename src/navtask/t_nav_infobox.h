// The navigation data boxes that are more than one number: each draws one
// 158 x 94 cell of the data-box column from the live values, keeping no
// state between frames. The navigation task publishes the fourteen render
// functions as D_POINTER readout descriptors; the information task's layers
// call them on the view task.
#pragma once

#include <ctime>

#include "g_types.h"
#include "t_info.h"
#include "types.h"
#include "u_view.h"

// The cell every box fills (pixels).
inline constexpr S32 NAV_INFOBOX_WIDTH = 158;
inline constexpr S32 NAV_INFOBOX_HEIGHT = 94;
// Bytes of a waypoint name in the boxes: seven narrow characters and the end.
inline constexpr U32 NAV_INFOBOX_NAME_LIMIT = 8;
// Bytes of the AM/PM suffix buffer (T_INFO_vAddAmPm).
inline constexpr U32 NAV_INFOBOX_AMPM_BYTES = T_INFO_AMPM_BYTES;

// ---- The fourteen descriptors' render functions (INFO_BOX_RENDERING_FUNCTION).
void IBRF_vRenderPositionInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderTimeDateInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderSunriseSunsetInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderMoonPhaseInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderTimeOnlyInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection,
                                                        U32 nLang);
void IBRF_vRenderTimeToGoOverSpeedInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection,
                                                        U32 nLang);
void IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection,
                                                       U32 nLang);
// The only box that moves the point: x + 158 with VIBD_RIGHT.
void IBRF_vRenderWayPointOverTimeToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderDistanceToGoOverTimeToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);
void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection,
                                                             U32 nLang);
void IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection,
                                                      U32 nLang);
void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox(BITMAP *pBitmap, POINT *ppt,
                                                                  VIB_DIRECTION eDirection, U32 nLang);

// The big-digit time of day in a cell of the given size (no background):
// the information task draws it for a big-digit view showing "IDTM".
void IBRF_vRenderTimeOnlyZentaInfoBox(BITMAP *pBitmap, POINT *ppt, U32 nLang, S32 nWidth, S32 nHeight);

// What the sunrise/sunset box shows (texts in the current language's form):
// the two times of the date without seconds and their AM/PM suffixes.
// FALSE when the box draws nothing.
typedef struct tag_NAV_SUN_TEXTS {
    char acRise[2 * T_INFO_VALUE_SIZE];
    char acRiseSuffix[NAV_INFOBOX_AMPM_BYTES];
    char acSet[2 * T_INFO_VALUE_SIZE];
    char acSetSuffix[NAV_INFOBOX_AMPM_BYTES];
} NAV_SUN_TEXTS;
BOOLEAN T_NAV_INFOBOX_bSunriseSunsetTexts(NAV_SUN_TEXTS *pTexts);
// What the moon-phase box shows: "MM/DD" of the next new moon, first
// quarter, full moon and last quarter, in this (drawing) order. FALSE when
// the box draws nothing.
inline constexpr U32 NAV_MOON_DATE_BYTES = 16;
BOOLEAN T_NAV_INFOBOX_bMoonPhaseTexts(char (*pacDates)[NAV_MOON_DATE_BYTES]);

// The bird's-eye view's data-box layer: the track and chart views' column.
void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP *pBitmap,
                                                                  WINDOW_SPECIFICATION *psWindowSpec);
