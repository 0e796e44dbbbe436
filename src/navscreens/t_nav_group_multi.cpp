// The selection's actions in the waypoint management window: starting a
// selection for a purpose, deleting the selected items, giving them a new
// icon, remembering them for an export, and the "Select All and. . ." entries.
//
// Starting a selection and the done actions run on the navigation task
// inside the window's key handling, under the window's lock. The answers of
// the questions run on the message box task: the deletion's through the
// window's relay (which takes the lock), the export's directly (they take
// it themselves). The dialogs' saves and cancels run in the edit window
// engine's key paths, under the lock as well.
#include "t_nav_group_priv.h"

#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "log_me.h"
#include "t_messagebox.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "u_assert.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the default group at P_NORMAL (a test-mode owner is
// meant to win); link removals and group records written back are ones the window read from the store, refused
// only when already as wanted.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

// The leading entries of the selection a confirmed export remembers. The
// export record holds NAV_EXPORT_IDS identifiers, fewer than a selection
// may hold, so a larger selection is cut to that many.
// Guarded by RES_NAV_DATA: written by the export's answer under the
// window's lock, read by the store's export under its own hold.
U16 s_u16SelectedForExportCount = 0;

// ---- Texts.

void vAppendText(char *pOut, U32 u32Bytes, const char *pcText)
{
    const U32 u32Used = U_WSTRING_u32w_strlen(pOut, FALSE);
    if (u32Used + 2 >= u32Bytes) {
        return;
    }
    // The room left keeps the buffer's last two bytes zero in either form.
    U_WSTRING_vw_strncat(pOut, pcText, u32Bytes - 2 - u32Used, FALSE);
}

// The instruction line while selecting: "Select items to", a space of the
// text's own form, and the verb.
void vSelectingTexts(const char *const *ppcBar, const char *const *ppcVerb)
{
    T_NAV_GROUP_vCopyLangText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, ppcBar);
    T_NAV_GROUP_vCopyLangText(S.acInstructionText, sizeof S.acInstructionText, Select_Items_To);
    static const char s_acWideSpace[] = {0x00, 0x20, 0x00, 0x00};
    vAppendText(S.acInstructionText, sizeof S.acInstructionText,
                U_WSTRING_bIsUnicodeLanguage() ? s_acWideSpace : " ");
    vAppendText(S.acInstructionText, sizeof S.acInstructionText, U_LANG_pcText(ppcVerb));
}

void vStartSelection(const char *const *ppcBar, const char *const *ppcVerb, void (*pfnDone)(void),
                     GROUP_MGR_MULTI_SELECT_MODE eMode, bool bRefreshHide)
{
    S.u16SelectedCount = 0;
    S.eMode = MODE_MULTI_SELECT;
    S.eInputState = STATE_ITEM_LIST;
    S.u16HighlightIndex = 0;
    vSelectingTexts(ppcBar, ppcVerb);
    S.pfnMultiSelectDone = pfnDone;
    S.eMultiSelectMode = eMode;
    if (bRefreshHide) {
        T_NAV_vActivateUpdateHideStatus();
    }
}

// A cancelled question leaves the selection as it was: the same done action
// waits for the next East on the lower bar.
void vRestorePending(GROUP_MGR_MULTI_SELECT_MODE eMode, void (*pfnDone)(void))
{
    S.eMultiSelectMode = eMode;
    S.pfnMultiSelectDone = pfnDone;
}

// ---- Items.

U16 u16Count(void) { return S.u16SelectedCount < NAV_GROUP_LIST_MAX ? S.u16SelectedCount : NAV_GROUP_LIST_MAX; }

const WAYPOINT *pStoredWaypoint(U16 u16Uid)
{
    const WAYPOINT *p = NAV_bIsWaypointUid(u16Uid) ? T_NAV_pGetWaypoint(u16Uid) : nullptr;
    return (p != nullptr && (p->u8Status == NAV_SLOT_WAYPOINT || p->u8Status == NAV_SLOT_MOB)) ? p : nullptr;
}

const GROUP_HEADER *pStoredGroup(U16 u16Uid)
{
    const GROUP_SLOT *p = NAV_bIsGroupUid(u16Uid) ? T_NAV_pGetGroupSlot(u16Uid) : nullptr;
    return (p != nullptr && p->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &p->header : nullptr;
}

bool bDirectoryExists(U16 u16Uid)
{
    if (NAV_bIsGroupUid(u16Uid)) {
        return pStoredGroup(u16Uid) != nullptr;
    }
    const ROUTE *p = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    return p != nullptr && p->u32DateTime != 0;
}

// Whether an item of the selection takes part in the navigation running:
// a route with a leg navigated, or a waypoint of the route navigated.
// Groups and tracks are not looked at.
bool bSelectionInUse(void)
{
    U32 u32Inip = 0;
    if (!H_DATABASE_bFetchU32(FCID("INIP"), &u32Inip, nullptr, nullptr) || u32Inip == 0) {
        return false;
    }
    const ROUTE *pCurrent = T_NAV_pGetCurrentRoute();
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Item = S.au16SelectedIDs[i];
        if (NAV_bIsRouteUid(u16Item) && T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Item))) {
            return true;
        }
        if (NAV_bIsWaypointUid(u16Item) && pCurrent != nullptr && T_NAV_bWaypointUsedInRoute(u16Item, pCurrent)) {
            return true;
        }
    }
    return false;
}

// Takes every selected link out of the directory it was picked in; the
// default group, when selected, hands its role to the root first.
void vRemoveSelectedLinks(void)
{
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Item = S.au16SelectedIDs[i];
        const U16 u16Directory = S.au16SelectedIDParents[i];
        if (u16Item != NAV_UID_NONE && u16Item == T_NAV_GROUP_DATA_nGetDefaultGroup()) {
            const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
            T_NAV_vSetNavUINoteWithTimeout(Delete_Default_Group, nullptr, 2, FALSE);
            (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
            (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), T_NAV_GROUP_DATA_nGetDefaultGroup(), P_NORMAL);
        }
        if (u16Item != NAV_UID_NONE && u16Directory != NAV_UID_NONE) {
            (void)T_NAV_GROUP_DATA_bRemoveLink(u16Directory, u16Item);
        }
    }
}

// ---- The icon dialogs.

// The nine categories of the icon lists, in the order of the category
// tables the category row's hook switches between.
const char *const *const s_apcIconCategories[] = {
    Category_All,      Category_Environment, Category_Fish,     Category_Recreation, Category_Navigation,
    Category_Supplies, Alterts,              Category_Geometry, Ice_Fishing,
};
constexpr U16 ICON_CATEGORIES = sizeof s_apcIconCategories / sizeof s_apcIconCategories[0];
constexpr S32 DIALOG_W = 410;
constexpr S32 NEW_ICON_H = 202;
constexpr S32 SET_ICON_H = 148;

// "New Waypoint Icon" for the selection: category, icon of the category's
// list, save. The record is the icon chosen.
char s_cNewIconCategory, s_cNewIconIndex;
U8 s_u8NewIcon;
EDIT_FIELD s_aNewIconFields[] = {
    {Icon_Category, -1, EDIT_TYPE_STRING_LIST, 1, &s_cNewIconCategory, "L", 0, FALSE,
     T_NAV_GROUP_vEditIconCategoryChange, s_apcIconCategories, ICON_CATEGORIES, FALSE},
    {Info_Icon, -1, EDIT_TYPE_ICON_ARRAY, 1, &s_cNewIconIndex, "A", 0, FALSE, nullptr, ICONCATEGORY_DEFAULT_ARRAY,
     NAV_ICON_DEFAULT_COUNT, FALSE},
    {Save, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
POPUP_EDIT_WINDOW s_tNewIconWindow{};

// "Set Icon": one icon row stepped over the icon numbers, and "Set".
char s_cSetIcon;
U8 s_u8SetIcon;
EDIT_FIELD s_aSetIconFields[] = {
    {Info_Icon, -1, EDIT_TYPE_ICON, 1, &s_cSetIcon, "I", 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Set, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
POPUP_EDIT_WINDOW s_tSetIconWindow{};

BOOLEAN bTakeNewIcon(POPUP_EDIT_WINDOW *pWindow)
{
    const EDIT_FIELD &f = pWindow->pEditFields[1];
    const auto *pList = static_cast<const U16 *>(f.pDisplayList);
    const U8 u8Index = static_cast<U8>(f.value_string[0]);
    const bool bListed = pList != nullptr && u8Index < f.nDisplayList;
    *static_cast<U8 *>(pWindow->pData) = bListed ? static_cast<U8>(pList[u8Index]) : 0;
    return TRUE;
}

BOOLEAN bTakeSetIcon(POPUP_EDIT_WINDOW *pWindow)
{
    *static_cast<U8 *>(pWindow->pData) = static_cast<U8>(pWindow->pEditFields[0].value_string[0]);
    return TRUE;
}

void vSaveSetIcon(void *pData, U32 /*u32Index*/) { T_NAV_GROUP_vDoSetIconOfSelectedItems(static_cast<U8 *>(pData)); }

} // namespace

// ---- Shared steps.

void T_NAV_GROUP_vCopyLangText(char *pOut, U32 u32Bytes, const char *const *ppcText)
{
    if (u32Bytes < 2) {
        return;
    }
    std::memset(pOut, 0, u32Bytes);
    U_WSTRING_vw_strncpy(pOut, U_LANG_pcText(ppcText), u32Bytes - 2, FALSE);
}

void T_NAV_GROUP_vEndSelection(void)
{
    T_NAV_GROUP_vReturnToBrowseState();
    // Deleting or moving a selected group removes it while it may be the
    // directory shown.
    if (!bDirectoryExists(S.u16CurrentGroupID)) {
        T_NAV_GROUP_vRefreshDirectory();
    }
}

// ---- Starting a selection.

void T_NAV_GROUP_vSelectMultipleAndDelete(U32)
{
    vStartSelection(Done, Delete, T_NAV_GROUP_vDeleteSelectedConfirm, GROUP_MULTI_SELECT_DELETE, true);
}

void T_NAV_GROUP_vSelectMultipleAndExport(U32)
{
    vStartSelection(Export_Selected, Export, T_NAV_GROUP_vExportSelectedItems, GROUP_MULTI_SELECT_EXPORT, false);
}

void T_NAV_GROUP_vSelectMultipleAndDuplicate(U32)
{
    vStartSelection(Paste_here, Duplicate, [] { T_NAV_GROUP_vCopySelectedItems(0); }, GROUP_MULTI_SELECT_DUPLICATE,
                    true);
}

void T_NAV_GROUP_vSelectMultipleAndMove(U32)
{
    vStartSelection(Paste_here, Move, [] { T_NAV_GROUP_vCutSelectedItems(0); }, GROUP_MULTI_SELECT_MOVE, true);
}

void T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon(U32)
{
    vStartSelection(Select_Icon, Set_Waypoint_Icon, T_NAV_GROUP_vSetWaypointIconForSelectedItems,
                    GROUP_MULTI_SELECT_SETWAYPOINTICON, false);
}

// ---- "Select All and. . .".

void T_NAV_GROUP_vSelectAllAndDelete(U32) { T_NAV_vDeleteAllNavData(); }

// Neither is reached from a menu; both are kept as entries that do nothing.
void T_NAV_GROUP_vSelectAllAndExport(U32) {}
void T_NAV_GROUP_vSelectAllAndDeleteShared(U32) {}

// ---- Delete.

void T_NAV_GROUP_vDeleteSelectedConfirm(void)
{
    S.pfnNavConfYes = T_NAV_GROUP_vDeleteSelectedItemsEx;
    S.pfnNavConfNo = T_NAV_GROUP_vCancelDeleteSelectedItemsEx;
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Are_you_sure_to_delete), T_NAV_GROUP_vNavConfNo,
                                            T_NAV_GROUP_vNavConfYes, TRUE, 0);
}

void T_NAV_GROUP_vCancelDeleteSelectedItemsEx(void)
{
    vRestorePending(GROUP_MULTI_SELECT_DELETE, T_NAV_GROUP_vDeleteSelectedConfirm);
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vDeleteSelectedItemsEx(void)
{
    if (bSelectionInUse()) {
        T_NAV_vSetNavUINote(MultiDelete_Canceled_By_Nav, nullptr, FALSE);
        T_NAV_GROUP_vClick(FALSE);
        vRestorePending(GROUP_MULTI_SELECT_DELETE, T_NAV_GROUP_vDeleteSelectedConfirm);
        return;
    }
    T_NAV_vStartBusy();
    vRemoveSelectedLinks();
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    // A default group below a deleted group went with it: the root takes
    // its role, as when the default group itself is deleted.
    T_NAV_GROUP_vUpdateDefaultGroup();
    T_NAV_GROUP_vEndSelection();
    T_NAV_vStopBusy();
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vDeleteSelectedItems(U32)
{
    vRemoveSelectedLinks();
    T_NAV_GROUP_vEndSelection();
    T_NAV_vActivateUpdateHideStatus();
}

// ---- Export.

void T_NAV_GROUP_vExportSelectedItems(void)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Chartplotter_save), T_NAV_GROUP_vCancelExportSelectedItems,
                                            T_NAV_GROUP_vDoExportSelectedItems, TRUE, 0);
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vCancelExportSelectedItems(void)
{
    T_NAV_GROUP_vLockState();
    vRestorePending(GROUP_MULTI_SELECT_EXPORT, T_NAV_GROUP_vExportSelectedItems);
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vDoExportSelectedItems(void)
{
    T_NAV_GROUP_vClick(TRUE);
    T_NAV_GROUP_vLockState();
    const U16 u16Count = S.u16SelectedCount;
    s_u16SelectedForExportCount = static_cast<U16>(u16Count < NAV_EXPORT_IDS ? u16Count : NAV_EXPORT_IDS);
    // The identifiers stay in the selection's arrays: returning to browsing
    // only clears the count.
    T_NAV_GROUP_vReturnToBrowseState();
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRedraw();
}

SELECT_EXPORT_DATA *T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut)
{
    if (pOut == nullptr) {
        return nullptr;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const U16 u16Count = s_u16SelectedForExportCount;
    ASSERT(u16Count <= NAV_EXPORT_IDS);
    pOut->SelectedExportCount = u16Count;
    std::memcpy(pOut->SelectedExportIDs, S.au16SelectedIDs, u16Count * sizeof S.au16SelectedIDs[0]);
    s_u16SelectedForExportCount = 0;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return pOut;
}

// ---- A new icon for the selected waypoints.

void T_NAV_GROUP_vSetWaypointIconForSelectedItems(void)
{
    POPUP_EDIT_WINDOW &w = s_tNewIconWindow;
    s_cNewIconCategory = 0;
    s_cNewIconIndex = 0;
    s_u8NewIcon = 0;
    s_aNewIconFields[1].pDisplayList = ICONCATEGORY_DEFAULT_ARRAY;
    s_aNewIconFields[1].nDisplayList = NAV_ICON_DEFAULT_COUNT;
    w.pEditFields = s_aNewIconFields;
    w.pData = &s_u8NewIcon;
    w.u32Index = NAV_UID_NONE;
    w.pUpdateDataFunc = bTakeNewIcon;
    w.pSaveFunc = T_NAV_GROUP_vSaveWaypointIconForMultiSelect;
    w.pCancelFunc = T_NAV_GROUP_vCancelWaypointIconForMultiSelect;
    w.parent.pDestoryFunc = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindow(&w, New_Waypoint_Icon, DIALOG_W, NEW_ICON_H);
}

void T_NAV_GROUP_vSaveWaypointIconForMultiSelect(void *pData, U32 /*u32Index*/)
{
    const U8 u8Icon = *static_cast<const U8 *>(pData);
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Item = S.au16SelectedIDs[i];
        const WAYPOINT *pStored = pStoredWaypoint(u16Item);
        // A man-overboard point keeps its own icon.
        if (pStored == nullptr || pStored->u8Status == NAV_SLOT_MOB || pStored->u8Icon == MOB_ICON) {
            continue;
        }
        WAYPOINT tCopy = *pStored;
        tCopy.u8Icon = u8Icon;
        T_NAV_vSaveWaypoint(u16Item, &tCopy, FALSE, FALSE);
    }
    T_NAV_GROUP_vEndSelection();
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vCancelWaypointIconForMultiSelect(U32 /*u32Index*/)
{
    vRestorePending(GROUP_MULTI_SELECT_SETWAYPOINTICON, T_NAV_GROUP_vSetWaypointIconForSelectedItems);
}

void T_NAV_GROUP_vSetIconOfSelectedItems(U32)
{
    log_me("[%d]%s: in here\n", __LINE__, __func__);
    POPUP_EDIT_WINDOW &w = s_tSetIconWindow;
    s_cSetIcon = 0;
    s_u8SetIcon = 0;
    w.pEditFields = s_aSetIconFields;
    w.pData = &s_u8SetIcon;
    w.u32Index = NAV_UID_NONE;
    w.pUpdateDataFunc = bTakeSetIcon;
    w.pSaveFunc = vSaveSetIcon;
    w.pCancelFunc = nullptr;
    w.parent.pDestoryFunc = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindow(&w, Set_Icon, DIALOG_W, SET_ICON_H);
}

void T_NAV_GROUP_vDoSetIconOfSelectedItems(U8 *pu8Icon)
{
    if (pu8Icon == nullptr) {
        return;
    }
    T_NAV_vStartBusy();
    for (U16 i = 0; i < u16Count(); ++i) {
        const U16 u16Item = S.au16SelectedIDs[i];
        if (u16Item == NAV_UID_NONE || S.au16SelectedIDParents[i] == NAV_UID_NONE) {
            continue;
        }
        const WAYPOINT *pWaypoint = pStoredWaypoint(u16Item);
        if (pWaypoint != nullptr && pWaypoint->u8Status != NAV_SLOT_MOB) {
            WAYPOINT tCopy = *pWaypoint;
            tCopy.u8Icon = *pu8Icon;
            T_NAV_vSaveWaypoint(u16Item, &tCopy, FALSE, FALSE);
        }
        const GROUP_HEADER *pGroup = pStoredGroup(u16Item);
        if (pGroup != nullptr) {
            GROUP_HEADER tCopy = *pGroup;
            tCopy.u8Icon = *pu8Icon;
            (void)T_NAV_GROUP_DATA_bModifyGroup(u16Item, &tCopy);
        }
    }
    T_NAV_vStopBusy();
    T_NAV_GROUP_vEndSelection();
}
