// Item files of the navigation store and the log of the current track.
//
// Every waypoint-array slot, route and saved track lives in a file of its own
// ("/usr/corvel/wpts/<slot>", "/usr/corvel/routes/<index>",
// "/usr/corvel/tracks/<index>"), an 8-byte little-endian header followed by
// the record. A file is written to a temporary name beside it, forced to
// storage and renamed over the old one, so that a power cut leaves each item
// either as it was or as it became. The current track is logged as two
// append-only files ("/usr/corvel/cr_track/track.1", the previous one, and
// "track.2", the one in use) from which it is rebuilt after a restart.
//
// The functions take no navigation lock of their own: callers hold
// RES_NAV_DATA while they change the tables and write them through.
// RES_STATIC_TRACK (lock level LOCK_RES_TASK, taken after RES_NAV_DATA)
// guards the one saved-track buffer from T_NAV_NVRAM_pLoadTrack to
// T_NAV_NVRAM_vReleaseTrack.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

// The store's folder, its item directories, the log's files and the
// journal of a batch (board paths).
inline constexpr const char *NAV_DIR_STORE = "/usr/corvel";
inline constexpr const char *NAV_DIR_WAYPOINTS = "/usr/corvel/wpts";
inline constexpr const char *NAV_DIR_ROUTES = "/usr/corvel/routes";
inline constexpr const char *NAV_DIR_TRACKS = "/usr/corvel/tracks";
inline constexpr const char *NAV_DIR_CURRENT_TRACK = "/usr/corvel/cr_track";
inline constexpr const char *NAV_LOG_PREVIOUS = "/usr/corvel/cr_track/track.1";
inline constexpr const char *NAV_LOG_CURRENT = "/usr/corvel/cr_track/track.2";
inline constexpr const char *NAV_BATCH_JOURNAL = "/usr/corvel/batch.jnl";

// Header of an item file (8 bytes, little-endian).
inline constexpr U32 NAV_FS_VERSION = 0x24210;
inline constexpr U32 NAV_FILE_HEADER_BYTES = 8;
typedef struct tag_FILE_HEADER {
    U32 U32FSVersion; // NAV_FS_VERSION
    U8 u8Type;        // NAV_ITEM_TYPE
    U8 u8Version;     // record version, 3
    U16 u16Index;     // slot or table index
} FILE_HEADER;
static_assert(sizeof(FILE_HEADER) == NAV_FILE_HEADER_BYTES);

// Bytes of a slot and of a route record in its file.
inline constexpr U32 NAV_SLOT_RECORD_BYTES = 28;
inline constexpr U32 NAV_ROUTE_RECORD_BYTES = 128;
inline constexpr U32 NAV_TRACK_HEADER_BYTES = 60;
inline constexpr U32 NAV_TRACK_RECORD_BYTES = 131072;

// The log rolls over to a new file once it is longer than this.
inline constexpr S32 NAV_LOG_ROLLOVER_BYTES = 131019;

// What the last load (T_NAV_NVRAM_vScan) met: files loaded, and files passed
// over or removed as damaged (wrong version, index out of range, a record cut
// short or failing its checks). Diagnostics and tests.
typedef struct tag_NAV_SCAN_REPORT {
    U32 u32Loaded;
    U32 u32Skipped; // left in place: other names, other types, unreadable
    U32 u32Removed; // deleted: wrong file-system version, index out of range, a cut write's "<index>.new"
    U32 u32Refused; // kept on flash but not loaded: record fails its checks
} NAV_SCAN_REPORT;

// Creates any of the four directories that cannot be opened, and finishes
// a batch cut after its commit (or discards one cut before it).
void T_NAV_NVRAM_vInit(void);
// Deletes every entry of the four directories, the directories themselves
// and a batch's journal.
void T_NAV_NVRAM_vErase(void);
void T_NAV_NVRAM_vRemoveDir(const char *pFullDirName);

// Loads every item file into the tables: slots (raising *pnWaypointsUsed to
// the highest loaded slot + 1), then routes, then track headers.
void T_NAV_NVRAM_vScan(TRACK_HEADER *pTrackHeader, WAYPOINT *pWaypoint, S32 *pnWaypointsUsed, ROUTE *pRoute);
// One directory; pNavData is the table of the directory's item type.
void T_NAV_NVRAM_vScanData(void *pNavData, const char *pDirName, S32 *s32Out);
// What the last scan met.
const NAV_SCAN_REPORT *T_NAV_NVRAM_pLastScanReport(void);

// Write one item file; nothing for an index out of range or, unless
// bOverridePointOfSale, in the point-of-sale state (or with no "CCST").
void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveTrack(const TRACK *pTrack, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteWaypoint(U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteRoute(U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteTrack(U16 u16Index, BOOLEAN bOverridePointOfSale);

// A batch of item writes and deletions that reaches storage as a whole (a
// whole store received): each written item's bytes wait in the batch's
// journal (NAV_BATCH_JOURNAL), each deleted item stays, until the commit
// forces the journal with its table of items to storage, writes each item
// over its file in place, removes the deleted ones, forces them and removes
// the journal. A power cut at any moment leaves every item as it was, or the
// journal whole, which the next load (T_NAV_NVRAM_vInit) applies again. A
// file written in place keeps its blocks, where a replaced one would free
// them. Without a journal (it cannot be created) each item is written on its
// own. Loading a track inside a batch gives what the batch made of it.
// Callers hold RES_NAV_DATA from the beginning to the commit.
void T_NAV_NVRAM_vBeginBatch(void);
void T_NAV_NVRAM_vCommitBatch(void);

// Takes RES_STATIC_TRACK (waiting) and reads saved track nIndex into the one
// track buffer: a missing or damaged file gives an empty track. The caller
// gives the lock back with T_NAV_NVRAM_vReleaseTrack.
TRACK *T_NAV_NVRAM_pLoadTrack(S32 nIndex);
void T_NAV_NVRAM_vReleaseTrack(void);
// Reads saved track nIndex's record (NAV_TRACK_RECORD_BYTES, the file's
// little-endian bytes after its header) into pu8Record, as the send does;
// FALSE, the bytes undefined, for a missing or damaged file. Needs no
// track lock: the caller's buffer is its own. nFolder: the tracks' folder
// from T_NAV_NVRAM_nOpenTrackFolder, or -1 to open the file by its path.
BOOLEAN T_NAV_NVRAM_bReadTrackRecord(S32 nIndex, U8 *pu8Record, int nFolder = -1);
// The saved tracks' folder, opened for a run of track reads (a whole send),
// so that each file is opened by its name in it rather than by its whole
// path; -1 when it cannot be opened (the reads then go by path). The caller
// closes it with T_NAV_NVRAM_vCloseTrackFolder (which takes -1 too).
int T_NAV_NVRAM_nOpenTrackFolder(void);
void T_NAV_NVRAM_vCloseTrackFolder(int nFolder);

// Appends the ring entry nDeltaIndex of the current track to the log (a gap
// marker and its point when bGapPoint); nLastDeltaIndex is the ring index of
// the newest entry, 0xFFFF while the track holds only its base point.
void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK *pTrack, U16 nDeltaIndex, U16 nLastDeltaIndex, BOOLEAN bGapPoint);
// Rebuilds the current track from the log (in the normal-run state only).
void T_NAV_NVRAM_vScanCurrentTrack(TRACK *pTrack);
// Reads one log file into the track; the bytes consumed.
S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK *pTrack, const char *pFullFileName);
// Deletes both log files (in the normal-run state only).
void T_NAV_NVRAM_vEraseCurrentTrack(void);
// A count that moves on at every change of an item file (a write, a
// delete, a commit, a journal applied, a folder removed): what was drawn
// from the files is current while it stays the same.
U32 T_NAV_NVRAM_u32ItemChanges(void);
// The log's length in bytes (diagnostics and tests).
S32 T_NAV_NVRAM_s32CurrentTrackOffset(void);
