// stand-in until the real module lands: the calls the sonar windows make
// into the sonar processing (resampler, grey-scale categorising, sharpening
// filter, depth range choice, best depth, fish drawing), the history task
// (its grey-scale tables), the information task (data-box widths, label
// alpha) and the navigation task (cursor distance and bearing). Each is weak,
// so the owner's body replaces it when both are linked.
#include <algorithm>
#include <cstring>

#include "s_depth.h"
#include "t_n_history.h"
#include "unit_type.h"

// Static storage starts zeroed, so until a table is filled its ps32IndexTable is null and
// S_GRAYSCALE_vCategorize writes colours but leaves the index output alone.
__attribute__((weak)) GRAYSCALE_TABLE StandardBeamGrayScaleTable;
__attribute__((weak)) GRAYSCALE_TABLE SidescanGrayScaleTable[75];
__attribute__((weak)) GRAYSCALE_TABLE KeelsightGrayScaleTable[75];

// Looks each sample up in the table's 256 colours, then paints everything from the stop row down
// in the bottom colour if the table was built for that. pCategorizedData, and pIndexData when
// given, need room for u32Length entries.
__attribute__((weak)) void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData,
                                                   U32 u32Length, const GRAYSCALE_TABLE *pTable,
                                                   U32 u32BottomBlackStartIndex, S8 s8GainAdjustment)
{
    U32 stop = u32Length;
    // A start index of 0 means no bottom is known, so the whole column goes through the table.
    // With 480 samples and a start of 300, rows 0-299 are looked up and 300-479 are painted as
    // bottom.
    if (pTable->ePostProcessMode == POST_PROCESS_BOTTOM_BLACK && u32BottomBlackStartIndex != 0) {
        stop = std::min(u32BottomBlackStartIndex, u32Length);
    }
    for (U32 i = 0; i < u32Length; ++i) {
        S32 a = pu8ReturnData[i];
        // A sample of 0 skips the gain, so an empty sample stays empty. The clamp keeps the table
        // index valid: with a gain of 20, 250 becomes 255 and 0 stays 0.
        if (s8GainAdjustment != 0 && a != 0) {
            a = std::clamp(a + s8GainAdjustment, 0, 255);
        }
        const BOOLEAN bIndex = pIndexData != nullptr && pTable->ps32IndexTable != nullptr ? TRUE : FALSE;
        if (i < stop) {
            pCategorizedData[i] = pTable->acColor[a];
            if (bIndex != FALSE) {
                pIndexData[i] = pTable->ps32IndexTable[a];
            }
        } else {
            pCategorizedData[i] = gCOLOR_pcolColorTable[SONAR_COLOR_BOTTOM];
            if (bIndex != FALSE) {
                pIndexData[i] = 0;
            }
        }
    }
}

__attribute__((weak)) void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData,
                                                     U8 *pu8OutData, U32 u32OutputLength)
{
    // Nearest sample; zeros where the input runs out.
    for (U32 i = 0; i < u32OutputLength; ++i) {
        // The product is formed in 64 bits because index times length can pass 32 bits. The
        // division truncates: from 1000 samples to 480, output 479 takes input 997.
        const U32 src = u32OutputLength == 0 ? 0 : static_cast<U32>(static_cast<U64>(i) * u32InputLength / u32OutputLength);
        // u32InputLength sets the scale, while the smaller of the two lengths limits what is read.
        // With length 1000, extent 500 and 480 outputs, output 239 reads sample 497 and output 240
        // onward is 0.
        pu8OutData[i] = src < std::min(u32InputLength, u32ExtentOfInputData) ? pu8InData[src] : 0;
    }
}

__attribute__((weak)) void S_FILTER_v2D_Flankview_Filter(U32 u32NumberOfSamples, const U8 *pu8In, U8 *pu8Out, FILTER_TYPE,
                                                         S32 *, U8 *, U32)
{
    // No filtering happens here: the samples pass through unchanged, and a call working in place
    // needs no copy at all.
    if (pu8In != pu8Out) {
        // memmove allows the buffers to overlap. At most 800 bytes are copied, and output beyond
        // that keeps its old content.
        std::memmove(pu8Out, pu8In, std::min<U32>(u32NumberOfSamples, 800));
    }
}

__attribute__((weak)) U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF)
{
    // The first depth wins whenever it is nonzero; the result is 0 only if both are 0.
    return u32DepthSamples200 != 0 ? u32DepthSamples200 : u32DepthSamplesLF;
}

// Picks the smallest listed range that leaves some room below the bottom, so the bottom is not
// drawn at the very edge of the picture.
__attribute__((weak)) U16 S_DEPTH_u16SelectDepthRange(const U16 u16DepthInAnyUnits, const UNIT_TYPE uUnits)
{
    static constexpr U16 kFeet[] = {6, 10, 15, 20, 30, 40, 50, 60, 80, 100, 120, 150, 200, 300, 400, 500, 600, 800, 1000, 1500, 2000, 3500};
    static constexpr U16 kMetres[] = {2, 3, 5, 8, 10, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120, 150, 200, 300, 500, 1000};
    // 1.1764706 is 1/0.85, which places the depth at no more than about 85% of the chosen range. A
    // depth of 40 ft becomes 47 after truncation and selects 50 ft.
    const U16 a = static_cast<U16>(static_cast<float>(u16DepthInAnyUnits) * 1.1764706f);
    // Every unit other than U_FEET uses the metre list.
    const U16 *pFirst = uUnits == U_FEET ? kFeet : kMetres;
    const U32 n = uUnits == U_FEET ? sizeof kFeet / sizeof kFeet[0] : sizeof kMetres / sizeof kMetres[0];
    for (U32 i = 0; i < n; ++i) {
        // Both lists must stay in ascending order, as the first larger entry is taken. Depth 0
        // gives the smallest range, 6 ft or 2 m.
        if (pFirst[i] > a) {
            return pFirst[i];
        }
    }
    // Depths beyond the list get its largest range, 3500 or 1000.
    return pFirst[n - 1];
}

__attribute__((weak)) void S_FISHID_vDrawStandardFishHistory(BITMAP *, const FISH_TARGET_HISTORY *, const PIXEL,
                                                             const PIXEL, PIXEL, PIXEL, const U32, const U32,
                                                             const UNIT_TYPE, const COLOR, const BOOLEAN)
{
}

__attribute__((weak)) void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *, BITMAP *, const POINT *,
                                                             const POINT *, U32, UNIT_TYPE, BOOLEAN)
{
}

__attribute__((weak)) S32 T_INFO_nBoxWidth_SonarView(S32, S32) { return 0; }
__attribute__((weak)) S32 T_INFO_nBoxWidth_TrackChartView(S32, S32) { return 0; }
__attribute__((weak)) U8 T_INFO_u8ConvertAlphaVector(U32 u32Vector) { return static_cast<U8>(u32Vector & 0xFF); }
__attribute__((weak)) void T_NAV_vUpdateCursorDistAndBearing(POINT, POINT) {}
__attribute__((weak)) void S_DEPTH_vSetIceMode(BOOLEAN) {}
__attribute__((weak)) void vMenuJigging(U32, U32) {}
__attribute__((weak)) void vMenuSideScanRangeOffset(BOOLEAN) {}
