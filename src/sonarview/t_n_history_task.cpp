// The history task: sets up the sample store, the seven screen histories and
// the magnifier, lets the process task deliver columns, and then handles the
// sonar settings, keys and the factory reset on its own thread.
//
// Memory: the store's data blocks (TSUData, TSUSIData, TSUSTData, about
// 8.4 MB) and the rings' pixels (au32HistoryBuffer, 5.5 MB) are static
// arrays, as on the board, where they sit in the application's data segment
// and need no partition large enough for them.
#include <unistd.h>

#include "color.h"
#include "error.h"
#include "shell_hooks.h"
#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "log_me.h"
#include "model.h"
#include "s_tsu.h"
#include "shell_peers.h"
#include "s_transducer_menus.h"
#include "sonar_neighbours.h"
#include "system_state.h"
#include "t_messagebox.h"
#include "t_n_history_internal.h"
#include "lang_text.h"
#include "u_convert.h"
#include "u_menu.h"
#include "u_reset.h"

// Value-database writes in this file are (void): display values of the sonar view: a test-mode owner's value is
// meant to win.

// ---- Records declared with the task (see t_n_history.h) ----

namespace {

constexpr U32 HISTORY_WORDS = SONAR_HISTORY_COLUMNS * SONAR_HISTORY_ROWS / 2;
U32 au32HistoryBuffer[SONAR_WINDOW_COUNT][HISTORY_WORDS];
S32 StandardBeamGrayScaleIndexTable[256];
TIMER_INFO *s_pTransducerSelectionDelay;
TIMER_INFO *s_pCursorDataOnTimer;
BOOLEAN s_bZentaImagingCapable = FALSE;
U32 s_u32SupportedBeams = 0;

bool s_bExists(FOURCHARID fcid) { return H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr) != FALSE; }

void s_vInitialiseBeams()
{
    for (U32 i = 0; i < SONAR_BEAM_COUNT; ++i) {
        BEAM_INFO &info = g_tHistInfo.s_sBeamInfo[i];
        info.bPinging = FALSE;
        info.beamBlend = BEAM_NONE;
        info.pfBlend = nullptr;
        info.pMain = nullptr;
        info.pZoom = nullptr;
        info.pLowerMain = nullptr;
        info.pUpperMain = nullptr;
        info.s8Gain = 0;
        info.pTSUStore = i < TSU_BEAMS ? &TSUStore[i] : nullptr;
        S_FISHID_vInitialiseHistory(&info.FishHistory);
    }
    // Binds every store column to its data block, then empties the rings under RES_TSU.
    S_TSU_vSetUpStore();
    for (U32 b = 0; b < 5; ++b) {
        for (U32 c = 0; c < 800; ++c) {
            g_tHistIntake.s_aColorColumnMain[b][c] = g_tHistAtomic.BackGroundColor;
            g_tHistIntake.s_aColorColumnZoom[b][c] = g_tHistAtomic.BackGroundColor;
        }
    }
    T_N_HISTORY_vLinkBlend(BEAM_LOW_FREQUENCY, BEAM_BLENDED_2D, colorBlend83);
    T_N_HISTORY_vLinkBlend(BEAM_200KHZ, BEAM_BLENDED_2D, colorBlend200);
    T_N_HISTORY_vSetDIBeamBlend();
}

void s_vInitialiseHistories()
{
    for (U32 i = 0; i < SONAR_WINDOW_COUNT; ++i) {
        SONAR_HISTORY &h = g_tHistInfo.SonarViewInfo.Window[i].ScreenHistory;
        h.pBmp = G_BUFFERS_pCreateBitmap(SONAR_HISTORY_COLUMNS, SONAR_HISTORY_ROWS, nullptr, au32HistoryBuffer[i]);
        G_BMP_vSet(h.pBmp, COLOR_colorEntry(0));
        h.u16NextFreeColumn = 0;
        h.Resource = RES_HISTORY;
    }
    g_tHistView.DiZoomWin.pBitmap = G_BUFFERS_pCreateBitmap(320, 240, nullptr, g_tHistView.s_u32DiZoomBuffer);
    g_tHistView.DiZoomWin.bActive = FALSE;
    g_tHistView.DiZoomWin.bForceUpdate = TRUE;
    G_BMP_vSet(g_tHistView.DiZoomWin.pBitmap, COLOR_colorEntry(0));
}

void s_vDataBoxesInitial()
{
    if (g_tHistInfo.s_eDataBoxOption != DATA_BOXES_ON) {
        return;
    }
    const bool bNavigating = SHELL_INFO_bFCIDNonZero(FCID("INIP")) != FALSE;
    static constexpr FOURCHARID kNav[] = {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"), FCID("SC54")};
    static constexpr FOURCHARID kSonar[] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};
    BOOLEAN bAny = FALSE;
    for (U32 i = 0; i < 5; ++i) {
        if (SHELL_INFO_bFCIDNonZero(bNavigating ? kNav[i] : kSonar[i]) != FALSE) {
            bAny = TRUE;
        }
    }
    g_tHistInfo.s_bAtLeastOneDataboxOn = bAny;
}

void s_vStartUp()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_N_HISTORY_vMain", static_cast<long>(gettid()));
    g_tHistInfo.StandardBeamGrayScaleTable.ps32IndexTable = StandardBeamGrayScaleIndexTable;
    for (U32 i = 0; i < 75; ++i) {
        g_tHistInfo.SidescanGrayScaleTable[i].ps32IndexTable = nullptr;
        g_tHistInfo.KeelsightGrayScaleTable[i].ps32IndexTable = nullptr;
    }
    // The depth unit first: the lower-range notice may arrive before the
    // unit's, and "automatic" is judged in the shown unit.
    U32 u32Units = U_METRES;
    (void)H_DATABASE_bFetchU32(FCID("SUDP"), &u32Units, nullptr, nullptr);
    float fMinimum = 0.0f;
    g_tHistInfo.SonarViewInfo.unitsDepth = bMinimumDepthRange(static_cast<UNIT_TYPE>(u32Units), &fMinimum) != FALSE
                                   ? static_cast<UNIT_TYPE>(u32Units) : U_METRES;
    (void)bMinimumDepthRange(g_tHistInfo.SonarViewInfo.unitsDepth, &g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference);
    // The stored ice mode is where the unit starts, not a change: only a
    // later different value asks for the restart.
    BOOLEAN bIce = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr) != FALSE) {
        g_tHistInfo.s_bFlasherICEOn = bIce != FALSE ? TRUE : FALSE;
    }
    T_N_HISTORY_vRegisterDatabaseItems(FALSE);
    s_vDataBoxesInitial();
    s_bZentaImagingCapable = S_TRANSDUCER_bZentaImagingSupportedByModel();
    s_pTransducerSelectionDelay = L_TIMER_Allocate();
    s_pCursorDataOnTimer = L_TIMER_Allocate();
    if (s_pTransducerSelectionDelay == nullptr || s_pCursorDataOnTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "No timers available");
    }
    s_u32SupportedBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
    T_N_HISTORY_vSetUpPictures();
    static bool s_bSizeReported = false;
    if (!s_bSizeReported) {
        s_bSizeReported = true;
        log_me("[%d]%s: sample store %zu bytes, screen histories %zu bytes", __LINE__, "s_vStartUp",
               sizeof TSUData + sizeof TSUSIData + sizeof TSUSTData, sizeof au32HistoryBuffer);
    }
    // The process task may deliver columns from here on: everything they are written into exists.
    L_SEMA_Signal(SEMA_TNHIST_WAIT);
    while (!s_bExists(FCID("TVUE")) || !s_bExists(FCID("TPNG")) || !s_bExists(FCID("TSNR"))) {
        usleep(5000);
    }
    (void)H_DATABASE_bUpdateValueBoolean(FCID("ICCV"), TRUE, P_NORMAL);
    T_N_HISTORY_vCircularFlasherSetup(g_tHistInfo.s_bFlasherICEOn);
}

void s_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        g_tHistTask.bTaskIsRunning = FALSE;
        break;
    case CMD_ID_NEW_DATA:
        if (g_tHistTask.bTaskIsRunning != FALSE) {
            L_MUTEX_LockWait(RES_S_INFO);
            T_N_HISTORY_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
            L_MUTEX_Unlock(RES_S_INFO);
        }
        break;
    case CMD_ID_KEY_CHANGE:
        T_N_HISTORY_vHandleKeys(reinterpret_cast<const MSG_KEY_CHANGE *>(pMsg));
        if (g_tHistInfo.SonarViewInfo.Window[0].bManualDepthRange == FALSE && g_tHistAtomic.s_bCursorActive == FALSE) {
            L_MUTEX_LockWait(RES_S_INFO);
            vAutoSelectLowerDepthRange();
            vCalculateDisplayedDepthRanges(FALSE);
            L_MUTEX_Unlock(RES_S_INFO);
        }
        break;
    case CMD_ID_RUN_SYSTEM:
        vSetupZoomLevelOrBottomRangeMenu();
        break;
    case CMD_ID_RESET_POS:
        T_N_HISTORY_vFactoryReset();
        break;
    default:
        break;
    }
}

// The list of the wait: the amplitude strip's semaphore only while a strip
// is live, or in the views that refresh their strip from it anyway.
void s_vWaitList(SEMA *pList)
{
    U32 n = 0;
    pList[n++] = SEMA_MBOX_HISTORY;
    if (s_bSonarEnabled() != FALSE) {
        pList[n++] = SEMA_UPDATE_HISTORY;
        const LAYER_ID eView = g_tHistInfo.CurrentView;
        const bool bStrip = g_tHistInfo.SonarViewInfo.u32RTSWidth != 0 && g_tHistInfo.s_u32SonarZoomRtsWidth != 0 &&
                            g_tHistInfo.bRtsWindowUpdateable;
        const bool bView = eView == CHART_PLUS_2D_ICE_VIEW_PRIORITY || eView == CHART_PLUS_2D_VIEW_PRIORITY ||
                           ((eView == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY ||
                             eView == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY) &&
                            g_tHistAtomic.s_bCursorActive != FALSE);
        if (bStrip || bView) {
            pList[n++] = SEMA_RTS;
        }
        pList[n++] = SEMA_TIMER_TRANSELECTION;
        pList[n++] = SEMA_TIMER_FLASHER_CURSOR_ON;
    }
    pList[n] = 0;
}

} // namespace

void T_N_HISTORY_vFactoryReset(void)
{
    (void)U_MENU_bUnregisterHotMenuItem(Zoom_Level, SONAR_FLASHER_ICE_PRIORITY, SPLIT_FULL_WINDOW);
    (void)U_MENU_bUnregisterHotMenuItem(Zoom_Level, SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, SPLIT_FULL_WINDOW);
    T_N_HISTORY_vResetFlasherState();
    // A restored unit keeps the factory's DODID and imaging bands, which the
    // ping task writes for the reset, as a new unit does: the transducer
    // the reset writes is no change of transducer.
    T_N_HISTORY_vTransducerAsAtStart();
    T_N_HISTORY_vRegisterDatabaseItems(TRUE);
    vMakeCursorInactive();
    T_N_HISTORY_vDestroyDiEnhanceDialog();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("YCFT"), 13, P_NORMAL, D_UNKNOWN, nullptr, 0);
    log_me("[%d]%s: sonar settings and keys restored", __LINE__, __func__);
    U32 u32State = 0;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    if (u32State == STATE_POINT_OF_SALE) {
        return;
    }
    const BOOLEAN bIceModel = MODEL_bIceModel();
    if (g_tHistInfo.s_bFlasherICEOn != FALSE && bIceModel == FALSE) {
        T_N_HISTORY_vActionOpenWater();
    } else if (g_tHistInfo.s_bFlasherICEOn == FALSE && bIceModel != FALSE) {
        T_N_HISTORY_vActionIceFishing();
    }
}

void T_N_HISTORY_vSetUpPictures(void)
{
    s_vInitialiseBeams();
    s_vInitialiseHistories();
}

TIMER_INFO *T_N_HISTORY_pTransducerSelectionTimer(void) { return s_pTransducerSelectionDelay; }
TIMER_INFO *T_N_HISTORY_pCursorDataTimer(void) { return s_pCursorDataOnTimer; }
BOOLEAN T_N_HISTORY_bZentaImagingCapable(void) { return s_bZentaImagingCapable; }
U32 T_N_HISTORY_u32SupportedBeams(void) { return s_u32SupportedBeams; }

void T_N_HISTORY_vMain(void)
{
    T_N_HISTORY_vInstallHooks();
    g_tHistTask.bTaskIsRunning = TRUE;
    s_vStartUp();
    while (g_tHistTask.bTaskIsRunning != FALSE) {
        SEMA aList[8];
        s_vWaitList(aList);
        const S32 s32Sema = L_SEMA_WaitMultiple(aList);
        if (s32Sema == SEMA_RTS) {
            L_SEMA_Signal(SEMA_VIEW_UPDATE);
        } else if (s32Sema == SEMA_TIMER_FLASHER_CURSOR_ON) {
            log_me("[%d]%s: turn off flasher cursor data\n", __LINE__, "T_N_HISTORY_vMain");
        } else if (s32Sema == SEMA_MBOX_HISTORY) {
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_HISTORY)) {
                s_vHandleMessage(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        } else if (s32Sema < 0) {
            // A wait that cannot be made (a conflicting waiter) must not spin the task.
            usleep(10000);
        }
    }
    while (GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_HISTORY)) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

U8 T_N_HISTORY_u8CurrentTransducer(void) { return static_cast<U8>(g_tHistInfo.s_db_TransducerSelect & 0xFF); }

float T_N_HISTORY_fGetLowerRangeForDisplay(void)
{
    float fSetting = 0.0f;
    (void)H_DATABASE_bFetchFloat(FCID("SSLD"), &fSetting, nullptr, nullptr);
    // The ping task asks from its own thread, so the depth unit is read
    // where the history task keeps it ("SUDP"), not from its copy while a
    // reset rewrites it. Before the history task has made the key, or with a
    // unit it does not know, the setting is judged in metres.
    U32 u32Units = U_METRES;
    (void)H_DATABASE_bFetchU32(FCID("SUDP"), &u32Units, nullptr, nullptr);
    float fMinimum = 0.0f;
    const UNIT_TYPE eUnits = bMinimumDepthRange(static_cast<UNIT_TYPE>(u32Units), &fMinimum) != FALSE
                                 ? static_cast<UNIT_TYPE>(u32Units)
                                 : U_METRES;
    if (T_N_PING_bAutoDepthRange(fSetting, eUnits) != FALSE) {
        // The ping task asks from its own thread: the displayed range is read
        // where the range code publishes it ("CSLD"), under the database's
        // lock, rather than from the history's copy while it changes.
        float fDisplayed = 0.0f;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetchFloat(FCID("CSLD"), &fDisplayed, &bValid, nullptr) != FALSE && bValid != FALSE) {
            return fDisplayed;
        }
        // Not published yet: the history's copy, under RES_S_INFO. The lock
        // is only tried (the ping task may hold the transducer lock, which
        // comes after it); while the history task holds it, the setting.
        const S32 s32Lock = L_MUTEX_Lock(RES_S_INFO);
        if (s32Lock != lsSUCCESS && s32Lock != -lsMUTEX_NESTED) {
            return fSetting;
        }
        const float fCopy = g_tHistInfo.s_fCurrentDisplayedLowerRange;
        (void)L_MUTEX_Unlock(RES_S_INFO);
        return fCopy;
    }
    return fSetting;
}

U32 T_N_HISTORY_u32GetDisplayedLowerRangeInFeet(void)
{
    return static_cast<U32>(dConvertFromInternal(T_N_HISTORY_fGetLowerRangeForDisplay(), D_DEPTH, U_FEET) + 0.5);
}

void T_N_HISTORY_vActionOpenWater(void)
{
    T_N_HISTORY_vClearMessage();
    T_MESSAGEBOX_vSetupConfMessageNoTitle(Fishing_Mode_Changed[nCurrentLanguage()],
                                          T_N_HISTORY_vFishingModeChangeCancel, T_N_HISTORY_vChangeToOpenWater,
                                          TRUE, 30);
    usleep(100000);
}

void T_N_HISTORY_vActionIceFishing(void)
{
    T_N_HISTORY_vClearMessage();
    T_MESSAGEBOX_vSetupConfMessageNoTitle(Fishing_Mode_Changed[nCurrentLanguage()],
                                          T_N_HISTORY_vFishingModeChangeCancel, T_N_HISTORY_vChangeToIceFishing,
                                          TRUE, 30);
    usleep(100000);
}

BOOLEAN T_N_HISTORY_bIsSideOrDownView(LAYER_ID eView)
{
    switch (eView) {
    case 24: case 49: case 53: case 26: case 23: case 59: case 36: case 39: case 40: case 41:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN T_N_HISTORY_bIs2DiewWithoutSplit(LAYER_ID eView)
{
    if (eView == -3) {
        eView = U_VIEW_eCurrentView();
    }
    switch (eView) {
    case 21: case 63: case 32: case 64: case 22: case 65: case 62: case 60:
    case 61: case 30: case 68: case 51: case 69: case 43: case 29: case 26:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN T_N_HISTORY_bGetNon360SIOrQuadViewLastVisited(void) { return TRUE; }
