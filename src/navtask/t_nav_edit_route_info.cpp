// The route info page: a saved route's waypoints with the rhumb-line bearing
// and distance of every leg, the bearing and distance from the boat to the
// first waypoint, and the route's creation time and size. The route and the
// units are copied when the page opens; only the boat's row follows the boat.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "g_box.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "nv_calc.h"
#include "nv_conv.h"
#include "nv_distn.h"
#include "t_info.h"
#include "t_nav_edit_priv.h"
#include "t_nav_twr.h"
#include "u_convert.h"
#include "u_wstring.h"
#include "u_nav_fix.h"

namespace {

constexpr S32 INFO_ROWS = 8;
// The boat's row sits just before waypoint 0, so top + i walks from the boat into the waypoints
// without an offset. With the top at -1, screen row 0 is the boat and screen row 1 is waypoint 0.
constexpr S32 BOAT_ROW = -1;

struct RTE_INFO {
    S32 nRteTop;        // route entry in the top row; -1 the boat's row
    U32 nIndex;         // route number
    ROUTE Route;        // copy taken at opening
    U32 nLang;
    UNIT_TYPE unitsBRG; // heading unit at opening
    UNIT_TYPE unitsDTG; // distance unit at opening
    double fBRG[NAV_ROUTE_WAYPOINTS]; // leg k: waypoint k to k + 1, degrees in unitsBRG
    double fDTG[NAV_ROUTE_WAYPOINTS]; // leg k, internal distance unit
};
RTE_INFO s_RteInfo{};

// Bearing (degrees, magnetic when the page shows magnetic and the variation
// is known) and internal distance of the rhumb line between two points.
BOOLEAN bLeg(const POINT &from, const POSITION &fromDeg, const POINT &to, double *pdBearing, double *pdDistance)
{
    // The angle is taken between the two POINTs, while the distance needs both ends in degrees and
    // this angle as well, so the angle has to come first. If the end point can't be turned into
    // degrees the function returns FALSE and leaves both outputs as they were.
    double dBearing = 0.0;
    (void)nv_RouteAngle(&from, &to, &dBearing);
    POSITION toDeg{};
    if (nv_MeterToDegr(&to, &toDeg) != NV_SUCCESS) {
        return FALSE;
    }
    // The distance is worked out from the bearing as it stands here. The variation may only be
    // taken off afterwards, or the length of the leg would change with the heading unit.
    double dNm = 0.0;
    (void)nv_CalcDistance(&fromDeg, &toDeg, dBearing, &dNm);
    float fVariation = 0.0F;
    if (s_RteInfo.unitsBRG == U_DEG_MAGNETIC &&
        H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) && std::isfinite(fVariation)) {
        // Adding 360 before the subtraction keeps the result from going negative. Bearing 5 with
        // variation 10 gives 355, and bearing 350 with variation -15 gives 725, which wraps to 5.
        dBearing = static_cast<float>(std::fmod(dBearing + 360.0 - fVariation, 360.0));
    }
    *pdBearing = dBearing;
    *pdDistance = dConvertToInternal(dNm, D_DISTANCE, U_NAUT_MILES);
    return TRUE;
}

// Caller holds RES_NAV_DATA.
void vComputeLegs()
{
    RTE_INFO &r = s_RteInfo;
    // The signed compare makes a route of no or one waypoint run no pass at all, where an unsigned
    // count - 1 would wrap at zero. Five waypoints give legs 0 to 3. The count was limited to the
    // array size at opening, so k + 1 stays inside anWaypoint.
    for (S32 k = 0; k + 1 < static_cast<S32>(r.Route.nCount); k++) {
        // These pointers lead into the shared waypoint store, so they may only be used while
        // RES_NAV_DATA is held.
        const WAYPOINT *pFrom = T_NAV_pGetWaypoint(r.Route.anWaypoint[k]);
        const WAYPOINT *pTo = T_NAV_pGetWaypoint(r.Route.anWaypoint[k + 1]);
        if (r.Route.anWaypoint[k] == NAV_UID_NONE || pFrom == nullptr || pTo == nullptr) {
            continue;
        }
        POSITION fromDeg{};
        // bLeg expects the start in degrees from its caller, because the boat already has its
        // position in that form and only waypoints need converting.
        if (nv_MeterToDegr(&pFrom->pt, &fromDeg) != NV_SUCCESS) {
            continue;
        }
        (void)bLeg(pFrom->pt, fromDeg, pTo->pt, &r.fBRG[k], &r.fDTG[k]);
    }
}

// The boat's bearing and distance to the first waypoint; FALSE without a
// valid fix or a first waypoint. Caller holds RES_NAV_DATA.
BOOLEAN bBoatLeg(double *pdBearing, double *pdDistance)
{
    const RTE_INFO &r = s_RteInfo;
    S32 s32Lat = 0, s32Lon = 0;
    float fLat = 0.0F, fLon = 0.0F;
    BOOLEAN abValid[3] = {FALSE, FALSE, FALSE};
    // The boat's position is fetched twice: as integers for the angle and as ILTD and ILND in
    // degrees for the distance. The count is tested first, so an empty route fetches nothing.
    if (r.Route.nCount == 0 || !U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &abValid[0]) ||
        !H_DATABASE_bFetchFloat(FCID("ILTD"), &fLat, &abValid[1], nullptr) ||
        !H_DATABASE_bFetchFloat(FCID("ILND"), &fLon, &abValid[2], nullptr)) {
        return FALSE;
    }
    // A fetch can succeed and still report its value as not valid, so the three flags are checked
    // apart from the return values.
    if (!abValid[0] || !abValid[1] || !abValid[2]) {
        return FALSE;
    }
    const WAYPOINT *pFirst = T_NAV_pGetWaypoint(r.Route.anWaypoint[0]);
    if (pFirst == nullptr) {
        return FALSE;
    }
    // The order differs between the two types: POINT takes longitude first as its x, POSITION
    // takes latitude first. Swapping either pair would compile without complaint.
    const POINT boat = {s32Lon, s32Lat};
    const POSITION boatDeg = {fLat, fLon};
    return bLeg(boat, boatDeg, pFirst->pt, pdBearing, pdDistance);
}

void vPutRightAligned(BITMAP *pBitmap, G_TEXT text, S32 xEnd, S32 y, const FONT_DEF *pFont)
{
    // The text's width is taken off its end, so a text 45 pixels wide that ends at 595 starts at
    // 550.
    POINT at = {xEnd - static_cast<S32>(G_STRING_u32GetWidth(pFont, text)), y};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[131], &at, pFont, text);
}

// Distance ending at x 595 and bearing ending at x 665, each with its unit.
void vLegValues(BITMAP *pBitmap, double dBearing, double dDistance, S32 y, const FONT_DEF *pFont)
{
    const RTE_INFO &r = s_RteInfo;
    // The formatter gets the unit by address, so it works on a local copy, and the unit's name is
    // looked up from that copy after the call. The page's own unit stays as it was at opening.
    UNIT_TYPE eUnits = r.unitsDTG;
    char acValue[48] = {};
    T_INFO_vFormatDistance(dDistance, &eUnits, acValue);
    char acText[128] = {};
    U_WSTRING_vw_strncpy(acText, acValue, 40, FALSE);
    U_WSTRING_vw_strncat(acText, H_DATABASE_pcUnitsString(eUnits, r.nLang), 40, FALSE);
    vPutRightAligned(pBitmap, G_TEXT::InForm(acText), 595, y, pFont);
    char acBearing[16] = {};
    std::snprintf(acBearing, sizeof acBearing, "%03.0f", dBearing);
    // The buffer still holds the distance, and the next call appends, so it must be emptied first.
    // A bearing of 7.4 is formatted as "007".
    std::memset(acText, 0, sizeof acText);
    U_WSTRING_vAscii2UnicodeCat(acText, acBearing, 0);
    U_WSTRING_vw_strncat(acText, H_DATABASE_pcUnitsString(r.unitsBRG, r.nLang), 40, FALSE);
    vPutRightAligned(pBitmap, G_TEXT::InForm(acText), 665, y, pFont);
}

void vFooter(BITMAP *pBitmap, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const RTE_INFO &r = s_RteInfo;
    POINT at = {289, 7};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, 382, 78, 6);
    at = {290, 8};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 380, 76, 5);
    at = {291, 9};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 378, 74, 3);
    char acTime[64] = {}, acDate[64] = {};
    T_INFO_vFormatTime(static_cast<time_t>(r.Route.u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    // Room for 80 characters of either form.
    char acLine[2 * 80 + 2] = {};
    U_WSTRING_vw_strncpy(acLine, G_TEXT(Created, r.nLang).pc(), 2 * 40, FALSE);
    U_WSTRING_vAscii2UnicodeCat(acLine, ": ", 0);
    U_WSTRING_vw_strncat(acLine, acTime, 2 * 36, FALSE);
    // Both are made in the current language's form.
    const G_TEXT line = G_TEXT::InForm(acLine);
    const G_TEXT date = G_TEXT::InForm(acDate);
    at = {310, 22};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, line);
    const S32 xEnd = 310 + static_cast<S32>(G_STRING_u32GetWidth(pFont, line));
    const S32 wDate = static_cast<S32>(G_STRING_u32GetWidth(pFont, date));
    // Centres the date in the space between the end of the time and x 670. If the time ends at 450
    // and the date is 100 wide, it starts at 510 and leaves 60 pixels on either side.
    at = {xEnd + (670 - xEnd - wDate) / 2, 22};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, date);
    char acNumber[16] = {}, acCount[96] = {};
    std::snprintf(acNumber, sizeof acNumber, "%u ", static_cast<unsigned>(r.Route.nCount));
    U_WSTRING_vAscii2UnicodeCat(acCount, acNumber, 0);
    U_WSTRING_vw_strncat(acCount, G_TEXT(Sort_Waypoints, r.nLang).pc(), 60, FALSE);
    at = {310, 52};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT::InForm(acCount));
}

} // namespace

void T_NAV_EDIT_vRouteInfoSetup(U32 nIndex, const ARRAY_OF_STRING_PTRS *pTitle)
{
    // A route number out of range returns before anything is touched, so a page that is already
    // open keeps its data.
    if (nIndex >= NAV_ROUTE_SLOTS) {
        return;
    }
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    RTE_INFO &r = s_RteInfo;
    r.nRteTop = BOAT_ROW;
    r.nIndex = nIndex;
    r.nLang = static_cast<U32>(nCurrentLanguage());
    T_NAV_vCopyRoute(nIndex, &r.Route);
    // The drawing, the keys and the leg loop all trust nCount as an array limit, so it is cut here
    // once, before any of them use it.
    if (r.Route.nCount > NAV_ROUTE_WAYPOINTS) {
        r.Route.nCount = NAV_ROUTE_WAYPOINTS;
    }
    // The units must be stored before the legs are computed, because bLeg reads unitsBRG to decide
    // whether to take off the variation.
    r.unitsBRG = H_DATABASE_CurrentUnits(D_HEADING);
    r.unitsDTG = H_DATABASE_CurrentUnits(D_DISTANCE);
    {
        // RES_NAV_DATA is taken inside RES_NAV_EDIT. Code that needs both must keep this order,
        // since taking them the other way round could deadlock.
        L_MUTEX_Hold lock(RES_NAV_DATA);
        vComputeLegs();
    }
    nav_edit::vOpen(NAV_EDIT_ROUTE_INFO, pTitle, nullptr);
}

void T_NAV_vRouteInfoRender(BITMAP *pBitmap)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const RTE_INFO &r = s_RteInfo;
    const FONT_DEF *pFont = nav_edit::pBold17(r.nLang);
    const BOOLEAN bWide = U_LANG_bIsUnicodeLanguage(r.nLang);

    // Title: "<title>: <route name>".
    char acTitle[2 * 80 + 2] = {};
    const ARRAY_OF_STRING_PTRS *pTitle = nav_edit::pTitle();
    if (pTitle != nullptr) {
        U_WSTRING_vw_strncpy(acTitle, G_TEXT(*pTitle, r.nLang).pc(), 2 * 50, FALSE);
    }
    U_WSTRING_vAscii2UnicodeCat(acTitle, ": ", 0);
    // Twice the stored size, because the name is widened in place and each 8-bit character then
    // takes two bytes.
    char acName[2 * NAV_ROUTE_NAME_BYTES + 2] = {};
    std::memcpy(acName, r.Route.sName, NAV_ROUTE_NAME_BYTES);
    acName[NAV_ROUTE_NAME_BYTES - 1] = 0;
    U_WSTRING_vReplaceNarrowWithWide(acName);
    // Outside the wide languages the name has to be 8-bit again. A zero byte followed by a nonzero
    // one, such as 00 41 for "A", shows that the name is wide and needs narrowing.
    if (!bWide && acName[0] == 0 && acName[1] != 0) {
        char acNarrow[NAV_ROUTE_NAME_BYTES] = {};
        U_WSTRING_vUnicode2Ascii(acNarrow, acName, NAV_ROUTE_NAME_BYTES - 1, TRUE);
        std::memcpy(acName, acNarrow, sizeof acNarrow);
    }
    U_WSTRING_vw_strncat(acTitle, acName, 2 * NAV_ROUTE_NAME_BYTES, FALSE);
    T_NAV_vDrawTitleBoxString(pBitmap, G_TEXT::InForm(acTitle));

    POINT at = {289, 109};
    G_BOX_vDrawRounded(pBitmap, c[128], &at, 382, 263, 4);
    at = {290, 110};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 380, 261, 4);
    at = {291, 111};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 378, 259, 2);
    at = {292, 112};
    G_BOX_vDrawRoundedFilled(pBitmap, c[129], &at, 376, 257, 2);

    const S32 nCount = static_cast<S32>(r.Route.nCount);
    const POINT mark = {669, 110};
    // The second flag says whether waypoints remain below the window. With 10 waypoints and the
    // top at -1, 7 < 10 holds; at top 2, 10 < 10 fails, because waypoint 9 is already in the
    // bottom row.
    T_NAV_vDrawScrollTab(pBitmap, &mark, 40, r.nRteTop != BOAT_ROW ? TRUE : FALSE,
                         r.nRteTop + INFO_ROWS < nCount ? TRUE : FALSE);

    {
        // Names and the boat's leg are read from live data on each drawing, hence the lock. The
        // legs between waypoints come from the values computed at opening.
        L_MUTEX_Hold lock(RES_NAV_DATA);
        for (S32 i = 0; i < INFO_ROWS; i++) {
            const S32 k = r.nRteTop + i;
            if (k >= nCount) {
                break;
            }
            const S32 y = 340 - 32 * i;
            if (k == BOAT_ROW) {
                at = {296, y};
                G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT(Current_Position, r.nLang));
                double dBearing = 0.0, dDistance = 0.0;
                if (bBoatLeg(&dBearing, &dDistance)) {
                    vLegValues(pBitmap, dBearing, dDistance, y, pFont);
                }
                continue;
            }
            if (r.Route.anWaypoint[k] == NAV_UID_NONE) {
                continue;
            }
            const WAYPOINT *pWpt = T_NAV_pGetWaypoint(r.Route.anWaypoint[k]);
            char acWpt[2 * NAV_WAYPOINT_NAME_BYTES + 2] = {};
            // If the lookup finds no waypoint, the name stays empty but the row keeps its place
            // and its leg values.
            if (pWpt != nullptr) {
                std::memcpy(acWpt, pWpt->sName, NAV_WAYPOINT_NAME_BYTES);
                acWpt[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
            }
            at = {296, y};
            T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, c[131], &at, pFont, acWpt);
            // A leg is written 16 pixels below its start, halfway to the next name. The bottom row
            // gets none: its name is at y 116, so the values would fall at 100, below the panel.
            // The last waypoint starts no leg.
            if (i < INFO_ROWS - 1 && k + 1 < nCount) {
                vLegValues(pBitmap, r.fBRG[k], r.fDTG[k], y - 16, pFont);
            }
        }
    }
    vFooter(pBitmap, pFont);
}

namespace nav_edit {

S32 s32RouteInfoTop() { return s_RteInfo.nRteTop; }
double dRouteInfoBearing(U32 u32Leg) { return u32Leg < NAV_ROUTE_WAYPOINTS ? s_RteInfo.fBRG[u32Leg] : 0.0; }
double dRouteInfoDistance(U32 u32Leg) { return u32Leg < NAV_ROUTE_WAYPOINTS ? s_RteInfo.fDTG[u32Leg] : 0.0; }

BOOLEAN bRouteInfoKeys(const MSG_KEY_CHANGE *pMsg)
{
    RTE_INFO &r = s_RteInfo;
    BOOLEAN bTaken = FALSE;
    if (bListKeySettled(pMsg, &bTaken)) {
        return bTaken;
    }
    // Held keys repeat with a higher count, so scrolling clicks only on the first event, while a
    // refused step sounds on every repeat.
    const BOOLEAN bFirstEvent = pMsg->count <= 1 ? TRUE : FALSE;
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
        if (r.nRteTop == BOAT_ROW) {
            vClick(FALSE);
        } else {
            r.nRteTop--;
            if (bFirstEvent) {
                vClick(TRUE);
            }
        }
        break;
    case CURSOR_SOUTH:
        // This is the same test that lights the lower scroll mark in the drawing, and the two must
        // change together. Seven waypoints and the boat fill the eight rows, so scrolling starts
        // at eight waypoints.
        if (r.nRteTop + INFO_ROWS < static_cast<S32>(r.Route.nCount)) {
            r.nRteTop++;
            if (bFirstEvent) {
                vClick(TRUE);
            }
        } else {
            vClick(FALSE);
        }
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
        vClick(FALSE);
        break;
    default:
        break;
    }
    return TRUE;
}

} // namespace nav_edit
