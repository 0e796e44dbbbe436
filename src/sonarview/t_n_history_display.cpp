// Sonar display settings and fishing modes: the keys the history task owns,
// created with their defaults (which depend on ice fishing and on a domestic
// model), the subscriptions of its mailbox, their re-creation on a factory
// reset or a change of fishing mode, the composite DI mode and the actions of
// the fishing-mode confirmation box.
#include <algorithm>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lang_text.h"
#include "log_me.h"
#include "lsvc_config.h"
#include "model.h"
#include "s_depth.h"
#include "s_transducer.h"
#include "s_transducer_menus.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_messagebox.h"
#include "t_n_history.h"
#include "t_n_history_vozir.h"
#include "u_convert.h"

// Value-database writes in this file are (void): settings' defaults (P_DEFAULT_SETTING unless reset) and
// display values of the sonar view: a stronger owner's value (a stored setting, test mode) is meant to win.

U32 s_u32MaxDI = 0;
// The language read when the settings were last registered.
U32 s_u32OldLang = 0;
// Set by a registration that runs as a reset, before it touches the database.
BOOLEAN s_bTransducerChanged = FALSE;
// This and the gamma below go back to 10 whenever "SSSS" is created, so a new registration drops
// what they held.
U32 s_u32SideScanContrast = 10;
U32 s_u32SideScanGamma = 10;
// Milliseconds the registration lets a transducer switch settle; tests
// shorten it.
U32 g_u32HistoryTransducerSettleMs = 2000;

namespace {

enum class Kind : U8 { U32v, S32v, Floatv, Boolv };
// How strongly a default is written. D gives way to a stored value on an ordinary start but is
// written at normal priority on a reset; Normal and Unowned are the same in both cases. The
// ValueOnly forms write the value and leave out type, title and timeout.
enum class Prio : U8 { D, Normal, Unowned, DValueOnly, NormalValueOnly, UnownedValueOnly };

// What the defaults depend on, gathered once per registration and handed to every default
// function, so that one pass can't mix ice and open water values.
struct Context {
    BOOLEAN bReset;
    BOOLEAN bIce;
    BOOLEAN bDomestic;
};

using DefaultFn = DB_DATA_TYPE (*)(const Context &);

// One row describes one key: how to compute its default, how strongly to write it, and whether the
// history mailbox hears of it. With both bChange and bUpdate FALSE the key is created without a
// subscription here.
struct Setting {
    const char *pcKey;
    Kind kind;
    DefaultFn pfDefault;
    Prio prio;
    DATA_TYPE eType;
    BOOLEAN bChange;
    BOOLEAN bUpdate;
};

DB_DATA_TYPE u(U32 v) { return DB_xU32(v); }
DB_DATA_TYPE f(float v) { return DB_xFloat(v); }

// These lambdas capture nothing, so they convert to the plain function pointer DefaultFn and the
// tables can stay constant. A default that needs ice or the model must take it from the Context
// argument.
#define K_U32(value) [](const Context &) { return u(value); }
#define K_S32(value) [](const Context &) { return DB_xS32(value); }
#define K_F(value) [](const Context &) { return f(value); }
// The choice is made when the key is created, not when the table is built, so a registration after
// a change of fishing mode gets the other value. "SSPL", for example, is 10 on ice and 3 on open
// water.
#define K_ICE(yes, no) [](const Context &c) { return u(c.bIce != FALSE ? (yes) : (no)); }

// Lets a domestic model have round figures in feet while the database holds metres: 15 feet become
// 4.572 and 100 feet become 30.48.
float fFeet(float v) { return static_cast<float>(dGenericConvert(v, U_FEET, U_METRES)); }

// In the order of creation; hooks after some keys follow in s_vAfter.
const Setting kSettings[] = {
    {"SV14", Kind::Boolv, K_ICE(TRUE, FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SVSO", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SVDO", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV13", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV12", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV18", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV11", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SVSS", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV16", Kind::Boolv, K_ICE(TRUE, FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SVSZ", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SVBD", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV15", Kind::Boolv, K_ICE(TRUE, FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SV10", Kind::Boolv, K_ICE(TRUE, FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SSVL", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, TRUE, TRUE},
    {"SSIN", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, TRUE, TRUE},
    {"SVSV", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SIRO", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, TRUE, TRUE},
    {"CSIR", Kind::Floatv, K_F(0.0f), Prio::Normal, D_DEPTH, TRUE, FALSE},
    {"SSBD", Kind::U32v, K_U32(0), Prio::NormalValueOnly, D_UNKNOWN, FALSE, FALSE},
    {"SSIE", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SDSL", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SPAL", Kind::U32v, K_U32(1), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SSPL", Kind::U32v, K_ICE(10, 3), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSCI", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSBV", Kind::U32v, K_U32(POST_PROCESS_NONE), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSEN", Kind::Boolv, K_U32(TRUE), Prio::UnownedValueOnly, D_UNKNOWN, TRUE, FALSE},
    {"SSLD", Kind::Floatv, K_F(0.0f), Prio::D, D_DEPTH, TRUE, FALSE},
    {"YSLD", Kind::Floatv, K_F(0.0f), Prio::D, D_DEPTH, FALSE, FALSE},
    {"SSUD", Kind::Floatv, K_F(0.0f), Prio::D, D_DEPTH, TRUE, FALSE},
    {"SSS2", Kind::U32v, K_U32(10), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SDLC", Kind::U32v, K_U32(10), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSS8", Kind::S32v, K_S32(0), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SSS5", Kind::S32v, K_S32(0), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"S2SG", Kind::U32v, K_U32(20), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSS4", Kind::S32v, K_S32(0), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SDSC", Kind::U32v, K_U32(6), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSSC", Kind::U32v, K_U32(6), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSST", Kind::S32v, K_S32(256), Prio::D, D_SIGNED32, FALSE, FALSE},
    {"SSSS", Kind::S32v, K_S32(10), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SDSS", Kind::S32v, K_S32(10), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SDSN", Kind::U32v, K_U32(10), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SDSG", Kind::U32v, K_U32(10), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SSWV", Kind::U32v, K_U32(SIDE_BEAM_BOTH), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSWU", Kind::U32v, K_U32(SIDE_BEAM_LEFT), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSWL", Kind::U32v, K_U32(SIDE_BEAM_RIGHT), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSZL", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSBL", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSBR", Kind::Floatv, [](const Context &c) { return f(c.bDomestic != FALSE ? fFeet(15.0f) : 5.0f); }, Prio::D, D_DEPTH, TRUE, FALSE},
    {"SSZB", Kind::S32v, K_S32(25), Prio::D, D_PERCENT, TRUE, FALSE},
    {"SSWF", Kind::U32v, K_U32(140), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SUDP", Kind::U32v, [](const Context &c) { return u(c.bDomestic != FALSE ? U_FEET : U_METRES); }, Prio::D, D_UNITS, TRUE, FALSE},
    {"SSSP", Kind::U32v, K_U32(5), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SICA", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SICR", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"CICZ", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SICS", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSRF", Kind::U32v, K_U32(66), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SFRW", Kind::U32v, K_U32(66), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SFRT", Kind::Floatv, [](const Context &c) { return f(c.bIce != FALSE ? 1.0f : 0.0f); }, Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSRW", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSRT", Kind::Floatv, K_F(1.0f), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SZRW", Kind::U32v, K_U32(66), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SZRT", Kind::Floatv, [](const Context &c) { return f(c.bIce != FALSE ? 1.0f : 0.0f); }, Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSQL", Kind::U32v, K_U32(1), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"CSCH", Kind::U32v, K_U32(480), Prio::UnownedValueOnly, D_UNKNOWN, TRUE, FALSE},
    {"CSCW", Kind::U32v, K_U32(400), Prio::UnownedValueOnly, D_UNKNOWN, TRUE, FALSE},
    {"SSWA", Kind::U32v, K_U32(0), Prio::UnownedValueOnly, D_UNKNOWN, TRUE, FALSE},
    {"SDBW", Kind::U32v, K_U32(2), Prio::UnownedValueOnly, D_UNKNOWN, TRUE, FALSE},
    {"SSSV", Kind::U32v, K_U32(1), Prio::D, D_UNKNOWN, TRUE, TRUE},
};

// Created after the transducer.
const Setting kSettingsAfterTransducer[] = {
    {"SSSR", Kind::Floatv, [](const Context &c) { return f(c.bDomestic != FALSE ? fFeet(100.0f) : 30.0f); }, Prio::D, D_DEPTH, FALSE, FALSE},
    {"SSDR", Kind::Floatv, [](const Context &c) { return f(c.bDomestic != FALSE ? fFeet(100.0f) : 30.0f); }, Prio::D, D_DEPTH, FALSE, FALSE},
    {"SIOL", Kind::Floatv, K_F(0.0f), Prio::D, D_DEPTH, TRUE, FALSE},
    {"SIOR", Kind::Floatv, K_F(0.0f), Prio::D, D_DEPTH, TRUE, FALSE},
    {"SSDL", Kind::U32v, K_U32(3), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSFI", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SSFA", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"CSPD", Kind::Floatv, K_F(30.0f), Prio::Unowned, D_DEPTH, TRUE, FALSE},
    {"SSZW", Kind::U32v, K_U32(320), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SZSH", Kind::S32v, K_S32(50), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SZDH", Kind::S32v, K_S32(50), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SVSH", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SVDH", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SSDH", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SZFZ", Kind::S32v, K_S32(62), Prio::Normal, D_UNKNOWN, FALSE, FALSE},
    {"SZGZ", Kind::S32v, K_S32(62), Prio::Normal, D_UNKNOWN, FALSE, FALSE},
    {"SZHZ", Kind::S32v, K_S32(62), Prio::Normal, D_UNKNOWN, FALSE, FALSE},
    {"SZD2", Kind::S32v, K_S32(50), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SZD3", Kind::S32v, K_S32(50), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SV2D", Kind::Boolv, K_ICE(FALSE, TRUE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SZC1", Kind::S32v, K_S32(30), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SZC2", Kind::S32v, K_S32(30), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SZC4", Kind::S32v, K_S32(30), Prio::D, D_UNKNOWN, TRUE, FALSE},
};

// Created after the language and terrain keys. Each row has priority D, so these values yield to
// stored ones on an ordinary start and replace them on a reset.
const Setting kSettingsLast[] = {
    {"SDIP", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SCFB", Kind::Boolv, K_U32(TRUE), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SCMC", Kind::S32v, K_S32(0), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SCLS", Kind::S32v, K_S32(0), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SCHS", Kind::S32v, K_S32(0), Prio::D, D_SIGNED32, TRUE, FALSE},
    {"SCDW", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SCIW", Kind::Boolv, K_U32(FALSE), Prio::D, D_UNKNOWN, FALSE, FALSE},
    {"SSGC", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
    {"SDGC", Kind::U32v, K_U32(0), Prio::D, D_UNKNOWN, TRUE, FALSE},
};

// Keys of other owners the history mailbox follows (on change unless noted
// at the registration).
const char *const kForeignKeys[] = {
    "SDIF", "SSIF", "ISEN", "STVG", "ISPD", "CVEW", "CVAS", "SCIC", "SCJC", "SCFE", "SCFT", "SCLL", "SCLU", "SCML",
    "SCMU", "SCTL", "SCTU", "SCHL", "SCHU", "SCIE", "SCJE", "SC2L", "SC2U", "SC4L", "SC4U", "SC8L", "SC8U", "SC1L",
    "SC1U", "SCAL", "SCAU", "SCBL", "SCBU", "SCEL", "SCEU", "SCFL", "SCFU", "SCF1", "SCF2", "SCF3", "SCF4", "SCF5",
    "SCF6", "SDBO", "SIS1", "SIS2", "SIS3", "SIS4", "SIS5", "SC50", "SC51", "SC52", "SC53", "SC54", "SMDI"};

// The title of each key (its text table), as the views menu and the other
// readers of a key's title show it.
struct Title {
    const char *pcKey;
    const char *const *ppcText;
};

// Looked up by key, so the order is free. Several keys can share one title, as "SV14" and "SVSO"
// do; a key that isn't listed is created without one.
const Title kTitles[] = {
    {"SV14", Sonar_View},
    {"SVSO", Sonar_View},
    {"SVDO", Keelsight_View},
    {"SV13", Flasher_View},
    {"SV12", Circular_Flasher_Sonar_Combo_View},
    {"SV18", Track_Flasher_Combo_View},
    {"SV11", Circular_Flasher_Sonar_Zoom_Combo_View},
    {"SVSS", Split_Sonar_View},
    {"SV16", Split_Sonar_View},
    {"SVSZ", Sonar_Zoom_View},
    {"SVBD", Big_Digits_View},
    {"SV15", Big_Digits_View},
    {"SV10", Sonar_Zoom_View},
    {"SSVL", SI_Range_Lines},
    {"SSIN", SI_Navigation},
    {"SVSV", Flankview_View},
    {"SIRO", SI_Readouts},
    {"SPAL", Color_Palette},
    {"SSPL", Sonar},
    {"SSCI", Color_Bar},
    {"SSBV", Bottom_View},
    {"SSS2", Sensitivity},
    {"SDLC", Sensitivity},
    {"SSS8", Balance_83kHz},
    {"SSS5", Sonar_50kHz_Sensitivity},
    {"SSS4", Balance_455kHz},
    {"SSST", TVG_Adjust},
    {"SSZL", Zoom_Level},
    {"SSBL", Bottom_Lock},
    {"SSBR", Bottom_Range},
    {"SSWF", Paleband_Level},
    {"SUDP", Units_Depth},
    {"SSSP", Chart_Speed},
    {"SSSV", Beam_Select},
    {"SSTS", Connected_Transducer},
    {"LSTS", Connected_Transducer},
    {"SSSR", SI_Range},
    {"SSDR", SI_Range},
    {"SIOL", SI_Range},
    {"SIOR", SI_Range},
    {"SSDL", Depth_Lines},
    {"SSFI", Fish_Mark_plus},
    {"SSFA", Fish_Alarm},
    {"SVSH", Side_Side_Combo_View},
    {"SVDH", Flankview_Top_Keelsight_Bottom_View},
    {"SSDH", Flankview_Top_2D_Keelsight_Bottom_View},
    {"SV2D", Keelsight_Plus_Sonar_View},
    {"SCFB", Frequency_Label},
    {"SCMC", Medium_Sensitivity_Offset},
    {"SCLS", Low_Sensitivity_Offset},
    {"SCHS", High_455_kHz_Sensitivity_Offset},
};

// Returns the text table for a key, or null when it has no title, as for "CSIR". vCreate passes
// the null on to the database.
const char *const *ppcTitle(FOURCHARID fcid)
{
    for (const Title &t : kTitles) {
        if (T_N_HISTORY_fcidOf(t.pcKey) == fcid) {
            return t.ppcText;
        }
    }
    return nullptr;
}

U32 u32Priority(Prio prio, BOOLEAN bReset)
{
    switch (prio) {
    case Prio::Normal: case Prio::NormalValueOnly:
        return P_NORMAL;
    case Prio::Unowned: case Prio::UnownedValueOnly:
        return P_UNOWNED;
    default:
        // At default priority a value the user has stored wins. A reset has to replace that value,
        // so it needs normal priority.
        return bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    }
}

// Writes the default of one key and then subscribes the history mailbox to it. The value function
// decides the data type; the row decides the priority and the flags.
void vCreate(const Setting &s, const Context &c)
{
    const FOURCHARID fcid = T_N_HISTORY_fcidOf(s.pcKey);
    const DB_DATA_TYPE value = s.pfDefault(c);
    const U32 prio = u32Priority(s.prio, c.bReset);
    // For these keys just the value is written, so a type or title given in their row has no
    // effect.
    if (s.prio == Prio::NormalValueOnly || s.prio == Prio::UnownedValueOnly || s.prio == Prio::DValueOnly) {
        (void)H_DATABASE_bUpdateValue(fcid, value, prio);
    } else {
        (void)H_DATABASE_bUpdateEverything(fcid, value, prio, s.eType, ppcTitle(fcid), DB_TIMEOUT_NEVER);
    }
    // Comes after the write, so the key already has a value when the subscription is made.
    if (s.bChange != FALSE || s.bUpdate != FALSE) {
        H_DATABASE_vRegisterForData(fcid, M_HISTORY, s.bChange, FALSE, s.bUpdate);
    }
}

// The copies the other parts read, after a key's creation.
void vAfter(const char *pcKey, const Context &c)
{
    // The copies are read back from the database and not taken from the row's default, because a
    // stored value may have won over it. Keys without a branch here have no copy to refresh.
    const FOURCHARID k = T_N_HISTORY_fcidOf(pcKey);
    // These two flags are needed by the "SDSS" branch and by vRegisterLanguageAndTerrain, so
    // "SSSS" must stay ahead of "SDSS" in the table.
    if (k == FCID("SSSS")) {
        s_u32SideScanContrast = 10;
        s_u32SideScanGamma = 10;
        g_tHistInfo.s_bSelectTvgView = T_N_HISTORY_bSetting("STVG", TRUE);
        g_tHistInfo.s_bSuperUserMenuSetting = T_N_HISTORY_bSetting("SMSU", FALSE);
    } else if (k == FCID("SDSS")) {
        // The stored amplitude is followed just with the super user menu on. If "SA2D" has no
        // value, the copy keeps the one it had.
        if (g_tHistInfo.s_bSuperUserMenuSetting != FALSE) {
            H_DATABASE_vRegisterForData(FCID("SA2D"), M_HISTORY, TRUE, FALSE, FALSE);
            g_tHistInfo.s_u32AmplitudeAdjust = T_N_HISTORY_u32Setting("SA2D", g_tHistInfo.s_u32AmplitudeAdjust);
        }
        // Transducer 34 has fixed amplitudes, which replace whatever was read from "SA2D" above:
        // 30 with the TVG view selected and 40 without.
        if (T_N_HISTORY_u32Setting("SSTS", 0) == 34) {
            g_tHistInfo.s_u32AmplitudeAdjust = g_tHistInfo.s_bSelectTvgView != FALSE ? 30 : 40;
            log_me("[%d]%s: %s mode SSF4 amplitude %d ", __LINE__, __func__,
                   g_tHistInfo.s_bSelectTvgView != FALSE ? "Clear" : "Max",
                   static_cast<int>(g_tHistInfo.s_u32AmplitudeAdjust));
        }
    } else if (k == FCID("SUDP")) {
        const UNIT_TYPE eDefault = c.bDomestic != FALSE ? U_FEET : U_METRES;
        static constexpr U32 kAllowed[] = {U_FEET, U_FATHOMS};
        H_DATABASE_vCheckForValidUnits(FCID("SUDP"), kAllowed, 2, eDefault);
        g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference = T_N_HISTORY_fMinDepthRangeDifference(eDefault);
        U32 u32Units = T_N_HISTORY_u32Setting("SUDP", eDefault);
        if (u32Units != U_METRES && u32Units != U_FEET && u32Units != U_FATHOMS) {
            // A persisted unit outside the list must not reset the unit on
            // every start: metres, and a line in the log.
            log_me("[%d]%s: stored depth units %u unknown, metres used", __LINE__, __func__, u32Units);
            u32Units = U_METRES;
            (void)H_DATABASE_bUpdateValueU32(FCID("SUDP"), u32Units, P_NORMAL);
        }
        // The cast can't give an unknown unit, since anything but metres, feet and fathoms was
        // turned into metres above.
        g_tHistInfo.SonarViewInfo.unitsDepth = static_cast<UNIT_TYPE>(u32Units);
    } else if (k == FCID("SSCI")) {
        g_tHistInfo.SonarViewInfo.bColorIntensityBar = T_N_HISTORY_bSetting("SSCI", TRUE);
    } else if (k == FCID("SSBV")) {
        // The number is limited before the cast, so a stored value beyond the last mode becomes
        // POST_PROCESS_SIDESCAN instead of an enum value no switch knows. The other choices below
        // are limited in the same way.
        g_tHistInfo.SonarViewInfo.BottomView =
            static_cast<POST_PROCESS_MODE>(std::min<U32>(T_N_HISTORY_u32Setting("SSBV", 0), POST_PROCESS_SIDESCAN));
    } else if (k == FCID("SSZL")) {
        // Four levels exist, 0 to 3; a stored 9 is used as 3. The limit applies to the copy, and
        // the key itself is not rewritten.
        g_tHistInfo.SonarViewInfo.u32ZoomLevel = std::min<U32>(T_N_HISTORY_u32Setting("SSZL", 0), 3);
    } else if (k == FCID("SSBL")) {
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = T_N_HISTORY_bSetting("SSBL", FALSE);
    } else if (k == FCID("SSBR")) {
        g_tHistInfo.SonarViewInfo.fBottomRange = T_N_HISTORY_fSetting("SSBR", 5.0f);
    } else if (k == FCID("SSSP")) {
        g_tHistInfo.SonarViewInfo.u32ChartSpeed = T_N_HISTORY_u32Setting("SSSP", 5);
    } else if (k == FCID("SSQL")) {
        // Limited to the last layout for the same reason as the bottom view; the fallback of 1
        // equals the default in the table.
        g_tHistInfo.SonarViewInfo.eQuadLayout =
            static_cast<QUAD_LAYOUT>(std::min<U32>(T_N_HISTORY_u32Setting("SSQL", 1), QUAD_LAYOUT_3_PANE_SLANTED));
    } else if (k == FCID("SICR")) {
        // Both ice settings are copied at this point because "SICA" comes before "SICR" in the
        // table, so each has been created by now.
        const U32 u32Ir = T_N_HISTORY_u32Setting("SICR", 0);
        // The copies hold the stored values before their notices come, so
        // that those notices are no change (see the ice high band).
        g_tHistInfo.s_eConeAngleSelection = std::min<U32>(T_N_HISTORY_u32Setting("SICA", 0), 2);
        g_tHistInfo.s_eInterferenceRejection = std::min<U32>(u32Ir, 6);
        // The menus are told whether interference rejection is off, which is the value 0. This
        // uses the number as stored, before the limit of 6.
        S_TRANSDUCER_vUpdateICEMenus(1, u32Ir == 0 ? TRUE : FALSE, 0);
    } else if (k == FCID("SSSV")) {
        g_tHistInfo.s_beamSelect = std::min<U32>(T_N_HISTORY_u32Setting("SSSV", 1), BEAM_BLENDED_2D);
    } else if (k == FCID("SSDL")) {
        g_tHistInfo.SonarViewInfo.u32DepthLines = std::min<U32>(T_N_HISTORY_u32Setting("SSDL", 3), 9);
    } else if (k == FCID("SSFI")) {
        g_tHistInfo.SonarViewInfo.bFishID = T_N_HISTORY_bSetting("SSFI", FALSE);
    } else if (k == FCID("SSZW")) {
        // The cursor code subtracts this width from a screen of 800 pixels, so a larger stored
        // value is cut to 800.
        g_tHistInfo.s_u32UnZoomedWidth = std::min<U32>(T_N_HISTORY_u32Setting("SSZW", 320), 800);
    }
}

// Creates n rows from pFirst in table order and refreshes each key's copy before the next row is
// created. Later rows and branches can thus rely on the copies of earlier ones. The start and
// count let a caller run part of a table.
void vCreateAll(const Setting *pFirst, size_t n, const Context &c)
{
    for (size_t i = 0; i < n; ++i) {
        // The width of the real-time strip is cleared before its key is created.
        if (T_N_HISTORY_fcidOf(pFirst[i].pcKey) == FCID("SSRW")) {
            g_tHistInfo.SonarViewInfo.u32RTSWidth = 0;
        }
        vCreate(pFirst[i], c);
        vAfter(pFirst[i].pcKey, c);
    }
}

// Chooses the transducer, sets both local copies, lets the switch settle and then publishes "SSTS"
// and "LSTS". It runs between the tables because the rows of the second one are created after the
// transducer.
void vRegisterTransducer(const Context &c)
{
    U32 u32Transducer = 0;
    if (c.bReset == FALSE) {
        // An ordinary start keeps the transducer the user chose and falls back on the model's
        // default if none is stored.
        u32Transducer = T_N_HISTORY_u32Setting("SSTS", S_TRANSDUCER_u32GetDefaultTransducer());
    } else {
        // A reset ignores "SSTS" and takes "SSTD" instead. A missing or zero "SSTD" means that no
        // transducer is laid down, so the default of the model is used.
        const U32 u32Stored = T_N_HISTORY_u32Setting("SSTD", 0);
        u32Transducer = u32Stored != 0 ? u32Stored : S_TRANSDUCER_u32GetDefaultTransducer();
    }
    g_tHistInfo.s_db_TransducerSelect = u32Transducer;
    g_tHistInfo.s_u32LocalTransducer = u32Transducer;
    vMenuJigging(u32Transducer, u32Transducer);
    // usleep counts microseconds: 2000 ms become 2,000,000. At 0 the wait is skipped. The keys are
    // published after the pause, so their readers hear of the transducer once it has settled.
    if (g_u32HistoryTransducerSettleMs != 0) {
        usleep(g_u32HistoryTransducerSettleMs * 1000);
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), u32Transducer, c.bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING,
                                          D_UNKNOWN, Connected_Transducer, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("LSTS"), u32Transducer, P_NORMAL, D_UNKNOWN, Connected_Transducer,
                                          DB_TIMEOUT_NEVER);
    // Reads "SSTS" back from the database, so it has to follow the write above; called earlier it
    // would judge the former transducer.
    T_N_HISTORY_vSetCompositeDIMode();
    // Subscribed after the writes, so that both keys exist. "LSTS" reports changes; "SSTS" asks
    // for updates as well until the end of the registration narrows it.
    H_DATABASE_vRegisterForData(FCID("LSTS"), M_HISTORY, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("SSTS"), M_HISTORY, TRUE, FALSE, TRUE);
}

// Takes over the language, the down-imaging filter and the terrain mode. It relies on the super
// user flag, which is copied when "SSSS" is created, so the first table must have run.
void vRegisterLanguageAndTerrain(const Context &c)
{
    H_DATABASE_vRegisterForData(FCID("SLNG"), M_HISTORY, TRUE, FALSE, FALSE);
    // Remembered at the same time as the subscription, so that a later notice can be compared with
    // the language in use now.
    s_u32OldLang = T_N_HISTORY_u32Setting("SLNG", 0);
    if (g_tHistInfo.s_bSuperUserMenuSetting != FALSE) {
        BOOLEAN bFilter = TRUE;
        // "SDLN" is created just when it is absent; an existing choice is kept, even on a reset.
        // Without the super user menu the key isn't followed and the filter needs no set-up.
        if (H_DATABASE_bFetchBoolean(FCID("SDLN"), &bFilter, nullptr, nullptr) == FALSE) {
            bFilter = TRUE;
            (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDLN"), TRUE, c.bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING,
                                                      D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        }
        H_DATABASE_vRegisterForData(FCID("SDLN"), M_HISTORY, TRUE, FALSE, FALSE);
        g_tHistInfo.sbDiFilterNeedsInit = bFilter;
    } else {
        g_tHistInfo.sbDiFilterNeedsInit = FALSE;
    }
    // A reset turns terrain mode off. On an ordinary start the current flag is offered as the
    // default of "SITM".
    if (c.bReset != FALSE) {
        g_tHistInfo.s_bTerrainMode = FALSE;
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SITM"), g_tHistInfo.s_bTerrainMode,
                                              c.bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                              DB_TIMEOUT_NEVER);
    H_DATABASE_vRegisterForData(FCID("SITM"), M_HISTORY, TRUE, FALSE, FALSE);
}

} // namespace

// The smallest span between upper and lower depth, as a round figure in the user's unit and
// returned in metres: 10 feet are 3.048, 2 fathoms are 3.6576. Any other unit gets 3 metres.
float T_N_HISTORY_fMinDepthRangeDifference(UNIT_TYPE eUnits)
{
    switch (eUnits) {
    case U_FEET:
        return static_cast<float>(dConvertToInternal(10.0, D_DEPTH, U_FEET));
    case U_FATHOMS:
        return static_cast<float>(dConvertToInternal(2.0, D_DEPTH, U_FATHOMS));
    default:
        return static_cast<float>(dConvertToInternal(3.0, D_DEPTH, U_METRES));
    }
}

// Creates the keys, subscribes the mailbox and fills the copies in g_tHistInfo. The order matters:
// ice mode first, then the first table, the transducer, the second table, language and terrain,
// and the last table. With bReset TRUE the defaults of priority D replace stored values.
void T_N_HISTORY_vRegisterDatabaseItems(BOOLEAN bReset)
{
    if (bReset != FALSE) {
        s_bTransducerChanged = TRUE;
    }
    // Waits, without a limit, until the system state has been published, since it is tested
    // further down. The wait is done before RES_S_INFO is taken, so the renderers aren't held up
    // by it.
    while (H_DATABASE_bFetch(FCID("CCST"), nullptr, nullptr, nullptr) == FALSE) {
        usleep(1000);
    }
    // The copies it writes are RES_S_INFO's (the renderers read them under
    // it); a factory reset runs it while the views draw.
    L_MUTEX_LockWait(RES_S_INFO);
    H_DATABASE_vRegisterForData(FCID("CZLV"), M_HISTORY, TRUE, FALSE, TRUE);
    H_DATABASE_vRegisterForData(FCID("SICE"), M_HISTORY, TRUE, FALSE, TRUE);
    // Read before the context is built, as many defaults depend on it. S_DEPTH is told at once so
    // that both work in the same mode.
    g_tHistInfo.s_bFlasherICEOn = T_N_HISTORY_bSetting("SICE", FALSE);
    S_DEPTH_vSetIceMode(g_tHistInfo.s_bFlasherICEOn);
    const Context c{bReset, g_tHistInfo.s_bFlasherICEOn, MODEL_bDomesticModel()};
    const U32 prio = bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    // The backlight default is left alone at the point of sale. Elsewhere it is 7 on ice and 10 on
    // open water.
    if (T_N_HISTORY_u32Setting("CCST", STATE_NORMAL_RUN) != STATE_POINT_OF_SALE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), c.bIce != FALSE ? 7 : 10, prio);
    }
    vCreateAll(kSettings, sizeof kSettings / sizeof kSettings[0], c);
    vRegisterTransducer(c);
    // Runs just the first two rows, "SSSR" and "SSDR", because the range is needed for the menu
    // below. The 2 here and in the later call must match the place of these rows in the table.
    vCreateAll(kSettingsAfterTransducer, 2, c);
    // The row of "SSSR" has both flags FALSE, so its subscription is made here.
    H_DATABASE_vRegisterForData(FCID("SSSR"), M_HISTORY, TRUE, FALSE, FALSE);
    g_tHistInfo.s_fSIRange = T_N_HISTORY_fSetting("SSSR", 30.0f);
    // The offset menu depends on the range: from 16 m up it gets TRUE. The defaults of 30 m and
    // 100 feet are both above that.
    vMenuSideScanRangeOffset(g_tHistInfo.s_fSIRange >= 16.0f ? TRUE : FALSE);
    vCreateAll(kSettingsAfterTransducer + 2, sizeof kSettingsAfterTransducer / sizeof kSettingsAfterTransducer[0] - 2, c);
    vRegisterLanguageAndTerrain(c);
    vCreateAll(kSettingsLast, sizeof kSettingsLast / sizeof kSettingsLast[0], c);
    // The DODID limits and flags: "SSTS" ends subscribed on change only.
    H_DATABASE_vRegisterForData(FCID("SSTS"), M_HISTORY, TRUE, FALSE, FALSE);
    // These keys are followed but not created here, so no default is written for them.
    for (const char *pcKey : kForeignKeys) {
        H_DATABASE_vRegisterForData(T_N_HISTORY_fcidOf(pcKey), M_HISTORY, TRUE, FALSE, FALSE);
    }
    H_DATABASE_vRegisterForData(FCID("IDEP"), M_HISTORY, TRUE, TRUE, FALSE);
    T_N_HISTORY_vReadVozirState();
    // Uses the transducer that vRegisterTransducer stored, and so has to come after it.
    S_TRANSDUCER_vUpdateBeamSelect(g_tHistInfo.s_u32LocalTransducer);
    // A missing setting means no data boxes, and a number beyond the last option counts as on.
    // vSetCursorActive reads this copy to decide where the cursor is centred.
    g_tHistInfo.s_eDataBoxOption =
        static_cast<DATA_BOXES_OPTION>(std::min<U32>(T_N_HISTORY_u32Setting("SDBO", DATA_BOXES_OFF), DATA_BOXES_ON));
    // On an ordinary start the blend is left as it is; after a reset it has to follow the newly
    // written settings.
    if (bReset != FALSE) {
        T_N_HISTORY_vSetDIBeamBlend();
    }
    s_u32MaxDI = T_N_HISTORY_u32Setting("SMDI", 0);
    g_tHistInfo.s_u32SIGammaCorrection = 0;
    g_tHistInfo.s_u32DIGammaCorrection = 0;
    // Publishes the history task's mailbox under "TSMG". A result other than FALSE is taken to
    // mean that the key already belongs to someone else, and this is fatal because the notices
    // depend on it.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TSMG"), M_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Sonar History Task Mailbox");
    }
    // Comes after the last subscription and after the mailbox is published, so that it covers
    // every key registered above.
    H_DATABASE_vSendMailboxAllRegisteredItems(M_HISTORY);
    L_MUTEX_Unlock(RES_S_INFO);
}

// Derives the flag from the transducer in "SSTS": six numbers have it, all others don't. A missing
// key reads as 0 and gives FALSE. It has to be called again after "SSTS" is written, as nothing
// here follows the key by itself.
void T_N_HISTORY_vSetCompositeDIMode(void)
{
    g_tHistAtomic.s_bCompositeDIMode = FALSE;
    switch (T_N_HISTORY_u32Setting("SSTS", 0)) {
    case 5: case 9: case 10: case 16: case 25: case 34:
        g_tHistAtomic.s_bCompositeDIMode = TRUE;
        break;
    default:
        break;
    }
}

BOOLEAN T_N_HISTORY_bGetCompositeDIMode(void) { return g_tHistAtomic.s_bCompositeDIMode.load(); }

// Confirming the box just writes "SICE". The history mailbox is subscribed to that key, so the
// change reaches the task as a notice and the work isn't done in the caller's context.
void T_N_HISTORY_vChangeToIceFishing(void)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SICE"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The counterpart for open water: the same key with FALSE, and the same path through the mailbox.
void T_N_HISTORY_vChangeToOpenWater(void)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SICE"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Nothing has been written before the user confirms, so there is nothing to undo.
void T_N_HISTORY_vFishingModeChangeCancel(void) {}

// Takes down the notices about the Gyreview and the 360 sonar, whichever of them are showing, and
// has the view redrawn.
void T_N_HISTORY_vClearMessage(void)
{
    // The boxes are found by their text and not by a number. A wording changed where a box is
    // raised must be changed here too, down to the double space after "retracted.", or that box
    // stays up.
    static const char *const kTexts[] = {
        "Gyreview is not pinging. Start pinging Gyreview?", "360 sonar unit is retracted.  Deploy 360 sonar?",
        "Start pinging 360 Sonar?", "Deploy 360 Sonar?", "Stopping 360", "360 sonar unit is retracting",
        "360 Paused"};
    for (const char *pc : kTexts) {
        T_MESSAGEBOX_vRemoveAllMatching(pc);
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}
