// What the ping task's files share: the settings copies, the task state,
// the ping routines and the hand-over. Everything here is touched on the
// ping task's thread only, unless a field says otherwise.
#pragma once

#include <atomic>

#include "h_database.h"
#include "l_utils.h"
#include "s_coproc.h"
#include "s_demultiplex.h"
#include "t_n_ping.h"

typedef struct tag_ImagingInfo {
    U32 u32Imaging262kHzLowLimit, u32Imaging262kHzUpperLimit;   // kHz
    U32 u32Imaging455kHzLowLimit, u32Imaging455kHzUpperLimit;   // kHz
    U32 u32Imaging800kHzLowLimit, u32Imaging800kHzUpperLimit;   // kHz
    U32 u32Imaging1200kHzLowLimit, u32Imaging1200kHzUpperLimit; // kHz (stored as MHz floats)
    BOOLEAN bLocalVozirOn;  // the channel's DODID is on
    BOOLEAN bSourceVozirOn; // a networked source's DODID; never set here
} ImagingInfo;

typedef struct tag_VozirInfo {
    U32 u32VozirType;                                            // "SCFT"
    U32 u32LowFreqLowLimit, u32LowFreqUpperLimit;                // "SCLL", "SCLU"
    U32 u32MedFreqLowLimit, u32MedFreqUpperLimit;                // "SCML", "SCMU"
    U32 u32HighFreqLowLimit, u32HighFreqUpperLimit;              // "SCHL", "SCHU"
    U32 u32High455FreqLowLimit, u32High455FreqUpperLimit;        // "SCTL", "SCTU"
    U32 u32VozirGain;                                            // "SSCG"
    BOOLEAN bLocalVozirOn;                                       // "SCFE"
    BOOLEAN bSourceVozirOn;                                      // never set here
    ImagingInfo ImagingDI;                                       // down-looking imaging
    ImagingInfo ImagingSI;                                       // side-looking imaging
} VozirInfo;

// The ping task's copies of its settings (written by vHandleNewData).
typedef struct tag_PING_SETTINGS {
    BOOLEAN bSonarEnabled;          // "SSEN"
    float fMaximumDepthToPing;      // "SSMD", metres; 0 = the transducer's range
    U32 u32TransmitCycles;          // "SSTC", 0 automatic
    U32 u32TransmitPower;           // "SSTP", 0 automatic
    U32 unitsDepth;                 // "SUDP", UNIT_TYPE
    U32 u32TransducerSelect;        // "SSTS"
    BOOLEAN bJiggingModeOn;         // "SJIG"
    BOOLEAN bSelectTvgView;         // "STVG"
    S32 s32SelectImagingTvgView;    // "SISF"
    BOOLEAN bFlasherICEOn;          // "SICE"
    U32 eInterferenceRejection;     // "SICR"
    U32 eConeAngleSelection;        // "SICA"
    U32 u32MaxDI;                   // "SMDI"
    BOOLEAN bSIBackgroundPinging;   // "SSIA"
    U32 u32SIOrientation;           // "SSIO"
    U32 u32WaterType;               // "SSWA"
    U32 u32DelayAfterLFBeamMS;      // "SLFD"
    U32 u32NoiseFilterMenu;         // "SSNF"
    U32 u32NoiseFilterValue;        // code derived from "SSNF"
    BOOLEAN bAutoDepthRange;        // from "SSLD"
    BOOLEAN bICEModeChanged;        // "CSIC": ends the task
    BOOLEAN bSingleChannelPing;     // derived from the transducer
    VozirInfo Vozir;                // DODID limits
} PING_SETTINGS;

typedef struct tag_PING_TASK_STATE {
    BOOLEAN bSystemPinging;        // the system state allows pinging
    BOOLEAN bSimulateCoprocessor;  // pings come from the playback files
    BOOLEAN bBurnInMode;           // state is STATE_BURN_IN
    BOOLEAN bStopped;              // CMD_ID_SHUTDOWN received
    std::atomic<BOOLEAN> bInStandByMode; // written by the display task
} PING_TASK_STATE;

// The key of a four-character name known only at run time.
constexpr FOURCHARID T_N_PING_Key(const char *pc)
{
    return static_cast<FOURCHARID>(static_cast<U8>(pc[0])) | static_cast<FOURCHARID>(static_cast<U8>(pc[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(pc[2])) << 16 | static_cast<FOURCHARID>(static_cast<U8>(pc[3])) << 24;
}

extern PING_SETTINGS g_PingSettings;
extern PING_TASK_STATE g_PingTask;

// The descriptor pool.
void T_N_PING_vInitialisePingDescriptorQueue();
PING_DESCRIPTOR *T_N_PING_pTakeDescriptor();          // waits for one
void T_N_PING_vReturnDescriptor(PING_DESCRIPTOR *pDesc);
void T_N_PING_vHandOver(PING_DESCRIPTOR *pDesc);      // PING_MESSAGE to the process task

// Settings.
void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
void vHandleNewData(const MESSAGE_NEW_DATA *pNotice);
U8 u8FetchBandwidth(BEAM beam);
U8 u8FetchDIBandwidth(BEAM beam, U32 u32FrequencyHertz);
U32 T_N_PING_u32NoiseFilterCode(U32 u32Menu);
U32 T_N_PING_u32ConeAngleFrequency();
BOOLEAN T_N_PING_bIceOperation();
BOOLEAN T_N_PING_bUsingVozirLowFreq();

// The pings: one ping of the kind the transducer calls for.
void T_N_PING_vDispatchPing();
void vPerformNullPing();
void vPerformAltDownPing();
void vPerformSideScanPing();
void vPerformDIPing();
void vPerformZentaImagingPing();
float fLocalFindDepthToPing(float *pfDepthToListen);
U32 T_N_PING_u32SampleCount(float fListenMetres);
void vConvertSideScanTxSequenceToPingDescriptor(const TX_SEQUENCE *pSequence, PING_DESCRIPTOR *pDesc,
                                                U32 u32BlockTransducer);
void vGetCurrentPosition(PING_DESCRIPTOR *pDesc);
void T_N_PING_vNoiseStatistics(const U8 *pu8Noise, PING_DESCRIPTOR *pDesc);

// How a ping routine receives: the frame conversion and the rules in which
// the routines differ.
typedef struct tag_PING_RECEIVE {
    void (*pfConvert)(const TX_SEQUENCE *pSequence, PING_DESCRIPTOR *pDesc, U32 u32BlockTransducer);
    bool bRejectTxFail;        // a frame reporting a transmit failure is not handed over
    bool bSwapSides;           // "SSIO" = 1 swaps played-back side beams
    bool bDropSimulatedFourth; // a played-back beam-4 ping goes back unsent
    bool bSleeper;             // the "sleeper" option delays a played-back ping
    bool bIceFixedNoise;       // in ice operation the noise figures are 20
    U8 u8ListSize;             // ping-list snapshot
    S8 s8Sequences;            // sequences of the block in use
    U32 u32BlockTransducer;    // the transducer the block was built for
    BOOLEAN *pbTxFail;         // out: the frame's transmit-failure flag
} PING_RECEIVE;

// Position and time stamp, then one frame (or one played-back record) into
// the descriptor, and the hand-over. FALSE when the descriptor went back.
BOOLEAN T_N_PING_bReceive(PING_DESCRIPTOR *pDesc, const PING_RECEIVE &rx);
BOOLEAN T_N_PING_bPlayBack(PING_DESCRIPTOR *pDesc, const PING_RECEIVE &rx);
void T_N_PING_vResetImagingState();

// Reads one coprocessor frame into the transfer buffer; the bytes read.
S32 T_N_PING_s32ReceiveFrame();
// The last frame conversion found a bad ping; the next check rebuilds.
extern BOOLEAN s_bBadPing;

// Waits, in microseconds: usleep in the unit, a recorder in tests.
typedef void (*T_N_PING_SLEEP)(U32 u32MicroSeconds);
void T_N_PING_vSetSleep(T_N_PING_SLEEP pfSleep);
void T_N_PING_vSleep(U32 u32MicroSeconds);

// Back to the state of a fresh task: the pings' saved values and counters
// (tests, and a task restart).
void T_N_PING_vResetPingState();
