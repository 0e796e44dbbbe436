// The menu task's state, shared by its modules (registry, shown list, open
// menu, keys, layout and layers). Everything here is guarded by RES_MENU:
// written on the menu task, read by the menu layers on the view task. Only
// the menu modules include this header.
#pragma once

#include "g_string.h"
#include "l_timer.h"
#include "t_menu.h"

// The navigation names that menu lines show, copied under the navigation
// store's lock when the panel is measured and read by the drawing.
inline constexpr U32 MENU_NAV_NAME_BYTES = 40;
inline constexpr U32 MENU_NUM_CURSOR_ROUTES = 5;

struct T_MENU_NAV_COPY {
    char acName[MENU_NAV_NAME_BYTES]; // the item's name, empty when none
    U8 u8Icon;                        // waypoints: large icon number
};

struct T_MENU_STATE {
    // ---- Registry.
    MENU_TAB mainMenuTabs[MENU_NUM_TABS];
    HOT_MENU hotMenus[MENU_NUM_HOT_MENUS];
    USED_BY_ALL_HOT_MENUS savedHotMenuItems;
    SUB_MENU subMenus[MENU_NUM_SUB_MENUS];
    INFO_MENU_TYPE infoMenus[MENU_NUM_INFO_MENUS];
    FLOATING_MENU_TYPE floatingMenus[MENU_NUM_FLOATING_MENUS];
    SINGLE_CENTERED_MENU_TYPE singleCenteredMenus;
    QUICK_MENU quickMenu;
    S32 lastTabIndex;   // highest tab slot in use (shown)
    S32 subMenuIndex;   // highest sub-menu slot ever claimed
    S32 infoMenuIndex;  // highest information-menu slot ever claimed

    // ---- The shown list and its window.
    MENU_ITEM *activeMenuList[MENU_MAX_ACTIVE_ITEMS];
    S16 numActiveMenuItems;
    S32 activeMenuItemIndex;       // highlighted line
    MENU_TEXT pActiveItemTitle;    // its title (main menu)
    BOOLEAN bMenuItemActive;       // a line is highlighted (FALSE: main-menu tab row)
    S32 bottomMenuItem;            // last shown line
    S32 topMenuItem;               // first shown line: quick, express, main menus
    S32 topSubMenuItem;            // sub-menu states
    S32 topInfoMenuItem;
    S32 topFloatingMenuItem;
    S32 topSingleCenteredMenuItem;
    S32 currentTopOffset;          // highlight row kept across rebuilds, per family
    S32 currentSubMenuTopOffset;
    S32 currentInfoMenuTopOffset;
    S32 currentFloatingMenuTopOffset;
    BOOLEAN bLoopSelections;       // selections wrap (single-centred menu)

    // ---- The open menu.
    ACTIVE_MENU activeMenu;
    S32 activeHotMenu;             // express slot
    S32 activeTab;                 // main-menu tab slot
    S32 activeInfoMenu;
    S32 activeFloatingMenu;
    S32 activeSingleCenteredMenu;
    S32 menuLevel;                 // open sub-menu levels, at most MENU_MAX_LEVELS
    ACTIVE_MENU callingMenu[MENU_MAX_LEVELS];     // state to return to, per level
    S32 activeSubMenu[MENU_MAX_LEVELS];           // sub-menu slot per level
    MENU_ITEM *subMenuCallingItem[MENU_MAX_LEVELS]; // line that opened each level
    U32 u32LastMainMenuIndex;      // calling line restored when the first level closes
    S32 s32LastCallingRow;         // highlight row of the calling list
    BOOLEAN bConfirmActive;        // the yes/no box is shown
    BOOLEAN bShowMenuList;         // FALSE while an express value is edited
    BOOLEAN bMenuHidden;
    BOOLEAN bQuickConfigMenuDisplayed;
    BOOLEAN bActivatingMainMenu;
    BOOLEAN bJumpIntoSubMenuReady;
    MENU_ITEM_RANGE menuItemRange[MENU_MAX_LEVELS + 1]; // window per level (drawing)

    // ---- Keys.
    BOOLEAN repeatActive;          // a cursor direction is held
    U32 u32LastCursorDown;         // the last direction pressed
    BOOLEAN bLeftRightActionStarted;
    BOOLEAN bReregisterCursorKey;  // cursor key held without repeat (left/right line)
    TICKS guardTicks;              // east/west guard stamp (tick clock)
    // The exit-key hold-over: one timer, allocated once by the task that
    // initialised the menu, so closing menus never allocates one.
    TIMER_INFO *pExitTimer;
    TASK ownerTask;                // the task that owns pExitTimer
    BOOLEAN bExitHoldOver;         // the hold-over runs (exit key still held by the menu)

    // ---- Task.
    BOOLEAN bIceModel;
    BOOLEAN bBluetoothMobileOn;
    S32 s32MainMenuOffset;         // horizontal offset of the main menu (view 58)
    BOOLEAN bSwitchingLanguage;    // the language-mode question is pending

    // ---- Layout results.
    U32 minMenuWidth;
    U32 minSelectorWidth;
    POINT activeItemAnchor;        // lower-left corner of the highlighted row
    BOOLEAN bDrawHotMenuWithTitle;

    // ---- Navigation names for lines bound to navigation keys.
    T_MENU_NAV_COPY cursorRoutes[MENU_NUM_CURSOR_ROUTES];
    T_MENU_NAV_COPY lastSavedRoute;
    T_MENU_NAV_COPY lastCreatedWaypoint;
    T_MENU_NAV_COPY cursorWaypoint;
    T_MENU_NAV_COPY activeRoute;
};

extern T_MENU_STATE g_tMenu;

// ---- Shared helpers of the menu modules.

// Clears every table and the open-menu state (task start and tests); lines
// left in the tables are freed.
void T_MENU_vInit(void);
// Frees every line of a list and empties it.
void T_MENU_vFreeList(MENU_ITEM **ppHead, MENU_ITEM **ppTail);
// A fresh zeroed line from the application allocator.
MENU_ITEM *T_MENU_pNewItem(void);
// The current user level: "CUSR", M_BASIC when absent.
MENU_USER_LEVEL T_MENU_eUserLevel(void);
// TRUE when a line of level eLevel is offered at the user level eUser.
BOOLEAN T_MENU_bLevelOffered(MENU_USER_LEVEL eLevel, MENU_USER_LEVEL eUser);
// Publishes the open menu in "CMNU".
void T_MENU_vPublishActiveMenu(void);
// The highlighted line of the shown list, or none.
MENU_ITEM *T_MENU_pActiveItem(void);
// Key clicks.
void T_MENU_vGoodClick(void);
void T_MENU_vBadClick(void);
// The open-menu key sets (express, main, sub, information, floating menus).
void T_MENU_vRegisterOpenMenuKeys(void);
// The quick menu's key sets.
void T_MENU_vRegisterQuickMenuKeys(void);
// Ends a running hold-over: the exit key is given back, the timer stopped.
void T_MENU_vEndExitHoldOver(void);
// The hold-over timer fired (menu task).
void T_MENU_vExitHoldOverExpired(void);
// Handles one message (the task loop holds RES_MENU).
void T_MENU_vHandleMessage(GENERIC_MESSAGE *pMessage);
// One key event (RES_MENU held).
void T_MENU_vHandleKeys(const struct tag_MSG_KEY_CHANGE *pMsg);
// Rows of the open menu's window.
U8 T_MENU_u8Rows(void);
// TRUE for the sub-menu states (4 to 8, 12).
BOOLEAN T_MENU_bInSubMenuState(ACTIVE_MENU eMenu);
// Text of a title in the current language; with bFallback, a table without a
// text for the language gives its first (8-bit) text widened into pBuffer.
G_TEXT T_MENU_Title(MENU_TEXT pTitle, BOOLEAN bFallback, char *pBuffer, U32 u32BufferBytes);
// Navigation name shown by an action-list line bound to a navigation key, and
// its icon; FALSE when the key names no navigation list.
BOOLEAN T_MENU_bNavName(FOURCHARID fcid, const char **ppcName, const ICON **ppIcon);

// ---- Fonts of the menus: each size in the 8-bit face, or the Unicode face
// of the same size in a 16-bit language.
#include "u_fonts.h"
#include "u_wstring.h"
inline const FONT_DEF *T_MENU_pFontRegular17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
inline const FONT_DEF *T_MENU_pFontBold17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}
inline const FONT_DEF *T_MENU_pFontBold14(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}

// ---- Bounded text in the current language's form (8-bit or 16-bit).
// Copies narrow text into pDest (u32Bytes), widened, cut to fit.
void T_MENU_vWidenInto(char *pDest, U32 u32Bytes, const char *pNarrow);
// Appends a text of the current language, cut to fit.
void T_MENU_vTextAppend(char *pDest, U32 u32Bytes, const char *pText);
// Copies a text of the current language, cut to fit.
void T_MENU_vTextCopy(char *pDest, U32 u32Bytes, const char *pText);

// The labels at a control's ends: its own language text, else its limit's
// number text (kept in the language's form, T_MENU_vFormatValue).
template <typename PARAMS>
G_TEXT T_MENU_LeftLabel(const PARAMS &p)
{
    return p.pCtrlTextLeft != nullptr ? G_TEXT(p.pCtrlTextLeft) : G_TEXT::InForm(p.minString);
}
template <typename PARAMS>
G_TEXT T_MENU_RightLabel(const PARAMS &p)
{
    return p.pCtrlTextRight != nullptr ? G_TEXT(p.pCtrlTextRight) : G_TEXT::InForm(p.maxString);
}

// A text as it is drawn into a box s32Room pixels wide.
struct MENU_FITTED_TEXT {
    const FONT_DEF *pFont; // the font to draw it in
    G_TEXT text;           // the text itself, or the cut copy in the caller's buffer
};
// The width rules measure some values in a smaller font than the one they are
// drawn in, and a panel cut to the screen is narrower than its rows: the text
// is drawn in pDrawn when it fits, else in pMeasured (the font the rules
// measured it in), else cut at its end in pMeasured (the copy goes to pBuffer,
// u32Bytes) so that it never runs out of its box.
MENU_FITTED_TEXT T_MENU_sFitText(G_TEXT text, const FONT_DEF *pDrawn, const FONT_DEF *pMeasured, S32 s32Room,
                                 char *pBuffer, U32 u32Bytes);
