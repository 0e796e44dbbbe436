// Perspective lines: every offset is tested in Mercator metres before it is
// projected, and a segment is clipped to the view only when an end is
// outside, so that the projection never sees a point at or behind the eye.
#include "t_nav_perspective.h"

#include <algorithm>
#include <cstdlib>

#include "g_icon.h"
#include "g_icons.h"
#include "t_nav_lines.h"
#include "t_nav_overlay.h"
#include "t_nav_priv.h"
#include "u_nav.h"

namespace {

// Both icon tables are indexed by the 0 to 10 that vTrackDot works out, so their length and its
// clamp must change together.
const ICON *const s_pCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2, &Wpt_Temp3, &Wpt_Temp4,
                                                   &Wpt_Temp5, &Wpt_Temp6, &Wpt_Temp7, &Wpt_Temp8,
                                                   &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
const ICON *const s_pSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2, &Wpt_Save3, &Wpt_Save4,
                                                 &Wpt_Save5, &Wpt_Save6, &Wpt_Save7, &Wpt_Save8,
                                                 &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};

// One step of a perspective polyline from A (tests ua) to B (tests ub):
// drawn when bDraw, else the pen only follows. The pen is left at B's
// visible end when there is one.
void vStep(NAV_VIEW_INFO *pNVI, POINT a, U32 ua, POINT b, U32 ub, bool bDraw)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    // The pen already stands on A's pixel here, left there by the step before, so one line to B is
    // enough.
    if (ua == PERSPECTIVE_VISIBLE && ub == PERSPECTIVE_VISIBLE) {
        const POINT p = T_NAV_ptPerspectivePixel(pNVI, b);
        (void)(bDraw ? gr_DrawAbsLine(gc, p.x, p.y) : gr_SetAbsPenPos(gc, p.x, p.y));
        return;
    }
    if (ua != PERSPECTIVE_VISIBLE) {
        // The bits say which tests an end passed, so a bit missing from the union means both ends
        // failed the same test: the whole segment lies on one outer side and cannot cross the
        // view.
        const U32 both = ua | ub;
        if ((both & PERSPECTIVE_RIGHT) == 0 || (both & PERSPECTIVE_LEFT) == 0 || (both & PERSPECTIVE_BACK) == 0) {
            return;
        }
        // Both ends lie between the side lines but beyond the horizon. With an end outside a side
        // line the segment may still come nearer, so that case goes on to the clip.
        if ((ua & ub & (PERSPECTIVE_RIGHT | PERSPECTIVE_LEFT)) == (PERSPECTIVE_RIGHT | PERSPECTIVE_LEFT) &&
            (both & PERSPECTIVE_HORIZON) == 0) {
            return;
        }
    }
    // The clip gets copies, so that b is still unclipped for the last branch.
    POINT cb = b;
    POINT ca = a;
    if (U_NAV_bClipLineToHighwayView(&cb, &ca, &pNVI->RotContext, pNVI->nEyeOffsetMM)) {
        // A lay outside or the step was clipped, so the pen may stand anywhere; it is put down at
        // the clipped start before the line is drawn.
        const POINT pa = T_NAV_ptPerspectivePixel(pNVI, ca);
        const POINT pb = T_NAV_ptPerspectivePixel(pNVI, cb);
        (void)gr_SetAbsPenPos(gc, pa.x, pa.y);
        (void)(bDraw ? gr_DrawAbsLine(gc, pb.x, pb.y) : gr_SetAbsPenPos(gc, pb.x, pb.y));
    } else if (ub == PERSPECTIVE_VISIBLE) {
        // Nothing was drawn, yet the pen must stand on B: the next step draws straight from the
        // pen when both of its ends are visible.
        const POINT pb = T_NAV_ptPerspectivePixel(pNVI, b);
        (void)gr_SetAbsPenPos(gc, pb.x, pb.y);
    }
}

// Chooses the dot's icon by its row, so that dots change with their height on the pane. With
// CenterOffset.y 220, a point at y 100 gives 100 * 11 / 220 = 5, the sixth icon; y 220 gives 11,
// clamped to 10, and a y above the pane gives 0. The minimum of 1 keeps the division from dividing
// by zero.
void vTrackDot(NAV_VIEW_INFO *pNVI, POINT p, BOOLEAN bCurrentTrack)
{
    const S32 nY = std::max<S32>(pNVI->CenterOffset.y, 1);
    const S32 n = std::clamp<S32>(static_cast<S32>((static_cast<S64>(p.y) * 11) / nY), 0, 10);
    const POINT at = {p.x - 1, p.y - 1};
    G_ICON_vPut(pNVI->pBitmap, bCurrentTrack ? s_pCurrentTrackpointIcons[n] : s_pSavedTrackpointIcons[n], &at);
}

} // namespace

U32 T_NAV_u32PerspectiveTests(const NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    POINT t{};
    U_NAV_vRotatePoint(&pNVI->RotContext, &ptOffset, &t);
    // 64 bits, because 2x and 4E may pass the 32-bit range. The tests are written doubled so that
    // no half is rounded away: the side lines meet at (0, -E) and are E apart at y = 0. With E =
    // 1000 the turned point (600, 0) fails RIGHT, as 1200 > 1000, and passes the other three: bits
    // 14, not visible.
    const S64 E = pNVI->nEyeOffsetMM;
    const S64 x = t.x;
    const S64 y = t.y;
    U32 u = 0;
    u |= (2 * x - y <= E) ? PERSPECTIVE_RIGHT : 0;
    u |= (2 * x + y >= -E) ? PERSPECTIVE_LEFT : 0;
    u |= (2 * y >= -E) ? PERSPECTIVE_BACK : 0;
    // The horizon test uses the unturned offset, since turning does not change a distance. When 4E
    // no longer fits the S32 parameter the test counts as failed and nothing is visible.
    const S64 h = 4 * E;
    u |= (h <= 0x7FFFFFFF && U_NAV_bDistanceLessThanOrEqual(ptOffset, static_cast<S32>(h))) ? PERSPECTIVE_HORIZON : 0;
    return u;
}

BOOLEAN T_NAV_bPerspectiveVisible(const NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    return T_NAV_u32PerspectiveTests(pNVI, ptOffset) == PERSPECTIVE_VISIBLE ? TRUE : FALSE;
}

POINT T_NAV_ptPerspectivePixel(NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    // Converts the by-value parameter in place, so the caller's offset stays in metres. Call it
    // with an offset that passed the four tests or came out of the clip.
    U_NAV_vConvertMMToHighwayViewPixel(&ptOffset, 0, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM,
                                       pNVI->nEyeOffsetMM);
    return ptOffset;
}

void T_NAV_vRenderPerspectivePolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI)
{
    if (pptBuffer == nullptr || nPointCount < 2) {
        return;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    // When the first point is outside, the pen is left alone; vStep puts it down at the first
    // clipped end. The colour is the caller's, and the brush and size 2 stay set afterwards, so
    // the caller resets the pen after its last line.
    U32 ua = T_NAV_u32PerspectiveTests(pNVI, pptBuffer[0]);
    if (ua == PERSPECTIVE_VISIBLE) {
        const POINT p = T_NAV_ptPerspectivePixel(pNVI, pptBuffer[0]);
        (void)gr_SetAbsPenPos(gc, p.x, p.y);
    }
    (void)gr_SetDrawingTool(gc, BRUSH);
    (void)gr_SetPixelSize(gc, 2);
    for (S32 i = 1; i < nPointCount; ++i) {
        const U32 ub = T_NAV_u32PerspectiveTests(pNVI, pptBuffer[i]);
        vStep(pNVI, pptBuffer[i - 1], ua, pptBuffer[i], ub, true);
        ua = ub;
    }
}

void T_NAV_vRenderPerspectiveTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color)
{
    if (pTrack == nullptr) {
        return;
    }
    if (bCurrentTrack && T_NAV_bCurrentTrackHidden()) {
        return;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    const T_NAV_PROJECTOR proj(pNVI);
    // Style 0 draws separate dots; the other styles draw lines.
    if (u32Style == 0) {
        // Far enough from the pane that the first visible point passes the spacing test below.
        POINT last = {-1000, -1000};
        T_NAV_vForEachTrackOffset(pTrack, proj, [&](POINT off, TRACKPOINT_TYPE e) {
            if (!T_NAV_bPerspectiveVisible(pNVI, off)) {
                return;
            }
            const POINT p = T_NAV_ptPerspectivePixel(pNVI, off);
            // Thins the dots: a point must be more than 3 pixels from the last kept one in x or in
            // y. After (100, 50), the point (103, 53) is passed over and (104, 50) is kept.
            if (std::abs(p.x - last.x) > 3 || std::abs(p.y - last.y) > 3) {
                last = p;
                if (e == TRACKPOINT_NORMAL) {
                    vTrackDot(pNVI, p, bCurrentTrack);
                }
            }
        });
        return;
    }
    // A saved track needs two points for a line. The current track does with one, because its last
    // line runs to the boat.
    if (pTrack->sHeader.u16Count < (bCurrentTrack ? 1 : 2)) {
        return;
    }
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
    T_NAV_vStartTrackPen(pNVI, u32Style, u32Color);
    bool bFirst = true;
    POINT a{};
    U32 ua = 0;
    TRACKPOINT_TYPE ea = TRACKPOINT_INVALID;
    // Every step is handed on, whether its ends are visible or not: a line
    // between two points outside the view may still cross it.
    T_NAV_vForEachTrackOffset(pTrack, proj, [&](POINT b, TRACKPOINT_TYPE e) {
        const U32 ub = T_NAV_u32PerspectiveTests(pNVI, b);
        if (bFirst) {
            if (ub == PERSPECTIVE_VISIBLE) {
                const POINT p = T_NAV_ptPerspectivePixel(pNVI, b);
                (void)gr_SetAbsPenPos(gc, p.x, p.y);
            }
            bFirst = false;
        } else {
            // A line needs normal points at both ends; otherwise the pen moves on without drawing
            // and the gap stays open.
            vStep(pNVI, a, ua, b, ub, ea == TRACKPOINT_NORMAL && e == TRACKPOINT_NORMAL);
        }
        a = b;
        ua = ub;
        ea = e;
    });
    // bFirst still set means the scan gave no point, so there is nothing to join to the boat.
    if (bCurrentTrack && !bFirst) {
        const POINT b = proj.ptOffset(pNVI->ptBoatMM);
        vStep(pNVI, a, ua, b, T_NAV_u32PerspectiveTests(pNVI, b), ea == TRACKPOINT_NORMAL);
    }
    T_NAV_vResetPen(pNVI);
}

void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE *pRoute, NAV_VIEW_INFO *pNVI)
{
    if (pRoute == nullptr) {
        return;
    }
    // Draws the legs of pRoute that touch a waypoint the current route does not hold. With pRoute
    // A, B, C, D and the current route S, C, D, the legs S-A, A-B and B-C are drawn and C-D is
    // not. Counts are cut to the array size before they index anything.
    const ROUTE *pCurrent = nav_task::pGetCurrentRoute();
    const U32 u32Current = std::min<U32>(pCurrent->nCount, NAV_ROUTE_WAYPOINTS);
    const U32 u32Count = std::min<U32>(pRoute->nCount, NAV_ROUTE_WAYPOINTS);
    bool abSkip[NAV_ROUTE_WAYPOINTS] = {};
    POINT aOffsets[NAV_ROUTE_WAYPOINTS] = {};
    bool abKnown[NAV_ROUTE_WAYPOINTS] = {};
    for (U32 k = 0; k < u32Count; ++k) {
        const U16 u16Slot = pRoute->anWaypoint[k];
        abSkip[k] = std::find(pCurrent->anWaypoint, pCurrent->anWaypoint + u32Current, u16Slot) ==
                    pCurrent->anWaypoint + u32Current;
        const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(u16Slot);
        // A slot that holds no waypoint has no position, so the legs on both sides of it are left
        // out.
        if (pWaypoint != nullptr) {
            aOffsets[k] = T_NAV_ptOffsetFromCenter(pNVI, pWaypoint->pt);
            abKnown[k] = true;
        }
    }
    (void)gr_SetColor(&pNVI->GrContext, 7);
    auto leg = [&](POINT a, POINT b) {
        POINT ab[2] = {a, b};
        T_NAV_vRenderPerspectivePolyLineMM(ab, 2, pNVI);
    };
    if (u32Count > 0 && abSkip[0] && abKnown[0] && u32Current > 0) {
        const WAYPOINT *pStart = T_NAV_pGetUsedWaypoint(pCurrent->anWaypoint[0]);
        if (pStart != nullptr) {
            leg(T_NAV_ptOffsetFromCenter(pNVI, pStart->pt), aOffsets[0]);
        }
    }
    for (U32 k = 1; k < u32Count; ++k) {
        if ((abSkip[k - 1] || abSkip[k]) && abKnown[k - 1] && abKnown[k]) {
            leg(aOffsets[k - 1], aOffsets[k]);
        }
    }
    T_NAV_vResetPen(pNVI);
}
