// Fuzz target of the plotter: any bytes become the plotter's settings and
// boat (stored scales out of range, NaN speeds and headings), raw waypoint
// records (unterminated names, icons past the table, any status), raw routes
// (counts past 50, entries naming no waypoint), the current route, the
// rings' and alarm circles' settings and current-track points; one
// frame is drawn into a guarded canvas, which must keep its guards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "color.h"
#include "fuzz_reader.h"
#include "guarded_canvas.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "system_state.h"
#include "t_chart.h"
#include "t_nav.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_nav.h"

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

char s_acRoot[] = "/tmp/chart_overlay_fuzz.XXXXXX";

void s_vRemoveRoot()
{
    std::error_code error;
    std::filesystem::remove_all(s_acRoot, error);
}

void s_vInitOnce()
{
    static bool bDone = false;
    if (bDone) {
        return;
    }
    bDone = true;
    s_vCheck(mkdtemp(s_acRoot) != nullptr);
    std::atexit(s_vRemoveRoot);
    setenv("CORVEL_HOST_ROOT", s_acRoot, 1);
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    // The point-of-sale state writes no item files: every input stays in
    // memory.
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    nav_task::vStartUp();
    COLOR_vSetStandardPalette();
    T_CHART_vLoadPalettes(1);
}

void s_vSetS32(FOURCHARID fcid, S32 v)
{
    H_DATABASE_bUpdateEverythingS32(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetU32(FOURCHARID fcid, U32 v)
{
    H_DATABASE_bUpdateEverythingU32(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetFloat(FOURCHARID fcid, float v)
{
    H_DATABASE_bUpdateEverythingFloat(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetBool(FOURCHARID fcid, BOOLEAN v)
{
    H_DATABASE_bUpdateEverythingBoolean(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    s_vInitOnce();
    test_support::FuzzReader in(data, size);
    T_CHART_vResetForTest();

    // Boat and settings; the boat stays where Mercator metres are valid.
    const S32 nLat = in.get<S32>() % 15000000;
    const S32 nLon = in.get<S32>() % 20038000;
    s_vSetS32(FCID("ILAT"), nLat);
    s_vSetS32(FCID("ILON"), nLon);
    s_vSetU32(FCID("IPFI"), in.get<uint8_t>() & 3);
    s_vSetFloat(FCID("IHDG"), in.get<float>());
    s_vSetFloat(FCID("ISOG"), in.get<float>());
    s_vSetFloat(FCID("IHDC"), in.get<float>());
    s_vSetU32(FCID("GPSC"), in.get<uint8_t>());
    s_vSetS32(FCID("SNCS"), in.get<S32>());
    s_vSetBool(FCID("SCUV"), in.get<uint8_t>() & 1);
    s_vSetBool(FCID("SNUP"), in.get<uint8_t>() & 1);
    s_vSetBool(FCID("SNHL"), in.get<uint8_t>() & 1);
    s_vSetU32(FCID("SCCP"), in.get<U32>());
    s_vSetU32(FCID("SPAL"), in.get<uint8_t>() % 4);
    s_vSetU32(FCID("SUDS"), in.get<uint8_t>());
    s_vSetU32(FCID("SVOS"), in.get<uint8_t>() & 1);
    s_vSetFloat(FCID("SNOS"), in.get<float>());
    s_vSetBool(FCID("SNWD"), in.get<uint8_t>() & 1);
    s_vSetBool(FCID("SNWP"), in.get<uint8_t>() & 1);
    s_vSetFloat(FCID("SNCR"), in.get<float>());
    s_vSetFloat(FCID("SNGA"), in.get<float>());
    s_vSetU32(FCID("IGWP"), in.get<U16>());
    s_vSetU32(FCID("ICWP"), in.get<U16>());
    s_vSetU32(FCID("SNCP"), in.get<uint8_t>());
    s_vSetU32(FCID("SNCC"), in.get<U32>());
    const bool bCursor = in.get<uint8_t>() & 1;
    s_vSetBool(FCID("ICAC"), bCursor ? TRUE : FALSE);
    s_vSetS32(FCID("ICLT"), nLat + in.get<int16_t>());
    s_vSetS32(FCID("ICLN"), nLon + in.get<int16_t>());
    s_vSetFloat(FCID("ICHH"), in.get<float>());
    s_vSetFloat(FCID("ICHD"), in.get<float>());
    // Target rings, alarm circles and the corridor.
    s_vSetU32(FCID("ITWP"), in.get<U16>());
    s_vSetFloat(FCID("CNDA"), in.get<float>());
    s_vSetS32(FCID("IDLT"), nLat + in.get<int16_t>());
    s_vSetS32(FCID("IDLN"), nLon + in.get<int16_t>());
    s_vSetFloat(FCID("SNAA"), in.get<float>());
    s_vSetFloat(FCID("SNAO"), in.get<float>());
    s_vSetU32(FCID("INIP"), in.get<uint8_t>());
    s_vSetFloat(FCID("ITRK"), in.get<float>());

    // Raw records: waypoints near the boat, routes and track points.
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
        std::memset(T_NAV_pGetWaypoint(i), 0, sizeof(WAYPOINT));
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        std::memset(T_NAV_pGetRoute(i), 0, sizeof(ROUTE));
    }
    const U32 nWaypoints = in.get<uint8_t>() % 16;
    for (U32 i = 0; i < nWaypoints; ++i) {
        WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(in.get<U16>() % NAV_WAYPOINT_SLOTS);
        in.take(pWaypoint, sizeof(WAYPOINT));
        pWaypoint->pt.x = nLon + (pWaypoint->pt.x % 20000);
        pWaypoint->pt.y = nLat + (pWaypoint->pt.y % 20000);
    }
    const U32 nRoutes = in.get<uint8_t>() % 4;
    for (U32 i = 0; i < nRoutes; ++i) {
        in.take(T_NAV_pGetRoute(in.get<uint8_t>() % NAV_ROUTE_SLOTS), sizeof(ROUTE));
    }
    // The current route being navigated, raw as well.
    in.take(nav_task::pGetCurrentRoute(), sizeof(ROUTE));
    TRACK *pTrack = T_NAV_pGetCurrentTrackPtr();
    U_NAV_vClearTrack(&pTrack->sHeader);
    const U32 nPoints = in.get<uint8_t>();
    for (U32 i = 0; i < nPoints && in.more(); ++i) {
        const POINT pt = {nLon + in.get<int16_t>(), nLat + in.get<int16_t>()};
        U_NAV_vAddTrackPoint(pTrack, pt, 0, (in.get<uint8_t>() & 7) == 0 ? TRUE : FALSE);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);

    test_support::GuardedCanvas canvas(800, 480);
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = (in.get<uint8_t>() & 1) ? CHART_INSTRUMENT_VIEW_PRIORITY : CHART_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_CHART_vDrawChartView(&canvas.bmp, &spec);
    s_vCheck(canvas.guardsIntact());
    return 0;
}
