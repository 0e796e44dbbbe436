// Transducer identity queries and the transducer switch.
#include "s_transducer.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "h_database.h"
#include "lock_order.h"
#include "model.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_n_ping.h"

namespace {

constexpr U8 kNoTransducer = 0;

// The history task and the ping task both switch transducers when "SSTS"
// changes; a switch is two passes over the feature table and must never
// interleave with another. Recursive, because a handler may ask for a
// switch itself. Lock level LOCK_SONAR_TRANSDUCER.
std::recursive_mutex s_switchMutex;

// The transducer whose features are on. Written under s_switchMutex; read
// without it for every ping and column (a single byte).
std::atomic<U8> s_u8CurrentSelectedTransducer{kNoTransducer};
BOOLEAN s_bSonarTabOn = FALSE;                        // under s_switchMutex
std::atomic<float> s_fMaximumDepthRangeMetres{200.0f}; // set by the lower-range handlers
std::atomic<S_TRANSDUCER_OBSERVER> s_pfObserver{nullptr};
U32 s_u32InterferenceRejection = 1;                   // under s_switchMutex

// Model offer after the default transducer, in menu order.
constexpr U8 kOfferedAfterDefault[] = {17, 18, 29, 4, 1, 19, 20, 21, 22, 24, 0};

U32 s_u32SourceMask(U8 u8Transducer, U16 u16Source)
{
    switch (u16Source) {
    case SONAR_SOURCE_2D: return 0xF;
    case SONAR_SOURCE_DI: return u8Transducer == 2 ? 0x100 : 0x700000;
    case SONAR_SOURCE_SI: return u8Transducer == 2 ? 0x100 : 0x3C00;
    case SONAR_SOURCE_360: return 0x1000000;
    case SONAR_SOURCE_VOZIR: return 0xF0;
    case SONAR_SOURCE_VOZIR_DI: return 0x60800000;
    case SONAR_SOURCE_VOZIR_SI: return 0x1C004000;
    default: return 0xFFFFFFFF;
    }
}

bool s_bSelectedIsOneOf(std::initializer_list<U32> ids)
{
    U32 u32Selected = 0;
    if (H_DATABASE_bFetchU32(FCID("SSTS"), &u32Selected, nullptr, nullptr) == FALSE) {
        return false;
    }
    for (U32 id : ids) {
        if (id == u32Selected) {
            return true;
        }
    }
    return false;
}

// While demonstration mode is on in normal running or start-up, a switch
// waits until the transducer has been identified.
bool s_bSwitchAllowed()
{
    U32 u32State = STATE_NORMAL_RUN;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) == FALSE) {
        u32State = STATE_NORMAL_RUN;
    }
    if (u32State != STATE_NORMAL_RUN && u32State != STATE_STARTUP) {
        return true;
    }
    BOOLEAN bDemo = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SDEN"), &bDemo, nullptr, nullptr) == FALSE || bDemo == FALSE) {
        return true;
    }
    U32 u32Identified = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("ITXD"), &u32Identified, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return false;
    }
    return u32Identified != 0xFFFFFFFF && u32Identified != 0;
}

// One pass over the feature table: the rows of the id and of every
// transducer. The id is read again before each row, as a handler may change
// the selection.
void s_vPass(BOOLEAN bEnable, U8 u8Requested)
{
    const S_TRANSDUCER_OBSERVER pfObserver = s_pfObserver.load();
    for (U32 u32Row = 0; u32Row < TRANSDUCER_FEATURE_ROWS; ++u32Row) {
        const U8 u8Id = bEnable ? u8Requested : s_u8CurrentSelectedTransducer.load();
        const TRANSDUCER_EVENT &row = TransducerDataBase[u32Row];
        if (row.u8TransducerId != u8Id && row.u8TransducerId != TRANSDUCER_EVERY_ID) {
            continue;
        }
        if (pfObserver != nullptr) {
            pfObserver(u32Row, bEnable);
        }
        S_VIEW_rHooks().pfFeature(u32Row, bEnable);
    }
}

} // namespace

void S_TRANSDUCER_vEnable(U8 u8RequestedTransducer)
{
    std::lock_guard<std::recursive_mutex> lock(s_switchMutex);
    if (!s_bSwitchAllowed() || u8RequestedTransducer == s_u8CurrentSelectedTransducer.load()) {
        return;
    }
    if (u8RequestedTransducer == kNoTransducer) {
        S_VIEW_rHooks().pfTransducerSelectMenu(FALSE);
        S_VIEW_rHooks().pfRegisterSonarTab(FALSE);
        s_bSonarTabOn = FALSE;
    } else if (s_u8CurrentSelectedTransducer.load() == kNoTransducer) {
        s_u8CurrentSelectedTransducer.store(u8RequestedTransducer);
        S_VIEW_rHooks().pfRegisterSonarTab(TRUE);
        s_bSonarTabOn = TRUE;
        S_VIEW_rHooks().pfTransducerSelectMenu(TRUE);
        S_VIEW_rHooks().pfRegisterExpressMenus();
        S_VIEW_rHooks().pfMenuDIFrequency(u8RequestedTransducer);
        S_VIEW_rHooks().pfMenuSIFrequency(u8RequestedTransducer);
    }
    s_vPass(FALSE, u8RequestedTransducer);
    if (u8RequestedTransducer != kNoTransducer) {
        s_vPass(TRUE, u8RequestedTransducer);
    }
    s_u8CurrentSelectedTransducer.store(u8RequestedTransducer);
    S_VIEW_rHooks().pfUpdateBeamSelect(u8RequestedTransducer);
}

U8 S_TRANSDUCER_u8CurrentTransducer() { return s_u8CurrentSelectedTransducer.load(); }

void S_TRANSDUCER_vSet2DTransducer(U8 u8Transducer) { s_u8CurrentSelectedTransducer.store(u8Transducer); }

U32 S_TRANSDUCER_u32GetDefaultTransducer()
{
    BOOLEAN bIce = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr) == FALSE || bIce == FALSE) {
        return 15;
    }
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) != FALSE &&
        u32State == STATE_POINT_OF_SALE) {
        return MODEL_bIceModel() != FALSE ? 27 : 15;
    }
    return 27;
}

BOOLEAN S_TRANSDUCER_bIsDefaultTransducer()
{
    U32 u32Selected = 0;
    if (H_DATABASE_bFetchU32(FCID("SSTS"), &u32Selected, nullptr, nullptr) == FALSE) {
        return TRUE;
    }
    U32 u32Default = 0;
    if (H_DATABASE_bFetchU32(FCID("SSTD"), &u32Default, nullptr, nullptr) == FALSE) {
        u32Default = S_TRANSDUCER_u32GetDefaultTransducer();
    }
    return u32Selected == u32Default ? TRUE : FALSE;
}

BOOLEAN S_TRANSDUCER_bIsFlankview()
{
    return s_bSelectedIsOneOf({5, 25, 9, 10, 26, 31, 36, 37, 34, 16}) ? TRUE : FALSE;
}

BOOLEAN S_TRANSDUCER_bIsKeelsight()
{
    return s_bSelectedIsOneOf({15, 17, 26, 31, 36, 37, 28, 30, 35, 33, 18}) ? TRUE : FALSE;
}

U32 S_TRANSDUCER_u32GetBeamsForTransducer(U8 u8Transducer)
{
    return u8Transducer < TRANSDUCER_ID_COUNT ? s_sTransducerSpecifics[u8Transducer].u32BeamsSupported : 0;
}

U32 S_TRANSDUCER_u32GetBeamsForTransducerAndSource(U8 u8Transducer, U16 u16SourceType)
{
    return S_TRANSDUCER_u32GetBeamsForTransducer(u8Transducer) & s_u32SourceMask(u8Transducer, u16SourceType);
}

U32 S_TRANSDUCER_u32MenuTransducers(BOOLEAN bIce, const U8 **ppu8Ids)
{
    static constexpr U8 kIce[] = {27, 1};
    static constexpr U8 kOpenWater[] = {15, 17, 18, 29, 4, 1, 19, 20, 21, 22, 24};
    *ppu8Ids = bIce != FALSE ? kIce : kOpenWater;
    return bIce != FALSE ? sizeof kIce : sizeof kOpenWater;
}

namespace {

U32 s_u32Setting(FOURCHARID fcid)
{
    U32 u32Value = 0;
    (void)H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr);
    return u32Value;
}

BOOLEAN s_bIce()
{
    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    return bIce;
}

bool s_bMenuTransducer(U32 u32Id)
{
    const U8 *pu8Ids = nullptr;
    const U32 u32Count = S_TRANSDUCER_u32MenuTransducers(s_bIce(), &pu8Ids);
    return std::find(pu8Ids, pu8Ids + u32Count, u32Id) != pu8Ids + u32Count;
}

// The band of the transducer, cone angle and rejection step as stored now
// (the ping task's copies follow them a notice later). A band the ping task
// takes from the cone angle's ice band at every start cannot be stored as
// written. The history task keeps the two edges in order by moving the other
// one along: a value at or past the other edge would move it, or leave a
// band zero wide.
bool s_bHighBandEdgeFits(bool bLowerEdge, U32 u32Value)
{
    const U32 u32Transducer = s_u32Setting(FCID("SSTS"));
    if (T_N_PING_bHighBandFromConeAngle(u32Transducer, s_bIce()) != FALSE) {
        return false;
    }
    U32 u32Lower = 0, u32Upper = 0;
    T_N_PING_vHighBandOf({u32Transducer, s_u32Setting(FCID("SICA")), s_u32Setting(FCID("SICR"))}, &u32Lower,
                         &u32Upper);
    if (u32Lower != 0 && (u32Value < u32Lower || u32Value > u32Upper)) {
        return false;
    }
    U32 u32Other = 0;
    if (H_DATABASE_bFetchU32(bLowerEdge ? FCID("SCHU") : FCID("SCHL"), &u32Other, nullptr, nullptr) == FALSE) {
        return true;
    }
    return bLowerEdge ? u32Value < u32Other : u32Value > u32Other;
}

} // namespace

BOOLEAN S_TRANSDUCER_bSettingFits(FOURCHARID fcid, U32 u32Value)
{
    switch (fcid) {
    case FCID("SSTS"): return s_bMenuTransducer(u32Value) ? TRUE : FALSE;
    case FCID("SCHL"): return s_bHighBandEdgeFits(true, u32Value) ? TRUE : FALSE;
    case FCID("SCHU"): return s_bHighBandEdgeFits(false, u32Value) ? TRUE : FALSE;
    default: return TRUE;
    }
}

U32 S_TRANSDUCER_u32OfferedTransducers(U8 *pu8Ids, U32 u32Room)
{
    U32 u32Count = 0;
    auto vAdd = [&](U8 u8Id) {
        if (u32Count < u32Room) {
            pu8Ids[u32Count] = u8Id;
        }
        ++u32Count;
    };
    vAdd(static_cast<U8>(S_TRANSDUCER_u32GetDefaultTransducer()));
    for (U8 u8Id : kOfferedAfterDefault) {
        vAdd(u8Id);
    }
    return u32Count;
}

U32 S_TRANSDUCER_u32GetBeamsSupportedByModel()
{
    U8 au8Ids[16];
    const U32 u32Count = S_TRANSDUCER_u32OfferedTransducers(au8Ids, 16);
    U32 u32Mask = 0;
    for (U32 i = 0; i < u32Count && i < 16; ++i) {
        u32Mask |= S_TRANSDUCER_u32GetBeamsForTransducer(au8Ids[i]);
    }
    return u32Mask;
}

U32 S_TRANSDUCER_u32GetLocalBeamsSupportedByModel() { return S_TRANSDUCER_u32GetBeamsSupportedByModel(); }

U32 S_TRANSDUCER_u32GetBeamsToDisplay(U8 u8Transducer)
{
    if (u8Transducer >= TRANSDUCER_ID_COUNT) {
        return 0;
    }
    return S_TRANSDUCER_u32GetBeamsForTransducer(u8Transducer) & S_TRANSDUCER_u32GetBeamsSupportedByModel();
}

BOOLEAN S_TRANSDUCER_bZentaImagingSupportedByModel() { return FALSE; }

const char *S_TRANSDUCER_pasGetTransducerName(U8 u8Transducer)
{
    return u8Transducer < TRANSDUCER_ID_COUNT ? s_sTransducerSpecifics[u8Transducer].pString : "Unknown";
}

BOOLEAN S_TRANSDUCER_bIsSupportedTransducer(U8 u8TransducerID)
{
    U8 au8Ids[16];
    const U32 u32Count = S_TRANSDUCER_u32OfferedTransducers(au8Ids, 16);
    for (U32 i = 0; i < u32Count && i < 16; ++i) {
        if (au8Ids[i] == u8TransducerID) {
            log_me("[%d]%s: transducer %u is supported", __LINE__, __func__, u8TransducerID);
            return TRUE;
        }
    }
    log_me("[%d]%s: transducer %u is not supported", __LINE__, __func__, u8TransducerID);
    return FALSE;
}

U8 S_TRANSDUCER_u8GetTransducerByCapability(U32 u32Capability)
{
    if (u32Capability == 0x63) {
        return 1;
    }
    for (U8 u8Id = 2; u8Id < TRANSDUCER_ID_COUNT; ++u8Id) {
        if (s_sTransducerSpecifics[u8Id].u32BeamsSupported == u32Capability) {
            return u8Id;
        }
    }
    return 0;
}

U32 S_TRANSDUCER_u32LFBeamFrequencyHertz()
{
    // "CSFL" exists from the ping task's registration on; before that the
    // 83 kHz beam is assumed, the low beam of the default transducer.
    U32 u32KHz = 83;
    H_DATABASE_bFetchU32(FCID("CSFL"), &u32KHz, nullptr, nullptr);
    return u32KHz * 1000;
}

float S_TRANSDUCER_fMaximumDepthRangeMetres() { return s_fMaximumDepthRangeMetres.load(); }

void S_TRANSDUCER_vSetMaximumDepthRangeMetres(float fMetres) { s_fMaximumDepthRangeMetres.store(fMetres); }

void S_TRANSDUCER_vSet2DSonarColorModeMenu(BOOLEAN bEnable) { S_VIEW_rHooks().pfMenu2DSonarColors(bEnable); }

void S_TRANSDUCER_vUpdateICEMenus(U32 u32Item, BOOLEAN bOn, U32 u32Param)
{
    std::lock_guard<std::recursive_mutex> lock(s_switchMutex);
    if (u32Item == 1) {
        s_u32InterferenceRejection = u32Param;
        log_me("[%d]%s: interference rejection %u", __LINE__, __func__, u32Param);
        S_VIEW_rHooks().pfMenuVozirConfig(bOn);
        if (bOn == FALSE) {
            return;
        }
    } else if (u32Item == 0) {
        if (bOn == FALSE) {
            S_VIEW_rHooks().pfConeAngleHotItem(FALSE);
            return;
        }
        if (s_bSelectedIsOneOf({27})) {
            S_VIEW_rHooks().pfConeAngleHotItem(TRUE);
        }
    } else if (bOn == FALSE) {
        return;
    }
    S_VIEW_rHooks().pfUpdateVozirFreqMenu();
}

U32 S_TRANSDUCER_u32InterferenceRejection()
{
    std::lock_guard<std::recursive_mutex> lock(s_switchMutex);
    return s_u32InterferenceRejection;
}

void S_TRANSDUCER_vCompositeEnable(U32, U32) {}
void S_TRANSDUCER_v2DEnable(U32) {}
void S_TRANSDUCER_vGyreviewEnable(U32) {}
void S_TRANSDUCER_vImagingEnable(U32) {}

void S_TRANSDUCER_vSetObserver(S_TRANSDUCER_OBSERVER pfObserver) { s_pfObserver.store(pfObserver); }

void S_TRANSDUCER_vResetState()
{
    std::lock_guard<std::recursive_mutex> lock(s_switchMutex);
    s_u8CurrentSelectedTransducer.store(kNoTransducer);
    s_bSonarTabOn = FALSE;
    s_fMaximumDepthRangeMetres.store(200.0f);
    s_u32InterferenceRejection = 1;
}
