// Waypoints on a chart pane: the icon with its outlined name and the
// decluttering of crowded waypoints, casting rings, proximity flags and the
// trolling grid. Called by the overlay with RES_NAV_DATA held; the store's
// records are only read (a name is cut in a copy).
#include "t_nav_waypoints.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "g_box.h"
#include "g_circle.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_string.h"
#include "h_database.h"
#include "t_nav_boat.h"
#include "t_nav_overlay.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// A drawn name ends after this many bytes (5 characters of 16-bit text).
constexpr size_t kLabelBytes = 10;

// Only the first s_u32WPPCount entries are valid. T_NAV_vRenderWaypoint appends one index per call
// at most, so the table must be cleared before a new frame's waypoints are drawn, or the old
// entries stay in front of the new ones.
U16 s_ProxTable[NAV_WAYPOINT_SLOTS];
U32 s_u32WPPCount = 0;

COLOR colTable(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

const FONT_DEF *pLabelFont()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}

BOOLEAN bFetchBool(FOURCHARID fcid, BOOLEAN bDefault)
{
    // The result of the fetch decides, not b: after a failed fetch the default is returned
    // whatever b holds by then.
    BOOLEAN b = bDefault;
    return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) ? b : bDefault;
}

// The name as drawn: at most kLabelBytes, terminated, in the language's
// form (a stored 8-bit name is widened in a 16-bit language).
void vLabelCopy(const WAYPOINT *pWaypoint, char *pcOut, size_t nOut)
{
    // Two bytes are held back for a 16-bit terminator, which the zeroed buffer supplies. nOut must
    // be at least 2, or the unsigned subtraction wraps.
    const size_t nMax = std::min({kLabelBytes, sizeof pWaypoint->sName, nOut - 2});
    std::memset(pcOut, 0, nOut);
    T_NAV_vNameHeadInLanguageForm(pWaypoint->sName, sizeof pWaypoint->sName, pcOut, static_cast<U32>(nMax));
}

void vOutlinedText(BITMAP *pB, POINT L, G_TEXT text)
{
    // Text and outline swap entries 32 and 35 with the palette, so they stay distinct in either. u
    // starts at 1, which makes palette 1 the choice when the fetch leaves it alone.
    const bool bWhitePalette = [] {
        U32 u = 1;
        (void)H_DATABASE_bFetchU32(FCID("SPAL"), &u, nullptr, nullptr);
        return u == 1;
    }();
    const COLOR colOutline = colTable(bWhitePalette ? 35 : 32);
    const COLOR colText = colTable(bWhitePalette ? 32 : 35);
    POINT at = L;
    G_STRING_vPutWithOutline(pB, colText, &at, pLabelFont(), text, colOutline);
}

// Shortens the label, in the language's form, to the room right of the
// icon; FALSE when not even the icon and the ellipsis fit.
BOOLEAN bFitLabel(char *pcLabel, size_t nSize, S32 nRoom, S32 nIconWidth)
{
    const FONT_DEF *pFont = pLabelFont();
    // With an icon of 20 pixels, a label of 50 and an ellipsis of 9, a room of 70 keeps the whole
    // label, 60 cuts it to a head narrower than 31, and 29 returns FALSE with the label unchanged.
    if (nIconWidth + static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT::InForm(pcLabel))) <= nRoom) {
        return TRUE;
    }
    const bool bWide = U_WSTRING_bIsUnicodeLanguage();
    char acEllipsis[8] = {};
    if (bWide) {
        // 16-bit text is stored high byte first, so each full stop is a zero byte and then the
        // character. The last pair is the terminator and fills acEllipsis exactly.
        const char acWide[] = {0, '.', 0, '.', 0, '.', 0, 0};
        std::memcpy(acEllipsis, acWide, sizeof acWide);
    } else {
        std::strcpy(acEllipsis, "...");
    }
    const S32 nEllipsis = static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT::InForm(acEllipsis)));
    if (nRoom <= nIconWidth + nEllipsis) {
        return FALSE;
    }
    char acCut[32] = {};
    const size_t nStep = bWide ? 2 : 1;
    size_t nKept = 0;
    // At most 24 bytes are kept, so acCut has room for the 6 bytes of a wide ellipsis and a 2-byte
    // terminator.
    while (nKept + nStep <= std::min(nSize - 2, sizeof acCut - 8)) {
        if (!bWide && pcLabel[nKept] == 0) {
            break;
        }
        // A single zero byte is just the high half of a plain character in 16-bit text; only a
        // zero pair ends the label.
        if (bWide && pcLabel[nKept] == 0 && pcLabel[nKept + 1] == 0) {
            break;
        }
        // A fresh zeroed buffer on each pass keeps the trial head terminated, and the head is
        // measured as a whole instead of adding up character widths.
        char acTry[32] = {};
        std::memcpy(acTry, pcLabel, nKept + nStep);
        if (static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT::InForm(acTry))) >= nRoom - nIconWidth - nEllipsis) {
            break;
        }
        nKept += nStep;
    }
    std::memcpy(acCut, pcLabel, nKept);
    std::memcpy(acCut + nKept, acEllipsis, bWide ? 6 : 3);
    std::memset(pcLabel, 0, nSize);
    // The last two bytes of the label stay zero as its terminator. If not even one character
    // fitted, the label is now the ellipsis alone.
    std::memcpy(pcLabel, acCut, std::min(nSize - 2, nKept + (bWide ? 6 : 3)));
    return TRUE;
}

} // namespace

void T_NAV_vClearProximityTable(void)
{
    std::fill(std::begin(s_ProxTable), std::end(s_ProxTable), static_cast<U16>(0xFFFF));
    s_u32WPPCount = 0;
}

U32 T_NAV_u32ProximityCount(void)
{
    return s_u32WPPCount;
}

const U16 *T_NAV_pu16ProximityTable(void)
{
    // This is the live table, not a copy: the next clear, set or waypoint drawn changes what the
    // caller sees.
    return s_ProxTable;
}

void T_NAV_vSetProximityTable(const U16 *pu16Table, U32 u32Count)
{
    // The clear comes before the copy, so pu16Table must not be this module's own table: its
    // entries would already be 0xFFFF when copied.
    T_NAV_vClearProximityTable();
    s_u32WPPCount = std::min<U32>(u32Count, NAV_WAYPOINT_SLOTS);
    std::copy(pu16Table, pu16Table + s_u32WPPCount, s_ProxTable);
}

void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32DeclutterWaypoint)
{
    if (pWaypoint == nullptr || (pWaypoint->u8Status != NAV_SLOT_WAYPOINT &&
                                 pWaypoint->u8Status != NAV_SLOT_TEMPORARY && pWaypoint->u8Status != NAV_SLOT_MOB)) {
        return;
    }
    const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    // A waypoint beyond the clip limit gets no icon and no entry in the proximity table either.
    if (!T_NAV_bInsideClipLimit(pNVI, off)) {
        return;
    }
    const BOOLEAN bDeclutter = bFetchBool(FCID("SNWD"), TRUE);
    // An icon number past the table draws the first icon.
    const U8 u8Icon = pWaypoint->u8Icon < NAV_ICON_COUNT ? pWaypoint->u8Icon : 0;
    const ICON *pIcon = g_NAV_Icons_Large[u8Icon];
    // Icon 30 keeps its own picture even when a neighbour covers it. Without a stored setting,
    // decluttering is on.
    const bool bCovered = bDeclutter && u8Icon != 30 && s32DeclutterWaypoint == -1;
    if (bCovered) {
        pIcon = &Waypoint_dctr_icon;
    }
    const ROUTE *pRoute = nav_task::pGetCurrentRoute();
    // This test comes after the declutter choice so that the first waypoint of the current route
    // shows the start icon even when covered. The icon must be final here, because its size places
    // the rings and the name below.
    if (pRoute->nCount != 0 && pRoute->anWaypoint[0] == static_cast<U16>(nIndex)) {
        pIcon = &WaypointStart_icon;
    }
    BITMAP *pB = pNVI->pBitmap;
    const POINT P = T_NAV_ptOffsetToPixel(pNVI, off);
    // Centres the icon one pixel right of the position: a 24 by 24 icon at (100, 50) gets its
    // corner at (89, 38), and the rings below are centred on (101, 50).
    const POINT corner = {P.x + 1 - pIcon->nWidth / 2, P.y - pIcon->nHeight / 2};
    G_ICON_vPut(pB, pIcon, &corner);
    if (s32DeclutterWaypoint != -1) {
        POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
        T_NAV_vDrawCastingRings(pNVI, &centre);
    }
    float fSpeed = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("ISPD"), &fSpeed, nullptr, nullptr);
    // This stands before the early returns for the name, so a covered waypoint is listed too. Once
    // the table is full, further waypoints are left out.
    if (bFetchBool(FCID("SNWP"), FALSE) && pNVI->nChartScale < 17 && fSpeed <= 15.0F &&
        s_u32WPPCount < NAV_WAYPOINT_SLOTS) {
        s_ProxTable[s_u32WPPCount++] = static_cast<U16>(nIndex);
    }

    // With decluttering off, a waypoint passed as -1 still gets its name, uncut, but no rings.
    if (bDeclutter && s32DeclutterWaypoint == -1) {
        return;
    }
    char acLabel[NAV_WAYPOINT_NAME_BYTES + 2];
    vLabelCopy(pWaypoint, acLabel, sizeof acLabel);
    if (bDeclutter) {
        // The room is a length and not a place, so it is converted from the origin (0, 0) and
        // without rotation: the name runs level on the screen however the chart is turned.
        POINT room = {s32DeclutterWaypoint, 0};
        const POINT origin = {0, 0};
        U_NAV_vConvertMMToPixelNoRotation(&room, &origin, pNVI->nPixelsPerMMM);
        if (room.x > 0 && !bFitLabel(acLabel, sizeof acLabel, room.x, pIcon->nWidth)) {
            return;
        }
    }
    vOutlinedText(pB, POINT{P.x + 1 + pIcon->nWidth / 2, P.y - 9}, G_TEXT::InForm(acLabel));
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt)
{
    float fRing = 0.0F;
    if (pNVI->nChartScale > 12 || !H_DATABASE_bFetchFloat(FCID("SNCR"), &fRing, nullptr, nullptr) ||
        !std::isfinite(fRing)) {
        return;
    }
    const SCALE_BAR_LENGTHS *pEntry = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    if (pEntry == nullptr) {
        return;
    }
    const U32 M = pEntry->nMeters;
    // Stretches the entry's metres by the Mercator scaling at the pane's centre, in 1024ths: 1000
    // m at a scaling of 1500 gives 1464. Dividing by M below leaves the stretch factor, 1.464.
    const U32 k = (M * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) >> 10;
    const double d = 2.0 * fRing * pNVI->nPixelsPerMMM / 1048576.0 * k / M + 0.5;
    // The test is negated so that NaN leaves as well, as when an entry of 0 metres makes the
    // quotient 0/0. It also keeps the cast below within range.
    if (!(d >= 1.0 && d < 4096.0)) {
        return;
    }
    const U32 u32D = static_cast<U32>(d);
    // Four circles, each one pixel larger than the last, thicken the ring: sizes 88 to 91 for a d
    // of 88.3.
    for (U32 i = 0; i < 4; ++i) {
        G_CIRCLE_vDraw(pNVI->pBitmap, colTable(37), pt, u32D + i);
    }
}

void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist)
{
    BITMAP *pB = pNVI->pBitmap;
    char acText[32];
    U32 u32Units = 0;
    (void)H_DATABASE_bFetchU32(FCID("SUDS"), &u32Units, nullptr, nullptr);
    const double d = WP_Dist;
    switch (u32Units) {
    case U_STAT_MILES:
        // The unit changes at 1000 feet: 304 m is about 997 feet and stays in feet, while 305 m is
        // shown as 0.19sm.
        if (d * 3.2808333290409095 < 1000.0) {
            std::snprintf(acText, sizeof acText, "%3.0fft", dConvertFromInternal(d, D_DEPTH, U_FEET));
        } else {
            std::snprintf(acText, sizeof acText, "%.2fsm", dConvertFromInternal(d, D_DISTANCE, U_STAT_MILES));
        }
        break;
    case U_KM:
    case U_NAUT_MILES_M:
        if (d < 1000.0) {
            std::snprintf(acText, sizeof acText, "%3.0fm", d);
        } else if (u32Units == U_KM) {
            std::snprintf(acText, sizeof acText, "%.2fkm", dConvertFromInternal(d, D_DISTANCE, U_KM));
        } else {
            std::snprintf(acText, sizeof acText, "%.2fnm", dConvertFromInternal(d, D_DISTANCE, U_NAUT_MILES));
        }
        break;
    case U_NAUT_MILES_FT:
        if (d * 3.775515267229085 < 1000.0) {
            std::snprintf(acText, sizeof acText, "%3.0fft", dConvertFromInternal(d, D_DEPTH, U_FEET));
        } else {
            std::snprintf(acText, sizeof acText, "%.2fnm", dConvertFromInternal(d, D_DISTANCE, U_NAUT_MILES));
        }
        break;
    // A unit setting outside the cases above shows kilometres at any distance, 50 m as 0.05km.
    default:
        std::snprintf(acText, sizeof acText, "%.2fkm", dConvertFromInternal(d, D_DISTANCE, U_KM));
        break;
    }
    const G_STRING_IN_FORM shown(acText);
    const FONT_DEF *pFont = pLabelFont();
    const S32 wR = PBox_R.nWidth;
    const S32 h = PBox_R.nHeight;
    const S32 wM = PBox_Middle.nWidth;
    const S32 wE = PBox_End_R.nWidth;
    const S32 hE = PBox_End_R.nHeight;
    const S32 s = static_cast<S32>(G_STRING_u32GetWidth(pFont, shown.text()));
    const S32 W = wR + wE + s - 15;
    // The box and end pieces take up 15 pixels of the text; middle tiles cover the rest, rounded
    // up. A text of 50 with tiles of 8 needs 35 more pixels and gets 5 tiles.
    const S32 n = s > 15 ? (s - 15 + wM - 1) / wM : 0;
    const S32 nTop = bFetchBool(FCID("ICAC"), FALSE) ? 421 : pB->s32ClipTop;
    U32 u32Palette = 1;
    (void)H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr);
    const COLOR colText = colTable(u32Palette == 2 ? 40 : 35);
    // The flag opens up and to the right of the point, and flips down or left when that would
    // cross the top or right limit. Each branch checks its place before drawing its first piece,
    // so a flag that fails the check is left out entirely.
    const bool bHigh = pt->y + h > nTop;
    const bool bRight = pt->x + W > pB->s32ClipRight;
    auto inX = [&](S32 x) { return x >= pB->s32ClipLeft && x <= pB->s32ClipRight; };
    POINT p = *pt;
    POINT B{};
    POINT text{};
    if (!bHigh && !bRight) {
        if (!(p.y >= pB->s32ClipBottom && p.y + h <= nTop && inX(p.x) && inX(p.x + h))) {
            return;
        }
        G_ICON_vPut(pB, &PBox_R, &p);
        // y grows upward, so this lines the strip's top up with the top of the box; the strip
        // overlaps the box by one pixel.
        B = {p.x + wR - 1, p.y + h - hE};
        text = {p.x + wR - 9, p.y + h - hE + 13};
    } else if (bHigh && !bRight) {
        // The picture turned by 180 degrees extends left and down from its anchor, so the anchor
        // first moves right by the box width.
        p.x += wR;
        if (!(p.y - h >= pB->s32ClipBottom && p.y <= nTop && inX(p.x) && inX(p.x + h))) {
            return;
        }
        G_ICON_vPutRotated(pB, &PBox_L, &p, G_ICON_ROTATE_180);
        B = {p.x + 1, p.y - h + 1};
        text = {p.x - 6, p.y - h + 15};
    } else if (!bHigh) {
        p.x -= wR - 2;
        if (!(p.y >= pB->s32ClipBottom && p.y + h <= nTop && inX(p.x - W) && inX(p.x))) {
            return;
        }
        G_ICON_vPut(pB, &PBox_L, &p);
        // A flag to the left is laid from its far end: the end piece goes first, and the tiles
        // then run right from B towards the box.
        const POINT end = {p.x - (s - 15) - wE, p.y + h - hE};
        G_ICON_vPut(pB, &PBox_End_L, &end);
        B = {end.x + wE, end.y};
        text = {B.x - 5, B.y + 13};
    } else {
        if (!(p.y - h >= pB->s32ClipBottom && p.y <= nTop && inX(p.x - W) && inX(p.x))) {
            return;
        }
        G_ICON_vPutRotated(pB, &PBox_R, &p, G_ICON_ROTATE_180);
        const POINT end = {p.x - W + 1, p.y - h + 1};
        G_ICON_vPut(pB, &PBox_End_L, &end);
        B = {end.x + wE, end.y};
        text = {B.x - 3, B.y + 11};
    }
    for (S32 i = 0; i < n; ++i) {
        const POINT m = {B.x + i * wM, B.y};
        G_ICON_vPut(pB, &PBox_Middle, &m);
    }
    // The right end piece has to wait for n, since it follows the last tile. Flags to the left
    // have drawn theirs already.
    if (!bRight) {
        const POINT end = {B.x + n * wM, B.y};
        G_ICON_vPut(pB, &PBox_End_R, &end);
    }
    G_STRING_vPut(pB, colText, &text, pFont, shown.text());
}

void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI)
{
    U32 u32Grid = 0xFFFF;
    float fAngle = 0.0F;
    if (!H_DATABASE_bFetchU32(FCID("IGWP"), &u32Grid, nullptr, nullptr) || u32Grid == 0xFFFF ||
        !H_DATABASE_bFetchFloat(FCID("SNGA"), &fAngle, nullptr, nullptr) || !std::isfinite(fAngle)) {
        return;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(u32Grid);
    const SCALE_BAR_LENGTHS *pEntry = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    if (pWaypoint == nullptr || pEntry == nullptr) {
        return;
    }
    // One grid step is the scale bar's length, stretched to Mercator units as for the casting
    // rings.
    const S32 step = static_cast<S32>((pEntry->nMeters * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) >> 10);
    const POINT G = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    const S32 nLimit = T_NAV_nClipLimitMM(pNVI);
    GP_ROTCONTEXT rot{};
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, fAngle);
    GR_CONTEXT *gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, 23);
    (void)gr_SetDrawingTool(gc, BRUSH);
    (void)gr_SetPixelSize(gc, 2);
    // Points are turned about (0, 0) first and moved to the waypoint afterwards; the other order
    // would swing the grid around the pane's centre.
    auto place = [&](POINT p) {
        POINT r{};
        U_NAV_vRotatePoint(&rot, &p, &r);
        return POINT{r.x + G.x, r.y + G.y};
    };
    auto inWindow = [&](POINT p) { return p.x >= -nLimit && p.x <= nLimit && p.y >= -nLimit && p.y <= nLimit; };
    // Seven lines each way, from -3 to 3 steps, make a grid of 6 by 6 cells with the waypoint in
    // the middle.
    for (S32 i = 3; i >= -3; --i) {
        const S32 k = i * step;
        const POINT ends[2][2] = {{{-3 * step, k}, {3 * step, k}}, {{k, -3 * step}, {k, 3 * step}}};
        for (const auto &e : ends) {
            POINT a = place(e[0]);
            POINT b = place(e[1]);
            U_NAV_vClipLineToBox(&a, &b, -nLimit, nLimit);
            // A line is drawn only if both ends lie within the limit after clipping, which drops
            // lines that miss the window.
            if (inWindow(a) && inWindow(b)) {
                const POINT pa = T_NAV_ptOffsetToPixel(pNVI, a);
                const POINT pb = T_NAV_ptOffsetToPixel(pNVI, b);
                (void)gr_SetAbsPenPos(gc, pa.x, pa.y);
                (void)gr_DrawAbsLine(gc, pb.x, pb.y);
            }
        }
    }
    T_NAV_vResetPen(pNVI);
    const char *apcLabels[3] = {pEntry->sNumber, pEntry->sNumber2, pEntry->sNumber3};
    for (S32 i = -1; i >= -3; --i) {
        // The labels follow the turned grid, 1 to 3 steps along its negative y axis, but their
        // text stays level.
        const POINT p = place(POINT{0, i * step});
        if (!inWindow(p)) {
            continue;
        }
        const POINT px = T_NAV_ptOffsetToPixel(pNVI, p);
        const char *pc = apcLabels[-i - 1];
        const S32 w = static_cast<S32>(G_STRING_u32GetWidthNarrow(pLabelFont(), pc));
        // The box leaves 4 pixels on each side of the text: for a width of 20 it starts at px.x -
        // 6 and is 28 wide, with the text starting at px.x - 2.
        const POINT box = {px.x + 4 - w / 2, px.y - 3};
        G_BOX_vDrawFilled(pNVI->pBitmap, colTable(238), &box, static_cast<U32>(w + 8), 19);
        POINT at = {px.x + 8 - w / 2, px.y + 1};
        G_STRING_vPutNarrow(pNVI->pBitmap, colTable(35), &at, pLabelFont(), pc);
    }
}
