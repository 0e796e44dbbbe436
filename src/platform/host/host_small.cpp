// The board's small devices on the PC: analog inputs, paddle wheel, buzzer.
#include "host_device.h"
#include "board.h"
#include "host_devices.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

#include <unistd.h>

namespace {

// Samples of a working unit: 12.6 V on the battery input, 19 degrees C on
// both thermistors (readings the battery and temperature tasks convert).
std::atomic<U16> s_au16Adc[3] = {2096, 2304, 2304};

// An analog input: every read returns the current 2-byte sample.
class HostAnalogInput : public HostNodeDevice {
public:
    HostAnalogInput(U32 u32Input, const char *pcBoardPath)
        : HostNodeDevice(pcBoardPath, "analog input"), m_u32Input(u32Input)
    {
    }
    ssize_t nRead(int, void *pvBuffer, std::size_t uCount) override
    {
        if (uCount < sizeof(U16)) {
            return nRefuse(EINVAL);
        }
        const U16 u16Sample = s_au16Adc[m_u32Input].load();
        std::memcpy(pvBuffer, &u16Sample, sizeof u16Sample);
        return sizeof u16Sample;
    }
    ssize_t nWrite(int, const void *, std::size_t) override { return nRefuse(EBADF); }

private:
    const U32 m_u32Input;
};

// The paddle wheel: a running 32-bit pulse count that grows at a settable rate.
class HostPaddleWheel : public HostNodeDevice {
public:
    HostPaddleWheel() : HostNodeDevice(BOARD_DEV_PADDLE_WHEEL, "paddle wheel") {}
    ssize_t nRead(int, void *pvBuffer, std::size_t uCount) override
    {
        if (uCount < sizeof(U32)) {
            return nRefuse(EINVAL);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        vAdvance();
        const U32 u32Count = static_cast<U32>(static_cast<U64>(m_dPulses) & 0xFFFFFFFFu);
        std::memcpy(pvBuffer, &u32Count, sizeof u32Count);
        return sizeof u32Count;
    }
    ssize_t nWrite(int, const void *, std::size_t) override { return nRefuse(EBADF); }
    void vSetRate(double dRate)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        vAdvance();
        m_dRate = std::max(0.0, dRate);
    }
    double dRate()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dRate;
    }

private:
    // Counts the pulses since the last look at the rate then in force.
    void vAdvance()
    {
        const auto now = std::chrono::steady_clock::now();
        m_dPulses += m_dRate * std::chrono::duration<double>(now - m_last).count();
        m_last = now;
    }

    std::mutex m_mutex;     // lock level LOCK_HOST_DEVICE; guards the fields below
    double m_dRate = 0.0;   // pulses per second
    double m_dPulses = 0.0; // pulses since start (fractions kept)
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// The buzzer: each 4-byte write starts a tone at that frequency, closing the
// device stops it. Every start and stop is recorded with its time.
class HostBuzzer : public HostNodeDevice {
public:
    HostBuzzer() : HostNodeDevice(BOARD_DEV_BUZZER, "buzzer") {}
    ssize_t nRead(int, void *, std::size_t) override { return nRefuse(EINVAL); }
    ssize_t nWrite(int nFd, const void *pvBuffer, std::size_t uCount) override
    {
        if (uCount != sizeof(S32)) {
            return nRefuse(EINVAL);
        }
        S32 s32Hertz;
        std::memcpy(&s32Hertz, pvBuffer, sizeof s32Hertz);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sounding.insert(nFd);
        vRecord(HOST_BUZZER_EVENT{HOST_u64Millis(), TRUE, s32Hertz});
        return sizeof s32Hertz;
    }
    int nClose(int nFd) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_sounding.erase(nFd) != 0) {
                vRecord(HOST_BUZZER_EVENT{HOST_u64Millis(), FALSE, 0});
            }
        }
        return ::close(nFd);
    }
    std::vector<HOST_BUZZER_EVENT> vEvents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_events.begin(), m_events.end()};
    }
    void vClear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

private:
    // The record keeps the newest events only: a long run must not grow it for ever.
    static constexpr std::size_t MAX_EVENTS = 1024;
    void vRecord(const HOST_BUZZER_EVENT &event)
    {
        if (m_events.size() == MAX_EVENTS) {
            m_events.pop_front();
        }
        m_events.push_back(event);
    }

    std::mutex m_mutex;                     // lock level LOCK_HOST_DEVICE; guards the fields below
    std::set<int> m_sounding;               // opens that started a tone
    std::deque<HOST_BUZZER_EVENT> m_events; // oldest first
};

HostPaddleWheel *s_pPaddle = nullptr;
HostBuzzer *s_pBuzzer = nullptr;

} // namespace

HostDevice *HOST_pCreateAnalogInput(U32 u32Input, const char *pcBoardPath)
{
    return u32Input < 3 ? new HostAnalogInput(u32Input, pcBoardPath) : nullptr;
}

HostDevice *HOST_pCreatePaddleWheel()
{
    if (s_pPaddle == nullptr) {
        s_pPaddle = new HostPaddleWheel();
    }
    return s_pPaddle;
}

HostDevice *HOST_pCreateBuzzer()
{
    if (s_pBuzzer == nullptr) {
        s_pBuzzer = new HostBuzzer();
    }
    return s_pBuzzer;
}

void HOST_ADC_vSet(U32 u32Input, U16 u16Sample)
{
    if (u32Input < 3) {
        s_au16Adc[u32Input].store(u16Sample);
    }
}

U16 HOST_ADC_u16Get(U32 u32Input)
{
    return u32Input < 3 ? s_au16Adc[u32Input].load() : 0;
}

void HOST_PADDLE_vSetRate(double dPulsesPerSecond)
{
    HOST_pCreatePaddleWheel();
    s_pPaddle->vSetRate(dPulsesPerSecond);
}

double HOST_PADDLE_dRate()
{
    return s_pPaddle != nullptr ? s_pPaddle->dRate() : 0.0;
}

std::vector<HOST_BUZZER_EVENT> HOST_BUZZER_vEvents()
{
    return s_pBuzzer != nullptr ? s_pBuzzer->vEvents() : std::vector<HOST_BUZZER_EVENT>{};
}

void HOST_BUZZER_vClear()
{
    if (s_pBuzzer != nullptr) {
        s_pBuzzer->vClear();
    }
}
