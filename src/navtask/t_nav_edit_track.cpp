// The two track-look dialogs: how the current track is drawn, and what
// newly saved tracks get (with a "Random" colour choice). Values stay in
// s_TrkEdit until saved; a save writes only the keys that changed.
#include <cstdlib>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "t_nav_edit_priv.h"
#include "u_wstring.h"

namespace {

enum TRK_EDIT_STATE : U32 {
    TRK_EDIT_NONE = 0,
    TRK_EDIT_VISIBILITY = 3,
    TRK_EDIT_STYLE = 5,
    TRK_EDIT_COLOR = 7,
    TRK_EDIT_SAVE = 9,
};

constexpr U32 TRACK_STYLE_BREADCRUMBS = 0;
constexpr U32 TRACK_STYLE_LAST = 3;
constexpr U32 MAX_TRACK_COLOR_OPTIONS = 15;  // colours a random choice draws from
constexpr U32 MAX_DEFAULT_TRACK_COLORS = 16; // the colour setting meaning "Random"
constexpr U32 LAST_TRACK_COLOR = 15;

struct TRK_EDIT {
    TRK_EDIT_STATE eState;
    S32 nPosition;
    U32 nLang;
    BOOLEAN bDirty;
    BOOLEAN bVisible;
    U32 u32Style;
    U32 u32ActualColor;
    U32 u32ColorSetting;
    BOOLEAN bVisibleDirty, bColorDirty, bStyleDirty;
    BOOLEAN bUseRandomColor;
};
TRK_EDIT s_TrkEdit{};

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
BOOLEAN bColorShown() { return (bStyleShown() && s_TrkEdit.u32Style != TRACK_STYLE_BREADCRUMBS) ? TRUE : FALSE; }

void vOpen(NAV_EDIT_STATE eState, const ARRAY_OF_STRING_PTRS *pTitle)
{
    s_TrkEdit.eState = TRK_EDIT_VISIBILITY;
    s_TrkEdit.nPosition = 0;
    s_TrkEdit.nLang = static_cast<U32>(nCurrentLanguage());
    s_TrkEdit.bDirty = FALSE;
    s_TrkEdit.bVisibleDirty = s_TrkEdit.bColorDirty = s_TrkEdit.bStyleDirty = FALSE;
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

// One value step on the highlighted row; FALSE at a limit.
BOOLEAN bStep(BOOLEAN bEast)
{
    TRK_EDIT &t = s_TrkEdit;
    switch (t.eState) {
    case TRK_EDIT_VISIBILITY:
        if (t.bVisible == bEast) {
            return FALSE;
        }
        t.bVisible = bEast;
        t.bVisibleDirty = TRUE;
        break;
    case TRK_EDIT_STYLE:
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
            if (bEast ? t.u32ColorSetting == 0 : t.u32ColorSetting >= MAX_DEFAULT_TRACK_COLORS) {
                return FALSE;
            }
            t.u32ColorSetting = bEast ? t.u32ColorSetting - 1 : t.u32ColorSetting + 1;
            if (t.u32ColorSetting == MAX_DEFAULT_TRACK_COLORS) {
                t.bUseRandomColor = TRUE;
                t.u32ActualColor = static_cast<U32>(std::rand()) % MAX_TRACK_COLOR_OPTIONS;
                t.bColorDirty = TRUE;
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
    default:
        t.eState = eAbove;
        break;
    }
}

} // namespace

// ---- Opening.

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    BOOLEAN bVisible = TRUE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCTV"), &bVisible, nullptr, nullptr);
    s_TrkEdit.bVisible = bVisible ? TRUE : FALSE;
    s_TrkEdit.u32Style = nav_edit::u32Setting("SNCP", 0, TRACK_STYLE_LAST);
    s_TrkEdit.u32ActualColor = nav_edit::u32Setting("SNCC", 0, LAST_TRACK_COLOR);
    s_TrkEdit.bUseRandomColor = FALSE;
    vOpen(NAV_EDIT_CURRENT_TRACK_APPEARANCE, &Current_Track);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_EDIT_vTrackDefaultsSetup(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    s_TrkEdit.bVisible = nav_edit::u32Setting("SNDV", 0xFFFFFFFFU, 0xFFFFFFFFU) != 0 ? TRUE : FALSE;
    s_TrkEdit.u32Style = nav_edit::u32Setting("SNDS", 0, TRACK_STYLE_LAST);
    s_TrkEdit.u32ColorSetting = nav_edit::u32Setting("SNRC", 0, MAX_DEFAULT_TRACK_COLORS);
    s_TrkEdit.bUseRandomColor = s_TrkEdit.u32ColorSetting == MAX_DEFAULT_TRACK_COLORS ? TRUE : FALSE;
    s_TrkEdit.u32ActualColor = nav_edit::u32Setting("SNDC", 0, LAST_TRACK_COLOR);
    vOpen(NAV_EDIT_TRACK_DEFAULT, &Default_Track);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

// ---- Saving and leaving.

void T_NAV_vECTSave(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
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
    T_NAV_EDIT_vResetState();
    nav_edit::vClick(TRUE);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_vEDTSave(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    const TRK_EDIT &t = s_TrkEdit;
    if (t.bVisibleDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDV"), t.bVisible ? 0xFFFFFFFFU : 0U, P_NORMAL);
    }
    if (t.bStyleDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDS"), t.u32Style, P_NORMAL);
    }
    if (t.bColorDirty) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNRC"), t.u32ColorSetting, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDC"), t.u32ActualColor, P_NORMAL);
    }
    T_NAV_EDIT_vResetState();
    nav_edit::vClick(TRUE);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_vETCancel(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    T_NAV_EDIT_vResetState();
    nav_edit::vClick(TRUE);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

// ---- Keys.

namespace nav_edit {

BOOLEAN bTrackKeys(const MSG_KEY_CHANGE *pMsg)
{
    TRK_EDIT &t = s_TrkEdit;
    if (pMsg->key == KEYBIT_EXIT) {
        if (t.bDirty) {
            vAskSaveChanges(T_NAV_vETCancel, bDefaults() ? T_NAV_vEDTSave : T_NAV_vECTSave);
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
        if (!bStep(eDir == CURSOR_EAST ? TRUE : FALSE)) {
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
    POINT a = {x0 + 1, 350}, b = {x0 + static_cast<S32>(WIDTH) - 2, 350};
    G_LINE_vDraw(pBitmap, c[236], &a, &b);
    a.y = b.y = 386;
    G_LINE_vDraw(pBitmap, c[239], &a, &b);
    POINT title = {x0 + 10, 360};
    G_STRING_vPut(pBitmap, c[35], &title, pBold17(t.nLang), U_LANG_pcTextIn(*pTitle(), t.nLang));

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
    const S32 bodyH = static_cast<S32>(nRows) * ROW + 3;
    at = {x0, 349 - bodyH};
    G_BOX_vDraw(pBitmap, c[32], &at, WIDTH, static_cast<U32>(bodyH));
    at = {x0 + 1, 349 - bodyH + 1};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, WIDTH - 2, static_cast<U32>(bodyH - 2));

    for (U32 k = 0; k < nRows; k++) {
        const S32 kk = static_cast<S32>(k);
        const TRK_EDIT_STATE eRow = aeRows[k];
        const BOOLEAN bHigh = t.eState == eRow ? TRUE : FALSE;
        const S32 bottom = 294 - ROW * kk;
        const ARRAY_OF_STRING_PTRS *pLabel = eRow == TRK_EDIT_VISIBILITY ? &Visibility
                                             : eRow == TRK_EDIT_STYLE    ? &Track_Style
                                             : eRow == TRK_EDIT_COLOR    ? &Track_Color
                                                                         : &Save;
        POINT label = {x0 + 9, 326 - ROW * kk};
        G_STRING_vPut(pBitmap, c[35], &label, pFont17(t.nLang), U_LANG_pcTextIn(*pLabel, t.nLang));
        if (k + 1 < nRows) {
            POINT s = {x0 + 1, bottom - 1}, e = {x0 + static_cast<S32>(WIDTH) - 2, bottom - 1};
            G_LINE_vDraw(pBitmap, c[236], &s, &e);
        }
        const S32 valueY = 302 - ROW * kk;
        const S32 right = x0 + static_cast<S32>(WIDTH);
        BOOLEAN bLeft = FALSE, bRight = FALSE;
        S32 valueLeft = 0, valueRight = 0;
        if (eRow == TRK_EDIT_VISIBILITY || (eRow == TRK_EDIT_COLOR && bDefaults() && t.bUseRandomColor)) {
            const char *pc = eRow == TRK_EDIT_COLOR ? U_LANG_pcTextIn(Random, t.nLang)
                                                    : U_LANG_pcTextIn(t.bVisible ? Visible : Item_Hidden, t.nLang);
            const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pBold17(t.nLang), pc));
            POINT v = {bHigh ? x0 + (static_cast<S32>(WIDTH) - w) / 2 : right - 10 - w, valueY};
            valueLeft = v.x;
            valueRight = v.x + w;
            G_STRING_vPut(pBitmap, c[bHigh ? 241 : 35], &v, pBold17(t.nLang), pc);
        } else if (eRow == TRK_EDIT_STYLE || eRow == TRK_EDIT_COLOR) {
            const ICON *pIcon = eRow == TRK_EDIT_STYLE ? s_apStyleIcon[t.u32Style] : s_apColorIcon[t.u32ActualColor];
            const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
            const S32 h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
            S32 x = bHigh ? x0 + (static_cast<S32>(WIDTH) - w) / 2 : right - 11 - w;
            if (eRow == TRK_EDIT_COLOR) {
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
        if (eRow == TRK_EDIT_VISIBILITY) {
            bLeft = t.bVisible;
            bRight = !t.bVisible;
        } else if (eRow == TRK_EDIT_STYLE) {
            bLeft = t.u32Style > 0;
            bRight = t.u32Style < TRACK_STYLE_LAST;
        } else {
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
