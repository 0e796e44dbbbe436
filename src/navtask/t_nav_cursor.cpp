// The chart cursor (steps, snapping onto waypoints, the bird's-eye cursor)
// and marks: new waypoints at the cursor or at the boat.
#include <atomic>
#include <cmath>
#include <cstring>

#include "g_icons.h"
#include "gp_gl.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "nv.h"
#include "t_menu.h"
#include "t_n_history.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_hot_menus.h"
#include "t_nav_item_date.h"
#include "t_nav_peers.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_group_visible.h"
#include "t_nav_priv.h"
#include "t_nav_twr_area.h"
#include "u_convert.h"
#include "u_datum.h"
#include "u_menu.h"
#include "u_nav.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): cursor readouts at P_NORMAL: a test-mode owner is
// meant to win, and the next cursor move writes again. The cursor's new waypoint is refused a link only when
// already in the group.

namespace {

// x runs from minus to plus half the world width and wraps at the date line, while y stops at plus
// or minus MM_MAX_Y. s32WrapX and bClampY keep every step within these limits. The units are the
// metres of the projection that nv_MeterToDegr converts to degrees.
constexpr S32 MM_WORLD_WIDTH = 40076600;
constexpr S32 MM_HALF_WIDTH = 20038300;
constexpr S32 MM_MAX_Y = 15433198;
// The chart and bird's-eye scales count pixels per 2^20 metres, so pixels * Q20 / scale gives
// metres. At a scale of 524288, 10 pixels are 20 metres. The constant is 64-bit so that the
// products do not overflow.
constexpr S64 Q20 = 1 << 20;

// Repeat count of the held key already used up at the last snap; 0 means no snap since the key's
// first press. T_NAV_vHandleCursor subtracts it from nCount, so acceleration starts afresh after a
// snap.
U32 s_nSnapCount = 0;
// Meaningful only while s_nSnapCount is not 0. It keeps the cursor from being pulled straight back
// to the waypoint it is leaving.
POINT s_ptLastSnap = {0, 0};
// Compass degrees of the last key-down. The waypoint search runs on key-up and uses this stored
// direction, not the one in the key-up event.
U16 s_lastKeyDownDirection = 0;

// Compass degrees of a cursor direction, clockwise from north. CURSOR_NORTH has no case of its
// own: it shares the default 0 with every value that is not a direction.
U16 u16Direction(CURSOR_POSITION eCursor)
{
    switch (eCursor) {
    case CURSOR_NORTH_EAST:
        return 45;
    case CURSOR_EAST:
        return 90;
    case CURSOR_SOUTH_EAST:
        return 135;
    case CURSOR_SOUTH:
        return 180;
    case CURSOR_SOUTH_WEST:
        return 225;
    case CURSOR_WEST:
        return 270;
    case CURSOR_NORTH_WEST:
        return 315;
    default:
        return 0;
    }
}

// UNKNOWN_VIEW stands for the view now on screen, so callers need not fetch it themselves.
LAYER_ID eView(LAYER_ID e)
{
    return e == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : e;
}

// The value -3 stands for the split that is current now; callers cast it to the enum to ask about
// the active pane.
SPLIT_WINDOW_TYPE eSplitOf(SPLIT_WINDOW_TYPE e)
{
    return e == static_cast<SPLIT_WINDOW_TYPE>(-3) ? U_VIEW_eCurrentSplit() : e;
}

// Prefers IHDC and falls back to IHDG; FALSE means that neither entry could be read.
BOOLEAN bFetchHeading(float *pfHeading)
{
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), pfHeading, &bValid, nullptr)) {
        return TRUE;
    }
    return H_DATABASE_bFetchFloat(FCID("IHDG"), pfHeading, &bValid, nullptr);
}

// TRUE only when the cursor is active and its position and heading can all be read. The position
// entries outlive the cursor, so ICAC decides whether they count. On FALSE the outputs may be
// partly written; both callers then set position and heading themselves.
BOOLEAN bFetchCursor(POINT *ppt, float *pfHeading)
{
    BOOLEAN bActive = FALSE;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, &bValid, nullptr) && bActive &&
            H_DATABASE_bFetchS32(FCID("ICLT"), &ppt->y, &bValid, nullptr) &&
            H_DATABASE_bFetchS32(FCID("ICLN"), &ppt->x, &bValid, nullptr) &&
            H_DATABASE_bFetchFloat(FCID("ICHD"), pfHeading, &bValid, nullptr))
               ? TRUE
               : FALSE;
}

// The cursor's latitude and longitude in the chosen datum; blank for a
// cursor beyond 79.9 degrees, which the projection gives back as latitude 0.
void vPublishCursorDegrees(const POINT &cursor)
{
    POSITION pos{};
    if (!nv_bUsable(nv_MeterToDegr(&cursor, &pos))) {
        H_DATABASE_vDeleteEntry(FCID("ICTD"));
        H_DATABASE_vDeleteEntry(FCID("ICND"));
        return;
    }
    // The WGS84 values are the starting point and are published unchanged when no datum setting
    // can be read.
    double dLat = pos.lat;
    double dLon = pos.lon;
    U32 u32Datum = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, &bValid, nullptr)) {
        WGS84_2_Datum(pos.lat, pos.lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), static_cast<float>(dLat), P_NORMAL, D_POSITION_LAT,
                                            nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), static_cast<float>(dLon), P_NORMAL, D_POSITION_LON,
                                            nullptr, DB_TIMEOUT_NEVER);
}

// Writes the position in metres first, then the readouts derived from it: degrees, distance and
// bearing. With bWithHeading FALSE the stored ICHD stays as it is, which T_NAV_vHandleCursor
// relies on while the cursor moves over the chart.
void vPublishCursor(const POINT &cursor, const POINT &boat, float fHeading, BOOLEAN bWithHeading)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), cursor.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), cursor.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_TIMEOUT_NEVER);
    if (bWithHeading) {
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr,
                                                DB_TIMEOUT_NEVER);
    }
    vPublishCursorDegrees(cursor);
    T_NAV_vUpdateCursorDistAndBearing(boat, cursor);
}

// Brings x back into the world after a step over the date line: 20038301 becomes -20038299. The
// sum comes in as 64 bits, since position plus step may not fit 32. Both ends of the range are
// accepted as they are.
S32 s32WrapX(S64 s64X)
{
    while (s64X > MM_HALF_WIDTH) {
        s64X -= MM_WORLD_WIDTH;
    }
    while (s64X < -MM_HALF_WIDTH) {
        s64X += MM_WORLD_WIDTH;
    }
    return static_cast<S32>(s64X);
}

// Clamps y to the chart; TRUE when it had to.
BOOLEAN bClampY(S64 s64Y, S32 *ps32Y)
{
    if (s64Y > MM_MAX_Y) {
        *ps32Y = MM_MAX_Y;
        return TRUE;
    }
    if (s64Y < -MM_MAX_Y) {
        *ps32Y = -MM_MAX_Y;
        return TRUE;
    }
    *ps32Y = static_cast<S32>(s64Y);
    return FALSE;
}

// Steers the cursor like a vehicle: north and south move it along its own heading, east and west
// turn it on the spot, and the diagonals do both. The first use starts from the boat's position
// and heading. On a key-up nothing moves; an inactive cursor then stays inactive.
void vBirdsEyeCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState, const POINT &boat, float fBoatHeading)
{
    S32 s32Bpm = 0;
    BOOLEAN bValid = FALSE;
    // The scale is a divisor below, so a missing, zero or negative one ends in a bad click.
    if (!H_DATABASE_bFetchS32(FCID("IBPM"), &s32Bpm, &bValid, nullptr) || s32Bpm <= 0) {
        nav_task::vBadClick();
        return;
    }
    POINT cursor{};
    float fHeading = 0.0F;
    BOOLEAN bActive = bFetchCursor(&cursor, &fHeading);
    if (!bActive) {
        cursor = boat;
        fHeading = fBoatHeading;
    }
    BOOLEAN bMoved = FALSE;
    if (eState == KEY_DOWN && eCursor < CURSOR_UP) {
        // Eight pixels in metres: at a scale of 524288 the step is 16 metres. The lower bound of 1
        // keeps the cursor moving when eight pixels are less than a metre.
        S64 s64Step = 8 * Q20 / s32Bpm;
        s64Step = s64Step < 1 ? 1 : (s64Step > 32767 ? 32767 : s64Step);
        // Rounding can give 360, for example from 359.6; the remainder turns that into 0 before
        // the sine and cosine are taken.
        const S32 s32H = static_cast<S32>(std::lround(fHeading)) % 360;
        // Sine and cosine are fixed-point numbers with 16 fraction bits; adding 32768 before the
        // shift rounds to the nearest metre. A step of 16 at a sine of one half gives 8.
        S64 s64Dx = (s64Step * U_NAV_nIntSin(s32H) + 32768) >> 16;
        S64 s64Dy = (s64Step * U_NAV_nIntCos(s32H) + 32768) >> 16;
        // The southern directions drive backwards: the movement is reversed, but the heading is
        // not.
        if (eCursor == CURSOR_SOUTH || eCursor == CURSOR_SOUTH_EAST || eCursor == CURSOR_SOUTH_WEST) {
            s64Dx = -s64Dx;
            s64Dy = -s64Dy;
        }
        if (eCursor != CURSOR_EAST && eCursor != CURSOR_WEST) {
            cursor.x = s32WrapX(static_cast<S64>(cursor.x) + s64Dx);
            (void)bClampY(static_cast<S64>(cursor.y) + s64Dy, &cursor.y);
        }
        // The turn of 3 degrees comes after the movement, so a diagonal key moves along the old
        // heading and the next press uses the new one.
        if (eCursor == CURSOR_NORTH_EAST || eCursor == CURSOR_EAST || eCursor == CURSOR_SOUTH_EAST) {
            fHeading = std::fmod(fHeading + 3.0F, 360.0F);
        } else if (eCursor == CURSOR_SOUTH_WEST || eCursor == CURSOR_WEST || eCursor == CURSOR_NORTH_WEST) {
            // Adding 357 turns left by 3 degrees without going negative: 1 becomes 358, where
            // subtracting 3 would give -2.
            fHeading = std::fmod(fHeading + 357.0F, 360.0F);
        }
        bMoved = TRUE;
    }
    // A key-up, or a key that is no direction, must not switch on a cursor that was not there.
    if (!bMoved && !bActive) {
        return;
    }
    T_NAV_vMakeCursorActive();
    (void)H_DATABASE_bUpdateValueS32(FCID("ICLT"), cursor.y, P_NORMAL);
    (void)H_DATABASE_bUpdateValueS32(FCID("ICLN"), cursor.x, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("ICHD"), fHeading, P_NORMAL);
    nav_task::vViewUpdate();
    // Only the first event of a held key clicks; the repeats stay silent.
    if (nCount == 1) {
        nav_task::vGoodClick();
    }
}

} // namespace

// ---- View predicates.

BOOLEAN T_NAV_bIsMyView(LAYER_ID e, SPLIT_WINDOW_TYPE s)
{
    const LAYER_ID v = eView(e);
    const SPLIT_WINDOW_TYPE p = eSplitOf(s);
    switch (v) {
    case CHART_VIEW_PRIORITY:
    case CHART_ICE_VIEW_PRIORITY:
    case BIRDS_EYE_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY:
    case CHART_INSTRUMENT_VIEW_PRIORITY:
        return TRUE;
    case CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY:
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_2D_ICE_VIEW_PRIORITY:
    case CHART_PLUS_KEELSIGHT_VIEW_PRIORITY:
        return p == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    case CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY:
    case CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY:
        return p == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

// Wider than T_NAV_bIsMyView for chart plus 2D or KEELSIGHT, which count here whichever pane is
// current. The split cannot be passed in: even for a given view the current one is used.
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID e)
{
    const LAYER_ID v = eView(e);
    const SPLIT_WINDOW_TYPE p = U_VIEW_eCurrentSplit();
    switch (v) {
    case CHART_VIEW_PRIORITY:
    case CHART_ICE_VIEW_PRIORITY:
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_2D_ICE_VIEW_PRIORITY:
    case CHART_PLUS_KEELSIGHT_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY:
    case CHART_INSTRUMENT_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY:
        return TRUE;
    case CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY:
    case CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY:
        return p == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
    case CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY:
        return p == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

// Takes the views that show the chart alone or as the right pane. With a bird's-eye view beside
// it, the left pane is therefore not the chart, unlike in T_NAV_bIsMyView.
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID e, SPLIT_WINDOW_TYPE s)
{
    const LAYER_ID v = eView(e);
    const SPLIT_WINDOW_TYPE p = eSplitOf(s);
    switch (v) {
    case CHART_VIEW_PRIORITY:
    case CHART_ICE_VIEW_PRIORITY:
    case CHART_INSTRUMENT_VIEW_PRIORITY:
        return TRUE;
    case CHART_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_2D_ICE_VIEW_PRIORITY:
    case CHART_PLUS_KEELSIGHT_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY:
    case CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY:
    case CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY:
        return p == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

// Tells whether the cursor's position is a point on the chart. The mark functions ask this before
// they take the cursor's position without a depth.
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID e, SPLIT_WINDOW_TYPE s)
{
    if (T_NAV_bIsMyChartMainView(e, s)) {
        return TRUE;
    }
    // The views whose chart is the left pane.
    const LAYER_ID v = eView(e);
    return ((v == CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY || v == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY) &&
            eSplitOf(s) == SPLIT_LEFT_WINDOW)
               ? TRUE
               : FALSE;
}

BOOLEAN T_NAV_bIsInstrumentView(LAYER_ID e)
{
    const LAYER_ID v = eView(e);
    return (v == CHART_INSTRUMENT_VIEW_PRIORITY || v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) ? TRUE : FALSE;
}

// The pane in which the cursor is steered by heading: the bird's-eye view alone, or the left pane
// beside the chart. T_NAV_vHandleCursor makes the same test before it calls vBirdsEyeCursor, so
// the two must change together.
BOOLEAN T_NAV_bIsBirdsEyeCursorPane(LAYER_ID e, SPLIT_WINDOW_TYPE s)
{
    const LAYER_ID v = eView(e);
    if (v == BIRDS_EYE_VIEW_PRIORITY) {
        return TRUE;
    }
    return ((v == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY || v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
            eSplitOf(s) == SPLIT_LEFT_WINDOW)
               ? TRUE
               : FALSE;
}

// Chart plus bird's-eye counts with either pane current; the variant with instruments counts only
// while the left pane is current.
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID e)
{
    const LAYER_ID v = eView(e);
    if (v == BIRDS_EYE_VIEW_PRIORITY || v == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY) {
        return TRUE;
    }
    return (v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY && U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)
               ? TRUE
               : FALSE;
}

// ---- Cursor.

float T_NAV_fDistanceBetweenPoints(const POINT *pptA, const POINT *pptB)
{
    return static_cast<float>(nav_task::dDistanceMetres(*pptA, *pptB));
}

// Takes the boat first and the cursor second, both in projection metres. vPublishCursor calls it
// for each position it publishes, so the readout follows the cursor.
void T_NAV_vUpdateCursorDistAndBearing(POINT ptBoatMM, POINT ptCursorMM)
{
    double dBearing = 0.0;
    double dMetres = 0.0;
    if (!nav_task::bMeasure(ptBoatMM, ptCursorMM, &dBearing, &dMetres)) {
        // Boat or cursor beyond 79.9: the readout goes blank rather than keep
        // the last cursor's or show one measured from latitude 0.
        H_DATABASE_vDeleteEntry(FCID("ICBH"));
        H_DATABASE_vDeleteEntry(FCID("ICBD"));
        return;
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICBH"), static_cast<float>(dBearing), P_NORMAL, D_HEADING, nullptr,
                                            DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICBD"), static_cast<float>(dMetres), P_NORMAL, D_DISTANCE, nullptr,
                                            DB_TIMEOUT_NEVER);
}

void T_NAV_vMakeCursorActive(void)
{
    BOOLEAN bActive = FALSE;
    BOOLEAN bValid = FALSE;
    // An active cursor returns here, so its EXIT key is not registered a second time.
    if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, &bValid, nullptr) && bActive) {
        return;
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
}

// Undoes T_NAV_vMakeCursorActive and drops the link to a waypoint. The position entries keep their
// last values, so code that reads them must look at ICAC first.
void T_NAV_vMakeCursorInactive(void)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEYBIT_EXIT);
    nav_task::vUpdateCursorWaypoint(nav_task::NO_SLOT);
}

// The step in pixels for an effective repeat count.
S32 nav_task_s32CursorStep(S64 s64Count)
{
    if (s64Count <= 1) {
        return 1;
    }
    if (s64Count < 11) {
        return static_cast<S32>(6 * s64Count - 5);
    }
    const S64 s64Step = 2 * s64Count + 35;
    return s64Step > 0x7FFFFFF ? 0x7FFFFFF : static_cast<S32>(s64Step);
}

// Key-down moves the cursor; key-up looks for a waypoint near it and snaps onto it. Both need a
// chart pane, a boat position and a heading, or the key ends in a bad click. The first use starts
// at the boat. Bird's-eye panes go to vBirdsEyeCursor instead, which has its own scale and does
// not snap.
void T_NAV_vHandleCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState)
{
    POINT boat{};
    float fBoatHeading = 0.0F;
    if (!T_NAV_bIsMyView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3)) ||
        !nav_task::bLastBoatPosition(&boat) || !bFetchHeading(&fBoatHeading)) {
        nav_task::vBadClick();
        return;
    }
    const LAYER_ID v = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE p = U_VIEW_eCurrentSplit();
    if (v == BIRDS_EYE_VIEW_PRIORITY ||
        ((v == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY || v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
         p == SPLIT_LEFT_WINDOW)) {
        vBirdsEyeCursor(eCursor, nCount, eState, boat, fBoatHeading);
        return;
    }
    S32 s32Cpm = 0;
    BOOLEAN bValid = FALSE;
    // A missing or zero scale is a bad click, not a division by zero.
    if (eCursor == CURSOR_ILLEGAL || !H_DATABASE_bFetchS32(FCID("ICPM"), &s32Cpm, &bValid, nullptr) ||
        s32Cpm <= 0) {
        nav_task::vBadClick();
        return;
    }
    POINT cursor{};
    float fHeading = 0.0F;
    if (!bFetchCursor(&cursor, &fHeading)) {
        cursor = boat;
        fHeading = 0.0F;
        (void)H_DATABASE_bFetchFloat(FCID("ICHH"), &fHeading, &bValid, nullptr);
        // Activation comes before ICHD is written. That heading then stays with the cursor and
        // turns its steps in course-up mode, instead of following the boat's present heading.
        T_NAV_vMakeCursorActive();
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), fHeading, P_NORMAL, D_HEADING, nullptr,
                                                DB_TIMEOUT_NEVER);
    }

    S64 s64Count = nCount;
    if (nCount == 1) {
        s_nSnapCount = 0;
    } else {
        s64Count = static_cast<S64>(nCount) - s_nSnapCount;
        // A cursor resting on a waypoint ignores the first repeats after the snap. With 10 used
        // up, count 13 leaves 3 and is dropped; count 15 leaves 5, so 14 are marked as used and
        // the step starts again at one pixel.
        if (s_nSnapCount != 0 && nav_task::u32FetchU32(FCID("ICWP"), nav_task::NO_SLOT) != nav_task::NO_SLOT) {
            if (s64Count < 5) {
                return;
            }
            s_nSnapCount += static_cast<U32>(s64Count - 1);
            s64Count = 1;
        }
    }
    if (eState == KEY_DOWN) {
        s_lastKeyDownDirection = u16Direction(eCursor);
    }
    // Stays NO_SLOT on key-down, so each step that moves the cursor also clears its link to a
    // waypoint.
    U16 u16Found = nav_task::NO_SLOT;
    if (eState == KEY_UP) {
        // The search is ten pixels wide, but at least 5 metres, so that waypoints can still be
        // caught when zoomed in. A scale of 524288 gives 20 metres; 4194304 would give 2 and is
        // raised to 5.
        const S64 s64Width = std::max<S64>(5, 10 * Q20 / s32Cpm);
        const S64 s64Length = s64Width + s64Count / s32Cpm;
        u16Found = T_NAV_nFindNearbyWaypoint(cursor, static_cast<S32>(s64Width),
                                             static_cast<S32>(std::min<S64>(s64Length, 0x7FFFFFFF)),
                                             s_lastKeyDownDirection);
    }
    BOOLEAN bSnap = FALSE;
    if (s_nSnapCount == 0) {
        nav_task::vUpdateCursorWaypoint(u16Found);
        bSnap = u16Found != nav_task::NO_SLOT ? TRUE : FALSE;
    } else if (u16Found != nav_task::NO_SLOT) {
        POINT found{};
        T_NAV_vCopyWaypointPoint(u16Found, &found);
        // After an earlier snap, a waypoint is taken only if it lies more than 6 pixels from the
        // last one. At a scale of 262144, 20 metres are 5 pixels and do not snap. Without this the
        // cursor could hardly leave a waypoint.
        const double dPixels = nav_task::dDistanceMetres(s_ptLastSnap, found) * s32Cpm / static_cast<double>(Q20);
        if (dPixels > 6.0) {
            nav_task::vUpdateCursorWaypoint(u16Found);
            bSnap = TRUE;
        } else {
            nav_task::vUpdateCursorWaypoint(nav_task::NO_SLOT);
        }
    } else {
        nav_task::vUpdateCursorWaypoint(nav_task::NO_SLOT);
    }

    BOOLEAN bLimit = FALSE;
    if (bSnap) {
        // After this addition the used-up count equals nCount, so the next repeat starts from 1.
        // The cursor then takes the waypoint's exact position.
        s_nSnapCount += static_cast<U32>(s64Count);
        T_NAV_vCopyWaypointPoint(u16Found, &cursor);
        s_ptLastSnap = cursor;
    } else if (eState == KEY_DOWN) {
        S64 s64Step = nav_task_s32CursorStep(s64Count);
        // Above 2^20 a pixel is less than a metre, and a one-pixel step would be cut to 0 by the
        // division. The step is raised to the pixels of one metre, rounded up: a scale of 3145728
        // gives at least 3.
        if (s32Cpm > Q20) {
            s64Step = std::max<S64>(s64Step, (s32Cpm + Q20 - 1) / Q20);
        }
        S64 s64Px = 0;
        S64 s64Py = 0;
        switch (eCursor) {
        case CURSOR_NORTH: s64Py = s64Step; break;
        case CURSOR_NORTH_EAST: s64Px = s64Step; s64Py = s64Step; break;
        case CURSOR_EAST: s64Px = s64Step; break;
        case CURSOR_SOUTH_EAST: s64Px = s64Step; s64Py = -s64Step; break;
        case CURSOR_SOUTH: s64Py = -s64Step; break;
        case CURSOR_SOUTH_WEST: s64Px = -s64Step; s64Py = -s64Step; break;
        case CURSOR_WEST: s64Px = -s64Step; break;
        case CURSOR_NORTH_WEST: s64Px = -s64Step; s64Py = s64Step; break;
        default: break;
        }
        // The factor 2^20 is applied in two halves of 1024, one before and one after the rotation.
        // The first keeps fractions of a pixel through the integer rotation. In all, 7 pixels at a
        // scale of 524288 become 14 metres.
        s64Px *= 1024;
        s64Py *= 1024;
        BOOLEAN bCourseUp = FALSE;
        // In course-up mode the chart is turned, so a step given in screen directions is rotated
        // by the cursor's heading into chart directions.
        if (H_DATABASE_bFetchBoolean(FCID("SCUV"), &bCourseUp, &bValid, nullptr) && bCourseUp) {
            GP_ROTCONTEXT rc{};
            (void)gr_ResetRotationContext(&rc);
            (void)gr_SetRotationAngle(&rc, fHeading);
            SINT nX = 0;
            SINT nY = 0;
            (void)gr_PutStraightPoint(&rc, static_cast<SINT>(s64Px), static_cast<SINT>(s64Py), &nX, &nY);
            s64Px = nX;
            s64Py = nY;
        }
        const S64 s64Dx = s64Px * 1024 / s32Cpm;
        const S64 s64Dy = s64Py * 1024 / s32Cpm;
        cursor.x = s32WrapX(static_cast<S64>(cursor.x) + s64Dx);
        bLimit = bClampY(static_cast<S64>(cursor.y) + s64Dy, &cursor.y);
    }
    // Runs for a key-up too, which refreshes the distance and bearing against the boat's latest
    // position.
    vPublishCursor(cursor, boat, 0.0F, FALSE);
    nav_task::vViewUpdate();
    if (eState == KEY_DOWN && s64Count == 1) {
        nav_task::vGoodClick();
    } else if (bLimit) {
        nav_task::vBadClick();
    }
}

// Puts the cursor on a waypoint without a key step. Without a boat position or IHDG the cursor
// stays where it is and a bad click sounds, but the waypoint is still linked. IHDG serves only as
// a condition here; the heading published comes from bFetchHeading.
void T_NAV_vCursorToWaypoint(U32 u32Slot)
{
    POINT cursor{};
    T_NAV_vCopyWaypointPoint(u32Slot, &cursor);
    POINT boat{};
    float fHeading = 0.0F;
    BOOLEAN bValid = FALSE;
    float fIhdg = 0.0F;
    if (!nav_task::bLastBoatPosition(&boat) || !H_DATABASE_bFetchFloat(FCID("IHDG"), &fIhdg, &bValid, nullptr)) {
        nav_task::vBadClick();
        nav_task::vUpdateCursorWaypoint(u32Slot);
        return;
    }
    (void)bFetchHeading(&fHeading);
    T_NAV_vMakeCursorActive();
    vPublishCursor(cursor, boat, fHeading, TRUE);
    nav_task::vGoodClick();
    nav_task::vUpdateCursorWaypoint(u32Slot);
}

namespace nav_task {

// Opens the file-local vPublishCursor to the rest of the navigation task, with the heading written
// each time.
void vPublishCursorAt(const POINT &cursor, const POINT &boat, float fHeading)
{
    vPublishCursor(cursor, boat, fHeading, TRUE);
}

// All changes of ICWP in this file go through here, so the entry and the menus that depend on it
// change together. NO_SLOT means that the cursor is on no waypoint.
void vUpdateCursorWaypoint(U32 u32Slot)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("ICWP"), u32Slot, P_NORMAL);
    T_NAV_vSwitchCursorWaypointMenus(u32Slot);
    T_NAV_vUpdateCursorToWaypointMenu();
}

} // namespace nav_task

// ---- Marks.

namespace {

BOOLEAN bCursorActive()
{
    BOOLEAN bActive = FALSE;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, &bValid, nullptr) && bActive) ? TRUE : FALSE;
}

// Does not ask whether the cursor is active; the callers check bCursorActive first, because the
// entries keep the position of a cursor that was switched off.
BOOLEAN bCursorPoint(POINT *ppt)
{
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchS32(FCID("ICLT"), &ppt->y, &bValid, nullptr) &&
            H_DATABASE_bFetchS32(FCID("ICLN"), &ppt->x, &bValid, nullptr))
               ? TRUE
               : FALSE;
}

// Needs both the right pane and the ICLV flag; the view alone does not prove that a sonar cursor
// is shown.
BOOLEAN bSonarCursorPane()
{
    BOOLEAN bSonarCursor = FALSE;
    BOOLEAN bValid = FALSE;
    return (T_N_HISTORY_bIsMyCursorView(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit()) &&
            H_DATABASE_bFetchBoolean(FCID("ICLV"), &bSonarCursor, &bValid, nullptr) && bSonarCursor)
               ? TRUE
               : FALSE;
}

// Steps 3 to 6 of a mark: the duplicate check, the new waypoint, its group
// link and the note.
void vStoreMark(const char *pcName, BOOLEAN bPlainNameCopy, U8 u8Icon, const POINT &mark, U16 u16Depth)
{
    // Two bytes longer than the size given to the copy, and zeroed, so that even a full name of
    // two-byte characters is terminated.
    char acName[NAV_WAYPOINT_NAME_BYTES + 2] = {};
    const U16 u16Existing = T_NAV_nFindWaypointAtPosition(mark, FALSE);
    if (u16Existing != nav_task::NO_SLOT) {
        {
            // The lock covers just the copying of the name and is released before the note is
            // shown; the inner braces set its extent.
            L_MUTEX_Hold lock(RES_NAV_DATA);
            T_NAV_vCopyWaypointName(u16Existing, acName, NAV_WAYPOINT_NAME_BYTES);
        }
        T_NAV_vSetNavUINote(Waypoint_Exists_Here, acName, TRUE);
        nav_task::vGoodClick();
        return;
    }
    WAYPOINT waypoint{};
    waypoint.u8Status = NAV_SLOT_WAYPOINT;
    waypoint.u8Icon = u8Icon;
    waypoint.u16Depth = u16Depth;
    waypoint.pt = mark;
    if (pcName != nullptr) {
        if (bPlainNameCopy) {
            // Copies at most one byte less than the field; the zeroed waypoint supplies the
            // terminator.
            std::memcpy(waypoint.sName, pcName, strnlen(pcName, NAV_WAYPOINT_NAME_BYTES - 1));
        } else {
            U_WSTRING_vw_strncpy(waypoint.sName, pcName, NAV_WAYPOINT_NAME_BYTES - 1, FALSE);
            waypoint.sName[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
            // A two-byte character needs a two-byte terminator, so the byte before the last is
            // cleared as well.
            if (U_WSTRING_bIsUnicodeLanguage()) {
                waypoint.sName[NAV_WAYPOINT_NAME_BYTES - 2] = 0;
            }
        }
    }
    // Dated here, not by the store: without a GPS date the store would leave
    // it undated, no group takes it and the next collection deletes it.
    waypoint.u32DateTime = T_NAV_u32NewItemDate();
    const U16 u16Group = T_NAV_GROUP_DATA_nGetDefaultGroup();
    // Decided from the default group before the waypoint is stored, so the stored record already
    // carries the flag.
    waypoint.bWpNotShared = T_NAV_bIsNotSharedLinkEX(nullptr, u16Group) ? 1 : 0;
    const U16 u16Slot = T_NAV_nAddWaypoint(&waypoint, FALSE);
    if (u16Slot == nav_task::NO_SLOT) {
        T_NAV_vSetNavUIError(Waypoint_Memory_Full);
        nav_task::vBadClick();
        return;
    }
    T_NAV_GROUP_vSetWaypointVisible(static_cast<S32>(u16Slot));
    if (!T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot)) {
        // A waypoint in no group is swept by the next collection: the user
        // is not told it was created, and it goes now rather than later.
        (void)T_NAV_bDeleteWaypoint(u16Slot, FALSE);
        T_NAV_vSetNavUIError(Waypoint_Memory_Full);
        nav_task::vBadClick();
        return;
    }
    T_NAV_vScreenSetCurrentHighlight(u16Slot);
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        T_NAV_vCopyWaypointName(u16Slot, acName, NAV_WAYPOINT_NAME_BYTES);
    }
    T_NAV_vSetNavUINote(Waypoint_Created, acName, TRUE);
    if (bCursorActive()) {
        nav_task::vUpdateCursorWaypoint(u16Slot);
    }
    nav_task::vViewUpdate();
    nav_task::vGoodClick();
}

// Icon 0 is used when no default is set or the setting is not valid.
U8 u8DefaultIcon()
{
    U32 u32Icon = 0;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchU32(FCID("SWDI"), &u32Icon, &bValid, nullptr) && bValid)
               ? static_cast<U8>(u32Icon)
               : 0;
}

BOOLEAN bIconSelectionOn()
{
    BOOLEAN bIconSelection = FALSE;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchBoolean(FCID("STOS"), &bIconSelection, &bValid, nullptr) && bIconSelection) ? TRUE
                                                                                                         : FALSE;
}

// The floating "Mark" menu of the ice models is open; marks run on the menu,
// remote and navigation tasks.
std::atomic<BOOLEAN> s_bMarkMenu{FALSE};

void vCloseMarkMenu()
{
    // The exchange reads and clears the flag in one step. If two tasks close the menu at once,
    // just one of them sees TRUE and removes it.
    if (s_bMarkMenu.exchange(FALSE)) {
        T_MENU_vRemoveMenus();
        (void)U_MENU_bUnregisterFloatingMenu(Mark);
    }
}

// The mark key outside ice mode takes down whatever floating mark items the
// other models put up.
void vUnregisterMarkMenu()
{
    for (MENU_TEXT pItem : {Nav_Waypoint, At_Vessel, Hold_Fast, Record_Wakeline, Stop_Recording_Wakeline}) {
        (void)U_MENU_bUnregisterFloatingMenuItem(Mark, pItem);
    }
    (void)U_MENU_bUnregisterFloatingMenu(Mark);
}

} // namespace

// Fetches a position without storing a mark: the active cursor's, or the boat's when there is no
// cursor or bVesselPosition asks for it. A cursor on a sonar pane also needs a readable depth,
// though the depth is not returned. On FALSE the user has been signalled in most cases, and
// *pptMark may be partly written.
BOOLEAN T_NAV_vGetPosBeforeMark(POINT *pptMark, BOOLEAN bVesselPosition)
{
    if (pptMark == nullptr) {
        return FALSE;
    }
    if (!bVesselPosition && bCursorActive()) {
        if (T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3))) {
            return bCursorPoint(pptMark);
        }
        float fDepth = 0.0F;
        BOOLEAN bValid = FALSE;
        if (bSonarCursorPane() && bCursorPoint(pptMark) &&
            H_DATABASE_bFetchFloat(FCID("ICDP"), &fDepth, &bValid, nullptr)) {
            return TRUE;
        }
        nav_task::vBadClick();
        return FALSE;
    }
    if (nav_task::bBoatPosition(pptMark)) {
        return TRUE;
    }
    T_NAV_vSetNavUIError(GPS_Fix_Required);
    nav_task::vBadClick();
    return FALSE;
}

// Marks the active cursor's position, or the boat's when there is none. The flag behind
// pbMarkValid is cleared first, so each early return leaves it FALSE. TRUE means that a position
// was found, not that the waypoint was stored: vStoreMark runs afterwards and can still fail.
void T_NAV_vHandleNamedMarkWithIcon(const char *sWaypointName, U8 u8Icon, POINT *pptMark, BOOLEAN *pbMarkValid)
{
    if (pbMarkValid != nullptr) {
        *pbMarkValid = FALSE;
    }
    POINT mark{};
    U16 u16Depth = 0;
    if (bCursorActive()) {
        float fDepth = 0.0F;
        BOOLEAN bValid = FALSE;
        if (T_NAV_bIsMyChartCursorView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3))) {
            if (!bCursorPoint(&mark)) {
                nav_task::vBadClick();
                return;
            }
        } else if (bSonarCursorPane() && bCursorPoint(&mark) &&
                   H_DATABASE_bFetchFloat(FCID("ICDP"), &fDepth, &bValid, nullptr)) {
            // Metres become centimetres for the 16-bit field: 12.34 gives 1234. The upper bound of
            // 655.35 gives 65535, the largest value that fits, and negative depths become 0.
            u16Depth = static_cast<U16>(std::lrint(std::min(std::max(fDepth, 0.0F), 655.35F) * 100.0F));
        } else {
            nav_task::vBadClick();
            return;
        }
    } else {
        if (!nav_task::bBoatPositionOrFixError(&mark, TRUE)) {
            return;
        }
        // The boat's own depth belongs to a mark at the boat. A mark at a chart cursor keeps depth
        // 0, as nothing was measured there.
        u16Depth = nav_task::u16DepthCentimetres();
    }
    if (pptMark != nullptr) {
        *pptMark = mark;
    }
    if (pbMarkValid != nullptr) {
        *pbMarkValid = TRUE;
    }
    vStoreMark(sWaypointName, FALSE, u8Icon, mark, u16Depth);
}

// Stores a mark at a position the caller already has, such as one from T_NAV_vGetPosBeforeMark,
// even if cursor or boat have moved since. The name is copied byte by byte, not through
// U_WSTRING_vw_strncpy.
void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char *sWaypointName, U8 u8Icon, POINT *pptMark,
                                              BOOLEAN *pbMarkValid)
{
    const POINT mark = pptMark != nullptr ? *pptMark : POINT{0, 0};
    const U16 u16Depth = bCursorActive() ? 0 : nav_task::u16DepthCentimetres();
    if (pbMarkValid != nullptr) {
        *pbMarkValid = TRUE;
    }
    vStoreMark(sWaypointName, TRUE, u8Icon, mark, u16Depth);
}

void T_NAV_vHandleMark(void)
{
    // The two calls form a pair around the mark. A return added between them would leave the
    // updates enabled.
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    T_NAV_vHandleNamedMarkWithIcon(nullptr, u8DefaultIcon(), nullptr, nullptr);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

// Requires a GPS fix even when the cursor is active and the mark will go to the cursor; the boat
// position read here is not used further. With icon selection on, the screen takes over and no
// mark is stored here.
void T_NAV_vHandleMarkPreCheck(void)
{
    vCloseMarkMenu();
    POINT boat{};
    if (!nav_task::bBoatPositionOrFixError(&boat, TRUE)) {
        return;
    }
    if (bIconSelectionOn()) {
        T_NAV_vScreenSelectIconForMark();
        return;
    }
    T_NAV_vHandleMark();
}

// Marks the boat's position even while a cursor is active. With icon selection on, control passes
// to the screen before any fix is asked for.
void T_NAV_vHandleMarkAtPosition(void)
{
    vCloseMarkMenu();
    if (bIconSelectionOn()) {
        T_NAV_vScreenSelectIconForVesselMark();
        return;
    }
    POINT boat{};
    if (!nav_task::bBoatPositionOrFixError(&boat, TRUE)) {
        return;
    }
    const U16 u16Depth = bCursorActive() ? 0 : nav_task::u16DepthCentimetres();
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    vStoreMark(nullptr, FALSE, u8DefaultIcon(), boat, u16Depth);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
}

// Uses icon 0, not the default icon from SWDI as T_NAV_vHandleMark does.
void T_NAV_vHandleNamedMark(const char *sWaypointName)
{
    T_NAV_vHandleNamedMarkWithIcon(sWaypointName, 0, nullptr, nullptr);
}

void T_NAV_vBTRemoteHandleMarkPreCheck(void)
{
    T_NAV_vHandleMarkPreCheck();
}

// ---- Marks on the ice models: the mark key offers a live-mapping mark
// beside the waypoint.

void T_NAV_vHandleMarkKey(void)
{
    POINT boat{};
    if (!nav_task::bBoatPositionOrFixError(&boat, TRUE)) {
        return;
    }
    s_bMarkMenu.store(FALSE);
    if (!bCursorActive()) {
        if (nav_task::g_tNavAtomic.s_bInIceMode.load()) {
            (void)U_MENU_bRegisterFloatingMenu(Mark, T_NAV_vHandleMarkPreCheck, nullptr, FALSE, nullptr);
            (void)U_MENU_bRegisterFloatingActionMenu(Mark, Nav_Waypoint, nullptr, MENU_MARK_WAYPOINT,
                                                     T_NAV_vHandleMarkPreCheck, FALSE, M_BASIC);
            (void)U_MENU_bRegisterFloatingActionMenu(Mark, Remote_Contoura_Live, nullptr, MENU_MARK_CNLIVE_ICE,
                                                     T_NAV_vHandleMarkCNLiveIce, FALSE, M_BASIC);
            // Set before the menu is activated: the chosen action may run on another task and
            // closes the menu only if it finds the flag TRUE.
            s_bMarkMenu.store(TRUE);
            (void)U_MENU_ActivateFloatingMenu(Mark);
            return;
        }
        vUnregisterMarkMenu();
        T_NAV_vHandleMarkPreCheck();
        s_bMarkMenu.store(FALSE);
        return;
    }
    T_NAV_vHandleMarkPreCheck();
    if (s_bMarkMenu.load()) {
        (void)U_MENU_ActivateFloatingMenu(Mark);
    } else {
        vUnregisterMarkMenu();
    }
}

// Takes the menu down and shows the note; no waypoint is created.
void T_NAV_vHandleMarkCNLiveIce(void)
{
    vCloseMarkMenu();
    T_NAV_vSetNavUINote(Contoura_Live_Recorded, nullptr, FALSE);
}

// The remote control reaches this action without the menu, so the menu's condition is tested here:
// the live mark is offered only while no cursor is active.
void T_NAV_vBTRemoteHandleMarkCNLiveIce(void)
{
    if (bCursorActive()) {
        nav_task::vBadClick();
        return;
    }
    T_NAV_vHandleMarkCNLiveIce();
}

// Lets code outside this file close the menu; it does nothing when the menu is not open.
void T_NAV_vRemoveMarkMenu(void)
{
    vCloseMarkMenu();
}
