// Amplitude-to-colour tables of the sonar pictures and the colouring of a
// column with them. Tables are rebuilt by the history side when a setting or
// the palette changes and read by whoever colours columns.
#pragma once

#include "datadict.h"
#include "g_types.h"
#include "types.h"

typedef enum tag_POST_PROCESS_MODE {
    POST_PROCESS_NONE = 0,
    POST_PROCESS_PALEBAND = 1,      // amplitudes at or above a level in the highlight colour
    POST_PROCESS_BOTTOM_BLACK = 2,  // below the bottom drawn in palette entry 32
    POST_PROCESS_INVERSE = 3,       // built like NONE
    POST_PROCESS_SIDESCAN = 4,      // imaging scale (palette 200-231)
} POST_PROCESS_MODE;

typedef struct tag_GRAYSCALE_TABLE {
    COLOR acColor[256];             // colour per amplitude
    S32 *ps32IndexTable;            // 256 palette indices 0-31, or null
    POST_PROCESS_MODE ePostProcessMode;
} GRAYSCALE_TABLE;

// u8Flags: 0 2-D picture, 2 down-looking imaging, 3 side-looking imaging,
// 4/5 dynamic 1200 kHz tables (side/down), 6 sensitivity shifted by 10.
void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                           POST_PROCESS_MODE ePostProcessMode, U8 u8PalebandLevel, U8 u8Flags);
void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE *pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8PalebandLevel);
// The clips must differ (the slope divides by their difference); equal clips
// give a step at the clip instead.
void S_GRAYSCALE_vCreateGrayScaleTableContrast(COLOR *pColorTable, S32 *ps32IndexTable, U8 u8LowerClip,
                                               U8 u8UpperClip, U8 u8Gamma);
void S_GRAYSCALE_vCreateSideScanTableContrast(COLOR *pColorTable, U8 u8LowerClip, U8 u8UpperClip, U8 u8Contrast);
U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType);
U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType);
void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment);
