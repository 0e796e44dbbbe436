// The ping task: the one task that makes the sonar transmit. It owns twelve
// ping descriptors that circulate between it and the process task through
// queue Q_PING, the list of beams the current view wants, and private copies
// of the sonar settings.
#pragma once

#include "beam.h"
#include "datadict.h"
#include "message.h"
#include "s_fishid.h"
#include "types.h"

inline constexpr U32 PING_DESCRIPTOR_COUNT = 12;
inline constexpr U32 PING_SAMPLE_BUFFER_BYTES = 89000;
inline constexpr U32 PING_LIST_ENTRIES = 10;

typedef struct tag_SONAR_PING_LOCATION {
    BOOLEAN bPositionValid; // both coordinates were fresh
    S32 s32LongitudeMM;     // Mercator metres
    S32 s32LatitudeMM;      // Mercator metres
} SONAR_PING_LOCATION;

// One ping. Owned by the ping task from the moment it takes the pointer out
// of Q_PING until it sends the PING_MESSAGE, then by the process task until
// it puts the pointer back. Fields a ping does not write keep their values.
typedef struct tag_PING_DESCRIPTOR {
    BEAM Beam;                        // 0 low, 1 200 kHz, 2/3 side left/right, 4 fourth channel; 255 bad
    U8 u8AdcChannel;                  // coprocessor channel
    U8 u8TransmitCycles;              // capped at 255
    U8 u8TransmitPower;               // TXPOWER
    U32 u32NumberOfSamples;           // valid bytes of pu8RawSonarData, at most 89,000
    U8 *pu8RawSonarData;              // 89,000 bytes, one amplitude per sample period
    U8 *pu8TvgdData;                  // 89,000 bytes, the process task's gain-corrected copy
    BOOLEAN bSimulated;               // made by the scene generator
    U32 u32SamplePeriodMicroSeconds;  // 26 for the coprocessor
    U16 u16MilliSecondsBetweenPings;
    U16 u16MilliSecondsBeforeNextPing;
    FISH_TARGET_LIST SimulatedFishList; // fish the simulated source placed
    SONAR_PING_LOCATION Location;     // where the boat was
    float fDepthMetres;               // simulated depth, or the depth the process task found
    float fDepthOffsetFeet;
    U8 u8NoiseLevel;                  // mean of the noise samples
    U8 u8PeakNoiseLevel;              // largest noise sample
    U8 u8Transducer;                  // transducer id in use
    U32 u32TransmitFrequencyHertz;
    U32 u32TimeStampMilliSeconds;     // free-running millisecond timer at the ping
    U8 u8BandwidthControl;            // receive bandwidth code
    U32 u32PingIndex;
    BOOLEAN bReversePing;
    U32 u32PPIPositionInfo;
} PING_DESCRIPTOR;

// To the process task (M_PROCESS, priority 3, no acknowledgement).
typedef struct tag_PING_MESSAGE {
    GENERIC_MESSAGE Header;              // Cmd = CMD_ID_SONAR_PROCESS_PING
    PING_DESCRIPTOR *pReturnDescriptor;  // the filled descriptor
} PING_MESSAGE;

// The task body.
void T_N_PING_vMain();

// The ping list, guarded by RES_PINGLIST (recursive: callers may hold it).
BOOLEAN T_N_PING_bAddBeamToPingList(BEAM Beam, BOOLEAN bFromNetwork);
void T_N_PING_vClearPingList(BOOLEAN bFromNetwork);
// Copies the list out under RES_PINGLIST; returns its size.
U8 T_N_PING_u8GetPingList(BEAM *pBeams, U8 u8Room);

void T_N_PING_vSonarStandbyMode(BOOLEAN bOn);
void T_N_PING_vSendString(const char *pcText);
void T_N_PING_vSetSideBeamRange();
void T_N_PING_vRecordPlayback();

// Settings (the ping task's copies).
void T_N_PING_vSetVozirSettings(U32 *pu32StartHigh, U32 *pu32EndHigh, U32 *pu32StartLow, U32 *pu32EndLow);
U32 T_N_PING_u32GetVozirHighFreqLowerLimit();
U32 T_N_PING_u32GetVozirHighFreqUpperLimit();
// What chooses a transducer's 2-D DODID high band: the transducer, and for
// the wide ones the cone angle ("SICA") and the rejection step ("SICR").
struct T_N_PING_HIGH_BAND_OF {
    U32 u32Transducer;            // transducer id ("SSTS")
    U32 u32ConeAngle;             // "SICA"
    U32 u32InterferenceRejection; // "SICR", 0 off
};
// That band in kHz, both 0 for a transducer without one. The answer of the
// two queries above, for values other than the ping task's copies.
void T_N_PING_vHighBandOf(const T_N_PING_HIGH_BAND_OF &of, U32 *pu32Lower, U32 *pu32Upper);
// Whether the transducer's high band is the cone angle's ice band, which the
// ping task writes into "SCHL" and "SCHU" at every start (the wide-beam
// transducers, and 27 in ice fishing).
BOOLEAN T_N_PING_bHighBandFromConeAngle(U32 u32Transducer, BOOLEAN bIce);
U32 T_N_PING_u32ModifyLimits(FOURCHARID fcid, U32 u32Value);

// Depth to ping.
BOOLEAN T_N_PING_bAutoDepthRange(float fLowerDepthSetting, UNIT_TYPE DepthUnits);
BOOLEAN T_N_PING_bIsBeamUsed(BEAM Beam, U32 u32CurrentView, float fDepthToPing);
void T_N_PING_vModifyPingDepth(float *pfDepthToPing, float *pfDepthToListen);
