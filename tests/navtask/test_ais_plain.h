// The test target table for tests that also see the chart library, whose
// BOOL differs from the AIS record's: targets given as the overlay reads them.
#pragma once

#include "t_nav_overlay_ais.h"

namespace nav_task_test {

void AddAisTarget(const NAV_AIS_TARGET &target);
void ClearAisTable();
void InstallAisTable(bool bInstall);

} // namespace nav_task_test
