// The highway (bird's-eye) view, its overlay and compass, the popup chart
// and the two instrument views over a fixed store: geometry, the visible
// stretch of lines, the picture cache, what the overlay leaves out, and
// whole frames compared with reviewed pictures in png/ (menu_png.h gives the
// tolerance; regenerate with
//   CORVEL_UPDATE_PICTURES=1 build/test/tests/navtask/nav_highway_test
// and look at each picture before committing).
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "case_language.h"
#include "color.h"
#include "g_box.h"
#include "g_buffers.h"
#include "g_icons.h"
#include "g_truetype.h"
#include "highway_test_ais.h"
#include "menu_png.h"
#include "nav_task_fixture.h"
#include "nv_conv.h"
#include "t_chart.h"
#include "t_chart_cache.h"
#include "t_chart_highway.h"
#include "t_chart_popup.h"
#include "t_nav_group_visible.h"
#include "t_nav_highway.h"
#include "t_nav_overlay.h"
#include "t_nav_perspective.h"
#include "test_text.h"
#include "u_wstring.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "u_convert.h"
#include "u_nav.h"

using namespace nav_task_test;

namespace {

POINT Mm(double dLat, double dLon)
{
    POSITION pos = {dLat, dLon};
    POINT pt{};
    EXPECT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    return pt;
}

class HighwayTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        ASSERT_TRUE(G_TRUETYPE_bInit());
        T_CHART_vResetForTest();
        T_CHART_vResetHighwayForTest();
        T_CHART_vResetPopupForTest();
        T_NAV_vResetHighwayForTest();
        COLOR_vSetStandardPalette();
        T_CHART_vLoadPalettes(1);
        pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
        SetU32(FCID("SPAL"), 1);
        SetBool(FCID("SCUV"), FALSE);
        SetBool(FCID("SNUP"), FALSE);
        SetS32(FCID("SNBS"), 18);
        SetS32(FCID("SNCS"), 17);
        SetU32(FCID("SUDS"), U_NAUT_MILES_M);
        SetU32(FCID("SVOS"), 0);
        SetU32(FCID("SNCP"), 2);
        SetU32(FCID("SNCC"), 9);
        SetS32(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY);
        ptHome = Mm(45.005, 0.00833);
        Boat(ptHome.x, ptHome.y, 0.0F, 0.0F);
    }

    void TearDown() override
    {
        highway_test::ClearAis();
        G_BUFFERS_vFreeBitmap(pFrame);
        NavTaskTest::TearDown();
    }

    void Draw(LAYER_ID eView = BIRDS_EYE_VIEW_PRIORITY, S32 nLeft = 0, S32 nRight = 799,
              SPLIT_WINDOW_TYPE ePane = SPLIT_FULL_WINDOW,
              void (*pfnDraw)(BITMAP *, WINDOW_SPECIFICATION *) = T_CHART_vDrawHighwayView)
    {
        WINDOW_SPECIFICATION spec{};
        spec.currentLayer = eView;
        spec.activeWindow = ePane;
        spec.drawWindowType = ePane;
        spec.drawWindow = WINDOW_LOCATION{nLeft, 479, nRight, 0};
        pfnDraw(pFrame, &spec);
    }

    void DrawPlotter(LAYER_ID eView, S32 nLeft, S32 nRight, SPLIT_WINDOW_TYPE ePane)
    {
        Draw(eView, nLeft, nRight, ePane, T_CHART_vDrawChartView);
    }

    COLOR Pixel(S32 x, S32 y) const
    {
        const U16 *p = reinterpret_cast<const U16 *>(pFrame->pBuffer);
        return p[static_cast<size_t>(479 - y) * pFrame->__u32PixelWidthOfBuffer + static_cast<size_t>(x)];
    }

    int CountColour(COLOR col, S32 x0 = 0, S32 y0 = 0, S32 x1 = 799, S32 y1 = 479) const
    {
        int n = 0;
        for (S32 y = y0; y <= y1; ++y) {
            for (S32 x = x0; x <= x1; ++x) {
                n += Pixel(x, y) == col ? 1 : 0;
            }
        }
        return n;
    }

    // The view's geometry for a frame at the boat, turned to fHeading.
    NAV_VIEW_INFO View(S32 nScale, float fHeading) const
    {
        NAV_VIEW_INFO nvi{};
        nvi.nChartScale = nScale;
        nvi.ptCenterMM = ptHome;
        nvi.ptBoatMM = ptHome;
        nvi.fHeading = fHeading;
        (void)gr_ResetRotationContext(&nvi.RotContext);
        (void)gr_SetRotationAngle(&nvi.RotContext, fHeading);
        T_CHART_vCalculateHighwayParameters(&nvi, 0, 799, BIRDS_EYE_VIEW_PRIORITY);
        return nvi;
    }

    // A route ahead of the boat with a track behind it.
    void Store()
    {
        TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
        for (int i = 0; i < 14; ++i) {
            U_NAV_vAddTrackPoint(pTrack, POINT{ptHome.x - 900 + i * 40 + (i % 4) * 50, ptHome.y - 3000 + i * 230}, 0,
                                 FALSE);
        }
        u16A = AddWaypoint("ALPHA", ptHome.x - 1500, ptHome.y + 6000);
        u16B = AddWaypoint("BRAVO", ptHome.x + 2500, ptHome.y + 11000);
    }

    BITMAP *pFrame = nullptr;
    POINT ptHome{};
    U16 u16A = 0xFFFF;
    U16 u16B = 0xFFFF;
};

TEST_F(HighwayTest, ScaleEighteenPutsTheTargetOneHundredAndThreeRowsUp)
{
    NAV_VIEW_INFO nvi = View(18, 0.0F);
    EXPECT_EQ(nvi.nEyeOffsetMM, 4096);
    EXPECT_EQ(nvi.nPixelsPerMMM, 229376);
    EXPECT_EQ(T_CHART_nCalculateHighwayEyeOffsetMM(18), 4096);
    EXPECT_EQ(T_CHART_nCalculateHighwayPixelsPerMMM(18), 229376);
    EXPECT_EQ(nvi.CenterOffset.x, 400);
    EXPECT_EQ(nvi.CenterOffset.y, 551);
    EXPECT_EQ(T_NAV_ptPerspectivePixel(&nvi, POINT{0, 0}).y, 103);
    EXPECT_EQ(GetS32(FCID("IBEO")), 4096);
    EXPECT_EQ(GetS32(FCID("IBPM")), 229376);
    EXPECT_EQ(GetS32(FCID("IBCX")), 400);
    EXPECT_EQ(GetS32(FCID("IBCY")), 551);
    EXPECT_EQ(GetS32(FCID("IBCR")), 799);
}

// The visible stretch of a line agrees with the point tests along it, at
// headings that give each side bound either sign (or none).
TEST_F(HighwayTest, PerspectiveLimitsAgreeWithThePointTests)
{
    const S32 E = 4096;
    for (float fHeading : {0.0F, 30.0F, 63.4F, 90.0F, 135.0F, 180.0F, 210.0F, 270.0F, 300.0F, 350.0F}) {
        NAV_VIEW_INFO nvi = View(18, fHeading);
        for (S32 v = -4 * E; v <= 4 * E; v += E / 4) {
            for (bool bHorizontal : {true, false}) {
                S32 nMin = 0;
                S32 nMax = 0;
                const BOOLEAN bVisible = bHorizontal ? T_CHART_bPerspectiveLimitsX(v, &nMin, &nMax, &nvi.RotContext, E)
                                                     : T_CHART_bPerspectiveLimitsY(v, &nMin, &nMax, &nvi.RotContext, E);
                auto at = [&](S32 u) { return bHorizontal ? POINT{u, v} : POINT{v, u}; };
                SCOPED_TRACE(testing::Message() << "heading " << fHeading << " line " << v << " horizontal "
                                                << bHorizontal << " limits " << nMin << ".." << nMax);
                for (S32 u = -4 * E; u <= 4 * E; u += 37) {
                    // Integer rounding may move a bound by a unit or two.
                    const bool bInside = u > nMin + 3 && u < nMax - 3;
                    const bool bOutside = u < nMin - 3 || u > nMax + 3;
                    // A zero denominator drops the near line's bound: the
                    // back test then does not limit the stretch.
                    const S32 nNear = bHorizontal ? nvi.RotContext.IntSinAngle : nvi.RotContext.IntCosAngle;
                    const U32 u32Tests = T_NAV_u32PerspectiveTests(&nvi, at(u)) | (nNear == 0 ? PERSPECTIVE_BACK : 0);
                    const bool bSeen = u32Tests == PERSPECTIVE_VISIBLE;
                    if (bVisible && bInside) {
                        EXPECT_TRUE(bSeen) << u;
                    }
                    if (bOutside || !bVisible) {
                        EXPECT_FALSE(bSeen) << u;
                    }
                }
            }
        }
    }
    S32 nMin = 1;
    S32 nMax = 1;
    NAV_VIEW_INFO nvi = View(18, 0.0F);
    EXPECT_FALSE(T_CHART_bPerspectiveLimitsX(5 * E, &nMin, &nMax, &nvi.RotContext, E));
    EXPECT_FALSE(T_CHART_bPerspectiveLimitsY(-5 * E, &nMin, &nMax, &nvi.RotContext, E));
    // Heading up: the target's line runs from E/2 left to E/2 right.
    ASSERT_TRUE(T_CHART_bPerspectiveLimitsX(0, &nMin, &nMax, &nvi.RotContext, E));
    EXPECT_EQ(nMin, -E / 2);
    EXPECT_EQ(nMax, E / 2);
}

// Whether the saved picture was reused shows in a mark put into it between
// the frames: only a copy of the saved picture brings it to the screen.
TEST_F(HighwayTest, SavedPictureIsReusedWithinATenThousandthOfADegree)
{
    auto Redrawn = [&](const std::function<void()> &change) {
        Boat(ptHome.x, ptHome.y, 0.0F, 20.0F);
        SetS32(FCID("SNBS"), 18);
        Draw();
        chart_cache::s_SavedBuffer[(479 - 40) * 800 + 400] = 0x1234;
        change();
        Draw();
        const bool bRedrawn = Pixel(400, 40) != 0x1234;
        T_CHART_vResetForTest();
        T_CHART_vResetHighwayForTest();
        return bRedrawn;
    };
    EXPECT_FALSE(Redrawn([] {}));
    EXPECT_FALSE(Redrawn([&] { SetFloat(FCID("IHDG"), 20.00009F); }));
    EXPECT_TRUE(Redrawn([&] { SetFloat(FCID("IHDG"), 20.001F); }));
    EXPECT_TRUE(Redrawn([&] { Boat(ptHome.x + 1, ptHome.y, 0.0F, 20.0F); }));
    EXPECT_TRUE(Redrawn([] { SetS32(FCID("SNBS"), 17); }));
    EXPECT_TRUE(Redrawn([] { T_CHART_vReRenderAll(); }));
    EXPECT_TRUE(Redrawn([] { T_CHART_vEnableChartInPopupWindow(TRUE); }));
    T_CHART_vEnableChartInPopupWindow(FALSE);
    // Another layer, or the pane moved in the split view.
    EXPECT_TRUE(Redrawn([&] { Draw(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, 0, 399, SPLIT_LEFT_WINDOW); }));
}

// At the close scales the post at 40 degrees lies a fraction outside the
// right side of the view (13 posts); at scale 9 the rounding of the small
// offsets keeps all 14.
TEST_F(HighwayTest, CompassPostsAtHeadingSeven)
{
    HIGHWAY_COMPASS_POST aPosts[HIGHWAY_COMPASS_POSTS];
    NAV_VIEW_INFO nvi18 = View(18, 7.0F);
    ASSERT_EQ(T_NAV_nHighwayCompassPosts(&nvi18, aPosts), 13);
    EXPECT_EQ(aPosts[12].nAngle, 35);
    NAV_VIEW_INFO nvi = View(9, 7.0F);
    const S32 n = T_NAV_nHighwayCompassPosts(&nvi, aPosts);
    ASSERT_EQ(n, 14);
    std::string sLarge;
    for (S32 i = 0; i < n; ++i) {
        EXPECT_EQ(aPosts[i].nAngle, (335 + 5 * i) % 360);
        if (aPosts[i].bLarge) {
            sLarge += std::string(T_NAV_pcHighwayCompassLabel(&aPosts[i])) + " ";
        }
        if (i > 0) {
            EXPECT_GT(aPosts[i].ptPixel.x, aPosts[i - 1].ptPixel.x);
        }
    }
    EXPECT_FALSE(aPosts[0].bLarge);
    EXPECT_EQ(sLarge, "345 N 015 030 ");
    // In a 16-bit language the digits come in its form, as the directions
    // do: the post is drawn with the 16-bit face, which reads 8-bit digits
    // past their end.
    SetU32(FCID("SLNG"), LANGUAGE_KOREAN);
    U_WSTRING_vUpdateCurrentLanguage();
    ASSERT_EQ(T_NAV_nHighwayCompassPosts(&nvi, aPosts), 14);
    const char *pcDigits = T_NAV_pcHighwayCompassLabel(&aPosts[8]);
    EXPECT_EQ(std::string(pcDigits, 8), test_support::WideText(u"015"));
    SetU32(FCID("SLNG"), LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
    // A magnetic heading unit moves the labels by the variation.
    SetU32(FCID("SUHD"), 31);
    SetFloat(FCID("IMGV"), -10.0F);
    ASSERT_EQ(T_NAV_nHighwayCompassPosts(&nvi, aPosts), 14);
    EXPECT_EQ(aPosts[0].nAngle, 345);
}

TEST_F(HighwayTest, RingsUseTwoScalesFinerDownToTheTablesFirstEntry)
{
    EXPECT_EQ(T_NAV_nHighwayRingScale(18), 16);
    EXPECT_EQ(T_NAV_nHighwayRingScale(11), 9);
    EXPECT_EQ(T_NAV_nHighwayRingScale(10), 9);
    EXPECT_EQ(T_NAV_nHighwayRingScale(9), 9);
    // At scale 9 the rings (10 m apart in the first entry) around a target
    // at the boat show the far side of the first ring below the sky.
    SetS32(FCID("SNBS"), 9);
    SetU32(FCID("ITWP"), AddWaypoint("TARGET", ptHome.x, ptHome.y - 2));
    Draw();
    EXPECT_GT(CountColour(gCOLOR_pcolColorTable[148 + 23]), 20);
}

// Navigating to BRAVO past ALPHA; with "CCNC" the legs ahead go and only the
// line from the final waypoint to the boat stays.
TEST_F(HighwayTest, OnlyTheBoatLineWhileTheFinalWaypointIsLatched)
{
    Store();
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16B));
    // Between the start pin's name and the sky only lines are drawn: the
    // active leg black, the corridor and the boat line in gr colour 20.
    const COLOR colLeg = gCOLOR_pcolColorTable[148];
    const COLOR colLine = gCOLOR_pcolColorTable[148 + 20];
    SetFloat(FCID("SNAA"), 50.0F);
    Draw();
    EXPECT_GT(CountColour(colLeg, 0, 170, 799, 355), 100);
    SetBool(FCID("CCNC"), TRUE);
    Draw();
    EXPECT_EQ(CountColour(colLeg, 0, 170, 799, 355), 0);
    const int nLine = CountColour(colLine, 0, 170, 799, 355);
    EXPECT_GT(nLine, 100);
    // One pixel wide: about one pixel a row.
    EXPECT_LT(nLine, 2 * 186);
}

// A waypoint hidden from the chart keeps no pin, except the route start that
// a GoTo makes at the boat (status 2).
TEST_F(HighwayTest, AHiddenRouteStartKeepsItsPin)
{
    WAYPOINT start = Waypoint("START", ptHome.x, ptHome.y + 3000, NAV_SLOT_TEMPORARY);
    start.bHide = 1;
    const U16 u16Start = T_NAV_nAddWaypoint(&start, FALSE);
    ASSERT_NE(u16Start, 0xFFFF);
    WAYPOINT hidden = Waypoint("HIDDEN", ptHome.x, ptHome.y + 3000);
    hidden.bHide = 1;
    const U16 u16Hidden = T_NAV_nAddWaypoint(&hidden, FALSE);
    ASSERT_NE(u16Hidden, 0xFFFF);
    NAV_VIEW_INFO nvi = View(18, 0.0F);
    const POINT P = T_NAV_ptPerspectivePixel(&nvi, POINT{0, 3000});
    auto PinPixels = [&] {
        Draw();
        int n = 0;
        for (S32 y = P.y; y < P.y + Wpt_pin_icon.nHeight; ++y) {
            for (S32 x = P.x - 12; x <= P.x + 12; ++x) {
                n += Pixel(x, y) == gCOLOR_pcolColorTable[96] ? 0 : 1;
            }
        }
        return n;
    };
    const int nWithStart = PinPixels();
    T_NAV_pGetWaypoint(u16Start)->u8Status = NAV_SLOT_WAYPOINT;
    T_CHART_vReRenderAll();
    const int nWithout = PinPixels();
    EXPECT_GT(nWithStart, nWithout + 40);
}

// A mark and the route start a GoTo made a step beside it stand on almost
// the same pixel: their names must not be drawn one over the other. The
// name pixels of both together are those of each alone (the later one is
// lifted over the earlier), and the frame is the reviewed picture.
TEST_F(HighwayTest, NamesOfNeighbouringWaypointsStayApart)
{
    WAYPOINT mark = Waypoint("WP001", ptHome.x, ptHome.y + 3000);
    const U16 u16Mark = T_NAV_nAddWaypoint(&mark, FALSE);
    ASSERT_NE(u16Mark, 0xFFFF);
    T_NAV_GROUP_vSetWaypointVisible(u16Mark); // as a fresh mark shows
    WAYPOINT start = Waypoint("START", ptHome.x + 60, ptHome.y + 3000, NAV_SLOT_TEMPORARY);
    const U16 u16Start = T_NAV_nAddWaypoint(&start, FALSE);
    ASSERT_NE(u16Start, 0xFFFF);
    NAV_VIEW_INFO nvi = View(18, 0.0F);
    const POINT P = T_NAV_ptPerspectivePixel(&nvi, POINT{0, 3000});
    const S32 s32Names = P.y + Wpt_pin_blk_icon.nHeight - 4; // the lowest row a name reaches
    auto namePixels = [&] {
        T_CHART_vReRenderAll();
        Draw();
        return CountColour(gCOLOR_pcolColorTable[32], P.x - 60, s32Names, P.x + 60, s32Names + 60);
    };
    const int nBoth = namePixels();
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "highway_names_apart"), "");
    T_NAV_pGetWaypoint(u16Mark)->bHide = 1;
    const int nStart = namePixels();
    T_NAV_pGetWaypoint(u16Mark)->bHide = 0;
    T_NAV_pGetWaypoint(u16Start)->u8Status = NAV_SLOT_WAYPOINT;
    T_NAV_pGetWaypoint(u16Start)->bHide = 1;
    const int nMark = namePixels();
    EXPECT_GT(nStart, 40);
    EXPECT_GT(nMark, 40);
    EXPECT_EQ(nBoth, nStart + nMark);
}

TEST_F(HighwayTest, AisSymbolsByFamilyAlarmAndAge)
{
    struct Case {
        U32 u32ShipType;
        const ICON *apIcon[3]; // normal, stale, alarm
    };
    const ICON *dredge[3] = {&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red};
    const ICON *cargo[3] = {&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red};
    const ICON *passenger[3] = {&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey,
                                &passenger_boat_birds_eye_red};
    const ICON *tug[3] = {&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red};
    const ICON *law[3] = {&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red};
    const ICON *tow[3] = {&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red};
    const ICON *sail[3] = {&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red};
    const ICON *unknown[3] = {&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red};
    const std::pair<U32, const ICON *const *> kCases[] = {
        {20, dredge},    {39, dredge},    {55, dredge}, {40, cargo}, {53, cargo},   {89, cargo},
        {30, passenger}, {65, passenger}, {50, tug},    {52, tug},   {35, law},     {31, tow},
        {36, sail},      {0, unknown},    {51, unknown}, {90, unknown}, {255, unknown}};
    const S32 nNow = 1000000;
    SetU32(FCID("IDTM"), nNow);
    for (const auto &[u32Type, apIcon] : kCases) {
        SCOPED_TRACE(u32Type);
        EXPECT_EQ(highway_test::AisIcon(u32Type, false, nNow - 659), apIcon[0]);
        // Eleven whole minutes unheard: the faded symbol.
        EXPECT_EQ(highway_test::AisIcon(u32Type, false, nNow - 660), apIcon[1]);
        EXPECT_EQ(highway_test::AisIcon(u32Type, true, nNow - 660), apIcon[2]);
    }
    // An unknown time leaves every target fresh.
    H_DATABASE_vDeleteEntry(FCID("IDTM"));
    EXPECT_EQ(highway_test::AisIcon(70, false, 0), cargo[0]);
}

// A target's call sign is 8-bit text in every language: in a 16-bit
// language it is drawn widened, about as wide as in English, not walked as
// 16-bit codes (which drew "WDC1234" as four other characters).
TEST_F(HighwayTest, AisCallSignIsDrawnWholeInEveryLanguage)
{
    SetBool(FCID("SAIS"), TRUE);
    POSITION pos{};
    POINT ahead = {ptHome.x, ptHome.y + 400};
    ASSERT_EQ(nv_MeterToDegr(&ahead, &pos), NV_SUCCESS);
    const size_t uPixels = static_cast<size_t>(pFrame->__u32PixelWidthOfBuffer) * 480;
    const U16 *pPixels = reinterpret_cast<const U16 *>(pFrame->pBuffer);
    S32 as32Width[2] = {};
    const U32 au32Language[2] = {LANGUAGE_ENGLISH, LANGUAGE_KOREAN};
    for (int i = 0; i < 2; ++i) {
        const test_support::CaseLanguage language(au32Language[i]);
        highway_test::ClearAis();
        Draw();
        const std::vector<U16> without(pPixels, pPixels + uPixels);
        highway_test::AddAisTarget(366123456, pos.lat, pos.lon, 70, false, 1000000, "WDC1234");
        Draw();
        // The columns the target (its symbol and its label) changed.
        S32 s32Left = 800, s32Right = -1;
        for (size_t u = 0; u < uPixels; ++u) {
            if (pPixels[u] != without[u]) {
                const S32 x = static_cast<S32>(u % pFrame->__u32PixelWidthOfBuffer);
                s32Left = std::min(s32Left, x);
                s32Right = std::max(s32Right, x);
            }
        }
        as32Width[i] = s32Right - s32Left + 1;
    }
    EXPECT_GT(as32Width[0], 60);
    EXPECT_GE(as32Width[1] * 10, as32Width[0] * 8) << "English " << as32Width[0] << " px, Korean " << as32Width[1];
}

TEST_F(HighwayTest, PolylinesDrawOnlyWhatTheEyeSees)
{
    NAV_VIEW_INFO nvi = View(18, 0.0F);
    BITMAP pane = *pFrame;
    nvi.pBitmap = &pane;
    (void)gr_InitGC(&nvi.GrContext, pFrame->pixels_wide, pFrame->pixels_high, pFrame->pBuffer);
    (void)gr_SetClipArea(&nvi.GrContext, 0, 0, 800, 480);
    const COLOR colLine = gCOLOR_pcolColorTable[148 + 9];
    auto Drawn = [&](std::vector<POINT> points) {
        const POINT anchor = {0, 0};
        G_BOX_vDrawFilled(pFrame, 0x0000, &anchor, 800, 480);
        (void)gr_SetColor(&nvi.GrContext, 9);
        T_NAV_vRenderPerspectivePolyLineMM(points.data(), static_cast<S32>(points.size()), &nvi);
        T_NAV_vResetPen(&nvi);
        return CountColour(colLine);
    };
    const S32 E = nvi.nEyeOffsetMM;
    EXPECT_EQ(Drawn({{0, 0}}), 0);
    EXPECT_EQ(Drawn({{-E, -E}, {E, -E}}), 0);                    // behind the eye
    EXPECT_EQ(Drawn({{-E, 5 * E}, {E, 5 * E}}), 0);              // both beyond the horizon
    EXPECT_GT(Drawn({{-E / 4, 0}, {E / 4, E}}), 20);             // in view
    EXPECT_GT(Drawn({{0, -3 * E}, {0, 3 * E}}), 20);             // clipped at the back
}

struct PictureCase {
    const char *pcName;
    std::function<void(HighwayTest &)> setUp;
    LAYER_ID eView;
    U32 u32Language = LANGUAGE_ENGLISH; // a 16-bit one draws every label with its face
};

class HighwayPictureTest : public HighwayTest, public ::testing::WithParamInterface<int> {
public:
    using HighwayTest::AddWaypoint;
    using HighwayTest::Boat;
    using HighwayTest::ptHome;
    using HighwayTest::Store;
    using HighwayTest::u16A;
    using HighwayTest::u16B;
};

// Navigating to BRAVO past ALPHA with target rings, an AIS target ahead and
// the current track behind: the full-screen view, the split view with its
// chart pane outlining the field, and the instrument view without compass.
void NavigatingScene(HighwayTest &t)
{
    auto &p = static_cast<HighwayPictureTest &>(t);
    p.Store();
    p.Boat(p.ptHome.x, p.ptHome.y, 3.0F, 12.0F);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(p.u16B));
    SetU32(FCID("ITWP"), p.u16A);
    SetBool(FCID("SAIS"), TRUE);
    SetBool(FCID("SPVO"), TRUE);
    POSITION pos{};
    POINT ahead = {p.ptHome.x + 1500, p.ptHome.y + 5000};
    ASSERT_EQ(nv_MeterToDegr(&ahead, &pos), NV_SUCCESS);
    highway_test::AddAisTarget(366123456, pos.lat, pos.lon, 70, false, 1000000, "WDC1234");
}

const PictureCase kPictures[] = {
    {"highway_58", NavigatingScene, BIRDS_EYE_VIEW_PRIORITY},
    {"highway_56", NavigatingScene, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY},
    {"highway_57", NavigatingScene, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY},
    {"highway_58_korean", NavigatingScene, BIRDS_EYE_VIEW_PRIORITY, LANGUAGE_KOREAN},
};

TEST_P(HighwayPictureTest, MatchesTheReviewedPicture)
{
    const PictureCase &c = kPictures[GetParam()];
    const test_support::CaseLanguage language(c.u32Language);
    c.setUp(*this);
    SetS32(FCID("CVEW"), c.eView);
    if (c.eView == BIRDS_EYE_VIEW_PRIORITY) {
        Draw(c.eView);
    } else {
        SetS32(FCID("CVAS"), SPLIT_LEFT_WINDOW);
        Draw(c.eView, 0, 399, SPLIT_LEFT_WINDOW);
        DrawPlotter(c.eView, 400, 799, SPLIT_RIGHT_WINDOW);
    }
    EXPECT_EQ(MenuPictureMismatch(*pFrame, c.pcName), "");
}

INSTANTIATE_TEST_SUITE_P(Frames, HighwayPictureTest,
                         ::testing::Range(0, static_cast<int>(sizeof kPictures / sizeof kPictures[0])),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kPictures[info.param].pcName);
                         });

// The instrument views as the view task composes them: the chart (55), or
// the bird's-eye and chart panes (57), then the instrument layer over the
// whole screen, here while a route is travelled with the data boxes off.
// Besides the reviewed pictures, the layer's parts stand where they belong
// (bitmap rows from the bottom): the red centre mark 4 x 41 at x 398, y 399;
// the heading's 10-degree tick under it; the north tick 6 x 21, 4 pixels a
// degree left of it; the yellow off-course marks 4 x 20 at x 75 and 725, y 5
// and 55; and the chart's scale bar on its right edge.
struct InstrumentCase {
    const char *pcName;
    LAYER_ID eView;
    LAYER_ID eLayer;
    U32 u32Language = LANGUAGE_ENGLISH;
};

class InstrumentViewTest : public HighwayTest, public ::testing::WithParamInterface<InstrumentCase> {
protected:
    void SetUp() override
    {
        HighwayTest::SetUp();
        U_CONVERT_vInitialiseConversionUtility();
        T_INFO_vReset();
        SetU32(FCID("SDBO"), DATA_BOXES_OFF);
        T_INFO_vInit();
        T_INFO_vUpdateInfoboxChoices(FALSE);
    }
    void TearDown() override
    {
        T_INFO_vReset();
        HighwayTest::TearDown();
    }
    bool Red(S32 x, S32 y) const { return Pixel(x, y) == 0xF800; }
    bool White(S32 x, S32 y) const { return Pixel(x, y) == 0xFFFF; }
    bool Yellow(S32 x, S32 y) const
    {
        const COLOR c = Pixel(x, y);
        return (c >> 11) > 24 && ((c >> 5) & 0x3F) > 36 && (c & 0x1F) < 10;
    }
};

TEST_P(InstrumentViewTest, TheLayerOverTheViewMatchesTheReviewedPicture)
{
    const InstrumentCase &c = GetParam();
    const test_support::CaseLanguage language(c.u32Language);
    Store();
    // Heading 10: the tape starts at 270, the heading's tick falls on x 400.
    Boat(ptHome.x, ptHome.y, 3.0F, 10.0F);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16B));
    SetBool(FCID("SPVO"), TRUE);
    SetBool(FCID("SNUP"), TRUE); // the north-up box, raised above the cross-track bar
    // The leg's bearing and cross-track error as the one-second update
    // would give them a little way along: the needle at 30 degrees, the
    // boat 40 % of the way to the right-hand limit.
    SetFloat(FCID("IBRG"), 30.0F);
    SetFloat(FCID("IXTE"), 0.4F * GetFloat(FCID("SNAO")));
    SetS32(FCID("CVEW"), c.eView);
    if (c.eView == CHART_INSTRUMENT_VIEW_PRIORITY) {
        DrawPlotter(c.eView, 0, 799, SPLIT_FULL_WINDOW);
    } else {
        SetS32(FCID("CVAS"), SPLIT_RIGHT_WINDOW);
        Draw(c.eView, 0, 399, SPLIT_LEFT_WINDOW);
        DrawPlotter(c.eView, 400, 799, SPLIT_RIGHT_WINDOW);
    }
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = c.eLayer;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(pFrame, &spec);
    EXPECT_EQ(MenuPictureMismatch(*pFrame, c.pcName), "");

    EXPECT_TRUE(Red(398, 399) && Red(401, 439) && !Red(397, 420) && !Red(402, 420));
    EXPECT_TRUE(White(357, 399) && White(362, 419) && !White(356, 410) && !White(363, 410));
    for (const S32 x : {75, 78, 725, 728}) {
        EXPECT_TRUE(Yellow(x, 5) && Yellow(x, 24) && Yellow(x, 55) && Yellow(x, 74)) << "x " << x;
    }
    // The scale bar's two lines at x 797 and 796, none at the pane's left
    // edge.
    EXPECT_GT(CountColour(0x0000, 796, 100, 797, 380), 20);
    const S32 nLeft = c.eView == CHART_INSTRUMENT_VIEW_PRIORITY ? 0 : 400;
    EXPECT_EQ(CountColour(0x0000, nLeft + 1, 100, nLeft + 6, 380), 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, InstrumentViewTest,
                         ::testing::Values(InstrumentCase{"instrument_55", CHART_INSTRUMENT_VIEW_PRIORITY,
                                                          INFO_CHART_INSTRUMENT_LAYER},
                                           InstrumentCase{"instrument_57",
                                                          CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY,
                                                          INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER},
                                           InstrumentCase{"instrument_55_korean", CHART_INSTRUMENT_VIEW_PRIORITY,
                                                          INFO_CHART_INSTRUMENT_LAYER, LANGUAGE_KOREAN}),
                         [](const ::testing::TestParamInfo<InstrumentCase> &info) {
                             return std::string(info.param.pcName);
                         });

// View 57's chart pane outlines the field of its bird's-eye pane: from the
// bird's-eye cursor while that pane holds it, from the boat while the chart
// pane does (its cursor is then the chart's). The cursor stands on the boat,
// which heads north; the cursor heads south. Where the outline opens, up or
// down the pane from its centre, tells which heading drew it.
TEST_F(HighwayTest, TheFieldOutlineFollowsTheCursorOfTheBirdsEyePaneOnly)
{
    const LAYER_ID eView = CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
    const COLOR colOutline = gCOLOR_pcolColorTable[7];
    SetBool(FCID("SPVO"), TRUE);
    SetS32(FCID("CVEW"), eView);
    SetS32(FCID("ICLN"), ptHome.x);
    SetS32(FCID("ICLT"), ptHome.y);
    SetFloat(FCID("ICHD"), 180.0F);
    SetFloat(FCID("ICHH"), 180.0F);
    struct CASE {
        const char *pcWhat;
        BOOLEAN bCursor;
        SPLIT_WINDOW_TYPE eActive;
        bool bOpensUp;
    };
    const CASE aCases[] = {
        {"no cursor", FALSE, SPLIT_RIGHT_WINDOW, true},
        {"the bird's-eye pane's cursor", TRUE, SPLIT_LEFT_WINDOW, false},
        // The chart turns with its cursor's heading: the boat's field, north,
        // opens down the pane.
        {"the chart pane's cursor", TRUE, SPLIT_RIGHT_WINDOW, false},
    };
    for (const CASE &c : aCases) {
        SCOPED_TRACE(c.pcWhat);
        SetBool(FCID("ICAC"), c.bCursor);
        SetS32(FCID("CVAS"), c.eActive);
        for (const SPLIT_WINDOW_TYPE ePane : {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW}) {
            WINDOW_SPECIFICATION spec{};
            spec.currentLayer = eView;
            spec.activeWindow = c.eActive;
            spec.drawWindowType = ePane;
            spec.drawWindow = ePane == SPLIT_LEFT_WINDOW ? WINDOW_LOCATION{0, 479, 399, 0}
                                                         : WINDOW_LOCATION{400, 479, 799, 0};
            (ePane == SPLIT_LEFT_WINDOW ? T_CHART_vDrawHighwayView : T_CHART_vDrawChartView)(pFrame, &spec);
        }
        const int nUp = CountColour(colOutline, 400, 250, 799, 479);
        const int nDown = CountColour(colOutline, 400, 0, 799, 230);
        EXPECT_EQ(nUp > nDown, c.bOpensUp) << nUp << " up, " << nDown << " down";
        EXPECT_GT(nUp + nDown, 100);
    }
}

TEST_F(HighwayTest, SkyBandAndCompassOnTheFullScreenView)
{
    Draw();
    EXPECT_EQ(CountColour(HIGHWAY_SKY_COLOUR, 0, HIGHWAY_SKY_ROW, 799, 479) > 800 * 80, true);
    EXPECT_LT(T_NAV_u32BirdeyeEdgeForTest(), 480U);
}

// With the inset on and the group menu open the plotter paints only its
// background; the inset draws its chart; turning it off gives the plotter a
// full render at once.
TEST_F(HighwayTest, PopupOwnsTheCacheWhileTheGroupMenuIsOpen)
{
    Store();
    SetS32(FCID("CVEW"), CHART_VIEW_PRIORITY);
    SetS32(FCID("INCN"), 16);
    SetU32(FCID("CMNU"), 13);
    const COLOR colBack = gCOLOR_pcolColorTable[100];
    T_CHART_vEnableChartInPopupWindow(TRUE);
    DrawPlotter(CHART_VIEW_PRIORITY, 0, 799, SPLIT_FULL_WINDOW);
    EXPECT_EQ(CountColour(colBack), 800 * 480);

    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = CHART_VIEW_PRIORITY;
    spec.drawWindow = WINDOW_LOCATION{200, 400, 599, 100};
    POINT centre = ptHome;
    U16 au16Items[] = {u16A, u16B, 0xFFFF};
    T_CHART_vDrawChartInPopupWindow(pFrame, &spec, &centre, au16Items);
    EXPECT_LT(CountColour(colBack, 200, 100, 599, 400), 400 * 301);
    EXPECT_EQ(CountColour(colBack, 0, 0, 199, 479), 200 * 480);
    EXPECT_EQ(GetS32(FCID("ICPM")), 1 << 16);

    T_CHART_vEnableChartInPopupWindow(FALSE);
    DrawPlotter(CHART_VIEW_PRIORITY, 0, 799, SPLIT_FULL_WINDOW);
    EXPECT_LT(CountColour(colBack), 800 * 480 - 1000);
}

TEST_F(HighwayTest, PopupDrawsNothingWhileOff)
{
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = CHART_VIEW_PRIORITY;
    spec.drawWindow = WINDOW_LOCATION{200, 400, 599, 100};
    const POINT anchor = {0, 0};
    G_BOX_vDrawFilled(pFrame, 0x1234, &anchor, 800, 480);
    POINT centre = ptHome;
    T_CHART_vDrawChartInPopupWindow(pFrame, &spec, &centre, nullptr);
    EXPECT_EQ(CountColour(0x1234), 800 * 480);
}

} // namespace
