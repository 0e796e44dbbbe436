// Buffered card and flash files. Reads and writes reach the device in whole
// blocks aligned to the block size from the start of the file (only the last
// block of a file is shorter), and a seek inside the block on hand costs no
// device access.
#include "u_mmc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "h_memory.h"
#include "linux_fs.h"
#include "log_me.h"
#include "platform_path.h"

namespace {

constexpr S32 kDefaultBlock = 512;

const struct tag_ACCESS_MODE {
    const char *cMode;
    U8 u8Flags;
} s_accessModes[] = {
    {"r", BUFFERED_MODE_READ},
    {"rb", BUFFERED_MODE_READ},
    {"w", BUFFERED_MODE_WRITE},
    {"wb", BUFFERED_MODE_WRITE},
    {"a", BUFFERED_MODE_WRITE | BUFFERED_MODE_APPEND},
    {"ab", BUFFERED_MODE_WRITE | BUFFERED_MODE_APPEND},
};

bool s_bMode(const char *pcMode, U8 *pu8Flags)
{
    if (pcMode == nullptr) {
        return false;
    }
    for (const auto &mode : s_accessModes) {
        if (std::strcmp(mode.cMode, pcMode) == 0) {
            *pu8Flags = mode.u8Flags;
            return true;
        }
    }
    return false;
}

// The open(2) flags of a stdio mode ("r", "w+b", "ab" and the like).
bool s_bOpenFlags(const char *pcMode, int *pnFlags)
{
    if (pcMode == nullptr) {
        return false;
    }
    const bool bPlus = std::strchr(pcMode, '+') != nullptr;
    switch (pcMode[0]) {
    case 'r': *pnFlags = bPlus ? O_RDWR : O_RDONLY; return true;
    case 'w': *pnFlags = (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; return true;
    case 'a': *pnFlags = (bPlus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; return true;
    default: return false;
    }
}

bool s_bReading(const BUFFERED_IO_CONTROL *ps)
{
    return ps != nullptr && ps->pcBuffer != nullptr && (ps->u8ModeFlags & BUFFERED_MODE_READ) != 0;
}

bool s_bWriting(const BUFFERED_IO_CONTROL *ps)
{
    return ps != nullptr && ps->pcBuffer != nullptr && (ps->u8ModeFlags & BUFFERED_MODE_WRITE) != 0;
}

// The partial last block of an existing file, so that an append writes it
// again whole and every write stays block-aligned.
void s_vLoadTail(BUFFERED_IO_CONTROL *ps, const char *pcName)
{
    FILE *pFile = U_MMC_pOpenFile(pcName, "rb");
    if (pFile == nullptr) {
        return;
    }
    if (std::fseek(pFile, 0, SEEK_END) == 0) {
        const long lLength = std::ftell(pFile);
        const long lTail = lLength > 0 ? lLength % ps->numBufferSize : 0;
        if (lTail != 0 && std::fseek(pFile, lLength - lTail, SEEK_SET) == 0 &&
            std::fread(ps->pcBuffer, 1, static_cast<size_t>(lTail), pFile) == static_cast<size_t>(lTail)) {
            ps->numCount = static_cast<S32>(lTail);
            ps->pcCurrentPointer = ps->pcBuffer + lTail;
        }
    }
    std::fclose(pFile);
}

// Opens for an append that may write at the position it seeks to: the
// system's own append mode would write every block at the end.
FILE *s_pOpenForAppend(const char *pcName)
{
    FILE *pFile = U_MMC_pOpenFile(pcName, "r+b");
    return pFile != nullptr ? pFile : U_MMC_pOpenFile(pcName, "w+b");
}

void s_vFreeRecord(BUFFERED_IO_CONTROL *ps)
{
    if (ps->bAllocated != FALSE) {
        H_MEMORY_vFree(ps->pcBuffer);
    }
    H_MEMORY_vFree(ps);
}

// Reads the block that starts at the file's current position.
S32 s_nFill(BUFFERED_IO_CONTROL *ps)
{
    const size_t uRead = std::fread(ps->pcBuffer, 1, static_cast<size_t>(ps->numBufferSize), ps->pFile);
    ps->pcCurrentPointer = ps->pcBuffer;
    ps->numCount = static_cast<S32>(uRead);
    return ps->numCount;
}

bool s_bWriteBlock(BUFFERED_IO_CONTROL *ps, S32 numBytes)
{
    return std::fwrite(ps->pcBuffer, 1, static_cast<size_t>(numBytes), ps->pFile) == static_cast<size_t>(numBytes);
}

} // namespace

FILE *U_MMC_pOpenFile(const char *pcName, const char *pcMode)
{
    int nFlags = 0;
    if (pcName == nullptr || !s_bOpenFlags(pcMode, &nFlags)) {
        errno = EINVAL;
        return nullptr;
    }
    // A pipe or a device standing where a card file should be would block the
    // open (a pipe without writer) or the reads for ever: the open does not
    // wait, and anything but a plain file is refused before it is used or
    // emptied. On the PC a link in the card's place, or in a picture's, is
    // refused too: a card is never a way out of the host root.
    int nFd = PLATFORM_nOpenFile(pcName, (nFlags & ~O_TRUNC) | O_NONBLOCK);
    if (nFd < 0) {
        return nullptr;
    }
    struct stat st {};
    if (::fstat(nFd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log_me("card: %s is not a plain file: refused", pcName);
        ::close(nFd);
        errno = EPERM;
        return nullptr;
    }
    if (((nFlags & O_TRUNC) != 0 && ::ftruncate(nFd, 0) != 0) ||
        ::fcntl(nFd, F_SETFL, ::fcntl(nFd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(nFd);
        return nullptr;
    }
    FILE *pFile = ::fdopen(nFd, pcMode);
    if (pFile == nullptr) {
        ::close(nFd);
        return nullptr;
    }
    // Our own blocks are the device accesses; no second buffer below them.
    std::setvbuf(pFile, nullptr, _IONBF, 0);
    return pFile;
}

FILE *U_MMC_pOpenAnyCase(const char *pcName, char *pcFound, size_t uFound)
{
    if (pcName == nullptr) {
        return nullptr;
    }
    std::string sFound = pcName;
    FILE *pFile = U_MMC_pOpenFile(pcName, "rb");
    // Only a name that is not there is looked for in other letter cases: a
    // file refused (a link, a folder) is not opened again under its own name.
    const bool bMissing = pFile == nullptr && errno == ENOENT;
    const char *pcSlash = std::strrchr(pcName, '/');
    char acFolder[PLATFORM_MAX_PATH];
    if (bMissing && pcSlash != nullptr && pcSlash[1] != '\0' &&
        PLATFORM_bMapPath(std::string(pcName, static_cast<size_t>(pcSlash - pcName) + 1).c_str(), acFolder,
                          sizeof acFolder) != FALSE) {
        if (DIR *pDir = ::opendir(acFolder)) {
            while (const dirent *pEntry = ::readdir(pDir)) {
                if (::strcasecmp(pEntry->d_name, pcSlash + 1) == 0) {
                    sFound = std::string(pcName, static_cast<size_t>(pcSlash - pcName) + 1) + pEntry->d_name;
                    pFile = U_MMC_pOpenFile(sFound.c_str(), "rb");
                    break;
                }
            }
            ::closedir(pDir);
        }
    }
    if (pFile != nullptr && pcFound != nullptr && uFound > 0) {
        std::snprintf(pcFound, uFound, "%s", sFound.c_str());
    }
    return pFile;
}

BUFFERED_IO_CONTROL *U_MMC_psBufferedOpen(const char *pcName, const char *pcMode, char *pcBuffer,
                                          S32 numBufferSize)
{
    U8 u8Flags = 0;
    if (!s_bMode(pcMode, &u8Flags) || numBufferSize < 0) {
        return nullptr;
    }
    auto *ps = static_cast<BUFFERED_IO_CONTROL *>(H_MEMORY_pvCalloc(1, sizeof(BUFFERED_IO_CONTROL)));
    ps->numBufferSize = numBufferSize != 0 ? numBufferSize : kDefaultBlock;
    ps->u8ModeFlags = u8Flags;
    ps->bAllocated = pcBuffer == nullptr ? TRUE : FALSE;
    ps->pcBuffer = pcBuffer != nullptr ? pcBuffer : static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(ps->numBufferSize)));
    ps->pcCurrentPointer = ps->pcBuffer;
    const bool bAppend = (u8Flags & BUFFERED_MODE_APPEND) != 0;
    if (bAppend) {
        s_vLoadTail(ps, pcName);
    }
    ps->pFile = bAppend ? s_pOpenForAppend(pcName) : U_MMC_pOpenFile(pcName, pcMode);
    if (ps->pFile == nullptr) {
        s_vFreeRecord(ps);
        return nullptr;
    }
    if (bAppend && std::fseek(ps->pFile, -static_cast<long>(ps->numCount), SEEK_END) != 0) {
        std::fclose(ps->pFile);
        s_vFreeRecord(ps);
        return nullptr;
    }
    return ps;
}

S32 U_MMC_nBufferedRead(void *pvDest, S32 numCount, BUFFERED_IO_CONTROL *psControl)
{
    if (!s_bReading(psControl) || pvDest == nullptr || numCount <= 0) {
        return 0;
    }
    auto *pcDest = static_cast<char *>(pvDest);
    S32 numDone = 0;
    while (numDone < numCount) {
        if (psControl->numCount <= 0 && s_nFill(psControl) == 0) {
            break;
        }
        const S32 numTake = std::min(psControl->numCount, numCount - numDone);
        std::memcpy(pcDest + numDone, psControl->pcCurrentPointer, static_cast<size_t>(numTake));
        psControl->pcCurrentPointer += numTake;
        psControl->numCount -= numTake;
        numDone += numTake;
    }
    return numDone;
}

S32 U_MMC_nBufferedWrite(const void *pvSource, S32 numCount, BUFFERED_IO_CONTROL *psControl)
{
    if (!s_bWriting(psControl) || pvSource == nullptr || numCount <= 0) {
        return 0;
    }
    const auto *pcSource = static_cast<const char *>(pvSource);
    S32 numDone = 0;
    while (numDone < numCount) {
        const S32 numTake = std::min(psControl->numBufferSize - psControl->numCount, numCount - numDone);
        std::memcpy(psControl->pcCurrentPointer, pcSource + numDone, static_cast<size_t>(numTake));
        psControl->pcCurrentPointer += numTake;
        psControl->numCount += numTake;
        numDone += numTake;
        if (psControl->numCount == psControl->numBufferSize) {
            if (!s_bWriteBlock(psControl, psControl->numBufferSize)) {
                return numDone - numTake;
            }
            psControl->numCount = 0;
            psControl->pcCurrentPointer = psControl->pcBuffer;
        }
    }
    return numDone;
}

S32 U_MMC_nBufferedTell(BUFFERED_IO_CONTROL *psControl)
{
    if (psControl == nullptr || psControl->pFile == nullptr) {
        return -1;
    }
    const long lPos = std::ftell(psControl->pFile);
    if (lPos < 0) {
        return -1;
    }
    if ((psControl->u8ModeFlags & BUFFERED_MODE_READ) != 0) {
        return static_cast<S32>(lPos - psControl->numCount);
    }
    if ((psControl->u8ModeFlags & BUFFERED_MODE_WRITE) != 0) {
        return static_cast<S32>(lPos + psControl->numCount);
    }
    return -1;
}

S32 U_MMC_nBufferedSeek(BUFFERED_IO_CONTROL *psControl, S32 numOffset, S32 numOrigin)
{
    if (!s_bReading(psControl)) {
        return -1;
    }
    const S32 numPos = U_MMC_nBufferedTell(psControl);
    if (numPos < 0) {
        return -1;
    }
    long lTarget = 0;
    if (numOrigin == 0) {
        lTarget = numOffset;
    } else if (numOrigin == 1) {
        lTarget = static_cast<long>(numPos) + numOffset;
    } else if (numOrigin == 2) {
        struct stat st {};
        if (fstat(fileno(psControl->pFile), &st) != 0) {
            return -1;
        }
        lTarget = static_cast<long>(st.st_size) + numOffset;
    } else {
        return -1;
    }
    if (lTarget < 0) {
        return -1;
    }
    const long lInBlock = lTarget % psControl->numBufferSize;
    const long lBlockStart = lTarget - lInBlock;
    // The block on hand begins where the file position was before it was
    // read: file position minus the valid bytes in the buffer. Judging by
    // the logical position alone would take a freshly read block for the
    // one before it.
    const long lValid = (psControl->pcCurrentPointer + psControl->numCount) - psControl->pcBuffer;
    const long lFilePos = std::ftell(psControl->pFile);
    if (lFilePos >= 0 && lFilePos - lValid == lBlockStart && lInBlock <= lValid) {
        psControl->pcCurrentPointer = psControl->pcBuffer + lInBlock;
        psControl->numCount = static_cast<S32>(lValid - lInBlock);
        return 0;
    }
    if (std::fseek(psControl->pFile, lBlockStart, SEEK_SET) != 0) {
        return -1;
    }
    const S32 numRead = s_nFill(psControl);
    if (numRead == 0 || lInBlock > numRead) {
        // Nothing there: the buffer stays empty and the next read finds the end.
        psControl->numCount = 0;
        psControl->pcCurrentPointer = psControl->pcBuffer;
        return -1;
    }
    psControl->pcCurrentPointer = psControl->pcBuffer + lInBlock;
    psControl->numCount = static_cast<S32>(numRead - lInBlock);
    return 0;
}

S32 U_MMC_nBufferedFlush(BUFFERED_IO_CONTROL *)
{
    return 0;
}

S32 U_MMC_nBufferedClose(BUFFERED_IO_CONTROL *psControl)
{
    if (psControl == nullptr || psControl->pcBuffer == nullptr) {
        return -1;
    }
    if ((psControl->u8ModeFlags & BUFFERED_MODE_WRITE) != 0 && psControl->numCount > 0) {
        if (!s_bWriteBlock(psControl, psControl->numCount)) {
            return -1;
        }
        psControl->numCount = 0;
    }
    FILE *pFile = psControl->pFile;
    s_vFreeRecord(psControl);
    return pFile != nullptr ? LS_fclose(pFile) : -1;
}

BOOLEAN U_MMC_bBufferedIO(BUFFERED_IO_COMMAND eCommand, BUFFERED_IO_CONTROL *psControl, void *pvData,
                          S32 numCount, FILE *pFile)
{
    if (psControl == nullptr) {
        return FALSE;
    }
    switch (eCommand) {
    case INITIALIZE_READ:
    case INITIALIZE_WRITE: {
        const S32 numSize = numCount > 0 ? numCount : kDefaultBlock;
        psControl->bAllocated = pvData == nullptr ? TRUE : FALSE;
        psControl->pcBuffer =
            pvData != nullptr ? static_cast<char *>(pvData) : static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(numSize)));
        psControl->numBufferSize = numSize;
        psControl->pFile = pFile;
        psControl->pcCurrentPointer = psControl->pcBuffer;
        if (eCommand == INITIALIZE_WRITE) {
            psControl->u8ModeFlags = BUFFERED_MODE_WRITE;
            psControl->numCount = numSize; // free space in this interface
            return TRUE;
        }
        psControl->u8ModeFlags = BUFFERED_MODE_READ;
        return s_nFill(psControl) > 0 ? TRUE : FALSE;
    }
    case BUFFERED_READ:
        return (pvData != nullptr && U_MMC_nBufferedRead(pvData, numCount, psControl) == numCount) ? TRUE : FALSE;
    case BUFFERED_WRITE: {
        if (psControl->pcBuffer == nullptr || pvData == nullptr) {
            return FALSE;
        }
        const auto *pc = static_cast<const char *>(pvData);
        for (S32 i = 0; i < numCount; ++i) {
            *psControl->pcCurrentPointer++ = pc[i];
            if (--psControl->numCount == 0) {
                if (!s_bWriteBlock(psControl, psControl->numBufferSize)) {
                    return FALSE;
                }
                psControl->numCount = psControl->numBufferSize;
                psControl->pcCurrentPointer = psControl->pcBuffer;
            }
        }
        return TRUE;
    }
    case CLOSE_READ:
    case CLOSE_WRITE: {
        bool bAll = true;
        if (eCommand == CLOSE_WRITE && psControl->pcBuffer != nullptr) {
            const S32 numFilled = psControl->numBufferSize - psControl->numCount;
            bAll = numFilled == 0 || s_bWriteBlock(psControl, numFilled);
        }
        if (psControl->bAllocated != FALSE) {
            H_MEMORY_vFree(psControl->pcBuffer);
        }
        psControl->pcBuffer = nullptr;
        if (psControl->pFile != nullptr) {
            (void)LS_fclose(psControl->pFile);
            psControl->pFile = nullptr;
        }
        return bAll ? TRUE : FALSE;
    }
    }
    return FALSE;
}
