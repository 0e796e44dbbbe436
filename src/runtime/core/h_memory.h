// The application allocator: fixed-size blocks from eight partitions.
#pragma once

#include "types.h"

void *H_MEMORY_pvMalloc(U32 u32Size);
void *H_MEMORY_pvMallocNoWait(U32 u32Size);
void *H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size);
void *H_MEMORY_pvRealloc(void *pvPointer, U32 u32Size);
void H_MEMORY_vFree(void *pvPointer);
