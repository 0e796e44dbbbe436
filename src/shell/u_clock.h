// The wall clock as the unit shows it: a UTC time made local by the user's
// zone ("SLTZ") and daylight saving ("SDST"), written in the user's time
// ("SITF") and date ("SIDF") formats. One rule for every screen that shows a
// time: the information task's readouts and the sonar's flasher panel.
#pragma once

#include <ctime>

#include "types.h"

// Bytes of a time or a date text: 8-bit, or 16-bit in a Unicode language.
inline constexpr U32 U_CLOCK_TEXT_BYTES = 40;
// Bytes of an AM/PM suffix.
inline constexpr U32 U_CLOCK_AMPM_BYTES = 20;

// The local wall-clock time of a UTC time: + "SLTZ" minutes (+ 1 h with
// "SDST"), when both settings can be read. Broken down with gmtime_r, so the
// host's own zone never enters.
BOOLEAN U_CLOCK_bLocalTime(time_t nTime, struct tm *pTm);
// The time and the date texts of a UTC time (either buffer may be null;
// U_CLOCK_TEXT_BYTES each): "---" for a format that cannot be read, empty
// for time 0. 12-hour times run 1 to 12 and carry " AM"/" PM" only with
// bIncludeAMPM. bWiden: 16-bit texts in a Unicode language (its AM/PM then
// the language's own), else 8-bit always.
void U_CLOCK_vFormat(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                     BOOLEAN bWiden);
// "AM"/"PM" (the language's am/pm in a Unicode language) for the broken-down
// time into sUnits (U_CLOCK_AMPM_BYTES, always terminated); empty with the
// 24-hour format or when "SITF" cannot be read.
void U_CLOCK_vAddAmPm(char *sUnits, const struct tm *pTime);
