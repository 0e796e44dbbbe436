// The decoded AIS messages: one class per bit layout, each field the raw
// value of the AIS standard (latitude and longitude sign-extended, every
// other number unsigned, texts NUL-terminated). Objects are placed in blocks
// of H_MEMORY_pvMalloc and destroyed through the virtual destructor.
#pragma once

#include "ais_types.h"

class AISMessage {
public:
    AISMessage();
    virtual ~AISMessage();
    U32 MessageType = 0;     // 1..27
    U32 RepeatIndicator = 0;
    U32 PartNumber = 0;      // type 24 only: 0 part A, 1 part B
};

// Types 1, 2 and 3.
class AISClassAPositionReport : public AISMessage {
public:
    ~AISClassAPositionReport() override;
    U32 UserId = 0;
    U32 Sog = 0;               // 1/10 knot, 1023 not available
    S32 Latitude = 0;          // 1/10000 minute
    S32 Longitude = 0;
    U32 Cog = 0;               // 1/10 degree, 3600 not available
    U32 TrueHeading = 0;       // degrees, 511 not available
    U32 CommunicationState = 0;
    U32 NavigationStatus = 0;
    U32 Rot = 0;               // 0..255
    U32 PositionAccuracy = 0;
    U32 TimeStamp = 0;
    U32 RegionalApplication = 0;
    U32 Spare = 0;
    U32 RaimFlag = 0;
};

// Type 5.
class AISClassAExtendedPositionReport : public AISMessage {
public:
    ~AISClassAExtendedPositionReport() override;
    char Name[AIS_NAME_CHARS + 1] = {};
    char CallSign[AIS_CALLSIGN_CHARS + 1] = {};
    char Destination[AIS_NAME_CHARS + 1] = {};
    U32 UserId = 0;
    U32 ImoNumber = 0;
    U32 Dimension = 0;         // 30-bit packed
    U32 Eta = 0;               // 20-bit packed
    U32 VersionIndicator = 0;
    U32 ShipType = 0;
    U32 PositionDeviceType = 0;
    U32 MaxDraught = 0;        // 1/10 m
    U32 Dte = 0;
    U32 Spare = 0;
};

// Type 9.
class AISAircraftPositionReport : public AISMessage {
public:
    ~AISAircraftPositionReport() override;
    U32 PositionAccuracy = 0;
    U32 TimeStamp = 0;
    U32 Dte = 0;
    U32 SpareAndFlags = 0;     // 4 bits
    U32 CommunicationStateSelector = 0;
    U32 UserId = 0;
    U32 Altitude = 0;          // metres, 4095 not available
    U32 Sog = 0;               // knots, 1023 not available
    S32 Longitude = 0;
    S32 Latitude = 0;
    U32 Cog = 0;
    U32 RegionalReserved = 0;  // 8 bits
    U32 CommunicationState = 0;
};

// Type 18.
class AISClassBPositionReport : public AISMessage {
public:
    ~AISClassBPositionReport() override;
    U32 UserId = 0;
    U32 Sog = 0;
    S32 Longitude = 0;
    S32 Latitude = 0;
    U32 Cog = 0;
    U32 TrueHeading = 0;
    U32 CommunicationState = 0;
    U32 RegionalReserved = 0;  // 8 bits
    U32 PositionAccuracy = 0;
    U32 TimeStamp = 0;
    U32 RegionalApplication = 0; // 4 bits
    U32 Spare = 0;             // 4 bits
    U32 RaimFlag = 0;
    U32 CommunicationStateSelector = 0;
};

// Types 19 and 24 (24 fills part A or part B by its part number).
class AISClassBExtendedPositionReport : public AISMessage {
public:
    ~AISClassBExtendedPositionReport() override;
    char Name[AIS_NAME_CHARS + 1] = {};
    char CallSign[AIS_CALLSIGN_CHARS + 1] = {};
    U32 UserId = 0;
    U32 Sog = 0;
    S32 Longitude = 0;
    S32 Latitude = 0;
    U32 Cog = 0;
    U32 TrueHeading = 0;
    U32 Dimension = 0;
    U32 RegionalReserved = 0;
    U32 PositionAccuracy = 0;
    U32 TimeStamp = 0;
    U32 RegionalApplication = 0;
    U32 ShipType = 0;
    U32 PositionDeviceType = 0;
    U32 RaimFlag = 0;
    U32 Dte = 0;
    U32 AssignedModeAndSpare = 0;
};
