// What the sonar tests share: a clean start for every case.
#pragma once

#include <vector>

#include "t_n_ping_internal.h"

namespace sonar_test {

// Fresh database, shared ping state, transducer and ping-task state, empty
// mailboxes of the ping and process tasks, no recorded sleeps.
void vFreshUnit();
// Applies the change notices waiting in the ping task's mailbox, as its loop
// would; the number applied.
int nApplyNotices();
// The ping messages sent to the process task since the last call; each
// descriptor is put back into the pool.
std::vector<PING_DESCRIPTOR *> vTakeHandedOver();
// Sleeps the ping code asked for, in microseconds (none really happens).
std::vector<U32> &vSleeps();

} // namespace sonar_test
