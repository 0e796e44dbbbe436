// The kernel clock. Every reading is the monotonic clock; relative readings
// count from the first reading of the process (the origin).
#include "l_clock.h"

#include <atomic>
#include <cerrno>

namespace {

constexpr U64 NANOS_PER_SECOND = 1000000000ULL;

// The origin in nanoseconds of the monotonic clock; 0 until the first reading.
// Two first readings at the same moment agree on one of them (compare-exchange).
std::atomic<U64> s_u64OriginNs{0};

U64 s_u64RawNs(struct timespec *tsptr)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (tsptr != nullptr) {
        *tsptr = ts;
    }
    U64 u64Now = static_cast<U64>(ts.tv_sec) * NANOS_PER_SECOND + static_cast<U64>(ts.tv_nsec);
    U64 u64Expected = 0;
    // The origin is one nanosecond before the first reading, so that it is
    // never 0 (0 means "not set") and the first relative reading is positive.
    s_u64OriginNs.compare_exchange_strong(u64Expected, u64Now - 1, std::memory_order_relaxed);
    return u64Now;
}

// Non-zero while a test holds the relative clock: the held reading.
std::atomic<U64> s_u64HeldNs{0};

U64 s_u64SinceOriginNs()
{
    U64 u64Held = s_u64HeldNs.load(std::memory_order_relaxed);
    if (u64Held != 0) {
        return u64Held;
    }
    U64 u64Now = s_u64RawNs(nullptr);
    return u64Now - s_u64OriginNs.load(std::memory_order_relaxed);
}

void s_vAddNanos(struct timespec *tsptr, U64 u64Nanos)
{
    U64 u64Ns = static_cast<U64>(tsptr->tv_nsec) + u64Nanos;
    tsptr->tv_sec += static_cast<time_t>(u64Ns / NANOS_PER_SECOND);
    tsptr->tv_nsec = static_cast<long>(u64Ns % NANOS_PER_SECOND);
}

} // namespace

void L_CLOCK_vHoldForTest(BOOLEAN bHold)
{
    s_u64HeldNs.store(0);
    if (bHold != FALSE) {
        s_u64HeldNs.store(s_u64SinceOriginNs());
    }
}

void CLOCK_internalGetTimespec(struct timespec *tsptr)
{
    s_u64RawNs(tsptr);
}

U64 L_CLOCK_qwGetTimeInNans()
{
    return s_u64SinceOriginNs();
}

U64 L_CLOCK_qwGetTimeInMicros()
{
    return s_u64SinceOriginNs() / 1000U;
}

U64 L_CLOCK_qwGetTimeInMillis()
{
    return s_u64SinceOriginNs() / 1000000U;
}

U64 L_CLOCK_qwGetTimeInTicks()
{
    return L_CLOCK_qwGetTimeInMillis();
}

void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, TICKS sTicks)
{
    s_u64RawNs(tsptr);
    s_vAddNanos(tsptr, static_cast<U64>(sTicks) * 1000000U);
}

void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, U32 sSecs)
{
    s_u64RawNs(tsptr);
    tsptr->tv_sec += static_cast<time_t>(sSecs);
}

void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, TICKS sStart, TICKS sRecur)
{
    itptr->it_value.tv_sec = static_cast<time_t>(sStart / 1000U);
    itptr->it_value.tv_nsec = static_cast<long>(sStart % 1000U) * 1000000L;
    itptr->it_interval.tv_sec = static_cast<time_t>(sRecur / 1000U);
    itptr->it_interval.tv_nsec = static_cast<long>(sRecur % 1000U) * 1000000L;
}

TICKS L_CLOCK_ScanTimerspec(const struct itimerspec *itptr)
{
    U64 u64Ns = static_cast<U64>(itptr->it_value.tv_sec) * NANOS_PER_SECOND +
                static_cast<U64>(itptr->it_value.tv_nsec);
    return static_cast<TICKS>((u64Ns + 500000U) / 1000000U);
}

void L_CLOCK_Sleep(TICKS sTicks)
{
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(sTicks / 1000U);
    ts.tv_nsec = static_cast<long>(sTicks % 1000U) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
