// The shared file layer: directory listings with sizes and directory flags,
// size and end-of-file helpers, deletion, and the deferred file-system sync.
//
// Closing a file (LS_fclose) only asks the "sync" thread for a flush, which
// it makes at most once every five seconds, so that no task ever blocks on a
// flash write. Deleting a file flushes at once.
//
// Paths are the board's paths ("/usr/corvel/..."); they are placed through
// the platform's path mapping.
#pragma once

#include <cstdio>
#include <dirent.h>

#include "types.h"

// Longest path of a listing or an entry, terminator included.
constexpr int FS_MAX_NAME = 256;
// Directory flag of an entry (FS_DirEnt2Attr, FS_GetFileAttributes).
constexpr U8 FS_ATTR_DIRECTORY = 16;
// FS_GetFileAttributes of a path whose status cannot be read.
constexpr U8 FS_ATTR_MISSING = 255;

typedef struct tagCORVEL_DIRENT {
    char full_name[FS_MAX_NAME]; // listing path, "/" and entry name (cut if too long)
    struct dirent *pDirent;      // the host's entry, valid until the next FS_ReadDir
    U32 size;                    // file size in bytes (0xFFFFFFFF when larger)
    U8 attr;                     // FS_ATTR_DIRECTORY or 0
} CORVEL_DIRENT;

typedef struct tagCORVEL_DIR {
    char name[FS_MAX_NAME]; // the directory's path as the caller gave it
    DIR *pDir;              // the host's directory stream
    CORVEL_DIRENT mdirent;  // the entry FS_ReadDir returned last
} CORVEL_DIR, FS_DIR;

typedef FILE FS_FILE;

// Opens a listing (a block of the application allocator); null when the
// directory cannot be opened or its path has 256 characters or more.
FS_DIR *FS_OpenDir(const char *ps8Dirname);
// The next entry other than "." and ".."; null at the end, when an entry's
// status cannot be read, or for a null listing.
CORVEL_DIRENT *FS_ReadDir(FS_DIR *pMDir);
// Closes and frees a listing; null is ignored.
void FS_CloseDir(FS_DIR *pMDir);
// Restarts a listing.
void FS_RewindDir(FS_DIR *pMDir);
// Copies the entry's bare name into ps8Buffer (FS_MAX_NAME bytes), cut and
// terminated if it does not fit.
void FS_DirEnt2Name(const CORVEL_DIRENT *pMDirent, char *ps8Buffer);
void FS_DirEnt2Attr(const CORVEL_DIRENT *pMDirent, U8 *pu8Attribute);
U32 FS_DirEnt2Size(const CORVEL_DIRENT *pMDirent);

// FS_ATTR_DIRECTORY for a directory, 0 for another existing file,
// FS_ATTR_MISSING when its status cannot be read.
U8 FS_GetFileAttributes(const char *pFilename);
// Size of an open stream in bytes, its position kept; 0xFFFFFFFF when seeking fails.
U32 FS_GetFileSize(FS_FILE *pFile);
// 1 when no character is left to read, else 0.
int LS_feof(FS_FILE *fptr);
// Deletes the file and flushes the file system at once; always 0.
int FS_Remove(const char *filename);
// Closes the stream and asks for a deferred flush; the close's result (EOF for null).
int LS_fclose(FS_FILE *fptr);
// Asks for a deferred flush.
void LS_sync();
// Starts the "sync" thread unless it runs.
void LS_sync_vInit();
// Flushes the "sync" thread has made so far (diagnostics and tests).
U32 LS_sync_u32Flushes();

// Operating-system hooks of a file-system layer: the lock calls take and
// release RES_FS_FOP whatever the index; the others return 0.
int FS_X_OS_Lock(U32 LockIndex);
int FS_X_OS_Unlock(U32 LockIndex);
int FS_X_OS_Init(U32 u32Locks);
int FS_X_OS_Exit();
int FS_X_OS_GetDate();
int FS_X_OS_GetTime();
