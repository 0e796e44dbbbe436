// Fuzz target of the plotter: any bytes become the plotter's settings and
// boat (stored scales out of range, NaN speeds and headings), raw waypoint
// records (unterminated names, icons past the table, any status), raw routes
// (counts past 50, entries naming no waypoint), the current route, the
// rings' and alarm circles' settings, current-track points and AIS targets; one
// frame is drawn into a guarded canvas, which must keep its guards. Bytes
// after the plotter's frame choose the highway views (any heading, scale,
// AIS targets, the split views with the chart pane's outline) and the popup
// chart (any window and item list).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "color.h"
#include "guarded_canvas.h"
#include "nav_fuzz_support.h"
#include "highway_test_ais.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "system_state.h"
#include "t_chart.h"
#include "t_chart_highway.h"
#include "t_chart_popup.h"
#include "t_nav.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "nv_conv.h"
#include "test_ais_plain.h"
#include "u_nav.h"

// Value-database writes in this file are (void): set-up of the fuzzed unit on a fresh database, where no
// stronger owner holds these keys; a refusal would only narrow what the input reaches.

namespace {

using nav_fuzz::Reader;
using nav_fuzz::vCheck;

void s_vInitOnce()
{
    static bool bDone = false;
    if (bDone) {
        return;
    }
    bDone = true;
    nav_fuzz::vStartUnit("chart_overlay_fuzz");
    COLOR_vSetStandardPalette();
    T_CHART_vLoadPalettes(1);
}

void s_vSetS32(FOURCHARID fcid, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetU32(FOURCHARID fcid, U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetFloat(FOURCHARID fcid, float v)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetBool(FOURCHARID fcid, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vDrawHighway(Reader &in, S32 nLat, S32 nLon, test_support::GuardedCanvas &canvas)
{
    s_vSetS32(FCID("SNBS"), in.get<S32>());
    s_vSetFloat(FCID("IHDG"), in.get<float>());
    s_vSetBool(FCID("SAIS"), in.get<uint8_t>() & 1);
    s_vSetBool(FCID("SPVO"), in.get<uint8_t>() & 1);
    s_vSetU32(FCID("SUHD"), in.get<uint8_t>());
    s_vSetFloat(FCID("IMGV"), in.get<float>());
    s_vSetU32(FCID("IDTM"), in.get<U32>());
    s_vSetBool(FCID("CCNC"), in.get<uint8_t>() & 1);
    highway_test::ClearAis();
    const U32 nTargets = in.get<uint8_t>() % 8;
    for (U32 i = 0; i < nTargets; ++i) {
        POINT pt = {nLon + in.get<int16_t>(), nLat + in.get<int16_t>()};
        POSITION pos{};
        (void)nv_MeterToDegr(&pt, &pos);
        // Now and then a position no conversion takes.
        if ((in.get<uint8_t>() & 15) == 0) {
            pos.lat = in.get<double>();
        }
        highway_test::AddAisTarget(in.get<U32>(), pos.lat, pos.lon, in.get<uint8_t>(), in.get<uint8_t>() & 1,
                                   in.get<S32>(), (in.get<uint8_t>() & 1) ? "CALL" : nullptr);
    }
    static const LAYER_ID s_aeViews[3] = {BIRDS_EYE_VIEW_PRIORITY, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY,
                                          CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY};
    const LAYER_ID eView = s_aeViews[in.get<uint8_t>() % 3];
    s_vSetS32(FCID("CVEW"), eView);
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = eView;
    if (eView == BIRDS_EYE_VIEW_PRIORITY) {
        spec.activeWindow = SPLIT_FULL_WINDOW;
        spec.drawWindowType = SPLIT_FULL_WINDOW;
        spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
        T_CHART_vDrawHighwayView(&canvas.bmp, &spec);
    } else {
        const S32 nSplit = 100 + in.get<uint8_t>() * 2;
        spec.activeWindow = SPLIT_LEFT_WINDOW;
        spec.drawWindowType = SPLIT_LEFT_WINDOW;
        spec.drawWindow = WINDOW_LOCATION{0, 479, nSplit, 0};
        T_CHART_vDrawHighwayView(&canvas.bmp, &spec);
        spec.drawWindowType = SPLIT_RIGHT_WINDOW;
        spec.drawWindow = WINDOW_LOCATION{nSplit + 1, 479, 799, 0};
        T_CHART_vDrawChartView(&canvas.bmp, &spec);
    }
    vCheck(canvas.guardsIntact());
    highway_test::ClearAis();
}

void s_vDrawPopup(Reader &in, S32 nLat, S32 nLon, test_support::GuardedCanvas &canvas)
{
    s_vSetS32(FCID("INCN"), in.get<S32>());
    const S32 nLeft = in.get<uint8_t>() * 3;
    const S32 nBottom = in.get<uint8_t>();
    const S32 nRight = std::min<S32>(799, nLeft + 1 + in.get<uint8_t>() * 2);
    const S32 nTop = std::min<S32>(479, nBottom + 1 + in.get<uint8_t>());
    POINT centre = {nLon + in.get<int16_t>(), nLat + in.get<int16_t>()};
    U16 au16Items[9] = {};
    for (U16 &u : au16Items) {
        u = in.get<U16>();
    }
    au16Items[8] = 0xFFFF;
    T_CHART_vEnableChartInPopupWindow(TRUE);
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = CHART_VIEW_PRIORITY;
    spec.drawWindow = WINDOW_LOCATION{nLeft, nTop, nRight, nBottom};
    T_CHART_vDrawChartInPopupWindow(&canvas.bmp, &spec, &centre, au16Items);
    T_CHART_vEnableChartInPopupWindow(FALSE);
    vCheck(canvas.guardsIntact());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    s_vInitOnce();
    Reader in(data, size);
    T_CHART_vResetForTest();
    T_CHART_vResetHighwayForTest();
    T_CHART_vResetPopupForTest();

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

    // AIS targets as raw records (NaN positions and courses, unterminated
    // call signs, any ship type) and their settings.
    s_vSetBool(FCID("SAIS"), in.get<uint8_t>() & 1);
    s_vSetBool(FCID("SLBL"), in.get<uint8_t>() & 1);
    s_vSetS32(FCID("STCL"), in.get<S32>());
    nav_task_test::ClearAisTable();
    const U32 nTargets = in.get<uint8_t>() % 8;
    for (U32 i = 0; i < nTargets && in.more(); ++i) {
        NAV_AIS_TARGET target{};
        in.take(&target, sizeof target);
        nav_task_test::AddAisTarget(target);
    }

    test_support::GuardedCanvas canvas(800, 480);
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = (in.get<uint8_t>() & 1) ? CHART_INSTRUMENT_VIEW_PRIORITY : CHART_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
    T_CHART_vDrawChartView(&canvas.bmp, &spec);
    vCheck(canvas.guardsIntact());

    const uint8_t u8Mode = in.get<uint8_t>();
    if ((u8Mode & 1) != 0) {
        s_vDrawHighway(in, nLat, nLon, canvas);
    }
    if ((u8Mode & 2) != 0) {
        s_vDrawPopup(in, nLat, nLon, canvas);
    }
    return 0;
}
