// Navigation settings: their defaults (written without overriding stored
// values at start, overriding them on a factory reset or an ice-mode change)
// and their main-menu items.
#include "data_type.h"
#include "g_icons.h"
#include "h_database.h"
#include "item_priority.h"
#include "menu_priority.h"
#include "model.h"
#include "system_state.h"
#include "t_n_history_task.h"
#include "t_nav_peers.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_priv.h"
#include "u_movinand.h"
#include "unit_type.h"

// Writes in this file whose result is cast away ((void)): settings' defaults and readouts reset with them: a
// stronger owner's value (a stored setting over a default, test mode) is meant to win.

using namespace nav_task;

namespace {

// Writes the starting values of the navigation settings to the database and builds the main-menu
// items that edit the same keys. T_NAV_vSetDefaultSettings turns its argument into one priority,
// hands it through the small typed helpers, and then resets editing, screens, running navigation
// and track state. T_NAV_vRegisterSettingsMenus builds the menus and leaves the arrival alarms and
// the current track to functions of their own, which can be called again when just that part
// changes. Defaults and menus meet in the four-character keys, so a changed default has to stay
// among the choices or within the limits of its menu. Ice mode, read from g_tNavAtomic, affects
// the start position, the view flags and the track.
constexpr double FEET_TO_METRES = 0.3048;

// Simulator start positions (Mercator metres, y then x).
struct START_POSITION {
    // Longitude is linear in Mercator metres and negative to the west: -8930670 of a world width
    // of 40076600 is about 80.2 degrees west.
    S32 s32Lat;
    S32 s32Lon;
};
constexpr START_POSITION START_ICE = {5796519, -10440756};
constexpr START_POSITION START_DOMESTIC_BATHYLINE = {4030779, -9350309};
constexpr START_POSITION START_DOMESTIC = {2944465, -8930670};
constexpr START_POSITION START_INTERNATIONAL = {6532084, -117220};

// The array reference accepts exactly four characters and the terminator, so a key of another
// length does not compile. DB_TIMEOUT_NEVER keeps a setting from expiring, unlike a sensor reading
// that has to be renewed.
void vU32(const char (&acKey)[5], U32 u32Value, U32 u32Priority, DATA_TYPE eType = D_UNKNOWN,
          MENU_TEXT pText = nullptr)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcidOf(acKey), u32Value, u32Priority, eType, pText, DB_TIMEOUT_NEVER);
}

void vS32(const char (&acKey)[5], S32 s32Value, U32 u32Priority, DATA_TYPE eType = D_UNKNOWN,
          MENU_TEXT pText = nullptr)
{
    (void)H_DATABASE_bUpdateEverythingS32(fcidOf(acKey), s32Value, u32Priority, eType, pText, DB_TIMEOUT_NEVER);
}

// Takes a double so that callers can convert units in the argument, and narrows once to the float
// the database call takes. Distances are passed in metres and speeds in metres per second.
void vFloat(const char (&acKey)[5], double dValue, U32 u32Priority, DATA_TYPE eType = D_FLOAT)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcidOf(acKey), static_cast<float>(dValue), u32Priority, eType, nullptr,
                                            DB_TIMEOUT_NEVER);
}

void vBool(const char (&acKey)[5], BOOLEAN bValue, U32 u32Priority, MENU_TEXT pText = nullptr)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(fcidOf(acKey), bValue, u32Priority, D_UNKNOWN, pText, DB_TIMEOUT_NEVER);
}

// Tells whether a key holds a usable value, whatever its type: the fetch must succeed and must
// also report the value as valid. bValid starts as FALSE, so a fetch that leaves it alone counts
// as no value. The value itself is dropped.
BOOLEAN bValidKey(FOURCHARID fcid)
{
    DB_DATA_TYPE value{};
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetch(fcid, &value, &bValid, nullptr) && bValid) ? TRUE : FALSE;
}

// The order of the tests matters: ice mode wins over the model, so an international unit in ice
// mode starts at START_ICE too. The memory state is asked for only when the unit is domestic and
// not in ice mode.
START_POSITION startPosition()
{
    if (g_tNavAtomic.s_bInIceMode.load()) {
        return START_ICE;
    }
    if (!MODEL_bDomesticModel()) {
        return START_INTERNATIONAL;
    }
    return U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_BATHYLINE ? START_DOMESTIC_BATHYLINE : START_DOMESTIC;
}

// Writes the flags and split sizes of the chart views with the caller's priority. bNormal is the
// opposite of bIce, so the views written with it are on outside ice mode and off in it, while SV19
// goes the other way. The last argument names the view a key belongs to, which is why a flag and
// its size share one text.
void vWriteViewFlags(U32 P)
{
    const BOOLEAN bIce = g_tNavAtomic.s_bInIceMode.load();
    const BOOLEAN bNormal = bIce ? FALSE : TRUE;
    if (bIce) {
        vBool("SV17", TRUE, P, Track_View);
        vBool("SVNA", FALSE, P, Track_View);
    }
    vBool("SV17", FALSE, P, Track_View);
    vBool("SVNA", TRUE, P, Track_View);
    vBool("SVHI", bNormal, P, Birds_Eye_View);
    vBool("SVCB", bNormal, P, Track_Birds_Eye_Combo_View);
    vS32("SZCB", 50, P, D_UNKNOWN, Chart_Birds_Eye_Combo_View);
    vBool("SVCC", bNormal, P, Chart_Chart_Combo_View);
    vBool("SV20", FALSE, P, Chart_Chart_Combo_View);
    vS32("SZCC", 50, P, D_UNKNOWN, Chart_Chart_Combo_View);
    vBool("SVCO", bNormal, P, Track_Sonar_Combo_View);
    vBool("SV19", bIce, P, Track_Sonar_Combo_View);
    vS32("SZCO", 40, P, D_UNKNOWN, Chart_2D_Combo_View);
    vBool("SVCQ", bNormal, P, Keelsight_Plus_Chart_View);
    vS32("SZCD", 40, P, D_UNKNOWN, Keelsight_Plus_Chart_View);
    vBool("SVC1", FALSE, P, Chart_Sonar_Down_Combo_View);
    vBool("SVIC", FALSE, P, Chart_Instrument_View);
    vBool("SVI2", FALSE, P, Chart_Plus_Birds_Eye_Instrument_View);
    vS32("SZI2", 50, P, D_UNKNOWN, Chart_Plus_Birds_Eye_Instrument_View);
}

} // namespace

// Called with FALSE at start and with TRUE for a restore. The argument mostly acts through the
// priority P: the same list of writes either yields to stored values or replaces them. The second
// half is not so gentle: it ends navigation, drops the target and grid waypoints and clears the
// offsets in both cases, so this must not be called while a route in progress has to survive.
void T_NAV_vSetDefaultSettings(BOOLEAN bRestoreDefaults)
{
    // P_DEFAULT_SETTING lets a stored setting stand; P_NORMAL writes over it. A new setting should
    // use P unless it has a reason to differ.
    const U32 P = bRestoreDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    const BOOLEAN bDomestic = MODEL_bDomesticModel();
    // These two keys are touched on a restore only; at start they get no default from here.
    if (bRestoreDefaults) {
        vU32("SWDI", MODEL_bIceModel() ? NAV_FIRST_ICE_ICON : 0, P_NORMAL);
        vBool("STOS", FALSE, P_NORMAL);
    }
    vU32("SUHD", U_DEG_TRUE, P, D_UNITS);
    vBool("SCUV", FALSE, P);
    vS32("SNTI", 1, P, D_TIME);
    // Domestic models get round figures in feet, stored in metres: 16 ft is 4.8768 m, against an
    // even 5 m elsewhere. The two alarm distances below work alike, 300 ft becoming 91.44 m and
    // 150 ft 45.72 m.
    vFloat("SNTD", bDomestic ? 16.0 * FEET_TO_METRES : 5.0, P, D_DISTANCE);
    vFloat("SNCR", 0.0, P, D_DISTANCE);
    vBool("SNWP", FALSE, P);
    vBool("SNWD", TRUE, P);
    vFloat("SNAO", bDomestic ? 300.0 * FEET_TO_METRES : 100.0, P, D_DISTANCE);
    vFloat("SNAA", bDomestic ? 150.0 * FEET_TO_METRES : 50.0, P, D_DISTANCE);
    vFloat("CNDA", 0.0, P, D_DISTANCE);
    vU32("SDTM", 0, P);
    vU32("SCCP", 1, P);
    vBool("SPVO", TRUE, P);
    vFloat("SNGA", 0.0, P, D_FLOAT);
    // At start this write gives way to a stored waypoint; the P_NORMAL writes further down are the
    // ones that clear both keys in either case.
    vU32("ITWP", NO_SLOT, P, D_WAYPOINT);
    vU32("IGWP", NO_SLOT, P, D_WAYPOINT);
    vBool("SNCM", FALSE, P);
    vBool("SNUP", TRUE, P);
    if (bRestoreDefaults) {
        // 2.2352 m/s is 5 mph, the low end of the mph row in s_aOffsetSpeedLimits.
        vFloat("SNOS", 2.2352, P, D_SPEED);
        (void)H_DATABASE_bUpdateValueU32(FCID("SVOS"), 0, P_NORMAL);
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SAZM"), FALSE, P_NORMAL);
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SARS"), FALSE, P_NORMAL);
    } else {
        // At start these four keep a valid stored value; the offset speed is
        // written back with its own value to give it its data type.
        float fSpeed = 0.0F;
        BOOLEAN bValid = FALSE;
        // The stored speed goes back at P_NORMAL, while the fallback goes in at P, which is
        // P_DEFAULT_SETTING in this branch.
        if (H_DATABASE_bFetchFloat(FCID("SNOS"), &fSpeed, &bValid, nullptr) && bValid) {
            vFloat("SNOS", fSpeed, P_NORMAL, D_SPEED);
        } else {
            vFloat("SNOS", 2.2352, P, D_SPEED);
        }
        // The check has to come before the write because the write uses P_NORMAL and would replace
        // a stored choice. The next two keys follow the same pattern.
        if (!bValidKey(FCID("SVOS"))) {
            vU32("SVOS", 0, P_NORMAL);
        }
        if (!bValidKey(FCID("SAZM"))) {
            vBool("SAZM", FALSE, P_NORMAL);
        }
        if (!bValidKey(FCID("SARS"))) {
            vBool("SARS", FALSE, P_NORMAL);
        }
    }
    vBool("SDST", FALSE, P);
    // Minutes from UTC: -300 is five hours behind. The value is in both the domestic and the full
    // zone list, so the selector can show it on either model.
    vS32("SLTZ", -300, P);
    // The three format keys draw on one run of numbers: 0 to 2 are date formats, 3 and 4 time
    // formats, 5 to 7 position formats. The defaults 0, 3 and 6 therefore select month first, the
    // 12-hour clock and Position_DM.
    vU32("SIDF", 0, P);
    vU32("SITF", 3, P);
    vU32("SIPF", 6, P);
    vS32("SNBS", 18, P);
    vS32("SNCS", 17, P);
    // Keeps the weak priority even on a restore, unlike its neighbours, so a restore does not
    // force this value over a stronger one.
    vS32("INCN", 16, P_DEFAULT_SETTING);
    vU32("SNTV", 0xFFFFFFFF, P);
    vU32("SNV2", 0xFFFFFFFF, P);
    static const char s_aacTrackKeys[16][5] = {"SNS1", "SNS2", "SNS3", "SNS4", "SNS5", "SNS6", "SNS7", "SNS8",
                                               "SNC1", "SNC2", "SNC3", "SNC4", "SNC5", "SNC6", "SNC7", "SNC8"};
    // The loop variable must be a reference to an array: a plain pointer would lose the length
    // that vU32 demands of its key.
    for (const char(&acKey)[5] : s_aacTrackKeys) {
        vU32(acKey, 0, P);
    }
    vU32("SNRC", 0, P);
    vU32("SNDC", 0, P);
    vU32("SNDS", 0, P);
    vU32("SNDV", 0xFFFFFFFF, P);
    vU32("SNCC", 9, P);
    vU32("SNCP", 3, P);

    U32 u32State = 0;
    BOOLEAN bStateValid = FALSE;
    const BOOLEAN bState = H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bStateValid, nullptr);
    // The start position is forced only on a restore whose system state could be read and is not
    // STATE_POINT_OF_SALE. In the other cases it is a mere default, and a position already stored
    // stays. The simulator reads these two keys as its starting point.
    const U32 PStart =
        (!bRestoreDefaults || !bState || u32State == STATE_POINT_OF_SALE) ? P_DEFAULT_SETTING : P_NORMAL;
    const START_POSITION start = startPosition();
    vS32("SNLT", start.s32Lat, PStart, D_POSITION_LAT_MM);
    vS32("SNLN", start.s32Lon, PStart, D_POSITION_LON_MM);

    // Editing and the screens are reset before navigation ends, and both take P, so they can tell
    // a restore from a start.
    T_NAV_EDIT_vReset(P);
    T_NAV_vScreenReset(P);
    // Cleared before navigation is ended, so that the call below does not find a completion
    // handler left over from the earlier navigation.
    g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
    T_NAV_vEndNavigationNow();
    vRestartAutoZoom();

    // The keys are set to NO_SLOT before the matching hot menu is removed, at P_NORMAL because a
    // waypoint stored from an earlier run must not come back at start.
    g_tNavAtomic.s_u16MOBWaypoint.store(NO_SLOT);
    (void)H_DATABASE_bUpdateValueU32(FCID("IGWP"), NO_SLOT, P_NORMAL);
    T_NAV_vRemoveGridHotMenu();
    (void)H_DATABASE_bUpdateValueU32(FCID("ITWP"), NO_SLOT, P_NORMAL);
    T_NAV_vRemoveTargetHotMenu();

    vWriteViewFlags(P);
    // These offsets and the KZ and KT keys below go to zero at P_NORMAL on a start as well as on a
    // restore.
    for (const char *pc : {"OSXS", "OSYS", "OSXL", "OSYL", "KSMC", "KSLC"}) {
        (void)H_DATABASE_bUpdateValueFloat(fcidOf(pc), 0.0F, P_NORMAL);
    }
    for (FOURCHARID fcid : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")}) {
        (void)H_DATABASE_bUpdateValueU32(fcid, 0, P_NORMAL);
    }

    // Outside ice mode a track is meant to run: it is started if it is off, and if it is already
    // on just its flag CTRE is written again. In ice mode nothing is started or stopped; CTRE is
    // set to FALSE when no track runs, and a running track is left as it is.
    if (!g_tNavAtomic.s_bInIceMode.load()) {
        if (!g_tNavAtomic.s_bTrackEnable.load()) {
            T_NAV_vStartTrack();
        } else {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), TRUE, P_NORMAL);
        }
    } else if (!g_tNavAtomic.s_bTrackEnable.load()) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), FALSE, P_NORMAL);
    }
}

// ---- Menu items.

namespace {

// Choice texts and values are parallel arrays: entry i of one belongs to entry i of the other, so
// they must be reordered or extended together, with the count passed at registration. s_au32OffOn
// also serves other pairs of texts, where 0 selects the first and 1 the second.
constexpr MENU_TEXT s_apOffOn[] = {Off, On};
constexpr U32 s_au32OffOn[] = {0, 1};
// A row holds a unit, the lowest and highest value in that unit, and the step. The rows are
// rounded for each unit rather than converted: 60 mph is about 96.6 km/h, but the km/h row ends at
// 95.
constexpr MENU_LIMITS s_aOffsetSpeedLimits[] = {{U_KPH, 8.0F, 95.0F, 1.0F},
                                                {U_MPH, 5.0F, 60.0F, 1.0F},
                                                {U_KNOTS, 5.0F, 50.0F, 1.0F},
                                                {U_NONE, 1.0F, 10.0F, 1.0F}};
// The steps reach the defaults: 300 ft and 150 ft are 12 and 6 steps of 25, and 100 m and 50 m are
// 10 and 5 steps of 10. A different step could leave a default between two positions.
constexpr MENU_LIMITS s_aAlarmDistanceLimits[] = {
    {U_METRES, 0.0F, 1000.0F, 10.0F}, {U_FEET, 0.0F, 3000.0F, 25.0F}, {U_NONE, 0.0F, 1000.0F, 10.0F}};
constexpr MENU_LIMITS s_aCastingRingLimits[] = {
    {U_METRES, 0.0F, 50.0F, 1.0F}, {U_FEET, 0.0F, 150.0F, 1.0F}, {U_NONE, 0.0F, 50.0F, 1.0F}};
constexpr MENU_LIMITS s_aTrackDistanceLimits[] = {
    {U_METRES, 1.0F, 100.0F, 1.0F}, {U_FEET, 1.0F, 300.0F, 1.0F}, {U_NONE, 1.0F, 100.0F, 1.0F}};
constexpr MENU_LIMITS s_aGridRotationLimits[] = {{U_NONE, 0.0F, 89.0F, 1.0F}};

constexpr MENU_TEXT s_apTimeZones[] = {
    Time_Zone_0,  Time_Zone_1,  Time_Zone_2,  Time_Zone_3,  Time_Zone_4,  Time_Zone_5,  Time_Zone_6,
    Time_Zone_7,  Time_Zone_8,  Time_Zone_9,  Time_Zone_10, Time_Zone_11, Time_Zone_12, Time_Zone_13,
    Time_Zone_14, Time_Zone_15, Time_Zone_16, Time_Zone_17, Time_Zone_18, Time_Zone_19, Time_Zone_20,
    Time_Zone_21, Time_Zone_22, Time_Zone_23, Time_Zone_24, Time_Zone_25, Time_Zone_26, Time_Zone_27,
    Time_Zone_28, Time_Zone_29, Time_Zone_30, Time_Zone_31, Time_Zone_32, Time_Zone_33, Time_Zone_34};
// Minutes from UTC, in rising order, including zones off the full hour such as 345 (5 h 45 min)
// and 765 (12 h 45 min). The assertion below catches a missing entry but not a swapped one.
constexpr S32 s_as32TimeZones[] = {-660, -600, -540, -480, -420, -360, -300, -240, -210, -180, -120, -60,
                                   0,    60,   120,  180,  210,  240,  270,  300,  330,  345,  360,  390,
                                   420,  480,  540,  570,  600,  660,  690,  720,  765,  780,  840};
static_assert(sizeof s_apTimeZones / sizeof s_apTimeZones[0] == sizeof s_as32TimeZones / sizeof s_as32TimeZones[0]);
// The domestic models offer HST to AST: entries 1 to 7.
constexpr U32 DOMESTIC_ZONE_FIRST = 1;
// Entries 1 to 7 hold -600 to -240. An entry added in front of them shifts the range, so
// DOMESTIC_ZONE_FIRST would have to move with it.
constexpr U32 DOMESTIC_ZONES = 7;

constexpr MENU_TEXT s_apDateFormats[] = {Date_mmddyy, Date_ddmmyy, Date_yymmdd};
constexpr U32 s_au32DateFormats[] = {0, 1, 2};
constexpr MENU_TEXT s_apTimeFormats[] = {Time_12_Hour, Time_24_Hour};
constexpr U32 s_au32TimeFormats[] = {3, 4};
constexpr MENU_TEXT s_apPositionFormats[] = {Position_DD, Position_DM, Position_DMS};
constexpr U32 s_au32PositionFormats[] = {5, 6, 7};
constexpr MENU_TEXT s_apProjection[] = {Nav_Hidden, Standard, Single_Vector, COG_SOG};
constexpr U32 s_au32Projection[] = {0, 1, 2, 3};
constexpr MENU_TEXT s_apOrientation[] = {North_Up, Course_Up};
constexpr MENU_TEXT s_apNorthReference[] = {True_North, Magnetic_North};
constexpr U32 s_au32NorthReference[] = {U_DEG_TRUE, U_DEG_MAGNETIC};
constexpr MENU_TEXT s_apIntervals[] = {Interval_1s, Interval_5s, Interval_10s, Interval_15s, Interval_30s, Interval_60s};
constexpr U32 s_au32Intervals[] = {1, 5, 10, 15, 30, 60};
constexpr MENU_TEXT s_apHiddenVisible[] = {Nav_Hidden, Nav_Visible};

// SI_Navigation is offered only when the current transducer's number is in this list.
constexpr U8 s_au8SiTransducers[] = {3, 5, 9, 10, 25, 26, 31, 34, 36, 37};

void vSelector(MENU_TEXT pName, MENU_TEXT pTab, MENU_PRIORITY ePriority, FOURCHARID fcid, U32 u32Count,
               MENU_TEXT_LIST pChoices, const U32 *pu32Values, MENU_USER_LEVEL eLevel)
{
    (void)U_MENU_bRegisterMainSelectorMenu(pName, pTab, ePriority, fcid, u32Count, pChoices, pu32Values, eLevel);
}

} // namespace

// Swaps the Current_Track item between its two action lists: save, clear, appearance and stop
// while recording, appearance and start otherwise. It has to be called when recording starts or
// stops, because the menu does not follow the track state by itself. The texts, functions and
// confirmation flags are parallel, and the counts 4 and 2 must match them. Saving and clearing
// carry a TRUE confirmation flag. The tables are static, so they remain valid after the return.
void nav_task::T_NAV_vRegisterCurrentTrackMenu(BOOLEAN bRecording)
{
    static constexpr MENU_TEXT s_apRecording[] = {Track_Save, Track_Clear, Track_Appearance, Stop_Tracking};
    static constexpr MENU_FUNCTION s_apfnRecording[] = {T_NAV_vSaveCurrentTrack, T_NAV_vClearCurrentTrack,
                                                         T_NAV_vCurrentTrackAppearance, T_NAV_vStopTrack};
    static constexpr BOOLEAN s_abConfirmRecording[] = {TRUE, TRUE, FALSE, FALSE};
    static constexpr MENU_TEXT s_apStopped[] = {Track_Appearance, Start_Tracking};
    static constexpr MENU_FUNCTION s_apfnStopped[] = {T_NAV_vCurrentTrackAppearance, T_NAV_vStartTrack};
    static constexpr BOOLEAN s_abConfirmStopped[] = {FALSE, FALSE};
    (void)U_MENU_bUnregisterMainMenuItem(Current_Track, Nav_Tab);
    // The old item was removed just above, since both forms use the same name and tab and would
    // otherwise stand for the same entry.
    if (bRecording) {
        (void)U_MENU_bRegisterMainActionListMenu(Current_Track, Nav_Tab, MENU_CURRENT_TRACK, s_apRecording,
                                                 s_apfnRecording, 4, M_BASIC, 0, s_abConfirmRecording);
    } else {
        (void)U_MENU_bRegisterMainActionListMenu(Current_Track, Nav_Tab, MENU_CURRENT_TRACK, s_apStopped,
                                                 s_apfnStopped, 2, M_BASIC, 0, s_abConfirmStopped);
    }
}

// Mind the sense of the argument: TRUE takes both alarm items away and FALSE adds them. The stored
// distances in SNAO and SNAA are not touched, so a removed item returns with its old value.
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove)
{
    if (bRemove) {
        (void)U_MENU_bUnregisterMainMenuItem(Off_Course_Alarm_Item, Alarms);
        (void)U_MENU_bUnregisterMainMenuItem(Arrival_Alarm_Item, Alarms);
        return;
    }
    (void)U_MENU_bRegisterMainSliderMenu(Off_Course_Alarm_Item, Alarms, MENU_OFF_COURSE_ALARM, FCID("SNAO"),
                                         s_aAlarmDistanceLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainSliderMenu(Arrival_Alarm_Item, Alarms, MENU_ARRIVAL_ALARM, FCID("SNAA"),
                                         s_aAlarmDistanceLimits, Off, nullptr, nullptr, M_BASIC);
}

// Builds the items once the model, the track state and the transducer are known, as all three are
// read here and decide what is registered. A later change of transducer has no effect on
// SI_Navigation until this runs again.
void T_NAV_vRegisterSettingsMenus(void)
{
    vSelector(Auto_Zoom, Nav_Tab, MENU_AUTO_ZOOM, FCID("SAZM"), 2, s_apOffOn, s_au32OffOn, M_ADVANCED);
    vSelector(Auto_Range, Nav_Tab, MENU_AUTO_RANGE, FCID("SARS"), 2, s_apOffOn, s_au32OffOn, M_ADVANCED);
    vSelector(Vessel_Offset, Nav_Tab, MENU_VESSEL_OFFSET, FCID("SVOS"), 2, s_apOffOn, s_au32OffOn, M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(Offset_Speed, Nav_Tab, MENU_OFFSET_SPEED, FCID("SNOS"),
                                         s_aOffsetSpeedLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    const BOOLEAN bDomestic = MODEL_bDomesticModel();
    // The menu takes the choices' values as U32; the negative offsets pass
    // through as their two's-complement bits.
    static U32 s_au32Zones[sizeof s_as32TimeZones / sizeof s_as32TimeZones[0]];
    // For example -300 becomes 4294966996, which has the same 32 bits and reads as -300 again when
    // taken as S32. The array is static because its address is handed to the menu; filling it
    // again gives the same values.
    for (U32 i = 0; i < sizeof s_as32TimeZones / sizeof s_as32TimeZones[0]; i++) {
        s_au32Zones[i] = static_cast<U32>(s_as32TimeZones[i]);
    }
    // Texts and values are offset by the same first entry, so they stay paired. Domestic models
    // get no selector for date or time format here and so keep those keys as the defaults or other
    // code set them.
    if (bDomestic) {
        vSelector(Local_Time_Zone, Setup, MENU_TIME_ZONE, FCID("SLTZ"), DOMESTIC_ZONES,
                  &s_apTimeZones[DOMESTIC_ZONE_FIRST], &s_au32Zones[DOMESTIC_ZONE_FIRST], M_BASIC);
    } else {
        vSelector(Local_Time_Zone, Setup, MENU_TIME_ZONE, FCID("SLTZ"),
                  sizeof s_apTimeZones / sizeof s_apTimeZones[0], s_apTimeZones, s_au32Zones, M_BASIC);
        vSelector(Date_Format, Setup, MENU_DATE_FORMAT, FCID("SIDF"), 3, s_apDateFormats, s_au32DateFormats,
                  M_ADVANCED);
        vSelector(Time_Format, Setup, MENU_TIME_FORMAT, FCID("SITF"), 2, s_apTimeFormats, s_au32TimeFormats,
                  M_ADVANCED);
    }
    vSelector(Daylight_Saving_Time, Setup, MENU_DST, FCID("SDST"), 2, s_apOffOn, s_au32OffOn, M_BASIC);
    vSelector(Position_Format, Setup, MENU_POSITION_FORMAT, FCID("SIPF"), 3, s_apPositionFormats,
              s_au32PositionFormats, M_ADVANCED);
    T_NAV_vRegisterArrivalAlarms(FALSE);
    (void)U_MENU_bRegisterMainSliderMenu(Drift_Alarm_Item, Alarms, MENU_DRIFT_ALARM, FCID("CNDA"),
                                         s_aAlarmDistanceLimits, Off, nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(Saved_Tracks_Defaults, Nav_Tab, MENU_TRACKS, T_NAV_vTrackDefaults, FALSE,
                                         M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(Waypoints_Routes_Tracks, Nav_Tab, MENU_WAYPOINTS_ROUTES_TRACKS,
                                         T_NAV_vScreenSetup, FALSE, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(Waypoint_Settings, Nav_Tab, MENU_WAYPOINT_SETTINGS,
                                         T_NAV_vScreenWaypointSettings, FALSE, M_BASIC);
    // The item is built from the track state at this moment, so tracking started before this call
    // shows its stop action straight away.
    T_NAV_vRegisterCurrentTrackMenu(g_tNavAtomic.s_bTrackEnable.load() ? TRUE : FALSE);
    const U8 u8Transducer = T_N_HISTORY_u8CurrentTransducer();
    for (U8 u8Si : s_au8SiTransducers) {
        if (u8Si == u8Transducer) {
            vSelector(SI_Navigation, Nav_Tab, MENU_SI_NAVIGATION, FCID("SSIN"), 2, s_apOffOn, s_au32OffOn,
                      M_ADVANCED);
            // One match is enough; going on could only repeat the registration.
            break;
        }
    }
    vSelector(Course_Projection_Line, Nav_Tab, MENU_COURSE_PROJECTION_LINE, FCID("SCCP"), 4, s_apProjection,
              s_au32Projection, M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(Trolling_Grid_Rotation, Nav_Tab, MENU_GRID_ROTATION, FCID("SNGA"),
                                         s_aGridRotationLimits, nullptr, nullptr, Degree_Suffix, M_ADVANCED);
    vSelector(Continuous_Navigation_Mode, Nav_Tab, MENU_CONT_NAV_MODE, FCID("SNCM"), 2, s_apOffOn, s_au32OffOn,
              M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(Casting_Rings, Nav_Tab, MENU_CASTING_RINGS, FCID("SNCR"),
                                         s_aCastingRingLimits, Off, nullptr, nullptr, M_ADVANCED);
    vSelector(North_Up_Indicator, Chart_Tab, MENU_NORTH_UP_INDICATOR, FCID("SNUP"), 2, s_apOffOn, s_au32OffOn,
              M_ADVANCED);
    vSelector(View_Orientation, Chart_Tab, MENU_CHART_ORIENTATION, FCID("SCUV"), 2, s_apOrientation, s_au32OffOn,
              M_BASIC);
    vSelector(North_Reference, Chart_Tab, MENU_NORTH_REFERENCE, FCID("SUHD"), 2, s_apNorthReference,
              s_au32NorthReference, M_ADVANCED);
    // The values are seconds and are written out, not counted: the fourth choice stores 15, not 3.
    // The default of 1 selects the first.
    vSelector(Trackpoint_Interval, Nav_Tab, MENU_TRACKPOINT_INTERVAL, FCID("SNTI"), 6, s_apIntervals,
              s_au32Intervals, M_ADVANCED);
    (void)U_MENU_bRegisterMainSliderMenu(Track_Min_Distance, Nav_Tab, MENU_TRACK_MIN_DISTANCE, FCID("SNTD"),
                                         s_aTrackDistanceLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    vSelector(Waypoint_Proximity_Flags, Nav_Tab, MENU_WAYPOINT_PROXIMITY, FCID("SNWP"), 2, s_apHiddenVisible,
              s_au32OffOn, M_ADVANCED);
    vSelector(Waypoint_Decluttering, Nav_Tab, MENU_WAYPOINT_DECLUTTERING, FCID("SNWD"), 2, s_apOffOn, s_au32OffOn,
              M_ADVANCED);
}
