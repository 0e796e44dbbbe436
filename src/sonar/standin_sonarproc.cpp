// stand-in until the real module lands: the history's column intake (each
// column pulled from the accumulator into the sample store, with the fish
// history kept per beam) and the digital-depth cross-check of the beam menus.
#include "l_mutex.h"
#include "s_fishid.h"
#include "s_tsu.h"
#include "t_n_process.h"

namespace {

// Indexed by the same beam number as TSUStore. Each column taken in adds one entry here, real,
// repeated or empty.
FISH_TARGET_HISTORY s_aFishHistory[TSU_BEAMS];
// Guarded by RES_TSU, so the histories are initialised once, before the first column goes in.
BOOLEAN s_bFishHistoryReady = FALSE;

// The caller holds RES_TSU and has checked Beam against TSU_BEAMS, since both arrays are indexed
// with it unchecked.
void s_vAddOneColumn(BEAM Beam)
{
    FULL_SCREEN_TSU &store = TSUStore[Beam];
    TSU_STORE_COLUMN *pColumn = &store.aTsuStore[store.u32NextFreeColumn];
    // The store is a ring: the column before 0 is TSU_COLUMNS - 1.
    const U32 u32Previous = store.u32NextFreeColumn == 0 ? TSU_COLUMNS - 1 : store.u32NextFreeColumn - 1;
    FISH_TARGET_LIST fish{};
    BOOLEAN bNoise = FALSE;
    const ACCUMULATOR_STATUS eStatus =
        T_N_PROCESS_eGetDataForDisplay(Beam, pColumn, nullptr, 0, 0, nullptr, 0, 0, nullptr, 0, 0, &fish, 0, 0, 0,
                                       FALSE, &bNoise, nullptr, 0, nullptr, 0);
    if (eStatus == ACCUMULATOR_HAD_NEW_DATA) {
        S_FISHID_vAddFishTargetListToHistory(&s_aFishHistory[Beam], &fish);
    } else if (eStatus == ACCUMULATOR_HAD_NO_NEW_DATA) {
        // Without new data the previous column and its fish are repeated, which keeps picture and
        // fish history in step.
        S_TSU_vCopyTsuColumn(pColumn, &store.aTsuStore[u32Previous]);
        S_FISHID_vDuplicateFishTargetListInHistory(&s_aFishHistory[Beam]);
    } else {
        // Any other status leaves a blank column; zero samples and the invalid position replace
        // what the ring held there a lap earlier.
        pColumn->u32SamplesInStore = 0;
        pColumn->Location.bPositionValid = FALSE;
        pColumn->fDepthMetres = 0.0f;
        pColumn->bNoiseTooHighForBlend = FALSE;
        pColumn->u32TimeStamp = 0;
        pColumn->HeadingSource = HEADING_SOURCE_NO_DATA;
        S_FISHID_vAddEmptyFishTargetListToHistory(&s_aFishHistory[Beam]);
    }
    store.u32NextFreeColumn = store.u32NextFreeColumn + 1 >= TSU_COLUMNS ? 0 : store.u32NextFreeColumn + 1;
}

} // namespace

__attribute__((weak)) void T_N_HISTORY_vAddColumns(U32 u32Columns, U8 u8Beam, U8 /*u8Transducer*/)
{
    // Must come before the lock: returning later would leave RES_TSU held.
    if (u8Beam >= TSU_BEAMS) {
        return;
    }
    L_MUTEX_LockWait(RES_TSU);
    if (s_bFishHistoryReady == FALSE) {
        for (auto &history : s_aFishHistory) {
            S_FISHID_vInitialiseHistory(&history);
        }
        s_bFishHistoryReady = TRUE;
    }
    for (U32 i = 0; i < u32Columns; ++i) {
        s_vAddOneColumn(u8Beam);
    }
    L_MUTEX_Unlock(RES_TSU);
}

__attribute__((weak)) void S_TRANSDUCER_vCrossCheckDIPingsSource(U32 /*u32DigitalDepthSource*/) {}
