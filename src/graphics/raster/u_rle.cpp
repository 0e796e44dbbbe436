// Byte run-length coding.
#include "u_rle.h"

#include <array>
#include <cstring>

namespace {

// Compression reads the input twice: one pass counts byte values to choose the marker, the next
// turns runs into items. Expansion takes the marker from byte 0 and replays items until the coded
// bytes run out. Neither direction checks the room in the output buffer; the caller has to provide
// it.
constexpr U32 kMaxRun = 32768;

} // namespace

S32 U_RLE_Compress(const U8 *pu8In, U8 *pu8Out, U32 u32Size)
{
    if (u32Size == 0) {
        return 0;
    }
    std::array<U32, 256> counts{};
    for (U32 i = 0; i < u32Size; ++i) {
        ++counts[pu8In[i]];
    }
    U32 marker = 0;
    for (U32 v = 1; v < 256; ++v) {
        if (counts[v] < counts[marker]) {
            marker = v;
        }
    }
    U8 *out = pu8Out;
    *out++ = U8(marker);
    U32 i = 0;
    while (i < u32Size) {
        const U8 s = pu8In[i];
        U32 n = 1;
        while (n < kMaxRun && i + n < u32Size && pu8In[i + n] == s) {
            ++n;
        }
        i += n;
        // Three or fewer equal bytes cost no more as literals than the three bytes of a counted
        // run. The decoder also takes counts 0 to 2 as copies of the marker, so they cannot carry
        // another value.
        if (n <= 3 && s != marker) {
            for (U32 k = 0; k < n; ++k) {
                *out++ = s;
            }
        } else if (n <= 3) {
            *out++ = U8(marker);
            *out++ = U8(n - 1);
        } else {
            *out++ = U8(marker);
            // A run of 300 gives c = 299 = 0x12B, stored as 0x81 0x2B. The kMaxRun limit keeps c
            // within 15 bits, leaving the top bit free as the two-byte flag.
            const U32 c = n - 1;
            if (c < 128) {
                *out++ = U8(c);
            } else {
                *out++ = U8(0x80 | (c >> 8));
                *out++ = U8(c & 0xFF);
            }
            *out++ = s;
        }
    }
    return S32(out - pu8Out);
}

void U_RLE_Uncompress(const U8 *pu8In, U8 *pu8Out, U32 u32Size)
{
    if (u32Size == 0) {
        return;
    }
    const U8 marker = pu8In[0];
    U32 pos = 1;
    U8 *out = pu8Out;
    while (pos < u32Size) {
        const U8 b = pu8In[pos++];
        if (b != marker) {
            *out++ = b;
            continue;
        }
        // A block that ends inside an item is damaged: stop rather than
        // read past its end.
        if (pos >= u32Size) {
            return;
        }
        U32 c = pu8In[pos++];
        if (c <= 2) {
            std::memset(out, marker, c + 1);
            out += c + 1;
            continue;
        }
        if ((c & 0x80) != 0) {
            if (pos >= u32Size) {
                return;
            }
            c = ((c & 0x7F) << 8) + pu8In[pos++];
        }
        if (pos >= u32Size) {
            return;
        }
        const U8 s = pu8In[pos++];
        std::memset(out, s, c + 1);
        out += c + 1;
    }
}
