// Bit positions and widths are those of the AIS standard for each layout.
#include "AISReader.h"

#include <cstring>
#include <new>

#include "h_memory.h"
#include "u_assert.h"

namespace {

// The longest payload the decoder assembles: two fields of 63 characters.
constexpr U32 AIS_MAX_PAYLOAD_CHARS = 128;

template <class T> T *s_pNew()
{
    void *pv = H_MEMORY_pvMalloc(sizeof(T));
    return new (pv) T();
}

} // namespace

U32 AISReader::_8Bit_2_6Bit(char c)
{
    const U32 s = (static_cast<U32>(static_cast<U8>(c)) + 40u) % 256u;
    return s > 128u ? (s + 32u) % 64u : (s + 40u) % 64u;
}

char AISReader::_6Bit_2_8Bit(U32 u6)
{
    u6 &= 0x3Fu;
    return static_cast<char>(u6 < 40u ? u6 + '0' : u6 + 56u);
}

U32 AISReader::ReadBits(const char *pcPayload, U32 u32Chars, U32 u32Bit, U32 u32Width)
{
    U32 u32Value = 0;
    for (U32 i = 0; i < u32Width; ++i) {
        const U32 u32Pos = u32Bit + i;
        const U32 u32Char = u32Pos / 6u;
        U32 u32B = 0;
        if (u32Char < u32Chars) {
            u32B = (_8Bit_2_6Bit(pcPayload[u32Char]) >> (5u - u32Pos % 6u)) & 1u;
        }
        u32Value = (u32Value << 1) | u32B;
    }
    return u32Value;
}

S32 AISReader::ReadSignedBits(const char *pcPayload, U32 u32Chars, U32 u32Bit, U32 u32Width)
{
    const U32 u = ReadBits(pcPayload, u32Chars, u32Bit, u32Width);
    const U32 u32Sign = 1u << (u32Width - 1u);
    return static_cast<S32>((u ^ u32Sign)) - static_cast<S32>(u32Sign);
}

U32 AISReader::Read6BitString(const char *pcPayload, U32 u32Chars, U32 u32Bit, char *pcDest, U32 uMax)
{
    U32 n = 0;
    for (; n < uMax; ++n) {
        const U32 v = ReadBits(pcPayload, u32Chars, u32Bit + 6u * n, 6u);
        if (v == 0) {
            break;
        }
        pcDest[n] = static_cast<char>(v < 32u ? v + 64u : v);
    }
    pcDest[n] = '\0';
    return n;
}

void AISReader::ReadClassAPositionReport(const char *p, U32 n, AISClassAPositionReport &m)
{
    m.RepeatIndicator = ReadBits(p, n, 6, 2);
    m.UserId = ReadBits(p, n, 8, 30);
    m.NavigationStatus = ReadBits(p, n, 38, 4);
    m.Rot = ReadBits(p, n, 42, 8);
    m.Sog = ReadBits(p, n, 50, 10);
    m.PositionAccuracy = ReadBits(p, n, 60, 1);
    m.Longitude = ReadSignedBits(p, n, 61, 28);
    m.Latitude = ReadSignedBits(p, n, 89, 27);
    m.Cog = ReadBits(p, n, 116, 12);
    m.TrueHeading = ReadBits(p, n, 128, 9);
    m.TimeStamp = ReadBits(p, n, 137, 6);
    m.RegionalApplication = ReadBits(p, n, 143, 4);
    m.Spare = ReadBits(p, n, 147, 1);
    m.RaimFlag = ReadBits(p, n, 148, 1);
    m.CommunicationState = ReadBits(p, n, 149, 19);
}

void AISReader::ReadClassAExtendedPositionReport(const char *p, U32 n, AISClassAExtendedPositionReport &m)
{
    m.RepeatIndicator = ReadBits(p, n, 6, 2);
    m.UserId = ReadBits(p, n, 8, 30);
    m.VersionIndicator = ReadBits(p, n, 38, 2);
    m.ImoNumber = ReadBits(p, n, 40, 30);
    Read6BitString(p, n, 70, m.CallSign, AIS_CALLSIGN_CHARS);
    Read6BitString(p, n, 112, m.Name, AIS_NAME_CHARS);
    m.ShipType = ReadBits(p, n, 232, 8);
    m.Dimension = ReadBits(p, n, 240, 30);
    m.PositionDeviceType = ReadBits(p, n, 270, 4);
    m.Eta = ReadBits(p, n, 274, 20);
    m.MaxDraught = ReadBits(p, n, 294, 8);
    Read6BitString(p, n, 302, m.Destination, AIS_NAME_CHARS);
    m.Dte = ReadBits(p, n, 422, 1);
    m.Spare = ReadBits(p, n, 423, 1);
}

void AISReader::ReadAircraftPositionReport(const char *p, U32 n, AISAircraftPositionReport &m)
{
    m.RepeatIndicator = ReadBits(p, n, 6, 2);
    m.UserId = ReadBits(p, n, 8, 30);
    m.Altitude = ReadBits(p, n, 38, 12);
    m.Sog = ReadBits(p, n, 50, 10);
    m.PositionAccuracy = ReadBits(p, n, 60, 1);
    m.Longitude = ReadSignedBits(p, n, 61, 28);
    m.Latitude = ReadSignedBits(p, n, 89, 27);
    m.Cog = ReadBits(p, n, 116, 12);
    m.TimeStamp = ReadBits(p, n, 128, 6);
    m.RegionalReserved = ReadBits(p, n, 134, 8);
    m.Dte = ReadBits(p, n, 142, 1);
    m.SpareAndFlags = ReadBits(p, n, 143, 4);
    m.CommunicationStateSelector = ReadBits(p, n, 148, 1);
    m.CommunicationState = ReadBits(p, n, 149, 19);
}

namespace {

// The position fields that types 18 and 19 hold at the same bits.
template <class M> void s_vReadClassBPosition(const char *p, U32 n, M &m)
{
    m.RepeatIndicator = AISReader::ReadBits(p, n, 6, 2);
    m.UserId = AISReader::ReadBits(p, n, 8, 30);
    m.RegionalReserved = AISReader::ReadBits(p, n, 38, 8);
    m.Sog = AISReader::ReadBits(p, n, 46, 10);
    m.PositionAccuracy = AISReader::ReadBits(p, n, 56, 1);
    m.Longitude = AISReader::ReadSignedBits(p, n, 57, 28);
    m.Latitude = AISReader::ReadSignedBits(p, n, 85, 27);
    m.Cog = AISReader::ReadBits(p, n, 112, 12);
    m.TrueHeading = AISReader::ReadBits(p, n, 124, 9);
    m.TimeStamp = AISReader::ReadBits(p, n, 133, 6);
    m.RegionalApplication = AISReader::ReadBits(p, n, 139, 4);
}

} // namespace

void AISReader::ReadClassBPositionReport(const char *p, U32 n, AISClassBPositionReport &m)
{
    s_vReadClassBPosition(p, n, m);
    m.Spare = ReadBits(p, n, 143, 4);
    m.RaimFlag = ReadBits(p, n, 147, 1);
    m.CommunicationStateSelector = ReadBits(p, n, 148, 1);
    m.CommunicationState = ReadBits(p, n, 149, 19);
}

void AISReader::ReadClassBExtendedPositionReport(const char *p, U32 n, AISClassBExtendedPositionReport &m)
{
    s_vReadClassBPosition(p, n, m);
    Read6BitString(p, n, 143, m.Name, AIS_NAME_CHARS);
    m.ShipType = ReadBits(p, n, 263, 8);
    m.Dimension = ReadBits(p, n, 271, 30);
    m.PositionDeviceType = ReadBits(p, n, 301, 4);
    m.RaimFlag = ReadBits(p, n, 305, 1);
    m.Dte = ReadBits(p, n, 306, 1);
    m.AssignedModeAndSpare = ReadBits(p, n, 307, 5);
}

void AISReader::ReadClassBStaticDataReport(const char *p, U32 n, AISClassBExtendedPositionReport &m)
{
    m.RepeatIndicator = ReadBits(p, n, 6, 2);
    m.UserId = ReadBits(p, n, 8, 30);
    m.PartNumber = ReadBits(p, n, 38, 2);
    if (m.PartNumber == 0) {
        Read6BitString(p, n, 40, m.Name, AIS_NAME_CHARS);
    } else if (m.PartNumber == 1) {
        m.ShipType = ReadBits(p, n, 40, 8);
        Read6BitString(p, n, 90, m.CallSign, AIS_CALLSIGN_CHARS);
        m.Dimension = ReadBits(p, n, 132, 30);
    }
}

AISMessage *AISReader::ReadAISBlob(const char *pcPayload, int)
{
    U32 u32Chars = 0;
    while (u32Chars < AIS_MAX_PAYLOAD_CHARS && pcPayload[u32Chars] != '\0') {
        ++u32Chars;
    }
    if (u32Chars == 0) {
        return nullptr;
    }
    const U32 u32Type = _8Bit_2_6Bit(pcPayload[0]);
    AISMessage *pMsg = nullptr;
    switch (u32Type) {
    case 1:
    case 2:
    case 3: {
        auto *p = s_pNew<AISClassAPositionReport>();
        ReadClassAPositionReport(pcPayload, u32Chars, *p);
        pMsg = p;
        break;
    }
    case 5: {
        auto *p = s_pNew<AISClassAExtendedPositionReport>();
        ReadClassAExtendedPositionReport(pcPayload, u32Chars, *p);
        pMsg = p;
        break;
    }
    case 9: {
        auto *p = s_pNew<AISAircraftPositionReport>();
        ReadAircraftPositionReport(pcPayload, u32Chars, *p);
        pMsg = p;
        break;
    }
    case 18: {
        auto *p = s_pNew<AISClassBPositionReport>();
        ReadClassBPositionReport(pcPayload, u32Chars, *p);
        pMsg = p;
        break;
    }
    case 19: {
        auto *p = s_pNew<AISClassBExtendedPositionReport>();
        ReadClassBExtendedPositionReport(pcPayload, u32Chars, *p);
        pMsg = p;
        break;
    }
    case 24: {
        auto *p = s_pNew<AISClassBExtendedPositionReport>();
        ReadClassBStaticDataReport(pcPayload, u32Chars, *p);
        pMsg = p;
        break;
    }
    default: return nullptr;
    }
    pMsg->MessageType = u32Type;
    return pMsg;
}
