// Sonar and chart profiles: three named sets of sonar settings and three of
// chart settings, each a list of (key, value) pairs. Selecting a profile
// writes its values into the database; each profile is kept in a block of
// numbered setting keys ("S101".."S359"), stored like every 'S' key.
// The calls run on the caller's thread and take no lock: one task at a time
// may use them (nothing on this unit calls them yet).
#pragma once

#include "datadict.h"
#include "menu_priority.h"

typedef struct tag_FCID_DB_PAIR {
    FOURCHARID fcid;    // the setting's key
    DB_DATA_TYPE value; // its value in the profile
} FCID_DB_PAIR;

typedef enum tag_CHART_SETTING_ITEM {
    WAYPOINT_DECLUTTERING = 0,
    CONTINUOUS_NAVIGATION_MODE = 1,
    LAT_LON_GRID = 2,
    SPOT_SOUNDINGS = 3,
    CUSTOM_CHART_LAYERS = 4,
    CHART_ORIENTATION = 5,
    NORTH_REFERENCE = 6,
    MAP_DATUM = 7,
    COURSE_PROJECT_LINE = 8,
    NAVAIDS_ON_BIRDS_EYE_VIEW = 9,
    CHART_DETAIL_LEVEL = 10,
    MAP_BORDERS = 11,
    TROLLING_GRID_ROTATION = 12,
    SHADED_DEPTH = 13,
    CHART_TEXT = 14,
    NORTHUP_INDICATOR = 15,
    AUTO_ZOOM = 16,
    AUTO_RANGE = 17,
    VESSEL_OFFSET = 18,
    OFFSET_SPEED = 19,
    CHART_SETTING_NUM = 20,
} CHART_SETTING_ITEM;

inline constexpr U32 SONAR_SETTING_NUM = 37;
inline constexpr U32 H_PROFILE_COUNT = 3;

typedef struct tag_CHART_PROFILE_TYPE {
    FCID_DB_PAIR Settings[CHART_SETTING_NUM];
} CHART_PROFILE_TYPE;

typedef struct tag_SONAR_PROFILE_TYPE {
    FCID_DB_PAIR Settings[SONAR_SETTING_NUM];
} SONAR_PROFILE_TYPE;

// Copy the database's current values of groups of keys into the default tables.
BOOLEAN H_PROFILE_vSetChartDefaultValue(void);
BOOLEAN H_PROFILE_vSetNavDefaultValue(void);
BOOLEAN H_PROFILE_vSetChartLayerDefaultValue(void);
BOOLEAN H_PROFILE_vSetSonarDefaultValue(void);

// Fill all three profiles from the default table and their stored keys; the
// current profile becomes the one numbered by "SUPC" / "SUPS".
[[nodiscard]] BOOLEAN H_PROFILE_bLoadChartProfile(void *pSrc);
[[nodiscard]] BOOLEAN H_PROFILE_bLoadSonarProfile(void *pSrc);
// Write every profile value to its stored key at P_NORMAL.
[[nodiscard]] BOOLEAN H_PROFILE_bSaveChartProfile(void *pDest);
[[nodiscard]] BOOLEAN H_PROFILE_bSaveSonarProfile(void *pDest);

// Select profile n (0 to 2), writing the settings that differ.
BOOLEAN H_PROFILE_bUpdateChartMenuSetting(U32 n);
BOOLEAN H_PROFILE_bUpdateSonarMenuSetting(U32 n);
// Store a menu-edited value into the current profile.
[[nodiscard]] BOOLEAN H_PROFILE_bSaveSonarMenuSetting(MENU_PRIORITY priority, DB_DATA_TYPE value);
[[nodiscard]] BOOLEAN H_PROFILE_bSaveChartMenuSetting(MENU_PRIORITY priority, DB_DATA_TYPE value);
// Store a value edited elsewhere than in a menu into the current profile.
[[nodiscard]] BOOLEAN H_PROFILE_bSaveSonarNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value);
[[nodiscard]] BOOLEAN H_PROFILE_bSaveChartNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value);
// Write every setting of the current profile that differs from the default.
BOOLEAN H_PROFILE_bRestoreSonarMenuSetting(void);
BOOLEAN H_PROFILE_bRestoreChartMenuSetting(void);
// Copy the default table into all three profiles.
BOOLEAN H_PROFILE_bResetSonarMenuSetting(void);
BOOLEAN H_PROFILE_bResetChartMenuSetting(void);
