// The navigation edit dialogs: small modal dialogs the navigation menus open
// over any view (current-track looks, saved-track defaults, the AIS limits
// and the AIS target list). At most one is open; one state variable says
// which, one layer (NAV_EDIT_LAYER) draws it, one key function takes its
// keys, and RES_NAV_EDIT (before RES_NAV_DATA and RES_AIS_DATA) guards it all.
// Also the helpers the other navigation screens share: the title box, the
// scroll tab, the localized built-in waypoint type names of the Asian
// languages, and the stepping through a language's alphabet.
#pragma once

#include "g_fonts.h"
#include "g_string.h"
#include "g_types.h"
#include "u_keyboard.h"
#include "u_lang.h"
#include "u_view.h"

enum NAV_EDIT_STATE : U32 {
    NAV_EDIT_NONE = 0,
    NAV_EDIT_SELECT_TRACK = 1,
    NAV_EDIT_CURRENT_TRACK_APPEARANCE = 2,
    NAV_EDIT_TRACK = 3,
    NAV_EDIT_TRACK_DEFAULT = 4,
    NAV_EDIT_SELECT_WAYPOINT = 5,
    NAV_EDIT_WAYPOINT = 6,
    NAV_EDIT_SELECT_ROUTE = 7,
    NAV_EDIT_ROUTE = 8,
    NAV_EDIT_ROUTE_INFO = 9,
    NAV_EDIT_AIS_CPA_LIMIT = 10,
    NAV_AIS_LIST = 11,
    NAV_EDIT_SELECT_TWR_POINT = 12,
    NAV_EDIT_SELECT_TWR_POINT_ACTION = 13,
};

// One built-in waypoint type: its localized name and its 16-bit code
// (0xFDD0 + index); {nullptr, 0xFDFF} ends the table.
struct CHINESE_WPT_TYPE {
    const ARRAY_OF_STRING_PTRS *sName;
    U16 u16Id;
};
inline constexpr U32 NAV_EDIT_WPT_TYPES = 31; // the records, terminator included

// ---- The frame.
// TRUE when an open dialog consumed the key (a redraw has been requested).
BOOLEAN T_NAV_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_NAV_EDIT_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// Closes any dialog and writes the default picker order "SNWS" = 0.
void T_NAV_EDIT_vReset(U32 u32Priority);
// Closes the open dialog; the caller holds RES_NAV_EDIT.
void T_NAV_EDIT_vResetState(void);
void T_NAV_EDIT_vResetState_PointAction(void);
// The open dialog (for the tests and the task's status).
NAV_EDIT_STATE T_NAV_EDIT_eState(void);

// ---- Drawing helpers shared by the dialogs.
void T_NAV_vDrawTitleBox(BITMAP *pBitmap, const ARRAY_OF_STRING_PTRS *pTitle, U32 nLang);
void T_NAV_vDrawTitleBoxString(BITMAP *pBitmap, G_TEXT title);
void T_NAV_vDrawScrollTab(BITMAP *pBitmap, const POINT *pAnchor, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown);
void T_NAV_vDrawMoreDownTab(BITMAP *pBitmap, const POINT *pAnchor, BOOLEAN bUp, BOOLEAN bDown);
void T_NAV_EDIT_vDrawBoldBox(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                             U32 u32LineWidth);

// ---- Built-in waypoint type names (index below NAV_EDIT_WPT_TYPES).
const CHINESE_WPT_TYPE *T_NAV_EDIT_sGetChineseWyptType(U8 index);
// The record index of a code; the terminator's index when it is no type code.
U8 T_NAV_EDIT_u8GetChineseWyptIndex(U16 u16Code);
void T_NAV_EDIT_vPutChineseWypt(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                                U16 u16WayPointId);
U32 T_NAV_EDIT_u32GetWidthChineseWypt(const FONT_DEF *pFont, U16 u16WayPointId);
// Draws a stored name (narrow or wide, in place widened); the anchor moves
// 3 pixels up in the caller's point. A name that would pass the clip
// rectangle's right edge is not drawn at all.
void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                                      char *pString);
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF *pFont, G_TEXT name);

// ---- Alphabet stepping of the name editors.
U16 T_NAV_u16NextWCharInAlphabet(U32 nLang, U16 cThis);
U16 T_NAV_u16PrevWCharInAlphabet(U32 nLang, U16 cThis);
char T_NAV_cNextCharInAlphabet(U32 nLang, char cThis);
char T_NAV_cPrevCharInAlphabet(U32 nLang, char cThis);

// Case-insensitive compares (only 'A'..'Z' fold): 1, -1 or 0.
S32 T_NAV_EDIT_s32StrcmpIgnoreCase(const char *s1, const char *s2);
S32 T_NAV_EDIT_s32StrncmpIgnoreCase(const char *s1, const char *s2, U32 u32Length);

// ---- Track looks.
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);
// Answers of the "Save Changes?" question (message box task).
void T_NAV_vECTSave(void);
void T_NAV_vEDTSave(void);
void T_NAV_vETCancel(void);

// ---- AIS limits and target list.
void T_NAV_EDIT_vAisLimitsSetUp(void);
void T_NAV_vAisLimitsSave(void);
void T_NAV_vAisLimitsCancel(void);
void T_NAV_EDIT_vAisLimitsSaveTCPAUsingCheckKey(void);
// FALSE when AIS is off or no target is known.
BOOLEAN T_NAV_vAisTargetListSetup(void);
void T_NAV_vAisRenderTargetList(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Waypoint field editor, route picker, route editor and route info
// page. Nothing in the unit opens them yet. The titles and the picker's
// question are language texts; the done operations take the waypoint slot
// or route number and may be null.
typedef void (*NAV_EDIT_ITEM_DONE)(U32 u32Item);
typedef void (*NAV_ROUTE_CHOSEN)(U16 u16Route, BOOLEAN bReverse);
// Opens the field editor on a stored waypoint; a slot outside the store or
// one that holds no waypoint (a free or group slot) opens nothing.
void T_NAV_EDIT_vEditWaypointSetup(U32 nIndex, NAV_EDIT_ITEM_DONE pSave, NAV_EDIT_ITEM_DONE pCancel,
                                   const ARRAY_OF_STRING_PTRS *pTitle);
void T_NAV_vEditWaypointRender(BITMAP *pBitmap);
// "Save Changes?" answers; the save refuses (bad click, editor open) while
// a changed position text does not parse.
void T_NAV_vEWSaveCommon(void);
BOOLEAN T_NAV_bEWSave(void);
void T_NAV_vEWSave(void);
void T_NAV_vEWCancel(void);
// FALSE (nothing opened) when no route is stored.
BOOLEAN T_NAV_EDIT_bSelectRouteSetup(BOOLEAN bAskDirection, NAV_ROUTE_CHOSEN pSelect,
                                     const ARRAY_OF_STRING_PTRS *pConfirmation, const ARRAY_OF_STRING_PTRS *pTitle);
void T_NAV_vSelectRouteRender(BITMAP *pBitmap);
void T_NAV_vSRSelect(void);
void T_NAV_vSRCancel(void);
// Opens the route editor on a route number (below 50; others open nothing).
void T_NAV_EDIT_vEditRouteSetup(U32 nIndex, NAV_EDIT_ITEM_DONE pSave, NAV_EDIT_ITEM_DONE pCancel,
                                const ARRAY_OF_STRING_PTRS *pTitle);
void T_NAV_vEditRouteRender(BITMAP *pBitmap);
BOOLEAN T_NAV_vEditRouteHandleKeys(const MSG_KEY_CHANGE *pMsg);
void T_NAV_vERSave(void);
void T_NAV_vERCancel(void);
// Opens the read-only page of a route number (below 50; others open nothing).
void T_NAV_EDIT_vRouteInfoSetup(U32 nIndex, const ARRAY_OF_STRING_PTRS *pTitle);
void T_NAV_vRouteInfoRender(BITMAP *pBitmap);

// ---- Track picker and track editor (nothing in this unit opens them).
// FALSE, and nothing opened, when there is no saved track.
BOOLEAN T_NAV_EDIT_bSelectTrackSetup(void (*pSelect)(U32), const ARRAY_OF_STRING_PTRS *pConfirmation,
                                     const ARRAY_OF_STRING_PTRS *pTitle);
void T_NAV_EDIT_vEditTrackSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32),
                                const ARRAY_OF_STRING_PTRS *pTitle);
// Answers of the track picker's question and the editor's "Save Changes?".
void T_NAV_vSTSelect(void);
void T_NAV_vSTCancel(void);
void T_NAV_vETSave(void);
void T_NAV_vSelectTrackRender(BITMAP *pBitmap);
void T_NAV_vEditTrackRender(BITMAP *pBitmap);

// ---- Waypoint and point pickers: drawing (RES_NAV_EDIT held) and the
// answers of their questions (message box task).
void T_NAV_vSelectWaypointRender(BITMAP *pBitmap);
void T_NAV_vSWSelect(void);
void T_NAV_vSWCancel(void);
void T_NAV_vSelectTWRPoint(void);
void T_NAV_vSelectTWRPointAction(void);
