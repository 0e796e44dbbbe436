// Shared types of the value database: keys, values and their attributes.
#pragma once

#include <cstdint>

#include "types.h"
#include "data_type.h"
#include "unit_type.h"
#include "item_priority.h"

// A database key: four ASCII characters, the first in the low byte, so that
// the key's bytes in memory read as its name ("TMNU" is 0x554E4D54). The first
// letter groups the keys: 'T' task mailbox, 'S' stored setting, 'F' stored
// unit item, 'C' current state, 'I' live value, 'B'/'Q' readout descriptors,
// 'K' key state, 'A' analog input.
typedef U32 FOURCHARID;

// FCID("TMNU") == 0x554E4D54: the key of a four-character name, at compile time.
consteval FOURCHARID FCID(const char (&acName)[5])
{
    return static_cast<FOURCHARID>(static_cast<U8>(acName[0])) |
           static_cast<FOURCHARID>(static_cast<U8>(acName[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(acName[2])) << 16 |
           static_cast<FOURCHARID>(static_cast<U8>(acName[3])) << 24;
}
static_assert(FCID("TMNU") == 0x554E4D54);

// First character of a key (its group letter).
constexpr char FCID_cGroup(FOURCHARID fcid) { return static_cast<char>(fcid & 0xFF); }

// One database value. The database stores and compares the value's bits and
// never interprets them. On the 32-bit target a pointer fits in the 32 bits;
// on the 64-bit host vpPointer is a full pointer, so the union is pointer-wide
// there. uBits, zero by default, makes a value set through a 32-bit member
// compare by its 32 bits alone. Only the 32-bit members are ever persisted or
// sent on a wire: no pointer leaves the process.
typedef union tag_DB_DATA_TYPE {
    std::uintptr_t uBits = 0; // every bit of the value; what the database compares
    U32 RawData;              // the 32 bits that are stored and sent
    U32 u32Val;
    S32 s32Val;
    float fVal;
    void *vpPointer;          // in-process only (readout descriptors and the like)
} DB_DATA_TYPE;
static_assert(sizeof(float) == 4);
static_assert(sizeof(DB_DATA_TYPE) == sizeof(void *));

// The typed forms of a value: the 32-bit ones leave the upper bits zero.
constexpr DB_DATA_TYPE DB_xU32(U32 u32Val) { DB_DATA_TYPE v; v.u32Val = u32Val; return v; }
constexpr DB_DATA_TYPE DB_xS32(S32 s32Val) { DB_DATA_TYPE v; v.s32Val = s32Val; return v; }
constexpr DB_DATA_TYPE DB_xFloat(float fVal) { DB_DATA_TYPE v; v.fVal = fVal; return v; }
constexpr DB_DATA_TYPE DB_xPointer(void *vpPointer) { DB_DATA_TYPE v; v.vpPointer = vpPointer; return v; }

// A value's attributes: its kind, the text naming it, and its freshness.
typedef struct tag_DB_ATTRIBUTES {
    DATA_TYPE DataType;       // what the value measures
    const char *const *ppcText; // 27-language text table naming the value, or null
    U32 u32TimeOut;           // seconds of freshness; DB_TIMEOUT_NEVER never goes stale
} DB_ATTRIBUTES;

inline constexpr U32 DB_TIMEOUT_NEVER = 0xFFFFFFFF;

// What happened to a value in the operation under way (in an entry), or
// which of those events a subscriber wants (in a subscription).
typedef struct tag_DB_CONDITION_FLAGS {
    BOOLEAN bChanged; // the raw value differs, or the value turned valid or invalid
    BOOLEAN bUpdated; // any accepted write
    BOOLEAN bInvalid; // the value went stale or was relinquished
} DB_CONDITION_FLAGS;
