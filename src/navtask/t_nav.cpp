// The navigation task: start-up (the store is loaded before anything reads
// it), the loop on its six semaphores, the registrations made when a GPS
// receiver is first seen, messages and keys; and the small services other
// tasks call.
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "active_menu.h"
#include "ais_target.h"
#include "error.h"
#include "g_icons.h"
#include "h_database.h"
#include "h_keyboard.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_timer.h"
#include "log_me.h"
#include "menu_priority.h"
#include "nv.h"
#include "shell_nav_hooks.h"
#include "system_state.h"
#include "t_menu.h"
#include "t_nav_alarm.h"
#include "t_nav_infobox.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_peers.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_group_visible.h"
#include "t_nav_priv.h"
#include "t_nav_task_hooks.h"
#include "t_info_peers.h"
#include "t_n_history_nav_hooks.h"
#include "t_view.h"
#include "tab_priority.h"
#include "u_convert.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_nav_fix.h"
#include "u_reset.h"
#include "u_shutdown.h"
#include "u_wstring.h"
#include "t_nav_hot_menus.h"

// Writes in this file whose result is cast away ((void)): readouts, data-box keys and their defaults at
// P_NORMAL: a test-mode owner is meant to win; the next update writes again.

namespace nav_task {

// The panes on which this task puts its hot menus: each row pairs a view with the window a chart
// or bird's-eye picture takes in it. A split view whose two halves both belong to this task has a
// left and a right row. NAV_PANES must equal the number of rows, since a larger size would leave
// zero-filled rows that the loops below would register menus on.
const NAV_PANE s_aNavViews[NAV_PANES] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

// The current track and current route live here. Start-up and the track scan change them while
// holding RES_NAV_DATA, and new code that touches them needs the same lock.
NAV_TASK_DATA g_tNavData;
// Flags and small values read through the service calls below without taking RES_NAV_DATA, which
// is why they are atomics.
NAV_TASK_ATOMICS g_tNavAtomic;
NAV_TASK_STATE g_tNavTask;

namespace {

std::atomic<U32> s_u32CurrentLanguage{0};
std::atomic<BOOLEAN> s_bHeadingLine{FALSE};
// Allocated once and then restarted by vRestartAutoZoom; its expiry sets "IAZR" back to TRUE.
TIMER_INFO *s_clkAutoZoom = nullptr;
TIMER_INFO *s_pUpdateHideStatusTimer = nullptr;
// Null until a GPS receiver has been seen. bUpdateTimerRunning reports on this pointer, so it also
// serves as the mark that the periodic update is on.
TIMER_INFO *s_pUpdateTimer = nullptr;
TIMER_INFO *s_clkChartSnap = nullptr;
// Set when a cursor key is let go and cleared by the snap itself or by the EXIT key, so that an
// expiry already signalled finds nothing to do.
BOOLEAN s_bChartSnapEnable = FALSE;
// TRUE between a cursor press and its release. A release without a press seen here, for instance
// one whose press another handler took, starts no snap.
BOOLEAN s_bCursorMoveKeyDown = FALSE;
// A full copy of the release event, because the message it came in is handed back to the mail
// memory before the snap timer runs out.
MSG_KEY_CHANGE s_lastCursorKeyChange{};
// TRUE while the Reverse entry stands on the panes. It has to be cleared wherever that entry is
// removed, or the next active route would get no menu.
BOOLEAN s_bCurrentActiveRouteMenuCreated = FALSE;
BOOLEAN s_bNavTabRegistered = FALSE;
BOOLEAN s_bKeysRegistered = FALSE;

// The hook tables are handed over by address in vStartUp, so they must have static storage and
// keep their place for the life of the process.
constexpr NAV_TASK_HOOKS s_StoreHooks = {
    .pfnUpdateCurrentRouteArray = vUpdateCurrentRouteArray,         // a released slot leaves the current route
    .pfnUpdateCursorWaypoint = vUpdateCursorWaypoint,               // the waypoint under the chart cursor
    // the last waypoint's menu goes
    .pfnUnregisterLastWaypointMenu = T_NAV_vUnregisterLastWaypointMenu,
    // the last saved route's menu goes
    .pfnUnregisterLastSavedRouteMenu = T_NAV_vUnregisterLastSavedRouteMenu,
    // the cursor-to-waypoint menu
    .pfnUpdateCursorToWaypointMenuRegistration = T_NAV_vUpdateCursorToWaypointMenu,
    .pfnRemoveTargetNow = T_NAV_vRemoveTargetHotMenu,               // the target hot menu goes
    .pfnRemoveGridNow = T_NAV_vRemoveGridHotMenu,                   // the grid hot menu goes
    .pfnActivateUpdateHideStatus = T_NAV_vActivateUpdateHideStatus, // the items' hidden state to be worked out again
};

constexpr T_N_HISTORY_NAV_HOOKS s_SonarViewHooks = {
    // the sonar cursor moved: its distance and bearing
    .pfnUpdateCursorDistAndBearing = T_NAV_vUpdateCursorDistAndBearing,
};

constexpr T_INFO_NAV_HOOKS s_InfoHooks = {
    .pfIsMOBInProgress = T_NAV_bIsMOBInProgress,                      // a man-overboard is in progress
    .pfIsMyChartCursorView = T_NAV_bIsMyChartCursorView,              // a chart pane owns the cursor
    .pfRenderTimeOnlyZentaInfoBox = IBRF_vRenderTimeOnlyZentaInfoBox, // the big-digit time cell
};

constexpr SHELL_NAV_HOOKS s_ShellHooks = {
    .pfnClearGoToMenu = vClearGoToMenu,           // a floating menu the task opened was closed
    .pfnGoToWaypointInMenu = vGoToWaypointInMenu, // GoTo the cursor waypoint from a menu key
    .pfnIsMyInstrumentView = T_NAV_bIsInstrumentView,         // a navigation instrument view
    .pfnIsMyBirdsEyeCursorView = T_NAV_bIsBirdsEyeCursorPane, // the pane of the bird's-eye cursor
};

BOOLEAN bIsBirdsEyePane(const NAV_PANE &pane)
{
    return T_NAV_bIsBirdsEyeCursorPane(pane.eView, pane.eSplit);
}

// Taking the key as an array of five characters makes the compiler reject a literal that is not
// four characters and its terminator.
void vCreateBoolean(const char (&acKey)[5], BOOLEAN bValue)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(fcidOf(acKey), bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void vSubscribe(FOURCHARID fcid, BOOLEAN bUpdated)
{
    H_DATABASE_vRegisterForData(fcid, M_NAV, TRUE, FALSE, bUpdated);
}

// Zoom and cursor keys are asked for on change, so their releases arrive too; vHandleKey depends
// on the cursor release to start the snap. The frequency key is asked for on press alone.
void vRegisterNavKeys()
{
    // View notices can come several times in a row while a navigation view stays up; the flag
    // keeps the keys from being registered again.
    if (s_bKeysRegistered) {
        return;
    }
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_ZOOM, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_FREQUENCY, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    // Set and cleared together with the registration itself, as it is the sole record of whether
    // this task holds the keys.
    s_bKeysRegistered = TRUE;
}

void vUnregisterNavKeys()
{
    if (!s_bKeysRegistered) {
        return;
    }
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEYBIT_ZOOM | KEYBIT_FREQUENCY | KEYBIT_CURSOR);
    s_bKeysRegistered = FALSE;
}

// ---- Registrations at GPS detection.

constexpr MENU_LIMITS s_aZoomLimits[] = {{U_NONE, 9.0F, 23.0F, 1.0F}};

// Gives the panes of s_aNavViews their express menu, zoom slider and Go To entry. The slider is
// tied to "SNBS" on a bird's-eye pane and to "SNCS" on the others, so the two kinds of picture
// keep separate zoom settings even side by side in one split view. Mark is registered once, for
// use by all views.
void vRegisterPaneMenus()
{
    for (const NAV_PANE &pane : s_aNavViews) {
        (void)U_MENU_bRegisterExpressMenu(pane.eView, pane.eSplit);
        (void)U_MENU_bRegisterHotSliderMenu(Nav_Zoom, nullptr, MENU_CHART_ZOOM,
                                            bIsBirdsEyePane(pane) ? FCID("SNBS") : FCID("SNCS"), s_aZoomLimits,
                                            Zoom_In, Zoom_Out, Hidden, M_BASIC, pane.eView, pane.eSplit);
        (void)U_MENU_bRegisterHotActionMenu(Go_To, nullptr, MENU_GO_TO, T_NAV_vHandleGoTo, FALSE, M_BASIC,
                                            pane.eView, pane.eSplit);
    }
    // Start-up clears this flag when the unit is in ice mode, and the clear and save track entries
    // are then left out.
    if (g_tNavAtomic.s_bTrackEnable.load()) {
        vRegisterTrackHotMenus();
    }
    (void)U_MENU_bRegisterHotActionMenu(Mark, &Mark_icon, MENU_MARK, T_NAV_vHandleMark, FALSE, M_BASIC, USED_BY_ALL,
                                        SPLIT_FULL_WINDOW);
}

// One data box. Exactly one of pcLive and pfnRender is set in a row, and vCreateDataBoxes tells
// the kinds apart by pcLive alone, so a row with both would lose its render function.
struct DATA_BOX {
    const char *pcKey;
    const char *pcLive;      // D_FCID boxes: the key shown
    INFO_BOX_RENDERING_FUNCTION pfnRender; // D_POINTER boxes: the render function
    MENU_TEXT pTitle;
};

// Simple boxes name the key whose value they show, as "BSOG" does with "ISOG"; boxes that combine
// or format values name a render function instead. The four letters of a key must be complete,
// because fcidOf builds the database key from them.
const DATA_BOX s_aDataBoxes[] = {
    {"BHDG", "IHDG", nullptr, Box_Course},
    {"BPOS", nullptr, IBRF_vRenderPositionInfoBox, Box_Position},
    {"BTIM", nullptr, IBRF_vRenderTimeDateInfoBox, Box_Time_Date},
    {"BSUN", nullptr, IBRF_vRenderSunriseSunsetInfoBox, Box_Sunrise_Sunset},
    {"BMPH", nullptr, IBRF_vRenderMoonPhaseInfoBox, Box_Moon_Phase},
    {"BTMO", nullptr, IBRF_vRenderTimeOnlyInfoBox, Box_Time},
    {"BTAW", "ITAW", nullptr, Box_Timer},
    {"BSOG", "ISOG", nullptr, Box_SOG},
    {"QTTG", "ITTG", nullptr, Box_TTG},
    {"QBRG", "IBRG", nullptr, Box_Bearing},
    {"QXTE", "IXTE", nullptr, Box_XTE},
    {"QVMG", "IVMG", nullptr, Box_VMG},
    {"QCTD", nullptr, IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox, Box_XTE_Distance},
    {"QTSP", nullptr, IBRF_vRenderTimeToGoOverSpeedInfoBox, Box_TTG_Speed},
    {"QWTG", nullptr, IBRF_vRenderWayPointOverTimeToGoInfoBox, Box_Waypoint_TTG},
    {"QDTG", nullptr, IBRF_vRenderDistanceToGoOverTimeToGoInfoBox, Box_Next_TTG_DTG},
    {"QETA", nullptr, IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox, Box_Next_ETA_DTG},
    {"QDTF", nullptr, IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox, Box_End_TTG_DTG},
    {"QETF", nullptr, IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox, Box_End_ETA_DTG},
    {"QCOS", nullptr, IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox, Box_CMG_SMG},
    {"QTOC", nullptr, IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox, Box_TRK_CMG},
};
constexpr U32 DATA_BOXES = sizeof s_aDataBoxes / sizeof s_aDataBoxes[0];


// Publishes the box keys and gives the readouts behind some of them a first value, so a box chosen
// before any navigation has begun finds its key present. Cross-track error, bearing and velocity
// made good start at zero, time to go at -1.
void vCreateDataBoxes()
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ITAW"), 0, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("QDTG"), FCID("IDTG"), P_NORMAL, D_FCID, Box_DTG, DB_TIMEOUT_NEVER);
    for (U32 i = 0; i < DATA_BOXES; i++) {
        const DATA_BOX &box = s_aDataBoxes[i];
        // A live box stores another key's code as its value with type D_FCID. For example "BHDG"
        // holds the code of "IHDG", and whoever draws the box has to fetch that second key.
        if (box.pcLive != nullptr) {
            (void)H_DATABASE_bUpdateEverythingU32(fcidOf(box.pcKey), fcidOf(box.pcLive), P_NORMAL, D_FCID,
                                                  box.pTitle, DB_TIMEOUT_NEVER);
        } else {
            // The value is the function itself: the data-box layers call it.
            (void)H_DATABASE_bUpdateEverythingVoidPointer(fcidOf(box.pcKey), reinterpret_cast<void *>(box.pfnRender),
                                                          P_NORMAL, D_POINTER, box.pTitle, DB_TIMEOUT_NEVER);
        }
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IXTE"), 0.0F, P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IBRG"), 0.0F, P_NORMAL, D_HEADING, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IVMG"), 0.0F, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ITTG"), -1, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
}

// The data-box columns of the chart views: on by default, no control key;
// the chart layers pass 0x333333 to the column as the user value.
struct DATA_BOX_LAYER {
    DRAW_FUNCTION pfDraw;
    LAYER_ID eLayer;
    LAYER_ID eNormalView; // NO_VIEW_PRIORITY: none in this mode
    LAYER_ID eIceView;
    // Handed to the view layer at registration and meant for the draw function; the two bird's-eye
    // rows pass 0 instead of the chart value.
    U32 u32User;
};

// Moves the data-box columns to the views of the given mode. The normal and ice views share one
// layer per column, so a layer can hang on just one of the two at a time.
void vRegisterDataBoxLayers(BOOLEAN bIce)
{
    constexpr U32 CHART_USER = 0x333333;
    const DRAW_FUNCTION pfColumn = T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView;
    const DATA_BOX_LAYER aLayers[] = {
        {pfColumn, INFO_CHART_2D_KEELSIGHT_LAYER, CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, NO_VIEW_PRIORITY,
         CHART_USER},
        {pfColumn, INFO_CHART_LAYER, CHART_VIEW_PRIORITY, CHART_ICE_VIEW_PRIORITY, CHART_USER},
        {pfColumn, INFO_CHART_2D_LAYER, CHART_PLUS_2D_VIEW_PRIORITY, CHART_PLUS_2D_ICE_VIEW_PRIORITY, CHART_USER},
        {pfColumn, INFO_CHART_FLASHER_LAYER, NO_VIEW_PRIORITY, CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, CHART_USER},
        {pfColumn, INFO_KEELSIGHT_VIEW_CHART_LAYER, CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, NO_VIEW_PRIORITY, CHART_USER},
        {T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews, INFO_BIRDS_EYE_LAYER, BIRDS_EYE_VIEW_PRIORITY,
         NO_VIEW_PRIORITY, 0},
        {pfColumn, INFO_CHART_BIRDS_EYE_LAYER, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, NO_VIEW_PRIORITY, 0},
        {pfColumn, INFO_CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_LAYER, CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY,
         NO_VIEW_PRIORITY, CHART_USER},
    };
    // The layer is taken away first in either case. INFO_CHART_LAYER, for example, goes from
    // CHART_VIEW_PRIORITY to CHART_ICE_VIEW_PRIORITY in ice mode, while INFO_CHART_FLASHER_LAYER
    // has no normal view and simply stays removed outside ice mode.
    for (const DATA_BOX_LAYER &layer : aLayers) {
        (void)U_VIEW_bUnRegisterLayer(layer.eLayer);
        const LAYER_ID eView = bIce ? layer.eIceView : layer.eNormalView;
        if (eView != NO_VIEW_PRIORITY) {
            (void)U_VIEW_bRegisterLayer(layer.pfDraw, layer.eLayer, eView, layer.u32User, 0, TRUE, nullptr, nullptr,
                                        nullptr);
        }
    }
}

// The two instrument views (the chart alone, and the bird's-eye view beside
// the chart) are off until the user shows them in the Views tab; their
// instrument layer (compass tape above, cross-track boat below) spans the
// whole screen over both panes of the split one.
void vRegisterInstrumentViews()
{
    const DRAW_FUNCTION pfInstruments = T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView;
    (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawHighwayView, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY,
                                     USED_BY_NONE, 0, FCID("SVI2"), FALSE, nullptr, nullptr,
                                     Optional_Accessory_Required, SPLIT_LEFT_WINDOW, FCID("SZI2"));
    (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY,
                                     USED_BY_NONE, 0, FCID("SVI2"), FALSE, nullptr, nullptr,
                                     Optional_Accessory_Required, SPLIT_RIGHT_WINDOW, FCID("SZI2"));
    (void)U_VIEW_bRegisterLayer(pfInstruments, INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER,
                                CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
    (void)U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, CHART_INSTRUMENT_VIEW_PRIORITY, USED_BY_NONE, 0,
                                FCID("SVIC"), FALSE, nullptr, nullptr, Optional_Accessory_Required);
    (void)U_VIEW_bRegisterLayer(pfInstruments, INFO_CHART_INSTRUMENT_LAYER, CHART_INSTRUMENT_VIEW_PRIORITY, 0, 0,
                                TRUE, nullptr, nullptr, nullptr);
}

// Ice mode has no instrument views.
void vRemoveInstrumentViews()
{
    (void)U_VIEW_bUnRegisterLayer(CHART_INSTRUMENT_VIEW_PRIORITY);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_INSTRUMENT_LAYER);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
}

// Registers the views of the present mode and withdraws the chart view of the other one, then adds
// what hangs on them. It reads the mode from the atomic, so s_bInIceMode has to be up to date
// before the call.
void vRegisterChartViews()
{
    const BOOLEAN bIce = g_tNavAtomic.s_bInIceMode.load();
    if (!bIce) {
        (void)U_VIEW_bUnRegisterLayer(CHART_ICE_VIEW_PRIORITY);
        (void)U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, CHART_VIEW_PRIORITY, USED_BY_NONE, 0, FCID("SVNA"),
                                    TRUE, nullptr, nullptr, Optional_Accessory_Required);
        (void)U_VIEW_bRegisterLayer(T_CHART_vDrawHighwayView, BIRDS_EYE_VIEW_PRIORITY, USED_BY_NONE, 0,
                                    FCID("SVHI"), TRUE, nullptr, nullptr, Optional_Accessory_Required);
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawHighwayView, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY,
                                         USED_BY_NONE, 0, FCID("SVCB"), TRUE, nullptr, nullptr,
                                         Optional_Accessory_Required, SPLIT_LEFT_WINDOW, FCID("SZCB"));
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY,
                                         USED_BY_NONE, 0, FCID("SVCB"), TRUE, nullptr, nullptr,
                                         Optional_Accessory_Required, SPLIT_RIGHT_WINDOW, FCID("SZCB"));
        // The instrument views are registered with FALSE where the plain views pass TRUE, which is
        // what leaves them off at first.
        vRegisterInstrumentViews();
    } else {
        (void)U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY);
        (void)U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, CHART_ICE_VIEW_PRIORITY, USED_BY_NONE, 0,
                                    FCID("SV17"), TRUE, nullptr, nullptr, Optional_Accessory_Required);
        vRemoveInstrumentViews();
    }
    // The sonar displays follow two keys: "SSEN" must exist and be true, and "SSTS" then decides
    // between on and off. They are read here directly, so a sonar found before the GPS receiver is
    // taken into account without waiting for a change notice.
    BOOLEAN bSonar = FALSE;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SSEN"), &bSonar, &bValid, nullptr) && bSonar) {
        T_NAV_vEnableSonarDisplays(u32FetchU32(FCID("SSTS"), 0) != 0 ? TRUE : FALSE);
    }
    // Comes after the views, since the columns are layers registered on top of them.
    vRegisterDataBoxLayers(bIce);
}

// Brings up the part of the task that needs a GPS receiver: menus, data boxes, views and the
// periodic update. The semaphore may be signalled again later, so the tab and the timer are
// guarded against a second creation, while the other steps are simply run again.
void vHandleGPSDetected()
{
    g_tNavAtomic.s_b_GPSDetected.store(TRUE);
    vSubscribe(FCID("SSEN"), FALSE);
    vSubscribe(FCID("SSTS"), FALSE);
    vRegisterPaneMenus();
    T_NAV_vRegisterGoToMenu();
    T_NAV_vUpdateCursorToWaypointMenu();
    if (!s_bNavTabRegistered) {
        (void)U_MENU_bRegisterTab(Nav_Tab, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
        s_bNavTabRegistered = TRUE;
    }
    T_NAV_vRegisterSettingsMenus();
    vCreateDataBoxes();
    // Signalled after the boxes have been created, so that whoever wakes on it finds the new keys
    // in the database.
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    vRegisterChartViews();
    // A second detection must not start another timer, which would signal SEMA_TIMER_NAV twice as
    // often and lose the pointer to the first.
    if (s_pUpdateTimer == nullptr) {
        s_pUpdateTimer = L_TIMER_Start(nullptr, 1000, 1000, SEMA_TIMER_NAV);
    }
}

// ---- Change notices.

void vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    // The notice carries a union. The case must read the member that fits the key's type; the
    // boolean keys below are masked to the low byte, because the other bytes of the union are not
    // part of a boolean.
    const DB_DATA_TYPE value = pMsg->dbValue;
    switch (pMsg->FourCharId) {
    case FCID("SSEN"):
        // Both conditions count: a sonar reported present with "SSTS" at 0 still turns the
        // displays off.
        T_NAV_vEnableSonarDisplays(((value.u32Val & 0xFF) && u32FetchU32(FCID("SSTS"), 0) != 0) ? TRUE : FALSE);
        break;
    case FCID("SSTS"):
        T_NAV_vEnableSonarDisplays(value.u32Val != 0 ? TRUE : FALSE);
        break;
    case FCID("SICE"):
        // The atomic is changed before the defaults are set again, so code that looks at the mode
        // during that call sees the new one.
        g_tNavAtomic.s_bInIceMode.store((value.u32Val & 0xFF) ? TRUE : FALSE);
        T_NAV_vSetDefaultSettings(TRUE);
        (void)H_DATABASE_bUpdateValueU32(FCID("SWDI"), (value.u32Val & 0xFF) ? NAV_FIRST_ICE_ICON : 0, P_NORMAL);
        // Asks for the settings to be stored after the defaults and the icon choice have been
        // written, so the saved set contains both.
        L_SEMA_Signal(SEMA_NVRAM_UPDATE);
        log_me("[%d]%s: ice mode change done", __LINE__, __func__);
        break;
    case FCID("CNDA"): {
        S32 s32Lat = 0;
        S32 s32Lon = 0;
        BOOLEAN bFresh = FALSE;
        // A fix that exists but is not fresh is treated like no fix: the "IDLT" and "IDLN" pair
        // stays as it was and the user is told that a fix is required.
        if (U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &bFresh) && bFresh) {
            (void)H_DATABASE_bUpdateValueS32(FCID("IDLT"), s32Lat, P_NORMAL);
            (void)H_DATABASE_bUpdateValueS32(FCID("IDLN"), s32Lon, P_NORMAL);
        } else {
            T_NAV_vSetNavUIError(GPS_Fix_Required);
        }
        break;
    }
    case FCID("CLWC"):
        T_NAV_vRegisterLastWaypointMenu();
        T_NAV_vUpdateCursorToWaypointMenu();
        break;
    case FCID("SLNG"):
        s_u32CurrentLanguage.store(value.u32Val);
        break;
    case FCID("SNHL"):
        s_bHeadingLine.store((value.u32Val & 0xFF) ? TRUE : FALSE);
        break;
    case FCID("CCRT"):
        // A negative value means no route is being travelled, as start-up publishes -1. There is
        // nothing to add then; the Reverse entry is removed through
        // T_NAV_vUnregister_Current_Traveling_Route_Menu.
        if (value.s32Val >= 0) {
            // Going from one active route straight to another sends a further notice, and the
            // entry already on the panes serves the new route as well.
            if (!s_bCurrentActiveRouteMenuCreated) {
                for (const NAV_PANE &pane : s_aNavViews) {
                    (void)U_MENU_bRegisterHotActionMenu(Reverse, &route_icon, MENU_CURRENT_ACTIVE_ROUTE,
                                                        T_NAV_vReverseRoute, FALSE, M_BASIC, pane.eView, pane.eSplit);
                }
                s_bCurrentActiveRouteMenuCreated = TRUE;
            }
            // If the route that became active is also one of the five under the cursor, its menu
            // is registered again to match its new state. The search stops at the first match.
            for (S32 i = 0; i < 5; i++) {
                if (g_tNavTask.s_aRoutesUnderCursor[i] == value.s32Val) {
                    T_NAV_vReregisterRoutesUnderCursorMenu(i);
                    break;
                }
            }
        }
        break;
    case FCID("CVAS"):
    case FCID("CVEW"):
        // The keys are held just while a navigation view is current, so that other tasks can have
        // them in their own views. Both a view change and a change of active side can alter that.
        if (T_NAV_bIsMyView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3))) {
            vRegisterNavKeys();
        } else {
            vUnregisterNavKeys();
        }
        T_NAV_vMakeCursorInactive();
        // A change of side keeps the view's readouts; a change of view resets them below, so that
        // values from the old view are not shown in the new one.
        if (pMsg->FourCharId == FCID("CVEW")) {
            for (const char *pc : {"KZMC", "KZLC", "KTMC", "KTLC", "OMCC", "OLCC"}) {
                (void)H_DATABASE_bUpdateValueU32(fcidOf(pc), 0, P_NORMAL);
            }
            for (const char *pc : {"KSMC", "KSLC", "OLPC", "OMPC"}) {
                (void)H_DATABASE_bUpdateValueFloat(fcidOf(pc), 0.0F, P_NORMAL);
            }
            (void)H_DATABASE_bUpdateValueFloat(FCID("OMLC"), -380.0F, P_NORMAL);
            (void)H_DATABASE_bUpdateValueFloat(FCID("OLLC"), -380.0F, P_NORMAL);
        }
        break;
    case FCID("CMNU"):
        g_tNavAtomic.s_eCurrentMenu.store(static_cast<ACTIVE_MENU>(value.u32Val));
        // The cursor keys work in mode 3 while no menu is open and in mode 1 under a menu.
        H_KEYBOARD_vSetCursorKeyMode(value.u32Val == NO_MENU ? 3 : 1);
        break;
    case FCID("CLRT"):
        T_NAV_vRegisterLastSavedRouteMenu();
        // The menus for routes under the cursor are rebuilt only if "ICWP" names a waypoint;
        // NO_SLOT, also the default for a missing key, means the cursor is on none.
        if (u32FetchU32(FCID("ICWP"), NO_SLOT) != NO_SLOT) {
            T_NAV_vRebuildRoutesUnderCursorMenus();
        }
        break;
    default:
        break;
    }
    // The window follows every notice: any of them dismisses its note, and
    // it takes what it follows itself ("CLWC", "CLRT").
    T_NAV_vScreenHandleNewData(pMsg->FourCharId, value.u32Val);
}

// ---- Keys.

// "CNKY": the key events this task has handled since the start, published
// once each is handled (its redraw asked for): a driver of the unit waits
// for it before it looks for a key's answer on the screen.
U32 s_u32KeysHandled = 0;

// Raises the count before publishing it, so the first handled event shows as 1. The value wraps to
// 0 after the largest U32; a waiting reader should look for a change and not for a larger number.
void vCountKey()
{
    ++s_u32KeysHandled;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CNKY"), s_u32KeysHandled, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
}

// Offers a key event to the memory warning, the edit code and the screen code in that order, and
// acts on it here if none of them took it. EXIT drops the chart cursor, a cursor key moves it, and
// other keys answer with the bad click.
void vHandleKey(const MSG_KEY_CHANGE *pKey)
{
    // While the warning is up, any key event removes it and does nothing else, so the press that
    // dismisses the note does not also move the cursor.
    if (bTrackMemoryWarningDisplayed()) {
        vRemoveTrackMemoryWarning();
        return;
    }
    // The order matters: the edit code is asked first, and when it takes the key the screen code
    // is not called at all.
    if (T_NAV_EDIT_bHandleKeys(pKey) || T_NAV_bScreenHandleKeys(pKey)) {
        return;
    }
    if (pKey->key == KEYBIT_EXIT) {
        // Leaving the cursor also cancels a snap still to come, which would otherwise move the
        // cursor after the user has dismissed it.
        s_bChartSnapEnable = FALSE;
        const LAYER_ID eView = U_VIEW_eCurrentView();
        // In a bird's-eye picture EXIT also puts "ICHD" back to 0. In the instrument view this
        // applies to the left side alone, where the bird's-eye picture is.
        if (eView == BIRDS_EYE_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
            (eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)) {
            (void)H_DATABASE_bUpdateValueFloat(FCID("ICHD"), 0.0F, P_NORMAL);
        }
        BOOLEAN bActive = FALSE;
        BOOLEAN bValid = FALSE;
        // The good click confirms that there was an active cursor to drop. With a missing or false
        // "ICAC" the key had no effect and gives the bad click.
        if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, &bValid, nullptr) && bActive) {
            T_NAV_vMakeCursorInactive();
            vGoodClick();
        } else {
            vBadClick();
        }
    } else if (pKey->key == KEYBIT_CURSOR) {
        log_me("[%d]%s: cursor key %u", __LINE__, __func__, static_cast<unsigned>(pKey->state));
        if (pKey->state == KEY_DOWN) {
            // A new press before the pause is over stops the pending snap, so a run of short
            // presses gives one snap after the last release and not one for each.
            if (s_clkChartSnap != nullptr) {
                (void)L_TIMER_Stop(s_clkChartSnap);
            }
            T_NAV_vHandleCursor(pKey->cursor, static_cast<S32>(pKey->count), pKey->state);
            // Set after the move; from here until the release, an expiry that was already
            // signalled is ignored in vHandleSemaphore.
            s_bCursorMoveKeyDown = TRUE;
        } else if (s_bCursorMoveKeyDown) {
            s_bCursorMoveKeyDown = FALSE;
            s_bChartSnapEnable = TRUE;
            s_lastCursorKeyChange = *pKey;
            // The release does not move the cursor at once. It starts a timer with no repeat, and
            // if no further press comes the saved event is passed to T_NAV_vHandleCursor when
            // SEMA_CURSOR_STOP arrives.
            s_clkChartSnap = L_TIMER_Start(s_clkChartSnap, 600, 0, SEMA_CURSOR_STOP);
        }
    } else {
        vBadClick();
    }
}

// The work held back until the system is told to run: simulator set-up for a unit in point-of-sale
// state, the scan of the stored current track, the first scan of the store, and the timer that
// checks hidden items.
void vRunSystem()
{
    if (u32FetchU32(FCID("CCST"), STATE_STARTUP) == STATE_POINT_OF_SALE) {
        vSimulatorSetup();
    }
    {
        // The inner braces end the lock before T_NAV_TWR_vInitialScan is called, so RES_NAV_DATA
        // is held for the track scan and no longer.
        L_MUTEX_Hold lock(RES_NAV_DATA);
        T_NAV_NVRAM_vScanCurrentTrack(&g_tNavData.s_CurrentTrack);
    }
    T_NAV_TWR_vInitialScan();
    s_pUpdateHideStatusTimer = L_TIMER_Start(s_pUpdateHideStatusTimer, 500, 5000, SEMA_TIMER_WAYPOINT_TIMER);
    (void)U_MENU_bRegisterMainActionMenu(Format_Nav_Directories, Setup, MENU_WIPE_NAV_ALL, T_NAV_vWipeNav, FALSE,
                                         M_ADVANCED);
}

} // namespace

// ---- Task steps, also driven one by one by the tests.

void vStartUp()
{
    // Once per process: the tests run the start-up again on a fresh database.
    if (s_clkAutoZoom == nullptr) {
        s_clkAutoZoom = L_TIMER_Allocate();
    }
    // The mailbox is published by creating "TNAV". An answer other than FALSE is taken to mean
    // that the key was there already, and two owners of one mailbox would lose messages to each
    // other, so the start stops here.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNAV"), M_NAV, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Nav Task Mailbox");
    }
    // The hooks let the store, the shell, the sonar view and the information task call into this
    // one without depending on it. They are installed before the store is initialised further
    // down, since its work may already need them.
    T_NAV_TWR_vInstallTaskHooks(&s_StoreHooks);
    SHELL_vInstallNavHooks(&s_ShellHooks);
    T_N_HISTORY_vInstallNavHooks(&s_SonarViewHooks);
    T_INFO_vInstallNavHooks(&s_InfoHooks);
    // Starts out set so that the first tick of the waypoint timer works out the hidden state of
    // the items even if nothing has asked for it.
    g_tNavAtomic.s_bUpdateHideStatus.store(TRUE);
    g_tNavTask.s_u32NavStartTime = 0;
    g_tNavTask.s_fDistTraveled = -1.0F;
    if (s_pUpdateHideStatusTimer == nullptr) {
        // Allocated here but started in vRunSystem. Without it changes to hidden items would go
        // unnoticed, so a failed allocation is fatal.
        s_pUpdateHideStatusTimer = L_TIMER_Allocate();
    }
    if (s_pUpdateHideStatusTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "Could allocate waypoint management hide status timer");
    }
    s_u32CurrentLanguage.store(u32FetchU32(FCID("SLNG"), 0));
    H_DATABASE_vRegisterForData(FCID("SLNG"), M_NAV, TRUE, FALSE, TRUE);

    T_NAV_vSetDefaultSettings(FALSE);
    T_NAV_ALARM_vInit();

    for (const char *pc : {"CVEW", "CNDA", "CVAS"}) {
        vSubscribe(fcidOf(pc), FALSE);
    }
    vCreateBoolean("CCNC", FALSE);
    // The current track's visibility is the user's once saved: a start
    // creates it only on a unit that never stored it.
    BOOLEAN bTrackVisible = TRUE;
    // bTrackVisible only receives the answer; what counts is whether the fetch succeeds. A stored
    // FALSE is therefore kept and not turned back to TRUE.
    if (!H_DATABASE_bFetchBoolean(FCID("SCTV"), &bTrackVisible, nullptr, nullptr)) {
        vCreateBoolean("SCTV", TRUE);
    }
    vCreateBoolean("IARO", FALSE);
    vCreateBoolean("IARA", TRUE);
    vCreateBoolean("IAZR", TRUE);
    vSubscribe(FCID("SNHL"), FALSE);
    // A unit that has no stored "SICE" keeps this FALSE and starts in normal mode.
    BOOLEAN bIce = FALSE;
    BOOLEAN bValid = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, &bValid, nullptr);
    g_tNavAtomic.s_bInIceMode.store(bIce ? TRUE : FALSE);
    vSubscribe(FCID("SICE"), FALSE);
    // Must be done before a GPS receiver is detected, because vRegisterPaneMenus looks at the flag
    // to decide on the track entries.
    if (bIce) {
        g_tNavAtomic.s_bTrackEnable.store(FALSE);
    }

    {
        // The track, the route and the store are set up in one hold of the lock, so another task
        // that takes it sees either none of this or the finished state.
        L_MUTEX_Hold lock(RES_NAV_DATA);
        U_NAV_vClearTrack(&g_tNavData.s_CurrentTrack.sHeader);
        std::memset(&g_tNavData.s_CurrentRoute, 0, sizeof g_tNavData.s_CurrentRoute);
        // Has to follow the memset, which would clear it again.
        g_tNavData.s_CurrentRoute.bRtNotShared = 1;
        T_NAV_vInitTracksWaypointsRoutes();
    }

    T_NAV_vResetHotMenus();
    // The hot menus were just reset, so the record of the Reverse entry is reset with them. When
    // the start-up is run a second time, a flag left TRUE would keep the entry from being created.
    s_bCurrentActiveRouteMenuCreated = FALSE;
    H_DATABASE_vRegisterForData(FCID("CLWC"), M_NAV, TRUE, FALSE, TRUE);
    H_DATABASE_vRegisterForData(FCID("CLRT"), M_NAV, TRUE, FALSE, TRUE);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    vSubscribe(FCID("CCRT"), FALSE);
    vSubscribe(FCID("CMNU"), FALSE);
    // Read once directly, since a menu may be open already; later changes come through the "CMNU"
    // notice.
    g_tNavAtomic.s_eCurrentMenu.store(static_cast<ACTIVE_MENU>(u32FetchU32(FCID("CMNU"), NO_MENU)));
}

// Dispatches one mailbox message by its command and then gives it back. The casts rely on the
// command telling the true type of the message.
void vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        T_NAV_vScreenShutdown();
        break;
    case CMD_ID_RESET_POS:
        T_NAV_vSetDefaultSettings(TRUE);
        break;
    case CMD_ID_RUN_SYSTEM:
        vRunSystem();
        break;
    case CMD_ID_NAV_WIPE_FLASH:
        T_NAV_bWipeFlash();
        break;
    case CMD_ID_KEY_CHANGE:
        vHandleKey(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
        // Counted after the handling, including events that vHandleKey left early, so a reader
        // that sees the new count knows the key has been dealt with.
        vCountKey();
        break;
    case CMD_ID_NEW_DATA:
        vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
    default:
        break;
    }
    // Reached for unknown commands too, so every message is returned exactly once. The handlers
    // above must neither free it nor keep a pointer into it.
    H_MEMORY_vDumpMail(pMsg);
}

void vHandleSemaphore(S32 s32Sema)
{
    switch (s32Sema) {
    case SEMA_TIMER_NAV:
        T_NAV_vScreenUpdateUITimer();
        T_NAV_vHandleUpdateTimer();
        break;
    case SEMA_TIMER_WAYPOINT_TIMER:
        // Reading and clearing in one step keeps a request that arrives during the check: it sets
        // the flag again and is served at the next tick. Clearing after the check would lose it.
        if (g_tNavAtomic.s_bUpdateHideStatus.exchange(FALSE)) {
            T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        }
        break;
    case SEMA_GPS_DETECTED:
        vHandleGPSDetected();
        break;
    case SEMA_NAVI_AUTOZOOM_RESTORE:
        if (s_clkAutoZoom != nullptr) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("IAZR"), TRUE, P_NORMAL);
        }
        break;
    case SEMA_CURSOR_STOP:
        // All three conditions are needed, because the semaphore can still be pending after the
        // timer was stopped: EXIT clears the first, and a new press sets the last.
        if (s_bChartSnapEnable && s_clkChartSnap != nullptr && !s_bCursorMoveKeyDown) {
            s_bChartSnapEnable = FALSE;
            T_NAV_vHandleCursor(s_lastCursorKeyChange.cursor, static_cast<S32>(s_lastCursorKeyChange.count),
                                s_lastCursorKeyChange.state);
        }
        break;
    case SEMA_MBOX_NAV:
        // One wake-up may stand for several messages, so the mailbox is emptied until it returns
        // null.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_NAV); pMsg != nullptr; pMsg = L_MBOX_Receive(M_NAV)) {
            vHandleMessage(pMsg);
        }
        break;
    default:
        break;
    }
}

BOOLEAN bUpdateTimerRunning()
{
    return s_pUpdateTimer != nullptr ? TRUE : FALSE;
}

// Starts the wait anew on the same timer, so repeated calls push the return of automatic zoom
// further away and do not add up. Before start-up has allocated the timer the call does nothing.
void vRestartAutoZoom()
{
    if (s_clkAutoZoom != nullptr) {
        (void)L_TIMER_Start(s_clkAutoZoom, 5000, 0, SEMA_NAVI_AUTOZOOM_RESTORE);
    }
}

// The entries go on the same panes that vUnregisterTrackHotMenus clears; both walk s_aNavViews, so
// a row added there is covered by both.
void vRegisterTrackHotMenus()
{
    for (const NAV_PANE &pane : s_aNavViews) {
        (void)U_MENU_bRegisterHotActionMenu(Clear_Current_Track, &clear_icon, MENU_CLEAR_CTRACK, T_NAV_vClearCurrentTrack,
                                            TRUE, M_BASIC, pane.eView, pane.eSplit);
        (void)U_MENU_bRegisterHotActionMenu(Save_Current_Track, &Save_icon, MENU_SAVE_CTRACK, T_NAV_vSaveCurrentTrack,
                                            TRUE, M_BASIC, pane.eView, pane.eSplit);
    }
}

void vUnregisterTrackHotMenus()
{
    vUnregisterHotMenuOnPanes(Clear_Current_Track);
    vUnregisterHotMenuOnPanes(Save_Current_Track);
}

void vUnregisterHotMenuOnPanes(MENU_TEXT pName)
{
    for (const NAV_PANE &pane : s_aNavViews) {
        (void)U_MENU_bUnregisterHotMenuItem(pName, pane.eView, pane.eSplit);
    }
}

// ---- Helpers.

BOOLEAN bBoatPosition(POINT *ppt)
{
    // Longitude goes to x and latitude to y, the reverse of the order in which the fix is fetched.
    // The caller's point is written only for a fresh fix and is left untouched on FALSE.
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    BOOLEAN bFresh = FALSE;
    if (!U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &bFresh) || !bFresh) {
        return FALSE;
    }
    ppt->x = s32Lon;
    ppt->y = s32Lat;
    return TRUE;
}

// For actions started by the user: a missing or stale fix raises the on-screen error, and bClick
// adds the bad click where a key press is to be answered.
BOOLEAN bBoatPositionOrFixError(POINT *ppt, BOOLEAN bClick)
{
    if (bBoatPosition(ppt)) {
        return TRUE;
    }
    T_NAV_vSetNavUIError(GPS_Fix_Required);
    if (bClick) {
        vBadClick();
    }
    return FALSE;
}

// Unlike bBoatPosition this takes the stored "ILAT" and "ILON" whatever their age, so it can give
// a position after the receiver has lost its fix. Use it where the last known place is good
// enough.
BOOLEAN bLastBoatPosition(POINT *ppt)
{
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    if (!H_DATABASE_bFetchS32(FCID("ILAT"), &s32Lat, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("ILON"), &s32Lon, nullptr, nullptr)) {
        return FALSE;
    }
    ppt->x = s32Lon;
    ppt->y = s32Lat;
    return TRUE;
}

// Drops the status of the calculation and returns the bare angle. Code that must know whether the
// positions could be used calls bMeasure. The local variable hides the function's own name inside
// the body.
double dBearing(const POINT &from, const POINT &to)
{
    double dBearing = 0.0;
    (void)nv_RouteAngle(&from, &to, &dBearing);
    return dBearing;
}

// Works out bearing and distance together: the bearing from the two points, then both points as
// latitude and longitude, then the distance in nautical miles along that bearing. The outputs are
// written only if all four steps gave usable results. One nautical mile comes out as 1852 metres.
BOOLEAN bMeasure(const POINT &from, const POINT &to, double *pdBearing, double *pdMetres)
{
    // A northing beyond 79.9 degrees comes back as latitude 0 with an error
    // (a fix between 79.9 and 80 converts one way only): a distance worked
    // from it would be thousands of kilometres off and raise alarms.
    double dBearingDeg = 0.0;
    POSITION a{};
    POSITION b{};
    double dNM = 0.0;
    // The steps run from left to right and stop at the first failure. The bearing has to come
    // first, since the distance call takes it as an input.
    if (!nv_bUsable(nv_RouteAngle(&from, &to, &dBearingDeg)) || !nv_bUsable(nv_MeterToDegr(&from, &a)) ||
        !nv_bUsable(nv_MeterToDegr(&to, &b)) || !nv_bUsable(nv_CalcDistance(&a, &b, dBearingDeg, &dNM))) {
        return FALSE;
    }
    *pdBearing = dBearingDeg;
    *pdMetres = dConvertToInternal(dNM, D_DISTANCE, U_NAUT_MILES);
    return TRUE;
}

// Returns 0 when the distance cannot be worked out, which looks the same as two equal points.
// Where that difference matters, bMeasure has to be called directly.
double dDistanceMetres(const POINT &from, const POINT &to)
{
    double dBearingDeg = 0.0;
    double dMetres = 0.0;
    (void)bMeasure(from, to, &dBearingDeg, &dMetres);
    return dMetres;
}

BOOLEAN bWaypointExists(U32 u32Slot)
{
    // The range is checked before the slot is looked up, so NO_SLOT or a stale number is answered
    // with FALSE if it lies outside the table.
    const WAYPOINT *pWaypoint = u32Slot < NAV_WAYPOINT_SLOTS ? T_NAV_pGetWaypoint(u32Slot) : nullptr;
    if (pWaypoint == nullptr) {
        return FALSE;
    }
    const U8 u8Status = pWaypoint->u8Status;
    // A slot counts as existing for an ordinary, a temporary or a man-overboard waypoint; any
    // other status, whatever it stands for, does not.
    return (u8Status == NAV_SLOT_WAYPOINT || u8Status == NAV_SLOT_TEMPORARY || u8Status == NAV_SLOT_MOB) ? TRUE
                                                                                                          : FALSE;
}

// Gives the depth as whole centimetres in 16 bits: 12.34 becomes 1234. A missing or invalid depth
// gives 0, which cannot be told from a measured zero.
U16 u16DepthCentimetres()
{
    float fDepth = 0.0F;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, &bValid, nullptr) || !bValid) {
        return 0;
    }
    // 655.35 times 100 is 65535, the largest U16. Without the limit a greater depth would not fit
    // the result type and would come out as a wrong, often small, number.
    if (fDepth > 655.35F) {
        fDepth = 655.35F;
    }
    if (fDepth < 0.0F) {
        fDepth = 0.0F;
    }
    return static_cast<U16>(std::lround(fDepth * 100.0F));
}

void vGoodClick()
{
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void vBadClick()
{
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void vViewUpdate()
{
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Whether the default is used depends on the result of the fetch alone; the valid flag is fetched
// but not looked at, unlike in u16DepthCentimetres.
U32 u32FetchU32(FOURCHARID fcid, U32 u32Default)
{
    U32 u32Value = u32Default;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) ? u32Value : u32Default;
}

S32 s32FetchS32(FOURCHARID fcid, S32 s32Default)
{
    S32 s32Value = s32Default;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchS32(fcid, &s32Value, &bValid, nullptr) ? s32Value : s32Default;
}

} // namespace nav_task

using namespace nav_task;

// Takes the entry off the panes and clears the flag with it, so that the next "CCRT" notice with a
// route creates it anew.
void T_NAV_vUnregister_Current_Traveling_Route_Menu(void)
{
    vUnregisterHotMenuOnPanes(Reverse);
    s_bCurrentActiveRouteMenuCreated = FALSE;
}

void T_NAV_vMain(void)
{
    L_TASK_LOG_ENTRY();
    vStartUp();
    // The list must end with 0, which marks its end for the wait. A semaphore added to the switch
    // in vHandleSemaphore has to be added here as well, or the task will not wake for it.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_NAV,      SEMA_TIMER_NAV,
                                       SEMA_TIMER_WAYPOINT_TIMER, SEMA_GPS_DETECTED,
                                       SEMA_NAVI_AUTOZOOM_RESTORE, SEMA_CURSOR_STOP,
                                       0};
    for (;;) {
        vHandleSemaphore(L_SEMA_WaitMultiple(s_aWaitList));
    }
}

// ---- Busy notices.

namespace {

void vDrawNotice(BITMAP *pBitmap, MENU_TEXT pText)
{
    // The bold font is used for the other languages; a language written in Unicode needs the font
    // that has its characters.
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, pText, pFont, nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
}

} // namespace

void T_NAV_vBusyNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    vDrawNotice(pBitmap, Processing_wait);
}

void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    vDrawNotice(pBitmap, Formatting_wait);
}

namespace {

// Gives the sign that qsort-style callers expect. Subtracting and converting to int would turn a
// difference such as 0.4 into 0 and make unequal items look equal.
int nCompareFloats(float fA, float fB)
{
    if (fA == fB) {
        return 0;
    }
    return fA > fB ? 1 : -1;
}

} // namespace

// Compares the first float of two records, smallest first. The records to be sorted must therefore
// begin with two floats, the second being the one that T_NAV_iProximitySortCenter compares.
int T_NAV_iProximitySortBoat(const void *pA, const void *pB)
{
    return nCompareFloats(static_cast<const float *>(pA)[0], static_cast<const float *>(pB)[0]);
}

int T_NAV_iProximitySortCenter(const void *pA, const void *pB)
{
    return nCompareFloats(static_cast<const float *>(pA)[1], static_cast<const float *>(pB)[1]);
}

// ---- Services.

BOOLEAN T_NAV_bIsMOBInProgress(void)
{
    return g_tNavAtomic.s_u16MOBWaypoint.load() != NO_SLOT ? TRUE : FALSE;
}

U16 T_NAV_u16GetMOBWaypoint(void)
{
    // Returns NO_SLOT while no man-overboard is in progress, so the result has to be checked
    // before it is used as a slot number.
    return g_tNavAtomic.s_u16MOBWaypoint.load();
}

namespace {

constexpr MENU_TEXT s_apAisMenuNames[] = {AIS};
constexpr MENU_TEXT s_apTrackChoices[] = {Off, On};
// Shared by the Track Target and MMSI Label selectors. The values go with the choice texts by
// position: 0 stores Off or hidden, 1 stores On or visible.
constexpr U32 s_au32OnOffValues[] = {0, 1};
constexpr MENU_TEXT s_apHiddenVisibleChoices[] = {Nav_Hidden, Nav_Visible};
// The slider runs from 0, labelled Off, to 3600, labelled as sixty minutes, in steps of 10; 3600
// seconds are 60 minutes.
constexpr MENU_LIMITS s_aTargetCourseLineLimits[] = {{U_NONE, 0.0F, 3600.0F, 10.0F}};

} // namespace

void T_NAV_vSetupAISMenuItems(void)
{
    (void)U_MENU_bRegisterMainSubMenu(AIS, Startup_Tab_Accessories, MENU_AIS, nullptr, s_apAisMenuNames, nullptr, 1, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(Track_Target, AIS, nullptr, MENU_AIS_TRACK_OPTION, FCID("SAIS"), 2,
                                              s_apTrackChoices, s_au32OnOffValues, M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(CPA_Limits, AIS, nullptr, MENU_AIS_CPA_LIMIT, T_NAV_vAisCPALimit, FALSE,
                                            M_BASIC);
    (void)U_MENU_bRegisterSubMenuActionMenu(Target_List, AIS, nullptr, MENU_AIS_TARGET_LIST, T_NAV_vAisTargetList,
                                            FALSE, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSliderMenu(Target_Course_Line, AIS, nullptr, MENU_AIS_COURSE_LINE, FCID("STCL"),
                                            s_aTargetCourseLineLimits, Off, time_60_00, nullptr, M_BASIC);
    (void)U_MENU_bRegisterSubMenuSelectorMenu(MMSI_Label, AIS, nullptr, MENU_AIS_LABEL_OPTION, FCID("SLBL"), 2,
                                              s_apHiddenVisibleChoices, s_au32OnOffValues, M_BASIC);
    // Set after the registrations, so T_NAV_bIsAISAvailable does not report the menus to another
    // task while they are still being built.
    g_tNavAtomic.s_bAISMenusRegistered.store(TRUE);
}

BOOLEAN T_NAV_bIsAISAvailable(void)
{
    return g_tNavAtomic.s_bAISMenusRegistered.load();
}

BOOLEAN T_NAV_bIsBusyNotice(void)
{
    return g_tNavAtomic.s_bProcessingData.load();
}

void T_NAV_vSetBusyNotice(BOOLEAN bNotice)
{
    g_tNavAtomic.s_bProcessingData.store(bNotice);
}

// Puts up the busy notice and pauses for a second so that it gets drawn before the caller begins
// its long work. T_NAV_vStopBusy has to follow, or the notice and the flag remain.
void T_NAV_vStartBusy(void)
{
    g_tNavAtomic.s_bProcessingData.store(TRUE);
    (void)U_VIEW_bRegisterLayer(T_NAV_vBusyNoticeDisplay, NOTE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
    T_VIEW_vRequestExpeditedViewUpdate();
    // The frame that shows the notice also draws the waypoint window, which
    // reads the store under RES_NAV_DATA. A caller on the key path holds it
    // twice (the key handling, then the menu action): every level it holds
    // is let go for the pause and taken back after it, or the frame would
    // wait out the pause and the notice would never be seen. A thread that
    // holds none gets -lsMUTEX_BUSY at once and takes nothing back.
    U32 u32Levels = 0;
    // Starts with the nested result so that the loop is entered. With the lock held twice, the
    // first unlock returns nested and the second success: u32Levels is 2 and the loop ends. Other
    // tasks can change the store during the pause, so a caller should not carry pointers or values
    // read from it across this call.
    for (S32 s32Result = -lsMUTEX_NESTED; s32Result == -lsMUTEX_NESTED;) {
        s32Result = L_MUTEX_Unlock(RES_NAV_DATA);
        u32Levels += (s32Result == -lsMUTEX_NESTED || s32Result == lsSUCCESS) ? 1 : 0;
    }
    usleep(1000000);
    for (U32 i = 0; i < u32Levels; ++i) {
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
    }
}

// Clears the flag and removes the layer together. It neither waits nor touches RES_NAV_DATA, whose
// levels were already restored by T_NAV_vStartBusy.
void T_NAV_vStopBusy(void)
{
    g_tNavAtomic.s_bProcessingData.store(FALSE);
    (void)U_VIEW_bUnRegisterLayer(NOTE_LAYER);
}

void T_NAV_vRefreshBusy(void)
{
}

void T_NAV_vUpdateChartMenu(void)
{
}

void T_NAV_vOnMarkedWaypoint(BOOLEAN bMoved)
{
    g_tNavAtomic.s_bOnMarkedWaypoint.store(bMoved);
}

// Only notes the request; the work is done later on the navigation task at the next tick of the
// waypoint timer. Several requests before that tick lead to a single check.
void T_NAV_vActivateUpdateHideStatus(void)
{
    g_tNavAtomic.s_bUpdateHideStatus.store(TRUE);
}

namespace nav_task {

// Reached through the shell hook when the floating menu was closed from outside, so the task does
// not go on believing that it is open.
void vClearGoToMenu()
{
    g_tNavAtomic.s_bGoToMenu.store(FALSE);
}

} // namespace nav_task

// Becomes TRUE at the start of vHandleGPSDetected, before the menus and views have been
// registered, so it tells that a receiver was seen and not that the set-up is complete.
BOOLEAN T_NAV_bGPSDetected(void)
{
    return g_tNavAtomic.s_b_GPSDetected.load();
}

// Entries of the action lists that the Target and Grid entries replace
// before the lists are registered.
void T_NAV_vHoldfastCursorWaypoint(void)
{
}

void T_NAV_vCircleCursorWaypoint(void)
{
}

void T_NAV_vHoldfastLastWaypoint(void)
{
}

void T_NAV_vCircleLastWaypoint(void)
{
}
