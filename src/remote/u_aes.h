// The AES block cipher of FIPS-197 for 128-, 192- and 256-bit keys. The
// caller owns the round-key schedules (4 x (rounds + 1) words); the cipher
// keeps no state and allocates nothing.
#pragma once

#include "types.h"

// Words of the largest schedule (256-bit key, 14 rounds).
constexpr int AES_MAX_RK_WORDS = 60;

// The encryption schedule of key (16, 24 or 32 bytes for keybits 128, 192,
// 256); the number of rounds (10, 12, 14), or 0 for another size (the
// schedule is then not to be used).
int U_AES_nSetupEncrypt(U32 *rk, const U8 *key, int keybits);
// The decryption schedule (equivalent inverse cipher); rounds as above.
int U_AES_nSetupDecrypt(U32 *rk, const U8 *key, int keybits);
// One block; the whole input is read before the output is written, so the
// two may be the same buffer.
void U_AES_vEncrypt(const U32 *rk, int nrounds, const U8 plaintext[16], U8 ciphertext[16]);
void U_AES_vDecrypt(const U32 *rk, int nrounds, const U8 ciphertext[16], U8 plaintext[16]);
