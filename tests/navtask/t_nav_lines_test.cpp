// Track drawing on a chart pane: T_NAV_vRenderTrack passes over points and
// marks that cannot change a pixel (points within 3 pixels of the last dot
// left unprojected, dots and lines off the pane, brush lines to the pen's
// own pixel). Every frame it draws must be the one the plain walk draws:
// each point scanned, offset and projected on its own, each dot and line
// handed to the chart library. The two are compared pixel for pixel, with
// the pen where they leave it, over the track styles, both dot sizes, gaps,
// the pane's edges and a split pane's half, the 180-degree meridian, turns
// and scales from a few points per pixel to a track far larger than the
// pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "color.h"
#include "g_buffers.h"
#include "nav_task_fixture.h"
#include "t_chart.h"
#include "t_chart_cache.h"
#include "t_nav_lines.h"
#include "t_nav_overlay.h"
#include "u_nav.h"

using namespace nav_task_test;

namespace {

// The plain walk, as the overlay drew tracks before it passed anything over.
void DrawPlainTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    T_NAV_vStartTrackPen(pNVI, u32Style, u32Color);
    const S32 nHalf = static_cast<S32>((S64{std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high)} << 20) /
                                       pNVI->nPixelsPerMMM);
    auto bInside = [nHalf](POINT p) { return p.x > -nHalf && p.x < nHalf && p.y > -nHalf && p.y < nHalf; };
    bool bLastVisible = false;
    bool bLastNormal = false;
    POINT lastDot = {-1000, -1000};
    U16 u16It = 0;
    POINT pt{};
    U16 u16Depth = 0;
    for (TRACKPOINT_TYPE e = U_NAV_eScanTrack(pTrack, &u16It, &pt, &u16Depth); e != TRACKPOINT_INVALID;
         e = U_NAV_eScanTrack(pTrack, &u16It, &pt, &u16Depth)) {
        const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pt);
        if (!bInside(off)) {
            bLastVisible = false;
            continue;
        }
        const POINT p = T_NAV_ptOffsetToPixel(pNVI, off);
        if (u32Style == 0) {
            if (std::abs(p.x - lastDot.x) > 3 || std::abs(p.y - lastDot.y) > 3) {
                if (e == TRACKPOINT_NORMAL) {
                    T_NAV_vPutTrackDot(gc, p, bCurrentTrack);
                }
                lastDot = p;
            }
        } else if (e == TRACKPOINT_NORMAL && bLastVisible) {
            (void)gr_DrawAbsLine(gc, p.x, p.y);
        } else {
            (void)gr_SetAbsPenPos(gc, p.x, p.y);
        }
        bLastVisible = true;
        bLastNormal = e == TRACKPOINT_NORMAL;
    }
    if (bCurrentTrack && u32Style != 0 && bLastVisible) {
        const POINT off = T_NAV_ptOffsetFromCenter(pNVI, pNVI->ptBoatMM);
        if (bInside(off)) {
            const POINT p = T_NAV_ptOffsetToPixel(pNVI, off);
            if (bLastNormal) {
                (void)gr_DrawAbsLine(gc, p.x, p.y);
            } else {
                (void)gr_SetAbsPenPos(gc, p.x, p.y);
            }
        }
    }
    T_NAV_vResetPen(pNVI);
}

// How a test track wanders: steps of up to nStep MM (a few much longer),
// a gap every nGapEvery points, and every nRetraceEvery points the walk
// goes back over its last 40 steps (dots and lines fall on drawn ones).
struct TrackShape {
    U32 nPoints;
    S32 nStep;
    U32 nGapEvery;
    U32 nRetraceEvery;
};

std::unique_ptr<TRACK> MakeTrack(POINT ptStart, const TrackShape &shape, U32 u32Seed)
{
    auto pTrack = std::make_unique<TRACK>();
    std::memset(pTrack.get(), 0, sizeof(TRACK));
    U_NAV_vClearTrack(&pTrack->sHeader);
    U32 r = u32Seed;
    auto next = [&r](S32 n) {
        r = r * 1103515245u + 12345u;
        return static_cast<S32>((r >> 8) % static_cast<U32>(2 * n + 1)) - n;
    };
    POINT pt = ptStart;
    POINT aBack[40];
    for (U32 i = 0; i < shape.nPoints; ++i) {
        const bool bRetrace = shape.nRetraceEvery != 0 && i % shape.nRetraceEvery >= shape.nRetraceEvery - 40 &&
                              i >= shape.nRetraceEvery;
        if (bRetrace) {
            pt = aBack[(shape.nRetraceEvery - 1 - i % shape.nRetraceEvery) % 40];
        } else {
            const S32 nStep = (i % 53 == 52) ? 40 * shape.nStep : shape.nStep;
            pt = POINT{pt.x + next(nStep), pt.y + next(nStep)};
            // Eastings stay in the world, as the store keeps them.
            if (pt.x > NAV_HALF_WORLD_MM) {
                pt.x -= NAV_WORLD_MM;
            } else if (pt.x < -NAV_HALF_WORLD_MM) {
                pt.x += NAV_WORLD_MM;
            }
            aBack[i % 40] = pt;
        }
        const bool bGap = shape.nGapEvery != 0 && i % shape.nGapEvery == shape.nGapEvery - 1;
        U_NAV_vAddTrackPoint(pTrack.get(), pt, 0, bGap ? TRUE : FALSE);
    }
    return pTrack;
}

// One pane on its own frame: the whole 800 x 480 frame or one half of it.
struct Pane {
    BITMAP *pFrame = nullptr;
    BITMAP pane{};
    NAV_VIEW_INFO nvi{};

    Pane(S32 nLeft, S32 nRight, POINT ptCentre, double dTurn, S32 nScale, POINT ptBoat)
    {
        pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
        std::memset(pFrame->pBuffer, 0x5A, static_cast<size_t>(pFrame->__u32PixelWidthOfBuffer) * 480 * 2);
        chart_cache::vInitPane(&nvi, pFrame, &pane, WINDOW_LOCATION{nLeft, 479, nRight, 0});
        nvi.ptBoatMM = ptBoat;
        nvi.ptCenterMM = ptCentre;
        nvi.CenterOffset = POINT{(nLeft + nRight + 1) / 2, 240};
        nvi.nChartScale = nScale;
        nvi.nPixelsPerMMM = 1 << (32 - nScale);
        (void)gr_ResetRotationContext(&nvi.RotContext);
        (void)gr_SetRotationAngle(&nvi.RotContext, dTurn);
        T_NAV_vResetPen(&nvi);
        (void)gr_SetAbsPenPos(&nvi.GrContext, -7, -9);
    }
    ~Pane() { G_BUFFERS_vFreeBitmap(pFrame); }
    Pane(const Pane &) = delete;
    Pane &operator=(const Pane &) = delete;
};

class TrackDrawTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        COLOR_vSetStandardPalette();
        T_CHART_vLoadPalettes(1);
        SetU32(FCID("SPAL"), 1);
        T_NAV_vInitLinePatterns();
    }
};

TEST_F(TrackDrawTest, EveryFrameIsThePlainWalks)
{
    const POINT ptHome = {1234567, 5432100};
    const POINT ptEast = {NAV_HALF_WORLD_MM - 3000, -2000000};
    struct Case {
        const char *name;
        POINT centre;      // pane centre and track start
        POINT start;
        TrackShape shape;
        S32 scale;
        double turn;
        S32 left, right;   // the pane's columns
        POINT boatOff;     // the boat from the centre, MM
    };
    const Case cases[] = {
        {"scale 17 north up", ptHome, ptHome, {3000, 60, 97, 500}, 17, 0.0, 0, 799, {100, 100}},
        {"many points a pixel", ptHome, ptHome, {3000, 40, 211, 300}, 21, 0.0, 0, 799, {0, 0}},
        {"turned, off the pane's edges", ptHome, ptHome, {3000, 90, 97, 400}, 14, 33.0, 0, 799, {-5000, 300}},
        {"turned back, left half", ptHome, POINT{ptHome.x - 2000, ptHome.y}, {2500, 200, 89, 0}, 16, 200.5, 0, 399,
         {0, 0}},
        {"right half, boat off the pane", ptHome, ptHome, {2500, 150, 0, 600}, 15, 271.0, 400, 799, {900000, 0}},
        {"across 180 degrees", ptEast, ptEast, {3000, 80, 113, 500}, 15, 90.0, 0, 799, {40, -40}},
        {"far larger than the pane", ptHome, ptHome, {4000, 600, 131, 700}, 13, 1.0, 0, 799, {2000, 2000}},
    };
    for (const Case &c : cases) {
        const auto pTrack = MakeTrack(c.start, c.shape, 77);
        for (U32 u32Style = 0; u32Style <= 4; ++u32Style) {
            for (const BOOLEAN bCurrent : {FALSE, TRUE}) {
                SCOPED_TRACE(std::string(c.name) + ", style " + std::to_string(u32Style) +
                             (bCurrent ? ", current track" : ", saved track"));
                const POINT boat = {c.centre.x + c.boatOff.x, c.centre.y + c.boatOff.y};
                Pane want(c.left, c.right, c.centre, c.turn, c.scale, boat);
                Pane got(c.left, c.right, c.centre, c.turn, c.scale, boat);
                DrawPlainTrack(pTrack.get(), &want.nvi, bCurrent, u32Style, 9);
                T_NAV_vRenderTrack(pTrack.get(), &got.nvi, bCurrent, u32Style, 9);
                const size_t nBytes = static_cast<size_t>(want.pFrame->__u32PixelWidthOfBuffer) * 480 * 2;
                S32 nDiffer = 0;
                const U16 *pWant = reinterpret_cast<const U16 *>(want.pFrame->pBuffer);
                const U16 *pGot = reinterpret_cast<const U16 *>(got.pFrame->pBuffer);
                for (size_t i = 0; i < nBytes / 2; ++i) {
                    nDiffer += pWant[i] != pGot[i] ? 1 : 0;
                }
                EXPECT_EQ(nDiffer, 0);
                // The case shows the track.
                S32 nDrawn = 0;
                for (size_t i = 0; i < nBytes / 2; ++i) {
                    nDrawn += pWant[i] != 0x5A5A ? 1 : 0;
                }
                EXPECT_GT(nDrawn, 0);
                PIXELPOS penWant{};
                PIXELPOS penGot{};
                (void)gr_GetLogicPosition(&want.nvi.GrContext, &penWant);
                (void)gr_GetLogicPosition(&got.nvi.GrContext, &penGot);
                EXPECT_EQ(penGot.px, penWant.px);
                EXPECT_EQ(penGot.py, penWant.py);
            }
        }
    }
}

// The saved tracks step draws each visible stored track near the pane in its
// own style and colour, as the track drawing does with those; a hidden one
// and an empty store draw nothing.
TEST_F(TrackDrawTest, SavedTracksAreDrawnInTheirOwnStyleAndColour)
{
    const POINT ptHome = {1234567, 5432100};
    auto Pixels = [](const Pane &pane) {
        const U16 *p = reinterpret_cast<const U16 *>(pane.pFrame->pBuffer);
        return std::vector<U16>(p, p + static_cast<size_t>(pane.pFrame->__u32PixelWidthOfBuffer) * 480);
    };
    Pane empty(0, 799, ptHome, 0.0, 17, ptHome);
    const std::vector<U16> blank = Pixels(empty);
    T_NAV_vRenderSavedTracks(&empty.nvi, FALSE);
    EXPECT_EQ(Pixels(empty), blank);

    const auto pShown = MakeTrack(ptHome, {800, 60, 0, 0}, 5);
    const auto pHidden = MakeTrack(POINT{ptHome.x + 3000, ptHome.y}, {800, 60, 0, 0}, 9);
    const U16 u16Shown = T_NAV_nAddTrack(pShown.get(), 1000, "SHOWN", TRUE);
    const U16 u16Hidden = T_NAV_nAddTrack(pHidden.get(), 1000, "HIDDEN", TRUE);
    ASSERT_NE(u16Shown, nav_task::NO_SLOT);
    ASSERT_NE(u16Hidden, nav_task::NO_SLOT);
    ASSERT_TRUE(T_NAV_bSetTrackStyle(u16Shown, 2));
    ASSERT_TRUE(T_NAV_bSetTrackColor(u16Shown, 5));
    T_NAV_vSetTrackVisibility(u16Hidden, FALSE);

    Pane want(0, 799, ptHome, 0.0, 17, ptHome);
    Pane got(0, 799, ptHome, 0.0, 17, ptHome);
    T_NAV_vRenderTrack(pShown.get(), &want.nvi, FALSE, 2, 5);
    T_NAV_vRenderSavedTracks(&got.nvi, FALSE);
    EXPECT_NE(Pixels(want), blank);
    EXPECT_EQ(Pixels(got), Pixels(want));
}

} // namespace
