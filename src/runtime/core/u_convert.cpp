// Unit conversion over the generated factor table.
#include "u_convert.h"

#include <atomic>

#include "log_me.h"
#include "unit_conversion_table.h"

namespace {

bool s_bKnownUnit(UNIT_TYPE eUnit)
{
    return eUnit >= 0 && eUnit < NUMBER_OF_UNIT_TYPES;
}

// Each unit that could not be converted is logged once, so that a view that
// converts every frame does not flood the log.
std::atomic<U64> s_u64Reported{0};

double s_dRefuse(double dValue, UNIT_TYPE From, UNIT_TYPE To)
{
    const UNIT_TYPE eCulprit = (s_bKnownUnit(To) && g_aConvertFactors[To].fMultiplier == 0.0f) ? To : From;
    const U64 u64Bit = 1ull << (static_cast<U32>(eCulprit) % 64);
    if ((s_u64Reported.fetch_or(u64Bit, std::memory_order_relaxed) & u64Bit) == 0) {
        log_me("convert: cannot convert units %d to %d", static_cast<int>(From), static_cast<int>(To));
    }
    return dValue;
}

} // namespace

void U_CONVERT_vInitialiseConversionUtility(void)
{
}

double dGenericConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To)
{
    if (From == To) {
        return dValue;
    }
    // A unit without a factor would divide by zero as a target and give the
    // target's negated offset as a source.
    if (!s_bKnownUnit(From) || !s_bKnownUnit(To) || g_aConvertFactors[From].fMultiplier == 0.0f ||
        g_aConvertFactors[To].fMultiplier == 0.0f) {
        return s_dRefuse(dValue, From, To);
    }
    const double dOffset =
        static_cast<double>(g_aConvertFactors[From].fOffset) - static_cast<double>(g_aConvertFactors[To].fOffset);
    const double dReference = dValue * static_cast<double>(g_aConvertFactors[From].fMultiplier) + dOffset;
    return dReference / static_cast<double>(g_aConvertFactors[To].fMultiplier);
}

UNIT_TYPE U_CONVERT_eInternalUnits(DATA_TYPE DataType)
{
    if (DataType < 0 || DataType >= NUMBER_OF_DATA_TYPES) {
        return U_NONE;
    }
    return g_aInternalUnits[DataType];
}

double dConvertToInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE FromUnits)
{
    const UNIT_TYPE eInternal = U_CONVERT_eInternalUnits(DataType);
    if (FromUnits == eInternal) {
        return dValue;
    }
    return dGenericConvert(dValue, FromUnits, eInternal);
}

double dConvertFromInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE ToUnits)
{
    const UNIT_TYPE eInternal = U_CONVERT_eInternalUnits(DataType);
    if (ToUnits == eInternal) {
        return dValue;
    }
    return dGenericConvert(dValue, eInternal, ToUnits);
}
