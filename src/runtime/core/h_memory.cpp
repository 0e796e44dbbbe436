// The application allocator on eight fixed-block partitions.
#include "h_memory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "error.h"
#include "l_mem.h"
#include "l_mbox.h"
#include "message.h"
#include "partitions.h"
#include "u_reset.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under AddressSanitizer the blocks carry the checks the system heap would
// give: a free block and the bytes behind every block's usable ones are
// poisoned, so a use after free or a write past a block's usable bytes is
// reported. Only the partition number in front of a block stays readable.
#if defined(__SANITIZE_ADDRESS__)
inline void s_vPoison(const void *pv, std::size_t uSize)
{
    ASAN_POISON_MEMORY_REGION(pv, uSize);
}
inline void s_vUnpoison(const void *pv, std::size_t uSize)
{
    ASAN_UNPOISON_MEMORY_REGION(pv, uSize);
}
#else
inline void s_vPoison(const void *, std::size_t) {}
inline void s_vUnpoison(const void *, std::size_t) {}
#endif

// The configured partitions (data/memory/partitions.txt), smallest first.
constexpr const auto &s_partitionRows = H_MEMORY_PARTITION_ROWS;
static_assert(s_partitionRows.back().u32Usable == H_MEMORY_MAX_BLOCK);
static_assert(s_partitionRows.size() == static_cast<std::size_t>(dnmaps));

// Every address handed out is aligned for any type, as malloc's are:
// structures holding doubles or 64-bit integers need 8 bytes on the board
// (its NEON stores fault on less), 16 on the PC. The header sits in the 4
// bytes in front of that address, so the area starts 4 bytes before an
// aligned address and every block's size is a whole multiple of the
// alignment.
constexpr U32 s_u32Align = static_cast<U32>(alignof(std::max_align_t));
constexpr U32 s_u32Header = static_cast<U32>(H_MEMORY_HEADER_SIZE);

// Under AddressSanitizer every block ends in poisoned bytes behind its usable
// ones, as blocks of the system heap do, so that an overrun is reported even
// where the rounding leaves no padding.
#if defined(__SANITIZE_ADDRESS__)
constexpr U32 s_u32RedZone = s_u32Align;
#else
constexpr U32 s_u32RedZone = 0;
#endif

// Block size with the header (and the red zone), rounded up to the alignment.
constexpr U32 s_u32BlockSize(U32 u32Usable)
{
    return (s_u32Header + u32Usable + s_u32RedZone + (s_u32Align - 1U)) / s_u32Align * s_u32Align;
}

constexpr std::size_t s_uAreaSize()
{
    std::size_t uTotal = 0;
    for (const H_MEMORY_PARTITION_ROW &row : s_partitionRows) {
        uTotal += static_cast<std::size_t>(s_u32BlockSize(row.u32Usable)) * row.u32Count;
    }
    return uTotal;
}

// On the board the rounding to 8 bytes grows the blocks of 1028, 4100, 16388
// and 819900 bytes by 4 each: the partitions take 13,677,352 bytes, 2,972 more
// than with blocks only 4-byte aligned.
static_assert(sizeof(void *) != 4 || s_u32RedZone != 0U || s_uAreaSize() == 13677352U);
static_assert(sizeof(void *) != 4 || s_u32BlockSize(60) == 64);

// The configured partitions as created: where each lies, its block size with
// header, its block count.
struct MAP_CONFIG {
    U8 *partition_body;  // first block in s_partitionData
    U32 partition_size;  // block size in bytes, header included
    U32 partition_count; // blocks
};

// A created partition, in the order of usable size.
struct MAP_LIST {
    U32 partition_size; // usable bytes per block
    MAP map;            // partition number
};

alignas(std::max_align_t) U8 s_partitionStorage[s_uAreaSize() + s_u32Align];
// The first block's header lies just in front of an aligned address.
U8 *const s_partitionData = s_partitionStorage + s_u32Align - s_u32Header;
std::array<MAP_CONFIG, 8> s_partitionConfig{};
std::array<MAP_LIST, 8> s_partitions{};
std::size_t s_uPartitions = 0; // entries of s_partitions in use
std::once_flag s_createOnce;   // the partitions are made once, by the first allocation

void s_vCreate()
{
    s_vPoison(s_partitionStorage, sizeof(s_partitionStorage));
    U8 *pu8Body = s_partitionData;
    for (std::size_t i = 0; i < s_partitionRows.size(); ++i) {
        const H_MEMORY_PARTITION_ROW &row = s_partitionRows[i];
        const U32 u32Block = s_u32BlockSize(row.u32Usable);
        s_partitionConfig[i] = {pu8Body, u32Block, row.u32Count};
        pu8Body += static_cast<std::size_t>(u32Block) * row.u32Count;
        const MAP map = L_MEM_Create(s_partitionConfig[i].partition_body, u32Block, row.u32Count);
        if (map > 0) {
            s_partitions[s_uPartitions++] = {row.u32Usable, map};
        }
    }
    // Smallest blocks first: the fall-through walks upward. (Eight rows: an
    // insertion sort; GCC's std::sort warns about its unused large-array path.)
    for (std::size_t i = 1; i < s_uPartitions; ++i) {
        for (std::size_t j = i; j > 0 && s_partitions[j].partition_size < s_partitions[j - 1].partition_size; --j) {
            std::swap(s_partitions[j], s_partitions[j - 1]);
        }
    }
}

void s_vEnsureCreated()
{
    std::call_once(s_createOnce, s_vCreate);
}

// Index in s_partitions of the smallest partition that fits; a request that
// no partition fits is the fatal error.
std::size_t s_uFitting(U64 u64Size, U32 u32Line)
{
    for (std::size_t i = 0; i < s_uPartitions; ++i) {
        if (s_partitions[i].partition_size >= u64Size) {
            return i;
        }
    }
    ERROR_vFatal(__FILE__, u32Line, "Requesting a partition that is too large");
}

// The partition number in the header of a block handed out.
void s_vStamp(U8 *pu8Block, MAP map)
{
    const U32 u32Number = static_cast<U32>(map);
    // Little-endian, as the header is defined.
    pu8Block[0] = static_cast<U8>(u32Number);
    pu8Block[1] = static_cast<U8>(u32Number >> 8);
    pu8Block[2] = static_cast<U8>(u32Number >> 16);
    pu8Block[3] = static_cast<U8>(u32Number >> 24);
}

MAP s_mapOf(const void *pvPointer)
{
    const U8 *pu8Number = static_cast<const U8 *>(pvPointer) - H_MEMORY_HEADER_SIZE;
    return static_cast<MAP>(static_cast<U32>(pu8Number[0]) | (static_cast<U32>(pu8Number[1]) << 8) |
                            (static_cast<U32>(pu8Number[2]) << 16) |
                            (static_cast<U32>(pu8Number[3]) << 24));
}

U32 s_u32UsableOf(MAP map)
{
    for (std::size_t i = 0; i < s_uPartitions; ++i) {
        if (s_partitions[i].map == map) {
            return s_partitions[i].partition_size;
        }
    }
    return 0;
}

void *s_pvHandOut(void *pvBlock, MAP map)
{
    U8 *pu8Block = static_cast<U8 *>(pvBlock);
    s_vUnpoison(pu8Block, H_MEMORY_HEADER_SIZE + s_u32UsableOf(map));
    s_vStamp(pu8Block, map);
    return pu8Block + H_MEMORY_HEADER_SIZE;
}

// Whether pvPointer is where a block of the partition named in front of it
// hands out its bytes (taken or not).
[[maybe_unused]] bool s_bIsBlockStart(const void *pvPointer, MAP map)
{
    for (std::size_t i = 0; i < s_partitionConfig.size(); ++i) {
        const MAP_CONFIG &cfg = s_partitionConfig[i];
        if (cfg.partition_count == 0U) {
            continue; // not made yet
        }
        const std::uintptr_t uFirst = reinterpret_cast<std::uintptr_t>(cfg.partition_body) + H_MEMORY_HEADER_SIZE;
        const std::uintptr_t uPtr = reinterpret_cast<std::uintptr_t>(pvPointer);
        if (uPtr < uFirst || (uPtr - uFirst) % cfg.partition_size != 0U ||
            (uPtr - uFirst) / cfg.partition_size >= cfg.partition_count) {
            continue;
        }
        return s_u32UsableOf(map) == s_partitionRows[i].u32Usable;
    }
    return false;
}

// Steps 2 to 4 of an allocation: the fitting partition, then each larger one
// without waiting; then wait on the fitting one, or (no wait) try it once more.
void *s_pvAllocate(U64 u64Size, bool bWait, U32 u32Line)
{
    s_vEnsureCreated();
    const std::size_t uFit = s_uFitting(u64Size, u32Line);
    for (std::size_t i = uFit; i < s_uPartitions; ++i) {
        void *pvBlock = L_MEM_Allocate(s_partitions[i].map);
        if (pvBlock != nullptr) {
            return s_pvHandOut(pvBlock, s_partitions[i].map);
        }
    }
    // Only a block of the smallest fitting partition ends the wait: the
    // larger ones are for the requests that need them.
    const MAP map = s_partitions[uFit].map;
    void *pvBlock = bWait ? L_MEM_AllocateWait(map) : L_MEM_Allocate(map);
    return (pvBlock != nullptr) ? s_pvHandOut(pvBlock, map) : nullptr;
}

} // namespace

void *H_MEMORY_pvMalloc(U32 u32Size)
{
    return s_pvAllocate(u32Size, true, __LINE__);
}

void *H_MEMORY_pvMallocNoWait(U32 u32Size)
{
    return s_pvAllocate(u32Size, false, __LINE__);
}

void *H_MEMORY_pvCalloc(U32 u32NumElements, U32 u32Size)
{
    // The product is taken in 64 bits: a product that wraps in 32 bits would
    // hand out a block far smaller than the caller then fills.
    const U64 u64Size = static_cast<U64>(u32NumElements) * u32Size;
    void *pvBlock = s_pvAllocate(u64Size, true, __LINE__);
    std::memset(pvBlock, 0, static_cast<std::size_t>(u64Size));
    return pvBlock;
}

void *H_MEMORY_pvRealloc(void *pvPointer, U32 u32Size)
{
    if (pvPointer == nullptr) {
        return s_pvAllocate(u32Size, true, __LINE__);
    }
    s_vEnsureCreated();
    const std::size_t uFit = s_uFitting(u32Size, __LINE__);
    const MAP oldMap = s_mapOf(pvPointer);
    if (oldMap == s_partitions[uFit].map) {
        return pvPointer;
    }
    void *pvNew = s_pvAllocate(u32Size, true, __LINE__);
    const U32 u32Copy = std::min(s_u32UsableOf(oldMap), s_u32UsableOf(s_mapOf(pvNew)));
    std::memcpy(pvNew, pvPointer, u32Copy);
    H_MEMORY_vFree(pvPointer);
    return pvNew;
}

void H_MEMORY_vFree(void *pvPointer)
{
    if (pvPointer == nullptr) {
        return;
    }
    // A pointer that is no block of the partition named in front of it is
    // refused by the partition layer and left alone.
    const MAP map = s_mapOf(pvPointer);
#if defined(__SANITIZE_ADDRESS__)
    if (s_bIsBlockStart(pvPointer, map)) {
        // Poisoned before it goes back: once freed, another task may take it.
        s_vPoison(pvPointer, s_u32UsableOf(map));
    }
#endif
    (void)L_MEM_Free(map, static_cast<U8 *>(pvPointer) - H_MEMORY_HEADER_SIZE);
}

void H_MEMORY_vDumpMail(void *pMsg)
{
    if (pMsg == nullptr) {
        return;
    }
    const MsgHeader *pHeader = static_cast<const MsgHeader *>(pMsg);
    if (pHeader->sema != 0) {
        (void)L_MBOX_AckMessage(pMsg);
    } else {
        H_MEMORY_vFree(pMsg);
    }
}
