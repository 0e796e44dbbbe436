// DI magnifier and enhance window. The magnifier rebuilds, around the sonar
// cursor, a magnified DI picture from the raw sample store (interpolated
// between neighbouring pings, combined, sharpened and coloured) into a bitmap
// of its own; the enhance panel shows three DI picture settings. Both run on
// the view task.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "color.h"
#include "g_bmp.h"
#include "shell_hooks.h"
#include "g_box.h"
#include "g_buffers.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "lsvc_config.h"
#include "s_transducer_menus.h"
#include "shell_peers.h"
#include "sonar_neighbours.h"
#include "t_n_history.h"
#include "u_fonts.h"
#include "u_menu.h"
#include "u_wstring.h"

namespace {

// Indexed by the IDIZ setting after a cap at 3, so 1 gives 2 times, 2 gives 4 times and 3 or more
// gives 6 times. The update turns the magnifier off at setting 0, so the factor it stores is at
// least 2 and can be divided by.
constexpr U8 s_u8DiZoomTable[] = {0, 2, 4, 6};
// Work columns: the DI window has at most 480 rows, more than a magnified
// column, so the combination (which works over the DI window's rows) stays
// inside them.
constexpr U32 kColumn = 480;

// The Prev and Next sets hold two neighbouring pings resampled to window rows, and the sets
// further down hold their blend and the combined result. They keep their contents from one
// magnified column to the next, which lets vBuildColumns reuse a ping it has already read.
U8 s_au8PrevL[kColumn], s_au8PrevR[kColumn], s_au8PrevD[kColumn];
U8 s_au8NextL[kColumn], s_au8NextR[kColumn], s_au8NextD[kColumn];
U8 s_au8L[kColumn], s_au8R[kColumn], s_au8D[kColumn], s_au8Combined[kColumn];
COLOR s_acColumn[kColumn];
// Room for three lines of 480 rows, which the sharpening filter is handed again for every column
// together with s_s32FilterLine. Both are cleared or started only once, before the first column of
// the first build, and then carry on across builds.
U8 s_au8FilterLines[3 * 480];
S32 s_s32FilterLine = 0;
BOOLEAN s_bFilterNeedsInit = TRUE;
BITMAP s_ZoomBitmap;

// TRUE needs both a successful fetch and a value the database marks as valid. The left side of the
// && runs first, so bValid is filled in before it is tested. Callers must not use the number after
// FALSE.
BOOLEAN bFetchS32(const char *pcKey, S32 *ps32)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchS32(T_N_HISTORY_fcidOf(pcKey), ps32, &bValid, nullptr) != FALSE && bValid != FALSE ? TRUE : FALSE;
}

// Tells whether a view and split show the DI picture. An unknown view or split is first replaced
// by the current one, so callers may pass either as unknown.
BOOLEAN bDiPane(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) {
        eView = U_VIEW_eCurrentView();
    }
    if (eSplit == UNKNOWN_SPLIT) {
        eSplit = U_VIEW_eCurrentSplit();
    }
    if (eView == KEELSIGHT_VIEW_PRIORITY) {
        return TRUE;
    }
    // In these split views the DI picture is in the right window; view 59, tested below, has it in
    // the left one.
    if (eView == 26 || eView == 39 || eView == 40 || eView == 41 || eView == 53) {
        return eSplit == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    }
    return eView == 59 && eSplit == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
}

// The stores the magnified columns come from.
void vSources(FULL_SCREEN_TSU *&pLeft, FULL_SCREEN_TSU *&pRight, FULL_SCREEN_TSU *&pDown)
{
    // With true DI one store feeds both sides, and there is no separate down store. Otherwise the
    // sides have their own stores and the 200 kHz store joins only while YST2 is 34. Each of the
    // pointers can come back null, which vReadStoreColumn accepts.
    if (g_tHistAtomic.s_bIsTrueDI.load() != FALSE) {
        pLeft = pRight = g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].pTSUStore;
        pDown = nullptr;
        return;
    }
    pLeft = g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pTSUStore;
    pRight = g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pTSUStore;
    pDown = T_N_HISTORY_u32Setting("YST2", 0) == 34 ? g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pTSUStore : nullptr;
}

// Resamples the part of one stored ping between min and max to the given number of rows. Whenever
// it returns early pOut keeps its old contents, so the caller clears it first. The caller also
// holds RES_TSU, because the column is read in place.
void vReadStoreColumn(const FULL_SCREEN_TSU *pStore, U32 index, S32 min, S32 max, U8 *pOut, S32 rows)
{
    if (pStore == nullptr || rows <= 0) {
        return;
    }
    const TSU_STORE_COLUMN &c = pStore->aTsuStore[index];
    // min and max count samples at the full rate, while the store keeps one for every
    // u8SampleFactor. With factor 2, min 100 and max 500, reading starts at stored sample 50 and
    // covers 200 samples. A factor of 0 counts as 1, which avoids a division by zero.
    const U32 f = std::max<U32>(c.u8SampleFactor, 1);
    const U32 upper = static_cast<U32>(std::max(min, 0)) / f;
    const U32 samples = max > min ? static_cast<U32>(max - min) / f : 0;
    // The comparison comes before the subtraction because both are unsigned: a ping that ends
    // above the window gives 0 valid samples and not a huge wrapped number.
    const U32 valid = upper < c.u32SamplesInStore ? c.u32SamplesInStore - upper : 0;
    if (c.au8Data == nullptr || upper >= c.u32TSUDataLength) {
        return;
    }
    S_FRESAMPLE_vFastResample(c.au8Data + upper, samples, valid, pOut, static_cast<U32>(rows));
}

void vBox(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h, U32 entry)
{
    // The sizes become unsigned below, where a negative width would turn into an enormous one.
    if (w <= 0 || h <= 0) {
        return;
    }
    POINT a{x, y};
    G_BOX_vDrawFilled(pBitmap, COLOR_colorEntry(entry), &a, static_cast<U32>(w), static_cast<U32>(h));
}

// The zoomed column i of a build: which pings, how far between them.
struct ZoomColumnPlan {
    U32 prev;
    U32 next;
    double w;
};

ZoomColumnPlan planColumn(S32 i, U32 newest, S32 cx, S32 W, double p)
{
    const SI_ZOOM_WINDOW_TYPE &z = g_tHistView.DiZoomWin;
    // X is how many pings back from the newest one the column lies. The distance from the cursor
    // is divided by the zoom factor, so neighbouring columns are 1/F ping apart. With cx 400, W
    // 800, p 0, factor 2 and ptWindow.x 204, column 0 gives 8 - 400 + 800 + 98 = 506.
    double X = 8.0 - cx + W * (100.0 / (100.0 - p)) - static_cast<double>(z.ptWindow.x - cx + i) / z.s32ZoomFactor;
    // An open data box moves the picture 158 columns, so the same screen place shows an older
    // ping.
    if (g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON) {
        X += 158.0;
    }
    // A column beyond the store's columns, either way, shows the nearest
    // column the store holds.
    const S64 back = std::clamp<S64>(static_cast<S64>(X + 1.0), 0, SONAR_TSU_COLUMNS - 1);
    // The ring size is added before the modulo to keep the sum positive: newest 3 with back 5
    // lands on the last column but one.
    const U32 prev = static_cast<U32>((static_cast<S64>(newest) - back + SONAR_TSU_COLUMNS) % SONAR_TSU_COLUMNS);
    // For X 5.25 prev is 6 pings back, next is 5 back and the weight is 0.75, which is exactly
    // 5.25 back. A whole X gives weight 1, so the column is next alone.
    return {prev, prev == SONAR_TSU_COLUMNS - 1 ? 0 : prev + 1, std::floor(X + 1.0) - X};
}

// Blends row by row. The difference is signed, so falling values work: 200 and 100 with weight
// 0.25 give 175. With a weight from 0 to 1 the result lies between its two inputs and fits a U8.
void vMix(const U8 *prev, const U8 *next, U8 *out, S32 rows, double w)
{
    for (S32 r = 0; r < rows; ++r) {
        out[r] = static_cast<U8>(prev[r] + w * (static_cast<S32>(next[r]) - prev[r]));
    }
}

// Keeps the down beam only from the bottom downwards and lowers it by the amplitude adjustment,
// stopping at 0. A bottom that is not strictly between min and max clears the whole column; that
// test also ensures that max - min is not 0 in the division.
void vDownBelowBottom(S32 rows, S32 min, S32 max, U32 u32AmplitudeAdjust)
{
    const U32 b = T_N_HISTORY_u32MetresToSamples(g_tHistInfo.s_fCurrentDepth);
    if (!(static_cast<S32>(b) > min && static_cast<S32>(b) < max)) {
        std::memset(s_au8D, 0, kColumn);
        return;
    }
    // With 232 rows, min 1000, max 2000 and the bottom at sample 1500, r0 is 116, so rows 0 to 115
    // are cleared. The product is formed in 64 bits so that it cannot overflow.
    const S32 r0 = static_cast<S32>(static_cast<S64>(rows) * (static_cast<S32>(b) - min) / (max - min));
    for (S32 r = 0; r < rows; ++r) {
        const S32 v = static_cast<S32>(s_au8D[r]) - static_cast<S32>(u32AmplitudeAdjust);
        s_au8D[r] = r < r0 ? 0 : static_cast<U8>(std::max(v, 0));
    }
}

// Fills the magnifier's bitmap one column at a time, left to right: read two pings, blend,
// combine, filter, colour, mark, store. The order of columns matters, since the ping buffers and
// the filter lines are carried from each column to the next.
void vBuildColumns(S32 rows, S32 min, S32 max, S32 cx, S32 W, double p, U32 newest, S32 depthMarks[3])
{
    const U32 yst2 = T_N_HISTORY_u32Setting("YST2", 0);
    const COLUMN_SETTINGS settings = T_N_HISTORY_tColumnSettings();
    // The two display settings are copied under the lock, and it is released before the loop,
    // which takes RES_TSU for each ping it reads.
    L_MUTEX_LockWait(RES_S_INFO);
    const U32 u32DepthLines = g_tHistInfo.SonarViewInfo.u32DepthLines;
    const U32 u32DIColor = g_tHistInfo.s_u32DIColor;
    L_MUTEX_Unlock(RES_S_INFO);
    // One past the last valid ring index, so it equals no real ping and makes the first column
    // read both of its pings.
    U32 lastPrev = SONAR_TSU_COLUMNS;
    U16 *pPixels = reinterpret_cast<U16 *>(g_tHistView.DiZoomWin.pBitmap->pBuffer);
    const U32 stride = g_tHistView.DiZoomWin.pBitmap->__u32PixelWidthOfBuffer;
    for (S32 i = 0; i < g_tHistView.DiZoomWin.s32ZoomWidth; ++i) {
        const ZoomColumnPlan plan = planColumn(i, newest, cx, W, p);
        if (lastPrev == SONAR_TSU_COLUMNS) {
            T_N_HISTORY_vBuildDiZoomColumn(plan.prev, s_au8PrevL, s_au8PrevR, s_au8PrevD, rows, min, max, min, max, yst2);
            T_N_HISTORY_vBuildDiZoomColumn(plan.next, s_au8NextL, s_au8NextR, s_au8NextD, rows, min, max, min, max, yst2);
        } else if (plan.prev != lastPrev) {
            // Going right, prev moves on by at most one ping, because the factor is at least 2.
            // The new prev is therefore the old next, and only one ping has to be read. At factor
            // 4 and 392 columns this takes about 100 reads instead of 784.
            std::memcpy(s_au8PrevL, s_au8NextL, static_cast<size_t>(rows));
            std::memcpy(s_au8PrevR, s_au8NextR, static_cast<size_t>(rows));
            std::memcpy(s_au8PrevD, s_au8NextD, static_cast<size_t>(rows));
            T_N_HISTORY_vBuildDiZoomColumn(plan.next, s_au8NextL, s_au8NextR, s_au8NextD, rows, min, max, min, max, yst2);
        }
        lastPrev = plan.prev;
        vMix(s_au8PrevL, s_au8NextL, s_au8L, rows, plan.w);
        vMix(s_au8PrevR, s_au8NextR, s_au8R, rows, plan.w);
        vMix(s_au8PrevD, s_au8NextD, s_au8D, rows, plan.w);
        // This has to follow the blend, which writes s_au8D afresh for each column, and precede
        // the combination, which reads it.
        if (yst2 == 34) {
            vDownBelowBottom(rows, min, max, settings.u32AmplitudeAdjust);
        }
        vCombineKeelsightBeams(s_au8L, s_au8R, s_au8D, s_au8Combined, settings.fCurrentDepth, TRUE, settings);
        if (s_bFilterNeedsInit != FALSE) {
            std::memset(s_au8FilterLines, 0, sizeof s_au8FilterLines);
            s_bFilterNeedsInit = FALSE;
        }
        // The filter works in place, with s_au8Combined as both input and output, and is skipped
        // when it is switched off or the DI window has no rows.
        if (settings.u32KeelsightFilter != 0 && settings.u32DiRows != 0) {
            S_FILTER_v2D_Flankview_Filter(static_cast<U32>(rows), s_au8Combined, s_au8Combined,
                                          static_cast<FILTER_TYPE>(settings.u32KeelsightFilter), &s_s32FilterLine,
                                          s_au8FilterLines, 480);
        }
        T_N_HISTORY_vCategorize(s_au8Combined, s_acColumn, nullptr, static_cast<U32>(rows),
                                g_tHistView.DiZoomWin.pGrayScaleTable, 0,
                                settings.as8Gain[BEAM_DOWN_IMAGING_PICTURE]);
        // The depth lines are written into the finished colours, so neither the filter nor the
        // colouring can alter them. A mark outside 0 to rows - 1 lies outside the magnified part
        // and is left out.
        if (u32DepthLines != 0) {
            for (S32 k = 0; k < 3; ++k) {
                if (depthMarks[k] >= 0 && depthMarks[k] < rows) {
                    s_acColumn[depthMarks[k]] =
                        COLOR_colorEntry(u32DIColor == 2 ? SONAR_COLOR_BOTTOM
                                                                            : SONAR_COLOR_HIGHLIGHT);
                }
            }
        }
        // Entry 0 is the top row of the magnified picture.
        const U32 H = static_cast<U32>(g_tHistView.DiZoomWin.pBitmap->pixels_high_full_screen);
        // Copies upwards from the deepest entry, which goes to the last row of the buffer. The
        // second condition keeps a column taller than the bitmap from running past the start of
        // the buffer.
        for (S32 j = 0; j < rows && static_cast<U32>(j) < H; ++j) {
            pPixels[(H - 1 - static_cast<U32>(j)) * stride + static_cast<U32>(i)] = s_acColumn[rows - 1 - j];
        }
    }
}

// The stored share of the split, in percent, for the three views that have one. Other views and a
// failed fetch give 0, which leaves the width unscaled in planColumn. The cap at 99 keeps the
// divisor 100 - p there at 1 or more.
double dSplitPercent(LAYER_ID eView)
{
    S32 s32Percent = 0;
    const char *pcKey = eView == 26 ? "SZD2" : (eView == 53 ? "SZC1" : (eView == 40 ? "SZD3" : nullptr));
    if (pcKey == nullptr || H_DATABASE_bFetchS32(T_N_HISTORY_fcidOf(pcKey), &s32Percent, nullptr, nullptr) == FALSE) {
        return 0.0;
    }
    return std::clamp(static_cast<double>(s32Percent), 0.0, 99.0);
}

} // namespace

// Finds the lower left corner of a window half as wide and half as high as the pane, with y
// growing upwards. It is centred on the cursor until the cursor comes within a quarter of an edge,
// and then rests against that edge. For a pane from 0 to 800, cx 150 gives 0, cx 400 gives 200 and
// cx 700 gives 400.
POINT T_N_HISTORY_ptDiZoomPlacement(S32 cx, S32 cy, S32 left, S32 right, S32 top, S32 bottom)
{
    const S32 W = right - left;
    POINT corner{0, 0};
    if (cx - left < W / 4) {
        corner.x = left;
    } else if (right - cx < W / 4) {
        corner.x = right - W / 2;
    } else {
        corner.x = cx - W / 4;
    }
    const S32 q = (top - bottom) / 4;
    if (cy - bottom < q) {
        corner.y = bottom;
    } else if (cy >= top || top - cy < q) {
        corner.y = top - (top - bottom) / 2;
    } else {
        corner.y = cy - q;
    }
    return corner;
}

void T_N_HISTORY_vBuildDiZoomColumn(U32 u32Index, U8 *u8ZoomColumnL, U8 *u8ZoomColumnR, U8 *u8ZoomColumnD,
                                    S32 s32WindowHeight, S32 s32MinDepthL, S32 s32MaxDepthL, S32 s32MinDepthR,
                                    S32 s32MaxDepthR, U32 u32DIXducer)
{
    // Limits the writes to the length of the work columns. The outputs are cleared first because
    // vReadStoreColumn leaves them untouched when a store is missing or holds nothing at this
    // depth. u8ZoomColumnD is used only when u32DIXducer is 34.
    const S32 rows = std::clamp<S32>(s32WindowHeight, 0, kColumn);
    std::memset(u8ZoomColumnL, 0, static_cast<size_t>(rows));
    std::memset(u8ZoomColumnR, 0, static_cast<size_t>(rows));
    if (u32DIXducer == 34) {
        std::memset(u8ZoomColumnD, 0, static_cast<size_t>(rows));
    }
    FULL_SCREEN_TSU *pLeft = nullptr;
    FULL_SCREEN_TSU *pRight = nullptr;
    FULL_SCREEN_TSU *pDown = nullptr;
    vSources(pLeft, pRight, pDown);
    const U32 index = u32Index % SONAR_TSU_COLUMNS;
    // One lock spans all the reads, so the beams of a column come from the same state of the
    // stores.
    L_MUTEX_LockWait(RES_TSU);
    vReadStoreColumn(pLeft, index, s32MinDepthL, s32MaxDepthL, u8ZoomColumnL, rows);
    vReadStoreColumn(pRight, index, s32MinDepthR, s32MaxDepthR, u8ZoomColumnR, rows - 1);
    if (u32DIXducer == 34) {
        vReadStoreColumn(pDown, index, s32MinDepthL, s32MaxDepthL, u8ZoomColumnD, rows);
    }
    L_MUTEX_Unlock(RES_TSU);
}

// Decides whether the magnifier is shown and rebuilds its picture when needed. TRUE means it is
// active, even with an empty picture; FALSE means it is switched off. The result stays in
// g_tHistView.DiZoomWin for T_N_HISTORY_bDrawDiZoomWindow.
BOOLEAN T_N_HISTORY_bUpdateDiZoomWindow(WINDOW_SPECIFICATION *psWindowSpec)
{
    SI_ZOOM_WINDOW_TYPE &z = g_tHistView.DiZoomWin;
    const LAYER_ID eView = psWindowSpec->currentLayer;
    S32 cx = 0;
    S32 cy = 0;
    BOOLEAN bActive = FALSE;
    U32 u32Zoom = 0;
    H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr);
    const BOOLEAN bZoom = H_DATABASE_bFetchU32(FCID("IDIZ"), &u32Zoom, nullptr, nullptr);
    if (bDiPane(eView, psWindowSpec->drawWindowType) == FALSE || bActive == FALSE || bZoom == FALSE || u32Zoom == 0 ||
        bFetchS32("ICPX", &cx) == FALSE || bFetchS32("ICPY", &cy) == FALSE) {
        z.bActive = FALSE;
        return FALSE;
    }
    const S32 F = s_u8DiZoomTable[std::min<U32>(u32Zoom, 3)];
    // With the same cursor and factor the old picture stays. New pings do not show by themselves:
    // bForceUpdate has to be set for them.
    if (z.bForceUpdate == FALSE && z.ptCursor.x == cx && z.ptCursor.y == cy && z.s32ZoomFactor == F && z.bActive != FALSE) {
        return TRUE;
    }
    z.s32ZoomFactor = F;
    // Stores the cursor as fetched, before view 53 shifts cy below, because the test above
    // compares it with freshly fetched values.
    z.ptCursor = {cx, cy};
    z.eView = eView;
    z.pGrayScaleTable = &g_tHistInfo.KeelsightGrayScaleTable[0];
    // Cleared before the rebuild and not after it, so a request made while it runs leads to
    // another rebuild.
    z.bForceUpdate = FALSE;
    const WINDOW_LOCATION &clip = psWindowSpec->drawWindow;
    S32 left = std::max<S32>(clip.s32ClipLeft, static_cast<S32>(SHELL_INFO_u32XOrigin()));
    S32 top = clip.s32ClipTop;
    S32 bottom = clip.s32ClipBottom;
    const S32 right = clip.s32ClipRight;
    // View 53 works in a pane of its own, 0 to 240, so the cursor is moved down by 240 to match.
    if (eView == 53) {
        bottom = 0;
        top = 240;
        cy -= 240;
    } else if (eView == 40) {
        left = (static_cast<S32>(SHELL_INFO_u32XOrigin()) + (clip.s32ClipRight - clip.s32ClipLeft)) / 2 + 3;
    }
    z.s32LeftEdge = left;
    z.s32RightEdge = right;
    z.s32TopEdge = top;
    z.s32BottomEdge = bottom;
    z.s32TopOffset = 0;
    z.s32Width = right - left;
    z.s32Height = top - z.s32TopOffset - bottom;
    // Half the pane less a frame of 4 pixels on each side, at least 1 and at most 392 by 232. A
    // pane of 800 by 480 reaches exactly those limits. The 4 added to the corner below makes room
    // for the same frame.
    const S32 zoomW = std::clamp(z.s32Width / 2 - 8, 1, 392);
    const S32 zoomH = std::clamp((top - bottom) / 2 - 8, 1, 232);
    const POINT corner = T_N_HISTORY_ptDiZoomPlacement(cx, cy, left, right, top, bottom);
    z.ptWindow = {corner.x + 4, corner.y + 4};
    // Compares with the size of the last build, so the size fields may be updated only after this
    // test.
    if (z.pBitmap == nullptr || z.s32ZoomWidth != zoomW || z.s32ZoomHeight != zoomH) {
        z.pBitmap = G_BUFFERS_pCreateBitmap(static_cast<U32>(zoomW), static_cast<U32>(zoomH), &s_ZoomBitmap,
                                            g_tHistView.s_u32DiZoomBuffer);
    }
    z.s32ZoomWidth = zoomW;
    z.s32ZoomHeight = zoomH;
    // The picture is emptied here, so the early return below leaves a blank magnifier and not an
    // old picture.
    G_BMP_vSet(z.pBitmap, COLOR_colorEntry(0));
    T_N_HISTORY_vSetSonarColorTable(g_tHistInfo.s_u32DIColor, g_tHistInfo.s_u32DIGammaCorrection);
    FULL_SCREEN_TSU *pLeft = nullptr;
    FULL_SCREEN_TSU *pRight = nullptr;
    FULL_SCREEN_TSU *pDown = nullptr;
    vSources(pLeft, pRight, pDown);
    const SONAR_WINDOW *pDi = g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING_PICTURE].pMain;
    const U32 yst2 = T_N_HISTORY_u32Setting("YST2", 0);
    // Without a DI window or a side store, or when YST2 asks for a down beam that is not
    // available, there is nothing to build. The magnifier still counts as active, so its frame is
    // drawn. The last condition keeps the division by top - bottom from meeting 0.
    if (pDi == nullptr || (pLeft == nullptr && pRight == nullptr) ||
        (yst2 == 34 &&
         (g_tHistAtomic.s_bIsTrueDI.load() != FALSE || g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pTSUStore == nullptr)) ||
        top <= bottom) {
        z.bActive = TRUE;
        return TRUE;
    }
    L_MUTEX_LockWait(RES_TSU);
    const U32 n = (pLeft != nullptr ? pLeft : pRight)->u32NextFreeColumn;
    L_MUTEX_Unlock(RES_TSU);
    // u32NextFreeColumn is where the next ping goes, so the newest is the one before it, wrapping
    // from 0 to the end of the ring.
    const U32 newest = n == 0 ? SONAR_TSU_COLUMNS - 1 : n - 1;
    // Samples per screen row. first and second are the upper and lower ends of the magnified part,
    // in rows below the pane's top. With top 480, bottom 0, cy 200, wy 84, zoomH 232 and factor 2
    // they are 222 and 338, so 116 rows are spread over 232. At 4 samples a row, min is 888 and
    // max 1352.
    const float s = static_cast<float>(pDi->u32LowerSample - pDi->u32UpperSample) / static_cast<float>(top - bottom);
    const S32 wy = z.ptWindow.y;
    const float first = static_cast<float>(top - cy) - static_cast<float>(zoomH + wy - cy) / static_cast<float>(F);
    const float second = static_cast<float>(top - cy) + static_cast<float>(cy - wy) / static_cast<float>(F);
    const S32 min = std::max(0, static_cast<S32>(s * first));
    const S32 max = static_cast<S32>(s * second);
    const S32 Q = z.s32Height / 4;
    const S32 P = zoomH + wy - cy;
    S32 marks[3];
    for (S32 k = 1; k <= 3; ++k) {
        // The lines at each quarter of the pane, moved to the magnified scale around the cursor
        // and counted from the window's top. In the example above P is 116 and Q is 120, giving
        // 274, 34 and -206, of which only 34 falls inside the picture.
        marks[k - 1] = P - F * (bottom + 1 - cy + k * Q);
    }
    vBuildColumns(zoomH, min, max, cx, z.s32Width, dSplitPercent(eView), newest, marks);
    z.bActive = TRUE;
    return TRUE;
}

// Draws what the last update built, without reading the stores. When nothing is drawn it returns
// FALSE and sets both outputs to 0; either output pointer may be null.
BOOLEAN T_N_HISTORY_bDrawDiZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 *ps32DiZoomFactor,
                                      S32 *ps32TopOffset)
{
    const SI_ZOOM_WINDOW_TYPE &z = g_tHistView.DiZoomWin;
    S32 cx = 0;
    S32 cy = 0;
    const BOOLEAN bCursor = bFetchS32("ICPX", &cx) != FALSE && bFetchS32("ICPY", &cy) != FALSE ? TRUE : FALSE;
    // This comes before the test for an active magnifier, so the cursor in view 53 shows whether
    // or not the magnifier is on.
    if (bCursor != FALSE && U_VIEW_eCurrentView() == 53 && U_VIEW_eCurrentSplit() == SPLIT_RIGHT_WINDOW) {
        POINT at{cx - static_cast<S32>(G_ICON_u32GetWidth(&Cursor_icon)) / 2 + 1,
                 cy - static_cast<S32>(G_ICON_u32GetHeight(&Cursor_icon)) / 2 - 240};
        G_ICON_vPut(pBitmap, &Cursor_icon, &at);
    }
    if (z.bActive == FALSE || z.pBitmap == nullptr || bDiPane(psWindowSpec->currentLayer, psWindowSpec->drawWindowType) == FALSE) {
        if (ps32DiZoomFactor != nullptr) *ps32DiZoomFactor = 0;
        if (ps32TopOffset != nullptr) *ps32TopOffset = 0;
        return FALSE;
    }
    const S32 wx = z.ptWindow.x;
    const S32 wy = z.ptWindow.y;
    const S32 zw = z.s32ZoomWidth;
    const S32 zh = z.s32ZoomHeight;
    // Three boxes, each inside the one before, leave a frame 4 pixels wide: 1 of highlight, 2 of
    // the bottom colour and 1 of highlight. The picture then covers the middle.
    vBox(pBitmap, wx - 4, wy - 4, zw + 8, zh + 8, SONAR_COLOR_HIGHLIGHT);
    vBox(pBitmap, wx - 3, wy - 3, zw + 6, zh + 6, SONAR_COLOR_BOTTOM);
    vBox(pBitmap, wx - 1, wy - 1, zw + 2, zh + 2, SONAR_COLOR_HIGHLIGHT);
    // The magnified picture goes in pixel by pixel, clipped to the target.
    const U16 *pSrc = reinterpret_cast<const U16 *>(z.pBitmap->pBuffer);
    U16 *pDst = reinterpret_cast<U16 *>(pBitmap->pBuffer);
    const S32 srcH = z.pBitmap->pixels_high_full_screen;
    const U32 srcStride = z.pBitmap->__u32PixelWidthOfBuffer;
    const S32 dstH = pBitmap->pixels_high_full_screen;
    for (S32 y = 0; y < zh; ++y) {
        // Screen y grows upwards while buffer rows run downwards, so both source and target rows
        // are mirrored. Rows and columns outside the target are skipped one by one, so a window
        // partly off the bitmap is still drawn.
        const S32 dstRow = dstH - 1 - (wy + y);
        if (dstRow < 0 || static_cast<U32>(dstRow) >= pBitmap->__u32PixelHeightOfBuffer) {
            continue;
        }
        for (S32 x = 0; x < zw; ++x) {
            const S32 dx = wx + x;
            if (dx < 0 || static_cast<U32>(dx) >= pBitmap->__u32PixelWidthOfBuffer) {
                continue;
            }
            pDst[static_cast<U32>(dstRow) * pBitmap->__u32PixelWidthOfBuffer + static_cast<U32>(dx)] =
                pSrc[static_cast<U32>(srcH - 1 - y) * srcStride + static_cast<U32>(x)];
        }
    }
    // Marks the cursor's column with a bar across the lower and the upper edge of the window, 25
    // pixels outside the picture and 13 inside. The limits keep all 4 pixels of its width between
    // the pane's edges.
    const S32 m = cx >= z.s32RightEdge - 3 ? z.s32RightEdge - 3 : std::max(cx - 1, z.s32LeftEdge + 1);
    for (S32 yBar : {wy - 25, wy + zh - 13}) {
        vBox(pBitmap, m - 1, yBar, 4, 38, SONAR_COLOR_HIGHLIGHT);
        vBox(pBitmap, m, yBar + 1, 2, 36, SONAR_COLOR_BOTTOM);
    }
    // The same for the cursor's row, across the left and right edges. For cy 200 the bar starts at
    // 198 and its core covers 199 and 200.
    const S32 n = cy >= z.s32TopEdge - 3 ? z.s32TopEdge - 3 : (cy < 2 ? 1 : cy - 1);
    const S32 y0 = n > z.s32BottomEdge + 1 ? n - 1 : z.s32BottomEdge + 1;
    for (S32 xBar : {wx - 25, wx + zw - 13}) {
        vBox(pBitmap, xBar, y0, 38, 4, SONAR_COLOR_HIGHLIGHT);
        vBox(pBitmap, xBar + 1, y0 + 1, 36, 2, SONAR_COLOR_BOTTOM);
    }
    if (ps32DiZoomFactor != nullptr) *ps32DiZoomFactor = z.s32ZoomFactor;
    if (ps32TopOffset != nullptr) *ps32TopOffset = z.s32TopOffset;
    return TRUE;
}

namespace {

// The panel's texts in the language they were last fetched in: title, the
// three item names, and the sharpness names by value.
G_TEXT s_aEnhanceText[4];
G_TEXT s_aSharpnessText[4];

// Entry 0 is the title and entries 1 to 3 are indexed by the panel's item number, so their order
// must match the loop in T_N_HISTORY_vRenderDiEnhance. The sharpness names are indexed by the
// filter value.
void vFetchEnhanceTexts()
{
    const G_TEXT aPanel[4] = {DI_Enhance, Sensitivity, Contrast, Sharpness};
    const G_TEXT aSharpness[4] = {Off, Low, Sharpness_Med, High};
    std::copy(std::begin(aPanel), std::end(aPanel), s_aEnhanceText);
    std::copy(std::begin(aSharpness), std::end(aSharpness), s_aSharpnessText);
}

void vLine(BITMAP *pBitmap, S32 x0, S32 y0, S32 x1, S32 y1, U32 entry)
{
    POINT a{x0, y0};
    POINT b{x1, y1};
    G_LINE_vDraw(pBitmap, COLOR_colorEntry(entry), &a, &b);
}

void vPanelText(BITMAP *pBitmap, S32 x, S32 y, const FONT_DEF *pF, G_TEXT text, U32 entry)
{
    POINT a{x, y};
    G_STRING_vPut(pBitmap, COLOR_colorEntry(entry), &a, pF, text);
}

void vOutline(BITMAP *pBitmap, S32 x, S32 y, U32 w, U32 h, U32 entry)
{
    POINT a{x, y};
    G_BOX_vDraw(pBitmap, COLOR_colorEntry(entry), &a, w, h);
}

// The bar works on unsigned values from lo to hi, while textLo and textHi are only what is printed
// at its ends. A range with negative values is therefore shifted by the caller. The value is
// limited first so that it cannot leave the bar.
void vProgress(BITMAP *pBitmap, S32 x, S32 y, S32 value, S32 lo, S32 hi, S32 textLo, S32 textHi)
{
    M_PROGRESS_BAR_PARAMETERS params{};
    params.minValue.u32Val = static_cast<U32>(lo);
    params.maxValue.u32Val = static_cast<U32>(hi);
    params.stepValue.u32Val = 1;
    std::snprintf(params.minString, sizeof params.minString, "%d", textLo);
    std::snprintf(params.maxString, sizeof params.maxString, "%d", textHi);
    U_WSTRING_vReplaceNarrowWithWide(params.minString);
    U_WSTRING_vReplaceNarrowWithWide(params.maxString);
    DB_DATA_TYPE v{};
    v.u32Val = static_cast<U32>(std::clamp(value, lo, hi));
    U_MENU_vDrawControlProgressBar(pBitmap, POINT{x, y}, v, &params, DF_UNSIGNED32, 132, 24);
}

} // namespace

void T_N_HISTORY_vRenderDiEnhance(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const S32 origin = static_cast<S32>(SHELL_INFO_u32XOrigin());
    const S32 x0 = origin + (534 - origin) / 2;
    // The second condition covers the first drawing ever, when no text has been fetched yet. A
    // change of language needs s_bDiEnhanceModeNeedsInit to be set again.
    if (g_tHistView.s_bDiEnhanceModeNeedsInit != FALSE || s_aEnhanceText[0].pc() == nullptr) {
        vFetchEnhanceTexts();
        g_tHistView.s_bDiEnhanceModeNeedsInit = FALSE;
    }
    vOutline(pBitmap, x0, 0, 266, 195, 32);
    vBox(pBitmap, x0 + 1, 1, 264, 193, 237);
    vBox(pBitmap, x0 + 1, 162, 264, 31, 238);
    vLine(pBitmap, x0 + 264, 192, x0 + 264, 162, 239);
    vLine(pBitmap, x0 + 1, 162, x0 + 1, 193, 236);
    vLine(pBitmap, x0 + 1, 193, x0 + 263, 193, 236);
    vLine(pBitmap, x0 + 2, 163, x0 + 264, 163, 239);
    vLine(pBitmap, x0 + 1, 162, x0 + 264, 162, 32);
    const BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    vPanelText(pBitmap, x0 + 10, 170, bWide != FALSE ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr,
               s_aEnhanceText[0], SONAR_COLOR_HIGHLIGHT);
    const FONT_DEF *pLabel = bWide != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    const FONT_DEF *pValue = bWide != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    S32 s32Sens = 10;
    U32 u32Contrast = 10;
    H_DATABASE_bFetchS32(FCID("SDSS"), &s32Sens, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("SDSN"), &u32Contrast, nullptr, nullptr);
    // Limited to the four names, since it is used as an index below.
    const U32 u32Sharp = std::min<U32>(g_tHistInfo.s_u32KeelsightFilter, 3);
    vLine(pBitmap, x0 + 10, 108, x0 + 254, 108, 236);
    vLine(pBitmap, x0 + 10, 54, x0 + 254, 54, 236);
    const S32 focus = std::clamp(g_tHistTask.s_s32DiActiveDialogItem, 1, 3);
    for (S32 item = 1; item <= 3; ++item) {
        // Each item has a band 54 rows high, counted from the bottom: item 1 starts at 108, item 2
        // at 54 and item 3 at 0. The title strip begins above them at 162.
        const S32 band = (3 - item) * 54;
        vPanelText(pBitmap, x0 + 10, band + 32, pLabel, s_aEnhanceText[item], SONAR_COLOR_HIGHLIGHT);
        char acNumber[16];
        std::snprintf(acNumber, sizeof acNumber, "%d", item == 1 ? s32Sens : static_cast<S32>(u32Contrast));
        // value is taken from this object, so it has to stay in scope until value has been drawn.
        const G_STRING_IN_FORM number(acNumber);
        const G_TEXT value = item == 3 ? s_aSharpnessText[u32Sharp] : number.text();
        const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pValue, value));
        S32 yValue = band + 8;
        if (item == focus) {
            // The focused item's value moves up beside its name, which frees the lower part of the
            // band for the bar.
            yValue = band + 32;
            if (item == 1) {
                // Sensitivity runs from -10 to 20, so 11 is added to fit the unsigned bar: -10
                // becomes 1 and 20 becomes 31, while the ends still read -10 and 20.
                vProgress(pBitmap, x0 + 67, 108, s32Sens + 11, 1, 31, -10, 20);
            } else if (item == 2) {
                vProgress(pBitmap, x0 + 67, 54, static_cast<S32>(u32Contrast), 1, 20, 1, 20);
            } else {
                const S32 cxName = x0 + 133 - w / 2;
                vPanelText(pBitmap, cxName, 9, pValue, value, SONAR_COLOR_HIGHLIGHT);
                // An arrow appears only on a side where another value exists: at Off just the
                // right one, at High just the left one.
                if (u32Sharp < 3) {
                    POINT a{cxName + w + 3, 2};
                    G_ICON_vPut(pBitmap, &OV_Zanto_Selection_Arrow_Right, &a);
                }
                if (u32Sharp > 0) {
                    POINT a{cxName - 3 - static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Selection_Arrow_Left)), 2};
                    G_ICON_vPut(pBitmap, &OV_Zanto_Selection_Arrow_Left, &a);
                }
            }
            // Three outlines, each one pixel further in, make the focus frame 3 pixels thick.
            for (S32 k = 0; k < 3; ++k) {
                vOutline(pBitmap, x0 + 1 + k, band + k, static_cast<U32>(264 - 2 * k), static_cast<U32>(54 - 2 * k), 241);
            }
        }
        // A focused sharpness has already been drawn in the middle, between its arrows; everything
        // else is aligned to the right at x0 + 254.
        if (!(item == 3 && item == focus)) {
            vPanelText(pBitmap, x0 + 254 - w, yValue, pValue, value, 241);
        }
    }
}
