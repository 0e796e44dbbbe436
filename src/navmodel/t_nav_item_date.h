// The date an item made on the unit (a mark, a saved route or track, a new
// item of the navigation data screens) is stored with.
#pragma once

#include "types.h"

// The GPS's date and time ("IDTM") when the unit has one, else the clock's:
// the group tree links only dated items and the start-up collection sweeps
// undated ones as half-written, so an item made with a GPS that gives no
// date (GGA only, or before the first RMC) must not be stored without one.
// Never 0.
U32 T_NAV_u32NewItemDate(void);
