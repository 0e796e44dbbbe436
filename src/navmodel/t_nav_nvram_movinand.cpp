// Item files and the current-track log (see t_nav_nvram_movinand.h).
//
// Records are written and read field by field in little-endian order, the
// order of the target's memory, so the files stay byte for byte what the
// unit has always written. Everything read is outside input: a file is
// loaded only when its name, header, size and record all check out, and a
// damaged file never changes a slot other than its own.
#include "t_nav_nvram_movinand.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/uio.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "h_database.h"
#include "l_mutex.h"
#include "linux_fs.h"
#include "linuxsvc.h"
#include "lock_order.h"
#include "log_me.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_nav_twr_peers.h"
#include "u_assert.h"
#include "u_crc_table.h"
#include "u_nav.h"

namespace {

// Moved on by every change of an item file (written, deleted, a batch
// committed or a journal applied): a picture drawn from the files is
// current while it stays the same. Written under RES_NAV_DATA, read by the
// view task; an atomic, so that a reader never sees it torn.
std::atomic<U32> s_u32ItemChanges{0};

void s_vItemsChanged()
{
    s_u32ItemChanges.fetch_add(1, std::memory_order_relaxed);
}

constexpr U32 N = TRACK_DELTA_COUNT;
constexpr S32 s_nMaxEasting = 20038300;
constexpr S32 s_nNorthingLimit = 15433199; // a base must lie strictly inside
constexpr S16 s_s16GapFirst = 0x7FFF;
constexpr S16 s_s16GapSecond = -32768;
// A log file is read at most this far: a longer one is damaged, and what
// lies beyond could not be kept in the ring anyway.
constexpr size_t s_uMaxLogRead = 4u * NAV_TRACK_RECORD_BYTES;

// The log's length in bytes; only the navigation task's logging and rebuild
// touch it, under RES_NAV_DATA.
S32 s_currentTrackOffset = 0;

// The one buffer a saved track is read into: RES_STATIC_TRACK (lock level
// LOCK_RES_TASK, taken after RES_NAV_DATA).
TRACK s_StaticTrack;

NAV_SCAN_REPORT s_ScanReport;

// ---- Little-endian fields.

struct Writer {
    U8 *p;
    void u8(U8 v) { *p++ = v; }
    void u16(U16 v) { u8(static_cast<U8>(v)), u8(static_cast<U8>(v >> 8)); }
    void u32(U32 v) { u16(static_cast<U16>(v)), u16(static_cast<U16>(v >> 16)); }
    void s32(S32 v) { u32(static_cast<U32>(v)); }
    void bytes(const void *pv, size_t n) { std::memcpy(p, pv, n), p += n; }
};

struct Reader {
    const U8 *p;
    U8 u8() { return *p++; }
    U16 u16() { U16 v = static_cast<U16>(p[0] | p[1] << 8); p += 2; return v; }
    U32 u32() { U32 v = u16(); return v | static_cast<U32>(u16()) << 16; }
    S32 s32() { return static_cast<S32>(u32()); }
    void bytes(void *pv, size_t n) { std::memcpy(pv, p, n), p += n; }
};

U8 s_u8StatusByte(const WAYPOINT &slot)
{
    return static_cast<U8>(slot.u8Status | slot.bHide << 6 | slot.bWpNotShared << 7);
}

void s_vWriteSlot(Writer &w, const WAYPOINT &slot)
{
    w.u8(s_u8StatusByte(slot));
    w.u8(slot.u8Icon);
    if (slot.u8Status == NAV_SLOT_GROUP_BODY) {
        const GROUP_BODY &body = reinterpret_cast<const GROUP_BODY &>(slot);
        w.u16(body.u16NextIndex);
        for (U16 u16Item : body.u16Item) {
            w.u16(u16Item);
        }
    } else if (slot.u8Status == NAV_SLOT_GROUP_HEADER) {
        const GROUP_HEADER &header = reinterpret_cast<const GROUP_HEADER &>(slot);
        w.u16(header.u16Depth), w.u32(header.u32DateTime);
        w.u16(header.u16ParentIndex), w.u16(header.u16Reserved1);
        w.u16(header.u16FirstBodyIndex), w.u16(header.u16Reserved2);
        w.bytes(header.sName, sizeof header.sName);
    } else {
        w.u16(slot.u16Depth), w.u32(slot.u32DateTime);
        w.s32(slot.pt.x), w.s32(slot.pt.y);
        w.bytes(slot.sName, sizeof slot.sName);
    }
}

void s_vReadSlot(Reader &r, WAYPOINT *pSlot)
{
    U8 u8Byte = r.u8();
    WAYPOINT slot{};
    slot.u8Status = u8Byte & 0x3F, slot.bHide = (u8Byte >> 6) & 1, slot.bWpNotShared = u8Byte >> 7;
    slot.u8Icon = r.u8();
    if (slot.u8Status == NAV_SLOT_GROUP_BODY) {
        GROUP_BODY &body = reinterpret_cast<GROUP_BODY &>(slot);
        body.u16NextIndex = r.u16();
        for (U16 &u16Item : body.u16Item) {
            u16Item = r.u16();
        }
    } else if (slot.u8Status == NAV_SLOT_GROUP_HEADER) {
        GROUP_HEADER &header = reinterpret_cast<GROUP_HEADER &>(slot);
        header.u16Depth = r.u16(), header.u32DateTime = r.u32();
        header.u16ParentIndex = r.u16(), header.u16Reserved1 = r.u16();
        header.u16FirstBodyIndex = r.u16(), header.u16Reserved2 = r.u16();
        r.bytes(header.sName, sizeof header.sName);
    } else {
        slot.u16Depth = r.u16(), slot.u32DateTime = r.u32();
        slot.pt.x = r.s32(), slot.pt.y = r.s32();
        r.bytes(slot.sName, sizeof slot.sName);
    }
    *pSlot = slot;
}

void s_vWriteRoute(Writer &w, const ROUTE &route)
{
    w.u32(route.nCount | static_cast<U32>(route.bHide) << 30 | static_cast<U32>(route.bRtNotShared) << 31);
    w.u32(route.u32DateTime);
    w.bytes(route.sName, sizeof route.sName);
    for (U16 u16Slot : route.anWaypoint) {
        w.u16(u16Slot);
    }
}

void s_vReadRoute(Reader &r, ROUTE *pRoute)
{
    U32 u32Word = r.u32();
    pRoute->nCount = u32Word & 0x3FFFFFFF, pRoute->bHide = (u32Word >> 30) & 1, pRoute->bRtNotShared = u32Word >> 31;
    pRoute->u32DateTime = r.u32();
    r.bytes(pRoute->sName, sizeof pRoute->sName);
    for (U16 &u16Slot : pRoute->anWaypoint) {
        u16Slot = r.u16();
    }
}

void s_vWriteTrackHeader(Writer &w, const TRACK_HEADER &header)
{
    w.u16(header.u16Count), w.u16(header.u16FirstDelta), w.u32(header.u32DateTime);
    for (const POINT &pt : {header.ptFirst, header.ptLast, header.ptLowerLeft, header.ptUpperRight}) {
        w.s32(pt.x), w.s32(pt.y);
    }
    w.bytes(header.sName, sizeof header.sName);
}

void s_vReadTrackHeader(Reader &r, TRACK_HEADER *pHeader)
{
    pHeader->u16Count = r.u16(), pHeader->u16FirstDelta = r.u16(), pHeader->u32DateTime = r.u32();
    for (POINT *pPt : {&pHeader->ptFirst, &pHeader->ptLast, &pHeader->ptLowerLeft, &pHeader->ptUpperRight}) {
        pPt->x = r.s32(), pPt->y = r.s32();
    }
    r.bytes(pHeader->sName, sizeof pHeader->sName);
}

// ---- Record checks: what a loaded record must satisfy.

bool s_bTerminated(const char *pField, size_t uBytes)
{
    // 8-bit text ends at a zero byte; 16-bit text at a zero unit, whose low
    // byte is then a zero byte too.
    return std::memchr(pField, 0, uBytes) != nullptr;
}

bool s_bSlotValid(const WAYPOINT &slot)
{
    switch (slot.u8Status) {
    case NAV_SLOT_FREE:
    case NAV_SLOT_GROUP_RESERVED:
        return true;
    case NAV_SLOT_WAYPOINT:
    case NAV_SLOT_TEMPORARY:
    case NAV_SLOT_MOB:
    case NAV_SLOT_GROUP_HEADER:
        return s_bTerminated(slot.sName, sizeof slot.sName);
    case NAV_SLOT_GROUP_BODY:
        return true;
    default:
        return false; // an unknown status would be taken for something it is not
    }
}

bool s_bRouteValid(const ROUTE &route)
{
    return route.nCount <= NAV_ROUTE_WAYPOINTS && s_bTerminated(route.sName, sizeof route.sName);
}

bool s_bTrackHeaderValid(const TRACK_HEADER &header)
{
    return header.u16Count <= TRACK_MAX_POINTS && header.u16FirstDelta < N &&
           s_bTerminated(header.sName, sizeof header.sName);
}

// ---- Paths and state.

bool s_bMap(const char *pcBoardPath, char *pcOut, size_t uSize)
{
    return PLATFORM_bMapPath(pcBoardPath, pcOut, uSize) != FALSE;
}

// An item's file name in its folder: its index, then the suffix.
bool s_bItemName(U32 u32Index, const char *pcSuffix, char *pcOut, size_t uSize)
{
    const int n = std::snprintf(pcOut, uSize, "%u%s", u32Index, pcSuffix);
    return n > 0 && static_cast<size_t>(n) < uSize;
}

bool s_bItemPath(const char *pcDir, U32 u32Index, const char *pcSuffix, char *pcOut, size_t uSize)
{
    char acName[32];
    char acBoard[PLATFORM_MAX_PATH];
    if (!s_bItemName(u32Index, pcSuffix, acName, sizeof acName)) {
        return false;
    }
    int n = std::snprintf(acBoard, sizeof acBoard, "%s/%s", pcDir, acName);
    return n > 0 && static_cast<size_t>(n) < sizeof acBoard && s_bMap(acBoard, pcOut, uSize);
}

bool s_bStateIs(U32 u32State)
{
    U32 u32Value = 0;
    return H_DATABASE_bFetchU32(FCID("CCST"), &u32Value, nullptr, nullptr) && u32Value == u32State;
}

// "CCST" must exist and not be the point-of-sale state, unless overridden.
bool s_bMayWrite(BOOLEAN bOverridePointOfSale)
{
    if (bOverridePointOfSale) {
        return true;
    }
    U32 u32Value = 0;
    return H_DATABASE_bFetchU32(FCID("CCST"), &u32Value, nullptr, nullptr) && u32Value != STATE_POINT_OF_SALE;
}

bool s_bWriteAll(int fd, const U8 *pu8Data, size_t uSize)
{
    size_t uDone = 0;
    while (uDone < uSize) {
        ssize_t n = write(fd, pu8Data + uDone, uSize - uDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        uDone += static_cast<size_t>(n);
    }
    return true;
}

// Writes the parts in turn: one system call when the file system takes them
// all at once, and on from where it stopped when it does not.
bool s_bWriteParts(int fd, const iovec *pParts, size_t uParts)
{
    ssize_t n = 0;
    do {
        n = writev(fd, pParts, static_cast<int>(uParts));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return false;
    }
    size_t uSkip = static_cast<size_t>(n);
    for (size_t i = 0; i < uParts; i++) {
        const size_t uLength = pParts[i].iov_len;
        if (uSkip >= uLength) {
            uSkip -= uLength;
            continue;
        }
        if (!s_bWriteAll(fd, static_cast<const U8 *>(pParts[i].iov_base) + uSkip, uLength - uSkip)) {
            return false;
        }
        uSkip = 0;
    }
    return true;
}

// Reads up to uSize bytes; the number read.
size_t s_uReadAll(int fd, U8 *pu8Data, size_t uSize)
{
    size_t uDone = 0;
    while (uDone < uSize) {
        ssize_t n = read(fd, pu8Data + uDone, uSize - uDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        uDone += static_cast<size_t>(n);
    }
    return uDone;
}

// A batch (T_NAV_NVRAM_vBeginBatch): what became of each item file since it
// began. The item's own file is untouched until the commit; the bytes of a
// written item wait in the batch's journal, at au32At.
enum class Pending : U8 { NONE, WRITTEN, DELETED };

struct DirKind {
    const char *pcDir;
    U8 u8Type;
    U32 u32Slots;
    size_t uRecord; // bytes read of each record
    size_t uFile;   // bytes of the whole item file
};

const DirKind s_aKinds[] = {
    {NAV_DIR_WAYPOINTS, NAV_ITEM_SLOT, NAV_WAYPOINT_SLOTS, NAV_SLOT_RECORD_BYTES,
     NAV_FILE_HEADER_BYTES + NAV_SLOT_RECORD_BYTES},
    {NAV_DIR_ROUTES, NAV_ITEM_ROUTE, NAV_ROUTE_SLOTS, NAV_ROUTE_RECORD_BYTES,
     NAV_FILE_HEADER_BYTES + NAV_ROUTE_RECORD_BYTES},
    {NAV_DIR_TRACKS, NAV_ITEM_TRACK, NAV_TRACK_SLOTS, NAV_TRACK_HEADER_BYTES,
     NAV_FILE_HEADER_BYTES + NAV_TRACK_RECORD_BYTES},
};
constexpr U32 s_u32Items = NAV_WAYPOINT_SLOTS + NAV_ROUTE_SLOTS + NAV_TRACK_SLOTS;

const DirKind *s_pKind(const char *pcDir)
{
    for (const DirKind &kind : s_aKinds) {
        if (std::strcmp(kind.pcDir, pcDir) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

// Items of all kinds in one numbering: waypoint slots, routes, tracks.
S32 s_nItem(const DirKind &kind, U32 u32Index)
{
    if (u32Index >= kind.u32Slots) {
        return -1;
    }
    U32 u32Base = 0;
    for (const DirKind &other : s_aKinds) {
        if (&other == &kind) {
            break;
        }
        u32Base += other.u32Slots;
    }
    return static_cast<S32>(u32Base + u32Index);
}

struct Batch {
    bool bOpen = false;
    int fdJournal = -1;
    U32 u32JournalBytes = 0; // written so far
    U32 u32Crc = 0;          // of those bytes
    Pending aePending[s_u32Items];
    U32 au32At[s_u32Items];
};
Batch s_Batch; // callers hold RES_NAV_DATA

Pending *s_pPending(const char *pcDir, U32 u32Index, U32 **ppu32At = nullptr)
{
    const DirKind *pKind = s_pKind(pcDir);
    const S32 nItem = pKind != nullptr ? s_nItem(*pKind, u32Index) : -1;
    if (nItem < 0) {
        return nullptr;
    }
    if (ppu32At != nullptr) {
        *ppu32At = &s_Batch.au32At[nItem];
    }
    return &s_Batch.aePending[nItem];
}

// Forces a folder's entries (names created, renamed or removed) to storage.
void s_vSyncDir(const char *pcBoardDir)
{
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bMap(pcBoardDir, acPath, sizeof acPath)) {
        return;
    }
    const int fd = open(acPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)fsync(fd);
        close(fd);
    }
}

// Reads the parts in turn until every one is full, from the file's position
// or, for an offset of 0 or more, from there without moving the position
// (the journal is read so by whoever needs a track of it); false when the
// file ends first.
bool s_bReadParts(int fd, iovec *pParts, size_t uParts, off_t llAt = -1)
{
    while (uParts > 0) {
        ssize_t n = llAt < 0 ? readv(fd, pParts, static_cast<int>(uParts))
                             : preadv(fd, pParts, static_cast<int>(uParts), llAt);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        size_t uDone = static_cast<size_t>(n);
        llAt = llAt < 0 ? llAt : llAt + n;
        while (uParts > 0 && uDone >= pParts->iov_len) {
            uDone -= pParts->iov_len;
            ++pParts;
            --uParts;
        }
        if (uParts > 0) {
            pParts->iov_base = static_cast<U8 *>(pParts->iov_base) + uDone;
            pParts->iov_len -= uDone;
        }
    }
    return true;
}

// Whether the file at pcPath holds exactly the parts, byte for byte and no
// more: read in pieces, so that a track's whole record needs no second copy.
bool s_bFileHolds(const char *pcPath, const iovec *pParts, size_t uParts)
{
    const int fd = open(pcPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    U8 au8Chunk[4096];
    bool bSame = true;
    for (size_t i = 0; bSame && i < uParts; i++) {
        const U8 *pu8 = static_cast<const U8 *>(pParts[i].iov_base);
        for (size_t uAt = 0; bSame && uAt < pParts[i].iov_len;) {
            const size_t uWant = std::min(sizeof au8Chunk, pParts[i].iov_len - uAt);
            bSame = s_uReadAll(fd, au8Chunk, uWant) == uWant && std::memcmp(au8Chunk, pu8 + uAt, uWant) == 0;
            uAt += uWant;
        }
    }
    bSame = bSame && s_uReadAll(fd, au8Chunk, 1) == 0; // a longer file is another file
    close(fd);
    return bSame;
}

// ---- The batch journal.
//
// A batch's written items go, one after another, into one journal file
// beside the item folders; the commit appends the table of what became of
// each item (written: where its bytes lie; deleted), a count, a mark and a
// CRC of everything before it, forces the journal to storage, and only then
// writes each item's bytes over its file in place, removes the deleted ones,
// forces them and removes the journal. A power cut before the journal is
// whole leaves every item file as it was (the load discards a journal whose
// CRC fails); one after it leaves some files old, some new and perhaps one
// torn, and the load applies the journal again. Writing over a file in place
// keeps its blocks: replacing it by a new file would free the old one's,
// which costs the flash an erase (and this PC's disk a discard) per item.

constexpr U32 s_u32JournalMark = 0x314A564E; // "NVJ1"
constexpr size_t s_uJournalEntryBytes = 12;    // kind, action, index, offset, length
constexpr size_t s_uJournalTrailerBytes = 12;  // count, mark, CRC
constexpr U8 s_u8JournalWrite = 1;
constexpr U8 s_u8JournalDelete = 2;

// The CRC four bytes at a time: table k is table 0 with k zero bytes more
// (a whole received store is some 6.6 MB).
constexpr std::array<std::array<U32, 256>, 4> s_aau32CrcTables = [] {
    std::array<std::array<U32, 256>, 4> tables{};
    tables[0] = U_CRC_TABLE_aMsbFirst<U32, 0x04C11DB7U>();
    for (size_t k = 1; k < tables.size(); k++) {
        for (size_t i = 0; i < 256; i++) {
            const U32 u32Prev = tables[k - 1][i];
            tables[k][i] = (u32Prev << 8) ^ tables[0][u32Prev >> 24];
        }
    }
    return tables;
}();

U32 s_u32Crc(U32 u32Crc, const U8 *pu8, size_t uBytes)
{
    const auto &t = s_aau32CrcTables;
    size_t i = 0;
    for (; i + 4 <= uBytes; i += 4) {
        u32Crc ^= U32(pu8[i]) << 24 | U32(pu8[i + 1]) << 16 | U32(pu8[i + 2]) << 8 | pu8[i + 3];
        u32Crc = t[3][u32Crc >> 24] ^ t[2][(u32Crc >> 16) & 0xFFU] ^ t[1][(u32Crc >> 8) & 0xFFU] ^ t[0][u32Crc & 0xFFU];
    }
    for (; i < uBytes; i++) {
        u32Crc = (u32Crc << 8) ^ t[0][((u32Crc >> 24) ^ pu8[i]) & 0xFFU];
    }
    return u32Crc;
}

bool s_bJournalPath(char *pcOut, size_t uSize)
{
    return s_bMap(NAV_BATCH_JOURNAL, pcOut, uSize);
}

// Appends to the open journal; on a failure the journal is cut back to what
// it held, so that a later entry still lies where the table says.
bool s_bJournalAppend(const iovec *pParts, size_t uParts)
{
    size_t uBytes = 0;
    for (size_t i = 0; i < uParts; i++) {
        uBytes += pParts[i].iov_len;
    }
    if (s_Batch.fdJournal < 0 || uBytes > 0xFFFFFFFFu - s_Batch.u32JournalBytes) {
        return false;
    }
    if (!s_bWriteParts(s_Batch.fdJournal, pParts, uParts)) {
        (void)ftruncate(s_Batch.fdJournal, s_Batch.u32JournalBytes);
        return false;
    }
    for (size_t i = 0; i < uParts; i++) {
        s_Batch.u32Crc = s_u32Crc(s_Batch.u32Crc, static_cast<const U8 *>(pParts[i].iov_base), pParts[i].iov_len);
    }
    s_Batch.u32JournalBytes += static_cast<U32>(uBytes);
    return true;
}

// Opens a regular file for writing without following a link or waiting on a
// FIFO put in its place: -2 for a link, FIFO, folder or device there (no
// item file, and none can be written), -1 for a failure.
int s_nOpenRegular(const char *pcPath, int nFlags)
{
    const int fd = open(pcPath, nFlags | O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) {
        return (errno == ENXIO || errno == EISDIR || errno == ELOOP) ? -2 : -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -2;
    }
    return fd;
}

// Writes the journal's table into the item files: each written item over
// its file in place (a longer file cut to the record), each deleted one
// removed; then forces them to storage. False when an item could not be
// written (the journal is then kept, and the next load tries again).
bool s_bApplyJournal(int fdJournal, const U8 *pu8Table, U32 u32Count, U32 u32DataBytes)
{
    std::vector<U8> buffer;
    bool bAll = true;
    for (U32 i = 0; i < u32Count; i++) {
        Reader r{pu8Table + i * s_uJournalEntryBytes};
        const U8 u8Kind = r.u8();
        const U8 u8Action = r.u8();
        const U16 u16Index = r.u16();
        const U32 u32At = r.u32();
        const U32 u32Length = r.u32();
        char acPath[PLATFORM_MAX_PATH];
        if (u8Kind >= std::size(s_aKinds) || u16Index >= s_aKinds[u8Kind].u32Slots ||
            !s_bItemPath(s_aKinds[u8Kind].pcDir, u16Index, "", acPath, sizeof acPath)) {
            continue; // not an item of this store
        }
        if (u8Action == s_u8JournalDelete) {
            (void)unlink(acPath);
            continue;
        }
        if (u8Action != s_u8JournalWrite || u32Length != s_aKinds[u8Kind].uFile || u32At > u32DataBytes ||
            u32Length > u32DataBytes - u32At) {
            continue;
        }
        buffer.resize(u32Length);
        iovec part = {buffer.data(), buffer.size()};
        const bool bRead = s_bReadParts(fdJournal, &part, 1, u32At);
        const int fd = bRead ? s_nOpenRegular(acPath, O_CREAT) : -1;
        if (fd == -2) {
            continue; // passed over, as the load passes it over
        }
        struct stat st {};
        iovec whole = {buffer.data(), buffer.size()};
        bool bOk = fd >= 0 && s_bWriteParts(fd, &whole, 1) && fstat(fd, &st) == 0 &&
                   (st.st_size <= static_cast<off_t>(u32Length) || ftruncate(fd, u32Length) == 0);
        if (fd >= 0) {
            bOk = close(fd) == 0 && bOk;
        }
        bAll = bAll && bOk;
    }
    return syncfs(fdJournal) == 0 && bAll;
}

// The journal's table, checked: its count and where the items' bytes end.
// False for a journal that is not whole (cut before its commit).
bool s_bReadJournal(int fd, std::vector<U8> *pTable, U32 *pu32Count, U32 *pu32DataBytes)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(s_uJournalTrailerBytes) ||
        st.st_size > 0xFFFFFFFFll) {
        return false;
    }
    const U32 u32Size = static_cast<U32>(st.st_size);
    U8 au8Trailer[s_uJournalTrailerBytes];
    iovec part = {au8Trailer, sizeof au8Trailer};
    if (lseek(fd, u32Size - s_uJournalTrailerBytes, SEEK_SET) < 0 || !s_bReadParts(fd, &part, 1)) {
        return false;
    }
    Reader r{au8Trailer};
    const U32 u32Count = r.u32();
    const U32 u32Mark = r.u32();
    const U32 u32Crc = r.u32();
    if (u32Mark != s_u32JournalMark || u32Count > s_u32Items ||
        u32Size - s_uJournalTrailerBytes < u32Count * s_uJournalEntryBytes) {
        return false;
    }
    U32 u32Check = 0xFFFFFFFFu;
    U8 au8Chunk[16384];
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    for (U32 u32At = 0; u32At < u32Size - 4;) {
        const size_t uWant = std::min<size_t>(sizeof au8Chunk, u32Size - 4 - u32At);
        if (s_uReadAll(fd, au8Chunk, uWant) != uWant) {
            return false;
        }
        u32Check = s_u32Crc(u32Check, au8Chunk, uWant);
        u32At += static_cast<U32>(uWant);
    }
    if (u32Check != u32Crc) {
        return false;
    }
    *pu32DataBytes = u32Size - static_cast<U32>(s_uJournalTrailerBytes) - u32Count * static_cast<U32>(s_uJournalEntryBytes);
    pTable->resize(u32Count * s_uJournalEntryBytes);
    part = {pTable->data(), pTable->size()};
    *pu32Count = u32Count;
    return lseek(fd, *pu32DataBytes, SEEK_SET) == static_cast<off_t>(*pu32DataBytes) &&
           (pTable->empty() || s_bReadParts(fd, &part, 1));
}

// Removes the journal, and makes its removal last: a journal found again
// after later writes would put older bytes over them.
void s_vRemoveJournal(const char *pcPath)
{
    (void)unlink(pcPath);
    s_vSyncDir(NAV_DIR_STORE);
}

// A journal left by a commit that did not end: applied when whole,
// discarded when not (the items are then as they were before the batch).
void s_vFinishJournal(void)
{
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bJournalPath(acPath, sizeof acPath)) {
        return;
    }
    const int fd = open(acPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    s_vItemsChanged();
    std::vector<U8> table;
    U32 u32Count = 0;
    U32 u32DataBytes = 0;
    if (!s_bReadJournal(fd, &table, &u32Count, &u32DataBytes)) {
        log_me("navigation store: discarded a batch cut before its commit");
    } else if (s_bApplyJournal(fd, table.data(), u32Count, u32DataBytes)) {
        log_me("navigation store: finished a batch of %u items cut after its commit", u32Count);
    } else {
        log_me("navigation store: a cut batch could not be finished; it is tried again at the next load");
        close(fd);
        return;
    }
    close(fd);
    s_vRemoveJournal(acPath);
}

// Writes an item file the safe way (see t_nav_nvram_movinand.h): the bytes
// go to "<index>.new" beside it, are forced to storage and renamed over it,
// so that a power cut at any moment leaves the old file or the new one,
// never a part of either. (The loader removes a temporary name it meets:
// only a cut write leaves one.) Inside a batch the bytes go to its journal.
// A file that already holds these bytes is left as it is: a store received
// back from a PC is mostly what the unit holds, and rewriting a file costs
// the flash a write for nothing.
void s_vWriteItem(const char *pcDir, U8 u8Type, U16 u16Index, const U8 *pu8Record, size_t uRecord)
{
    char acPath[PLATFORM_MAX_PATH];
    char acTemp[PLATFORM_MAX_PATH];
    if (!s_bItemPath(pcDir, u16Index, "", acPath, sizeof acPath) ||
        !s_bItemPath(pcDir, u16Index, ".new", acTemp, sizeof acTemp)) {
        return;
    }
    U8 au8Header[NAV_FILE_HEADER_BYTES];
    Writer w{au8Header};
    w.u32(NAV_FS_VERSION), w.u8(u8Type), w.u8(NAV_RECORD_VERSION), w.u16(u16Index);
    const iovec aParts[] = {{au8Header, sizeof au8Header}, {const_cast<U8 *>(pu8Record), uRecord}};
    U32 *pu32At = nullptr;
    Pending *pPending = s_Batch.bOpen ? s_pPending(pcDir, u16Index, &pu32At) : nullptr;
    // Also when the file holds the bytes already: inside a batch that undoes
    // an earlier write of it.
    s_vItemsChanged();
    if (s_bFileHolds(acPath, aParts, std::size(aParts))) {
        if (pPending != nullptr) {
            *pPending = Pending::NONE; // an earlier write in this batch is undone
        }
        return;
    }
    if (pPending != nullptr) {
        const U32 u32At = s_Batch.u32JournalBytes;
        if (s_bJournalAppend(aParts, std::size(aParts))) {
            *pPending = Pending::WRITTEN;
            *pu32At = u32At;
        }
        return; // one that cannot be written is skipped; the table keeps the change
    }
    int fd = open(acTemp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return; // a file that cannot be created is skipped; the table keeps the change
    }
    bool bOk = s_bWriteParts(fd, aParts, std::size(aParts));
    bOk = bOk && fsync(fd) == 0;
    bOk = (close(fd) == 0) && bOk;
    bOk = bOk && rename(acTemp, acPath) == 0;
    if (!bOk) {
        unlink(acTemp);
        return;
    }
    LS_sync(); // the rename reaches storage with the next deferred flush
}

void s_vDeleteItem(const char *pcDir, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bMayWrite(bOverridePointOfSale)) {
        return;
    }
    s_vItemsChanged();
    Pending *pPending = s_Batch.bOpen ? s_pPending(pcDir, u16Index) : nullptr;
    if (pPending != nullptr) {
        *pPending = Pending::DELETED;
        return;
    }
    if (s_bItemPath(pcDir, u16Index, "", acPath, sizeof acPath)) {
        unlink(acPath);
        LS_sync();
    }
}

// A decimal item name without sign or leading zeros ("0", "17", "2999").
bool s_bDecimalName(const char *pcName, U32 *pu32Value)
{
    size_t uLength = std::strlen(pcName);
    if (uLength == 0 || uLength > 5 || (pcName[0] == '0' && uLength > 1)) {
        return false;
    }
    U32 u32Value = 0;
    for (size_t i = 0; i < uLength; i++) {
        if (pcName[i] < '0' || pcName[i] > '9') {
            return false;
        }
        u32Value = u32Value * 10 + static_cast<U32>(pcName[i] - '0');
    }
    *pu32Value = u32Value;
    return true;
}

// "<index>.new": the temporary name of an item file being written.
bool s_bLeftoverName(const char *pcName)
{
    constexpr char s_acSuffix[] = ".new";
    const size_t uLength = std::strlen(pcName);
    const size_t uSuffix = sizeof s_acSuffix - 1;
    if (uLength <= uSuffix || std::strcmp(pcName + uLength - uSuffix, s_acSuffix) != 0) {
        return false;
    }
    char acIndex[8];
    U32 u32Index = 0;
    if (uLength - uSuffix >= sizeof acIndex) {
        return false;
    }
    std::memcpy(acIndex, pcName, uLength - uSuffix);
    acIndex[uLength - uSuffix] = 0;
    return s_bDecimalName(acIndex, &u32Index);
}

// Stores a checked record into its table; false when the record fails its checks.
bool s_bStoreRecord(const DirKind &kind, void *pNavData, U32 u32Index, U8 u8Version, const U8 *pu8Record, S32 *ps32Out)
{
    Reader r{pu8Record};
    if (kind.u8Type == NAV_ITEM_SLOT) {
        WAYPOINT slot;
        s_vReadSlot(r, &slot);
        if (!s_bSlotValid(slot)) {
            return false;
        }
        WAYPOINT *pSlot = static_cast<WAYPOINT *>(pNavData) + u32Index;
        *pSlot = slot;
        if (ps32Out != nullptr && *ps32Out < static_cast<S32>(u32Index + 1)) {
            *ps32Out = static_cast<S32>(u32Index + 1);
        }
        T_NAV_DATA_vFixBadHoldfastIcon(static_cast<U16>(u32Index), u8Version, pSlot);
        return true;
    }
    if (kind.u8Type == NAV_ITEM_ROUTE) {
        ROUTE route;
        s_vReadRoute(r, &route);
        if (!s_bRouteValid(route)) {
            return false;
        }
        static_cast<ROUTE *>(pNavData)[u32Index] = route;
        return true;
    }
    TRACK_HEADER header;
    s_vReadTrackHeader(r, &header);
    if (!s_bTrackHeaderValid(header)) {
        return false;
    }
    static_cast<TRACK_HEADER *>(pNavData)[u32Index] = header;
    return true;
}

enum class Entry { LOADED, SKIPPED, REMOVED, REFUSED };

// *ppcWhy: for an item not loaded, why (null when the scan passes over it
// without a word: not a regular file, not openable).
Entry s_eScanEntry(const DirKind &kind, const char *pcPath, U32 u32Name, void *pNavData, S32 *ps32Out,
                   const char **ppcWhy)
{
    *ppcWhy = nullptr;
    // Without O_NONBLOCK a FIFO under an item's name would hold the load
    // until something wrote to it.
    int fd = open(pcPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return Entry::SKIPPED;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Entry::SKIPPED;
    }
    U8 au8Buffer[NAV_FILE_HEADER_BYTES + NAV_ROUTE_RECORD_BYTES];
    size_t uWant = NAV_FILE_HEADER_BYTES + kind.uRecord;
    size_t uGot = s_uReadAll(fd, au8Buffer, uWant);
    close(fd);
    if (uGot < NAV_FILE_HEADER_BYTES) {
        *ppcWhy = "cut short inside its header";
        return Entry::REFUSED; // cut short: kept, the slot stays empty
    }
    Reader r{au8Buffer};
    FILE_HEADER header;
    header.U32FSVersion = r.u32(), header.u8Type = r.u8(), header.u8Version = r.u8(), header.u16Index = r.u16();
    if (header.U32FSVersion != NAV_FS_VERSION) {
        unlink(pcPath);
        return Entry::REMOVED;
    }
    if (header.u8Type != kind.u8Type) {
        *ppcWhy = "holds another kind of item";
        return Entry::SKIPPED;
    }
    if (header.u16Index >= kind.u32Slots) {
        if (u32Name == header.u16Index) {
            unlink(pcPath);
            return Entry::REMOVED;
        }
        *ppcWhy = "holds an index out of range";
        return Entry::SKIPPED;
    }
    if (u32Name != header.u16Index) {
        *ppcWhy = "holds another item's index";
        return Entry::SKIPPED; // a file under another item's name is not that item
    }
    // Only a track's header is read here; its steps are read when the track
    // is: a file cut after its header would be a track without its points.
    if (uGot < uWant || static_cast<U64>(st.st_size) < kind.uFile) {
        *ppcWhy = "cut short";
        return Entry::REFUSED;
    }
    if (!s_bStoreRecord(kind, pNavData, header.u16Index, header.u8Version, au8Buffer + NAV_FILE_HEADER_BYTES,
                        ps32Out)) {
        *ppcWhy = "damaged";
        return Entry::REFUSED;
    }
    return Entry::LOADED;
}

} // namespace

void T_NAV_NVRAM_vInit(void)
{
    char acPath[PLATFORM_MAX_PATH];
    for (const char *pcDir : {NAV_DIR_WAYPOINTS, NAV_DIR_ROUTES, NAV_DIR_TRACKS, NAV_DIR_CURRENT_TRACK}) {
        if (!s_bMap(pcDir, acPath, sizeof acPath)) {
            continue;
        }
        DIR *pDir = opendir(acPath);
        if (pDir != nullptr) {
            closedir(pDir);
            continue;
        }
        struct stat st {};
        if (lstat(acPath, &st) == 0 && !S_ISDIR(st.st_mode)) {
            // Something else under the folder's name: kept aside for a look,
            // so that the items can be stored again.
            const std::string sAside = std::string(acPath) + ".damaged";
            if (rename(acPath, sAside.c_str()) == 0) {
                log_me("navigation store: %s was not a folder; kept as %s.damaged, the folder made anew", pcDir,
                       pcDir);
            } else {
                log_me("navigation store: %s is not a folder and cannot be moved aside (%s): its items are neither "
                       "loaded nor stored",
                       pcDir, std::strerror(errno));
            }
        }
        mkdir(acPath, 0777);
    }
    s_vFinishJournal();
}

void T_NAV_NVRAM_vRemoveDir(const char *pFullDirName)
{
    s_vItemsChanged();
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bMap(pFullDirName, acPath, sizeof acPath)) {
        return;
    }
    DIR *pDir = opendir(acPath);
    if (pDir != nullptr) {
        while (struct dirent *pEntry = readdir(pDir)) {
            if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0) {
                continue;
            }
            std::string sEntry = std::string(acPath) + "/" + pEntry->d_name;
            unlink(sEntry.c_str()); // entries only: a directory inside is left alone
        }
        closedir(pDir);
    }
    rmdir(acPath);
}

void T_NAV_NVRAM_vErase(void)
{
    for (const char *pcDir : {NAV_DIR_WAYPOINTS, NAV_DIR_ROUTES, NAV_DIR_TRACKS, NAV_DIR_CURRENT_TRACK}) {
        T_NAV_NVRAM_vRemoveDir(pcDir);
    }
    char acPath[PLATFORM_MAX_PATH];
    if (s_bJournalPath(acPath, sizeof acPath)) {
        unlink(acPath);
    }
    s_currentTrackOffset = 0;
    LS_sync();
}

void T_NAV_NVRAM_vBeginBatch(void)
{
    if (s_Batch.bOpen) {
        T_NAV_NVRAM_vCommitBatch();
    }
    s_vFinishJournal(); // a journal still here belongs to an earlier batch
    std::fill(std::begin(s_Batch.aePending), std::end(s_Batch.aePending), Pending::NONE);
    // One that could not be finished stays for the next load: this batch
    // then goes without one.
    char acPath[PLATFORM_MAX_PATH];
    s_Batch.fdJournal = s_bJournalPath(acPath, sizeof acPath)
                            ? open(acPath, O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666)
                            : -1;
    s_Batch.u32JournalBytes = 0;
    s_Batch.u32Crc = 0xFFFFFFFFu;
    // Without a journal each item is written the safe way on its own.
    s_Batch.bOpen = s_Batch.fdJournal >= 0;
}

void T_NAV_NVRAM_vCommitBatch(void)
{
    if (!s_Batch.bOpen) {
        return;
    }
    // A batch that cannot be written leaves the files as they were before
    // it, which a reader of the journal's bytes did not see.
    s_vItemsChanged();
    s_Batch.bOpen = false;
    std::vector<U8> table;
    U32 u32Count = 0;
    for (U32 u32Kind = 0; u32Kind < std::size(s_aKinds); u32Kind++) {
        const DirKind &kind = s_aKinds[u32Kind];
        for (U32 i = 0; i < kind.u32Slots; i++) {
            const S32 nItem = s_nItem(kind, i);
            const Pending ePending = s_Batch.aePending[nItem];
            if (ePending == Pending::NONE) {
                continue;
            }
            const bool bWritten = ePending == Pending::WRITTEN;
            U8 au8Entry[s_uJournalEntryBytes];
            Writer w{au8Entry};
            w.u8(static_cast<U8>(u32Kind)), w.u8(bWritten ? s_u8JournalWrite : s_u8JournalDelete);
            w.u16(static_cast<U16>(i)), w.u32(bWritten ? s_Batch.au32At[nItem] : 0);
            w.u32(bWritten ? static_cast<U32>(kind.uFile) : 0);
            table.insert(table.end(), au8Entry, au8Entry + sizeof au8Entry);
            u32Count++;
        }
    }
    char acPath[PLATFORM_MAX_PATH];
    bool bPath = s_bJournalPath(acPath, sizeof acPath);
    const U32 u32DataBytes = s_Batch.u32JournalBytes;
    U8 au8Trailer[s_uJournalTrailerBytes];
    Writer w{au8Trailer};
    w.u32(u32Count), w.u32(s_u32JournalMark);
    const iovec aParts[] = {{table.data(), table.size()}, {au8Trailer, 8}};
    bool bCommitted = u32Count != 0 && s_bJournalAppend(aParts, std::size(aParts));
    if (bCommitted) {
        Writer{au8Trailer + 8}.u32(s_Batch.u32Crc);
        const iovec crc = {au8Trailer + 8, 4};
        bCommitted = s_bWriteParts(s_Batch.fdJournal, &crc, 1) && fdatasync(s_Batch.fdJournal) == 0;
    }
    if (u32Count != 0 && !bCommitted) {
        log_me("navigation store: a batch of %u items could not be written", u32Count);
    }
    if (bCommitted && !s_bApplyJournal(s_Batch.fdJournal, table.data(), u32Count, u32DataBytes)) {
        log_me("navigation store: a batch could not be finished; it is tried again at the next load");
        bPath = false; // keep the journal
    }
    close(s_Batch.fdJournal);
    s_Batch.fdJournal = -1;
    if (bPath) {
        s_vRemoveJournal(acPath);
    }
}

void T_NAV_NVRAM_vScanData(void *pNavData, const char *pDirName, S32 *s32Out)
{
    const DirKind *pKind = s_pKind(pDirName);
    char acPath[PLATFORM_MAX_PATH];
    if (pKind == nullptr || !s_bMap(pDirName, acPath, sizeof acPath)) {
        return;
    }
    DIR *pDir = opendir(acPath);
    if (pDir == nullptr) {
        return;
    }
    while (struct dirent *pEntry = readdir(pDir)) {
        U32 u32Name = 0;
        if (s_bLeftoverName(pEntry->d_name) && !s_Batch.bOpen) {
            // A write cut before its rename: the item itself is whole (old or
            // new), and the next write of it starts the temporary afresh.
            std::string sEntry = std::string(acPath) + "/" + pEntry->d_name;
            if (unlink(sEntry.c_str()) == 0) {
                s_ScanReport.u32Removed++;
                log_me("navigation store: removed %s/%s left by a cut write", pDirName, pEntry->d_name);
                continue;
            }
        }
        if (!s_bDecimalName(pEntry->d_name, &u32Name)) {
            s_ScanReport.u32Skipped += (pEntry->d_name[0] == '.' ? 0 : 1);
            continue; // ".", ".." and foreign names are never touched
        }
        std::string sEntry = std::string(acPath) + "/" + pEntry->d_name;
        const char *pcWhy = nullptr;
        switch (s_eScanEntry(*pKind, sEntry.c_str(), u32Name, pNavData, s32Out, &pcWhy)) {
        case Entry::LOADED:
            s_ScanReport.u32Loaded++;
            break;
        case Entry::SKIPPED:
            s_ScanReport.u32Skipped++;
            if (pcWhy != nullptr) {
                log_me("navigation store: %s/%s %s, not loaded (kept)", pDirName, pEntry->d_name, pcWhy);
            }
            break;
        case Entry::REMOVED:
            s_ScanReport.u32Removed++;
            log_me("navigation store: removed %s/%s", pDirName, pEntry->d_name);
            break;
        case Entry::REFUSED:
            s_ScanReport.u32Refused++;
            log_me("navigation store: damaged item %s/%s not loaded (%s, kept)", pDirName, pEntry->d_name,
                   pcWhy != nullptr ? pcWhy : "damaged");
            break;
        }
    }
    closedir(pDir);
}

void T_NAV_NVRAM_vScan(TRACK_HEADER *pTrackHeader, WAYPOINT *pWaypoint, S32 *pnWaypointsUsed, ROUTE *pRoute)
{
    s_ScanReport = NAV_SCAN_REPORT{};
    T_NAV_NVRAM_vScanData(pWaypoint, NAV_DIR_WAYPOINTS, pnWaypointsUsed);
    T_NAV_NVRAM_vScanData(pRoute, NAV_DIR_ROUTES, nullptr);
    T_NAV_NVRAM_vScanData(pTrackHeader, NAV_DIR_TRACKS, nullptr);
}

const NAV_SCAN_REPORT *T_NAV_NVRAM_pLastScanReport(void)
{
    return &s_ScanReport;
}

void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    if (pWaypoint == nullptr || u16Index >= NAV_WAYPOINT_SLOTS || !s_bMayWrite(bOverridePointOfSale)) {
        return;
    }
    U8 au8Record[NAV_SLOT_RECORD_BYTES];
    Writer w{au8Record};
    s_vWriteSlot(w, *pWaypoint);
    s_vWriteItem(NAV_DIR_WAYPOINTS, NAV_ITEM_SLOT, u16Index, au8Record, sizeof au8Record);
}

void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    if (pRoute == nullptr || u16Index >= NAV_ROUTE_SLOTS || !s_bMayWrite(bOverridePointOfSale)) {
        return;
    }
    U8 au8Record[NAV_ROUTE_RECORD_BYTES];
    Writer w{au8Record};
    s_vWriteRoute(w, *pRoute);
    s_vWriteItem(NAV_DIR_ROUTES, NAV_ITEM_ROUTE, u16Index, au8Record, sizeof au8Record);
}

void T_NAV_NVRAM_vSaveTrack(const TRACK *pTrack, U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    if (pTrack == nullptr || u16Index >= NAV_TRACK_SLOTS || !s_bMayWrite(bOverridePointOfSale)) {
        return;
    }
    std::vector<U8> record(NAV_TRACK_RECORD_BYTES);
    Writer w{record.data()};
    s_vWriteTrackHeader(w, pTrack->sHeader);
    for (const TRACK_DELTA_DEPTH_TRIPLE &step : pTrack->aDelta) {
        w.u16(static_cast<U16>(step.x)), w.u16(static_cast<U16>(step.y)), w.u16(step.u16Depth);
    }
    w.u16(pTrack->u16Reserved);
    s_vWriteItem(NAV_DIR_TRACKS, NAV_ITEM_TRACK, u16Index, record.data(), record.size());
}

void T_NAV_NVRAM_vDeleteWaypoint(U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    s_vDeleteItem(NAV_DIR_WAYPOINTS, u16Index, bOverridePointOfSale);
}

void T_NAV_NVRAM_vDeleteRoute(U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    s_vDeleteItem(NAV_DIR_ROUTES, u16Index, bOverridePointOfSale);
}

void T_NAV_NVRAM_vDeleteTrack(U16 u16Index, BOOLEAN bOverridePointOfSale)
{
    s_vDeleteItem(NAV_DIR_TRACKS, u16Index, bOverridePointOfSale);
}

namespace {

// Opens saved track nIndex's file for reading: relative to the tracks'
// folder when the caller holds it open (nFolder >= 0), by its whole path
// otherwise. -1 when it cannot be opened.
int s_nOpenTrackFile(U32 u32Index, int nFolder)
{
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (nFolder >= 0) {
        char acName[12];
        return s_bItemName(u32Index, "", acName, sizeof acName) ? openat(nFolder, acName, kFlags) : -1;
    }
    char acPath[PLATFORM_MAX_PATH];
    return s_bItemPath(NAV_DIR_TRACKS, u32Index, "", acPath, sizeof acPath) ? open(acPath, kFlags) : -1;
}

// Reads saved track nIndex's file after its 8-byte header into the parts:
// the file as the batch made of it so far inside a batch (its bytes in the
// journal when it was written). False for a missing file, one cut short or
// one whose header is not a track's.
bool s_bReadTrackFile(S32 nIndex, const iovec *pParts, size_t uParts, int nFolder = -1)
{
    constexpr size_t kMaxParts = 4; // the file's header and at most three parts
    if (uParts == 0 || uParts >= kMaxParts || nIndex < 0 || nIndex >= static_cast<S32>(NAV_TRACK_SLOTS)) {
        return false;
    }
    U32 *pu32At = nullptr;
    const Pending *pPending = s_Batch.bOpen ? s_pPending(NAV_DIR_TRACKS, static_cast<U32>(nIndex), &pu32At) : nullptr;
    const Pending ePending = pPending != nullptr ? *pPending : Pending::NONE;
    if (ePending == Pending::DELETED) {
        return false;
    }
    const bool bJournal = ePending == Pending::WRITTEN;
    const int fd = bJournal ? s_Batch.fdJournal : s_nOpenTrackFile(static_cast<U32>(nIndex), nFolder);
    if (fd < 0) {
        return false;
    }
    // The file's header and the caller's parts in one read: a whole send
    // reads every track, and each call into the system counts there.
    U8 au8File[NAV_FILE_HEADER_BYTES];
    iovec aAll[kMaxParts] = {{au8File, sizeof au8File}};
    std::copy(pParts, pParts + uParts, aAll + 1);
    const bool bWhole = s_bReadParts(fd, aAll, uParts + 1, bJournal ? static_cast<off_t>(*pu32At) : -1);
    if (!bJournal) {
        close(fd);
    }
    Reader r{au8File};
    return bWhole && r.u32() == NAV_FS_VERSION && r.u8() == NAV_ITEM_TRACK;
}

} // namespace

TRACK *T_NAV_NVRAM_pLoadTrack(S32 nIndex)
{
    S32 s32Result = L_MUTEX_LockWait(RES_STATIC_TRACK);
    ASSERT(s32Result == 0 || s32Result == -lsMUTEX_NESTED);
    // Whatever happens below, the buffer never keeps the previous track's
    // points: a file that cannot be read in full is an empty track.
    s_StaticTrack.sHeader = TRACK_HEADER{};
    // The steps are read straight into the buffer: in the file they lie in
    // little-endian order, which is the order of the unit's memory (checked
    // below), so only the headers are read field by field.
    U8 au8Head[NAV_TRACK_HEADER_BYTES];
    U8 au8Tail[2];
    iovec aParts[] = {{au8Head, sizeof au8Head},
                      {s_StaticTrack.aDelta, sizeof s_StaticTrack.aDelta},
                      {au8Tail, sizeof au8Tail}};
    if (!s_bReadTrackFile(nIndex, aParts, std::size(aParts))) {
        return &s_StaticTrack;
    }
    Reader r{au8Head};
    TRACK_HEADER header;
    s_vReadTrackHeader(r, &header);
    if (!s_bTrackHeaderValid(header)) {
        return &s_StaticTrack;
    }
    static_assert(std::endian::native == std::endian::little, "the steps are read as they lie in the file");
    static_assert(sizeof s_StaticTrack.aDelta == NAV_TRACK_RECORD_BYTES - NAV_TRACK_HEADER_BYTES - 2);
    s_StaticTrack.u16Reserved = Reader{au8Tail}.u16();
    s_StaticTrack.sHeader = header;
    return &s_StaticTrack;
}

int T_NAV_NVRAM_nOpenTrackFolder(void)
{
    char acPath[PLATFORM_MAX_PATH];
    return s_bMap(NAV_DIR_TRACKS, acPath, sizeof acPath) ? open(acPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
}

void T_NAV_NVRAM_vCloseTrackFolder(int nFolder)
{
    if (nFolder >= 0) {
        close(nFolder);
    }
}

BOOLEAN T_NAV_NVRAM_bReadTrackRecord(S32 nIndex, U8 *pu8Record, int nFolder)
{
    if (pu8Record == nullptr) {
        return FALSE;
    }
    iovec record = {pu8Record, NAV_TRACK_RECORD_BYTES};
    TRACK_HEADER header;
    Reader r{pu8Record};
    if (!s_bReadTrackFile(nIndex, &record, 1, nFolder)) {
        return FALSE;
    }
    s_vReadTrackHeader(r, &header);
    return s_bTrackHeaderValid(header) ? TRUE : FALSE;
}

void T_NAV_NVRAM_vReleaseTrack(void)
{
    (void)L_MUTEX_Unlock(RES_STATIC_TRACK);
}

// ---- Current-track log.

namespace {

POINT s_ptNormalised(S64 x, S64 y)
{
    if (x > s_nMaxEasting) {
        x -= 40076600;
    } else if (x < -s_nMaxEasting) {
        x += 40076600;
    }
    const S64 maxY = s_nNorthingLimit - 1;
    y = y > maxY ? maxY : (y < -maxY ? -maxY : y);
    return POINT{static_cast<S32>(x), static_cast<S32>(y)};
}

bool s_bIsMarker(const TRACK *pTrack, U32 u32Index)
{
    const TRACK_DELTA_DEPTH_TRIPLE &a = pTrack->aDelta[u32Index % N];
    const TRACK_DELTA_DEPTH_TRIPLE &b = pTrack->aDelta[(u32Index + 1) % N];
    return a.x == s_s16GapFirst && a.y == s_s16GapFirst && b.x == s_s16GapSecond && b.y == s_s16GapSecond;
}

// The point the entry at u32Reached leads to: ptLast with the later entries
// up to u32Last taken back. The halves of a gap marker move nothing: the
// step after a marker is taken from the point before it.
POINT s_ptReachedBy(const TRACK *pTrack, U32 u32Reached, U32 u32Last)
{
    const U32 u32Later = (u32Last % N + N - u32Reached % N) % N;
    S64 sx = 0;
    S64 sy = 0;
    for (U32 i = 1; i <= u32Later; i++) {
        U32 k = (u32Reached + i) % N;
        if (i + 1 <= u32Later && s_bIsMarker(pTrack, k)) {
            i++;
            continue;
        }
        sx += pTrack->aDelta[k].x;
        sy += pTrack->aDelta[k].y;
    }
    const POINT &ptLast = pTrack->sHeader.ptLast;
    return s_ptNormalised(static_cast<S64>(ptLast.x) - sx, static_cast<S64>(ptLast.y) - sy);
}

void s_vPutStep(std::vector<U8> &out, S16 dx, S16 dy, U16 u16Depth)
{
    U8 au8[6];
    Writer w{au8};
    w.u16(static_cast<U16>(dx)), w.u16(static_cast<U16>(dy)), w.u16(u16Depth);
    out.insert(out.end(), au8, au8 + 6);
}

void s_vPutEntry(std::vector<U8> &out, const TRACK *pTrack, U32 u32Index)
{
    const TRACK_DELTA_DEPTH_TRIPLE &step = pTrack->aDelta[u32Index % N];
    s_vPutStep(out, step.x, step.y, step.u16Depth);
}

} // namespace

void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK *pTrack, U16 nDeltaIndex, U16 nLastDeltaIndex, BOOLEAN bGapPoint)
{
    char acCurrent[PLATFORM_MAX_PATH];
    char acPrevious[PLATFORM_MAX_PATH];
    if (pTrack == nullptr || !s_bMap(NAV_LOG_CURRENT, acCurrent, sizeof acCurrent) ||
        !s_bMap(NAV_LOG_PREVIOUS, acPrevious, sizeof acPrevious)) {
        return;
    }
    if (s_currentTrackOffset > NAV_LOG_ROLLOVER_BYTES) {
        // The rename replaces the previous file in one step: deleting it
        // first would lose both halves of the track to a power cut between.
        rename(acCurrent, acPrevious);
        s_currentTrackOffset = 0;
    }
    int fd = open(acCurrent, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return;
    }
    std::vector<U8> out;
    const U32 u32Index = nDeltaIndex % N;
    if (s_currentTrackOffset == 0) {
        POINT ptBase = pTrack->sHeader.ptLast;
        U16 u16Depth = 0;
        if (nLastDeltaIndex != 0xFFFF) {
            U32 u32Reached = bGapPoint ? (u32Index + 2) % N : u32Index;
            ptBase = s_ptReachedBy(pTrack, u32Reached, nLastDeltaIndex);
            u16Depth = pTrack->aDelta[u32Reached].u16Depth;
        }
        U8 au8Base[10];
        Writer w{au8Base};
        w.s32(ptBase.x), w.s32(ptBase.y), w.u16(u16Depth);
        out.insert(out.end(), au8Base, au8Base + 10);
        if (bGapPoint) {
            s_vPutStep(out, s_s16GapFirst, s_s16GapFirst, u16Depth);
            s_vPutStep(out, s_s16GapSecond, s_s16GapSecond, u16Depth);
            s_vPutStep(out, 1, 1, u16Depth);
        }
    } else if (bGapPoint) {
        s_vPutEntry(out, pTrack, u32Index);
        s_vPutEntry(out, pTrack, u32Index + 1);
        s_vPutEntry(out, pTrack, u32Index + 2);
    } else {
        s_vPutEntry(out, pTrack, u32Index);
    }
    if (s_bWriteAll(fd, out.data(), out.size())) {
        s_currentTrackOffset += static_cast<S32>(out.size());
    }
    if (s_currentTrackOffset == static_cast<S32>(out.size())) {
        fsync(fd); // a new file's base reaches storage at once
    }
    close(fd);
    LS_sync();
}

S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK *pTrack, const char *pFullFileName)
{
    char acPath[PLATFORM_MAX_PATH];
    if (pTrack == nullptr || !s_bMap(pFullFileName, acPath, sizeof acPath)) {
        return 0;
    }
    int fd = open(acPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::vector<U8> file(s_uMaxLogRead);
    file.resize(s_uReadAll(fd, file.data(), file.size()));
    close(fd);
    if (file.size() < 10) {
        if (!file.empty()) {
            unlink(acPath); // a base cut short: nothing to rebuild from
            log_me("navigation store: current track log %s cut inside its start (%zu bytes), deleted", pFullFileName,
                   file.size());
        }
        return 0;
    }
    Reader r{file.data()};
    const S32 x = r.s32();
    const S32 y = r.s32();
    const U16 u16BaseDepth = r.u16();
    const size_t uRecords = (file.size() - 10) / 6;
    auto step = [&](size_t k, S16 *pdx, S16 *pdy, U16 *pu16Depth) {
        Reader s{file.data() + 10 + 6 * k};
        *pdx = static_cast<S16>(s.u16()), *pdy = static_cast<S16>(s.u16()), *pu16Depth = s.u16();
    };
    auto isMarker = [&](size_t k) {
        if (k + 1 >= uRecords) {
            return false;
        }
        S16 dx1, dy1, dx2, dy2;
        U16 d;
        step(k, &dx1, &dy1, &d), step(k + 1, &dx2, &dy2, &d);
        return dx1 == s_s16GapFirst && dy1 == s_s16GapFirst && dx2 == s_s16GapSecond && dy2 == s_s16GapSecond;
    };
    // Only a gap marker where the base should be: a file the log began after
    // a gap and never continued.
    const bool bBaseIsMarker = static_cast<S16>(x & 0xFFFF) == s_s16GapFirst &&
                               static_cast<S16>(static_cast<U32>(x) >> 16) == s_s16GapFirst &&
                               file.size() >= 10 && static_cast<S16>(file[6] | file[7] << 8) == s_s16GapSecond &&
                               static_cast<S16>(file[8] | file[9] << 8) == s_s16GapSecond;
    if (bBaseIsMarker || x < -s_nMaxEasting || x > s_nMaxEasting || y <= -s_nNorthingLimit || y >= s_nNorthingLimit) {
        unlink(acPath);
        log_me("navigation store: current track log %s %s, deleted", pFullFileName,
               bBaseIsMarker ? "holds only a gap where its start belongs" : "starts outside the world");
        return 0;
    }
    size_t k = 0;
    bool bBaseGap = false;
    if (isMarker(0) && uRecords >= 3) {
        S16 dx, dy;
        U16 d;
        step(2, &dx, &dy, &d);
        if (dx == 1 && dy == 1) {
            bBaseGap = true;
            k = 3;
        }
    }
    U_NAV_vAddTrackPoint(pTrack, POINT{x, y}, u16BaseDepth, bBaseGap ? TRUE : FALSE);
    while (k < uRecords) {
        bool bGap = false;
        if (isMarker(k)) {
            bGap = true;
            k += 2;
            if (k >= uRecords) {
                break; // a marker with nothing after it
            }
        }
        S16 dx, dy;
        U16 u16Depth;
        step(k, &dx, &dy, &u16Depth);
        if (!bGap && dx == s_s16GapFirst && dy == s_s16GapFirst) {
            u16Depth = 0; // half a marker: an ordinary step without depth
        }
        const POINT &ptLast = pTrack->sHeader.ptLast;
        POINT pt = s_ptNormalised(static_cast<S64>(ptLast.x) + dx, static_cast<S64>(ptLast.y) + dy);
        U_NAV_vAddTrackPoint(pTrack, pt, u16Depth, bGap ? TRUE : FALSE);
        k++;
    }
    return static_cast<S32>(10 + 6 * uRecords);
}

void T_NAV_NVRAM_vScanCurrentTrack(TRACK *pTrack)
{
    if (pTrack == nullptr || !s_bStateIs(STATE_NORMAL_RUN)) {
        return;
    }
    U_NAV_vClearTrack(&pTrack->sHeader);
    (void)T_NAV_NVRAM_vScanCurrentTrackFile(pTrack, NAV_LOG_PREVIOUS);
    s_currentTrackOffset = T_NAV_NVRAM_vScanCurrentTrackFile(pTrack, NAV_LOG_CURRENT);
    // A record cut short by a power cut is cut off the file too: appending
    // after it would shift every later record by its few bytes.
    char acPath[PLATFORM_MAX_PATH];
    if (s_bMap(NAV_LOG_CURRENT, acPath, sizeof acPath)) {
        struct stat st {};
        if (stat(acPath, &st) == 0 && st.st_size > s_currentTrackOffset) {
            if (truncate(acPath, s_currentTrackOffset) != 0) {
                s_currentTrackOffset = 0;
            }
        }
    }
}

void T_NAV_NVRAM_vEraseCurrentTrack(void)
{
    if (!s_bStateIs(STATE_NORMAL_RUN)) {
        return;
    }
    char acPath[PLATFORM_MAX_PATH];
    for (const char *pcFile : {NAV_LOG_PREVIOUS, NAV_LOG_CURRENT}) {
        if (s_bMap(pcFile, acPath, sizeof acPath)) {
            unlink(acPath);
        }
    }
    s_currentTrackOffset = 0;
    LS_sync();
}

U32 T_NAV_NVRAM_u32ItemChanges(void)
{
    return s_u32ItemChanges.load(std::memory_order_relaxed);
}

S32 T_NAV_NVRAM_s32CurrentTrackOffset(void)
{
    return s_currentTrackOffset;
}
