// A target table for the navigation task's tests and benchmark: the AIS
// table's calls answered from a vector the test fills, given to the task
// through the same hooks the NMEA task installs.
#pragma once

#include <vector>

#include "ais_target.h"

namespace nav_task_test {

struct TestAisTarget {
    ais_DeviceInfo info;
    bool bHasAlarm;
    bool bTimedOut;
};

// The table; the walk removes timed-out targets from it.
std::vector<TestAisTarget> &AisTable();
// Removal notices received, as (MMSI, index).
std::vector<std::pair<U32, S32>> &AisRemovals();
// Installs the table's calls (TRUE) or removes them (FALSE).
void InstallAisTable(bool bInstall);

} // namespace nav_task_test
