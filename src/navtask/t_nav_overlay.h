// The chart navigation overlay: everything navigation puts on a chart pane
// (tracks, routes, waypoints, the boat, the north-up indicator), drawn once
// per frame on the view task, and the geometry conventions every element
// renderer shares.
#pragma once

#include "t_chart.h"
#include "u_nav.h"
#include "u_nav_twr.h"

// Half the world's width and the whole of it, Mercator metres.
inline constexpr S32 NAV_HALF_WORLD_MM = 20038300;
inline constexpr S32 NAV_WORLD_MM = 40076600;

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The saved tracks near the pane, each in its own style and colour (the
// overlay's first step; bRadar changes nothing).
void T_NAV_vRenderSavedTracks(NAV_VIEW_INFO *pNVI, BOOLEAN bRadar);
// The boat and the listed items (uids, ended by 0xFFFF) in a popup chart.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsSelected);

// Offset of a position from the pane centre, x the short way across 180.
POINT T_NAV_ptOffsetFromCenter(const NAV_VIEW_INFO *pNVI, POINT ptMM);
// The offset 800 pixels from the centre, Mercator metres.
S32 T_NAV_nClipLimitMM(const NAV_VIEW_INFO *pNVI);
// Strictly inside the clip limit on both axes.
BOOLEAN T_NAV_bInsideClipLimit(const NAV_VIEW_INFO *pNVI, POINT ptOffset);
// An offset turned into the pane's pixel.
POINT T_NAV_ptOffsetToPixel(const NAV_VIEW_INFO *pNVI, POINT ptOffset);

// The arithmetic of T_NAV_ptOffsetFromCenter and T_NAV_ptOffsetToPixel
// (which call it), for the many points of one pane (a track's): the view's
// constants are read once and each point costs no call.
struct T_NAV_PROJECTOR {
    POINT ptCentre;                  // the pane centre, Mercator metres
    U_NAV_PIXEL_PROJECTOR Pixel;     // offset -> pixel

    explicit T_NAV_PROJECTOR(const NAV_VIEW_INFO *pNVI)
        : ptCentre(pNVI->ptCenterMM), Pixel(&pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM)
    {
    }

    // Offset of ptMM from ptCentreMM, x the short way across 180 degrees.
    static POINT ptOffsetFrom(POINT ptCentreMM, POINT ptMM)
    {
        S64 dx = S64{ptMM.x} - ptCentreMM.x;
        if (dx > NAV_HALF_WORLD_MM) {
            dx -= NAV_WORLD_MM;
        } else if (dx < -NAV_HALF_WORLD_MM) {
            dx += NAV_WORLD_MM;
        }
        S64 dy = S64{ptMM.y} - ptCentreMM.y;
        // Beyond any clip limit either way; kept in 32 bits.
        dx = dx < -0x3FFFFFFF ? -0x3FFFFFFF : (dx > 0x3FFFFFFF ? 0x3FFFFFFF : dx);
        dy = dy < -0x3FFFFFFF ? -0x3FFFFFFF : (dy > 0x3FFFFFFF ? 0x3FFFFFFF : dy);
        return POINT{static_cast<S32>(dx), static_cast<S32>(dy)};
    }

    POINT ptOffset(POINT ptMM) const { return ptOffsetFrom(ptCentre, ptMM); }

    POINT ptPixel(POINT ptOffset) const { return Pixel.ptPixel(ptOffset); }
};

// Calls fn(offset, type) for every point of a track in order, the offset
// from the pane centre as T_NAV_ptOffsetFromCenter gives it. A track holds
// tens of thousands of points: they are scanned in batches (on the stack,
// small enough for the view task) and offset inline.
template <typename FN>
void T_NAV_vForEachTrackOffset(const TRACK *pTrack, const T_NAV_PROJECTOR &proj, FN &&fn)
{
    constexpr U32 nBatch = 64;
    POINT aPoints[nBatch];
    TRACKPOINT_TYPE aeTypes[nBatch];
    U_NAV_TRACK_SCAN scan;
    U_NAV_vStartTrackScan(&scan);
    for (U32 n = U_NAV_u32ScanTrackBatch(pTrack, &scan, aPoints, aeTypes, nBatch); n > 0;
         n = U_NAV_u32ScanTrackBatch(pTrack, &scan, aPoints, aeTypes, nBatch)) {
        for (U32 i = 0; i < n; i++) {
            fn(proj.ptOffset(aPoints[i]), aeTypes[i]);
        }
    }
}

// The record of a slot that holds a waypoint (stored, temporary or man
// overboard); null for a free slot, a group slot or a number past the table.
const WAYPOINT *T_NAV_pGetUsedWaypoint(U32 u32Slot);
// Puts the context back to the thin solid pen after an element.
void T_NAV_vResetPen(NAV_VIEW_INFO *pNVI);
