// The highway view on the view task. Background and grid are drawn only
// when scale, target, heading, pane position or layer change; otherwise the
// saved picture is copied and only the overlay, sky and compass are drawn.
#include "t_chart_highway.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "g_box.h"
#include "g_line.h"
#include "h_database.h"
#include "item_priority.h"
#include "nv_conv.h"
#include "shell_peers.h"
#include "t_chart_cache.h"
#include "t_info.h"
#include "t_nav_highway.h"
#include "t_nav_overlay.h"
#include "t_nav_perspective.h"
#include "t_nav_priv.h"
#include "u_datum.h"
#include "u_nav.h"

// Writes in this file whose result is cast away ((void)): highway display values at P_NORMAL: a test-mode owner
// is meant to win; the next frame writes again.

using namespace chart_cache;

namespace {

// Half-widths of the sky's lower rows from the centre column: the ground
// meets the sky in a rounded dome.
constexpr U32 au32SkyStepX[10] = {328, 308, 288, 269, 245, 218, 188, 154, 172, 36};
// The ten step rows are 375 to 384, directly below the solid band that begins at HIGHWAY_SKY_ROW
// (385).
constexpr S32 kSkyFirstStepRow = 375;
// Together with HIGHWAY_SKY_ROW this reaches the top of the screen: 385 + 95 = 480. Change the two
// together.
constexpr S32 kSkyRows = 95;
// 1e-4 degree: a heading change the picture cannot show.
constexpr float kHeadingTolerance = 1.0e-4F;

// The frame whose background s_SavedBuffer holds; its values count only while s_bSaved is true.
NAV_VIEW_INFO s_SavedHighwayNVI{};
S32 s_nLastCenterX = -1;
// The saved picture holds this view's background (cleared by anything that
// may have written over it).
bool s_bSaved = false;

void vPublish(const char *pcKey, S32 s32Value)
{
    (void)H_DATABASE_bUpdateEverythingS32(nav_task::fcidOf(pcKey), s32Value, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
}

// Brings a heading into one turn, so that equal directions compare equal in bReuseSaved: 725
// becomes 5 and -90 becomes 270. A value that is not finite becomes 0.
float fCompassDegrees(float f)
{
    if (!std::isfinite(f)) {
        return 0.0F;
    }
    // fmod keeps the sign of its argument, hence the added turn for negative results below.
    f = std::fmod(f, 360.0F);
    return f < 0.0F ? f + 360.0F : f;
}

// Narrows a bound: bUpper takes the smaller, else the larger.
void vBound(S64 v, bool bUpper, S64 *pMin, S64 *pMax)
{
    if (bUpper) {
        *pMax = std::min(*pMax, v);
    } else {
        *pMin = std::max(*pMin, v);
    }
}

// One side of the visible stretch: n / d bounds the free coordinate, as an
// upper bound when d has the sign bUpperWhenPositive names.
void vSide(S64 n, S64 d, bool bUpperWhenPositive, S64 *pMin, S64 *pMax)
{
    // A zero divisor means that this side runs parallel to the line, so it sets no bound, and the
    // integer division must not be reached.
    if (d != 0) {
        // Dividing an inequality by a negative number turns it round, so the sign of d decides
        // whether the quotient is an upper or a lower bound.
        vBound(n / d, (d > 0) == bUpperWhenPositive, pMin, pMax);
    }
}

// Intersects a line at distance nCoord from the target with a circle of radius 4 * E, the horizon
// distance, then narrows the stretch by the three sides in ad. Each side is a numerator and
// denominator pair, with its direction in abUpper.
BOOLEAN bLimits(S64 nCoord, S32 *pnMin, S32 *pnMax, S64 E, const std::array<S64, 6> &ad, const bool abUpper[3])
{
    // 64 bits are needed: E = 16384 already makes 16 * E * E equal to 2^32.
    const S64 r2 = 16 * E * E - nCoord * nCoord;
    // The line passes outside the circle, so nothing of it is visible and there is no root to
    // take.
    if (r2 < 0) {
        *pnMin = 0;
        *pnMax = 0;
        return FALSE;
    }
    const S64 r = static_cast<S64>(std::sqrt(static_cast<double>(r2)));
    S64 lo = -r;
    S64 hi = r;
    for (int i = 0; i < 3; ++i) {
        vSide(ad[2 * i], ad[2 * i + 1], abUpper[i], &lo, &hi);
    }
    *pnMin = static_cast<S32>(std::clamp<S64>(lo, INT32_MIN, INT32_MAX));
    *pnMax = static_cast<S32>(std::clamp<S64>(hi, INT32_MIN, INT32_MAX));
    // The sides can push lo past hi; the crossed limits are still written, so callers must test
    // the result before drawing.
    return lo < hi ? TRUE : FALSE;
}

// Takes offsets from the target. Perspective keeps straight lines straight, so projecting the two
// ends is enough.
void vLine(NAV_VIEW_INFO *pNVI, POINT a, POINT b)
{
    a = T_NAV_ptPerspectivePixel(pNVI, a);
    b = T_NAV_ptPerspectivePixel(pNVI, b);
    (void)gr_SetAbsPenPos(&pNVI->GrContext, a.x, a.y);
    (void)gr_DrawAbsLine(&pNVI->GrContext, b.x, b.y);
}

// Needs the rotation context and the eye offset in pNVI set beforehand, since the limits of each
// line are computed from both.
void vRenderPerspectiveGrid(NAV_VIEW_INFO *pNVI)
{
    POSITION target{};
    DATUM_PLANE datum{};
    if (!bGridCentre(pNVI, &target, &datum)) {
        return;
    }
    // The table has no range check here; the index relies on the scale clamped in bFrameGeometry.
    const double b = dLatLonLineSpacing[pNVI->nChartScale - CHART_SCALE_MIN];
    // Starts eight spacings below the multiple of b next to the target, so that the 17 steps
    // surround it. With latitude 50.3 and b = 0.25, the remainder 0.05 gives 50.25, and the lines
    // run from 48.25 to 52.25.
    POSITION step = {target.lat - std::fmod(target.lat, b) - 8 * b, target.lon - std::fmod(target.lon, b) - 8 * b};
    const S32 E = pNVI->nEyeOffsetMM;
    // Latitude and longitude advance together along a diagonal: each point supplies one parallel
    // through its y offset and one meridian through its x offset.
    for (int i = 0; i < 17; ++i, step.lat += b, step.lon += b) {
        POSITION wgs = step;
        Datum_2_WGS84(datum, step.lat, step.lon, &wgs.lat, &wgs.lon);
        POINT P{};
        if (nv_DegrToMeter(&wgs, &P) != NV_SUCCESS) {
            // Drops both lines of this step; the loop header still advances to the next one.
            continue;
        }
        const POINT off = T_NAV_ptOffsetFromCenter(pNVI, P);
        S32 nMin = 0;
        S32 nMax = 0;
        if (T_CHART_bPerspectiveLimitsX(off.y, &nMin, &nMax, &pNVI->RotContext, E)) {
            (void)gr_SetColor(&pNVI->GrContext, T_CHART_nGridColour(step.lat));
            vLine(pNVI, POINT{nMin, off.y}, POINT{nMax, off.y});
        }
        if (T_CHART_bPerspectiveLimitsY(off.x, &nMin, &nMax, &pNVI->RotContext, E)) {
            (void)gr_SetColor(&pNVI->GrContext, T_CHART_nGridColour(step.lon));
            vLine(pNVI, POINT{off.x, nMin}, POINT{off.x, nMax});
        }
    }
}

// Draws the dome's edge as two lines per row, leaving the ground open between them. With cx = 400,
// row 375 has sky up to column 72 and again from 727, while row 384 has it up to 364 and from 435.
void vRenderSky(BITMAP *pB, const NAV_VIEW_INFO &nvi, const WINDOW_LOCATION &w)
{
    const U32 o = T_INFO_u32XOrigin();
    const S32 cx = nvi.CenterOffset.x;
    for (S32 i = 0; i < 10; ++i) {
        const S32 y = kSkyFirstStepRow + i;
        const S32 k = static_cast<S32>(au32SkyStepX[i]);
        if (static_cast<U32>(cx - k) >= o) {
            const POINT a = {w.s32ClipLeft, y};
            const POINT b = {cx - k, y};
            G_LINE_vDraw(pB, HIGHWAY_SKY_COLOUR, &a, &b);
        }
        if (w.s32ClipRight >= cx + k - 1) {
            const POINT a = {cx + k - 1, y};
            const POINT b = {w.s32ClipRight, y};
            G_LINE_vDraw(pB, HIGHWAY_SKY_COLOUR, &a, &b);
        }
    }
    const POINT at = {w.s32ClipLeft, HIGHWAY_SKY_ROW};
    G_BOX_vDrawFilled(pB, HIGHWAY_SKY_COLOUR, &at, static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1), kSkyRows);
}

// Target and headings of the frame; FALSE without scale or boat.
BOOLEAN bFrameGeometry(NAV_VIEW_INFO *pNVI, const WINDOW_SPECIFICATION *psWindowSpec)
{
    S32 nScale = 0;
    S32 nBoatLat = 0;
    S32 nBoatLon = 0;
    float fBoatHeading = 0.0F;
    if (!H_DATABASE_bFetchS32(FCID("SNBS"), &nScale, nullptr, nullptr) ||
        !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &fBoatHeading)) {
        return FALSE;
    }
    float fCompass = 0.0F;
    // The compass heading, when there is one, replaces the heading that came with the boat
    // position.
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, nullptr, nullptr)) {
        fBoatHeading = fCompass;
    }
    pNVI->nChartScale = T_CHART_nClampScale(FCID("SNBS"), nScale);
    pNVI->ptBoatMM = POINT{nBoatLon, nBoatLat};
    pNVI->fBoatHeading = fCompassDegrees(fBoatHeading);
    BOOLEAN bCursor = FALSE;
    S32 nCursorLat = 0;
    S32 nCursorLon = 0;
    float fCursorHeading = 0.0F;
    // The cursor counts only when its view, flag, position and heading are all there; if one is
    // missing, the frame falls back to the boat for both centre and heading.
    pNVI->bCursorActive =
        (T_NAV_bIsMyBirdsEyeCursorView(psWindowSpec->currentLayer, psWindowSpec->activeWindow) &&
         H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor &&
         H_DATABASE_bFetchS32(FCID("ICLT"), &nCursorLat, nullptr, nullptr) &&
         H_DATABASE_bFetchS32(FCID("ICLN"), &nCursorLon, nullptr, nullptr) &&
         H_DATABASE_bFetchFloat(FCID("ICHD"), &fCursorHeading, nullptr, nullptr))
            ? TRUE
            : FALSE;
    pNVI->ptCenterMM = pNVI->bCursorActive ? POINT{nCursorLon, nCursorLat} : pNVI->ptBoatMM;
    pNVI->fHeading = pNVI->bCursorActive ? fCompassDegrees(fCursorHeading) : pNVI->fBoatHeading;
    return TRUE;
}

// Whether the saved picture may stand for this frame; consumes a pending
// invalidation and notes a layer change.
bool bReuseSaved(const NAV_VIEW_INFO &nvi, LAYER_ID eView)
{
    // Compared and noted before the early return below, so the last centre column stays current on
    // frames that are drawn in full.
    const bool bSameCentre = nvi.CenterOffset.x == s_nLastCenterX;
    s_nLastCenterX = nvi.CenterOffset.x;
    if (bFullRenderDue(eView)) {
        return false;
    }
    // Headings just either side of north differ by almost 360 here, which merely costs a full
    // render.
    return s_bSaved && bSameCentre && nvi.nChartScale == s_SavedHighwayNVI.nChartScale &&
           nvi.ptCenterMM.x == s_SavedHighwayNVI.ptCenterMM.x && nvi.ptCenterMM.y == s_SavedHighwayNVI.ptCenterMM.y &&
           std::fabs(nvi.fHeading - s_SavedHighwayNVI.fHeading) <= kHeadingTolerance;
}

} // namespace

S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nChartScale)
{
    // Doubles with each scale step: scale 12 gives 1 << 6 = 64.
    return 1 << (std::clamp(nChartScale, CHART_SCALE_MIN, CHART_SCALE_MAX) - 6);
}

S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nChartScale)
{
    // The limit keeps the unsigned subtraction below from wrapping.
    const U32 o = std::min<U32>(T_INFO_u32XOrigin(), 859);
    // Halves with each scale step while the eye offset doubles, so their product, and with it the
    // size of the view on screen, stays the same. With origin 0 and scale 12 this is 14 << 20.
    return static_cast<S32>(((859U - o) / 60U) << (32 - std::clamp(nChartScale, CHART_SCALE_MIN, CHART_SCALE_MAX)));
}

// Needs nChartScale set. Outside the bird's-eye layer the centre is the middle of the pane's part
// right of the origin: origin 192 with a clip of 0 to 799 gives 192 + 608 / 2 = 496.
void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO *pNVI, S32 s32ClipLeft, S32 s32ClipRight, LAYER_ID eView)
{
    const S32 o = static_cast<S32>(std::min<U32>(T_INFO_u32XOrigin(), 799));
    pNVI->nEyeOffsetMM = T_CHART_nCalculateHighwayEyeOffsetMM(pNVI->nChartScale);
    pNVI->nHorizonMM = 4 * pNVI->nEyeOffsetMM;
    pNVI->nPixelsPerMMM = T_CHART_nCalculateHighwayPixelsPerMMM(pNVI->nChartScale);
    if (eView == BIRDS_EYE_VIEW_PRIORITY) {
        pNVI->CenterOffset.x = o == 0 ? 400 : 496;
    } else {
        const S32 left = o == 0 ? s32ClipLeft : std::max(s32ClipLeft, o);
        pNVI->CenterOffset.x = left + (s32ClipRight - left + 1) / 2;
    }
    pNVI->CenterOffset.y = o == 0 ? 551 : 455;
    vPublish("IBCX", pNVI->CenterOffset.x);
    vPublish("IBCY", pNVI->CenterOffset.y);
    vPublish("IBEO", pNVI->nEyeOffsetMM);
    vPublish("IBPM", pNVI->nPixelsPerMMM);
    vPublish("IBCR", s32ClipRight);
}

// With c = 512, s = 0, E = 64 and nY = 128, the sides give 131072 / 1024 = 128 and -128. The
// circle would allow 221 either way, so the stretch is -128 to 128.
BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32 *nMinX, S32 *nMaxX, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM)
{
    const S64 c = pRotContext->IntCosAngle;
    const S64 s = pRotContext->IntSinAngle;
    const S64 E = nEyeOffsetMM;
    const S64 y = nY;
    // Right side, left side, near line: numerator and denominator each.
    const std::array<S64, 6> ad = {(c + 2 * s) * y + 1024 * E, 2 * c - s, (2 * s - c) * y - 1024 * E, 2 * c + s,
                                   -(c * y + 512 * E),          s};
    const bool abUpper[3] = {true, false, false};
    return bLimits(y, nMinX, nMaxX, E, ad, abUpper);
}

// The same sides solved for y. With c = 512, s = 0, E = 64 and nX = 0, the slanted sides give
// -128, the near line raises that to -64, and the circle ends the stretch at 256.
BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32 *nMinY, S32 *nMaxY, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM)
{
    const S64 c = pRotContext->IntCosAngle;
    const S64 s = pRotContext->IntSinAngle;
    const S64 E = nEyeOffsetMM;
    const S64 x = nX;
    const std::array<S64, 6> ad = {(2 * c - s) * x - 1024 * E, 2 * s + c, (2 * c + s) * x + 1024 * E, 2 * s - c,
                                   -(s * x + 512 * E),          c};
    const bool abUpper[3] = {false, true, false};
    return bLimits(x, nMinY, nMaxY, E, ad, abUpper);
}

void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
    const LAYER_ID eView = psWindowSpec->currentLayer;
    // Must come before the decision on reuse, because a reloaded colour table makes the saved
    // picture stale.
    vCheckPalettes();
    NAV_VIEW_INFO nvi{};
    // Without geometry the pane is only filled. The return comes before bReuseSaved, so a pending
    // invalidation waits for the next frame that can be drawn.
    if (!bFrameGeometry(&nvi, psWindowSpec)) {
        vFillPane(pBitmap, w, 100);
        return;
    }
    BITMAP pane{};
    vInitPane(&nvi, pBitmap, &pane, w);
    nvi.nWindowHeight = w.s32ClipTop - w.s32ClipBottom + 1;
    (void)gr_ResetRotationContext(&nvi.RotContext);
    (void)gr_SetRotationAngle(&nvi.RotContext, nvi.fHeading);
    // Rounding can give 360, as for 359.6; the remainder turns that into 0.
    nvi.nChartRotation = static_cast<S32>(lrintf(nvi.fHeading)) % 360;
    T_CHART_vCalculateHighwayParameters(&nvi, w.s32ClipLeft, w.s32ClipRight, eView);

    // The popup chart writes the saved picture while it is up: draw in full
    // and keep nothing until it is gone.
    const bool bPopup = s_bHasChartInPopupWindow.load() != FALSE;
    // bReuseSaved stands first so that it also runs while the popup is up, consuming the
    // invalidation and noting the centre column.
    if (!bReuseSaved(nvi, eView) || bPopup) {
        vFillPane(&pane, w, 96);
        vRenderPerspectiveGrid(&nvi);
        s_bSaved = !bPopup;
        if (s_bSaved) {
            // Saved before the overlay, sky and compass are drawn, so that the picture holds
            // nothing that changes from frame to frame.
            vCopyPane(&pane, TRUE);
            s_SavedHighwayNVI = nvi;
        }
    } else {
        vCopyPane(&pane, FALSE);
    }
    T_NAV_vDrawHighwayOverlay(&nvi);
    // Drawn after the overlay so that the sky covers whatever the overlay put above the horizon.
    vRenderSky(&pane, nvi, w);
    if (!T_NAV_bIsMyInstrumentView(eView)) {
        T_NAV_vDrawHighwayCompass(&nvi);
    }
}

void T_CHART_vResetHighwayForTest(void)
{
    s_SavedHighwayNVI = NAV_VIEW_INFO{};
    s_nLastCenterX = -1;
    s_bSaved = false;
}
