// The plotter view over a fixed store: whole frames compared with reviewed
// pictures in png/ (menu_png.h gives the tolerance; regenerate with
//   CORVEL_UPDATE_PICTURES=1 build/test/tests/navtask/nav_plotter_test
// and look at each picture before committing), the picture cache, the GPS
// notes, auto range and the scale bar's length.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case_language.h"
#include "color.h"
#include "g_buffers.h"
#include "g_truetype.h"
#include "menu_png.h"
#include "nav_task_fixture.h"
#include "nv_conv.h"
#include "t_nav_group_data.h"
#include "t_nav_group_visible.h"
#include "t_chart.h"
#include "t_nav_boat.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_overlay.h"
#include "t_nav_twr.h"
#include "t_nav_waypoints.h"
#include "test_ais_plain.h"
#include "test_text.h"
#include "g_box.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_wstring.h"

using namespace nav_task_test;

namespace {

// 45 degrees 0.3 minutes north, 0.5 minutes east: the 45-degree parallel and
// the zero meridian cross the picture at scale 17.
POINT Mm(double dLat, double dLon)
{
    POSITION pos = {dLat, dLon};
    POINT pt{};
    EXPECT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    return pt;
}

class PlotterTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        ASSERT_TRUE(G_TRUETYPE_bInit());
        T_CHART_vResetForTest();
        COLOR_vSetStandardPalette();
        T_CHART_vLoadPalettes(1);
        pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
        SetU32(FCID("SPAL"), 1);
        SetBool(FCID("SCUV"), FALSE);
        SetBool(FCID("SNUP"), TRUE);
        SetS32(FCID("SNCS"), 17);
        SetU32(FCID("SUDS"), U_NAUT_MILES_M);
        SetU32(FCID("SVOS"), 0);
        SetU32(FCID("SCCP"), 1);
        SetU32(FCID("SNCP"), 2);
        SetU32(FCID("SNCC"), 9);
        SetS32(FCID("CVEW"), CHART_VIEW_PRIORITY);
        ptHome = Mm(45.005, 0.00833);
        Boat(ptHome.x, ptHome.y, 0.0F, 0.0F);
        SetFloat(FCID("IHDG"), 0.0F);
    }

    void TearDown() override
    {
        G_BUFFERS_vFreeBitmap(pFrame);
        ClearAisTable();
        NavTaskTest::TearDown();
    }

    void Draw(LAYER_ID eView = CHART_VIEW_PRIORITY, S32 nLeft = 0, S32 nRight = 799)
    {
        WINDOW_SPECIFICATION spec{};
        spec.currentLayer = eView;
        spec.activeWindow = SPLIT_FULL_WINDOW;
        spec.drawWindowType = SPLIT_FULL_WINDOW;
        spec.drawWindow = WINDOW_LOCATION{nLeft, 479, nRight, 0};
        // The task's timer works out which waypoints the group tree shows.
        T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        T_CHART_vDrawChartView(pFrame, &spec);
    }

    // A saved route of two waypoints.
    static void AddRoute(const char *pcName, U16 u16From, U16 u16To)
    {
        ROUTE route{};
        route.nCount = 2;
        std::strncpy(route.sName, pcName, sizeof route.sName - 1);
        route.anWaypoint[0] = u16From;
        route.anWaypoint[1] = u16To;
        T_NAV_nAddRoute(&route);
    }

    // A waypoint marked as the unit marks one: named in the language's form
    // (16-bit in a Unicode language, where a name keeps 4 characters beside
    // the store's marker), stored and linked into the default group, so that
    // the group tree shows it.
    static U16 AddWaypoint(const char *pcName, S32 x, S32 y)
    {
        WAYPOINT wp = Waypoint(pcName, x, y);
        if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
            const std::u16string sName(pcName, pcName + std::min<size_t>(std::strlen(pcName), 4));
            const std::string sWide = test_support::WideText(sName);
            std::memset(wp.sName, 0, sizeof wp.sName);
            std::memcpy(wp.sName, sWide.data(), sWide.size());
        }
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        (void)T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Slot);
        return u16Slot;
    }

    COLOR Pixel(S32 x, S32 y) const
    {
        const U16 *p = reinterpret_cast<const U16 *>(pFrame->pBuffer);
        return p[static_cast<size_t>(479 - y) * pFrame->__u32PixelWidthOfBuffer + static_cast<size_t>(x)];
    }

    // A short current track with a gap, two waypoints and a saved route.
    void Store()
    {
        TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
        for (int i = 0; i < 12; ++i) {
            U_NAV_vAddTrackPoint(pTrack, POINT{ptHome.x - 3000 + i * 200, ptHome.y - 2400 + i * 180 + (i % 3) * 60},
                                 0, i == 7 ? TRUE : FALSE);
        }
        u16A = AddWaypoint("ALPHA", ptHome.x + 2500, ptHome.y + 1500);
        u16B = AddWaypoint("BRAVO", ptHome.x + 4000, ptHome.y - 3000);
        AddRoute("HOME", u16A, u16B);
    }

    BITMAP *pFrame = nullptr;
    POINT ptHome{};
    U16 u16A = 0xFFFF;
    U16 u16B = 0xFFFF;
};

struct PictureCase {
    const char *pcName;
    std::function<void(PlotterTest &)> setUp;
    LAYER_ID eView;
    U32 u32Language = LANGUAGE_ENGLISH; // a 16-bit one draws every label with its face
    // What the picture's tolerance would let go missing, checked on the frame.
    std::function<void(const PlotterTest &)> check = nullptr;
};

class PlotterPictureTest : public PlotterTest, public ::testing::WithParamInterface<int> {
public:
    using PlotterTest::AddWaypoint;
    using PlotterTest::Boat;
    using PlotterTest::Pixel;
    using PlotterTest::ptHome;
    using PlotterTest::Store;
    using PlotterTest::u16A;
    using PlotterTest::u16B;
};

// Close in at scale 11 with the casting rings, the trolling grid on a mark
// and four more marks, two of them crowded.
void CloseInScene(PlotterTest &t)
{
    auto &p = static_cast<PlotterPictureTest &>(t);
    SetS32(FCID("SNCS"), 11);
    SetFloat(FCID("SNCR"), 8.0F);
    SetBool(FCID("SNWP"), TRUE);
    SetBool(FCID("SNWD"), TRUE);
    SetFloat(FCID("ISPD"), 0.0F);
    SetFloat(FCID("SNGA"), 20.0F);
    const U16 u16Grid = p.AddWaypoint("GRID", p.ptHome.x - 60, p.ptHome.y + 40);
    SetU32(FCID("IGWP"), u16Grid);
    p.AddWaypoint("NORTHERN", p.ptHome.x + 30, p.ptHome.y + 80);
    p.AddWaypoint("NEIGHBOURS", p.ptHome.x + 45, p.ptHome.y + 82);
    p.AddWaypoint("ROCK", p.ptHome.x + 300, p.ptHome.y - 80);
    p.AddWaypoint("ROCK2", p.ptHome.x + 301, p.ptHome.y - 80);
}

// In the close-in frame, the trolling grid's labels and the name right of
// GRID's icon: an empty label leaves a box 8 pixels wide, a missing name
// no black beside the icon, both within the picture's tolerance.
void CloseInTextsDrawn(const PlotterTest &t)
{
    const auto &p = static_cast<const PlotterPictureTest &>(t);
    S32 nLabels = 0; // rows where a box spans at least 20 pixels (the boxes lie in rows of their own)
    for (S32 y = 0; y < 480; ++y) {
        S32 xFirst = -1;
        S32 xLast = -1;
        for (S32 x = 250; x < 450; ++x) {
            if (p.Pixel(x, y) == gCOLOR_pcolColorTable[238]) {
                xFirst = xFirst < 0 ? x : xFirst;
                xLast = x;
            }
        }
        nLabels += xFirst >= 0 && xLast - xFirst + 1 >= 20 ? 1 : 0;
    }
    EXPECT_GT(nLabels, 3 * 12) << "rows of the grid's three label boxes at least 20 pixels wide";
    S32 nName = 0;
    for (S32 y = 300; y < 335; ++y) {
        for (S32 x = 298; x < 360; ++x) {
            nName += p.Pixel(x, y) == gCOLOR_pcolColorTable[32] ? 1 : 0;
        }
    }
    EXPECT_GT(nName, 40) << "pixels of the name \"GRID\" right of its icon";
}

const PictureCase kPictures[] = {
    // North up at scale 17 on the white palette: the arc-minute grid, the
    // scale bar at the left, the N-up box, the stationary boat, the track
    // with its gap and the saved route.
    {"plotter_north_up", [](PlotterTest &t) { static_cast<PlotterPictureTest &>(t).Store(); }, CHART_VIEW_PRIORITY},
    // Under way east-south-east at scale 15: the boat symbol turned in
    // 10-degree steps and the standard 175-pixel projection line.
    {"plotter_moving",
     [](PlotterTest &t) {
         auto &p = static_cast<PlotterPictureTest &>(t);
         p.Store();
         SetS32(FCID("SNCS"), 15);
         SetFloat(FCID("ISOG"), 5.0F);
         SetFloat(FCID("IHDG"), 112.0F);
     },
     CHART_VIEW_PRIORITY},
    // COG/SOG marks at scale 16 in nautical miles: 0.9, 1.7, 2.6, 3.5.
    {"plotter_cogsog",
     [](PlotterTest &) {
         SetS32(FCID("SNCS"), 16);
         SetU32(FCID("SUDS"), U_NAUT_MILES);
         SetU32(FCID("SCCP"), 3);
         SetFloat(FCID("ISOG"), 5.0F);
         SetFloat(FCID("IHDG"), 45.0F);
     },
     CHART_VIEW_PRIORITY},
    // The instrument view puts the scale bar at the right edge and the N-up
    // box higher; the black palette.
    {"plotter_instrument_black",
     [](PlotterTest &t) {
         static_cast<PlotterPictureTest &>(t).Store();
         SetU32(FCID("SPAL"), 3);
         T_CHART_vLoadPalettes(3);
         SetS32(FCID("CVEW"), CHART_INSTRUMENT_VIEW_PRIORITY);
     },
     CHART_INSTRUMENT_VIEW_PRIORITY},
    // Navigating to BRAVO: the active leg from the start.
    {"plotter_goto_leg",
     [](PlotterTest &t) {
         auto &p = static_cast<PlotterPictureTest &>(t);
         p.Store();
         SetFloat(FCID("ISOG"), 3.0F);
         SetFloat(FCID("IHDG"), 140.0F);
         ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(p.u16B));
     },
     CHART_VIEW_PRIORITY},
    // Navigating at scale 15: the 50 m arrival circle and the 100 m
    // off-course corridor around the leg, and the drift circle.
    {"plotter_goto_limits",
     [](PlotterTest &t) {
         auto &p = static_cast<PlotterPictureTest &>(t);
         p.Store();
         SetS32(FCID("SNCS"), 15);
         SetFloat(FCID("SNAA"), 50.0F);
         SetFloat(FCID("SNAO"), 100.0F);
         SetFloat(FCID("ISOG"), 3.0F);
         SetFloat(FCID("IHDG"), 140.0F);
         ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(p.u16B));
         SetFloat(FCID("ITRK"), 139.0F);
         SetFloat(FCID("CNDA"), 30.0F);
         SetS32(FCID("IDLT"), p.ptHome.y + 300);
         SetS32(FCID("IDLN"), p.ptHome.x - 600);
     },
     CHART_VIEW_PRIORITY},
    // Target rings on a mark at scale 14, labelled 250, 500 and 750 (m).
    {"plotter_target_rings",
     [](PlotterTest &t) {
         auto &p = static_cast<PlotterPictureTest &>(t);
         p.Store();
         SetS32(FCID("SNCS"), 14);
         SetU32(FCID("ITWP"), p.AddWaypoint("TARGET", p.ptHome.x + 300, p.ptHome.y + 150));
     },
     CHART_VIEW_PRIORITY},
    // Close in at scale 11: casting rings, proximity flags of the nearest
    // waypoints, the trolling grid on GRID with its distance labels and the
    // crowded marks decluttered, in English and in Korean.
    {"plotter_waypoints_close", CloseInScene, CHART_VIEW_PRIORITY, LANGUAGE_ENGLISH, CloseInTextsDrawn},
    {"plotter_waypoints_close_korean", CloseInScene, CHART_VIEW_PRIORITY, LANGUAGE_KOREAN, CloseInTextsDrawn},
    // AIS at scale 16 with labels: a cargo ship under way north-east with its
    // 2-minute course line, a tug raising the alarm with both approach lines
    // (to its red cross, and from the boat under way), a target not heard
    // for 11 minutes drawn grey and upright (no valid course) with its call
    // sign, and one whose position is not a number, skipped.
    {"plotter_ais",
     [](PlotterTest &t) {
         auto &p = static_cast<PlotterPictureTest &>(t);
         SetS32(FCID("SNCS"), 16);
         SetBool(FCID("SAIS"), TRUE);
         SetBool(FCID("SLBL"), TRUE);
         SetS32(FCID("STCL"), 120);
         SetFloat(FCID("ISOG"), 3.0F);
         SetFloat(FCID("IHDG"), 30.0F);
         SetU32(FCID("IDTM"), 1000000);
         auto target = [](U32 mmsi, double lat, double lon, double sog, double cog, U8 type, bool bCourse) {
             NAV_AIS_TARGET t{};
             t.u32MMSI = mmsi;
             t.dLatitude = lat;
             t.dLongitude = lon;
             t.dSog = sog;
             t.dCog = cog;
             t.u8ShipType = type;
             t.bCourseValid = bCourse ? TRUE : FALSE;
             t.s32ReceiveLastTime = 1000000 - 30;
             return t;
         };
         AddAisTarget(target(244123456, 45.011, -0.004, 12.0, 45.0, 75, true));
         NAV_AIS_TARGET tug = target(244654321, 44.998, 0.024, 6.0, 300.0, 52, true);
         tug.bAlarm = TRUE;
         tug.dTcpa = 4.0;
         AddAisTarget(tug);
         NAV_AIS_TARGET stale = target(211000111, 45.0095, 0.026, 0.0, 0.0, 99, false);
         std::memcpy(stale.acCallSign, "DKXY7", 6);
         stale.s32ReceiveLastTime = 1000000 - 660;
         AddAisTarget(stale);
         AddAisTarget(target(1, std::nan(""), 0.0, 1.0, 1.0, 70, true));
         (void)p;
     },
     CHART_VIEW_PRIORITY},
    // The 180-degree meridian: the grid and a track cross it in one piece.
    {"plotter_dateline",
     [](PlotterTest &t) {
         auto &p = static_cast<PlotterPictureTest &>(t);
         p.ptHome = Mm(-20.0, 179.995);
         p.Boat(p.ptHome.x, p.ptHome.y, 0.0F, 0.0F);
         TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
         const POINT west = Mm(-20.004, -179.994);
         const POINT east = Mm(-20.006, 179.990);
         U_NAV_vAddTrackPoint(pTrack, east, 0, FALSE);
         U_NAV_vAddTrackPoint(pTrack, p.ptHome, 0, FALSE);
         U_NAV_vAddTrackPoint(pTrack, west, 0, FALSE);
     },
     CHART_VIEW_PRIORITY},
};

TEST_P(PlotterPictureTest, MatchesTheReviewedPicture)
{
    const PictureCase &c = kPictures[GetParam()];
    const test_support::CaseLanguage language(c.u32Language);
    c.setUp(*this);
    Draw(c.eView);
    EXPECT_EQ(MenuPictureMismatch(*pFrame, c.pcName), "");
    if (c.check) {
        c.check(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, PlotterPictureTest,
                         ::testing::Range(0, static_cast<int>(sizeof kPictures / sizeof kPictures[0])),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kPictures[info.param].pcName);
                         });

// Whether the saved picture was reused shows in the scale bar's label box,
// which only a full render paints: its colour is changed between frames.
TEST_F(PlotterTest, SavedPictureIsReusedUnderHalfAPixelAndRedrawnOnAnyChange)
{
    const COLOR colOld = gCOLOR_pcolColorTable[238];
    const COLOR colNew = 0x1234;
    auto Redrawn = [&](const std::function<void()> &change, LAYER_ID eView = CHART_VIEW_PRIORITY,
                       S32 nRight = 799) {
        Boat(ptHome.x, ptHome.y);
        SetS32(FCID("SNCS"), 17);
        Draw();
        COLOR_vSetColorTableSection(238, 1, &colNew);
        change();
        Draw(eView, 0, nRight);
        bool bRedrawn = false;
        for (S32 y = 0; y < 480 && !bRedrawn; ++y) {
            for (S32 x = 0; x < 800 && !bRedrawn; ++x) {
                bRedrawn = Pixel(x, y) == colNew;
            }
        }
        COLOR_vSetColorTableSection(238, 1, &colOld);
        T_CHART_vResetForTest();
        return bRedrawn;
    };
    // Scale 17: 32 MM a pixel, half a pixel is 16 MM.
    EXPECT_FALSE(Redrawn([] {}));
    EXPECT_FALSE(Redrawn([&] { Boat(ptHome.x + 15, ptHome.y - 15); }));
    EXPECT_TRUE(Redrawn([&] { Boat(ptHome.x + 16, ptHome.y); }));
    EXPECT_TRUE(Redrawn([&] { Boat(ptHome.x, ptHome.y - 16); }));
    EXPECT_TRUE(Redrawn([] { SetS32(FCID("SNCS"), 16); }));
    EXPECT_TRUE(Redrawn([] {}, CHART_INSTRUMENT_VIEW_PRIORITY));
    EXPECT_TRUE(Redrawn([] {}, CHART_VIEW_PRIORITY, 599));
    EXPECT_TRUE(Redrawn([] { T_CHART_vReRenderAll(); }));
    // A palette another task loaded over the chart's sections is put back.
    EXPECT_TRUE(Redrawn([] { COLOR_vSetStandardPalette(); }));
    EXPECT_EQ(gCOLOR_pcolColorTable[100], 0xFFFF);
    Draw();
    EXPECT_EQ(GetS32(FCID("ICPM")), 1 << 15);
}

// The chart cursor turns the chart by its heading: a frame drawn north up
// first must not leave its saved picture under the turned one.
TEST_F(PlotterTest, ACursorTurnsTheChartAndMarksItsPixel)
{
    Store();
    SetBool(FCID("ICAC"), TRUE);
    SetS32(FCID("ICLT"), ptHome.y + 1500);
    SetS32(FCID("ICLN"), ptHome.x + 2000);
    SetFloat(FCID("ICHH"), 30.0F);
    SetFloat(FCID("ICHD"), 0.0F);
    Draw();
    SetFloat(FCID("ICHD"), 30.0F);
    Draw();
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "plotter_cursor_turned"), "");
    EXPECT_EQ(GetS32(FCID("ICPX")), 400);
    EXPECT_EQ(GetS32(FCID("ICPY")), 240);
}

// The four placements of a distance flag: up and right where it fits, hung
// below near the top, turned left near the right edge, both at the corner.
TEST_F(PlotterTest, ProximityFlagsTurnAwayFromTheEdges)
{
    const POINT anchor = {0, 0};
    G_BOX_vDrawFilled(pFrame, gCOLOR_pcolColorTable[100], &anchor, 800, 480);
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = pFrame;
    SetU32(FCID("SUDS"), U_NAUT_MILES_M);
    struct {
        POINT pt;
        float fMetres;
    } const flags[] = {{{300, 200}, 420.0F}, {{300, 470}, 1852.0F}, {{790, 200}, 12.0F}, {{790, 470}, 9260.0F}};
    for (const auto &f : flags) {
        POINT pt = f.pt;
        T_NAV_vDrawProximityFlag(&nvi, &pt, f.fMetres);
    }
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "plotter_proximity_flags"), "");
}

// Nine bad readings in a row show the note; one good reading clears it and
// restarts the count.
TEST_F(PlotterTest, GpsNotesAfterNineBadReadingsAndClearedByOneGood)
{
    S32 lat = 0;
    S32 lon = 0;
    float fHdg = 0.0F;
    ASSERT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &fHdg));
    EXPECT_EQ(T_CHART_eGpsStateForTest(), GPS_STATE_FIX);
    TakeAlarms();
    SetU32(FCID("IPFI"), 0);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &fHdg));
    }
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_UI_ALARM), 0);
    EXPECT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &fHdg));
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_EQ(Count(notes, CMD_ID_SET_ALARM, NAV_UI_ALARM), 1);
    EXPECT_EQ(T_CHART_eGpsStateForTest(), GPS_STATE_NO_FIX);
    SetU32(FCID("IPFI"), 2);
    EXPECT_TRUE(T_CHART_bCheckErrorConditions(&lat, &lon, &fHdg));
    EXPECT_EQ(T_CHART_eGpsStateForTest(), GPS_STATE_FIX);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_CLEAR_ALARM, NAV_UI_ALARM), 1);
    EXPECT_EQ(lat, ptHome.y);
    EXPECT_EQ(lon, ptHome.x);

    // Without any fix indicator: no chart, and the receiver note.
    H_DATABASE_vDeleteEntry(FCID("IPFI"));
    for (int i = 1; i <= 9; ++i) {
        EXPECT_FALSE(T_CHART_bCheckErrorConditions(&lat, &lon, &fHdg));
    }
    notes = TakeAlarms();
    ASSERT_EQ(Count(notes, CMD_ID_SET_ALARM, NAV_UI_ALARM), 1);
    EXPECT_EQ(notes.back().sText, "No GPS Receiver Connected");
    EXPECT_EQ(T_CHART_eGpsStateForTest(), GPS_STATE_NO_RECEIVER);
}

TEST_F(PlotterTest, AutoRangeShowsBoatAndWaypoint)
{
    const POINT boat = {0, 0};
    struct {
        POINT waypoint;
        U32 xSize, ySize;
        S32 nScale;
    } const cases[] = {
        {{1000, 0}, 800, 480, 14},           // 838860 pixels-per-MM bound: axis 13, one finer shown
        {{0, 0}, 800, 480, 11},              // same point: never finer than 11
        {{40000000, 0}, 800, 480, 23},       // half the world: never coarser than 23
        {{100, 3000000}, 800, 480, 23},      // the y axis decides
        {{-200000, 0}, 800, 480, 20},        // axis 19 -> 20
    };
    for (const auto &c : cases) {
        EXPECT_EQ(T_CHART_sGetAutoRangeScale(&boat, &c.waypoint, c.xSize, c.ySize), c.nScale)
            << c.waypoint.x << "," << c.waypoint.y;
    }
}

TEST_F(PlotterTest, GridColoursByDegreeMinuteAndOther)
{
    EXPECT_EQ(T_CHART_nGridColour(45.0), 16);
    EXPECT_EQ(T_CHART_nGridColour(45.0 + 0.4 / 3600), 16);
    EXPECT_EQ(T_CHART_nGridColour(-45.5), 17);
    EXPECT_EQ(T_CHART_nGridColour(45.5 + 15.0 / 3600), 18);
}

// Stored scales outside 9..23 draw at the nearest end of the range.
TEST_F(PlotterTest, StoredScaleOutsideTheRangeIsClamped)
{
    EXPECT_EQ(T_CHART_nClampScale(FCID("SNCS"), 3), 9);
    EXPECT_EQ(T_CHART_nClampScale(FCID("SNCS"), 31), 23);
    EXPECT_EQ(T_CHART_nClampScale(FCID("SNCS"), 17), 17);
    SetS32(FCID("SNCS"), 40);
    Draw();
    EXPECT_EQ(GetS32(FCID("ICPM")), 1 << 9);
}

// The bar's vertical line is as long as the table's length at the centre's
// latitude: 1000 m at scale 16 in kilometres.
// The popup chart's entry: the boat and the listed items only, the list
// ended by 0xFFFF, uids naming nothing skipped. With decluttering on, each
// listed waypoint keeps its whole name (no declutter limit), where a slot
// number taken as the room for the name would cut or drop it.
TEST_F(PlotterTest, PopupChartDrawsTheListedItemsWithTheirNames)
{
    Store();
    const U16 u16Far = AddWaypoint("NOTLISTED", ptHome.x - 2000, ptHome.y + 1000);
    ASSERT_NE(u16Far, 0xFFFF);
    SetBool(FCID("SNWD"), TRUE);
    COLOR *pPixels = reinterpret_cast<COLOR *>(pFrame->pBuffer);
    std::fill(pPixels, pPixels + 800 * 480, gCOLOR_pcolColorTable[100]);
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = pFrame;
    nvi.ptBoatMM = ptHome;
    nvi.ptCenterMM = ptHome;
    nvi.CenterOffset = POINT{400, 240};
    nvi.nChartScale = 17;
    nvi.nPixelsPerMMM = 1 << (32 - 17);
    nvi.nWindowWidth = 800;
    nvi.nWindowHeight = 480;
    (void)gr_InitGC(&nvi.GrContext, 800, 480, pFrame->pBuffer);
    (void)gr_SetClipArea(&nvi.GrContext, 0, 0, 800, 480);
    (void)gr_ResetRotationContext(&nvi.RotContext);
    U16 aItems[] = {u16A, static_cast<U16>(0x8800 | 0), 0x4123, static_cast<U16>(0x8800 | 49), u16B, 0xFFFF, u16Far};
    T_NAV_vDrawChartTwrSelected(&nvi, aItems);
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "plotter_popup_items"), "");
}

// In a 16-bit language (Korean, "SLNG" 23) the unit's text is 16-bit: the
// scale bar's label still reads "1km", the number widened to join it.
TEST_F(PlotterTest, TheScaleLabelInASixteenBitLanguage)
{
    Store();
    SetU32(FCID("SUDS"), U_KM);
    SetS32(FCID("SNCS"), 16);
    SetU32(FCID("SLNG"), LANGUAGE_KOREAN);
    U_WSTRING_vUpdateCurrentLanguage();
    Draw();
    SetU32(FCID("SLNG"), LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "plotter_scale_korean"), "");
    // The label's box is as wide as its text and 8 pixels: an empty label
    // leaves 8, which the picture's tolerance would pass.
    S32 nWidest = 0;
    for (S32 y = 100; y < 380; ++y) {
        S32 nRun = 0;
        for (S32 x = 0; x < 120; ++x) {
            nRun = Pixel(x, y) == gCOLOR_pcolColorTable[238] ? nRun + 1 : 0;
            nWidest = std::max(nWidest, nRun);
        }
    }
    EXPECT_GT(nWidest, 24) << "the label box of \"1km\"";
}

TEST_F(PlotterTest, ScaleBarLengthFollowsTheTable)
{
    SetU32(FCID("SUDS"), U_KM);
    SetS32(FCID("SNCS"), 16);
    Draw();
    const SCALE_BAR_LENGTHS *pEntry = T_NAV_pGetScaleBarLengths(16);
    ASSERT_NE(pEntry, nullptr);
    ASSERT_EQ(pEntry->nMeters, 1000U);
    const U32 t = ((65536U * 1000U + 512U) >> 10) * U_NAV_u16ScalingMMPerKm(ptHome.y) + 0x80000U;
    const S32 nPixels = static_cast<S32>(t >> 20);
    S32 nRun = 0;
    for (S32 y = 0; y < 480; ++y) {
        nRun += Pixel(2, y) == gCOLOR_pcolColorTable[104] ? 1 : 0;
    }
    EXPECT_GE(nRun, nPixels - 2);
    EXPECT_LE(nRun, nPixels);
    EXPECT_EQ(T_NAV_pGetScaleBarLengths(8), nullptr);
    EXPECT_EQ(T_NAV_pGetScaleBarLengths(24), nullptr);
    SetU32(FCID("SUDS"), U_STAT_MILES);
    EXPECT_EQ(T_NAV_pGetScaleBarLengths(21)->nMeters, 32187U);
}

// The saved tracks of a frame come from the saved-track layer, and the
// routes and waypoints over the current track from the item layer, while
// nothing they depend on changed: each frame must be the one drawn without
// the layers, pixel for pixel, and a change between two frames must show in
// the second. Three saved tracks (dots, dashes, a wide line) cross the
// current track, the waypoints and the route of Store(); the current track
// runs under the name of a waypoint.
class TrackLayerTest : public PlotterTest {
protected:
    void SetUp() override
    {
        PlotterTest::SetUp();
        Store();
        static const U32 au32Styles[] = {0, 1, 3};
        for (U32 t = 0; t < 3; ++t) {
            auto pTrack = std::make_unique<TRACK>();
            U_NAV_vClearTrack(&pTrack->sHeader);
            for (S32 i = 0; i < 40; ++i) {
                const POINT pt = {ptHome.x - 5000 + i * 260, ptHome.y - 3200 + i * static_cast<S32>(120 + 50 * t)};
                U_NAV_vAddTrackPoint(pTrack.get(), pt, 0, i == 25 ? TRUE : FALSE);
            }
            const std::string sName = "TRK" + std::to_string(t);
            au16Tracks[t] = T_NAV_nAddTrack(pTrack.get(), 1000 + t, sName.c_str(), FALSE);
            ASSERT_LT(au16Tracks[t], NAV_TRACK_SLOTS);
            ASSERT_TRUE(T_NAV_bSetTrackStyle(au16Tracks[t], au32Styles[t]));
            ASSERT_TRUE(T_NAV_bSetTrackColor(au16Tracks[t], t == 0 ? 15 : 3 + t));
        }
        u16Cross = AddWaypoint("CROSSED", ptHome.x - 2400, ptHome.y - 1900);
    }

    // The store's waypoint in a slot changed by fn, saved as an edit saves it.
    static void EditWaypoint(U16 u16Slot, const std::function<void(WAYPOINT &)> &fn)
    {
        WAYPOINT wp{};
        T_NAV_vCopyWaypoint(u16Slot, &wp);
        fn(wp);
        T_NAV_vSaveWaypoint(u16Slot, &wp, TRUE, FALSE);
    }

    std::vector<U16> Frame() const
    {
        const U16 *p = reinterpret_cast<const U16 *>(pFrame->pBuffer);
        return std::vector<U16>(p, p + 800 * 480);
    }

    // The frame as drawn without the layer (the saved picture as it is).
    std::vector<U16> FrameWithoutTheLayer()
    {
        T_CHART_vForgetTrackLayer();
        Draw();
        return Frame();
    }

    // "" when equal, else how many pixels differ and where the first is.
    static std::string Difference(const std::vector<U16> &a, const std::vector<U16> &b)
    {
        size_t uCount = 0;
        size_t uFirst = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i] && uCount++ == 0) {
                uFirst = i;
            }
        }
        return uCount == 0 ? "" : std::to_string(uCount) + " pixels, the first at x " + std::to_string(uFirst % 800) +
                                      ", row " + std::to_string(uFirst / 800);
    }

    U16 au16Tracks[3] = {};
    U16 u16Cross = 0xFFFF;
};

TEST_F(TrackLayerTest, FramesFromTheLayersAreTheFramesWithoutThemAndShowEveryChange)
{
    struct Case {
        const char *pcName;
        std::function<void()> change;
        bool bLayer; // the changed frame takes the saved tracks from the layer
        int nItems;  // it takes the routes and waypoints from the item layer (1), not (0), either (-1)
        int nShows;  // the changed frame differs from the one before (1), not (0), either (-1)
        bool bKept = true; // the frames after it take the item layer again
    };
    const Case cases[] = {
        {"nothing changed", [] {}, true, 1, 0},
        {"the boat moved less than half a pixel",
         [this] { Boat(ptHome.x + 10, ptHome.y - 10); }, true, 1, -1},
        {"the current track grew",
         [this] {
             U_NAV_vAddTrackPoint(T_NAV_pGetCurrentTrackPtr(), POINT{ptHome.x + 900, ptHome.y + 2600}, 0, FALSE);
         },
         true, 1, 1},
        // Across ALPHA's name, whose outline blends into the track under it.
        {"the current track grew under a name",
         [this] {
             U_NAV_vAddTrackPoint(T_NAV_pGetCurrentTrackPtr(), POINT{ptHome.x + 2300, ptHome.y + 1500}, 0, FALSE);
             U_NAV_vAddTrackPoint(T_NAV_pGetCurrentTrackPtr(), POINT{ptHome.x + 4500, ptHome.y + 1500}, 0, FALSE);
         },
         true, 1, 1},
        {"the current track dashed", [] { SetU32(FCID("SNCP"), 1); }, true, -1, 1},
        {"the current track's colour", [] { SetU32(FCID("SNCC"), 4); }, true, 0, 1},
        {"the current track hidden", [] { SetBool(FCID("SCTV"), FALSE); }, true, 0, 1},
        {"a waypoint added", [this] { AddWaypoint("NEW", ptHome.x - 1500, ptHome.y + 500); },
         false, 0, 1},
        {"a waypoint renamed",
         [this] { EditWaypoint(u16Cross, [](WAYPOINT &wp) { std::strcpy(wp.sName, "RENAMED"); }); }, false, 0, 1},
        {"a waypoint's icon", [this] { EditWaypoint(u16A, [](WAYPOINT &wp) { wp.u8Icon = 7; }); }, false, 0, 1},
        {"a waypoint hidden", [this] { EditWaypoint(u16Cross, [](WAYPOINT &wp) { wp.bHide = 1; }); }, false, 0,
         1},
        {"a route added",
         [this] { AddRoute("BACK", u16Cross, u16A); },
         false, 0, 1},
        {"a route hidden",
         [] {
             ROUTE route{};
             T_NAV_vCopyRoute(0, &route);
             route.bHide = 1;
             ASSERT_TRUE(T_NAV_bSaveRoute(0, &route, TRUE));
         },
         false, 0, 1},
        // The route starting there is drawn highlighted.
        {"the cursor on a route's first waypoint", [this] { SetU32(FCID("ICWP"), u16A); }, true, 0, 1},
        {"names not decluttered", [] { SetBool(FCID("SNWD"), FALSE); }, true, 0, -1},
        // The flags of the waypoints that the items' drawing listed.
        {"proximity flags",
         [] {
             SetS32(FCID("SNCS"), 16);
             SetBool(FCID("SNWP"), TRUE);
             SetFloat(FCID("ISPD"), 0.0F);
         },
         false, 0, 1},
        {"a saved track deleted", [this] { T_NAV_vDeleteTrack(au16Tracks[1], FALSE); }, false, 0, 1},
        // Its file alone changes: the header in the table stays as it was.
        {"a saved track's file rewritten",
         [this] {
             auto pTrack = std::make_unique<TRACK>();
             *pTrack = *T_NAV_NVRAM_pLoadTrack(au16Tracks[2]);
             T_NAV_NVRAM_vReleaseTrack();
             pTrack->aDelta[10].x = static_cast<S16>(pTrack->aDelta[10].x + 400);
             T_NAV_NVRAM_vSaveTrack(pTrack.get(), au16Tracks[2], FALSE);
         },
         false, 0, 1},
        {"a saved track hidden", [this] { T_NAV_vSetTrackVisibility(au16Tracks[0], FALSE); }, false, 0, 1},
        {"a saved track's style", [this] { (void)T_NAV_bSetTrackStyle(au16Tracks[1], 2); }, false, 0, 1},
        {"a saved track's colour", [this] { (void)T_NAV_bSetTrackColor(au16Tracks[2], 9); }, false, 0, 1},
        // Colour 15 draws as colour 0 on the first palette only.
        {"the palette setting", [] { SetU32(FCID("SPAL"), 2); }, false, 0, 1},
        {"the scale", [] { SetS32(FCID("SNCS"), 16); }, false, 0, 1},
        {"the chart turned by the cursor",
         [this] {
             SetBool(FCID("ICAC"), TRUE);
             SetS32(FCID("ICLT"), ptHome.y);
             SetS32(FCID("ICLN"), ptHome.x);
             SetFloat(FCID("ICHH"), 30.0F);
             SetFloat(FCID("ICHD"), 30.0F);
         },
         false, 0, 1},
        // Drawn under the tracks: the frame draws its tracks itself.
        {"an AIS target under a track",
         [this] {
             SetBool(FCID("SAIS"), TRUE);
             NAV_AIS_TARGET target{};
             target.u32MMSI = 244123456;
             POSITION pos{};
             const POINT pt = {ptHome.x - 5000 + 20 * 260, ptHome.y - 3200 + 20 * 170};
             ASSERT_EQ(nv_MeterToDegr(&pt, &pos), NV_SUCCESS);
             target.dLatitude = pos.lat;
             target.dLongitude = pos.lon;
             target.u8ShipType = 70;
             target.s32ReceiveLastTime = 1000000 - 30;
             AddAisTarget(target);
         },
         false, 0, 1, false},
        // Between the saved routes and the waypoints: no item layer.
        {"navigating to a waypoint", [this] { ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16B)); }, false, 0, 1,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pcName);
        // The layers are drawn on the second frame and taken on the third.
        Draw();
        Draw();
        Draw();
        const std::vector<U16> before = Frame();
        const U32 u32Uses = T_CHART_u32TrackLayerUsesForTest();
        const U32 u32ItemUses = T_CHART_u32ItemLayerUsesForTest();
        c.change();
        Draw();
        const std::vector<U16> changed = Frame();
        EXPECT_EQ(T_CHART_u32TrackLayerUsesForTest() != u32Uses, c.bLayer);
        if (c.nItems >= 0) {
            EXPECT_EQ(T_CHART_u32ItemLayerUsesForTest() != u32ItemUses, c.nItems == 1);
        }
        if (c.nShows >= 0) {
            EXPECT_EQ(changed != before, c.nShows == 1);
        }
        // The frames after it: the layers drawn anew where they were not
        // taken (a frame after a full render has the drawing context of
        // another start, so the saved tracks' layer may be drawn once more),
        // then taken.
        for (int i = 0; i < 2; ++i) {
            Draw();
            EXPECT_EQ(Difference(Frame(), changed), "");
        }
        const U32 u32ItemsDrawn = T_CHART_u32ItemLayerUsesForTest();
        Draw();
        EXPECT_EQ(Difference(Frame(), changed), "");
        EXPECT_EQ(T_CHART_u32ItemLayerUsesForTest() != u32ItemsDrawn, c.bKept);
        EXPECT_EQ(Difference(changed, FrameWithoutTheLayer()), "");
        TearDown();
        SetUp();
    }
}

// Positions to offsets from the pane centre and offsets to pixels, each
// through the functions the elements call and through the projector that
// draws a track's points: fixed values, so a fault in the one arithmetic is
// caught wherever it is reached from. Eastings are taken the short way
// across 180 degrees (exactly half the world stays as it is), offsets are
// held within +-(2^30 - 1), and pixels follow the chart scale and the turn.
TEST(PlotterProjectorTest, OffsetsAndPixelsOfPositions)
{
    struct Case {
        const char *name;
        POINT centre;  // the pane centre, MM
        double turn;   // degrees
        S32 scale;     // chart scale
        POINT mm;      // the position
        POINT off;     // its offset from the centre
        POINT px;      // its pixel
    };
    const Case cases[] = {
        {"north up at scale 17", {0, 0}, 0.0, 17, {3200, -3200}, {3200, -3200}, {500, 140}},
        {"east across 180", {NAV_HALF_WORLD_MM - 1500, 5000000}, 33.0, 17, {-NAV_HALF_WORLD_MM + 500, 5000100},
         {2000, 100}, {451, 277}},
        {"west across 180", {-NAV_HALF_WORLD_MM + 20, -3000}, 90.0, 12, {NAV_HALF_WORLD_MM, -3000}, {-20, 0},
         {400, 220}},
        {"exactly half the world east", {0, 0}, 0.0, 23, {NAV_HALF_WORLD_MM, 0}, {NAV_HALF_WORLD_MM, 0}, {10184, 240}},
        {"exactly half the world west", {0, 0}, 0.0, 23, {-NAV_HALF_WORLD_MM, 0}, {-NAV_HALF_WORLD_MM, 0}, {-9384, 240}},
        {"one past half the world", {-1, 0}, 0.0, 23, {NAV_HALF_WORLD_MM, 0}, {-NAV_HALF_WORLD_MM + 1, 0}, {-9384, 240}},
        {"far south is held", {123456, 15433198}, 0.0, 23, {123456, INT32_MIN}, {0, -0x3FFFFFFF}, {400, -524048}},
        {"far north is held", {0, -15433198}, 1.0, 23, {0, INT32_MAX}, {0, 0x3FFFFFFF}, {-8304, 524016}},
        {"the pane edge at scale 9", {123456, 15433198}, 200.5, 9, {123456 + 100, 15433198 - 100}, {100, -100},
         {-629, 710}},
        {"turned nearly full", {5000, 5000}, 359.0, 20, {5000 + 3276, 5000 + 819}, {3276, 819}, {413, 243}},
        {"a finer turn at scale 14", {5000, 5000}, 179.0, 14, {5000 - 70000, 5000 + 12345}, {-70000, 12345},
         {17832, -3134}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NAV_VIEW_INFO nvi{};
        nvi.ptCenterMM = c.centre;
        nvi.CenterOffset = POINT{400, 240};
        nvi.nPixelsPerMMM = 1 << (32 - c.scale);
        (void)gr_ResetRotationContext(&nvi.RotContext);
        (void)gr_SetRotationAngle(&nvi.RotContext, c.turn);
        const T_NAV_PROJECTOR proj(&nvi);
        const POINT off = T_NAV_ptOffsetFromCenter(&nvi, c.mm);
        EXPECT_EQ(off.x, c.off.x);
        EXPECT_EQ(off.y, c.off.y);
        const POINT projOff = proj.ptOffset(c.mm);
        EXPECT_EQ(projOff.x, c.off.x);
        EXPECT_EQ(projOff.y, c.off.y);
        const POINT px = T_NAV_ptOffsetToPixel(&nvi, c.off);
        EXPECT_EQ(px.x, c.px.x);
        EXPECT_EQ(px.y, c.px.y);
        const POINT projPx = proj.ptPixel(c.off);
        EXPECT_EQ(projPx.x, c.px.x);
        EXPECT_EQ(projPx.y, c.px.y);
    }
}

} // namespace
