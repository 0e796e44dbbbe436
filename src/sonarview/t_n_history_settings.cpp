// The history task's reaction to the sonar settings: each change notice is
// stored in the task's copy and followed by the steps that make the pictures
// show it (grey tables, window set-up, ping mode, ranges, a total rebuild, a
// forced resample, a redraw). Runs on the history task under RES_S_INFO.
#include <algorithm>
#include <cstring>

#include "h_database.h"
#include "shell_hooks.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "log_me.h"
#include "s_grayscale.h"
#include "shell_peers.h"
#include "s_transducer_menus.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"
#include "t_n_history_vozir.h"
#include "u_convert.h"

// Writes in this file whose result is cast away ((void)): settings derived from other settings, at P_NORMAL: a
// test-mode owner is meant to win.

// ---- Copies of the settings (RES_S_INFO, history task) ----

U32 T_N_HISTORY_u32Setting(FOURCHARID fcid, U32 u32Default)
{
    // Starts as the default, so the caller gets that value when the fetch stores nothing. The
    // result of the fetch is not reported, and a caller cannot tell a default from a stored value.
    U32 u32 = u32Default;
    (void)H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr);
    return u32;
}

U32 T_N_HISTORY_u32Setting(const char *pcKey, U32 u32Default)
{
    return T_N_HISTORY_u32Setting(T_N_HISTORY_fcidOf(pcKey), u32Default);
}

// Takes the key as text and returns the default when nothing is fetched, like the U32 and float
// readers beside it.
BOOLEAN T_N_HISTORY_bSetting(const char *pcKey, BOOLEAN bDefault)
{
    BOOLEAN b = bDefault;
    (void)H_DATABASE_bFetchBoolean(T_N_HISTORY_fcidOf(pcKey), &b, nullptr, nullptr);
    return b;
}

float T_N_HISTORY_fSetting(const char *pcKey, float fDefault)
{
    float f = fDefault;
    (void)H_DATABASE_bFetchFloat(T_N_HISTORY_fcidOf(pcKey), &f, nullptr, nullptr);
    return f;
}

namespace {

// Looks at the full 32 bits, unlike s_bIceOn further down, which reads the low byte: 256 is true
// here and false there.
BOOLEAN s_bBool(DB_DATA_TYPE v) { return v.u32Val != 0 ? TRUE : FALSE; }

U32 s_u32SonarGamma = 0;
U8 s_u8PalebandLevel = 0;
S32 s_s32SideScanSensitivity = 0;
S32 s_s32KeelsightSensitivity = 0;
U32 s_u32KeelsightGamma = 0;
U32 s_u32KeelsightContrast = 0;
S32 s_s32ZoomBias = 0;
U32 s_u32MaxDI = 0;
float fCurrentPingDepthMetres = 0.0f;
U32 s_u32OldLang = 0;
S8 s_s8RelativeGainSetting50kHz = 0;
S8 s_s8RelativeGainSetting83kHz = 0;
S32 db_s32SidebeamSensitivity = 0;
BOOLEAN db_SonarEnabled = TRUE;
// Set when a different transducer is selected. While it is set, s_vBandEdge and s_vMhzEdge leave
// the partner edge alone, so that a freshly written pair of defaults is not pulled about.
BOOLEAN s_bTransducerChanged = FALSE;
BOOLEAN s_bTransducerWarning = FALSE;
BOOLEAN s_bLocalTransducerChange = FALSE;
// Set by s_vIceMode just before it writes the transducer. It makes s_vSelectTransducer write the
// band defaults even if the id stays the same.
BOOLEAN s_bIceModeChanged = FALSE;
// The last transducer id handled, or 0 before the first notice. The 0 keeps the notice at start
// from replacing the user's stored bands with defaults.
U32 s_u32SSTSUpdateTransducer = 0;
FOURCHARID s_fcidDIFreq = FCID("SSF4");
FOURCHARID s_fcidSIFreq = FCID("SSF4");
BOOLEAN s_bImagingDIChirpable = FALSE;
BOOLEAN s_bImagingSIChirpable = FALSE;
U32 s_u32VozirType = 0;
BOOLEAN s_bLocalVozirOn = FALSE;
BOOLEAN s_bSourceVozirOn = FALSE;

// The shared steps the notices end with.
enum STEP : U32 { T = 1, F = 2, R = 4, W = 8, P = 16, D = 32, A = 64, G2 = 128, GS = 256, GD = 512 };

BOOLEAN s_bInZoomView()
{
    return g_tHistInfo.CurrentView == 32 || g_tHistInfo.CurrentView == 64 || g_tHistInfo.CurrentView == 61 ? TRUE
                                                                                                           : FALSE;
}

// The displayed ranges are worked out first; then come the extra ranges that just the current view
// needs. The cursor's depth is last, since the same screen row stands for another depth once the
// range has changed.
void s_vRangeFollowUp()
{
    vCalculateDisplayedDepthRanges(TRUE);
    if (s_bInZoomView() != FALSE) {
        vSetupZoomRange(TRUE, 0);
    }
    if (bSideBeamViewActive(g_tHistInfo.CurrentView) != FALSE) {
        vSetSideBeamRange();
    }
    if (g_tHistInfo.CurrentView == SONAR_DUAL_BEAM_VIEW_PRIORITY ||
        g_tHistInfo.CurrentView == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY) {
        vSetSplitSonarRange();
    }
    if (g_tHistAtomic.s_bCursorActive != FALSE) {
        vUpdateCursorDepthHorizScroll();
    }
}

// Builds the 2-D grey table from the stored copies, so a notice has to store its value before
// asking for this step.
void s_vGrey2D()
{
    T_N_HISTORY_vRecalculateGreyTable(&g_tHistInfo.StandardBeamGrayScaleTable,
                                      g_tHistInfo.s_u8FullScreenSensitivity200kHz, static_cast<U8>(s_u32SonarGamma),
                                      0, g_tHistInfo.SonarViewInfo.BottomView, s_u8PalebandLevel, 0);
}

// Runs the requested steps in the order written here, whatever the order of the flags in the call.
// Grey tables and windows come before ping mode and ranges, and the total rebuild and forced
// resample are requested before the view task is signalled, so that it wakes to finished settings.
void s_vSteps(U32 u32Steps)
{
    if ((u32Steps & G2) != 0) {
        s_vGrey2D();
    }
    if ((u32Steps & GS) != 0) {
        T_N_HISTORY_vSetSonarColorTable(0, g_tHistInfo.s_u32SIGammaCorrection);
        // The stored sensitivity is counted from a middle value: -3 becomes level 7 and 0 becomes
        // level 10.
        T_N_HISTORY_vRecalculateGreyTable(&g_tHistInfo.SidescanGrayScaleTable[0],
                                          static_cast<U8>(s_s32SideScanSensitivity + 10), 0, 0,
                                          POST_PROCESS_SIDESCAN, 0, 3);
    }
    if ((u32Steps & GD) != 0) {
        // The DI zoom window keeps its own picture, so it is told to refresh along with the new
        // table.
        g_tHistView.DiZoomWin.bForceUpdate = TRUE;
        T_N_HISTORY_vSetSonarColorTable(g_tHistInfo.s_u32DIColor, g_tHistInfo.s_u32DIGammaCorrection);
        T_N_HISTORY_vRecalculateGreyTable(&g_tHistInfo.KeelsightGrayScaleTable[0],
                                          static_cast<U8>(s_s32KeelsightSensitivity + 10),
                                          static_cast<U8>(s_u32KeelsightGamma),
                                          static_cast<U8>(s_u32KeelsightContrast), POST_PROCESS_SIDESCAN, 0, 2);
    }
    if ((u32Steps & W) != 0) {
        vSetupSonarWindows();
    }
    if ((u32Steps & P) != 0) {
        vSelectPingMode();
    }
    // Automatic selection must not overwrite a depth range the user set by hand; window 0 holds
    // that choice.
    if ((u32Steps & A) != 0 && g_tHistInfo.SonarViewInfo.Window[0].bManualDepthRange == FALSE) {
        vAutoSelectLowerDepthRange();
    }
    if ((u32Steps & D) != 0) {
        s_vRangeFollowUp();
    }
    if ((u32Steps & T) != 0) {
        vTriggerAllTotalScreenUpdate();
    }
    if ((u32Steps & F) != 0) {
        g_tHistAtomic.bForceResample = TRUE;
    }
    if ((u32Steps & R) != 0) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

void s_vWriteU32(FOURCHARID fcid, U32 u32Value, DATA_TYPE eType = D_UNKNOWN)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, eType, nullptr, 0);
}

// Two of the frequency keys need matching beam bits in the transducer model: "SSF3" needs 0x1000,
// and "SSF5" needs at least one of the two bits in 0x100800. Any other key is accepted without a
// check.
BOOLEAN s_bFrequencyAccepted(FOURCHARID fcid)
{
    const U32 u32Beams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
    if (fcid == FCID("SSF3")) {
        return (u32Beams & 0x1000) != 0 ? TRUE : FALSE;
    }
    if (fcid == FCID("SSF5")) {
        return (u32Beams & 0x100800) != 0 ? TRUE : FALSE;
    }
    return TRUE;
}

// The relative gain of the low-frequency beam, applied only to the beam the
// setting belongs to.
U32 s_u32RelativeGain(S32 s32Value, S8 *ps8Store, BOOLEAN bApplies)
{
    *ps8Store = static_cast<S8>(std::clamp<S32>(s32Value, -128, 127));
    // The value is stored even when it belongs to the other low-frequency beam, but then no step
    // is requested and the beam's gain stays as it is.
    if (bApplies == FALSE) {
        return 0;
    }
    const S32 s = *ps8Store;
    // Five gain steps to one setting step, around 30. The limits are tested beforehand because the
    // result must fit an S8: 19 gives 125, while 20 would give 130 and is set to 127; -31 gives
    // -125, while -32 would give -130 and is set to -128.
    g_tHistInfo.s_sBeamInfo[0].s8Gain = s > 19 ? 127 : s < -31 ? -128 : static_cast<S8>(s * 5 + 30);
    return T | F | R;
}

// Finds out whether at least one data box has content and sets the windows up again when that
// answer changes. bForce does so regardless, which a change of the option itself needs.
void s_vDataBoxCheck(BOOLEAN bForce)
{
    if (g_tHistInfo.s_eDataBoxOption != DATA_BOXES_ON && bForce == FALSE) {
        return;
    }
    BOOLEAN bAny = FALSE;
    if (g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON) {
        const bool bNavigating = SHELL_INFO_bFCIDNonZero(FCID("INIP")) != FALSE;
        static constexpr FOURCHARID kNav[] = {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"), FCID("SC54")};
        static constexpr FOURCHARID kSonar[] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                                FCID("SIS5")};
        for (U32 i = 0; i < 5; ++i) {
            // The navigation keys count while "INIP" is not zero, the sonar keys otherwise. One
            // key that is not zero is enough.
            bAny = SHELL_INFO_bFCIDNonZero(bNavigating ? kNav[i] : kSonar[i]) != FALSE ? TRUE : bAny;
        }
    }
    if (bAny != g_tHistInfo.s_bAtLeastOneDataboxOn || bForce != FALSE) {
        g_tHistInfo.s_bAtLeastOneDataboxOn = bAny;
        log_me("[%d]%s: call vSetupSonarWindows() & vTriggerAllTotalScreenUpdate()\n", __LINE__, "vHandleNewData");
        s_vSteps(W | T | F | R);
    }
}

void s_vLowerRange(float fValue)
{
    SONAR_WINDOW &w0 = g_tHistInfo.SonarViewInfo.Window[0];
    // The setting carries automatic mode as a special depth value. The automatic range is then
    // chosen before the window's values are copied further down.
    if (T_N_PING_bAutoDepthRange(fValue, g_tHistInfo.SonarViewInfo.unitsDepth) != FALSE) {
        vAutoSelectLowerDepthRange();
        w0.bManualDepthRange = FALSE;
    } else {
        w0.fLowerDisplayedMetres = fValue;
        w0.bManualDepthRange = TRUE;
        float fUpper = 0.0f;
        (void)H_DATABASE_bFetchFloat(FCID("SSUD"), &fUpper, nullptr, nullptr);
        // The upper limit gives way to the new lower one. With a minimum span of 2 and a lower
        // limit of 5, an upper limit of 4 becomes 3; with a lower limit of 1 it becomes 0, not -1.
        if (fUpper > fValue - g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference) {
            (void)H_DATABASE_bUpdateValueFloat(
                FCID("SSUD"), std::max(0.0f, fValue - g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference), P_NORMAL);
        }
    }
    // These views show the same range in a second window: window 1 in view 26, window 3 in views
    // 39 to 41. For any other view u32Copy stays 0 and nothing is copied.
    const U32 u32Copy = g_tHistInfo.CurrentView == 26                                      ? 1
                        : (g_tHistInfo.CurrentView >= 39 && g_tHistInfo.CurrentView <= 41) ? 3
                                                                                           : 0;
    if (u32Copy != 0) {
        g_tHistInfo.SonarViewInfo.Window[u32Copy].bManualDepthRange = w0.bManualDepthRange;
        g_tHistInfo.SonarViewInfo.Window[u32Copy].fLowerDisplayedMetres = w0.fLowerDisplayedMetres;
    }
    s_vSteps(D);
}

void s_vUpperRange(float fValue)
{
    // The zoom views set their own range, so a new upper limit is neither stored nor applied
    // there.
    if (s_bInZoomView() != FALSE) {
        return;
    }
    SONAR_WINDOW &w0 = g_tHistInfo.SonarViewInfo.Window[0];
    w0.fUpperDisplayedMetres = fValue;
    vCalculateDisplayedDepthRanges(FALSE);
    // The counterpart of s_vLowerRange: here the lower limit gives way. With a minimum span of 2,
    // an upper limit of 10 moves a lower limit of 11 to 12. The ranges are then calculated again,
    // as the first pass used the old limit. In automatic mode the lower limit is left alone.
    if (w0.bManualDepthRange != FALSE &&
        w0.fLowerDisplayedMetres - g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference < fValue) {
        w0.fLowerDisplayedMetres = fValue + g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference;
        (void)H_DATABASE_bUpdateValueFloat(FCID("SSLD"), w0.fLowerDisplayedMetres, P_NORMAL);
        vCalculateDisplayedDepthRanges(FALSE);
    }
    if (g_tHistInfo.CurrentView == SONAR_DUAL_BEAM_VIEW_PRIORITY ||
        g_tHistInfo.CurrentView == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY) {
        vSetSplitSonarRange();
    }
    if (g_tHistAtomic.s_bCursorActive != FALSE) {
        vUpdateCursorDepthHorizScroll();
    }
}

void s_vDepthUnits(U32 u32Units)
{
    float fMetres = 0.0f;
    UNIT_TYPE eUnits = static_cast<UNIT_TYPE>(u32Units);
    if (bMinimumDepthRange(eUnits, &fMetres) == FALSE) {
        // A stored unit the pictures cannot show falls back to metres rather
        // than stopping the unit on every start.
        log_me("[%d]%s: depth units %u unknown, metres used", __LINE__, "vHandleNewData", u32Units);
        eUnits = U_METRES;
        (void)bMinimumDepthRange(eUnits, &fMetres);
    }
    g_tHistInfo.SonarViewInfo.unitsDepth = eUnits;
    g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference = fMetres;
    // The minimum span must be stored before this, because the range steps may use it. The lower
    // range is picked anew just in automatic mode.
    s_vSteps(A | D);
}

// Order matters here: the id is compared with the old copies first, then the defaults are written,
// and the copies are replaced last. Storing the id earlier would hide the change from the tests.
void s_vSelectTransducer(U32 u32Id)
{
    s_bTransducerWarning = u32Id >= 19 && u32Id <= 25 && s_u32SSTSUpdateTransducer != 0 ? TRUE : FALSE;
    if (u32Id != g_tHistInfo.s_u32LocalTransducer) {
        s_bTransducerChanged = TRUE;
    }
    // A new id, an earlier change or an ice mode change leads to fresh defaults, but not on the
    // first notice after start, when s_u32SSTSUpdateTransducer is still 0.
    if ((u32Id != g_tHistInfo.s_u32LocalTransducer || s_bTransducerChanged != FALSE || s_bIceModeChanged != FALSE) &&
        s_u32SSTSUpdateTransducer != 0) {
        s_bIceModeChanged = FALSE;
        s_bLocalTransducerChange = TRUE;
        s_vWriteU32(FCID("SICR"), 0);
        T_N_HISTORY_vWriteDodidDefaults(u32Id, g_tHistInfo.s_eConeAngleSelection, g_tHistInfo.s_eInterferenceRejection);
    }
    // An id over 255 becomes 0 instead of being cut to its low byte, which would turn 257 into
    // transducer 1.
    S_TRANSDUCER_vEnable(static_cast<U8>(u32Id <= 255 ? u32Id : 0));
    T_N_HISTORY_vSetCompositeDIMode();
    S_TRANSDUCER_vUpdateBeamSelect(u32Id);
    s_u32SSTSUpdateTransducer = u32Id;
    g_tHistInfo.s_u32LocalTransducer = u32Id;
    g_tHistInfo.s_db_TransducerSelect = u32Id;
    T_N_HISTORY_vSetDIBeamBlend();
    s_vWriteU32(FCID("SMDI"), 1);
    s_vWriteU32(FCID("YMDI"), 1);
    s_vSteps(G2 | T | F | R);
}

void s_vBeamSelect(U32 u32Value)
{
    g_tHistInfo.s_beamSelect = u8BeamSelect(u32Value);
    // The accumulators hold echoes of the beam shown until now; they are emptied before the
    // windows and the ping mode are set up for the new one.
    T_N_PROCESS_vClearAllAccumulators();
    s_vSteps(W | P | T);
}

void s_vView(LAYER_ID eView)
{
    vVerifyAndUpdateWindowSettings(eView);
    vCheckKeyRegistration(eView, static_cast<SPLIT_WINDOW_TYPE>(UNKNOWN_SPLIT));
    // The views that can carry a frequency label. In any other view "CCLO" is cleared here, as the
    // last label drawn may have left it set.
    static constexpr int kLabelViews[] = {21, 24, 26, 29, 30, 32, 33, 39, 40, 41, 51, 60, 61, 63, 64, 66, 69};
    if (std::find(std::begin(kLabelViews), std::end(kLabelViews), static_cast<int>(eView)) == std::end(kLabelViews)) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CCLO"), FALSE, P_NORMAL);
    }
    vMakeCursorInactive();
    T_N_HISTORY_vCircularFlasherSetup(g_tHistInfo.s_bFlasherICEOn);
}

BOOLEAN s_bOneOf(FOURCHARID fcid, std::initializer_list<FOURCHARID> keys)
{
    return std::find(keys.begin(), keys.end(), fcid) != keys.end() ? TRUE : FALSE;
}

// The picture settings: stored, then the steps of the table.
BOOLEAN s_bPictureSetting(FOURCHARID fcid, DB_DATA_TYPE v)
{
    // The two readings of the value the cases below use. A case returns TRUE to say the key is
    // dealt with, which ends the search in T_N_HISTORY_vHandleNewData.
    const U32 u = v.u32Val;
    const S32 s = v.s32Val;
    switch (fcid) {
    case FCID("SSS2"):
        g_tHistInfo.s_u8FullScreenSensitivity200kHz =
            u8FullScreenSensitivity(u, g_tHistInfo.s_bSelectTvgView, g_tHistInfo.s_bFlasherICEOn);
        s_vSteps(G2 | T | F | R);
        return TRUE;
    case FCID("S2SG"):
        // A repeated notice with the same gamma is ignored, which saves a rebuild of the table and
        // the picture.
        if (u != s_u32SonarGamma) {
            s_u32SonarGamma = u;
            s_vSteps(G2 | T | F | R);
        }
        return TRUE;
    case FCID("SSWF"): s_u8PalebandLevel = static_cast<U8>(u); s_vSteps(G2 | T | F | R); return TRUE;
    case FCID("SSBV"):
        // A value beyond the last known mode falls back to 0 instead of being cast to a mode that
        // does not exist.
        g_tHistInfo.SonarViewInfo.BottomView = static_cast<POST_PROCESS_MODE>(u <= POST_PROCESS_SIDESCAN ? u : 0);
        s_vSteps(G2 | T | F | R);
        return TRUE;
    case FCID("STVG"):
        g_tHistInfo.s_bSelectTvgView = s_bBool(v);
        // The sensitivity depends on this switch as well as on "SSS2", so it is worked out again
        // from the stored setting. Take the 10 as the default when there is none.
        g_tHistInfo.s_u8FullScreenSensitivity200kHz = u8FullScreenSensitivity(
            T_N_HISTORY_u32Setting(FCID("SSS2"), 10), g_tHistInfo.s_bSelectTvgView, g_tHistInfo.s_bFlasherICEOn);
        s_vSteps(G2 | T | F | R);
        return TRUE;
    case FCID("SA2D"): g_tHistInfo.s_u32AmplitudeAdjust = u; s_vSteps(T | F | R); return TRUE;
    case FCID("SSPL"):
        T_N_HISTORY_vSet2DColorTable(u);
        s_vGrey2D();
        // The colour columns belong to the intake, which colours and reads
        // them on the process task: it blanks them itself.
        g_tHistAtomic.bBlankColourColumns = TRUE;
        s_vSteps(T | F | R);
        return TRUE;
    case FCID("SSSS"): s_s32SideScanSensitivity = s; s_vSteps(GS | T | F | R); return TRUE;
    case FCID("SSGC"): g_tHistInfo.s_u32SIGammaCorrection = u; s_vSteps(GS | T | F | R); return TRUE;
    case FCID("SDSS"): s_s32KeelsightSensitivity = s; s_vSteps(GD | T | F | R); return TRUE;
    case FCID("SDSC"): g_tHistInfo.s_u32DIColor = u; s_vSteps(GD | T | F | R); return TRUE;
    case FCID("SDGC"): g_tHistInfo.s_u32DIGammaCorrection = u; s_vSteps(GD | T | F | R); return TRUE;
    case FCID("SDSN"):
        if (u != s_u32KeelsightContrast) {
            s_u32KeelsightContrast = u;
            // A new contrast puts the gamma back to 10. The copy is changed before the write, and
            // this is the one place that changes it, so the grey table built next already uses 10.
            if (s_u32KeelsightGamma != 10) {
                s_u32KeelsightGamma = 10;
                s_vWriteU32(FCID("SDSG"), 10);
            }
            s_vSteps(GD | T | F | R);
        }
        return TRUE;
    case FCID("SDSL"): g_tHistInfo.s_u32KeelsightFilter = std::min<U32>(u, 3); s_vSteps(GD | T | F | R); return TRUE;
    case FCID("SDIF"):
        // A frequency the transducer model does not support is dropped: the previous key stays in
        // use and the stored setting is not corrected.
        if (s_bFrequencyAccepted(u) != FALSE) {
            s_fcidDIFreq = u;
            s_vSteps(GD | T | F | R);
        }
        return TRUE;
    case FCID("SSIF"):
        if (s_bFrequencyAccepted(u) != FALSE) {
            T_N_HISTORY_vSetDIBeamBlend();
            s_fcidSIFreq = u;
            s_vSteps(GS | T | F | R);
        }
        return TRUE;
    case FCID("SITM"): g_tHistInfo.s_bTerrainMode = s_bBool(v); s_vSteps(T); return TRUE;
    case FCID("SDLN"): g_tHistInfo.s_bDrawDepthLine = s_bBool(v); s_vSteps(T); return TRUE;
    case FCID("SSDL"):
        // At most nine depth lines. The DI zoom window is refreshed as well; the other windows get
        // no step from this notice.
        g_tHistInfo.SonarViewInfo.u32DepthLines = std::min<U32>(u, 9);
        g_tHistView.DiZoomWin.bForceUpdate = TRUE;
        return TRUE;
    case FCID("SSCI"): g_tHistInfo.SonarViewInfo.bColorIntensityBar = s_bBool(v); return TRUE;
    case FCID("SSFI"): g_tHistInfo.SonarViewInfo.bFishID = s_bBool(v); return TRUE;
    case FCID("SSFA"): g_tHistInfo.s_FishAlarmSize = static_cast<FISH_SIZE_ALARM>(std::min<U32>(u, 3)); return TRUE;
    case FCID("SSSP"): g_tHistInfo.SonarViewInfo.u32ChartSpeed = u; return TRUE;
    case FCID("SCFB"):
        g_tHistInfo.s_bFrequencyLabelOn = s_bBool(v);
        // With the label off, the drawing functions return before they reach "CCLO", so the flag
        // has to be cleared here.
        if (s_bBool(v) == FALSE) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("CCLO"), FALSE, P_NORMAL);
        }
        return TRUE;
    case FCID("SSZB"): s_s32ZoomBias = s; return TRUE;
    case FCID("SMDI"): s_u32MaxDI = u; return TRUE;
    case FCID("SCIC"): s_bImagingDIChirpable = s_bBool(v); return TRUE;
    case FCID("SCJC"): s_bImagingSIChirpable = s_bBool(v); return TRUE;
    case FCID("SLNG"): s_u32OldLang = u; g_tHistView.s_bDiEnhanceModeNeedsInit = TRUE; return TRUE;
    case FCID("CSPD"): fCurrentPingDepthMetres = v.fVal; return TRUE;
    // The ping mode is selected again on each depth notice, after the new depth is stored.
    case FCID("IDEP"): g_tHistInfo.s_fCurrentDepth = v.fVal; s_vSteps(P); return TRUE;
    case FCID("SDIP"):
        // The DI pings source restricts the depth source, never itself: the
        // other cross-check reads its argument as a depth source and would
        // take "DI" for the 2-D element and put "2D+DI" back.
        g_tHistInfo.s_u32DIPingsSource = u;
        S_TRANSDUCER_vCrossCheckDigitalDepthSource(u);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN s_bRangeSetting(FOURCHARID fcid, DB_DATA_TYPE v)
{
    switch (fcid) {
    case FCID("SSS5"):
        // "SSS5" and "SSS8" share one beam's gain. Up to 50000 Hz the first one applies, from
        // 83000 Hz the second; for a frequency between these neither does, though both are stored.
        s_vSteps(s_u32RelativeGain(v.s32Val, &s_s8RelativeGainSetting50kHz,
                                   S_TRANSDUCER_u32LFBeamFrequencyHertz() <= 50000 ? TRUE : FALSE));
        return TRUE;
    case FCID("SSS8"):
        s_vSteps(s_u32RelativeGain(v.s32Val, &s_s8RelativeGainSetting83kHz,
                                   S_TRANSDUCER_u32LFBeamFrequencyHertz() >= 83000 ? TRUE : FALSE));
        return TRUE;
    case FCID("SSS4"):
        db_s32SidebeamSensitivity = v.s32Val;
        // Transducer 15 takes its gain from this setting by the same rule of five steps around 30,
        // held within an S8: 5 gives 55 and 20 gives 127. For other transducers the gain is put
        // back to 0.
        g_tHistInfo.s_sBeamInfo[0].s8Gain = S_TRANSDUCER_u8CurrentTransducer() == 15
                                    ? static_cast<S8>(std::clamp<S32>(v.s32Val * 5 + 30, -128, 127)) : 0;
        if (S_TRANSDUCER_u8CurrentTransducer() == g_tHistInfo.s_db_TransducerSelect) {
            s_vSteps(T | F | R);
        }
        return TRUE;
    case FCID("SSLD"): s_vLowerRange(v.fVal); return TRUE;
    case FCID("SSUD"): s_vUpperRange(v.fVal); return TRUE;
    case FCID("SUDP"): s_vDepthUnits(v.u32Val); return TRUE;
    case FCID("SSWA"):
        // Metres per second, for salt or fresh water. Depths follow from the speed, so the
        // automatic range and the displayed ranges are worked out again.
        g_u32SpeedOfSoundInWater = v.u32Val != 0 ? 1500 : 1463;
        s_vSteps(A | D);
        return TRUE;
    case FCID("SSZL"):
        // Stored in any view, so that a zoom view opened later finds it; the zoom range is set up
        // now just if one is showing.
        g_tHistInfo.SonarViewInfo.u32ZoomLevel = std::min<U32>(v.u32Val, 3);
        if (s_bInZoomView() != FALSE) {
            vSetupZoomRange(FALSE, 0);
        }
        return TRUE;
    case FCID("SSBR"):
        g_tHistInfo.SonarViewInfo.fBottomRange = v.fVal;
        if (s_bInZoomView() != FALSE) {
            vSetupZoomRange(FALSE, 0);
        }
        return TRUE;
    case FCID("SSBL"):
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = s_bBool(v);
        if (s_bInZoomView() != FALSE) {
            vSetupZoomRange(TRUE, 0);
        }
        vSetupZoomLevelOrBottomRangeMenu();
        // The argument is the opposite of the new state: TRUE when bottom lock has been switched
        // off.
        vHandlResetBottomAndShowCursorMenu(s_bBool(v) == FALSE ? TRUE : FALSE);
        return TRUE;
    case FCID("SIOL"): g_tHistInfo.s_fSIRangeLeftOffset = v.fVal; vSetSideBeamRange(); return TRUE;
    case FCID("SIOR"): g_tHistInfo.s_fSIRangeRightOffset = v.fVal; vSetSideBeamRange(); return TRUE;
    case FCID("SSSR"): vSetSideBeamRange(); vMenuSideScanRangeOffset(v.u32Val >= 16 ? TRUE : FALSE); return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN s_bWindowSetting(FOURCHARID fcid, DB_DATA_TYPE v)
{
    const U32 u = v.u32Val;
    if (s_bOneOf(fcid, {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"), FCID("SC54"), FCID("SIS1"),
                        FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")}) != FALSE) {
        // The value in the notice is not used. The check reads the box settings itself, because
        // the answer depends on five of them together.
        s_vDataBoxCheck(FALSE);
        return TRUE;
    }
    if (s_bOneOf(fcid, {FCID("SZC1"), FCID("SZD2"), FCID("SZS2"), FCID("SZD3"), FCID("SZC4"), FCID("SZDH"),
                        FCID("SZCS"), FCID("SZDS"), FCID("SZDZ")}) != FALSE) {
        // These settings change the zoom window's layout, so the DI zoom window must be refreshed
        // besides the new window set-up.
        g_tHistView.DiZoomWin.bForceUpdate = TRUE;
        s_vSteps(W | T);
        return TRUE;
    }
    switch (fcid) {
    case FCID("SDBO"):
        g_tHistInfo.s_eDataBoxOption = static_cast<DATA_BOXES_OPTION>(std::min<U32>(u, DATA_BOXES_ON));
        // Forced, because the option moves the windows and depth lines even when the content of
        // the boxes stays the same.
        s_vDataBoxCheck(TRUE);
        return TRUE;
    case FCID("SIRO"): s_vSteps(W | T); return TRUE;
    case FCID("SSWL"):
        g_tHistInfo.db_u32SideBeamViewLower = u32SideBeamChoice(u);
        s_vSteps(W | P | T | F | R);
        return TRUE;
    case FCID("SSWU"):
        g_tHistInfo.db_u32SideBeamViewUpper = u32SideBeamChoice(u);
        s_vSteps(W | P | T | F | R);
        return TRUE;
    case FCID("SSWV"): g_tHistInfo.db_u32SideBeamView = u32SideBeamChoice(u); s_vSteps(W | P | T | F | R); return TRUE;
    case FCID("SSQL"):
        g_tHistInfo.SonarViewInfo.eQuadLayout = static_cast<QUAD_LAYOUT>(std::min<U32>(u, QUAD_LAYOUT_3_PANE_SLANTED));
        // The layout is stored in any case but costs a new set-up just in the view that uses it.
        // The combo sizes below follow the same pattern.
        if (g_tHistInfo.CurrentView == SONAR_SIDEVIEW_AND_DOWN) {
            s_vSteps(W | T | F);
        }
        return TRUE;
    case FCID("CSCH"): case FCID("CSCW"):
        (fcid == FCID("CSCH") ? g_tHistInfo.db_u32ComboViewSonarWindowHeight
                              : g_tHistInfo.db_u32ComboViewSonarWindowWidth) = u;
        if (g_tHistInfo.CurrentView == 51 || g_tHistInfo.CurrentView == 69 || g_tHistInfo.CurrentView == 59) {
            s_vSteps(W | T | F);
        }
        return TRUE;
    case FCID("SDBW"):
        // The view number is cast so that the key search can serve for plain numbers too; no key
        // is meant here.
        if (s_bOneOf(static_cast<FOURCHARID>(g_tHistInfo.CurrentView), {23, 26, 39, 40, 41, 53, 59}) != FALSE) {
            s_vSteps(W | T | F);
        }
        return TRUE;
    case FCID("SSRW"): g_tHistInfo.SonarViewInfo.u32RTSWidth = u; s_vSteps(T); return TRUE;
    case FCID("SZRW"): g_tHistInfo.s_u32SonarZoomRtsWidth = u; s_vSteps(T); return TRUE;
    case FCID("SFRW"):
        g_tHistInfo.s_u32SonarFlasherZoomRtsWidth = u;
        log_me("[%d]%s: (flasher/zoom view) RTS window type = %d", __LINE__, "vHandleNewData", static_cast<int>(u));
        s_vSteps(T);
        return TRUE;
    case FCID("SSZW"): g_tHistInfo.s_u32UnZoomedWidth = u; s_vSteps(W | T); return TRUE;
    case FCID("SSRF"):
        g_tHistInfo.s_u32FlasherRTS = u;
        log_me("[%d]%s: RTS flasher type = %d", __LINE__, "vHandleNewData", static_cast<int>(u));
        s_vSteps(T);
        return TRUE;
    case FCID("SSRT"): g_tHistInfo.s_fRtsWidthMultiplier = v.fVal; s_vSteps(T); return TRUE;
    case FCID("SZRT"): g_tHistInfo.s_fZoomViewRtsWidthMultiplier = v.fVal; s_vSteps(T); return TRUE;
    case FCID("SFRT"): g_tHistInfo.s_fFlasherZoomViewRtsWidthMultiplier = v.fVal; s_vSteps(T); return TRUE;
    case FCID("SSSV"): s_vBeamSelect(u); return TRUE;
    case FCID("CVEW"): s_vView(static_cast<LAYER_ID>(v.s32Val)); return TRUE;
    case FCID("CVAS"):
        vCheckKeyRegistration(g_tHistInfo.CurrentView, static_cast<SPLIT_WINDOW_TYPE>(UNKNOWN_SPLIT));
        vMakeCursorInactive();
        return TRUE;
    case FCID("SSEN"):
        db_SonarEnabled = s_bBool(v);
        // Switching sonar off enables transducer 0 and leaves the selected id stored, so switching
        // it on again finds the same transducer.
        S_TRANSDUCER_vEnable(s_bBool(v) != FALSE ? static_cast<U8>(g_tHistInfo.s_db_TransducerSelect & 0xFF) : 0);
        s_vSteps(P);
        return TRUE;
    case FCID("SSTS"): s_vSelectTransducer(u); return TRUE;
    case FCID("LSTS"):
        // Stopped and started again on each notice, so the full period of 2000 runs from the
        // latest change and a quick run through the choices does not fire in between.
        L_TIMER_Stop(T_N_HISTORY_pTransducerSelectionTimer());
        L_TIMER_Start(T_N_HISTORY_pTransducerSelectionTimer(), 2000, 2000, SEMA_TIMER_TRANSELECTION);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOLEAN s_bSonarEnabled(void) { return db_SonarEnabled; }

// Limits the setting to 1 to 20 and adds 4 when both flags are set, so the result lies between 1
// and 24: 0 gives 1, and 30 with both flags gives 24.
U8 u8FullScreenSensitivity(U32 u32Setting, BOOLEAN bSelectTvgView, BOOLEAN bIceMode)
{
    const U32 u32Base = std::clamp<U32>(u32Setting, 1, 20);
    return static_cast<U8>(bSelectTvgView != FALSE && bIceMode != FALSE ? u32Base + 4 : u32Base);
}

U32 u32SideBeamChoice(U32 u32Value) { return u32Value > SIDE_BEAM_BOTH ? SIDE_BEAM_BOTH : u32Value; }

U8 u8BeamSelect(U32 u32Value)
{
    // The beam selections the sonar view knows; anything else becomes 1 rather than reaching the
    // window set-up.
    return u32Value == 0 || u32Value == 1 || u32Value == 5 || u32Value == BEAM_NONE ? static_cast<U8>(u32Value) : 1;
}

// Gives the smallest span a depth range may have, chosen for each unit and converted to metres:
// two fathoms are about 3.66 m. For an unknown unit it returns FALSE and leaves *pfMetres alone,
// which is why s_vDepthUnits calls it again with metres.
BOOLEAN bMinimumDepthRange(UNIT_TYPE eUnits, float *pfMetres)
{
    double dSpan = 0.0;
    switch (eUnits) {
    case U_METRES: dSpan = 2.125; break;
    case U_FEET: dSpan = 2.5625; break;
    case U_FATHOMS: dSpan = 2.0; break;
    default: return FALSE;
    }
    *pfMetres = static_cast<float>(dConvertToInternal(dSpan, D_DEPTH, eUnits));
    return TRUE;
}

void T_N_HISTORY_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    const FOURCHARID fcid = pMsg->FourCharId;
    const DB_DATA_TYPE v = pMsg->dbValue;
    // This part sees each notice before the tables below do, whichever of them takes it.
    T_N_HISTORY_vVozirNotice(fcid, v);
    // The tables are asked in turn and the first to know the key ends the search. The band and ice
    // settings get what is left.
    if (s_bPictureSetting(fcid, v) != FALSE || s_bRangeSetting(fcid, v) != FALSE ||
        s_bWindowSetting(fcid, v) != FALSE) {
        return;
    }
    (void)T_N_HISTORY_bDodidSetting(fcid, v);
}

// ---- Ice mode, DODID bands and the transducer's defaults ----
// The zoom views' strip settings, read by the zoom renderer.

namespace {

// The two settings that hold the lower and upper edge of one band. The key in a notice tells which
// edge has moved.
struct BAND_KEYS {
    FOURCHARID fcidLow, fcidHigh;
};

// Ice DODID bands per cone angle (ICE_CONE_ANGLE order: 15/21, 21, 15 degrees).
constexpr BAND_KEYS kIceBandKeys[3] = {{FCID("SCF5"), FCID("SCF6")}, {FCID("SCF3"), FCID("SCF4")},
                                       {FCID("SCF1"), FCID("SCF2")}};
// The rows follow the same cone angle order as kIceBandKeys above and kIceBandNames below; one
// index serves the three tables, so they must be changed together.
constexpr ICE_BAND_LIMITS kIceBandLimits[3] = {{240, 140}, {210, 130}, {250, 170}};
constexpr const char *kIceBandNames[3] = {"15/21", "21", "15"};

// Interference-rejection steps 1 to 6: the fixed high band, kHz.
constexpr U32 kIrBands[6][2] = {{210, 240}, {135, 175}, {220, 250}, {140, 180}, {215, 245}, {130, 170}};

// Id 32 is not among them. T_N_HISTORY_vGet2DFreqencyString holds the same list of ids for its
// label, so a new ice transducer has to be added in both places.
BOOLEAN s_bIceTransducer(U32 u32Id) { return (u32Id >= 27 && u32Id <= 31) || (u32Id >= 33 && u32Id <= 37); }

// The 2-D and imaging DODID band pairs whose edges are kept in order.
constexpr BAND_KEYS kBandPairs[] = {
    {FCID("SCLL"), FCID("SCLU")}, {FCID("SCML"), FCID("SCMU")}, {FCID("SCHL"), FCID("SCHU")},
    {FCID("SCTL"), FCID("SCTU")}, {FCID("SC2L"), FCID("SC2U")}, {FCID("SC4L"), FCID("SC4U")},
    {FCID("SC8L"), FCID("SC8U")}, {FCID("SCBL"), FCID("SCBU")}, {FCID("SCEL"), FCID("SCEU")},
    {FCID("SCFL"), FCID("SCFU")}};
// Kept apart from the pairs above because these edges are stored as floats in MHz and not as whole
// kHz.
constexpr BAND_KEYS kMhzPairs[] = {{FCID("SC1L"), FCID("SC1U")}, {FCID("SCAL"), FCID("SCAU")}};

void s_vWriteFrequency(FOURCHARID fcid, U32 u32Khz)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, u32Khz, P_NORMAL, D_FREQUENCY, nullptr, 0);
}

void s_vWriteMhz(FOURCHARID fcid, float fMhz)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, fMhz, P_NORMAL, D_FREQUENCY, nullptr, 0);
}

void s_vHighBand(U32 u32Low, U32 u32High)
{
    s_vWriteFrequency(FCID("SCHL"), u32Low);
    s_vWriteFrequency(FCID("SCHU"), u32High);
}

// The 2-D DODID high band ("SCHL"/"SCHU", the user's "High Start
// Frequency" and its upper edge) is a stored setting of its own. Only an
// ice transducer takes it from the cone angle or the rejection step, and
// only when one of them really changes: their notices come at every start
// with the stored value, and answering those would replace the user's band
// at every start (the ping task sets an ice transducer's band at its start).
BOOLEAN s_bIceBandChange(BOOLEAN bChanged)
{
    return bChanged != FALSE && s_bIceTransducer(g_tHistInfo.s_db_TransducerSelect) != FALSE ? TRUE : FALSE;
}

void s_vConeAngle(U32 u32Angle)
{
    // Limited to 2 because the angle indexes the three-row ice tables. The comparison comes before
    // the copy is replaced; afterwards there would be no change to see.
    const U32 u32New = std::min<U32>(u32Angle, 2);
    const BOOLEAN bChanged = u32New != g_tHistInfo.s_eConeAngleSelection ? TRUE : FALSE;
    g_tHistInfo.s_eConeAngleSelection = u32New;
    log_me("[%d]%s: s_eConeAngleSelection = %d", __LINE__, "vHandleNewData",
           static_cast<int>(g_tHistInfo.s_eConeAngleSelection));
    // While a rejection step is active its fixed band applies, so a new cone angle leaves the high
    // band alone. With step 0 the band comes from the settings of the new angle.
    if (g_tHistInfo.s_eInterferenceRejection == 0 && s_bIceBandChange(bChanged) != FALSE) {
        U32 u32Low = 0, u32High = 0;
        vInterferenceRejectionBand(0, g_tHistInfo.s_eConeAngleSelection, &u32Low, &u32High);
        s_vHighBand(u32Low, u32High);
    }
}

void s_vInterferenceRejection(U32 u32Value)
{
    const BOOLEAN bChanged = u32Value != g_tHistInfo.s_eInterferenceRejection ? TRUE : FALSE;
    g_tHistInfo.s_eInterferenceRejection = u32Value;
    S_TRANSDUCER_vUpdateICEMenus(1, u32Value == 0 ? TRUE : FALSE, u32Value);
    log_me("[%d]%s: s_eInterferenceRejection = %d", __LINE__, "vHandleNewData", static_cast<int>(u32Value));
    // A rejection step is a fixed band, so the setting behind s_bLocalVozirOn is switched on with
    // it. Going back to step 0 does not switch it off.
    if (u32Value != 0) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SCFE"), TRUE, P_NORMAL);
    }
    if (s_bIceBandChange(bChanged) != FALSE) {
        // Step 3 gives 220 to 250 kHz; step 0 goes back to the stored band of the current cone
        // angle.
        U32 u32Low = 0, u32High = 0;
        vInterferenceRejectionBand(u32Value, g_tHistInfo.s_eConeAngleSelection, &u32Low, &u32High);
        s_vHighBand(u32Low, u32High);
    }
}

// One edge of an ice band changed: both edges are read as they stand now,
// never from the notice. The clamp's own writes come back to this task as
// notices, and by then a notice may carry a value the clamp has already
// replaced; taking it for new would undo the clamp, whose write would undo
// that in turn, for ever. As they stand, the edges are in order after one
// clamp, and the notices of its writes find nothing to change.
void s_vIceBand(U32 u32Angle, BOOLEAN bLow)
{
    const BAND_KEYS &keys = kIceBandKeys[u32Angle];
    const U32 u32OldLow = T_N_HISTORY_u32Setting(keys.fcidLow);
    const U32 u32OldHigh = T_N_HISTORY_u32Setting(keys.fcidHigh);
    U32 u32Low = u32OldLow;
    U32 u32High = u32OldHigh;
    vClampIceBand(&kIceBandLimits[u32Angle], bLow, &u32Low, &u32High);
    // Just an edge the clamp has moved is written back, so an edge already in order causes no
    // further notice.
    if (u32Low != u32OldLow) {
        log_me("[%d]%s: %s degree low setting to %d", __LINE__, "vHandleNewData", kIceBandNames[u32Angle],
               static_cast<int>(u32Low));
        s_vWriteFrequency(keys.fcidLow, u32Low);
    }
    if (u32High != u32OldHigh) {
        log_me("[%d]%s: %s degree upper setting to %d", __LINE__, "vHandleNewData", kIceBandNames[u32Angle],
               static_cast<int>(u32High));
        s_vWriteFrequency(keys.fcidHigh, u32High);
    }
    const U32 u32Id = g_tHistInfo.s_db_TransducerSelect;
    // Transducer 27 counts just while interference rejection is off, since a rejection step gives
    // it a fixed band. The other ids take the cone's band whatever the step.
    const BOOLEAN bUses = ((u32Id >= 28 && u32Id <= 31) || (u32Id >= 33 && u32Id <= 37) ||
                           (u32Id == 27 && g_tHistInfo.s_eInterferenceRejection == 0)) ? TRUE : FALSE;
    if (bUses != FALSE && g_tHistInfo.s_eConeAngleSelection == u32Angle) {
        // The edge named by the notice is copied to the high band, and so is the other if the
        // clamp moved it. If the low edge rises to 200 over a high edge of 180 and stays within
        // its limit, both become 200 and both are written.
        if (u32Low != u32OldLow || bLow != FALSE) {
            s_vWriteFrequency(FCID("SCHL"), u32Low);
        }
        if (u32High != u32OldHigh || bLow == FALSE) {
            s_vWriteFrequency(FCID("SCHU"), u32High);
        }
    }
}

// A band edge: stored, and its partner moved along unless a transducer
// change has just written a new pair (whose edges arrive one at a time).
void s_vBandEdge(const BAND_KEYS &keys, BOOLEAN bLow, U32 u32Value)
{
    if (s_bTransducerChanged != FALSE) {
        return;
    }
    const U32 u32Partner = T_N_HISTORY_u32Setting(bLow != FALSE ? keys.fcidHigh : keys.fcidLow);
    // A low edge of 230 over a high edge of 225 takes the high edge along to 230. Equal edges are
    // in order, so the notice of that write finds nothing more to move.
    if (bLow != FALSE && u32Value > u32Partner) {
        s_vWriteFrequency(keys.fcidHigh, u32Value);
    } else if (bLow == FALSE && u32Value < u32Partner) {
        s_vWriteFrequency(keys.fcidLow, u32Value);
    }
}

void s_vMhzEdge(const BAND_KEYS &keys, BOOLEAN bLow, float fValue)
{
    if (s_bTransducerChanged != FALSE) {
        return;
    }
    float fPartner = 0.0f;
    (void)H_DATABASE_bFetchFloat(bLow != FALSE ? keys.fcidHigh : keys.fcidLow, &fPartner, nullptr, nullptr);
    // Compared in whole kHz, so that tiny float differences do not count as a crossing: 1.15 and
    // 1.1504 are both 1150. The partner is written with the rounded value.
    const U32 u32Value = static_cast<U32>(fValue * 1000.0f + 0.5f);
    const U32 u32Partner = static_cast<U32>(fPartner * 1000.0f + 0.5f);
    if ((bLow != FALSE && u32Value > u32Partner) || (bLow == FALSE && u32Value < u32Partner)) {
        s_vWriteMhz(bLow != FALSE ? keys.fcidHigh : keys.fcidLow, static_cast<float>(u32Value) * 0.001f);
    }
}

// The way back from the choice made in s_vVozirSwitch: 11, 12 and 17 mean the low beam, 13 the 200
// kHz beam and 14 to 16 both together. Any other type falls back on the stored beam selection.
U8 s_u8BeamSelectFromType(U32 u32Type)
{
    switch (u32Type) {
    case 11: case 12: case 17: return 0;
    case 14: case 15: case 16: return 5;
    case 13: return 1;
    default: return u8BeamSelect(T_N_HISTORY_u32Setting(FCID("SSSV"), 1));
    }
}

BOOLEAN s_bLowGroup(U32 u32Id) { return u32Id == 4 || u32Id == 5 || u32Id == 18 || u32Id == 19 || u32Id == 22 || u32Id == 25; }

void s_vVozirSwitch()
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CCLO"), FALSE, P_NORMAL);
    const U32 u32Id = T_N_HISTORY_u32Setting(FCID("SSTS"));
    S_TRANSDUCER_vUpdateBeamSelect(u32Id);
    // Switched on, the beam selection is turned into a type; switched off, the last type is turned
    // back into a beam selection. For the low beam, transducer 15 gives 17, transducer 4 gives 11
    // and transducer 21 gives 12.
    if (s_bLocalVozirOn != FALSE) {
        U32 u32Type = 13;
        if (g_tHistInfo.s_beamSelect == 0) {
            u32Type = u32Id == 15 ? 17 : s_bLowGroup(u32Id) != FALSE ? 11 : 12;
        } else if (g_tHistInfo.s_beamSelect == 5) {
            u32Type = s_bLowGroup(u32Id) != FALSE ? 15 : 16;
        }
        s_vWriteU32(FCID("SCFT"), u32Type);
    } else {
        g_tHistInfo.s_beamSelect = s_u8BeamSelectFromType(s_u32VozirType);
        s_vWriteU32(FCID("SSSV"), g_tHistInfo.s_beamSelect);
    }
}

// The ice mode as the rest of the unit reads it: the low byte of the value
// (H_DATABASE_bFetchBoolean), true when not 0. The copy of the setting was
// read that way at start; comparing it with the value read any other way
// (2 as 2 against 1) would find a change where there is none, and a change
// restarts the unit, whose next start would find it again.
BOOLEAN s_bIceOn(U32 u32Value) { return (u32Value & 0xFF) != 0 ? TRUE : FALSE; }

void s_vIceMode(BOOLEAN bOn)
{
    // Both sides are brought to TRUE or FALSE before they are compared, so a notice that repeats
    // the current mode changes nothing.
    if (bOn == (g_tHistInfo.s_bFlasherICEOn != FALSE ? TRUE : FALSE)) {
        return;
    }
    g_tHistInfo.s_bFlasherICEOn = bOn;
    // Set before the transducer is written, so that the notice of that write renews the band
    // defaults even if the default transducer is the one in use.
    s_bIceModeChanged = TRUE;
    s_vWriteU32(FCID("SSTS"), S_TRANSDUCER_u32GetDefaultTransducer());
    T_N_HISTORY_vRegisterDatabaseItems(TRUE);
    // Ice mode starts with beam selection 1 and the type that belongs to it, 13. Leaving ice mode
    // does not touch these two.
    if (bOn != FALSE) {
        s_vWriteU32(FCID("SSSV"), 1);
        s_vWriteU32(FCID("SCFT"), 13);
    }
    // Signalled before the restart is asked for below, since the new mode has to outlive the
    // restart.
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    log_me("[%d]%s: ice mode change done", __LINE__, "vHandleNewData");
    U32 u32State = 0;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    if (u32State != STATE_POINT_OF_SALE) {
        log_me("[%d]%s: not in point of sale, reboot, s_u32SystemState %d, u32SystemState %d", __LINE__,
               "vHandleNewData", static_cast<int>(u32State), static_cast<int>(u32State));
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CSIC"), TRUE, P_NORMAL);
    }
}

} // namespace

// Steps 1 to 6 give a fixed band from the table. 0, or a step beyond 6, gives the stored band of
// the cone angle, with the angle held at 2 so that it cannot leave the table. Both pointers must
// be valid.
void vInterferenceRejectionBand(U32 u32Setting, U32 u32ConeAngle, U32 *pu32Low, U32 *pu32High)
{
    if (u32Setting >= 1 && u32Setting <= 6) {
        *pu32Low = kIrBands[u32Setting - 1][0];
        *pu32High = kIrBands[u32Setting - 1][1];
        return;
    }
    const BAND_KEYS &keys = kIceBandKeys[std::min<U32>(u32ConeAngle, 2)];
    *pu32Low = T_N_HISTORY_u32Setting(keys.fcidLow);
    *pu32High = T_N_HISTORY_u32Setting(keys.fcidHigh);
}

// Keeps the edge that was changed and moves the other to it, unless the changed edge passes its
// limit; then both go to the limit. With a low limit of 250, a low edge of 260 gives 250 and 250,
// while 230 over a high edge of 220 gives 230 and 230.
void vClampIceBand(const ICE_BAND_LIMITS *pLimits, BOOLEAN bLowChanged, U32 *pu32Low, U32 *pu32High)
{
    if (bLowChanged != FALSE) {
        if (*pu32Low >= pLimits->u32LowAtMost) {
            *pu32Low = *pu32High = pLimits->u32LowAtMost;
        } else if (*pu32Low > *pu32High) {
            *pu32High = *pu32Low;
        }
    } else {
        if (*pu32High <= pLimits->u32HighAtLeast) {
            *pu32Low = *pu32High = pLimits->u32HighAtLeast;
        } else if (*pu32High < *pu32Low) {
            *pu32Low = *pu32High;
        }
    }
}

// Swaps the edges instead of moving one: 240 and 210 become 210 and 240. Equal edges stay as they
// are.
void vOrderedBand(U32 *pu32Low, U32 *pu32High)
{
    if (*pu32Low > *pu32High) {
        std::swap(*pu32Low, *pu32High);
    }
}

// Makes the next transducer notice count as the first after start: it writes no defaults and
// raises no warning.
void T_N_HISTORY_vTransducerAsAtStart(void) { s_u32SSTSUpdateTransducer = 0; }

// Writes the bands a newly selected transducer starts with and so replaces the user's own. It
// splits the ids into those below 19, the ice transducers and the rest for the 2-D bands, then
// picks the imaging bands by id. s_vSelectTransducer calls it after start, when the id or the ice
// mode has changed.
void T_N_HISTORY_vWriteDodidDefaults(U32 u32Id, U32 u32ConeAngle, U32 u32InterferenceRejection)
{
    if (u32Id < 19) {
        s_vWriteFrequency(FCID("SCLL"), 40);
        s_vWriteFrequency(FCID("SCLU"), 60);
        s_vWriteFrequency(FCID("SCML"), 75);
        s_vWriteFrequency(FCID("SCMU"), 95);
        const bool bLow = u32Id == 4 || u32Id == 5 || u32Id == 8 || u32Id == 18;
        // Transducer 4 gets 180 to 220, transducer 15 gets 185 to 225, and others below 19 without
        // an exception get 175 to 225.
        s_vHighBand(bLow ? 180 : u32Id == 15 ? 185 : 175, bLow ? 220 : 225);
        s_vWriteFrequency(FCID("SCTL"), 440);
        s_vWriteFrequency(FCID("SCTU"), 490);
    } else if (s_bIceTransducer(u32Id) != FALSE) {
        s_vWriteU32(FCID("SSSV"), 1);
        s_vWriteU32(FCID("SCFT"), 13);
        // These values stay in force just for transducer 27 with a rejection step above 6.
        U32 u32Low = 140, u32High = 240;
        // Transducer 27 alone follows the rejection step here; step 3 gives it 220 to 250. The
        // other ice transducers get the stored band of the cone angle even if a step is passed in.
        if (u32Id != 27 || u32InterferenceRejection == 0) {
            vInterferenceRejectionBand(0, u32ConeAngle, &u32Low, &u32High);
        } else {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("SCFE"), TRUE, P_NORMAL);
            if (u32InterferenceRejection <= 6) {
                vInterferenceRejectionBand(u32InterferenceRejection, u32ConeAngle, &u32Low, &u32High);
            }
        }
        s_vHighBand(u32Low, u32High);
    } else {
        s_vWriteFrequency(FCID("SCLL"), 40);
        s_vWriteFrequency(FCID("SCLU"), 60);
        s_vWriteFrequency(FCID("SCML"), 75);
        s_vWriteFrequency(FCID("SCMU"), 95);
        s_vHighBand(175, 225);
        s_vWriteFrequency(FCID("SCTL"), 410);
        s_vWriteFrequency(FCID("SCTU"), 500);
    }
    // Transducers 19 and 20 start on the low beam, 21 and the ice transducers on selection 1. For
    // the remaining ids the user's beam selection is kept.
    if (u32Id == 19 || u32Id == 20) {
        s_vWriteU32(FCID("SSSV"), 0);
    } else if (u32Id == 21 || s_bIceTransducer(u32Id) != FALSE) {
        s_vWriteU32(FCID("SSSV"), 1);
    }
    s_vWriteFrequency(FCID("SC2L"), 210);
    s_vWriteFrequency(FCID("SC2U"), 300);
    // Mind the order when adding a row: the 1200 pair names its upper edge first, the 455 and 800
    // pairs their lower edge. The first pair is in MHz, the others in kHz.
    struct IMAGING { float f1200Upper, f1200Low; U32 u32L455, u32U455, u32L800, u32U800; bool b800; };
    const IMAGING di = (u32Id == 30 || u32Id == 31 || u32Id == 35 || u32Id == 36) ? IMAGING{1.2f, 1.1f, 435, 535, 800, 860, true}
                       : u32Id == 33 ? IMAGING{1.15f, 1.075f, 440, 500, 0, 0, false}
                       : u32Id == 37 ? IMAGING{1.175f, 1.075f, 420, 520, 790, 850, true}
                                     : IMAGING{1.275f, 1.15f, 405, 535, 780, 860, true};
    s_vWriteMhz(FCID("SC1U"), di.f1200Upper);
    s_vWriteMhz(FCID("SC1L"), di.f1200Low);
    s_vWriteFrequency(FCID("SC4L"), di.u32L455);
    s_vWriteFrequency(FCID("SC4U"), di.u32U455);
    // A transducer without this band has zeros in its row. They are not written, so the stored
    // edges stay as they were.
    if (di.b800) {
        s_vWriteFrequency(FCID("SC8L"), di.u32L800);
        s_vWriteFrequency(FCID("SC8U"), di.u32U800);
    }
    s_vWriteFrequency(FCID("SCBL"), 210);
    s_vWriteFrequency(FCID("SCBU"), 300);
    // The side-imaging bands are chosen separately because the exceptions differ: id 34 lacks the
    // 800 band here, while for down imaging it is id 33.
    const IMAGING si = (u32Id == 31 || u32Id == 36) ? IMAGING{1.175f, 1.05f, 405, 505, 780, 840, true}
                       : u32Id == 37 ? IMAGING{1.125f, 1.025f, 400, 500, 790, 850, true}
                       : u32Id == 34 ? IMAGING{1.15f, 1.075f, 440, 500, 0, 0, false}
                                     : IMAGING{1.275f, 1.15f, 405, 535, 780, 860, true};
    s_vWriteMhz(FCID("SCAU"), si.f1200Upper);
    s_vWriteMhz(FCID("SCAL"), si.f1200Low);
    s_vWriteFrequency(FCID("SCEL"), si.u32L455);
    s_vWriteFrequency(FCID("SCEU"), si.u32U455);
    if (si.b800) {
        s_vWriteFrequency(FCID("SCFL"), si.u32L800);
        s_vWriteFrequency(FCID("SCFU"), si.u32U800);
    }
}

BOOLEAN T_N_HISTORY_bDodidSetting(FOURCHARID fcid, DB_DATA_TYPE v)
{
    for (U32 a = 0; a < 3; ++a) {
        if (fcid == kIceBandKeys[a].fcidLow || fcid == kIceBandKeys[a].fcidHigh) {
            // The value is deliberately not handed on; s_vIceBand reads both edges as they are
            // stored now.
            s_vIceBand(a, fcid == kIceBandKeys[a].fcidLow ? TRUE : FALSE);
            return TRUE;
        }
    }
    for (const BAND_KEYS &keys : kBandPairs) {
        if (fcid == keys.fcidLow || fcid == keys.fcidHigh) {
            s_vBandEdge(keys, fcid == keys.fcidLow ? TRUE : FALSE, v.u32Val);
            return TRUE;
        }
    }
    for (const BAND_KEYS &keys : kMhzPairs) {
        if (fcid == keys.fcidLow || fcid == keys.fcidHigh) {
            // These keys carry floats, so the value is taken from fVal; the same bits read as a
            // whole number would make no sense.
            s_vMhzEdge(keys, fcid == keys.fcidLow ? TRUE : FALSE, v.fVal);
            return TRUE;
        }
    }
    switch (fcid) {
    case FCID("SICE"): s_vIceMode(s_bIceOn(v.u32Val)); return TRUE;
    case FCID("SICA"): s_vConeAngle(v.u32Val); return TRUE;
    // Held at 6, the last step of the rejection table.
    case FCID("SICR"): s_vInterferenceRejection(std::min<U32>(v.u32Val, 6)); return TRUE;
    case FCID("SCFE"):
        log_me("[%d]%s: got SCFE\n", __LINE__, "vHandleNewData");
        s_bLocalVozirOn = s_bBool(v);
        s_vVozirSwitch();
        return TRUE;
    case FCID("YCFE"):
        log_me("[%d]%s: got YCFE\n", __LINE__, "vHandleNewData");
        s_bSourceVozirOn = s_bBool(v);
        S_TRANSDUCER_vUpdateVozirFreqMenu();
        s_vVozirSwitch();
        return TRUE;
    case FCID("SCFT"):
        // The type is remembered even while the local setting is off, because s_vVozirSwitch turns
        // it back into a beam selection when that setting goes off.
        s_u32VozirType = v.u32Val;
        if (s_bLocalVozirOn != FALSE) {
            s_vWriteU32(FCID("SCMS"), v.u32Val);
            // The beam selection is stored before the steps run, so that the windows and the ping
            // mode are set up for the beam of the new type.
            g_tHistInfo.s_beamSelect = s_u8BeamSelectFromType(v.u32Val);
            s_vWriteU32(FCID("SSSV"), g_tHistInfo.s_beamSelect);
            s_vSteps(W | P | T);
        }
        return TRUE;
    case FCID("SCIE"): case FCID("YCIE"): case FCID("SCJE"): case FCID("YCJE"):
        // The key is printed as text by reading its four bytes in place; the precision stops the
        // output there, as no terminating zero follows.
        log_me("[%d]%s: got %.4s\n", __LINE__, "vHandleNewData", reinterpret_cast<const char *>(&fcid));
        if (fcid == FCID("SCIE") || fcid == FCID("YCIE")) {
            S_TRANSDUCER_vUpdateVozirImagingDIFreqMenu(g_tHistInfo.s_u32LocalTransducer);
        } else {
            S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(g_tHistInfo.s_u32LocalTransducer);
        }
        // Both selectors, as the transducer switch builds them: on a
        // composite-imaging transducer they share one line, which each
        // removes before it registers its own.
        vMenuDIFrequency(g_tHistInfo.s_u32LocalTransducer);
        vMenuSIFrequency(g_tHistInfo.s_u32LocalTransducer);
        return TRUE;
    case FCID("CZLV"): T_N_HISTORY_vFlasherZoomSelect(v.u32Val); return TRUE;
    case FCID("CICZ"): T_N_HISTORY_vFlasherZoomStep(v.u32Val); return TRUE;
    default:
        return FALSE;
    }
}

U32 T_N_HISTORY_u32VozirType(void) { return s_u32VozirType; }
BOOLEAN T_N_HISTORY_bLocalVozirOn(void) { return s_bLocalVozirOn; }
