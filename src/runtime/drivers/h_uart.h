// The serial ports as the serial-port task uses them.
#pragma once

#include "types.h"

typedef enum {
    UART_OFF = 1,
    UART_HALF_DUPLEX_RECEIVE = 2,
    UART_HALF_DUPLEX_TRANSMIT = 3,
    UART_FULL_DUPLEX = 4,
} UART_MODE;

// Opens and configures the port, sets the rate (unless 0), receives with
// transmitting off. Result: microseconds per character (ten bits), 0 for a
// rate of 0 (or below ten bit/s).
U32 H_UART_u32Setup(U8 u8Port, U32 u32Baud, BOOLEAN bHalfDuplex);
U32 H_UART_u32SetBaudRate(U8 u8Port, U32 u32Baud);
void H_UART_vSetMode(U8 u8Port, UART_MODE eMode);
void H_UART_vPutChar(U8 u8Port, U8 u8Byte);
// The next received byte, or 255 when the ring is empty.
U16 H_UART_u16FetchRx(U8 u8Port);
void H_UART_vShutdown(U8 u8Port);
