// The unit model and what it can do, and the current language.
//
// The model number lives in "SMDL" (MODEL_DEFAULT when the key does not
// exist); every predicate reads it at each call, so a change of the model
// takes effect at once. The table of models is generated from
// data/model/models.txt (model_table.h).
#pragma once

#include "types.h"
#include "model_table.h"

// Feature bits of MODEL_FEATURES.support_flags.
inline constexpr U64 MODEL_FEATURE_INTERNATIONAL_1 = 1ull << 0; // type chosen by "SIMT"
inline constexpr U64 MODEL_FEATURE_INTERNATIONAL_2 = 1ull << 1;
inline constexpr U64 MODEL_FEATURE_INTERNATIONAL_3 = 1ull << 2;
inline constexpr U64 MODEL_FEATURE_INTERNATIONAL_4 = 1ull << 3;
inline constexpr U64 MODEL_FEATURE_DISPLAY_160X240 = 1ull << 8;
inline constexpr U64 MODEL_FEATURE_DISPLAY_240X240 = 1ull << 9;
inline constexpr U64 MODEL_FEATURE_DISPLAY_240X320 = 1ull << 10;
inline constexpr U64 MODEL_FEATURE_COLOR = 1ull << 19;
inline constexpr U64 MODEL_FEATURE_CARTOGRAPHY = 1ull << 22;
inline constexpr U64 MODEL_FEATURE_TARNELL = 1ull << 24;
inline constexpr U64 MODEL_FEATURE_KEELSIGHT = 1ull << 25;   // down-looking imaging sonar
inline constexpr U64 MODEL_FEATURE_ICE = 1ull << 32;         // ice-fishing variant

BOOLEAN MODEL_bInternationalModel1(void); // bit 0 and "SIMT" = 1 (absent: 1)
BOOLEAN MODEL_bInternationalModel2(void); // bit 1, or bit 0 and "SIMT" = 2
BOOLEAN MODEL_bInternationalModel3(void); // bit 2
BOOLEAN MODEL_bInternationalModel4(void); // bit 3
BOOLEAN MODEL_bDomesticModel(void);       // none of bits 0-3 (also for a model in no row)
BOOLEAN MODEL_bIceModel(void);
BOOLEAN MODEL_bTarnellSeries(void);
BOOLEAN MODEL_bDisplay160x240(void);
BOOLEAN MODEL_bDisplay240x240(void);
BOOLEAN MODEL_bDisplay240x320(void);
BOOLEAN MODEL_bIsKeelsight(void);
BOOLEAN MODEL_bIsColor(void);
BOOLEAN MODEL_bSupportsCartography(void);

// TRUE for the models this build supports; stores nothing.
BOOLEAN MODEL_bRegisterModel(S32 s32Model);
// TRUE when the table has a row for the model number.
BOOLEAN MODEL_bKnownModel(S32 s32Model);
// The model's display name; five blanks for model 0 or a model in no row.
const char *MODEL_pcFetchModelText(S32 s32Model);
// The model whose display name equals the text exactly; -1 for none or null.
S32 MODEL_s32FindModel(const char *pcText);
