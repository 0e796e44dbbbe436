// Cache control: the system manages the caches on this board, so every call is empty.
#pragma once

#include "types.h"

void DD_CACHE_vSetNonCacheableArea0(U32 u32Start, U32 u32End);
void DD_CACHE_vSetNonCacheableArea1(U32 u32Start, U32 u32End);
void DD_CACHE_vResetNonCacheableArea0();
void DD_CACHE_vResetNonCacheableArea1();
void DD_CACHE_vFlush();
void DD_CACHE_vEnable();
void DD_CACHE_vDisable();
