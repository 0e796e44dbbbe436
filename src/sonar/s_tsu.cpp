// Sample-store columns and the store's static memory.
#include "s_tsu.h"

#include "dd_util.h"
#include "l_mutex.h"
#include "u_assert.h"

// Columns only point into the arrays below and nothing is allocated; until S_TSU_vSetUpStore has
// run, these static pointers are null, which the tests on au8Data allow for.
FULL_SCREEN_TSU TSUStore[TSU_BEAMS];
U8 TSUData[2][TSU_COLUMNS][TSU_DATA_LENGTH];
U8 TSUSIData[2][TSU_COLUMNS][TSU_DATA_LENGTH];
U8 TSUSTData[TSU_COLUMNS][TSU_DATA_LENGTH];

void S_TSU_vResetColumn(TSU_STORE_COLUMN *pColumn)
{
    pColumn->u8SampleFactor = 1;
    pColumn->u32SamplesInStore = 0;
    pColumn->fDepthMetres = 0.0f;
    pColumn->fHeadingTrueDegrees = 0.0f;
    pColumn->bNoiseTooHighForBlend = FALSE;
    pColumn->Location.bPositionValid = FALSE;
    pColumn->u32TimeStamp = 0;
    pColumn->HeadingSource = HEADING_SOURCE_NO_DATA;
    if (pColumn->au8Data != nullptr) {
        DD_UTIL_MemsetProxy(pColumn->au8Data, 0, pColumn->u32TSUDataLength);
    }
}

void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *pDestination, const TSU_STORE_COLUMN *pSource)
{
    if (pDestination == pSource) {
        return;
    }
    // The struct copy overwrites au8Data as well, so the pointer is saved and put back; without
    // this both columns would share the source's slot.
    U8 *const pu8OwnSlot = pDestination->au8Data;
    DD_UTIL_Memcpy(pDestination, pSource, sizeof(TSU_STORE_COLUMN));
    pDestination->au8Data = pu8OwnSlot;
    if (pu8OwnSlot != nullptr && pSource->au8Data != nullptr) {
        // Copies the source's full slot length, not just the samples in use, so the destination's
        // slot must be at least that long.
        DD_UTIL_Memcpy(pu8OwnSlot, pSource->au8Data, pSource->u32TSUDataLength);
    }
}

U8 *S_TSU_pu8Slot(BEAM Beam, U32 u32Column)
{
    ASSERT(Beam < TSU_BEAMS && u32Column < TSU_COLUMNS);
    switch (Beam) {
    case 0:
    case 1:
        return TSUData[Beam][u32Column];
    case 2:
    case 3:
        return TSUSIData[Beam - 2][u32Column];
    default:
        return TSUSTData[u32Column];
    }
}

void S_TSU_vSetUpStore()
{
    for (BEAM beam = 0; beam < TSU_BEAMS; ++beam) {
        for (U32 c = 0; c < TSU_COLUMNS; ++c) {
            // Binding comes before the reset loop, because S_TSU_vResetColumn clears a slot only
            // through au8Data and for u32TSUDataLength bytes.
            TSUStore[beam].aTsuStore[c].au8Data = S_TSU_pu8Slot(beam, c);
            TSUStore[beam].aTsuStore[c].u32TSUDataLength = TSU_DATA_LENGTH;
        }
    }
    L_MUTEX_LockWait(RES_TSU);
    for (auto &store : TSUStore) {
        store.u32NextFreeColumn = 0;
        for (auto &column : store.aTsuStore) {
            S_TSU_vResetColumn(&column);
        }
    }
    L_MUTEX_Unlock(RES_TSU);
}
