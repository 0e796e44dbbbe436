// Word-wise CRC-32 (MPEG-2 form).
#include "u_crcst.h"

#include "u_crc_table.h"

namespace {

// Runs 32-bit words through a register that the caller seeds and gets back without a final XOR, so
// a long block can be summed in pieces by passing each result into the next call.
constexpr std::array<U32, 256> s_au32CrcTable = U_CRC_TABLE_aMsbFirst<U32, 0x04C11DB7U>();
static_assert(s_au32CrcTable[1] == 0x04C11DB7U && s_au32CrcTable[2] == 0x09823B6EU);

} // namespace

U32 U_CRCST_u32Calc(U32 u32Crc, const U32 *pu32Words, U32 u32Words)
{
    if (pu32Words == nullptr) {
        return u32Crc;
    }
    for (U32 i = 0; i < u32Words; ++i) {
        const U32 u32Word = pu32Words[i];
        // Bytes are taken by value, not by address: 0x11223344 feeds 0x11 first and 0x44 last on
        // any host.
        for (int nShift = 24; nShift >= 0; nShift -= 8) {
            const U32 u32Byte = (u32Word >> nShift) & 0xFFU;
            u32Crc = (u32Crc << 8) ^ s_au32CrcTable[((u32Crc >> 24) ^ u32Byte) & 0xFFU];
        }
    }
    return u32Crc;
}
