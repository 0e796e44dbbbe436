// The built-in test track: the reader's wrap-around and the count that is
// the last row's index, and the table's promise of a closed course of small
// steps within its ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testdata.h"

namespace {

struct SAMPLE {
    double dLat, dLon, dDepth;
};

SAMPLE Read()
{
    SAMPLE s{GetLat(), GetLong(), 0.0};
    s.dDepth = GetDpt();
    return s;
}

double Metres(const SAMPLE &a, const SAMPLE &b)
{
    const double dNorth = (b.dLat - a.dLat) * 111320.0;
    const double dEast = (b.dLon - a.dLon) * 111320.0 * std::cos(a.dLat * M_PI / 180.0);
    return std::hypot(dNorth, dEast);
}

TEST(TestTrack, ReadsRowByRowAndStartsAgain)
{
    vInitTestData();
    EXPECT_EQ(GetTestDataCount(), 1215);
    // Latitude and longitude alone do not move on.
    EXPECT_DOUBLE_EQ(GetLat(), 57.825268);
    EXPECT_DOUBLE_EQ(GetLat(), 57.825268);
    EXPECT_DOUBLE_EQ(GetLong(), 11.623562);
    std::vector<SAMPLE> samples;
    for (int i = 0; i < 1216; i++) {
        samples.push_back(Read());
    }
    EXPECT_DOUBLE_EQ(samples[0].dDepth, 19.06);
    EXPECT_DOUBLE_EQ(samples[600].dLat, 57.825711);
    EXPECT_DOUBLE_EQ(samples[601].dLon, 11.623408);
    EXPECT_DOUBLE_EQ(samples[1215].dLat, 57.824998);
    EXPECT_DOUBLE_EQ(samples[1215].dDepth, 20.58);
    // Back at row 0.
    EXPECT_DOUBLE_EQ(GetLat(), 57.825268);
    EXPECT_DOUBLE_EQ(Read().dDepth, 19.06);
    // Starting again resets the reader.
    vInitTestData();
    EXPECT_DOUBLE_EQ(Read().dDepth, 19.06);
}

TEST(TestTrack, IsAClosedCourseOfSmallSteps)
{
    vInitTestData();
    std::vector<SAMPLE> samples;
    for (int i = 0; i <= GetTestDataCount(); i++) {
        samples.push_back(Read());
    }
    double dMaxStep = 0.0;
    for (size_t i = 0; i < samples.size(); i++) {
        const SAMPLE &s = samples[i];
        EXPECT_TRUE(s.dLat >= 57.824338 && s.dLat <= 57.826168) << i;
        EXPECT_TRUE(s.dLon >= 11.622705 && s.dLon <= 11.625493) << i;
        EXPECT_TRUE(s.dDepth >= 7.69 && s.dDepth <= 25.45) << i;
        if (i > 0) {
            dMaxStep = std::max(dMaxStep, Metres(samples[i - 1], s));
        }
    }
    EXPECT_LE(dMaxStep, 14.0);
    EXPECT_NEAR(Metres(samples.back(), samples.front()), 40.0, 5.0);
}

} // namespace
