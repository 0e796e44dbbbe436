// The card task (MMCTASK): loads full-screen pictures from a card into the
// requesters' bitmaps away from the drawing threads, and holds the two checks
// the PC link applies to a received software-update image.
#pragma once

#include "g_types.h"
#include "types.h"

// The task body.
void T_MMC_vMain(void);
// Loads one picture: the newest request of its requester only (a stale one
// leaves the bitmap as it was). Frees pFileName in every case. A name
// without "/" is looked up in the picture folders (T_MMC_apcPictureFolders),
// first found wins.
void T_MMC_vReadBMP16(char *pFileName, BITMAP *pFileBitmap, U32 u32RequestID, const U32 *pu32LatestRequestID);
// TRUE when the update-image header's first "model" line names this unit's
// token or "all". pBuffer: the image's last 512 bytes.
BOOLEAN T_MMC_bVerifyNewCodeModel(const char *pBuffer);
// The header's first "version" line read as a decimal number; 0 for none.
U32 T_MMC_u32FetchNewCodeVersion(const char *pcBuffer);

// Outcome of the last load (nothing outside reads it but the tests).
typedef enum tag_SAVE_STATUS {
    SUCCESS = 1,
    FAILURE = 2,
    BUSY = 3,
    NO_MMC = 4,
    DELETING = 5,
    DELETED = 6,
    NAVIONICS_WRITE_DISABLE = 7,
} SAVE_STATUS;
SAVE_STATUS T_MMC_eLastStatus(void);

// Folders searched for a picture named without a path, in order.
extern const char *const T_MMC_apcPictureFolders[3];
// The model token of a model code ("SMDL"); null for a code in no row.
const char *T_MMC_pcModelToken(U32 u32Model);
