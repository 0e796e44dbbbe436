// The built-in test track: 1216 samples of a short closed boat course
// (latitude, longitude, depth) handed out one at a time, starting again
// after the last. A repeatable source of positions and depths for trying
// the navigation and sonar code without a receiver or a transducer.
//
// Not thread-safe: one caller at a time.
#pragma once

#include "types.h"

// Fills the table and starts at row 0.
void vInitTestData(void);
// Latitude (degrees, north positive) of the current row.
double GetLat(void);
// Longitude (degrees, east positive) of the current row.
double GetLong(void);
// Depth of the current row; then moves on to the next row (row 0 after the last).
double GetDpt(void);
// The index of the last row (1215), not the number of rows.
S32 GetTestDataCount(void);
