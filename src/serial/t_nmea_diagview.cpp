// The GPS diagnostic view. Drawn on the view task from the value database
// alone: the satellites of the GSV channel keys on a sky chart (north up,
// elevation 90 at the centre), each with a label on an outer ring that shows
// its number and signal, and beside it the receiver's figures.
#include "t_nmea_diagview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "color.h"
#include "data_boxes_option.h"
#include "g_box.h"
#include "g_circle.h"
#include "g_line.h"
#include "g_string.h"
#include "gps_labels.h"
#include "h_database.h"
#include "lang_text.h"
#include "layer_id.h"
#include "t_info.h"
#include "t_nmea_internal.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// Coordinates run from the lower left corner, so the title bar from 440 up lies at the top of the
// screen and north on the chart has the larger y. Positions marked "from x0" shift with the left
// edge that T_NMEA_vDrawDiagnosticView derives from T_INFO_u32XOrigin; the right column's values
// end at a fixed x instead.
constexpr S32 SCREEN_W = 800;
constexpr S32 SCREEN_H = 480;
constexpr S32 TITLE_Y = 440;      // the title bar's lower edge
constexpr S32 LEFT_VALUE_END = 412; // from x0: where left-column values end
constexpr S32 CHART_CX = 211;     // from x0
constexpr S32 CHART_CY = 297;
constexpr S32 RIGHT_LABEL_X = 436; // from x0
constexpr S32 RIGHT_VALUE_END = SCREEN_W - 10;
constexpr S32 LABEL_W = 87;
constexpr S32 LABEL_H = 25;
// The bar starts 39 pixels into the label, so 39 + 46 = 85 ends it just inside the 2 pixel border
// of the 87 pixel wide label. Change these widths together.
constexpr S32 BAR_MAX_W = 46;
constexpr int BAR_FULL_SIGNAL = 50;
// A text drawn here, widened in a 16-bit language: numbers and units.

COLOR s_col(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

bool s_bUnicode()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE;
}

const FONT_DEF *s_pLabelFont()
{
    return s_bUnicode() ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
}

const FONT_DEF *s_pValueFont()
{
    return s_bUnicode() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}

const FONT_DEF *s_pLargeFont()
{
    return s_bUnicode() ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
}

// A unit sign in the language's form.
G_TEXT s_units(UNIT_TYPE eUnits, U32 nLang)
{
    return G_TEXT::InForm(H_DATABASE_pcUnitsString(eUnits, nLang));
}

S32 s_nWidth(const FONT_DEF *pFont, G_TEXT text)
{
    return static_cast<S32>(G_STRING_u32GetWidth(pFont, text));
}

void s_vPut(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, G_TEXT text)
{
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_STRING_vPut(pBitmap, s_col(u32Colour), &pt, pFont, text);
}

// Draws the text so that it ends at xEnd. The width is measured with the font that draws it, so
// the end stays put whatever the language or the number of digits.
void s_vPutRight(BITMAP *pBitmap, U32 u32Colour, S32 xEnd, S32 y, const FONT_DEF *pFont, G_TEXT text)
{
    s_vPut(pBitmap, u32Colour, xEnd - s_nWidth(pFont, text), y, pFont, text);
}

void s_vLine(BITMAP *pBitmap, U32 u32Colour, S32 xa, S32 ya, S32 xb, S32 yb)
{
    POINT a{static_cast<PIXEL>(xa), static_cast<PIXEL>(ya)};
    POINT b{static_cast<PIXEL>(xb), static_cast<PIXEL>(yb)};
    G_LINE_vDraw(pBitmap, s_col(u32Colour), &a, &b);
}

void s_vFill(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDrawFilled(pBitmap, s_col(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void s_vOutline(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDraw(pBitmap, s_col(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

// A value that is present shows when it is valid, or in the blink's on phase.
bool s_bShown(bool bExists, BOOLEAN bValid, BOOLEAN bBlinkOn)
{
    return bExists && (bValid != FALSE || bBlinkOn != FALSE);
}

// Gives the largest angle a label may take when its clockwise neighbour stands at nAngle; at
// exactly this angle the two touch. The remainder keeps the table index within 0 to 359.
U16 s_nLower(U16 nAngle)
{
    return GPS_LABEL_LOWER_LIMIT[nAngle % 360];
}

// The counterpart of s_nLower: the smallest angle a label may take when the neighbour before it
// stands at nAngle.
U16 s_nUpper(U16 nAngle)
{
    return GPS_LABEL_UPPER_LIMIT[nAngle % 360];
}

// --- Frame, title and left column

void s_vDrawFrame(BITMAP *pBitmap, S32 x0, U32 nLang)
{
    G_BMP_vSet(pBitmap, s_col(239));
    s_vFill(pBitmap, 238, 0, 0, SCREEN_W, SCREEN_H);
    s_vOutline(pBitmap, 32, x0, 0, SCREEN_W - x0, SCREEN_H);
    U32 u32Boxes = 0;
    (void)H_DATABASE_bFetchU32(FCID("SDBO"), &u32Boxes, nullptr, nullptr);
    // The inner frame starts one pixel further right when the data boxes are on. The lines and
    // fills below take their left end from xInner, so they follow it.
    const S32 xInner = x0 + (u32Boxes == DATA_BOXES_ON ? 2 : 1);
    s_vOutline(pBitmap, 236, xInner, 1, SCREEN_W - 1 - xInner, SCREEN_H - 2);

    s_vFill(pBitmap, 238, xInner + 1, TITLE_Y + 1, SCREEN_W - 2 - xInner - 1, SCREEN_H - TITLE_Y - 3);
    s_vLine(pBitmap, 239, xInner + 1, TITLE_Y + 1, SCREEN_W - 3, TITLE_Y + 1);
    s_vLine(pBitmap, 32, xInner + 1, SCREEN_H - 2, SCREEN_W - 3, SCREEN_H - 2);
    s_vLine(pBitmap, 236, xInner + 1, SCREEN_H - 3, SCREEN_W - 3, SCREEN_H - 3);
    const G_TEXT title(GPS_Diagnostic_View, nLang);
    const S32 tw = s_nWidth(s_pLargeFont(), title);
    // Centred in the part right of x0, not on the whole screen: with x0 = 0 and a title 200 wide
    // it starts at 300, with x0 = 100 at 350.
    s_vPut(pBitmap, 196, x0 + (SCREEN_W - x0 - tw) / 2, 452, s_pLargeFont(), title);

    s_vLine(pBitmap, 32, x0, TITLE_Y, SCREEN_W - 1, TITLE_Y);
    s_vLine(pBitmap, 236, xInner, TITLE_Y - 1, SCREEN_W - 2, TITLE_Y - 1);
    s_vLine(pBitmap, 32, x0, 0, SCREEN_W - 1, 0);
    s_vLine(pBitmap, 239, x0 + 1, 1, SCREEN_W - 2, 1);
    s_vLine(pBitmap, 32, SCREEN_W - 1, 0, SCREEN_W - 1, SCREEN_H - 1);
    s_vLine(pBitmap, 239, SCREEN_W - 2, 1, SCREEN_W - 2, SCREEN_H - 2);
}

void s_vDoubleLine(BITMAP *pBitmap, S32 xa, S32 xb, S32 y)
{
    s_vLine(pBitmap, 236, xa, y, xb, y);
    s_vLine(pBitmap, 236, xa, y + 1, xb, y + 1);
}

// Has to run before the other left-column rows, because the blink phase they use for invalid
// values comes back through pbBlinkOn.
void s_vDrawTimeRows(BITMAP *pBitmap, S32 x0, U32 nLang, BOOLEAN *pbBlinkOn)
{
    s_vPut(pBitmap, 35, x0 + 10, 9, s_pLabelFont(), G_TEXT(Time, nLang));
    s_vPut(pBitmap, 35, x0 + 10, 30, s_pLabelFont(), G_TEXT(DateTime_Date, nLang));
    U32 u32Time = 0;
    BOOLEAN bValid = FALSE;
    // Without a time in the database the labels stand alone and *pbBlinkOn keeps the caller's
    // FALSE, so an invalid position or source stays hidden in that drawing.
    if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) == FALSE) {
        return;
    }
    char acTime[T_INFO_VALUE_SIZE] = {};
    char acDate[T_INFO_VALUE_SIZE] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32Time), TRUE, TRUE, acTime, acDate, pbBlinkOn);
    if (bValid != FALSE || *pbBlinkOn != FALSE) {
        s_vPutRight(pBitmap, 241, x0 + LEFT_VALUE_END, 9, s_pValueFont(), G_TEXT::InForm(acTime));
        s_vPutRight(pBitmap, 241, x0 + LEFT_VALUE_END, 30, s_pValueFont(), G_TEXT::InForm(acDate));
    }
}

// The source row, label included, appears only when the source key exists; the fix type below is
// drawn in every case.
void s_vDrawSourceAndFix(BITMAP *pBitmap, S32 x0, U32 nLang, BOOLEAN bBlinkOn)
{
    U32 u32Source = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("CGPS"), &u32Source, &bValid, nullptr) != FALSE) {
        s_vPut(pBitmap, 35, x0 + 10, 109, s_pLabelFont(), G_TEXT(Diag_Source, nLang));
        if (bValid != FALSE || bBlinkOn != FALSE) {
            // Auto is the text for a source that is neither the internal receiver nor one of the
            // external ones. The two AIS sources count as external receivers.
            TEXT_TABLE pText = Auto;
            if (u32Source == ID_EXTERNAL_GPS || u32Source == ID_EXTERNAL_AIS || u32Source == ID_EXTERNAL_AIS2) {
                pText = Local_External_GPS_Receiver;
            } else if (u32Source == ID_INTERNAL_GPS) {
                pText = Local_Internal_GPS_Receiver;
            }
            s_vPutRight(pBitmap, 241, x0 + LEFT_VALUE_END, 109, s_pValueFont(), G_TEXT(pText, nLang));
        }
    }
    s_vPut(pBitmap, 35, x0 + 10, 130, s_pLabelFont(), G_TEXT(Diag_Fix_Type, nLang));
    s_vPutRight(pBitmap, 241, x0 + LEFT_VALUE_END, 130, s_pValueFont(), G_TEXT(T_NMEA_pFixType(), nLang));
}

// --- Sky chart

void s_vDrawRingsAndLetters(BITMAP *pBitmap, POINT c)
{
    // Three evenly spaced rings, each made of four circles with sizes one apart (58 to 61 for the
    // innermost) so that it reads as one thick line.
    for (U32 d : {58U, 118U, 178U}) {
        for (U32 k : {0U, 2U, 1U, 3U}) {
            G_CIRCLE_vDraw(pBitmap, s_col(236), &c, d + k);
        }
    }
    struct Letter {
        TEXT_TABLE pText;
        S32 dx;
        S32 dy;
        S32 h;
    };
    // dx places the middle of the letter's text and dy the lower edge of its box, both from the
    // chart centre. The box is filled in the chart's background colour after the rings are drawn,
    // so the letter stands in a gap, with a margin of 3 pixels on its left and below.
    static const Letter s_aLetters[] = {
        {Direction_N, -2, 78, 25}, {Direction_E, 87, -15, 23}, {Direction_S, -2, -101, 25}, {Direction_W, -92, -15, 23}};
    for (const Letter &l : s_aLetters) {
        const G_TEXT text(l.pText);
        const S32 w = s_nWidth(s_pLargeFont(), text);
        const S32 bx = c.x + l.dx - w / 2;
        const S32 by = c.y + l.dy;
        s_vFill(pBitmap, 237, bx, by, w + 6, l.h);
        s_vPut(pBitmap, 35, bx + 3, by + 3, s_pLargeFont(), text);
    }
}

// Draws one satellite as a dot at its place in the sky, a line, and a label on the outer ring. It
// reads nAngle, so T_NMEA_vPlaceSatelliteLabels must have run. The line goes to the label's
// centre, and the label drawn afterwards covers its end.
void s_vDrawSatellite(BITMAP *pBitmap, POINT c, const SAT_INFO &sat)
{
    const POINT p = T_NMEA_ptSatellite(c, sat);
    const POINT q = T_NMEA_ptLabel(c, sat.nAngle);
    G_CIRCLE_vDrawFilled(pBitmap, s_col(35), &p, 10);
    s_vLine(pBitmap, 35, p.x, p.y, q.x, q.y);
    // The line is made two pixels thick by a second one shifted across its main direction. A steep
    // line, say 10 across and 40 up, is shifted in x; shifted in y it would mostly cover itself.
    if (std::abs(q.y - p.y) > std::abs(q.x - p.x)) {
        s_vLine(pBitmap, 35, p.x + 1, p.y, q.x + 1, q.y);
    } else {
        s_vLine(pBitmap, 35, p.x, p.y + 1, q.x, q.y + 1);
    }
    // Half of 87 and of 25, rounded down, so the label is centred on q with 43 pixels on either
    // side and 12 above and below.
    const S32 bx = q.x - 43;
    const S32 by = q.y - 12;
    s_vFill(pBitmap, 32, bx, by, LABEL_W, LABEL_H);
    s_vFill(pBitmap, 239, bx + 2, by + 2, LABEL_W - 4, LABEL_H - 4);
    s_vFill(pBitmap, 237, bx + 2, by + 2, 35, 21);
    s_vOutline(pBitmap, 236, bx + 2, by + 2, 35, 21);
    s_vLine(pBitmap, 238, bx + 3, by + 3, bx + 35, by + 3);
    s_vLine(pBitmap, 238, bx + 35, by + 3, bx + 35, by + 21);
    s_vLine(pBitmap, 32, bx + 37, by + 2, bx + 37, by + 22);
    s_vLine(pBitmap, 32, bx + 38, by + 2, bx + 38, by + 22);

    const S32 w = T_NMEA_nSignalBarWidth(sat.nSNR);
    // A signal of 0 or 1 gives a width of 0 and draws no bar. The bar is 21 high, with a
    // differently coloured strip of 2 rows at its lower and upper edges; the colours tell
    // satellites used in the fix from the others.
    if (w > 0) {
        const bool bUsed = sat.bUsed != FALSE;
        s_vFill(pBitmap, bUsed ? 241 : 236, bx + 39, by + 2, w, 21);
        s_vFill(pBitmap, bUsed ? 242 : 238, bx + 39, by + 2, w, 2);
        s_vFill(pBitmap, bUsed ? 240 : 243, bx + 39, by + 2 + 19, w, 2);
    }
    char acNumber[8];
    std::snprintf(acNumber, sizeof acNumber, "%d", sat.nSatNum);
    const G_STRING_IN_FORM number(acNumber);
    const FONT_DEF *pFont = s_bUnicode() ? arialuni_size16_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    s_vPut(pBitmap, 35, q.x - 21 - s_nWidth(pFont, number.text()) / 2, q.y - 6, pFont, number.text());
}

// --- Right column

// An 8-bit value, then its units (none: no text).
void s_vDrawValue(BITMAP *pBitmap, S32 y, const char *pcValue, G_TEXT units)
{
    const G_STRING_IN_FORM value(pcValue);
    // The units end at RIGHT_VALUE_END and the value ends where they begin. Both widths come from
    // the font used for drawing, so a longer unit pushes the value left instead of running into
    // it.
    const S32 uw = s_nWidth(s_pValueFont(), units);
    const S32 x = RIGHT_VALUE_END - uw - s_nWidth(s_pValueFont(), value.text());
    s_vPut(pBitmap, 241, x, y, s_pValueFont(), value.text());
    s_vPut(pBitmap, 241, RIGHT_VALUE_END - uw, y, s_pValueFont(), units);
}

// Shows the heading from the database as it is, or less the variation when the user's unit is
// magnetic. Without a heading the row stays empty; without a variation the magnetic heading cannot
// be worked out and dashes without a unit take its place.
void s_vDrawCourse(BITMAP *pBitmap, U32 nLang)
{
    float fHeading = 0.0F;
    if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, nullptr, nullptr) == FALSE) {
        return;
    }
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_HEADING);
    double d = static_cast<double>(fHeading);
    if (eUnits == U_DEG_MAGNETIC) {
        float fVariation = 0.0F;
        if (H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) == FALSE) {
            s_vDrawValue(pBitmap, 109, "---", G_TEXT());
            return;
        }
        // Adding 360 first keeps the result from going negative: heading 5 with variation 10 gives
        // 355, and heading 350 with variation -20 gives 370, which wraps to 10.
        d = std::fmod(d + 360.0 - static_cast<double>(fVariation), 360.0);
    }
    char ac[16];
    std::snprintf(ac, sizeof ac, "%03.0f", d);
    s_vDrawValue(pBitmap, 109, ac, s_units(eUnits, nLang));
}

// Each value stands about 21 to 23 pixels below its label, so the y of a label and of its value
// must change together. Speed, position error and HDOP are left out when their key is missing,
// while the two signal figures come from sky and show 0 when there are too few signals.
void s_vDrawRightColumn(BITMAP *pBitmap, S32 x0, U32 nLang, const GPS_SKY &sky)
{
    for (S32 y : {50, 100, 150, 207, 265, 323, 381}) {
        s_vDoubleLine(pBitmap, x0 + RIGHT_LABEL_X, 790, y - 1);
    }
    struct Label {
        const ARRAY_OF_STRING_PTRS *pTable;
        S32 y;
    };
    static const Label s_aLabels[] = {{&COG, 130},         {&Speed, 184},        {&Diag_Top_4, 242},
                                      {&Diag_Average_CNO, 300}, {&Diag_Est_Pos_Error, 358}, {&Diag_HDOP, 416}};
    for (const Label &l : s_aLabels) {
        // The data boxes' text call takes its table without the const it has.
        T_INFO_vDrawText(pBitmap, x0 + RIGHT_LABEL_X, l.y, const_cast<const char *(*)[NUMBER_OF_LANGUAGES]>(l.pTable),
                         s_pLabelFont(), nLang);
    }
    s_vDrawCourse(pBitmap, nLang);
    // ac and f are reused from row to row; f is read only after the fetch for that row has
    // succeeded.
    char ac[32];
    float f = 0.0F;
    if (H_DATABASE_bFetchFloat(FCID("ISPD"), &f, nullptr, nullptr) != FALSE) {
        const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_SPEED);
        std::snprintf(ac, sizeof ac, "%6.1f", dConvertFromInternal(static_cast<double>(f), D_SPEED, eUnits));
        s_vDrawValue(pBitmap, 162, ac, s_units(eUnits, nLang));
    }
    std::snprintf(ac, sizeof ac, "%d", T_NMEA_nTopFourCNO(&sky));
    s_vDrawValue(pBitmap, 219, ac, G_TEXT());
    std::snprintf(ac, sizeof ac, "%d", T_NMEA_nAverageCNO(&sky));
    s_vDrawValue(pBitmap, 277, ac, G_TEXT());
    if (H_DATABASE_bFetchFloat(FCID("IEPE"), &f, nullptr, nullptr) != FALSE) {
        // The units go to the formatter by pointer and are read again afterwards, so the sign
        // drawn belongs to the unit the formatter left there.
        UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DISTANCE);
        char acValue[T_INFO_VALUE_SIZE] = {};
        T_INFO_vFormatDistance(static_cast<double>(f), &eUnits, acValue);
        char acNarrow[T_INFO_VALUE_SIZE] = {};
        // s_vDrawValue takes 8-bit text and widens it itself, so the formatted distance is
        // narrowed first. The limit of one byte less than the zeroed buffer leaves its last byte
        // as the end of the text.
        U_WSTRING_vUnicode2Ascii(acNarrow, acValue, sizeof acNarrow - 1, FALSE);
        s_vDrawValue(pBitmap, 335, acNarrow, s_units(eUnits, nLang));
    }
    // The unit of the HDOP row follows the data type stored with the key, unlike the rows above,
    // which name their type.
    DB_ATTRIBUTES attributes{};
    if (H_DATABASE_bFetchFloat(FCID("IHDP"), &f, nullptr, &attributes) != FALSE) {
        std::snprintf(ac, sizeof ac, "%6.2f", static_cast<double>(f));
        s_vDrawValue(pBitmap, 393, ac,
                     s_units(H_DATABASE_CurrentUnits(attributes.DataType), nLang));
    }
}

} // namespace

// Unpacks one channel record into the sky: its signal goes to the figures and the satellite to a
// list kept in azimuth order. Returns FALSE when the record is zero or the limit has been reached,
// and TRUE also when it only replaced an entry.
BOOLEAN T_NMEA_bAddSatellite(GPS_SKY *pSky, U32 u32Record, BOOLEAN bGlonass)
{
    if (u32Record == 0 || pSky->nKeysTaken >= GPS_VIEW_MAX_SATS) {
        return FALSE;
    }
    // Counts records, not satellites, so repeated numbers use up the limit too. Since a record
    // adds at most one signal and one satellite, nCno and nSats cannot pass GPS_VIEW_MAX_SATS;
    // T_NMEA_nTopFourCNO sizes its copy by that.
    ++pSky->nKeysTaken;
    SAT_INFO sat{};
    // From the lowest bit up: 8 bits number, 7 elevation, 9 azimuth, 7 signal and 1 for use in the
    // fix. For example 0xA85A2D0C is satellite 12 at elevation 45 and azimuth 180 with signal 40,
    // used.
    sat.nSatNum = static_cast<U8>(u32Record & 0xFF);
    sat.nElevation = static_cast<U8>((u32Record >> 8) & 0x7F);
    sat.nAzimuth = static_cast<U16>((u32Record >> 15) & 0x1FF);
    sat.nSNR = static_cast<U8>((u32Record >> 24) & 0x7F);
    sat.bUsed = (u32Record >> 31) != 0 ? TRUE : FALSE;
    // GLONASS signals count only from satellites in the fix.
    if (bGlonass != FALSE ? sat.bUsed != FALSE : sat.nSNR != 0) {
        // Signals are gathered before repeated satellites are merged, so one reported in two
        // records counts twice here and nCno can exceed nSats.
        pSky->u32CnoSum += sat.nSNR;
        pSky->cnoValues[pSky->nCno++] = sat.nSNR;
    }
    SAT_INFO *const pBegin = pSky->aSatInfo;
    SAT_INFO *const pEnd = pBegin + pSky->nSats;
    // The number alone identifies a satellite. A later record overwrites the earlier one in its
    // place and nSats stays as it is.
    SAT_INFO *pSame = std::find_if(pBegin, pEnd, [&](const SAT_INFO &s) { return s.nSatNum == sat.nSatNum; });
    if (pSame != pEnd) {
        *pSame = sat;
        return TRUE;
    }
    // Inserts before the first entry whose azimuth is not smaller: a new 120 among 30, 120 and 200
    // goes to index 1. Moving backward opens the gap without overwriting entries still to be
    // moved. The label placement relies on this order.
    SAT_INFO *pAt = std::find_if(pBegin, pEnd, [&](const SAT_INFO &s) { return s.nAzimuth >= sat.nAzimuth; });
    std::move_backward(pAt, pEnd, pEnd + 1);
    *pAt = sat;
    ++pSky->nSats;
    return TRUE;
}

void T_NMEA_vCollectSatellites(GPS_SKY *pSky)
{
    *pSky = GPS_SKY{};
    // The GPS channels are read first and both systems share the one limit in
    // T_NMEA_bAddSatellite, so GLONASS gets the places that GPS leaves. Keys marked invalid are
    // skipped.
    for (bool bGlonass : {false, true}) {
        for (int n = 1; n <= GPS_VIEW_MAX_SATS; ++n) {
            U32 u32Record = 0;
            BOOLEAN bValid = FALSE;
            if (H_DATABASE_bFetchU32(T_NMEA_fcidSatelliteChannel(n, bGlonass), &u32Record, &bValid, nullptr) != FALSE &&
                bValid != FALSE) {
                (void)T_NMEA_bAddSatellite(pSky, u32Record, bGlonass ? TRUE : FALSE);
            }
        }
    }
}

int T_NMEA_nAverageCNO(const GPS_SKY *pSky)
{
    if (pSky->nCno == 0) {
        return 0;
    }
    // Rounds to the nearest whole number in integers by way of tenths: a sum of 101 over 3 signals
    // gives 336 tenths, plus 5 is 341, so 34.
    return (static_cast<int>(pSky->u32CnoSum) * 10 / pSky->nCno + 5) / 10;
}

// The mean of the four strongest signals, or 0 when there are fewer than four. It sorts a copy, so
// the sky's own list keeps its order.
int T_NMEA_nTopFourCNO(const GPS_SKY *pSky)
{
    if (pSky->nCno < 4) {
        return 0;
    }
    U8 au8[GPS_VIEW_MAX_SATS];
    std::copy(pSky->cnoValues, pSky->cnoValues + pSky->nCno, au8);
    std::partial_sort(au8, au8 + 4, au8 + pSky->nCno, std::greater<U8>());
    const int nSum = au8[0] + au8[1] + au8[2] + au8[3];
    // nSum * 5 / 2 is the mean of four in tenths. Signals 43, 42, 41 and 40 sum to 166, giving 415
    // tenths, and with the 5 for rounding the result is 42.
    return ((nSum * 5) / 2 + 5) / 10;
}

// Spreads the labels round the ring and then moves each towards its satellite's azimuth as far as
// its neighbours allow. The entries must be in azimuth order, because neighbours in the array are
// treated as neighbours on the ring, the last one next to the first.
void T_NMEA_vPlaceSatelliteLabels(SAT_INFO *paSat, int nSats)
{
    if (nSats <= 0) {
        return;
    }
    for (int i = 0; i < nSats; ++i) {
        // An even start leaves room on both sides: five satellites begin at 0, 72, 144, 216 and
        // 288. Up to four labels keep these angles.
        paSat[i].nAngle = static_cast<U16>(i * 360 / nSats);
    }
    if (nSats <= 4) {
        return;
    }
    auto next = [nSats](int i) { return i + 1 == nSats ? 0 : i + 1; };
    auto prev = [nSats](int i) { return i == 0 ? nSats - 1 : i - 1; };
    // Returns a reference, so the helpers below change the labels in paSat directly and each move
    // is seen by the next one.
    auto angle = [paSat](int i) -> U16 & { return paSat[i].nAngle; };
    // Turns label i towards its satellite, clockwise when d is positive, and stops where it would
    // touch its neighbour. With the label at 72, the azimuth at 80 and the neighbour's limit at
    // 76, d is 8 and the room 4, so it ends at 76.
    auto pull = [&](int i) {
        const S16 d = U_NAV_nHeadingDiff(paSat[i].nAzimuth, angle(i));
        if (d > 0) {
            const S16 room = U_NAV_nHeadingDiff(s_nLower(angle(next(i))), angle(i));
            angle(i) = U_NAV_nHeadingSum(angle(i), std::min(d, room));
        } else if (d < 0) {
            const S16 room = U_NAV_nHeadingDiff(s_nUpper(angle(prev(i))), angle(i));
            angle(i) = U_NAV_nHeadingSum(angle(i), std::max(d, room));
        }
    };
    // Two touching labels whose satellites pull them apart share the room
    // between them.
    auto share = [&](int i) {
        const int j = next(i);
        const int k = next(j);
        if (angle(i) != s_nLower(angle(j))) {
            return;
        }
        // d is how far label i still wants to go clockwise and e how far label j wants to go back.
        // If either is negative, that label is not pressing against the other and the pair is left
        // alone.
        const S16 d = U_NAV_nHeadingDiff(paSat[i].nAzimuth, angle(i));
        const S16 e = U_NAV_nHeadingDiff(angle(j), paSat[j].nAzimuth);
        if (d < 0 || e < 0) {
            return;
        }
        // Moving the pair by half the difference evens out what each lacks: with d = 20 and e = 6
        // both move 7 clockwise and each is then 13 off. The label in front moves first, as far as
        // its outer neighbour allows, and the other is set touching it. A difference of 1 or less
        // is left, since half of it is 0.
        const S16 half = static_cast<S16>((d - e) / 2);
        if (e + 1 < d) {
            const S16 room = U_NAV_nHeadingDiff(s_nLower(angle(k)), angle(j));
            angle(j) = U_NAV_nHeadingSum(angle(j), std::min(half, room));
            angle(i) = s_nLower(angle(j));
        } else if (d + 1 < e) {
            const S16 room = U_NAV_nHeadingDiff(s_nUpper(angle(prev(i))), angle(i));
            angle(i) = U_NAV_nHeadingSum(angle(i), std::max(half, room));
            angle(j) = s_nUpper(angle(i));
        }
    };
    // The order of the passes matters. Each pull sees only the room its neighbours leave at that
    // moment, so going backward and then forward lets a label use space freed by one that moved
    // after it. Sharing comes once the labels have settled against each other, and the last pull
    // takes up the room it opened.
    for (int i = nSats - 1; i >= 0; --i) {
        pull(i);
    }
    for (int i = 0; i < nSats; ++i) {
        pull(i);
    }
    for (int i = nSats - 1; i >= 0; --i) {
        share(i);
    }
    for (int i = nSats - 1; i >= 0; --i) {
        pull(i);
    }
}

S32 T_NMEA_nSignalBarWidth(U8 nSNR)
{
    // A signal of 25 gives 23 pixels and 50 the full 46; stronger ones are held at 46 so that the
    // bar stays inside the label.
    return std::min<S32>(nSNR * BAR_MAX_W / BAR_FULL_SIGNAL, BAR_MAX_W);
}

POINT T_NMEA_ptSatellite(POINT ptCentre, const SAT_INFO &sat)
{
    // The distance from the centre falls as the elevation rises: 90 gives r = 0, the centre
    // itself, and 0 the outermost place.
    const S32 r = 90 - static_cast<S32>(sat.nElevation);
    // Halves the product, rounds it by adding half of 65536 before the shift, and doubles the
    // result, so the offsets come out as even numbers. Sine goes to x and cosine to y because
    // azimuth counts clockwise from north, which is up.
    auto axis = [r](S32 s) { return 2 * (((r * s) / 2 + 32768) >> 16); };
    return POINT{static_cast<PIXEL>(ptCentre.x + axis(U_NAV_nIntSin(sat.nAzimuth))),
                 static_cast<PIXEL>(ptCentre.y + axis(U_NAV_nIntCos(sat.nAzimuth)))};
}

// Uses the same sense of angle as T_NMEA_ptSatellite, 0 at the top and clockwise, which is what
// lets the placement compare label angles with azimuths.
POINT T_NMEA_ptLabel(POINT ptCentre, U16 nAngle)
{
    auto axis = [](S32 s) {
        return (((s + 512) * GPS_LABEL_RING_SCALE) >> 16) * GPS_LABEL_RING_NUM / GPS_LABEL_RING_DEN;
    };
    return POINT{static_cast<PIXEL>(ptCentre.x + axis(U_NAV_nIntSin(nAngle))),
                 static_cast<PIXEL>(ptCentre.y + axis(U_NAV_nIntCos(nAngle)))};
}

void T_NMEA_vDrawDiagnosticLatLon(BITMAP *pBitmap, POINT pt, BOOLEAN bBlinkStateOn, U32 nLang)
{
    float fLat = 0.0F;
    float fLon = 0.0F;
    BOOLEAN bLatValid = FALSE;
    BOOLEAN bLonValid = FALSE;
    const bool bLat = H_DATABASE_bFetchFloat(FCID("ILTD"), &fLat, &bLatValid, nullptr) != FALSE;
    const bool bLon = H_DATABASE_bFetchFloat(FCID("ILND"), &fLon, &bLonValid, nullptr) != FALSE;
    // Latitude and longitude appear together or not at all: if one is missing, or invalid in the
    // blink's off phase, neither row is drawn, labels included.
    if (!s_bShown(bLat, bLatValid, bBlinkStateOn) || !s_bShown(bLon, bLonValid, bBlinkStateOn)) {
        return;
    }
    U32 u32Format = 6;
    (void)H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
    struct Row {
        DATA_TYPE eType;
        float fValue;
        TEXT_TABLE pPositive;
        TEXT_TABLE pNegative;
        S32 y;
    };
    const Row aRows[] = {{D_POSITION_LON, fLon, Diag_EAST, Diag_WEST, 59},
                         {D_POSITION_LAT, fLat, Diag_NORTH, Diag_SOUTH, 80}};
    // The size of one character in bytes, used below to step over the first character of the
    // formatted position. A step of 1 in a 16-bit language would land in the middle of a
    // character.
    const size_t uStep = s_bUnicode() ? 2 : 1;
    for (const Row &r : aRows) {
        // The sign picks the hemisphere's label, and exactly 0 counts as north or east.
        s_vPut(pBitmap, 35, pt.x + 10, r.y, s_pLabelFont(),
               G_TEXT(r.fValue >= 0.0F ? r.pPositive : r.pNegative, nLang));
        char acPosition[U_NAV_POSITION_TEXT_BYTES] = {};
        U_NAV_vFormatPosition(r.eType, static_cast<double>(r.fValue), acPosition,
                              static_cast<NAV_FORMAT_ENUM>(u32Format), nLang, IPS_SPACE);
        // The label names the hemisphere: the value goes without its letter.
        s_vPutRight(pBitmap, 241, pt.x + LEFT_VALUE_END, r.y, s_pValueFont(), G_TEXT::InForm(acPosition + uStep));
    }
}

// Draws from back to front: frame, left column, chart background and divider, rings, satellites,
// then the right column. The frame fills the whole screen, so it has to come first.
void T_NMEA_vDrawDiagnosticView(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const U32 u32Origin = T_INFO_u32XOrigin();
    // The view starts one pixel left of the origin. The test keeps an origin of 0 from becoming
    // -1.
    const S32 x0 = u32Origin > 0 ? static_cast<S32>(u32Origin) - 1 : 0;
    const U32 nLang = static_cast<U32>(nCurrentLanguage());
    s_vDrawFrame(pBitmap, x0, nLang);

    BOOLEAN bBlinkOn = FALSE;
    s_vDrawTimeRows(pBitmap, x0, nLang, &bBlinkOn);
    s_vDoubleLine(pBitmap, x0 + 10, x0 + LEFT_VALUE_END, 50);
    T_NMEA_vDrawDiagnosticLatLon(pBitmap, POINT{static_cast<PIXEL>(x0), 0}, bBlinkOn, nLang);
    s_vDoubleLine(pBitmap, x0 + 10, x0 + LEFT_VALUE_END, 100);
    s_vDrawSourceAndFix(pBitmap, x0, nLang, bBlinkOn);
    s_vLine(pBitmap, 236, x0 + 1, 150, x0 + 422, 150);
    s_vLine(pBitmap, 32, x0 + 1, 151, x0 + 422, 151);
    s_vLine(pBitmap, 238, x0 + 1, 152, x0 + 422, 152);
    s_vFill(pBitmap, 237, x0 + 2, 153, 421, 286);
    static constexpr U32 s_au32Divider[] = {238, 239, 32, 236};
    for (S32 i = 0; i < 4; ++i) {
        s_vLine(pBitmap, s_au32Divider[i], x0 + 422 + i, 1, x0 + 422 + i, TITLE_Y - 1);
    }

    GPS_SKY sky;
    // The satellites are collected anew for each drawing. Collecting sorts them, placing needs
    // that order and sets nAngle, and drawing needs nAngle, so these steps cannot change places.
    // The same sky then supplies the signal figures in the right column.
    T_NMEA_vCollectSatellites(&sky);
    T_NMEA_vPlaceSatelliteLabels(sky.aSatInfo, sky.nSats);
    const POINT c{static_cast<PIXEL>(x0 + CHART_CX), CHART_CY};
    s_vDrawRingsAndLetters(pBitmap, c);
    for (int i = 0; i < sky.nSats; ++i) {
        s_vDrawSatellite(pBitmap, c, sky.aSatInfo[i]);
    }
    s_vDrawRightColumn(pBitmap, x0, nLang, sky);
}

void T_NMEA_vRegisterDiagnosticView(TEXT_TABLE pPOSString)
{
    (void)U_VIEW_bRegisterLayer(T_NMEA_vDrawDiagnosticView, DIAGNOSTIC_GPS_CARTOGRAPHY, USED_BY_NONE, 0,
                                FCID("SVGD"), FALSE, nullptr, nullptr, pPOSString);
    (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_GPS_DIAGNOSTIC_LAYER,
                                DIAGNOSTIC_GPS_CARTOGRAPHY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}
