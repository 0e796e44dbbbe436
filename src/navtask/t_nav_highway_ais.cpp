// The AIS targets as the highway overlay draws them. The decoder's record
// types and the chart library's both name a BOOL, so the records are read
// here, apart from the drawing.
#include "t_nav_highway_ais.h"

#include <cstdio>
#include <cstring>

#include "ais_target.h"
#include "g_icons.h"
#include "h_database.h"
#include "nv_conv.h"

namespace {

// Turns one entry of the AIS target table into what the highway overlay draws: a Mercator
// position, a bird's-eye symbol and a label. T_NAV_bHighwayAisTarget fetches the target, converts
// its position and asks T_NAV_sGetAisPerspetiveIcon for the symbol. That one takes a row of the
// icon table by ship type and a column by alarm and age.
struct AIS_FAMILY {
    const ICON *apIcon[3]; // normal, stale, alarm
};
const AIS_FAMILY s_aAisFamilies[8] = {
    {{&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red}},
    {{&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red}},
    {{&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey, &passenger_boat_birds_eye_red}},
    {{&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red}},
    {{&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red}},
    {{&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red}},
    {{&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red}},
    {{&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red}},
};

// The family of a ship type, as on the chart: dredge, cargo, passenger, tug,
// law, tow, sail, unknown.
size_t nAisFamily(U32 t)
{
    auto in = [t](U32 a, U32 b) { return t >= a && t <= b; };
    // Both ends of a range count. Neighbours can differ: 52 is a tug, 53 cargo, 54 dredge. Types
    // no test names, such as 0, 51 or 90, end at 7, unknown.
    if (in(20, 29) || t == 33 || t == 34 || t == 38 || t == 39 || in(54, 59)) {
        return 0;
    }
    if (in(40, 49) || t == 53 || in(70, 89)) {
        return 1;
    }
    if (t == 30 || t == 37 || in(60, 69)) {
        return 2;
    }
    if (t == 50 || t == 52) {
        return 3;
    }
    if (t == 35) {
        return 4;
    }
    if (t == 31 || t == 32) {
        return 5;
    }
    return t == 36 ? 6 : 7;
}

} // namespace

const ICON *T_NAV_sGetAisPerspetiveIcon(const ais_DeviceInfo *pTarget)
{
    const AIS_FAMILY &family = s_aAisFamilies[nAisFamily(pTarget->aisInfo.ShipType)];
    // The alarm is tested before the age, so a stale target with an alarm is still red.
    if (pTarget->bAisAlarmActive) {
        return family.apIcon[2];
    }
    U32 u32Now = 0;
    BOOLEAN bValid = FALSE;
    // The signed difference keeps a reception time ahead of "IDTM" negative instead of huge. Whole
    // minutes count: 659 s gives 10 and stays normal, 660 s gives 11 and turns grey. Without a
    // valid time no target turns grey.
    if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid &&
        (static_cast<S64>(u32Now) - static_cast<S64>(pTarget->ReceiveLastTime)) / 60 > 10) {
        return family.apIcon[1];
    }
    return family.apIcon[0];
}

BOOLEAN T_NAV_bHighwayAisTarget(S32 nIndex, HIGHWAY_AIS_TARGET *pOut)
{
    ais_DeviceInfo *pTarget = nullptr;
    // FALSE ends the caller's scan. An entry without a target gives TRUE and a blank record, with
    // no position and a null icon.
    if (!T_NAV_bScanAisPoints(nIndex, &pTarget)) {
        return FALSE;
    }
    *pOut = HIGHWAY_AIS_TARGET{};
    if (pTarget == nullptr) {
        return TRUE;
    }
    POSITION pos = {pTarget->aisInfo.Latitude, pTarget->aisInfo.Longitude};
    pOut->bPosition = nv_DegrToMeter(&pos, &pOut->ptMM) == NV_SUCCESS ? TRUE : FALSE;
    pOut->pIcon = T_NAV_sGetAisPerspetiveIcon(pTarget);
    if (pTarget->aisInfo.CallSign[0] != 0) {
        std::memcpy(pOut->acLabel, pTarget->aisInfo.CallSign, AIS_CALLSIGN_CHARS);
    } else {
        std::snprintf(pOut->acLabel, sizeof pOut->acLabel, "%ld", static_cast<long>(pTarget->aisInfo.MMSI));
    }
    return TRUE;
}
