// The production-test command server.
//
// Commands, key events and timer ticks run one at a time on this task's
// thread. The texts and the test state are shared with the view task, which
// draws the test layer: both take RES_INLINETEST (nestable for its owner).
// Each answer line is written under the same lock, so that the keypad
// prompt the screen sends never lands inside another line.
#include "t_inlinetest.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_nvram.h"
#include "h_coproc.h"
#include "h_shutdown.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_inlinetest_internal.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nvram.h"
#include "t_pcc.h"
#include "u_keyboard.h"
#include "u_link.h"
#include "u_reset.h"
#include "u_shutdown.h"
#include "u_uart.h"
#include "u_wstring.h"
#include "version.h"

// Writes in this file whose result is cast away ((void)): test-mode keys written at P_TESTMODE: only P_HIGHEST
// outranks them, and its value is meant to stand.

extern char **environ;

INLINETEST_STATE g_sInlineTest = {};
// Null until T_INLINETEST_vInit allocates it, which is why s_bStopPing tests it first.
TIMER_INFO *g_pInlineTestTimer = nullptr;

namespace {

constexpr U8 TEST_PORT = 2;
// One less than the buffer, so the last byte of the zeroed block stays free as the terminator of
// the longest line.
constexpr U32 DATA_MAX_CHARS = INLINETEST_BUFFER_BYTES - 1;
constexpr const char *WAITING_TEXT = "Waiting for Test Command";
constexpr const char *s_md5_file = "/usr/corvel/NAVIONIC/CHARTS/bathyline.md5";
// Present only on a unit the factory provisioned: no link command writes
// files there, so a PC or a station cannot turn 'l' on by itself.
constexpr const char *FACTORY_FLAG = "/etc/corvel/factory_unit";
// Where 'v' keeps the outputs it reads back.
constexpr const char *WORK_DIR = "/tmp/corvel";
constexpr int PROGRAM_TIME_LIMIT_S = 30;
// How long the connection waits for the NMEA task to leave port 2.
constexpr TICKS NMEA_LEAVE_MS = 10000;

// A handler finds the command's data as text in the buffer and leaves its answer in the same
// place. T_INLINETEST_bProcessCommand sends whatever is there afterwards: untouched data goes back
// as an echo, and a first byte of 0 sends an empty line.
typedef BOOLEAN (*TEST_FUNCTION)(U8 *);

BOOLEAN s_bWriteDatabaseItem(U8 *);
BOOLEAN s_bReadDatabaseItem(U8 *);
BOOLEAN s_bClearUserInfo(U8 *);
BOOLEAN s_bReturnSoftwareVersion(U8 *);
BOOLEAN s_bResetGps(U8 *);
BOOLEAN s_bHandleScratchNVR(U8 *);
BOOLEAN s_bStopPing(U8 *);
BOOLEAN s_bExitTest(U8 *);
BOOLEAN s_bDisplayMsg(U8 *);
BOOLEAN s_bChecksumMaps(U8 *);
BOOLEAN s_bLinuxCommand(U8 *);
BOOLEAN s_bLinuxGPUCheck(U8 *);
BOOLEAN s_bEcho(U8 *);

// bHasData decides how the receiver goes on after the letter: TRUE collects data up to the end of
// the line, FALSE accepts nothing but the line end.
typedef struct tag_COMMAND {
    TEST_FUNCTION pFunction;
    U8 u8FunctionCode;
    BOOLEAN bHasData;
} COMMAND;

// The receiver keeps a command as its index in this table, so a row is found by position once the
// letter has been looked up.
const COMMAND s_tLookupCommand[] = {
    {s_bWriteDatabaseItem, 'w', TRUE}, {s_bReadDatabaseItem, 'r', TRUE},      {s_bClearUserInfo, 'c', FALSE},
    {s_bReturnSoftwareVersion, 'v', TRUE}, {s_bResetGps, 'g', FALSE},        {s_bHandleScratchNVR, 'e', FALSE},
    {s_bStopPing, 'S', FALSE},         {s_bExitTest, 'x', FALSE},            {s_bDisplayMsg, 'd', TRUE},
    {T_INLINETEST_bRunTest, 't', TRUE}, {s_bChecksumMaps, 'm', FALSE},       {s_bLinuxCommand, 'l', TRUE},
    {s_bLinuxGPUCheck, 'p', FALSE},    {s_bEcho, 'i', TRUE},                 {s_bEcho, 'f', TRUE},
};
// One past the last index, the value the receiver compares with to reject an unknown letter. Rows
// added to the table move it, and the assertion below then has to follow.
constexpr U8 NO_COMMAND = sizeof s_tLookupCommand / sizeof s_tLookupCommand[0];
static_assert(NO_COMMAND == 15);

// The line being received. Its buffer exists from the '#' on, until U_LINK_pu8TakeBuffer hands it
// to the command or T_INLINETEST_vResetReceiver frees it. No lock guards it, so bytes may be fed
// in from one thread only.
U_LINK_RECEIVER s_rx;

// The list ends at the first 0. While place 5 is 0 the task is not woken by received bytes;
// T_INLINETEST_vGrabRecieveQueue fills that place.
SEMA s_wait_list[7] = {SEMA_MBOX_INLINETEST, SEMA_TEST_CONNECT, SEMA_USER_TEST, SEMA_TIMER_SONAR_TEST,
                       SEMA_QUEUE_MSSBCAST_RX, 0, 0};
// The place of the receive queue's semaphore while the connection holds it;
// the last place stays 0, the list's end.
constexpr U32 RX_WAIT_PLACE = 5;

// ---- The unit's own services.

BOOLEAN s_bQueueGetByte(U8 *pu8Byte, U32 u32Ms)
{
    U16 u16 = 0;
    // When nothing arrives in time the caller's byte is left as it was.
    if (L_QUEUE_GetWaitTicks(Q_RECEIVE_UART2, &u16, static_cast<TICKS>(u32Ms)) != 0) {
        return FALSE;
    }
    *pu8Byte = static_cast<U8>(u16 & 0xFF);
    return TRUE;
}

// The program runs without a shell, with its output into a file made fresh
// for it, and is ended when it runs past the time limit.
int s_nRunProgram(char *const *apcArgs, const char *pcOutput)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pcOutput != nullptr) {
        (void)unlink(pcOutput);
        // The old file is unlinked first because O_EXCL refuses an existing one. Together with
        // O_NOFOLLOW this means the output lands in a new file and not through a link put in its
        // place. Only standard output is redirected.
        posix_spawn_file_actions_addopen(&actions, 1, pcOutput, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    // Stays -1 when the program could not be started, which the test at the end turns into a
    // failure.
    int nStatus = -1;
    if (posix_spawnp(&pid, apcArgs[0], &actions, nullptr, apcArgs, environ) == 0) {
        const time_t tEnd = time(nullptr) + PROGRAM_TIME_LIMIT_S;
        for (;;) {
            // WNOHANG makes this a poll, every 10 ms, so that the time limit can be checked while
            // the program runs. A blocking wait could not end a program that hangs.
            const pid_t done = waitpid(pid, &nStatus, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) {
                break;
            }
            if (time(nullptr) > tEnd) {
                log_me("INLINETEST: %s ran past its time limit", apcArgs[0]);
                // The second waitpid collects the killed child, which would otherwise stay behind
                // as a zombie. The status is then set to -1, so a killed program reports as
                // failed.
                kill(pid, SIGKILL);
                (void)waitpid(pid, nullptr, 0);
                nStatus = -1;
                break;
            }
            usleep(10 * 1000);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // The result is the exit code, 0 to 255, for a program that ended by itself, and -1 for one
    // that was not started, ran out of time or died from a signal.
    if (nStatus == -1 || !WIFEXITED(nStatus)) {
        return -1;
    }
    return WEXITSTATUS(nStatus);
}

void s_vEraseStorage()
{
    // The list is closed by a 0, so a key to be added goes before it.
    static const FOURCHARID s_aKeep[] = {FCID("TTST"), FCID("TVUE"), FCID("TDSP"), 0};
    (void)U_SHUTDOWN_vShutdown(s_aKeep);
    // A partial erase is only logged; the steps below are carried out all the same.
    if (H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2) == FALSE) {
        log_me("inline test: the settings store was not all erased");
    }
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    T_NVRAM_vInitHardware();
    H_NVRAM_vFlashWriteBack();
}

void s_vPowerDown()
{
    H_SHUTDOWN_vShutdown();
}

void s_vPingService(U8 u8Beam)
{
    T_INLINETEST_vPingForSonarTestData(u8Beam, nullptr);
}

// What the commands do to the unit passes through this table, so T_INLINETEST_vSetServices can put
// other functions in place of the real ones.
const INLINETEST_SERVICES s_sUnitServices = {
    .pfnSend = U_LINK_vSendPort2,  // bytes to port 2
    .pfnGetByte = s_bQueueGetByte, // the next received byte within a time
    .pfnRun = s_nRunProgram,       // runs a program
    .pfnPing = s_vPingService,     // one sonar test ping
    .pfnErase = s_vEraseStorage,   // erases the settings and navigation data
    .pfnPowerDown = s_vPowerDown,  // powers the unit down
};
// Never null: T_INLINETEST_vSetServices goes back to the unit's own table when it is given null,
// so callers use it without a test.
const INLINETEST_SERVICES *s_pServices = &s_sUnitServices;

// ---- Texts.

void s_vSetStatus(const char *pcText)
{
    // Held while the text is written, because the view task reads it. A text longer than the field
    // is cut.
    L_MUTEX_LockWait(RES_INLINETEST);
    std::snprintf(g_sInlineTest.strStartingTest, sizeof g_sInlineTest.strStartingTest, "%s", pcText);
    L_MUTEX_Unlock(RES_INLINETEST);
}

char *s_pcText(U8 *pu8Buffer)
{
    return reinterpret_cast<char *>(pu8Buffer);
}

void s_vAnswer(U8 *pu8Buffer, const char *pcText)
{
    // pcText must not point into pu8Buffer, since snprintf does not allow its source and
    // destination to overlap. A longer answer is cut to the buffer.
    std::snprintf(s_pcText(pu8Buffer), INLINETEST_BUFFER_BYTES, "%s", pcText);
}

bool s_bMapped(const char *pcPath, char (&acOut)[PLATFORM_MAX_PATH])
{
    return PLATFORM_bMapPath(pcPath, acOut, sizeof acOut) != FALSE;
}

// ---- Commands.

BOOLEAN s_bWriteDatabaseItem(U8 *pu8Buffer)
{
    // The data is a four-letter key, one separator and the number: in "ABCD 6" the separator is
    // pc[4] and the number starts at pc[5]. At least five characters are needed before pc[4] may
    // be judged.
    const char *pc = s_pcText(pu8Buffer);
    bool bTaken = false;
    // The key, one separator, the number: a letter, a digit or a sign in the
    // separator's place is a mistyped line ("SENUX6"), not the key and 6.
    if (std::strlen(pc) >= 5 && U_LINK_bStationSeparator(pc[4]) != FALSE) {
        const FOURCHARID fcid = U_LINK_fcidOf(pu8Buffer);
        // The whole field, in the key's range, for a registered setting or
        // an identity key only: read alike on the board and on a PC.
        S32 s32Value = 0;
        if (U_LINK_bStationValue(fcid, pc + 5, &s32Value) != FALSE) {
            (void)H_DATABASE_bUpdateValueS32(fcid, s32Value, P_TESTMODE);
            S32 s32Back = 0;
            // The read-back decides the answer and not the result of the write: the value must be
            // found in the database and be equal to the one sent.
            bTaken = H_DATABASE_bFetchS32(fcid, &s32Back, nullptr, nullptr) != FALSE && s32Back == s32Value;
        }
    }
    if (bTaken) {
        L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    }
    s_vAnswer(pu8Buffer, bTaken ? "#ACK" : "#NAK");
    return TRUE;
}

BOOLEAN s_bReadDatabaseItem(U8 *pu8Buffer)
{
    U8 au8Key[4] = {};
    // Copies no more than the text holds, so a short key such as "AB" is filled up with zeros and
    // nothing left behind it in the buffer is taken along.
    std::memcpy(au8Key, pu8Buffer, strnlen(s_pcText(pu8Buffer), 4));
    S32 s32Value = 0;
    if (H_DATABASE_bFetchS32(U_LINK_fcidOf(au8Key), &s32Value, nullptr, nullptr) == FALSE) {
        s_vAnswer(pu8Buffer, "#NAK");
    } else {
        std::snprintf(s_pcText(pu8Buffer), INLINETEST_BUFFER_BYTES, "%d", static_cast<int>(s32Value));
    }
    return TRUE;
}

BOOLEAN s_bClearUserInfo(U8 *pu8Buffer)
{
    U32 u32Mbox = 0;
    if (H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr)) {
        PERSONALIZATION_DATA_BLOCK block{};
        MSG_PERSONALIZED msg{};
        msg.Header.Cmd = CMD_ID_WRITE_PERSONALIZED;
        msg.pPersonData = &block;
        // This has to be a send that waits: the message and the block it points to live on this
        // stack and are gone when the scope ends.
        if (L_MBOX_SendWait(static_cast<MBOX>(u32Mbox), &msg, NORMAL_PRIORITY, SEMA_TEST_CONNECT) != lsSUCCESS) {
            log_me("INLINETEST: the personalisation could not be cleared");
        }
    }
    T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
    s_vAnswer(pu8Buffer, "#ACK");
    return TRUE;
}

std::string s_sFirstLine(const char *pcPath, size_t uMax)
{
    // Stays empty when the file cannot be opened or has no line. At most uMax characters are
    // taken, and the newline is kept if it fits within them.
    std::string s;
    if (FILE *pFile = std::fopen(pcPath, "r")) {
        std::vector<char> v(uMax + 1, 0);
        if (std::fgets(v.data(), static_cast<int>(v.size()), pFile) != nullptr) {
            s = v.data();
        }
        std::fclose(pFile);
    }
    return s;
}

// Answers with the version named by the data. The first character only introduces the word and is
// skipped, so "-fs" asks for "fs" and "-spi" for the boot loader. Data that is empty or starts
// with a blank asks for the application version. When a step fails before an answer is written,
// the data itself goes back.
BOOLEAN s_bReturnSoftwareVersion(U8 *pu8Buffer)
{
    const char *pc = s_pcText(pu8Buffer);
    const VERSION_INFO *pInfo = VERSION_pversion_infoGetCurrentVersion();
    // The length is bounded by the field, so a version text that fills it without a terminator is
    // not read past its end.
    const std::string sApp =
        "app version " + (pInfo != nullptr ? std::string(pInfo->version, strnlen(pInfo->version, sizeof pInfo->version))
                                           : std::string());
    if (!std::isgraph(static_cast<unsigned char>(pc[0]))) {
        s_vAnswer(pu8Buffer, sApp.c_str());
        return TRUE;
    }
    const std::string sWord(pc + 1);
    if (sWord == "app") {
        s_vAnswer(pu8Buffer, sApp.c_str());
        return TRUE;
    }
    char acDir[PLATFORM_MAX_PATH];
    char acOut[PLATFORM_MAX_PATH];
    if ((sWord != "fs" && sWord != "spi") || !s_bMapped(WORK_DIR, acDir)) {
        return TRUE; // the data is the answer
    }
    (void)mkdir(acDir, 0700);
    if (sWord == "fs") {
        if (!s_bMapped("/tmp/corvel/root_fsVersion.txt", acOut)) {
            return TRUE;
        }
        char acTool[] = "uname";
        char acArg[] = "-v";
        char *apcArgs[] = {acTool, acArg, nullptr};
        // Each exit code counts here; only a program that did not end by itself is left out.
        if (s_pServices->pfnRun(apcArgs, acOut) >= 0) {
            // Opened just to learn whether there is an output file; s_sFirstLine opens it again to
            // read it.
            FILE *pFile = std::fopen(acOut, "r");
            if (pFile != nullptr) {
                std::fclose(pFile);
                s_vAnswer(pu8Buffer, ("root_fs version " + s_sFirstLine(acOut, 255)).c_str());
            }
        }
        (void)unlink(acOut);
        return TRUE;
    }
    // The boot loader's banner: its strings, the first line that names
    // "U-Boot 2" and holds a '('.
    if (!s_bMapped("/tmp/corvel/uboot.ver", acOut)) {
        return TRUE;
    }
    char acMtd[PLATFORM_MAX_PATH];
    if (!s_bMapped("/dev/mtd1", acMtd)) {
        return TRUE;
    }
    char acTool[] = "strings";
    char *apcArgs[] = {acTool, acMtd, nullptr};
    if (s_pServices->pfnRun(apcArgs, acOut) >= 0) {
        if (FILE *pFile = std::fopen(acOut, "r")) {
            std::string sFound;
            char acLine[512];
            // Ends at the first match. Without one sFound stays empty, and so does the answer.
            while (sFound.empty() && std::fgets(acLine, sizeof acLine, pFile) != nullptr) {
                if (std::strstr(acLine, "U-Boot 2") != nullptr && std::strchr(acLine, '(') != nullptr) {
                    sFound = acLine;
                }
            }
            std::fclose(pFile);
            // Cut to 60 characters, so the banner's own newline is sent only when the line is
            // shorter than that.
            s_vAnswer(pu8Buffer, sFound.substr(0, 60).c_str());
        }
    }
    (void)unlink(acOut);
    return TRUE;
}

BOOLEAN s_bResetGps(U8 *pu8Buffer)
{
    s_vAnswer(pu8Buffer, "GPS Reset");
    return TRUE;
}

BOOLEAN s_bHandleScratchNVR(U8 *pu8Buffer)
{
    L_MUTEX_LockWait(RES_INLINETEST);
    // Any test under way is dropped first, so a tick or key handled after the erase falls into the
    // default branch and does not carry the test on.
    g_sInlineTest.eCurrentTest = WAITING_FOR_TEST;
    L_MUTEX_Unlock(RES_INLINETEST);
    s_vSetStatus("Erasing NVR");
    usleep(10 * 1000);
    s_pServices->pfnErase();
    s_vSetStatus("NVR Erased");
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // The progress is shown on the screen; the line sent back is empty.
    pu8Buffer[0] = 0;
    return TRUE;
}

BOOLEAN s_bStopPing(U8 *pu8Buffer)
{
    // Only the ticks end here. The current test stays set, so keys are still handled for it.
    if (g_pInlineTestTimer != nullptr) {
        L_TIMER_Stop(g_pInlineTestTimer);
    }
    pu8Buffer[0] = 0;
    return TRUE;
}

BOOLEAN s_bExitTest(U8 *pu8Buffer)
{
    // Sent from here because the usual answer follows only after the handler returns, by which
    // time the unit has been told to power down.
    T_INLINETEST_vSendString("#ACK");
    // The answer must be on the line before the ports close.
    for (int i = 0; i < 100 && L_QUEUE_Inquire(Q_TRANSMIT_UART2) > 0; ++i) {
        // Up to 100 rounds of 10 ms, so a line that does not drain holds the power-down back for
        // about a second at most.
        usleep(10 * 1000);
    }
    // An empty queue does not mean that the last bytes have left the port; this gives them time to
    // go out.
    usleep(20 * 1000);
    s_pServices->pfnPowerDown();
    pu8Buffer[0] = 0;
    return TRUE;
}

BOOLEAN s_bDisplayMsg(U8 *pu8Buffer)
{
    const char *pc = s_pcText(pu8Buffer);
    // Empty data brings the waiting text back. The buffer is left alone, so the message also
    // returns as the answer.
    s_vSetStatus(pc[0] != 0 ? pc : WAITING_TEXT);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
}

BOOLEAN s_bChecksumMaps(U8 *pu8Buffer)
{
    (void)H_INLINETEST_bVerifyMapChecksums(s_md5_file);
    pu8Buffer[0] = 0;
    return TRUE;
}

bool s_bFactoryUnit()
{
    char acFlag[PLATFORM_MAX_PATH];
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link does not count as the flag, even one that
    // leads to a regular file.
    return s_bMapped(FACTORY_FLAG, acFlag) && lstat(acFlag, &st) == 0 && S_ISREG(st.st_mode);
}

BOOLEAN s_bLinuxCommand(U8 *pu8Buffer)
{
    char *pc = s_pcText(pu8Buffer);
    std::printf("Trying system command %s\n", pc);
    // Remains -1, and so reports an error, on a unit without the flag and for a line without
    // words.
    int nStatus = -1;
    if (s_bFactoryUnit()) {
        // The words of the line are the program and its arguments: nothing
        // in them is read by a shell.
        std::vector<char *> vArgs;
        // strtok_r cuts the words inside the command buffer, and vArgs points into it. The answer
        // may therefore be written only after the program has ended. "ls -l /tmp" becomes three
        // words; quotes have no special meaning.
        for (char *pcSave = nullptr, *pcWord = strtok_r(pc, " \t", &pcSave); pcWord != nullptr;
             pcWord = strtok_r(nullptr, " \t", &pcSave)) {
            vArgs.push_back(pcWord);
        }
        if (!vArgs.empty()) {
            // posix_spawnp takes the argument list up to a null pointer, so the list must be
            // closed with one.
            vArgs.push_back(nullptr);
            nStatus = s_pServices->pfnRun(vArgs.data(), nullptr);
        }
    } else {
        log_me("INLINETEST: command lines run only on a unit provisioned for the factory");
    }
    if (nStatus != 0) {
        // perror prints the text for errno, so it is set here: ECHILD when no exit code was
        // obtained, 0 when the program ran and returned an error.
        errno = nStatus < 0 ? ECHILD : 0;
        std::perror("syscmd failed!");
        s_vAnswer(pu8Buffer, "Error in system command!");
    } else {
        s_vAnswer(pu8Buffer, "Command Completed Successfully!");
    }
    return TRUE;
}

BOOLEAN s_bLinuxGPUCheck(U8 *pu8Buffer)
{
    char acPath[PLATFORM_MAX_PATH];
    struct stat st {};
    // The presence of the device's directory in sysfs is the whole test; nothing is drawn or
    // opened.
    const bool bGpu = s_bMapped("/sys/devices/platform/sgx", acPath) && stat(acPath, &st) == 0;
    s_vAnswer(pu8Buffer, bGpu ? "GPU present" : "No GPU");
    return TRUE;
}

BOOLEAN s_bEcho(U8 *)
{
    return TRUE;
}

// ---- The receiver.

void s_vStep(U8 u8)
{
    const bool bLineEnd = u8 == '\r' || u8 == '\n';
    // Takes one byte at a time. For "#d", "Hi" and a line end, '#' allocates the buffer, 'd'
    // selects the command and the state RX_WAIT_DATA, and the rest is gathered until
    // U_LINK_bTakeData reports a complete line. Bytes before a '#' are ignored.
    switch (s_rx.state) {
    case RX_WAIT_PREFIX:
        if (u8 == '#') {
            s_rx.pBuffer = static_cast<U8 *>(H_MEMORY_pvMalloc(INLINETEST_BUFFER_BYTES));
            // The zeros make the data a terminated string at any length, which the handlers rely
            // on.
            std::memset(s_rx.pBuffer, 0, INLINETEST_BUFFER_BYTES);
            s_rx.u32Length = 0;
            s_rx.state = RX_WAIT_COMMAND;
        }
        break;
    case RX_WAIT_COMMAND:
        s_rx.command = T_INLINETEST_u8FetchCommand(u8);
        if (s_rx.command == NO_COMMAND) {
            // An unknown letter frees the buffer, and the rest of that line is passed over until
            // the next '#'.
            T_INLINETEST_vResetReceiver();
        } else {
            s_rx.state = s_tLookupCommand[s_rx.command].bHasData ? RX_WAIT_DATA : RX_WAIT_CR;
        }
        break;
    case RX_WAIT_DATA:
        if (U_LINK_bTakeData(&s_rx, u8, DATA_MAX_CHARS)) {
            (void)T_INLINETEST_bProcessCommand();
        }
        break;
    case RX_WAIT_CR:
        // "#c" must be followed directly by the line end. Any other byte drops the command, so a
        // mistyped line cannot clear the user's data.
        if (bLineEnd) {
            (void)T_INLINETEST_bProcessCommand();
        } else {
            T_INLINETEST_vResetReceiver();
        }
        break;
    }
}

// ---- Connection.

} // namespace

// A task that does not answer within the time (a second unless said) is
// ended with the rest of the process: the test connection goes on either
// way. Each request is a fresh block: one whose wait ran out is still queued
// with its task, and is left to it for good (sent again to the next task it
// would be in two mailboxes at once). The tasks share the semaphore, so only
// the block's own acknowledgement frees it.
void shutdown_task_doit(MBOX mbox, TICKS milliseconds)
{
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->Cmd = CMD_ID_SHUTDOWN;
    const S32 s32Result = L_MBOX_SendWaitTicks(mbox, pMsg, NORMAL_PRIORITY, SEMA_SONAR_SHUTDOWN, milliseconds);
    // Three outcomes: a send that failed at once never queued the block, which is freed; an
    // acknowledged block is freed too; after a timeout, or a signal meant for another block, it is
    // left alone.
    const bool bUnsent = s32Result != 0 && s32Result != -lsTIMEOUT;
    if (bUnsent || (s32Result == 0 && L_MBOX_bIsAcknowledged(pMsg))) {
        H_MEMORY_vFree(pMsg);
    }
}

namespace {

void T_INLINETEST_vShutDownConflictingTasks()
{
    T_INLINETEST_vSendString("Shutting down Tasks");
    // Waits without a limit until the key TSMG is in the database, looking about every
    // millisecond.
    while (H_DATABASE_bFetch(FCID("TSMG"), nullptr, nullptr, nullptr) == FALSE) {
        usleep(1000);
    }
    // The NMEA task leaves port 2 to the test. A station that connects just
    // after the start may find it still setting up a receiver there (its
    // commands and rate changes take a second or more): it answers when that
    // is done.
    shutdown_task_doit(M_NMEA, NMEA_LEAVE_MS);
    shutdown_task_doit(M_PING);
    shutdown_task_doit(M_PROCESS);
    shutdown_task_doit(M_HISTORY);
    // The chart task must not end while it holds one of these.
    static const RESOURCE s_aLocks[] = {RES_FS_FOP, RES_NAND_HDWR, RES_MMC_HDWR, RES_CHART_IMAGES, RES_DATABASE};
    // Holding all of these while the task is ended means that it cannot own one at that moment. A
    // lock owned by a terminated task could block the others for good. They are released below in
    // the reverse order.
    for (RESOURCE res : s_aLocks) {
        L_MUTEX_LockWait(res);
    }
    (void)L_TASK_Terminate(CHARTTASK);
    for (int i = static_cast<int>(std::size(s_aLocks)) - 1; i >= 0; --i) {
        L_MUTEX_Unlock(s_aLocks[i]);
    }
    T_INLINETEST_vSendString("All Conflicting tasks shut down");
}

void T_INLINETEST_vInitDisplay()
{
    if (U_WSTRING_bIsUnicodeLanguage()) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_TESTMODE);
        T_PCC_vSendResetMessages();
    }
    if (U_VIEW_bRegisterLayer(T_INLINETEST_vDrawTestLayer, IN_LINE_TEST_LAYER, USED_BY_NONE, 0, 0, TRUE, nullptr,
                              nullptr, nullptr) == FALSE) {
        // The layer must be registered before the view is switched to it below, so a failure here
        // is fatal.
        ERROR_vFatal(__FILE__, __LINE__, "Unable to register IN_LINE_TEST_LAYER");
    }
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), IN_LINE_TEST_LAYER, P_TESTMODE);
    L_SEMA_Signal(SEMA_CLEAR_ALARMS);
}

void T_INLINETEST_vInitPCTest()
{
    struct timespec tsStart {};
    // The monotonic clock is used for the duration because setting the time of day does not move
    // it.
    clock_gettime(CLOCK_MONOTONIC, &tsStart);
    // Set before anything else, so that T_INLINETEST_vMain ignores a further connect signal and
    // the setup does not run twice.
    g_sInlineTest.bInInlineTest = TRUE;
    // The state before the first answer, under the port's talk lock: the
    // NMEA task's poll of the port goes out before it or not at all.
    U_UART_vLockTalk();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_TESTMODE);
    U_UART_vUnlockTalk();
    T_INLINETEST_vSendString("#ACK");
    T_INLINETEST_vSendString("Waiting for Coprocessor");
    // No time limit: the connection goes no further until the coprocessor reports ready.
    while (H_COPROC_bCoprocessorReady() == FALSE) {
        usleep(100 * 1000);
    }
    T_INLINETEST_vSendString("Coprocessor Ready");
    (void)U_KEYBOARD_bRegisterKeys(M_INLINETEST, 0xFFFE, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_DIAGNOSTIC);
    (void)U_KEYBOARD_bRegisterKeys(M_INLINETEST, 0x0001, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIAGNOSTIC);
    T_INLINETEST_vInitDisplay();
    // Comes before the port is registered for the test below, since the NMEA task has to leave
    // port 2 first.
    T_INLINETEST_vShutDownConflictingTasks();
    (void)L_TASK_SetPriority(UARTTASK, 1);
    g_sInlineTest.eTestControl = PC_DRIVEN_TEST;
    (void)U_UART_bRegisterForChannel(TEST_PORT, 0, -1);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // Done near the end of the setup: the main loop listens to the receive queue only from its
    // next wait, so no command runs on a half-prepared unit.
    T_INLINETEST_vGrabRecieveQueue();
    struct timespec tsNow {};
    clock_gettime(CLOCK_MONOTONIC, &tsNow);
    // Seconds and nanoseconds are joined as milliseconds: 2 s and 500000000 ns give 2500, printed
    // as 2.500000 seconds. The nanosecond part may be negative, and the sum is still right.
    const double dMs = static_cast<double>(tsNow.tv_sec - tsStart.tv_sec) * 1000.0 +
                       static_cast<double>(tsNow.tv_nsec - tsStart.tv_nsec) / 1e6;
    char ac[80];
    std::snprintf(ac, sizeof ac, "Unit Ready for Test--%f seconds", dMs * 0.001);
    T_INLINETEST_vSendString(ac);
}

void s_vSendResult(const char *pcText)
{
    T_INLINETEST_vSendString(pcText);
}

void T_INLINETEST_vHandleKeys()
{
    // Empties the mailbox, as one wake-up may stand for several messages.
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_INLINETEST)) {
        if (pMsg->Cmd == CMD_ID_KEY_CHANGE) {
            const auto *pKey = reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg);
            // Key 0x04 reports a pass and key 0x08 a fail. Both count only when pressed, so the
            // release of the same key does not answer twice.
            const bool bMenu = pKey->key == 0x04 && pKey->state == KEY_DOWN;
            const bool bExit = pKey->key == 0x08 && pKey->state == KEY_DOWN;
            const bool bPress = pKey->state == KEY_DOWN;
            // Held for the whole key, including the results sent from inside the switch; this
            // works because the owner may take the lock again in T_INLINETEST_vSendString.
            L_MUTEX_LockWait(RES_INLINETEST);
            INLINETEST_STATE &s = g_sInlineTest;
            switch (s.eCurrentTest) {
            case TESTING_KEYPAD:
                // Moves eCurrentKey on and fills in the two texts. The keypad passes once
                // eCurrentKey lies beyond LAST_KEY.
                H_INLINETEST_vHandleKeypadTest(pKey, &s.eCurrentKey, s.strLastKeyAction, s.strPrevKeyAction);
                s_vSendResult(s.strLastKeyAction);
                if (s.eCurrentKey > LAST_KEY) {
                    s_vSendResult("Pass");
                    s.strLastKeyAction[0] = 0;
                    s.strPrevKeyAction[0] = 0;
                    s.eCurrentTest = WAITING_FOR_TEST;
                }
                break;
            case TESTING_DISPLAY:
                if (bMenu || bExit) {
                    s_vSendResult(bMenu ? "Pass" : "Fail");
                    s.eCurrentTest = WAITING_FOR_TEST;
                    // -1 and 0 are the idle values that T_INLINETEST_vInit also sets.
                    s.s32DisplayColor = -1;
                    s.s32DisplaySplash = 0;
                    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
                } else if (bPress) {
                    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
                }
                break;
            case TESTING_BACK_LIGHT:
                if (bMenu) {
                    // A pass is refused until the ticks in s_vHandleTimer have counted the levels
                    // down: with a count of 3, three ticks must go by first. A fail is accepted at
                    // any time.
                    if (s.s32backlightLevelCount < 1) {
                        s.eCurrentTest = WAITING_FOR_TEST;
                        s_vSendResult("Pass");
                        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
                    } else {
                        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
                    }
                } else if (bExit) {
                    s_vSendResult("Fail");
                    s.eCurrentTest = WAITING_FOR_TEST;
                    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
                } else if (bPress) {
                    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
                }
                break;
            case TESTING_BUZZER:
            case TEST_SONAR_TUNING:
                if (bMenu || bExit) {
                    s_vSendResult(bMenu ? "Pass" : "Fail");
                    s.eCurrentTest = WAITING_FOR_TEST;
                    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
                } else if (bPress) {
                    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
                }
                break;
            default:
                if (bMenu) {
                    L_SEMA_Signal(SEMA_KEYCLICK_BAD);
                }
                break;
            }
            L_MUTEX_Unlock(RES_INLINETEST);
            L_SEMA_Signal(SEMA_VIEW_UPDATE);
        }
        // Done for every message, whatever its command, so that unknown ones do not pile up.
        H_MEMORY_vDumpMail(pMsg);
    }
}

void s_vHandleTimer()
{
    L_MUTEX_LockWait(RES_INLINETEST);
    // Copied under the lock, because the sonar branch needs it after the lock has been released.
    const TEST_TYPE eTest = g_sInlineTest.eCurrentTest;
    switch (eTest) {
    case TESTING_KEYPAD: s_vSendResult("Fail--Timeout occured"); break;
    case TESTING_DISPLAY: ++g_sInlineTest.s32DisplayNextColor; break;
    case TESTING_BACK_LIGHT:
        H_INLINETEST_eTestBackLight();
        // Counts the brightness steps still to be shown; the key handler accepts a pass when none
        // is left.
        --g_sInlineTest.s32backlightLevelCount;
        break;
    case TESTING_BUZZER: L_SEMA_Signal(SEMA_FISH_ALARM_LARGE); break;
    default: break;
    }
    L_MUTEX_Unlock(RES_INLINETEST);
    if (eTest == TESTING_SONAR) {
        // Called after the unlock, so the view task can draw while the sonar tick runs.
        T_INLINETEST_vSonarTick();
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

} // namespace

// ---- Seams.

void T_INLINETEST_vSetServices(const INLINETEST_SERVICES *pServices)
{
    s_pServices = pServices != nullptr ? pServices : &s_sUnitServices;
}

const INLINETEST_SERVICES *T_INLINETEST_pServices()
{
    return s_pServices;
}

void T_INLINETEST_vHandleBytes(const U8 *pu8Data, U32 u32Count)
{
    // Feeds the same state machine as T_INLINETEST_bHandleRX but without the queue. A line may be
    // split over several calls, since the state is kept between them.
    for (U32 i = 0; i < u32Count; ++i) {
        s_vStep(pu8Data[i]);
    }
}

void T_INLINETEST_vResetReceiver()
{
    // May be called in any state. Clearing the pointer keeps a second call from freeing the block
    // again.
    if (s_rx.pBuffer != nullptr) {
        H_MEMORY_vFree(s_rx.pBuffer);
        s_rx.pBuffer = nullptr;
    }
    s_rx.state = RX_WAIT_PREFIX;
}

void T_INLINETEST_vSendString(const char *pcText)
{
    std::string sLine(pcText);
    // The line end is joined to the text so that both go out in a single send.
    sLine += "\r\n";
    L_MUTEX_LockWait(RES_INLINETEST);
    s_pServices->pfnSend(reinterpret_cast<const U8 *>(sLine.data()), static_cast<U32>(sLine.size()));
    L_MUTEX_Unlock(RES_INLINETEST);
}

void T_INLINETEST_vMain()
{
    L_TASK_LOG_ENTRY();
    T_INLINETEST_vInit();
    for (;;) {
        // Tells which semaphore woke the task. One event is dealt with completely before the next
        // wait, so the handlers never overlap.
        const S32 s32Sema = L_SEMA_WaitMultiple(s_wait_list);
        if (s32Sema == SEMA_MBOX_INLINETEST) {
            T_INLINETEST_vHandleKeys();
        } else if (s32Sema == SEMA_TEST_CONNECT) {
            if (g_sInlineTest.bInInlineTest == FALSE) {
                T_INLINETEST_vInitPCTest();
            }
        } else if (s32Sema == SEMA_TIMER_SONAR_TEST) {
            s_vHandleTimer();
        } else if (s32Sema == SEMA_QUEUE_RX2) {
            (void)T_INLINETEST_bHandleRX();
        }
    }
}

// ---- The server's steps.

void T_INLINETEST_vInit()
{
    s_vSetStatus(WAITING_TEXT);
    // A nonzero result is taken to mean that another task holds this mailbox key, and that is
    // fatal.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TTST"), M_INLINETEST, P_TESTMODE, D_MAILBOX, nullptr,
                                        DB_TIMEOUT_NEVER)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Inline Test Task Maibox");
    }
    L_MUTEX_LockWait(RES_INLINETEST);
    g_sInlineTest.eCurrentTest = WAITING_FOR_TEST;
    g_sInlineTest.bInInlineTest = FALSE;
    g_sInlineTest.strLastKeyAction[0] = 0;
    g_sInlineTest.strPrevKeyAction[0] = 0;
    L_MUTEX_Unlock(RES_INLINETEST);
    (void)U_UART_bRegisterForChannel(TEST_PORT, '?', SEMA_TEST_CONNECT);
    g_pInlineTestTimer = L_TIMER_Allocate();
    if (g_pInlineTestTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "NO TIMERS");
    }
    // The value used for the passed tests when the database has none stored yet.
    DB_DATA_TYPE passed = DB_xU32(0);
    DB_ATTRIBUTES extras{D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(FCID("STTP"), &passed, P_TESTMODE, &extras);
    g_sInlineTest.u32PassedTests = passed.u32Val;
    g_sInlineTest.s32DisplaySplash = 0;
    g_sInlineTest.s32DisplayColor = -1;
    g_sInlineTest.s32timeBetweenPingsMs = 500;
    g_sInlineTest.s32TxPower = 3;
    g_sInlineTest.s32TxCycles = 40;
}

U8 T_INLINETEST_u8FetchCommand(U8 u8Letter)
{
    return U_LINK_u8FetchCommand(s_tLookupCommand, u8Letter);
}

BOOLEAN T_INLINETEST_bProcessCommand()
{
    T_INLINETEST_vSendString("Command received--processing");
    L_MUTEX_LockWait(RES_INLINETEST);
    // Each command takes a display test's picture off the screen before its handler starts.
    g_sInlineTest.s32DisplaySplash = 0;
    g_sInlineTest.s32DisplayColor = -1;
    L_MUTEX_Unlock(RES_INLINETEST);
    // The buffer now belongs to this function, which frees it after the answer. s_rx.command is
    // still read below, so the receiver must not be fed a byte in between.
    U8 *pBuffer = U_LINK_pu8TakeBuffer(&s_rx);
    const BOOLEAN bDone = s_tLookupCommand[s_rx.command].pFunction(pBuffer);
    // Ends the text inside the buffer even if a handler filled it to the last byte.
    pBuffer[INLINETEST_BUFFER_BYTES - 1] = 0;
    T_INLINETEST_vSendString(s_pcText(pBuffer));
    H_MEMORY_vFree(pBuffer);
    return bDone;
}

BOOLEAN T_INLINETEST_bHandleRX()
{
    BOOLEAN bAny = FALSE;
    U16 u16Element = 0;
    // Takes what is queued without waiting, and reports whether there was anything. Commands run
    // from inside this loop as soon as their line is complete.
    while (L_QUEUE_Get(Q_RECEIVE_UART2, &u16Element) == 0) {
        bAny = TRUE;
        s_vStep(static_cast<U8>(u16Element & 0xFF));
    }
    return bAny;
}

void T_INLINETEST_vGrabRecieveQueue()
{
    s_wait_list[RX_WAIT_PLACE] = SEMA_QUEUE_RX2;
}

void T_INLINETEST_vReleaseRecieveQueue()
{
    // The 0 ends the list at this place again; bytes that arrive stay in the queue without waking
    // the task.
    s_wait_list[RX_WAIT_PLACE] = 0;
}

const SEMA *T_INLINETEST_pWaitList()
{
    return s_wait_list;
}

// The command handlers under their public names: the same functions the
// command table dispatches to, for a station program or a test that calls
// one directly.
BOOLEAN T_INLINETEST_bWriteDatabaseItem(U8 *pu8Buffer)
{
    // As with the other handlers below, the buffer must be INLINETEST_BUFFER_BYTES long, because
    // the answer is written over the data and may use its full length.
    return s_bWriteDatabaseItem(pu8Buffer);
}

BOOLEAN T_INLINETEST_bReadDatabaseItem(U8 *pu8Buffer)
{
    return s_bReadDatabaseItem(pu8Buffer);
}

BOOLEAN T_INLINETEST_bClearUserInfo(U8 *pu8Buffer)
{
    return s_bClearUserInfo(pu8Buffer);
}

BOOLEAN T_INLINETEST_bReturnSoftwareVersion(U8 *pu8Buffer)
{
    return s_bReturnSoftwareVersion(pu8Buffer);
}

BOOLEAN T_INLINETEST_bResetGps(U8 *pu8Buffer)
{
    return s_bResetGps(pu8Buffer);
}

BOOLEAN T_INLINETEST_bHandleScratchNVR(U8 *pu8Buffer)
{
    // Erases at once through the installed services; there is no question back.
    return s_bHandleScratchNVR(pu8Buffer);
}

BOOLEAN T_INLINETEST_bStopPing(U8 *pu8Buffer)
{
    return s_bStopPing(pu8Buffer);
}

BOOLEAN T_INLINETEST_bExitTest(U8 *pu8Buffer)
{
    // Sends its own "#ACK" and then powers the unit down through the services, also when called
    // directly.
    return s_bExitTest(pu8Buffer);
}

BOOLEAN T_INLINETEST_bDisplayMsg(U8 *pu8Buffer)
{
    return s_bDisplayMsg(pu8Buffer);
}

BOOLEAN T_INLINETEST_bChecksumMaps(U8 *pu8Buffer)
{
    return s_bChecksumMaps(pu8Buffer);
}

BOOLEAN T_INLINETEST_bLinuxCommand(U8 *pu8Buffer)
{
    // The caller's text is cut into words in place and then overwritten by the answer.
    return s_bLinuxCommand(pu8Buffer);
}

BOOLEAN T_INLINETEST_bLinuxGPUCheck(U8 *pu8Buffer)
{
    return s_bLinuxGPUCheck(pu8Buffer);
}

BOOLEAN T_INLINETEST_bCustomScreen(U8 *pu8Buffer)
{
    // Leaves the buffer as it is; the pointer is not even read.
    return s_bEcho(pu8Buffer);
}

BOOLEAN T_INLINETEST_bReadEfuse(U8 *pu8Buffer)
{
    return s_bEcho(pu8Buffer);
}
