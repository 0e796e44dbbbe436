// The GPS diagnostic view: the satellites taken from the channel keys, the
// signal averages, the label ring and its limits, the label pulls, and the
// whole view against a reviewed picture (png/gps_view.png, tolerance 8 per
// channel, no pixel over it). Regenerate it with
//   CORVEL_REGENERATE_PNG=1 ctest -L gps-view
// (from the build folder), then look at it before committing.
#include <gtest/gtest.h>

#include <vector>

#include "g_buffers.h"
#include "gps_labels.h"
#include "h_database.h"
#include "layer_id.h"
#include "shell_test_support.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_nmea_diagview.h"
#include "t_nmea_internal.h"
#include "u_convert.h"
#include "u_nav.h"

namespace {

// One satellite as the tests write it down. The fields have no range check here, and Record packs
// them into a single channel value.
struct SAT {
    U32 u32Num;
    U32 u32Elevation;
    U32 u32Azimuth;
    U32 u32SNR;
    bool bUsed;
};

// Packs a satellite as a channel key holds it: number in bits 0-7, elevation in 8-14, azimuth in
// 15-23, signal in 24-30, used flag in bit 31. Nothing is masked, so a value too wide for its
// field, such as a signal above 127, spills into the next one. {5, 40, 200, 30, true} gives
// 0x9E642805.
U32 Record(const SAT &s)
{
    return s.u32Num | s.u32Elevation << 8 | s.u32Azimuth << 15 | s.u32SNR << 24 | (s.bUsed ? 1U << 31 : 0U);
}

// Stored without a timeout, so a test that moves the clock does not age the key. The update call
// is expected to return false.
void U32Key(FOURCHARID fcid, U32 u32, DATA_TYPE eType = D_UNKNOWN)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER));
}

void FloatKey(FOURCHARID fcid, float f, DATA_TYPE eType)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(fcid, f, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER));
}

class GpsView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database outlives a single test, so the channels of both constellations are emptied
        // first. Channels() writes only as many keys as its list is long and would leave older
        // satellites behind it.
        for (bool bGlonass : {false, true}) {
            for (int n = 1; n <= GPS_VIEW_MAX_SATS; ++n) {
                H_DATABASE_vDeleteEntry(T_NMEA_fcidSatelliteChannel(n, bGlonass));
            }
        }
    }
    // Fills channels 1 .. of one constellation.
    static void Channels(const std::vector<SAT> &sats, bool bGlonass = false)
    {
        int n = 1;
        for (const SAT &s : sats) {
            U32Key(T_NMEA_fcidSatelliteChannel(n++, bGlonass), Record(s), D_SAT_DATA);
        }
    }
    static GPS_SKY Sky()
    {
        GPS_SKY sky;
        T_NMEA_vCollectSatellites(&sky);
        return sky;
    }
};

TEST_F(GpsView, SatellitesStandInAzimuthOrderWithEvenLabelsUpToFour)
{
    // The channels arrive with azimuths 200, 10, 90 and come out sorted as 10, 90, 200. The three
    // labels then stand 360 / 3 = 120 degrees apart, whatever the azimuths are.
    Channels({{5, 40, 200, 30, true}, {7, 20, 10, 30, true}, {9, 60, 90, 30, false}});
    GPS_SKY sky = Sky();
    ASSERT_EQ(sky.nSats, 3);
    T_NMEA_vPlaceSatelliteLabels(sky.aSatInfo, sky.nSats);
    const U16 anAzimuth[] = {10, 90, 200};
    const U16 anAngle[] = {0, 120, 240};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sky.aSatInfo[i].nAzimuth, anAzimuth[i]);
        EXPECT_EQ(sky.aSatInfo[i].nAngle, anAngle[i]);
    }
}

TEST_F(GpsView, EqualAzimuthGoesFirstAndTheSameNumberIsReplacedInPlace)
{
    // Satellite 7 has the same azimuth as 5 and goes in before it, giving 7, 5. The third channel
    // repeats number 5, so it overwrites the second entry and the count stays at 2.
    Channels({{5, 40, 90, 30, true}, {7, 20, 90, 31, true}, {5, 45, 95, 33, false}});
    const GPS_SKY sky = Sky();
    ASSERT_EQ(sky.nSats, 2);
    EXPECT_EQ(sky.aSatInfo[0].nSatNum, 7);
    EXPECT_EQ(sky.aSatInfo[1].nSatNum, 5);
    EXPECT_EQ(sky.aSatInfo[1].nElevation, 45);
    EXPECT_EQ(sky.aSatInfo[1].nAzimuth, 95); // replaced where it stood
}

TEST_F(GpsView, EmptyInvalidAndMissingKeysAreSkipped)
{
    Channels({{5, 40, 90, 30, true}});
    // A record of 0 is a key that exists but holds no satellite.
    U32Key(T_NMEA_fcidSatelliteChannel(2, false), 0, D_SAT_DATA);
    // This record is sound in itself but has a timeout of 1, so moving the clock on by 100 s makes
    // it invalid. Channel 1 never times out and remains.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(T_NMEA_fcidSatelliteChannel(3, false), Record({8, 10, 10, 40, true}), P_NORMAL,
                                                 D_SAT_DATA, nullptr, 1));
    H_DATABASE_vSetClock([] { return std::time(nullptr) + 100; });
    const GPS_SKY sky = Sky();
    // The clock goes back before the assertions: a failing ASSERT_EQ returns at once and would
    // leave the shifted clock to later tests.
    H_DATABASE_vSetClock(nullptr);
    ASSERT_EQ(sky.nSats, 1);
    EXPECT_EQ(sky.aSatInfo[0].nSatNum, 5);
}

TEST_F(GpsView, AtMostTwentySatellitesFromTheFirstFilledKeys)
{
    std::vector<SAT> gps;
    for (U32 n = 1; n <= 18; ++n) {
        gps.push_back({n, 30, n * 10, 40, true});
    }
    Channels(gps);
    // 18 GPS and 4 GLONASS keys make 22, two over the limit. GPS is read first, so 65 and 66 fill
    // the last places. 67 and 68 have the strongest signals and low azimuths, so choosing by
    // signal, or sorting before cutting, would let them in.
    Channels({{65, 30, 5, 20, true}, {66, 30, 6, 21, true}, {67, 30, 7, 99, true}, {68, 30, 8, 99, true}}, true);
    const GPS_SKY sky = Sky();
    EXPECT_EQ(sky.nSats, GPS_VIEW_MAX_SATS);
    EXPECT_EQ(sky.nCno, GPS_VIEW_MAX_SATS);
    for (int i = 0; i < sky.nSats; ++i) {
        EXPECT_LT(sky.aSatInfo[i].nSatNum, 67) << "only the first twenty filled keys are read";
    }
}

TEST_F(GpsView, SignalAverages)
{
    struct CASE {
        const char *pcName;
        std::vector<SAT> gps;
        std::vector<SAT> glonass;
        // The rounded mean of the signals that count; a signal of 0 does not. In the first case
        // 173 / 5 = 34.6 gives 35; in the mixed one (30 + 30 + 36) / 3 = 32.
        int nAverage;
        // The rounded mean of the four strongest, 153 / 4 = 38.25 giving 38 in the first case, or
        // 0 when fewer than four count.
        int nTopFour;
    };
    const CASE aCases[] = {
        {"five counted", {{1, 0, 0, 45, true}, {2, 0, 0, 40, true}, {3, 0, 0, 38, true}, {4, 0, 0, 30, true},
                          {5, 0, 0, 20, true}}, {}, 35, 38},
        {"three counted: no top four", {{1, 0, 0, 45, true}, {2, 0, 0, 40, true}, {3, 0, 0, 38, true}}, {}, 41, 0},
        {"none", {}, {}, 0, 0},
        {"an unused GPS satellite counts, an unused GLONASS one does not",
         {{1, 0, 0, 30, false}, {2, 0, 0, 30, true}, {3, 0, 0, 0, true}},
         {{70, 0, 0, 99, false}, {71, 0, 0, 36, true}}, 32, 0},
        {"halves round up", {{1, 0, 0, 30, true}, {2, 0, 0, 31, true}, {3, 0, 0, 30, true}, {4, 0, 0, 31, true}}, {},
         31, 31},
    };
    for (const CASE &c : aCases) {
        // The cases share one fixture, so the channels are cleared by hand; otherwise channels 4
        // and 5 of the first case would still count in the second.
        SetUp();
        Channels(c.gps);
        Channels(c.glonass, true);
        const GPS_SKY sky = Sky();
        EXPECT_EQ(T_NMEA_nAverageCNO(&sky), c.nAverage) << c.pcName;
        EXPECT_EQ(T_NMEA_nTopFourCNO(&sky), c.nTopFour) << c.pcName;
    }
}

TEST(GpsViewGeometry, SignalBars)
{
    // The width grows in proportion up to 46 pixels at a signal of 50 and stays there: 25 * 46 /
    // 50 = 23, and 49 gives 45.08, cut to 45.
    const std::pair<U8, S32> aCases[] = {{0, 0}, {25, 23}, {49, 45}, {50, 46}, {60, 46}, {99, 46}};
    for (auto [nSNR, nWidth] : aCases) {
        EXPECT_EQ(T_NMEA_nSignalBarWidth(nSNR), nWidth) << static_cast<int>(nSNR);
    }
}

TEST(GpsViewGeometry, SatellitesStandTheirZenithDistanceFromTheCentre)
{
    const POINT c{211, 297};
    struct CASE {
        U8 nElevation;
        U16 nAzimuth;
        POINT pt;
    };
    // One pixel per degree of zenith distance, with y growing to the north. Elevation 30 at
    // azimuth 270 is 60 pixels to the west, x = 211 - 60 = 151. At elevation 90 the distance is 0
    // and the azimuth has no effect.
    const CASE aCases[] = {
        {90, 123, {211, 297}}, {0, 0, {211, 387}}, {0, 90, {301, 297}}, {0, 180, {211, 207}}, {30, 270, {151, 297}}};
    for (const CASE &k : aCases) {
        const POINT p = T_NMEA_ptSatellite(c, SAT_INFO{1, k.nElevation, k.nAzimuth, 0, FALSE, 0});
        EXPECT_EQ(p.x, k.pt.x) << static_cast<int>(k.nElevation) << "/" << k.nAzimuth;
        EXPECT_EQ(p.y, k.pt.y) << static_cast<int>(k.nElevation) << "/" << k.nAzimuth;
    }
    // The label ring: about 131 pixels out, north up.
    EXPECT_EQ(T_NMEA_ptLabel(c, 0).y - c.y, 131);
    EXPECT_EQ(T_NMEA_ptLabel(c, 90).x - c.x, 131);
    EXPECT_EQ(T_NMEA_ptLabel(c, 180).y - c.y, -131);
}

TEST(GpsViewGeometry, LabelLimitsMatchTheKnownRow)
{
    // The row the limits were first made for. Its upper limit at 45 reads
    // 59, where two labels stand 25 pixels apart vertically: one pixel
    // closer than the clearance rule allows, so that entry is kept as laid
    // out rather than derived.
    struct CASE {
        int nAngle;
        // The nearest angle clockwise at which the next label may stand; nLower is the same
        // anticlockwise. Both wrap at north: 330 has its upper limit at 3, 33 degrees on. At 90,
        // where neighbours stand one above the other, 12 degrees are enough.
        U16 nUpper;
        U16 nLower;
    };
    const CASE aCases[] = {{0, 33, 327},    {30, 49, 357},   {45, 59, 26},    {60, 73, 45},
                           {90, 102, 78},   {120, 135, 107}, {150, 183, 131}, {180, 213, 147},
                           {210, 229, 177}, {270, 282, 258}, {300, 315, 287}, {330, 3, 311}};
    for (const CASE &c : aCases) {
        EXPECT_EQ(GPS_LABEL_UPPER_LIMIT[c.nAngle], c.nUpper) << c.nAngle;
        EXPECT_EQ(GPS_LABEL_LOWER_LIMIT[c.nAngle], c.nLower) << c.nAngle;
    }
}

// Clockwise distance from a to b.
int Clockwise(int a, int b)
{
    // The remainder of a negative number is negative in C++, hence the added turn: from 344 to 16
    // is -328, which becomes 32.
    return ((b - a) % 360 + 360) % 360;
}

TEST(GpsViewLabels, PullsTowardsTheSatellitesWithoutTouching)
{
    struct CASE {
        const char *pcName;
        // Given in ascending order, as T_NMEA_vCollectSatellites would deliver them, because this
        // test skips that step.
        std::vector<U16> azimuths;
        std::vector<U16> angles; // empty: only the properties are checked
    };
    const CASE aCases[] = {
        {"evenly spread satellites keep their labels", {0, 72, 144, 216, 288}, {0, 72, 144, 216, 288}},
        {"one satellite off its place: its label follows", {0, 72, 144, 216, 300}, {0, 72, 144, 216, 300}},
        // Label 4 is pulled up to label 0 (327, the lower limit at 0); the
        // two then share the 32 degrees still between label 4 and its
        // satellite: label 0 moves 16 clockwise, label 4 follows to 344.
        {"two touching labels share the room", {0, 72, 144, 216, 359}, {16, 72, 144, 216, 344}},
        {"a cluster spreads around its satellites", {10, 12, 14, 200, 300}, {}},
        {"eight satellites", {5, 40, 95, 100, 170, 250, 260, 330}, {}},
    };
    for (const CASE &c : aCases) {
        const int n = static_cast<int>(c.azimuths.size());
        std::vector<SAT_INFO> sats(n);
        for (int i = 0; i < n; ++i) {
            sats[i].nAzimuth = c.azimuths[i];
        }
        T_NMEA_vPlaceSatelliteLabels(sats.data(), n);
        for (int i = 0; i < n; ++i) {
            if (!c.angles.empty()) {
                EXPECT_EQ(sats[i].nAngle, c.angles[i]) << c.pcName << ", label " << i;
            }
            // The last label is followed by the first, so the gap across north is checked too.
            const int nNext = sats[(i + 1) % n].nAngle;
            EXPECT_GE(Clockwise(sats[i].nAngle, nNext), Clockwise(sats[i].nAngle, GPS_LABEL_UPPER_LIMIT[sats[i].nAngle]))
                << c.pcName << ": label " << i << " touches the next";
        }
    }
}

// Pins the units, formats, time, position and receiver values, so that the drawn view can be
// compared with a stored picture.
class GpsViewScreen : public GpsView {
protected:
    void SetUp() override
    {
        GpsView::SetUp();
        // Comes before the speed below, which is converted from 5.2 knots to the internal unit.
        U_CONVERT_vInitialiseConversionUtility();
        T_INFO_vReset();
        U32Key(FCID("SUSP"), U_KNOTS);
        U32Key(FCID("SUDS"), U_NAUT_MILES_FT);
        U32Key(FCID("SITF"), 4);
        U32Key(FCID("SIDF"), 0);
        U32Key(FCID("SIPF"), 6);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
        U32Key(FCID("SDST"), 0);
        U32Key(FCID("SDBO"), 0, D_FCID);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), DIAGNOSTIC_GPS_CARTOGRAPHY, P_NORMAL, D_SIGNED32, nullptr,
                                                     DB_TIMEOUT_NEVER));
        U32Key(FCID("IDTM"), 1363790700, D_DATETIME); // 2013-03-20 14:45 UTC
        FloatKey(FCID("ILTD"), 47.6205f, D_POSITION_LAT);
        FloatKey(FCID("ILND"), -122.3493f, D_POSITION_LON);
        U32Key(FCID("CGPS"), ID_EXTERNAL_GPS, D_UNSIGNED32);
        U32Key(FCID("IPFI"), 2, D_UNSIGNED32);
        FloatKey(FCID("IHDG"), 123.4f, D_HEADING);
        FloatKey(FCID("ISPD"), static_cast<float>(dConvertToInternal(5.2, D_SPEED, U_KNOTS)), D_SPEED);
        FloatKey(FCID("IEPE"), 3.5f, D_DISTANCE);
        FloatKey(FCID("IHDP"), 0.9f, D_FLOAT);
        // A variation left by an earlier test would give the magnetic course a value in place of
        // the dashes.
        H_DATABASE_vDeleteEntry(FCID("IMGV"));
        T_INFO_vInit();
    }
};

TEST_F(GpsViewScreen, ViewWithSixSatellitesAndAMagneticCourseWithoutVariation)
{
    // The heading unit is magnetic but no variation is known: COG "---".
    U32Key(FCID("SUHD"), U_DEG_MAGNETIC);
    // Satellite 15 has a signal but is not used, and 29 has neither. With the GLONASS one below,
    // six signals count: 206 / 6 gives an average of 34.
    Channels({{2, 64, 31, 45, true},
              {5, 12, 311, 38, true},
              {12, 41, 208, 40, true},
              {15, 3, 170, 20, false},
              {24, 77, 95, 30, true},
              {29, 25, 42, 0, false}});
    Channels({{70, 35, 250, 33, true}}, true);
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec{};
    T_NMEA_vDrawDiagnosticView(pScreen, &spec);
    // An empty string means the pictures match. EXPECT rather than ASSERT lets the test go on
    // after a mismatch and free the bitmap.
    EXPECT_EQ(shell_test::CompareWithPng(pScreen, "gps_view"), "");
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
}

} // namespace
