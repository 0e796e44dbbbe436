// Composing a relative vector with own motion.
#include "nv_appwd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NvAppWdTest, ComposesVectors) {
    struct Case {
        const char *name;
        double angle, speed, heading, ownSpeed;
        double resultSpeed, resultAngle, resultDirection;
    };
    const Case cases[] = {
        {"no relative speed: own motion", 45.0, 0.0, 30.0, 10.0, 10.0, 0.0, 30.0},
        {"standing still: the relative vector", 270.0, 5.0, 10.0, 0.0, 5.0, -90.0, 280.0},
        {"standing still, angle truncated", 45.9, 5.0, 350.0, 0.0, 5.0, 45.0, 35.0},
        {"ahead adds up", 0.0, 5.0, 30.0, 10.0, 15.0, 0.0, 30.0},
        {"abeam", 90.0, 10.0, 0.0, 10.0, std::sqrt(200.0), 45.0, 45.0},
        {"port side", 270.0, 10.0, 100.0, 10.0, std::sqrt(200.0), -45.0, 55.0},
        {"astern but slower: still ahead", 180.0, 5.0, 40.0, 10.0, 5.0, 0.0, 40.0},
        // Where the composed vector points backwards, or only slightly off the
        // bow, the angle is still the vector's own.
        {"astern and faster: points back", 180.0, 15.0, 40.0, 10.0, 5.0, 180.0, 220.0},
        {"composed vector behind the beam", 170.0, 20.0, 0.0, 10.0, 10.3, 160.0, 160.0},
        {"small angle rounds to the bow", 1.0, 1.0, 200.0, 100.0, 101.0, 0.0, 200.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double speed = -1.0;
        double angle = -1.0;
        double direction = -1.0;
        EXPECT_EQ(nv_CalcAppWind(c.angle, c.speed, c.heading, c.ownSpeed, &speed, &angle, &direction), NV_SUCCESS);
        EXPECT_NEAR(speed, c.resultSpeed, 0.05);
        // Angles are truncated to whole degrees; straight astern may come out
        // as 179 on either side.
        if (std::fabs(c.resultAngle) == 180.0) {
            EXPECT_GE(std::fabs(angle), 179.0);
            EXPECT_NEAR(direction, c.resultDirection, 1.0);
        } else {
            EXPECT_EQ(angle, c.resultAngle);
            EXPECT_NEAR(direction, c.resultDirection, 1e-9);
        }
    }
}

} // namespace
