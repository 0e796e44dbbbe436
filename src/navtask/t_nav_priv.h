// State of the navigation task shared by its modules. The current route and
// track and the route points are changed only under RES_NAV_DATA; flags read
// by other threads are atomic.
#pragma once

#include <atomic>

#include "active_menu.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "layer_id.h"
#include "split_window_type.h"
#include "t_nav.h"
#include "t_nav_twr_peers.h"
#include "types.h"
#include "message.h"
#include "u_menu.h"

namespace nav_task {

struct NAV_PANE {
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
};
inline constexpr U32 NAV_PANES = 14;
extern const NAV_PANE s_aNavViews[NAV_PANES];

inline constexpr U16 NO_SLOT = 0xFFFF;

// The key of a four-character name known only at run time (FCID takes
// literals at compile time); the same byte order.
constexpr FOURCHARID fcidOf(const char *pc)
{
    return static_cast<FOURCHARID>(static_cast<U8>(pc[0]) | (static_cast<U8>(pc[1]) << 8) |
                                   (static_cast<U8>(pc[2]) << 16) |
                                   (static_cast<U32>(static_cast<U8>(pc[3])) << 24));
}
static_assert(fcidOf("TMNU") == FCID("TMNU"));
inline constexpr U32 ROUTE_POINTS = 50;
inline constexpr S32 TRACK_MEMORY_POINTS = 21836;

// ---- The task's shared state, one record per guard -----------------------------
// Whatever the task's modules share is a field of the record of the lock (or
// the thread) that guards it, so that the guard is named where the field is
// used. The fields keep their historical names.

// ---- RES_NAV_DATA (recursive) --------------------------------------------------
// The current route and track and the legs drawn from them: changed by the
// task's route and track steps and by the store's notices, read by the chart
// drawing (view task), all under RES_NAV_DATA.
struct NAV_TASK_DATA {
    // the route being navigated: the navigation model's record, which the
    // store renumbers with the rest
    ROUTE &s_CurrentRoute = *T_NAV_pGetCurrentRoute();
    TRACK s_CurrentTrack{};                      // the track being recorded
    POINT s_ptRoutePoint[ROUTE_POINTS]{};        // the legs' points, the boat's start first
    U32 s_nRoutePointUsed = 0;                   // points in s_ptRoutePoint
    U32 s_nRoutePointTarget = 1;                 // the point steered to
    S16 s_s16RouteStartWPIndex = -1;             // temporary waypoint at the start, -1 none
    BOOLEAN s_bRecalculate = FALSE;              // a recalculation point is to be inserted
    POINT s_ptRecalculateOrigin = {0, 0};        // the boat where the recalculation was asked
    BOOLEAN s_bCurrentRouteHasChanged = FALSE;   // waypoints were added since the route started
    BOOLEAN s_bCurrentRouteIsInReverse = FALSE;  // a saved route travelled backwards
};
extern NAV_TASK_DATA g_tNavData;

// ---- No lock: atomics ------------------------------------------------------------
// Written by the task, read (and some set) by the shell's and the screens'
// threads as single words.
struct NAV_TASK_ATOMICS {
    std::atomic<BOOLEAN> s_bInIceMode{FALSE};          // "SICE"
    std::atomic<BOOLEAN> s_bTrackEnable{TRUE};         // the current track records
    std::atomic<BOOLEAN> s_b_GPSDetected{FALSE};       // a fix was seen since start-up
    std::atomic<BOOLEAN> s_bUpdateHideStatus{TRUE};    // the shown waypoints are to be worked out again
    std::atomic<U16> s_u16MOBWaypoint{NO_SLOT};        // the man-overboard waypoint's slot
    std::atomic<BOOLEAN> s_bProcessingData{FALSE};     // the task is inside a message
    std::atomic<BOOLEAN> s_bGoToMenu{FALSE};           // the "Go To" entries are registered
    std::atomic<BOOLEAN> s_bAISMenusRegistered{FALSE}; // the AIS hot actions are registered
    std::atomic<BOOLEAN> s_bOnMarkedWaypoint{FALSE};   // the cursor rests on a waypoint
    std::atomic<ACTIVE_MENU> s_eCurrentMenu{NO_MENU};  // the cursor's hot menu
    std::atomic<NAV_COMPLETION_FUNCTION> s_pEndNavigationComplete{nullptr}; // told when navigation ends
};
extern NAV_TASK_ATOMICS g_tNavAtomic;

// ---- The task's own --------------------------------------------------------------
// Written and read on the navigation task only (the route steps write the
// leg's start inside RES_NAV_DATA, which no other reader needs).
struct NAV_TASK_STATE {
    U32 s_u32NavStartTime = 0;                   // GPS time navigation began, 0 none
    float s_fDistTraveled = -1.0F;               // metres since then, negative before the first
    BOOLEAN s_bAddPowerOnGapPoint = TRUE;        // the next track point follows a power-off gap
    POINT s_ptOWT = {0, 0};                      // the leg's start point
    U32 s_u32TimeOWT = 0;                        // GPS time at the leg's start
    S32 s_aRoutesUnderCursor[5] = {-1, -1, -1, -1, -1}; // routes through the cursor's waypoint
};
extern NAV_TASK_STATE g_tNavTask;

// ---- Task (t_nav.cpp).
// The first icon of the ice-fishing icon category (the navigation data
// screens' table), the default icon of new waypoints in ice mode.
inline constexpr U8 NAV_FIRST_ICE_ICON = 82;

// RES_NAV_DATA for a scope.
struct NavLock : L_MUTEX_Hold {
    NavLock() : L_MUTEX_Hold(RES_NAV_DATA) {}
};

// Steps of the task body, which the tests drive one by one.
void vStartUp();
void vHandleMessage(GENERIC_MESSAGE *pMsg);
void vHandleSemaphore(S32 s32Sema);
BOOLEAN bUpdateTimerRunning();

// The "Current Track" item of the Nav tab for recording on or off.
void T_NAV_vRegisterCurrentTrackMenu(BOOLEAN bRecording);

// The auto-zoom one-shot, restarted by navigation changes.
void vRestartAutoZoom();
// Hot actions of the chart panes.
void vRegisterTrackHotMenus();
void vUnregisterTrackHotMenus();
void vUnregisterHotMenuOnPanes(MENU_TEXT pName);
// The track-memory warning is up: any key removes it.
BOOLEAN bTrackMemoryWarningDisplayed();
void vRemoveTrackMemoryWarning();

// ---- One-second update (t_nav_update.cpp).
// For tests: the update's statics back to their start values.
void vResetUpdateState();

// ---- Current route (t_nav_route.cpp).
void vUpdateCurrentRouteArray(U32 u32Slot);
void vGoToWaypointInMenu();
void vClearGoToMenu();
ROUTE *pGetCurrentRoute();
// The saved route being travelled, null when none (under RES_NAV_DATA).
ROUTE *pGetTravelledSavedRoute();
void vResetRouteState();

// ---- Simulator (t_nav_sim.cpp).
void vSimulatorSetup();
void vSimulatorStep();

// ---- Cursor (t_nav_cursor.cpp).
void vUpdateCursorWaypoint(U32 u32Slot);
// Puts the chart cursor at a point with a heading (cursor keys, distance
// and bearing from the boat).
void vPublishCursorAt(const POINT &cursor, const POINT &boat, float fHeading);

// ---- Helpers (t_nav.cpp).
// Boat position: TRUE when "ILAT" and "ILON" exist and are valid.
BOOLEAN bBoatPosition(POINT *ppt);
// The same, and where there is no fix the "GPS Fix required" error, with the
// bad click when bClick.
BOOLEAN bBoatPositionOrFixError(POINT *ppt, BOOLEAN bClick);
// Last boat position, fresh or stale: TRUE when "ILAT" and "ILON" exist. The
// cursor measures from it, so that the chart can still be panned after the
// GPS was lost.
BOOLEAN bLastBoatPosition(POINT *ppt);
// Rhumb bearing (degrees) and distance (metres) between two points.
double dBearing(const POINT &from, const POINT &to);
double dDistanceMetres(const POINT &from, const POINT &to);
// Both at once, FALSE (and nothing written) when either point lies where the
// projection cannot take it back to degrees: dDistanceMetres() then gives 0,
// and a value shown or alarmed on must come from here.
BOOLEAN bMeasure(const POINT &from, const POINT &to, double *pdBearing, double *pdMetres);
// A waypoint (permanent, temporary or man-overboard) is in the slot.
BOOLEAN bWaypointExists(U32 u32Slot);
// Depth in centimetres from "IDEP" (0 when missing or stale).
U16 u16DepthCentimetres();
void vGoodClick();
void vBadClick();
void vViewUpdate();
U32 u32FetchU32(FOURCHARID fcid, U32 u32Default);
S32 s32FetchS32(FOURCHARID fcid, S32 s32Default);

} // namespace nav_task
