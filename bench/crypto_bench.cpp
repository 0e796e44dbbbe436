// The peer ciphers beside OpenSSL's libcrypto in the same run, on the same
// 4 KiB buffer: AES-128 and AES-256 block enciphering (ECB, one block at a
// time through the table-driven rounds) and SHA-1, in bytes per second.
//   Aes128_Ours / Aes128_Openssl     U_AES_vEncrypt / EVP aes-128-ecb
//   Aes256_Ours / Aes256_Openssl     U_AES_vEncrypt / EVP aes-256-ecb
//   Sha1_Ours / Sha1_Openssl         U_SHA1_vInput + U_SHA1_bFinal / SHA1()
// The ratios (ours / OpenSSL's time) are printed after the run. OpenSSL
// uses the processor's AES and SHA instructions where it has them; the
// unit's processor has none, and
//   OPENSSL_ia32cap="~0x200000200000000:~0x20000000" crypto_bench
// compares with OpenSSL's own code without them.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "u_aes.h"
#include "u_sha1.h"

namespace {

constexpr std::size_t kBytes = 4096;

const std::vector<U8> &Buffer()
{
    static const std::vector<U8> v = [] {
        std::mt19937 rng(130);
        std::vector<U8> b(kBytes);
        for (U8 &u : b) {
            u = static_cast<U8>(rng());
        }
        return b;
    }();
    return v;
}

const U8 kKey[32] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

void AesOurs(benchmark::State &state, int nBits)
{
    U32 au32[AES_MAX_RK_WORDS];
    const int nRounds = U_AES_nSetupEncrypt(au32, kKey, nBits);
    std::vector<U8> out(kBytes);
    for (auto _ : state) {
        for (std::size_t u = 0; u < kBytes; u += 16) {
            U_AES_vEncrypt(au32, nRounds, Buffer().data() + u, out.data() + u);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void AesOpenssl(benchmark::State &state, const EVP_CIPHER *pCipher)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, pCipher, nullptr, kKey, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<U8> out(kBytes);
    for (auto _ : state) {
        int n = 0;
        EVP_EncryptUpdate(ctx, out.data(), &n, Buffer().data(), static_cast<int>(kBytes));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void Aes128_Ours(benchmark::State &state) { AesOurs(state, 128); }
void Aes128_Openssl(benchmark::State &state) { AesOpenssl(state, EVP_aes_128_ecb()); }
void Aes256_Ours(benchmark::State &state) { AesOurs(state, 256); }
void Aes256_Openssl(benchmark::State &state) { AesOpenssl(state, EVP_aes_256_ecb()); }

void Sha1_Ours(benchmark::State &state)
{
    for (auto _ : state) {
        SHA1_CTX ctx;
        U_SHA1_vReset(&ctx);
        U_SHA1_vInput(&ctx, Buffer().data(), kBytes);
        U_SHA1_bFinal(&ctx);
        benchmark::DoNotOptimize(ctx.H);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void Sha1_Openssl(benchmark::State &state)
{
    unsigned char au8[SHA_DIGEST_LENGTH];
    for (auto _ : state) {
        SHA1(Buffer().data(), kBytes, au8);
        benchmark::DoNotOptimize(au8);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

BENCHMARK(Aes128_Ours);
BENCHMARK(Aes128_Openssl);
BENCHMARK(Aes256_Ours);
BENCHMARK(Aes256_Openssl);
BENCHMARK(Sha1_Ours);
BENCHMARK(Sha1_Openssl);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *pcName : {"Aes128", "Aes256", "Sha1"}) {
        const std::string sWhat = std::string(pcName) + " ours / OpenSSL, the same 4 KiB";
        BENCH_vResult(sWhat.c_str(), reporter.dRatio(std::string(pcName) + "_Ours", std::string(pcName) + "_Openssl"));
    }
    benchmark::Shutdown();
    return 0;
}
