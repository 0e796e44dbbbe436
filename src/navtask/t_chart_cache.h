// The picture cache that the plotter, highway and popup charts share (all on
// the view task): one saved screen of background and grid, the main and
// left invalidation states, the layer that last drew, and the popup flag
// that the menu task sets.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "nv_types.h"
#include "t_chart.h"
#include "u_datum.h"
#include "u_view.h"

namespace chart_cache {

inline constexpr S32 SCREEN_WIDTH = 800;
inline constexpr S32 SCREEN_HEIGHT = 480;

extern U16 s_SavedBuffer[SCREEN_WIDTH * SCREEN_HEIGHT]; // physical rows, view task only
// Saves into s_SavedBuffer so far (vCopyPane with bSave), view task only:
// what was drawn over the saved picture is current while it stays the same.
extern U32 s_u32PictureSaves;
extern CHART_BITMAP_STATE s_stateMain;
extern CHART_BITMAP_STATE s_stateLeft;
extern LAYER_ID s_eView;
extern std::atomic<BOOLEAN> s_bHasChartInPopupWindow;

// Grid spacing in degrees by chart scale (index scale - 9).
extern const double dLatLonLineSpacing[15];

// Puts the chart's colour-table sections back when another task loaded the
// standard table over them (the saved picture is then stale).
void vCheckPalettes();
// Calls fn(bitmap row, store row, pixels) for each row of the pane (the
// bitmap's clip rectangle within the screen), the rows at the pane's first
// column; whole rows go as one block when the pane spans the bitmap's width.
// Stops at the first call that returns false; returns whether none did.
template <typename FN>
bool bForPaneRows(BITMAP *pBitmap, U16 *pStore, FN &&fn)
{
    const S32 left = std::max<S32>(pBitmap->s32ClipLeft, 0);
    const S32 right = std::min(std::min<S32>(pBitmap->s32ClipRight, SCREEN_WIDTH - 1), pBitmap->pixels_wide - 1);
    const S32 bottom = std::max<S32>(pBitmap->s32ClipBottom, 0);
    const S32 top = std::min<S32>(pBitmap->s32ClipTop, pBitmap->pixels_high_full_screen - 1);
    if (right < left || top < bottom) {
        return true;
    }
    U16 *pPixels = reinterpret_cast<U16 *>(pBitmap->pBuffer);
    const U32 u32Stride = pBitmap->__u32PixelWidthOfBuffer;
    const S32 rowTop = pBitmap->pixels_high_full_screen - 1 - top;
    const S32 rowBottom = std::min(pBitmap->pixels_high_full_screen - 1 - bottom, SCREEN_HEIGHT - 1);
    if (rowTop < 0 || rowTop > rowBottom) {
        return true;
    }
    if (left == 0 && right == pBitmap->pixels_wide - 1 && u32Stride == SCREEN_WIDTH) {
        return fn(pPixels + static_cast<size_t>(rowTop) * u32Stride, pStore + static_cast<size_t>(rowTop) * SCREEN_WIDTH,
                  static_cast<size_t>(rowBottom - rowTop + 1) * SCREEN_WIDTH);
    }
    const size_t n = static_cast<size_t>(right - left + 1);
    for (S32 row = rowTop; row <= rowBottom; ++row) {
        if (!fn(pPixels + static_cast<size_t>(row) * u32Stride + left,
                pStore + static_cast<size_t>(row) * SCREEN_WIDTH + left, n)) {
            return false;
        }
    }
    return true;
}

// The bitmap's clip rectangle copied into the saved picture (bSave) or back.
void vCopyPane(BITMAP *pBitmap, BOOLEAN bSave);
// The same between the bitmap and another screen-sized store of physical rows.
void vCopyPaneStore(BITMAP *pBitmap, U16 *pStore, BOOLEAN bSave);
// Whether the bitmap's clip rectangle holds what the store holds there.
BOOLEAN bPaneHolds(BITMAP *pBitmap, const U16 *pStore);
// The clip rectangle of w filled with colour-table entry u32Colour.
void vFillPane(BITMAP *pBitmap, const WINDOW_LOCATION &w, U32 u32Colour = 100);

// The pane's bitmap (the frame's, clipped to w) and a chart-drawing context
// on the frame clipped to the pane; sets nWindowWidth.
void vInitPane(NAV_VIEW_INFO *pNVI, BITMAP *pBitmap, BITMAP *pPane, const WINDOW_LOCATION &w);
// A full render's background, grid and scale bar (at the right edge in the
// instrument views, else at the left), the bar centred on row nBarY.
void vRenderBackground(NAV_VIEW_INFO *pNVI, const WINDOW_LOCATION &w, LAYER_ID eView, S32 nBarY);

// A new layer (remembered) or a pending invalidation (consumed) forces a
// full render: the saved picture is marked empty.
BOOLEAN bFullRenderDue(LAYER_ID eView);
// The pane centre in degrees of the user's datum ("SDTM", else datum 0), in
// which the grid lines are spaced; FALSE when it has no degrees.
BOOLEAN bGridCentre(const NAV_VIEW_INFO *pNVI, POSITION *pCentre, DATUM_PLANE *pDatum);

} // namespace chart_cache
