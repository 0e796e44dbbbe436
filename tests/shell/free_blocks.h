// Free blocks over every partition of the application allocator: a block a
// module loses shows as one fewer after the call than before it.
#pragma once

#include "h_memory.h"
#include "l_mem.h"

namespace shell_test {

inline long FreeBlocks()
{
    H_MEMORY_vFree(H_MEMORY_pvMalloc(1)); // the partitions exist from the first allocation
    long lFree = 0;
    for (MAP map = 1;; ++map) {
        const S32 s32Available = L_MEM_GetAvailable(map);
        if (s32Available < 0) {
            return lFree;
        }
        lFree += s32Available;
    }
}

} // namespace shell_test
