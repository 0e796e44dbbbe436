// Route and track lines on a chart pane: the clipped polyline in Mercator
// metres, the current route with its legs, saved routes with their labels
// and tracks as dots or lines. Called by the overlay with RES_NAV_DATA held.
#include "t_nav_lines.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "g_box.h"
#include "g_string.h"
#include "h_database.h"
#include "t_nav_overlay.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_wstring.h"

using namespace nav_task;

namespace {

constexpr PTTRNTYPE kDashPattern = GL_PLOTTER_PATTERNS;

COLOR colTable(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

SINT nDirect(COLOR col)
{
    return static_cast<SINT>(0x80000000U | col);
}

U32 u32Fetch(const char *pcKey, U32 u32Default)
{
    U32 u = u32Default;
    return H_DATABASE_bFetchU32(nav_task::fcidOf(pcKey), &u, nullptr, nullptr) ? u : u32Default;
}

// Half-side of the 800-pixel window and of the bitmap window, MM.
S32 nWindow800(const NAV_VIEW_INFO *pNVI)
{
    return static_cast<S32>((static_cast<S64>(800) << 20) / pNVI->nPixelsPerMMM);
}

S32 nWindowBitmap(const NAV_VIEW_INFO *pNVI)
{
    const S64 n = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
    return static_cast<S32>((n << 20) / pNVI->nPixelsPerMMM);
}

bool bInside(POINT p, S32 nLimit)
{
    return p.x > -nLimit && p.x < nLimit && p.y > -nLimit && p.y < nLimit;
}

void vWide(GR_CONTEXT *gc, SINT nColour)
{
    (void)gr_SetDrawingTool(gc, BRUSH);
    (void)gr_SetPixelSize(gc, 2);
    (void)gr_SetColor(gc, nColour);
}

// Position of a waypoint slot; FALSE when the entry names no waypoint.
BOOLEAN bWaypointAt(U16 u16Slot, POINT *ppt)
{
    if (!NAV_bIsWaypointUid(u16Slot)) {
        return FALSE;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(u16Slot);
    if (pWaypoint == nullptr) {
        return FALSE;
    }
    *ppt = pWaypoint->pt;
    return TRUE;
}

// Offsets of a route's named waypoints; returns how many.
S32 nRouteOffsets(const NAV_VIEW_INFO *pNVI, const ROUTE *pRoute, POINT *pOut)
{
    S32 n = 0;
    const U32 u32Count = std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS);
    for (U32 i = 0; i < u32Count; ++i) {
        POINT pt{};
        if (bWaypointAt(pRoute->anWaypoint[i], &pt)) {
            pOut[n++] = T_NAV_ptOffsetFromCenter(pNVI, pt);
        }
    }
    return n;
}

void vLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b, S32 nLimit)
{
    U_NAV_vClipLineToBox(&a, &b, -nLimit, nLimit);
    const POINT pa = T_NAV_ptOffsetToPixel(pNVI, a);
    const POINT pb = T_NAV_ptOffsetToPixel(pNVI, b);
    (void)gr_SetAbsPenPos(&pNVI->GrContext, pa.x, pa.y);
    (void)gr_DrawAbsLine(&pNVI->GrContext, pb.x, pb.y);
}

// A track's dot: a small square from (x - 1, y - 1), a little larger on the
// current track.
S32 nDotSide(BOOLEAN bCurrentTrack)
{
    return bCurrentTrack ? 3 : 2;
}

POINT ptDotCorner(POINT p)
{
    return POINT{p.x - 1, p.y - 1};
}

// The pixels a track mark can touch: the context's logical area (its
// buffer, and so its clip area, lies inside) widened by the brush's reach.
// A mark wholly beyond one side of it draws nothing.
struct TRACK_AREA {
    S32 nLeft, nRight, nLow, nHigh; // inclusive, logical pixels

    TRACK_AREA(const GR_CONTEXT *gc, S32 nReach)
        : nLeft(-nReach), nRight(gc->pixdim.pw - 1 + nReach), nLow(-nReach), nHigh(gc->pixdim.ph - 1 + nReach)
    {
    }

    bool bBeyond(POINT a, POINT b) const
    {
        return (a.x < nLeft && b.x < nLeft) || (a.x > nRight && b.x > nRight) || (a.y < nLow && b.y < nLow) ||
               (a.y > nHigh && b.y > nHigh);
    }
};

// A track in dot style: a dot where the track has moved more than 3 pixels
// on either axis from the last dot. Most points of a long track lie that
// close: a point whose offset is within the projector's 3-pixel step of the
// last dot's is passed over unprojected, and a dot off the context's pixels
// is not handed to the library (its pen is put where the dot would have
// left it, at the end). The dots on the pixels are handed over in batches,
// in walk order: one call checks the clip area and the pen's settings for
// many dots, where each dot's own call cost far more than its few pixels.
void vTrackDots(const TRACK *pTrack, GR_CONTEXT *gc, const T_NAV_PROJECTOR &proj, S32 nHalf, BOOLEAN bCurrentTrack)
{
    const S32 nSide = nDotSide(bCurrentTrack);
    const S32 nNear = proj.Pixel.s32StepWithin(3);
    const TRACK_AREA area(gc, 0);
    POINT lastDot = {-1000, -1000};
    POINT lastDotOff = {0, 0};
    bool bHaveDot = false;
    bool bPenPending = false;
    POINT pen = {0, 0};
    PIXELPOS aBatch[256];
    S32 nBatch = 0;
    T_NAV_vForEachTrackOffset(pTrack, proj, [&](POINT off, TRACKPOINT_TYPE e) {
        if (!bInside(off, nHalf)) {
            return;
        }
        if (bHaveDot && std::abs(off.x - lastDotOff.x) <= nNear && std::abs(off.y - lastDotOff.y) <= nNear) {
            return;
        }
        const POINT p = proj.ptPixel(off);
        if (std::abs(p.x - lastDot.x) <= 3 && std::abs(p.y - lastDot.y) <= 3) {
            return;
        }
        lastDot = p;
        lastDotOff = off;
        bHaveDot = true;
        if (e != TRACKPOINT_NORMAL) {
            return;
        }
        const POINT lo = ptDotCorner(p);
        const POINT hi = {lo.x + nSide - 1, lo.y + nSide - 1};
        if (area.bBeyond(lo, hi)) {
            pen = hi;
            bPenPending = true;
            return;
        }
        if (nBatch == static_cast<S32>(std::size(aBatch))) {
            (void)gr_SetPixelBlocks(gc, aBatch, nBatch, nSide, nSide);
            nBatch = 0;
        }
        aBatch[nBatch++] = PIXELPOS{lo.x, lo.y};
        bPenPending = false;
    });
    if (nBatch > 0) {
        (void)gr_SetPixelBlocks(gc, aBatch, nBatch, nSide, nSide);
    }
    if (bPenPending) {
        (void)gr_SetAbsPenPos(gc, pen.x, pen.y);
    }
}

// The pen of a track in line style. A solid or brush line wholly beyond one
// side of the context's pixels, and a brush line to the pixel the pen is
// on, draw nothing: they only move the pen, which is put there when the next
// line is drawn (or at the end). A dashed line is always drawn: its pattern
// runs on along short lines off the pixels too.
struct TRACK_PEN {
    GR_CONTEXT *gc;
    TRACK_AREA area;
    bool bDashed;      // the pattern is on
    bool bBrush;       // a brush wider than a pixel
    POINT pen;         // where the pen is, or is to be put
    bool bPenPending;  // pen not yet put there

    TRACK_PEN(GR_CONTEXT *pGc, bool bWide)
        : gc(pGc), area(pGc, bWide ? pGc->PixelSize - 1 : 0), bDashed(pGc->ptrnattrib.status != 0), bBrush(bWide),
          pen{0, 0}, bPenPending(false)
    {
    }

    void vMoveTo(POINT p)
    {
        pen = p;
        bPenPending = true;
    }

    void vLineTo(POINT p)
    {
        if (!bDashed && (area.bBeyond(pen, p) || (bBrush && p.x == pen.x && p.y == pen.y))) {
            vMoveTo(p);
            return;
        }
        vPutPen();
        (void)gr_DrawAbsLine(gc, p.x, p.y);
        pen = p;
    }

    void vPutPen()
    {
        if (bPenPending) {
            (void)gr_SetAbsPenPos(gc, pen.x, pen.y);
            bPenPending = false;
        }
    }
};

// A track in line style: a point off the pane is not projected at all and
// breaks the line (the next visible point only moves the pen); the current
// track is drawn on to the boat.
void vTrackLines(const TRACK *pTrack, NAV_VIEW_INFO *pNVI, const T_NAV_PROJECTOR &proj, S32 nHalf,
                 BOOLEAN bCurrentTrack)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    TRACK_PEN pen(gc, gc->DrTool == BRUSH && gc->PixelSize > 1 && gc->ptrnattrib.status == 0);
    bool bLastVisible = false;
    bool bLastNormal = false;
    T_NAV_vForEachTrackOffset(pTrack, proj, [&](POINT off, TRACKPOINT_TYPE e) {
        if (!bInside(off, nHalf)) {
            bLastVisible = false;
            return;
        }
        const POINT p = proj.ptPixel(off);
        if (e == TRACKPOINT_NORMAL && bLastVisible) {
            pen.vLineTo(p);
        } else {
            pen.vMoveTo(p);
        }
        bLastVisible = true;
        bLastNormal = e == TRACKPOINT_NORMAL;
    });
    if (bCurrentTrack && bLastVisible) {
        const POINT off = proj.ptOffset(pNVI->ptBoatMM);
        if (bInside(off, nHalf)) {
            const POINT p = proj.ptPixel(off);
            if (bLastNormal) {
                pen.vLineTo(p);
            } else {
                pen.vMoveTo(p);
            }
        }
    }
    pen.vPutPen();
}

} // namespace

void T_NAV_vInitLinePatterns(void)
{
    (void)gr_InitPlotterPatterns();
}

void T_NAV_vRenderPolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI)
{
    if (nPointCount <= 0) {
        return;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    const S32 nLimit = nWindow800(pNVI);
    bool bPrevVisible = bInside(pptBuffer[0], nLimit);
    bool bPenAtPrev = bPrevVisible;
    if (bPrevVisible) {
        const POINT p = T_NAV_ptOffsetToPixel(pNVI, pptBuffer[0]);
        (void)gr_SetAbsPenPos(gc, p.x, p.y);
    }
    for (S32 i = 1; i < nPointCount; ++i) {
        const POINT prev = pptBuffer[i - 1];
        const POINT cur = pptBuffer[i];
        const bool bVisible = bInside(cur, nLimit);
        if (bPrevVisible && bVisible && bPenAtPrev) {
            const POINT p = T_NAV_ptOffsetToPixel(pNVI, cur);
            (void)gr_DrawAbsLine(gc, p.x, p.y);
            bPenAtPrev = true;
        } else if ((prev.x <= -nLimit && cur.x <= -nLimit) || (prev.x >= nLimit && cur.x >= nLimit) ||
                   (prev.y <= -nLimit && cur.y <= -nLimit) || (prev.y >= nLimit && cur.y >= nLimit)) {
            bPenAtPrev = false;
        } else {
            POINT a = prev;
            POINT b = cur;
            U_NAV_vClipLineToBox(&a, &b, -nLimit, nLimit);
            const bool bIn = a.x >= -nLimit && a.x <= nLimit && a.y >= -nLimit && a.y <= nLimit &&
                             b.x >= -nLimit && b.x <= nLimit && b.y >= -nLimit && b.y <= nLimit;
            if (bIn) {
                const POINT pa = T_NAV_ptOffsetToPixel(pNVI, a);
                const POINT pb = T_NAV_ptOffsetToPixel(pNVI, b);
                (void)gr_SetAbsPenPos(gc, pa.x, pa.y);
                (void)gr_DrawAbsLine(gc, pb.x, pb.y);
            }
            bPenAtPrev = bIn && b.x == cur.x && b.y == cur.y;
        }
        bPrevVisible = bVisible;
    }
}

void T_NAV_vRenderRoute(NAV_VIEW_INFO *pNVI)
{
    const ROUTE *pRoute = pGetCurrentRoute();
    if (pRoute->nCount == 0) {
        return;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    const S32 nLimit = nWindow800(pNVI);
    const COLOR colActive = colTable(u32Fetch("SPAL", 1) == 1 ? 32 : 35);
    BOOLEAN bFinal = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("CCNC"), &bFinal, nullptr, nullptr);
    POINT ptLast{};
    const bool bLast = bWaypointAt(pRoute->anWaypoint[std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS) - 1],
                                   &ptLast);
    SINT nCursorColour = nDirect(colActive);

    if (bFinal && T_NAV_u16GetMOBWaypoint() == 0xFFFF) {
        if (!bLast) {
            return;
        }
        (void)gr_SetDrawingTool(gc, BRUSH);
        (void)gr_SetPixelSize(gc, 1);
        (void)gr_SetColor(gc, 20);
        vLine(pNVI, T_NAV_ptOffsetFromCenter(pNVI, pNVI->ptBoatMM), T_NAV_ptOffsetFromCenter(pNVI, ptLast), nLimit);
        nCursorColour = nDirect(0);
    } else {
        // Skipped legs of the saved route being travelled.
        const ROUTE *pSaved = pGetTravelledSavedRoute();
        if (pSaved != nullptr && pSaved->nCount != 0) {
            const U32 u32Saved = std::min<U32>(pSaved->nCount, NAV_ROUTE_WAYPOINTS);
            bool abSkipped[NAV_ROUTE_WAYPOINTS] = {};
            for (U32 i = 0; i < u32Saved; ++i) {
                bool bFound = false;
                for (U32 j = 0; j < std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS) && !bFound; ++j) {
                    bFound = pRoute->anWaypoint[j] == pSaved->anWaypoint[i];
                }
                abSkipped[i] = !bFound;
            }
            vWide(gc, 7);
            POINT a{};
            POINT b{};
            if (abSkipped[0] && bWaypointAt(pRoute->anWaypoint[0], &a) && bWaypointAt(pSaved->anWaypoint[0], &b)) {
                vLine(pNVI, T_NAV_ptOffsetFromCenter(pNVI, a), T_NAV_ptOffsetFromCenter(pNVI, b), nLimit);
            }
            for (U32 i = 0; i + 1 < u32Saved; ++i) {
                if ((abSkipped[i] || abSkipped[i + 1]) && bWaypointAt(pSaved->anWaypoint[i], &a) &&
                    bWaypointAt(pSaved->anWaypoint[i + 1], &b)) {
                    vLine(pNVI, T_NAV_ptOffsetFromCenter(pNVI, a), T_NAV_ptOffsetFromCenter(pNVI, b), nLimit);
                }
            }
        }
        // The route point list: travelled legs, the active leg, the rest.
        POINT aOffsets[ROUTE_POINTS];
        const U32 nUsed = std::min<U32>(g_tNavData.s_nRoutePointUsed, ROUTE_POINTS);
        for (U32 i = 0; i < nUsed; ++i) {
            aOffsets[i] = T_NAV_ptOffsetFromCenter(pNVI, g_tNavData.s_ptRoutePoint[i]);
        }
        const U32 nTarget = std::min<U32>(g_tNavData.s_nRoutePointTarget, nUsed == 0 ? 0 : nUsed - 1);
        if (nTarget >= 1) {
            vWide(gc, 7);
            T_NAV_vRenderPolyLineMM(&aOffsets[1], static_cast<S32>(nTarget), pNVI);
            vWide(gc, nDirect(colActive));
            T_NAV_vRenderPolyLineMM(&aOffsets[nTarget - 1], 2, pNVI);
        }
        if (nUsed > nTarget) {
            vWide(gc, nDirect(colTable(238)));
            T_NAV_vRenderPolyLineMM(&aOffsets[nTarget], static_cast<S32>(nUsed - nTarget), pNVI);
        }
    }
    T_NAV_vResetPen(pNVI);

    if (pNVI->bCursorActive && bLast) {
        POINT a = T_NAV_ptOffsetFromCenter(pNVI, ptLast);
        POINT b = {0, 0};
        U_NAV_vClipLineToBox(&a, &b, -nLimit, nLimit);
        const POINT pa = T_NAV_ptOffsetToPixel(pNVI, a);
        (void)gr_SetPatternType(gc, kDashPattern);
        (void)gr_SetPatternIndex(gc, 0);
        (void)gr_SetPatternStatus(gc, 1);
        (void)gr_SetPixelSize(gc, 3);
        (void)gr_SetColor(gc, nCursorColour);
        (void)gr_SetAbsPenPos(gc, pa.x, pa.y);
        (void)gr_DrawAbsLine(gc, pNVI->CenterOffset.x, pNVI->CenterOffset.y);
        T_NAV_vResetPen(pNVI);
    }
}

void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bHighlightedRoute)
{
    if (pRoute == nullptr || pRoute->nCount == 0) {
        return;
    }
    POINT aOffsets[NAV_ROUTE_WAYPOINTS];
    const S32 n = nRouteOffsets(pNVI, pRoute, aOffsets);
    if (n == 0) {
        return;
    }
    const S32 nHalf = nWindowBitmap(pNVI);
    S32 minX = aOffsets[0].x, maxX = aOffsets[0].x, minY = aOffsets[0].y, maxY = aOffsets[0].y;
    for (S32 i = 1; i < n; ++i) {
        minX = std::min(minX, aOffsets[i].x);
        maxX = std::max(maxX, aOffsets[i].x);
        minY = std::min(minY, aOffsets[i].y);
        maxY = std::max(maxY, aOffsets[i].y);
    }
    if (minX > nHalf || minY > nHalf || maxX < -nHalf || maxY < -nHalf) {
        return;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    const COLOR col = bHighlightedRoute ? colTable(36) : (u32Fetch("SPAL", 1) == 1 ? colTable(32) : 0xBDD7);
    vWide(gc, nDirect(col));
    T_NAV_vRenderPolyLineMM(aOffsets, n, pNVI);
    T_NAV_vResetPen(pNVI);

    // The label at the first named waypoint.
    U16 u16First = NAV_UID_NONE;
    for (U32 i = 0; i < std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS); ++i) {
        if (NAV_bIsWaypointUid(pRoute->anWaypoint[i]) && T_NAV_pGetUsedWaypoint(pRoute->anWaypoint[i]) != nullptr) {
            u16First = pRoute->anWaypoint[i];
            break;
        }
    }
    if (u16First == NAV_UID_NONE || !bInside(aOffsets[0], nWindow800(pNVI))) {
        return;
    }
    char acName[24] = {};
    if (!T_NAV_TWR_bGetNameOfLastRouteStartingAt(u16First, acName)) {
        return;
    }
    acName[sizeof acName - 1] = '\0';
    const G_TEXT name = G_TEXT::InForm(acName);
    BITMAP *pB = pNVI->pBitmap;
    const POINT P = T_NAV_ptOffsetToPixel(pNVI, aOffsets[0]);
    POINT Q = {P.x + 16, P.y - 39};
    U32 u32Cursor = 0xFFFF;
    (void)H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr);
    const bool bUnicode = U_WSTRING_bIsUnicodeLanguage();
    const FONT_DEF *pFont = bUnicode ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    if (u32Cursor == u16First) {
        pFont = bUnicode ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
        const U32 u32W = G_STRING_u32GetWidth(pFont, name);
        if (bHighlightedRoute) {
            const POINT box = {Q.x - 4, Q.y - 1};
            G_BOX_vDrawFilled(pB, colTable(238), &box, u32W + 9, 23);
        } else {
            G_BOX_vDrawFilled(pB, colTable(100), &Q, u32W + 1, 25);
        }
    }
    const COLOR colText = bHighlightedRoute ? colTable(35) : colTable(101);
    const COLOR colOutline = colText == colTable(35) ? colTable(32) : colTable(35);
    G_STRING_vPutWithOutline(pB, colText, &Q, pFont, name, colOutline);
}

BOOLEAN T_NAV_bCurrentTrackHidden(void)
{
    BOOLEAN bVisible = TRUE;
    return (H_DATABASE_bFetchBoolean(FCID("SCTV"), &bVisible, nullptr, nullptr) && !bVisible) ? TRUE : FALSE;
}

void T_NAV_vStartTrackPen(NAV_VIEW_INFO *pNVI, U32 u32Style, U32 u32Color)
{
    U32 u32Colour = u32Color & 0xFF;
    const U32 u32Palette = u32Fetch("SPAL", 1);
    if (u32Colour == 15 && u32Palette == 1) {
        u32Colour = 0;
    } else if (u32Colour == 12 && u32Palette == 2) {
        u32Colour = 15;
    } else if (u32Colour == 0 && u32Palette == 3) {
        u32Colour = 15;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, static_cast<SINT>(u32Colour));
    if (u32Style == 1) {
        (void)gr_SetPatternType(gc, kDashPattern);
        (void)gr_SetPatternIndex(gc, 0);
        (void)gr_SetPatternStatus(gc, 1);
    } else if (u32Style == 3) {
        (void)gr_SetDrawingTool(gc, BRUSH);
        (void)gr_SetPixelSize(gc, 2);
    }
}

void T_NAV_vPutTrackDot(GR_CONTEXT *gc, POINT p, BOOLEAN bCurrentTrack)
{
    const POINT lo = ptDotCorner(p);
    const S32 nSide = nDotSide(bCurrentTrack);
    (void)gr_SetPixelBlock(gc, lo.x, lo.y, nSide, nSide);
}

void T_NAV_vRenderTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color)
{
    if (pTrack == nullptr) {
        return;
    }
    if (bCurrentTrack && T_NAV_bCurrentTrackHidden()) {
        return;
    }
    T_NAV_vStartTrackPen(pNVI, u32Style, u32Color);
    const S32 nHalf = nWindowBitmap(pNVI);
    const T_NAV_PROJECTOR proj(pNVI);
    if (u32Style == 0) {
        vTrackDots(pTrack, &pNVI->GrContext, proj, nHalf, bCurrentTrack);
    } else {
        vTrackLines(pTrack, pNVI, proj, nHalf, bCurrentTrack);
    }
    T_NAV_vResetPen(pNVI);
}

void T_NAV_vRenderRouteForPopupWindow(ROUTE *pRoute, NAV_VIEW_INFO *pNVI)
{
    if (pRoute == nullptr) {
        return;
    }
    POINT aOffsets[NAV_ROUTE_WAYPOINTS];
    const S32 n = nRouteOffsets(pNVI, pRoute, aOffsets);
    vWide(&pNVI->GrContext, nDirect(colTable(u32Fetch("SPAL", 1) == 1 ? 32 : 236)));
    T_NAV_vRenderPolyLineMM(aOffsets, n, pNVI);
    T_NAV_vResetPen(pNVI);
}
