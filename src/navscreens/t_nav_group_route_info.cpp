// The route information popup of the waypoint management window: the route's
// waypoints, six rows at a time, each with the rhumb-line bearing and distance
// of the leg into it, the way from the boat to the first waypoint, and a
// footer with the waypoint count and the route's creation time.
//
// The popup's state is kept under RES_NAV_DATA: the opening runs inside the
// window's key handling and the drawing inside the window's frame, both of
// which hold it. (RES_NAV_EDIT is not taken here: inside RES_NAV_DATA it would
// break the lock order.)
#include "t_nav_group_edit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "nv_calc.h"
#include "nv_conv.h"
#include "nv_distn.h"
#include "shell_hooks.h"
#include "t_info.h"
#include "t_nav_twr.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_wstring.h"
#include "u_nav_fix.h"

NAV_ROUTE_INFO_STATE g_tNavRouteInfo = [] {
    NAV_ROUTE_INFO_STATE s{};
    s.u16CurrentGroupIDForRouteInfo = NAV_UID_NONE;
    s.ptFooterSize = POINT{0, 102};
    return s;
}();

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;
NAV_ROUTE_INFO_STATE &R = g_tNavRouteInfo;

constexpr S32 POPUP_MIN_W = 410;
constexpr S32 POPUP_OPEN_H = 460;
constexpr S32 ROW_H = 39;
constexpr S32 FIRST_ROW_TOP = 400; // below the title bar and the "Current Position" band
constexpr S32 SCROLL_STRIP_H = 24;
constexpr S32 FOOTER_H = 102;

// The popup record: an edit window without fields, used as a plain popup.
POPUP_EDIT_WINDOW s_tRouteInfoWindow;

const ROUTE *pExistingRoute(U16 u16Uid)
{
    const ROUTE *pRoute = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    return (pRoute != nullptr && (pRoute->u32DateTime != 0 || pRoute->nCount != 0)) ? pRoute : nullptr;
}

U16 u16Count(const ROUTE *pRoute)
{
    return static_cast<U16>(pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount : NAV_ROUTE_WAYPOINTS);
}

// The rhumb-line bearing (degrees, magnetic when the heading unit is and the
// variation is known) and distance (internal unit) from one Mercator point to
// another.
void vLeg(const POINT &from, const POINT &to, double *pdBearing, double *pdDistance)
{
    double dBearing = 0.0;
    (void)nv_RouteAngle(&from, &to, &dBearing);
    POSITION a{};
    POSITION b{};
    (void)nv_MeterToDegr(&from, &a);
    (void)nv_MeterToDegr(&to, &b);
    double dMiles = 0.0;
    (void)nv_CalcDistance(&a, &b, dBearing, &dMiles);
    float fVariation = 0.0F;
    if (H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC &&
        H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr)) {
        dBearing = static_cast<float>(std::fmod(dBearing + 360.0 - fVariation, 360.0));
    }
    *pdBearing = dBearing;
    *pdDistance = dConvertToInternal(dMiles, D_DISTANCE, U_NAUT_MILES);
}

const WAYPOINT *pWaypoint(U16 u16Slot)
{
    const WAYPOINT *pWp = NAV_bIsWaypointUid(u16Slot) ? T_NAV_pGetWaypoint(u16Slot) : nullptr;
    return (pWp != nullptr && pWp->u8Status != NAV_SLOT_FREE) ? pWp : nullptr;
}

// Every leg of the stored route; a leg without both waypoints keeps what it
// held.
void vComputeLegs(const ROUTE *pRoute)
{
    const U16 n = u16Count(pRoute);
    for (U16 k = 0; k + 1 < n; ++k) {
        const WAYPOINT *pFrom = pWaypoint(pRoute->anWaypoint[k]);
        const WAYPOINT *pTo = pWaypoint(pRoute->anWaypoint[k + 1]);
        if (pFrom != nullptr && pTo != nullptr) {
            vLeg(pFrom->pt, pTo->pt, &R.adBRGArray[k], &R.adDTGArray[k]);
        }
    }
}

U16 u16Waypoints(void) { return R.u16ListCountForRouteInfo > 0 ? R.u16ListCountForRouteInfo - 1U : 0; }

// ---- Drawing helpers (every colour by palette entry).

COLOR col(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

const FONT_DEF *pFont(bool bBold)
{
    if (U_WSTRING_bIsUnicodeLanguage()) {
        return arialuni_size17_font_def_ptr;
    }
    return bBold ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

S32 s32Width(bool bBold, G_TEXT text) { return static_cast<S32>(G_STRING_u32GetWidth(pFont(bBold), text)); }

void vText(BITMAP *pBmp, S32 x, S32 y, bool bBold, U32 u32Colour, G_TEXT text)
{
    POINT pt{x, y};
    G_STRING_vPut(pBmp, col(u32Colour), &pt, pFont(bBold), text);
}

void vHLine(BITMAP *pBmp, U32 u32Colour, S32 x1, S32 x2, S32 y)
{
    const POINT a{x1, y};
    const POINT b{x2, y};
    G_LINE_vDraw(pBmp, col(u32Colour), &a, &b);
}

void vFilled(BITMAP *pBmp, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    const POINT pt{x, y};
    G_BOX_vDrawFilled(pBmp, col(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void vOutline(BITMAP *pBmp, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    const POINT pt{x, y};
    G_BOX_vDraw(pBmp, col(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

// Appends a text of the system (already in the current form) or an 8-bit
// literal (widened in a 16-bit language) to a buffer of u32Bytes. The caller
// says which: a guess from the text's first character would take a 16-bit
// text that begins above U+007F (the heading unit's "\u00B0t") for 8-bit
// and widen its leading zero byte into nothing.
void vCat(char *pOut, U32 u32Bytes, const char *pc, bool bLiteral)
{
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const U32 u32Used = U_WSTRING_u32w_strlen(pOut, FALSE);
    if (u32Used + 2 >= u32Bytes) {
        return;
    }
    const U32 u32Room = u32Bytes - u32Used - 2;
    if (bWide && bLiteral) {
        U_WSTRING_vAscii2UnicodeCat(pOut, pc, u32Room);
    } else {
        char acPart[256] = {};
        U_WSTRING_vw_strncpy(acPart, pc, sizeof acPart - 2, FALSE);
        const U32 u32Len = U_WSTRING_u32w_strlen(acPart, FALSE);
        const U32 u32Take = (u32Len < u32Room ? u32Len : u32Room) & (bWide ? ~1U : ~0U);
        std::memcpy(pOut + u32Used, acPart, u32Take);
        pOut[u32Used + u32Take] = 0;
        pOut[u32Used + u32Take + 1] = 0;
    }
}

// The distance "<value> <unit>" and the bearing "%03.0f<unit>" of a leg.
void vLegTexts(double dBearing, double dDistance, char *pcDistance, U32 u32DistanceBytes, char *pcBearing,
               U32 u32BearingBytes)
{
    const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
    UNIT_TYPE eDistanceUnit = H_DATABASE_CurrentUnits(D_DISTANCE);
    char acValue[64] = {};
    T_INFO_vFormatDistance(dDistance, &eDistanceUnit, acValue);
    std::memset(pcDistance, 0, u32DistanceBytes);
    vCat(pcDistance, u32DistanceBytes, acValue, !U_WSTRING_bIsWideText(acValue));
    const char *pcUnit = H_DATABASE_pcUnitsString(eDistanceUnit, u32Lang);
    if (!U_WSTRING_bIsStringNull(pcUnit)) {
        vCat(pcDistance, u32DistanceBytes, " ", true);
        vCat(pcDistance, u32DistanceBytes, pcUnit, false);
    }
    char acDegrees[16] = {};
    std::snprintf(acDegrees, sizeof acDegrees, "%03.0f", dBearing);
    std::memset(pcBearing, 0, u32BearingBytes);
    vCat(pcBearing, u32BearingBytes, acDegrees, true);
    vCat(pcBearing, u32BearingBytes, H_DATABASE_pcUnitsString(H_DATABASE_CurrentUnits(D_HEADING), u32Lang), false);
}

// Where the popup stands this frame.
struct Layout {
    S32 left, right, bottom, height, W;
    bool bScrolls;
};

Layout tLayout(G_TEXT title)
{
    Layout l{};
    l.W = s32Width(true, title) + 25;
    l.W = l.W < POPUP_MIN_W ? POPUP_MIN_W : l.W;
    const S32 u = R.u16ShowItemsCountForRouteInfo;
    const S32 H = u < NAV_ROUTE_INFO_ROWS ? u * ROW_H + 80 : 314;
    l.bScrolls = R.u16FirstShowItemIndexInListForRouteInfo > 0 ||
                 R.u16FirstShowItemIndexInListForRouteInfo + R.u16ShowItemsCountForRouteInfo < u16Waypoints();
    l.height = H + (l.bScrolls ? SCROLL_STRIP_H : 0);
    l.bottom = 480 - l.height;
    const S32 X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    l.left = X + (800 - l.W - X) / 2 - 1;
    l.right = l.left + l.W + 1;
    return l;
}

void vFrame(BITMAP *pBmp, const Layout &l, G_TEXT title)
{
    vOutline(pBmp, 32, l.left, l.bottom, l.W + 2, l.height);
    vFilled(pBmp, 237, l.left + 1, l.bottom + 1, l.W, l.height - 2);
    vFilled(pBmp, 238, l.left + 1, 441, l.W, 38);
    vHLine(pBmp, 236, l.left + 1, l.right - 1, 478);
    vHLine(pBmp, 239, l.left + 1, l.right - 1, 441);
    vHLine(pBmp, 238, l.left + 1, l.right - 1, 440);
    vText(pBmp, l.left + 10, 452, true, 35, title);
}

void vScrollMarks(BITMAP *pBmp, const Layout &l)
{
    if (!l.bScrolls) {
        return;
    }
    const bool bAbove = R.u16FirstShowItemIndexInListForRouteInfo > 0;
    const bool bBelow =
        R.u16FirstShowItemIndexInListForRouteInfo + R.u16ShowItemsCountForRouteInfo < u16Waypoints();
    const ICON &icon = bAbove && bBelow ? OV_Zanto_Footer_Both : bAbove ? OV_Zanto_Footer_Up : OV_Zanto_Footer_Down;
    vHLine(pBmp, 236, l.left + 1, l.right - 1, l.bottom + SCROLL_STRIP_H);
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&icon));
    const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&icon));
    const POINT pt{l.left + (l.W + 2 - w) / 2, l.bottom + (SCROLL_STRIP_H - h) / 2};
    G_ICON_vPut(pBmp, &icon, &pt);
}

// The values of the top row when it shows the first waypoint: from the boat,
// when its position is valid; the legs are computed again with them so that
// they follow any change of the route or of the heading unit.
bool bBoatValues(const ROUTE *pRoute, double *pdBearing, double *pdDistance)
{
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    BOOLEAN abValid[3] = {};
    float fUnused = 0.0F;
    const bool bFetched = U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &abValid[0]) &&
                          H_DATABASE_bFetchFloat(FCID("ILTD"), &fUnused, &abValid[1], nullptr) &&
                          H_DATABASE_bFetchFloat(FCID("ILND"), &fUnused, &abValid[2], nullptr);
    if (!bFetched || !abValid[0] || !abValid[1] || !abValid[2]) {
        return false;
    }
    vComputeLegs(pRoute);
    const WAYPOINT *pFirst = u16Count(pRoute) > 0 ? pWaypoint(pRoute->anWaypoint[0]) : nullptr;
    if (pFirst == nullptr) {
        return false;
    }
    vLeg(POINT{s32Lon, s32Lat}, pFirst->pt, pdBearing, pdDistance);
    return true;
}

void vRowValues(BITMAP *pBmp, const Layout &l, S32 s32Base, double dBearing, double dDistance)
{
    char acDistance[96];
    char acBearing[48];
    vLegTexts(dBearing, dDistance, acDistance, sizeof acDistance, acBearing, sizeof acBearing);
    const G_TEXT distance = G_TEXT::InForm(acDistance);
    const G_TEXT bearing = G_TEXT::InForm(acBearing);
    const S32 s32BearingX = l.right - 23 - s32Width(false, bearing);
    // The distance ends 80 pixels from the edge unless the bearing reaches
    // further left (a wide heading unit): then it keeps a gap to it.
    const S32 s32DistanceEnd = l.right - 80 < s32BearingX - 12 ? l.right - 80 : s32BearingX - 12;
    vText(pBmp, s32DistanceEnd - s32Width(false, distance), s32Base, false, 35, distance);
    vText(pBmp, s32BearingX, s32Base, false, 35, bearing);
}

void vRows(BITMAP *pBmp, const Layout &l, const ROUTE *pRoute)
{
    const U16 u16Top = R.u16FirstShowItemIndexInListForRouteInfo;
    const U16 n = u16Waypoints();
    for (U16 i = 0; i < R.u16ShowItemsCountForRouteInfo && i < NAV_ROUTE_INFO_ROWS; ++i) {
        const U16 k = static_cast<U16>(u16Top + i);
        if (k >= n) {
            break;
        }
        const S32 s32TopLine = FIRST_ROW_TOP - ROW_H * i;
        if (i == R.u16HighlightIndexForRouteInfo) {
            for (S32 j = 0; j < 3; ++j) {
                vOutline(pBmp, 241, l.left + 1 + j, s32TopLine - ROW_H + 1 + j, l.W - 2 * j, ROW_H - 2 * j);
            }
        } else if (i == 0 || i != R.u16HighlightIndexForRouteInfo + 1) {
            vHLine(pBmp, 236, l.left + 11, l.right - 11, s32TopLine);
        }
        const S32 s32Base = s32TopLine - 26;
        if (i == 0) {
            vHLine(pBmp, 239, l.left + 1, l.right - 1, l.bottom + 1);
        }
        if (k == 0) {
            vText(pBmp, l.left + 11, s32TopLine + 13, false, 35, Current_Position);
        }
        const U16 u16Slot = R.au16ListIDsForRouteInfo[k];
        if (pWaypoint(u16Slot) == nullptr) {
            continue;
        }
        char acName[NAV_WAYPOINT_NAME_BYTES * 2 + 4] = {};
        T_NAV_GROUP_vCopyItemName(u16Slot, acName, NAV_WAYPOINT_NAME_BYTES + 2);
        if (U_WSTRING_bIsUnicodeLanguage() && !U_WSTRING_bIsWideText(acName)) {
            U_WSTRING_vReplaceNarrowWithWide(acName);
        }
        vText(pBmp, l.left + 11, s32Base, false, 35, G_TEXT::InForm(acName));
        if (k == 0) {
            // The first waypoint is reached from the boat, not by a leg.
            double dBearing = 0.0;
            double dDistance = 0.0;
            if (bBoatValues(pRoute, &dBearing, &dDistance)) {
                vRowValues(pBmp, l, s32Base, dBearing, dDistance);
            }
        } else if (pWaypoint(R.au16ListIDsForRouteInfo[k - 1]) != nullptr) {
            vRowValues(pBmp, l, s32Base, R.adBRGArray[k - 1], R.adDTGArray[k - 1]);
        }
    }
}

void vFooter(BITMAP *pBmp, const Layout &l, const ROUTE *pRoute)
{
    const S32 s32Top = l.bottom;
    vFilled(pBmp, 238, l.left, s32Top - FOOTER_H + 1, l.W + 2, FOOTER_H);
    vOutline(pBmp, 32, l.left, s32Top - FOOTER_H + 1, l.W + 2, FOOTER_H);
    vHLine(pBmp, 236, l.left + 1, l.right - 1, s32Top - 1);
    vHLine(pBmp, 239, l.left + 1, l.right - 1, s32Top - FOOTER_H + 2);
    char acLine[160] = {};
    char acCount[16];
    std::snprintf(acCount, sizeof acCount, "%d ", static_cast<int>(u16Count(pRoute)));
    vCat(acLine, sizeof acLine, acCount, true);
    vCat(acLine, sizeof acLine, U_LANG_pcText(Waypoints), false);
    vText(pBmp, l.left + 11, s32Top - 26, false, 35, G_TEXT::InForm(acLine));
    char acTime[64] = {};
    char acDate[64] = {};
    T_INFO_vFormatTime(static_cast<time_t>(pRoute->u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    std::memset(acLine, 0, sizeof acLine);
    vCat(acLine, sizeof acLine, U_LANG_pcText(Created), false);
    vCat(acLine, sizeof acLine, ": ", true);
    vCat(acLine, sizeof acLine, acTime, false);
    vText(pBmp, l.left + 11, s32Top - 58, false, 35, G_TEXT::InForm(acLine));
    vText(pBmp, l.left + 11, s32Top - 90, false, 35, G_TEXT::InForm(acDate));
}

void vSetVisibleRows(void)
{
    const S32 s32Left = static_cast<S32>(R.u16ListCountForRouteInfo) - R.u16FirstShowItemIndexInListForRouteInfo - 1;
    R.u16ShowItemsCountForRouteInfo =
        static_cast<U16>(s32Left < 0 ? 0 : s32Left < NAV_ROUTE_INFO_ROWS ? s32Left : NAV_ROUTE_INFO_ROWS);
}

bool bNorth(void)
{
    if (R.u16HighlightIndexForRouteInfo > 0) {
        R.u16HighlightIndexForRouteInfo--;
        return true;
    }
    if (R.u16FirstShowItemIndexInListForRouteInfo == 0) {
        return false;
    }
    R.u16FirstShowItemIndexInListForRouteInfo--;
    vSetVisibleRows();
    return true;
}

bool bSouth(void)
{
    if (R.u16HighlightIndexForRouteInfo + 1 < R.u16ShowItemsCountForRouteInfo) {
        R.u16HighlightIndexForRouteInfo++;
        return true;
    }
    if (R.u16FirstShowItemIndexInListForRouteInfo + R.u16ShowItemsCountForRouteInfo + 1 >= R.u16ListCountForRouteInfo) {
        return false;
    }
    R.u16FirstShowItemIndexInListForRouteInfo++;
    vSetVisibleRows();
    return true;
}

} // namespace

void T_NAV_GROUP_vRouteInfo(U32 /*u32Unused*/)
{
    const U16 u16Item = T_NAV_GROUP_u16HighlightedItem();
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const ROUTE *pRoute = T_NAV_GROUP_eItemKind(u16Item) == NAV_KIND_ROUTE ? pExistingRoute(u16Item) : nullptr;
    if (pRoute != nullptr) {
        const U16 n = u16Count(pRoute);
        R.u16CurrentGroupIDForRouteInfo = u16Item;
        for (U16 i = 0; i < n; ++i) {
            R.au16ListIDsForRouteInfo[i] = pRoute->anWaypoint[i];
        }
        R.u16HighlightIndexForRouteInfo = 0;
        R.u16FirstShowItemIndexInListForRouteInfo = 0;
        R.u16ListCountForRouteInfo = static_cast<U16>(n + 1);
        R.u16ShowItemsCountForRouteInfo = n + 1 > NAV_ROUTE_INFO_ROWS ? NAV_ROUTE_INFO_ROWS : n;
        // A leg left out (no waypoint at one end) shows nothing; no value of
        // another route is kept for it.
        std::memset(R.adBRGArray, 0, sizeof R.adBRGArray);
        std::memset(R.adDTGArray, 0, sizeof R.adDTGArray);
        vComputeLegs(pRoute);
    }
    POPUP_EDIT_WINDOW &w = s_tRouteInfoWindow;
    w = POPUP_EDIT_WINDOW{};
    const S32 X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    w.parent.strTitle = Show_Route_Info;
    w.parent.nWidth = POPUP_MIN_W;
    w.parent.nHeight = POPUP_OPEN_H;
    w.parent.ptAnchor = POINT{X + (800 - POPUP_MIN_W - X) / 2, (480 - POPUP_OPEN_H) / 2};
    w.parent.pDrawFunc = T_NAV_GROUP_vRouteInfoWindowDraw;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_vRouteInfoHandleKeys;
    w.u32Index = NAV_UID_NONE;
    w.parent.bActive = TRUE;
    S.pPopupWindow = &w.parent;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_GROUP_vRedraw();
}

void T_NAV_GROUP_vRouteInfoWindowDraw(POPUP_WINDOW * /*pPopup*/, BITMAP *pBmp)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const ROUTE *pRoute = pExistingRoute(R.u16CurrentGroupIDForRouteInfo);
    if (pRoute == nullptr) {
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
        return;
    }
    char acTitle[128] = {};
    char acName[NAV_ROUTE_NAME_BYTES + 2] = {};
    T_NAV_GROUP_vCopyItemName(R.u16CurrentGroupIDForRouteInfo, acName, sizeof acName);
    // The name as stored may be 8-bit in a 16-bit language: shown widened.
    char acShown[NAV_ROUTE_NAME_BYTES * 2 + 4] = {};
    T_NAV_vNameInLanguageForm(acName, sizeof acName, acShown, sizeof acShown);
    vCat(acTitle, sizeof acTitle, U_LANG_pcText(Route_Info), false);
    vCat(acTitle, sizeof acTitle, ": ", true);
    vCat(acTitle, sizeof acTitle, acShown, false);
    const G_TEXT title = G_TEXT::InForm(acTitle);
    const Layout l = tLayout(title);
    R.u32RouteInfoWidth = static_cast<U32>(l.W);
    R.ptFooterSize = POINT{l.W, FOOTER_H};
    vFrame(pBmp, l, title);
    vScrollMarks(pBmp, l);
    vRows(pBmp, l, pRoute);
    vFooter(pBmp, l, pRoute);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_GROUP_vRouteInfoHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    if (pKey->key == KEYBIT_EXIT) {
        pPopup->bActive = FALSE;
        S.eInputState = STATE_ITEM_LIST;
        S.pPopupWindow = nullptr;
        T_NAV_GROUP_vClick(TRUE);
    } else if (pKey->key != KEYBIT_CURSOR) {
        T_NAV_GROUP_vClick(FALSE);
    } else if (pKey->cursor == CURSOR_NORTH || pKey->cursor == CURSOR_SOUTH) {
        const bool bMoved = pKey->cursor == CURSOR_NORTH ? bNorth() : bSouth();
        // A repeated move gives no click; a refused one always does.
        if (!bMoved || pKey->count <= 1) {
            T_NAV_GROUP_vClick(bMoved ? TRUE : FALSE);
        }
    } else if (pKey->cursor == CURSOR_EAST || pKey->cursor == CURSOR_WEST) {
        T_NAV_GROUP_vClick(FALSE);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_GROUP_vRedraw();
    return TRUE;
}
