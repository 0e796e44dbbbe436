// Inside the kernel: the mutex and the condition variable of the tables whose
// callers sleep (mailboxes, queues, memory partitions). They are POSIX threads
// objects like the kernel's other locks (semaphores, resources, timers, wake
// records), and waits run on the monotonic clock against the absolute
// deadlines that L_CLOCK_PrepTimeoutTicks and L_CLOCK_PrepTimeoutSeconds make.
//
// Both live as long as the process: they are never destroyed, because a
// thread may still hold or wait on one while the process ends.
#pragma once

#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <mutex>

#include "linuxsvc.h"

// A plain mutex (default kind); std::lock_guard and std::unique_lock take it.
class L_LOCK {
public:
    L_LOCK() = default;
    L_LOCK(const L_LOCK &) = delete;
    L_LOCK &operator=(const L_LOCK &) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    void unlock() { pthread_mutex_unlock(&m_mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_mutex) == 0; }

private:
    friend class L_COND;
    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
};

// A condition variable on the monotonic clock.
class L_COND {
public:
    L_COND()
    {
        pthread_condattr_t attr;
        pthread_condattr_init(&attr);
        pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
        pthread_cond_init(&m_cond, &attr);
        pthread_condattr_destroy(&attr);
    }
    L_COND(const L_COND &) = delete;
    L_COND &operator=(const L_COND &) = delete;

    // With lock held: sleeps until woken (or woken spuriously).
    void vWait(std::unique_lock<L_LOCK> &lock) { pthread_cond_wait(&m_cond, &lock.mutex()->m_mutex); }
    // The same until the deadline; FALSE when it passed.
    bool bWaitUntil(std::unique_lock<L_LOCK> &lock, const struct timespec &deadline)
    {
        return pthread_cond_timedwait(&m_cond, &lock.mutex()->m_mutex, &deadline) != ETIMEDOUT;
    }
    void vWakeOne() { pthread_cond_signal(&m_cond); }
    void vWakeAll() { pthread_cond_broadcast(&m_cond); }

private:
    pthread_cond_t m_cond;
};

// Absolute deadlines on the monotonic clock, as the waits take them.
inline struct timespec L_LOCK_tsDeadlineTicks(TICKS milliseconds)
{
    struct timespec deadline;
    L_CLOCK_PrepTimeoutTicks(&deadline, milliseconds);
    return deadline;
}

inline struct timespec L_LOCK_tsDeadlineSeconds(U32 seconds)
{
    struct timespec deadline;
    L_CLOCK_PrepTimeoutSeconds(&deadline, seconds);
    return deadline;
}
