// Buffered card and flash files: one block of the file is kept in memory, so
// that many small reads (a picture's pixels, simulator records) cost one
// device read per block and every device access starts on a block boundary
// of the file. The same record buffers writes and appends.
#pragma once

#include <cstdio>

#include "types.h"

// One open buffered file (a block of the application allocator). Belongs to
// the task that opened it; no lock.
typedef struct tag_BUFFERED_IO_CONTROL {
    char *pcBuffer;         // the block buffer; null after a failed close
    char *pcCurrentPointer; // next byte to deliver (reading) or to fill (writing)
    FILE *pFile;            // the open system file
    S32 numCount;           // reading: bytes not yet delivered; writing: bytes not yet written
    S32 numBufferSize;      // block size, 512 when none is given
    U8 u8ModeFlags;         // BUFFERED_MODE_* bits
    BOOLEAN bAllocated;     // the buffer is ours and is freed at close
} BUFFERED_IO_CONTROL;

enum : U8 {
    BUFFERED_MODE_READ = 0x01,
    BUFFERED_MODE_WRITE = 0x02,
    BUFFERED_MODE_APPEND = 0x04,
};

// Commands of the older single-entry interface.
typedef enum tag_BUFFERED_IO_COMMAND {
    INITIALIZE_READ = 1,
    INITIALIZE_WRITE = 2,
    BUFFERED_READ = 3,
    BUFFERED_WRITE = 4,
    CLOSE_READ = 5,
    CLOSE_WRITE = 6,
} BUFFERED_IO_COMMAND;

// Opens a board path ("r", "rb", "w", "wb", "a", "ab"); pcBuffer may be null
// (one is allocated) and numBufferSize 0 (512). Null for another mode or a
// file that does not open.
BUFFERED_IO_CONTROL *U_MMC_psBufferedOpen(const char *pcName, const char *pcMode, char *pcBuffer,
                                          S32 numBufferSize);
// Bytes delivered (fewer only at the end of the file); 0 when not reading.
S32 U_MMC_nBufferedRead(void *pvDest, S32 numCount, BUFFERED_IO_CONTROL *psControl);
// Bytes accepted; 0 when not writing or for a count of 0 or less.
S32 U_MMC_nBufferedWrite(const void *pvSource, S32 numCount, BUFFERED_IO_CONTROL *psControl);
// The logical position, or -1.
S32 U_MMC_nBufferedTell(BUFFERED_IO_CONTROL *psControl);
// Reading only: origin 0 start, 1 current, 2 end. 0, or -1 (also for a
// target past the end of the file).
S32 U_MMC_nBufferedSeek(BUFFERED_IO_CONTROL *psControl, S32 numOffset, S32 numOrigin);
S32 U_MMC_nBufferedFlush(BUFFERED_IO_CONTROL *psControl);
// Writes what is buffered, closes and frees the record: the close's result,
// or -1 (a failed final write leaves the record open for another try).
S32 U_MMC_nBufferedClose(BUFFERED_IO_CONTROL *psControl);
// The single-entry interface on a record and a file the caller opened.
BOOLEAN U_MMC_bBufferedIO(BUFFERED_IO_COMMAND eCommand, BUFFERED_IO_CONTROL *psControl, void *pvData,
                          S32 numCount, FILE *pFile);

// Opens a board path with a stdio mode through the host's path mapping.
// Anything but a plain file (a pipe, a device, a folder) is refused (logged)
// without waiting.
FILE *U_MMC_pOpenFile(const char *pcName, const char *pcMode);
// As U_MMC_pOpenFile for reading; when no file has the name as given, a
// file of the same folder whose name differs only in letter case is taken,
// as the cards' own file system does. The board path opened is written to
// pcFound (uFound bytes, may be null).
FILE *U_MMC_pOpenAnyCase(const char *pcName, char *pcFound, size_t uFound);
