// Peer authentication with ten numbered RSA-style key pairs (key index 0-9,
// the "encryptionKey" of the anchor-accessory protocol). The key pairs are
// the unit's installed key file (u_peer_keys.h), read for each conversion.
//
// Each function returns a new array of size values from malloc (the caller
// frees it), or null when the key index is not 0-9, size is 0 or less, the
// key file is not installed, or memory runs out.
#pragma once

#include "types.h"

constexpr int AUTHENTICATION_KEY_COUNT = 10;

typedef struct tag_RSA_PublicKey {
    U64 e; // public exponent
    U64 n; // modulus
} RSA_PublicKey;

typedef struct tag_RSA_PrivateKey {
    U64 e; // public exponent
    U64 n; // modulus
    U64 d; // private exponent
} RSA_PrivateKey;

// Random values below the modulus of the key, from the kernel's generator.
U64 *U_AUTHENTICATION_ullGetRandomPlaintext(int key, int size);
// plaintext[i] to the public exponent modulo the modulus of the key.
U64 *U_AUTHENTICATION_ullConvertToCiphertext(int key, int size, const U64 *plaintext);
// ciphertext[i] to the private exponent modulo the modulus of the key.
U64 *U_AUTHENTICATION_ullConvertToPlaintext(int key, int size, const U64 *ciphertext);
