// What the plotter view calls in its neighbours: the data-box column of the
// information task, the chart-cursor panes of the navigation task and the
// scale-bar table.
#pragma once

#include "t_nav.h"
#include "t_nav_boat.h"
#include "t_info.h"
#include "types.h"

// ---- Chart and sonar combination views (t_nav_sonar_views).
// Imaging transducers: those whose beams include a side-looking or a
// down-looking imaging beam.
BOOLEAN T_NAV_bIsImagingTransducer(U32 u32Transducer);
void T_NAV_vResetSonarDisplaysForTest(void);
