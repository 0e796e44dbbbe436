// The autopilot link's ciphers: AES-256 with the authentication key, AES-128
// with the data key, CBC from a zero chaining value, and the envelope frame:
// the vector block, a 16-bit little-endian count, the payload and filler,
// enciphered whole.
#include "u_wdxcrypt.h"

#include <cstring>

#include "h_memory.h"
#include "log_me.h"
#include "u_aes.h"
#include "u_peer_keys.h"

namespace {

// Holds the keys and the running vector of the autopilot link and turns payloads into enciphered
// frames and back. U_WDXCRYPT_vInit loads the authentication key for the challenge records, while
// U_WDXCRYPT_vSetDataKey must have run before a response is calculated or a frame is handled. The
// serializer lets the payload type write its bytes behind the head, then enciphers the frame as a
// whole; the deserializer reverses this and passes the inner bytes to the same payload type. Round
// keys and vector are module state without a lock, so calls must not overlap.
constexpr U32 WDX_BLOCK = 16;
constexpr int WDX_HEAD = 18;          // vector block and count
constexpr int WDX_MAX_PAYLOAD = 65535; // the count's width
constexpr U32 WDX_IV_STEP = 11;

U32 s_au32AuthEncryptRkey[AES_MAX_RK_WORDS];
U32 s_au32AuthDecryptRkey[AES_MAX_RK_WORDS];
int s_nAuthRounds; // 0 until the key file was read
// AES-128 uses eleven round keys of four words each, hence 44.
U32 s_au32DataEncryptRkey[44];
U32 s_au32DataDecryptRkey[44];
int s_nDataRounds;
// Changed by each successful serialization; the deserializer neither reads nor changes it.
U8 s_au8IVector[16];

bool s_bWholeBlocks(U32 u32DataLen)
{
    if (u32DataLen % WDX_BLOCK != 0) {
        log_me("wdxcrypt: %u bytes are no whole number of blocks", static_cast<unsigned>(u32DataLen));
        return false;
    }
    return true;
}

void s_vLittleEndian16(U8 *p, U32 u32)
{
    p[0] = static_cast<U8>(u32);
    p[1] = static_cast<U8>(u32 >> 8);
}

// Without the installed key the record is cleared, so that nothing leaves as
// if it were enciphered.
bool s_bAuthKeyReady(WDXCRYPT_AUTH *pChal)
{
    if (s_nAuthRounds == 0) {
        log_me("wdxcrypt: no authentication key installed");
        std::memset(pChal, 0, sizeof *pChal);
        return false;
    }
    return true;
}

} // namespace

void U_WDXCRYPT_vInit()
{
    U8 au8Key[PEER_KEYS_AUTOPILOT_SIZE];
    if (U_PEER_KEYS_bRead(PEER_KEYS_AUTOPILOT_FILE, au8Key, sizeof au8Key)) {
        s_nAuthRounds = U_AES_nSetupEncrypt(s_au32AuthEncryptRkey, au8Key, 256);
        U_AES_nSetupDecrypt(s_au32AuthDecryptRkey, au8Key, 256);
    } else {
        // Zero rounds make s_bAuthKeyReady refuse, so a key from an earlier call does not stay in
        // use once its file can no longer be read.
        s_nAuthRounds = 0;
        std::memset(s_au32AuthEncryptRkey, 0, sizeof s_au32AuthEncryptRkey);
        std::memset(s_au32AuthDecryptRkey, 0, sizeof s_au32AuthDecryptRkey);
    }
    // Wipes the raw key from the stack on both paths; an ordinary memset before the return could
    // be optimised away.
    explicit_bzero(au8Key, sizeof au8Key);
}

void U_WDXCRYPT_vSetDataKey(const U8 *au8DataKey)
{
    s_nDataRounds = U_AES_nSetupEncrypt(s_au32DataEncryptRkey, au8DataKey, 128);
    U_AES_nSetupDecrypt(s_au32DataDecryptRkey, au8DataKey, 128);
}

void U_WDXCRYPT_vSetIVector(const U8 *pIVector)
{
    std::memcpy(s_au8IVector, pIVector, sizeof s_au8IVector);
}

void U_WDXCRYPT_vChainEncrypt(void *pvData, U32 u32DataLen, const U32 *pu32RoundKey, int nRounds)
{
    // The data stays as it was in this case, and the caller gets no sign of it beyond the log. A
    // length of 0 passes and does nothing.
    if (!s_bWholeBlocks(u32DataLen)) {
        return;
    }
    U8 *p = static_cast<U8 *>(pvData);
    for (U32 u = 0; u < u32DataLen; u += WDX_BLOCK) {
        // The first block has no predecessor; leaving out the XOR equals chaining from zero. Later
        // blocks take the ciphertext already written in front of them.
        if (u > 0) {
            for (U32 i = 0; i < WDX_BLOCK; ++i) {
                p[u + i] ^= p[u - WDX_BLOCK + i];
            }
        }
        U_AES_vEncrypt(pu32RoundKey, nRounds, p + u, p + u);
    }
}

void U_WDXCRYPT_vChainDecrypt(void *pvData, U32 u32DataLen, const U32 *pu32RoundKey, int nRounds)
{
    if (!s_bWholeBlocks(u32DataLen)) {
        return;
    }
    U8 *p = static_cast<U8 *>(pvData);
    for (U32 u = u32DataLen; u > 0; u -= WDX_BLOCK) { // last block first: each needs the ciphertext before it
        U8 *pBlock = p + u - WDX_BLOCK;
        U_AES_vDecrypt(pu32RoundKey, nRounds, pBlock, pBlock);
        if (u > WDX_BLOCK) {
            const U8 *pPrevious = pBlock - WDX_BLOCK;
            for (U32 i = 0; i < WDX_BLOCK; ++i) {
                pBlock[i] ^= pPrevious[i];
            }
        }
    }
}

void U_WDXCRYPT_vEncryptAuth(WDXCRYPT_AUTH *pChal)
{
    if (!s_bAuthKeyReady(pChal)) {
        return;
    }
    U_WDXCRYPT_vChainEncrypt(pChal, sizeof *pChal, s_au32AuthEncryptRkey, s_nAuthRounds);
}

void U_WDXCRYPT_vDecryptAuth(WDXCRYPT_AUTH *pChal)
{
    if (!s_bAuthKeyReady(pChal)) {
        return;
    }
    U_WDXCRYPT_vChainDecrypt(pChal, sizeof *pChal, s_au32AuthDecryptRkey, s_nAuthRounds);
}

void U_WDXCRYPT_vCalculateResponse(U8 *pu8Resp, const U8 *pu8Chal)
{
    // A single block under the data key, without chaining, so the running vector plays no part.
    U_AES_vEncrypt(s_au32DataEncryptRkey, s_nDataRounds, pu8Chal, pu8Resp);
}

int U_WDXCRYPT_nGmsgSerializer(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                               const G_DATA_TYPE *pDataType)
{
    const G_DATA_TYPE *pPayload = pDataType->DataTypes[0];
    const int nLength = pPayload->pfLength(pvStruct, pPayload);
    if (nLength < 0) {
        return nLength;
    }
    if (nLength > WDX_MAX_PAYLOAD) {
        return -1; // the count could not say how long it is
    }
    // Rounds head and payload up to whole blocks: 14 payload bytes fill 32 exactly, while 15 need
    // 48.
    const int nFrame = (nLength + WDX_HEAD + 15) & ~15;
    bool bOwnBlock = false;
    // A buffer supplied by the caller must hold the whole frame, filler included. Otherwise a
    // block is allocated, which belongs to the caller after success.
    if (*ppvSerialized != nullptr) {
        if (*pnRemaining < nFrame) {
            return -10;
        }
    } else {
        *ppvSerialized = H_MEMORY_pvMalloc(static_cast<U32>(nFrame));
        if (*ppvSerialized == nullptr) {
            return -3;
        }
        bOwnBlock = true;
        *pnRemaining = nFrame;
        *pnSize = 0;
    }
    U8 *pu8Frame = static_cast<U8 *>(*ppvSerialized);
    // The filler is the vector as it stood, at its place in the last block.
    std::memcpy(pu8Frame + nFrame - 16, s_au8IVector, 16);
    // The payload serializer gets local copies of position and counters, so whatever it does to
    // them, *ppvSerialized still points to the start of the frame.
    void *pvPosition = pu8Frame + WDX_HEAD;
    int nRemaining = nLength;
    int nSize = 0;
    const int nWritten = pPayload->pfSerialize(pvStruct, &pvPosition, &nRemaining, &nSize, pPayload);
    if (nWritten < 0 || nWritten > nLength) {
        // Only a block allocated here is freed; a caller's buffer remains the caller's. The vector
        // has not been stepped yet, so a failed call does not use up a value.
        if (bOwnBlock) {
            H_MEMORY_vFree(*ppvSerialized);
            *ppvSerialized = nullptr;
        }
        return nWritten < 0 ? nWritten : -1;
    }
    U32 u32First = static_cast<U32>(s_au8IVector[0]) | (static_cast<U32>(s_au8IVector[1]) << 8) |
                   (static_cast<U32>(s_au8IVector[2]) << 16) | (static_cast<U32>(s_au8IVector[3]) << 24);
    // The first four bytes count as a little-endian number that wraps at 2^32: FA 00 00 00 becomes
    // 05 01 00 00.
    u32First += WDX_IV_STEP;
    for (int i = 0; i < 4; ++i) {
        s_au8IVector[i] = static_cast<U8>(u32First >> (8 * i));
    }
    // The new vector travels as the first block. Since chaining carries it into all later blocks,
    // equal payloads give different ciphertext from frame to frame, and the receiver needs no
    // vector of its own.
    std::memcpy(pu8Frame, s_au8IVector, 16);
    s_vLittleEndian16(pu8Frame + 16, static_cast<U32>(nWritten));
    U_WDXCRYPT_vChainEncrypt(pu8Frame, static_cast<U32>(nFrame), s_au32DataEncryptRkey, s_nDataRounds);
    *pnSize = nFrame;
    return nFrame;
}

int U_WDXCRYPT_nGmsgDeserializer(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                 const G_DATA_TYPE *pDataType)
{
    const int nFrame = *pnRemaining;
    // The 18-byte head alone already takes two blocks, so 32 is the smallest frame.
    if (nFrame < 32 || nFrame % 16 != 0) {
        return -1;
    }
    U8 *pu8Frame = static_cast<U8 *>(pvSerialized);
    // Deciphers in place: the received bytes are overwritten even if the count is then refused.
    U_WDXCRYPT_vChainDecrypt(pu8Frame, static_cast<U32>(nFrame), s_au32DataDecryptRkey, s_nDataRounds);
    const int nCount = pu8Frame[16] | (pu8Frame[17] << 8);
    // The count comes from the frame itself and must be checked before use; a 32-byte frame can
    // carry at most 14 payload bytes.
    if (nCount > nFrame - WDX_HEAD) {
        return -1;
    }
    *pnRemaining = nCount;
    // From here the payload type sees only its own nCount bytes, without the filler.
    const G_DATA_TYPE *pPayload = pDataType->DataTypes[0];
    return pPayload->pfDeserialize(ppvStruct, pu8Frame + WDX_HEAD, pnRemaining, pnSize, pPayload);
}

int U_WDXCRYPT_nGmsgDeallocator(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pDataType)
{
    const G_DATA_TYPE *pPayload = pDataType->DataTypes[0];
    // The envelope adds nothing to the structure in memory, so releasing it is left wholly to the
    // payload type.
    return pPayload->pfDeallocate(pvStruct, bTypeAllocated, pPayload);
}

int U_WDXCRYPT_nGmsgLength(void *, const G_DATA_TYPE *)
{
    // No length is offered in advance; U_WDXCRYPT_nGmsgSerializer passes such a negative value
    // straight back when a payload type reports one.
    return -1;
}

int U_WDXCRYPT_nGmsgAlignment(ALIGN_TYPE, const G_DATA_TYPE *)
{
    return -1;
}
