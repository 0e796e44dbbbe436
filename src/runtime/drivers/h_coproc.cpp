// The sonar coprocessor device.
#include "h_coproc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>

#include "board.h"
#include "data_type.h"
#include "datadict.h"
#include "error.h"
#include "h_database.h"
#include "h_mmu.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_mutex.h"
#include "l_utils.h"
#include "log_me.h"
#include "platform_dev.h"
#include "u_reset.h"

U8 *gpu8NonCachedDataBlock = nullptr;

namespace {

// The coprocessor's firmware is product data that is not part of this
// program: the image here is a stand-in of the right size (a recognisable
// head, then a fixed pattern), made when the program is compiled.
constexpr std::array<U8, H_COPROC_BOOT_IMAGE_BYTES> s_vMakeBootImage()
{
    std::array<U8, H_COPROC_BOOT_IMAGE_BYTES> image{};
    constexpr char acHead[] = "CORVEL COPROCESSOR IMAGE PLACEHOLDER";
    U32 u32State = 0x2545F491u;
    for (U32 i = 0; i < image.size(); ++i) {
        u32State = u32State * 1664525u + 1013904223u;
        image[i] = (i < sizeof acHead - 1) ? static_cast<U8>(acHead[i]) : static_cast<U8>(u32State >> 24);
    }
    return image;
}
constexpr std::array<U8, H_COPROC_BOOT_IMAGE_BYTES> au8SonarCoprocessorFwUpdateImage = s_vMakeBootImage();

// Key of each analog input: battery voltage, external and transducer temperature.
static_assert(BOARD_ANALOG_INPUTS == 3);
constexpr FOURCHARID s_aAdcKey[BOARD_ANALOG_INPUTS] = {FCID("AD05"), FCID("AD00"), FCID("AD02")};
constexpr U32 ADC_TIMEOUT = 4000;
constexpr U64 ADC_PERIOD_MS = 500;

// Written under RES_COPROC_INIT; read by the transfers afterwards.
int s_iDigitalSonarFileHandle = 0;
int s_aiAdcFileHandles[BOARD_ANALOG_INPUTS] = {};
// The ping task's transfers only.
U32 s_u32SampleSize = 0;
U16 s_u16NoiseSampleSize = 0;
// The analog refresh may run on several tasks.
std::atomic<U64> s_u64LastAdcMs{0};
std::atomic<bool> s_bAdcRead{false};

U16 s_u16Le(const U8 *pu8) { return static_cast<U16>(pu8[0] | (pu8[1] << 8)); }
U32 s_u32Le(const U8 *pu8)
{
    return static_cast<U32>(pu8[0]) | (static_cast<U32>(pu8[1]) << 8) | (static_cast<U32>(pu8[2]) << 16) |
           (static_cast<U32>(pu8[3]) << 24);
}

void s_vBoot()
{
    const int nBoot = PLATFORM_nOpen(BOARD_DEV_SONAR_BOOT, O_RDWR);
    if (nBoot < 0) {
        L_MUTEX_Unlock(RES_COPROC_INIT);
        ERROR_vFatal(__FILE__, __LINE__, "No bfin coprocessor device present\n");
    }
    const ssize_t n = PLATFORM_nWrite(nBoot, au8SonarCoprocessorFwUpdateImage.data(), H_COPROC_BOOT_IMAGE_BYTES);
    if (n == static_cast<ssize_t>(H_COPROC_BOOT_IMAGE_BYTES)) {
        log_me("Downloaded to Blackfin all %d bytes", static_cast<int>(n));
    } else {
        log_me("Downloaded to Blackfin %d of %d bytes only", static_cast<int>(n),
                    static_cast<int>(H_COPROC_BOOT_IMAGE_BYTES));
    }
    PLATFORM_nClose(nBoot);
    const int nData = PLATFORM_nOpen(BOARD_DEV_SONAR_DATA, O_RDWR);
    s_iDigitalSonarFileHandle = nData > 0 ? nData : 0;
}

} // namespace

void H_COPROC_vInitialize()
{
    L_MUTEX_LockWait(RES_COPROC_INIT);
    if (gpu8NonCachedDataBlock != nullptr && s_iDigitalSonarFileHandle > 0 && s_aiAdcFileHandles[0] > 0 &&
        s_aiAdcFileHandles[1] > 0 && s_aiAdcFileHandles[2] > 0) {
        L_MUTEX_Unlock(RES_COPROC_INIT);
        return;
    }
    if (gpu8NonCachedDataBlock == nullptr) {
        gpu8NonCachedDataBlock = reinterpret_cast<U8 *>(H_MMU_pu32AllocateNonCachedArea(H_COPROC_BUFFER_BYTES));
    }
    if (s_iDigitalSonarFileHandle <= 0) {
        s_vBoot();
    }
    for (U32 i = 0; i < BOARD_ANALOG_INPUTS; ++i) {
        if (s_aiAdcFileHandles[i] <= 0) {
            const int nFd = PLATFORM_nOpen(BOARD_ANALOG_DEVICE[i], O_RDONLY);
            s_aiAdcFileHandles[i] = nFd > 0 ? nFd : 0;
        }
    }
    for (U32 i = 0; i < BOARD_ANALOG_INPUTS; ++i) {
        if (s_aiAdcFileHandles[i] <= 0) {
            log_me("%s(): Could not open adc input dev files, disabling adc input\n", "H_COPROC_vInitialize");
            opt_noadc = 1;
        }
    }
    L_MUTEX_Unlock(RES_COPROC_INIT);
}

S32 H_COPROC_s32Transfer(U8 *pu8Buffer, U32, COPROC_DATA_DIRECTION eDirection)
{
    if (s_iDigitalSonarFileHandle <= 0 || pu8Buffer == nullptr) {
        return -1;
    }
    if (eDirection == SEND_TO_COPROC) {
        // A block names at most four sequences, whatever its count byte says.
        const U32 u32Sequences = std::min<U32>(pu8Buffer[140], H_COPROC_MAX_SEQUENCES);
        if (u32Sequences > 0) {
            U32 u32MaxSamples = 0;
            for (U32 k = 0; k < u32Sequences; ++k) {
                const U8 *pu8Sequence = pu8Buffer + k * 34;
                u32MaxSamples = std::max(u32MaxSamples, s_u32Le(pu8Sequence + 23));
                s_u16NoiseSampleSize = std::max(s_u16NoiseSampleSize, s_u16Le(pu8Sequence + 27));
            }
            // The reply is read into the shared buffer: never more than it holds.
            const U64 u64Size = static_cast<U64>(u32MaxSamples) + s_u16NoiseSampleSize + H_COPROC_FRAME_HEAD;
            s_u32SampleSize = static_cast<U32>(std::min<U64>(u64Size, H_COPROC_BUFFER_BYTES));
        }
        PLATFORM_nWrite(s_iDigitalSonarFileHandle, pu8Buffer, H_COPROC_BLOCK_BYTES);
        return -1;
    }
    if (eDirection == RECEIVE_FROM_COPROC) {
        ssize_t n;
        do {
            n = PLATFORM_nRead(s_iDigitalSonarFileHandle, pu8Buffer, s_u32SampleSize);
        } while (n < 0 && errno == EINTR);
        if (n >= 9) {
            H_COPROC_vReadAdcInputs();
        }
        return static_cast<S32>(n);
    }
    return -1;
}

void H_COPROC_vReadAdcInputs()
{
    if (opt_noadc) {
        return;
    }
    const U64 u64Now = L_CLOCK_qwGetTimeInMillis();
    if (s_bAdcRead.load() && u64Now - s_u64LastAdcMs.load() < ADC_PERIOD_MS) {
        return;
    }
    for (U32 i = 0; i < BOARD_ANALOG_INPUTS; ++i) {
        U16 u16Sample = 0;
        // A short read publishes nothing: a stale key is better than a wrong one.
        if (s_aiAdcFileHandles[i] > 0 && PLATFORM_nRead(s_aiAdcFileHandles[i], &u16Sample, 2) == 2) {
            // A value injected by a stronger owner (test mode) wins; the next sample follows shortly.
            (void)H_DATABASE_bUpdateEverythingU32(s_aAdcKey[i], static_cast<U32>(u16Sample) << 4, P_NORMAL, D_UNKNOWN,
                                                  nullptr, ADC_TIMEOUT);
        }
    }
    s_u64LastAdcMs.store(u64Now);
    s_bAdcRead.store(true);
}

BOOLEAN H_COPROC_bCoprocessorReady()
{
    return s_iDigitalSonarFileHandle > 0 ? TRUE : FALSE;
}

void H_COPROC_vSimulate(BOOLEAN)
{
}

void H_COPROC_vRefresh()
{
}

U32 H_COPROC_u32ReplySize()
{
    return s_u32SampleSize;
}
