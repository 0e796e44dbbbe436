// The information task and the readouts it owns: the data-box settings and
// menus, the one-second blink, the formatting of every live value into the
// text a box shows, the drawing of one box, the column of boxes, the big
// digits, the cursor bar and the overlay readouts.
//
// The task writes the module state; the drawing and formatting functions run
// on the view task and on other callers' threads and read that state without
// a lock (single words, a stale read costs one frame).
#pragma once

#include <ctime>

#include "data_boxes_option.h"
#include "datadict.h"
#include "g_fonts.h"
#include "g_types.h"
#include "layer_id.h"
#include "u_clock.h"
#include "u_view.h"


// "SFMT": how tenths are drawn.
typedef enum tag_DIGITS_FORMAT : U32 {
    DONT_FORCE = 0, // callers: take "SFMT"
    SMALL_TENTHS = 1,
    LARGE_TENTHS = 2,
    NO_TENTHS = 3,
} DIGITS_FORMAT;

// Background of a box.
typedef enum tag_INFO_BOX_STYLE : U32 {
    IBS_NONE = 1,
    IBS_GRAY_ROUNDED_BORDER = 2,
    IBS_GRAY_ROUNDED_BORDER_SANS_BACKGROUND = 3,
    IBS_ALWAYS_BLACK_ROUNDED_BAR = 4,
    IBS_DK_GRAY_ROUNDED_BAR = 5,
    IBS_LT_GRAY_ROUNDED_BAR = 6,
    IBS_WHITE_ROUNDED_BAR = 7,
    IBS_BLACK_BAR = 8,
    IBS_RED_BAR = 9,
    IBS_WHITE_BAR = 10,
    IBS_ALWAYS_WHITE_BAR = 11,
    IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR = 12,
    IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER = 13,
    IBS_ZANTO_LIGHT_GRAY_BAR = 14,
    IBS_ZANTO_DARK_GRAY_BAR = 15,
    IBS_ZANTO_ORVANE_YELLOW_BAR = 16,
} INFO_BOX_STYLE;

// Placement of value, units and title in a digit box.
typedef enum tag_INFO_JUSTIFICATION : U32 {
    INSTRUMENTATION_JUSTIFY_LEFT = 1,
    INSTRUMENTATION_JUSTIFY_CENTER = 2,
    INSTRUMENTATION_JUSTIFY_RIGHT = 3,
    INSTRUMENTATION_JUSTIFY_RIGHT_NO_TICK = 4,
    CHARTPLOTTER_JUSTIFY_RIGHT = 5,
    JUSTIFY_LEFT = 6,
    JUSTIFY_CENTER = 7,
    JUSTIFY_RIGHT = 8,
    JUSTIFY_LEFT_INDENTED = 9,
} INFO_JUSTIFICATION;

// Direction a composite box grows in (the column always passes VIBD_DOWN).
typedef enum tag_VIB_DIRECTION : U32 {
    VIBD_DOWN = 0,
    VIBD_RIGHT = 1,
} VIB_DIRECTION;

// The value of a D_POINTER readout descriptor: draws its own box with the
// lower-left corner at *ppt (view task).
typedef void (*INFO_BOX_RENDERING_FUNCTION)(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang);

// Value buffers handed to the formatters: 40 bytes, of which the 8-bit work
// text uses at most 32 characters.
inline constexpr S32 T_INFO_VALUE_SIZE = 40;

// ---- The task and its settings (t_info.cpp).
void T_INFO_vMain(void);
void T_INFO_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
void T_INFO_vUpdateInfoboxChoices(BOOLEAN bNavigationRelatedOnlyUpdate);
BOOLEAN T_INFO_bBlinkState(void);
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);
void T_INFO_vSetAlpha(U32 u32AlphaVector);
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid);
BOOLEAN T_INFO_bFCIDIsValidSelection(FOURCHARID fcidSlot);
BOOLEAN T_INFO_bFCIDIsValidBoxSelection(int nBox);

// ---- Readout formatting (t_info_format.cpp).
S32 T_INFO_nInfoStrings(char *sValue, const char **psUnits, BOOLEAN *pbDataValid, S32 nMinWidth, FOURCHARID fcid,
                        const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont,
                        DIGITS_FORMAT eDigitsFormat, U32 nLang, S32 nValueStringSize, S32 *pnValueWidth,
                        S32 *pnUnitsWidth);
void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                             BOOLEAN *pbBlinkStateOn, BOOLEAN bForceUnicode);
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                        BOOLEAN *pbBlinkStateOn);
// Bytes of an AM/PM suffix.
inline constexpr U32 T_INFO_AMPM_BYTES = U_CLOCK_AMPM_BYTES;
// U_CLOCK_vAddAmPm: "AM"/"PM" (the language's am/pm in a Unicode language)
// for the broken-down time into sUnits (T_INFO_AMPM_BYTES, always
// terminated); empty with the 24-hour format or when "SITF" cannot be read.
void T_INFO_vAddAmPm(char *sUnits, const struct tm *pTime);
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE *punits, char *sValue);
void T_INFO_vFormatDepth(double dDistance, UNIT_TYPE units, char *sValue, BOOLEAN bNoTenths);
BOOLEAN T_INFO_pSplitTenths(char *pSource, char *pInteger, char **ppTenths, BOOLEAN bKeepDecimal);
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN *pbDataValid, char *psValue, char *psUnits,
                     const FONT_DEF *pValueFont, const FONT_DEF *pUnitFont, U32 nLang);
// The local wall-clock time of a UTC time (U_CLOCK_bLocalTime): + "SLTZ"
// minutes (+ 1 h with "SDST"), when both settings can be read.
BOOLEAN T_INFO_bLocalTime(time_t nTime, struct tm *pTm);

// ---- Drawing one box and the layout queries (t_info_box.cpp).
void T_INFO_vDrawInfoBar(BITMAP *pBitmap, S32 nBoxWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                         INFO_BOX_STYLE eBoxStyle);
S32 T_INFO_nDrawDigitsInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                              FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                              const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                              INFO_JUSTIFICATION eJustification, U32 nLang);
S32 T_INFO_nDrawInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                        FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                        INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang);
S32 T_INFO_nMeasureDigitsInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont,
                                 const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat,
                                 INFO_BOX_STYLE eBoxStyle, U32 nLang);
S32 T_INFO_nMeasureInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                           INFO_BOX_STYLE eBoxStyle, U32 nLang);
void T_INFO_vDrawInfoBoxTitle(BITMAP *pBitmap, POINT *ppt, FOURCHARID fcid, const FONT_DEF *pUnitsFont, U32 nLang);
void T_INFO_vDrawText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[27],
                      const FONT_DEF *pFont, U32 nLang);
void T_INFO_vDrawInfoTitleText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[27],
                               const FONT_DEF *pFont, U32 nLang);
void T_INFO_vDrawTextRight(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[27],
                           const FONT_DEF *pFont, U32 nLang);
U32 T_INFO_u32XOrigin(void);
S32 T_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY);
S32 T_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY);
S32 T_INFO_nBoxWidth_Common(S32 nMinY, S32 nMaxY, const FOURCHARID *fcidSelection);
U32 T_INFO_u32GetDataBoxOverlayColor(LAYER_ID eView, U32 *pu32ColorOutline);

// ---- Layers (t_info_column.cpp).
void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_Common(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec,
                                                  const FOURCHARID *fcidSelection, S32 number_of_infoboxes);
void T_INFO_vDrawInfoLayer_Instrumentation_Bare(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_INFO_vDrawInfoLayer_ActiveCursor(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, POINT pt);
void T_INFO_vDrawCursor(BITMAP *pBitmap, U32 nLang, BOOLEAN bWaypointCursorEnabled);
void T_INFO_vDrawInfoLayer_WaypointIndicatorBar(BITMAP *pBitmap, POINT *ppt);
void T_INFO_vDrawInfoLayer_Debug(BITMAP *pBitmap, INFO_JUSTIFICATION eJustify, U32 nLang);

// ---- Overlays and the chart instrument view (t_info_overlay.cpp).
void T_INFO_vDrawSonarDataBoxOverlay(BITMAP *pBitmap, LAYER_ID eView);
void T_INFO_vDrawChartDataBoxOverlay(BITMAP *pBitmap, LAYER_ID eView);
void T_INFO_vDrawIceDataBoxOverlay(BITMAP *pBitmap, LAYER_ID eView);
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP *pBitmap,
                                                                WINDOW_SPECIFICATION *psWindowSpec);
