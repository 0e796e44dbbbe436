// Peer authentication: conversions with a numbered key pair and random
// challenges.
#include "u_authentication.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/random.h>

#include "u_modularmath.h"
#include "u_peer_keys.h"

namespace {

// Runs modular exponentiation over arrays of 64-bit values with a key from the installed key file,
// and draws random values below a key's modulus. Both directions of conversion share one routine
// and differ only in the exponent it picks. Each call fetches its key again, so no key stays in
// memory between calls, and the local copy is wiped before the call returns a result. This
// function builds one number of the file from eight bytes, lowest byte first.
U64 s_u64Le(const U8 *p)
{
    U64 u64 = 0;
    for (int i = 7; i >= 0; --i) {
        u64 = (u64 << 8) | p[i];
    }
    return u64;
}

// Key k of the installed key file; FALSE when the index is out of range or
// the file is not installed or holds a modulus below 2. The file's bytes
// are wiped before returning.
bool s_bFetchKey(int key, RSA_PrivateKey *pKey)
{
    if (key < 0 || key >= AUTHENTICATION_KEY_COUNT) {
        return false;
    }
    U8 au8File[PEER_KEYS_AUTH_SIZE];
    bool bOk = U_PEER_KEYS_bRead(PEER_KEYS_AUTH_FILE, au8File, sizeof au8File) != FALSE;
    if (bOk) {
        // Records are 24 bytes long, three numbers each: key 3 starts at byte 72, with e at 72, n
        // at 80 and d at 88.
        const U8 *p = au8File + 24 * key;
        pKey->e = s_u64Le(p);
        pKey->n = s_u64Le(p + 8);
        pKey->d = s_u64Le(p + 16);
        bOk = pKey->n >= 2;
    }
    explicit_bzero(au8File, sizeof au8File);
    return bOk;
}

U64 *s_pu64Convert(int key, int size, const U64 *input, bool bPrivate)
{
    RSA_PrivateKey k = {};
    if (size <= 0 || input == nullptr || !s_bFetchKey(key, &k)) {
        return nullptr;
    }
    auto *pu64Out = static_cast<U64 *>(std::malloc(sizeof(U64) * static_cast<std::size_t>(size)));
    if (pu64Out != nullptr) {
        const U64 u64Exponent = bPrivate ? k.d : k.e;
        for (int i = 0; i < size; ++i) {
            pu64Out[i] = U_MODULARMATH_ullFastModularExponentiate(input[i], u64Exponent, k.n);
        }
    }
    explicit_bzero(&k, sizeof k);
    return pu64Out;
}

bool s_bRandomFill(void *pv, std::size_t uSize)
{
    auto *pu8 = static_cast<U8 *>(pv);
    while (uSize > 0) {
        const ssize_t n = getrandom(pu8, uSize, 0);
        // A signal can interrupt the call before it delivers a byte, and a large request can be
        // filled in part, so the loop carries on with what is left.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        pu8 += n;
        uSize -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

U64 *U_AUTHENTICATION_ullGetRandomPlaintext(int key, int size)
{
    RSA_PrivateKey k = {};
    if (size <= 0 || !s_bFetchKey(key, &k)) {
        return nullptr;
    }
    const U64 n = k.n;
    explicit_bzero(&k, sizeof k);
    auto *pu64Out = static_cast<U64 *>(std::malloc(sizeof(U64) * static_cast<std::size_t>(size)));
    if (pu64Out == nullptr) {
        return nullptr;
    }
    if (!s_bRandomFill(pu64Out, sizeof(U64) * static_cast<std::size_t>(size))) {
        std::free(pu64Out);
        return nullptr;
    }
    for (int i = 0; i < size; ++i) {
        // The fetch refused moduli below 2, so the remainder is defined and lies between 0 and n -
        // 1.
        pu64Out[i] %= n;
    }
    return pu64Out;
}

U64 *U_AUTHENTICATION_ullConvertToCiphertext(int key, int size, const U64 *plaintext)
{
    return s_pu64Convert(key, size, plaintext, false);
}

U64 *U_AUTHENTICATION_ullConvertToPlaintext(int key, int size, const U64 *ciphertext)
{
    return s_pu64Convert(key, size, ciphertext, true);
}
