// The memory unit of this board: the system manages the caches.
#include "h_mmu.h"

#include <cstdlib>

void H_MMU_vInit() {}
void H_MMU_vSetMTT(U32, U32, U32, U32) {}
void H_MMU_vDisableAll() {}

U32 *H_MMU_pu32AllocateNonCachedArea(U32 u32Size)
{
    return static_cast<U32 *>(std::calloc(1, u32Size != 0 ? u32Size : 1));
}
