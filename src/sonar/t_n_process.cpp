// The process task: its loop, settings, the per-ping chain and the column
// pacing. The depth choice, the accumulators and the imaging boost live in
// the t_n_process_*.cpp files beside it.
#include <initializer_list>
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "l_sema.h"
#include "lang_text.h"
#include "log_me.h"
#include "model.h"
#include "s_depth.h"
#include "s_depthalarm.h"
#include "s_filter.h"
#include "s_transducer.h"
#include "s_tvg.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_n_process_internal.h"
#include "u_convert.h"
#include "u_reset.h"

// Value-database writes in this file are (void): depth and ping readouts, rewritten at every ping: a stronger
// source (test mode) is meant to win.

std::atomic<U32> g_u32SpeedOfSoundInWater{1463};

BOOLEAN s_bSonarEnabled = TRUE;
U32 s_u32SystemState = 0;
U32 db_u32WaterType = 0;
U32 db_u32FishSensitivity = 0;
float db_fDepthAlarm = 0.0f;
S32 s_s32SelectImagingTvgView = 0;
// The process task keeps its own copies of "STVG" and of the depth, apart
// from the history task's.
BOOLEAN s_bProcessSelectTvgView = TRUE;
// The SEAS setting writes this, but s_vFilterSonarData also rewrites it while pings run, so it can
// differ from the stored setting.
BOOLEAN s_bExpAverageSelect = FALSE;
U32 s_u32ExpAverageFactor = 3;
BOOLEAN s_bJiggingModeOn = FALSE;
U32 s_u32DigitalDepthSource = 1;
U32 s_BeamSelected = 1;
float s_fLowerDepth = 0.0f;
S32 s_CurrentView = -2;
float s_fProcessCurrentDepth = 0.0f;
BOOLEAN bNoiseTooHighFlag[6];
// Second gain-corrected copy of the current ping. s_vTvg fills it, s_u32Shift moves it with the
// descriptor's own buffers, and beams 0 and 1 hand it to the accumulator.
U8 s_u8TmpTvgData[PROCESS_BUFFER_BYTES];

namespace {

constexpr U32 kBeams = 5;
constexpr U32 kRateRing = 64;
// Marks an empty slot in the sequence tables. Zero would not do, because bBeamSeq1[0] == 0 means
// beam 0 has been seen.
constexpr U16 kNoBeam = 0x00FF;
constexpr U32 kDepthKeyTimeOutSeconds = 2;

// Work buffers (this task only).
U8 s_u8TemporaryStore[PROCESS_BUFFER_BYTES];
// Shared by beams 0 and 1 and rewritten at each of their pings, so it is meaningful just within
// the ping that filled it.
U8 s_u8ExpAveragedData[PROCESS_BUFFER_BYTES];
U8 s_u8PreviousRawData[kBeams][PROCESS_BUFFER_BYTES];
float s_fPreviousNoiseCutoff[kBeams];
// Counts up to 13 while the depth is over 50 and back down otherwise. s_vTvg switches its second
// pass to averaged data from 6 upwards.
U32 s_u32ThresholdCntForExpAvg[kBeams];
FISH_TARGET_LIST FishTargetList;

// Settings copies of this file only.
U32 s_u32NoiseFilterMenu = 0;
U32 s_u32NoiseFilterValue = 0;
U8 u8FishIDCutOffThreshold83kHz = 0;
U8 u8FishIDCutOffThreshold50kHz = 0;
U8 u8FishIDCutOffThreshold200kHz = 0;
U8 u8FishIDCutOffThreshold455kHz = 0;
BOOLEAN s_bTerrainMode = FALSE; // stored, not used
FOURCHARID s_fcidDIFreq = FCID("SSF4");
U32 s_u32Selected2DTransducer = 15;
BOOLEAN s_bIceModeOn = FALSE;
BOOLEAN bMinFilter = FALSE;
U32 s_u32SupportedBeams = 0;
struct {
    BOOLEAN bSourceVozirOn; // DODID on ("SCFE")
    U32 u32VozirType;
} s_VozirInfo = {FALSE, 10};

// Column pacing.
U32 s_u32ChartSpeed = 0;
// Pings and columns per beam since the last whole cycle or speed change. vAddNewColumns works out
// the columns due from the two together.
U32 su32PingCnt[kBeams];
U32 su32ColumnCnt[kBeams];
U16 bBeamSeq1[kBeams];
U16 bBeamSeq2[kBeams];
U8 u8SequenceCnt = 0;
U8 u8SeqStartBeam = 0;
BOOLEAN bFirst = TRUE;
BOOLEAN s_bHFBeamProcessed = FALSE;

// Ping rate.
U32 s_au32LastPeriod[kRateRing];
U8 s_u8NextPeriod = 0;
U32 s_u32LastStamp = 0;
U32 s_u32PeriodSum = 0;

// Noise-too-high flags' damped peaks.
U32 s_au32NoisePeak[4];
U32 s_au32NoiseStamp[4];

// Set at shutdown. Later pings are no longer processed, but their descriptors still go back to the
// queue.
BOOLEAN s_bDraining = FALSE;

BOOLEAN s_bIn(U8 u8Id, std::initializer_list<U8> ids)
{
    for (U8 id : ids) {
        if (id == u8Id) {
            return TRUE;
        }
    }
    return FALSE;
}
BOOLEAN s_bSiTransducer(U8 u8Id) { return s_bIn(u8Id, {5, 9, 10, 16, 25, 26, 31, 34, 36, 37}); }
// Ids 26, 31, 36 and 37 stand in this list and in the one above, so the two tests do not exclude
// each other.
BOOLEAN s_bDiTransducer(U8 u8Id) { return s_bIn(u8Id, {15, 17, 18, 26, 28, 30, 31, 33, 35, 36, 37}); }

// The queue is given the pointer itself, hence the address of pDesc. A failed put is fatal because
// the descriptor would be lost to the pool. The caller must not touch the descriptor afterwards.
void s_vPutBack(PING_DESCRIPTOR *pDesc)
{
    if (L_QUEUE_Put(Q_PING, &pDesc) != 0) {
        ERROR_vFatal(__FILE__, __LINE__, "Couldn't return descriptor to queue");
    }
}

// Folds the menu into two strengths: 25 and 50 give 25, 75 and 100 give 75, and any other value
// gives 0, which is off.
U32 s_u32NoiseFilterValueOf(U32 u32Menu) { return u32Menu == 25 || u32Menu == 50 ? 25 : (u32Menu == 75 || u32Menu == 100 ? 75 : 0); }

// Leaves the filtered ping in s_u8TemporaryStore, the average for beams 0 and 1 in
// s_u8ExpAveragedData, and the noise cutoff in *pu32Cutoff. Beam indexes the per-beam arrays, so
// it must be below kBeams; vProcessRawSonar checks that first.
void s_vFilterSonarData(PING_DESCRIPTOR *p, U32 *pu32Cutoff)
{
    const BEAM beam = p->Beam;
    const U32 n = std::min(p->u32NumberOfSamples, PROCESS_BUFFER_BYTES);
    U32 u32Value = s_u32NoiseFilterValue;
    U32 u32Menu = 0;
    U32 u32Zero = 0;
    H_DATABASE_bFetchU32(FCID("SSNF"), &u32Menu, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("SSZC"), &u32Zero, nullptr, nullptr);
    // A very noisy ping gets at least the strong setting, even when the user has switched the
    // filter off.
    if (p->u8NoiseLevel >= 165) {
        u32Value = std::max<U32>(u32Value, 75);
    }
    if (u32Value != 0) {
        const double dNoise = p->u8NoiseLevel;
        const double dPeak = p->u8PeakNoiseLevel;
        // The target lies above the noise level by half the gap to the peak at 25, and by one and
        // a half gaps at 75. With noise 100 and peak 120 that gives 110 or 130.
        const U32 u32Target = static_cast<U32>(dNoise + (dPeak - dNoise) * 0.02 * u32Value);
        const S32 s32Diff = static_cast<S32>(static_cast<float>(u32Target) - s_fPreviousNoiseCutoff[beam]);
        const BOOLEAN bNarrow = p->u8PeakNoiseLevel - p->u8NoiseLevel < 21 ? TRUE : FALSE;
        S32 s32Step = s32Diff;
        float fGain = 0.04f;
        // The cutoff approaches its target gradually. A rise is capped at 20 and scaled by 0.6
        // when peak and noise lie within 20 of each other, else by 0.15; a fall takes 0.04 of the
        // whole difference. From 50 towards 110 one ping adds 12 or 3; from 110 towards 60 it
        // takes off 2.
        if (s32Diff > 0) {
            s32Step = std::min<S32>(s32Diff, 20);
            fGain = bNarrow != FALSE ? 0.6f : 0.15f;
        }
        s_fPreviousNoiseCutoff[beam] += static_cast<float>(s32Step) * fGain;
        const float fPrev = s_fPreviousNoiseCutoff[beam];
        *pu32Cutoff = std::max(fPrev > 0.0f ? static_cast<U32>(fPrev) : 0U, u32Zero);
    } else {
        // Forgetting the old cutoff makes the next use of the filter climb from zero again.
        s_fPreviousNoiseCutoff[beam] = 0.0f;
        *pu32Cutoff = u32Zero;
    }
    // The raw menu value is tested as well, so a nonzero menu that maps to strength 0 still gets
    // the two-ping filter.
    if (u32Value != 0 || u32Menu != 0) {
        // Filtering a ping on beam 0 or 1 forces averaging on whatever SEAS said; the higher beams
        // leave the flag alone here.
        if (beam <= 1) {
            s_bExpAverageSelect = TRUE;
        }
        S_FILTER_v2of2Filter(n, p->pu8RawSonarData, s_u8PreviousRawData[beam], s_u8TemporaryStore, bMinFilter);
    } else {
        s_bExpAverageSelect = FALSE;
        std::memcpy(s_u8TemporaryStore, p->pu8RawSonarData, n);
        // Keeps the stored previous ping current while the filter is off, so that when it comes
        // back on it compares with the latest ping and not an old one.
        std::memcpy(s_u8PreviousRawData[beam], p->pu8RawSonarData, n);
    }
    // The average is computed whether or not s_bExpAverageSelect is set; s_vTvg decides which
    // buffer is read.
    if (beam <= 1) {
        S_FILTER_vGetExponentialAverageData(n, beam, s_u8TemporaryStore, s_u8ExpAveragedData,
                                            static_cast<U8>(s_u32ExpAverageFactor));
    }
}

// Moves the first n samples of the three buffers k places later (k > 0) or
// earlier (k < 0); the new n.
U32 s_u32Shift(PING_DESCRIPTOR *p, U32 n, S64 k)
{
    // Raw, corrected and temporary data move together, so one sample index means the same depth in
    // all three. With n = 100, k = 30 returns 130 with 30 zeros in front, given room in the
    // buffer, and k = -30 returns 70.
    U8 *apBuf[3] = {p->pu8RawSonarData, p->pu8TvgdData, s_u8TmpTvgData};
    const U32 N = PROCESS_BUFFER_BYTES;
    if (k > 0) {
        // A shift of a whole buffer or more pushes out all the data; what remains is a full buffer
        // of zeros.
        if (static_cast<U64>(k) >= N) {
            for (U8 *pb : apBuf) {
                std::memset(pb, 0, N);
            }
            return N;
        }
        const U32 u32K = static_cast<U32>(k);
        // Samples that would land beyond the end of the buffer are dropped. The ranges overlap,
        // which is why memmove is used.
        const U32 u32Move = std::min(n, N - u32K);
        for (U8 *pb : apBuf) {
            std::memmove(pb + u32K, pb, u32Move);
            std::memset(pb, 0, u32K);
        }
        return std::min(n + u32K, N);
    }
    const U64 u64K = static_cast<U64>(-k);
    // Nothing is left when the shift reaches n, so the ping becomes empty. A zero shift falls
    // through and returns n unchanged.
    if (u64K >= N || u64K >= n) {
        for (U8 *pb : apBuf) {
            std::memset(pb, 0, u64K >= N ? N : n);
        }
        return 0;
    }
    const U32 u32K = static_cast<U32>(u64K);
    for (U8 *pb : apBuf) {
        std::memmove(pb, pb + u32K, n - u32K);
        // Clears the places vacated at the end, so old samples don't stay there as echoes.
        std::memset(pb + n - u32K, 0, u32K);
    }
    return n - u32K;
}

// Moves the ping so that sample 0 matches the corrected reference. It must run after s_vTvg, whose
// output it shifts too, and before the depth search, which works on the shifted samples. Without a
// stored SDPO the ping is left as it is.
void s_vApplyDepthOffset(PING_DESCRIPTOR *p, float *pfOffset)
{
    float fOffset = 0.0f;
    if (H_DATABASE_bFetchFloat(FCID("SDPO"), &fOffset, nullptr, nullptr) == FALSE) {
        *pfOffset = 0.0f;
        return;
    }
    *pfOffset = fOffset;
    // Only a positive offset is passed on in feet; a negative one is recorded as 0 although the
    // samples still move.
    p->fDepthOffsetFeet = fOffset > 0.0f ? fOffset * 3.2808333f : 0.0f;
    const U32 n = std::min(p->u32NumberOfSamples, PROCESS_BUFFER_BYTES);
    // Offsets within 0.03 m either way cause no shift. s_vFish uses the same limits, so simulated
    // fish stay in line with the samples.
    if (fOffset > 0.03f) {
        p->u32NumberOfSamples = s_u32Shift(p, n, T_N_PROCESS_u32MetresToSamples(fOffset, p->u32SamplePeriodMicroSeconds));
    } else if (fOffset < -0.03f) {
        p->u32NumberOfSamples =
            s_u32Shift(p, n, -static_cast<S64>(T_N_PROCESS_u32MetresToSamples(-fOffset, p->u32SamplePeriodMicroSeconds)));
    }
}

// Running average of the ping period: the oldest entry leaves the sum as the new one enters, so
// the ring is not added up each time. Unsigned subtraction keeps the period right when the timer
// wraps.
void s_vUpdatePingRateMeasure(U32 u32Now)
{
    const U32 u32Period = u32Now - s_u32LastStamp;
    s_u32LastStamp = u32Now;
    s_u32PeriodSum = s_u32PeriodSum - s_au32LastPeriod[s_u8NextPeriod] + u32Period;
    s_au32LastPeriod[s_u8NextPeriod] = u32Period;
    U32 u32Average = s_u32PeriodSum >> 6;
    // A period over one and a half times the average, or under half of it, means the rate has
    // changed, so the ring restarts at the new value. With an average of 100, a period of 200
    // publishes 200 at once instead of creeping up over 64 pings. This also seeds the empty ring
    // after a reset.
    if (u32Period > (u32Average * 3) / 2 || u32Period < s_u32PeriodSum / 128) {
        std::fill(s_au32LastPeriod, s_au32LastPeriod + kRateRing, u32Period);
        s_u32PeriodSum = kRateRing * u32Period;
        u32Average = u32Period;
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CSPT"), u32Average, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_u8NextPeriod = static_cast<U8>((s_u8NextPeriod + 1) % kRateRing);
}

// The key a searched ping publishes under, or 0 when the ping does not search.
FOURCHARID s_fcidDepthKey(const PING_DESCRIPTOR *p)
{
    const BOOLEAN bDI = s_bDiTransducer(p->u8Transducer);
    if (p->Beam == 1) {
        return FCID("IDE2");
    }
    if (p->Beam == 0) {
        // With a DI transducer and depth source 0, beams 0 and 4 both publish under IDE4;
        // otherwise beam 0 uses IDE8.
        return bDI != FALSE && s_u32DigitalDepthSource == 0 ? FCID("IDE4") : FCID("IDE8");
    }
    if (p->Beam == 4 && bDI != FALSE && s_u32DigitalDepthSource == 0) {
        return FCID("IDE4");
    }
    return 0;
}

// Returns the start of the bottom search in microseconds of two-way travel, which is why metres
// are multiplied by 2000000 and divided by the speed of sound.
U32 s_u32SearchStart(U32 u32Stop)
{
    const U32 c = g_u32SpeedOfSoundInWater;
    if (db_u32WaterType == 1) {
        if (s_fLowerDepth > 0.0f) {
            // Skips the top 5 percent of the lower depth, at most 22 m. A lower depth of 100 skips
            // 5 m, which is 6835 microseconds at 1463 m/s.
            const double dMetres = std::min(0.05 * s_fLowerDepth, 22.0);
            return static_cast<U32>(dMetres * 2000000.0 / c);
        }
        // Without a lower depth the start follows the length of the record: about 0.61 m for
        // records reaching down to roughly 61 m, about 3.05 m for longer ones.
        return u32Stop <= 121920000 / c ? 1219200 / c : 6096000 / c;
    }
    return 1219200 / c;
}

// Step 7 of the chain; FALSE when the ping does not search (it then takes the chosen depth).
void s_vDepth(PING_DESCRIPTOR *p, float fOffset)
{
    const FOURCHARID fcid = s_fcidDepthKey(p);
    if (fcid == 0) {
        // A ping that does not search publishes nothing and just carries the depth chosen from the
        // other sources.
        p->fDepthMetres = fSelectBestDepth();
        return;
    }
    float fDepth = 0.0f;
    if (p->bSimulated == FALSE) {
        const U32 u32Stop = p->u32NumberOfSamples * p->u32SamplePeriodMicroSeconds;
        const U32 u32Us = S_DEPTH_u32FindDepth(p, s_u32SearchStart(u32Stop), u32Stop);
        // Half the travel time gives the depth, hence 5e-7 rather than 1e-6: 10000 microseconds at
        // 1463 m/s is 7.315 m.
        fDepth = static_cast<float>(u32Us * (g_u32SpeedOfSoundInWater * 5e-7));
    } else {
        // A simulated ping brings its own depth, so the search is skipped and the offset is added
        // to match the shifted samples.
        fDepth = fOffset + p->fDepthMetres;
    }
    // For beam 4 at SSF5 a result deeper than 6 is discarded: the ping carries 0 and the key is
    // not refreshed, so an earlier value is left to time out.
    if (p->Beam == 4 && s_fcidDIFreq == FCID("SSF5") && fDepth > 6.0f) {
        p->fDepthMetres = 0.0f;
        return;
    }
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, fDepth, P_NORMAL, D_DEPTH, nullptr, kDepthKeyTimeOutSeconds);
    // The ping ends up with the chosen depth, which need not be the fDepth just found.
    p->fDepthMetres = fSelectBestDepth();
    T_N_PROCESS_vUpdateDepthInDatabase(p->fDepthMetres);
}

void s_vFish(PING_DESCRIPTOR *p, BOOLEAN bOverwrite, float fOffset)
{
    if (p->bSimulated != FALSE) {
        S_FISHID_vCopyFishTargetList(&FishTargetList, &p->SimulatedFishList);
        const U32 k = T_N_PROCESS_u32MetresToSamples(fOffset > 0 ? fOffset : -fOffset, p->u32SamplePeriodMicroSeconds);
        for (U32 i = 0; i < FishTargetList.u8NumberOfTargets; ++i) {
            // Targets are stored as sample numbers, so they need the same shift as the buffers.
            // One that would move above the start stops at 0: a target at 40 shifted back by 50
            // becomes 0.
            U32 &d = FishTargetList.target[i].u32DepthInSamples;
            if (fOffset > 0.03f) {
                d += k;
            } else if (fOffset < -0.03f) {
                d = d > k ? d - k : 0;
            }
        }
        return;
    }
    // The list is shared by all beams, so it is emptied first; otherwise the last ping's fish
    // would reach the accumulator again when this ping is not scanned.
    FishTargetList.u8NumberOfTargets = 0;
    FishTargetList.bSimulatedFishList = FALSE;
    if (bOverwrite != FALSE) {
        return;
    }
    // Peak noise at or above the cutoff leaves the list empty, since noise could pass for fish.
    // Beam 0 picks its cutoff by transmit frequency; beams 2 to 4 use the 455 kHz one.
    U8 u8Cutoff = u8FishIDCutOffThreshold455kHz;
    if (p->Beam == 0) {
        u8Cutoff = p->u32TransmitFrequencyHertz == 50000 ? u8FishIDCutOffThreshold50kHz : u8FishIDCutOffThreshold83kHz;
    } else if (p->Beam == 1) {
        u8Cutoff = u8FishIDCutOffThreshold200kHz;
    }
    if (p->u8PeakNoiseLevel < u8Cutoff) {
        S_FISHID_vScanForFish(&FishTargetList, p, db_u32WaterType, static_cast<U8>(db_u32FishSensitivity));
    }
}

// Makes up to two corrected copies: one in the descriptor with scale 0, and one in s_u8TmpTvgData
// whose scale follows the STVG view. *pbOverwrite tells the rest of the chain that the ping goes
// to vOverwriteAccumulator.
void s_vTvg(PING_DESCRIPTOR *p, U8 u8Clutter, BOOLEAN *pbOverwrite)
{
    const BEAM beam = p->Beam;
    const U8 *pu8In = s_bExpAverageSelect != FALSE && beam <= 1 ? s_u8ExpAveragedData : s_u8TemporaryStore;
    const BOOLEAN bSuppress = beam >= 2 && beam <= 4 ? FALSE : TRUE;
    const U8 u8Xdcr = S_TRANSDUCER_u8CurrentTransducer();
    *pbOverwrite = ((beam == 2 || beam == 3) && s_bSiTransducer(u8Xdcr) != FALSE) ||
                           (beam == 4 && s_bDiTransducer(u8Xdcr) != FALSE)
                       ? TRUE
                       : FALSE;
    S_TVG_TvgRawSonar(p, pu8In, p->pu8TvgdData, u8Clutter, bSuppress, db_u32WaterType, 0);
    // The overwrite path is handed just the descriptor, so the second copy is not needed.
    if (*pbOverwrite != FALSE) {
        return;
    }
    // Beams 0 and 1 get their own scale when the TVG view is off; in all other cases it is 0, as
    // in the first pass.
    const U32 u32Scale = s_bProcessSelectTvgView != FALSE || beam >= 2 ? 0 : (beam == 0 ? 308 : 1);
    // Hysteresis around a depth of 50. Six pings deeper than that switch to averaged data; from
    // the full count of 13 it takes eight shallower pings to drop below 6, and the next one clears
    // the count. A depth hovering near 50 therefore doesn't flip the picture at each ping.
    U32 &cnt = s_u32ThresholdCntForExpAvg[beam];
    if (s_fProcessCurrentDepth > 50.0f) {
        cnt = std::min<U32>(cnt + 1, 13);
    } else {
        cnt = cnt < 6 ? 0 : cnt - 1;
    }
    const U8 *pu8In2 = s_bExpAverageSelect != FALSE && beam <= 1 && cnt >= 6 ? s_u8ExpAveragedData : s_u8TemporaryStore;
    S_TVG_TvgRawSonar(p, pu8In2, s_u8TmpTvgData, u8Clutter, bSuppress, db_u32WaterType, u32Scale);
}

// Compares two successive rounds of beams and gives extra columns to a beam that turned up in just
// one of them, so its picture keeps pace. For pings 0, 1, 0, 0 the rounds are {0, 1} and {0}; the
// third ping of beam 0 ends the comparison and beam 1 gets the columns.
void s_vDuplicatePingSequence(BEAM beam, U32 u32Columns, U8 u8Transducer)
{
    if (beam > 4) {
        return;
    }
    if (bFirst != FALSE) {
        u8SeqStartBeam = beam;
    } else if (beam == u8SeqStartBeam) {
        // The start beam coming round again closes a round: a count of 1 means the second is being
        // recorded, 2 means both are complete.
        ++u8SequenceCnt;
    } else if (u8SequenceCnt == 0) {
        // A beam repeating before the start beam returns also closes the first round, so a start
        // beam that has stopped pinging can't stall the comparison.
        if (bBeamSeq1[beam] == beam) {
            u8SequenceCnt = 1;
            bBeamSeq2[beam] = beam;
        } else {
            bBeamSeq1[beam] = beam;
        }
        bFirst = FALSE;
        return;
    } else if (bBeamSeq2[beam] == beam) {
        ++u8SequenceCnt;
    }
    if (u8SequenceCnt == 0) {
        bBeamSeq1[beam] = beam;
    } else if (u8SequenceCnt == 1) {
        bBeamSeq2[beam] = beam;
    } else if (u8SequenceCnt == 2) {
        for (BEAM k = 0; k < kBeams; ++k) {
            if (bBeamSeq1[k] != bBeamSeq2[k]) {
                S_VIEW_rHooks().pfAddColumns(u32Columns, k, u8Transducer);
            }
        }
        std::fill(bBeamSeq1, bBeamSeq1 + kBeams, kNoBeam);
        std::fill(bBeamSeq2, bBeamSeq2 + kBeams, kNoBeam);
        u8SequenceCnt = 0;
        // The ping that closed the comparison is also the first of the next round.
        bBeamSeq1[beam] = beam;
    }
    bFirst = FALSE;
}

void s_vHandlePing(PING_MESSAGE *pMsg)
{
    PING_DESCRIPTOR *pDesc = pMsg->pReturnDescriptor;
    // Even a ping that is ignored must give its descriptor back, or the pool would run dry.
    if (s_bSonarEnabled == FALSE || s_bDraining != FALSE) {
        s_vPutBack(pDesc);
        return;
    }
    vProcessRawSonar(pDesc);
    // These fields are copied before the descriptor is returned, because another task may refill
    // it from then on.
    const U8 u8Transducer = pDesc->u8Transducer;
    const BEAM beam = pDesc->Beam;
    const U8 u8Cycles = pDesc->u8TransmitCycles;
    s_vPutBack(pDesc);
    if (beam > 4 || u8Cycles == 0) {
        return;
    }
    if (beam == 2 || beam == 3) {
        U32 u32Xdcr = 0;
        H_DATABASE_bFetchU32(FCID("SSTS"), &u32Xdcr, nullptr, nullptr);
        // In jigging mode beams 2 and 3 draw columns only after a beam 1 ping. Beam 3 uses up the
        // mark, so the order 1, 2, 3 draws all three, and a further 2, 3 without a new beam 1
        // draws nothing.
        if (s_bJiggingModeOn != FALSE && u32Xdcr != 0) {
            if (s_bHFBeamProcessed == FALSE) {
                return;
            }
            if (beam == 3) {
                s_bHFBeamProcessed = FALSE;
            }
        }
    }
    vAddNewColumns(beam, u8Transducer);
}

void s_vCreate(FOURCHARID fcid, DB_DATA_TYPE v, DATA_TYPE eType, const char *const *ppcText, BOOLEAN bSubscribe,
               U32 u32Priority)
{
    // A setting's default at P_DEFAULT_SETTING is meant to lose to a stored value.
    // The task's mailbox is what other tasks find it by: nobody else may own it.
    if (H_DATABASE_bUpdateEverything(fcid, v, u32Priority, eType, ppcText, DB_TIMEOUT_NEVER) != FALSE &&
        eType == D_MAILBOX) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Sonar Process Task Mailbox");
    }
    if (bSubscribe != FALSE) {
        H_DATABASE_vRegisterForData(fcid, M_PROCESS, TRUE, FALSE, FALSE);
    }
}

void s_vSubscribe(FOURCHARID fcid) { H_DATABASE_vRegisterForData(fcid, M_PROCESS, TRUE, FALSE, FALSE); }

} // namespace

// Holds a damped peak of the noise for beams 0 to 3 and switches the flag with a gap of 25 between
// on and off. Beam 0 turns on at 170 and off at 145. The other thresholds would need 280, which an
// 8-bit measure cannot reach.
void T_N_PROCESS_vUpdateNoiseTooHighFlags(BEAM Beam, U8 u8NoiseMeasure)
{
    if (Beam > 3) {
        return;
    }
    static constexpr U32 kThreshold[4] = {145, 255, 255, 255};
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    U32 &D = s_au32NoisePeak[Beam];
    if (u8NoiseMeasure > D) {
        D = u8NoiseMeasure;
    } else {
        // The peak decays with elapsed time: after 100 ms k is 5 and 5/6 remains; after more than
        // 500 ms k is 0 and the peak is gone. Zero elapsed time is handled apart to avoid dividing
        // by zero and is treated like 100 ms.
        const U32 e = u32Now - s_au32NoiseStamp[Beam];
        if (e == 0) {
            D = D * 5 / 6;
        } else {
            const U32 k = 500 / e;
            D = D * k / (k + 1);
        }
    }
    s_au32NoiseStamp[Beam] = u32Now;
    if (bNoiseTooHighFlag[Beam] == FALSE && D >= kThreshold[Beam] + 25) {
        bNoiseTooHighFlag[Beam] = TRUE;
    } else if (bNoiseTooHighFlag[Beam] != FALSE && D <= kThreshold[Beam]) {
        bNoiseTooHighFlag[Beam] = FALSE;
    }
}

// Runs one ping through filter, gain, offset, noise removal, depth, fish and accumulator. The
// order matters: each step reads buffers or values left by earlier ones. The descriptor stays with
// the caller, who returns it to the queue.
void vProcessRawSonar(PING_DESCRIPTOR *p)
{
    const BEAM beam = p->Beam;
    // The beam indexes arrays of kBeams entries, and a sample period of 0 gives no time scale, so
    // such pings are dropped.
    if (beam >= kBeams || p->u32SamplePeriodMicroSeconds == 0) {
        return;
    }
    p->u32NumberOfSamples = std::min(p->u32NumberOfSamples, PROCESS_BUFFER_BYTES);
    if (p->u8TransmitCycles != 0) {
        U32 u32Clutter = 5;
        H_DATABASE_bFetchU32(FCID("SSCL"), &u32Clutter, nullptr, nullptr);
        U32 u32Cutoff = 0;
        s_vFilterSonarData(p, &u32Cutoff);
        BOOLEAN bOverwrite = FALSE;
        s_vTvg(p, static_cast<U8>(u32Clutter), &bOverwrite);
        float fOffset = 0.0f;
        s_vApplyDepthOffset(p, &fOffset);
        // Runs after the shift, when raw and corrected samples line up again. The cutoff is
        // limited to 255 to fit the 8-bit argument.
        if (u32Cutoff != 0) {
            S_FILTER_vNoiseRemoval(p->u32NumberOfSamples, p->pu8RawSonarData, s_u8TmpTvgData, s_u8TmpTvgData,
                                   static_cast<U8>(std::min<U32>(u32Cutoff, 255)));
        }
        const BOOLEAN bSearches = s_fcidDepthKey(p) != 0 ? TRUE : FALSE;
        s_vDepth(p, fOffset);
        // Beam 1 alone times the ping rate; counting several beams would measure the gaps between
        // them instead.
        if (bSearches != FALSE && beam == 1) {
            s_vUpdatePingRateMeasure(H_TICK_u32ReadFreeRunningTimerInMilliSeconds());
        }
        s_vFish(p, bOverwrite, fOffset);
        if (beam >= 2) {
            bWaterColBoost(p, p->pu8TvgdData, s_s32SelectImagingTvgView);
        }
        if (bOverwrite != FALSE) {
            vOverwriteAccumulator(beam, p);
        } else {
            // Beams 2 and up deliver the copy that bWaterColBoost has just worked on; beams 0 and
            // 1 deliver the noise-cleaned temporary copy.
            vPlaceInAccumulator(beam, p, beam >= 2 ? p->pu8TvgdData : s_u8TmpTvgData, &FishTargetList);
        }
        U32 u32Strip = 255;
        // CSRB names the beam another task is waiting for. Its default of 255 matches no beam, and
        // the signal comes after the ping has reached the accumulator.
        if (H_DATABASE_bFetchU32(FCID("CSRB"), &u32Strip, nullptr, nullptr) != FALSE && u32Strip == beam) {
            L_SEMA_Signal(SEMA_RTS);
        }
    }
    // Stands outside the transmit check, so a beam 1 ping without transmit cycles also releases
    // beams 2 and 3 in s_vHandlePing.
    if (s_bJiggingModeOn != FALSE && beam == 1) {
        s_bHFBeamProcessed = TRUE;
    }
}

// Turns pings into screen columns at speed/5 columns per ping, without losing fractions. At speed
// 3, five pings give 0, 1, 0, 1 and 1 columns. The beam must be at most 4, which s_vHandlePing
// ensures.
void vAddNewColumns(BEAM beam, U8 u8Transducer)
{
    U32 u32Speed = 0;
    H_DATABASE_bFetchU32(FCID("SSSP"), &u32Speed, nullptr, nullptr);
    if (u32Speed != s_u32ChartSpeed) {
        s_u32ChartSpeed = u32Speed;
        // Counts made at the old speed would give a wrong balance of columns, so a new speed
        // starts from zero.
        std::fill(su32PingCnt, su32PingCnt + kBeams, 0U);
        std::fill(su32ColumnCnt, su32ColumnCnt + kBeams, 0U);
    }
    su32PingCnt[beam] += 1;
    U32 u32Divisor = 5;
    U32 u32Scale = 1;
    // Speed 1 in ice mode runs at half rate: one column per ten pings.
    if (s_u32ChartSpeed == 1 && s_bIceModeOn != FALSE) {
        u32Divisor = 10;
        u32Scale = 2;
    }
    const U32 u32Product = su32PingCnt[beam] * s_u32ChartSpeed;
    const float fColumns = static_cast<float>(static_cast<double>(static_cast<float>(u32Product)) * 0.2 / u32Scale -
                                              su32ColumnCnt[beam]);
    const S32 s32Columns = static_cast<S32>(fColumns);
    const U32 u32Columns = s32Columns > 0 ? static_cast<U32>(s32Columns) : 0;
    if (u32Columns > 0) {
        // At a whole number of columns nothing is owed, so both counters restart; this keeps them
        // small and the arithmetic exact.
        if (u32Product % u32Divisor == 0) {
            su32PingCnt[beam] = 0;
            su32ColumnCnt[beam] = 0;
        } else {
            su32ColumnCnt[beam] += u32Columns;
        }
        S_VIEW_rHooks().pfAddColumns(u32Columns, beam, u8Transducer);
    }
    // In jigging mode s_vHandlePing holds back pings of beams 2 and 3, so the comparison of rounds
    // is left out.
    if (s_bJiggingModeOn == FALSE) {
        s_vDuplicatePingSequence(beam, u32Columns, u8Transducer);
    }
}

void process::vHandleNewData(const MESSAGE_NEW_DATA *pNotice)
{
    const DB_DATA_TYPE v = pNotice->dbValue;
    switch (pNotice->FourCharId) {
    case FCID("SISF"): s_s32SelectImagingTvgView = v.s32Val; break;
    case FCID("SSWA"): db_u32WaterType = v.u32Val; break;
    case FCID("SSN8"): u8FishIDCutOffThreshold83kHz = static_cast<U8>(v.u32Val); break;
    case FCID("SSN5"): u8FishIDCutOffThreshold50kHz = static_cast<U8>(v.u32Val); break;
    case FCID("SSN2"): u8FishIDCutOffThreshold200kHz = static_cast<U8>(v.u32Val); break;
    case FCID("SSN4"): u8FishIDCutOffThreshold455kHz = static_cast<U8>(v.u32Val); break;
    case FCID("SSDA"): db_fDepthAlarm = v.fVal; break;
    case FCID("SEAF"): s_u32ExpAverageFactor = v.u32Val; break;
    case FCID("SSLD"): s_fLowerDepth = v.fVal; break;
    case FCID("SCFE"): s_VozirInfo.bSourceVozirOn = v.u32Val != 0 ? TRUE : FALSE; break;
    case FCID("SDIF"):
        // SSF3 needs bit 0x1000 and SSF5 bit 0x800 among the supported beams. An unsupported
        // choice is ignored and the old frequency stays.
        if ((v.u32Val != FCID("SSF3") || (s_u32SupportedBeams & 0x1000) != 0) &&
            (v.u32Val != FCID("SSF5") || (s_u32SupportedBeams & 0x800) != 0)) {
            s_fcidDIFreq = v.u32Val;
        }
        break;
    case FCID("SSNF"):
        s_u32NoiseFilterMenu = v.u32Val;
        s_u32NoiseFilterValue = s_u32NoiseFilterValueOf(v.u32Val);
        break;
    case FCID("SDDS"):
        s_u32DigitalDepthSource = v.u32Val;
        S_VIEW_rHooks().pfCrossCheckDIPingsSource(v.u32Val);
        break;
    case FCID("SITM"): s_bTerrainMode = static_cast<BOOLEAN>(v.u32Val != 0); break;
    case FCID("SJIG"): s_bJiggingModeOn = static_cast<BOOLEAN>(v.u32Val != 0); break;
    case FCID("STVG"):
        s_bProcessSelectTvgView = static_cast<BOOLEAN>(v.u32Val != 0);
        S_TVG_TvgRawSonarSet2DMode(s_bProcessSelectTvgView);
        break;
    case FCID("SSEN"):
        s_bSonarEnabled = static_cast<BOOLEAN>(v.u32Val != 0);
        if (s_bSonarEnabled == FALSE) {
            // Removes the published depth so that no stale reading remains once the sonar is off.
            H_DATABASE_vDeleteEntry(FCID("IDEP"));
        }
        break;
    case FCID("SEAS"):
        s_bExpAverageSelect = static_cast<BOOLEAN>(v.u32Val != 0);
        if (s_bExpAverageSelect != FALSE) {
            // The average restarts, so data from before the switch doesn't blend into new pings.
            S_FILTER_vInitExponentialAverageData();
        }
        break;
    case FCID("SCFT"):
        // SCFT and SSSV both select the beam, and SCFE decides which of them counts: SCFT while it
        // is on, SSSV while it is off. The change of the other one is ignored, not kept for later.
        if (s_VozirInfo.bSourceVozirOn != FALSE) {
            s_BeamSelected = v.u32Val;
            if (v.u32Val == 11 || v.u32Val == 12) {
                BeamDepthHistory.u32HFBeamValidCnt = 0;
                BeamDepthHistory.u32LFBeamValidCnt = 6;
            }
        }
        break;
    case FCID("SSSV"):
        if (s_VozirInfo.bSourceVozirOn == FALSE) {
            s_BeamSelected = v.u32Val;
            if (v.u32Val == 0) {
                BeamDepthHistory.u32HFBeamValidCnt = 0;
                BeamDepthHistory.u32LFBeamValidCnt = 6;
            }
        }
        break;
    case FCID("SSFS"): db_u32FishSensitivity = v.u32Val; break;
    case FCID("SSTS"): s_u32Selected2DTransducer = v.u32Val; break;
    case FCID("CVEW"): s_CurrentView = v.s32Val; break;
    case FCID("CCST"): s_u32SystemState = v.u32Val; break;
    default: break;
    }
}

// Creates the settings, loads the local copies and subscribes to changes. With bForce the defaults
// are written at normal priority and replace what the user stored; without it they give way to
// stored values.
void process::vRegisterDatabaseItems(BOOLEAN bForce)
{
    const U32 P = bForce != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    s_vSubscribe(FCID("CCST"));
    s_vCreate(FCID("SSDA"), DB_xFloat(0.0f), D_DEPTH, Depth_Alarm_Setting, TRUE, P);
    // SICE is read here without a subscription, so the ice mode and the minimum filter follow a
    // change at the next registration.
    H_DATABASE_bFetchBoolean(FCID("SICE"), &s_bIceModeOn, nullptr, nullptr);
    S_TVG_vSetIceMode(s_bIceModeOn);
    bMinFilter = s_bIceModeOn != FALSE ? TRUE : FALSE;
    s_vCreate(FCID("SSCL"), DB_xU32(5), D_UNKNOWN, nullptr, FALSE, P);
    H_DATABASE_bFetchU32(FCID("SSTS"), &s_u32Selected2DTransducer, nullptr, nullptr);
    s_vSubscribe(FCID("SSTS"));
    H_DATABASE_bFetchU32(FCID("CCST"), &s_u32SystemState, nullptr, nullptr);
    s_vCreate(FCID("SSNF"), DB_xU32(25), D_UNKNOWN, nullptr, TRUE, P);
    // Reads the value back, because a stored setting may have won over the default of 25 just
    // offered.
    H_DATABASE_bFetchU32(FCID("SSNF"), &s_u32NoiseFilterMenu, nullptr, nullptr);
    s_u32NoiseFilterValue = s_u32NoiseFilterValueOf(s_u32NoiseFilterMenu);
    S_DEPTH_vSetEnergyCriteriaFlag(TRUE);
    s_vCreate(FCID("SDPO"), DB_xFloat(0.0f), D_DEPTH, Depth_Offset, FALSE, P);
    s_vCreate(FCID("SSZC"), DB_xU32(0), D_UNKNOWN, nullptr, FALSE, P);
    db_u32WaterType = 0;
    s_vCreate(FCID("SSWA"), DB_xU32(0), D_UNKNOWN, Water_Type, TRUE, P);
    s_vCreate(FCID("SDBW"), DB_xU32(2), D_UNKNOWN, Keelsight_Beam_Width, TRUE, P);
    db_u32FishSensitivity = 5;
    s_vCreate(FCID("SSFS"), DB_xU32(5), D_UNKNOWN, Vire_RU_Sensitivity, TRUE, P);
    u8FishIDCutOffThreshold83kHz = 100;
    s_vCreate(FCID("SSN8"), DB_xU32(100), D_UNKNOWN, nullptr, TRUE, P);
    u8FishIDCutOffThreshold50kHz = 80;
    s_vCreate(FCID("SSN5"), DB_xU32(80), D_UNKNOWN, nullptr, TRUE, P);
    u8FishIDCutOffThreshold200kHz = 160;
    s_vCreate(FCID("SSN2"), DB_xU32(160), D_UNKNOWN, nullptr, TRUE, P);
    u8FishIDCutOffThreshold455kHz = 255;
    s_vCreate(FCID("SSN4"), DB_xU32(255), D_UNKNOWN, nullptr, TRUE, P);
    s_vCreate(FCID("CSRB"), DB_xU32(255), D_UNKNOWN, nullptr, FALSE, P_UNOWNED);
    s_vCreate(FCID("BDEP"), DB_xU32(FCID("IDEP")), D_FCID, Depth_Text, FALSE, P_NORMAL);
    s_vCreate(FCID("SSDB"), DB_xS32(1637), D_SIGNED32, nullptr, FALSE, P);
    s_vCreate(FCID("SSSD"), DB_xFloat(static_cast<float>(dConvertToInternal(1.0, D_DEPTH, U_FEET))), D_DEPTH, nullptr,
              FALSE, P);
    s_vCreate(FCID("SSMB"), DB_xS32(3), D_SIGNED32, nullptr, FALSE, P);
    s_vCreate(FCID("TSNR"), DB_xU32(M_PROCESS), D_MAILBOX, nullptr, FALSE, P_NORMAL);
    s_vSubscribe(FCID("SSEN"));
    s_bProcessSelectTvgView = TRUE;
    s_vCreate(FCID("STVG"), DB_xU32(TRUE), D_UNKNOWN, nullptr, TRUE, P);
    H_DATABASE_bFetchBoolean(FCID("STVG"), &s_bProcessSelectTvgView, nullptr, nullptr);
    // Comes after the fetch on purpose: at the point of sale, models other than ice models start
    // with the TVG view off whatever is stored. It relies on CCST having been read above.
    if (MODEL_bIceModel() == FALSE && s_u32SystemState == STATE_POINT_OF_SALE) {
        s_bProcessSelectTvgView = FALSE;
    }
    S_TVG_TvgRawSonarSet2DMode(s_bProcessSelectTvgView);
    s_s32SelectImagingTvgView = 0;
    s_vCreate(FCID("SISF"), DB_xS32(0), D_SIGNED32, nullptr, TRUE, P);
    H_DATABASE_bFetchS32(FCID("SISF"), &s_s32SelectImagingTvgView, nullptr, nullptr);
    S_TVG_TvgRawSonarSetImagingMode(FALSE);
    s_bExpAverageSelect = TRUE;
    s_vCreate(FCID("SEAS"), DB_xU32(TRUE), D_UNKNOWN, nullptr, TRUE, P);
    s_vCreate(FCID("SEAF"), DB_xU32(3), D_UNKNOWN, nullptr, TRUE, P);
    S_FILTER_vInitExponentialAverageData();
    s_vSubscribe(FCID("SITM"));
    s_vCreate(FCID("SJIG"), DB_xU32(FALSE), D_UNKNOWN, nullptr, TRUE, P);
    H_DATABASE_bFetchBoolean(FCID("SJIG"), &s_bJiggingModeOn, nullptr, nullptr);
    s_vCreate(FCID("SDDS"), DB_xU32(1), D_UNKNOWN, nullptr, TRUE, P);
    H_DATABASE_bFetchU32(FCID("SDDS"), &s_u32DigitalDepthSource, nullptr, nullptr);
    s_vSubscribe(FCID("SSSV"));
    s_vSubscribe(FCID("SDIF"));
    s_vSubscribe(FCID("SSLD"));
    s_VozirInfo.bSourceVozirOn = FALSE;
    s_VozirInfo.u32VozirType = 10;
    s_vSubscribe(FCID("SCFE"));
    s_vSubscribe(FCID("SCFT"));
    s_vSubscribe(FCID("CVEW"));
    // Has the registered items mailed to this task, so copies set to plain defaults above take up
    // the stored values through vHandleNewData.
    H_DATABASE_vSendMailboxAllRegisteredItems(M_PROCESS);
}

// Must run before the first ping: static zeros in the sequence tables would count as beam 0
// already seen. It also loads the supported beams, which the SDIF handler tests.
void T_N_PROCESS_vResetState()
{
    s_u32ChartSpeed = 0;
    std::fill(su32PingCnt, su32PingCnt + kBeams, 0U);
    std::fill(su32ColumnCnt, su32ColumnCnt + kBeams, 0U);
    std::fill(bBeamSeq1, bBeamSeq1 + kBeams, kNoBeam);
    std::fill(bBeamSeq2, bBeamSeq2 + kBeams, kNoBeam);
    u8SequenceCnt = 0;
    u8SeqStartBeam = 0;
    bFirst = TRUE;
    s_bHFBeamProcessed = FALSE;
    std::fill(s_au32LastPeriod, s_au32LastPeriod + kRateRing, 0U);
    s_u8NextPeriod = 0;
    s_u32LastStamp = 0;
    s_u32PeriodSum = 0;
    std::fill(s_u32ThresholdCntForExpAvg, s_u32ThresholdCntForExpAvg + kBeams, 0U);
    std::fill(s_fPreviousNoiseCutoff, s_fPreviousNoiseCutoff + kBeams, 0.0f);
    s_bDraining = FALSE;
    s_fProcessCurrentDepth = 0.0f;
    vInitializeAccumulators();
    T_N_PROCESS_vResetDepthChoice();
    S_DEPTHALARM_vInitDepthAlarms();
    s_u32SupportedBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
}

void T_N_PROCESS_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    T_N_PROCESS_vResetState();
    process::vRegisterDatabaseItems(FALSE);
    // The history's sample store and pictures must exist before a column is added.
    L_SEMA_Wait(SEMA_TNHIST_WAIT);
    for (;;) {
        // A null message is the one way out of the loop. Shutdown itself just sets the draining
        // flag, so pings still in the mailbox get their descriptors returned.
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_PROCESS);
        if (pMsg == nullptr) {
            return;
        }
        switch (pMsg->Cmd) {
        case CMD_ID_SHUTDOWN:
            s_bDraining = TRUE;
            break;
        case CMD_ID_NEW_DATA:
            if (s_bDraining == FALSE) {
                process::vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
            }
            break;
        case CMD_ID_RESET_POS:
            if (s_bDraining == FALSE) {
                // A reset forces the defaults over the user's settings.
                process::vRegisterDatabaseItems(TRUE);
            }
            break;
        case CMD_ID_SONAR_PROCESS_PING:
            s_vHandlePing(reinterpret_cast<PING_MESSAGE *>(pMsg));
            break;
        default:
            break;
        }
        // Each message is released here, including unknown ones, so the handlers must not free it
        // or keep pointers into it.
        H_MEMORY_vDumpMail(pMsg);
    }
}
