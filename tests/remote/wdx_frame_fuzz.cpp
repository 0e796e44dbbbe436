// Fuzz target of the autopilot link's received frames: any bytes as a frame
// of any length. The deserializer deciphers in place and hands the payload
// over only when its count fits the frame; nothing is read or written beyond
// the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "u_wdxcrypt.h"

namespace {

int s_nDeserialize(void **, void *pvSource, int *pnRemaining, int *, const G_DATA_TYPE *)
{
    std::vector<U8> vCopy(static_cast<U8 *>(pvSource), static_cast<U8 *>(pvSource) + *pnRemaining);
    return static_cast<int>(vCopy.size());
}

const G_DATA_TYPE s_payloadType = {"payload", 0, 0, 1, nullptr, nullptr, 0, 1, nullptr, s_nDeserialize, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const G_DATA_TYPE *const s_apTypes[] = {&s_payloadType};
const G_DATA_TYPE s_envelopeType = {"envelope", 0, 0, 1, nullptr, nullptr, 0, 1, U_WDXCRYPT_nGmsgSerializer,
                                    U_WDXCRYPT_nGmsgDeserializer, U_WDXCRYPT_nGmsgLength, U_WDXCRYPT_nGmsgDeallocator,
                                    U_WDXCRYPT_nGmsgAlignment, nullptr, nullptr, nullptr, s_apTypes};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    static const bool s_bInit = [] {
        const U8 au8Key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        U_WDXCRYPT_vSetDataKey(au8Key);
        return true;
    }();
    (void)s_bInit;
    std::vector<U8> vFrame(pu8Data, pu8Data + uSize);
    int nRemaining = static_cast<int>(vFrame.size());
    int nSize = 0;
    void *pv = nullptr;
    const int n = U_WDXCRYPT_nGmsgDeserializer(&pv, vFrame.data(), &nRemaining, &nSize, &s_envelopeType);
    if (n >= 0 && (n > static_cast<int>(uSize) - 18 || nRemaining != n)) {
        std::abort();
    }
    return 0;
}
