// The NMEA task: NMEA 0183 input from the GPS receiver and the other
// instruments on serial port 2, the output sentences, and the receiver's
// identification and set-up.
#pragma once

#include "h_database.h"
#include "layer_id.h"
#include "system_state.h"

#include <initializer_list>
#include "linuxsvc.h"
#include "message.h"
#include "nv_types.h"

typedef enum {
    ID_INVALID = 0,
    ID_NETWORK_GPS = 4,
    ID_GATEWAY_ATTACHED_GPS = 5,
    ID_EXTERNAL_GPS = 6,
    ID_INTERNAL_GPS = 7,
    ID_REMOTE_EXTERNAL_GPS = 8,
    ID_REMOTE_INTERNAL_GPS = 9,
    ID_WENDRIX_GPS = 10,
    ID_NMEA2K_GPS = 11,
    ID_EXTERNAL_AIS = 12,
    ID_EXTERNAL_AIS2 = 13,
    ID_AUTO_SELECT = 14,
} GPS_SOURCE_ID;

typedef enum {
    PORT_INDEX_INVALID = -1,
    PORT_INDEX_NETWORK_GPS = 0,
    PORT_INDEX_GATEWAY_GPS = 1,
    PORT_INDEX_EXTERNAL_GPS = 2,
    PORT_INDEX_INTERNAL_GPS = 3,
    PORT_INDEX_REMOTE_EXTERNAL_GPS = 4,
    PORT_INDEX_REMOTE_INTERNAL_GPS = 5,
    PORT_INDEX_EXTERNAL_AIS = 6,
    PORT_INDEX_EXTERNAL_AIS2 = 7,
    PORT_INDEX_MAX = 8,
} PORT_INDEX;

typedef enum {
    NMEA_PORT_TYPE_SERIAL = 0,
    NMEA_PORT_TYPE_NETWORK = 1,
    NMEA_PORT_TYPE_GATEWAY = 2,
    NMEA_PORT_TYPE_NMEA2K = 3,
} NMEA_PORT_TYPE;

typedef enum {
    GPS_TYPE_DISCONNECTED = 0,
    GPS_TYPE_LEGACY = 1,
    GPS_TYPE_UBLOX = 2,
    GPS_TYPE_NAVMAN = 3,
    GPS_TYPE_TESEOII = 4,
    GPS_TYPE_COMPASS = 5,
} GPS_TYPE;

typedef enum {
    NMEA_SENTENCE_RATE_UNKNOWN = 0,
    NMEA_SENTENCE_RATE_DIAG = 1,
    NMEA_SENTENCE_RATE_TEST = 2,
    NMEA_SENTENCE_RATE_CHART = 3,
} NMEA_SENTENCE_RATE;

typedef enum {
    NMEA_STATE_OFFLINE = 0,
    NMEA_STATE_SCAN = 1,
    NMEA_STATE_DETECT = 2,
    NMEA_STATE_IDENT = 3,
    NMEA_STATE_INIT = 4,
    NMEA_STATE_RESET = 5,
    NMEA_STATE_BAUDRATE = 6,
    NMEA_STATE_NAVMAN_SBAS_1 = 7,
    NMEA_STATE_NAVMAN_SBAS_2 = 8,
    NMEA_STATE_NAVMAN_SBAS_3 = 9,
    NMEA_STATE_ONLINE = 10,
} NMEA_STATE;

typedef enum {
    NMEA_RESET_NONE = 0,
    NMEA_RESET_COLD = 1,
    NMEA_RESET_HOT = 2,
    NMEA_RESET_FACTORY = 3,
} NMEA_RESET;

typedef enum {
    NMEA_TALKER_ID_IN = 0,
    NMEA_TALKER_ID_GP = 1,
} NMEA_TALKER_ID_TYPE;

typedef enum {
    WAITING_DOLLAR = 0,
    WAITING_STAR = 1,
    WAITING_CHECKSUM1 = 2,
    WAITING_CHECKSUM2 = 3,
} NMEA_RECEIVE_STATE;

constexpr int NMEA_SENTENCE_MAX = 150;
constexpr int NMEA_SATS_IN_USE = 24;

// Sentence reception of one serial port.
typedef struct tag_RX_PARSE_INFO {
    NMEA_RECEIVE_STATE eReceiveState; // where in a sentence the reader is
    int nCharCount;                   // characters stored in sSentence
    char sSentence[NMEA_SENTENCE_MAX]; // the sentence after its start character, "*hh" and a terminator
    U8 cGivenChecksum;                // from the two hex digits after '*'
    U8 cRunningChecksum;              // XOR of the characters between the start character and '*'
} RX_PARSE_INFO;

// Serial state of a port record.
typedef struct tag_NMEA_SERIAL_INFO {
    U8 u8Port;             // serial port 0-3
    U8 u8BaudRateIndex;    // next entry of the scan table
    U8 u8BaudShiftCounter; // scan steps left at the current rate
    int nBaudRate;         // rate the port runs at
    int nNewBaudRate;      // rate wanted
    QUEUE RxDataQueue;     // the port's receive queue (0 none)
    QUEUE TxDataQueue;     // the port's transmit queue (0 none)
} NMEA_SERIAL_INFO;

// One position or AIS source. Touched only on the NMEA task's thread.
typedef struct tag_NMEA_PORT_INFO {
    NMEA_STATE eState;                  // state of the port machine
    GPS_TYPE eGPSType;                  // what is connected
    NMEA_PORT_TYPE ePortType;           // from the table row
    NMEA_SENTENCE_RATE eSentenceRate;   // sentence set last requested from the receiver
    GPS_SOURCE_ID eSourceID;            // source of this record
    ITEM_PRIORITY GPSWritePriority;     // priority of every database write from this port
    BOOLEAN bDataReceived;              // the reader ran for this port
    BOOLEAN bSentenceReceived;          // a sentence arrived since the flag was cleared
    BOOLEAN bBinaryMsgReceived;         // a binary acknowledgement arrived
    BOOLEAN bConfiguredNavmanSBAS;      // the SBAS steps are done
    BOOLEAN bChannelIsAIS;              // the port also carries AIS sentences
    BOOLEAN bCalculateCOG;              // course over ground is to be computed ("SCCG")
    BOOLEAN bReceivedVELNED;            // a velocity message arrived
    float fLastCOG;                     // last course, degrees
    FOURCHARID fcidGPSStatus;           // key that receives eGPSType (0 none)
    int nDataTimeout;                   // ticks since the last accepted sentence
    int nStateTimeout;                  // ticks in the current state
    int nWarmStarts;                    // restarts without success
    U32 u32PFI;                         // last GGA fix quality
    float fPositionError;               // last estimated position error, metres
    int *pnSatsInUse;                   // satellites of the fix (24 entries, 0 ends), or null
    NMEA_SERIAL_INFO *pSerialInfo;      // serial ports only
    RX_PARSE_INFO *pRxParseInfo;        // serial ports only
    double RMC_Lat, RMC_Lon;            // last RMC position, degrees
    double RMC_pre_Lat, RMC_pre_Lon;    // the one before
} NMEA_PORT_INFO;

typedef struct tag_GPS_DETECT_MSG {
    GENERIC_MESSAGE Header; // CMD_ID_NMEA_GPS_DETECT
    GPS_SOURCE_ID eSourceID;
} GPS_DETECT_MSG;

typedef struct tag_GPS_RATE_MSG {
    GENERIC_MESSAGE Header; // CMD_ID_NMEA_GPS_RATE
    LAYER_ID eView;         // -3: the current view
} GPS_RATE_MSG;

typedef struct tag_GPS_RESET_MSG {
    GENERIC_MESSAGE Header; // CMD_ID_NMEA_GPS_RESET
    GPS_SOURCE_ID eSourceID;
    NMEA_RESET eNMEAReset;
} GPS_RESET_MSG;

// --- Heading compass on the external GPS port
typedef enum {
    COMPASS_TEST_MODE = 1,
    COMPASS_NORMAL_MODE = 2,
    COMPASS_DIAG_MODE = 3,
    COMPASS_ALL_MSG_MODE = 4,
} COMPASS_MODE;

typedef enum {
    TEST_SEND_VERSION = 1,
    TEST_RUN_ZERO_TILT_CAL = 2,
    TEST_RUN_HARD_IRON_CAL = 3,
    TEST_STOP_HARD_IRON_CAL = 4,
    TEST_SEND_CAL_DATA = 5,
} COMPASS_TEST;

typedef enum {
    COMPASS_BAUD_4800 = 4800,
    COMPASS_BAUD_9600 = 9600,
    COMPASS_BAUD_38400 = 38400,
} COMPASS_BAUD;

typedef enum {
    HDG_MSG = 1, // heading output
    PNR_MSG = 2, // pitch-and-roll output
} COMPASS_MSG_TYPE;

typedef struct tag_COMPASS_MSG {
    GENERIC_MESSAGE Header; // CMD_ID_COMPASS_HDG_RATE .. CMD_ID_COMPASS_MODE_CMD
    S32 s32CompassCmd;      // the command's argument
} COMPASS_MSG;

typedef enum {
    GPS_FIXTYPE_UNKNOWN = 0,
    GPS_FIXTYPE_NONE = 1,
    GPS_FIXTYPE_2D = 2,
    GPS_FIXTYPE_3D = 3,
    GPS_FIXTYPE_ENHANCED = 4,
    GPS_FIXTYPE_FIX = 5,
} GPSFixType;

// --- Task and ports
void T_NMEA_vMain();
PORT_INDEX T_NMEA_eGetPortIndex(GPS_SOURCE_ID eSourceID);
// Creates or resets the record of a source; null when it has no port.
NMEA_PORT_INFO *T_NMEA_pInitPortInfo(GPS_SOURCE_ID eSourceID);
void T_NMEA_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// The output's Setup lines: "NMEA 0183 Output" ("SNOE") and the talker ID ("SNTP").
void T_NMEA_vCreateMenus();
BOOLEAN T_NMEA_bColdStart(NMEA_PORT_INFO *pPort);

// --- Reception and parsing
void T_NMEA_vHandleReceive(BOOLEAN bIgnoreInput, NMEA_PORT_INFO *pNMEAPortInfo);
// What one received element did to the sentence being assembled.
typedef enum {
    NMEA_RX_MORE = 0,      // nothing complete yet
    NMEA_RX_CHECKED = 1,   // a sentence with a good checksum is in sSentence
    NMEA_RX_UNCHECKED = 2, // a sentence ended by CR without a checksum
} NMEA_RX_RESULT;
NMEA_RX_RESULT T_NMEA_eReceiveElement(RX_PARSE_INFO *pRx, U16 u16Element);
// One sentence without its start character; the text is cut in place.
void T_NMEA_vParseSentence(char *pSentence, NMEA_PORT_INFO *pNMEAPortInfo);
void T_NMEA_vParseSatelliteDetails(char **ppSentence, int nChannel, NMEA_PORT_INFO *pNMEAPortInfo,
                                   BOOLEAN bGlonass);
// The system state the reader and the output follow ("CCST").
void T_NMEA_vSetSystemState(U32 u32State);
// Whether the state as it stands ("CCST", not this task's copy of it, which
// the notices in its mailbox bring) keeps the task off the external ports:
// the store demonstration, a PC link or a production test. A link writes
// its state under the port's talk lock (U_UART_vLockTalk), so a look under
// that lock sees every conversation begun.
bool T_NMEA_bQuietNow(void);

// --- Position intake and fix readouts
BOOLEAN T_NMEA_bParseLatLon(char **ppSentence, ITEM_PRIORITY GPSSourceWritePriority, double *pf_ParsedLat,
                            double *pf_ParsedLon);
BOOLEAN T_NMEA_bUpdateLatLon(const POSITION *NewPos, U32 TimeOfPos, ITEM_PRIORITY DBWritePriority);
float T_NMEA_fUpdateHeading(BOOLEAN bCOGValid, float fCourseOvrGnd, float fSpeedOvrGnd,
                            ITEM_PRIORITY GPSSourceWritePriority);
GPSFixType T_NMEA_pFixTypeEnum();
const char *const *T_NMEA_pFixTypeFromEnum(GPSFixType eType);
const char *const *T_NMEA_pFixType();
const char *T_NMEA_pGPSSource();

// --- Output
void T_NMEA_vHandleTransmit();
// Finishes "$...*" in place: two upper-case checksum digits, CR, LF, NUL.
// FALSE (nothing written) when the buffer has no '$' ... '*' or no room.
BOOLEAN T_NMEA_bAppendChecksum(char *pcSentence, size_t uSize);
void T_NMEA_vPrintPosition(char *pcOut, size_t uSize, const POSITION *pPos);

// --- Receiver identification and set-up
void T_NMEA_vHandleScanBaudRate(GPS_SOURCE_ID eSourceID, NMEA_SERIAL_INFO *pSerialInfo, int nMinShift,
                                int nMaxShift);
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO *pPort);
void T_NMEA_vChangeBaudRate(int nBaudRate, NMEA_PORT_INFO *pPort);
void T_NMEA_vSetupSentences(NMEA_PORT_INFO *pPort, LAYER_ID eView);
void T_NMEA_vInitializeGPS(NMEA_RESET eReset, NMEA_PORT_INFO *pPort);
void T_NMEA_vTransmitUBloxInitialization(NMEA_RESET eReset, NMEA_PORT_INFO *pPort);
void T_NMEA_vTransmitNavmanInitialization(NMEA_RESET eReset, NMEA_PORT_INFO *pPort);
void T_NMEA_vGlonassOnOff(NMEA_PORT_INFO *pPort, BOOLEAN bOn);
void T_NMEA_vGPSDetected(NMEA_PORT_INFO *pPort);
void T_NMEA_vGPSDetectedByID(GPS_SOURCE_ID eSourceID);
void T_NMEA_vConfigureGPS(LAYER_ID eView);
void T_NMEA_vResetGPS(NMEA_RESET eReset, GPS_SOURCE_ID eSourceID);
U32 T_NMEA_u32GetExternalIPFI();
U32 T_NMEA_u32GetInternalIPFI();
U32 T_NMEA_u32GetGPSType(BOOLEAN bExternal);
U32 T_NMEA_u32GetExternalDataTimeout();
// --- Compass commands: requests to the NMEA task (any task), and their
// handling on the NMEA task. An argument out of range sends nothing.
void T_NMEA_vSetCompassMode(COMPASS_MODE eMode);
void T_NMEA_vSetCompassBaudRate(U32 u32Baud);
void T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eType, int nRateInHz);
void T_NMEA_vRunCompassTest(COMPASS_TEST eTest);
// TRUE when the command was one of the compass commands.
BOOLEAN T_NMEA_bHandleCompassCmd(CMD_ID eCmd, S32 s32Arg);

// Finishes a UBX frame (sync, class, id, length, payload): writes its two
// Fletcher checksum bytes after the payload.
void T_NMEA_vUbxChecksum(U8 *pu8Frame, size_t uLength);
