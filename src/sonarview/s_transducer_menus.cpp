// The sonar's per-transducer views and 2-D menus: the registration
// primitives over the menu tables, every view handler and the handlers of
// the 2-D express and main-menu lines.
#include <atomic>

#include "lang_text.h"
#include "shell_hooks.h"
#include "layer_id.h"
#include "log_me.h"
#include "s_transducer.h"
#include "s_transducer_menus_internal.h"
#include "system_state.h"
#include "u_assert.h"
#include "u_menu.h"
#include "u_view.h"

// Value-database writes in this file are (void): transducer menu settings, at P_NORMAL: a test-mode owner's
// value is meant to win.

namespace xdcr {

std::recursive_mutex &mutex()
{
    // A function-local static is built on first use, so the lock is ready whatever the order of
    // static initialisation. It is recursive so that a thread already holding it can take it again
    // in a nested call.
    static std::recursive_mutex s_mutex;
    return s_mutex;
}

// The id is a direct index, so the rows of g_asXdcrItems must stand in the order of XDCR_ITEM_ID.
// The result refers to the shared row itself; addWith copies it before changing anything.
const XDCR_ITEM &item(XDCR_ITEM_ID eId) { return g_asXdcrItems[eId]; }

namespace {

const MENU_LIMITS *s_pLimits(const XDCR_ITEM &s)
{
    // The super-user flag is read at registration, so after it changes a line has to be registered
    // again to get the other limits.
    return superUser() != FALSE ? s.pSuperLimits : s.pLimits;
}

void s_vAddHot(const XDCR_ITEM &s, LAYER_ID v, SPLIT_WINDOW_TYPE p)
{
    // Only the two selector cases follow this pointer, so rows with other controls need no choice
    // list.
    const XDCR_CHOICES *c = s.psChoices;
    switch (s.eControl) {
    case XDCR_PROGRESS:
        U_MENU_bRegisterHotProgBarMenu(s.pTitle, s.pIcon, s.ePriority, s.fcid, s_pLimits(s), s.pLeft, s.pRight,
                                       nullptr, s.eLevel, v, p);
        break;
    case XDCR_SELECTOR:
        // Texts and values go in as parallel arrays under one count: entry i of pTexts is the
        // label for entry i of pu32Values.
        U_MENU_bRegisterHotSelectorMenu(s.pTitle, s.pIcon, s.ePriority, s.fcid, c->u32Count, c->pTexts,
                                        c->pu32Values, s.eLevel, v, p);
        break;
    case XDCR_ICON_SELECTOR:
        U_MENU_bRegisterHotIconSelectorMenu(s.pTitle, s.pIcon, s.ePriority, s.fcid, c->u32Count, c->ppIcons,
                                            c->pu32Values, s.eLevel, v, p);
        break;
    case XDCR_SLIDER:
        U_MENU_bRegisterHotSliderMenu(s.pTitle, s.pIcon, s.ePriority, s.fcid, s_pLimits(s), s.pLeft, s.pRight,
                                      nullptr, s.eLevel, v, p);
        break;
    case XDCR_VAR_SLIDER:
        U_MENU_bRegisterHotVarStepSliderMenu(s.pTitle, s.pIcon, s.ePriority, s.fcid, s_pLimits(s), s.pSteps,
                                             s.pLeft, s.pRight, nullptr, s.eLevel, v, p);
        break;
    case XDCR_ACTION:
        U_MENU_bRegisterHotActionMenu(s.pTitle, s.pIcon, s.ePriority, s.pfAction, FALSE, s.eLevel, v, p);
        break;
    case XDCR_SUB_MENU:
        ASSERT(false); // the tables hold no express sub-menus
        break;
    }
}

void s_vAddMain(const XDCR_ITEM &s)
{
    // Main-tab lines are placed by a tab name, pWhere, where the express lines carry an icon, and
    // they are registered once rather than per pane.
    const XDCR_CHOICES *c = s.psChoices;
    switch (s.eControl) {
    case XDCR_PROGRESS:
        U_MENU_bRegisterMainProgBarMenu(s.pTitle, s.pWhere, s.ePriority, s.fcid, s_pLimits(s), s.pLeft, s.pRight,
                                        nullptr, s.eLevel);
        break;
    case XDCR_SELECTOR:
        U_MENU_bRegisterMainSelectorMenu(s.pTitle, s.pWhere, s.ePriority, s.fcid, c->u32Count, c->pTexts,
                                         c->pu32Values, s.eLevel);
        break;
    case XDCR_ICON_SELECTOR:
        U_MENU_bRegisterMainIconSelectorMenu(s.pTitle, s.pWhere, s.ePriority, s.fcid, c->u32Count, c->ppIcons,
                                             c->pu32Values, s.eLevel);
        break;
    case XDCR_SLIDER:
        U_MENU_bRegisterMainSliderMenu(s.pTitle, s.pWhere, s.ePriority, s.fcid, s_pLimits(s), s.pLeft, s.pRight,
                                       nullptr, s.eLevel);
        break;
    case XDCR_VAR_SLIDER:
        U_MENU_bRegisterMainVarStepSliderMenu(s.pTitle, s.pWhere, s.ePriority, s.fcid, s_pLimits(s), s.pSteps,
                                              s.pLeft, s.pRight, nullptr, s.eLevel);
        break;
    case XDCR_ACTION:
        U_MENU_bRegisterMainActionMenu(s.pTitle, s.pWhere, s.ePriority, s.pfAction, FALSE, s.eLevel);
        break;
    case XDCR_SUB_MENU:
        // The line opens the sub-menu of its own title: the choice and name
        // lists are the title's slot in the static table.
        U_MENU_bRegisterMainSubMenu(s.pTitle, s.pWhere, s.ePriority, &s.pTitle, &s.pTitle, nullptr, 1, s.eLevel);
        break;
    }
}

void s_vAddSub(const XDCR_ITEM &s)
{
    const XDCR_CHOICES *c = s.psChoices;
    switch (s.eControl) {
    case XDCR_PROGRESS:
        U_MENU_bRegisterSubMenuProgBarMenu(s.pTitle, s.pWhere, s.pIcon, s.ePriority, s.fcid, s_pLimits(s), s.pLeft,
                                           s.pRight, nullptr, s.eLevel);
        break;
    case XDCR_SELECTOR:
        U_MENU_bRegisterSubMenuSelectorMenu(s.pTitle, s.pWhere, s.pIcon, s.ePriority, s.fcid, c->u32Count,
                                            c->pTexts, c->pu32Values, s.eLevel);
        break;
    case XDCR_ICON_SELECTOR:
        U_MENU_bRegisterSubMenuIconSelectorMenu(s.pTitle, s.pWhere, s.pIcon, s.ePriority, s.fcid, c->u32Count,
                                                c->ppIcons, c->pu32Values, s.eLevel);
        break;
    // Both slider kinds end in the same plain slider here, so pSteps has no effect on a row routed
    // to a sub-menu.
    case XDCR_SLIDER:
    case XDCR_VAR_SLIDER:
        U_MENU_bRegisterSubMenuSliderMenu(s.pTitle, s.pWhere, s.pIcon, s.ePriority, s.fcid, s_pLimits(s), s.pLeft,
                                          s.pRight, nullptr, s.eLevel);
        break;
    case XDCR_ACTION:
        U_MENU_bRegisterSubMenuActionMenu(s.pTitle, s.pWhere, s.pIcon, s.ePriority, s.pfAction, FALSE, s.eLevel);
        break;
    case XDCR_SUB_MENU:
        // Both lists are the title field of this very record, one entry long, so s has to be a
        // table row and not a temporary copy.
        U_MENU_bRegisterSubMenuSubMenu(s.pTitle, s.pWhere, s.pIcon, s.ePriority, &s.pTitle, &s.pTitle, nullptr, 1,
                                       s.eLevel);
        break;
    }
}

} // namespace

void addOn(const XDCR_ITEM &s, const VIEW_AND_SPLIT &sPane)
{
    // The pane comes from the caller and the row's own psPanes is ignored, which lets a handler
    // pick a different row for each pane. Main-tab and sub-menu rows are not placed by pane, hence
    // the check.
    ASSERT(s.eRoute == XDCR_HOT);
    s_vAddHot(s, sPane.eView, sPane.eSplit);
}

void add(const XDCR_ITEM &s)
{
    // The route in the row decides how many registrations follow: an express row gets one for each
    // entry of psPanes, so none if the list is empty, and a row of the other routes gets one.
    switch (s.eRoute) {
    case XDCR_HOT:
        for (U32 i = 0; i < s.psPanes->u32Count; ++i) {
            addOn(s, s.psPanes->pasPanes[i]);
        }
        break;
    case XDCR_MAIN: s_vAddMain(s); break;
    case XDCR_SUB: s_vAddSub(s); break;
    }
}

void addWith(XDCR_ITEM_ID eId, const XDCR_CHOICES &sChoices, FOURCHARID fcid)
{
    // Only selectors take other choices; sub-menu lines, whose lists point
    // into the static record, never come here.
    XDCR_ITEM s = item(eId);
    ASSERT(s.eControl == XDCR_SELECTOR && sChoices.pTexts != nullptr);
    // Choices and key are replaced in the local copy only, so the table row keeps its own for the
    // next plain add().
    s.psChoices = &sChoices;
    // A key of 0 means that the row's own key stays.
    if (fcid != 0) {
        s.fcid = fcid;
    }
    add(s);
}

void removeFrom(XDCR_ITEM_ID eId, const XDCR_PANES &sPanes)
{
    const XDCR_ITEM &s = item(eId);
    for (U32 i = 0; i < sPanes.u32Count; ++i) {
        // A line is named by title, view and split, not by its item id. Rows that share a title on
        // the same pane cannot be told apart here, so one removal serves for whichever of them was
        // added.
        U_MENU_bUnregisterHotMenuItem(s.pTitle, sPanes.pasPanes[i].eView, sPanes.pasPanes[i].eSplit);
    }
}

void remove(XDCR_ITEM_ID eId)
{
    const XDCR_ITEM &s = item(eId);
    // Express rows use psOffPanes, which is separate from the psPanes that add() walks, so removal
    // can cover a different set of panes. A variant can be taken off through another row only if
    // it shares that row's title and place.
    switch (s.eRoute) {
    case XDCR_HOT: removeFrom(eId, *s.psOffPanes); break;
    case XDCR_MAIN: U_MENU_bUnregisterMainMenuItem(s.pTitle, s.pWhere); break;
    case XDCR_SUB: U_MENU_bUnregisterSubMenuItem(s.pWhere, s.pTitle); break;
    }
}

void removeMain(MENU_TEXT pTitle, MENU_TEXT pTab) { U_MENU_bUnregisterMainMenuItem(pTitle, pTab); }

void layerOn(XDCR_LAYER_ID eId)
{
    const XDCR_LAYER &l = g_asXdcrLayers[eId];
    // The pane is tested first, so bHorizontal and fcidSplit count only for split layers.
    if (l.ePane == SPLIT_FULL_WINDOW) {
        U_VIEW_bRegisterLayer(l.pfDraw, l.eView, USED_BY_NONE, 0, l.fcidDisplay, l.bDefault, XT_NOTICE_PLAYBACK,
                              XT_NOTICE_SIMULATION, XT_NOTICE_SIMULATION);
    } else if (l.bHorizontal != FALSE) {
        U_VIEW_bRegisterLayerSplitHorizontal(l.pfDraw, l.eView, USED_BY_NONE, 0, l.fcidDisplay, l.bDefault,
                                             XT_NOTICE_PLAYBACK, XT_NOTICE_SIMULATION, XT_NOTICE_SIMULATION,
                                             l.ePane, l.fcidSplit);
    } else {
        U_VIEW_bRegisterLayerSplit(l.pfDraw, l.eView, USED_BY_NONE, 0, l.fcidDisplay, l.bDefault,
                                   XT_NOTICE_PLAYBACK, XT_NOTICE_SIMULATION, XT_NOTICE_SIMULATION, l.ePane,
                                   l.fcidSplit);
    }
}

void layerOff(XDCR_LAYER_ID eId)
{
    const XDCR_LAYER &l = g_asXdcrLayers[eId];
    // Unregistering needs only the view and the pane; the direction of the split plays no part.
    if (l.ePane == SPLIT_FULL_WINDOW) {
        U_VIEW_bUnRegisterLayer(l.eView);
    } else {
        U_VIEW_bUnRegisterLayerSplit(l.eView, l.ePane);
    }
}

void infoOn(XDCR_INFO_ID eId, LAYER_ID eView)
{
    // The information layer is tied to the view passed in, so the same row can serve an open-water
    // view or its ice twin.
    const XDCR_INFO &i = g_asXdcrInfos[eId];
    U_VIEW_bRegisterLayer(SHELL_INFO_vDrawInfoLayer_Instrumentation_SonarView, i.eLayer, eView, i.u32User, 0, TRUE,
                          nullptr, nullptr, nullptr);
}

// The layer alone identifies the registration, so the caller need not know which view it was bound
// to.
void infoOff(XDCR_INFO_ID eId) { U_VIEW_bUnRegisterLayer(g_asXdcrInfos[eId].eLayer); }

BOOLEAN flag(FOURCHARID fcid)
{
    BOOLEAN b = FALSE;
    // A failed read and a stored FALSE look the same to the caller, and any nonzero value comes
    // back as exactly TRUE.
    return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) != FALSE && b != FALSE ? TRUE : FALSE;
}

U32 u32(FOURCHARID fcid)
{
    U32 u = 0;
    // A failed read yields 0, so a stored 0 cannot be told from a missing value; u32Valid()
    // reports failure separately.
    return H_DATABASE_bFetchU32(fcid, &u, nullptr, nullptr) != FALSE ? u : 0;
}

bool u32Valid(FOURCHARID fcid, U32 *pu32)
{
    BOOLEAN bValid = FALSE;
    // The value counts only when the read succeeded and the database marks it valid, so the caller
    // must not rely on *pu32 after a false result.
    return H_DATABASE_bFetchU32(fcid, pu32, &bValid, nullptr) != FALSE && bValid != FALSE;
}

float real(FOURCHARID fcid)
{
    float f = 0.0f;
    return H_DATABASE_bFetchFloat(fcid, &f, nullptr, nullptr) != FALSE ? f : 0.0f;
}

U32 state()
{
    U32 u = STATE_NORMAL_RUN;
    // If the state cannot be read, the system counts as running normally, so tests for playback or
    // point of sale do not match and the menus are built as usual.
    return H_DATABASE_bFetchU32(FCID("CCST"), &u, nullptr, nullptr) != FALSE ? u : static_cast<U32>(STATE_NORMAL_RUN);
}

bool oneOf(U32 u32Value, std::initializer_list<U32> values)
{
    for (U32 v : values) {
        if (v == u32Value) {
            return true;
        }
    }
    return false;
}

} // namespace xdcr

using namespace xdcr;

namespace {

BOOLEAN s_bRegistered2D = FALSE;           // the jigging line is on the 2-D panes; under mutex()
BOOLEAN s_bSuperUserMenusEnabled = FALSE;  // the super-user lines are registered; under mutex()

// A view of open water and its ice-mode twin, each with its information
// layer bound to whichever is registered.
void s_vIceView(BOOLEAN bEnable, XDCR_LAYER_ID eWater, XDCR_LAYER_ID eIce, XDCR_INFO_ID eInfo)
{
    if (bEnable != FALSE) {
        const XDCR_LAYER_ID e = ice() != FALSE ? eIce : eWater;
        layerOn(e);
        infoOn(eInfo, g_asXdcrLayers[e].eView);
    } else {
        // Both twins go, because ice mode may have changed since the view was registered. The
        // information layer is removed without needing to know which twin it was bound to.
        infoOff(eInfo);
        layerOff(eWater);
        layerOff(eIce);
    }
}

// The depth-range members: upper range, or max depth with lower range.
void s_vUpperRange(BOOLEAN bEnable, XDCR_ITEM_ID eId)
{
    if (bEnable != FALSE) {
        add(eId);
    } else {
        remove(eId);
    }
}

void s_vLowerRange(BOOLEAN bEnable, XDCR_ITEM_ID eMax, XDCR_ITEM_ID eLower, float fMetres)
{
    // Order matters when ranges are exchanged: switching off sets the limit to 100 m whatever it
    // was, so the old range must go off before the new one comes on. With vMenuLowerRange240ft on,
    // the limit is 75 m; switching the 3500 ft handler off after that would make it 100 m.
    if (bEnable != FALSE) {
        add(eMax);
        add(eLower);
        S_TRANSDUCER_vSetMaximumDepthRangeMetres(fMetres);
    } else {
        remove(eMax);
        remove(eLower);
        S_TRANSDUCER_vSetMaximumDepthRangeMetres(100.0f);
    }
}

// A main-menu line that only needs adding or removing.
void s_vPlain(BOOLEAN bEnable, XDCR_ITEM_ID eId)
{
    if (bEnable != FALSE) {
        add(eId);
    } else {
        remove(eId);
    }
}

// A super-user line: registered and removed only while "SMSU" is on.
void s_vSuper(BOOLEAN bEnable, XDCR_ITEM_ID eId)
{
    if (superUser() != FALSE) {
        s_vPlain(bEnable, eId);
    }
}

// One list drives both adding and removing in vMenuSuperUserExtras, so a line entered here is also
// taken off again.
constexpr XDCR_ITEM_ID kSuperUserExtras[] = {
    XI_TRANSMIT_POWER, XI_TRANSMIT_CYCLES, XI_PALEBAND_LEVEL, XI_CUTOFF_83, XI_CUTOFF_200,
    XI_CUTOFF_50, XI_CUTOFF_455, XI_BANDWIDTH_50_83, XI_BANDWIDTH_200, XI_BANDWIDTH_SI};

// The 50 and 83 kHz lines in their plain, DODID and ice forms. s_vSensitivityMember clears the
// whole list before it adds one, so a new form has to be entered here or it would be left behind.
constexpr XDCR_ITEM_ID kFrequencySensitivities[] = {
    XI_GAIN_83, XI_SENSITIVITY_83, XI_SENSITIVITY_50, XI_GAIN_50,
    XI_MED_GAIN, XI_MED_SENSITIVITY, XI_LOW_SENSITIVITY, XI_LOW_GAIN};

// One member of the frequency sensitivity family: the DODID form when the
// DODID key is on and the model has its band, else the plain form when the
// model has the beam.
struct SENSITIVITY_MEMBER {
    FOURCHARID fcidDodid;     // DODID on for this beam
    U32 u32DodidBit;          // model mask bit of the DODID band
    XDCR_ITEM_ID eDodid;
    // A member without a separate ice line repeats the same id here, as k455 does.
    XDCR_ITEM_ID eDodidIce;
    U32 u32PlainBit;          // model mask bit of the plain beam
    XDCR_ITEM_ID ePlain;
    XDCR_ITEM_ID ePlainIce;
};

void s_vSensitivityMember(BOOLEAN bEnable, const SENSITIVITY_MEMBER &m, bool b455)
{
    // Clearing covers both frequencies, so the 50 and 83 kHz lines replace each other: after
    // vMenu50kHzSensitivity(TRUE) and then vMenu83kHzSensitivity(TRUE) only an 83 kHz line can be
    // present.
    for (XDCR_ITEM_ID e : kFrequencySensitivities) {
        remove(e);
    }
    if (b455) {
        // Both 455 kHz forms, so that switching off leaves neither behind.
        remove(XI_HIGH_455_SENSITIVITY);
        remove(XI_SENSITIVITY_455);
    }
    if (bEnable == FALSE) {
        return;
    }
    const U32 u32Mask = S_TRANSDUCER_u32GetBeamsSupportedByModel();
    const bool bIce = ice() != FALSE;
    // While the DODID key is on there is no fallback to the plain beam. For k50 with mask 0x4, key
    // on adds nothing and key off adds the plain line; with mask 0x14 and key on, the DODID line
    // is added.
    if (flag(m.fcidDodid) != FALSE) {
        if ((u32Mask & m.u32DodidBit) != 0) {
            add(bIce ? m.eDodidIce : m.eDodid);
        }
    } else if ((u32Mask & m.u32PlainBit) != 0) {
        add(bIce ? m.ePlainIce : m.ePlain);
    }
}

constexpr SENSITIVITY_MEMBER k50 = {FCID("SCFE"), 0x10, XI_LOW_SENSITIVITY, XI_LOW_GAIN,
                                    0x4, XI_SENSITIVITY_50, XI_GAIN_50};
constexpr SENSITIVITY_MEMBER k83 = {FCID("SCFE"), 0x20, XI_MED_SENSITIVITY, XI_MED_GAIN,
                                    0x2, XI_SENSITIVITY_83, XI_GAIN_83};
constexpr SENSITIVITY_MEMBER k455 = {FCID("YCFE"), 0x80, XI_HIGH_455_SENSITIVITY, XI_HIGH_455_SENSITIVITY,
                                     0x8, XI_SENSITIVITY_455, XI_SENSITIVITY_455};

} // namespace

// ---- Views

void vView2D(const BOOLEAN bEnable) { s_vIceView(bEnable, XL_V2D, XL_V2D_ICE, XN_INFO_2D); }

void vView2DZoom(const BOOLEAN bEnable)
{
    s_vIceView(bEnable, XL_VZOOM, XL_VZOOM_ICE, XN_INFO_ZOOM);
    if (bEnable == FALSE) {
        // The two zoom lines go with the view. Switching the view on does not add them; that is
        // decided by calling the same handler with TRUE.
        vHandlResetBottomAndShowCursorMenu(FALSE);
    }
}

void vViewMegaDigits(const BOOLEAN bEnable) { s_vIceView(bEnable, XL_VMEGA, XL_VMEGA_ICE, XN_INFO_MEGA); }

void vViewDualBeamScreen(const BOOLEAN bEnable) { s_vIceView(bEnable, XL_VDUAL, XL_VDUAL_ICE, XN_INFO_DUAL); }

void vViewVerticalScroll(const BOOLEAN bEnable)
{
    // Switching off does not ask for ice mode, since the mode may have changed after the view was
    // registered; switching on in ice mode does nothing. The split scroll and the two keel views
    // below follow the same rule.
    if (bEnable == FALSE) {
        infoOff(XN_INFO_SCROLL);
        layerOff(XL_VSCROLL);
    } else if (ice() == FALSE) {
        layerOn(XL_VSCROLL);
        infoOn(XN_INFO_SCROLL, g_asXdcrLayers[XL_VSCROLL].eView);
    }
}

void vViewVerticalScroll_HorizontalSplit(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        infoOff(XN_INFO_SCROLL_SPLIT);
        layerOff(XL_VSCROLL_UPPER);
        layerOff(XL_VSCROLL_LOWER);
    } else if (ice() == FALSE) {
        layerOn(XL_VSCROLL_UPPER);
        layerOn(XL_VSCROLL_LOWER);
        // Two layers share one information layer, bound to the view of the upper one.
        infoOn(XN_INFO_SCROLL_SPLIT, g_asXdcrLayers[XL_VSCROLL_UPPER].eView);
    }
}

void vViewKeelsight(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        infoOff(XN_INFO_KEEL);
        layerOff(XL_VKEEL);
    } else if (ice() == FALSE) {
        layerOn(XL_VKEEL);
        infoOn(XN_INFO_KEEL, g_asXdcrLayers[XL_VKEEL].eView);
    }
}

void vViewKeelsightPlus2D(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        infoOff(XN_INFO_KEEL2D);
        layerOff(XL_VKEEL2D_RIGHT);
        layerOff(XL_VKEEL2D_LEFT);
    } else if (ice() == FALSE) {
        layerOn(XL_VKEEL2D_LEFT);
        layerOn(XL_VKEEL2D_RIGHT);
        infoOn(XN_INFO_KEEL2D, g_asXdcrLayers[XL_VKEEL2D_LEFT].eView);
    }
}

void vViewCircularFlasher(const BOOLEAN bEnable)
{
    const bool bIce = ice() != FALSE;
    if (bEnable == FALSE) {
        // Everything switching on may have added goes, the ice-mode action
        // and the flasher lines included, so that a change of transducer
        // leaves no stale copy behind.
        remove(XI_ICE_FISHING);
        remove(XI_OPEN_WATER);
        remove(XI_FLASHER_STYLE);
        remove(XI_FLASHER_RESET_BOTTOM_ZOOM);
        remove(XI_FLASHER_SHOW_CURSOR);
        remove(XI_ZOOM_LEVEL);
        layerOff(XL_VFLASHER);
        layerOff(XL_VFLASHER2D_LEFT);
        layerOff(XL_VFLASHER2D_RIGHT);
        infoOff(XN_INFO_FLASHER2D);
        layerOff(XL_VFLASHERZOOM_LEFT);
        layerOff(XL_VFLASHERZOOM_RIGHT);
        infoOff(XN_INFO_FLASHERZOOM);
        return;
    }
    if (state() != STATE_POINT_OF_SALE) {
        // The action offered leads to the other mode: in ice mode the ice-fishing line goes and
        // the open-water line is added, otherwise the reverse. The removal keeps the two from
        // standing side by side.
        remove(bIce ? XI_ICE_FISHING : XI_OPEN_WATER);
        add(bIce ? XI_OPEN_WATER : XI_ICE_FISHING);
    }
    // Outside ice mode the action line is all there is; the flasher views and their lines belong
    // to ice mode alone.
    if (!bIce) {
        return;
    }
    add(XI_FLASHER_STYLE);
    add(XI_FLASHER_RESET_BOTTOM_ZOOM);
    add(XI_FLASHER_SHOW_CURSOR);
    add(XI_ZOOM_LEVEL);
    layerOn(XL_VFLASHER);
    layerOn(XL_VFLASHER2D_LEFT);
    layerOn(XL_VFLASHER2D_RIGHT);
    // Each left and right pair has one information layer, bound to the left view; XL_VFLASHER gets
    // none here.
    infoOn(XN_INFO_FLASHER2D, g_asXdcrLayers[XL_VFLASHER2D_LEFT].eView);
    layerOn(XL_VFLASHERZOOM_LEFT);
    layerOn(XL_VFLASHERZOOM_RIGHT);
    infoOn(XN_INFO_FLASHERZOOM, g_asXdcrLayers[XL_VFLASHERZOOM_LEFT].eView);
}

// Views of other models: their rows stay in the feature table.
void vViewSideScan2DCombo(const BOOLEAN) {}
void vViewOverlayCombo(const BOOLEAN) {}
void vChartPlusDIView(const BOOLEAN) {}
void vMenuSonarFlasherZoom(const BOOLEAN) {}

// ---- 2-D express lines

void vMenuSensitivity(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        // The forms of both modes are removed without asking which one is on, so lines added
        // before a mode change go too.
        remove(XI_SENSITIVITY);
        remove(XI_GAIN);
        remove(XI_CONTRAST);
        remove(XI_CONTRAST_MAIN);
        return;
    }
    const bool bIce = ice() != FALSE;
    const XDCR_PANES &panes = g_sXdcrPanes_P2D;
    for (U32 i = 0; i < panes.u32Count; ++i) {
        // In ice mode the panes get gain in place of sensitivity, and contrast comes from
        // XI_CONTRAST_MAIN instead of a line per pane.
        addOn(bIce ? XI_GAIN : XI_SENSITIVITY, panes.pasPanes[i]);
        if (bIce) {
            add(XI_CONTRAST_MAIN);
        } else {
            addOn(XI_CONTRAST, panes.pasPanes[i]);
        }
    }
}

void vMenuChartSpeed(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_CHART_SPEED); }

void vMenuInterferenceRejection(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_DODID_IR); }

void vMenuConeAngleSelect(const BOOLEAN bEnable)
{
    // Only transducer 27 gets the line, but removal does not ask which one is selected, since the
    // selection may already have changed.
    if (bEnable == FALSE) {
        remove(XI_CONE_ANGLE);
    } else if (selected() == 27) {
        add(XI_CONE_ANGLE);
    }
}

void vMenuSonarSimplified(const BOOLEAN bEnable)
{
    if (ice() != FALSE) {
        s_vPlain(bEnable, XI_DECLUTTER);
    }
}

void vMenu2DSonarColors(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_SONAR_COLORS);
    } else {
        add(ice() != FALSE ? XI_SONAR_COLORS_ICE : XI_SONAR_COLORS);
    }
}

void vMenuBottomLockZoom(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_BOTTOM_LOCK);
    } else {
        add(ice() != FALSE ? XI_BOTTOM_LOCK_ICE : XI_BOTTOM_LOCK);
    }
}

void vMenuRTSWindow(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_RTS_WINDOW);
        remove(XI_RTS_WINDOW_HOT);
        remove(XI_RTS_MODE_HOT);
        remove(XI_ZOOM_RTS_WINDOW);
        remove(XI_ZOOM_RTS_MODE);
        return;
    }
    // Open water has the one window line; ice mode uses the six rows below in its place.
    if (ice() == FALSE) {
        add(XI_RTS_WINDOW);
        return;
    }
    for (XDCR_ITEM_ID e : {XI_RTS_WINDOW_HOT, XI_RTS_MODE_HOT, XI_ZOOM_RTS_WINDOW, XI_ZOOM_RTS_MODE,
                           XI_FLASHER_RTS_WINDOW, XI_FLASHER_RTS_MODE}) {
        add(e);
    }
}

void vMenuSurfaceClutter(const BOOLEAN bEnable)
{
    if (bEnable == FALSE) {
        remove(XI_SURFACE_CLUTTER);
        remove(XI_GLIMMERSET);
        remove(XI_WATER_COLUMN);
        remove(XI_SURFACE_CLUTTER_HOT);
        return;
    }
    add(ice() != FALSE ? XI_SURFACE_CLUTTER_HOT : XI_SURFACE_CLUTTER);
    add(XI_GLIMMERSET);
    // With 0 as the selected transducer there is no water column line.
    if (selected() != 0) {
        add(XI_WATER_COLUMN);
    }
}

void vHandlResetBottomAndShowCursorMenu(const BOOLEAN bEnable)
{
    // All three conditions must hold, so a call with TRUE also removes the lines when ice mode is
    // off or "SSBL" is on. A failed read of "SSBL" counts as off.
    if (bEnable != FALSE && ice() != FALSE && flag(FCID("SSBL")) == FALSE) {
        add(XI_RESET_BOTTOM_ZOOM);
        add(XI_SHOW_CURSOR);
    } else {
        remove(XI_RESET_BOTTOM_ZOOM);
        remove(XI_SHOW_CURSOR);
    }
}

void vMenuJigging(U32 u32Transducer2D, U32 u32TransducerSI)
{
    // The lock covers both the test and the change of s_bRegistered2D, so two threads cannot both
    // find it FALSE and add the line twice.
    Lock lock(mutex());
    log_me("[%d]%s: YST1 = %d, YST3 = %d\n", __LINE__, __func__, static_cast<int>(u32Transducer2D),
           static_cast<int>(u32TransducerSI));
    // For example, 10 with 26 adds the line; 10 with 0, or 5 with 26, takes it off again and also
    // writes "SJIG" as FALSE, so that jigging is not left on without a line to control it.
    if (u32TransducerSI != 0 && oneOf(u32Transducer2D, {2, 9, 10, 25, 26})) {
        if (s_bRegistered2D == FALSE) {
            add(XI_JIGGING);
            s_bRegistered2D = TRUE;
            log_me("[%d]%s: add jigging menu to all 2D views\n", __LINE__, __func__);
        }
    } else if (s_bRegistered2D != FALSE) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SJIG"), FALSE, P_NORMAL);
        log_me("[%d]%s: SI not being used locally or remotely, turn jigging off\n", __LINE__, __func__);
        remove(XI_JIGGING);
        s_bRegistered2D = FALSE;
        log_me("[%d]%s: remove jigging menu from all 2D views\n", __LINE__, __func__);
    }
}

// ---- Depth ranges

void vMenuUpperRange3500ft(const BOOLEAN bEnable) { s_vUpperRange(bEnable, XI_UPPER_3500); }
void vMenuUpperRange240ft(const BOOLEAN bEnable) { s_vUpperRange(bEnable, XI_UPPER_240); }
void vMenuUpperRange1875ft(const BOOLEAN bEnable) { s_vUpperRange(bEnable, XI_UPPER_1875); }
void vMenuUpperRange1000ft(const BOOLEAN bEnable) { s_vUpperRange(bEnable, XI_UPPER_1000); }
void vMenuLowerRange3500ft(const BOOLEAN bEnable)
{
    s_vLowerRange(bEnable, XI_MAX_DEPTH_3500, XI_LOWER_3500, 1000.0f);
}
void vMenuLowerRange240ft(const BOOLEAN bEnable) { s_vLowerRange(bEnable, XI_MAX_DEPTH_240, XI_LOWER_240, 75.0f); }
void vMenuLowerRange1875ft(const BOOLEAN bEnable)
{
    s_vLowerRange(bEnable, XI_MAX_DEPTH_1875, XI_LOWER_1875, 625.0f);
}
void vMenuLowerRange1000ft(const BOOLEAN bEnable)
{
    s_vLowerRange(bEnable, XI_MAX_DEPTH_1000, XI_LOWER_1000, 330.0f);
}

// ---- Main-tab lines

void vMenuNoiseFilter(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_NOISE_FILTER); }
void vMenuColorIntensityBar(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_COLOR_BAR); }
void vMenuZoomWidthWindow(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_ZOOM_WIDTH); }
void vMenuWaterType(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_WATER_TYPE); }
void vMenuDepthLines(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_DEPTH_LINES); }
void vMenuFishId(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_FISH_ID); }
void vMenuFrequencyLabel(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_FREQUENCY_LABEL); }
void vMenuFishSensitivity(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_FISH_SENSITIVITY); }
void vMenuDepthOffset(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_DEPTH_OFFSET); }
void vMenuDepthAlarm(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_DEPTH_ALARM); }
void vMenuFishAlarm(const BOOLEAN bEnable) { s_vPlain(bEnable, XI_FISH_ALARM); }
void vMenuDebugDepthLine(const BOOLEAN bEnable) { s_vSuper(bEnable, XI_DEBUG_DEPTH_LINE); }
void vMenuLFFrequency(const BOOLEAN bEnable) { s_vSuper(bEnable, XI_LF_ADJUST); }
void vMenu200kHzFrequency(const BOOLEAN bEnable) { s_vSuper(bEnable, XI_ADJUST_200KHZ); }

void vMenuBottomView(const BOOLEAN bEnable)
{
    // Only switching on is different in ice mode; switching off falls through and removes the line
    // in either mode.
    if (bEnable != FALSE && ice() != FALSE) {
        // Ice pictures have no bottom view choice: structure ID it is.
        (void)H_DATABASE_bUpdateValueU32(FCID("SSBV"), 0, P_NORMAL);
        return;
    }
    s_vPlain(bEnable, XI_BOTTOM_VIEW);
}

void vMenuSuperUserExtras(const BOOLEAN bEnable)
{
    Lock lock(mutex());
    // Removal goes by the recorded flag and not by superUser(), so the lines can still be taken
    // off after super-user mode has ended. Switching on without super-user mode does nothing.
    if (bEnable != FALSE && superUser() != FALSE) {
        for (XDCR_ITEM_ID e : kSuperUserExtras) {
            add(e);
        }
        s_bSuperUserMenusEnabled = TRUE;
    } else if (bEnable == FALSE && s_bSuperUserMenusEnabled != FALSE) {
        for (XDCR_ITEM_ID e : kSuperUserExtras) {
            remove(e);
        }
        s_bSuperUserMenusEnabled = FALSE;
    }
}

// ---- Frequency sensitivity offsets

void vMenu50kHzSensitivity(const BOOLEAN bEnable) { s_vSensitivityMember(bEnable, k50, false); }
void vMenu83kHzSensitivity(const BOOLEAN bEnable) { s_vSensitivityMember(bEnable, k83, false); }
void vMenu455kHzSensitivity(const BOOLEAN bEnable) { s_vSensitivityMember(bEnable, k455, true); }
// The forms without an argument repeat the switching-on path. As that path clears the old lines
// first, they can rebuild the line after the DODID key or ice mode has changed.
void vMenu50kHzSensitivity() { vMenu50kHzSensitivity(TRUE); }
void vMenu83kHzSensitivity() { vMenu83kHzSensitivity(TRUE); }
void vMenu455kHzSensitivity() { vMenu455kHzSensitivity(TRUE); }

void S_TRANSDUCER_vResetMenuState()
{
    Lock lock(mutex());
    // Only the records are cleared; this function unregisters no line itself. Afterwards
    // vMenuJigging adds its line again on the next match, while its removal branch and that of
    // vMenuSuperUserExtras do nothing until lines have been added anew. The call therefore belongs
    // where the menus themselves have been emptied.
    s_bRegistered2D = FALSE;
    s_bSuperUserMenusEnabled = FALSE;
    resetDodidState();
}
