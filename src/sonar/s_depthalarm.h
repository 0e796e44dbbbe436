// Depth alarms: the shallow alarm of the published depth, raised and cleared
// through the alarm task's mailbox ("TALR"). The states are written by the
// process task (compare) and the alarm task (cancel callbacks), so they are
// atomics.
#pragma once

#include "types.h"

typedef enum tag_DEPTH_SOURCE {
    DEPTH_SOURCE_LOCAL_DEPTH = 0,
    DEPTH_SOURCE_REMOTE_DEPTH = 1,
} DEPTH_SOURCE;

typedef enum tag_DEPTH_ALARM_STATE {
    DEPTH_ALARM_ACTIVE = 0,
    DEPTH_ALARM_MANUALLY_CANCELLED = 1,
    DEPTH_ALARM_CLEARED = 2,
} DEPTH_ALARM_STATE;

void S_DEPTHALARM_vInitDepthAlarms(void);
// A set point of 0 means off.
void S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, const float fCurrentDepth,
                                                       const float fAlarmSetPoint);
void S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE eDepthSource, const float fCurrentDepth,
                                                        const float fShallowAlarmSetPoint,
                                                        const float fDeepAlarmSetPoint);
void vPostDepthAlarmMessage(DEPTH_SOURCE eDepthSource, const DEPTH_ALARM_STATE AlarmState, const char *const *pAlarmMsg);
void vAlarmCancelledCallback(void);
void vRemoteAlarmCancelledCallback(void);
// The state of a source (tests and the readouts).
DEPTH_ALARM_STATE S_DEPTHALARM_eState(DEPTH_SOURCE eDepthSource);
// Back to cleared with no stamp (tests).
void S_DEPTHALARM_vReset(void);
