// The chart task and the plotter view. The task only follows the palette
// and data-box settings; the view runs on the view task, one pane per call,
// so the picture cache and the GPS state below have one user.
#include "t_chart.h"
#include "t_chart_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "color.h"
#include "error.h"
#include "g_box.h"
#include "g_line.h"
#include "g_string.h"
#include "g_fonts.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "log_me.h"
#include "nv_conv.h"
#include "t_chart_peers.h"
#include "t_nav_alarm.h"
#include "t_nav_overlay.h"
#include "t_nav_twr.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "t_nav_priv.h"
#include "u_nav.h"
#include "u_nav_fix.h"
#include "u_reset.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): chart display values at P_NORMAL: a test-mode owner
// is meant to win; the next frame writes again.

namespace chart_cache {

// Grid spacing in degrees by chart scale (index scale - 9).
const double dLatLonLineSpacing[15] = {
    0.5 / 3600, 1.0 / 3600, 1.0 / 3600, 2.0 / 3600, 5.0 / 3600, 10.0 / 3600, 15.0 / 3600, 30.0 / 3600,
    1.0 / 60,   2.0 / 60,   5.0 / 60,   10.0 / 60,  15.0 / 60,  30.0 / 60,   1.0};

// Pixels of the last full render (background, grid and scale bar, without the overlay). They may
// be copied back only while s_stateMain says SBS_COMPLETE and s_SavedNVI still matches the
// geometry wanted.
U16 s_SavedBuffer[SCREEN_WIDTH * SCREEN_HEIGHT];
// bInvalidateSavedBitmap is a one-shot request for a full render, used up by bFullRenderDue;
// eSavedBitmapState tells whether s_SavedBuffer holds a finished picture.
CHART_BITMAP_STATE s_stateMain{};
CHART_BITMAP_STATE s_stateLeft{};
// View of the last draw. A different one makes bFullRenderDue ask for a full render, since the
// stored picture belongs to the old view.
LAYER_ID s_eView = NO_VIEW_PRIORITY;
// While TRUE, T_CHART_vDrawChartView leaves the picture store alone and just fills its pane.
std::atomic<BOOLEAN> s_bHasChartInPopupWindow{FALSE};

// The clip edges are inclusive, hence the + 1 on both sides: 0..799 is 800 pixels wide. The box is
// anchored at the lower left corner, so the top must be the larger y value.
void vFillPane(BITMAP *pBitmap, const WINDOW_LOCATION &w, U32 u32Colour)
{
    const POINT anchor = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[u32Colour], &anchor, static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                      static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
}

U32 s_u32PictureSaves = 0;

// One routine serves both directions so that save and restore walk the rows in the same way: bSave
// TRUE copies pane to store, FALSE copies store to pane. The row callback returns true to go on to
// the next row.
void vCopyPaneStore(BITMAP *pBitmap, U16 *pStore, BOOLEAN bSave)
{
    (void)bForPaneRows(pBitmap, pStore, [bSave](U16 *pB, U16 *pS, size_t n) {
        std::memcpy(bSave ? pS : pB, bSave ? pB : pS, n * sizeof(U16));
        return true;
    });
}

// Compares the pane with the store row by row; a row that differs makes the answer FALSE. The
// const_cast merely fits the shared row walker, as the callback reads both sides and writes
// neither.
BOOLEAN bPaneHolds(BITMAP *pBitmap, const U16 *pStore)
{
    return bForPaneRows(pBitmap, const_cast<U16 *>(pStore),
                        [](U16 *pB, U16 *pS, size_t n) { return std::memcmp(pB, pS, n * sizeof(U16)) == 0; })
               ? TRUE
               : FALSE;
}

// Saves or restores through the one shared buffer, so a save overwrites the picture kept before
// it. The caller keeps s_stateMain and s_SavedNVI in step with it.
void vCopyPane(BITMAP *pBitmap, BOOLEAN bSave)
{
    if (bSave) {
        ++s_u32PictureSaves;
    }
    vCopyPaneStore(pBitmap, s_SavedBuffer, bSave);
}

// Makes pPane a copy of the bitmap header with a narrower clip; both share the same pixels. pNVI
// then points at pPane, which must therefore live as long as pNVI is drawn with.
void vInitPane(NAV_VIEW_INFO *pNVI, BITMAP *pBitmap, BITMAP *pPane, const WINDOW_LOCATION &w)
{
    *pPane = *pBitmap;
    pPane->s32ClipLeft = w.s32ClipLeft;
    pPane->s32ClipRight = w.s32ClipRight;
    pPane->s32ClipTop = w.s32ClipTop;
    pPane->s32ClipBottom = w.s32ClipBottom;
    pNVI->pBitmap = pPane;
    // The graphics context is set up on the whole bitmap, so its coordinates are bitmap
    // coordinates, and the clip area set at the end holds the drawing inside the pane.
    GR_CONTEXT *gc = &pNVI->GrContext;
    (void)gr_InitGC(gc, pBitmap->pixels_wide, pBitmap->pixels_high, pBitmap->pBuffer);
    (void)gr_SetPatternStatus(gc, 0);
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
    (void)gr_SetTranspAttr(gc, 0, 15);
    // Must be set before the clip area below, which takes its width from here. Both edges count,
    // as in vFillPane.
    pNVI->nWindowWidth = w.s32ClipRight - w.s32ClipLeft + 1;
    (void)gr_SetClipArea(gc, w.s32ClipLeft, w.s32ClipBottom, pNVI->nWindowWidth, w.s32ClipTop - w.s32ClipBottom + 1);
}

// The order is the stacking order: the fill wipes the pane, the grid goes over it and the scale
// bar comes last so that grid lines do not cross its label. The two instrument views get the bar
// at the right edge, other views at the left, 2 pixels in.
void vRenderBackground(NAV_VIEW_INFO *pNVI, const WINDOW_LOCATION &w, LAYER_ID eView, S32 nBarY)
{
    vFillPane(pNVI->pBitmap, w);
    T_CHART_vRenderLatLonLines(pNVI);
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    if (eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) {
        T_CHART_vRenderChartScaleOnRight(pNVI, w.s32ClipRight - 2, nBarY, pFont);
    } else {
        T_CHART_vRenderChartScale(pNVI, w.s32ClipLeft + 2, nBarY, pFont);
    }
}

// Turns the pane centre from metres into degrees of the datum chosen under "SDTM", because the
// grid lines are to fall on round values of that datum. Without the setting the centre stays as
// converted and the datum is 0. FALSE means that the centre has no position in degrees, and the
// caller draws no grid.
BOOLEAN bGridCentre(const NAV_VIEW_INFO *pNVI, POSITION *pCentre, DATUM_PLANE *pDatum)
{
    if (nv_MeterToDegr(&pNVI->ptCenterMM, pCentre) != NV_SUCCESS) {
        return FALSE;
    }
    *pDatum = static_cast<DATUM_PLANE>(0);
    U32 u32Datum = 0;
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
        *pDatum = static_cast<DATUM_PLANE>(u32Datum);
        WGS84_2_Datum(pCentre->lat, pCentre->lon, &pCentre->lat, &pCentre->lon, *pDatum);
    }
    return TRUE;
}

// Asking changes the state: a view change or a pending invalidation is used up by the call that
// reports it, so call it once per draw and act on TRUE.
BOOLEAN bFullRenderDue(LAYER_ID eView)
{
    if (eView != s_eView) {
        s_eView = eView;
        // The left pane's picture is marked stale too, while the main request is cleared because
        // the TRUE returned here already answers it.
        s_stateLeft.bInvalidateSavedBitmap = TRUE;
        s_stateMain.bInvalidateSavedBitmap = FALSE;
        s_stateMain.eSavedBitmapState = SBS_NONE;
        return TRUE;
    }
    // Reached when the view is unchanged: somebody asked for a redraw, for instance through
    // T_CHART_vReRenderAll. Dropping SBS_COMPLETE keeps the old picture from being used if the
    // render does not finish.
    if (s_stateMain.bInvalidateSavedBitmap) {
        s_stateMain.bInvalidateSavedBitmap = FALSE;
        s_stateMain.eSavedBitmapState = SBS_NONE;
        return TRUE;
    }
    return FALSE;
}

} // namespace chart_cache

using namespace chart_cache;

namespace {

constexpr S32 kScreenWidth = 800;
constexpr S32 kScreenHeight = 480;
// The data-box column at the left of the full-screen chart views.
constexpr S32 kDataBoxColumn = 160;

// Navigation section of the colour table (entry 100 is the chart background)
// and the cartography section, which is also the chart library's palette.
const COLOR acNavPaletteBlackBackground[16] = {0x0000, 0x4C95, 0xFFFF, 0xDED5, 0x0000, 0xFFFF, 0xDED5, 0xFFFF,
                                               0xFFFF, 0x9495, 0x26C0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
const COLOR acNavPaletteWhiteBackground[16] = {0xFFFF, 0x4C95, 0x0000, 0x4A4A, 0xFFFF, 0x0000, 0x4A4A, 0x0000,
                                               0x0000, 0x4A4A, 0x26C0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
// The rows give 33 of the 48 entries; the rest are 0. They still count, as vCheckPalettes compares
// the whole section with the colour table.
const COLOR acCartographyPaletteBlackBackground[48] = {
    0xDED5, 0x6800, 0x2240, 0x9360, 0x212A, 0x900A, 0x2495, 0x4A4A, 0x6DB5, 0xB000, 0x05A0, 0xDEC0,
    0x0015, 0x492A, 0x024A, 0x0000, 0x224A, 0x224A, 0x224A, 0xB480, 0x9120, 0xB5A0, 0x4C95, 0x9495,
    0xFFFF, 0x0000, 0x0000, 0x0000, 0x0000, 0xFDC4, 0xFDC4, 0x0000, 0xE400};
const COLOR acCartographyPaletteWhiteBackground[48] = {
    0x0000, 0x9000, 0xB7F5, 0xFFF5, 0x000A, 0x900A, 0x6FFF, 0x9495, 0x4A4A, 0xF800, 0x07E0, 0xFFE0,
    0x001F, 0xB255, 0xB7FF, 0xFFFF, 0x4C95, 0x4C95, 0x4C95, 0xDC80, 0x9120, 0xB5A0, 0x9000, 0x9495,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0xFDC4, 0xFDC4, 0x0000, 0xE400};


// 0.5 / 3600 degrees, the tolerance within which a grid line counts as lying on a whole degree or
// minute.
constexpr double kHalfArcSecond = 0.0001388888888888889;
// Half the width of the projected world and, below, the full width. An east-west distance beyond
// the half is shorter the other way round.
constexpr S32 kHalfWorldMM = 20038300;
constexpr S32 kWorldMM = 40076600;

// Written by the chart task when "SDBO" changes and read by the view task while it draws, hence
// atomic.
std::atomic<U32> s_eDataBoxOption{DATA_BOXES_OFF};
// The palette value the chart sections were last loaded for.
std::atomic<U32> s_u32LoadedPalette{1};
// The geometry that s_SavedBuffer was drawn with. A later draw compares its own with it and, on a
// match, takes over the saved centre and rotation.
NAV_VIEW_INFO s_SavedNVI{};
// -1 equals no real pane width, so the first draw drops whatever the cache claims to hold.
S32 s_nLastWidth = -1;

// GPS state of the error check.
GPS_STATE s_eGpsState = GPS_STATE_NONE;
// Bad readings in a row, stopping at 9. Only a good fix (or the test reset) sets it back to 0, so
// the two bad states share one count.
U8 s_u8BadReadings = 0;
constexpr U8 kBadReadingLimit = 8;

COLOR colTable(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

// Gives the default when the entry cannot be fetched, whatever the fetch may have left in the
// variable. pbFound, if given, tells a stored value from a default that happens to equal it.
S32 s32Fetch(const char *pcKey, S32 s32Default, BOOLEAN *pbFound = nullptr)
{
    S32 s32 = s32Default;
    const BOOLEAN bFound = H_DATABASE_bFetchS32(nav_task::fcidOf(pcKey), &s32, nullptr, nullptr);
    if (pbFound != nullptr) {
        *pbFound = bFound;
    }
    return bFound ? s32 : s32Default;
}

BOOLEAN bFetchBool(const char *pcKey, BOOLEAN bDefault)
{
    BOOLEAN b = bDefault;
    return H_DATABASE_bFetchBoolean(nav_task::fcidOf(pcKey), &b, nullptr, nullptr) ? b : bDefault;
}

void vPublishS32(const char *pcKey, S32 s32Value)
{
    (void)H_DATABASE_bUpdateEverythingS32(nav_task::fcidOf(pcKey), s32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void vPublishFloat(const char *pcKey, float fValue)
{
    (void)H_DATABASE_bUpdateEverythingFloat(nav_task::fcidOf(pcKey), fValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// A heading brought into 0..360 degrees; anything that is no number is 0.
float fCompassDegrees(float f)
{
    // Infinity and NaN must go before fmod, which would hand on a NaN that later turns into an
    // undefined integer angle.
    if (!std::isfinite(f)) {
        return 0.0F;
    }
    // fmod keeps the sign: 725 gives 5, and -30 stays -30 and becomes 330 below. A tiny negative
    // value can round up to 360 itself in float, which callers that need less than 360 must fold.
    f = std::fmod(f, 360.0F);
    return f < 0.0F ? f + 360.0F : f;
}

// Angular distance of two headings, whole degrees 0..180.
S32 nAngleBetween(S32 a, S32 b)
{
    // 350 and 10 differ by 340, which is more than 180, so the answer is 20. The 64-bit difference
    // cannot overflow for any two S32 values.
    const S32 d = static_cast<S32>(std::llabs(static_cast<S64>(a) - b) % 360);
    return d > 180 ? 360 - d : d;
}

// Moves the pane centre ahead of the boat so that more water ahead shows.
void vVesselOffset(NAV_VIEW_INFO *pNVI, LAYER_ID eView, BOOLEAN bCourseUp, BOOLEAN bLeftPaneColumn)
{
    // Works in four steps: choose the direction to look along, decide from the speed whether to
    // shift at all, find the shift in screen pixels, then turn it into map metres. The results go
    // to the database, where the next call reads them back as its history. nPixelsPerMMM, the
    // rotation and the window size must be set before.
    const S32 nHeading = static_cast<S32>(pNVI->fBoatHeading);
    S32 a = nHeading;
    if (!bCourseUp) {
        // "OMLC" is the angle used last time, "OMPC" the heading of the last call and "OMCC" how
        // long the angle has been held. The default of -380 lies outside the headings and means
        // that there is no angle to hold.
        const S32 nLast = s32Fetch("OMLC", -380);
        S32 nCount = s32Fetch("OMCC", 0);
        if (nLast <= -360) {
            nCount = 0;
        } else {
            // Holds the old angle while the boat merely yaws. With 90 in use, a last heading of 96
            // and 97 now, the differences are 1 and 7, so 90 stays. At 106 the difference to 90 is
            // 16 and the picture swings to 106.
            const S32 d1 = nAngleBetween(s32Fetch("OMPC", nHeading), nHeading);
            const S32 d2 = nAngleBetween(nLast, nHeading);
            if (d1 < 15 && d2 < 15) {
                nCount += 1;
                // A small lasting deviation is not held for good: at the 10000th call in a row the
                // current heading is taken and the count starts again. With no deviation there is
                // nothing to correct, and the count runs on.
                if (nCount < 10000 || d2 == 0) {
                    a = nLast;
                } else {
                    nCount = 0;
                }
            } else {
                nCount = 0;
            }
        }
        vPublishS32("OMCC", nCount);
    }

    // From here w is the width left for the chart. The pane's own nWindowWidth stays as it is.
    S32 w = pNVI->nWindowWidth;
    const S32 h = pNVI->nWindowHeight;
    if (s_eDataBoxOption.load() == DATA_BOXES_ON) {
        const BOOLEAN bFull = (eView == CHART_VIEW_PRIORITY || eView == CHART_INSTRUMENT_VIEW_PRIORITY ||
                               eView == CHART_ICE_VIEW_PRIORITY)
                                  ? TRUE
                                  : FALSE;
        // The column takes up room only if at least one of its five slots is in use.
        BOOLEAN bSlotSet = FALSE;
        for (const char *pcSlot : {"SC50", "SC51", "SC52", "SC53", "SC54"}) {
            U32 u32 = 0;
            if (H_DATABASE_bFetchU32(nav_task::fcidOf(pcSlot), &u32, nullptr, nullptr) && u32 != 0) {
                bSlotSet = TRUE;
            }
        }
        if ((bFull || bLeftPaneColumn) && bSlotSet) {
            w -= 158;
        }
    }
    float fSnos = 0.0F;
    float fSog = 0.0F;
    const BOOLEAN bSpeeds = (H_DATABASE_bFetchFloat(FCID("SNOS"), &fSnos, nullptr, nullptr) &&
                             H_DATABASE_bFetchFloat(FCID("ISOG"), &fSog, nullptr, nullptr))
                                ? TRUE
                                : FALSE;
    // No shift if the pane has no area, the "SVOS" setting is not 1 or a speed is missing. The
    // offsets go to 0 and "OMLC" to -380, so that a later shift starts from the current heading
    // and not from an old angle. The area test also guards the division by w further down.
    if (w <= 0 || h <= 0 || s32Fetch("SVOS", 0) != 1 || !bSpeeds) {
        vPublishFloat("OSXS", 0.0F);
        vPublishFloat("OSYS", 0.0F);
        vPublishS32("OMLC", -380);
        vPublishS32("OMPC", nHeading);
        return;
    }
    float fOldX = 0.0F;
    float fOldY = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("OSXS"), &fOldX, nullptr, nullptr);
    (void)H_DATABASE_bFetchFloat(FCID("OSYS"), &fOldY, nullptr, nullptr);
    double X = 0.0;
    double Y = 0.0;
    // Two thresholds keep the picture from jumping at the limit. The shift begins when the speed
    // reaches "SNOS"; once there is one, it lasts until the speed is 1 mph or more below. The
    // factor turns metres per second into mph: with a limit of 5 mph the shift ends at 4 mph.
    if (fSog >= fSnos || ((fOldX != 0.0F || fOldY != 0.0F) && (fSnos - fSog) * 2.2369362920544025 < 1.0)) {
        // A third of the pane in either direction. As the centre is half a pane from the edge, a
        // sixth of the pane remains behind the boat. If the speed test fails X and Y stay 0, and
        // with them all the results below.
        X = w / 3;
        Y = h / 3;
    }
    // Direction of travel on the screen, counted anticlockwise from the right. With rotation 0,
    // heading 0 gives 90 (up) and heading 90 gives 0 (right). fmod can return a negative angle,
    // which is folded into 0..360.
    double o = std::fmod(static_cast<double>(pNVI->nChartRotation - a + 90), 360.0);
    if (o < 0) {
        o += 360.0;
    }
    // Angle of the pane's diagonal. It decides which side of the rectangle of half-sides X and Y
    // the line of travel meets: right, top, left or bottom in the branches below.
    const double u = std::atan(static_cast<double>(h) / w) * 180.0 / M_PI;
    auto tanDeg = [](double d) { return std::tan(d * M_PI / 180.0); };
    double x = 0.0;
    double y = 0.0;
    // One coordinate is fixed by the side that is met, the other follows from the tangent. For a
    // pane of 600 by 480, X is 200, Y is 160 and u about 38.7. With o at 30 the right side is met
    // at (200, 115); with o at 45 the top is met at (160, 160).
    if (o < u) {
        x = X, y = X * tanDeg(o);
    } else if (o <= 90) {
        x = Y * tanDeg(90 - o), y = Y;
    } else if (o < 180 - u) {
        x = -Y * tanDeg(o - 90), y = Y;
    } else if (o <= 180) {
        x = -X, y = X * tanDeg(180 - o);
    } else if (o < 180 + u) {
        x = -X, y = -X * tanDeg(o - 180);
    } else if (o <= 270) {
        x = -Y * tanDeg(270 - o), y = -Y;
    } else if (o < 360 - u) {
        x = Y * tanDeg(o - 270), y = -Y;
    } else {
        x = X, y = -X * tanDeg(360 - o);
    }
    // The shift was found on the rotated screen; turning it by the negative chart rotation brings
    // it back to the map's axes.
    const double r = -pNVI->nChartRotation * M_PI / 180.0;
    const double s = std::sin(r);
    const double c = std::cos(r);
    // Metres per pixel, as nPixelsPerMMM counts the pixels in 1048576 metres. At scale 16 it is
    // 65536, so one pixel is 16 metres.
    const double P = 1048576.0 / pNVI->nPixelsPerMMM;
    const float fOffX = static_cast<float>((c * x - s * y) * P);
    const float fOffY = static_cast<float>((s * x + c * y) * P);
    pNVI->ptCenterMM.x = static_cast<S32>(fOffX + static_cast<float>(pNVI->ptCenterMM.x));
    pNVI->ptCenterMM.y = static_cast<S32>(fOffY + static_cast<float>(pNVI->ptCenterMM.y));
    vPublishFloat("OSXS", fOffX);
    vPublishFloat("OSYS", fOffY);
    // Stores the angle really used, which may be a held one, while "OMPC" gets the true heading.
    // The yaw test of the next call needs both.
    vPublishS32("OMLC", a);
    vPublishS32("OMPC", nHeading);
}

// The signal follows the load so that the view, once woken, finds the new colours in the table.
void vLoadPalettesAndAnnounce(U32 u32Palette)
{
    T_CHART_vLoadPalettes(u32Palette);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Owns the message: it is released at the end whatever its kind, so nothing may keep a pointer
// into it.
void vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    if (pMsg->Cmd == CMD_ID_NEW_DATA) {
        const auto *pData = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
        if (pData->FourCharId == FCID("SPAL")) {
            vLoadPalettesAndAnnounce(pData->dbValue.u32Val);
        } else if (pData->FourCharId == FCID("SDBO")) {
            s_eDataBoxOption.store(pData->dbValue.u32Val);
        }
    }
    H_MEMORY_vDumpMail(pMsg);
}

// The scale bar, drawn at x facing right (dir 1) or its mirror facing left.
void vRenderScale(NAV_VIEW_INFO *pNVI, S32 nX, S32 nY, const FONT_DEF *pFont, BOOLEAN bRight)
{
    // A scale without an entry gets no bar.
    const SCALE_BAR_LENGTHS *pEntry = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    if (pEntry == nullptr) {
        return;
    }
    // Fixed-point length of the bar, rounded at both shifts; a scaling value of 1024 counts as 1.
    // At scale 12 (1048576 pixels per 1048576 metres), 100 metres and scaling 1024 the sum is
    // 102400 * 1024 + 524288, and the shift by 20 gives 100 pixels. The scaling is asked for at
    // the centre's y since the projection stretches with latitude.
    const U32 t = ((static_cast<U32>(pNVI->nPixelsPerMMM) * pEntry->nMeters + 512U) >> 10) *
                      U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) +
                  0x80000U;
    const S32 nPixels = static_cast<S32>(t >> 20);
    // The shift by 21 gives half the length, so the bar is centred on nY and c is its lower end.
    const S32 c = nY - static_cast<S32>(t >> 21);
    // Moves a left-hand bar clear of the data boxes, by the box width reported for just the rows
    // the bar covers.
    if (!bRight && s_eDataBoxOption.load() == DATA_BOXES_ON && nX < kDataBoxColumn) {
        nX += T_INFO_nBoxWidth_TrackChartView(c - 1, c + nPixels + 1);
    }
    BITMAP *pB = pNVI->pBitmap;
    const U8 u8Alpha = T_INFO_u8ConvertAlphaVector(0x333333);
    // Direction in which the ticks leave the bar. The x offsets chosen by bRight in this function
    // are the mirror image for the other side.
    const S32 d = bRight ? -1 : 1;
    // The translucent boxes come first, one behind the bar and one behind each end, so that the
    // lines drawn afterwards stay crisp on top.
    POINT box = {bRight ? nX - 2 : nX - 1, c - 1};
    G_BOX_vDrawFilledAlpha(pB, colTable(128), &box, 4, static_cast<U32>(nPixels + 2), u8Alpha);
    const S32 capX = bRight ? nX - 6 : nX + 3;
    POINT cap = {capX, c - 1};
    G_BOX_vDrawFilledAlpha(pB, colTable(128), &cap, 4, 4, u8Alpha);
    cap.y = c + nPixels - 3;
    G_BOX_vDrawFilledAlpha(pB, colTable(128), &cap, 4, 4, u8Alpha);
    for (S32 k = 0; k < 2; ++k) {
        const POINT a = {nX + d * k, c + 1};
        const POINT b = {nX + d * k, c + nPixels - 2};
        G_LINE_vDraw(pB, colTable(k == 0 ? 104 : 105), &a, &b);
    }
    // Pairs of y and colour entry: two ticks at each end, with the outer ones in the bar's first
    // colour and the inner ones in its second.
    const S32 ticks[4][2] = {{c, 104}, {c + 1, 105}, {c + nPixels - 2, 105}, {c + nPixels - 1, 104}};
    for (const auto &tick : ticks) {
        const POINT a = {nX + d, tick[0]};
        const POINT b = {nX + 5 * d, tick[0]};
        G_LINE_vDraw(pB, colTable(static_cast<U32>(tick[1])), &a, &b);
    }
    // The unit is 16-bit text in a 16-bit language, and the number is
    // widened to join it ("1km").
    char acText[48] = {};
    // Both limits stop 2 bytes short of the zero-filled buffer, which leaves room for a 16-bit
    // terminator.
    U_WSTRING_vAscii2Unicode(acText, pEntry->sNumber, sizeof acText - 2, FALSE);
    const U32 u32Used = U_WSTRING_u32w_strlen(acText, FALSE);
    U_WSTRING_vw_strncat(acText, U_LANG_pcText(*pEntry->sUnits), sizeof acText - 2 - u32Used, FALSE);
    const G_TEXT label = G_TEXT::InForm(acText);
    const S32 nWidth = static_cast<S32>(G_STRING_u32GetWidth(pFont, label));
    const S32 nHeight = static_cast<S32>(G_STRING_u32GetHeight(pFont));
    // Text is placed from its left end, so on the right side the measured width is taken off to
    // keep the label left of the bar. The backing is 8 pixels wider than the text, 4 on either
    // side.
    POINT back = {bRight ? nX - nWidth - 11 : nX + 4, nY - nHeight / 2 - 1};
    G_BOX_vDrawFilled(pB, colTable(238), &back, static_cast<U32>(nWidth + 8), static_cast<U32>(nHeight));
    POINT text = {bRight ? nX - nWidth - 7 : nX + 8, nY - nHeight / 2 + 3};
    G_STRING_vPut(pB, colTable(35), &text, pFont, label);
}

// A bad GPS reading: the ninth in a row shows the note and enters the state.
void vBadReading(GPS_STATE eState, MENU_TEXT pNote)
{
    // Counting stops at 9, so the counter cannot wrap. It also stays there after a state was
    // entered: a change from one bad state to the other then takes effect at its first reading.
    if (s_u8BadReadings <= kBadReadingLimit) {
        ++s_u8BadReadings;
    }
    if (s_u8BadReadings > kBadReadingLimit) {
        T_NAV_vSetNavUIError(pNote);
        s_eGpsState = eState;
    }
}

} // namespace

// The display task loads the whole standard table when the system state
// changes, over the chart's sections: put them back before drawing.
void chart_cache::vCheckPalettes()
{
    // Compares the table itself, as nothing tells the view when another task has overwritten it.
    // The comparison runs at the start of a draw and is cheap next to a reload.
    const bool bBlack = s_u32LoadedPalette.load() == 3;
    const COLOR *pNav = bBlack ? acNavPaletteBlackBackground : acNavPaletteWhiteBackground;
    const COLOR *pCarto = bBlack ? acCartographyPaletteBlackBackground : acCartographyPaletteWhiteBackground;
    if (std::memcmp(&gCOLOR_pcolColorTable[96], pNav, 16 * sizeof(COLOR)) != 0 ||
        std::memcmp(&gCOLOR_pcolColorTable[148], pCarto, 48 * sizeof(COLOR)) != 0) {
        T_CHART_vLoadPalettes(s_u32LoadedPalette.load());
        // The stored pixels may have been drawn with the overwritten colours, so the picture must
        // be rendered again.
        s_stateMain.eSavedBitmapState = SBS_NONE;
    }
}

// Palette 3 gives the black background, any other value the white one. The value is stored first
// because vCheckPalettes compares the table with the palette it names.
void T_CHART_vLoadPalettes(U32 u32Palette)
{
    s_u32LoadedPalette.store(u32Palette);
    const BOOLEAN bBlack = u32Palette == 3 ? TRUE : FALSE;
    COLOR_vSetColorTableSection(96, 16, bBlack ? acNavPaletteBlackBackground : acNavPaletteWhiteBackground);
    COLOR_vSetColorTableSection(148, 48,
                                bBlack ? acCartographyPaletteBlackBackground : acCartographyPaletteWhiteBackground);
}

void T_CHART_vMain(void)
{
    L_TASK_LOG_ENTRY();
    // A result other than FALSE means that the mailbox entry was already taken. Two chart tasks
    // cannot share it, hence the fatal error.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TCRT"), M_CHART, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Chart Task Mailbox");
    }
    // Registered before the first fetch, so a palette change between the two still arrives as a
    // message.
    H_DATABASE_vRegisterForData(FCID("SPAL"), M_CHART, TRUE, FALSE, FALSE);
    U32 u32Palette = 1;
    (void)H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr);
    T_CHART_vLoadPalettes(u32Palette);
    U32 u32Boxes = DATA_BOXES_OFF;
    (void)H_DATABASE_bFetchU32(FCID("SDBO"), &u32Boxes, nullptr, nullptr);
    s_eDataBoxOption.store(u32Boxes);
    H_DATABASE_vRegisterForData(FCID("SDBO"), M_CHART, TRUE, FALSE, FALSE);
    // The list of semaphores ends with 0.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_CHART, 0};
    for (;;) {
        (void)L_SEMA_WaitMultiple(s_aWaitList);
        // Empties the mailbox at each wake-up, so that several messages behind one signal are not
        // left waiting.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_CHART); pMsg != nullptr; pMsg = L_MBOX_Receive(M_CHART)) {
            vHandleMessage(pMsg);
        }
    }
}

// Must come before a stored scale is used: the scale indexes dLatLonLineSpacing and is a shift
// count, and both need it within the limits. The entry's name is logged from its low byte upwards,
// as the four characters are packed that way.
S32 T_CHART_nClampScale(FOURCHARID fcid, S32 nScale)
{
    if (nScale >= CHART_SCALE_MIN && nScale <= CHART_SCALE_MAX) {
        return nScale;
    }
    const S32 nClamped = nScale < CHART_SCALE_MIN ? CHART_SCALE_MIN : CHART_SCALE_MAX;
    log_me("CHART: stored scale %c%c%c%c = %ld outside %ld..%ld, using %ld", static_cast<char>(fcid),
           static_cast<char>(fcid >> 8), static_cast<char>(fcid >> 16), static_cast<char>(fcid >> 24),
           static_cast<long>(nScale), static_cast<long>(CHART_SCALE_MIN), static_cast<long>(CHART_SCALE_MAX),
           static_cast<long>(nClamped));
    return nClamped;
}

// Finds the scale at which the way to the waypoint fits the pane on both axes. For 640 pixels and
// 10000 metres east, b is 67108, whose whole logarithm is 16, so the scale is 32 - 16 = 16. The
// final step makes it 17, where 10000 metres are 312 pixels and fit between the centre and the
// edge.
S32 T_CHART_sGetAutoRangeScale(const POINT *pptBoatMM, const POINT *pptWaypoint, U32 xSize, U32 ySize)
{
    auto axisScale = [](U32 u32Size, U32 u32Distance) -> S32 {
        // Pixels per 1048576 metres that would make the distance fill the size, the same unit as
        // nPixelsPerMMM. The 64-bit shift is needed as a size of 4096 or more would overflow 32
        // bits.
        const U64 b = (static_cast<U64>(u32Size) << 20) / u32Distance;
        // Too far for any scale; 32 is cut to CHART_SCALE_MAX below.
        if (b < 2) {
            return 32;
        }
        S32 nLog = 0;
        for (U64 v = b; v > 1; v >>= 1) {
            ++nLog;
        }
        return 32 - nLog;
    };
    U32 dx = static_cast<U32>(std::llabs(static_cast<S64>(pptWaypoint->x) - pptBoatMM->x));
    const U32 dy = static_cast<U32>(std::llabs(static_cast<S64>(pptWaypoint->y) - pptBoatMM->y));
    // Avoids a division by zero when the waypoint lies due north or south. A dy of 0 needs no such
    // step, since that axis is left out.
    if (dx == 0) {
        dx = 1;
    }
    S32 s = axisScale(xSize, dx);
    if (dy != 0) {
        // The larger scale shows more water, so the axis that needs more room decides.
        s = std::max(s, axisScale(ySize, dy));
    }
    s = std::min<S32>(s, CHART_SCALE_MAX);
    // Close to the waypoint the zoom stops at 11. From 11 to 19 one step is added to make room for
    // half a pane; from 20 on the scale is used as found.
    if (s <= 10) {
        return 11;
    }
    return s <= 19 ? s + 1 : s;
}

// Draws nothing itself. The next draw finds the flag in bFullRenderDue and renders in full.
void T_CHART_vReRenderAll(void)
{
    s_stateMain.bInvalidateSavedBitmap = TRUE;
    s_stateLeft.bInvalidateSavedBitmap = TRUE;
}

namespace {

// The speed bands of the last three T_CHART_bCrossSpeedRange calls, newest
// first; only the chart task asks.
S32 s_as32SpeedBands[3] = {0, 0, 0};

} // namespace

// 0 without an active cursor or without a stored "ICHD". The angle is rounded but not folded into
// 0..359.
S32 T_CHART_s32GetChartOrientationAngle(BOOLEAN bCursorActive)
{
    float fHeading = 0.0F;
    if (bCursorActive && H_DATABASE_bFetchFloat(FCID("ICHD"), &fHeading, nullptr, nullptr)) {
        return static_cast<S32>(std::lrintf(fHeading));
    }
    return 0;
}

// Both upper limits belong to the lower band: 20.0 is band 1 and 20.1 band 2, 49.0 is band 2. Only
// the first limit is exclusive, so 6.0 is already band 1.
S32 T_CHART_s32GetSpeedRange(float fMph)
{
    if (fMph < 6.0F) {
        return 0;
    }
    if (fMph <= 20.0F) {
        return 1;
    }
    return fMph <= 49.0F ? 2 : 3;
}

S32 T_CHART_s32GetAutoZoomScale(void)
{
    // Band 0 has the entry 0, which is below the chart's scale range and so cannot be used as a
    // scale. A missing speed counts as 0 and ends there too.
    static constexpr S32 s_as32BandScale[4] = {0, 13, 14, 15};
    float fSpeed = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("ISOG"), &fSpeed, nullptr, nullptr);
    const double dMph = dConvertFromInternal(static_cast<double>(fSpeed), D_SPEED, U_MPH);
    return s_as32BandScale[T_CHART_s32GetSpeedRange(static_cast<float>(dMph))];
}

BOOLEAN T_CHART_bCrossSpeedRange(void)
{
    BOOLEAN bOn = FALSE;
    // With automatic zoom off the history is left untouched, so on switching back on the first
    // calls compare with bands from before.
    if (!H_DATABASE_bFetchBoolean(FCID("SAZM"), &bOn, nullptr, nullptr) || bOn == FALSE) {
        return FALSE;
    }
    float fSpeed = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("ISOG"), &fSpeed, nullptr, nullptr);
    // Shifts from the oldest end so that no value is overwritten before it is copied. Readings of
    // 0, 1, 1 report TRUE at the third call; a further 1 gives FALSE, so a crossing is reported
    // once. Readings of 0, 1, 0, 1 report nothing.
    s_as32SpeedBands[2] = s_as32SpeedBands[1];
    s_as32SpeedBands[1] = s_as32SpeedBands[0];
    s_as32SpeedBands[0] =
        T_CHART_s32GetSpeedRange(static_cast<float>(dConvertFromInternal(static_cast<double>(fSpeed), D_SPEED, U_MPH)));
    // A band held for a second call after a one-step move: a speed hovering
    // on a band's edge does not change the zoom at every call.
    return (s_as32SpeedBands[0] == s_as32SpeedBands[1] && std::abs(s_as32SpeedBands[1] - s_as32SpeedBands[2]) == 1)
               ? TRUE
               : FALSE;
}

void *T_CHART_vpAlloc(void)
{
    return nullptr;
}

// Gives 16 for a whole degree, 17 for a whole minute and 18 for anything finer. The degree test
// comes first because a whole degree is a whole minute as well.
S32 T_CHART_nGridColour(double dDegrees)
{
    const double v = std::fabs(dDegrees);
    const double dDeg = std::fmod(v, 1.0);
    // Both ends are tested since repeated adding of the spacing leaves small errors: 12.99999 must
    // count as 13 just as 13.00001 does.
    if (dDeg < kHalfArcSecond || dDeg > 1.0 - kHalfArcSecond) {
        return 16;
    }
    const double dMin = std::fmod(v, 1.0 / 60);
    if (dMin < kHalfArcSecond || dMin > 0.016527777777777777) {
        return 17;
    }
    return 18;
}

// Draws the parallel and the meridian through one grid point, each only if it lies within the
// limits. TRUE if either was drawn, which keeps the caller's walk going; a point that cannot be
// converted returns FALSE and ends it.
BOOLEAN T_CHART_bRenderLatLonPair(NAV_VIEW_INFO *pNVI, POSITION posStep, S32 nLimitsMM, DATUM_PLANE Datum)
{
    // Grid points are round in the chosen datum, while the projection to metres starts from WGS84.
    POSITION wgs = posStep;
    Datum_2_WGS84(Datum, posStep.lat, posStep.lon, &wgs.lat, &wgs.lon);
    POINT pt{};
    if (nv_DegrToMeter(&wgs, &pt) != NV_SUCCESS) {
        return FALSE;
    }
    GR_CONTEXT *gc = &pNVI->GrContext;
    // Takes offsets from the pane centre in metres and turns them into rotated pixels, so lines
    // may be given as if north were up.
    auto line = [&](POINT a, POINT b) {
        U_NAV_vConvertMMToPixel(&a, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
        U_NAV_vConvertMMToPixel(&b, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
        (void)gr_SetAbsPenPos(gc, a.x, a.y);
        (void)gr_DrawAbsLine(gc, b.x, b.y);
    };
    BOOLEAN bDrawn = FALSE;
    // 64-bit, as the difference of two S32 values may not fit in 32 bits.
    const S64 dy = static_cast<S64>(pt.y) - pNVI->ptCenterMM.y;
    if (dy >= -nLimitsMM && dy <= nLimitsMM) {
        (void)gr_SetColor(gc, T_CHART_nGridColour(posStep.lat));
        line(POINT{nLimitsMM, static_cast<S32>(dy)}, POINT{-nLimitsMM, static_cast<S32>(dy)});
        bDrawn = TRUE;
    }
    S64 dx = static_cast<S64>(pt.x) - pNVI->ptCenterMM.x;
    // Takes the short way across the 180-degree meridian: with the centre at 20000000 and the line
    // at -20000000, dx is -40000000 and becomes 76600.
    if (dx > kHalfWorldMM) {
        dx -= kWorldMM;
    } else if (dx < -kHalfWorldMM) {
        dx += kWorldMM;
    }
    if (dx >= -nLimitsMM && dx <= nLimitsMM) {
        (void)gr_SetColor(gc, T_CHART_nGridColour(posStep.lon));
        line(POINT{static_cast<S32>(dx), nLimitsMM}, POINT{static_cast<S32>(dx), -nLimitsMM});
        return TRUE;
    }
    return bDrawn;
}

void T_CHART_vRenderLatLonLines(NAV_VIEW_INFO *pNVI)
{
    // Reach of the lines to each side of the centre, in metres: the bitmap's longer side, more
    // than half its diagonal, so that the lines still span it when rotated. For 800 pixels at
    // scale 12 it is 800 metres.
    const S32 nLimitsMM = static_cast<S32>(
        (static_cast<S64>(std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high)) << 20) /
        pNVI->nPixelsPerMMM);
    POSITION centre{};
    DATUM_PLANE datum{};
    if (!bGridCentre(pNVI, &centre, &datum)) {
        return;
    }
    // The scale must already be clamped, as it is the index here.
    const double b = dLatLonLineSpacing[pNVI->nChartScale - CHART_SCALE_MIN];
    // fmod rounds toward zero, so in southern and western positions the starting line is north or
    // east of the centre. The two walks below cover both sides either way.
    const double lat0 = centre.lat - std::fmod(centre.lat, b);
    double lon0 = centre.lon - std::fmod(centre.lon, b);
    if (lon0 < -180.0) {
        lon0 += 360.0;
    }
    POSITION p = {lat0, lon0};
    // Latitude and longitude advance together, so one walk along the diagonal yields all the lines
    // north and east of the start. It ends at the first point whose two lines are both out of
    // reach.
    for (;;) {
        if (p.lon > 180.0) {
            p.lon -= 360.0;
        }
        if (!T_CHART_bRenderLatLonPair(pNVI, p, nLimitsMM, datum)) {
            break;
        }
        p.lat += b;
        p.lon += b;
    }
    // Starts one step back, as the first walk has already drawn the pair at lat0 and lon0.
    p = POSITION{lat0 - b, lon0 - b};
    for (;;) {
        if (p.lon < -180.0) {
            p.lon += 360.0;
        }
        if (!T_CHART_bRenderLatLonPair(pNVI, p, nLimitsMM, datum)) {
            break;
        }
        p.lat -= b;
        p.lon -= b;
    }
}

void T_CHART_vRenderChartScale(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont)
{
    vRenderScale(pNVI, nXPosition, nYPosition, pFont, FALSE);
}

void T_CHART_vRenderChartScaleOnRight(NAV_VIEW_INFO *pNVI, S32 nXPosition, S32 nYPosition, const FONT_DEF *pFont)
{
    vRenderScale(pNVI, nXPosition, nYPosition, pFont, TRUE);
}

// FALSE only when there is no "IPFI" entry at all. Stale or missing fixes count towards a note but
// return TRUE, so that the chart goes on being drawn with the values at hand.
BOOLEAN T_CHART_bCheckErrorConditions(S32 *pnBoatLat, S32 *pnBoatLon, float *pfBoatHeading)
{
    U32 u32Fix = 0;
    BOOLEAN bFixFresh = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bFixFresh, nullptr)) {
        // The state test stops the note from being set again at every draw once the state has been
        // entered.
        if (s_eGpsState != GPS_STATE_NO_RECEIVER) {
            vBadReading(GPS_STATE_NO_RECEIVER, No_GPS_Receiver_Connected);
        }
        return FALSE;
    }
    BOOLEAN bPosFresh = FALSE;
    BOOLEAN bHdgFresh = FALSE;
    // The heading is fetched only with a position; without one bHdgFresh stays FALSE and the
    // reading cannot count as good.
    if (U_NAV_bFetchBoatFix(pnBoatLat, pnBoatLon, &bPosFresh)) {
        (void)H_DATABASE_bFetchFloat(FCID("IHDG"), pfBoatHeading, &bHdgFresh, nullptr);
    }
    if (!bFixFresh) {
        if (s_eGpsState != GPS_STATE_NO_RECEIVER) {
            vBadReading(GPS_STATE_NO_RECEIVER, No_GPS_Receiver_Connected);
        }
        return TRUE;
    }
    // Good means a fix, a fresh position and a fresh heading together. A single such reading
    // clears the note and the count, while a bad state takes nine readings.
    if (u32Fix != 0 && bPosFresh && bHdgFresh) {
        if (s_eGpsState != GPS_STATE_FIX) {
            T_NAV_vClearNavUIError();
            s_eGpsState = GPS_STATE_FIX;
        }
        s_u8BadReadings = 0;
        return TRUE;
    }
    if (s_eGpsState != GPS_STATE_NO_FIX) {
        vBadReading(GPS_STATE_NO_FIX, No_GPS_Position_Fix);
    }
    return TRUE;
}

// A missing or stale "IPFI" gives FALSE, since that is the case of no receiver and not of no fix.
// With a live receiver, a missing or stale position or heading is enough for TRUE. It neither
// reads nor changes the state kept by T_CHART_bCheckErrorConditions.
BOOLEAN T_CHART_bGPSNoFix(void)
{
    U32 u32Fix = 0;
    BOOLEAN bFixFresh = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, &bFixFresh, nullptr) || !bFixFresh) {
        return FALSE;
    }
    DB_DATA_TYPE value{};
    BOOLEAN bFresh = FALSE;
    for (const char *pcKey : {"ILAT", "ILON", "IHDG"}) {
        if (!H_DATABASE_bFetch(nav_task::fcidOf(pcKey), &value, &bFresh, nullptr) || !bFresh) {
            return TRUE;
        }
    }
    return u32Fix == 0 ? TRUE : FALSE;
}

void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
    const LAYER_ID eView = psWindowSpec->currentLayer;

    // Must precede the cache test, because it drops the stored picture when the colours were
    // replaced.
    vCheckPalettes();

    // 1. A popup chart on the open group menu owns the picture cache.
    U32 u32Menu = 0;
    BOOLEAN bMenuFresh = FALSE;
    const BOOLEAN bMenu = H_DATABASE_bFetchU32(FCID("CMNU"), &u32Menu, &bMenuFresh, nullptr);
    if (s_bHasChartInPopupWindow.load()) {
        // The flag is cleared only by a fresh "CMNU" naming another menu; a missing or stale value
        // leaves it set.
        if (!bMenu || !bMenuFresh || u32Menu == MAIN_GRP_MENU) {
            vFillPane(pBitmap, w);
            return;
        }
        s_bHasChartInPopupWindow.store(FALSE);
    }

    // 2.-3. Settings and boat; without them only the background.
    BOOLEAN bCourseUp = FALSE;
    S32 nScale = 0;
    S32 nBoatLat = 0;
    S32 nBoatLon = 0;
    float fBoatHeading = 0.0F;
    // The order matters: the error check counts bad readings, and is not run while a setting is
    // missing.
    if (!H_DATABASE_bFetchBoolean(FCID("SCUV"), &bCourseUp, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("SNCS"), &nScale, nullptr, nullptr) ||
        !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &fBoatHeading)) {
        vFillPane(pBitmap, w);
        return;
    }

    // 4. The pane's geometry; (6.) its graphics context, clipped to the pane.
    BITMAP pane{};
    NAV_VIEW_INFO nvi{};
    vInitPane(&nvi, pBitmap, &pane, w);
    // Points hold longitude as x and latitude as y, the reverse of the argument order used for
    // fetching.
    nvi.ptBoatMM = POINT{nBoatLon, nBoatLat};
    // A heading that is no number draws as north.
    nvi.fBoatHeading = fCompassDegrees(fBoatHeading);
    nvi.nChartScale = T_CHART_nClampScale(FCID("SNCS"), nScale);
    S32 nCursorLat = 0;
    S32 nCursorLon = 0;
    float fCursorHeading = 0.0F;
    // All conditions must hold, or the pane is centred on the boat; a cursor with an incomplete
    // position is treated as none.
    nvi.bCursorActive = (T_NAV_bIsMyChartCursorView(eView, psWindowSpec->activeWindow) &&
                         bFetchBool("ICAC", FALSE) &&
                         H_DATABASE_bFetchS32(FCID("ICLT"), &nCursorLat, nullptr, nullptr) &&
                         H_DATABASE_bFetchS32(FCID("ICLN"), &nCursorLon, nullptr, nullptr) &&
                         H_DATABASE_bFetchFloat(FCID("ICHH"), &fCursorHeading, nullptr, nullptr))
                            ? TRUE
                            : FALSE;
    if (nvi.bCursorActive) {
        nvi.ptCenterMM = POINT{nCursorLon, nCursorLat};
        nvi.fHeading = fCompassDegrees(fCursorHeading);
    } else {
        nvi.ptCenterMM = nvi.ptBoatMM;
        nvi.fHeading = nvi.fBoatHeading;
    }

    // 5. Rotation.
    S32 nRotation = 0;
    if (nvi.bCursorActive) {
        float fChd = 0.0F;
        if (H_DATABASE_bFetchFloat(FCID("ICHD"), &fChd, nullptr, nullptr)) {
            nRotation = static_cast<S32>(lrintf(fCompassDegrees(fChd)));
        }
    } else {
        vPublishFloat("ICHH", 0.0F);
    }
    // Rounding can reach 360: 359.6 becomes 360 and must draw as 0.
    if (nRotation >= 360) {
        nRotation -= 360;
    }
    nvi.nChartRotation = nRotation;
    (void)gr_ResetRotationContext(&nvi.RotContext);
    if (nRotation != 0) {
        (void)gr_SetRotationAngle(&nvi.RotContext, nRotation);
    }

    // A picture stored for another pane width does not fit the new one.
    if (nvi.nWindowWidth != s_nLastWidth) {
        s_stateMain.eSavedBitmapState = SBS_NONE;
        s_nLastWidth = nvi.nWindowWidth;
    }
    nvi.nWindowHeight = pBitmap->pixels_high;

    // 7. Centre pixel.
    const BOOLEAN bBoxColumn =
        (s_eDataBoxOption.load() == DATA_BOXES_ON && w.s32ClipLeft < kDataBoxColumn) ? TRUE : FALSE;
    // With the data boxes on, the chart is centred in what they leave free: for a pane 800 wide,
    // 160 + 640 / 2 = 480 instead of 400.
    nvi.CenterOffset.x = bBoxColumn ? kDataBoxColumn + (nvi.nWindowWidth - kDataBoxColumn) / 2
                                    : w.s32ClipLeft + nvi.nWindowWidth / 2;
    nvi.CenterOffset.y = w.s32ClipBottom + nvi.nWindowHeight / 2;
    if (nvi.bCursorActive) {
        vPublishS32("ICPX", nvi.CenterOffset.x);
        vPublishS32("ICPY", nvi.CenterOffset.y);
    }

    // 8. Auto range while navigating.
    U32 u32Destination = 0xFFFF;
    // 0xFFFF stands for no destination. An active cursor or a set "IARO" suspends the automatic
    // scale.
    if (s32Fetch("INIP", 0) != 0 && H_DATABASE_bFetchU32(FCID("IDWP"), &u32Destination, nullptr, nullptr) &&
        u32Destination != 0xFFFF && bFetchBool("SARS", FALSE) && !bFetchBool("ICAC", FALSE) &&
        !bFetchBool("IARO", FALSE)) {
        POINT ptWaypoint{};
        BOOLEAN bWaypoint = FALSE;
        {
            // The waypoint record is used only under the lock; its position is copied so that the
            // lock is free again before the scale is worked out.
            L_MUTEX_Hold lock(RES_NAV_DATA);
            const WAYPOINT *pWaypoint = T_NAV_pGetUsedWaypoint(u32Destination);
            if (pWaypoint != nullptr) {
                ptWaypoint = pWaypoint->pt;
                bWaypoint = TRUE;
            }
        }
        if (bWaypoint) {
            const U32 u32Width =
                static_cast<U32>(s_eDataBoxOption.load() == DATA_BOXES_ON ? nvi.nWindowWidth - kDataBoxColumn
                                                                          : nvi.nWindowWidth);
            const S32 nAuto = T_CHART_sGetAutoRangeScale(&nvi.ptBoatMM, &ptWaypoint, u32Width,
                                                         static_cast<U32>(nvi.nWindowHeight));
            // Compared with the value as stored, not as clamped, so an out-of-range setting is
            // replaced too. An unchanged scale is not written.
            if (nAuto != nScale) {
                (void)H_DATABASE_bUpdateValueS32(FCID("SNCS"), nAuto, P_NORMAL);
            }
            nvi.nChartScale = nAuto;
        }
    }
    // Set after the automatic range, which may have changed the scale, and before the vessel
    // offset, which divides by it. One scale step halves it: 1048576 at 12, 524288 at 13.
    nvi.nPixelsPerMMM = 1 << (32 - nvi.nChartScale);

    // 9. Vessel offset.
    if (nvi.bCursorActive) {
        // Clearing the offsets also makes the speed test in vVesselOffset start afresh when the
        // cursor goes away.
        vPublishFloat("OSXS", 0.0F);
        vPublishFloat("OSYS", 0.0F);
    } else {
        const BOOLEAN bLeftColumn =
            ((eView == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ||
              eView == CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY) &&
             psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW)
                ? TRUE
                : FALSE;
        vVesselOffset(&nvi, eView, bCourseUp, bLeftColumn);
    }

    // 10. The cache.
    if (!bFullRenderDue(eView) && s_stateMain.eSavedBitmapState == SBS_COMPLETE) {
        // Half a pixel in metres: 8 at scale 16. At scale 12 and below the whole-number division
        // gives 0, so the test below fails and the picture is rendered on each call.
        const S32 nHalf = ((1 << 20) / nvi.nPixelsPerMMM) / 2;
        if (s_SavedNVI.nChartRotation == nvi.nChartRotation && s_SavedNVI.nChartScale == nvi.nChartScale &&
            std::llabs(static_cast<S64>(s_SavedNVI.ptCenterMM.x) - nvi.ptCenterMM.x) < nHalf &&
            std::llabs(static_cast<S64>(s_SavedNVI.ptCenterMM.y) - nvi.ptCenterMM.y) < nHalf) {
            // The overlay must be drawn with the centre of the stored picture, or it would sit
            // slightly off the grid it is laid over.
            nvi.ptCenterMM = s_SavedNVI.ptCenterMM;
            nvi.nChartRotation = s_SavedNVI.nChartRotation;
            nvi.RotContext = s_SavedNVI.RotContext;
            nvi.nPixelsPerMMM = s_SavedNVI.nPixelsPerMMM;
            vCopyPane(&pane, FALSE);
            T_NAV_vDrawChartOverlay(&nvi, TRUE, FALSE);
            return;
        }
        s_stateMain.eSavedBitmapState = SBS_NONE;
    }

    // 11. Full render: background, grid, scale bar.
    vRenderBackground(&nvi, w, eView, w.s32ClipBottom + nvi.nWindowHeight / 2);

    // 12. Keep it, then the overlay.
    s_stateMain.eSavedBitmapState = SBS_COMPLETE;
    vPublishS32("ICPM", nvi.nPixelsPerMMM);
    // Saved before the overlay is drawn, so that a later restore brings back a clean background
    // for fresh overlay data.
    vCopyPane(&pane, TRUE);
    // Must describe exactly what was just saved, as later draws judge the stored picture by it.
    s_SavedNVI = nvi;
    T_NAV_vDrawChartOverlay(&nvi, TRUE, FALSE);
}

void T_CHART_vResetForTest(void)
{
    // s_SavedNVI is left alone: with the view and the width reset, the next draw renders in full
    // and overwrites it.
    s_stateMain = CHART_BITMAP_STATE{};
    s_stateLeft = CHART_BITMAP_STATE{};
    s_eView = NO_VIEW_PRIORITY;
    s_nLastWidth = -1;
    s_eGpsState = GPS_STATE_NONE;
    s_u8BadReadings = 0;
    s_bHasChartInPopupWindow.store(FALSE);
    s_eDataBoxOption.store(DATA_BOXES_OFF);
    T_CHART_vForgetTrackLayer();
}

GPS_STATE T_CHART_eGpsStateForTest(void)
{
    return s_eGpsState;
}
