// The accessory task: the supported-accessory list, its connection states
// and the inventory view.
#include "t_acc.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "color.h"
#include "error.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_line.h"
#include "g_truetype.h"
#include "h_accpower.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "lang_text.h"
#include "layer_id.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "shell_peers.h"
#include "system_state.h"
#include "t_info.h"
#include "u_info.h"
#include "u_lang.h"
#include "u_reset.h"
#include "u_view.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): "SVAC" follows the accessory's presence; a test-mode owner's
// value is meant to win.

namespace {

// Keeps a linked list of accessories in name order, works out which are connected and draws them
// in the inventory view. Built-in rows come from a constant table, bus accessories from database
// keys beginning with 'X'; both pass through the same sorted insert. Messages drive the
// rebuilding: a language change or a reset starts the list anew, and a reset or the run command
// adds the bus entries. Connection states are worked out on request, as when the list is drawn.
// The accessory task and the drawing share the list, so s_listMutex must be held while entries are
// in use.
struct BUILT_IN {
    const char *const *pName;
    // Database key whose value tells whether the accessory is there; vUpdateOne interprets it
    // differently from key to key.
    FOURCHARID fcid;
};
// The first three rows are the ones of the Unicode languages.
const BUILT_IN sArrayAccessory[] = {
    {Temperature, FCID("ITMP")},
    {Speed, FCID("ISTW")},
    {GPS, FCID("IPFI")},
    {Bluetooth_Remote, FCID("IBTR")},
    {Bluetooth_Remote_Dongle, FCID("IBTD")},
};
// Counts the leading rows of sArrayAccessory, so reordering that table changes which accessories a
// Unicode language gets.
constexpr size_t UNICODE_ROWS = 3;
constexpr U32 MAX_BUS_UNIT = 30;
// Outside the Unicode languages, names alike in their first 30 bytes count as the same, and
// vInsert drops the second one.
constexpr size_t NAME_COMPARE_CHARS = 30;

// The values start at 1, so a zero-filled row of s_unit_status matches none of them and does not
// make its unit connected.
typedef enum tag_UNIT_CONNECT : U32 {
    CONNECT_STARTUP_OFFLINE = 1,
    CONNECT_STARTUP_ONLINE_NO_DRIVER = 2,
    CONNECT_NO_DRIVER = 3,
    CONNECT_ONLINE = 4,
    CONNECT_OFFLINE = 5,
    CONNECT_GATEWAY = 6,
} UNIT_CONNECT;

// One unit of the accessory bus by unit number; empty in this model (no
// communication task fills it).
typedef struct tag_UNIT_STATUS {
    MBOX mailbox;
    U32 address;
    UNIT_CONNECT unitStatus;
    U16 unittype;
    U16 versionHardware;
    U16 versionSoftware;
    char nameASCII[12];
    U32 u32OfflineCount;
    U32 u32NoDriverCount;
} UNIT_STATUS;
// Indexed by the unit number itself. Unit 0 marks an accessory that is not on the bus, so units 1
// to 30 need 31 rows.
UNIT_STATUS s_unit_status[MAX_BUS_UNIT + 1] = {};

// The list, rebuilt by the accessory task and walked (with the connection
// refresh) by the view task's draw function. Lock level LOCK_ACCESSORY_LIST.
std::recursive_mutex s_listMutex;
SUPPORTED_ACCESSORY *s_SupportedAccessoryList = nullptr; // under s_listMutex

// Accessory task only.
U32 s_eDataBoxOption = 0;
BOOLEAN s_bShutDown = FALSE;
BOOLEAN s_bSvacBefore = FALSE;   // "SVAC" before a diagnostic run made it TRUE
// Set once a diagnostic run has overwritten "SVAC"; only then does the shutdown write
// s_bSvacBefore back.
BOOLEAN s_bDiagnostic = FALSE;

// Negative, zero or positive as pcA sorts before, with or after pcB. The current language decides
// how the bytes are read, so a list sorted under one language must be rebuilt for another.
int T_ACC_nNameCompare(const char *pcA, const char *pcB)
{
    if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
        // 16-bit big-endian text ending with a 16-bit zero.
        for (size_t i = 0;; i += 2) {
            // The casts to U8 keep a byte of 0x80 or more from being sign-extended; the bytes 0x04
            // 0x10 give 0x0410.
            const U32 a = (static_cast<U8>(pcA[i]) << 8) | static_cast<U8>(pcA[i + 1]);
            const U32 b = (static_cast<U8>(pcB[i]) << 8) | static_cast<U8>(pcB[i + 1]);
            // The first difference or the common end decides. A name that is the beginning of
            // another has its 0 there and sorts first. The loop has no length limit, so both texts
            // need their 16-bit zero.
            if (a != b || a == 0) {
                return static_cast<int>(a) - static_cast<int>(b);
            }
        }
    }
    for (size_t i = 0; i < NAME_COMPARE_CHARS; ++i) {
        U8 a = static_cast<U8>(pcA[i]);
        U8 b = static_cast<U8>(pcB[i]);
        // Case is ignored in the first letter only: "speed" equals "Speed", but "GPS" against
        // "Gps" gives 0x50 - 0x70 = -32.
        if (i == 0) {
            a = static_cast<U8>(std::toupper(a));
            b = static_cast<U8>(std::toupper(b));
        }
        if (a != b || a == 0) {
            return static_cast<int>(a) - static_cast<int>(b);
        }
    }
    return 0;
}

// Frees the entries but not their names, which belong to the text tables. The caller holds
// s_listMutex.
void vFreeList(void)
{
    while (s_SupportedAccessoryList != nullptr) {
        SUPPORTED_ACCESSORY *p = s_SupportedAccessoryList;
        // The head moves on before the free, because p->next cannot be read afterwards.
        s_SupportedAccessoryList = p->next;
        H_MEMORY_vFree(p);
    }
}

// Inserts in name order; drops an entry whose name is already listed.
void vInsert(const char *const *pName, FOURCHARID fcid, U8 unitID)
{
    const char *pcName = U_LANG_pcText(pName);
    // Points at the link to change, not at an entry, so inserting at the head, in the middle or at
    // the end is the same two assignments.
    SUPPORTED_ACCESSORY **pp = &s_SupportedAccessoryList;
    while (*pp != nullptr) {
        const int n = T_ACC_nNameCompare(U_LANG_pcText((*pp)->pAccessoryName), pcName);
        if (n == 0) {
            return;
        }
        // The list is ascending, so once an entry sorts after the new name no equal one can
        // follow, and the new entry belongs before it.
        if (n > 0) {
            break;
        }
        pp = &(*pp)->next;
    }
    // Zeroed memory makes a new entry unconnected until the first refresh. Without memory the
    // accessory is left out and the list stays intact.
    auto *p = static_cast<SUPPORTED_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(SUPPORTED_ACCESSORY)));
    if (p == nullptr) {
        return;
    }
    p->pAccessoryName = pName;
    p->FourCharId = fcid;
    p->unitID = unitID;
    p->next = *pp;
    *pp = p;
}

// Bus units are judged by s_unit_status, the rest by their database value. The caller holds
// s_listMutex, since the entry's key and name may change here too.
void vUpdateOne(SUPPORTED_ACCESSORY *p, U32 u32State)
{
    if (p->unitID != 0) {
        // In the point-of-sale state every bus unit shows as connected. Otherwise the range check
        // comes before the table access, because a key's two digits can give a unit number up to
        // 99.
        p->bConnected = u32State == STATE_POINT_OF_SALE ||
                                (p->unitID <= MAX_BUS_UNIT &&
                                 (s_unit_status[p->unitID].unitStatus == CONNECT_ONLINE ||
                                  s_unit_status[p->unitID].unitStatus == CONNECT_GATEWAY))
                            ? TRUE
                            : FALSE;
        return;
    }
    DB_DATA_TYPE v{};
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetch(p->FourCharId, &v, &bValid, nullptr) == FALSE || bValid == FALSE) {
        p->bConnected = FALSE;
        return;
    }
    // Speed turns connected at the first valid value other than 0 and stays so through later
    // zeros, until the value can no longer be fetched or is invalid.
    if (p->FourCharId == FCID("ISTW")) {
        if (v.fVal != 0.0f) {
            p->bConnected = TRUE; // a valid 0.0 leaves the state as it was
        }
    } else if (p->FourCharId == FCID("IRDR") || p->FourCharId == FCID("IBTR") || p->FourCharId == FCID("IBTD")) {
        p->bConnected = v.u32Val != 0 ? TRUE : FALSE;
    } else if (p->FourCharId == FCID("IPFI")) {
        U32 u32Gpsc = 0;
        BOOLEAN bGpscValid = FALSE;
        // The GPS row turns into the heading sensor's row when "GPSC" is 5: key and name change
        // together, so the next refresh takes the "GPSC" branch below.
        if (H_DATABASE_bFetchU32(FCID("GPSC"), &u32Gpsc, &bGpscValid, nullptr) != FALSE && bGpscValid != FALSE &&
            u32Gpsc == 5) {
            p->FourCharId = FCID("GPSC");
            p->pAccessoryName = Heading_Sensor_GPS;
            p->bConnected = TRUE;
        } else {
            p->bConnected = v.u32Val != 0 ? TRUE : FALSE;
        }
    } else if (p->FourCharId == FCID("GPSC")) {
        U32 u32Fix = 0;
        // The way back: a "GPSC" of 0 with "IPFI" at 1 or 2 makes the row plain GPS again. With
        // any other "IPFI" it stays the heading sensor, unconnected.
        if (v.u32Val != 0) {
            p->bConnected = TRUE;
        } else if (H_DATABASE_bFetchU32(FCID("IPFI"), &u32Fix, nullptr, nullptr) != FALSE &&
                   (u32Fix == 1 || u32Fix == 2)) {
            p->FourCharId = FCID("IPFI");
            p->pAccessoryName = GPS;
            p->bConnected = TRUE;
        } else {
            p->bConnected = FALSE;
        }
    } else {
        // For the remaining keys a valid value is enough, whatever it is. A bus key without a
        // two-digit unit number ends here as well.
        p->bConnected = TRUE;
    }
}

// The caller holds s_listMutex. "CCST" is read once, so all entries of one pass are judged by the
// same system state.
void T_ACC_vUpdateConnectionStatus(void)
{
    U32 u32State = 0;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    for (SUPPORTED_ACCESSORY *p = s_SupportedAccessoryList; p != nullptr; p = p->next) {
        vUpdateOne(p, u32State);
    }
}

COLOR s_color(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

void vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    // Sort order and text width both depend on the language, so the list is built again rather
    // than re-sorted.
    if (pMsg->FourCharId == FCID("SLNG")) {
        T_ACC_vInitSupportedAccessories();
    } else if (pMsg->FourCharId == FCID("SDBO")) {
        s_eDataBoxOption = pMsg->dbValue.u32Val;
    }
}

} // namespace

void T_ACC_vInitSupportedAccessories(void)
{
    // Taken before the old entries are freed, so that a drawing in progress never walks freed
    // memory.
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    vFreeList();
    const size_t nRows = U_WSTRING_bIsUnicodeLanguage() != FALSE ? UNICODE_ROWS : std::size(sArrayAccessory);
    for (size_t i = 0; i < nRows; ++i) {
        vInsert(sArrayAccessory[i].pName, sArrayAccessory[i].fcid, 0);
    }
}

void T_ACC_vFindAllSupportedAccessories(void)
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_listMutex);
        MULTI_FETCH_CONTROL_STRUCTURE control{};
        control.cMatch = 'X';
        // The control structure carries the position from one fetch to the next, so it must
        // outlive the loop body; skipping a key with continue still moves on.
        while (H_DATABASE_bFetchNextBeginningWith(&control) != FALSE) {
            const FOURCHARID fcid = control.id;
            const DB_ATTRIBUTES &attr = control.extras;
            if (attr.ppcText == nullptr) {
                continue;
            }
            // The key's characters lie from the low byte up, so the third and fourth are in bits
            // 16 to 31. With '1' and '2' there the unit is 1 * 10 + 2 = 12; if either is not a
            // digit it is 0.
            const char c3 = static_cast<char>((fcid >> 16) & 0xFF);
            const char c4 = static_cast<char>(fcid >> 24);
            const U8 u8Unit = std::isdigit(static_cast<U8>(c3)) && std::isdigit(static_cast<U8>(c4))
                                  ? static_cast<U8>((c3 - '0') * 10 + (c4 - '0'))
                                  : 0;
            vInsert(attr.ppcText, fcid, u8Unit);
        }
    }
    // Signalled after the block has released the lock, so that a redraw need not wait for this
    // thread.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ACC_vUpdateAccessoryStatus(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    T_ACC_vUpdateConnectionStatus();
}

SUPPORTED_ACCESSORY *T_ACC_pGetAccoryList(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    return s_SupportedAccessoryList;
}

// The count covers the whole list even when it exceeds nMax: with 5 entries and nMax 3, three are
// filled in and 5 is returned. The name pointers lead to the text tables, so they do not depend on
// the entries staying allocated.
int T_ACC_nSnapshot(const char **apcNames, BOOLEAN *abConnected, int nMax)
{
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    T_ACC_vUpdateConnectionStatus();
    int n = 0;
    for (SUPPORTED_ACCESSORY *p = s_SupportedAccessoryList; p != nullptr; p = p->next, ++n) {
        if (n < nMax) {
            apcNames[n] = p->pAccessoryName[0];
            abConnected[n] = p->bConnected;
        }
    }
    return n;
}

void T_ACC_vDrawInventoryView(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    constexpr S32 W = 800;
    constexpr S32 PANEL_H = 440;
    constexpr S32 BAR_H = 40;
    const S32 x0 = static_cast<S32>(T_INFO_u32XOrigin());
    G_BMP_vSet(pBitmap, s_color(238));
    POINT panel{x0, 0};
    G_BOX_vDrawFilled(pBitmap, s_color(237), &panel, static_cast<U32>(W - x0), PANEL_H);
    G_BOX_vDraw(pBitmap, s_color(32), &panel, static_cast<U32>(W - x0), PANEL_H);
    POINT bar{x0, PANEL_H};
    G_BOX_vDrawFilled(pBitmap, s_color(238), &bar, static_cast<U32>(W - x0), BAR_H);
    G_BOX_vDraw(pBitmap, s_color(32), &bar, static_cast<U32>(W - x0), BAR_H);
    POINT bevelA{x0 + 1, PANEL_H + BAR_H - 2};
    POINT bevelB{W - 2, PANEL_H + BAR_H - 2};
    G_LINE_vDraw(pBitmap, s_color(239), &bevelA, &bevelB);
    bevelA.y = bevelB.y = PANEL_H + 1;
    G_LINE_vDraw(pBitmap, s_color(236), &bevelA, &bevelB);
    const S32 tw = static_cast<S32>(G_TRUETYPE_u32GetWidth(Accessory_Test, 19, G_TRUETYPE_STYLE_BOLD));
    // Centres the title between x0 and the right edge: with x0 = 0 and a width of 200 it starts at
    // 300.
    POINT title{x0 + (W - x0 - tw) / 2, PANEL_H + 12};
    G_TRUETYPE_vPut(pBitmap, Accessory_Test, &title, s_color(35), 19, G_TRUETYPE_STYLE_BOLD);

    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    // Held to the end of the function, so the accessory task cannot free or insert entries while
    // the rows are drawn.
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    T_ACC_vUpdateConnectionStatus();
    // Rows start at 399, beside the title bar, and step by 38 down to 19, which leaves room for
    // 11; further entries are not drawn.
    S32 y = PANEL_H - 41;
    for (SUPPORTED_ACCESSORY *p = s_SupportedAccessoryList; p != nullptr && y > 0; p = p->next) {
        if (bIce != FALSE && (p->FourCharId == FCID("IBTR") || p->FourCharId == FCID("IBTD") ||
                              p->FourCharId == FCID("IBTT"))) {
            // Skips before y changes, so a hidden Bluetooth entry leaves no gap.
            continue;
        }
        const G_TEXT name(p->pAccessoryName);
        POINT ptName{x0 + 12, y};
        G_TRUETYPE_vPut(pBitmap, name, &ptName, s_color(35), 17, G_TRUETYPE_STYLE_REGULAR);
        const G_TEXT statusText(p->bConnected != FALSE ? Connected : Unconnected);
        const S32 sw = static_cast<S32>(G_TRUETYPE_u32GetWidth(statusText, 17, G_TRUETYPE_STYLE_BOLD));
        // Right-aligned: the status text ends at 788 whatever its width in the current language.
        POINT status{788 - sw, y};
        G_TRUETYPE_vPut(pBitmap, statusText, &status, s_color(p->bConnected != FALSE ? 241 : 35), 17,
                        G_TRUETYPE_STYLE_BOLD);
        const S32 nw = static_cast<S32>(G_TRUETYPE_u32GetWidth(name, 17, G_TRUETYPE_STYLE_REGULAR));
        POINT a{x0 + 12 + nw + 10, y};
        POINT b{788 - sw - 10, y};
        // The line joins name and status with 10 pixels free at both ends. With x0 = 0, a name 100
        // wide and a status 80 wide it runs from 122 to 698; when the texts leave no room it is
        // omitted.
        if (b.x > a.x) {
            G_LINE_vDraw(pBitmap, s_color(236), &a, &b);
        }
        y -= 38;
    }
    POINT c{x0, 439};
    POINT d{W - 1, 439};
    G_LINE_vDraw(pBitmap, s_color(32), &c, &d);
    POINT e{x0, 0};
    G_LINE_vDraw(pBitmap, s_color(32), &e, &c);
}

void T_ACC_vInit(void)
{
    // Reset here so that a start after a shutdown handles messages again.
    s_bShutDown = FALSE;
    if (H_DATABASE_bUpdateEverythingU32(FCID("TAUX"), M_ACCESSORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Accessory Communications Task Maibox");
    }
    H_ACCPOWER_vPowerOn();
    L_MBOX_DefineSema(M_ACC_REPLY, SEMA_ACC_REPLY);
    DB_DATA_TYPE dbSvac = DB_xU32(FALSE);
    const DB_ATTRIBUTES attrSvac = {D_UNKNOWN, Accessory_Test, DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(FCID("SVAC"), &dbSvac, P_NORMAL, &attrSvac);
    (void)U_VIEW_bRegisterLayer(T_ACC_vDrawInventoryView, DIAGNOSTIC_ACCESSORY_CATALOG, static_cast<LAYER_ID>(0), 0,
                                FCID("SVAC"), FALSE, Notice_Playback, Notice_Simulation, Notice_Simulation);
    (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_SonarView, INFO_ACCESSORY_LAYER,
                                DIAGNOSTIC_ACCESSORY_CATALOG, 0, 0, TRUE, nullptr, nullptr, nullptr);
    // Only the built-in rows are listed at this point; the bus accessories follow with
    // CMD_ID_RUN_SYSTEM.
    T_ACC_vInitSupportedAccessories();
    H_DATABASE_vRegisterForData(FCID("SLNG"), M_ACCESSORY, TRUE, FALSE, FALSE);
    U32 u32Option = 0;
    (void)H_DATABASE_bFetchU32(FCID("SDBO"), &u32Option, nullptr, nullptr);
    s_eDataBoxOption = u32Option;
    H_DATABASE_vRegisterForData(FCID("SDBO"), M_ACCESSORY, TRUE, FALSE, FALSE);
}

// Cmd tells the real type of the message, so the cast is valid only inside its own case. After a
// shutdown, new data and the run command are ignored.
void T_ACC_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        if (s_bDiagnostic != FALSE) {
            (void)H_DATABASE_bUpdateValueBoolean(FCID("SVAC"), s_bSvacBefore, P_NORMAL);
        }
        H_ACCPOWER_vPowerOff();
        s_bShutDown = TRUE;
        break;
    case CMD_ID_NEW_DATA:
        if (s_bShutDown == FALSE) {
            vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        }
        break;
    case CMD_ID_RESET_POS:
        // This must come first: it empties the list, and would discard the bus entries that the
        // next call adds.
        T_ACC_vInitSupportedAccessories();
        T_ACC_vFindAllSupportedAccessories();
        break;
    case CMD_ID_RUN_SYSTEM: {
        if (s_bShutDown != FALSE) {
            break;
        }
        U32 u32State = 0;
        if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) != FALSE &&
            u32State == STATE_DIAGNOSTIC) {
            (void)H_DATABASE_bFetchBoolean(FCID("SVAC"), &s_bSvacBefore, nullptr, nullptr);
            s_bDiagnostic = TRUE;
            (void)H_DATABASE_bUpdateValueBoolean(FCID("SVAC"), TRUE, P_NORMAL);
        }
        T_ACC_vFindAllSupportedAccessories();
        break;
    }
    default:
        break;
    }
}

void T_ACC_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_ACC_vInit();
    for (;;) {
        (void)L_SEMA_Wait(SEMA_MBOX_ACC);
        // The mailbox is emptied completely after each wait, so messages that queued up meanwhile
        // do not depend on a signal of their own.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ACCESSORY); pMsg != nullptr;
             pMsg = L_MBOX_Receive(M_ACCESSORY)) {
            T_ACC_vHandleMessage(pMsg);
            // The block is given back right after handling, so the handler must copy what it wants
            // to keep, as it does with the "SDBO" value.
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}
