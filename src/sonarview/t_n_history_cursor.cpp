// Sonar cursor: what lies under the cross-hair (the depth at its row, the
// bottom recorded in the column under it, the column's position, and across
// the track of a side-looking picture the slant range and the ground position
// it means), published as the cursor keys the navigation and information
// tasks read. Runs on the history task.
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "error.h"
#include "h_database.h"
#include "h_keyboard.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lsvc_config.h"
#include "nv_conv.h"
#include "t_n_history.h"
#include "t_n_history_nav_hooks.h"
#include "lang_text.h"
#include "u_datum.h"
#include "u_menu.h"
#include "u_keyboard.h"
#include "u_nav.h"
#include "u_nav_fix.h"
#include "u_view.h"

// Value-database writes in this file are (void): cursor readouts of the sonar view: a test-mode owner's value
// is meant to win; the next cursor move writes again.

namespace {

// Holds the table given to T_N_HISTORY_vInstallNavHooks. Just the pointer is kept, so the table
// must stay alive while installed. Null is allowed: vUpdateCursorNavData then skips the distance
// and bearing call.
std::atomic<const T_N_HISTORY_NAV_HOOKS *> s_pNavHooks{nullptr};

// The last validity written to "ICCV". It lets vUpdateSonarCursorPositionHorizScroll write the
// flag on a transition and not on each cursor move.
BOOLEAN bCursorDataValid = TRUE;

void vPutS32(const char *pcKey, S32 s32Value)
{
    (void)H_DATABASE_bUpdateEverythingS32(T_N_HISTORY_fcidOf(pcKey), s32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void vPutFloat(const char *pcKey, float fValue, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingFloat(T_N_HISTORY_fcidOf(pcKey), fValue, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}

void vPutBoolean(const char *pcKey, BOOLEAN bValue)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(T_N_HISTORY_fcidOf(pcKey), bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

BOOLEAN bIn(S32 v, std::initializer_list<S32> values)
{
    for (S32 x : values) {
        if (x == v) {
            return TRUE;
        }
    }
    return FALSE;
}

// The store whose columns the 2-D window 0 shows.
FULL_SCREEN_TSU *pHorizontalStore(void)
{
    // The beam of window 0 decides whose store holds the columns. A null result means that there
    // is no such store, and the caller has to test for it before reading.
    const BEAM beam = g_tHistInfo.SonarViewInfo.Window[0].Beam;
    if (beam <= BEAM_DOWN_IMAGING) {
        return g_tHistInfo.s_sBeamInfo[beam].pTSUStore;
    }
    if (beam == BEAM_DOWN_IMAGING_PICTURE) {
        // The down-imaging picture has a store of its own when true DI is on; otherwise its
        // columns are those of the left side beam.
        return g_tHistInfo.s_sBeamInfo[g_tHistAtomic.s_bIsTrueDI.load() != FALSE ? BEAM_DOWN_IMAGING : BEAM_SIDE_LEFT]
            .pTSUStore;
    }
    if (beam == BEAM_BLENDED_2D) {
        // A blended picture draws on several beams. The first one that takes part in the blend and
        // has a store stands for them all.
        for (BEAM b = 0; b <= BEAM_DOWN_IMAGING; ++b) {
            if (g_tHistInfo.s_sBeamInfo[b].beamBlend.load() == BEAM_BLENDED_2D &&
                g_tHistInfo.s_sBeamInfo[b].pTSUStore != nullptr) {
                return g_tHistInfo.s_sBeamInfo[b].pTSUStore;
            }
        }
    }
    return nullptr;
}

void vPublishCursor(POINT pt)
{
    vPutS32("ICPX", pt.x);
    vPutS32("ICPY", pt.y);
}

// Returns a copy of the column that lies u32ColumnsBack before the newest one. pStore must not be
// null; both callers test it first.
TSU_STORE_COLUMN readColumn(FULL_SCREEN_TSU *pStore, U32 u32ColumnsBack)
{
    // The write index and the column are read under one hold of RES_TSU, so the distance is
    // counted from the same state of the ring that the column is copied from. The copy can then be
    // used without the lock.
    L_MUTEX_LockWait(RES_TSU);
    const U32 index = T_N_HISTORY_u32CursorStoreIndex(pStore->u32NextFreeColumn, u32ColumnsBack);
    TSU_STORE_COLUMN column = pStore->aTsuStore[index];
    L_MUTEX_Unlock(RES_TSU);
    return column;
}

} // namespace

void T_N_HISTORY_vInstallNavHooks(const T_N_HISTORY_NAV_HOOKS *pHooks)
{
    s_pNavHooks.store(pHooks);
}

// Tells whether the given half of the given view shows a picture this cursor belongs to. Some
// views qualify whole, others in one half, and view 24 depends on the setting "YST3".
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    // The UNKNOWN values stand for what is on the screen now, so a caller can pass them to ask
    // about the current view or split.
    const S32 v = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
    const S32 s = eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
    if (bIn(v, {21, 22, 23, 30, 32, 33, 63, 64, 66, 26, 36, 39, 40}) != FALSE) {
        return TRUE;
    }
    if (v == 24) {
        return T_N_HISTORY_u32Setting("YST3", 0) != 3 ? TRUE : FALSE;
    }
    if (v == 29) {
        return s == SPLIT_LEFT_WINDOW || s == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    }
    if (bIn(v, {43, 49, 51, 59, 69}) != FALSE) {
        return s == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
    }
    if (bIn(v, {41, 53, 60, 61}) != FALSE) {
        return s == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    }
    return FALSE;
}

// Turns a distance back from the newest column into a ring index. The newest column is the one
// before u32NextFree: with u32NextFree 10, distance 0 gives 9 and distance 3 gives 6.
U32 T_N_HISTORY_u32CursorStoreIndex(U32 u32NextFree, U32 u32ColumnsBack)
{
    // Reducing the distance first keeps it below the ring size, so one added turn is enough to
    // make the index non-negative. With u32NextFree 2 and distance 5 the result is
    // SONAR_TSU_COLUMNS - 4. The signed 64-bit math keeps 2 - 5 from wrapping as unsigned.
    const U32 k = u32ColumnsBack % SONAR_TSU_COLUMNS;
    const S64 index = static_cast<S64>(u32NextFree) - k > 0 ? static_cast<S64>(u32NextFree) - 1 - k
                                                          : static_cast<S64>(u32NextFree) + SONAR_TSU_COLUMNS - 1 - k;
    return static_cast<U32>(index % SONAR_TSU_COLUMNS);
}

// Switches the cursor on: puts it in the middle of its window, fills the readouts for that place,
// takes the exit key and raises the active flag, both in the shared state and as "ICAC".
void T_N_HISTORY_vSetCursorActive(void)
{
    const WINDOW_LOCATION w = T_N_HISTORY_tCursor().CursorWindow;
    S32 l = w.s32ClipLeft;
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    BOOLEAN bReadouts = TRUE;
    H_DATABASE_bFetchBoolean(FCID("SIRO"), &bReadouts, nullptr, nullptr);
    // In views 24 and 36 with "SIRO" off, the window keeps its real left edge even when the data
    // boxes are on.
    const BOOLEAN bPlainLeft = (eView == 24 || eView == 36) && bReadouts == FALSE ? TRUE : FALSE;
    // With data boxes on, centring starts at pixel 160 or further right. A window from 0 to 800
    // then puts the cursor at x = 480 instead of 400.
    if (g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON && l < 160 && bPlainLeft == FALSE) {
        l = 160;
    }
    // The position has to be set before the update calls below, because they take it from
    // T_N_HISTORY_tCursor() and not from an argument.
    T_N_HISTORY_vSetCursorPosition(POINT{(l + w.s32ClipRight) / 2, (w.s32ClipTop + w.s32ClipBottom) / 2});
    g_tHistInfo.CurrentView = eView;
    if (T_N_HISTORY_bIsMyCursorView(eView, eSplit) != FALSE) {
        if (bVerticalScrollingWindow(eView, eSplit) != FALSE) {
            vUpdateSonarCursorPositionVerticalScroll();
        } else {
            vUpdateSonarCursorPositionHorizScroll(w.s32ClipRight);
        }
    }
    U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYBIT_EXIT, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
    g_tHistAtomic.s_bCursorActive = TRUE;
    vPutBoolean("ICAC", TRUE);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDIZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // "IDIZ" was set to 0 just above, so the selector bound to it starts at Off. Texts and values
    // pair by index: 0 is Off and 3 is 6x. Both arrays are static, so their addresses stay valid
    // after this call.
    if (T_N_HISTORY_bIsKeelsightView(eView, eSplit) != FALSE) {
        static const MENU_TEXT kZoomTexts[4] = {Off, Zoom_Level_2x, Zoom_Level_4x, Zoom_Level_6x};
        static const U32 kZoomValues[4] = {0, 1, 2, 3};
        U_MENU_bRegisterHotSelectorMenu(DI_Zoom, nullptr, MENU_DI_ZOOM, FCID("IDIZ"), 4, kZoomTexts, kZoomValues,
                                        M_BASIC, KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    }
}

// Publishes what lies under the cursor in a picture whose columns run from left to right.
// s32RightPixel is the x of the newest column; some views replace it below, as their pane ends
// elsewhere.
void vUpdateSonarCursorPositionHorizScroll(S32 s32RightPixel)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const POINT pt = T_N_HISTORY_tCursor().s_CurrentCursorPosition;
    const S32 x = pt.x;
    S32 right = s32RightPixel;
    if (eView == 32 || eView == 64) {
        const float strip = static_cast<float>(T_N_HISTORY_u32Setting("SZRW", 66)) * T_N_HISTORY_fSetting("SZRT", 1.0f);
        // e is where the left pane ends on an 800 pixel screen. With an unzoomed width of 320 and
        // a strip of 66 it is 414, and the newest column of that pane is drawn at 410, four pixels
        // before it.
        const float e = 800.0f - static_cast<float>(g_tHistInfo.s_u32UnZoomedWidth) - strip;
        const S32 E = static_cast<S32>(e);
        if (static_cast<float>(x) <= e - 4.0f) {
            right = static_cast<S32>(e - 4.0f);
        } else if (x > static_cast<S32>(static_cast<float>(E) - strip) && x < E) {
            vPublishCursor(pt);
            if (bCursorDataValid != FALSE) {
                bCursorDataValid = FALSE;
                vPutBoolean("ICCV", FALSE);
                vPutBoolean("ICLV", FALSE);
            }
            L_SEMA_Signal(SEMA_VIEW_UPDATE);
            return;
        } else if (bCursorDataValid == FALSE) {
            bCursorDataValid = TRUE;
            vPutBoolean("ICCV", TRUE);
        }
    } else if (eView == 61) {
        // The strip on the right takes its share of the width: 66 at a ratio of 1.0 leaves 734 as
        // the newest column, and a ratio of 0 leaves 800.
        right = static_cast<S32>(800.0f - static_cast<float>(T_N_HISTORY_u32Setting("SFRW", 66)) * T_N_HISTORY_fSetting("SFRT", 0.0f));
    } else if ((eView == 33 || eView == 66) && x < 478) {
        right = 477;
    }
    FULL_SCREEN_TSU *pStore = pHorizontalStore();
    if (pStore == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "No TSUStore for Window 0");
        return;
    }
    // "ICPX" and "ICPY" must be written before vUpdateCursorDepthHorizScroll is called, as it
    // reads the position back from those keys.
    vPublishCursor(pt);
    // One pixel is one column, so the distance from the right edge is the number of columns back:
    // right 410 and x 400 give 10. A cursor beyond the edge gets the newest column, and the
    // unsigned value can't wrap.
    const U32 k = right > x ? static_cast<U32>(right - x) : 0;
    TSU_STORE_COLUMN column = readColumn(pStore, k);
    vUpdateCursorDepthHorizScroll();
    S32 lon = column.Location.s32LongitudeMM;
    S32 lat = column.Location.s32LatitudeMM;
    vUpdateCursorNavData(&lon, &lat);
    vPutFloat("ICDP", column.fDepthMetres, D_DEPTH);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Turns the cursor's row into a depth, published as "ICCD". It finds the window the cursor is in,
// then interpolates between the depths at that window's lower and upper edge.
void vUpdateCursorDepthHorizScroll(void)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    S32 px = 0;
    S32 py = 0;
    const BOOLEAN bHaveX = H_DATABASE_bFetchS32(FCID("ICPX"), &px, nullptr, nullptr);
    // The ranges move with every column the intake adds: the settings and
    // the two windows are copied under RES_S_INFO, which it writes them under.
    L_MUTEX_LockWait(RES_S_INFO);
    const BOOLEAN bIce = g_tHistInfo.s_bFlasherICEOn;
    const U32 u32UnZoomedWidth = g_tHistInfo.s_u32UnZoomedWidth;
    const BOOLEAN bBottomLockZoom = g_tHistInfo.SonarViewInfo.bBottomLockZoom;
    const SONAR_WINDOW aWindows[2] = {T_N_HISTORY_tCopyWindow(0), T_N_HISTORY_tCopyWindow(1)};
    L_MUTEX_Unlock(RES_S_INFO);
    U32 u32Window = 0;
    if ((eView == 32 || eView == 64) && bHaveX != FALSE) {
        const float strip = bIce != FALSE ? static_cast<float>(T_N_HISTORY_u32Setting("SZRW", 66)) : 0.0f;
        // The same limit as in the horizontal update, 800 less the gap of 4: width 320 and a strip
        // of 66 give 410. At or left of it the depths of window 1 apply, otherwise those of window
        // 0.
        if (static_cast<float>(px) <=
            796.0f - static_cast<float>(u32UnZoomedWidth) - strip * T_N_HISTORY_fSetting("SZRT", 1.0f)) {
            u32Window = 1;
        }
    } else if (eView == 61 && U_VIEW_eCurrentSplit() == SPLIT_RIGHT_WINDOW) {
        u32Window = 1;
    }
    if (H_DATABASE_bFetchS32(FCID("ICPY"), &py, nullptr, nullptr) == FALSE) {
        return;
    }
    const SONAR_WINDOW &w = aWindows[u32Window];
    const WINDOW_LOCATION cw = T_N_HISTORY_tCursor().CursorWindow;
    const float top = static_cast<float>(cw.s32ClipTop);
    const float bottom = static_cast<float>(cw.s32ClipBottom);
    // Rows count upwards here, so the top must be above the bottom. An empty or reversed window is
    // left without a new depth, which also keeps the division below from a zero divisor.
    if (top <= bottom) {
        return;
    }
    // t is 0 at the bottom edge and 1 at the top. Rows 0 to 400 with the cursor at 300 give 0.75;
    // between 20 m below and 0 m above, that is a depth of 5 m.
    const float t = (static_cast<float>(py) - bottom) / (top - bottom);
    float depth = 0.0f;
    if (bBottomLockZoom != FALSE && u32Window == 1) {
        // In the bottom lock window the value runs from minus the lower figure at the bottom edge
        // to the upper figure at the top. With lower 1, upper 4 and t = 0.5 it is 1.5.
        depth = t * (w.fLowerDisplayedMetres + w.fUpperDisplayedMetres) - w.fLowerDisplayedMetres;
    } else {
        depth = w.fLowerDisplayedMetres + t * (w.fUpperDisplayedMetres - w.fLowerDisplayedMetres);
    }
    vPutFloat("ICCD", depth, D_DEPTH);
}

// Gives the slant range at pixel x, negative to the left of the track and positive to the right.
// The sign is carried on to the ground range and decides which way the position is shifted.
float T_N_HISTORY_fSideSlantRange(S32 x, const WINDOW_LOCATION *pWindow, float fUpper, float fLower, U32 u32Side)
{
    const float W = static_cast<float>(pWindow->s32ClipRight - pWindow->s32ClipLeft);
    const float span = fLower - fUpper;
    const float fromLeft = static_cast<float>(x - pWindow->s32ClipLeft);
    if (W <= 0.0f) {
        return 0.0f;
    }
    switch (T_N_HISTORY_u32SideBeamView(u32Side)) {
    case SIDE_BEAM_RIGHT:
        return fromLeft * span / W + fUpper;
    case SIDE_BEAM_LEFT:
        // The left beam alone is mirrored: the track is at the right edge, so the range grows
        // towards the left and is returned negative.
        return -(static_cast<float>(pWindow->s32ClipRight - x) * span / W + fUpper);
    default:
        // With both sides shown the track is in the middle and each half covers the full span. For
        // 400 pixels and a span from 0 to 30 m, pixel 100 gives -15 and pixel 300 gives 15.
        return 2.0f * span * (fromLeft - W / 2.0f) / W + fUpper;
    }
}

// Moves a position at right angles to the heading by the ground range, in place. A positive range
// goes to starboard: heading 0 raises the longitude, heading 90 lowers the latitude.
void T_N_HISTORY_vShiftAcrossTrack(S32 *ps32Longitude, S32 *ps32Latitude, float fGroundRange, float fHeading)
{
    // The scale depends on the latitude, so it is taken before the latitude is changed. Adding
    // half a unit with the sign of the range rounds both sides alike; without the sign, port and
    // starboard would differ.
    const S32 m = static_cast<S32>(static_cast<double>(fGroundRange) / 1024.0 *
                                   U_NAV_u16ScalingMMPerKm(*ps32Latitude) + (fGroundRange >= 0 ? 0.5 : -0.5));
    const S32 a = static_cast<S32>(fHeading + 0.5f);
    // Products shifted by 16 with rounding towards zero, as the navigation
    // math does it.
    const S64 dLat = static_cast<S64>(U_NAV_nIntSin(a)) * m / 65536;
    const S64 dLon = static_cast<S64>(U_NAV_nIntCos(a)) * m / 65536;
    *ps32Latitude = static_cast<S32>(*ps32Latitude - dLat);
    *ps32Longitude = static_cast<S32>(*ps32Longitude + dLon);
}

// Publishes what lies under the cursor in a side-looking picture, where each row is a column of
// the store. The row gives the time and position, the pixel across gives the slant range, and
// together they give a point on the bottom.
void vUpdateSonarCursorPositionVerticalScroll(void)
{
    const BEAM beam = g_tHistInfo.SonarViewInfo.Window[0].Beam == BEAM_LOW_FREQUENCY ? BEAM_LOW_FREQUENCY : BEAM_200KHZ;
    FULL_SCREEN_TSU *pStore = g_tHistInfo.s_sBeamInfo[beam].pTSUStore;
    if (pStore == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "No TSUStore for Window 0");
        return;
    }
    const T_N_HISTORY_CURSOR cursor = T_N_HISTORY_tCursor();
    vPublishCursor(cursor.s_CurrentCursorPosition);
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const S32 y = cursor.s_CurrentCursorPosition.y;
    // Row 479 is the newest, so y = 470 is 9 columns back. In the side-plus-side view the window
    // that isn't the upper one counts from its own top edge instead.
    S32 k = 479 - y;
    if (eView == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY && cursor.s_eHorizontalWindowActive != 2) {
        k = cursor.CursorWindow.s32ClipTop - y;
    }
    TSU_STORE_COLUMN column = readColumn(pStore, static_cast<U32>(std::max<S32>(k, 0)));
    // The shift across the track needs a heading. A column without one leaves the earlier range
    // and position readouts as they are and just has the view redrawn.
    if (column.HeadingSource == HEADING_SOURCE_NO_DATA) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    S32 lon = column.Location.s32LongitudeMM;
    S32 lat = column.Location.s32LatitudeMM;
    if (column.Location.bPositionValid == FALSE) {
        vUpdateCursorNavData(&lon, &lat);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    U32 u32Side = g_tHistInfo.db_u32SideBeamView;
    U32 u32Window = 1;
    if (eView == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY) {
        const BOOLEAN bUpper = cursor.s_eHorizontalWindowActive == 2 ? TRUE : FALSE;
        // The two halves of the side-plus-side view have their own beam choice and range, so the
        // side setting and the window index must be switched together.
        u32Side = bUpper != FALSE ? g_tHistInfo.db_u32SideBeamViewUpper : g_tHistInfo.db_u32SideBeamViewLower;
        u32Window = bUpper != FALSE ? 5 : 3;
    }
    const SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[u32Window];
    const float r = T_N_HISTORY_fSideSlantRange(cursor.s_CurrentCursorPosition.x, &cursor.CursorWindow,
                                                w.fUpperDisplayedMetres, w.fLowerDisplayedMetres, u32Side);
    const float d = column.fDepthMetres;
    vPutFloat("ICCD", std::fabs(r), D_DEPTH);
    // The recorded bottom depth holds below the boat, so it is published within 2 m of the track
    // and as 0 further out.
    vPutFloat("ICDP", std::fabs(r) <= 2.0f ? d : 0.0f, D_DEPTH);
    float h = 0.0f;
    // The slant range is the long side of a right triangle with the depth as one leg: depth 3 and
    // range -5 give a ground range of -4. A range no longer than the depth is still in the water
    // column; h stays 0, which also keeps the root from a negative argument.
    if (d < std::fabs(r)) {
        h = std::copysign(std::sqrt(r * r - d * d), r);
    }
    T_N_HISTORY_vShiftAcrossTrack(&lon, &lat, h, column.fHeadingTrueDegrees);
    vUpdateCursorNavData(&lon, &lat);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Publishes a position in metres and in degrees, and passes it with the boat's fix to the
// installed hook. The two arguments are read and not changed.
void vUpdateCursorNavData(S32 *ps32Longitude, S32 *ps32Latitude)
{
    vPutS32("ICLN", *ps32Longitude);
    vPutS32("ICLT", *ps32Latitude);
    POINT boat{0, 0};
    (void)U_NAV_bFetchBoatFix(&boat.y, &boat.x, nullptr);
    // In these points x is the longitude and y the latitude, while the boat fix above is fetched
    // latitude first.
    const POINT cursor{*ps32Longitude, *ps32Latitude};
    const T_N_HISTORY_NAV_HOOKS *pHooks = s_pNavHooks.load();
    if (pHooks != nullptr && pHooks->pfnUpdateCursorDistAndBearing != nullptr) {
        pHooks->pfnUpdateCursorDistAndBearing(boat, cursor);
    }
    POSITION degrees{0.0, 0.0};
    nv_MeterToDegr(&cursor, &degrees);
    U32 u32Datum = 0;
    // The datum applies to the degrees alone; "ICLN" and "ICLT" were written before it. Without a
    // stored "SDTM" the converted degrees are published as they are.
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr) != FALSE) {
        double lat = degrees.lat;
        double lon = degrees.lon;
        WGS84_2_Datum(degrees.lat, degrees.lon, &lat, &lon, static_cast<DATUM_PLANE>(u32Datum));
        degrees.lat = lat;
        degrees.lon = lon;
    }
    vPutFloat("ICTD", static_cast<float>(degrees.lat), D_POSITION_LAT);
    vPutFloat("ICND", static_cast<float>(degrees.lon), D_POSITION_LON);
    // Written last, so the position flag goes up after all four coordinates are in place.
    vPutBoolean("ICLV", TRUE);
}
