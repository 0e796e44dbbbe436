// Drawing of the edit window: title bar, body of rows, footer, values by
// type and the character editor panel over the window. Runs on the view
// task inside the window's frame (under RES_NAV_DATA).
#include <cstring>

#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "lang_text.h"
#include "shell_hooks.h"
#include "t_nav_group_edit.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_wstring.h"

namespace {

// Rows are laid out with y growing upward: the title bar hangs from the window's top edge and each
// later row lies one ROW_H lower. A title, three rows and a one-line footer take 40 + 3 * 54 + 39
// = 241 pixels.
constexpr S32 ROW_H = 54;
constexpr S32 TITLE_H = 40;
// Pitch of the footer lines. The footer bar adds one pixel for its edge, so one line gives 40
// pixels and two give 79.
constexpr S32 FOOTER_LINE_H = 39;

// Binds the target bitmap so that the drawing steps pass only positions and colour numbers. A
// colour is an index into gCOLOR_pcolColorTable and is not range-checked; boxes are placed by
// their lower left corner.
struct Pen {
    BITMAP *pBmp;
    static COLOR col(U32 u32) { return gCOLOR_pcolColorTable[u32]; }
    // Measuring and drawing both take the font from here, so a width fits the text only when both
    // calls use the same bBold. In a Unicode language one face serves both weights and bBold has
    // no effect.
    const FONT_DEF *Font(bool bBold) const
    {
        if (U_WSTRING_bIsUnicodeLanguage()) {
            return arialuni_size17_font_def_ptr;
        }
        return bBold ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    }
    S32 Width(bool bBold, G_TEXT text) const { return static_cast<S32>(G_STRING_u32GetWidth(Font(bBold), text)); }
    void Text(S32 x, S32 y, bool bBold, U32 u32C, G_TEXT text) const
    {
        POINT pt{x, y};
        G_STRING_vPut(pBmp, col(u32C), &pt, Font(bBold), text);
    }
    void Box(U32 u32C, S32 x, S32 y, S32 w, S32 h, bool bFill) const
    {
        // The sizes are cast to unsigned below, where a negative one would become huge. A bar 2
        // pixels wide, for example, asks for an inner box of width 0, which ends here.
        if (w <= 0 || h <= 0) {
            return;
        }
        const POINT pt{x, y};
        if (bFill) {
            G_BOX_vDrawFilled(pBmp, col(u32C), &pt, static_cast<U32>(w), static_cast<U32>(h));
        } else {
            G_BOX_vDraw(pBmp, col(u32C), &pt, static_cast<U32>(w), static_cast<U32>(h));
        }
    }
    void Line(U32 u32C, S32 x1, S32 y1, S32 x2, S32 y2) const
    {
        const POINT a{x1, y1};
        const POINT b{x2, y2};
        G_LINE_vDraw(pBmp, col(u32C), &a, &b);
    }
    void Icon(const ICON *p, S32 x, S32 y) const
    {
        if (p != nullptr) {
            const POINT pt{x, y};
            G_ICON_vPut(pBmp, p, &pt);
        }
    }
    // A bar with border 32, fill 239 and the bevel lines.
    void Bar(S32 x, S32 y, S32 w, S32 h) const
    {
        // The fill lies one pixel inside the border and the bevel lines come last, since the fill
        // would cover them. In a bar 40 high the fill takes pixel rows 1 to 38 and the 236 line
        // lies on row 38, the upper one.
        Box(32, x, y, w, h, false);
        Box(239, x + 1, y + 1, w - 2, h - 2, true);
        Line(236, x + 1, y + h - 2, x + w - 2, y + h - 2);
        Line(239, x + 1, y + 1, x + w - 2, y + 1);
    }
};

S32 IconW(const ICON &i) { return static_cast<S32>(G_ICON_u32GetWidth(&i)); }
S32 IconH(const ICON &i) { return static_cast<S32>(G_ICON_u32GetHeight(&i)); }

// Compares the texts of language 0, not the pointers or the displayed words, so a row is
// recognised in whatever language is shown, and separate text tables with the same wording match.
// The field's name must not be null.
bool bLabelIs(const EDIT_FIELD &f, const char *const *ppText)
{
    return std::strcmp(U_LANG_pcTextIn(f.name, 0), U_LANG_pcTextIn(ppText, 0)) == 0;
}

// A window without a title matches nothing. The wording must equal the language 0 text exactly, so
// rewording a dialog's title there also changes what depends on this test.
bool bTitleIs(const POPUP_WINDOW *p, const char *pcEnglish)
{
    return p->strTitle != nullptr && std::strcmp(U_LANG_pcTextIn(p->strTitle, 0), pcEnglish) == 0;
}

// The search dialogs' rows: the distance limits in every unit, and the name
// row of "Search By Name", which shows its label, not its text.
bool bDistanceLabel(const EDIT_FIELD &f)
{
    static const char *const s_apcLabels[] = {"Dist. Max (km)", "Dist Max (Mile)", "Dist. Max (nm)",
                                              "Dist. Max (sm)", "Dist. Min (km)", "Dist Min (Mile)",
                                              "Dist. Min (nm)", "Dist. Min (sm)"};
    for (const char *pc : s_apcLabels) {
        if (std::strcmp(U_LANG_pcTextIn(f.name, 0), pc) == 0) {
            return true;
        }
    }
    return false;
}

bool bSearchNameRow(const POPUP_WINDOW *p, const EDIT_FIELD &f)
{
    return bLabelIs(f, Info_Name) && bTitleIs(p, "Search By Name");
}

// Picks the character editor's title from the row's label and, for name rows, the dialog's title.
// The search name row is tested before the general name rows, because none of the titles listed
// there matches it and it would end at Edit_Unknown.
const char *const *ppPanelTitle(const POPUP_WINDOW *p, const EDIT_FIELD &f)
{
    if (bDistanceLabel(f)) {
        return Distance;
    }
    if (std::strcmp(U_LANG_pcTextIn(f.name, 0), "mm/dd/yy") == 0) {
        return Search_Date;
    }
    if (bSearchNameRow(p, f)) {
        return Info_Name;
    }
    if (bLabelIs(f, Latitude)) {
        return Edit_Latitude;
    }
    if (bLabelIs(f, Longitude)) {
        return Edit_Longitude;
    }
    if (bLabelIs(f, Info_Name)) {
        if (bTitleIs(p, "Edit Waypoint") || bTitleIs(p, "Create New Waypoint") || bTitleIs(p, "Save as Waypoint")) {
            return Edit_Waypoint_Name;
        }
        if (bTitleIs(p, "Edit Track") || bTitleIs(p, "Save as Track")) {
            return Edit_Track_Name;
        }
        if (bTitleIs(p, "Edit Group") || bTitleIs(p, "Create New Group")) {
            return Edit_Group_Name;
        }
        if (bTitleIs(p, "Edit Route") || bTitleIs(p, "New Route") || bTitleIs(p, "Save as Route")) {
            return Edit_Route_Name;
        }
    }
    return Edit_Unknown;
}

// A text value, widened in a buffer of its own in a 16-bit language (an
// 8-bit row's text stays as the dialog keeps it).
void vValueText(const Pen &pen, const EDIT_FIELD &f, S32 x, S32 y)
{
    if (!U_WSTRING_bIsUnicodeLanguage()) {
        pen.Text(x, y, false, 35, G_TEXT::InForm(f.value_string));
        return;
    }
    // The conversion is given 64 of the 66 bytes, which keeps back two zeroed bytes as the 16-bit
    // terminator.
    char acWide[2 * 32 + 2] = {};
    U_WSTRING_vAscii2Unicode(acWide, f.value_string, sizeof acWide - 2, FALSE);
    pen.Text(x, y, false, 35, G_TEXT::InForm(acWide));
}

const ICON *const s_apTrackColor[] = {
    &OV_Zanto_Track_Color_Black,      &OV_Zanto_Track_Color_Dark_Red, &OV_Zanto_Track_Color_Light_Green,
    &OV_Zanto_Track_Color_Beige,      &OV_Zanto_Track_Color_Navy,     &OV_Zanto_Track_Color_Maroon,
    &OV_Zanto_Track_Color_Light_Blue, &OV_Zanto_Track_Color_Gray,     &OV_Zanto_Track_Color_Dark_Gray,
    &OV_Zanto_Track_Color_Red,        &OV_Zanto_Track_Color_Lime,     &OV_Zanto_Track_Color_Yellow,
    &OV_Zanto_Track_Color_Bright_Blue, &OV_Zanto_Track_Color_Magenta, &OV_Zanto_Track_Color_Teal,
    &OV_Zanto_Track_Color_White,
};
const ICON *const s_apTrackStyle[] = {&OV_Zanto_Track_Style_Dot_Large, &OV_Zanto_Track_Style_Dot_Small,
                                      &OV_Zanto_Track_Style_Line_Small, &OV_Zanto_Track_Style_Line_Large};

// The colour (a swatch on its tray) or the style of a track row: right-aligned
// 11 pixels in, or centred between the selection arrows on the current row.
void vTrackLook(const Pen &pen, const EDIT_FIELD &f, S32 x, S32 yMid, S32 w)
{
    const U8 u8 = static_cast<U8>(f.value_string[0]);
    const bool bColour = f.type == EDIT_TYPE_COLOR;
    // A style has no tray: its own icon takes the tray's place and sets the width. The mask keeps
    // the index inside the four styles, so a value of 5 shows entry 1.
    const ICON *pBack = bColour ? &OV_Zanto_Track_Color_Tray : s_apTrackStyle[u8 & 3];
    // A colour number beyond the table falls back to the first swatch instead of reading past the
    // end.
    const ICON *pSwatch = u8 < sizeof s_apTrackColor / sizeof s_apTrackColor[0] ? s_apTrackColor[u8] : s_apTrackColor[0];
    const S32 s32W = IconW(*pBack);
    const bool bCurrent = f.highlight >= 0;
    // With a row 300 wide and an icon 60 wide, the current row puts the icon at x + 120 and
    // another row at x + 229.
    const S32 xVal = bCurrent ? x + (w - s32W) / 2 : x + w - 11 - s32W;
    pen.Icon(pBack, xVal, yMid - IconH(*pBack) / 2);
    // The swatch goes on after the tray, centred on it; in the other order the tray would hide it.
    if (bColour) {
        pen.Icon(pSwatch, xVal + (s32W - IconW(*pSwatch)) / 2, yMid - IconH(*pSwatch) / 2);
    }
    if (bCurrent) {
        const S32 yArrow = yMid - IconH(OV_Zanto_Selection_Arrow_Left) / 2;
        pen.Icon(&OV_Zanto_Selection_Arrow_Left, xVal - 4 - IconW(OV_Zanto_Selection_Arrow_Left), yArrow);
        pen.Icon(&OV_Zanto_Selection_Arrow_Right, xVal + s32W + 4, yArrow);
    }
}

// How far right the current row's value moves, with its arrows, so that the
// left arrow starts 4 pixels past the row's label. The value stands centred
// in the window; a long label ("Icon Category", "Default waypoint icon") runs
// wider than the left half in this font and would pass under the arrow and
// the value. The right arrow stays 10 pixels inside the row's right edge.
S32 s32ClearOfLabel(const Pen &pen, const EDIT_FIELD &f, S32 x, S32 w, S32 s32Half)
{
    // Example with x 0, w 300, half 37, arrows 10 wide and a label 120 wide: the label ends at 131
    // and the left arrow starts at 103, so 32 pixels are needed. The right arrow ends at 197,
    // which leaves 93 of room, and the result is 32. A label 200 wide needs 112 and gets 93.
    const S32 xLabelEnd = x + 11 + pen.Width(false, G_TEXT(f.name));
    const S32 xLeftArrow = x + w / 2 - s32Half - IconW(OV_Zanto_Selection_Arrow_Left);
    const S32 xRightArrowEnd = x + w / 2 + s32Half + IconW(OV_Zanto_Selection_Arrow_Right);
    const S32 s32Need = xLabelEnd + 4 - xLeftArrow;
    const S32 s32Room = x + w - 10 - xRightArrowEnd;
    if (s32Need <= 0 || s32Room <= 0) {
        return 0;
    }
    return s32Need < s32Room ? s32Need : s32Room;
}

// Draws what stands beside or instead of the label. Text rows and track looks are drawn inside the
// switch; lists and icons only choose ppShown or pShown there, and the common code below places
// the choice and its arrows. A type without a case shows no value.
void vValue(const Pen &pen, const POPUP_EDIT_WINDOW *pW, const EDIT_FIELD &f, S32 x, S32 y, S32 w)
{
    const bool bCurrent = f.highlight >= 0;
    const S32 yMid = y + ROW_H / 2;
    const ICON *pShown = nullptr;
    const char *const *ppShown = nullptr; // a language text shown as the value
    switch (f.type) {
    case EDIT_TYPE_SAVE:
        break;
    case EDIT_TYPE_CHAR:
    case EDIT_TYPE_CHAR_U:
    case EDIT_TYPE_MIXED_CHAR:
        // These labels are replaced by their value, and T_NAV_GROUP_vEditWindowDraw leaves out the
        // label by a matching test. Change both together, or label and value will overlap or both
        // be absent. Other character rows show their label here and their text only in the editor
        // panel.
        if ((bLabelIs(f, Info_Name) && !bSearchNameRow(&pW->parent, f)) || bLabelIs(f, Latitude) ||
            bLabelIs(f, Longitude)) {
            vValueText(pen, f, x + 10, yMid - 6);
        }
        break;
    case EDIT_TYPE_COLOR:
    case EDIT_TYPE_TRACKSTYLE:
        vTrackLook(pen, f, x, yMid, w);
        break;
    case EDIT_TYPE_STRING_LIST: {
        const auto *pList = static_cast<const char *const *const *>(f.pDisplayList);
        const U8 u8 = static_cast<U8>(f.value_string[0]);
        // The value byte is an index into the row's own list. With no list, or an index at or past
        // nDisplayList, the row shows no value.
        if (pList != nullptr && u8 < f.nDisplayList) {
            ppShown = pList[u8];
        }
        break;
    }
    case EDIT_TYPE_ICON_ARRAY: {
        const auto *pList = static_cast<const U16 *>(f.pDisplayList);
        const U8 u8 = static_cast<U8>(f.value_string[0]);
        // Two bounds apply: the byte must lie inside the row's list, and the icon number found
        // there inside the icon table.
        if (pList != nullptr && u8 < f.nDisplayList && pList[u8] < NAV_ICON_COUNT) {
            pShown = g_NAV_Icons_Large[pList[u8]];
        }
        break;
    }
    case EDIT_TYPE_ICON: {
        // Here the byte is the icon number itself, with no list between. Such a row also gets no
        // selection arrows below and stays right-aligned when current.
        const U8 u8 = static_cast<U8>(f.value_string[0]);
        pShown = u8 < NAV_ICON_COUNT ? g_NAV_Icons_Large[u8] : nullptr;
        break;
    }
    default: break;
    }
    const S32 s32ValW = ppShown != nullptr ? pen.Width(true, ppShown) : pShown != nullptr ? IconW(*pShown) : 0;
    const S32 s32ValH = pShown != nullptr ? IconH(*pShown) : 12;
    if (ppShown != nullptr || pShown != nullptr) {
        S32 xVal = x + w - 10 - s32ValW;
        if (bCurrent && f.type != EDIT_TYPE_ICON) {
            // Values up to 66 wide share one arrow spacing, so the arrows stand still while narrow
            // values are stepped through. A value 40 wide gives 33 + 4 = 37, one 80 wide gives 40
            // + 4 = 44. The shift then moves value and arrows together.
            const S32 s32Half = (s32ValW > 66 ? s32ValW : 66) / 2 + 4;
            const S32 s32Shift = s32ClearOfLabel(pen, f, x, w, s32Half);
            xVal = x + (w - s32ValW) / 2 + s32Shift;
            const S32 yArrow = yMid - IconH(OV_Zanto_Selection_Arrow_Left) / 2;
            pen.Icon(&OV_Zanto_Selection_Arrow_Left,
                     x + w / 2 + s32Shift - s32Half - IconW(OV_Zanto_Selection_Arrow_Left), yArrow);
            pen.Icon(&OV_Zanto_Selection_Arrow_Right, x + w / 2 + s32Shift + s32Half, yArrow);
        }
        if (ppShown != nullptr) {
            pen.Text(xVal, yMid - 6, true, 35, ppShown);
        } else {
            pen.Icon(pShown, xVal, yMid - s32ValH / 2);
        }
    }
    // Rows that are entered or triggered, not stepped through, carry an action arrow while
    // current, centred 34 pixels from the right edge.
    const bool bAction = f.type == EDIT_TYPE_SAVE || f.type == EDIT_TYPE_CHAR || f.type == EDIT_TYPE_CHAR_U ||
                         f.type == EDIT_TYPE_MIXED_CHAR;
    if (bCurrent && bAction) {
        pen.Icon(&OV_Zanto_Action_Arrow, x + w - 34 - IconW(OV_Zanto_Action_Arrow) / 2,
                 yMid - IconH(OV_Zanto_Action_Arrow) / 2);
    }
    (void)pW;
}

// The character editor of the row whose cursor is on a character.
void vPanel(const Pen &pen, const POPUP_EDIT_WINDOW *pW, const EDIT_FIELD &f)
{
    // The language decides how the buffer is read, not the row's type. In a Unicode language
    // value_string must therefore hold two bytes for each of the string_len positions.
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const char *const *ppTitle = ppPanelTitle(&pW->parent, f);
    const S32 s32CellW = IconW(OV_Zanto_Text_Editor_Highlight);
    // Room for the positions at 32 pixels each plus 16 at either side: 11 positions give 384. The
    // title and the key line can only widen this.
    S32 w = 32 * (f.string_len + 1);
    // The panel's title face holds the glyphs of the language's text form.
    const FONT_DEF *pTitleFont = bWide ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
    const S32 s32TitleW = static_cast<S32>(G_STRING_u32GetWidth(pTitleFont, ppTitle)) + 16;
    const G_TEXT press(Press);
    const G_TEXT toSave(To_Save);
    const S32 s32KeyW = pen.Width(false, press) + pen.Width(false, toSave) + 115;
    w = w > s32TitleW ? w : s32TitleW;
    w = w > s32KeyW ? w : s32KeyW;
    const S32 X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    const S32 s32BmpH = static_cast<S32>(pen.pBmp->pixels_high);
    // No message and no choices: the title over the frame.
    U_DIALOG_vDrawDialogWithConfirm(pen.pBmp, ppTitle, G_TEXT(), pTitleFont, G_TEXT(), G_TEXT(), JUSTIFICATION_CENTER,
                                    JUSTIFICATION_CENTER, FALSE, FALSE, TRUE,
                                    static_cast<U32>(w));
    // Centres the panel in the part of the bitmap right of the shell's origin. With 800 pixels, an
    // origin of 100 and a width of 384, x0 is 100 + 316 / 2 = 258. It has to agree with where the
    // dialog call above puts its frame.
    const S32 x0 = X + (static_cast<S32>(pen.pBmp->pixels_wide) - X - w) / 2;
    const S32 b = (s32BmpH - 174) / 2;
    for (U32 i = 0; i < f.string_len; ++i) {
        const S32 xCell = x0 + 16 + static_cast<S32>(i) * s32CellW;
        // The highlight counts positions from 1, as 0 means the row as a whole: a highlight of 3
        // marks index 2. The marker is drawn before the character so that the character stays
        // visible on it.
        const bool bCursor = static_cast<S32>(i) == f.highlight - 1;
        if (bCursor) {
            pen.Icon(&OV_Zanto_Text_Editor_Highlight, xCell, b + 47 - 10);
        }
        // Four zeroed bytes leave a terminator after one character in either form, two bytes long
        // in the 16-bit case.
        char ac[4] = {};
        if (bWide) {
            ac[0] = f.value_string[2 * i];
            ac[1] = f.value_string[2 * i + 1];
        } else {
            ac[0] = f.value_string[i];
        }
        // A 16-bit character may have one zero byte, so a position counts as empty only when both
        // are zero. An empty position does not end the loop, and the cursor can stand on it.
        if (ac[0] != 0 || ac[1] != 0) {
            const G_TEXT cell = G_TEXT::InForm(ac);
            pen.Text(xCell + (s32CellW - pen.Width(false, cell)) / 2, b + 47, false, bCursor ? 32 : 35, cell);
        }
    }
    // The 16 is the two gaps of 8 around the key icon. The steps of xKey below must add up to this
    // sum for the line to stay centred.
    const S32 s32Line = pen.Width(false, press) + IconW(OV_Zanto_Text_Editor_CheckKey) + pen.Width(false, toSave) + 16;
    S32 xKey = x0 + (w - s32Line) / 2;
    pen.Text(xKey, b + 8 + 8, false, 35, press);
    xKey += pen.Width(false, press) + 8;
    pen.Icon(&OV_Zanto_Text_Editor_CheckKey, xKey, b + 8);
    xKey += IconW(OV_Zanto_Text_Editor_CheckKey) + 8;
    pen.Text(xKey, b + 8 + 8, false, 35, toSave);
    // Set on each draw of the panel; nothing in this drawing code clears it.
    g_tNavEdit.bEditMenuChange = TRUE;
}

} // namespace

// Draws from the outside in: title bar, footer, body box, then the rows from the top down, and the
// character editor last. The field array must exist and end with a null name, since each walk over
// it stops only there.
void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW *pPopup, BITMAP *pBmp)
{
    // The popup is the record's first member, which is what makes this cast valid; it must stay
    // first, and the popup passed in must belong to an edit window.
    const auto *pW = reinterpret_cast<const POPUP_EDIT_WINDOW *>(pPopup);
    const Pen pen{pBmp};
    const S32 x = pPopup->ptAnchor.x;
    const S32 w = pPopup->nWidth;
    S32 y0 = pPopup->ptAnchor.y;
    // Taken before y0 may be raised below, so the title bar stays in place when the window gets
    // shorter.
    const S32 yTop = y0 + pPopup->nHeight;
    // A hidden colour row takes 54 pixels off the bottom of the track dialog, although nHeight
    // still counts it. With y0 at 100 and a height of 300, the top stays at 400 and the bottom
    // moves up to 154.
    if (bTitleIs(pPopup, "Edit Track")) {
        for (const EDIT_FIELD *f = pW->pEditFields; f->name != nullptr; ++f) {
            if (f->bInactive && std::strcmp(U_LANG_pcTextIn(f->name, 0), "Color") == 0) {
                y0 += ROW_H;
            }
        }
    }
    // Title bar.
    pen.Bar(x, yTop - TITLE_H, w, TITLE_H);
    if (pPopup->strTitle != nullptr) {
        pen.Text(x + 10, yTop - TITLE_H + 12, true, 35, pPopup->strTitle);
    }
    // Footer: lines the dialogs formatted in the language's form. The first
    // line lowest, a second one above it.
    S32 s32FooterH = 0;
    const char *pcFoot = pPopup->ppStrFooter;
    // In a 16-bit language the first character may begin with a zero byte, so the second byte is
    // tested as well. An empty first line drops the whole footer, the second line included.
    if (pcFoot != nullptr && (pcFoot[0] != 0 || (U_WSTRING_bIsUnicodeLanguage() && pcFoot[1] != 0))) {
        const bool bSecond = pW->pcFooterLine2 != nullptr;
        s32FooterH = FOOTER_LINE_H * (bSecond ? 2 : 1) + 1;
        pen.Bar(x, y0, w, s32FooterH);
        pen.Text(x + 10, y0 + 13, false, 35, G_TEXT::InForm(pcFoot));
        if (bSecond) {
            pen.Text(x + 10, y0 + 13 + FOOTER_LINE_H, false, 35, G_TEXT::InForm(pW->pcFooterLine2));
        }
    }
    // Body.
    const S32 yBodyLow = y0 + s32FooterH;
    const S32 yBodyTop = yTop - TITLE_H;
    pen.Box(32, x, yBodyLow, w, yBodyTop - yBodyLow, false);
    pen.Box(238, x + 1, yBodyLow + 1, w - 2, yBodyTop - yBodyLow - 2, true);
    S32 yRow = yBodyTop - ROW_H;
    const EDIT_FIELD *pPanelRow = nullptr;
    bool bFirst = true;
    for (const EDIT_FIELD *f = pW->pEditFields; f->name != nullptr; ++f) {
        if (f->bInactive) {
            continue;
        }
        // The dialogs' heights count the footer's top edge and the body's
        // bottom edge as one line: the last row may end one pixel into it.
        if (yRow + 1 < yBodyLow) {
            // With y0 at 100, a height of 241 and a footer of 40, the body starts at 140 and three
            // rows lie at 247, 193 and 139. The third is one pixel low and still drawn; a fourth
            // at 85 ends the loop.
            break;
        }
        // The separator lies on the edge shared with the row above. The flag and not the array
        // index tells the first row, because inactive rows are skipped and leave no gap.
        if (!bFirst) {
            pen.Line(236, x + 11, yRow + ROW_H, x + w - 12, yRow + ROW_H);
        }
        bFirst = false;
        // A row of the save type keeps its label even under one of these names, since vValue draws
        // no text for it.
        const bool bValueAsLabel = ((bLabelIs(*f, Info_Name) && !bSearchNameRow(pPopup, *f)) ||
                                    bLabelIs(*f, Latitude) || bLabelIs(*f, Longitude)) &&
                                   f->type != EDIT_TYPE_SAVE;
        if (!bValueAsLabel) {
            pen.Text(x + 11, yRow + ROW_H / 2 - 6, false, f->bDisabled ? 33 : 35, f->name);
        }
        vValue(pen, pW, *f, x, yRow, w);
        if (f->highlight >= 0) {
            // Three nested frames make a border three pixels thick, each one pixel further in: the
            // heights are 54, 52 and 50.
            for (int i = 1; i <= 3; ++i) {
                pen.Box(241, x + i, yRow + (i - 1), w - 2 * i, ROW_H - 2 * (i - 1), false);
            }
        }
        // The row is only remembered here. Drawing the panel at once would let the rows that
        // follow paint over it.
        if (f->highlight > 0 && (f->type == EDIT_TYPE_CHAR || f->type == EDIT_TYPE_CHAR_U ||
                                 f->type == EDIT_TYPE_MIXED_CHAR)) {
            pPanelRow = f;
        }
        yRow -= ROW_H;
    }
    if (pPanelRow != nullptr) {
        vPanel(pen, pW, *pPanelRow);
    }
}
