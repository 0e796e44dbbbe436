// Inside the kernel: how a task sleeps on the condition variable of a
// mailbox or a memory partition until what it waits for is there.
#pragma once

#include <ctime>

#include "l_lock.h"
#include "l_task.h"

// With lock (on cond's mutex) held: waits until bReady() holds or the
// deadline passes (no deadline: for ever). The calling task is booked
// inactive while it sleeps, and only when it has to sleep. Returns bReady()
// as it is at the end, so a wake that lands on the deadline is not lost.
template <typename READY>
bool L_TASK_bWaitUntil(L_COND &cond, std::unique_lock<L_LOCK> &lock, const struct timespec *pDeadline, READY bReady)
{
    if (bReady()) {
        return true;
    }
    L_TASK_Deactivate();
    bool bTimedOut = false;
    while (!bReady() && !bTimedOut) {
        if (pDeadline == nullptr) {
            cond.vWait(lock);
        } else {
            bTimedOut = !cond.bWaitUntil(lock, *pDeadline);
        }
    }
    L_TASK_Activate();
    return bReady();
}
