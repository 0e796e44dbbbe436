#include "test_ais_table.h"

#include <cstring>

#include "test_ais_plain.h"

#include "l_mutex.h"

namespace nav_task_test {

std::vector<TestAisTarget> &AisTable()
{
    static std::vector<TestAisTarget> s_table;
    return s_table;
}

std::vector<std::pair<U32, S32>> &AisRemovals()
{
    static std::vector<std::pair<U32, S32>> s_removals;
    return s_removals;
}

namespace {

BOOLEAN bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppTarget)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= AisTable().size()) {
        return FALSE;
    }
    *ppTarget = &AisTable()[static_cast<size_t>(nIndex)].info;
    return TRUE;
}

BOOLEAN bAisCheckTimeout(ais_DeviceInfo *pTarget, UINT uIndex)
{
    auto &table = AisTable();
    if (uIndex >= table.size() || &table[uIndex].info != pTarget || !table[uIndex].bTimedOut) {
        return FALSE;
    }
    table.erase(table.begin() + uIndex);
    return TRUE;
}

BOOLEAN bAisHasAlarm(ais_DeviceInfo *pTarget)
{
    for (const auto &target : AisTable()) {
        if (&target.info == pTarget) {
            return target.bHasAlarm ? TRUE : FALSE;
        }
    }
    return FALSE;
}

} // namespace

void AddAisTarget(const NAV_AIS_TARGET &target)
{
    TestAisTarget t{};
    t.info.aisInfo.MMSI = target.u32MMSI;
    t.info.aisInfo.Sog = target.dSog;
    t.info.aisInfo.Latitude = target.dLatitude;
    t.info.aisInfo.Longitude = target.dLongitude;
    t.info.aisInfo.Cog = target.dCog;
    t.info.aisInfo.TCPA = target.dTcpa;
    t.info.aisInfo.ShipType = target.u8ShipType;
    std::memcpy(t.info.aisInfo.CallSign, target.acCallSign, sizeof t.info.aisInfo.CallSign);
    t.info.aisInfo.validityFlag[COG_FLAG_INDEX] = target.bCourseValid ? 1 : 0;
    t.info.ReceiveLastTime = target.s32ReceiveLastTime;
    t.info.bAisAlarmActive = target.bAlarm ? 1 : 0;
    t.bHasAlarm = target.bAlarm != FALSE;
    AisTable().push_back(t);
}

void ClearAisTable()
{
    AisTable().clear();
}

void InstallAisTable(bool bInstall)
{
    static const T_NAV_AIS_HOOKS s_hooks = {
        .pfnScanAisPoints = bScanAisPoints,     // the entry at an index
        .pfnAisCheckTimeout = bAisCheckTimeout, // removes a target not heard for long
        .pfnAisHasAlarm = bAisHasAlarm,         // the target raises the collision alarm now
    };
    T_NAV_vInstallAisHooks(bInstall ? &s_hooks : nullptr);
}

} // namespace nav_task_test

// The target list takes its own lock and then the table's: the notice must
// come with the table's lock released.
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex)
{
    // Unlocking after one more lock leaves levels behind when the caller
    // still held the table's lock.
    (void)L_MUTEX_LockWait(RES_AIS_DATA);
    const bool bHeldByCaller = L_MUTEX_Unlock(RES_AIS_DATA) != 0;
    nav_task_test::AisRemovals().push_back({nMMSI, bHeldByCaller ? -1000 : nIndex});
}
