// The AIS limits editor (closest-point-of-approach distance and time) and
// the AIS target list. The target table is the NMEA task's: it is read only
// under RES_AIS_DATA, taken inside RES_NAV_EDIT.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "ais_target.h"
#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "layer_id.h"
#include "nv_conv.h"
#include "t_info.h"
#include "t_menu.h"
#include "t_nav.h"
#include "t_nav_edit_priv.h"
#include "t_nav_priv.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the edited setting at P_NORMAL: only a test-mode
// owner outranks it, and its value is meant to stand.

namespace {


// The limits editor as a state machine. CPA, TCPA and SAVE are rows the cursor walks through; each
// _VALUE state is the digit editor opened from its row with the east key. bAisLimitKeys moves
// between the states, and the renderer uses them to choose the highlighted row and to decide
// whether the dialog box is drawn.
enum AIS_EDIT_STATE : U32 {
    AIS_EDIT_NONE = 0,
    AIS_EDIT_CPA = 1,
    AIS_EDIT_CPA_VALUE = 2,
    AIS_EDIT_TCPA = 3,
    AIS_EDIT_TCPA_VALUE = 4,
    AIS_EDIT_SAVE = 5,
};

// Everything the open limits editor works on. The texts are what the keys change; fCPA and nTCPA
// are refreshed from them only when a store function runs. The buffers have no slack in two-byte
// text: "00.00NM" takes 7 * 2 bytes plus a two-byte end mark, 16 in all, and "00:00" takes 5 * 2 +
// 2 = 12.
struct AIS_EDIT {
    AIS_EDIT_STATE eState;
    // Byte offset of the digit being edited, not a character index. In two-byte text the digits of
    // "00.00NM" stand at 0, 2, 6 and 8.
    S32 nPosition;
    // Language taken when the editor opens. It also fixes the width of the characters in both
    // texts, so it must not change while they are in use.
    U32 nLang;
    char sCPA[16];
    char sTCPA[12];
    float fCPA;
    U32 nTCPA;
    // Set by a digit change. The store functions do nothing while their flag is FALSE, and the
    // exit key asks about saving only when one of the two is set.
    BOOLEAN bCPADirty;
    BOOLEAN bTCPADirty;
};
AIS_EDIT s_AisEdit{};

// The list's selection, kept both as an index and as an MMSI. The index says where the highlight
// is; the MMSI says which target it belongs to, so that vFollowMmsi can find that target again
// after the table has shifted.
struct AIS_LIST {
    S32 nSelIndex;
    // Target the highlight belongs to, or 0 when a removal left nothing to highlight; with 0 the
    // search in vFollowMmsi is skipped.
    U32 nMMSI;
    U32 nLang;
    // Table index shown in the top row. vFollowMmsi keeps it between nSelIndex - 7 and nSelIndex,
    // so the highlight is on the page.
    S32 nStartIndex;
};
AIS_LIST s_AisList{};
// Rows on one page. Scrolling, the row loop, the body height and the footer all depend on it; the
// body heights in the list renderer are written out for eight rows and have to change with it.
constexpr S32 AIS_LIST_ROWS = 8;

// A removal reported from inside RES_AIS_DATA (no lock may be taken there):
// the next draw or key applies it.
std::atomic<U32> s_u32RemovedMmsi{0};
// Doubles as the "removal pending" mark: -1 means none. vApplyRemoval swaps -1 back in as it
// reads, so each report is applied at most once.
std::atomic<S32> s_nRemovedIndex{-1};
// Tells vNoteTargetRemoved whether the list is open without its having to take RES_NAV_EDIT.
std::atomic<BOOLEAN> s_bListOpen{FALSE};

BOOLEAN bWide(U32 nLang) { return U_LANG_bIsUnicodeLanguage(nLang); }
// Follows the limits editor's language, not the list's, so the text helpers built on it are fit
// only for s_AisEdit's texts.
U32 u32CharBytes() { return bWide(s_AisEdit.nLang) ? 2U : 1U; }

// Every state other than AIS_EDIT_CPA_VALUE yields the TCPA text, so callers pass one of the two
// _VALUE states.
char *pText(AIS_EDIT_STATE e) { return e == AIS_EDIT_CPA_VALUE ? s_AisEdit.sCPA : s_AisEdit.sTCPA; }

// Reads the character at byte offset n. Two-byte text is stored high byte first, and n must be on
// a character boundary; an odd n would join halves of two neighbours.
U16 u16CharAt(const char *p, S32 n)
{
    // The casts to U8 keep a byte above 0x7F from being sign-extended and spoiling the other half
    // of the character.
    if (u32CharBytes() == 2) {
        return static_cast<U16>((static_cast<U8>(p[n]) << 8) | static_cast<U8>(p[n + 1]));
    }
    return static_cast<U8>(p[n]);
}

// Digits the text may hold: ASCII, and in the Unicode languages also the
// full-width ones.
S32 s32Digit(U16 c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 0xFF10 && c <= 0xFF19) {
        return c - 0xFF10;
    }
    // Separators, unit letters and the end mark all give -1, which is how the cursor moves know
    // what to step over.
    return -1;
}

// The inverse of u16CharAt, with the same byte order and the same offsets. It overwrites in place
// and never changes the length of the text.
void vSetCharAt(char *p, S32 n, U16 c)
{
    if (u32CharBytes() == 2) {
        p[n] = static_cast<char>(c >> 8);
        p[n + 1] = static_cast<char>(c & 0xFF);
    } else {
        p[n] = static_cast<char>(c);
    }
}

// The texts from the stored limits. The values are kept within what five
// characters show (0 to 99.99 NM, hours and minutes each at most 99), so any
// stored value has room and 99:99 (6039 minutes) shows as it was entered.
void vFormatTexts()
{
    AIS_EDIT &a = s_AisEdit;
    float f = a.fCPA;
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // becomes 0.
    if (!(f >= 0.0F)) {
        f = 0.0F;
    }
    f = std::min(f, 99.99F);
    char acCpa[16];
    // The width of 5 pads with blanks on the left, which the loop below turns into zeros: 0.5
    // gives " 0.50NM" and then "00.50NM". The digits therefore always stand at the same offsets.
    std::snprintf(acCpa, sizeof acCpa, "%5.2fNM", static_cast<double>(f));
    const U32 u32H = std::min<U32>(a.nTCPA / 60, 99);
    // Minutes are what remains after the capped hours, not a plain remainder. For 6039 the hours
    // are min(100, 99) = 99 and the minutes 6039 - 5940 = 99; 6039 % 60 would give 39. A stored
    // 125 gives 2 and 5, shown as "02:05".
    const U32 u32M = std::min<U32>(a.nTCPA - std::min<U32>(a.nTCPA / 60, 99) * 60, 99);
    char acTcpa[12];
    std::snprintf(acTcpa, sizeof acTcpa, "%2u:%2u", static_cast<unsigned>(u32H), static_cast<unsigned>(u32M));
    for (int i = 0; i < 5; i++) {
        acCpa[i] = acCpa[i] == ' ' ? '0' : acCpa[i];
        acTcpa[i] = acTcpa[i] == ' ' ? '0' : acTcpa[i];
    }
    // Clearing first provides the end mark in the 8-bit case, where the copies below leave out the
    // terminating zero.
    std::memset(a.sCPA, 0, sizeof a.sCPA);
    std::memset(a.sTCPA, 0, sizeof a.sTCPA);
    if (bWide(a.nLang)) {
        U_WSTRING_vAscii2Unicode(a.sCPA, acCpa, sizeof a.sCPA, TRUE);
        U_WSTRING_vAscii2Unicode(a.sTCPA, acTcpa, sizeof a.sTCPA, TRUE);
    } else {
        std::memcpy(a.sCPA, acCpa, std::strlen(acCpa));
        std::memcpy(a.sTCPA, acTcpa, std::strlen(acTcpa));
    }
}

// The text in 8-bit characters, full-width digits as ASCII.
void vNarrow(const char *p, char *pOut, U32 u32Bytes)
{
    U32 o = 0;
    const U32 step = u32CharBytes();
    // Stops one short of u32Bytes so the terminating zero always has room; a longer text is cut
    // off. u32Bytes must be at least 1.
    for (S32 n = 0; o + 1 < u32Bytes; n += static_cast<S32>(step)) {
        const U16 c = u16CharAt(p, n);
        if (c == 0) {
            break;
        }
        const S32 d = s32Digit(c);
        pOut[o++] = d >= 0 ? static_cast<char>('0' + d) : static_cast<char>(c & 0x7F);
    }
    pOut[o] = 0;
}

// Turns the edited text into the stored limit; without a digit change neither the field nor the
// database is touched. Both the check key and the save path come through here.
void vStoreCpa()
{
    if (!s_AisEdit.bCPADirty) {
        return;
    }
    char ac[16];
    vNarrow(s_AisEdit.sCPA, ac, sizeof ac);
    float f = 0.0F;
    // The conversion stops at the unit letters, so "12.50NM" reads as 12.5. If no number can be
    // read, the earlier limit stays.
    if (std::sscanf(ac, "%f", &f) == 1) {
        s_AisEdit.fCPA = f;
        // Nothing creates the limit before its first save: it is made here
        // as a float, as the collision alarm reads it.
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), f, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER);
    }
}

// Length in bytes, not characters, and without the end mark: "00:00" gives 10 in two-byte text. It
// is comparable with nPosition; divide by u32CharBytes for a character count.
U32 u32TextLen(const char *p)
{
    U32 n = 0;
    while (u16CharAt(p, static_cast<S32>(n)) != 0) {
        n += u32CharBytes();
    }
    return n;
}

void vCloseLimits() { nav_edit::vCloseOwn(NAV_EDIT_AIS_CPA_LIMIT); }

// Leaves the decision to the two public functions: both close the editor, but only
// T_NAV_vAisLimitsSave stores the texts first.
void vAskSave() { nav_edit::vAskSaveChanges(T_NAV_vAisLimitsCancel, T_NAV_vAisLimitsSave); }

// Cursor moves inside the text being edited.
void T_NAV_vAisLimitsUp(AIS_EDIT_STATE e, S32 nDelta)
{
    char *p = pText(e);
    const U16 c = u16CharAt(p, s_AisEdit.nPosition);
    const S32 d = s32Digit(c);
    // On anything but a digit the key has no effect, and the dirty flag stays as it was.
    if (d < 0) {
        return;
    }
    const U16 u16Zero = c >= 0xFF10 ? 0xFF10 : (c >= '0' && c <= '9' && u32CharBytes() == 2 ? '0' : '0');
    // Adding 10 before the remainder keeps the sum from going negative: 0 down gives (0 - 1 + 10)
    // % 10 = 9, and 9 up gives 0. A digit wraps on its own, with no carry into its neighbour. A
    // full-width digit stays full-width, since its own zero is the base.
    vSetCharAt(p, s_AisEdit.nPosition, static_cast<U16>(u16Zero + (d + nDelta + 10) % 10));
    (e == AIS_EDIT_CPA_VALUE ? s_AisEdit.bCPADirty : s_AisEdit.bTCPADirty) = TRUE;
}

// Moves to the next digit, stepping over separators: in the 8-bit "00.00NM" offset 1 is followed
// by 3. Past the last digit it leaves the value for the next row. Nothing is stored on the way
// out; the text and its dirty flag stay for a later save.
void T_NAV_vAisLimitsRight(AIS_EDIT_STATE e)
{
    const char *p = pText(e);
    const S32 len = static_cast<S32>(u32TextLen(p));
    const S32 step = static_cast<S32>(u32CharBytes());
    for (S32 n = s_AisEdit.nPosition + step; n < len; n += step) {
        if (s32Digit(u16CharAt(p, n)) >= 0) {
            s_AisEdit.nPosition = n;
            return;
        }
    }
    s_AisEdit.nPosition = 0;
    s_AisEdit.eState = e == AIS_EDIT_CPA_VALUE ? AIS_EDIT_TCPA : AIS_EDIT_SAVE;
}

// Moves to the previous digit. From the first digit it goes back to the row the value was opened
// from, keeping the edited text.
void T_NAV_vAisLimitsLeft(AIS_EDIT_STATE e)
{
    if (s_AisEdit.nPosition == 0) {
        s_AisEdit.eState = e == AIS_EDIT_CPA_VALUE ? AIS_EDIT_CPA : AIS_EDIT_TCPA;
        return;
    }
    const char *p = pText(e);
    const S32 step = static_cast<S32>(u32CharBytes());
    for (S32 n = s_AisEdit.nPosition - step; n >= 0; n -= step) {
        if (s32Digit(u16CharAt(p, n)) >= 0) {
            s_AisEdit.nPosition = n;
            return;
        }
    }
    s_AisEdit.nPosition = 0;
}

// Applies a removal the NMEA task reported; caller holds RES_NAV_EDIT and
// RES_AIS_DATA.
void vApplyRemoval()
{
    // Takes the report before looking at it, so one about a target other than the selected one is
    // dropped here as well. In that case the MMSI search in vFollowMmsi is enough to keep the
    // highlight in place.
    const S32 nIndex = s_nRemovedIndex.exchange(-1);
    const U32 u32Mmsi = s_u32RemovedMmsi.load();
    if (nIndex < 0 || u32Mmsi != s_AisList.nMMSI) {
        return;
    }
    ais_DeviceInfo *p = nullptr;
    // Chooses the successor: the entry now at the removed index, or the one before it when the
    // last entry went. With targets A, B, C and B removed at index 1, C is at 1 and is selected;
    // with C removed at 2, nothing is there and B at 1 is taken.
    if (nIndex > 0 && T_NAV_bScanAisPoints(nIndex, &p)) {
        s_AisList.nMMSI = p->aisInfo.MMSI;
    } else if (nIndex > 0 && T_NAV_bScanAisPoints(nIndex - 1, &p)) {
        s_AisList.nMMSI = p->aisInfo.MMSI;
    } else if (nIndex == 0 && T_NAV_bScanAisPoints(0, &p)) {
        s_AisList.nMMSI = p->aisInfo.MMSI;
    } else {
        s_AisList.nMMSI = 0;
    }
}

// Probes indices from 0 until one fails, so the count holds only while the caller keeps
// RES_AIS_DATA; it costs one lookup per target plus one.
S32 s32Count()
{
    S32 n = 0;
    ais_DeviceInfo *p = nullptr;
    while (T_NAV_bScanAisPoints(n, &p)) {
        n++;
    }
    return n;
}

// Keeps the highlight on the remembered target; caller holds both locks.
void vFollowMmsi()
{
    // Must come before the search: it replaces the MMSI of a removed target with its successor's,
    // and the search then moves the highlight there.
    vApplyRemoval();
    const S32 nCount = s32Count();
    ais_DeviceInfo *p = nullptr;
    for (S32 i = 0; i < nCount && s_AisList.nMMSI != 0; i++) {
        if (T_NAV_bScanAisPoints(i, &p) && p->aisInfo.MMSI == s_AisList.nMMSI) {
            if (i != s_AisList.nSelIndex) {
                // The page shifts by as much as the target did, which keeps the highlight on the
                // same screen row where possible. With nSelIndex 5, nStartIndex 2 and the target
                // now at 3, the start becomes 2 + 3 - 5 = 0 and the highlight stays on row 3.
                s_AisList.nStartIndex = std::max(0, s_AisList.nStartIndex + i - s_AisList.nSelIndex);
                s_AisList.nSelIndex = i;
            }
            break;
        }
    }
    // Covers a target that was not found while the table shrank: the highlight falls to the last
    // entry, or to 0 when the table is empty.
    if (s_AisList.nSelIndex >= nCount) {
        s_AisList.nSelIndex = std::max(0, nCount - 1);
    }
    s_AisList.nStartIndex = std::min(s_AisList.nStartIndex, s_AisList.nSelIndex);
    // Brings the page down to the highlight: nSelIndex 10 with nStartIndex 2 lies outside rows 2
    // to 9, so the start becomes 3.
    if (s_AisList.nSelIndex >= s_AisList.nStartIndex + AIS_LIST_ROWS) {
        s_AisList.nStartIndex = s_AisList.nSelIndex - AIS_LIST_ROWS + 1;
    }
}

// The tested values do not overlap, so the order of the tests does not matter. Types that no test
// names, which are those below 20, 51, and 90 and above, get unknown_boat_0, so the result is
// never null.
const ICON *pShipIcon(U32 u32Type)
{
    if ((u32Type >= 20 && u32Type <= 29) || u32Type == 33 || u32Type == 34 || u32Type == 38 || u32Type == 39 ||
        (u32Type >= 54 && u32Type <= 59)) {
        return &dredge_boat_0;
    }
    if ((u32Type >= 40 && u32Type <= 49) || u32Type == 53 || (u32Type >= 70 && u32Type <= 89)) {
        return &cargo_boat_0;
    }
    if (u32Type == 30 || u32Type == 37 || (u32Type >= 60 && u32Type <= 69)) {
        return &passenger_boat_0;
    }
    if (u32Type == 50 || u32Type == 52) {
        return &tug_boat_0;
    }
    if (u32Type == 35) {
        return &law_boat_0;
    }
    if (u32Type == 31 || u32Type == 32) {
        return &tow_boat_0;
    }
    return u32Type == 36 ? &sail_boat_0 : &unknown_boat_0;
}

// Draws an 8-bit text (a received name, a number), widened in a Unicode
// language.
void vPutText(BITMAP *pBitmap, S32 x, S32 y, const char *pc, U32 nLang)
{
    POINT at = {x, y};
    G_STRING_vPutNarrow(pBitmap, gCOLOR_pcolColorTable[35], &at, nav_edit::pFont14(nLang), pc);
}

S32 s32TextWidth(const char *pc, U32 nLang)
{
    return static_cast<S32>(G_STRING_u32GetWidthNarrow(nav_edit::pFont14(nLang), pc));
}

// Drops characters from the end of a line (before its "-" with bHyphen)
// until it is at most s32Room wide.
void vFitLine(char *pcLine, bool bHyphen, S32 s32Room, U32 nLang)
{
    size_t len = std::strlen(pcLine);
    while (len > (bHyphen ? 1U : 0U) && s32TextWidth(pcLine, nLang) > s32Room) {
        --len;
        if (bHyphen) {
            // Moves the hyphen one place left over the last letter, then cuts behind it:
            // "ABCDEFGHIJ-" becomes "ABCDEFGHI-". The limit of 1 in the loop condition leaves at
            // least the hyphen itself.
            pcLine[len - 1] = '-';
        }
        pcLine[len] = '\0';
    }
}

// A target's name in the name column, its text line at y, every line at
// most s32Room wide so that no name runs into the MMSI column. A name of up
// to 10 characters that fits stands on the line; any other takes two lines,
// 9 pixels above and 10 below it. The upper line ends with the last whole
// word within the first 10 characters that fits and leaves a lower line
// that fits; a name without such a word breaks after as many of its first
// 10 characters as fit with a "-", and the lower line goes on from there.
// The lower line is cut to fit.
void vDrawName(BITMAP *pBitmap, S32 x, S32 y, S32 s32Room, const char *pcName, U32 nLang)
{
    constexpr size_t LINE = 10;
    char acName[AIS_NAME_CHARS + 1] = {};
    // Copies a fixed number of bytes, so pcName must have AIS_NAME_CHARS readable bytes but needs
    // no end mark; the extra zeroed byte of acName supplies it.
    std::memcpy(acName, pcName, AIS_NAME_CHARS);
    size_t len = std::strlen(acName);
    // Trailing blanks would count towards the length and the width. With them gone, the loops
    // further down that skip blanks always reach a letter or the end mark.
    while (len > 0 && acName[len - 1] == ' ') {
        acName[--len] = '\0';
    }
    if (len <= LINE && s32TextWidth(acName, nLang) <= s32Room) {
        vPutText(pBitmap, x, y, acName, nLang);
        return;
    }
    // Room for ten characters, the hyphen and the end mark.
    char acFirst[LINE + 2] = {};
    size_t next = 0; // where the lower line starts
    // k is the blank that ends a word, tried from the right. It starts at 10, not 9, because a
    // word of exactly ten characters has its blank at index 10. For "NORTHERN STAR II" the first
    // hit is k = 8, giving "NORTHERN" above and "STAR II" below. A hit makes next at least 2, so 0
    // can stand for "no break found".
    for (size_t k = std::min(LINE, len - 1); k > 0 && next == 0; --k) {
        if (acName[k] != ' ' || acName[k - 1] == ' ') {
            continue;
        }
        std::memcpy(acFirst, acName, k);
        acFirst[k] = '\0';
        size_t rest = k + 1;
        while (acName[rest] == ' ') {
            ++rest;
        }
        // A lower line cut to fit would read as another name: the break
        // after 10 characters shows the whole of it instead.
        if (s32TextWidth(acFirst, nLang) <= s32Room && s32TextWidth(acName + rest, nLang) <= s32Room) {
            next = k + 1;
        }
    }
    if (next == 0) {
        const size_t n = std::min(LINE, len);
        std::memcpy(acFirst, acName, n);
        acFirst[n] = '-';
        acFirst[n + 1] = '\0';
        vFitLine(acFirst, true, s32Room, nLang);
        // Counts the letters left before the hyphen after fitting, so the lower line starts with
        // the first letter the upper one had to give up.
        next = std::strlen(acFirst) - 1;
    }
    // Either kind of break can leave next on a blank; skipping it keeps the lower line flush with
    // the upper one.
    while (acName[next] == ' ') {
        ++next;
    }
    char acRest[AIS_NAME_CHARS + 1] = {};
    std::memcpy(acRest, acName + next, len - next);
    vFitLine(acRest, false, s32Room, nLang);
    vPutText(pBitmap, x, y + 9, acFirst, nLang);
    vPutText(pBitmap, x, y - 10, acRest, nLang);
}

} // namespace

// ---- The limits editor.

void T_NAV_EDIT_vAisLimitsSetUp(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    AIS_EDIT &a = s_AisEdit;
    a.eState = AIS_EDIT_CPA;
    a.nPosition = 0;
    // Has to be set before vFormatTexts, which uses it to choose between 8-bit and two-byte text.
    a.nLang = static_cast<U32>(nCurrentLanguage());
    a.bCPADirty = a.bTCPADirty = FALSE;
    // A limit never saved (or since removed) shows as zero, not as what an
    // earlier opening stored.
    a.fCPA = 0.0F;
    a.nTCPA = 0;
    (void)H_DATABASE_bFetchFloat(FCID("SCPA"), &a.fCPA, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("STCP"), &a.nTCPA, nullptr, nullptr);
    // The texts are built before the editor is opened, so its first draw already finds them
    // filled.
    vFormatTexts();
    nav_edit::vOpen(NAV_EDIT_AIS_CPA_LIMIT, &CPA_Limits, nullptr);
}

// Stores the TCPA text as minutes if a digit was changed. T_NAV_vAisLimitsSave calls it with
// RES_NAV_EDIT already held, so it relies on the same task being able to take that mutex again.
void T_NAV_EDIT_vAisLimitsSaveTCPAUsingCheckKey(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    if (s_AisEdit.bTCPADirty) {
        char ac[12];
        vNarrow(s_AisEdit.sTCPA, ac, sizeof ac);
        int nH = 0, nM = 0;
        // The length test makes reading at ac + 3 valid. "%2d" reads decimal whatever the leading
        // zero: "08:05" gives 8 and 5, stored as 8 * 60 + 5 = 485.
        if (std::strlen(ac) >= 5 && std::sscanf(ac, "%2d", &nH) == 1 && std::sscanf(ac + 3, "%2d", &nM) == 1) {
            s_AisEdit.nTCPA = static_cast<U32>(nH * 60 + nM);
            (void)H_DATABASE_bUpdateValueU32(FCID("STCP"), s_AisEdit.nTCPA, P_NORMAL);
        }
    }
}

// Stores whichever limits were changed and then closes the editor. The order matters, as the store
// functions read the texts and flags of the editing session.
void T_NAV_vAisLimitsSave(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    vStoreCpa();
    T_NAV_EDIT_vAisLimitsSaveTCPAUsingCheckKey();
    vCloseLimits();
    nav_edit::vClick(TRUE);
}

// Closes without calling a store function, so text not yet stored is left behind; the next opening
// rebuilds both texts from the database.
void T_NAV_vAisLimitsCancel(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    vCloseLimits();
    nav_edit::vClick(TRUE);
}

namespace nav_edit {

U32 u32AisLimitState() { return s_AisEdit.eState; }
S32 s32AisLimitPosition() { return s_AisEdit.nPosition; }
// Hands out the live buffer, not a copy: its contents follow later key presses, and in a Unicode
// language it holds two-byte characters.
const char *pcAisLimitText(BOOLEAN bCpa) { return bCpa ? s_AisEdit.sCPA : s_AisEdit.sTCPA; }
S32 s32AisListSel() { return s_AisList.nSelIndex; }
S32 s32AisListStart() { return s_AisList.nStartIndex; }
U32 u32AisListMmsi() { return s_AisList.nMMSI; }

// Key handler of the limits editor. TRUE means the key was consumed, even where it did nothing;
// FALSE is returned only for keys other than exit, the check key and the cursor.
BOOLEAN bAisLimitKeys(const MSG_KEY_CHANGE *pMsg)
{
    AIS_EDIT &a = s_AisEdit;
    // Taken before any state change, so the rest of the function judges the key by the state in
    // which it arrived.
    const BOOLEAN bValue = (a.eState == AIS_EDIT_CPA_VALUE || a.eState == AIS_EDIT_TCPA_VALUE) ? TRUE : FALSE;
    if (pMsg->key == KEYBIT_EXIT) {
        // Exit works in two steps: from a digit editor it only goes back to the row, keeping the
        // changed text, and from a row it closes the editor or asks about saving.
        if (bValue) {
            a.eState = a.eState == AIS_EDIT_CPA_VALUE ? AIS_EDIT_CPA : AIS_EDIT_TCPA;
            a.nPosition = 0;
        } else if (a.eState == AIS_EDIT_NONE || (!a.bCPADirty && !a.bTCPADirty)) {
            vCloseLimits();
        } else {
            vAskSave();
        }
        vClick(TRUE);
        return TRUE;
    }
    if (pMsg->key == KEYBIT_FREQUENCY) { // the check key
        // The check key stores the value at once and moves on to the next row. On a row outside a
        // digit editor it is consumed with no click.
        if (a.eState == AIS_EDIT_CPA_VALUE) {
            vStoreCpa();
            a.eState = AIS_EDIT_TCPA;
            a.nPosition = 0;
            vClick(TRUE);
        } else if (a.eState == AIS_EDIT_TCPA_VALUE) {
            T_NAV_EDIT_vAisLimitsSaveTCPAUsingCheckKey();
            a.eState = AIS_EDIT_SAVE;
            a.nPosition = 0;
            vClick(TRUE);
        }
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    const CURSOR_POSITION d = pMsg->cursor;
    if (d != CURSOR_NORTH && d != CURSOR_SOUTH && d != CURSOR_EAST && d != CURSOR_WEST) {
        return TRUE;
    }
    if (bValue) {
        const AIS_EDIT_STATE e = a.eState;
        if (d == CURSOR_NORTH) {
            T_NAV_vAisLimitsUp(e, 1);
        } else if (d == CURSOR_SOUTH) {
            T_NAV_vAisLimitsUp(e, -1);
        } else if (d == CURSOR_EAST) {
            T_NAV_vAisLimitsRight(e);
        } else {
            T_NAV_vAisLimitsLeft(e);
        }
        // A key message with a count above 1 still moves the cursor or changes the digit, but
        // makes no click.
        if (pMsg->count <= 1) {
            vClick(TRUE);
        }
        return TRUE;
    }
    BOOLEAN bGood = TRUE;
    // Row navigation. East opens a row's value, or asks about saving on the last row. South goes
    // down and is refused only on SAVE; from TCPA and SAVE both north and west go up.
    switch (a.eState) {
    case AIS_EDIT_CPA:
        if (d == CURSOR_EAST) {
            a.eState = AIS_EDIT_CPA_VALUE;
            a.nPosition = 0;
        } else if (d == CURSOR_SOUTH) {
            a.eState = AIS_EDIT_TCPA;
            a.nPosition = 0;
        }
        break;
    case AIS_EDIT_TCPA:
        if (d == CURSOR_EAST) {
            a.eState = AIS_EDIT_TCPA_VALUE;
            a.nPosition = 0;
        } else if (d == CURSOR_SOUTH) {
            a.eState = AIS_EDIT_SAVE;
            a.nPosition = 0;
        } else {
            a.eState = AIS_EDIT_CPA;
        }
        break;
    case AIS_EDIT_SAVE:
        if (d == CURSOR_EAST) {
            vAskSave();
        } else if (d == CURSOR_SOUTH) {
            bGood = FALSE;
        } else {
            a.eState = AIS_EDIT_TCPA;
        }
        break;
    default:
        break;
    }
    vClick(bGood);
    return TRUE;
}

// Draws the title bar, the three rows and, while a value is edited, the digit box on top. Heights
// count upwards from the bottom of the bitmap.
void vAisLimitRender(BITMAP *pBitmap)
{
    const AIS_EDIT &a = s_AisEdit;
    COLOR *const c = gCOLOR_pcolColorTable;
    constexpr U32 WIDTH = 410;
    const S32 x0 = s32DialogLeft(WIDTH);
    POINT at = {x0, 239};
    G_BOX_vDrawFilled(pBitmap, c[239], &at, WIDTH, 40);
    G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, 40);
    POINT l1 = {x0 + 1, 240}, l2 = {x0 + static_cast<S32>(WIDTH) - 2, 240};
    G_LINE_vDraw(pBitmap, c[236], &l1, &l2);
    const G_TEXT title(*pTitle(), a.nLang);
    POINT t = {x0 + (static_cast<S32>(WIDTH) - static_cast<S32>(G_STRING_u32GetWidth(pBold17(a.nLang), title))) / 2,
               251};
    G_STRING_vPut(pBitmap, c[35], &t, pBold17(a.nLang), title);
    at = {x0, 75};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, WIDTH, 164);
    G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, 164);
    const ARRAY_OF_STRING_PTRS *apLabel[] = {&CPA, &TCPA, &Save};
    // Runs parallel to apLabel, so entry k of both must describe the same row. The _VALUE states
    // are absent, so no row is highlighted while a digit box is open.
    const AIS_EDIT_STATE aeRow[] = {AIS_EDIT_CPA, AIS_EDIT_TCPA, AIS_EDIT_SAVE};
    for (S32 k = 0; k < 3; k++) {
        // Rows are 54 pixels high and counted from the top: k = 0, 1, 2 give bottoms of 185, 131
        // and 77, all inside the body that starts at 75.
        const S32 bottom = 238 - 54 * (k + 1) + 1;
        POINT label = {x0 + 11, bottom + 20};
        G_STRING_vPut(pBitmap, c[35], &label, pFont17(a.nLang), G_TEXT(*apLabel[k], a.nLang));
        if (k < 2) {
            POINT s = {x0 + 11, bottom}, e = {x0 + 399, bottom};
            G_LINE_vDraw(pBitmap, c[236], &s, &e);
        }
        if (a.eState == aeRow[k]) {
            const POINT f = {x0 + 1, bottom};
            T_NAV_EDIT_vDrawBoldBox(pBitmap, c[241], &f, WIDTH - 2, 54, 3);
            const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
            const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&OV_Zanto_Action_Arrow));
            const POINT arr = {x0 + 406 - w - 4, bottom + (54 - h) / 2};
            G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &arr);
        }
    }
    if (a.eState != AIS_EDIT_CPA_VALUE && a.eState != AIS_EDIT_TCPA_VALUE) {
        return;
    }
    // The text being edited, one character per 32-pixel cell on the menu
    // system's dialog box.
    const BOOLEAN bCpa = a.eState == AIS_EDIT_CPA_VALUE ? TRUE : FALSE;
    const G_TEXT titleBox(bCpa ? CPA : TCPA, a.nLang);
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, titleBox, G_TEXT(), bWide(a.nLang) ? arialuni_size19_font_def_ptr
                                                                         : myriad_pro_bold_size19_font_def_ptr,
                                    G_TEXT(), G_TEXT(), JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, FALSE, FALSE, TRUE,
                                    350);
    const char *p = bCpa ? a.sCPA : a.sTCPA;
    const S32 nChars = static_cast<S32>(u32TextLen(p) / u32CharBytes());
    // The 350 is the width passed to the dialog call above. Cells, highlight and key hint are
    // placed from it, so these numbers must change together.
    const S32 boxLeft = (static_cast<S32>(pBitmap->pixels_wide) - 350) / 2;
    // Centres the cells: seven characters take 224 pixels and start 63 into the box, five take 160
    // and start 95 in.
    const S32 cellsLeft = boxLeft + (350 - 32 * nChars) / 2;
    const S32 y = static_cast<S32>(pBitmap->pixels_high) / 2 - 4;
    for (S32 i = 0; i < nChars; i++) {
        // Zeroed so that one character of either width is followed by a complete end mark.
        char acOne[4] = {};
        const S32 n = i * static_cast<S32>(u32CharBytes());
        std::memcpy(acOne, p + n, u32CharBytes());
        // Compares byte offsets, since nPosition is one; comparing with i would mark the wrong
        // cell in two-byte text.
        const BOOLEAN bAt = n == a.nPosition ? TRUE : FALSE;
        if (bAt) {
            const POINT hl = {cellsLeft + 32 * i + 1, y - 8};
            G_ICON_vPut(pBitmap, &OV_Zanto_Text_Editor_Highlight, &hl);
        }
        const G_TEXT one = textMadeIn(acOne, a.nLang);
        const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pBold17(a.nLang), one));
        POINT ch = {cellsLeft + 32 * i + (32 - w) / 2, y};
        G_STRING_vPut(pBitmap, c[bAt ? 32 : 35], &ch, pBold17(a.nLang), one);
    }
    const POINT key = {boxLeft + 149, y - 40};
    G_ICON_vPut(pBitmap, &OV_Zanto_Text_Editor_CheckKey, &key);
    const G_TEXT press(Press, a.nLang);
    POINT pressAt = {boxLeft + 146 - static_cast<S32>(G_STRING_u32GetWidth(pFont17(a.nLang), press)), y - 34};
    G_STRING_vPut(pBitmap, c[35], &pressAt, pFont17(a.nLang), press);
    POINT save = {boxLeft + 203, y - 34};
    G_STRING_vPut(pBitmap, c[35], &save, pFont17(a.nLang), G_TEXT(To_Save, a.nLang));
}

} // namespace nav_edit

// ---- The target list.

BOOLEAN T_NAV_vAisTargetListSetup(void)
{
    // A setting that cannot be fetched counts as switched off, and the list is then refused.
    BOOLEAN bAis = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, nullptr, nullptr) || !bAis) {
        return FALSE;
    }
    L_MUTEX_Hold edit(RES_NAV_EDIT);
    {
        L_MUTEX_Hold ais(RES_AIS_DATA);
        ais_DeviceInfo *p = nullptr;
        // With no targets the function returns before it touches the selection or the open flag.
        if (!T_NAV_bScanAisPoints(0, &p)) {
            return FALSE;
        }
        s_AisList.nSelIndex = 0;
        s_AisList.nStartIndex = 0;
        s_AisList.nMMSI = p->aisInfo.MMSI;
        s_AisList.nLang = static_cast<U32>(nCurrentLanguage());
    }
    // Discards a report left from an earlier opening, and does so before the open flag is set; the
    // other way round, a removal reported in between would be wiped out.
    s_nRemovedIndex.store(-1);
    s_bListOpen.store(TRUE);
    nav_edit::vOpen(NAV_AIS_LIST, nullptr, T_NAV_vAisRenderTargetList);
    return TRUE;
}

// Leaves a note of the removal for vApplyRemoval using atomics alone. While the list is closed
// there is no highlight to keep, so the report is dropped.
void nav_edit::vNoteTargetRemoved(U32 nMMSI, S32 nIndex)
{
    if (!s_bListOpen.load()) {
        return;
    }
    // The MMSI goes in before the index, because the index is what marks the report as pending; a
    // reader that sees the new index then also finds the MMSI belonging to it.
    s_u32RemovedMmsi.store(nMMSI);
    s_nRemovedIndex.store(nIndex);
}

namespace {

// Moves the chart cursor onto a target; caller holds RES_AIS_DATA.
BOOLEAN bCursorToAisPoint(const ais_DeviceInfo *pInfo)
{
    POINT boat{};
    float fHeading = 0.0F;
    // Needs a boat position, a heading from either of two entries (the second is tried only if the
    // first fails) and a valid target position. If one is missing it returns FALSE with the cursor
    // untouched.
    if (!nav_task::bBoatPosition(&boat) ||
        (!H_DATABASE_bFetchFloat(FCID("IHDC"), &fHeading, nullptr, nullptr) &&
         !H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, nullptr, nullptr)) ||
        !pInfo->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) {
        return FALSE;
    }
    POSITION pos{};
    pos.lat = pInfo->aisInfo.Latitude;
    pos.lon = pInfo->aisInfo.Longitude;
    POINT target{};
    (void)nv_DegrToMeter(&pos, &target);
    BOOLEAN bActive = FALSE;
    // An entry that cannot be fetched counts as inactive. The cursor is activated before the new
    // position is published.
    if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) || !bActive) {
        T_NAV_vMakeCursorActive();
    }
    nav_task::vPublishCursorAt(target, boat, fHeading);
    return TRUE;
}

} // namespace

namespace nav_edit {

// Key handler of the list; it consumes every key. It takes only RES_AIS_DATA itself, so the caller
// must already hold RES_NAV_EDIT, which guards s_AisList.
BOOLEAN bAisListKeys(const MSG_KEY_CHANGE *pMsg)
{
    AIS_LIST &l = s_AisList;
    if (pMsg->key == KEYBIT_EXIT) {
        s_bListOpen.store(FALSE);
        T_NAV_EDIT_vResetState();
        vClick(TRUE);
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        vClick(FALSE);
        return TRUE;
    }
    BOOLEAN bGood = TRUE;
    {
        L_MUTEX_Hold lock(RES_AIS_DATA);
        // Brings the index up to date before the move. If the selected target has slid from 4 to 3
        // since the last draw, south has to go to 4, not 5.
        vFollowMmsi();
        const S32 nCount = s32Count();
        ais_DeviceInfo *p = nullptr;
        switch (pMsg->cursor) {
        case CURSOR_NORTH:
            if (l.nSelIndex <= 0) {
                bGood = FALSE;
            } else {
                l.nSelIndex--;
                l.nStartIndex = std::min(l.nStartIndex, l.nSelIndex);
            }
            break;
        case CURSOR_SOUTH:
            if (l.nSelIndex + 1 >= nCount) {
                bGood = FALSE;
            } else {
                l.nSelIndex++;
                // The page scrolls only when the highlight leaves its last row: with nStartIndex
                // 0, moving to 8 makes the start 1, while moving to 7 leaves it.
                if (l.nSelIndex > l.nStartIndex + AIS_LIST_ROWS - 1) {
                    l.nStartIndex++;
                }
            }
            break;
        case CURSOR_EAST:
            s_bListOpen.store(FALSE);
            T_NAV_EDIT_vResetState();
            T_MENU_vRemoveMenus();
            // The index is looked up again under the lock still held since vFollowMmsi, so it
            // names the target that was highlighted. With an empty table nothing is moved.
            if (T_NAV_bScanAisPoints(l.nSelIndex, &p)) {
                bGood = bCursorToAisPoint(p);
            }
            break;
        case CURSOR_WEST:
            bGood = FALSE;
            break;
        default:
            break;
        }
        // Records which target the highlight is on after the move; without this the next
        // vFollowMmsi would pull it back to the old one. The state test limits this to a list that
        // is still open.
        if (nav_edit::eState() == NAV_AIS_LIST && T_NAV_bScanAisPoints(l.nSelIndex, &p)) {
            l.nMMSI = p->aisInfo.MMSI;
        }
    }
    vClick(bGood);
    return TRUE;
}

} // namespace nav_edit

void T_NAV_vAisRenderTargetList(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    L_MUTEX_Hold edit(RES_NAV_EDIT);
    // The list may have been closed while this draw waited for the mutex.
    if (nav_edit::eState() != NAV_AIS_LIST) {
        return;
    }
    {
        L_MUTEX_Hold lock(RES_AIS_DATA);
        vFollowMmsi();
        const AIS_LIST &l = s_AisList;
        const U32 nLang = l.nLang;
        COLOR *const c = gCOLOR_pcolColorTable;
        const S32 x0 = static_cast<S32>(T_INFO_u32XOrigin());
        // Centres the 640-pixel list between x0 and 800: x0 = 0 gives 80 and x0 = 100 gives 130.
        const S32 left = x0 + (160 - x0) / 2;
        const S32 top = static_cast<S32>(pBitmap->pixels_high);
        const S32 nCount = s32Count();
        constexpr U32 WIDTH = 640;
        constexpr S32 ROWH = 47;
        // 416 holds the 36-pixel header and eight rows of 47 (376), with 4 to spare; a list longer
        // than a page gets 24 more for the footer.
        const S32 bodyH = nCount > AIS_LIST_ROWS ? 440 : 416;

        POINT at = {left, top - 40};
        G_BOX_vDrawFilled(pBitmap, c[239], &at, WIDTH, 40);
        G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, 40);
        const G_TEXT title(AIS_List, nLang);
        const S32 wTitle = static_cast<S32>(G_STRING_u32GetWidth(nav_edit::pBold17(nLang), title));
        POINT t = {left + (static_cast<S32>(WIDTH) - wTitle) / 2, top - 28};
        G_STRING_vPut(pBitmap, c[35], &t, nav_edit::pBold17(nLang), title);
        at = {left, top - 40 - bodyH};
        G_BOX_vDrawFilled(pBitmap, c[237], &at, WIDTH, static_cast<U32>(bodyH));
        G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, static_cast<U32>(bodyH));

        // Left edges of the columns, measured from the list's own left edge. Headings, dividers
        // and cells all use them, so a column is moved by changing one number here.
        static const S32 as32Col[] = {0, 159, 275, 416, 475, 548};
        const ARRAY_OF_STRING_PTRS *apTitle[] = {&Info_Name, &MMSI, &Last_Message, &COG, &Speed, &TCPA};
        const S32 headerY = top - 65;
        for (U32 i = 0; i < 6; i++) {
            T_INFO_vDrawText(pBitmap, left + as32Col[i] + (i == 0 ? 52 : 10), headerY,
                             const_cast<const char *(*)[27]>(reinterpret_cast<const char *const (*)[27]>(apTitle[i])),
                             nav_edit::pFont14(nLang), nLang);
            if (i > 0) {
                POINT s = {left + as32Col[i], top - 40 - bodyH + 1}, e = {left + as32Col[i], top - 41};
                G_LINE_vDraw(pBitmap, c[236], &s, &e);
            }
        }
        const S32 rowsTop = top - 76;
        POINT hs = {left + 1, rowsTop}, he = {left + static_cast<S32>(WIDTH) - 2, rowsTop};
        G_LINE_vDraw(pBitmap, c[236], &hs, &he);
        for (S32 r = 0; r < AIS_LIST_ROWS; r++) {
            ais_DeviceInfo *p = nullptr;
            const S32 idx = l.nStartIndex + r;
            // The first index without a target ends the page, leaving the remaining rows blank.
            if (!T_NAV_bScanAisPoints(idx, &p)) {
                break;
            }
            const aisTargetINFO &i = p->aisInfo;
            const S32 bottom = rowsTop - ROWH * (r + 1);
            const S32 textY = bottom + 18;
            POINT s = {left + 1, bottom}, e = {left + static_cast<S32>(WIDTH) - 2, bottom};
            G_LINE_vDraw(pBitmap, c[236], &s, &e);
            const ICON *pIcon = pShipIcon(i.ShipType);
            const POINT ic = {left + 6, bottom + (ROWH - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2};
            G_ICON_vPut(pBitmap, pIcon, &ic);
            if (i.validityFlag[NAME_FLAG_INDEX]) {
                // Three pixels short of the MMSI column's line.
                vDrawName(pBitmap, left + 52, textY, as32Col[1] - 52 - 3, reinterpret_cast<const char *>(i.Name),
                          nLang);
            }
            char ac[32];
            std::snprintf(ac, sizeof ac, "%lu", static_cast<unsigned long>(i.MMSI));
            vPutText(pBitmap, left + as32Col[1] + 10, textY, ac, nLang);
            char acTime[24] = {}, acDate[24] = {};
            T_INFO_vFormatTimeAscii(static_cast<time_t>(p->ReceiveLastTime), TRUE, TRUE, acTime, acDate, nullptr, FALSE);
            vPutText(pBitmap, left + as32Col[2] + 10, textY, acTime, nLang);
            // The self-comparison is false only for NaN, which is left blank. The clamp bounds the
            // number of digits, so even an infinite value fits the buffer.
            if (i.validityFlag[COG_FLAG_INDEX] && i.Cog == i.Cog) {
                std::snprintf(ac, sizeof ac, "%.0f", std::clamp(i.Cog, -1e6, 1e6));
                vPutText(pBitmap, left + as32Col[3] + 10, textY, ac, nLang);
            }
            if (i.validityFlag[SOG_FLAG_INDEX] && i.Sog == i.Sog) {
                std::snprintf(ac, sizeof ac, "%3.1f", std::clamp(i.Sog, -1e6, 1e6));
                vPutText(pBitmap, left + as32Col[4] + 10, textY, ac, nLang);
            }
            // Zero, negative and NaN values all fail this test and leave the column empty.
            if (i.TCPA > 0.0) {
                // Far-off approaches keep within the column (999:59 at most).
                const U32 u32Min = static_cast<U32>(std::min(i.TCPA, 59999.0));
                // The fraction of a minute was already cut off by the cast: 75.5 gives 75 and is
                // shown as "01:15".
                std::snprintf(ac, sizeof ac, "%02u:%02u", static_cast<unsigned>(u32Min / 60),
                              static_cast<unsigned>(u32Min % 60));
                vPutText(pBitmap, left + as32Col[5] + 10, textY, ac, nLang);
            }
            if (idx == l.nSelIndex) {
                const POINT f = {left + 1, bottom};
                T_NAV_EDIT_vDrawBoldBox(pBitmap, c[241], &f, WIDTH - 2, ROWH, 3);
                const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
                const POINT arr = {left + static_cast<S32>(WIDTH) - 5 - w,
                                   bottom + (ROWH - static_cast<S32>(G_ICON_u32GetHeight(&OV_Zanto_Action_Arrow))) / 2};
                G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &arr);
            }
        }
        if (nCount > AIS_LIST_ROWS) {
            const S32 footTop = top - 40 - bodyH + 24;
            POINT s = {left + 1, footTop}, e = {left + static_cast<S32>(WIDTH) - 2, footTop};
            G_LINE_vDraw(pBitmap, c[236], &s, &e);
            // The arrows show where the highlight can still go: only down from the first target,
            // only up from the last, otherwise both ways.
            const ICON *pFoot = l.nSelIndex == 0               ? &OV_Zanto_Footer_Down
                                : l.nSelIndex >= nCount - 1    ? &OV_Zanto_Footer_Up
                                                               : &OV_Zanto_Footer_Both;
            const POINT f = {left + (static_cast<S32>(WIDTH) - static_cast<S32>(G_ICON_u32GetWidth(pFoot))) / 2,
                             footTop - 22};
            G_ICON_vPut(pBitmap, pFoot, &f);
        }
    }
}
