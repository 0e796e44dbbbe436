/*
 * Copies bytes up to and including the NUL, then returns pDest.
 */
#include "ut_copy.h"

char *ut_strcpy(char *pDest, const char *pSrc)
{
    char *p = pDest;
    while ((*p++ = *pSrc++) != '\0') {
    }
    return pDest;
}
