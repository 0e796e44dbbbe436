// The navigation task's way up to the NMEA task's AIS target table, through
// the table of hooks that task installs.
#include <atomic>

#include "ais_target.h"

namespace {

std::atomic<const T_NAV_AIS_HOOKS *> s_pHooks{nullptr};

} // namespace

void T_NAV_vInstallAisHooks(const T_NAV_AIS_HOOKS *pHooks)
{
    s_pHooks.store(pHooks);
}

BOOLEAN T_NAV_bScanAisPoints(S32 nIndex, ais_DeviceInfo **ppTarget)
{
    const T_NAV_AIS_HOOKS *pHooks = s_pHooks.load();
    if (pHooks == nullptr || pHooks->pfnScanAisPoints == nullptr || ppTarget == nullptr) {
        return FALSE;
    }
    return pHooks->pfnScanAisPoints(nIndex, ppTarget);
}

BOOLEAN T_NAV_bAisCheckTimeout(ais_DeviceInfo *pTarget, S32 nIndex)
{
    const T_NAV_AIS_HOOKS *pHooks = s_pHooks.load();
    if (pHooks == nullptr || pHooks->pfnAisCheckTimeout == nullptr || nIndex < 0) {
        return FALSE;
    }
    return pHooks->pfnAisCheckTimeout(pTarget, static_cast<UINT>(nIndex));
}

BOOLEAN T_NAV_bAisHasAlarm(ais_DeviceInfo *pTarget)
{
    const T_NAV_AIS_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfnAisHasAlarm != nullptr) ? pHooks->pfnAisHasAlarm(pTarget) : FALSE;
}
