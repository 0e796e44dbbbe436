// Opening and closing menus: which menu is open, the layers and keys the menu
// task takes and gives back, the stack of nested sub-menus and the exit-key
// hold-over after a close. Menu task with RES_MENU held, except the calls
// other tasks make (they take RES_MENU themselves).
#include <algorithm>
#include <cstring>

#include "h_database.h"
#include "h_memory.h"
#include "lang_text.h"
#include "log_me.h"
#include "lsvc_config.h"
#include "t_menu_paint.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): "CMNU" is a display value (the menu on screen); a test-mode
// owner's value is meant to win.

namespace {

constexpr U32 KEY_BIT_MENU = 0x04;
constexpr U32 KEY_BIT_EXIT = 0x08;
constexpr U32 KEY_BIT_CURSOR = 0x10;
constexpr U32 KEYS_OPEN_MENU = 0xFB8A;  // view, exit and the keys of other models
constexpr U32 KEYS_QUICK_MENU = 0xFFEE;
constexpr U32 KEYS_GIVEN_BACK = 0xFB92; // the open-menu keys and the cursor, not exit
// Equals KEYS_OPEN_MENU plus the cursor bit (0xFB8A | 0x10 = 0xFB9A). KEYS_GIVEN_BACK is this mask
// without the exit bit (0xFB9A & ~0x08 = 0xFB92). A key added to the open set has to be added to
// both masks, or a close would leave it with the menu task.
constexpr U32 KEYS_GIVEN_BACK_ALL = 0xFB9A;
constexpr TICKS EXIT_HOLD_OVER_MS = 400;

void s_vRegisterLayer(DRAW_FUNCTION pfnDraw, LAYER_ID layer)
{
    U_VIEW_bRegisterLayer(pfnDraw, layer, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Takes down the four layers whichever of them are up, so the callers need not know which menu was
// open. The quick menu's QUICK_CONFIGURE_LAYER is not among them and stays.
void s_vRemoveMenuLayers(void)
{
    U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
    U_VIEW_bUnRegisterLayer(SUB_MENU_LAYER);
    U_VIEW_bUnRegisterLayer(MAIN_MENU_LAYER);
    U_VIEW_bUnRegisterLayer(EXPRESS_MENU_LAYER);
}

// Refreshes the value texts of every line of a list (forced).
void s_vRefreshList(MENU_ITEM *pFirst)
{
    for (MENU_ITEM *pItem = pFirst; pItem != nullptr; pItem = pItem->pNextMenu) {
        T_MENU_vUpdateDisplayStrings(pItem, TRUE);
    }
}

// The first express slot of view and pane (or the full-window one).
S32 s_s32FindHotSlot(LAYER_ID view, S32 s32Pane)
{
    for (S32 slot = 0; slot < static_cast<S32>(MENU_NUM_HOT_MENUS); ++slot) {
        const HOT_MENU &hot = g_tMenu.hotMenus[slot];
        // The first match in table order wins: a full-window slot registered ahead of an exact
        // pane match is the one returned.
        if (hot.view == view && (hot.type == s32Pane || hot.type == SPLIT_FULL_WINDOW)) {
            return slot;
        }
    }
    return -1;
}

S32 s_s32Fetch(FOURCHARID fcid, S32 s32Default)
{
    S32 s32Value = s32Default;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(fcid, &s32Value, &bValid, nullptr)) {
        return s32Default;
    }
    return s32Value;
}

// Closes an open choice or action list of the highlighted line.
void s_vCloseOpenList(MENU_ITEM *pItem)
{
    // The callers pass T_MENU_pActiveItem(), which gives null when no line is highlighted.
    if (pItem == nullptr) {
        return;
    }
    // Only sub-menu and action-list lines carry an open flag. It is cleared together with the
    // value, so that the line does not come up already opened the next time its menu is shown.
    // Other controls keep their value.
    switch (pItem->control) {
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        pItem->parameters.submenu.bIsActive = FALSE;
        pItem->value.uBits = 0;
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        pItem->parameters.actionList.bIsActive = FALSE;
        pItem->value.uBits = 0;
        break;
    default:
        break;
    }
}

} // namespace

void T_MENU_vPublishActiveMenu(void)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("CMNU"), static_cast<U32>(g_tMenu.activeMenu), P_NORMAL);
}

void T_MENU_vGoodClick(void)
{
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_MENU_vBadClick(void)
{
    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void T_MENU_vRegisterOpenMenuKeys(void)
{
    // Two registrations are needed because the cursor differs from the other keys: those act on
    // the press alone, while the cursor is taken on every change and with repeat, so that a held
    // direction goes on moving.
    U_KEYBOARD_bRegisterKeys(M_MENU, KEYS_OPEN_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_MENU);
    U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
    // The flag must agree with the cursor registration just made (with repeat). If it stayed TRUE,
    // T_MENU_vRegisterCursorKeyleftRightAction would believe that the form without repeat is in
    // force and would not switch on a left/right line.
    g_tMenu.bReregisterCursorKey = FALSE;
}

namespace {

// A menu opened over an open one (an information menu from the express
// menu's line, the express menu named again by another task) takes the keys
// in place of the open one's, not a second set beside them: the close gives
// back one set, and a set left with the menu task would go on taking view,
// exit and the chart cursor's keys from the views with no menu open.
void s_vTakeOpenMenuKeys(BOOLEAN bMenuOpen)
{
    if (bMenuOpen) {
        // The full mask is used because the set taken next contains the exit key again. There is
        // no hold-over here, since the menu task keeps the key.
        U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_GIVEN_BACK_ALL);
    }
    T_MENU_vRegisterOpenMenuKeys();
}

} // namespace

// The mask 0xFFEE leaves out the cursor bit 0x10, which is registered on its own just as for the
// open menus. Unlike the open-menu set it contains the menu key's bit 0x04.
void T_MENU_vRegisterQuickMenuKeys(void)
{
    U_KEYBOARD_bRegisterKeys(M_MENU, KEYS_QUICK_MENU, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_CONTRAST);
    U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
    g_tMenu.bReregisterCursorKey = FALSE;
}

// Switches the cursor key between its two forms as the highlight moves: without repeat on a
// left/right action line, with repeat on any other line or when none is highlighted.
// bReregisterCursorKey remembers the form in force, so the keyboard is touched only when the form
// changes. To be called after the highlight has been set.
void T_MENU_vRegisterCursorKeyleftRightAction(void)
{
    const MENU_ITEM *pItem = T_MENU_pActiveItem();
    const BOOLEAN bLeftRight = pItem != nullptr && pItem->control == M_LEFT_RIGHT_ACTION;
    if (bLeftRight && !g_tMenu.bReregisterCursorKey) {
        U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_CURSOR);
        U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_MENU);
        g_tMenu.bReregisterCursorKey = TRUE;
    } else if (!bLeftRight && g_tMenu.bReregisterCursorKey) {
        U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_CURSOR);
        U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_MENU);
        g_tMenu.bReregisterCursorKey = FALSE;
    }
}

// ---- The exit-key hold-over.

void T_MENU_vEndExitHoldOver(void)
{
    if (!g_tMenu.bExitHoldOver) {
        return;
    }
    U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
    L_TIMER_Stop(g_tMenu.pExitTimer);
    // The timer may have fired just before it was stopped. Resetting its semaphore keeps that old
    // expiry from being taken for the end of a later hold-over.
    L_SEMA_SetPending(SEMA_TIMER_EXIT_KEY);
    g_tMenu.bExitHoldOver = FALSE;
}

void T_MENU_vExitHoldOverExpired(void)
{
    // The hold-over may have been ended between the timer's signal and this call. The exit key may
    // then already belong to a newly opened menu, so it is given back only while the flag is still
    // set.
    if (g_tMenu.bExitHoldOver) {
        U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
        g_tMenu.bExitHoldOver = FALSE;
    }
}

namespace {

// Keeps the exit key for 400 ms after a close, so that the press that closed
// the menu (and its repeat) cannot reach the view-key task. The one timer is
// the menu task's own: a close on another task's thread (which could not
// start it) gives the key back at once.
void s_vStartExitHoldOver(void)
{
    // A second close while the hold-over still runs ends it, and the exit key goes back at once
    // instead of being held for another 400 ms.
    if (g_tMenu.bExitHoldOver) {
        T_MENU_vEndExitHoldOver();
        return;
    }
    // The order of the tests matters: the timer is started only when it exists and the caller is
    // the task that owns it. Whichever test fails, the exit key is given back here, because no
    // expiry would come to do it.
    if (g_tMenu.pExitTimer == nullptr || L_TASK_GetID(0) != g_tMenu.ownerTask ||
        L_TIMER_Start(g_tMenu.pExitTimer, EXIT_HOLD_OVER_MS, 0, SEMA_TIMER_EXIT_KEY) == nullptr) {
        U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_EXIT);
        return;
    }
    g_tMenu.bExitHoldOver = TRUE;
}

// Drops the sub-menu stack, so that no pointer to a calling line outlives its menu. activeSubMenu
// and menuItemRange keep their old entries, which T_MENU_vActivateSubMenu overwrites as each level
// is opened again.
void s_vClearLevels(void)
{
    for (U32 i = 0; i < MENU_MAX_LEVELS; ++i) {
        g_tMenu.subMenuCallingItem[i] = nullptr;
        g_tMenu.callingMenu[i] = NO_MENU;
    }
    g_tMenu.menuLevel = 0;
}

} // namespace

// ---- Opening.

void T_MENU_vActivateMainMenu(void)
{
    // Shows the main menu with the highlight on the tab row. It registers no keys: the caller must
    // have taken them already, as T_MENU_vActivateHotMenu does before falling back to this.
    g_tMenu.topMenuItem = 0;
    // Comes before the lines that overwrite activeMenu and the index, since both are needed to
    // remember the express menu's last line.
    if (g_tMenu.activeMenu == EXPRESS_MENU && g_tMenu.activeHotMenu >= 0) {
        g_tMenu.hotMenus[g_tMenu.activeHotMenu].lastUsedMenuItem = g_tMenu.activeMenuItemIndex;
    }
    g_tMenu.activeMenu = MAIN_MENU;
    g_tMenu.menuLevel = 0;
    g_tMenu.bActivatingMainMenu = TRUE;
    T_MENU_vPublishActiveMenu();
    U_VIEW_bUnRegisterLayer(EXPRESS_MENU_LAYER);
    g_tMenu.bMenuItemActive = FALSE;
    g_tMenu.pActiveItemTitle = nullptr;
    g_tMenu.activeMenuItemIndex = 0;
    g_tMenu.numActiveMenuItems = 0;
    if (g_tMenu.activeTab >= 0 && g_tMenu.activeTab < static_cast<S32>(MENU_NUM_TABS)) {
        s_vRefreshList(g_tMenu.mainMenuTabs[g_tMenu.activeTab].pFirstItem);
    }
    T_MENU_vUpdateActiveMenuList();
    // The layer goes up last, once the list and the highlight belong to the main menu.
    s_vRegisterLayer(T_MENU_vDrawMainMenuLayer, MAIN_MENU_LAYER);
}

// Opens the express menu that belongs to the current view and pane, with the highlight on the line
// last used there. When the view has no express slot, or an empty one, the main menu opens
// instead. It adds a key set without giving one back, so it expects that no menu is open;
// T_MENU_vActivateSpecifiedHotMenu is the one that copes with an open menu.
void T_MENU_vActivateHotMenu(void)
{
    L_TIMER_GetElapsed(&g_tMenu.guardTicks);
    const LAYER_ID view = static_cast<LAYER_ID>(s_s32Fetch(FCID("CVEW"), NO_VIEW_PRIORITY));
    const S32 pane = s_s32Fetch(FCID("CVAS"), SPLIT_FULL_WINDOW);
    g_tMenu.activeHotMenu = 0;
    g_tMenu.bShowMenuList = TRUE;
    g_tMenu.menuLevel = 0;
    const S32 slot = s_s32FindHotSlot(view, pane);
    // Taken once ahead of the branch, so that the express menu and the main-menu fallback both run
    // with the same keys.
    T_MENU_vRegisterOpenMenuKeys();
    if (slot >= 0) {
        HOT_MENU &hot = g_tMenu.hotMenus[slot];
        g_tMenu.activeHotMenu = slot;
        g_tMenu.activeMenuItemIndex = hot.lastUsedMenuItem;
        if (hot.numMenuItems > 0) {
            g_tMenu.activeMenu = EXPRESS_MENU;
            T_MENU_vPublishActiveMenu();
            g_tMenu.bMenuItemActive = TRUE;
            g_tMenu.numActiveMenuItems = 0;
            T_MENU_vUpdateActiveMenuList();
            s_vRefreshList(hot.pFirstItem);
            s_vRegisterLayer(T_MENU_vDrawHotMenuLayer, EXPRESS_MENU_LAYER);
            return;
        }
    }
    T_MENU_vActivateMainMenu();
}

// Opens the quick menu, which stands apart from the others: it has its own layer and key set, and
// T_MENU_vRemoveMenus leaves it open. The lock is taken here because other tasks call this
// directly.
void T_MENU_vActivateQuickMenu(void)
{
    MENU_LOCK lock;
    g_tMenu.menuLevel = 0;
    g_tMenu.activeMenuItemIndex = 0;
    g_tMenu.numActiveMenuItems = 0;
    g_tMenu.activeMenu = QUICK_SETUP_MENU;
    T_MENU_vPublishActiveMenu();
    g_tMenu.bShowMenuList = TRUE;
    g_tMenu.bQuickConfigMenuDisplayed = TRUE;
    g_tMenu.bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
    s_vRegisterLayer(T_MENU_vDrawQuickMenuLayer, QUICK_CONFIGURE_LAYER);
    T_MENU_vRegisterQuickMenuKeys();
}

// Pushes one level on the sub-menu stack and shows the list of subMenuID. The calling state,
// highlight, window top and calling line are saved under the new level's index, from where
// T_MENU_vBackOutSubMenu restores them. A bad slot, an empty sub-menu or a full stack gives the
// bad click and changes nothing.
void T_MENU_vActivateSubMenu(S32 subMenuID)
{
    if (subMenuID < 0 || subMenuID >= static_cast<S32>(MENU_NUM_SUB_MENUS) ||
        g_tMenu.subMenus[subMenuID].numMenuItems == 0) {
        T_MENU_vBadClick();
        return;
    }
    // Four levels are kept; a fifth is refused rather than written past them.
    if (g_tMenu.menuLevel >= static_cast<S32>(MENU_MAX_LEVELS)) {
        T_MENU_vBadClick();
        return;
    }
    SUB_MENU &sub = g_tMenu.subMenus[subMenuID];
    s_vRefreshList(sub.pFirstItem);
    const ACTIVE_MENU eFrom = g_tMenu.activeMenu;
    // Entries are stored from index 0: opening from the main menu at level 0 fills callingMenu[0]
    // and raises menuLevel to 1, so the later lines use menuLevel - 1 for the same entry.
    g_tMenu.callingMenu[g_tMenu.menuLevel] = eFrom;
    ++g_tMenu.menuLevel;
    switch (eFrom) {
    case EXPRESS_MENU:
        g_tMenu.activeMenu = EXPRESS_SUB_MENU;
        g_tMenu.hotMenus[g_tMenu.activeHotMenu].lastUsedMenuItem = g_tMenu.activeMenuItemIndex;
        s_vRegisterLayer(T_MENU_vDrawSubMenuLayer, SUB_MENU_LAYER);
        break;
    case MAIN_MENU:
        g_tMenu.activeMenu = MAIN_SUB_MENU;
        s_vRegisterLayer(T_MENU_vDrawSubMenuLayer, SUB_MENU_LAYER);
        break;
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
        // Relies on the nested main sub-menu states having consecutive values in ACTIVE_MENU. The
        // sub-menu layer is already up from the first level and is not registered again.
        g_tMenu.activeMenu = static_cast<ACTIVE_MENU>(eFrom + 1);
        break;
    case INFO_MENU:
        g_tMenu.activeMenu = INFO_SUB_MENU;
        s_vRegisterLayer(T_MENU_vDrawSubMenuLayer, SUB_MENU_LAYER);
        break;
    default:
        break;
    }
    T_MENU_vPublishActiveMenu();
    const S32 callingTop = T_MENU_bInSubMenuState(eFrom) ? g_tMenu.topSubMenuItem : g_tMenu.topMenuItem;
    g_tMenu.s32LastCallingRow = g_tMenu.activeMenuItemIndex - callingTop;
    if (g_tMenu.menuLevel == 1) {
        g_tMenu.u32LastMainMenuIndex = static_cast<U32>(g_tMenu.activeMenuItemIndex);
    }
    g_tMenu.menuItemRange[g_tMenu.menuLevel - 1].s32_LastActiveMenuIndex = g_tMenu.activeMenuItemIndex;
    g_tMenu.menuItemRange[g_tMenu.menuLevel - 1].s32_TopMenuItem = callingTop;
    g_tMenu.activeSubMenu[g_tMenu.menuLevel - 1] = subMenuID;
    // The calling line has to be read while the index and the shown list still describe the
    // calling menu. The lines below reset both for the new level.
    g_tMenu.subMenuCallingItem[g_tMenu.menuLevel - 1] = T_MENU_pActiveItem();
    g_tMenu.topSubMenuItem = 0;
    g_tMenu.activeMenuItemIndex = 0;
    g_tMenu.numActiveMenuItems = 0;
    g_tMenu.bMenuItemActive = TRUE;
    T_MENU_vUpdateActiveMenuList();
}

namespace {

// The saved index names the calling line only while no line was registered
// above it or removed: other tasks register lines at any time (a GPS found
// while the user stands in a sub-menu), so the line that opened the level is
// looked for in the list now shown, by the item itself (only compared: it
// may have been removed), and keeps its row in the window.
void s_vHighlightCallingLine(const MENU_ITEM *pCalling)
{
    const S32 now = g_tMenu.activeMenuItemIndex;
    for (S32 i = 0; pCalling != nullptr && i < g_tMenu.numActiveMenuItems; ++i) {
        if (g_tMenu.activeMenuList[i] != pCalling) {
            continue;
        }
        if (i == now) {
            return;
        }
        S32 &top = T_MENU_bInSubMenuState(g_tMenu.activeMenu) ? g_tMenu.topSubMenuItem : g_tMenu.topMenuItem;
        const S32 rows = T_MENU_u8Rows();
        top = std::max<S32>(0, std::min<S32>(top + i - now, i));
        if (i >= top + rows) {
            top = i - rows + 1;
        }
        g_tMenu.activeMenuItemIndex = i;
        g_tMenu.bMenuItemActive = TRUE;
        // pCalling is read only now that it was found in the shown list. Before that it may point
        // to a line already freed.
        g_tMenu.pActiveItemTitle = pCalling->pMenuTitle;
        // The last shown line and the cursor key's form both depend on the highlight, so they are
        // brought up to date after the move.
        T_MENU_vUpdateBottomMenuIndex(static_cast<U8>(rows), &top);
        T_MENU_vRegisterCursorKeyleftRightAction();
        return;
    }
}

} // namespace

// Back out one sub-menu level (exit key): the line that opened the level is
// highlighted again.
void T_MENU_vBackOutSubMenu(void)
{
    if (g_tMenu.menuLevel <= 0) {
        return;
    }
    // Lowered first, so that the level now indexes the entry stored when the sub-menu was opened.
    --g_tMenu.menuLevel;
    const S32 level = g_tMenu.menuLevel;
    g_tMenu.activeMenu = g_tMenu.callingMenu[level];
    g_tMenu.callingMenu[level] = NO_MENU;
    const MENU_ITEM_RANGE &range = g_tMenu.menuItemRange[level];
    g_tMenu.activeMenuItemIndex = range.s32_LastActiveMenuIndex;
    // Going back to another sub-menu keeps the layer and only restores its window. Leaving the
    // last level takes the layer down and restores the window of the menu below it.
    if (T_MENU_bInSubMenuState(g_tMenu.activeMenu)) {
        g_tMenu.topSubMenuItem = range.s32_TopMenuItem;
    } else {
        U_VIEW_bUnRegisterLayer(SUB_MENU_LAYER);
        g_tMenu.activeMenuItemIndex = static_cast<S32>(g_tMenu.u32LastMainMenuIndex);
        g_tMenu.topMenuItem = range.s32_TopMenuItem;
    }
    const MENU_ITEM *pCalling = g_tMenu.subMenuCallingItem[level];
    g_tMenu.subMenuCallingItem[level] = nullptr;
    T_MENU_vPublishActiveMenu();
    g_tMenu.numActiveMenuItems = 0;
    g_tMenu.pActiveItemTitle = nullptr;
    if (g_tMenu.activeMenu == MAIN_MENU) {
        // The main menu finds its line by title: give it the calling line's.
        const MENU_TAB &tab = g_tMenu.mainMenuTabs[g_tMenu.activeTab];
        S32 i = 0;
        for (const MENU_ITEM *pItem = tab.pFirstItem; pItem != nullptr; pItem = pItem->pNextMenu) {
            // The saved index counts only the lines offered at the user's level, so the others are
            // skipped without counting. With lines A, B and C where B is not offered, index 1
            // means C.
            if (T_MENU_bLevelOffered(pItem->activeLevel, T_MENU_eUserLevel())) {
                if (i++ == g_tMenu.activeMenuItemIndex) {
                    g_tMenu.pActiveItemTitle = pItem->pMenuTitle;
                    break;
                }
            }
        }
        g_tMenu.bMenuItemActive = TRUE;
    }
    T_MENU_vUpdateActiveMenuList();
    // Needs the rebuilt list, as the calling line is looked for among the lines now shown.
    s_vHighlightCallingLine(pCalling);
}

// Opens the express menu of the view named in the message, with the pane still taken from the
// database. Unlike T_MENU_vActivateHotMenu it may be called over an open menu, so it first removes
// the layers, the confirm box and the sub-menu stack, and it replaces the open menu's keys.
void T_MENU_vActivateSpecifiedHotMenu(const MSG_ACTIVATE_HOT_MENU *pMessage)
{
    L_TIMER_GetElapsed(&g_tMenu.guardTicks);
    const S32 pane = s_s32Fetch(FCID("CVAS"), SPLIT_FULL_WINDOW);
    const BOOLEAN bMenuOpen = g_tMenu.activeMenu != NO_MENU;
    s_vRemoveMenuLayers();
    g_tMenu.repeatActive = FALSE;
    g_tMenu.bConfirmActive = FALSE;
    s_vClearLevels();
    g_tMenu.activeHotMenu = 0;
    g_tMenu.topMenuItem = 0;
    g_tMenu.bShowMenuList = TRUE;
    const S32 slot = s_s32FindHotSlot(static_cast<LAYER_ID>(pMessage->u32view), pane);
    s_vTakeOpenMenuKeys(bMenuOpen);
    if (slot < 0) {
        return;
    }
    HOT_MENU &hot = g_tMenu.hotMenus[slot];
    g_tMenu.activeHotMenu = slot;
    g_tMenu.activeMenuItemIndex = hot.lastUsedMenuItem;
    if (hot.numMenuItems > 0) {
        g_tMenu.activeMenu = EXPRESS_MENU;
        T_MENU_vPublishActiveMenu();
        g_tMenu.bMenuItemActive = TRUE;
        g_tMenu.numActiveMenuItems = 0;
        T_MENU_vUpdateActiveMenuList();
        s_vRegisterLayer(T_MENU_vDrawHotMenuLayer, EXPRESS_MENU_LAYER);
    }
}

// Opens an information menu by name, over another menu if one is open. A request is ignored while
// an information menu is already shown, or when the name is null or unknown.
void T_MENU_vActivateInfoMenu(const MSG_ACTIVATE_INFO_MENU *pMessage)
{
    if (g_tMenu.activeMenu == INFO_MENU) {
        return;
    }
    S32 slot = -1;
    for (S32 i = 0; i <= g_tMenu.infoMenuIndex && i < static_cast<S32>(MENU_NUM_INFO_MENUS); ++i) {
        // Names are compared by address and not by their text, so the sender must pass the same
        // pointer that the menu was registered with.
        if (pMessage->pInfoMenuName != nullptr && g_tMenu.infoMenus[i].pInfoMenuName == pMessage->pInfoMenuName) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return;
    }
    INFO_MENU_TYPE &info = g_tMenu.infoMenus[slot];
    const BOOLEAN bMenuOpen = g_tMenu.activeMenu != NO_MENU;
    // A count turned into the index of the last line: three active lines give 2.
    g_tMenu.bottomMenuItem = pMessage->u8numActiveMenus - 1;
    info.bDisplayAltName = pMessage->bDisplayAltName;
    if (info.bDisplayAltName) {
        U_WSTRING_vw_strncpy(info.aStrAltName, pMessage->aStrAltName, MENU_ALT_NAME_BYTES - 2, FALSE);
    }
    for (MENU_ITEM *pItem = info.pFirstItem; pItem != nullptr; pItem = pItem->pNextMenu) {
        // Each line is switched off first and on again only when its title is in the message.
        // Lines enabled by an earlier request therefore do not linger, and a null or empty title
        // list leaves them all off.
        pItem->bActive = FALSE;
        for (U8 i = 0; i < pMessage->u8numActiveMenus && pMessage->pActiveMenus != nullptr; ++i) {
            if (pItem->pMenuTitle == pMessage->pActiveMenus[i]) {
                pItem->bActive = TRUE;
            }
        }
    }
    g_tMenu.menuLevel = 0;
    g_tMenu.activeMenu = INFO_MENU;
    g_tMenu.activeInfoMenu = slot;
    g_tMenu.currentInfoMenuTopOffset = 0;
    g_tMenu.topInfoMenuItem = 0;
    T_MENU_vPublishActiveMenu();
    g_tMenu.bMenuItemActive = TRUE;
    g_tMenu.activeMenuItemIndex = 0;
    g_tMenu.numActiveMenuItems = 0;
    T_MENU_vUpdateActiveMenuList();
    s_vTakeOpenMenuKeys(bMenuOpen);
    s_vRegisterLayer(T_MENU_vDrawSubMenuLayer, SUB_MENU_LAYER);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Closes whatever is open, then opens the floating menu with the given name. An unknown name or an
// empty menu thus ends with no menu on screen. While a floating menu is already open the request
// does nothing.
void T_MENU_vActivateFloatingMenu(const MSG_ACTIVATE_FLOATING_MENU *pMessage)
{
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        return;
    }
    T_MENU_vDoRemoveMenus(FALSE);
    MENU_LOCK lock;
    // The close just above may have started the hold-over. If it went on, its expiry would take
    // the exit key away from the menu opened below.
    T_MENU_vEndExitHoldOver();
    S32 slot = -1;
    for (S32 i = 0; i < static_cast<S32>(MENU_NUM_FLOATING_MENUS); ++i) {
        if (g_tMenu.floatingMenus[i].pFloatingMenuName == pMessage->pFloatingMenuName) {
            slot = i;
            break;
        }
    }
    if (slot >= 0 && g_tMenu.floatingMenus[slot].numMenuItems > 0) {
        FLOATING_MENU_TYPE &floating = g_tMenu.floatingMenus[slot];
        g_tMenu.activeMenu = FLOATING_MENU;
        g_tMenu.activeFloatingMenu = slot;
        g_tMenu.menuLevel = 0;
        g_tMenu.currentFloatingMenuTopOffset = 0;
        g_tMenu.topFloatingMenuItem = 0;
        g_tMenu.topMenuItem = 0;
        T_MENU_vPublishActiveMenu();
        g_tMenu.activeMenuItemIndex = 0;
        g_tMenu.numActiveMenuItems = 0;
        g_tMenu.bMenuItemActive = TRUE;
        T_MENU_vUpdateActiveMenuList();
        const MENU_ITEM *pFirst = floating.pFirstItem;
        // The first time the Go_To menu opens, the function of its first line is remembered as the
        // handler. Once set it is not replaced, and a first line that is no action leaves it null.
        if (floating.pFloatingMenuName == Go_To && floating.GoToKeyHandler == nullptr && pFirst != nullptr) {
            if (pFirst->control == M_ACTION) {
                floating.GoToKeyHandler = pFirst->parameters.action.pt2Function;
            } else if (pFirst->control == M_ACTION_EXT) {
                floating.GoToKeyHandler = pFirst->parameters.actionExt.pt2Function;
            }
        }
        T_MENU_vRegisterOpenMenuKeys();
        s_vRegisterLayer(T_MENU_vDrawSubMenuLayer, SUB_MENU_LAYER);
    }
    // Signalled even when nothing was opened, because the close above changed the screen too.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

namespace {

// Fills the single-centred menu with a fresh copy of pItem and opens it.
void s_vOpenSingleCentered(const MENU_ITEM *pItem, BOOLEAN bDisplayMenu, BOOLEAN bLoopSelection)
{
    // The menu works on its own copy, so the line in its home menu is not altered. pItem must not
    // be a line of this menu's own list, which is freed before the copy is made. No keys are
    // registered here.
    SINGLE_CENTERED_MENU_TYPE &single = g_tMenu.singleCenteredMenus;
    T_MENU_vFreeList(&single.pFirstItem, &single.pLastItem);
    single.numMenuItems = 0;
    single.pSingleCenteredMenuName = nullptr;
    MENU_ITEM *pCopy = T_MENU_pNewItem();
    *pCopy = *pItem;
    // The copied link still points into the source's list. Left in place, walking or freeing this
    // one-line list would run on into the lines of another menu.
    pCopy->pNextMenu = nullptr;
    T_MENU_vUpdateDisplayStrings(pCopy, TRUE);
    pCopy->bActive = TRUE;
    if (!T_MENU_bInsertItem(&single.pFirstItem, &single.pLastItem, pCopy)) {
        return;
    }
    single.numMenuItems = 1;
    single.pSingleCenteredMenuName = pItem->pMenuTitle;
    single.bLoopSelection = bLoopSelection;
    g_tMenu.currentTopOffset = 0;
    g_tMenu.topSingleCenteredMenuItem = 0;
    g_tMenu.activeMenu = SINGLE_CENTERED_MENU;
    g_tMenu.menuLevel = 0;
    g_tMenu.activeSingleCenteredMenu = 0;
    T_MENU_vPublishActiveMenu();
    g_tMenu.bMenuItemActive = TRUE;
    g_tMenu.activeMenuItemIndex = 0;
    g_tMenu.numActiveMenuItems = 0;
    T_MENU_vUpdateActiveMenuList();
    if (bDisplayMenu) {
        s_vRegisterLayer(T_MENU_vDrawSubMenuLayer, SUB_MENU_LAYER);
    } else if (T_MENU_pActiveItem() != nullptr) {
        T_MENU_vUpdateDisplayStrings(T_MENU_pActiveItem(), TRUE);
    }
}

const MENU_ITEM *s_pFindTitled(const MENU_ITEM *pFirst, MENU_TEXT pTitle)
{
    for (const MENU_ITEM *pItem = pFirst; pItem != nullptr; pItem = pItem->pNextMenu) {
        if (pItem->pMenuTitle == pTitle) {
            return pItem;
        }
    }
    return nullptr;
}

} // namespace

// Builds a temporary line from the message, in the form the ordinary registration takes, and opens
// the menu with a copy of it. The fields the message lacks stay zero.
void T_MENU_vRegisterSingleCenteredMenuItem(const MSG_ADD_SINGLE_CENTERED_MENU_ITEM *pMessage)
{
    MENU_LOCK lock;
    MSG_ADD_MENU_ITEM item{};
    item.pTabName = pMessage->pTabName;
    item.view = pMessage->view;
    item.splitType = pMessage->splitType;
    item.pSubMenuName = pMessage->pSubMenuName;
    item.pInfoMenuName = pMessage->pInfoMenuName;
    item.pMenuIcon = pMessage->pMenuIcon;
    item.descriptor = pMessage->descriptor;
    MENU_ITEM *pMade = T_MENU_pMenuItemInitEntry(&item);
    if (pMade == nullptr) {
        return;
    }
    s_vOpenSingleCentered(pMade, pMessage->bDisplayMenu, pMessage->bLoopSelection);
    // The menu holds its own copy, so the temporary line is freed here whether or not the menu
    // opened.
    H_MEMORY_vFree(pMade);
}

// Opens the menu with a line that is already registered elsewhere. With a location given, the tabs
// are searched first and then the sub-menus of that name; without one, the express menus of the
// given view. The first match is kept, and when there is none only the redraw is signalled.
void T_MENU_vActivateSingleCenteredMenu(const MSG_ACTIVATE_SINGLE_CENTERED_MENU *pMessage)
{
    if (g_tMenu.activeMenu != SINGLE_CENTERED_MENU) {
        const MENU_TEXT pTitle = pMessage->pSingleCenteredMenuName;
        const MENU_ITEM *pFound = nullptr;
        if (pMessage->pMenuLocation != nullptr) {
            for (const MENU_TAB &tab : g_tMenu.mainMenuTabs) {
                if (pFound == nullptr && tab.pTabTitle == pMessage->pMenuLocation && tab.numMenuItems > 0) {
                    pFound = s_pFindTitled(tab.pFirstItem, pTitle);
                }
            }
            for (const SUB_MENU &sub : g_tMenu.subMenus) {
                if (pFound == nullptr && sub.menuRegistered && sub.pSubMenuName == pMessage->pMenuLocation) {
                    pFound = s_pFindTitled(sub.pFirstItem, pTitle);
                }
            }
        } else {
            for (const HOT_MENU &hot : g_tMenu.hotMenus) {
                if (pFound == nullptr && hot.view == pMessage->eCurrentView && hot.numMenuItems > 0) {
                    pFound = s_pFindTitled(hot.pFirstItem, pTitle);
                }
            }
        }
        if (pFound != nullptr) {
            s_vOpenSingleCentered(pFound, pMessage->bDisplayMenu, pMessage->bLoopSelection);
        }
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- Closing.

void T_MENU_vDoRemoveMenus(BOOLEAN bWillPopNewMenu)
{
    // The common close. The exit key is left out of the keys given back here, because
    // s_vStartExitHoldOver decides when it goes.
    s_vRemoveMenuLayers();
    U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_GIVEN_BACK);
    s_vStartExitHoldOver();
    // Saved before activeMenu changes. T_MENU_vActivateHotMenu puts the highlight back on this
    // line.
    if (g_tMenu.activeMenu == EXPRESS_MENU && g_tMenu.activeHotMenu >= 0) {
        g_tMenu.hotMenus[g_tMenu.activeHotMenu].lastUsedMenuItem = g_tMenu.activeMenuItemIndex;
    }
    s_vCloseOpenList(T_MENU_pActiveItem());
    g_tMenu.repeatActive = FALSE;
    g_tMenu.bReregisterCursorKey = FALSE;
    // With a new menu about to follow, the state is left for the caller to set, so "CMNU" does not
    // pass through NO_MENU in between.
    if (!bWillPopNewMenu) {
        g_tMenu.activeMenu = NO_MENU;
        T_MENU_vPublishActiveMenu();
    }
    g_tMenu.bConfirmActive = FALSE;
    s_vClearLevels();
}

void T_MENU_vRemoveMenus(void)
{
    MENU_LOCK lock;
    // Must run before the close, which sets activeMenu to NO_MENU and so hides that a floating
    // menu was open.
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        T_NAV_vClearGoToMenu();
    }
    if (g_tMenu.activeMenu != QUICK_SETUP_MENU) {
        T_MENU_vDoRemoveMenus(FALSE);
    }
}

// Closes like T_MENU_vDoRemoveMenus, but gives the exit key back together with the others, without
// a hold-over.
void T_MENU_vDoRemoveSingleCenteredMenu(void)
{
    MENU_LOCK lock;
    s_vRemoveMenuLayers();
    U_KEYBOARD_bUnregisterKeys(M_MENU, KEYS_GIVEN_BACK_ALL);
    s_vCloseOpenList(T_MENU_pActiveItem());
    g_tMenu.repeatActive = FALSE;
    g_tMenu.activeMenu = NO_MENU;
    T_MENU_vPublishActiveMenu();
    g_tMenu.bConfirmActive = FALSE;
    s_vClearLevels();
}

// Sets and publishes the state only. A new state first closes the open menu, but its list, layer
// and keys are left to the caller. With NO_MENU nothing is taken down.
void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu)
{
    MENU_LOCK lock;
    if (activeMenu != NO_MENU) {
        T_MENU_vDoRemoveMenus(TRUE);
    }
    g_tMenu.activeMenu = activeMenu;
    T_MENU_vPublishActiveMenu();
}

// ---- Operations nothing in the system calls.

void T_MENU_vRemoveHotMenuListIfActive(MENU_TEXT pTitle)
{
    const MENU_ITEM *pItem = T_MENU_pActiveItem();
    // Closes the express menu only while a value is being edited, when the line list is hidden,
    // and only if the edited line has this title. Titles are compared by address.
    if (g_tMenu.activeMenu == EXPRESS_MENU && !g_tMenu.bShowMenuList && pItem != nullptr &&
        pItem->pMenuTitle == pTitle) {
        T_MENU_vDoRemoveMenus(FALSE);
    }
}

void T_MENU_vSetJumpReady(BOOLEAN bReady)
{
    g_tMenu.bJumpIntoSubMenuReady = bReady;
}

// Opens the main menu and goes straight into the sub-menu with the given title. It works once for
// each T_MENU_vSetJumpReady(TRUE), as the flag is cleared at the end whether or not the title was
// found.
void T_MENU_vJumpIntoSubMenu(MENU_TEXT pTitle, BOOLEAN bKeyRegister)
{
    if (g_tMenu.bJumpIntoSubMenuReady) {
        T_MENU_vActivateMainMenu();
        // T_MENU_vActivateMainMenu leaves the highlight on the tab row. A highlighted line and a
        // fresh list are needed so that T_MENU_vActivateSubMenu has a calling line to save.
        g_tMenu.bMenuItemActive = TRUE;
        T_MENU_vUpdateActiveMenuList();
        // The search stops at the first unregistered slot, so it counts on the slots being filled
        // from 0 without gaps.
        for (S32 slot = 0; slot < static_cast<S32>(MENU_NUM_SUB_MENUS) && g_tMenu.subMenus[slot].menuRegistered;
             ++slot) {
            if (g_tMenu.subMenus[slot].pSubMenuName == pTitle) {
                T_MENU_vActivateSubMenu(slot);
                if (bKeyRegister) {
                    T_MENU_vRegisterQuickMenuKeys();
                }
                break;
            }
        }
    }
    g_tMenu.bJumpIntoSubMenuReady = FALSE;
}

void T_MENU_vSetSubMenuFocus(MENU_TEXT pTitle)
{
    // The first shown line with this title, compared by address, gets the highlight. When there is
    // none the highlight stays where it was.
    for (S32 i = 0; i < g_tMenu.numActiveMenuItems; ++i) {
        if (g_tMenu.activeMenuList[i]->pMenuTitle == pTitle) {
            g_tMenu.activeMenuItemIndex = i;
            log_me("spurl [%d] %s s_activMenuItemIndex=%d", __LINE__, "T_MENU_vSetSubMenuFocus", i);
            return;
        }
    }
}
