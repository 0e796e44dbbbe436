// The PC connection task.
//
// Everything but the draw function runs on this task's thread; the draw
// function (view task) reads single words of the module state without a
// lock.
#include "t_pcc.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "color.h"
#include "error.h"
#include "g_bmp.h"
#include "h_backlight.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_nvram.h"
#include "item_priority.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_mmc.h"
#include "t_nav_data.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_upload.h"
#include "t_nvram.h"
#include "t_pcc_internal.h"
#include "t_uart.h"
#include "u_dialog.h"
#include "u_hex.h"
#include "t_keyboard.h"
#include "u_keyboard.h"
#include "u_link.h"
#include "u_lang.h"
#include "u_reset.h"
#include "u_shutdown.h"
#include "u_uart.h"
#include "u_wstring.h"
#include "version.h"

// Writes in this file whose result is cast away ((void)): unit state and settings keys set around a PC
// connection, at P_NORMAL: a test-mode owner is meant to win.

void T_KEYBOARD_vRestoreFactoryDefaults(void);

namespace {

constexpr U8 PC_PORT = 2;
constexpr U32 DATA_BUFFER_BYTES = 512;
constexpr U32 DATA_MAX_CHARS = DATA_BUFFER_BYTES - 1;
constexpr U32 XMODEM_BLOCK = 1024;
constexpr U32 TRAILER_BYTES = 512;
constexpr U32 ITEM_CHARS = 14; // key, "0x", 8 digits

constexpr const char *UPDATE_IMAGE = "/tmp/corvel_update.bin";
constexpr const char *UPDATE_NAME_FILE = "/tmp/up_fname.txt";
// The navigation stream from the PC is kept here until it is complete.
constexpr const char *NAV_STAGING_DIR = "/tmp/corvel";
constexpr const char *NAV_STAGING_FILE = "/tmp/corvel/pc_nav_in.bin";

const char ACK[] = "#ACK\n\r";
const char NAK[] = "#NAK\n\r";

typedef BOOLEAN (*PC_FUNCTION)(U8 *);

typedef struct tag_COMMAND {
    PC_FUNCTION pFunction;
    U8 u8FunctionCode;
    BOOLEAN bHasData;
} COMMAND;

const COMMAND s_tLookupCommand[] = {
    {T_PCC_bSendAccessories, 'A', FALSE},   {T_PCC_bStartReFlash, 'B', FALSE},
    {T_PCC_bFetchNavNVRAMVer, 'C', FALSE},  {T_PCC_bGetGPSData, 'G', FALSE},
    {T_PCC_bGetNavDataSpace, 'I', FALSE},   {T_PCC_bSendModel, 'M', FALSE},
    {T_PCC_bPersonalize, 'P', TRUE},        {T_PCC_bQuit, 'Q', FALSE},
    {T_PCC_bSendSItems, 'R', TRUE},         {T_PCC_bSendSerialNum, 'S', FALSE},
    {T_PCC_bSendTest, 'T', FALSE},          {T_PCC_bSendVersion, 'V', FALSE},
    {T_PCC_bWipeFlash, 'W', TRUE},          {T_PCC_bSetFastBaudRate, 'b', FALSE},
    {T_PCC_bFetchNavVersions, 'c', FALSE},  {T_PCC_bStartReFlash, 'd', FALSE},
    {T_PCC_bSendGPSData, 'g', TRUE},        {T_PCC_bSetNormalBaudRate, 'n', FALSE},
    {T_PCC_bWriteSettings, 's', TRUE},      {T_PCC_bGetExGPSData, 'E', FALSE},
    {T_PCC_bSendExGPSData, 'e', TRUE},
};
constexpr U8 NO_COMMAND = sizeof s_tLookupCommand / sizeof s_tLookupCommand[0];

typedef struct tag_FOURCHARID_XREF {
    const FOURCHARID id;
    const char *const pName;
    BOOLEAN bFound;
} FOURCHARID_XREF;

constexpr FOURCHARID s_fcidAccessory(int n)
{
    return static_cast<FOURCHARID>('X') | static_cast<FOURCHARID>('X') << 8 |
           static_cast<FOURCHARID>('0' + n / 10) << 16 | static_cast<FOURCHARID>('0' + n % 10) << 24;
}

FOURCHARID_XREF xref[] = {
    {s_fcidAccessory(1), "01", FALSE},  {s_fcidAccessory(2), "02", FALSE},  {s_fcidAccessory(3), "03", FALSE},
    {s_fcidAccessory(4), "04", FALSE},  {s_fcidAccessory(5), "05", FALSE},  {s_fcidAccessory(6), "06", FALSE},
    {s_fcidAccessory(7), "07", FALSE},  {s_fcidAccessory(8), "08", FALSE},  {s_fcidAccessory(9), "09", FALSE},
    {s_fcidAccessory(10), "10", FALSE}, {s_fcidAccessory(11), "11", FALSE}, {s_fcidAccessory(12), "12", FALSE},
    {s_fcidAccessory(13), "13", FALSE}, {s_fcidAccessory(14), "14", FALSE}, {s_fcidAccessory(15), "15", FALSE},
    {s_fcidAccessory(16), "16", FALSE}, {s_fcidAccessory(17), "17", FALSE}, {s_fcidAccessory(18), "18", FALSE},
    {s_fcidAccessory(19), "19", FALSE}, {s_fcidAccessory(20), "20", FALSE}, {s_fcidAccessory(21), "21", FALSE},
    {s_fcidAccessory(22), "22", FALSE}, {s_fcidAccessory(23), "23", FALSE}, {s_fcidAccessory(24), "24", FALSE},
    {s_fcidAccessory(25), "25", FALSE}, {s_fcidAccessory(26), "26", FALSE}, {s_fcidAccessory(27), "27", FALSE},
    {s_fcidAccessory(28), "28", FALSE}, {s_fcidAccessory(29), "29", FALSE}, {s_fcidAccessory(30), "30", FALSE},
};
static_assert(sizeof xref / sizeof xref[0] == 30);

// Module state (see the header's description of the view).
// The warning and the update state are set by the PC-link task and read by
// the view task's draw of the PC-connect layer: atomic (the version is
// stored before the state that shows it).
std::atomic<BOOLEAN> s_bShowWarningWindow{FALSE};
std::atomic<PCC_UPDATE> s_eUpdateState{PCC_UPDATE_NONE};
char s_cMessage[600] = {};
std::atomic<S32> s_u32NewVersion{0};
U32 s_u32PreviousSystemState = 0;
BOOLEAN s_bFirstOn = TRUE;
// Whether the connection holds the keys and its view (the PC-link task
// only). The mode is entered again by a run-system notice that comes while
// the state reads "PC connect" (a PC heard in the start-up's last moments):
// registered twice, the keys would keep one registration past the exit,
// and every key would go on to this task, which ignores it.
bool s_bModeHeld = false;
S32 s_nLightIndex = 0;
S32 s_nBacklight = DISPLAY_BACKLIGHT_LOW;

U_LINK_RECEIVER s_rx;

// The image being received passed the largest image: the rest of it is not
// staged and it is not installed (the PC link's thread only).
bool s_bImageRefused = false;

SEMA s_aWaitList[5] = {SEMA_MBOX_PCC, SEMA_PC_CONNECT, 0, 0, 0};

// ---- The unit's own services.

void s_vShiftBaudrate(U32 u32Rate)
{
    U32 u32Mbox = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("TURT"), &u32Mbox, &bValid, nullptr) || !bValid) {
        return;
    }
    auto *pMsg = static_cast<MSG_CHANGE_BAUD_RATE *>(H_MEMORY_pvMalloc(sizeof(MSG_CHANGE_BAUD_RATE)));
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->Header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
    pMsg->baud_rate = u32Rate;
    pMsg->uart = PC_PORT;
    // A send that failed leaves the block here and nothing to wait for: the
    // rate stays as it is.
    const S32 s32Sent = L_MBOX_SendWait(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT);
    H_MEMORY_vFree(pMsg);
    if (s32Sent != lsSUCCESS) {
        log_me("PCC: the rate change to %u could not be sent (%d)", static_cast<unsigned>(u32Rate),
               static_cast<int>(s32Sent));
        return;
    }
    usleep(2000);
}

[[noreturn]] void s_vWipe(WHAT_2_KILL eWhat)
{
    static const FOURCHARID s_aKeep[] = {FCID("TPCC"), FCID("TVUE"), FCID("TDSP"), 0};
    (void)U_SHUTDOWN_vShutdown(s_aKeep);
    // The settings go, the unit's identity stays, as a factory reset keeps
    // it: a PC program must not leave a finished unit in burn-in.
    if ((eWhat == KILL_NVR || eWhat == KILL_ALL) &&
        H_NVRAM_bScratchKeepingIdentity(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2) == FALSE) {
        log_me("PCC: the stored settings could not be erased");
    }
    if (eWhat == KILL_NAV || eWhat == KILL_ALL) {
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
    }
    U_RESET_vReset(0, 0);
}

void s_vWipeService(WHAT_2_KILL eWhat)
{
    s_vWipe(eWhat);
}

[[noreturn]] void s_vEndForUpdate()
{
    H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_MAX);
    sleep(1);
    static const FOURCHARID s_aKeep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
    (void)U_SHUTDOWN_vShutdown(s_aKeep);
    lm_exit(__FILE__, __LINE__, 30);
}

void s_vEndForUpdateService()
{
    s_vEndForUpdate();
}

void s_vPause(U32 u32Ms)
{
    usleep(u32Ms * 1000);
}

const PCC_SERVICES s_sUnitServices = {
    .pfnSend = U_LINK_vSendPort2,                  // answer bytes to port 2
    .pfnReceive = U_XMODEM_bReceive,               // an XMODEM receive
    .pfnTransmit = U_XMODEM_bTransmit,             // an XMODEM send
    .pfnShiftBaudRate = s_vShiftBaudrate,          // port 2 to a rate
    .pfnWipe = s_vWipeService,                     // erase, then end the process
    .pfnEndForUpdate = s_vEndForUpdateService,     // end the process for an accepted image
    .pfnPause = s_vPause,                          // wait the milliseconds
    .pfnReceiveChecked = U_XMODEM_bReceiveChecked, // a receive whose blocks are judged first
};
const PCC_SERVICES *s_pServices = &s_sUnitServices;

// ---- Answers.

void s_vSend(const char *pc, U32 u32Count)
{
    s_pServices->pfnSend(reinterpret_cast<const U8 *>(pc), u32Count);
}

void s_vSendText(const char *pc)
{
    s_vSend(pc, static_cast<U32>(std::strlen(pc)));
}

void s_vSendLine(const std::string &s)
{
    const std::string sLine = "#" + s + "\r\n";
    s_vSend(sLine.data(), static_cast<U32>(sLine.size()));
}

// "SLNG0x00000003".
std::string s_sItem(FOURCHARID fcid, U32 u32Value)
{
    char ac[ITEM_CHARS + 1];
    std::snprintf(ac, sizeof ac, "%c%c%c%c0x%08X", static_cast<char>(fcid & 0xFF), static_cast<char>(fcid >> 8 & 0xFF),
                  static_cast<char>(fcid >> 16 & 0xFF), static_cast<char>(fcid >> 24 & 0xFF),
                  static_cast<unsigned>(u32Value));
    return std::string(ac, ITEM_CHARS);
}

bool s_bItemOf(FOURCHARID fcid, std::string *ps)
{
    DB_DATA_TYPE value{};
    if (H_DATABASE_bFetch(fcid, &value, nullptr, nullptr) == FALSE) {
        return false;
    }
    *ps = s_sItem(fcid, value.u32Val);
    return true;
}

// Every key beginning with cFirst, as items joined by ','.
std::string s_sItemsBeginningWith(BYTE cFirst)
{
    std::string s;
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = cFirst;
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        if (!s.empty()) {
            s += ',';
        }
        s += s_sItem(control.id, control.data.u32Val);
    }
    return s;
}

bool s_bMapped(const char *pcPath, char (&acOut)[PLATFORM_MAX_PATH])
{
    return PLATFORM_bMapPath(pcPath, acOut, sizeof acOut) != FALSE;
}

// A fresh file only this process can read: whatever stood at the name
// (a file, a link planted there) is removed first, and the create refuses
// to follow a link or reuse a name that reappeared meanwhile.
FILE *s_pOpenFresh(const char *pcPath)
{
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bMapped(pcPath, acPath)) {
        return nullptr;
    }
    (void)unlink(acPath);
    const int nFd = open(acPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nFd < 0) {
        log_me("PCC: cannot create %s: %s", pcPath, std::strerror(errno));
        return nullptr;
    }
    FILE *pFile = fdopen(nFd, "w+");
    if (pFile == nullptr) {
        close(nFd);
    }
    return pFile;
}

// ---- PC-connect mode.

void s_vSetStatePCConnect()
{
    if (s_bFirstOn) {
        U32 u32State = 0;
        (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
        s_u32PreviousSystemState = u32State;
        s_bFirstOn = FALSE;
    }
}

void s_vRxInWaitList(bool bIn)
{
    s_aWaitList[2] = bIn ? SEMA_QUEUE_RX2 : 0;
}

} // namespace

void T_PCC_vExitPCConnectMode()
{
    if (s_u32PreviousSystemState == STATE_PC_CONNECT) {
        return;
    }
    // A connection that began during the start-up ended the start-up (the
    // tasks were released into the PC-connect state): there is no start-up
    // to go back to, and the unit runs normally.
    const U32 u32Back = s_u32PreviousSystemState == STATE_STARTUP ? static_cast<U32>(STATE_NORMAL_RUN)
                                                                  : s_u32PreviousSystemState;
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), u32Back, P_NORMAL);
    s_bFirstOn = TRUE;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SVPC"), FALSE, P_NORMAL);
    (void)U_VIEW_bUnRegisterLayer(PC_CONNECT_VIEW);
    (void)U_KEYBOARD_bUnregisterKeys(M_PCCOM, 0xFFFE);
    s_bModeHeld = false;
    (void)U_UART_bReleaseChannel(PC_PORT, TRUE);
    L_SEMA_Signal(SEMA_CLEAR_ALARMS);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    s_vRxInWaitList(false);
    T_PCC_vResetReceiver();
}

namespace {

void s_vHandleMailbox()
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PCCOM)) {
        if (pMsg->Cmd == CMD_ID_KEY_CHANGE) {
            // Every key but power belongs to the connection and does nothing.
            L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        } else if (pMsg->Cmd == CMD_ID_RUN_SYSTEM) {
            U32 u32State = 0;
            if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) && u32State == STATE_PC_CONNECT) {
                T_PCC_vSetPCConnectMode();
                s_vRxInWaitList(true);
            }
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}

void s_vStep(U8 u8, BOOLEAN *pbResult);

void s_vHandleReceiveQueue()
{
    BOOLEAN bResult = TRUE;
    U16 u16Element = 0;
    while (L_QUEUE_Get(Q_RECEIVE_UART2, &u16Element) == 0) {
        s_vStep(static_cast<U8>(u16Element & 0xFF), &bResult);
    }
    if (bResult == FALSE) {
        T_PCC_vExitPCConnectMode();
    }
}

// ---- The receiver.

void s_vRunData()
{
    U8 *pBuffer = U_LINK_pu8TakeBuffer(&s_rx);
    (void)s_tLookupCommand[s_rx.command].pFunction(pBuffer);
    H_MEMORY_vFree(pBuffer);
}

// *pbResult: set TRUE by a data character, to the handler's result by a
// command without data; other steps leave it.
void s_vStep(U8 u8, BOOLEAN *pbResult)
{
    const bool bLineEnd = u8 == '\r' || u8 == '\n';
    switch (s_rx.state) {
    case RX_WAIT_PREFIX:
        if (u8 == '#') {
            s_rx.state = RX_WAIT_COMMAND;
        }
        return;
    case RX_WAIT_COMMAND:
        s_rx.command = U_LINK_u8FetchCommand(s_tLookupCommand, u8);
        if (s_rx.command == NO_COMMAND) {
            s_vSendText(NAK);
            s_rx.state = RX_WAIT_PREFIX;
        } else if (s_tLookupCommand[s_rx.command].bHasData) {
            s_rx.pBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(DATA_BUFFER_BYTES));
            s_rx.pBuffer[0] = 0;
            s_rx.u32Length = 0;
            s_rx.state = RX_WAIT_DATA;
        } else {
            s_rx.state = RX_WAIT_CR;
        }
        return;
    case RX_WAIT_DATA:
        if (U_LINK_bTakeData(&s_rx, u8, DATA_MAX_CHARS)) {
            s_vRunData();
        }
        *pbResult = TRUE;
        return;
    case RX_WAIT_CR:
        s_rx.state = RX_WAIT_PREFIX;
        if (bLineEnd) {
            *pbResult = s_tLookupCommand[s_rx.command].pFunction(nullptr);
        }
        return;
    }
}

// ---- XMODEM block functions.

// A navigation stream on its way in: written to the staging file and judged
// block by block, so that a stream the store would not take whole is refused
// before it replaces anything, and as soon as it shows (a PC sending
// megabytes of something else is stopped at its first block).
struct NAV_STAGING {
    FILE *pFile;
    NAV_UPLOAD_CHECK *pCheck; // on the heap: it keeps the stream's slot links
    bool bSound;              // nothing so far the store would not take
    int nWriteError;          // errno of a failed staging write; 0 none
};

void s_vStageBlock(U32 u32Count, U8 *pu8Buffer, void *pParam)
{
    auto *pStaging = static_cast<NAV_STAGING *>(pParam);
    if (u32Count == 0 || pu8Buffer == nullptr || pStaging == nullptr || pStaging->nWriteError != 0) {
        return;
    }
    errno = 0;
    if (std::fwrite(pu8Buffer, 1, u32Count, pStaging->pFile) != u32Count) {
        pStaging->nWriteError = errno != 0 ? errno : EIO;
        return;
    }
    if (pStaging->bSound) {
        pStaging->bSound = T_NAV_TWR_bUploadBytes(pStaging->pCheck, pu8Buffer, u32Count) != FALSE;
    }
}

BOOLEAN s_bCheckStaging(BOOLEAN bEnd, void *pParam)
{
    auto *pStaging = static_cast<NAV_STAGING *>(pParam);
    if (bEnd && pStaging->nWriteError == 0 && std::fflush(pStaging->pFile) != 0) {
        pStaging->nWriteError = errno != 0 ? errno : EIO;
    }
    if (bEnd && pStaging->nWriteError == 0 && pStaging->bSound) {
        pStaging->bSound = T_NAV_TWR_bUploadEnd(pStaging->pCheck, T_NAV_TWR_bStoreHoldsItems()) != FALSE;
    }
    return pStaging->nWriteError == 0 && pStaging->bSound ? TRUE : FALSE;
}

void s_vLogRefusal(const NAV_STAGING &staging)
{
    const NAV_UPLOAD_CHECK &u = *staging.pCheck;
    const NAV_DATA_CHECK &c = u.data;
    if (staging.nWriteError != 0) {
        log_me("PCC: navigation stream refused, the staging write failed (%s); the items are kept",
               std::strerror(staging.nWriteError));
    } else if (!staging.bSound) {
        log_me("PCC: navigation stream refused (%u bytes, %u data, %u records whole, %u not taken, %u invalid "
               "headers, %u cut, %u with links to nothing, %u tracks leaving their box, %u trees broken, %u items, "
               "longest store %u bytes); the items are kept",
               static_cast<unsigned>(c.u32Bytes), static_cast<unsigned>(u.u32Data),
               static_cast<unsigned>(c.u32Records), static_cast<unsigned>(c.u32Refused),
               static_cast<unsigned>(c.reader.u32Invalid), static_cast<unsigned>(c.u32Cut),
               static_cast<unsigned>(u.u32BadLinks), static_cast<unsigned>(u.u32BadTracks),
               static_cast<unsigned>(u.u32BadTree), static_cast<unsigned>(u.u32Items),
               static_cast<unsigned>(NAV_DATA_STREAM_MAX));
    } else {
        log_me("PCC: navigation transfer incomplete, the items are kept");
    }
}

// The staged stream into the store, segment by segment.
void s_vReplaceNavItems(FILE *pFile, U8 *pu8Buffer)
{
    std::rewind(pFile);
    T_NAV_DATA_vSaveBufferInit();
    for (;;) {
        // The store reads whole segments: a short last one is padded as
        // the line pads its last block.
        std::memset(pu8Buffer, 0x1A, XMODEM_BLOCK);
        const size_t uRead = std::fread(pu8Buffer, 1, XMODEM_BLOCK, pFile);
        if (uRead == 0) {
            break;
        }
        T_NAV_DATA_vSaveBufferSegment(static_cast<U32>(uRead), pu8Buffer, nullptr);
    }
    if (T_NAV_DATA_bSaveBufferSucceeded() == FALSE) {
        log_me("PCC: the navigation stream held records that were thrown away");
    }
    // In the receive's batch: what the received tree does not hold is filed
    // under its root before the files are committed, never deleted at the
    // next start.
    T_NAV_TWR_vFileUploadInNoGroup();
    T_NAV_DATA_vSaveBufferFree();
}

void s_vReceiveNavItems()
{
    s_vSendText(ACK);
    char acDir[PLATFORM_MAX_PATH];
    if (s_bMapped(NAV_STAGING_DIR, acDir)) {
        (void)mkdir(acDir, 0700);
    }
    NAV_STAGING staging{};
    staging.pFile = s_pOpenFresh(NAV_STAGING_FILE);
    staging.bSound = true;
    auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMalloc(XMODEM_BLOCK));
    auto *pu8Record = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_RECORD_MAX));
    auto *pu8Second = static_cast<U8 *>(H_MEMORY_pvMalloc(NAV_DATA_RECORD_MAX));
    staging.pCheck = static_cast<NAV_UPLOAD_CHECK *>(H_MEMORY_pvMalloc(sizeof(NAV_UPLOAD_CHECK)));
    if (staging.pFile == nullptr || pu8Record == nullptr || pu8Second == nullptr || staging.pCheck == nullptr) {
        // Nowhere to keep the stream: refuse it rather than lose the items.
        U_XMODEM_vAbortReceive();
    } else {
        T_NAV_TWR_vUploadBegin(staging.pCheck, pu8Record, pu8Second);
        S32 s32Size = XMODEM_BLOCK;
        const BOOLEAN bTaken =
            s_pServices->pfnReceiveChecked(PC_PORT, pu8Buffer, &s32Size, s_vStageBlock, s_bCheckStaging, &staging);
        if (!bTaken) {
            s_vLogRefusal(staging);
        }
        // The judgement's buffers go back before the store takes its own.
        H_MEMORY_vFree(staging.pCheck);
        H_MEMORY_vFree(pu8Second);
        H_MEMORY_vFree(pu8Record);
        staging.pCheck = nullptr;
        pu8Second = pu8Record = nullptr;
        if (bTaken) {
            s_vReplaceNavItems(staging.pFile, pu8Buffer);
        }
    }
    H_MEMORY_vFree(staging.pCheck);
    H_MEMORY_vFree(pu8Second);
    H_MEMORY_vFree(pu8Record);
    if (staging.pFile != nullptr) {
        std::fclose(staging.pFile);
        char acPath[PLATFORM_MAX_PATH];
        if (s_bMapped(NAV_STAGING_FILE, acPath)) {
            (void)unlink(acPath);
        }
    }
    H_MEMORY_vFree(pu8Buffer);
}

void s_vSendNavItems(TRANSMIT_BLOCK_FUNCTION *pfnFill)
{
    s_vSendText(ACK);
    auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMalloc(XMODEM_BLOCK));
    T_NAV_DATA_vFillBufferInit();
    if (s_pServices->pfnTransmit(PC_PORT, pu8Buffer, XMODEM_BLOCK, pfnFill, nullptr) == FALSE) {
        // The fill lets go of the store only when it has delivered its
        // last segment; a transfer that ended earlier must end it here.
        T_NAV_DATA_vFillBufferAbort();
    }
    H_MEMORY_vFree(pu8Buffer);
}

// The running version in thousandths (2.110 gives 2110).
U32 s_u32RunningVersion()
{
    const VERSION_INFO *pInfo = VERSION_pversion_infoGetCurrentVersion();
    if (pInfo == nullptr) {
        return 0;
    }
    char ac[sizeof pInfo->version + 1] = {};
    std::memcpy(ac, pInfo->version, sizeof pInfo->version);
    return static_cast<U32>(std::strtod(ac, nullptr) * 1000.0 + 0.5);
}

bool s_bWriteNameFile()
{
    FILE *pFile = s_pOpenFresh(UPDATE_NAME_FILE);
    if (pFile == nullptr) {
        return false;
    }
    if (std::fprintf(pFile, "%s", UPDATE_IMAGE) < 0) {
        std::perror("fprintf failed:");
    }
    if (std::fflush(pFile) != 0) {
        std::perror("fflush failed:");
    }
    if (std::fclose(pFile) != 0) {
        std::perror("fclose failed:");
    }
    return true;
}

void s_vReFlash()
{
    FILE *pFile = s_pOpenFresh(UPDATE_IMAGE);
    if (pFile == nullptr) {
        return;
    }
    auto *pu8Buffer = static_cast<U8 *>(H_MEMORY_pvMalloc(XMODEM_BLOCK));
    s_pServices->pfnShiftBaudRate(115200);
    s_vSendText(ACK);
    s_eUpdateState = PCC_UPDATE_DOWNLOAD;
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    S32 s32Size = XMODEM_BLOCK;
    s_bImageRefused = false;
    const BOOLEAN bReceived = s_pServices->pfnReceive(PC_PORT, pu8Buffer, &s32Size, T_PCC_vSaveXmodemBlock, pFile) &&
                              !s_bImageRefused;
    char acTrailer[TRAILER_BYTES] = {};
    bool bTrailer = false;
    if (bReceived) {
        bTrailer = std::fseek(pFile, -static_cast<long>(TRAILER_BYTES), SEEK_END) == 0 &&
                   std::fread(acTrailer, 1, TRAILER_BYTES, pFile) == TRAILER_BYTES;
    }
    std::fclose(pFile);
    H_MEMORY_vFree(pu8Buffer);
    if (!bReceived) {
        char acStaged[PLATFORM_MAX_PATH];
        if (s_bMapped(UPDATE_IMAGE, acStaged)) {
            (void)unlink(acStaged); // gives the RAM back
        }
        if (!s_bImageRefused) {
            log_me("PCC: software image transfer incomplete, nothing changed");
        }
        s_eUpdateState = PCC_UPDATE_NONE;
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    U32 u32Version = 0;
    const char *pcWhy = "the image is shorter than its trailer";
    if (!bTrailer || T_PCC_bCheckImageTrailer(acTrailer, &u32Version, &pcWhy) == FALSE) {
        // A refused image changes nothing: the settings stay as they are.
        log_me("PCC: software image refused: %s", pcWhy);
        s_eUpdateState = PCC_UPDATE_NONE;
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
    T_KEYBOARD_vRestoreFactoryDefaults();
    s_u32NewVersion = static_cast<S32>(u32Version);
    s_eUpdateState = PCC_UPDATE_REFLASH;
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    (void)s_bWriteNameFile();
    s_pServices->pfnEndForUpdate();
}

} // namespace

// ---- Seams.

void T_PCC_vSetServices(const PCC_SERVICES *pServices)
{
    s_pServices = pServices != nullptr ? pServices : &s_sUnitServices;
}

BOOLEAN T_PCC_bHandleBytes(const U8 *pu8Data, U32 u32Count)
{
    BOOLEAN bResult = TRUE;
    for (U32 i = 0; i < u32Count; ++i) {
        s_vStep(pu8Data[i], &bResult);
    }
    return bResult;
}

void T_PCC_vResetReceiver()
{
    if (s_rx.pBuffer != nullptr) {
        H_MEMORY_vFree(s_rx.pBuffer);
        s_rx.pBuffer = nullptr;
    }
    s_rx.state = RX_WAIT_PREFIX;
}

BOOLEAN T_PCC_bCheckImageTrailer(const char *pcTrailer, U32 *pu32Version, const char **ppcWhy)
{
    if (T_MMC_bVerifyNewCodeModel(pcTrailer) == FALSE) {
        *ppcWhy = "it is not for this model";
        return FALSE;
    }
    const U32 u32Version = T_MMC_u32FetchNewCodeVersion(pcTrailer);
    // A version too long for 32 bits reads as all ones: no version either.
    if (u32Version == 0 || u32Version == 0xFFFFFFFFU) {
        *ppcWhy = "it names no version";
        return FALSE;
    }
    if (u32Version == s_u32RunningVersion()) {
        *ppcWhy = "it is the version running";
        return FALSE;
    }
    *pu32Version = u32Version;
    return TRUE;
}

void T_PCC_vTrimImage(FILE *pFile)
{
    if (std::fseek(pFile, 0, SEEK_END) != 0) {
        return;
    }
    const long lSize = std::ftell(pFile);
    if (lSize <= 0) {
        return;
    }
    const long lLook = lSize < static_cast<long>(XMODEM_BLOCK) ? lSize : static_cast<long>(XMODEM_BLOCK);
    auto *pu8Scratch = static_cast<U8 *>(H_MEMORY_pvMalloc(XMODEM_BLOCK));
    long lCut = 0;
    if (std::fseek(pFile, lSize - lLook, SEEK_SET) == 0 &&
        std::fread(pu8Scratch, 1, static_cast<size_t>(lLook), pFile) == static_cast<size_t>(lLook)) {
        const U8 u8Last = pu8Scratch[lLook - 1];
        if (u8Last == 0x1A || u8Last == 0xFF) {
            while (lCut < lLook && pu8Scratch[lLook - 1 - lCut] == u8Last) {
                ++lCut;
            }
        }
    }
    H_MEMORY_vFree(pu8Scratch);
    (void)std::fflush(pFile);
    (void)std::fseek(pFile, lSize - lCut, SEEK_SET);
    if (ftruncate(fileno(pFile), std::ftell(pFile)) != 0) {
        log_me("PCC: cannot trim the image: %s", std::strerror(errno));
    }
}

// ---- Task.

void T_PCC_vSaveXmodemBlock(U32 u32Count, U8 *pu8Buffer, void *pParam)
{
    auto *pFile = static_cast<FILE *>(pParam);
    if (pFile == nullptr || s_bImageRefused) {
        return;
    }
    if (u32Count > 0) {
        // Staged in RAM on the board: an image longer than the largest one
        // is refused the moment it passes the limit, and the PC is told
        // (the transfer is cancelled).
        const long lStaged = std::ftell(pFile);
        if (lStaged < 0 || static_cast<U64>(lStaged) + u32Count > T_PCC_MAX_IMAGE_BYTES) {
            log_me("PCC: software image refused: longer than %u bytes", T_PCC_MAX_IMAGE_BYTES);
            s_bImageRefused = true;
            U_XMODEM_vAbortReceive();
            return;
        }
        (void)std::fwrite(pu8Buffer, 1, u32Count, pFile);
        return;
    }
    T_PCC_vTrimImage(pFile);
}

void T_PCC_vSetPCConnectMode()
{
    s_vSetStatePCConnect();
    // Under the port's talk lock, before the first answer: the NMEA task's
    // poll of the port goes out before it or not at all.
    U_UART_vLockTalk();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_PC_CONNECT, P_NORMAL);
    U_UART_vUnlockTalk();
    if (!s_bModeHeld) {
        (void)U_KEYBOARD_bRegisterKeys(M_PCCOM, 0xFFFE, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_PC_CONNECT);
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SVPC"), TRUE, P_NORMAL, D_UNKNOWN, PC_Connect, DB_TIMEOUT_NEVER);
    H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_LOW);
    if (!s_bModeHeld) {
        (void)U_VIEW_bRegisterLayer(T_PCC_vDrawScreen, PC_CONNECT_VIEW, USED_BY_NONE, 0, FCID("SVPC"), TRUE, nullptr,
                                    nullptr, nullptr);
    }
    s_bModeHeld = true;
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), PC_CONNECT_VIEW,
                                     s_u32PreviousSystemState == STATE_PC_CONNECT ? P_TESTMODE : P_NORMAL);
    // A stronger owner of the view keeps the PC-connect view off the screen.
    S32 s32View = NO_VIEW_PRIORITY;
    (void)H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
    log_me("PCC: PC connect from state %u, view %d", s_u32PreviousSystemState, static_cast<int>(s32View));
    if (H_DATABASE_bFetch(FCID("CGRP"), nullptr, nullptr, nullptr) == FALSE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("CGRP"), 0, P_NORMAL);
    }
    s_bShowWarningWindow = FALSE;
    L_SEMA_Signal(SEMA_CLEAR_ALARMS);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_PCC_vDrawScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const int nLanguage = nCurrentLanguage();
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[35]);
    U_DIALOG_vDrawDialogGenericNotification(pBitmap, PC_Connect);
    if (s_bShowWarningWindow.load() != FALSE) {
        if (s_nLightIndex > 9) {
            s_nLightIndex = DISPLAY_BACKLIGHT_LOW;
        }
        H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(s_nLightIndex));
        ++s_nLightIndex;
        U_DIALOG_vDrawDialogGenericNotification(pBitmap, PC_Upgrade_Warning);
    }
    const PCC_UPDATE eState = s_eUpdateState;
    if (eState == PCC_UPDATE_DOWNLOAD || eState == PCC_UPDATE_REFLASH) {
        if (++s_nBacklight > DISPLAY_BACKLIGHT_MAX) {
            s_nBacklight = DISPLAY_BACKLIGHT_LOW;
        }
        H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(s_nBacklight));
    }
    if (eState == PCC_UPDATE_DOWNLOAD) {
        U_DIALOG_vDrawDialogGenericNotification(pBitmap, Software_Downloading);
    } else if (eState == PCC_UPDATE_REFLASH) {
        char acVersion[16];
        const S32 s32Version = s_u32NewVersion;
        std::snprintf(acVersion, sizeof acVersion, "%1d.%03d", static_cast<int>(s32Version / 1000),
                      static_cast<int>(s32Version % 1000));
        if (U_WSTRING_bIsUnicodeLanguage()) {
            const char *apcArgs[1] = {acVersion};
            U_WSTRING_vReplaceCrossHatchWithNString(Updating_Flash[nLanguage], s_cMessage, apcArgs, 1, TRUE, FALSE);
        } else {
            std::snprintf(s_cMessage, sizeof s_cMessage, "%s", Updating_Flash[nLanguage]);
            if (char *pcHash = std::strchr(s_cMessage, '#')) {
                const size_t uRoom = sizeof s_cMessage - static_cast<size_t>(pcHash - s_cMessage) - 1;
                std::memcpy(pcHash, acVersion, std::min<size_t>(5, uRoom));
            }
        }
        U_DIALOG_vDrawDialogGenericNotification(pBitmap, G_TEXT::InForm(s_cMessage)); // the language text filled in
    } else if (s_nBacklight != DISPLAY_BACKLIGHT_LOW) {
        s_nBacklight = DISPLAY_BACKLIGHT_LOW;
        H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_LOW);
    }
}

void T_PCC_vRestoreFactoryDefaults()
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_PCC_vSendResetMessages();
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_PCC_vSendResetMessages()
{
    T_KEYBOARD_vSendResetMessages();
}

void T_PCC_vMain()
{
    L_TASK_LOG_ENTRY();
    s_bShowWarningWindow = FALSE;
    if (H_DATABASE_bUpdateEverythingU32(FCID("TPCC"), M_PCCOM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the PC Connect Task Maibox");
    }
    (void)U_UART_bRegisterForChannel(PC_PORT, '#', SEMA_PC_CONNECT);
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_PCC) {
            s_vHandleMailbox();
        } else if (s32Sema == SEMA_PC_CONNECT) {
            s_vRxInWaitList(true);
            T_PCC_vSetPCConnectMode();
        } else if (s32Sema == SEMA_QUEUE_RX2) {
            s_vHandleReceiveQueue();
        }
    }
}

// ---- Commands.

BOOLEAN T_PCC_bSendAccessories(U8 *)
{
    for (FOURCHARID_XREF &row : xref) {
        row.bFound = FALSE;
    }
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = 'X';
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        for (FOURCHARID_XREF &row : xref) {
            if (row.id == control.id) {
                row.bFound = TRUE;
            }
        }
    }
    std::string s;
    for (const FOURCHARID_XREF &row : xref) {
        if (row.bFound) {
            s += s.empty() ? "" : ",";
            s += row.pName;
        }
    }
    if (s.empty()) {
        s_vSendText(NAK);
    } else {
        s_vSendLine(s);
    }
    return TRUE;
}

BOOLEAN T_PCC_bStartReFlash(U8 *)
{
    s_vReFlash();
    return TRUE;
}

BOOLEAN T_PCC_bFetchNavNVRAMVer(U8 *)
{
    s_vSendLine("2");
    return TRUE;
}

BOOLEAN T_PCC_bFetchNavVersions(U8 *)
{
    s_vSendLine("3,3,3");
    return TRUE;
}

BOOLEAN T_PCC_bSendTest(U8 *)
{
    s_vSendLine("1234567890");
    return TRUE;
}

BOOLEAN T_PCC_bGetNavDataSpace(U8 *)
{
    U32 u32Routes = 0;
    U32 u32Tracks = 0;
    U16 au16Indexes[64];
    T_NAV_vGetRoutes(&u32Routes, au16Indexes);
    T_NAV_vGetTracks(&u32Tracks, au16Indexes);
    char ac[96];
    std::snprintf(ac, sizeof ac, "W:%d/%d,G:%d/%d,R:%d/%d,T:%d/%d", static_cast<int>(T_NAV_TWR_nGetWaypointCount()),
                  3000, static_cast<int>(T_NAV_TWR_nGetGroupVisibleCount()),
                  static_cast<int>(T_NAV_TWR_nGetGroupTotalCount()), static_cast<int>(u32Routes), 50,
                  static_cast<int>(u32Tracks), 50);
    s_vSendLine(ac);
    return TRUE;
}

BOOLEAN T_PCC_bSendModel(U8 *)
{
    U32 u32Model = 0;
    if (H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr) == FALSE) {
        s_vSendText(NAK);
        return TRUE;
    }
    char ac[12];
    std::snprintf(ac, sizeof ac, "%08X", static_cast<unsigned>(u32Model));
    s_vSendLine(ac);
    return TRUE;
}

BOOLEAN T_PCC_bSendSerialNum(U8 *)
{
    static const FOURCHARID s_aIdentity[] = {FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SENB"),
                                             FCID("SENU"), FCID("SETB"), FCID("SMDL"), FCID("SIMT")};
    s_vSendText("#");
    std::string s;
    for (FOURCHARID fcid : s_aIdentity) {
        std::string sItem;
        if (s_bItemOf(fcid, &sItem)) {
            s += s.empty() ? "" : ",";
            s += sItem;
        }
    }
    if (s.empty()) {
        s_vSendText(NAK);
    } else {
        s += "\r\n";
        s_vSend(s.data(), static_cast<U32>(s.size()));
    }
    return TRUE;
}

BOOLEAN T_PCC_bSendVersion(U8 *)
{
    const VERSION_INFO *pInfo = VERSION_pversion_infoGetCurrentVersion();
    VERSION_INFO empty{};
    if (pInfo == nullptr) {
        pInfo = &empty;
    }
    auto field = [](const char *pc, size_t uSize) { return std::string(pc, strnlen(pc, uSize)); };
    s_vSendLine("Ver." + field(pInfo->version, sizeof pInfo->version) + ";Dat." + field(pInfo->date, sizeof pInfo->date) +
                ";Rev." + field(pInfo->rev, sizeof pInfo->rev) + ";Spd." + field(pInfo->speed, sizeof pInfo->speed));
    return TRUE;
}

BOOLEAN T_PCC_bSendSItems(U8 *pu8Buffer)
{
    if (pu8Buffer != nullptr && pu8Buffer[0] != 0) {
        U8 au8Key[4] = {};
        std::memcpy(au8Key, pu8Buffer, strnlen(reinterpret_cast<char *>(pu8Buffer), 4));
        std::string sItem;
        if (s_bItemOf(U_LINK_fcidOf(au8Key), &sItem)) {
            s_vSendLine(sItem);
        } else {
            s_vSendText(NAK);
        }
        return TRUE;
    }
    const std::string s = s_sItemsBeginningWith('S');
    if (s.empty()) {
        s_vSendText(NAK);
    } else {
        s_vSendLine(s);
    }
    return TRUE;
}

BOOLEAN T_PCC_bWriteSettings(U8 *pu8Buffer)
{
    const size_t uLength = pu8Buffer != nullptr ? std::strlen(reinterpret_cast<char *>(pu8Buffer)) : 0;
    if (uLength == 0 || uLength == 4) {
        return T_PCC_bSendSItems(pu8Buffer);
    }
    size_t uPos = 0;
    while (uLength - uPos >= ITEM_CHARS) {
        const U8 *pItem = pu8Buffer + uPos;
        const FOURCHARID fcid = U_LINK_fcidOf(pItem);
        U8 au8Value[4];
        U_HEX_v2Hex(pItem + 6, au8Value, 4);
        const U32 u32Value = static_cast<U32>(au8Value[0]) << 24 | static_cast<U32>(au8Value[1]) << 16 |
                             static_cast<U32>(au8Value[2]) << 8 | au8Value[3];
        // Only the user's settings: the identity, the system's state and
        // keys no setting uses are refused (each would be kept across a
        // restart, and brick the unit or be taken for damage there), and so
        // is a value that is not "0x" and 8 hexadecimal digits.
        bool bHex = pItem[4] == '0' && (pItem[5] == 'x' || pItem[5] == 'X');
        for (size_t i = 6; i < ITEM_CHARS; ++i) {
            bHex = bHex && std::isxdigit(pItem[i]) != 0;
        }
        bool bTaken = false;
        if (bHex && U_LINK_bPCMayWriteValue(fcid, u32Value) != FALSE) {
            bTaken = H_DATABASE_bUpdateValueU32(fcid, u32Value, P_NORMAL) == FALSE;
        }
        s_vSendText(bTaken ? ACK : NAK);
        uPos += ITEM_CHARS;
        if (uPos < uLength && pu8Buffer[uPos] == ',') {
            ++uPos;
        }
    }
    // The rest of a line too short for an item is answered too: a PC
    // program that sent a cut value must not take the silence for consent.
    // (A line longer than the buffer was cut by it, not by the PC: what it
    // held past the buffer is dropped with its cut item, as before.)
    if (uPos < uLength && uLength < DATA_MAX_CHARS) {
        s_vSendText(NAK);
    }
    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    return TRUE;
}

BOOLEAN T_PCC_bPersonalize(U8 *pu8Buffer)
{
    U32 u32Mbox = 0;
    if (H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr) == FALSE) {
        s_vSendText(NAK);
        return TRUE;
    }
    const bool bWrite = pu8Buffer != nullptr && pu8Buffer[0] != 0;
    PERSONALIZATION_DATA_BLOCK block{};
    if (bWrite) {
        std::memcpy(&block, pu8Buffer, strnlen(reinterpret_cast<char *>(pu8Buffer), sizeof block));
    }
    MSG_PERSONALIZED msg{};
    msg.Header.Cmd = bWrite ? CMD_ID_WRITE_PERSONALIZED : CMD_ID_READ_PERSONALIZED;
    msg.pPersonData = &block;
    msg.bSuccess = FALSE;
    // A send that failed is a refusal, not a wait for an answer that never comes.
    if (L_MBOX_SendWait(static_cast<MBOX>(u32Mbox), &msg, NORMAL_PRIORITY, SEMA_PC_CONNECT) != lsSUCCESS ||
        msg.bSuccess == FALSE) {
        s_vSendText(NAK);
    } else if (bWrite) {
        s_vSendText(ACK);
    } else {
        const char *pc = reinterpret_cast<const char *>(&block);
        s_vSendLine(std::string(pc, strnlen(pc, sizeof block)));
    }
    return TRUE;
}

BOOLEAN T_PCC_bSendGPSData(U8 *)
{
    s_vSendNavItems(T_NAV_DATA_u32FillNoGroupBufferSegment);
    return TRUE;
}

BOOLEAN T_PCC_bSendExGPSData(U8 *)
{
    s_vSendNavItems(T_NAV_DATA_u32FillBufferSegment);
    return TRUE;
}

BOOLEAN T_PCC_bGetGPSData(U8 *)
{
    U32 u32Groups = 0;
    if (H_DATABASE_bFetchU32(FCID("CGRP"), &u32Groups, nullptr, nullptr) == FALSE || u32Groups == 0) {
        s_bShowWarningWindow = TRUE;
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        s_vSendText(NAK);
        return FALSE;
    }
    s_vReceiveNavItems();
    return TRUE;
}

BOOLEAN T_PCC_bGetExGPSData(U8 *)
{
    s_vReceiveNavItems();
    return TRUE;
}

BOOLEAN T_PCC_bQuit(U8 *)
{
    s_vSendText(ACK);
    return FALSE;
}

BOOLEAN T_PCC_bSetFastBaudRate(U8 *)
{
    s_pServices->pfnShiftBaudRate(115200);
    s_vSendText(ACK);
    return TRUE;
}

BOOLEAN T_PCC_bSetNormalBaudRate(U8 *)
{
    s_vSendText(ACK);
    s_pServices->pfnPause(100);
    s_pServices->pfnShiftBaudRate(38400);
    return TRUE;
}

BOOLEAN T_PCC_bWipeFlash(U8 *pu8Buffer)
{
    if (pu8Buffer == nullptr) {
        return TRUE;
    }
    const char *pc = reinterpret_cast<const char *>(pu8Buffer);
    if (std::strcmp(pc, "NVR") == 0) {
        s_pServices->pfnWipe(KILL_NVR);
    } else if (std::strcmp(pc, "NAV") == 0) {
        s_pServices->pfnWipe(KILL_NAV);
    } else if (std::strcmp(pc, "ALL") == 0) {
        s_pServices->pfnWipe(KILL_ALL);
    }
    return TRUE;
}
