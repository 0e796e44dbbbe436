// The nibble run-length code. The icon decoder takes one nibble at a time
// with only this small state, so icons are drawn without a scratch buffer.
#include "u_rle_nibble.h"

#include <array>

namespace {

// The encoder counts nibble values to choose a marker, then writes literals and runs through
// NibbleWriter, which stops it when the output grows too long. The decoder keeps its place in a
// NIBBLE_RLE_STATE, so U_RLE_NIBBLE_vInit must come before the first U_RLE_NIBBLE_u8GetNext.
// Verification and decompression are loops over that same decoder.
U8 s_u8Read(NIBBLE_RLE_STATE *pState)
{
    U8 n;
    if (pState->bHighNibble) {
        n = U8(*pState->pu8Data >> 4);
        pState->bHighNibble = FALSE;
    } else {
        n = U8(*pState->pu8Data & 0x0F);
        ++pState->pu8Data;
        pState->bHighNibble = TRUE;
    }
    return n;
}

// Nibble i of a byte sequence, high half first.
U8 s_u8Nibble(const U8 *pu8, S64 i)
{
    const U8 byte = pu8[i >> 1];
    return U8(((i & 1) == 0) ? (byte >> 4) : (byte & 0x0F));
}

// Writes nibbles into a byte buffer, high half first, refusing to reach
// u32Limit nibbles.
class NibbleWriter {
public:
    NibbleWriter(U8 *pu8Out, S64 limit) : m_pu8Out(pu8Out), m_limit(limit) {}

    bool bPut(U8 n)
    {
        if (m_count + 1 >= m_limit) {
            return false;
        }
        vPutUnchecked(n);
        return true;
    }

    void vPutUnchecked(U8 n)
    {
        U8 &byte = m_pu8Out[m_count >> 1];
        if ((m_count & 1) == 0) {
            // Assigning the high half clears the low one, so the buffer needs no clearing
            // beforehand and an odd final nibble is padded with zero.
            byte = U8(n << 4);
        } else {
            byte = U8(byte | (n & 0x0F));
        }
        ++m_count;
    }

    S64 s64Count() const { return m_count; }

private:
    U8 *m_pu8Out;
    S64 m_limit;
    S64 m_count = 0;
};

} // namespace

void U_RLE_NIBBLE_vInit(NIBBLE_RLE_STATE *pState, const U8 *pu8Data)
{
    pState->pu8Data = pu8Data;
    pState->u8Marker = U8(pu8Data[0] >> 4);
    // The marker fills the high half of byte 0, so decoding resumes at the low half of that same
    // byte.
    pState->bHighNibble = FALSE;
    pState->u8Nibble = 0;
    pState->nRepeat = 0;
}

U8 U_RLE_NIBBLE_u8GetNext(NIBBLE_RLE_STATE *pState)
{
    if (pState->nRepeat > 0) {
        --pState->nRepeat;
        return pState->u8Nibble;
    }
    const U8 n = s_u8Read(pState);
    if (n != pState->u8Marker) {
        pState->u8Nibble = n;
        return n;
    }
    S32 count = s_u8Read(pState);
    if (count >= 8) {
        // A run of 50 has count 49 = 0x31, sent as nibbles 0xB and 1: ((11 - 8) << 4) | 1 gives 49
        // again.
        count = ((count - 8) << 4) | s_u8Read(pState);
    }
    // The group stands for count + 1 nibbles; this call delivers the first.
    pState->nRepeat = count;
    // Counts below 3 have no value nibble behind them; reading one here would swallow the start of
    // the next item.
    pState->u8Nibble = (count < 3) ? pState->u8Marker : s_u8Read(pState);
    return pState->u8Nibble;
}

S32 U_RLE_NIBBLE_nCompress(const U8 *pu8Long, U8 *pu8Short, S32 nLength)
{
    const S64 total = (nLength > 0) ? 2 * S64(nLength) : 0;
    std::array<S64, 16> counts{};
    for (S64 i = 0; i < total; ++i) {
        ++counts[s_u8Nibble(pu8Long, i)];
    }
    U8 marker = 0;
    for (U8 v = 1; v < 16; ++v) {
        if (counts[v] < counts[marker]) {
            marker = v;
        }
    }
    NibbleWriter out(pu8Short, total);
    out.vPutUnchecked(marker);
    if (total == 0) {
        return 1;
    }
    S64 i = 0;
    while (i < total) {
        const U8 value = s_u8Nibble(pu8Long, i);
        S64 run = 1;
        // Count 127 is the largest that fits in three bits plus a nibble, so a longer run
        // continues as a further item.
        while (run < 128 && i + run < total && s_u8Nibble(pu8Long, i + run) == value) {
            ++run;
        }
        i += run;
        bool bOk = true;
        // A marker value must be escaped even when it occurs once, or the decoder would take it
        // for the start of a run. Other values gain only from four on, where three nibbles replace
        // four.
        if (run > 3 || value == marker) {
            const S64 count = run - 1;
            bOk = out.bPut(marker);
            if (bOk && count < 8) {
                bOk = out.bPut(U8(count));
            } else if (bOk) {
                bOk = out.bPut(U8(8 | (count >> 4))) && out.bPut(U8(count & 0x0F));
            }
            if (bOk && run > 3) {
                bOk = out.bPut(value);
            }
        } else {
            for (S64 k = 0; k < run && bOk; ++k) {
                bOk = out.bPut(value);
            }
        }
        if (!bOk) {
            return -1;
        }
    }
    // An odd nibble count rounds up to a whole byte: 5 nibbles take 3 bytes.
    return S32((out.s64Count() + 1) / 2);
}

BOOLEAN U_RLE_NIBBLE_bVerify(const U8 *pu8Long, const U8 *pu8Short, S32 nLength)
{
    NIBBLE_RLE_STATE state;
    U_RLE_NIBBLE_vInit(&state, pu8Short);
    for (S64 i = 0; i < 2 * S64(nLength); ++i) {
        if (U_RLE_NIBBLE_u8GetNext(&state) != s_u8Nibble(pu8Long, i)) {
            return FALSE;
        }
    }
    return TRUE;
}

void U_RLE_NIBBLE_vDecompress(U8 *pu8Long, const U8 *pu8Short, S32 nLength)
{
    NIBBLE_RLE_STATE state;
    U_RLE_NIBBLE_vInit(&state, pu8Short);
    for (S32 i = 0; i < nLength; ++i) {
        // Separate statements fix the order of the two calls, each of which advances the state;
        // within one expression their order would be unspecified.
        const U8 high = U_RLE_NIBBLE_u8GetNext(&state);
        const U8 low = U_RLE_NIBBLE_u8GetNext(&state);
        pu8Long[i] = U8((high << 4) | low);
    }
}
