// The chart navigation overlay, once per frame and pane on the view task:
// tracks and routes under RES_NAV_DATA, then the boat and the north-up
// indicator outside it.
#include "t_nav_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "g_box.h"
#include "g_icon.h"
#include "g_image.h"
#include "g_icons.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "shell_peers.h"
#include "t_chart_peers.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_group_visible.h"
#include "t_nav_boat.h"
#include "t_nav_group_data.h"
#include "t_nav_highway.h"
#include "t_nav_lines.h"
#include "t_nav_overlay_ais.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "t_nav_waypoints.h"
#include "nv_conv.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// Two passes, so that the route under the cursor lies over the other saved routes. The first pass
// leaves out empty and hidden routes and the one whose index is in CCRT. The second looks up one
// route from the cursor's waypoint and draws it highlighted; it does not compare that route with
// CCRT.
void vRenderAllSavedRoutes(NAV_VIEW_INFO *pNVI)
{
    // -1 equals no slot index, so with this value the loop skips no route as the travelled one.
    S32 nTravelled = -1;
    (void)H_DATABASE_bFetchS32(FCID("CCRT"), &nTravelled, nullptr, nullptr);
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        ROUTE *pRoute = T_NAV_pGetRoute(i);
        if (pRoute != nullptr && pRoute->nCount != 0 && !pRoute->bHide && static_cast<S32>(i) != nTravelled) {
            T_NAV_vRenderSavedRoute(pRoute, pNVI, FALSE);
        }
    }
    U32 u32Cursor = 0xFFFF;
    (void)H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr);
    if (u32Cursor != 0xFFFF) {
        // The lookup gives a route index or a negative number for no match, so the sign is tested
        // before the cast to U32; otherwise -1 would become a huge slot number.
        const S32 nRoute = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(static_cast<S32>(u32Cursor));
        ROUTE *pRoute = nRoute >= 0 ? T_NAV_pGetRoute(static_cast<U32>(nRoute)) : nullptr;
        if (pRoute != nullptr && pRoute->nCount != 0 && !pRoute->bHide) {
            T_NAV_vRenderSavedRoute(pRoute, pNVI, TRUE);
        }
    }
}

// Picks the caption from the chart mode: north up by default, and in course-up mode heading up
// when IHDC is valid, else course over ground. The compass value itself is not used, just its
// validity.
void vRenderOrientationText(NAV_VIEW_INFO *pNVI, BOOLEAN bCourseUp)
{
    BITMAP *pB = pNVI->pBitmap;
    MENU_TEXT pText = N_up;
    if (bCourseUp) {
        float fCompass = 0.0F;
        BOOLEAN bValid = FALSE;
        pText = (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, &bValid, nullptr) && bValid) ? H_up
                                                                                              : COG_Orientation;
    }
    const S32 bw = NupBox.nWidth;
    const S32 bh = NupBox.nHeight;
    const S32 aw = NupArrow.nWidth;
    POINT at = T_NAV_stNupCorner(pNVI);
    // The text is placed from the arrow's corner: left by the whole box, half the arrow and 4
    // pixels, then up by half the box height and 19 pixels. The sizes come from the two images, so
    // a new image moves the caption along with it.
    at.x -= bw + aw / 2 + 4;
    at.y += bh / 2 + 19;
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    G_STRING_vPut(pB, gCOLOR_pcolColorTable[35], &at, pFont, pText);
}

// The scan keeps its place in nIndex, starting from -1, so a continue simply moves on to the next
// waypoint. Must run with RES_NAV_DATA held, since the records are used through pointers.
void vRenderWaypoints(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane)
{
    const S32 *pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    S32 nIndex = -1;
    WAYPOINT *pWaypoint = nullptr;
    while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
        if (pWaypoint == nullptr || pWaypoint->bHide) {
            continue;
        }
        // A temporary waypoint is drawn whatever the visible groups are; other waypoints need a
        // visible group.
        if (pWaypoint->u8Status != NAV_SLOT_TEMPORARY &&
            !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex))) {
            continue;
        }
        // Without a table, or with an index outside it, the limit becomes the largest S32, which
        // means no declutter limit.
        const S32 nDeclutter =
            (pDeclutter != nullptr && nIndex >= 0 && nIndex < static_cast<S32>(NAV_WAYPOINT_SLOTS)) ? pDeclutter[nIndex]
                                                                                                  : 0x7FFFFFFF;
        T_NAV_vRenderWaypoint(nIndex, pWaypoint, pNVI, nDeclutter);
    }
}

void vRenderCurrentTrack(NAV_VIEW_INFO *pNVI)
{
    // Style 2 and colour 9 are the values in force unless the settings SNCP and SNCC supply
    // others.
    U32 u32Style = 2;
    U32 u32Colour = 9;
    (void)H_DATABASE_bFetchU32(FCID("SNCP"), &u32Style, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SNCC"), &u32Colour, nullptr, nullptr);
    T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, u32Style, u32Colour);
}

// What lies over the current track and changes only with the store, the
// view or the settings: the saved routes, the current route, the waypoints.
void vRenderItems(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane)
{
    // The order decides what covers what: saved routes lowest, the current route over them, the
    // waypoints on top.
    vRenderAllSavedRoutes(pNVI);
    T_NAV_vRenderRoute(pNVI);
    vRenderWaypoints(pNVI, bLeftPane);
}

// One record per proximity entry, nearest last so that it lies on top.
struct PROXIMITY_RECORD {
    // Both distances are stored for each record, so the sort and the printed number can use the
    // boat or the pane centre without measuring again.
    float fDistBoat;
    float fDistCenter;
    POINT pt;
};
// qsort hands the comparison functions raw pointers to these records, so their idea of the layout
// must match this one. A changed field has to be changed there too.
static_assert(sizeof(PROXIMITY_RECORD) == 16);

// Collects the table's waypoints, sorts them by distance from the pane centre (bCursor) or from
// the boat, and flags at most ten. The distance shown is the one that was sorted by, so the
// comparison function and the value passed to the flag must be switched together.
void vRenderProximityFlags(NAV_VIEW_INFO *pNVI, BOOLEAN bCursor)
{
    const U32 u32Count = T_NAV_u32ProximityCount();
    if (u32Count == 0) {
        return;
    }
    std::vector<PROXIMITY_RECORD> records;
    records.reserve(u32Count);
    const U16 *pTable = T_NAV_pu16ProximityTable();
    for (U32 i = 0; i < u32Count; ++i) {
        const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(pTable[i]);
        // A table entry may name a slot that no longer holds a used waypoint; it is dropped, so
        // there can be fewer records than u32Count.
        if (pWaypoint == nullptr) {
            continue;
        }
        records.push_back({T_NAV_fDistanceBetweenPoints(&pNVI->ptBoatMM, &pWaypoint->pt),
                           T_NAV_fDistanceBetweenPoints(&pNVI->ptCenterMM, &pWaypoint->pt), pWaypoint->pt});
    }
    std::qsort(records.data(), records.size(), sizeof(PROXIMITY_RECORD),
               bCursor ? T_NAV_iProximitySortCenter : T_NAV_iProximitySortBoat);
    const size_t nKept = std::min<size_t>(records.size(), 10);
    // Counts down so that record 0 is drawn last. With 14 records nKept is 10, and the flags go
    // down in the order 9, 8, ... 0; records 10 to 13 get none. With no records the loop body does
    // not run.
    for (size_t i = nKept; i-- > 0;) {
        POINT px = T_NAV_ptOffsetToPixel(pNVI, T_NAV_ptOffsetFromCenter(pNVI, records[i].pt));
        T_NAV_vDrawProximityFlag(pNVI, &px, bCursor ? records[i].fDistCenter : records[i].fDistBoat);
    }
}

// A circle arc in Mercator metres around an offset from the centre, by the
// 5-degree polyline rule: points outside the clip box break the line. The
// products are formed in 64 bits, so close zooms and large radii cannot
// overflow. Returns whether any point was inside.
bool bDrawArc(NAV_VIEW_INFO *pNVI, POINT centre, S64 radius, S32 nFrom, S32 nTo)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    const S64 nLimit = T_NAV_nClipLimitMM(pNVI);
    bool bPrevInside = false;
    bool bAnyInside = false;
    // Angles run clockwise from the top, as x takes the sine and y the cosine. From 0 to 360 this
    // gives 73 points, the last on top of the first, which closes the circle. The end is reached
    // exactly when the span is a multiple of 5, as it is for the spans of 180 and 360 used here.
    for (S32 a = nFrom; a <= nTo; a += 5) {
        // Sine and cosine are scaled by 65536, hence the shift by 16: a radius of 1000 at 90
        // degrees adds 1000 to x and nothing to y.
        const S64 x = centre.x + ((radius * U_NAV_nIntSin(a)) >> 16);
        const S64 y = centre.y + ((radius * U_NAV_nIntCos(a)) >> 16);
        const bool bInside = x >= -nLimit && x <= nLimit && y >= -nLimit && y <= nLimit;
        if (bInside) {
            // The narrowing to S32 loses nothing, because the point has just been found within the
            // clip limit, which is itself an S32.
            const POINT p = T_NAV_ptOffsetToPixel(pNVI, POINT{static_cast<S32>(x), static_cast<S32>(y)});
            // After a point outside, the pen is moved without drawing, so no stray chord joins the
            // two visible pieces of the circle.
            if (bPrevInside) {
                (void)gr_DrawAbsLine(gc, p.x, p.y);
            } else {
                (void)gr_SetAbsPenPos(gc, p.x, p.y);
            }
            bAnyInside = true;
        }
        bPrevInside = bInside;
    }
    return bAnyInside;
}

// Pair this with T_NAV_vResetPen on each path out, or the wide brush carries over into whatever is
// drawn next; the renderers promise to leave the thin solid pen.
void vWidePen(NAV_VIEW_INFO *pNVI, SINT nColour)
{
    (void)gr_SetColor(&pNVI->GrContext, nColour);
    (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
    (void)gr_SetPixelSize(&pNVI->GrContext, 2);
}

// Ground metres to Mercator metres at the pane centre's latitude. The scaling factor counts in
// 1024ths: with a factor of 2048, 50.7 m is cut to 50 and gives 2048 * 50 / 1024 = 100. Zero,
// negative, non-finite and oversized lengths give 0, which shrinks an arc to its centre point.
S64 nGroundMM(const NAV_VIEW_INFO *pNVI, float fMetres)
{
    if (!std::isfinite(fMetres) || fMetres <= 0.0F || fMetres > 4.0e7F) {
        return 0;
    }
    return (static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * static_cast<S64>(fMetres)) / 1024;
}

// Just two sizes are known: 17, and anything else falls to 14. The language decides the font
// family, so measure and draw a text with the same call.
const FONT_DEF *pFont(U32 u32Size)
{
    const bool bUnicode = U_WSTRING_bIsUnicodeLanguage();
    if (u32Size == 17) {
        return bUnicode ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    }
    return bUnicode ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}

// A number on a dark box below a ring.
void vRingLabel(NAV_VIEW_INFO *pNVI, S32 x, S32 y, const char *pcNumber)
{
    const S32 W = static_cast<S32>(G_STRING_u32GetWidthNarrow(pFont(14), pcNumber));
    // The box is 8 pixels wider than the text and the text starts 4 pixels in, so the margins are
    // equal. For W = 20 the box spans x - 6 to x + 22 and the text x - 2 to x + 18.
    const POINT box = {x + 4 - W / 2, y - 3};
    G_BOX_vDrawFilled(pNVI->pBitmap, gCOLOR_pcolColorTable[238], &box, static_cast<U32>(W + 8), 19);
    POINT at = {x + 8 - W / 2, y + 1};
    G_STRING_vPutNarrow(pNVI->pBitmap, gCOLOR_pcolColorTable[35], &at, pFont(14), pcNumber);
}

// ---- AIS targets.

// Symbol families by ship type (first match wins): normal, stale, alarm.
struct AIS_FAMILY {
    // Both ends of the range are included, so a single type is written with the same number twice.
    U8 u8From;
    U8 u8To;
    // Indexed by the variant that pAisIcon works out: 0 normal, 1 stale, 2 alarm. The order must
    // be the same in s_apUnknownBoat.
    const ICON *apIcons[3];
};
// The ranges do not overlap at present, so the row order has no effect yet. Types with no row,
// such as 51 or 90 and above, fall through to s_apUnknownBoat.
const AIS_FAMILY s_aAisFamilies[] = {
    {20, 29, {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0}},
    {33, 34, {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0}},
    {38, 39, {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0}},
    {54, 59, {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0}},
    {40, 49, {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0}},
    {53, 53, {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0}},
    {70, 89, {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0}},
    {30, 30, {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0}},
    {37, 37, {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0}},
    {60, 69, {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0}},
    {50, 50, {&tug_boat_0, &tug_boat_grey0, &tug_boat_red0}},
    {52, 52, {&tug_boat_0, &tug_boat_grey0, &tug_boat_red0}},
    {35, 35, {&law_boat_0, &law_boat_grey0, &law_boat_red0}},
    {31, 32, {&tow_boat_0, &tow_boat_grey0, &tow_boat_red0}},
    {36, 36, {&sail_boat_0, &sail_boat_grey0, &sail_boat_red0}},
};
const ICON *const s_apUnknownBoat[3] = {&unknown_boat_0, &unknown_boat_grey0, &unknown_boat_red0};

// The alarm symbol takes precedence over the stale one: for a target in alarm the age is not
// looked at. Without a valid clock a target counts as fresh.
const ICON *pAisIcon(const NAV_AIS_TARGET *pTarget)
{
    U32 u32Variant = 0;
    if (pTarget->bAlarm) {
        u32Variant = 2;
    } else {
        U32 u32Now = 0;
        BOOLEAN bValid = FALSE;
        // The division drops the remainder, so a difference of 659 gives 10 and is still fresh,
        // while 660 gives 11 and turns grey. Subtracting in 64 bits lets a report time ahead of
        // the clock come out negative, hence fresh, instead of wrapping to a huge age.
        if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid &&
            (static_cast<S64>(u32Now) - pTarget->s32ReceiveLastTime) / 60 > 10) {
            u32Variant = 1;
        }
    }
    const U8 u8Type = pTarget->u8ShipType;
    for (const AIS_FAMILY &f : s_aAisFamilies) {
        if (u8Type >= f.u8From && u8Type <= f.u8To) {
            return f.apIcons[u32Variant];
        }
    }
    return s_apUnknownBoat[u32Variant];
}

// Ground metres as pixels at the pane centre's latitude, capped; a length
// that is not a number or negative takes the cap.
S32 nGroundPixels(const NAV_VIEW_INFO *pNVI, double dMetres, S32 nCap)
{
    // The negated comparison also catches NaN, for which a plain dMetres < 0.0 would be false and
    // let the cast below run on it.
    if (!(dMetres >= 0.0) || dMetres > 4.0e7) {
        return nCap;
    }
    const S64 m = static_cast<S64>(dMetres);
    const S64 S = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
    // nPixelsPerMMM is scaled by 2^20 and S by 1024; both shifts round to nearest. With
    // nPixelsPerMMM = 1048576 (one pixel per Mercator metre), S = 2048 and 100 m: the first shift
    // gives 102400, times 2048 is 209715200, and the second shift gives 200 pixels.
    const S64 px = ((((static_cast<S64>(pNVI->nPixelsPerMMM) * m + 512) >> 10) * S) + 0x80000) >> 20;
    return px > nCap ? nCap : static_cast<S32>(px);
}

// The angle is clockwise from the top of the pane and y grows upwards. Adding 0x8000 before the
// shift rounds to the nearest pixel; a length of 100 at 90 degrees moves x by 100 and leaves y
// alone.
POINT ptAlong(POINT from, S32 nLength, S32 nAngle)
{
    return POINT{from.x + static_cast<S32>((static_cast<S64>(nLength) * U_NAV_nIntSin(nAngle) + 0x8000) >> 16),
                 from.y + static_cast<S32>((static_cast<S64>(nLength) * U_NAV_nIntCos(nAngle) + 0x8000) >> 16)};
}

void vIconCentred(BITMAP *pB, const ICON *pIcon, POINT at)
{
    const POINT ll = {at.x - pIcon->nWidth / 2, at.y - pIcon->nHeight / 2};
    G_ICON_vPut(pB, pIcon, &ll);
}

// A line from a pixel along a compass angle, its end clipped to a box, with
// an icon on the end.
void vAisLine(NAV_VIEW_INFO *pNVI, POINT from, S32 nLength, S32 nAngle, S32 nLow, S32 nHigh, SINT nColour,
              const ICON *pEnd)
{
    POINT p0 = from;
    // The clipping may move both points, so it works on copies. The line is still drawn from the
    // given pixel, and just the end comes from the clipped pair. A length of 0 leaves the end icon
    // on the starting point.
    POINT p1 = ptAlong(from, nLength, nAngle);
    U_NAV_vClipLineToBox(&p0, &p1, nLow, nHigh);
    (void)gr_SetColor(&pNVI->GrContext, nColour);
    (void)gr_SetAbsPenPos(&pNVI->GrContext, from.x, from.y);
    (void)gr_DrawAbsLine(&pNVI->GrContext, p1.x, p1.y);
    vIconCentred(pNVI->pBitmap, pEnd, p1);
}

// For a target in alarm, shows how far the own boat travels until the closest approach, with a
// cross at that place. Draws nothing when the boat is outside the clip limit.
void vOwnBoatApproachLine(NAV_VIEW_INFO *pNVI, const NAV_AIS_TARGET *pTarget, double dOwnKnots, S32 nCap)
{
    const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pNVI->ptBoatMM);
    if (!T_NAV_bInsideClipLimit(pNVI, off)) {
        return;
    }
    const POINT B = T_NAV_ptOffsetToPixel(pNVI, off);
    float fH = pNVI->fBoatHeading;
    if (!std::isfinite(fH)) {
        fH = 0.0F;
    }
    if (pNVI->nChartRotation != 0) {
        // Turns the heading into an angle on the rotated pane; 360 is added first because fmod
        // keeps the sign. Heading 30 on a chart turned by 90 gives 300.
        fH = std::fmod(fH - static_cast<float>(pNVI->nChartRotation) + 360.0F, 360.0F);
    }
    const double dTcpa = pTarget->dTcpa;
    // Knots times minutes times 30.8667 is metres, as a knot is 1852 m per hour: 6 knots for 10
    // minutes is 1852 m. Below 0.25 knots, or when the time is zero, past or NaN, the length is 0
    // and the cross sits on the boat.
    const S32 nLength =
        (!(dOwnKnots >= 0.25) || !(dTcpa > 0.0)) ? 0 : nGroundPixels(pNVI, dOwnKnots * dTcpa * 30.866666666666667, nCap);
    vAisLine(pNVI, B, nLength, static_cast<S32>(std::lrintf(std::fmod(fH, 360.0F))), 0, 1600, 9, &red_x_icon);
}

// Draws one target: the symbol, then the course line, then in alarm the lines to the closest
// approach, and the label last. The early returns come before any change to the context, so they
// need no pen reset.
void vRenderAis(NAV_VIEW_INFO *pNVI, const NAV_AIS_TARGET *pTarget)
{
    const ICON *pIcon = pAisIcon(pTarget);
    const POSITION pos = {pTarget->dLatitude, pTarget->dLongitude};
    POINT ptMM{};
    if (!std::isfinite(pos.lat) || !std::isfinite(pos.lon) || nv_DegrToMeter(&pos, &ptMM) != NV_SUCCESS) {
        return;
    }
    const POINT off = T_NAV_ptOffsetFromCenter(pNVI, ptMM);
    if (!T_NAV_bInsideClipLimit(pNVI, off)) {
        return;
    }
    const POINT P = T_NAV_ptOffsetToPixel(pNVI, off);
    float fOwnSpeed = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("ISOG"), &fOwnSpeed, nullptr, nullptr);
    const double dOwnKnots = dConvertFromInternal(fOwnSpeed, D_SPEED, U_KNOTS);
    const S32 nCap = 2 * T_NAV_nClipLimitMM(pNVI);
    BITMAP *pB = pNVI->pBitmap;
    // The course is bounded here because it is later turned into an integer angle; a course that
    // is missing, not finite or absurdly large puts the target on the branch with an unturned
    // symbol and no course line.
    const bool bCourse = pTarget->bCourseValid && std::isfinite(pTarget->dCog) && std::fabs(pTarget->dCog) < 1.0e6;
    if (!bCourse) {
        const POINT ll = {P.x - 1 - pIcon->nWidth / 2, P.y - pIcon->nHeight / 2};
        G_ICON_vPut(pB, pIcon, &ll);
        if (pTarget->bAlarm) {
            vOwnBoatApproachLine(pNVI, pTarget, dOwnKnots, nCap);
        }
    } else {
        double dCourse = pTarget->dCog;
        if (pNVI->nChartRotation != 0) {
            dCourse = std::fmod(dCourse + 360.0 - pNVI->nChartRotation, 360.0);
        }
        // The symbol turns in steps of ten degrees, rounded by adding 5 before the cut. A course
        // of 47 becomes 412, then 52 after the modulo, so k = 5, meaning 50 degrees. The rotation
        // passed is 360 minus that, here 310 degrees. The lines below use h, the course to the
        // nearest degree.
        const S32 k = static_cast<S32>(std::fmod(dCourse + 365.0, 360.0) * 0.1);
        const POINT centre = {pIcon->nWidth / 2, pIcon->nHeight / 2};
        G_IMAGE32_vPutRotatedOld(pB, pIcon, &P, &centre, (36 - k) * 10 * M_PI / 180.0);
        const S32 h = static_cast<S32>(std::lrint(dCourse));
        S32 nCourseLine = 0;
        (void)H_DATABASE_bFetchS32(FCID("STCL"), &nCourseLine, nullptr, nullptr);
        // STCL counts seconds here: 0.5144 turns knots into metres per second, so 10 knots over 60
        // s is about 308 m. With 0 the line has no length and its circle lands on the target.
        const S32 nLength =
            nCourseLine == 0 ? 0 : nGroundPixels(pNVI, pTarget->dSog * 0.5144444444444445 * nCourseLine, nCap);
        vAisLine(pNVI, P, nLength, h, -800, 800, 0, &AIS_circle);
        if (pTarget->bAlarm) {
            // Speed times the minutes to the closest approach, in metres, as for the own boat. A
            // time that is zero, past or NaN puts the cross on the target itself.
            const S32 nCpa =
                pTarget->dTcpa > 0.0 ? nGroundPixels(pNVI, pTarget->dTcpa * pTarget->dSog * 30.866666666666667, nCap) : 0;
            vAisLine(pNVI, P, nCpa, h, 0, 1600, 9, &red_x_icon);
            vOwnBoatApproachLine(pNVI, pTarget, dOwnKnots, nCap);
        }
    }
    BOOLEAN bLabels = FALSE;
    // Labels also depend on the zoom: above chart scale 17 they are left out even when switched
    // on.
    if (H_DATABASE_bFetchBoolean(FCID("SLBL"), &bLabels, nullptr, nullptr) && bLabels && pNVI->nChartScale <= 17) {
        // The call sign or MMSI: 8-bit text in every language.
        char acLabel[24] = {};
        if (pTarget->acCallSign[0] != 0) {
            std::snprintf(acLabel, sizeof acLabel, "%s", pTarget->acCallSign);
        } else {
            std::snprintf(acLabel, sizeof acLabel, "%ld", static_cast<long>(pTarget->u32MMSI));
        }
        const G_STRING_IN_FORM label(acLabel);
        POINT at = {P.x + pIcon->nWidth / 2 + 1, P.y - 9};
        G_STRING_vPut(pB, gCOLOR_pcolColorTable[101], &at, pFont(14), label.text());
    }
    T_NAV_vResetPen(pNVI);
}

void vRenderAisTargets(NAV_VIEW_INFO *pNVI)
{
    BOOLEAN bShown = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SAIS"), &bShown, nullptr, nullptr);
    // Taken while the overlay holds RES_NAV_DATA, so the order is navigation data first, then AIS
    // data. Code that needs both must take them in this order, or two tasks can block each other.
    L_MUTEX_Hold lock(RES_AIS_DATA);
    if (bShown) {
        NAV_AIS_TARGET target{};
        for (S32 i = 0; T_NAV_bGetAisTarget(i, &target); ++i) {
            vRenderAis(pNVI, &target);
        }
    }
}

// Three rings around the waypoint in ITWP, at one, two and three times the scale bar's length for
// this zoom, labelled with the scale bar's own numbers. 0xFFFF means that no waypoint is chosen.
void vRenderWaypointTarget(NAV_VIEW_INFO *pNVI)
{
    U32 u32Slot = 0xFFFF;
    if (!H_DATABASE_bFetchU32(FCID("ITWP"), &u32Slot, nullptr, nullptr) || u32Slot == 0xFFFF) {
        return;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(u32Slot);
    const SCALE_BAR_LENGTHS *pEntry = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    if (pWaypoint == nullptr || pEntry == nullptr) {
        return;
    }
    const S64 nUnit = (static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * pEntry->nMeters) >> 10;
    const POINT centre = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    const char *apcNumbers[3] = {pEntry->sNumber, pEntry->sNumber2, pEntry->sNumber3};
    for (S32 i = 1; i <= 3; ++i) {
        // Pen and reset stay inside the loop: the label is drawn with the thin pen, and the
        // continue below cannot leave the wide one behind.
        vWidePen(pNVI, 23);
        const bool bAny = bDrawArc(pNVI, centre, i * nUnit, 0, 360);
        T_NAV_vResetPen(pNVI);
        // A far waypoint can still have an arc crossing the pane. The arc is then drawn, but the
        // label is placed from the centre's pixel, so it needs the centre within the limit too.
        if (!bAny || !T_NAV_bInsideClipLimit(pNVI, centre)) {
            continue;
        }
        const POINT c = T_NAV_ptOffsetToPixel(pNVI, centre);
        // The lowest point of the ring, rounded to the nearest pixel. With nUnit = 500 and
        // nPixelsPerMMM = 262144 (a quarter pixel per metre), ring 2 lies 250 pixels below the
        // centre.
        const S32 y = c.y - static_cast<S32>((i * nUnit * pNVI->nPixelsPerMMM + (1 << 19)) >> 20);
        const BITMAP *pB = pNVI->pBitmap;
        // The margin of 32 pixels keeps a label that is partly over the pane's edge, and skips
        // those further out.
        if (c.x >= -32 && c.x <= pB->pixels_wide + 32 && y >= -32 && y <= pB->pixels_high + 32) {
            vRingLabel(pNVI, c.x, y, apcNumbers[i - 1]);
        }
    }
}

// Two independent parts: the drift circle around the stored anchor position, and the arrival
// circle and off-course corridor of the current leg. The second part is left out during man
// overboard, with no leg under way, or once CCNC is set; the drift circle is not affected by
// these.
void vRenderAlarmLimits(NAV_VIEW_INFO *pNVI)
{
    float fDrift = 0.0F;
    S32 nDriftY = 0;
    S32 nDriftX = 0;
    if (H_DATABASE_bFetchFloat(FCID("CNDA"), &fDrift, nullptr, nullptr) && fDrift > 0.0F &&
        H_DATABASE_bFetchS32(FCID("IDLT"), &nDriftY, nullptr, nullptr) &&
        H_DATABASE_bFetchS32(FCID("IDLN"), &nDriftX, nullptr, nullptr)) {
        vWidePen(pNVI, 20);
        (void)bDrawArc(pNVI, T_NAV_ptOffsetFromCenter(pNVI, POINT{nDriftX, nDriftY}), nGroundMM(pNVI, fDrift), 0,
                       360);
        T_NAV_vResetPen(pNVI);
    }
    U32 u32Index = 0;
    float fOffCourse = 0.0F;
    float fArrival = 0.0F;
    BOOLEAN bFinal = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("CCNC"), &bFinal, nullptr, nullptr);
    if (T_NAV_u16GetMOBWaypoint() != 0xFFFF || !H_DATABASE_bFetchFloat(FCID("SNAO"), &fOffCourse, nullptr, nullptr) ||
        !H_DATABASE_bFetchFloat(FCID("SNAA"), &fArrival, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("INIP"), &u32Index, nullptr, nullptr) || u32Index == 0 || bFinal) {
        return;
    }
    const ROUTE *pRoute = nav_task::pGetCurrentRoute();
    auto waypointAt = [&](U32 i, POINT *ppt) {
        // The count is held to the array's size before the index is used. An index past the end
        // and a slot without a used waypoint both give false and leave the point unset.
        if (i >= std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS)) {
            return false;
        }
        const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(pRoute->anWaypoint[i]);
        if (pWaypoint == nullptr) {
            return false;
        }
        *ppt = pWaypoint->pt;
        return true;
    };
    POINT ptDestination{};
    if (!waypointAt(u32Index, &ptDestination)) {
        return;
    }
    const POINT dest = T_NAV_ptOffsetFromCenter(pNVI, ptDestination);
    vWidePen(pNVI, 20);
    if (fArrival != 0.0F) {
        (void)bDrawArc(pNVI, dest, nGroundMM(pNVI, fArrival), 0, 360);
    }
    POINT ptOrigin{};
    // The leg starts at the point of the last recalculation if there was one, else at the previous
    // waypoint. Index 0 has already returned above, so u32Index - 1 cannot wrap. Without an origin
    // the corridor is dropped, but the arrival circle stays.
    const bool bOrigin = nav_task::g_tNavData.s_bRecalculate ? (ptOrigin = nav_task::g_tNavData.s_ptRecalculateOrigin, true)
                                                   : waypointAt(u32Index - 1, &ptOrigin);
    float fTrack = 0.0F;
    // The bound on the track keeps the cast to S32 defined and leaves room to add 270 to it.
    if (fOffCourse != 0.0F && bOrigin && H_DATABASE_bFetchFloat(FCID("ITRK"), &fTrack, nullptr, nullptr) &&
        std::isfinite(fTrack) && std::fabs(fTrack) < 1.0e6F) {
        const POINT origin = T_NAV_ptOffsetFromCenter(pNVI, ptOrigin);
        const S64 R = nGroundMM(pNVI, fOffCourse);
        // The corridor is an outline with rounded ends at distance R from the leg. For T = 0 the
        // destination gets the arc from -90 over 0 to 90, its northern half, and the origin the
        // arc from 90 over 180 to 270, its southern half. The loop adds the straight sides to the
        // west and east.
        const S32 T = static_cast<S32>(fTrack);
        (void)bDrawArc(pNVI, dest, R, T - 90, T + 90);
        (void)bDrawArc(pNVI, origin, R, T + 90, T + 270);
        const S32 nLimit = T_NAV_nClipLimitMM(pNVI);
        for (S32 a : {T - 90, T + 90}) {
            const S64 dx = (R * U_NAV_nIntSin(a)) >> 16;
            const S64 dy = (R * U_NAV_nIntCos(a)) >> 16;
            // Held to half the S32 range, so that the difference of two such coordinates still
            // fits in 32 bits when the line is clipped.
            auto clamp32 = [](S64 v) { return static_cast<S32>(std::clamp<S64>(v, -0x3FFFFFFF, 0x3FFFFFFF)); };
            POINT p0 = {clamp32(origin.x + dx), clamp32(origin.y + dy)};
            POINT p1 = {clamp32(dest.x + dx), clamp32(dest.y + dy)};
            U_NAV_vClipLineToBox(&p0, &p1, -nLimit, nLimit);
            auto inBox = [&](POINT p) { return p.x >= -nLimit && p.x <= nLimit && p.y >= -nLimit && p.y <= nLimit; };
            // Clipping alone is not taken as proof that the side crosses the pane: it is drawn
            // just when both resulting ends lie in the box.
            if (inBox(p0) && inBox(p1)) {
                const POINT a0 = T_NAV_ptOffsetToPixel(pNVI, p0);
                const POINT a1 = T_NAV_ptOffsetToPixel(pNVI, p1);
                (void)gr_SetAbsPenPos(&pNVI->GrContext, a0.x, a0.y);
                (void)gr_DrawAbsLine(&pNVI->GrContext, a1.x, a1.y);
            }
        }
    }
    T_NAV_vResetPen(pNVI);
}

// The waypoint under the cursor in its large form, with casting rings and its name on a dark box.
// The overlay calls it last under the lock, so it covers the ordinary symbols and the proximity
// flags.
void vRenderCursorWaypoint(NAV_VIEW_INFO *pNVI)
{
    U32 u32Slot = 0xFFFF;
    if (!H_DATABASE_bFetchU32(FCID("ICWP"), &u32Slot, nullptr, nullptr) || u32Slot == 0xFFFF) {
        return;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(u32Slot);
    if (pWaypoint == nullptr) {
        return;
    }
    const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    if (!T_NAV_bInsideClipLimit(pNVI, off)) {
        return;
    }
    const POINT P = T_NAV_ptOffsetToPixel(pNVI, off);
    // An icon number outside the table falls back to icon 0, which keeps the array access in
    // range.
    const ICON *pIcon = g_NAV_Icons_Large[pWaypoint->u8Icon < NAV_ICON_COUNT ? pWaypoint->u8Icon : 0];
    const POINT L = {P.x - pIcon->nWidth / 2 + 1, P.y - pIcon->nHeight / 2};
    G_ICON_vPut(pNVI->pBitmap, pIcon, &L);
    POINT centre = {L.x + pIcon->nWidth / 2, L.y + pIcon->nHeight / 2};
    T_NAV_vDrawCastingRings(pNVI, &centre);
    // The name's first 10 bytes in the language's form, in a copy: the
    // record stays as it is.
    char acName[NAV_WAYPOINT_NAME_BYTES + 2] = {};
    T_NAV_vNameHeadInLanguageForm(pWaypoint->sName, NAV_WAYPOINT_NAME_BYTES, acName, 10);
    const G_TEXT name = G_TEXT::InForm(acName);
    const U32 u32W = G_STRING_u32GetWidth(pFont(17), name);
    const POINT box = {P.x + pIcon->nWidth / 2 - 2, P.y - 12};
    G_BOX_vDrawFilled(pNVI->pBitmap, gCOLOR_pcolColorTable[238], &box, u32W + 9, 23);
    POINT at = {P.x + pIcon->nWidth / 2 + 2, P.y - 11};
    G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[35], &at, pFont(17), name);
}

} // namespace

POINT T_NAV_ptOffsetFromCenter(const NAV_VIEW_INFO *pNVI, POINT ptMM)
{
    return T_NAV_PROJECTOR::ptOffsetFrom(pNVI->ptCenterMM, ptMM);
}

// The offset in Mercator metres that makes 800 pixels: 838860800 is 800 * 2^20, and nPixelsPerMMM
// is scaled by 2^20. At 1048576, one pixel per metre, the limit is 800. The scale must not be 0.
S32 T_NAV_nClipLimitMM(const NAV_VIEW_INFO *pNVI)
{
    return 838860800 / pNVI->nPixelsPerMMM;
}

// The limit itself counts as outside here, whereas bDrawArc still accepts a point that lies
// exactly on it.
BOOLEAN T_NAV_bInsideClipLimit(const NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    const S32 n = T_NAV_nClipLimitMM(pNVI);
    return (ptOffset.x > -n && ptOffset.x < n && ptOffset.y > -n && ptOffset.y < n) ? TRUE : FALSE;
}

POINT T_NAV_ptOffsetToPixel(const NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    return U_NAV_PIXEL_PROJECTOR(&pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM).ptPixel(ptOffset);
}

// Turns a slot number from the database or a list into a record, or null when the number is out of
// range or the slot has another status. Hidden waypoints are returned as well, so check bHide
// where it matters. The callers here use the pointer with RES_NAV_DATA held.
const WAYPOINT *T_NAV_pGetUsedWaypoint(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return nullptr;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Slot);
    if (pWaypoint == nullptr || (pWaypoint->u8Status != NAV_SLOT_WAYPOINT &&
                                 pWaypoint->u8Status != NAV_SLOT_TEMPORARY && pWaypoint->u8Status != NAV_SLOT_MOB)) {
        return nullptr;
    }
    return pWaypoint;
}

// Restores tool, width and pattern but not the colour, so a drawing step has to set its own colour
// first.
void T_NAV_vResetPen(NAV_VIEW_INFO *pNVI)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
    (void)gr_SetPatternStatus(gc, 0);
}

void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN)
{
    // The overlay passes this function on while it already holds RES_NAV_DATA. Called back on that
    // task, this hold nests inside the outer one, so the mutex has to allow a second hold by its
    // owner.
    L_MUTEX_Hold lock(RES_NAV_DATA);
    const S32 nLimit = T_NAV_nClipLimitMM(pNVI);
    S32 nIndex = -1;
    TRACK_HEADER *pHeader = nullptr;
    while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, nLimit, &nIndex, &pHeader)) {
        // Load and release go in pairs, one track at a time, and the release belongs to a
        // successful load. The pointer must not be used after it.
        TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
        if (pTrack != nullptr) {
            T_NAV_vRenderTrack(pTrack, pNVI, FALSE, static_cast<U32>(T_NAV_nGetTrackStyle(static_cast<U32>(nIndex))),
                               static_cast<U32>(T_NAV_nGetTrackColor(static_cast<U32>(nIndex))));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
}

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane)
{
    BOOLEAN bCursor = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr);
    T_NAV_vInitLinePatterns();
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        // Emptied before the drawing starts and read by vRenderProximityFlags near the end of the
        // same locked block, so entries from an earlier pane or frame do not show up as flags
        // here.
        T_NAV_vClearProximityTable();
        vRenderAisTargets(pNVI);
        vRenderWaypointTarget(pNVI);
        T_NAV_vRenderWaypointGrid(pNVI);
        T_NAV_vRender3DViewOutline(pNVI);
        vRenderAlarmLimits(pNVI);
        T_NAV_vRenderRoute(pNVI);
        // The saved tracks come from the plotter's kept layer when nothing under
        // them changed since it was drawn.
        const BOOLEAN bTrackLayer = T_CHART_bDrawSavedTracks(
            pNVI, [](NAV_VIEW_INFO *pView) { T_NAV_vRenderSavedTracks(pView, FALSE); });
        // The current track, then the saved routes and the waypoints over it,
        // which come from the plotter's item layer where they stayed as they
        // were; no current route may lie between them.
        T_CHART_vDrawItemsOverTrack(pNVI, bTrackLayer && nav_task::pGetCurrentRoute()->nCount == 0 ? TRUE : FALSE,
                                    bLeftPane, vRenderCurrentTrack, vRenderItems);
        vRenderProximityFlags(pNVI, bCursor);
        if (bRenderCursorWaypoint) {
            vRenderCursorWaypoint(pNVI);
        }
    }

    T_NAV_vRenderBoat(pNVI);
    BOOLEAN bNup = FALSE;
    BOOLEAN bCourseUp = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCUV"), &bCourseUp, nullptr, nullptr);
    if (H_DATABASE_bFetchBoolean(FCID("SNUP"), &bNup, nullptr, nullptr) && bNup) {
        T_NAV_vRenderNupArrow(pNVI);
        vRenderOrientationText(pNVI, bCourseUp);
    }
}

// Draws the boat first, so that the chosen items lie over it; in the overlay the boat comes after
// them. The lock covers the whole list, as the records are used in place. A null list leaves just
// the boat.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsSelected)
{
    L_MUTEX_Hold lock(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    const U16 u16Unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    // The list ends with 0xFFFF; no list names more items than the store holds.
    constexpr U32 u32MaxItems = NAV_WAYPOINT_SLOTS + NAV_ROUTE_SLOTS + NAV_TRACK_SLOTS;
    for (U32 i = 0; pTwrItemsSelected != nullptr && i < u32MaxItems && pTwrItemsSelected[i] != NAV_UID_NONE; ++i) {
        const U16 uid = pTwrItemsSelected[i];
        if (NAV_bIsWaypointUid(uid)) {
            // No declutter limit: a popup shows the items it was asked for
            // with their names (the slot number is no room for a name).
            const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(uid);
            if (pWaypoint != nullptr) {
                // The renderer takes a pointer that is not const, so the const added by
                // T_NAV_pGetUsedWaypoint is cast away again. For a waypoint the uid is at the same
                // time the slot number.
                T_NAV_vRenderWaypoint(uid, const_cast<WAYPOINT *>(pWaypoint), pNVI, 0x7FFFFFFF);
            }
        } else if (NAV_bIsRouteUid(uid)) {
            ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(uid));
            if (pRoute != nullptr && pRoute->nCount != 0) {
                T_NAV_vRenderRouteForPopupWindow(pRoute, pNVI);
            }
        } else if (NAV_bIsTrackUidOfUnit(uid, u16Unit)) {
            const U32 u32Track = NAV_u16TrackIndex(uid);
            TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(u32Track));
            if (pTrack != nullptr) {
                T_NAV_vRenderTrack(pTrack, pNVI, FALSE, static_cast<U32>(T_NAV_nGetTrackStyle(u32Track)),
                                   static_cast<U32>(T_NAV_nGetTrackColor(u32Track)));
                T_NAV_NVRAM_vReleaseTrack();
            }
        }
    }
}
