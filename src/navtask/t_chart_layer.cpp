// The plotter's kept layers, both drawn over the saved picture and kept
// while nothing they depend on changes (the store, the view, the palette,
// the settings they read):
//
// The saved-track layer: the saved picture with the saved tracks drawn over
// it. Over a full store the saved tracks are a third of a frame (ten files
// read and some hundred thousand points walked); a frame whose tracks would
// come out as last time copies them from here instead. Everything drawn
// before them (AIS targets, rings, the trolling grid, alarm circles, the
// current route) is the frame's own: the layer is used only when those left
// the pane as the saved picture, so a frame with the layer is the frame
// without it, pixel for pixel.
//
// The item layer: what lies over the current track and changes only with
// the store or the view, the saved routes and the waypoints with their
// outlined names (without a current route: it lies between them and moves
// with the boat). The names blend into what is under them and the current
// track moves every second, so the frame cannot take their pixels as they
// are where the track runs under them. Their drawing is one function of the
// pixel under it at each pixel, though: where the current track left the
// saved-track layer as it was, the frame is the items drawn over that layer;
// where it drew, its pen's one colour lies under them, and the frame is the
// items drawn over a pane of that colour. Both pictures are kept (two more
// pages); each frame draws the current track, compares the pane with the
// saved-track layer and takes every pixel from the one or the other. A
// frame whose current track drew in more than one colour draws the items
// itself. The item layer is drawn on the second frame with the same inputs
// (three drawings of the items), so that a view that moves every frame
// costs little more than drawing them.
//
// View task only, like the saved picture they are drawn over (t_chart.cpp).
#include "t_chart.h"
#include "t_chart_cache.h"

#include <cstring>

#include "color.h"
#include "h_database.h"
#include "t_nav_group_visible.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_overlay.h"
#include "t_nav_twr.h"
#include "t_nav_waypoints.h"
#include "u_assert.h"
#include "u_lang.h"
#include "u_wstring.h"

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
U32 s_u32Draws = 0;        // drawings kept in s_TrackLayer so far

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

// ---- The item layer.

// The saved routes and waypoints over the saved-track layer (s_ItemLayer),
// and over a pane of the current track's colour (s_ItemOverPen); physical
// rows like s_TrackLayer.
U16 s_ItemLayer[chart_cache::SCREEN_WIDTH * chart_cache::SCREEN_HEIGHT];
U16 s_ItemOverPen[chart_cache::SCREEN_WIDTH * chart_cache::SCREEN_HEIGHT];

// Everything the items' pixels depend on besides the saved-track layer's own
// key: the drawing of that layer they lie over, the context the current
// track left, the settings and colours they are drawn with, and the tables
// of the store they are drawn from (compared whole).
struct ITEM_KEY {
    LAYER_KEY settings;
    WAYPOINT aWaypoints[NAV_WAYPOINT_SLOTS];
    ROUTE aRoutes[NAV_ROUTE_SLOTS];
    S32 as32Declutter[NAV_WAYPOINT_SLOTS];
    U8 au8Visible[NAV_WAYPOINT_SLOTS];
};

ITEM_KEY s_ItemKey{};             // what the item layer was drawn for
BOOLEAN s_bItemsDrawn = FALSE;    // the item layer holds a drawing for s_ItemKey
COLOR s_colPen = 0;               // the colour under s_ItemOverPen's items
GR_CONTEXT s_GcAfterItems{};      // the context as the items left it
U16 s_au16Proximity[NAV_WAYPOINT_SLOTS]; // the proximity table they left
U32 s_u32Proximity = 0;
U64 s_u64Pending = 0;             // the inputs of the last frame that drew the items
BOOLEAN s_bPending = FALSE;
U32 s_u32ItemUses = 0;            // frames that took the item layer (tests)

void vForgetItemLayer()
{
    s_bItemsDrawn = FALSE;
    s_bPending = FALSE;
}

// bFetch* of a key as bytes: whether it is there and its value.
template <typename T>
void vPutSetting(LAYER_KEY *pKey, BOOLEAN (*pfnFetch)(FOURCHARID, T *, BOOLEAN *, DB_ATTRIBUTES *), FOURCHARID fcid)
{
    T value{};
    const BOOLEAN bThere = pfnFetch(fcid, &value, nullptr, nullptr);
    pKey->vPut(&bThere, sizeof bThere);
    pKey->vPut(&value, sizeof value);
}

void vMakeItemSettings(const NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane, LAYER_KEY *pKey)
{
    pKey->uUsed = 0;
    const U32 au32Layer[] = {s_u32Draws, static_cast<U32>(bLeftPane)};
    pKey->vPut(au32Layer, sizeof au32Layer);
    GR_CONTEXT gc;
    std::memcpy(&gc, &pNVI->GrContext, sizeof gc);
    gc.vsptr = nullptr;
    pKey->vPut(&gc, sizeof gc);
    pKey->vPut(gCOLOR_pcolColorTable, 256 * sizeof(COLOR));
    const S32 as32Language[] = {nCurrentLanguage(), static_cast<S32>(U_WSTRING_bIsUnicodeLanguage())};
    pKey->vPut(as32Language, sizeof as32Language);
    vPutSetting<S32>(pKey, H_DATABASE_bFetchS32, FCID("CCRT"));
    vPutSetting<U32>(pKey, H_DATABASE_bFetchU32, FCID("ICWP"));
    vPutSetting<U32>(pKey, H_DATABASE_bFetchU32, FCID("SPAL"));
    vPutSetting<BOOLEAN>(pKey, H_DATABASE_bFetchBoolean, FCID("SNWD"));
    vPutSetting<BOOLEAN>(pKey, H_DATABASE_bFetchBoolean, FCID("SNWP"));
    vPutSetting<float>(pKey, H_DATABASE_bFetchFloat, FCID("SNCR"));
    // The speed decides only whether the waypoints go into the proximity
    // table.
    float fSpeed = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("ISPD"), &fSpeed, nullptr, nullptr);
    const BOOLEAN bSlow = fSpeed <= 15.0F ? TRUE : FALSE;
    pKey->vPut(&bSlow, sizeof bSlow);
}

// The visible-group marks of the waypoint slots, as bytes.
U8 s_au8Visible[NAV_WAYPOINT_SLOTS];

void vReadVisible()
{
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
        s_au8Visible[i] = static_cast<U8>(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(i));
    }
}

// Whether the store's tables (s_au8Visible read) are those of the key.
bool bTablesEqual(const ITEM_KEY &key)
{
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
        if (std::memcmp(T_NAV_pGetWaypoint(i), &key.aWaypoints[i], sizeof(WAYPOINT)) != 0) {
            return false;
        }
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        if (std::memcmp(T_NAV_pGetRoute(i), &key.aRoutes[i], sizeof(ROUTE)) != 0) {
            return false;
        }
    }
    return std::memcmp(T_NAV_TWR_pGetDeclutterWaypointTable(FALSE), key.as32Declutter, sizeof key.as32Declutter) == 0 &&
           std::memcmp(s_au8Visible, key.au8Visible, sizeof s_au8Visible) == 0;
}

void vKeepTables(ITEM_KEY *pKey)
{
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
        std::memcpy(&pKey->aWaypoints[i], T_NAV_pGetWaypoint(i), sizeof(WAYPOINT));
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        std::memcpy(&pKey->aRoutes[i], T_NAV_pGetRoute(i), sizeof(ROUTE));
    }
    std::memcpy(pKey->as32Declutter, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE), sizeof pKey->as32Declutter);
    std::memcpy(pKey->au8Visible, s_au8Visible, sizeof s_au8Visible);
}

// A hash of the bytes, on from u64: eight at a time (FNV-1a over words).
U64 u64Hash(U64 u64, const void *pv, size_t n)
{
    const U8 *p = static_cast<const U8 *>(pv);
    for (; n >= 8; p += 8, n -= 8) {
        U64 u64Word = 0;
        std::memcpy(&u64Word, p, 8);
        u64 = (u64 ^ u64Word) * 0x100000001B3ULL;
    }
    for (; n > 0; ++p, --n) {
        u64 = (u64 ^ *p) * 0x100000001B3ULL;
    }
    return u64;
}

// The inputs (settings and tables) as one number: a frame that meets the
// same number as the frame before draws the layer.
U64 u64Inputs(const LAYER_KEY &settings)
{
    U64 u64 = u64Hash(0xCBF29CE484222325ULL, settings.au8, settings.uUsed);
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
        u64 = u64Hash(u64, T_NAV_pGetWaypoint(i), sizeof(WAYPOINT));
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        u64 = u64Hash(u64, T_NAV_pGetRoute(i), sizeof(ROUTE));
    }
    u64 = u64Hash(u64, T_NAV_TWR_pGetDeclutterWaypointTable(FALSE), NAV_WAYPOINT_SLOTS * sizeof(S32));
    return u64Hash(u64, s_au8Visible, sizeof s_au8Visible);
}

// Whether every pixel the current track changed in the pane (where it no
// longer holds the saved-track layer) has colour col.
bool bChangedOnlyTo(BITMAP *pPane, COLOR col)
{
    return chart_cache::bForPaneRows(pPane, s_TrackLayer, [col](U16 *pB, U16 *pL, size_t n) {
        U32 u32Other = 0;
        for (size_t i = 0; i < n; ++i) {
            u32Other |= static_cast<U32>(pB[i] != pL[i]) & static_cast<U32>(pB[i] != col);
        }
        return u32Other == 0;
    });
}

// The colour of the first pixel the current track changed, if any.
bool bFirstChange(BITMAP *pPane, COLOR *pcol)
{
    return !chart_cache::bForPaneRows(pPane, s_TrackLayer, [pcol](U16 *pB, U16 *pL, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (pB[i] != pL[i]) {
                *pcol = pB[i];
                return false;
            }
        }
        return true;
    });
}

// Each pane pixel from the item layer where the current track left the
// saved-track layer as it was, else from the items over its colour.
void vComposeItems(BITMAP *pPane)
{
    (void)chart_cache::bForPaneRows(pPane, s_TrackLayer, [](U16 *pB, U16 *pL, size_t n) {
        const size_t uAt = static_cast<size_t>(pL - s_TrackLayer);
        const U16 *pItems = s_ItemLayer + uAt;
        const U16 *pOverPen = s_ItemOverPen + uAt;
        for (size_t i = 0; i < n; ++i) {
            pB[i] = pB[i] != pL[i] ? pOverPen[i] : pItems[i];
        }
        return true;
    });
}

// Draws the items with the context gc (the frame's buffer kept) and the
// proximity table empty, as the overlay draws them.
void vDrawItems(NAV_VIEW_INFO *pNVI, const GR_CONTEXT &gc, BOOLEAN bLeftPane,
                void (*pfnItems)(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane))
{
    const VSCREENPTR pBuffer = pNVI->GrContext.vsptr;
    pNVI->GrContext = gc;
    pNVI->GrContext.vsptr = pBuffer;
    T_NAV_vClearProximityTable();
    pfnItems(pNVI, bLeftPane);
}

// Draws both item layers from the frame whose pane holds the current track
// over the saved-track layer, in the pen colour col, and leaves in it the
// frame with the items; gc is the context the current track left.
void vDrawItemLayers(NAV_VIEW_INFO *pNVI, const GR_CONTEXT &gc, COLOR col, BOOLEAN bLeftPane,
                     void (*pfnItems)(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane))
{
    BITMAP *pPane = pNVI->pBitmap;
    // The frame waits in s_ItemOverPen while the layers are drawn in the pane.
    chart_cache::vCopyPaneStore(pPane, s_ItemOverPen, TRUE);
    chart_cache::vCopyPaneStore(pPane, s_TrackLayer, FALSE);
    vDrawItems(pNVI, gc, bLeftPane, pfnItems);
    chart_cache::vCopyPaneStore(pPane, s_ItemLayer, TRUE);
    s_GcAfterItems = pNVI->GrContext;
    s_u32Proximity = T_NAV_u32ProximityCount();
    std::memcpy(s_au16Proximity, T_NAV_pu16ProximityTable(), s_u32Proximity * sizeof(U16));
    (void)chart_cache::bForPaneRows(pPane, s_TrackLayer, [col](U16 *pB, U16 *, size_t n) {
        std::fill(pB, pB + n, col);
        return true;
    });
    vDrawItems(pNVI, gc, bLeftPane, pfnItems);
    // The pane holds the items over the pen colour: keep them, and put
    // together the frame from them, the frame waiting and the item layer.
    (void)chart_cache::bForPaneRows(pPane, s_TrackLayer, [](U16 *pB, U16 *pL, size_t n) {
        const size_t uAt = static_cast<size_t>(pL - s_TrackLayer);
        U16 *pOverPen = s_ItemOverPen + uAt;
        const U16 *pItems = s_ItemLayer + uAt;
        for (size_t i = 0; i < n; ++i) {
            const U16 u16Frame = pOverPen[i];
            pOverPen[i] = pB[i];
            pB[i] = u16Frame != pL[i] ? pB[i] : pItems[i];
        }
        return true;
    });
    s_colPen = col;
}

} // namespace

BOOLEAN T_CHART_bDrawSavedTracks(NAV_VIEW_INFO *pNVI, void (*pfnDraw)(NAV_VIEW_INFO *pNVI))
{
    BITMAP *pPane = pNVI->pBitmap;
    if (!bScreenPane(pPane) || !chart_cache::bPaneHolds(pPane, chart_cache::s_SavedBuffer)) {
        pfnDraw(pNVI);
        return FALSE;
    }
    vMakeKey(pNVI, &s_NewKey);
    if (s_bDrawn && s_NewKey.bEquals(s_Key)) {
        chart_cache::vCopyPaneStore(pPane, s_TrackLayer, FALSE);
        // What comes next draws with the context the tracks left.
        const VSCREENPTR pBuffer = pNVI->GrContext.vsptr;
        pNVI->GrContext = s_GcAfter;
        pNVI->GrContext.vsptr = pBuffer;
        ++s_u32Uses;
        return TRUE;
    }
    pfnDraw(pNVI);
    chart_cache::vCopyPaneStore(pPane, s_TrackLayer, TRUE);
    s_GcAfter = pNVI->GrContext;
    std::memcpy(&s_Key, &s_NewKey, sizeof s_Key);
    s_bDrawn = TRUE;
    ++s_u32Draws;
    return TRUE;
}

void T_CHART_vDrawItemsOverTrack(NAV_VIEW_INFO *pNVI, BOOLEAN bFixed, BOOLEAN bLeftPane,
                                 void (*pfnTrack)(NAV_VIEW_INFO *pNVI),
                                 void (*pfnItems)(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane))
{
    pfnTrack(pNVI);
    // The items start from an empty proximity table (the overlay cleared it).
    if (!bFixed || T_NAV_u32ProximityCount() != 0) {
        pfnItems(pNVI, bLeftPane);
        return;
    }
    BITMAP *pPane = pNVI->pBitmap;
    vMakeItemSettings(pNVI, bLeftPane, &s_NewKey);
    vReadVisible();
    if (s_bItemsDrawn && s_NewKey.bEquals(s_ItemKey.settings) && bTablesEqual(s_ItemKey)) {
        if (bChangedOnlyTo(pPane, s_colPen)) {
            vComposeItems(pPane);
            const VSCREENPTR pBuffer = pNVI->GrContext.vsptr;
            pNVI->GrContext = s_GcAfterItems;
            pNVI->GrContext.vsptr = pBuffer;
            T_NAV_vSetProximityTable(s_au16Proximity, s_u32Proximity);
            ++s_u32ItemUses;
            return;
        }
        // The current track drew in another colour: drawn anew once the
        // frames agree again.
        s_bItemsDrawn = FALSE;
    }
    const U64 u64Now = u64Inputs(s_NewKey);
    COLOR col = s_colPen;
    const bool bBuild = s_bPending && u64Now == s_u64Pending;
    if (bBuild && (!bFirstChange(pPane, &col) || bChangedOnlyTo(pPane, col))) {
        const GR_CONTEXT gc = pNVI->GrContext;
        vDrawItemLayers(pNVI, gc, col, bLeftPane, pfnItems);
        std::memcpy(&s_ItemKey.settings, &s_NewKey, sizeof s_NewKey);
        vKeepTables(&s_ItemKey);
        s_bItemsDrawn = TRUE;
        s_bPending = FALSE;
        return;
    }
    pfnItems(pNVI, bLeftPane);
    s_u64Pending = u64Now;
    s_bPending = bBuild ? FALSE : TRUE;
}

void T_CHART_vForgetTrackLayer(void)
{
    s_bDrawn = FALSE;
    vForgetItemLayer();
}

U32 T_CHART_u32TrackLayerUsesForTest(void)
{
    return s_u32Uses;
}

U32 T_CHART_u32ItemLayerUsesForTest(void)
{
    return s_u32ItemUses;
}
