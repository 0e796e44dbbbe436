// Transducer detection. The test pings are built by hand in the shared
// coprocessor buffer (a 200 kHz pulse with 256 noise samples and 32 echo
// samples) and the echo's mean is compared with the noise's.
#include "s_detect.h"

#include <algorithm>

#include "h_coproc.h"
#include "h_database.h"
#include "l_utils.h"
#include "s_coproc.h"
#include "s_demultiplex.h"
#include "s_transducer.h"

// Value-database writes in this file are (void): detection diagnostics, shown in the test screens: a test-mode
// owner's value is meant to win.

namespace {

// These sizes are also written into the test block and cap the frame that is read back, so the
// buffers and the block must change together.
constexpr U32 kSamples = 32;
constexpr U32 kNoise = 256;
U8 au8SampleData[kSamples];
U8 au8NoiseData[kNoise];

constexpr FOURCHARID detect_fcids[5] = {FCID("DET1"), FCID("DET2"), FCID("DET3"), FCID("DET4"), FCID("DET5")};

// Takes the low byte of "SDET"; a missing or zero setting is replaced by the default, which is
// also written back. The scaling turns the setting into sample units, the reverse of the one in
// s_bAttempt: 45 becomes 45 * 256 / 90 = 128.
U32 s_u32Threshold()
{
    U32 u32Setting = 0;
    U32 u32Delta = 0;
    if (H_DATABASE_bFetchU32(FCID("SDET"), &u32Setting, nullptr, nullptr) != FALSE) {
        u32Delta = u32Setting & 0xFF;
    }
    if (u32Delta == 0) {
        u32Delta = S_DETECT_DEFAULT_THRESHOLD;
        (void)H_DATABASE_bUpdateValueU32(FCID("SDET"), u32Delta, P_NORMAL);
    }
    return u32Delta * 256 / 90;
}

void s_vBuildTestBlock()
{
    U8 *p = gpu8NonCachedDataBlock;
    const U8 au8Pulse[] = {0, 200, 0, 200, 0, 10, 0, 2, 1, 50};
    for (U32 i = 0; i < sizeof au8Pulse; ++i) {
        p[i] = au8Pulse[i];
    }
    const U8 au8Power[] = {1, 0, 0, 0};
    for (U32 i = 0; i < 4; ++i) {
        p[TXSEQ_TX_POWER0 + i] = au8Power[i];
        p[TXSEQ_TX_POWER1 + i] = au8Power[i];
    }
    p[TXSEQ_PING_RATE] = 0;
    // Counts go in low byte first: 32, 0, 0, 0 here, and 0, 1 for the 256 noise samples below.
    const U8 au8Samples[] = {kSamples, 0, 0, 0};
    for (U32 i = 0; i < 4; ++i) {
        p[TXSEQ_SAMPLES + i] = au8Samples[i];
    }
    p[TXSEQ_NOISE_SAMPLES] = 0;
    p[TXSEQ_NOISE_SAMPLES + 1] = 1;
    p[TXSEQ_RX_FREQUENCY] = 252;
    p[TXSEQ_BANDWIDTH] = 1;
    p[TXSEQ_RX_ENABLE] = 245;
    p[TXSEQ_BURSTS] = 1;
    p[S_COPROC_COUNT_OFFSET] = 1;
}

U8 s_u8Mean(const U8 *pu8, U32 u32Count)
{
    U32 u32Sum = 0;
    for (U32 i = 0; i < u32Count; ++i) {
        u32Sum += pu8[i];
    }
    // An empty range gives 0 instead of a division by zero.
    return u32Count == 0 ? 0 : static_cast<U8>(u32Sum / u32Count);
}

bool s_bThermistor()
{
    U32 u32Raw = 0;
    // A failed fetch counts as no thermistor.
    return H_DATABASE_bFetchU32(FCID("AD02"), &u32Raw, nullptr, nullptr) != FALSE && u32Raw <= 0xFCFF;
}

// One attempt's difference of echo and noise; false for a read that brought
// no whole frame head (a failed attempt, never a success on stale bytes).
bool s_bAttempt(U32 u32Attempt, S32 s32Read, S32 *ps32Difference)
{
    RX_FRAME frame;
    // The frame must hold as many noise and echo samples as its own header announces, capped at
    // the buffer sizes. A short read therefore fails, and the extraction below can't overrun the
    // two arrays.
    const bool bWhole = S_DEMULTIPLEX_bReadFrame(gpu8NonCachedDataBlock, s32Read, kNoise, kSamples, &frame) != FALSE &&
                        frame.u16Noise == std::min<U32>(frame.Sequence.u16NoiseSamples, kNoise) &&
                        frame.u32Samples == std::min<U32>(frame.Sequence.u32Samples, kSamples);
    if (!bWhole) {
        log_me("attempt #%u failed: %d bytes read", u32Attempt, s32Read);
        return false;
    }
    S_DEMULTIPLEX_vGetExtractRxData(frame.pu8Data, 0, frame.u16Noise, frame.u32Samples, au8NoiseData, au8SampleData);
    const U8 u8Noise = s_u8Mean(au8NoiseData, frame.u16Noise);
    const U8 u8Energy = s_u8Mean(au8SampleData, frame.u32Samples);
    // Signed, because the noise may be louder than the echo; such an attempt goes below zero and
    // fails the threshold.
    const S32 s32Difference = static_cast<S32>(u8Energy) - u8Noise;
    const S32 s32Value = s32Difference * 90 / 256;
    // There are five diagnostic slots, so further attempts are logged but not stored.
    if (u32Attempt < 5) {
        (void)H_DATABASE_bUpdateEverythingU32(detect_fcids[u32Attempt], static_cast<U32>(s32Value), P_NORMAL, D_UNKNOWN,
                                              nullptr, DB_TIMEOUT_NEVER);
    }
    log_me("attempt #%u ping_energy %u noise measure %u calc value %d", u32Attempt, u8Energy, u8Noise, s32Value);
    *ps32Difference = s32Difference;
    return true;
}

} // namespace

// Tries the cheap answers first, then pings. A configured transducer or a thermistor reading
// settles it at once; otherwise S_DETECT_SUCCESSES attempts out of S_DETECT_ATTEMPTS must reach
// the threshold, not necessarily in a row.
BOOLEAN S_DETECT_bTransducerConnected()
{
    H_COPROC_vInitialize();
    if (opt_fake_transducer != 0) {
        return FALSE;
    }
    log_me("[%d]%s: in here\n", __LINE__, __func__);
    if (S_TRANSDUCER_bIsDefaultTransducer() == FALSE) {
        log_me("[%d]%s: transducer detected (not default)\n", __LINE__, __func__);
        return TRUE;
    }
    // Zeroed up front, so that attempts not reached in this run don't show values of an earlier
    // one.
    for (FOURCHARID fcid : detect_fcids) {
        (void)H_DATABASE_bUpdateEverythingU32(fcid, 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    const S32 s32Threshold = static_cast<S32>(s_u32Threshold());
    s_vBuildTestBlock();
    // Sent once, before any receive: the replies arrive in the same buffer and may overwrite the
    // block.
    H_COPROC_s32Transfer(gpu8NonCachedDataBlock, S_COPROC_BLOCK_BYTES, SEND_TO_COPROC);
    // This first reply is read and not evaluated; the attempts start with the next one.
    H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC);
    U32 u32Successes = 0;
    for (U32 u32Attempt = 0; u32Attempt < S_DETECT_ATTEMPTS; ++u32Attempt) {
        const S32 s32Read = H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC);
        // Checked after each read, whether or not that read was whole.
        if (s_bThermistor()) {
            log_me("[%d]%s: transducer detected (thermister)\n", __LINE__, __func__);
            return TRUE;
        }
        S32 s32Difference = 0;
        // The order matters: the success count rises only after a whole frame has reached the
        // threshold.
        if (s_bAttempt(u32Attempt, s32Read, &s32Difference) && s32Difference >= s32Threshold &&
            ++u32Successes >= S_DETECT_SUCCESSES) {
            return TRUE;
        }
    }
    return FALSE;
}
