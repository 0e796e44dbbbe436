/*
 * Builds and takes down the view-selection menu and switches to the view a user picks. One table
 * joins each entry's text, parent group, layer, database key and handler, and a parallel array of
 * atomic flags says which entries may be offered. Registration reads flags and database values
 * once, so a later change shows only when the menu is registered again. Picking an entry runs its
 * vSetView instance, which marks the view as shown in the database and posts the layer to M_VIEW.
 * The GUI_ functions at the end forward to the single instance.
 */
#include "CViewSelectMenu.h"

#include "GUI.h"
#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "lsvc_config.h"
#include "shell_client.h"
#include "t_view.h"

// Value-database writes in this file are (void): the view's display flags are written at P_NORMAL; a test-mode
// owner's value is meant to win.

namespace {

// Groups are registered and unregistered with this same layer; the two calls must keep naming the
// same one.
constexpr LAYER_ID MENU_LAYER = VIRTUAL_DISPLAY_VIEW_LAYER;

const MENU_TEXT s_aSonarGroup[] = {View_Sonar};
const MENU_TEXT s_aTrackGroup[] = {Track};
const MENU_TEXT s_aSystemGroup[] = {View_System};
const MENU_TEXT s_aNmeaGroup[] = {VIEW_NMEA_2000};

// Carries neither parent nor database key, unlike VIEW: these rows all go under VIEW_NMEA_2000 and
// are registered together or not at all.
struct NMEA_ROW {
    MENU_TEXT pName;
    MENU_PRIORITY pri;
    CViewSelectMenu::VIEW_FUNCTION fun;
};

// A failed fetch counts as 0 whatever it left in u32Value, so a caller testing for a feature
// treats an unreadable value as absent. Validity is not asked for.
U32 s_u32FetchOrZero(FOURCHARID fcid)
{
    U32 u32Value = 0;
    if (H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr) == FALSE) {
        return 0;
    }
    return u32Value;
}

// pName must be the text that the rows give as their parent, and the one vUnRegisterMenuItem names
// when it removes the group.
void s_vRegisterGroup(MENU_TEXT pName, MENU_PRIORITY pri, const MENU_TEXT *pGroup)
{
    U_MENU_bRegisterHotSubMenuWithNoArrow(pName, nullptr, pri, pGroup, pGroup, nullptr, 1, M_BASIC, MENU_LAYER,
                                          SPLIT_FULL_WINDOW);
}

} // namespace

// Uses layer and key twice each, which keeps a row consistent: layer is both the menu priority and
// the layer its handler requests, and key is both the value that decides whether the row is
// offered and the one its handler sets. The menu calls fun without arguments, so both have to be
// template arguments and thus compile-time constants.
#define VIEW_ROW(text, group, layer, key) \
    {text, group, static_cast<MENU_PRIORITY>(layer), &CViewSelectMenu::vSetView<layer, FCID(key)>, FCID(key)}

// The index of a row is also its index in m_abRegistered. Neither text nor key is unique: "SV19"
// stands under Track and again under View_Chart, with the same layer.
const CViewSelectMenu::VIEW CViewSelectMenu::viewInfo[VIEW_ROWS] = {
    VIEW_ROW(Keelsight_Plus_Sonar_View, View_Sonar, KEELSIGHT_PLUS_2D_VIEW_PRIORITY, "SV2D"),
    VIEW_ROW(Flankview_View, View_Sonar, SONAR_SIDEVIEW, "SVSV"),
    VIEW_ROW(Side_Side_Combo_View, View_Sonar, SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY, "SVSH"),
    VIEW_ROW(Sonar_View, View_Sonar, SONAR_VIEW_PRIORITY, "SVSO"),
    VIEW_ROW(Sonar_Zoom_View, View_Sonar, SONAR_ZOOM_VIEW_PRIORITY, "SVSZ"),
    VIEW_ROW(Sonar_View, View_Sonar, SONAR_ICE_VIEW_PRIORITY, "SV14"),
    VIEW_ROW(Sonar_Zoom_View, View_Sonar, SONAR_ZOOM_ICE_VIEW_PRIORITY, "SV10"),
    VIEW_ROW(Split_Sonar_View, View_Sonar, SONAR_DUAL_BEAM_VIEW_PRIORITY, "SVSS"),
    VIEW_ROW(Split_Sonar_View, View_Sonar, SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY, "SV16"),
    VIEW_ROW(Big_Digits_View, View_Sonar, MEGA_DIGIT_VIEW_PRIORITY, "SVBD"),
    VIEW_ROW(Big_Digits_View, View_Sonar, MEGA_DIGIT_ICE_VIEW_PRIORITY, "SV15"),
    VIEW_ROW(Flasher_View, View_Sonar, SONAR_FLASHER_ICE_PRIORITY, "SV13"),
    VIEW_ROW(Circular_Flasher_Sonar_Combo_View, View_Sonar, SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, "SV12"),
    VIEW_ROW(Circular_Flasher_Sonar_Zoom_Combo_View, View_Sonar, SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY, "SV11"),
    VIEW_ROW(Keelsight_View, View_Sonar, KEELSIGHT_VIEW_PRIORITY, "SVDO"),
    VIEW_ROW(Flankview_Top_Keelsight_Bottom_View, View_Sonar, SI_ON_TOP_AND_DI_ON_BOTTOM_VIEW_PRIORITY, "SVDH"),
    VIEW_ROW(Flankview_Top_2D_Keelsight_Bottom_View, View_Sonar, SI_ON_TOP_AND_2D_DI_ON_BOTTOM_VIEW_PRIORITY, "SSDH"),
    VIEW_ROW(Track_View, Track, CHART_VIEW_PRIORITY, "SVNA"),
    VIEW_ROW(Track_View, Track, CHART_ICE_VIEW_PRIORITY, "SV17"),
    VIEW_ROW(Track_Sonar_Combo_View, Track, CHART_PLUS_2D_ICE_VIEW_PRIORITY, "SV19"),
    VIEW_ROW(Track_Flasher_Combo_View, Track, CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, "SV18"),
    VIEW_ROW(Birds_Eye_View, Track, BIRDS_EYE_VIEW_PRIORITY, "SVHI"),
    VIEW_ROW(Chart_Sonar_Down_Combo_View, View_Chart, CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, "SVC1"),
    VIEW_ROW(Keelsight_Plus_Chart_View, View_Chart, CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, "SVCQ"),
    VIEW_ROW(Track_Birds_Eye_Combo_View, View_Chart, CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, "SVCB"),
    VIEW_ROW(Track_Sonar_Combo_View, View_Chart, CHART_PLUS_2D_VIEW_PRIORITY, "SVCO"),
    VIEW_ROW(Chart_Sonar_Combo_View, View_Chart, CHART_PLUS_2D_ICE_VIEW_PRIORITY, "SV19"),
    VIEW_ROW(Chart_Left_Flankview_Keelsight_Right_View, View_Chart, CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY,
             "SVC6"),
    VIEW_ROW(Chart_Instrument_View, View_Chart, CHART_INSTRUMENT_VIEW_PRIORITY, "SVIC"),
    VIEW_ROW(Chart_Plus_Birds_Eye_Instrument_View, View_Chart, CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, "SVI2"),
    VIEW_ROW(System_Status, View_System, DIAGNOSTIC_SELF_TEST, "SVST"),
    VIEW_ROW(Accessory_Test, View_System, DIAGNOSTIC_ACCESSORY_CATALOG, "SVAC"),
    VIEW_ROW(GPS_Diagnostic_View, View_System, DIAGNOSTIC_GPS_CARTOGRAPHY, "SVGD"),
    VIEW_ROW(Downrigger_View, View_System, DOWNRIGGER_VIEW_PRIORITY, "SVDR"),
};

namespace {

// In the order they are registered: one engine, two engines, data box, gauge.
const NMEA_ROW s_aNmeaRows[] = {
    {One_Engine_View, MENU_NMEA2K_ONE_ENGINE_VIEW, &CViewSelectMenu::vSetView<NMEA2K_ONEENGINE_VIEW, FCID("IVN1")>},
    {Engine_View, MENU_NMEA2K_TWO_ENGINE_VIEW, &CViewSelectMenu::vSetView<NMEA2K_ENGINE_VIEW, FCID("IVNE")>},
    {Data_Box, MENU_NMEA2K_DATA_VIEW, &CViewSelectMenu::vSetView<NMEA2K_DATA_VIEW, FCID("IVND")>},
    {Gauge_View, MENU_NMEA2K_GAUGE_VIEW, &CViewSelectMenu::vSetView<NMEA2K_GAGUE_VIEW, FCID("IVNG")>},
};

} // namespace

CViewSelectMenu *CViewSelectMenu::pGetInstance()
{
    // A function-local static: made once even when two threads ask first.
    static CViewSelectMenu s_instance;
    return &s_instance;
}

// An index of VIEW_ROWS or above gives FALSE instead of reading past the array.
BOOLEAN CViewSelectMenu::bIsRegistered(U32 u32Row) const
{
    return u32Row < VIEW_ROWS ? m_abRegistered[u32Row].load() : FALSE;
}

// Changes only the flags; a menu already registered stays as it is. A layer that no row has is
// ignored.
void CViewSelectMenu::vSetViewRegisteration(U32 LayerID, BOOLEAN bRegister)
{
    // No stop at the first match, because rows can share a layer: CHART_PLUS_2D_ICE_VIEW_PRIORITY
    // sets the flags of both "SV19" rows.
    for (U32 i = 0; i < VIEW_ROWS; ++i) {
        if (static_cast<U32>(viewInfo[i].pri) == LayerID) {
            m_abRegistered[i].store(bRegister);
        }
    }
}

// Groups go in ahead of the rows that name them as parent. The NMEA 2000 part comes last because
// the early returns below skip only that part.
void CViewSelectMenu::vRegisterMenuItem()
{
    U_MENU_bRegisterExpressMenu(MENU_LAYER, SPLIT_FULL_WINDOW);
    s_vRegisterGroup(View_Sonar, MENU_NMEA2K_TO_SONAR_VIEW, s_aSonarGroup);
    if (s_u32FetchOrZero(FCID("CGPS")) != 0) {
        s_vRegisterGroup(Track, MENU_NMEA2K_TO_CHART_VIEW, s_aTrackGroup);
    }
    s_vRegisterGroup(View_System, MENU_NMEA2K_TO_SYSTEM_VIEW, s_aSystemGroup);
    for (U32 i = 0; i < VIEW_ROWS; ++i) {
        const VIEW &row = viewInfo[i];
        BOOLEAN bShown = FALSE;
        BOOLEAN bValid = FALSE;
        // A row needs all three: a readable value, one marked valid, and its registration flag.
        // The value itself, bShown, is not tested, so a valid FALSE still offers the row.
        if (H_DATABASE_bFetchBoolean(row.fcid, &bShown, &bValid, nullptr) != FALSE && bValid != FALSE &&
            m_abRegistered[i].load() != FALSE) {
            U_MENU_bRegisterHotSubMenuActionMenu(row.pSubMenuItem, row.pParentMenuItem, nullptr, row.pri, row.fun,
                                                 FALSE, M_BASIC);
        }
    }
    BOOLEAN bIce = FALSE;
    // Only a readable TRUE ends here; if the fetch fails, registration goes on to the "SNID" test.
    if (H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr) != FALSE && bIce != FALSE) {
        return;
    }
    // Exactly 1 is required: 0, a failed fetch (read as 0) or 2 all leave the NMEA 2000 group out.
    if (s_u32FetchOrZero(FCID("SNID")) != 1) {
        return;
    }
    s_vRegisterGroup(VIEW_NMEA_2000, MENU_NMEA2K_TO_DATA_VIEW, s_aNmeaGroup);
    for (const NMEA_ROW &row : s_aNmeaRows) {
        U_MENU_bRegisterHotSubMenuActionMenu(row.pName, VIEW_NMEA_2000, nullptr, row.pri, row.fun, FALSE, M_BASIC);
    }
}

// Removes entries without looking at flags or database values, since these may have changed after
// registration; testing them again could leave an entry behind. Rows go before the groups that
// hold them.
void CViewSelectMenu::vUnRegisterMenuItem()
{
    for (const VIEW &row : viewInfo) {
        U_MENU_bUnregisterSubMenuItem(row.pParentMenuItem, row.pSubMenuItem);
    }
    // Two engines first, as the menu was always taken down.
    U_MENU_bUnregisterSubMenuItem(VIEW_NMEA_2000, Engine_View);
    U_MENU_bUnregisterSubMenuItem(VIEW_NMEA_2000, One_Engine_View);
    U_MENU_bUnregisterSubMenuItem(VIEW_NMEA_2000, Data_Box);
    U_MENU_bUnregisterSubMenuItem(VIEW_NMEA_2000, Gauge_View);
    U_MENU_bUnregisterHotMenuItem(View_Sonar, MENU_LAYER, SPLIT_FULL_WINDOW);
    U_MENU_bUnregisterHotMenuItem(Track, MENU_LAYER, SPLIT_FULL_WINDOW);
    U_MENU_bUnregisterHotMenuItem(VIEW_NMEA_2000, MENU_LAYER, SPLIT_FULL_WINDOW);
    U_MENU_bUnregisterHotMenuItem(View_System, MENU_LAYER, SPLIT_FULL_WINDOW);
}

// The handler of one menu entry, with a separate instance for each layer and key pair. A layer
// that is not active gets the bad key click and nothing else: no database write, no message, and
// the menus are not cleared.
template <U32 Layer, FOURCHARID Key>
void CViewSelectMenu::vSetView()
{
    if (T_VIEW_bIsLayerActive(static_cast<LAYER_ID>(Layer)) == FALSE) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    // Made only after the layer test, so the early return has no message to dispose of.
    auto *pMsg = U_SHELL_pNewMessage<MSG_LAYER_FROM_HOT>(CMD_ID_SET_VIEW);
    pMsg->layer = Layer;
    (void)H_DATABASE_bUpdateValueBoolean(Key, TRUE, P_NORMAL);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    (void)U_SHELL_bPost(M_VIEW, pMsg); // a refusal is logged there; the key click stands
    U_MENU_vClearMenus();
}

BOOLEAN bMoreThenOneEngine()
{
    return TRUE;
}

void GUI_vRegisterSelectViewMenu(void)
{
    CViewSelectMenu::pGetInstance()->vRegisterMenuItem();
}

void GUI_vUnRegisterSelectViewMenu(void)
{
    CViewSelectMenu::pGetInstance()->vUnRegisterMenuItem();
}

// Call it before GUI_vRegisterSelectViewMenu for the change to count in that menu.
void GUI_vSetViewRegisteration(U32 LayerID, BOOLEAN bRegister)
{
    CViewSelectMenu::pGetInstance()->vSetViewRegisteration(LayerID, bRegister);
}
