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
    // Placement new runs the constructor in the block, so fields that a layout does not fill read
    // as zero or empty text.
    void *pv = H_MEMORY_pvMalloc(sizeof(T));
    return new (pv) T();
}

} // namespace

// Turns one payload character into its six bits. '0' (48) gives 88, then 128 % 64 = 0; 'W' (87)
// gives 127, then 167 % 64 = 39; '`' (96) gives 136, takes the other branch, and 168 % 64 = 40;
// 'w' (119) ends at 63. Characters outside the alphabet are not reported: they too yield some
// value from 0 to 63.
U32 AISReader::_8Bit_2_6Bit(char c)
{
    const U32 s = (static_cast<U32>(static_cast<U8>(c)) + 40u) % 256u;
    return s > 128u ? (s + 32u) % 64u : (s + 40u) % 64u;
}

char AISReader::_6Bit_2_8Bit(U32 u6)
{
    // The inverse of _8Bit_2_6Bit. The mask drops higher bits first; then 39 becomes 'W' (87) and
    // 40 becomes '`' (96), stepping over the eight codes between them.
    u6 &= 0x3Fu;
    return static_cast<char>(u6 < 40u ? u6 + '0' : u6 + 56u);
}

// Collects the field one bit at a time, highest bit first, so it may start and end anywhere inside
// a character. Bit 8, where the MMSI starts, is in character 1 at 8 % 6 = 2, hence a right shift
// by 3. The width must not exceed 32, or the leading bits are shifted out.
U32 AISReader::ReadBits(const char *pcPayload, U32 u32Chars, U32 u32Bit, U32 u32Width)
{
    U32 u32Value = 0;
    for (U32 i = 0; i < u32Width; ++i) {
        const U32 u32Pos = u32Bit + i;
        const U32 u32Char = u32Pos / 6u;
        U32 u32B = 0;
        // Bits past the end of the payload count as 0, so a short message still decodes, with
        // zeros for what is absent.
        if (u32Char < u32Chars) {
            u32B = (_8Bit_2_6Bit(pcPayload[u32Char]) >> (5u - u32Pos % 6u)) & 1u;
        }
        u32Value = (u32Value << 1) | u32B;
    }
    return u32Value;
}

// Sign-extends by flipping the sign bit and subtracting its weight. With 28 bits, 0xFFFFFFF
// becomes 0x7FFFFFF, less 0x8000000 is -1; a raw 5 stays 5. The width must be 1 to 31. A field
// wholly past the end of the payload gives 0, not a "not available" value.
S32 AISReader::ReadSignedBits(const char *pcPayload, U32 u32Chars, U32 u32Bit, U32 u32Width)
{
    const U32 u = ReadBits(pcPayload, u32Chars, u32Bit, u32Width);
    const U32 u32Sign = 1u << (u32Width - 1u);
    return static_cast<S32>((u ^ u32Sign)) - static_cast<S32>(u32Sign);
}

// Reads up to uMax six-bit characters and returns the length. pcDest needs uMax + 1 bytes, because
// the terminator is written even after a full-length text. Trailing spaces are kept.
U32 AISReader::Read6BitString(const char *pcPayload, U32 u32Chars, U32 u32Bit, char *pcDest, U32 uMax)
{
    U32 n = 0;
    for (; n < uMax; ++n) {
        const U32 v = ReadBits(pcPayload, u32Chars, u32Bit + 6u * n, 6u);
        // Code 0 is '@', the filler of AIS texts, and ends the string. Bits past the payload also
        // read as 0, so a cut-off text ends here too.
        if (v == 0) {
            break;
        }
        // 1 to 31 map to 'A' (65) up to '_' (95); 32 to 63 are already their ASCII codes, so 48 is
        // '0'.
        pcDest[n] = static_cast<char>(v < 32u ? v + 64u : v);
    }
    pcDest[n] = '\0';
    return n;
}

void AISReader::ReadClassAPositionReport(const char *p, U32 n, AISClassAPositionReport &m)
{
    // From bit 38 on, each field starts where the one before it ends, up to bit 167: a full report
    // is 168 bits, or 28 characters. Changing one width or position breaks that chain.
    m.RepeatIndicator = ReadRepeatIndicator(p, n);
    m.UserId = ReadMMSI(p, n);
    m.NavigationStatus = ReadNavigationStatus(p, n);
    m.Rot = ReadRot(p, n);
    m.Sog = ReadSog(p, n);
    m.PositionAccuracy = ReadPositionAccuracy(p, n);
    m.Longitude = ReadLongitude(p, n);
    m.Latitude = ReadLatitude(p, n);
    m.Cog = ReadCourseOverGround(p, n);
    m.TrueHeading = ReadTrueHeading(p, n);
    m.TimeStamp = ReadTimeStamp(p, n);
    m.RegionalApplication = ReadRegionalApplication(p, n);
    m.Spare = ReadSpare(p, n);
    m.RaimFlag = ReadRaimFlag(p, n);
    m.CommunicationState = ReadCommunicationState(p, n);
}

void AISReader::ReadClassAExtendedPositionReport(const char *p, U32 n, AISClassAExtendedPositionReport &m)
{
    // The layout ends at bit 423, which takes 71 payload characters. That is more than one field
    // of 63, so the caller must have joined the parts of the message beforehand.
    m.RepeatIndicator = ReadRepeatIndicator(p, n);
    m.UserId = ReadMMSI(p, n);
    m.VersionIndicator = ReadVersionIndicator(p, n);
    m.ImoNumber = ReadImoNumber(p, n);
    ReadCallSign(p, n, m.CallSign);
    ReadName(p, n, m.Name);
    m.ShipType = ReadShipType(p, n);
    m.Dimension = ReadDimensionReference(p, n);
    m.PositionDeviceType = ReadPositionDeviceType(p, n);
    m.Eta = ReadEta(p, n);
    m.MaxDraught = ReadMaxDraught(p, n);
    ReadDestination(p, n, m.Destination);
    m.Dte = ReadDte(p, n);
    m.Spare = ReadBits(p, n, 423, 1);
}

void AISReader::ReadAircraftPositionReport(const char *p, U32 n, AISAircraftPositionReport &m)
{
    m.RepeatIndicator = ReadRepeatIndicator(p, n);
    m.UserId = ReadMMSI(p, n);
    // The 12-bit altitude ends at bit 49, just where the class A speed starts, so the class A
    // readers serve from speed to course. From bit 128 on the layouts differ, and the _Msg9
    // readers take over.
    m.Altitude = ReadAltitude(p, n);
    m.Sog = ReadSog(p, n);
    m.PositionAccuracy = ReadPositionAccuracy(p, n);
    m.Longitude = ReadLongitude(p, n);
    m.Latitude = ReadLatitude(p, n);
    m.Cog = ReadCourseOverGround(p, n);
    m.TimeStamp = ReadTimeStamp_Msg9(p, n);
    m.RegionalReserved = ReadRegionalApplication_Msg9(p, n);
    m.Dte = ReadDte_Msg9(p, n);
    m.SpareAndFlags = ReadSpare_Msg9(p, n);
    // The selector lies at bit 148 in both type 9 and type 18, directly before the communication
    // state, so one reader serves both.
    m.CommunicationStateSelector = ReadCommunicationStateSelector_Msg18(p, n);
    m.CommunicationState = ReadCommunicationState(p, n);
}

namespace {

// The position fields that types 18 and 19 hold at the same bits.
template <class M> void s_vReadClassBPosition(const char *p, U32 n, M &m)
{
    // The two classes share no base that holds these fields, so the template relies on equal
    // member names. From speed to regional application, each field lies four bits earlier than in
    // the class A report: speed at 46 instead of 50, longitude at 57 instead of 61.
    m.RepeatIndicator = AISReader::ReadRepeatIndicator(p, n);
    m.UserId = AISReader::ReadMMSI(p, n);
    m.RegionalReserved = AISReader::ReadRegionalOrLocalApplications(p, n);
    m.Sog = AISReader::ReadSog_Msg18(p, n);
    m.PositionAccuracy = AISReader::ReadPositionAccuracy_Msg18(p, n);
    m.Longitude = AISReader::ReadLongitude_Msg18(p, n);
    m.Latitude = AISReader::ReadLatitude_Msg18(p, n);
    m.Cog = AISReader::ReadCourseOverGround_Msg18(p, n);
    m.TrueHeading = AISReader::ReadTrueHeading_Msg18(p, n);
    m.TimeStamp = AISReader::ReadTimeStamp_Msg18(p, n);
    m.RegionalApplication = AISReader::ReadRegionalApplication_Msg18(p, n);
}

} // namespace

void AISReader::ReadClassBPositionReport(const char *p, U32 n, AISClassBPositionReport &m)
{
    s_vReadClassBPosition(p, n, m);
    // The shared part ends at bit 142; these four fields fill bits 143 to 167.
    m.Spare = ReadSpare_Msg18(p, n);
    m.RaimFlag = ReadRaimFlag_Msg18(p, n);
    m.CommunicationStateSelector = ReadCommunicationStateSelector_Msg18(p, n);
    m.CommunicationState = ReadCommunicationState(p, n);
}

void AISReader::ReadClassBExtendedPositionReport(const char *p, U32 n, AISClassBExtendedPositionReport &m)
{
    s_vReadClassBPosition(p, n, m);
    // Type 19 goes its own way from bit 143, where type 18 has its spare bits, and ends at bit 311
    // (52 characters). It brings no call sign, so m.CallSign stays empty.
    ReadName_Msg19(p, n, m.Name);
    m.ShipType = ReadShipType_Msg19(p, n);
    m.Dimension = ReadDimensionReference_Msg19(p, n);
    m.PositionDeviceType = ReadPositionDeviceType_Msg19(p, n);
    m.RaimFlag = ReadRaimFlag_Msg19(p, n);
    m.Dte = ReadDte_Msg19(p, n);
    m.AssignedModeAndSpare = ReadSpare_Msg19(p, n);
}

void AISReader::ReadClassBStaticDataReport(const char *p, U32 n, AISClassBExtendedPositionReport &m)
{
    // One call fills only one half of the static data, and nothing here joins the halves; UserId
    // is what both have in common. Check PartNumber before using the other fields: for 2 and 3
    // just the repeat indicator, UserId and PartNumber are set.
    m.RepeatIndicator = ReadRepeatIndicator(p, n);
    m.UserId = ReadMMSI(p, n);
    m.PartNumber = ReadPartNumber(p, n);
    // Part A holds the name, part B the type, call sign and dimension, each
    // at its own place after the part number.
    if (m.PartNumber == 0) {
        Read6BitString(p, n, 40, m.Name, AIS_NAME_CHARS);
    } else if (m.PartNumber == 1) {
        m.ShipType = ReadBits(p, n, 40, 8);
        ReadCallSign_Msg24(p, n, m.CallSign);
        m.Dimension = ReadBits(p, n, 132, 30);
    }
}

// Picks the layout by message type and returns a new object that the caller owns, or nullptr for
// an empty payload or a type not listed. The second argument is ignored. The payload must end in a
// NUL unless it has at least 128 characters; those beyond 128 are not looked at.
AISMessage *AISReader::ReadAISBlob(const char *pcPayload, int)
{
    U32 u32Chars = 0;
    while (u32Chars < AIS_MAX_PAYLOAD_CHARS && pcPayload[u32Chars] != '\0') {
        ++u32Chars;
    }
    if (u32Chars == 0) {
        return nullptr;
    }
    // The type is the first six bits, thus exactly the first character: '5' gives 5, 'B' gives 18,
    // 'H' gives 24.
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
    // Leaves before anything is allocated, so there is nothing to free.
    default: return nullptr;
    }
    // The layout readers do not set the type. It has to be stored here, as types 1 to 3 share one
    // class and so do 19 and 24.
    pMsg->MessageType = u32Type;
    return pMsg;
}

// ---- The fields by name: each place written once, read by the one bit reader.

U32 AISReader::ReadRepeatIndicator(const char *p, U32 n)
{
    return ReadBits(p, n, 6, 2);
}

U32 AISReader::ReadPartNumber(const char *p, U32 n)
{
    // Bits 38 and 39 mean something else in other types (the version indicator in type 5, for
    // one), so call this for type 24 only.
    return ReadBits(p, n, 38, 2);
}

U32 AISReader::ReadMMSI(const char *p, U32 n)
{
    return ReadBits(p, n, 8, 30);
}

U32 AISReader::ReadNavigationStatus(const char *p, U32 n)
{
    return ReadBits(p, n, 38, 4);
}

U32 AISReader::ReadRot(const char *p, U32 n)
{
    // Left unsigned although the rate of turn is a signed byte on the air: -1 comes out as 255.
    return ReadBits(p, n, 42, 8);
}

U32 AISReader::ReadSog(const char *p, U32 n)
{
    return ReadBits(p, n, 50, 10);
}

U32 AISReader::ReadPositionAccuracy(const char *p, U32 n)
{
    return ReadBits(p, n, 60, 1);
}

S32 AISReader::ReadLongitude(const char *p, U32 n)
{
    // In 1/10000 minute, one degree is 600000; 28 signed bits hold the 180 degrees (108000000)
    // either way.
    return ReadSignedBits(p, n, 61, 28);
}

S32 AISReader::ReadLatitude(const char *p, U32 n)
{
    return ReadSignedBits(p, n, 89, 27);
}

U32 AISReader::ReadCourseOverGround(const char *p, U32 n)
{
    return ReadBits(p, n, 116, 12);
}

U32 AISReader::ReadTrueHeading(const char *p, U32 n)
{
    return ReadBits(p, n, 128, 9);
}

U32 AISReader::ReadTimeStamp(const char *p, U32 n)
{
    return ReadBits(p, n, 137, 6);
}

U32 AISReader::ReadRegionalApplication(const char *p, U32 n)
{
    return ReadBits(p, n, 143, 4);
}

U32 AISReader::ReadSpare(const char *p, U32 n)
{
    return ReadBits(p, n, 147, 1);
}

U32 AISReader::ReadRaimFlag(const char *p, U32 n)
{
    return ReadBits(p, n, 148, 1);
}

U32 AISReader::ReadCommunicationState(const char *p, U32 n)
{
    return ReadBits(p, n, 149, 19);
}

U32 AISReader::ReadVersionIndicator(const char *p, U32 n)
{
    return ReadBits(p, n, 38, 2);
}

U32 AISReader::ReadImoNumber(const char *p, U32 n)
{
    return ReadBits(p, n, 40, 30);
}

U32 AISReader::ReadShipType(const char *p, U32 n)
{
    return ReadBits(p, n, 232, 8);
}

U32 AISReader::ReadDimensionReference(const char *p, U32 n)
{
    // Four distances to the ship's sides packed in one number, left for the user of the message to
    // split.
    return ReadBits(p, n, 240, 30);
}

U32 AISReader::ReadPositionDeviceType(const char *p, U32 n)
{
    return ReadBits(p, n, 270, 4);
}

U32 AISReader::ReadEta(const char *p, U32 n)
{
    // Month, day, hour and minute stay packed in 4, 5, 5 and 6 bits.
    return ReadBits(p, n, 274, 20);
}

U32 AISReader::ReadMaxDraught(const char *p, U32 n)
{
    return ReadBits(p, n, 294, 8);
}

U32 AISReader::ReadDte(const char *p, U32 n)
{
    return ReadBits(p, n, 422, 1);
}

U32 AISReader::ReadTimeStamp_Msg9(const char *p, U32 n)
{
    return ReadBits(p, n, 128, 6);
}

U32 AISReader::ReadRegionalApplication_Msg9(const char *p, U32 n)
{
    return ReadBits(p, n, 134, 8);
}

U32 AISReader::ReadDte_Msg9(const char *p, U32 n)
{
    return ReadBits(p, n, 142, 1);
}

U32 AISReader::ReadSpare_Msg9(const char *p, U32 n)
{
    return ReadBits(p, n, 143, 4);
}

U32 AISReader::ReadAltitude(const char *p, U32 n)
{
    return ReadBits(p, n, 38, 12);
}

U32 AISReader::ReadRegionalOrLocalApplications(const char *p, U32 n)
{
    return ReadBits(p, n, 38, 8);
}

U32 AISReader::ReadSog_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 46, 10);
}

U32 AISReader::ReadPositionAccuracy_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 56, 1);
}

S32 AISReader::ReadLongitude_Msg18(const char *p, U32 n)
{
    return ReadSignedBits(p, n, 57, 28);
}

S32 AISReader::ReadLatitude_Msg18(const char *p, U32 n)
{
    return ReadSignedBits(p, n, 85, 27);
}

U32 AISReader::ReadCourseOverGround_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 112, 12);
}

U32 AISReader::ReadTrueHeading_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 124, 9);
}

U32 AISReader::ReadTimeStamp_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 133, 6);
}

U32 AISReader::ReadRegionalApplication_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 139, 4);
}

U32 AISReader::ReadSpare_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 143, 4);
}

U32 AISReader::ReadRaimFlag_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 147, 1);
}

U32 AISReader::ReadCommunicationStateSelector_Msg18(const char *p, U32 n)
{
    return ReadBits(p, n, 148, 1);
}

U32 AISReader::ReadShipType_Msg19(const char *p, U32 n)
{
    return ReadBits(p, n, 263, 8);
}

U32 AISReader::ReadDimensionReference_Msg19(const char *p, U32 n)
{
    return ReadBits(p, n, 271, 30);
}

U32 AISReader::ReadPositionDeviceType_Msg19(const char *p, U32 n)
{
    return ReadBits(p, n, 301, 4);
}

U32 AISReader::ReadRaimFlag_Msg19(const char *p, U32 n)
{
    return ReadBits(p, n, 305, 1);
}

U32 AISReader::ReadDte_Msg19(const char *p, U32 n)
{
    return ReadBits(p, n, 306, 1);
}

U32 AISReader::ReadSpare_Msg19(const char *p, U32 n)
{
    return ReadBits(p, n, 307, 5);
}

U32 AISReader::ReadName(const char *p, U32 n, char *pcDest)
{
    return Read6BitString(p, n, 112, pcDest, AIS_NAME_CHARS);
}

U32 AISReader::ReadName_Msg19(const char *p, U32 n, char *pcDest)
{
    return Read6BitString(p, n, 143, pcDest, AIS_NAME_CHARS);
}

U32 AISReader::ReadCallSign(const char *p, U32 n, char *pcDest)
{
    return Read6BitString(p, n, 70, pcDest, AIS_CALLSIGN_CHARS);
}

U32 AISReader::ReadCallSign_Msg24(const char *p, U32 n, char *pcDest)
{
    // Bits 48 to 89 of part B, between ship type and call sign, are not read.
    return Read6BitString(p, n, 90, pcDest, AIS_CALLSIGN_CHARS);
}

U32 AISReader::ReadDestination(const char *p, U32 n, char *pcDest)
{
    // 302 is not a multiple of 6, so each letter spans two payload characters and must be read by
    // bits.
    return Read6BitString(p, n, 302, pcDest, AIS_NAME_CHARS);
}
