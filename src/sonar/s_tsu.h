// The sample store: per physical beam a ring of the last 820 display columns,
// each a decimated, uncoloured copy of one ping with the facts that belong to
// it. Pictures are recoloured from here when a range, zoom or palette
// changes instead of waiting for new pings.
//
// RES_TSU (lock level LOCK_RES_TASK; taken before RES_S_INFO) guards every
// ring, column and slot; the column operations below take no lock, their
// callers hold it.
#pragma once

#include "t_n_ping.h"
#include "types.h"

inline constexpr U32 TSU_COLUMNS = 820;        // the widest picture (800) plus 20
inline constexpr U32 TSU_DATA_LENGTH = 2048;   // bytes of one column's slot
inline constexpr U32 TSU_BEAMS = 5;            // beams 0 to 4 have a ring

typedef enum tag_HEADING_SOURCE {
    HEADING_SOURCE_NO_DATA = 0,
    HEADING_SOURCE_GPS = 1,
    HEADING_SOURCE_COMPASS = 2,
} HEADING_SOURCE;

typedef struct tag_TSU_STORE_COLUMN {
    U8 u8SampleFactor;                  // ping samples per stored sample, at least 1
    U32 u32SamplesInStore;              // samples held in au8Data; 0 for an empty column
    U8 *au8Data;                        // the column's own slot, fixed at set-up
    SONAR_PING_LOCATION Location;       // boat position at the ping
    float fDepthMetres;                 // bottom of the ping, metres; 0 none
    U32 u32SmoothedDepthInSamples;      // smoothed bottom, sample index of the undecimated ping
    BOOLEAN bNoiseTooHighForBlend;      // too noisy to blend into the combined 2-D picture
    U32 u32TimeStamp;                   // ping time, milliseconds
    U32 u32TSUDataLength;               // capacity of au8Data in bytes (2048)
    HEADING_SOURCE HeadingSource;       // where fHeadingTrueDegrees came from
    float fHeadingTrueDegrees;          // boat heading when stored, degrees
} TSU_STORE_COLUMN;

typedef struct tag_FULL_SCREEN_TSU {
    U32 u32NextFreeColumn;              // 0-819: next column to fill, also the oldest
    TSU_STORE_COLUMN aTsuStore[TSU_COLUMNS];
} FULL_SCREEN_TSU;

// The store, index = beam 0 to 4, and its data slots (static, for the whole
// process): beams 0 and 1 in TSUData, 2 and 3 in TSUSIData, 4 in TSUSTData.
extern FULL_SCREEN_TSU TSUStore[TSU_BEAMS];
extern U8 TSUData[2][TSU_COLUMNS][TSU_DATA_LENGTH];
extern U8 TSUSIData[2][TSU_COLUMNS][TSU_DATA_LENGTH];
extern U8 TSUSTData[TSU_COLUMNS][TSU_DATA_LENGTH];

// Clears a column's content fields and, when it has a slot, the slot's bytes;
// keeps the slot, its length, the smoothed depth and the coordinates.
void S_TSU_vResetColumn(TSU_STORE_COLUMN *pColumn);
// Every field of the source but the destination's own slot, then the
// source's data bytes into the destination's slot.
void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *pDestination, const TSU_STORE_COLUMN *pSource);

// The history side's set-up of the store: binds each column of beams 0-4 to
// its slot, then under RES_TSU empties every ring.
void S_TSU_vSetUpStore();
// The slot of a beam's column (beams 0 to 4, columns below TSU_COLUMNS).
U8 *S_TSU_pu8Slot(BEAM Beam, U32 u32Column);
