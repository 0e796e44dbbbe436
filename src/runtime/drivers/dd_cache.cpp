// Cache control of this board: empty calls.
#include "dd_cache.h"

void DD_CACHE_vSetNonCacheableArea0(U32, U32) {}
void DD_CACHE_vSetNonCacheableArea1(U32, U32) {}
void DD_CACHE_vResetNonCacheableArea0() {}
void DD_CACHE_vResetNonCacheableArea1() {}
void DD_CACHE_vFlush() {}
void DD_CACHE_vEnable() {}
void DD_CACHE_vDisable() {}
