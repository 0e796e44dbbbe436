// Memory partitions: fixed-size blocks carved from memory the caller gives,
// with the owning task of every block and a wait for a free block.
//
// The application allocator (H_MEMORY_, h_memory.h) builds on this layer;
// other code allocates through H_MEMORY_pvMalloc, not from partitions.
#pragma once

#include "linuxsvc.h"

// A partition's geometry.
typedef struct tag_MAP_PARAM {
    U32 MParamBlockSize; // bytes per block
    U32 MParamBlockMax;  // number of blocks; 0 marks an unused slot
} MAP_PARAM;

// Bookkeeping of one block.
typedef struct tag_BLOCK_CTRL_INFO {
    TASK BlockOwner; // the task that took the block, 0 while free
} BLOCK_CTRL_INFO;

// Prepares the dnmaps partition slots. The slots exist from the start of the
// process, so this only confirms them (it never drops a partition made
// before); 0.
S32 MEM_Init();

// Turns u32BlockCount blocks of u32BlockSize bytes at u8Body into a
// partition in the first unused slot: its number, -lsMAP_INVALID when an argument is 0,
// -lsMAP_NO_MEMORY when the bookkeeping cannot be allocated, -lsMAP_NONE_AVAIL when every slot is used.
MAP L_MEM_Create(U8 *u8Body, U32 u32BlockSize, U32 u32BlockCount);

// The first free block, now owned by the caller; null when none is free or
// the number is bad.
void *L_MEM_Allocate(MAP sMap);
// The same, waiting while no block is free (null only for a bad number).
void *L_MEM_AllocateWait(MAP sMap);
// The same with a time-out; null when it runs out.
void *L_MEM_AllocateWaitTicks(MAP sMap, TICKS sTicks);
void *L_MEM_AllocateWaitSeconds(MAP sMap, U32 sSeconds);

// Frees a block (any task may free any block) and wakes one waiter: 0; -lsMAP_INVALID
// bad number; -lsMAP_CROSSED when the pointer is not the start of a taken block of
// that partition (nothing changes).
S32 L_MEM_Free(MAP sMap, void *vptr);

// The block size in bytes; -lsMAP_INVALID bad number.
S32 L_MEM_GetBlockSize(MAP sMap);
// Free blocks of a partition; -lsMAP_INVALID bad number.
S32 L_MEM_GetAvailable(MAP sMap);

// Prints the partitions and the owners of taken blocks to the log.
void L_MEM_Debug();

// Name of partition entry 0 (""); every partition number gives "INVALID"
// because the configuration names no partitions.
const char *get_memory_name(S32 value);
