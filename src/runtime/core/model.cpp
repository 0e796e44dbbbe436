// Model predicates over the generated model table, and the current language.
#include "model.h"

#include <cstring>

#include "h_database.h"
#include "u_lang.h"

namespace {

// The feature bits of the model in "SMDL"; 0 for a model in no row.
U64 s_u64Features()
{
    U32 u32Model = MODEL_DEFAULT;
    // The result is ignored on purpose: when the key does not exist, u32Model still holds
    // MODEL_DEFAULT and the search goes on with that.
    H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr);
    for (const MODEL_FEATURES &row : s_modelFeatures) {
        if (static_cast<U32>(row.eModel) == u32Model) {
            return row.support_flags;
        }
    }
    return 0;
}

// TRUE when at least one of the given bits is set, not only when all are; MODEL_bDomesticModel
// relies on this to test four bits in one call.
BOOLEAN s_bHas(U64 u64Bits)
{
    // The comparison with 0 comes before the narrowing to BOOLEAN, so a high bit such as
    // MODEL_FEATURE_ICE (bit 32) is not cut off.
    return (s_u64Features() & u64Bits) != 0 ? TRUE : FALSE;
}

U32 s_u32InternationalType()
{
    U32 u32Type = 1;
    H_DATABASE_bFetchU32(FCID("SIMT"), &u32Type, nullptr, nullptr);
    return u32Type;
}

} // namespace

BOOLEAN MODEL_bInternationalModel1(void)
{
    return (s_bHas(MODEL_FEATURE_INTERNATIONAL_1) && s_u32InternationalType() == 1) ? TRUE : FALSE;
}

BOOLEAN MODEL_bInternationalModel2(void)
{
    // Fetched once, so both tests below judge the same model even if "SMDL" changes in between.
    const U64 u64Features = s_u64Features();
    if (u64Features & MODEL_FEATURE_INTERNATIONAL_2) {
        return TRUE;
    }
    // With bit 0 set and "SIMT" = 3, this and MODEL_bInternationalModel1 both give FALSE, yet the
    // model is not domestic either.
    return ((u64Features & MODEL_FEATURE_INTERNATIONAL_1) && s_u32InternationalType() == 2) ? TRUE : FALSE;
}

BOOLEAN MODEL_bInternationalModel3(void) { return s_bHas(MODEL_FEATURE_INTERNATIONAL_3); }
BOOLEAN MODEL_bInternationalModel4(void) { return s_bHas(MODEL_FEATURE_INTERNATIONAL_4); }

BOOLEAN MODEL_bDomesticModel(void)
{
    return s_bHas(MODEL_FEATURE_INTERNATIONAL_1 | MODEL_FEATURE_INTERNATIONAL_2 | MODEL_FEATURE_INTERNATIONAL_3 |
                  MODEL_FEATURE_INTERNATIONAL_4)
               ? FALSE
               : TRUE;
}

BOOLEAN MODEL_bIceModel(void) { return s_bHas(MODEL_FEATURE_ICE); }
BOOLEAN MODEL_bTarnellSeries(void) { return s_bHas(MODEL_FEATURE_TARNELL); }
BOOLEAN MODEL_bDisplay160x240(void) { return s_bHas(MODEL_FEATURE_DISPLAY_160X240); }
BOOLEAN MODEL_bDisplay240x240(void) { return s_bHas(MODEL_FEATURE_DISPLAY_240X240); }
BOOLEAN MODEL_bDisplay240x320(void) { return s_bHas(MODEL_FEATURE_DISPLAY_240X320); }
BOOLEAN MODEL_bIsKeelsight(void) { return s_bHas(MODEL_FEATURE_KEELSIGHT); }
BOOLEAN MODEL_bIsColor(void) { return s_bHas(MODEL_FEATURE_COLOR); }
BOOLEAN MODEL_bSupportsCartography(void) { return s_bHas(MODEL_FEATURE_CARTOGRAPHY); }

BOOLEAN MODEL_bRegisterModel(S32 s32Model)
{
    // The table is not consulted: a model can have a row, and so pass MODEL_bKnownModel, and still
    // be refused here.
    return (s32Model == MODEL_DOMESTIC || s32Model == MODEL_DEFAULT) ? TRUE : FALSE;
}

BOOLEAN MODEL_bKnownModel(S32 s32Model)
{
    for (const MODEL_FEATURES &row : s_modelFeatures) {
        if (row.eModel == s32Model) {
            return TRUE;
        }
    }
    return FALSE;
}

const char *MODEL_pcFetchModelText(S32 s32Model)
{
    // Model 0 gets the blanks even if the table has a row for it.
    if (s32Model != 0) {
        for (const MODEL_FEATURES &row : s_modelFeatures) {
            if (row.eModel == s32Model) {
                return row.sModelText;
            }
        }
    }
    return "     ";
}

S32 MODEL_s32FindModel(const char *pcText)
{
    if (pcText == nullptr) {
        return -1;
    }
    for (const MODEL_FEATURES &row : s_modelFeatures) {
        // Case and blanks count, and the first row wins when two share a name.
        if (std::strcmp(row.sModelText, pcText) == 0) {
            return row.eModel;
        }
    }
    return -1;
}

int nCurrentLanguage(void)
{
    U32 u32Language = LANGUAGE_ENGLISH;
    BOOLEAN bValid = FALSE;
    // The unsigned comparison also turns away a stored 0xFFFFFFFF, which would become -1 in the
    // cast below.
    if (!H_DATABASE_bFetchU32(FCID("SLNG"), &u32Language, &bValid, nullptr) || !bValid ||
        u32Language >= static_cast<U32>(NUMBER_OF_LANGUAGES)) {
        return LANGUAGE_ENGLISH;
    }
    return static_cast<int>(u32Language);
}
