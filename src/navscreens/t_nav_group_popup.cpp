// Popups of the waypoint management window: the static menu trees, the keys
// inside an open menu and the running of a chosen entry, the notes with
// their one-second lifetime, and the relay of yes/no answers.
//
// Every popup record lives for the whole process; one is open while it is
// the window's popup with bActive set. Menu keys and actions run on the
// navigation task inside the window's key handling (under the window's
// lock); the note tick on the navigation task and the answers on the message
// box task take the same lock.
#include "t_nav_group_priv.h"

#include <cstddef>

#include "l_mutex.h"
#include "lang_text.h"
#include "t_messagebox.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

using MI = GROUP_MGR_MENU_ITEM;
constexpr GROUP_MGR_MENU_ITEM_STATE IDLE = GROUP_MGR_MENU_ITEM_STATE_IDLE;

constexpr MI Entry(const char *const *ppcText, void (*pfn)(U32) = nullptr)
{
    return MI{IDLE, ppcText, nullptr, nullptr, pfn, nullptr, nullptr};
}

// ---- The menu trees. Each array is one list of entries; the links between
// lists and entries are made once at start (vLinkTrees).

// Options menu (lower bar in browse mode). The export entries are left out,
// as share and lock are: no card export ever follows a confirmed export, so
// the entry would promise what the unit does not do.
MI s_MenuNew[] = {Entry(New), Entry(Select_Multiple_Items), Entry(Search_By), Entry(Select_All_And),
                  Entry(Set_As_Default, T_NAV_GROUP_vSetAsDefaultGroup)};
MI s_MenuNewItems[] = {Entry(New_Group, T_NAV_GROUP_vNewGroup), Entry(New_Waypoint, T_NAV_GROUP_vNewWaypoint),
                       Entry(New_Route, T_NAV_GROUP_vNewRoute)};
MI s_MenuSelectMultipleAnd[] = {
    Entry(Delete, T_NAV_GROUP_vSelectMultipleAndDelete),
    Entry(Duplicate, T_NAV_GROUP_vSelectMultipleAndDuplicate),
    Entry(Move, T_NAV_GROUP_vSelectMultipleAndMove),
    Entry(Show, T_NAV_GROUP_vSelectMultipleAndShow),
    Entry(Hide, T_NAV_GROUP_vSelectMultipleAndHide),
    Entry(Set_Waypoint_Icon, T_NAV_GROUP_vSelectMultipleAndSetWaypointIcon),
};
MI s_MenuSearchBy[] = {
    Entry(Search_Name, T_NAV_GROUP_vSearchByName),         Entry(Search_Distance, T_NAV_GROUP_vSearchByDistance),
    Entry(Search_Date, T_NAV_GROUP_vSearchByDate),         Entry(Search_Icon, T_NAV_GROUP_vSearchByIcon),
    Entry(Icon_Category, T_NAV_GROUP_vSearchByIconCategory),
};
MI s_MenuSelectAllAnd[] = {
    Entry(Delete, T_NAV_GROUP_vSelectAllAndDelete),
    Entry(Show, T_NAV_GROUP_vSelectAllAndShow),
    Entry(Hide, T_NAV_GROUP_vSelectAllAndHide),
};

// Group menu.
MI s_GroupMenuOpen[] = {
    Entry(Open, T_NAV_GROUP_vOpenDirectory), Entry(Add_Remove, T_NAV_GROUP_vAddRemoveGroup),
    Entry(Edit, T_NAV_GROUP_vEditGroup),     Entry(Delete, T_NAV_GROUP_vDeleteGroupEX),
    Entry(Move, T_NAV_GROUP_vMoveGroup),
};

// Waypoint menus: in a group, and in a route (Reorder first).
MI s_WaypointMenuEdit[] = {
    Entry(Edit, T_NAV_GROUP_vEditWaypoint),
    Entry(Delete),
    Entry(Duplicate, T_NAV_GROUP_vCopyHighlightedItem),
    Entry(Save_As, T_NAV_GROUP_vSaveAsWaypoint),
    Entry(Move, T_NAV_GROUP_vCutHighlightedItem),
    Entry(Cursor_To, T_NAV_GROUP_vWaypointCursorTo),
    Entry(Go_To, T_NAV_GROUP_vWaypointGoTo),
    Entry(Target, T_NAV_GROUP_vWaypointTarget),
    Entry(Grid, T_NAV_GROUP_vWaypointGrid),
};
MI s_WaypointMenuDelete[] = {Entry(Selected, T_NAV_GROUP_vDeleteWaypointEX),
                             Entry(All_Instances, T_NAV_GROUP_vDeleteAllInstancesWaypoint)};
MI s_WaypointMenuReorderInRoute[] = {
    Entry(Reorder, T_NAV_GROUP_vRouteEditReorder),
    Entry(Edit, T_NAV_GROUP_vEditWaypoint),
    Entry(Delete),
    Entry(Duplicate, T_NAV_GROUP_vCopyHighlightedItem),
    Entry(Save_As, T_NAV_GROUP_vSaveAsWaypoint),
    Entry(Move, T_NAV_GROUP_vCutHighlightedItem),
    Entry(Cursor_To, T_NAV_GROUP_vWaypointCursorTo),
    Entry(Go_To, T_NAV_GROUP_vWaypointGoTo),
    Entry(Target, T_NAV_GROUP_vWaypointTarget),
    Entry(Grid, T_NAV_GROUP_vWaypointGrid),
};
MI s_WaypointMenuDeleteInRoute[] = {Entry(Selected, T_NAV_GROUP_vDeleteWaypointEX),
                                    Entry(All_Instances, T_NAV_GROUP_vDeleteAllInstancesWaypoint)};

// Route menu.
MI s_RouteMenuOpen[] = {
    Entry(Open, T_NAV_GROUP_vOpenDirectory),
    Entry(Travel),
    Entry(Add_Remove, T_NAV_GROUP_vAddRemoveRoute),
    Entry(Edit, T_NAV_GROUP_vEditRoute),
    Entry(Delete),
    Entry(Duplicate, T_NAV_GROUP_vDupicateRoute),
    Entry(Save_As, T_NAV_GROUP_vSaveAsRoute),
    Entry(Move, T_NAV_GROUP_vMoveRoute),
    Entry(Info, T_NAV_GROUP_vRouteInfo),
};
MI s_RouteMenuTravel[] = {Entry(Forward, T_NAV_GROUP_vTravelRouteForward),
                          Entry(Reverse, T_NAV_GROUP_vTravelRouteReverse)};
MI s_RouteMenuDelete[] = {Entry(Selected, T_NAV_GROUP_vDeleteRouteEX),
                          Entry(All_Instances, T_NAV_GROUP_vDeleteAllInstancesRoute)};

// Track menu.
MI s_TrackMenuEdit[] = {
    Entry(Edit, T_NAV_GROUP_vEditTrack),
    Entry(Delete),
    Entry(Duplicate, T_NAV_GROUP_vDupicateTrack),
    Entry(Save_As, T_NAV_GROUP_vSaveAsTrack),
    Entry(Move, T_NAV_GROUP_vMoveTrack),
};
MI s_TrackMenuDelete[] = {Entry(Selected, T_NAV_GROUP_vDeleteTrackEX),
                          Entry(All_Instances, T_NAV_GROUP_vDeleteAllInstancesTrack)};

// Route editing and search.
MI s_RouteEditMenuReorder[] = {Entry(Reorder, T_NAV_GROUP_vRouteEditReorder),
                               Entry(Delete, T_NAV_GROUP_vRouteEditDelete)};
MI s_GroupSearchJumpTo[] = {Entry(Jump_To, T_NAV_GROUP_vSearchJumpTo), Entry(Delete, T_NAV_GROUP_vSearchDeleteEX)};

// Selection menus: "Open" followed by "Select" or "Deselect" (linked when
// the menu opens), and the one-entry lists.
MI s_MenuMSBOpen = Entry(Open, T_NAV_GROUP_vOpenDirectory);
MI s_MenuMSBSelect = Entry(Select, T_NAV_GROUP_vSelectItem);
MI s_MenuMSBDeSelect = Entry(Deselect, T_NAV_GROUP_vSelectItem);
MI s_MenuMSBOpenForDuplicate = Entry(Open, T_NAV_GROUP_vOpenDirectory);
MI s_MenuMSBSelectForShareOrLock = Entry(Select, T_NAV_GROUP_vSelectItem);
MI s_MenuMSBDeselectForShareOrLock = Entry(Deselect, T_NAV_GROUP_vSelectItem);

template <size_t N> void vLinkList(MI (&aList)[N], MI *pParent)
{
    for (size_t i = 0; i < N; ++i) {
        aList[i].parent = pParent;
        aList[i].last = i > 0 ? &aList[i - 1] : nullptr;
        aList[i].next = i + 1 < N ? &aList[i + 1] : nullptr;
    }
    if (pParent != nullptr) {
        pParent->first_child = &aList[0];
    }
}

struct TreeLinker {
    TreeLinker()
    {
        vLinkList(s_MenuNew, nullptr);
        vLinkList(s_MenuNewItems, &s_MenuNew[0]);
        vLinkList(s_MenuSelectMultipleAnd, &s_MenuNew[1]);
        vLinkList(s_MenuSearchBy, &s_MenuNew[2]);
        vLinkList(s_MenuSelectAllAnd, &s_MenuNew[3]);
        vLinkList(s_GroupMenuOpen, nullptr);
        vLinkList(s_WaypointMenuEdit, nullptr);
        vLinkList(s_WaypointMenuDelete, &s_WaypointMenuEdit[1]);
        vLinkList(s_WaypointMenuReorderInRoute, nullptr);
        vLinkList(s_WaypointMenuDeleteInRoute, &s_WaypointMenuReorderInRoute[2]);
        vLinkList(s_RouteMenuOpen, nullptr);
        vLinkList(s_RouteMenuTravel, &s_RouteMenuOpen[1]);
        vLinkList(s_RouteMenuDelete, &s_RouteMenuOpen[4]);
        vLinkList(s_TrackMenuEdit, nullptr);
        vLinkList(s_TrackMenuDelete, &s_TrackMenuEdit[1]);
        vLinkList(s_RouteEditMenuReorder, nullptr);
        vLinkList(s_GroupSearchJumpTo, nullptr);
        s_MenuMSBOpen.next = &s_MenuMSBSelect;
        s_MenuMSBSelect.last = &s_MenuMSBOpen;
        s_MenuMSBDeSelect.last = &s_MenuMSBOpen;
    }
};
const TreeLinker s_tLinker;

// One static popup record per place that opens a menu.
POPUP_MENU_WINDOW s_aMenuWindows[NAV_MENU_COUNT];

// The two notes: centred and left-aligned.
POPUP_ALARMWINDOW s_tNote;
POPUP_ALARMWINDOW s_tNoteLeft;

// Entries after which the tree is collected before the lock is released.
void (*const s_apfnCollectAfter[])(U32) = {
    T_NAV_GROUP_vDeleteSelectedItems, T_NAV_GROUP_vShareSelectedItems, T_NAV_GROUP_vNoShareSelectedItems,
    T_NAV_GROUP_vHideSelectedItems,   T_NAV_GROUP_vShowSelectedItems,  T_NAV_GROUP_vSelectAllAndShare,
    T_NAV_GROUP_vSelectAllAndLock,    T_NAV_GROUP_vSelectAllAndShow,   T_NAV_GROUP_vSelectAllAndHide,
    T_NAV_GROUP_vRouteEditDelete,     T_NAV_GROUP_vDeleteAllInstancesTrack,
};

// A Delete inside a route whose edit can still be discarded: the waypoint
// it took out may be held by that route alone, and the discard puts it back.
// Collecting now would free its slot under the restored route; the
// collection when the window closes takes it if the edit is kept.
bool bRouteDeleteInEdit(void (*pfn)(U32))
{
    return pfn == T_NAV_GROUP_vRouteEditDelete && NAV_bIsRouteUid(g_tNavEdit.u16RouteIndexBackupForEdit);
}

void vIdleList(MI *pFirst)
{
    for (U32 u32Step = 0; pFirst != nullptr && u32Step < 64; ++u32Step, pFirst = pFirst->next) {
        pFirst->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
    }
}

void vCloseMenu(POPUP_WINDOW *pPopup)
{
    if (pPopup->pDestoryFunc != nullptr) {
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        pPopup->pDestoryFunc(pPopup);
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    pPopup->bActive = FALSE;
    T_NAV_GROUP_vClick(TRUE);
}

// The highlighted entry: expanded entries lead to their children, idle ones
// to the next sibling. A menu has at most a few dozen entries.
MI *pFindHighlighted(MI *pItem)
{
    for (U32 u32Step = 0; pItem != nullptr && u32Step < 256; ++u32Step) {
        switch (pItem->status) {
        case GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED: return pItem;
        case GROUP_MGR_MENU_ITEM_STATE_EXPANDED: pItem = pItem->first_child; break;
        default: pItem = pItem->next; break;
        }
    }
    return nullptr;
}

void vSetNote(POPUP_ALARMWINDOW *pNote, void (*pfnDraw)(POPUP_WINDOW *, BITMAP *), const char *pcText,
              S32 nCountdown)
{
    // Only the drawing's lock: the store sets notes from inside its own
    // RES_NAV_DATA hold, where RES_NAV_EDIT may not be taken.
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    pNote->parent.pDrawFunc = pfnDraw;
    pNote->parent.bActive = TRUE;
    pNote->pStrMessage = pcText;
    pNote->nUINoteCountdown = static_cast<U32>(nCountdown);
    pNote->pExitHandleFunc = T_NAV_GROUP_vExitAlarmMessage;
    S.pPopupAlarmWindow = pNote;
    S.u32NavTimerCount = 0;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_GROUP_vRedraw();
}

} // namespace

GROUP_MGR_MENU_ITEM *T_NAV_GROUP_pMenuHead(NAV_GROUP_MENU eMenu)
{
    switch (eMenu) {
    case NAV_MENU_GROUP_OPEN: return s_GroupMenuOpen;
    case NAV_MENU_WAYPOINT_REORDER_IN_ROUTE: return s_WaypointMenuReorderInRoute;
    case NAV_MENU_WAYPOINT_EDIT: return s_WaypointMenuEdit;
    case NAV_MENU_ROUTE_OPEN: return s_RouteMenuOpen;
    case NAV_MENU_TRACK_EDIT: return s_TrackMenuEdit;
    case NAV_MENU_ROUTE_EDIT_REORDER: return s_RouteEditMenuReorder;
    case NAV_MENU_SEARCH_JUMP_TO: return s_GroupSearchJumpTo;
    case NAV_MENU_OPTIONS: return s_MenuNew;
    case NAV_MENU_MSB_OPEN: return &s_MenuMSBOpen;
    case NAV_MENU_MSB_OPEN_FOR_DUPLICATE: return &s_MenuMSBOpenForDuplicate;
    case NAV_MENU_MSB_SELECT_FOR_SHARE_OR_LOCK: return &s_MenuMSBSelectForShareOrLock;
    case NAV_MENU_MSB_DESELECT_FOR_SHARE_OR_LOCK: return &s_MenuMSBDeselectForShareOrLock;
    default: return nullptr;
    }
}

POPUP_MENU_WINDOW *T_NAV_GROUP_pMenuWindow(void)
{
    for (POPUP_MENU_WINDOW &w : s_aMenuWindows) {
        if (S.pPopupWindow == &w.parent) {
            return &w;
        }
    }
    return nullptr;
}

void T_NAV_GROUP_vOpenPopup(NAV_GROUP_MENU eMenu)
{
    MI *pHead = T_NAV_GROUP_pMenuHead(eMenu);
    if (pHead == nullptr) {
        return;
    }
    POPUP_MENU_WINDOW &w = s_aMenuWindows[eMenu];
    w.pMenu = pHead;
    w.parent.strTitle = nullptr;
    w.parent.ptAnchor = S.ptItemListRightClickMenu;
    w.parent.nWidth = 0;
    w.parent.nHeight = 0;
    w.parent.ppStrFooter = nullptr;
    w.parent.pDrawFunc = T_NAV_GROUP_vMenuWindowDraw;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bMenuWindowHandleKeys;
    w.parent.pDestoryFunc = nullptr;
    w.parent.pData = nullptr;
    w.pData = nullptr;
    w.bVeticalCentered = TRUE;
    if (eMenu == NAV_MENU_OPTIONS) {
        // The lower bar's menu opens beside the bar, not centred on a row.
        w.parent.ptAnchor = POINT{S.ptItemListRightClickMenu.x - 3, 385};
        w.bVeticalCentered = FALSE;
    }
    pHead->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
    w.parent.bActive = TRUE;
    S.pPopupWindow = &w.parent;
}

void T_NAV_GROUP_vOpenMultiSelectPopup(U16 u16Uid)
{
    const BOOLEAN bSelected = T_NAV_GROUP_bItemSelected(u16Uid, S.u16CurrentGroupID, S.u16ParentGroupID);
    switch (S.eMultiSelectMode) {
    case GROUP_MULTI_SELECT_SHARE:
    case GROUP_MULTI_SELECT_LOCK:
        T_NAV_GROUP_vOpenPopup(bSelected ? NAV_MENU_MSB_DESELECT_FOR_SHARE_OR_LOCK
                                         : NAV_MENU_MSB_SELECT_FOR_SHARE_OR_LOCK);
        return;
    case GROUP_MULTI_SELECT_DUPLICATE:
        T_NAV_GROUP_vOpenPopup(T_NAV_GROUP_eItemKind(u16Uid) == NAV_KIND_ROUTE ? NAV_MENU_MSB_OPEN
                                                                                : NAV_MENU_MSB_OPEN_FOR_DUPLICATE);
        return;
    default:
        s_MenuMSBOpen.next = bSelected ? &s_MenuMSBDeSelect : &s_MenuMSBSelect;
        T_NAV_GROUP_vOpenPopup(NAV_MENU_MSB_OPEN);
        return;
    }
}

void T_NAV_GROUP_vClosePopups(void)
{
    POPUP_MENU_WINDOW *pMenuWindow = T_NAV_GROUP_pMenuWindow();
    if (pMenuWindow != nullptr) {
        vIdleList(pMenuWindow->pMenu);
    }
    if (S.pPopupWindow != nullptr) {
        S.pPopupWindow->bActive = FALSE;
    }
    S.pPopupWindow = nullptr;
    S.pPopupAlarmWindow = nullptr;
}

BOOLEAN T_NAV_GROUP_bPopupActive(void)
{
    return (S.pPopupWindow != nullptr && S.pPopupWindow->bActive) ? TRUE : FALSE;
}

BOOLEAN T_NAV_GROUP_bPopupHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    POPUP_WINDOW *pPopup = S.pPopupWindow;
    if (pPopup == nullptr || !pPopup->bActive || pPopup->pKeyHandleFunc == nullptr) {
        return FALSE;
    }
    return pPopup->pKeyHandleFunc(pPopup, pKey);
}

BOOLEAN T_NAV_GROUP_bMenuWindowHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey)
{
    POPUP_MENU_WINDOW *pMenuWindow = reinterpret_cast<POPUP_MENU_WINDOW *>(pPopup);
    MI *pItem = pFindHighlighted(pMenuWindow->pMenu);
    if (pItem == nullptr) {
        return FALSE;
    }
    if (pKey->key == KEYBIT_EXIT) {
        vIdleList(pMenuWindow->pMenu);
        vCloseMenu(pPopup);
        return TRUE;
    }
    const CURSOR_POSITION eCursor = pKey->key == KEYBIT_CURSOR ? pKey->cursor : CURSOR_UP;
    switch (eCursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
        const bool bNorth = eCursor == CURSOR_NORTH;
        MI *pTo = bNorth ? pItem->last : pItem->next;
        if (pTo == nullptr) {
            // Wrap to the other end of the list.
            pTo = pItem;
            for (U32 u32Step = 0; u32Step < 64 && (bNorth ? pTo->next : pTo->last) != nullptr; ++u32Step) {
                pTo = bNorth ? pTo->next : pTo->last;
            }
        }
        if (pTo == pItem) {
            T_NAV_GROUP_vClick(FALSE);
            return TRUE;
        }
        pItem->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
        pTo->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
        T_NAV_GROUP_vClick(TRUE);
        return TRUE;
    }
    case CURSOR_EAST:
        if (pItem->first_child != nullptr) {
            vIdleList(pItem->first_child);
            pItem->status = GROUP_MGR_MENU_ITEM_STATE_EXPANDED;
            pItem->first_child->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
            T_NAV_GROUP_vClick(TRUE);
            return TRUE;
        }
        vIdleList(pMenuWindow->pMenu);
        vCloseMenu(pPopup);
        if (pItem->p2Function != nullptr) {
            void (*pfn)(U32) = pItem->p2Function;
            (void)L_MUTEX_LockWait(RES_NAV_DATA);
            pfn(0);
            if (pfn != T_NAV_GROUP_vOpenDirectory && !bRouteDeleteInEdit(pfn)) {
                for (void (*pfnCollect)(U32) : s_apfnCollectAfter) {
                    if (pfn == pfnCollect) {
                        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
                        break;
                    }
                }
            }
            (void)L_MUTEX_Unlock(RES_NAV_DATA);
        }
        return TRUE;
    case CURSOR_WEST:
        if (pItem->parent != nullptr) {
            pItem->status = GROUP_MGR_MENU_ITEM_STATE_IDLE;
            pItem->parent->status = GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED;
            T_NAV_GROUP_vClick(TRUE);
            return TRUE;
        }
        vIdleList(pMenuWindow->pMenu);
        vCloseMenu(pPopup);
        return TRUE;
    default:
        T_NAV_GROUP_vClick(FALSE);
        return TRUE;
    }
}

// ---- Notes.

void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pcText, S32 nCountdown)
{
    vSetNote(&s_tNote, T_NAV_GROUP_vDrawAlarmMessage, pcText, nCountdown);
}

void T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(const char *pcText, S32 nCountdown)
{
    vSetNote(&s_tNoteLeft, T_NAV_GROUP_vDrawAlarmMessageLeft, pcText, nCountdown);
}

BOOLEAN T_NAV_GROUP_vExitAlarmMessage(void)
{
    if (S.pPopupAlarmWindow != nullptr && S.pPopupAlarmWindow->parent.bActive) {
        S.pPopupAlarmWindow = nullptr;
    }
    return TRUE;
}

BOOLEAN T_NAV_GROUP_bDismissNote(void)
{
    POPUP_ALARMWINDOW *pNote = S.pPopupAlarmWindow;
    if (pNote == nullptr) {
        return FALSE;
    }
    if (pNote->pExitHandleFunc != nullptr) {
        (void)pNote->pExitHandleFunc();
    } else {
        S.pPopupAlarmWindow = nullptr;
    }
    return TRUE;
}

void T_NAV_vHandleUpdateNAVUITimer(void)
{
    T_NAV_GROUP_vLockState();
    S.u32NavTimerCount = S.u32NavTimerCount >= 65535 ? 0 : S.u32NavTimerCount + 1;
    POPUP_ALARMWINDOW *pNote = S.pPopupAlarmWindow;
    const BOOLEAN bExpired = pNote != nullptr && pNote->parent.bActive && pNote->nUINoteCountdown != 0 &&
                             pNote->nUINoteCountdown <= 65534 && S.u32NavTimerCount == pNote->nUINoteCountdown;
    if (bExpired) {
        S.pPopupAlarmWindow = nullptr;
    }
    T_NAV_GROUP_vUnlockState();
    if (bExpired) {
        T_NAV_GROUP_vRedraw();
    }
}

// ---- Confirmations.

void T_NAV_GROUP_vAskConfirm(const char *const *ppcQuestion, void (*pfnYes)(void))
{
    S.pfnNavConfYes = pfnYes;
    S.pfnNavConfNo = nullptr;
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(ppcQuestion), nullptr, T_NAV_GROUP_vNavConfYes, TRUE, 0);
}

void T_NAV_GROUP_vNavConfYes(void)
{
    T_NAV_GROUP_vLockState();
    // Taken before it runs: a step that asks again stores its own next step.
    void (*pfn)(void) = S.pfnNavConfYes;
    S.pfnNavConfYes = nullptr;
    if (pfn != nullptr) {
        pfn();
    }
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRedraw();
}

void T_NAV_GROUP_vNavConfNo(void)
{
    T_NAV_GROUP_vLockState();
    void (*pfn)(void) = S.pfnNavConfNo;
    S.pfnNavConfNo = nullptr;
    if (pfn != nullptr) {
        pfn();
    }
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRedraw();
}

void T_NAV_GROUP_vExitDialog(POPUP_WINDOW * /*pPopup*/)
{
    S.eInputState = STATE_SLEEP;
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
    (void)U_VIEW_bUnRegisterLayer(NAV_GROUP_MAIN_LAYER);
}
