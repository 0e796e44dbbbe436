// AIS targets for the highway tests, kept apart from the drawing headers
// (the decoder's record types and the chart library's both name a BOOL).
#pragma once

#include "g_types.h"
#include "types.h"

namespace highway_test {

// The navigation model's target table, emptied and filled.
void ClearAis();
void AddAisTarget(U32 u32Mmsi, double dLat, double dLon, U32 u32ShipType, bool bAlarm, S32 s32LastHeard,
                  const char *pcCallSign);
// The symbol the overlay picks for a target of these properties.
const ICON *AisIcon(U32 u32ShipType, bool bAlarm, S32 s32LastHeard);

} // namespace highway_test
