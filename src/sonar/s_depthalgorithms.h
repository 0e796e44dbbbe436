// The bottom trackers: the 2018 tracker of beams 0 and 1 (leading-edge
// refinement, median filter, return patterns) and the window tracker of
// beams 2 to 4 (window, speed limit, second-return test). Process task only.
#pragma once

#include "s_depth.h"

U8 S_DEPTH_u8DepthAlgorithmsWindowTest2018(TARGETCANDIDATE *pCandidates, PING_DESCRIPTOR *pPing,
                                           const U32 u32Candidates, BottomTracker2018 *pbottomTrackerData);
U32 S_DEPTH_u32MedianFilt(U32 u32NewPeakIndex, BottomTracker2018 *pbottomTrackerData);
U32 S_DEPTH_u32MedianFind(BottomTracker2018 *pbottomTrackerData);
U32 S_DEPTH_u32RefinePeakLocation(TARGETCANDIDATE *pCandidates, PING_DESCRIPTOR *pPing, U8 u8SelectedCandidateIndex);
S32 S_DEPTH_s32FindMultiReturnPattern(TARGETCANDIDATE *pCandidates, U32 u32Candidates, S32 s32RefIndex,
                                      U32 u32LastPeakIndex);
void S_DEPTH_vDecraseLockCount(PING_DESCRIPTOR *pPing, BOOLEAN bGraceful);
U8 S_DEPTHALGORITHMS_u8WindowTest(TARGETCANDIDATE *pCandidates, const U32 u32Candidates,
                                  const U32 u32SamplePeriodMicroseconds, BOTTOMTRACKER *pBottomTrackerInfo,
                                  BOOLEAN bUsePeak, U32 u32TimeStampMs, BOOLEAN bUseEnenergyAboveThreshold);
U8 S_DEPTHALGORITHMS_u8SecondReturnTest(TARGETCANDIDATE *pCandidates, const U32 u32Candidates,
                                        const U32 u32SamplePeriodMicroseconds, BOTTOMTRACKER *pBottomTrackerInfo,
                                        BOOLEAN bUseModifiedSecondReturnTest, BOOLEAN bUsePeak);
