// Grey-scale tables: amplitude to palette colour per kind of picture.
#include "s_grayscale.h"

#include <cmath>

#include "color.h"
#include "h_database.h"
#include "sonar_tables.h"

namespace {

// Builds 256-entry tables that turn an amplitude into a palette colour, and colours sample columns
// with them. The recalculation turns the settings into a lower and an upper clip, from formulas
// for the ordinary pictures and from lookup tables for imaging; the direct variant is handed its
// clips. Both then run the same contrast builders, which share one scaling function. The
// post-process mode is stored in the table because colouring consults it again, so a table has to
// be built before a column is categorized with it.
constexpr U32 kPaletteBelowBottom = 32;
constexpr U32 kPaletteHighlight = 35;
constexpr U32 kPaletteImagingStrong = 200;
constexpr U32 kPaletteImagingWeak = 231;

// Palette index 0-31 of an amplitude for clips and a slope factor.
S32 s_s32ScaleIndex(U32 a, U8 u8LowerClip, U8 u8UpperClip, double dSlope)
{
    // Equal clips would divide by zero; a step at the clip keeps the table
    // usable (everything at or above the clip strongest).
    if (u8UpperClip == u8LowerClip) {
        return a >= u8UpperClip ? 31 : 0;
    }
    // The midpoint of the clips lands on index 16 and the span between them covers 32 steps at
    // slope 1. Clips 40 and 104 give a midpoint of 72 and a gain of 0.5, so amplitude 40 maps to
    // 0, 72 to 16, and 104 to 32, which is clamped to 31.
    const float fMid = static_cast<float>((u8UpperClip + u8LowerClip) / 2);
    const float fGain = static_cast<float>(dSlope * 32.0 / (static_cast<int>(u8UpperClip) - u8LowerClip));
    S32 s32Index = static_cast<S32>((static_cast<float>(a) - fMid) * fGain + 15.5f + 0.5f);
    if (s32Index < 0) {
        s32Index = 0;
    }
    if (s32Index > 31) {
        s32Index = 31;
    }
    return s32Index;
}

void s_vPaleband(GRAYSCALE_TABLE *pTable, U8 u8Level)
{
    // Runs after the normal table is built and overwrites its upper part; the counter is wider
    // than 8 bits so that the loop can end after 255.
    for (U32 a = u8Level; a < 256; ++a) {
        pTable->acColor[a] = COLOR_colorEntry(kPaletteHighlight);
        if (pTable->ps32IndexTable != nullptr) {
            pTable->ps32IndexTable[a] = 0;
        }
    }
}

const U8 *s_pu8EdgeTable(FOURCHARID fcidFreq, U32 u32Generation, U8 u8Sensitivity, BOOLEAN bUpper)
{
    if (fcidFreq == FCID("SSF5")) {
        if (u32Generation == 1) {
            return bUpper ? s_u8Sensitivity800KhzUE_Gen3 : s_u8Sensitivity800KhzLE_Gen3;
        }
        // The generation 2 tables serve sensitivities up to 10 only; higher ones fall through to
        // the default pair. Both edges pass through the same test, so they come from matching
        // tables.
        if (u32Generation == 2 && u8Sensitivity <= 10) {
            return bUpper ? s_u8Sensitivity800KhzUE_Gen2 : s_u8Sensitivity800KhzLE_Gen2;
        }
        return bUpper ? s_u8Sensitivity800KhzUE : s_u8Sensitivity800KhzLE;
    }
    if (fcidFreq == FCID("SSF1")) {
        return bUpper ? s_u8Sensitivity1200KhzUE : s_u8Sensitivity1200KhzLE;
    }
    if (u32Generation == 1) {
        return bUpper ? s_u8Sensitivity455KhzUE_Gen3 : s_u8Sensitivity455KhzLE_Gen3;
    }
    if (u32Generation == 2 && u8Sensitivity <= 10) {
        return bUpper ? s_u8Sensitivity455KhzUE_Gen2 : s_u8Sensitivity455KhzLE_Gen2;
    }
    return bUpper ? s_u8Sensitivity455KhzUE : s_u8Sensitivity455KhzLE;
}

// Edge tables hold 31 entries (one 30); a sensitivity beyond them takes the last.
U8 s_u8Edge(FOURCHARID fcidFreq, U8 u8Sensitivity, U32 u32Generation, BOOLEAN bUpper)
{
    const U8 *pu8 = s_pu8EdgeTable(fcidFreq, u32Generation, u8Sensitivity, bUpper);
    const U32 u32Size = pu8 == s_u8Sensitivity800KhzLE_Gen2 ? 30 : 31;
    return pu8[u8Sensitivity < u32Size ? u8Sensitivity : u32Size - 1];
}

} // namespace

void S_GRAYSCALE_vCreateGrayScaleTableContrast(COLOR *pColorTable, S32 *ps32IndexTable, U8 u8LowerClip,
                                               U8 u8UpperClip, U8 u8Gamma)
{
    // Gamma 20 is neutral (slope 1); each step of 10 multiplies the slope by e, so 30 gives about
    // 2.72 and 10 about 0.37.
    const double dSlope = std::exp((static_cast<int>(u8Gamma) - 20) * 0.1);
    for (U32 a = 0; a < 256; ++a) {
        // Amplitudes 0 to 2 stay at the weakest index whatever the clips are.
        const S32 s32Index = a < 3 ? 0 : s_s32ScaleIndex(a, u8LowerClip, u8UpperClip, dSlope);
        pColorTable[a] = COLOR_colorEntry(s32Index);
        if (ps32IndexTable != nullptr) {
            ps32IndexTable[a] = s32Index;
        }
    }
}

void S_GRAYSCALE_vCreateSideScanTableContrast(COLOR *pColorTable, U8 u8LowerClip, U8 u8UpperClip, U8 u8Contrast)
{
    // Neutral contrast is 10 here, not 20 as for the grey-scale gamma.
    const double dSlope = std::exp((static_cast<int>(u8Contrast) - 10) * 0.1);
    for (U32 a = 0; a < 256; ++a) {
        U32 u32Entry = kPaletteImagingWeak;
        if (a >= 3) {
            // The index is clamped to 0-31, so j stays within the scale.
            const S32 j = 31 - s_s32ScaleIndex(a, u8LowerClip, u8UpperClip, dSlope);
            // The imaging scale runs backwards: index 31 becomes entry 200 and index 0 becomes
            // entry 231, the same entry that amplitudes below 3 get.
            u32Entry = kPaletteImagingStrong + static_cast<U32>(j);
        }
        pColorTable[a] = COLOR_colorEntry(u32Entry);
    }
}

U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType)
{
    return s_u8Edge(fcidSideViewFreq, u8Sensitivity, u32GenerationType, TRUE);
}

U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType)
{
    return s_u8Edge(fcidSideViewFreq, u8Sensitivity, u32GenerationType, FALSE);
}

void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                           POST_PROCESS_MODE ePostProcessMode, U8 u8PalebandLevel, U8 u8Flags)
{
    U32 u32Transducer = 0;
    H_DATABASE_bFetchU32(FCID("SSTS"), &u32Transducer, nullptr, nullptr);
    // Flags 0 and 6 fetch no frequency and keep this default.
    U32 u32Freq = FCID("SSF4");
    if (u8Flags == 2 || u8Flags == 5) {
        H_DATABASE_bFetchU32(FCID("SDIF"), &u32Freq, nullptr, nullptr);
    } else if (u8Flags == 3 || u8Flags == 4) {
        H_DATABASE_bFetchU32(FCID("SSIF"), &u32Freq, nullptr, nullptr);
    }
    BOOLEAN bTvg = FALSE;
    H_DATABASE_bFetchBoolean(FCID("STVG"), &bTvg, nullptr, nullptr);
    pTable->ePostProcessMode = ePostProcessMode;
    // P and Q are the falls of the lower and upper clip between sensitivity 1 and 20, and R is the
    // upper clip left at 20. With these defaults the clips go from 94 and 174 at sensitivity 1 to
    // 0 and 40 at 20.
    int P = 94;
    int Q = 134;
    int R = 40;
    if (u32Transducer == 11) {
        P = 36;
        Q = 24;
        R = 100;
    } else if (bTvg != FALSE && u32Transducer == 15) {
        P = 74;
        R = 20;
    }
    if (ePostProcessMode == POST_PROCESS_SIDESCAN) {
        U8 u8Lower = 0;
        U8 u8Upper = 0;
        if ((u8Flags == 4 || u8Flags == 5) && u32Freq == FCID("SSF1")) {
            // The paleband level serves as the column index of these tables, so both indices are
            // bounded before the lookup. Outside the bounds both clips stay 0, and the equal-clip
            // step then gives each amplitude from 3 up the strongest entry.
            if (u8PalebandLevel <= 74 && u8Sensitivity <= 30) {
                u8Lower = u8Flags == 4 ? s_u8SISensitivity1200KhzLE_DS[u8Sensitivity][u8PalebandLevel]
                                       : s_u8DISensitivity1200KhzLE_DS[u8Sensitivity][u8PalebandLevel];
                u8Upper = u8Flags == 4 ? s_u8SISensitivity1200KhzUE_DS[u8Sensitivity][u8PalebandLevel]
                                       : s_u8DISensitivity1200KhzUE_DS[u8Sensitivity][u8PalebandLevel];
            }
        } else {
            const U32 u32Generation = (u8Flags == 2 || u8Flags == 3) ? 2 : 0;
            // The shifted sensitivity may run past the edge tables; the lookup then takes the last
            // entry, so 25 becomes 35 and reads entry 30.
            const U8 s = u8Flags == 6 ? static_cast<U8>(u8Sensitivity + 10) : u8Sensitivity;
            u8Lower = S_GRAYSCALE_pu8GetSSSensitivityLE(u32Freq, s, u32Generation);
            u8Upper = S_GRAYSCALE_pu8GetSSSensitivityUE(u32Freq, s, u32Generation);
        }
        // Imaging leaves the index table as it was; only the colours are rebuilt.
        S_GRAYSCALE_vCreateSideScanTableContrast(pTable->acColor, u8Lower, u8Upper, u8Contrast);
        return;
    }
    int nLower = (20 - static_cast<int>(u8Sensitivity)) * P / 19;
    int nUpper = (20 - static_cast<int>(u8Sensitivity)) * Q / 19 + R;
    // Above sensitivity 20 the products turn negative, and a cast to 8 bits would wrap them to
    // large clips. Sensitivity 25 with the defaults gives -23 and 5, so the clips become 0 and 5.
    nLower = nLower < 0 ? 0 : nLower;
    nUpper = nUpper < 0 ? 0 : nUpper;
    S_GRAYSCALE_vCreateGrayScaleTableContrast(pTable->acColor, pTable->ps32IndexTable, static_cast<U8>(nLower),
                                              static_cast<U8>(nUpper), u8Gamma);
    if (ePostProcessMode == POST_PROCESS_PALEBAND) {
        s_vPaleband(pTable, u8PalebandLevel);
    }
}

void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE *pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8PalebandLevel)
{
    pTable->ePostProcessMode = ePostProcessMode;
    if (ePostProcessMode == POST_PROCESS_SIDESCAN) {
        // Contrast 10 here and gamma 20 below both mean slope 1, so the given clips alone shape
        // the table.
        S_GRAYSCALE_vCreateSideScanTableContrast(pTable->acColor, u8LowerClip, u8UpperClip, 10);
        return;
    }
    S_GRAYSCALE_vCreateGrayScaleTableContrast(pTable->acColor, pTable->ps32IndexTable, u8LowerClip, u8UpperClip, 20);
    if (ePostProcessMode == POST_PROCESS_PALEBAND) {
        s_vPaleband(pTable, u8PalebandLevel);
    }
}

void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment)
{
    U32 u32Stop = u32Length;
    // A start index of 0 means that no bottom is drawn, and one at or past the end leaves the
    // whole column to the table.
    if (pTable->ePostProcessMode == POST_PROCESS_BOTTOM_BLACK && u32BottomBlackStartIndex != 0 &&
        u32BottomBlackStartIndex < u32Length) {
        u32Stop = u32BottomBlackStartIndex;
    }
    const BOOLEAN bIndex = pIndexData != nullptr && pTable->ps32IndexTable != nullptr ? TRUE : FALSE;
    for (U32 i = 0; i < u32Stop; ++i) {
        int a = pu8ReturnData[i];
        // Zero samples are not shifted, so a positive gain does not lift empty water into a
        // visible colour; the others are clamped because the result indexes the 256-entry tables.
        if (s8GainAdjustment != 0 && a != 0) {
            a += s8GainAdjustment;
            a = a < 0 ? 0 : (a > 255 ? 255 : a);
        }
        pCategorizedData[i] = pTable->acColor[a];
        if (bIndex != FALSE) {
            pIndexData[i] = pTable->ps32IndexTable[a];
        }
    }
    for (U32 i = u32Stop; i < u32Length; ++i) {
        pCategorizedData[i] = COLOR_colorEntry(kPaletteBelowBottom);
        if (bIndex != FALSE) {
            pIndexData[i] = 0;
        }
    }
}
