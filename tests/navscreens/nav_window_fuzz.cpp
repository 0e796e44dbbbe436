// Fuzz target of the waypoint window over a damaged store: the input is laid
// over the waypoint array (28-byte slots from slot 0) and the route table
// (128-byte records after the slots' share), the root being slot 0. Every
// group and route of the image is entered in each order, sorted, given a
// search path, previewed, drawn, stepped through with the cursor keys and
// its rows toggled into the selection, its first row opened for editing;
// then every kind of search runs from the root over the whole image;
// nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "l_utils.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_store.h"

namespace {

constexpr size_t SLOT_BYTES = 64 * sizeof(WAYPOINT); // the first 64 slots
std::vector<U32> s_vPixels(800 * 480 / 2);
BITMAP s_bmp{};

void vKeyBit(U32 u32Key, CURSOR_POSITION e)
{
    MSG_KEY_CHANGE k{};
    k.key = u32Key;
    k.state = KEY_DOWN;
    k.count = 1;
    k.cursor = e;
    (void)T_NAV_GROUP_bHandleKeys(&k);
}

void vKey(CURSOR_POSITION e)
{
    MSG_KEY_CHANGE k{};
    k.key = KEYBIT_CURSOR;
    k.state = KEY_DOWN;
    k.count = 1;
    k.cursor = e;
    (void)T_NAV_GROUP_bHandleKeys(&k);
}

void vBrowse(U16 u16Dir)
{
    NAV_GROUP_STATE &S = g_tNavGroup;
    for (S16 s16Order = SORTBY_ATOZ; s16Order <= SORTBY_ICON; ++s16Order) {
        S.eSortByOrder = static_cast<SORTBY_ORDER>(s16Order);
        S.s16SortByMenuSelection = s16Order;
        S.u16CurrentGroupPathDepth = 2;
        if (NAV_bIsRouteUid(u16Dir)) {
            (void)T_NAV_GROUP_bEnterRoute(u16Dir, 0);
        } else {
            (void)T_NAV_GROUP_bEnterGroup(u16Dir, 0);
        }
        S.eInputState = STATE_ITEM_LIST;
        S.u16HighlightIndex = S.u16ShowItemsCount > 0 ? 0 : NAV_GROUP_NO_HIGHLIGHT;
        T_NAV_GROUP_vGetRootPath();
        WINDOW_SPECIFICATION spec{};
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        vKey(CURSOR_SOUTH);
        vKey(CURSOR_SOUTH);
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        // Every row toggled into the selection and back, drawn selected.
        S.eMode = MODE_MULTI_SELECT;
        for (U16 u16Row = 0; u16Row < S.u16ShowItemsCount; ++u16Row) {
            S.u16HighlightIndex = u16Row;
            T_NAV_GROUP_vSelectItem(0);
        }
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        for (U16 u16Row = 0; u16Row < S.u16ShowItemsCount; ++u16Row) {
            S.u16HighlightIndex = u16Row;
            T_NAV_GROUP_vSelectItem(0);
        }
        S.eMode = MODE_BROWSE;
        S.u16SelectedCount = 0;
        // The first row's edit dialog: its name editor drawn, then closed
        // (the update checks the stored name and position as text).
        S.u16HighlightIndex = 0;
        T_NAV_GROUP_vEditWaypoint(0);
        if (T_NAV_GROUP_bPopupActive()) {
            vKey(CURSOR_EAST);
            vKey(CURSOR_EAST);
            T_NAV_GROUP_vRender(&s_bmp, &spec);
            vKeyBit(KEYBIT_EXIT, CURSOR_UP);
            if (T_NAV_GROUP_bPopupActive()) {
                vKeyBit(KEYBIT_EXIT, CURSOR_UP);
            }
            T_NAV_GROUP_vClosePopups();
        }
        vKey(CURSOR_WEST);
        double d = 0.0;
        T_NAV_GROUP_vCalGroupDistance(u16Dir, &d);
    }
}

// A paste over the damaged tree: the rows of one group selected where they
// stand, then moved or duplicated into another group. Every paste shows the
// busy notice with its one-second pause, so only an input that ends in 'P'
// (a move) or 'p' (a duplicate) walks it.
void vPaste(U16 u16From, U16 u16To, bool bMove)
{
    NAV_GROUP_STATE &S = g_tNavGroup;
    (void)T_NAV_GROUP_bEnterGroup(u16From, 0);
    S.eInputState = STATE_ITEM_LIST;
    S.eMode = MODE_MULTI_SELECT;
    S.u16SelectedCount = 0;
    for (U16 u16Row = 0; u16Row < S.u16ShowItemsCount; ++u16Row) {
        S.u16HighlightIndex = u16Row;
        T_NAV_GROUP_vSelectItem(0);
    }
    if (bMove) {
        T_NAV_GROUP_vCutSelectedItems(0);
    } else {
        T_NAV_GROUP_vCopySelectedItems(0);
    }
    (void)T_NAV_GROUP_bEnterGroup(u16To, 0);
    T_NAV_GROUP_vPasteSelectedItems();
    WINDOW_SPECIFICATION spec{};
    T_NAV_GROUP_vRender(&s_bmp, &spec);
    S.eMode = MODE_BROWSE;
}

// Every kind of search from the root (slot 0) with criteria that match as
// much as they can, the results drawn, stepped through, jumped to and
// deleted: the walk must end on looped chains and groups linked below
// themselves.
void vSearchWalk(void)
{
    NAV_GROUP_STATE &S = g_tNavGroup;
    NAV_GROUP_vSetRoot(NAV_UID_GROUP | 0);
    for (U8 u8Mode = SEARCHBY_NAME; u8Mode <= SEARCHBY_ICON_CATEGORY; ++u8Mode) {
        SEARCHBYMODE criteria{};
        criteria.fDistanceMin = 0.0;
        criteria.fDistanceMax = 0.0;
        std::memcpy(criteria.sDateTime, "01/01/70", 9);
        g_tNavEdit.u8SearchbyFlag = u8Mode;
        T_NAV_GROUP_vSearchData(&criteria, u8Mode);
        WINDOW_SPECIFICATION spec{};
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        vKey(CURSOR_SOUTH);
        vKey(CURSOR_SOUTH);
        T_NAV_GROUP_vSearchDelete();
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        if (u8Mode % 2 == 0) {
            T_NAV_GROUP_vSearchJumpTo(0);
        } else {
            T_NAV_GROUP_vExitSearch();
        }
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        T_NAV_GROUP_vClosePopups();
        S.eInputState = STATE_ITEM_LIST;
    }
    g_tNavEdit.u8SearchbyFlag = SEARCHBY_NAME;
    NAV_GROUP_vSetRoot(NAV_UID_NONE);
}

// The visibility flags worked out from a group, then its items hidden,
// shown, and each moved to the other area and back with the group as parent.
void vShareWalk(U16 u16Group)
{
    T_NAV_GROUP_vCheckWPVisible(u16Group);
    for (U32 u32Slot = 0; u32Slot < 64; ++u32Slot) {
        (void)T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(u32Slot);
    }
    (void)T_NAV_GROUP_s32ChangeAllItemShareOrHide(u16Group, CHANGE_ITEM_TO_HIDE);
    (void)T_NAV_GROUP_s32ChangeAllItemShareOrHide(u16Group, CHANGE_ITEM_TO_SHOW);
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(u16Group);
    const GROUP_SLOT *pBody = pHead != nullptr ? T_NAV_pGetGroupSlot(pHead->header.u16FirstBodyIndex) : nullptr;
    if (pBody == nullptr || pBody->body.u8Status != NAV_SLOT_GROUP_BODY) {
        return;
    }
    const GROUP_BODY body = pBody->body;
    for (U16 u16Item : body.u16Item) {
        (void)T_NAV_GROUP_s32HandleShareLockSelectedItem(u16Item, u16Group, TRUE);
        (void)T_NAV_GROUP_s32HandleShareLockSelectedItem(u16Item, u16Group, FALSE);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool s_bInit = false;
    if (!s_bInit) {
        // The loop cut is written through the store: into a scratch root.
        static char s_acRoot[] = "/tmp/corvel-navwin-fuzz-XXXXXX";
        if (mkdtemp(s_acRoot) != nullptr) {
            setenv("CORVEL_HOST_ROOT", s_acRoot, 1);
            std::atexit([] { std::filesystem::remove_all(s_acRoot); });
        }
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        G_BUFFERS_pCreateBitmap(800, 480, &s_bmp, s_vPixels.data());
        s_bInit = true;
    }
    using namespace nav_store;
    std::memset(s_Waypoint, 0, sizeof s_Waypoint);
    std::memset(s_Route, 0, sizeof s_Route);
    std::memset(s_TrackHeader, 0, sizeof s_TrackHeader);
    const size_t nSlots = size < SLOT_BYTES ? size : SLOT_BYTES;
    if (nSlots > 0) {
        std::memcpy(s_Waypoint, data, nSlots);
    }
    if (size > SLOT_BYTES) {
        const size_t nRoutes = size - SLOT_BYTES < sizeof s_Route ? size - SLOT_BYTES : sizeof s_Route;
        std::memcpy(s_Route, data + SLOT_BYTES, nRoutes);
    }
    std::memset(&g_tNavGroup, 0, sizeof g_tNavGroup);
    g_tNavGroup.eInputState = STATE_ITEM_LIST;
    g_tNavGroup.eMode = MODE_BROWSE;
    g_tNavGroup.u16MaxShowItems = NAV_GROUP_ROWS_SHOWN;
    for (U16 u16Slot = 0; u16Slot < 64; ++u16Slot) {
        if (s_Waypoint[u16Slot].u8Status == NAV_SLOT_GROUP_HEADER) {
            vBrowse(static_cast<U16>(NAV_UID_GROUP | u16Slot));
        }
    }
    for (U16 u16Route = 0; u16Route < NAV_ROUTE_SLOTS; ++u16Route) {
        if (s_Route[u16Route].u32DateTime != 0) {
            vBrowse(static_cast<U16>(NAV_UID_ROUTE | u16Route));
        }
    }

    // The paste walk (vPaste).
    if (size > 0 && (data[size - 1] == 'P' || data[size - 1] == 'p')) {
        U16 u16First = NAV_UID_NONE;
        U16 u16Last = NAV_UID_NONE;
        for (U16 u16Slot = 0; u16Slot < 64; ++u16Slot) {
            if (s_Waypoint[u16Slot].u8Status == NAV_SLOT_GROUP_HEADER) {
                u16Last = static_cast<U16>(NAV_UID_GROUP | u16Slot);
                u16First = u16First == NAV_UID_NONE ? u16Last : u16First;
            }
        }
        if (u16First != NAV_UID_NONE) {
            vPaste(u16Last, u16First, data[size - 1] == 'P');
        }
    }

    if (s_Waypoint[0].u8Status == NAV_SLOT_GROUP_HEADER) {
        vSearchWalk();
    }

    for (U16 u16Slot = 0; u16Slot < 64; ++u16Slot) {
        if (s_Waypoint[u16Slot].u8Status == NAV_SLOT_GROUP_HEADER) {
            vShareWalk(static_cast<U16>(NAV_UID_GROUP | u16Slot));
        }
    }

    std::memset(&g_tNavGroup, 0, sizeof g_tNavGroup);
    return 0;
}
