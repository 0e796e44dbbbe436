// Unit conversion between a display unit and the internal unit of a data
// type, and between any two units, by one linear rule per unit: a value v in
// unit u is v * multiplier(u) + offset(u) in the reference unit of its
// quantity. The factors are constant data (data/units/conversion.txt), so
// every call is a pure function, safe on any thread.
#pragma once

#include "data_type.h"
#include "unit_type.h"

// Kept for the start sequence; the tables are built into the image.
void U_CONVERT_vInitialiseConversionUtility(void);

// The value in From expressed in To, computed in double from the float
// factors: (dValue * m(From) + (o(From) - o(To))) / m(To). Equal units give
// dValue back bit for bit (NaN included). A unit without a factor (or no
// unit at all) on either side cannot be converted: dValue comes back
// unchanged and the attempt is logged.
double dGenericConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To);
// From a display unit into the data type's internal unit, and back.
double dConvertToInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE FromUnits);
double dConvertFromInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE ToUnits);

// The unit values of a data type are stored in (U_NONE for unknown types).
UNIT_TYPE U_CONVERT_eInternalUnits(DATA_TYPE DataType);
