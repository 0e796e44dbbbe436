// The sonar coprocessor on the PC.
//
// "/dev/sonar1" takes the boot image in one write. "/dev/sonar2" takes one
// 141-byte transmit block per write and answers each read with the frame of
// the next sequence of the last block (slot order, the block repeating until
// a new one is written). The echo is the synthetic scene of the sonar
// simulation, per beam and frequency. A frame is 38 + the block's largest sample count +
// its largest noise count bytes: 4 bytes of frame number, the 34-byte echo
// of the sequence (its transmit-failure byte cleared), the sequence's noise
// bytes, then its echo samples. A read blocks for the echo time, (noise +
// samples) x the sample period, as the coprocessor listens for that long.
#include "host_device.h"
#include "board.h"
#include "host_devices.h"
#include "s_synthscene.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::size_t BLOCK_BYTES = 141;   // MULTI_TX
constexpr std::size_t SEQUENCE_BYTES = 34; // TX_SEQUENCE
constexpr U32 MAX_SEQUENCES = 4;
constexpr std::size_t FRAME_HEAD = 38;     // frame number and echoed sequence
constexpr U32 SAMPLE_PERIOD_US = 26;
constexpr double SOUND_SPEED = 1463.0;     // metres per second, fresh water
// A read with nothing to answer waits this long before it reports no frame,
// so that a caller that loops on it does not spin.
constexpr auto IDLE_WAIT = std::chrono::milliseconds(100);
// Longest echo time a read waits (a deep range is about 2.3 s).
constexpr auto MAX_ECHO_WAIT = std::chrono::seconds(5);

static_assert(MAX_SEQUENCES * SEQUENCE_BYTES + 4 + 1 == BLOCK_BYTES);

U16 s_u16Le(const U8 *pu8) { return static_cast<U16>(pu8[0] | (pu8[1] << 8)); }
U32 s_u32Le(const U8 *pu8)
{
    return static_cast<U32>(pu8[0]) | (static_cast<U32>(pu8[1]) << 8) | (static_cast<U32>(pu8[2]) << 16) |
           (static_cast<U32>(pu8[3]) << 24);
}

std::atomic<U32> s_u32BootBytes{0};
std::atomic<U32> s_u32Frames{0};
std::atomic<bool> s_bEchoWait{true};
std::atomic<float> s_fBottomMetres{15.0f};

std::mutex s_sourceMutex; // lock level LOCK_HOST_DEVICE; guards s_pSource and s_pvSourceUser
HOST_SONAR_ECHO_SOURCE s_pSource = nullptr;
void *s_pvSourceUser = nullptr;

// A small generator: the noise needs no quality, only no pattern.
U32 s_u32Random()
{
    thread_local U32 u32State = 0x9E3779B9u;
    u32State ^= u32State << 13;
    u32State ^= u32State >> 17;
    u32State ^= u32State << 5;
    return u32State;
}

// The built-in scene: the synthetic scene of the sonar simulation, drawn per
// beam (from the pulse's channel and frequency), with the receiver's noise
// under it. Its clock advances by each frame's echo time, so that it moves
// at the ping rate and a test that reads a few frames sees its start. The
// scripted profile starts at 4.8 m; the set depth scales it, so the bottom
// begins at the set depth and then rises and falls with a share of the
// profile's relief.
constexpr float SCENE_START_DEPTH = 4.8f;
constexpr float SCENE_RELIEF = 0.3f; // the bottom stays within about -10 % to +30 % of the set depth
std::atomic<bool> s_bFish{true};
std::mutex s_sceneMutex;            // guards the scene clock, beam clocks and random source
U32 s_u32SceneClock = 0;            // 10 ms counts
U32 s_au32BeamClock[5] = {};        // the clock at each beam's previous frame
constexpr SYNTHSCENE_RANDOM SCENE_RANDOM_START = {0x6A09E667u};
SYNTHSCENE_RANDOM s_sceneRandom = SCENE_RANDOM_START;

U8 s_u8SceneBeam(const HOST_SONAR_SEQUENCE *pSequence)
{
    switch (pSequence->u8Channel) {
    case 0: return pSequence->u16StartKHz >= 130 ? 1 : 0;
    case 1: return 2;
    case 2: return 3;
    default: return 4;
    }
}

void s_vDefaultEcho(const HOST_SONAR_SEQUENCE *pSequence, U8 *pu8Noise, U8 *pu8Samples, void *)
{
    for (U32 i = 0; i < pSequence->u16NoiseSamples; ++i) {
        pu8Noise[i] = static_cast<U8>(6 + s_u32Random() % 10);
    }
    const U32 u32Period = pSequence->u8SamplePeriod != 0 ? pSequence->u8SamplePeriod : SAMPLE_PERIOD_US;
    if (pSequence->u8Channel != 255) {
        const U8 u8Beam = s_u8SceneBeam(pSequence);
        std::lock_guard<std::mutex> lock(s_sceneMutex);
        const U32 u32EchoMs = static_cast<U32>(
            (static_cast<U64>(pSequence->u32Samples) + pSequence->u16NoiseSamples) * u32Period / 1000);
        s_u32SceneClock = S_SYNTHSCENE_u32Advance(s_u32SceneClock, u32EchoMs);
        // The echo of a fish lasts as long as the pulse that found it.
        const U32 u32PulseUs =
            pSequence->u16StartKHz != 0 ? static_cast<U32>(pSequence->u16Cycles) * 1000u / pSequence->u16StartKHz : 0;
        const SYNTHSCENE_PING ping{u8Beam, s_u32SceneClock, s_au32BeamClock[u8Beam], u32Period,
                                   static_cast<U32>(SOUND_SPEED),
                                   std::max(0.3f, s_fBottomMetres.load()) / SCENE_START_DEPTH,
                                   static_cast<BOOLEAN>(s_bFish.load() ? TRUE : FALSE), 0, SCENE_RELIEF, u32PulseUs};
        S_SYNTHSCENE_fRender(&ping, pu8Samples, pSequence->u32Samples, nullptr, 0, nullptr, &s_sceneRandom);
        s_au32BeamClock[u8Beam] = s_u32SceneClock;
    } else {
        std::fill(pu8Samples, pu8Samples + pSequence->u32Samples, 0);
    }
    for (U32 i = 0; i < pSequence->u32Samples; ++i) {
        pu8Samples[i] = std::max<U8>(pu8Samples[i], static_cast<U8>(8 + s_u32Random() % 12));
    }
}

class HostSonarBoot : public HostNodeDevice {
public:
    HostSonarBoot() : HostNodeDevice(BOARD_DEV_SONAR_BOOT, "sonar coprocessor boot") {}
    ssize_t nRead(int, void *, std::size_t) override { return nRefuse(EINVAL); }
    ssize_t nWrite(int, const void *, std::size_t uCount) override
    {
        // The image is opaque to the unit and to this stand-in: only its size
        // counts. The unit logs the boot itself ("no_log" keeps it quiet).
        s_u32BootBytes.store(static_cast<U32>(uCount));
        return static_cast<ssize_t>(uCount);
    }
};

class HostSonarData : public HostNodeDevice {
public:
    HostSonarData() : HostNodeDevice(BOARD_DEV_SONAR_DATA, "sonar coprocessor data") {}

    ssize_t nWrite(int, const void *pvBuffer, std::size_t uCount) override
    {
        if (uCount != BLOCK_BYTES) {
            return nRefuse(EINVAL);
        }
        const U8 *pu8Block = static_cast<const U8 *>(pvBuffer);
        std::lock_guard<std::mutex> lock(m_mutex);
        std::memcpy(m_au8Block, pu8Block, BLOCK_BYTES);
        m_u32Sequences = std::min<U32>(pu8Block[140], MAX_SEQUENCES);
        m_u32Next = 0;
        U32 u32MaxSamples = 0;
        U32 u32MaxNoise = 0;
        for (U32 k = 0; k < m_u32Sequences; ++k) {
            const U8 *pu8Seq = pu8Block + k * SEQUENCE_BYTES;
            u32MaxSamples = std::max(u32MaxSamples, s_u32Le(pu8Seq + 23));
            u32MaxNoise = std::max<U32>(u32MaxNoise, s_u16Le(pu8Seq + 27));
        }
        m_u64FrameBytes = FRAME_HEAD + static_cast<U64>(u32MaxSamples) + u32MaxNoise;
        return static_cast<ssize_t>(uCount);
    }

    ssize_t nRead(int, void *pvBuffer, std::size_t uCount) override
    {
        U8 au8Sequence[SEQUENCE_BYTES];
        U64 u64FrameBytes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_u32Sequences == 0 || s_u32BootBytes.load() == 0) {
                u64FrameBytes = 0;
            } else {
                std::memcpy(au8Sequence, m_au8Block + m_u32Next * SEQUENCE_BYTES, SEQUENCE_BYTES);
                m_u32Next = (m_u32Next + 1) % m_u32Sequences;
                u64FrameBytes = m_u64FrameBytes;
            }
        }
        if (u64FrameBytes == 0) {
            // Not booted, or a block with no sequence: the coprocessor stays silent.
            std::this_thread::sleep_for(IDLE_WAIT);
            return 0;
        }
        HOST_SONAR_SEQUENCE seq;
        seq.u8Channel = au8Sequence[0];
        seq.u16StartKHz = s_u16Le(au8Sequence + 1);
        seq.u16EndKHz = s_u16Le(au8Sequence + 3);
        seq.u16Cycles = s_u16Le(au8Sequence + 5);
        seq.u8SamplePeriod = au8Sequence[22];
        seq.u32Samples = s_u32Le(au8Sequence + 23);
        seq.u16NoiseSamples = s_u16Le(au8Sequence + 27);
        seq.u32SetDepthFeet = s_u32Le(m_au8Block + 136);

        if (s_bEchoWait.load()) {
            const U32 u32Period = seq.u8SamplePeriod != 0 ? seq.u8SamplePeriod : SAMPLE_PERIOD_US;
            const auto wait = std::chrono::microseconds(
                (static_cast<U64>(seq.u16NoiseSamples) + seq.u32Samples) * u32Period);
            std::this_thread::sleep_for(std::min<std::chrono::microseconds>(wait, MAX_ECHO_WAIT));
        }

        // The reply is cut to the reader's buffer, as a datagram is.
        const std::size_t uLength = static_cast<std::size_t>(std::min<U64>(u64FrameBytes, uCount));
        std::vector<U8> vFrame(u64FrameBytes > uCount ? uCount : static_cast<std::size_t>(u64FrameBytes), 0);
        const U32 u32Number = s_u32Frames.fetch_add(1) + 1;
        std::vector<U8> vHead(FRAME_HEAD, 0);
        for (int i = 0; i < 4; ++i) {
            vHead[i] = static_cast<U8>(u32Number >> (8 * i));
        }
        std::memcpy(vHead.data() + 4, au8Sequence, SEQUENCE_BYTES);
        vHead[4 + 33] = 0; // bTxFail: the transmission went out
        std::memcpy(vFrame.data(), vHead.data(), std::min(uLength, FRAME_HEAD));
        if (uLength > FRAME_HEAD) {
            const std::size_t uRoom = uLength - FRAME_HEAD;
            HOST_SONAR_SEQUENCE clipped = seq;
            clipped.u16NoiseSamples = static_cast<U16>(std::min<std::size_t>(seq.u16NoiseSamples, uRoom));
            clipped.u32Samples = static_cast<U32>(std::min<std::size_t>(seq.u32Samples, uRoom - clipped.u16NoiseSamples));
            std::vector<U8> vNoise(clipped.u16NoiseSamples + 1u);
            std::vector<U8> vSamples(clipped.u32Samples + 1u);
            {
                std::lock_guard<std::mutex> lock(s_sourceMutex);
                (s_pSource != nullptr ? s_pSource : s_vDefaultEcho)(&clipped, vNoise.data(), vSamples.data(),
                                                                     s_pvSourceUser);
            }
            std::memcpy(vFrame.data() + FRAME_HEAD, vNoise.data(), clipped.u16NoiseSamples);
            std::memcpy(vFrame.data() + FRAME_HEAD + clipped.u16NoiseSamples, vSamples.data(), clipped.u32Samples);
        }
        std::memcpy(pvBuffer, vFrame.data(), uLength);
        return static_cast<ssize_t>(uLength);
    }

private:
    std::mutex m_mutex;              // lock level LOCK_HOST_DEVICE; guards the block and the sequence cursor
    U8 m_au8Block[BLOCK_BYTES] = {}; // the last block written
    U32 m_u32Sequences = 0;          // sequences in use in it (at most 4)
    U32 m_u32Next = 0;               // the sequence the next read answers
    U64 m_u64FrameBytes = 0;         // frame length of the block
};

} // namespace

HostDevice *HOST_pCreateSonarBoot()
{
    static HostSonarBoot *s_pBoot = new HostSonarBoot();
    return s_pBoot;
}

HostDevice *HOST_pCreateSonarData()
{
    static HostSonarData *s_pData = new HostSonarData();
    return s_pData;
}

void HOST_SONAR_vSetEchoSource(HOST_SONAR_ECHO_SOURCE pSource, void *pvUser)
{
    std::lock_guard<std::mutex> lock(s_sourceMutex);
    s_pSource = pSource;
    s_pvSourceUser = pvUser;
}

void HOST_SONAR_vSetBottomDepth(float fMetres)
{
    s_fBottomMetres.store(fMetres);
}

float HOST_SONAR_fBottomDepth()
{
    return s_fBottomMetres.load();
}

void HOST_SONAR_vSetFish(BOOLEAN bFish)
{
    s_bFish.store(bFish != FALSE);
}

BOOLEAN HOST_SONAR_bFish()
{
    return s_bFish.load() ? TRUE : FALSE;
}

void HOST_SONAR_vSetEchoWait(BOOLEAN bWait)
{
    s_bEchoWait.store(bWait != FALSE);
}

void HOST_SONAR_vRestartScene()
{
    std::lock_guard<std::mutex> lock(s_sceneMutex);
    s_u32SceneClock = 0;
    std::fill(std::begin(s_au32BeamClock), std::end(s_au32BeamClock), 0u);
    s_sceneRandom = SCENE_RANDOM_START;
}

U32 HOST_SONAR_u32BootBytes()
{
    return s_u32BootBytes.load();
}

U32 HOST_SONAR_u32Frames()
{
    return s_u32Frames.load();
}
