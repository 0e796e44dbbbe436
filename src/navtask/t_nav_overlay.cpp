// The chart navigation overlay, once per frame and pane on the view task:
// tracks and routes under RES_NAV_DATA, then the boat and the north-up
// indicator outside it.
#include "t_nav_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "g_icons.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "shell_peers.h"
#include "t_chart_peers.h"
#include "t_nav_boat.h"
#include "t_nav_lines.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "t_nav_waypoints.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

void vRenderSavedTracks(NAV_VIEW_INFO *pNVI)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const S32 nLimit = T_NAV_nClipLimitMM(pNVI);
    S32 nIndex = -1;
    TRACK_HEADER *pHeader = nullptr;
    while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, nLimit, &nIndex, &pHeader)) {
        TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(nIndex);
        if (pTrack != nullptr) {
            T_NAV_vRenderTrack(pTrack, pNVI, FALSE, static_cast<U32>(T_NAV_nGetTrackStyle(static_cast<U32>(nIndex))),
                               static_cast<U32>(T_NAV_nGetTrackColor(static_cast<U32>(nIndex))));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void vRenderAllSavedRoutes(NAV_VIEW_INFO *pNVI)
{
    S32 nTravelled = -1;
    (void)H_DATABASE_bFetchS32(FCID("CCRT"), &nTravelled, nullptr, nullptr);
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        ROUTE *pRoute = T_NAV_pGetRoute(i);
        if (pRoute != nullptr && pRoute->nCount != 0 && !pRoute->bHide && static_cast<S32>(i) != nTravelled) {
            T_NAV_vRenderSavedRoute(pRoute, pNVI, FALSE);
        }
    }
    U32 u32Cursor = 0xFFFF;
    (void)H_DATABASE_bFetchU32(FCID("ICWP"), &u32Cursor, nullptr, nullptr);
    if (u32Cursor != 0xFFFF) {
        const S32 nRoute = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(static_cast<S32>(u32Cursor));
        ROUTE *pRoute = nRoute >= 0 ? T_NAV_pGetRoute(static_cast<U32>(nRoute)) : nullptr;
        if (pRoute != nullptr && pRoute->nCount != 0 && !pRoute->bHide) {
            T_NAV_vRenderSavedRoute(pRoute, pNVI, TRUE);
        }
    }
}

void vRenderOrientationText(NAV_VIEW_INFO *pNVI, BOOLEAN bCourseUp)
{
    BITMAP *pB = pNVI->pBitmap;
    MENU_TEXT pText = N_up;
    if (bCourseUp) {
        float fCompass = 0.0F;
        BOOLEAN bValid = FALSE;
        pText = (H_DATABASE_bFetchFloat(FCID("IHDC"), &fCompass, &bValid, nullptr) && bValid) ? H_up
                                                                                              : COG_Orientation;
    }
    const S32 bw = NupBox.nWidth;
    const S32 bh = NupBox.nHeight;
    const S32 aw = NupArrow.nWidth;
    S32 nView = UNKNOWN_VIEW;
    (void)H_DATABASE_bFetchS32(FCID("CVEW"), &nView, nullptr, nullptr);
    POINT at{};
    if (nView == CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY || nView == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY) {
        at = {pNVI->nWindowWidth - bw - aw / 2 - 4, pB->s32ClipBottom + bh / 2 + 19};
    } else {
        at = {pNVI->nWindowWidth + pB->s32ClipLeft - bw - aw / 2 - 4, pB->s32ClipBottom + bh / 2 + 19};
        const LAYER_ID eView = nView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : static_cast<LAYER_ID>(nView);
        if (T_NAV_bIsMyInstrumentView(eView)) {
            at.y += 86;
        }
    }
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    G_STRING_vPut(pB, gCOLOR_pcolColorTable[35], &at, pFont, U_LANG_pcText(pText));
}

void vRenderWaypoints(NAV_VIEW_INFO *pNVI, BOOLEAN bLeftPane)
{
    const S32 *pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    S32 nIndex = -1;
    WAYPOINT *pWaypoint = nullptr;
    while (T_NAV_bScanWaypoints(&nIndex, &pWaypoint, FALSE)) {
        if (pWaypoint == nullptr || pWaypoint->bHide) {
            continue;
        }
        if (pWaypoint->u8Status != NAV_SLOT_TEMPORARY &&
            !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(static_cast<U32>(nIndex))) {
            continue;
        }
        const S32 nDeclutter =
            (pDeclutter != nullptr && nIndex >= 0 && nIndex < static_cast<S32>(NAV_WAYPOINT_SLOTS)) ? pDeclutter[nIndex]
                                                                                                  : 0x7FFFFFFF;
        T_NAV_vRenderWaypoint(nIndex, pWaypoint, pNVI, nDeclutter);
    }
}

// One record per proximity entry, nearest last so that it lies on top.
struct PROXIMITY_RECORD {
    float fDistBoat;
    float fDistCenter;
    POINT pt;
};
static_assert(sizeof(PROXIMITY_RECORD) == 16);

void vRenderProximityFlags(NAV_VIEW_INFO *pNVI, BOOLEAN bCursor)
{
    const U32 u32Count = T_NAV_u32ProximityCount();
    if (u32Count == 0) {
        return;
    }
    std::vector<PROXIMITY_RECORD> records;
    records.reserve(u32Count);
    const U16 *pTable = T_NAV_pu16ProximityTable();
    for (U32 i = 0; i < u32Count; ++i) {
        const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(pTable[i]);
        if (pWaypoint == nullptr) {
            continue;
        }
        records.push_back({T_NAV_fDistanceBetweenPoints(&pNVI->ptBoatMM, &pWaypoint->pt),
                           T_NAV_fDistanceBetweenPoints(&pNVI->ptCenterMM, &pWaypoint->pt), pWaypoint->pt});
    }
    std::qsort(records.data(), records.size(), sizeof(PROXIMITY_RECORD),
               bCursor ? T_NAV_iProximitySortCenter : T_NAV_iProximitySortBoat);
    const size_t nKept = std::min<size_t>(records.size(), 10);
    for (size_t i = nKept; i-- > 0;) {
        POINT px = T_NAV_ptOffsetToPixel(pNVI, T_NAV_ptOffsetFromCenter(pNVI, records[i].pt));
        T_NAV_vDrawProximityFlag(pNVI, &px, bCursor ? records[i].fDistCenter : records[i].fDistBoat);
    }
}

} // namespace

POINT T_NAV_ptOffsetFromCenter(const NAV_VIEW_INFO *pNVI, POINT ptMM)
{
    S64 dx = static_cast<S64>(ptMM.x) - pNVI->ptCenterMM.x;
    if (dx > NAV_HALF_WORLD_MM) {
        dx -= NAV_WORLD_MM;
    } else if (dx < -NAV_HALF_WORLD_MM) {
        dx += NAV_WORLD_MM;
    }
    S64 dy = static_cast<S64>(ptMM.y) - pNVI->ptCenterMM.y;
    // Beyond any clip limit either way; kept in 32 bits.
    dx = std::clamp<S64>(dx, -0x3FFFFFFF, 0x3FFFFFFF);
    dy = std::clamp<S64>(dy, -0x3FFFFFFF, 0x3FFFFFFF);
    return POINT{static_cast<S32>(dx), static_cast<S32>(dy)};
}

S32 T_NAV_nClipLimitMM(const NAV_VIEW_INFO *pNVI)
{
    return 838860800 / pNVI->nPixelsPerMMM;
}

BOOLEAN T_NAV_bInsideClipLimit(const NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    const S32 n = T_NAV_nClipLimitMM(pNVI);
    return (ptOffset.x > -n && ptOffset.x < n && ptOffset.y > -n && ptOffset.y < n) ? TRUE : FALSE;
}

POINT T_NAV_ptOffsetToPixel(const NAV_VIEW_INFO *pNVI, POINT ptOffset)
{
    U_NAV_vConvertMMToPixel(&ptOffset, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    return ptOffset;
}

const WAYPOINT *T_NAV_pGetUsedWaypoint(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return nullptr;
    }
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Slot);
    if (pWaypoint == nullptr || (pWaypoint->u8Status != NAV_SLOT_WAYPOINT &&
                                 pWaypoint->u8Status != NAV_SLOT_TEMPORARY && pWaypoint->u8Status != NAV_SLOT_MOB)) {
        return nullptr;
    }
    return pWaypoint;
}

void T_NAV_vResetPen(NAV_VIEW_INFO *pNVI)
{
    GR_CONTEXT *gc = &pNVI->GrContext;
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
    (void)gr_SetPatternStatus(gc, 0);
}

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane)
{
    (void)bRenderCursorWaypoint;
    BOOLEAN bCursor = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr);
    T_NAV_vInitLinePatterns();
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vClearProximityTable();
    T_NAV_vRenderWaypointGrid(pNVI);
    T_NAV_vRenderRoute(pNVI);
    vRenderSavedTracks(pNVI);
    U32 u32Style = 2;
    U32 u32Colour = 9;
    (void)H_DATABASE_bFetchU32(FCID("SNCP"), &u32Style, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SNCC"), &u32Colour, nullptr, nullptr);
    T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, u32Style, u32Colour);
    vRenderAllSavedRoutes(pNVI);
    T_NAV_vRenderRoute(pNVI);
    vRenderWaypoints(pNVI, bLeftPane);
    vRenderProximityFlags(pNVI, bCursor);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);

    T_NAV_vRenderBoat(pNVI);
    BOOLEAN bNup = FALSE;
    BOOLEAN bCourseUp = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCUV"), &bCourseUp, nullptr, nullptr);
    if (H_DATABASE_bFetchBoolean(FCID("SNUP"), &bNup, nullptr, nullptr) && bNup) {
        T_NAV_vRenderNupArrow(pNVI);
        vRenderOrientationText(pNVI, bCourseUp);
    }
}
