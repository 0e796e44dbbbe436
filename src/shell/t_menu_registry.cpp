// The menu registry: lines made from registration messages and filed, sorted
// by their MENU_PRIORITY, into the tabs, express menus, sub-menus,
// information, floating and quick menus; user levels; the language-mode
// question. Menu task, RES_MENU held, unless stated.
#include <cstring>
#include <new>

#include "h_database.h"
#include "h_memory.h"
#include "language.h"
#include "l_mbox.h"
#include "log_me.h"
#include "lang_text.h"
#include "t_menu_peers.h"
#include "shell_client.h"
#include "t_menu_state.h"
#include "system_state.h"
#include "u_assert.h"
#include "u_wstring.h"
#include "g_truetype.h"

// Value-database writes in this file are (void): mode, language and region settings chosen in the menus,
// written at P_NORMAL; only a test-mode owner outranks them, and its value is meant to stand while it holds the
// key.

T_MENU_STATE g_tMenu;

// Makes an unlinked line that the caller owns. The placement new gives each field its initial
// value, which the copying code below relies on for the fields it leaves alone. Lines are released
// with H_MEMORY_vFree and no destructor call, so MENU_ITEM must not gain members that need one.
MENU_ITEM *T_MENU_pNewItem(void)
{
    void *pvBlock = H_MEMORY_pvMalloc(sizeof(MENU_ITEM));
    ASSERT(pvBlock != nullptr);
    return new (pvBlock) MENU_ITEM{};
}

// Frees the lines and leaves both ends null, so the list can be filled again at once. The list's
// numMenuItems is not reached from here; the caller has to reset it.
void T_MENU_vFreeList(MENU_ITEM **ppHead, MENU_ITEM **ppTail)
{
    MENU_ITEM *pItem = *ppHead;
    while (pItem != nullptr) {
        // The link lives inside the block, so it is read before the block is given back.
        MENU_ITEM *pNext = pItem->pNextMenu;
        H_MEMORY_vFree(pItem);
        pItem = pNext;
    }
    *ppHead = nullptr;
    *ppTail = nullptr;
}

namespace {

// The fields of a fetched key that a value line takes: its value and, when
// the value is valid, its data type and how the menu reads it.
void s_vFetchBoundValue(MENU_ITEM *pItem, FOURCHARID fcid, BOOLEAN bTakeType)
{
    DB_DATA_TYPE dbValue;
    BOOLEAN bValid = FALSE;
    DB_ATTRIBUTES extras{};
    // The value is taken whenever the fetch succeeds, even if it is not marked valid; the type
    // needs both. After a failed fetch the value stays as T_MENU_pNewItem left it.
    if (H_DATABASE_bFetch(fcid, &dbValue, &bValid, &extras)) {
        pItem->value = dbValue;
    }
    if (bTakeType && bValid) {
        pItem->DataType = extras.DataType;
        pItem->dataFormat = H_DATABASE_DataType(extras.DataType);
    }
}

void s_vCopySlider(MENU_ITEM *pItem, const MENU_DESCRIPTOR &d)
{
    M_SLIDER_PARAMETERS &dst = pItem->parameters.slider;
    const M_SLIDER_PARAMETERS &src = d.parameters.slider;
    dst.FourCharId = src.FourCharId;
    s_vFetchBoundValue(pItem, src.FourCharId, TRUE);
    dst.pLimits = src.pLimits;
    dst.valueStrSuffix = src.valueStrSuffix;
    dst.pCtrlTextLeft = src.pCtrlTextLeft;
    dst.pCtrlTextRight = src.pCtrlTextRight;
    dst.pSelectorIcon = src.pSelectorIcon;
    // The other two slider kinds share this copy but keep pLevels at its initial value, even if
    // the registration filled it in.
    if (d.control == M_SLIDER_VARIABLE_STEP) {
        dst.pLevels = src.pLevels;
    }
}

// Progress bars and numeric entries share the fields the registration sets
// but not their order, so each is copied by name.
template <typename PARAMS>
void s_vCopyRanged(MENU_ITEM *pItem, PARAMS &dst, const PARAMS &src)
{
    dst.FourCharId = src.FourCharId;
    s_vFetchBoundValue(pItem, src.FourCharId, TRUE);
    dst.pLimits = src.pLimits;
    dst.valueStrSuffix = src.valueStrSuffix;
    dst.pCtrlTextLeft = src.pCtrlTextLeft;
    dst.pCtrlTextRight = src.pCtrlTextRight;
}

void s_vCopyActionList(MENU_ITEM *pItem, const MENU_DESCRIPTOR &d)
{
    M_ACTION_LIST_PARAMETERS &dst = pItem->parameters.actionList;
    const M_ACTION_LIST_PARAMETERS &src = d.parameters.actionList;
    dst.numberChoices = src.numberChoices;
    dst.pActionListChoices = src.pActionListChoices;
    dst.pt2Function = src.pt2Function;
    dst.FourCharId = src.FourCharId;
    dst.bConfirm = src.bConfirm;
    // The shrunken list takes no selector icon; its field keeps the initial value.
    if (d.control == M_ACTION_LIST) {
        dst.pSelectorIcon = src.pSelectorIcon;
    }
    // An action list starts at value 0 and inactive, whatever the message carried, and no value is
    // fetched for its key here.
    pItem->value.uBits = 0;
    dst.bIsActive = FALSE;
}

// A sub-menu line claims one slot per name. Choice i opens the slot stored
// for it (subMenuID + i only while the slots are consecutive); the slots are
// looked up again by name when a choice is entered, see
// T_MENU_s32SubMenuSlotOfChoice.
BOOLEAN s_bCopySubMenu(MENU_ITEM *pItem, const MSG_ADD_MENU_ITEM *pMessage)
{
    M_SUB_MENU_PARAMETERS &dst = pItem->parameters.submenu;
    const M_SUB_MENU_PARAMETERS &src = pMessage->descriptor.parameters.submenu;
    dst.numberChoices = src.numberChoices;
    dst.pSubMenuChoices = src.pSubMenuChoices;
    dst.pSubMenuNames = src.pSubMenuNames;
    dst.pSubMenuIcons = src.pSubMenuIcons;
    dst.pt2Function = src.pt2Function;
    pItem->value.uBits = 0;
    dst.bIsActive = FALSE;
    // Without names there is nothing to claim slots for. FALSE makes T_MENU_pMenuItemInitEntry
    // drop the whole line.
    if (src.pSubMenuNames == nullptr || src.numberChoices == 0) {
        return FALSE;
    }
    // Only the slot of choice 0 is kept in the line. The loop below claims the others, so with
    // three choices it runs for 1 and 2.
    dst.subMenuID = T_MENU_s32RegisterSubMenu(pMessage, 0);
    if (dst.subMenuID < 0) {
        return FALSE;
    }
    for (U32 i = 1; i < src.numberChoices; ++i) {
        // Slots claimed before the one that failed stay registered; a repeated registration finds
        // them again by name.
        if (T_MENU_s32RegisterSubMenu(pMessage, i) < 0) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

// Turns a registration message into a line that is not yet in any list; the caller owns it and
// passes it to s_bFile. Only the parameters belonging to the message's control are copied. Null
// comes back only for a sub-menu line whose slots could not be claimed, so callers test for it
// before filing.
MENU_ITEM *T_MENU_pMenuItemInitEntry(const MSG_ADD_MENU_ITEM *pMessage)
{
    const MENU_DESCRIPTOR &d = pMessage->descriptor;
    MENU_ITEM *pItem = T_MENU_pNewItem();
    pItem->pMenuTitle = d.pMenuName;
    pItem->activeLevel = d.menuUserLevel;
    pItem->control = d.control;
    pItem->priority = d.menuPriority;
    pItem->pMenuIcon = pMessage->pMenuIcon;
    CONTROL_PARAMETERS &p = pItem->parameters;
    switch (d.control) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        s_vCopySlider(pItem, d);
        break;
    case M_PROGRESS_BAR:
        s_vCopyRanged(pItem, p.progress, d.parameters.progress);
        break;
    case M_NUMERIC_ENTRY:
        s_vCopyRanged(pItem, p.numEntry, d.parameters.numEntry);
        break;
    // A selection box gets its key and its tables but no value here. The tables are kept as
    // pointers, so they must outlive the line.
    case M_SELECTION_BOX:
        p.selector.FourCharId = d.parameters.selector.FourCharId;
        p.selector.pSelectionList = d.parameters.selector.pSelectionList;
        p.selector.pSelectionIcons = d.parameters.selector.pSelectionIcons;
        p.selector.pSelectionValueArray = d.parameters.selector.pSelectionValueArray;
        p.selector.numberSelections = d.parameters.selector.numberSelections;
        break;
    case M_ACTION:
    case M_ACTION_HOT:
        p.action.pt2Function = d.parameters.action.pt2Function;
        p.action.confirm = d.parameters.action.confirm;
        p.action.pSelectorIcon = d.parameters.action.pSelectorIcon;
        break;
    case M_ACTION_EXT:
        p.actionExt = d.parameters.actionExt;
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        p.checkList = d.parameters.checkList;
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        s_vCopyActionList(pItem, d);
        break;
    case M_LEFT_RIGHT_ACTION:
        p.leftRightAction.left.pText = d.parameters.leftRightAction.left.pText;
        p.leftRightAction.left.fnSelected = d.parameters.leftRightAction.left.fnSelected;
        p.leftRightAction.left.fnRelease = d.parameters.leftRightAction.left.fnRelease;
        p.leftRightAction.right.pText = d.parameters.leftRightAction.right.pText;
        p.leftRightAction.right.fnSelected = d.parameters.leftRightAction.right.fnSelected;
        p.leftRightAction.right.fnRelease = d.parameters.leftRightAction.right.fnRelease;
        break;
    case M_CHECK_MARK:
        p.checkMark.FourCharId = d.parameters.checkMark.FourCharId;
        // FALSE: a check mark takes the stored value but leaves the data type and format alone.
        s_vFetchBoundValue(pItem, p.checkMark.FourCharId, FALSE);
        break;
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        if (!s_bCopySubMenu(pItem, pMessage)) {
            // The line is not linked anywhere yet, so freeing its block is the whole clean-up.
            H_MEMORY_vFree(pItem);
            return nullptr;
        }
        break;
    // A control without a case still makes a line, with title, level, priority and icon but
    // initial parameters.
    default:
        break;
    }
    return pItem;
}

// Returns the slot of a sub-menu name, claiming the first free one if the name is new, or -1 when
// the slots are used up. Slots fill from 0 upward, so a known name is met before a free slot. With
// A, B and C in slots 0 to 2, asking for B gives 1, and asking for D claims 3.
S32 T_MENU_s32RegisterSubMenu(const MSG_ADD_MENU_ITEM *pMessage, U32 u32SubMenuNum)
{
    const M_SUB_MENU_PARAMETERS &src = pMessage->descriptor.parameters.submenu;
    MENU_TEXT pName = src.pSubMenuNames[u32SubMenuNum];
    for (U32 slot = 0; slot < MENU_NUM_SUB_MENUS; ++slot) {
        SUB_MENU &sub = g_tMenu.subMenus[slot];
        // Names are compared as text objects, not by their characters: the same wording in another
        // object counts as a new sub-menu.
        if (sub.menuRegistered && sub.pSubMenuName == pName) {
            return static_cast<S32>(slot);
        }
        if (!sub.menuRegistered) {
            // Clears the slot first, so the new sub-menu begins with an empty list and a zero
            // count.
            sub = SUB_MENU{};
            sub.pSubMenuName = pName;
            sub.pHelperIcon = src.pSubMenuIcons != nullptr ? src.pSubMenuIcons[u32SubMenuNum] : nullptr;
            sub.menuRegistered = TRUE;
            // subMenuIndex is the highest slot in use. s_s32FindSubMenu stops there, so a slot
            // above it would not be found.
            if (static_cast<S32>(slot) > g_tMenu.subMenuIndex) {
                g_tMenu.subMenuIndex = static_cast<S32>(slot);
            }
            return static_cast<S32>(slot);
        }
    }
    return -1;
}

// Files a line by priority: numbered lines first in rising order, then the NO_PRIORITY lines in
// order of arrival. Ownership of pNew passes to the list in both outcomes. FALSE means a line with
// the same title was overwritten and pNew has been freed, so the caller must neither touch it nor
// count it.
BOOLEAN T_MENU_bInsertItem(MENU_ITEM **ppHead, MENU_ITEM **ppTail, MENU_ITEM *pNew)
{
    for (MENU_ITEM *pItem = *ppHead; pItem != nullptr; pItem = pItem->pNextMenu) {
        if (pItem->pMenuTitle == pNew->pMenuTitle) {
            // Same line registered again: the newer definition wins in place.
            MENU_ITEM *pNext = pItem->pNextMenu;
            *pItem = *pNew;
            // The copy above also overwrote the link; without this the rest of the list would be
            // lost. The line keeps its old place even if the new definition has another priority.
            pItem->pNextMenu = pNext;
            H_MEMORY_vFree(pNew);
            T_MENU_vUpdateDisplayStrings(pItem, FALSE);
            return FALSE;
        }
    }
    pNew->pNextMenu = nullptr;
    if (*ppHead == nullptr) {
        *ppHead = pNew;
        *ppTail = pNew;
        return TRUE;
    }
    const S32 s32New = pNew->priority;
    // NO_PRIORITY is handled before any comparison, so its number never takes part in the sorting.
    if (s32New == NO_PRIORITY) {
        (*ppTail)->pNextMenu = pNew;
        *ppTail = pNew;
        return TRUE;
    }
    // A head without priority means that no line in the list has one, so a numbered newcomer goes
    // in front. The tail stays right, because the list was not empty.
    if ((*ppHead)->priority == NO_PRIORITY || s32New < (*ppHead)->priority) {
        pNew->pNextMenu = *ppHead;
        *ppHead = pNew;
        return TRUE;
    }
    // Equal priorities keep their arrival order everywhere in the list: the
    // newcomer goes after every line of its priority.
    MENU_ITEM *pAfter = *ppHead;
    // Walks to the last line whose priority is not above the new one and stops before the
    // NO_PRIORITY lines. In a list of 10, 20, 20, 30 a new 20 lands between the second 20 and the
    // 30.
    while (pAfter->pNextMenu != nullptr && pAfter->pNextMenu->priority != NO_PRIORITY &&
           pAfter->pNextMenu->priority <= s32New) {
        pAfter = pAfter->pNextMenu;
    }
    pNew->pNextMenu = pAfter->pNextMenu;
    pAfter->pNextMenu = pNew;
    // The newcomer became the last line, so the tail must follow; the next NO_PRIORITY line is
    // hung on it.
    if (pNew->pNextMenu == nullptr) {
        *ppTail = pNew;
    }
    return TRUE;
}

// Unlinks and frees the line with this title. One hit is enough, since T_MENU_bInsertItem keeps
// titles unique within a list. The caller subtracts the result from its count.
BOOLEAN T_MENU_bDeleteItem(MENU_ITEM **ppHead, MENU_ITEM **ppTail, MENU_TEXT pDelete)
{
    MENU_ITEM *pPrev = nullptr;
    for (MENU_ITEM *pItem = *ppHead; pItem != nullptr; pPrev = pItem, pItem = pItem->pNextMenu) {
        if (pItem->pMenuTitle != pDelete) {
            continue;
        }
        if (pPrev == nullptr) {
            *ppHead = pItem->pNextMenu;
        } else {
            pPrev->pNextMenu = pItem->pNextMenu;
        }
        // Deleting the last line moves the tail back one; if it was also the only line, pPrev is
        // null and both ends become null.
        if (*ppTail == pItem) {
            *ppTail = pPrev;
        }
        H_MEMORY_vFree(pItem);
        return TRUE;
    }
    return FALSE;
}

// ---- Where a line goes.

namespace {

// Finds a tab by its title's text object, or gives -1. A removed tab has a null title and so no
// longer matches its old name.
S32 s_s32FindTab(MENU_TEXT pTabName)
{
    for (S32 slot = 0; slot <= g_tMenu.lastTabIndex && slot < static_cast<S32>(MENU_NUM_TABS); ++slot) {
        if (g_tMenu.mainMenuTabs[slot].pTabTitle == pTabName) {
            return slot;
        }
    }
    return -1;
}

S32 s_s32FindSubMenu(MENU_TEXT pName)
{
    for (S32 slot = 0; slot <= g_tMenu.subMenuIndex && slot < static_cast<S32>(MENU_NUM_SUB_MENUS); ++slot) {
        const SUB_MENU &sub = g_tMenu.subMenus[slot];
        if (sub.menuRegistered && sub.pSubMenuName == pName) {
            return slot;
        }
    }
    return -1;
}

S32 s_s32FindInfoMenu(MENU_TEXT pName)
{
    for (S32 slot = 0; slot <= g_tMenu.infoMenuIndex && slot < static_cast<S32>(MENU_NUM_INFO_MENUS); ++slot) {
        // A slot not yet named holds null, so a null name has to be refused or it would match that
        // slot.
        if (pName != nullptr && g_tMenu.infoMenus[slot].pInfoMenuName == pName) {
            return slot;
        }
    }
    return -1;
}

// Files a made line into one list; TRUE when the list grew.
template <typename LIST>
BOOLEAN s_bFile(LIST &list, MENU_ITEM *pItem)
{
    // The count rises only when the list grew; a line replaced in place leaves numMenuItems as it
    // was.
    if (T_MENU_bInsertItem(&list.pFirstItem, &list.pLastItem, pItem)) {
        ++list.numMenuItems;
        return TRUE;
    }
    return FALSE;
}

// An express menu for (view, type), in the first free slot, seeded with a
// copy of every line registered for all views.
void s_vRegisterHotMenu(LAYER_ID view, SPLIT_WINDOW_TYPE type)
{
    // One walk does both jobs: it stops at a menu that already exists or takes the first slot
    // whose view is 0. If there is neither, the request has no effect.
    for (HOT_MENU &hot : g_tMenu.hotMenus) {
        if (hot.view == view && hot.type == type) {
            return;
        }
        if (hot.view != 0) {
            continue;
        }
        hot = HOT_MENU{};
        hot.view = view;
        hot.type = type;
        for (const MENU_ITEM *pSaved = g_tMenu.savedHotMenuItems.pFirstItem; pSaved != nullptr;
             pSaved = pSaved->pNextMenu) {
            // Each menu needs blocks of its own, because a line has a single link and is freed
            // with its list. The copy includes the value held by the saved line; nothing is
            // fetched again here.
            MENU_ITEM *pCopy = T_MENU_pNewItem();
            *pCopy = *pSaved;
            pCopy->pNextMenu = nullptr;
            s_bFile(hot, pCopy);
        }
        return;
    }
}

void s_vAddExpressItem(const MSG_ADD_MENU_ITEM *pMessage)
{
    if (pMessage->view != USED_BY_ALL) {
        BOOLEAN bKnown = FALSE;
        for (const HOT_MENU &hot : g_tMenu.hotMenus) {
            bKnown = bKnown || hot.view == pMessage->view;
        }
        // A menu is made on demand only when the view has none at all. If the view is known under
        // another split type, the pair must be registered through T_MENU_vRegisterHotMenu first,
        // or the loop below finds no place for the line.
        if (!bKnown) {
            s_vRegisterHotMenu(pMessage->view, pMessage->splitType);
        }
        for (HOT_MENU &hot : g_tMenu.hotMenus) {
            if (hot.view == pMessage->view && hot.type == pMessage->splitType) {
                // The line is made inside the match, so no block is allocated when no menu fits.
                MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
                if (pItem != nullptr) {
                    s_bFile(hot, pItem);
                }
            }
        }
        return;
    }
    // A line for every view: each express menu gets its own copy, and the
    // saved list keeps one so that express menus made later inherit it.
    for (HOT_MENU &hot : g_tMenu.hotMenus) {
        if (hot.view == 0) {
            continue;
        }
        MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
        if (pItem != nullptr) {
            s_bFile(hot, pItem);
        }
        MENU_ITEM *pSaved = T_MENU_pMenuItemInitEntry(pMessage);
        if (pSaved != nullptr) {
            s_bFile(g_tMenu.savedHotMenuItems, pSaved);
        }
    }
}

} // namespace

// Files one registered line. The destination is the first that applies: tab, sub-menu, information
// menu, quick menu, then express menus. A message naming both a tab and a sub-menu therefore goes
// to the tab. The named tab or menu must be registered before its lines.
void T_MENU_vAddMenuItem(const MSG_ADD_MENU_ITEM *pMessage)
{
    BOOLEAN bRebuild = FALSE;
    if (pMessage->pTabName != nullptr) {
        S32 slot = s_s32FindTab(pMessage->pTabName);
        // An unknown tab ends the work before a line is made, so there is nothing to free.
        if (slot < 0) {
            return;
        }
        MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
        // Rebuilds only when the tab gained a line. A replaced line keeps its block, so pointers
        // to it in the shown list still hold.
        bRebuild = pItem != nullptr && s_bFile(g_tMenu.mainMenuTabs[slot], pItem);
    } else if (pMessage->pSubMenuName != nullptr) {
        S32 slot = s_s32FindSubMenu(pMessage->pSubMenuName);
        if (slot < 0) {
            return;
        }
        MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
        bRebuild = pItem != nullptr && s_bFile(g_tMenu.subMenus[slot], pItem);
    } else if (pMessage->pInfoMenuName != nullptr) {
        S32 slot = s_s32FindInfoMenu(pMessage->pInfoMenuName);
        if (slot < 0) {
            return;
        }
        MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
        bRebuild = pItem != nullptr && s_bFile(g_tMenu.infoMenus[slot], pItem);
    } else if (pMessage->splitType == SPLIT_QUICK_WINDOW) {
        MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(pMessage);
        if (pItem != nullptr) {
            s_bFile(g_tMenu.quickMenu, pItem);
        }
    } else {
        s_vAddExpressItem(pMessage);
        // s_vAddExpressItem does not report whether a list grew, so the shown list is rebuilt in
        // any case.
        bRebuild = TRUE;
    }
    if (bRebuild) {
        T_MENU_vUpdateActiveMenuList();
    }
}

// Deletes a line by title from the place the message names, testing the tab first, then the
// sub-menu, then the view. A title or place that is not found changes no list.
void T_MENU_vRemoveMenuItem(const MSG_REMOVE_MENU *pMessage)
{
    if (pMessage->pTabName != nullptr) {
        S32 slot = s_s32FindTab(pMessage->pTabName);
        if (slot >= 0) {
            MENU_TAB &tab = g_tMenu.mainMenuTabs[slot];
            // The BOOLEAN result serves as a number: with five lines the count becomes 4 after a
            // hit and stays 5 after a miss.
            tab.numMenuItems -= T_MENU_bDeleteItem(&tab.pFirstItem, &tab.pLastItem, pMessage->pMenuName);
        }
    } else if (pMessage->pSubMenuName != nullptr) {
        S32 slot = s_s32FindSubMenu(pMessage->pSubMenuName);
        if (slot >= 0) {
            SUB_MENU &sub = g_tMenu.subMenus[slot];
            sub.numMenuItems -= T_MENU_bDeleteItem(&sub.pFirstItem, &sub.pLastItem, pMessage->pMenuName);
        }
    } else if (pMessage->view == USED_BY_ALL) {
        for (HOT_MENU &hot : g_tMenu.hotMenus) {
            if (hot.view != 0) {
                hot.numMenuItems -= T_MENU_bDeleteItem(&hot.pFirstItem, &hot.pLastItem, pMessage->pMenuName);
            }
        }
        // The saved lines must lose it too, or an express menu made later would be seeded with the
        // removed line.
        USED_BY_ALL_HOT_MENUS &saved = g_tMenu.savedHotMenuItems;
        saved.numMenuItems -= T_MENU_bDeleteItem(&saved.pFirstItem, &saved.pLastItem, pMessage->pMenuName);
        // The quick menu's lines are removed with the same message (every
        // view, no tab, no sub-menu); without this they could never go.
        QUICK_MENU &quick = g_tMenu.quickMenu;
        quick.numMenuItems -= T_MENU_bDeleteItem(&quick.pFirstItem, &quick.pLastItem, pMessage->pMenuName);
    } else {
        for (HOT_MENU &hot : g_tMenu.hotMenus) {
            // SPLIT_FULL_WINDOW acts as a wildcard here: it removes the line from the view's menus
            // of every split type, while another type reaches only its own menu.
            if (hot.view == pMessage->view && hot.view != 0 &&
                (hot.type == pMessage->splitType || pMessage->splitType == SPLIT_FULL_WINDOW)) {
                hot.numMenuItems -= T_MENU_bDeleteItem(&hot.pFirstItem, &hot.pLastItem, pMessage->pMenuName);
            }
        }
    }
    // For an open menu the shown list may still point at the block just freed, so it is rebuilt
    // before anything is drawn from it.
    T_MENU_vUpdateActiveMenuList();
}

void T_MENU_vRegisterHotMenu(const MSG_ADD_HOT_MENU *pMessage)
{
    s_vRegisterHotMenu(pMessage->view, pMessage->type);
}

// ---- Tabs.

void T_MENU_vRegisterTab(const MSG_ADD_MENU_TAB *pMessage)
{
    // A tab's priority is its slot, not just a sorting key. Registering on a slot in use replaces
    // title, icon and level but leaves the lines already filed there.
    const S32 slot = pMessage->priority;
    if (slot < 0 || slot >= static_cast<S32>(MENU_NUM_TABS)) {
        return;
    }
    MENU_TAB &tab = g_tMenu.mainMenuTabs[slot];
    tab.pTabTitle = pMessage->pTabName;
    tab.pTabIcon = pMessage->pTabIcon;
    tab.activeLevel = pMessage->menuUserLevel;
    // Offered at first whatever its level; s_vUpdateTabs decides again by user level when the main
    // menu's list is rebuilt.
    tab.bTabActive = TRUE;
    // s_s32FindTab searches no further than lastTabIndex, so it must reach the new slot before
    // lines can be filed under the tab.
    if (slot > g_tMenu.lastTabIndex) {
        g_tMenu.lastTabIndex = slot;
    }
    T_MENU_vUpdateActiveMenuList();
}

// The first offered tab from the Setup slot upward, else slot 0.
S32 T_MENU_s32DefaultTab(void)
{
    for (S32 slot = SETUP_TAB_PRIORITY; slot <= g_tMenu.lastTabIndex && slot < static_cast<S32>(MENU_NUM_TABS);
         ++slot) {
        if (g_tMenu.mainMenuTabs[slot].bTabActive) {
            return slot;
        }
    }
    return 0;
}

// Hides a tab and forgets its name. Its lines are not freed: they stay in the slot and show again
// under the next tab registered there.
void T_MENU_vRemoveTab(const MSG_REMOVE_TAB *pMessage)
{
    S32 slot = s_s32FindTab(pMessage->pTabName);
    if (slot < 0) {
        return;
    }
    g_tMenu.mainMenuTabs[slot].bTabActive = FALSE;
    // The null title also keeps s_vUpdateTabs from switching the tab on again.
    g_tMenu.mainMenuTabs[slot].pTabTitle = nullptr;
    if (g_tMenu.activeTab == slot) {
        // Runs after bTabActive was cleared, otherwise the search could choose the tab being
        // removed.
        g_tMenu.activeTab = T_MENU_s32DefaultTab();
    }
    T_MENU_vUpdateActiveMenuList();
}

// Changes the user level a main menu line needs. The level is kept only in the line itself, so
// registering the line again puts back the level of that message.
void T_MENU_vChangeMenuActiveLevel(MENU_TEXT pMenuName, MENU_TEXT pTabName, S32 s32ActiveLevel)
{
    S32 slot = s_s32FindTab(pTabName);
    if (slot >= 0) {
        for (MENU_ITEM *pItem = g_tMenu.mainMenuTabs[slot].pFirstItem; pItem != nullptr;
             pItem = pItem->pNextMenu) {
            if (pItem->pMenuTitle == pMenuName) {
                pItem->activeLevel = static_cast<MENU_USER_LEVEL>(s32ActiveLevel);
                break;
            }
        }
    }
    T_MENU_vUpdateActiveMenuList();
}

// The slot of sub-menu choice u32Choice of a sub-menu line, looked up by the
// choice's name: -1 when the line has no such choice or its sub-menu is not
// registered.
S32 T_MENU_s32SubMenuSlotOfChoice(const MENU_ITEM *pItem, U32 u32Choice)
{
    // The item must be a sub-menu line, since its parameters are read as such without a test of
    // its control.
    const M_SUB_MENU_PARAMETERS &sub = pItem->parameters.submenu;
    // With three choices 0 to 2 are accepted; 3 is refused before the names are read.
    if (sub.pSubMenuNames == nullptr || u32Choice >= sub.numberChoices) {
        return -1;
    }
    return s_s32FindSubMenu(sub.pSubMenuNames[u32Choice]);
}

// ---- Information menus.

void T_MENU_vRegisterInfoMenu(const MSG_ADD_INFO_MENU *pMessage)
{
    for (S32 slot = 0; slot < static_cast<S32>(MENU_NUM_INFO_MENUS); ++slot) {
        INFO_MENU_TYPE &info = g_tMenu.infoMenus[slot];
        // Takes the slot that already has this name or the first unnamed one, so a repeated
        // registration changes nothing. With every slot named otherwise, the menu is not
        // registered.
        if (info.pInfoMenuName == nullptr || info.pInfoMenuName == pMessage->pInfoMenuName) {
            info.pInfoMenuName = pMessage->pInfoMenuName;
            if (slot > g_tMenu.infoMenuIndex) {
                g_tMenu.infoMenuIndex = slot;
            }
            return;
        }
    }
}

// ---- User levels.

MENU_USER_LEVEL T_MENU_eUserLevel(void)
{
    U32 u32Level = M_BASIC;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("CUSR"), &u32Level, &bValid, nullptr)) {
        // A failed fetch counts as the basic user, so the menu still has a level to filter by.
        return M_BASIC;
    }
    return static_cast<MENU_USER_LEVEL>(u32Level);
}

BOOLEAN T_MENU_bLevelOffered(MENU_USER_LEVEL eLevel, MENU_USER_LEVEL eUser)
{
    // A line is offered at its own level and at higher ones. The second test lets
    // M_EXCLUSIVE_BASIC lines through for a basic user even though the comparison alone would not.
    return eLevel <= eUser || (eUser == M_BASIC && eLevel == M_EXCLUSIVE_BASIC);
}

namespace {

// This list and the next run in parallel: Angler stands for M_BASIC, Custom for M_ADVANCED. A new
// entry needs both lists and numberSelections in T_MENU_vSetupUserMode changed together. The line
// keeps pointers to them, hence the static storage.
const MENU_TEXT s_aUserModeChoices[] = {Angler, Custom};
const U32 s_au32UserModeValues[] = {M_BASIC, M_ADVANCED};

} // namespace

// Sets the user level in force, CUSR, from the stored one, SUSR, and files the line that lets the
// user change it.
void T_MENU_vSetupUserMode(U32 u32SystemState)
{
    U32 u32Stored = M_BASIC;
    BOOLEAN bValid = FALSE;
    U32 u32Mode = M_BASIC;
    // At the point of sale the stored mode is not even read, so the unit starts as M_BASIC
    // whatever was saved.
    if (u32SystemState != STATE_POINT_OF_SALE && H_DATABASE_bFetchU32(FCID("SUSR"), &u32Stored, &bValid, nullptr)) {
        u32Mode = u32Stored;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("CUSR"), u32Mode, P_NORMAL);

    // The line is filed directly: the menu task is its own registrar.
    MSG_ADD_MENU_ITEM msg{};
    msg.pTabName = Setup;
    msg.view = USED_BY_ALL;
    msg.splitType = SPLIT_FULL_WINDOW;
    msg.descriptor.pMenuName = User_Mode;
    msg.descriptor.menuPriority = MENU_USER_MODE;
    msg.descriptor.menuUserLevel = M_BASIC;
    msg.descriptor.control = M_SELECTION_BOX;
    msg.descriptor.parameters.selector.FourCharId = FCID("CUSR");
    msg.descriptor.parameters.selector.pSelectionList = s_aUserModeChoices;
    msg.descriptor.parameters.selector.pSelectionValueArray = s_au32UserModeValues;
    msg.descriptor.parameters.selector.numberSelections = 2;
    // The Setup tab must be registered by now, or the line is dropped. The message may live on the
    // stack, because its fields are copied into the line before the call returns.
    T_MENU_vAddMenuItem(&msg);
}

void T_MENU_vStoreUserMode(void)
{
    // Only the two modes offered in the menu are stored: a current level of M_SUPER_USER, for
    // example, is saved as M_BASIC.
    const U32 u32Mode = T_MENU_eUserLevel() == M_ADVANCED ? M_ADVANCED : M_BASIC;
    (void)H_DATABASE_bUpdateValueU32(FCID("SUSR"), u32Mode, P_NORMAL);
}

void T_MENU_vDataBoxOptionChanged(U32 u32Option)
{
    constexpr U32 DATA_BOXES_ON = 2;
    // Option 2 makes both readout lines need M_ADVANCED. Any other option makes them need
    // M_SUPER_USER, a level that neither choice of the User_Mode line sets.
    const S32 s32Level = u32Option == DATA_BOXES_ON ? M_ADVANCED : M_SUPER_USER;
    T_MENU_vChangeMenuActiveLevel(Select_Readouts, Setup, s32Level);
    T_MENU_vChangeMenuActiveLevel(Select_Nav_Readouts, Setup, s32Level);
}

// ---- The language-mode question.

void T_MENU_vLanguageChanged(void)
{
    const U32 u32Language = static_cast<U32>(nCurrentLanguage());
    // The font set is chosen only for languages that are not Unicode ones: set 1 for the three
    // named below, set 0 for the rest. A Unicode language leaves the selection as it is.
    if (!U_LANG_bIsUnicodeLanguage(u32Language)) {
        const BOOLEAN bCyrillic = u32Language == LANGUAGE_CROATIAN || u32Language == LANGUAGE_RUSSIAN ||
                                  u32Language == LANGUAGE_BULGARIAN;
        G_TRUETYPE_vSelectFontSet(bCyrillic ? 1 : 0);
    }
    // The current language is updated before the rebuild, so that the rebuild already runs under
    // the new one.
    U_WSTRING_vUpdateCurrentLanguage();
    T_MENU_vUpdateActiveMenuList();

    U32 u32Region = LANGUAGE_REGION_WESTERN;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(FCID("SLNS"), &u32Region, &bValid, nullptr);
    // A question is already open, so another language change must not raise a second box.
    // T_MENU_vCancelLanguageModeChange clears the flag.
    if (g_tMenu.bSwitchingLanguage) {
        return;
    }
    // The question comes up when the chosen English belongs to the other region: Unicode English
    // in the western region asks about Asian mode, and plain English in the Asian region asks
    // about international mode. Any other pair passes silently.
    if (u32Language == LANGUAGE_ENGLISH_UNICODE && u32Region == LANGUAGE_REGION_WESTERN) {
        g_tMenu.bSwitchingLanguage = TRUE;
        // The box takes the No answer before the Yes answer, so cancel stands ahead of confirm.
        // Both texts are fetched in the language just chosen.
        T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(
            U_LANG_pcTextIn(Asian_Mode, LANGUAGE_ENGLISH_UNICODE),
            U_LANG_pcTextIn(Language_Mode_Warning, LANGUAGE_ENGLISH_UNICODE), T_MENU_vCancelLanguageModeChange,
            T_MENU_vConfirmLanguageModeChange, TRUE, 0);
    } else if (u32Language == LANGUAGE_ENGLISH && u32Region == LANGUAGE_REGION_ASIAN) {
        g_tMenu.bSwitchingLanguage = TRUE;
        T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(
            U_LANG_pcTextIn(International_Mode, LANGUAGE_ENGLISH),
            U_LANG_pcTextIn(Language_Mode_Warning, LANGUAGE_ENGLISH), T_MENU_vCancelLanguageModeChange,
            T_MENU_vConfirmLanguageModeChange, TRUE, 0);
    }
}

// The Yes answer to both questions. It is not told which one was asked; the direction follows from
// the region still stored, so western becomes Asian and anything else becomes western.
void T_MENU_vConfirmLanguageModeChange(void)
{
    U32 u32Region = LANGUAGE_REGION_WESTERN;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(FCID("SLNS"), &u32Region, &bValid, nullptr);
    if (u32Region == LANGUAGE_REGION_WESTERN) {
        log_me("RQM - Western to Asian");
        u32Region = LANGUAGE_REGION_ASIAN;
    } else {
        u32Region = LANGUAGE_REGION_WESTERN;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNS"), u32Region, P_NORMAL);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SRDF"), TRUE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
    U32 u32Mbox = 0;
    // TNAV holds the mailbox number to post to. The message is made only once that number is known
    // and valid, so none is left over when it is not.
    if (H_DATABASE_bFetchU32(FCID("TNAV"), &u32Mbox, &bValid, nullptr) && bValid) {
        auto *pMessage = U_SHELL_pNewMessage<GENERIC_MESSAGE>(CMD_ID_NAV_WIPE_FLASH);
        (void)U_SHELL_bPost(static_cast<MBOX>(u32Mbox), pMessage); // a refusal is logged there
    }
}

// The No answer to both questions: the region stays and only the language is put back.
void T_MENU_vCancelLanguageModeChange(void)
{
    T_MENU_vGoodClick();
    U32 u32Region = LANGUAGE_REGION_WESTERN;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(FCID("SLNS"), &u32Region, &bValid, nullptr);
    // The language used before is not remembered, so a fixed one of the region is chosen:
    // traditional Chinese for Asian, Turkish otherwise. Neither is one of the two English settings
    // that raise the question, so this change does not ask again.
    const U32 u32Back = u32Region == LANGUAGE_REGION_ASIAN ? LANGUAGE_CHINESE_TRADITIONAL : LANGUAGE_TURKISH;
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Back, P_NORMAL);
    g_tMenu.bSwitchingLanguage = FALSE;
}
