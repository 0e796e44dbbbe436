// The navigation data boxes: the fourteen boxes on screen while navigating,
// idle and with stale values in the blink's off phase, compared with the
// reviewed pictures in png/ (tolerance 8 per channel, no pixel over it), and
// the rules a picture does not show well: names cut to seven characters,
// "---" for a negative time to go, the one box that moves the point, the
// time settings in the sun times, nothing before a position and a time
// exist, and the descriptors the task publishes drawn through the column.
// Regenerate with CORVEL_REGENERATE_PNG=1 ctest -L nav-boxes (from the
// build folder), then look at every picture before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "g_buffers.h"
#include "lang_text.h"
#include "l_sema.h"
#include "nav_task_fixture.h"
#include "shell_test_support.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_nav_infobox.h"
#include "u_convert.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

using nav_task_test::NavTaskTest;

struct BOX {
    const char *pcKey;
    INFO_BOX_RENDERING_FUNCTION pfRender;
};

const BOX kBoxes[] = {
    {"BPOS", IBRF_vRenderPositionInfoBox},
    {"BTIM", IBRF_vRenderTimeDateInfoBox},
    {"BSUN", IBRF_vRenderSunriseSunsetInfoBox},
    {"BMPH", IBRF_vRenderMoonPhaseInfoBox},
    {"BTMO", IBRF_vRenderTimeOnlyInfoBox},
    {"QCTD", IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox},
    {"QTSP", IBRF_vRenderTimeToGoOverSpeedInfoBox},
    {"QCOS", IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox},
    {"QTOC", IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox},
    {"QWTG", IBRF_vRenderWayPointOverTimeToGoInfoBox},
    {"QDTG", IBRF_vRenderDistanceToGoOverTimeToGoInfoBox},
    {"QETA", IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox},
    {"QDTF", IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox},
    {"QETF", IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox},
};

constexpr U32 kGpsTime = 1363790700; // 2013-03-20 14:45 UTC
// A chart-like colour behind the boxes (their text is white).
constexpr U32 kBackground = 80;
// A cell's lower edge: the readouts' negative positions would count from
// the screen's far edge, which the column's cells never reach.
constexpr PIXEL kCellY = 12;

FOURCHARID Key(const char *pc)
{
    return shell_test::Fcid(pc);
}

void U32Key(const char *pc, U32 u32, DATA_TYPE eType = D_UNKNOWN, U32 u32TimeOut = DB_TIMEOUT_NEVER)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(Key(pc), u32, P_NORMAL, eType, nullptr, u32TimeOut));
}

void S32Key(const char *pc, S32 s32, DATA_TYPE eType = D_UNKNOWN, U32 u32TimeOut = DB_TIMEOUT_NEVER)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(Key(pc), s32, P_NORMAL, eType, nullptr, u32TimeOut));
}

void FloatKey(const char *pc, float f, DATA_TYPE eType, U32 u32TimeOut = DB_TIMEOUT_NEVER)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(Key(pc), f, P_NORMAL, eType, nullptr, u32TimeOut));
}

// The pixels of one cell (158 x 94 from its lower-left corner).
std::vector<U16> Cell(const BITMAP *pBitmap, S32 x, S32 y)
{
    std::vector<U16> v;
    const auto *pRows = reinterpret_cast<const U16 *>(pBitmap->pBuffer);
    for (S32 row = y; row < y + NAV_INFOBOX_HEIGHT; row++) {
        const S32 r = pBitmap->pixels_high - 1 - row;
        for (S32 col = x; col < x + NAV_INFOBOX_WIDTH; col++) {
            v.push_back(pRows[r * pBitmap->pixels_wide + col]);
        }
    }
    return v;
}

class NavBoxes : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        U_CONVERT_vInitialiseConversionUtility();
        T_INFO_vReset();
        U32Key("SUDS", U_NAUT_MILES_FT);
        U32Key("SUSP", U_KNOTS);
        U32Key("SUDP", U_FEET);
        U32Key("SUHD", 30);
        U32Key("SITF", 4);
        U32Key("SIDF", 0);
        U32Key("SIPF", 6);
        S32Key("SLTZ", 0, D_SIGNED32);
        U32Key("SDST", 0);
        U32Key("SICE", 0);
        T_INFO_vInit();
        m_u16Next = AddWaypoint("HARBOURMOUTH", 1000, 2000);
        m_u16Final = AddWaypoint("SKERRY", 3000, 4000);
        const U16 u16Start = AddWaypoint("QUAY", 0, 0);
        nav_task::g_tNavData.s_CurrentRoute = ROUTE{};
        nav_task::g_tNavData.s_CurrentRoute.nCount = 3;
        nav_task::g_tNavData.s_CurrentRoute.anWaypoint[0] = u16Start;
        nav_task::g_tNavData.s_CurrentRoute.anWaypoint[1] = m_u16Next;
        nav_task::g_tNavData.s_CurrentRoute.anWaypoint[2] = m_u16Final;
        Navigating(TimeOut());
        m_pScreen = shell_test::NewScreen(kBackground);
    }

    void TearDown() override
    {
        G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
        H_DATABASE_vSetClock(nullptr);
        nav_task::g_tNavData.s_CurrentRoute = ROUTE{};
        NavTaskTest::TearDown();
    }

    static U32 TimeOut() { return DB_TIMEOUT_NEVER; }

    // Every value the boxes read, as the task publishes them on a leg;
    // u32TimeOut 2 lets them go stale when the clock moves on.
    void Navigating(U32 u32TimeOut)
    {
        U32Key("INIP", 1);
        U32Key("IDWP", m_u16Next);
        FloatKey("IXTE", 12.5f, D_DISTANCE, u32TimeOut);
        FloatKey("IDTG", 4444.0f, D_DISTANCE, u32TimeOut);
        S32Key("ITTG", 1234, D_TIME, u32TimeOut);
        FloatKey("ISPD", 2.57f, D_SPEED, u32TimeOut);
        FloatKey("ICMG", 47.0f, D_HEADING, u32TimeOut);
        FloatKey("ISMG", 2.4f, D_SPEED, u32TimeOut);
        FloatKey("ITRK", 50.0f, D_HEADING, u32TimeOut);
        U32Key("IETA", kGpsTime + 1234, D_DATETIME, u32TimeOut);
        FloatKey("IDTF", 8888.0f, D_DISTANCE, u32TimeOut);
        S32Key("ITTF", 2468, D_TIME, u32TimeOut);
        U32Key("IETF", kGpsTime + 2468, D_DATETIME, u32TimeOut);
        FloatKey("ILTD", 57.8253f, D_POSITION_LAT, u32TimeOut);
        FloatKey("ILND", 11.6236f, D_POSITION_LON, u32TimeOut);
        U32Key("IDTM", kGpsTime, D_DATETIME);
    }

    // The fourteen boxes in three rows of five. Each is drawn where the
    // column puts it, at the left edge (readout titles are placed against
    // the column's right edge), then copied to its place in the gallery.
    void Gallery(U32 nLang = 0)
    {
        for (U32 i = 0; i < std::size(kBoxes); i++) {
            BITMAP *pCell = shell_test::NewScreen(kBackground);
            POINT pt{0, kCellY};
            kBoxes[i].pfRender(pCell, &pt, VIBD_DOWN, nLang);
            const S32 x = static_cast<S32>(i % 5) * 160;
            const S32 y = 480 - 100 * static_cast<S32>(i / 5 + 1);
            const auto *pFrom = reinterpret_cast<const U16 *>(pCell->pBuffer);
            auto *pTo = reinterpret_cast<U16 *>(m_pScreen->pBuffer);
            const S32 w = m_pScreen->pixels_wide;
            const S32 h = m_pScreen->pixels_high;
            for (S32 row = 0; row < NAV_INFOBOX_HEIGHT; row++) {
                std::memcpy(&pTo[(h - 1 - (y + row)) * w + x], &pFrom[(h - 1 - (kCellY + row)) * w],
                            NAV_INFOBOX_WIDTH * sizeof(U16));
            }
            G_BUFFERS_vFreeFullScreenBitmap(pCell);
        }
    }

    // One box drawn alone where the column's lowest box may sit.
    std::vector<U16> Drawn(INFO_BOX_RENDERING_FUNCTION pfRender)
    {
        G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
        m_pScreen = shell_test::NewScreen(kBackground);
        POINT pt{0, kCellY};
        pfRender(m_pScreen, &pt, VIBD_DOWN, 0);
        return Cell(m_pScreen, 0, kCellY);
    }

    static std::vector<U16> Empty()
    {
        BITMAP *pEmpty = shell_test::NewScreen(kBackground);
        std::vector<U16> v = Cell(pEmpty, 0, kCellY);
        G_BUFFERS_vFreeFullScreenBitmap(pEmpty);
        return v;
    }

    bool DrawsNothing(INFO_BOX_RENDERING_FUNCTION pfRender) { return Drawn(pfRender) == Empty(); }

    void Rename(U16 u16Slot, const char *pcName)
    {
        WAYPOINT wp{};
        T_NAV_vCopyWaypoint(u16Slot, &wp);
        std::memset(wp.sName, 0, sizeof wp.sName);
        std::memcpy(wp.sName, pcName, std::min(std::strlen(pcName), sizeof wp.sName - 1));
        T_NAV_vSaveWaypoint(u16Slot, &wp, TRUE, FALSE);
    }

    U16 m_u16Next = 0;
    U16 m_u16Final = 0;
    BITMAP *m_pScreen = nullptr;
};

TEST_F(NavBoxes, GalleryNavigatingIdleAndBlinking)
{
    Gallery();
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "nav_boxes_navigating"), "");

    // Idle: no leg, no course made good yet, the time to go not closing.
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(kBackground);
    U32Key("INIP", 0);
    S32Key("ITTG", -1, D_TIME);
    H_DATABASE_vDeleteEntry(Key("ISMG"));
    Gallery();
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "nav_boxes_idle"), "");

    // Stale values in the blink's off phase: only what does not blink stays.
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(kBackground);
    Navigating(2);
    H_DATABASE_vSetClock([] { return std::time(nullptr) + 100; });
    ASSERT_EQ(T_INFO_bBlinkState(), FALSE);
    Gallery();
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "nav_boxes_blink_off"), "");
}

TEST_F(NavBoxes, NegativeTimeToGoShowsDashes)
{
    S32Key("ITTG", -1, D_TIME);
    const std::vector<U16> minusOne = Drawn(IBRF_vRenderTimeToGoOverSpeedInfoBox);
    S32Key("ITTG", -86400, D_TIME);
    EXPECT_EQ(Drawn(IBRF_vRenderTimeToGoOverSpeedInfoBox), minusOne);
    S32Key("ITTG", 1234, D_TIME);
    EXPECT_NE(Drawn(IBRF_vRenderTimeToGoOverSpeedInfoBox), minusOne);
}

TEST_F(NavBoxes, WaypointNamesAreCutToSevenCharacters)
{
    for (INFO_BOX_RENDERING_FUNCTION pfRender :
         {IBRF_vRenderWayPointOverTimeToGoInfoBox, IBRF_vRenderDistanceToGoOverTimeToGoInfoBox,
          IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox}) {
        Rename(m_u16Next, "HARBOURMOUTH");
        const std::vector<U16> longName = Drawn(pfRender);
        Rename(m_u16Next, "HARBOUR");
        EXPECT_EQ(Drawn(pfRender), longName);
        Rename(m_u16Next, "HARBOU");
        EXPECT_NE(Drawn(pfRender), longName);
    }
    Rename(m_u16Final, "SKERRYISLAND");
    const std::vector<U16> longFinal = Drawn(IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox);
    Rename(m_u16Final, "SKERRYI");
    EXPECT_EQ(Drawn(IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox), longFinal);
}

TEST_F(NavBoxes, OnlyTheWaypointOverTimeToGoMovesRight)
{
    for (const BOX &box : kBoxes) {
        const S32 s32Moved = box.pfRender == IBRF_vRenderWayPointOverTimeToGoInfoBox ? NAV_INFOBOX_WIDTH : 0;
        for (VIB_DIRECTION eDirection : {VIBD_DOWN, VIBD_RIGHT}) {
            POINT pt{2, 100};
            box.pfRender(m_pScreen, &pt, eDirection, 0);
            EXPECT_EQ(pt.x, 2 + (eDirection == VIBD_RIGHT ? s32Moved : 0)) << box.pcKey << " " << eDirection;
            EXPECT_EQ(pt.y, 100) << box.pcKey;
        }
    }
}

TEST_F(NavBoxes, TwoRowBoxesNeedALeg)
{
    U32Key("INIP", 0);
    for (INFO_BOX_RENDERING_FUNCTION pfRender :
         {IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, IBRF_vRenderTimeToGoOverSpeedInfoBox,
          IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox, IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox}) {
        EXPECT_TRUE(DrawsNothing(pfRender));
    }
    // Not navigating, the waypoint boxes name no waypoint: the next and the
    // final box then differ only in their label and keys.
    EXPECT_FALSE(DrawsNothing(IBRF_vRenderDistanceToGoOverTimeToGoInfoBox));
    EXPECT_FALSE(DrawsNothing(IBRF_vRenderWayPointOverTimeToGoInfoBox));
}

// Minutes of the day of an "H:MM" or "HH:MM" text.
int Minutes(const char *pc)
{
    int h = 0;
    int m = 0;
    EXPECT_EQ(std::sscanf(pc, "%d:%d", &h, &m), 2) << pc;
    return h * 60 + m;
}

TEST_F(NavBoxes, SunTimesFollowTheTimeSettings)
{
    NAV_SUN_TEXTS utc{};
    ASSERT_EQ(T_NAV_INFOBOX_bSunriseSunsetTexts(&utc), TRUE);
    EXPECT_STREQ(utc.acRiseSuffix, "");
    EXPECT_EQ(std::strlen(utc.acRise), 5U) << utc.acRise; // two-digit hours
    const int nRise = Minutes(utc.acRise);
    const int nSet = Minutes(utc.acSet);
    struct CASE {
        U32 u32Format;
        S32 s32Zone;
        U32 u32Dst;
        int nShift; // minutes against universal time
    };
    const CASE kCases[] = {{4, -300, 0, -300}, {4, 0, 1, 60}, {4, -300, 1, -240}, {3, 0, 0, 0}, {3, 330, 1, 390}};
    for (const CASE &c : kCases) {
        U32Key("SITF", c.u32Format);
        S32Key("SLTZ", c.s32Zone, D_SIGNED32);
        U32Key("SDST", c.u32Dst);
        NAV_SUN_TEXTS local{};
        ASSERT_EQ(T_NAV_INFOBOX_bSunriseSunsetTexts(&local), TRUE);
        const std::string sCase = std::to_string(c.u32Format) + " " + std::to_string(c.s32Zone);
        for (const auto &[pcText, pcSuffix, nUtc] :
             {std::tuple{local.acRise, local.acRiseSuffix, nRise}, std::tuple{local.acSet, local.acSetSuffix, nSet}}) {
            const int nLocal = ((nUtc + c.nShift) % 1440 + 1440) % 1440;
            if (c.u32Format == 4) {
                EXPECT_EQ(Minutes(pcText), nLocal) << sCase;
                EXPECT_STREQ(pcSuffix, "") << sCase;
            } else {
                const int nHour12 = nLocal / 60 % 12 == 0 ? 12 : nLocal / 60 % 12;
                EXPECT_EQ(Minutes(pcText), nHour12 * 60 + nLocal % 60) << sCase;
                EXPECT_STREQ(pcSuffix, nLocal >= 720 ? "PM" : "AM") << sCase;
            }
        }
    }
}

TEST_F(NavBoxes, AmPmSuffix)
{
    struct CASE {
        U32 u32Format;
        int nHour;
        const char *pcSuffix;
    };
    for (const CASE &c : {CASE{3, 0, "AM"}, CASE{3, 11, "AM"}, CASE{3, 12, "PM"}, CASE{3, 23, "PM"},
                          CASE{4, 13, ""}}) {
        U32Key("SITF", c.u32Format);
        struct tm t {};
        t.tm_hour = c.nHour;
        char ac[NAV_INFOBOX_AMPM_BYTES];
        std::memset(ac, 'x', sizeof ac);
        T_INFO_vAddAmPm(ac, &t);
        EXPECT_STREQ(ac, c.pcSuffix) << c.u32Format << " " << c.nHour;
    }
    H_DATABASE_vDeleteEntry(Key("SITF"));
    struct tm t {};
    char ac[NAV_INFOBOX_AMPM_BYTES] = "x";
    T_INFO_vAddAmPm(ac, &t);
    EXPECT_STREQ(ac, "");
}

TEST_F(NavBoxes, UnicodeLanguage)
{
    shell_test::SetLanguage(22);
    U32Key("SITF", 3);
    struct tm t {};
    t.tm_hour = 13;
    char ac[NAV_INFOBOX_AMPM_BYTES];
    std::memset(ac, 'x', sizeof ac);
    T_INFO_vAddAmPm(ac, &t);
    const char *pcPm = U_LANG_pcTextIn(pm, 22);
    const U32 u32Bytes = U_WSTRING_u32w_strlen(pcPm, TRUE);
    ASSERT_LE(u32Bytes, NAV_INFOBOX_AMPM_BYTES - 2);
    EXPECT_EQ(std::memcmp(ac, pcPm, u32Bytes), 0);
    EXPECT_EQ(ac[u32Bytes], 0);
    EXPECT_EQ(ac[u32Bytes + 1], 0);
    // Every box draws its 16-bit texts (names widened and cut to 8 bytes).
    Gallery(22);
    NAV_SUN_TEXTS texts{};
    EXPECT_EQ(T_NAV_INFOBOX_bSunriseSunsetTexts(&texts), TRUE);
    EXPECT_EQ(U_WSTRING_bIsWideText(texts.acRise), TRUE);
    char acDates[4][NAV_MOON_DATE_BYTES] = {};
    EXPECT_EQ(T_NAV_INFOBOX_bMoonPhaseTexts(acDates), TRUE);
    EXPECT_EQ(U_WSTRING_bIsWideText(acDates[0]), TRUE);
    shell_test::SetLanguage(0);
}

TEST_F(NavBoxes, AlmanacBoxesWaitForAPositionAndATime)
{
    for (const char *pcMissing : {"ILTD", "ILND", "IDTM"}) {
        Navigating(DB_TIMEOUT_NEVER);
        H_DATABASE_vDeleteEntry(Key(pcMissing));
        EXPECT_TRUE(DrawsNothing(IBRF_vRenderSunriseSunsetInfoBox)) << pcMissing;
        EXPECT_TRUE(DrawsNothing(IBRF_vRenderMoonPhaseInfoBox)) << pcMissing;
    }
    // A latitude that is no place on earth is no input for the almanac.
    for (float f : {std::numeric_limits<float>::quiet_NaN(), 91.0f, -1e30f}) {
        Navigating(DB_TIMEOUT_NEVER);
        FloatKey("ILTD", f, D_POSITION_LAT);
        EXPECT_TRUE(DrawsNothing(IBRF_vRenderSunriseSunsetInfoBox)) << f;
        EXPECT_TRUE(DrawsNothing(IBRF_vRenderMoonPhaseInfoBox)) << f;
    }
    // The time boxes need a valid time; the position box a latitude.
    Navigating(DB_TIMEOUT_NEVER);
    H_DATABASE_vDeleteEntry(Key("IDTM"));
    EXPECT_TRUE(DrawsNothing(IBRF_vRenderTimeDateInfoBox));
    EXPECT_TRUE(DrawsNothing(IBRF_vRenderTimeOnlyInfoBox));
    H_DATABASE_vDeleteEntry(Key("ILTD"));
    EXPECT_TRUE(DrawsNothing(IBRF_vRenderPositionInfoBox));
}

TEST_F(NavBoxes, BigDigitTimeCell)
{
    // The big-digit cell of the wide column.
    POINT pt{0, kCellY};
    IBRF_vRenderTimeOnlyZentaInfoBox(m_pScreen, &pt, 0, 300, 160);
    const std::vector<U16> withTime = Cell(m_pScreen, 0, kCellY);
    EXPECT_NE(withTime, Empty());
    H_DATABASE_vDeleteEntry(Key("IDTM"));
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(kBackground);
    IBRF_vRenderTimeOnlyZentaInfoBox(m_pScreen, &pt, 0, 300, 160);
    EXPECT_EQ(Cell(m_pScreen, 0, kCellY), Empty());
}

TEST_F(NavBoxes, PublishedDescriptorsAreTheRenderFunctions)
{
    nav_task::vHandleSemaphore(SEMA_GPS_DETECTED);
    for (const BOX &box : kBoxes) {
        DB_DATA_TYPE value{};
        DB_ATTRIBUTES attributes{};
        ASSERT_EQ(H_DATABASE_bFetch(Key(box.pcKey), &value, nullptr, &attributes), TRUE) << box.pcKey;
        EXPECT_EQ(attributes.DataType, D_POINTER) << box.pcKey;
        EXPECT_EQ(reinterpret_cast<INFO_BOX_RENDERING_FUNCTION>(value.vpPointer), box.pfRender) << box.pcKey;
    }
    // The chart's column calls them: two navigation boxes while on a leg.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(Key("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL, D_SIGNED32, nullptr,
                                                 DB_TIMEOUT_NEVER));
    U32Key("SDBO", DATA_BOXES_ON, D_FCID);
    T_INFO_vUpdateInfoboxChoices(FALSE);
    const FOURCHARID *pSlots = T_INFO_pSlotsInUse(fcidSelectionTrackChart);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(pSlots[0], Key("QCTD"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(pSlots[1], Key("QDTG"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    for (int i = 2; i < 5; i++) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(pSlots[i], 0, P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    }
    WINDOW_SPECIFICATION spec{};
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(m_pScreen, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "nav_boxes_chart_column"), "");
}

} // namespace
