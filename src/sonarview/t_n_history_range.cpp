// Depth ranges, zoom and side-beam range: the interval each window shows in
// metres, in display digits and in samples; the automatic lower range, the
// zoom window (following the bottom or moved by the user), the bottom-lock
// window and the range of the side-looking windows. Callers hold RES_S_INFO.
#include <algorithm>
#include <cmath>

#include "h_database.h"
#include "l_clock.h"
#include "l_mutex.h"
#include "log_me.h"
#include "lsvc_config.h"
#include "s_depth.h"
#include "s_transducer_menus.h"
#include "sonar_neighbours.h"
#include "t_n_history.h"
#include "g_icons.h"
#include "lang_text.h"
#include "u_convert.h"
#include "u_menu.h"

// Value-database writes in this file are (void): display values of the sonar view (range shown, lower limit): a
// test-mode owner's value is meant to win; the next ping writes again.

// The clock of the automatic range's 5 s decay; tests hand their own.
U64 (*g_pfHistoryRangeClock)(void) = L_CLOCK_qwGetTimeInMillis;

namespace {

// Both tables are indexed by the same zoom level, and kZoomLevels is taken from this one, so they
// must keep equal lengths.
constexpr U8 u8ZoomLevelTable[] = {2, 4, 6, 8};
constexpr float fIceModeZoomLevelTable[] = {1.5f, 3.0f, 4.5f, 6.0f};
constexpr U32 kZoomLevels = sizeof u8ZoomLevelTable / sizeof u8ZoomLevelTable[0];
constexpr U64 kDecayMs = 5000;

// The deepest depth of late and the time it was reached; vAutoSelectLowerDepthRange holds the
// range by them for a while after the bottom has risen.
float s_fDeepestDepth = 0.0f;
U64 s_TimeStamp = 0;
// No displayed depth is negative, so -1 makes the first comparison find a change and fill in
// digits and samples.
float s_fOldUpperDisplayedDepthMetres = -1.0f;
float s_fOldLowerDisplayedDepthMetres = -1.0f;
// Holds the top of the zoom window in normal zoom but the span in bottom-lock zoom, so its meaning
// depends on the mode that last wrote it.
U32 s_u32OldUpperZoomDepthDigits = 0;
U32 s_u32OldLowerZoomDepthDigits = 0;
U32 s_u32LastZoomLevel = 0;
// The top of the bottom-following window, kept in metres between calls so that rounding to digits
// does not add up.
float s_fUpperZoomDisplayedDepthMetres = 0.0f;
// Far from any real depth, so the first depth that arrives counts as a change of 2 m or more.
float s_fLastDepth = -100.0f;
float s_fOldLeftLowerDisplayedMetres = 0.0f;

SONAR_WINDOW &window(U32 i) { return g_tHistInfo.SonarViewInfo.Window[i]; }

UNIT_TYPE eUnits(void) { return g_tHistInfo.SonarViewInfo.unitsDepth; }

float fToUnits(float fMetres) { return static_cast<float>(dGenericConvert(fMetres, U_METRES, eUnits())); }
float fToMetres(float fDigits) { return static_cast<float>(dGenericConvert(fDigits, eUnits(), U_METRES)); }
// Rounds halves up and turns zero and negative values into 0, which keeps the conversion to
// unsigned within range.
U32 u32Round(float fValue) { return fValue <= 0.0f ? 0 : static_cast<U32>(fValue + 0.5f); }

// The samples come from the rounded digits and not from the metres, so the picture matches the
// numbers beside it: 10.3 m shown as 10 is also sampled as 10 m.
void vSetDigitsAndSample(SONAR_WINDOW &w, BOOLEAN bUpper)
{
    if (bUpper != FALSE) {
        w.u32UpperDigits = u32Round(fToUnits(w.fUpperDisplayedMetres));
        w.u32UpperSample = u32CalculateSamples(w.u32UpperDigits, eUnits());
    } else {
        w.u32LowerDigits = u32Round(fToUnits(w.fLowerDisplayedMetres));
        w.u32LowerSample = u32CalculateSamples(w.u32LowerDigits, eUnits());
    }
}

// Window 0's range also shows in the second picture of some split views.
SONAR_WINDOW *pRangeCopy(void)
{
    if (g_tHistInfo.CurrentView == KEELSIGHT_PLUS_2D_VIEW_PRIORITY) {
        return &window(1);
    }
    if (g_tHistInfo.CurrentView == 53 || g_tHistInfo.CurrentView == 39 || g_tHistInfo.CurrentView == 40 ||
        g_tHistInfo.CurrentView == 41) {
        return &window(3);
    }
    return nullptr;
}

// For these ids vSetSideBeamRange takes the stored side range; for others it follows the range of
// window 0 up to a cap.
BOOLEAN bSideTransducer(U32 id)
{
    switch (id) {
    case 3: case 5: case 9: case 10: case 16: case 25: case 26: case 31: case 34: case 36: case 37:
        return TRUE;
    default:
        return FALSE;
    }
}

// The side range cap of transducers without side beams, metres.
float fSideCap(void)
{
    // The cap is a round number in each display unit, so it reads well: 160 feet, 30 fathoms or 50
    // metres, all near 50 m.
    switch (eUnits()) {
    case U_FEET:
        return static_cast<float>(dGenericConvert(160.0, U_FEET, U_METRES));
    case U_FATHOMS:
        return static_cast<float>(dGenericConvert(30.0, U_FATHOMS, U_METRES));
    case U_METRES:
        return 50.0f;
    default:
        // A stored unit outside the list must not stop the unit on every
        // start; it counts as metres.
        log_me("[%d]%s: depth units %d unknown, metres used", __LINE__, __func__, static_cast<int>(eUnits()));
        return 50.0f;
    }
}

// The automatic side range for a depth in feet.
float fAutoSideRangeFeet(float d)
{
    // Each step begins where the one before ends, so the range does not jump as the depth grows.
    // 15 feet gives 75, 30 gives 120, 45 gives 150, 60 gives 180, and from 80 on it stays at 240.
    if (d <= 10.0f) return 50.0f;
    if (d <= 20.0f) return 5.0f * d;
    if (d <= 25.0f) return 100.0f;
    if (d <= 40.0f) return std::min(4.0f * d, 150.0f);
    if (d <= 50.0f) return 150.0f;
    return std::min(3.0f * d, 240.0f);
}

void vSideLowerDigits(SONAR_WINDOW &w)
{
    w.fUpperDisplayedMetres = 0.0f;
    w.u32UpperDigits = 0;
    w.u32UpperSample = 0;
    vSetDigitsAndSample(w, FALSE);
    w.bTriggerTotalScreenUpdate = TRUE;
}

// Gives both windows of a side pane the range of window 1, or a shorter one when the offset is
// negative and both ranges exceed 16 m: a range of 40 m with offset -10 gives 30 m. Windows 1 and
// 2 must be set before this is called.
void vSidePane(U32 a, U32 b, float fOffset)
{
    float fLower = window(1).fLowerDisplayedMetres;
    if (window(2).fLowerDisplayedMetres > 16.0f && g_tHistInfo.s_fSIRange > 16.0f && fOffset < 0.0f) {
        fLower = g_tHistInfo.s_fSIRange + fOffset;
    }
    for (U32 i : {a, b}) {
        window(i).fLowerDisplayedMetres = fLower;
        vSideLowerDigits(window(i));
    }
}

} // namespace

// A level beyond the tables gives the highest factor.
float T_N_HISTORY_fZoomFactor(U32 u32ZoomLevel, BOOLEAN bIce)
{
    const U32 i = std::min(u32ZoomLevel, kZoomLevels - 1);
    return bIce != FALSE ? fIceModeZoomLevelTable[i] : static_cast<float>(u8ZoomLevelTable[i]);
}

U32 T_N_HISTORY_u32MetresToSamples(float fMetres)
{
    if (fMetres <= 0.0f) {
        return 13 / 26;
    }
    // Twice the distance divided by the speed of sound, in millionths of a second, is the echo's
    // travel time; adding 13 before dividing by 26 rounds to the nearest sample. With a speed of
    // 1500, 30 m gives 40000 and so 1538 samples.
    return (static_cast<U32>(fMetres * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater)) + 13) / 26;
}

U32 u32CalculateSamples(U32 u32Digits, UNIT_TYPE eUnitsIn)
{
    return T_N_HISTORY_u32MetresToSamples(static_cast<float>(dGenericConvert(u32Digits, eUnitsIn, U_METRES)));
}

// Chooses the lower limit of window 0 from the deepest recent depth. A deeper bottom counts at
// once, while a shallower one takes effect slowly, so the range does not jump back and forth over
// uneven ground.
void vAutoSelectLowerDepthRange(void)
{
    L_MUTEX_LockWait(RES_S_INFO);
    const U64 now = g_pfHistoryRangeClock();
    if (g_tHistInfo.s_fCurrentDepth >= s_fDeepestDepth) {
        s_fDeepestDepth = g_tHistInfo.s_fCurrentDepth;
        s_TimeStamp = now;
    } else if (now - s_TimeStamp > kDecayMs) {
        // The excess over the current depth shrinks once the peak is more than 5 s old. With a
        // deepest depth of 100, a current one of 40 and 6 s gone, it becomes 60 * 5000 / 6000 + 40
        // = 90. The time stamp stays, so each later call shrinks what is left further, but not
        // below the current depth.
        s_fDeepestDepth = (s_fDeepestDepth - g_tHistInfo.s_fCurrentDepth) * static_cast<float>(kDecayMs) /
                              static_cast<float>(now - s_TimeStamp) + g_tHistInfo.s_fCurrentDepth;
    }
    // The upper limit is included so that a window moved below the bottom still gets a range that
    // reaches its top.
    const float fBasis = std::max(s_fDeepestDepth, window(0).fUpperDisplayedMetres);
    // The depth selection takes 16 bits; without the limit, 70000 would wrap round to 4464.
    const U32 u32Digits = std::min<U32>(u32Round(fToUnits(fBasis)), 0xFFFF);
    const U16 u16Range = S_DEPTH_u16SelectDepthRange(static_cast<U16>(u32Digits), eUnits());
    window(0).fLowerDisplayedMetres = fToMetres(u16Range);
    // Comparing floats exactly is enough here, since the same range and unit convert to the same
    // value each time. CLDC is raised only when the range has changed.
    if (window(0).fLowerDisplayedMetres != g_tHistInfo.s_fCurrentDisplayedLowerRange) {
        g_tHistInfo.s_fCurrentDisplayedLowerRange = window(0).fLowerDisplayedMetres;
        (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CLDC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    L_MUTEX_Unlock(RES_S_INFO);
}

// Brings digits and samples of window 0 into line with its metres. The upper and lower limits are
// checked separately against the last values handled, and redraw and resampling are requested once
// if either changed.
void vCalculateDisplayedDepthRanges(BOOLEAN bForceRecalculation)
{
    L_MUTEX_LockWait(RES_S_INFO);
    SONAR_WINDOW &w = window(0);
    SONAR_WINDOW *pCopy = pRangeCopy();
    BOOLEAN bRan = FALSE;
    if (bForceRecalculation != FALSE || std::fabs(w.fUpperDisplayedMetres - s_fOldUpperDisplayedDepthMetres) > 0.0001f) {
        vSetDigitsAndSample(w, TRUE);
        s_fOldUpperDisplayedDepthMetres = w.fUpperDisplayedMetres;
        // The second picture receives digits and samples but not the metres.
        if (pCopy != nullptr) {
            pCopy->u32UpperDigits = w.u32UpperDigits;
            pCopy->u32UpperSample = w.u32UpperSample;
        }
        bRan = TRUE;
    }
    if (bForceRecalculation != FALSE || std::fabs(w.fLowerDisplayedMetres - s_fOldLowerDisplayedDepthMetres) > 0.0001f) {
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), w.fLowerDisplayedMetres, P_NORMAL, D_DEPTH, nullptr,
                                                DB_TIMEOUT_NEVER);
        vSetDigitsAndSample(w, FALSE);
        s_fOldLowerDisplayedDepthMetres = w.fLowerDisplayedMetres;
        if (pCopy != nullptr) {
            pCopy->u32LowerDigits = w.u32LowerDigits;
            pCopy->u32LowerSample = w.u32LowerSample;
        }
        bRan = TRUE;
    }
    if (bRan != FALSE) {
        w.bTriggerTotalScreenUpdate = TRUE;
        if (pCopy != nullptr) {
            pCopy->bTriggerTotalScreenUpdate = TRUE;
        }
        g_tHistAtomic.bForceResample = TRUE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
}

namespace {

// Shows a fixed span around the bottom. Unlike in normal zoom, upper is the larger number here: a
// span of 10 m gives 10 m for upper and 2 m for lower, and the lower sample is likewise a fifth of
// the upper one.
void vBottomLockZoom(BOOLEAN bForce)
{
    SONAR_WINDOW &z = window(1);
    const U32 span = u32Round(fToUnits(g_tHistInfo.SonarViewInfo.fBottomRange));
    if (bForce == FALSE && span == s_u32OldUpperZoomDepthDigits) {
        return;
    }
    z.bManualDepthRange = FALSE;
    z.u32UpperDigits = span;
    z.u32LowerDigits = 0;
    z.u32UpperSample = u32CalculateSamples(span, eUnits());
    z.u32LowerSample = z.u32UpperSample / 5;
    z.fUpperDisplayedMetres = fToMetres(static_cast<float>(span));
    z.fLowerDisplayedMetres = 0.2f * z.fUpperDisplayedMetres;
    z.bTriggerTotalScreenUpdate = TRUE;
    g_tHistAtomic.bForceResample = TRUE;
    s_u32OldUpperZoomDepthDigits = span;
}

} // namespace

// Works out the zoom window, window 1, in whole display digits. It either locks to the bottom,
// follows the bottom, is moved by s32ZoomWindowOffset, or keeps its top. Without a depth above 0
// nothing changes.
void vSetupZoomRange(BOOLEAN bForceRecalculation, S32 s32ZoomWindowOffset)
{
    L_MUTEX_LockWait(RES_S_INFO);
    if (g_tHistInfo.s_fCurrentDepth <= 0.0f) {
        L_MUTEX_Unlock(RES_S_INFO);
        return;
    }
    if (g_tHistInfo.SonarViewInfo.bBottomLockZoom != FALSE) {
        vBottomLockZoom(bForceRecalculation);
        L_MUTEX_Unlock(RES_S_INFO);
        return;
    }
    SONAR_WINDOW &z = window(1);
    const U32 level = std::min(g_tHistInfo.SonarViewInfo.u32ZoomLevel, kZoomLevels - 1);
    const float factor = T_N_HISTORY_fZoomFactor(level, g_tHistInfo.s_bFlasherICEOn);
    const float fSpanMetres = std::max(window(0).fLowerDisplayedMetres - window(0).fUpperDisplayedMetres, 0.0f);
    // The window's height in digits: a main range of 40 m at level 1, which is 4 times, gives 10.
    // The minimum of 1 keeps lower below upper on the scale and prevents a division by zero in p.
    const U32 H = std::max<U32>(u32Round(fToUnits(fSpanMetres / factor)), 1);
    const float Hm = fToMetres(static_cast<float>(H));
    const U32 U = s_u32OldUpperZoomDepthDigits;
    U32 upper = U;
    U32 lower = U + H;
    if (g_tHistInfo.s_bTrackBottomZoom != FALSE) {
        // p is where the bottom lies in the window, 0 at its top and 1 at its foot. Between 0.6
        // and 0.9 the window stands still, so small changes of depth do not scroll it.
        const float p = (g_tHistInfo.s_fCurrentDepth - s_fUpperZoomDisplayedDepthMetres) / Hm;
        if (p < 0.6f || p > 0.9f) {
            // Moves the bottom to the far side of the band, leaving room for it to go on in the
            // same direction. With height 10 and top 20, depth 25.5 gives p 0.55 and a new top of
            // 17; depth 29.5 gives 0.95 and a new top of 23.
            const float top = g_tHistInfo.s_fCurrentDepth - (p < 0.6f ? 0.85f : 0.65f) * Hm;
            s_fUpperZoomDisplayedDepthMetres = std::max(top, 0.0f);
        }
        upper = u32Round(fToUnits(s_fUpperZoomDisplayedDepthMetres));
        lower = upper + H;
        z.bManualDepthRange = FALSE;
    } else if (s32ZoomWindowOffset != 0) {
        // A window at the surface is not moved upwards.
        const S64 moved = static_cast<S64>(U) + s32ZoomWindowOffset;
        // The sum is signed and 64 bits wide, so an upward move past the surface stops at 0: top 3
        // with offset -5 gives 0, and the height is kept.
        if (s32ZoomWindowOffset > 0 || z.u32UpperDigits > 0) {
            upper = static_cast<U32>(std::max<S64>(moved, 0));
        }
        lower = upper + H;
    }
    // Whatever the zoom level did since the last call, the window keeps its
    // top and the height of the new level: upper stays above lower.
    if (bForceRecalculation == FALSE && upper == U && lower == s_u32OldLowerZoomDepthDigits) {
        L_MUTEX_Unlock(RES_S_INFO);
        return;
    }
    z.u32UpperDigits = upper;
    z.u32LowerDigits = lower;
    z.u32UpperSample = u32CalculateSamples(upper, eUnits());
    z.u32LowerSample = u32CalculateSamples(lower, eUnits());
    z.fUpperDisplayedMetres = fToMetres(static_cast<float>(upper));
    z.fLowerDisplayedMetres = fToMetres(static_cast<float>(lower));
    // Records what is now shown, for the next call's comparison and as the starting point for the
    // next move.
    s_u32OldUpperZoomDepthDigits = upper;
    s_u32OldLowerZoomDepthDigits = lower;
    s_u32LastZoomLevel = level;
    z.bTriggerTotalScreenUpdate = TRUE;
    g_tHistAtomic.bForceResample = TRUE;
    L_MUTEX_Unlock(RES_S_INFO);
}

// Sets the range of the side-looking windows in the views that have them. Window 1 is settled
// first, window 2 copies it, and the other panes are derived from both at the end.
void vSetSideBeamRange(void)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    if (eView != 24 && eView != 36 && eView != 39 && eView != 40 && eView != 41) {
        return;
    }
    L_MUTEX_LockWait(RES_S_INFO);
    if (bSideTransducer(g_tHistInfo.s_db_TransducerSelect) != FALSE) {
        H_DATABASE_bFetchFloat(FCID("SSSR"), &g_tHistInfo.s_fSIRange, nullptr, nullptr);
        for (U32 i : {1u, 3u, 5u}) {
            window(i).fLowerDisplayedMetres = g_tHistInfo.s_fSIRange;
            window(i).bManualDepthRange = TRUE;
        }
    } else {
        const float cap = fSideCap();
        // Window 6 takes the range of window 0, or the cap if that is smaller, and then serves as
        // the source for the others. A capped range no longer counts as manual.
        if (window(0).fLowerDisplayedMetres > cap) {
            window(6).fLowerDisplayedMetres = cap;
            window(6).bManualDepthRange = FALSE;
        } else {
            window(6).fLowerDisplayedMetres = window(0).fLowerDisplayedMetres;
            window(6).bManualDepthRange = window(0).bManualDepthRange;
        }
        for (U32 i : {1u, 3u, 4u, 5u}) {
            window(i).fLowerDisplayedMetres = window(6).fLowerDisplayedMetres;
            window(i).bManualDepthRange = window(6).bManualDepthRange;
        }
    }
    U32 u32Yst3 = 0;
    H_DATABASE_bFetchU32(FCID("YST3"), &u32Yst3, nullptr, nullptr);
    // Stays 0 unless the automatic range is used, and is published as CSIR in both cases.
    float fAuto = 0.0f;
    // A range of 2 m or less selects the automatic one, unless YST3 is 16.
    if (window(1).fLowerDisplayedMetres <= 2.0f && u32Yst3 != 16) {
        // The depth used changes only after a move of 2 m, which keeps the range steady. A depth
        // of 12 m is about 39 feet, so the range becomes 150 feet, or 45.7 m.
        if (std::fabs(g_tHistInfo.s_fCurrentDepth - s_fLastDepth) >= 2.0f) {
            s_fLastDepth = g_tHistInfo.s_fCurrentDepth;
        }
        const float dFeet = static_cast<float>(dGenericConvert(s_fLastDepth, U_METRES, U_FEET));
        fAuto = static_cast<float>(dGenericConvert(fAutoSideRangeFeet(dFeet), U_FEET, U_METRES));
        for (U32 i : {1u, 3u, 5u}) {
            window(i).fLowerDisplayedMetres = fAuto;
        }
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("CSIR"), fAuto, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
    vSideLowerDigits(window(1));
    SONAR_WINDOW &w2 = window(2);
    const SONAR_WINDOW &w1 = window(1);
    // This follows vSideLowerDigits so that window 2 receives the finished range, and precedes
    // vSidePane, which tests the metres of window 2.
    T_N_HISTORY_vCopyDisplayedRange(w2, w1);
    w2.bTriggerTotalScreenUpdate = TRUE;
    s_fOldLeftLowerDisplayedMetres = w1.fLowerDisplayedMetres;
    if (eView == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY) {
        vSidePane(3, 4, g_tHistInfo.s_fSIRangeRightOffset);
        vSidePane(5, 6, g_tHistInfo.s_fSIRangeLeftOffset);
    }
    g_tHistAtomic.bForceResample = TRUE;
    L_MUTEX_Unlock(RES_S_INFO);
}

namespace {

// Bottom-lock spans by depth unit.
const MENU_LIMITS BottomRangeLimits[4] = {
    {U_FEET, 10.0f, 60.0f, 5.0f},
    {U_METRES, 3.0f, 20.0f, 1.0f},
    {U_FATHOMS, 2.0f, 10.0f, 1.0f},
    {U_NONE, 1.0f, 10.0f, 1.0f},
};

// The four levels the zoom tables hold (the selector offers no more).
const MENU_TEXT ZoomLevelList[4] = {Zoom_Level_2x, Zoom_Level_4x, Zoom_Level_6x, Zoom_Level_8x};
const U32 ZoomLevelValues[4] = {0, 1, 2, 3};

// Both items belong to the same menu place, so the one that does not fit the zoom mode is removed
// before the other is registered.
void vZoomMenuFor(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (g_tHistInfo.SonarViewInfo.bBottomLockZoom != FALSE) {
        U_MENU_bUnregisterHotMenuItem(Zoom_Level, eView, eSplit);
        U_MENU_bRegisterHotSliderMenu(Bottom_Range, &Zoom_icon, MENU_SONAR_ZOOM, FCID("SSBR"), BottomRangeLimits,
                                      nullptr, nullptr, nullptr, M_BASIC, eView, eSplit);
    } else {
        U_MENU_bUnregisterHotMenuItem(Bottom_Range, eView, eSplit);
        U_MENU_bRegisterHotSelectorMenu(Zoom_Level, &Zoom_icon, MENU_SONAR_ZOOM, FCID("SSZL"), 4, ZoomLevelList,
                                        ZoomLevelValues, M_BASIC, eView, eSplit);
    }
}

} // namespace

void vSetupZoomLevelOrBottomRangeMenu(void)
{
    // Ice mode has two views with a zoom window, one of them a split; otherwise only the full zoom
    // view is updated. Call this again after a change of zoom mode or ice mode, since the menus
    // keep what was last registered.
    if (g_tHistInfo.s_bFlasherICEOn != FALSE) {
        vZoomMenuFor(SONAR_ZOOM_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        vZoomMenuFor(SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY, SPLIT_RIGHT_WINDOW);
    } else {
        vZoomMenuFor(SONAR_ZOOM_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    }
}
