// The route picker (saved routes by name, optionally with a direction,
// handed to the opener) and the route editor (a saved route's name and its
// waypoint list, built from the list of all waypoints, then saved back).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_nav_alarm.h"
#include "t_nav_conf.h"
#include "t_nav_edit_priv.h"
#include "t_nav_twr.h"
#include "u_fonts.h"
#include "u_menu.h"
#include "u_wstring.h"

namespace {

// The route picker's visible rows (the direction row among them).
constexpr S32 ROUTE_ROWS = 8;
// bMove, vShowRteEntry, the scroll marks and vWaypointList share this window height, so a
// highlight kept inside the window is also a highlight that gets drawn.
constexpr S32 LIST_ROWS = 8;
// Route names are edited over their first four characters.
constexpr S32 ROUTE_NAME_CHARS = 4;
// vNameRight writes this over an empty character it steps onto, so the name has no zero in front
// of the cursor that would end it early.
constexpr U16 BLANK = 0x0020;

// One picker exists at a time. T_NAV_EDIT_bSelectRouteSetup fills this before the screen opens,
// and the key handler and the renderer work from it afterwards.
struct RTE_SEL {
    S32 nPosition;     // -1 the direction row, else a route of the list
    S32 nTop;          // first visible row
    U16 au16SortedIndexes[NAV_ROUTE_SLOTS]; // route numbers by name
    U32 nCount;
    U32 nLang;
    BOOLEAN bAskDirection;
    BOOLEAN bReverse;  // the chosen direction
    NAV_ROUTE_CHOSEN pSelect;
    const ARRAY_OF_STRING_PTRS *pConfirmation; // asked before pSelect, or null
};
RTE_SEL s_RteSel{};

// Both tables are indexed by bReverse taken as 0 or 1, so Forward has to stay first.
const MENU_TEXT aDirectionChoices[] = {Forward, Reverse};
const U32 aDirectionValues[] = {0, 1};

// The order of the values matters. The renderer tests the range from RTE_EDIT_WPTS_RTE to
// RTE_EDIT_MENU_DEL, and the menu drawing adds 0, 1 or 2 to RTE_EDIT_MENU_UP.
enum RTE_EDIT_STATE : U32 {
    RTE_EDIT_NONE = 0,
    RTE_EDIT_NAME = 1,
    RTE_EDIT_NAME_VALUE = 2,
    RTE_EDIT_WPTS = 3,
    RTE_EDIT_WPTS_ALL = 4,
    RTE_EDIT_WPTS_RTE = 5,
    RTE_EDIT_MENU_UP = 6,
    RTE_EDIT_MENU_DOWN = 7,
    RTE_EDIT_MENU_DEL = 8,
    RTE_EDIT_SAVE = 9,
};

struct RTE_EDIT {
    // In wide form the name positions are 0, 2, 4 and 6, in narrow form 0 to 3. The two uses share
    // the field, so a change of state that switches between them resets it to 0.
    S32 nPosition;          // name: byte position; all-waypoints list: highlighted entry
    S32 nTop;               // first visible entry of the all-waypoints list
    U16 *au16SortedIndexes; // the all-waypoints list (slots)
    RTE_EDIT_STATE eState;
    U32 nCount;             // entries of the all-waypoints list
    NAV_WPT_SORT_ORDER eSortBy;
    S32 nRtePosition;       // highlighted entry of the route's own list
    S32 nRteTop;            // its first visible entry
    U32 nIndex;             // route number
    ROUTE Route;            // working copy; its name in the unit's text form
    U32 nLang;
    BOOLEAN bWide;          // the name is 16-bit text
    NAV_EDIT_ITEM_DONE pSave;
    NAV_EDIT_ITEM_DONE pCancel;
    // Set by a character step, an append, a swap or a deletion. It is not a comparison with the
    // stored route: stepping a letter up and back down still counts as a change.
    BOOLEAN bDirty;
};
RTE_EDIT s_RteEdit{};
U16 s_au16AllWaypoints[NAV_WAYPOINT_SLOTS];

// The same task can take this lock twice: the key handler holds it when vSaveKey calls
// T_NAV_vERSave, which locks again. The mutex therefore has to allow nesting, and each early
// return needs its own vUnlock.
void vLock() { (void)L_MUTEX_LockWait(RES_NAV_EDIT); }
void vUnlock() { (void)L_MUTEX_Unlock(RES_NAV_EDIT); }

// ---- Route picker.

void vSelectHighlighted()
{
    RTE_SEL &s = s_RteSel;
    // Position -1 is the direction row and names no route, so choosing there does nothing and the
    // picker stays open.
    if (s.nPosition < 0 || static_cast<U32>(s.nPosition) >= s.nCount) {
        return;
    }
    const U16 u16Route = s.au16SortedIndexes[s.nPosition];
    nav_edit::vCloseOwn(NAV_EDIT_SELECT_ROUTE);
    // The good click is made here only when there is no callback to hand the route to.
    if (s.pSelect != nullptr) {
        s.pSelect(u16Route, s.bReverse);
    } else {
        nav_edit::vClick(TRUE);
    }
}

// ---- Route editor: the name.

U32 u32NameCharBytes() { return s_RteEdit.bWide ? 2U : 1U; }

// n is a byte offset, not a character number, and in wide form must be even. The high byte comes
// first, so 0x00 0x41 reads as 0x0041. The U8 casts stop bytes above 0x7F from being sign-extended
// into the result.
U16 u16NameChar(S32 n)
{
    const char *p = s_RteEdit.Route.sName;
    if (s_RteEdit.bWide) {
        return static_cast<U16>((static_cast<U8>(p[n]) << 8) | static_cast<U8>(p[n + 1]));
    }
    return static_cast<U8>(p[n]);
}

// The counterpart of u16NameChar, with the same byte order and the same meaning of n.
void vSetNameChar(S32 n, U16 c)
{
    char *p = s_RteEdit.Route.sName;
    if (s_RteEdit.bWide) {
        p[n] = static_cast<char>(c >> 8);
        p[n + 1] = static_cast<char>(c & 0xFF);
    } else {
        p[n] = static_cast<char>(c);
    }
    // The last two bytes are cleared on each write, so the name stays terminated in both the
    // narrow and the wide form.
    std::memset(p + NAV_ROUTE_NAME_BYTES - 2, 0, 2);
}

// Gives the length in bytes up to the first zero character, so three wide characters give 6. The
// two reserved end bytes are never counted.
S32 s32NameBytes()
{
    const S32 step = static_cast<S32>(u32NameCharBytes());
    S32 n = 0;
    while (n < static_cast<S32>(NAV_ROUTE_NAME_BYTES) - 2 && u16NameChar(n) != 0) {
        n += step;
    }
    return n;
}

// Cuts blanks off the end only; leading and inner ones stay. 0x3000 is the ideographic space,
// which can match only in wide form because a narrow character never exceeds 0xFF. A name made of
// blanks alone becomes empty.
void vTrimName()
{
    const S32 step = static_cast<S32>(u32NameCharBytes());
    S32 n = s32NameBytes();
    while (n > 0 && (u16NameChar(n - step) == BLANK || u16NameChar(n - step) == 0x3000)) {
        n -= step;
        vSetNameChar(n, 0);
    }
}

void vNameStep(BOOLEAN bUp)
{
    RTE_EDIT &e = s_RteEdit;
    const U16 c = u16NameChar(e.nPosition);
    U16 u16New = 0;
    if (e.bWide) {
        u16New = bUp ? T_NAV_u16NextWCharInAlphabet(e.nLang, c) : T_NAV_u16PrevWCharInAlphabet(e.nLang, c);
    } else {
        // The narrow alphabet calls work on plain char, so the result goes back through U8 to keep
        // a character above 0x7F from turning into 0xFFxx.
        const char ch = static_cast<char>(c);
        u16New = static_cast<U8>(bUp ? T_NAV_cNextCharInAlphabet(e.nLang, ch) : T_NAV_cPrevCharInAlphabet(e.nLang, ch));
    }
    vSetNameChar(e.nPosition, u16New);
    e.bDirty = TRUE;
}

void vNameRight()
{
    RTE_EDIT &e = s_RteEdit;
    const S32 step = static_cast<S32>(u32NameCharBytes());
    // The last editable character starts at byte 3 in narrow form and byte 6 in wide form. Going
    // right from there ends the name edit, drops trailing blanks and moves on to the Save row.
    if (e.nPosition >= (ROUTE_NAME_CHARS - 1) * step) {
        vTrimName();
        e.nPosition = 0;
        e.eState = RTE_EDIT_SAVE;
        return;
    }
    e.nPosition += step;
    // Stepping past the end of a short name lengthens it by one blank, which gives vNameStep a
    // character to start from. Trimming removes it again if it is left unchanged.
    if (u16NameChar(e.nPosition) == 0) {
        vSetNameChar(e.nPosition, BLANK);
    }
}

void vNameLeft()
{
    RTE_EDIT &e = s_RteEdit;
    const S32 step = static_cast<S32>(u32NameCharBytes());
    const S32 n = s32NameBytes();
    // Takes back a blank at the end of the name, such as one vNameRight added. With "AB " and the
    // cursor on the third character, the name becomes "AB" and the cursor moves to the B. One
    // press removes at most one blank.
    if (n > 0 && u16NameChar(n - step) == BLANK) {
        vSetNameChar(n - step, 0);
    }
    e.nPosition -= step;
    // Going left from the first character leaves the name edit and returns to the Name row.
    if (e.nPosition < 0) {
        e.nPosition = 0;
        e.eState = RTE_EDIT_NAME;
    }
}

// ---- Route editor: the lists.

void vResetLists()
{
    // Puts both lists back to their first entry and the highlight on the Waypoints row. A caller
    // that wants another state must set it after this call.
    RTE_EDIT &e = s_RteEdit;
    e.eState = RTE_EDIT_WPTS;
    e.nPosition = e.nTop = e.nRtePosition = e.nRteTop = 0;
}

// Moves a highlight by one within a list of nCount entries, keeping it in an
// eight-entry window; FALSE at either end.
BOOLEAN bMove(S32 *pnPos, S32 *pnTop, S32 nCount, S32 nDelta)
{
    // At either end neither the highlight nor the window is touched, so the caller can sound a bad
    // click and leave everything as it was.
    const S32 n = *pnPos + nDelta;
    if (n < 0 || n >= nCount) {
        return FALSE;
    }
    *pnPos = n;
    // The window shifts by just enough to show the new entry. With the top at 0, moving from entry
    // 7 to entry 8 makes the top 1.
    if (n < *pnTop) {
        *pnTop = n;
    } else if (n > *pnTop + LIST_ROWS - 1) {
        *pnTop = n - LIST_ROWS + 1;
    }
    return TRUE;
}

// Signed on purpose: for an empty route, count minus one is then -1 and not a huge unsigned
// number, which the comparisons with list positions rely on.
S32 s32RteCount() { return static_cast<S32>(s_RteEdit.Route.nCount); }

// Highlights entry n and scrolls the window only as far as needed. n is not checked here; callers
// pass an index that exists in the route.
void vShowRteEntry(S32 n)
{
    RTE_EDIT &e = s_RteEdit;
    e.nRtePosition = n;
    if (n < e.nRteTop) {
        e.nRteTop = n;
    } else if (n > e.nRteTop + LIST_ROWS - 1) {
        e.nRteTop = n - LIST_ROWS + 1;
    }
}

BOOLEAN bAppend()
{
    RTE_EDIT &e = s_RteEdit;
    ROUTE &r = e.Route;
    // Refuses when no entry is highlighted or the route is full. The second test keeps the write
    // below inside anWaypoint.
    if (e.nPosition < 0 || static_cast<U32>(e.nPosition) >= e.nCount || r.nCount >= NAV_ROUTE_WAYPOINTS) {
        return FALSE;
    }
    const U16 u16Slot = e.au16SortedIndexes[e.nPosition];
    // The same waypoint may occur more than once in a route, but it cannot be added directly after
    // itself, which would make a leg of no length.
    if (r.nCount != 0 && r.anWaypoint[r.nCount - 1] == u16Slot) {
        return FALSE;
    }
    r.anWaypoint[r.nCount] = u16Slot;
    r.nCount = r.nCount + 1;
    e.bDirty = TRUE;
    // The new entry is highlighted and the window moved to the end of the route. With ten entries
    // the position becomes 9 and the top 2, showing entries 2 to 9.
    e.nRtePosition = s32RteCount() - 1;
    e.nRteTop = std::max(0, s32RteCount() - LIST_ROWS);
    e.eState = RTE_EDIT_WPTS_RTE;
    return TRUE;
}

// Opens the menu on an item that can act: Up unless the first entry is highlighted, then Down if
// another entry follows, and Delete for a route of one.
RTE_EDIT_STATE eMenuOpening()
{
    const S32 n = s_RteEdit.nRtePosition;
    if (n > 0) {
        return RTE_EDIT_MENU_UP;
    }
    return n < s32RteCount() - 1 ? RTE_EDIT_MENU_DOWN : RTE_EDIT_MENU_DEL;
}

// nWith must be a valid neighbour; bMenuKey checks for the first and last entry beforehand. The
// highlight goes along with the moved waypoint, so repeated presses carry it further.
void vSwap(S32 nWith)
{
    RTE_EDIT &e = s_RteEdit;
    std::swap(e.Route.anWaypoint[e.nRtePosition], e.Route.anWaypoint[nWith]);
    vShowRteEntry(nWith);
    e.bDirty = TRUE;
}

void vDeleteHighlighted()
{
    RTE_EDIT &e = s_RteEdit;
    ROUTE &r = e.Route;
    const S32 n = e.nRtePosition;
    // Closes the gap by moving the later entries down one place. The test on i + 1 stops before a
    // read past the last used entry.
    for (S32 i = n; i + 1 < s32RteCount(); i++) {
        r.anWaypoint[i] = r.anWaypoint[i + 1];
    }
    r.nCount = r.nCount - 1;
    r.anWaypoint[r.nCount] = NAV_UID_NONE;
    e.bDirty = TRUE;
    // An empty route list has no entry to stand on, so the keys go to the list of all waypoints,
    // from which the route can be filled again.
    if (r.nCount == 0) {
        e.nRtePosition = e.nRteTop = 0;
        e.eState = RTE_EDIT_WPTS_ALL;
        return;
    }
    // The highlight stays at the same index, now the following waypoint, or steps back to the new
    // last entry.
    vShowRteEntry(std::min(n, s32RteCount() - 1));
    // Pulls the window down so that no row is wasted. With nine entries, top 1 and the last one
    // deleted, eight remain and the top becomes 0.
    e.nRteTop = std::min(e.nRteTop, std::max(0, s32RteCount() - LIST_ROWS));
    e.eState = RTE_EDIT_WPTS_RTE;
}

void vCloseEditor()
{
    nav_edit::vCloseOwn(NAV_EDIT_ROUTE);
}

// Closes without saving and hands the route number to pCancel. It serves both an untouched route
// and changes the user chose to discard.
void vLeaveUnchanged() { nav_edit::vCloseThenHand(NAV_EDIT_ROUTE, s_RteEdit.pCancel, s_RteEdit.nIndex); }

void vLeave()
{
    RTE_EDIT &e = s_RteEdit;
    if (!e.bDirty) {
        vLeaveUnchanged();
    } else if (e.Route.nCount < 2) {
        // A route needs two waypoints to be saved, so with fewer the question offers discarding as
        // its only action, and saving is not among the answers.
        T_NAV_CONF_vSetup(U_LANG_pcText(Discard_Incomplete_Route), T_NAV_vERCancel, nullptr);
    } else {
        nav_edit::vAskSaveChanges(T_NAV_vERCancel, T_NAV_vERSave);
    }
    // The click is made here for all three outcomes, which is why eRowKey reports RTE_CLICK_NONE
    // after calling vLeave.
    nav_edit::vClick(TRUE);
}

void vSaveKey()
{
    RTE_EDIT &e = s_RteEdit;
    // Saving an untouched route writes nothing and ends through pCancel, just as leaving with EXIT
    // does.
    if (!e.bDirty) {
        vLeaveUnchanged();
        nav_edit::vClick(TRUE);
    } else if (e.Route.nCount < 2) {
        // The editor stays open with its changes, so the user can add the waypoints that are
        // lacking.
        T_NAV_vSetNavUINote(Cant_Save_Incomplete_Route, nullptr, FALSE);
        nav_edit::vClick(FALSE);
    } else {
        // T_NAV_vERSave makes its own good or bad click, so none follows here.
        T_NAV_vERSave();
    }
}

// The keys of one editor state: TRUE good click, FALSE bad click.
BOOLEAN bNameRowKey(CURSOR_POSITION d)
{
    RTE_EDIT &e = s_RteEdit;
    if (d == CURSOR_EAST) {
        e.eState = RTE_EDIT_NAME_VALUE;
        e.nPosition = 0;
    } else if (d == CURSOR_SOUTH) {
        e.eState = RTE_EDIT_WPTS;
    }
    // NORTH and WEST change nothing on this row but still count as a good click.
    return TRUE;
}

BOOLEAN bWptsRowKey(CURSOR_POSITION d)
{
    RTE_EDIT &e = s_RteEdit;
    if (d == CURSOR_NORTH || d == CURSOR_WEST) {
        e.eState = RTE_EDIT_NAME;
    } else if (d == CURSOR_SOUTH) {
        e.eState = RTE_EDIT_SAVE;
    } else {
        if (e.Route.nCount == 0 && e.nCount == 0) {
            return FALSE; // neither list has an entry to stand on
        }
        // This call sets the state to RTE_EDIT_WPTS, so the list to enter has to be chosen after
        // it.
        vResetLists();
        // A route that already has waypoints is entered in its own list; an empty one starts in
        // the list of all waypoints.
        e.eState = e.Route.nCount == 0 ? RTE_EDIT_WPTS_ALL : RTE_EDIT_WPTS_RTE;
    }
    return TRUE;
}

BOOLEAN bMenuKey(CURSOR_POSITION d)
{
    RTE_EDIT &e = s_RteEdit;
    // Both flags describe the entry before the key acts. After a swap they are out of date, so the
    // code below compares nRtePosition afresh.
    const BOOLEAN bFirst = e.nRtePosition == 0 ? TRUE : FALSE;
    const BOOLEAN bLast = e.nRtePosition == s32RteCount() - 1 ? TRUE : FALSE;
    // WEST closes the menu and leaves the highlight where it was. EXIT arrives here as WEST too.
    if (d == CURSOR_WEST) {
        e.eState = RTE_EDIT_WPTS_RTE;
        return TRUE;
    }
    switch (e.eState) {
    case RTE_EDIT_MENU_UP:
        if (d == CURSOR_NORTH) {
            return FALSE;
        }
        if (d == CURSOR_SOUTH) {
            // Down is skipped for the last entry because it could not act there.
            e.eState = bLast ? RTE_EDIT_MENU_DEL : RTE_EDIT_MENU_DOWN;
            return TRUE;
        }
        // Without this test the swap would reach index -1.
        if (bFirst) {
            return FALSE;
        }
        vSwap(e.nRtePosition - 1);
        // The waypoint has arrived at the top, where Up can do no more, so the menu moves to Down.
        // Moving entry 1 up to 0 is such a case.
        if (e.nRtePosition == 0) {
            e.eState = RTE_EDIT_MENU_DOWN;
        }
        return TRUE;
    case RTE_EDIT_MENU_DOWN:
        if (d == CURSOR_NORTH) {
            if (bFirst) {
                return FALSE;
            }
            e.eState = RTE_EDIT_MENU_UP;
            return TRUE;
        }
        if (d == CURSOR_SOUTH) {
            e.eState = RTE_EDIT_MENU_DEL;
            return TRUE;
        }
        if (bLast) {
            return FALSE;
        }
        vSwap(e.nRtePosition + 1);
        // The mirror case: at the end of the route the menu moves to Up.
        if (e.nRtePosition == s32RteCount() - 1) {
            e.eState = RTE_EDIT_MENU_UP;
        }
        return TRUE;
    default: // RTE_EDIT_MENU_DEL
        if (d == CURSOR_NORTH) {
            // Going up from Delete finds the nearest item that can act: Down, else Up, else none
            // for a route with a single waypoint, which gives a bad click.
            if (!bLast) {
                e.eState = RTE_EDIT_MENU_DOWN;
            } else if (!bFirst) {
                e.eState = RTE_EDIT_MENU_UP;
            } else {
                return FALSE;
            }
            return TRUE;
        }
        if (d == CURSOR_SOUTH) {
            return FALSE;
        }
        vDeleteHighlighted();
        return TRUE;
    }
}

} // namespace

// ---- Route picker.

BOOLEAN T_NAV_EDIT_bSelectRouteSetup(BOOLEAN bAskDirection, NAV_ROUTE_CHOSEN pSelect,
                                     const ARRAY_OF_STRING_PTRS *pConfirmation, const ARRAY_OF_STRING_PTRS *pTitle)
{
    vLock();
    RTE_SEL &s = s_RteSel;
    U32 u32Count = 0;
    // The list is fetched into a local array, so when there are no routes the function returns
    // FALSE with the picker's previous state untouched and no screen opened.
    U16 au16[NAV_ROUTE_SLOTS] = {};
    T_NAV_vGetRoutes(&u32Count, au16);
    if (u32Count == 0) {
        vUnlock();
        return FALSE;
    }
    s.nCount = std::min<U32>(u32Count, NAV_ROUTE_SLOTS);
    std::memcpy(s.au16SortedIndexes, au16, sizeof au16);
    s.bReverse = FALSE;
    s.nLang = static_cast<U32>(nCurrentLanguage());
    s.bAskDirection = bAskDirection;
    s.pSelect = pSelect;
    s.pConfirmation = pConfirmation;
    // With a direction to ask for, the list starts at row -1 and that row is highlighted first;
    // otherwise it starts at route 0.
    s.nPosition = s.nTop = bAskDirection ? -1 : 0;
    nav_edit::vOpen(NAV_EDIT_SELECT_ROUTE, pTitle, nullptr);
    vUnlock();
    return TRUE;
}

void T_NAV_vSRSelect(void) { nav_edit::vLocked(vSelectHighlighted); }

// Closes the picker without calling pSelect.
void T_NAV_vSRCancel(void)
{
    vLock();
    nav_edit::vCloseOwn(NAV_EDIT_SELECT_ROUTE);
    nav_edit::vClick(TRUE);
    vUnlock();
}

// ---- Route editor.

void T_NAV_EDIT_vEditRouteSetup(U32 nIndex, NAV_EDIT_ITEM_DONE pSave, NAV_EDIT_ITEM_DONE pCancel,
                                const ARRAY_OF_STRING_PTRS *pTitle)
{
    // A number outside the route table opens nothing, and neither callback is called.
    if (nIndex >= NAV_ROUTE_SLOTS) {
        return;
    }
    vLock();
    RTE_EDIT &e = s_RteEdit;
    e.nPosition = e.nTop = 0;
    e.eState = RTE_EDIT_NAME;
    e.eSortBy = static_cast<NAV_WPT_SORT_ORDER>(nav_edit::u32Setting("SNWS", 0, static_cast<U32>(NAV_WPT_SORT_BY_WAYPOINTS)));
    e.au16SortedIndexes = s_au16AllWaypoints;
    // Starts at zero so that the list is empty should the call below leave the count alone. The
    // list is built once per opening; the keys only walk through it.
    e.nCount = 0;
    T_NAV_vGetSortedWaypoints(e.eSortBy, &e.nCount, e.au16SortedIndexes, FALSE, TRUE);
    e.nCount = std::min<U32>(e.nCount, NAV_WAYPOINT_SLOTS);
    e.nRtePosition = e.nRteTop = 0;
    e.nLang = static_cast<U32>(nCurrentLanguage());
    e.bWide = U_LANG_bIsUnicodeLanguage(e.nLang);
    e.nIndex = nIndex;
    // Editing happens on this copy, and the stored route is replaced only through
    // T_NAV_bSaveRoute, so cancelling has nothing to undo.
    T_NAV_vCopyRoute(nIndex, &e.Route);
    // The append, swap and delete steps trust nCount as a bound for anWaypoint, so it is limited
    // once here.
    if (e.Route.nCount > NAV_ROUTE_WAYPOINTS) {
        e.Route.nCount = NAV_ROUTE_WAYPOINTS;
    }
    // Twice the name size, because widening the text in place doubles its bytes.
    char ac[2 * NAV_ROUTE_NAME_BYTES + 2] = {};
    std::memcpy(ac, e.Route.sName, NAV_ROUTE_NAME_BYTES);
    ac[NAV_ROUTE_NAME_BYTES - 1] = 0;
    if (e.bWide) {
        U_WSTRING_vReplaceNarrowWithWide(ac);
    } else if (ac[0] == 0 && ac[1] != 0) {
        // A name stored while the unit ran in a Unicode language.
        char acNarrow[NAV_ROUTE_NAME_BYTES] = {};
        // In the 16-bit form an "A" is stored as 0x00 0x41, so a zero followed by a non-zero byte
        // marks wide text. Read as narrow text it would look empty.
        U_WSTRING_vUnicode2Ascii(acNarrow, ac, NAV_ROUTE_NAME_BYTES - 1, TRUE);
        std::memcpy(ac, acNarrow, sizeof acNarrow);
    }
    std::memcpy(e.Route.sName, ac, NAV_ROUTE_NAME_BYTES);
    // Only the name field's size is copied back, so a long widened name is cut; these two zeros
    // end it in either form.
    std::memset(e.Route.sName + NAV_ROUTE_NAME_BYTES - 2, 0, 2);
    // Cleared after the conversion above, so a change of text form alone does not count as an
    // edit.
    e.bDirty = FALSE;
    e.pSave = pSave;
    e.pCancel = pCancel;
    nav_edit::vOpen(NAV_EDIT_ROUTE, pTitle, nullptr);
    vUnlock();
}

void T_NAV_vERSave(void)
{
    vLock();
    RTE_EDIT &e = s_RteEdit;
    // When the save is refused the editor stays open with the working copy and bDirty as they
    // were, so the user can try again or cancel.
    if (!T_NAV_bSaveRoute(e.nIndex, &e.Route, FALSE)) {
        nav_edit::vClick(FALSE);
        vUnlock();
        return;
    }
    nav_edit::vCloseThenHand(NAV_EDIT_ROUTE, e.pSave, e.nIndex);
    nav_edit::vClick(TRUE);
    vUnlock();
}

void T_NAV_vERCancel(void)
{
    vLock();
    // The working copy is dropped simply by not being saved; the next opening overwrites it.
    vLeaveUnchanged();
    nav_edit::vClick(TRUE);
    vUnlock();
}

namespace {

// What a key of the route editor sounds.
enum RTE_KEY_CLICK { RTE_CLICK_NONE, RTE_CLICK_GOOD, RTE_CLICK_BAD };

RTE_KEY_CLICK eClickOf(BOOLEAN bGood) { return bGood ? RTE_CLICK_GOOD : RTE_CLICK_BAD; }

// The Name, Waypoints and Save rows; EXIT leaves the editor.
RTE_KEY_CLICK eRowKey(BOOLEAN bExit, CURSOR_POSITION d)
{
    RTE_EDIT &e = s_RteEdit;
    if (bExit) {
        // vLeave and vSaveKey below click by themselves, so RTE_CLICK_NONE prevents a second click
        // in the key handler.
        vLeave();
        return RTE_CLICK_NONE;
    }
    if (e.eState == RTE_EDIT_NAME) {
        return eClickOf(bNameRowKey(d));
    }
    if (e.eState == RTE_EDIT_WPTS) {
        return eClickOf(bWptsRowKey(d));
    }
    // Only the Save row is left at this point. SOUTH has nothing below it and changes nothing,
    // though it clicks as good.
    if (d == CURSOR_EAST) {
        vSaveKey();
        return RTE_CLICK_NONE;
    }
    if (d == CURSOR_NORTH || d == CURSOR_WEST) {
        e.eState = RTE_EDIT_WPTS;
    }
    return RTE_CLICK_GOOD;
}

// Moves inside the name click on a press's first event only.
RTE_KEY_CLICK eNameKey(BOOLEAN bExit, CURSOR_POSITION d, BOOLEAN bFirstEvent)
{
    RTE_EDIT &e = s_RteEdit;
    if (bExit) {
        // EXIT ends the name edit but keeps the letters already changed; going back to the old
        // name takes leaving the editor and discarding.
        vTrimName();
        e.eState = RTE_EDIT_NAME;
        e.nPosition = 0;
        return RTE_CLICK_GOOD;
    }
    if (d == CURSOR_NORTH || d == CURSOR_SOUTH) {
        vNameStep(d == CURSOR_NORTH ? TRUE : FALSE);
    } else if (d == CURSOR_EAST) {
        vNameRight();
    } else {
        vNameLeft();
    }
    return bFirstEvent ? RTE_CLICK_GOOD : RTE_CLICK_NONE;
}

// A move in either list: bad at an end, silent on repeats.
RTE_KEY_CLICK eListMove(S32 *pnPos, S32 *pnTop, S32 nCount, CURSOR_POSITION d, BOOLEAN bFirstEvent)
{
    // Anything other than NORTH counts as a move down, so callers must deal with EXIT, EAST and
    // WEST first.
    if (!bMove(pnPos, pnTop, nCount, d == CURSOR_NORTH ? -1 : 1)) {
        return RTE_CLICK_BAD;
    }
    return bFirstEvent ? RTE_CLICK_GOOD : RTE_CLICK_NONE;
}

RTE_KEY_CLICK eAllListKey(BOOLEAN bExit, CURSOR_POSITION d, BOOLEAN bFirstEvent)
{
    RTE_EDIT &e = s_RteEdit;
    if (bExit || d == CURSOR_WEST) {
        vResetLists();
        return RTE_CLICK_GOOD;
    }
    if (d == CURSOR_EAST) {
        // Bad click when the route is full, the list is empty or the waypoint is already the
        // route's last. On success the highlight moves over to the route's list.
        return eClickOf(bAppend());
    }
    return eListMove(&e.nPosition, &e.nTop, static_cast<S32>(e.nCount), d, bFirstEvent);
}

RTE_KEY_CLICK eRouteListKey(BOOLEAN bExit, CURSOR_POSITION d, BOOLEAN bFirstEvent)
{
    RTE_EDIT &e = s_RteEdit;
    if (bExit) {
        vResetLists();
    } else if (d == CURSOR_WEST) {
        // WEST keeps the positions in both lists, whereas EXIT above resets them.
        e.eState = RTE_EDIT_WPTS_ALL;
    } else if (d == CURSOR_EAST) {
        e.eState = eMenuOpening();
    } else {
        return eListMove(&e.nRtePosition, &e.nRteTop, s32RteCount(), d, bFirstEvent);
    }
    return RTE_CLICK_GOOD;
}

} // namespace

BOOLEAN T_NAV_vEditRouteHandleKeys(const MSG_KEY_CHANGE *pMsg)
{
    // FALSE is returned only for keys other than EXIT and the cursor; the caller may then treat
    // them otherwise. For EXIT the cursor field is not looked at.
    const BOOLEAN bExit = pMsg->key == KEYBIT_EXIT ? TRUE : FALSE;
    if (!bExit && pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    const CURSOR_POSITION d = pMsg->cursor;
    if (!bExit && d != CURSOR_NORTH && d != CURSOR_EAST && d != CURSOR_SOUTH && d != CURSOR_WEST) {
        return TRUE; // diagonals are taken without effect
    }
    // A count above 1 is a repeat of a held key. The name and list moves still act on it but stay
    // silent.
    const BOOLEAN bFirstEvent = pMsg->count <= 1 ? TRUE : FALSE;
    vLock();
    RTE_EDIT &e = s_RteEdit;
    RTE_KEY_CLICK eClick = RTE_CLICK_GOOD;
    switch (e.eState) {
    case RTE_EDIT_NAME:
    case RTE_EDIT_WPTS:
    case RTE_EDIT_SAVE:
        eClick = eRowKey(bExit, d);
        break;
    case RTE_EDIT_NAME_VALUE:
        eClick = eNameKey(bExit, d, bFirstEvent);
        break;
    case RTE_EDIT_WPTS_ALL:
        eClick = eAllListKey(bExit, d, bFirstEvent);
        break;
    case RTE_EDIT_WPTS_RTE:
        eClick = eRouteListKey(bExit, d, bFirstEvent);
        break;
    case RTE_EDIT_MENU_UP:
    case RTE_EDIT_MENU_DOWN:
    case RTE_EDIT_MENU_DEL:
        // The menu has no EXIT case of its own, so EXIT is passed on as WEST, which closes only
        // the menu and not the editor.
        eClick = eClickOf(bMenuKey(bExit ? CURSOR_WEST : d));
        break;
    default:
        // For a state without keys of its own, EXIT still closes the screen, here without calling
        // pSave or pCancel.
        if (bExit) {
            vCloseEditor();
        }
        break;
    }
    if (eClick != RTE_CLICK_NONE) {
        nav_edit::vClick(eClick == RTE_CLICK_GOOD ? TRUE : FALSE);
    }
    vUnlock();
    return TRUE;
}

namespace nav_edit {

S32 s32RoutePickerPosition() { return s_RteSel.nPosition; }
S32 s32RoutePickerTop() { return s_RteSel.nTop; }
BOOLEAN bRoutePickerReverse() { return s_RteSel.bReverse; }
U32 u32RouteEditState() { return s_RteEdit.eState; }
S32 s32RouteEditPosition() { return s_RteEdit.nPosition; }
S32 s32RouteEditRtePosition() { return s_RteEdit.nRtePosition; }
// Points at the live working copy, not a snapshot: its contents change with further keys and with
// the next opening.
const ROUTE_V3 *pRouteEdit() { return &s_RteEdit.Route; }

BOOLEAN bRoutePickerKeys(const MSG_KEY_CHANGE *pMsg)
{
    RTE_SEL &s = s_RteSel;
    BOOLEAN bTaken = FALSE;
    // Events settled by the shared list handling end here with its own answer; the rest are cursor
    // moves for this list.
    if (bListKeySettled(pMsg, &bTaken)) {
        return bTaken;
    }
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        // The lower bound is -1 when the direction row exists, so the highlight can move up onto
        // it.
        vListMove(&s.nPosition, &s.nTop, s.bAskDirection ? -1 : 0, s.nCount, ROUTE_ROWS, pMsg->cursor,
                  pMsg->count <= 1 ? TRUE : FALSE);
        break;
    case CURSOR_EAST:
        if (s.nPosition < 0) {
            // The click has to come before the assignment, as it depends on the old value:
            // choosing Reverse a second time gives a bad click.
            vClick(s.bReverse ? FALSE : TRUE);
            s.bReverse = TRUE;
        } else {
            vAskOrChoose(s.pConfirmation, T_NAV_vSRCancel, T_NAV_vSRSelect, vSelectHighlighted);
        }
        break;
    case CURSOR_WEST:
        if (s.nPosition < 0 && s.bReverse) {
            s.bReverse = FALSE;
            vClick(TRUE);
        } else {
            vClick(FALSE);
        }
        break;
    default:
        break;
    }
    return TRUE;
}

} // namespace nav_edit

// ---- Drawing (y upwards).

namespace {

// Three boxes, each inset one pixel from the previous and two smaller in width and height, leave a
// two-tone border round the fill. w and h are unsigned and must exceed 4.
void vPanel(BITMAP *pBitmap, S32 x, S32 y, U32 w, U32 h)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    POINT at = {x, y};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, w, h, 6);
    at = {x + 1, y + 1};
    G_BOX_vDrawRoundedFilled(pBitmap, c[131], &at, w - 2, h - 2, 5);
    at = {x + 2, y + 2};
    G_BOX_vDrawRoundedFilled(pBitmap, c[129], &at, w - 4, h - 4, 4);
}

void vTitle(BITMAP *pBitmap, U32 nLang)
{
    const ARRAY_OF_STRING_PTRS *pTitle = nav_edit::pTitle();
    T_NAV_vDrawTitleBoxString(pBitmap, pTitle != nullptr ? G_TEXT(*pTitle, nLang) : G_TEXT());
}

void vScrollMarks(BITMAP *pBitmap, S32 x, S32 y, BOOLEAN bUp, BOOLEAN bDown)
{
    const POINT at = {x, y};
    T_NAV_vDrawScrollTab(pBitmap, &at, 40, bUp, bDown);
}

// A highlighted entry: filled rounded box with the menu's right arrow.
void vHighlight(BITMAP *pBitmap, S32 x, S32 y, U32 w, U32 h, S32 xArrow)
{
    // xArrow 0 means no arrow. Otherwise the 14-pixel arrow is centred on the box: for a height of
    // 30 it starts 8 above y.
    COLOR *const c = gCOLOR_pcolColorTable;
    const POINT at = {x, y};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, w, h, 4);
    G_BOX_vDrawRounded(pBitmap, c[130], &at, w, h, 4);
    if (xArrow > 0) {
        U_MENU_vDrawArrowRight(pBitmap, POINT{xArrow, y + static_cast<S32>(h) / 2 - 7}, 14, c[131]);
    }
}

void vDrawName(BITMAP *pBitmap, const char *pcName, U32 u32Bytes, S32 x, S32 y, const FONT_DEF *pFont)
{
    // The zeroed buffer is larger than the name, so the text is ended even when the stored name
    // fills its whole field.
    char ac[2 * NAV_ROUTE_NAME_BYTES + 4] = {};
    std::memcpy(ac, pcName, std::min<U32>(u32Bytes, NAV_ROUTE_NAME_BYTES));
    ac[NAV_ROUTE_NAME_BYTES - 1] = 0;
    POINT at = {x, y - 3};
    T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, gCOLOR_pcolColorTable[131], &at, pFont, ac);
}


// "Created: <time>" and its date, without seconds when both are too wide.
void vCreatedLine(BITMAP *pBitmap, U32 u32DateTime, U32 nLang, S32 x, S32 y, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const BOOLEAN bWide = U_LANG_bIsUnicodeLanguage(nLang);
    char acTime[64] = {}, acDate[64] = {}, acLine[200] = {};
    BOOLEAN bSeconds = TRUE;
    // The first pass tries the time with seconds. If line and date together exceed 348 pixels, the
    // second pass builds both again without seconds, and that result is used whatever its width.
    for (int pass = 0; pass < 2; pass++) {
        T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), bSeconds, TRUE, acTime, acDate, nullptr);
        // The line is cleared on each pass because the text is put together by appending.
        std::memset(acLine, 0, sizeof acLine);
        U_WSTRING_vw_strncpy(acLine, G_TEXT(Created, nLang).pc(), 80, FALSE);
        U_WSTRING_vAscii2UnicodeCat(acLine, bWide ? ":" : ": ", 0);
        U_WSTRING_vw_strncat(acLine, acTime, 60, FALSE);
        if (G_STRING_u32GetWidth(pFont, G_TEXT::InForm(acLine)) + G_STRING_u32GetWidth(pFont, G_TEXT::InForm(acDate)) <=
            348) {
            break;
        }
        bSeconds = FALSE;
    }
    // The line is built by the text calls of the current language's form.
    const G_TEXT line = G_TEXT::InForm(acLine);
    const G_TEXT date = G_TEXT::InForm(acDate);
    POINT at = {x, y};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, line);
    // The date is right-aligned to x = 654, so one 80 pixels wide starts at 574.
    at = {654 - static_cast<S32>(G_STRING_u32GetWidth(pFont, date)), y};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, date);
}

void vCountLine(BITMAP *pBitmap, U32 u32Count, U32 nLang, S32 x, S32 y, const FONT_DEF *pFont)
{
    char acNumber[16] = {}, acLine[96] = {};
    std::snprintf(acNumber, sizeof acNumber, "%u ", static_cast<unsigned>(u32Count));
    U_WSTRING_vAscii2UnicodeCat(acLine, acNumber, 0);
    U_WSTRING_vw_strncat(acLine, G_TEXT(Sort_Waypoints, nLang).pc(), 60, FALSE);
    POINT at = {x, y};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[131], &at, pFont, G_TEXT::InForm(acLine));
}

} // namespace

void T_NAV_vSelectRouteRender(BITMAP *pBitmap)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const RTE_SEL &s = s_RteSel;
    const FONT_DEF *pFont = nav_edit::pBold17(s.nLang);
    vTitle(pBitmap, s.nLang);
    vPanel(pBitmap, 328, 109, 304, 263);
    // Held to the end of the function, because the names, times and counts are read through
    // pointers into the route table.
    L_MUTEX_Hold lock(RES_NAV_DATA);
    for (S32 i = 0; i < ROUTE_ROWS; i++) {
        // k is the list index of row i. With the top at -1 the first row gives k = -1, the
        // direction row, and the routes follow from the second row.
        const S32 k = s.nTop + i;
        if (k >= static_cast<S32>(s.nCount)) {
            break;
        }
        const S32 y = 340 - 32 * i;
        if (k < 0) {
            POINT at = {341, y};
            G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT(Direction, s.nLang));
            const U8 u8Sel = s.bReverse ? 1 : 0;
            if (s.nPosition < 0) {
                // The full selection control appears only while this row is highlighted; otherwise
                // the current choice is drawn as plain framed text in the same place.
                const M_SELECTION_BOX_PARAMETERS params = {0, aDirectionChoices, nullptr, aDirectionValues, u8Sel, 2};
                U_MENU_vDrawControlSelectionBox(pBitmap, POINT{494, y - 4}, u8Sel, &params, 110, 26, c[64]);
            } else {
                const FONT_DEF *pSmall = U_LANG_bIsUnicodeLanguage(s.nLang) ? arialuni_size14_font_def_ptr
                                                                           : myriad_pro_bold_size14_font_def_ptr;
                const G_TEXT choice(aDirectionChoices[u8Sel], s.nLang);
                const POINT f = {494, y - 8};
                G_BOX_vDrawRounded(pBitmap, c[130], &f, 110, 26, 4);
                // Centres the text in the 110-pixel frame: a width of 50 starts it at 494 + 30 =
                // 524.
                POINT t = {494 + (110 - static_cast<S32>(G_STRING_u32GetWidth(pSmall, choice))) / 2, y - 1};
                G_STRING_vPut(pBitmap, c[131], &t, pSmall, choice);
            }
            continue;
        }
        if (k == s.nPosition) {
            vHighlight(pBitmap, 335, y - 9, 290, 30, 607);
        }
        const ROUTE *pRoute = T_NAV_pGetRoute(s.au16SortedIndexes[k]);
        // A route that is gone from the table leaves its row blank, and the other rows keep their
        // places.
        if (pRoute != nullptr) {
            vDrawName(pBitmap, pRoute->sName, NAV_ROUTE_NAME_BYTES, 341, y, pFont);
        }
    }
    const S32 nFirst = s.bAskDirection ? -1 : 0;
    // The direction row takes one of the eight rows. With the top at -1 seven routes fit, and the
    // down mark appears from the eighth route on.
    vScrollMarks(pBitmap, 630, 110, s.nTop > nFirst ? TRUE : FALSE,
                 s.nTop + ROUTE_ROWS < static_cast<S32>(s.nCount) ? TRUE : FALSE);
    // The details panel needs a highlighted route, so it is absent while the direction row is
    // highlighted.
    if (s.nPosition >= 0 && static_cast<U32>(s.nPosition) < s.nCount) {
        const ROUTE *pRoute = T_NAV_pGetRoute(s.au16SortedIndexes[s.nPosition]);
        if (pRoute != nullptr) {
            vPanel(pBitmap, 289, 7, 382, 78);
            vCreatedLine(pBitmap, pRoute->u32DateTime, s.nLang, 310, 22, pFont);
            vCountLine(pBitmap, pRoute->nCount, s.nLang, 310, 52, pFont);
        }
    }
}

namespace {

// One list of waypoint names: eight 28-pixel rows from the top.
void vWaypointList(BITMAP *pBitmap, const U16 *pSlots, S32 nCount, S32 nTop, S32 nHigh, S32 x, S32 w,
                   const FONT_DEF *pFont)
{
    // The caller must hold RES_NAV_DATA, since the waypoint names are read through table pointers.
    // A nHigh of -1 matches no row, so nothing is highlighted.
    for (S32 i = 0; i < LIST_ROWS && nTop + i < nCount; i++) {
        const S32 k = nTop + i;
        const S32 y = 244 - 28 * i;
        if (k == nHigh) {
            vHighlight(pBitmap, x - 4, y - 7, static_cast<U32>(w), 26, x + w - 22);
        }
        // Starts zeroed, so a slot without a waypoint is drawn as an empty name.
        char acName[2 * NAV_WAYPOINT_NAME_BYTES + 2] = {};
        const WAYPOINT *pWpt = T_NAV_pGetWaypoint(pSlots[k]);
        if (pWpt != nullptr) {
            std::memcpy(acName, pWpt->sName, NAV_WAYPOINT_NAME_BYTES);
            acName[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
        }
        POINT at = {x, y - 3};
        T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, gCOLOR_pcolColorTable[131], &at, pFont, acName);
    }
}

void vEditedName(BITMAP *pBitmap, S32 y, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const RTE_EDIT &e = s_RteEdit;
    const S32 step = static_cast<S32>(u32NameCharBytes());
    S32 x = 448;
    // Drawn one character at a time so that the frame can be fitted to the one being edited.
    for (S32 n = 0; n < s32NameBytes(); n += step) {
        // Four zeroed bytes hold one character of either width together with its terminator.
        char acOne[4] = {};
        std::memcpy(acOne, e.Route.sName + n, static_cast<size_t>(step));
        const G_TEXT one = nav_edit::textMadeIn(acOne, e.nLang);
        // The minimum of 6 pixels keeps the frame visible round a very narrow character.
        const S32 cw = std::max<S32>(6, static_cast<S32>(G_STRING_u32GetWidth(pFont, one)));
        if (n == e.nPosition) {
            const POINT f = {x - 2, y - 8};
            G_BOX_vDraw(pBitmap, c[130], &f, static_cast<U32>(cw + 4), 29);
        }
        POINT at = {x, y};
        G_STRING_vPut(pBitmap, c[131], &at, pFont, one);
        // The framed character gets 3 extra pixels after it: with a width of 10 the next one
        // starts 16 further on, otherwise 13.
        x += cw + 3 + (n == e.nPosition ? 3 : 0);
    }
}

} // namespace

namespace {
void vDrawWaypointMenu(BITMAP *pBitmap, const FONT_DEF *pList);
} // namespace

void T_NAV_vEditRouteRender(BITMAP *pBitmap)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const RTE_EDIT &e = s_RteEdit;
    const FONT_DEF *pFont = nav_edit::pBold17(e.nLang);
    vTitle(pBitmap, e.nLang);
    vPanel(pBitmap, 289, 7, 382, 394);
    const ARRAY_OF_STRING_PTRS *apRow[] = {&Info_Name, &Sort_Waypoints, &Save};
    // The three arrays run in parallel: label, state and height of the same row share an index.
    const RTE_EDIT_STATE aeRow[] = {RTE_EDIT_NAME, RTE_EDIT_WPTS, RTE_EDIT_SAVE};
    const S32 aY[] = {366, 330, 18};
    for (U32 r = 0; r < 3; r++) {
        const G_TEXT label(*apRow[r], e.nLang);
        if (e.eState == aeRow[r]) {
            const S32 lw = static_cast<S32>(G_STRING_u32GetWidth(pFont, label)) + 9;
            vHighlight(pBitmap, 295, aY[r] - 9, static_cast<U32>(lw + 16), 30, 300 + lw - 4);
        }
        POINT at = {300, aY[r]};
        G_STRING_vPut(pBitmap, c[131], &at, pFont, label);
    }
    const POINT nameFrame = {440, 357};
    if (e.eState == RTE_EDIT_NAME_VALUE) {
        G_BOX_vDrawRoundedFilled(pBitmap, c[128], &nameFrame, 220, 30, 4);
    }
    G_BOX_vDrawRounded(pBitmap, c[130], &nameFrame, 220, 30, 4);
    if (e.eState == RTE_EDIT_NAME_VALUE) {
        vEditedName(pBitmap, 366, pFont);
    } else {
        vDrawName(pBitmap, e.Route.sName, NAV_ROUTE_NAME_BYTES, 448, 366, pFont);
    }
    // The two lists side by side: all waypoints left, the route's right.
    const FONT_DEF *pList = nav_edit::pFont17(e.nLang);
    POINT at = {300, 290};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT(Category_All, e.nLang));
    at = {450, 290};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT(In_Route, e.nLang));
    const POINT l1 = {297, 280}, l2 = {663, 280};
    G_LINE_vDraw(pBitmap, c[130], &l1, &l2);
    const BOOLEAN bAll = e.eState == RTE_EDIT_WPTS_ALL ? TRUE : FALSE;
    // The menu states are included so that the waypoint stays highlighted while its menu is open.
    const BOOLEAN bRte = e.eState >= RTE_EDIT_WPTS_RTE && e.eState <= RTE_EDIT_MENU_DEL ? TRUE : FALSE;
    {
        // The block limits the lock to the two lists, which read the waypoint table; the rest
        // draws from the editor's own state.
        L_MUTEX_Hold lock(RES_NAV_DATA);
        vWaypointList(pBitmap, e.au16SortedIndexes, static_cast<S32>(e.nCount), e.nTop, bAll ? e.nPosition : -1, 300,
                      140, pList);
        vWaypointList(pBitmap, e.Route.anWaypoint, s32RteCount(), e.nRteTop, bRte ? e.nRtePosition : -1, 450, 106,
                      pList);
    }
    vScrollMarks(pBitmap, 346, 42, e.nTop > 0 ? TRUE : FALSE,
                 e.nTop + LIST_ROWS < static_cast<S32>(e.nCount) ? TRUE : FALSE);
    vScrollMarks(pBitmap, 480, 42, e.nRteTop > 0 ? TRUE : FALSE,
                 e.nRteTop + LIST_ROWS < s32RteCount() ? TRUE : FALSE);
    // Drawn last because the menu lies over the route's list.
    if (e.eState >= RTE_EDIT_MENU_UP && e.eState <= RTE_EDIT_MENU_DEL) {
        vDrawWaypointMenu(pBitmap, pList);
    }
}

namespace {

// The highlighted route waypoint's menu, beside it.
void vDrawWaypointMenu(BITMAP *pBitmap, const FONT_DEF *pList)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const RTE_EDIT &e = s_RteEdit;
    // The same row height as in vWaypointList, so the menu sits beside the highlighted entry: the
    // fourth visible row gives 244 - 84 = 160.
    const S32 yRow = 244 - 28 * (e.nRtePosition - e.nRteTop);
    const ARRAY_OF_STRING_PTRS *apMenu[] = {&Up, &Down, &Delete};
    const S32 x = 562;
    const S32 top = std::min(yRow + 20, 274);
    POINT at = {x, top - 90};
    G_BOX_vDrawRoundedFilled(pBitmap, c[129], &at, 104, 90, 4);
    G_BOX_vDrawRounded(pBitmap, c[130], &at, 104, 90, 4);
    for (U32 m = 0; m < 3; m++) {
        // For the first visible row the box top is 264, which puts Up, Down and Delete at 240, 212
        // and 184.
        const S32 y = top - 24 - 28 * static_cast<S32>(m);
        // Relies on the three menu states being consecutive and in the same order as apMenu.
        if (e.eState == static_cast<RTE_EDIT_STATE>(RTE_EDIT_MENU_UP + m)) {
            vHighlight(pBitmap, x + 3, y - 7, 98, 26, 0);
        }
        POINT t = {x + 10, y};
        G_STRING_vPut(pBitmap, c[131], &t, pList, G_TEXT(*apMenu[m], e.nLang));
    }
}

} // namespace
