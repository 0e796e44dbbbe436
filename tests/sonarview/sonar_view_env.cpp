#include "sonar_view_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "color.h"
#include "g_bmp.h"
#include "g_buffers.h"
#include "g_truetype.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "lsvc_config.h"
#include "sonar_neighbours.h"
#include "test_root.h"
#include "u_convert.h"

namespace sonar_view_test {

U64 g_u64NowMs = 0;
U32 g_u32ViewQuestions = 0;
U32 g_u32ViewChangeAfter = 0;

namespace {

U32 s_au32Rings[SONAR_WINDOW_COUNT][196800];
FULL_SCREEN_TSU s_Stores[5];
std::vector<U8> s_Slots(5u * SONAR_TSU_COLUMNS * 2048u);
S32 s_as32Index[256];

U64 u64Clock() { return g_u64NowMs; }

BOOLEAN bViewChanged()
{
    ++g_u32ViewQuestions;
    return g_u32ViewChangeAfter != 0 && g_u32ViewQuestions >= g_u32ViewChangeAfter ? TRUE : FALSE;
}

void vTables()
{
    for (U32 a = 0; a < 256; ++a) {
        s_as32Index[a] = static_cast<S32>(a / 8);
        g_tHistInfo.StandardBeamGrayScaleTable.acColor[a] = gCOLOR_pcolColorTable[a / 8];
    }
    g_tHistInfo.StandardBeamGrayScaleTable.ps32IndexTable = s_as32Index;
    g_tHistInfo.StandardBeamGrayScaleTable.ePostProcessMode = POST_PROCESS_NONE;
    T_N_HISTORY_vSetSonarColorTable(6, 0);
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.KeelsightGrayScaleTable[0].acColor[a] = g_tHistInfo.acImagingPaletteGammaAdjusted[a / 8];
        g_tHistInfo.SidescanGrayScaleTable[0].acColor[a] = g_tHistInfo.acImagingPaletteGammaAdjusted[a / 8];
    }
}

// Makes a shared record of the history task again in place, as the process
// starts it: the records hold atomics, so they cannot be assigned afresh.
template <typename RECORD> void vFresh(RECORD &record)
{
    static_assert(std::is_trivially_destructible_v<RECORD>, "nothing to give back before the record is made again");
    std::destroy_at(&record);
    std::construct_at(&record);
}

} // namespace

void ResetWorld()
{
    // Every setting copy, link and flag an earlier case left in the records
    // goes (a start that read the settings sets dozens of them); the rings'
    // bitmaps are kept and bound again below.
    BITMAP *apOld[SONAR_WINDOW_COUNT];
    for (U32 i = 0; i < SONAR_WINDOW_COUNT; ++i) {
        apOld[i] = g_tHistInfo.SonarViewInfo.Window[i].ScreenHistory.pBmp;
    }
    vFresh(g_tHistInfo);
    vFresh(g_tHistAtomic);
    vFresh(g_tHistFlasher);
    vFresh(g_tHistCursor);
    vFresh(g_tHistTask);
    vFresh(g_tHistView);
    vFresh(g_tHistIntake);
    // So does every key: a start that stores the factory defaults writes
    // them all, and a stored palette, zoom width or side choice changes what
    // the next case draws.
    H_DATABASE_vInit();
    // The notices a start sends wait in the history task's mailbox, which no
    // task of this program reads: left there, they hold the allocator's
    // blocks until, some hundred cases on, a start finds none for its keys.
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_HISTORY)) {
        H_MEMORY_vDumpMail(pMsg);
    }
    g_pfHistoryRangeClock = u64Clock;
    g_pfHistoryViewChanged = bViewChanged;
    g_u32HistoryTransducerSettleMs = 0;
    g_u32ViewQuestions = 0;
    g_u32ViewChangeAfter = 0;
    g_u32SpeedOfSoundInWater = 1463;
    g_tHistAtomic.BackGroundColor = gCOLOR_pcolColorTable[0];
    for (U32 i = 0; i < SONAR_WINDOW_COUNT; ++i) {
        SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[i];
        w.Beam = BEAM_NONE;
        w.ScreenHistory.pBmp =
            G_BUFFERS_pCreateBitmap(SONAR_HISTORY_COLUMNS, SONAR_HISTORY_ROWS, apOld[i], s_au32Rings[i]);
        w.ScreenHistory.Resource = RES_HISTORY;
        G_BMP_vSet(w.ScreenHistory.pBmp, gCOLOR_pcolColorTable[0]);
    }
    for (U32 b = 0; b < SONAR_BEAM_COUNT; ++b) {
        BEAM_INFO &info = g_tHistInfo.s_sBeamInfo[b];
        info.bPinging = FALSE;
        T_N_HISTORY_vLinkBlend(static_cast<BEAM>(b), BEAM_NONE, nullptr);
        info.pMain = info.pZoom = info.pLowerMain = info.pUpperMain = nullptr;
        info.s8Gain = 0;
        info.pTSUStore = b < 5 ? &s_Stores[b] : nullptr;
    }
    for (U32 b = 0; b < 5; ++b) {
        s_Stores[b].u32NextFreeColumn = 0;
        for (U32 c = 0; c < SONAR_TSU_COLUMNS; ++c) {
            TSU_STORE_COLUMN &col = s_Stores[b].aTsuStore[c];
            col = TSU_STORE_COLUMN{};
            col.au8Data = &s_Slots[(b * SONAR_TSU_COLUMNS + c) * 2048u];
            col.u32TSUDataLength = 2048;
            col.u8SampleFactor = 0;
        }
    }
    T_N_HISTORY_vLinkBlend(BEAM_LOW_FREQUENCY, BEAM_BLENDED_2D, colorBlend83);
    T_N_HISTORY_vLinkBlend(BEAM_200KHZ, BEAM_BLENDED_2D, colorBlend200);
    g_tHistInfo.SonarViewInfo.unitsDepth = U_METRES;
    g_tHistInfo.SonarViewInfo.u32DepthLines = 3;
    g_tHistInfo.SonarViewInfo.bBottomLockZoom = FALSE;
    g_tHistInfo.SonarViewInfo.u32ZoomLevel = 0;
    g_tHistInfo.SonarViewInfo.BottomView = POST_PROCESS_NONE;
    g_tHistInfo.CurrentView = NO_VIEW_PRIORITY;
    g_tHistInfo.CurrentSplit = SPLIT_FULL_WINDOW;
    g_tHistInfo.s_beamSelect = BEAM_200KHZ;
    g_tHistAtomic.s_bIsTrueDI = FALSE;
    g_tHistInfo.s_bFlasherICEOn = FALSE;
    g_tHistInfo.s_eDataBoxOption = DATA_BOXES_OFF;
    g_tHistInfo.s_bAtLeastOneDataboxOn = FALSE;
    g_tHistInfo.s_bTerrainMode = FALSE;
    g_tHistInfo.s_u32DIPingsSource = 0;
    vTables();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

void SetView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), eView, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), eSplit, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

void AddStoreColumns(BEAM beam, U32 n, float fFromMetres, float fToMetres)
{
    FULL_SCREEN_TSU &store = s_Stores[beam];
    for (U32 i = 0; i < n; ++i) {
        TSU_STORE_COLUMN &col = store.aTsuStore[store.u32NextFreeColumn];
        const float depth = fFromMetres + (fToMetres - fFromMetres) * static_cast<float>(i) / static_cast<float>(n > 1 ? n - 1 : 1);
        const U32 bottom = T_N_HISTORY_u32MetresToSamples(depth);
        col.u8SampleFactor = 1;
        col.u32SamplesInStore = 2048;
        col.fDepthMetres = depth;
        col.u32SmoothedDepthInSamples = bottom;
        for (U32 s = 0; s < 2048; ++s) {
            // Surface clutter, speckle, a bright bottom and a fish arch in
            // the middle of the run.
            const U32 noise = ((s * 2654435761u) ^ (i * 2246822519u)) >> 27; // 0-31
            U32 v = s < 40 ? 200 - s * 4 : 12 + noise / 2;
            if (s >= bottom && s < bottom + 60) {
                v = 250 - (s - bottom) * 2;
            } else if (s > bottom + 60) {
                v = 80 + noise + (s - bottom) / 64;
            }
            const S32 fishCentre = static_cast<S32>(bottom / 2);
            const S32 arch = static_cast<S32>(i) - static_cast<S32>(n / 2);
            if (std::abs(arch) < 12 && std::abs(static_cast<S32>(s) - fishCentre - arch * arch / 6) < 6) {
                v = 230;
            }
            col.au8Data[s] = static_cast<U8>(std::min<U32>(v, 255));
        }
        col.Location = {TRUE, 1000000 + static_cast<S32>(i) * 3, 5000000 + static_cast<S32>(i) * 2};
        col.HeadingSource = HEADING_SOURCE_GPS;
        col.fHeadingTrueDegrees = 90.0f;
        store.u32NextFreeColumn = store.u32NextFreeColumn + 1 >= SONAR_TSU_COLUMNS ? 0 : store.u32NextFreeColumn + 1;
    }
}

COLOR RingPixel(const SONAR_HISTORY &h, U32 x, U32 row)
{
    const auto *p = reinterpret_cast<const U16 *>(h.pBmp->pBuffer);
    return p[row * h.pBmp->__u32PixelWidthOfBuffer + x];
}

} // namespace sonar_view_test

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        COLOR_vSetStandardPalette();
        if (!G_TRUETYPE_bInit()) {
            std::fprintf(stderr, "G_TRUETYPE_bInit failed\n");
            return false;
        }
        return true;
    });
}
