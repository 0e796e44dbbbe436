// The test target table for tests that also see the chart library, whose
// BOOL differs from the AIS record's: targets given as the overlay reads them,
// put into the navigation model's table.
#pragma once

#include "t_nav_overlay_ais.h"

namespace nav_task_test {

void AddAisTarget(const NAV_AIS_TARGET &target);
void ClearAisTable();

} // namespace nav_task_test
