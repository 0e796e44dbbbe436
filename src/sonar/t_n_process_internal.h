// What the process task's files share: the settings copies and work buffers
// of the per-ping chain. All of it belongs to the process task's thread,
// except where a field says otherwise.
#pragma once

#include "h_database.h"
#include "t_n_process.h"

inline constexpr U32 PROCESS_BUFFER_BYTES = 89000;

// Settings copies (written by the change notices).
extern BOOLEAN s_bSonarEnabled;
extern U32 s_u32SystemState;
extern U32 db_u32WaterType;
extern U32 db_u32FishSensitivity;
extern float db_fDepthAlarm;
extern S32 s_s32SelectImagingTvgView;
extern BOOLEAN s_bProcessSelectTvgView;
extern BOOLEAN s_bExpAverageSelect;
extern U32 s_u32ExpAverageFactor;
extern BOOLEAN s_bJiggingModeOn;
extern U32 s_u32DigitalDepthSource;
extern U32 s_BeamSelected;
extern float s_fLowerDepth;
extern S32 s_CurrentView;
extern float s_fProcessCurrentDepth;
extern BOOLEAN bNoiseTooHighFlag[6];
extern BEAM_DEPTH_HISTORY BeamDepthHistory;
// Second TVG output of the 2-D beams; scratch of the water-column boost.
extern U8 s_u8TmpTvgData[PROCESS_BUFFER_BYTES];

// The accumulators (t_n_process_acc.cpp).
void vInitializeAccumulators();
void vPlaceInAccumulator(BEAM Beam, const PING_DESCRIPTOR *pReturn, const U8 *pu8Data,
                         const FISH_TARGET_LIST *pFishTargetList);
void vOverwriteAccumulator(BEAM Beam, const PING_DESCRIPTOR *pReturn);

// Depth choice (t_n_process_depth.cpp).
float fSelectBestDepth();
void T_N_PROCESS_vResetDepthChoice();

// Water-column boost (t_n_process_boost.cpp).
BOOLEAN bWaterColBoost(PING_DESCRIPTOR *pReturn, U8 *pu8TvgdData, S32 s32Level);
U32 u32RefineDepthEstimate2(const U8 *pDataByte, U32 nBytesinLine, U32 u32WCTopOfBottom);

// The per-ping chain and the column pacing (t_n_process.cpp), reachable
// here for the tests and the benchmark.
void vProcessRawSonar(PING_DESCRIPTOR *pReturn);
void vAddNewColumns(BEAM Beam, U8 u8Transducer);
// The ping task has its own steps of these names; these are the process task's.
namespace process {
void vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults);
void vHandleNewData(const MESSAGE_NEW_DATA *pNotice);
} // namespace process
// Whole task state back to its start values (tests).
void T_N_PROCESS_vResetState();

// d metres in samples of the given period, and in 26 us samples.
U32 T_N_PROCESS_u32MetresToSamples(float fMetres, U32 u32Period);
U32 T_N_PROCESS_u32MetresTo26usSamples(float fMetres);
