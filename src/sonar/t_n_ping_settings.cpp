// The ping task's settings: the keys it creates with their defaults, its
// copies kept current from change notices, the DODID band limits per
// transducer and the receive bandwidth codes.
#include "t_n_ping_internal.h"

#include <unistd.h>

#include "error.h"
#include "lang_text.h"
#include "s_transducer.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"
#include "u_convert.h"
#include "u_ping.h"

// Value-database writes in this file are (void): ping settings' defaults and values derived from other
// settings: a stronger owner's value (a stored setting over a default, test mode) is meant to win.

namespace {

// An empty list gives false. The transducer lists in this unit are matched number by number
// through this helper, so a transducer missing from a list takes the caller's fallback branch.
bool s_bIn(U32 u32Id, std::initializer_list<U32> ids)
{
    for (U32 id : ids) {
        if (id == u32Id) {
            return true;
        }
    }
    return false;
}

U32 s_u32Transducer() { return g_PingSettings.u32TransducerSelect; }

// The names the menus and the PC link show for the keys that have one; the
// DODID switches share the menu lines' titles.
const char *const *s_ppcKeyText(FOURCHARID fcid)
{
    // The result goes straight to the database call as the key's name, so a key with no title,
    // such as "SSEN", is created with a null name.
    switch (fcid) {
    case FCID("SSSR"): return SI_Range;
    case FCID("SASR"): return Sweep_Range;
    case FCID("CSPD"): return Ping_Depth;
    case FCID("CSSD"): return Ping_Depth_Side;
    case FCID("SCFE"): return Sonar_2D_DODID_Mode;
    case FCID("SCIE"): return DI_DODID_Mode;
    case FCID("SCJE"): return SI_DODID_Mode;
    default: return nullptr;
    }
}

// The keys created at the registration priority P (defaults) or at P_NORMAL
// (factory reset): a U32 in kHz, a Boolean, and their subscription.
struct REGISTRAR {
    U32 u32Priority;
    // The array reference accepts a literal of exactly four characters plus its terminator, so a
    // key of the wrong length fails to compile. T_N_PING_Key then packs the four characters with
    // the first one in the lowest byte.
    void vU32(const char (&acKey)[5], U32 u32Value, DATA_TYPE eType) const
    {
        (void)H_DATABASE_bUpdateEverythingU32(T_N_PING_Key(acKey), u32Value, u32Priority, eType, nullptr, DB_TIMEOUT_NEVER);
    }
    void vFloat(const char (&acKey)[5], float fValue, DATA_TYPE eType) const
    {
        (void)H_DATABASE_bUpdateEverythingFloat(T_N_PING_Key(acKey), fValue, u32Priority, eType, nullptr, DB_TIMEOUT_NEVER);
    }
    // Unlike the two methods above, this one looks up a menu title for the key, because "SCFE",
    // "SCIE" and "SCJE" are switches that share a menu line's text.
    void vBool(const char (&acKey)[5], BOOLEAN bValue) const
    {
        const FOURCHARID fcid = T_N_PING_Key(acKey);
        (void)H_DATABASE_bUpdateEverythingBoolean(fcid, bValue, u32Priority, D_UNKNOWN, s_ppcKeyText(fcid), DB_TIMEOUT_NEVER);
    }
};

void s_vSubscribe(std::initializer_list<FOURCHARID> keys)
{
    for (FOURCHARID fcid : keys) {
        H_DATABASE_vRegisterForData(fcid, M_PING, TRUE, FALSE, FALSE);
    }
}

bool s_bConeAngleTransducer()
{
    return T_N_PING_bHighBandFromConeAngle(s_u32Transducer(), g_PingSettings.bFlasherICEOn) != FALSE;
}

// Step 21: the high band of an ice transducer, from the cone angle, or from
// the interference-rejection setting when one is chosen.
void s_vIceBand(const REGISTRAR &)
{
    struct BAND { U32 u32Low, u32High; };
    static constexpr BAND kRejection[] = {{210, 240}, {135, 175}, {220, 250}, {140, 180}, {215, 245}, {130, 170}};
    const char *pcLow = "SCF5";
    const char *pcHigh = "SCF6";
    if (g_PingSettings.eConeAngleSelection == 1) {
        pcLow = "SCF3", pcHigh = "SCF4";
    } else if (g_PingSettings.eConeAngleSelection == 2) {
        pcLow = "SCF1", pcHigh = "SCF2";
    }
    auto key = [](const char *pc) {
        return T_N_PING_Key(pc);
    };
    U32 u32Low = 0;
    U32 u32High = 0;
    H_DATABASE_bFetchU32(key(pcLow), &u32Low, nullptr, nullptr);
    H_DATABASE_bFetchU32(key(pcHigh), &u32High, nullptr, nullptr);
    const U32 r = g_PingSettings.eInterferenceRejection;
    if (r >= 1 && r <= 6) { // an index past the table keeps the cone-angle band
        u32Low = kRejection[r - 1].u32Low;
        u32High = kRejection[r - 1].u32High;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("SCHL"), u32Low, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SCHU"), u32High, P_NORMAL);
    log_me("[%d]%s: low %u high %u", __LINE__, __func__, u32Low, u32High);
}

struct IMAGING_LIMITS {
    float f1L, f1U;        // 1200 kHz band, MHz
    U32 u4L, u4U, u8L, u8U; // 455 and 800 kHz bands, kHz; u8L 0 = not written
};

// Values are given in the order of the struct's fields: the 1200 kHz pair in MHz, then the 455 and
// 800 kHz pairs in kHz. Transducers 33 and 34 end in two zeros, which makes s_vImagingLimits skip
// their 800 kHz keys.
IMAGING_LIMITS s_DownLookingLimits(U32 t)
{
    if (s_bIn(t, {30, 31, 35, 36})) return {1.1f, 1.2f, 435, 535, 800, 860};
    if (t == 37) return {1.075f, 1.175f, 420, 520, 790, 850};
    if (s_bIn(t, {33, 34})) return {1.075f, 1.15f, 440, 500, 0, 0};
    return {1.15f, 1.275f, 420, 520, 790, 850};
}

// The groups differ from the down-looking ones. Transducer 30, for instance, has its own
// down-looking band but takes the last line here, and 33 loses the zero 800 kHz entry that 34
// keeps. Change the two functions independently.
IMAGING_LIMITS s_SideLookingLimits(U32 t)
{
    if (s_bIn(t, {31, 36})) return {1.05f, 1.175f, 405, 505, 780, 840};
    if (t == 37) return {1.025f, 1.125f, 400, 500, 790, 850};
    if (t == 34) return {1.075f, 1.15f, 440, 500, 0, 0};
    return {1.15f, 1.275f, 420, 520, 790, 850};
}

// A limit and its "Y" copy, which nothing in this unit reads.
void s_vLimitPair(const REGISTRAR &reg, const char (&acKey)[5], U32 u32Value)
{
    // The copy's name keeps the last three characters, so "SC4L" is paired with "YC4L". Both are
    // written with the same value and at the same priority.
    const char acCopy[5] = {'Y', acKey[1], acKey[2], acKey[3], '\0'};
    reg.vU32(acKey, u32Value, D_FREQUENCY);
    (void)H_DATABASE_bUpdateEverythingU32(T_N_PING_Key(acCopy), u32Value, reg.u32Priority, D_FREQUENCY, nullptr, DB_TIMEOUT_NEVER);
}

void s_vLimitPairMHz(const REGISTRAR &reg, const char (&acKey)[5], float fValue)
{
    const char acCopy[5] = {'Y', acKey[1], acKey[2], acKey[3], '\0'};
    reg.vFloat(acKey, fValue, D_FREQUENCY_MHZ);
    (void)H_DATABASE_bUpdateEverythingFloat(T_N_PING_Key(acCopy), fValue, reg.u32Priority, D_FREQUENCY_MHZ, nullptr,
                                            DB_TIMEOUT_NEVER);
}

void s_vImagingLimits(const REGISTRAR &reg, const IMAGING_LIMITS &lim, const char (&ac1L)[5], const char (&ac1U)[5],
                      const char (&ac4L)[5], const char (&ac4U)[5], const char (&ac8L)[5], const char (&ac8U)[5])
{
    s_vLimitPairMHz(reg, ac1L, lim.f1L);
    s_vLimitPairMHz(reg, ac1U, lim.f1U);
    s_vLimitPair(reg, ac4L, lim.u4L);
    s_vLimitPair(reg, ac4U, lim.u4U);
    // For a zero lower limit neither 800 kHz key nor its copy is written. The caller subscribes to
    // the two keys regardless, so a value written to them elsewhere can still arrive as a notice.
    if (lim.u8L != 0) {
        s_vLimitPair(reg, ac8L, lim.u8L);
        s_vLimitPair(reg, ac8U, lim.u8U);
    }
}

// The general template has no body, so a copy of another type compiles but does not link; add a
// specialisation for it. The two below also need U32 and BOOLEAN to remain distinct types. The
// signed "SISF" is fetched directly instead of through this helper.
template <typename T> void s_vCopy(const char (&acKey)[5], T *pValue);
template <> void s_vCopy<U32>(const char (&acKey)[5], U32 *p) { H_DATABASE_bFetchU32(T_N_PING_Key(acKey), p, nullptr, nullptr); }
template <> void s_vCopy<BOOLEAN>(const char (&acKey)[5], BOOLEAN *p)
{
    H_DATABASE_bFetchBoolean(T_N_PING_Key(acKey), p, nullptr, nullptr);
}

// Besides creating keys, this step fills the copies the later steps depend on: the transducer from
// "SSTS", ice operation from "SICE", the interference rejection from "SICR" and the cone angle
// from "SICA". Moving one of those fetches later would make the band limits be chosen from an old
// value.
void s_vRegisterGeneral(const REGISTRAR &reg)
{
    PING_SETTINGS &s = g_PingSettings;
    reg.vU32("CSFL", 83, D_UNKNOWN);
    reg.vU32("CSF2", 200, D_UNKNOWN);
    s_vSubscribe({FCID("SSCL"), FCID("SSSF"), FCID("SDIF"), FCID("SSIF"), FCID("CVEW")});
    reg.vU32("SSW1", 0, D_UNKNOWN);
    reg.vU32("SSW2", 0, D_UNKNOWN);
    reg.vU32("SSW3", 0, D_UNKNOWN);
    reg.vBool("SSEN", TRUE);
    reg.vBool("ISEN", TRUE);
    s_vCopy("SSEN", &s.bSonarEnabled);
    s_vSubscribe({FCID("SSEN")});
    reg.vFloat("SSMD", 0.0f, D_DEPTH);
    // The copy starts at the default instead of being fetched. A different stored value reaches it
    // through the "SSMD" notice, which also applies the two-foot minimum.
    s.fMaximumDepthToPing = 0.0f;
    s_vSubscribe({FCID("SSMD"), FCID("SSSV")});
    reg.vU32("SSTC", 0, D_UNKNOWN);
    reg.vU32("SSTP", 0, D_UNKNOWN);
    s.u32TransmitCycles = 0;
    s.u32TransmitPower = 0;
    s_vSubscribe({FCID("SSTC"), FCID("SSTP")});
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), U_FEET, P_UNOWNED, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
    // The unit matters beyond display: the "SSLD" handler passes this copy to the auto-range test.
    // The key itself is written as P_UNOWNED, even during a factory reset.
    s.unitsDepth = U_FEET;
    s_vSubscribe({FCID("SUDP")});
    s_vCopy("SSTS", &s.u32TransducerSelect);
    s_vSubscribe({FCID("SSTS"), FCID("SSES")});
    // These two ranges use P_DEFAULT_SETTING directly, not the registrar's priority, so a factory
    // reset does not raise them to P_NORMAL as it does the keys around them.
    for (FOURCHARID fcid : {FCID("SSSR"), FCID("SASR")}) {
        (void)H_DATABASE_bUpdateEverythingFloat(fcid, 10.0f, P_DEFAULT_SETTING, D_DEPTH, s_ppcKeyText(fcid), DB_TIMEOUT_NEVER);
    }
    s_vSubscribe({FCID("SSSR"), FCID("SASR")});
    reg.vU32("SSF5", 812, D_FREQUENCY);
    reg.vU32("SSF4", 462, D_FREQUENCY);
    reg.vU32("SSF3", 262, D_FREQUENCY);
    reg.vU32("SSF1", 1210, D_FREQUENCY);
    // A selected frequency is stored as the name of another key, not as a number. "SSSF" holds the
    // id of "SSF4", and "SSF4" holds 462, so a reader has to follow two steps to get kHz. The four
    // keys in the loop below work the same way.
    reg.vU32("SSSF", FCID("SSF4"), D_FCID);
    reg.vU32("YSSF", FCID("SSF4"), D_FCID);
    log_me("[%d]%s: update SDIF & SSIF to SSSF with priority %u", __LINE__, __func__, reg.u32Priority);
    for (const char *pc : {"SDIF", "YDIF", "SSIF", "YSIF"}) {
        const FOURCHARID fcid = T_N_PING_Key(pc);
        (void)H_DATABASE_bUpdateEverythingU32(fcid, FCID("SSF4"), reg.u32Priority, D_FCID, nullptr, DB_TIMEOUT_NEVER);
    }
    for (const char *pc : {"CSPD", "CSSD", "CSIR"}) {
        const FOURCHARID fcid = T_N_PING_Key(pc);
        (void)H_DATABASE_bUpdateEverythingFloat(fcid, 0.0f, P_NORMAL, D_DEPTH, s_ppcKeyText(fcid), DB_TIMEOUT_NEVER);
    }
    s_vSubscribe({FCID("SJIG")});
    s_vCopy("SJIG", &s.bJiggingModeOn);
    s_vSubscribe({FCID("SICA"), FCID("SICR")});
    s.bSelectTvgView = TRUE;
    s_vCopy("STVG", &s.bSelectTvgView);
    s_vSubscribe({FCID("STVG"), FCID("CCST")});
    s.s32SelectImagingTvgView = 0;
    H_DATABASE_bFetchS32(FCID("SISF"), &s.s32SelectImagingTvgView, nullptr, nullptr);
    s_vSubscribe({FCID("SISF")});
    s_vCopy("SICE", &s.bFlasherICEOn);
    s_vCopy("SICR", &s.eInterferenceRejection);
    s_vCopy("SICA", &s.eConeAngleSelection);
    (void)H_DATABASE_bUpdateValueU32(FCID("CSF2"), T_N_PING_u32ConeAngleFrequency(), P_NORMAL);
}

// Relies on s_vRegisterGeneral having run, since the transducer, ice operation, cone angle and
// interference rejection copies decide which limits are written here.
void s_vRegisterVozir(const REGISTRAR &reg)
{
    PING_SETTINGS &s = g_PingSettings;
    reg.vBool("SCFE", TRUE);
    reg.vBool("SCHC", TRUE);
    s_vCopy("SCFE", &s.Vozir.bLocalVozirOn);
    s_vSubscribe({FCID("SCFE")});
    reg.vU32("SCFT", 13, D_UNKNOWN);
    reg.vU32("SSCG", 0, D_UNKNOWN);
    s_vSubscribe({FCID("SCFT"), FCID("SSCG")});
    // Transducer 15 starts at 185 kHz because that is also the floor s_u32HighBandLimit gives for
    // it. A default of 175 would be below that floor and would be corrected on its first notice.
    const U32 u32HighLow = s_u32Transducer() == 15 ? 185 : 175;
    const struct { const char *pc; U32 u32; } kTwoD[] = {{"SCLL", 40}, {"SCLU", 60}, {"SCML", 75}, {"SCMU", 95},
                                                        {"SCHL", u32HighLow}, {"SCHU", 225}, {"SCTL", 440},
                                                        {"SCTU", 490}};
    for (const auto &limit : kTwoD) {
        const FOURCHARID fcid = static_cast<FOURCHARID>(limit.pc[0] | limit.pc[1] << 8 | limit.pc[2] << 16 |
                                                        limit.pc[3] << 24);
        (void)H_DATABASE_bUpdateEverythingU32(fcid, limit.u32, reg.u32Priority, D_FREQUENCY, nullptr, DB_TIMEOUT_NEVER);
        s_vSubscribe({fcid});
    }
    const struct { const char *pc; U32 u32; } kIce[] = {{"SCF1", 180}, {"SCF2", 240}, {"SCF3", 140},
                                                       {"SCF4", 200}, {"SCF5", 150}, {"SCF6", 220}};
    for (const auto &band : kIce) {
        // Six bands become twelve keys: "SCF1" is written as "SCF1" and "YCF1", both with 180. The
        // first character of the table entry is not used, only the other three.
        for (char cFirst : {'S', 'Y'}) {
            const FOURCHARID fcid = static_cast<FOURCHARID>(cFirst | band.pc[1] << 8 | band.pc[2] << 16 |
                                                            band.pc[3] << 24);
            (void)H_DATABASE_bUpdateEverythingU32(fcid, band.u32, reg.u32Priority, D_FREQUENCY, nullptr,
                                                  DB_TIMEOUT_NEVER);
        }
    }
    // Has to follow the loop above, because s_vIceBand reads its band ends from the "SCF1" to
    // "SCF6" keys. It then replaces the general "SCHL" and "SCHU" defaults written earlier, so the
    // order against those matters too.
    if (s_bConeAngleTransducer()) {
        s_vIceBand(reg);
    }
    reg.vU32("SMDI", 1, D_UNSIGNED32);
    reg.vU32("YMDI", 1, D_UNSIGNED32);
    s_vCopy("SMDI", &s.u32MaxDI);
    s_vSubscribe({FCID("SMDI")});
    reg.vBool("SCIC", TRUE);
    reg.vBool("SCJC", TRUE);
    reg.vBool("SCIE", TRUE);
    reg.vBool("SCJE", TRUE);
    s_vSubscribe({FCID("SCIE"), FCID("SCJE")});
    s_vCopy("SCIE", &s.Vozir.ImagingDI.bLocalVozirOn);
    s_vCopy("SCJE", &s.Vozir.ImagingSI.bLocalVozirOn);
    reg.vU32("SC2L", 210, D_FREQUENCY);
    reg.vU32("SC2U", 300, D_FREQUENCY);
    s_vSubscribe({FCID("SC2L"), FCID("SC2U")});
    s_vImagingLimits(reg, s_DownLookingLimits(s_u32Transducer()), "SC1L", "SC1U", "SC4L", "SC4U", "SC8L", "SC8U");
    s_vSubscribe({FCID("SC1L"), FCID("SC1U"), FCID("SC4L"), FCID("SC4U"), FCID("SC8L"), FCID("SC8U")});
    reg.vU32("SCBL", 210, D_FREQUENCY);
    reg.vU32("SCBU", 300, D_FREQUENCY);
    s_vSubscribe({FCID("SCBL"), FCID("SCBU")});
    s_vImagingLimits(reg, s_SideLookingLimits(s_u32Transducer()), "SCAL", "SCAU", "SCEL", "SCEU", "SCFL", "SCFU");
    s_vSubscribe({FCID("SCAL"), FCID("SCAU"), FCID("SCEU"), FCID("SCEL"), FCID("SCFL"), FCID("SCFU")});
}

// Runs last, because it ends by having the database send the registered items to this task. A
// subscription added after that call would miss this first delivery.
void s_vRegisterRest(const REGISTRAR &reg)
{
    PING_SETTINGS &s = g_PingSettings;
    reg.vBool("SSIA", TRUE);
    reg.vBool("YSIA", TRUE);
    s_vSubscribe({FCID("SSIA")});
    s_vCopy("SSIA", &s.bSIBackgroundPinging);
    reg.vU32("YSIO", 0, D_UNKNOWN);
    reg.vU32("SSIO", 0, D_UNKNOWN);
    s_vCopy("SSIO", &s.u32SIOrientation);
    s_vSubscribe({FCID("SSIO"), FCID("SSWA"), FCID("SSLD"), FCID("CLDC")});
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SLFD"), s.u32DelayAfterLFBeamMS, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    // For "SLFD" the direction is reversed: the key takes the delay already held in the task's
    // copy. Whatever is in g_PingSettings at registration therefore becomes the published value.
    s_vSubscribe({FCID("SLFD")});
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CSIC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // "CSIC" is written as FALSE before it is subscribed to, because TRUE ends the task. Without
    // the reset, a value left from an earlier ice-mode change could stop a newly started task.
    s_vSubscribe({FCID("CSIC"), FCID("SSNF")});
    s_vCopy("SSNF", &s.u32NoiseFilterMenu);
    s.u32NoiseFilterValue = T_N_PING_u32NoiseFilterCode(s.u32NoiseFilterMenu);
    // The ice copy is taken once, at registration, and no notice updates it. "ITXD" can therefore
    // be subscribed to conditionally here: a change of ice mode ends the task through "CSIC"
    // rather than switching it while it runs.
    if (s.bFlasherICEOn != FALSE) {
        s_vSubscribe({FCID("ITXD")});
    }
    if (H_DATABASE_bUpdateEverythingU32(FCID("TPNG"), M_PING, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Ping Task Mailbox");
    }
    H_DATABASE_vSendMailboxAllRegisteredItems(M_PING);
}

} // namespace

BOOLEAN T_N_PING_bIceOperation() { return g_PingSettings.bFlasherICEOn; }

// The codes are not a scale that follows the menu value: 25 gives 2, 50 gives 1, 75 gives 2 again
// and 100 gives 1. A value not listed, such as 10, gives 0.
U32 T_N_PING_u32NoiseFilterCode(U32 u32Menu)
{
    switch (u32Menu) {
    case 0: case 25: case 75: return 2;
    case 50: case 100: return 1;
    default: return 0;
    }
}

// Gives the frequency in kHz published as "CSF2". With DODID on, or with a transducer whose band
// does not follow the cone angle, it is 200. Otherwise selection 1 gives 170, the middle of its
// default 140 to 200 band, and selection 2 gives 210, the middle of 180 to 240. Selection 0 shares
// the 210.
U32 T_N_PING_u32ConeAngleFrequency()
{
    if (g_PingSettings.Vozir.bLocalVozirOn != FALSE || !s_bConeAngleTransducer()) {
        return 200;
    }
    switch (g_PingSettings.eConeAngleSelection) {
    case 0: case 2: return 210;
    case 1: return 170;
    default: return 200;
    }
}

// A factory reset first waits two seconds (2000000 microseconds), then writes at P_NORMAL instead
// of P_DEFAULT_SETTING. The three steps must stay in this order: the first loads the transducer
// and ice copies, the second chooses limits from them, and the third asks for the registered items
// to be sent.
void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults)
{
    if (bForceFactoryDefaults != FALSE) {
        T_N_PING_vSleep(2000000);
    }
    const REGISTRAR reg{bForceFactoryDefaults != FALSE ? static_cast<U32>(P_NORMAL)
                                                       : static_cast<U32>(P_DEFAULT_SETTING)};
    s_vRegisterGeneral(reg);
    s_vRegisterVozir(reg);
    s_vRegisterRest(reg);
}

namespace {

// Turns deep-water mode on and clears the count of known depths. The callers first check that the
// water type is 1, so a new caller has to make the same check.
void s_vDeepWaterSearch()
{
    U_PING_vSetDeepWaterMode(TRUE);
    U_PING_vSetDepthKnownCnt(0);
}

bool s_bDodidLowBandType(U32 u32Type) { return s_bIn(u32Type, {11, 12, 14, 15, 16, 17}); }

// A BEAM from a setting: an out-of-range value selects no beam rather than
// indexing past the beam tables of the views.
BEAM s_ClampBeam(U32 u32Value) { return u32Value <= 255 ? static_cast<BEAM>(u32Value) : BEAM_NONE; }

// Returns false for a key that is not an imaging limit, which lets vHandleNewData try the next
// handler. The 1200 kHz keys arrive as MHz floats and are stored in kHz, so 1.1 becomes 1100; the
// other bands arrive as whole kHz and are stored as they are.
bool s_bStoreImagingLimit(FOURCHARID fcid, U32 u32Value, float fValue)
{
    ImagingInfo &di = g_PingSettings.Vozir.ImagingDI;
    ImagingInfo &si = g_PingSettings.Vozir.ImagingSI;
    const U32 u32KHz = static_cast<U32>(fValue * 1000.0f);
    // The table is built on each call because it points at the live fields. A new limit needs a
    // line here as well as its registration and subscription, and its flag must match the type the
    // key was written with.
    const struct { FOURCHARID fcid; U32 *pu32; bool bMHz; } kMap[] = {
        {FCID("SC2L"), &di.u32Imaging262kHzLowLimit, false}, {FCID("SC2U"), &di.u32Imaging262kHzUpperLimit, false},
        {FCID("SC4L"), &di.u32Imaging455kHzLowLimit, false}, {FCID("SC4U"), &di.u32Imaging455kHzUpperLimit, false},
        {FCID("SC8L"), &di.u32Imaging800kHzLowLimit, false}, {FCID("SC8U"), &di.u32Imaging800kHzUpperLimit, false},
        {FCID("SC1L"), &di.u32Imaging1200kHzLowLimit, true}, {FCID("SC1U"), &di.u32Imaging1200kHzUpperLimit, true},
        {FCID("SCBL"), &si.u32Imaging262kHzLowLimit, false}, {FCID("SCBU"), &si.u32Imaging262kHzUpperLimit, false},
        {FCID("SCEL"), &si.u32Imaging455kHzLowLimit, false}, {FCID("SCEU"), &si.u32Imaging455kHzUpperLimit, false},
        {FCID("SCFL"), &si.u32Imaging800kHzLowLimit, false}, {FCID("SCFU"), &si.u32Imaging800kHzUpperLimit, false},
        {FCID("SCAL"), &si.u32Imaging1200kHzLowLimit, true}, {FCID("SCAU"), &si.u32Imaging1200kHzUpperLimit, true},
    };
    for (const auto &entry : kMap) {
        if (entry.fcid == fcid) {
            *entry.pu32 = entry.bMHz ? u32KHz : u32Value;
            return true;
        }
    }
    return false;
}

bool s_bStoreTwoDLimit(FOURCHARID fcid, U32 u32Value)
{
    VozirInfo &v = g_PingSettings.Vozir;
    const struct { FOURCHARID fcid; U32 *pu32; } kMap[] = {
        {FCID("SCLL"), &v.u32LowFreqLowLimit}, {FCID("SCLU"), &v.u32LowFreqUpperLimit},
        {FCID("SCML"), &v.u32MedFreqLowLimit}, {FCID("SCMU"), &v.u32MedFreqUpperLimit},
        {FCID("SCHL"), &v.u32HighFreqLowLimit}, {FCID("SCHU"), &v.u32HighFreqUpperLimit},
        {FCID("SCTL"), &v.u32High455FreqLowLimit}, {FCID("SCTU"), &v.u32High455FreqUpperLimit},
    };
    for (const auto &entry : kMap) {
        if (entry.fcid == fcid) {
            // The correction ends after one round, because a corrected value passes
            // T_N_PING_u32ModifyLimits unchanged. On transducer 1, an "SCML" of 60 is written back
            // as 75, and the notice for 75 causes no further write. Until that notice arrives the
            // copy holds the value received.
            const U32 u32Corrected = T_N_PING_u32ModifyLimits(fcid, u32Value);
            if (u32Corrected != u32Value) {
                // The corrected value comes back as a further notice.
                (void)H_DATABASE_bUpdateValueU32(fcid, u32Corrected, P_NORMAL);
            }
            *entry.pu32 = u32Value;
            return true;
        }
    }
    return false;
}

// The DODID limits depend on the transducer: a limit stored for another one
// is moved inside the new one's range (the correction returns as a notice).
void s_vCorrectTwoDLimits()
{
    // "SCTL" and "SCTU" are left out because T_N_PING_u32ModifyLimits has no rule for them. Only
    // the database is written here; the task's copies follow through the notices. For example, an
    // "SCMU" of 120 that suited transducer 20 becomes 95 when transducer 1 is selected.
    for (const char *pc : {"SCLL", "SCLU", "SCML", "SCMU", "SCHL", "SCHU"}) {
        U32 u32Value = 0;
        const FOURCHARID fcid = T_N_PING_Key(pc);
        if (H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr) != FALSE &&
            T_N_PING_u32ModifyLimits(fcid, u32Value) != u32Value) {
            (void)H_DATABASE_bUpdateValueU32(fcid, T_N_PING_u32ModifyLimits(fcid, u32Value), P_NORMAL);
        }
    }
}

// Handles keys whose value needs no more than storing. Switches are reduced to TRUE or FALSE, so
// any non-zero value counts as on. The noise filter is the exception: its menu value and the
// derived code are stored together so that they cannot disagree.
bool s_bStorePlain(FOURCHARID fcid, DB_DATA_TYPE v)
{
    PING_SETTINGS &s = g_PingSettings;
    const BOOLEAN b = v.u32Val != 0 ? TRUE : FALSE;
    switch (fcid) {
    case FCID("SSEN"): s.bSonarEnabled = b; return true;
    case FCID("SSTC"): s.u32TransmitCycles = v.u32Val; return true;
    case FCID("SSTP"): s.u32TransmitPower = v.u32Val; return true;
    case FCID("SUDP"): s.unitsDepth = v.u32Val; return true;
    case FCID("SLFD"): s.u32DelayAfterLFBeamMS = v.u32Val; return true;
    case FCID("SISF"): s.s32SelectImagingTvgView = v.s32Val; return true;
    case FCID("STVG"): s.bSelectTvgView = b; return true;
    case FCID("SJIG"): s.bJiggingModeOn = b; return true;
    case FCID("SMDI"): s.u32MaxDI = v.u32Val; return true;
    case FCID("SSIA"): s.bSIBackgroundPinging = b; return true;
    case FCID("SSIO"): s.u32SIOrientation = v.u32Val; return true;
    case FCID("SSCG"): s.Vozir.u32VozirGain = v.u32Val; return true;
    case FCID("CSIC"): s.bICEModeChanged = b; return true;
    case FCID("SSNF"):
        s.u32NoiseFilterMenu = v.u32Val;
        s.u32NoiseFilterValue = T_N_PING_u32NoiseFilterCode(v.u32Val);
        return true;
    default: return false;
    }
}

void s_vVozirNotice(FOURCHARID fcid, DB_DATA_TYPE v)
{
    PING_SETTINGS &s = g_PingSettings;
    switch (fcid) {
    case FCID("SCFE"):
        // The copy has to change before "CSF2" is written, because T_N_PING_u32ConeAngleFrequency
        // reads it: switching DODID on makes the result 200.
        s.Vozir.bLocalVozirOn = v.u32Val != 0 ? TRUE : FALSE;
        log_me("[%d]%s: got SCFE\n", __LINE__, __func__);
        (void)H_DATABASE_bUpdateValueU32(FCID("CSF2"), T_N_PING_u32ConeAngleFrequency(), P_NORMAL);
        if (s.Vozir.bLocalVozirOn != FALSE) {
            U_PING_vSetBeamSelected(s_ClampBeam(s.Vozir.u32VozirType));
            if (s.u32WaterType == 1 && s_bDodidLowBandType(s.Vozir.u32VozirType)) {
                s_vDeepWaterSearch();
            }
        }
        break;
    case FCID("SCFT"): {
        s.Vozir.u32VozirType = v.u32Val;
        // The new type does not select a beam by itself here; the beam is taken again from "SSSV".
        // The type is applied as a beam in the "SCFE" case, when DODID is switched on.
        U32 u32Selected = 0;
        if (H_DATABASE_bFetchU32(FCID("SSSV"), &u32Selected, nullptr, nullptr) != FALSE) {
            U_PING_vSetBeamSelected(s_ClampBeam(u32Selected));
        }
        break;
    }
    case FCID("SCIE"):
        s.Vozir.ImagingDI.bLocalVozirOn = v.u32Val != 0 ? TRUE : FALSE;
        log_me("[%d]%s: got SCIE (DI local chirp)\n", __LINE__, __func__);
        // In the composite view the side-looking switch follows the down-looking one. The copy is
        // set along with the key, so both channels agree at once instead of after the "SCJE"
        // notice.
        if (S_VIEW_rHooks().pfCompositeDIMode() != FALSE) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("SCJE"), s.Vozir.ImagingDI.bLocalVozirOn, P_NORMAL);
            s.Vozir.ImagingSI.bLocalVozirOn = s.Vozir.ImagingDI.bLocalVozirOn;
        }
        break;
    case FCID("SCJE"):
        s.Vozir.ImagingSI.bLocalVozirOn = v.u32Val != 0 ? TRUE : FALSE;
        log_me("[%d]%s: got SCJE (SI local chirp)\n", __LINE__, __func__);
        break;
    default:
        break;
    }
}

void s_vSharedStateNotice(FOURCHARID fcid, DB_DATA_TYPE v)
{
    PING_SETTINGS &s = g_PingSettings;
    switch (fcid) {
    case FCID("SSSV"):
        L_MUTEX_LockWait(RES_SONAR_SHARE);
        // With DODID on, the beam comes from the DODID type, so a manual selection is ignored.
        // Otherwise the beam is set first and then read back for the deep-water test, so the test
        // uses the beam in force. The lock covers the whole sequence.
        if (s.Vozir.bLocalVozirOn == FALSE) {
            U_PING_vSetBeamSelected(s_ClampBeam(v.u32Val));
            const BEAM beam = U_PING_beamGetBeamSelected();
            if (s.u32WaterType == 1 && (beam == 0 || beam == 5)) {
                s_vDeepWaterSearch();
            }
        }
        L_MUTEX_Unlock(RES_SONAR_SHARE);
        break;
    case FCID("CVEW"): {
        L_MUTEX_LockWait(RES_SONAR_SHARE);
        U_PING_vSetCurrentView(static_cast<LAYER_ID>(v.s32Val));
        // A dual-beam view restarts the deep-water search when beam 1 is selected, a beam for
        // which the "SSSV" case does not start it.
        if (s.u32WaterType == 1 &&
            (v.s32Val == SONAR_DUAL_BEAM_VIEW_PRIORITY || v.s32Val == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY) &&
            U_PING_beamGetBeamSelected() == 1) {
            s_vDeepWaterSearch();
        }
        L_MUTEX_Unlock(RES_SONAR_SHARE);
        break;
    }
    case FCID("SSTS"):
        L_MUTEX_LockWait(RES_SONAR_SHARE);
        // The transducer copy must be stored before s_vCorrectTwoDLimits runs, because the limits
        // are looked up from it. A number above 255 does not fit the enable call and is passed as
        // 0, while the copy keeps the full value.
        s.u32TransducerSelect = v.u32Val;
        S_TRANSDUCER_vEnable(static_cast<U8>(v.u32Val <= 255 ? v.u32Val : 0));
        L_MUTEX_Unlock(RES_SONAR_SHARE);
        s_vCorrectTwoDLimits();
        break;
    case FCID("ITXD"):
        L_MUTEX_LockWait(RES_SONAR_SHARE);
        if (s.bFlasherICEOn != FALSE) {
            S_TRANSDUCER_vEnable(static_cast<U8>(s.u32TransducerSelect <= 255 ? s.u32TransducerSelect : 0));
        }
        L_MUTEX_Unlock(RES_SONAR_SHARE);
        break;
    default:
        break;
    }
}

} // namespace

void vHandleNewData(const MESSAGE_NEW_DATA *pNotice)
{
    PING_SETTINGS &s = g_PingSettings;
    const FOURCHARID fcid = pNotice->FourCharId;
    const DB_DATA_TYPE v = pNotice->dbValue;
    // Each handler returns true when it recognises the key, and the first match ends the work.
    // Keys that need more than a store go on to the switch, and its default tries two handlers
    // with no key in common, so at most one acts. Subscribed keys that none of them names are
    // ignored.
    if (s_bStorePlain(fcid, v) || s_bStoreImagingLimit(fcid, v.u32Val, v.fVal) || s_bStoreTwoDLimit(fcid, v.u32Val)) {
        return;
    }
    switch (fcid) {
    case FCID("SICR"):
        log_me("[%d]%s: Interference Rejection = %u", __LINE__, __func__, v.u32Val);
        s.eInterferenceRejection = v.u32Val;
        break;
    case FCID("SICA"):
        log_me("[%d]%s: Cone Angle = %u", __LINE__, __func__, v.u32Val);
        s.eConeAngleSelection = v.u32Val;
        (void)H_DATABASE_bUpdateValueU32(FCID("CSF2"), T_N_PING_u32ConeAngleFrequency(), P_NORMAL);
        break;
    case FCID("SSWA"):
        // Only the low 16 bits hold the water type, so 0x00010001 counts as type 1 and starts the
        // deep-water search.
        s.u32WaterType = v.u32Val & 0xFFFF;
        if (s.u32WaterType == 1) {
            s_vDeepWaterSearch();
        }
        break;
    case FCID("SSLD"):
        s.bAutoDepthRange = T_N_PING_bAutoDepthRange(v.fVal, static_cast<UNIT_TYPE>(s.unitsDepth));
        break;
    case FCID("SSMD"):
        // A limit below two feet, about 0.61 m, is stored as 0, which means the transducer's own
        // range. A setting of 0.5 m therefore removes the limit instead of restricting pinging to
        // half a metre.
        s.fMaximumDepthToPing = v.fVal < dConvertToInternal(2, D_DEPTH, U_FEET) ? 0.0f : v.fVal;
        break;
    case FCID("CLDC"):
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CLDC"), FALSE, P_NORMAL);
        break;
    default:
        s_vVozirNotice(fcid, v);
        s_vSharedStateNotice(fcid, v);
        break;
    }
}

// With DODID off the band limits are not filled in, so the caller must set all four values
// beforehand. The call also refreshes bSingleChannelPing, whether DODID is on or off. With the
// default limits, transducer 1 and type 13 give 175 to 225 for the high band and 75 to 95 for the
// low band.
void T_N_PING_vSetVozirSettings(U32 *pu32StartHigh, U32 *pu32EndHigh, U32 *pu32StartLow, U32 *pu32EndLow)
{
    const VozirInfo &v = g_PingSettings.Vozir;
    const U32 t = s_u32Transducer();
    g_PingSettings.bSingleChannelPing = s_bIn(t, {19, 20, 21, 28, 29, 30, 31, 33, 34, 35, 36, 37}) ? TRUE : FALSE;
    if (v.bLocalVozirOn != FALSE) {
        *pu32StartHigh = v.u32HighFreqLowLimit;
        *pu32EndHigh = v.u32HighFreqUpperLimit;
        // The order of the tests decides overlaps. Transducer 15 gets the 455 kHz band as its low
        // band even with type 14, and type 14 takes precedence over the transducer list, moving
        // the medium band into the high outputs.
        if (t == 15) {
            *pu32StartLow = v.u32High455FreqLowLimit;
            *pu32EndLow = v.u32High455FreqUpperLimit;
        } else if (v.u32VozirType == 14) {
            *pu32StartHigh = v.u32MedFreqLowLimit;
            *pu32EndHigh = v.u32MedFreqUpperLimit;
            *pu32StartLow = v.u32LowFreqLowLimit;
            *pu32EndLow = v.u32LowFreqUpperLimit;
        } else if (s_bIn(t, {1, 9, 10, 17, 20, 24, 26})) {
            *pu32StartLow = v.u32MedFreqLowLimit;
            *pu32EndLow = v.u32MedFreqUpperLimit;
        } else {
            *pu32StartLow = v.u32LowFreqLowLimit;
            *pu32EndLow = v.u32LowFreqUpperLimit;
        }
    }
    // Transducers 19 and 20 get the low band in both pairs. This runs last so that it overrides
    // the choices above, and it also applies with DODID off, where it copies the caller's own low
    // values.
    if (t == 19 || t == 20) {
        *pu32StartHigh = *pu32StartLow;
        *pu32EndHigh = *pu32EndLow;
    }
}

namespace {

// By cone angle (28-31, 33-37), or for 27 by interference rejection 1-6.
U32 s_u32ConeAngleLimit(const T_N_PING_HIGH_BAND_OF &of, bool bUpper)
{
    // Transducer 27 uses the rejection tables for settings 1 to 6: setting 3 gives 220 to 250.
    // With any other setting it falls through to the cone-angle limits, as the other transducers
    // do. These pairs match the ones s_vIceBand writes, so for 27 a band set there is not moved by
    // the limit check.
    if (of.u32Transducer == 27) {
        static constexpr U32 kLow[] = {210, 135, 220, 140, 215, 130};
        static constexpr U32 kHigh[] = {240, 175, 250, 180, 245, 170};
        const U32 r = of.u32InterferenceRejection;
        if (r >= 1 && r <= 6) {
            return bUpper ? kHigh[r - 1] : kLow[r - 1];
        }
    }
    // The limits lie 10 kHz outside the default bands of selections 1 and 2: 130 to 210 around 140
    // to 200, and 170 to 250 around 180 to 240. The remaining selections allow 140 to 240.
    switch (of.u32ConeAngle) {
    case 1: return bUpper ? 210 : 130;
    case 2: return bUpper ? 250 : 170;
    default: return bUpper ? 240 : 140;
    }
}

U32 s_u32HighBandLimit(const T_N_PING_HIGH_BAND_OF &of, bool bUpper)
{
    const U32 t = of.u32Transducer;
    if (s_bIn(t, {1, 2, 9, 10, 11, 17, 26})) return bUpper ? 225 : 175;
    if (t == 15) return bUpper ? 225 : 185;
    if (s_bIn(t, {4, 5, 8, 18, 25})) return bUpper ? 220 : 180;
    if (s_bIn(t, {21, 22, 24})) return bUpper ? 250 : 130;
    if (s_bIn(t, {27, 28, 29, 30, 31, 33, 34, 35, 36, 37})) {
        const U32 u32Limit = s_u32ConeAngleLimit(of, bUpper);
        if (bUpper) {
            log_me("[%d]%s: SCHU max %u", __LINE__, __func__, u32Limit);
        }
        return u32Limit;
    }
    // Zero means that no high-band limit is known for this transducer, for example 20.
    // T_N_PING_u32ModifyLimits tests for it and leaves the value alone; without that test an upper
    // limit would be lowered to 0.
    return 0;
}

// The ping task's own copies.
T_N_PING_HIGH_BAND_OF s_tCopies()
{
    // The values are assigned by position, so their order must match the struct's fields:
    // transducer, cone angle, interference rejection. They are all plain numbers, and swapping two
    // would compile without complaint.
    return {s_u32Transducer(), g_PingSettings.eConeAngleSelection, g_PingSettings.eInterferenceRejection};
}

} // namespace

U32 T_N_PING_u32GetVozirHighFreqLowerLimit() { return s_u32HighBandLimit(s_tCopies(), false); }
U32 T_N_PING_u32GetVozirHighFreqUpperLimit() { return s_u32HighBandLimit(s_tCopies(), true); }

BOOLEAN T_N_PING_bHighBandFromConeAngle(U32 u32Transducer, BOOLEAN bIce)
{
    return s_bIn(u32Transducer, {28, 29, 30, 31, 33, 34, 35, 36, 37}) || (u32Transducer == 27 && bIce != FALSE)
               ? TRUE
               : FALSE;
}

// Works from the settings passed in rather than the ping task's copies, so a caller can ask about
// a combination that is not in force. Both results are 0 for a transducer without a known high
// band.
void T_N_PING_vHighBandOf(const T_N_PING_HIGH_BAND_OF &of, U32 *pu32Lower, U32 *pu32Upper)
{
    *pu32Lower = s_u32HighBandLimit(of, false);
    *pu32Upper = s_u32HighBandLimit(of, true);
}

U32 T_N_PING_u32ModifyLimits(FOURCHARID fcid, U32 u32Value)
{
    const U32 t = s_u32Transducer();
    // Lower limits are only ever raised to a floor and upper limits only lowered to a ceiling.
    // With transducer 1 an "SCMU" of 120 becomes 95, while transducer 20 allows up to 155 and
    // keeps it.
    auto raise = [&](U32 u32Floor) { return u32Value < u32Floor ? u32Floor : u32Value; };
    auto lower = [&](U32 u32Ceiling) { return u32Value > u32Ceiling ? u32Ceiling : u32Value; };
    switch (fcid) {
    case FCID("SCHL"): {
        const U32 u32Limit = T_N_PING_u32GetVozirHighFreqLowerLimit();
        return u32Limit != 0 ? raise(u32Limit) : u32Value;
    }
    case FCID("SCHU"): {
        const U32 u32Limit = T_N_PING_u32GetVozirHighFreqUpperLimit();
        return u32Limit != 0 ? lower(u32Limit) : u32Value;
    }
    case FCID("SCML"):
        return s_bIn(t, {1, 2, 9, 10, 11, 17, 20, 23, 24, 26}) ? raise(75) : u32Value;
    case FCID("SCMU"):
        if (s_bIn(t, {1, 2, 9, 10, 11, 17, 26})) return lower(95);
        return s_bIn(t, {20, 23, 24}) ? lower(155) : u32Value;
    case FCID("SCLL"):
        if (s_bIn(t, {4, 5, 8, 18, 25})) return raise(40);
        return s_bIn(t, {19, 22, 23}) ? raise(28) : u32Value;
    case FCID("SCLU"):
        if (s_bIn(t, {4, 5, 8, 18, 25})) return lower(60);
        return s_bIn(t, {19, 22, 23}) ? lower(75) : u32Value;
    default:
        return u32Value;
    }
}

namespace {

// Zero means no override. Only the low byte of the stored value is used, so 256 also reads as
// none.
U8 s_u8Override(const char (&acKey)[5])
{
    U32 u32Value = 0;
    H_DATABASE_bFetchU32(T_N_PING_Key(acKey), &u32Value, nullptr, nullptr);
    return static_cast<U8>(u32Value);
}

} // namespace

U8 u8FetchBandwidth(BEAM beam)
{
    const PING_SETTINGS &s = g_PingSettings;
    if (beam == BEAM_LOW_FREQUENCY) {
        if (U8 u8 = s_u8Override("SSW1"); u8 != 0) {
            return u8;
        }
        U32 u32LowKHz = 0;
        H_DATABASE_bFetchU32(FCID("CSFL"), &u32LowKHz, nullptr, nullptr);
        // Above 60 kHz the depth does not matter: the code is 2 when both the TVG view and ice
        // operation are on, otherwise 1. The default "CSFL" of 83 takes this path. At 60 or below,
        // auto range gives 3, and with a fixed range a "CSLD" above 350 gives 2.
        if (u32LowKHz > 60) {
            return s.bSelectTvgView != FALSE && s.bFlasherICEOn != FALSE ? 2 : 1;
        }
        if (s.bAutoDepthRange != FALSE) {
            return 3;
        }
        float fLower = 0.0f;
        return H_DATABASE_bFetchFloat(FCID("CSLD"), &fLower, nullptr, nullptr) != FALSE && fLower > 350.0f ? 2 : 3;
    }
    if (beam == BEAM_200KHZ) {
        if (U8 u8 = s_u8Override("SSW2"); u8 != 0) {
            return u8;
        }
        return s.bSelectTvgView != FALSE ? 3 : 1;
    }
    // Beams up to BEAM_DOWN_IMAGING that were not handled above share the "SSW3" override, so this
    // comparison depends on the order of the BEAM values. Higher beams get 3 with no override.
    if (beam <= BEAM_DOWN_IMAGING) {
        if (U8 u8 = s_u8Override("SSW3"); u8 != 0) {
            return u8;
        }
        return s_bIn(s_u32Transducer(), {5, 9, 10, 16, 25, 26, 31, 34, 36, 37}) ? 2 : 3;
    }
    return 3;
}

// Differs from u8FetchBandwidth in that the low-frequency beam uses "SSW3" instead of "SSW1" and
// does not look at depth or frequency. The frequency counts for the right-side and down-imaging
// beams alone: 800000 Hz gives 3 and 455000 gives 1, unless "SSW3" overrides it.
U8 u8FetchDIBandwidth(BEAM beam, U32 u32FrequencyHertz)
{
    if (beam == BEAM_LOW_FREQUENCY || beam == BEAM_SIDE_LEFT) {
        const U8 u8 = s_u8Override("SSW3");
        return u8 != 0 ? u8 : 1;
    }
    if (beam == BEAM_200KHZ) {
        const U8 u8 = s_u8Override("SSW2");
        return u8 != 0 ? u8 : (g_PingSettings.bSelectTvgView != FALSE ? 3 : 1);
    }
    if (beam == BEAM_SIDE_RIGHT || beam == BEAM_DOWN_IMAGING) {
        const U8 u8 = s_u8Override("SSW3");
        return u8 != 0 ? u8 : (u32FrequencyHertz == 800000 ? 3 : 1);
    }
    return 3;
}
