// AES, table-driven: each round works on 32-bit columns through tables of
// 256 words that combine SubBytes, ShiftRows and MixColumns. The tables are
// computed at compile time from the field arithmetic of FIPS-197 and checked
// against the standard's S-box entries.
#include "u_aes.h"

#include <array>

namespace {

constexpr U8 s_u8XTime(U8 x)
{
    return static_cast<U8>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr U8 s_u8Mul(U8 a, U8 b)
{
    U8 r = 0;
    while (b != 0) {
        if (b & 1) {
            r ^= a;
        }
        a = s_u8XTime(a);
        b >>= 1;
    }
    return r;
}

// The S-box: the multiplicative inverse (through powers of the generator 3,
// which keeps compile-time evaluation short), then the affine transformation.
constexpr std::array<U8, 256> s_MakeSbox()
{
    std::array<U8, 256> exp{}, log{};
    U8 x = 1;
    for (int i = 0; i < 255; ++i) {
        exp[i] = x;
        log[x] = static_cast<U8>(i);
        x = static_cast<U8>(x ^ s_u8XTime(x));
    }
    std::array<U8, 256> s{};
    for (int v = 0; v < 256; ++v) {
        U8 b = (v == 0) ? 0 : exp[(255 - log[v]) % 255];
        U8 r = 0x63;
        for (int i = 0; i < 5; ++i) { // b ^ rotl(b, 1..4) ^ 0x63
            r ^= b;
            b = static_cast<U8>((b << 1) | (b >> 7));
        }
        s[v] = r;
    }
    return s;
}

constexpr std::array<U8, 256> s_MakeInverse(const std::array<U8, 256> &s)
{
    std::array<U8, 256> inv{};
    for (int x = 0; x < 256; ++x) {
        inv[s[x]] = static_cast<U8>(x);
    }
    return inv;
}

constexpr std::array<U8, 256> SBOX = s_MakeSbox();
constexpr std::array<U8, 256> INV_SBOX = s_MakeInverse(SBOX);
static_assert(SBOX[0x00] == 0x63 && SBOX[0x01] == 0x7C && SBOX[0x53] == 0xED && SBOX[0xFF] == 0x16);
static_assert(INV_SBOX[0x00] == 0x52 && INV_SBOX[0xFF] == 0x7D);

constexpr U32 s_u32Word(U8 a, U8 b, U8 c, U8 d)
{
    return (static_cast<U32>(a) << 24) | (static_cast<U32>(b) << 16) | (static_cast<U32>(c) << 8) | d;
}

constexpr U32 s_u32Ror8(U32 w, int n)
{
    return n == 0 ? w : (w >> (8 * n)) | (w << (32 - 8 * n));
}

// Te[n][x]: the column that byte x in row n contributes to a full round.
constexpr std::array<std::array<U32, 256>, 4> s_MakeTe()
{
    std::array<std::array<U32, 256>, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const U8 s = SBOX[x];
        const U32 w = s_u32Word(s_u8Mul(s, 2), s, s, s_u8Mul(s, 3));
        for (int n = 0; n < 4; ++n) {
            t[n][x] = s_u32Ror8(w, n);
        }
    }
    return t;
}

constexpr std::array<std::array<U32, 256>, 4> s_MakeTd()
{
    std::array<std::array<U32, 256>, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const U8 s = INV_SBOX[x];
        const U32 w = s_u32Word(s_u8Mul(s, 14), s_u8Mul(s, 9), s_u8Mul(s, 13), s_u8Mul(s, 11));
        for (int n = 0; n < 4; ++n) {
            t[n][x] = s_u32Ror8(w, n);
        }
    }
    return t;
}

constexpr std::array<std::array<U32, 256>, 4> TE = s_MakeTe();
constexpr std::array<std::array<U32, 256>, 4> TD = s_MakeTd();
static_assert(TE[0][0x00] == 0xC66363A5u && TD[0][0x00] == 0x51F4A750u);

constexpr U32 RCON[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                          0x20000000, 0x40000000, 0x80000000, 0x1B000000, 0x36000000};

inline U32 s_u32Load(const U8 *p)
{
    return s_u32Word(p[0], p[1], p[2], p[3]);
}

inline void s_vStore(U8 *p, U32 w)
{
    p[0] = static_cast<U8>(w >> 24);
    p[1] = static_cast<U8>(w >> 16);
    p[2] = static_cast<U8>(w >> 8);
    p[3] = static_cast<U8>(w);
}

inline U8 s_u8Byte(U32 w, int n) // n = 0 is the most significant byte
{
    return static_cast<U8>(w >> (24 - 8 * n));
}

inline U32 s_u32SubWord(U32 w)
{
    return s_u32Word(SBOX[s_u8Byte(w, 0)], SBOX[s_u8Byte(w, 1)], SBOX[s_u8Byte(w, 2)], SBOX[s_u8Byte(w, 3)]);
}

// One block through all rounds with the round tables T and, in the last
// round, the S-box S. ShiftRows takes row n of column c from column c + n x d
// (d = 1 enciphering, 3 deciphering). The whole input is read before the
// output is written.
inline void s_vRounds(const U32 *rk, int nrounds, const std::array<std::array<U32, 256>, 4> &T,
                      const std::array<U8, 256> &S, int d, const U8 *pu8In, U8 *pu8Out)
{
    U32 s[4], t[4];
    for (int c = 0; c < 4; ++c) {
        s[c] = s_u32Load(pu8In + 4 * c) ^ rk[c];
    }
    for (int r = 1; r < nrounds; ++r) {
        rk += 4;
        for (int c = 0; c < 4; ++c) {
            t[c] = T[0][s_u8Byte(s[c], 0)] ^ T[1][s_u8Byte(s[(c + d) & 3], 1)] ^ T[2][s_u8Byte(s[(c + 2 * d) & 3], 2)] ^
                   T[3][s_u8Byte(s[(c + 3 * d) & 3], 3)] ^ rk[c];
        }
        for (int c = 0; c < 4; ++c) {
            s[c] = t[c];
        }
    }
    rk += 4;
    for (int c = 0; c < 4; ++c) { // the last round: no MixColumns
        const U32 w = s_u32Word(S[s_u8Byte(s[c], 0)], S[s_u8Byte(s[(c + d) & 3], 1)], S[s_u8Byte(s[(c + 2 * d) & 3], 2)],
                                S[s_u8Byte(s[(c + 3 * d) & 3], 3)]);
        s_vStore(pu8Out + 4 * c, w ^ rk[c]);
    }
}

} // namespace

int U_AES_nSetupEncrypt(U32 *rk, const U8 *key, int keybits)
{
    int nk;
    switch (keybits) {
    case 128: nk = 4; break;
    case 192: nk = 6; break;
    case 256: nk = 8; break;
    default: return 0;
    }
    const int nrounds = nk + 6;
    for (int i = 0; i < nk; ++i) {
        rk[i] = s_u32Load(key + 4 * i);
    }
    for (int i = nk; i < 4 * (nrounds + 1); ++i) {
        U32 temp = rk[i - 1];
        if (i % nk == 0) {
            temp = s_u32SubWord((temp << 8) | (temp >> 24)) ^ RCON[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            temp = s_u32SubWord(temp);
        }
        rk[i] = rk[i - nk] ^ temp;
    }
    return nrounds;
}

int U_AES_nSetupDecrypt(U32 *rk, const U8 *key, int keybits)
{
    const int nrounds = U_AES_nSetupEncrypt(rk, key, keybits);
    if (nrounds == 0) {
        return 0;
    }
    // Round keys in reverse order ...
    for (int i = 0, j = 4 * nrounds; i < j; i += 4, j -= 4) {
        for (int k = 0; k < 4; ++k) {
            const U32 t = rk[i + k];
            rk[i + k] = rk[j + k];
            rk[j + k] = t;
        }
    }
    // ... and InvMixColumns on all but the first and the last: Td of the
    // S-box value undoes the substitution that Td builds in.
    for (int i = 4; i < 4 * nrounds; ++i) {
        const U32 w = rk[i];
        rk[i] = TD[0][SBOX[s_u8Byte(w, 0)]] ^ TD[1][SBOX[s_u8Byte(w, 1)]] ^ TD[2][SBOX[s_u8Byte(w, 2)]] ^
                TD[3][SBOX[s_u8Byte(w, 3)]];
    }
    return nrounds;
}

void U_AES_vEncrypt(const U32 *rk, int nrounds, const U8 plaintext[16], U8 ciphertext[16])
{
    s_vRounds(rk, nrounds, TE, SBOX, 1, plaintext, ciphertext);
}

void U_AES_vDecrypt(const U32 *rk, int nrounds, const U8 ciphertext[16], U8 plaintext[16])
{
    s_vRounds(rk, nrounds, TD, INV_SBOX, 3, ciphertext, plaintext);
}
