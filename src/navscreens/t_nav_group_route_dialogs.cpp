// The route and group dialogs of the waypoint management window: "New
// Route", "Edit Route" (also over the chart), "Save as Route", "Create New
// Group" and "Edit Group" on the edit window engine, and the default names
// of new routes and groups. The set-ups run inside the window's key handling
// (under its lock) or on the chart's menu action; their updates and saves
// run on the engine's paths.
#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "log_me.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_item_date.h"
#include "t_nav_twr.h"
#include "u_wstring.h"
#include "u_nav_fix.h"

// Writes in this file whose result is cast away ((void)): the group-name counter at P_NORMAL (a test-mode owner
// is meant to win); links and route or group records written back are ones the dialog read from the store,
// refused only when already as wanted.

namespace {

// The window state shared with the other navigation group code; the saves below change its mode,
// current edit item and undo count once a record has been stored.
NAV_GROUP_STATE &S = g_tNavGroup;
NAV_EDIT_ENGINE_STATE &E = g_tNavEdit;

constexpr S32 ROUTE_DIALOG_W = 420;
constexpr S32 GROUP_DIALOG_W = 410;
// Counted in characters, not bytes: a wide row of 4 takes 8 bytes plus a two-byte terminator.
constexpr U16 ROUTE_NAME_WIDE_LEN = 4;
constexpr U16 GROUP_NAME_LEN = 11;
constexpr U16 GROUP_NAME_WIDE_LEN = 5;
constexpr S16 ROUTE_LABEL_PERCENT = 21;
// A stored name of either text form with its terminator, and room for the
// cursor's padding one position past the row.
constexpr U32 NAME_ROW_BYTES = NAV_ROUTE_NAME_BYTES + 4;

// The order matters, because the visibility byte is the index into this list: 0 shows Item_Hidden
// and 1 shows Visible.
const char *const *const s_StringListVisibility[] = {Item_Hidden, Visible};

// One dialog: its window, rows, name text, visibility byte and footer.
struct NameDialog {
    // Its address identifies the dialog in vTakeRowName, so the engine must be given this very
    // object and not a copy of it.
    POPUP_EDIT_WINDOW tWindow;
    // Sized for the longest form: name, visibility, action and the closing EDIT_TYPE_INVALID row.
    // "Save as Route" has no visibility row and uses three.
    EDIT_FIELD aFields[4];
    char acName[NAME_ROW_BYTES];
    NAME_ROW_ORIGIN tNameOrigin; // the stored name the row opened with
    // The inverse of the record's bHide: 1 here is stored as bHide 0. The row edits this byte, and
    // the update functions turn it back.
    char u8Visible;
    char acFooter[NAV_FOOTER_LINE_BYTES];
};

// tRecord is a working copy. The window points to it as pData, the update function writes the rows
// into it, and the save function stores from it, so the stored route is untouched until then.
struct RouteDialog {
    NameDialog d;
    ROUTE tRecord;
};

struct GroupDialog {
    NameDialog d;
    GROUP_HEADER tRecord;
};

// Static because an open window keeps pointers to the rows, name text, footer and record after the
// set-up function has returned.
RouteDialog s_EditFiledsRoute{};          // "New Route"
RouteDialog s_RouteEditFileds[3]{};       // "Edit Route", "Save as Route", the chart's "Edit Route"
GroupDialog s_EditFiledsNewGroup[2]{};    // "Create New Group", "Edit Group"

// Indexes into s_RouteEditFileds. vTakeRowName lists the dialogs by plain number, so a new entry
// has to be added there too.
enum : U32 { EDIT_ROUTE = 0, SAVE_AS_ROUTE = 1, CHART_ROUTE = 2 };
enum : U32 { NEW_GROUP = 0, EDIT_GROUP = 1 };

// The row's name into the record of the dialog whose window this is: the
// stored bytes when the row is as it opened on a stored item.
void vTakeRowName(const POPUP_EDIT_WINDOW *pWindow, const EDIT_FIELD &f, char *pcName, U32 u32Bytes)
{
    // Every dialog whose update function calls this has to be listed. One left out would fall
    // through to the plain conversion below and lose the link to the stored name it opened with.
    const NameDialog *apDialogs[] = {&s_EditFiledsRoute.d, &s_RouteEditFileds[0].d, &s_RouteEditFileds[1].d,
                                     &s_RouteEditFileds[2].d, &s_EditFiledsNewGroup[0].d, &s_EditFiledsNewGroup[1].d};
    for (const NameDialog *pDialog : apDialogs) {
        if (&pDialog->tWindow == pWindow) {
            (void)T_NAV_GROUP_bTakeRowName(&pDialog->tNameOrigin, &f, sizeof pDialog->acName, pcName, u32Bytes);
            return;
        }
    }
    // Reached when the window is none of the dialogs above: without an origin to compare with, the
    // name comes from the row's text, read as wide or narrow by the row's type.
    T_NAV_GROUP_vTakeNameText(f.value_string, T_NAV_GROUP_bWideNameRow(&f), pcName, u32Bytes);
}

EDIT_FIELD Field(const char *const *ppLabel, GROUP_MGR_EDIT_TYPE eType, U16 u16Len, char *pValue, const char *pcMask,
                 S16 s16Left, const void *pList, U16 u16Count)
{
    // The initialiser is positional, so its values must keep the order of EDIT_FIELD's members.
    return EDIT_FIELD{ppLabel, -1, eType, u16Len, pValue, pcMask, s16Left, FALSE, nullptr, pList, u16Count, FALSE};
}

// The rows: Name, Visibility (unless bSaveAs) and the action row; the name
// row's length and type follow the language, its text is cleared.
void vRows(NameDialog &d, const char *const *ppAction, bool bSaveAs, S16 s16Left, U16 u16Len, U16 u16WideLen)
{
    EDIT_FIELD *a = d.aFields;
    std::memset(d.acName, 0, sizeof d.acName);
    // The dialogs are reused. An origin left from the previous item could hand that item's stored
    // name to the record of the next one.
    T_NAV_GROUP_vForgetNameRowOrigin(&d.tNameOrigin);
    int i = 0;
    a[i] = Field(Info_Name, EDIT_TYPE_CHAR, u16Len, d.acName, nullptr, s16Left, nullptr, 0);
    // Runs after Field because it adjusts the length and type just set there; bWideRow and the
    // cutting of names read the result.
    T_NAV_GROUP_vSetNameRow(&a[i++], u16Len, u16WideLen);
    // With this row present visibility has index 1, which the route and group update functions
    // rely on. In "Save as Route" index 1 is the action row, so its update function reads row 0
    // only.
    if (!bSaveAs) {
        a[i++] = Field(Visibility, EDIT_TYPE_STRING_LIST, 1, &d.u8Visible, "L", s16Left, s_StringListVisibility, 2);
    }
    a[i++] = Field(ppAction, EDIT_TYPE_SAVE, 0, nullptr, nullptr, bSaveAs ? 0 : s16Left, nullptr, 0);
    // The closing row lands at index 3 with visibility and at index 2 without it, so it stays
    // inside aFields.
    a[i] = Field(nullptr, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, nullptr, 0);
}

// Meaningful only after vRows, which sets the type of the name row for the current language.
bool bWideRow(const NameDialog &d) { return d.aFields[0].type == EDIT_TYPE_CHAR_U; }

// A stored name into the name row, whole (a row shorter than the name
// keeps the rest, which a save keeps too).
void vNameToRow(NameDialog &d, const char *pcStored, U32 u32Bytes)
{
    T_NAV_GROUP_vStoredNameToRow(&d.tNameOrigin, pcStored, u32Bytes, d.acName, sizeof d.acName);
}


// A default name, cut to the row and widened in a 16-bit language.
void vDefaultToRow(NameDialog &d, const char *pcNarrow)
{
    // A default name has no stored bytes behind it, so the save must take what the row shows.
    T_NAV_GROUP_vForgetNameRowOrigin(&d.tNameOrigin);
    std::memset(d.acName, 0, sizeof d.acName);
    const U32 u32Len = d.aFields[0].string_len;
    // The size includes the terminator. A row of 5 gives size 6: "GP012" fits exactly and "GP1000"
    // is cut to "GP100". The second limit keeps a longer row length inside acName.
    std::snprintf(d.acName, u32Len + 1 < sizeof d.acName ? u32Len + 1 : sizeof d.acName, "%s", pcNarrow);
    // Comes after the cut, because string_len counts characters and the text is still one byte per
    // character up to here.
    U_WSTRING_vReplaceNarrowWithWide(d.acName);
}

// A default name ends with the row.
void vCutToRow(NameDialog &d)
{
    // string_len counts characters, so the byte position doubles in a wide row: length 4 ends at
    // byte 8, where bytes 8 and 9 are cleared.
    const U32 u32Unit = bWideRow(d) ? 2U : 1U;
    const U32 u32End = u32Unit * d.aFields[0].string_len;
    if (u32End + 1 < sizeof d.acName) {
        // Two zero bytes end the text in either form; a wide string needs both.
        d.acName[u32End] = 0;
        d.acName[u32End + 1] = 0;
    }
}

void vFooter(NameDialog &d, U32 u32DateTime)
{
    // The line is written into the dialog's own buffer, since the window keeps only a pointer to
    // it.
    T_NAV_GROUP_vFormatCreatedLine(u32DateTime, d.acFooter, sizeof d.acFooter);
    d.tWindow.parent.ppStrFooter = d.acFooter;
}

// Common opening inside the management window. All callbacks are set again on each opening, so
// nothing stays from an earlier use. The record must be of the type that pfnUpdate and pfnSave
// cast it to, as it travels through a void pointer.
void vOpen(NameDialog &d, const char *const *ppTitle, S32 nWidth, S32 nHeight, void *pRecord, U16 u16Index,
           BOOLEAN (*pfnUpdate)(POPUP_EDIT_WINDOW *), void (*pfnSave)(void *, U32))
{
    POPUP_EDIT_WINDOW &w = d.tWindow;
    w.pEditFields = d.aFields;
    w.pData = pRecord;
    // Tells the save function what to do: NAV_UID_NONE creates a new item, a uid changes that
    // item. For "Save as Route" it names the source instead.
    w.u32Index = u16Index;
    w.pUpdateDataFunc = pfnUpdate;
    w.pSaveFunc = pfnSave;
    w.pCancelFunc = nullptr;
    w.pcFooterLine2 = nullptr;
    w.parent.pDestoryFunc = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindow(&w, ppTitle, nWidth, nHeight);
}

// Dated even without a GPS date: the group tree refuses an undated route.
U32 u32Now(void)
{
    return T_NAV_u32NewItemDate();
}

bool bHaveFix(void)
{
    S32 s32 = 0;
    BOOLEAN bFresh = FALSE;
    // The position itself is not wanted, so both coordinates go into one scratch variable. A fix
    // that was fetched but is not fresh counts as none.
    return U_NAV_bFetchBoatFix(&s32, &s32, &bFresh) && bFresh;
}

const ROUTE *pStoredRoute(U16 u16Uid)
{
    const ROUTE *p = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    // A slot with neither waypoints nor a date counts as empty. A dated route with no waypoints
    // yet is still a stored one. The pointer leads to the store's record, so callers copy what
    // they want to change.
    return (p != nullptr && (p->nCount != 0 || p->u32DateTime != 0)) ? p : nullptr;
}

U16 u16FreeRouteSlot(BOOLEAN bNotShared)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // The lock covers the search only and reserves nothing. The slot can be gone by the time the
    // user saves, so the saves still check what T_NAV_nAddRoute returns.
    const U16 u16Slot = T_NAV_u16FindAvailableRoute(bNotShared);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return u16Slot;
}

bool bRoomForGroup(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // As with the route slot, this is an early answer and no reservation; vSaveNewGroup checks
    // again when it creates the group.
    const bool bRoom = T_NAV_vRoomForWptOrGroup(FALSE) != FALSE;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return bRoom;
}

// The instruction and lower-bar texts while a new item is filled.
void vFillTexts(U16 u16Item)
{
    T_NAV_GROUP_vCopyLangText(S.acInstructionText, sizeof S.acInstructionText, Select_items_and_save);
    T_NAV_GROUP_vSaveBarText(u16Item);
}

// A route or group whose name is a single blank is not saved.
void vNoNameRefresh(void)
{
    // Returns to the list without storing anything; the callers reset their own "new item" flags.
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vRefreshDirectory();
}

// Fills an "Edit Route" dialog from a stored route (an empty name and the
// last visibility when there is none).
void vFillRouteEdit(RouteDialog &r, U16 u16Uid)
{
    vRows(r.d, Save, false, ROUTE_LABEL_PERCENT, ROUTE_NAME_LEN, ROUTE_NAME_WIDE_LEN);
    const ROUTE *pRoute = pStoredRoute(u16Uid);
    // Cleared first, so that without a stored route no name, waypoints or date of the previously
    // edited one remain.
    r.tRecord = ROUTE{};
    if (pRoute != nullptr) {
        r.tRecord = *pRoute;
        vNameToRow(r.d, pRoute->sName, sizeof pRoute->sName);
        // Only set for a stored route, since vRows leaves the visibility byte as it was.
        r.d.u8Visible = pRoute->bHide ? 0 : 1;
    }
    vFooter(r.d, r.tRecord.u32DateTime);
}

} // namespace

// ---- Name counters.

void T_NAV_GROUP_vUpdateGroupNameCounter(void)
{
    // Starts at 1 for the case that the fetch writes nothing; a stored 7 is written back as 8.
    S32 s32 = 1;
    (void)H_DATABASE_bFetchS32(FCID("SGID"), &s32, nullptr, nullptr);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SGID"), s32 + 1, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
}

// ---- Routes.

void T_NAV_GROUP_vNewRoute(U32)
{
    // Checked before the dialog is touched, so a refusal leaves the rows and the record as they
    // were.
    if (!bHaveFix()) {
        T_NAV_vSetNavUIError(GPS_Fix_Required);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    RouteDialog &r = s_EditFiledsRoute;
    vRows(r.d, Plan_Route, false, ROUTE_LABEL_PERCENT, ROUTE_NAME_LEN, ROUTE_NAME_WIDE_LEN);
    r.tRecord = ROUTE{};
    const char *pcName = T_NAV_GROUP_pGetDefaultRouteName();
    // No default name is treated as no free route, hence the memory message.
    if (pcName == nullptr) {
        T_NAV_vSetNavUIError(Route_Memory_Full);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    vNameToRow(r.d, pcName, NAV_DEFAULT_ROUTE_NAME_BYTES);
    // vNameToRow brings in the whole name, which can be longer than the row; a default name is
    // shortened to what the user can see.
    vCutToRow(r.d);
    // The save links the new route into S.u16CurrentGroupID, so no dialog is opened unless that is
    // a group.
    if (!NAV_bIsGroupUid(S.u16CurrentGroupID)) {
        return;
    }
    r.d.u8Visible = 1;
    r.tRecord.u32DateTime = u32Now();
    vFooter(r.d, r.tRecord.u32DateTime);
    // Marks a creation in progress; the save clears it whether the route is stored, refused for
    // lack of room or given up for a blank name.
    E.bNewRouteCreated = 1;
    vOpen(r.d, New_Route, ROUTE_DIALOG_W, 241, &r.tRecord, NAV_UID_NONE, T_NAV_GROUP_bUpdateEditDataRoute,
          T_NAV_GROUP_vSaveRouteHeader);
}

void T_NAV_GROUP_vEditRoute(U32)
{
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    // The kind is tested first, because the uid is turned into a slot index only when it is a
    // route's.
    if (NAV_bIsRouteUid(u16Uid) && T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Uid))) {
        T_NAV_vSetNavUINote(Edit_Canceled_By_Nav, nullptr, FALSE);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    RouteDialog &r = s_RouteEditFileds[EDIT_ROUTE];
    vFillRouteEdit(r, u16Uid);
    vOpen(r.d, Edit_Route, ROUTE_DIALOG_W, 241, &r.tRecord, u16Uid, T_NAV_GROUP_bUpdateEditDataRoute,
          T_NAV_GROUP_vSaveRouteHeader);
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16Index)
{
    const U16 u16Uid = static_cast<U16>(NAV_UID_ROUTE | u16Index);
    log_me("[%d]%s: route index to edit = %d\n", __LINE__, __func__, static_cast<int>(u16Index));
    log_me("[%d]%s: big index = %d\n", __LINE__, __func__, static_cast<int>(u16Uid));
    RouteDialog &r = s_RouteEditFileds[CHART_ROUTE];
    // The chart's menu action does not run inside the window's key handling, so the state lock is
    // taken here and held until the window is completely set up and opened.
    T_NAV_GROUP_vLockState();
    // Checked on the plain index before any lookup; an index that fails gives an empty dialog
    // instead of reading a slot out of range.
    const bool bKnown = (u16Index & 0x4000) == 0 && u16Index < NAV_ROUTE_SLOTS;
    vFillRouteEdit(r, bKnown ? u16Uid : NAV_UID_NONE);
    // Filled in by hand rather than through vOpen, because this dialog lies over the chart: it
    // uses another opening call and needs a destroy callback, which vOpen sets to null.
    POPUP_EDIT_WINDOW &w = r.d.tWindow;
    w.pEditFields = r.d.aFields;
    w.pData = &r.tRecord;
    w.u32Index = u16Uid;
    w.pUpdateDataFunc = T_NAV_GROUP_bUpdateEditDataRoute;
    w.pSaveFunc = T_NAV_GROUP_vSaveRouteHeader;
    w.pCancelFunc = nullptr;
    w.pcFooterLine2 = nullptr;
    w.parent.pDestoryFunc = T_NAV_GROUP_vExitDialog;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindowOverView(&w, Edit_Route, ROUTE_DIALOG_W, 241);
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vClick(TRUE);
    return TRUE;
}

// Moves the rows into the working record only; the store is changed later by
// T_NAV_GROUP_vSaveRouteHeader. Needs the row layout of vRows with bSaveAs false, as it reads
// visibility at index 1.
BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pRoute = static_cast<ROUTE *>(pWindow->pData);
    const EDIT_FIELD *a = pWindow->pEditFields;
    vTakeRowName(pWindow, a[0], pRoute->sName, sizeof pRoute->sName);
    pRoute->bHide = a[1].value_string[0] == 0 ? 1 : 0;
    return TRUE;
}

namespace {

// The order is store, link, enter, then switch to editing: the uid exists only once the route has
// a slot, and the mode changes only after the route has been stored. When the store is full the
// function ends with neither a link nor a mode change.
void vSaveNewRoute(const ROUTE &rec)
{
    // Cleared before anything can fail, so the refusal below does not leave the flag set.
    E.bNewRouteCreated = 0;
    ROUTE tNew = rec;
    T_NAV_vActivateUpdateHideStatus();
    const U16 u16Index = T_NAV_nAddRoute(&tNew);
    if (u16Index == NAV_UID_NONE) {
        T_NAV_vSetNavUIError(Route_Memory_Full);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    const U16 u16Uid = static_cast<U16>(NAV_UID_ROUTE | u16Index);
    (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Uid);
    E.u16RouteIndexBackupForDelete = u16Uid;
    // Recorded before the new route is entered, so it names the group the link was just added to.
    E.u16NewAddedItemParentGroupID = S.u16CurrentGroupID;
    T_NAV_GROUP_bEnterDirectory(u16Uid);
    vFillTexts(u16Uid);
    S.u16CurrentEditGroupID = u16Uid;
    S.eMode = MODE_EDIT_ROUTE;
    S.eInputState = STATE_ITEM_LIST;
}

// With the sharing flag unchanged the route is rewritten in its slot and keeps its uid. With a
// different flag its content goes into a new route, which takes the old one's place in the current
// group, and the rest of the function continues with the new uid.
void vSaveEditedRoute(const ROUTE &rec, U16 u16Uid)
{
    const ROUTE *pStored = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
    if (pStored == nullptr) {
        return;
    }
    // Starts from the stored route, so that fields not copied below, such as the date, keep their
    // stored values.
    ROUTE tCopy = *pStored;
    std::memcpy(tCopy.sName, rec.sName, sizeof tCopy.sName);
    if (rec.bRtNotShared == tCopy.bRtNotShared) {
        tCopy.nCount = rec.nCount;
        tCopy.bHide = rec.bHide;
        std::memcpy(tCopy.anWaypoint, rec.anWaypoint, sizeof tCopy.anWaypoint);
        (void)T_NAV_bSaveRoute(NAV_u16RouteIndex(u16Uid), &tCopy, FALSE);
    } else {
        ROUTE tOther = rec;
        const U16 u16Copy = T_NAV_GROUP_u16CopyRouteContent(&tOther);
        // The old link goes only after the copy exists and is linked; if either step fails the
        // group still holds the original route.
        if (u16Copy != NAV_UID_NONE && T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Copy)) {
            (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentGroupID, u16Uid);
        }
        // Runs after the links have changed, so the scan from the root group works on the new
        // arrangement.
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
        if (u16Copy != NAV_UID_NONE) {
            u16Uid = u16Copy;
        }
    }
    // From here on the edit backup is the record just saved, so a discard does not go back behind
    // this save. Despite its name, the index field takes the uid with its route bits, as
    // vBackupRoute also stores it.
    E.tRouteBackupForEdit = rec;
    E.u16RouteIndexBackupForEdit = u16Uid;
    T_NAV_GROUP_bEnterDirectory(u16Uid);
    T_NAV_GROUP_vSwitchToBrowseMode();
    S.u16CurrentEditGroupID = u16Uid;
    S.eInputState = STATE_ITEM_LIST;
}

} // namespace

// Decides by the index given to vOpen: NAV_UID_NONE adds a route and a route uid changes that one,
// while a uid of another kind stores nothing. The blank name is tested first and so covers both
// cases.
void T_NAV_GROUP_vSaveRouteHeader(void *pData, U32 u32Index)
{
    const auto *pRec = static_cast<const ROUTE *>(pData);
    if (pRec == nullptr) {
        return;
    }
    if (T_NAV_GROUP_bNameIsBlank(pRec->sName)) {
        vNoNameRefresh();
        E.bNewRouteCreated = 0;
        return;
    }
    const U16 u16Uid = static_cast<U16>(u32Index);
    if (u16Uid == NAV_UID_NONE) {
        vSaveNewRoute(*pRec);
    } else if (NAV_bIsRouteUid(u16Uid)) {
        vSaveEditedRoute(*pRec, u16Uid);
    }
}

void T_NAV_GROUP_vSaveAsRoute(U32)
{
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    const ROUTE *pRoute = pStoredRoute(u16Uid);
    // A copy the store has no slot for is refused before the user types a
    // name for it.
    if (u16FreeRouteSlot(pRoute != nullptr ? pRoute->bRtNotShared : FALSE) == NAV_UID_NONE) {
        T_NAV_vSetNavUIError(Route_Memory_Full);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    RouteDialog &r = s_RouteEditFileds[SAVE_AS_ROUTE];
    vRows(r.d, Save, true, ROUTE_LABEL_PERCENT, ROUTE_NAME_LEN, ROUTE_NAME_WIDE_LEN);
    // Only the name is prepared here. Waypoints, flags and date are filled in by the update
    // function from the source route, which it finds through the window's index.
    r.tRecord = ROUTE{};
    if (pRoute != nullptr) {
        // The source's own name is offered as a starting text; the update function refuses it if
        // it is left unchanged.
        vNameToRow(r.d, pRoute->sName, sizeof pRoute->sName);
    }
    // vOpen leaves the footer alone, so it is cleared here; this dialog shows no creation line.
    r.d.tWindow.parent.ppStrFooter = nullptr;
    vOpen(r.d, Save_As_Route, ROUTE_DIALOG_W, 148, &r.tRecord, u16Uid, T_NAV_GROUP_bUpdateSaveAsDataRoute,
          T_NAV_GROUP_vSaveAsRouteHeader);
}

// Completes the working record from the source at the moment of saving, so the copy gets the
// waypoints the source has then, not those it had when the dialog opened. FALSE reports a name
// equal to the source's.
BOOLEAN T_NAV_GROUP_bUpdateSaveAsDataRoute(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pRec = static_cast<ROUTE *>(pWindow->pData);
    const EDIT_FIELD &f = pWindow->pEditFields[0];
    vTakeRowName(pWindow, f, pRec->sName, sizeof pRec->sName);
    const ROUTE *pSource = pStoredRoute(pWindow->u32Index);
    if (pSource != nullptr) {
        if (U_WSTRING_s32w_strncmp(pSource->sName, pRec->sName, sizeof pRec->sName) == 0) {
            T_NAV_vSetNavUIError(Must_specify_new_name);
            return FALSE;
        }
        pRec->nCount = pSource->nCount;
        pRec->bHide = pSource->bHide;
        pRec->bRtNotShared = pSource->bRtNotShared;
        // The copy keeps the date of its source; it is not dated anew.
        pRec->u32DateTime = pSource->u32DateTime;
        std::memcpy(pRec->anWaypoint, pSource->anWaypoint, sizeof pRec->anWaypoint);
    }
    return TRUE;
}

void T_NAV_GROUP_vSaveAsRouteHeader(void *pData, U32)
{
    const auto *pRec = static_cast<const ROUTE *>(pData);
    ROUTE tNew = *pRec;
    T_NAV_vActivateUpdateHideStatus();
    // The slot found before the dialog opened was not reserved, so the store can still be full
    // here.
    const U16 u16Index = T_NAV_nAddRoute(&tNew);
    if (u16Index == NAV_UID_NONE) {
        T_NAV_vSetNavUIError(Route_Memory_Full);
        T_NAV_GROUP_vClick(FALSE);
        T_NAV_GROUP_bEnterDirectory(T_NAV_GROUP_u16HighlightedItem());
        return;
    }
    const U16 u16Uid = static_cast<U16>(NAV_UID_ROUTE | u16Index);
    (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Uid);
    (void)T_NAV_bSaveRoute(u16Index, &tNew, FALSE);
    // The copy, not its source, becomes the route a later discard returns to.
    E.tRouteBackupForEdit = *pRec;
    E.u16RouteIndexBackupForEdit = u16Uid;
    T_NAV_GROUP_bEnterDirectory(u16Uid);
}

// ---- Groups.

void T_NAV_GROUP_vNewGroup(U32)
{
    GroupDialog &g = s_EditFiledsNewGroup[NEW_GROUP];
    g.tRecord = GROUP_HEADER{};
    vRows(g.d, Add_Items, false, 0, GROUP_NAME_LEN, GROUP_NAME_WIDE_LEN);
    S32 s32Count = 1;
    (void)H_DATABASE_bFetchS32(FCID("SGID"), &s32Count, nullptr, nullptr);
    // Keeps the number used in this name, as the database counter is advanced just below.
    E.s32OldGroupCount2Name = s32Count;
    char acName[16];
    // Three digits are a minimum, not a limit: 7 gives "GP007" and 1000 gives "GP1000". Sixteen
    // bytes hold the longest 32-bit value.
    std::snprintf(acName, sizeof acName, "GP%03d", static_cast<int>(s32Count));
    vDefaultToRow(g.d, acName);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SGID"), s32Count + 1, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    if (!NAV_bIsGroupUid(S.u16CurrentGroupID)) {
        return;
    }
    if (!bRoomForGroup()) {
        T_NAV_vSetNavUIError(No_Groups);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    // vSaveNewGroup takes this date over, so the group is dated when the dialog opens, as the
    // footer shows, and not when it is saved.
    g.tRecord.u32DateTime = u32Now();
    g.d.u8Visible = 1;
    vFooter(g.d, g.tRecord.u32DateTime);
    E.bNewGroupCreated = 1;
    vOpen(g.d, Create_New_Group, GROUP_DIALOG_W, 241, &g.tRecord, NAV_UID_NONE, T_NAV_GROUP_bUpdateEditDataGroup,
          T_NAV_GROUP_vSaveGroupHeader);
}

void T_NAV_GROUP_vEditGroup(U32)
{
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    GroupDialog &g = s_EditFiledsNewGroup[EDIT_GROUP];
    vRows(g.d, Save, false, 0, GROUP_NAME_LEN, GROUP_NAME_WIDE_LEN);
    g.tRecord = GROUP_HEADER{};
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Uid) ? T_NAV_pGetGroupSlot(u16Uid) : nullptr;
    // Only a slot with header status carries a group's name and visibility; with any other slot
    // the cleared record stays.
    if (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) {
        g.tRecord = pSlot->header;
        vNameToRow(g.d, pSlot->header.sName, sizeof pSlot->header.sName);
        g.d.u8Visible = pSlot->header.bHide ? 0 : 1;
    }
    vFooter(g.d, g.tRecord.u32DateTime);
    vOpen(g.d, Edit_group, GROUP_DIALOG_W, 241, &g.tRecord, u16Uid, T_NAV_GROUP_bUpdateEditDataGroup,
          T_NAV_GROUP_vSaveGroupHeader);
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataGroup(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pRec = static_cast<GROUP_HEADER *>(pWindow->pData);
    const EDIT_FIELD *a = pWindow->pEditFields;
    vTakeRowName(pWindow, a[0], pRec->sName, sizeof pRec->sName);
    // The row at index 1 is the visibility: value 0, Item_Hidden, becomes bHide 1.
    pRec->bHide = a[1].value_string[0] == 0 ? 1 : 0;
    return TRUE;
}

namespace {

void vSaveNewGroup(const GROUP_HEADER &rec)
{
    E.bNewGroupCreated = 0;
    GROUP_HEADER h{};
    h.u8Status = NAV_SLOT_GROUP_HEADER;
    h.bHide = rec.bHide;
    h.bWpNotShared = rec.bWpNotShared;
    h.u8Icon = rec.u8Icon;
    h.u32DateTime = rec.u32DateTime;
    // The parent field and the link added below both use the current group and have to agree.
    h.u16ParentIndex = S.u16CurrentGroupID;
    // A new group has no body slot yet, so it starts without items.
    h.u16FirstBodyIndex = NAV_UID_NONE;
    std::memcpy(h.sName, rec.sName, sizeof h.sName);
    const U16 u16Uid = T_NAV_GROUP_DATA_nNewGroup(&h);
    if (u16Uid == NAV_UID_NONE) {
        T_NAV_vSetNavUIError(No_Groups);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Uid);
    T_NAV_GROUP_bEnterDirectory(u16Uid);
    vFillTexts(u16Uid);
    E.u16GroupIndexBackupForDelete = u16Uid;
    // Steps recorded for an earlier group edit must not be undone in this new group.
    S.u32GroupEditUndoListCount = 0;
    S.u16CurrentEditGroupID = u16Uid;
    S.eMode = MODE_EDIT_GROUP;
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_vActivateUpdateHideStatus();
}

// Works like vSaveEditedRoute: the same sharing flag modifies the group in place, a different one
// replaces it by a copy under the same parent. If the copy fails, the original group stays and is
// the one entered.
void vSaveEditedGroup(const GROUP_HEADER &rec, U16 u16Uid)
{
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Uid);
    if (pSlot == nullptr) {
        return;
    }
    // Taken from the store so that icon, parent and first body index survive; name and visibility
    // alone come from the dialog.
    GROUP_HEADER h = pSlot->header;
    std::memcpy(h.sName, rec.sName, sizeof h.sName);
    h.bHide = rec.bHide;
    if (rec.bWpNotShared == h.bWpNotShared) {
        (void)T_NAV_GROUP_DATA_bModifyGroup(u16Uid, &h);
    } else {
        const U16 u16Copy = T_NAV_GROUP_u16CopySelectedGroupContent(u16Uid, h.u16ParentIndex, rec.bWpNotShared);
        if (u16Copy != NAV_UID_NONE) {
            // The default group has to move to the copy before the old group's link is removed, or
            // it would go on naming the replaced group.
            if (T_NAV_GROUP_DATA_nGetDefaultGroup() == u16Uid) {
                (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Copy);
            }
            (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentGroupID, u16Uid);
            u16Uid = u16Copy;
        }
    }
    if (NAV_bIsGroupUid(S.u16CurrentGroupID) || NAV_bIsRouteUid(S.u16CurrentGroupID)) {
        T_NAV_GROUP_bEnterDirectory(u16Uid);
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    S.u16CurrentEditGroupID = u16Uid;
    S.u32GroupEditUndoListCount = 0;
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_vActivateUpdateHideStatus();
}

} // namespace

// Chooses between creating and changing by the index, as the route save does; a uid that is not a
// group's stores nothing. A blank name also empties the undo list and ends a pending creation.
void T_NAV_GROUP_vSaveGroupHeader(void *pData, U32 u32Index)
{
    const auto *pRec = static_cast<const GROUP_HEADER *>(pData);
    if (pRec == nullptr) {
        return;
    }
    if (T_NAV_GROUP_bNameIsBlank(pRec->sName)) {
        vNoNameRefresh();
        S.u32GroupEditUndoListCount = 0;
        E.bNewGroupCreated = 0;
        return;
    }
    const U16 u16Uid = static_cast<U16>(u32Index);
    if (u16Uid == NAV_UID_NONE) {
        vSaveNewGroup(*pRec);
    } else if (NAV_bIsGroupUid(u16Uid)) {
        vSaveEditedGroup(*pRec, u16Uid);
    }
}
