// The highlighted row of a menu panel: dark fill, amber frame, title, value
// and the row's control. Drawn on the view task inside the panel's RES_MENU
// section.
#include <algorithm>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_string.h"
#include "lang_text.h"
#include "t_menu_paint.h"
#include "t_menu_state.h"

namespace {

// The three outlines are nested one pixel apart, W wide, then W - 2, then W - 4, and merge into a
// frame three pixels thick. It covers x + 1 to x + W and the full 54 pixels of a row, with y as
// the row's lower edge.
void s_vAmberFrame(BITMAP *pBitmap, S32 x, S32 y, S32 W)
{
    T_MENU_vBox(pBitmap, 241, x + 1, y, W, 54, FALSE);
    T_MENU_vBox(pBitmap, 241, x + 2, y + 1, W - 2, 52, FALSE);
    T_MENU_vBox(pBitmap, 241, x + 3, y + 2, W - 4, 50, FALSE);
}

struct CONTROL_BOX {
    S32 K;      // control's left x
    S32 T;      // control's bottom y
    S32 w;      // width
    S32 h;      // height
    BOOLEAN bValue; // the value text is drawn
};

// Gives the place and size at which the control is drawn, and whether the row also prints its
// value text. Centring is done on unsigned widths, so W must not be smaller than the control. At W
// = 410 a slider gets (410 - 132) / 2 = 139 plus 4, that is x + 143; a W below 132 would wrap.
CONTROL_BOX s_Box(const MENU_ITEM *pItem, S32 x, S32 y, S32 W)
{
    const U32 uW = static_cast<U32>(W);
    switch (pItem->control) {
    case M_SELECTION_BOX: {
        const S32 S = static_cast<S32>(g_tMenu.minSelectorWidth);
        S32 h = static_cast<S32>(G_FONTS_u32GetHeight(T_MENU_pFontBold14()));
        const M_SELECTION_BOX_PARAMETERS &p = pItem->parameters.selector;
        // A selector without a string list takes its height from its tallest icon plus 2 in place
        // of the font height. With no icon array, or a count of 0, the height stays 0.
        if (p.pSelectionList == nullptr) {
            h = 0;
            for (U32 i = 0; p.pSelectionIcons != nullptr && i < p.numberSelections; ++i) {
                h = std::max(h, T_MENU_s32IconH(p.pSelectionIcons[i]) + 2);
            }
        }
        return CONTROL_BOX{x + static_cast<S32>((uW - static_cast<U32>(S)) / 2), y + 4, S, h, FALSE};
    }
    case M_LEFT_RIGHT_ACTION:
        return CONTROL_BOX{x + 11, y + 4, W, static_cast<S32>(G_FONTS_u32GetHeight(T_MENU_pFontBold14())), FALSE};
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
        return CONTROL_BOX{x, y + 1, W, 27, TRUE};
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
    case M_CHECK_LIST:
        return CONTROL_BOX{x, y, W, 27, TRUE};
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
        return CONTROL_BOX{x + 4 + static_cast<S32>((uW - 132U) / 2), y, 132, 54, TRUE};
    case M_NUMERIC_ENTRY: {
        const U32 B = T_MENU_u32FindNumericEntryBoxWidth(&pItem->parameters.numEntry, pItem->dataFormat);
        return CONTROL_BOX{x + static_cast<S32>((uW - B) / 2), y, static_cast<S32>(B), 54, TRUE};
    }
    case M_CHECK_BOX:
    case M_CHECK_MARK:
        return CONTROL_BOX{x, y, W, 30, TRUE};
    default:
        return CONTROL_BOX{x + static_cast<S32>((uW - 132U) / 2), y, 132, 54, TRUE};
    }
}

// Title of the row: a navigation list's name, the travelled route, or the
// line's title (8-bit fallback); with the icon it carries.
G_TEXT s_RowTitle(const MENU_ITEM *pItem, char *pBuffer, U32 u32Bytes, const ICON **ppIcon)
{
    *ppIcon = nullptr;
    // An icon-only row returns an empty text and leaves *ppIcon null; its icon is taken from the
    // action's parameters later in T_MENU_vDrawMenuActiveItem.
    if (pItem->control == M_ACTION_EXT && pItem->parameters.actionExt.bDispIconOnly) {
        return G_TEXT();
    }
    if (pItem->control == M_ACTION_LIST && pItem->parameters.actionList.FourCharId != 0) {
        const char *pcName = nullptr;
        // The lookup fills both the name and the icon. When it fails, the icon is cleared again
        // and the row falls through to its ordinary title, so that title is not moved aside for an
        // icon.
        if (T_MENU_bNavName(pItem->parameters.actionList.FourCharId, &pcName, ppIcon)) {
            return G_TEXT::InForm(pcName); // the menu's copy of a stored name, in the language's form
        }
        *ppIcon = nullptr;
    }
    if (pItem->control == M_ACTION && pItem->priority == MENU_CURRENT_ACTIVE_ROUTE) {
        return G_TEXT::InForm(g_tMenu.activeRoute.acName);
    }
    return T_MENU_Title(pItem->pMenuTitle, TRUE, pBuffer, u32Bytes);
}

} // namespace

void T_MENU_vDrawControl(BITMAP *pBitmap, MENU_CONTROL eControl, POINT anchor, DB_DATA_TYPE value,
                         const CONTROL_PARAMETERS *pParams, DATA_FORMAT eFormat, U32 u32Width, U32 u32Height)
{
    // eControl decides which member of pParams is read, so both have to come from the same item.
    // Parameter structs are copied to a local and the drawing call gets the copy's address. A
    // control not listed, M_CHECK_MARK for one, draws nothing here; its mark is painted by the
    // active row.
    switch (eControl) {
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE: {
        const M_SLIDER_PARAMETERS slider = pParams->slider;
        U_MENU_vDrawControlSlider(pBitmap, anchor, value, &slider, eFormat, u32Width, u32Height);
        break;
    }
    case M_PROGRESS_BAR: {
        const M_PROGRESS_BAR_PARAMETERS progress = pParams->progress;
        U_MENU_vDrawControlProgressBar(pBitmap, anchor, value, &progress, eFormat, u32Width, u32Height);
        break;
    }
    case M_SELECTION_BOX: {
        const M_SELECTION_BOX_PARAMETERS selector = pParams->selector;
        // The choice comes from CurSelection in the parameters; the value argument plays no part
        // for this control.
        U_MENU_vDrawControlSelectionBox(pBitmap, anchor, selector.CurSelection, &selector, u32Width, u32Height,
                                        T_MENU_colEntry(237));
        break;
    }
    case M_NUMERIC_ENTRY: {
        const M_NUMERIC_ENTRY_PARAMETERS numEntry = pParams->numEntry;
        U_MENU_vDrawControlNumericEntry(pBitmap, anchor, value, &numEntry, eFormat, u32Width, u32Height);
        break;
    }
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
        U_MENU_vDrawControlAction(pBitmap, anchor, value.u32Val, u32Width, u32Height);
        break;
    case M_SUB_MENU: {
        const M_SUB_MENU_PARAMETERS submenu = pParams->submenu;
        U_MENU_vDrawControlSubMenu(pBitmap, anchor, value.u32Val, &submenu, u32Width, u32Height);
        break;
    }
    case M_SUB_MENU_HOT: {
        const M_SUB_MENU_PARAMETERS submenu = pParams->submenu;
        U_MENU_vDrawControlSubMenuWithNoArrow(pBitmap, anchor, value.u32Val, &submenu, u32Width, u32Height);
        break;
    }
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN: {
        const M_ACTION_LIST_PARAMETERS actionList = pParams->actionList;
        U_MENU_vDrawControlActionList(pBitmap, anchor, value.u32Val, &actionList, u32Width, u32Height);
        break;
    }
    case M_CHECK_LIST:
        U_MENU_vDrawControlCheckList(pBitmap, anchor, value.u32Val, u32Width, u32Height);
        break;
    case M_CHECK_BOX:
        U_MENU_vDrawControlCheckBox(pBitmap, anchor, value.u32Val, u32Width, u32Height);
        break;
    case M_LEFT_RIGHT_ACTION: {
        const M_LEFT_RIGHT_ACTION_PARAMETERS leftRight = pParams->leftRightAction;
        // Two of the arguments are live menu state, so the caller has to hold RES_MENU.
        U_MENU_vDrawLeftRightAction(pBitmap, anchor, &leftRight, u32Width, u32Height,
                                    g_tMenu.bLeftRightActionStarted, g_tMenu.u32LastCursorDown);
        break;
    }
    default:
        break;
    }
}

// Repaints one row over its plain version, with the corner from activeItemAnchor and the width
// from minMenuWidth. Both must have been stored before the call; without an active item nothing is
// drawn. The painting order matters: fill, texts, icons, control, and the frame last except for
// M_ACTION_LIST.
void T_MENU_vDrawMenuActiveItem(BITMAP *pBitmap)
{
    MENU_ITEM *pItem = T_MENU_pActiveItem();
    if (pItem == nullptr) {
        return;
    }
    const S32 x = g_tMenu.activeItemAnchor.x;
    const S32 y = g_tMenu.activeItemAnchor.y;
    const S32 W = static_cast<S32>(g_tMenu.minMenuWidth);
    T_MENU_vBox(pBitmap, 237, x + 2, y + 2, W - 4, 49, TRUE);

    char acTitle[MENU_VALUE_STRING_BYTES];
    const ICON *pNavIcon = nullptr;
    const G_TEXT title = s_RowTitle(pItem, acTitle, sizeof acTitle, &pNavIcon);
    S32 s32TitleX = x + 11;
    if (pNavIcon != nullptr) {
        // Subtracting the icon's height from 55 keeps its upper edge at y + 55 whatever its size:
        // an icon 20 high starts at y + 35.
        T_MENU_vIcon(pBitmap, pNavIcon, x + 3, y + 55 - T_MENU_s32IconH(pNavIcon));
        s32TitleX += T_MENU_s32IconW(pNavIcon);
    }
    const M_ACTION_EXT_PARAMETERS &ext = pItem->parameters.actionExt;
    if (pItem->control == M_ACTION_EXT && ext.bDispIconAlways && pItem->pMenuIcon != nullptr) {
        s32TitleX += T_MENU_s32IconW(pItem->pMenuIcon) + 10;
    }
    T_MENU_vText(pBitmap, 35, s32TitleX, y + 32, T_MENU_pFontRegular17(), title);

    const CONTROL_BOX box = s_Box(pItem, x, y, W);
    if (box.bValue) {
        const G_TEXT value = G_TEXT::InForm(pItem->value_string);
        const S32 s32Width = static_cast<S32>(G_STRING_u32GetWidth(T_MENU_pFontRegular17(), value));
        T_MENU_vText(pBitmap, 241, x + W - 10 - s32Width, y + 32, T_MENU_pFontBold17(), value);
    }
    const BOOLEAN bList = pItem->control == M_ACTION_LIST || pItem->control == M_ACTION_LIST_SHRUNKEN ||
                          pItem->control == M_SUB_MENU || pItem->control == M_SUB_MENU_HOT;
    if (bList) {
        // The control call below is handed unitsValue, so for lists and sub-menus the raw value is
        // copied into it first. This writes to the menu item itself, not to a local.
        pItem->unitsValue = pItem->value;
    }

    // Extra icons.
    if (pItem->control == M_ACTION_LIST) {
        // Painted early for this control, so its selector icon and list are drawn over the frame;
        // the test at the end keeps the frame from being painted a second time.
        s_vAmberFrame(pBitmap, x, y, W);
    }
    if (pItem->control == M_ACTION_EXT && ext.bDispIconAlways && ext.pMenuActiveIcon != nullptr) {
        // The box of M_ACTION_EXT starts at x, y + 1, so an icon-only row has its icon at x + 18,
        // y + 13. The plain sub-menu row uses the same spot, and the icon does not jump when the
        // row is highlighted.
        T_MENU_vIcon(pBitmap, ext.pMenuActiveIcon, ext.bDispIconOnly ? box.K + 18 : box.K + 10,
                     ext.bDispIconOnly ? box.T + 12 : box.T + 23);
    }
    const ICON *pSelector = nullptr;
    if (pItem->control == M_ACTION) {
        pSelector = pItem->parameters.action.pSelectorIcon;
    } else if (pItem->control == M_ACTION_LIST) {
        pSelector = pItem->parameters.actionList.pSelectorIcon;
    }
    if (pSelector != nullptr) {
        T_MENU_vIcon(pBitmap, pSelector, x + W / 2 - T_MENU_s32IconW(pSelector) / 2, box.T);
    }
    if (pItem->control == M_SLIDER && pItem->parameters.slider.pSelectorIcon != nullptr) {
        T_MENU_vIcon(pBitmap, pItem->parameters.slider.pSelectorIcon, x + 10, box.T);
    }
    const ICON *pCheck = nullptr;
    if (pItem->control == M_CHECK_LIST || pItem->control == M_CHECK_BOX) {
        pCheck = pItem->unitsValue.u32Val != 0 ? &Zanto_9_10_Radio_On : &Zanto_9_10_Radio_Off;
    } else if (pItem->control == M_CHECK_MARK) {
        pCheck = pItem->value.u32Val != 0 ? &OV_Zanto_9_10_Checkbox_On : &OV_Zanto_9_10_Checkbox_Off;
    }
    if (pCheck != nullptr) {
        T_MENU_vIcon(pBitmap, pCheck, x + W - 5 - T_MENU_s32IconW(pCheck), y);
    }

    T_MENU_vDrawControl(pBitmap, pItem->control, POINT{box.K, box.T}, pItem->unitsValue, &pItem->parameters,
                        pItem->dataFormat, static_cast<U32>(box.w), static_cast<U32>(box.h));
    if (pItem->control != M_ACTION_LIST) {
        s_vAmberFrame(pBitmap, x, y, W);
    }
}
