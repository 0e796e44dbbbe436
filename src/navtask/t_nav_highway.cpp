// The highway overlay and compass on the view task. Everything is tested in
// Mercator-metre offsets before it is projected; RES_NAV_DATA is held for
// the navigation items, RES_AIS_DATA inside it for the targets, and the boat
// is drawn after both are released.
#include "t_nav_highway.h"
#include "t_nav_highway_ais.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "g_icon.h"
#include "g_icons.h"
#include "g_image.h"
#include "g_string.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "shell_peers.h"
#include "t_chart_peers.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_group_visible.h"
#include "t_info.h"
#include "t_nav_boat.h"
#include "t_nav_lines.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_overlay.h"
#include "t_nav_perspective.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_view.h"
#include "u_wstring.h"
#include "unit_type.h"

namespace {

// The lowest row at which a compass post stood since start: the boat's
// image is drawn only at or below it, so that it never covers the posts.
U32 s_u32BirdeyeEdge = 480;

// Characters of a pin's name (the record is not changed).
constexpr size_t kPinNameChars = 10;
// Row factors for the flattened boat arrow: source row r lands on row r * factor, so 40 rows
// shrink to about 28 with this one and about 17 with the next. vRenderPerspectiveBoat picks
// between them by the image's row.
constexpr float kBoatSquash = 0.70710677F;
constexpr float kBoatSquashHigh = 0.42261824F;
constexpr double kBoatLift = 0.7071067657322372;

// One arrow picture for every 10 degrees, in rising order. pBoatArrow uses the angle divided by 10
// as the index, so the order and the count of 36 must stay as they are.
const ICON *const s_apBoatArrows[36] = {
    &birdseyearrow_0,   &birdseyearrow_10,  &birdseyearrow_20,  &birdseyearrow_30,  &birdseyearrow_40,
    &birdseyearrow_50,  &birdseyearrow_60,  &birdseyearrow_70,  &birdseyearrow_80,  &birdseyearrow_90,
    &birdseyearrow_100, &birdseyearrow_110, &birdseyearrow_120, &birdseyearrow_130, &birdseyearrow_140,
    &birdseyearrow_150, &birdseyearrow_160, &birdseyearrow_170, &birdseyearrow_180, &birdseyearrow_190,
    &birdseyearrow_200, &birdseyearrow_210, &birdseyearrow_220, &birdseyearrow_230, &birdseyearrow_240,
    &birdseyearrow_250, &birdseyearrow_260, &birdseyearrow_270, &birdseyearrow_280, &birdseyearrow_290,
    &birdseyearrow_300, &birdseyearrow_310, &birdseyearrow_320, &birdseyearrow_330, &birdseyearrow_340,
    &birdseyearrow_350};

// Text is measured and drawn with the same font, so both steps must get it from here; otherwise
// centred names and labels would sit off their symbols.
const FONT_DEF *pFont14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}

// Sets the top bit on a colour taken from the table. Other calls here hand gr_SetColor a small
// number such as 7 or 24 without that bit.
SINT nDirect(U32 u32TableColour)
{
    return static_cast<SINT>(0x80000000U | gCOLOR_pcolColorTable[u32TableColour]);
}

// Changes the drawing state of the shared context, so callers follow it with T_NAV_vResetPen on
// each way out, early returns included.
void vWidePen(NAV_VIEW_INFO *pNVI, SINT nColour, SINT nSize = 2)
{
    (void)gr_SetColor(&pNVI->GrContext, nColour);
    (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
    (void)gr_SetPixelSize(&pNVI->GrContext, nSize);
}

// The sums are made in 64 bits and clamped to +-0x3FFFFFFF, so a far-off point stays on its side
// of the view and the difference of two results still fits in 32 bits.
POINT ptAdd(POINT c, S64 dx, S64 dy)
{
    return POINT{static_cast<S32>(std::clamp<S64>(c.x + dx, -0x3FFFFFFF, 0x3FFFFFFF)),
                 static_cast<S32>(std::clamp<S64>(c.y + dy, -0x3FFFFFFF, 0x3FFFFFFF))};
}

// The point at compass angle a, radius r around c (Q16 sines, truncated).
POINT ptOnCircle(POINT c, S64 r, S32 a)
{
    // Sine goes to x and cosine to y, so angle 0 lies along +y and 90 along +x, as on a compass.
    return ptAdd(c, (r * U_NAV_nIntSin(a)) >> 16, (r * U_NAV_nIntCos(a)) >> 16);
}

// A circle arc in 5-degree steps; where it enters or leaves the view the
// four 1-degree points before the step are tried as well. 64-bit products
// keep large radii and close zooms exact without rescaling.
void vPerspectiveArc(NAV_VIEW_INFO *pNVI, POINT c, S64 r, S32 nFrom, S32 nTo)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    bool bPrev = false;
    // Both ends are included, so the span should be a multiple of 5 for the arc to reach nTo; the
    // callers use 180 and 360. Angles may be negative or above 360, as the alarm limits pass T -
    // 90 and T + 270.
    for (S32 a = nFrom; a <= nTo; a += 5) {
        const POINT p = ptOnCircle(c, r, a);
        const bool bVisible = T_NAV_bPerspectiveVisible(pNVI, p) != FALSE;
        // The view's edge was crossed since the last step. A step from 40 to 45 degrees now tries
        // 41 to 44, so the line ends within about a degree of the edge. The first step has no
        // predecessor to compare with.
        if (bVisible != bPrev && a != nFrom) {
            // Tells whether the pen already stands on the arc. When leaving the view it does, and
            // the fine points extend the line; when entering, the first visible point just places
            // the pen and later ones draw from it.
            bool bPen = bPrev;
            for (S32 k = a - 4; k < a; ++k) {
                const POINT q = ptOnCircle(c, r, k);
                if (T_NAV_bPerspectiveVisible(pNVI, q)) {
                    const POINT px = T_NAV_ptPerspectivePixel(pNVI, q);
                    (void)(bPen ? gr_DrawAbsLine(gc, px.x, px.y) : gr_SetAbsPenPos(gc, px.x, px.y));
                    bPen = true;
                }
            }
            // On entry the step's own point completes the piece. On leaving it lies outside the
            // view, so the line ends at the last visible fine point.
            if (bVisible) {
                const POINT px = T_NAV_ptPerspectivePixel(pNVI, p);
                (void)(bPen ? gr_DrawAbsLine(gc, px.x, px.y) : gr_SetAbsPenPos(gc, px.x, px.y));
            }
        } else if (bVisible) {
            const POINT px = T_NAV_ptPerspectivePixel(pNVI, p);
            (void)(bPrev ? gr_DrawAbsLine(gc, px.x, px.y) : gr_SetAbsPenPos(gc, px.x, px.y));
        }
        bPrev = bVisible;
    }
}

void vPerspectiveCircle(NAV_VIEW_INFO *pNVI, POINT c, S64 r)
{
    // From 0 the entry test looks at 356..359, as the circle closes there.
    vPerspectiveArc(pNVI, c, r, 0, 360);
}

// A segment clipped to the view, drawn when a part remains.
void vPerspectiveSegment(NAV_VIEW_INFO *pNVI, POINT a, POINT b)
{
    // The clip moves a and b in place. They are copies, so the caller's points keep their values,
    // and the projection below gets the shortened ends.
    if (!U_NAV_bClipLineToHighwayView(&a, &b, &pNVI->RotContext, pNVI->nEyeOffsetMM)) {
        return;
    }
    const POINT pa = T_NAV_ptPerspectivePixel(pNVI, a);
    const POINT pb = T_NAV_ptPerspectivePixel(pNVI, b);
    (void)gr_SetAbsPenPos(&pNVI->GrContext, pa.x, pa.y);
    (void)gr_DrawAbsLine(&pNVI->GrContext, pb.x, pb.y);
}

// Turns metres on the ground into map units with the scale that holds at the view centre's y, as
// Mercator stretches with latitude. NaN, zero, negative and oversized lengths give 0. The fraction
// of a metre is dropped before scaling: with a scale value of 1536, 100.7 m becomes 1536 * 100 /
// 1024 = 150.
S64 nGroundMM(const NAV_VIEW_INFO *pNVI, float fMetres)
{
    if (!std::isfinite(fMetres) || fMetres <= 0.0F || fMetres > 4.0e7F) {
        return 0;
    }
    return (static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * static_cast<S64>(fMetres)) / 1024;
}

// Ring or grid spacing in MM of a scale-bar entry; 0 without one.
S64 nScaleSpacingMM(const NAV_VIEW_INFO *pNVI, S32 nScale)
{
    const SCALE_BAR_LENGTHS *pEntry = T_NAV_pGetScaleBarLengths(nScale);
    return pEntry == nullptr
               ? 0
               : (static_cast<S64>(U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y)) * pEntry->nMeters) >> 10;
}

// The database entry holds a slot number, with 0xFFFF meaning no waypoint. A failed fetch, that
// value and an unused slot can all end in nullptr, so callers must test the result.
const WAYPOINT *pKeyWaypoint(const char *pcKey)
{
    U32 u32Slot = 0xFFFF;
    if (!H_DATABASE_bFetchU32(nav_task::fcidOf(pcKey), &u32Slot, nullptr, nullptr) || u32Slot == 0xFFFF) {
        return nullptr;
    }
    return T_NAV_pGetUsedWaypoint(u32Slot);
}

void vRenderPerspectiveWaypointTarget(NAV_VIEW_INFO *pNVI)
{
    const WAYPOINT *pWaypoint = pKeyWaypoint("ITWP");
    // The ring spacing comes from the scale that T_NAV_nHighwayRingScale chooses, not from the
    // view's own scale as in the grid below. The rings lie at one, two and three spacings.
    const S64 nUnit = nScaleSpacingMM(pNVI, T_NAV_nHighwayRingScale(pNVI->nChartScale));
    if (pWaypoint == nullptr || nUnit == 0) {
        return;
    }
    const POINT c = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    for (S64 i = 1; i <= 3; ++i) {
        vWidePen(pNVI, 23);
        vPerspectiveCircle(pNVI, c, i * nUnit);
        T_NAV_vResetPen(pNVI);
    }
}

void vRenderPerspectiveWaypointGrid(NAV_VIEW_INFO *pNVI)
{
    const WAYPOINT *pWaypoint = pKeyWaypoint("IGWP");
    float fAngle = 0.0F;
    // The grid needs its angle as well as its waypoint; without a finite angle nothing is drawn
    // rather than a grid turned the wrong way.
    if (pWaypoint == nullptr || !H_DATABASE_bFetchFloat(FCID("SNGA"), &fAngle, nullptr, nullptr) ||
        !std::isfinite(fAngle)) {
        return;
    }
    const S64 u = nScaleSpacingMM(pNVI, pNVI->nChartScale);
    if (u == 0) {
        return;
    }
    GP_ROTCONTEXT rot{};
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, fAngle);
    const POINT c = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    // Turns a grid point about the origin and then shifts it to the waypoint. The order matters:
    // shifting first would swing the whole grid around the view centre.
    auto turned = [&](S64 x, S64 y) {
        POINT p = ptAdd(POINT{0, 0}, x, y);
        POINT t{};
        U_NAV_vRotatePoint(&rot, &p, &t);
        return ptAdd(c, t.x, t.y);
    };
    // Each k gives one line in either direction, so seven values make 14 lines, all reaching from
    // -3 to +3 spacings: a square of six by six cells centred on the waypoint.
    for (S64 k = 3; k >= -3; --k) {
        const S64 v = k * u;
        for (int dir = 0; dir < 2; ++dir) {
            const POINT a = dir == 0 ? turned(-3 * u, v) : turned(v, -3 * u);
            const POINT b = dir == 0 ? turned(3 * u, v) : turned(v, 3 * u);
            vWidePen(pNVI, 23);
            vPerspectiveSegment(pNVI, a, b);
            T_NAV_vResetPen(pNVI);
        }
    }
}

// A failed fetch counts as FALSE, so the route is then drawn in the ordinary way.
BOOLEAN bFetchFinalLatch()
{
    BOOLEAN bFinal = FALSE;
    return H_DATABASE_bFetchBoolean(FCID("CCNC"), &bFinal, nullptr, nullptr) && bFinal ? TRUE : FALSE;
}

void vRenderPerspectiveAlarmLimits(NAV_VIEW_INFO *pNVI)
{
    float fDrift = 0.0F;
    S32 nDriftY = 0;
    S32 nDriftX = 0;
    vWidePen(pNVI, 20);
    // The drift circle stands apart from the route: it needs its radius and both stored
    // coordinates, and it is drawn before the route checks below can return.
    if (H_DATABASE_bFetchFloat(FCID("CNDA"), &fDrift, nullptr, nullptr) && fDrift > 0.0F &&
        H_DATABASE_bFetchS32(FCID("IDLT"), &nDriftY, nullptr, nullptr) &&
        H_DATABASE_bFetchS32(FCID("IDLN"), &nDriftX, nullptr, nullptr)) {
        vPerspectiveCircle(pNVI, T_NAV_ptOffsetFromCenter(pNVI, POINT{nDriftX, nDriftY}), nGroundMM(pNVI, fDrift));
    }
    U32 u32Index = 0;
    float fOffCourse = 0.0F;
    float fArrival = 0.0F;
    const ROUTE *pRoute = nav_task::pGetCurrentRoute();
    // The arrival and off-course limits belong to an active leg, so they are left out during MOB
    // and after the final latch. The index must be at least 1, because the leg starts at index -
    // 1, and below the clamped count, which also keeps it inside anWaypoint.
    if (T_NAV_u16GetMOBWaypoint() != 0xFFFF || !H_DATABASE_bFetchFloat(FCID("SNAO"), &fOffCourse, nullptr, nullptr) ||
        !H_DATABASE_bFetchFloat(FCID("SNAA"), &fArrival, nullptr, nullptr) ||
        !H_DATABASE_bFetchU32(FCID("INIP"), &u32Index, nullptr, nullptr) || u32Index == 0 || bFetchFinalLatch() ||
        u32Index >= std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS)) {
        T_NAV_vResetPen(pNVI);
        return;
    }
    const WAYPOINT *pDestination = T_NAV_pGetUsedWaypoint(pRoute->anWaypoint[u32Index]);
    if (pDestination == nullptr) {
        T_NAV_vResetPen(pNVI);
        return;
    }
    const POINT dest = T_NAV_ptOffsetFromCenter(pNVI, pDestination->pt);
    if (fArrival != 0.0F) {
        vPerspectiveCircle(pNVI, dest, nGroundMM(pNVI, fArrival));
    }
    const WAYPOINT *pOrigin = T_NAV_pGetUsedWaypoint(pRoute->anWaypoint[u32Index - 1]);
    // After a recalculation the leg starts at the stored point and the origin waypoint may be
    // missing. pOrigin is read further down just when s_bRecalculate is clear, which this test has
    // then shown to be non-null.
    const bool bOrigin = nav_task::g_tNavData.s_bRecalculate || pOrigin != nullptr;
    float fTrack = 0.0F;
    // The bound on the track keeps the cast to S32 below within range.
    if (fOffCourse != 0.0F && bOrigin && H_DATABASE_bFetchFloat(FCID("ITRK"), &fTrack, nullptr, nullptr) &&
        std::isfinite(fTrack) && std::fabs(fTrack) < 1.0e6F) {
        const POINT origin = T_NAV_ptOffsetFromCenter(
            pNVI, nav_task::g_tNavData.s_bRecalculate ? nav_task::g_tNavData.s_ptRecalculateOrigin : pOrigin->pt);
        const S64 R = nGroundMM(pNVI, fOffCourse);
        const S32 T = static_cast<S32>(fTrack);
        // The off-course limit is a closed band around the leg. With a track of 90, the
        // destination gets the half circle from 0 to 180 through 90, facing onward, and the origin
        // the half from 180 to 360 through 270, facing back.
        vPerspectiveArc(pNVI, dest, R, T - 90, T + 90);
        vPerspectiveArc(pNVI, origin, R, T + 90, T + 270);
        // The two straight sides join the ends of the half circles, at right angles to the track;
        // for a track of 90 they run at 0 and 180 degrees from the leg.
        for (S32 a : {T - 90, T + 90}) {
            vPerspectiveSegment(pNVI, ptOnCircle(origin, R, a), ptOnCircle(dest, R, a));
        }
    }
    T_NAV_vResetPen(pNVI);
}

void vRenderPerspectiveRoute(NAV_VIEW_INFO *pNVI)
{
    const ROUTE *pRoute = nav_task::pGetCurrentRoute();
    const U32 u32Count = std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS);
    if (u32Count == 0) {
        return;
    }
    // With the final latch set and no MOB active, the route gives way to one thin line from its
    // last waypoint to the boat.
    if (T_NAV_u16GetMOBWaypoint() == 0xFFFF && bFetchFinalLatch()) {
        const WAYPOINT *pLast = T_NAV_pGetUsedWaypoint(pRoute->anWaypoint[u32Count - 1]);
        if (pLast != nullptr) {
            vWidePen(pNVI, 20, 1);
            vPerspectiveSegment(pNVI, T_NAV_ptOffsetFromCenter(pNVI, pLast->pt),
                                T_NAV_ptOffsetFromCenter(pNVI, pNVI->ptBoatMM));
            T_NAV_vResetPen(pNVI);
        }
        return;
    }
    T_NAV_vRenderPerspectiveSkipedLeg(nav_task::pGetTravelledSavedRoute(), pNVI);
    // Both counts are clamped, the used one to the array size and the target to the used count, so
    // that the slices taken below stay inside aOffsets.
    const U32 nUsed = std::min<U32>(nav_task::g_tNavData.s_nRoutePointUsed, nav_task::ROUTE_POINTS);
    const U32 nTarget = std::min<U32>(nav_task::g_tNavData.s_nRoutePointTarget, nUsed);
    POINT aOffsets[nav_task::ROUTE_POINTS];
    for (U32 i = 0; i < nUsed; ++i) {
        aOffsets[i] = T_NAV_ptOffsetFromCenter(pNVI, nav_task::g_tNavData.s_ptRoutePoint[i]);
    }
    U32 u32Palette = 0;
    const bool bPalette1 = H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr) && u32Palette == 1;
    // The line is drawn in up to three pieces that share their end points. With 6 points used and
    // target 3, points 0 to 2 come first, then the leg from 2 to 3 in its own colour, then 3 to 5.
    // With target 0 the whole line takes the last colour.
    if (nTarget >= 1) {
        (void)gr_SetColor(&pNVI->GrContext, 7);
        T_NAV_vRenderPerspectivePolyLineMM(aOffsets, static_cast<S32>(nTarget), pNVI);
        if (nTarget < nUsed) {
            (void)gr_SetColor(&pNVI->GrContext, bPalette1 ? 0 : 24);
            T_NAV_vRenderPerspectivePolyLineMM(&aOffsets[nTarget - 1], 2, pNVI);
        }
    }
    if (nUsed > nTarget) {
        (void)gr_SetColor(&pNVI->GrContext, nDirect(238));
        T_NAV_vRenderPerspectivePolyLineMM(&aOffsets[nTarget], static_cast<S32>(nUsed - nTarget), pNVI);
    }
    T_NAV_vResetPen(pNVI);
}

void vRenderPerspectiveTracks(NAV_VIEW_INFO *pNVI)
{
    S32 nIndex = -1;
    TRACK_HEADER *pHeader = nullptr;
    while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, pNVI->nHorizonMM, &nIndex, &pHeader)) {
        // A loaded track is released before the scan goes on to the next one; a failed load has
        // nothing to release.
        TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
        if (pTrack != nullptr) {
            T_NAV_vRenderPerspectiveTrack(pTrack, pNVI, FALSE,
                                          static_cast<U32>(T_NAV_nGetTrackStyle(static_cast<U32>(nIndex))),
                                          static_cast<U32>(T_NAV_nGetTrackColor(static_cast<U32>(nIndex))));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
    // Starting values for the style and colour of the current track; the results of the two
    // fetches are deliberately not tested.
    U32 u32Style = 2;
    U32 u32Colour = 9;
    (void)H_DATABASE_bFetchU32(FCID("SNCP"), &u32Style, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SNCC"), &u32Colour, nullptr, nullptr);
    // The current track comes after the stored ones, so it lies on top where they cross.
    T_NAV_vRenderPerspectiveTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, u32Style, u32Colour);
}

// The names put in one frame. Two waypoints a few metres apart (a mark and
// the route start made beside it) stand on almost the same pixel, and their
// names would be drawn one over the other.
struct PLACED_NAMES {
    // The edges are inclusive: a box of width W starting at x ends at x + W - 1.
    struct BOX {
        S32 left, right, bottom, top; // pixels, y upward
    };
    static constexpr U32 MAX = 32; // names further on are drawn where they fall
    BOX a[MAX];
    // Number of boxes in use; the entries of a beyond it are not initialised.
    U32 n = 0;
};

// The row the text's baseline takes: its own, or lifted over every name
// already put that its box would meet. Each lift moves the box above one of
// them, so it ends after at most as many passes as there are names.
S32 s32FreeBaseline(const PLACED_NAMES &placed, PLACED_NAMES::BOX box, S32 s32Descent)
{
    // One pass is not enough, since a lift can push the box into a name already checked in that
    // pass. The loop ends with the first pass that moves nothing.
    for (U32 pass = 0; pass <= placed.n; ++pass) {
        bool bMoved = false;
        for (U32 i = 0; i < placed.n; ++i) {
            const PLACED_NAMES::BOX &o = placed.a[i];
            // Boxes that share even one pixel row and column count as meeting, hence the + 1 in
            // the lift. A box at rows 100 to 112 meeting one at 95 to 107 moves to 108 to 120;
            // with a descent of 3 its baseline is then 111.
            if (box.left <= o.right && o.left <= box.right && box.bottom <= o.top && o.bottom <= box.top) {
                const S32 h = box.top - box.bottom;
                box.bottom = o.top + 1;
                box.top = box.bottom + h;
                bMoved = true;
            }
        }
        if (!bMoved) {
            break;
        }
    }
    return box.bottom + s32Descent;
}

// A symbol standing on P with its text centred above it; with pPlaced the
// text keeps clear of the names put before it, and is added to them.
void vStandingIcon(NAV_VIEW_INFO *pNVI, const ICON *pIcon, POINT P, G_TEXT text, COLOR colText,
                   PLACED_NAMES *pPlaced = nullptr)
{
    // P is the foot of the symbol: the picture is centred on its column and rises from its row, as
    // y grows upward.
    const POINT at = {P.x - (pIcon->nWidth - 1) / 2, P.y};
    G_ICON_vPut(pNVI->pBitmap, pIcon, &at);
    const S32 W = static_cast<S32>(G_STRING_u32GetWidth(pFont14(), text));
    POINT ptText = {P.x + 1 - W / 2, P.y + 1 + pIcon->nHeight};
    // An empty text takes no room, so it neither moves nor leaves a box in the list.
    if (pPlaced != nullptr && W > 0) {
        const S32 s32Descent = static_cast<S32>(G_FONTS_u32GetDescenderHeight(pFont14()));
        const S32 s32Ascent = static_cast<S32>(G_STRING_u32GetInkAbove(pFont14(), text));
        // The box reaches from the font's descent below the baseline to this text's own ink above
        // it, so short letters do not reserve more height than they use.
        const PLACED_NAMES::BOX box = {ptText.x, ptText.x + W - 1, ptText.y - s32Descent, ptText.y + s32Ascent};
        ptText.y = s32FreeBaseline(*pPlaced, box, s32Descent);
        // Once the list is full, later names still avoid the recorded ones but no longer each
        // other.
        if (pPlaced->n < PLACED_NAMES::MAX) {
            pPlaced->a[pPlaced->n++] = {box.left, box.right, ptText.y - s32Descent, ptText.y + s32Ascent};
        }
    }
    G_STRING_vPut(pNVI->pBitmap, colText, &ptText, pFont14(), text);
}

void vRenderPerspectiveWaypoint(NAV_VIEW_INFO *pNVI, S32 nIndex, const WAYPOINT *pWaypoint, PLACED_NAMES *pPlaced)
{
    const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
    // Slots with a status outside this range are skipped, as are points outside the view; neither
    // reserves room for a name.
    if (pWaypoint->u8Status < NAV_SLOT_WAYPOINT || pWaypoint->u8Status > NAV_SLOT_MOB ||
        !T_NAV_bPerspectiveVisible(pNVI, off)) {
        return;
    }
    const ROUTE *pRoute = nav_task::pGetCurrentRoute();
    const U32 u32Count = std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS);
    // Start and end pins need a route of at least two points. If one slot is both ends, as on a
    // round trip, the start pin wins in the choice below.
    const bool bStart = u32Count >= 2 && pRoute->anWaypoint[0] == nIndex;
    const bool bEnd = u32Count >= 2 && pRoute->anWaypoint[u32Count - 1] == nIndex;
    U32 u32Palette = 0;
    const bool bPalette1 = H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr) && u32Palette == 1;
    // Both sets hold the same pictures; the flag marks the start in every
    // palette, so that the route's ends read the same way round.
    const ICON *pPin = bStart  ? (bPalette1 ? &Wpt_pin_start_icon : &Wpt_pin_start_wht_icon)
                       : bEnd  ? (bPalette1 ? &Wpt_pin_end_icon : &Wpt_pin_end_wht_icon)
                               : (bPalette1 ? &Wpt_pin_blk_icon : &Wpt_pin_icon);
    char acName[kPinNameChars + 2] = {};
    T_NAV_vNameHeadInLanguageForm(pWaypoint->sName, NAV_WAYPOINT_NAME_BYTES, acName, static_cast<U32>(kPinNameChars));
    vStandingIcon(pNVI, pPin, T_NAV_ptPerspectivePixel(pNVI, off), G_TEXT::InForm(acName),
                  gCOLOR_pcolColorTable[bPalette1 ? 32 : 35], pPlaced);
}

void vRenderPerspectiveWaypoints(NAV_VIEW_INFO *pNVI)
{
    S32 nIndex = -1;
    WAYPOINT *pWaypoint = nullptr;
    // The list lives for one scan, so names avoid others of the same frame, and slots scanned
    // earlier keep the lower place.
    PLACED_NAMES placed;
    while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
        if (pWaypoint == nullptr) {
            continue;
        }
        const bool bShown = !pWaypoint->bHide && T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex));
        // A temporary waypoint is shown even when it is hidden or its group is switched off.
        if (bShown || pWaypoint->u8Status == NAV_SLOT_TEMPORARY) {
            vRenderPerspectiveWaypoint(pNVI, nIndex, pWaypoint, &placed);
        }
    }
}

void vRenderPerspectiveAis(NAV_VIEW_INFO *pNVI)
{
    BOOLEAN bShown = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bShown, nullptr, nullptr) || !bShown) {
        return;
    }
    // Held until the function returns. The overlay already holds RES_NAV_DATA here, so code that
    // needs both must take them in that order, or two tasks could block each other.
    L_MUTEX_Hold lock(RES_AIS_DATA);
    HIGHWAY_AIS_TARGET target{};
    // The first index that yields no target ends the loop, whereas a target without a position is
    // just passed over.
    for (S32 i = 0; T_NAV_bHighwayAisTarget(i, &target); ++i) {
        if (!target.bPosition) {
            continue;
        }
        const POINT off = T_NAV_ptOffsetFromCenter(pNVI, target.ptMM);
        if (T_NAV_bPerspectiveVisible(pNVI, off)) {
            // The call sign or MMSI is 8-bit text in every language.
            const G_STRING_IN_FORM label(target.acLabel);
            // No name list is passed, so target labels stay directly above their symbols and may
            // overlap waypoint names.
            vStandingIcon(pNVI, target.pIcon, T_NAV_ptPerspectivePixel(pNVI, off), label.text(),
                          gCOLOR_pcolColorTable[101]);
        }
    }
}

const ICON *pBoatArrow(const NAV_VIEW_INFO *pNVI)
{
    float fCompass = 0.0F;
    // Outside the bird's-eye cursor view, or without a usable non-zero compass value, the boat
    // gets the straight-ahead arrow.
    if (!T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ||
        !H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr) || fCompass == 0.0F ||
        !std::isfinite(fCompass)) {
        return s_apBoatArrows[0];
    }
    // The boat's heading relative to the view, with 5 added so that the division by 10 rounds to
    // the nearest picture. Heading 90 and compass 47 give 43, then 48, so index 4 and the
    // 40-degree arrow; 358 wraps to 3 and gives index 0.
    const double d = std::fmod(std::fmod(static_cast<double>(pNVI->fBoatHeading) - fCompass + 360.0, 360.0) + 365.0,
                               360.0);
    const S32 k = static_cast<S32>(d * 0.1);
    return s_apBoatArrows[k >= 0 && k <= 35 ? k : 0];
}

// The arrow squashed to lie on the water: its rows are pressed together
// into a buffer of the image's size and drawn from there.
void vRenderPerspectiveBoat(NAV_VIEW_INFO *pNVI)
{
    const ICON *pIcon = pBoatArrow(pNVI);
    const S32 w = pIcon->nWidth;
    const S32 h = pIcon->nHeight;
    const POINT P = T_NAV_ptPerspectivePixel(pNVI, T_NAV_ptOffsetFromCenter(pNVI, pNVI->ptBoatMM));
    // The image is centred on the boat's column and lowered by half its height times the lift, so
    // that the squashed arrow sits around the boat's point: a height of 40 lowers it by 14 rows.
    const POINT at = {P.x - w / 2, P.y - static_cast<S32>((h / 2) * kBoatLift)};
    if (at.y > static_cast<S64>(s_u32BirdeyeEdge)) {
        return;
    }
    // Four bytes per pixel; the icon's bitmap must be 32-bit and hold w * h pixels, since whole
    // rows are copied from it.
    const size_t nRow = static_cast<size_t>(w) * 4;
    auto *pBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(static_cast<U32>(nRow * static_cast<size_t>(h))));
    if (pBuffer == nullptr) {
        return;
    }
    // Squashing fills just the first part of the buffer. The remaining rows must be zero, or
    // leftover memory would be drawn with the arrow.
    std::memset(pBuffer, 0, nRow * static_cast<size_t>(h));
    // Further up the screen, above row 240, the arrow is pressed flatter.
    const float f = at.y <= 240 ? kBoatSquash : kBoatSquashHigh;
    const auto *pSource = static_cast<const U8 *>(pIcon->pBitmap);
    for (S32 r = 0; r < h; ++r) {
        // Several source rows can fall on one target row, and the last one copied stays. With
        // 0.7071, rows 0 to 3 go to 0, 0, 1 and 2, so row 1 replaces row 0.
        const S32 d = std::min(static_cast<S32>(static_cast<float>(r) * f), h - 1);
        std::memcpy(pBuffer + static_cast<size_t>(d) * nRow, pSource + static_cast<size_t>(r) * nRow, nRow);
    }
    const IMAGE32 image = {pBuffer, nullptr, w, h, ICON_PNG_IMAGE32};
    G_IMAGE32_vPut(pNVI->pBitmap, &image, &at);
    H_MEMORY_vFree(pBuffer);
}

// The outline's lower-right corner in the view's own frame: the ground
// point that the bird's-eye projection puts on (right clip column, row 0).
POINT ptOutlineCorner(NAV_VIEW_INFO *p3D, S32 nClipRight)
{
    // Searches both axes at once by halving: for an eye offset of 1024 the start is (512, -512)
    // and the corrections are 256, 128 and so on down to 1. It stops on an exact hit or when the
    // step reaches 0, which bounds the loop.
    S32 step = p3D->nEyeOffsetMM / 2;
    POINT wv = {step, -step};
    for (;;) {
        // The conversion overwrites its argument, so a copy is projected and wv keeps the ground
        // point.
        POINT px = wv;
        U_NAV_vConvertMMToHighwayViewPixel(&px, 0, &p3D->RotContext, &p3D->CenterOffset, p3D->nPixelsPerMMM,
                                           p3D->nEyeOffsetMM);
        if ((px.x == nClipRight && px.y == 0) || step <= 0) {
            return wv;
        }
        step /= 2;
        wv.x += px.x < nClipRight ? step : (px.x > nClipRight ? -step : 0);
        wv.y += px.y < 0 ? step : (px.y > 0 ? -step : 0);
    }
}

// Unlike ptOnCircle, this adds half a unit before the shift, so coordinates round to the nearest:
// 1.5 becomes 2 instead of 1.
POINT ptRounded(S64 r, S32 a)
{
    return POINT{static_cast<S32>((r * U_NAV_nIntSin(a) + 0x8000) >> 16),
                 static_cast<S32>((r * U_NAV_nIntCos(a) + 0x8000) >> 16)};
}

// The angle (0..63 degrees from ahead) at which the horizon meets the
// pane's right edge.
S32 nHorizonCornerAngle(NAV_VIEW_INFO *p3D, S32 nClipRight)
{
    S32 a = 32;
    S32 step = 32;
    // The step is halved before use, so the angle moves from 32 by 16, 8, 4, 2 and 1 and stays
    // within 1 to 63. The outline's point array depends on that upper limit.
    while (step > 0) {
        POINT px = ptRounded(p3D->nHorizonMM, a);
        U_NAV_vConvertMMToHighwayViewPixel(&px, 0, &p3D->RotContext, &p3D->CenterOffset, p3D->nPixelsPerMMM,
                                           p3D->nEyeOffsetMM);
        step /= 2;
        if (px.x == nClipRight) {
            break;
        }
        a += px.x < nClipRight ? step : -step;
    }
    return std::clamp(a, 0, 63);
}

} // namespace

S32 T_NAV_nHighwayRingScale(S32 nChartScale)
{
    // Two scales finer than the view, but no finer than the table goes.
    return std::max(nChartScale - 2, CHART_SCALE_MIN);
}

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI)
{
    T_NAV_vInitLinePatterns();
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        // Later items are painted over earlier ones, so rings and grid lie below the route and
        // tracks, and the waypoint and target symbols with their texts lie above them.
        vRenderPerspectiveWaypointTarget(pNVI);
        vRenderPerspectiveWaypointGrid(pNVI);
        vRenderPerspectiveAlarmLimits(pNVI);
        vRenderPerspectiveRoute(pNVI);
        vRenderPerspectiveTracks(pNVI);
        vRenderPerspectiveWaypoints(pNVI);
        vRenderPerspectiveAis(pNVI);
    }
    vRenderPerspectiveBoat(pNVI);
}

// Fills pPosts, which must have room for HIGHWAY_COMPASS_POSTS entries, and returns how many were
// used; posts outside the sides of the view leave no gap in the array.
S32 T_NAV_nHighwayCompassPosts(NAV_VIEW_INFO *pNVI, HIGHWAY_COMPASS_POST *pPosts)
{
    // The variation stays 0 unless magnetic headings are selected and a plausible value is stored.
    // Posts are then labelled with A but placed at A + m.
    S32 m = 0;
    U32 u32Unit = 0;
    float fVariation = 0.0F;
    if (H_DATABASE_bFetchU32(FCID("SUHD"), &u32Unit, nullptr, nullptr) && u32Unit == U_DEG_MAGNETIC &&
        H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) && std::isfinite(fVariation) &&
        std::fabs(fVariation) <= 180.0F) {
        m = static_cast<S32>(lrintf(fVariation));
    }
    const S32 h = static_cast<S32>(lrintf(std::isfinite(pNVI->fHeading) ? pNVI->fHeading : 0.0F));
    // The first post stands 30 degrees left of the heading, rounded to a 5-degree mark: heading 47
    // without variation gives 45 + 330 = 375, so 15. The added 360 and second modulo bring a
    // negative remainder back into 0 to 359.
    const S32 A0 = ((((h - m) / 5) * 5 + 330) % 360 + 360) % 360;
    const S32 nScale = pNVI->nChartScale;
    S32 n = 0;
    for (S32 i = 0; i < HIGHWAY_COMPASS_POSTS; ++i) {
        const S32 A = (A0 + 5 * i) % 360;
        // The posts stand on a circle whose radius follows the chart scale: 4 * 65536 units at
        // scale 22, halved for each scale below and doubled for each above, so scale 20 gives
        // 65536.
        S64 x = 4 * static_cast<S64>(U_NAV_nIntSin(A + m));
        S64 y = 4 * static_cast<S64>(U_NAV_nIntCos(A + m));
        if (nScale < 22) {
            x >>= 22 - nScale;
            y >>= 22 - nScale;
        } else {
            x <<= nScale - 22;
            y <<= nScale - 22;
        }
        const POINT off = {static_cast<S32>(x), static_cast<S32>(y)};
        const U32 u = T_NAV_u32PerspectiveTests(pNVI, off);
        // Both side tests must pass for a post to be kept; any other result bits are ignored.
        if ((u & (PERSPECTIVE_RIGHT | PERSPECTIVE_LEFT)) != (PERSPECTIVE_RIGHT | PERSPECTIVE_LEFT)) {
            continue;
        }
        HIGHWAY_COMPASS_POST &post = pPosts[n++];
        post.nAngle = A;
        post.ptPixel = T_NAV_ptPerspectivePixel(pNVI, off);
        post.bLarge = A % 15 == 0 ? TRUE : FALSE;
        post.pDirection = A == 0     ? Direction_N
                          : A == 90  ? Direction_E
                          : A == 180 ? Direction_S
                          : A == 270 ? Direction_W
                                     : nullptr;
        // A lies in 0 to 359, so there are three digits, such as 045. They are then widened in
        // place, for which acDigits must have the room.
        std::snprintf(post.acDigits, sizeof post.acDigits, "%03d", static_cast<int>(A));
        U_WSTRING_vReplaceNarrowWithWide(post.acDigits);
    }
    return n;
}

G_TEXT T_NAV_textHighwayCompassLabel(const HIGHWAY_COMPASS_POST *pPost)
{
    return pPost->pDirection != nullptr ? G_TEXT(pPost->pDirection) : G_TEXT::InForm(pPost->acDigits);
}

const char *T_NAV_pcHighwayCompassLabel(const HIGHWAY_COMPASS_POST *pPost)
{
    return T_NAV_textHighwayCompassLabel(pPost).pc();
}

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI)
{
    HIGHWAY_COMPASS_POST aPosts[HIGHWAY_COMPASS_POSTS];
    const S32 n = T_NAV_nHighwayCompassPosts(pNVI, aPosts);
    const FONT_DEF *pFont = pFont14();
    for (S32 i = 0; i < n; ++i) {
        POINT P = aPosts[i].ptPixel;
        // The edge is taken from the projected row before the shift below, and it just goes down
        // from frame to frame. Negative rows are excluded first, as the cast would turn them into
        // huge values.
        if (P.y >= 0 && static_cast<U32>(P.y) < s_u32BirdeyeEdge) {
            s_u32BirdeyeEdge = static_cast<U32>(P.y);
        }
        if (T_INFO_u32XOrigin() == 0) {
            P.y -= 79;
        }
        const POINT at = {P.x - 1, P.y};
        G_ICON_vPut(pNVI->pBitmap, aPosts[i].bLarge ? &PostLrg_icon : &PostSm_icon, &at);
        if (aPosts[i].bLarge) {
            const G_TEXT label = T_NAV_textHighwayCompassLabel(&aPosts[i]);
            const S32 W = static_cast<S32>(G_STRING_u32GetWidth(pFont, label));
            POINT text = {P.x - 1 + 5 - W / 2, P.y + PostLrg_icon.nHeight + 4};
            G_STRING_vPut(pNVI->pBitmap, gCOLOR_pcolColorTable[35], &text, pFont, label);
        }
    }
}

void T_NAV_vRender3DViewOutline(NAV_VIEW_INFO *pNVI)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    BOOLEAN bShown = FALSE;
    if ((eView != CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY && eView != CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) ||
        !H_DATABASE_bFetchBoolean(FCID("SPVO"), &bShown, nullptr, nullptr) || !bShown) {
        return;
    }
    NAV_VIEW_INFO nvi3D{};
    S32 nClipRight = 0;
    // The geometry of the bird's-eye pane is read from the database, and the outline needs every
    // value. The limit on the eye offset keeps the fourfold horizon distance well inside 32 bits.
    if (!H_DATABASE_bFetchS32(FCID("IBCR"), &nClipRight, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("IBCX"), &nvi3D.CenterOffset.x, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("IBCY"), &nvi3D.CenterOffset.y, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("IBEO"), &nvi3D.nEyeOffsetMM, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("IBPM"), &nvi3D.nPixelsPerMMM, nullptr, nullptr) || nvi3D.nEyeOffsetMM <= 0 ||
        nvi3D.nEyeOffsetMM > (1 << 20) || nvi3D.nPixelsPerMMM <= 0) {
        return;
    }
    (void)gr_ResetRotationContext(&nvi3D.RotContext);
    nvi3D.nHorizonMM = 4 * nvi3D.nEyeOffsetMM;

    POINT ptEye = pNVI->ptBoatMM;
    float fHeading = pNVI->fBoatHeading;
    BOOLEAN bCursor = FALSE;
    S32 nLat = 0;
    S32 nLon = 0;
    float fCursorHeading = 0.0F;
    // The eye is the cursor's only while the bird's-eye pane holds it: the
    // chart cursor in the other pane leaves the outline on the boat.
    if (T_NAV_bIsMyBirdsEyeCursorView(eView, UNKNOWN_SPLIT) &&
        H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
        H_DATABASE_bFetchS32(FCID("ICLN"), &nLon, nullptr, nullptr) &&
        H_DATABASE_bFetchS32(FCID("ICLT"), &nLat, nullptr, nullptr) &&
        H_DATABASE_bFetchFloat(FCID("ICHD"), &fCursorHeading, nullptr, nullptr)) {
        // Longitude is x and latitude is y. Position and heading switch together, so a failed
        // fetch leaves both on the boat.
        ptEye = POINT{nLon, nLat};
        fHeading = fCursorHeading;
    }
    const POINT O = T_NAV_ptOffsetFromCenter(pNVI, ptEye);
    const POINT wv = ptOutlineCorner(&nvi3D, nClipRight);
    const S64 R = nvi3D.nHorizonMM;
    const S32 a = nHorizonCornerAngle(&nvi3D, nClipRight);
    const S32 n = a / 8;
    // Exactly enough: the corner angle is at most 63, so n is at most 7, and 3 points, 2 * 7 + 1
    // on the arc and 2 to close make 20. A finer arc step needs a larger array.
    POINT aPoints[20];
    S32 nPoints = 0;
    aPoints[nPoints++] = POINT{-wv.x, wv.y};
    aPoints[nPoints++] = wv;
    aPoints[nPoints++] = ptRounded(R, a);
    // The horizon runs from right to left in 8-degree steps; an angle of 50 gives 48 down to -48.
    // The left half mirrors the right one, so that rounding cannot make the outline lopsided.
    for (S32 k = n; k >= -n; --k) {
        const POINT p = ptRounded(R, 8 * std::abs(k));
        aPoints[nPoints++] = POINT{k < 0 ? -p.x : p.x, p.y};
    }
    const POINT c = ptRounded(R, a);
    aPoints[nPoints++] = POINT{-c.x, c.y};
    // Repeats the first point, which closes the line along the bottom.
    aPoints[nPoints++] = POINT{-wv.x, wv.y};
    GP_ROTCONTEXT rot{};
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, -(std::isfinite(fHeading) ? fHeading : 0.0F));
    // The shape was built looking along +y from the origin; it is turned to the heading first and
    // then moved to the eye.
    for (S32 i = 0; i < nPoints; ++i) {
        POINT t{};
        U_NAV_vRotatePoint(&rot, &aPoints[i], &t);
        aPoints[i] = ptAdd(O, t.x, t.y);
    }
    vWidePen(pNVI, 32);
    T_NAV_vRenderPolyLineMM(aPoints, nPoints, pNVI);
    T_NAV_vResetPen(pNVI);
}

// Puts the edge back to its starting value; otherwise the lowest row seen in one test would decide
// whether the next one draws the boat.
void T_NAV_vResetHighwayForTest(void)
{
    s_u32BirdeyeEdge = 480;
}

U32 T_NAV_u32BirdeyeEdgeForTest(void)
{
    return s_u32BirdeyeEdge;
}
