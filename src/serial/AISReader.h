// Reads AIS messages straight from their armoured payload characters: each
// field is gathered from the characters that hold its bits, no bit array
// is built. Bits beyond the end of a short payload read as 0.
#pragma once

#include "AISMessage.h"

class AISReader {
public:
    // A new message object (H_MEMORY_pvMalloc) for types 1, 2, 3, 5, 9, 18,
    // 19 and 24, or none for any other type or an empty payload.
    AISMessage *ReadAISBlob(const char *pcPayload, int nIgnored);

    // The 6-bit value of an armoured character, and back.
    static U32 _8Bit_2_6Bit(char c);
    static char _6Bit_2_8Bit(U32 u6);

    // width (1..32) bits from bit position u32Bit, most significant first.
    static U32 ReadBits(const char *pcPayload, U32 u32Chars, U32 u32Bit, U32 u32Width);
    // The same, sign-extended.
    static S32 ReadSignedBits(const char *pcPayload, U32 u32Chars, U32 u32Bit, U32 u32Width);
    // A text of up to uMax 6-bit characters from bit u32Bit into pcDest
    // (uMax + 1 bytes); ends at the first value 0. Returns the length.
    static U32 Read6BitString(const char *pcPayload, U32 u32Chars, U32 u32Bit, char *pcDest, U32 uMax);

    void ReadClassAPositionReport(const char *pcPayload, U32 u32Chars, AISClassAPositionReport &msg);
    void ReadClassAExtendedPositionReport(const char *pcPayload, U32 u32Chars, AISClassAExtendedPositionReport &msg);
    void ReadAircraftPositionReport(const char *pcPayload, U32 u32Chars, AISAircraftPositionReport &msg);
    void ReadClassBPositionReport(const char *pcPayload, U32 u32Chars, AISClassBPositionReport &msg);
    void ReadClassBExtendedPositionReport(const char *pcPayload, U32 u32Chars, AISClassBExtendedPositionReport &msg);
    void ReadClassBStaticDataReport(const char *pcPayload, U32 u32Chars, AISClassBExtendedPositionReport &msg);
};
