/*
 * Lets a test act as the device at the far end of a UART port while the UART task runs in the same
 * process. Bytes written to a descriptor from OpenPeer are meant for the task's receive queue, and
 * what the task transmits is read back with ReadFor. StartUartTask comes first, since the queues
 * are served by that task. QuietPort empties both directions between cases, because queues and
 * task outlive a single test.
 */
#include "serial_env.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "l_mbox.h"
#include "l_queue.h"
#include "t_uart.h"
#include "test_root.h"

namespace serial_test {

// The task body lives in the serial library: a strong reference pulls it in.
void (*volatile g_pfnUartBody)() = T_UART_vMain;

void StartUartTask()
{
    static bool s_bStarted = false;
    if (!s_bStarted) {
        s_bStarted = true;
        // As the program's start does: every mailbox wakes its task.
        for (const LSVC_MBOX_BINDING &binding : g_LSVC_MboxBindings) {
            // Bound before the task starts, so that no mail can reach a mailbox that has no
            // semaphore to wake its task.
            L_MBOX_DefineSema(binding.mbox, binding.sema);
        }
        L_TASK_Start(UARTTASK);
        // Bytes of the first 800 ms are thrown away by design; the margin
        // covers a late timer on a busy machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
}

// The port, 0 to 2, indexes the table unchecked. The caller closes the descriptor, which is
// negative when the open failed.
int OpenPeer(U8 u8Port)
{
    static const char *const s_apcPort[3] = {"/dev/ttyO4", "/dev/ttyO1", "/dev/ttyO3"};
    const int nFd = open(test_support::HostPath(s_apcPort[u8Port]).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (nFd >= 0) {
        termios tio;
        tcgetattr(nFd, &tio);
        // Raw mode stops the terminal layer from echoing, translating or line-buffering bytes; the
        // speed stays as it was, so PeerRate can still read it.
        cfmakeraw(&tio);
        tcsetattr(nFd, TCSANOW, &tio);
    }
    return nFd;
}

std::string ReadFor(int nFd, std::size_t uWant, int nMs)
{
    std::string s;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (s.size() < uWant && std::chrono::steady_clock::now() < end) {
        pollfd p = {nFd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) {
            continue;
        }
        char ac[512];
        // Capped at what is still wanted, so surplus bytes stay for the next call: with 10 wanted
        // and 8 held, at most 2 are read.
        const ssize_t n = read(nFd, ac, std::min(sizeof ac, uWant - s.size()));
        if (n > 0) {
            s.append(ac, static_cast<std::size_t>(n));
        }
    }
    return s;
}

void WriteAll(int nFd, const std::string &s)
{
    std::size_t uDone = 0;
    while (uDone < s.size()) {
        const ssize_t n = write(nFd, s.data() + uDone, s.size() - uDone);
        if (n <= 0) {
            return;
        }
        uDone += static_cast<std::size_t>(n);
    }
}

unsigned PeerRate(int nFd)
{
    termios tio;
    if (tcgetattr(nFd, &tio) != 0) {
        return 0;
    }
    switch (cfgetospeed(&tio)) {
    case B4800: return 4800;
    case B9600: return 9600;
    case B38400: return 38400;
    case B115200: return 115200;
    default: return 1;
    }
}

bool WaitFor(int nMs, bool (*pred)(void *), void *pv)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < end) {
        if (pred(pv)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, so a late wake-up does not miss a condition that has come
    // true.
    return pred(pv);
}

std::string DrainReceiveQueue(QUEUE queue, int nMs)
{
    std::string s;
    U16 u16 = 0;
    // The wait starts anew for each element, so nMs bounds the silence, not the whole call.
    while (L_QUEUE_GetWaitTicks(queue, &u16, static_cast<TICKS>(nMs)) == 0) {
        s.push_back(static_cast<char>(u16 & 0xFF));
    }
    return s;
}

void QuietPort(U8 u8Port)
{
    const QUEUE queueTransmit = T_UART_nGetQueue(u8Port, TRUE);
    const QUEUE queueReceive = T_UART_nGetQueue(u8Port, FALSE);
    WaitFor(
        10000, [](void *pv) { return L_QUEUE_Inquire(*static_cast<const QUEUE *>(pv)) <= 0; },
        const_cast<QUEUE *>(&queueTransmit));
    const int nFd = OpenPeer(u8Port);
    if (nFd >= 0) {
        // Read until nothing more came for a while.
        while (!ReadFor(nFd, 4096, 100).empty()) {
        }
        close(nFd);
    }
    (void)DrainReceiveQueue(queueReceive, 100);
}

} // namespace serial_test
