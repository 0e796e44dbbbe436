// The card task: picture loads for the view and the store demonstration, the
// watch over the card slots ("CSD0", "CSD1"), and the update-image header
// checks of the PC link (those run on the caller's thread and share nothing
// with the task).
#include "t_mmc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "color.h"
#include "error.h"
#include "g_bmp.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "platform_path.h"
#include "t_mmc_message.h"
#include "t_mmc_picture.h"
#include "u_decimal.h"
#include "u_file.h"
#include "u_mmc.h"
#include "u_reset.h"


const char *const T_MMC_apcPictureFolders[3] = {"/mnt/mmc0/", "/mnt/mmc1/", "/usr/corvel/posphoto/480_800/"};

namespace {

constexpr S32 kReadBlock = 512;
// A full-screen PNG of 8-bit RGB needs about 1.2 MB raw; a file many times
// that size is no picture of ours and is refused before it is read.
constexpr long kLargestPicture = 8L * 1024 * 1024;

std::atomic<SAVE_STATUS> s_eSuccess{SUCCESS};

// The card slots: the system mounts a card in its slot's folder, so a card is
// in while the folder is there (on the PC, the folder under the host root).
// Nothing signals a card's coming or going: the task looks this often.
constexpr TICKS kSlotPollMs = 500;
struct CARD_SLOT {
    const char *pcFolder;
    FOURCHARID fcid; // TRUE while a card is in
};
constexpr CARD_SLOT s_aSlots[] = {{"/mnt/mmc0", FCID("CSD0")}, {"/mnt/mmc1", FCID("CSD1")}};
// What the slots' keys were last set to (card task only); -1 before the first look.
int s_anSlotSeen[2] = {-1, -1};
static_assert(std::size(s_aSlots) == std::size(s_anSlotSeen));
// What stood in each slot at the last look (card task only), seen without
// opening it: a slot is judged again only when this changes, so that a slot
// refused (a link in the card's place) is said once, not at every look.
struct SLOT_ENTRY {
    bool bThere;  // an entry of any kind stands at the slot's path
    dev_t dev;    // its device and inode: another card has another
    ino_t ino;
    mode_t kind;  // its type bits (S_IFMT)
    bool operator==(const SLOT_ENTRY &) const = default;
};
SLOT_ENTRY s_aSlotEntry[2] = {};
static_assert(std::size(s_aSlots) == std::size(s_aSlotEntry));

// This unit's rows of the product's model-token table; a code in no row has
// no token, so no update image is accepted for it.
const struct {
    U32 u32Model;
    const char *pcToken;
} sLinuxModelNames[] = {
    {572, "ZANTO7_VOZIR_DI"},
    {573, "ZANTO7_VOZIR_DI"},
};

// The whole file through a buffered reader; false when it is larger than
// any picture or a read falls short.
bool s_bReadAll(BUFFERED_IO_CONTROL *ps, std::vector<U8> *pData)
{
    if (U_MMC_nBufferedSeek(ps, 0, 2) != 0 && U_MMC_nBufferedTell(ps) < 0) {
        return false;
    }
    const S32 numSize = U_MMC_nBufferedTell(ps);
    if (numSize < 0 || numSize > kLargestPicture || U_MMC_nBufferedSeek(ps, 0, 0) != 0) {
        // An empty file cannot seek to its start: nothing to read either.
        return numSize == 0;
    }
    pData->resize(static_cast<size_t>(numSize));
    return U_MMC_nBufferedRead(pData->data(), numSize, ps) == numSize;
}

bool s_bOpens(const char *pcPath)
{
    FILE *pFile = U_MMC_pOpenFile(pcPath, "rb");
    if (pFile == nullptr) {
        return false;
    }
    std::fclose(pFile);
    return true;
}

// The file to open (a new name block), or null when none opens: the name as
// given, or with its extension replaced; a bare name is looked for in the
// picture folders.
char *s_pcLocate(const char *pcName, const char *pcExtension)
{
    char acName[FILE_NAME_BYTES];
    if (pcExtension != nullptr) {
        std::snprintf(acName, sizeof acName, "%.*s", static_cast<int>(std::strcspn(pcName, ".")), pcName);
        U_FILE_vAddExtension(acName, pcExtension, sizeof acName);
    } else {
        std::snprintf(acName, sizeof acName, "%s", pcName);
    }
    if (std::strchr(acName, '/') != nullptr) {
        return s_bOpens(acName) ? U_FILE_psComposeFileName("", acName) : nullptr;
    }
    // Pictures keep the names the store-demonstration script writes
    // ("PHOTO2.png"), while the request is upper-cased: the letter case of a
    // name counts for nothing, as on the cards.
    for (const char *pcFolder : T_MMC_apcPictureFolders) {
        char *pcPath = U_FILE_psComposeFileName(pcFolder, acName);
        char acFound[FILE_NAME_BYTES];
        FILE *pFile = pcPath != nullptr ? U_MMC_pOpenAnyCase(pcPath, acFound, sizeof acFound) : nullptr;
        H_MEMORY_vFree(pcPath);
        if (pFile != nullptr) {
            std::fclose(pFile);
            return U_FILE_psComposeFileName("", acFound);
        }
    }
    return nullptr;
}

// Loads the located file; a failure is logged with the file and its cause,
// since the requester only sees the bitmap left in its fill colour.
SAVE_STATUS s_eLoad(char *pcPath, bool bPng, BITMAP *pBitmap)
{
    SAVE_STATUS eResult = FAILURE;
    const char *pcWhy = "does not open";
    if (BUFFERED_IO_CONTROL *ps = U_MMC_psBufferedOpen(pcPath, "rb", nullptr, kReadBlock)) {
        std::vector<U8> data;
        pcWhy = "is larger than any picture or cannot be read whole";
        if (s_bReadAll(ps, &data)) {
            const PICTURE_RESULT e = bPng ? T_MMC_ePngToBitmap(data.data(), data.size(), pBitmap)
                                          : T_MMC_eBmpToBitmap(data.data(), data.size(), pBitmap);
            eResult = e == PICTURE_SUCCESS ? SUCCESS : FAILURE;
            pcWhy = bPng ? "is no PNG of the screen's size in 8-bit RGB, or is damaged"
                         : "is no 24-bit BMP of the screen's size (its file size is wrong)";
        }
        (void)U_MMC_nBufferedClose(ps);
    }
    if (eResult != SUCCESS) {
        log_me("card task: picture %s %s: not loaded", pcPath, pcWhy);
    }
    H_MEMORY_vFree(pcPath);
    return eResult;
}

// Header block lines end with NUL, the list with an empty line; a block
// without one ends at its last byte.
//
// The whole text after "keyword=" on the first line that begins so, into
// acLine (the line copied so that a line cut by the block's end is still
// read as a terminated text); null when no line does.
const char *s_pcHeaderLine(const char *pcBuffer, const char *pcKeyword, char (&acLine)[513])
{
    if (pcBuffer == nullptr) {
        return nullptr;
    }
    constexpr size_t kBlock = 512;
    const size_t uKeyword = std::strlen(pcKeyword);
    size_t uPos = 0;
    while (uPos < kBlock && pcBuffer[uPos] != '\0') {
        const size_t uLine = strnlen(pcBuffer + uPos, kBlock - uPos);
        std::memcpy(acLine, pcBuffer + uPos, uLine);
        acLine[uLine] = '\0';
        if (std::strncmp(acLine, pcKeyword, uKeyword) == 0 && acLine[uKeyword] == '=') {
            return acLine + uKeyword + 1;
        }
        uPos += uLine + 1;
    }
    return nullptr;
}

// The first word of that text, or false.
bool s_bHeaderValue(const char *pcBuffer, const char *pcKeyword, char (&acValue)[64])
{
    char acLine[513];
    const char *pcValue = s_pcHeaderLine(pcBuffer, pcKeyword, acLine);
    return pcValue != nullptr && std::sscanf(pcValue, "%63s", acValue) == 1;
}

SLOT_ENTRY s_slotEntry(const char *pcFolder)
{
    char acPath[PLATFORM_MAX_PATH];
    struct stat st {};
    if (PLATFORM_bMapPath(pcFolder, acPath, sizeof acPath) == FALSE || ::lstat(acPath, &st) != 0) {
        return SLOT_ENTRY{};
    }
    return SLOT_ENTRY{true, st.st_dev, st.st_ino, static_cast<mode_t>(st.st_mode & S_IFMT)};
}

// A card is in while its slot's folder is there and opens as a folder; on
// the PC a link in its place (to a folder outside the host root) is refused,
// and logged, by the open.
bool s_bCardIn(const char *pcFolder)
{
    const int nFd = PLATFORM_nOpenFile(pcFolder, O_RDONLY | O_DIRECTORY);
    if (nFd < 0) {
        return false;
    }
    ::close(nFd);
    return true;
}

// Sets a slot's key when its card came or went, and both at the first look,
// so that the keys say from the start whether a card is in; a key's change is
// what its readers hear (the store demonstration restarts on a card with its
// file).
void s_vWatchSlots()
{
    for (size_t i = 0; i < std::size(s_aSlots); ++i) {
        const SLOT_ENTRY entry = s_slotEntry(s_aSlots[i].pcFolder);
        if (s_anSlotSeen[i] >= 0 && entry == s_aSlotEntry[i]) {
            continue;
        }
        s_aSlotEntry[i] = entry;
        const int nIn = entry.bThere && s_bCardIn(s_aSlots[i].pcFolder) ? 1 : 0;
        if (nIn == s_anSlotSeen[i]) {
            continue;
        }
        s_anSlotSeen[i] = nIn;
        log_me("card slot %zu: %s", i, nIn != 0 ? "card in" : "empty");
        (void)H_DATABASE_bUpdateEverythingBoolean(s_aSlots[i].fcid, nIn != 0 ? TRUE : FALSE, P_NORMAL, D_UNKNOWN,
                                                  nullptr, 0xFFFFFFFF);
    }
}

void s_vHandleLoad(MSG_LOAD_BITMAP *pMsg)
{
    T_MMC_vReadBMP16(pMsg->pFileName, pMsg->pBitmap, pMsg->u32RequestID, pMsg->pu32LatestRequestID);
    pMsg->pFileName = nullptr;
    if (pMsg->header.msghdr.sema != 0) {
        const SEMA sema = pMsg->header.msghdr.sema;
        pMsg->header.msghdr.sema = 0;
        (void)L_SEMA_Signal(sema);
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

} // namespace

SAVE_STATUS T_MMC_eLastStatus(void)
{
    return s_eSuccess.load();
}

const char *T_MMC_pcModelToken(U32 u32Model)
{
    for (const auto &row : sLinuxModelNames) {
        if (row.u32Model == u32Model) {
            return row.pcToken;
        }
    }
    return nullptr;
}

void T_MMC_vReadBMP16(char *pFileName, BITMAP *pFileBitmap, U32 u32RequestID, const U32 *pu32LatestRequestID)
{
    s_eSuccess = BUSY;
    if (pFileName == nullptr || pFileBitmap == nullptr || pu32LatestRequestID == nullptr ||
        u32RequestID != *pu32LatestRequestID) {
        // A stale request (or one without a bitmap) leaves the bitmap alone.
        s_eSuccess = SUCCESS;
        H_MEMORY_vFree(pFileName);
        return;
    }
    G_BMP_vSet(pFileBitmap, gCOLOR_pcolColorTable[34]);
    SAVE_STATUS eResult = FAILURE;
    if (char *pcPng = s_pcLocate(pFileName, nullptr)) {
        eResult = s_eLoad(pcPng, true, pFileBitmap);
    } else if (char *pcBmp = s_pcLocate(pFileName, "BMP")) {
        eResult = s_eLoad(pcBmp, false, pFileBitmap);
    } else {
        log_me("card task: picture %s: no PNG or BMP of that name opens on a card or in %s: not loaded", pFileName,
               T_MMC_apcPictureFolders[std::size(T_MMC_apcPictureFolders) - 1]);
    }
    s_eSuccess = eResult;
    H_MEMORY_vFree(pFileName);
}

BOOLEAN T_MMC_bVerifyNewCodeModel(const char *pBuffer)
{
    U32 u32Model = 0;
    if (H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr) == FALSE) {
        return FALSE;
    }
    const char *pcToken = T_MMC_pcModelToken(u32Model);
    char acValue[64] = {};
    if (pcToken == nullptr || !s_bHeaderValue(pBuffer, "model", acValue)) {
        return FALSE;
    }
    return (std::strcmp(acValue, pcToken) == 0 || std::strcmp(acValue, "all") == 0) ? TRUE : FALSE;
}

U32 T_MMC_u32FetchNewCodeVersion(const char *pcBuffer)
{
    // The whole value, digits only, within 32 bits: read alike on the board
    // and on a PC, whose strtoul would saturate or wrap a longer number.
    char acLine[513];
    S64 s64Version = 0;
    if (U_DECIMAL_bParse(s_pcHeaderLine(pcBuffer, "version", acLine), 0, 0xFFFFFFFF, &s64Version) == FALSE) {
        return 0;
    }
    return static_cast<U32>(s64Version);
}

void T_MMC_vMain(void)
{
    L_TASK_LOG_ENTRY();
    if (H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), M_MMC, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF) != FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the MMC Task Maibox");
    }
    for (;;) {
        s_vWatchSlots();
        // Mail or the next look at the slots, whichever comes first.
        (void)L_SEMA_WaitTicks(SEMA_MBOX_MMC, kSlotPollMs);
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MMC)) {
            if (pMsg->Cmd == CMD_ID_LOAD_BMP) {
                s_vHandleLoad(reinterpret_cast<MSG_LOAD_BITMAP *>(pMsg));
            }
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}
