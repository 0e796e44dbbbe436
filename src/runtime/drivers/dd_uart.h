// The serial-port driver: three raw terminal ports, each with a reader
// thread that fills a 256-byte receive ring and signals the port's
// semaphore once per byte.
#pragma once

#include <atomic>

#include <pthread.h>
#include <termios.h>

#include "linuxsvc.h"

constexpr U8 DD_UART_NUM_PORTS = 3;
constexpr U32 DD_UART_RING_SIZE = 256;

typedef struct {
    const char *dev_name;                  // the device path
    S32 dev_handle;                        // open descriptor; -1: closed
    SEMA receive_sema;                     // signalled once per byte put into the ring
    BOOLEAN xmit_enable;                   // bytes are written only while TRUE
    pthread_t uart_read_thread;            // the reader thread, 0 when none
    std::atomic<bool> bReaderEnded;        // the reader left its loop (joinable now)
    int anWake[2];                         // pipe that wakes the reader to end it
    int nRoom;                             // eventfd: the task made room in the full ring
    std::atomic<bool> bReaderWaits;        // the reader waits for room (nRoom is to be signalled)
    std::atomic<U32> getidx;               // next byte to fetch (written by the task)
    std::atomic<U32> putidx;               // next free slot (written by the reader)
    U8 qbuffer[DD_UART_RING_SIZE];         // the ring: empty when equal, full at 255 bytes
} UART_INFO;

typedef struct {
    U32 baudrate;  // bit/s
    speed_t baudbits; // the terminal's speed code
} XLAT_BAUD;

// Every call with a port above 2 does nothing and returns the value given below.
void DD_UART_vInit(U8 u8Port);
// A rate outside 300..115200 of the table changes nothing.
void DD_UART_vChangeBaudRate(U8 u8Port, U32 u32Baud);
void DD_UART_vTxRxEnable(U8 u8Port, BOOLEAN bTxEnable, BOOLEAN bRxEnable);
void DD_UART_vSendByte(U8 u8Port, U8 u8Byte);
// 255 when the ring is empty (check DD_UART_bRxCharAvail first: 255 is also a byte).
U8 DD_UART_u8Getch(U8 u8Port);
BOOLEAN DD_UART_bRxCharAvail(U8 u8Port);
U32 DD_UART_u32FetchTxCount(U8 u8Port);
BOOLEAN DD_UART_bTxComplete(U8 u8Port);
BOOLEAN DD_UART_bIsTxShifterEmpty(U8 u8Port);
BOOLEAN DD_UART_bTxBufferEmpty(U8 u8Port);
// Stops the reader thread, then closes the port.
void DD_UART_vKill(U8 u8Port);
U8 DD_UART_u8GetRxStatus(U8 u8Port);
U32 DD_UART_u32ReadReceiveError(U8 u8Port);
BOOLEAN DD_UART_bIsRxIntEnabled(U8 u8Port);
