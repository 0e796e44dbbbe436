// The gauge range table.
#include <gtest/gtest.h>

#include "gGaugeRange.h"

namespace {

// Looks up gauge limits by data id and unit together: the fuel rate has a range in gallons but
// none in litres.
TEST(GaugeRange, FirstMatchingRowGivesTheRange)
{
    struct Case {
        DATA_ID id;
        S32 unit;
        BOOLEAN found;
        S32 min, max;
    };
    const Case cases[] = {
        {DI_SEA_TEMPERATURE, U_FAHRENHEIT, TRUE, 30, 110},
        {DI_AIR_TEMPERATURE_OUTSIDE, U_CELSIUS, TRUE, -30, 50},
        {DI_TRUE_WIND_SPEED, U_KNOTS, TRUE, 0, 60},
        {DI_FUEL_RATE_GAL_PER_HR2, U_USGALLONS, TRUE, 0, 20},
        {DI_FUEL_RATE_GAL_PER_HR2, U_LITRES, FALSE, -1, -1},
        {DI_NULL, U_KPH, FALSE, -1, -1},
    };
    for (const Case &c : cases) {
        // The -1 values show that a failed lookup leaves both outputs as they were.
        S32 min = -1, max = -1;
        EXPECT_EQ(bGetRange(c.id, c.unit, &min, &max), c.found) << c.id;
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

} // namespace
