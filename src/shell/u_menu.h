// Menu lines as every task describes them, the messages that carry them to
// the menu task, the client calls that build those messages, and the drawing
// routines of the menu controls.
//
// A menu line is identified by the address of its title's text table, never
// by its text. Text tables, icons, limit rows, value arrays and callbacks are
// kept by address for as long as the line exists: callers pass static data.
// Only the alternative names of information and floating menus are copied.
#pragma once

#include "datadict.h"
#include "g_types.h"
#include "h_database.h"
#include "layer_id.h"
#include "menu_priority.h"
#include "message.h"
#include "split_window_type.h"
#include "tab_priority.h"
#include "u_lang.h"

// ---- Text tables. A title or choice text is one table of 27 language
// entries (ARRAY_OF_STRING_PTRS); a pointer to its first entry stands for the
// table. An array of tables lists the choices of a selector or sub-menu.
typedef const char *const *MENU_TEXT;
typedef const MENU_TEXT *MENU_TEXT_LIST;

// ---- Enumerations.

// Kind of a menu line (the record each kind reads is named beside it).
typedef enum tag_MENU_CONTROL : U32 {
    M_SLIDER = 0,               // slider
    M_PROGRESS_BAR = 1,         // progress
    M_SELECTION_BOX = 2,        // selector
    M_SELECTION_BUTTONS = 3,    // button
    M_NUMERIC_ENTRY = 4,        // numEntry
    M_ALPHA_NUMERIC_ENTRY = 5,  // alphaEntry
    M_ACTION = 6,               // action
    M_SUB_MENU = 7,             // submenu
    M_ACTION_LIST = 8,          // actionList
    M_ACTION_LIST_SHRUNKEN = 9, // actionList
    M_CHECK_LIST = 10,          // checkList
    M_CHECK_BOX = 11,           // checkList
    M_ACTION_HOT = 12,          // action
    M_SUB_MENU_HOT = 13,        // submenu
    M_SLIDER_VARIABLE_STEP = 14, // slider
    M_SLIDER_IMMEDIATE = 15,    // slider
    M_ACTION_EXT = 16,          // actionExt
    M_LEFT_RIGHT_ACTION = 17,   // leftRightAction
    M_COMBO_BOX = 18,           // no record in a menu line
    M_CHECK_MARK = 19,          // checkMark
} MENU_CONTROL;

// The lowest user level that sees a line. The user chooses between M_BASIC
// and M_ADVANCED ("CUSR"); M_EXCLUSIVE_BASIC lines are seen by basic users
// only; M_SUPER_USER and M_DIAGNOSTIC lines are never offered to the user.
typedef enum tag_MENU_USER_LEVEL : S32 {
    M_BASIC = 1,
    M_ADVANCED = 2,
    M_SUPER_USER = 3,
    M_DIAGNOSTIC = 4,
    M_EXCLUSIVE_BASIC = 5,
} MENU_USER_LEVEL;

// Steps of a variable-step slider (T_MENU_eGetStepLevel).
typedef enum tag_STEP_LEVEL : U32 {
    VAR_STEP_1 = 1,
    VAR_STEP_2 = 5,
    VAR_STEP_3 = 10,
} STEP_LEVEL;

// Range and step of an edited value in one unit system. A table of rows is
// ended by a row whose Units is U_NONE (0); that row is also the one used
// when no row matches the current unit.
typedef struct tag_MENU_LIMITS {
    UNIT_TYPE Units;   // unit system of the row
    float fMinimum;    // in display units
    float fMaximum;    // in display units
    float fIncrement;  // one step, in display units
} MENU_LIMITS;

// Thresholds of a variable-step slider in one unit system: single steps up
// to fStep1, steps of 5 up to fStep2, steps of 10 above. Rows parallel the
// MENU_LIMITS rows of the same line.
typedef struct tag_MENU_STEP_LEVELS {
    UNIT_TYPE Units; // unit system of the row
    float fStep1;    // lower threshold, display units
    float fStep2;    // upper threshold, display units
} MENU_STEP_LEVELS;

// ---- Callbacks. All run on the menu task's thread inside RES_MENU and must
// not wait for the menu task.
typedef void (*MENU_FUNCTION)(void);
typedef BOOLEAN (*GET_CHECK_FUNC)(U32 u32Context);
typedef BOOLEAN (*SET_CHECK_FUNC)(U32 u32Context);

// Length of the formatted limits of sliders, progress bars and numeric
// entries, terminator included.
inline constexpr U32 MENU_LIMIT_STRING_BYTES = 24;
// Length of a line's value text, terminator included.
inline constexpr U32 MENU_VALUE_STRING_BYTES = 80;
// Length of the alternative name of an information or floating menu.
inline constexpr U32 MENU_ALT_NAME_BYTES = 40;

// ---- Parameter records, one per kind of line (fields in the order every
// task fills them). DB_DATA_TYPE fields are read by the line's DATA_FORMAT.

typedef struct tag_M_SLIDER_PARAMETERS {
    FOURCHARID FourCharId;         // the bound key
    DB_DATA_TYPE minValue;         // derived by the menu: display units
    DB_DATA_TYPE maxValue;         // derived by the menu: display units
    DB_DATA_TYPE stepValue;        // derived; for variable steps the current multiplier (float)
    DB_DATA_TYPE accelStep1;       // variable steps: lower threshold (float)
    DB_DATA_TYPE accelStep2;       // variable steps: upper threshold (float)
    MENU_TEXT valueStrSuffix;      // text after the value, the Hidden table, or none
    MENU_TEXT pCtrlTextLeft;       // text shown at the minimum, or none
    MENU_TEXT pCtrlTextRight;      // text shown at the maximum, or none
    char maxString[MENU_LIMIT_STRING_BYTES]; // derived: the maximum as text
    char minString[MENU_LIMIT_STRING_BYTES]; // derived: the minimum as text
    const MENU_LIMITS *pLimits;    // range per unit system (owner's table)
    const MENU_STEP_LEVELS *pLevels; // variable-step thresholds per unit system, or none
    U8 u8precision;                // derived: digits after the point
    const ICON *pSelectorIcon;     // icon drawn with the control, or none
} M_SLIDER_PARAMETERS;

typedef struct tag_M_PROGRESS_BAR_PARAMETERS {
    FOURCHARID FourCharId;
    DB_DATA_TYPE minValue;
    DB_DATA_TYPE maxValue;
    DB_DATA_TYPE stepValue;
    MENU_TEXT valueStrSuffix;
    MENU_TEXT pCtrlTextLeft;
    MENU_TEXT pCtrlTextRight;
    char maxString[MENU_LIMIT_STRING_BYTES];
    char minString[MENU_LIMIT_STRING_BYTES];
    const MENU_LIMITS *pLimits;
    U8 u8precision;
} M_PROGRESS_BAR_PARAMETERS;

// As the progress bar, with the maximum before the minimum.
typedef struct tag_M_NUMERIC_ENTRY_PARAMETERS {
    FOURCHARID FourCharId;
    DB_DATA_TYPE maxValue;
    DB_DATA_TYPE minValue;
    DB_DATA_TYPE stepValue;
    MENU_TEXT valueStrSuffix;
    MENU_TEXT pCtrlTextLeft;
    MENU_TEXT pCtrlTextRight;
    char maxString[MENU_LIMIT_STRING_BYTES];
    char minString[MENU_LIMIT_STRING_BYTES];
    const MENU_LIMITS *pLimits;
    U8 u8precision;
} M_NUMERIC_ENTRY_PARAMETERS;

typedef struct tag_M_SELECTION_BOX_PARAMETERS {
    FOURCHARID FourCharId;           // the bound key
    MENU_TEXT_LIST pSelectionList;   // one text per choice, or none (icon selector)
    const ICON *const *pSelectionIcons; // one icon per choice, or none
    const U32 *pSelectionValueArray; // the key's value for each choice
    U8 CurSelection;                 // derived: index of the choice shown
    U32 numberSelections;            // number of choices
} M_SELECTION_BOX_PARAMETERS;

typedef struct tag_M_SELECTION_BUTTONS_PARAMETERS {
    FOURCHARID FourCharId;
    MENU_TEXT_LIST pButtonText;
    U32 numberButtons;
} M_SELECTION_BUTTONS_PARAMETERS;

typedef struct tag_M_ALPHA_NUMERIC_ENTRY_PARAMETERS {
    U32 maxStringLength;
} M_ALPHA_NUMERIC_ENTRY_PARAMETERS;

typedef struct tag_M_ACTION_PARAMETERS {
    MENU_FUNCTION pt2Function; // called when the line is chosen
    BOOLEAN confirm;           // ask "Yes"/"No" first
    const ICON *pSelectorIcon; // icon shown on the line, or none
} M_ACTION_PARAMETERS;

typedef struct tag_M_SUB_MENU_PARAMETERS {
    MENU_TEXT_LIST pSubMenuChoices;   // texts of the open choice list
    MENU_TEXT_LIST pSubMenuNames;     // names of the sub-menus, one per choice
    const ICON *const *pSubMenuIcons; // helper icon per sub-menu, or none
    U32 numberChoices;                // number of sub-menus
    MENU_FUNCTION pt2Function;        // express lines: called when entered, or none
    BOOLEAN bIsActive;                // the choice list is open
    S32 lastUsedMenuItem;             // line highlighted when last left
    S32 subMenuID;                    // sub-menu slot of the first name (derived)
} M_SUB_MENU_PARAMETERS;

typedef struct tag_M_ACTION_LIST_PARAMETERS {
    MENU_TEXT_LIST pActionListChoices; // one text per choice
    U32 numberChoices;                 // number of choices
    const MENU_FUNCTION *pt2Function;  // one function per choice
    const ICON *pSelectorIcon;         // icon shown on the line, or none
    BOOLEAN bIsActive;                 // the list is open
    S32 lastUsedMenuItem;              // not used by the menu
    FOURCHARID FourCharId;             // navigation item named on the line, or 0
    const BOOLEAN *bConfirm;           // per choice: ask first; none = never
} M_ACTION_LIST_PARAMETERS;

typedef struct tag_M_CHECK_LIST_PARAMETERS {
    U32 context;             // handed to both callbacks
    GET_CHECK_FUNC getCheck; // is the line ticked
    SET_CHECK_FUNC setCheck; // toggle it
} M_CHECK_LIST_PARAMETERS;

typedef struct tag_M_ACTION_EXT_PARAMETERS {
    MENU_FUNCTION pt2Function;
    BOOLEAN confirm;
    BOOLEAN bDispIconAlways;      // the line's icon is shown whether highlighted or not
    BOOLEAN bDispIconOnly;        // the line shows its icon and no title
    const ICON *pMenuActiveIcon;  // icon of the highlighted line
} M_ACTION_EXT_PARAMETERS;

// One side of a left-right line.
typedef struct tag_CONTINUOUS_ACTION {
    MENU_TEXT pText;            // the side's text, or none (side not shown)
    BOOLEAN bContinuousAction;  // acts while held (drawing only)
    MENU_FUNCTION fnSelected;   // called when the direction is pressed
    MENU_FUNCTION fnRelease;    // called when it is released
} CONTINUOUS_ACTION;

typedef struct tag_M_LEFT_RIGHT_ACTION_PARAMETERS {
    CONTINUOUS_ACTION left;
    CONTINUOUS_ACTION right;
} M_LEFT_RIGHT_ACTION_PARAMETERS;

typedef struct tag_M_CHECK_MARK_PARAMETERS {
    FOURCHARID FourCharId; // the bound key: 0 or 1
    MENU_TEXT pTab;        // not used by the menu
} M_CHECK_MARK_PARAMETERS;

// The parameter record of a line, by its MENU_CONTROL.
typedef union tag_CONTROL_PARAMETERS {
    M_SLIDER_PARAMETERS slider;
    M_PROGRESS_BAR_PARAMETERS progress;
    M_SELECTION_BOX_PARAMETERS selector;
    M_SELECTION_BUTTONS_PARAMETERS button;
    M_NUMERIC_ENTRY_PARAMETERS numEntry;
    M_ALPHA_NUMERIC_ENTRY_PARAMETERS alphaEntry;
    M_ACTION_PARAMETERS action;
    M_SUB_MENU_PARAMETERS submenu;
    M_ACTION_LIST_PARAMETERS actionList;
    M_CHECK_LIST_PARAMETERS checkList;
    M_ACTION_EXT_PARAMETERS actionExt;
    M_LEFT_RIGHT_ACTION_PARAMETERS leftRightAction;
    M_CHECK_MARK_PARAMETERS checkMark;
    // A new record is all zero (as the largest member).
    tag_CONTROL_PARAMETERS() : slider{} {}
} CONTROL_PARAMETERS;
static_assert(sizeof(CONTROL_PARAMETERS) == sizeof(M_SLIDER_PARAMETERS),
              "the slider record is the largest member");

// ---- Combo box (drawn by U_MENU_vDrawControlComboBox; no menu line carries it).

typedef struct tag_COMBO_BOX_ACTION {
    const ICON *pIcon;         // the button's icon, or none
    const ICON *pActiveIcon;   // shown while the button is held
    MENU_TEXT pText;           // caption, or none
    MENU_FUNCTION fnSelected;  // called on press by the owner
    MENU_FUNCTION fnRelease;   // called on release by the owner
    BOOLEAN bContinuousAction; // only such a button shows pActiveIcon
} COMBO_BOX_ACTION;

typedef struct tag_M_COMBO_BOX_PARAMETERS {
    MENU_TEXT pTitle;           // centre title, or none
    COMBO_BOX_ACTION left;
    COMBO_BOX_ACTION right;
    COMBO_BOX_ACTION top;
    COMBO_BOX_ACTION lower;
    M_SLIDER_PARAMETERS center; // range of the centre value (not drawn)
    const ICON *pIcon;          // centre icon, or none
    BOOLEAN bDisplayNumeric;    // show the value in the centre
    UNIT_TYPE eUnitType;        // unit under the value, 0 none
} M_COMBO_BOX_PARAMETERS;

// ---- The menu line (owned by the menu task; made from a registration).

typedef struct tag_MENU_ITEM {
    MENU_TEXT pMenuTitle;              // title; also the line's identity
    DB_DATA_TYPE value;                // the key's value (internal units); open lists: the choice
    char value_string[MENU_VALUE_STRING_BYTES]; // the value as shown
    MENU_CONTROL control;              // kind of line
    CONTROL_PARAMETERS parameters;     // the kind's record
    MENU_USER_LEVEL activeLevel;       // lowest user level that sees the line
    MENU_PRIORITY priority;            // sort key within its list
    struct tag_MENU_ITEM *pNextMenu;   // next line of the same list
    const ICON *pMenuIcon;             // icon drawn with the title, or none
    UNIT_TYPE units;                   // unit system the value is shown in
    DB_DATA_TYPE unitsValue;           // the value in display units
    DATA_TYPE DataType;                // data type of the bound key
    DATA_FORMAT dataFormat;            // how value and unitsValue are read
    BOOLEAN bActive;                   // information, floating, single-centred menus: offered
} MENU_ITEM;

// ---- Messages to the menu task (mailbox "TMNU"). Each begins with its
// header; the menu task disposes of it.

typedef struct tag_MENU_DESCRIPTOR {
    MENU_TEXT pMenuName;              // the title
    MENU_PRIORITY menuPriority;       // order within the list
    MENU_USER_LEVEL menuUserLevel;    // lowest user level that sees it
    MENU_CONTROL control;             // kind of line
    CONTROL_PARAMETERS parameters;    // the kind's record
} MENU_DESCRIPTOR;

// CMD_ID_REGISTER_MENU_ITEM, CMD_ID_REGISTER_FLOATING_MENU_ITEM. Exactly one
// route is set: a tab, a sub-menu, an information menu, the quick pane, or a
// view for the express menus.
typedef struct tag_MSG_ADD_MENU_ITEM {
    GENERIC_MESSAGE header;
    MENU_TEXT pTabName;          // tab; floating menu name; own title (single-centred)
    LAYER_ID view;               // express lines: the view, else -1
    SPLIT_WINDOW_TYPE splitType; // express: the pane; SPLIT_QUICK_WINDOW for the quick menu; else 1
    MENU_TEXT pSubMenuName;      // sub-menu of the line, or none
    MENU_TEXT pInfoMenuName;     // information menu of the line, or none
    const ICON *pMenuIcon;       // icon beside the title, or none
    MENU_DESCRIPTOR descriptor;  // the line
} MSG_ADD_MENU_ITEM;

// CMD_ID_REGISTER_SINGLE_CENTERED_MENU_ITEM.
typedef struct tag_MSG_ADD_SINGLE_CENTERED_MENU_ITEM {
    GENERIC_MESSAGE header;
    MENU_TEXT pTabName;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE splitType;
    MENU_TEXT pSubMenuName;
    MENU_TEXT pInfoMenuName;
    const ICON *pMenuIcon;
    MENU_DESCRIPTOR descriptor;
    BOOLEAN bDisplayMenu;   // draw the menu
    BOOLEAN bLoopSelection; // selections wrap
} MSG_ADD_SINGLE_CENTERED_MENU_ITEM;

// CMD_ID_REGISTER_MENU_TAB.
typedef struct tag_MSG_ADD_MENU_TAB {
    GENERIC_MESSAGE header;
    MENU_TEXT pTabName;
    TAB_PRIORITY priority;          // the tab slot 0..13
    const ICON *pTabIcon;
    MENU_USER_LEVEL menuUserLevel;
} MSG_ADD_MENU_TAB;

// CMD_ID_REGISTER_SUB_MENU (the menu task disposes of it unread).
typedef struct tag_MSG_ADD_SUB_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pSubMenuName;
    MENU_PRIORITY priority;
    const ICON *pMenuIcon;
    MENU_USER_LEVEL menuUserLevel;
} MSG_ADD_SUB_MENU;

// CMD_ID_REGISTER_HOT_MENU.
typedef struct tag_MSG_ADD_HOT_MENU {
    GENERIC_MESSAGE header;
    LAYER_ID view;
    SPLIT_WINDOW_TYPE type;
} MSG_ADD_HOT_MENU;

// CMD_ID_REGISTER_INFO_MENU.
typedef struct tag_MSG_ADD_INFO_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pInfoMenuName;
} MSG_ADD_INFO_MENU;

// CMD_ID_REGISTER_FLOATING_MENU.
typedef struct tag_MSG_ADD_FLOATING_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pFloatingMenuName;
    MENU_FUNCTION GoToKeyHandler;  // or none
    MENU_FUNCTION ExitKeyHandler;  // or none
    BOOLEAN bDisplayAltName;
    char aStrAltName[MENU_ALT_NAME_BYTES]; // 16-bit text in the Unicode languages
} MSG_ADD_FLOATING_MENU;

// CMD_ID_UNREGISTER_FLOATING_MENU.
typedef struct tag_MSG_REMOVE_FLOATING_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pFloatingMenuName;
} MSG_REMOVE_FLOATING_MENU;

// CMD_ID_ACTIVATE_FLOATING_MENU.
typedef struct tag_MSG_ACTIVATE_FLOATING_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pFloatingMenuName;
} MSG_ACTIVATE_FLOATING_MENU;

// CMD_ID_UNREGISTER_MENU_ITEM, CMD_ID_UNREGISTER_FLOATING_MENU_ITEM.
typedef struct tag_MSG_REMOVE_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pMenuName;         // title of the line
    MENU_TEXT pTabName;          // tab, or floating menu name
    MENU_TEXT pInfoMenuName;     // not read by the menu task
    LAYER_ID view;
    SPLIT_WINDOW_TYPE splitType;
    MENU_TEXT pSubMenuName;
} MSG_REMOVE_MENU;

// CMD_ID_UNREGISTER_SINGLE_CENTERED_MENU.
typedef struct tag_MSG_REMOVE_SINGLE_CENTERED_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pSingleCenteredMenuName;
} MSG_REMOVE_SINGLE_CENTERED_MENU;

// CMD_ID_ACTIVATE_SINGLE_CENTERED_MENU.
typedef struct tag_MSG_ACTIVATE_SINGLE_CENTERED_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pSingleCenteredMenuName; // title of the line to show
    LAYER_ID eCurrentView;             // express menus searched without a location
    BOOLEAN bDisplayMenu;
    BOOLEAN bLoopSelection;
    MENU_TEXT pMenuLocation;           // tab or sub-menu holding the line, or none
} MSG_ACTIVATE_SINGLE_CENTERED_MENU;

// CMD_ID_UNREGISTER_MENU_TAB.
typedef struct tag_MSG_REMOVE_TAB {
    GENERIC_MESSAGE header;
    MENU_TEXT pTabName;
} MSG_REMOVE_TAB;

// CMD_ID_ACTIVATE_INFO_MENU.
typedef struct tag_MSG_ACTIVATE_INFO_MENU {
    GENERIC_MESSAGE header;
    MENU_TEXT pInfoMenuName;
    const MENU_TEXT *pActiveMenus;     // titles of the lines to offer
    U8 u8numActiveMenus;
    BOOLEAN bDisplayAltName;
    char aStrAltName[MENU_ALT_NAME_BYTES];
} MSG_ACTIVATE_INFO_MENU;

// CMD_ID_ACTIVATE_HOT_MENU.
typedef struct tag_MSG_ACTIVATE_HOT_MENU {
    GENERIC_MESSAGE header;
    U32 u32view; // the view whose express menu opens
} MSG_ACTIVATE_HOT_MENU;

// CMD_ID_CLEAR_MENU, CMD_ID_HIDE_MENU, CMD_ID_RESTORE_MENU.
typedef struct tag_MSG_CLEAR_MENU {
    GENERIC_MESSAGE header;
} MSG_CLEAR_MENU;

// ---- Client calls. Each looks up "TMNU"; while it is missing or not valid
// the call sends nothing and returns FALSE. Otherwise it posts one message
// at priority 3 without waiting and returns TRUE; refusals by the menu task
// (unknown tab or sub-menu, full tables) are silent.

// Express menus.
BOOLEAN U_MENU_bRegisterHotActionMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel,
                                      LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotActionListMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                          MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                          U32 u32numActionItems, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                          SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                          const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterHotActionListShrunkenMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon,
                                                  MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                                  const MENU_FUNCTION *pt2Function, U32 u32numActionItems,
                                                  MENU_USER_LEVEL userLevel, LAYER_ID view,
                                                  SPLIT_WINDOW_TYPE splitType, FOURCHARID FourCharId,
                                                  const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterHotIconSelectorMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                            FOURCHARID FourCharId, U32 numSelctions,
                                            const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                            MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotNumEntryMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                        MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotProgBarMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                       MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                       SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSelectorMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                        const U32 *pSelectionValues, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                        SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSliderMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                      FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                      MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                      MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel, LAYER_ID view,
                                      SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotVarStepSliderMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                             const MENU_STEP_LEVELS *pLevels, MENU_TEXT pControlTextLeft,
                                             MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                             MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotImmediateSliderMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon,
                                               MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                               const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                               MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                               MENU_USER_LEVEL userLevel, LAYER_ID view,
                                               SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSubMenuWithNoArrow(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                              MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                              const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                              MENU_USER_LEVEL userLevel, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterHotSubMenu(MENU_TEXT pMenuName, const ICON *pMenuIcon, MENU_PRIORITY menuPriority,
                                   MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                   const ICON *const *pSubMenuIcons, U32 u32numSubMenus, MENU_USER_LEVEL userLevel,
                                   LAYER_ID view, SPLIT_WINDOW_TYPE splitType);

// The quick (start-up) menu.
BOOLEAN U_MENU_bRegisterQuickSliderMenu(MENU_TEXT pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                        const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                        MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                        MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickSelectorMenu(MENU_TEXT pMenuName, MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                          const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterQuickVarStepSliderMenu(MENU_TEXT pMenuName, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               const MENU_STEP_LEVELS *pLevels, MENU_TEXT pControlTextLeft,
                                               MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                               MENU_USER_LEVEL userLevel);

// Information menus.
BOOLEAN U_MENU_bRegisterInfoActionListMenu(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName, MENU_PRIORITY menuPriority,
                                           MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                           U32 u32numActionItems, MENU_USER_LEVEL userLevel, FOURCHARID fourCharId,
                                           const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterInfoActionListMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName,
                                                   const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                                   MENU_TEXT_LIST pActionListChoices,
                                                   const MENU_FUNCTION *pt2Function, U32 u32numActionItems,
                                                   MENU_USER_LEVEL userLevel, FOURCHARID fourCharId,
                                                   const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterInfoActionMenu(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName, MENU_PRIORITY menuPriority,
                                       MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoActionMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName,
                                               const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                               MENU_FUNCTION p2Function, BOOLEAN bConfirm,
                                               MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                       MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterInfoSliderMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pInfoMenuName,
                                               const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                               MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel);

// Main-menu tabs.
BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                       MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainActionListMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                           MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                           U32 u32numActionItems, MENU_USER_LEVEL userLevel, FOURCHARID fourCharId,
                                           const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterMainIconSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, U32 numSelctions,
                                             const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                             MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainNumEntryMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                         FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                         MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                         MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainProgBarMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                        FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                        MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                        MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                         FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                         const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                       FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                       MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                       MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainVarStepSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                              FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                              const MENU_STEP_LEVELS *pLevels, MENU_TEXT pControlTextLeft,
                                              MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                              MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSubMenuWithIcon(MENU_TEXT pMenuName, MENU_TEXT pTabName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                            MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                            U32 u32numSubMenus, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSubMenu(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                    MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                    const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                    MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterMainSubMenuWithAction(MENU_TEXT pMenuName, MENU_TEXT pTabName, MENU_PRIORITY menuPriority,
                                              MENU_TEXT_LIST pSumMenuChoices, MENU_TEXT_LIST pSumMenuNames,
                                              const ICON *const *pSubMenuIcons, U32 u32numSubMenus,
                                              MENU_USER_LEVEL userLevel, MENU_FUNCTION p2Function);

// Sub-menus.
BOOLEAN U_MENU_bRegisterSubMenuActionMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                          MENU_PRIORITY menuPriority, MENU_FUNCTION p2Function, BOOLEAN bConfirm,
                                          MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterHotSubMenuActionMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                             MENU_PRIORITY menuPriority, MENU_FUNCTION p2Function,
                                             BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuActionListMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                              MENU_PRIORITY menuPriority, MENU_TEXT_LIST pActionListChoices,
                                              const MENU_FUNCTION *pt2Function, U32 u32numActionItems,
                                              MENU_USER_LEVEL userLevel, FOURCHARID FourCharId);
BOOLEAN U_MENU_bRegisterSubMenuIconSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                                MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                                U32 numSelctions, const ICON *const *pSelectionIcons,
                                                const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuNumEntryMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                            const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                            MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                            MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuProgBarMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                           MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                           const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                           MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                           MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSelectorMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, FOURCHARID FourCharId, U32 numSelctions,
                                            MENU_TEXT_LIST pSelectionList, const U32 *pSelectionValues,
                                            MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSliderMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                          MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                          const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                          MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                          MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuCheckListMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                             MENU_PRIORITY menuPriority, U32 u32Context, GET_CHECK_FUNC getCheck,
                                             SET_CHECK_FUNC setCheck, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuCheckBoxMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                            MENU_PRIORITY menuPriority, U32 u32Context, GET_CHECK_FUNC getCheck,
                                            SET_CHECK_FUNC setCheck, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuCheckMarkMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName,
                                             MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                             MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuSubMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName, const ICON *pMenuIcon,
                                       MENU_PRIORITY menuPriority, MENU_TEXT_LIST pSumMenuChoices,
                                       MENU_TEXT_LIST pSumMenuNames, const ICON *const *pSubMenuIcons,
                                       U32 u32numSubMenus, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenuLeftRightActionMenu(MENU_TEXT pMenuName, MENU_TEXT pSubMenuName,
                                                   const ICON *pMenuIcon, MENU_TEXT pLeftOption,
                                                   MENU_FUNCTION pLeftPressFunction,
                                                   MENU_FUNCTION pLeftReleaseFunction, MENU_TEXT pRightOption,
                                                   MENU_FUNCTION pRightPressFunction,
                                                   MENU_FUNCTION pRightReleaseFunction, MENU_PRIORITY menuPriority,
                                                   MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterSubMenu(MENU_TEXT pSubMenuName, MENU_PRIORITY priority, const ICON *pMenuIcon,
                                MENU_USER_LEVEL userLevel);

// Tabs, express menus, information menus.
BOOLEAN U_MENU_bRegisterTab(MENU_TEXT pTabName, TAB_PRIORITY priority, const ICON *pTabIcon,
                            MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterExpressMenu(LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bRegisterInfoMenu(MENU_TEXT pMenuTitle);

// Removals.
BOOLEAN U_MENU_bUnregisterHotMenuItem(MENU_TEXT pMenuName, LAYER_ID view, SPLIT_WINDOW_TYPE splitType);
BOOLEAN U_MENU_bUnregisterQuickMenuItem(MENU_TEXT pMenuName);
BOOLEAN U_MENU_bUnregisterMainMenuItem(MENU_TEXT pMenuName, MENU_TEXT pTabName);
BOOLEAN U_MENU_bUnregisterSubMenuItem(MENU_TEXT pSubMenuName, MENU_TEXT pSubMenuItemName);
BOOLEAN U_MENU_bUnregisterSubMenuItemWait(MENU_TEXT pSubMenuName, MENU_TEXT pSubMenuItemName, SEMA semaphore);
BOOLEAN U_MENU_bUnregisterTab(MENU_TEXT pTabName);

// Opening, closing and hiding.
BOOLEAN U_MENU_ActivateInfoMenu(MENU_TEXT pInfoMenuName, const MENU_TEXT *pActiveMenus, U8 u8numActiveMenus,
                                BOOLEAN bDisplayAltName, const char *pStrAltName);
void U_MENU_vClearMenus(void);
void U_MENU_vHideMenus(void);
void U_MENU_vRestoreMenus(void);
void U_MENU_vActivateSpecifiedHotMenu(U32 u32View);

// Floating menus.
BOOLEAN U_MENU_bRegisterFloatingMenu(MENU_TEXT pMenuTitle, MENU_FUNCTION fnCbOnGoTo, MENU_FUNCTION fnCbOnExit,
                                     BOOLEAN bDisplayAltName, const char *pStrAltName);
BOOLEAN U_MENU_bUnregisterFloatingMenu(MENU_TEXT pFloatingMenuName);
BOOLEAN U_MENU_bUnregisterFloatingMenuItem(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName);
BOOLEAN U_MENU_bRegisterFloatingSelectorMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                             const ICON *pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                             FOURCHARID FourCharId, U32 numSelctions, MENU_TEXT_LIST pSelectionList,
                                             const U32 *pSelectionValues, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingIconSelectorMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                                 const ICON *pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                                 FOURCHARID FourCharId, U32 numSelctions,
                                                 const ICON *const *pSelectionIcons, const U32 *pSelectionValues,
                                                 MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingActionMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                           const ICON *pFloatingMenuIcon, MENU_PRIORITY menuPriority,
                                           MENU_FUNCTION p2Function, BOOLEAN bConfirm, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingActionListMenu(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                               const ICON *pSelectorIcon, MENU_PRIORITY menuPriority,
                                               MENU_TEXT_LIST pActionListChoices, const MENU_FUNCTION *pt2Function,
                                               U32 u32numActionItems, MENU_USER_LEVEL userLevel,
                                               FOURCHARID fourCharId, const BOOLEAN *bConfirm);
BOOLEAN U_MENU_bRegisterFloatingMenuActionExtItem(MENU_TEXT pFloatingMenuName, MENU_TEXT pFloatingMenuItemName,
                                                  const ICON *pFloatingMenuItemIcon,
                                                  const ICON *pFloatingMenuItemActiveIcon, BOOLEAN bDispIconAlways,
                                                  BOOLEAN bDispIconOnly, MENU_PRIORITY menuItemPriority,
                                                  MENU_FUNCTION p2Function, BOOLEAN bConfirm,
                                                  MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_ActivateFloatingMenu(MENU_TEXT pFloatingMenuName);
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItem(MENU_TEXT pFloatingMenuName, MENU_TEXT pSliderName,
                                               const ICON *pFloatingMenuItemIcon, MENU_PRIORITY menuPriority,
                                               FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                               MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                               MENU_TEXT pValueSuffix, MENU_USER_LEVEL userLevel);
BOOLEAN U_MENU_bRegisterFloatingMenuSliderItemWithIcon(MENU_TEXT pFloatingMenuName, MENU_TEXT pSliderName,
                                                       const ICON *pFloatingMenuItemIcon, const ICON *pSelectorIcon,
                                                       MENU_PRIORITY menuPriority, FOURCHARID FourCharId,
                                                       const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                                       MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                                       MENU_USER_LEVEL userLevel);

// The single-centred menu.
BOOLEAN U_MENU_bUnregisterSingleCenteredMenu(MENU_TEXT pSingleCenteredMenuName);
void U_MENU_vActivateSingleCenteredMenu(MENU_TEXT pMenuName, LAYER_ID eCurrentView, BOOLEAN bDisplayMenu,
                                           BOOLEAN bLoopValues, MENU_TEXT pMenuLocation);
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSelectorMenu(MENU_TEXT pMenuName, FOURCHARID FourCharId,
                                                       U32 u32numSelections, MENU_TEXT_LIST pSelectionList,
                                                       const U32 *pSelectionValues, BOOLEAN bDisplayMenu,
                                                       BOOLEAN bLoopValues);
BOOLEAN U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(MENU_TEXT pMenuName, const ICON *pIcon,
                                                            FOURCHARID FourCharId, const MENU_LIMITS *pLimits,
                                                            const MENU_STEP_LEVELS *pLevels,
                                                            MENU_TEXT pControlTextLeft, MENU_TEXT pControlTextRight,
                                                            MENU_TEXT pValueSuffix, BOOLEAN bDisplayMenu,
                                                            BOOLEAN bLoopValues);
BOOLEAN U_MENU_bRegisterSingleCenteredMenuSliderMenu(MENU_TEXT pMenuName, FOURCHARID FourCharId,
                                                     const MENU_LIMITS *pLimits, MENU_TEXT pControlTextLeft,
                                                     MENU_TEXT pControlTextRight, MENU_TEXT pValueSuffix,
                                                     BOOLEAN bDisplayMenu, BOOLEAN bLoopValues);

// ---- Control drawing. Stateless: each draws from its arguments into the
// caller's bitmap (lower-left anchor, y upward), reading only the colour
// table, the fonts and the icons; any thread.
void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32 u32Value, U32 u32MenuWidth, U32 u32RowHeight);
void U_MENU_vDrawControlActionList(BITMAP *pBitmap, POINT anchor, U32 u32Choice,
                                   const M_ACTION_LIST_PARAMETERS *pParams, U32 u32MenuWidth, U32 u32ListHeight);
void U_MENU_vDrawControlNumericEntry(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                     const M_NUMERIC_ENTRY_PARAMETERS *pParams, DATA_FORMAT eFormat,
                                     U32 u32BoxWidth, U32 u32BoxHeight);
void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                    const M_PROGRESS_BAR_PARAMETERS *pParams, DATA_FORMAT eFormat,
                                    U32 u32BarWidth, U32 u32BarHeight);
void U_MENU_vDrawControlSlider(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value, const M_SLIDER_PARAMETERS *pParams,
                               DATA_FORMAT eFormat, U32 u32BarWidth, U32 u32BarHeight);
void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, POINT anchor, U8 u8Selection,
                                     const M_SELECTION_BOX_PARAMETERS *pParams, U32 u32SelectorWidth,
                                     U32 u32SelectorHeight, COLOR colorBackground);
void U_MENU_vDrawControlCheckList(BITMAP *pBitmap, POINT anchor, U32 u32Value, U32 u32MenuWidth, U32 u32RowHeight);
void U_MENU_vDrawControlCheckBox(BITMAP *pBitmap, POINT anchor, U32 u32Value, U32 u32MenuWidth, U32 u32RowHeight);
void U_MENU_vDrawControlSubMenu(BITMAP *pBitmap, POINT anchor, U32 u32Choice, const M_SUB_MENU_PARAMETERS *pParams,
                                U32 u32MenuWidth, U32 u32RowHeight);
void U_MENU_vDrawControlSubMenuWithNoArrow(BITMAP *pBitmap, POINT anchor, U32 u32Choice,
                                           const M_SUB_MENU_PARAMETERS *pParams, U32 u32MenuWidth,
                                           U32 u32RowHeight);
void U_MENU_vDrawLeftRightAction(BITMAP *pBitmap, POINT anchor, const M_LEFT_RIGHT_ACTION_PARAMETERS *pParams,
                                 U32 u32ControlWidth, U32 u32ControlHeight, BOOLEAN bContinuousPress,
                                 U32 u32LastKey);
void U_MENU_vDrawControlComboBox(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                 const M_COMBO_BOX_PARAMETERS *pParams, DATA_FORMAT eFormat, U32 u32BoxWidth,
                                 U32 u32BoxHeight, BOOLEAN bActive, U32 u32LastKey, BOOLEAN bDisabled);
void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 u32Height, COLOR color);
void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 u32Height, COLOR color);
void U_MENU_vDrawArrowUp(BITMAP *pBitmap, POINT anchor, U32 u32Width, COLOR color);
void U_MENU_vDrawArrowDown(BITMAP *pBitmap, POINT anchor, U32 u32Width, COLOR color);

// Formats fValue with 0 to 3 decimals (3 for any larger precision) into
// pDest and widens it to the current language's form. pDest holds at least
// u32DestBytes bytes; the text is cut to fit.
void U_MENU_vPrecisionFormat(char *pDest, float fValue, U8 u8Precision,
                             U32 u32DestBytes = MENU_VALUE_STRING_BYTES);
