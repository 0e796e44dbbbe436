// The shared file layer and the deferred file-system sync.
#include "linux_fs.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "h_memory.h"
#include "l_lock.h"
#include "linuxsvc.h"
#include "platform_path.h"

namespace {

// Set by any thread that wants a flush, cleared by the "sync" thread.
std::atomic<bool> s_bSync{false};
// Flushes made by the "sync" thread.
std::atomic<U32> s_u32Flushes{0};
// The "sync" thread, 0 until it runs; created under s_syncStartMutex.
pthread_t s_sync_thread = 0;
L_LOCK s_syncStartMutex; // lock level LOCK_LEAF

// Polling step while nothing is asked, and the pause after each flush that
// merges the requests made meanwhile into one flush.
constexpr std::chrono::seconds SYNC_POLL{1};
constexpr std::chrono::seconds SYNC_PAUSE{5};

// Flushes the file system that holds the unit's files. On the board that is
// every file system (sync). On the PC a full sync would flush every disk of
// the machine, so only the file system of the host root is flushed.
void s_vFlushFileSystem()
{
#ifdef CORVEL_HOST_BUILD
    const char *pcRoot = PLATFORM_pcHostRoot();
    const int nFd = ::open(pcRoot[0] != '\0' ? pcRoot : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd >= 0) {
        (void)::syncfs(nFd);
        (void)::close(nFd);
        return;
    }
#endif
    ::sync();
}

void *s_pvSyncThread(void *)
{
    (void)pthread_detach(pthread_self());
    for (;;) {
        // Whole sleeps even when a signal (the timers' expiries) lands on
        // this thread: sleep_for resumes an interrupted sleep.
        while (!s_bSync.load()) {
            std::this_thread::sleep_for(SYNC_POLL);
        }
        s_bSync.store(false);
        s_vFlushFileSystem();
        s_u32Flushes.fetch_add(1);
        std::this_thread::sleep_for(SYNC_PAUSE);
    }
    return nullptr;
}

// Maps a board path; FALSE when it does not fit.
BOOLEAN s_bMap(const char *pcPath, char (&acOut)[PLATFORM_MAX_PATH])
{
    return PLATFORM_bMapPath(pcPath, acOut, sizeof(acOut));
}

// Bounded copy that always terminates; returns FALSE when the text was cut.
BOOLEAN s_bCopy(char *pcDest, std::size_t uSize, const char *pcSrc)
{
    const std::size_t uLength = std::strlen(pcSrc);
    const std::size_t uCopy = (uLength < uSize) ? uLength : uSize - 1U;
    std::memcpy(pcDest, pcSrc, uCopy);
    pcDest[uCopy] = '\0';
    return (uCopy == uLength) ? TRUE : FALSE;
}

} // namespace

FS_DIR *FS_OpenDir(const char *ps8Dirname)
{
    if (ps8Dirname == nullptr || std::strlen(ps8Dirname) >= static_cast<std::size_t>(FS_MAX_NAME)) {
        return nullptr;
    }
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bMap(ps8Dirname, acPath)) {
        return nullptr;
    }
    DIR *pDir = ::opendir(acPath);
    if (pDir == nullptr) {
        return nullptr;
    }
    FS_DIR *pMDir = static_cast<FS_DIR *>(H_MEMORY_pvCalloc(1U, sizeof(FS_DIR)));
    (void)s_bCopy(pMDir->name, sizeof(pMDir->name), ps8Dirname);
    pMDir->pDir = pDir;
    return pMDir;
}

CORVEL_DIRENT *FS_ReadDir(FS_DIR *pMDir)
{
    if (pMDir == nullptr || pMDir->pDir == nullptr) {
        return nullptr;
    }
    struct dirent *pEntry = nullptr;
    do {
        pEntry = ::readdir(pMDir->pDir);
        if (pEntry == nullptr) {
            return nullptr;
        }
    } while (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0);

    CORVEL_DIRENT &ent = pMDir->mdirent;
    ent.pDirent = pEntry;
    // The full name is for the caller; it is cut if the directory and the
    // entry name together are too long. The status is read relative to the
    // open directory, so a cut name can never make it read another file.
    const int nWritten =
        std::snprintf(ent.full_name, sizeof(ent.full_name), "%s/%s", pMDir->name, pEntry->d_name);
    if (nWritten < 0) {
        ent.full_name[0] = '\0';
    }

    struct stat st {};
    if (::fstatat(::dirfd(pMDir->pDir), pEntry->d_name, &st, 0) != 0) {
        if (errno != EOVERFLOW) {
            return nullptr; // the listing ends at an entry that cannot be read
        }
        // Too large for the status record: a file, its size unknown.
        ent.attr = 0;
        ent.size = 0xFFFFFFFFU;
        return &ent;
    }
    ent.attr = S_ISDIR(st.st_mode) ? FS_ATTR_DIRECTORY : 0;
    ent.size = (st.st_size > static_cast<off_t>(0xFFFFFFFFU)) ? 0xFFFFFFFFU
                                                               : static_cast<U32>(st.st_size);
    return &ent;
}

void FS_CloseDir(FS_DIR *pMDir)
{
    if (pMDir == nullptr) {
        return;
    }
    if (pMDir->pDir != nullptr) {
        (void)::closedir(pMDir->pDir);
    }
    H_MEMORY_vFree(pMDir);
}

void FS_RewindDir(FS_DIR *pMDir)
{
    if (pMDir != nullptr && pMDir->pDir != nullptr) {
        ::rewinddir(pMDir->pDir);
    }
}

void FS_DirEnt2Name(const CORVEL_DIRENT *pMDirent, char *ps8Buffer)
{
    if (ps8Buffer == nullptr) {
        return;
    }
    if (pMDirent == nullptr || pMDirent->pDirent == nullptr) {
        ps8Buffer[0] = '\0';
        return;
    }
    (void)s_bCopy(ps8Buffer, FS_MAX_NAME, pMDirent->pDirent->d_name);
}

void FS_DirEnt2Attr(const CORVEL_DIRENT *pMDirent, U8 *pu8Attribute)
{
    if (pMDirent != nullptr && pu8Attribute != nullptr) {
        *pu8Attribute = pMDirent->attr;
    }
}

U32 FS_DirEnt2Size(const CORVEL_DIRENT *pMDirent)
{
    return (pMDirent != nullptr) ? pMDirent->size : 0U;
}

U8 FS_GetFileAttributes(const char *pFilename)
{
    char acPath[PLATFORM_MAX_PATH];
    if (pFilename == nullptr || !s_bMap(pFilename, acPath)) {
        return FS_ATTR_MISSING;
    }
    struct stat st {};
    if (::stat(acPath, &st) != 0) {
        return FS_ATTR_MISSING;
    }
    return S_ISDIR(st.st_mode) ? FS_ATTR_DIRECTORY : 0;
}

U32 FS_GetFileSize(FS_FILE *pFile)
{
    if (pFile == nullptr) {
        return 0xFFFFFFFFU;
    }
    // off_t positions: a long holds only 31 bits of a position on the board.
    const off_t oHere = ::ftello(pFile);
    if (oHere < 0 || ::fseeko(pFile, 0, SEEK_END) != 0) {
        return 0xFFFFFFFFU;
    }
    const off_t oEnd = ::ftello(pFile);
    if (::fseeko(pFile, oHere, SEEK_SET) != 0 || oEnd < 0) {
        return 0xFFFFFFFFU;
    }
    return (static_cast<U64>(oEnd) > 0xFFFFFFFEU) ? 0xFFFFFFFFU : static_cast<U32>(oEnd);
}

int LS_feof(FS_FILE *fptr)
{
    if (fptr == nullptr) {
        return 1;
    }
    const int nChar = std::fgetc(fptr);
    if (nChar == EOF) {
        return 1;
    }
    (void)std::ungetc(nChar, fptr);
    return 0;
}

int FS_Remove(const char *filename)
{
    char acPath[PLATFORM_MAX_PATH];
    if (filename != nullptr && s_bMap(filename, acPath)) {
        (void)std::remove(acPath);
    }
    s_vFlushFileSystem();
    return 0;
}

int LS_fclose(FS_FILE *fptr)
{
    if (fptr == nullptr) {
        return EOF;
    }
    const int nResult = std::fclose(fptr);
    s_bSync.store(true);
    return nResult;
}

void LS_sync()
{
    s_bSync.store(true);
}

void LS_sync_vInit()
{
    // A failed start leaves the handle 0, so a later call tries again.
    std::lock_guard<L_LOCK> lock(s_syncStartMutex);
    if (s_sync_thread == 0) {
        s_sync_thread = L_UTILS_threadCreateSimpleThread("sync", s_pvSyncThread, nullptr);
    }
}

U32 LS_sync_u32Flushes()
{
    return s_u32Flushes.load();
}

int FS_X_OS_Lock(U32)
{
    (void)L_MUTEX_LockWait(RES_FS_FOP);
    return 0;
}

int FS_X_OS_Unlock(U32)
{
    (void)L_MUTEX_Unlock(RES_FS_FOP);
    return 0;
}

int FS_X_OS_Init(U32)
{
    return 0;
}

int FS_X_OS_Exit()
{
    return 0;
}

int FS_X_OS_GetDate()
{
    return 0;
}

int FS_X_OS_GetTime()
{
    return 0;
}
