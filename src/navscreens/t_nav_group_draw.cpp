// Drawing of the waypoint management window: title, sort bar, the page of
// the directory with its scroll bar and path, the options bar, the preview
// frame, the information panel of the highlighted item and the instruction
// line. One frame is drawn under RES_NAV_DATA, the lock under which the key
// and notice paths change the window state.
#include "t_nav_group_priv.h"

#include <cstring>
#include <ctime>
#include <initializer_list>

#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "layer_id.h"
#include "l_mutex.h"
#include "nv_conv.h"
#include "shell_hooks.h"
#include "shell_peers.h"
#include "t_info.h"
#include "t_nav_group_data.h"
#include "t_nav_peers.h"
#include "t_nav_twr.h"
#include "u_fonts.h"
#include "u_dialog.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

// Screen coordinates grow upward: the instruction line starts at y 0 and the title bar at 439, so
// the first list row has the largest y.
constexpr S32 SCREEN_W = 800;
constexpr S32 ROW_H = 41;
// Measured with REGULAR_17, the face the list rows are drawn in; another row face needs another
// limit.
constexpr U32 NAME_CUT_WIDTH = 232;

// X is the window's left edge, x0 the first column inside the left border, W the window width, H
// half of it (a width, not a height) and px the start of the right column. With X = 0: x0 = 2, W =
// 800, H = 400, px = 400. With X = 300: x0 = 300, W = 500, H = 250, px = 550.
struct Frame {
    S32 X, x0, W, H, px;
    U32 u32Offset;
};

COLOR col(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

enum FontFace { REGULAR_17, BOLD_17, BOLD_14, REGULAR_16, REGULAR_14, REGULAR_12 };

// Measuring and drawing both get their font here, so a text measured with one face must be drawn
// with the same face or its alignment is off. The Unicode languages use one typeface for bold and
// regular alike.
const FONT_DEF *pFont(FontFace e)
{
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    switch (e) {
    case BOLD_14: return bWide ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    case BOLD_17: return bWide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    case REGULAR_16: return bWide ? arialuni_size16_font_def_ptr : myriad_pro_size16_font_def_ptr;
    case REGULAR_14: return bWide ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
    case REGULAR_12: return bWide ? arialuni_size12_font_def_ptr : myriad_pro_size12_font_def_ptr;
    default: return bWide ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    }
}

S32 s32Width(FontFace e, G_TEXT text) { return static_cast<S32>(G_STRING_u32GetWidth(pFont(e), text)); }

// When pPenX is given it receives the x that G_STRING_vPut leaves in the point; the path line uses
// it to set the next name behind the last one.
void vText(BITMAP *pBmp, S32 x, S32 y, FontFace e, U32 u32Colour, G_TEXT text, S32 *pPenX = nullptr)
{
    POINT pt{x, y};
    G_STRING_vPut(pBmp, col(u32Colour), &pt, pFont(e), text);
    if (pPenX != nullptr) {
        *pPenX = pt.x;
    }
}

void vHLine(BITMAP *pBmp, U32 u32Colour, S32 x1, S32 x2, S32 y)
{
    const POINT a{x1, y};
    const POINT b{x2, y};
    G_LINE_vDraw(pBmp, col(u32Colour), &a, &b);
}

void vVLine(BITMAP *pBmp, U32 u32Colour, S32 x, S32 y1, S32 y2)
{
    const POINT a{x, y1};
    const POINT b{x, y2};
    G_LINE_vDraw(pBmp, col(u32Colour), &a, &b);
}

void vFilled(BITMAP *pBmp, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    // Sizes are computed by subtraction and may reach zero or less; cast to U32, a width of -1
    // would become 4294967295.
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{x, y};
    G_BOX_vDrawFilled(pBmp, col(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void vOutline(BITMAP *pBmp, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{x, y};
    G_BOX_vDraw(pBmp, col(u32Colour), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void vIcon(BITMAP *pBmp, const ICON *pIcon, S32 x, S32 y)
{
    // Callers pass on what pRowIcon and pWaypointIcon return, and a null from them means that
    // there is no icon to draw.
    if (pIcon == nullptr) {
        return;
    }
    const POINT pt{x, y};
    G_ICON_vPut(pBmp, pIcon, &pt);
}

S32 s32IconW(const ICON &icon) { return static_cast<S32>(G_ICON_u32GetWidth(&icon)); }
S32 s32IconH(const ICON &icon) { return static_cast<S32>(G_ICON_u32GetHeight(&icon)); }

// A waypoint icon: numbers the icon table does not hold draw nothing.
const ICON *pWaypointIcon(U8 u8Icon) { return u8Icon < NAV_ICON_COUNT ? g_NAV_Icons_Large[u8Icon] : nullptr; }

// The name in the window's own buffer, widened for the Unicode languages and
// shortened to 9 characters and "..." when it is too wide.
void vDisplayName(U16 u16Uid, char *pOut, U32 u32Bytes, bool bShorten)
{
    // Up to 24 bytes are taken from the name, which leaves room to double them when an 8-bit name
    // is widened in place.
    char acName[48] = {};
    T_NAV_GROUP_vCopyItemName(u16Uid, acName, 24);
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    // A name that is already wide must not be widened a second time.
    if (bWide && !U_WSTRING_bIsWideText(acName)) {
        U_WSTRING_vReplaceNarrowWithWide(acName);
    }
    if (bShorten && s32Width(REGULAR_17, G_TEXT::InForm(acName)) >= static_cast<S32>(NAME_CUT_WIDTH)) {
        // Nine characters are 18 bytes in the wide form and 9 in the narrow one.
        const U32 u32Cut = bWide ? 18 : 9;
        acName[u32Cut] = 0;
        // The second zero byte completes the two-byte end mark of a wide text; for a narrow one it
        // does no harm.
        acName[u32Cut + 1] = 0;
        if (bWide) {
            U_WSTRING_vAscii2UnicodeCat(acName, "...", sizeof acName - 2);
        } else {
            std::strcat(acName, "...");
        }
    }
    std::memcpy(pOut, acName, u32Bytes < sizeof acName ? u32Bytes : sizeof acName);
    // The last two bytes are cleared so that the result ends in either form, even if the copy was
    // cut; the caller's buffer must therefore hold at least 2 bytes.
    pOut[u32Bytes - 1] = 0;
    pOut[u32Bytes - 2] = 0;
}

// The border grows inward: each of the three outlines starts one pixel further in and is two
// smaller, so a height of 41 gives 41, 39 and 37 and nothing is drawn outside the rectangle
// passed.
void vBoldBox(BITMAP *pBmp, U32 u32Colour, S32 x, S32 y, S32 w, S32 h)
{
    for (int i = 0; i < 3; ++i) {
        vOutline(pBmp, u32Colour, x + i, y + i, w - 2 * i, h - 2 * i);
    }
}

// Indexed by the window's sort selection, so the order here must follow the sort values from 0 up
// to SORTBY_ICON.
const char *const *apSortLabels[] = {A_To_Z, Z_To_A, Newest, Oldest, Sort_Distance, Sort_Icon};

void vTitleBar(BITMAP *pBmp, const Frame &f)
{
    vFilled(pBmp, 238, f.x0, 439, f.W, 39);
    const G_TEXT title(Waypoints_Routes_Tracks);
    // The text is centred by halving the space left over: in a width of 800, a title 200 wide
    // starts 300 pixels right of x0.
    vText(pBmp, f.x0 + (f.W - s32Width(BOLD_17, title)) / 2, 452, BOLD_17, 35, title);
    vHLine(pBmp, 32, f.x0 - 1, 800, 479);
    vHLine(pBmp, 236, f.x0, 798, 478);
    vHLine(pBmp, 239, f.x0, 798, 441);
    vHLine(pBmp, 32, f.x0 - 1, 798, 440);
    vVLine(pBmp, 32, 799, 440, 480);
    vVLine(pBmp, 239, 798, 441, 477);
}

void vHighSelectionBar(BITMAP *pBmp, const Frame &f)
{
    vHLine(pBmp, 236, f.x0, f.x0 + f.H - 2, 439);
    vText(pBmp, f.x0 + 9, 417, REGULAR_17, 35, G_TEXT::InForm(S.acHighSelectionBarText));
    // A selection outside the label table falls back to entry 0, so the lookup below stays within
    // the array.
    const S16 s16Sel = S.s16SortByMenuSelection >= 0 && S.s16SortByMenuSelection <= SORTBY_ICON
                           ? S.s16SortByMenuSelection
                           : 0;
    const G_TEXT label(apSortLabels[s16Sel]);
    // With the sort menu closed the bar shows the current order right-aligned over a thin line;
    // the box and the arrows belong to the open menu.
    if (S.eInputState != STATE_SORTBY_MENU) {
        vHLine(pBmp, 236, f.x0 + 10, f.x0 + f.H - 14, 385);
        vText(pBmp, f.x0 + f.H - 14 - s32Width(BOLD_17, label), 393, BOLD_17, 35, label);
        return;
    }
    vBoldBox(pBmp, 241, f.x0, 385, f.H - static_cast<S32>(f.u32Offset) - 1, 54);
    // Whether the bar offers the reversal is told from its text alone, compared in the current
    // language. It then gets the action arrow and no sort label.
    if (U_WSTRING_s32w_strncmp(S.acHighSelectionBarText, U_LANG_pcText(Reverse), sizeof S.acHighSelectionBarText) ==
        0) {
        vIcon(pBmp, &OV_Zanto_Action_Arrow, f.x0 + f.H - s32IconW(OV_Zanto_Action_Arrow),
              387 + (41 - s32IconH(OV_Zanto_Action_Arrow)) / 2);
        return;
    }
    const S32 s32W = s32Width(BOLD_17, label);
    const S32 x = f.x0 + (f.H - s32W) / 2;
    vText(pBmp, x, 393, BOLD_17, 35, label);
    // The side arrows show that there is a further choice in that direction: entry 0 has no left
    // arrow and entry 5 no right one. Search mode shows neither.
    if (S.eMode != MODE_SEARCH) {
        if (s16Sel <= 4) {
            vIcon(pBmp, &OV_Zanto_Selection_Arrow_Right, x + s32W + 13, 387);
        }
        if (s16Sel >= 1) {
            vIcon(pBmp, &OV_Zanto_Selection_Arrow_Left, x - 13 - s32IconW(OV_Zanto_Selection_Arrow_Left), 387);
        }
    }
}

// Fills the whole right column, so it has to run before the preview frame and the information
// panel, which are drawn on top of it.
void vRightColumn(BITMAP *pBmp, const Frame &f)
{
    vFilled(pBmp, 238, f.px, 0, f.H, 439);
    vVLine(pBmp, 32, f.px + f.H - 1, 0, 439);
    vVLine(pBmp, 239, f.px + f.H - 2, 0, 438);
    vHLine(pBmp, 236, f.px, f.px + f.H - 2, 439);
    vVLine(pBmp, 236, f.px, 82, 439);
    vVLine(pBmp, 32, f.px - 1, 83, 439);
}

// Returns null for an item of no known kind, for a waypoint without a record and for an icon
// number beyond the table; the row then keeps its name without an icon.
const ICON *pRowIcon(U16 u16Uid)
{
    switch (T_NAV_GROUP_eItemKind(u16Uid)) {
    case NAV_KIND_GROUP: return &wpt_mngmnt_group_icon;
    case NAV_KIND_ROUTE: return &wpt_mngmnt_route_icon;
    case NAV_KIND_TRACK: return &wpt_mngmnt_track_icon;
    case NAV_KIND_WAYPOINT: {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Uid);
        return pWp != nullptr ? pWaypointIcon(pWp->u8Icon) : nullptr;
    }
    default: return nullptr;
    }
}

void vItemList(BITMAP *pBmp, const Frame &f)
{
    const S32 x0 = f.x0;
    const S32 L = f.H - 7;
    // Height of the scroll track; for six rows it is 41 * 6 + 3 = 249 pixels, from y 83 up to 331.
    const S32 T = ROW_H * S.u16MaxShowItems + 3;
    const S32 s32Off = static_cast<S32>(f.u32Offset);
    // The text for an empty directory appears only while the focus is outside the list, and it
    // tells a route from a group.
    if (S.eInputState != STATE_ITEM_LIST && S.u16ShowItemsCount == 0) {
        const G_TEXT empty(NAV_bIsRouteUid(S.u16CurrentGroupID) ? Empty_Route : Empty_Group);
        vText(pBmp, x0 + (L - s32Width(REGULAR_17, empty)) / 2, 211, REGULAR_17, 35, empty);
    }
    const S32 s32TrackX = x0 + L - s32Off;
    vFilled(pBmp, 239, s32TrackX, 83, 6, T);
    // Both counts must be above zero, since the total is the divisor for the slider's size and
    // position.
    if (S.u16ShowItemsCount > 0 && S.u16ListCount > 0) {
        const U32 N = S.u16ListCount;
        // The first index is held to the total, so a stale scroll position cannot push the slider
        // out of the track.
        const U32 F = S.u16FirstShowItemIndexInList < N ? S.u16FirstShowItemIndexInList : N;
        const U32 C = S.u16ShowItemsCount;
        // The slider covers the shown share of the track: 6 of 12 items in 249 pixels give 249 * 6
        // / 12 = 124. Long lists are held at 5 pixels so that it stays visible.
        S32 h = static_cast<S32>(static_cast<U32>(T) * C / N);
        h = h < 5 ? 5 : h;
        // The slider is placed by the items below the page, because y grows upward. With 12 items
        // and 6 shown, first index 0 leaves 6 below and y = 83 + 124 = 207, while first index 6
        // leaves none and y = 83. The comparison before the subtraction keeps the unsigned result
        // from wrapping.
        const U32 u32Below = N > F + C ? N - F - C : 0;
        S32 y = 83 + static_cast<S32>(static_cast<U32>(T) * u32Below / N);
        // The minimum size can push the slider over the top. With 500 items and 6 shown at the
        // start, h is raised from 2 to 5 and y is 83 + 246 = 329; the end at 334 passes 331, so y
        // becomes 326.
        if (y + h > 83 + T - 1) {
            y = 83 + T - 1 - h;
        }
        vOutline(pBmp, 240, s32TrackX, y, 6, h);
        vFilled(pBmp, 241, s32TrackX + 1, y + 1, 4, h - 2);
        vHLine(pBmp, 242, s32TrackX + 1, s32TrackX + 5, y);
        vVLine(pBmp, 242, s32TrackX + 5, y, y + h - 2);
    }
    S.u16MaxShowItems = NAV_GROUP_ROWS_SHOWN;
    for (U16 i = 0; i < S.u16ShowItemsCount && i < NAV_GROUP_ROWS_SHOWN; ++i) {
        const U16 u16Uid = S.au16ShowItemIDs[i];
        // An empty entry ends the page, whereas an item that is no longer valid is only skipped:
        // its row stays blank and the rows after it keep their places.
        if (u16Uid == NAV_UID_NONE) {
            break;
        }
        if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Uid) || T_NAV_GROUP_eItemKind(u16Uid) == NAV_KIND_NONE) {
            continue;
        }
        // Base of the row, from which its parts are offset: row 0 has b = 42 and its lower edge at
        // 290, row 5 has b = -163 and its lower edge at 85.
        const S32 b = 42 - ROW_H * i;
        vIcon(pBmp, pRowIcon(u16Uid), x0, b + 247);
        // The sixth row needs no separator; at y 85 it would lie directly on the frame line drawn
        // at 84.
        if (i != 5) {
            vHLine(pBmp, 236, x0 + 10, x0 + L - 13, b + 248);
        }
        const bool bHighlight = i == S.u16HighlightIndex;
        // Picked items are boxed only in the two modes that work on a selection. The directory and
        // its parent go into the test because a pick is recorded with both, not by its item alone.
        if (bHighlight || ((S.eMode == MODE_MULTI_SELECT || S.eMode == MODE_PASTE) &&
                           T_NAV_GROUP_bItemSelected(u16Uid, S.u16CurrentGroupID, S.u16ParentGroupID))) {
            vBoldBox(pBmp, 241, x0, b + 248, L - s32Off, 41);
        }
        if (bHighlight) {
            vIcon(pBmp, &OV_Zanto_Action_Arrow, x0 - s32Off - 3 - s32IconW(OV_Zanto_Action_Arrow) + L,
                  b + 248 + (41 - s32IconH(OV_Zanto_Action_Arrow)) / 2);
            // Drawing the highlighted row also stores the menu's anchor, at the row's upper right
            // corner (y 331 for row 0), so the anchor follows the highlight from frame to frame.
            S.ptItemListRightClickMenu = POINT{x0 - 3 + L, b + 289};
        }
        char acName[48];
        vDisplayName(u16Uid, acName, sizeof acName, true);
        vText(pBmp, x0 + 64, b + 262, REGULAR_17, 35, G_TEXT::InForm(acName));
    }
    // Clears the strip for the path after the rows are drawn, and the path text is then put on it.
    vFilled(pBmp, 238, x0, 41, L + 8, 42);
    vHLine(pBmp, 32, x0 - 1, x0 - s32Off + L + 6, 84);
    vHLine(pBmp, 236, x0 - 1, x0 - s32Off + L + 6, 83);
    // The depth is limited to the entries the path array has before it is used as a loop bound.
    const U16 u16Depth = S.u16CurrentGroupPathDepth < NAV_GROUP_PATH_DEPTH ? S.u16CurrentGroupPathDepth
                                                                            : static_cast<U16>(NAV_GROUP_PATH_DEPTH);
    if (u16Depth > 0) {
        S32 s32Pen = x0 + 10;
        // The path keeps the stored names: one stored while an 8-bit
        // language was set is widened for a 16-bit one, as the rows are.
        char acName[2 * NAV_GROUP_PATH_NAME_BYTES + 2];
        for (U16 i = 0; i < u16Depth; ++i) {
            if (i > 0) {
                vIcon(pBmp, &OV_Zanto_Action_Arrow_Left, s32Pen, 55 - 1 - s32IconH(OV_Zanto_Action_Arrow_Left) / 4);
                s32Pen += s32IconW(OV_Zanto_Action_Arrow_Left);
            }
            // The buffer is twice a stored name plus two bytes. Clearing it for each name removes
            // the rest of a longer one before it and ends a name that fills all its bytes.
            std::memset(acName, 0, sizeof acName);
            std::memcpy(acName, S.aacGroupPath[i], NAV_GROUP_PATH_NAME_BYTES);
            U_WSTRING_vReplaceNarrowWithWide(acName);
            // The pen goes in as the start and comes back as the end of the name, where the next
            // arrow is placed.
            vText(pBmp, s32Pen, 55, BOLD_17, 35, G_TEXT::InForm(acName), &s32Pen);
        }
    }
    vHLine(pBmp, 32, x0 - 1, 798, 39);
    vHLine(pBmp, 239, x0, 798, 40);
}

void vLowSelectionBar(BITMAP *pBmp, const Frame &f)
{
    if (S.eInputState == STATE_OPTIONS_MENU) {
        // Only x is replaced; y stays as the last highlighted row left it. This is why the bar is
        // drawn after the list, which sets both.
        S.ptItemListRightClickMenu.x = f.x0 + f.H;
        vBoldBox(pBmp, 241, f.x0, 331, f.H - static_cast<S32>(f.u32Offset) - 1, 54);
        vIcon(pBmp, &OV_Zanto_Action_Arrow, f.X + f.H - 4 - s32IconW(OV_Zanto_Action_Arrow), 332);
    } else {
        vHLine(pBmp, 32, f.x0, f.X + f.H - 1, 331);
    }
    vText(pBmp, f.x0 + 10, 363, REGULAR_17, 35, G_TEXT::InForm(S.acLowSelectionBarText));
}

void vPreviewFrame(BITMAP *pBmp, const Frame &f, WINDOW_SPECIFICATION *psWindowSpec)
{
    const S32 px = f.px;
    const S32 H = f.H;
    vOutline(pBmp, 32, px + 19, 276, H - 38, 145);
    vOutline(pBmp, 32, px + 20, 277, H - 40, 143);
    // The plotter draws the preview into the clip rectangle, told by the
    // layer that the picture is the window's.
    if (psWindowSpec != nullptr) {
        // The rectangle lies one pixel inside the inner outline, whose edges are at 277 and 419.
        // It is written to the caller's specification even when there is nothing to preview.
        psWindowSpec->drawWindow = WINDOW_LOCATION{px + 21, 418, px + H - 22, 278};
        if (T_NAV_GROUP_bPreviewItems()) {
            // The layer is changed in a copy, so the caller's specification keeps its own layer.
            WINDOW_SPECIFICATION tSpec = *psWindowSpec;
            tSpec.currentLayer = NAV_GROUP_MAIN_LAYER;
            T_CHART_vDrawChartInPopupWindow(pBmp, &tSpec, &S.positionChartCenter, S.au16ItemsToDisplayOnChart);
        }
    }
    vHLine(pBmp, 239, px + 17, px + H - 19, 421);
    vHLine(pBmp, 239, px + 17, px + H - 18, 422);
    vVLine(pBmp, 239, px + 17, 274, 422);
    vVLine(pBmp, 239, px + 18, 275, 422);
    vHLine(pBmp, 236, px + 19, px + H - 20, 275);
    vHLine(pBmp, 236, px + 18, px + H - 20, 274);
    vVLine(pBmp, 236, px + H - 19, 274, 420);
    vVLine(pBmp, 236, px + H - 18, 274, 421);
}

// One row of the information panel: the label from the left, the value
// right-aligned. Beside a wide data-box column the panel is only 250 pixels
// wide and a long pair ("Icon Category: Geometry", a longitude) would run
// into itself there, so such a row steps down to a smaller face until label
// and value fit with a gap between them. A row without a value (no text)
// shows its label alone.
void vInfoRow(BITMAP *pBmp, const Frame &f, S32 s32Offset, const char *const *ppLabel, G_TEXT value)
{
    // A value without text is told from an empty one by its null pointer, and such a row leaves
    // the value's place free for the caller, as the icon row does.
    const bool bValue = value.pc() != nullptr;
    constexpr S32 s32Gap = 8;
    // Offsets count up from y 41, so a row with a larger offset stands higher in the panel.
    const S32 y = 41 + s32Offset;
    char acLabel[96] = {};
    if (ppLabel != nullptr) {
        // The copy stops 8 bytes short of the buffer to leave room for the colon, the space and
        // the end mark, which take 6 bytes in the wide form.
        U_WSTRING_vw_strncpy(acLabel, U_LANG_pcText(ppLabel), sizeof acLabel - 8, FALSE);
        if (U_WSTRING_bIsUnicodeLanguage()) {
            U_WSTRING_vAscii2UnicodeCat(acLabel, ": ", sizeof acLabel - 2);
        } else {
            std::strncat(acLabel, ": ", sizeof acLabel - std::strlen(acLabel) - 1);
        }
    }
    const G_TEXT label = G_TEXT::InForm(acLabel);
    const S32 s32Room = f.H - 31; // from px + 16 to px + H - 15
    // Only a row with both a label and a value can collide, so the others keep the largest face.
    // In a column of 250 the room is 219: a label of 120 and a value of 100 need 228 with the gap
    // and step down.
    auto bFits = [&](FontFace e) {
        const S32 s32Label = ppLabel != nullptr ? s32Width(e, label) : 0;
        const S32 s32Value = s32Width(e, value);
        return ppLabel == nullptr || !bValue || s32Label + s32Gap + s32Value <= s32Room;
    };
    FontFace e = REGULAR_17;
    for (FontFace eSmaller : {REGULAR_16, REGULAR_14, REGULAR_12}) {
        // The current face is tested before a smaller one is taken, so the smallest is used
        // without a test, as the last resort.
        if (bFits(e)) {
            break;
        }
        e = eSmaller;
    }
    if (ppLabel != nullptr) {
        vText(pBmp, f.px + 16, y, e, 35, label);
    }
    if (bValue) {
        vText(pBmp, f.px + f.H - 15 - s32Width(e, value), y, e, 241, value);
    }
}

// The creation time as the unit's clock settings show it everywhere else:
// local time ("SLTZ", "SDST"), 12- or 24-hour, the date order chosen. The
// texts come back in the language's own form.
void vDateRows(BITMAP *pBmp, const Frame &f, S32 s32Offset, U32 u32DateTime)
{
    char acDate[T_INFO_VALUE_SIZE] = {};
    char acTime[T_INFO_VALUE_SIZE] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    vInfoRow(pBmp, f, s32Offset, Created, G_TEXT::InForm(acTime));
    // The date goes one row (27 pixels) lower without a label, so the caller must leave two rows
    // for this pair.
    vInfoRow(pBmp, f, s32Offset - 27, nullptr, G_TEXT::InForm(acDate));
}

G_TEXT visibility(bool bHidden) { return G_TEXT(bHidden ? Item_Hidden : Visible); }

void vItemInfo(BITMAP *pBmp, const Frame &f)
{
    if (S.eInputState != STATE_ITEM_LIST) {
        const G_TEXT line1(Select_Item_To);
        const G_TEXT line2(View_Info);
        vText(pBmp, f.px + (f.H - s32Width(REGULAR_17, line1)) / 2, 164, REGULAR_17, 35, line1);
        vText(pBmp, f.px + (f.H - s32Width(REGULAR_17, line2)) / 2, 120, REGULAR_17, 35, line2);
        return;
    }
    // Without a highlight the index lies beyond the rows shown, and the panel stays empty. The
    // second limit protects the array should the count itself be too large.
    if (S.u16HighlightIndex >= S.u16ShowItemsCount || S.u16HighlightIndex >= NAV_GROUP_ROWS_MAX) {
        return;
    }
    const U16 u16Uid = S.au16ShowItemIDs[S.u16HighlightIndex];
    // This check has to stay ahead of the switch, whose cases read the item's record directly.
    if (!T_NAV_GROUP_DATA_bIsValidGroupNavData(u16Uid)) {
        return;
    }
    char acName[48];
    switch (T_NAV_GROUP_eItemKind(u16Uid)) {
    case NAV_KIND_WAYPOINT: {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Uid);
        vDisplayName(u16Uid, acName, sizeof acName, false);
        vInfoRow(pBmp, f, 203, Info_Name, G_TEXT::InForm(acName));
        // The row is drawn without a value because the icon itself is put in the value's place
        // below, aligned to the same right edge.
        vInfoRow(pBmp, f, 176, Info_Icon, G_TEXT());
        const ICON *pIcon = pWaypointIcon(pWp->u8Icon);
        if (pIcon != nullptr) {
            vIcon(pBmp, pIcon, f.px + f.H - 15 - s32IconW(*pIcon), 41 + 176 - 2 - s32IconH(*pIcon) / 4);
        }
        U8 u8Category = 0;
        T_NAV_GROUP_vSelectIconCategoryforHighlightedWaypoint(pWp->u8Icon, &u8Category);
        vInfoRow(pBmp, f, 149, Icon_Category, G_TEXT(T_NAV_GROUP_ppIconCategoryNames()[u8Category]));
        vInfoRow(pBmp, f, 122, Visibility, visibility(pWp->bHide != 0));
        POSITION pos{};
        (void)nv_MeterToDegr(&pWp->pt, &pos);
        // This format stands unless the stored setting replaces it.
        U32 u32Format = F_DD_MM_MMM;
        (void)H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
        char acLat[U_NAV_POSITION_TEXT_BYTES] = {};
        char acLon[U_NAV_POSITION_TEXT_BYTES] = {};
        const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
        U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, static_cast<NAV_FORMAT_ENUM>(u32Format), u32Lang,
                              IPS_SPACE);
        U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, static_cast<NAV_FORMAT_ENUM>(u32Format), u32Lang,
                              IPS_SPACE);
        vInfoRow(pBmp, f, 95, Latitude, G_TEXT::InForm(acLat));
        vInfoRow(pBmp, f, 68, Longitude, G_TEXT::InForm(acLon));
        // The time goes to offset 41 and the date to 14, which makes these the lowest rows of the
        // panel; another waypoint row would need the others moved up.
        vDateRows(pBmp, f, 41, pWp->u32DateTime);
        break;
    }
    case NAV_KIND_GROUP: {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Uid);
        vDisplayName(u16Uid, acName, sizeof acName, false);
        vInfoRow(pBmp, f, 203, Info_Name, G_TEXT::InForm(acName));
        vInfoRow(pBmp, f, 176, Visibility, visibility(pSlot->header.bHide != 0));
        vDateRows(pBmp, f, 149, pSlot->header.u32DateTime);
        break;
    }
    case NAV_KIND_ROUTE: {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
        vDisplayName(u16Uid, acName, sizeof acName, true);
        vInfoRow(pBmp, f, 203, Info_Name, G_TEXT::InForm(acName));
        vInfoRow(pBmp, f, 176, Visibility, visibility(pRoute->bHide != 0));
        vDateRows(pBmp, f, 149, pRoute->u32DateTime);
        break;
    }
    case NAV_KIND_TRACK: {
        const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid));
        vDisplayName(u16Uid, acName, sizeof acName, true);
        vInfoRow(pBmp, f, 203, Info_Name, G_TEXT::InForm(acName));
        // A track has no visibility row, so its date moves up to the second place.
        vDateRows(pBmp, f, 176, pTrack->u32DateTime);
        break;
    }
    default: break;
    }
}

void vInstructionArea(BITMAP *pBmp, const Frame &f)
{
    vFilled(pBmp, 238, f.x0, 0, f.W, 39);
    vHLine(pBmp, 236, f.x0 - 1, f.x0 + f.W - 2, 38);
    vHLine(pBmp, 32, f.x0 - 1, f.x0 + f.W - 1, 0);
    vHLine(pBmp, 239, f.x0, f.x0 + f.W - 1, 1);
    vVLine(pBmp, 32, 799, 0, 39);
    vVLine(pBmp, 239, 798, 1, 37);
    vText(pBmp, f.x0 + 10, 13, BOLD_17, 35, G_TEXT::InForm(S.acInstructionText));
}

// Whether a group is reached from the root through its parent links.
bool bAttachedToRoot(U16 u16Group)
{
    // Follows the parent links upward; every step must meet a stored group header. The step limit
    // ends the walk if damaged links form a circle, and the group then counts as detached.
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    U16 u16At = u16Group;
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS; ++u32Step) {
        const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16At) ? T_NAV_pGetGroupSlot(u16At) : nullptr;
        if (pSlot == nullptr || pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER) {
            return false;
        }
        // A detached group may also have no parent, so reaching the end of the chain is not
        // enough: the last group must be the root itself.
        if (pSlot->header.u16ParentIndex == NAV_UID_NONE) {
            return u16At == u16Root;
        }
        u16At = pSlot->header.u16ParentIndex;
    }
    return false;
}

// Runs before each frame because the directory shown may have been removed or cut off meanwhile.
// It falls back to the default group if that is still attached, otherwise to the root, which then
// becomes the default too. It changes the window state and so needs the caller's lock.
void vValidateDirectory(void)
{
    // A directory that is not a group, such as a route, is left as it is.
    if (!NAV_bIsGroupUid(S.u16CurrentGroupID) || bAttachedToRoot(S.u16CurrentGroupID)) {
        return;
    }
    const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
    if (NAV_bIsGroupUid(u16Default) && bAttachedToRoot(u16Default)) {
        S.u16CurrentGroupID = u16Default;
    } else {
        S.u16CurrentGroupID = T_NAV_GROUP_DATA_nGetRootGroup();
        (void)T_NAV_GROUP_DATA_bSetDefaultGroup(S.u16CurrentGroupID);
    }
    // The page and the path still belong to the old directory, so both are built again before
    // anything is drawn.
    T_NAV_GROUP_bEnterDirectory(NAV_UID_NONE);
    T_NAV_GROUP_vGenerateGroupPath(S.u16CurrentGroupID);
    if (S.eInputState != STATE_ITEM_LIST) {
        S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    }
}

} // namespace

// Works out the geometry once and paints from back to front. The order matters: the background
// comes first, the right column before the preview and the panel, and the list before the options
// bar, which changes the menu anchor the list has set.
void T_NAV_GROUP_vDrawMainFrame(BITMAP *pBmp, WINDOW_SPECIFICATION *psWindowSpec)
{
    Frame f{};
    f.X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    // An origin outside 0 to 400 counts as 0, so the window always keeps at least 400 pixels.
    f.X = f.X < 0 || f.X > 400 ? 0 : f.X;
    // At the screen's edge the two border lines take columns 0 and 1 of the window, so the content
    // moves 2 to the right. Otherwise they are drawn to the left of X and no shift is needed.
    f.u32Offset = f.X == 0 ? 2 : 0;
    f.x0 = f.X + static_cast<S32>(f.u32Offset);
    f.W = SCREEN_W - f.X;
    f.H = f.W / 2;
    f.px = f.X + f.H;
    vFilled(pBmp, 237, f.X, 0, f.W, 480);
    if (f.X == 0) {
        vVLine(pBmp, 32, 0, 0, 479);
        vVLine(pBmp, 236, 1, 0, 479);
    } else {
        vVLine(pBmp, 236, f.X - 1, 1, 478);
        vVLine(pBmp, 32, f.X - 2, 1, 479);
    }
    vTitleBar(pBmp, f);
    vHighSelectionBar(pBmp, f);
    vRightColumn(pBmp, f);
    vItemList(pBmp, f);
    vLowSelectionBar(pBmp, f);
    vPreviewFrame(pBmp, f, psWindowSpec);
    vItemInfo(pBmp, f);
    vInstructionArea(pBmp, f);
}

// A sleeping window draws nothing and does not take the lock. Otherwise the directory is checked,
// the frame drawn and the popups put over it under one lock, so all three see the same state.
void T_NAV_GROUP_vRender(BITMAP *pBmp, WINDOW_SPECIFICATION *psWindowSpec)
{
    if (S.eInputState == STATE_SLEEP) {
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    vValidateDirectory();
    T_NAV_GROUP_vDrawMainFrame(pBmp, psWindowSpec);
    T_NAV_GROUP_vDrawPopups(pBmp);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// ---- Popups over the frame.

void T_NAV_GROUP_vDrawPopups(BITMAP *pBmp)
{
    // The later entry is drawn over the earlier one, so the popup window lies on top of an alarm
    // note.
    POPUP_WINDOW *apPopups[] = {S.pPopupAlarmWindow != nullptr ? &S.pPopupAlarmWindow->parent : nullptr,
                                S.pPopupWindow};
    for (POPUP_WINDOW *p : apPopups) {
        if (p != nullptr && p->bActive && p->pDrawFunc != nullptr) {
            p->pDrawFunc(p, pBmp);
        }
    }
}

void T_NAV_GROUP_vMenuWindowDraw(POPUP_WINDOW *pPopup, BITMAP *pBmp)
{
    // The cast holds only for a popup that is the first part of a POPUP_MENU_WINDOW; this function
    // must not be set as the draw function of another kind.
    const POPUP_MENU_WINDOW *pMenuWindow = reinterpret_cast<const POPUP_MENU_WINDOW *>(pPopup);
    (void)T_NAV_GROUP_bMenuDraw(pBmp, pMenuWindow->pMenu, pPopup->ptAnchor);
}

// Draws one list per pass and goes on with the children of the expanded entry. The anchor is the
// upper left corner, from which the entries run down, 39 pixels each. FALSE is returned only when
// there is no menu at all.
BOOLEAN T_NAV_GROUP_bMenuDraw(BITMAP *pBmp, GROUP_MGR_MENU_ITEM *pItem, POINT ptAnchor)
{
    if (pItem == nullptr) {
        return FALSE;
    }
    // Each open submenu is one more level to the right; a menu tree is a few
    // levels deep, a damaged one is cut.
    for (U32 u32Level = 0; u32Level < 8 && pItem != nullptr; ++u32Level) {
        S32 n = 0;
        S32 s32Widest = 0;
        // The count stops at 64, which also ends the loop on a list linked into a circle; the
        // drawing loop below is held to the same count.
        for (const GROUP_MGR_MENU_ITEM *p = pItem; p != nullptr && n < 64; p = p->next, ++n) {
            const S32 w = p->strName != nullptr ? s32Width(REGULAR_17, G_TEXT(p->strName)) : 0;
            s32Widest = w > s32Widest ? w : s32Widest;
        }
        const S32 w = s32Widest + static_cast<S32>(myriad_pro_bold_size21_font_def_ptr->u32Height) / 4 + 12 +
                      static_cast<S32>(G_STRING_u32GetWidthNarrow(pFont(REGULAR_17), " "));
        // The inner width is at least 208. The two cases meet without a jump, as a text width of
        // 178 gives 178 + 30 = 208 as well; the outline is 2 wider.
        const S32 I = w <= 177 ? 208 : w + 30;
        const S32 s32Outer = w <= 177 ? 210 : w + 32;
        const S32 s32ListH = 39 * n;
        S32 x = ptAnchor.x;
        S32 y = ptAnchor.y;
        // Moves the list left until it ends at 799: x = 700 with I = 208 becomes 700 - 109 = 591.
        if (x + I >= SCREEN_W) {
            x -= x + I - (SCREEN_W - 1);
        }
        // Lifts a list that would run off the bottom; the sum comes to s32ListH + 2. Three entries
        // are 117 high, so an anchor at y 50 becomes 119 and the lowest row starts at 2, with the
        // outline at 1.
        if (y < s32ListH + 2) {
            y += 2 - y + s32ListH;
        }
        vFilled(pBmp, 237, x + 2, y - s32ListH, I, s32ListH);
        vOutline(pBmp, 32, x + 1, y - s32ListH - 1, s32Outer, s32ListH + 2);
        vHLine(pBmp, 236, x + 2, x + 2 + I, y - 1);
        GROUP_MGR_MENU_ITEM *pExpanded = nullptr;
        POINT ptSub{};
        S32 k = 1;
        for (GROUP_MGR_MENU_ITEM *p = pItem; p != nullptr && k <= n; p = p->next, ++k) {
            // Lower edge of entry k, counted from 1 at the top.
            const S32 r = y - 39 * k;
            if (p->status == GROUP_MGR_MENU_ITEM_STATE_IDLE) {
                if (p->next != nullptr && k < n) {
                    vHLine(pBmp, 236, x + 10, x + I - 10, r);
                } else {
                    vHLine(pBmp, 239, x + 2, x + I + 1, r);
                }
            } else {
                vBoldBox(pBmp, 241, x + 2, r, I, 39);
                // The fill starts 3 pixels in on each side, exactly inside the threefold border.
                vFilled(pBmp, 237, x + 5, r + 3, I - 6, 33);
            }
            const S32 s32TextY = r + 12 + (U_WSTRING_bIsUnicodeLanguage() ? 2 : 0);
            if (p->strName != nullptr) {
                vText(pBmp, x + 10, s32TextY, REGULAR_17, 35, G_TEXT(p->strName));
            }
            if (p->status == GROUP_MGR_MENU_ITEM_STATE_HIGHLIGHTED) {
                // Only a highlighted entry gets the arrow; an expanded one keeps its box and shows
                // its submenu beside it.
                vIcon(pBmp, &OV_Zanto_Action_Arrow, x + I - 31, s32TextY - 9);
            } else if (p->status == GROUP_MGR_MENU_ITEM_STATE_EXPANDED && pExpanded == nullptr) {
                // The first expanded entry decides the next level. Its submenu starts at the right
                // edge of this list, level with the top of the entry; without children the pointer
                // stays null and the outer loop ends.
                pExpanded = p->first_child;
                ptSub = POINT{x + 1 + I, r + 39};
            }
        }
        pItem = pExpanded;
        ptAnchor = ptSub;
    }
    return TRUE;
}

namespace {
// Shared by both note styles, which differ only in how the text is aligned. The popup must be the
// first part of a POPUP_ALARMWINDOW for the cast to hold.
void vDrawNote(POPUP_WINDOW *pPopup, BITMAP *pBmp, JUSTIFICATION eText)
{
    const POPUP_ALARMWINDOW *pNote = reinterpret_cast<const POPUP_ALARMWINDOW *>(pPopup);
    if (pNote->pStrMessage == nullptr) {
        return;
    }
    // A note is a line the text calls built in the current language's form.
    U_DIALOG_vDrawDialog(pBmp, G_TEXT::InForm(pNote->pStrMessage), pFont(BOLD_14), nullptr, nullptr, eText,
                         JUSTIFICATION_CENTER);
}
} // namespace

// Has the form vDrawPopups calls through pDrawFunc, like the left-aligned one below, so either can
// be set in a note's popup.
void T_NAV_GROUP_vDrawAlarmMessage(POPUP_WINDOW *pPopup, BITMAP *pBmp)
{
    vDrawNote(pPopup, pBmp, JUSTIFICATION_CENTER);
}

void T_NAV_GROUP_vDrawAlarmMessageLeft(POPUP_WINDOW *pPopup, BITMAP *pBmp)
{
    vDrawNote(pPopup, pBmp, JUSTIFICATION_LEFT);
}
