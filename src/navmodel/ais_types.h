// Types shared by the AIS decoder, the target table and their readers: the
// table is the navigation model's (ais_target.h), the NMEA task fills it and
// the navigation task walks it.
// The record layouts are in-memory only (never stored or sent), so their
// sizes follow the host's.
#pragma once

#include "types.h"

// A 32-bit truth value of the decoder: FALSE 0, TRUE 1.
typedef U32 BOOL;
typedef U8 UCHAR;
typedef U32 UINT;
typedef U32 ULONG;
typedef double DOUBLE;
typedef S32 UT_TIMEOFS;

// Status values of every decoder operation.
inline constexpr U32 AIS_SUCCESS = 0x80000000u;
inline constexpr U32 AIS_ERR_FIELD = 0x10000830u;      // a field is malformed, or an assembly failed
inline constexpr U32 AIS_ERR_FORM = 0x10000804u;       // not the expected form, or a type not converted
inline constexpr U32 AIS_ERR_CHECKSUM = 0x10000805u;   // checksum wrong or not hexadecimal
inline constexpr U32 AIS_NO_CHECKSUM = 0x10000806u;    // ends in CR LF without a checksum
inline constexpr U32 AIS_ERR_MERGE = 0x10000801u;      // the merge has no rule for the type
inline constexpr U32 AIS_ERR_NULL = 0x801u;            // a null sentence

inline constexpr unsigned AIS_MAX_TARGETS = 150;

enum enCode_ais { AIS_CODE_NONE = 0, AIS_CODE_ABM = 1, AIS_CODE_BBM = 2, AIS_CODE_VDM = 3, AIS_CODE_VDO = 4 };

enum enValFlagIndex {
    MMSI_FLAG_INDEX = 0,
    LASTMSG_FLAG_INDEX = 1,
    NAVSTATUS_FLAG_INDEX = 2,
    ROT_FLAG_INDEX = 3,
    SOG_FLAG_INDEX = 4,
    COG_FLAG_INDEX = 5,
    POSACC_FLAG_INDEX = 6,
    SHIPPOS_FLAG_INDEX = 7,
    SHIPTYPE_FLAG_INDEX = 8,
    SHIPDIM_FLAG_INDEX = 9,
    TRUEHEAD_FLAG_INDEX = 10,
    UTCSEC_FLAG_INDEX = 11,
    ALTITUDE_FLAG_INDEX = 12,
    NAME_FLAG_INDEX = 13,
    IMO_FLAG_INDEX = 14,
    DEST_FLAG_INDEX = 15,
    ETA_FLAG_INDEX = 16,
    CALLSIGN_FLAG_INDEX = 17,
    DRAUGHT_FLAG_INDEX = 18,
    LAST_VALFLAG_INDEX = 19
};

enum enNavStatus {
    UNDER_WAY_USING_ENGINE = 0,
    AT_ANCHOR = 1,
    NOT_UNDER_COMMAND = 2,
    RESTRICTED_MAN = 3,
    CONSTRAINED_BY_DRAUGHT = 4,
    MOORED = 5,
    AGROUND = 6,
    ENGAGED_IN_FISHING = 7,
    UNDER_WAY_SAILING = 8,
    FOR_FUTURE_HSC = 9,
    FOR_FUTURE_WIG = 10,
    FOR_FUTURE_11 = 11,
    FOR_FUTURE_12 = 12,
    FOR_FUTURE_13 = 13,
    FOR_FUTURE_14 = 14,
    NAV_STATUS_NOT_DEFINED = 15
};

enum enPosAccuracy { GREATER_TEN_METERS = 0, LOWER_TEN_METERS = 1 };

// Type of ship and cargo, the 8-bit code of the AIS standard.
typedef U8 enShipType;

typedef struct tag_strRot {
    double Value; // degrees per minute
    BOOL Right;   // TRUE for a turn to starboard
} strRot;

typedef struct tag_strDimRefPos {
    UINT DimBow_A;       // metres from the reference point
    UINT DimStern_B;
    UINT DimPort_C;
    UINT DimStarboard_D;
} strDimRefPos;

typedef struct tag_UT_DATETIME {
    ULONG Date; // day x 10000 + month x 100
    ULONG Time; // hour x 10000 + minute x 100
} UT_DATETIME;

inline constexpr unsigned AIS_NAME_CHARS = 20;
inline constexpr unsigned AIS_CALLSIGN_CHARS = 7;

// One decoded target; a value whose flag is FALSE is neither shown nor used.
typedef struct tag_aisTargetINFO {
    BOOL validTarget;                     // the record holds a decoded target
    ULONG MMSI;                           // user identifier
    UCHAR LastMsg;                        // type of the message that last filled it
    enNavStatus NavStatus;                // navigational status
    strRot Rot;                           // rate of turn
    double Sog;                           // speed over ground, knots
    enPosAccuracy PosAccuracy;            // position accuracy
    double Latitude;                      // degrees, north positive
    double Longitude;                     // degrees, east positive
    double Cog;                           // course over ground, degrees
    UINT TrueHeading;                     // degrees
    UCHAR TimeStamp_UTCsec;               // UTC second of the report
    UINT Altitude;                        // metres (aircraft)
    UCHAR Name[AIS_NAME_CHARS + 1];       // NUL-terminated
    UCHAR ShipType;                       // type of ship and cargo
    strDimRefPos ShipDimension;           // metres from the reference point
    ULONG IMO;                            // IMO number
    UCHAR CallSign[AIS_CALLSIGN_CHARS + 1];
    UT_DATETIME Eta;                      // estimated time of arrival
    UCHAR Destination[AIS_NAME_CHARS + 1];
    double Draught;                       // metres
    DOUBLE CPA;                           // closest point of approach, nautical miles
    DOUBLE TCPA;                          // time to it, minutes (0 when not closing)
    BOOL validityFlag[LAST_VALFLAG_INDEX]; // by enValFlagIndex
} aisTargetINFO;

// "AIS Alarm for <4294967295>" in the widest language, two bytes a character.
inline constexpr unsigned AIS_ALARM_STRING_BYTES = 64;

// One entry of the target table.
typedef struct tag_ais_DeviceInfo {
    aisTargetINFO aisInfo;         // the decoded target with its CPA and TCPA
    UT_TIMEOFS ReceiveLastTime;    // "IDTM" (seconds) when last heard
    BOOL bAisAlarmActive;          // the collision alarm of this target is raised
    BOOL bAisAlarmCleared;         // the user acknowledged it while active
    char sAlarmString[AIS_ALARM_STRING_BYTES]; // alarm text given to the alarm task
} ais_DeviceInfo;

// The table: targets 0 .. NumOfTargets - 1 in ascending unsigned MMSI
// order, each valid; the entry after the last one is not valid.
typedef struct tag_AISPOOL {
    ais_DeviceInfo TargetStruct[AIS_MAX_TARGETS];
    UINT NumOfTargets;
} AISPOOL;

// What one "VDM" sentence carries.
class AISMessage;
typedef struct tag_aisDataVDM {
    unsigned FragmentCount;  // 1..9
    unsigned FragmentNumber; // 1..9
    unsigned SequentialId;   // 0..9 (0 when empty)
    AISMessage *pMessage;    // the decoded message (owned), or none
    unsigned FillBits;       // 0..5
    U32 Status;              // status of the sentence
    char Channel;            // 'A', 'B', '1', '2' or 0 for none
} aisDataVDM;

typedef struct tag_aisDataABM {
    char Fields[8][64];
} aisDataABM;

typedef struct tag_aisDataBBM {
    char Fields[8][64];
} aisDataBBM;
