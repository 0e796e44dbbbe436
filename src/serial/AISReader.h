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

    // The fields by name, each at its place in its layout: no suffix for types
    // 1-3 and 5 (and the fields of other layouts that lie at the same bits),
    // _Msg9, _Msg18 and _Msg19 for those layouts. Latitude and longitude are
    // sign-extended.
    static U32 ReadRepeatIndicator(const char *pcPayload, U32 u32Chars);
    static U32 ReadPartNumber(const char *pcPayload, U32 u32Chars);
    static U32 ReadMMSI(const char *pcPayload, U32 u32Chars);
    static U32 ReadNavigationStatus(const char *pcPayload, U32 u32Chars);
    static U32 ReadRot(const char *pcPayload, U32 u32Chars);
    static U32 ReadSog(const char *pcPayload, U32 u32Chars);
    static U32 ReadPositionAccuracy(const char *pcPayload, U32 u32Chars);
    static S32 ReadLongitude(const char *pcPayload, U32 u32Chars);
    static S32 ReadLatitude(const char *pcPayload, U32 u32Chars);
    static U32 ReadCourseOverGround(const char *pcPayload, U32 u32Chars);
    static U32 ReadTrueHeading(const char *pcPayload, U32 u32Chars);
    static U32 ReadTimeStamp(const char *pcPayload, U32 u32Chars);
    static U32 ReadRegionalApplication(const char *pcPayload, U32 u32Chars);
    static U32 ReadSpare(const char *pcPayload, U32 u32Chars);
    static U32 ReadRaimFlag(const char *pcPayload, U32 u32Chars);
    static U32 ReadCommunicationState(const char *pcPayload, U32 u32Chars);
    static U32 ReadVersionIndicator(const char *pcPayload, U32 u32Chars);
    static U32 ReadImoNumber(const char *pcPayload, U32 u32Chars);
    static U32 ReadShipType(const char *pcPayload, U32 u32Chars);
    static U32 ReadDimensionReference(const char *pcPayload, U32 u32Chars);
    static U32 ReadPositionDeviceType(const char *pcPayload, U32 u32Chars);
    static U32 ReadEta(const char *pcPayload, U32 u32Chars);
    static U32 ReadMaxDraught(const char *pcPayload, U32 u32Chars);
    static U32 ReadDte(const char *pcPayload, U32 u32Chars);
    static U32 ReadTimeStamp_Msg9(const char *pcPayload, U32 u32Chars);
    static U32 ReadRegionalApplication_Msg9(const char *pcPayload, U32 u32Chars);
    static U32 ReadDte_Msg9(const char *pcPayload, U32 u32Chars);
    static U32 ReadSpare_Msg9(const char *pcPayload, U32 u32Chars);
    static U32 ReadAltitude(const char *pcPayload, U32 u32Chars);
    static U32 ReadRegionalOrLocalApplications(const char *pcPayload, U32 u32Chars);
    static U32 ReadSog_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadPositionAccuracy_Msg18(const char *pcPayload, U32 u32Chars);
    static S32 ReadLongitude_Msg18(const char *pcPayload, U32 u32Chars);
    static S32 ReadLatitude_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadCourseOverGround_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadTrueHeading_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadTimeStamp_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadRegionalApplication_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadSpare_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadRaimFlag_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadCommunicationStateSelector_Msg18(const char *pcPayload, U32 u32Chars);
    static U32 ReadShipType_Msg19(const char *pcPayload, U32 u32Chars);
    static U32 ReadDimensionReference_Msg19(const char *pcPayload, U32 u32Chars);
    static U32 ReadPositionDeviceType_Msg19(const char *pcPayload, U32 u32Chars);
    static U32 ReadRaimFlag_Msg19(const char *pcPayload, U32 u32Chars);
    static U32 ReadDte_Msg19(const char *pcPayload, U32 u32Chars);
    static U32 ReadSpare_Msg19(const char *pcPayload, U32 u32Chars);
    // The texts by name, into pcDest (room for the text's characters and the
    // end): the vessel name of type 5, of type 19,
    // the call sign of type 5 and 24 part B, the destination.
    static U32 ReadName(const char *pcPayload, U32 u32Chars, char *pcDest);
    static U32 ReadName_Msg19(const char *pcPayload, U32 u32Chars, char *pcDest);
    static U32 ReadCallSign(const char *pcPayload, U32 u32Chars, char *pcDest);
    static U32 ReadCallSign_Msg24(const char *pcPayload, U32 u32Chars, char *pcDest);
    static U32 ReadDestination(const char *pcPayload, U32 u32Chars, char *pcDest);

    void ReadClassAPositionReport(const char *pcPayload, U32 u32Chars, AISClassAPositionReport &msg);
    void ReadClassAExtendedPositionReport(const char *pcPayload, U32 u32Chars, AISClassAExtendedPositionReport &msg);
    void ReadAircraftPositionReport(const char *pcPayload, U32 u32Chars, AISAircraftPositionReport &msg);
    void ReadClassBPositionReport(const char *pcPayload, U32 u32Chars, AISClassBPositionReport &msg);
    void ReadClassBExtendedPositionReport(const char *pcPayload, U32 u32Chars, AISClassBExtendedPositionReport &msg);
    void ReadClassBStaticDataReport(const char *pcPayload, U32 u32Chars, AISClassBExtendedPositionReport &msg);
};
