// The shown list of the open menu: which lines are offered at the current
// user level, the highlighted line kept across rebuilds, and the window of at
// most seven rows (four or six in the quick menu). RES_MENU held.
#include <cstring>

#include "lang_text.h"
#include "t_menu_state.h"
#include "u_lang.h"

BOOLEAN T_MENU_bInSubMenuState(ACTIVE_MENU eMenu)
{
    return (eMenu >= EXPRESS_SUB_MENU && eMenu <= MAIN_SUB_MENU_3) || eMenu == INFO_SUB_MENU;
}

U8 T_MENU_u8Rows(void)
{
    if (g_tMenu.activeMenu == QUICK_SETUP_MENU) {
        return g_tMenu.bIceModel ? MENU_QUICK_ROWS_ICE : MENU_QUICK_ROWS;
    }
    return MENU_ROWS;
}

MENU_ITEM *T_MENU_pActiveItem(void)
{
    const S32 index = g_tMenu.activeMenuItemIndex;
    if (index < 0 || index >= g_tMenu.numActiveMenuItems) {
        return nullptr;
    }
    return g_tMenu.activeMenuList[index];
}

namespace {

// The window top of the open menu's family.
S32 &s_rTop(void)
{
    switch (g_tMenu.activeMenu) {
    case EXPRESS_SUB_MENU:
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
    case MAIN_SUB_MENU_3:
    case INFO_SUB_MENU:
        return g_tMenu.topSubMenuItem;
    case INFO_MENU:
        return g_tMenu.topInfoMenuItem;
    case FLOATING_MENU:
        return g_tMenu.topFloatingMenuItem;
    case SINGLE_CENTERED_MENU:
        return g_tMenu.topSingleCenteredMenuItem;
    default:
        return g_tMenu.topMenuItem;
    }
}

// The kept highlight row of the open menu's family.
S32 &s_rKeptRow(void)
{
    switch (g_tMenu.activeMenu) {
    case INFO_MENU:
        return g_tMenu.currentInfoMenuTopOffset;
    case FLOATING_MENU:
        return g_tMenu.currentFloatingMenuTopOffset;
    default:
        return T_MENU_bInSubMenuState(g_tMenu.activeMenu) ? g_tMenu.currentSubMenuTopOffset
                                                          : g_tMenu.currentTopOffset;
    }
}

// Lines of the virtual display view's express menu: the four view families
// and the lines whose title begins with "NMEA 2000". The family "Track" has
// two text objects: the view-selection menu titles its group with Track, the
// menu's own list of families names View_Track; a line is told by its text
// object, so both stand here (with View_Track alone the Track group of a
// unit with a GPS never showed).
BOOLEAN s_bVirtualDisplayLine(const MENU_ITEM *pItem)
{
    static const MENU_TEXT s_aKept[] = {View_Sonar, View_Radar, View_Track, Track, View_System};
    for (MENU_TEXT pKept : s_aKept) {
        if (pItem->pMenuTitle == pKept) {
            return TRUE;
        }
    }
    // Told by the English text: in a 16-bit language the title is 16-bit.
    return std::strncmp(U_LANG_pcTextIn(pItem->pMenuTitle, LANGUAGE_ENGLISH), "NMEA 2000", 9) == 0 ? TRUE : FALSE;
}

struct LIST_SOURCE {
    MENU_ITEM *pFirst;       // first line of the source list
    BOOLEAN bLevelTest;      // lines must pass the user level
    BOOLEAN bActiveTest;     // lines must be marked offered
    BOOLEAN bVirtualDisplay; // the virtual display view's express menu
};

void s_vUpdateTabs(MENU_USER_LEVEL eUser)
{
    S32 last = -1;
    for (S32 slot = 0; slot < static_cast<S32>(MENU_NUM_TABS); ++slot) {
        MENU_TAB &tab = g_tMenu.mainMenuTabs[slot];
        tab.bTabActive = tab.pTabTitle != nullptr && eUser >= tab.activeLevel;
        if (tab.bTabActive) {
            last = slot;
        }
    }
    if (g_tMenu.activeTab < 0 || g_tMenu.activeTab >= static_cast<S32>(MENU_NUM_TABS) ||
        !g_tMenu.mainMenuTabs[g_tMenu.activeTab].bTabActive) {
        g_tMenu.activeTab = SETUP_TAB_PRIORITY;
    }
    g_tMenu.lastTabIndex = last;
}

BOOLEAN s_bSource(LIST_SOURCE *pSource, MENU_USER_LEVEL eUser)
{
    *pSource = LIST_SOURCE{nullptr, TRUE, FALSE, FALSE};
    switch (g_tMenu.activeMenu) {
    case QUICK_SETUP_MENU:
        pSource->pFirst = g_tMenu.quickMenu.pFirstItem;
        pSource->bLevelTest = FALSE;
        return TRUE;
    case EXPRESS_MENU:
        if (g_tMenu.activeHotMenu >= 0 && g_tMenu.activeHotMenu < static_cast<S32>(MENU_NUM_HOT_MENUS)) {
            const HOT_MENU &hot = g_tMenu.hotMenus[g_tMenu.activeHotMenu];
            pSource->pFirst = hot.pFirstItem;
            pSource->bVirtualDisplay = hot.view == VIRTUAL_DISPLAY_VIEW_LAYER;
        }
        return TRUE;
    case MAIN_MENU:
        s_vUpdateTabs(eUser);
        pSource->pFirst = g_tMenu.mainMenuTabs[g_tMenu.activeTab].pFirstItem;
        return TRUE;
    case INFO_MENU:
        pSource->pFirst = g_tMenu.infoMenus[g_tMenu.activeInfoMenu].pFirstItem;
        pSource->bActiveTest = TRUE;
        return TRUE;
    case FLOATING_MENU:
        pSource->pFirst = g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].pFirstItem;
        pSource->bActiveTest = TRUE;
        return TRUE;
    case SINGLE_CENTERED_MENU:
        pSource->pFirst = g_tMenu.singleCenteredMenus.pFirstItem;
        pSource->bActiveTest = TRUE;
        return TRUE;
    default:
        if (T_MENU_bInSubMenuState(g_tMenu.activeMenu) && g_tMenu.menuLevel > 0) {
            pSource->pFirst = g_tMenu.subMenus[g_tMenu.activeSubMenu[g_tMenu.menuLevel - 1]].pFirstItem;
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace

void T_MENU_vUpdateBottomMenuIndex(U8 u8MaxMenuItems, S32 *ps32CurrentMenuTop)
{
    const S32 count = g_tMenu.numActiveMenuItems;
    const S32 rows = u8MaxMenuItems;
    if (count == 0) {
        g_tMenu.bottomMenuItem = *ps32CurrentMenuTop;
    } else if (count < rows) {
        g_tMenu.bottomMenuItem = *ps32CurrentMenuTop + count - 1;
    } else {
        g_tMenu.bottomMenuItem = *ps32CurrentMenuTop + rows - 1;
        if (g_tMenu.bottomMenuItem >= count) {
            g_tMenu.bottomMenuItem = count - 1;
            *ps32CurrentMenuTop = count - rows;
        }
    }
}

void T_MENU_vUpdateActiveMenuList(void)
{
    if (g_tMenu.activeMenu == NO_MENU || g_tMenu.activeMenu == MAIN_GRP_MENU) {
        return;
    }
    const MENU_USER_LEVEL eUser = T_MENU_eUserLevel();
    LIST_SOURCE source;
    if (!s_bSource(&source, eUser)) {
        return;
    }
    g_tMenu.bLoopSelections =
        g_tMenu.activeMenu == SINGLE_CENTERED_MENU ? g_tMenu.singleCenteredMenus.bLoopSelection : FALSE;

    // Remember the highlighted line: the item itself, or in the main menu
    // its title; a line that opened the current level wins.
    const BOOLEAN bByTitle = g_tMenu.activeMenu == MAIN_MENU;
    const MENU_ITEM *pRemembered = T_MENU_pActiveItem();
    MENU_TEXT pTitle = g_tMenu.pActiveItemTitle;
    const S32 level = g_tMenu.menuLevel;
    if ((g_tMenu.activeMenu == EXPRESS_MENU || bByTitle) && level < static_cast<S32>(MENU_MAX_LEVELS) &&
        g_tMenu.subMenuCallingItem[level] != nullptr) {
        pRemembered = g_tMenu.subMenuCallingItem[level];
        pTitle = pRemembered->pMenuTitle;
        g_tMenu.subMenuCallingItem[level] = nullptr;
    }

    S16 count = 0;
    S32 found = -1;
    for (MENU_ITEM *pItem = source.pFirst; pItem != nullptr && count < static_cast<S16>(MENU_MAX_ACTIVE_ITEMS);
         pItem = pItem->pNextMenu) {
        const BOOLEAN bOffered = (!source.bLevelTest || T_MENU_bLevelOffered(pItem->activeLevel, eUser)) &&
                                 (!source.bActiveTest || pItem->bActive) &&
                                 (!source.bVirtualDisplay || s_bVirtualDisplayLine(pItem));
        if (!bOffered) {
            continue;
        }
        if (found < 0 && (bByTitle ? (pTitle != nullptr && pItem->pMenuTitle == pTitle) : pItem == pRemembered)) {
            found = count;
        }
        g_tMenu.activeMenuList[count++] = pItem;
    }
    g_tMenu.numActiveMenuItems = count;
    // A menu being opened has no list yet: its highlighted index stands.
    const S32 oldIndex = g_tMenu.activeMenuItemIndex;
    if (found < 0 && pRemembered == nullptr && !bByTitle && oldIndex >= 0 && oldIndex < count) {
        found = oldIndex;
    }

    S32 &top = s_rTop();
    // The highlight keeps its row: the one it had before this rebuild, or
    // (a menu being opened) the one kept from before.
    S32 &rKeptRow = s_rKeptRow();
    if (pRemembered != nullptr) {
        rKeptRow = oldIndex - top;
    }
    const S32 keptRow = rKeptRow;
    if (found >= 0) {
        g_tMenu.activeMenuItemIndex = found;
    } else {
        g_tMenu.activeMenuItemIndex = 0;
        if (bByTitle) {
            g_tMenu.bMenuItemActive = FALSE;
            g_tMenu.pActiveItemTitle = nullptr;
            top = 0;
        }
    }
    const S32 index = g_tMenu.activeMenuItemIndex;
    if (g_tMenu.activeMenu == QUICK_SETUP_MENU) {
        top = 0;
    } else if (g_tMenu.activeMenu == SINGLE_CENTERED_MENU) {
        top = 0;
        g_tMenu.activeMenuItemIndex = 0;
    } else if (index - keptRow > 0 && count > static_cast<S16>(MENU_ROWS)) {
        top = index - keptRow;
    } else {
        top = 0;
    }
    // Keep the highlight inside the window whatever the kept row said.
    const S32 rows = T_MENU_u8Rows();
    if (g_tMenu.activeMenuItemIndex >= top + rows) {
        top = g_tMenu.activeMenuItemIndex - rows + 1;
    }
    if (g_tMenu.activeMenuItemIndex < top) {
        top = g_tMenu.activeMenuItemIndex;
    }
    T_MENU_vUpdateBottomMenuIndex(static_cast<U8>(rows), &top);
    MENU_ITEM *pActive = T_MENU_pActiveItem();
    if (pActive != nullptr && (g_tMenu.bMenuItemActive || !bByTitle)) {
        g_tMenu.pActiveItemTitle = pActive->pMenuTitle;
    }
}

namespace {

void s_vRememberTitle(void)
{
    const MENU_ITEM *pItem = T_MENU_pActiveItem();
    g_tMenu.pActiveItemTitle = pItem != nullptr ? pItem->pMenuTitle : nullptr;
}

} // namespace

BOOLEAN T_MENU_bMoveUpMenuList(U8 u8MaxMenuItems)
{
    // The window the menu is drawn from: an information menu moved by the
    // common top would grow past its rows instead of scrolling.
    S32 &top = s_rTop();
    if (g_tMenu.activeMenuItemIndex == 0) {
        if (g_tMenu.activeMenu == MAIN_MENU) {
            s_vRememberTitle();
            g_tMenu.bMenuItemActive = FALSE;
            top = 0;
            g_tMenu.activeMenuItemIndex = 0;
            T_MENU_vUpdateBottomMenuIndex(u8MaxMenuItems, &top);
            return TRUE;
        }
        s_vRememberTitle();
        return FALSE;
    }
    if (g_tMenu.activeMenuItemIndex == top) {
        --top;
    }
    --g_tMenu.activeMenuItemIndex;
    s_vRememberTitle();
    T_MENU_vUpdateBottomMenuIndex(u8MaxMenuItems, &top);
    T_MENU_vRegisterCursorKeyleftRightAction();
    return TRUE;
}

BOOLEAN T_MENU_bMoveDownMenuList(U8 u8MaxMenuItems)
{
    S32 &top = s_rTop();
    if (g_tMenu.activeMenuItemIndex >= g_tMenu.numActiveMenuItems - 1) {
        s_vRememberTitle();
        T_MENU_vRegisterCursorKeyleftRightAction();
        return FALSE;
    }
    if (g_tMenu.activeMenuItemIndex == g_tMenu.bottomMenuItem) {
        ++top;
    }
    ++g_tMenu.activeMenuItemIndex;
    s_vRememberTitle();
    T_MENU_vUpdateBottomMenuIndex(u8MaxMenuItems, &top);
    T_MENU_vRegisterCursorKeyleftRightAction();
    return TRUE;
}
