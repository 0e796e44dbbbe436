// The navigation confirmation boxes: the message-box hand-over and the
// queue of boxes of its own (head shown, answered by the navigation task's
// key handling, drawn on the view task).
#include "t_nav_conf.h"

#include <algorithm>
#include <cstring>

#include "g_box.h"
#include "g_string.h"
#include "h_memory.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lang_text.h"
#include "layer_id.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "t_messagebox.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_wstring.h"

namespace {

// Guarded by RES_NAV_CONF.
CONF_INFO_NODE *s_pConf = nullptr;

// The cursor key is left out because vTakeKeysAndLayer registers it in a call of its own, with
// other options.
constexpr U32 NAV_KEYS_BUT_CURSOR = 0xFFEF;
constexpr U32 NAV_KEYS_GIVEN_BACK = 0xFFFE;
constexpr U16 LINE_WIDTH = 533;
constexpr S32 LINE_HEIGHT = 24;
constexpr S32 TITLE_HEIGHT = 36;

const FONT_DEF *pBoxFont()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size17_font_def_ptr
                                                   : myriad_pro_bold_size17_font_def_ptr;
}

// A lock taken again by the thread that already holds it is reported as nested and counts as held.
bool bLocked(S32 s32Result)
{
    return s32Result == 0 || s32Result == -lsMUTEX_NESTED;
}

// Called when the first box enters an empty queue. Keys and layer belong to the queue, not to a
// single box, so later boxes do not register them again.
void vTakeKeysAndLayer()
{
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, NAV_KEYS_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(T_NAV_CONF_vRender, NAV_CONF_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
}

void vGiveBackKeysAndLayer()
{
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, NAV_KEYS_GIVEN_BACK);
    (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
}

// Caller holds RES_NAV_CONF. Unlinks and frees the node when it is still
// queued (an answer may have changed the queue); an emptied queue gives
// back the keys and the layer.
void vRemove(CONF_INFO_NODE *pNode)
{
    // Walks the links rather than the nodes, so the head and a middle node are unlinked alike.
    // pNode is only compared until it is found, so a node that is already gone is not read.
    for (CONF_INFO_NODE **ppLink = &s_pConf; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
        if (*ppLink == pNode) {
            *ppLink = pNode->pNext;
            H_MEMORY_vFree(pNode);
            // Keys and layer go back with the last node. As long as another box waits, it becomes
            // the head and inherits them.
            if (s_pConf == nullptr) {
                vGiveBackKeysAndLayer();
            }
            return;
        }
    }
}

// The statement split into at most NAV_CONF_MAX_LINES lines of 533 pixels.
void vDivideStatement(CONF_INFO_NODE *pNode)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    const U16 u16Lines =
        U_DIALOG_u16ExtractTextIntoLines(G_TEXT::InForm(pNode->pStatement), aLines, pBoxFont(), LINE_WIDTH, FALSE);
    // Lines beyond the limit are dropped, as the node has no room for them.
    pNode->nLines = std::min<int>(u16Lines, NAV_CONF_MAX_LINES);
    std::copy(aLines, aLines + pNode->nLines, pNode->lines);
}

void vClick(bool bGood)
{
    L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// Caller holds RES_NAV_CONF. The node leaves the queue before its action
// runs; the action runs inside the lock.
void vAnswer(CONF_INFO_NODE *pHead, bool bRight)
{
    // The action must be read before vRemove frees the node. Right takes pYes, left takes pNo.
    const NAV_CONF_ACTION pfAction = bRight ? pHead->pYes : pHead->pNo;
    vRemove(pHead);
    // The confirming click sounds here only when there is no action; a box with an action leaves
    // any sound to it.
    if (pfAction != nullptr) {
        pfAction();
    } else {
        vClick(true);
    }
}

// Line i into the render buffer: at most 100 bytes (whole 16-bit characters
// in a Unicode language), ended with two zero bytes.
void vCopyLine(char (&acBuffer)[NAV_CONF_LINE_BYTES], const LINEOFTEXT &line, bool bWide)
{
    // The line's count is taken as bytes, and two bytes are kept back for the end marker.
    U32 u32Bytes = std::min<U32>(line.u8NumberOfCharsInLine, NAV_CONF_LINE_BYTES - 2);
    if (bWide) {
        // An odd count would cut a 16-bit character in half: 51 becomes 50.
        u32Bytes &= ~1U;
    }
    std::memset(acBuffer, 0, sizeof acBuffer);
    // A line without text leaves the zeroed buffer, which draws as empty.
    if (line.pcStartOfText != nullptr) {
        std::memcpy(acBuffer, line.pcStartOfText, u32Bytes);
    }
}

// x and y are the lower left corner, as y grows upwards. A title height of 0 means the box has no
// title band, and T_NAV_CONF_vRender decides by it whether to draw one.
struct BOX_GEOMETRY {
    S32 x, y, nWidth, nHeight, nTitleHeight;
};

BOX_GEOMETRY sGeometry(const BITMAP *pBitmap, const CONF_INFO_NODE &node)
{
    const FONT_DEF *pFont = pBoxFont();
    const bool bTitle = node.pTitle != nullptr || node.pTitleIcon != nullptr;
    BOX_GEOMETRY g{};
    g.nTitleHeight = bTitle ? TITLE_HEIGHT : 0;
    // Each line takes 24 pixels. Below them 42 stay free for the choices, and a title adds 36 on
    // top: three lines with a title make 72 + 78 = 150.
    g.nHeight = node.nLines * LINE_HEIGHT + (bTitle ? 78 : 42);
    const S32 nIconWidth = node.pTitleIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(node.pTitleIcon)) : 0;
    // The icon counts twice because the title text is centred and the icon sits to its left; the
    // same room is needed on the right.
    const S32 nTitleWidth =
        static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT::InForm(node.pTitle))) + 2 * nIconWidth;
    S32 nWidest = 0;
    for (int i = 0; i < node.nLines; i++) {
        nWidest = std::max<S32>(nWidest, node.lines[i].u16WidthOfLine);
    }
    // This picks the larger of text width + 20 and title width + 16. Text of 200 with a title of
    // 230 gives 246; with a title of 203 it gives 220.
    g.nWidth = nWidest + 4 < nTitleWidth ? nTitleWidth + 16 : nWidest + 20;
    const S32 nChoices = static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT::InForm(node.pLeftChoice))) +
                         static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT::InForm(node.pRightChoice)));
    g.nWidth = std::max(g.nWidth, nChoices);
    // Centres the box in the area right of the first 160 pixels. On an 800-pixel bitmap a box of
    // 300 starts at 330 and leaves 170 on either side of that area.
    g.x = (pBitmap->pixels_wide - g.nWidth - 160) / 2 + 160;
    g.y = (pBitmap->pixels_high - g.nHeight) / 2;
    return g;
}

// Two outlines, one inside the other, make an edge two pixels wide. The fill is inset by 2 and
// smaller by 4, so it does not cover them.
void vDrawFrame(BITMAP *pBitmap, const BOX_GEOMETRY &g)
{
    const COLOR colEdge = gCOLOR_pcolColorTable[67];
    const POINT ptOuter{static_cast<PIXEL>(g.x), static_cast<PIXEL>(g.y)};
    G_BOX_vDrawRounded(pBitmap, colEdge, &ptOuter, static_cast<U32>(g.nWidth), static_cast<U32>(g.nHeight), 5);
    const POINT ptInner{static_cast<PIXEL>(g.x + 1), static_cast<PIXEL>(g.y + 1)};
    G_BOX_vDrawRounded(pBitmap, colEdge, &ptInner, static_cast<U32>(g.nWidth - 2), static_cast<U32>(g.nHeight - 2),
                       3);
    const POINT ptFill{static_cast<PIXEL>(g.x + 2), static_cast<PIXEL>(g.y + 2)};
    G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[71], &ptFill, static_cast<U32>(g.nWidth - 4),
                             static_cast<U32>(g.nHeight - 4), 3);
}

void vDrawTitle(BITMAP *pBitmap, const BOX_GEOMETRY &g, const CONF_INFO_NODE &node)
{
    const S32 yTop = g.y + g.nHeight;
    const POINT ptLine{static_cast<PIXEL>(g.x), static_cast<PIXEL>(yTop - TITLE_HEIGHT)};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[67], &ptLine, static_cast<U32>(g.nWidth), 1);
    const FONT_DEF *pFont = pBoxFont();
    const G_TEXT title = G_TEXT::InForm(node.pTitle);
    // The text alone is centred; the icon is then hung 6 pixels to its left. sGeometry allowed for
    // that width.
    const S32 xText = g.x + (g.nWidth - static_cast<S32>(G_STRING_u32GetWidth(pFont, title))) / 2;
    if (node.pTitleIcon != nullptr) {
        const POINT ptIcon{static_cast<PIXEL>(xText - 6 - static_cast<S32>(G_ICON_u32GetWidth(node.pTitleIcon))),
                           static_cast<PIXEL>(yTop - 28)};
        G_ICON_vPut(pBitmap, node.pTitleIcon, &ptIcon);
    }
    POINT ptText{static_cast<PIXEL>(xText), static_cast<PIXEL>(yTop - 28)};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[68], &ptText, pFont, title);
}

void vDrawLinesAndChoices(BITMAP *pBitmap, const BOX_GEOMETRY &g, const CONF_INFO_NODE &node)
{
    const FONT_DEF *pFont = pBoxFont();
    const COLOR colText = gCOLOR_pcolColorTable[68];
    // Uses the language stored when the box was queued, since the lines were divided then. The
    // current language may have changed in the meantime.
    const bool bWide = U_LANG_bIsUnicodeLanguage(node.nLang) != FALSE;
    char acBuffer[NAV_CONF_LINE_BYTES];
    S32 y = g.y + g.nHeight - g.nTitleHeight;
    for (int i = 0; i < node.nLines; i++) {
        y -= LINE_HEIGHT;
        vCopyLine(acBuffer, node.lines[i], bWide);
        POINT pt{static_cast<PIXEL>(g.x + 10), static_cast<PIXEL>(y)};
        G_STRING_vPut(pBitmap, colText, &pt, pFont, G_TEXT::InForm(acBuffer));
    }
    const S32 yChoices = g.y + 5;
    U_MENU_vDrawArrowLeft(pBitmap, POINT{static_cast<PIXEL>(g.x + 23), static_cast<PIXEL>(yChoices)}, 26, colText);
    POINT ptLeft{static_cast<PIXEL>(g.x + 23 + 8), static_cast<PIXEL>(yChoices)};
    G_STRING_vPut(pBitmap, colText, &ptLeft, pFont, G_TEXT::InForm(node.pLeftChoice));
    const S32 xRightArrow = g.x + g.nWidth - 24;
    U_MENU_vDrawArrowRight(pBitmap, POINT{static_cast<PIXEL>(xRightArrow), static_cast<PIXEL>(yChoices)}, 26,
                           colText);
    const G_TEXT right = G_TEXT::InForm(node.pRightChoice);
    // Right-aligned so that it ends 4 pixels before the arrow.
    POINT ptRight{static_cast<PIXEL>(xRightArrow - 4 - static_cast<S32>(G_STRING_u32GetWidth(pFont, right))),
                  static_cast<PIXEL>(yChoices)};
    G_STRING_vPut(pBitmap, colText, &ptRight, pFont, right);
}

} // namespace

void T_NAV_CONF_vSetup(const char *pStatement, void (*pYes)(), void (*pNo)())
{
    // This path does not touch the queue in this file. The message box takes the No action before
    // the Yes action, the reverse of this function's own order.
    T_MESSAGEBOX_vSetupConfMessageWithTitle(pStatement, pNo, pYes, TRUE, 0);
}

// The node keeps the pointers to the texts and the icon, not copies, and they are read again for
// each frame. The caller must keep them valid until the box is gone.
void T_NAV_CONF_vShowOptions(const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
                             const char *pLeftChoice, const char *pRightChoice, NAV_CONF_ACTION pfLeftAction,
                             NAV_CONF_ACTION pfRightAction)
{
    if (pStatement == nullptr) {
        log_me("nav conf: a confirmation without a statement is not queued\n");
        return;
    }
    auto *pNode = static_cast<CONF_INFO_NODE *>(H_MEMORY_pvMalloc(sizeof(CONF_INFO_NODE)));
    if (pNode == nullptr) {
        log_me("nav conf: no memory for a confirmation\n");
        return;
    }
    // Zeroing also sets pNext to null, which the walk to the end of the queue depends on.
    std::memset(pNode, 0, sizeof *pNode);
    L_MUTEX_Hold lock(RES_NAV_CONF);
    pNode->pStatement = pStatement;
    pNode->nLang = static_cast<U32>(nCurrentLanguage());
    pNode->pTitle = pTitle;
    pNode->pTitleIcon = pTitleIcon;
    // A missing choice becomes an empty text, so the drawing code has no null choice to handle.
    // Its side can still be answered.
    pNode->pLeftChoice = pLeftChoice != nullptr ? pLeftChoice : g_acEmptyText;
    pNode->pRightChoice = pRightChoice != nullptr ? pRightChoice : g_acEmptyText;
    pNode->pNo = pfLeftAction;
    pNode->pYes = pfRightAction;
    vDivideStatement(pNode);
    // New boxes join at the end, so they are shown in the order they were asked for. Working on
    // the link makes an empty queue no special case.
    CONF_INFO_NODE **ppTail = &s_pConf;
    while (*ppTail != nullptr) {
        ppTail = &(*ppTail)->pNext;
    }
    *ppTail = pNode;
    // True only if the queue was empty before; otherwise keys and layer are already taken.
    if (s_pConf == pNode) {
        vTakeKeysAndLayer();
    }
}

BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE *pMsg)
{
    {
        L_MUTEX_Hold lock(RES_NAV_CONF);
        CONF_INFO_NODE *pHead = s_pConf;
        // FALSE leaves the key to the caller: either no box is open or the key is not one that a
        // box answers.
        if (pHead == nullptr || (pMsg->key != KEYBIT_EXIT && pMsg->key != KEYBIT_CURSOR)) {
            return FALSE;
        }
        // Exit counts as the left choice, but here the action runs while the box is still queued.
        // A box queued by the action lines up behind it, and keys and layer stay taken throughout.
        if (pMsg->key == KEYBIT_EXIT) {
            if (pHead->pNo != nullptr) {
                pHead->pNo();
            } else {
                vClick(true);
            }
            // The action may itself have removed this node, so vRemove looks for it by address
            // before touching it.
            vRemove(pHead);
        } else if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST) {
            vAnswer(pHead, pMsg->cursor == CURSOR_EAST);
        } else {
            // Up, down and other directions get the bad click and leave the box open, but the key
            // still counts as handled.
            vClick(false);
        }
    }
    // Signalled after the block has released the lock, so the redraw need not wait for this
    // function.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
}

// Discards the waiting boxes without running their actions. Each vRemove takes the head, and the
// last one gives back keys and layer.
void T_NAV_CONF_vReset(U32)
{
    L_MUTEX_Hold lock(RES_NAV_CONF);
    while (s_pConf != nullptr) {
        vRemove(s_pConf);
    }
}

void T_NAV_CONF_vRemoveAllMatching(const char *pStatement)
{
    L_MUTEX_Hold lock(RES_NAV_CONF);
    CONF_INFO_NODE *pNode = s_pConf;
    while (pNode != nullptr) {
        // Read before vRemove may free the node.
        CONF_INFO_NODE *pNext = pNode->pNext;
        // Compares addresses, not text: the caller must pass the same pointer it queued, and an
        // equal string stored elsewhere does not match.
        if (pNode->pStatement == pStatement) {
            vRemove(pNode);
        }
        pNode = pNext;
    }
}

void T_NAV_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    // A frame is skipped rather than waited for while an answer runs.
    if (!bLocked(L_MUTEX_LockTime(RES_NAV_CONF, 100))) {
        return;
    }
    // Only the head is drawn. The lock is held until drawing ends, so an answer on the navigation
    // task cannot free the node meanwhile.
    if (s_pConf != nullptr) {
        const CONF_INFO_NODE &node = *s_pConf;
        const BOX_GEOMETRY g = sGeometry(pBitmap, node);
        vDrawFrame(pBitmap, g);
        if (g.nTitleHeight != 0) {
            vDrawTitle(pBitmap, g, node);
        }
        vDrawLinesAndChoices(pBitmap, g, node);
    }
    (void)L_MUTEX_Unlock(RES_NAV_CONF);
}
