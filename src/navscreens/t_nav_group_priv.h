// State and steps of the waypoint management window shared by its modules
// (key dispatch, item lists, and the parts built around them). The state is
// file-scope data for the whole process; every change to it is made under
// RES_NAV_DATA (RES_NAV_EDIT first), which the drawing holds for a frame.
#pragma once

#include "t_chart_popup.h"
#include "t_nav_group.h"
#include "t_nav_group_copy.h"
#include "t_nav_group_names.h"
#include "t_nav_group_visible.h"
#include "t_nav_target_grid.h"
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
    GROUP_MULTI_SELECT_EXPORT,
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
    NAV_MENU_OPTIONS,                     // s_MenuNew (the lower bar)
    NAV_MENU_MSB_OPEN,                    // s_MenuMSBOpen, then Select or Deselect
    NAV_MENU_MSB_OPEN_FOR_DUPLICATE,      // s_MenuMSBOpenForDuplicate
    NAV_MENU_MSB_SELECT_FOR_SHARE_OR_LOCK,   // s_MenuMSBSelectForShareOrLock
    NAV_MENU_MSB_DESELECT_FOR_SHARE_OR_LOCK, // s_MenuMSBDeselectForShareOrLock
    NAV_MENU_COUNT,
};

// ---- Popups: menus and notes laid over the list.
enum GROUP_MGR_MENU_ITEM_STATE : U8 {
    GROUP_MGR_MENU_ITEM_STATE_IDLE = 0,
    GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED = 1,
    GROUP_MGR_MENU_ITEM_STATE_EXPANDED = 2,
};

struct GROUP_MGR_MENU_ITEM {
    GROUP_MGR_MENU_ITEM_STATE status;
    const char *const *strName;
    GROUP_MGR_MENU_ITEM *parent;
    GROUP_MGR_MENU_ITEM *first_child;
    void (*p2Function)(U32);
    GROUP_MGR_MENU_ITEM *last;
    GROUP_MGR_MENU_ITEM *next;
};

struct POPUP_WINDOW {
    const char *const *strTitle;
    BOOLEAN bActive;
    POINT ptAnchor;
    S32 nWidth, nHeight;
    const char *ppStrFooter;
    void (*pDrawFunc)(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
    BOOLEAN (*pKeyHandleFunc)(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey);
    void (*pDestoryFunc)(POPUP_WINDOW *pPopup);
    void *pData;
};

struct POPUP_MENU_WINDOW {
    POPUP_WINDOW parent;
    GROUP_MGR_MENU_ITEM *pMenu;
    BOOLEAN bVeticalCentered;
    void *pData;
};

struct POPUP_ALARMWINDOW {
    POPUP_WINDOW parent;
    const char *pStrMessage;
    U32 nUINoteCountdown;
    BOOLEAN (*pExitHandleFunc)(void);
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
    // Popups: the open menu (or dialog) and the open note; the anchor at
    // which the drawing last put the highlighted row's or the bar's menu.
    POPUP_WINDOW *pPopupWindow;
    POPUP_ALARMWINDOW *pPopupAlarmWindow;
    POINT ptItemListRightClickMenu;
    U32 u32NavTimerCount;
    // The selection: entry k is (item, directory, the directory's parent).
    U16 au16SelectedIDs[NAV_GROUP_LIST_MAX];
    U16 au16SelectedIDParents[NAV_GROUP_LIST_MAX];
    U16 au16SelectedIDGrandparents[NAV_GROUP_LIST_MAX];
    BOOLEAN abSelectedWaypointInRoute[NAV_ROUTE_WAYPOINTS];
    BOOLEAN bCutSelectedItems;
    // The chart preview of the highlighted row: its items and centre.
    U16 au16ShowGroupListIDs[NAV_GROUP_LIST_MAX];
    U16 u16ShowGroupListCount;
    U16 au16ItemsToDisplayOnChart[NAV_GROUP_LIST_MAX + 1];
    POINT positionChartCenter;
};

extern NAV_GROUP_STATE g_tNavGroup;

// The item of the highlighted row; 0xFFFF with none.
U16 T_NAV_GROUP_u16HighlightedItem(void);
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

// ---- Popup menus, notes and confirmations.
void T_NAV_GROUP_vComputeChartScale(void);
BOOLEAN T_NAV_GROUP_bPopupActive(void);
// Drops a menu or note left open when the window was shut without its keys.
void T_NAV_GROUP_vClosePopups(void);
BOOLEAN T_NAV_GROUP_bPopupHandleKeys(const MSG_KEY_CHANGE *pKey);
// Runs the exit function of a shown note: TRUE when it removed one.
BOOLEAN T_NAV_GROUP_bDismissNote(void);
// Opens a menu tree at the highlighted row's anchor (the Options menu at the
// lower bar's).
void T_NAV_GROUP_vOpenPopup(NAV_GROUP_MENU eMenu);
void T_NAV_GROUP_vOpenMultiSelectPopup(U16 u16Uid);
// The first entry of a menu tree (tests and the drawing name menus by it).
GROUP_MGR_MENU_ITEM *T_NAV_GROUP_pMenuHead(NAV_GROUP_MENU eMenu);
// The record of the open menu popup.
POPUP_MENU_WINDOW *T_NAV_GROUP_pMenuWindow(void);
BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey);
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 nCountdown);
void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(const char *pcText, S32 nCountdown);
BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void);
// Queues a titled yes/no box whose yes answer runs pfnYes under the window's
// lock (through T_NAV_GROUP_vNavConfYes).
void T_NAV_GROUP_vAskConfirm(const char *const *ppcQuestion, void (*pfnYes)(void));
void T_NAV_GROUP_vNavConfYes(void);
void T_NAV_GROUP_vNavConfNo(void);
void T_NAV_GROUP_vExitDialog(POPUP_WINDOW *pPopup);
// Takes the keys and the window's layer (drawn by pfnRender) for every view.
void T_NAV_GROUP_vRegisterDialog(void (*pfnRender)(BITMAP *, WINDOW_SPECIFICATION *));
// The navigation task's one-second tick for notes (through its screen hooks).
void T_NAV_vHandleUpdateNAVUITimer(void);

// ---- Item actions (menu actions take one argument they do not read).
void T_NAV_GROUP_vWaypointGoTo(U32);
void T_NAV_GROUP_vWaypointTarget(U32);
void T_NAV_GROUP_vWaypointGrid(U32);
void T_NAV_GROUP_vWaypointCursorTo(U32);
void T_NAV_GROUP_vDeleteWaypointEX(U32);
void T_NAV_GROUP_vDeleteRouteEX(U32);
void T_NAV_GROUP_vDeleteTrackEX(U32);
void T_NAV_GROUP_vDeleteGroupEX(U32);
void T_NAV_GROUP_vDeleteAllInstancesWaypoint(U32);
void T_NAV_GROUP_vDeleteAllInstancesRoute(U32);
void T_NAV_GROUP_vDeleteAllInstancesTrack(U32);
void T_NAV_GROUP_vDupicateRoute(U32);
void T_NAV_GROUP_vDupicateTrack(U32);
void T_NAV_GROUP_vMoveGroup(U32);
void T_NAV_GROUP_vMoveRoute(U32);
void T_NAV_GROUP_vMoveTrack(U32);
void T_NAV_GROUP_vSetAsDefaultGroup(U32);
void T_NAV_GROUP_vDeleteWaypoint(void);
void T_NAV_GROUP_vDeleteRoute(void);
void T_NAV_GROUP_vDeleteTrack(void);
void T_NAV_GROUP_vDeleteGroup(void);
void T_NAV_GROUP_vRemoveItemConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm(void);
void T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm(void);

// ---- Selection.
void T_NAV_GROUP_vSelectItem(U32 u32Unused);
BOOLEAN T_NAV_GROUP_bItemSelected(U16 u16Uid, U16 u16Directory, U16 u16Parent);
void T_NAV_GROUP_vPackList(void);

// ---- Chart preview of the highlighted row.
void T_NAV_GROUP_vShowGroupList(U16 u16Group);
void T_NAV_GROUP_vComputeCenterPosition(POINT *pCentre, POINT *pLowerLeft, POINT *pUpperRight);
// Fills the items and the centre for this frame by the highlighted row's
// kind; FALSE when the row's kind has no chart.
BOOLEAN T_NAV_GROUP_bPreviewItems(void);

// ---- Drawing of the popups.
void T_NAV_GROUP_vDrawPopups(BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_bMenuDraw(BITMAP *pBitmap, GROUP_MGR_MENU_ITEM *pItem, POINT ptAnchor);
void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
void T_NAV_GROUP_vDrawAlarmMessage(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
void T_NAV_GROUP_vDrawAlarmMessageLeft(POPUP_WINDOW *pPopup, BITMAP *pBitmap);

// ---- Steps of the other navigation screens, and the plotter's and
// navigation task's operations the window hands over to.
BOOLEAN T_NAV_GROUP_bLowSelectionBarHandleKeys(U32 u32Key, CURSOR_POSITION eCursor);
void T_NAV_GROUP_vExitSearch(void);
void T_NAV_GROUP_vDiscardChangesConfirm(void);
// The identifiers remembered by a confirmed export, handed out once.
SELECT_EXPORT_DATA *T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut);
void T_NAV_GROUP_vEditWaypointSettingsDiag(void);
// Menu entries of later screens: each gives the bad click until it lands.
// One list per screen, so each goes with its screen.

// ---- Multi-selection, clipboard and paste.
// Starting a selection (the entries of "Select Multiple and . . .").
void T_NAV_GROUP_vSelectMultipleAndDelete(U32);
void T_NAV_GROUP_vSelectMultipleAndExport(U32);
void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32);
void T_NAV_GROUP_vSelectMultipleAndMove(U32);
void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32);
// "Select All and. . .".
void T_NAV_GROUP_vSelectAllAndDelete(U32);
void T_NAV_GROUP_vSelectAllAndExport(U32);
void T_NAV_GROUP_vSelectAllAndDeleteShared(U32);
// The clipboard: one highlighted item, or the selection, made ready to
// paste; the paste into the directory shown.
void T_NAV_GROUP_vCopyHighlightedItem(U32);
void T_NAV_GROUP_vCutHighlightedItem(U32);
void T_NAV_GROUP_vCopySelectedItems(U32);
void T_NAV_GROUP_vCutSelectedItems(U32);
void T_NAV_GROUP_vPasteSelectedItems(void);
// Deleting the selection: the question, its answers, and the plain delete.
void T_NAV_GROUP_vDeleteSelectedConfirm(void);
void T_NAV_GROUP_vDeleteSelectedItemsEx(void);
void T_NAV_GROUP_vCancelDeleteSelectedItemsEx(void);
void T_NAV_GROUP_vDeleteSelectedItems(U32);
// Export: the question and its answers (the identifiers are handed out by
// T_NAV_GROUP_vExportSelectedDataItems).
void T_NAV_GROUP_vExportSelectedItems(void);
void T_NAV_GROUP_vDoExportSelectedItems(void);
void T_NAV_GROUP_vCancelExportSelectedItems(void);
// A new icon for the selected waypoints (the icon dialog and its answers),
// and the icon-only dialog for waypoints and groups.
void T_NAV_GROUP_vSetWaypointIconForSelectedItems(void);
void T_NAV_GROUP_vSaveWaypointIconForMultiSelect(void *pData, U32 u32Index);
void T_NAV_GROUP_vCancelWaypointIconForMultiSelect(U32 u32Index);
void T_NAV_GROUP_vSetIconOfSelectedItems(U32);
void T_NAV_GROUP_vDoSetIconOfSelectedItems(U8 *pu8Icon);
// A text of the current language copied whole into a window buffer (either
// text form; the last two bytes stay zero).
void T_NAV_GROUP_vCopyLangText(char *pOut, U32 u32Bytes, const char *const *ppcText);
// A line of the window's own text (caption, bar, instruction line, note)
// being built in the current text form: 16-bit big-endian in the 16-bit
// languages, where no part may go through an 8-bit formatter. The buffer
// always stays terminated in either form.
struct NAV_TEXT_LINE {
    char *pcOut;  // the line's buffer
    U32 u32Bytes; // its size
    U32 u32At;    // bytes written so far
};
// Clears the buffer and starts a line in it.
void T_NAV_GROUP_vTextStart(NAV_TEXT_LINE *pLine, char *pcOut, U32 u32Bytes);
// Appends a text already in the current form (a language text, a line).
void T_NAV_GROUP_vTextAdd(NAV_TEXT_LINE *pLine, const char *pcText);
// Appends a text of the current language.
void T_NAV_GROUP_vTextAddLang(NAV_TEXT_LINE *pLine, const char *const *ppcText);
// Appends an 8-bit literal or number, widened in a 16-bit language.
void T_NAV_GROUP_vTextAddNarrow(NAV_TEXT_LINE *pLine, const char *pcNarrow);
// Appends an item's stored name (an 8-bit name widened in a 16-bit
// language); nothing for no item.
void T_NAV_GROUP_vTextAddName(NAV_TEXT_LINE *pLine, U16 u16Uid);
// The characters of the line so far.
U32 T_NAV_GROUP_u32TextChars(const NAV_TEXT_LINE *pLine);
// The lower bar "Save <name>" while a group or route is filled.
void T_NAV_GROUP_vSaveBarText(U16 u16Uid);
// "<Edit Route>: <name>, then select Save" (or the group's prompt) on the
// instruction line, and the lower bar "Save <name>".
void T_NAV_GROUP_vEditInstructionTexts(const char *const *ppcEdit, U16 u16Uid);
// The joining step: text of either form (bSourceWide) appended at *pu32At in
// the current form, a character at a time while one and the terminator fit.
void T_NAV_GROUP_vTextAppend(char *pcOut, U32 u32Bytes, U32 *pu32At, const char *pcText, BOOLEAN bSourceWide);
// Back to browsing after a selection's work: the directory shown entered
// again, or the default group when the work removed it.
void T_NAV_GROUP_vEndSelection(void);


// ---- Share, lock, show and hide.
enum CHANGE_ITEM_MODE : U8 {
    CHANGE_ITEM_TO_SHARE = 0,
    CHANGE_ITEM_TO_LOCK = 1,
    CHANGE_ITEM_TO_HIDE = 2,
    CHANGE_ITEM_TO_SHOW = 3,
};
// Menu and selection-done actions (the share and lock ones are in no menu).
void T_NAV_GROUP_vSelectMultipleAndShow(U32);
void T_NAV_GROUP_vSelectMultipleAndHide(U32);
void T_NAV_GROUP_vShowSelectedItems(U32);
void T_NAV_GROUP_vHideSelectedItems(U32);
void T_NAV_GROUP_vSelectAllAndShow(U32);
void T_NAV_GROUP_vSelectAllAndHide(U32);
void T_NAV_GROUP_vSelectMultipleAndShare(U32);
void T_NAV_GROUP_vSelectMultipleAndLock(U32);
void T_NAV_GROUP_vShareSelectedItems(U32);
void T_NAV_GROUP_vNoShareSelectedItems(U32);
void T_NAV_GROUP_vSelectAllAndShare(U32);
void T_NAV_GROUP_vSelectAllAndLock(U32);
// Sets (hide) or clears (show) one item's hide bit, or hides or shows a
// track; then asks for the visibility flags to be worked out again.
void T_NAV_GROUP_vHideOneItem(U16 u16Item);
void T_NAV_GROUP_vShowOneItem(U16 u16Item);
// Changes every item held directly by the group (not what lies in its child
// groups); -1 when a share or lock found the store full, 1 otherwise.
S32 T_NAV_GROUP_s32ChangeAllItemShareOrHide(U16 u16Group, CHANGE_ITEM_MODE eMode);
// Replaces the item's link in u16Parent by its counterpart of area
// bNotShared, deleting the item when it is linked nowhere else; -1 when the
// store had no room (the item keeps its link), 1 otherwise.
S32 T_NAV_GROUP_s32HandleShareLockSelectedItem(U16 u16Item, U16 u16Parent, BOOLEAN bNotShared);
// Waypoint dialogs (menu actions).
void T_NAV_GROUP_vNewWaypoint(U32);
void T_NAV_GROUP_vEditWaypoint(U32);
void T_NAV_GROUP_vSaveAsWaypoint(U32);
// "Edit Waypoint" for a waypoint of the chart, over any view.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U32 u32Slot);
// The layer of the dialogs opened outside the window: the dialog alone.
void T_NAV_GROUP_vWaypointSettingsRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Search: the "Search By" dialogs, the walk over the tree that fills the
// list with the matches, and the result menu's actions.
enum SEARCHBY_MENU_MODE : U8 {
    SEARCHBY_NAME = 0,
    SEARCHBY_DATE = 1,
    SEARCHBY_DISTANCE = 2,
    SEARCHBY_ICON = 3,
    SEARCHBY_ICON_CATEGORY = 4,
};
// Room for a date or name in the 16-bit form as well (two bytes a character
// and a two-byte terminator).
inline constexpr U32 NAV_SEARCH_DATE_BYTES = 40;
inline constexpr U32 NAV_SEARCH_NAME_BYTES = 32;
// One set of search criteria, or one item's values to compare with them.
struct SEARCHBYMODE {
    U8 u8Status;                          // not used by the search
    double fDistance;                     // the item's distance from the boat, nautical miles
    double fDistanceMin;                  // lower distance limit, nautical miles
    double fDistanceMax;                  // upper limit; ignored unless above the lower one
    U8 u8Icon;                            // icon number (an index into the "All" list in a dialog's record)
    U16 u16Depth;                         // not used by the search
    char sDateTime[NAV_SEARCH_DATE_BYTES]; // date text in the current date format and text form
    POINT pt;                             // not used by the search
    char sName[NAV_SEARCH_NAME_BYTES];    // name text in the current text form
    U8 u8IconCategory;                    // ICONCATEGORY_MENU value, 0 every category
};
struct POPUP_EDIT_WINDOW;
void T_NAV_GROUP_vSearchByName(U32);
void T_NAV_GROUP_vSearchByDate(U32);
void T_NAV_GROUP_vSearchByDistance(U32);
void T_NAV_GROUP_vSearchByIcon(U32);
void T_NAV_GROUP_vSearchByIconCategory(U32);
BOOLEAN T_NAV_GROUP_bUpdateSearch(POPUP_EDIT_WINDOW *pEditWin);
void T_NAV_GROUP_vSearchData(void *pData, U32 nIndex);
void T_NAV_GROUP_vRecursionGetData(U16 indexGroup, U16 u16Parentindex, SEARCHBY_MENU_MODE ByMode);
BOOLEAN T_NAV_GROUP_vComparionData(const SEARCHBYMODE *pData, SEARCHBY_MENU_MODE ByMode);
BOOLEAN T_NAV_GROUP_vComparionIconCategoryData(U8 u8Icon, U8 u8Category);
// Case-blind substring search in the current text form, and in 8-bit text:
// the first match of pStrTofind in pstrSource, or null.
const char *U_WSTRING_pw_stristr(const char *pstrSource, const char *pStrTofind);
const char *stristr(const char *pstrSource, const char *pStrTofind);
void T_NAV_GROUP_vSearchJumpTo(U32);
void T_NAV_GROUP_vSearchDeleteEX(U32);
void T_NAV_GROUP_vSearchDelete(void);
// The criteria of the search in progress (tests read them).
const SEARCHBYMODE *T_NAV_GROUP_pSearchCriteria(void);

// ---- Waypoint settings and the icon of a mark.
struct WAYPOINT_SETTINGS {
    U8 u8DefaultWaypointIcon; // icon number of new waypoints ("SWDI")
    BOOLEAN s_bTurnOnSelection; // marking asks for an icon ("STOS")
};
struct WAYPOINT_ICON {
    U8 u8WaypointIconUsed; // icon number chosen
};
// "Waypoint Settings" over any view (the navigation menu's action).
void T_NAV_GROUP_vWaypointSettings_Setup(void);
// "New Waypoint Icon" for a mark at the cursor (or boat), or at the boat.
void T_NAV_GROUP_vSelectWaypointIconForMark(void);
void T_NAV_GROUP_vSelectWaypointIconForVesselMark(void);
BOOLEAN T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey);
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointSettings(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveWaypointSettings(void *pData, U32 u32Index);
// Also the update of the selection's "Set Waypoint Icon" dialog.
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveWaypointIcon(void *pData, U32 u32Index);
// The nine names of the icon categories ("All" first), and whether an icon
// number is in a category's list (every icon is in "All").
const char *const *const *T_NAV_GROUP_ppIconCategoryNames(void);
inline constexpr U16 NAV_ICON_CATEGORY_COUNT = 9;
BOOLEAN T_NAV_GROUP_bIconInCategory(U16 u16Icon, U8 u8Category);
// The category the waypoint information shows for an icon: the first named
// category that lists it, else 0 ("All").
void T_NAV_GROUP_vSelectIconCategoryforHighlightedWaypoint(U16 u16Icon, U8 *pu8Category);

// ---- Route info and route editing.
// Menu actions: "Add/Remove" on a group or a route, "Reorder" and "Delete"
// inside a route, "Travel" > "Forward" / "Reverse", and the route's "Info".
void T_NAV_GROUP_vAddRemoveGroup(U32);
void T_NAV_GROUP_vAddRemoveRoute(U32);
void T_NAV_GROUP_vRouteEditReorder(U32);
void T_NAV_GROUP_vRouteEditDelete(U32);
void T_NAV_GROUP_vTravelRouteForward(U32);
void T_NAV_GROUP_vTravelRouteReverse(U32);
void T_NAV_GROUP_vRouteInfo(U32);
// Moves the waypoint at list position u16ListIndex of the route shown one
// place up (u32Up 1) or down (0) in the store's record (memory only until
// the edit is saved) and refreshes the list.
void T_NAV_GROUP_vRouteEditChangeWaypointOrder(U16 u16ListIndex, U32 u32Up);
// The route as it was before an Add/Remove or Reorder edit of it began is
// kept in the edit engine's state (g_tNavEdit): what "Exit and Discard?"
// writes back.

// The route information popup: the route's waypoints with the bearing and
// distance of every leg. Kept under RES_NAV_DATA (the key path and the
// drawing hold it); it stays after the popup closes, until the next opening.
inline constexpr U16 NAV_ROUTE_INFO_ROWS = 6;
struct NAV_ROUTE_INFO_STATE {
    U16 u16CurrentGroupIDForRouteInfo;                   // route shown, 0xFFFF none
    U16 au16ListIDsForRouteInfo[NAV_GROUP_LIST_MAX];     // its waypoint slots in route order
    U16 u16ListCountForRouteInfo;                        // waypoint count + 1
    U16 u16HighlightIndexForRouteInfo;                   // highlighted row among the visible ones
    U16 u16FirstShowItemIndexInListForRouteInfo;         // waypoint in the top visible row
    U16 u16ShowItemsCountForRouteInfo;                   // visible rows, at most 6
    double adBRGArray[NAV_ROUTE_WAYPOINTS];              // leg k (waypoint k to k + 1): bearing, degrees
    double adDTGArray[NAV_ROUTE_WAYPOINTS];              // leg k: distance, internal distance unit
    U32 u32RouteInfoWidth;                               // popup width as last drawn
    POINT ptFooterSize;                                  // footer box: popup width x 102
};
extern NAV_ROUTE_INFO_STATE g_tNavRouteInfo;
void T_NAV_GROUP_vRouteInfoWindowDraw(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
BOOLEAN T_NAV_GROUP_vRouteInfoHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey);

// Route, track and group dialogs (menu actions).
void T_NAV_GROUP_vNewGroup(U32);
void T_NAV_GROUP_vNewRoute(U32);
void T_NAV_GROUP_vEditGroup(U32);
void T_NAV_GROUP_vEditRoute(U32);
void T_NAV_GROUP_vSaveAsRoute(U32);
void T_NAV_GROUP_vEditTrack(U32);
void T_NAV_GROUP_vSaveAsTrack(U32);
// "Edit Route" for a route of the chart, over any view; FALSE when refused.
BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16Index);
