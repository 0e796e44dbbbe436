// Picture rebuild and history copy: a window's ring coloured again from the
// sample store when anything that changes how stored echoes look has
// changed, and the copy of a ring to the frame in either orientation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "color.h"
#include "error.h"
#include "g_bmp.h"
#include "g_line.h"
#include "l_mutex.h"
#include "log_me.h"
#include "lsvc_config.h"
#include "s_transducer.h"
#include "s_transducer_menus.h"
#include "sonar_neighbours.h"
#include "t_n_history.h"
#include "t_view.h"
#include "u_reset.h"

// Recolours a window's ring column by column from raw samples, oldest column first, and unrolls
// rings onto bitmaps. vTotalScreenUpdate copies the settings, limits the size and picks the
// single-beam or the composed path. On either path a column is read and resampled, given its black
// area below the bottom, turned into colours and put into the ring. The store is read under
// RES_TSU and the ring written under its own Resource, one lock after the other, so other tasks
// can get in between columns. The working columns and filter state are shared statics, so two
// rebuilds must not overlap. The function pointer below is polled during a rebuild to stop it
// early.
BOOLEAN (*g_pfHistoryViewChanged)(void) = T_VIEW_bViewChangedWhileRendering;

namespace {

// Sizes the working columns below; vTotalScreenUpdate limits its row count to this, and the
// helpers index the arrays without a check of their own.
constexpr U32 kMaxRows = 800;
constexpr U32 kStoreColumns = SONAR_TSU_COLUMNS;
constexpr U32 kBottomHold = 5; // columns a lost bottom keeps its black area

// Working columns, reused by every rebuild (view task only).
U8 s_au8Samples[kMaxRows];
// This and the next buffer hold samples of beams visited earlier in the same column until
// bCombineDI mixes them.
U8 s_au8Saved200[kMaxRows];
U8 s_au8SavedLeft[kMaxRows];
COLOR s_acColours[kMaxRows];
// The filter's line position and the buffer after it outlive a column and a rebuild; bCombineDI
// clears both when sbDiFilterNeedsInit is set.
S32 s_s32Line;
U8 su8Filter[1440];
// The settings of the rebuild in progress, copied at its start.
COLUMN_SETTINGS s_tSettings;

// What one beam needs to carry from column to column of a rebuild.
struct BeamCursor {
    U32 u32Column = 0;        // store column read next
    U32 u32BlackRow = 0;      // bottom-black start row kept for a lost bottom
    U32 u32BlackHold = 0;     // columns it is still kept
    S32 s32LastBottomRow = 0; // bottom-line row of the previous column
    // Until a depth has been found there is no earlier row to join to, so the first one found
    // becomes its own predecessor instead of drawing a line down from row 0.
    BOOLEAN bBottomSeen = FALSE;
};

// The store column's facts, read under RES_TSU with its resampled samples.
struct ColumnFacts {
    U8 u8Factor = 0;
    float fDepthMetres = 0.0f;
    U32 u32Smoothed = 0;
    BOOLEAN bNoise = FALSE;
};

U32 u32Samples(float fMetres) { return T_N_HISTORY_u32MetresToSamples(fMetres); }

BOOLEAN bSideScanTransducer(U32 id)
{
    switch (id) {
    case 5: case 9: case 10: case 16: case 25: case 26: case 31: case 34: case 36: case 37:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN bTrueDIId(U32 id)
{
    switch (id) {
    case 15: case 17: case 18: case 26: case 28: case 30: case 31: case 33: case 35: case 36: case 37:
        return TRUE;
    default:
        return FALSE;
    }
}

// Side beams and down imaging get the sidescan table only with a transducer from the matching id
// list above; with others they fall through to the standard table. The composed down imaging
// picture has a table of its own whatever the transducer.
const GRAYSCALE_TABLE *pTableFor(BEAM beam)
{
    const U32 id = S_TRANSDUCER_u8CurrentTransducer();
    if ((beam == BEAM_SIDE_LEFT || beam == BEAM_SIDE_RIGHT) && bSideScanTransducer(id) != FALSE) {
        return &g_tHistInfo.SidescanGrayScaleTable[0];
    }
    if (beam == BEAM_DOWN_IMAGING && bTrueDIId(id) != FALSE) {
        return &g_tHistInfo.SidescanGrayScaleTable[0];
    }
    if (beam == BEAM_DOWN_IMAGING_PICTURE) {
        return &g_tHistInfo.KeelsightGrayScaleTable[0];
    }
    return &g_tHistInfo.StandardBeamGrayScaleTable;
}

// Store column lying u32Columns before the next free one. The store is circular: with 10 as the
// next free column and 100 columns wanted, the result is kStoreColumns - 90. One wrap is added, so
// u32Columns must not exceed kStoreColumns.
U32 u32StartColumn(const FULL_SCREEN_TSU *pStore, U32 u32Columns)
{
    L_MUTEX_LockWait(RES_TSU);
    const S32 c = static_cast<S32>(pStore->u32NextFreeColumn) - static_cast<S32>(u32Columns);
    L_MUTEX_Unlock(RES_TSU);
    return static_cast<U32>(c < 0 ? c + static_cast<S32>(kStoreColumns) : c);
}

// Bottom-black start row of a column: rows when there is no black.
U32 u32BottomBlack(const SONAR_WINDOW &w, BEAM beam, const ColumnFacts &f, U32 rows, POST_PROCESS_MODE mode,
                   BeamCursor &bc)
{
    // A usable depth sets the row and renews the hold. With 400 rows showing 0 to 20 m, a bottom
    // at 15 m gives row 300; a bottom above the window blackens from row 0, one below it gives
    // rows, meaning no black. The two range tests come first, so the division sees a depth inside
    // a span greater than zero.
    if (mode == POST_PROCESS_BOTTOM_BLACK && beam != BEAM_SIDE_LEFT && beam != BEAM_SIDE_RIGHT && f.fDepthMetres > 0.0f) {
        if (f.fDepthMetres <= w.fUpperDisplayedMetres) {
            bc.u32BlackRow = 0;
        } else if (f.fDepthMetres > w.fLowerDisplayedMetres) {
            bc.u32BlackRow = rows;
        } else {
            const float span = w.fLowerDisplayedMetres - w.fUpperDisplayedMetres;
            bc.u32BlackRow = static_cast<U32>(static_cast<float>(rows) * (f.fDepthMetres - w.fUpperDisplayedMetres) / span + 0.5f);
        }
        bc.u32BlackHold = kBottomHold;
        return bc.u32BlackRow;
    }
    // With no depth, the last row is reused for up to kBottomHold columns, so a short dropout does
    // not make the black area flicker. Side beams and other modes also arrive here, but their hold
    // was never started and they get rows.
    if (bc.u32BlackHold > 0) {
        --bc.u32BlackHold;
        return bc.u32BlackRow;
    }
    bc.u32BlackRow = rows;
    return rows;
}

// Reads store column bc.u32Column of the beam, resampled to the window's rows
// into pu8Out (with the top rows of a bottom-locked window above the surface
// zeroed). Returns FALSE for a column that holds no ping (factor 0) or a
// window whose span is empty.
BOOLEAN bReadColumn(const SONAR_WINDOW &w, BEAM beam, U32 rows, BOOLEAN bBottomLock, U32 u32LockBottom,
                    const BeamCursor &bc, U8 *pu8Out, ColumnFacts &f)
{
    // The facts and the samples are taken under one hold of RES_TSU, so they belong to the same
    // ping. pu8Out must have room for the given number of rows.
    const FULL_SCREEN_TSU *pStore = g_tHistInfo.s_sBeamInfo[beam].pTSUStore;
    if (pStore == nullptr || rows == 0) {
        return FALSE;
    }
    L_MUTEX_LockWait(RES_TSU);
    const TSU_STORE_COLUMN &col = pStore->aTsuStore[bc.u32Column];
    f.u8Factor = col.u8SampleFactor;
    f.fDepthMetres = col.fDepthMetres;
    f.u32Smoothed = col.u32SmoothedDepthInSamples;
    f.bNoise = col.bNoiseTooHighForBlend;
    const U32 fac = f.u8Factor;
    // The factor is tested before the branches below, since they divide by it.
    BOOLEAN bOk = fac != 0 && col.au8Data != nullptr ? TRUE : FALSE;
    U32 first = 0;
    U32 count = 0;
    U32 skip = 0;
    // Zero in u32LockBottom means the beam uses its own smoothed depth; a composed picture passes
    // a shared value so that its beams line up.
    const U32 d = u32LockBottom != 0 ? u32LockBottom : col.u32SmoothedDepthInSamples;
    if (bOk != FALSE && bBottomLock != FALSE) {
        // With bottom lock, the window's upper and lower samples are distances above and below the
        // bottom. For a bottom at 1000, upper 400, lower 100 and factor 2, reading starts at
        // stored sample 300 and covers 250.
        const U32 span = (w.u32UpperSample + w.u32LowerSample) / fac;
        if (d >= w.u32UpperSample) {
            first = (d - w.u32UpperSample) / fac;
            count = span;
        } else if (span > 0) {
            // Here the window reaches above the surface, and the rows up there are zeroed. For a
            // bottom at 100, upper 400, lower 100, factor 2 and 500 rows, the span is 250, skip is
            // 500 * 150 / 250 = 300, and 100 samples fill the other 200 rows at the same scale.
            skip = static_cast<U32>(static_cast<U64>(rows) * ((w.u32UpperSample - d) / fac) / span);
            count = (d + w.u32LowerSample) / fac;
        }
    } else if (bOk != FALSE && s_tSettings.bTerrainMode != FALSE &&
               (beam == BEAM_SIDE_LEFT || beam == BEAM_SIDE_RIGHT)) {
        const float D = col.fDepthMetres;
        const float R = w.fLowerDisplayedMetres;
        // The comparison keeps the square root's argument positive; without it a bottom deeper
        // than the range would give NaN.
        const float ground = R > D ? std::sqrt(R * R - D * D) : 0.0f;
        first = u32Samples(D) / fac;
        const U32 last = u32Samples(ground) / fac;
        count = last > first ? last - first : 0;
    } else if (bOk != FALSE && w.u32LowerSample > w.u32UpperSample) {
        first = w.u32UpperSample / fac;
        count = (w.u32LowerSample - w.u32UpperSample) / fac;
    } else {
        bOk = FALSE;
    }
    if (bOk != FALSE) {
        skip = std::min(skip, rows);
        std::memset(pu8Out, 0, skip);
        // A window that starts beyond the stored samples gets avail 0, and the minimum on the next
        // line stops the input pointer at the data length. count may still exceed avail, so the
        // resampler is given both.
        const U32 avail = first < col.u32SamplesInStore ? col.u32SamplesInStore - first : 0;
        const U8 *pIn = col.au8Data + std::min(first, col.u32TSUDataLength);
        S_FRESAMPLE_vFastResample(pIn, count, avail, pu8Out + skip, rows - skip);
    }
    L_MUTEX_Unlock(RES_TSU);
    return bOk;
}

// The three-pixel bottom line of a column, joined to the previous column's.
void vBottomLine(const SONAR_WINDOW &w, const ColumnFacts &f, COLOR colour, U32 rows, BeamCursor &bc, COLOR *pColumn)
{
    // Turns the depth into a row and colours from the previous column's row to this one, which
    // keeps a steep bottom unbroken. If the depth maps to row 200 and the last row was 190, rows
    // 190 to 201 are coloured. An unusable depth keeps the old row, so the line runs on flat.
    const U32 s = u32Samples(f.fDepthMetres);
    S32 r = bc.s32LastBottomRow;
    if (s > 0 && s > w.u32UpperSample && w.u32LowerSample > w.u32UpperSample) {
        r = static_cast<S32>(static_cast<U64>(w.u32HistoryHeight) * (s - w.u32UpperSample) /
                             (w.u32LowerSample - w.u32UpperSample));
        if (bc.bBottomSeen == FALSE) {
            bc.s32LastBottomRow = r;
            bc.bBottomSeen = TRUE;
        }
    }
    // Both ends are clamped to the column. A bottom below the window can give a row beyond the
    // last one; the line then runs off the lower edge, or the loop has nothing to draw.
    const S32 from = std::max(std::min(r - 1, bc.s32LastBottomRow), 0);
    const S32 to = std::min(std::max(r + 1, bc.s32LastBottomRow), static_cast<S32>(rows) - 1);
    for (S32 row = from; row <= to; ++row) {
        pColumn[row] = colour;
    }
    bc.s32LastBottomRow = r;
}

void vWriteRingColumn(SONAR_HISTORY &h, U32 x, const COLOR *pColumn, U32 rows)
{
    // The lock is held for one column at a time, so a long rebuild does not keep others from the
    // ring. Pixels are stored row by row, hence the stride between rows of a column.
    L_MUTEX_LockWait(h.Resource);
    BITMAP *pBmp = h.pBmp;
    const U32 stride = pBmp->__u32PixelWidthOfBuffer;
    const U32 H = static_cast<U32>(pBmp->pixels_high_full_screen);
    auto *p = reinterpret_cast<U16 *>(pBmp->pBuffer);
    if (x < stride) {
        const COLOR background = g_tHistAtomic.BackGroundColor;
        for (U32 row = 0; row < H; ++row) {
            // Ring rows beyond the given ones get the background, so nothing of a taller earlier
            // picture stays below the new column.
            p[row * stride + x] = row < rows ? pColumn[row] : background;
        }
    }
    L_MUTEX_Unlock(h.Resource);
}

// Ring column where the rebuild starts, counted back from the live window's next free column
// because the one in a window copy may be out of date. With 5 as the next free column, 100 columns
// and a ring of 320, the start is 225. The caller limits the columns to the ring width, so one
// wrap is enough.
U32 u32RingStart(SONAR_HISTORY &h, U32 u32Columns, U32 &u32RingWidth)
{
    L_MUTEX_LockWait(h.Resource);
    u32RingWidth = static_cast<U32>(h.pBmp->pixels_wide);
    const S32 x = static_cast<S32>(T_N_HISTORY_u32LiveNextColumn(h)) - static_cast<S32>(u32Columns);
    L_MUTEX_Unlock(h.Resource);
    return static_cast<U32>(x < 0 ? x + static_cast<S32>(u32RingWidth) : x);
}

// The rebuild gives way to a view change every 16 columns.
BOOLEAN bAbandon(U32 u32Left) { return u32Left % 16 == 0 && g_pfHistoryViewChanged() != FALSE; }

void vRebuildPhysical(SONAR_WINDOW &w, U32 rows, U32 cols, POST_PROCESS_MODE mode, BOOLEAN bLock)
{
    const BEAM beam = w.Beam;
    const GRAYSCALE_TABLE *pTable = pTableFor(beam);
    U32 ringW = 0;
    U32 x = u32RingStart(w.ScreenHistory, cols, ringW);
    BeamCursor bc;
    bc.u32Column = u32StartColumn(g_tHistInfo.s_sBeamInfo[beam].pTSUStore, cols);
    const COLOR lineColour = COLOR_colorEntry(beam <= BEAM_200KHZ ? SONAR_COLOR_BOTTOM : SONAR_COLOR_HIGHLIGHT);
    for (U32 left = cols; left > 0;) {
        ColumnFacts f;
        // A column without a ping is skipped and the ring keeps what it had there. Both positions
        // below still advance, or later pings would land in the wrong ring column.
        if (bReadColumn(w, beam, rows, bLock, 0, bc, s_au8Samples, f) != FALSE) {
            const U32 black = u32BottomBlack(w, beam, f, rows, mode, bc);
            T_N_HISTORY_vCategorize(s_au8Samples, s_acColours, nullptr, rows, pTable, black,
                                    s_tSettings.as8Gain[beam]);
            if (s_tSettings.bDrawDepthLine != FALSE && beam <= BEAM_SIDE_RIGHT) {
                vBottomLine(w, f, lineColour, rows, bc, s_acColours);
            }
            vWriteRingColumn(w.ScreenHistory, x, s_acColours, rows);
        }
        x = x + 1 >= ringW ? 0 : x + 1;
        bc.u32Column = bc.u32Column + 1 >= kStoreColumns ? 0 : bc.u32Column + 1;
        --left;
        // Stopping here leaves the columns done so far in the new look and the rest in the old
        // one.
        if (bAbandon(left) != FALSE) {
            return;
        }
    }
}

// One contributing beam's column of a composed picture, blended into the
// ring column x.
void vBlendInto(SONAR_WINDOW &w, BEAM beam, const COLOR *pColours, U32 rows, U32 x, U32 first, U32 shown)
{
    const BLENDING_FUNCTION pf = g_tHistInfo.s_sBeamInfo[beam].pfBlend.load(std::memory_order_acquire);
    if (pf == nullptr) {
        return;
    }
    // Samples per row in 1/256 steps, which avoids a division per pixel. For 1000 samples on 400
    // rows step is 640, so row 10 stands for sample first + 25. rows cannot be 0 here, as
    // bReadColumn refuses such a column.
    const U32 step = static_cast<U32>(static_cast<U64>(shown) * 256 / rows);
    const COLOR background = g_tHistAtomic.BackGroundColor;
    SONAR_HISTORY &h = w.ScreenHistory;
    L_MUTEX_LockWait(h.Resource);
    BITMAP *pBmp = h.pBmp;
    const U32 stride = pBmp->__u32PixelWidthOfBuffer;
    auto *p = reinterpret_cast<U16 *>(pBmp->pBuffer);
    for (U32 r = 0; r < rows && x < stride; ++r) {
        const COLOR c = pf(pColours[r], first + (r * step) / 256, FALSE);
        // A background result is not written, so a beam with nothing to show at a row leaves the
        // beams blended before it visible.
        if (c != background) {
            p[r * stride + x] = c;
        }
    }
    L_MUTEX_Unlock(h.Resource);
}

void vClearRingColumn(SONAR_HISTORY &h, U32 x)
{
    // With zero rows vWriteRingColumn paints the whole column in the background and does not read
    // the dummy entry.
    COLOR none[1] = {0};
    vWriteRingColumn(h, x, none, 0);
}

// The DI combination of one column: the left side beam is kept for the
// right one, which is replaced by the mix of both (and the saved 200 kHz).
BOOLEAN bCombineDI(BEAM beam, U32 rows, float fDepth)
{
    // FALSE tells the caller to draw nothing for this beam yet. The mix depends on the beam order:
    // the left side and the 200 kHz samples of a column must be saved before the beam that
    // combines them comes up, or those of an earlier column would be used.
    if (g_tHistAtomic.s_bIsTrueDI.load() == FALSE && beam == BEAM_SIDE_LEFT) {
        std::memcpy(s_au8SavedLeft, s_au8Samples, rows);
        return FALSE;
    }
    if (beam == BEAM_200KHZ) {
        std::memcpy(s_au8Saved200, s_au8Samples, rows);
        return TRUE;
    }
    // With true DI the beam's own samples stand in for both sides; otherwise the saved left beam
    // is mixed with the right one now in s_au8Samples.
    if (g_tHistAtomic.s_bIsTrueDI.load() != FALSE) {
        vCombineKeelsightBeams(s_au8Samples, s_au8Samples, s_au8Saved200, s_au8Samples, fDepth, FALSE, s_tSettings);
    } else {
        vCombineKeelsightBeams(s_au8SavedLeft, s_au8Samples, s_au8Saved200, s_au8Samples, fDepth, FALSE, s_tSettings);
    }
    // The exchange reads and clears the request in one step, so a request set meanwhile by another
    // task is kept for the next column.
    if (g_tHistInfo.sbDiFilterNeedsInit.exchange(FALSE) != FALSE) {
        std::memset(su8Filter, 0, sizeof su8Filter);
        s_s32Line = 0;
    }
    if (s_tSettings.u32KeelsightFilter != 0 && rows <= SONAR_HISTORY_ROWS) {
        S_FILTER_v2D_Flankview_Filter(rows, s_au8Samples, s_au8Samples,
                                      static_cast<FILTER_TYPE>(s_tSettings.u32KeelsightFilter), &s_s32Line, su8Filter,
                                      SONAR_HISTORY_ROWS);
    }
    return TRUE;
}

// A beam counts when it is assigned to this picture and has a store. Down imaging and the two side
// beams exclude each other: true DI drops the sides, and without it the down imaging beam is
// dropped.
BOOLEAN bContributes(BEAM picture, BEAM beam)
{
    if (g_tHistInfo.s_sBeamInfo[beam].beamBlend.load(std::memory_order_acquire) != picture ||
        g_tHistInfo.s_sBeamInfo[beam].pTSUStore == nullptr) {
        return FALSE;
    }
    const BOOLEAN bTrue = g_tHistAtomic.s_bIsTrueDI.load();
    if (bTrue != FALSE && (beam == BEAM_SIDE_LEFT || beam == BEAM_SIDE_RIGHT)) {
        return FALSE;
    }
    return bTrue == FALSE && beam == BEAM_DOWN_IMAGING ? FALSE : TRUE;
}

// Smoothed depths of the first two beams at their current columns, read under one lock. A beam
// without a store enters the choice as 0.
U32 u32BestLockBottom(const BeamCursor *pCursors)
{
    U32 d0 = 0;
    U32 d1 = 0;
    L_MUTEX_LockWait(RES_TSU);
    if (g_tHistInfo.s_sBeamInfo[0].pTSUStore != nullptr) {
        d0 = g_tHistInfo.s_sBeamInfo[0].pTSUStore->aTsuStore[pCursors[0].u32Column].u32SmoothedDepthInSamples;
    }
    if (g_tHistInfo.s_sBeamInfo[1].pTSUStore != nullptr) {
        d1 = g_tHistInfo.s_sBeamInfo[1].pTSUStore->aTsuStore[pCursors[1].u32Column].u32SmoothedDepthInSamples;
    }
    L_MUTEX_Unlock(RES_TSU);
    return T_N_PROCESS_u32SelectBestDepthInSamples(d1, d0);
}

void vComposedColumn(SONAR_WINDOW &w, U32 rows, U32 x, POST_PROCESS_MODE mode, BOOLEAN bLock, BeamCursor *pCursors)
{
    const BEAM picture = w.Beam;
    const GRAYSCALE_TABLE *pTable = pTableFor(picture);
    // The minimum of 1 matters because bReadColumn takes 0 as a request for the beam's own depth,
    // and the beams would then be locked to different bottoms.
    const U32 u32LockBottom = bLock != FALSE ? std::max<U32>(u32BestLockBottom(pCursors), 1) : 0;
    // Clearing must come before blending: vBlendInto leaves background pixels unwritten, so the
    // old picture would show through.
    vClearRingColumn(w.ScreenHistory, x);
    for (BEAM beam = 0; beam <= BEAM_DOWN_IMAGING; ++beam) {
        if (bContributes(picture, beam) == FALSE) {
            continue;
        }
        BeamCursor &bc = pCursors[beam];
        ColumnFacts f;
        if (bReadColumn(w, beam, rows, bLock, u32LockBottom, bc, s_au8Samples, f) == FALSE ||
            (beam == BEAM_LOW_FREQUENCY && f.bNoise != FALSE)) {
            continue;
        }
        const U32 black = u32BottomBlack(w, beam, f, rows, mode, bc);
        if (picture == BEAM_DOWN_IMAGING_PICTURE && bCombineDI(beam, rows, f.fDepthMetres) == FALSE) {
            continue;
        }
        T_N_HISTORY_vCategorize(s_au8Samples, s_acColours, nullptr, rows, pTable, black, s_tSettings.as8Gain[beam]);
        if (picture == BEAM_DOWN_IMAGING_PICTURE && s_tSettings.bDrawDepthLine != FALSE && beam != BEAM_200KHZ) {
            vBottomLine(w, f, COLOR_colorEntry(SONAR_COLOR_HIGHLIGHT), rows, bc, s_acColours);
        }
        // Sample position of the top row and number of samples shown, for the blend function. A
        // locked window spans upper plus lower because the two lie on either side of the bottom.
        const U32 first = bLock != FALSE ? 0 : w.u32UpperSample;
        const U32 shown = bLock != FALSE ? w.u32UpperSample + w.u32LowerSample : w.u32LowerSample - w.u32UpperSample;
        vBlendInto(w, beam, s_acColours, rows, x, first, shown);
    }
}

void vRebuildComposed(SONAR_WINDOW &w, U32 rows, U32 cols, POST_PROCESS_MODE mode, BOOLEAN bLock)
{
    // Indexed by beam number, so it must reach up to BEAM_DOWN_IMAGING. Each beam has its own
    // cursor since the next free columns of the stores may differ.
    BeamCursor cursors[5];
    for (BEAM beam = 0; beam <= BEAM_DOWN_IMAGING; ++beam) {
        if (g_tHistInfo.s_sBeamInfo[beam].pTSUStore != nullptr) {
            cursors[beam].u32Column = u32StartColumn(g_tHistInfo.s_sBeamInfo[beam].pTSUStore, cols);
        }
    }
    U32 ringW = 0;
    U32 x = u32RingStart(w.ScreenHistory, cols, ringW);
    for (U32 left = cols; left > 0;) {
        vComposedColumn(w, rows, x, mode, bLock, cursors);
        x = x + 1 >= ringW ? 0 : x + 1;
        // The cursors move together, even for beams that were skipped in this column, so that the
        // beams stay on matching columns.
        for (BeamCursor &bc : cursors) {
            bc.u32Column = bc.u32Column + 1 >= kStoreColumns ? 0 : bc.u32Column + 1;
        }
        --left;
        if (bAbandon(left) != FALSE) {
            return;
        }
    }
}

void vPutPixel(BITMAP *pBmp, S32 x, S32 y, COLOR c)
{
    // y counts upwards from the bottom edge while the buffer starts with the top row: on a bitmap
    // 480 high, y 0 is row 479. Points outside the buffer are dropped, so callers need not clip.
    const S32 row = pBmp->pixels_high_full_screen - 1 - y;
    if (x < 0 || row < 0 || static_cast<U32>(x) >= pBmp->__u32PixelWidthOfBuffer ||
        static_cast<U32>(row) >= pBmp->__u32PixelHeightOfBuffer) {
        return;
    }
    reinterpret_cast<U16 *>(pBmp->pBuffer)[static_cast<U32>(row) * pBmp->__u32PixelWidthOfBuffer + static_cast<U32>(x)] = c;
}

// The oldest strip is the four rows from oldestY upwards. The two strip modes are complements, so
// drawing once with each covers every row exactly once.
BOOLEAN bRowDrawn(S32 y, S32 oldestY, DRAW_HISTORY eDraw)
{
    const BOOLEAN bStrip = y >= oldestY && y < oldestY + 4 ? TRUE : FALSE;
    switch (eDraw) {
    case DRAW_HISTORY_ONLY_OLDEST_STRIP:
        return bStrip;
    case DRAW_HISTORY_EXCEPT_OLDEST_STRIP:
        return bStrip == FALSE ? TRUE : FALSE;
    default:
        return TRUE;
    }
}

// The side-priority split view has separate settings for its two panes, and the current split
// tells which one is being drawn; other views share one setting.
U32 u32SideBeamViewOfPane(void)
{
    if (g_tHistInfo.CurrentView != SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY) {
        return g_tHistInfo.db_u32SideBeamView;
    }
    return U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW ? g_tHistInfo.db_u32SideBeamViewUpper
                                                       : g_tHistInfo.db_u32SideBeamViewLower;
}

} // namespace

// Sets the request flags and does no drawing itself.
void vTriggerAllTotalScreenUpdate(void)
{
    L_MUTEX_LockWait(RES_S_INFO);
    for (SONAR_WINDOW &w : g_tHistInfo.SonarViewInfo.Window) {
        w.bTriggerTotalScreenUpdate = TRUE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
}

// Rebuilds up to u32Width of the newest columns. A beam number out of range, a window without a
// ring or a zero width ends the call before anything is indexed.
void vTotalScreenUpdate(SONAR_WINDOW *pSonarWindow, U32 u32ScreenHeight, U32 u32Width, POST_PROCESS_MODE BottomView,
                        BOOLEAN bBottomLockZoom)
{
    SONAR_WINDOW &w = *pSonarWindow;
    if (w.Beam >= SONAR_BEAM_COUNT || w.ScreenHistory.pBmp == nullptr || u32Width == 0) {
        return;
    }
    // Taken once per rebuild, so a setting changed halfway does not leave columns of one picture
    // coloured by different rules.
    s_tSettings = T_N_HISTORY_tColumnSettings();
    // The ring's size is read under RES_HISTORY: the window set-up
    // re-dimensions the ring (the bitmap this copy of the window points to)
    // holding it.
    L_MUTEX_LockWait(RES_HISTORY);
    const S32 s32RingHigh = w.ScreenHistory.pBmp->pixels_high_full_screen;
    const S32 s32RingWide = w.ScreenHistory.pBmp->pixels_wide;
    L_MUTEX_Unlock(RES_HISTORY);
    // Rows must fit both the working columns and the ring; the columns are limited to the ring
    // width so that no ring column is painted twice.
    const U32 rows = std::min(u32ScreenHeight, std::min<U32>(kMaxRows, static_cast<U32>(s32RingHigh)));
    const U32 cols = std::min<U32>(u32Width, static_cast<U32>(s32RingWide));
    if (w.Beam <= BEAM_DOWN_IMAGING) {
        if (g_tHistInfo.s_sBeamInfo[w.Beam].pTSUStore != nullptr) {
            // A single beam needs its own store; a composed picture checks the stores beam by
            // beam. The down imaging picture is left alone when it has more rows than
            // SONAR_HISTORY_ROWS, the row limit passed to its filter.
            vRebuildPhysical(w, rows, cols, BottomView, bBottomLockZoom);
        }
    } else if (w.Beam != BEAM_DOWN_IMAGING_PICTURE || rows <= SONAR_HISTORY_ROWS) {
        vRebuildComposed(w, rows, cols, BottomView, bBottomLockZoom);
    }
}

// The lock gives a consistent set of fields, but pBmp is copied as a pointer, so the copy shares
// its ring pixels with the live window. u32Window must be a valid index.
SONAR_WINDOW T_N_HISTORY_tCopyWindow(U32 u32Window)
{
    L_MUTEX_LockWait(RES_HISTORY);
    SONAR_WINDOW copy = g_tHistInfo.SonarViewInfo.Window[u32Window];
    L_MUTEX_Unlock(RES_HISTORY);
    return copy;
}

// Takes no lock; the callers here hold the ring's Resource. If no window owns the bitmap, the
// value in the given history is used.
U32 T_N_HISTORY_u32LiveNextColumn(const SONAR_HISTORY &h)
{
    // The rings' bitmaps are made once, before the tasks start, so a copy's
    // bitmap names its window for good.
    for (const SONAR_WINDOW &w : g_tHistInfo.SonarViewInfo.Window) {
        if (w.ScreenHistory.pBmp == h.pBmp) {
            return w.ScreenHistory.u16NextFreeColumn;
        }
    }
    return h.u16NextFreeColumn;
}

// Copies the newest columns so that the youngest lands on destination column u32XOffset. For a
// ring of 320 with 100 as the next free column, width 300 and offset 299, ring columns 0 to 99 go
// to 200 to 299, then the older 120 to 319 go to 0 to 199.
void vCopyHistoryToBitmap(BITMAP *pBmp, SONAR_HISTORY *pHistory, U32 u32DestinationWidthInPixels, U32 u32XOffset)
{
    const U32 width = u32DestinationWidthInPixels;
    // An offset below width - 1 would put the left edge at a negative column.
    if (width == 0 || u32XOffset + 1 < width) {
        ERROR_vFatal(__FILE__, __LINE__, "Invalid Columns/Offset");
    }
    L_MUTEX_LockWait(pHistory->Resource);
    const U32 ringW = static_cast<U32>(pHistory->pBmp->pixels_wide);
    const U32 n = T_N_HISTORY_u32LiveNextColumn(*pHistory);
    // At next free column 0 the newest column is the ring's last, so the wanted columns lie in one
    // piece at the ring's end and a single copy does.
    const U32 first = n == 0 ? std::min(ringW, width) : std::min(n, width);
    const U32 end = n == 0 ? ringW : n; // one past the newest copied column
    G_BMP_vCopyRegion(pHistory->pBmp, pBmp, static_cast<PIXEL>(end - first),
                      static_cast<PIXEL>(u32XOffset + 1 - first), first);
    if (first < width && n != 0) {
        const U32 rest = std::min(width - first, ringW - first);
        G_BMP_vCopyRegion(pHistory->pBmp, pBmp, static_cast<PIXEL>(ringW - rest),
                          static_cast<PIXEL>(u32XOffset + 1 - width), rest);
    }
    L_MUTEX_Unlock(pHistory->Resource);
}

// Draws pixel by pixel into the rectangle between the two corner points. The youngest, shallowest
// corner must not lie below the other, as y counts upwards. With vertical scroll time runs down
// the screen and depth across it; otherwise time runs from right to left and depth downwards.
void vCopyHistoryToBitmapGeneric(BITMAP *pBmp, const SONAR_WINDOW *pWindow, const POINT *pDeepOldest,
                                 const POINT *pShallowYoungest, DRAW_HISTORY eDrawHistory)
{
    const SONAR_HISTORY &h = pWindow->ScreenHistory;
    const BITMAP *pRing = h.pBmp;
    const S32 ringW = pRing->pixels_wide;
    const S32 ringH = pRing->pixels_high_full_screen;
    const U32 stride = pRing->__u32PixelWidthOfBuffer;
    const auto *pRingPixels = reinterpret_cast<const U16 *>(pRing->pBuffer);
    const S32 newest = h.u16NextFreeColumn == 0 ? ringW - 1 : h.u16NextFreeColumn - 1;
    if (pShallowYoungest->y < pDeepOldest->y) {
        log_me(pWindow->bVerticalScroll != FALSE ? "Fix ME!!!" : "Horizontal: X = %d, Y = %d", pShallowYoungest->x,
               pShallowYoungest->y);
        return;
    }
    auto ringPixel = [&](S32 column, S32 row) {
        // In C++ the remainder keeps the sign: column -3 in a ring of 320 stays -3 and needs 320
        // added to become 317. The row is not checked, so callers keep it below ringH.
        column %= ringW;
        if (column < 0) {
            column += ringW;
        }
        return pRingPixels[static_cast<U32>(row) * stride + static_cast<U32>(column)];
    };
    if (pWindow->bVerticalScroll != FALSE) {
        // Depth may grow to the right or to the left, depending on which side the deep corner
        // lies.
        const S32 dir = pDeepOldest->x >= pShallowYoungest->x ? 1 : -1;
        const S32 len = std::abs(pDeepOldest->x - pShallowYoungest->x) + 1;
        S32 cap = ringH - 1;
        if (g_tHistInfo.s_bTerrainMode != FALSE && u32SideBeamViewOfPane() == SIDE_BEAM_BOTH) {
            // With terrain mode and both side beams shown, about half of the ring's rows are used:
            // a height of 480 gives a cap of 237. Pixels further out repeat the row at the cap.
            cap = ringH - 1 - (ringH / 2 + 2);
        }
        for (S32 y = pShallowYoungest->y; y >= pDeepOldest->y; --y) {
            if (bRowDrawn(y, pDeepOldest->y, eDrawHistory) == FALSE) {
                continue;
            }
            // One screen row further down is one ring column older; ringPixel handles the wrap
            // below 0.
            const S32 column = newest - (pShallowYoungest->y - y);
            for (S32 j = 0; j < len; ++j) {
                vPutPixel(pBmp, pShallowYoungest->x + dir * j, y, ringPixel(column, std::min(j, cap)));
            }
        }
        return;
    }
    if (pShallowYoungest->x < pDeepOldest->x) {
        log_me("Horizontal: X = %d, Y = %d", pShallowYoungest->x, pShallowYoungest->y);
        return;
    }
    for (S32 y = pShallowYoungest->y; y >= pDeepOldest->y; --y) {
        const S32 k = pShallowYoungest->y - y;
        // Rows deeper than the ring are left undrawn here, whereas the vertical case repeats its
        // last usable row.
        if (k >= ringH || bRowDrawn(y, pDeepOldest->y, eDrawHistory) == FALSE) {
            continue;
        }
        for (S32 x = pShallowYoungest->x; x >= pDeepOldest->x; --x) {
            vPutPixel(pBmp, x, y, ringPixel(newest - (pShallowYoungest->x - x), k));
        }
    }
}
