// CMD_ID_LOAD_BMP to the card task ("TMMC"): load a named picture into a
// bitmap. The requester (the view task's picture request) fills it.
#pragma once

#include "g_types.h"
#include "message.h"
#include "types.h"

typedef struct tag_MSG_LOAD_BITMAP {
    GENERIC_MESSAGE header;
    BITMAP *pBitmap;                // where the picture goes; its size is the picture's
    char *pFileName;                // heap copy of the name; the card task frees it
    U32 u32RequestID;               // this request's number
    const U32 *pu32LatestRequestID; // the newest request's number: older ones are skipped
} MSG_LOAD_BITMAP;
