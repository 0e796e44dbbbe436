// Shared by the sensor-task tests: the database writes a hardware layer makes,
// the notices a task's mailbox received, and the alarms it sent.
#pragma once

#include <vector>

#include "datadict.h"
#include "h_database.h"
#include "t_alarm.h"

namespace sensor_test {

// Writes a raw reading as the hardware layer does (P_NORMAL, 2 s time-out).
void Raw(FOURCHARID fcid, U32 u32Raw);

// Hands every message waiting in the mailbox to the handler and disposes of it.
void Serve(MBOX mbox, void (*pfnHandle)(GENERIC_MESSAGE *));

// An alarm message the alarm mailbox received: set (true) or clear, its slot.
struct ALARM_SENT {
    bool bSet;
    ALARM_PRIORITY ePriority;
    bool operator==(const ALARM_SENT &o) const { return bSet == o.bSet && ePriority == o.ePriority; }
};
std::vector<ALARM_SENT> Alarms(MBOX mbox);

// Empties the mailbox.
void Flush(MBOX mbox);

float FetchFloat(const char (&acKey)[5]);
S32 FetchS32(const char (&acKey)[5]);
bool IsValid(const char (&acKey)[5]);

} // namespace sensor_test
