// The navigation model's AIS target table for the navigation task's tests,
// fuzzers and benchmark: filled and emptied here as the NMEA task leaves
// it, then walked by the model's own rules (expiry, collision alarm).
#pragma once

#include <utility>
#include <vector>

#include "ais_target.h"

namespace nav_task_test {

// Empties the table.
void ClearAisTable();
// Puts the record after the last entry as it stands (a test keeps the MMSI
// order where it matters); the entry, or none when the table is full.
ais_DeviceInfo *AppendAisTarget(const ais_DeviceInfo &record);
U32 AisCount();
// The entry at an index below AisCount().
ais_DeviceInfo &AisEntry(U32 u32Index);
// Takes the entry at an index out, as the table's expiry does.
void RemoveAisTarget(U32 u32Index);
// Removal notices received, as (MMSI, index).
std::vector<std::pair<U32, S32>> &AisRemovals();

} // namespace nav_task_test
