// The waypoint field editor: Name, Latitude, Longitude and Icon of one stored
// waypoint, each edited in place character by character (or icon by icon),
// then saved back into the store. Two tables drive the cursor: an edit
// operation per editing state and direction, else the next state.
//
// Texts are edited in the unit's text form: 8-bit characters in the 8-bit
// languages, 16-bit big-endian ones in the Unicode languages, so a saved
// name has the form every other reader of the store expects.
#include <cstdio>
#include <cstring>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "model.h"
#include "nv_conv.h"
#include "t_info.h"
#include "t_nav_alarm.h"
#include "t_nav_edit_priv.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_datum.h"
#include "u_menu.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// Edits a working copy of one stored waypoint and writes it back only on saving. Setup copies the
// slot into s_WptEdit, brings the name and position into editable text and opens the editor; the
// renderer draws from that same state. Each cursor key first looks for an action in s_apAction,
// which may change a character, move the edit position or switch the state itself, and otherwise
// follows s_aeNextState. Saving turns changed position texts back into map coordinates, stores the
// copy and calls the opener's save callback, while leaving without saving calls its cancel
// callback.
enum WPT_EDIT_STATE : U32 {
    WPT_EDIT_NONE = 0,
    WPT_EDIT_NAME = 1,
    WPT_EDIT_NAME_VALUE = 2,
    WPT_EDIT_LAT = 3,
    WPT_EDIT_LAT_VALUE = 4,
    WPT_EDIT_LON = 5,
    WPT_EDIT_LON_VALUE = 6,
    WPT_EDIT_ICON = 7,
    WPT_EDIT_ICON_VALUE = 8,
    WPT_EDIT_SAVE = 9,
    WPT_EDIT_STATE_COUNT = 10,
};

// Columns of the tables: the four cursor directions.
enum WPT_EDIT_DIR : U32 { DIR_UP = 0, DIR_RIGHT = 1, DIR_DOWN = 2, DIR_LEFT = 3, DIR_COUNT = 4 };

// Characters a name is edited over.
constexpr S32 NAME_CHARS = 5;
// The two blanks that bBlank accepts: they are trimmed from the end of a name and mark where the
// hemisphere letter ends in a position text.
constexpr U16 BLANK = 0x0020;
constexpr U16 IDEOGRAPHIC_BLANK = 0x3000;
// Codes stepped through at the first name character in the languages bTypeCodeLanguage accepts.
// TYPE_NONE lies apart from the run and joins its two ends into a ring.
constexpr U16 TYPE_FIRST = 0xFDD0;
constexpr U16 TYPE_LAST = 0xFDED;
constexpr U16 TYPE_NONE = 0xFDFF;
constexpr U8 ICON_TOP = 70;

// All editor state, one instance for the unit. nPosition counts bytes, so in a 16-bit language it
// moves by 2 and must stay even. bWide has to be set before any text is read or written, since the
// character helpers take their step and byte order from it.
struct WPT_EDIT {
    WPT_EDIT_STATE eState;   // highlighted row (odd) or the field being edited (even)
    S32 nPosition;           // edit position in the field's text, bytes
    U32 nIndex;              // store slot of the waypoint
    WAYPOINT Waypoint;       // working copy; its name in the unit's text form
    char sLat[U_NAV_POSITION_TEXT_BYTES]; // room for 16-bit position text
    char sLon[U_NAV_POSITION_TEXT_BYTES];
    NAV_FORMAT_ENUM ePosFormat; // from "SIPF"
    U32 nLang;               // language at opening
    BOOLEAN bWide;           // texts are 16-bit (a Unicode language)
    NAV_EDIT_ITEM_DONE pSave;
    NAV_EDIT_ITEM_DONE pCancel;
    BOOLEAN bLatDirty;
    BOOLEAN bLonDirty;
    BOOLEAN bDirty;
};
WPT_EDIT s_WptEdit{};

U32 u32CharBytes() { return s_WptEdit.bWide ? 2U : 1U; }

// n is a byte offset. In the wide form two bytes are read, high byte first: 0x00 0x41 gives
// 0x0041. The cast to U8 keeps a negative char from spreading its sign into the result.
U16 u16CharAt(const char *p, S32 n)
{
    if (s_WptEdit.bWide) {
        return static_cast<U16>((static_cast<U8>(p[n]) << 8) | static_cast<U8>(p[n + 1]));
    }
    return static_cast<U8>(p[n]);
}

// Writes one character in the form u16CharAt reads; in the 8-bit form the high byte of c is
// dropped.
void vSetCharAt(char *p, S32 n, U16 c)
{
    if (s_WptEdit.bWide) {
        p[n] = static_cast<char>(c >> 8);
        p[n + 1] = static_cast<char>(c & 0xFF);
    } else {
        p[n] = static_cast<char>(c);
    }
}

// Length up to the first zero character, in bytes: three letters give 3 in the 8-bit form and 6 in
// the wide one. A wide read touches n + 1 as well, so nLimit must leave room for a whole
// character.
S32 s32TextBytes(const char *p, S32 nLimit)
{
    S32 n = 0;
    while (n < nLimit && u16CharAt(p, n) != 0) {
        n += static_cast<S32>(u32CharBytes());
    }
    return n;
}

// ---- Name.

char *pName() { return s_WptEdit.Waypoint.sName; }
// The name's bytes, the terminator always inside the field.
S32 s32NameBytes() { return s32TextBytes(pName(), static_cast<S32>(NAV_WAYPOINT_NAME_BYTES - u32CharBytes())); }
// Clears the last two bytes whatever the text form, so a 16-bit name ends in a full zero character
// too.
void vTerminateName() { std::memset(pName() + NAV_WAYPOINT_NAME_BYTES - 2, 0, 2); }

BOOLEAN bBlank(U16 c) { return (c == BLANK || c == IDEOGRAPHIC_BLANK) ? TRUE : FALSE; }

// Removes blanks from the end only, writing a zero over each one. A name made of blanks alone
// becomes empty; blanks between letters stay.
void vTrimName()
{
    S32 n = s32NameBytes();
    const S32 step = static_cast<S32>(u32CharBytes());
    while (n > 0 && bBlank(u16CharAt(pName(), n - step))) {
        n -= step;
        vSetCharAt(pName(), n, 0);
    }
}

// Tests a range of language numbers, so it depends on the languages between these two being
// consecutive in the enumeration.
BOOLEAN bTypeCodeLanguage()
{
    return (s_WptEdit.nLang >= LANGUAGE_KOREAN && s_WptEdit.nLang <= LANGUAGE_CHINESE_TRADITIONAL) ? TRUE : FALSE;
}

// Steps round the ring TYPE_FIRST to TYPE_LAST, then TYPE_NONE, then TYPE_FIRST again. A character
// outside the ring, such as an ordinary letter, enters it at TYPE_FIRST going up and at TYPE_LAST
// going down.
U16 u16StepType(U16 c, BOOLEAN bUp)
{
    if (bUp) {
        if (c == TYPE_NONE) {
            return TYPE_FIRST;
        }
        if (c == TYPE_LAST) {
            return TYPE_NONE;
        }
        return (c >= TYPE_FIRST && c < TYPE_LAST) ? static_cast<U16>(c + 1) : TYPE_FIRST;
    }
    if (c == TYPE_FIRST) {
        return TYPE_NONE;
    }
    if (c == TYPE_NONE) {
        return TYPE_LAST;
    }
    return (c > TYPE_FIRST && c <= TYPE_LAST) ? static_cast<U16>(c - 1) : TYPE_LAST;
}

// The next or previous character comes from the alphabet of the dialog's language, kept since
// opening. The 8-bit result passes through U8 so that codes above 0x7F do not turn into large
// 16-bit values.
U16 u16StepChar(U16 c, BOOLEAN bUp)
{
    const WPT_EDIT &w = s_WptEdit;
    if (w.bWide) {
        return bUp ? T_NAV_u16NextWCharInAlphabet(w.nLang, c) : T_NAV_u16PrevWCharInAlphabet(w.nLang, c);
    }
    const char ch = static_cast<char>(c);
    return static_cast<U8>(bUp ? T_NAV_cNextCharInAlphabet(w.nLang, ch) : T_NAV_cPrevCharInAlphabet(w.nLang, ch));
}

// The first character of a wide name steps through the type codes in the languages that have them;
// every other position steps through the alphabet. It always succeeds and marks the editor dirty,
// even if the steps later lead back to the old character.
BOOLEAN bNameStep(BOOLEAN bUp)
{
    WPT_EDIT &w = s_WptEdit;
    const U16 c = u16CharAt(pName(), w.nPosition);
    const BOOLEAN bType = (w.bWide && w.nPosition == 0 && bTypeCodeLanguage()) ? TRUE : FALSE;
    vSetCharAt(pName(), w.nPosition, bType ? u16StepType(c, bUp) : u16StepChar(c, bUp));
    vTerminateName();
    w.bDirty = TRUE;
    return TRUE;
}

BOOLEAN bMob() { return s_WptEdit.Waypoint.u8Status == NAV_SLOT_MOB ? TRUE : FALSE; }

BOOLEAN T_NAV_bEWNameUp() { return bNameStep(TRUE); }
BOOLEAN T_NAV_bEWNameDown() { return bNameStep(FALSE); }

// Moves one character on, up to the fifth: the last position is 4 in the 8-bit form and 8 in the
// wide one. From there it trims the name and moves on to the latitude row, or to Save for a
// man-overboard mark.
BOOLEAN T_NAV_bEWNameRight()
{
    WPT_EDIT &w = s_WptEdit;
    const S32 step = static_cast<S32>(u32CharBytes());
    if (w.nPosition < (NAME_CHARS - 1) * step) {
        w.nPosition += step;
        // Moving past the end lengthens the name by a blank; left as a zero, the position would
        // have no character to frame. Blanks not filled in are removed again by vTrimName or on
        // the way back.
        if (u16CharAt(pName(), w.nPosition) == 0) {
            vSetCharAt(pName(), w.nPosition, BLANK);
            vTerminateName();
        }
        return TRUE;
    }
    vTrimName();
    w.nPosition = 0;
    w.eState = bMob() ? WPT_EDIT_SAVE : WPT_EDIT_LAT;
    return TRUE;
}

// The way back takes away one plain blank at the end of the name, undoing what moving right added:
// "AB" followed by a blank, with the cursor on the blank, becomes "AB" with the cursor on B.
BOOLEAN T_NAV_bEWNameLeft()
{
    WPT_EDIT &w = s_WptEdit;
    const S32 step = static_cast<S32>(u32CharBytes());
    const S32 n = s32NameBytes();
    if (n > 0 && u16CharAt(pName(), n - step) == BLANK) {
        vSetCharAt(pName(), n - step, 0);
    }
    w.nPosition -= step;
    if (w.nPosition < 0 || (!w.bWide && w.nPosition == 0)) {
        w.eState = WPT_EDIT_NAME;
        w.nPosition = 0;
    }
    return TRUE;
}

// ---- Positions.

BOOLEAN bDigit(U16 c) { return (c >= '0' && c <= '9') ? TRUE : FALSE; }

// Reads the text with the same format and language vFormatPositions used to write it; both were
// fixed at opening, so a later change of settings does not upset the parsing.
BOOLEAN bParse(BOOLEAN bLat, double *pd)
{
    WPT_EDIT &w = s_WptEdit;
    return U_NAV_bParsePosition(bLat ? D_POSITION_LAT : D_POSITION_LON, bLat ? w.sLat : w.sLon, pd, w.ePosFormat,
                                w.nLang);
}

// The digit steps alone cannot keep a longitude in range: a first digit 1 followed by 9 already
// makes 190 degrees, so the parsed value is tested against 180 either way.
BOOLEAN bLonValid()
{
    double d = 0.0;
    return (bParse(FALSE, &d) && d >= -180.0 && d <= 180.0) ? TRUE : FALSE;
}

// A changed longitude that does not stand is not left.
BOOLEAN bLonMayLeave()
{
    if (!s_WptEdit.bLonDirty || bLonValid()) {
        return TRUE;
    }
    T_NAV_vSetNavUIError(Invalid_Longitude);
    return FALSE;
}

// Moves to the next digit, passing over marks and blanks: in 51°30 the step from the 1 lands on
// the 3. After the last digit it goes on to the next row, which for a changed longitude needs a
// valid value; a refusal leaves state and position as they were.
BOOLEAN bPosRight(BOOLEAN bLat)
{
    WPT_EDIT &w = s_WptEdit;
    const char *p = bLat ? w.sLat : w.sLon;
    const S32 len = s32TextBytes(p, static_cast<S32>(sizeof w.sLat) - 2);
    const S32 step = static_cast<S32>(u32CharBytes());
    for (S32 n = w.nPosition + step; n < len; n += step) {
        if (bDigit(u16CharAt(p, n))) {
            w.nPosition = n;
            return TRUE;
        }
    }
    if (!bLat && !bLonMayLeave()) {
        return FALSE;
    }
    w.nPosition = 0;
    w.eState = bLat ? WPT_EDIT_LON : WPT_EDIT_ICON;
    return TRUE;
}

// Moves to the digit before, or to position 0, which stands for the hemisphere letter. A further
// step left from there returns to the row itself, again only if a changed longitude is valid.
BOOLEAN bPosLeft(BOOLEAN bLat)
{
    WPT_EDIT &w = s_WptEdit;
    if (w.nPosition == 0) {
        if (!bLat && !bLonMayLeave()) {
            return FALSE;
        }
        w.eState = bLat ? WPT_EDIT_LAT : WPT_EDIT_LON;
        return TRUE;
    }
    const char *p = bLat ? w.sLat : w.sLon;
    const S32 step = static_cast<S32>(u32CharBytes());
    for (S32 n = w.nPosition - step; n > 0; n -= step) {
        if (bDigit(u16CharAt(p, n))) {
            w.nPosition = n;
            return TRUE;
        }
    }
    w.nPosition = 0;
    return TRUE;
}

// The hemisphere letter of the dialog's language in the text's form.
void vLetter(const ARRAY_OF_STRING_PTRS &text, char *pOut, U32 u32Bytes)
{
    const char *pc = U_LANG_pcTextIn(text, s_WptEdit.nLang);
    if (s_WptEdit.bWide) {
        U_WSTRING_vAscii2Unicode(pOut, pc, u32Bytes - 2, TRUE);
    } else {
        U_WSTRING_vUnicode2Ascii(pOut, pc, u32Bytes - 1, FALSE);
    }
}

// Swaps the letter in front of the blank: N and S, or E and W.
void vToggleLetter(BOOLEAN bLat)
{
    WPT_EDIT &w = s_WptEdit;
    char *p = bLat ? w.sLat : w.sLon;
    const S32 step = static_cast<S32>(u32CharBytes());
    // The limit leaves two bytes for the terminator. Both position fields have the same size, so
    // sizeof w.sLat serves for the longitude as well.
    const S32 len = s32TextBytes(p, static_cast<S32>(sizeof w.sLat) - 2);
    S32 nBlank = 0;
    while (nBlank < len && !bBlank(u16CharAt(p, nBlank))) {
        nBlank += step;
    }
    char acPlus[16] = {}, acMinus[16] = {};
    vLetter(bLat ? Direction_N : Direction_E, acPlus, sizeof acPlus);
    vLetter(bLat ? Direction_S : Direction_W, acMinus, sizeof acMinus);
    const S32 nPlus = s32TextBytes(acPlus, sizeof acPlus - 2);
    // Compares all characters before the blank, as the letter may be more than one character in
    // some language. Anything other than the plus text, N or E, is replaced by the plus text.
    const BOOLEAN bWasPlus = (nPlus == nBlank && std::memcmp(p, acPlus, static_cast<size_t>(nPlus)) == 0) ? TRUE : FALSE;
    const char *pNew = bWasPlus ? acMinus : acPlus;
    // The rest is kept from the blank on, so a new letter of another length shifts it as a whole.
    // The edit position is 0 at this point and does not need to move with it.
    char acRest[sizeof w.sLat] = {};
    std::memcpy(acRest, p + nBlank, static_cast<size_t>(len - nBlank));
    char acOut[sizeof w.sLat] = {};
    const S32 nNew = s32TextBytes(pNew, sizeof acPlus - 2);
    // The new text is written only if two zero bytes still fit behind it; otherwise the old one
    // stays whole.
    if (nNew + len - nBlank <= static_cast<S32>(sizeof acOut) - 2) {
        std::memcpy(acOut, pNew, static_cast<size_t>(nNew));
        std::memcpy(acOut + nNew, acRest, static_cast<size_t>(len - nBlank));
        std::memcpy(p, acOut, sizeof acOut);
    }
}

// Steps the digit at the edit position: tens of minutes and seconds run
// 0-5, the latitude's first digit 0-7, the longitude's 0-1.
BOOLEAN bPosStep(BOOLEAN bLat, S32 nDelta)
{
    WPT_EDIT &w = s_WptEdit;
    char *p = bLat ? w.sLat : w.sLon;
    // Position 0 is the hemisphere letter, where up and down both do the same swap.
    if (w.nPosition == 0) {
        vToggleLetter(bLat);
    } else {
        const U16 c = u16CharAt(p, w.nPosition);
        if (!bDigit(c)) {
            return FALSE;
        }
        const S32 step = static_cast<S32>(u32CharBytes());
        // The character in front tells which digit this is: after the degree mark come the tens of
        // minutes, after the apostrophe the tens of seconds, and after the blank the first digit
        // of the degrees.
        const U16 prev = u16CharAt(p, w.nPosition - step);
        S32 nRing = 10;
        if (prev == static_cast<U8>(U_NAV_DEGREE_MARK) || prev == '\'') {
            nRing = 6;
        } else if (bBlank(prev)) {
            nRing = bLat ? 8 : 2;
        }
        // Adding nRing keeps the sum from going negative before the remainder: in a ring of 6,
        // stepping 0 down gives (0 - 1 + 6) % 6 = 5, and stepping 5 up gives 12 % 6 = 0. No carry
        // goes into neighbouring digits.
        const S32 d = (c - '0' + nDelta + nRing) % nRing;
        vSetCharAt(p, w.nPosition, static_cast<U16>('0' + d));
    }
    (bLat ? w.bLatDirty : w.bLonDirty) = TRUE;
    w.bDirty = TRUE;
    return TRUE;
}

BOOLEAN T_NAV_bEWLatUp() { return bPosStep(TRUE, 1); }
BOOLEAN T_NAV_bEWLatDown() { return bPosStep(TRUE, -1); }
BOOLEAN T_NAV_bEWLatRight() { return bPosRight(TRUE); }
BOOLEAN T_NAV_bEWLatLeft() { return bPosLeft(TRUE); }
BOOLEAN T_NAV_bEWLonUp() { return bPosStep(FALSE, 1); }
BOOLEAN T_NAV_bEWLonDown() { return bPosStep(FALSE, -1); }
BOOLEAN T_NAV_bEWLonRight() { return bPosRight(FALSE); }
BOOLEAN T_NAV_bEWLonLeft() { return bPosLeft(FALSE); }

// ---- Icon: 0 to 70 without the man-overboard icon form a ring; the
// Hold-Fast icon 71 is never offered.

BOOLEAN T_NAV_bEWIconUp()
{
    U8 &u = s_WptEdit.Waypoint.u8Icon;
    if (u == 0 || u == 72) {
        u = ICON_TOP;
    } else if (u == MOB_ICON + 1) {
        u = MOB_ICON - 1;
    } else {
        u--;
    }
    s_WptEdit.bDirty = TRUE;
    return TRUE;
}

BOOLEAN T_NAV_bEWIconDown()
{
    U8 &u = s_WptEdit.Waypoint.u8Icon;
    const U32 u32Next = static_cast<U32>(u) + 1;
    // The sum is made in 32 bits before the tests. A step onto MOB_ICON goes one further, and
    // anything above 70 starts again at 0, so a stored 71 or 72 also returns to the ring.
    u = static_cast<U8>(u32Next == MOB_ICON ? MOB_ICON + 1 : (u32Next > ICON_TOP ? 0 : u32Next));
    s_WptEdit.bDirty = TRUE;
    return TRUE;
}

// ---- The tables.

typedef BOOLEAN (*WPT_EDIT_ACTION)();

// Indexed by state, then direction, so the rows must keep the order of WPT_EDIT_STATE and the
// columns that of WPT_EDIT_DIR. A null entry passes the key on to s_aeNextState: right and left in
// the icon field change only the state, while right on Save saves.
const WPT_EDIT_ACTION s_apAction[WPT_EDIT_STATE_COUNT][DIR_COUNT] = {
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
    {T_NAV_bEWNameUp, T_NAV_bEWNameRight, T_NAV_bEWNameDown, T_NAV_bEWNameLeft},
    {nullptr, nullptr, nullptr, nullptr},
    {T_NAV_bEWLatUp, T_NAV_bEWLatRight, T_NAV_bEWLatDown, T_NAV_bEWLatLeft},
    {nullptr, nullptr, nullptr, nullptr},
    {T_NAV_bEWLonUp, T_NAV_bEWLonRight, T_NAV_bEWLonDown, T_NAV_bEWLonLeft},
    {nullptr, nullptr, nullptr, nullptr},
    {T_NAV_bEWIconUp, nullptr, T_NAV_bEWIconDown, nullptr},
    {nullptr, T_NAV_bEWSave, nullptr, nullptr},
};

// Three entries follow the waypoint's kind (see vSetKindEntries); 0 stays.
WPT_EDIT_STATE s_aeNextState[WPT_EDIT_STATE_COUNT][DIR_COUNT] = {
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},
    {WPT_EDIT_NAME, WPT_EDIT_NAME_VALUE, WPT_EDIT_LAT, WPT_EDIT_NAME},
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},
    {WPT_EDIT_NAME, WPT_EDIT_LAT_VALUE, WPT_EDIT_LON, WPT_EDIT_NAME},
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},
    {WPT_EDIT_LAT, WPT_EDIT_LON_VALUE, WPT_EDIT_ICON, WPT_EDIT_LAT},
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},
    {WPT_EDIT_LON, WPT_EDIT_ICON_VALUE, WPT_EDIT_SAVE, WPT_EDIT_LON},
    {WPT_EDIT_NONE, WPT_EDIT_SAVE, WPT_EDIT_NONE, WPT_EDIT_ICON},
    {WPT_EDIT_ICON, WPT_EDIT_NONE, WPT_EDIT_SAVE, WPT_EDIT_ICON},
};

// A man-overboard mark has no editable position or icon: its rows are
// skipped both ways.
void vSetKindEntries()
{
    // The table is shared and keeps its entries between openings, so both kinds are written each
    // time, not just the man-overboard case.
    const BOOLEAN b = bMob();
    s_aeNextState[WPT_EDIT_NAME][DIR_DOWN] = b ? WPT_EDIT_SAVE : WPT_EDIT_LAT;
    s_aeNextState[WPT_EDIT_SAVE][DIR_UP] = b ? WPT_EDIT_NAME : WPT_EDIT_ICON;
    s_aeNextState[WPT_EDIT_SAVE][DIR_LEFT] = b ? WPT_EDIT_NAME : WPT_EDIT_ICON;
}

// ---- Saving.

BOOLEAN bDatum(U32 *pu32Datum) { return H_DATABASE_bFetchU32(FCID("SDTM"), pu32Datum, nullptr, nullptr); }

// The position the texts give, or FALSE when a changed text does not parse
// (then nothing is saved).
BOOLEAN bEditedPoint(POINT *pPoint)
{
    WPT_EDIT &w = s_WptEdit;
    *pPoint = w.Waypoint.pt;
    // With neither text touched the stored point is returned exactly as it was, free of any
    // rounding from text and back.
    if (!w.bLatDirty && !w.bLonDirty) {
        return TRUE;
    }
    POSITION pos{};
    // Both texts are parsed even if only one changed, because the datum conversion and the
    // projection work on the pair.
    if (!bParse(TRUE, &pos.lat) || !bParse(FALSE, &pos.lon)) {
        return FALSE;
    }
    // The texts show coordinates in the chosen datum, so they go back to WGS84 before the
    // projection. If the setting cannot be fetched the step is left out, just as vFormatPositions
    // leaves it out.
    U32 u32Datum = 0;
    if (bDatum(&u32Datum)) {
        Datum_2_WGS84(static_cast<DATUM_PLANE>(u32Datum), pos.lat, pos.lon, &pos.lat, &pos.lon);
    }
    POINT pt{};
    if (nv_DegrToMeter(&pos, &pt) != NV_SUCCESS) {
        return FALSE;
    }
    // Only the axis that was edited is taken over. After a change of latitude alone, x keeps its
    // stored value rather than one rebuilt from rounded text.
    if (w.bLatDirty) {
        pPoint->y = pt.y;
    }
    if (w.bLonDirty) {
        pPoint->x = pt.x;
    }
    return TRUE;
}

void vClose()
{
    nav_edit::vCloseOwn(NAV_EDIT_WAYPOINT);
}

// Saves and closes; FALSE (nothing saved, the editor stays) when a changed
// position text does not parse.
BOOLEAN bSaveCommon()
{
    WPT_EDIT &w = s_WptEdit;
    POINT pt{};
    if (!bEditedPoint(&pt)) {
        return FALSE;
    }
    // The copy takes the new point only after all conversions have succeeded, so a failed save
    // leaves it unchanged.
    w.Waypoint.pt = pt;
    T_NAV_vSaveWaypoint(w.nIndex, &w.Waypoint, FALSE, FALSE);
    nav_edit::vCloseThenHand(NAV_EDIT_WAYPOINT, w.pSave, w.nIndex);
    return TRUE;
}

// Leaves without writing to the store; the cancel callback gets the slot number.
void vLeave() { nav_edit::vCloseThenHand(NAV_EDIT_WAYPOINT, s_WptEdit.pCancel, s_WptEdit.nIndex); }

// The reverse of bEditedPoint: map coordinates to WGS84 degrees, then to the chosen datum, then to
// text. bWptEditKeys changes these texts in place, so this runs once, at opening.
void vFormatPositions()
{
    WPT_EDIT &w = s_WptEdit;
    POSITION pos{};
    (void)nv_MeterToDegr(&w.Waypoint.pt, &pos);
    U32 u32Datum = 0;
    if (bDatum(&u32Datum)) {
        WGS84_2_Datum(pos.lat, pos.lon, &pos.lat, &pos.lon, static_cast<DATUM_PLANE>(u32Datum));
    }
    U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, w.sLat, w.ePosFormat, w.nLang, IPS_SPACE);
    U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, w.sLon, w.ePosFormat, w.nLang, IPS_SPACE);
}

// The stored name in the unit's text form, cut to the field.
void vNormaliseName()
{
    WPT_EDIT &w = s_WptEdit;
    char ac[2 * NAV_WAYPOINT_NAME_BYTES + 2] = {};
    std::memcpy(ac, w.Waypoint.sName, NAV_WAYPOINT_NAME_BYTES);
    // The raw bytes need not hold a terminator, so one is set before the text calls read them. The
    // field itself is then cleared, leaving zeros behind a shorter name.
    ac[NAV_WAYPOINT_NAME_BYTES - 1] = 0;
    std::memset(w.Waypoint.sName, 0, NAV_WAYPOINT_NAME_BYTES);
    if (w.bWide) {
        U_WSTRING_vAscii2Unicode(w.Waypoint.sName, ac, NAV_WAYPOINT_NAME_BYTES - 2, TRUE);
    } else if (ac[0] == 0 && ac[1] != 0) {
        // A name stored while the unit ran in a Unicode language.
        U_WSTRING_vUnicode2Ascii(w.Waypoint.sName, ac, NAV_WAYPOINT_NAME_BYTES - 1, TRUE);
    } else {
        std::memcpy(w.Waypoint.sName, ac, NAV_WAYPOINT_NAME_BYTES - 1);
    }
    vTerminateName();
}

} // namespace

// Does nothing for a slot number out of range or a slot that holds no waypoint, temporary point or
// man-overboard mark. Otherwise it replaces whatever the editor held, so changes from an earlier
// opening that were not saved are lost.
void T_NAV_EDIT_vEditWaypointSetup(U32 nIndex, NAV_EDIT_ITEM_DONE pSave, NAV_EDIT_ITEM_DONE pCancel,
                                   const ARRAY_OF_STRING_PTRS *pTitle)
{
    if (nIndex >= NAV_WAYPOINT_SLOTS) {
        return;
    }
    WAYPOINT wp{};
    T_NAV_vCopyWaypoint(nIndex, &wp);
    // A group slot shares the array: its links lie where a waypoint keeps
    // its position, so editing one as a waypoint would break the tree.
    if (wp.u8Status != NAV_SLOT_WAYPOINT && wp.u8Status != NAV_SLOT_TEMPORARY && wp.u8Status != NAV_SLOT_MOB) {
        return;
    }
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    WPT_EDIT &w = s_WptEdit;
    w.nPosition = 0;
    w.eState = WPT_EDIT_NAME;
    w.ePosFormat = static_cast<NAV_FORMAT_ENUM>(nav_edit::u32Setting("SIPF", F_DD_MM_MMM, 0xFFFFFFFFU));
    w.nLang = static_cast<U32>(nCurrentLanguage());
    // Language, width and position format come before vNormaliseName and vFormatPositions, which
    // both depend on them.
    w.bWide = U_LANG_bIsUnicodeLanguage(w.nLang);
    w.nIndex = nIndex;
    w.Waypoint = wp;
    vNormaliseName();
    vFormatPositions();
    w.bLatDirty = w.bLonDirty = w.bDirty = FALSE;
    w.pSave = pSave;
    w.pCancel = pCancel;
    nav_edit::vOpen(NAV_EDIT_WAYPOINT, pTitle, nullptr);
}

// Drops the result, so a caller does not learn that a text failed to parse and the editor stayed
// open.
void T_NAV_vEWSaveCommon(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    (void)bSaveCommon();
}

// The table's action for right on the Save row. Its FALSE makes bWptEditKeys give the refusing
// click.
BOOLEAN T_NAV_bEWSave(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    const BOOLEAN b = bSaveCommon();
    return b;
}

// The yes of the save question: the click tells whether the waypoint was saved.
void T_NAV_vEWSave(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    nav_edit::vClick(bSaveCommon());
}

// The no of the save question: the changes are dropped with the working copy and the cancel
// callback runs.
void T_NAV_vEWCancel(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    vLeave();
    nav_edit::vClick(TRUE);
}

namespace nav_edit {

U32 u32WptEditState() { return s_WptEdit.eState; }
S32 s32WptEditPosition() { return s_WptEdit.nPosition; }
const WAYPOINT_V1 *pWptEditWaypoint() { return &s_WptEdit.Waypoint; }
const char *pcWptEditText(BOOLEAN bLat) { return bLat ? s_WptEdit.sLat : s_WptEdit.sLon; }

namespace {

// Exit goes back one level: from a field being edited to its row, from a row out of the editor.
// Changes already made in a field stay in the working copy; they are not undone.
BOOLEAN bExitKey()
{
    WPT_EDIT &w = s_WptEdit;
    switch (w.eState) {
    case WPT_EDIT_NONE:
        vClose();
        break;
    case WPT_EDIT_NAME_VALUE:
        vTrimName();
        w.eState = WPT_EDIT_NAME;
        break;
    case WPT_EDIT_LAT_VALUE:
        w.eState = WPT_EDIT_LAT;
        break;
    case WPT_EDIT_LON_VALUE:
        // A changed longitude that is not valid keeps the cursor in the field, with state and
        // position untouched.
        if (!bLonMayLeave()) {
            vClick(FALSE);
            return TRUE;
        }
        w.eState = WPT_EDIT_LON;
        break;
    case WPT_EDIT_ICON_VALUE:
        w.eState = WPT_EDIT_ICON;
        break;
    default:
        // On a row, the question appears only if something was changed; otherwise the editor
        // closes through the cancel callback at once.
        if (w.bDirty) {
            vAskSaveChanges(T_NAV_vEWCancel, T_NAV_vEWSave);
        } else {
            vLeave();
        }
        break;
    }
    w.nPosition = 0;
    vClick(TRUE);
    return TRUE;
}

} // namespace

// Takes only the exit and cursor keys and returns FALSE for others. An action has priority over
// the state table and sets any new state itself.
BOOLEAN bWptEditKeys(const MSG_KEY_CHANGE *pMsg)
{
    WPT_EDIT &w = s_WptEdit;
    if (pMsg->key == KEYBIT_EXIT) {
        return bExitKey();
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    // Refreshed before each lookup, so the table fits the kind of the waypoint now being edited.
    vSetKindEntries();
    WPT_EDIT_DIR eDir = DIR_COUNT;
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
        eDir = DIR_UP;
        break;
    case CURSOR_EAST:
        eDir = DIR_RIGHT;
        break;
    case CURSOR_SOUTH:
        eDir = DIR_DOWN;
        break;
    case CURSOR_WEST:
        eDir = DIR_LEFT;
        break;
    default:
        return TRUE;
    }
    if (w.eState >= WPT_EDIT_STATE_COUNT) {
        return TRUE;
    }
    const WPT_EDIT_ACTION pfn = s_apAction[w.eState][eDir];
    if (pfn != nullptr) {
        // A refusal clicks on every repeat, a success only on the first report of a held key, so
        // running through the alphabet does not click at each step.
        if (!pfn()) {
            vClick(FALSE);
        } else if (pMsg->count <= 1) {
            vClick(TRUE);
        }
        return TRUE;
    }
    const WPT_EDIT_STATE eNext = s_aeNextState[w.eState][eDir];
    // WPT_EDIT_NONE means there is no way on: the state stays and no click is given. Each real
    // move starts at position 0 of the new state.
    if (eNext != WPT_EDIT_NONE) {
        w.eState = eNext;
        w.nPosition = 0;
        vClick(TRUE);
    }
    return TRUE;
}

} // namespace nav_edit

// ---- Drawing (y upwards).

namespace {

constexpr S32 LABEL_X = 300;
constexpr S32 VALUE_X = 432;
constexpr S32 VALUE_W = 232;
constexpr S32 VALUE_H = 33;

// A text drawn character by character, the one at the edit position framed.
void vDrawEditedText(BITMAP *pBitmap, const char *p, S32 nBytes, S32 y, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const WPT_EDIT &w = s_WptEdit;
    const S32 step = static_cast<S32>(u32CharBytes());
    S32 x = VALUE_X + 8;
    for (S32 n = 0; n < nBytes; n += step) {
        // Four zero bytes hold one character of either form together with its terminator.
        char acOne[4] = {};
        std::memcpy(acOne, p + n, static_cast<size_t>(step));
        const U16 ch = u16CharAt(p, n);
        // Type codes need their own width and drawing calls. They count only as the first
        // character of a wide name, in a language that has them and on a model that reports
        // MODEL_bInternationalModel4.
        const BOOLEAN bType = (w.bWide && n == 0 && ch >= TYPE_FIRST && ch <= TYPE_NONE && bTypeCodeLanguage() &&
                               MODEL_bInternationalModel4())
                                  ? TRUE
                                  : FALSE;
        const G_TEXT one = nav_edit::textMadeIn(acOne, w.nLang);
        S32 cw = bType ? static_cast<S32>(T_NAV_EDIT_u32GetWidthChineseWypt(pFont, ch))
                       : static_cast<S32>(G_STRING_u32GetWidth(pFont, one));
        // A minimum width keeps the frame visible around narrow characters such as a blank.
        cw = cw < 6 ? 6 : cw;
        if (n == w.nPosition) {
            const POINT f = {x - 2, y - 8};
            G_BOX_vDraw(pBitmap, c[130], &f, static_cast<U32>(cw + 4), 29);
        }
        POINT at = {x, y};
        if (bType) {
            T_NAV_EDIT_vPutChineseWypt(pBitmap, c[131], &at, pFont, ch);
        } else {
            G_STRING_vPut(pBitmap, c[131], &at, pFont, one);
        }
        // The framed character gets 3 pixels more, since its frame reaches 2 pixels past it on
        // each side.
        x += cw + 3 + (n == w.nPosition ? 3 : 0);
    }
}

void vDrawFooter(BITMAP *pBitmap, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const WPT_EDIT &w = s_WptEdit;
    const POINT frame = {290, 24};
    G_BOX_vDrawRounded(pBitmap, c[131], &frame, 380, 76, 4);
    char acTime[64] = {}, acDate[64] = {};
    T_INFO_vFormatTime(static_cast<time_t>(w.Waypoint.u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    char acLine[160] = {};
    U_WSTRING_vw_strncpy(acLine, G_TEXT(Created, w.nLang).pc(), 80, FALSE);
    U_WSTRING_vAscii2UnicodeCat(acLine, w.bWide ? ":" : ": ", 0);
    U_WSTRING_vw_strncat(acLine, acTime, 60, FALSE);
    U_WSTRING_vAscii2UnicodeCat(acLine, " ", 0);
    // The lines are built by the text calls of the current language's form.
    const G_TEXT line = G_TEXT::InForm(acLine);
    const G_TEXT date = G_TEXT::InForm(acDate);
    const U32 u32DateW = G_STRING_u32GetWidth(pFont, date);
    // The creation line starts at 306 and the date ends at 654, leaving 348 pixels for both.
    if (G_STRING_u32GetWidth(pFont, line) + u32DateW > 348) {
        // Only the time is made again. The date is passed as null so that acDate keeps the text
        // whose width was measured above.
        T_INFO_vFormatTime(static_cast<time_t>(w.Waypoint.u32DateTime), FALSE, TRUE, acTime, nullptr, nullptr);
        U_WSTRING_vw_strncpy(acLine, G_TEXT(Created, w.nLang).pc(), 80, FALSE);
        U_WSTRING_vAscii2UnicodeCat(acLine, w.bWide ? ":" : ": ", 0);
        U_WSTRING_vw_strncat(acLine, acTime, 60, FALSE);
    }
    POINT at = {306, 38};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, line);
    // Sets the date flush right: a width of 100 puts its start at 554.
    at = {654 - static_cast<S32>(u32DateW), 38};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, date);
    // A depth of 0 counts as none, and the depth line is left out.
    if (w.Waypoint.u16Depth == 0) {
        return;
    }
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DEPTH);
    char acDepth[48] = {};
    // The depth is stored in hundredths: 1250 is passed on as 12.5.
    T_INFO_vFormatDepth(w.Waypoint.u16Depth / 100.0, eUnits, acDepth, FALSE);
    char acDepthLine[160] = {};
    U_WSTRING_vw_strncpy(acDepthLine, G_TEXT(Depth, w.nLang).pc(), 60, FALSE);
    U_WSTRING_vAscii2UnicodeCat(acDepthLine, ": ", 0);
    U_WSTRING_vw_strncat(acDepthLine, acDepth, 40, FALSE);
    U_WSTRING_vw_strncat(acDepthLine, H_DATABASE_pcUnitsString(eUnits, w.nLang), 30, FALSE);
    at = {306, 68};
    G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT::InForm(acDepthLine));
}

} // namespace

namespace {

// The icon in its 36-pixel square.
void vDrawIconValue(BITMAP *pBitmap, BOOLEAN bEdit)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    // An icon number beyond the table is drawn as icon 0; the working copy keeps its number.
    const U8 u8Icon = s_WptEdit.Waypoint.u8Icon < NAV_ICON_COUNT ? s_WptEdit.Waypoint.u8Icon : 0;
    const ICON *pIcon = g_NAV_Icons_Large[u8Icon];
    const POINT sq = {VALUE_X, 176};
    if (bEdit) {
        G_BOX_vDrawRoundedFilled(pBitmap, c[128], &sq, 36, 36, 4);
    }
    G_BOX_vDrawRounded(pBitmap, c[130], &sq, 36, 36, 4);
    if (pIcon != nullptr) {
        // Centres the icon in the square: one 24 pixels wide starts at 432 + 6 = 438.
        const POINT ic = {VALUE_X + (36 - static_cast<S32>(G_ICON_u32GetWidth(pIcon))) / 2,
                          176 + (36 - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2};
        G_ICON_vPut(pBitmap, pIcon, &ic);
    }
}

// Name, latitude or longitude in its value frame; character by character
// while it is edited.
void vDrawTextValue(BITMAP *pBitmap, U32 row, S32 y, BOOLEAN bEdit, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const WPT_EDIT &w = s_WptEdit;
    const POINT frame = {VALUE_X, y - 10};
    if (bEdit) {
        G_BOX_vDrawRoundedFilled(pBitmap, c[128], &frame, VALUE_W, VALUE_H, 4);
    }
    G_BOX_vDrawRounded(pBitmap, c[130], &frame, VALUE_W, VALUE_H, 4);
    const char *pText = row == 0 ? w.Waypoint.sName : (row == 1 ? w.sLat : w.sLon);
    if (bEdit) {
        // The limit stops two bytes short of the field's end, so a wide read stays inside it.
        const S32 nLimit = row == 0 ? static_cast<S32>(NAV_WAYPOINT_NAME_BYTES) - 2 : static_cast<S32>(sizeof w.sLat) - 2;
        vDrawEditedText(pBitmap, pText, s32TextBytes(pText, nLimit), y, pFont);
    } else if (row == 0) {
        // The name widens in place: room for its 16-bit form.
        char acName[2 * NAV_WAYPOINT_NAME_BYTES + 2] = {};
        std::memcpy(acName, w.Waypoint.sName, NAV_WAYPOINT_NAME_BYTES);
        POINT name = {440, y - 3};
        T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, c[131], &name, pFont, acName);
    } else {
        POINT text = {440, y};
        G_STRING_vPut(pBitmap, c[131], &text, pFont, nav_edit::textMadeIn(pText, w.nLang));
    }
}

// One labelled row; the highlighted label stands on a box.
void vDrawRow(BITMAP *pBitmap, U32 row, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const WPT_EDIT &w = s_WptEdit;
    // Labels and heights go by row number, 0 for the name to 4 for Save; the order must match that
    // of the states, as the tests below compute the state from the row.
    static const ARRAY_OF_STRING_PTRS *const apLabel[] = {&Info_Name, &Latitude, &Longitude, &Info_Icon, &Save};
    static const S32 aY[] = {340, 287, 234, 181, 128};
    const G_TEXT label(*apLabel[row], w.nLang);
    const S32 y = aY[row];
    // Row r is highlighted in state 2r + 1 and edited in state 2r + 2: for the longitude, row 2,
    // these are 5 and 6.
    if (w.eState == static_cast<WPT_EDIT_STATE>(2 * row + 1)) {
        const S32 lw = static_cast<S32>(G_STRING_u32GetWidth(pFont, label)) + 9;
        const S32 bw = row == 4 ? lw + 16 : lw;
        const POINT box = {LABEL_X - 5, y - 9};
        G_BOX_vDrawRoundedFilled(pBitmap, c[128], &box, static_cast<U32>(bw), 31, 4);
        G_BOX_vDrawRounded(pBitmap, c[130], &box, static_cast<U32>(bw), 31, 4);
        if (row == 4) {
            U_MENU_vDrawArrowRight(pBitmap, POINT{LABEL_X + lw - 4, y - 3}, 14, c[131]);
        }
    }
    POINT labelAt = {LABEL_X, y};
    G_STRING_vPut(pBitmap, c[131], &labelAt, pFont, label);
    // A man-overboard mark shows its name alone.
    if (row == 4 || (bMob() && row != 0)) {
        return;
    }
    const BOOLEAN bEdit = w.eState == static_cast<WPT_EDIT_STATE>(2 * row + 2) ? TRUE : FALSE;
    if (row == 3) {
        vDrawIconValue(pBitmap, bEdit);
    } else {
        vDrawTextValue(pBitmap, row, y, bEdit, pFont);
    }
}

} // namespace

// Draws from the background forwards: panel, title, inner box, rows, footer. A missing title is
// passed as an empty text.
void T_NAV_vEditWaypointRender(BITMAP *pBitmap)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const WPT_EDIT &w = s_WptEdit;
    const FONT_DEF *pFont = nav_edit::pBold17(w.nLang);
    POINT at = {289, 23};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, 382, 394, 6);
    const ARRAY_OF_STRING_PTRS *pTitle = nav_edit::pTitle();
    T_NAV_vDrawTitleBoxString(pBitmap, pTitle != nullptr ? G_TEXT(*pTitle, w.nLang) : G_TEXT());
    at = {290, 96};
    // Two filled boxes, the second one pixel smaller on each side, leave a one-pixel border in the
    // first colour.
    G_BOX_vDrawRoundedFilled(pBitmap, c[131], &at, 380, 320, 5);
    at = {291, 97};
    G_BOX_vDrawRoundedFilled(pBitmap, c[129], &at, 378, 318, 4);
    for (U32 row = 0; row < 5; row++) {
        vDrawRow(pBitmap, row, pFont);
    }
    vDrawFooter(pBitmap, nav_edit::pFont17(w.nLang));
}
