// The sonar's imaging menus: which side beams a pane shows, the side range
// and its offsets, the imaging sensitivity, contrast and colour lines, the
// imaging display-frequency selectors with their trims, and the small
// imaging lines of single transducer classes.
#include "lang_text.h"
#include "log_me.h"
#include "s_transducer.h"
#include "s_transducer_menus_internal.h"
#include "system_state.h"
#include "u_menu.h"

using namespace xdcr;

namespace {

// The display-frequency selector and trims of one imaging class.
void s_vFrequencySelector(U32 u32Class, bool bSuper)
{
    // The classes in this list keep their frequency choice under "SDIF"; for the others the
    // selector is bound to "SSIF".
    const bool bDI = oneOf(u32Class, {15, 17, 18, 28, 30, 35});
    const bool bSIDodid = flag(FCID("SCJC")) != FALSE && flag(FCID("SCJE")) != FALSE;
    // A DODID form needs both keys of a pair. The listed classes accept either pair, the others
    // only the first one: with SCIC and SCIE on and SCJE off, class 17 gets the DODID selector and
    // class 10 the plain one.
    const bool bDodid = bDI ? (bSIDodid || (flag(FCID("SCIC")) != FALSE && flag(FCID("SCIE")) != FALSE)) : bSIDodid;
    const FOURCHARID fcid = bDI ? FCID("SDIF") : FCID("SSIF");
    switch (u32Class) {
    case 5:
        addWith(XI_IMAGING_FREQ, g_sXdcrChoices_FREQ_455_262, fcid);
        if (bSuper) {
            add(XI_TRIM_462);
            add(XI_TRIM_262);
        }
        break;
    case 10:
    case 15:
    case 17:
    case 18:
        addWith(bDodid ? XI_IMAGING_FREQ_DODID : XI_IMAGING_FREQ,
                bDodid ? g_sXdcrChoices_FREQ_455_800_DODID : g_sXdcrChoices_FREQ_455_800, fcid);
        if (bSuper) {
            add(XI_TRIM_800);
            add(XI_TRIM_462);
        }
        break;
    case 28:
    case 30:
    case 35:
        addWith(bDodid ? XI_DI_FREQ_DODID : XI_DI_FREQ,
                bDodid ? g_sXdcrChoices_FREQ_455_800_ZENTA_DODID : g_sXdcrChoices_FREQ_455_800_ZENTA, fcid);
        break;
    case 33:
        addWith(bDodid ? XI_DI_FREQ_DODID : XI_DI_FREQ, g_sXdcrChoices_FREQ_455_ZENTA_DODID, fcid);
        break;
    case 34:
        addWith(bDodid ? XI_IMAGING_FREQ_DODID : XI_IMAGING_FREQ,
                bDodid ? g_sXdcrChoices_FREQ_455_ZENTA_DODID : g_sXdcrChoices_FREQ_455_ZENTA, fcid);
        if (bSuper) {
            add(XI_TRIM_462);
        }
        break;
    case 9:
        if (bSuper) {
            add(XI_TRIM_462);
        }
        break;
    default: break;
    }
}

U32 s_u32AdjustedClass(U32 u32Transducer)
{
    const U32 u32Mask = S_TRANSDUCER_u32GetBeamsSupportedByModel();
    // These classes share the selector and trims of class 10. They return before the mask tests,
    // so bit 0x800 has no influence on them.
    if (oneOf(u32Transducer, {26, 31, 36, 37})) {
        return 10;
    }
    // Without the beam's bit the class falls back to 9, which has no selector: with mask 0x1000
    // class 10 becomes 9 and class 5 stays 5, with mask 0x800 it is the other way round.
    if (u32Transducer == 10 && (u32Mask & 0x800) == 0) {
        log_me("[%d]%s: SI 800 kHz is not supported by this model", __LINE__, __func__);
        return 9;
    }
    if (u32Transducer == 5 && (u32Mask & 0x1000) == 0) {
        log_me("[%d]%s: SI 262 kHz is not supported by this model", __LINE__, __func__);
        return 9;
    }
    return u32Transducer;
}

void s_vColours(bool bSuper)
{
    const XDCR_PANES &si = g_sXdcrPanes_PSI;
    for (U32 i = 0; i < si.u32Count; ++i) {
        addOn(XI_SI_COLORS, si.pasPanes[i]);
        addOn(XI_SI_DYNAMIC_CONTRAST, si.pasPanes[i]);
    }
    const XDCR_PANES &di = g_sXdcrPanes_PDI;
    for (U32 i = 0; i < di.u32Count; ++i) {
        if (bSuper) {
            addOn(XI_AMPLITUDE_2D, di.pasPanes[i]);
        }
        addOn(XI_DI_COLORS, di.pasPanes[i]);
        addOn(XI_DI_DYNAMIC_CONTRAST, di.pasPanes[i]);
    }
}

} // namespace

void vMenuSideView(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_SI_SIDE);
        remove(XI_SI_RANGE_LINES);
        return;
    }
    add(XI_SI_SIDE);
    add(XI_SI_SIDE_UPPER);
    add(XI_SI_SIDE_LOWER);
    add(XI_SI_RANGE_LINES);
}

void vMenuSideScanGrayscaleAdjustAllSideViews(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_SI_SENSITIVITY);
        remove(XI_DI_CONTRAST);
        remove(XI_DI_ENHANCE);
        remove(XI_DOWN_SENSITIVITY);
        return;
    }
    add(XI_SI_SENSITIVITY);
    const XDCR_PANES &di = g_sXdcrPanes_PDI;
    for (U32 i = 0; i < di.u32Count; ++i) {
        // A pane counts as the chart pane when both its view and its split equal the first entry
        // of P53R, so that list must not be empty. Such a pane gets the chart rows for enhance and
        // sensitivity, while contrast uses the same row on all panes.
        const bool bChart = di.pasPanes[i].eView == g_sXdcrPanes_P53R.pasPanes[0].eView &&
                            di.pasPanes[i].eSplit == g_sXdcrPanes_P53R.pasPanes[0].eSplit;
        addOn(bChart ? XI_DI_ENHANCE_CHART : XI_DI_ENHANCE, di.pasPanes[i]);
        addOn(XI_DI_CONTRAST, di.pasPanes[i]);
        addOn(bChart ? XI_DOWN_SENSITIVITY_CHART : XI_DOWN_SENSITIVITY, di.pasPanes[i]);
    }
}

void vMenuSideScanRange(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_SI_RANGE);
        remove(XI_SI_OFFSET_LEFT);
        return;
    }
    const U32 u32SI = u32(FCID("YST3"));
    // The range row follows "YST3": 16 takes the plain one, 26, 31, 36 and 37 the wide one, and
    // anything else the automatic one, including the 0 that u32() returns when the read fails.
    add(u32SI == 16 ? XI_SI_RANGE : oneOf(u32SI, {26, 31, 36, 37}) ? XI_SI_RANGE_WIDE : XI_SI_RANGE_AUTO);
    vMenuSideScanRangeOffset(TRUE);
}

void vMenuSideScanRangeOffset(const BOOLEAN bEnable)
{
    // The comparison is strict: at exactly 16.0 the offsets are removed, at 16.5 both are added. A
    // failed read gives 0.0 and so removes them too.
    if (bEnable != FALSE && real(FCID("SSSR")) > 16.0f) {
        add(XI_SI_OFFSET_LEFT);
        add(XI_SI_OFFSET_RIGHT);
    } else {
        remove(XI_SI_OFFSET_LEFT);
    }
}

void vMenuSideScanSettingsAll(const BOOLEAN bEnable, U32 u32Transducer)
{
    const bool bSuper = superUser() != FALSE;
    const U32 u32State = state();
    if (bEnable == FALSE) {
        // Class 9 gets no selector from s_vFrequencySelector, so switching it off leaves both
        // selector lines alone.
        if (u32Transducer != 9) {
            remove(XI_IMAGING_FREQ);
            remove(XI_IMAGING_FREQ_DODID);
        }
        remove(XI_SI_ORIENTATION);
        remove(XI_SI_COLORS);
        remove(XI_SI_DYNAMIC_CONTRAST);
        remove(XI_DI_COLORS);
        remove(XI_DI_DYNAMIC_CONTRAST);
        if (bSuper) {
            // The number as passed is tested as well, because s_u32AdjustedClass turns 10 into 9
            // on a model without bit 0x800.
            if (s_u32AdjustedClass(u32Transducer) == 10 || oneOf(u32Transducer, {10, 15, 17, 18})) {
                remove(XI_TRIM_800);
            }
            if (u32Transducer != 9) {
                remove(XI_TRIM_262);
            }
            remove(XI_TRIM_462);
            remove(XI_TVG_ADJUST);
            remove(XI_AMPLITUDE_2D);
            U_MENU_bUnregisterTab(item(XI_TVG_ADJUST).pWhere);
        }
        return;
    }
    // All selector forms go first, since the DODID keys or the class may have changed since the
    // last call and another form may still be registered. In playback none is put back.
    for (XDCR_ITEM_ID e : {XI_IMAGING_FREQ, XI_IMAGING_FREQ_DODID, XI_SI_FREQ, XI_SI_FREQ_DODID, XI_DI_FREQ,
                           XI_DI_FREQ_DODID, XI_SI_ORIENTATION}) {
        remove(e);
    }
    if (oneOf(u32Transducer, {5, 25, 9, 10, 26, 31, 36, 37, 34, 16})) {
        add(XI_SI_ORIENTATION);
    }
    const U32 u32Class = s_u32AdjustedClass(u32Transducer);
    if (bSuper) {
        // The trims live on their own tab, which only the super user sees.
        U_MENU_bRegisterTab(item(XI_TVG_ADJUST).pWhere, SIDEVIEW_TAB_PRIORITY, nullptr, M_BASIC);
        add(XI_TVG_ADJUST);
    }
    if (u32State != STATE_PLAYBACK) {
        s_vFrequencySelector(u32Class, bSuper);
        S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(u32Class);
    }
    s_vColours(bSuper);
}

void vMenuSideScanSettingsNormal(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 5); }
void vMenuSideScanSettingsCompact(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 9); }
void vMenuSideScanSettingsHiDef(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 10); }
// Classes 26, 31 and 36 all become class 10 in s_u32AdjustedClass, so this handler and the next
// two have the same effect.
void vMenuSideScanSettingsZenta(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 26); }
void vMenuSideScanSettingsZentaXR(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 31); }
void vMenuSideScanSettingsIntZentaXR(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 36); }
void vMenuSideScanSettingsZenta500kHz(const BOOLEAN bEnable) { vMenuSideScanSettingsAll(bEnable, 34); }

void vMenuDISettings(const BOOLEAN bEnable)
{
    const U32 u = selected();
    // The selected transducer is passed on only if it is in the list; otherwise class 15 stands
    // in, so 26 is handled as 15.
    vMenuSideScanSettingsAll(bEnable, oneOf(u, {17, 18, 28, 30, 33, 35}) ? u : 15);
}

void vMenuImagingAutoPingOff(const BOOLEAN)
{
    // The argument is ignored: the line is removed either way. The tab name is borrowed from the
    // range-lines row.
    removeMain(XT_SI_BACKGROUND_PINGING, item(XI_SI_RANGE_LINES).pWhere);
}

void vMenuMaxDI(const BOOLEAN bEnable)
{
    // Removed first in both directions, so that a change of transducer or of super-user mode swaps
    // the choice list instead of adding a second line.
    remove(XI_MAX_DI);
    if (bEnable != FALSE && oneOf(selected(), {26, 37})) {
        if (superUser() != FALSE) {
            addWith(XI_MAX_DI, g_sXdcrChoices_MAX_DI_SUPER);
        } else {
            add(XI_MAX_DI);
        }
    }
}

void vMenuDisplaySpectrumSelect(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_DISPLAY_SPECTRUM);
    } else if (oneOf(selected(), {28, 29, 30, 31, 33, 34, 35, 36, 37})) {
        add(XI_DISPLAY_SPECTRUM);
    }
}
