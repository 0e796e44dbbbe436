// The menu task (MENUTASK): the menu registry, the open menu, its keys and
// its layers.
//
// The menu task owns every menu line and registry slot; other tasks change
// menus only through the U_MENU_ client calls (u_menu.h). The few calls
// below that other tasks make directly take RES_MENU themselves (lock level
// LOCK_RES_TASK; RES_MENU may be held while the database is called).
#pragma once

#include "active_menu.h"
#include "u_menu.h"

// ---- The registry (file-scope tables of the menu task, zeroed at start).
// Every list is singly linked through pNextMenu; numMenuItems always equals
// the number of lines in the list.

inline constexpr U32 MENU_NUM_TABS = NUM_TAB_PRIORITIES;  // main-menu tab slots
inline constexpr U32 MENU_NUM_HOT_MENUS = 80;             // express menus
inline constexpr U32 MENU_NUM_SUB_MENUS = 100;            // sub-menus
inline constexpr U32 MENU_NUM_INFO_MENUS = 4;             // information menus
inline constexpr U32 MENU_NUM_FLOATING_MENUS = 4;         // floating menus
inline constexpr U32 MENU_MAX_ACTIVE_ITEMS = 80;          // lines one menu can offer
inline constexpr U32 MENU_MAX_LEVELS = 4;                 // nested sub-menu levels
inline constexpr U32 MENU_ROWS = 7;                       // rows of a menu window
inline constexpr U32 MENU_QUICK_ROWS = 4;                 // rows of the quick menu
inline constexpr U32 MENU_QUICK_ROWS_ICE = 6;             // rows of the quick menu on ice models

// A main-menu tab; its slot is its TAB_PRIORITY.
typedef struct tag_MENU_TAB {
    MENU_TEXT pTabTitle;          // title, none for a free or removed tab
    MENU_USER_LEVEL activeLevel;  // lowest user level that sees the tab
    const ICON *pTabIcon;         // icon of the tab cell, or none
    S16 numMenuItems;             // lines in the list
    BOOLEAN bTabActive;           // the tab is shown at the current user level
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
} MENU_TAB;

// An express menu of one view and pane.
typedef struct tag_HOT_MENU {
    LAYER_ID view;                // 0 for a free slot
    SPLIT_WINDOW_TYPE type;       // pane
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
    S32 lastUsedMenuItem;         // line highlighted when last closed
} HOT_MENU;

// Lines registered for every view, copied into express menus made later.
typedef struct tag_USED_BY_ALL_HOT_MENUS {
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
} USED_BY_ALL_HOT_MENUS;

typedef struct tag_SUB_MENU {
    MENU_TEXT pSubMenuName;       // name; identity of the slot
    const ICON *pHelperIcon;      // drawn beside the panel, or none
    BOOLEAN menuRegistered;       // the slot is claimed (never given back)
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
    S32 lastUsedMenuItem;
} SUB_MENU;

typedef struct tag_INFO_MENU_TYPE {
    MENU_TEXT pInfoMenuName;
    char aStrAltName[MENU_ALT_NAME_BYTES]; // title shown instead of the name
    BOOLEAN bDisplayAltName;
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
} INFO_MENU_TYPE;

typedef struct tag_FLOATING_MENU_TYPE {
    MENU_TEXT pFloatingMenuName;
    char aStrAltName[MENU_ALT_NAME_BYTES];
    BOOLEAN bDisplayAltName;
    MENU_FUNCTION GoToKeyHandler;  // called by the go-to key, or none
    MENU_FUNCTION ExitKeyHandler;  // called after exit closed the menu, or none
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
} FLOATING_MENU_TYPE;

typedef struct tag_SINGLE_CENTERED_MENU_TYPE {
    MENU_TEXT pSingleCenteredMenuName;
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
    BOOLEAN bLoopSelection;       // selections wrap
} SINGLE_CENTERED_MENU_TYPE;

typedef struct tag_QUICK_MENU {
    S16 numMenuItems;
    MENU_ITEM *pFirstItem;
    MENU_ITEM *pLastItem;
} QUICK_MENU;

// Window of one open sub-menu level, kept by the drawing so that leaving a
// nested level highlights again the line it was entered from.
typedef struct tag_MENU_ITEM_RANGE {
    S32 s32_BottomMenuItem;
    S32 s32_TopMenuItem;
    S32 s32_LastActiveMenuIndex;
} MENU_ITEM_RANGE;

// Language regions ("SLNS").
typedef enum tag_LANGUAGE_REGION : U32 {
    LANGUAGE_REGION_WESTERN = 0,
    LANGUAGE_REGION_ASIAN = 1,
} LANGUAGE_REGION;

// ---- The task.

// Body of MENUTASK; never returns.
void T_MENU_vMain(void);

// ---- Registry operations (menu task, RES_MENU held).

// A new line from a registration; null when a sub-menu line finds no slot
// for one of its sub-menus.
MENU_ITEM *T_MENU_pMenuItemInitEntry(const MSG_ADD_MENU_ITEM *pMessage);
// Files pNew into a list sorted by priority. TRUE: linked in as a new line
// (the caller counts it). FALSE: a line of the same title was overwritten in
// place and pNew freed.
BOOLEAN T_MENU_bInsertItem(MENU_ITEM **ppHead, MENU_ITEM **ppTail, MENU_ITEM *pNew);
// Unlinks and frees the first line titled pDelete; TRUE when one went.
BOOLEAN T_MENU_bDeleteItem(MENU_ITEM **ppHead, MENU_ITEM **ppTail, MENU_TEXT pDelete);
// Sub-menu slot for name u32SubMenuNum of a sub-menu line, claimed if need
// be; -1 when all slots hold other names.
S32 T_MENU_s32RegisterSubMenu(const MSG_ADD_MENU_ITEM *pMessage, U32 u32SubMenuNum);
void T_MENU_vChangeMenuActiveLevel(MENU_TEXT pMenuName, MENU_TEXT pTabName, S32 s32ActiveLevel);

// The two answers of the language-mode question (message-box task's thread).
void T_MENU_vConfirmLanguageModeChange(void);
void T_MENU_vCancelLanguageModeChange(void);

// ---- Accessors for other tasks.
U32 T_MENU_u32GetMinMenuWidth(void);
S32 T_MENU_s32GetMenuIndex(void);
MENU_TEXT T_MENU_aGetActiveMenuTitle(void);
U32 T_MENU_u32GetHotMenuView(void);
MENU_FUNCTION T_MENU_pGetFloatingMenuGoToKeyHandler(void);
// Single-centred menu with line pMenuTitle open: a selection box without
// texts gives its choice index; otherwise the line's value text is copied
// to pSelection (at least MENU_VALUE_STRING_BYTES bytes) and the result is
// 0xFFFFFFFF, as in every other case.
U32 T_MENU_u32GetSelection(MENU_TEXT pMenuTitle, char *pSelection);

// ---- Opening and closing (menu task unless stated).
void T_MENU_vActivateHotMenu(void);
void T_MENU_vActivateMainMenu(void);
// Start-up task, after a factory reset; takes RES_MENU.
void T_MENU_vActivateQuickMenu(void);
void T_MENU_vActivateSubMenu(S32 subMenuID);
void T_MENU_vDoRemoveMenus(BOOLEAN bWillPopNewMenu);
// Any task; takes RES_MENU.
void T_MENU_vRemoveMenus(void);
// Any task; takes RES_MENU.
void T_MENU_vDoRemoveSingleCenteredMenu(void);
// The waypoint-management window.
void T_MENU_vUpdateActivateMenu(ACTIVE_MENU activeMenu);
void T_MENU_vRemoveHotMenuListIfActive(MENU_TEXT pTitle);
void T_MENU_vJumpIntoSubMenu(MENU_TEXT pTitle, BOOLEAN bKeyRegister);
void T_MENU_vSetJumpReady(BOOLEAN bReady);
void T_MENU_vSetSubMenuFocus(MENU_TEXT pTitle);
void T_MENU_vRegisterCursorKeyleftRightAction(void);

// ---- The shown list (RES_MENU held).
void T_MENU_vUpdateActiveMenuList(void);
BOOLEAN T_MENU_bMoveUpMenuList(U8 u8MaxMenuItems);
BOOLEAN T_MENU_bMoveDownMenuList(U8 u8MaxMenuItems);
void T_MENU_vUpdateBottomMenuIndex(U8 u8MaxMenuItems, S32 *ps32CurrentMenuTop);

// ---- Value editing (RES_MENU held).
BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *maxValue,
                               DB_DATA_TYPE *stepValue, U32 u32Count);
BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *minValue,
                               DB_DATA_TYPE *maxValue, DB_DATA_TYPE *stepValue, U32 u32Count);
STEP_LEVEL T_MENU_eGetStepLevel(DB_DATA_TYPE val, DB_DATA_TYPE lowerStep, DB_DATA_TYPE upperStep, U32 *increment,
                                BOOLEAN bUp);

// ---- Layout and value text (RES_MENU held; menu or view task).
void T_MENU_vUpdateDisplayStrings(MENU_ITEM *pItem, BOOLEAN bForceUpdate);
U32 T_MENU_u32FindMinMenuWidths(S16 s16NumItems);
U32 T_MENU_u32FindNumericEntryBoxWidth(const M_NUMERIC_ENTRY_PARAMETERS *pParams, DATA_FORMAT eFormat);
S32 T_MENU_s32FindLeftMenuAnchor(void);
U32 T_MENU_u32FindMinSelBoxWidth(const M_SELECTION_BOX_PARAMETERS *pParams);
U8 T_MENU_u8FindPrecision(float fStep);

struct tag_WINDOW_SPECIFICATION;

// ---- Layers (view task; each takes RES_MENU). The argument is the frame's
// bitmap; the pane record (WINDOW_SPECIFICATION) is not read.
void T_MENU_vDrawMainMenuLayer(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *pWindow);
void T_MENU_vDrawHotMenuLayer(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *pWindow);
void T_MENU_vDrawSubMenuLayer(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *pWindow);
void T_MENU_vDrawQuickMenuLayer(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *pWindow);
void T_MENU_vDrawConfirmMenuLayer(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *pWindow);
// The picture under menus of the diagnostic and capture-review views; also
// used by the power-key menu. Takes no lock.
void T_MENU_vDrawMaskBackground(BITMAP *pBitmap);
void T_MENU_vDrawMoreDownTab(BITMAP *pBitmap, POINT anchor, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown,
                             BOOLEAN bHotMenu, BOOLEAN bNetwork);
// The highlighted row and its control (inside a layer's RES_MENU section).
void T_MENU_vDrawMenuActiveItem(BITMAP *pBitmap);
void T_MENU_vDrawControl(BITMAP *pBitmap, MENU_CONTROL eControl, POINT anchor, DB_DATA_TYPE value,
                         const CONTROL_PARAMETERS *pParams, DATA_FORMAT eFormat, U32 u32Width, U32 u32Height);
