/*
 * Fills, reads and empties the navigation model's one AIS table for tests, and stands in for the
 * target list by recording removal notices. AddAisTarget converts the overlay's form of a target
 * and goes through AppendAisTarget. T_NAV_vDeleteTargetListIndex collects its notices in the list
 * AisRemovals returns.
 */
#include "test_ais_table.h"

#include <cstring>

#include "test_ais_plain.h"

#include "l_mutex.h"

namespace nav_task_test {

void ClearAisTable()
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    T_NAV_vResetAisTable();
}

ais_DeviceInfo *AppendAisTarget(const ais_DeviceInfo &record)
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    AISPOOL *pTable = T_NAV_pAisTable();
    // The count is also the index of the next free entry, so it is tested before it is raised: the
    // last entry goes in at AIS_MAX_TARGETS - 1.
    if (pTable->NumOfTargets >= AIS_MAX_TARGETS) {
        return nullptr;
    }
    ais_DeviceInfo &entry = pTable->TargetStruct[pTable->NumOfTargets++];
    entry = record;
    return &entry;
}

U32 AisCount()
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    return T_NAV_u32AisNumOfTargets();
}

ais_DeviceInfo &AisEntry(U32 u32Index)
{
    return T_NAV_pAisTable()->TargetStruct[u32Index];
}

void RemoveAisTarget(U32 u32Index)
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    ais_RemoveTarget(T_NAV_pAisTable(), u32Index);
}

std::vector<std::pair<U32, S32>> &AisRemovals()
{
    // One list for the whole process; notices add up across tests until a caller clears it through
    // the reference.
    static std::vector<std::pair<U32, S32>> s_removals;
    return s_removals;
}

void AddAisTarget(const NAV_AIS_TARGET &target)
{
    // Zeroed first, so fields the overlay's target does not carry read as 0.
    ais_DeviceInfo info{};
    info.aisInfo.validTarget = TRUE;
    info.aisInfo.MMSI = target.u32MMSI;
    info.aisInfo.Sog = target.dSog;
    info.aisInfo.Latitude = target.dLatitude;
    info.aisInfo.Longitude = target.dLongitude;
    info.aisInfo.Cog = target.dCog;
    info.aisInfo.TCPA = target.dTcpa;
    info.aisInfo.ShipType = target.u8ShipType;
    std::memcpy(info.aisInfo.CallSign, target.acCallSign, sizeof info.aisInfo.CallSign);
    info.aisInfo.validityFlag[COG_FLAG_INDEX] = target.bCourseValid ? 1 : 0;
    info.ReceiveLastTime = target.s32ReceiveLastTime;
    info.bAisAlarmActive = target.bAlarm ? 1 : 0;
    (void)AppendAisTarget(info);
}

} // namespace nav_task_test

// The target list takes its own lock and then the table's: the notice must
// come with the table's lock released.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex)
{
    // Unlocking after one more lock leaves levels behind when the caller
    // still held the table's lock.
    (void)L_MUTEX_LockWait(RES_AIS_DATA);
    // The levels left after this unlock: with 0 the caller had let go and nIndex is recorded;
    // otherwise -1000 marks the notice.
    const bool bHeldByCaller = L_MUTEX_Unlock(RES_AIS_DATA) != 0;
    nav_task_test::AisRemovals().push_back({nMMSI, bHeldByCaller ? -1000 : nIndex});
}
