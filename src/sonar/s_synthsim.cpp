// Playback of recorded pings in the simulation states.
//
// The files come from outside the program (a card, a build, a person with a
// hex editor): every record is checked before it is used, a bad one is
// skipped and logged, and a call gives up after a bounded number of index
// entries, so that no file can stop the unit or hold the ping task.
#include "s_synthsim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "h_coproc.h"
#include "h_database.h"
#include "h_tick.h"
#include "model.h"
#include "platform_path.h"
#include "s_synthscene.h"
#include "sonar_neighbours.h"
#include "u_nav_fix.h"

namespace {

// Only the ping task calls this module: its state needs no lock.
FILE *s_pRecords = nullptr;     // the record file, open from the first ping on
FILE *s_pIndex = nullptr;       // the index file
long s_lRecordFileSize = 0;     // bytes of the record file
U32 s_u32Skipped = 0;           // records skipped since start
U32 s_u32SceneClock = 0;        // scene clock, 10 ms counts
U32 s_u32SceneStamp = 0;        // millisecond time of the last clock advance
U32 s_au32BeamClock[5] = {};    // scene clock at each beam's previous ping
SYNTHSCENE_RANDOM s_Random = {0x2545F491u};

FILE *s_pOpen(const char *pcPath)
{
    char acMapped[PLATFORM_MAX_PATH];
    if (PLATFORM_bMapPath(pcPath, acMapped, sizeof acMapped) == FALSE) {
        return nullptr;
    }
    FILE *pFile = std::fopen(acMapped, "rb");
    if (pFile != nullptr) {
        std::setvbuf(pFile, nullptr, _IOFBF, 16384);
    }
    return pFile;
}

bool s_bOpenFiles()
{
    if (s_pRecords == nullptr) {
        const bool bIce = MODEL_bIceModel() != FALSE;
        s_pRecords = s_pOpen(bIce ? "/usr/corvel/SONARSIM/2D_ICE.SON" : "/usr/corvel/SONARSIM/DIREV2.SON");
        if (s_pRecords == nullptr) {
            return false;
        }
        std::fseek(s_pRecords, 0, SEEK_END);
        s_lRecordFileSize = std::ftell(s_pRecords);
        std::fseek(s_pRecords, 0, SEEK_SET);
        s_pIndex = s_pOpen(bIce ? "/usr/corvel/SONARSIM/2D_ICE.IDX" : "/usr/corvel/SONARSIM/DIREV2.IDX");
    }
    return s_pIndex != nullptr;
}

// The next index entry, going back to the first after the last. FALSE for
// an index without a single entry.
bool s_bNextOffset(U32 *pu32Offset)
{
    U8 au8Entry[4];
    for (int nPass = 0; nPass < 2; ++nPass) {
        if (std::fread(au8Entry, 1, 4, s_pIndex) == 4) {
            *pu32Offset = S_SYNTHSIM_u32DecodeOffset(au8Entry);
            return true;
        }
        std::clearerr(s_pIndex);
        std::fseek(s_pIndex, 0, SEEK_SET);
        std::fseek(s_pRecords, 0, SEEK_SET);
    }
    return false;
}

void s_vSkip(U32 u32Offset, const char *pcWhy)
{
    ++s_u32Skipped;
    log_me("[%d]%s: playback record at %u skipped: %s", __LINE__, __func__, u32Offset, pcWhy);
}

// Reads the record at u32Offset into the descriptor; false when it cannot
// be used.
bool s_bReadRecord(U32 u32Offset, PING_DESCRIPTOR *pDesc)
{
    if (static_cast<long>(u32Offset) >= s_lRecordFileSize || std::fseek(s_pRecords, u32Offset, SEEK_SET) != 0) {
        s_vSkip(u32Offset, "offset beyond the record file");
        return false;
    }
    std::clearerr(s_pRecords);
    U8 au8Header[S_SYNTHSIM_RECORD_HEADER_BYTES];
    SYNTHSIM_RECORD record;
    if (std::fread(au8Header, 1, sizeof au8Header, s_pRecords) != sizeof au8Header) {
        s_vSkip(u32Offset, "short header");
        return false;
    }
    if (S_SYNTHSIM_bDecodeHeader(au8Header, &record) == FALSE) {
        s_vSkip(u32Offset, "sample count above 89000 or beam code above 4");
        return false;
    }
    const U32 u32Read = static_cast<U32>(std::fread(pDesc->pu8RawSonarData, 1, record.u32NumberOfSamples, s_pRecords));
    if (u32Read != record.u32NumberOfSamples) {
        s_vSkip(u32Offset, "short samples");
        return false;
    }
    pDesc->Beam = S_SYNTHSIM_beamFromCode(record.u8BeamCode);
    pDesc->u32TransmitFrequencyHertz = record.u32TransmitFrequencyHertz;
    pDesc->u8TransmitCycles = record.u8TransmitCycles;
    pDesc->u8TransmitPower = record.u8TransmitPower;
    pDesc->u32NumberOfSamples = record.u32NumberOfSamples;
    pDesc->u32SamplePeriodMicroSeconds = record.u32SamplePeriodMicroSeconds;
    return true;
}

void s_vLivePosition(PING_DESCRIPTOR *pDesc)
{
    BOOLEAN bFresh = FALSE;
    (void)U_NAV_bFetchBoatFix(&pDesc->Location.s32LatitudeMM, &pDesc->Location.s32LongitudeMM, &bFresh);
    pDesc->Location.bPositionValid = bFresh;
}

void s_vAdvanceClock()
{
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    s_u32SceneClock = S_SYNTHSCENE_u32Advance(s_u32SceneClock, u32Now - s_u32SceneStamp);
    s_u32SceneStamp = u32Now;
}

} // namespace

BEAM S_SYNTHSIM_beamFromCode(U8 u8Code)
{
    switch (u8Code) {
    case 2: return BEAM_LOW_FREQUENCY;
    case 3: return BEAM_DOWN_IMAGING;
    default: return u8Code;
    }
}

BOOLEAN S_SYNTHSIM_bPlayNext(PING_DESCRIPTOR *pDesc)
{
    H_COPROC_vReadAdcInputs();
    if (!s_bOpenFiles()) {
        return FALSE;
    }
    for (U32 u32Try = 0; u32Try < S_SYNTHSIM_MAX_TRIES; ++u32Try) {
        U32 u32Offset = 0;
        if (!s_bNextOffset(&u32Offset)) {
            return FALSE;
        }
        if (s_bReadRecord(u32Offset, pDesc)) {
            s_vLivePosition(pDesc);
            pDesc->bSimulated = FALSE;
            return TRUE;
        }
    }
    return FALSE;
}

float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pDesc)
{
    if (pDesc == nullptr) {
        s_vAdvanceClock();
        return 0.0f;
    }
    S_SYNTHSIM_bPlayNext(pDesc);
    return 0.0f;
}

float fSynthesizeReturn(PING_DESCRIPTOR *pDesc)
{
    s_vAdvanceClock();
    if (pDesc == nullptr) {
        return 0.0f;
    }
    const U8 u8Beam = pDesc->Beam <= 4 ? pDesc->Beam : BEAM_200KHZ;
    const SYNTHSCENE_PING ping{u8Beam, s_u32SceneClock, s_au32BeamClock[u8Beam], 26, g_u32SpeedOfSoundInWater,
                               1.0f, TRUE, 0, 1.0f};
    SYNTHSCENE_FISH aFish[6];
    U32 u32Fish = 0;
    pDesc->u32NumberOfSamples = 2048;
    pDesc->u32SamplePeriodMicroSeconds = 26;
    const float fDepth = S_SYNTHSCENE_fRender(&ping, pDesc->pu8RawSonarData, 2048, aFish, 6, &u32Fish, &s_Random);
    pDesc->fDepthMetres = fDepth;
    FISH_TARGET_LIST &list = pDesc->SimulatedFishList;
    list.u8NumberOfTargets = 0;
    list.bSimulatedFishList = TRUE;
    for (U32 i = 0; i < u32Fish && i < FISH_TARGETS_PER_LIST; ++i) {
        FISH_TARGET &fish = list.target[list.u8NumberOfTargets++];
        fish = FISH_TARGET{};
        fish.u32DepthInSamples = aFish[i].u32StartSample;
        fish.u8Size = aFish[i].u8Size;
        fish.u8Peak = 120;
        fish.beam = u8Beam;
        fish.bMarkPlusThisFish = static_cast<BOOLEAN>(u8Beam <= 1 || u8Beam == 4 ? TRUE : FALSE);
    }
    s_au32BeamClock[u8Beam] = s_u32SceneClock;
    s_vLivePosition(pDesc);
    pDesc->bSimulated = TRUE;
    return fDepth;
}

void S_SYNTHSIM_vClose()
{
    if (s_pRecords != nullptr) {
        std::fclose(s_pRecords);
    }
    if (s_pIndex != nullptr) {
        std::fclose(s_pIndex);
    }
    s_pRecords = s_pIndex = nullptr;
    s_lRecordFileSize = 0;
}

U32 S_SYNTHSIM_u32SkippedRecords() { return s_u32Skipped; }
