// The edit window engine: stepping values, the keys that move between rows
// and characters, the drawing of the window and its character editor, and
// the save, cancel and "Save Changes?" paths every dialog of the window
// shares. Keys arrive on the navigation task under the window's lock; the
// drawing runs on the view task under RES_NAV_DATA; the answers of
// "Save Changes?" come through the window's confirmation relay.
#include "t_nav_group_edit.h"

#include <algorithm>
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
#include "item_priority.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "shell_hooks.h"
#include "t_info.h"
#include "t_messagebox.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"
#include "u_dialog.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): edited settings and the default group at P_NORMAL (a
// test-mode owner is meant to win); links changed and route records written back are ones the window read from
// the store, refused only when already as wanted.

NAV_EDIT_ENGINE_STATE g_tNavEdit{};

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;
NAV_EDIT_ENGINE_STATE &E = g_tNavEdit;


// The leading blank lets a digit position be emptied: forward from '9' wraps to the blank, and
// forward from the blank gives '0'.
const char table00[] = " 0123456789";
const char table01[] = "01";
const char table03[] = "0123";
const char table05[] = "012345";
const char table07[] = "01234567";
const char table09[] = "0123456789";

bool bWide() { return U_WSTRING_bIsUnicodeLanguage() != FALSE; }

// Gives the ring of characters for one mask letter. The result is null for a letter without a
// table, and u16TableStep measures the table with strlen, so callers pass on just the letters that
// have a case here.
const char *pcTable(char cMask)
{
    switch (cMask) {
    case EDIT_TYPE_00: return table00;
    case EDIT_TYPE_01: return table01;
    case EDIT_TYPE_03: return table03;
    case EDIT_TYPE_05: return table05;
    case EDIT_TYPE_07: return table07;
    case EDIT_TYPE_09: return table09;
    case EDIT_TYPE_CHAR: return T_NAV_GROUP_pcEditAlphabet();
    default: return nullptr;
    }
}

U16 u16TableStep(const char *pcTableText, U16 u16Old, bool bForward)
{
    const U32 L = static_cast<U32>(std::strlen(pcTableText));
    // Zero is kept away from strchr, which would match the table's terminator and give an index
    // equal to L. A code above 0xFF is turned down as well, because strchr compares one byte:
    // 0x0141 would otherwise pass as 'A' (0x41).
    const char *pcAt = u16Old == 0 ? nullptr : std::strchr(pcTableText, static_cast<int>(u16Old));
    if (pcAt == nullptr || u16Old > 0xFF) {
        return static_cast<U8>(T_NAV_GROUP_pcEditAlphabet()[0]);
    }
    const U32 i = static_cast<U32>(pcAt - pcTableText);
    // Both directions wrap, and adding L - 1 instead of subtracting 1 keeps the unsigned index
    // from going below zero. With "0123", L is 4: '3' forward is (3 + 1) % 4 = 0, giving '0', and
    // '0' backward is (0 + 3) % 4 = 3, giving '3'.
    return static_cast<U8>(pcTableText[bForward ? (i + 1) % L : (i + L - 1) % L]);
}

// The first character of a direction text (8-bit) or its first 16-bit code.
U16 u16DirectionCode(const char *const *ppText)
{
    const char *pc = U_LANG_pcText(ppText);
    if (bWide()) {
        return static_cast<U16>((static_cast<U8>(pc[0]) << 8) | static_cast<U8>(pc[1]));
    }
    return static_cast<U8>(pc[0]);
}

// There are just two values, so the step direction plays no part. A character that is neither
// letter of the current language becomes 0 in a 16-bit language and stays as it is in an 8-bit
// one.
U16 u16SwapHemisphere(U16 u16Old, const char *const *ppA, const char *const *ppB)
{
    const U16 a = u16DirectionCode(ppA);
    const U16 b = u16DirectionCode(ppB);
    if (u16Old == a) {
        return b;
    }
    if (u16Old == b) {
        return a;
    }
    return bWide() ? 0 : u16Old;
}

// Steps the type code at the head of a waypoint name. Forward, the codes run 0xFDD0, 0xFDD1,
// 0xFDD3 and on to 0xFDED, then 0xFDFF, then round to 0xFDD0; 0xFDD2 is passed over. A code
// outside 0xFDD0 to 0xFDFF, such as an ordinary letter, enters at 0xFDD0 going forward and at
// 0xFDED going backward.
U16 u16MixedStep(U16 u16Old, bool bForward)
{
    if (u16Old < 0xFDD0 || u16Old > 0xFDFE) {
        if (u16Old != 0xFDFF) {
            return bForward ? 0xFDD0 : 0xFDED;
        }
    }
    if (bForward) {
        if (u16Old == 0xFDD1) {
            return 0xFDD3;
        }
        if (u16Old >= 0xFDED && u16Old <= 0xFDFD) {
            return 0xFDFF;
        }
        if (u16Old >= 0xFDFE) {
            return 0xFDD0;
        }
        return static_cast<U16>(u16Old + 1);
    }
    if (u16Old == 0xFDD0) {
        return 0xFDFF;
    }
    if (u16Old == 0xFDD3) {
        return 0xFDD1;
    }
    return static_cast<U16>(u16Old - 1);
}

// ---- Rows and characters.

int iCurrentRow(const POPUP_EDIT_WINDOW *pW)
{
    // The selection lives in the rows themselves: highlight is -1 on a row that is not current, 0
    // when the row is current as a whole, and n > 0 when the cursor stands on character n - 1. The
    // list ends at the first row with a null name. The result is -1 when no row is current.
    for (int i = 0; pW->pEditFields[i].name != nullptr; ++i) {
        if (pW->pEditFields[i].highlight >= 0) {
            return i;
        }
    }
    return -1;
}

// Both the opening of the window and the row search in vMoveRow go by this test, so a row that
// turns inactive while the window is open is passed over from the next key on.
bool bSelectable(const EDIT_FIELD &f)
{
    return f.type != EDIT_TYPE_STATIC && !f.bDisabled && !f.bInactive;
}

// Rows whose whole value is the single byte value_string[0], an index and not text. They stay one
// byte in a 16-bit language too, and East and West step them directly instead of moving a cursor.
bool bOneValue(const EDIT_FIELD &f)
{
    return f.type == EDIT_TYPE_ICON_ARRAY || f.type == EDIT_TYPE_COLOR || f.type == EDIT_TYPE_TRACKSTYLE ||
           (f.type == EDIT_TYPE_STRING_LIST && f.highlight == 0);
}

// The mask gives the kind of each character position. A blank marks a position the cursor skips,
// such as a fixed separator, and a missing or too short mask reads as blanks, so this can be asked
// about any position.
char cMaskAt(const EDIT_FIELD &f, U32 u32Pos)
{
    if (f.candidate_mask == nullptr || u32Pos >= std::strlen(f.candidate_mask)) {
        return ' ';
    }
    return f.candidate_mask[u32Pos];
}

// Tells names from numbers and other stepped values. vEast and vWest use it when the cursor runs
// off the end of a row: in a text the cursor just wraps, while in other rows the character it
// lands on is stepped too. An empty mask does not count as text.
bool bTextMask(const EDIT_FIELD &f)
{
    if (f.candidate_mask == nullptr || f.candidate_mask[0] == 0) {
        return false;
    }
    for (const char *pc = f.candidate_mask; *pc != 0; ++pc) {
        if (*pc != EDIT_TYPE_CHAR && *pc != EDIT_TYPE_CHAR_U && *pc != EDIT_TYPE_MIXED_CHAR) {
            return false;
        }
    }
    return true;
}

// In a 16-bit language a text position takes two bytes, high byte first, so position 3 is read
// from bytes 6 and 7. Icon and one-value rows are read as single bytes in any language. The
// position is not checked against string_len; callers keep it in range.
U16 u16CharAt(const EDIT_FIELD &f, U32 u32Pos)
{
    const U8 *p = reinterpret_cast<const U8 *>(f.value_string);
    if (bWide() && f.type != EDIT_TYPE_ICON && !bOneValue(f)) {
        return static_cast<U16>((p[2 * u32Pos] << 8) | p[2 * u32Pos + 1]);
    }
    return p[u32Pos];
}

// Must use the same layout test as u16CharAt, or a stepped character would be written to a
// different place from the one it was read from. In an 8-bit row the high byte of the value is
// dropped.
void vSetCharAt(EDIT_FIELD &f, U32 u32Pos, U16 u16Value)
{
    U8 *p = reinterpret_cast<U8 *>(f.value_string);
    if (bWide() && f.type != EDIT_TYPE_ICON && !bOneValue(f)) {
        p[2 * u32Pos] = static_cast<U8>(u16Value >> 8);
        p[2 * u32Pos + 1] = static_cast<U8>(u16Value);
        return;
    }
    p[u32Pos] = static_cast<U8>(u16Value);
}

// A NUL met by the cursor becomes a space followed by the end of the text.
void vPadAt(EDIT_FIELD &f, U32 u32Pos)
{
    const char cMask = cMaskAt(f, u32Pos);
    if ((cMask == EDIT_TYPE_CHAR || cMask == EDIT_TYPE_CHAR_U) && u16CharAt(f, u32Pos) == 0) {
        vSetCharAt(f, u32Pos, 0x20);
        // The new end goes one past the blank and may land on index string_len, so value_string
        // needs room for string_len + 1 characters. With string_len 6 and the cursor on position
        // 5, the blank goes to 5 and the terminator to 6.
        if (u32Pos + 1 <= f.string_len) {
            vSetCharAt(f, u32Pos + 1, 0);
        }
    }
}

void vStepRow(POPUP_EDIT_WINDOW *pW, EDIT_FIELD &f, bool bForward)
{
    // highlight counts from 1 inside a row, so highlight 3 means position 2. A one-value row uses
    // position 0 whatever its highlight.
    const U32 u32Pos = bOneValue(f) ? 0 : static_cast<U32>(f.highlight > 0 ? f.highlight - 1 : 0);
    // The kind of step comes from the mask letter at the position, not from the row's type, so one
    // row can mix digit ranges. One-value rows need their kind as the first mask letter for the
    // same reason.
    const auto eType = static_cast<GROUP_MGR_EDIT_TYPE>(static_cast<U8>(cMaskAt(f, u32Pos)));
    const U16 u16New = T_NAV_GROUP_cEditWindowStepValue(&f, u16CharAt(f, u32Pos), eType, bForward ? TRUE : FALSE);
    vSetCharAt(f, u32Pos, u16New);
    pW->bDirty = TRUE;
    // Runs after the new character is stored, so the hook sees the changed row and can adjust
    // other rows to it.
    if (f.pHookDataFunc != nullptr) {
        f.pHookDataFunc(pW);
    }
}

// The colour row of the track dialogs (index 3) exists only for a style
// drawn as a line or small dots.
void vTrackStyleRule(POPUP_EDIT_WINDOW *pW, const EDIT_FIELD &f)
{
    if (f.type != EDIT_TYPE_TRACKSTYLE) {
        return;
    }
    EDIT_FIELD *a = pW->pEditFields;
    // The list is walked name by name because it may end before index 3; a shorter list has no
    // colour row to switch. The style is then read from row 2 and steps through 0 to 3, so style 0
    // is the one that makes the colour row inactive.
    if (a[0].name == nullptr || a[1].name == nullptr || a[2].name == nullptr || a[3].name == nullptr) {
        return;
    }
    const U8 u8Style = static_cast<U8>(a[2].value_string[0]);
    a[3].bInactive = (u8Style >= 1 && u8Style <= 3) ? FALSE : TRUE;
}

// Has the dialog take its row texts into its data. FALSE means the dialog refused them, and
// callers then leave the window open. The lock is taken here, for the key paths; the answers of
// "Save Changes?" call the dialog's function directly.
BOOLEAN bUpdateLocked(POPUP_EDIT_WINDOW *pW)
{
    if (pW->pUpdateDataFunc == nullptr) {
        return TRUE;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const BOOLEAN bOk = pW->pUpdateDataFunc(pW);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return bOk;
}

// bLocked asks this function to take RES_NAV_DATA around the destroy call; it does not say that
// the lock is already held. S.pPopupWindow keeps pointing at the closed window, which is why the
// confirmation handlers test bActive before using it.
void vClose(POPUP_EDIT_WINDOW *pW, bool bLocked)
{
    if (pW->parent.pDestoryFunc != nullptr) {
        if (bLocked) {
            (void)L_MUTEX_LockWait(RES_NAV_DATA);
        }
        pW->parent.pDestoryFunc(&pW->parent);
        if (bLocked) {
            (void)L_MUTEX_Unlock(RES_NAV_DATA);
        }
    }
    pW->parent.bActive = FALSE;
    E.bMarkFlag = FALSE;
}

// The save of the action row (and of key bit 0x80): FALSE when refused.
bool bSaveFromKeys(POPUP_EDIT_WINDOW *pW)
{
    // The rows are taken over first, because pSaveFunc works from pData and not from the row
    // texts. A refusal returns before anything is saved or closed. A dialog without a save
    // function skips both steps and just closes.
    if (pW->pSaveFunc != nullptr) {
        if (!bUpdateLocked(pW)) {
            return false;
        }
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        pW->pSaveFunc(pW->pData, pW->u32Index);
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    vClose(pW, true);
    return true;
}

void vWriteCounter(FOURCHARID fcid, S32 s32Value)
{
    (void)H_DATABASE_bUpdateValueS32(fcid, s32Value, P_NORMAL);
}

// The default name drawn for a new item goes back when its dialog is left.
void vRollBackCounters(void)
{
    // Handles at most one flag per call, group before waypoint before route. The flag is cleared
    // along with the write, so leaving again does not put the old number back a second time. A new
    // route has no counter to restore here, just its flag to clear.
    if (E.bNewGroupCreated == 1) {
        E.bNewGroupCreated = 0;
        vWriteCounter(FCID("SGID"), E.s32OldGroupCount2Name);
    } else if (E.bNewWaypointCreated == 1) {
        E.bNewWaypointCreated = 0;
        vWriteCounter(FCID("SWID"), T_NAV_GROUP_s32OldWaypointCount2Name());
    } else if (E.bNewRouteCreated == 1) {
        E.bNewRouteCreated = 0;
    }
}

void vEngagedExit(POPUP_EDIT_WINDOW *pW, EDIT_FIELD &f)
{
    // A refused text keeps the row engaged with the cursor where it was, so the user can correct
    // it. Otherwise the row is current as a whole again and North and South move between rows.
    if (!bUpdateLocked(pW)) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    f.highlight = 0;
    E.bEditMenuChange = FALSE;
    T_NAV_GROUP_vClick(TRUE);
}

void vExit(POPUP_EDIT_WINDOW *pW, EDIT_FIELD &f)
{
    // Exit works in two stages: while a row is being edited it ends that edit and keeps the window
    // open, and the next Exit leaves the window.
    if (E.bEditMenuChange) {
        vEngagedExit(pW, f);
        return;
    }
    if (pW->bDirty) {
        // With unsaved changes the window stays active behind the question, and the two handlers
        // stored here finish the job once it is answered. They are set before the message goes up
        // so that an answer finds them in place.
        S.pfnNavConfYes = T_NAV_GROUP_vEditWindowSaveAndExit;
        S.pfnNavConfNo = T_NAV_GROUP_vEditWindowCancelAndExit;
        T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Save_Changes), T_NAV_GROUP_vNavConfNo,
                                                T_NAV_GROUP_vNavConfYes, TRUE, 0);
    } else {
        if (pW->pCancelFunc != nullptr) {
            pW->pCancelFunc(pW->u32Index);
        }
        vClose(pW, true);
    }
    vRollBackCounters();
    T_NAV_GROUP_vClick(TRUE);
}

void vMoveRow(POPUP_EDIT_WINDOW *pW, int iRow, bool bUp)
{
    EDIT_FIELD *a = pW->pEditFields;
    int iTo = -1;
    if (bUp) {
        for (int i = iRow - 1; i >= 0; --i) {
            if (bSelectable(a[i])) {
                iTo = i;
                break;
            }
        }
    } else {
        for (int i = iRow + 1; a[i].name != nullptr; ++i) {
            if (bSelectable(a[i])) {
                iTo = i;
                break;
            }
        }
    }
    // The rows do not wrap: with no selectable row further on, the selection stays put and the key
    // is refused.
    if (iTo < 0) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    // The two writes go together: one row gives up the selection and another takes it, so
    // iCurrentRow keeps finding exactly one current row.
    a[iRow].highlight = -1;
    a[iTo].highlight = 0;
    T_NAV_GROUP_vClick(TRUE);
}

void vEast(POPUP_EDIT_WINDOW *pW, EDIT_FIELD &f)
{
    if (f.type == EDIT_TYPE_SAVE) {
        T_NAV_GROUP_vClick(bSaveFromKeys(pW) ? TRUE : FALSE);
        return;
    }
    // On one-value rows East steps backward and West forward.
    if (bOneValue(f)) {
        vStepRow(pW, f, false);
        vTrackStyleRule(pW, f);
        T_NAV_GROUP_vClick(TRUE);
        return;
    }
    // highlight is one more than the current position, so it is already the index of the next one.
    // With a blank in the mask at position 2 and the cursor on position 1 (highlight 2), the
    // search skips q = 2, stops at q = 3 and sets highlight 4.
    for (U32 q = static_cast<U32>(f.highlight); q < f.string_len; ++q) {
        if (cMaskAt(f, q) != ' ') {
            f.highlight = static_cast<S16>(q + 1);
            vPadAt(f, q);
            T_NAV_GROUP_vClick(TRUE);
            return;
        }
    }
    // Past the last editable position.
    if (E.u8SearchbyFlag == 4 && E.s16SearchByIconCategorySelection < 8) {
        // Running off the right end raises the category and off the left end lowers it in vWest;
        // the two tests hold it between 0 and 8.
        ++E.s16SearchByIconCategorySelection;
    }
    // Running off the end of an engaged row takes its text over and drops the cursor to the whole
    // row. bEditMenuChange stays set, but with highlight 0 North and South move between rows
    // again. If the dialog refuses the text, the cursor stays on the last character.
    if (E.bEditMenuChange) {
        if (bUpdateLocked(pW)) {
            f.highlight = 0;
        }
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    // Not engaged, the cursor wraps to the first position. A row with a single position depends on
    // this: at highlight 1 the search above finds nothing further, so each East lands here and
    // steps that one value backward.
    f.highlight = 1;
    if (!bTextMask(f)) {
        const auto eType = static_cast<GROUP_MGR_EDIT_TYPE>(static_cast<U8>(cMaskAt(f, 0)));
        vSetCharAt(f, 0, T_NAV_GROUP_cEditWindowStepValue(&f, u16CharAt(f, 0), eType, FALSE));
        pW->bDirty = TRUE;
        if (f.pHookDataFunc != nullptr) {
            f.pHookDataFunc(pW);
        }
    }
    T_NAV_GROUP_vClick(FALSE);
}

void vWest(POPUP_EDIT_WINDOW *pW, EDIT_FIELD &f)
{
    if ((f.type == EDIT_TYPE_CHAR && f.highlight == 0) || f.type == EDIT_TYPE_SAVE) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    if (bOneValue(f)) {
        vStepRow(pW, f, true);
        vTrackStyleRule(pW, f);
        T_NAV_GROUP_vClick(TRUE);
        return;
    }
    bool bMoved = false;
    // Leaving the first character to the left selects the whole row. An engaged row stops there;
    // otherwise the key goes on below and wraps to the end of the row.
    if (f.highlight == 1) {
        f.highlight = 0;
        if (E.bEditMenuChange) {
            T_NAV_GROUP_vClick(TRUE);
            return;
        }
        bMoved = true;
    } else if (E.bEditMenuChange) {
        // Position highlight - 1 is the current one, so the search to the left starts at highlight
        // - 2 and passes over blanks in the mask.
        for (int q = f.highlight - 2; q >= 0 && f.highlight > 0; --q) {
            if (cMaskAt(f, static_cast<U32>(q)) != ' ') {
                f.highlight = static_cast<S16>(q + 1);
                T_NAV_GROUP_vClick(TRUE);
                return;
            }
        }
        if (f.highlight >= 2) {
            f.highlight = 1;
        }
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    // Not engaged: the cursor runs to the end of the row.
    for (int q = f.highlight - 2; q >= 0 && !bMoved; --q) {
        // This search does not place the cursor; it records whether there was an editable position
        // to the left, which decides on the click for text rows below.
        bMoved = cMaskAt(f, static_cast<U32>(q)) != ' ';
    }
    const U32 u32From = f.highlight >= 2 ? 1 : 0;
    // Each padded position pushes the terminator one further, so the loop turns all the unused
    // tail into blanks and the cursor can stand on the last position with no terminator before it.
    // With string_len 5, "AB" becomes "AB" and three blanks. T_NAV_GROUP_vTakeNameText strips such
    // blanks when the name is read back.
    for (U32 q = u32From; q < f.string_len; ++q) {
        vPadAt(f, q);
    }
    f.highlight = static_cast<S16>(f.string_len);
    if (E.u8SearchbyFlag == 4 && E.s16SearchByIconCategorySelection > 0) {
        --E.s16SearchByIconCategorySelection;
    }
    if (!bTextMask(f)) {
        // Mirrors the wrap in vEast: a row that is not text has its last position stepped forward.
        // The test for zero length keeps the subtraction from wrapping round.
        const U32 u32Last = f.string_len > 0 ? f.string_len - 1U : 0U;
        const auto eType = static_cast<GROUP_MGR_EDIT_TYPE>(static_cast<U8>(cMaskAt(f, u32Last)));
        vSetCharAt(f, u32Last, T_NAV_GROUP_cEditWindowStepValue(&f, u16CharAt(f, u32Last), eType, TRUE));
        pW->bDirty = TRUE;
        if (f.pHookDataFunc != nullptr) {
            f.pHookDataFunc(pW);
        }
        T_NAV_GROUP_vClick(TRUE);
        return;
    }
    if (bMoved) {
        T_NAV_GROUP_vClick(TRUE);
    }
}

} // namespace

// The name editors step through the dialogs' English alphabet (the 8-bit
// character set has no other).
const char *T_NAV_GROUP_pcEditAlphabet(void) { return U_LANG_pcTextIn(Alphabet, LANGUAGE_ENGLISH); }

// Computes the next value without storing it. What u16Old means depends on the type: an index for
// lists, icons, colours and styles, a character code for digits, letters and hemispheres. The
// field itself is read for the list types alone.
U16 T_NAV_GROUP_cEditWindowStepValue(const EDIT_FIELD *pField, U16 u16Old, GROUP_MGR_EDIT_TYPE eType,
                                     BOOLEAN bForward)
{
    const int d = bForward ? 1 : -1;
    switch (eType) {
    case EDIT_TYPE_ICON_ARRAY: {
        const int n = pField->nDisplayList;
        if (n == 0 || pField->pDisplayList == nullptr) {
            return 0;
        }
        const U16 *pList = static_cast<const U16 *>(pField->pDisplayList);
        // Adding n before the step keeps the sum from going negative: in a list of 5, index 0
        // backward is (0 + 5 - 1) % 5 = 4. The empty list is turned away above because the
        // remainder by zero is undefined.
        int iNew = (u16Old + n + d) % n;
        // The MOB icon cannot be chosen here, so a step that lands on it goes one further the same
        // way. That second step is not tested again, which relies on the list not holding the icon
        // twice in a row.
        if (pList[iNew] == MOB_ICON) {
            iNew = (iNew + n + d) % n;
        }
        return static_cast<U16>(iNew);
    }
    case EDIT_TYPE_STRING_LIST:
    case EDIT_TYPE_ICON_VAR: {
        const int n = pField->nDisplayList;
        return n == 0 ? 0 : static_cast<U16>((u16Old + n + d) % n);
    }
    case EDIT_TYPE_YESNO: return u16Old == 0 ? 1 : 0;
    case EDIT_TYPE_ICON: return static_cast<U16>((u16Old + 72 + d) % 72);
    // The mask does the wrapping for a ring of 16: 15 + 1 gives 0, and 0 - 1 is -1, whose low four
    // bits are 15. The track style below works the same way with a ring of 4.
    case EDIT_TYPE_COLOR: return static_cast<U16>((u16Old + d) & 15);
    case EDIT_TYPE_TRACKSTYLE: return static_cast<U16>((u16Old + d) & 3);
    case EDIT_TYPE_00:
    case EDIT_TYPE_01:
    case EDIT_TYPE_03:
    case EDIT_TYPE_05:
    case EDIT_TYPE_07:
    case EDIT_TYPE_09:
        if (bWide()) {
            // The digit tables are 8-bit, so the low byte of the 16-bit code is looked up;
            // vSetCharAt writes the result back with a zero high byte.
            return u16TableStep(pcTable(static_cast<char>(eType)), static_cast<U8>(u16Old), bForward);
        }
        return u16TableStep(pcTable(static_cast<char>(eType)), u16Old, bForward);
    case EDIT_TYPE_CHAR: return u16TableStep(T_NAV_GROUP_pcEditAlphabet(), u16Old == 0 ? ' ' : u16Old, bForward);
    case EDIT_TYPE_CHAR_U: {
        // Until the wide alphabets are part of the program the wide editor
        // steps through the English letters widened.
        const U16 u16Narrow = u16Old == 0 ? 0x20 : u16Old;
        // A code above 0xFF has no place in the 8-bit alphabet, so stepping it in either direction
        // starts over at 'A'. The end of the text is stepped as if it were a blank.
        return u16Narrow > 0xFF ? static_cast<U16>('A') : u16TableStep(T_NAV_GROUP_pcEditAlphabet(), u16Narrow, bForward);
    }
    case EDIT_TYPE_NS: return u16SwapHemisphere(u16Old, Direction_N, Direction_S);
    case EDIT_TYPE_EW: return u16SwapHemisphere(u16Old, Direction_E, Direction_W);
    case EDIT_TYPE_MIXED_CHAR: return u16MixedStep(u16Old, bForward);
    default: return 255;
    }
}

BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW *pPopup, const MSG_KEY_CHANGE *pKey)
{
    // The cast from the popup back to the edit window holds as long as parent is the first member
    // of POPUP_EDIT_WINDOW. The handler returns TRUE on every path, so keys it has no use for are
    // taken as well.
    auto *pW = reinterpret_cast<POPUP_EDIT_WINDOW *>(pPopup);
    const int iRow = iCurrentRow(pW);
    if (iRow < 0) {
        T_NAV_GROUP_vClick(FALSE);
        return TRUE;
    }
    EDIT_FIELD &f = pW->pEditFields[iRow];
    switch (pKey->key) {
    case KEYBIT_EXIT: vExit(pW, f); return TRUE;
    case 0x80:
        if (E.bMarkFlag) {
            const bool bSaved = bSaveFromKeys(pW);
            // vClose has already cleared the flag after a successful save; this line clears it
            // after a refused one too, so the mark has to be set again before this key can save.
            E.bMarkFlag = FALSE;
            T_NAV_GROUP_vClick(bSaved ? TRUE : FALSE);
        }
        return TRUE;
    case 0x200:
        if (E.bEditMenuChange) {
            vEngagedExit(pW, f);
        }
        return TRUE;
    case KEYBIT_CURSOR: break;
    default: T_NAV_GROUP_vClick(FALSE); return TRUE;
    }
    switch (pKey->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
        const bool bNorth = pKey->cursor == CURSOR_NORTH;
        // North and South change a character just when the row is engaged and the cursor is inside
        // it; North steps forward. In every other case they move between rows.
        if (E.bEditMenuChange && f.highlight > 0) {
            vStepRow(pW, f, bNorth);
        } else {
            vMoveRow(pW, iRow, bNorth);
        }
        return TRUE;
    }
    case CURSOR_EAST: vEast(pW, f); return TRUE;
    case CURSOR_WEST: vWest(pW, f); return TRUE;
    default: return TRUE;
    }
}

void T_NAV_GROUP_vEditWindowSaveAndExit(void)
{
    auto *pW = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
    // The window comes from the shared state, not from the caller, and the pointer outlives a
    // closed window, so bActive decides whether there is still something to save.
    if (pW != nullptr && pW->parent.pKeyHandleFunc != nullptr && pW->parent.bActive) {
        // On refusal the window stays open with its rows and its dirty mark as they were, so the
        // user can correct the entry and leave again.
        if (pW->pUpdateDataFunc != nullptr && !pW->pUpdateDataFunc(pW)) {
            T_NAV_GROUP_vClick(FALSE);
            return;
        }
        if (pW->pSaveFunc != nullptr) {
            pW->pSaveFunc(pW->pData, pW->u32Index);
        }
        vClose(pW, false);
    }
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vEditWindowCancelAndExit(void)
{
    auto *pW = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
    if (pW != nullptr && pW->parent.bActive) {
        // Row texts not yet taken over are simply dropped; the dialog's cancel function gets the
        // index so that it can undo what it did itself.
        if (pW->pCancelFunc != nullptr) {
            pW->pCancelFunc(pW->u32Index);
        }
        vClose(pW, false);
    }
    T_NAV_GROUP_vClick(TRUE);
}

void T_NAV_GROUP_vOpenEditWindow(POPUP_EDIT_WINDOW *pW, const char *const *ppTitle, S32 nWidth, S32 nHeight)
{
    // Clears any selection left from an earlier opening and gives it to the first selectable row.
    // The key handler refuses every key while no row is current, so a dialog needs at least one
    // selectable row.
    bool bFirst = true;
    for (EDIT_FIELD *f = pW->pEditFields; f->name != nullptr; ++f) {
        f->highlight = -1;
        if (bFirst && bSelectable(*f)) {
            f->highlight = 0;
            bFirst = false;
        }
    }
    const S32 X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    pW->parent.strTitle = ppTitle;
    pW->parent.nWidth = nWidth;
    pW->parent.nHeight = nHeight;
    // Centres the window in the part of the 800 by 480 screen to the right of X. With X = 100 and
    // a width of 400 the left edge is 100 + (800 - 400 - 100) / 2 = 250; with a height of 280 the
    // top is at 100.
    pW->parent.ptAnchor = POINT{X + (800 - nWidth - X) / 2, (480 - nHeight) / 2};
    pW->parent.pDrawFunc = T_NAV_GROUP_vEditWindowDraw;
    // A dialog that needs its own keys sets its handler before opening; it is kept, and the
    // engine's handler fills in for the others.
    if (pW->parent.pKeyHandleFunc == nullptr) {
        pW->parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    }
    pW->parent.pData = pW->pData;
    // Filling the rows before opening is not an edit, so leaving an untouched window asks no
    // question.
    pW->bDirty = FALSE;
    E.bEditMenuChange = FALSE;
    // A dialog opened over a menu replaces it.
    T_NAV_GROUP_vClosePopups();
    // Comes after the other popups are closed, so that the new window is not among them.
    pW->parent.bActive = TRUE;
    S.pPopupWindow = &pW->parent;
}

// ---- Helpers of the dialogs' name rows and footers.

namespace {

const char s_acNarrowNameMask[] = "CCCCCCCCCCCCCCCCCCC";
const char s_acWideNameMask[] = "UUUUUUUUUUUUUUUUUUU";

// Appends text of either form to a line being built in the current form.
void vAppend(char *pcOut, U32 u32Bytes, U32 *pu32At, const char *pcText, bool bSourceWide)
{
    T_NAV_GROUP_vTextAppend(pcOut, u32Bytes, pu32At, pcText, bSourceWide ? TRUE : FALSE);
}

} // namespace

void T_NAV_GROUP_vSetNameRow(EDIT_FIELD *pField, U16 u16NarrowLen, U16 u16WideLen)
{
    // One maximum length serves both masks, so they must be equally long.
    static_assert(sizeof s_acNarrowNameMask == sizeof s_acWideNameMask);
    const U16 u16Max = static_cast<U16>(sizeof s_acNarrowNameMask - 1);
    if (bWide()) {
        pField->type = EDIT_TYPE_CHAR_U;
        pField->string_len = u16WideLen < u16Max ? u16WideLen : u16Max;
        // Points into the tail of the shared mask, so that exactly string_len letters remain
        // before its terminator. No mask has to be built per row, and both strings must stay
        // constant and outlive the row.
        pField->candidate_mask = s_acWideNameMask + (u16Max - pField->string_len);
    } else {
        pField->type = EDIT_TYPE_CHAR;
        pField->string_len = u16NarrowLen < u16Max ? u16NarrowLen : u16Max;
        pField->candidate_mask = s_acNarrowNameMask + (u16Max - pField->string_len);
    }
}

void T_NAV_GROUP_vSetWaypointNameRow(EDIT_FIELD *pField)
{
    const int nLanguage = nCurrentLanguage();
    const bool bTypeCode = nLanguage == LANGUAGE_KOREAN || nLanguage == LANGUAGE_CHINESE_SIMPLIFIED ||
                           nLanguage == LANGUAGE_CHINESE_TRADITIONAL;
    // Runs first because it sets string_len; for the type-code languages just the type and the
    // mask are replaced afterwards.
    T_NAV_GROUP_vSetNameRow(pField, WAYPOINT_NAME_LEN, WAYPOINT_NAME_WIDE_LEN);
    if (bWide() && bTypeCode) {
        // The stored names of these languages begin with a waypoint type
        // code (0xFDD0 to 0xFDFF), which the first position steps through.
        pField->type = EDIT_TYPE_MIXED_CHAR;
        pField->candidate_mask = "MUUUUU";
    }
}

BOOLEAN T_NAV_GROUP_bWideNameRow(const EDIT_FIELD *pField)
{
    return (pField->type == EDIT_TYPE_CHAR_U || pField->type == EDIT_TYPE_MIXED_CHAR) ? TRUE : FALSE;
}

void T_NAV_GROUP_vNameToRow(const char *pcStored, U32 u32StoredBytes, char *pcRow, U32 u32RowBytes)
{
    std::memset(pcRow, 0, u32RowBytes);
    U32 u32At = 0;
    // A stored name may still be 8-bit while the current language is 16-bit, so the text itself is
    // examined. vAppend then converts it to the current form.
    const bool bSourceWide = bWide() && U_WSTRING_bIsWideText(pcStored) != FALSE;
    // The stored record is never trusted to be terminated.
    char acStored[2 * NAV_TRACK_NAME_BYTES + 4] = {};
    // The copy stops two bytes short of the zeroed buffer, which leaves a full 16-bit terminator
    // behind a name of either form.
    std::memcpy(acStored, pcStored, u32StoredBytes < sizeof acStored - 2 ? u32StoredBytes : sizeof acStored - 2);
    vAppend(pcRow, u32RowBytes, &u32At, acStored, bSourceWide);
}

void T_NAV_GROUP_vStoredNameToRow(NAME_ROW_ORIGIN *pOrigin, const char *pcStored, U32 u32StoredBytes, char *pcRow,
                                  U32 u32RowBytes)
{
    // The old origin goes first, so that a null name, or one too large to remember, cannot leave
    // the row compared with an earlier item.
    T_NAV_GROUP_vForgetNameRowOrigin(pOrigin);
    std::memset(pcRow, 0, u32RowBytes);
    if (pcStored == nullptr) {
        return;
    }
    T_NAV_GROUP_vNameToRow(pcStored, u32StoredBytes, pcRow, u32RowBytes);
    if (u32RowBytes <= sizeof pOrigin->acRow && u32StoredBytes <= sizeof pOrigin->acStored) {
        std::memcpy(pOrigin->acRow, pcRow, u32RowBytes);
        std::memcpy(pOrigin->acStored, pcStored, u32StoredBytes);
        pOrigin->u32StoredBytes = u32StoredBytes;
    }
}

void T_NAV_GROUP_vForgetNameRowOrigin(NAME_ROW_ORIGIN *pOrigin)
{
    *pOrigin = NAME_ROW_ORIGIN{};
}

BOOLEAN T_NAV_GROUP_bTakeRowName(const NAME_ROW_ORIGIN *pOrigin, const EDIT_FIELD *pRow, U32 u32RowBytes,
                                 char *pcOut, U32 u32Bytes)
{
    // An untouched row gives back the stored bytes exactly, so saving a dialog for another setting
    // does not convert or shorten the name. The comparison covers the whole row buffer, so blanks
    // padded in by the cursor count as a change and send the name through
    // T_NAV_GROUP_vTakeNameText. The result is TRUE when the stored bytes were used.
    const bool bAsOpened = pOrigin->u32StoredBytes == u32Bytes && u32RowBytes <= sizeof pOrigin->acRow &&
                           std::memcmp(pOrigin->acRow, pRow->value_string, u32RowBytes) == 0;
    if (bAsOpened) {
        std::memcpy(pcOut, pOrigin->acStored, u32Bytes);
        return TRUE;
    }
    T_NAV_GROUP_vTakeNameText(pRow->value_string, T_NAV_GROUP_bWideNameRow(pRow), pcOut, u32Bytes);
    return FALSE;
}

void T_NAV_GROUP_vTakeNameText(const char *pcRow, BOOLEAN bWideRow, char *pcOut, U32 u32Bytes)
{
    std::memset(pcOut, 0, u32Bytes);
    const bool bWideOut = bWide();
    U32 u32At = 0;
    vAppend(pcOut, u32Bytes, &u32At, pcRow, bWideRow != FALSE);
    const U32 u32Unit = bWideOut ? 2U : 1U;
    // The first character always stays: a row of blanks leaves one blank.
    while (u32At > u32Unit) {
        const U32 u32Last = u32At - u32Unit;
        const bool bBlank = bWideOut ? (pcOut[u32Last] == 0 && pcOut[u32Last + 1] == ' ') : pcOut[u32Last] == ' ';
        if (!bBlank) {
            break;
        }
        pcOut[u32Last] = 0;
        if (bWideOut) {
            pcOut[u32Last + 1] = 0;
        }
        u32At = u32Last;
    }
}

BOOLEAN T_NAV_GROUP_bNameIsBlank(const char *pcName)
{
    // Matches exactly the single blank that T_NAV_GROUP_vTakeNameText leaves of a row of blanks.
    // An empty name is not blank by this test. The 16-bit form looks at up to four bytes, the
    // blank and its terminator.
    if (bWide()) {
        return (pcName[0] == 0 && pcName[1] == ' ' && pcName[2] == 0 && pcName[3] == 0) ? TRUE : FALSE;
    }
    return (pcName[0] == ' ' && pcName[1] == 0) ? TRUE : FALSE;
}

void T_NAV_GROUP_vFormatCreatedLine(U32 u32DateTime, char *pcOut, U32 u32Bytes)
{
    // T_INFO_vFormatTime writes 16-bit texts in a 16-bit language: room for
    // twice the 8-bit forms.
    char acTime[64] = {};
    char acDate[64] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    std::memset(pcOut, 0, u32Bytes);
    const bool bWideOut = bWide();
    U32 u32At = 0;
    vAppend(pcOut, u32Bytes, &u32At, U_LANG_pcText(Created), bWideOut);
    // The separators are 8-bit in any language, so they are passed as narrow and widened where
    // needed; the other pieces already have the form of the current language.
    vAppend(pcOut, u32Bytes, &u32At, ": ", false);
    vAppend(pcOut, u32Bytes, &u32At, acTime, bWideOut);
    vAppend(pcOut, u32Bytes, &u32At, " ", false);
    vAppend(pcOut, u32Bytes, &u32At, acDate, bWideOut);
}

void T_NAV_GROUP_vFormatCountLine(U32 u32Count, const char *const *ppText, char *pcOut, U32 u32Bytes)
{
    char acCount[16];
    // Digits and blank are built in 8-bit form and converted on appending, so a count of 3 gives
    // "3 " followed by the text. Ten digits, the blank and the terminator fit in the 16 bytes.
    std::snprintf(acCount, sizeof acCount, "%u ", static_cast<unsigned>(u32Count));
    std::memset(pcOut, 0, u32Bytes);
    const bool bWideOut = bWide();
    U32 u32At = 0;
    vAppend(pcOut, u32Bytes, &u32At, acCount, false);
    vAppend(pcOut, u32Bytes, &u32At, U_LANG_pcText(ppText), bWideOut);
}

void T_NAV_GROUP_vOpenEditWindowOverView(POPUP_EDIT_WINDOW *pW, const char *const *ppTitle, S32 nWidth, S32 nHeight)
{
    T_NAV_GROUP_vLockState();
    // Must be read before the input state is overwritten below. It tells whether the navigation
    // view was already awake, in which case no dialog is registered.
    const bool bKeysHeld = S.eInputState != STATE_SLEEP;
    T_NAV_GROUP_vOpenEditWindow(pW, ppTitle, nWidth, nHeight);
    S.eInputState = STATE_ITEM_LIST;
    S.eMode = MODE_WAYPOINTSETTINGS;
    T_NAV_GROUP_vUnlockState();
    // Registered after the state lock is released, when the window and its mode are complete.
    if (!bKeysHeld) {
        T_NAV_GROUP_vRegisterDialog(T_NAV_GROUP_vWaypointSettingsRender);
    }
}

// ---- "Exit and Discard?": the undo of a group's or route's edits.

namespace {

void vDiscardGroupEdits(void)
{
    // Undone from the newest entry to the oldest, so an item that was added and then removed goes
    // back through the same states in reverse.
    for (U32 i = S.u32GroupEditUndoListCount; i > 0; --i) {
        const U32 u32Entry = S.au32GroupEditUndoList[i - 1];
        const U16 u16Item = static_cast<U16>(u32Entry & 0xFFFF);
        // The low 16 bits name the item and the top bit marks a removal. 0x80000012 links item
        // 0x0012 to the group again, while 0x00000012 takes it out.
        if ((u32Entry & 0x80000000U) != 0) {
            (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentEditGroupID, u16Item);
        } else {
            (void)T_NAV_GROUP_DATA_bRemoveLink(S.u16CurrentEditGroupID, u16Item);
        }
    }
    S.u32GroupEditUndoListCount = 0;
    const U16 u16Created = E.u16GroupIndexBackupForDelete;
    if (u16Created != NAV_UID_NONE) {
        // The default group must not be one that is about to go, so the root group takes over,
        // both in the group data and in the stored setting, before the link is cut.
        if (u16Created == T_NAV_GROUP_DATA_nGetDefaultGroup()) {
            const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
            T_NAV_vSetNavUINoteWithTimeout(Delete_Default_Group, nullptr, 2, FALSE);
            (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
            (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), u16Root, P_NORMAL);
        }
        // Unlinked only: the collection at the window's exit deletes the
        // group, as it does every item no group holds.
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Created);
        // The parent is read before the unlinking, since it is needed both for the removal and for
        // finding a group to show afterwards.
        const U16 u16Parent = pSlot != nullptr ? pSlot->header.u16ParentIndex : NAV_UID_NONE;
        if (u16Parent != NAV_UID_NONE) {
            (void)T_NAV_GROUP_DATA_bRemoveLink(u16Parent, u16Created);
        }
        S.eInputState = STATE_ITEM_LIST;
        // If the list stands inside the discarded group, it moves to the parent and the path is
        // rebuilt before the directory is entered again.
        if (S.u16CurrentGroupID == u16Created && NAV_bIsGroupUid(u16Parent)) {
            S.u16CurrentGroupID = u16Parent;
            T_NAV_GROUP_vGenerateGroupPath(u16Parent);
        }
        T_NAV_GROUP_bEnterDirectory(NAV_UID_NONE);
        T_NAV_vActivateUpdateHideStatus();
        E.u16GroupIndexBackupForDelete = NAV_UID_NONE;
    }
    T_NAV_GROUP_bEnterDirectory(T_NAV_GROUP_u16HighlightedItem());
}

void vDiscardRouteEdits(void)
{
    const U16 u16Backup = E.u16RouteIndexBackupForEdit;
    if (NAV_bIsRouteUid(u16Backup)) {
        // The save gets a local copy, so whatever it does through the pointer leaves the backup as
        // it was.
        ROUTE tRoute = E.tRouteBackupForEdit;
        (void)T_NAV_bSaveRoute(NAV_u16RouteIndex(u16Backup), &tRoute, FALSE);
    }
    const U16 u16Created = E.u16RouteIndexBackupForDelete;
    if (u16Created != NAV_UID_NONE) {
        // The link goes before the record, so the parent group does not hold a deleted route.
        // Unlike a new group, the route is deleted here at once.
        if (E.u16NewAddedItemParentGroupID != NAV_UID_NONE) {
            (void)T_NAV_GROUP_DATA_bRemoveLink(E.u16NewAddedItemParentGroupID, u16Created);
        }
        if (NAV_bIsRouteUid(u16Created)) {
            (void)T_NAV_bDeleteRoute(NAV_u16RouteIndex(u16Created), FALSE);
        }
    }
    S.eInputState = STATE_ITEM_LIST;
    if (u16Created != NAV_UID_NONE && S.u16CurrentGroupID == u16Created) {
        // Prefers the group recorded when the route was added and falls back to the parent of the
        // current view.
        const U16 u16Parent = E.u16NewAddedItemParentGroupID != NAV_UID_NONE ? E.u16NewAddedItemParentGroupID
                                                                               : S.u16ParentGroupID;
        S.u16CurrentGroupID = u16Parent;
        T_NAV_GROUP_vGenerateGroupPath(u16Parent);
        T_NAV_GROUP_bEnterDirectory(NAV_UID_NONE);
    } else {
        T_NAV_GROUP_bEnterDirectory(T_NAV_GROUP_u16HighlightedItem());
    }
    // Cleared last because the steps above still read them; left set, they would make a later
    // discard act on this route again.
    E.u16RouteIndexBackupForEdit = NAV_UID_NONE;
    E.u16RouteIndexBackupForDelete = NAV_UID_NONE;
    E.u16NewAddedItemParentGroupID = NAV_UID_NONE;
}

} // namespace

void T_NAV_GROUP_vDiscardChangesConfirm(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // The mode is read once under the lock, and the same value decides after the unlock whether to
    // return to browsing. In any other mode the answer changes nothing.
    const GROUP_MGR_MODE eMode = S.eMode;
    if (eMode == MODE_EDIT_GROUP) {
        vDiscardGroupEdits();
    } else if (eMode == MODE_EDIT_ROUTE || eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        vDiscardRouteEdits();
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    if (eMode == MODE_EDIT_GROUP || eMode == MODE_EDIT_ROUTE || eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        T_NAV_GROUP_vSwitchToBrowseMode();
    }
}
