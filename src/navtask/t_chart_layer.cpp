// The saved-track layer of the chart panes: the saved picture with the saved
// tracks drawn over it. Over a full store the saved tracks are a third of a
// frame (ten files read and some hundred thousand points walked), yet they
// change only with the store, the view or the palette; a frame whose tracks
// would come out as last time copies them from here instead.
//
// Only the saved tracks are kept. Everything drawn after them in a frame
// (the current track, the routes, the waypoints with their outlined names,
// the flags, the boat) lies over the current track, which moves every
// second, and the names blend into what is under them: kept apart, they
// would not come out as the frame draws them. Everything drawn before them
// (AIS targets, rings, the trolling grid, alarm circles, the current route)
// is the frame's own: the layer is used only when those left the pane as
// the saved picture, so a frame with the layer is the frame without it,
// pixel for pixel.
//
// View task only, like the saved picture it is drawn over (t_chart.cpp).
#include "t_chart.h"
#include "t_chart_cache.h"

#include <cstring>

#include "color.h"
#include "h_database.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_overlay.h"
#include "t_nav_twr.h"
#include "u_assert.h"

namespace {

// Physical rows like s_SavedBuffer, and as large: a fixed array of its own,
// as the saved picture is.
U16 s_TrackLayer[chart_cache::SCREEN_WIDTH * chart_cache::SCREEN_HEIGHT];

// Everything the saved tracks' pixels depend on, as bytes: the pane and its
// projection, the saved picture under them, the item files they are read
// from, which tracks are shown with which pen, the palette and the drawing
// context's settings before them. Equal keys draw equal pixels.
struct LAYER_KEY {
    static constexpr size_t kBytes = 2048;
    U8 au8[kBytes];
    size_t uUsed;

    void vPut(const void *pv, size_t n)
    {
        ASSERT(uUsed + n <= kBytes);
        std::memcpy(au8 + uUsed, pv, n);
        uUsed += n;
    }

    bool bEquals(const LAYER_KEY &other) const
    {
        return uUsed == other.uUsed && std::memcmp(au8, other.au8, uUsed) == 0;
    }
};

LAYER_KEY s_Key{};         // what the layer was drawn for
LAYER_KEY s_NewKey{};      // the frame's, built here rather than on the stack
BOOLEAN s_bDrawn = FALSE;  // the layer holds a drawing for s_Key
GR_CONTEXT s_GcAfter{};    // the context as the drawing left it
U32 s_u32Uses = 0;         // frames that took the layer (tests)

// The layer covers the screen; a pane of another bitmap draws its own.
bool bScreenPane(const BITMAP *pPane)
{
    return pPane->pixels_wide == chart_cache::SCREEN_WIDTH &&
           pPane->pixels_high_full_screen == chart_cache::SCREEN_HEIGHT;
}

void vMakeKey(const NAV_VIEW_INFO *pNVI, LAYER_KEY *pKey)
{
    pKey->uUsed = 0;
    const BITMAP *pPane = pNVI->pBitmap;
    const S32 as32View[] = {pPane->s32ClipLeft,
                            pPane->s32ClipRight,
                            pPane->s32ClipTop,
                            pPane->s32ClipBottom,
                            pPane->pixels_wide,
                            pPane->pixels_high,
                            pPane->pixels_high_full_screen,
                            static_cast<S32>(pPane->__u32PixelWidthOfBuffer),
                            pNVI->ptCenterMM.x,
                            pNVI->ptCenterMM.y,
                            pNVI->CenterOffset.x,
                            pNVI->CenterOffset.y,
                            pNVI->nPixelsPerMMM,
                            pNVI->nChartRotation,
                            pNVI->nChartScale,
                            static_cast<S32>(chart_cache::s_u32PictureSaves),
                            static_cast<S32>(T_NAV_NVRAM_u32ItemChanges())};
    pKey->vPut(as32View, sizeof as32View);
    pKey->vPut(&pNVI->RotContext, sizeof pNVI->RotContext);
    // The context's bytes but its buffer, which is the frame's page.
    GR_CONTEXT gc;
    std::memcpy(&gc, &pNVI->GrContext, sizeof gc);
    gc.vsptr = nullptr;
    pKey->vPut(&gc, sizeof gc);
    U32 u32Palette = 0;
    const BOOLEAN bPalette = H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr);
    const U32 au32Palette[] = {static_cast<U32>(bPalette), u32Palette};
    pKey->vPut(au32Palette, sizeof au32Palette);
    pKey->vPut(gCOLOR_pcolColorTable + (256 - GL_PALETTE_ENTRIES), GL_PALETTE_ENTRIES * sizeof(COLOR));
    S32 nIndex = -1;
    TRACK_HEADER *pHeader = nullptr;
    while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, T_NAV_nClipLimitMM(pNVI), &nIndex, &pHeader)) {
        const S32 as32Track[] = {nIndex, T_NAV_nGetTrackStyle(static_cast<U32>(nIndex)),
                                 T_NAV_nGetTrackColor(static_cast<U32>(nIndex))};
        pKey->vPut(as32Track, sizeof as32Track);
    }
}

} // namespace

void T_CHART_vDrawSavedTracks(NAV_VIEW_INFO *pNVI, void (*pfnDraw)(NAV_VIEW_INFO *pNVI))
{
    BITMAP *pPane = pNVI->pBitmap;
    if (!bScreenPane(pPane) || !chart_cache::bPaneHolds(pPane, chart_cache::s_SavedBuffer)) {
        pfnDraw(pNVI);
        return;
    }
    vMakeKey(pNVI, &s_NewKey);
    if (s_bDrawn && s_NewKey.bEquals(s_Key)) {
        chart_cache::vCopyPaneStore(pPane, s_TrackLayer, FALSE);
        // What comes next draws with the context the tracks left.
        const VSCREENPTR pBuffer = pNVI->GrContext.vsptr;
        pNVI->GrContext = s_GcAfter;
        pNVI->GrContext.vsptr = pBuffer;
        ++s_u32Uses;
        return;
    }
    pfnDraw(pNVI);
    chart_cache::vCopyPaneStore(pPane, s_TrackLayer, TRUE);
    s_GcAfter = pNVI->GrContext;
    std::memcpy(&s_Key, &s_NewKey, sizeof s_Key);
    s_bDrawn = TRUE;
}

void T_CHART_vForgetTrackLayer(void)
{
    s_bDrawn = FALSE;
}

U32 T_CHART_u32TrackLayerUsesForTest(void)
{
    return s_u32Uses;
}
