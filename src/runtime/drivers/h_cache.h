// Cache control as the rest of the system asks for it; nothing calls it.
#pragma once

#include "types.h"

typedef enum {
    SONAR_AREA = 1,     // area 0
    ASSIGNABLE_AREA = 2 // area 1
} NON_CACHEABLE_AREA;

void H_CACHE_vEnable(BOOLEAN bEnable);
void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA eArea, U32 u32Address, U32 u32Size);
void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA eArea);
void H_CACHE_vFlush();
