// String copy of the AIS decoder.
#pragma once

// Copies source up to its NUL, terminates the copy and returns destination.
// The caller sizes destination for the whole source.
char *ut_strcpy(char *pDest, const char *pSrc);
