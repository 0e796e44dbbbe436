// The internal flash's map-set state (read once from its signature file) and
// the card-driven maintenance procedure named by a control file
// "movinand.inf" on a card.
#pragma once

#include "g_types.h"
#include "types.h"
#include "u_view.h"

typedef enum tag_MOVINAND_STATE {
    MOVINAND_STATE_BLANK = 1,
    MOVINAND_STATE_INCOMPLETE = 2,
    MOVINAND_STATE_BASEWYN = 3,
    MOVINAND_STATE_NVB = 4,
    MOVINAND_STATE_BATHYLINE = 5,
} MOVINAND_STATE;

typedef enum tag_MOVINAND_METHOD {
    MOVINAND_METHOD_UNDEFINED = 0,
    MOVINAND_METHOD_COPY = 1,
    MOVINAND_METHOD_COMPARE = 2,
    MOVINAND_METHOD_IMAGE = 3,
} MOVINAND_METHOD;

// A parsed control file; both texts are blocks of the application allocator
// that the receiver frees.
typedef struct tag_MOVINAND_INF_DATA {
    char *pFileName;         // the card item, relative to the card's root folder
    char *pSignature;        // the signature the flash carries (or will) after the method
    MOVINAND_METHOD eMethod; // what to do
} MOVINAND_INF_DATA;

// The map-set state of flash device u32DeviceId; the first call's result
// holds for the rest of the process.
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);
// The value of key pKey in one line as a new text (H_MEMORY_vFree), or null.
char *U_MOVINAND_psParseMovinandInfLine(const char *pLine, const char *pKey);
// Parses a control file (a board path); TRUE when all three keys were found,
// the method is known and the item stays inside the card (no absolute path,
// no ".."); the texts are then handed over in pInfData.
BOOLEAN U_MOVINAND_bParseMovinandInf(const char *pMovinandInf, MOVINAND_INF_DATA *pInfData);
// The same on text already read (at most 512 bytes are looked at).
BOOLEAN U_MOVINAND_bParseMovinandInfText(const char *pcText, U32 u32Length, MOVINAND_INF_DATA *pInfData);
// The maintenance procedure for card numID. FALSE when the card asks for
// nothing to do; once it has taken the unit over it does not return.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(U32 numID);
// The progress screen (a layer's draw function).
void U_MOVINAND_vDrawProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// TRUE when every file below dir1 has an equal file of the same name below
// dir2 (board paths).
BOOLEAN U_MOVINAND_bCompareDirectory(const char *dir1, const char *dir2);
// The procedure's detail text (the reason of the last failure or success).
const char *U_MOVINAND_pcDetailText(void);
// Forgets the remembered state (tests only).
void U_MOVINAND_vForgetState(void);
