// Inside the kernel: how a task sleeps on the condition variable of a
// mailbox or a memory partition until what it waits for is there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "l_task.h"

// With lock (on cond's mutex) held: waits until bReady() holds or the
// deadline passes (no deadline: for ever). The calling task is booked
// inactive while it sleeps, and only when it has to sleep. Returns bReady()
// as it is at the end, so a wake that lands on the deadline is not lost.
template <typename READY>
bool L_TASK_bWaitUntil(std::condition_variable &cond, std::unique_lock<std::mutex> &lock,
                       const std::chrono::steady_clock::time_point *pDeadline, READY bReady)
{
    if (bReady()) {
        return true;
    }
    L_TASK_Deactivate();
    bool bResult = true;
    if (pDeadline == nullptr) {
        cond.wait(lock, bReady);
    } else {
        bResult = cond.wait_until(lock, *pDeadline, bReady);
    }
    L_TASK_Activate();
    return bResult;
}
