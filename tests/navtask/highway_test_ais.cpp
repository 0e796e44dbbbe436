/*
 * Builds AIS target records from plain values and either appends them to the navigation tests'
 * shared target table or asks the navigation code for a record's icon, leaving that table alone.
 */
#include "highway_test_ais.h"

#include <algorithm>
#include <cstring>

#include "t_nav_highway_ais.h"
#include "test_ais_table.h"

namespace highway_test {

void ClearAis()
{
    nav_task_test::ClearAisTable();
}

namespace {
ais_DeviceInfo Target(U32 u32Mmsi, double dLat, double dLon, U32 u32ShipType, bool bAlarm, S32 s32LastHeard,
                      const char *pcCallSign)
{
    ais_DeviceInfo info{};
    info.aisInfo.validTarget = TRUE;
    info.aisInfo.MMSI = u32Mmsi;
    info.aisInfo.Latitude = dLat;
    info.aisInfo.Longitude = dLon;
    // Only the low eight bits survive, so 256 would be stored as 0.
    info.aisInfo.ShipType = static_cast<UCHAR>(u32ShipType);
    info.bAisAlarmActive = bAlarm ? 1 : 0;
    info.ReceiveLastTime = s32LastHeard;
    if (pcCallSign != nullptr) {
        // Copies no terminator: a shorter call sign ends at the zeroes from info{}, a longer one
        // is cut at AIS_CALLSIGN_CHARS.
        std::memcpy(info.aisInfo.CallSign, pcCallSign, std::min<size_t>(std::strlen(pcCallSign), AIS_CALLSIGN_CHARS));
    }
    return info;
}
} // namespace

void AddAisTarget(U32 u32Mmsi, double dLat, double dLon, U32 u32ShipType, bool bAlarm, S32 s32LastHeard,
                  const char *pcCallSign)
{
    (void)nav_task_test::AppendAisTarget(Target(u32Mmsi, dLat, dLon, u32ShipType, bAlarm, s32LastHeard, pcCallSign));
}

const ICON *AisIcon(U32 u32ShipType, bool bAlarm, S32 s32LastHeard)
{
    const ais_DeviceInfo info = Target(1, 0.0, 0.0, u32ShipType, bAlarm, s32LastHeard, nullptr);
    return T_NAV_sGetAisPerspetiveIcon(&info);
}

} // namespace highway_test
