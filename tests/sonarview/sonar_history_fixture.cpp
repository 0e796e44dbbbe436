#include "sonar_history_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_task.h"
#include "shell_test_support.h"

namespace {

std::function<void()> s_taskBody;

// The bitmap records of the rings and the magnifier that the last picture
// set-up made (their pixels are the history task's own arrays).
std::vector<BITMAP *> s_vSetUpRecords;

} // namespace

// The navigation task is not part of this program, so its entry is free to
// run a test's body (see RunAsTask).
void T_NAV_vMain()
{
    s_taskBody();
}

namespace history_test {

S32 RunAsTask(std::function<void()> body)
{
    // The previous case's task may still be on its way out after its body
    // returned: its thread lets go of the body first, then of the task.
    while (L_TASK_GetThread(NAVTASK) != 0) {
        std::this_thread::yield();
    }
    s_taskBody = std::move(body);
    S32 s32Result = L_TASK_Start(NAVTASK);
    for (U32 u32Try = 0; s32Result == -lsTASK_START && u32Try < 100000; ++u32Try) {
        std::this_thread::yield();
        s32Result = L_TASK_Start(NAVTASK);
    }
    return s32Result;
}

CursorOn::CursorOn(POINT at, float fDepthMetres)
{
    g_tHistCursor.s_CurrentCursorPosition = at;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ICCD"), fDepthMetres, P_NORMAL, D_DEPTH, nullptr, 0));
    g_tHistAtomic.s_bCursorActive = TRUE;
}

CursorOn::~CursorOn()
{
    g_tHistAtomic.s_bCursorActive = FALSE;
}

FAKE_BEAM g_aFake[5];
U32 g_u32Clears = 0;
U32 g_u32VerifyCalls = 0;

std::vector<U8> Column(float fDepthMetres, float fFishMetres)
{
    std::vector<U8> v(4000, 0);
    const auto samples = [](float m) { return static_cast<U32>((m * 2000000.0f / 1463.0f + 13.0f) / 26.0f); };
    const U32 d = samples(fDepthMetres);
    for (U32 i = 0; i < v.size(); ++i) {
        if (i < 40) {
            v[i] = 200; // transmit pulse and surface clutter
        } else if (i >= d) {
            v[i] = static_cast<U8>(std::max<S32>(60, 250 - static_cast<S32>(i - d) / 4));
        } else {
            v[i] = static_cast<U8>(20 + (i * 7) % 30);
        }
    }
    if (fFishMetres > 0.0f) {
        const U32 f = samples(fFishMetres);
        for (U32 i = f; i < f + 12 && i < v.size(); ++i) {
            v[i] = 230;
        }
    }
    return v;
}

void UseTestGreyTable()
{
    // Amplitude a in echo colour a / 8: weak scatter stays near the
    // background, the bottom is strong.
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.StandardBeamGrayScaleTable.acColor[a] = gCOLOR_pcolColorTable[a / 8];
    }
    g_tHistInfo.StandardBeamGrayScaleTable.ePostProcessMode = POST_PROCESS_NONE;
}

void LayOutWindow(U32 w, BEAM Beam, float fLowerMetres)
{
    SONAR_WINDOW &win = g_tHistInfo.SonarViewInfo.Window[w];
    win.Beam = Beam;
    win.u32HistoryHeight = 480;
    win.fUpperDisplayedMetres = 0.0f;
    win.fLowerDisplayedMetres = fLowerMetres;
    win.bManualDepthRange = TRUE;
    win.u32UpperSample = 0;
    win.u32LowerSample = static_cast<U32>((fLowerMetres * 2000000.0f / 1463.0f + 13.0f) / 26.0f);
    win.u32UpperDigits = 0;
    win.u32LowerDigits = static_cast<U32>(fLowerMetres);
    win.bTriggerTotalScreenUpdate = FALSE;
    g_tHistInfo.s_sBeamInfo[Beam].pMain = &win;
}

void FreshPictures(float fLowerMetres)
{
    H_DATABASE_vInit();
    // The notices of the old database's keys go with it: a case that ran
    // the task's registration and its factory reset leaves a hundred or so
    // in the task's mailbox, which a case that reads that mailbox would
    // take for its own.
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_HISTORY)) {
        H_MEMORY_vDumpMail(pMsg);
    }
    g_u32SpeedOfSoundInWater = 1463;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSPL"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0));
    T_N_HISTORY_vSet2DColorTable(0);
    g_tHistInfo.SonarViewInfo = SONAR_VIEW_INFO{};
    // The set-up makes new records, as the task does once at its start: the
    // previous case's go back first, or a few hundred cases on (a repeated
    // run) the allocator has no block left and the set-up waits for ever.
    for (BITMAP *pRecord : s_vSetUpRecords) {
        pRecord->pBuffer = nullptr; // the task's array, not the allocator's
        G_BUFFERS_vFreeBitmap(pRecord);
    }
    s_vSetUpRecords.clear();
    T_N_HISTORY_vSetUpPictures();
    for (const SONAR_WINDOW &w : g_tHistInfo.SonarViewInfo.Window) {
        s_vSetUpRecords.push_back(w.ScreenHistory.pBmp);
    }
    s_vSetUpRecords.push_back(g_tHistView.DiZoomWin.pBitmap);
    UseTestGreyTable();
    for (FAKE_BEAM &f : g_aFake) {
        f = FAKE_BEAM{};
    }
    for (U32 b = 0; b < 5; ++b) {
        g_tHistInfo.s_sBeamInfo[b].bPinging = b <= 1 ? TRUE : FALSE;
    }
    g_u32Clears = 0;
    g_u32VerifyCalls = 0;
    g_tHistAtomic.s_bCursorActive = FALSE;
    g_tHistAtomic.bForceResample = FALSE;
    // A flasher case leaves the ice mode and the flasher's cursor on: EXIT
    // would then end that cursor instead of the sonar cursor.
    g_tHistInfo.s_bFlasherICEOn = FALSE;
    {
        std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
        g_tHistFlasher = T_N_HISTORY_FLASHER_KEYS{};
    }
    g_tHistInfo.s_bDrawDepthLine = FALSE;
    g_tHistInfo.s_bTerrainMode = FALSE;
    g_tHistInfo.CurrentView = SONAR_VIEW_PRIORITY;
    T_N_HISTORY_vResetIntake();
    LayOutWindow(0, BEAM_BLENDED_2D, fLowerMetres);
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_NONE;
}

namespace {

void s_vResample(const std::vector<U8> &v, U8 *pDest, U32 u32Offset, U32 u32Count, U32 u32Size)
{
    for (U32 i = 0; pDest != nullptr && i < u32Size; ++i) {
        const U64 src = u32Offset + static_cast<U64>(i) * u32Count / std::max<U32>(1, u32Size);
        pDest[i] = src < v.size() ? v[src] : 0;
    }
}

} // namespace

void SineBottomColumns(std::initializer_list<BEAM> beams, BOOLEAN bSmoothed)
{
    for (U32 c = 0; c < 820; ++c) {
        const float fDepth = 11.0f + 3.0f * std::sin(static_cast<float>(c) / 60.0f);
        const float fFish = c > 380 && c < 420 ? 5.0f + 0.002f * static_cast<float>((c - 400) * (c - 400)) : 0.0f;
        for (BEAM b : beams) {
            g_aFake[b].eStatus = ACCUMULATOR_HAD_NEW_DATA;
            g_aFake[b].vSamples = Column(fDepth, fFish);
            g_aFake[b].fDepthMetres = fDepth;
            if (bSmoothed != FALSE) {
                g_aFake[b].u32SmoothedDepth = T_N_HISTORY_u32MetresToSamples(fDepth);
            }
            T_N_HISTORY_vAddColumns(1, b, 0);
        }
    }
}

void SineScene(U32 u32Windows)
{
    FreshPictures(20.0f);
    if (u32Windows > 1) {
        LayOutWindow(1, BEAM_LOW_FREQUENCY, 20.0f);
        g_tHistInfo.s_sBeamInfo[BEAM_LOW_FREQUENCY].pMain = &g_tHistInfo.SonarViewInfo.Window[1];
        LayOutWindow(0, BEAM_200KHZ, 20.0f);
        g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pMain = &g_tHistInfo.SonarViewInfo.Window[0];
        g_tHistInfo.s_sBeamInfo[BEAM_BLENDED_2D].pMain = nullptr;
    }
    SineBottomColumns({BEAM_LOW_FREQUENCY, BEAM_200KHZ});
}

WINDOW_SPECIFICATION FullScreenSpec(LAYER_ID eLayer, S32 s32Left)
{
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = eLayer;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = {s32Left, 479, 799, 0};
    return spec;
}

Screen::Screen(U32 u32Colour) : p(shell_test::NewScreen(u32Colour)) {}

Screen::~Screen() { G_BUFFERS_vFreeFullScreenBitmap(p); }

} // namespace history_test

using history_test::g_aFake;

// The process task's column hand-out, as the intake calls it.
ACCUMULATOR_STATUS FakeGetDataForDisplay(BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8Display, U32 u32Offset,
                                         U32 u32Count, U8 *pu8Zoom, U32 u32ZoomOffset, U32 u32ZoomCount,
                                         U8 *pu8Keelsight, U32 u32KeelOffset, U32 u32KeelCount,
                                         FISH_TARGET_LIST *pFish, U32 u32DisplaySize, U32 u32ZoomSize,
                                         U32 u32KeelSize, BOOLEAN, BOOLEAN *pbNoise, U8 *pu8Lower, U32 u32LowerSize,
                                         U8 *pu8Upper, U32 u32UpperSize)
    __asm__("__wrap__Z30T_N_PROCESS_eGetDataForDisplayhP20tag_TSU_STORE_COLUMNPhjjS1_jjS1_jjP20tag_FISH_TARGET_LISTjjjhS1_S1_jS1_j");
ACCUMULATOR_STATUS FakeGetDataForDisplay(BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8Display, U32 u32Offset,
                                         U32 u32Count, U8 *pu8Zoom, U32 u32ZoomOffset, U32 u32ZoomCount,
                                         U8 *pu8Keelsight, U32 u32KeelOffset, U32 u32KeelCount,
                                         FISH_TARGET_LIST *pFish, U32 u32DisplaySize, U32 u32ZoomSize,
                                         U32 u32KeelSize, BOOLEAN, BOOLEAN *pbNoise, U8 *pu8Lower, U32 u32LowerSize,
                                         U8 *pu8Upper, U32 u32UpperSize)
{
    const history_test::FAKE_BEAM &f = g_aFake[Beam];
    *pbNoise = f.bNoise;
    if (f.eStatus != ACCUMULATOR_HAD_NEW_DATA) {
        return f.eStatus;
    }
    pTsuStore->u8SampleFactor = 2;
    pTsuStore->u32SamplesInStore = static_cast<U32>(f.vSamples.size() / 2);
    pTsuStore->fDepthMetres = f.fDepthMetres;
    pTsuStore->u32SmoothedDepthInSamples = f.u32SmoothedDepth;
    // The store keeps every second sample, as the process task's hand-out
    // does at this factor, so that a rebuild redraws the same echoes.
    if (pTsuStore->au8Data != nullptr) {
        const U32 n = std::min<U32>(pTsuStore->u32SamplesInStore, pTsuStore->u32TSUDataLength);
        for (U32 i = 0; i < n; ++i) {
            pTsuStore->au8Data[i] = f.vSamples[2 * i];
        }
        pTsuStore->u32SamplesInStore = n;
    }
    history_test::s_vResample(f.vSamples, pu8Display, u32Offset, u32Count, u32DisplaySize);
    history_test::s_vResample(f.vSamples, pu8Zoom, u32ZoomOffset, u32ZoomCount, u32ZoomSize);
    history_test::s_vResample(f.vSamples, pu8Keelsight, u32KeelOffset, u32KeelCount, u32KeelSize);
    history_test::s_vResample(f.vSamples, pu8Lower, u32Offset, u32Count, u32LowerSize);
    history_test::s_vResample(f.vSamples, pu8Upper, u32Offset, u32Count, u32UpperSize);
    *pFish = FISH_TARGET_LIST{};
    return f.eStatus;
}

U32 FakeSmoothedDepth(BEAM Beam) __asm__("__wrap__Z40T_N_PROCESS_u32GetSmoothedDepthInSamplesh");
U32 FakeSmoothedDepth(BEAM Beam) { return g_aFake[Beam].u32SmoothedDepth; }

void FakeClear() __asm__("__wrap__Z33T_N_PROCESS_vClearAllAccumulatorsv");
void FakeClear() { ++history_test::g_u32Clears; }

void FakeRts(BEAM Beam, U8 *pu8Dest, U32 u32Offset, U32 u32Count, U32 u32Size)
    __asm__("__wrap__Z33T_N_PROCESS_vGetRtsDataForDisplayhPhjjj");
void FakeRts(BEAM Beam, U8 *pu8Dest, U32 u32Offset, U32 u32Count, U32 u32Size)
{
    if (Beam < 5 && pu8Dest != nullptr) {
        history_test::s_vResample(g_aFake[Beam].vSamples, pu8Dest, u32Offset, u32Count, u32Size);
    }
}

void FakeVerify(LAYER_ID) __asm__("__wrap__Z30vVerifyAndUpdateWindowSettings12tag_LAYER_ID");
void FakeVerify(LAYER_ID) { ++history_test::g_u32VerifyCalls; }
