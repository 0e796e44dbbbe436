// The own boat, its course projection and the north-up indicator; the
// scale-bar table. Runs on the view task inside the overlay.
#include "t_nav_boat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "g_circle.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_image.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "nv_calc.h"
#include "t_nav_overlay.h"
#include "shell_peers.h"
#include "t_nav_priv.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// Each row holds a bar length, its double and its triple as text, and the single length in metres.
// The row index is the chart scale less CHART_SCALE_MIN, so the four tables need the same 15 rows
// in the same scale order.
constexpr SCALE_BAR_LENGTHS ScaleBarKM[15] = {
    {"10", "20", "30", &m, 10},          {"15", "30", "45", &m, 15},          {"25", "50", "75", &m, 25},
    {"50", "100", "150", &m, 50},        {"100", "200", "300", &m, 100},      {"250", "500", "750", &m, 250},
    {"500", "1000", "1500", &m, 500},    {"1", "2", "3", &km, 1000},          {"2", "4", "6", &km, 2000},
    {"5", "10", "15", &km, 5000},        {"10", "20", "30", &km, 10000},      {"15", "30", "45", &km, 15000},
    {"25", "50", "75", &km, 25000},      {"50", "100", "150", &km, 50000},    {"100", "200", "300", &km, 100000},
};
// Metres serve up to 250, then nautical miles from 0.25. The metre value belongs to the first
// number: 0.25 nm is 463 m, and the rings at 0.5 and 0.75 follow as its multiples.
constexpr SCALE_BAR_LENGTHS ScaleBarNM_M[15] = {
    {"10", "20", "30", &m, 10},          {"15", "30", "45", &m, 15},          {"25", "50", "75", &m, 25},
    {"50", "100", "150", &m, 50},        {"100", "200", "300", &m, 100},      {"250", "500", "750", &m, 250},
    {"0.25", "0.5", "0.75", &nm, 463},   {"0.5", "1", "1.5", &nm, 926},       {"1", "2", "3", &nm, 1852},
    {"2", "4", "6", &nm, 3704},          {"5", "10", "15", &nm, 9260},        {"10", "20", "30", &nm, 18520},
    {"15", "30", "45", &nm, 27780},      {"25", "50", "75", &nm, 46300},      {"50", "100", "150", &nm, 92600},
};
// Feet serve up to 1000, and from the seventh row on the entries equal those of ScaleBarNM_M.
// Metres are rounded to whole numbers, so 20 ft (6.096 m) is stored as 6 and 200 ft (60.96 m) as
// 61.
constexpr SCALE_BAR_LENGTHS ScaleBarNM_FT[15] = {
    {"20", "40", "60", &ft, 6},          {"50", "100", "150", &ft, 15},       {"100", "200", "300", &ft, 30},
    {"200", "400", "600", &ft, 61},      {"500", "1000", "1500", &ft, 152},   {"1000", "2000", "3000", &ft, 305},
    {"0.25", "0.5", "0.75", &nm, 463},   {"0.5", "1", "1.5", &nm, 926},       {"1", "2", "3", &nm, 1852},
    {"2", "4", "6", &nm, 3704},          {"5", "10", "15", &nm, 9260},        {"10", "20", "30", &nm, 18520},
    {"15", "30", "45", &nm, 27780},      {"25", "50", "75", &nm, 46300},      {"50", "100", "150", &nm, 92600},
};
// The first six rows match ScaleBarNM_FT. The miles that follow are statute miles, so the same
// number stands for a shorter bar: 0.25 is 402 m here and 463 m in the nautical tables.
constexpr SCALE_BAR_LENGTHS ScaleBarSM[15] = {
    {"20", "40", "60", &ft, 6},          {"50", "100", "150", &ft, 15},       {"100", "200", "300", &ft, 30},
    {"200", "400", "600", &ft, 61},      {"500", "1000", "1500", &ft, 152},   {"1000", "2000", "3000", &ft, 305},
    {"0.25", "0.5", "0.75", &sm, 402},   {"0.5", "1", "1.5", &sm, 805},       {"1", "2", "3", &sm, 1609},
    {"2", "4", "6", &sm, 3219},          {"5", "10", "15", &sm, 8047},        {"10", "20", "30", &sm, 16093},
    {"20", "40", "60", &sm, 32187},      {"50", "100", "150", &sm, 80467},    {"100", "200", "300", &sm, 160934},
};

// Course-projection mark step by chart scale, statute miles.
constexpr float s_cfDistanceTable[26] = {0,           0,           0,           0,           0,
                                          0,           0,           0,           0.0028409091F, 0.0056818184F,
                                          0.0113636367F, 0.0303030312F, 0.0625F,     0.1371212155F, 0.2935605943F,
                                          0.5F,        1,           2,           4,           8,
                                          15,          30,          60,          130,         215,
                                          500};

// Holds the last heading-line setting that could be read, so a failed fetch in one frame does not
// switch the line off. It starts as off.
std::atomic<BOOLEAN> s_bHeadingLine{FALSE};

COLOR colTable(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

// Gives the default when the fetch fails and also when the stored value is NaN or infinite, so
// neither can reach the trigonometry and the integer casts further down.
float fFetch(const char *pcKey, float fDefault)
{
    float f = fDefault;
    return (H_DATABASE_bFetchFloat(nav_task::fcidOf(pcKey), &f, nullptr, nullptr) && std::isfinite(f)) ? f : fDefault;
}

U32 u32Fetch(const char *pcKey, U32 u32Default)
{
    U32 u = u32Default;
    return H_DATABASE_bFetchU32(nav_task::fcidOf(pcKey), &u, nullptr, nullptr) ? u : u32Default;
}

// Heading relative to the chart, degrees 0..360.
float fRelative(float fHeading, S32 nRotation)
{
    // Adding 360 before the remainder keeps the result from going negative when the rotation
    // exceeds the heading: heading 10 on a chart turned by 350 gives 10 - 350 + 360 = 20.
    return nRotation == 0 ? fHeading : std::fmod(fHeading - static_cast<float>(nRotation) + 360.0F, 360.0F);
}

// The 10-degree step of a heading, 0..36.
S32 nStep(float fHeading)
{
    // The 365 is a full turn plus 5, so the cast rounds to the nearest ten degrees and wraps at
    // north: 7 becomes 12 and then step 1, while 356 becomes 1 and then step 0.
    return static_cast<S32>(std::fmod(fHeading + 365.0F, 360.0F) * 0.1F);
}

// vText draws with this font and vTextRight measures with it. Both must use the same one, or
// right-aligned labels would miss their end point.
const FONT_DEF *pFont14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}

// Left and bottom edges count as inside, right and top edges as outside. Bottom is the smaller y,
// as y grows upwards on this bitmap.
BOOLEAN bInClip(const BITMAP *pB, S32 x, S32 y)
{
    return (x >= pB->s32ClipLeft && x < pB->s32ClipRight && y >= pB->s32ClipBottom && y < pB->s32ClipTop) ? TRUE
                                                                                                         : FALSE;
}

void vText(BITMAP *pB, COLOR col, S32 x, S32 y, G_TEXT text)
{
    // The test covers just the start point of the text. A label that starts outside the clip area
    // is dropped whole, even if part of it would reach inside.
    if (bInClip(pB, x, y)) {
        POINT at = {x, y};
        G_STRING_vPut(pB, col, &at, pFont14(), text);
    }
}

void vTextRight(BITMAP *pB, COLOR col, S32 xEnd, S32 y, G_TEXT text)
{
    // Moves the start left by the text's pixel width so that it ends at xEnd. The clip test in
    // vText then applies to this moved start, not to xEnd.
    vText(pB, col, xEnd - static_cast<S32>(G_STRING_u32GetWidth(pFont14(), text)), y, text);
}

// The wide projection line from a point along h, drawn twice as the unit does.
void vWideLine(NAV_VIEW_INFO *pNVI, POINT from, POINT to)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    (void)gr_SetDrawingTool(gc, BRUSH);
    (void)gr_SetPixelSize(gc, 2);
    (void)gr_SetColor(gc, static_cast<SINT>(0x80000000U | colTable(39)));
    for (int i = 0; i < 2; ++i) {
        (void)gr_SetAbsPenPos(gc, from.x, from.y);
        (void)gr_DrawAbsLine(gc, to.x, to.y);
    }
    // Tool, size and colour set above belong to the pane's shared context, so the pen is reset
    // before anything else draws with it.
    T_NAV_vResetPen(pNVI);
}

// The COG/SOG marks along the heading: distances and times to go.
void vCogSogMarks(NAV_VIEW_INFO *pNVI, POINT P, float fHb, float fSpeed, COLOR colText)
{
    BITMAP *pB = pNVI->pBitmap;
    // The distance table has 26 entries, so the scale is held to 0..25 before it is used as an
    // index.
    const S32 nScale = std::clamp<S32>(pNVI->nChartScale, 0, 25);
    const float D = s_cfDistanceTable[nScale];
    const ICON &stationary = nav_task::g_tNavAtomic.s_bInIceMode.load() ? Ice_icon_stationary : boat_icon_stationary;
    const S32 B = stationary.nHeight;
    const S32 h = static_cast<S32>(lrintf(fHb));
    // W lies one stationary-icon height ahead of the boat, so the line starts clear of the symbol.
    // The integer sine and cosine are scaled by 65536; adding 0x8000 before the shift rounds to
    // the nearest pixel. Heading 0 moves W straight up.
    const POINT W = {P.x + ((B * U_NAV_nIntSin(h) + 0x8000) >> 16), P.y + ((B * U_NAV_nIntCos(h) + 0x8000) >> 16)};

    // With the boat outside the 800 by 480 area, the marks are worth drawing only if the course
    // runs towards the pane. This is decided by comparing the heading with the bearings from the
    // boat to two opposite corners.
    if (P.x < 0 || P.x > 800 || P.y < 0 || P.y > 480) {
        // Half the pane, 400 by 240 pixels, in the units of ptCenterMM. A scale value of 2000
        // gives 800 and 480. The product is formed in 64 bits so that it cannot overflow at large
        // values.
        const S32 ox = static_cast<S32>(static_cast<S64>(pNVI->nPixelsPerMMM) * 400 / 1000);
        const S32 oy = static_cast<S32>(static_cast<S64>(pNVI->nPixelsPerMMM) * 240 / 1000);
        const float fH = pNVI->fBoatHeading;
        S32 s1x = -1, s1y = 1, s2x = 1, s2y = -1;
        // Headings up to 90 keep the signs set above: top-left and bottom-right corners. The other
        // quadrants choose the diagonal that lies across their direction, with the first corner on
        // the left-hand side as seen along the course.
        if (fH <= 90) {
        } else if (fH <= 180) {
            s1x = 1, s1y = 1, s2x = -1, s2y = -1;
        } else if (fH < 270) {
            s1x = 1, s1y = -1, s2x = -1, s2y = 1;
        } else {
            s1x = -1, s1y = -1, s2x = 1, s2y = 1;
        }
        const POINT c1 = {pNVI->ptCenterMM.x + s1x * ox, pNVI->ptCenterMM.y + s1y * oy};
        const POINT c2 = {pNVI->ptCenterMM.x + s2x * ox, pNVI->ptCenterMM.y + s2y * oy};
        double a1 = 0.0;
        double a2 = 0.0;
        (void)nv_RouteAngle(&pNVI->ptBoatMM, &c1, &a1);
        (void)nv_RouteAngle(&pNVI->ptBoatMM, &c2, &a2);
        // The heading must fall between the two bearings. When the second is not larger, the
        // sector spans north and the test splits: with 350 and 40, headings 355 and 10 pass and
        // 200 fails.
        const bool bCrosses = a2 <= a1 ? (fH > a1 || fH < a2) : (a1 < fH && fH < a2);
        if (!bCrosses) {
            return;
        }
    }

    U32 u32Units = 0;
    BOOLEAN bUnitsValid = FALSE;
    const BOOLEAN bUnits = H_DATABASE_bFetchU32(FCID("SUDS"), &u32Units, &bUnitsValid, nullptr);
    // The step alone decides between small and large units, so all four marks share the one unit
    // caption drawn at the start of the line, even where a later mark passes a mile.
    const bool bSmall = D < 0.5F;
    MENU_TEXT pUnit = Unknown;
    // Factor from statute miles to the shown unit. If the setting is missing, invalid or not
    // listed, it stays 1 and the caption stays Unknown. A step of 0.0625 miles in feet shows
    // 0.0625 * 5280 = 330.
    double dFactor = 1.0;
    if (bUnits && bUnitsValid) {
        switch (u32Units) {
        case U_STAT_MILES:
            pUnit = bSmall ? ft : sm;
            dFactor = bSmall ? 5280.0 : 1.0;
            break;
        case U_NAUT_MILES:
        case U_NAUT_MILES_FT:
            pUnit = bSmall ? ft : nm;
            dFactor = bSmall ? 5280.0 : 0.8689763;
            break;
        case U_KM:
            pUnit = bSmall ? m : km;
            dFactor = bSmall ? 1609.3472 : 1.6093472;
            break;
        case U_NAUT_MILES_M:
            pUnit = bSmall ? m : nm;
            dFactor = bSmall ? 1609.3472 : 0.8689763;
            break;
        default:
            break;
        }
    }
    S32 nOrientation = 1;
    const BOOLEAN bOrientation = H_DATABASE_bFetchS32(FCID("SCOR"), &nOrientation, nullptr, nullptr);
    const float fHeading = pNVI->fBoatHeading;
    // On a southerly course the label offsets change sign and the texts would run across the line.
    // With SCOR read as 0, swapping the sides keeps the time to the right of the line and the
    // distance to its left. Exactly 90 and 270 are not swapped.
    const bool bFlip = bOrientation && nOrientation == 0 && fHeading > 90.0F && fHeading < 270.0F;

    // Step 0 places the captions, steps 1 to 4 the marks.
    for (S32 i = 0; i <= 4; ++i) {
        // d is in statute miles; the factor 0.868976 in the next call turns it into nautical
        // miles.
        const double d = i * static_cast<double>(D);
        POINT mark{};
        (void)nv_PolarToGeographic(pNVI->ptBoatMM, d * 0.86897624190065, fHeading, &mark);
        // The direction across the course on the screen, with the chart's rotation taken out. On
        // an unrotated chart heading 0 gives -90 degrees, so s is -18 and c is 0: a level mark
        // reaching 18 pixels to each side.
        const double t = (fHeading - 90.0) * M_PI / 180.0 - pNVI->RotContext.AngleRad;
        const S32 s = static_cast<S32>(18.0 * std::sin(t));
        const S32 c = static_cast<S32>(18.0 * std::cos(t));
        char acTime[24];
        // Keeps a zero speed out of the division.
        if (fSpeed > 0.0F) {
            // Miles to feet to metres, divided by metres per second and by 60. One mile at 5 m/s
            // is 1609.3 / 5 / 60, shown as 5.4.
            const double dMinutes = d * 5280.0 * 0.3048 / fSpeed / 60.0;
            if (dMinutes >= 1400.0) {
                std::snprintf(acTime, sizeof acTime, ">1 Day");
            } else {
                std::snprintf(acTime, sizeof acTime, "%.1f", dMinutes);
            }
        } else {
            std::snprintf(acTime, sizeof acTime, "%.1f", 0.0);
        }
        // The captions go on the same sides as the values they explain: min with the times, the
        // unit with the distances.
        if (i == 0) {
            const S32 X = W.x;
            const S32 Y = W.y;
            if (!bFlip) {
                vText(pB, colText, X - s, Y - c - 9, min);
                vTextRight(pB, colText, X + s, Y + c - 9, pUnit);
            } else {
                vText(pB, colText, X + s, Y + c - 9, min);
                vTextRight(pB, colText, X - static_cast<S32>(9.0 * std::sin(t)), Y - c - 9, pUnit);
            }
            continue;
        }
        const POINT M = T_NAV_ptOffsetToPixel(pNVI, T_NAV_ptOffsetFromCenter(pNVI, mark));
        // The line waits for the first mark because its length comes from the pixel distance
        // between boat and mark.
        if (i == 1) {
            const double dx = M.x - P.x;
            const double dy = M.y - P.y;
            // Sixteenths of a pixel keep part of the fraction. The end point takes 3 / 12 of this
            // value, which is four mark distances: marks 50 pixels apart give 800, then 2400 / 12
            // = 200, about where the fourth mark lies.
            const S32 L16 = static_cast<S32>(16.0 * std::sqrt(dx * dx + dy * dy));
            const POINT end = {P.x + static_cast<S32>(((3 * static_cast<S64>(L16) * U_NAV_nIntSin(h) + 0x8000) >> 16) / 12),
                               P.y + static_cast<S32>(((3 * static_cast<S64>(L16) * U_NAV_nIntCos(h) + 0x8000) >> 16) / 12)};
            vWideLine(pNVI, W, end);
        }
        const S32 X = M.x;
        const S32 Y = M.y;
        POINT a = {X - s, Y - c};
        POINT b = {X + s, Y + c};
        G_LINE_vDraw(pB, colText, &a, &b);
        // The second stroke moves both ends one pixel in y, in opposite directions, to thicken the
        // mark.
        a.y -= 1;
        b.y += 1;
        G_LINE_vDraw(pB, colText, &a, &b);
        char acDist[24];
        const double dShown = d * dFactor;
        // One decimal below 10, whole numbers from there on, which keeps the labels short.
        std::snprintf(acDist, sizeof acDist, dShown < 10.0 ? "%.1f" : "%.0f", dShown);
        const G_STRING_IN_FORM time(acTime);
        const G_STRING_IN_FORM dist(acDist);
        if (!bFlip) {
            vText(pB, colText, X - s + 2, Y - c - 10, time.text());
            vTextRight(pB, colText, X + s - 2, Y + c - 8, dist.text());
        } else {
            vText(pB, colText, X + s, Y + c - 9, time.text());
            vTextRight(pB, colText, X - s - 2, Y - c - 9, dist.text());
        }
    }
}

} // namespace

// The result points into a constant table, so it stays valid and must not be freed. Rings and
// scale bar get matching lengths because both read the same entry.
const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nChartScale)
{
    if (nChartScale < CHART_SCALE_MIN || nChartScale > CHART_SCALE_MAX) {
        return nullptr;
    }
    // The range check above must come first, as this index is used unchecked. Scale 15 gives index
    // 6, which is 500 m in kilometres and 0.25 nm in both nautical tables.
    const S32 i = nChartScale - CHART_SCALE_MIN;
    switch (H_DATABASE_CurrentUnits(D_DISTANCE)) {
    case U_NAUT_MILES_FT:
        return &ScaleBarNM_FT[i];
    case U_NAUT_MILES_M:
        return &ScaleBarNM_M[i];
    case U_KM:
        return &ScaleBarKM[i];
    // Any distance unit not listed above falls back to statute miles.
    default:
        return &ScaleBarSM[i];
    }
}

// Draws in layers: the cursor line, then the course projection, the symbol over it, and last the
// compass heading line. It returns early when the boat is too far out, or when it is slow and
// there is no compass heading.
void T_NAV_vRenderBoat(NAV_VIEW_INFO *pNVI)
{
    BITMAP *pB = pNVI->pBitmap;
    GR_CONTEXT *gc = &pNVI->GrContext;
    const COLOR colText = colTable(u32Fetch("SPAL", 1) == 1 ? 32 : 35);
    const SINT nDirect = static_cast<SINT>(0x80000000U | colText);

    const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pNVI->ptBoatMM);
    if (!T_NAV_bInsideClipLimit(pNVI, off)) {
        if (pNVI->bCursorActive) {
            const S32 nLimit = T_NAV_nClipLimitMM(pNVI);
            POINT a = {0, 0};
            POINT b = off;
            // The line from the pane centre to the boat is cut in offset units, before the
            // conversion to pixels, so a very distant boat does not produce huge pixel values. The
            // centre lies inside the box, so just the boat's end moves.
            U_NAV_vClipLineToBox(&a, &b, -nLimit, nLimit);
            const POINT end = T_NAV_ptOffsetToPixel(pNVI, b);
            (void)gr_SetColor(gc, nDirect);
            (void)gr_SetAbsPenPos(gc, pNVI->CenterOffset.x, pNVI->CenterOffset.y);
            (void)gr_DrawAbsLine(gc, end.x, end.y);
        }
        return;
    }
    const POINT P = T_NAV_ptOffsetToPixel(pNVI, off);
    if (pNVI->bCursorActive) {
        (void)gr_SetColor(gc, nDirect);
        (void)gr_SetDrawingTool(gc, BRUSH);
        (void)gr_SetPixelSize(gc, 3);
        (void)gr_SetAbsPenPos(gc, P.x, P.y);
        (void)gr_DrawAbsLine(gc, pNVI->CenterOffset.x, pNVI->CenterOffset.y);
        T_NAV_vResetPen(pNVI);
    }

    const float S = fFetch("ISOG", 0.0F);
    const U32 u32GpsType = u32Fetch("GPSC", 0);
    const BOOLEAN bCompass = u32GpsType == 5 ? TRUE : FALSE;
    const float fCompass = fFetch("IHDC", 0.0F);
    BOOLEAN bHeadingLine = FALSE;
    // Stored on success only; otherwise the previous setting goes on being used below.
    if (H_DATABASE_bFetchBoolean(FCID("SNHL"), &bHeadingLine, nullptr, nullptr)) {
        s_bHeadingLine.store(bHeadingLine);
    }
    const BOOLEAN bIce = nav_task::g_tNavAtomic.s_bInIceMode.load();
    const BOOLEAN bNoFix = T_CHART_bGPSNoFix();

    // Below 0.25 m/s the course says little, so without a compass the symbol is drawn unturned and
    // the rest is skipped. A missing fix takes precedence over ice mode in the choice of icon.
    if (S < 0.25F && !bCompass) {
        const ICON &icon = bNoFix ? boat_icon_no_gps : (bIce ? Ice_icon_stationary : boat_icon_stationary);
        const POINT at = {P.x - 1 - icon.nWidth / 2, P.y - icon.nHeight / 2};
        G_ICON_vPut(pB, &icon, &at);
        return;
    }
    // Both directions are made relative to the chart, so on a turned chart the symbol and lines
    // turn with it.
    const float Hb = fRelative(pNVI->fBoatHeading, pNVI->nChartRotation);
    const float Hc = fRelative(fCompass, pNVI->nChartRotation);

    // The projection needs movement. A boat that got here by its compass alone shows no course
    // line.
    if (S >= 0.25F) {
        U32 u32Mode = u32Fetch("SCCP", 1);
        // Values above 3 count as 1, the same as a failed fetch. 0 is kept and matches no branch,
        // so no projection is drawn.
        if (u32Mode > 3) {
            u32Mode = 1;
        }
        if (u32Mode == 2) {
            // A pane that starts at the left edge loses 160 pixels of width. The height limit
            // often decides: for 800 by 480 the width gives 640, the height 432, and 30 * 432 / 12
            // makes a line of 1080 pixels.
            S32 L = (pB->s32ClipLeft == 0) ? pNVI->nWindowWidth - 160 : pNVI->nWindowWidth;
            L = std::min(L, pNVI->nWindowHeight * 9 / 10);
            const S32 h = static_cast<S32>(lrintf(Hb));
            const POINT end = {P.x + static_cast<S32>(((30LL * L * U_NAV_nIntSin(h) + 0x8000) >> 16) / 12),
                               P.y + static_cast<S32>(((30LL * L * U_NAV_nIntCos(h) + 0x8000) >> 16) / 12)};
            vWideLine(pNVI, P, end);
        } else if (u32Mode == 3) {
            vCogSogMarks(pNVI, P, Hb, S, colText);
        } else if (u32Mode == 1) {
            const S32 k = nStep(Hb);
            // Turns a clockwise step from north into an anticlockwise angle from east: step 0
            // gives 90 degrees, straight up, and step 9 gives 0, to the right.
            const double a = (9 - k) * 10.0 * M_PI / 180.0;
            const POINT E = {P.x + static_cast<S32>(175.0 * std::cos(a)), P.y + static_cast<S32>(175.0 * std::sin(a))};
            const COLOR col = colTable(39);
            // Line and end dot are drawn twice, one pixel apart in x, to make them wider.
            POINT from = {P.x - 1, P.y};
            G_LINE_vDraw(pB, col, &from, &E);
            G_CIRCLE_vDrawFilled(pB, col, &E, 5);
            const POINT E2 = {E.x + 1, E.y};
            G_LINE_vDraw(pB, col, &P, &E2);
            G_CIRCLE_vDrawFilled(pB, col, &E2, 5);
        }
    }

    // The symbol follows the compass when there is one, while the projection follows the course,
    // so the two may point apart when the boat drifts.
    const S32 k = nStep(bCompass ? Hc : Hb);
    const ICON *pIcon = &boat_icon_no_gps;
    if (!bNoFix) {
        // Large symbol below scale 14, medium from 14 to 21, small above. Without a fix the no-GPS
        // icon stays, whatever the scale or ice mode.
        if (pNVI->nChartScale < 14) {
            pIcon = bIce ? &boat_icon_ice_0 : &boat_icon_0;
        } else if (pNVI->nChartScale <= 21) {
            pIcon = bIce ? &boat_icon_ice_0_medium : &boat_icon_0_medium;
        } else {
            pIcon = bIce ? &boat_icon_ice_0_small : &boat_icon_0_small;
        }
    }
    const POINT centre = {pIcon->nWidth / 2, pIcon->nHeight / 2};
    // The angle counts anticlockwise, hence 36 - k: step 9 turns by 270 degrees, which points the
    // symbol right. The cast relies on ICON and IMAGE32 having the same layout.
    G_IMAGE32_vPutRotated(pB, reinterpret_cast<const IMAGE32 *>(pIcon), &P, &centre,
                          (36 - k) * 10.0 * M_PI / 180.0);

    if (s_bHeadingLine.load() && bCompass) {
        const S32 B = (bIce ? Ice_icon_stationary : boat_icon_stationary).nHeight;
        const S32 c = static_cast<S32>(lrintf(Hc));
        const S32 sn = U_NAV_nIntSin(c);
        const S32 cs = U_NAV_nIntCos(c);
        // Starts half an icon height from the boat, at the edge of the symbol rather than its
        // middle.
        const POINT S0 = {P.x + (((B / 2) * sn + 0x8000) >> 16), P.y + (((B / 2) * cs + 0x8000) >> 16)};
        const double dx = 800 - P.x;
        const double dy = 480 - P.y;
        // The length is the distance from the boat to the corner at 800, 480. A boat at 400, 240
        // gives 466 pixels.
        const S32 n = static_cast<S32>(std::sqrt(dx * dx + dy * dy));
        POINT a = S0;
        POINT b = {S0.x + static_cast<S32>((static_cast<S64>(n) * sn + 0x8000) >> 16),
                   S0.y + static_cast<S32>((static_cast<S64>(n) * cs + 0x8000) >> 16)};
        G_LINE_vDraw(pB, 0x9192, &a, &b);
        a.y -= 1;
        b.y -= 1;
        G_LINE_vDraw(pB, 0x9192, &a, &b);
    }
}

POINT T_NAV_stNupCorner(const NAV_VIEW_INFO *pNVI)
{
    const BITMAP *pB = pNVI->pBitmap;
    S32 nView = UNKNOWN_VIEW;
    (void)H_DATABASE_bFetchS32(FCID("CVEW"), &nView, nullptr, nullptr);
    // The chart is the left pane in these two splits: no clip offset to add.
    if (nView == CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY || nView == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY) {
        return {pNVI->nWindowWidth, pB->s32ClipBottom};
    }
    POINT corner = {pNVI->nWindowWidth + pB->s32ClipLeft, pB->s32ClipBottom};
    // If the view could not be fetched, the view module is asked for the current one.
    const LAYER_ID eView = nView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : static_cast<LAYER_ID>(nView);
    if (T_NAV_bIsMyInstrumentView(eView)) {
        // Moves the corner up by 86 pixels on an instrument view. The box and its caption both
        // start from this point, so they move together.
        corner.y += 86;
    }
    return corner;
}

void T_NAV_vRenderNupArrow(NAV_VIEW_INFO *pNVI)
{
    BITMAP *pB = pNVI->pBitmap;
    const S32 bw = NupBox.nWidth;
    const S32 bh = NupBox.nHeight;
    const S32 aw = NupArrow.nWidth;
    const S32 ah = NupArrow.nHeight;
    POINT box = T_NAV_stNupCorner(pNVI);
    // The arrow sticks out past the box on the right, so half its width is set aside as well.
    // Unturned, its right edge then ends 14 pixels left of the corner.
    box.x -= 10 + bw + aw / 2;
    box.y += 25;
    G_ICON_vPut(pB, &NupBox, &box);
    const POINT anchor = {box.x + bw - 4, box.y + 1 + bh - ah / 2 + std::abs(bh - ah) / 2};
    const POINT centre = {aw / 2, ah / 2};
    // The box stays upright; the arrow alone turns about its middle by the chart's rotation.
    G_ICON_vPutRotatedAngle(pB, &NupArrow, &anchor, &centre, pNVI->RotContext.AngleRad);
}
