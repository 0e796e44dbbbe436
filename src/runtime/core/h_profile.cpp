// Sonar and chart profiles.
#include "h_profile.h"

#include "h_database.h"
#include "item_priority.h"
#include "log_me.h"

namespace {

// Links a menu line to a database key. A menu edit is stored in two lookups: s_fcidOfPriority
// turns the priority into a key, then bStore finds that key in the current profile.
struct FCID_MENU_PRIORITY_PAIR {
    FOURCHARID fcid;       // the setting's key
    MENU_PRIORITY priority; // the menu line that edits it
};

// Start value of the default tables. Until the "set default" calls have run, a load or reset
// copies these zeros into the profiles, so run them first.
constexpr DB_DATA_TYPE kZero{};

// The default tables; the "set default" calls refresh them from the database.
// The key order is that of the stored numbering, which is not the order of
// the item names for several items.
CHART_PROFILE_TYPE s_ChartProfileDefault = {{
    {FCID("SNWD"), kZero}, {FCID("SNCM"), kZero}, {FCID("SCLG"), kZero}, {FCID("SCSS"), kZero},
    {FCID("SCTC"), kZero}, {FCID("SNUP"), kZero}, {FCID("SAZM"), kZero}, {FCID("SARS"), kZero},
    {FCID("SLAY"), DB_xU32(0xFFFFFFFF)}, {FCID("SCOR"), kZero}, {FCID("SUHD"), kZero}, {FCID("SDTM"), kZero},
    {FCID("SCCP"), kZero}, {FCID("SCSN"), kZero}, {FCID("SCDL"), kZero}, {FCID("SCMB"), kZero},
    {FCID("SVOS"), kZero}, {FCID("SNGA"), kZero}, {FCID("SCSD"), kZero}, {FCID("SNOS"), DB_xU32(2)},
}};

// "SSSC" is listed twice (settings 23 and 28): lookups by key find the first.
SONAR_PROFILE_TYPE s_SonarProfileDefault = {{
    {FCID("STVG"), kZero}, {FCID("SSIN"), kZero}, {FCID("SSBL"), kZero}, {FCID("SSNF"), kZero},
    {FCID("SSMD"), kZero}, {FCID("SSWA"), kZero}, {FCID("SRPS"), kZero}, {FCID("SSFI"), kZero},
    {FCID("SSFS"), kZero}, {FCID("SUDP"), kZero}, {FCID("SSSP"), kZero}, {FCID("SSS2"), kZero},
    {FCID("SSQL"), kZero}, {FCID("SSBV"), kZero}, {FCID("SSZW"), kZero}, {FCID("SSDL"), kZero},
    {FCID("SSCL"), kZero}, {FCID("SSPL"), kZero}, {FCID("SSWV"), kZero}, {FCID("SSSS"), kZero},
    {FCID("SSSN"), kZero}, {FCID("SSSL"), kZero}, {FCID("SITM"), kZero}, {FCID("SSSC"), kZero},
    {FCID("SDSS"), kZero}, {FCID("SDSN"), kZero}, {FCID("SDSL"), kZero}, {FCID("SDSC"), kZero},
    {FCID("SSSC"), kZero}, {FCID("SSS8"), kZero}, {FCID("SSS4"), kZero}, {FCID("SSRW"), kZero},
    {FCID("SSSR"), kZero}, {FCID("SSLD"), kZero}, {FCID("SDPO"), kZero}, {FCID("SSUD"), kZero},
    {FCID("SSBR"), kZero},
}};

// Searched by priority, first match wins, so row order matters where a priority repeats:
// MENU_SIDE_VIEW_SONAR_COLORS yields "SSSC" from its first row. Two priorities may share one key,
// as both sidescan sensitivity lines do with "SSSS".
constexpr FCID_MENU_PRIORITY_PAIR s_SonarMenuKeys[] = {
    {FCID("STVG"), MENU_SONAR_TVG_SELECT},
    {FCID("SSIN"), MENU_SI_NAVIGATION},
    {FCID("SSBL"), MENU_SONAR_BOTTOM_LOCK_ZOOM},
    {FCID("SSNF"), MENU_NOISE_FILTER},
    {FCID("SRPS"), MENU_PING_RATE},
    {FCID("SSFI"), MENU_FISH_ID},
    {FCID("SSFS"), MENU_FISH_ID_SENSITIVITY},
    {FCID("SUDP"), MENU_UNITS_DEPTH},
    {FCID("SSSP"), MENU_SONAR_SPEED},
    {FCID("SSS2"), MENU_SENSITIVITY},
    {FCID("SSQL"), MENU_QUAD_LAYOUT},
    {FCID("SSBV"), MENU_BOTTOM_VIEW_XPRESS},
    {FCID("SSZW"), MENU_ZOOM_WIDTH_WINDOW},
    {FCID("SSDL"), MENU_DEPTH_LINES},
    {FCID("SSCL"), MENU_SURFACE_CLUTTER},
    {FCID("SSPL"), MENU_SONAR_COLORS},
    {FCID("SSWV"), MENU_SIDEBEAM_VIEW},
    {FCID("SSSS"), MENU_SIDESCAN_SENSITIVITY},
    {FCID("SSSS"), MENU_SIDESCAN_SENSITIVITY_CHART_PLUS_SI_VIEW},
    {FCID("SSSC"), MENU_SIDE_VIEW_SONAR_COLORS},
    {FCID("SDSS"), MENU_KEELSIGHT_SENSITIVITY},
    {FCID("SDSC"), MENU_SIDE_VIEW_SONAR_COLORS},
    {FCID("SDSC"), MENU_SIDE_VIEW_SONAR_COLORS},
    {FCID("SSS8"), MENU_83KHZ_SENSITIVITY},
    {FCID("SSS4"), MENU_455KHZ_QB_SENSITIVITY},
    {FCID("SSRW"), MENU_RTS_WINDOW},
    {FCID("SSSR"), MENU_SIDEBEAM_RANGE},
    {FCID("SSLD"), MENU_LOWER_DEPTH},
    {FCID("SDPO"), MENU_DEPTH_OFFSET},
    {FCID("SSUD"), MENU_UPPER_DEPTH},
    {FCID("SSBR"), MENU_SONAR_ZOOM},
    {FCID("SSMD"), MENU_MAX_DEPTH_TO_PING},
    {FCID("SSWA"), MENU_WATER_TYPE},
};
static_assert(sizeof s_SonarMenuKeys / sizeof s_SonarMenuKeys[0] == 33);

// Each priority occurs once here, so the row order has no effect on the lookup.
constexpr FCID_MENU_PRIORITY_PAIR s_ChartMenuKeys[] = {
    {FCID("SNWD"), MENU_WAYPOINT_DECLUTTERING},
    {FCID("SNCM"), MENU_CONT_NAV_MODE},
    {FCID("SCLG"), MENU_LAT_LON_GRID},
    {FCID("SCSS"), MENU_SPOT_SOUNDINGS},
    {FCID("SCOR"), MENU_CHART_ORIENTATION},
    {FCID("SUHD"), MENU_NORTH_REFERENCE},
    {FCID("SDTM"), MENU_MAP_DATUM},
    {FCID("SCCP"), MENU_COURSE_PROJECTION_LINE},
    {FCID("SCSN"), MENU_NAVAIDS_ON_BIRDS_EYE_VIEW},
    {FCID("SCDL"), MENU_CHART_DETAIL_LEVEL},
    {FCID("SCMB"), MENU_MAP_BORDERS},
    {FCID("SNGA"), MENU_GRID_ROTATION},
    {FCID("SCSD"), MENU_SHADED_DEPTH},
    {FCID("SNUP"), MENU_NORTH_UP_INDICATOR},
    {FCID("SAZM"), MENU_AUTO_ZOOM},
    {FCID("SARS"), MENU_AUTO_RANGE},
    {FCID("SVOS"), MENU_VESSEL_OFFSET},
    {FCID("SNOS"), MENU_OFFSET_SPEED},
};
static_assert(sizeof s_ChartMenuKeys / sizeof s_ChartMenuKeys[0] == 18);

// The sonar settings that no menu line edits, and their places.
constexpr struct {
    FOURCHARID fcid;
    // Position in s_SonarProfileDefault, for example 22 for "SITM". It is used as an index without
    // a range check, so reordering that table means changing these numbers too.
    U32 u32Setting;
} s_SonarNonMenuKeys[] = {
    {FCID("SSMD"), 4},  {FCID("SSWA"), 5},  {FCID("SSSS"), 19}, {FCID("SSSN"), 20}, {FCID("SSSL"), 21},
    {FCID("SITM"), 22}, {FCID("SDSS"), 24}, {FCID("SDSN"), 25}, {FCID("SDSL"), 26}, {FCID("SDSC"), 27},
};

// The profiles and the current one of each kind (null until loaded). The
// caller's thread only (see the header).
CHART_PROFILE_TYPE s_ChartProfiles[H_PROFILE_COUNT];
// Zero-filled at start, keys included. Only the copy from the default table in vReset gives the
// entries their keys.
SONAR_PROFILE_TYPE s_SonarProfiles[H_PROFILE_COUNT];
// Points into s_ChartProfiles. Set by bLoad and moved by bSelect; while it is null, selecting,
// storing and restoring return FALSE.
CHART_PROFILE_TYPE *s_pCurrentChartProfile = nullptr;
SONAR_PROFILE_TYPE *s_pCurrentSonarProfile = nullptr;

// Key number within a profile's block ("S1nn") of chart setting i.
U32 s_u32ChartKeyNumber(U32 i)
{
    // Numbers 1 to 20, below the sonar numbers, which start at 21, so both kinds share a profile's
    // block without clashing. Changing a number would make values already stored load into another
    // setting.
    return i + 1;
}

// Key number of sonar setting i: 21 to 59, with no key ending in 46 or 48,
// settings 4 and 5 last.
U32 s_u32SonarKeyNumber(U32 i)
{
    // Settings 0 to 3 take 21 to 24.
    if (i <= 3) {
        return 21 + i;
    }
    // Setting 4 gives 58 and setting 5 gives 59, after the 57 of the last setting, 36.
    if (i == 4 || i == 5) {
        return 54 + i;
    }
    // Closes the gap left by settings 4 and 5: setting 6 gives 25, setting 26 gives 45.
    if (i <= 26) {
        return 19 + i;
    }
    if (i == 27) {
        return 47;
    }
    if (i == 28) {
        return 49;
    }
    // Settings 29 to 36 take 50 to 57.
    return 21 + i;
}

// The stored key of a profile's setting: 'S', the profile's digit (1 to 3),
// two decimal digits.
FOURCHARID s_fcidStoredKey(U32 u32Profile, U32 u32Number)
{
    // The first character goes in the low byte. Profile 0 with number 21 gives "S121", profile 2
    // with number 59 gives "S359". The number must stay below 100, or the tens character is no
    // longer a digit.
    return static_cast<FOURCHARID>('S') | static_cast<FOURCHARID>('1' + u32Profile) << 8 |
           static_cast<FOURCHARID>('0' + u32Number / 10) << 16 | static_cast<FOURCHARID>('0' + u32Number % 10) << 24;
}

bool s_bSame(DB_DATA_TYPE a, DB_DATA_TYPE b)
{
    return a.RawData == b.RawData;
}

// Writes one value at P_NORMAL; false (logged) when the database refused it:
// a stronger owner holds the key, or no block was free for a new one.
bool s_bWrite(FOURCHARID fcid, DB_DATA_TYPE value)
{
    // A true result from the update is taken as the refusal.
    if (H_DATABASE_bUpdateValue(fcid, value, P_NORMAL)) {
        log_me("PROFILE: %.4s not written (a stronger owner holds it, or no memory)",
               reinterpret_cast<const char *>(&fcid));
        return false;
    }
    return true;
}

// The profile number kept in the key, 0 when missing or out of range.
U32 s_u32StoredCurrent(FOURCHARID fcid)
{
    U32 u32Number = 0;
    // The result indexes the profile array directly in bLoad, so it must stay below
    // H_PROFILE_COUNT: a stored 3 is logged and becomes 0, the first profile.
    if (H_DATABASE_bFetchU32(fcid, &u32Number, nullptr, nullptr) && u32Number >= H_PROFILE_COUNT) {
        log_me("PROFILE: stored profile number %u out of range, profile 1 used", u32Number);
        u32Number = 0;
    }
    return u32Number;
}

// The shared logic of both kinds, over a profile type with N settings.
template <typename PROFILE, U32 N> struct Kind {
    // The members refer to the file's own tables and pointer, so a Kind holds no second copy of
    // the profiles, and code testing s_pCurrentSonarProfile sees what bLoad and bSelect set. N
    // must equal the length of PROFILE's Settings array.
    PROFILE &def;
    PROFILE (&profiles)[H_PROFILE_COUNT];
    PROFILE *&current;
    U32 (*keyNumber)(U32);
    FOURCHARID fcidCurrent;

    // The numbers passed in are positions in the default table, and the key fetched is the one
    // found at that position. Only the defaults change; the profiles pick them up at the next
    // vReset or bLoad.
    void vCopyDefaults(const U32 *pu32Settings, U32 u32Count)
    {
        for (U32 k = 0; k < u32Count; k++) {
            FCID_DB_PAIR &pair = def.Settings[pu32Settings[k]];
            H_DATABASE_bFetch(pair.fcid, &pair.value, nullptr, nullptr);
        }
    }

    // Copies keys as well as values and discards edits in all three profiles. The current
    // selection stays, and the database is not written.
    void vReset()
    {
        for (PROFILE &profile : profiles) {
            profile = def;
        }
    }

    BOOLEAN bLoad()
    {
        // Must come first: it supplies the keys and the default values, and the stored values are
        // then laid over them.
        vReset();
        for (U32 p = 0; p < H_PROFILE_COUNT; p++) {
            for (U32 i = 0; i < N; i++) {
                H_DATABASE_bFetch(s_fcidStoredKey(p, keyNumber(i)), &profiles[p].Settings[i].value, nullptr,
                                  nullptr);
            }
        }
        // Only the selection is set here. The live settings are not written, which is left to
        // bRestore.
        current = &profiles[s_u32StoredCurrent(fcidCurrent)];
        return TRUE;
    }

    // FALSE when any value was refused; the others are written all the same.
    BOOLEAN bSave()
    {
        bool bAll = true;
        for (U32 p = 0; p < H_PROFILE_COUNT; p++) {
            for (U32 i = 0; i < N; i++) {
                // The write stands left of && so that it still runs after an earlier refusal; the
                // other way round, the first failure would skip all later writes.
                bAll = s_bWrite(s_fcidStoredKey(p, keyNumber(i)), profiles[p].Settings[i].value) && bAll;
            }
        }
        if (current != nullptr) {
            // The pointer difference is the profile's index, 0 to 2, the form s_u32StoredCurrent
            // reads back. Before a load there is no selection to write.
            bAll = s_bWrite(fcidCurrent, DB_xU32(static_cast<U32>(current - profiles))) && bAll;
        }
        return bAll ? TRUE : FALSE;
    }

    BOOLEAN bSelect(U32 n)
    {
        if (current == nullptr || n >= H_PROFILE_COUNT) {
            return FALSE;
        }
        for (U32 i = 0; i < N; i++) {
            const FCID_DB_PAIR &next = profiles[n].Settings[i];
            // Compares the new profile with the current one, not with the database, so choosing
            // the profile already in use writes nothing.
            if (!s_bSame(next.value, current->Settings[i].value)) {
                // A setting a stronger owner holds keeps its value (logged):
                // the profile is selected all the same.
                (void)s_bWrite(next.fcid, next.value);
            }
        }
        // Moved only after the loop, which still needs the old profile for its comparison.
        current = &profiles[n];
        return TRUE;
    }

    // Changes the profile in memory only; bSave makes it lasting. The first entry with the key is
    // updated, and an unknown key gives FALSE.
    BOOLEAN bStore(FOURCHARID fcid, DB_DATA_TYPE value)
    {
        if (current == nullptr) {
            return FALSE;
        }
        for (FCID_DB_PAIR &pair : current->Settings) {
            if (pair.fcid == fcid) {
                pair.value = value;
                return TRUE;
            }
        }
        return FALSE;
    }

    // Does not check the position: the caller must pass one below N.
    BOOLEAN bStoreAt(U32 u32Setting, DB_DATA_TYPE value)
    {
        if (current == nullptr) {
            return FALSE;
        }
        current->Settings[u32Setting].value = value;
        return TRUE;
    }

    BOOLEAN bRestore()
    {
        if (current == nullptr) {
            return FALSE;
        }
        for (U32 i = 0; i < N; i++) {
            // Takes the database to hold the default values already, so a setting equal to its
            // default is not written. The defaults should therefore reflect the database when this
            // runs.
            if (!s_bSame(current->Settings[i].value, def.Settings[i].value)) {
                (void)s_bWrite(current->Settings[i].fcid, current->Settings[i].value); // as in bSelect
            }
        }
        return TRUE;
    }
};

// The initializers follow the order of Kind's fields: defaults, profiles, current pointer,
// numbering function, key of the selected profile.
Kind<CHART_PROFILE_TYPE, CHART_SETTING_NUM> s_Chart{s_ChartProfileDefault, s_ChartProfiles, s_pCurrentChartProfile,
                                                    s_u32ChartKeyNumber, FCID("SUPC")};
Kind<SONAR_PROFILE_TYPE, SONAR_SETTING_NUM> s_Sonar{s_SonarProfileDefault, s_SonarProfiles, s_pCurrentSonarProfile,
                                                    s_u32SonarKeyNumber, FCID("SUPS")};

template <size_t N> FOURCHARID s_fcidOfPriority(const FCID_MENU_PRIORITY_PAIR (&table)[N], MENU_PRIORITY priority)
{
    for (const FCID_MENU_PRIORITY_PAIR &pair : table) {
        if (pair.priority == priority) {
            return pair.fcid;
        }
    }
    // Zero means no row has this priority; the callers test for it before storing.
    return 0;
}

} // namespace

// The three chart "set default" calls cover separate positions, 7, 12 and 1 of them, which
// together make up all 20. Run all three to refresh the whole table.
BOOLEAN H_PROFILE_vSetChartDefaultValue(void)
{
    static constexpr U32 kSettings[] = {LAT_LON_GRID, SPOT_SOUNDINGS, NAVAIDS_ON_BIRDS_EYE_VIEW, CHART_DETAIL_LEVEL,
                                        MAP_BORDERS, SHADED_DEPTH, CHART_TEXT};
    s_Chart.vCopyDefaults(kSettings, sizeof kSettings / sizeof kSettings[0]);
    return TRUE;
}

BOOLEAN H_PROFILE_vSetNavDefaultValue(void)
{
    static constexpr U32 kSettings[] = {WAYPOINT_DECLUTTERING, CONTINUOUS_NAVIGATION_MODE, CHART_ORIENTATION,
                                        NORTH_REFERENCE, MAP_DATUM, COURSE_PROJECT_LINE, TROLLING_GRID_ROTATION,
                                        NORTHUP_INDICATOR, AUTO_ZOOM, AUTO_RANGE, VESSEL_OFFSET, OFFSET_SPEED};
    s_Chart.vCopyDefaults(kSettings, sizeof kSettings / sizeof kSettings[0]);
    return TRUE;
}

BOOLEAN H_PROFILE_vSetChartLayerDefaultValue(void)
{
    static constexpr U32 kSettings[] = {CUSTOM_CHART_LAYERS};
    s_Chart.vCopyDefaults(kSettings, 1);
    return TRUE;
}

BOOLEAN H_PROFILE_vSetSonarDefaultValue(void)
{
    U32 au32All[SONAR_SETTING_NUM];
    // Lists every position, 0 to 36, since the sonar defaults are refreshed in one call.
    for (U32 i = 0; i < SONAR_SETTING_NUM; i++) {
        au32All[i] = i;
    }
    s_Sonar.vCopyDefaults(au32All, SONAR_SETTING_NUM);
    return TRUE;
}

BOOLEAN H_PROFILE_bLoadChartProfile(void *pSrc)
{
    (void)pSrc;
    return s_Chart.bLoad();
}

BOOLEAN H_PROFILE_bLoadSonarProfile(void *pSrc)
{
    (void)pSrc;
    return s_Sonar.bLoad();
}

BOOLEAN H_PROFILE_bSaveChartProfile(void *pDest)
{
    (void)pDest;
    return s_Chart.bSave();
}

BOOLEAN H_PROFILE_bSaveSonarProfile(void *pDest)
{
    (void)pDest;
    return s_Sonar.bSave();
}

// Needs no check of its own: bSelect returns FALSE for n above 2 or before a load.
BOOLEAN H_PROFILE_bUpdateChartMenuSetting(U32 n)
{
    return s_Chart.bSelect(n);
}

BOOLEAN H_PROFILE_bUpdateSonarMenuSetting(U32 n)
{
    return s_Sonar.bSelect(n);
}

BOOLEAN H_PROFILE_bSaveSonarMenuSetting(MENU_PRIORITY priority, DB_DATA_TYPE value)
{
    // For example, MENU_FISH_ID gives "SSFI", which bStore finds at position 7 of the current
    // sonar profile.
    FOURCHARID fcid = s_fcidOfPriority(s_SonarMenuKeys, priority);
    return fcid != 0 ? s_Sonar.bStore(fcid, value) : FALSE;
}

BOOLEAN H_PROFILE_bSaveChartMenuSetting(MENU_PRIORITY priority, DB_DATA_TYPE value)
{
    FOURCHARID fcid = s_fcidOfPriority(s_ChartMenuKeys, priority);
    return fcid != 0 ? s_Chart.bStore(fcid, value) : FALSE;
}

BOOLEAN H_PROFILE_bSaveSonarNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value)
{
    // Tested before the key, so FALSE here always means that no profile is loaded.
    if (s_pCurrentSonarProfile == nullptr) {
        return FALSE;
    }
    for (const auto &row : s_SonarNonMenuKeys) {
        if (row.fcid == fcid) {
            return s_Sonar.bStoreAt(row.u32Setting, value);
        }
    }
    // A key outside the table is not an error: nothing is stored and the caller still gets TRUE.
    return TRUE;
}

BOOLEAN H_PROFILE_bSaveChartNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE value)
{
    if (s_pCurrentChartProfile == nullptr) {
        return FALSE;
    }
    return fcid == FCID("SLAY") ? s_Chart.bStoreAt(CUSTOM_CHART_LAYERS, value) : TRUE;
}

BOOLEAN H_PROFILE_bRestoreSonarMenuSetting(void)
{
    // Meant to follow a load, which picks the profile but leaves the live settings alone. Refused
    // writes are logged and do not change the result.
    return s_Sonar.bRestore();
}

BOOLEAN H_PROFILE_bRestoreChartMenuSetting(void)
{
    return s_Chart.bRestore();
}

BOOLEAN H_PROFILE_bResetSonarMenuSetting(void)
{
    // Works before a load too, as it needs no current profile. The stored keys keep their old
    // values until the next save.
    s_Sonar.vReset();
    return TRUE;
}

BOOLEAN H_PROFILE_bResetChartMenuSetting(void)
{
    s_Chart.vReset();
    return TRUE;
}
