// Cache control: areas 0 and 1 of the driver by their use.
#include "h_cache.h"

#include "dd_cache.h"

void H_CACHE_vEnable(BOOLEAN bEnable)
{
    if (bEnable) {
        DD_CACHE_vEnable();
    } else {
        DD_CACHE_vDisable();
    }
}

// The driver takes first and last address, not a size: 0x1000 with size 0x100 becomes 0x1000 to
// 0x10FF. A value that is neither area changes nothing.
void H_CACHE_vSetNonCacheableArea(NON_CACHEABLE_AREA eArea, U32 u32Address, U32 u32Size)
{
    if (eArea == SONAR_AREA) {
        DD_CACHE_vSetNonCacheableArea0(u32Address, u32Address + u32Size - 1);
    } else if (eArea == ASSIGNABLE_AREA) {
        DD_CACHE_vSetNonCacheableArea1(u32Address, u32Address + u32Size - 1);
    }
}

// Undoes the setting for the same area; the other area keeps its range.
void H_CACHE_vReinstateCacheableArea(NON_CACHEABLE_AREA eArea)
{
    if (eArea == SONAR_AREA) {
        DD_CACHE_vResetNonCacheableArea0();
    } else if (eArea == ASSIGNABLE_AREA) {
        DD_CACHE_vResetNonCacheableArea1();
    }
}

void H_CACHE_vFlush()
{
    DD_CACHE_vFlush();
}
