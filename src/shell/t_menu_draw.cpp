// The menu layers: the main menu with its tab bar, the express menu of the
// current view, the sub-menu panel, the quick-setup menu and the confirmation
// box, with the mask background and the scroll tab they share. Each draw
// function runs on the view task and reads the menu state under RES_MENU.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "lang_text.h"
#include "lsvc_config.h"
#include "t_menu_paint.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"

namespace {

// Hidden is set and cleared by the menu task under RES_MENU (a hide or
// restore message, EXIT): the layers read it under the lock too.
bool s_bMenuHidden()
{
    // The lock is released on return, so the answer is a snapshot. The layers ask before they take
    // the lock for their own checks.
    MENU_LOCK lock;
    return g_tMenu.bMenuHidden != FALSE;
}

// Heights count upward from the bottom of the screen, and a row is placed by its lower edge. The
// first row therefore reaches up to 385 + 54 = 439 under the tab bar, 386 + 54 = 440 under a
// panel's title, and 425 + 54 = 479 where no title stands above it.
constexpr S32 ROW = 54;
constexpr S32 MAIN_FIRST_ROW = 385;
constexpr S32 PANEL_FIRST_ROW = 386;
constexpr S32 EXPRESS_FIRST_ROW = 425;
constexpr S32 BAND = 24;

S32 s_s32Text(const FONT_DEF *pFont, G_TEXT text)
{
    return static_cast<S32>(G_STRING_u32GetWidth(pFont, text));
}

S32 s_s32Anchor(void)
{
    // A negative anchor is raised to 0, so no menu starts left of the screen.
    return std::max<S32>(T_MENU_s32FindLeftMenuAnchor(), 0);
}

// The scroll tab of a window: which rows are hidden.
const ICON *s_pScrollIcon(BOOLEAN bAbove, BOOLEAN bBelow)
{
    // A null result means that no row is hidden on either side.
    if (bAbove && bBelow) {
        return &OV_Zanto_Footer_Both;
    }
    if (bAbove) {
        return &OV_Zanto_Footer_Up;
    }
    return bBelow ? &OV_Zanto_Footer_Down : nullptr;
}

// The layers fill this by position, for example {9, 11, 10, TRUE, TRUE, FALSE} for the sub-menu
// panel, so a field that is added or moved has to be carried through each of those initialisers.
struct ROW_STYLE {
    S32 s32ValueInset;      // value text ends this far before the right edge
    S32 s32SepLeft;         // separator from x + this
    S32 s32SepRight;        // to x + W - this
    BOOLEAN bTitleFallback; // 8-bit title when the language has none
    BOOLEAN bSubMenu;       // sub-menu panel rules for icons
    BOOLEAN bNavNames;      // express menu: navigation rows show their item's name
};

// One plain row with its lower edge at y.
void s_vDrawRow(BITMAP *pBitmap, MENU_ITEM *pItem, S32 x, S32 y, S32 W, const ROW_STYLE &style, BOOLEAN bSeparator)
{
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const FONT_DEF *pBold = T_MENU_pFontBold17();
    char acTitle[MENU_VALUE_STRING_BYTES];
    G_TEXT title = T_MENU_Title(pItem->pMenuTitle, style.bTitleFallback, acTitle, sizeof acTitle);
    S32 s32TitleX = x + 11;
    const M_ACTION_EXT_PARAMETERS &ext = pItem->parameters.actionExt;
    const BOOLEAN bExtIcon = pItem->control == M_ACTION_EXT && ext.bDispIconAlways && pItem->pMenuIcon != nullptr;
    if (style.bSubMenu && bExtIcon) {
        const ICON *pIcon = pItem->pMenuIcon;
        if (ext.bDispIconOnly) {
            T_MENU_vIcon(pBitmap, pIcon, x + 18, y + 13);
        } else {
            const S32 h = T_MENU_s32IconH(pIcon);
            // Up to a height of 24 the icon's top lies half its height below y + 45; beyond that
            // the top sinks by one pixel for each further pixel of height. An icon 20 high is
            // placed at y + 45 - 10 - 20 = y + 15. One 26 high has v = 27 and is placed at y + 45
            // - 13 - 26 = y + 6.
            const S32 v = h > 24 ? 2 * h - 25 : h;
            T_MENU_vIcon(pBitmap, pIcon, x + 11, y + 45 - v / 2 - h);
            // The icon starts at x + 11, so this leaves ten pixels between it and the title.
            s32TitleX = x + 21 + T_MENU_s32IconW(pIcon);
        }
    }
    if (style.bNavNames && pItem->control == M_ACTION_LIST && pItem->parameters.actionList.FourCharId != 0) {
        // The item's name in place of the title, right of the item's icon
        // (drawn with the row's marker by s_vExpressNavRow).
        const char *pcName = nullptr;
        const ICON *pIcon = nullptr;
        // If the lookup fails, the title and its column stay as they were set above.
        if (T_MENU_bNavName(pItem->parameters.actionList.FourCharId, &pcName, &pIcon)) {
            title = G_TEXT::InForm(pcName); // the menu's copy of a stored name, in the language's form
            s32TitleX += T_MENU_s32IconW(pIcon);
        }
    }
    if (style.bNavNames && pItem->control == M_ACTION && pItem->priority == MENU_CURRENT_ACTIVE_ROUTE) {
        // The line of the travelled route is titled with the route's name,
        // highlighted or not (the copy is refreshed by the width measure).
        title = G_TEXT::InForm(g_tMenu.activeRoute.acName);
    }
    if (style.bSubMenu && pItem->control == M_ACTION_LIST) {
        // A route line shows its title and the route's name as one text.
        const FOURCHARID fcid = pItem->parameters.actionList.FourCharId;
        const char *pcName = nullptr;
        const ICON *pIcon = nullptr;
        // The mask drops the top byte of both codes, so a key that differs from IRT0 in that byte
        // alone still counts as a route.
        const BOOLEAN bRoute = (fcid & 0x00FFFFFFU) == (FCID("IRT0") & 0x00FFFFFFU);
        if (bRoute && T_MENU_bNavName(fcid, &pcName, &pIcon)) {
            // Title, blank and name are joined in acTitle in this order, each call bounded by the
            // buffer's size. In a 16-bit language the blank is the bytes 00 20 followed by a
            // 16-bit terminator, whose second zero byte is the literal's own ending.
            T_MENU_vTextCopy(acTitle, sizeof acTitle, U_LANG_pcText(pItem->pMenuTitle));
            T_MENU_vTextAppend(acTitle, sizeof acTitle, U_WSTRING_bIsUnicodeLanguage() ? "\0 \0" : " ");
            T_MENU_vTextAppend(acTitle, sizeof acTitle, pcName);
            title = G_TEXT::InForm(acTitle);
        }
    }
    // An icon-only row draws no title, whichever of the steps above has set one.
    if (!(pItem->control == M_ACTION_EXT && ext.bDispIconOnly)) {
        T_MENU_vText(pBitmap, 35, s32TitleX, y + 32, pReg, title);
    }
    // The value keeps the same margin on its left as on its right.
    char acCut[MENU_VALUE_STRING_BYTES];
    // The fit returns a font together with the text, so the width below must be measured, and the
    // text drawn, with value.pFont. With W = 410 and an inset of 9 the room is 410 - 18 = 392
    // pixels.
    const MENU_FITTED_TEXT value = T_MENU_sFitText(G_TEXT::InForm(pItem->value_string), pBold, pReg,
                                                   W - 2 * style.s32ValueInset, acCut, sizeof acCut);
    const S32 s32Value = s_s32Text(value.pFont, value.text);
    T_MENU_vText(pBitmap, 241, x + W - style.s32ValueInset - s32Value, y + 8, value.pFont, value.text);

    // An icon selector shows its current choice's icon at the row's bottom.
    const M_SELECTION_BOX_PARAMETERS &sel = pItem->parameters.selector;
    // The icon stands in for a missing value text, so it is considered just when value_string is
    // null. CurSelection is checked against numberSelections before it indexes the icon array.
    if (pItem->control == M_SELECTION_BOX && U_WSTRING_bIsStringNull(pItem->value_string) != FALSE &&
        sel.pSelectionIcons != nullptr && sel.CurSelection < sel.numberSelections) {
        const ICON *pIcon = sel.pSelectionIcons[sel.CurSelection];
        // In the sub-menu panel the choice's icon is shown just for items that also have a
        // pMenuIcon; the other menus show it without that condition.
        const BOOLEAN bShow = !style.bSubMenu || pItem->pMenuIcon != nullptr;
        const S32 s32Inset = style.bSubMenu ? 4 : 11;
        const S32 s32Lift = sel.FourCharId == FCID("CPSM") ? 6 : 0;
        if (bShow) {
            T_MENU_vIcon(pBitmap, pIcon, x + W - s32Inset - T_MENU_s32IconW(pIcon), y + s32Lift);
        }
    }
    if (style.bSubMenu) {
        const ICON *pCheck = nullptr;
        // The marks read the same fields and use the same place as in T_MENU_vDrawMenuActiveItem:
        // unitsValue for lists and boxes, value for the check mark. A change to one has to be made
        // in the other, or the mark will move or flip when the row is highlighted.
        if (pItem->control == M_CHECK_LIST || pItem->control == M_CHECK_BOX) {
            pCheck = pItem->unitsValue.u32Val != 0 ? &Zanto_9_10_Radio_On : &Zanto_9_10_Radio_Off;
        } else if (pItem->control == M_CHECK_MARK) {
            pCheck = pItem->value.u32Val != 0 ? &OV_Zanto_9_10_Checkbox_On : &OV_Zanto_9_10_Checkbox_Off;
        }
        T_MENU_vIcon(pBitmap, pCheck, x + W - 5 - T_MENU_s32IconW(pCheck), y);
        const ICON *pSelector = pItem->control == M_ACTION        ? pItem->parameters.action.pSelectorIcon
                                : pItem->control == M_ACTION_LIST ? pItem->parameters.actionList.pSelectorIcon
                                                                  : nullptr;
        // On a plain row the selector icon stands ten pixels from the right edge, while the
        // highlighted row centres it.
        T_MENU_vIcon(pBitmap, pSelector, x + W - 10 - T_MENU_s32IconW(pSelector), y);
        if (pItem->control == M_SLIDER && pItem->parameters.slider.pSelectorIcon != nullptr) {
            const ICON *pIcon = pItem->parameters.slider.pSelectorIcon;
            // The icon is centred and then moved ten pixels left: with W = 410 and an icon 20 wide
            // it starts at x + 205 - 10 - 10 = x + 185. The highlighted row puts it at x + 10
            // instead.
            T_MENU_vIcon(pBitmap, pIcon,
                         x + static_cast<S32>(static_cast<U32>(W) / 2 - G_ICON_u32GetWidth(pIcon) / 2) - 10, y);
        }
    }
    if (bSeparator) {
        T_MENU_vLine(pBitmap, 236, x + style.s32SepLeft, y, x + W - style.s32SepRight, y);
    }
}

// Rows top..bottom from the first row's lower edge, downward; the highlighted
// row's corner is stored for the active-row drawing.
void s_vDrawRows(BITMAP *pBitmap, S32 x, S32 y0, S32 W, S32 top, S32 bottom, const ROW_STYLE &style,
                 BOOLEAN bHiddenRows)
{
    // The second condition guards the list when bottom is older than the current item count.
    for (S32 i = top; i <= bottom && i < g_tMenu.numActiveMenuItems; ++i) {
        // With y0 = 386 and top = 2, item 4 is the third row shown and lies at 386 - 54 * 2 = 278.
        const S32 y = y0 - ROW * (i - top);
        // The corner is stored just when the highlight falls inside the window; otherwise the
        // previous one stays. The window must therefore be settled before this call, or the active
        // row is painted in an old place.
        if (i == g_tMenu.activeMenuItemIndex) {
            g_tMenu.activeItemAnchor = POINT{x, y};
        }
        // The last row shown gets a separator just when the caller asks for one through
        // bHiddenRows, to divide it from the scroll band below.
        const BOOLEAN bSeparator = i < bottom || bHiddenRows;
        s_vDrawRow(pBitmap, g_tMenu.activeMenuList[i], x, y, W, style, bSeparator);
    }
}

// ---- Main menu.

const ICON *s_pOverIcon(const ICON *pIcon)
{
    static const struct {
        const ICON *pPlain;
        const ICON *pOver;
    } s_aOver[] = {
        {&acc_icon, &acc_icon_over},           {&Alarm_icon, &Alarm_icon_over},
        {&ChartTab_icon, &ChartTab_icon_over}, {&Navtab_icon, &Navtab_icon_over},
        {&NetworkTab_icon, &NetworkTab_icon_over}, {&PlatTab_icon, &PlatTab_icon_over},
        {&Setup_icon, &Setup_icon_over},       {&SonarTab_icon, &SonarTab_icon_over},
        {&ViewTab_icon, &ViewTab_icon_over},
    };
    // Icons are matched by address, not by content. One that is not in the table, or a null, is
    // returned unchanged, so a tab without a highlighted version keeps its plain icon.
    for (const auto &pair : s_aOver) {
        if (pair.pPlain == pIcon) {
            return pair.pOver;
        }
    }
    return pIcon;
}

// A cell takes 54 columns, with its dark edge in the last one. The icon must be no wider than 54
// and no higher than 40, because the centring below is unsigned.
void s_vTabCell(BITMAP *pBitmap, const MENU_TAB &tab, S32 x, BOOLEAN bBefore)
{
    T_MENU_vBox(pBitmap, 236, x, 441, 53, 38, FALSE);
    T_MENU_vLine(pBitmap, 32, x + 53, 441, x + 53, 478);
    T_MENU_vLine(pBitmap, 239, x + 52, 441, x + 52, 478);
    T_MENU_vBox(pBitmap, 238, x + 1, 441, 51, 37, TRUE);
    if (tab.pTabIcon != nullptr) {
        const U32 w = G_ICON_u32GetWidth(tab.pTabIcon);
        const U32 h = G_ICON_u32GetHeight(tab.pTabIcon);
        // Cells left of the active tab have their icon one pixel further left and one higher than
        // those right of it. An icon 30 wide and 28 high lies at x + 11, 446 before the active tab
        // and at x + 12, 445 after it.
        if (bBefore) {
            T_MENU_vIcon(pBitmap, tab.pTabIcon, x - 1 + static_cast<S32>((54U - w) / 2),
                         440 + static_cast<S32>((40U - h) / 2));
        } else {
            T_MENU_vIcon(pBitmap, tab.pTabIcon, x + static_cast<S32>((54U - w) / 2),
                         439 + static_cast<S32>((40U - h) / 2));
        }
    }
}

void s_vActiveTabLabel(BITMAP *pBitmap, const MENU_TAB &tab, S32 L, S32 A)
{
    // While no item is active the highlight is on the tab itself, which then gets the amber frame.
    // Once an item is active the tab is drawn plain and the frame goes to the row.
    if (!g_tMenu.bMenuItemActive) {
        T_MENU_vBox(pBitmap, 237, L, 439, A - 1, 39, TRUE);
        T_MENU_vBox(pBitmap, 241, L, 439, A, 40, FALSE);
        T_MENU_vBox(pBitmap, 241, L + 1, 440, A - 2, 38, FALSE);
        T_MENU_vBox(pBitmap, 241, L + 2, 441, A - 4, 36, FALSE);
        T_MENU_vLine(pBitmap, 32, L + A, 440, L + A, 478);
    } else {
        T_MENU_vBox(pBitmap, 236, L, 440, A, 39, FALSE);
        T_MENU_vLine(pBitmap, 32, L + A, 479, L + A, 440);
        T_MENU_vLine(pBitmap, 239, L + A - 1, 478, L + A - 1, 439);
        T_MENU_vBox(pBitmap, 237, L + 1, 439, A - 2, 39, TRUE);
    }
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const S32 hF = static_cast<S32>(G_FONTS_u32GetHeight(pReg));
    const S32 d = static_cast<S32>(G_FONTS_u32GetDescenderHeight(pReg));
    const S32 a = static_cast<S32>(G_FONTS_u32GetAscenderHeight(pReg));
    // Centres the font's height in the 40 pixels of the bar and adds the descender, as the text is
    // placed by its baseline: a font 20 high with a descender of 4 gives 438 + 10 + 4 = 452.
    const S32 b = 438 + (40 - hF) / 2 + d;
    const ICON *pIcon = s_pOverIcon(tab.pTabIcon);
    if (pIcon != nullptr) {
        // The icon is centred on a height derived from the text's baseline, so a change of font
        // moves both together.
        T_MENU_vIcon(pBitmap, pIcon, L + 9, b + 2 + (hF - d - a) / 2 - T_MENU_s32IconH(pIcon) / 2);
    }
    T_MENU_vText(pBitmap, 35, L + 16 + T_MENU_s32IconW(pIcon), b, T_MENU_pFontBold17(), tab.pTabTitle);
}

// Tab bar width: the active tab's label and 54 per other shown tab.
S32 s_s32TabBar(S32 *ps32LabelWidth, S32 *ps32Shown)
{
    S32 shown = 0;
    for (S32 slot = 0; slot <= g_tMenu.lastTabIndex; ++slot) {
        shown += g_tMenu.mainMenuTabs[slot].bTabActive ? 1 : 0;
    }
    // An active tab that is out of range or no longer shown is replaced by the setup tab. The
    // range is tested first because the third test indexes the array. This changes the menu state,
    // so it has to run before the band is drawn.
    if (g_tMenu.activeTab < 0 || g_tMenu.activeTab >= static_cast<S32>(MENU_NUM_TABS) ||
        !g_tMenu.mainMenuTabs[g_tMenu.activeTab].bTabActive) {
        g_tMenu.activeTab = SETUP_TAB_PRIORITY;
    }
    const MENU_TAB &active = g_tMenu.mainMenuTabs[g_tMenu.activeTab];
    // The 36 covers the margins around icon and title. A title of 120 and an icon of 30 give 186,
    // while shorter ones are widened to 185.
    const S32 A = std::max<S32>(185, s_s32Text(T_MENU_pFontRegular17(), active.pTabTitle) +
                                         T_MENU_s32IconW(active.pTabIcon) + 36);
    *ps32LabelWidth = A;
    *ps32Shown = shown;
    // The active tab is among those counted, hence the - 1: a label of 185 and five shown tabs
    // give 185 + 54 * 4 = 401. Without tabs shown is 0, and the first branch gives the value the
    // formula would.
    return g_tMenu.lastTabIndex < 0 ? A - 54 : A + 54 * (shown - 1);
}

// Fills the bar from both ends: tabs before the active one from the left, those after it from the
// right edge inward. If the rows make the menu wider than the tabs need, the spare room falls
// between the active label and the right-hand cells.
void s_vMainTabBand(BITMAP *pBitmap, S32 x0, S32 W, S32 A)
{
    T_MENU_vBox(pBitmap, 32, x0, 440, W + 2, 40, FALSE);
    T_MENU_vLine(pBitmap, 236, x0 + 1, 439, x0 + 1 + W, 439);
    S32 x = x0 + 1;
    for (S32 slot = 0; slot < g_tMenu.activeTab; ++slot) {
        if (g_tMenu.mainMenuTabs[slot].bTabActive) {
            s_vTabCell(pBitmap, g_tMenu.mainMenuTabs[slot], x, TRUE);
            x += 54;
        }
    }
    const S32 L = x;
    // The first cell from the right ends on the menu's right border. With W = 401, a label of 185,
    // one tab before and three after, the label's edge is at x0 + 240 and the cells start at x0 +
    // 349, x0 + 295 and x0 + 241, so they just meet.
    S32 xr = x0 + W - 52;
    for (S32 slot = g_tMenu.lastTabIndex; slot > g_tMenu.activeTab; --slot) {
        if (g_tMenu.mainMenuTabs[slot].bTabActive) {
            s_vTabCell(pBitmap, g_tMenu.mainMenuTabs[slot], xr, FALSE);
            xr -= 54;
        }
    }
    s_vActiveTabLabel(pBitmap, g_tMenu.mainMenuTabs[g_tMenu.activeTab], L, A);
}

// Remembers window and highlight for the current menu level. The bottom is read from the menu
// state, not derived from top, so bottomMenuItem has to be current.
void s_vStoreRange(S32 top)
{
    // The clamp keeps the index between 0 and MENU_MAX_LEVELS even if menuLevel lies outside.
    const S32 level = std::clamp<S32>(g_tMenu.menuLevel, 0, static_cast<S32>(MENU_MAX_LEVELS));
    MENU_ITEM_RANGE &range = g_tMenu.menuItemRange[level];
    range.s32_TopMenuItem = top;
    range.s32_BottomMenuItem = g_tMenu.bottomMenuItem;
    range.s32_LastActiveMenuIndex = g_tMenu.activeMenuItemIndex;
}

} // namespace

// Paints the mask on four views and nothing on others. It reads nothing from g_tMenu, and the
// layers call it between their two locked sections.
void T_MENU_vDrawMaskBackground(BITMAP *pBitmap)
{
    const LAYER_ID view = U_VIEW_eCurrentView();
    if (view == DIAGNOSTIC_SELF_TEST || view == DIAGNOSTIC_GPS_CARTOGRAPHY || view == DIAGNOSTIC_ACCESSORY_CATALOG ||
        view == CAPTURE_REVIEW_VIEW_PRIORITY) {
        T_MENU_vIcon(pBitmap, &OV_Zanto_9_Mask, 0, 0);
    }
}

void T_MENU_vDrawMoreDownTab(BITMAP *pBitmap, POINT anchor, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown, BOOLEAN,
                             BOOLEAN)
{
    const ICON *pIcon = s_pScrollIcon(bUp, bDown);
    if (pIcon == nullptr) {
        return;
    }
    // The icon is centred both ways in the 24-pixel band. A width of 410 and an icon 56 wide give
    // an offset of 177; the width must not be smaller than the icon's, as the difference is
    // unsigned.
    T_MENU_vIcon(pBitmap, pIcon, anchor.x + static_cast<S32>((u32Width - G_ICON_u32GetWidth(pIcon)) / 2),
                 anchor.y + (BAND - T_MENU_s32IconH(pIcon)) / 2);
}

void T_MENU_vDrawMainMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    if (s_bMenuHidden()) {
        return;
    }
    {
        MENU_LOCK lock;
        // The item list is rebuilt once per activation. Rebuilding and clearing the flag share one
        // locked section, so a request made by another task in between cannot be lost.
        if (g_tMenu.bActivatingMainMenu) {
            T_MENU_vUpdateActiveMenuList();
            g_tMenu.bActivatingMainMenu = FALSE;
        }
        if (g_tMenu.activeMenu != MAIN_MENU) {
            return;
        }
    }
    T_MENU_vDrawMaskBackground(pBitmap);
    MENU_LOCK lock;
    // The lock was released while the mask was drawn and the menu may have changed meanwhile, so
    // the test is repeated. This second lock is held until the function returns.
    if (g_tMenu.activeMenu != MAIN_MENU) {
        return;
    }
    S32 A = 0;
    S32 shown = 0;
    // Must come before the band is drawn, since it may replace the active tab and it yields the
    // label width A.
    const S32 s32Tabs = s_s32TabBar(&A, &shown);
    const S32 W = std::max<S32>(s32Tabs, static_cast<S32>(T_MENU_u32FindMinMenuWidths(g_tMenu.numActiveMenuItems)));
    // Stored before the rows are drawn, because the active row takes its width from here.
    g_tMenu.minMenuWidth = static_cast<U32>(W);
    const S32 x0 = s_s32Anchor() + g_tMenu.s32MainMenuOffset;
    s_vMainTabBand(pBitmap, x0, W, A);

    const S32 count = g_tMenu.numActiveMenuItems;
    const S32 top = g_tMenu.topMenuItem;
    // An empty menu still gets the height of one row, to hold the message drawn below.
    const S32 R = count == 0 ? 1 : g_tMenu.bottomMenuItem - top + 1;
    const BOOLEAN bBelow = g_tMenu.bottomMenuItem < count - 1;
    const BOOLEAN bAbove = top > 0;
    const S32 band = (bAbove || bBelow) ? BAND : 0;
    // The lower border lies one pixel under the fill. Six rows with a scroll band give 438 - 324 -
    // 24 = 90, and the fill starts at 91.
    const S32 yBottom = 438 - ROW * R - band;
    T_MENU_vLine(pBitmap, 32, x0, 441, x0, yBottom);
    T_MENU_vLine(pBitmap, 32, x0 + 1 + W, 441, x0 + 1 + W, yBottom);
    T_MENU_vLine(pBitmap, 32, x0, yBottom, x0 + 1 + W, yBottom);
    T_MENU_vBox(pBitmap, 237, x0 + 1, 439 - ROW * R - band, W, ROW * R + band, TRUE);
    // Done before the return for an empty list, so the range is stored in that case too.
    s_vStoreRange(top);
    if (count == 0) {
        // The height is that of a title in the first row, 385 + 32 = 417.
        T_MENU_vText(pBitmap, 35, x0 + 11, 417, T_MENU_pFontRegular17(), No_Menus_Available);
        return;
    }
    const ROW_STYLE style{10, 11, 10, TRUE, FALSE, FALSE};
    s_vDrawRows(pBitmap, x0, MAIN_FIRST_ROW, W, top, g_tMenu.bottomMenuItem, style, band != 0);
    if (band != 0) {
        const S32 yBand = 439 - ROW * R - band;
        T_MENU_vDrawMoreDownTab(pBitmap, POINT{x0 + 1, yBand}, static_cast<U32>(W), bAbove, bBelow, FALSE, FALSE);
        T_MENU_vLine(pBitmap, 239, x0 + 1, yBand, x0 + W, yBand);
    }
    // Without an active item the amber frame is already on the tab, so no row is highlighted.
    if (g_tMenu.bMenuItemActive) {
        T_MENU_vDrawMenuActiveItem(pBitmap);
    }
}

// ---- Express menu.

namespace {

// Title band of the express and quick menus (40 high, top of the screen).
void s_vTitleBand(BITMAP *pBitmap, S32 x, S32 W)
{
    T_MENU_vBox(pBitmap, 238, x + 2, 441, W - 2, 37, TRUE);
    T_MENU_vLine(pBitmap, 236, x + 1, 440, x + 1, 478);
    T_MENU_vLine(pBitmap, 32, x + 1, 440, x + 1 + W, 440);
    T_MENU_vLine(pBitmap, 239, x + 2, 441, x + W, 441);
    T_MENU_vLine(pBitmap, 236, x + 2, 478, x + W, 478);
    T_MENU_vLine(pBitmap, 239, x + W, 477, x + W, 441);
}

// Window of the express menu: at most seven rows around the highlight.
void s_vExpressWindow(S32 *pTop, S32 *pBottom)
{
    const S32 n = g_tMenu.numActiveMenuItems;
    const S32 rows = static_cast<S32>(MENU_ROWS);
    const S32 i = g_tMenu.activeMenuItemIndex;
    S32 top = g_tMenu.topMenuItem;
    // The window moves no further than needed to contain the highlight. With seven rows and top =
    // 0, a highlight at 9 gives top = 9 - 6 = 3; going back to 2 then gives top = 2. A list that
    // fits, or a highlight on the first item, starts at 0.
    if (n <= rows || i == 0) {
        top = 0;
    } else if (i > top + rows - 1) {
        top = i - (rows - 1);
    } else if (i < top) {
        top = i;
    }
    S32 bottom = std::min(top + rows - 1, n - 1);
    // Stored so that the next draw starts from this window instead of scrolling back.
    g_tMenu.topMenuItem = top;
    g_tMenu.bottomMenuItem = bottom;
    *pTop = top;
    *pBottom = bottom;
}

// Shows the highlighted row alone, with a band above it if earlier items exist and one below if
// later ones do. Nothing is measured here: the corner and the width are those already stored in
// the menu state.
void s_vExpressCompact(BITMAP *pBitmap)
{
    const S32 x = g_tMenu.activeItemAnchor.x;
    const S32 y = g_tMenu.activeItemAnchor.y;
    const S32 W = static_cast<S32>(g_tMenu.minMenuWidth);
    const S32 i = g_tMenu.activeMenuItemIndex;
    const S32 n = g_tMenu.numActiveMenuItems;
    const BOOLEAN bLast = i == n - 1;
    // The outline grows with the bands. On the last item it runs from y - 1 to y + 77, in the
    // middle from y - 24 to y + 77, and on the first of several from y - 24 to y + 54.
    if (i > 0 && bLast) {
        T_MENU_vBox(pBitmap, 32, x, y - 1, W + 2, 79, FALSE);
    } else if (i > 0) {
        T_MENU_vBox(pBitmap, 32, x, y - 24, W + 2, 102, FALSE);
    } else if (n > 1) {
        T_MENU_vBox(pBitmap, 32, x, y - 24, W + 2, 79, FALSE);
    }
    MENU_ITEM *pItem = T_MENU_pActiveItem();
    if (pItem != nullptr) {
        // The strings are refreshed before T_MENU_vDrawMenuActiveItem prints value_string at the
        // end.
        T_MENU_vUpdateDisplayStrings(pItem, FALSE);
    }
    // The arrows are centred as icons 56 wide, a fixed figure here: W = 378 gives x + 161. Footer
    // icons of another width would need it changed.
    const S32 s32IconX = x + static_cast<S32>((static_cast<U32>(W) - 56U) / 2);
    if (!(i == 0 && n > 1)) {
        T_MENU_vBox(pBitmap, 237, x + 1, y + 54, W, 23, TRUE);
        T_MENU_vLine(pBitmap, 236, x + 1, y + 76, x + W, y + 76);
    }
    if (i > 0) {
        T_MENU_vIcon(pBitmap, &OV_Zanto_Footer_Up, s32IconX, y + 55);
    }
    if (!bLast) {
        T_MENU_vBox(pBitmap, 237, x + 1, y - 23, W, 23, TRUE);
        T_MENU_vLine(pBitmap, 239, x + 1, y - 23, x + W, y - 23);
        T_MENU_vIcon(pBitmap, &OV_Zanto_Footer_Down, s32IconX, y - 22);
    }
    T_MENU_vDrawMenuActiveItem(pBitmap);
}

// An action-list row bound to a navigation key shows the item's name, its
// icon and a marker in the express menu.
void s_vExpressNavRow(BITMAP *pBitmap, const MENU_ITEM *pItem, S32 x, S32 y, S32 W)
{
    const FOURCHARID fcid = pItem->parameters.actionList.FourCharId;
    const char *pcName = nullptr;
    const ICON *pIcon = nullptr;
    // The control is tested first, so a key read from another control's parameters is not looked
    // up.
    if (pItem->control != M_ACTION_LIST || fcid == 0 || !T_MENU_bNavName(fcid, &pcName, &pIcon)) {
        return;
    }
    // Same place as the icon in the highlighted row, so it stays put when the highlight arrives.
    T_MENU_vIcon(pBitmap, pIcon, x + 3, y + 55 - T_MENU_s32IconH(pIcon));
    const ICON *pMarker = (fcid == FCID("CLWC") || fcid == FCID("CLRT")) ? &OV_Zanto_Last_Saved_Wpt
                                                                         : &OV_Zanto_Cursor_Wpt;
    T_MENU_vIcon(pBitmap, pMarker, x + W - T_MENU_s32IconW(pMarker) - 2, y + 1);
}

} // namespace

void T_MENU_vDrawHotMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    if (s_bMenuHidden()) {
        return;
    }
    {
        MENU_LOCK lock;
        if (g_tMenu.activeMenu != EXPRESS_MENU) {
            return;
        }
    }
    T_MENU_vDrawMaskBackground(pBitmap);
    MENU_LOCK lock;
    if (g_tMenu.activeMenu != EXPRESS_MENU) {
        return;
    }
    // With nothing to show, the draw itself takes the menu down. RES_MENU is held during that
    // call.
    if (g_tMenu.numActiveMenuItems == 0 || g_tMenu.hotMenus[g_tMenu.activeHotMenu].numMenuItems == 0) {
        T_MENU_vDoRemoveMenus(FALSE);
        return;
    }
    // The compact form returns before the window and the width are worked out, so it leaves both
    // unchanged.
    if (!g_tMenu.bShowMenuList) {
        s_vExpressCompact(pBitmap);
        return;
    }
    S32 top = 0;
    S32 bottom = 0;
    s_vExpressWindow(&top, &bottom);
    const S32 rows = bottom - top + 1;
    const BOOLEAN bAbove = top > 0;
    const BOOLEAN bBelow = bottom < g_tMenu.numActiveMenuItems - 1;
    const S32 band = (bAbove || bBelow) ? BAND : 0;
    // Just the virtual display's menu has a title: it takes 40 pixels at the top, raises the
    // minimum width from 378 to 410 and moves the first row down from 425 to 386.
    const BOOLEAN bVirtual = g_tMenu.hotMenus[g_tMenu.activeHotMenu].view == VIRTUAL_DISPLAY_VIEW_LAYER;
    g_tMenu.bDrawHotMenuWithTitle = bVirtual;
    const S32 title = bVirtual ? 40 : 0;
    S32 W = std::max<S32>(static_cast<S32>(T_MENU_u32FindMinMenuWidths(g_tMenu.numActiveMenuItems)), 378);
    if (bVirtual) {
        W = std::max<S32>(W, 410);
    }
    g_tMenu.minMenuWidth = static_cast<U32>(W);
    const S32 x = s_s32Anchor();
    // Seven rows with a scroll band and no title give 478 - 378 - 24 = 76. The last row then lies
    // at 425 - 324 = 101, which leaves the band free beneath it.
    const S32 yPanel = 478 - ROW * rows - title - band;
    T_MENU_vBox(pBitmap, 237, x, yPanel, W + 2, title + ROW * rows + band + 1, TRUE);
    T_MENU_vBox(pBitmap, 32, x, yPanel - 1, W + 2, title + ROW * rows + band + 2, FALSE);
    T_MENU_vLine(pBitmap, 239, x + 1, yPanel, x + W, yPanel);
    if (bVirtual) {
        s_vTitleBand(pBitmap, x, W);
        const ICON *pIcon = &ViewTab_icon_over;
        T_MENU_vIcon(pBitmap, pIcon, x + 11, 439 + (40 - T_MENU_s32IconH(pIcon)) / 2);
        const FONT_DEF *pBold = T_MENU_pFontBold17();
        const S32 hF = static_cast<S32>(G_FONTS_u32GetHeight(pBold));
        const S32 d = static_cast<S32>(G_FONTS_u32GetDescenderHeight(pBold));
        T_MENU_vText(pBitmap, 35, x + 11 + T_MENU_s32IconW(pIcon) + 12, 438 + (40 - hF) / 2 + d, pBold, Views);
    }
    if (band != 0) {
        const ICON *pIcon = s_pScrollIcon(bAbove, bBelow);
        T_MENU_vIcon(pBitmap, pIcon, x + (W - T_MENU_s32IconW(pIcon)) / 2,
                     yPanel + (BAND - T_MENU_s32IconH(pIcon)) / 2);
    }
    T_MENU_vLine(pBitmap, 236, x + 1, bVirtual ? 439 : 478, x + W, bVirtual ? 439 : 478);
    const ROW_STYLE style{9, 10, 11, FALSE, FALSE, TRUE};
    const S32 y0 = bVirtual ? PANEL_FIRST_ROW : EXPRESS_FIRST_ROW;
    s_vDrawRows(pBitmap, x, y0, W, top, bottom, style, band != 0);
    // Icons and markers go on after the plain rows and before the active row, whose fill then
    // covers the marker on the highlighted one.
    for (S32 i = top; i <= bottom; ++i) {
        s_vExpressNavRow(pBitmap, g_tMenu.activeMenuList[i], x, y0 - ROW * (i - top), W);
    }
    T_MENU_vDrawMenuActiveItem(pBitmap);
}

// ---- Sub-menu panel (also information, floating and single-centred menus).

namespace {

// Information, floating and single-centred menus share this panel, but they are not sub-menu
// states, so T_MENU_vDrawSubMenuItems does not store a range for them.
BOOLEAN s_bSubMenuPanelState(ACTIVE_MENU eMenu)
{
    return T_MENU_bInSubMenuState(eMenu) || eMenu == INFO_MENU || eMenu == FLOATING_MENU ||
           eMenu == SINGLE_CENTERED_MENU;
}

// Header text of the panel; bRegular for information and floating menus.
G_TEXT s_Header(BOOLEAN *pbRegular, const ICON **ppHelper)
{
    *pbRegular = FALSE;
    *ppHelper = nullptr;
    switch (g_tMenu.activeMenu) {
    case INFO_MENU: {
        const INFO_MENU_TYPE &info = g_tMenu.infoMenus[g_tMenu.activeInfoMenu];
        *pbRegular = TRUE;
        // The alternative name is a string held in the menu state and has to be read in the
        // language's form; the ordinary name is a menu text and is passed as it is.
        return info.bDisplayAltName ? G_TEXT::InForm(info.aStrAltName) : G_TEXT(info.pInfoMenuName);
    }
    case FLOATING_MENU: {
        const FLOATING_MENU_TYPE &floating = g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu];
        *pbRegular = TRUE;
        return floating.bDisplayAltName ? G_TEXT::InForm(floating.aStrAltName) : G_TEXT(floating.pFloatingMenuName);
    }
    case SINGLE_CENTERED_MENU:
        return g_tMenu.singleCenteredMenus.pSingleCenteredMenuName;
    default:
        // The sub-menu of level n is found at index n - 1, so level 0 has none and gets an empty
        // header.
        if (g_tMenu.menuLevel > 0) {
            const SUB_MENU &sub = g_tMenu.subMenus[g_tMenu.activeSubMenu[g_tMenu.menuLevel - 1]];
            *ppHelper = sub.pHelperIcon;
            return sub.pSubMenuName;
        }
        return G_TEXT();
    }
}

// An express sub-menu names the view family it was opened from by the
// highlighted icon of that family's tab; none for other menus.
const ICON *s_pExpressFamilyIcon(void)
{
    // The calling item of the first level is needed for its title, so the icon is given up when
    // there is none.
    if (g_tMenu.activeMenu != EXPRESS_SUB_MENU || g_tMenu.menuLevel < 1 || g_tMenu.subMenuCallingItem[0] == nullptr) {
        return nullptr;
    }
    static const struct {
        MENU_TEXT pTitle;
        const ICON *pIcon;
    } s_aFamilies[] = {{View_Sonar, &SonarTab_icon_over}, {View_Radar, &Radar_icon_over},
                       {View_Track, &ChartTab_icon_over}, {Track, &ChartTab_icon_over},
                       {View_System, &System_icon_over}};
    const MENU_TEXT pTitle = g_tMenu.subMenuCallingItem[0]->pMenuTitle;
    // Titles are compared by the address of their text, so the result does not depend on the
    // chosen language.
    for (const auto &family : s_aFamilies) {
        if (pTitle == family.pTitle) {
            return family.pIcon;
        }
    }
    // Told by the English text: in a 16-bit language the title is 16-bit.
    return std::strncmp(U_LANG_pcTextIn(pTitle, LANGUAGE_ENGLISH), "NMEA 2000", 9) == 0 ? &NMEA2K_icon_over : nullptr;
}

// The sub-menus of the main menu that open at the screen's left edge: their
// band sliders are read against the picture, which a centred panel would
// hide. Only the DODID configuration and its spectra are menus of this
// program.
BOOLEAN s_bOpensAtLeftEdge(const char *const *pName)
{
    // The names are compared by address as well, and just the three levels of main sub-menus
    // qualify; the same menu opened from the express menu keeps its normal place.
    if (g_tMenu.activeMenu != MAIN_SUB_MENU && g_tMenu.activeMenu != MAIN_SUB_MENU_1 &&
        g_tMenu.activeMenu != MAIN_SUB_MENU_2) {
        return FALSE;
    }
    static const char *const *const s_aLeftEdge[] = {DODID_Configuration, Sonar_2D_DODID_Frequency_Spectrum,
                                                     SI_DODID_Frequency_Spectrum, DI_DODID_Frequency_Spectrum,
                                                     Imaging_DODID_Frequency_Spectrum};
    return std::find(std::begin(s_aLeftEdge), std::end(s_aLeftEdge), pName) != std::end(s_aLeftEdge) ? TRUE
                                                                                                       : FALSE;
}

// Each kind of panel has its own top index, so scrolling an information or floating menu leaves
// the sub-menu's position alone.
S32 &s_rSubTop(void)
{
    switch (g_tMenu.activeMenu) {
    case INFO_MENU:
        return g_tMenu.topInfoMenuItem;
    case FLOATING_MENU:
        return g_tMenu.topFloatingMenuItem;
    case SINGLE_CENTERED_MENU:
        return g_tMenu.topSingleCenteredMenuItem;
    default:
        return g_tMenu.topSubMenuItem;
    }
}

} // namespace

// Draws the whole panel and expects the caller to hold RES_MENU. Width and left edge are settled
// first, as header, rows and active row all depend on them.
void T_MENU_vDrawSubMenuItems(BITMAP *pBitmap)
{
    const S32 top = s_rSubTop();
    // The stored bottom may lie past the end of a list that has become shorter, so it is cut to
    // the last item.
    const S32 bottom = std::min<S32>(g_tMenu.bottomMenuItem, g_tMenu.numActiveMenuItems - 1);
    if (T_MENU_bInSubMenuState(g_tMenu.activeMenu)) {
        s_vStoreRange(top);
    }
    S32 W = std::max<S32>(static_cast<S32>(T_MENU_u32FindMinMenuWidths(g_tMenu.numActiveMenuItems)), 410);
    g_tMenu.minMenuWidth = static_cast<U32>(W);
    S32 x = s_s32Anchor();
    const MENU_ITEM *pActive = T_MENU_pActiveItem();
    // While a data box item is highlighted the panel is moved to a fixed place near the left edge.
    if (pActive != nullptr && pActive->priority >= MENU_NMEA2K_DATA_BOX1 &&
        pActive->priority <= MENU_NMEA2K_DATA_BOX18) {
        x = 10;
    }
    BOOLEAN bRegular = FALSE;
    const ICON *pHelper = nullptr;
    const G_TEXT header = s_Header(&bRegular, &pHelper);
    const FONT_DEF *pBold = T_MENU_pFontBold17();
    if (header.pc() != nullptr) {
        const S32 s32Header = s_s32Text(pBold, header);
        // A header that does not fit widens the panel: 400 pixels against W = 410 gives W = 425,
        // which is stored again for the active row.
        if (s32Header > W - 25) {
            W = s32Header + 25;
            g_tMenu.minMenuWidth = static_cast<U32>(W);
            if (g_tMenu.activeMenu == MAIN_SUB_MENU_2) {
                // Keeps the right edge of the widened panel at 800: a header of 400 gives x = 375,
                // and 375 + 425 = 800.
                x = 775 - s32Header;
            }
        }
        // Comes after the widening so that x = 0 wins over the position set there.
        if (g_tMenu.menuLevel > 0 &&
            s_bOpensAtLeftEdge(g_tMenu.subMenus[g_tMenu.activeSubMenu[g_tMenu.menuLevel - 1]].pSubMenuName) !=
                FALSE) {
            x = 0;
        }
    }
    // A single-centred menu gets no title bar, although its name has already been measured and may
    // have widened the panel.
    const BOOLEAN bHeader = header.pc() != nullptr && g_tMenu.activeMenu != SINGLE_CENTERED_MENU;
    if (bHeader) {
        T_MENU_vBox(pBitmap, 32, x, 440, W + 2, 40, FALSE);
        T_MENU_vBox(pBitmap, 236, x + 1, 441, W, 38, FALSE);
        T_MENU_vBox(pBitmap, 239, x + 2, 441, W - 1, 37, FALSE);
        T_MENU_vBox(pBitmap, 238, x + 2, 442, W - 2, 36, TRUE);
        const ICON *pFamily = s_pExpressFamilyIcon();
        T_MENU_vIcon(pBitmap, pFamily, x + 9, 440 + (40 - T_MENU_s32IconH(pFamily)) / 2);
        const S32 s32TextX = pFamily != nullptr ? x + 9 + T_MENU_s32IconW(pFamily) + 12 : x + 9;
        T_MENU_vText(pBitmap, 35, s32TextX, 452, bRegular ? T_MENU_pFontRegular17() : pBold, header);
    }
    POINT helperAt{0, 0};
    const BOOLEAN bOwnIcon = g_tMenu.activeMenu != INFO_MENU && g_tMenu.activeMenu != FLOATING_MENU;
    if (bOwnIcon && pHelper != nullptr) {
        // The helper icon stands eight pixels right of the panel, with its top at 440 below a
        // header or at 480 without one. The spot is kept for the highlighted item's icon further
        // down.
        helperAt = POINT{x + W + 8, (bHeader ? 440 : 480) - T_MENU_s32IconH(pHelper)};
        T_MENU_vIcon(pBitmap, pHelper, helperAt.x, helperAt.y);
    }
    const S32 R = bottom - top + 1;
    const BOOLEAN bAbove = top > 0;
    const BOOLEAN bBelow = bottom < g_tMenu.numActiveMenuItems - 1;
    const BOOLEAN bHidden = bAbove || bBelow;
    // One pixel below the last row: seven rows give 385 - 324 = 61, while that row lies at 386 -
    // 324 = 62.
    const S32 yLow = 385 - ROW * (R - 1);
    if (!bHidden) {
        T_MENU_vBox(pBitmap, 32, x, yLow, W + 2, ROW * R + 2, FALSE);
        T_MENU_vBox(pBitmap, 237, x + 1, yLow + 1, W, ROW * R, TRUE);
    } else {
        // With hidden rows the panel reaches 24 pixels further down to hold the scroll icon.
        T_MENU_vBox(pBitmap, 32, x, yLow - BAND, W + 2, ROW * R + 2 + BAND, FALSE);
        T_MENU_vBox(pBitmap, 237, x + 1, yLow + 1 - BAND, W, ROW * R + BAND, TRUE);
        const ICON *pIcon = s_pScrollIcon(bAbove, bBelow);
        T_MENU_vIcon(pBitmap, pIcon, x + (W + 2 - T_MENU_s32IconW(pIcon)) / 2,
                     yLow + 1 - BAND + (BAND - T_MENU_s32IconH(pIcon)) / 2);
    }
    const S32 yFill = bHidden ? yLow + 1 - BAND : yLow + 1;
    T_MENU_vLine(pBitmap, 238, x + 1, yFill, x + W, yFill);
    T_MENU_vLine(pBitmap, 236, x + 1, 439, x + W, 439);
    const ROW_STYLE style{9, 11, 10, TRUE, TRUE, FALSE};
    s_vDrawRows(pBitmap, x, PANEL_FIRST_ROW, W, top, bottom, style, bHidden);
    MENU_ITEM *pItem = T_MENU_pActiveItem();
    // The highlighted item's own icon is painted at the helper icon's spot. M_ACTION_EXT items
    // that show their icon inside the row are left out, or it would appear twice.
    if (pItem != nullptr && pItem->pMenuIcon != nullptr &&
        !(pItem->control == M_ACTION_EXT && pItem->parameters.actionExt.bDispIconAlways)) {
        T_MENU_vIcon(pBitmap, pItem->pMenuIcon, helperAt.x, helperAt.y);
    }
    T_MENU_vDrawMenuActiveItem(pBitmap);
}

void T_MENU_vDrawSubMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    if (s_bMenuHidden()) {
        return;
    }
    {
        MENU_LOCK lock;
        if (!s_bSubMenuPanelState(g_tMenu.activeMenu) || g_tMenu.numActiveMenuItems == 0) {
            return;
        }
    }
    T_MENU_vDrawMaskBackground(pBitmap);
    MENU_LOCK lock;
    // Tested again because the state may have changed while the lock was released for the mask.
    if (s_bSubMenuPanelState(g_tMenu.activeMenu) && g_tMenu.numActiveMenuItems > 0) {
        T_MENU_vDrawSubMenuItems(pBitmap);
    }
}

// ---- Quick-setup menu.

void T_MENU_vDrawQuickMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    if (s_bMenuHidden()) {
        return;
    }
    {
        MENU_LOCK lock;
        if (g_tMenu.activeMenu != QUICK_SETUP_MENU || g_tMenu.numActiveMenuItems == 0) {
            return;
        }
    }
    T_MENU_vDrawMaskBackground(pBitmap);
    MENU_LOCK lock;
    const S32 n = g_tMenu.numActiveMenuItems;
    if (g_tMenu.activeMenu != QUICK_SETUP_MENU || n == 0) {
        return;
    }
    // Amounts to a minimum width of 418: a measure of 400 gives 418, one of 430 is kept.
    const U32 u32Measured = T_MENU_u32FindMinMenuWidths(static_cast<S16>(n));
    const S32 W = u32Measured >= 419 ? static_cast<S32>(u32Measured) : 418;
    g_tMenu.minMenuWidth = static_cast<U32>(W);
    const S32 x = s_s32Anchor();
    const S32 rows = T_MENU_u8Rows();
    // The window ends at the highlight once it passes the last visible row.
    S32 top = g_tMenu.topMenuItem;
    const S32 i = g_tMenu.activeMenuItemIndex;
    // With seven rows and top = 0, a highlight at 8 moves the window to start at 2.
    if (i > top + rows - 1) {
        top = i - (rows - 1);
    }
    if (i < top) {
        top = i;
    }
    g_tMenu.topMenuItem = top;
    const S32 bottom = std::min(top + rows - 1, n - 1);
    g_tMenu.bottomMenuItem = bottom;
    const S32 shown = bottom - top + 1;
    // Seven rows put the panel's lower edge at 438 - 378 = 60; the fill is 419 high and ends just
    // below 480, the title band included.
    T_MENU_vBox(pBitmap, 237, x, 438 - ROW * shown, W + 2, ROW * shown + 41, TRUE);
    T_MENU_vBox(pBitmap, 32, x, 438 - ROW * shown, W + 2, ROW * shown + 42, FALSE);
    T_MENU_vLine(pBitmap, 239, x + 1, 438 - ROW * shown, x + W, 438 - ROW * shown);
    s_vTitleBand(pBitmap, x, W);
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const S32 hF = static_cast<S32>(G_FONTS_u32GetHeight(pReg));
    const S32 d = static_cast<S32>(G_FONTS_u32GetDescenderHeight(pReg));
    T_MENU_vText(pBitmap, 35, x + 11, 438 + (40 - hF) / 2 + d, T_MENU_pFontBold17(), Quick_Setup);
    U_DIALOG_vDrawDialogGenericNotification(pBitmap, Choose_Settings_Exit);
    const ROW_STYLE style{9, 10, 11, FALSE, FALSE, FALSE};
    // This menu has no scroll band, so the last row shown gets no separator even when rows are
    // hidden.
    s_vDrawRows(pBitmap, x, PANEL_FIRST_ROW, W, top, bottom, style, FALSE);
    T_MENU_vDrawMenuActiveItem(pBitmap);
}

// ---- Confirmation box.

void T_MENU_vDrawConfirmMenuLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    // One lock covers the whole draw, so the item cannot change between reading its texts and
    // painting them.
    MENU_LOCK lock;
    const MENU_ITEM *pItem = T_MENU_pActiveItem();
    if (pItem == nullptr) {
        return;
    }
    // Sized for two strings, the choice and the title. The zeroed start matters: without a choice
    // the title is appended directly to it.
    char acQuestion[2 * MENU_VALUE_STRING_BYTES] = {};
    const M_ACTION_LIST_PARAMETERS &list = pItem->parameters.actionList;
    const BOOLEAN bList = pItem->control == M_ACTION_LIST || pItem->control == M_ACTION_LIST_SHRUNKEN;
    // The list pointer and the value's range are checked before the value is used as an index. If
    // either fails, the question is the title alone.
    if (bList && list.pActionListChoices != nullptr && pItem->value.u32Val < list.numberChoices) {
        T_MENU_vTextCopy(acQuestion, sizeof acQuestion, U_LANG_pcText(list.pActionListChoices[pItem->value.u32Val]));
        T_MENU_vTextAppend(acQuestion, sizeof acQuestion, U_WSTRING_bIsUnicodeLanguage() ? "\0 \0" : " ");
    }
    T_MENU_vTextAppend(acQuestion, sizeof acQuestion, U_LANG_pcText(pItem->pMenuTitle));
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, Confirm, G_TEXT::InForm(acQuestion), T_MENU_pFontRegular17(), No, Yes,
                                    JUSTIFICATION_CENTER,
                                    JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0);
}
