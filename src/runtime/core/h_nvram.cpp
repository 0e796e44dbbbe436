// The stored-settings files.
//
// The two entry files are kept whole in memory once loaded; a write changes a
// staged copy, writes it to a temporary file beside the real one, forces it
// to storage and renames it over the real one. A crash or a power cut at any
// moment therefore leaves each file as it was before the write or as it is
// after it, never torn. The entries file is replaced before the bitmap: a cut
// between the two leaves a newly written slot unmarked (its key comes back
// with its default, as before the write) and an already marked slot with its
// new value; either way every setting holds its old or its new value.
//
// The files keep the layout of a store written in place: values at 4 x slot,
// the entries file as long as its highest written slot, the bitmap file as
// long as its highest written word, little-endian throughout.
#include "h_nvram.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "log_me.h"
#include "platform_path.h"
#include "setting_keys.h"

namespace {

constexpr U32 kEntriesBytes = H_NVRAM_SLOTS * 4;
constexpr U32 kStatbitBytes = H_NVRAM_STATBIT_WORDS * 4;
static_assert(kStatbitBytes == 5836);
static_assert(H_NVRAM_SLOT_NVER * 4 == 0x2D900);
// The word of the bitmap that holds the special slots.
constexpr U32 kSpecialWord = H_NVRAM_S_SLOTS / 32;
static_assert(kSpecialWord == 1458 && H_NVRAM_S_SLOTS % 32 == 0);

constexpr const char *corvel_filenames[nfCOUNT] = {"sonar.dat", "personal.dat", "nvr_statbit.dat",
                                                   "nvr_entries.dat"};
constexpr const char *corvel_tmp_path = "/tmp/corvel";

constexpr FOURCHARID special_fcids[] = {FCID("NVER"), FCID("CREV"), FCID("FFST")};

// One loaded entry file: its bytes, zero beyond its length.
struct LOADED_FILE {
    BOOLEAN bLoaded; // the bytes mirror the file
    U32 u32Length;   // bytes of the file
};

// All state below belongs to the file layer's one caller at a time (the
// NVRAM task; see the header): no lock.
U8 s_au8Entries[kEntriesBytes];      // nvr_entries.dat
U8 s_au8EntriesStage[kEntriesBytes]; // the copy a write prepares
LOADED_FILE s_Entries;
U32 fcid_statbits[H_NVRAM_STATBIT_WORDS]; // nvr_statbit.dat, bit n = slot n written
LOADED_FILE s_Statbit;

bool s_abRefusalLogged[nfCOUNT]; // a refused file was logged

// Walk cursor: word index, mask of the current bit (0 = fresh word), bit number.
U32 fcread_offset;
U32 fcread_offbit;
U32 fcread_offbno;

U32 s_u32Get32(const U8 *p)
{
    return static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
           static_cast<U32>(p[3]) << 24;
}

void s_vPut32(U8 *p, U32 u32Value)
{
    p[0] = static_cast<U8>(u32Value);
    p[1] = static_cast<U8>(u32Value >> 8);
    p[2] = static_cast<U8>(u32Value >> 16);
    p[3] = static_cast<U8>(u32Value >> 24);
}

// Base-36 digit of a key character: 0-9, A-Z; -1 for any other character.
int s_nDigit(U32 u32Char)
{
    char c = static_cast<char>(u32Char & 0x7F);
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return -1;
}

char s_cFormDigit(U32 u32Digit)
{
    return static_cast<char>(u32Digit < 10 ? '0' + u32Digit : 'A' + (u32Digit - 10));
}

U32 s_u32Special(FOURCHARID id)
{
    for (U32 i = 0; i < 3; i++) {
        if (special_fcids[i] == id) {
            return H_NVRAM_S_SLOTS + i;
        }
    }
    return H_NVRAM_SLOTS;
}

bool s_bHostPath(const char *pcName, const char *pcSuffix, char *pcOut, size_t uSize)
{
    char acPath[PLATFORM_MAX_PATH];
    int n = snprintf(acPath, sizeof acPath, "%s/%s%s", L_UTILS_cpGetPathnamePtr(), pcName, pcSuffix);
    return n > 0 && static_cast<size_t>(n) < sizeof acPath && PLATFORM_bMapPath(acPath, pcOut, uSize) != FALSE;
}

// Opens a file of the store for reading. A pipe or a device standing in its
// place would block the open (a pipe without writer) or the reads for ever,
// so the open does not wait and anything but a plain file is refused
// (errno EINVAL; logged once per file until the files are closed).
int s_nOpenPlain(NVRAM_FILENAMES_ED eFile, const char *pcPath)
{
    int fd = open(pcPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, O_RDONLY) != 0) {
        if (!s_abRefusalLogged[eFile]) {
            log_me("NVRAM: %s is not a plain file: refused", pcPath);
            s_abRefusalLogged[eFile] = true;
        }
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Reads up to uMax bytes of the file into pu8Out; a missing file reads as
// empty. FALSE when it exists but cannot be read.
bool s_bReadFile(NVRAM_FILENAMES_ED eFile, U8 *pu8Out, size_t uMax, U32 *pu32Length)
{
    char acPath[PLATFORM_MAX_PATH];
    *pu32Length = 0;
    if (!s_bHostPath(corvel_filenames[eFile], "", acPath, sizeof acPath)) {
        return false;
    }
    int fd = s_nOpenPlain(eFile, acPath);
    if (fd < 0) {
        return errno == ENOENT;
    }
    size_t uDone = 0;
    bool bOk = true;
    while (uDone < uMax) {
        ssize_t n = read(fd, pu8Out + uDone, uMax - uDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            bOk = false;
        }
        if (n <= 0) {
            break;
        }
        uDone += static_cast<size_t>(n);
    }
    close(fd);
    *pu32Length = static_cast<U32>(uDone);
    return bOk;
}

void s_vSyncDataDirectory()
{
    char acPath[PLATFORM_MAX_PATH];
    if (PLATFORM_bMapPath(L_UTILS_cpGetPathnamePtr(), acPath, sizeof acPath)) {
        int fd = open(acPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
}

// Replaces the file with the bytes: a temporary file, forced to storage,
// then renamed over the file. FALSE, the file as it was, on any failure. The
// rename itself reaches storage with the next sync of the directory; until
// then a power cut leaves the file as it was.
bool s_bReplaceFile(NVRAM_FILENAMES_ED eFile, const U8 *pu8Data, size_t uSize)
{
    char acPath[PLATFORM_MAX_PATH];
    char acTemp[PLATFORM_MAX_PATH];
    if (!s_bHostPath(corvel_filenames[eFile], "", acPath, sizeof acPath) ||
        !s_bHostPath(corvel_filenames[eFile], ".new", acTemp, sizeof acTemp)) {
        return false;
    }
    // The temporary file is ours alone: whatever stands in its place (a
    // left-over of a cut write, or a pipe) goes first, and the new one is
    // made afresh, never opened through something else.
    unlink(acTemp);
    int fd = open(acTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // The umask must not make the store unreadable to the unit's tools.
    bool bOk = fchmod(fd, 0644) == 0;
    size_t uDone = 0;
    while (bOk && uDone < uSize) {
        ssize_t n = write(fd, pu8Data + uDone, uSize - uDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            bOk = false;
            break;
        }
        uDone += static_cast<size_t>(n);
    }
    bOk = bOk && fsync(fd) == 0;
    bOk = (close(fd) == 0) && bOk;
    bOk = bOk && rename(acTemp, acPath) == 0;
    if (!bOk) {
        unlink(acTemp);
        return false;
    }
    return true;
}

// Replaces the written-entries bitmap by the words, u32BitLength bytes of
// them, and keeps them as the bitmap in memory. FALSE, both as they were, on
// any failure.
bool s_bReplaceStatbit(const U32 (&au32Bits)[H_NVRAM_STATBIT_WORDS], U32 u32BitLength)
{
    U8 au8Bytes[kStatbitBytes];
    for (U32 w = 0; w < H_NVRAM_STATBIT_WORDS; w++) {
        s_vPut32(au8Bytes + 4 * w, au32Bits[w]);
    }
    if (!s_bReplaceFile(nfFCID_STATBIT, au8Bytes, u32BitLength)) {
        return false;
    }
    std::memcpy(fcid_statbits, au32Bits, sizeof au32Bits);
    s_Statbit.u32Length = u32BitLength;
    return true;
}

bool s_bLoadEntries()
{
    if (s_Entries.bLoaded) {
        return true;
    }
    std::memset(s_au8Entries, 0, sizeof s_au8Entries);
    if (!s_bReadFile(nfFCID_ENTRIES, s_au8Entries, sizeof s_au8Entries, &s_Entries.u32Length)) {
        return false;
    }
    s_Entries.bLoaded = TRUE;
    return true;
}

bool s_bLoadStatbit()
{
    if (s_Statbit.bLoaded) {
        return true;
    }
    U8 au8Bytes[kStatbitBytes] = {};
    if (!s_bReadFile(nfFCID_STATBIT, au8Bytes, sizeof au8Bytes, &s_Statbit.u32Length)) {
        return false;
    }
    // A shorter file loads as if padded with zero words.
    for (U32 w = 0; w < H_NVRAM_STATBIT_WORDS; w++) {
        fcid_statbits[w] = s_u32Get32(au8Bytes + 4 * w);
    }
    s_Statbit.bLoaded = TRUE;
    return true;
}

bool s_bIsWritten(U32 u32Slot)
{
    return (fcid_statbits[u32Slot / 32] & (1u << (u32Slot % 32))) != 0;
}

void s_vUnreadable(NVR_ENTRY *pEntry)
{
    pEntry->id = H_NVRAM_NO_KEY;
    pEntry->data = DB_xU32(0xFFFFFFFF);
}

bool s_bIsHeaderKey(FOURCHARID id)
{
    for (const UNIT_HEADER_CONTROL &row : s_4chHeader) {
        if (row.id == H_NVRAM_HEADER_END) {
            break;
        }
        if (row.id == id) {
            return true;
        }
    }
    return false;
}

bool s_bMakeDirectory(const char *pcBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    if (!PLATFORM_bMapPath(pcBoardPath, acPath, sizeof acPath)) {
        return false;
    }
    // Each missing level in turn, as "mkdir -p" would.
    for (char *p = acPath + 1; *p != '\0'; p++) {
        if (*p == '/') {
            *p = '\0';
            mkdir(acPath, 0755);
            *p = '/';
        }
    }
    mkdir(acPath, 0755);
    struct stat st {};
    return stat(acPath, &st) == 0 && S_ISDIR(st.st_mode);
}

// Walk of the written slots of words [u32Word, u32End) from the cursor.
BOOLEAN s_bWalk(U32 u32End, NVR_ENTRY *pEntry)
{
    while (fcread_offset < u32End) {
        if (H_NVRAM_bTryNextEntry(pEntry)) {
            return TRUE;
        }
        fcread_offset++;
        fcread_offbit = 0;
        fcread_offbno = 0;
    }
    return FALSE;
}

} // namespace

UNIT_HEADER_CONTROL s_4chHeader[H_NVRAM_HEADER_ROWS] = {
    {FCID("NVER"), FALSE}, {FCID("CREV"), FALSE}, {FCID("SCFO"), FALSE}, {FCID("SMDL"), FALSE},
    {FCID("SENB"), FALSE}, {FCID("SENU"), FALSE}, {FCID("SEDB"), FALSE}, {FCID("SEDU"), FALSE},
    {FCID("SEIB"), FALSE}, {FCID("SEIU"), FALSE}, {FCID("SETB"), FALSE}, {FCID("SCOM"), FALSE},
    {FCID("SSTD"), FALSE}, {FCID("SMAC"), FALSE}, {H_NVRAM_HEADER_END, FALSE}, {H_NVRAM_HEADER_END, FALSE},
    {H_NVRAM_HEADER_END, FALSE}, {H_NVRAM_HEADER_END, FALSE}, {H_NVRAM_HEADER_END, FALSE},
    {H_NVRAM_HEADER_END, FALSE},
};

U32 H_NVRAM_u32XlatID(FOURCHARID id)
{
    U32 u32Special = s_u32Special(id);
    if (u32Special != H_NVRAM_SLOTS) {
        return u32Special;
    }
    if ((id & 0x7F) != 'S') {
        return H_NVRAM_SLOTS;
    }
    U32 u32Slot = 0;
    for (int shift = 8; shift <= 24; shift += 8) {
        int nDigit = s_nDigit(id >> shift);
        u32Slot = u32Slot * 36 + static_cast<U32>(nDigit < 0 ? 0 : nDigit);
    }
    return u32Slot;
}

BOOLEAN H_NVRAM_bSlotOfKey(FOURCHARID id, U32 *pu32Slot)
{
    U32 u32Special = s_u32Special(id);
    if (u32Special != H_NVRAM_SLOTS) {
        *pu32Slot = u32Special;
        return TRUE;
    }
    // Only exact 'S' keys of base-36 characters have a slot of their own: any
    // other key would land on the slot of an unrelated setting.
    bool bGood = (id & 0xFF) == 'S';
    for (int shift = 8; bGood && shift <= 24; shift += 8) {
        bGood = ((id >> shift) & 0x80) == 0 && s_nDigit(id >> shift) >= 0;
    }
    if (!bGood) {
        log_me("NVRAM: key %c%c%c%c (0x%08X) has no slot, refused", static_cast<char>(id & 0x7F),
               static_cast<char>((id >> 8) & 0x7F), static_cast<char>((id >> 16) & 0x7F),
               static_cast<char>((id >> 24) & 0x7F), id);
        return FALSE;
    }
    *pu32Slot = H_NVRAM_u32XlatID(id);
    return TRUE;
}

FOURCHARID H_NVRAM_fcidXlatNumber(U32 u32Slot)
{
    if (u32Slot >= H_NVRAM_SLOTS) {
        return H_NVRAM_NO_KEY;
    }
    if (u32Slot >= H_NVRAM_S_SLOTS) {
        return special_fcids[u32Slot - H_NVRAM_S_SLOTS];
    }
    return static_cast<FOURCHARID>('S') | static_cast<FOURCHARID>(s_cFormDigit(u32Slot / 1296)) << 8 |
           static_cast<FOURCHARID>(s_cFormDigit(u32Slot / 36 % 36)) << 16 |
           static_cast<FOURCHARID>(s_cFormDigit(u32Slot % 36)) << 24;
}

BOOLEAN H_NVRAM_bFilesUsable(void)
{
    BOOLEAN bUsable = TRUE;
    for (const char *pcName : corvel_filenames) {
        char acPath[PLATFORM_MAX_PATH];
        struct stat st {};
        if (s_bHostPath(pcName, "", acPath, sizeof acPath) && stat(acPath, &st) == 0 && !S_ISREG(st.st_mode)) {
            log_me("NVRAM: %s is not a plain file: refused", acPath);
            bUsable = FALSE;
        }
    }
    return bUsable;
}

NVR_STATE H_NVRAM_eInit(void)
{
    s_bMakeDirectory(corvel_tmp_path);
    if (!s_bMakeDirectory(L_UTILS_cpGetPathnamePtr())) {
        return STATE_HARDWARE_FAILURE;
    }
    for (NVRAM_FILENAMES_ED eFile : {nfFCID_STATBIT, nfFCID_ENTRIES}) {
        char acPath[PLATFORM_MAX_PATH];
        struct stat st {};
        if (s_bHostPath(corvel_filenames[eFile], "", acPath, sizeof acPath) && stat(acPath, &st) == 0 &&
            st.st_size != 0) {
            return STATE_ACTIVE;
        }
    }
    return STATE_VIRGIN;
}

BOOLEAN H_NVRAM_bWriteFCIDs(const NVR_ENTRY *pEntries, U32 u32Count, U32 *pu32Refused)
{
    U32 u32Refused = 0;
    if (pu32Refused != nullptr) {
        *pu32Refused = 0;
    }
    if (!s_bLoadEntries() || !s_bLoadStatbit()) {
        return FALSE;
    }
    std::memcpy(s_au8EntriesStage, s_au8Entries, sizeof s_au8Entries);
    U32 u32Length = s_Entries.u32Length;
    U32 au32Bits[H_NVRAM_STATBIT_WORDS];
    std::memcpy(au32Bits, fcid_statbits, sizeof au32Bits);
    U32 u32BitLength = s_Statbit.u32Length;
    bool bEntriesChanged = false;
    bool bBitsChanged = false;
    for (U32 i = 0; i < u32Count; i++) {
        U32 u32Slot = 0;
        if (!H_NVRAM_bSlotOfKey(pEntries[i].id, &u32Slot)) {
            u32Refused++;
            continue;
        }
        U8 *p = s_au8EntriesStage + 4 * u32Slot;
        if (4 * u32Slot + 4 > u32Length || s_u32Get32(p) != pEntries[i].data.RawData) {
            s_vPut32(p, pEntries[i].data.RawData);
            u32Length = std::max(u32Length, 4 * u32Slot + 4);
            bEntriesChanged = true;
        }
        U32 u32Word = u32Slot / 32;
        U32 u32Bit = 1u << (u32Slot % 32);
        if ((au32Bits[u32Word] & u32Bit) == 0 || 4 * u32Word + 4 > u32BitLength) {
            au32Bits[u32Word] |= u32Bit;
            u32BitLength = std::max(u32BitLength, 4 * u32Word + 4);
            bBitsChanged = true;
        }
    }
    if (pu32Refused != nullptr) {
        *pu32Refused = u32Refused;
    }
    if (bEntriesChanged) {
        if (!s_bReplaceFile(nfFCID_ENTRIES, s_au8EntriesStage, u32Length)) {
            return FALSE;
        }
        std::memcpy(s_au8Entries, s_au8EntriesStage, sizeof s_au8Entries);
        s_Entries.u32Length = u32Length;
    }
    if (bBitsChanged) {
        // The new values must be on storage before any mark of them is: a
        // mark that outlived its value would read as a hole.
        if (bEntriesChanged) {
            s_vSyncDataDirectory();
        }
        if (!s_bReplaceStatbit(au32Bits, u32BitLength)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOLEAN H_NVRAM_bWriteFCID(NVR_ENTRY entry)
{
    U32 u32Refused = 0;
    return H_NVRAM_bWriteFCIDs(&entry, 1, &u32Refused) && u32Refused == 0 ? TRUE : FALSE;
}

BOOLEAN H_NVRAM_bGetItemByNumber(U32 u32Slot, NVR_ENTRY *pEntry)
{
    if (u32Slot >= H_NVRAM_SLOTS || !s_bLoadEntries() || !s_bLoadStatbit() || !s_bIsWritten(u32Slot)) {
        return FALSE;
    }
    // A marked slot beyond the end of a cut-short file cannot be read.
    if (4 * u32Slot + 4 > s_Entries.u32Length) {
        return FALSE;
    }
    pEntry->data = DB_xU32(s_u32Get32(s_au8Entries + 4 * u32Slot));
    return TRUE;
}

BOOLEAN H_NVRAM_bPeekSlot(U32 u32Slot, NVR_ENTRY *pEntry)
{
    if (u32Slot >= H_NVRAM_SLOTS || !s_bLoadEntries() || 4 * u32Slot + 4 > s_Entries.u32Length) {
        return FALSE;
    }
    pEntry->data = DB_xU32(s_u32Get32(s_au8Entries + 4 * u32Slot));
    return TRUE;
}

BOOLEAN H_NVRAM_bGetItemByID(NVR_ENTRY *pEntry)
{
    char cFirst = static_cast<char>(pEntry->id & 0x7F);
    if (cFirst != 'F' && cFirst != 'S' && !s_bIsHeaderKey(pEntry->id)) {
        return FALSE;
    }
    U32 u32Slot = 0;
    if (!H_NVRAM_bSlotOfKey(pEntry->id, &u32Slot) || !H_NVRAM_bGetItemByNumber(u32Slot, pEntry)) {
        s_vUnreadable(pEntry);
        return FALSE;
    }
    return TRUE;
}

BOOLEAN H_NVRAM_bReadUnitHeaderEntry(U32 u32Row, NVR_ENTRY *pEntry)
{
    if (u32Row >= H_NVRAM_HEADER_ROWS) {
        return FALSE;
    }
    pEntry->id = s_4chHeader[u32Row].id;
    pEntry->data = DB_xU32(0);
    if (pEntry->id == H_NVRAM_HEADER_END) {
        pEntry->id = H_NVRAM_NO_KEY;
        return FALSE;
    }
    return H_NVRAM_bGetItemByID(pEntry);
}

BOOLEAN H_NVRAM_bTryNextEntry(NVR_ENTRY *pEntry)
{
    if (fcread_offset >= H_NVRAM_STATBIT_WORDS || !s_bLoadEntries() || !s_bLoadStatbit()) {
        return FALSE;
    }
    U32 u32Word = fcid_statbits[fcread_offset];
    if (u32Word == 0) {
        return FALSE;
    }
    if (fcread_offbit == 0) {
        fcread_offbit = 1;
        fcread_offbno = 0;
    } else {
        fcread_offbit <<= 1;
        fcread_offbno++;
    }
    // A slot that cannot be read is passed over: the slots after it in the
    // same word are still read.
    for (; fcread_offbit != 0; fcread_offbit <<= 1, fcread_offbno++) {
        if ((u32Word & fcread_offbit) == 0) {
            continue;
        }
        U32 u32Slot = 32 * fcread_offset + fcread_offbno;
        pEntry->id = H_NVRAM_fcidXlatNumber(u32Slot);
        if (pEntry->id != H_NVRAM_NO_KEY && H_NVRAM_bGetItemByNumber(u32Slot, pEntry)) {
            return TRUE;
        }
        log_me("NVRAM: slot %u marked written but unreadable, skipped", u32Slot);
    }
    return FALSE;
}

BOOLEAN H_NVRAM_bKnownSlot(U32 u32Slot)
{
    if (u32Slot >= H_NVRAM_S_SLOTS) {
        return u32Slot < H_NVRAM_SLOTS ? TRUE : FALSE;
    }
    for (const UNIT_HEADER_CONTROL &row : s_4chHeader) {
        if (row.id != H_NVRAM_HEADER_END && H_NVRAM_u32XlatID(row.id) == u32Slot) {
            return TRUE;
        }
    }
    // The table is in slot order.
    const SETTING_KEY *pEnd = g_aSettingKeys + SETTING_KEY_COUNT;
    const SETTING_KEY *p = std::lower_bound(g_aSettingKeys, pEnd, u32Slot,
                                            [](const SETTING_KEY &key, U32 u32) { return key.u32Slot < u32; });
    return (p != pEnd && p->u32Slot == u32Slot) ? TRUE : FALSE;
}

U32 H_NVRAM_u32UnknownMarks(void)
{
    if (!s_bLoadStatbit()) {
        return 0;
    }
    U32 u32Count = 0;
    for (U32 w = 0; w < H_NVRAM_STATBIT_WORDS; w++) {
        for (U32 u32Bits = fcid_statbits[w]; u32Bits != 0; u32Bits &= u32Bits - 1) {
            const U32 u32Slot = 32 * w + static_cast<U32>(__builtin_ctz(u32Bits));
            u32Count += H_NVRAM_bKnownSlot(u32Slot) ? 0 : 1;
        }
    }
    return u32Count;
}

namespace {

// Clears the mark of every marked slot bDrop(slot) names, in one
// replacement of the bitmap file (none when no mark goes).
template <typename DROP> BOOLEAN s_bClearMarksWhere(DROP bDrop)
{
    if (!s_bLoadStatbit()) {
        return FALSE;
    }
    U32 au32Bits[H_NVRAM_STATBIT_WORDS];
    std::memcpy(au32Bits, fcid_statbits, sizeof au32Bits);
    bool bChanged = false;
    for (U32 w = 0; w < H_NVRAM_STATBIT_WORDS; w++) {
        for (U32 u32Bits = fcid_statbits[w]; u32Bits != 0; u32Bits &= u32Bits - 1) {
            const U32 u32Bit = static_cast<U32>(__builtin_ctz(u32Bits));
            if (bDrop(32 * w + u32Bit)) {
                au32Bits[w] &= ~(1u << u32Bit);
                bChanged = true;
            }
        }
    }
    if (!bChanged) {
        return TRUE;
    }
    if (!s_bReplaceStatbit(au32Bits, s_Statbit.u32Length)) {
        return FALSE;
    }
    s_vSyncDataDirectory();
    return TRUE;
}

} // namespace

BOOLEAN H_NVRAM_bDropUnknownMarks(void)
{
    return s_bClearMarksWhere([](U32 u32Slot) { return !H_NVRAM_bKnownSlot(u32Slot); });
}

BOOLEAN H_NVRAM_bReadSEntry(U32 u32Index, NVR_ENTRY *pEntry)
{
    if (u32Index == 0) {
        fcread_offset = 0;
        fcread_offbit = 0;
        fcread_offbno = 0;
    }
    return s_bWalk(kSpecialWord, pEntry);
}

BOOLEAN H_NVRAM_bReadFEntry(U32 u32Index, NVR_ENTRY *pEntry)
{
    if (u32Index == 0) {
        fcread_offset = kSpecialWord;
        fcread_offbit = 0;
        fcread_offbno = 0;
    }
    return s_bWalk(H_NVRAM_STATBIT_WORDS, pEntry);
}

BOOLEAN H_NVRAM_bReadBlock(NVRAM_FILENAMES_ED eFile, void *pvBuffer, U32 u32Size)
{
    if (static_cast<int>(eFile) < 0 || static_cast<int>(eFile) >= nfCOUNT || pvBuffer == nullptr) {
        return FALSE;
    }
    char acPath[PLATFORM_MAX_PATH];
    if (!s_bHostPath(corvel_filenames[eFile], "", acPath, sizeof acPath)) {
        return FALSE;
    }
    int fd = s_nOpenPlain(eFile, acPath);
    if (fd < 0) {
        return FALSE;
    }
    ssize_t n;
    do {
        n = pread(fd, pvBuffer, u32Size, 0);
    } while (n < 0 && errno == EINTR);
    close(fd);
    return n == static_cast<ssize_t>(u32Size) ? TRUE : FALSE;
}

BOOLEAN H_NVRAM_bWriteBlock(NVRAM_FILENAMES_ED eFile, const void *pvBuffer, U32 u32Size)
{
    if (static_cast<int>(eFile) < 0 || static_cast<int>(eFile) >= nfCOUNT || pvBuffer == nullptr) {
        return FALSE;
    }
    // A block written over an entry file replaces it whole: its copy in
    // memory is read again at the next use.
    if (eFile == nfFCID_ENTRIES) {
        s_Entries.bLoaded = FALSE;
    } else if (eFile == nfFCID_STATBIT) {
        s_Statbit.bLoaded = FALSE;
    }
    if (!s_bReplaceFile(eFile, static_cast<const U8 *>(pvBuffer), u32Size)) {
        return FALSE;
    }
    s_vSyncDataDirectory();
    return TRUE;
}

BOOLEAN H_NVRAM_bReadSonarData(SONAR_DATA_BLOCK *pBlock)
{
    return H_NVRAM_bReadBlock(nfSONAR_DATA, pBlock, sizeof *pBlock);
}

BOOLEAN H_NVRAM_bWriteSonarData(const SONAR_DATA_BLOCK *pBlock)
{
    return H_NVRAM_bWriteBlock(nfSONAR_DATA, pBlock, sizeof *pBlock);
}

BOOLEAN H_NVRAM_bReadPersonalizationData(PERSONALIZATION_DATA_BLOCK *pBlock)
{
    return H_NVRAM_bReadBlock(nfPERSONAL_DATA, pBlock, sizeof *pBlock);
}

BOOLEAN H_NVRAM_bWritePersonalizationData(const PERSONALIZATION_DATA_BLOCK *pBlock)
{
    return H_NVRAM_bWriteBlock(nfPERSONAL_DATA, pBlock, sizeof *pBlock);
}

void H_NVRAM_vFlashWriteBack(void)
{
    s_vSyncDataDirectory();
}

void H_NVRAM_vCloseFiles(void)
{
    s_Entries = {};
    s_Statbit = {};
    std::memset(s_abRefusalLogged, 0, sizeof s_abRefusalLogged);
    std::memset(s_au8Entries, 0, sizeof s_au8Entries);
    std::memset(fcid_statbits, 0, sizeof fcid_statbits);
}

BOOLEAN H_NVRAM_bScratchNVR(U32 u32Code1, U32 u32Code2)
{
    if (u32Code1 != H_NVRAM_SCRATCH_CODE1 || u32Code2 != H_NVRAM_SCRATCH_CODE2) {
        return FALSE;
    }
    H_NVRAM_vCloseFiles();
    for (const char *pcName : corvel_filenames) {
        char acPath[PLATFORM_MAX_PATH];
        for (const char *pcSuffix : {"", ".new"}) {
            if (s_bHostPath(pcName, pcSuffix, acPath, sizeof acPath)) {
                unlink(acPath);
            }
        }
    }
    s_vSyncDataDirectory();
    s_bMakeDirectory(L_UTILS_cpGetPathnamePtr());
    s_bMakeDirectory(corvel_tmp_path);
    return TRUE;
}

BOOLEAN H_NVRAM_bScratchKeeping(const NVR_ENTRY *pEntries, U32 u32Count, U32 u32Code1, U32 u32Code2)
{
    if (u32Code1 != H_NVRAM_SCRATCH_CODE1 || u32Code2 != H_NVRAM_SCRATCH_CODE2) {
        return FALSE;
    }
    std::memset(s_au8EntriesStage, 0, sizeof s_au8EntriesStage);
    U32 au32Bits[H_NVRAM_STATBIT_WORDS] = {};
    U32 u32Length = 0;
    U32 u32BitLength = 0;
    for (U32 i = 0; i < u32Count; i++) {
        U32 u32Slot = 0;
        if (!H_NVRAM_bSlotOfKey(pEntries[i].id, &u32Slot)) {
            return FALSE;
        }
        s_vPut32(s_au8EntriesStage + 4 * u32Slot, pEntries[i].data.RawData);
        u32Length = std::max(u32Length, 4 * u32Slot + 4);
        au32Bits[u32Slot / 32] |= 1u << (u32Slot % 32);
        u32BitLength = std::max(u32BitLength, 4 * (u32Slot / 32) + 4);
    }
    // The kept slots hold the same values in the old entries: the new bitmap
    // goes first, and every moment of the two replacements reads the same
    // kept values.
    if (!s_bReplaceStatbit(au32Bits, u32BitLength)) {
        return FALSE;
    }
    s_Statbit.bLoaded = TRUE;
    s_vSyncDataDirectory();
    if (!s_bReplaceFile(nfFCID_ENTRIES, s_au8EntriesStage, u32Length)) {
        s_Entries.bLoaded = FALSE; // read again at the next use, whatever it holds
        return FALSE;
    }
    std::memcpy(s_au8Entries, s_au8EntriesStage, sizeof s_au8Entries);
    s_Entries.u32Length = u32Length;
    s_Entries.bLoaded = TRUE;
    for (NVRAM_FILENAMES_ED eFile : {nfSONAR_DATA, nfPERSONAL_DATA}) {
        char acPath[PLATFORM_MAX_PATH];
        if (s_bHostPath(corvel_filenames[eFile], "", acPath, sizeof acPath)) {
            unlink(acPath);
        }
    }
    s_vSyncDataDirectory();
    return TRUE;
}

BOOLEAN H_NVRAM_bScratchKeepingIdentity(U32 u32Code1, U32 u32Code2)
{
    if (u32Code1 != H_NVRAM_SCRATCH_CODE1 || u32Code2 != H_NVRAM_SCRATCH_CODE2 || !s_bLoadEntries() ||
        !s_bLoadStatbit()) {
        return FALSE;
    }
    NVR_ENTRY aKept[H_NVRAM_HEADER_ROWS];
    U32 u32Kept = 0;
    for (const UNIT_HEADER_CONTROL &row : s_4chHeader) {
        NVR_ENTRY entry{row.id, {}};
        if (row.id != H_NVRAM_HEADER_END && H_NVRAM_bGetItemByID(&entry)) {
            aKept[u32Kept++] = entry;
        }
    }
    return H_NVRAM_bScratchKeeping(aKept, u32Kept, u32Code1, u32Code2);
}

BOOLEAN H_NVRAM_bDropMarks(const U32 *pu32Slots, U32 u32Count)
{
    return s_bClearMarksWhere([pu32Slots, u32Count](U32 u32Slot) {
        return std::find(pu32Slots, pu32Slots + u32Count, u32Slot) != pu32Slots + u32Count;
    });
}

void H_NVRAM_vVersionChangeFindAndSave(FOURCHARID id)
{
    NVR_ENTRY entry{id, {}};
    if (H_NVRAM_bGetItemByID(&entry) && H_DATABASE_bUpdateValue(id, entry.data, P_NORMAL)) {
        log_me("NVRAM: stored %.4s not restored (a stronger owner holds it, or no memory)",
               reinterpret_cast<const char *>(&id));
    }
}
