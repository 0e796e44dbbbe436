// The chart's speed bands, the auto-zoom scale of each and the band change
// that auto zoom waits for, and the chart's turn with the cursor.
#include "nav_task_fixture.h"

#include "t_chart.h"
#include "u_convert.h"

using namespace nav_task_test;

namespace {

// Sets the stored speed that T_CHART_s32GetAutoZoomScale reads; it is kept in internal units, so
// mph is converted first.
void SetMph(double dMph)
{
    SetFloat(FCID("ISOG"), static_cast<float>(dConvertToInternal(dMph, D_SPEED, U_MPH)));
}

} // namespace

TEST_F(NavTaskTest, ChartSpeedBandsAndTheirScales)
{
    struct Case {
        double dMph;
        S32 s32Band;
        S32 s32Scale;
    };
    // The limits are uneven: 6.0 already belongs to band 1, while 20.0 and 49.0 still belong to
    // the band below.
    const Case aCases[] = {{0.0, 0, 0}, {5.9, 0, 0}, {6.0, 1, 13}, {20.0, 1, 13}, {20.5, 2, 14},
                           {49.0, 2, 14}, {49.5, 3, 15}, {120.0, 3, 15}};
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.dMph);
        EXPECT_EQ(T_CHART_s32GetSpeedRange(static_cast<float>(c.dMph)), c.s32Band);
        SetMph(c.dMph);
        EXPECT_EQ(T_CHART_s32GetAutoZoomScale(), c.s32Scale);
    }
}

TEST_F(NavTaskTest, ChartSpeedBandCrossingIsReportedOnceAfterItHolds)
{
    SetBool(FCID("SAZM"), TRUE);
    SetMph(2.0);
    // Settles band 0 and uses up any pending report, so the results are ignored.
    for (int i = 0; i < 3; ++i) {
        (void)T_CHART_bCrossSpeedRange();
    }
    SetMph(10.0);
    EXPECT_FALSE(T_CHART_bCrossSpeedRange()) << "the first call after the move";
    EXPECT_TRUE(T_CHART_bCrossSpeedRange()) << "the band held";
    EXPECT_FALSE(T_CHART_bCrossSpeedRange()) << "once only";
    // From band 1 to band 3: even the second call, which reported the move to 10 mph, stays FALSE.
    SetMph(60.0); // two bands at once
    EXPECT_FALSE(T_CHART_bCrossSpeedRange());
    EXPECT_FALSE(T_CHART_bCrossSpeedRange());
    SetMph(30.0);
    EXPECT_FALSE(T_CHART_bCrossSpeedRange());
    // Switched off just before the second call at 30 mph, where a held band could be reported.
    SetBool(FCID("SAZM"), FALSE);
    EXPECT_FALSE(T_CHART_bCrossSpeedRange()) << "auto zoom off";
}

TEST_F(NavTaskTest, ChartTurnsWithTheCursorHeadingOnly)
{
    // The fraction shows rounding to nearest: truncation would give 123.
    SetFloat(FCID("ICHD"), 123.6F);
    EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(TRUE), 124);
    EXPECT_EQ(T_CHART_s32GetChartOrientationAngle(FALSE), 0);
}
