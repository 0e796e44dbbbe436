// State of the NMEA task shared by its modules (reception, position intake,
// output, receiver set-up). Every field here is touched only on the NMEA
// task's thread (tests drive the modules from one thread too).
#pragma once

#include "t_nmea.h"
#include "t_nmea_ais.h"

constexpr int NMEA_SERIAL_PORTS = 3;
// Seconds a received value stays valid after the sentence that brought it.
constexpr U32 NMEA_TIMEOUT_S = 4;

typedef struct tag_PORT_SCAN_STATUS {
    BOOLEAN bLocked;       // the port's rate is settled; the scan leaves it alone
    BOOLEAN bTimedOutLock; // cleared with bLocked, read by nothing
} PORT_SCAN_STATUS;

struct NMEA_MODULE_STATE {
    U32 u32SystemState = 0;                            // copy of "CCST"
    BOOLEAN bIgnoreInput = TRUE;                       // received bytes are thrown away
    BOOLEAN bNmeaOutOn = FALSE;                        // copy of "SNOE"
    U32 eNmeaTalkerId = NMEA_TALKER_ID_IN;             // copy of "SNTP"
    U32 u32DataBoxOption = 0;                          // copy of "SDBO"
    S32 s32AcquisitionPeriod = 0;                      // tick count-down of the GPS search
    BOOLEAN bPortScanTimeOut = FALSE;                  // the search has ended
    BOOLEAN bGPSDetected = FALSE;                      // a receiver was detected since start
    BOOLEAN bExtGPSConnected = FALSE;                  // the external GPS was detected
    BOOLEAN bAlreadyDisconnected = TRUE;               // the compass counts as disconnected
    BOOLEAN bCompassIdentified = FALSE;                // a compass reply was seen
    BOOLEAN bCompassMenusOn = FALSE;                   // compass menus are registered
    BOOLEAN bAisSeen = FALSE;                          // the first AIS sentence was handled
    BOOLEAN bCompassCalibrating = FALSE;               // the calibration started from the menu runs
    NMEA_PORT_INFO *apPortInfo[PORT_INDEX_MAX] = {};   // records by port index (never freed)
    PORT_SCAN_STATUS aPortStatus[NMEA_SERIAL_PORTS] = {};
    U32 u32LastInitMs = 0;                             // time of the last initialisation request
    BOOLEAN bInitDone = FALSE;                         // an initialisation request was carried out
    float fMagDeviation = 0.0f;                        // deviation of the last HDG received
    char cMagDevDirection = 0;                         // its direction, 'E' or 'W' (0 none yet)
    U32 u32LastCollisionMs = 0;                        // time of the last AIS collision pass
    BOOLEAN bCollisionPassRun = FALSE;                 // a collision pass has run since start
};

// The AIS collision pass, with RES_AIS_DATA held by the caller; notes its time.
void T_NMEA_vCollisionPassLocked();

NMEA_MODULE_STATE &T_NMEA_State();

// Sends text or bytes on the record's serial port.
void T_NMEA_vSendBytes(const NMEA_PORT_INFO *pPort, const U8 *pu8Data, size_t uLength);
// Finishes "...*XX" or "...*" with its checksum and sends it.
void T_NMEA_vSendSentence(const NMEA_PORT_INFO *pPort, const char *pcSentence);
// Waits until the port's transmit queue is empty (100 ms polls), then 100 ms.
void T_NMEA_vWaitTransmitted(const NMEA_PORT_INFO *pPort);
// Pause of the NMEA task between receiver commands.
void T_NMEA_vPause(U32 u32Ms);
void T_NMEA_vLockBaud(U8 u8Port);
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO *pSerial, const NMEA_PORT_INFO *pPort);
void T_NMEA_vNavmanEnableSBAS(const NMEA_PORT_INFO *pPort);
void T_NMEA_vNavmanSwitchToNMEA(const NMEA_PORT_INFO *pPort);
void T_NMEA_vSetupNavmanSentences(NMEA_PORT_INFO *pPort, NMEA_SENTENCE_RATE eRate);
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO *pPort, NMEA_SENTENCE_RATE eRate);

// Peers built by other areas (minimal stand-ins until they land).
void T_NAV_vSetupAISMenuItems();
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView);
// Told that the AIS target with that MMSI left table index nIndex; called
// inside RES_AIS_DATA, so it takes no lock.
void T_NAV_vDeleteTargetListIndex(ULONG nMMSI, int nIndex);
// The key of a satellite channel (1 to 20): "ISA1" .. "ISAK", "ISB1" .. for GLONASS.
FOURCHARID T_NMEA_fcidSatelliteChannel(int nChannel, bool bGlonass);
void T_NMEA_vUpdateNavCompassMenus();
// In super-user mode ("SMSU"): the heading-rate setting "CHDR" with its
// slider, and the compass calibration line. Called when a compass is first
// identified.
void T_NMEA_vRegisterCompassSuperUserItems();
// Menu actions of the calibration line (menu task).
void T_NMEA_vCompassCalibrationStart();
void T_NMEA_vCompassCalibrationStop();
