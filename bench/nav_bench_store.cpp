/*
 * Fills the shared waypoint and route tables with computed contents that come out the same on each
 * run. Groups have no table of their own here: their headers and bodies are laid over waypoint
 * slots, so a caller must keep waypoints, headers and chains in separate slots. Clearing comes
 * first, because the later writers leave some fields of a slot as they were.
 */
#include "nav_bench_store.h"

#include <cstdio>
#include <cstring>

#include "bench_host_root.h"
#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"

bool BenchNavStart(bool bFonts)
{
    if (BenchHostRoot().empty()) {
        return false;
    }
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    if (bFonts) {
        (void)G_TRUETYPE_bInit();
    }
    return true;
}

void BenchNavClearStore()
{
    using namespace nav_store;
    std::memset(s_Waypoint, 0, sizeof s_Waypoint);
    std::memset(s_Route, 0, sizeof s_Route);
}

void BenchNavScatteredWaypoints(U16 u16Count)
{
    using namespace nav_store;
    for (U16 i = 0; i < u16Count; ++i) {
        WAYPOINT &w = s_Waypoint[i];
        // The product wraps modulo 2^32 and the shift leaves 25 bits: slot 1 gives 20737779, hence
        // the name "P0737779".
        const U32 u32Mix = (i * 2654435761U) >> 7;
        w.u8Status = NAV_SLOT_WAYPOINT;
        w.u8Icon = static_cast<U8>(u32Mix % NAV_ICON_COUNT);
        w.u32DateTime = 1000 + u32Mix % 100000;
        w.pt = {static_cast<S32>(u32Mix % 200000) - 100000, static_cast<S32>((u32Mix >> 8) % 200000) - 100000};
        std::snprintf(w.sName, sizeof w.sName, "P%07u", static_cast<unsigned>(u32Mix % 10000000));
    }
}

void BenchNavFullRoutes(U16 u16Waypoints)
{
    using namespace nav_store;
    for (U16 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
        ROUTE &route = s_Route[r];
        route.nCount = NAV_ROUTE_WAYPOINTS;
        route.u32DateTime = 5000 + r;
        std::snprintf(route.sName, sizeof route.sName, "Route %u", static_cast<unsigned>(r));
        for (U32 k = 0; k < NAV_ROUTE_WAYPOINTS; ++k) {
            // u16Waypoints must not be 0. With 2700, entry 49 of route 49 is 2597 + 343 = 2940,
            // which wraps to slot 240.
            route.anWaypoint[k] = static_cast<U16>((r * 53 + k * 7) % u16Waypoints);
        }
    }
}

bool BenchNavWriteGroup(const BENCH_NAV_GROUP &tGroup, const std::vector<U16> &vItems, U16 u16MinBodies,
                        U16 *pu16NextBody)
{
    using namespace nav_store;
    const size_t nNeeded = (vItems.size() + NAV_GROUP_BODY_ITEMS - 1) / NAV_GROUP_BODY_ITEMS;
    const size_t nBodies = nNeeded > u16MinBodies ? nNeeded : u16MinBodies;
    // Checked before the first write, so a refusal leaves the header slot and the caller's cursor
    // untouched.
    if (*pu16NextBody + nBodies > NAV_WAYPOINT_SLOTS) {
        return false;
    }
    GROUP_SLOT *pHeader = reinterpret_cast<GROUP_SLOT *>(&s_Waypoint[tGroup.u16HeaderSlot]);
    pHeader->header.u8Status = NAV_SLOT_GROUP_HEADER;
    pHeader->header.bHide = tGroup.bHidden ? 1 : 0;
    pHeader->header.u32DateTime = tGroup.u32DateTime;
    pHeader->header.u16ParentIndex = tGroup.u16Parent;
    // Must read the cursor before the loop below advances it.
    pHeader->header.u16FirstBodyIndex =
        nBodies > 0 ? static_cast<U16>(NAV_UID_GROUP | *pu16NextBody) : static_cast<U16>(NAV_UID_NONE);
    std::snprintf(pHeader->header.sName, sizeof pHeader->header.sName, "%s", tGroup.pcName);
    for (size_t b = 0; b < nBodies; ++b) {
        const U16 u16Body = (*pu16NextBody)++;
        GROUP_SLOT *pBody = reinterpret_cast<GROUP_SLOT *>(&s_Waypoint[u16Body]);
        pBody->body.u8Status = NAV_SLOT_GROUP_BODY;
        pBody->body.u16NextIndex = b + 1 < nBodies ? static_cast<U16>(NAV_UID_GROUP | (u16Body + 1)) : NAV_UID_NONE;
        for (size_t k = 0; k < NAV_GROUP_BODY_ITEMS; ++k) {
            const size_t nItem = b * NAV_GROUP_BODY_ITEMS + k;
            // Spare places need the explicit none value, as a 0 would link waypoint 0.
            pBody->body.u16Item[k] = nItem < vItems.size() ? vItems[nItem] : NAV_UID_NONE;
        }
    }
    return true;
}
