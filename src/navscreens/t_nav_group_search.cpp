// The search of the waypoint management window: the five "Search By"
// dialogs on the edit window engine, the walk over the group tree that fills
// the window's list with every match, and the result menu's "Jump To" and
// "Delete".
//
// The dialogs open inside the window's key handling (under its lock); the
// engine runs their update and save under RES_NAV_DATA, so the whole walk
// reads the store under that lock. The delete runs on the message box task
// through the window's confirmation relay, under the same lock.
//
// The tree is outside input as far as the walk goes (a damaged or received
// store may link a group below itself or chain bodies into a loop): the walk
// keeps its own stack instead of recursing, enters every group once and
// reads every body once, so it always ends and never runs deeper than the
// store has group slots.
#include <bitset>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "log_me.h"
#include "t_info.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "unit_type.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the link removed is one the search just listed; one
// already gone leaves the tree as it is redrawn.

static_assert(NAV_SEARCH_DATE_BYTES >= static_cast<U32>(T_INFO_VALUE_SIZE), "dates are formatted into 40 bytes");

namespace {

// Short names for the window's state and the edit engine's state, both defined elsewhere and
// shared with the code behind those windows. Writing S or E here changes what that code sees.
NAV_GROUP_STATE &S = g_tNavGroup;
NAV_EDIT_ENGINE_STATE &E = g_tNavEdit;

constexpr S32 DIALOG_W = 410;
// Groups, routes and tracks get a number of their own in place of a waypoint's icon. The category
// comparison treats every number from ICON_OF_GROUP up as not being a waypoint icon, so this one
// has to stay the lowest of the three.
constexpr U8 ICON_OF_GROUP = 200;
constexpr U8 ICON_OF_ROUTE = 201;
constexpr U8 ICON_OF_TRACK = 202;
constexpr U8 ICE_DEFAULT_ICON = 82;
// These turn typed limits into nautical miles: 10 statute miles become 8.68976 and 10 km become
// 5.39957. The second pair below holds the reciprocals and is divided by instead, so a change to
// one pair needs the same change in the other.
constexpr double NM_PER_STATUTE_MILE = 0.868976;
constexpr double NM_PER_KM = 0.539957;
// The distance order's own unit factors, undone to compare in nautical miles.
constexpr double STATUTE_MILES_PER_NM = 1.15078;
constexpr double KM_PER_NM = 1.852;
// A search name longer than this (in bytes) matches everything.
constexpr U32 SEARCH_NAME_MAX_BYTES = 12;
// The values of "SIDF" that pick the label of the date row. Month first is also the only one for
// which the typed day is checked against the calendar.
constexpr U32 DATE_FORMAT_MMDDYY = 0;
constexpr U32 DATE_FORMAT_DDMMYY = 1;
constexpr U32 DATE_FORMAT_YYMMDD = 2;

// The search in progress and the category last chosen.
SEARCHBYMODE s_pSearchByMode{};
// Used twice: it preselects the row of the category dialog, and T_NAV_GROUP_vComparionData
// compares against it. 0 stands for every category.
U8 s_SearchbyIconCategoryFlag = 0;

// ---- The dialogs' records (reused by every opening).
char strSearchName[24];
// The field tables below point straight at these buffers, so the user edits them in place. Each
// opening fills them again before the window is shown.
char strSearchDate[NAV_SEARCH_DATE_BYTES];
char strSearchDistanceMin[32];
char strSearchDistanceMax[32];
// One byte each: the icon and category rows keep a number in the first byte of their value, not a
// text.
char u8GroupIcon;
char u8GroupIconCategory;
SEARCHBYMODE namedata{};
SEARCHBYMODE datedata{};
SEARCHBYMODE distancedata{};
SEARCHBYMODE icondata{};
SEARCHBYMODE categorydata{};

// Type, mask and length of the first row are only starting values; T_NAV_GROUP_vSearchByName sets
// them again for the current language at each opening. The row of type EDIT_TYPE_INVALID closes
// the table, as in the tables below.
EDIT_FIELD s_aNameFields[] = {
    {Info_Name, 0, EDIT_TYPE_CHAR, 11, strSearchName, "CCCCCCCCCCC", 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Enter, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
EDIT_FIELD s_aDateFields[] = {
    {mm_dd_yy, 0, EDIT_TYPE_CHAR, 8, strSearchDate, "99 99 99", 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Enter, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
// Both labels are replaced at each opening to name the unit in "SUDS". T_NAV_GROUP_bUpdateSearch
// reads row 0 as the minimum and row 1 as the maximum, so the order of the rows matters.
EDIT_FIELD s_aDistanceFields[] = {
    {Dist_Min_NM, 0, EDIT_TYPE_CHAR, 8, strSearchDistanceMin, "00000000", 55, FALSE, nullptr, nullptr, 0, FALSE},
    {Dist_Max_NM, -1, EDIT_TYPE_CHAR, 8, strSearchDistanceMax, "00000000", 55, FALSE, nullptr, nullptr, 0, FALSE},
    {Enter, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
EDIT_FIELD s_aIconFields[] = {
    {Info_Icon, 0, EDIT_TYPE_ICON, 1, &u8GroupIcon, "I", 0, FALSE, nullptr, nullptr, 0, FALSE},
    {Enter, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
// The list of names is still null here and is filled in by T_NAV_GROUP_vSearchByIconCategory
// before the window opens. The value is the position in that list, which is also the category
// number.
EDIT_FIELD s_aCategoryFields[] = {
    {Search_Category, 0, EDIT_TYPE_STRING_LIST, 1, &u8GroupIconCategory, "L", 0, FALSE, nullptr, nullptr,
     NAV_ICON_CATEGORY_COUNT, FALSE},
    {Enter, -1, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
    {nullptr, -1, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, FALSE, nullptr, nullptr, 0, FALSE},
};
// One window for each search mode, indexed by the mode. They are static because the engine is
// handed a pointer that has to outlive the call to vOpen.
POPUP_EDIT_WINDOW s_aWindows[SEARCHBY_ICON_CATEGORY + 1];
// The date row's label stays as last set when "SIDF" holds no known format.
const char *const *s_ppDateLabel = mm_dd_yy;

// Decides the form of the texts: one byte a character, or two bytes with the high byte first. The
// text helpers below ask it before they step through a buffer.
bool bWide() { return U_WSTRING_bIsUnicodeLanguage() != FALSE; }

// Common end of the five openers. It empties the record, ties it to the fields and callbacks, and
// notes the mode twice: in the window's index and in E.u8SearchbyFlag. The update and save
// callbacks branch on the flag, so it is set before the window opens. Callers prepare their field
// buffers first, since only the record is cleared here.
void vOpen(SEARCHBY_MENU_MODE eMode, const char *const *ppTitle, S32 nHeight, EDIT_FIELD *pFields,
           SEARCHBYMODE *pRecord)
{
    *pRecord = SEARCHBYMODE{};
    POPUP_EDIT_WINDOW &w = s_aWindows[eMode];
    w.pEditFields = pFields;
    w.pData = pRecord;
    w.u32Index = eMode;
    w.pUpdateDataFunc = T_NAV_GROUP_bUpdateSearch;
    w.pSaveFunc = T_NAV_GROUP_vSearchData;
    w.pCancelFunc = nullptr;
    w.parent.pDestoryFunc = nullptr;
    w.parent.ppStrFooter = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    E.u8SearchbyFlag = eMode;
    T_NAV_GROUP_vOpenEditWindow(&w, ppTitle, DIALOG_W, nHeight);
}

// The default also covers a fetch that fails after touching the variable, because the variable is
// ignored in that case.
U32 u32FetchU32(FOURCHARID fcid, U32 u32Default)
{
    U32 u32 = u32Default;
    return H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr) ? u32 : u32Default;
}

// A valid "SWDI", or FALSE.
bool bDefaultIcon(U8 *pu8Icon)
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    // A value above 255 is refused rather than cut to a byte: 300 would otherwise turn into icon
    // 44.
    if (!H_DATABASE_bFetchU32(FCID("SWDI"), &u32, &bValid, nullptr) || !bValid || u32 > 0xFF) {
        return false;
    }
    *pu8Icon = static_cast<U8>(u32);
    return true;
}

// The 8-bit form of a row's text (16-bit characters beyond 8 bits become
// '_', which no digit parse takes).
void vNarrow(char *pOut, U32 u32Bytes, const char *pcText)
{
    std::memset(pOut, 0, u32Bytes);
    U_WSTRING_vUnicode2Ascii(pOut, pcText, u32Bytes - 1, FALSE);
    pOut[u32Bytes - 1] = 0;
}

// Trailing spaces of a text in its own form taken off.
void vTrimTrailingSpaces(char *pc, U32 u32Bytes)
{
    if (bWide()) {
        U32 n = U_WSTRING_u32w_strlen(pc, TRUE) & ~1U;
        // Limits the length to what leaves room for a two-byte terminator, and keeps it even so
        // that the steps of two stay on character borders. With 24 bytes the highest length is 22.
        n = n < u32Bytes - 1 ? n : (u32Bytes - 2) & ~1U;
        // The high byte must be 0 as well, or a character such as 0x0120, whose low byte equals a
        // space, would be cut off.
        while (n >= 2 && pc[n - 2] == 0 && pc[n - 1] == ' ') {
            pc[n - 2] = 0;
            pc[n - 1] = 0;
            n -= 2;
        }
        return;
    }
    pc[u32Bytes - 1] = 0;
    for (size_t n = std::strlen(pc); n > 0 && pc[n - 1] == ' '; --n) {
        pc[n - 1] = 0;
    }
}

// A text copied into a record's field whole, always terminated in both forms.
void vCopyText(char *pOut, U32 u32Out, const char *pcIn, U32 u32In)
{
    std::memset(pOut, 0, u32Out);
    // Two bytes of the cleared output are left untouched, which is one terminator in the wide form
    // and more than enough in the narrow one. A longer input is cut.
    const U32 n = u32In < u32Out - 2 ? u32In : u32Out - 2;
    std::memcpy(pOut, pcIn, n);
}

bool bLeapYear(int nYear) { return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0; }

// A "mm/dd/yy" text naming a day of the calendar.
bool bValidMonthDayYear(const char *pcDate)
{
    char acNarrow[NAV_SEARCH_DATE_BYTES];
    vNarrow(acNarrow, sizeof acNarrow, pcDate);
    int nMonth = 0;
    int nDay = 0;
    int nYear = 0;
    (void)std::sscanf(acNarrow, "%d/%d/%d", &nMonth, &nDay, &nYear);
    static const int s_anDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also catches a text that could not be parsed, since the month then stays 0. The test has to
    // come before the table lookup below, which uses the month as an index.
    if (nMonth < 1 || nMonth > 12) {
        return false;
    }
    // The two-digit year is taken as 20yy: 02/29/24 is accepted because 2024 is a leap year, and
    // 02/29/23 is refused.
    const int nLength = (nMonth == 2 && bLeapYear(2000 + nYear)) ? 29 : s_anDays[nMonth - 1];
    return nDay >= 1 && nDay <= nLength;
}

// A distance row in nautical miles, the number read in the unit "SUDS".
double dDistanceLimit(const char *pcText, U32 u32Unit)
{
    char acNarrow[32];
    vNarrow(acNarrow, sizeof acNarrow, pcText);
    // The parse stops at the first character that is not part of the number, so the padding spaces
    // do no harm and a blank row gives 0. "25" followed by spaces reads as 25, which in kilometres
    // is about 13.5 nautical miles.
    const double d = static_cast<double>(std::strtol(acNarrow, nullptr, 10));
    if (u32Unit == U_STAT_MILES) {
        return d * NM_PER_STATUTE_MILE;
    }
    if (u32Unit == U_KM) {
        return d * NM_PER_KM;
    }
    return d;
}

// ---- Case-blind comparison.

U16 u16Wide(const char *pc, U32 i)
{
    // The casts to U8 keep a byte of 0x80 or more from being sign-extended and spoiling the other
    // half of the character.
    return static_cast<U16>((static_cast<U8>(pc[2 * i]) << 8) | static_cast<U8>(pc[2 * i + 1]));
}

// The C library's tolower takes only values that fit an unsigned char (or EOF), so characters from
// 256 up are compared exactly, without folding.
U16 u16FoldWide(U16 c) { return c < 256 ? static_cast<U16>(std::tolower(c)) : c; }

// Finds the first place where the whole of pcFind matches, trying each character position of the
// source in turn. It moves by whole characters, so a match cannot begin on the second byte of one.
// An empty pcFind matches at the start. Both texts need a two-byte terminator, and neither may be
// null; the caller checks that.
const char *pcWideStristr(const char *pcSource, const char *pcFind)
{
    if (u16Wide(pcFind, 0) == 0) {
        return pcSource;
    }
    for (U32 u32Start = 0; u16Wide(pcSource, u32Start) != 0; ++u32Start) {
        U32 k = 0;
        for (; u16Wide(pcFind, k) != 0; ++k) {
            const U16 c = u16Wide(pcSource, u32Start + k);
            if (c == 0 || u16FoldWide(c) != u16FoldWide(u16Wide(pcFind, k))) {
                break;
            }
        }
        if (u16Wide(pcFind, k) == 0) {
            return pcSource + 2 * u32Start;
        }
    }
    return nullptr;
}

// ---- The walk.

// One group being walked: where its chain stands.
struct WalkFrame {
    U16 u16Group;  // the group walked
    U16 u16Parent; // the group it was reached from (0xFFFF for the start)
    U16 u16Body;   // the body read now, 0xFFFF past the end
    U8 u8Item;     // the next item of that body
};
// The walk's state is static and there is one set of it, so two walks must not overlap.
// T_NAV_GROUP_vRecursionGetData resets it at the start of each search.
WalkFrame s_aStack[NAV_WAYPOINT_SLOTS];
U32 s_u32Depth = 0;
// Both sets are indexed by slot number, not by UID, so a UID goes through NAV_u16GroupSlot first.
// Headers and bodies share the same slots but are marked separately.
std::bitset<NAV_WAYPOINT_SLOTS> s_GroupsWalked;
std::bitset<NAV_WAYPOINT_SLOTS> s_BodiesRead;
U32 s_u32Unit = 0; // "SUDS" for the walk

// Null for a UID outside the group range, for a missing slot, and for a slot that holds something
// other than a header. Callers can therefore pass a UID straight from the store.
const GROUP_HEADER *pHeader(U16 u16Uid)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Uid) ? T_NAV_pGetGroupSlot(u16Uid) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &pSlot->header : nullptr;
}

// A body of a chain that may be read: a body slot not read before.
bool bTakeBody(U16 u16Body)
{
    // The range check stands first because std::bitset throws on a position outside its size. A
    // body already marked is refused, which is what ends a chain that loops back on itself.
    if (!NAV_bIsGroupUid(u16Body) || s_BodiesRead.test(NAV_u16GroupSlot(u16Body))) {
        return false;
    }
    const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Body);
    if (pSlot == nullptr || pSlot->body.u8Status != NAV_SLOT_GROUP_BODY) {
        return false;
    }
    // Taking a body marks it, so a second call for the same body returns false. Call this once for
    // each step along a chain, not as a plain test.
    s_BodiesRead.set(NAV_u16GroupSlot(u16Body));
    return true;
}

// Puts a group on the stack with its first body ready to read. A group entered before is silently
// left out, so one linked from two places can be listed twice while its contents are searched
// once.
void vPush(U16 u16Group, U16 u16Parent)
{
    if (s_u32Depth >= NAV_WAYPOINT_SLOTS || !NAV_bIsGroupUid(u16Group) ||
        s_GroupsWalked.test(NAV_u16GroupSlot(u16Group))) {
        return;
    }
    s_GroupsWalked.set(NAV_u16GroupSlot(u16Group));
    const GROUP_HEADER *p = pHeader(u16Group);
    // A group without a usable header still gets a frame, but with no body; the walk finds no item
    // in it and drops it on the next round.
    const U16 u16First = p != nullptr ? p->u16FirstBodyIndex : NAV_UID_NONE;
    s_aStack[s_u32Depth++] = WalkFrame{u16Group, u16Parent, bTakeBody(u16First) ? u16First : NAV_UID_NONE, 0};
}

// The next item of the frame's chain, 0xFFFF at its end.
U16 u16NextItem(WalkFrame &f)
{
    while (f.u16Body != NAV_UID_NONE) {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(f.u16Body);
        if (pSlot == nullptr) {
            break;
        }
        while (f.u8Item < NAV_GROUP_BODY_ITEMS) {
            // The position moves on before the item is returned, so the next call starts behind
            // it. Empty entries are passed over and do not end the body: with items 0 and 2 in
            // use, the first call returns item 0 and the second skips 1 and returns 2.
            const U16 u16Item = pSlot->body.u16Item[f.u8Item++];
            if (u16Item != NAV_UID_NONE) {
                return u16Item;
            }
        }
        const U16 u16Next = pSlot->body.u16NextIndex;
        // A next link that is out of range, already read or not a body ends the chain here, and
        // the items found so far are kept.
        f.u16Body = bTakeBody(u16Next) ? u16Next : NAV_UID_NONE;
        f.u8Item = 0;
    }
    f.u16Body = NAV_UID_NONE;
    return NAV_UID_NONE;
}

bool bListFull() { return S.u16ListCount >= NAV_GROUP_LIST_MAX; }

// Item, container and the container's parent go to the same index of three arrays, which must stay
// in step: "Jump To" uses all three to open the right place. For a waypoint found in a route the
// container is the route and its parent is the group holding that route.
void vAppend(U16 u16Item, U16 u16Container, U16 u16ContainerParent)
{
    if (bListFull()) {
        return;
    }
    S.au16ListIDs[S.u16ListCount] = u16Item;
    S.au16CurrentParentID[S.u16ListCount] = u16Container;
    S.au16CurrentGrandParentID[S.u16ListCount] = u16ContainerParent;
    S.u16ListCount++;
    S.u16SearchResultListCount++;
}

// The values of one item that the mode compares.
void vRecord(SEARCHBYMODE *pRec, U16 u16Uid, U8 u8Icon, U32 u32DateTime, SEARCHBY_MENU_MODE eMode)
{
    // The icon is filled in for every mode because it costs nothing; name and date are built only
    // when they are compared.
    pRec->u8Icon = u8Icon;
    if (eMode == SEARCHBY_NAME) {
        char acName[NAV_SEARCH_NAME_BYTES];
        T_NAV_GROUP_vCopyItemName(u16Uid, acName, sizeof acName);
        std::memset(pRec->sName, 0, sizeof pRec->sName);
        if (bWide()) {
            // A name kept narrow is widened to be compared.
            U_WSTRING_vAscii2Unicode(pRec->sName, acName, sizeof pRec->sName - 2, FALSE);
        } else {
            // The last byte of the name is left out, so the cleared field still ends in a zero
            // when the name fills its buffer.
            std::memcpy(pRec->sName, acName, sizeof acName - 1);
        }
    } else if (eMode == SEARCHBY_DATE) {
        std::memset(pRec->sDateTime, 0, sizeof pRec->sDateTime);
        // Formatted with the same arguments as the text that T_NAV_GROUP_vSearchByDate offers.
        // Dates are matched as text, so changing one call without the other would stop them from
        // matching.
        T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), FALSE, FALSE, nullptr, pRec->sDateTime, nullptr);
    }
}

// Serves waypoints held directly by a group as well as those of a route; only the container passed
// in differs. The same waypoint in two containers gives two rows, each with its own place to jump
// to.
void vCompareWaypoint(U16 u16Wp, U16 u16Container, U16 u16ContainerParent, SEARCHBY_MENU_MODE eMode)
{
    if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Wp)) {
        return;
    }
    const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Wp);
    if (pWp == nullptr) {
        return;
    }
    SEARCHBYMODE rec{};
    vRecord(&rec, u16Wp, pWp->u8Icon, pWp->u32DateTime, eMode);
    if (eMode == SEARCHBY_DISTANCE) {
        T_NAV_GROUP_vCalDistance(pWp->pt.x, pWp->pt.y, &rec.fDistance);
        // Brings the distance back to nautical miles, the unit of the limits: 18.52 in kilometres
        // becomes 10.
        rec.fDistance /= s_u32Unit == U_STAT_MILES ? STATUTE_MILES_PER_NM : s_u32Unit == U_KM ? KM_PER_NM : 1.0;
    }
    if (T_NAV_GROUP_vComparionData(&rec, eMode)) {
        vAppend(u16Wp, u16Container, u16ContainerParent);
    }
}

// One item of the group walked on top of the stack.
void vVisit(U16 u16Item, const WalkFrame &f, SEARCHBY_MENU_MODE eMode)
{
    if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Item)) {
        return;
    }
    // Routes and tracks take part in these three modes only. Groups are tested in the icon mode as
    // well, and are left out only when searching by distance.
    const bool bNameDateOrCategory =
        eMode == SEARCHBY_NAME || eMode == SEARCHBY_DATE || eMode == SEARCHBY_ICON_CATEGORY;
    SEARCHBYMODE rec{};
    switch (T_NAV_GROUP_eItemKind(u16Item)) {
    case NAV_KIND_GROUP: {
        const GROUP_HEADER *p = pHeader(u16Item);
        if (p == nullptr) {
            return;
        }
        vRecord(&rec, u16Item, ICON_OF_GROUP, p->u32DateTime, eMode);
        if (eMode != SEARCHBY_DISTANCE && T_NAV_GROUP_vComparionData(&rec, eMode)) {
            vAppend(u16Item, f.u16Group, f.u16Parent);
        }
        // Pushed whether or not the group itself matched, since matches may lie inside it. Its
        // contents are read before the rest of the current group, whose frame keeps its place
        // meanwhile.
        vPush(u16Item, f.u16Group);
        return;
    }
    case NAV_KIND_ROUTE: {
        const ROUTE *p = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Item));
        if (p == nullptr) {
            return;
        }
        vRecord(&rec, u16Item, ICON_OF_ROUTE, p->u32DateTime, eMode);
        if (bNameDateOrCategory && T_NAV_GROUP_vComparionData(&rec, eMode)) {
            vAppend(u16Item, f.u16Group, f.u16Parent);
        }
        // The count comes from the store, so it is limited to the size of the array before it is
        // used as a loop bound.
        const U32 n = p->nCount < NAV_ROUTE_WAYPOINTS ? p->nCount : NAV_ROUTE_WAYPOINTS;
        for (U32 i = 0; i < n && !bListFull(); ++i) {
            if (NAV_bIsWaypointUid(p->anWaypoint[i])) {
                // Waypoints of a route are tested in every mode, even when the route itself is
                // not.
                vCompareWaypoint(p->anWaypoint[i], u16Item, f.u16Group, eMode);
            }
        }
        return;
    }
    case NAV_KIND_TRACK: {
        const TRACK_HEADER *p = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Item));
        if (p == nullptr) {
            return;
        }
        vRecord(&rec, u16Item, ICON_OF_TRACK, p->u32DateTime, eMode);
        if (bNameDateOrCategory && T_NAV_GROUP_vComparionData(&rec, eMode)) {
            vAppend(u16Item, f.u16Group, f.u16Parent);
        }
        return;
    }
    case NAV_KIND_WAYPOINT: vCompareWaypoint(u16Item, f.u16Group, f.u16Parent, eMode); return;
    default: return;
    }
}

// The item of the highlighted row still in the store.
bool bItemExists(U16 u16Uid)
{
    return T_NAV_GROUP_eItemKind(u16Uid) != NAV_KIND_NONE && T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Uid);
}

// Leaves two zero bytes at the end, so the text is terminated in the wide form too.
void vSetText(char *pOut, U32 u32Bytes, const char *const *ppText)
{
    std::memset(pOut, 0, u32Bytes);
    U_WSTRING_vw_strncpy(pOut, U_LANG_pcText(ppText), u32Bytes - 2, FALSE);
}

} // namespace

// ---- The dialogs (menu actions of "Search By").

void T_NAV_GROUP_vSearchByName(U32)
{
    std::memset(strSearchName, 0, sizeof strSearchName);
    EDIT_FIELD &f = s_aNameFields[0];
    if (!bWide()) {
        f.type = EDIT_TYPE_CHAR;
        f.candidate_mask = "CCCCCCCCCCC";
        f.string_len = 11;
    } else {
        const int nLang = nCurrentLanguage();
        const bool bTypeCode = nLang == LANGUAGE_KOREAN || nLang == LANGUAGE_CHINESE_SIMPLIFIED ||
                               nLang == LANGUAGE_CHINESE_TRADITIONAL;
        f.type = bTypeCode ? EDIT_TYPE_MIXED_CHAR : EDIT_TYPE_CHAR_U;
        f.candidate_mask = bTypeCode ? "MUUUUU" : "UUUUU";
        f.string_len = 5;
    }
    vOpen(SEARCHBY_NAME, Search_By_Name, 148, s_aNameFields, &namedata);
}

void T_NAV_GROUP_vSearchByDate(U32)
{
    // The default matches none of the cases, so a failed fetch leaves the label as it was.
    switch (u32FetchU32(FCID("SIDF"), 0xFFFFFFFF)) {
    case DATE_FORMAT_MMDDYY: s_ppDateLabel = mm_dd_yy; break;
    case DATE_FORMAT_DDMMYY: s_ppDateLabel = dd_mm_yy; break;
    case DATE_FORMAT_YYMMDD: s_ppDateLabel = yy_mm_dd; break;
    default: break;
    }
    s_aDateFields[0].name = s_ppDateLabel;
    std::memset(strSearchDate, 0, sizeof strSearchDate);
    T_INFO_vFormatTime(static_cast<time_t>(u32FetchU32(FCID("IDTM"), 0)), FALSE, FALSE, nullptr, strSearchDate,
                       nullptr);
    const U32 u32Bytes = U_WSTRING_u32w_strlen(strSearchDate, FALSE);
    // The row is as long as the text just formatted. The length comes in bytes, so in the wide
    // form it is halved: 16 bytes make 8 characters.
    s_aDateFields[0].string_len = static_cast<U16>(bWide() ? u32Bytes / 2 : u32Bytes);
    vOpen(SEARCHBY_DATE, Search_By_Date, 148, s_aDateFields, &datedata);
}

void T_NAV_GROUP_vSearchByDistance(U32)
{
    const U32 u32Unit = u32FetchU32(FCID("SUDS"), 0);
    s_aDistanceFields[0].name = u32Unit == U_STAT_MILES ? Dist_Min_SM : u32Unit == U_KM ? Dist_Min_KM : Dist_Min_NM;
    s_aDistanceFields[1].name = u32Unit == U_STAT_MILES ? Dist_Max_SM : u32Unit == U_KM ? Dist_Max_KM : Dist_Max_NM;
    for (char *pc : {strSearchDistanceMin, strSearchDistanceMax}) {
        std::memset(pc, 0, sizeof strSearchDistanceMin);
        // Padded to the eight characters of the row. The narrow text is then converted in place,
        // and the 32-byte buffer has room for its 16 bytes and a terminator.
        std::memcpy(pc, "0       ", 8);
        U_WSTRING_vReplaceNarrowWithWide(pc);
    }
    vOpen(SEARCHBY_DISTANCE, Search_By_Distance, 202, s_aDistanceFields, &distancedata);
}

void T_NAV_GROUP_vSearchByIcon(U32)
{
    U8 u8Icon = 0;
    if (!bDefaultIcon(&u8Icon)) {
        BOOLEAN bIce = FALSE;
        (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
        u8Icon = bIce ? ICE_DEFAULT_ICON : 0;
    }
    u8GroupIcon = static_cast<char>(u8Icon);
    vOpen(SEARCHBY_ICON, Search_By_Icon, 148, s_aIconFields, &icondata);
}

void T_NAV_GROUP_vSearchByIconCategory(U32)
{
    U8 u8Icon = 0;
    U8 u8Category = s_SearchbyIconCategoryFlag;
    if (bDefaultIcon(&u8Icon)) {
        // Takes the first category from 1 up that contains the default icon, and stays 0 (every
        // category) when none does. Without a default icon the category last chosen is offered
        // again.
        u8Category = 0;
        for (U8 c = 1; c < NAV_ICON_CATEGORY_COUNT && u8Category == 0; ++c) {
            u8Category = T_NAV_GROUP_bIconInCategory(u8Icon, c) ? c : 0;
        }
    }
    u8GroupIconCategory = static_cast<char>(u8Category);
    s_aCategoryFields[0].pDisplayList = T_NAV_GROUP_ppIconCategoryNames();
    vOpen(SEARCHBY_ICON_CATEGORY, Search_By_Icon_Category, 148, s_aCategoryFields, &categorydata);
}

// Carries the rows of the open dialog into its record, which T_NAV_GROUP_vSearchData later reads.
// It accepts any input, including a wrong date, and always returns TRUE.
BOOLEAN T_NAV_GROUP_bUpdateSearch(POPUP_EDIT_WINDOW *pEditWin)
{
    auto *p = static_cast<SEARCHBYMODE *>(pEditWin->pData);
    const EDIT_FIELD *a = pEditWin->pEditFields;
    switch (E.u8SearchbyFlag) {
    case SEARCHBY_NAME:
        // Trims the dialog's own buffer before the copy. Spaces left behind a typed "ABC" would be
        // searched for too, and would miss a name that ends in ABC.
        vTrimTrailingSpaces(a[0].value_string, sizeof strSearchName);
        vCopyText(p->sName, sizeof p->sName, a[0].value_string, sizeof strSearchName);
        break;
    case SEARCHBY_DATE:
        // Only the month-first form is checked; a wrong day is said with the
        // bad click and searched for all the same.
        if (u32FetchU32(FCID("SIDF"), 0) == DATE_FORMAT_MMDDYY && !bValidMonthDayYear(a[0].value_string)) {
            T_NAV_GROUP_vClick(FALSE);
        }
        vCopyText(p->sDateTime, sizeof p->sDateTime, a[0].value_string, sizeof strSearchDate);
        break;
    case SEARCHBY_DISTANCE: {
        const U32 u32Unit = u32FetchU32(FCID("SUDS"), 0);
        p->fDistanceMin = dDistanceLimit(a[0].value_string, u32Unit);
        p->fDistanceMax = dDistanceLimit(a[1].value_string, u32Unit);
        log_me("[%d]%s: fDistanceMin(nm) %f, fDistanceMax(nm) %f", __LINE__, __func__, p->fDistanceMin,
               p->fDistanceMax);
        break;
    }
    // Back through U8, because an icon from 128 up is negative where char is signed.
    case SEARCHBY_ICON: p->u8Icon = static_cast<U8>(a[0].value_string[0]); break;
    case SEARCHBY_ICON_CATEGORY:
        p->u8IconCategory = static_cast<U8>(a[0].value_string[0]);
        s_SearchbyIconCategoryFlag = p->u8IconCategory;
        break;
    default: break;
    }
    return TRUE;
}

// Runs the search: it copies the chosen criterion out of the dialog's record, empties the old
// results, walks the tree and switches the window to the result list. Only the field of the
// current mode is replaced; the others keep values from earlier searches, which does no harm as
// each mode reads its own.
void T_NAV_GROUP_vSearchData(void *pData, U32 nIndex)
{
    const auto *p = static_cast<const SEARCHBYMODE *>(pData);
    switch (E.u8SearchbyFlag) {
    case SEARCHBY_NAME:
        std::memset(s_pSearchByMode.sName, 0, sizeof s_pSearchByMode.sName);
        U_WSTRING_vAscii2Unicode(s_pSearchByMode.sName, p->sName, sizeof s_pSearchByMode.sName - 2, FALSE);
        break;
    case SEARCHBY_DATE:
        std::memset(s_pSearchByMode.sDateTime, 0, sizeof s_pSearchByMode.sDateTime);
        U_WSTRING_vAscii2Unicode(s_pSearchByMode.sDateTime, p->sDateTime, sizeof s_pSearchByMode.sDateTime - 2,
                                 FALSE);
        break;
    case SEARCHBY_DISTANCE:
        s_pSearchByMode.fDistanceMin = p->fDistanceMin;
        s_pSearchByMode.fDistanceMax = p->fDistanceMax;
        break;
    case SEARCHBY_ICON:
        // A low value is a position in the default icon table and is replaced by the icon stored
        // there; a value from NAV_ICON_DEFAULT_COUNT up is already the icon number.
        s_pSearchByMode.u8Icon = p->u8Icon < NAV_ICON_DEFAULT_COUNT
                                     ? static_cast<U8>(ICONCATEGORY_DEFAULT_ARRAY[p->u8Icon])
                                     : p->u8Icon;
        break;
    case SEARCHBY_ICON_CATEGORY: s_pSearchByMode.u8IconCategory = p->u8IconCategory; break;
    default: break;
    }
    // Must be zero before the walk, because vAppend adds behind the current count.
    S.u16ListCount = 0;
    S.u16SearchResultListCount = 0;
    for (U32 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
        S.au16ListIDs[i] = NAV_UID_NONE;
    }
    for (U16 &u16Row : S.au16ShowItemIDs) {
        u16Row = NAV_UID_NONE;
    }
    // An index outside the five modes falls back to the name search, which keeps the cast within
    // the enum.
    const auto eMode = nIndex <= SEARCHBY_ICON_CATEGORY ? static_cast<SEARCHBY_MENU_MODE>(nIndex) : SEARCHBY_NAME;
    T_NAV_GROUP_vRecursionGetData(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_UID_NONE, eMode);
    vSetText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, Done);
    vSetText(S.acInstructionText, sizeof S.acInstructionText, Search_Result);
    S.u16HighlightIndex = 0;
    S.u16HighLightSearchResultListIndex = 0;
    S.eMode = MODE_SEARCH;
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vGetRootPath();
    // The highlight is on the first result now: the preview follows it.
    if (S.u16ShowItemsCount > 0) {
        T_NAV_GROUP_vComputeChartScale();
    }
}

// Walks depth first from indexGroup and appends each match under the mode given. The criteria must
// already be in s_pSearchByMode. It ends when the stack is empty or the list is full, whichever
// comes first; in the second case further matches are dropped without notice. The rows are then
// filled from the top of the list.
void T_NAV_GROUP_vRecursionGetData(U16 indexGroup, U16 u16Parentindex, SEARCHBY_MENU_MODE ByMode)
{
    s_GroupsWalked.reset();
    s_BodiesRead.reset();
    s_u32Depth = 0;
    // Read once, so that every distance of one walk is converted by the same factor.
    s_u32Unit = u32FetchU32(FCID("SUDS"), 0);
    vPush(indexGroup, u16Parentindex);
    while (s_u32Depth > 0 && !bListFull()) {
        WalkFrame &f = s_aStack[s_u32Depth - 1];
        const U16 u16Item = u16NextItem(f);
        // The group on top is finished, so the walk goes on in the group that led to it, behind
        // the item that was pushed.
        if (u16Item == NAV_UID_NONE) {
            s_u32Depth--;
            continue;
        }
        // A copy: a subgroup pushed by the visit may move the top.
        const WalkFrame tFrame = f;
        vVisit(u16Item, tFrame, ByMode);
    }
    // Needed when the list filled up early, as frames are then still on the stack.
    s_u32Depth = 0;
    S.u16FirstShowItemIndexInList = 0;
    S.u16HighlightIndex = 0;
    T_NAV_GROUP_vFillRows();
}

// Decides whether one item's values meet the criteria of the search in progress. pData needs only
// the field that belongs to ByMode.
BOOLEAN T_NAV_GROUP_vComparionData(const SEARCHBYMODE *pData, SEARCHBY_MENU_MODE ByMode)
{
    const SEARCHBYMODE &c = s_pSearchByMode;
    switch (ByMode) {
    case SEARCHBY_NAME: {
        const U32 u32Bytes = U_WSTRING_u32w_strlen(c.sName, FALSE);
        // An empty name matches everything as well, so searching without typing lists the whole
        // tree up to the list's limit.
        if (u32Bytes == 0 || u32Bytes > SEARCH_NAME_MAX_BYTES) {
            return TRUE;
        }
        return U_WSTRING_pw_stristr(pData->sName, c.sName) != nullptr ? TRUE : FALSE;
    }
    case SEARCHBY_DATE:
        // The whole text has to be equal, not just its beginning.
        return U_WSTRING_s32w_strncmp(pData->sDateTime, c.sDateTime, sizeof c.sDateTime) == 0 ? TRUE : FALSE;
    case SEARCHBY_DISTANCE:
        // A maximum that is not above the minimum means no upper limit: 5 and 0 find everything
        // from 5 nautical miles on, and 0 and 0 find every waypoint.
        if (c.fDistanceMax > c.fDistanceMin) {
            return (pData->fDistance >= c.fDistanceMin && pData->fDistance <= c.fDistanceMax) ? TRUE : FALSE;
        }
        return pData->fDistance >= c.fDistanceMin ? TRUE : FALSE;
    case SEARCHBY_ICON: return pData->u8Icon == c.u8Icon ? TRUE : FALSE;
    case SEARCHBY_ICON_CATEGORY:
        return T_NAV_GROUP_vComparionIconCategoryData(pData->u8Icon, s_SearchbyIconCategoryFlag);
    default: return FALSE;
    }
}

// Category 0 is answered first, so groups, routes and tracks pass there; in any other category
// their numbers are refused before the icon table is asked.
BOOLEAN T_NAV_GROUP_vComparionIconCategoryData(U8 u8Icon, U8 u8Category)
{
    if (u8Category == 0) {
        return TRUE;
    }
    if (u8Icon >= ICON_OF_GROUP) {
        return FALSE;
    }
    return T_NAV_GROUP_bIconInCategory(u8Icon, u8Category);
}

// Narrow, case-blind search. It returns a pointer into the source at the first match, the source
// itself for an empty search text, and null for no match or a null argument.
const char *stristr(const char *pstrSource, const char *pStrTofind)
{
    if (pstrSource == nullptr || pStrTofind == nullptr) {
        return nullptr;
    }
    if (pStrTofind[0] == 0) {
        return pstrSource;
    }
    const int nUpper = std::toupper(static_cast<U8>(pStrTofind[0]));
    const int nLower = std::tolower(static_cast<U8>(pStrTofind[0]));
    for (const char *pcFrom = pstrSource; *pcFrom != 0;) {
        const char *pcUp = std::strchr(pcFrom, nUpper);
        const char *pcLow = std::strchr(pcFrom, nLower);
        // The nearer of the two spellings is tried first, so the match returned is the earliest
        // one.
        const char *pcHit = pcUp == nullptr ? pcLow : (pcLow == nullptr || pcUp < pcLow) ? pcUp : pcLow;
        if (pcHit == nullptr) {
            return nullptr;
        }
        // Bit 0x20 of both sides is left out, which is the letter case; the
        // end of the source never matches (a space would, by that rule).
        size_t i = 1;
        for (; pStrTofind[i] != 0; ++i) {
            const U8 c = static_cast<U8>(pcHit[i]);
            if (c == 0 || ((c ^ static_cast<U8>(pStrTofind[i])) & ~0x20U) != 0) {
                break;
            }
        }
        if (pStrTofind[i] == 0) {
            return pcHit;
        }
        // Goes on one character behind the failed start, not behind the part that matched. Looking
        // for "aab" in "aaab" fails at the first a and succeeds at the second.
        pcFrom = pcHit + 1;
    }
    return nullptr;
}

// The null check covers both forms, as the wide search does not make one itself.
const char *U_WSTRING_pw_stristr(const char *pstrSource, const char *pStrTofind)
{
    if (pstrSource == nullptr || pStrTofind == nullptr) {
        return nullptr;
    }
    return bWide() ? pcWideStristr(pstrSource, pStrTofind) : stristr(pstrSource, pStrTofind);
}

// Points at the live criteria, not a copy, so what the caller sees changes with the next search.
const SEARCHBYMODE *T_NAV_GROUP_pSearchCriteria(void) { return &s_pSearchByMode; }

// ---- The result menu and leaving the results.

void T_NAV_GROUP_vSearchJumpTo(U32)
{
    const U16 u16Index = S.u16HighLightSearchResultListIndex;
    // Covers the empty list, where index 0 is already out of range.
    if (u16Index >= S.u16ListCount) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    const U16 u16Item = S.au16ListIDs[u16Index];
    const U16 u16Container = S.au16CurrentParentID[u16Index];
    // The container's parent is made the current group before the container is entered. For a
    // result lying directly in the root this is 0xFFFF, as the walk starts there without a parent.
    S.u16CurrentGroupID = S.au16CurrentGrandParentID[u16Index];
    const bool bExists = bItemExists(u16Item);
    // A result gone from the store leaves its container shown (the root when
    // that is gone too), so that the list never stays a list of results.
    const U16 u16Highlight = bExists ? u16Item : NAV_UID_NONE;
    // The container is checked again because the store may have changed since the search. A route
    // and a group are entered by different calls.
    if (NAV_bIsRouteUid(u16Container) && T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Container)) {
        (void)T_NAV_GROUP_bEnterRoute(u16Container, u16Highlight);
    } else if (pHeader(u16Container) != nullptr) {
        (void)T_NAV_GROUP_bEnterGroup(u16Container, u16Highlight);
    } else {
        (void)T_NAV_GROUP_bEnterGroup(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_UID_NONE);
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    S.eInputState = STATE_ITEM_LIST;
    const U32 n = S.u16SearchResultListCount < NAV_GROUP_LIST_MAX ? S.u16SearchResultListCount : NAV_GROUP_LIST_MAX;
    for (U32 i = 0; i < n; ++i) {
        S.au16CurrentParentID[i] = NAV_UID_NONE;
        S.au16ShowCurrentParentID[i] = NAV_UID_NONE;
    }
    S.u16SearchResultListCount = 0;
    S.u16HighLightSearchResultListIndex = 0;
    E.u8SearchbyFlag = SEARCHBY_NAME;
}

// Only asks; the deletion itself is handed over as the action to run on confirmation.
void T_NAV_GROUP_vSearchDeleteEX(U32) { T_NAV_GROUP_vAskConfirm(Are_you_sure_to_delete, T_NAV_GROUP_vSearchDelete); }

void T_NAV_GROUP_vSearchDelete(void)
{
    // Two separate guards: the row index is kept inside the arrays, and an item is taken only from
    // a row that is really shown. Otherwise the item stays 0xFFFF.
    const U16 u16Row = S.u16HighlightIndex < NAV_GROUP_ROWS_MAX ? S.u16HighlightIndex : 0;
    const U16 u16Item = S.u16HighlightIndex < S.u16ShowItemsCount ? S.au16ShowItemIDs[u16Row] : NAV_UID_NONE;
    const U16 u16Container = S.au16ShowCurrentParentID[u16Row];
    const ROUTE *pNavigated = T_NAV_pGetCurrentRoute();
    if (NAV_bIsWaypointUid(u16Item) && !NAV_bIsRouteUid(u16Container) && pNavigated != nullptr &&
        T_NAV_bWaypointUsedInRoute(u16Item, pNavigated)) {
        T_NAV_vSetNavUIError(Cannot_delete_used_waypoint);
        T_NAV_GROUP_vClick(FALSE);
    } else if (bItemExists(u16Item)) {
        (void)T_NAV_GROUP_DATA_bRemoveLink(u16Container, u16Item);
        T_NAV_GROUP_vClick(TRUE);
    }
    const U16 u16Index = S.u16HighLightSearchResultListIndex;
    if (u16Index < S.u16ListCount) {
        // Closes the gap in all three arrays together, so each item keeps its own container. With
        // four results and index 1, entries 2 and 3 move to 1 and 2, the count becomes 3 and entry
        // 3 is cleared.
        for (U32 i = u16Index; i + 1 < S.u16ListCount; ++i) {
            S.au16ListIDs[i] = S.au16ListIDs[i + 1];
            S.au16CurrentParentID[i] = S.au16CurrentParentID[i + 1];
            S.au16CurrentGrandParentID[i] = S.au16CurrentGrandParentID[i + 1];
        }
        S.u16ListCount--;
        S.au16ListIDs[S.u16ListCount] = NAV_UID_NONE;
        if (S.u16SearchResultListCount > 0) {
            S.u16SearchResultListCount--;
        }
    }
    S.u16HighlightIndex = 0;
    S.u16FirstShowItemIndexInList = 0;
    S.u16HighLightSearchResultListIndex = 0;
    // Runs after the list has been closed up and the indexes are back at 0, since the rows are
    // built from both. The path and the chart scale then follow the new first row.
    T_NAV_GROUP_vFillRows();
    T_NAV_GROUP_vGetRootPath();
    if (S.u16ShowItemsCount > 0) {
        T_NAV_GROUP_vComputeChartScale();
    }
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_GROUP_vExitSearch(void)
{
    T_NAV_GROUP_vSwitchToBrowseMode();
    S.eInputState = STATE_ITEM_LIST;
    // Starts at 1, so the first level of the path stays; the depth is set back to 1 to match.
    for (U32 i = 1; i < NAV_GROUP_PATH_DEPTH; ++i) {
        std::memset(S.aacGroupPath[i], 0, NAV_GROUP_PATH_NAME_BYTES);
    }
    const U32 n = S.u16ListCount < NAV_GROUP_LIST_MAX ? S.u16ListCount : NAV_GROUP_LIST_MAX;
    for (U32 i = 0; i < n; ++i) {
        S.au16CurrentParentID[i] = NAV_UID_NONE;
        S.au16ShowCurrentParentID[i] = NAV_UID_NONE;
    }
    S.u16HighLightSearchResultListIndex = 0;
    S.u16CurrentGroupPathDepth = 1;
    S.u16SearchResultListCount = 0;
    (void)T_NAV_GROUP_bEnterGroup(T_NAV_GROUP_DATA_nGetRootGroup(), NAV_UID_NONE);
    E.u8SearchbyFlag = SEARCHBY_NAME;
}
