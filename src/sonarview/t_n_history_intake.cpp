// The column intake: runs on the process task's thread after each processed
// ping and turns the accumulator's newest data into one stored column, its
// colour columns, and a column of every screen history that shows the beam.
//
// Locks, in this order and never the other way round: RES_TSU over the
// store-column step (the beam's accumulator mutex is taken inside it by the
// process task's call), then RES_HISTORY around each write into a ring,
// RES_S_INFO alone for the window snapshot before the column and for the
// range update after the columns.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "color.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "system_state.h"
#include "t_n_history_internal.h"
#include "u_view.h"

namespace {

// A depth in metres as a sample index: the sonar samples every 26 us, and
// the result is rounded to the nearest sample.
U32 s_u32MetresToSamples(float fMetres)
{
    // The negated test also catches NaN, which would be undefined to cast to U32. A zero speed of
    // sound would divide by zero, so it too gives 0, which s_vDepthLine takes as an unknown depth.
    if (!(fMetres > 0.0f) || g_u32SpeedOfSoundInWater == 0) {
        return 0;
    }
    // The factor 2000000 turns metres into microseconds of travel there and back, and adding 13
    // before dividing by 26 does the rounding. For example, 15 m at 1500 m/s is 20000 us, and
    // 20013 / 26 gives sample 769.
    return (static_cast<U32>(fMetres * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater)) + 13) / 26;
}

// Every working column below has this many rows. s_vTakeWindow caps the copied window heights to
// it, so sizes taken from a snapshot fit the buffers.
constexpr U32 COLUMN_MAX = 800;
constexpr U8 NO_PICTURE = 255;

// Working buffers, touched only on the process thread.
U8 au8MainColumn[COLUMN_MAX];
U8 au8ZoomColumn[COLUMN_MAX];
U8 au8KeelsightColumn[COLUMN_MAX];
// Holds the first side's samples from beam 2's call until beam 3's call combines them. The
// combined column is then written back into this same buffer.
U8 au8KeelsightColumnSave[COLUMN_MAX];
// Beam 1's DI samples wait here for the later call that combines the DI column.
U8 au8KeelsightColumn2DSave[COLUMN_MAX];
U8 au8LowerColumn[COLUMN_MAX];
U8 au8UpperColumn[COLUMN_MAX];
COLOR s_aColorColumnMainLower[5][COLUMN_MAX];
COLOR s_aColorColumnMainUpper[5][COLUMN_MAX];
COLOR s_aColorColumnKeelsight[COLUMN_MAX];
// Despite the name, this is the row in the beam's column where its depth line last stood, not a
// sample number. Zero means there is no earlier row to join.
S32 lastDepthSample[5];
// The DI filter carries this state from one column to the next, so it is zeroed only when
// sbDiFilterNeedsInit asks for it.
U8 su8Filter[1440];
S32 s32Line;

// A window as the intake uses it for one column: a copy taken under
// RES_S_INFO, so that a settings change on the history task cannot change
// the geometry half-way through a column, plus where it lives in the shared
// table (for its ring, whose position only this thread moves).
struct WINDOW_VIEW {
    const SONAR_WINDOW *pShared; // the window in SonarViewInfo, or null
    SONAR_WINDOW Copy;           // its fields at the start of the column
    // Its ring's height: the set-up changes it holding RES_HISTORY inside
    // RES_S_INFO, so it is read with the copy rather than under the ring's
    // lock alone, where it would race with the next set-up.
    U32 u32RingRows;
};

// Per-beam snapshot of the windows and the settings a column reads.
struct COLUMN_SNAPSHOT {
    // Indexes 0 to 4 are the beams themselves; 5 and 6 are the composite pictures that several
    // beams blend into.
    WINDOW_VIEW Main[7], Zoom[7], Lower[7], Upper[7];
    SONAR_WINDOW *pWindows;      // SonarViewInfo.Window
    BOOLEAN bBottomLockZoom;
    POST_PROCESS_MODE BottomView;
    BOOLEAN bFishID;
    LAYER_ID eView;
    COLUMN_SETTINGS Settings;
    // Bit value 1 puts beam 2 in the lower pane and bit value 2 puts beam 3 there; the upper
    // pane's field works the same way.
    U32 u32SideBeamViewLower;    // "SSWL"
    U32 u32SideBeamViewUpper;    // "SSWU"
};

// Refilled at the start of each column by s_vSnapshot and then read without a lock, so everything
// in one column works from the same settings.
COLUMN_SNAPSHOT s_Snap;

// The caller holds RES_S_INFO, since both the window's fields and its bitmap's height are read
// here.
void s_vTakeWindow(WINDOW_VIEW *pView, SONAR_WINDOW *pWindow)
{
    pView->pShared = pWindow;
    pView->u32RingRows = 0;
    if (pWindow != nullptr) {
        pView->Copy = *pWindow;
        // A column is never written outside the rows of its picture.
        pView->Copy.u32HistoryHeight = std::min<U32>(pView->Copy.u32HistoryHeight, COLUMN_MAX);
        if (pWindow->ScreenHistory.pBmp != nullptr) {
            pView->u32RingRows = static_cast<U32>(pWindow->ScreenHistory.pBmp->pixels_high_full_screen);
            // Callers compute the lowest pixel as ring rows minus this height, which would wrap
            // below zero if the window were taller than its bitmap. A 600-row window on a 480-row
            // bitmap is cut to 480.
            pView->Copy.u32HistoryHeight = std::min<U32>(pView->Copy.u32HistoryHeight, pView->u32RingRows);
        }
    } else {
        // A window that is not shown gets a zero height and range, so nothing from an earlier
        // column's geometry remains in the copy.
        pView->Copy = SONAR_WINDOW{};
    }
}

void s_vSnapshot()
{
    // One lock spans all the windows and the settings; taking it per window would let a view
    // change fall between two of them.
    L_MUTEX_LockWait(RES_S_INFO);
    for (U32 i = 0; i < 7; ++i) {
        s_vTakeWindow(&s_Snap.Main[i], g_tHistInfo.s_sBeamInfo[i].pMain);
        s_vTakeWindow(&s_Snap.Zoom[i], g_tHistInfo.s_sBeamInfo[i].pZoom);
        s_vTakeWindow(&s_Snap.Lower[i], g_tHistInfo.s_sBeamInfo[i].pLowerMain);
        s_vTakeWindow(&s_Snap.Upper[i], g_tHistInfo.s_sBeamInfo[i].pUpperMain);
    }
    s_Snap.bBottomLockZoom = g_tHistInfo.SonarViewInfo.bBottomLockZoom;
    s_Snap.BottomView = g_tHistInfo.SonarViewInfo.BottomView;
    s_Snap.bFishID = g_tHistInfo.SonarViewInfo.bFishID;
    s_Snap.eView = g_tHistInfo.CurrentView;
    s_Snap.Settings = T_N_HISTORY_tColumnSettings();
    s_Snap.u32SideBeamViewLower = g_tHistInfo.db_u32SideBeamViewLower;
    s_Snap.u32SideBeamViewUpper = g_tHistInfo.db_u32SideBeamViewUpper;
    L_MUTEX_Unlock(RES_S_INFO);
}

// Returns the ring in the shared window, not the one in the copy, because moving u16NextFreeColumn
// has to be seen by whoever draws the picture. Null means the window is not shown or has no
// bitmap, and callers test for it.
SONAR_HISTORY *s_pRing(const WINDOW_VIEW &view)
{
    if (view.pShared == nullptr || view.pShared->ScreenHistory.pBmp == nullptr) {
        return nullptr;
    }
    // Dropping const is allowed here because s_vTakeWindow was given a pointer to a writable
    // window.
    return &const_cast<SONAR_WINDOW *>(view.pShared)->ScreenHistory;
}

COLOR *s_pRow(SONAR_HISTORY *pHistory, U32 u32Column, U32 u32Row)
{
    BITMAP *pBmp = pHistory->pBmp;
    // Rows are spaced by the buffer's full width in pixels, which need not equal the visible width
    // that u16GetFreeColumn wraps at. With a buffer 512 wide, row 2 and column 5 give element
    // 1029.
    return reinterpret_cast<COLOR *>(pBmp->pBuffer) + static_cast<size_t>(u32Row) * pBmp->__u32PixelWidthOfBuffer +
           u32Column;
}

// Closes the open column of a ring. Composite pictures need this as a separate step, because
// several beams are blended into the same column before it may move on.
void vAdvanceHistory(SONAR_HISTORY *pHistory)
{
    L_MUTEX_LockWait(pHistory->Resource);
    pHistory->u16NextFreeColumn = u16GetFreeColumn(pHistory, TRUE);
    L_MUTEX_Unlock(pHistory->Resource);
}

// Blanks the full height of the open column and leaves the ring where it is, so a caller that
// wants an empty column stored must also call vAdvanceHistory. The two pixel arguments are
// ignored.
void vClearColumnInHistory(SONAR_HISTORY *pHistory, U32, U32)
{
    L_MUTEX_LockWait(pHistory->Resource);
    const U32 u32Rows = static_cast<U32>(pHistory->pBmp->pixels_high_full_screen);
    for (U32 r = 0; r < u32Rows; ++r) {
        *s_pRow(pHistory, pHistory->u16NextFreeColumn, r) = g_tHistAtomic.BackGroundColor;
    }
    L_MUTEX_Unlock(pHistory->Resource);
}

// Repeats the previous column and, unlike vClearColumnInHistory, also advances the ring, all under
// one hold of the lock.
void vDuplicateColumnInHistory(SONAR_HISTORY *pHistory, U32, U32)
{
    L_MUTEX_LockWait(pHistory->Resource);
    const U32 u32Rows = static_cast<U32>(pHistory->pBmp->pixels_high_full_screen);
    // With the free column at 0 the previous one is the last column of the bitmap, so the copy
    // works across the wrap.
    const U16 u16Previous = u16GetFreeColumn(pHistory, FALSE);
    for (U32 r = 0; r < u32Rows; ++r) {
        *s_pRow(pHistory, pHistory->u16NextFreeColumn, r) = *s_pRow(pHistory, u16Previous, r);
    }
    pHistory->u16NextFreeColumn = u16GetFreeColumn(pHistory, TRUE);
    L_MUTEX_Unlock(pHistory->Resource);
}

// Overlays one beam on the open column without advancing, so further beams can be blended over it.
// Pixel numbers count upward from the bottom of the picture, while rows and pNewColumn count
// downward from the top.
void vBlendColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel,
                           U32 u32UpperSample, U32 u32LowerSample, BLENDING_FUNCTION pfBlend, BOOLEAN bNoiseTooHigh)
{
    // A window without height or with a reversed range has no rows to blend;
    // dividing by it would fault.
    if (pfBlend == nullptr || u32UpperPixel <= u32LowerPixel || u32LowerSample < u32UpperSample) {
        return;
    }
    // Samples per pixel are kept in 1/256 steps, so that integer division does not drift down the
    // column. For 1000 samples over 479 pixels the step is 534, and pixel 100 maps to 53400 / 256
    // = 208 samples below the top.
    const U32 u32ShiftedSamplesPerPixel = ((u32LowerSample - u32UpperSample) * 256) / (u32UpperPixel - u32LowerPixel);
    L_MUTEX_LockWait(pHistory->Resource);
    const U32 u32H = static_cast<U32>(pHistory->pBmp->pixels_high_full_screen);
    for (U32 i = 0; i <= u32UpperPixel - u32LowerPixel; ++i) {
        // With 480 rows and an upper pixel of 479, i = 0 lands on row 0, the top.
        const U32 u32Row = u32H - 1 - u32UpperPixel + i;
        // An upper pixel beyond the bitmap makes the unsigned subtraction wrap to a huge row, and
        // this test stops the loop before it writes there.
        if (u32Row >= u32H) {
            break;
        }
        const COLOR colorNew = pfBlend(pNewColumn[i], u32UpperSample + (u32ShiftedSamplesPerPixel * i) / 256,
                                       bNoiseTooHigh);
        // Background counts as transparent: it leaves what an earlier beam drew in that row.
        if (colorNew != g_tHistAtomic.BackGroundColor) {
            *s_pRow(pHistory, pHistory->u16NextFreeColumn, u32Row) = colorNew;
        }
    }
    L_MUTEX_Unlock(pHistory->Resource);
}

// Finds the newest known depth, stepping back over columns whose depth is 0. While a column is
// being coloured, u32NextFreeColumn still points at it, so the search starts with the column
// before. A count of 4 looks at up to five columns, and 0 comes back if none has a depth.
float fLookbackForDepth(FULL_SCREEN_TSU *pTsu, U32 u32LookbackCount)
{
    // Called with RES_TSU held (it is recursive for its owner).
    U32 u32Col = pTsu->u32NextFreeColumn == 0 ? TSU_COLUMNS - 1 : pTsu->u32NextFreeColumn - 1;
    for (U32 i = 0; i < u32LookbackCount && pTsu->aTsuStore[u32Col].fDepthMetres == 0.0f; ++i) {
        u32Col = u32Col == 0 ? TSU_COLUMNS - 1 : u32Col - 1;
    }
    return pTsu->aTsuStore[u32Col].fDepthMetres;
}

void s_vResetStoreColumn(TSU_STORE_COLUMN *pCol)
{
    S_TSU_vResetColumn(pCol);
    pCol->u32SamplesInStore = 0;
    pCol->Location.bPositionValid = FALSE;
    pCol->bNoiseTooHighForBlend = FALSE;
    // Zero stands for an unknown depth, which fLookbackForDepth steps over.
    pCol->fDepthMetres = 0.0f;
    pCol->u32TimeStamp = 0;
    pCol->HeadingSource = HEADING_SOURCE_NO_DATA;
    pCol->fHeadingTrueDegrees = 0.0f;
}

// Picks the beams that use the side-scan gray table. s_MainExtract applies its terrain correction
// to these same beams.
BOOLEAN s_bImagingTable(BEAM Beam)
{
    return ((Beam == 2 || Beam == 3) && S_TRANSDUCER_bIsFlankview() != FALSE) ||
                   (Beam == 4 && S_TRANSDUCER_bIsKeelsight() != FALSE)
               ? TRUE
               : FALSE;
}

// The depth line joins the previous column's pixel and is at least three
// pixels tall; an unknown depth repeats the previous pixel.
void s_vDepthLine(BEAM Beam, const TSU_STORE_COLUMN *pCol, const SONAR_WINDOW &main, COLOR *pColumn)
{
    const U32 u32Height = main.u32HistoryHeight;
    const U32 d = s_u32MetresToSamples(pCol->fDepthMetres);
    S32 p = lastDepthSample[Beam];
    S32 prev = p;
    // A reversed or empty range, or a depth at or above the window's top, is treated like an
    // unknown depth; otherwise the unsigned subtractions below could wrap or the divisor be zero.
    if (d != 0 && main.u32LowerSample > main.u32UpperSample && d > main.u32UpperSample) {
        // The product is formed in 64 bits so that a large sample count cannot overflow it. With
        // 400 rows showing samples 0 to 2000, sample 500 falls on row 100.
        p = static_cast<S32>(static_cast<U64>(u32Height) * (d - main.u32UpperSample) /
                             (main.u32LowerSample - main.u32UpperSample));
        prev = lastDepthSample[Beam];
        // With no earlier row the line starts at its own position instead of running down from the
        // top of the picture.
        if (prev == 0) {
            prev = p;
        }
    }
    const COLOR color = COLOR_colorEntry(Beam <= 1 ? 32 : 35);
    // Going from row 100 to 103 fills 100 to 103, and from 100 to 90 fills 90 to 100. Staying at
    // 100 fills 98 to 100, which keeps the minimum of three.
    const S32 s32From = p >= prev ? std::min(p - 2, prev) : p;
    const S32 s32To = p >= prev ? p : std::max(p + 2, prev);
    for (S32 r = s32From; r <= s32To; ++r) {
        // The position is not limited to the window: a depth below the displayed range gives a row
        // past the end, and p - 2 can be negative, so each row is checked before it is written.
        if (r >= 0 && r < static_cast<S32>(u32Height)) {
            pColumn[r] = color;
        }
    }
    lastDepthSample[Beam] = p;
}

// One request to T_N_PROCESS_eGetDataForDisplay: u32Samples samples from u32Offset on, fitted into
// u32Size rows at pDest. A null pDest with zero sizes asks for nothing.
struct EXTRACT {
    U8 *pDest;
    U32 u32Offset;
    U32 u32Samples;
    U32 u32Size;
};

EXTRACT s_ZoomExtract(BEAM Beam, const SONAR_WINDOW *pZoom)
{
    EXTRACT e{};
    if (pZoom == nullptr || pZoom->u32HistoryHeight == 0) {
        return e;
    }
    e.pDest = au8ZoomColumn;
    e.u32Size = pZoom->u32HistoryHeight;
    if (s_Snap.bBottomLockZoom != FALSE) {
        const U32 d = T_N_PROCESS_u32GetSmoothedDepthInSamples(Beam);
        // Under bottom lock the window's two sample fields are distances above and below the
        // bottom, so the band's length is their sum. Without the lock they are absolute sample
        // positions.
        const U32 u32Span = pZoom->u32UpperSample + pZoom->u32LowerSample;
        if (d < pZoom->u32UpperSample) {
            // The band would reach above the surface: the top stays blank and
            // the rest shows the water from the surface down.
            const U32 u32Start = u32Span == 0 ? 0 : pZoom->u32HistoryHeight * (pZoom->u32UpperSample - d) / u32Span;
            // For 300 samples above and 100 below a bottom at sample 200, a 400-row window gets
            // 100 blank rows, then 300 rows for samples 0 to 300. The scale stays at one sample
            // per row.
            std::memset(au8ZoomColumn, 0, u32Start);
            e.pDest = au8ZoomColumn + u32Start;
            e.u32Size = pZoom->u32HistoryHeight - u32Start;
            e.u32Offset = 0;
            e.u32Samples = d + pZoom->u32LowerSample;
        } else {
            e.u32Offset = d - pZoom->u32UpperSample;
            e.u32Samples = u32Span;
        }
    } else {
        e.u32Offset = pZoom->u32UpperSample;
        // A reversed range asks for no samples rather than for a wrapped, enormous count.
        e.u32Samples = pZoom->u32LowerSample > pZoom->u32UpperSample ? pZoom->u32LowerSample - pZoom->u32UpperSample : 0;
    }
    return e;
}

EXTRACT s_MainExtract(BEAM Beam, const SONAR_WINDOW &main)
{
    EXTRACT e{au8MainColumn, main.u32UpperSample,
              main.u32LowerSample > main.u32UpperSample ? main.u32LowerSample - main.u32UpperSample : 0,
              main.u32HistoryHeight};
    // In terrain mode the side-looking beams are sized by distance across the bottom instead of
    // slant range. A range of 50 m over a depth of 30 m leaves 40 m.
    if (s_Snap.Settings.bTerrainMode != FALSE && s_bImagingTable(Beam) != FALSE) {
        const float R = main.fLowerDisplayedMetres;
        const float D = s_Snap.Settings.fCurrentDepth;
        // A range that does not exceed the depth never reaches the bottom to the side, and testing
        // for it keeps the square root's argument from going negative.
        const float h = R * R > D * D ? std::sqrt(R * R - D * D) : 0.0f;
        e.u32Samples = s_u32MetresToSamples(h);
    }
    return e;
}

// The composite DI column: the side extracts and, in one configuration, the
// 200 kHz beam's, combined and coloured when the DI window is at most 480 high.
void s_vKeelsight(BEAM Beam, U32 u32BottomBlackIndex)
{
    const SONAR_WINDOW &di = s_Snap.Main[6].Copy;
    const U32 h = di.u32HistoryHeight;
    if (s_Snap.Main[6].pShared == nullptr || h > 480 || h == 0) {
        return;
    }
    // The combination needs samples from several beams, and each arrives in its own call. Earlier
    // beams only park theirs; beam 3, or beam 4, does the combining and colouring.
    if (Beam == 1) {
        std::memcpy(au8KeelsightColumn2DSave, au8KeelsightColumn, h);
        return;
    }
    if (Beam == 2 && g_tHistAtomic.s_bIsTrueDI == FALSE) {
        std::memcpy(au8KeelsightColumnSave, au8KeelsightColumn, h);
        return;
    }
    if (!((Beam == 3 && g_tHistAtomic.s_bIsTrueDI == FALSE) || Beam == 4)) {
        return;
    }
    // In this configuration beam 4 alone supplies the picture, so its column is passed as both
    // sides.
    if (Beam == 4 && g_tHistAtomic.s_bIsTrueDI != FALSE) {
        std::memcpy(au8KeelsightColumnSave, au8KeelsightColumn, h);
    }
    vCombineKeelsightBeams(au8KeelsightColumnSave, au8KeelsightColumn, au8KeelsightColumn2DSave,
                           au8KeelsightColumnSave, s_Snap.Settings.fCurrentDepth, FALSE, s_Snap.Settings);
    // Testing and clearing the flag in one atomic step means a request raised by another thread in
    // between is not lost.
    if (g_tHistInfo.sbDiFilterNeedsInit.exchange(FALSE) != FALSE) {
        std::memset(su8Filter, 0, sizeof su8Filter);
    }
    if (s_Snap.Settings.u32KeelsightFilter != 0) {
        S_FILTER_v2D_Flankview_Filter(h, au8KeelsightColumnSave, au8KeelsightColumnSave,
                                      static_cast<FILTER_TYPE>(s_Snap.Settings.u32KeelsightFilter), &s32Line, su8Filter,
                                      480);
    }
    // The result stays in s_aColorColumnKeelsight until vProcessAccumulators blends it into
    // picture 6.
    T_N_HISTORY_vCategorize(au8KeelsightColumnSave, s_aColorColumnKeelsight, nullptr, h,
                            &g_tHistInfo.KeelsightGrayScaleTable[0], u32BottomBlackIndex,
                            s_Snap.Settings.as8Gain[Beam]);
}

void s_vFish(BEAM Beam)
{
    BEAM_INFO &info = g_tHistInfo.s_sBeamInfo[Beam];
    S_FISHID_vAddFishTargetListToHistory(&info.FishHistory, &info.FishList);
    if (s_Snap.bFishID != FALSE) {
        S_FISHID_vCheckAlarm(&info.FishHistory, g_tHistInfo.s_FishAlarmSize);
    }
    // Beams that feed no composite picture stop here; the bound also protects the index into
    // s_sBeamInfo.
    if (info.beamBlend == NO_PICTURE || info.beamBlend > 6) {
        return;
    }
    BEAM_INFO &picture = g_tHistInfo.s_sBeamInfo[info.beamBlend];
    // A clean picture list is replaced by this beam's targets, while one already marked dirty has
    // them merged in.
    if (picture.bFishListDirty == FALSE) {
        S_FISHID_vCopyFishTargetList(&picture.FishList, &info.FishList);
        picture.bFishListDirty = TRUE;
    } else {
        S_FISHID_vMergeFishTargetLists(&picture.FishList, &info.FishList);
    }
    // Clears the links of every target after the copy or merge, so none taken from the beam's own
    // list survives in the picture's.
    for (U32 i = 0; i < FISH_TARGETS_PER_LIST; ++i) {
        picture.FishList.target[i].pPreviousInstance = nullptr;
    }
}

// What a new column of data does once it is fetched: bottom black, colours,
// the DI composite, the depth line, the zoom colours and the fish.
void s_vColourNewColumn(BEAM Beam, const SONAR_WINDOW &main, const SONAR_WINDOW *pZoom, FULL_SCREEN_TSU *pTsu,
                        const TSU_STORE_COLUMN *pCol, const GRAYSCALE_TABLE *pTable, COLOR *pColorColumnMain,
                        COLOR *pColorColumnZoom, COLOR *pColorColumnLower, COLOR *pColorColumnUpper,
                        const SONAR_WINDOW *pLower, const SONAR_WINDOW *pUpper)
{
    // An index equal to the height lies past the last row, so by default no row counts as below
    // the bottom.
    U32 u32BottomBlackIndex = main.u32HistoryHeight;
    float fDepth = 0.0f;
    // Tests the window's beam rather than the column's, because main may be the composite
    // picture's window when the beam has none of its own.
    if (s_Snap.BottomView == POST_PROCESS_BOTTOM_BLACK && main.Beam != 2 && main.Beam != 3 &&
        !(g_tHistAtomic.s_bIsTrueDI != FALSE && main.Beam == 4)) {
        fDepth = fLookbackForDepth(pTsu, 4);
        if (fDepth > 0.0f) {
            u32BottomBlackIndex = u32DepthToPixel(&main, fDepth, main.u32HistoryHeight);
        }
    }
    const S8 s8Gain = s_Snap.Settings.as8Gain[Beam];
    T_N_HISTORY_vCategorize(au8MainColumn, pColorColumnMain, nullptr, main.u32HistoryHeight, pTable,
                            u32BottomBlackIndex, s8Gain);
    if (s_Snap.eView == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY) {
        if (pLower != nullptr) {
            T_N_HISTORY_vCategorize(au8LowerColumn, pColorColumnLower, nullptr, pLower->u32HistoryHeight, pTable,
                                    u32BottomBlackIndex, s8Gain);
        }
        if (pUpper != nullptr) {
            T_N_HISTORY_vCategorize(au8UpperColumn, pColorColumnUpper, nullptr, pUpper->u32HistoryHeight, pTable,
                                    u32BottomBlackIndex, s8Gain);
        }
    }
    // Has to run before the depth line: it rewrites s_aColorColumnKeelsight, and beam 4's line is
    // drawn into that column.
    s_vKeelsight(Beam, u32BottomBlackIndex);
    if (s_Snap.Settings.bDrawDepthLine != FALSE) {
        s_vDepthLine(Beam, pCol, main, Beam == 4 ? s_aColorColumnKeelsight : pColorColumnMain);
    }
    if (pZoom != nullptr && pZoom->u32HistoryHeight != 0) {
        // fDepth is above zero only if the bottom-black branch found a depth, so in other modes
        // the zoom column keeps all its rows.
        const U32 u32ZoomBlack =
            fDepth > 0.0f ? u32DepthToPixel(pZoom, fDepth, pZoom->u32HistoryHeight) : pZoom->u32HistoryHeight;
        T_N_HISTORY_vCategorize(au8ZoomColumn, pColorColumnZoom, nullptr, pZoom->u32HistoryHeight, pTable,
                                u32ZoomBlack, s8Gain);
    }
    s_vFish(Beam);
}

// The pointer leads into s_Snap and therefore holds its values only until the next snapshot.
const SONAR_WINDOW *s_pCopy(const WINDOW_VIEW &view) { return view.pShared != nullptr ? &view.Copy : nullptr; }

// Adds one column to the beam's sample store and one entry to its fish history whatever the
// accumulator reports, so the two stay in step. New data is coloured, a pause while pinging
// repeats the last column, and anything else stores an empty one. TRUE is returned only for new
// data.
BOOLEAN bGetAccumulatorAndResample(BEAM Beam, COLOR *pColorColumnMain, COLOR *pColorColumnZoom, BOOLEAN bResample,
                                   BOOLEAN *pbNoiseTooHigh, COLOR *pColorColumnLower, COLOR *pColorColumnUpper)
{
    BEAM_INFO &info = g_tHistInfo.s_sBeamInfo[Beam];
    const GRAYSCALE_TABLE *pTable = s_bImagingTable(Beam) != FALSE ? &g_tHistInfo.SidescanGrayScaleTable[0]
                                                                   : &g_tHistInfo.StandardBeamGrayScaleTable;
    static const SONAR_WINDOW default_sonar_window{};
    const SONAR_WINDOW *pMain = s_pCopy(s_Snap.Main[Beam]);
    const SONAR_WINDOW *pLower = nullptr;
    const SONAR_WINDOW *pUpper = nullptr;
    if (pMain != nullptr) {
        pLower = s_pCopy(s_Snap.Lower[Beam]);
        pUpper = s_pCopy(s_Snap.Upper[Beam]);
    } else if (info.beamBlend <= 6) {
        // A beam without a window of its own takes its geometry from the composite picture it
        // blends into. If there is none either, the zero-height default window makes the main
        // extract empty.
        pMain = s_pCopy(s_Snap.Main[info.beamBlend]);
    }
    const SONAR_WINDOW &main = pMain != nullptr ? *pMain : default_sonar_window;
    const SONAR_WINDOW *pZoom = s_pCopy(s_Snap.Zoom[Beam]);
    if (pZoom == nullptr && info.beamBlend <= 6) {
        pZoom = s_pCopy(s_Snap.Zoom[info.beamBlend]);
    }
    const SONAR_WINDOW *pDi = info.beamBlend == 6 ? s_pCopy(s_Snap.Main[6]) : nullptr;
    FULL_SCREEN_TSU *pTsu = info.pTSUStore;

    // Held from choosing the column until the index moves on, so another holder of the lock cannot
    // see a half-filled column. fLookbackForDepth relies on it too.
    L_MUTEX_LockWait(RES_TSU);
    const U32 u32NextTsuCol = pTsu->u32NextFreeColumn % TSU_COLUMNS;
    TSU_STORE_COLUMN *pCol = &pTsu->aTsuStore[u32NextTsuCol];
    const EXTRACT zoom = s_ZoomExtract(Beam, pZoom);
    const EXTRACT di{pDi != nullptr ? au8KeelsightColumn : nullptr, pDi != nullptr ? pDi->u32UpperSample : 0,
                     pDi != nullptr && pDi->u32LowerSample > pDi->u32UpperSample
                         ? pDi->u32LowerSample - pDi->u32UpperSample : 0,
                     pDi != nullptr ? std::min<U32>(pDi->u32HistoryHeight, COLUMN_MAX) : 0};
    const EXTRACT m = s_MainExtract(Beam, main);
    const U32 u32LowerH = pLower != nullptr ? pLower->u32HistoryHeight : 0;
    const U32 u32UpperH = pUpper != nullptr ? pUpper->u32HistoryHeight : 0;
    const ACCUMULATOR_STATUS eResult = T_N_PROCESS_eGetDataForDisplay(
        Beam, pCol, m.pDest, m.u32Offset, m.u32Samples, zoom.pDest, zoom.u32Offset, zoom.u32Samples, di.pDest,
        di.u32Offset, di.u32Samples, &info.FishList, m.u32Size, zoom.u32Size, di.u32Size, bResample, pbNoiseTooHigh,
        pLower != nullptr ? au8LowerColumn : nullptr, u32LowerH, pUpper != nullptr ? au8UpperColumn : nullptr,
        u32UpperH);
    BOOLEAN bNew = FALSE;
    if (eResult == ACCUMULATOR_HAD_NEW_DATA) {
        s_vColourNewColumn(Beam, main, pZoom, pTsu, pCol, pTable, pColorColumnMain, pColorColumnZoom,
                           pColorColumnLower, pColorColumnUpper, pLower, pUpper);
        bNew = TRUE;
    } else if (eResult == ACCUMULATOR_HAD_NO_NEW_DATA && info.bPinging != FALSE) {
        S_TSU_vCopyTsuColumn(pCol, &pTsu->aTsuStore[u32NextTsuCol == 0 ? TSU_COLUMNS - 1 : u32NextTsuCol - 1]);
        S_FISHID_vDuplicateFishTargetListInHistory(&info.FishHistory);
    } else {
        s_vResetStoreColumn(pCol);
        S_FISHID_vAddEmptyFishTargetListToHistory(&info.FishHistory);
    }
    // Moved only after colouring and copying, because both find the previous column relative to
    // this index.
    pTsu->u32NextFreeColumn = u32NextTsuCol + 1 >= TSU_COLUMNS ? 0 : u32NextTsuCol + 1;
    L_MUTEX_Unlock(RES_TSU);
    return bNew;
}

// Says which composite picture a beam feeds and which beams share it. The beam marked bLast clears
// the picture's open column before the blending and advances it afterwards.
struct GROUP {
    U8 u8Picture;  // 5, 6, or NO_PICTURE
    U8 u8Min, u8Max;
    BOOLEAN bLast;
};

GROUP s_Group(U8 u8Beam)
{
    switch (u8Beam) {
    case 0: return {5, 0, 1, FALSE};
    case 1: return {5, 0, 1, TRUE};
    case 2: return g_tHistAtomic.s_bIsTrueDI != FALSE ? GROUP{NO_PICTURE, 0, 0, FALSE} : GROUP{6, 2, 3, FALSE};
    case 3: return g_tHistAtomic.s_bIsTrueDI != FALSE ? GROUP{NO_PICTURE, 0, 0, FALSE} : GROUP{6, 2, 3, TRUE};
    // Only beam 4 gets here, as vProcessAccumulators turns away higher numbers before asking.
    default: return {6, 4, 4, TRUE};
    }
}

// Writes a beam's own column into its window, or repeats / blanks it when
// there was no new data; in the side-by-side view the side windows too.
void s_vOwnWindow(U8 u8Beam, const WINDOW_VIEW &view, const COLOR *pColumn, BOOLEAN bNewData, BOOLEAN bSideWindows,
                  U32 u32State)
{
    SONAR_HISTORY *pRing = s_pRing(view);
    if (pRing == nullptr) {
        return;
    }
    const U32 u32H = view.u32RingRows;
    // The column hangs from the top of the ring: 400 rows in a 480-row ring use pixels 479 down to
    // 80.
    const U32 u32LowerPixel = u32H - view.Copy.u32HistoryHeight;
    // The two-pane side view's panes (windows 3 to 6): the beam's lower-
    // and upper-pane windows of the snapshot.
    struct SIDE { const WINDOW_VIEW *pView; const COLOR *pColumn; };
    SIDE aSides[2];
    U32 u32Sides = 0;
    if (bSideWindows != FALSE && s_Snap.eView == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY && (u8Beam == 2 || u8Beam == 3)) {
        const U32 u32Bit = u8Beam == 2 ? 1 : 2;
        if ((s_Snap.u32SideBeamViewLower & u32Bit) != 0 && s_pRing(s_Snap.Lower[u8Beam]) != nullptr) {
            aSides[u32Sides++] = {&s_Snap.Lower[u8Beam], s_aColorColumnMainLower[u8Beam]};
        }
        if ((s_Snap.u32SideBeamViewUpper & u32Bit) != 0 && s_pRing(s_Snap.Upper[u8Beam]) != nullptr) {
            aSides[u32Sides++] = {&s_Snap.Upper[u8Beam], s_aColorColumnMainUpper[u8Beam]};
        }
    }
    if (bNewData != FALSE) {
        vDrawColumnInHistory(pColumn, pRing, u32H - 1, u32LowerPixel);
        for (U32 i = 0; i < u32Sides; ++i) {
            const WINDOW_VIEW &side = *aSides[i].pView;
            const U32 h = side.u32RingRows;
            vDrawColumnInHistory(aSides[i].pColumn, s_pRing(side), h - 1, h - std::min<U32>(side.Copy.u32HistoryHeight, h));
        }
    } else if (u32State == STATE_PLAYBACK && g_tHistInfo.s_sBeamInfo[u8Beam].bPinging == FALSE) {
        // During playback a beam without pings leaves a gap in its picture instead of repeating
        // old data. Clearing does not move the ring, so the advance must follow.
        vClearColumnInHistory(pRing, u32H - 1, 0);
        vAdvanceHistory(pRing);
    } else {
        vDuplicateColumnInHistory(pRing, 0, 0);
        for (U32 i = 0; i < u32Sides; ++i) {
            vDuplicateColumnInHistory(s_pRing(*aSides[i].pView), 0, 0);
        }
    }
}

// Handles one column of one beam: snapshot, fetch and colour, draw into the beam's own windows,
// then blend into the composite picture. The composite's ring moves only when the last beam of its
// group has been blended.
void vProcessAccumulators(U8 u8Beam)
{
    // Starts at 0 so that the state has a defined value even if the database does not supply one.
    U32 u32State = 0;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    if (u8Beam > 4) {
        return;
    }
    const GROUP g = s_Group(u8Beam);
    const U8 Beam = g.u8Picture;
    s_vSnapshot();
    // Blending skips background pixels, so without this clearing old contents of the open column
    // would show through.
    if (g.bLast != FALSE) {
        if (SONAR_HISTORY *p = s_pRing(s_Snap.Main[Beam])) {
            vClearColumnInHistory(p, 0, 0);
        }
        if (SONAR_HISTORY *p = s_pRing(s_Snap.Zoom[Beam])) {
            vClearColumnInHistory(p, 0, 0);
        }
        g_tHistInfo.s_sBeamInfo[Beam].bFishListDirty = FALSE;
    }
    BOOLEAN bNoiseTooHigh = FALSE;
    const BOOLEAN bNewData = bGetAccumulatorAndResample(
        u8Beam, g_tHistIntake.s_aColorColumnMain[u8Beam], g_tHistIntake.s_aColorColumnZoom[u8Beam],
        g_tHistAtomic.bForceResample, &bNoiseTooHigh, s_aColorColumnMainLower[u8Beam], s_aColorColumnMainUpper[u8Beam]);
    s_vOwnWindow(u8Beam, s_Snap.Main[u8Beam], g_tHistIntake.s_aColorColumnMain[u8Beam], bNewData, TRUE, u32State);
    // In true DI mode beams 2 and 3 belong to no composite, and 255 must not be used as an index
    // below.
    if (Beam == NO_PICTURE) {
        s_vOwnWindow(u8Beam, s_Snap.Zoom[u8Beam], g_tHistIntake.s_aColorColumnZoom[u8Beam], bNewData, FALSE, u32State);
        return;
    }
    // Runs for each beam of the group, not just the last, and blends all members from their stored
    // colour columns. What beam 0 draws is thus wiped and drawn again, together with beam 1, when
    // beam 1's call clears the column.
    for (U8 i = g.u8Min; i <= g.u8Max; ++i) {
        const U8 p = g_tHistInfo.s_sBeamInfo[i].beamBlend;
        if (p > 6 || (u32State == STATE_PLAYBACK && g_tHistInfo.s_sBeamInfo[i].bPinging == FALSE)) {
            continue;
        }
        if (SONAR_HISTORY *pRing = s_pRing(s_Snap.Main[p])) {
            const SONAR_WINDOW &w = s_Snap.Main[p].Copy;
            const U32 u32H = s_Snap.Main[p].u32RingRows;
            // Picture 6 takes the combined DI column; the other pictures take the beam's own
            // colours.
            vBlendColumnInHistory(p == 6 ? s_aColorColumnKeelsight : g_tHistIntake.s_aColorColumnMain[i], pRing,
                                  u32H - 1, u32H - w.u32HistoryHeight, w.u32UpperSample, w.u32LowerSample,
                                  g_tHistInfo.s_sBeamInfo[i].pfBlend.load(), bNoiseTooHigh);
        }
    }
    s_vOwnWindow(u8Beam, s_Snap.Zoom[u8Beam], g_tHistIntake.s_aColorColumnZoom[u8Beam], bNewData, FALSE, u32State);
    for (U8 i = g.u8Min; i <= g.u8Max; ++i) {
        const U8 p = g_tHistInfo.s_sBeamInfo[i].beamBlend;
        if (p > 6 || (u32State == STATE_PLAYBACK && g_tHistInfo.s_sBeamInfo[i].bPinging == FALSE)) {
            continue;
        }
        if (SONAR_HISTORY *pRing = s_pRing(s_Snap.Zoom[p])) {
            const SONAR_WINDOW &w = s_Snap.Zoom[p].Copy;
            U32 u32Upper = w.u32UpperSample;
            U32 u32Lower = w.u32LowerSample;
            // The blend function expects absolute samples, so the distances around the bottom are
            // converted with the depth of beam i, the one being blended. With 300 above and 100
            // below a bottom at 1000, the range is 700 to 1100; a shallow bottom stops it at 0.
            if (s_Snap.bBottomLockZoom != FALSE) {
                const U32 d = T_N_PROCESS_u32GetSmoothedDepthInSamples(i);
                u32Lower = d + w.u32LowerSample;
                u32Upper = d > w.u32UpperSample ? d - w.u32UpperSample : 0;
            }
            const U32 u32H = s_Snap.Zoom[p].u32RingRows;
            vBlendColumnInHistory(g_tHistIntake.s_aColorColumnZoom[i], pRing, u32H - 1, u32H - w.u32HistoryHeight,
                                  u32Upper, u32Lower, g_tHistInfo.s_sBeamInfo[i].pfBlend.load(), bNoiseTooHigh);
        }
    }
    // Waits until both the main and the zoom blends are done, as advancing earlier would put the
    // remaining beams in the next column.
    if (g.bLast != FALSE) {
        if (SONAR_HISTORY *p = s_pRing(s_Snap.Main[Beam])) {
            vAdvanceHistory(p);
        }
        if (SONAR_HISTORY *p = s_pRing(s_Snap.Zoom[Beam])) {
            vAdvanceHistory(p);
        }
        BEAM_INFO &picture = g_tHistInfo.s_sBeamInfo[Beam];
        // Either branch adds an entry to the picture's fish history, matching the column just
        // closed.
        if (picture.bFishListDirty != FALSE) {
            S_FISHID_vAddFishTargetListToHistory(&picture.FishHistory, &picture.FishList);
        } else {
            S_FISHID_vDuplicateFishTargetListInHistory(&picture.FishHistory);
        }
    }
}

BOOLEAN s_bRedrawView(LAYER_ID eView)
{
    // These are plain LAYER_ID values, so renumbering that enumeration means updating this list as
    // well.
    static constexpr int kViews[] = {21, 22, 23, 24, 26, 28, 29, 30, 32, 33, 36, 39, 40, 41, 43,
                                     49, 50, 51, 53, 59, 60, 61, 62, 63, 64, 65, 66, 68};
    return std::find(std::begin(kViews), std::end(kViews), static_cast<int>(eView)) != std::end(kViews) ? TRUE
                                                                                                        : FALSE;
}

} // namespace

// Converts a depth to a row counted from the top. The full height is returned for depths below the
// window and means one past the last row, so callers may use it as a limit but not as an index.
U32 u32DepthToPixel(const SONAR_WINDOW *pSonarWindow, float fDepth, U32 u32ScreenHeight)
{
    const float fUpper = pSonarWindow->fUpperDisplayedMetres;
    const float fLower = pSonarWindow->fLowerDisplayedMetres;
    if (fDepth <= fUpper) {
        return 0;
    }
    // A zero or reversed span has no row for a depth below its top.
    if (fDepth > fLower || !(fLower > fUpper)) {
        return u32ScreenHeight;
    }
    // In a 400-row window from 10 m to 30 m, a depth of 15 m gives row 100. Adding 0.5 rounds to
    // the nearest row.
    return static_cast<U32>((fDepth - fUpper) * static_cast<float>(u32ScreenHeight) / (fLower - fUpper) + 0.5f);
}

// Works out a neighbouring column with wrap-around and leaves the ring unchanged. In a bitmap 400
// wide, 399 is followed by 0 and 0 is preceded by 399. The functions that move a ring call it with
// the ring's lock held.
U16 u16GetFreeColumn(const SONAR_HISTORY *pHistory, BOOLEAN bNext)
{
    const U16 u16Wide = static_cast<U16>(pHistory->pBmp->pixels_wide);
    const U16 u16Next = pHistory->u16NextFreeColumn;
    if (bNext != FALSE) {
        // Comparing with >= also brings an index left beyond a narrower bitmap back to 0.
        return u16Next + 1 >= u16Wide ? 0 : static_cast<U16>(u16Next + 1);
    }
    return u16Next == 0 ? static_cast<U16>(u16Wide - 1) : static_cast<U16>(u16Next - 1);
}

void T_N_HISTORY_vResetIntake(void)
{
    std::fill(std::begin(lastDepthSample), std::end(lastDepthSample), 0);
    // The filter state itself is left alone here; s_vKeelsight zeroes it on the process thread
    // when it next combines a column.
    g_tHistInfo.sbDiFilterNeedsInit = TRUE;
}

void T_N_HISTORY_vAddColumns(U32 u32NumColumns, U8 Beam, U8)
{
    // Stored colour columns are blended again when a beam has no new data, so old ones would bring
    // the former palette back. The exchange makes each request take effect once.
    if (g_tHistAtomic.bBlankColourColumns.exchange(FALSE) != FALSE) {
        // The 2-D beams' columns in the new palette's background.
        for (U32 b = 0; b < 2; ++b) {
            std::fill(std::begin(g_tHistIntake.s_aColorColumnMain[b]), std::end(g_tHistIntake.s_aColorColumnMain[b]),
                      g_tHistAtomic.BackGroundColor.load());
            std::fill(std::begin(g_tHistIntake.s_aColorColumnZoom[b]), std::end(g_tHistIntake.s_aColorColumnZoom[b]),
                      g_tHistAtomic.BackGroundColor.load());
        }
    }
    if (g_tHistAtomic.s_bCursorActive != FALSE) {
        // The cursor freezes the pictures: what arrives meanwhile is dropped.
        T_N_PROCESS_vClearAllAccumulators();
        return;
    }
    for (U32 i = 0; i < u32NumColumns; ++i) {
        vProcessAccumulators(Beam);
        // Only the first column after a request is resampled by force. Columns dropped under an
        // active cursor return earlier and leave the request pending.
        g_tHistAtomic.bForceResample = FALSE;
    }
    // Ranges are updated after the columns, so the new geometry is first used by the next
    // snapshot.
    L_MUTEX_LockWait(RES_S_INFO);
    const LAYER_ID eView = g_tHistInfo.CurrentView;
    if (g_tHistInfo.SonarViewInfo.Window[0].bManualDepthRange == FALSE) {
        vAutoSelectLowerDepthRange();
        vCalculateDisplayedDepthRanges(FALSE);
        if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY || eView == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY) {
            vSetSplitSonarRange();
        }
    }
    // The zoom range is recomputed even with a manual depth range, unlike the automatic ranges
    // above.
    if (eView == SONAR_ZOOM_VIEW_PRIORITY || eView == SONAR_ZOOM_ICE_VIEW_PRIORITY ||
        eView == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY) {
        vSetupZoomRange(FALSE, 0);
    }
    L_MUTEX_Unlock(RES_S_INFO);
    // Uses the view copied under the lock, so the drawing side is signalled without RES_S_INFO
    // being held.
    if (s_bRedrawView(eView) != FALSE) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}
