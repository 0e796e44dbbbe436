// The "Wireless Remote" menu of the Accessories tab: one sub-menu per view
// group, one check-box list per key slot, one item per action of the slot's
// table (the items of g_aRemoteMenuMapInit).
#include "t_btremote_menus.h"

#include <initializer_list>

#include "h_database.h"
#include "lang_text.h"
#include "menu_priority.h"
#include "remote_map.h"
#include "t_btremote.h"
#include "t_btremote_keys.h"
#include "t_n_history_task.h"
#include "u_menu.h"

namespace {

// Builds and removes the remote's binding lists from constant sub-menu descriptions. A setup call
// passes a description to vSubMenu, which hands its lists to vList; that finds the action table of
// the list's setting and registers one check box for each offered action. A box is known by its
// item number, the table's first item plus the action's position, and the selection callbacks
// receive just that number. The follow methods rewrite names and settings in the shared action
// tables, so the setup calls run them before registering the lists that read those tables.
struct LIST {
    const char *const *pTitle;
    FOURCHARID fcidKey; // the binding setting whose items it lists
};

// Holds up to three lists. A null title ends them early, so empty entries belong at the end.
struct SUB_MENU {
    const char *const *pTitle;
    U32 u32Priority;
    LIST aLists[3];
};

// The display-frequency actions (position 0 of the 2-D and DI menu keys) are
// not offered in those lists.
bool bOffered(FOURCHARID fcidKey, U32 u32Position)
{
    // The ice settings SK93 and SK94 are not among these, so their first action stays on offer.
    const bool bFrequencyFirst = fcidKey == FCID("SK13") || fcidKey == FCID("SK14") || fcidKey == FCID("SK23") ||
                                 fcidKey == FCID("SK24");
    return !(bFrequencyFirst && u32Position == 0);
}

// Gives a pointer into the global table, or null for a setting without an entry, in which case
// vList does nothing.
const REMOTE_BINDING_KEY *pKey(FOURCHARID fcid)
{
    for (const REMOTE_BINDING_KEY &k : g_aRemoteBindingKeys) {
        if (k.fcid == fcid) {
            return &k;
        }
    }
    return nullptr;
}

// The parent must be registered already. On removal the items go first and then the list that
// holds them.
void vList(const LIST &list, const char *const *pParent, U32 u32Priority, BOOLEAN bEnable)
{
    const REMOTE_BINDING_KEY *p = pKey(list.fcidKey);
    if (p == nullptr) {
        return;
    }
    if (bEnable == FALSE) {
        // Asks for every row, including one that was not offered, and ignores the results.
        for (U32 i = 0; i < p->u32Count; ++i) {
            (void)U_MENU_bUnregisterSubMenuItem(list.pTitle, p->pTable[i].pString);
        }
        (void)U_MENU_bUnregisterSubMenuItem(pParent, list.pTitle);
        return;
    }
    (void)U_MENU_bRegisterSubMenuSubMenu(list.pTitle, pParent, nullptr, static_cast<MENU_PRIORITY>(u32Priority),
                                         &list.pTitle, &list.pTitle, nullptr, 1, M_BASIC);
    // Done before the boxes are registered, so the selection does not rest on an action without a
    // box. With a first item of 20, a selected 20 becomes 21; this relies on the table having a
    // second action.
    if (!bOffered(list.fcidKey, 0) && T_BTREMOTE_bIsSelected(p->u32FirstItem) != FALSE) {
        // The binding on the action not offered moves to the next one.
        (void)T_BTREMOTE_bSelect(p->u32FirstItem + 1);
    }
    // Skipping a row does not renumber the others. When position 0 is not offered, the first box
    // has priority 3 and item u32FirstItem + 1.
    for (U32 i = 0; i < p->u32Count; ++i) {
        if (bOffered(list.fcidKey, i)) {
            (void)U_MENU_bRegisterSubMenuCheckBoxMenu(p->pTable[i].pString, list.pTitle, nullptr,
                                                      static_cast<MENU_PRIORITY>(i + 2), p->u32FirstItem + i,
                                                      T_BTREMOTE_bIsSelected, T_BTREMOTE_bSelect, M_BASIC);
        }
    }
}

// Registers the sub-menu before its lists and removes it after them, as the lists hang under its
// title.
void vSubMenu(const SUB_MENU &s, BOOLEAN bEnable)
{
    if (bEnable != FALSE) {
        (void)U_MENU_bRegisterSubMenuSubMenu(s.pTitle, Wireless_Remote, nullptr,
                                             static_cast<MENU_PRIORITY>(s.u32Priority), &s.pTitle, &s.pTitle,
                                             nullptr, 1, M_BASIC);
    }
    // The count stops a full description and the null title a shorter one. Lists get the
    // priorities 2, 3 and 4 in order.
    for (U32 i = 0; i < 3 && s.aLists[i].pTitle != nullptr; ++i) {
        vList(s.aLists[i], s.pTitle, i + 2, bEnable);
    }
    if (bEnable == FALSE) {
        (void)U_MENU_bUnregisterSubMenuItem(Wireless_Remote, s.pTitle);
    }
}

const SUB_MENU s_2D = {Remote_Menu_Sonar_2D, 2,
                       {{Remote_List_2D_PlusMinus, FCID("SK12")},
                        {Remote_List_2D_Menu, FCID("SK13")},
                        {Remote_List_2D_Hold, FCID("SK14")}}};
// Stands in for s_2D in ice mode, with the same title and priority but its own settings.
const SUB_MENU s_Ice2D = {Remote_Menu_Sonar_2D, 2,
                          {{Remote_List_2D_PlusMinus, FCID("SK92")},
                           {Remote_List_2D_Menu, FCID("SK93")},
                           {Remote_List_2D_Hold, FCID("SK94")}}};
const SUB_MENU s_Flasher = {Remote_Menu_Flasher, 2,
                            {{Remote_List_Flasher_PlusMinus, FCID("SK82")},
                             {Remote_List_Flasher_Menu, FCID("SK83")},
                             {Remote_List_Flasher_Hold, FCID("SK84")}}};
const SUB_MENU s_DI = {Remote_Menu_Sonar_DI, 3,
                       {{Remote_List_DI_PlusMinus, FCID("SK22")},
                        {Remote_List_DI_Menu, FCID("SK23")},
                        {Remote_List_DI_Hold, FCID("SK24")}}};
const SUB_MENU s_SI = {Remote_Menu_Sonar_SI, 4,
                       {{Remote_List_SI_PlusMinus, FCID("SK32")},
                        {Remote_List_SI_Menu, FCID("SK33")},
                        {Remote_List_SI_Hold, FCID("SK34")}}};
const SUB_MENU s_Chart = {Remote_Menu_Chart, 7,
                          {{Remote_List_Chart_PlusMinus, FCID("SK62")},
                           {Remote_List_Chart_Menu, FCID("SK63")},
                           {Remote_List_Chart_Hold, FCID("SK64")}}};
// The empty entries have null titles, which end the loop in vSubMenu after one list.
const SUB_MENU s_Options = {Remote_Menu_Options, 9, {{Remote_List_Mark_Hold, FCID("SK01")}, {}, {}}};
const SUB_MENU s_IceOptions = {Remote_Menu_Options, 9,
                               {{Remote_List_Mark, FCID("SK02")}, {Remote_List_Mark_Hold, FCID("SK03")}, {}}};

// Read anew on each call, so a removal finds the description that was registered only while the
// flag keeps its value.
bool bIce()
{
    return T_BTREMOTE_Context().bInIceMode != FALSE;
}

// Gives FALSE when the fetch leaves the variable untouched.
BOOLEAN bFlag(FOURCHARID fcid)
{
    BOOLEAN b = FALSE;
    (void)H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr);
    return b;
}

// The transducer whose 2-D picture has its own DODID IR and cone angle.
constexpr U32 ICE_TRANSDUCER = 27;

} // namespace

// Rewrites the table rows in place, so it can run again whenever the state changes.
void T_BTREMOTE_vFollowSonar2D(void)
{
    const bool bDodid = bFlag(FCID("YCFE")) != FALSE;
    U32 u32Transducer = 0;
    (void)H_DATABASE_bFetchU32(FCID("YST1"), &u32Transducer, nullptr, nullptr);
    const MENU_TEXT pName = bDodid ? Remote_2D_DODID_Display_Frequency : Remote_2D_Display_Frequency;
    // The name and the setting switch on the same flag, so the row steps the setting it names.
    const FOURCHARID fcidFrequency = bDodid ? FCID("YCFT") : FCID("SSSV");
    s_KeyActionSonar2D_Menu[0].pString = pName;
    s_KeyActionSonar2D_Menu[0].fcid = fcidFrequency;
    // The ice transducer sets its frequency by itself: its first rows step
    // its DODID IR and cone angle instead, which no other transducer has.
    const bool bIceTransducer = u32Transducer == ICE_TRANSDUCER;
    // All three rows are written in both cases, so a change of transducer leaves no old setting
    // behind. Transducer 27 gives 0, SICR and SICA; any other gives the frequency setting, 0 and
    // 0.
    for (REMOTE_KEY_ACTION *pTable : {s_KeyActionICE_Flasher_Menu, s_KeyActionICE_Sonar2D_Menu}) {
        pTable[0].pString = pName;
        pTable[0].fcid = bIceTransducer ? 0 : fcidFrequency;
        pTable[1].fcid = bIceTransducer ? FCID("SICR") : 0;
        pTable[2].fcid = bIceTransducer ? FCID("SICA") : 0;
    }
}

// Changes only names, not settings. The frequency action is row 0 of the DI table but row 2 of the
// SI table. In composite mode both rows get the same name: with YCJE on and YCIE off, both read
// Imaging_DODID_Display_Frequency.
void T_BTREMOTE_vFollowImaging(void)
{
    const bool bComposite = T_N_HISTORY_bGetCompositeDIMode() != FALSE;
    const bool bSIDodid = bFlag(FCID("YCJE")) != FALSE;
    // In composite mode the DI picture shares the SI picture's DODID.
    const bool bDIDodid = bComposite ? bSIDodid : bFlag(FCID("YCIE")) != FALSE;
    if (bComposite) {
        s_KeyActionSonarDI_Menu[0].pString = bDIDodid ? Imaging_DODID_Display_Frequency : Imaging_Display_Frequency;
        s_KeyActionSonarSI_Menu[2].pString = bSIDodid ? Imaging_DODID_Display_Frequency : Imaging_Display_Frequency;
    } else {
        s_KeyActionSonarDI_Menu[0].pString = bDIDodid ? DI_DODID_Display_Frequency : DI_Display_Frequency;
        s_KeyActionSonarSI_Menu[2].pString = bSIDodid ? SI_DODID_Display_Frequency : SI_Display_Frequency;
    }
}

// The main line comes first because the sub-menus hang under its title. The SI and chart sub-menus
// are not registered here but by their own setup calls.
void T_BTREMOTE_vSetupAccessoryMenu(void)
{
    static const MENU_TEXT s_pTitle = Wireless_Remote; // the line opens the sub-menu of its own title
    (void)U_MENU_bRegisterMainSubMenu(Wireless_Remote, Startup_Tab_Accessories, MENU_BTREMOTE, &s_pTitle, &s_pTitle,
                                      nullptr, 1, M_BASIC);
    T_BTREMOTE_vSetupSonar2DMenu(TRUE);
    T_BTREMOTE_vSetupSonarDIMenu(TRUE);
    T_BTREMOTE_vSetupOptionsMenu(TRUE);
}

void T_BTREMOTE_vSetupSonar2DMenu(BOOLEAN bEnable)
{
    // Skipped on removal, which finds the items by the names now in the tables.
    if (bEnable != FALSE) {
        T_BTREMOTE_vFollowSonar2D();
    }
    // Ice mode has two sub-menus here, and both must be removed as well as registered.
    if (bIce()) {
        vSubMenu(s_Flasher, bEnable);
        vSubMenu(s_Ice2D, bEnable);
    } else {
        vSubMenu(s_2D, bEnable);
    }
}

void T_BTREMOTE_vSetupSonarDIMenu(BOOLEAN bEnable)
{
    if (bEnable != FALSE) {
        T_BTREMOTE_vFollowImaging();
    }
    // Ice mode has no DI sub-menu, yet the names in the tables have been brought up to date by
    // now.
    if (!bIce()) {
        vSubMenu(s_DI, bEnable);
    }
}

void T_BTREMOTE_vSetupSonarSIMenu(BOOLEAN bEnable)
{
    if (bEnable != FALSE) {
        T_BTREMOTE_vFollowImaging();
    }
    if (!bIce()) {
        vSubMenu(s_SI, bEnable);
    }
}

// The same description serves with and without ice mode.
void T_BTREMOTE_vSetupChartNavionicsMenu(BOOLEAN bEnable)
{
    vSubMenu(s_Chart, bEnable);
}

void T_BTREMOTE_vSetupOptionsMenu(BOOLEAN bEnable)
{
    const SUB_MENU &s = bIce() ? s_IceOptions : s_Options;
    vSubMenu(s, bEnable);
    // The sync line follows the lists, whose priorities start at 2: one list puts it at 3, the two
    // lists of ice mode at 4. Adding a list means raising this too.
    const U32 u32Sync = bIce() ? 4 : 3;
    if (bEnable != FALSE) {
        (void)U_MENU_bRegisterSubMenuActionMenu(Sync_New_Remote, s.pTitle, nullptr,
                                                static_cast<MENU_PRIORITY>(u32Sync), T_BTREMOTE_vSyncNewRemote, FALSE,
                                                M_BASIC);
    } else {
        (void)U_MENU_bUnregisterSubMenuItem(s.pTitle, Sync_New_Remote);
    }
}
