// State and steps of the waypoint management window shared by its modules
// (key dispatch, item lists, and the parts built around them). The state is
// file-scope data for the whole process; every change to it is made under
// RES_NAV_DATA (RES_NAV_EDIT first), which the drawing holds for a frame.
#pragma once

#include "t_nav_group.h"
#include "t_nav_window_hooks.h"
#include "u_lang.h"
#include "u_nav_twr.h"
#include "u_view.h"

enum GROUP_MGR_MODE : U8 {
    MODE_INVALID = 0,
    MODE_BROWSE = 1,
    MODE_EDIT_GROUP = 2,
    MODE_EDIT_ROUTE = 3,
    MODE_MULTI_SELECT = 4,
    MODE_SEARCH = 5,
    MODE_PASTE = 6,
    MODE_WAYPOINTSETTINGS = 7,
    MODE_REORDER_WAYPOINT_IN_ROUTE = 8,
};

enum GROUP_MGR_INPUT_STATE : U8 {
    STATE_SLEEP = 0,
    STATE_ITEM_LIST = 1,
    STATE_OPTIONS_MENU = 2,
    STATE_SORTBY_MENU = 3,
};

enum SORTBY_ORDER : S16 {
    SORTBY_ATOZ = 0,
    SORTBY_ZTOA = 1,
    SORTBY_NEWEST = 2,
    SORTBY_OLDEST = 3,
    SORTBY_DISTANCE = 4,
    SORTBY_ICON = 5,
};

enum GROUP_MGR_MULTI_SELECT_MODE : U8 {
    GROUP_MULTI_SELECT_INVALID = 0,
    GROUP_MULTI_SELECT_DELETE,
    GROUP_MULTI_SELECT_DUPLICATE,
    GROUP_MULTI_SELECT_MOVE,
    GROUP_MULTI_SELECT_SHARE,
    GROUP_MULTI_SELECT_LOCK,
    GROUP_MULTI_SELECT_SHOW,
    GROUP_MULTI_SELECT_HIDE,
    GROUP_MULTI_SELECT_SETWAYPOINTICON,
};

// The popup menu trees the item list opens with East.
enum NAV_GROUP_MENU : U8 {
    NAV_MENU_GROUP_OPEN,                  // s_GroupMenuOpen
    NAV_MENU_WAYPOINT_REORDER_IN_ROUTE,   // s_WaypointMenuReorderInRoute
    NAV_MENU_WAYPOINT_EDIT,               // s_WaypointMenuEdit
    NAV_MENU_ROUTE_OPEN,                  // s_RouteMenuOpen
    NAV_MENU_TRACK_EDIT,                  // s_TrackMenuEdit
    NAV_MENU_ROUTE_EDIT_REORDER,          // s_RouteEditMenuReorder
    NAV_MENU_SEARCH_JUMP_TO,              // s_GroupSearchJumpTo
};

enum NAV_ITEM_KIND : U8 {
    NAV_KIND_NONE,
    NAV_KIND_WAYPOINT,
    NAV_KIND_GROUP,
    NAV_KIND_ROUTE,
    NAV_KIND_TRACK,
};

inline constexpr U32 NAV_GROUP_LIST_MAX = 3100;
inline constexpr U32 NAV_GROUP_ROWS_MAX = 32;
inline constexpr U32 NAV_GROUP_PATH_DEPTH = 16;
inline constexpr U32 NAV_GROUP_PATH_NAME_BYTES = 20;
inline constexpr U16 NAV_GROUP_ROWS_SHOWN = 6;
inline constexpr U16 NAV_GROUP_NO_HIGHLIGHT = 0xFFFF;
// Walk bounds against a damaged store: steps up a parent chain.
inline constexpr U32 NAV_GROUP_PARENT_STEPS = NAV_WAYPOINT_SLOTS;

struct NAV_GROUP_STATE {
    GROUP_MGR_INPUT_STATE eInputState;
    GROUP_MGR_MODE eMode;
    BOOLEAN bWindowUp;
    U16 u16CurrentGroupID;
    U16 u16ParentGroupID;
    U16 u16CurrentEditGroupID;
    U16 au16ListIDs[NAV_GROUP_LIST_MAX];
    U16 u16ListCount;
    U16 au16CurrentParentID[NAV_GROUP_LIST_MAX];
    U16 au16CurrentGrandParentID[NAV_GROUP_LIST_MAX];
    U16 au16ShowItemIDs[NAV_GROUP_ROWS_MAX];
    U16 au16ShowCurrentParentID[NAV_GROUP_LIST_MAX];
    U16 u16FirstShowItemIndexInList;
    U16 u16ShowItemsCount;
    U16 u16MaxShowItems;
    U16 u16HighlightIndex;
    char aacGroupPath[NAV_GROUP_PATH_DEPTH][NAV_GROUP_PATH_NAME_BYTES];
    U16 u16CurrentGroupPathDepth;
    char acInstructionText[256];
    char acHighSelectionBarText[64];
    char acLowSelectionBarText[64];
    U16 u16NewMarkedWpUid;
    SORTBY_ORDER eSortByOrder;
    S16 s16SortByMenuSelection;
    U16 u16HighLightSearchResultListIndex;
    U16 u16SearchResultListCount;
    U32 au32GroupEditUndoList[NAV_GROUP_LIST_MAX];
    U32 u32GroupEditUndoListCount;
    GROUP_MGR_MULTI_SELECT_MODE eMultiSelectMode;
    void (*pfnMultiSelectDone)(void);
    U16 u16SelectedCount;
    void (*pfnNavConfYes)(void);
    void (*pfnNavConfNo)(void);
};

extern NAV_GROUP_STATE g_tNavGroup;

// Item kinds (a track of another unit is no kind).
NAV_ITEM_KIND T_NAV_GROUP_eItemKind(U16 u16Uid);
// The item's name copied into pOut (terminated inside u32Bytes, both text
// forms); empty for no item.
void T_NAV_GROUP_vCopyItemName(U16 u16Uid, char *pOut, U32 u32Bytes);
// Re-enters the directory shown (group or route), highlighting the item.
void T_NAV_GROUP_bEnterDirectory(U16 u16Highlight);
void T_NAV_GROUP_vGenerateGroupPath(U16 u16Group);
void T_NAV_GROUP_vGetRootPath(void);
void T_NAV_GROUP_vExitMainWindow(void);
// Copies the rows on screen from the list at the current top index.
void T_NAV_GROUP_vFillRows(void);
// Lock of the window state: RES_NAV_EDIT, then RES_NAV_DATA.
void T_NAV_GROUP_vLockState(void);
void T_NAV_GROUP_vUnlockState(void);
void T_NAV_GROUP_vClick(BOOLEAN bGood);
void T_NAV_GROUP_vRedraw(void);

// ---- Sorting.
// One entry of the sort: the item's uid and its key for the order.
struct CMP_DATA {
    union {
        U8 u8Buff;
        U32 u32Buff;
        float fBuff;
    } puff;
    U16 u16ListIDs;
    char acName[32]; // the name, copied and terminated (both text forms)
};
// Sorts the list shown by the order in force; entries without a key and the
// root group are left out.
void T_NAV_GROUP_vSortByOrder(void);
void T_NAV_GROUP_vSortListBy(U16 *pu16List, U16 *pu16Count, SORTBY_ORDER eOrder);
// The comparisons: below 0 puts x first.
int T_NAV_GROUP_iCmpA2Z(const CMP_DATA *x, const CMP_DATA *y);
int T_NAV_GROUP_iiCmpZ2A(const CMP_DATA *x, const CMP_DATA *y);
int T_NAV_GROUP_iCmpNewest(const CMP_DATA *x, const CMP_DATA *y);
int T_NAV_GROUP_iCmpOldest(const CMP_DATA *x, const CMP_DATA *y);
int T_NAV_GROUP_iCmpDistance(const CMP_DATA *x, const CMP_DATA *y);
int T_NAV_GROUP_iCmpIcon(const CMP_DATA *x, const CMP_DATA *y);
int T_NAV_GROUP_iAlphabetCmp(const char *pcX, const char *pcY);
// Distance from the boat ("ILAT", "ILON"; (0, 0) without them) in the
// user's distance unit ("SUDS").
void T_NAV_GROUP_vCalDistance(S32 x, S32 y, double *pdOut);
void T_NAV_GROUP_vCalGroupDistance(U16 u16Group, double *pdOut);

// ---- Drawing (the layer's draw function and the frame below the popups).
void T_NAV_GROUP_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_NAV_GROUP_vDrawMainFrame(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Steps the later parts of the window provide (weak stand-ins until they
// land, in standin_navscreens.cpp).
void T_NAV_GROUP_vComputeChartScale(void);
BOOLEAN T_NAV_GROUP_bPopupActive(void);
BOOLEAN T_NAV_GROUP_bPopupHandleKeys(const MSG_KEY_CHANGE *pKey);
// Runs the exit function of a shown note: TRUE when it wants a redraw; FALSE
// when no note is shown.
BOOLEAN T_NAV_GROUP_bDismissNote(void);
void T_NAV_GROUP_vOpenPopup(NAV_GROUP_MENU eMenu);
void T_NAV_GROUP_vOpenMultiSelectPopup(U16 u16Uid);
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 nCountdown);
void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(const char *pcText, S32 nCountdown);
BOOLEAN T_NAV_GROUP_bLowSelectionBarHandleKeys(U32 u32Key, CURSOR_POSITION eCursor);
void T_NAV_GROUP_vExitSearch(void);
void T_NAV_GROUP_vDiscardChangesConfirm(void);
void T_NAV_GROUP_vRemoveItemConfirm(void);
void T_NAV_GROUP_vSelectItem(U16 u16Uid);
BOOLEAN T_NAV_GROUP_bItemSelected(U16 u16Uid, U16 u16Directory, U16 u16Parent);
// The identifiers remembered by a confirmed export, handed out once.
SELECT_EXPORT_DATA *T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut);
// Draws the open note, then the open popup, over the frame.
void T_NAV_GROUP_vDrawPopups(BITMAP *pBitmap);
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(U16 u16ListIndex, U32 u32Up);
void T_NAV_GROUP_vEditWaypointSettingsDiag(void);
void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable);
