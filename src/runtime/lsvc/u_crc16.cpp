// Table-driven CRC-16, polynomial 0x1021, most significant bit first.
#include "u_crc16.h"

#include "u_crc_table.h"

namespace {

constexpr std::array<U16, 256> s_CRCTab = U_CRC_TABLE_aMsbFirst<U16, 0x1021U>();
static_assert(s_CRCTab[0] == 0x0000 && s_CRCTab[1] == 0x1021 && s_CRCTab[2] == 0x2042 &&
              s_CRCTab[3] == 0x3063);

} // namespace

U16 U_CRC16_u16CrcByte(U8 u8Byte, U16 u16Crc)
{
    return static_cast<U16>(((static_cast<U32>(u16Crc) << 8) | u8Byte) ^ s_CRCTab[u16Crc >> 8]);
}

void U_CRC16_vCrc16(U16 *pu16Crc, const U8 *pu8Data, U16 u16Count, BOOLEAN bStart)
{
    if (pu16Crc == nullptr) {
        return;
    }
    U16 u16Crc = bStart ? 0 : *pu16Crc;
    if (pu8Data != nullptr) {
        for (U16 i = 0; i < u16Count; ++i) {
            u16Crc = U_CRC16_u16CrcByte(pu8Data[i], u16Crc);
        }
    }
    *pu16Crc = u16Crc;
}

void U_CRC16_vCrcU16HighLow(U16 *pu16Crc, const U16 *pu16Value, BOOLEAN bStart)
{
    if (pu16Crc == nullptr || pu16Value == nullptr) {
        return;
    }
    if (bStart) {
        // Two bytes into a zero register come out unchanged: the register
        // simply takes the value.
        *pu16Crc = *pu16Value;
        return;
    }
    U16 u16Crc = U_CRC16_u16CrcByte(static_cast<U8>(*pu16Value >> 8), *pu16Crc);
    *pu16Crc = U_CRC16_u16CrcByte(static_cast<U8>(*pu16Value & 0xFFU), u16Crc);
}
