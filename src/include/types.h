// Basic types of the whole firmware.
#pragma once

#include <cstdint>

typedef std::uint8_t U8;
typedef std::uint16_t U16;
typedef std::uint32_t U32;
typedef std::uint64_t U64;
typedef std::int8_t S8;
typedef std::int16_t S16;
typedef std::int32_t S32;
typedef std::int64_t S64;
typedef std::uint8_t BYTE;

// A truth value is one byte; stored in the value database as 0 or 1.
typedef std::uint8_t BOOLEAN;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

static_assert(sizeof(BOOLEAN) == 1);

// A screen coordinate or length in pixels; the same record holds positions
// in Mercator metres.
typedef S32 PIXEL;
typedef struct tag_POINT {
    PIXEL x; // to the right
    PIXEL y; // upward
} POINT;
