// The stored-settings files: one 32-bit slot per persisted key in
// "nvr_entries.dat", a bitmap of the slots ever written in "nvr_statbit.dat",
// and two fixed blocks, "sonar.dat" and "personal.dat", all in the data
// directory.
//
// A key's slot follows from its name: an 'S' key's last three characters
// read as base-36 digits (0-9, A-Z), then the special keys "NVER", "CREV"
// and "FFST". Values are little-endian 32-bit words at 4 x slot; the bitmap
// is 1459 little-endian words, bit b of word w marking slot 32 w + b.
//
// Every change replaces a file whole (a temporary file, fsync, rename), so a
// crash or a power cut leaves each file either as it was or as it became,
// never torn. The layout of the files is that of a store written in place.
//
// No lock of its own: the NVRAM task is the only caller while the system
// runs (the production-test erase runs after that task has been shut down).
#pragma once

#include "datadict.h"
#include "types.h"

// One key and its stored 32-bit value.
typedef struct tag_NVR_ENTRY {
    FOURCHARID id;     // the key
    DB_DATA_TYPE data; // its value (only the low 32 bits are stored)
} NVR_ENTRY;

// The files of the store, indexes into corvel_filenames.
typedef enum tag_NVRAM_FILENAMES_ED {
    nfSONAR_DATA = 0,
    nfPERSONAL_DATA = 1,
    nfFCID_STATBIT = 2,
    nfFCID_ENTRIES = 3,
    nfCOUNT = 4,
} NVRAM_FILENAMES_ED;

// State of the store found by H_NVRAM_eInit.
typedef enum tag_NVR_STATE {
    STATE_ACTIVE = 1,           // files present
    STATE_HARDWARE_FAILURE = 2, // no usable data directory
    STATE_VIRGIN = 3,           // no bitmap file, or an empty one
} NVR_STATE;

// The sonar parameter block, "sonar.dat": 254 words in the processor's byte order.
typedef struct tag_SONAR_DATA_BLOCK {
    U16 data[254];
} SONAR_DATA_BLOCK;
static_assert(sizeof(SONAR_DATA_BLOCK) == 508);

// The personalisation block, "personal.dat": 126 words.
typedef struct tag_PERSONALIZATION_DATA_BLOCK {
    U16 data[126];
} PERSONALIZATION_DATA_BLOCK;
static_assert(sizeof(PERSONALIZATION_DATA_BLOCK) == 252);

// One row of the unit header: a unit identity key and whether the NVRAM task
// subscribed to it.
typedef struct tag_UNIT_HEADER_CONTROL {
    FOURCHARID id;        // the key, or H_NVRAM_HEADER_END
    BOOLEAN bRegistered;  // set by the NVRAM task once subscribed (its thread only)
} UNIT_HEADER_CONTROL;

inline constexpr U32 H_NVRAM_HEADER_ROWS = 20;
inline constexpr FOURCHARID H_NVRAM_HEADER_END = 0xFFFFFFF0;
// The unit identity keys, rows 0 to 13, then end markers.
extern UNIT_HEADER_CONTROL s_4chHeader[H_NVRAM_HEADER_ROWS];

// Slot numbers: 'S' slots 0 to 46655, then the special keys.
inline constexpr U32 H_NVRAM_S_SLOTS = 46656;
inline constexpr U32 H_NVRAM_SLOT_NVER = 46656;
inline constexpr U32 H_NVRAM_SLOT_CREV = 46657;
inline constexpr U32 H_NVRAM_SLOT_FFST = 46658;
inline constexpr U32 H_NVRAM_SLOTS = 46659;
// Words of the written-slots bitmap (the last holds the special slots).
inline constexpr U32 H_NVRAM_STATBIT_WORDS = 1459;
// The key of a slot number that has none.
inline constexpr FOURCHARID H_NVRAM_NO_KEY = 0xFFFFFFFF;

// The guard codes that H_NVRAM_bScratchNVR demands of every caller.
inline constexpr U32 H_NVRAM_SCRATCH_CODE1 = 0x4E565220;
inline constexpr U32 H_NVRAM_SCRATCH_CODE2 = 0x45524153;

// Slot of a key: TRUE with *pu32Slot set for an 'S' key whose last three
// characters are 0-9 or A-Z and for the special keys; FALSE (logged) for any
// other key, which the store refuses.
BOOLEAN H_NVRAM_bSlotOfKey(FOURCHARID id, U32 *pu32Slot);
// Slot of a key as the store numbers it: any character outside 0-9 and A-Z
// counts as digit 0; a key without a slot gives H_NVRAM_SLOTS.
U32 H_NVRAM_u32XlatID(FOURCHARID id);
// Key of a slot number; H_NVRAM_NO_KEY beyond the special slots.
FOURCHARID H_NVRAM_fcidXlatNumber(U32 u32Slot);

// Creates the data directory and "/tmp/corvel" when missing and says what
// state the store is in: STATE_VIRGIN only when neither the bitmap nor the
// entries hold anything (entries without a bitmap are damage, not a fresh
// store: they may still hold the unit's identity). Opens nothing.
NVR_STATE H_NVRAM_eInit(void);

// FALSE (logged) when something other than a plain file (a folder, a pipe,
// a device) stands where one of the four files belongs: the store cannot be
// used, and is not waited on or written through it. Missing files are fine.
BOOLEAN H_NVRAM_bFilesUsable(void);

// Writes the value into the key's slot and marks it written. FALSE, nothing
// changed, for a refused key or when a file cannot be written.
[[nodiscard]] BOOLEAN H_NVRAM_bWriteFCID(NVR_ENTRY entry);
// As H_NVRAM_bWriteFCID for several entries at once: one replacement of each
// file for the whole batch. FALSE, nothing changed, when a file cannot be
// written; refused keys are skipped (logged) and counted in *pu32Refused.
[[nodiscard]] BOOLEAN H_NVRAM_bWriteFCIDs(const NVR_ENTRY *pEntries, U32 u32Count, U32 *pu32Refused);
// Reads the key's stored value into pEntry->data: TRUE when found. Otherwise
// FALSE with id and data set to 0xFFFFFFFF (a key that is neither 'F', 'S'
// nor a header key: FALSE, record untouched).
[[nodiscard]] BOOLEAN H_NVRAM_bGetItemByID(NVR_ENTRY *pEntry);
// Reads slot n when it was written: TRUE when read.
[[nodiscard]] BOOLEAN H_NVRAM_bGetItemByNumber(U32 u32Slot, NVR_ENTRY *pEntry);
// The value in the slot's place of the entries file whether or not the
// bitmap marks it: TRUE when the file reaches that far. Only for reading
// what a damaged bitmap no longer marks; a hole reads as 0.
[[nodiscard]] BOOLEAN H_NVRAM_bPeekSlot(U32 u32Slot, NVR_ENTRY *pEntry);
// Reads header row n: its key and stored value; FALSE past the rows, for an
// end-marker row (id 0xFFFFFFFF) and for a key never stored.
[[nodiscard]] BOOLEAN H_NVRAM_bReadUnitHeaderEntry(U32 u32Row, NVR_ENTRY *pEntry);

// Walks of the written slots, one per call, in slot order: the 'S' slots, or
// the special slots. Index 0 restarts the walk; FALSE when none is left. One
// cursor for the process: two walks must not be interleaved.
[[nodiscard]] BOOLEAN H_NVRAM_bReadSEntry(U32 u32Index, NVR_ENTRY *pEntry);
[[nodiscard]] BOOLEAN H_NVRAM_bReadFEntry(U32 u32Index, NVR_ENTRY *pEntry);
// The next written slot of the cursor's current bitmap word; a slot whose
// read fails is passed over.
[[nodiscard]] BOOLEAN H_NVRAM_bTryNextEntry(NVR_ENTRY *pEntry);

// Whether the slot belongs to a key this software stores: a special key, a
// unit identity key or a persisted setting (data/keys/settings.txt). A mark
// of any other slot was not made by the store (a damaged bitmap) or by an
// older software for a key no longer used; its value is never loaded.
BOOLEAN H_NVRAM_bKnownSlot(U32 u32Slot);
// Marks of the bitmap that hold no known key (the bitmap is loaded when
// needed; 0 when it cannot be read).
U32 H_NVRAM_u32UnknownMarks(void);
// Clears the marks of no known key (the bitmap file replaced whole); the
// marks of known keys and every value stay. TRUE when done (or nothing to
// clear); FALSE, nothing changed, when the bitmap cannot be read or written.
[[nodiscard]] BOOLEAN H_NVRAM_bDropUnknownMarks(void);

// The fixed blocks, read or written whole; TRUE on success.
[[nodiscard]] BOOLEAN H_NVRAM_bReadSonarData(SONAR_DATA_BLOCK *pBlock);
[[nodiscard]] BOOLEAN H_NVRAM_bWriteSonarData(const SONAR_DATA_BLOCK *pBlock);
[[nodiscard]] BOOLEAN H_NVRAM_bReadPersonalizationData(PERSONALIZATION_DATA_BLOCK *pBlock);
[[nodiscard]] BOOLEAN H_NVRAM_bWritePersonalizationData(const PERSONALIZATION_DATA_BLOCK *pBlock);
// Generic form: size bytes at offset 0 of the file with that index.
[[nodiscard]] BOOLEAN H_NVRAM_bReadBlock(NVRAM_FILENAMES_ED eFile, void *pvBuffer, U32 u32Size);
[[nodiscard]] BOOLEAN H_NVRAM_bWriteBlock(NVRAM_FILENAMES_ED eFile, const void *pvBuffer, U32 u32Size);

// Forces the entry writes made so far to storage (the data written is
// already there; this makes the replacements of the files durable).
void H_NVRAM_vFlashWriteBack(void);
// Forgets what is kept of the files in memory (the bitmap and the entries);
// the next access reads the files again, as after a restart.
void H_NVRAM_vCloseFiles(void);
// Erases all four files when both guard codes match; TRUE when erased.
[[nodiscard]] BOOLEAN H_NVRAM_bScratchNVR(U32 u32Code1, U32 u32Code2);
// Erases the stored settings and the two blocks but keeps the stored rows of
// the unit header (the identity and the layout version), as a factory reset
// keeps the unit's identity; needs both guard codes. The bitmap is replaced
// before the entries, so a cut anywhere leaves the identity readable. TRUE
// when done; FALSE, nothing changed, when the files cannot be read or
// written.
[[nodiscard]] BOOLEAN H_NVRAM_bScratchKeepingIdentity(U32 u32Code1, U32 u32Code2);
// Erases the stored settings and the two blocks, keeping only the given
// entries (the unit's identity and the layout version, say); needs both
// guard codes. The bitmap is replaced before the entries: a cut between the
// two leaves the new bitmap over the old entries, where every kept value
// read from the entries file still reads the same (a changed layout version
// reads old, and the next start rebuilds again). TRUE when done; FALSE, no
// file changed, for a wrong code or a refused key; FALSE when a file cannot
// be written.
[[nodiscard]] BOOLEAN H_NVRAM_bScratchKeeping(const NVR_ENTRY *pEntries, U32 u32Count, U32 u32Code1, U32 u32Code2);
// Clears the marks of the slots (the bitmap file replaced whole): their keys
// read as never stored, their values stay in the entries file. TRUE when
// done (or nothing to clear); FALSE, nothing changed, when the bitmap cannot
// be read or written.
[[nodiscard]] BOOLEAN H_NVRAM_bDropMarks(const U32 *pu32Slots, U32 u32Count);
// When the key has a stored value, writes it into the database at P_NORMAL.
void H_NVRAM_vVersionChangeFindAndSave(FOURCHARID id);
