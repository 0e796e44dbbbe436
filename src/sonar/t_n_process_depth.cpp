// Depth-source choice among the beams and publishing of "IDEP".
#include <initializer_list>
#include <cmath>

#include "h_database.h"
#include "l_timer.h"
#include "lang_text.h"
#include "s_depthalarm.h"
#include "s_transducer.h"
#include "system_state.h"
#include "t_n_process_internal.h"
#include "u_convert.h"
#include "u_view.h"

// Value-database writes in this file are (void): the depth readout, rewritten at every ping: a test-mode
// owner's value is meant to win.

BEAM_DEPTH_HISTORY BeamDepthHistory = {1, 0, 0, 0, 0, 0, 0, 0};

namespace {

constexpr S32 kDualBeamView = 33;    // SONAR_DUAL_BEAM_VIEW_PRIORITY
constexpr S32 kDualBeamIceView = 66; // SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY
constexpr TICKS kPublishEveryMs = 250;
constexpr U32 kDepthTimeOutSeconds = 6;

U8 u8Invalid455kHzCnt = 0;
TICKS s_LastPublication = 0;

BOOLEAN s_bIn(U8 u8Id, std::initializer_list<U8> ids)
{
    for (U8 id : ids) {
        if (id == u8Id) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOLEAN s_bDiTransducer(U8 u8Id) { return s_bIn(u8Id, {15, 17, 18, 26, 28, 30, 31, 33, 35, 36, 37}); }

// A depth key: its value, and whether it counts (fetched, valid, above 0).
BOOLEAN s_bFetchDepth(FOURCHARID fcid, float *pf)
{
    BOOLEAN bValid = FALSE;
    *pf = 0.0f;
    if (H_DATABASE_bFetchFloat(fcid, pf, &bValid, nullptr) == FALSE) {
        *pf = 0.0f;
        return FALSE;
    }
    // A fetched but invalid key returns FALSE yet leaves its number in *pf; fSelectBestDepth uses
    // that number where the beam selection forces the flag.
    return bValid != FALSE && *pf > 0.0f ? TRUE : FALSE;
}

// The DI rule when both are known: f200 / f455 present flags by the caller.
float s_fChooseDI(float f200, BOOLEAN b200, float f455, BOOLEAN b455)
{
    // In water type 1, values less than 10 percent apart count as agreeing and f200 is taken: 40
    // against 37 gives 40. Otherwise s_fLowerDepth above 350 decides for f455. In other water f455
    // wins only below 30.
    if (b200 != FALSE && b455 != FALSE) {
        if (db_u32WaterType == 1) {
            if (std::fabs(f200 - f455) < 0.1f * f200) {
                return f200;
            }
            return s_fLowerDepth > 350.0f ? f455 : f200;
        }
        return f455 < 30.0f ? f455 : f200;
    }
    if (b200 != FALSE) {
        return f200;
    }
    return b455 != FALSE ? f455 : 0.0f;
}

// Counts unbroken runs, not totals: one result of the other kind starts over.
void s_vCount(BOOLEAN bValid, U32 &u32Valid, U32 &u32Invalid)
{
    if (bValid != FALSE) {
        ++u32Valid;
        u32Invalid = 0;
    } else {
        u32Valid = 0;
        ++u32Invalid;
    }
}

} // namespace

float T_N_PROCESS_fSelectBestDepthInMetersDIModels(float f200depth, float f455depth)
{
    return s_fChooseDI(f200depth, f200depth > 0.0f ? TRUE : FALSE, f455depth, f455depth > 0.0f ? TRUE : FALSE);
}

// Updates the run counters, narrows down which beams may be used, then picks among those. Each
// call counts as one ping, so an extra call shifts the moment of a switch. Returns 0 when no depth
// is usable.
float T_N_PROCESS_fSelectBestDepthInMeters(float f200, float fLF, float fST)
{
    BEAM_DEPTH_HISTORY &h = BeamDepthHistory;
    s_vCount(fST > 0.0f && fST <= 6.0f ? TRUE : FALSE, h.u32ShortTxBeamValidCnt, h.u32ShortTxBeamInValidCnt);
    if (f200 > 0.0f) {
        // A depth beyond 150 without this beam selected changes neither counter, so the current
        // run is kept.
        if (f200 <= 150.0f || (s_BeamSelected == 1 && s_CurrentView != kDualBeamView && s_CurrentView != kDualBeamIceView)) {
            ++h.u32HFBeamValidCnt;
            h.u32HFBeamInValidCnt = 0;
        }
    } else {
        h.u32HFBeamValidCnt = 0;
        ++h.u32HFBeamInValidCnt;
    }
    s_vCount(fLF > 150.0f ? TRUE : FALSE, h.u32LFBeamValidCnt, h.u32LFBeamInValidCnt);
    const BOOLEAN b200 = f200 > 0.0f ? TRUE : FALSE;
    const BOOLEAN bLF = fLF > 0.0f ? TRUE : FALSE;
    const BOOLEAN bST = fST > 0.0f ? TRUE : FALSE;
    BOOLEAN u200 = FALSE, uLF = FALSE, uST = FALSE;
    // The first matching run decides. More than 7 misses rule a beam out, more than 5 hits make it
    // the only candidate. After a reset with only f200 = 20 present, calls 1 to 5 admit whatever
    // is there, call 6 takes f200 by its own run, and from call 8 the missing fST decides.
    if (h.u32ShortTxBeamInValidCnt > 7) {
        u200 = b200, uLF = bLF;
    } else if (h.u32ShortTxBeamValidCnt > 5) {
        // A run above 5 means this call's fST is within range too, as a miss would have zeroed the
        // count.
        uST = TRUE;
    } else if (h.u32HFBeamInValidCnt > 7) {
        uLF = bLF, uST = bST;
    } else if (h.u32HFBeamValidCnt > 5) {
        u200 = f200 >= 0.0f ? TRUE : FALSE;
    } else if (h.u32LFBeamInValidCnt > 7) {
        u200 = b200, uST = bST;
    } else if (h.u32LFBeamValidCnt <= 5) {
        u200 = b200, uLF = bLF, uST = bST;
    } else {
        uLF = bLF;
    }
    const BOOLEAN bSaltDeep = db_u32WaterType == 1 ? TRUE : FALSE;
    if (uST != FALSE && fST <= 6.0f) {
        return fST;
    }
    if (uLF != FALSE && u200 != FALSE) {
        // Water type 1 with s_fLowerDepth up to 350: 100 and 108 give 100 because they agree, 100
        // and 160 give 160, 100 and 120 give 100.
        if (bSaltDeep != FALSE) {
            if (s_fLowerDepth > 350.0f || f200 > 150.0f) {
                return fLF;
            }
            if (std::fabs(f200 - fLF) <= 0.1f * f200) {
                return f200;
            }
            return fLF >= 150.0f ? fLF : f200;
        }
        if (s_fLowerDepth > 350.0f) {
            return fLF;
        }
        return f200 <= 175.0f ? f200 : fLF;
    }
    if (u200 != FALSE) {
        return f200;
    }
    if (uLF != FALSE) {
        // Outside water type 1 a lone fLF must exceed 150; 120 gives 0, meaning no depth.
        return bSaltDeep != FALSE ? fLF : (fLF > 150.0f ? fLF : 0.0f);
    }
    return 0.0f;
}

float fSelectBestDepth()
{
    float f200 = 0.0f, fLF = 0.0f, fST = 0.0f;
    BOOLEAN b200 = s_bFetchDepth(FCID("IDE2"), &f200);
    BOOLEAN bLF = s_bFetchDepth(FCID("IDE8"), &fLF);
    const BOOLEAN bST = s_bFetchDepth(FCID("IDES"), &fST);
    const U8 u8Xdcr = S_TRANSDUCER_u8CurrentTransducer();
    if (u8Xdcr == 19 || u8Xdcr == 20) {
        return fLF;
    }
    const S32 s32View = static_cast<S32>(U_VIEW_eCurrentView());
    // The forced flags let a selected beam's last number count even if its key is marked invalid.
    // A number of 0 still means no depth.
    if (s_BeamSelected == 5 || s_BeamSelected == 15 || s_BeamSelected == 16 || s32View == kDualBeamView ||
        s32View == kDualBeamIceView) {
        b200 = bLF = TRUE;
    } else if (s_BeamSelected == 0) {
        bLF = TRUE;
    } else if (s_BeamSelected == 1) {
        b200 = TRUE;
    }
    if (s_u32DigitalDepthSource == 0 && s_bDiTransducer(u8Xdcr) != FALSE) {
        float f455 = 0.0f;
        BOOLEAN b455 = s_bFetchDepth(FCID("IDE4"), &f455);
        // While both depths are shallow, only f455 is considered outside point of sale and
        // simulation. A missing f455 then gives 0 instead of a jump to f200, as long as the miss
        // counter has not passed 5.
        if (f455 < 5.0f && (b200 == FALSE || f200 < 5.0f) && u8Invalid455kHzCnt <= 5) {
            u8Invalid455kHzCnt = b455 == FALSE || f455 == 0.0f ? static_cast<U8>(u8Invalid455kHzCnt + 1) : 0;
            if (s_u32SystemState != STATE_POINT_OF_SALE && s_u32SystemState != STATE_SIMULATION) {
                b455 = TRUE;
                b200 = FALSE;
            }
        } else {
            u8Invalid455kHzCnt = 0;
        }
        // Drops beams whose flag was forced but whose value is 0, so s_fChooseDI compares real
        // depths only.
        b200 = b200 != FALSE && f200 > 0.0f ? TRUE : FALSE;
        b455 = b455 != FALSE && f455 > 0.0f ? TRUE : FALSE;
        return s_fChooseDI(f200, b200, f455, b455);
    }
    return T_N_PROCESS_fSelectBestDepthInMeters(b200 != FALSE ? f200 : 0.0f, bLF != FALSE ? fLF : 0.0f,
                                                bST != FALSE ? fST : 0.0f);
}

U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF)
{
    // Metres per 26 us sample, halved for the way down and back: at 1463 m/s about 0.019, so 1000
    // samples are 19 m.
    const float fScale = 26.0f * static_cast<float>(g_u32SpeedOfSoundInWater) * 5e-7f;
    const float f200 = static_cast<float>(u32DepthSamples200) * fScale;
    const float fLF = static_cast<float>(u32DepthSamplesLF) * fScale;
    const U8 u8Xdcr = S_TRANSDUCER_u8CurrentTransducer();
    float fChosen = 0.0f;
    if (u8Xdcr == 19 || u8Xdcr == 20) {
        fChosen = fLF;
    } else if (s_bIn(u8Xdcr, {15, 17, 18, 28, 30, 31, 33, 35, 36}) != FALSE) {
        fChosen = T_N_PROCESS_fSelectBestDepthInMetersDIModels(f200, fLF);
    } else {
        // This path also advances BeamDepthHistory, and the 0 passed for fST counts as a miss.
        fChosen = T_N_PROCESS_fSelectBestDepthInMeters(f200, fLF, 0.0f);
    }
    return T_N_PROCESS_u32MetresTo26usSamples(fChosen);
}

void T_N_PROCESS_vUpdateDepthInDatabase(float fDepthInMetres)
{
    // Timing works on a copy, so a call that comes too early leaves s_LastPublication unchanged.
    TICKS copy = s_LastPublication;
    if (L_TIMER_GetElapsed(&copy) <= kPublishEveryMs) {
        return;
    }
    const BOOLEAN bPlayback = s_u32SystemState == STATE_PLAYBACK ? TRUE : FALSE;
    // Outside playback the interval restarts even if the depth is then rejected; in playback only
    // a published depth restarts it.
    if (bPlayback == FALSE) {
        s_LastPublication = copy;
    }
    const float fDepth = static_cast<float>(dConvertToInternal(fDepthInMetres, D_DEPTH, U_METRES));
    // Written as a negation so that NaN is rejected along with zero and negative depths.
    if (!(fDepth > 0.0f)) {
        return;
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), fDepth, P_NORMAL, D_DEPTH, Depth_Text,
                                            bPlayback != FALSE ? DB_TIMEOUT_NEVER : kDepthTimeOutSeconds);
    s_LastPublication = copy;
    // Keeps the depth in metres, while the alarm gets the converted value that was published.
    s_fProcessCurrentDepth = fDepthInMetres;
    S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, fDepth, db_fDepthAlarm);
}

// Restores the start-up state, so the beam choice begins again without any runs.
void T_N_PROCESS_vResetDepthChoice()
{
    BeamDepthHistory = {1, 0, 0, 0, 0, 0, 0, 0};
    u8Invalid455kHzCnt = 0;
    s_LastPublication = 0;
}
