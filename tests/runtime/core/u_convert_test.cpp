// Unit conversion: the documented figures, round trips within float
// precision, and units that cannot be converted.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "u_convert.h"

namespace {

// Holds the conversion functions to known figures, exact where the arithmetic allows it and within
// a tolerance elsewhere. dConvertFromInternal and dConvertToInternal work between a data type's
// internal unit and a chosen one, while dGenericConvert takes both units directly.
// U_CONVERT_eInternalUnits tells which unit is the internal one. Pairs that cannot be converted
// must return the number unchanged.
TEST(UnitConvertTest, DocumentedFigures)
{
    // The factor is built from its bits and widened to double, so the exact comparison does not
    // depend on how a decimal constant is rounded.
    EXPECT_EQ(10.0 / static_cast<double>(std::bit_cast<float>(0x3E9C0EBFu)),
              dConvertFromInternal(10.0, D_DEPTH, U_FEET));
    EXPECT_NEAR(32.8084, dConvertFromInternal(10.0, D_DEPTH, U_FEET), 1e-4);
    // Needs an offset as well as a factor: (50 - 32) / 1.8 = 10.
    EXPECT_NEAR(10.0, dConvertToInternal(50.0, D_TEMPERATURE, U_FAHRENHEIT), 1e-5);
    EXPECT_EQ(1852.0, dConvertToInternal(1.0, D_DISTANCE, U_NAUT_MILES));
    EXPECT_NEAR(62.137, dGenericConvert(100.0, U_KPH, U_MPH), 1e-3);
    EXPECT_NEAR(1609.347, dConvertToInternal(1.0, D_DISTANCE, U_STAT_MILES), 1e-3);
    EXPECT_NEAR(3.7854, dConvertToInternal(1.0, D_FUEL_RATE, U_USGAL_PER_HR), 1e-4);
    EXPECT_NEAR(1013.25, dConvertToInternal(29.92, D_PRESSURE, U_INCHESHG), 0.1);
}

TEST(UnitConvertTest, EqualUnitsReturnTheArgumentUntouched)
{
    // NaN is unequal even to itself, so the check needs isnan instead of EXPECT_EQ.
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(dGenericConvert(dNaN, U_FEET, U_FEET)));
    // Metres are the internal unit of depth, so 0.1 must come back bit for bit, without a trip
    // through a factor.
    EXPECT_EQ(0.1, dConvertToInternal(0.1, D_DEPTH, U_METRES));
    EXPECT_EQ(7.0, dConvertFromInternal(7.0, D_PH, U_NONE)); // a type without a unit
}

TEST(UnitConvertTest, RoundTripsKeepTheValueWithinFloatPrecision)
{
    struct Quantity {
        DATA_TYPE eType;
        std::initializer_list<UNIT_TYPE> units;
    };
    const Quantity quantities[] = {
        {D_DEPTH, {U_METRES, U_FEET, U_FATHOMS}},
        {D_DISTANCE, {U_METRES, U_STAT_MILES, U_NAUT_MILES, U_KM, U_NAUT_MILES_FT, U_NAUT_MILES_M}},
        {D_SPEED, {U_MPS, U_KNOTS, U_MPH, U_KPH}},
        {D_TEMPERATURE, {U_CELSIUS, U_FAHRENHEIT}},
        {D_PRESSURE, {U_HECTOPASCALS, U_INCHESHG, U_MMHG, U_MILLIBAR, U_PSI, U_KPA}},
        {D_VOLUME, {U_M3, U_USGALLONS, U_UKGALLONS, U_LITRES}},
        {D_FUEL_RATE, {U_LITERS_PER_HR, U_USGAL_PER_HR, U_UKGAL_PER_HR}},
        {D_FUEL_ECON, {U_KM_PER_LITER, U_US_MPG, U_UK_MPG}},
    };
    for (const Quantity &q : quantities) {
        for (UNIT_TYPE eUnit : q.units) {
            for (double dValue : {-40.0, 0.5, 10.0, 1234.5}) {
                const double dShown = dConvertFromInternal(dValue, q.eType, eUnit);
                const double dBack = dConvertToInternal(dShown, q.eType, eUnit);
                // The tolerance grows with the value but not below 1e-6: 1234.5 may be off by
                // about 0.0012, and 0.5 by 0.000001.
                EXPECT_NEAR(dValue, dBack, 1e-6 * std::max(1.0, std::fabs(dValue)))
                    << "type " << q.eType << " unit " << eUnit;
            }
        }
    }
}

TEST(UnitConvertTest, UnitsWithoutFactorGiveTheValueBack)
{
    // Into such a unit would divide by zero; out of it would give the
    // target's negated offset. Unknown unit numbers (a damaged setting) too.
    const std::pair<UNIT_TYPE, UNIT_TYPE> cases[] = {
        {U_METRES, U_LATLON},  {U_MINUTES, U_SECONDS},  {U_DEG_TRUE, U_DEG_MAGNETIC},
        {U_INCH, U_FEET},      {U_CELSIUS, static_cast<UNIT_TYPE>(99)}, {static_cast<UNIT_TYPE>(-5), U_KM},
    };
    for (const auto &[eFrom, eTo] : cases) {
        // Exact equality, since the argument itself is returned; the unit numbers are printed
        // because the rows carry no names.
        EXPECT_EQ(12.5, dGenericConvert(12.5, eFrom, eTo)) << eFrom << " to " << eTo;
    }
}

TEST(UnitConvertTest, InternalUnits)
{
    EXPECT_EQ(U_METRES, U_CONVERT_eInternalUnits(D_DEPTH));
    EXPECT_EQ(U_MPS, U_CONVERT_eInternalUnits(D_SPEED));
    EXPECT_EQ(U_KM_PER_LITER, U_CONVERT_eInternalUnits(D_FUEL_ECON));
    EXPECT_EQ(U_NONE, U_CONVERT_eInternalUnits(D_MAILBOX));
    EXPECT_EQ(U_NONE, U_CONVERT_eInternalUnits(static_cast<DATA_TYPE>(38)));
}

} // namespace
