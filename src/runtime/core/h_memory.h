// The application allocator: fixed-size blocks from eight partitions of one
// static area. Every message and most dynamic data of the application come
// from here.
//
// A request is served by the smallest partition whose blocks fit, falling
// through to larger partitions when it is exhausted, and waits when all
// fitting partitions are empty; it never fails for a size that fits. A size
// above H_MEMORY_MAX_BLOCK is a fatal error ("Requesting a partition that is
// too large"): the process ends through the reset.
#pragma once

#include <cstddef>

#include "types.h"

// Usable bytes of the largest block.
constexpr U32 H_MEMORY_MAX_BLOCK = 819896;

// Bytes in front of every block handed out: the partition number, unsigned
// 32-bit little-endian. The address handed out after it is aligned for any
// type (alignof(std::max_align_t)), as malloc's are.
constexpr std::size_t H_MEMORY_HEADER_SIZE = 4;

// A block of at least u32Size usable bytes, not cleared; waits while the
// fitting partitions are exhausted; never null.
[[nodiscard]] void *H_MEMORY_pvMalloc(U32 u32Size);
// The same without waiting: null when no fitting block is free.
[[nodiscard]] void *H_MEMORY_pvMallocNoWait(U32 u32Size);
// H_MEMORY_pvMalloc of the product, cleared to zero.
[[nodiscard]] void *H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size);
// Null behaves as H_MEMORY_pvMalloc. A block that already lies in the
// smallest fitting partition is returned unchanged; otherwise the contents
// move to a new block (also when shrinking into a smaller partition).
[[nodiscard]] void *H_MEMORY_pvRealloc(void *pvPointer, U32 u32Size);
// Returns the block to its partition; null is ignored.
void H_MEMORY_vFree(void *pvPointer);
// How a receiver disposes of a message: when it carries an acknowledge
// semaphore, signal it and leave the block to the sender; otherwise free it.
void H_MEMORY_vDumpMail(void *pMsg);
