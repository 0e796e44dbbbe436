// What the navigation edit dialogs' files share: the frame's opening step,
// the clicks, and each dialog's key handling and drawing, all called with
// RES_NAV_EDIT held.
#pragma once

#include "t_nav_edit.h"

namespace nav_edit {

// The current open state (caller holds RES_NAV_EDIT).
NAV_EDIT_STATE eState();
// Sets title and state; registers keys and layer unless a dialog is already
// open (it is replaced, its registrations reused). pfnRender null draws
// through T_NAV_EDIT_vRender. The caller holds RES_NAV_EDIT.
void vOpen(NAV_EDIT_STATE eNew, const ARRAY_OF_STRING_PTRS *pTitle, DRAW_FUNCTION pfnRender);
const ARRAY_OF_STRING_PTRS *pTitle();
void vClick(BOOLEAN bGood);
// The language's regular / bold 17-pixel and regular / bold 14-pixel faces.
const FONT_DEF *pFont17(U32 nLang);
const FONT_DEF *pBold17(U32 nLang);
const FONT_DEF *pFont14(U32 nLang);
// The left edge of a dialog of that width centred right of the data boxes.
S32 s32DialogLeft(U32 u32Width);
// Clamped read of a U32 setting; u32Default when it is missing.
U32 u32Setting(const char *pcKey, U32 u32Default, U32 u32Max);

// Asks "Save Changes?" through the message box task (answers run there).
void vAskSaveChanges(void (*pNo)(), void (*pYes)());

// Track looks (states 2 and 4).
BOOLEAN bTrackKeys(const MSG_KEY_CHANGE *pMsg);
void vTrackRender(BITMAP *pBitmap);
// AIS limits (state 10) and list (state 11).
BOOLEAN bAisLimitKeys(const MSG_KEY_CHANGE *pMsg);
void vAisLimitRender(BITMAP *pBitmap);
BOOLEAN bAisListKeys(const MSG_KEY_CHANGE *pMsg);
// A target left the table: recorded without a lock (the caller may hold
// RES_AIS_DATA) for the list's next draw or key.
void vNoteTargetRemoved(U32 nMMSI, S32 nIndex);

// The point picker (state 12).
BOOLEAN bPointPickerKeys(const MSG_KEY_CHANGE *pMsg);
void vPointPickerRender(BITMAP *pBitmap);

// What the tests look at: the AIS limits editor's row or value state, edit
// position and texts (8-bit or 16-bit as the dialog's language).
U32 u32AisLimitState();
S32 s32AisLimitPosition();
const char *pcAisLimitText(BOOLEAN bCpa);
// The target list's highlighted index, first row and remembered MMSI.
S32 s32AisListSel();
S32 s32AisListStart();
U32 u32AisListMmsi();
// The point picker's highlighted row (-1 the header), first row, entries and
// order.
S32 s32PointPickerPosition();
S32 s32PointPickerTop();
U32 u32PointPickerCount();
S32 s32PointPickerOrder();

} // namespace nav_edit

// ---- Waypoint field editor (state 6), route picker (7), route editor (8)
// and route info page (9).
#include "u_nav_twr.h"

namespace nav_edit {

BOOLEAN bWptEditKeys(const MSG_KEY_CHANGE *pMsg);
BOOLEAN bRoutePickerKeys(const MSG_KEY_CHANGE *pMsg);
BOOLEAN bRouteInfoKeys(const MSG_KEY_CHANGE *pMsg);

// What the tests look at: the field editor's state, edit position, working
// copy and position texts; the route picker's row and direction; the route
// editor's state, highlights and working copy; the route info page's first
// row and legs (bearing in the heading unit, distance internal).
U32 u32WptEditState();
S32 s32WptEditPosition();
const WAYPOINT_V1 *pWptEditWaypoint();
const char *pcWptEditText(BOOLEAN bLat);
S32 s32RoutePickerPosition();
S32 s32RoutePickerTop();
BOOLEAN bRoutePickerReverse();
U32 u32RouteEditState();
S32 s32RouteEditPosition();
S32 s32RouteEditRtePosition();
const ROUTE_V3 *pRouteEdit();
S32 s32RouteInfoTop();
double dRouteInfoBearing(U32 u32Leg);
double dRouteInfoDistance(U32 u32Leg);

} // namespace nav_edit
