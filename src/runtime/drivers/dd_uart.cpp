// The serial-port driver.
//
// Each ring has one producer (its "uart" reader thread: qbuffer and putidx)
// and one consumer (the serial-port task: getidx). The indices are atomics:
// the producer stores a byte, then publishes it by storing putidx (release);
// the consumer reads putidx (acquire) before the byte.
//
// A reader whose ring is full sleeps until the task takes a byte: it raises
// bReaderWaits, looks at getidx once more and waits on nRoom; the task stores
// getidx, then looks at bReaderWaits and signals nRoom. Both sides store
// before they load, in one total order (seq_cst), so at least one of them sees
// the other's store: the reader never sleeps through the room it waits for.
#include "dd_uart.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "board.h"
#include "l_sema.h"
#include "l_utils.h"
#include "log_me.h"
#include "platform_dev.h"

namespace {

UART_INFO uart_info[DD_UART_NUM_PORTS] = {};
static_assert(DD_UART_NUM_PORTS == BOARD_SERIAL_PORTS);
// The rates the serial task starts the ports at.
static_assert(BOARD_SERIAL_INITIAL_RATE[0] == 4800 && BOARD_SERIAL_INITIAL_RATE[1] == 38400 &&
              BOARD_SERIAL_INITIAL_RATE[2] == 38400);
const SEMA s_aReceiveSema[DD_UART_NUM_PORTS] = {SEMA_RECEIVE_RDY_UART0, SEMA_RECEIVE_RDY_UART1,
                                                SEMA_RECEIVE_RDY_UART2};

constexpr XLAT_BAUD xbtable[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// Control flags of raw mode: the speed bits kept, then 8 data bits,
// receiver on, modem lines ignored.
constexpr tcflag_t RAW_SPEED_MASK = 0x100F;
constexpr tcflag_t RAW_CONTROL = 0x8B0;
static_assert(RAW_CONTROL == (CS8 | CREAD | CLOCAL));
static_assert(RAW_SPEED_MASK == CBAUD);

// Longest sleep of a reader with a full ring before it looks again without
// being woken. Only a safety net: the task wakes it when it makes room.
constexpr int FULL_RING_WAIT_MS = 100;

UART_INFO *s_pPort(U8 u8Port)
{
    if (u8Port >= DD_UART_NUM_PORTS) {
        return nullptr;
    }
    UART_INFO *p = &uart_info[u8Port];
    if (p->dev_name == nullptr) {
        p->dev_name = BOARD_SERIAL_DEVICE[u8Port];
        p->receive_sema = s_aReceiveSema[u8Port];
        p->xmit_enable = TRUE;
        p->dev_handle = -1;
        p->anWake[0] = -1;
        p->anWake[1] = -1;
        p->nRoom = -1;
    }
    return p;
}

// Waits until the task has taken a byte from the full ring; FALSE when the
// reader is asked to end meanwhile. What arrives meanwhile waits in the
// device's own buffer: nothing is lost.
bool s_bWaitForRoom(UART_INFO *p, U32 u32Next)
{
    while (u32Next == p->getidx.load(std::memory_order_seq_cst)) {
        p->bReaderWaits.store(true, std::memory_order_seq_cst);
        if (u32Next == p->getidx.load(std::memory_order_seq_cst)) {
            pollfd aPoll[2] = {{p->anWake[0], POLLIN, 0}, {p->nRoom, POLLIN, 0}};
            if (PLATFORM_nPoll(aPoll, 2, FULL_RING_WAIT_MS) > 0 && aPoll[0].revents != 0) {
                p->bReaderWaits.store(false);
                return false;
            }
            eventfd_t drained;
            eventfd_read(p->nRoom, &drained);
        }
        p->bReaderWaits.store(false);
    }
    return true;
}

void *DD_UART_ReadThread(void *pvArgument)
{
    UART_INFO *p = static_cast<UART_INFO *>(pvArgument);
    const int nFd = p->dev_handle;
    for (;;) {
        pollfd aPoll[2] = {{nFd, POLLIN, 0}, {p->anWake[0], POLLIN, 0}};
        const int nReady = PLATFORM_nPoll(aPoll, 2, -1);
        if (nReady < 0 && errno == EINTR) {
            continue;
        }
        if (nReady < 0 || aPoll[1].revents != 0 || (aPoll[0].revents & (POLLERR | POLLNVAL)) != 0) {
            break; // asked to end, or the device failed
        }
        if ((aPoll[0].revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        const U32 u32Put = p->putidx.load(std::memory_order_relaxed);
        const ssize_t n = PLATFORM_nRead(nFd, &p->qbuffer[u32Put], 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        const U32 u32Next = (u32Put + 1) % DD_UART_RING_SIZE;
        // A full ring holds the byte back until the task makes room.
        if (!s_bWaitForRoom(p, u32Next)) {
            break;
        }
        p->putidx.store(u32Next, std::memory_order_release);
        L_SEMA_Signal(p->receive_sema);
    }
    p->bReaderEnded.store(true);
    return nullptr;
}

// Joins a reader that has ended by itself, so that a new one can start.
void s_vReapReader(UART_INFO *p)
{
    if (p->uart_read_thread != 0 && p->bReaderEnded.load()) {
        pthread_join(p->uart_read_thread, nullptr);
        p->uart_read_thread = 0;
    }
}

// Descriptor 0 is a port like any other (a unit started with its standard
// input closed gets it for the first device it opens).
bool s_bOpen(const UART_INFO *p)
{
    return p->dev_handle >= 0;
}

} // namespace

void DD_UART_vInit(U8 u8Port)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr) {
        return;
    }
    if (!s_bOpen(p)) {
        const int nFd = PLATFORM_nOpen(p->dev_name, O_RDWR | O_NOCTTY);
        if (nFd < 0) {
            return;
        }
        p->dev_handle = nFd;
    }
    termios tio;
    if (PLATFORM_nTcGetAttr(p->dev_handle, &tio) != 0) {
        return;
    }
    tio.c_iflag = 0;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cflag = (tio.c_cflag & RAW_SPEED_MASK) | RAW_CONTROL;
    PLATFORM_nTcSetAttr(p->dev_handle, TCSANOW, &tio);

    s_vReapReader(p);
    if (p->uart_read_thread == 0) {
        if (p->anWake[0] < 0 && pipe2(p->anWake, O_CLOEXEC) != 0) {
            p->anWake[0] = p->anWake[1] = -1;
            log_me("uart %u: no wake pipe: %s", u8Port, strerror(errno));
            return;
        }
        if (p->nRoom < 0 && (p->nRoom = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0) {
            log_me("uart %u: no room event: %s", u8Port, strerror(errno));
            return;
        }
        p->bReaderEnded.store(false);
        p->uart_read_thread = L_UTILS_threadCreateSimpleThread("uart", DD_UART_ReadThread, p);
    }
}

void DD_UART_vChangeBaudRate(U8 u8Port, U32 u32Baud)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr || !s_bOpen(p)) {
        return;
    }
    for (const XLAT_BAUD &row : xbtable) {
        if (row.baudrate == u32Baud) {
            termios tio;
            if (PLATFORM_nTcGetAttr(p->dev_handle, &tio) != 0) {
                return;
            }
            cfsetispeed(&tio, row.baudbits);
            cfsetospeed(&tio, row.baudbits);
            PLATFORM_nTcSetAttr(p->dev_handle, TCSANOW, &tio);
            return;
        }
    }
}

void DD_UART_vTxRxEnable(U8 u8Port, BOOLEAN bTxEnable, BOOLEAN bRxEnable)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr) {
        return;
    }
    p->xmit_enable = bTxEnable;
    if (!s_bOpen(p)) {
        return;
    }
    termios tio;
    if (PLATFORM_nTcGetAttr(p->dev_handle, &tio) != 0) {
        return;
    }
    if (bRxEnable) {
        tio.c_cflag |= CREAD;
    } else {
        tio.c_cflag &= ~static_cast<tcflag_t>(CREAD);
    }
    PLATFORM_nTcSetAttr(p->dev_handle, TCSANOW, &tio);
}

void DD_UART_vSendByte(U8 u8Port, U8 u8Byte)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr || !p->xmit_enable || !s_bOpen(p)) {
        return;
    }
    ssize_t n;
    do {
        n = PLATFORM_nWrite(p->dev_handle, &u8Byte, 1);
    } while (n < 0 && errno == EINTR);
}

U8 DD_UART_u8Getch(U8 u8Port)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr) {
        return 255;
    }
    const U32 u32Get = p->getidx.load(std::memory_order_relaxed);
    if (u32Get == p->putidx.load(std::memory_order_acquire)) {
        return 255;
    }
    const U8 u8Byte = p->qbuffer[u32Get];
    p->getidx.store((u32Get + 1) % DD_UART_RING_SIZE, std::memory_order_seq_cst);
    if (p->bReaderWaits.load(std::memory_order_seq_cst) && p->bReaderWaits.exchange(false)) {
        eventfd_write(p->nRoom, 1);
    }
    return u8Byte;
}

BOOLEAN DD_UART_bRxCharAvail(U8 u8Port)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr || !s_bOpen(p)) {
        return FALSE;
    }
    return p->getidx.load(std::memory_order_relaxed) != p->putidx.load(std::memory_order_acquire) ? TRUE : FALSE;
}

U32 DD_UART_u32FetchTxCount(U8 u8Port)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr || !s_bOpen(p)) {
        return 0;
    }
    int nQueued = 0;
    if (PLATFORM_nIoctl(p->dev_handle, TIOCOUTQ, &nQueued) != 0 || nQueued < 0) {
        return 0;
    }
    return static_cast<U32>(nQueued);
}

BOOLEAN DD_UART_bTxComplete(U8 u8Port)
{
    return DD_UART_u32FetchTxCount(u8Port) == 0 ? TRUE : FALSE;
}

BOOLEAN DD_UART_bIsTxShifterEmpty(U8 u8Port)
{
    return DD_UART_u32FetchTxCount(u8Port) == 0 ? TRUE : FALSE;
}

BOOLEAN DD_UART_bTxBufferEmpty(U8)
{
    return TRUE;
}

void DD_UART_vKill(U8 u8Port)
{
    UART_INFO *p = s_pPort(u8Port);
    if (p == nullptr) {
        return;
    }
    // The reader must be gone before its descriptor is closed: a closed
    // number may be reused at once by another open.
    if (p->uart_read_thread != 0) {
        const U8 u8Stop = 1;
        while (write(p->anWake[1], &u8Stop, 1) < 0 && errno == EINTR) {
        }
        pthread_join(p->uart_read_thread, nullptr);
        p->uart_read_thread = 0;
        U8 u8Drain;
        while (read(p->anWake[0], &u8Drain, 1) < 0 && errno == EINTR) {
        }
    }
    if (s_bOpen(p)) {
        PLATFORM_nClose(p->dev_handle);
    }
    p->dev_handle = -1;
}

U8 DD_UART_u8GetRxStatus(U8)
{
    return 0;
}

U32 DD_UART_u32ReadReceiveError(U8)
{
    return 0;
}

BOOLEAN DD_UART_bIsRxIntEnabled(U8)
{
    return TRUE;
}
