// Minimum and maximum of a gauge by readout identifier and unit.
#pragma once

#include "types.h"
#include "unit_type.h"

// Identifiers of the displayable readouts that have a gauge range.
typedef enum tag_DATA_ID {
    DI_NULL = 0,
    DI_SPEED_OVER_GROUND_AVERAGE,
    DI_SPEED_OVER_GROUND_GPS_SPEED,
    DI_SPEED_THROUGH_WATER,
    DI_SPEED_THROUGH_WATER_AVERAGE,
    DI_APPARENT_WIND_SPEED,
    DI_TRUE_WIND_SPEED,
    DI_SEA_TEMPERATURE,
    DI_AIR_TEMPERATURE_OUTSIDE,
    DI_ENGINE0_OIL_TEMPERATURE,
    DI_ENGINE1_OIL_TEMPERATURE,
    DI_ENGINE0_TEMPERATURE,
    DI_ENGINE1_TEMPERATURE,
    DI_BAROMETRIC_PRESSURE,
    DI_COOLANT_PRESSURE,
    DI_COOLANT_PRESSURE1,
    DI_BOOST_PRESSURE,
    DI_BOOST_PRESSURE1,
    DI_ENGINE0_OIL_PRESSURE,
    DI_ENGINE1_OIL_PRESSURE,
    DI_FUEL_RATE_GAL_PER_HR,
    DI_FUEL_RATE_GAL_PER_HR1,
    DI_FUEL_RATE_GAL_PER_HR2,
} DATA_ID;

// One row of the gauge range table.
typedef struct tag_T_GAUGE_RANGE {
    float minV;     // gauge minimum, in `unit`
    float maxV;     // gauge maximum, in `unit`
    S32 unit;       // UNIT_TYPE value
    DATA_ID dataId; // the readout
} T_GAUGE_RANGE;

// At the first row matching both dataId and unit, stores its range
// truncated to integers and returns TRUE; otherwise FALSE, leaving minV and
// maxV untouched.
BOOLEAN bGetRange(DATA_ID dataId, S32 unit, S32 *minV, S32 *maxV);
