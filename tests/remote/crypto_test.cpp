// The block cipher, the digest, the modular arithmetic and the key pairs,
// against the standards' examples, the openssl command and Python; the
// autopilot link's frames; the phone-link identification values.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "host_bluetooth.h"
#include "item_priority.h"
#include "remote_tools.h"
#include "test_keys.h"
#include "u_aes.h"
#include "u_authentication.h"
#include "u_misc_bluetooth.h"
#include "u_modularmath.h"
#include "u_sha1.h"
#include "u_wdxcrypt.h"

using remote_test::FromHex;
using remote_test::Hex;
using remote_test::RunTool;
using remote_test::TempFile;

namespace {

std::vector<U8> s_vBytes(const std::string &sHex)
{
    const auto v = FromHex(sHex);
    return std::vector<U8>(v.begin(), v.end());
}

// Takes the low byte of each generator output. Callers seed the generator with a fixed number, so
// a failing case comes back with the same bytes on the next run.
std::vector<U8> s_vRandom(std::mt19937 &rng, std::size_t uSize)
{
    std::vector<U8> v(uSize);
    for (U8 &u : v) {
        u = static_cast<U8>(rng());
    }
    return v;
}

// Feeds the data in pieces of u32Piece bytes, or in one call when it is 0. The last piece is cut
// to what is left: 55 bytes in sevens go in as seven pieces of 7 and one of 6. With size 0 the
// loop body never runs, so the digest is taken straight after the reset.
std::string s_sDigest(const void *pv, U32 u32Size, U32 u32Piece = 0)
{
    SHA1_CTX ctx;
    U_SHA1_vReset(&ctx);
    const U8 *p = static_cast<const U8 *>(pv);
    for (U32 u = 0; u < u32Size;) {
        const U32 n = u32Piece == 0 ? u32Size : std::min(u32Piece, u32Size - u);
        U_SHA1_vInput(&ctx, p + u, n);
        u += n;
    }
    // FALSE is the good result here; TRUE reports a context used wrongly.
    EXPECT_FALSE(U_SHA1_bFinal(&ctx));
    U8 au8[20];
    for (int i = 0; i < 20; ++i) {
        // The digest words are written out most significant byte first, whatever the machine's
        // byte order: byte 5 is bits 16 to 23 of H[1].
        au8[i] = static_cast<U8>(ctx.H[i / 4] >> (24 - 8 * (i % 4)));
    }
    return Hex(au8, sizeof au8);
}

} // namespace

// FIPS-197 appendix C: each key size enciphers and deciphers the example
// block, into another buffer and in place.
TEST(Aes, Fips197AppendixC)
{
    const struct {
        int nBits;
        const char *pcCipher;
    } cases[] = {{128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                 {192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                 {256, "8ea2b7ca516745bfeafc49904b496089"}};
    const auto vPlain = s_vBytes("00112233445566778899aabbccddeeff");
    // One 32-byte key serves all three cases, since the shorter sizes use just its first 16 or 24
    // bytes.
    const auto vKey = s_vBytes("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    for (const auto &c : cases) {
        // Enciphering and deciphering need separate key schedules; a schedule set up for one
        // direction does not work in the other.
        U32 au32Enc[AES_MAX_RK_WORDS], au32Dec[AES_MAX_RK_WORDS];
        const int nRounds = U_AES_nSetupEncrypt(au32Enc, vKey.data(), c.nBits);
        // The round count follows from the key size: 128 / 32 + 6 = 10, and likewise 12 and 14. It
        // must be handed on to each block call together with the schedule.
        EXPECT_EQ(nRounds, c.nBits / 32 + 6);
        EXPECT_EQ(U_AES_nSetupDecrypt(au32Dec, vKey.data(), c.nBits), nRounds);
        U8 au8Out[16], au8Back[16];
        U_AES_vEncrypt(au32Enc, nRounds, vPlain.data(), au8Out);
        EXPECT_EQ(Hex(au8Out, 16), c.pcCipher) << c.nBits;
        U_AES_vDecrypt(au32Dec, nRounds, au8Out, au8Back);
        EXPECT_EQ(Hex(au8Back, 16), "00112233445566778899aabbccddeeff");
        // Source and destination are the same buffer from here on, so the cipher must have read
        // its whole input before it overwrites any of it. The chaining code is free to rely on
        // that.
        U8 au8InPlace[16];
        std::memcpy(au8InPlace, vPlain.data(), 16);
        U_AES_vEncrypt(au32Enc, nRounds, au8InPlace, au8InPlace);
        EXPECT_EQ(Hex(au8InPlace, 16), c.pcCipher);
        U_AES_vDecrypt(au32Dec, nRounds, au8InPlace, au8InPlace);
        EXPECT_EQ(Hex(au8InPlace, 16), "00112233445566778899aabbccddeeff");
    }
    U32 au32[AES_MAX_RK_WORDS];
    // An unsupported key size is answered with 0 rounds, which is how a caller can tell that no
    // usable schedule was made.
    for (const int nBits : {64, 512, 0}) {
        EXPECT_EQ(U_AES_nSetupEncrypt(au32, vKey.data(), nBits), 0);
        EXPECT_EQ(U_AES_nSetupDecrypt(au32, vKey.data(), nBits), 0);
    }
}

// Random keys and blocks enciphered alike by the openssl command.
TEST(Aes, RandomKeysAgreeWithOpenssl)
{
    std::mt19937 rng(1197);
    for (const int nBits : {128, 192, 256}) {
        for (int nKey = 0; nKey < 4; ++nKey) {
            const auto vKey = s_vRandom(rng, static_cast<std::size_t>(nBits / 8));
            // Eight blocks. ECB enciphers each block on its own, so the block-by-block loop below
            // must give the same bytes as one openssl run over the whole file.
            const auto vPlain = s_vRandom(rng, 16 * 8);
            TempFile in(std::string(vPlain.begin(), vPlain.end()));
            // The option -nopad keeps openssl from adding a ninth block of padding. In od, -v
            // prevents repeated lines from being folded into an asterisk, and tr joins the output
            // into one hex string that compares directly with Hex.
            const std::string sTheirs =
                RunTool("openssl enc -aes-" + std::to_string(nBits) + "-ecb -nopad -K " + Hex(vKey.data(), vKey.size()) +
                        " -in " + in.Path() + " | od -An -v -tx1 | tr -d ' \\n'");
            U32 au32Enc[AES_MAX_RK_WORDS], au32Dec[AES_MAX_RK_WORDS];
            const int nRounds = U_AES_nSetupEncrypt(au32Enc, vKey.data(), nBits);
            U_AES_nSetupDecrypt(au32Dec, vKey.data(), nBits);
            std::vector<U8> vOurs(vPlain.size());
            for (std::size_t u = 0; u < vPlain.size(); u += 16) {
                U_AES_vEncrypt(au32Enc, nRounds, vPlain.data() + u, vOurs.data() + u);
                U8 au8Back[16];
                U_AES_vDecrypt(au32Dec, nRounds, vOurs.data() + u, au8Back);
                EXPECT_EQ(std::memcmp(au8Back, vPlain.data() + u, 16), 0);
            }
            EXPECT_EQ(Hex(vOurs.data(), vOurs.size()), sTheirs) << nBits;
        }
    }
}

// FIPS 180 examples, the padding's block ends, pieces, and input after the end.
TEST(Sha1, ExamplesEndsAndPieces)
{
    EXPECT_EQ(s_sDigest("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(s_sDigest("", 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // 56 bytes plus the 0x80 marker and the 8-byte length make 65, one more than a block, so the
    // padding runs into a second block.
    const char *pcLong = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(s_sDigest(pcLong, 56), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    std::mt19937 rng(180);
    std::vector<std::string> vFiles;
    // Held by pointer so the vector can grow without moving a TempFile, and kept alive until the
    // single openssl command below has read all the files.
    std::vector<std::unique_ptr<TempFile>> vTemps;
    std::vector<std::string> vOurs;
    // The sizes sit on both sides of the padding's limits: 55 + 9 = 64 and 119 + 9 = 128 just fill
    // their blocks, while 56 and 120 each need one more. 63 and 64 test the block's own edge, and
    // the last two sizes run over many blocks.
    for (const U32 u32Size : {55u, 56u, 63u, 64u, 119u, 120u, 1000u, 4099u}) {
        const auto v = s_vRandom(rng, u32Size);
        const std::string sWhole = s_sDigest(v.data(), u32Size);
        // Single bytes fill the context's block gradually, and sevens straddle its end because 64
        // is not a multiple of 7. Neither may change the digest.
        EXPECT_EQ(s_sDigest(v.data(), u32Size, 1), sWhole);
        EXPECT_EQ(s_sDigest(v.data(), u32Size, 7), sWhole);
        vTemps.push_back(std::make_unique<TempFile>(std::string(v.begin(), v.end())));
        vOurs.push_back(sWhole);
    }
    // With -r each output line is the digest followed by the file name, in the order of the
    // arguments. That order is what lets the results be matched to vOurs by position.
    std::string sCommand = "openssl dgst -sha1 -r";
    for (const auto &t : vTemps) {
        sCommand += " " + t->Path();
    }
    std::istringstream in(RunTool(sCommand));
    for (const std::string &sOurs : vOurs) {
        std::string sTheirs, sName;
        in >> sTheirs >> sName;
        EXPECT_EQ(sOurs, sTheirs) << sName;
    }
    SHA1_CTX ctx;
    U_SHA1_vReset(&ctx);
    U_SHA1_vInput(&ctx, "abc", 3);
    EXPECT_FALSE(U_SHA1_bFinal(&ctx));
    // The context is finished at this point. Late input, even of zero bytes, makes the next final
    // report TRUE, and only a reset makes the context usable again.
    U_SHA1_vInput(&ctx, "d", 0);
    EXPECT_TRUE(U_SHA1_bFinal(&ctx));
    U_SHA1_vReset(&ctx);
    EXPECT_FALSE(U_SHA1_bFinal(&ctx));
}

// The Part's examples and the guarded limits, then random values against
// Python's pow, math.gcd and math.lcm.
TEST(ModularMath, ExamplesAndPython)
{
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(4, 13, 497), 445u);
    EXPECT_EQ(U_MODULARMATH_ullModularExponentiate(4, 13, 497), 445u);
    // Guarded limits: an exponent of 0 gives 1 even with modulus 1, and a modulus of 0 gives 0
    // instead of a division by zero.
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(12345, 0, 1), 1u);
    EXPECT_EQ(U_MODULARMATH_ullFastModularExponentiate(5, 3, 0), 0u);
    EXPECT_EQ(U_MODULARMATH_ullModularExponentiate(5, 3, 0), 0u);
    // 3 x 5 = 15 = 2 x 7 + 1, so the inverse is 5. 10 leaves 3 when divided by 7 and therefore has
    // the same inverse. Where no inverse exists, as for 0, the result is 0.
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(3, 7), 5u);
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(10, 7), 5u);
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(0, 7), 0u);
    EXPECT_EQ(U_MODULARMATH_ullModuloInverse(3, 0), 0u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(12, 18), 6u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(18, 12), 6u);
    EXPECT_EQ(U_MODULARMATH_ullGCD(7, 7), 7u);
    // A zero operand gives 0, whereas Python's math.gcd(0, 7) is 7. The random operands below are
    // at least 1, so the two never meet on this case.
    EXPECT_EQ(U_MODULARMATH_ullGCD(0, 7), 0u);
    EXPECT_EQ(U_MODULARMATH_ullLCM(4, 6), 12u);
    EXPECT_EQ(U_MODULARMATH_ullLCM(4, 0), 0u);

    std::mt19937_64 rng(132);
    std::string sInput;
    std::vector<std::array<U64, 4>> vOurs;
    for (int i = 0; i < 300; ++i) {
        // The random shifts spread the values over many bit lengths instead of leaving nearly all
        // of them close to 64 bits. For m the shift is at least 1, which keeps it within a signed
        // 64-bit value, and the | 1 keeps it from being zero.
        const U64 b = rng(), e = rng() >> (rng() % 64), m = (rng() >> (1 + rng() % 62)) | 1; // signed 64-bit for the inverse
        // Both lie between 1 and 2^31, so their product is at most 2^62 and the least common
        // multiple fits in 64 bits.
        const U64 a = (rng() >> 33) + 1, c = (rng() >> 33) + 1;
        sInput += std::to_string(b) + " " + std::to_string(e) + " " + std::to_string(m) + " " + std::to_string(a) +
                  " " + std::to_string(c) + "\n";
        // The order is power, divisor, multiple, inverse; the Python script prints its four
        // columns in the same order.
        vOurs.push_back({U_MODULARMATH_ullFastModularExponentiate(b, e, m), U_MODULARMATH_ullGCD(a, c),
                         U_MODULARMATH_ullLCM(a, c),
                         U_MODULARMATH_ullModuloInverse(static_cast<S64>(a), static_cast<S64>(m))});
        // The random shift makes about one exponent in five this small, so the second
        // exponentiation is still compared on dozens of the 300 rows.
        if (e < 5000) {
            EXPECT_EQ(U_MODULARMATH_ullModularExponentiate(b, e, m), vOurs.back()[0]);
        }
    }
    TempFile in(sInput);
    // The script reads one row per case and prints one row back. Python's pow raises an error when
    // a has no inverse modulo m, so the script tests for that first and prints -1 instead. The
    // leading spaces inside the string are Python's indentation and must stay.
    std::istringstream out(RunTool(
        "/usr/bin/python3 -c 'import math,sys\n"
        "for l in open(sys.argv[1]):\n"
        " b,e,m,a,c=map(int,l.split())\n"
        " inv=pow(a,-1,m) if math.gcd(a,m)==1 and m>1 else -1\n"
        " print(pow(b,e,m),math.gcd(a,c),math.lcm(a,c),inv)' " + in.Path()));
    for (const auto &ours : vOurs) {
        U64 pw, g, l;
        long long inv;
        out >> pw >> g >> l >> inv;
        EXPECT_EQ(ours[0], pw);
        EXPECT_EQ(ours[1], g);
        EXPECT_EQ(ours[2], l);
        // -1 marks a row without an inverse to compare, either because a and m share a factor or
        // because m is 1.
        if (inv >= 0) {
            EXPECT_EQ(ours[3], static_cast<U64>(inv));
        }
    }
}

// Key pairs from the installed key file: every key turns its random
// plaintexts into ciphertexts and back; a missing, open or short key file,
// or an index outside 0-9, gives nothing.
TEST(Authentication, KeyPairsRoundTrip)
{
    const auto vKeys = remote_test::InstallAuthKeys(7);
    for (int k = 0; k < AUTHENTICATION_KEY_COUNT; ++k) {
        // Each of the three calls returns a new array of 16 values which the caller must release
        // with free.
        U64 *pPlain = U_AUTHENTICATION_ullGetRandomPlaintext(k, 16);
        ASSERT_NE(pPlain, nullptr);
        U64 *pCipher = U_AUTHENTICATION_ullConvertToCiphertext(k, 16, pPlain);
        U64 *pBack = U_AUTHENTICATION_ullConvertToPlaintext(k, 16, pCipher);
        ASSERT_NE(pBack, nullptr);
        for (int i = 0; i < 16; ++i) {
            // A plaintext has to be below the modulus: arithmetic modulo n yields only values
            // below n, so a larger one could not come back unchanged.
            EXPECT_LT(pPlain[i], vKeys[static_cast<std::size_t>(k)].n);
            EXPECT_EQ(pBack[i], pPlain[i]);
            // The ciphertext is checked against the plain formula as well, since a round trip
            // alone would also succeed if both directions did nothing.
            EXPECT_EQ(pCipher[i], U_MODULARMATH_ullFastModularExponentiate(pPlain[i], 65537, vKeys[static_cast<std::size_t>(k)].n));
        }
        std::free(pPlain);
        std::free(pCipher);
        std::free(pBack);
    }
    const U64 u64 = 5;
    // The key file is still good here, so these three nulls come from the arguments alone: an
    // index above the range, one below it, and a count of zero.
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToPlaintext(10, 1, &u64), nullptr);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToPlaintext(-1, 1, &u64), nullptr);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToPlaintext(0, 0, &u64), nullptr);
    // From here on the arguments are valid and only the file changes: readable by others, then too
    // short, then gone. The earlier calls succeeded with the same key, so the refusals also show
    // that keys are not served from an earlier read.
    ASSERT_EQ(chmod(remote_test::KeyPath(PEER_KEYS_AUTH_FILE).c_str(), 0644), 0);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToPlaintext(0, 1, &u64), nullptr);
    remote_test::WriteKeyFile(PEER_KEYS_AUTH_FILE, std::vector<U8>(239, 1));
    EXPECT_EQ(U_AUTHENTICATION_ullGetRandomPlaintext(0, 1), nullptr);
    remote_test::RemoveKeyFile(PEER_KEYS_AUTH_FILE);
    EXPECT_EQ(U_AUTHENTICATION_ullConvertToCiphertext(0, 1, &u64), nullptr);
}

namespace {

// A payload type of the framework: a byte string that serializes as itself.
struct Payload {
    std::vector<U8> vBytes;
};

int s_nLength(void *pv, const G_DATA_TYPE *) { return static_cast<int>(static_cast<Payload *>(pv)->vBytes.size()); }
// Returns the bytes written and adds them to *pnSize, but leaves the position and the remaining
// room as they were. When the room is too small it returns -7 before writing anything.
int s_nSerialize(void *pv, void **ppvPos, int *pnRemaining, int *pnSize, const G_DATA_TYPE *)
{
    const auto &v = static_cast<Payload *>(pv)->vBytes;
    if (*pnRemaining < static_cast<int>(v.size())) {
        return -7;
    }
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!v.empty()) {
        std::memcpy(*ppvPos, v.data(), v.size());
    }
    *pnSize += static_cast<int>(v.size());
    return static_cast<int>(v.size());
}
// Takes everything in *pnRemaining as payload. The envelope must therefore pass the exact payload
// count, without the padding, or the padding would end up in vBytes. *ppv must already point to a
// Payload.
int s_nDeserialize(void **ppv, void *pvSource, int *pnRemaining, int *, const G_DATA_TYPE *)
{
    static_cast<Payload *>(*ppv)->vBytes.assign(static_cast<U8 *>(pvSource), static_cast<U8 *>(pvSource) + *pnRemaining);
    return *pnRemaining;
}

const G_DATA_TYPE s_payloadType = {"payload", 0, 0, 1, nullptr, nullptr, 0, 1, s_nSerialize, s_nDeserialize, s_nLength,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const G_DATA_TYPE *const s_apTypes[] = {&s_payloadType};
// The last field leads to the payload's type, through which the envelope functions reach the
// serializer and deserializer above.
const G_DATA_TYPE s_envelopeType = {"envelope", 0, 0, 1, nullptr, nullptr, 0, 1, U_WDXCRYPT_nGmsgSerializer,
                                    U_WDXCRYPT_nGmsgDeserializer, U_WDXCRYPT_nGmsgLength, U_WDXCRYPT_nGmsgDeallocator,
                                    U_WDXCRYPT_nGmsgAlignment, nullptr, nullptr, nullptr, s_apTypes};

// The example key of SP 800-38A, which lets the challenge response further down be compared with a
// published ciphertext.
const U8 s_au8DataKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// Starts with a null buffer and no room, which makes the serializer allocate the frame itself; it
// is copied out and released with H_MEMORY_vFree. A negative result gives an empty vector, which
// the caller's size check then reports.
std::vector<U8> s_vFrame(const std::vector<U8> &vPayload)
{
    Payload payload{vPayload};
    void *pv = nullptr;
    int nRemaining = 0, nSize = 0;
    const int n = U_WDXCRYPT_nGmsgSerializer(&payload, &pv, &nRemaining, &nSize, &s_envelopeType);
    EXPECT_EQ(n, nSize);
    std::vector<U8> v(static_cast<U8 *>(pv), static_cast<U8 *>(pv) + (n > 0 ? n : 0));
    H_MEMORY_vFree(pv);
    return v;
}

// The frame deciphered with the openssl command (CBC, zero vector).
std::vector<U8> s_vOpensslPlain(const std::vector<U8> &vFrame)
{
    // With a zero start vector the first deciphered block is the frame's own vector block in
    // clear, so the test can read the vector as well as the contents.
    TempFile in(std::string(vFrame.begin(), vFrame.end()));
    return s_vBytes(RunTool("openssl enc -d -aes-128-cbc -nopad -K " + Hex(s_au8DataKey, 16) +
                            " -iv 00000000000000000000000000000000 -in " + in.Path() + " | od -An -v -tx1 | tr -d ' \\n'"));
}

U32 s_u32FirstWord(const std::vector<U8> &v)
{
    // Least significant byte first. The cast on the top byte keeps the shift out of the sign bit
    // of an int.
    return v[0] | (v[1] << 8) | (v[2] << 16) | (static_cast<U32>(v[3]) << 24);
}

} // namespace

// Envelope frames: sizes, contents (read back by openssl), the vector's
// advance and wrap, and the frames a receiver refuses.
TEST(Wdxcrypt, EnvelopeFrames)
{
    U_WDXCRYPT_vSetDataKey(s_au8DataKey);
    U8 au8Iv[16];
    for (int i = 0; i < 16; ++i) {
        au8Iv[i] = static_cast<U8>(0xA0 + i);
    }
    // The word is stored low byte first, so F8 FF FF FF reads as 0xFFFFFFF8, and the very first
    // advance of 11 already wraps it to 3.
    au8Iv[0] = 0xF8; // first word 2^32 - 8
    std::memset(au8Iv + 1, 0xFF, 3);
    U_WDXCRYPT_vSetIVector(au8Iv);
    // A frame is a 16-byte vector block, a 2-byte count and the payload, rounded up to whole
    // blocks: 16 + 2 + 14 = 32 fits exactly, 15 makes 33 and needs 48, and 100 makes 118 and needs
    // 128.
    const struct {
        std::size_t uPayload;
        std::size_t uFrame;
    } sizes[] = {{0, 32}, {14, 32}, {15, 48}, {100, 128}};
    U32 u32Previous = 0xFFFFFFF8u;
    for (const auto &c : sizes) {
        std::vector<U8> vPayload(c.uPayload);
        for (std::size_t i = 0; i < vPayload.size(); ++i) {
            vPayload[i] = static_cast<U8>(i * 7 + 1);
        }
        const auto vFrame = s_vFrame(vPayload);
        // Stops the test on a wrong size, because the checks below read at fixed offsets into the
        // frame.
        ASSERT_EQ(vFrame.size(), c.uFrame) << c.uPayload;
        const auto vPlain = s_vOpensslPlain(vFrame);
        ASSERT_EQ(vPlain.size(), c.uFrame);
        // The vector advances before it is used, so the first frame carries the start value plus
        // 11 and not the start value itself.
        EXPECT_EQ(s_u32FirstWord(vPlain), u32Previous + 11);
        EXPECT_EQ(std::memcmp(vPlain.data() + 4, au8Iv + 4, 12), 0); // the other twelve bytes stay
        // The count is the payload's true length, low byte first, and excludes the padding; the
        // payload follows at offset 18.
        EXPECT_EQ(vPlain[16] | (vPlain[17] << 8), static_cast<int>(c.uPayload));
        EXPECT_TRUE(std::equal(vPayload.begin(), vPayload.end(), vPlain.begin() + 18));
        u32Previous += 11;
        // The receiver's side gives the payload back.
        auto vReceived = vFrame;
        Payload back;
        void *pvBack = &back;
        int nRemaining = static_cast<int>(vReceived.size()), nSize = 0;
        EXPECT_EQ(U_WDXCRYPT_nGmsgDeserializer(&pvBack, vReceived.data(), &nRemaining, &nSize, &s_envelopeType),
                  static_cast<int>(c.uPayload));
        EXPECT_EQ(back.vBytes, vPayload);
    }
    EXPECT_EQ(u32Previous, 0xFFFFFFF8u + 44); // wrapped: 3, 14, 25, 36
    // Frames refused: not whole blocks, too short, or a count beyond the frame.
    for (const int nBad : {16, 40, 0}) {
        std::vector<U8> v(64, 0x55);
        int nRemaining = nBad, nSize = 0;
        void *pv = nullptr;
        EXPECT_EQ(U_WDXCRYPT_nGmsgDeserializer(&pv, v.data(), &nRemaining, &nSize, &s_envelopeType), -1);
        EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](U8 u) { return u == 0x55; }));
    }
    // A 128-bit key needs 4 x (10 + 1) = 44 schedule words.
    U32 au32Enc[44];
    const int nRounds = U_AES_nSetupEncrypt(au32Enc, s_au8DataKey, 128);
    // A 32-byte frame has room for 32 - 18 = 14 payload bytes. The frames are built by hand
    // because the serializer would not write a false count: 15 must be refused, while 14, the
    // largest that fits, must pass.
    for (const int nCount : {15, 14}) {
        std::vector<U8> v(32, 0);
        v[16] = static_cast<U8>(nCount);
        U_WDXCRYPT_vChainEncrypt(v.data(), 32, au32Enc, nRounds);
        Payload back;
        void *pvBack = &back;
        int nRemaining = 32, nSize = 0;
        EXPECT_EQ(U_WDXCRYPT_nGmsgDeserializer(&pvBack, v.data(), &nRemaining, &nSize, &s_envelopeType),
                  nCount == 15 ? -1 : 14);
    }
    // A caller's buffer too small for the frame.
    Payload payload{std::vector<U8>(15)};
    // A payload of 15 bytes needs a 48-byte frame and the buffer is one byte short. Since pv is
    // not null, the serializer must work within that buffer and answers -10.
    std::vector<U8> vSmall(47);
    void *pv = vSmall.data();
    int nRemaining = 47, nSize = 0;
    EXPECT_EQ(U_WDXCRYPT_nGmsgSerializer(&payload, &pv, &nRemaining, &nSize, &s_envelopeType), -10);
    EXPECT_EQ(U_WDXCRYPT_nGmsgLength(&payload, &s_envelopeType), -1);
    EXPECT_EQ(U_WDXCRYPT_nGmsgAlignment(ALIGN_STRUCT, &s_envelopeType), -1);
}

// Chaining restores whole-block buffers and refuses any other length; the
// authentication record needs the installed key.
TEST(Wdxcrypt, ChainsAndAuthenticationRecord)
{
    std::mt19937 rng(131);
    U32 au32Enc[44], au32Dec[44];
    const int nRounds = U_AES_nSetupEncrypt(au32Enc, s_au8DataKey, 128);
    U_AES_nSetupDecrypt(au32Dec, s_au8DataKey, 128);
    auto v = s_vRandom(rng, 80);
    const auto vOriginal = v;
    U_WDXCRYPT_vChainEncrypt(v.data(), 80, au32Enc, nRounds);
    EXPECT_NE(v, vOriginal);
    U_WDXCRYPT_vChainDecrypt(v.data(), 80, au32Dec, nRounds);
    EXPECT_EQ(v, vOriginal);
    // 79 bytes are not whole blocks, so the call must leave the buffer as it is. It still holds
    // the original from the round trip above, which is what the next line compares with.
    U_WDXCRYPT_vChainEncrypt(v.data(), 79, au32Enc, nRounds);
    EXPECT_EQ(v, vOriginal);

    const auto vKey = s_vRandom(rng, 32);
    // The file has to be in place before U_WDXCRYPT_vInit, which takes the key from it. Its 32
    // bytes make this record AES-256, unlike the 128-bit data key of the frames.
    remote_test::WriteKeyFile(PEER_KEYS_AUTOPILOT_FILE, vKey);
    U_WDXCRYPT_vInit();
    WDXCRYPT_AUTH rec;
    // Random bytes fill the whole record, so the comparison covers each byte of it whatever its
    // fields are. Its 48 bytes are three whole blocks, as -nopad requires.
    const auto vRec = s_vRandom(rng, sizeof rec);
    std::memcpy(&rec, vRec.data(), sizeof rec);
    U_WDXCRYPT_vEncryptAuth(&rec);
    TempFile in(std::string(vRec.begin(), vRec.end()));
    EXPECT_EQ(Hex(&rec, sizeof rec),
              RunTool("openssl enc -aes-256-cbc -nopad -K " + Hex(vKey.data(), 32) +
                      " -iv 00000000000000000000000000000000 -in " + in.Path() + " | od -An -v -tx1 | tr -d ' \\n'"));
    U_WDXCRYPT_vDecryptAuth(&rec);
    EXPECT_EQ(std::memcmp(&rec, vRec.data(), sizeof rec), 0);

    U8 au8Response[16];
    // Set again here so the test does not depend on EnvelopeFrames having run before it. The
    // response is the challenge enciphered as one single block under this key.
    U_WDXCRYPT_vSetDataKey(s_au8DataKey);
    const auto vChal = s_vBytes("6bc1bee22e409f96e93d7e117393172a");
    U_WDXCRYPT_vCalculateResponse(au8Response, vChal.data());
    EXPECT_EQ(Hex(au8Response, 16), "3ad77bb40d7a3660a89ecaf32466ef97"); // SP 800-38A F.1.1

    remote_test::RemoveKeyFile(PEER_KEYS_AUTOPILOT_FILE);
    // A second init without the file must drop the key loaded before. Enciphering then blanks the
    // record, 48 zero bytes or 96 digits, instead of leaving its clear contents to be sent.
    U_WDXCRYPT_vInit();
    U_WDXCRYPT_vEncryptAuth(&rec);
    EXPECT_EQ(Hex(&rec, sizeof rec), std::string(96, '0'));
}

// The identification values byte for byte, with the database keys they read
// and the simulated controller's address.
TEST(MiscBluetooth, IdentificationValues)
{
    int n = 0;
    const U8 *p = U_MISC_BLUETOOTH_pu8SupportedExternalAccessoryProtocol(&n);
    // Each item is a 2-byte length that counts its own 4-byte head, a 2-byte number and the value,
    // high bytes first. The name has 20 characters and a closing zero, so its length is 4 + 21 =
    // 25 = 0x19.
    EXPECT_EQ(Hex(p, static_cast<std::size_t>(n)),
              "0005000001" "00190001" + Hex("com.vrax.anglewisebt", 21) + "0005000200");
    U8 au8Addr[6];
    // Without a controller the call returns FALSE and still fills the address with zeros, so the
    // caller never sees leftover bytes.
    EXPECT_FALSE(U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(au8Addr));
    EXPECT_EQ(Hex(au8Addr, 6), "000000000000");
    // The controller holds its address lowest byte first, and the fetch turns it round into the
    // order in which addresses are written.
    const U8 au8Hci[6] = {0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    HOST_BLUETOOTH_vSetController(au8Hci);
    EXPECT_TRUE(U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(au8Addr));
    EXPECT_EQ(Hex(au8Addr, 6), "112233445566");
    p = U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(&n);
    // The same item layout: the name takes 4 + 10 = 14 = 0x0e, item 2 is a bare head of length 4
    // with no value, and the address takes 4 + 6 = 10 = 0x0a.
    EXPECT_EQ(Hex(p, static_cast<std::size_t>(n)),
              "000600000001" "000e0001" + Hex("Bluetooth", 10) + "00040002" "000a0003" "112233445566");
    // The simulated controller is shared by the whole process, so it is taken away again for
    // whatever test runs next.
    HOST_BLUETOOTH_vSetController(nullptr);

    // FALSE means the update succeeded. The serial number joins the three values with fixed widths
    // for the last two: 12345, then 7 as 07, then 42 as 0042.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SEDU"), 12345, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SEIU"), 7, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SENU"), 42, P_NORMAL));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchSerialNumber(), "12345070042");
    // Must come before the first write to CREV, since it checks the text used while this test has
    // not stored a revision. A stored 0 and a stored 3 each give a different text.
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchHardwareVersion(), "1.0");
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CREV"), 0, P_NORMAL));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchHardwareVersion(), "1.0.");
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CREV"), 3, P_NORMAL));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchHardwareVersion(), "3");

    EXPECT_EQ(U_MISC_BLUETOOTH_eFetchModelNumber(), MODEL_DEFAULT);
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchModelName(), MODEL_pcFetchModelText(MODEL_DEFAULT));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchManufacturerName(), "Ardenwell Group");
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchCurrentLanguage(), "en");
    p = U_MISC_BLUETOOTH_pu8FetchDeviceMessageIDs(&n);
    EXPECT_EQ(Hex(p, static_cast<std::size_t>(n)), "ea00ea01");
    // The list is empty, so only the length is checked and the returned pointer is not used.
    U_MISC_BLUETOOTH_pu8FetchExternalAccessoryMessageIDs(&n);
    EXPECT_EQ(n, 0);
    p = U_MISC_BLUETOOTH_pu8MaximumCurrentDrawnFromDevice(&n);
    EXPECT_EQ(Hex(p, static_cast<std::size_t>(n)), "0000");
}
