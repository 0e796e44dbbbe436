// The keypad "/dev/input/event6" on the PC: Linux input events, fed from the
// control channel.
//
// Like an evdev device every open gets its own stream of events: each open
// is the read end of a pipe, and an injected key goes to every open pipe as
// one key event followed by one sync event (struct input_event in the
// host's own layout, since the driver reads sizeof(struct input_event)).
// A tap goes as the presses, a sync, the releases and a sync in one write,
// so that a reader finds the release as soon as it finds the press.
#include "host_device.h"
#include "board.h"
#include "host_devices.h"

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr std::size_t MAX_TAP_KEYS = HOST_KEYPAD_MAX_TAP_KEYS;
static_assert((2 * MAX_TAP_KEYS + 2) * sizeof(input_event) <= PIPE_BUF, "a tap is one atomic pipe write");

struct KEY_NAME {
    const char *pcName;
    U16 u16Code;
};

// The board keypad's codes (the keypad driver maps them to its switches).
constexpr KEY_NAME s_keyNames[] = {
    {"power", 46}, {"menu", 50}, {"exit", 30}, {"view", 28},
    {"north", 105}, {"up", 105}, {"south", 108}, {"down", 108},
    {"west", 23}, {"left", 23}, {"east", 49}, {"right", 49},
};

class HostKeypad : public HostNodeDevice {
public:
    HostKeypad() : HostNodeDevice(BOARD_DEV_KEYPAD, "keypad") {}

    // Each open is a pipe of its own, which every injected event reaches.
    int nOpen(const std::string &sHostPath, int nFlags) override
    {
        // The stand-in file must be there, as the device node must on the board.
        int nNode = HostNodeDevice::nOpen(sHostPath, nFlags);
        if (nNode < 0) {
            return -1;
        }
        ::close(nNode);
        int anPipe[2];
        if (::pipe2(anPipe, O_CLOEXEC) != 0) {
            return -1;
        }
        if ((nFlags & O_NONBLOCK) != 0) {
            ::fcntl(anPipe[0], F_SETFL, O_NONBLOCK);
        }
        // A reader that stops reading must not block the control channel.
        ::fcntl(anPipe[1], F_SETFL, O_NONBLOCK);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_readers[anPipe[0]] = anPipe[1];
        return anPipe[0];
    }

    ssize_t nWrite(int, const void *, std::size_t) override { return nRefuse(EBADF); }

    int nClose(int nFd) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_readers.find(nFd);
            if (it != m_readers.end()) {
                ::close(it->second);
                m_readers.erase(it);
            }
        }
        return ::close(nFd);
    }

    U32 u32Inject(U16 u16Code, S32 s32Value)
    {
        input_event aEvents[2];
        std::size_t uCount = 0;
        s_vAdd(aEvents, &uCount, EV_KEY, u16Code, s32Value);
        s_vAdd(aEvents, &uCount, EV_SYN, SYN_REPORT, 0);
        return u32Deliver(aEvents, uCount);
    }

    U32 u32Tap(const std::vector<U16> &vCodes)
    {
        if (vCodes.empty() || vCodes.size() > MAX_TAP_KEYS) {
            return 0;
        }
        input_event aEvents[2 * MAX_TAP_KEYS + 2];
        std::size_t uCount = 0;
        for (U16 u16Code : vCodes) {
            s_vAdd(aEvents, &uCount, EV_KEY, u16Code, 1);
        }
        s_vAdd(aEvents, &uCount, EV_SYN, SYN_REPORT, 0);
        for (auto it = vCodes.rbegin(); it != vCodes.rend(); ++it) {
            s_vAdd(aEvents, &uCount, EV_KEY, *it, 0);
        }
        s_vAdd(aEvents, &uCount, EV_SYN, SYN_REPORT, 0);
        return u32Deliver(aEvents, uCount);
    }

private:
    static void s_vAdd(input_event *pEvents, std::size_t *puCount, U16 u16Type, U16 u16Code, S32 s32Value)
    {
        input_event &event = pEvents[(*puCount)++];
        std::memset(&event, 0, sizeof event);
        timeval now;
        ::gettimeofday(&now, nullptr);
        event.input_event_sec = now.tv_sec;
        event.input_event_usec = now.tv_usec;
        event.type = u16Type;
        event.code = u16Code;
        event.value = s32Value;
    }

    // The events to every reader, each reader's share in one write: a pipe
    // write of at most PIPE_BUF bytes is atomic, so no reader finds a part.
    U32 u32Deliver(const input_event *pEvents, std::size_t uCount)
    {
        const std::size_t uBytes = uCount * sizeof(input_event);
        U32 u32Reached = 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &reader : m_readers) {
            if (::write(reader.second, pEvents, uBytes) == static_cast<ssize_t>(uBytes)) {
                ++u32Reached;
            }
        }
        return u32Reached;
    }

    std::mutex m_mutex;           // lock level LOCK_HOST_DEVICE; guards m_readers
    std::map<int, int> m_readers; // read end handed out -> write end kept here
};

HostKeypad *s_pKeypad = nullptr;

} // namespace

HostDevice *HOST_pCreateKeypad()
{
    if (s_pKeypad == nullptr) {
        s_pKeypad = new HostKeypad();
    }
    return s_pKeypad;
}

BOOLEAN HOST_KEYPAD_bKeyCode(const std::string &sName, U16 *pu16Code)
{
    for (const KEY_NAME &key : s_keyNames) {
        if (sName == key.pcName) {
            *pu16Code = key.u16Code;
            return TRUE;
        }
    }
    if (!sName.empty() && sName.size() <= 3 && sName.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long ulCode = std::strtoul(sName.c_str(), nullptr, 10);
        if (ulCode <= KEY_MAX) {
            *pu16Code = static_cast<U16>(ulCode);
            return TRUE;
        }
    }
    return FALSE;
}

U32 HOST_KEYPAD_u32Inject(U16 u16Code, S32 s32Value)
{
    return s_pKeypad != nullptr ? s_pKeypad->u32Inject(u16Code, s32Value) : 0;
}

U32 HOST_KEYPAD_u32Tap(const std::vector<U16> &vCodes)
{
    return s_pKeypad != nullptr ? s_pKeypad->u32Tap(vCodes) : 0;
}
