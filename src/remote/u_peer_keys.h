// The secrets of the peer links: files installed with the unit in its data
// directory, never part of the program text nor of the value database.
// A key file must be a regular file of exactly its size that only its owner
// may read or write (mode 0600); anything else is refused, so that a key
// left readable by others is not used. Contents are never logged.
#pragma once

#include <cstddef>

#include "types.h"

// The ten key pairs of the peer authentication: for k = 0..9 the public
// exponent e, the modulus n and the private exponent d, each an unsigned
// 64-bit little-endian number (240 bytes).
constexpr const char *PEER_KEYS_AUTH_FILE = "peer_auth_keys.bin";
constexpr std::size_t PEER_KEYS_AUTH_SIZE = 10 * 3 * 8;
// The 32-byte key of the autopilot link's authentication record (AES-256).
constexpr const char *PEER_KEYS_AUTOPILOT_FILE = "autopilot_key.bin";
constexpr std::size_t PEER_KEYS_AUTOPILOT_SIZE = 32;

// Reads the key file pcName of the data directory into pu8Out (uSize bytes).
// FALSE, with pu8Out cleared, when the file is missing, not a regular file,
// open to group or others, or not exactly uSize bytes long.
BOOLEAN U_PEER_KEYS_bRead(const char *pcName, U8 *pu8Out, std::size_t uSize);
