/*
 * Lets a test stand in for the tasks around a module and judge what it drew. Publish puts a
 * mailbox under a task's key, the module under test posts to it, and Drain copies the messages out
 * for checking, while TakeClick reads and clears the click semaphores. CompareWithPng flattens a
 * 16-bit bitmap with Pixels, decodes the stored picture with DecodePng and counts the pixels that
 * differ beyond a tolerance.
 */
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "g_buffers.h"
#include "g_bmp.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "sheet_png.h"
#include "u_view.h"
#include "u_wstring.h"

namespace shell_test {

FOURCHARID Fcid(const char *pcName)
{
    // The first character lands in the lowest byte: "TKBD" gives 0x44424B54. The U8 casts keep
    // characters above 0x7F from sign-extending into the other bytes. At least four characters
    // must be readable.
    return static_cast<FOURCHARID>(static_cast<U8>(pcName[0])) |
           static_cast<FOURCHARID>(static_cast<U8>(pcName[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(pcName[2])) << 16 |
           static_cast<FOURCHARID>(static_cast<U8>(pcName[3])) << 24;
}

void Publish(const char (&acKey)[5], MBOX mbox)
{
    const FOURCHARID fcid = Fcid(acKey);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, static_cast<U32>(mbox), P_HIGHEST, D_MAILBOX, nullptr, 0xFFFFFFFF));
}

void Unpublish(const char (&acKey)[5])
{
    H_DATABASE_vDeleteEntry(Fcid(acKey));
}

std::vector<RECEIVED> Drain(MBOX mbox)
{
    std::vector<RECEIVED> out;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
        // Zeroed first, so the members that do not belong to the received command read as 0.
        RECEIVED r = {};
        r.eCmd = pMsg->Cmd;
        if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
            std::memcpy(&r.reg, pMsg, sizeof(r.reg));
        } else if (pMsg->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
            std::memcpy(&r.unreg, pMsg, sizeof(r.unreg));
        } else if (pMsg->Cmd == CMD_ID_KEY_CHANGE) {
            std::memcpy(&r.key, pMsg, sizeof(r.key));
        } else if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
            r.s32Layer = reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg)->layer;
        } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
            r.s32Layer = reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg)->layer;
        }
        // The block is gone after this call, so every field a test needs has to be copied above
        // it.
        H_MEMORY_vDumpMail(pMsg);
        out.push_back(r);
    }
    return out;
}

CLICK TakeClick()
{
    // -5: signalled and nobody waits.
    const bool bBad = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5;
    const bool bGood = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5;
    // Clearing both makes the next call report only clicks signalled after this one.
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    return bBad ? CLICK_BAD : bGood ? CLICK_GOOD : CLICK_NONE;
}

MSG_KEY_CHANGE Key(U32 u32Key, KEY_STATE eState, CURSOR_POSITION eCursor)
{
    MSG_KEY_CHANGE msg = {};
    msg.header.Cmd = CMD_ID_KEY_CHANGE;
    msg.key = u32Key;
    msg.state = eState;
    msg.count = 1;
    msg.cursor = eCursor;
    return msg;
}

void SetLanguage(U32 u32Language)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), u32Language, P_HIGHEST, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    // The update takes no language argument, so the key has to hold the new value before the call.
    U_WSTRING_vUpdateCurrentLanguage();
}

BITMAP *NewScreen(U32 u32BackgroundEntry)
{
    BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[u32BackgroundEntry]);
    return pBitmap;
}

namespace {

std::vector<U16> Pixels(const BITMAP *pBitmap)
{
    const U32 w = static_cast<U32>(pBitmap->pixels_wide);
    const U32 h = static_cast<U32>(pBitmap->pixels_high);
    const U16 *pRows = reinterpret_cast<const U16 *>(pBitmap->pBuffer);
    std::vector<U16> v(w * h);
    for (U32 y = 0; y < h; ++y) {
        // Rows are copied one at a time because the buffer's row width may exceed the visible
        // width; the result is packed, with pixel (x, y) at y * w + x.
        std::memcpy(&v[y * w], pRows + y * pBitmap->__u32PixelWidthOfBuffer, w * 2);
    }
    return v;
}

U32 BigEndian(const U8 *p) { return U32(p[0]) << 24 | U32(p[1]) << 16 | U32(p[2]) << 8 | U32(p[3]); }

// PNG's Paeth predictor: picks the neighbour closest to a + b - c, ties going to a, then b. With
// a=10, b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and b is returned.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit RGB PNG (what the review sheets are written as) into RGB bytes.
bool DecodePng(const std::string &sPath, U32 *pw, U32 *ph, std::vector<U8> *pRgb)
{
    std::ifstream in(sPath, std::ios::binary);
    const std::vector<U8> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The smallest useful size: the 8-byte signature plus an IHDR chunk of 4 length, 4 type, 13
    // data and 4 CRC bytes.
    if (file.size() < 8 + 25) {
        return false;
    }
    std::vector<U8> idat;
    // Each chunk carries 12 bytes besides its data (length, type, CRC), hence the step of 12 +
    // len. The CRC is skipped, not checked.
    for (size_t at = 8; at + 12 <= file.size();) {
        const U32 len = BigEndian(&file[at]);
        const std::string type(reinterpret_cast<const char *>(&file[at + 4]), 4);
        if (at + 12 + len > file.size()) {
            return false;
        }
        const U8 *pData = &file[at + 8];
        if (type == "IHDR") {
            *pw = BigEndian(pData);
            *ph = BigEndian(pData + 4);
            // Bit depth, colour type and interlace method. The unfiltering below works only for
            // three bytes per pixel with the rows stored in order.
            if (pData[8] != 8 || pData[9] != 2 || pData[12] != 0) {
                return false;
            }
        } else if (type == "IDAT") {
            // The compressed stream may be split over several IDAT chunks, so they are joined
            // before inflating.
            idat.insert(idat.end(), pData, pData + len);
        }
        at += 12 + len;
    }
    const size_t stride = size_t(*pw) * 3;
    // Each row is stored with one filter byte in front: a 480-pixel row takes 1441 bytes.
    std::vector<U8> raw((stride + 1) * *ph);
    uLongf rawLen = raw.size();
    if (uncompress(raw.data(), &rawLen, idat.data(), idat.size()) != Z_OK || rawLen != raw.size()) {
        return false;
    }
    pRgb->assign(stride * *ph, 0);
    for (U32 y = 0; y < *ph; ++y) {
        const U8 filter = raw[y * (stride + 1)];
        const U8 *pIn = &raw[y * (stride + 1) + 1];
        U8 *pOut = &(*pRgb)[y * stride];
        const U8 *pUp = y > 0 ? &(*pRgb)[(y - 1) * stride] : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours are taken from the decoded output, not the input, so bytes must be
            // rebuilt left to right and top to bottom. Neighbours outside the picture count as 0.
            const int a = i >= 3 ? pOut[i - 3] : 0;
            const int b = pUp ? pUp[i] : 0;
            const int c = (pUp && i >= 3) ? pUp[i - 3] : 0;
            int v = pIn[i];
            switch (filter) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += Paeth(a, b, c); break;
            default: break;
            }
            // PNG filters add modulo 256, which the cast provides: 200 + 100 is stored as 44.
            pOut[i] = static_cast<U8>(v);
        }
    }
    return true;
}

} // namespace

std::string CompareWithPng(const BITMAP *pBitmap, const std::string &sName, U32 u32Tolerance, U32 u32MaxDiffering)
{
    const std::string sPath = std::string(SHELL_PNG_DIR) + "/" + sName + ".png";
    const std::vector<U16> vPixels = Pixels(pBitmap);
    const U32 w = static_cast<U32>(pBitmap->pixels_wide);
    const U32 h = static_cast<U32>(pBitmap->pixels_high);
    const char *pRegen = std::getenv("CORVEL_REGENERATE_PNG");
    // In this mode nothing is compared; the result is empty whenever the file could be written.
    if (pRegen != nullptr && std::strcmp(pRegen, "1") == 0) {
        return test_support::WritePng(vPixels.data(), w, h, w, sPath) ? "" : "cannot write " + sPath;
    }
    U32 pw = 0, ph = 0;
    std::vector<U8> rgb;
    if (!DecodePng(sPath, &pw, &ph, &rgb)) {
        return "no reviewed picture " + sPath + " (regenerate with CORVEL_REGENERATE_PNG=1)";
    }
    if (pw != w || ph != h) {
        return "size differs from " + sPath;
    }
    U32 u32Differing = 0;
    for (U32 i = 0; i < w * h; ++i) {
        const U16 p = vPixels[i];
        // Widens 5-6-5 channels to 0..255 with truncation. Red 16 becomes 131 and 17 becomes 139,
        // so a single 5-bit step there just fits a tolerance of 8.
        const int r = ((p >> 11) & 0x1F) * 255 / 31, g = ((p >> 5) & 0x3F) * 255 / 63, b = (p & 0x1F) * 255 / 31;
        const U8 *q = &rgb[i * 3];
        if (std::abs(r - q[0]) > int(u32Tolerance) || std::abs(g - q[1]) > int(u32Tolerance) ||
            std::abs(b - q[2]) > int(u32Tolerance)) {
            ++u32Differing;
        }
    }
    if (u32Differing > u32MaxDiffering) {
        // Written beside the build for a look at what changed.
        test_support::WritePng(vPixels.data(), w, h, w, sName + "_actual.png");
        return std::to_string(u32Differing) + " pixels differ from " + sPath + " (this run: " + sName + "_actual.png)";
    }
    return "";
}

} // namespace shell_test
