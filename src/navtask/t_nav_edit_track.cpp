// The two track-look dialogs: how the current track is drawn, and what
// newly saved tracks get (with a "Random" colour choice); and the editor of
// one saved track (name, visibility, style, colour), which nothing in this
// unit opens. Values stay in s_TrkEdit until saved; a save writes only what
// changed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
#include "t_info.h"
#include "t_messagebox.h"
#include "t_nav_edit_priv.h"
#include "t_nav_lines.h"
#include "t_nav_overlay.h"
#include "t_nav_twr.h"
#include "u_menu.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): track settings and a track's style and colour at
// P_NORMAL: only a test-mode owner outranks them, and its value is meant to stand.

namespace {

// The numbering carries meaning: a row has an odd number and its value state is that number plus
// one, so code moves between them by adding or subtracting 1. Save has no value state. The two
// appearance dialogs use only the odd states, as their rows change value directly. A new row must
// keep this pairing.
enum TRK_EDIT_STATE : U32 {
    TRK_EDIT_NONE = 0,
    TRK_EDIT_NAME = 1,
    TRK_EDIT_NAME_VALUE = 2,
    TRK_EDIT_VISIBILITY = 3,
    TRK_EDIT_VISIBILITY_VALUE = 4,
    TRK_EDIT_STYLE = 5,
    TRK_EDIT_STYLE_VALUE = 6,
    TRK_EDIT_COLOR = 7,
    TRK_EDIT_COLOR_VALUE = 8,
    TRK_EDIT_SAVE = 9,
};

constexpr U32 TRACK_STYLE_BREADCRUMBS = 0;
constexpr U32 TRACK_STYLE_LAST = 3;
// Draws give 0 to 14, so the last colour, index 15, can be picked by hand but is never drawn at
// random.
constexpr U32 MAX_TRACK_COLOR_OPTIONS = 15;  // colours a random choice draws from
// One past the last colour index, so a single number holds either a fixed colour, 0 to 15, or the
// random choice, 16.
constexpr U32 MAX_DEFAULT_TRACK_COLORS = 16; // the colour setting meaning "Random"
constexpr U32 LAST_TRACK_COLOR = 15;
// The editor's name: nine 16-bit characters and the terminator.
constexpr U32 NAME_BYTES = 20;
// Byte offset of the ninth character: eight characters of two bytes come before it. Offsets 18 and
// 19 hold the terminator.
constexpr S32 LAST_NAME_POSITION = 16;

// One object serves both appearance dialogs and the track editor, so only one of them can be in
// progress at a time. The setup functions fill it, the key handlers change it and the save
// functions write it out.
struct TRK_EDIT {
    TRK_EDIT_STATE eState;
    S32 nPosition;          // byte offset of the edited character in sName
    U32 nIndex;             // the edited saved track's slot (editor)
    char sName[NAME_BYTES]; // its name, 16-bit big-endian characters
    U16 u16Count;           // its points (shown only)
    U32 u32DateTime;        // its creation time (shown only)
    void (*pSave)(U32);     // after a save, or null
    void (*pCancel)(U32);   // after leaving unsaved, or null
    U32 nLang;
    BOOLEAN bDirty;
    BOOLEAN bVisible;
    U32 u32Style;
    // Indexes the colour icons and the palette, so it has to stay within 0 to 15 even while the
    // setting says "Random".
    U32 u32ActualColor;
    // Used by the defaults dialog alone. It may be 16, which is not a valid icon index, so drawing
    // goes through u32ActualColor.
    U32 u32ColorSetting;
    // One flag for each stored value, so that a save can leave out those the user didn't touch.
    // bDirty covers them all, and a changed name too, and decides whether leaving asks first.
    BOOLEAN bVisibleDirty, bColorDirty, bStyleDirty;
    BOOLEAN bUseRandomColor;
};
TRK_EDIT s_TrkEdit{};

// Indexed by u32Style without a check, so it needs TRACK_STYLE_LAST + 1 entries. The colour table
// below likewise needs LAST_TRACK_COLOR + 1.
const ICON *const s_apStyleIcon[] = {&OV_Zanto_Track_Style_Dot_Large, &OV_Zanto_Track_Style_Dot_Small,
                                     &OV_Zanto_Track_Style_Line_Small, &OV_Zanto_Track_Style_Line_Large};
const ICON *const s_apColorIcon[] = {
    &OV_Zanto_Track_Color_Black,     &OV_Zanto_Track_Color_Dark_Red,    &OV_Zanto_Track_Color_Light_Green,
    &OV_Zanto_Track_Color_Beige,     &OV_Zanto_Track_Color_Navy,        &OV_Zanto_Track_Color_Maroon,
    &OV_Zanto_Track_Color_Light_Blue, &OV_Zanto_Track_Color_Gray,       &OV_Zanto_Track_Color_Dark_Gray,
    &OV_Zanto_Track_Color_Red,       &OV_Zanto_Track_Color_Lime,        &OV_Zanto_Track_Color_Yellow,
    &OV_Zanto_Track_Color_Bright_Blue, &OV_Zanto_Track_Color_Magenta,   &OV_Zanto_Track_Color_Teal,
    &OV_Zanto_Track_Color_White};

BOOLEAN bDefaults() { return nav_edit::eState() == NAV_EDIT_TRACK_DEFAULT ? TRUE : FALSE; }

// Style and colour rows are offered for the current track only while it is
// drawn; the defaults offer them for hidden tracks too.
BOOLEAN bStyleShown() { return (s_TrkEdit.bVisible || bDefaults()) ? TRUE : FALSE; }
// A row disappears only through a change made on a row above it: hiding the track removes style
// and colour, and choosing breadcrumbs removes colour. The cursor is therefore never left on a row
// that is no longer offered.
BOOLEAN bColorShown() { return (bStyleShown() && s_TrkEdit.u32Style != TRACK_STYLE_BREADCRUMBS) ? TRUE : FALSE; }

void vOpen(NAV_EDIT_STATE eState, const ARRAY_OF_STRING_PTRS *pTitle)
{
    // Starts on the first row of the appearance dialogs and clears the flags and callbacks. A
    // caller that wants another row or its own callbacks must set them after this call, as the
    // track editor does.
    s_TrkEdit.eState = TRK_EDIT_VISIBILITY;
    s_TrkEdit.nPosition = 0;
    s_TrkEdit.nLang = static_cast<U32>(nCurrentLanguage());
    s_TrkEdit.bDirty = FALSE;
    s_TrkEdit.bVisibleDirty = s_TrkEdit.bColorDirty = s_TrkEdit.bStyleDirty = FALSE;
    s_TrkEdit.pSave = nullptr;
    s_TrkEdit.pCancel = nullptr;
    nav_edit::vOpen(eState, pTitle, nullptr);
}

void vSave()
{
    if (bDefaults()) {
        T_NAV_vEDTSave();
    } else {
        T_NAV_vECTSave();
    }
}

// One value step on a row; FALSE at a limit.
BOOLEAN bStep(TRK_EDIT_STATE eRow, BOOLEAN bEast)
{
    TRK_EDIT &t = s_TrkEdit;
    switch (eRow) {
    case TRK_EDIT_VISIBILITY:
        // East means visible and west hidden, so a step towards the present value is refused. The
        // compare relies on bVisible being exactly TRUE or FALSE.
        if (t.bVisible == bEast) {
            return FALSE;
        }
        t.bVisible = bEast;
        t.bVisibleDirty = TRUE;
        break;
    case TRK_EDIT_STYLE:
        // The limits are tested before the step, since the value is unsigned: going west from 0
        // would wrap to a huge icon index.
        if (bEast ? t.u32Style >= TRACK_STYLE_LAST : t.u32Style == 0) {
            return FALSE;
        }
        t.u32Style = bEast ? t.u32Style + 1 : t.u32Style - 1;
        t.bStyleDirty = TRUE;
        break;
    case TRK_EDIT_COLOR:
        if (!bDefaults()) {
            // East walks the colours down, west up.
            if (bEast ? t.u32ActualColor == 0 : t.u32ActualColor >= LAST_TRACK_COLOR) {
                return FALSE;
            }
            t.u32ActualColor = bEast ? t.u32ActualColor - 1 : t.u32ActualColor + 1;
        } else {
            // The defaults step through the setting, which has one more place than the colours.
            // West from 15 reaches 16, the random choice, and east from 16 goes back to 15.
            if (bEast ? t.u32ColorSetting == 0 : t.u32ColorSetting >= MAX_DEFAULT_TRACK_COLORS) {
                return FALSE;
            }
            t.u32ColorSetting = bEast ? t.u32ColorSetting - 1 : t.u32ColorSetting + 1;
            if (t.u32ColorSetting == MAX_DEFAULT_TRACK_COLORS) {
                t.bUseRandomColor = TRUE;
                // The colour is drawn once, at the moment "Random" is chosen, and is saved along
                // with the setting. A draw of 47 gives 47 % 15 = 2.
                t.u32ActualColor = static_cast<U32>(std::rand()) % MAX_TRACK_COLOR_OPTIONS;
                t.bColorDirty = TRUE;
                // This branch returns early to keep bUseRandomColor set, so it has to mark the
                // dialog as changed itself.
                t.bDirty = TRUE;
                return TRUE;
            }
            t.u32ActualColor = t.u32ColorSetting;
        }
        t.bUseRandomColor = FALSE;
        t.bColorDirty = TRUE;
        break;
    default:
        return FALSE;
    }
    t.bDirty = TRUE;
    return TRUE;
}

void vMove(CURSOR_POSITION eDir)
{
    TRK_EDIT &t = s_TrkEdit;
    // The lowest row above Save depends on which rows are offered now: colour, else style, else
    // visibility. It is the target when the cursor goes up from Save.
    const TRK_EDIT_STATE eAbove =
        bColorShown() ? TRK_EDIT_COLOR : (bStyleShown() ? TRK_EDIT_STYLE : TRK_EDIT_VISIBILITY);
    t.nPosition = 0;
    switch (t.eState) {
    case TRK_EDIT_VISIBILITY:
        if (eDir == CURSOR_SOUTH) {
            t.eState = bStyleShown() ? TRK_EDIT_STYLE : TRK_EDIT_SAVE;
        }
        break;
    case TRK_EDIT_STYLE:
        if (eDir == CURSOR_NORTH) {
            t.eState = TRK_EDIT_VISIBILITY;
        } else if (eDir == CURSOR_SOUTH) {
            t.eState = bColorShown() ? TRK_EDIT_COLOR : TRK_EDIT_SAVE;
        }
        break;
    case TRK_EDIT_COLOR:
        if (eDir == CURSOR_NORTH) {
            t.eState = TRK_EDIT_STYLE;
        } else if (eDir == CURSOR_SOUTH) {
            t.eState = TRK_EDIT_SAVE;
        }
        break;
    // Save arrives here, and its caller passes on only north from that row, so the direction needs
    // no test.
    default:
        t.eState = eAbove;
        break;
    }
}

} // namespace

// ---- Opening.

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    BOOLEAN bVisible = TRUE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCTV"), &bVisible, nullptr, nullptr);
    // Brought to exactly TRUE or FALSE, because bStep compares it directly with the direction
    // flag.
    s_TrkEdit.bVisible = bVisible ? TRUE : FALSE;
    s_TrkEdit.u32Style = nav_edit::u32Setting("SNCP", 0, TRACK_STYLE_LAST);
    s_TrkEdit.u32ActualColor = nav_edit::u32Setting("SNCC", 0, LAST_TRACK_COLOR);
    s_TrkEdit.bUseRandomColor = FALSE;
    vOpen(NAV_EDIT_CURRENT_TRACK_APPEARANCE, &Current_Track);
}

void T_NAV_EDIT_vTrackDefaultsSetup(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    // This setting is a number rather than a boolean. Anything but zero counts as visible, and the
    // save writes back either all ones or zero.
    s_TrkEdit.bVisible = nav_edit::u32Setting("SNDV", 0xFFFFFFFFU, 0xFFFFFFFFU) != 0 ? TRUE : FALSE;
    s_TrkEdit.u32Style = nav_edit::u32Setting("SNDS", 0, TRACK_STYLE_LAST);
    s_TrkEdit.u32ColorSetting = nav_edit::u32Setting("SNRC", 0, MAX_DEFAULT_TRACK_COLORS);
    s_TrkEdit.bUseRandomColor = s_TrkEdit.u32ColorSetting == MAX_DEFAULT_TRACK_COLORS ? TRUE : FALSE;
    // Read even when the setting is "Random", since this is the colour drawn earlier. Opening and
    // saving without touching the colour row keeps it.
    s_TrkEdit.u32ActualColor = nav_edit::u32Setting("SNDC", 0, LAST_TRACK_COLOR);
    // The opening comes last, when the values are in place, and marks the dialog as unchanged.
    vOpen(NAV_EDIT_TRACK_DEFAULT, &Default_Track);
}

// ---- Saving and leaving.

void T_NAV_vECTSave(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    const TRK_EDIT &t = s_TrkEdit;
    if (t.bStyleDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNCP"), t.u32Style, P_NORMAL);
    }
    if (t.bColorDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNCC"), t.u32ActualColor, P_NORMAL);
    }
    if (t.bVisibleDirty) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SCTV"), t.bVisible, P_NORMAL);
    }
    // The state is reset before the callback runs, so the reset can't undo anything the callback
    // sets up. The current track's dialog opens with a null callback, hence the test.
    T_NAV_EDIT_vResetState();
    if (t.pSave != nullptr) {
        t.pSave(t.nIndex);
    }
    nav_edit::vClick(TRUE);
}

void T_NAV_vEDTSave(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    const TRK_EDIT &t = s_TrkEdit;
    if (t.bVisibleDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDV"), t.bVisible ? 0xFFFFFFFFU : 0U, P_NORMAL);
    }
    if (t.bStyleDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDS"), t.u32Style, P_NORMAL);
    }
    // The setting and the colour are written together: the first says whether the choice is
    // random, the second holds the colour in use. With "Random" chosen, SNRC gets 16 and SNDC the
    // drawn index.
    if (t.bColorDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNRC"), t.u32ColorSetting, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDC"), t.u32ActualColor, P_NORMAL);
    }
    T_NAV_EDIT_vResetState();
    nav_edit::vClick(TRUE);
}

// Used for leaving without changes and as the discard answer to the question about saving. The
// edited values are simply not written, so nothing has to be restored.
void T_NAV_vETCancel(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    T_NAV_EDIT_vResetState();
    if (s_TrkEdit.pCancel != nullptr) {
        s_TrkEdit.pCancel(s_TrkEdit.nIndex);
    }
    nav_edit::vClick(TRUE);
}

// ---- Keys.

namespace nav_edit {

BOOLEAN bTrackKeys(const MSG_KEY_CHANGE *pMsg)
{
    TRK_EDIT &t = s_TrkEdit;
    if (pMsg->key == KEYBIT_EXIT) {
        if (t.bDirty) {
            // The discard action comes first and the save action second. Which save is meant has
            // to be decided here, while the open dialog is still known.
            vAskSaveChanges(T_NAV_vETCancel, bDefaults() ? T_NAV_vEDTSave : T_NAV_vECTSave);
            vClick(TRUE);
        } else {
            T_NAV_vETCancel();
        }
        return TRUE;
    }
    // FALSE tells the caller that the key was not used here. Cursor directions that mean nothing
    // to the dialog are still taken, by the next test.
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    const CURSOR_POSITION eDir = pMsg->cursor;
    if (eDir != CURSOR_NORTH && eDir != CURSOR_SOUTH && eDir != CURSOR_EAST && eDir != CURSOR_WEST) {
        return TRUE;
    }
    // Save has no value to step, so it is handled before the general rows: east saves and north
    // goes back up.
    if (t.eState == TRK_EDIT_SAVE) {
        if (eDir == CURSOR_NORTH) {
            vMove(eDir);
        } else if (eDir == CURSOR_EAST) {
            vSave();
        } else {
            vClick(bDefaults());
        }
        return TRUE;
    }
    if (eDir == CURSOR_EAST || eDir == CURSOR_WEST) {
        if (!bStep(t.eState, eDir == CURSOR_EAST ? TRUE : FALSE)) {
            vClick(FALSE);
        }
    } else {
        vMove(eDir);
    }
    vClick(TRUE);
    return TRUE;
}

// ---- Drawing.

void vTrackRender(BITMAP *pBitmap)
{
    const TRK_EDIT &t = s_TrkEdit;
    constexpr U32 WIDTH = 410;
    constexpr S32 ROW = 54;
    const S32 x0 = s32DialogLeft(WIDTH);
    COLOR *const c = gCOLOR_pcolColorTable;

    // Title bar.
    POINT at = {x0, 349};
    G_BOX_vDrawFilled(pBitmap, c[239], &at, WIDTH, 39);
    G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, 39);
    // The title box covers x0 to x0 + 409, so the highlight lines run from x0 + 1 to x0 + 408 and
    // leave the border visible.
    POINT a = {x0 + 1, 350}, b = {x0 + static_cast<S32>(WIDTH) - 2, 350};
    G_LINE_vDraw(pBitmap, c[236], &a, &b);
    a.y = b.y = 386;
    G_LINE_vDraw(pBitmap, c[239], &a, &b);
    POINT title = {x0 + 10, 360};
    G_STRING_vPut(pBitmap, c[35], &title, pBold17(t.nLang), G_TEXT(*pTitle(), t.nLang));

    // Rows in order.
    TRK_EDIT_STATE aeRows[4];
    U32 nRows = 0;
    aeRows[nRows++] = TRK_EDIT_VISIBILITY;
    if (bStyleShown()) {
        aeRows[nRows++] = TRK_EDIT_STYLE;
    }
    if (bColorShown()) {
        aeRows[nRows++] = TRK_EDIT_COLOR;
    }
    aeRows[nRows++] = TRK_EDIT_SAVE;
    // The body hangs from the title bar at y 349 and grows downwards. Four rows give 4 * 54 + 3 =
    // 219 and a lower edge at 130; two rows give 111 and an edge at 238.
    const S32 bodyH = static_cast<S32>(nRows) * ROW + 3;
    at = {x0, 349 - bodyH};
    G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, static_cast<U32>(bodyH));
    at = {x0 + 1, 349 - bodyH + 1};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, WIDTH - 2, static_cast<U32>(bodyH - 2));

    for (U32 k = 0; k < nRows; k++) {
        const S32 kk = static_cast<S32>(k);
        const TRK_EDIT_STATE eRow = aeRows[k];
        const BOOLEAN bHigh = t.eState == eRow ? TRUE : FALSE;
        // Lower edge of row k: 294, 240, 186 and 132. Labels, values, arrows and the frame are all
        // placed from the same row step, so a change to ROW moves them together.
        const S32 bottom = 294 - ROW * kk;
        const ARRAY_OF_STRING_PTRS *pLabel = eRow == TRK_EDIT_VISIBILITY ? &Visibility
                                             : eRow == TRK_EDIT_STYLE    ? &Track_Style
                                             : eRow == TRK_EDIT_COLOR    ? &Track_Color
                                                                         : &Save;
        POINT label = {x0 + 9, 326 - ROW * kk};
        G_STRING_vPut(pBitmap, c[35], &label, pFont17(t.nLang), G_TEXT(*pLabel, t.nLang));
        if (k + 1 < nRows) {
            POINT s = {x0 + 1, bottom - 1}, e = {x0 + static_cast<S32>(WIDTH) - 2, bottom - 1};
            G_LINE_vDraw(pBitmap, c[236], &s, &e);
        }
        const S32 valueY = 302 - ROW * kk;
        const S32 right = x0 + static_cast<S32>(WIDTH);
        BOOLEAN bLeft = FALSE, bRight = FALSE;
        S32 valueLeft = 0, valueRight = 0;
        // Visibility is shown as a word, and so is the colour while the defaults are set to
        // "Random". Any other colour and every style is shown as an icon.
        if (eRow == TRK_EDIT_VISIBILITY || (eRow == TRK_EDIT_COLOR && bDefaults() && t.bUseRandomColor)) {
            const G_TEXT value = eRow == TRK_EDIT_COLOR ? G_TEXT(Random, t.nLang)
                                                        : G_TEXT(t.bVisible ? Visible : Item_Hidden, t.nLang);
            const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pBold17(t.nLang), value));
            // The selected row's value moves to the middle to leave room for arrows on both sides;
            // otherwise it ends 10 pixels from the right edge. A word 70 wide starts at x0 + 170
            // when selected and at x0 + 330 when not.
            POINT v = {bHigh ? x0 + (static_cast<S32>(WIDTH) - w) / 2 : right - 10 - w, valueY};
            valueLeft = v.x;
            valueRight = v.x + w;
            G_STRING_vPut(pBitmap, c[bHigh ? 241 : 35], &v, pBold17(t.nLang), value);
        } else if (eRow == TRK_EDIT_STYLE || eRow == TRK_EDIT_COLOR) {
            const ICON *pIcon = eRow == TRK_EDIT_STYLE ? s_apStyleIcon[t.u32Style] : s_apColorIcon[t.u32ActualColor];
            const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
            const S32 h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
            S32 x = bHigh ? x0 + (static_cast<S32>(WIDTH) - w) / 2 : right - 11 - w;
            if (eRow == TRK_EDIT_COLOR) {
                // The colour icon lies centred in a tray, and it is the tray that is aligned. The
                // arrows are then placed by the tray's edges, so they keep clear of it.
                const S32 tw = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Track_Color_Tray));
                const S32 tx = bHigh ? x0 + (static_cast<S32>(WIDTH) - tw) / 2 : right - 11 - tw;
                const POINT tray = {tx, bottom + 1};
                G_ICON_vPut(pBitmap, &OV_Zanto_Track_Color_Tray, &tray);
                x = tx + (tw - w) / 2;
                const POINT ic = {x, bottom + 9};
                G_ICON_vPut(pBitmap, pIcon, &ic);
                valueLeft = tx;
                valueRight = tx + tw;
            } else {
                const POINT ic = {x, bottom + (ROW - h) / 2};
                G_ICON_vPut(pBitmap, pIcon, &ic);
                valueLeft = x;
                valueRight = x + w;
            }
        }
        // The rest of the loop draws the frame and arrows, which belong to the selected row alone.
        if (!bHigh) {
            continue;
        }
        const POINT frame = {x0 + 1, bottom};
        T_NAV_EDIT_vDrawBoldBox(pBitmap, c[241], &frame, WIDTH - 2, ROW, 3);
        if (eRow == TRK_EDIT_SAVE) {
            const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
            const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&OV_Zanto_Action_Arrow));
            const POINT arrow = {right - 8 - w, bottom + (ROW - h) / 2};
            G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &arrow);
            continue;
        }
        // The arrows repeat the limits in bStep, so that an arrow shows exactly when a step that
        // way is possible. A changed limit has to be changed in both places.
        if (eRow == TRK_EDIT_VISIBILITY) {
            bLeft = t.bVisible;
            bRight = !t.bVisible;
        } else if (eRow == TRK_EDIT_STYLE) {
            bLeft = t.u32Style > 0;
            bRight = t.u32Style < TRACK_STYLE_LAST;
        } else {
            // West counts colours up, so the left arrow depends on the upper limit and the right
            // arrow on zero. In the defaults at setting 16 only the right arrow is shown.
            bLeft = bDefaults() ? t.u32ColorSetting < MAX_DEFAULT_TRACK_COLORS : t.u32ActualColor < LAST_TRACK_COLOR;
            bRight = (bDefaults() ? t.u32ColorSetting : t.u32ActualColor) > 0;
        }
        const ICON *pL = &OV_Zanto_Selection_Arrow_Left;
        const ICON *pR = &OV_Zanto_Selection_Arrow_Right;
        if (bLeft) {
            const POINT p = {valueLeft - 8 - static_cast<S32>(G_ICON_u32GetWidth(pL)),
                             bottom + (ROW - static_cast<S32>(G_ICON_u32GetHeight(pL))) / 2};
            G_ICON_vPut(pBitmap, pL, &p);
        }
        if (bRight) {
            const POINT p = {valueRight + 8, bottom + (ROW - static_cast<S32>(G_ICON_u32GetHeight(pR))) / 2};
            G_ICON_vPut(pBitmap, pR, &p);
        }
    }
}

} // namespace nav_edit

// ---- The track editor.

namespace {

// Joins two bytes, high byte first. The cast to U8 matters: a plain char may be signed, and a byte
// such as 0xE9 would otherwise spread its sign over the high byte. nByte must be even and at most
// 18.
U16 u16CharAt(S32 nByte)
{
    const char *p = s_TrkEdit.sName;
    return static_cast<U16>((static_cast<U8>(p[nByte]) << 8) | static_cast<U8>(p[nByte + 1]));
}

void vSetCharAt(S32 nByte, U16 u16)
{
    s_TrkEdit.sName[nByte] = static_cast<char>(u16 >> 8);
    s_TrkEdit.sName[nByte + 1] = static_cast<char>(u16 & 0xFF);
}

// Covers the ordinary space and the full-width ideographic space, so that trailing blanks are
// recognised in both kinds of text.
BOOLEAN bIsBlank(U16 u16) { return (u16 == 0x0020 || u16 == 0x3000) ? TRUE : FALSE; }

// A value is being changed: the value states follow their rows' odd states.
BOOLEAN bInValue()
{
    return (s_TrkEdit.eState % 2 == 0 && s_TrkEdit.eState != TRK_EDIT_NONE) ? TRUE : FALSE;
}

// The row below eRow in the editor (breadcrumbs have no colour).
TRK_EDIT_STATE eRowBelow(TRK_EDIT_STATE eRow)
{
    switch (eRow) {
    case TRK_EDIT_NAME:
        return TRK_EDIT_VISIBILITY;
    case TRK_EDIT_VISIBILITY:
        return TRK_EDIT_STYLE;
    case TRK_EDIT_STYLE:
        // Skips colour for breadcrumbs just as the drawing does. Unlike the current track's
        // dialog, the editor offers style and colour for a hidden track too.
        return s_TrkEdit.u32Style != TRACK_STYLE_BREADCRUMBS ? TRK_EDIT_COLOR : TRK_EDIT_SAVE;
    default:
        return TRK_EDIT_SAVE;
    }
}

TRK_EDIT_STATE eRowAbove(TRK_EDIT_STATE eRow)
{
    switch (eRow) {
    case TRK_EDIT_VISIBILITY:
        return TRK_EDIT_NAME;
    case TRK_EDIT_STYLE:
        return TRK_EDIT_VISIBILITY;
    case TRK_EDIT_COLOR:
        return TRK_EDIT_STYLE;
    case TRK_EDIT_SAVE:
        // The mirror of eRowBelow: with breadcrumbs, going up from Save lands on style and not on
        // the undrawn colour row.
        return s_TrkEdit.u32Style != TRACK_STYLE_BREADCRUMBS ? TRK_EDIT_COLOR : TRK_EDIT_STYLE;
    default:
        return eRow;
    }
}

void vToRow(TRK_EDIT_STATE eRow)
{
    s_TrkEdit.eState = eRow;
    s_TrkEdit.nPosition = 0;
}

// The name's characters: north and south step through the alphabet, east
// and west move along the name.
void vNameKey(CURSOR_POSITION eDir, BOOLEAN bFirst)
{
    TRK_EDIT &t = s_TrkEdit;
    const S32 n = t.nPosition;
    switch (eDir) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
        const U16 u16 = u16CharAt(n);
        vSetCharAt(n, eDir == CURSOR_NORTH ? T_NAV_u16NextWCharInAlphabet(t.nLang, u16)
                                           : T_NAV_u16PrevWCharInAlphabet(t.nLang, u16));
        t.bDirty = TRUE;
        break;
    }
    case CURSOR_EAST:
        // Past the ninth character there is no room left, so east leaves the name for the next
        // row: from offset 16, 18 would be the terminator's place.
        if (n + 2 > LAST_NAME_POSITION) {
            vToRow(TRK_EDIT_VISIBILITY);
            break;
        }
        t.nPosition = n + 2;
        // Moving onto the terminator makes the name one character longer, with a space to start
        // from and a new terminator behind it. With "AB", going east from offset 2 puts a space at
        // 4 and a zero at 6. The furthest position is 16, so the terminator fits at 18. Moving
        // alone does not set bDirty.
        if (u16CharAt(t.nPosition) == 0) {
            vSetCharAt(t.nPosition, 0x0020);
            vSetCharAt(t.nPosition + 2, 0);
        }
        break;
    case CURSOR_WEST:
        // Undoes that lengthening: a blank at the very end is removed when the cursor steps back
        // off it. A blank inside the name has a character after it and stays.
        if (bIsBlank(u16CharAt(n)) && u16CharAt(n + 2) == 0) {
            vSetCharAt(n, 0);
        }
        // There is nothing to the left of the first character, so west ends the editing and
        // selects the whole name row.
        if (n < 2) {
            vToRow(TRK_EDIT_NAME);
        } else {
            t.nPosition = n - 2;
        }
        break;
    default:
        return;
    }
    if (bFirst) {
        nav_edit::vClick(TRUE);
    }
}

// Visibility, style and colour values: north and south change them, east
// goes on to the next row, west back to the value's row.
void vValueKey(CURSOR_POSITION eDir)
{
    TRK_EDIT &t = s_TrkEdit;
    // Valid for value states alone, where the row is one below. The caller sends the name's value
    // state elsewhere, so visibility, style and colour arrive here.
    const TRK_EDIT_STATE eRow = static_cast<TRK_EDIT_STATE>(t.eState - 1);
    if (eDir == CURSOR_EAST) {
        // The value was changed in place as it was stepped, so moving on needs no confirming step.
        // For style, the row below depends on the style just chosen.
        vToRow(eRowBelow(eRow));
    } else if (eDir == CURSOR_WEST) {
        vToRow(eRow);
    } else {
        // Visibility: south shows. Style: south + 1. Colour: south + 1,
        // which is the appearance dialogs' west step.
        const bool bSouth = eDir == CURSOR_SOUTH;
        const bool bEastStep = eRow == TRK_EDIT_COLOR ? !bSouth : bSouth;
        if (!bStep(eRow, bEastStep ? TRUE : FALSE)) {
            nav_edit::vClick(FALSE);
        }
    }
    nav_edit::vClick(TRUE);
}

void vRowKey(CURSOR_POSITION eDir)
{
    TRK_EDIT &t = s_TrkEdit;
    const TRK_EDIT_STATE eRow = t.eState;
    if (eRow == TRK_EDIT_SAVE) {
        // East is the action key on Save. T_NAV_vETSave resets the editor and makes its own click,
        // hence the return straight after it.
        if (eDir == CURSOR_EAST) {
            T_NAV_vETSave();
            return;
        }
        if (eDir == CURSOR_NORTH || eDir == CURSOR_WEST) {
            vToRow(eRowAbove(eRow));
        }
        nav_edit::vClick(TRUE);
        return;
    }
    if (eDir == CURSOR_EAST) {
        // Enters the row's value state, which is the next number. The position goes back to zero,
        // so that editing the name starts at its first character.
        t.eState = static_cast<TRK_EDIT_STATE>(eRow + 1);
        t.nPosition = 0;
    } else if (eDir == CURSOR_SOUTH) {
        vToRow(eRowBelow(eRow));
    } else if (eRow == TRK_EDIT_NAME) {
        nav_edit::vClick(FALSE);
        return;
    } else {
        vToRow(eRowAbove(eRow));
    }
    nav_edit::vClick(TRUE);
}

} // namespace

void T_NAV_EDIT_vEditTrackSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32),
                                const ARRAY_OF_STRING_PTRS *pTitle)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    TRK_EDIT &t = s_TrkEdit;
    // Large enough for the stored name with two bytes per character and a terminator, whichever
    // form the store returns.
    char acStored[2 * NAV_TRACK_NAME_BYTES + 4] = {};
    t.u16Count = 0;
    t.u32DateTime = 0;
    T_NAV_vCopyTrackInfo(nIndex, acStored, sizeof acStored, &t.u16Count, &t.u32DateTime);
    // The editor steps 16-bit characters whatever the language; a stored
    // 8-bit name is widened and cut to nine characters.
    std::memset(t.sName, 0, sizeof t.sName);
    U_WSTRING_vAscii2Unicode(t.sName, acStored, sizeof t.sName, TRUE);
    // The last two bytes are forced to zero whatever the conversion wrote, since all the code that
    // walks the name relies on a terminator at offset 18 at the latest.
    t.sName[NAME_BYTES - 2] = 0;
    t.sName[NAME_BYTES - 1] = 0;
    t.nIndex = nIndex;
    t.bVisible = T_NAV_bGetTrackVisibility(nIndex);
    // Clamped while still signed, so that -1 becomes 0. A cast made first would turn it into a
    // huge number and the clamp would give the last style. The same goes for the colour, which
    // later indexes the palette.
    t.u32Style = static_cast<U32>(std::clamp<S32>(T_NAV_nGetTrackStyle(nIndex), 0, static_cast<S32>(TRACK_STYLE_LAST)));
    t.u32ActualColor = static_cast<U32>(std::clamp<S32>(T_NAV_nGetTrackColor(nIndex), 0, static_cast<S32>(LAST_TRACK_COLOR)));
    t.bUseRandomColor = FALSE;
    vOpen(NAV_EDIT_TRACK, pTitle);
    // These have to follow vOpen, which selects the visibility row and clears both callbacks.
    t.eState = TRK_EDIT_NAME;
    t.pSave = pSave;
    t.pCancel = pCancel;
}

void T_NAV_vETSave(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    const TRK_EDIT &t = s_TrkEdit;
    // A slot emptied meanwhile is left alone: renaming would write a track
    // file for it.
    U16 u16Count = 0;
    // Asks for the point count alone. Zero stands for an empty slot: nothing is written to it, but
    // the editor still closes and the save callback still runs.
    T_NAV_vCopyTrackInfo(t.nIndex, nullptr, 0, &u16Count, nullptr);
    if (u16Count != 0) {
        // The store keeps 8-bit names outside the Unicode languages.
        char acName[NAME_BYTES] = {};
        if (U_WSTRING_bIsUnicodeLanguage()) {
            std::memcpy(acName, t.sName, sizeof acName);
        } else {
            U_WSTRING_vUnicode2Ascii(acName, t.sName, sizeof acName, TRUE);
        }
        // The name has no flag of its own, so it is written on every save, while the other three
        // values are written only if they were changed.
        T_NAV_vRenameTrack(t.nIndex, acName);
        if (t.bVisibleDirty) {
            T_NAV_vSetTrackVisibility(t.nIndex, t.bVisible);
        }
        if (t.bStyleDirty) {
            (void)T_NAV_bSetTrackStyle(t.nIndex, t.u32Style);
        }
        if (t.bColorDirty) {
            (void)T_NAV_bSetTrackColor(t.nIndex, t.u32ActualColor);
        }
    }
    T_NAV_EDIT_vResetState();
    if (t.pSave != nullptr) {
        t.pSave(t.nIndex);
    }
    nav_edit::vClick(TRUE);
}

namespace nav_edit {

U32 u32TrackEditState() { return s_TrkEdit.eState; }
S32 s32TrackEditPosition() { return s_TrkEdit.nPosition; }
const char *pcTrackEditName() { return s_TrkEdit.sName; }

BOOLEAN bTrackEditorKeys(const MSG_KEY_CHANGE *pMsg)
{
    TRK_EDIT &t = s_TrkEdit;
    // Taken once at the start, because the handlers below change the state it is derived from.
    const BOOLEAN bValue = bInValue();
    if (pMsg->key == KEYBIT_EXIT) {
        // The first Exit only leaves the value and returns to its row. Changes made so far are
        // kept, and it takes another Exit from the row to leave the editor.
        if (bValue) {
            vToRow(static_cast<TRK_EDIT_STATE>(t.eState - 1));
            vClick(TRUE);
        } else if (t.bDirty) {
            T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Save_Changes), T_NAV_vETCancel, T_NAV_vETSave,
                                                    TRUE, 0);
            vClick(TRUE);
        } else {
            T_NAV_vETCancel();
        }
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    const CURSOR_POSITION eDir = pMsg->cursor;
    if (eDir != CURSOR_NORTH && eDir != CURSOR_SOUTH && eDir != CURSOR_EAST && eDir != CURSOR_WEST) {
        return TRUE;
    }
    // The name needs its own handler because east and west move between its characters, whereas on
    // other values they leave the value.
    if (t.eState == TRK_EDIT_NAME_VALUE) {
        vNameKey(eDir, pMsg->count <= 1 ? TRUE : FALSE);
    } else if (bValue) {
        vValueKey(eDir);
    } else {
        vRowKey(eDir);
    }
    return TRUE;
}

} // namespace nav_edit

// ---- The track editor's drawing: a panel right of the data boxes with the
// rows above and the track's creation and size in a footer.

namespace {

constexpr S32 EDIT_LABEL_X = 300;
constexpr S32 EDIT_VALUE_X = 432;

// Ties each row to its label and height. Rows are 60 pixels apart, from 357 down to 117, and they
// keep their places when colour is not drawn, so breadcrumbs leave a gap above Save.
struct EDIT_ROW {
    TRK_EDIT_STATE eRow;
    const ARRAY_OF_STRING_PTRS *pLabel;
    S32 s32Baseline;
};
const EDIT_ROW s_aEditRows[] = {{TRK_EDIT_NAME, &Info_Name, 357},
                                {TRK_EDIT_VISIBILITY, &Visibility, 297},
                                {TRK_EDIT_STYLE, &Track_Style, 237},
                                {TRK_EDIT_COLOR, &Track_Color, 177},
                                {TRK_EDIT_SAVE, &Save, 117}};

// A sample of the style, 228 pixels from (436, 247), drawn with the
// plotter's own track pen and point mark (a saved track's) so that it looks
// as the track will on the chart: dots every 13 pixels, a dashed thin line,
// a thin line or a wide line. It keeps the dialog's text colour: the Color
// row shows the colour, and a track colour may vanish on the panel.
void vDrawStyleSample(BITMAP *pBitmap, COLOR color)
{
    constexpr S32 X = 436, Y = 247, LEN = 228, DOT_STEP = 13;
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = pBitmap;
    // The sample is drawn through a graphics context laid over the page's own bitmap. The clip
    // limits include both edges, so width and height need + 1: left 0 and right 799 make 800
    // pixels.
    GR_CONTEXT *gc = &nvi.GrContext;
    (void)gr_InitGC(gc, pBitmap->pixels_wide, pBitmap->pixels_high, pBitmap->pBuffer);
    (void)gr_SetClipArea(gc, pBitmap->s32ClipLeft, pBitmap->s32ClipBottom,
                         pBitmap->s32ClipRight - pBitmap->s32ClipLeft + 1,
                         pBitmap->s32ClipTop - pBitmap->s32ClipBottom + 1);
    T_NAV_vInitLinePatterns();
    // The pen is started before the colour is set, so the colour passed in has the last word.
    T_NAV_vStartTrackPen(&nvi, s_TrkEdit.u32Style, 0);
    (void)gr_SetColor(gc, static_cast<SINT>(0x80000000U | color));
    if (s_TrkEdit.u32Style == TRACK_STYLE_BREADCRUMBS) {
        // The dots start at 436 and stop before 664, which makes 18 of them, the last at 436 + 17
        // * 13 = 657.
        for (S32 x = X; x < X + LEN; x += DOT_STEP) {
            T_NAV_vPutTrackDot(gc, POINT{x, Y}, FALSE);
        }
    } else {
        // A line leaves its end pixel out: X + LEN is the first pixel past.
        (void)gr_SetAbsPenPos(gc, X, Y);
        (void)gr_DrawAbsLine(gc, X + LEN, Y);
    }
    // The pen is reset on both paths, so that the track's line settings don't outlast the sample.
    T_NAV_vResetPen(&nvi);
}

void vDrawEditorPanel(BITMAP *pBitmap)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    // The background goes down first and spans both parts, then the frames are drawn on top of it.
    // The rows' frame starts at y 92 and the footer's ends at 93, so the two share one double line
    // between them.
    POINT at = {289, 17};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, 382, 396, 6);
    at = {290, 92};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 380, 320, 5);
    at = {291, 93};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 378, 318, 3);
    at = {292, 94};
    G_BOX_vDrawFilled(pBitmap, c[129], &at, 376, 316);
    at = {290, 18};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 380, 76, 5);
    at = {291, 19};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 378, 74, 3);
}

void vDrawEditorFooter(BITMAP *pBitmap, const FONT_DEF *pFont)
{
    const TRK_EDIT &t = s_TrkEdit;
    nav_edit::vPutTrackDetails(pBitmap, pFont, 32, t.u32DateTime, t.u16Count, t.nLang);
}

// The name character by character, the edited one framed.
void vDrawEditedName(BITMAP *pBitmap, const FONT_DEF *pFont, S32 s32Baseline)
{
    const TRK_EDIT &t = s_TrkEdit;
    COLOR *const c = gCOLOR_pcolColorTable;
    POINT p = {395, s32Baseline};
    // Walks the nine characters and the terminator's place, offsets 0 to 18.
    for (S32 n = 0; n + 1 < static_cast<S32>(NAME_BYTES); n += 2) {
        const U16 u16 = u16CharAt(n);
        // Stops at the terminator only when it lies beyond the cursor. An empty character under
        // the cursor is still handled, so that an empty name shows where typing starts.
        if (u16 == 0 && n > t.nPosition) {
            break;
        }
        // One character, as 8-bit text outside the Unicode languages.
        char acChar[4] = {static_cast<char>(u16 >> 8), static_cast<char>(u16 & 0xFF), 0, 0};
        if (!U_LANG_bIsUnicodeLanguage(t.nLang)) {
            acChar[0] = static_cast<char>(u16 & 0xFF);
            acChar[1] = 0;
        }
        const G_TEXT one = nav_edit::textMadeIn(acChar, t.nLang);
        // An empty character has no width to measure, so its frame is drawn around 8 pixels.
        const S32 w = u16 != 0 ? static_cast<S32>(G_STRING_u32GetWidth(pFont, one)) : 8;
        if (n == t.nPosition) {
            const POINT f = {p.x - 2, s32Baseline - 8};
            G_BOX_vDraw(pBitmap, c[130], &f, static_cast<U32>(w + 5), 29);
        }
        if (u16 != 0) {
            G_STRING_vPut(pBitmap, c[131], &p, pFont, one);
        }
        p.x += 2;
    }
}

// A row's value in its box; the box is filled while the value is changed.
void vDrawEditorValue(BITMAP *pBitmap, const EDIT_ROW &r, const FONT_DEF *pFont, BOOLEAN bEditing)
{
    const TRK_EDIT &t = s_TrkEdit;
    COLOR *const c = gCOLOR_pcolColorTable;
    const S32 y = r.s32Baseline;
    const S32 boxX = r.eRow == TRK_EDIT_NAME ? 390 : EDIT_VALUE_X;
    S32 boxW = 232;
    if (r.eRow == TRK_EDIT_NAME) {
        boxW = 275;
    } else if (r.eRow == TRK_EDIT_VISIBILITY) {
        // Sized for the wider of the two words, so that the box keeps its width when the value is
        // switched. If they are 50 and 64 wide, the box is 85.
        boxW = static_cast<S32>(std::max(G_STRING_u32GetWidth(pFont, G_TEXT(Item_Hidden, t.nLang)),
                                         G_STRING_u32GetWidth(pFont, G_TEXT(Visible, t.nLang)))) +
               21;
    }
    const POINT box = {boxX, y - 5};
    if (bEditing) {
        // The fill is one pixel smaller on each side than the box, and the outline is drawn after
        // it.
        const POINT fill = {boxX + 1, y - 4};
        G_BOX_vDrawFilled(pBitmap, c[128], &fill, static_cast<U32>(boxW - 2), 31);
    }
    G_BOX_vDrawRounded(pBitmap, c[130], &box, static_cast<U32>(boxW), 33, 3);
    if (r.eRow == TRK_EDIT_NAME) {
        // While it is edited, the name is drawn one character at a time to frame the current one.
        // Otherwise it goes through the common name drawing, from a copy with two more zero bytes
        // at the end.
        if (t.eState == TRK_EDIT_NAME_VALUE) {
            vDrawEditedName(pBitmap, pFont, y);
        } else {
            char acName[NAME_BYTES + 2] = {};
            std::memcpy(acName, t.sName, NAME_BYTES);
            POINT n = {395, y - 3};
            T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, c[131], &n, pFont, acName);
        }
    } else if (r.eRow == TRK_EDIT_VISIBILITY) {
        POINT v = {437, y};
        G_STRING_vPut(pBitmap, c[131], &v, pFont, G_TEXT(t.bVisible ? Visible : Item_Hidden, t.nLang));
    } else if (r.eRow == TRK_EDIT_STYLE) {
        vDrawStyleSample(pBitmap, c[131]);
    } else {
        POINT sw = {436, 176};
        G_BOX_vDraw(pBitmap, c[130], &sw, 224, 25);
        sw = {437, 177};
        // The track colours lie in the palette from entry 148 on, so colour 9 uses entry 157. The
        // limits kept on u32ActualColor hold this within 148 to 163.
        G_BOX_vDrawFilled(pBitmap, c[148 + t.u32ActualColor], &sw, 222, 23);
    }
}

} // namespace

void T_NAV_vEditTrackRender(BITMAP *pBitmap)
{
    const TRK_EDIT &t = s_TrkEdit;
    COLOR *const c = gCOLOR_pcolColorTable;
    const FONT_DEF *pFont = nav_edit::pBold17(t.nLang);
    if (nav_edit::pTitle() != nullptr) {
        T_NAV_vDrawTitleBox(pBitmap, nav_edit::pTitle(), t.nLang);
    }
    vDrawEditorPanel(pBitmap);
    const BOOLEAN bValue = bInValue();
    // The row that is lit, whether the cursor is on the row itself or in its value: state 6 gives
    // 5, the style row.
    const TRK_EDIT_STATE eLitRow = bValue ? static_cast<TRK_EDIT_STATE>(t.eState - 1) : t.eState;
    for (const EDIT_ROW &r : s_aEditRows) {
        // The same condition that makes the cursor pass over this row, so the cursor never stands
        // on a row that isn't drawn.
        if (r.eRow == TRK_EDIT_COLOR && t.u32Style == TRACK_STYLE_BREADCRUMBS) {
            continue;
        }
        const G_TEXT label(*r.pLabel, t.nLang);
        const S32 wLabel = static_cast<S32>(G_STRING_u32GetWidth(pFont, label));
        const S32 y = r.s32Baseline;
        // The label is boxed while its row is selected. Once the value is being changed, the
        // value's box is filled instead, which shows where the keys now act.
        if (!bValue && r.eRow == eLitRow) {
            POINT at = {295, y - 5};
            G_BOX_vDrawRounded(pBitmap, c[130], &at, static_cast<U32>(wLabel + 9), 33, 3);
            at = {296, y - 4};
            G_BOX_vDrawFilled(pBitmap, c[128], &at, static_cast<U32>(wLabel + 7), 31);
        }
        POINT p = {EDIT_LABEL_X, y};
        G_STRING_vPut(pBitmap, c[131], &p, pFont, label);
        if (r.eRow == TRK_EDIT_SAVE) {
            if (eLitRow == TRK_EDIT_SAVE) {
                U_MENU_vDrawArrowRight(pBitmap, POINT{p.x + 8, y - 4}, 23, c[131]);
            }
            continue;
        }
        vDrawEditorValue(pBitmap, r, pFont, (bValue && r.eRow == eLitRow) ? TRUE : FALSE);
    }
    vDrawEditorFooter(pBitmap, pFont);
}
