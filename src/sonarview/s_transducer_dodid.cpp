// The sonar's DODID, display-frequency, beam and transducer selection menus:
// the "DODID Configuration" tree with its band sliders, the imaging
// display-frequency selectors, the DODID reset, the 2-D display-frequency
// selectors, the transducer list and the depth-source cross-checks.
#include "active_menu.h"
#include "g_icons.h"
#include "l_sema.h"
#include "lang_text.h"
#include "log_me.h"
#include "lsvc_config.h"
#include "s_transducer.h"
#include "s_transducer_menus_internal.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_n_history_task.h"
#include "transducer_handlers.h"
#include "t_menu.h"
#include "u_menu.h"

// Value-database writes in this file are (void): transducer limits and modes derived from the transducer found,
// at P_NORMAL: a test-mode owner's value is meant to win.

using namespace xdcr;

namespace {

BOOLEAN s_bVozirConfigMenuRegistered = FALSE; // "DODID Configuration" exists; under mutex()
BOOLEAN s_bVozirMenusRegistered = FALSE;      // "2D DODID Mode" exists; under mutex()

// The entries of "Connected Transducer": the menu task reads them after the
// registration returned, so they live here. Under mutex().
MENU_TEXT TransducerList[TRANSDUCER_ID_COUNT];
// Runs parallel to TransducerList: entry i is the id whose name stands in TransducerList[i], so
// both are filled in the same loop.
U32 TransducerValues[TRANSDUCER_ID_COUNT];
U8 u8TransducersInList = 0;

constexpr XDCR_ITEM_ID kBands2D[] = {
    XI_LOW_START, XI_LOW_END, XI_MED_START, XI_MED_END, XI_HIGH_START, XI_HIGH_END, XI_HIGH_455_START,
    XI_HIGH_455_END, XI_ICE_15_START, XI_ICE_15_END, XI_ICE_21_START, XI_ICE_21_END, XI_ICE_15_21_START,
    XI_ICE_15_21_END, XI_FULL_START, XI_FULL_END};
constexpr XDCR_ITEM_ID kBandsImaging[] = {XI_IMG_455_START, XI_IMG_455_END, XI_IMG_800_START, XI_IMG_800_END};
constexpr XDCR_ITEM_ID kBandsDI[] = {XI_DI_455_START, XI_DI_455_END, XI_DI_800_START,
                                     XI_DI_800_END, XI_DI_1210_START, XI_DI_1210_END};
constexpr XDCR_ITEM_ID kBandsSI[] = {XI_SI_455_START, XI_SI_455_END, XI_SI_800_START,
                                     XI_SI_800_END, XI_SI_1210_START, XI_SI_1210_END};

// Playback keeps the band sliders away: the 2-D, DI and SI updates below all leave before adding a
// band while this is true.
bool s_bPlayback() { return state() == STATE_PLAYBACK; }

// Closes the menus when the sub-menu about to be rebuilt is open.
void s_vCloseIfOpen(std::initializer_list<XDCR_ITEM_ID> subMenus)
{
    // The title is compared only while "CMNU" reads MAIN_SUB_MENU_1; with any other value the
    // menus stay as they are.
    if (u32(FCID("CMNU")) != MAIN_SUB_MENU_1) {
        return;
    }
    const MENU_TEXT pOpen = T_MENU_aGetActiveMenuTitle();
    for (XDCR_ITEM_ID e : subMenus) {
        if (pOpen == item(e).pTitle) {
            log_me("[%d]%s: closing the menus to rebuild them", __LINE__, __func__);
            U_MENU_vClearMenus();
            return;
        }
    }
}

// N is deduced from the table, so the same loop serves tables of 16, 4 and 6 items and a longer
// table needs no change here.
template <size_t N> void s_vRemoveAll(const XDCR_ITEM_ID (&items)[N])
{
    for (XDCR_ITEM_ID e : items) {
        remove(e);
    }
}

void s_vRemove2DBands()
{
    // The sliders go before the sub-menu that holds them; the functions that add them work the
    // other way round, sub-menu first.
    s_vRemoveAll(kBands2D);
    remove(XI_SPECTRUM_2D);
}

void s_vRemoveImagingBands()
{
    s_vRemoveAll(kBandsImaging);
    // The 1210 pair is not in kBandsImaging and is taken away by name. It is added only for
    // transducer 34 in composite mode.
    remove(XI_IMG_1210_START);
    remove(XI_IMG_1210_END);
    remove(XI_SPECTRUM_IMAGING);
}

void s_vRemoveDIBands()
{
    s_vRemoveAll(kBandsDI);
    remove(XI_SPECTRUM_DI);
}

void s_vRemoveSIBands()
{
    s_vRemoveAll(kBandsSI);
    remove(XI_SPECTRUM_SI);
}

// The ids that get a DI mode line and DI bands of their own. Transducer 34 is absent:
// vMenuImagingVozirSelect gives it the shared imaging line instead.
bool s_bDITransducer(U32 u) { return oneOf(u, {15, 17, 18, 26, 28, 30, 31, 33, 35, 36, 37}); }

void s_vPair(XDCR_ITEM_ID eStart, XDCR_ITEM_ID eEnd)
{
    add(eStart);
    add(eEnd);
}

// Adds the sliders of one transducer and removes nothing, so the caller must have cleared the old
// ones. The first matching group wins. An id in no group, such as 0 or 3, reaches the last branch
// with all three flags false and gets no slider.
void s_v2DBandsFor(U32 u)
{
    if (oneOf(u, {1, 2, 9, 10, 11, 17, 26})) {
        s_vPair(XI_MED_START, XI_MED_END);
        s_vPair(XI_HIGH_START, XI_HIGH_END);
    } else if (oneOf(u, {4, 5, 8, 18, 25})) {
        s_vPair(XI_LOW_START, XI_LOW_END);
        s_vPair(XI_HIGH_START_50, XI_HIGH_END_50);
    } else if (u == 15) {
        s_vPair(XI_HIGH_START_15, XI_HIGH_END_15);
        s_vPair(XI_HIGH_455_START, XI_HIGH_455_END);
    } else if (u == 27) {
        s_vPair(XI_ICE_15_START, XI_ICE_15_END);
        s_vPair(XI_ICE_21_START, XI_ICE_21_END);
        s_vPair(XI_ICE_15_21_START, XI_ICE_15_21_END);
    } else if (oneOf(u, {28, 29, 30, 31, 33, 34, 35, 36, 37})) {
        s_vPair(XI_FULL_START, XI_FULL_END);
    } else {
        // The generic transducers: each band that its id names.
        const bool bLow = oneOf(u, {19, 22, 23});
        // The flags overlap on purpose of the pairing: 19, 20 and 21 set one flag each, while 22
        // sets low and high, 23 low and medium, 24 medium and high.
        const bool bMed = oneOf(u, {20, 23, 24});
        const bool bHigh = oneOf(u, {21, 22, 24});
        if (bLow) {
            s_vPair(XI_LOW_START_GENERIC, XI_LOW_END_GENERIC);
        }
        if (bMed) {
            s_vPair(XI_MED_START_GENERIC, XI_MED_END_GENERIC);
        }
        if (bHigh) {
            s_vPair(XI_HIGH_START_GENERIC, XI_HIGH_END_GENERIC);
        }
    }
}

// "SCFE" and "SCIE"-style pairs: capable and on.
bool s_bDodid(FOURCHARID fcidCapable, FOURCHARID fcidOn)
{
    // Both must be set, so a mode left on from an earlier transducer has no effect with one that
    // is not capable.
    return flag(fcidCapable) != FALSE && flag(fcidOn) != FALSE;
}

void s_vWrite(FOURCHARID fcid, U32 u32Low, FOURCHARID fcidHigh, U32 u32High)
{
    (void)H_DATABASE_bUpdateValueU32(fcid, u32Low, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(fcidHigh, u32High, P_NORMAL);
}

// The 1210 bands have fractional limits such as 1.15 to 1.275, which the U32 form could not hold.
void s_vWriteFloat(FOURCHARID fcid, float fLow, FOURCHARID fcidHigh, float fHigh)
{
    (void)H_DATABASE_bUpdateValueFloat(fcid, fLow, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(fcidHigh, fHigh, P_NORMAL);
}

// The DODID type of the 2-D picture, kept in an allowed set.
void s_vDodidType(U32 u32Type)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SCFT"), u32Type, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
}

void s_vConeAngleIf27()
{
    // Tests the selected transducer, not the id the caller is working on. In the branches for ids
    // 28 to 37 the line is therefore added only if the selection still reads 27.
    if (selected() == 27) {
        add(XI_CONE_ANGLE);
    }
}

// Brings "SCFT" to a type the transducer allows, then adds the beam selector that fits. An id in
// none of the groups gets no selector. The caller has already removed both beam selectors.
void s_vDodidOn(U32 u)
{
    U32 u32Type = u32(FCID("SCFT"));
    // 10 is the type s_vDodidOff writes, so it means DODID was off until now and the type is taken
    // from "SCMS". With transducer 1 and "SCMS" at 16, "SCFT" becomes 16 and stays; with "SCMS" at
    // 11, it becomes 11 and vKeep then makes it 13.
    if (u32Type == 10) {
        u32Type = u32(FCID("SCMS"));
        s_vDodidType(u32Type);
    }
    // Writes only when the type is outside the allowed set, so a valid choice survives a rebuild.
    // It captures by reference and thus judges the type after the restore above.
    auto vKeep = [&](U32 u32Default, std::initializer_list<U32> allowed) {
        if (!oneOf(u32Type, allowed)) {
            s_vDodidType(u32Default);
        }
    };
    // The allowed types follow the bands: 12 goes with medium, 13 with high and 16 is the further
    // choice of this medium and high group. The low and high group below has 11, 13 and 15 in the
    // same way.
    if (oneOf(u, {1, 2, 9, 10, 11, 17, 24, 26})) {
        vKeep(13, {12, 13, 16});
        vMenu83kHzSensitivity(TRUE);
        addWith(XI_BEAM_SELECT_DODID, g_sXdcrChoices_DODID_MED_HIGH);
    } else if (oneOf(u, {4, 5, 8, 18, 22, 25})) {
        vKeep(13, {11, 13, 15});
        vMenu50kHzSensitivity(TRUE);
        addWith(XI_BEAM_SELECT_DODID, g_sXdcrChoices_DODID_LOW_HIGH);
    } else if (u == 15) {
        vKeep(13, {13, 17});
        vMenu455kHzSensitivity(TRUE);
        addWith(XI_BEAM_SELECT_DODID, g_sXdcrChoices_DODID_HIGH_455);
    } else if (u == 19 || u == 20 || u == 21) {
        // A transducer with one band has one type, found by subtraction: 19 gives 11 (low), 20
        // gives 12 (medium), 21 gives 13 (high). No beam selector is added, as there is nothing to
        // choose.
        s_vDodidType(u - 8);
    } else if (u == 23) {
        vKeep(12, {11, 12, 14});
        addWith(XI_BEAM_SELECT_DODID, g_sXdcrChoices_DODID_LOW_MED);
    } else if (u == 27) {
        // Only type 13 is valid here, so it is written without looking at the old value.
        s_vDodidType(13);
        s_vConeAngleIf27();
        add(XI_DODID_IR);
    } else if (oneOf(u, {28, 29, 30, 31, 33, 34, 35, 36, 37})) {
        s_vDodidType(13);
        s_vConeAngleIf27();
    }
}

void s_vDodidOff(U32 u)
{
    // Written for every id, before the groups are looked at: this 10 is what makes s_vDodidOn
    // fetch the type from "SCMS" the next time.
    s_vDodidType(10);
    if (oneOf(u, {1, 2, 9, 10, 11, 17, 24, 26})) {
        vMenu83kHzSensitivity(TRUE);
        addWith(XI_BEAM_SELECT, g_sXdcrChoices_BEAM_83_DUAL);
    } else if (oneOf(u, {4, 5, 8, 18, 22, 25})) {
        vMenu50kHzSensitivity(TRUE);
        addWith(XI_BEAM_SELECT, g_sXdcrChoices_BEAM_50_DUAL);
    } else if (u == 15) {
        vMenu455kHzSensitivity(TRUE);
        // The choices come from s_sBeam200kHzList, which looks at the selected transducer: 15
        // falls to its default, the 200/455 list.
        vMenuBeam200kHzSelect(TRUE);
    } else if (u == 27) {
        s_vConeAngleIf27();
        // s_vDodidOn adds this line for transducer 27, so switching DODID off has to take it away
        // again.
        remove(XI_DODID_IR);
    } else if (oneOf(u, {28, 29, 30, 31, 33, 34, 35, 36, 37})) {
        s_vConeAngleIf27();
    }
}

const XDCR_CHOICES &s_sBeam200kHzList()
{
    switch (selected()) {
    case 17: return g_sXdcrChoices_BEAM_83_PAIR;
    case 18: return g_sXdcrChoices_BEAM_50_PAIR;
    default: return g_sXdcrChoices_BEAM_200_455;
    }
}

// Display-frequency choices of an imaging transducer, plain and DODID.
struct FREQ_CHOICES {
    const XDCR_CHOICES *psPlain;
    const XDCR_CHOICES *psDodid;
};

// Two null pointers mean the transducer has no frequency choice, and a caller must rule that out
// before it dereferences. bHas262 matters for transducer 5 only.
FREQ_CHOICES s_sFrequencies(U32 u, bool bHas262)
{
    if (u == 5) {
        return bHas262 ? FREQ_CHOICES{&g_sXdcrChoices_FREQ_455_262, &g_sXdcrChoices_FREQ_455_262}
                       : FREQ_CHOICES{nullptr, nullptr};
    }
    if (oneOf(u, {10, 15, 17, 18, 26, 31, 36, 37})) {
        return {&g_sXdcrChoices_FREQ_455_800, &g_sXdcrChoices_FREQ_455_800_DODID};
    }
    if (oneOf(u, {28, 30, 35})) {
        return {&g_sXdcrChoices_FREQ_455_800_ZENTA, &g_sXdcrChoices_FREQ_455_800_ZENTA_DODID};
    }
    if (u == 33) {
        // Transducer 33 has the same list with DODID on or off, as transducer 5 does above.
        return {&g_sXdcrChoices_FREQ_455_ZENTA_DODID, &g_sXdcrChoices_FREQ_455_ZENTA_DODID};
    }
    if (u == 34) {
        return {&g_sXdcrChoices_FREQ_455_ZENTA, &g_sXdcrChoices_FREQ_455_ZENTA_DODID};
    }
    return {nullptr, nullptr};
}

// The imaging DODID bands of a transducer: a default for both pictures, and
// the transducers whose elements were tuned otherwise.
void s_vResetImagingBands(U32 u)
{
    struct BANDS {
        U32 di455[2], di800[2];
        float di1210[2];
        U32 si455[2], si800[2];
        float si1210[2];
    };
    // Each branch below replaces the whole set, so it must repeat the bands that keep their
    // defaults.
    BANDS b = {{420, 520}, {790, 850}, {1.15f, 1.275f}, {420, 520}, {790, 850}, {1.15f, 1.275f}};
    if (u == 31 || u == 36) {
        // The two pictures are moved apart: against the default 420 to 520, the DI 455 band goes
        // up by 15 to 435 to 535 and the SI band down by 15 to 405 to 505. Both stay 100 wide.
        b = {{435, 535}, {800, 860}, {1.1f, 1.2f}, {405, 505}, {780, 840}, {1.05f, 1.175f}};
    } else if (u == 30 || u == 35) {
        // The DI bands of 31 and 36 with the default SI bands.
        b = {{435, 535}, {800, 860}, {1.1f, 1.2f}, {420, 520}, {790, 850}, {1.15f, 1.275f}};
    } else if (u == 33) {
        // 33 and 34 mirror each other: 33 has the narrower 440 to 500 and 1.075 to 1.15 bands on
        // the DI side, 34 has them on the SI side.
        b = {{440, 500}, {790, 850}, {1.075f, 1.15f}, {420, 520}, {790, 850}, {1.15f, 1.275f}};
    } else if (u == 34) {
        b = {{420, 520}, {790, 850}, {1.15f, 1.275f}, {440, 500}, {790, 850}, {1.075f, 1.15f}};
    } else if (u == 37) {
        b = {{420, 520}, {790, 850}, {1.075f, 1.175f}, {400, 500}, {790, 850}, {1.025f, 1.125f}};
    }
    s_vWrite(FCID("SC4L"), b.di455[0], FCID("SC4U"), b.di455[1]);
    s_vWrite(FCID("SC8L"), b.di800[0], FCID("SC8U"), b.di800[1]);
    s_vWriteFloat(FCID("SC1L"), b.di1210[0], FCID("SC1U"), b.di1210[1]);
    s_vWrite(FCID("SCEL"), b.si455[0], FCID("SCEU"), b.si455[1]);
    s_vWrite(FCID("SCFL"), b.si800[0], FCID("SCFU"), b.si800[1]);
    s_vWriteFloat(FCID("SCAL"), b.si1210[0], FCID("SCAU"), b.si1210[1]);
}

} // namespace

// Only forgets what was registered; no menu line is removed and no setting is written. The menus
// must be cleared or rebuilt separately, or the flags and the lines on show disagree.
void xdcr::resetDodidState()
{
    Lock lock(mutex());
    s_bVozirConfigMenuRegistered = FALSE;
    s_bVozirMenusRegistered = FALSE;
    u8TransducersInList = 0;
}

// ---- DODID configuration

void vMenuVozirConfig(const BOOLEAN bEnable)
{
    Lock lock(mutex());
    BOOLEAN bCapable2D = flag(FCID("SCHC"));
    BOOLEAN bCapableDI = flag(FCID("SCIC"));
    const BOOLEAN bCapableSI = flag(FCID("SCJC"));
    // In composite mode the SI capability stands in for the DI one. With DI capable, SI not and 2D
    // not, bAny is then false and the tree is not offered.
    if (T_N_HISTORY_bGetCompositeDIMode() != FALSE) {
        bCapableDI = bCapableSI;
    }
    log_me("[%d]%s: DODID capable 2D %d DI %d SI %d", __LINE__, __func__, bCapable2D, bCapableDI, bCapableSI);
    const bool bAny = bCapable2D != FALSE || bCapableDI != FALSE || bCapableSI != FALSE;
    // A call with bEnable TRUE can still take the tree down: if interference rejection is on or no
    // capability is left, control falls through to the removal below.
    if (bEnable != FALSE && S_TRANSDUCER_u32InterferenceRejection() == 0 && bAny) {
        // A tree that already stands is left as it is, so a repeated call does not rebuild the
        // bands for a new transducer.
        if (s_bVozirConfigMenuRegistered == FALSE) {
            add(XI_VOZIR_CONFIG);
            // DI has to come before SI. The DI update removes the shared imaging bands, which the
            // SI update adds in composite mode; in the other order they would be lost. The SI
            // update leaves the DI bands alone.
            S_TRANSDUCER_vUpdateVozirImagingDIFreqMenu(selected());
            S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(selected());
            add(XI_VOZIR_RESET);
            s_bVozirConfigMenuRegistered = TRUE;
        }
        return;
    }
    if (s_bVozirConfigMenuRegistered == FALSE) {
        return;
    }
    // The open menu is closed before its lines are taken away beneath it.
    if (T_MENU_aGetActiveMenuTitle() == item(XI_VOZIR_CONFIG).pTitle) {
        U_MENU_vClearMenus();
    }
    remove(XI_VOZIR_MODE_IMAGING);
    s_vRemove2DBands();
    remove(XI_VOZIR_MODE_DI);
    s_vRemoveImagingBands();
    s_vRemoveDIBands();
    // The SI mode line is unregistered by its parent's title and its own, not through an item id,
    // so this must happen while the parent still stands.
    U_MENU_bUnregisterSubMenuItem(item(XI_VOZIR_CONFIG).pTitle, XT_SI_DODID_MODE);
    s_vRemoveSIBands();
    remove(XI_VOZIR_RESET);
    // The parent goes last, after its mode lines, bands and reset line.
    remove(XI_VOZIR_CONFIG);
    s_bVozirConfigMenuRegistered = FALSE;
}

void S_TRANSDUCER_vUpdateVozirConfigMenu()
{
    log_me("[%d]%s: DODID configuration", __LINE__, __func__);
    vMenuVozirConfig(TRUE);
}

void vMenuVozirSelect(const BOOLEAN bEnable)
{
    Lock lock(mutex());
    // The line and its flag are cleared first on both paths, so enabling twice rebuilds the line
    // and does not double it.
    remove(XI_VOZIR_MODE_2D);
    s_bVozirMenusRegistered = FALSE;
    if (bEnable != FALSE && flag(FCID("SCHC")) != FALSE) {
        add(XI_VOZIR_MODE_2D);
        s_bVozirMenusRegistered = TRUE;
        S_TRANSDUCER_vUpdateVozirFreqMenu();
    } else {
        // Switched off, the band sliders go with the mode selector; rebuilding
        // them here would leave them behind a transducer that has gone.
        s_vRemove2DBands();
    }
}

// Clears all three imaging mode lines and then adds one at most, so the DI line and the shared
// imaging line never stand together.
void vMenuImagingVozirSelect(const BOOLEAN bEnable)
{
    remove(XI_VOZIR_MODE_IMAGING);
    remove(XI_VOZIR_MODE_DI);
    U_MENU_bUnregisterSubMenuItem(item(XI_VOZIR_CONFIG).pTitle, XT_SI_DODID_MODE);
    if (bEnable == FALSE || flag(FCID("SCIC")) == FALSE) {
        return;
    }
    U32 u = 0;
    // Without a valid "SSTS" the DI line is offered as the default; u is not looked at in that
    // case.
    if (!u32Valid(FCID("SSTS"), &u) || s_bDITransducer(u)) {
        add(XI_VOZIR_MODE_DI);
    } else if (oneOf(u, {5, 25, 9, 10, 16, 34})) {
        add(XI_VOZIR_MODE_IMAGING);
    }
}

// The form for a plain rebuild: the capability and the transducer in the database decide what
// comes back.
void vMenuImagingVozirSelect() { vMenuImagingVozirSelect(TRUE); }

// Takes no lock itself; vMenuVozirSelect and S_TRANSDUCER_vUpdateBeamSelect hold mutex() when they
// call it.
void S_TRANSDUCER_vUpdateVozirFreqMenu()
{
    s_vCloseIfOpen({XI_SPECTRUM_2D});
    s_vRemove2DBands();
    if (flag(FCID("SCFE")) == FALSE || s_bPlayback()) {
        return;
    }
    add(XI_SPECTRUM_2D);
    s_v2DBandsFor(selected());
}

void S_TRANSDUCER_vUpdateVozirImagingDIFreqMenu(U32 u32TransducerAdv)
{
    s_vCloseIfOpen({XI_SPECTRUM_DI});
    s_vRemoveImagingBands();
    s_vRemoveDIBands();
    // Redone before the test below can return, so the mode line is still offered while DODID is
    // off and can be used to switch it on.
    vMenuImagingVozirSelect();
    const U32 u = u32TransducerAdv;
    if (!s_bDodid(FCID("SCIC"), FCID("SCIE")) || s_bPlayback() || !s_bDITransducer(u)) {
        log_me("[%d]%s: DI DODID capable %d on %d state %u", __LINE__, __func__, flag(FCID("SCIC")),
               flag(FCID("SCIE")), state());
        return;
    }
    add(XI_SPECTRUM_DI);
    s_vPair(XI_DI_455_START, XI_DI_455_END);
    // Transducer 33 has no 800 slider and gets 455 and 1210; 15, 17 and 18 get 455 and 800 but no
    // 1210.
    if (u != 33) {
        s_vPair(XI_DI_800_START, XI_DI_800_END);
    }
    if (oneOf(u, {26, 28, 30, 31, 33, 35, 36, 37})) {
        s_vPair(XI_DI_1210_START, XI_DI_1210_END);
    }
}

void S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(U32 u32TransducerAdv)
{
    // Both titles are checked because the composite mode decides which of the two sub-menus is
    // built, and the mode may have changed since the last call.
    s_vCloseIfOpen({XI_SPECTRUM_SI, XI_SPECTRUM_IMAGING});
    s_vRemoveSIBands();
    s_vRemoveImagingBands();
    vMenuImagingVozirSelect();
    const U32 u = u32TransducerAdv;
    if (!s_bDodid(FCID("SCJC"), FCID("SCJE")) || s_bPlayback() || !oneOf(u, {9, 10, 25, 26, 31, 34, 36, 37})) {
        return;
    }
    // One shared set serves both pictures here. Beyond the 455 pair, only 10 gets the 800 pair and
    // only 34 the 1210 pair; 26, for example, gets 455 alone.
    if (T_N_HISTORY_bGetCompositeDIMode() != FALSE) {
        add(XI_SPECTRUM_IMAGING);
        s_vPair(XI_IMG_455_START, XI_IMG_455_END);
        if (u == 10) {
            s_vPair(XI_IMG_800_START, XI_IMG_800_END);
        } else if (u == 34) {
            s_vPair(XI_IMG_1210_START, XI_IMG_1210_END);
        }
        return;
    }
    add(XI_SPECTRUM_SI);
    s_vPair(XI_SI_455_START, XI_SI_455_END);
    // Transducers 9, 25 and 34 stop at the 455 pair; 10 gets 800 as well, and the other four get
    // all three.
    if (oneOf(u, {10, 26, 31, 36, 37})) {
        s_vPair(XI_SI_800_START, XI_SI_800_END);
    }
    if (oneOf(u, {26, 31, 36, 37})) {
        s_vPair(XI_SI_1210_START, XI_SI_1210_END);
    }
}

void vMenuDIFrequency(U32 u32TransducerAdv)
{
    // Plain and DODID lines, own and shared, all go first, so a change of mode cannot leave the
    // former line beside the new one.
    for (XDCR_ITEM_ID e : {XI_IMAGING_FREQ_DODID, XI_IMAGING_FREQ, XI_DI_FREQ, XI_DI_FREQ_DODID}) {
        remove(e);
    }
    const U32 u = u32TransducerAdv;
    const FREQ_CHOICES f = s_sFrequencies(u, true);
    if (f.psPlain == nullptr || oneOf(u, {9, 25, 16})) {
        return;
    }
    const bool bDodid = s_bDodid(FCID("SCIC"), FCID("SCIE"));
    // The shared line needs all three: composite mode, a nonzero "YST3" and SI beams on this
    // transducer. If one fails, the DI picture keeps its own line.
    const bool bShared = T_N_HISTORY_bGetCompositeDIMode() != FALSE && u32(FCID("YST3")) != 0 &&
                         S_TRANSDUCER_u32GetBeamsForTransducerAndSource(static_cast<U8>(u), SONAR_SOURCE_SI) != 0;
    // Two yes/no answers pick one of four lines. Transducer 10 outside composite mode, with "SCIC"
    // and "SCIE" both set, gets XI_DI_FREQ_DODID and the 455/800 DODID list.
    const XDCR_ITEM_ID e = bShared ? (bDodid ? XI_IMAGING_FREQ_DODID : XI_IMAGING_FREQ)
                                   : (bDodid ? XI_DI_FREQ_DODID : XI_DI_FREQ);
    addWith(e, bDodid ? *f.psDodid : *f.psPlain);
}

void vMenuSIFrequency(U32 u32TransducerAdv)
{
    // The shared lines go here too, so one that vMenuDIFrequency added does not outlast this call.
    // In composite mode it is added again for the ids below, now judged by "SCJC" and "SCJE".
    for (XDCR_ITEM_ID e : {XI_IMAGING_FREQ_DODID, XI_IMAGING_FREQ, XI_SI_FREQ, XI_SI_FREQ_DODID}) {
        remove(e);
    }
    const U32 u = u32TransducerAdv;
    // Each of these ids has a list in s_sFrequencies, which is why the pointers are used below
    // without a null test. An id added here needs a list there as well.
    if (!oneOf(u, {5, 10, 26, 31, 36, 37, 34})) {
        return;
    }
    const FREQ_CHOICES f = s_sFrequencies(u, true);
    const bool bDodid = s_bDodid(FCID("SCJC"), FCID("SCJE"));
    const bool bComposite = T_N_HISTORY_bGetCompositeDIMode() != FALSE;
    const XDCR_ITEM_ID e = bComposite ? (bDodid ? XI_IMAGING_FREQ_DODID : XI_IMAGING_FREQ)
                                      : (bDodid ? XI_SI_FREQ_DODID : XI_SI_FREQ);
    addWith(e, bDodid ? *f.psDodid : *f.psPlain);
}

void S_TRANSDUCER_vVozirConfigReset()
{
    const U32 u = selected();
    s_vWrite(FCID("SCLL"), 40, FCID("SCLU"), 60);
    s_vWrite(FCID("SCML"), 75, FCID("SCMU"), 95);
    // Ids up to 18 and the later ones differ in the "SCTL" to "SCTU" band: 440 to 490 against 410
    // to 500. In the first group the "SCHL" to "SCHU" band also depends on the transducer.
    if (u <= 18) {
        if (oneOf(u, {4, 5, 8, 18})) {
            s_vWrite(FCID("SCHL"), 180, FCID("SCHU"), 220);
        } else if (u == 15) {
            s_vWrite(FCID("SCHL"), 185, FCID("SCHU"), 225);
        } else {
            s_vWrite(FCID("SCHL"), 175, FCID("SCHU"), 225);
        }
        s_vWrite(FCID("SCTL"), 440, FCID("SCTU"), 490);
    } else {
        s_vWrite(FCID("SCHL"), 175, FCID("SCHU"), 225);
        s_vWrite(FCID("SCTL"), 410, FCID("SCTU"), 500);
    }
    // For these ids the "SCHL" and "SCHU" values written above are only interim: each path below
    // writes them again.
    if (oneOf(u, {27, 28, 29, 30, 31, 33, 34, 35, 36, 37})) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SSSV"), 1, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SCFT"), 13, P_NORMAL);
        s_vWrite(FCID("SCF1"), 180, FCID("SCF2"), 240);
        s_vWrite(FCID("SCF3"), 140, FCID("SCF4"), 200);
        s_vWrite(FCID("SCF5"), 150, FCID("SCF6"), 220);
        const U32 u32Rejection = u32(FCID("SICR"));
        if (u == 27 && u32Rejection != 0) {
            // Each rejection level moves the high band off the others' band.
            static constexpr U32 kBands[][2] = {{210, 240}, {135, 175}, {220, 250}, {140, 180}, {215, 245},
                                                {130, 170}};
            (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCFE"), TRUE, P_NORMAL, D_UNKNOWN, item(XI_VOZIR_MODE_2D).pTitle,
                                                      0xFFFFFFFF);
            // Levels count from 1 and the table from 0: level 3 reads entry 2 and gives 220 to
            // 250. Level 0 cannot arrive here, so the subtraction does not wrap; a level above 6
            // gets 140 to 240.
            const U32 u32Low = u32Rejection <= 6 ? kBands[u32Rejection - 1][0] : 140;
            const U32 u32High = u32Rejection <= 6 ? kBands[u32Rejection - 1][1] : 240;
            s_vWrite(FCID("SCHL"), u32Low, FCID("SCHU"), u32High);
            log_me("[%d]%s: SCHU to %d", __LINE__, __func__, static_cast<int>(u32High));
        } else {
            const U32 u32Cone = u32(FCID("SICA"));
            // The cone angle picks one of the three ranges just stored: 1 takes that of "SCF3" and
            // "SCF4", 2 that of "SCF1" and "SCF2", anything else that of "SCF5" and "SCF6". A
            // change to one place needs the same change in the other.
            if (u32Cone == 1) {
                s_vWrite(FCID("SCHL"), 140, FCID("SCHU"), 200);
            } else if (u32Cone == 2) {
                s_vWrite(FCID("SCHL"), 180, FCID("SCHU"), 240);
            } else {
                s_vWrite(FCID("SCHL"), 150, FCID("SCHU"), 220);
            }
        }
    }
    s_vWrite(FCID("SC2L"), 210, FCID("SC2U"), 300);
    s_vWrite(FCID("SCBL"), 210, FCID("SCBU"), 300);
    // The imaging limits are stored before "SCIE" and "SCJE" are turned on, so the new limits
    // already stand when those modes start.
    s_vResetImagingBands(u);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCFE"), TRUE, P_NORMAL, D_UNKNOWN, item(XI_VOZIR_MODE_2D).pTitle,
                                              0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCIE"), TRUE, P_NORMAL, D_UNKNOWN, item(XI_VOZIR_MODE_DI).pTitle,
                                              0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCJE"), TRUE, P_NORMAL, D_UNKNOWN, XT_SI_DODID_MODE, 0xFFFFFFFF);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// ---- Beam and transducer selection

void S_TRANSDUCER_vUpdateBeamSelect(U32 u32Transducer)
{
    Lock lock(mutex());
    const bool bDodid = flag(FCID("SCFE")) != FALSE;
    // Both selectors go first because the calls below add one at most, and none for ids such as 19
    // or 28.
    remove(XI_BEAM_SELECT);
    remove(XI_BEAM_SELECT_DODID);
    if (u32Transducer == 0) {
        // No transducer: no DODID mode or bands to offer, whatever the last
        // transducer could do.
        remove(XI_VOZIR_MODE_2D);
        s_bVozirMenusRegistered = FALSE;
        s_vRemove2DBands();
        return;
    }
    if (bDodid) {
        s_vDodidOn(u32Transducer);
    } else {
        s_vDodidOff(u32Transducer);
    }
    const bool bCapable = flag(FCID("SCHC")) != FALSE;
    // The rest acts only on a change: a line that stands and is still wanted, or is absent and not
    // wanted, returns without touching the bands.
    if (s_bVozirMenusRegistered != FALSE) {
        if (bCapable) {
            return;
        }
        remove(XI_VOZIR_MODE_2D);
        s_bVozirMenusRegistered = FALSE;
    } else {
        if (!bCapable) {
            return;
        }
        // Removed before it is added because the flag can be FALSE while a line stands, as after
        // resetDodidState.
        remove(XI_VOZIR_MODE_2D);
        add(XI_VOZIR_MODE_2D);
        s_bVozirMenusRegistered = TRUE;
    }
    S_TRANSDUCER_vUpdateVozirFreqMenu();
}

void vTransducerSelectMenu(const BOOLEAN bEnable)
{
    // Disabling does nothing here: the selector and its entries stay as they were last registered.
    if (bEnable == FALSE) {
        return;
    }
    Lock lock(mutex());
    const U8 *pu8Ids = nullptr;
    const U32 u32Count = S_TRANSDUCER_u32MenuTransducers(xdcr::ice(), &pu8Ids);
    for (U32 i = 0; i < u32Count; ++i) {
        // The id is also the index into the name table. The list must not be longer than
        // TRANSDUCER_ID_COUNT, the size of both arrays.
        TransducerList[i] = g_apXdcrTransducerNames[pu8Ids[i]];
        TransducerValues[i] = pu8Ids[i];
    }
    u8TransducersInList = static_cast<U8>(u32Count);
    const XDCR_ITEM &s = item(XI_TRANSDUCER_SELECT);
    U_MENU_bRegisterMainSelectorMenu(s.pTitle, s.pWhere, s.ePriority, s.fcid, u8TransducersInList, TransducerList,
                                     TransducerValues, s.eLevel);
}

namespace {

// Whether the transducer in use has the feature row of the handler. The
// cross-checks answer the notices of the two settings, which come at every
// start whatever the transducer: they register only a line the transducer
// offers (its own handler registered it when the transducer came on).
bool s_bOffers(PVFUNC pfHandler)
{
    // Row and id must match in the same table entry: the handler may be listed for other
    // transducers, and this one for other handlers.
    const U8 u8Id = S_TRANSDUCER_u8CurrentTransducer();
    for (U32 u32Row = 0; u32Row < TRANSDUCER_FEATURE_ROWS; ++u32Row) {
        if (TransducerFeatureHandlers[u32Row] == pfHandler && TransducerDataBase[u32Row].u8TransducerId == u8Id) {
            return true;
        }
    }
    return false;
}

} // namespace

void S_TRANSDUCER_vCrossCheckDigitalDepthSource(U32 DIPingsSource)
{
    // Only ever adds the line. A nonzero DI pings source leaves the menu untouched.
    if (DIPingsSource == 0 && xdcr::ice() == FALSE && s_bOffers(vDigitalDepthSelectMenu)) {
        add(XI_DEPTH_SOURCE);
    }
}

namespace {

// "DI Pings" for the depth source, when the transducer offers the line: its
// choices follow the source. A source other than "Auto" puts "SDIP" back to
// "2D+DI" whatever the transducer.
void s_vOfferDIPings(U32 DigitalDepthSource, bool bOffered)
{
    if (DigitalDepthSource != 0) {
        if (bOffered) {
            addWith(XI_DI_PINGS, g_sXdcrChoices_DI_PINGS_2D);
        }
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SDIP"), 0, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    } else if (bOffered) {
        add(XI_DI_PINGS);
    }
}

} // namespace

void S_TRANSDUCER_vCrossCheckDIPingsSource(U32 DigitalDepthSource)
{
    // In ice mode nothing happens at all, so "SDIP" is not put back either.
    if (xdcr::ice() == FALSE) {
        // vDIPingsMenu has two overloads; the cast picks the one taking a BOOLEAN, the type the
        // feature table holds.
        s_vOfferDIPings(DigitalDepthSource, s_bOffers(static_cast<PVFUNC>(vDIPingsMenu)));
    }
}

// The 83, 50 and 200 kHz handlers share the one XI_BEAM_SELECT line and differ in its choices.
// Disabling any of them removes the line whichever handler added it, so the old transducer's
// handlers must be switched off before the new one's are switched on.
void vMenuBeam83kHzSelect(const BOOLEAN bEnable)
{
    if (bEnable != FALSE) {
        addWith(XI_BEAM_SELECT, g_sXdcrChoices_BEAM_83_DUAL);
    } else {
        remove(XI_BEAM_SELECT);
    }
}

void vMenuBeam50kHzSelect(const BOOLEAN bEnable)
{
    if (bEnable != FALSE) {
        addWith(XI_BEAM_SELECT, g_sXdcrChoices_BEAM_50_DUAL);
    } else {
        remove(XI_BEAM_SELECT);
    }
}

void vMenuBeam200kHzSelect(const BOOLEAN bEnable)
{
    // Ice mode overrides bEnable: the beam, depth source and DI pings lines all go, even when the
    // call asks to enable.
    if (xdcr::ice() != FALSE) {
        remove(XI_BEAM_SELECT);
        remove(XI_DEPTH_SOURCE);
        vDIPingsMenu();
        return;
    }
    if (bEnable != FALSE) {
        addWith(XI_BEAM_SELECT, s_sBeam200kHzList());
    } else {
        remove(XI_BEAM_SELECT);
    }
}

void vSetLFBeam83kHz(const BOOLEAN bEnable)
{
    // FALSE leaves "CSFL" at its last value; nothing is restored.
    if (bEnable != FALSE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("CSFL"), 83, P_NORMAL);
    }
}

// When enabled this writes 83 to "CSFL" as well; it has no value of its own.
void vSetLFBeamNone(const BOOLEAN bEnable) { vSetLFBeam83kHz(bEnable); }

void vSetLFBeam50kHz(const BOOLEAN bEnable)
{
    if (bEnable != FALSE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("CSFL"), 50, P_NORMAL);
    }
}

void vDigitalDepthSelectMenu(const BOOLEAN bEnable)
{
    if (bEnable == FALSE || xdcr::ice() != FALSE) {
        remove(XI_DEPTH_SOURCE);
    } else if (u32(FCID("SDIP")) == 0) {
        add(XI_DEPTH_SOURCE);
    }
}

// The form without an argument only removes the line; the enabling form uses it for its off and
// ice cases.
void vDIPingsMenu() { remove(XI_DI_PINGS); }

void vDIPingsMenu(const BOOLEAN bEnable)
{
    if (bEnable == FALSE || xdcr::ice() != FALSE) {
        vDIPingsMenu();
        return;
    }
    // The switch calls the new transducer's handlers before it makes that
    // transducer the current one: its row is the proof that it offers the line.
    s_vOfferDIPings(u32(FCID("SDDS")), true);
}

// ---- The "Sonar" tab, the express menus and the cone-angle line the
// transducer switch asks for.

void S_TRANSDUCER_vRegisterSonarTab(BOOLEAN bRegister)
{
    if (bRegister != FALSE) {
        U_MENU_bRegisterTab(Sonar, SONAR_TAB_PRIORITY, &SonarTab_icon, M_BASIC);
    } else {
        U_MENU_bUnregisterTab(Sonar);
    }
}

void S_TRANSDUCER_vRegisterExpressMenus()
{
    // Each pane table carries its own count, and each of its entries registers one view and split
    // pair. No call here takes them back.
    for (const XDCR_PANES *p : {&g_sXdcrPanes_P2D, &g_sXdcrPanes_PSI, &g_sXdcrPanes_PDI}) {
        for (U32 i = 0; i < p->u32Count; ++i) {
            U_MENU_bRegisterExpressMenu(p->pasPanes[i].eView, p->pasPanes[i].eSplit);
        }
    }
}

void S_TRANSDUCER_vConeAngleHotItem(BOOLEAN bRegister)
{
    // Unlike s_vConeAngleIf27 this does not look at the transducer; the caller decides whether the
    // line fits.
    if (bRegister != FALSE) {
        add(XI_CONE_ANGLE);
    } else {
        remove(XI_CONE_ANGLE);
    }
}
