// The boat's position as one fix: "ILAT" (northing) and "ILON" (easting),
// Mercator metres, written by the NMEA task from each GPS sentence and by the
// navigation simulator. The two keys are two values of the database; a
// reader that fetched them one by one could pair the latitude of one fix with
// the longitude of the next. The writer here changes both while it holds
// RES_DATABASE, and the reader fetches both under one hold of it.
#pragma once

#include "datadict.h"

// Both halves of one fix: TRUE when both keys hold a value; then *ps32LatMM
// and *ps32LonMM are set and *pbFresh (when given) tells whether both are
// fresh. FALSE otherwise: *pbFresh becomes FALSE and the rest is untouched.
BOOLEAN U_NAV_bFetchBoatFix(S32 *ps32LatMM, S32 *ps32LonMM, BOOLEAN *pbFresh);

// Writes a fix as one: both keys, their position data types and the
// time-out in seconds (0 keeps the stored time-out), at the priority.
void U_NAV_vUpdateBoatFix(S32 s32LatMM, S32 s32LonMM, U32 u32Priority, U32 u32TimeOut);
