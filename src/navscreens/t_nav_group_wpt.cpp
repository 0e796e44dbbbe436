// The waypoint dialogs of the waypoint management window: "Create New
// Waypoint", "Edit Waypoint" and "Save as Waypoint" on the edit window
// engine, the icon categories of every icon row, the default names, and
// "Waypoint Settings" and the mark's "New Waypoint Icon" over any view.
// The dialogs open inside the window's key handling (under its lock); their
// checks and saves run on the engine's paths.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "log_me.h"
#include "nv_conv.h"
#include "t_info.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_item_date.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "u_nav.h"
#include "u_nav_fix.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the window's waypoint defaults at P_NORMAL (a
// test-mode owner is meant to win); a new waypoint's link is refused only when already there.

const U16 ICONCATEGORY_DEFAULT_ARRAY[NAV_ICON_DEFAULT_COUNT] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
    56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 0,  72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82};

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;
NAV_EDIT_ENGINE_STATE &E = g_tNavEdit;

const U16 ICONCATEGORY_ENVIRONMENT_ARRAY[] = {4, 27, 12, 13, 64, 39, 57, 41, 62, 11, 44, 61, 68, 45, 50, 43};
const U16 ICONCATEGORY_FISH_ARRAY[] = {3, 32, 53, 67, 63, 56, 60, 49, 48};
const U16 ICONCATEGORY_RECREATION_ARRAY[] = {8, 15, 55, 33, 69, 65, 54};
const U16 ICONCATEGORY_NAVIGATION_ARRAY[] = {6, 7, 20, 70, 5, 1, 17, 18, 19, 36, 35, 38, 47, 34, 29, 28, 0};
const U16 ICONCATEGORY_SUPPLIES_ARRAY[] = {16, 10, 14, 25, 26};
const U16 ICONCATEGORY_ALERTS_ARRAY[] = {9, 11, 51, 52, 30, 58};
const U16 ICONCATEGORY_GEOMETRY_ARRAY[] = {0, 21, 2, 40, 22, 23, 24};
const U16 ICONCATEGORY_ICE_ARRAY[] = {82, 31, 37, 46, 66, 81, 80, 78, 79, 42, 75, 76, 74, 73, 72, 77};
const U16 ICONCATEGORY_MOB_ARRAY[] = {MOB_ICON};

struct Category {
    const U16 *pList;
    U16 nCount;
};
template <size_t N> constexpr Category Cat(const U16 (&a)[N]) { return Category{a, static_cast<U16>(N)}; }
const Category s_aCategories[] = {
    Cat(ICONCATEGORY_DEFAULT_ARRAY),  Cat(ICONCATEGORY_ENVIRONMENT_ARRAY), Cat(ICONCATEGORY_FISH_ARRAY),
    Cat(ICONCATEGORY_RECREATION_ARRAY), Cat(ICONCATEGORY_NAVIGATION_ARRAY), Cat(ICONCATEGORY_SUPPLIES_ARRAY),
    Cat(ICONCATEGORY_ALERTS_ARRAY),   Cat(ICONCATEGORY_GEOMETRY_ARRAY),   Cat(ICONCATEGORY_ICE_ARRAY),
};

const char *const *const s_StringListIconCategory[] = {
    Category_All,      Category_Environment, Category_Fish, Category_Recreation, Category_Navigation,
    Category_Supplies, Alterts,              Category_Geometry, Ice_Fishing,
};
const char *const *const s_StringListVisibility[] = {Item_Hidden, Visible};

constexpr S32 DIALOG_W = 410;
// A name row's text of either form, and room for the cursor's padding one
// position past the row.
constexpr U32 NAME_ROW_BYTES = 2 * NAV_WAYPOINT_NAME_BYTES + 4;
constexpr U32 TEXT_BYTES = 32;

// The records of the waypoint dialogs (reused by every opening).
WAYPOINT_V1 s_tWaypoint{};
char s_acName[NAME_ROW_BYTES];
NAME_ROW_ORIGIN s_tNameOrigin{}; // what "Edit Waypoint" opened its name row with
char s_acLat[U_NAV_POSITION_TEXT_BYTES];
char s_acLon[U_NAV_POSITION_TEXT_BYTES];
char s_strOriginWpLat[U_NAV_POSITION_TEXT_BYTES];
char s_strOriginWpLon[U_NAV_POSITION_TEXT_BYTES];
char s_u8Category, s_u8Icon, s_u8Visibility;
// Room for the wide forms of the time and date as well.
char s_acFooter[128];
char s_acLatMask[TEXT_BYTES] = "S 79 59 999 ";
char s_acLonMask[TEXT_BYTES] = "W 199 59 999 ";

EDIT_FIELD s_aWaypointFields[] = {
    {Info_Name, 0, EDIT_TYPE_CHAR, WAYPOINT_NAME_LEN, s_acName, "CCCCCCCCCCC", 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Icon_Category, -1, EDIT_TYPE_STRING_LIST, 1, &s_u8Category, "L", 0, FALSE, T_NAV_GROUP_vEditIconCategoryChange,
     s_StringListIconCategory, 9, FALSE},
    {Info_Icon, -1, EDIT_TYPE_ICON_ARRAY, 1, &s_u8Icon, "A", 0, FALSE, nullptr, ICONCATEGORY_DEFAULT_ARRAY,
     NAV_ICON_DEFAULT_COUNT, FALSE},
    {Visibility, -1, EDIT_TYPE_STRING_LIST, 1, &s_u8Visibility, "L", 0, FALSE, nullptr, s_StringListVisibility, 2,
     FALSE},
    {Latitude, -1, EDIT_TYPE_CHAR, 31, s_acLat, s_acLatMask, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Longitude, -1, EDIT_TYPE_CHAR, 31, s_acLon, s_acLonMask, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Save, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
POPUP_EDIT_WINDOW s_tWaypointWindow{};

WAYPOINT_V1 s_tSaveAsWaypoint{};
char s_acSaveAsName[NAME_ROW_BYTES];
EDIT_FIELD s_aSaveAsFields[] = {
    {Info_Name, 0, EDIT_TYPE_CHAR, WAYPOINT_NAME_LEN, s_acSaveAsName, "CCCCCCCCCCC", 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Save, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
POPUP_EDIT_WINDOW s_tSaveAsWindow{};

NAV_FORMAT_ENUM ePositionFormat(void)
{
    U32 u32 = F_DD_MM_MMM;
    (void)H_DATABASE_bFetchU32(FCID("SIPF"), &u32, nullptr, nullptr);
    switch (u32) {
    case F_DD_DDDDD:
        std::snprintf(s_acLatMask, sizeof s_acLatMask, "%s", "S 79 99999 ");
        std::snprintf(s_acLonMask, sizeof s_acLonMask, "%s", "W 199 99999 ");
        break;
    case F_DD_MM_MMM:
        std::snprintf(s_acLatMask, sizeof s_acLatMask, "%s", "S 79 59 999 ");
        std::snprintf(s_acLonMask, sizeof s_acLonMask, "%s", "W 199 59 999 ");
        break;
    case F_DD_MM_SS:
        std::snprintf(s_acLatMask, sizeof s_acLatMask, "%s", "S 79 59 99 ");
        std::snprintf(s_acLonMask, sizeof s_acLonMask, "%s", "W 199 59 99 ");
        break;
    default: return F_DD_MM_MMM;
    }
    return static_cast<NAV_FORMAT_ENUM>(u32);
}

// The position rows from a Mercator point, their lengths those of the texts.
void vFillPositionRows(const POINT &pt)
{
    const NAV_FORMAT_ENUM eFormat = ePositionFormat();
    POSITION pos{};
    (void)nv_MeterToDegr(&pt, &pos);
    char acLat[U_NAV_POSITION_TEXT_BYTES] = {};
    char acLon[U_NAV_POSITION_TEXT_BYTES] = {};
    const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
    U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, eFormat, u32Lang, IPS_SPACE);
    U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, eFormat, u32Lang, IPS_SPACE);
    std::memcpy(s_acLat, acLat, sizeof s_acLat);
    std::memcpy(s_acLon, acLon, sizeof s_acLon);
    // The texts are 16-bit in a 16-bit language: the rows take them as such,
    // counted in characters.
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const GROUP_MGR_EDIT_TYPE eType = bWide ? EDIT_TYPE_CHAR_U : EDIT_TYPE_CHAR;
    const U32 u32Unit = bWide ? 2U : 1U;
    s_aWaypointFields[4].type = eType;
    s_aWaypointFields[5].type = eType;
    s_aWaypointFields[4].string_len = static_cast<U16>(U_WSTRING_u32w_strlen(s_acLat, FALSE) / u32Unit);
    s_aWaypointFields[5].string_len = static_cast<U16>(U_WSTRING_u32w_strlen(s_acLon, FALSE) / u32Unit);
}

// TRUE when a position row still holds the text it opened with, compared in
// the rows' form (16-bit text in a 16-bit language, where a byte compare
// would stop at the first zero byte and find every two texts equal).
bool bPositionRowUnchanged(const char *pcRow, const char *pcOrigin)
{
    return !U_WSTRING_bIsStringNull(pcOrigin) && U_WSTRING_s32w_strncmp(pcRow, pcOrigin, 0) == 0;
}

void vFooter(U32 u32DateTime)
{
    T_NAV_GROUP_vFormatCreatedLine(u32DateTime, s_acFooter, sizeof s_acFooter);
    s_tWaypointWindow.parent.ppStrFooter = s_acFooter;
}

// The name row into a stored name in the language's form: cleared, copied,
// trailing spaces gone (the first character always kept).
void vTakeName(const EDIT_FIELD &f, char *pcOut)
{
    T_NAV_GROUP_vTakeNameText(f.value_string, T_NAV_GROUP_bWideNameRow(&f), pcOut, NAV_WAYPOINT_NAME_BYTES);
}

// The default name of a new waypoint, in the name row's form and cut to it:
// "WP001" in an 8-bit language, "001" widened in a 16-bit one, after the
// type code 0xFDFF in Korean and Chinese.
void vDefaultNameToRow(const EDIT_FIELD &f)
{
    std::memset(s_acName, 0, sizeof s_acName);
    if (!T_NAV_GROUP_bWideNameRow(&f)) {
        std::snprintf(s_acName, f.string_len + 1U, "%s", T_NAV_GROUP_pGetDefaultWaypointName());
        return;
    }
    U32 u32At = 0;
    if (f.type == EDIT_TYPE_MIXED_CHAR) {
        s_acName[0] = static_cast<char>(0xFD);
        s_acName[1] = static_cast<char>(0xFF);
        u32At = 2;
    }
    T_NAV_GROUP_vTextAppend(s_acName, 2U * f.string_len + 2U, &u32At, T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(),
                            TRUE);
}

void vOpenWaypointWindow(const char *const *ppTitle, U16 u16Index)
{
    POPUP_EDIT_WINDOW &w = s_tWaypointWindow;
    w.pEditFields = s_aWaypointFields;
    w.pData = &s_tWaypoint;
    w.u32Index = u16Index;
    w.pUpdateDataFunc = T_NAV_GROUP_vUpdateEditDataWaypoint;
    w.pSaveFunc = T_NAV_GROUP_vSaveWaypoint;
    w.pCancelFunc = nullptr;
    w.parent.pDestoryFunc = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindow(&w, ppTitle, DIALOG_W, 457);
}

void vEnableRows(bool bEnabled)
{
    for (int i = 1; i <= 5; ++i) {
        s_aWaypointFields[i].bDisabled = bEnabled ? FALSE : TRUE;
    }
}

void vIconRows(U8 u8Icon)
{
    s_u8Category = 0;
    if (u8Icon == MOB_ICON) {
        s_aWaypointFields[2].pDisplayList = ICONCATEGORY_MOB_ARRAY;
        s_aWaypointFields[2].nDisplayList = 1;
        s_u8Icon = 0;
        return;
    }
    s_aWaypointFields[2].pDisplayList = ICONCATEGORY_DEFAULT_ARRAY;
    s_aWaypointFields[2].nDisplayList = NAV_ICON_DEFAULT_COUNT;
    s_u8Icon = static_cast<char>(T_NAV_GROUP_u16FindIconIndexInCategory(u8Icon));
}

U8 u8IconOfRow(const EDIT_FIELD &f)
{
    const auto *pList = static_cast<const U16 *>(f.pDisplayList);
    const U8 u8 = static_cast<U8>(f.value_string[0]);
    return (pList != nullptr && u8 < f.nDisplayList) ? static_cast<U8>(pList[u8]) : 0;
}

bool bIsWaypointUid(U16 u16Uid) { return (u16Uid & 0xC000) == 0 && u16Uid < NAV_WAYPOINT_SLOTS; }

} // namespace

POPUP_EDIT_WINDOW *T_NAV_GROUP_pWaypointDialog(void) { return &s_tWaypointWindow; }

U16 T_NAV_GROUP_u16FindIconIndexInCategory(U16 u16Icon)
{
    for (U16 i = 0; i < NAV_ICON_DEFAULT_COUNT; ++i) {
        if (ICONCATEGORY_DEFAULT_ARRAY[i] == u16Icon) {
            return i;
        }
    }
    return 0;
}

void T_NAV_GROUP_vEditIconCategoryChange(POPUP_EDIT_WINDOW *pWindow)
{
    EDIT_FIELD *a = pWindow->pEditFields;
    for (int i = 0; a[i].name != nullptr && a[i + 1].name != nullptr; ++i) {
        if (a[i].type == EDIT_TYPE_STRING_LIST && a[i + 1].type == EDIT_TYPE_ICON_ARRAY) {
            const U8 u8Category = static_cast<U8>(a[i].value_string[0]);
            if (u8Category >= sizeof s_aCategories / sizeof s_aCategories[0]) {
                return;
            }
            a[i + 1].pDisplayList = s_aCategories[u8Category].pList;
            a[i + 1].nDisplayList = s_aCategories[u8Category].nCount;
            a[i + 1].value_string[0] = 0;
            return;
        }
    }
}

void T_NAV_GROUP_vNewWaypoint(U32)
{
    s_tWaypoint = WAYPOINT_V1{};
    std::memset(s_acName, 0, sizeof s_acName);
    S32 s32X = 0;
    S32 s32Y = 0;
    BOOLEAN bFresh = FALSE;
    const bool bFix = U_NAV_bFetchBoatFix(&s32Y, &s32X, &bFresh) && bFresh;
    if (!bFix) {
        T_NAV_vSetNavUIError(GPS_Fix_Required);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    if (!T_NAV_vRoomForWptOrGroup(FALSE)) {
        T_NAV_vSetNavUIError(No_Waypoints);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    std::memset(s_strOriginWpLat, 0, sizeof s_strOriginWpLat);
    std::memset(s_strOriginWpLon, 0, sizeof s_strOriginWpLon);
    T_NAV_GROUP_vForgetNameRowOrigin(&s_tNameOrigin);
    s_tWaypoint.pt = POINT{s32X, s32Y};
    vFillPositionRows(s_tWaypoint.pt);
    T_NAV_GROUP_vSetWaypointNameRow(&s_aWaypointFields[0]);
    vDefaultNameToRow(s_aWaypointFields[0]);
    E.bNewWaypointCreated = 1;
    // Dated even without a GPS date: the group tree refuses an undated waypoint.
    const U32 u32Now = T_NAV_u32NewItemDate();
    s_tWaypoint.u32DateTime = u32Now;
    vFooter(u32Now);
    U32 u32Default = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("SWDI"), &u32Default, &bValid, nullptr) || !bValid ||
        u32Default >= NAV_ICON_COUNT) {
        u32Default = 0;
    }
    vIconRows(static_cast<U8>(u32Default));
    s_u8Visibility = 1;
    vEnableRows(true);
    vOpenWaypointWindow(Create_New_Waypoint, NAV_UID_NONE);
}

namespace {

// Fills "Edit Waypoint" from a stored waypoint; FALSE (with the note and the
// bad click) when it is missing or in the navigated route.
bool bFillEditDialog(U16 u16Uid)
{
    const WAYPOINT *pStored = bIsWaypointUid(u16Uid) ? T_NAV_pGetWaypoint(u16Uid) : nullptr;
    if (pStored == nullptr) {
        T_NAV_GROUP_vClick(FALSE);
        return false;
    }
    if (T_NAV_bWaypointUsedInRoute(u16Uid, T_NAV_pGetCurrentRoute())) {
        T_NAV_vSetNavUINote(Edit_Canceled_By_Nav, nullptr, FALSE);
        T_NAV_GROUP_vClick(FALSE);
        return false;
    }
    s_tWaypoint = *pStored;
    T_NAV_GROUP_vSetWaypointNameRow(&s_aWaypointFields[0]);
    T_NAV_GROUP_vStoredNameToRow(&s_tNameOrigin, pStored->sName, NAV_WAYPOINT_NAME_BYTES, s_acName, sizeof s_acName);
    vIconRows(pStored->u8Icon);
    s_u8Visibility = pStored->bHide ? 0 : 1;
    vEnableRows(pStored->u8Status != NAV_SLOT_MOB);
    vFillPositionRows(pStored->pt);
    std::memcpy(s_strOriginWpLat, s_acLat, sizeof s_strOriginWpLat);
    std::memcpy(s_strOriginWpLon, s_acLon, sizeof s_strOriginWpLon);
    vFooter(pStored->u32DateTime);
    vOpenWaypointWindow(Edit_Waypoint, u16Uid);
    return true;
}

} // namespace

void T_NAV_GROUP_vEditWaypoint(U32)
{
    (void)bFillEditDialog(T_NAV_GROUP_u16HighlightedItem());
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U32 u32Slot)
{
    T_NAV_GROUP_vLockState();
    // The keyboard keeps every registration: a window that holds the keys
    // already must not take them twice, or its one release leaves one behind.
    const bool bKeysHeld = S.eInputState != STATE_SLEEP;
    const bool bOpened = u32Slot < NAV_WAYPOINT_SLOTS && bFillEditDialog(static_cast<U16>(u32Slot));
    if (bOpened) {
        // Taken from the text: the chart's position is only as fine as its format.
        std::memset(s_strOriginWpLat, 0, sizeof s_strOriginWpLat);
        std::memset(s_strOriginWpLon, 0, sizeof s_strOriginWpLon);
        S.u16CurrentGroupID = NAV_UID_NONE;
        s_tWaypointWindow.parent.pDestoryFunc = T_NAV_GROUP_vExitDialog;
        S.eInputState = STATE_ITEM_LIST;
        S.eMode = MODE_WAYPOINTSETTINGS;
    }
    T_NAV_GROUP_vUnlockState();
    if (!bOpened) {
        return FALSE;
    }
    if (!bKeysHeld) {
        T_NAV_GROUP_vRegisterDialog(T_NAV_GROUP_vWaypointSettingsRender);
    }
    T_NAV_GROUP_vClick(TRUE);
    return TRUE;
}

void T_NAV_GROUP_vWaypointSettingsRender(BITMAP *pBmp, WINDOW_SPECIFICATION *)
{
    if (g_tNavGroup.eInputState == STATE_SLEEP) {
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_GROUP_vDrawPopups(pBmp);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}


BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pWp = static_cast<WAYPOINT_V1 *>(pWindow->pData);
    EDIT_FIELD *a = pWindow->pEditFields;
    // An edit whose name row is as it opened keeps the stored name's bytes.
    const bool bNameAsOpened =
        T_NAV_GROUP_bTakeRowName(&s_tNameOrigin, &a[0], sizeof s_acName, pWp->sName, NAV_WAYPOINT_NAME_BYTES);
    pWp->u8Icon = u8IconOfRow(a[2]);
    pWp->bHide = a[3].value_string[0] == 0 ? 1 : 0;
    if (!bNameAsOpened && T_NAV_GROUP_bNameIsBlank(pWp->sName)) {
        return FALSE;
    }
    if (bPositionRowUnchanged(a[4].value_string, s_strOriginWpLat) &&
        bPositionRowUnchanged(a[5].value_string, s_strOriginWpLon)) {
        return TRUE;
    }
    const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
    POSITION pos{};
    if (!U_NAV_bParsePosition(D_POSITION_LAT, a[4].value_string, &pos.lat, F_DD_MM_MMM, u32Lang) || pos.lat < -80.0 ||
        pos.lat > 80.0) {
        return FALSE;
    }
    if (!U_NAV_bParsePosition(D_POSITION_LON, a[5].value_string, &pos.lon, F_DD_MM_MMM, u32Lang) ||
        pos.lon < -180.0 || pos.lon > 180.0) {
        T_NAV_vSetNavUIError(Invalid_Longitude);
        return FALSE;
    }
    POINT pt{};
    (void)nv_DegrToMeter(&pos, &pt);
    pWp->pt = pt;
    return TRUE;
}

void T_NAV_GROUP_vSaveWaypoint(void *pData, U32 u32Index)
{
    auto *pWp = static_cast<WAYPOINT_V1 *>(pData);
    std::memset(s_strOriginWpLat, 0, sizeof s_strOriginWpLat);
    std::memset(s_strOriginWpLon, 0, sizeof s_strOriginWpLon);
    const U16 u16Uid = static_cast<U16>(u32Index);
    if (u16Uid == NAV_UID_NONE) {
        E.bNewWaypointCreated = 0;
        WAYPOINT_V1 tNew = *pWp;
        tNew.u8Status = pWp->u8Status == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
        tNew.u16Depth = 0;
        T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
        const U16 u16Slot = T_NAV_nAddWaypoint(&tNew, FALSE);
        T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
        if (u16Slot != NAV_UID_NONE) {
            (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Slot);
            T_NAV_GROUP_bEnterDirectory(u16Slot);
        } else {
            // The store filled up while the dialog was open: the dialog still
            // closes, but the user is told the waypoint was not kept.
            T_NAV_vSetNavUIError(No_Waypoints);
            T_NAV_GROUP_vClick(FALSE);
        }
    } else if (const WAYPOINT *pStored = T_NAV_pGetWaypoint(u16Uid); pStored != nullptr) {
        // A locked waypoint is edited in place like groups and routes: the
        // stored share bit stays, so no copy replaces it in one directory.
        WAYPOINT_V1 tCopy = *pStored;
        pWp->u16Depth = tCopy.u16Depth;
        pWp->u32DateTime = tCopy.u32DateTime;
        tCopy.pt = pWp->pt;
        tCopy.u8Icon = pWp->u8Icon;
        tCopy.bHide = pWp->bHide;
        std::memcpy(tCopy.sName, pWp->sName, NAV_WAYPOINT_NAME_BYTES);
        T_NAV_vSaveWaypoint(u16Uid, &tCopy, FALSE, FALSE);
        T_NAV_GROUP_bEnterDirectory(u16Uid);
    }
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vSaveAsWaypoint(U32)
{
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    const WAYPOINT *pStored = bIsWaypointUid(u16Uid) ? T_NAV_pGetWaypoint(u16Uid) : nullptr;
    if (pStored == nullptr) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    s_tSaveAsWaypoint = WAYPOINT_V1{};
    T_NAV_GROUP_vSetWaypointNameRow(&s_aSaveAsFields[0]);
    T_NAV_GROUP_vNameToRow(pStored->sName, NAV_WAYPOINT_NAME_BYTES, s_acSaveAsName, sizeof s_acSaveAsName);
    POPUP_EDIT_WINDOW &w = s_tSaveAsWindow;
    w.pEditFields = s_aSaveAsFields;
    w.pData = &s_tSaveAsWaypoint;
    w.u32Index = u16Uid;
    w.pUpdateDataFunc = T_NAV_GROUP_vUpdateSaveAsDataWaypoint;
    w.pSaveFunc = T_NAV_GROUP_vWaypointSaveAs;
    w.pCancelFunc = nullptr;
    w.parent.pDestoryFunc = nullptr;
    w.parent.ppStrFooter = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindow(&w, Save_As_Waypoint, DIALOG_W, 148);
}

BOOLEAN T_NAV_GROUP_vUpdateSaveAsDataWaypoint(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pWp = static_cast<WAYPOINT_V1 *>(pWindow->pData);
    const WAYPOINT *pStored = T_NAV_pGetWaypoint(pWindow->u32Index);
    if (pStored == nullptr) {
        return FALSE;
    }
    const EDIT_FIELD &f = pWindow->pEditFields[0];
    vTakeName(f, pWp->sName);
    // The source's name the way the row showed it and a save would store
    // it: both are then zero-padded texts of one form, compared whole (an
    // 8-bit compare would stop at the first zero byte of 16-bit text).
    char acRow[NAME_ROW_BYTES];
    T_NAV_GROUP_vNameToRow(pStored->sName, NAV_WAYPOINT_NAME_BYTES, acRow, sizeof acRow);
    char acSource[NAV_WAYPOINT_NAME_BYTES];
    T_NAV_GROUP_vTakeNameText(acRow, T_NAV_GROUP_bWideNameRow(&f), acSource, sizeof acSource);
    if (std::memcmp(pWp->sName, acSource, sizeof acSource) == 0) {
        T_NAV_vSetNavUIError(Must_specify_new_name);
        return FALSE;
    }
    char acName[NAV_WAYPOINT_NAME_BYTES];
    std::memcpy(acName, pWp->sName, sizeof acName);
    *pWp = *pStored;
    pWp->u8Status = pStored->u8Status == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
    std::memcpy(pWp->sName, acName, sizeof acName);
    return TRUE;
}

void T_NAV_GROUP_vWaypointSaveAs(void *pData, U32 u32Index)
{
    const WAYPOINT *pStored = T_NAV_pGetWaypoint(u32Index);
    if (pStored == nullptr) {
        return;
    }
    WAYPOINT_V1 tCopy = *pStored;
    std::memcpy(tCopy.sName, static_cast<WAYPOINT_V1 *>(pData)->sName, NAV_WAYPOINT_NAME_BYTES);
    const U16 u16Slot = T_NAV_nAddWaypoint(&tCopy, FALSE);
    if (u16Slot != NAV_UID_NONE) {
        (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Slot);
        T_NAV_GROUP_bEnterDirectory(u16Slot);
    } else {
        T_NAV_vSetNavUIError(No_Waypoints);
        T_NAV_GROUP_vClick(FALSE);
    }
    S.eInputState = STATE_ITEM_LIST;
}

// ---- The icon categories for the other dialogs of the window.

const char *const *const *T_NAV_GROUP_ppIconCategoryNames(void) { return s_StringListIconCategory; }

BOOLEAN T_NAV_GROUP_bIconInCategory(U16 u16Icon, U8 u8Category)
{
    if (u8Category >= sizeof s_aCategories / sizeof s_aCategories[0]) {
        return FALSE;
    }
    const Category &c = s_aCategories[u8Category];
    for (U16 i = 0; i < c.nCount; ++i) {
        if (c.pList[i] == u16Icon) {
            return TRUE;
        }
    }
    // "All" lists icon 0 in place of 71, which is the same picture.
    return (u8Category == 0 && u16Icon < NAV_ICON_COUNT) ? TRUE : FALSE;
}

void T_NAV_GROUP_vSelectIconCategoryforHighlightedWaypoint(U16 u16Icon, U8 *pu8Category)
{
    // Every icon is in "All", so the named categories are tried first; an
    // icon that is in none of them (or an unknown number) shows as "All".
    for (U8 u8Category = 1; u8Category < NAV_ICON_CATEGORY_COUNT; ++u8Category) {
        if (T_NAV_GROUP_bIconInCategory(u16Icon, u8Category)) {
            *pu8Category = u8Category;
            return;
        }
    }
    *pu8Category = 0;
}

// ---- "Waypoint Settings" and "New Waypoint Icon" for a mark. Both open
// over any view, on the menu task or the navigation task, and take the keys
// and the window's layer themselves, as the chart's edit does.
namespace {

constexpr U8 ICE_DEFAULT_ICON = 82;

const char *const *const s_StringListDefaultSelect[] = {Use_Default_Icon, Select};

WAYPOINT_SETTINGS s_tSettings{};
char s_u8SettingsCategory;
char s_u8SettingsIcon;
// Working copies of "SWDI" and "STOS"; the second is also the value of the
// "New Waypoint Icon" row.
U8 s_u8DefaultWaypointIcon = 0;
BOOLEAN s_bTurnOnSelectionForMark = FALSE;
EDIT_FIELD s_aSettingsFields[] = {
    {Icon_Category, 0, EDIT_TYPE_STRING_LIST, 1, &s_u8SettingsCategory, "L", 0, FALSE,
     T_NAV_GROUP_vEditIconCategoryChange, s_StringListIconCategory, 9, FALSE},
    {Default_Waypoint_Icon, -1, EDIT_TYPE_ICON_ARRAY, 1, &s_u8SettingsIcon, "A", 0, FALSE, nullptr,
     ICONCATEGORY_DEFAULT_ARRAY, NAV_ICON_DEFAULT_COUNT, FALSE},
    {New_Waypoint_Icon, -1, EDIT_TYPE_STRING_LIST, 1, reinterpret_cast<char *>(&s_bTurnOnSelectionForMark), "L", 0,
     FALSE, nullptr, s_StringListDefaultSelect, 2, FALSE},
    {Save, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
POPUP_EDIT_WINDOW s_tSettingsWindow{};

WAYPOINT_ICON s_tMarkIcon{};
char s_u8MarkCategory;
char s_u8MarkIcon;
// Where the mark that waits for its icon goes; (0, 0) when none waits.
POINT posSavedBeforeMark{};
EDIT_FIELD s_aMarkIconFields[] = {
    {Icon_Category, 0, EDIT_TYPE_STRING_LIST, 1, &s_u8MarkCategory, "L", 0, FALSE,
     T_NAV_GROUP_vEditIconCategoryChange, s_StringListIconCategory, 9, FALSE},
    {Info_Icon, -1, EDIT_TYPE_ICON_ARRAY, 1, &s_u8MarkIcon, "A", 0, FALSE, nullptr, ICONCATEGORY_DEFAULT_ARRAY,
     NAV_ICON_DEFAULT_COUNT, FALSE},
    {Save, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
POPUP_EDIT_WINDOW s_tMarkIconWindow{};

// "SWDI" when it holds a valid value.
bool bFetchDefaultIcon(U8 *pu8Icon)
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("SWDI"), &u32, &bValid, nullptr) || !bValid || u32 > 0xFF) {
        return false;
    }
    *pu8Icon = static_cast<U8>(u32);
    return true;
}

// An icon row back on the "All" list at the icon, its category row on "All".
void vIconRowsAll(EDIT_FIELD *pCategoryRow, EDIT_FIELD *pIconRow, U8 u8Icon)
{
    pCategoryRow->value_string[0] = 0;
    pIconRow->pDisplayList = ICONCATEGORY_DEFAULT_ARRAY;
    pIconRow->nDisplayList = NAV_ICON_DEFAULT_COUNT;
    pIconRow->value_string[0] = static_cast<char>(T_NAV_GROUP_u16FindIconIndexInCategory(u8Icon));
}

void vOpenOverAnyView(POPUP_EDIT_WINDOW *pWindow)
{
    pWindow->pCancelFunc = nullptr;
    pWindow->parent.pDestoryFunc = T_NAV_GROUP_vExitDialog;
    pWindow->parent.ppStrFooter = nullptr;
    pWindow->u32Index = NAV_UID_NONE;
    S.eInputState = STATE_ITEM_LIST;
    S.eMode = MODE_WAYPOINTSETTINGS;
}

// "New Waypoint Icon" for a mark at the position the mark will take.
void vSelectIconForMark(BOOLEAN bVessel, const char *pcFunction)
{
    log_me("[%d]%s: in here\n", __LINE__, pcFunction);
    // Without a fix the navigation task says so, with the bad click.
    POINT ptMark{0, 0};
    const bool bPlaced = T_NAV_vGetPosBeforeMark(&ptMark, bVessel) != FALSE;
    T_NAV_GROUP_vLockState();
    posSavedBeforeMark = bPlaced ? ptMark : POINT{0, 0};
    if (bPlaced) {
        U8 u8Icon = 0;
        if (!bFetchDefaultIcon(&u8Icon)) {
            (void)H_DATABASE_bUpdateValueU32(FCID("SWDI"), 0, P_NORMAL);
        }
        vIconRowsAll(&s_aMarkIconFields[0], &s_aMarkIconFields[1], u8Icon);
        s_tMarkIcon = WAYPOINT_ICON{};
        POPUP_EDIT_WINDOW &w = s_tMarkIconWindow;
        w.pEditFields = s_aMarkIconFields;
        w.pData = &s_tMarkIcon;
        w.pUpdateDataFunc = T_NAV_GROUP_vUpdateEditWaypointIcon;
        w.pSaveFunc = T_NAV_GROUP_vSaveWaypointIcon;
        w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
        vOpenOverAnyView(&w);
        T_NAV_GROUP_vOpenEditWindow(&w, New_Waypoint_Icon, DIALOG_W, 202);
        E.bMarkFlag = TRUE;
    }
    T_NAV_GROUP_vUnlockState();
    if (!bPlaced) {
        return;
    }
    T_NAV_GROUP_vRegisterDialog(T_NAV_GROUP_vWaypointSettingsRender);
    T_NAV_GROUP_vClick(TRUE);
    T_NAV_GROUP_vRedraw();
}

} // namespace

void T_NAV_GROUP_vWaypointSettings_Setup(void)
{
    T_NAV_GROUP_vLockState();
    T_NAV_GROUP_vEditWaypointSettingsDiag();
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRegisterDialog(T_NAV_GROUP_vWaypointSettingsRender);
    T_NAV_GROUP_vClick(TRUE);
    T_NAV_GROUP_vRedraw();
}

void T_NAV_GROUP_vEditWaypointSettingsDiag(void)
{
    U8 u8Icon = 0;
    const bool bIconValid = bFetchDefaultIcon(&u8Icon);
    if (!bIconValid) {
        BOOLEAN bIce = FALSE;
        (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
        u8Icon = bIce ? ICE_DEFAULT_ICON : 0;
        (void)H_DATABASE_bUpdateValueU32(FCID("SWDI"), u8Icon, P_NORMAL);
    }
    vIconRowsAll(&s_aSettingsFields[0], &s_aSettingsFields[1], u8Icon);
    BOOLEAN bSelect = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("STOS"), &bSelect, nullptr, nullptr) || !bIconValid) {
        bSelect = FALSE;
        (void)H_DATABASE_bUpdateValueBoolean(FCID("STOS"), FALSE, P_NORMAL);
    }
    s_bTurnOnSelectionForMark = bSelect ? TRUE : FALSE;
    s_tSettings = WAYPOINT_SETTINGS{};
    POPUP_EDIT_WINDOW &w = s_tSettingsWindow;
    w.pEditFields = s_aSettingsFields;
    w.pData = &s_tSettings;
    w.pUpdateDataFunc = T_NAV_GROUP_vUpdateEditWaypointSettings;
    w.pSaveFunc = T_NAV_GROUP_vSaveWaypointSettings;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys;
    w.bOutside = TRUE;
    vOpenOverAnyView(&w);
    T_NAV_GROUP_vOpenEditWindow(&w, Waypoint_Settings, DIALOG_W, 256);
}

BOOLEAN T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey)
{
    (void)T_NAV_GROUP_bEditWindowHandleKeys(pPopup, pKey);
    return TRUE;
}

BOOLEAN T_NAV_GROUP_vUpdateEditWaypointSettings(POPUP_EDIT_WINDOW *pWindow)
{
    auto *p = static_cast<WAYPOINT_SETTINGS *>(pWindow->pData);
    p->u8DefaultWaypointIcon = u8IconOfRow(pWindow->pEditFields[1]);
    p->s_bTurnOnSelection = pWindow->pEditFields[2].value_string[0] != 0 ? TRUE : FALSE;
    return TRUE;
}

void T_NAV_GROUP_vSaveWaypointSettings(void *pData, U32)
{
    const auto *p = static_cast<const WAYPOINT_SETTINGS *>(pData);
    s_u8DefaultWaypointIcon = p->u8DefaultWaypointIcon;
    s_bTurnOnSelectionForMark = p->s_bTurnOnSelection;
    (void)H_DATABASE_bUpdateValueU32(FCID("SWDI"), s_u8DefaultWaypointIcon, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("STOS"), s_bTurnOnSelectionForMark, P_NORMAL);
    T_NAV_vActivateUpdateHideStatus();
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vSelectWaypointIconForMark(void) { vSelectIconForMark(FALSE, __func__); }

void T_NAV_GROUP_vSelectWaypointIconForVesselMark(void) { vSelectIconForMark(TRUE, __func__); }

BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW *pWindow)
{
    // The icon row follows the category row in every icon dialog.
    const EDIT_FIELD *a = pWindow->pEditFields;
    for (int i = 0; a[i].name != nullptr; ++i) {
        if (a[i].type == EDIT_TYPE_ICON_ARRAY) {
            static_cast<WAYPOINT_ICON *>(pWindow->pData)->u8WaypointIconUsed = u8IconOfRow(a[i]);
            break;
        }
    }
    return TRUE;
}

void T_NAV_GROUP_vSaveWaypointIcon(void *pData, U32)
{
    const U8 u8Icon = static_cast<const WAYPOINT_ICON *>(pData)->u8WaypointIconUsed;
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    T_NAV_vHandleNamedMarkWithoutUpdatingPos(nullptr, u8Icon, &posSavedBeforeMark, nullptr);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    posSavedBeforeMark = POINT{0, 0};
    T_NAV_GROUP_vClick(TRUE);
}
