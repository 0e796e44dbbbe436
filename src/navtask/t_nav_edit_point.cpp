// The point picker behind "Go To": waypoints and saved routes in one list,
// in the stored order "SNWS" (name, time, distance, or only waypoints,
// Hold-Fasts or routes), handing the chosen entry to the opener.
#include <algorithm>
#include <cstring>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "nv_conv.h"
#include "t_info.h"
#include "t_menu.h"
#include "t_nav_edit_priv.h"
#include "t_nav_peers.h"
#include "t_nav_twr.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

constexpr S32 PICKER_ROWS = 6; // header and items together
constexpr S32 LAST_ORDER = NAV_WPT_SORT_BY_ROUTES;

struct TWR_POINT_SEL {
    S32 nPosition; // -1 the header row
    S32 nTop;      // -1 while the header row is visible
    U32 nCount;
    S32 eSortBy;
    NAV_FORMAT_ENUM ePosFormat;
    U32 nLang;
    NAV_POINT_CHOSEN pSelect;
    const char *pcTitle;
    BOOLEAN bAllowFlyoutPositionMenu;
};
TWR_POINT_SEL s_TwrPointSel{};
// Every waypoint slot and every route fits (3050 entries at most).
ST_POINT_TYPE_INDEX s_atPointList[NAV_POINT_LIST_ENTRIES];

const ARRAY_OF_STRING_PTRS *const s_apOrderName[] = {&Info_Name,  &Time,        &Distance,
                                                    &Sort_Waypoints, &Holdfasts_, &Sort_Routes};

void vBuildList()
{
    TWR_POINT_SEL &s = s_TwrPointSel;
    s.nCount = 0;
    T_NAV_vGetSortedPointsList(static_cast<NAV_WPT_SORT_ORDER>(s.eSortBy), &s.nCount, s_atPointList, TRUE, FALSE,
                               FALSE, FALSE);
    s.nCount = std::min<U32>(s.nCount, NAV_POINT_LIST_ENTRIES);
}

// Choosing: the open menus go first, then the opener's operation, then the
// picker closes (the entry stays valid until the next opening).
void vChoose()
{
    TWR_POINT_SEL &s = s_TwrPointSel;
    if (s.nPosition < 0 || static_cast<U32>(s.nPosition) >= s.nCount) {
        return;
    }
    T_MENU_vRemoveMenus();
    if (s.pSelect != nullptr) {
        s.pSelect(&s_atPointList[s.nPosition]);
    } else {
        nav_edit::vClick(TRUE);
    }
    if (nav_edit::eState() == NAV_EDIT_SELECT_TWR_POINT) {
        T_NAV_EDIT_vResetState();
    }
}

} // namespace

BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(NAV_POINT_CHOSEN pfnChosen, BOOLEAN /*bConfirm*/, const char *pcTitle,
                                        BOOLEAN /*bNetworked*/, BOOLEAN /*bRouteEnds*/, BOOLEAN bFlyOut)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    TWR_POINT_SEL &s = s_TwrPointSel;
    // An order the picker cannot offer (above "Routes") opens it by name.
    const U32 u32Order = nav_edit::u32Setting("SNWS", 0, 0xFFFFFFFFU);
    s.eSortBy = u32Order > static_cast<U32>(LAST_ORDER) ? 0 : static_cast<S32>(u32Order);
    vBuildList();
    s.pcTitle = pcTitle;
    s.bAllowFlyoutPositionMenu = bFlyOut;
    s.nPosition = -1;
    s.nTop = -1;
    s.ePosFormat = static_cast<NAV_FORMAT_ENUM>(nav_edit::u32Setting("SIPF", 6, 0xFFFFFFFFU));
    s.nLang = static_cast<U32>(nCurrentLanguage());
    s.pSelect = pfnChosen;
    nav_edit::vOpen(NAV_EDIT_SELECT_TWR_POINT, nullptr, nullptr);
    const BOOLEAN bAny = s.nCount != 0 ? TRUE : FALSE;
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
    return bAny;
}

namespace nav_edit {

S32 s32PointPickerPosition() { return s_TwrPointSel.nPosition; }
S32 s32PointPickerTop() { return s_TwrPointSel.nTop; }
U32 u32PointPickerCount() { return s_TwrPointSel.nCount; }
S32 s32PointPickerOrder() { return s_TwrPointSel.eSortBy; }

BOOLEAN bPointPickerKeys(const MSG_KEY_CHANGE *pMsg)
{
    TWR_POINT_SEL &s = s_TwrPointSel;
    if (pMsg->key == KEYBIT_EXIT) {
        T_NAV_EDIT_vResetState();
        vClick(TRUE);
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    const BOOLEAN bFirst = pMsg->count <= 1 ? TRUE : FALSE;
    const BOOLEAN bHeader = s.nPosition < 0 ? TRUE : FALSE;
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
        if (bHeader) {
            vClick(FALSE);
        } else {
            s.nPosition--;
            if (s.nPosition < s.nTop) {
                s.nTop--;
            }
            if (bFirst) {
                vClick(TRUE);
            }
        }
        break;
    case CURSOR_SOUTH:
        if (s.nPosition + 1 >= static_cast<S32>(s.nCount)) {
            vClick(FALSE);
        } else {
            s.nPosition++;
            if (s.nPosition > s.nTop + PICKER_ROWS - 1) {
                s.nTop++;
            }
            if (bFirst) {
                vClick(TRUE);
            }
        }
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
        if (!bHeader) {
            if (pMsg->cursor == CURSOR_EAST) {
                vChoose();
            } else {
                vClick(FALSE);
            }
            break;
        }
        if (pMsg->cursor == CURSOR_EAST ? s.eSortBy >= LAST_ORDER : s.eSortBy <= 0) {
            vClick(FALSE);
            break;
        }
        s.eSortBy += pMsg->cursor == CURSOR_EAST ? 1 : -1;
        (void)H_DATABASE_bUpdateValueU32(FCID("SNWS"), static_cast<U32>(s.eSortBy), P_NORMAL);
        vBuildList();
        vClick(TRUE);
        break;
    default:
        break;
    }
    return TRUE;
}

// Header row 55 pixels, item rows 40, hanging from the top of the screen;
// the details of the highlighted entry in a panel under the list.
void vPointPickerRender(BITMAP *pBitmap)
{
    const TWR_POINT_SEL &s = s_TwrPointSel;
    COLOR *const c = gCOLOR_pcolColorTable;
    const U32 nLang = s.nLang;
    T_MENU_vDrawMaskBackground(pBitmap);

    // Width: the widest visible row's text, at least 267.
    char acName[48];
    S32 W = 267;
    for (S32 r = std::max(0, s.nTop); r < std::max(0, s.nTop) + PICKER_ROWS && r < static_cast<S32>(s.nCount); r++) {
        T_NAV_vGetTwrPointName(&s_atPointList[r], acName, sizeof acName - 8, TRUE);
        W = std::max(W, static_cast<S32>(T_NAV_EDIT_u32GetWidthWaypointName(pFont17(nLang), acName)) + 40);
    }
    const S32 X = static_cast<S32>(T_INFO_u32XOrigin());
    const S32 left = X - 1 + (800 - W - X) / 2;
    const S32 top = pBitmap->pixels_high;
    const S32 firstRow = s.nTop;
    S32 nShown = 0;
    for (S32 r = firstRow; r < firstRow + PICKER_ROWS && r < static_cast<S32>(s.nCount); r++) {
        nShown++;
    }
    const BOOLEAN bUp = s.nTop != -1 ? TRUE : FALSE;
    const BOOLEAN bDown = s.nTop + PICKER_ROWS < static_cast<S32>(s.nCount) ? TRUE : FALSE;
    S32 listH = 38;
    for (S32 r = firstRow; r < firstRow + nShown; r++) {
        listH += r < 0 ? 55 : 40;
    }
    const S32 footH = (bUp || bDown) ? 24 : 0;
    POINT at = {left, top - listH - footH};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, static_cast<U32>(W), static_cast<U32>(listH + footH));
    G_BOX_vDraw(pBitmap, c[32], &at, static_cast<U32>(W), static_cast<U32>(listH + footH));
    at = {left + 1, top - 38};
    G_BOX_vDrawFilled(pBitmap, c[239], &at, static_cast<U32>(W - 2), 37);
    POINT a = {left, top - 39}, b = {left + W - 1, top - 39};
    G_LINE_vDraw(pBitmap, c[32], &a, &b);
    a.y = b.y = top - 40;
    G_LINE_vDraw(pBitmap, c[236], &a, &b);
    const char *pcTitle = s.pcTitle != nullptr ? s.pcTitle : "";
    if (std::strcmp(pcTitle, U_LANG_pcTextIn(Nav_Select_Point_To_Go_To, nLang)) == 0) {
        pcTitle = U_LANG_pcTextIn(GoTo_, nLang);
    }
    POINT t = {left + 11, 452};
    G_STRING_vPut(pBitmap, c[35], &t, pBold17(nLang), pcTitle);

    S32 y = top - 40;
    for (S32 r = firstRow; r < firstRow + nShown; r++) {
        const S32 h = r < 0 ? 55 : 40;
        const S32 bottom = y - h;
        const S32 textY = bottom + (h - 12) / 2;
        if (r < 0) {
            POINT p = {left + 11, textY};
            G_STRING_vPut(pBitmap, c[35], &p, pFont17(nLang), U_LANG_pcTextIn(Sort_By, nLang));
            const char *pcOrder = U_LANG_pcTextIn(*s_apOrderName[std::clamp(s.eSortBy, 0, LAST_ORDER)], nLang);
            const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pBold17(nLang), pcOrder));
            POINT o = {s.nPosition < 0 ? left + (W - w) / 2 + 40 : left + W - 11 - w, textY};
            G_STRING_vPut(pBitmap, c[35], &o, pBold17(nLang), pcOrder);
            POINT l1 = {left, bottom}, l2 = {left + W - 1, bottom};
            G_LINE_vDraw(pBitmap, c[32], &l1, &l2);
        } else {
            T_NAV_vGetTwrPointName(&s_atPointList[r], acName, sizeof acName - 8, TRUE);
            POINT p = {left + 11, textY - 3};
            T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, c[35], &p, pFont17(nLang), acName);
            POINT l1 = {left + 11, bottom}, l2 = {left + W - 12, bottom};
            G_LINE_vDraw(pBitmap, c[236], &l1, &l2);
        }
        if (r == s.nPosition) {
            const POINT f = {left + 1, bottom + 1};
            T_NAV_EDIT_vDrawBoldBox(pBitmap, c[241], &f, static_cast<U32>(W - 2), static_cast<U32>(h - 1), 3);
            const S32 aw = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
            const S32 ah = static_cast<S32>(G_ICON_u32GetHeight(&OV_Zanto_Action_Arrow));
            const POINT arr = {left + W - 4 - aw - 4, bottom + (h - ah) / 2};
            G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &arr);
        }
        y = bottom;
    }
    if (footH != 0) {
        const ICON *pFoot = (bUp && bDown) ? &OV_Zanto_Footer_Both : (bUp ? &OV_Zanto_Footer_Up : &OV_Zanto_Footer_Down);
        const POINT f = {left + (W - static_cast<S32>(G_ICON_u32GetWidth(pFoot))) / 2,
                         y - footH + (footH - static_cast<S32>(G_ICON_u32GetHeight(pFoot))) / 2};
        G_ICON_vPut(pBitmap, pFoot, &f);
    }
    if (s.nPosition < 0 || static_cast<U32>(s.nPosition) >= s.nCount) {
        return;
    }
    // Details: position and creation time of the highlighted entry.
    const S32 panelTop = y - footH;
    at = {left, panelTop - 136};
    G_BOX_vDrawFilled(pBitmap, c[239], &at, static_cast<U32>(W), 136);
    G_BOX_vDraw(pBitmap, c[32], &at, static_cast<U32>(W), 136);
    U32 u32DateTime = 0;
    POINT ptMM{};
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vGetTwrPointDateTime(&s_atPointList[s.nPosition], &u32DateTime, &ptMM);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    POSITION pos{};
    (void)nv_MeterToDegr(&ptMM, &pos);
    char acLat[U_NAV_POSITION_TEXT_BYTES] = {}, acLon[U_NAV_POSITION_TEXT_BYTES] = {};
    U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, s.ePosFormat, nLang, IPS_SPACE);
    U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, s.ePosFormat, nLang, IPS_SPACE);
    char acTime[40] = {}, acDate[40] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    const char *apc[] = {acLat, acLon, acTime, acDate};
    for (S32 i = 0; i < 4; i++) {
        POINT p = {left + 11, panelTop - 28 - 30 * i};
        if (i == 2) {
            const char *pcCreated = U_LANG_pcTextIn(Created, nLang);
            G_STRING_vPut(pBitmap, c[35], &p, pFont17(nLang), pcCreated);
            p = {left + 11 + static_cast<S32>(G_STRING_u32GetWidth(pFont17(nLang), pcCreated)) + 8, p.y};
        }
        G_STRING_vPut(pBitmap, c[35], &p, pFont17(nLang), apc[i]);
    }
}

} // namespace nav_edit
