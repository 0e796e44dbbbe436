// Mutexes ("resources", names RES_...): owned by the thread that locked them
// (every thread, task or not, an owner of its own) and lockable again by it;
// the nesting is counted and every lock is paired with one unlock.
#pragma once

#include "linuxsvc.h"

// Creates the nres resources, all free.
S32 MUTEX_Init();

// Locks, waiting while another task holds it: 0 on the first lock, -lsMUTEX_NESTED when
// the caller held it already (it still owes one unlock more); -lsMUTEX_INVALID bad number.
S32 L_MUTEX_LockWait(RESOURCE res);
// Tries once: -lsMUTEX_BUSY when another task holds it, else as L_MUTEX_LockWait.
[[nodiscard]] S32 L_MUTEX_Lock(RESOURCE res);
// Waits at most the time-out: -lsMUTEX_BUSY when it runs out, else as L_MUTEX_LockWait.
[[nodiscard]] S32 L_MUTEX_LockTime(RESOURCE res, TICKS milliseconds);
// -lsMUTEX_BUSY when the caller does not own it; -lsMUTEX_NESTED while levels remain; 0 when free.
S32 L_MUTEX_Unlock(RESOURCE res);
// The owner's task number (MAINTHREAD: no task), 0 when free; -lsMUTEX_INVALID bad number.
S32 L_MUTEX_GetOwnerTaskID(RESOURCE res);

// Holds a resource for a scope, waiting for it (L_MUTEX_LockWait), and
// releases the level it took when the scope ends.
class L_MUTEX_Hold {
public:
    explicit L_MUTEX_Hold(RESOURCE res) : m_res(res) { (void)L_MUTEX_LockWait(m_res); }
    ~L_MUTEX_Hold() { (void)L_MUTEX_Unlock(m_res); }
    L_MUTEX_Hold(const L_MUTEX_Hold &) = delete;
    L_MUTEX_Hold &operator=(const L_MUTEX_Hold &) = delete;

private:
    RESOURCE m_res;
};

// Prints all resources to the log.
void L_MUTEX_Debug();

// Name of resource 0..nres; otherwise "INVALID".
const char *get_mutex_name(S32 value);
