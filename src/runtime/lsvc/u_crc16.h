// Table-driven CRC-16 with the polynomial 0x1021 (stored navigation records,
// XMODEM file transfers).
//
// The data byte is shifted into the register (the augmented-message form, no
// reflection, no final XOR): feeding a message followed by two zero bytes from
// 0 gives its CRC-16/XMODEM, and feeding a message followed by that CRC (high
// byte first) leaves 0.
#pragma once

#include "types.h"

// Feeds u16Count bytes into *pu16Crc; with bStart the register first becomes 0.
void U_CRC16_vCrc16(U16 *pu16Crc, const U8 *pu8Data, U16 u16Count, BOOLEAN bStart);
// One step: the register after feeding u8Byte into u16Crc.
U16 U_CRC16_u16CrcByte(U8 u8Byte, U16 u16Crc);
// Feeds the high byte, then the low byte of *pu16Value; with bStart the
// register becomes the value itself (what feeding both bytes into 0 gives).
void U_CRC16_vCrcU16HighLow(U16 *pu16Crc, const U16 *pu16Value, BOOLEAN bStart);
