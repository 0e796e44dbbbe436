// The AIS target table as text for the control channel's "ais" (people and
// whole-unit tests read what the unit tracks).
#include "host_ais.h"

#include <cstdio>
#include <vector>

#include "l_mutex.h"
#include "ais_target.h"

namespace {

// The targets, copied under RES_AIS_DATA; the text is made after the lock
// is let go, so the NMEA task waits for the copy only.
std::vector<aisTargetINFO> s_vCopyTargets()
{
    std::vector<aisTargetINFO> vTargets;
    vTargets.reserve(64);
    L_MUTEX_Hold hold(RES_AIS_DATA);
    const U32 u32Count = T_NAV_u32AisNumOfTargets();
    for (U32 i = 0; i < u32Count; ++i) {
        ais_DeviceInfo *p = nullptr;
        if (!T_NAV_bScanAisPoints(static_cast<S32>(i), &p)) {
            break;
        }
        vTargets.push_back(p->aisInfo);
    }
    return vTargets;
}

} // namespace

unsigned HOST_AIS_uText(std::string *psText)
{
    psText->clear();
    const std::vector<aisTargetINFO> vTargets = s_vCopyTargets();
    for (const aisTargetINFO &t : vTargets) {
        // A target without a position has no closest approach: the values
        // its record holds were worked out from a position it never sent.
        // Its cells say "no value", as the target list leaves them blank.
        const bool bPosition = t.validityFlag[SHIPPOS_FLAG_INDEX] != FALSE;
        char acPos[48] = "- -";
        char acCpa[48] = "- -";
        if (bPosition) {
            std::snprintf(acPos, sizeof acPos, "%.6f %.6f", t.Latitude, t.Longitude);
            if (t.CPA >= 0.0) {
                std::snprintf(acCpa, sizeof acCpa, "%.3f %.1f", t.CPA, t.TCPA);
            }
        }
        char acLine[160];
        std::snprintf(acLine, sizeof acLine, "%lu %s %s %s\n", static_cast<unsigned long>(t.MMSI), acPos, acCpa,
                      t.validityFlag[NAME_FLAG_INDEX] != FALSE ? reinterpret_cast<const char *>(t.Name) : "");
        *psText += acLine;
    }
    return static_cast<unsigned>(vTargets.size());
}

namespace {

[[maybe_unused]] const bool s_bListerInstalled = (HOST_AIS_vInstallLister(HOST_AIS_uText), true);

} // namespace
