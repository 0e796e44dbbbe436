// The keyboard task: key routing by registration rank, the power-key hold
// and the shut-down, reset and factory-default requests.
//
// The key user lists, the remembered heads and the hold state are touched
// only on the keyboard task's thread (registrations arrive as messages), so
// they need no lock. The shut-down message's draw function runs on the view
// task and reads s_eShutdownMessage, one atomic word.
#include "t_keyboard.h"
#include "t_keyboard_pos.h"

#include <atomic>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "datadict.h"
#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_shutdown.h"
#include "l_mbox.h"
#include "l_timer.h"
#include "lang_text.h"
#include "menu_priority.h"
#include "system_state.h"
#include "u_fonts.h"
#include "u_dialog.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_shutdown.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): settings and state keys written on key presses, and
// defaults: a stronger owner (test mode, a stored setting over a default) is meant to win.

namespace {

// One registration of one mailbox for one key; owned by the keyboard task.
typedef struct tag_KEY_USER {
    U32 key_ID;              // the key bit
    KEY_USAGE usage;         // rank
    KEY_STATE state;         // events wanted: KEY_UP, KEY_DOWN or KEY_CHANGE
    CURSOR_MODE cursor_mode; // applied to the key while this record is the head
    BOOLEAN repeat;          // the same
    BOOLEAN accelerate;      // the same
    MBOX mailbox;            // where the events go
    U32 flag;                // copied into every event
    struct tag_KEY_USER *next; // the next record of the same key
} KEY_USER;

KEY_USER *s_pKeyPower = nullptr;
KEY_USER *s_pKeyMenu = nullptr;
KEY_USER *s_pKeyExit = nullptr;
KEY_USER *s_pKeyView = nullptr;
KEY_USER *s_pKeyCursor = nullptr;
// The heads the key-state layer was last configured for.
const KEY_USER *s_pKeyMenuOld = nullptr;
const KEY_USER *s_pKeyViewOld = nullptr;
const KEY_USER *s_pKeyExitOld = nullptr;
const KEY_USER *s_pKeyCursorOld = nullptr;

typedef struct {
    HKEY_ID hKey;
    U32 KeyName;          // the key bit
    KEY_USER **pListHead; // the list
} KEY_CROSS_REFERENCE;

const KEY_CROSS_REFERENCE s_crossKey[] = {
    {HKEY_POWER, KEYBIT_POWER, &s_pKeyPower}, {HKEY_MENU, KEYBIT_MENU, &s_pKeyMenu},
    {HKEY_EXIT, KEYBIT_EXIT, &s_pKeyExit},    {HKEY_VIEW, KEYBIT_VIEW, &s_pKeyView},
    {HKEY_CURSOR, KEYBIT_CURSOR, &s_pKeyCursor},
};

// The keys a registration mask takes, in the order they are registered.
const U32 s_au32RegisterOrder[] = {KEYBIT_MENU, KEYBIT_VIEW, KEYBIT_EXIT, KEYBIT_CURSOR};
// The keys an unregistration looks at, in its order.
const U32 s_au32UnregisterOrder[] = {KEYBIT_POWER, KEYBIT_VIEW, KEYBIT_MENU, KEYBIT_EXIT, KEYBIT_CURSOR};

// Power-key hold: clock at the last press, and what is shown (0 nothing,
// 1 first message, 2 second message).
TICKS power_down_timer = 0;
U32 keypress_time = 0;
// Read by the draw function on the view task.
std::atomic<SHUTDOWN_MESSAGE> s_eShutdownMessage{FIRST_SHUTDOWN_MESSAGE};
// Written only by the draw function (view task).
char s_byteShutdownMessageBuffer[KEYBOARD_SHUTDOWN_MESSAGE_BYTES];

TIMER_INFO *s_pPollTimer = nullptr;

// The display task's copy of the shut-down request: acknowledged, never freed.
GENERIC_MESSAGE s_DisplayShutdown;

constexpr TICKS FIRST_MESSAGE_MS = 1000;
constexpr TICKS SECOND_MESSAGE_MS = 2000;
constexpr TICKS SHUT_DOWN_MS = 3000;

KEY_USER **s_ppListOfBit(U32 u32Bit)
{
    for (const KEY_CROSS_REFERENCE &row : s_crossKey) {
        if (row.KeyName == u32Bit) {
            return row.pListHead;
        }
    }
    return nullptr;
}

U32 T_KEYBOARD_u32GetCrossPeferenceIndexHKEY(HKEY_ID hKey)
{
    for (U32 i = 0; i < sizeof(s_crossKey) / sizeof(s_crossKey[0]); ++i) {
        if (s_crossKey[i].hKey == hKey) {
            return i;
        }
    }
    return 0xFFFFFFFF;
}

TICKS s_tNow() { return static_cast<TICKS>(L_CLOCK_qwGetTimeInMillis()); }

// A new record goes in front of the first record whose rank is lower or
// equal, so among equals the newest holds the key.
void T_KEYBOARD_bInsertKey(KEY_USER **ppHead, KEY_USER *pNew)
{
    KEY_USER **ppAt = ppHead;
    while (*ppAt != nullptr && (*ppAt)->usage > pNew->usage) {
        ppAt = &(*ppAt)->next;
    }
    pNew->next = *ppAt;
    *ppAt = pNew;
}

KEY_USER *T_KEYBOARD_pkey_userInitEntry(const MSG_REGISTER_FOR_KEYS *pMsg, U32 u32Bit)
{
    KEY_USER *pUser = static_cast<KEY_USER *>(H_MEMORY_pvMalloc(sizeof(KEY_USER)));
    pUser->key_ID = u32Bit;
    pUser->usage = pMsg->usage;
    pUser->state = pMsg->state;
    pUser->cursor_mode = pMsg->cursor_mode;
    pUser->repeat = pMsg->repeat;
    pUser->accelerate = pMsg->accelerate;
    pUser->mailbox = pMsg->mailbox;
    pUser->flag = pMsg->flag;
    pUser->next = nullptr;
    return pUser;
}

void T_KEYBOARD_vDeleteKey(KEY_USER **ppHead, MBOX mailbox)
{
    for (KEY_USER **ppAt = ppHead; *ppAt != nullptr; ppAt = &(*ppAt)->next) {
        if ((*ppAt)->mailbox == mailbox) {
            KEY_USER *pGone = *ppAt;
            *ppAt = pGone->next;
            H_MEMORY_vFree(pGone);
            return;
        }
    }
}

void T_KEYBOARD_vConfigure(HKEY_ID hKey, const KEY_USER *pHead, const KEY_USER **ppOld)
{
    if (pHead == *ppOld) {
        return;
    }
    *ppOld = pHead;
    if (pHead != nullptr) {
        H_KEYBOARD_vSetupKey(hKey, pHead->repeat, pHead->accelerate, pHead->cursor_mode);
    } else {
        H_KEYBOARD_vSetupKey(hKey, FALSE, FALSE, CURSOR_4);
    }
}

void T_KEYBOARD_vSendKeyMail(const KEY_USER *pHead, KEY_STATE eState, U32 u32Count, CURSOR_POSITION eCursor)
{
    MSG_KEY_CHANGE *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    pMsg->header.Cmd = CMD_ID_KEY_CHANGE;
    pMsg->key = pHead->key_ID;
    pMsg->state = eState;
    pMsg->count = u32Count;
    pMsg->cursor = eCursor;
    pMsg->flag = pHead->flag;
    if (L_MBOX_Send(pHead->mailbox, pMsg, EXTREMELY_HIGH_PRIORITY, 0) != 0) {
        H_MEMORY_vFree(pMsg);
    }
}

[[noreturn]] void T_KEYBOARD_vShutdown(SHUTDOWN_TYPE eType)
{
    log_me("keyboard: shut-down (%s)", eType == POWER_DOWN ? "power down" : "reset");
    static const FOURCHARID s_afcidKeep[] = {FCID("TDSP"), FCID("TKBD"), FCID("TSND"), 0};
    (void)U_SHUTDOWN_vShutdown(s_afcidKeep);

    U32 u32Display = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("TDSP"), &u32Display, &bValid, nullptr)) {
        std::memset(&s_DisplayShutdown, 0, sizeof(s_DisplayShutdown));
        s_DisplayShutdown.Cmd = CMD_ID_SHUTDOWN;
        if (L_MBOX_Send(static_cast<MBOX>(u32Display), &s_DisplayShutdown, SHUTDOWN_PRIORITY, SEMA_SHUTDOWN_KEYB) ==
            0) {
            (void)L_SEMA_WaitTicks(SEMA_SHUTDOWN_KEYB, 500);
        }
    }
    if (eType == RESET) {
        U_RESET_vReset(TRUE, FALSE);
    }
    // The unit is not switched off under the user's finger: wait for the
    // release, at most 5 s.
    for (int i = 0; i < 20 && H_KEYBOARD_bIsPowerPressed(); ++i) {
        L_CLOCK_Sleep(250);
    }
    H_SHUTDOWN_vShutdown();
}

void T_KEYBOARD_vProcessPowerDown()
{
    switch (T_KEYBOARD_ePowerHoldStep(H_KEYBOARD_bIsDown(HKEY_POWER), s_tNow())) {
    case POWER_HOLD_SHOW_LAYER:
        (void)U_VIEW_bRegisterLayer(T_KEYBOARD_vDrawShutdownMessage, SHUTDOWN_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                    nullptr, nullptr, nullptr);
        // Nothing else may be redrawing the screen: ask for the frame that
        // shows the message.
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        break;
    case POWER_HOLD_REDRAW:
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        break;
    case POWER_HOLD_SHUT_DOWN:
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        T_KEYBOARD_vShutdown(POWER_DOWN);
    case POWER_HOLD_NOTHING:
        break;
    }
}

// "CKRL": the key releases the poll has taken since the start. A press is
// taken, and routed, no later than its release, so a driver of the unit (a
// test, the PC's control channel) that waits for the count to move knows its
// key arrived before it presses the next.
U32 s_u32Releases = 0;

void s_vCountRelease()
{
    ++s_u32Releases;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CKRL"), s_u32Releases, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
}

// "CKTO": the mailbox the last press went to, 0 when nobody took it. Written
// before the release is counted ("CKRL"), so a driver of the unit that has
// seen its tap's release knows which task has the press: a key meant for a
// window that an alarm shown over it took is to be pressed again, one the
// window took never.
void s_vNotePressOwner(MBOX mbox)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CKTO"), static_cast<U32>(mbox), P_NORMAL, D_UNKNOWN, nullptr,
                                          0xFFFFFFFF);
}

void T_KEYBOARD_vPollKeys()
{
    if (H_KEYBOARD_bProcessKeys()) {
        HKEY_ID hKey;
        KEY_STATE eState;
        U32 u32Count;
        CURSOR_POSITION eCursor;
        bool bTouched = false;
        while (H_KEYBOARD_bFetchKeyEvent(&hKey, &eState, &u32Count, &eCursor)) {
            T_KEYBOARD_vRouteEvent(hKey, eState, u32Count, eCursor, s_tNow());
            bTouched = true;
            if (eState == KEY_UP) {
                s_vCountRelease();
            }
        }
        if (bTouched) {
            T_KEYBOARD_vPOSKeysTouched();
        }
    }
    T_KEYBOARD_vProcessPowerDown();
}

void T_KEYBOARD_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    if (pMsg->FourCharId == FCID("SMDL")) {
        T_KEYBOARD_vSendResetMessages();
    } else {
        T_KEYBOARD_vPOSNewData(pMsg->FourCharId, pMsg->dbValue.u32Val);
    }
}

// Appends whole characters (of u32Unit bytes) at *pu32At, leaving the last
// two bytes of the buffer for the terminator (16-bit in wide text).
void s_vAppend(char *pBuffer, U32 u32Size, U32 *pu32At, const char *pFrom, U32 u32Bytes, U32 u32Unit)
{
    const U32 u32Room = u32Size - 2 > *pu32At ? u32Size - 2 - *pu32At : 0;
    U32 u32Copy = u32Bytes < u32Room ? u32Bytes : u32Room;
    u32Copy -= u32Copy % u32Unit;
    std::memcpy(pBuffer + *pu32At, pFrom, u32Copy);
    *pu32At += u32Copy;
}

bool s_bIsUnit(const char *p, U32 u32Unit, U16 u16Ascii, U16 u16Wide)
{
    if (u32Unit == 1) {
        return static_cast<U8>(p[0]) == u16Ascii;
    }
    const U16 u16 = static_cast<U16>(static_cast<U8>(p[0]) << 8 | static_cast<U8>(p[1]));
    return u16 == u16Ascii || u16 == u16Wide;
}

} // namespace

// The template's text up to its first "{", the digit, and the text after the
// first "}" that follows; in 16-bit text the same over 16-bit characters
// (also the full-width braces). Built within the buffer whatever the length
// of the translation.
void T_KEYBOARD_vFormatShutdownMessage(SHUTDOWN_MESSAGE eMessage, char *pBuffer, U32 u32Size)
{
    if (pBuffer == nullptr || u32Size < 2) {
        return;
    }
    const BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    const U32 u32Unit = bWide ? 2 : 1;
    std::memset(pBuffer, 0, u32Size);
    if (eMessage == LAST_SHUTDOWN_MESSAGE) {
        // Two bytes short of the buffer leave room for a 16-bit terminator.
        U_WSTRING_vw_strncpy(pBuffer, U_LANG_pcText(Shutting_Down), u32Size - 2, FALSE);
        pBuffer[u32Size - 1] = 0;
        pBuffer[u32Size - 2] = 0;
        return;
    }
    const char *pTemplate = U_LANG_pcText(Shutdown_in_seconds);
    const char cDigit = eMessage == FIRST_SHUTDOWN_MESSAGE ? '2' : '1';
    U32 u32At = 0;
    const char *p = pTemplate;
    auto bEnd = [&](const char *q) { return q[0] == 0 && (u32Unit == 1 || q[1] == 0); };
    while (!bEnd(p) && !s_bIsUnit(p, u32Unit, '{', 0xFF5B)) {
        p += u32Unit;
    }
    s_vAppend(pBuffer, u32Size, &u32At, pTemplate, static_cast<U32>(p - pTemplate), u32Unit);
    if (bEnd(p)) {
        return;
    }
    const char acDigit[2] = {bWide ? '\0' : cDigit, cDigit};
    s_vAppend(pBuffer, u32Size, &u32At, bWide ? acDigit : acDigit + 1, u32Unit, u32Unit);
    while (!bEnd(p) && !s_bIsUnit(p, u32Unit, '}', 0xFF5D)) {
        p += u32Unit;
    }
    if (bEnd(p)) {
        return;
    }
    p += u32Unit;
    const char *pTail = p;
    while (!bEnd(p)) {
        p += u32Unit;
    }
    s_vAppend(pBuffer, u32Size, &u32At, pTail, static_cast<U32>(p - pTail), u32Unit);
}

void T_KEYBOARD_vRegisterKey(const MSG_REGISTER_FOR_KEYS *pMsg)
{
    if (pMsg->keys == KEYBIT_POWER) {
        T_KEYBOARD_bInsertKey(&s_pKeyPower, T_KEYBOARD_pkey_userInitEntry(pMsg, KEYBIT_POWER));
    } else {
        for (U32 u32Bit : s_au32RegisterOrder) {
            if ((pMsg->keys & u32Bit) != 0) {
                T_KEYBOARD_bInsertKey(s_ppListOfBit(u32Bit), T_KEYBOARD_pkey_userInitEntry(pMsg, u32Bit));
            }
        }
    }
    T_KEYBOARD_vReConfigure();
}

void T_KEYBOARD_vUnRegisterKey(const MSG_UNREGISTER_FOR_KEYS *pMsg)
{
    for (U32 u32Bit : s_au32UnregisterOrder) {
        if ((pMsg->keys & u32Bit) != 0) {
            T_KEYBOARD_vDeleteKey(s_ppListOfBit(u32Bit), pMsg->mailbox);
        }
    }
    T_KEYBOARD_vReConfigure();
}

// The power key is never configured, so it never repeats.
void T_KEYBOARD_vReConfigure()
{
    T_KEYBOARD_vConfigure(HKEY_MENU, s_pKeyMenu, &s_pKeyMenuOld);
    T_KEYBOARD_vConfigure(HKEY_VIEW, s_pKeyView, &s_pKeyViewOld);
    T_KEYBOARD_vConfigure(HKEY_EXIT, s_pKeyExit, &s_pKeyExitOld);
    T_KEYBOARD_vConfigure(HKEY_CURSOR, s_pKeyCursor, &s_pKeyCursorOld);
}

void T_KEYBOARD_vRouteEvent(HKEY_ID hKey, KEY_STATE eState, U32 u32Count, CURSOR_POSITION eCursor, TICKS now)
{
    if (hKey == HKEY_POWER) {
        if (eState == KEY_DOWN) {
            power_down_timer = now;
        } else {
            keypress_time = 0;
            (void)U_VIEW_bUnRegisterLayer(SHUTDOWN_LAYER);
        }
    }
    const U32 u32Index = T_KEYBOARD_u32GetCrossPeferenceIndexHKEY(hKey);
    if (u32Index == 0xFFFFFFFF) {
        return;
    }
    const KEY_USER *pHead = *s_crossKey[u32Index].pListHead;
    if (pHead == nullptr) {
        if (eState == KEY_DOWN) {
            L_SEMA_Signal(SEMA_KEYCLICK_BAD);
            s_vNotePressOwner(0);
        }
        return;
    }
    const bool bWanted = pHead->state == KEY_CHANGE || pHead->state == eState;
    if (bWanted) {
        T_KEYBOARD_vSendKeyMail(pHead, eState, u32Count, eCursor);
    }
    if (eState == KEY_DOWN) {
        s_vNotePressOwner(bWanted ? pHead->mailbox : 0);
    }
}

POWER_HOLD_STEP T_KEYBOARD_ePowerHoldStep(BOOLEAN bPowerDown, TICKS now)
{
    if (!bPowerDown) {
        return POWER_HOLD_NOTHING;
    }
    const TICKS elapsed = now - power_down_timer;
    if (elapsed < FIRST_MESSAGE_MS) {
        keypress_time = 0;
        return POWER_HOLD_NOTHING;
    }
    if (keypress_time == 0) {
        keypress_time = 1;
        s_eShutdownMessage = FIRST_SHUTDOWN_MESSAGE;
        return POWER_HOLD_SHOW_LAYER;
    }
    if (elapsed >= SECOND_MESSAGE_MS && keypress_time == 1) {
        keypress_time = 2;
        s_eShutdownMessage = SECOND_SHUTDOWN_MESSAGE;
        return POWER_HOLD_REDRAW;
    }
    if (elapsed >= SHUT_DOWN_MS && keypress_time == 2) {
        s_eShutdownMessage = LAST_SHUTDOWN_MESSAGE;
        return POWER_HOLD_SHUT_DOWN;
    }
    return POWER_HOLD_NOTHING;
}

SHUTDOWN_MESSAGE T_KEYBOARD_eShutdownMessage() { return s_eShutdownMessage; }

void T_KEYBOARD_vSendResetMessages()
{
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = 'T';
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        if (control.data.u32Val == static_cast<U32>(M_KEYB)) {
            continue;
        }
        auto *pMsg = static_cast<MSG_POS_RESET *>(H_MEMORY_pvMalloc(sizeof(MSG_POS_RESET)));
        std::memset(pMsg, 0, sizeof *pMsg);
        pMsg->header.Cmd = CMD_ID_RESET_POS;
        if (L_MBOX_Send(static_cast<MBOX>(control.data.u32Val), &pMsg->header, NORMAL_PRIORITY, 0) != 0) {
            H_MEMORY_vFree(pMsg); // not taken: the block is still the sender's
        }
    }
}

void T_KEYBOARD_vRestoreFactoryDefaults()
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    BOOLEAN bIce = FALSE;
    BOOLEAN bValid = FALSE;
    const bool bIceMode = H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, &bValid, nullptr) && bIce;
    (void)H_DATABASE_bUpdateValueU32(FCID("SBAK"), bIceMode ? 7 : 10, P_NORMAL);
    T_KEYBOARD_vSendResetMessages();
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SRDF"), TRUE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SCDW"), FALSE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SCIW"), FALSE, P_NORMAL);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_KEYBOARD_vDrawShutdownMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    (void)psWindowSpec;
    T_KEYBOARD_vFormatShutdownMessage(s_eShutdownMessage, s_byteShutdownMessageBuffer,
                                      sizeof(s_byteShutdownMessageBuffer));
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, G_TEXT::InForm(s_byteShutdownMessageBuffer), pFont, nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_KEYBOARD_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        T_KEYBOARD_vShutdown(POWER_DOWN);
    case CMD_ID_NEW_DATA:
        T_KEYBOARD_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_REGISTER_FOR_KEYS:
        T_KEYBOARD_vRegisterKey(reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(pMsg));
        break;
    case CMD_ID_UNREGISTER_FOR_KEYS:
        T_KEYBOARD_vUnRegisterKey(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(pMsg));
        break;
    case CMD_ID_INITIATE_SHUTDOWN: {
        const MSG_INITIATE_SHUTDOWN *pReq = reinterpret_cast<MSG_INITIATE_SHUTDOWN *>(pMsg);
        if (pReq->bPowerOff && !pReq->bReset) {
            T_KEYBOARD_vShutdown(POWER_DOWN);
        }
        if (pReq->bReset && !pReq->bPowerOff) {
            T_KEYBOARD_vShutdown(RESET);
        }
        break;
    }
    case CMD_ID_RUN_SYSTEM:
        (void)U_MENU_bRegisterMainActionMenu(Restore_Defaults, Setup, MENU_RESTORE_FACTORY_DEFAULTS,
                                             T_KEYBOARD_vRestoreFactoryDefaults, TRUE, M_BASIC);
        H_DATABASE_vRegisterForData(FCID("CCST"), M_KEYB, TRUE, FALSE, FALSE);
        {
            U32 u32State = 0;
            (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
            T_KEYBOARD_vPOSRunSystem(static_cast<SYSTEM_STATE>(u32State));
        }
        break;
    case CMD_ID_KEY_CHANGE:
        T_KEYBOARD_vHandleKeys(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
        break;
    default:
        break;
    }
}

void T_KEYBOARD_vReset()
{
    for (const KEY_CROSS_REFERENCE &row : s_crossKey) {
        while (*row.pListHead != nullptr) {
            KEY_USER *pGone = *row.pListHead;
            *row.pListHead = pGone->next;
            H_MEMORY_vFree(pGone);
        }
    }
    s_pKeyMenuOld = s_pKeyViewOld = s_pKeyExitOld = s_pKeyCursorOld = nullptr;
    for (HKEY_ID hKey : {HKEY_MENU, HKEY_VIEW, HKEY_EXIT, HKEY_CURSOR}) {
        H_KEYBOARD_vSetupKey(hKey, FALSE, FALSE, CURSOR_4);
    }
    power_down_timer = 0;
    keypress_time = 0;
    s_eShutdownMessage = FIRST_SHUTDOWN_MESSAGE;
}

BOOLEAN T_KEYBOARD_bFirstOwnerOtherThan(U32 u32Key, MBOX mboxSkip, MBOX *pMbox, U32 *pu32KeyId, U32 *pu32Flag)
{
    KEY_USER **ppHead = s_ppListOfBit(u32Key);
    for (const KEY_USER *p = ppHead != nullptr ? *ppHead : nullptr; p != nullptr; p = p->next) {
        if (p->mailbox != mboxSkip) {
            *pMbox = p->mailbox;
            *pu32KeyId = p->key_ID;
            *pu32Flag = p->flag;
            return TRUE;
        }
    }
    return FALSE;
}

void T_KEYBOARD_vMain()
{
    L_TASK_LOG_ENTRY();
    if (H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF)) {
        ERROR_vFatal("./Working/SOURCE/t_keyboard", __LINE__, "Somebody else registered the Keyboard Task Maibox");
    }
    H_DATABASE_vRegisterForData(FCID("SMDL"), M_KEYB, TRUE, FALSE, FALSE);
    H_KEYBOARD_vInit();
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CKCK"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CKRL"), s_u32Releases, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    s_vNotePressOwner(0);
    s_pPollTimer = L_TIMER_Allocate();
    L_TIMER_Start(s_pPollTimer, 10, 25, SEMA_TIMER_KEYB);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CDSM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);

    static const SEMA s_aWaitList[] = {SEMA_MBOX_KEYB, SEMA_TIMER_KEYB, SEMA_TIMER_POS, SEMA_SERIAL_KEYBOARD_DISABLE,
                                       0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_TIMER_KEYB) {
            T_KEYBOARD_vPollKeys();
        } else if (s32Sema == SEMA_TIMER_POS) {
            T_KEYBOARD_vPOSTimer();
        } else if (s32Sema == SEMA_MBOX_KEYB) {
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_KEYB)) {
                T_KEYBOARD_vHandleMessage(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        }
    }
}
