// The memory unit: nothing to map on this board; uncached areas are plain heap.
#pragma once

#include "types.h"

void H_MMU_vInit();
void H_MMU_vSetMTT(U32 u32VirtualStart, U32 u32VirtualEnd, U32 u32PhysicalStart, U32 u32Attributes);
void H_MMU_vDisableAll();
// A heap block of u32Size bytes (never freed by its users).
U32 *H_MMU_pu32AllocateNonCachedArea(U32 u32Size);
