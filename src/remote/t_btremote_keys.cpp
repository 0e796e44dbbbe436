// The remote's key actions by view, the binding settings and the visual
// confirmation.
#include "t_btremote_keys.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "color.h"
#include "g_icons.h"
#include "g_truetype.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "shell_peers.h"
#include "t_info.h"
#include "t_keyboard.h"
#include "t_nav.h"
#include "t_menu.h"
#include "t_messagebox.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_wstring.h"

namespace {

// Column numbers in a row of s_u32ViewKeyDefs, so REMOTE_BINDING_COLUMNS must be at least 11 for
// COL_MENU_HOLD to fit. The marks' columns are written in each view's row; minus, plus and the two
// MENU columns differ from view to view.
constexpr U32 COL_MARK = 0;
constexpr U32 COL_MINUS = 1;
constexpr U32 COL_PLUS = 2;
constexpr U32 COL_MENU = 3;
constexpr U32 COL_MARK_HOLD = 7;
constexpr U32 COL_MENU_HOLD = 10;
// The key code sent to the menu for a step in either direction; the direction itself travels in
// the message's cursor field.
constexpr U32 KEY_CURSOR = 0x10;
constexpr U32 NAV_ZOOM_IN = 0x20;
constexpr U32 NAV_ZOOM_OUT = 0x40;

// The confirmation box.
typedef struct tag_CONF_MSG_BOX {
    const char *const *pTitle; // the setting's name
    // The value text, copied whole from the menu line (which holds more
    // than the 48 characters the box ever shows).
    char cStatement[MENU_VALUE_STRING_BYTES];
    const ICON *pTitleIcon;
} CONF_MSG_BOX;

// View 0 maps to REMOTE_VIEW_INVALID in T_BTREMOTE_eRemoteView, so until a real view is stored
// here +/- finds no table and does nothing.
BTREMOTE_CONTEXT s_Context = {FALSE, static_cast<LAYER_ID>(0), REMOTE_KEY_NONE};
// Written by the menu task (choices) and the remote task (settings notices);
// each binding is one aligned U32, read once per key action.
U32 s_u32ViewKeyDefs[REMOTE_VIEW_COUNT][REMOTE_BINDING_COLUMNS] = {};
// Indexed by the menu item's context number. All zero until T_BTREMOTE_vSetDefaults copies the
// initial map in; after that the items sharing one fcid form a group in which T_BTREMOTE_bSelect
// keeps one selected.
REMOTE_MENU_MAP s_RemoteMenuMap[REMOTE_MENU_ITEMS] = {};
// Guarded by RES_BT_REMOTE: the remote task clears the confirmation, the view
// task draws the box.
const char *const *s_pMenuString = nullptr;
// Keeps vConfirm from activating the menu a second time while s_pMenuString is still set; both are
// reset together when the confirmation is cleared.
BOOLEAN s_bMenuActive = FALSE;
const char *const *s_pMessageBoxString = nullptr;
// Owned here: allocated by vShowMessageBox and freed by T_BTREMOTE_vClearVisualConfirmation.
// Non-null also means "a box is up", which stops vConfirm from making another.
CONF_MSG_BOX *s_pMessageBox = nullptr;
BOOLEAN s_bSyncComplete = FALSE;

// Holds RES_BT_REMOTE for a scope, so that early returns, as in the box's draw function, release
// it too. Copying is deleted because a copy's destructor would unlock the mutex a second time.
class RemoteLock {
public:
    RemoteLock() { L_MUTEX_LockWait(RES_BT_REMOTE); }
    ~RemoteLock() { L_MUTEX_Unlock(RES_BT_REMOTE); }
    RemoteLock(const RemoteLock &) = delete;
    RemoteLock &operator=(const RemoteLock &) = delete;
};

// Linear search by key; nullptr when the table has no entry for it.
const REMOTE_BINDING_KEY *pBindingKey(FOURCHARID fcid)
{
    for (const REMOTE_BINDING_KEY &k : g_aRemoteBindingKeys) {
        if (k.fcid == fcid) {
            return &k;
        }
    }
    return nullptr;
}

// Character n of a key, the first one in the lowest byte. "SK12" is 0x32314B53, so n = 0 gives
// 'S', n = 2 gives '1' (the view digit) and n = 3 gives '2' (the kind of binding).
char cKeyChar(FOURCHARID fcid, int n)
{
    return static_cast<char>((fcid >> (8 * n)) & 0xFF);
}

// Only the 2D sonar view has separate tables for ice mode. Views without +/- actions give nullptr,
// which the caller must check before indexing.
REMOTE_KEY_ACTION *pPlusMinusTable(REMOTE_KEY_VIEW eView)
{
    switch (eView) {
    case REMOTE_VIEW_SONAR_2D:
        return s_Context.bInIceMode != FALSE ? s_KeyActionICE_Sonar2D_PlusMinus : s_KeyActionSonar2D_PlusMinus;
    case REMOTE_VIEW_SONAR_DI: return s_KeyActionSonarDI_PlusMinus;
    case REMOTE_VIEW_SONAR_SI: return s_KeyActionSonarSI_PlusMinus;
    case REMOTE_VIEW_CHART_NAV: return s_KeyActionChartNav_PlusMinus;
    case REMOTE_VIEW_FLASHER: return s_KeyActionICE_Flasher_PlusMinus;
    default: return nullptr;
    }
}

// Chosen as in pPlusMinusTable, but also reports the row count, since the tables differ in type
// length and the pointer alone no longer carries it. A view without a table gives nullptr and 0
// rows, so the caller's range check rejects any option.
REMOTE_KEY_ACTION *pMenuTable(REMOTE_KEY_VIEW eView, U32 *pu32Rows)
{
    switch (eView) {
    case REMOTE_VIEW_SONAR_2D:
        if (s_Context.bInIceMode != FALSE) {
            *pu32Rows = std::size(s_KeyActionICE_Sonar2D_Menu);
            return s_KeyActionICE_Sonar2D_Menu;
        }
        *pu32Rows = std::size(s_KeyActionSonar2D_Menu);
        return s_KeyActionSonar2D_Menu;
    case REMOTE_VIEW_SONAR_DI: *pu32Rows = std::size(s_KeyActionSonarDI_Menu); return s_KeyActionSonarDI_Menu;
    case REMOTE_VIEW_SONAR_SI: *pu32Rows = std::size(s_KeyActionSonarSI_Menu); return s_KeyActionSonarSI_Menu;
    case REMOTE_VIEW_CHART_NAV: *pu32Rows = std::size(s_KeyActionChartNav_Menu); return s_KeyActionChartNav_Menu;
    case REMOTE_VIEW_FLASHER: *pu32Rows = std::size(s_KeyActionICE_Flasher_Menu); return s_KeyActionICE_Flasher_Menu;
    default: *pu32Rows = 0; return nullptr;
    }
}

// Posts one key change to another task's mailbox. The message belongs to the receiver once sent;
// if the send fails it is still ours and is disposed of here. With the task unregistered or memory
// short, the key is dropped silently.
void vSendKey(FOURCHARID fcidTask, MBOX mbox, U32 u32Key, KEY_STATE eState, CURSOR_POSITION eCursor)
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    // Only the presence of a valid entry matters here; the value fetched is not used, as the
    // caller names the mailbox.
    if (H_DATABASE_bFetchU32(fcidTask, &u32, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return; // nothing drains a mailbox whose task is not registered
    }
    auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    if (pMsg == nullptr) {
        return;
    }
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = u32Key;
    pMsg->state = eState;
    pMsg->count = 1;
    pMsg->cursor = eCursor;
    if (L_MBOX_Send(mbox, pMsg, 3, 0) != 0) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

// Puts the box up for s_pMessageBoxString, which must be set first. The value text starts empty,
// from the zeroed allocation, and is filled on drawing. If memory is short s_pMessageBox stays
// null, so the next vConfirm tries again.
void vShowMessageBox(void)
{
    auto *pBox = static_cast<CONF_MSG_BOX *>(H_MEMORY_pvCalloc(1, sizeof(CONF_MSG_BOX)));
    if (pBox == nullptr) {
        return;
    }
    pBox->pTitle = s_pMessageBoxString;
    pBox->pTitleIcon = &confirm_icon;
    {
        RemoteLock lock;
        s_pMessageBox = pBox; // stored last: the view task may draw it from now on
    }
    (void)U_VIEW_bRegisterLayer(T_BTREMOTE_vRenderMessageBox, INFO_BT_CONF_LAYER, static_cast<LAYER_ID>(-1), 0, 0,
                                TRUE, nullptr, nullptr, nullptr);
}

// Shows the action's setting while it changes; bLoop lets a list wrap.
void vConfirm(const REMOTE_KEY_ACTION &a, BOOLEAN bLoop)
{
    if (a.eConf == VISUAL_CONF_MENU) {
        s_pMenuString = a.pString;
    } else if (a.eConf == VISUAL_CONF_MESSAGEBOX) {
        s_pMessageBoxString = a.pString;
    }
    // A setting without a menu of its owner gets one of its kind here.
    auto show = [&a, bLoop](MENU_TEXT pName, BOOLEAN bDisplay) {
        if (a.u32AddMenuIndex != 0) {
            (void)T_BTREMOTE_bAddUnhandledMenu(a, bDisplay, bLoop);
        } else {
            U_MENU_vActivateSingleCenteredMenu(pName, s_Context.eCurrentView, bDisplay, bLoop, a.pLocationMenuString);
        }
    };
    if (s_pMenuString != nullptr && s_bMenuActive == FALSE) {
        show(s_pMenuString, TRUE);
        s_bMenuActive = TRUE;
    } else if (s_pMessageBoxString != nullptr && s_pMessageBox == nullptr) {
        // The box shows only the value; the setting is still changed through a menu, so one is
        // activated without being displayed. T_MENU_u32GetSelection later reads the value from it
        // for the box.
        show(s_pMessageBoxString, FALSE);
        vShowMessageBox();
    }
}

// A complete cursor press, for keys that move a setting one position per action. The +/- keys
// instead send KEY_DOWN on the press and KEY_UP on the release.
void vStepOnce(CURSOR_POSITION eCursor)
{
    T_BTREMOTE_vStep(KEY_DOWN, eCursor);
    T_BTREMOTE_vStep(KEY_UP, eCursor);
}

} // namespace

// Returns the live context, not a copy: what a caller writes through it steers the next key
// action.
BTREMOTE_CONTEXT &T_BTREMOTE_Context(void)
{
    return s_Context;
}

// Setting the flag makes the confirmation layer draw the syncing-complete text in place of the
// box; T_BTREMOTE_vClearVisualConfirmation resets it.
BOOLEAN &T_BTREMOTE_bSyncCompleteFlag(void)
{
    return s_bSyncComplete;
}

// Maps a screen view and its active pane to the view whose bindings apply. Single views ignore the
// pane. In split views the pane picks the side, and a pane that is neither left nor right takes
// the second choice: view 28 gives side imaging for the left pane and down imaging for anything
// else.
REMOTE_KEY_VIEW T_BTREMOTE_eRemoteView(LAYER_ID eView, SPLIT_WINDOW_TYPE ePane)
{
    const bool bLeft = ePane == SPLIT_LEFT_WINDOW;
    const bool bRight = ePane == SPLIT_RIGHT_WINDOW;
    switch (static_cast<S32>(eView)) {
    case 21: case 22: case 27: case 30: case 32: case 33: case 63: case 64: case 65: case 66:
        return REMOTE_VIEW_SONAR_2D;
    case 23: case 35: return REMOTE_VIEW_SONAR_DI;
    case 24: case 36: case 38: return REMOTE_VIEW_SONAR_SI;
    case 25: case 42: return REMOTE_VIEW_SONAR_360;
    case 54: case 56: case 58: case 67: return REMOTE_VIEW_CHART_NAV;
    case 62: return REMOTE_VIEW_FLASHER;
    case 26: return bRight ? REMOTE_VIEW_SONAR_DI : REMOTE_VIEW_SONAR_2D;
    case 28: case 39: return bLeft ? REMOTE_VIEW_SONAR_SI : REMOTE_VIEW_SONAR_DI;
    case 29: case 37: return bRight ? REMOTE_VIEW_SONAR_SI : REMOTE_VIEW_SONAR_2D;
    case 31: return bRight ? REMOTE_VIEW_SONAR_360 : REMOTE_VIEW_SONAR_2D;
    case 34: return bLeft ? REMOTE_VIEW_SONAR_DI : REMOTE_VIEW_SONAR_SI;
    case 40: return bLeft ? REMOTE_VIEW_SONAR_SI : REMOTE_VIEW_SONAR_2D;
    case 41: return bLeft ? REMOTE_VIEW_CHART_NAV : REMOTE_VIEW_SONAR_SI;
    case 49: case 50: return bRight ? REMOTE_VIEW_CHART_NAV : REMOTE_VIEW_SONAR_SI;
    case 51: case 69: return bRight ? REMOTE_VIEW_CHART_NAV : REMOTE_VIEW_SONAR_2D;
    case 53: return bLeft ? REMOTE_VIEW_CHART_NAV : REMOTE_VIEW_SONAR_2D;
    case 60: case 61: return bLeft ? REMOTE_VIEW_FLASHER : REMOTE_VIEW_SONAR_2D;
    case 68: return bLeft ? REMOTE_VIEW_FLASHER : REMOTE_VIEW_CHART_NAV;
    // Only the right pane has bindings here; with any other pane the keys have no view to act on.
    case 104: return bRight ? REMOTE_VIEW_CHART_NAV : REMOTE_VIEW_INVALID;
    default: return REMOTE_VIEW_INVALID;
    }
}

REMOTE_KEY_VIEW T_BTREMOTE_eActiveView(void)
{
    S32 s32Pane = NO_SPLIT_WINDOW;
    if (H_DATABASE_bFetchS32(FCID("CVAS"), &s32Pane, nullptr, nullptr) == FALSE) {
        // Without a known active pane a split view falls back to the second choice of its line in
        // T_BTREMOTE_eRemoteView.
        s32Pane = NO_SPLIT_WINDOW;
    }
    return T_BTREMOTE_eRemoteView(s_Context.eCurrentView, static_cast<SPLIT_WINDOW_TYPE>(s32Pane));
}

// Out-of-range arguments give 0, which is also a valid binding (position 0). A caller that must
// tell them apart checks the view itself, as T_BTREMOTE_vKeyPlusMinus does through its null table.
U32 T_BTREMOTE_u32Binding(REMOTE_KEY_VIEW eView, U32 u32Column)
{
    if (eView < 0 || eView >= REMOTE_VIEW_COUNT || u32Column >= REMOTE_BINDING_COLUMNS) {
        return 0;
    }
    return s_u32ViewKeyDefs[eView][u32Column];
}

void T_BTREMOTE_vStep(KEY_STATE eState, CURSOR_POSITION eCursor)
{
    vSendKey(FCID("TMNU"), M_MENU, KEY_CURSOR, eState, eCursor);
}

// Runs the +/- binding of the active view. The press puts up the confirmation and starts the step
// or runs the action; any other key state counts as the release, which ends the step and starts
// the timer of the confirmation.
void T_BTREMOTE_vKeyPlusMinus(REMOTE_KEY_STATE eKeyState)
{
    const REMOTE_KEY_VIEW eView = T_BTREMOTE_eActiveView();
    REMOTE_KEY_ACTION *pTable = pPlusMinusTable(eView);
    if (pTable == nullptr) {
        return;
    }
    // T_BTREMOTE_vSetSelected writes the same value to the minus and plus columns, so reading one
    // serves both keys; the direction comes from s_Context.eKey.
    const U32 u32Index = T_BTREMOTE_u32Binding(eView, COL_PLUS);
    const REMOTE_KEY_ACTION &a = pTable[u32Index];
    // While a menu confirmation is up it is reused. A message-box action still reaches vConfirm,
    // where the existing box stops a second one.
    if (a.eConf != VISUAL_CONF_NONE && s_pMenuString == nullptr) {
        vConfirm(a, FALSE);
    }
    CURSOR_POSITION eCursor = s_Context.eKey == REMOTE_KEY_PLUS ? CURSOR_EAST : CURSOR_WEST;
    // This setting runs the other way: plus steps west and minus steps east.
    if (a.fcid == FCID("CRRG")) {
        eCursor = eCursor == CURSOR_EAST ? CURSOR_WEST : CURSOR_EAST;
    }
    if (eKeyState == REMOTE_KEY_PRESS) {
        if (a.bAction != FALSE) {
            a.pfn();
            return;
        }
        T_BTREMOTE_vStep(KEY_DOWN, eCursor);
        return;
    }
    T_BTREMOTE_vStep(KEY_UP, eCursor);
    T_BTREMOTE_vStartConfTimer();
}

// Each MENU press moves the bound setting one position on, or runs its action. The confirmation
// comes first because the step is a cursor key to the menu task and needs the setting's menu
// active to act on.
void T_BTREMOTE_vKeyMenu(REMOTE_KEY_VIEW eView, U32 u32Option)
{
    U32 u32Rows = 0;
    REMOTE_KEY_ACTION *pTable = pMenuTable(eView, &u32Rows);
    if (pTable == nullptr || u32Option >= u32Rows) {
        return;
    }
    const REMOTE_KEY_ACTION &a = pTable[u32Option];
    // A row with neither an action nor a setting is a placeholder: the user is told, and no
    // confirmation or timer is started.
    if (a.bAction == FALSE && a.fcid == 0) {
        T_MESSAGEBOX_vSetupBasicMessage(U_LANG_pcText(Feature_Not_Supported), 2000);
        return;
    }
    // MENU only steps east, so the list has to wrap for the earlier values to be reached again.
    vConfirm(a, TRUE);
    if (a.bAction != FALSE) {
        a.pfn();
    } else {
        vStepOnce(CURSOR_EAST);
    }
    T_BTREMOTE_vStartConfTimer();
}

void T_BTREMOTE_vKeyMark(U32 u32Option)
{
    REMOTE_KEY_ACTION *pTable = s_Context.bInIceMode != FALSE ? s_KeyActionICE_MarkHold : s_KeyActionMarkHold;
    // Both tables are indexed with this one limit, so each needs at least three rows; a new option
    // means raising it along with them.
    if (u32Option >= 3) {
        return;
    }
    const REMOTE_KEY_ACTION &a = pTable[u32Option];
    // Of the mark-hold settings only this one wraps at the end of its list.
    vConfirm(a, a.fcid == FCID("SSEN") ? TRUE : FALSE);
    if (a.bAction != FALSE) {
        a.pfn();
    } else {
        vStepOnce(CURSOR_EAST);
    }
    if (a.eConf == VISUAL_CONF_MESSAGEBOX) {
        T_BTREMOTE_vStartConfTimer();
    }
}

void T_BTREMOTE_vHandleMark(void)
{
    if (s_Context.bInIceMode != FALSE) {
        // The mark binding is written to the row of each view, so the 2D sonar row serves whatever
        // view is shown.
        const U32 u32 = T_BTREMOTE_u32Binding(REMOTE_VIEW_SONAR_2D, COL_MARK);
        if (u32 < std::size(s_KeyActionICE_Mark) && s_KeyActionICE_Mark[u32].bAction != FALSE) {
            s_KeyActionICE_Mark[u32].pfn();
        }
        return;
    }
    T_NAV_vHandleMark();
}

// Takes down what vConfirm put up. The layer INFO_BT_CONF_LAYER is shared with the
// syncing-complete text, so that case is handled first and ends the call.
void T_BTREMOTE_vClearVisualConfirmation(void)
{
    if (s_bSyncComplete != FALSE) {
        T_BTREMOTE_vCancelConfTimer();
        (void)U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
        s_bSyncComplete = FALSE;
        return;
    }
    CONF_MSG_BOX *pFree = nullptr;
    {
        RemoteLock lock;
        T_BTREMOTE_vCancelConfTimer();
        (void)U_VIEW_bUnRegisterLayer(INFO_BT_CONF_LAYER);
        if (s_pMenuString != nullptr) {
            T_MENU_vDoRemoveSingleCenteredMenu();
            (void)U_MENU_bUnregisterSingleCenteredMenu(s_pMenuString);
            s_pMenuString = nullptr;
            s_bMenuActive = FALSE;
        }
        // The box's menu was activated undisplayed, yet it must be removed and unregistered like a
        // displayed one.
        if (s_pMessageBox != nullptr) {
            T_MENU_vDoRemoveSingleCenteredMenu();
            if (s_pMessageBoxString != nullptr) {
                (void)U_MENU_bUnregisterSingleCenteredMenu(s_pMessageBoxString);
            }
            pFree = s_pMessageBox;
            s_pMessageBox = nullptr;
        }
        s_pMessageBoxString = nullptr;
    }
    // Freed after the lock is released. The pointer was cleared under the lock, and the view task
    // holds the same lock for the whole drawing, so it can no longer be using the box.
    if (pFree != nullptr) {
        H_MEMORY_vFree(pFree);
    }
}

// The title points to the action's string table, not into the box, so the result does not depend
// on the box staying allocated.
const char *const *T_BTREMOTE_pBoxTitle(void)
{
    RemoteLock lock;
    return s_pMessageBox != nullptr ? s_pMessageBox->pTitle : nullptr;
}

// Replaces the value text by a palette's name for the colour settings, recognised by the address
// of their title, not its text. Choice 12 has a name under Sonar_Colors, which takes 0 to 18, but
// none under the imaging titles, which stop at 11. uSize must be at least 2.
void T_BTREMOTE_vPaletteName(const char *const *pTitle, U32 u32Choice, char *pcOut, size_t uSize)
{
    static const char *const *const s_apPalettes[] = {
        Remote_Palette_1,  Remote_Palette_2,  Remote_Palette_3,  Remote_Palette_4,  Remote_Palette_5,
        Remote_Palette_6,  Remote_Palette_7,  Remote_Palette_8,  Remote_Palette_9,  Remote_Palette_10,
        Remote_Palette_11, Remote_Palette_12, Remote_Palette_13, Remote_Palette_14, Remote_Palette_15,
        Remote_Palette_16, Remote_Palette_17, Remote_Palette_18, Remote_Palette_19};
    U32 u32Palettes = 0;
    if (pTitle == Sonar_Colors) {
        u32Palettes = 19;
    } else if (pTitle == Remote_Imaging_Colors || pTitle == SI_Colors) {
        u32Palettes = 12;
    }
    if (u32Choice >= u32Palettes) {
        return; // the text last written stays
    }
    // The last two bytes stay zero: terminated in either text form.
    std::memset(pcOut, 0, uSize);
    U_WSTRING_vw_strncpy(pcOut, U_LANG_pcText(s_apPalettes[u32Choice]), static_cast<U32>(uSize - 2), FALSE);
}

void T_BTREMOTE_vRenderMessageBox(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const FONT_DEF *pFont17 =
        U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    if (s_bSyncComplete != FALSE) {
        U_DIALOG_vDrawDialog(pBitmap, Remote_Syncing_Complete, pFont17, nullptr, nullptr,
                             JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
        return;
    }
    // Held until the function returns, so the box cannot be freed while its title and text are
    // being measured and drawn.
    RemoteLock lock;
    if (s_pMessageBox == nullptr) {
        return;
    }
    // The call fills cStatement with the menu's current value; the returned choice matters only
    // for palettes, whose names then overwrite that text.
    const U32 u32Choice = T_MENU_u32GetSelection(s_pMessageBox->pTitle, s_pMessageBox->cStatement);
    if (u32Choice != 0xFFFFFFFF) {
        T_BTREMOTE_vPaletteName(s_pMessageBox->pTitle, u32Choice, s_pMessageBox->cStatement,
                                sizeof s_pMessageBox->cStatement);
    }
    // No setting's name: an empty title band (the empty text of both forms,
    // not an 8-bit "").
    const G_TEXT title =
        s_pMessageBox->pTitle != nullptr ? G_TEXT(s_pMessageBox->pTitle) : G_TEXT::InForm(g_acEmptyText);
    // The value is the menu line's text, in the language's form.
    const G_TEXT statement = G_TEXT::InForm(s_pMessageBox->cStatement);
    const S32 nValue = static_cast<S32>(G_TRUETYPE_u32GetWidth(statement, 44, G_TRUETYPE_STYLE_BOLD));
    const S32 nTitle = static_cast<S32>(G_TRUETYPE_u32GetWidth(title, 19, G_TRUETYPE_STYLE_BOLD));
    // The wider of the two texts decides, with 33 pixels to spare on either side.
    const S32 nWidth = (nValue > nTitle ? nValue : nTitle) + 66;
    const S32 x0 = static_cast<S32>(T_INFO_u32XOrigin());
    // Centred in the part of the screen right of x0. With a bitmap 800 wide, x0 = 200 and a
    // 200-pixel value, the box is 266 wide and starts at 200 + (800 - 200 - 266) / 2 = 367.
    const POINT anchor{x0 + (pBitmap->pixels_wide - x0 - nWidth) / 2, (pBitmap->pixels_high - 135) / 2};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &anchor, title, JUSTIFICATION_CENTER, nWidth, 135, 80, FALSE);
    const POINT value{anchor.x + (nWidth - nValue) / 2, anchor.y + 28};
    G_TRUETYPE_vPut(pBitmap, statement, &value, gCOLOR_pcolColorTable[35], 44, G_TRUETYPE_STYLE_BOLD);
}

// True for 'S', 'K' and two decimal digits. T_BTREMOTE_vSetSelected relies on it before using a
// digit as an array index.
BOOLEAN T_BTREMOTE_bIsBindingKey(FOURCHARID fcid)
{
    return cKeyChar(fcid, 0) == 'S' && cKeyChar(fcid, 1) == 'K' && cKeyChar(fcid, 2) >= '0' &&
                   cKeyChar(fcid, 2) <= '9' && cKeyChar(fcid, 3) >= '0' && cKeyChar(fcid, 3) <= '9'
               ? TRUE
               : FALSE;
}

// Puts a binding in force without storing it. The third character of the key names the view, the
// fourth the kind: "SK23" sets MENU for down imaging. SK01, SK02 and SK03 are the marks and apply
// to all views.
void T_BTREMOTE_vSetSelected(FOURCHARID fcid, U32 u32Value)
{
    if (fcid == FCID("SK01") || fcid == FCID("SK03") || fcid == FCID("SK02")) {
        const U32 u32Col = fcid == FCID("SK02") ? COL_MARK : COL_MARK_HOLD;
        for (auto &row : s_u32ViewKeyDefs) {
            row[u32Col] = u32Value;
        }
        return;
    }
    if (T_BTREMOTE_bIsBindingKey(fcid) == FALSE) {
        return;
    }
    // Digits 1 and 9 both lead to the 2D sonar row, so the key applied last wins there. Digit 0
    // has no view, and such keys other than the marks are ignored.
    static const S32 s_aViewOfDigit[10] = {-1,
                                           REMOTE_VIEW_SONAR_2D,
                                           REMOTE_VIEW_SONAR_DI,
                                           REMOTE_VIEW_SONAR_SI,
                                           REMOTE_VIEW_SONAR_360,
                                           REMOTE_VIEW_CHART_ORV,
                                           REMOTE_VIEW_CHART_NAV,
                                           REMOTE_VIEW_RADAR,
                                           REMOTE_VIEW_FLASHER,
                                           REMOTE_VIEW_SONAR_2D};
    const S32 s32View = s_aViewOfDigit[cKeyChar(fcid, 2) - '0'];
    if (s32View < 0) {
        return;
    }
    switch (cKeyChar(fcid, 3)) {
    case '2':
        s_u32ViewKeyDefs[s32View][COL_MINUS] = u32Value;
        s_u32ViewKeyDefs[s32View][COL_PLUS] = u32Value;
        break;
    case '3': s_u32ViewKeyDefs[s32View][COL_MENU] = u32Value; break;
    case '4': s_u32ViewKeyDefs[s32View][COL_MENU_HOLD] = u32Value; break;
    default: break;
    }
}

BOOLEAN T_BTREMOTE_bIsSelected(U32 u32Context)
{
    return u32Context < REMOTE_MENU_ITEMS ? s_RemoteMenuMap[u32Context].bIsSelected : FALSE;
}

// Works like a radio button: clears the items sharing the chosen item's key, marks this one,
// stores its position and applies it. An index out of range changes nothing and still returns
// TRUE.
BOOLEAN T_BTREMOTE_bSelect(U32 u32Context)
{
    if (u32Context >= REMOTE_MENU_ITEMS) {
        return TRUE;
    }
    const FOURCHARID fcid = s_RemoteMenuMap[u32Context].fcid;
    for (REMOTE_MENU_MAP &item : s_RemoteMenuMap) {
        if (item.fcid == fcid) {
            item.bIsSelected = FALSE;
        }
    }
    s_RemoteMenuMap[u32Context].bIsSelected = TRUE;
    const U32 u32Position = s_RemoteMenuMap[u32Context].u32MenuPosition;
    if (H_DATABASE_bUpdateEverythingU32(fcid, u32Position, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER)) {
        log_me("REMOTE: binding %.4s not stored (a stronger owner holds it, or no memory)",
               reinterpret_cast<const char *>(&fcid));
    }
    // Applied even when the store failed, so the choice works now although the database does not
    // hold it.
    T_BTREMOTE_vSetSelected(fcid, u32Position);
    return TRUE;
}

// Writes the default of each key, rebuilds the menu map, then reads the bindings back and selects
// them. The priority decides who wins: P_NORMAL for a factory reset, P_DEFAULT_SETTING otherwise.
void T_BTREMOTE_vSetDefaults(BOOLEAN bSetFactoryDefaults)
{
    const U32 u32Priority = bSetFactoryDefaults != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    static const char s_acOrder[][5] = {"SK01", "SK12", "SK22", "SK32", "SK42", "SK52", "SK62", "SK72",
                                        "SK13", "SK23", "SK33", "SK43", "SK53", "SK63", "SK73", "SK14",
                                        "SK24", "SK34", "SK44", "SK54", "SK64", "SK74", "SK05", "SK82",
                                        "SK83", "SK84", "SK92", "SK93", "SK94", "SK02", "SK03"};
    for (const auto &ac : s_acOrder) {
        const FOURCHARID fcid = static_cast<FOURCHARID>(ac[0] | ac[1] << 8 | ac[2] << 16 | ac[3] << 24);
        const REMOTE_BINDING_KEY *pKey = pBindingKey(fcid);
        // Defaults: a stored binding (a stronger owner) is meant to win.
        (void)H_DATABASE_bUpdateEverythingU32(fcid, pKey != nullptr ? pKey->u32Default : 0, u32Priority, D_UNKNOWN,
                                              nullptr, DB_TIMEOUT_NEVER);
    }
    // Must come before the selections below, which look up each item's key and position in this
    // map.
    std::memcpy(s_RemoteMenuMap, g_aRemoteMenuMapInit, sizeof(s_RemoteMenuMap));
    // The key of the mode in force is applied last where two share a slot.
    const bool bIce = s_Context.bInIceMode != FALSE;
    static const char s_acIce[][5] = {"SK01", "SK12", "SK13", "SK14", "SK82", "SK83", "SK84", "SK02",
                                      "SK22", "SK23", "SK24", "SK32", "SK33", "SK34", "SK62", "SK63",
                                      "SK64", "SK03", "SK92", "SK93", "SK94"};
    static const char s_acNormal[][5] = {"SK03", "SK92", "SK93", "SK94", "SK82", "SK83", "SK84", "SK02",
                                         "SK22", "SK23", "SK24", "SK32", "SK33", "SK34", "SK62", "SK63",
                                         "SK64", "SK01", "SK12", "SK13", "SK14"};
    // SK01 and SK03 share the mark-hold column, SK1x and SK9x the 2D sonar row. In ice mode SK03
    // and SK9x come last and stay in force; otherwise SK01 and SK1x do. A key added to either list
    // needs its entry in g_aRemoteBindingKeys, as pKey is used directly.
    for (const auto &ac : bIce ? s_acIce : s_acNormal) {
        const FOURCHARID fcid = static_cast<FOURCHARID>(ac[0] | ac[1] << 8 | ac[2] << 16 | ac[3] << 24);
        const REMOTE_BINDING_KEY *pKey = pBindingKey(fcid);
        U32 u32Value = pKey->u32Default;
        (void)H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr);
        if (u32Value >= pKey->u32Count) {
            // A stored value outside the key's positions would choose an item
            // of another key: the default stands and is stored again.
            u32Value = pKey->u32Default;
        }
        // A key's items lie together in the map: with a first item of 10 and a stored position of
        // 2, item 12 is selected.
        T_BTREMOTE_bSelect(pKey->u32FirstItem + u32Value);
    }
    // Display values of the remote's last key, reset with the defaults; a stronger owner's stand.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IBTR"), 0, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IBTD"), 0, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Sends the press and release together, so each call is one complete zoom key. Any key other than
// plus zooms out.
void T_BTREMOTE_vChartZoom(void)
{
    const U32 u32Key = s_Context.eKey == REMOTE_KEY_PLUS ? NAV_ZOOM_IN : NAV_ZOOM_OUT;
    vSendKey(FCID("TNAV"), M_NAV, u32Key, KEY_DOWN, static_cast<CURSOR_POSITION>(0));
    vSendKey(FCID("TNAV"), M_NAV, u32Key, KEY_UP, static_cast<CURSOR_POSITION>(0));
}

// Here the database entry's value is itself the mailbox to send to, unlike in vSendKey. Without
// the entry or memory nothing is sent; a message that cannot be sent is disposed of here.
void T_BTREMOTE_vPowerOff(void)
{
    U32 u32Keyboard = 0;
    if (H_DATABASE_bFetchU32(FCID("TKBD"), &u32Keyboard, nullptr, nullptr) == FALSE) {
        return;
    }
    auto *pMsg = static_cast<MSG_INITIATE_SHUTDOWN *>(H_MEMORY_pvCalloc(1, sizeof(MSG_INITIATE_SHUTDOWN)));
    if (pMsg == nullptr) {
        return;
    }
    pMsg->header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
    pMsg->bReset = FALSE;
    pMsg->bPowerOff = TRUE;
    if (L_MBOX_Send(static_cast<MBOX>(u32Keyboard), pMsg, 3, 0) != 0) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

void T_BTREMOTE_vMOB(void)
{
    L_SEMA_Signal(SEMA_KEYBOARD_LONG_GOTO);
}

// Calls the navigation code directly, so it runs in the calling task, whereas
// T_BTREMOTE_vChartZoom posts to the navigation mailbox.
void T_BTREMOTE_vWaypoint(void)
{
    T_NAV_vBTRemoteHandleMarkPreCheck();
}

void T_BTREMOTE_vContoura_Live(void)
{
    T_NAV_vBTRemoteHandleMarkCNLiveIce();
}
