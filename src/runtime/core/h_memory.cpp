// Stand-in for the partition allocator: the system heap.
#include "h_memory.h"

#include <cstdlib>

void *H_MEMORY_pvMalloc(U32 u32Size) { return std::malloc(u32Size ? u32Size : 1); }
void *H_MEMORY_pvMallocNoWait(U32 u32Size) { return std::malloc(u32Size ? u32Size : 1); }
void *H_MEMORY_pvCalloc(U32 n, U32 u32Size) { return std::calloc(n ? n : 1, u32Size ? u32Size : 1); }
void *H_MEMORY_pvRealloc(void *pv, U32 u32Size) { return std::realloc(pv, u32Size ? u32Size : 1); }
void H_MEMORY_vFree(void *pv) { std::free(pv); }
