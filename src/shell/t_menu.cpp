// The menu task: its loop, its messages and the change notices it follows
// (user mode, language, view and pane, data-box option).
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "shell_hooks.h"
#include "h_database.h"
#include "h_memory.h"
#include "log_me.h"
#include "l_mbox.h"
#include "lsvc_config.h"
#include "model.h"
#include "system_state.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"
#include "u_reset.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): the user mode and menu keys: defaults lose to stored values by
// design; P_NORMAL writes lose only to a test-mode owner.

// Registry operations of t_menu_registry.cpp and t_menu_states.cpp.
void T_MENU_vAddMenuItem(const MSG_ADD_MENU_ITEM *pMessage);
void T_MENU_vRemoveMenuItem(const MSG_REMOVE_MENU *pMessage);
void T_MENU_vRegisterHotMenu(const MSG_ADD_HOT_MENU *pMessage);
void T_MENU_vRegisterTab(const MSG_ADD_MENU_TAB *pMessage);
void T_MENU_vRemoveTab(const MSG_REMOVE_TAB *pMessage);
void T_MENU_vRegisterInfoMenu(const MSG_ADD_INFO_MENU *pMessage);
S32 T_MENU_s32DefaultTab(void);
void T_MENU_vSetupUserMode(U32 u32SystemState);
void T_MENU_vStoreUserMode(void);
void T_MENU_vDataBoxOptionChanged(U32 u32Option);
void T_MENU_vLanguageChanged(void);
void T_MENU_vActivateSpecifiedHotMenu(const MSG_ACTIVATE_HOT_MENU *pMessage);
void T_MENU_vActivateInfoMenu(const MSG_ACTIVATE_INFO_MENU *pMessage);
void T_MENU_vActivateFloatingMenu(const MSG_ACTIVATE_FLOATING_MENU *pMessage);
void T_MENU_vRegisterSingleCenteredMenuItem(const MSG_ADD_SINGLE_CENTERED_MENU_ITEM *pMessage);
void T_MENU_vActivateSingleCenteredMenu(const MSG_ACTIVATE_SINGLE_CENTERED_MENU *pMessage);

namespace {

// Key masks rather than key numbers: the same value is used to claim and release the menu key and
// is compared with the key field of a key event.
constexpr U32 KEY_BIT_MENU = 0x04;
constexpr U32 KEY_BIT_EXIT = 0x08;
// The one view that shifts the main menu. A CVEW notice carrying 58 sets s32MainMenuOffset to 38;
// a notice with another view puts it back to 0.
constexpr LAYER_ID VIEW_WITH_MAIN_MENU_OFFSET = static_cast<LAYER_ID>(58);
constexpr S32 MAIN_MENU_OFFSET = 38;

// Walks every table that owns menu lines. T_MENU_vFreeList gets only the head and tail pointers,
// so names and line counts stay as they were, and the caller has to wipe the state afterwards to
// keep numMenuItems in step with the lists. A new list-bearing table must be added here too, or
// its lines are lost when T_MENU_vInit clears the state.
void s_vFreeTables(void)
{
    for (MENU_TAB &tab : g_tMenu.mainMenuTabs) {
        T_MENU_vFreeList(&tab.pFirstItem, &tab.pLastItem);
    }
    for (HOT_MENU &hot : g_tMenu.hotMenus) {
        T_MENU_vFreeList(&hot.pFirstItem, &hot.pLastItem);
    }
    for (SUB_MENU &sub : g_tMenu.subMenus) {
        T_MENU_vFreeList(&sub.pFirstItem, &sub.pLastItem);
    }
    for (INFO_MENU_TYPE &info : g_tMenu.infoMenus) {
        T_MENU_vFreeList(&info.pFirstItem, &info.pLastItem);
    }
    for (FLOATING_MENU_TYPE &floating : g_tMenu.floatingMenus) {
        T_MENU_vFreeList(&floating.pFirstItem, &floating.pLastItem);
    }
    T_MENU_vFreeList(&g_tMenu.savedHotMenuItems.pFirstItem, &g_tMenu.savedHotMenuItems.pLastItem);
    T_MENU_vFreeList(&g_tMenu.singleCenteredMenus.pFirstItem, &g_tMenu.singleCenteredMenus.pLastItem);
    T_MENU_vFreeList(&g_tMenu.quickMenu.pFirstItem, &g_tMenu.quickMenu.pLastItem);
}

// Gives the default whenever the fetch returns FALSE. The validity flag is passed only because the
// call takes one; it does not affect the result.
U32 s_u32Fetch(FOURCHARID fcid, U32 u32Default)
{
    U32 u32Value = u32Default;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) ? u32Value : u32Default;
}

// Closes menus as shut-down, reset and clear do: the go-to menu first, and
// nothing while the quick menu is up.
void s_vCloseForTask(void)
{
    // Must come before the removal below, while activeMenu still tells that a floating menu is
    // open.
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        T_NAV_vClearGoToMenu();
    }
    // FALSE says that no other menu is about to open in place of the closed one.
    if (g_tMenu.activeMenu != QUICK_SETUP_MENU) {
        T_MENU_vDoRemoveMenus(FALSE);
    }
}

// The express menu follows the view and pane while it is open.
void s_vReselectExpressMenu(void)
{
    if (g_tMenu.activeMenu != EXPRESS_MENU) {
        return;
    }
    // Both halves of the key are read afresh, because either a CVEW or a CVAS notice leads here
    // and carries only its own value. Without stored values the search is for view 0 in the full
    // window.
    const U32 u32View = s_u32Fetch(FCID("CVEW"), 0);
    const U32 u32Pane = s_u32Fetch(FCID("CVAS"), SPLIT_FULL_WINDOW);
    // Slot 0 is the fallback when no express menu is registered for this view and pane, so
    // activeHotMenu stays a valid index.
    S32 found = 0;
    for (S32 slot = 0; slot < static_cast<S32>(MENU_NUM_HOT_MENUS); ++slot) {
        const HOT_MENU &hot = g_tMenu.hotMenus[slot];
        if (static_cast<U32>(hot.view) == u32View && static_cast<U32>(hot.type) == u32Pane) {
            found = slot;
            break;
        }
    }
    g_tMenu.activeHotMenu = found;
    // Highlights the line this express menu had when it was last closed, with the window scrolled
    // to the top. The count is zeroed before T_MENU_vUpdateActiveMenuList runs so that nothing of
    // the previous view's list is carried over.
    g_tMenu.activeMenuItemIndex = g_tMenu.hotMenus[found].lastUsedMenuItem;
    g_tMenu.topMenuItem = 0;
    g_tMenu.bShowMenuList = TRUE;
    g_tMenu.bMenuItemActive = TRUE;
    g_tMenu.numActiveMenuItems = 0;
    T_MENU_vUpdateActiveMenuList();
}

// Acts on a value-database notice by its four-character code. A notice needs a matching
// H_DATABASE_vRegisterForData call: CUSR is registered in s_vRunSystem, the others in
// T_MENU_vMain. A new case here needs a registration as well.
void s_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    switch (pMsg->FourCharId) {
    case FCID("SBMO"):
        g_tMenu.bBluetoothMobileOn = pMsg->dbValue.u32Val != 0;
        break;
    case FCID("CVAS"):
        s_vReselectExpressMenu();
        break;
    case FCID("CVEW"):
        // The reselection looks up the view in the database, while the offset below is taken from
        // the notice itself.
        s_vReselectExpressMenu();
        g_tMenu.s32MainMenuOffset =
            static_cast<LAYER_ID>(pMsg->dbValue.s32Val) == VIEW_WITH_MAIN_MENU_OFFSET ? MAIN_MENU_OFFSET : 0;
        break;
    case FCID("CUSR"):
        T_MENU_vUpdateActiveMenuList();
        break;
    case FCID("SLNG"):
        T_MENU_vLanguageChanged();
        break;
    case FCID("SDBO"):
        T_MENU_vDataBoxOptionChanged(pMsg->dbValue.u32Val);
        break;
    default:
        break;
    }
}

// Claims a slot for a floating menu and starts it with an empty list; its lines follow in separate
// messages through s_vAddFloatingItem. Ignored while a floating menu is open, since the slot
// chosen could be the one on show.
void s_vRegisterFloatingMenu(const MSG_ADD_FLOATING_MENU *pMessage)
{
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        return;
    }
    // Starting value for a full table: with 4 slots and no free or equally named one, slot 3 is
    // taken over and its old menu is dropped.
    S32 slot = static_cast<S32>(MENU_NUM_FLOATING_MENUS) - 1;
    for (S32 i = 0; i < static_cast<S32>(MENU_NUM_FLOATING_MENUS); ++i) {
        const MENU_TEXT pName = g_tMenu.floatingMenus[i].pFloatingMenuName;
        // The first slot that is free or already bears this name wins, so the search can end
        // before it reaches a later slot.
        if (pName == nullptr || pName == pMessage->pFloatingMenuName) {
            slot = i;
            break;
        }
    }
    FLOATING_MENU_TYPE &floating = g_tMenu.floatingMenus[slot];
    // The lines have to be freed before the slot is overwritten, because the assignment below
    // clears the only pointers to them.
    T_MENU_vFreeList(&floating.pFirstItem, &floating.pLastItem);
    floating = FLOATING_MENU_TYPE{};
    floating.pFloatingMenuName = pMessage->pFloatingMenuName;
    floating.GoToKeyHandler = pMessage->GoToKeyHandler;
    floating.ExitKeyHandler = pMessage->ExitKeyHandler;
    floating.bDisplayAltName = pMessage->bDisplayAltName;
    // Without the flag the alternative name stays zeroed from the reset above.
    if (floating.bDisplayAltName) {
        U_WSTRING_vw_strncpy(floating.aStrAltName, pMessage->aStrAltName, MENU_ALT_NAME_BYTES - 2, FALSE);
    }
}

// Slot of a registered floating menu, or -1. A null name is refused because free slots hold a null
// name too and would otherwise match.
S32 s_s32FindFloating(MENU_TEXT pName)
{
    for (S32 i = 0; i < static_cast<S32>(MENU_NUM_FLOATING_MENUS); ++i) {
        if (pName != nullptr && g_tMenu.floatingMenus[i].pFloatingMenuName == pName) {
            return i;
        }
    }
    return -1;
}

// Adds one line to a floating menu, which must have been registered before; a line for an unknown
// menu is dropped. The slot is looked up first so that no line is created without a list to own
// it.
void s_vAddFloatingItem(const MSG_ADD_MENU_ITEM *pMessage)
{
    const S32 slot = s_s32FindFloating(pMessage->pTabName);
    if (slot < 0) {
        return;
    }
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
    if (pItem == nullptr) {
        return;
    }
    // Set before the insertion, because T_MENU_bInsertItem frees pItem when it overwrites a line
    // of the same title; pItem must not be touched after the call.
    pItem->bActive = TRUE;
    FLOATING_MENU_TYPE &floating = g_tMenu.floatingMenus[slot];
    // Only a newly linked line raises the count. Registering the same title twice leaves
    // numMenuItems at 1.
    if (T_MENU_bInsertItem(&floating.pFirstItem, &floating.pLastItem, pItem)) {
        ++floating.numMenuItems;
        T_MENU_vUpdateActiveMenuList();
    }
}

void s_vRemoveFloatingItem(const MSG_REMOVE_MENU *pMessage)
{
    if (g_tMenu.activeMenu != FLOATING_MENU) {
        return;
    }
    const S32 slot = s_s32FindFloating(pMessage->pTabName);
    if (slot < 0) {
        return;
    }
    FLOATING_MENU_TYPE &floating = g_tMenu.floatingMenus[slot];
    // The count drops only when a line was really unlinked, which keeps it equal to the length of
    // the list.
    if (T_MENU_bDeleteItem(&floating.pFirstItem, &floating.pLastItem, pMessage->pMenuName)) {
        --floating.numMenuItems;
        T_MENU_vUpdateActiveMenuList();
    }
}

void s_vUnregisterFloatingMenu(const MSG_REMOVE_FLOATING_MENU *pMessage)
{
    if (g_tMenu.activeMenu != FLOATING_MENU) {
        return;
    }
    const S32 slot = s_s32FindFloating(pMessage->pFloatingMenuName);
    // The open menu keeps its slot, since its lines are in use by the shown list.
    if (slot < 0 || slot == g_tMenu.activeFloatingMenu) {
        return;
    }
    FLOATING_MENU_TYPE &floating = g_tMenu.floatingMenus[slot];
    T_MENU_vFreeList(&floating.pFirstItem, &floating.pLastItem);
    floating.numMenuItems = 0;
    // A null name is what gives the slot back: s_vRegisterFloatingMenu takes the first slot
    // without one. The handlers and alternative name remain until that registration resets the
    // slot.
    floating.pFloatingMenuName = nullptr;
}

// Second stage of the start, on CMD_ID_RUN_SYSTEM: sets up the user mode from the system state
// (normal run if none is stored), then follows changes of the user level and claims the menu key.
// Until then T_MENU_vMain has registered neither of these. The key is released again on
// CMD_ID_SHUTDOWN.
void s_vRunSystem(void)
{
    T_MENU_vSetupUserMode(s_u32Fetch(FCID("CCST"), STATE_NORMAL_RUN));
    H_DATABASE_vRegisterForData(FCID("CUSR"), M_MENU, TRUE, FALSE, FALSE);
    U_KEYBOARD_bRegisterKeys(M_MENU, KEY_BIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_EXCLUSIVE);
}

// Passes a key to the open menu, then picks how soon the screen is redrawn. Releases and other
// states that are not KEY_DOWN are handled but request no redraw here.
void s_vHandleKeyEvent(const MSG_KEY_CHANGE *pMsg)
{
    // During the hold-over each exit key event is swallowed, whatever its state. Any other key
    // ends the hold-over early and is then handled normally.
    if (g_tMenu.bExitHoldOver) {
        if (pMsg->key == KEY_BIT_EXIT) {
            return;
        }
        T_MENU_vEndExitHoldOver();
    }
    T_MENU_vHandleKeys(pMsg);
    if (pMsg->state != KEY_DOWN) {
        return;
    }
    // Looked up after the key was handled, because the key may have moved the highlight or closed
    // the menu. The redraw rate thus follows the line that is active now.
    const MENU_ITEM *pItem = T_MENU_pActiveItem();
    if (pItem == nullptr || g_tMenu.activeMenu == NO_MENU) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    // A slider moving redraws at the paced rate; anything else at once.
    const BOOLEAN bEastWest = pMsg->key == 0x10 && (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST);
    // A variable-step slider counts only while the cursor moves it sideways: east on key 0x10
    // gives the paced redraw, north gives the immediate one. The other two slider kinds are paced
    // for every key press.
    const BOOLEAN bSlider = pItem->control == M_SLIDER || pItem->control == M_SLIDER_IMMEDIATE ||
                            (pItem->control == M_SLIDER_VARIABLE_STEP && bEastWest);
    if (bSlider) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    } else {
        T_VIEW_vRequestExpeditedViewUpdate();
    }
}

} // namespace

// Puts the menu state back to its start. Called with RES_MENU held; everything registered so far
// is dropped and must be registered again.
void T_MENU_vInit(void)
{
    // The lines go first and the timer and its owner are saved next, because the assignment to
    // g_tMenu wipes all the pointers to them.
    s_vFreeTables();
    TIMER_INFO *pTimer = g_tMenu.pExitTimer;
    const TASK owner = g_tMenu.ownerTask;
    g_tMenu = T_MENU_STATE{};
    g_tMenu.activeMenu = NO_MENU;
    g_tMenu.activeTab = SETUP_TAB_PRIORITY;
    g_tMenu.lastTabIndex = -1;
    g_tMenu.u32LastCursorDown = CURSOR_ILLEGAL;
    g_tMenu.bShowMenuList = TRUE;
    // One hold-over timer for the life of the task; a second initialisation
    // on the same task keeps it.
    const TASK self = L_TASK_GetID(0);
    if (pTimer != nullptr && owner == self) {
        // Stopped so that a hold-over begun before the reset does not run on into the fresh state.
        L_TIMER_Stop(pTimer);
        g_tMenu.pExitTimer = pTimer;
    } else {
        g_tMenu.pExitTimer = L_TIMER_Allocate();
    }
    g_tMenu.ownerTask = self;
    g_tMenu.bIceModel = MODEL_bIceModel();
}

// Dispatches one message by its Cmd, which alone decides the structure it is cast to, so a sender
// must pair the two correctly. The caller holds RES_MENU and disposes of the message after the
// return; handlers must not free it or keep a pointer to it.
void T_MENU_vHandleMessage(GENERIC_MESSAGE *pMessage)
{
    switch (pMessage->Cmd) {
    case CMD_ID_SHUTDOWN:
        // The user mode is stored before the menus are closed and the menu key is given up.
        T_MENU_vStoreUserMode();
        s_vCloseForTask();
        U_KEYBOARD_bUnregisterKeys(M_MENU, KEY_BIT_MENU);
        break;
    case CMD_ID_NEW_DATA:
        s_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMessage));
        break;
    case CMD_ID_RESET_POS:
        // The demonstration reset returns to the default tab and the basic user level, then closes
        // the open menu, except for the quick menu.
        g_tMenu.activeTab = T_MENU_s32DefaultTab();
        (void)H_DATABASE_bUpdateValueU32(FCID("CUSR"), M_BASIC, P_NORMAL);
        s_vCloseForTask();
        break;
    case CMD_ID_REGISTER_MENU_TAB:
        T_MENU_vRegisterTab(reinterpret_cast<MSG_ADD_MENU_TAB *>(pMessage));
        break;
    case CMD_ID_REGISTER_MENU_ITEM:
        T_MENU_vAddMenuItem(reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMessage));
        break;
    case CMD_ID_REGISTER_HOT_MENU:
        T_MENU_vRegisterHotMenu(reinterpret_cast<MSG_ADD_HOT_MENU *>(pMessage));
        break;
    case CMD_ID_REGISTER_INFO_MENU:
        T_MENU_vRegisterInfoMenu(reinterpret_cast<MSG_ADD_INFO_MENU *>(pMessage));
        break;
    case CMD_ID_REGISTER_FLOATING_MENU:
        s_vRegisterFloatingMenu(reinterpret_cast<MSG_ADD_FLOATING_MENU *>(pMessage));
        break;
    case CMD_ID_UNREGISTER_FLOATING_MENU:
        s_vUnregisterFloatingMenu(reinterpret_cast<MSG_REMOVE_FLOATING_MENU *>(pMessage));
        break;
    case CMD_ID_REGISTER_FLOATING_MENU_ITEM:
        s_vAddFloatingItem(reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMessage));
        break;
    case CMD_ID_UNREGISTER_FLOATING_MENU_ITEM:
        s_vRemoveFloatingItem(reinterpret_cast<MSG_REMOVE_MENU *>(pMessage));
        break;
    case CMD_ID_ACTIVATE_FLOATING_MENU:
        T_MENU_vActivateFloatingMenu(reinterpret_cast<MSG_ACTIVATE_FLOATING_MENU *>(pMessage));
        break;
    case CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM:
        T_MENU_vRegisterSingleCenteredMenuItem(reinterpret_cast<MSG_ADD_SINGLE_CENTERED_MENU_ITEM *>(pMessage));
        break;
    case CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU:
        T_MENU_vActivateSingleCenteredMenu(reinterpret_cast<MSG_ACTIVATE_SINGLE_CENTERED_MENU *>(pMessage));
        break;
    case CMD_ID_UNREGISTER_MENU_TAB:
        T_MENU_vRemoveTab(reinterpret_cast<MSG_REMOVE_TAB *>(pMessage));
        break;
    case CMD_ID_UNREGISTER_MENU_ITEM:
        T_MENU_vRemoveMenuItem(reinterpret_cast<MSG_REMOVE_MENU *>(pMessage));
        break;
    case CMD_ID_ACTIVATE_INFO_MENU:
        T_MENU_vActivateInfoMenu(reinterpret_cast<MSG_ACTIVATE_INFO_MENU *>(pMessage));
        break;
    case CMD_ID_ACTIVATE_HOT_MENU:
        T_MENU_vActivateSpecifiedHotMenu(reinterpret_cast<MSG_ACTIVATE_HOT_MENU *>(pMessage));
        break;
    case CMD_ID_CLEAR_MENU:
        s_vCloseForTask();
        // Runs even when s_vCloseForTask has left the quick menu open.
        SHELL_rWindowHooks().pfShutdownWindow();
        break;
    case CMD_ID_HIDE_MENU:
        // Only a flag changes: the open menu, its highlight and its scroll position stay, so
        // CMD_ID_RESTORE_MENU brings back the same menu.
        g_tMenu.bMenuHidden = TRUE;
        break;
    case CMD_ID_RESTORE_MENU:
        g_tMenu.bMenuHidden = FALSE;
        break;
    case CMD_ID_KEY_CHANGE:
        s_vHandleKeyEvent(reinterpret_cast<MSG_KEY_CHANGE *>(pMessage));
        break;
    case CMD_ID_RUN_SYSTEM:
        s_vRunSystem();
        break;
    default:
        break;
    }
}

void T_MENU_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_MENU_vMain", static_cast<long>(syscall(SYS_gettid)));
    // Publishes the mailbox under TMNU. A TRUE result is taken to mean that another owner holds
    // the entry, and is fatal.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Menu Task Maibox");
    }
    // Held over the whole set-up, so calls from other tasks that take RES_MENU wait until the
    // state is complete.
    L_MUTEX_LockWait(RES_MENU);
    T_MENU_vInit();
    U_WSTRING_vUpdateCurrentLanguage();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CMNU"), NO_MENU, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // Fetched after T_MENU_vInit, which would clear the flag. The value starts at 0, so a fetch
    // that delivers nothing leaves it off.
    U32 u32Mobile = 0;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(FCID("SBMO"), &u32Mobile, &bValid, nullptr);
    g_tMenu.bBluetoothMobileOn = u32Mobile != 0;
    H_DATABASE_vRegisterForData(FCID("SLNG"), M_MENU, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("CVEW"), M_MENU, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("SBMO"), M_MENU, TRUE, FALSE, TRUE);
    H_DATABASE_vRegisterForData(FCID("CVAS"), M_MENU, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("SDBO"), M_MENU, TRUE, FALSE, FALSE);
    L_MUTEX_Unlock(RES_MENU);

    // The zero ends the list.
    const SEMA aWaitList[] = {SEMA_TIMER_EXIT_KEY, SEMA_MBOX_MENU, 0};
    for (;;) {
        const S32 s32Fired = L_SEMA_WaitMultiple(aWaitList);
        if (s32Fired == SEMA_TIMER_EXIT_KEY) {
            L_MUTEX_LockWait(RES_MENU);
            T_MENU_vExitHoldOverExpired();
            L_MUTEX_Unlock(RES_MENU);
            continue;
        }
        GENERIC_MESSAGE *pMessage = nullptr;
        // Empties the mailbox on each wake-up, so several messages behind one signal are all
        // handled. The lock is taken per message, which lets drawing and other tasks in between
        // two of them, and is released before the message is disposed of.
        while ((pMessage = L_MBOX_Receive(M_MENU)) != nullptr) {
            L_MUTEX_LockWait(RES_MENU);
            T_MENU_vHandleMessage(pMessage);
            L_MUTEX_Unlock(RES_MENU);
            H_MEMORY_vDumpMail(pMessage);
        }
    }
}

// ---- Accessors for other tasks.

U32 T_MENU_u32GetMinMenuWidth(void)
{
    return g_tMenu.minMenuWidth + 1;
}

S32 T_MENU_s32GetMenuIndex(void)
{
    return g_tMenu.activeMenuItemIndex - g_tMenu.topMenuItem;
}

// Title of the open menu, or null for the kinds that have none. Information and floating menus
// give their registered name even when an alternative name is set for display.
MENU_TEXT T_MENU_aGetActiveMenuTitle(void)
{
    switch (g_tMenu.activeMenu) {
    case NO_MENU:
    case EXPRESS_MENU:
    case QUICK_SETUP_MENU:
    case MAIN_GRP_MENU:
        return nullptr;
    case MAIN_MENU:
        return g_tMenu.mainMenuTabs[g_tMenu.activeTab].pTabTitle;
    case INFO_MENU:
        return g_tMenu.infoMenus[g_tMenu.activeInfoMenu].pInfoMenuName;
    case FLOATING_MENU:
        return g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].pFloatingMenuName;
    case SINGLE_CENTERED_MENU:
        return g_tMenu.singleCenteredMenus.pSingleCenteredMenuName;
    default:
        // Here a sub-menu is expected. Levels count from 1 while activeSubMenu is indexed from 0,
        // so at level 2 the title comes from activeSubMenu[1]; at level 0 there is no title.
        if (g_tMenu.menuLevel > 0) {
            return g_tMenu.subMenus[g_tMenu.activeSubMenu[g_tMenu.menuLevel - 1]].pSubMenuName;
        }
        return nullptr;
    }
}

// View of the express menu selected last. It does not check that an express menu is open.
U32 T_MENU_u32GetHotMenuView(void)
{
    return static_cast<U32>(g_tMenu.hotMenus[g_tMenu.activeHotMenu].view);
}

// Handler of the floating menu selected last, null if it was registered without one; callers must
// test it before calling.
MENU_FUNCTION T_MENU_pGetFloatingMenuGoToKeyHandler(void)
{
    return g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].GoToKeyHandler;
}

U32 T_MENU_u32GetSelection(MENU_TEXT pMenuTitle, char *pSelection)
{
    L_MUTEX_LockWait(RES_MENU);
    U32 u32Result = 0xFFFFFFFF;
    MENU_ITEM *pItem = T_MENU_pActiveItem();
    // The title is compared with that of the highlighted line only, so a line that is present but
    // not highlighted does not count.
    if (g_tMenu.activeMenu == SINGLE_CENTERED_MENU && pItem != nullptr && pItem->pMenuTitle == pMenuTitle) {
        if (pItem->control == M_SELECTION_BOX && pItem->parameters.selector.pSelectionList == nullptr) {
            u32Result = pItem->parameters.selector.CurSelection;
        } else {
            // The forced refresh brings value_string up to date before it is copied. The copy has
            // a fixed length, whatever the length of the text, so pSelection needs room for all
            // MENU_VALUE_STRING_BYTES bytes. It is left untouched when an index is returned or
            // nothing matches.
            T_MENU_vUpdateDisplayStrings(pItem, TRUE);
            std::memcpy(pSelection, pItem->value_string, MENU_VALUE_STRING_BYTES);
        }
    }
    L_MUTEX_Unlock(RES_MENU);
    return u32Result;
}
