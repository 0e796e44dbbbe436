/*
 * Compares a drawn bitmap with a stored reference PNG and returns the difference as text, empty
 * for a match. Control enters at MenuPictureMismatch, which either rewrites the reference or
 * decodes it, then writes the bitmap to a temporary PNG and decodes that too. The small decoder
 * above it joins the compressed chunks, inflates them and undoes the row filters, leaving plain
 * RGB bytes that are compared pixel by pixel.
 */
#include "menu_png.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "guarded_canvas.h"

namespace {

U32 s_u32Be(const U8 *p)
{
    return (U32(p[0]) << 24) | (U32(p[1]) << 16) | (U32(p[2]) << 8) | U32(p[3]);
}

// Returns whichever neighbour lies closest to a + b - c, ties going to a, then b. With a=10, b=20,
// c=12 the estimate is 18, the distances are 8, 2 and 6, and b wins. The tie order is part of the
// PNG format, so changing it garbles filtered rows.
int s_nPaeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// An 8-bit RGB, non-interlaced PNG as rows of bytes; false for anything else.
bool s_bReadPng(const std::string &sPath, U32 *pu32W, U32 *pu32H, std::vector<U8> *pRgb)
{
    std::ifstream file(sPath, std::ios::binary);
    const std::vector<U8> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static const U8 kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) {
        return false;
    }
    std::vector<U8> idat;
    size_t at = 8;
    // A chunk is its length, type, body and CRC: 12 bytes besides the body. The CRC is skipped,
    // not checked.
    while (at + 12 <= data.size()) {
        const U32 len = s_u32Be(&data[at]);
        if (at + 12 + len > data.size()) {
            return false;
        }
        const U8 *pType = &data[at + 4];
        const U8 *pBody = &data[at + 8];
        if (std::memcmp(pType, "IHDR", 4) == 0) {
            *pu32W = s_u32Be(pBody);
            *pu32H = s_u32Be(pBody + 4);
            if (pBody[8] != 8 || pBody[9] != 2 || pBody[12] != 0) {
                return false;
            }
        } else if (std::memcmp(pType, "IDAT", 4) == 0) {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // inflating.
            idat.insert(idat.end(), pBody, pBody + len);
        }
        at += 12 + len;
    }
    const size_t rowBytes = size_t(*pu32W) * 3;
    // Each row carries a leading filter byte: 320 pixels take 961 bytes.
    std::vector<U8> raw((rowBytes + 1) * *pu32H);
    uLongf rawLen = raw.size();
    if (uncompress(raw.data(), &rawLen, idat.data(), idat.size()) != Z_OK || rawLen != raw.size()) {
        return false;
    }
    pRgb->assign(rowBytes * *pu32H, 0);
    for (U32 y = 0; y < *pu32H; ++y) {
        const U8 filter = raw[y * (rowBytes + 1)];
        const U8 *pIn = &raw[y * (rowBytes + 1) + 1];
        U8 *pOut = &(*pRgb)[y * rowBytes];
        const U8 *pUp = y > 0 ? pOut - rowBytes : nullptr;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= 3 ? pOut[i - 3] : 0;
            const int b = pUp != nullptr ? pUp[i] : 0;
            const int c = (pUp != nullptr && i >= 3) ? pUp[i - 3] : 0;
            const int pred = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? s_nPaeth(a, b, c) : 0;
            // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
            pOut[i] = U8(pIn[i] + pred);
        }
    }
    return true;
}

} // namespace

std::string MenuPictureMismatch(const BITMAP &bmp, const std::string &sName)
{
    const std::string sReference = std::string(MENU_PICTURE_DIR) + "/" + sName + ".png";
    // The variable's presence alone counts, whatever its value.
    if (std::getenv("CORVEL_UPDATE_PICTURES") != nullptr) {
        return test_support::WritePng(bmp, sReference) ? "" : "cannot write " + sReference;
    }
    const std::string sActual = std::string(MENU_ACTUAL_DIR) + "/" + sName + ".actual.png";
    U32 w = 0;
    U32 h = 0;
    std::vector<U8> reference;
    if (!s_bReadPng(sReference, &w, &h, &reference)) {
        test_support::WritePng(bmp, sActual);
        return "no reviewed picture " + sReference + " (drawn: " + sActual + ")";
    }
    if (w != U32(bmp.pixels_wide) || h != U32(bmp.pixels_high)) {
        return "size differs from " + sReference;
    }
    // The drawn picture through the same encoder, so both sides are 8-bit RGB.
    const std::string sTmp = std::string(MENU_ACTUAL_DIR) + "/" + sName + ".tmp.png";
    test_support::WritePng(bmp, sTmp);
    U32 w2 = 0;
    U32 h2 = 0;
    std::vector<U8> drawn;
    s_bReadPng(sTmp, &w2, &h2, &drawn);
    std::remove(sTmp.c_str());
    size_t nBad = 0;
    for (size_t i = 0; i + 2 < drawn.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) {
            if (std::abs(int(drawn[i + k]) - int(reference[i + k])) > kChannelTolerance) {
                ++nBad;
                // A pixel counts once, however many of its colours are off.
                break;
            }
        }
    }
    // Integer arithmetic: for 320x240, 384 bad pixels still match and 385 do not.
    if (nBad * 1000 > size_t(w) * h * kPixelTolerancePerMille) {
        test_support::WritePng(bmp, sActual);
        return std::to_string(nBad) + " pixels differ from " + sReference + " (drawn: " + sActual + ")";
    }
    return "";
}
