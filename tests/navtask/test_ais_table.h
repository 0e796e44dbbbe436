// A target table for the navigation task's tests and benchmark: the AIS
// table's calls answered from a vector the test fills (the program's strong
// definitions replace the task's stand-ins).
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

} // namespace nav_task_test
