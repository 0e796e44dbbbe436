// Base64 text coding of byte blocks (standard alphabet, "=" padding).
#pragma once

#include "types.h"

// A new NUL-terminated text from the application allocator (free it with
// H_MEMORY_vFree); null for no data, a count of 0, or a text that would not
// fit the largest memory block.
char *BASE64_pcEncode(const U8 *pu8Data, U32 u32Count);
// A new byte block from the application allocator holding the decoded bytes;
// *pnLength receives their number. Null (and length 0) for a null text, a
// character outside the alphabet, or a text too long for the largest block.
U8 *BASE64_pu8Decode(const char *pcText, int *pnLength);
// TRUE when the text is valid base64: empty, or a multiple of four characters
// of the alphabet with "=" only among the last three.
BOOLEAN BASE64_bIsBase64(const char *pcText);
