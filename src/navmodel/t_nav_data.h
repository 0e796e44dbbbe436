// Navigation transfer stream: the whole navigation store (saved tracks,
// waypoint-array slots, saved routes) as a sequence of typed big-endian
// records cut into 1024-byte segments, sent to or received from a PC over the
// PC link. Also the per-type byte-order converters (the sync image uses them
// without a record header), the record upgrades from older versions, the
// rewrite flags of old waypoint files and the track identity test.
//
// Both directions run on the PC link's thread and hold RES_NAV_DATA from
// their init to their end (lock level LOCK_RES_TASK, navigation pair).
#pragma once

#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "u_nav_twr.h"
#include "types.h"

inline constexpr U8 NAV_DATA_TYPE_TRACK = 1;
inline constexpr U8 NAV_DATA_TYPE_SLOT = 2;
inline constexpr U8 NAV_DATA_TYPE_ROUTE = 3;
// Payload kinds of the header-less converters beside the three record types.
inline constexpr U8 NAV_DATA_TYPE_GROUP_HEADER = 16;
inline constexpr U8 NAV_DATA_TYPE_GROUP_BODY = 17;

inline constexpr U8 NAV_DATA_VERSION = 3;
inline constexpr U32 NAV_DATA_SEGMENT = 1024;
inline constexpr U32 NAV_DATA_HEADER_SIZE = 8;
inline constexpr U32 NAV_DATA_SLOT_SIZE = 28;
inline constexpr U32 NAV_DATA_ROUTE_SIZE = 128;
inline constexpr U32 NAV_DATA_TRACK_SIZE = 131072;
inline constexpr U32 NAV_DATA_RECORD_MAX = NAV_DATA_HEADER_SIZE + NAV_DATA_TRACK_SIZE;
// Older payloads accepted on receive.
inline constexpr U32 NAV_DATA_TRACK_V1_SIZE = 2840;
inline constexpr U32 NAV_DATA_TRACK_V2_SIZE = 8040;
inline constexpr U32 NAV_DATA_ROUTE_V1_SIZE = 68;

typedef enum tag_FILL_BUFFER_STATE {
    FBS_DONE = 0,
    FBS_TRACKS = 1,
    FBS_WAYPOINTS = 2,
    FBS_ROUTES = 3,
} FILL_BUFFER_STATE;

// Send side.
void T_NAV_DATA_vFillBufferInit();
U32 T_NAV_DATA_u32FillBufferSegment(U8 *pu8Buffer, void *pParam);
U32 T_NAV_DATA_u32FillNoGroupBufferSegment(U8 *pu8Buffer, void *pParam);
// The grouped stream read from a separate data space's tables.
U32 T_NAV_DATA_u32FillSelectedBufferSegment(NAV_DATA_SPACE *pData, U8 *pu8Buffer);
// Ends a send the carrier gave up on before the fill returned 0: frees the
// record buffer and releases RES_NAV_DATA (the PC link calls it on its
// time-out or when the PC goes away). Nothing happens without an open send.
void T_NAV_DATA_vFillBufferAbort();

// Receive side.
void T_NAV_DATA_vSaveBufferInit();
void T_NAV_DATA_vSaveBufferSegment(U32 u32Count, U8 *pu8Buffer, void *pParam);
void T_NAV_DATA_vSaveBufferFree();
// Whether the receive now open (or last closed) met nothing it had to throw
// away: no invalid header. The PC link reports a transfer with such damage as
// failed.
BOOLEAN T_NAV_DATA_bSaveBufferSucceeded();

// The segment reader behind T_NAV_DATA_vSaveBufferSegment, on a state of its
// own, so that it can be driven without a store (tests, fuzzing). Each record
// is handed to pfnStore complete, still in wire order.
typedef void (*NAV_DATA_RECORD_SINK)(U8 *pu8Record, void *pContext);
typedef struct tag_NAV_DATA_READER {
    U8 *pu8Record;      // NAV_DATA_RECORD_MAX bytes, owned by the caller
    S32 nPosition;      // bytes of the current record held
    S32 nLength;        // its full length, 0 while its first 4 bytes are not all held
    U32 u32Invalid;     // invalid headers met (each skipped the rest of its segment)
} NAV_DATA_READER;
void T_NAV_DATA_vReadSegment(NAV_DATA_READER *pReader, const U8 *pu8Segment, NAV_DATA_RECORD_SINK pfnStore,
                             void *pContext);
// The same reader over any number of bytes (an invalid header skips the rest
// of them).
void T_NAV_DATA_vReadBytes(NAV_DATA_READER *pReader, const U8 *pu8Data, U32 u32Count, NAV_DATA_RECORD_SINK pfnStore,
                           void *pContext);

// The longest stream a whole store makes: every track, slot and route.
inline constexpr U32 NAV_DATA_STREAM_MAX =
    50 * NAV_DATA_RECORD_MAX + 3000 * (NAV_DATA_HEADER_SIZE + NAV_DATA_SLOT_SIZE) +
    50 * (NAV_DATA_HEADER_SIZE + NAV_DATA_ROUTE_SIZE);

// A received stream judged whole before it replaces the store: every record
// one the store takes entire (a known kind and version, its own size, an
// index inside its table, a slot status a sender sends, counts inside their
// arrays, positions inside the Mercator world), at least one record, nothing
// cut by the end of the data. The carrier's 0x1A padding of the last block is
// not data: a record that needs it to be complete was cut. (A last record
// that really ends in 0x1A bytes cannot be told from a cut one and is taken
// as cut.)
typedef struct tag_NAV_DATA_CHECK {
    NAV_DATA_READER reader; // on the caller's buffer of NAV_DATA_RECORD_MAX bytes
    U32 u32Bytes;           // bytes taken, padding included
    U32 u32HeldPad;         // 0x1A bytes not yet read: padding if the data end after them
    U32 u32Records;         // records the store would take
    U32 u32Refused;         // whole records it would not take
    U32 u32Cut;             // a last record cut by the end of the data (0 or 1)
} NAV_DATA_CHECK;
void T_NAV_DATA_vCheckBegin(NAV_DATA_CHECK *pCheck, U8 *pu8Record);
// FALSE once the stream can no longer be taken (an invalid header, a record
// the store would not take, more bytes than the longest whole store and a
// block of padding): the rest need not be received.
BOOLEAN T_NAV_DATA_bCheckBytes(NAV_DATA_CHECK *pCheck, const U8 *pu8Data, U32 u32Count);
// At the end of the data; u32LastBlock: the length of the carrier's last
// block, whose trailing 0x1A bytes are its padding. TRUE: the stream may
// replace the store.
BOOLEAN T_NAV_DATA_bCheckEnd(NAV_DATA_CHECK *pCheck, U32 u32LastBlock);

// Length of a record from its first 4 bytes (wire order): 0 for an invalid
// header (a size that is not the one its type and version have, a size 0 that
// is not a version-3 track, a size below the header's own 8 bytes).
U32 T_NAV_DATA_u32RecordLength(const U8 *pu8Header);

// Conversion.
void T_NAV_DATA_vHostToBigEndian(U8 *pSource);
// pSource is the payload that follows *pHeader (both are converted in place).
void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER *pHeader, U8 *pSource);
S32 T_NAV_DATA_nConvertRecord(void *pDestHeader, void *pDestData, const U8 *pSource);
void T_NAV_DATA_vGNDHostToBigEndian(U8 DataType, U8 *pSource);
void T_NAV_DATA_vGNDBigEndianToHost(U8 dataVersion, U8 dataType, U8 *pSource);
U16 U_ACCESSORY_vExtractBigendianU16(U8 *pu8);
U32 U_ACCESSORY_vExtractBigendianU32(U8 *pu8);
void U_ACCESSORY_vReverseGroupWaypoint(WAYPOINT *pWaypoint);
void U_ACCESSORY_vReverseGroupHeader(GROUP_HEADER *pHeader);
void U_ACCESSORY_vReverseGroupBody(GROUP_BODY *pBody);

// Start-up rewrite of waypoint files of older versions.
void T_NAV_DATA_vFixBadHoldfastIcon(U16 u16Index, U8 u8Version, WAYPOINT *pWaypt);
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT *pWaypoints);

// Export of the items the window marked into a separate data space, under
// a new root there (RES_NAV_DATA is taken for the copy), and of one group of
// the unit's store, with everything in it, as a child of ToIndexGroup in the
// space; TRUE when its last link into the space was made.
void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE *pData);
BOOLEAN T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE *pData, U16 FromIndexGroup, U16 ToIndexGroup);

// Utilities.
BOOLEAN T_NAV_DATA_bTrackCompareEX(TRACK *pTrack1, TRACK *pTrack2);
int T_NAV_DATA_nSplitString(char *pTemplate, char **pStringMarkers, int nMaxMessage, int nMaxStrings);
