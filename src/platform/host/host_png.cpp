// PNG images of the screen (8-bit RGB, no palette, one IDAT chunk).
#include "host_devices.h"

#include <zlib.h>

namespace {

void s_vPutU32(std::vector<U8> &v, U32 u32Value)
{
    v.push_back(static_cast<U8>(u32Value >> 24));
    v.push_back(static_cast<U8>(u32Value >> 16));
    v.push_back(static_cast<U8>(u32Value >> 8));
    v.push_back(static_cast<U8>(u32Value));
}

// Length, type, data and the CRC of type and data: one chunk.
void s_vPutChunk(std::vector<U8> &v, const char *pcType, const std::vector<U8> &vData)
{
    s_vPutU32(v, static_cast<U32>(vData.size()));
    const std::size_t uStart = v.size();
    v.insert(v.end(), pcType, pcType + 4);
    v.insert(v.end(), vData.begin(), vData.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, v.data() + uStart, static_cast<uInt>(v.size() - uStart));
    s_vPutU32(v, static_cast<U32>(crc));
}

// RGB565 widened to 8 bits per channel with the top bits repeated, so that
// white stays 255 and black 0.
U8 s_u8Widen5(U32 u32) { return static_cast<U8>((u32 << 3) | (u32 >> 2)); }
U8 s_u8Widen6(U32 u32) { return static_cast<U8>((u32 << 2) | (u32 >> 4)); }

} // namespace

std::vector<U8> HOST_PNG_vEncodeRgb565(const U16 *pu16Pixels, U32 u32Width, U32 u32Height, U32 u32Stride)
{
    // Written through a pointer, not pushed byte by byte: the control channel
    // makes a picture for every shot a driver asks for, and in the sanitised
    // build each push_back is checked.
    const std::size_t uRow = 1 + 3 * static_cast<std::size_t>(u32Width);
    std::vector<U8> vRaw(static_cast<std::size_t>(u32Height) * uRow);
    U8 *pu8Out = vRaw.data();
    for (U32 y = 0; y < u32Height; ++y) {
        *pu8Out++ = 0; // filter: none
        const U16 *pRow = pu16Pixels + static_cast<std::size_t>(y) * u32Stride;
        for (U32 x = 0; x < u32Width; ++x) {
            const U32 u32Pixel = pRow[x];
            pu8Out[0] = s_u8Widen5(u32Pixel >> 11);
            pu8Out[1] = s_u8Widen6((u32Pixel >> 5) & 0x3F);
            pu8Out[2] = s_u8Widen5(u32Pixel & 0x1F);
            pu8Out += 3;
        }
    }
    uLongf uPacked = compressBound(static_cast<uLong>(vRaw.size()));
    std::vector<U8> vIdat(uPacked);
    if (compress2(vIdat.data(), &uPacked, vRaw.data(), static_cast<uLong>(vRaw.size()), 6) != Z_OK) {
        return {};
    }
    vIdat.resize(uPacked);

    std::vector<U8> vPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<U8> vHeader;
    s_vPutU32(vHeader, u32Width);
    s_vPutU32(vHeader, u32Height);
    vHeader.push_back(8); // bits per channel
    vHeader.push_back(2); // colour type: RGB
    vHeader.push_back(0); // deflate
    vHeader.push_back(0); // adaptive filtering
    vHeader.push_back(0); // not interlaced
    s_vPutChunk(vPng, "IHDR", vHeader);
    s_vPutChunk(vPng, "IDAT", vIdat);
    s_vPutChunk(vPng, "IEND", {});
    return vPng;
}
