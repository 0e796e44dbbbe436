// The generic edit window of the waypoint management window: a titled box of
// rows (one per field), a footer and an action row. Every dialog of the
// window fills an array of fields and a window record and makes it the
// window's popup; keys, drawing, save and cancel are the engine's.
#pragma once

#include "t_nav_group_priv.h"

enum GROUP_MGR_EDIT_TYPE : U32 {
    EDIT_TYPE_INVALID = 0,
    EDIT_TYPE_SAVE = 10,
    EDIT_TYPE_STATIC = 32,
    EDIT_TYPE_00 = 48,
    EDIT_TYPE_01 = 49,
    EDIT_TYPE_03 = 51,
    EDIT_TYPE_05 = 53,
    EDIT_TYPE_07 = 55,
    EDIT_TYPE_09 = 57,
    EDIT_TYPE_ICON_ARRAY = 65,
    EDIT_TYPE_YESNO = 66,
    EDIT_TYPE_CHAR = 67,
    EDIT_TYPE_ICON = 73,
    EDIT_TYPE_STRING_LIST = 76,
    EDIT_TYPE_MIXED_CHAR = 77,
    EDIT_TYPE_COLOR = 79,
    EDIT_TYPE_NS = 83,
    EDIT_TYPE_TRACKSTYLE = 84,
    EDIT_TYPE_CHAR_U = 85,
    EDIT_TYPE_ICON_VAR = 86,
    EDIT_TYPE_EW = 87,
};

struct POPUP_EDIT_WINDOW;

struct EDIT_FIELD {
    const char *const *name; // label and identity; null ends the array
    S16 highlight;           // -1 not current, 0 row level, k: cursor on position k-1
    GROUP_MGR_EDIT_TYPE type;
    U16 string_len;
    char *value_string; // text buffer, or the one value byte
    const char *candidate_mask;
    S16 left_part_percent;
    BOOLEAN bInactive;
    void (*pHookDataFunc)(POPUP_EDIT_WINDOW *pWindow);
    const void *pDisplayList;
    U16 nDisplayList;
    BOOLEAN bDisabled;
};

struct POPUP_EDIT_WINDOW {
    POPUP_WINDOW parent;
    EDIT_FIELD *pEditFields;
    BOOLEAN bDirty;
    BOOLEAN (*pUpdateDataFunc)(POPUP_EDIT_WINDOW *pWindow);
    void (*pSaveFunc)(void *pData, U32 u32Index);
    void (*pCancelFunc)(U32 u32Index);
    void *pData;
    U16 u32Index;
    BOOLEAN bOutside;
    // A second footer line drawn above ppStrFooter; null for one line.
    const char *pcFooterLine2;
};

// Engine state the dialogs set.
struct NAV_EDIT_ENGINE_STATE {
    BOOLEAN bEditMenuChange; // the character editor is engaged
    BOOLEAN bMarkFlag;
    U32 bNewGroupCreated, bNewWaypointCreated, bNewRouteCreated;
    S32 s32OldGroupCount2Name;
    U8 u8SearchbyFlag;
    S16 s16SearchByIconCategorySelection;
    // What "Exit and Discard?" takes back while a group's or route's
    // contents are edited: the route as last saved (and its uid), a group
    // or route created just before (0xFFFF none) and the group the new
    // route was linked into.
    ROUTE tRouteBackupForEdit;
    U16 u16RouteIndexBackupForEdit = NAV_UID_NONE;
    U16 u16GroupIndexBackupForDelete = NAV_UID_NONE;
    U16 u16RouteIndexBackupForDelete = NAV_UID_NONE;
    U16 u16NewAddedItemParentGroupID = NAV_UID_NONE;
};
extern NAV_EDIT_ENGINE_STATE g_tNavEdit;

BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey);
void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW *pPopup, BITMAP *pBitmap);
U16 T_NAV_GROUP_cEditWindowStepValue(const EDIT_FIELD *pField, U16 u16Old, GROUP_MGR_EDIT_TYPE eType,
                                     BOOLEAN bForward);
void T_NAV_GROUP_vEditWindowSaveAndExit(void);
void T_NAV_GROUP_vEditWindowCancelAndExit(void);
// Fills the window record's engine part and makes it the current popup:
// the first selectable row current, the window clean, centred by its size.
void T_NAV_GROUP_vOpenEditWindow(POPUP_EDIT_WINDOW *pWindow, const char *const *ppTitle, S32 nWidth, S32 nHeight);

// Opens a dialog over the current view (the chart's edits) in the waypoint
// settings mode: the keys and the window's layer are taken only when the
// window does not hold them already, since the keyboard keeps every
// registration and the dialog's one release would leave the other behind.
void T_NAV_GROUP_vOpenEditWindowOverView(POPUP_EDIT_WINDOW *pWindow, const char *const *ppTitle, S32 nWidth,
                                         S32 nHeight);

// ---- Helpers of the dialogs' name rows and footers.
// Sets a name row's length and type for the language: 16-bit rows of
// u16WideLen 'U' positions in a Unicode language, else 8-bit rows of
// u16NarrowLen 'C' positions.
void T_NAV_GROUP_vSetNameRow(EDIT_FIELD *pField, U16 u16NarrowLen, U16 u16WideLen);
// The waypoint dialogs' name row: WAYPOINT_NAME_LEN 'C' positions in an
// 8-bit language; in Korean and Chinese WAYPOINT_NAME_WIDE_LEN 16-bit
// positions whose first is the waypoint type code ("MUUUUU"), in the other
// 16-bit languages as many 'U' positions.
inline constexpr U16 WAYPOINT_NAME_LEN = 11;
inline constexpr U16 WAYPOINT_NAME_WIDE_LEN = 5;
void T_NAV_GROUP_vSetWaypointNameRow(EDIT_FIELD *pField);
// TRUE for a row that holds 16-bit text.
BOOLEAN T_NAV_GROUP_bWideNameRow(const EDIT_FIELD *pField);
// A stored name (of either form, u32StoredBytes at most) into a name row's
// buffer in the current form: an 8-bit name is widened in a 16-bit language.
void T_NAV_GROUP_vNameToRow(const char *pcStored, U32 u32StoredBytes, char *pcRow, U32 u32RowBytes);
// What a name row showed when its dialog opened on a stored item. An edit
// whose row is as it opened keeps the item's stored name bytes: the row
// holds the name in the language's form and fewer characters than the field
// (an 8-bit name of 11 letters in a 5-position 16-bit row), so taking the
// row back would change the name the user left alone.
struct NAME_ROW_ORIGIN {
    char acRow[2 * NAV_TRACK_NAME_BYTES + 4]; // the row's bytes at the opening
    char acStored[NAV_TRACK_NAME_BYTES];      // the stored name's bytes it was filled from
    U32 u32StoredBytes;                       // their number; 0: the row has no stored origin
};
// Fills the row from a stored name (T_NAV_GROUP_vNameToRow) and notes it;
// a null name empties the row and notes no origin.
void T_NAV_GROUP_vStoredNameToRow(NAME_ROW_ORIGIN *pOrigin, const char *pcStored, U32 u32StoredBytes, char *pcRow,
                                  U32 u32RowBytes);
// Forgets the origin (a dialog for a new item, or a default name).
void T_NAV_GROUP_vForgetNameRowOrigin(NAME_ROW_ORIGIN *pOrigin);
// The row's name into a stored name of u32Bytes: the stored bytes the row
// opened with when it still holds them, else T_NAV_GROUP_vTakeNameText.
// TRUE when the row was as it opened.
BOOLEAN T_NAV_GROUP_bTakeRowName(const NAME_ROW_ORIGIN *pOrigin, const EDIT_FIELD *pRow, U32 u32RowBytes,
                                 char *pcOut, U32 u32Bytes);
// A name row's text into a stored name of u32Bytes: cleared, copied in the
// row's form (16-bit when bWide), trailing blanks removed down to the
// second character; a name of blanks only becomes one blank.
void T_NAV_GROUP_vTakeNameText(const char *pcRow, BOOLEAN bWide, char *pcOut, U32 u32Bytes);
// TRUE for the name a blank-only row leaves ("no name").
BOOLEAN T_NAV_GROUP_bNameIsBlank(const char *pcName);
// "Created: <time> <date>" of a date and time, in the language's text form.
void T_NAV_GROUP_vFormatCreatedLine(U32 u32DateTime, char *pcOut, U32 u32Bytes);
// "<count> <text>" (the track dialog's "Trackpoints" line), in the
// language's text form.
void T_NAV_GROUP_vFormatCountLine(U32 u32Count, const char *const *ppText, char *pcOut, U32 u32Bytes);
// Room for the creation line in a 16-bit language.
inline constexpr U32 NAV_FOOTER_LINE_BYTES = 160;

// ---- Route, track and group dialogs.
BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateSaveAsDataRoute(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateEditDataTrack(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateEditDataSaveAsTrack(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_bUpdateEditDataGroup(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveRouteHeader(void *pData, U32 u32Index);
void T_NAV_GROUP_vSaveAsRouteHeader(void *pData, U32 u32Index);
void T_NAV_GROUP_vSaveTrack(void *pData, U32 u32Index);
void T_NAV_GROUP_vDoSaveAsTrack(void *pData, U32 u32Index);
void T_NAV_GROUP_vSaveGroupHeader(void *pData, U32 u32Index);
void T_NAV_GROUP_vEditTrackStyleChange(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vUpdateGroupNameCounter(void);

// The working record of "Edit Track".
struct TRACK_INFO {
    TRACK_HEADER_V3 trackHeader;
    U8 u8TrackVisible; // 0 hidden, 1 visible
    U8 u8TrackStyle;   // TRACK_STYLE 0-3
    U8 u8TrackColor;   // the store's colour number
};

// The 8-bit character alphabet of the current language for name rows.
// The navigation edit dialogs own the per-language tables; until they are
// part of the program every 8-bit language uses the English one.
const char *T_NAV_GROUP_pcEditAlphabet(void);

// ---- Waypoint dialogs.
inline constexpr U16 NAV_ICON_DEFAULT_COUNT = 83;
extern const U16 ICONCATEGORY_DEFAULT_ARRAY[NAV_ICON_DEFAULT_COUNT];
U16 T_NAV_GROUP_u16FindIconIndexInCategory(U16 u16Icon);
void T_NAV_GROUP_vEditIconCategoryChange(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW *pWindow);
BOOLEAN T_NAV_GROUP_vUpdateSaveAsDataWaypoint(POPUP_EDIT_WINDOW *pWindow);
void T_NAV_GROUP_vSaveWaypoint(void *pData, U32 u32Index);
void T_NAV_GROUP_vWaypointSaveAs(void *pData, U32 u32Index);
// The dialog records (tests look into them).
POPUP_EDIT_WINDOW *T_NAV_GROUP_pWaypointDialog(void);
