// Fuzz target of the navigation data boxes: any bytes become the values the
// boxes read (NaN and infinite floats, negative and huge times, positions
// off the earth, any slot numbers and route counts, names of any bytes and
// icons past the table) and the time and position settings; every box is
// drawn into a guarded canvas, in both directions and blink phases, and the
// canvas must keep its guards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <type_traits>
#include <unistd.h>

#include "color.h"
#include "guarded_canvas.h"
#include "nav_fuzz_support.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "l_utils.h"
#include "system_state.h"
#include "t_info_internal.h"
#include "t_nav_infobox.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_convert.h"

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
    nav_fuzz::vStartUnit("nav_infobox_fuzz");
    COLOR_vSetStandardPalette();
    U_CONVERT_vInitialiseConversionUtility();
    T_INFO_vInit();
}

// A value of the key, or none: the boxes must cope with keys that do not exist.
template <typename T> void s_vSet(Reader &in, FOURCHARID fcid, DATA_TYPE eType)
{
    const uint8_t u8How = in.get<uint8_t>();
    const T value = in.get<T>();
    if ((u8How & 3) == 0) {
        H_DATABASE_vDeleteEntry(fcid);
        return;
    }
    // A time-out of one second: the value is stale (invalid) once the
    // clock is moved on before the boxes draw.
    const U32 u32TimeOut = (u8How & 4) != 0 ? 1 : DB_TIMEOUT_NEVER;
    if constexpr (std::is_same_v<T, float>) {
        (void)H_DATABASE_bUpdateEverythingFloat(fcid, value, P_NORMAL, eType, nullptr, u32TimeOut);
    } else if constexpr (std::is_same_v<T, S32>) {
        (void)H_DATABASE_bUpdateEverythingS32(fcid, value, P_NORMAL, eType, nullptr, u32TimeOut);
    } else {
        (void)H_DATABASE_bUpdateEverythingU32(fcid, value, P_NORMAL, eType, nullptr, u32TimeOut);
    }
}

const INFO_BOX_RENDERING_FUNCTION s_apBoxes[] = {
    IBRF_vRenderPositionInfoBox,
    IBRF_vRenderTimeDateInfoBox,
    IBRF_vRenderSunriseSunsetInfoBox,
    IBRF_vRenderMoonPhaseInfoBox,
    IBRF_vRenderTimeOnlyInfoBox,
    IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox,
    IBRF_vRenderTimeToGoOverSpeedInfoBox,
    IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox,
    IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox,
    IBRF_vRenderWayPointOverTimeToGoInfoBox,
    IBRF_vRenderDistanceToGoOverTimeToGoInfoBox,
    IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox,
    IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox,
    IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    s_vInitOnce();
    Reader in(data, size);
    s_vSet<U32>(in, FCID("INIP"), D_UNKNOWN);
    s_vSet<U32>(in, FCID("IDWP"), D_UNKNOWN);
    for (FOURCHARID fcid : {FCID("IDTG"), FCID("IDTF"), FCID("IXTE")}) {
        s_vSet<float>(in, fcid, D_DISTANCE);
    }
    for (FOURCHARID fcid : {FCID("ICMG"), FCID("ITRK")}) {
        s_vSet<float>(in, fcid, D_HEADING);
    }
    for (FOURCHARID fcid : {FCID("ISMG"), FCID("ISPD")}) {
        s_vSet<float>(in, fcid, D_SPEED);
    }
    s_vSet<S32>(in, FCID("ITTG"), D_TIME);
    s_vSet<S32>(in, FCID("ITTF"), D_TIME);
    s_vSet<U32>(in, FCID("IETA"), D_DATETIME);
    s_vSet<U32>(in, FCID("IETF"), D_DATETIME);
    s_vSet<float>(in, FCID("ILTD"), D_POSITION_LAT);
    s_vSet<float>(in, FCID("ILND"), D_POSITION_LON);
    s_vSet<U32>(in, FCID("IDTM"), D_DATETIME);
    for (FOURCHARID fcid : {FCID("SIPF"), FCID("SITF"), FCID("SIDF"), FCID("SDST"), FCID("SUDS"), FCID("SUSP")}) {
        s_vSet<U32>(in, fcid, D_UNKNOWN);
    }
    s_vSet<S32>(in, FCID("SLTZ"), D_SIGNED32);

    // Raw waypoint records in the slots the boxes may name, and a raw route
    // being navigated.
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    for (int i = 0; i < 2; ++i) {
        in.take(T_NAV_pGetWaypoint(in.get<U16>() % NAV_WAYPOINT_SLOTS), sizeof(WAYPOINT));
    }
    in.take(nav_task::pGetCurrentRoute(), sizeof(ROUTE));
    (void)L_MUTEX_Unlock(RES_NAV_DATA);

    const uint8_t u8Blink = in.get<uint8_t>();
    if ((u8Blink & 1) != (T_INFO_bBlinkState() != FALSE ? 1 : 0)) {
        T_INFO_vOnBlinkTimer();
    }
    H_DATABASE_vSetClock([] { return std::time(nullptr) + 100; });
    test_support::GuardedCanvas canvas(480, 300);
    for (U32 i = 0; i < std::size(s_apBoxes); i++) {
        // Cells partly off the canvas as well as inside it.
        POINT pt{static_cast<PIXEL>(in.get<int8_t>() + 160 * (i % 3)), static_cast<PIXEL>(in.get<int8_t>() + 100)};
        s_apBoxes[i](&canvas.bmp, &pt, (in.get<uint8_t>() & 1) ? VIBD_RIGHT : VIBD_DOWN, 0);
        vCheck(canvas.guardsIntact());
    }
    POINT pt{0, 0};
    IBRF_vRenderTimeOnlyZentaInfoBox(&canvas.bmp, &pt, 0, 158, 160);
    vCheck(canvas.guardsIntact());
    H_DATABASE_vSetClock(nullptr);
    return 0;
}
