// The software's own version record, and the detection of a software change
// since the settings were last saved.
#pragma once

#include "types.h"

inline constexpr U32 VERSION_MAJOR = 2;
inline constexpr U32 VERSION_MINOR = 110;
// The version number kept in "SFVR".
inline constexpr U32 VERSION_NUMBER = VERSION_MAJOR * 1000 + VERSION_MINOR;

// Texts in the current language's encoding (8-bit, or 16-bit big-endian in a
// language drawn with the Unicode font), each cut to its field.
typedef struct tag_VERSION_INFO {
    char version[40]; // "2.110"
    char date[40];    // build date
    char speed[20];   // processor clock, "800Mhz"
    char rev[20];     // "CREV" as a number, "---" when it does not exist
} VERSION_INFO;

// The day this software was built (its record's date), 00:00 UTC, in
// seconds since 1970: a receiver's date before it is the receiver's default,
// not the time.
U32 VERSION_u32BuildDayUtc(void);
// The one record, filled anew on each call.
VERSION_INFO *VERSION_pversion_infoGetCurrentVersion(void);
// Called once after the stored settings are loaded: TRUE when "SFVR" is not
// this software's version (and "SFVR" is then set to it at P_NORMAL).
BOOLEAN VERSION_bDetectVersionChange(void);
// The result of the last detection.
BOOLEAN VERSION_bIsVersionChanged(void);
// TRUE when the stored navigation data predates grouped waypoints.
BOOLEAN VERSION_bIsUpgradingToGroupedWaypointManagement(void);
