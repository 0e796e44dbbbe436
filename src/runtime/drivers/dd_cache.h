// Cache control: the system manages the caches on this board, so every call is empty.
#pragma once

#include "types.h"

typedef enum {
    SONAR_AREA = 1,     // area 0
    ASSIGNABLE_AREA = 2 // area 1
} NON_CACHEABLE_AREA;

void DD_CACHE_vSetNonCacheableArea0(U32 u32Start, U32 u32End);
void DD_CACHE_vSetNonCacheableArea1(U32 u32Start, U32 u32End);
void DD_CACHE_vResetNonCacheableArea0();
void DD_CACHE_vResetNonCacheableArea1();
void DD_CACHE_vFlush();
void DD_CACHE_vEnable();
void DD_CACHE_vDisable();

void H_CACHE_vEnable(BOOLEAN bEnable);
void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA eArea, U32 u32Address, U32 u32Size);
void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA eArea);
void H_CACHE_vFlush();
