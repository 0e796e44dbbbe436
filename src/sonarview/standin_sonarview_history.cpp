// stand-in until the real module lands: the window, range, rebuild, scale,
// cursor, strip and per-transducer menu services the history task and its
// renderers call. Just enough for the default 2-D view: window 0 shows the
// blended picture over 0 to the lower range, the ping list follows the
// transducer, and a ring is copied to the page as it stands.
#include <algorithm>
#include <cmath>

#include "g_bmp.h"
#include "h_database.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "s_transducer.h"
#include "t_n_history_internal.h"
#include "s_grayscale.h"
#include "sonar_neighbours.h"
#include "t_n_ping.h"

// Keeps the default 2-D sonar picture running through weak definitions, which give way at link
// time to ordinary ones of the same name. T_N_HISTORY_vRegisterDatabaseItems fills in settings,
// subscribes the history mailbox and builds the ping list. A view change goes through
// vVerifyAndUpdateWindowSettings to vSetupSonarWindows, and vCalculateDisplayedDepthRanges turns
// metres into sample limits. Echo columns enter a ring through vDrawColumnInHistory and reach the
// page through vDrawSonarWindow. S_TSU_vSetUpStore has to attach the sample buffers before columns
// are reset or copied with data.
#define STANDIN __attribute__((weak))

STANDIN BOOLEAN s_bDiEnhanceModeNeedsInit = TRUE;
// Zero means no automatic range has been picked yet; vCalculateDisplayedDepthRanges then asks
// vAutoSelectLowerDepthRange for one.
STANDIN float s_fCurrentDisplayedLowerRange = 0.0f;
STANDIN U32 s_u32ScaleBoxLeft = 800;
STANDIN WINDOW_LOCATION CursorWindow = {0, 479, 799, 0};
STANDIN POINT s_CurrentCursorPosition = {400, 240};
STANDIN BOOLEAN bRtsWindowUpdateable = FALSE;

// The shared picture state and the settings copies the window services keep.
STANDIN SONAR_VIEW_INFO SonarViewInfo;
STANDIN BEAM_INFO s_sBeamInfo[SONAR_BEAM_COUNT];
// Starting on no view makes the first real layer passed to vVerifyAndUpdateWindowSettings count as
// a change, which sets up the windows.
STANDIN LAYER_ID CurrentView = NO_VIEW_PRIORITY;
STANDIN SPLIT_WINDOW_TYPE CurrentSplit = SPLIT_FULL_WINDOW;
STANDIN std::atomic<BOOLEAN> bForceResample{FALSE};
STANDIN std::atomic<BOOLEAN> s_bIsTrueDI{FALSE};
STANDIN std::atomic<BOOLEAN> s_bCursorActive{FALSE};
STANDIN BOOLEAN s_bTerrainMode = FALSE;
STANDIN SI_ZOOM_WINDOW_TYPE DiZoomWin;
STANDIN U32 s_u32DiZoomBuffer[48000];
// vSetupSonarWindows reads 0 as the low frequency beam, 1 as 200 kHz and any other value as the
// blended picture, so window 0 starts on 200 kHz.
STANDIN U32 s_beamSelect = 1;
STANDIN U32 db_u32SideBeamView = SIDE_BEAM_BOTH;
STANDIN U32 db_u32SideBeamViewLower = SIDE_BEAM_LEFT;
STANDIN U32 db_u32SideBeamViewUpper = SIDE_BEAM_RIGHT;
STANDIN DATA_BOXES_OPTION s_eDataBoxOption = DATA_BOXES_OFF;
STANDIN BOOLEAN s_bAtLeastOneDataboxOn = FALSE;
STANDIN U32 s_u32UnZoomedWidth = 0;
STANDIN U32 s_u32DIPingsSource = 0;
STANDIN float s_fCurrentDepth = 0.0f;
STANDIN BOOLEAN s_bFlasherICEOn = FALSE;
STANDIN U32 s_db_TransducerSelect = 0;
STANDIN U32 s_u32LocalTransducer = 15;
STANDIN float s_fSIRangeLeftOffset = 0.0f;
STANDIN float s_fSIRangeRightOffset = 0.0f;
STANDIN BOOLEAN s_bDrawDepthLine = TRUE;
STANDIN U32 s_u32KeelsightFilter = 0;
STANDIN U32 s_u32AmplitudeAdjust = 0;
STANDIN U32 s_u32DIColor = 0;
STANDIN U32 s_u32DIGammaCorrection = 0;
STANDIN U32 s_u32SIGammaCorrection = 0;
STANDIN BOOLEAN s_bSelectTvgView = FALSE;
STANDIN BOOLEAN s_bSuperUserMenuSetting = FALSE;
STANDIN std::atomic<BOOLEAN> s_bCompositeDIMode{FALSE};
STANDIN BOOLEAN s_bFrequencyLabelOn = FALSE;
STANDIN BOOLEAN s_bFlasherCurorOn = FALSE;
STANDIN BOOLEAN s_bFlasherCursorRegistered = FALSE;
STANDIN BOOLEAN s_bCursorKeysRegistered = FALSE;
STANDIN BOOLEAN s_bTrackBottomZoom = TRUE;
STANDIN S32 s_s32DiActiveDialogItem = 1;
STANDIN BOOLEAN s_bDiEnhanceDialogActive = FALSE;
STANDIN BOOLEAN sbDiFilterNeedsInit = TRUE;

namespace {

// Keys whose changes are delivered to the history mailbox. The list is wider than the set given
// defaults in T_N_HISTORY_vRegisterDatabaseItems, so a key here may have no value yet.
constexpr FOURCHARID kSettings[] = {
    FCID("SSPL"), FCID("SSS2"), FCID("SSLD"), FCID("SSUD"), FCID("SUDP"), FCID("SSWA"), FCID("SSTS"),
    FCID("CVEW"), FCID("CVAS"), FCID("SSEN"), FCID("IDEP"), FCID("SSSV"), FCID("SSRW"), FCID("SSRT"),
    FCID("SSDL"), FCID("SSFI"), FCID("SSCI"), FCID("SSBV"), FCID("SICE"), FCID("SDLN")};

// Stores a default without overwriting a value the user already has. With null outputs the fetch
// serves only as a test of whether the key can be read. A reset skips that protection and writes
// at P_NORMAL instead of P_DEFAULT_SETTING.
void s_vDefaultU32(FOURCHARID fcid, U32 u32Value, BOOLEAN bReset)
{
    if (bReset != FALSE || H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr) == FALSE) {
        (void)H_DATABASE_bUpdateEverythingU32(fcid, u32Value, bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING,
                                              D_UNKNOWN, nullptr, 0);
    }
}

// The float twin of s_vDefaultU32, with the value stored as a depth.
void s_vDefaultFloat(FOURCHARID fcid, float fValue, BOOLEAN bReset)
{
    if (bReset != FALSE || H_DATABASE_bFetch(fcid, nullptr, nullptr, nullptr) == FALSE) {
        (void)H_DATABASE_bUpdateEverythingFloat(fcid, fValue, bReset != FALSE ? P_NORMAL : P_DEFAULT_SETTING,
                                                D_DEPTH, nullptr, 0);
    }
}

// A lower range of about 1.25 times the depth, on a step a scale reads easily.
float s_fNiceRange(float fDepth)
{
    // Must stay in ascending order, because the first step that is large enough wins.
    static constexpr float kSteps[] = {5, 10, 15, 20, 30, 40, 50, 60, 80, 100, 150, 200, 300, 400, 600, 1000};
    for (float f : kSteps) {
        // The quarter of headroom keeps the bottom above the lower edge of the picture. A depth of
        // 8 m needs 10 and gets 10; 8.1 m needs 10.125 and gets 15.
        if (fDepth * 1.25f <= f) {
            return f;
        }
    }
    // Depths over 800 m need more than the last step and are held at 1000 m.
    return 1000.0f;
}

// Converts a depth to a sample index by way of the echo's round trip: twice the metres, times a
// million, over the speed of sound gives microseconds, and adding 13 before dividing by 26 rounds
// to the nearest sample. With a speed of 1500, 10 m gives 13333, then 13346 / 26 = 513. Zero and
// negative depths give sample 0, which also keeps a negative float out of the unsigned cast.
U32 s_u32Samples(float fMetres)
{
    return fMetres > 0.0f ? (static_cast<U32>(fMetres * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater)) + 13) / 26
                          : 0;
}

} // namespace

// Defaults are written before the keys are registered, and the ping list is built last because it
// depends on the stored transducer.
STANDIN void T_N_HISTORY_vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults)
{
    s_vDefaultU32(FCID("SSPL"), 1, bForceFactoryDefaults);
    s_vDefaultU32(FCID("SSS2"), 10, bForceFactoryDefaults);
    s_vDefaultFloat(FCID("SSLD"), 0.0f, bForceFactoryDefaults);
    s_vDefaultFloat(FCID("SSUD"), 0.0f, bForceFactoryDefaults);
    s_vDefaultU32(FCID("SSSV"), 5, bForceFactoryDefaults);
    s_vDefaultU32(FCID("SSEN"), TRUE, bForceFactoryDefaults);
    s_vDefaultU32(FCID("SDLN"), TRUE, bForceFactoryDefaults);
    // The reset argument is fixed at FALSE, so a return to factory defaults keeps the transducer
    // that is already selected.
    s_vDefaultU32(FCID("SSTS"), S_TRANSDUCER_u32GetDefaultTransducer(), FALSE);
    for (FOURCHARID fcid : kSettings) {
        (void)H_DATABASE_bRegisterForDataWithConditions(fcid, M_HISTORY, TRUE, FALSE, FALSE);
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TSMG"), M_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_vSendMailboxAllRegisteredItems(M_HISTORY);
    // Reads SSTS back from the database, so the default transducer must be stored by now.
    vSelectPingMode();
}

// Gives window 0 its beam and points that beam back at the window. The other windows are left as
// they are.
STANDIN void vSetupSonarWindows(void)
{
    // Old links go first; otherwise the beam shown before a change of s_beamSelect would still
    // point at window 0.
    for (U32 i = 0; i < SONAR_BEAM_COUNT; ++i) {
        s_sBeamInfo[i].pMain = nullptr;
        s_sBeamInfo[i].pZoom = nullptr;
    }
    SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
    w0.Beam = s_beamSelect == 0 ? BEAM_LOW_FREQUENCY : s_beamSelect == 1 ? BEAM_200KHZ : BEAM_BLENDED_2D;
    w0.u32HistoryHeight = SONAR_HISTORY_ROWS;
    s_sBeamInfo[w0.Beam].pMain = &w0;
    SonarViewInfo.RTSBeam = BEAM_200KHZ;
    // Comes last so that the window has its sample limits before anything draws it.
    vCalculateDisplayedDepthRanges(TRUE);
}

STANDIN void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId)
{
    // A history height of zero marks a window that was never set up, so the set-up also runs when
    // the layer is unchanged. Repeated calls for the same layer then cost nothing.
    if (LayerId != CurrentView || SonarViewInfo.Window[0].u32HistoryHeight == 0) {
        CurrentView = LayerId;
        vSetupSonarWindows();
    }
}

// Rebuilds the ping list from the beams of the stored transducer. If SSTS cannot be read, the
// number stays 0 and the beams of transducer 0 are used.
STANDIN void vSelectPingMode(void)
{
    U32 u32Transducer = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSTS"), &u32Transducer, nullptr, nullptr);
    // Only the low byte of the setting selects the transducer; higher bits are dropped.
    const U32 u32Mask = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Transducer & 0xFF));
    T_N_PING_vClearPingList(FALSE);
    // The two masks overlap in bit 0x08, so a transducer with that bit pings both beams. A mask of
    // 0x01 gives 200 kHz alone, and 0x02 low frequency alone.
    if ((u32Mask & 0x49) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_200KHZ, FALSE);
        s_sBeamInfo[BEAM_200KHZ].bPinging = TRUE;
    }
    if ((u32Mask & 0x3E) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_LOW_FREQUENCY, FALSE);
        s_sBeamInfo[BEAM_LOW_FREQUENCY].bPinging = TRUE;
    }
}

STANDIN void vSetSplitSonarRange(void) {}
STANDIN BOOLEAN bVerticalScrollingWindow(LAYER_ID, SPLIT_WINDOW_TYPE) { return FALSE; }
STANDIN BOOLEAN bSideBeamViewActive(LAYER_ID) { return FALSE; }
STANDIN void T_N_HISTORY_vSetCompositeDIMode(void) {}
STANDIN BOOLEAN T_N_HISTORY_bGetCompositeDIMode(void) { return s_bCompositeDIMode.load(); }
STANDIN void T_N_HISTORY_vChangeToIceFishing(void)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SICE"), TRUE, P_NORMAL);
}
STANDIN void T_N_HISTORY_vChangeToOpenWater(void)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SICE"), FALSE, P_NORMAL);
}
STANDIN void T_N_HISTORY_vFishingModeChangeCancel(void) {}
STANDIN void T_N_HISTORY_vClearMessage(void) {}

STANDIN void vAutoSelectLowerDepthRange(void)
{
    // Without a positive depth, 8 m is assumed, which yields a 10 m range.
    s_fCurrentDisplayedLowerRange = s_fNiceRange(s_fCurrentDepth > 0.0f ? s_fCurrentDepth : 8.0f);
}

// Settles the limits of window 0 in metres, converts them to samples and publishes the lower one
// as CSLD. The argument is ignored.
STANDIN void vCalculateDisplayedDepthRanges(BOOLEAN)
{
    SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
    // A manual range keeps the window's own lower limit. In automatic mode the range is picked
    // once and then reused until vAutoSelectLowerDepthRange runs again.
    if (w0.bManualDepthRange == FALSE) {
        if (s_fCurrentDisplayedLowerRange <= 0.0f) {
            vAutoSelectLowerDepthRange();
        }
        w0.fLowerDisplayedMetres = s_fCurrentDisplayedLowerRange;
    }
    // Keeps the span positive for the drawing code: an upper limit of 30 m with a lower limit of
    // 10 m moves the lower one to 32 m.
    if (w0.fLowerDisplayedMetres <= w0.fUpperDisplayedMetres) {
        w0.fLowerDisplayedMetres = w0.fUpperDisplayedMetres + 2.0f;
    }
    const U32 u32Upper = s_u32Samples(w0.fUpperDisplayedMetres);
    const U32 u32Lower = s_u32Samples(w0.fLowerDisplayedMetres);
    // Comparing samples rather than metres means a change too small to move either limit by a
    // sample does not force a full redraw.
    if (u32Lower != w0.u32LowerSample || u32Upper != w0.u32UpperSample) {
        w0.u32UpperSample = u32Upper;
        w0.u32LowerSample = u32Lower;
        w0.bTriggerTotalScreenUpdate = TRUE;
    }
    // The digits are whole metres with the fraction cut off, so 12.5 m becomes 12.
    w0.u32UpperDigits = static_cast<U32>(w0.fUpperDisplayedMetres);
    w0.u32LowerDigits = static_cast<U32>(w0.fLowerDisplayedMetres);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), w0.fLowerDisplayedMetres, P_NORMAL, D_DEPTH, nullptr,
                                            DB_TIMEOUT_NEVER);
}

STANDIN void vSetupZoomRange(BOOLEAN, S32) {}
// The sonar views are registered by the per-transducer view handlers; until
// they land, the 2-D views are put on the screen here, once.
STANDIN void vSetupZoomLevelOrBottomRangeMenu(void)
{
    static bool s_bRegistered = false;
    if (s_bRegistered) {
        return;
    }
    s_bRegistered = true;
    (void)U_VIEW_bRegisterLayer(T_N_HISTORY_vDrawFullScreenSonar, SONAR_VIEW_PRIORITY, static_cast<LAYER_ID>(0), 0,
                                FCID("SVSO"), TRUE, nullptr, nullptr, nullptr);
    (void)U_VIEW_bRegisterLayer(T_N_HISTORY_vDrawMegaDigitsScreenSonar, MEGA_DIGIT_VIEW_PRIORITY,
                                static_cast<LAYER_ID>(0), 0, 0, TRUE, nullptr, nullptr, nullptr);
    (void)U_VIEW_bRegisterLayer(T_N_HISTORY_vDrawDualBeamView, SONAR_DUAL_BEAM_VIEW_PRIORITY,
                                static_cast<LAYER_ID>(0), 0, 0, TRUE, nullptr, nullptr, nullptr);
}
STANDIN void vSetSideBeamRange(void) {}

// Writes one echo column into the ring and moves on. Pixel 0 is the bottom row, while pNewColumn
// runs from the top downwards. u32UpperPixel must not be less than u32LowerPixel, because their
// unsigned difference sets how many entries are read.
STANDIN void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel,
                                  U32 u32LowerPixel)
{
    // Held until the column index has moved, so vCopyHistoryToBitmap cannot see a half-written
    // column or an index that does not match it.
    L_MUTEX_Lock(pHistory->Resource);
    BITMAP *pBmp = pHistory->pBmp;
    const U32 u32H = static_cast<U32>(pBmp->pixels_high_full_screen);
    COLOR *pBase = reinterpret_cast<COLOR *>(pBmp->pBuffer) + pHistory->u16NextFreeColumn;
    for (U32 r = 0; r < u32H; ++r) {
        // Row where the data starts. With 480 rows, upper pixel 399 and lower pixel 100, it is 80,
        // so rows 80 to 379 take entries 0 to 299 and the rest become background. An upper pixel
        // beyond the bitmap is held to row 0.
        const U32 u32First = u32H - 1 - std::min(u32UpperPixel, u32H - 1);
        // Wraps to a huge number for rows above the data; the test of r against u32First on the
        // next line covers that case.
        const U32 i = r - u32First;
        const bool bIn = r >= u32First && i <= u32UpperPixel - u32LowerPixel;
        // Steps by the buffer width, which may differ from the visible width. Rows outside the
        // data are painted too, or echoes from the previous lap of the ring would remain.
        pBase[static_cast<size_t>(r) * pBmp->__u32PixelWidthOfBuffer] = bIn ? pNewColumn[i] : BackGroundColor.load();
    }
    pHistory->u16NextFreeColumn = static_cast<U16>((pHistory->u16NextFreeColumn + 1) % pBmp->pixels_wide);
    L_MUTEX_Unlock(pHistory->Resource);
}

STANDIN COLOR colorBlend200(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN)
{
    // The constant is 220 m in the arithmetic of s_u32Samples, as 220 * 2000000 = 440000000. With
    // a speed of 1500 the limit is sample 11282, and from there on the background shows. The
    // division is in integers, so the speed must not be zero.
    return u32DepthInSamples < (440000000 / g_u32SpeedOfSoundInWater + 13) / 26 ? OriginalColor
                                                                                 : BackGroundColor.load();
}
STANDIN COLOR colorBlend83(COLOR OriginalColor, U32, BOOLEAN bNoiseTooHigh)
{
    // Noise alone decides here, whatever the depth.
    return bNoiseTooHigh != FALSE ? BackGroundColor.load() : OriginalColor;
}
STANDIN void T_N_HISTORY_vSetDIBeamBlend(void) {}
STANDIN void T_N_HISTORY_vLinkBlend(BEAM beam, BEAM picture, BLENDING_FUNCTION pfBlend)
{
    s_sBeamInfo[beam].pfBlend = pfBlend;
    s_sBeamInfo[beam].beamBlend = picture;
}
STANDIN void vCombineKeelsightBeams(const U8 *, const U8 *, const U8 *, U8 *, float, BOOLEAN) {}
STANDIN void T_N_HISTORY_vSetSonarColorTable(U32, U32) {}

STANDIN void vTriggerAllTotalScreenUpdate(void)
{
    // The lock keeps the flags of all windows changing as one step for other holders of
    // RES_S_INFO.
    L_MUTEX_Lock(RES_S_INFO);
    for (SONAR_WINDOW &w : SonarViewInfo.Window) {
        w.bTriggerTotalScreenUpdate = TRUE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
}

STANDIN void vTotalScreenUpdate(SONAR_WINDOW *, U32, U32, POST_PROCESS_MODE, BOOLEAN) {}

// Copies ring columns to the page without scaling: the newest lands at u32XOffset and older ones
// follow to its left. Rows beyond the shorter of the two bitmaps are not touched.
STANDIN void vCopyHistoryToBitmap(BITMAP *pBmp, SONAR_HISTORY *pHistory, U32 u32Width, U32 u32XOffset)
{
    L_MUTEX_Lock(pHistory->Resource);
    const BITMAP *pRing = pHistory->pBmp;
    const S32 s32Wide = pRing->pixels_wide;
    const U32 u32Rows = std::min<U32>(static_cast<U32>(pRing->pixels_high_full_screen),
                                      static_cast<U32>(pBmp->pixels_high_full_screen));
    for (U32 k = 0; k < u32Width; ++k) {
        // The free column is the next to be written, so the newest is one before it. The second
        // modulo brings negative results back into range: in a ring 820 wide with the free column
        // at 0, k = 0 gives -1, then 819. A request wider than the ring repeats columns.
        const S32 s32Col = ((pHistory->u16NextFreeColumn - 1 - static_cast<S32>(k)) % s32Wide + s32Wide) % s32Wide;
        const S32 x = static_cast<S32>(u32XOffset) - static_cast<S32>(k);
        // Columns that fall off either side of the page are skipped, so a window may hang over the
        // edge.
        if (x < 0 || x >= pBmp->pixels_wide) {
            continue;
        }
        const COLOR *pSrc = reinterpret_cast<const COLOR *>(pRing->pBuffer) + s32Col;
        COLOR *pDst = reinterpret_cast<COLOR *>(pBmp->pBuffer) + x;
        for (U32 r = 0; r < u32Rows; ++r) {
            pDst[static_cast<size_t>(r) * pBmp->__u32PixelWidthOfBuffer] =
                pSrc[static_cast<size_t>(r) * pRing->__u32PixelWidthOfBuffer];
        }
    }
    L_MUTEX_Unlock(pHistory->Resource);
}

STANDIN void vDrawSonarWindow(BITMAP *pBitmap, SONAR_WINDOW *pWindow, U32 u32LeftPixel, U32 u32RightPixel, U32,
                              UNIT_TYPE, U32, BOOLEAN, BOOLEAN)
{
    // Both edges are inclusive, so pixels 0 to 799 make 800 columns with the newest at the right.
    // The test stops the unsigned width from wrapping when the edges are reversed.
    if (u32RightPixel >= u32LeftPixel) {
        vCopyHistoryToBitmap(pBitmap, &pWindow->ScreenHistory, u32RightPixel - u32LeftPixel + 1, u32RightPixel);
    }
}

STANDIN void vDrawDepthLines(BITMAP *, U32, U32, U32, U32, U32, U32, U32, BOOLEAN) {}
STANDIN void T_N_HISTORY_vDrawSonar2DFreqency(BITMAP *, U32, U32, U32, U32) {}
STANDIN void T_N_HISTORY_vSetCursorActive(void)
{
    // The flag serves the renderers directly, while ICAC tells the database's readers the same
    // thing.
    s_bCursorActive = TRUE;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
}
STANDIN BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE)
{
    return eView == SONAR_VIEW_PRIORITY || eView == SONAR_ICE_VIEW_PRIORITY ? TRUE : FALSE;
}
STANDIN void vUpdateSonarCursorPositionHorizScroll(S32) {}
STANDIN void vUpdateSonarCursorPositionVerticalScroll(void) {}
STANDIN void vUpdateCursorDepthHorizScroll(void) {}
STANDIN void vDrawMonoAScopeRTS(BITMAP *, const U8 *, U32, U32) {}
STANDIN void vDrawColorAScopeRTS(const BITMAP *, const U8 *, const U16, const U16, const S8) {}
STANDIN void T_N_HISTORY_vCircularFlasherSetup(BOOLEAN) {}
STANDIN void T_N_HISTORY_vRenderDiEnhance(BITMAP *, WINDOW_SPECIFICATION *) {}

// The per-transducer menus.
STANDIN void vHandlResetBottomAndShowCursorMenu(BOOLEAN) {}
STANDIN void vMenuSideScanRangeOffset(BOOLEAN) {}
STANDIN void S_TRANSDUCER_vUpdateVozirImagingDIFreqMenu(U32) {}
STANDIN void S_TRANSDUCER_vUpdateVozirImagingSIFreqMenu(U32) {}

// ---- The sonar processing side's store, grey scale, fish and filter ----
STANDIN FULL_SCREEN_TSU TSUStore[TSU_BEAMS];
STANDIN U8 TSUData[2][TSU_COLUMNS][TSU_DATA_LENGTH];
STANDIN U8 TSUSIData[2][TSU_COLUMNS][TSU_DATA_LENGTH];
STANDIN U8 TSUSTData[TSU_COLUMNS][TSU_DATA_LENGTH];

// Maps a beam and column to its sample buffer: beams 0 and 1 use TSUData, 2 and 3 use TSUSIData,
// and any higher beam lands in the single TSUSTData array. The column is not range-checked and
// must be below TSU_COLUMNS.
STANDIN U8 *S_TSU_pu8Slot(BEAM Beam, U32 u32Column)
{
    if (Beam <= 1) {
        return TSUData[Beam][u32Column];
    }
    return Beam <= 3 ? TSUSIData[Beam - 2][u32Column] : TSUSTData[u32Column];
}

// Empties a column but keeps its buffer and buffer length, since the store attaches those only
// once.
STANDIN void S_TSU_vResetColumn(TSU_STORE_COLUMN *pColumn)
{
    pColumn->u8SampleFactor = 1;
    pColumn->u32SamplesInStore = 0;
    pColumn->fDepthMetres = 0.0f;
    pColumn->bNoiseTooHighForBlend = FALSE;
    pColumn->u32TimeStamp = 0;
    pColumn->HeadingSource = HEADING_SOURCE_NO_DATA;
    pColumn->fHeadingTrueDegrees = 0.0f;
    if (pColumn->au8Data != nullptr) {
        // Trusts u32TSUDataLength for the size, so the length must match the buffer before a
        // reset.
        std::fill(pColumn->au8Data, pColumn->au8Data + pColumn->u32TSUDataLength, 0);
    }
}

STANDIN void S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN *pDestination, const TSU_STORE_COLUMN *pSource)
{
    // The structure assignment below would replace the destination's buffer pointer with the
    // source's, and both columns would then write to the same memory. Pointer and length are
    // therefore saved here and put back afterwards.
    U8 *pu8Slot = pDestination->au8Data;
    const U32 u32Length = pDestination->u32TSUDataLength;
    *pDestination = *pSource;
    pDestination->au8Data = pu8Slot;
    pDestination->u32TSUDataLength = u32Length;
    if (pu8Slot != nullptr && pSource->au8Data != nullptr) {
        // Copies no more than the shorter buffer holds. When the destination is longer, its tail
        // keeps the old bytes.
        std::copy(pSource->au8Data, pSource->au8Data + std::min(u32Length, pSource->u32TSUDataLength), pu8Slot);
    }
}

STANDIN void S_TSU_vSetUpStore()
{
    // Buffers and lengths are attached first because S_TSU_vResetColumn clears the samples through
    // them.
    for (U32 b = 0; b < TSU_BEAMS; ++b) {
        for (U32 c = 0; c < TSU_COLUMNS; ++c) {
            TSUStore[b].aTsuStore[c].au8Data = S_TSU_pu8Slot(static_cast<BEAM>(b), c);
            TSUStore[b].aTsuStore[c].u32TSUDataLength = TSU_DATA_LENGTH;
        }
    }
    L_MUTEX_Lock(RES_TSU);
    for (U32 b = 0; b < TSU_BEAMS; ++b) {
        TSUStore[b].u32NextFreeColumn = 0;
        for (TSU_STORE_COLUMN &c : TSUStore[b].aTsuStore) {
            S_TSU_vResetColumn(&c);
        }
    }
    L_MUTEX_Unlock(RES_TSU);
}

// Amplitudes at or above a threshold that falls with the sensitivity map
// linearly onto the 31 echo colours.
STANDIN void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8, U8,
                                                   POST_PROCESS_MODE ePostProcessMode, U8, U8 u8Flags)
{
    // Runs from 120 at sensitivity 0 down to 20 at sensitivity 20; higher settings count as 20,
    // which keeps the unsigned subtraction from wrapping.
    const U32 u32Threshold = 120 - std::min<U32>(u8Sensitivity, 20) * 5;
    // Flags 2 and 3 choose the imaging colours by shifting the palette start; the indexes stored
    // below stay free of that shift.
    const U32 u32Base = u8Flags == 2 || u8Flags == 3 ? SONAR_COLOR_IMAGING_FIRST : 0;
    for (U32 a = 0; a < 256; ++a) {
        // Index 0 is kept for amplitudes below the threshold. At sensitivity 10 the threshold is
        // 70, so amplitude 70 gives 1, 162 gives 1 + 92 * 30 / 185 = 15, and 255 gives 31.
        const U32 u32Index = a < u32Threshold ? 0 : 1 + (a - u32Threshold) * 30 / std::max<U32>(1, 255 - u32Threshold);
        pTable->acColor[a] = gCOLOR_pcolColorTable[u32Base + std::min<U32>(u32Index, 31)];
        if (pTable->ps32IndexTable != nullptr) {
            pTable->ps32IndexTable[a] = static_cast<S32>(std::min<U32>(u32Index, 31));
        }
    }
    pTable->ePostProcessMode = ePostProcessMode;
}

// Colours a column by looking up each amplitude in the table built by
// S_GRAYSCALE_vRecalulateGrayScaleTable. pIndexData may be null when only colours are wanted.
STANDIN void S_GRAYSCALE_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData,
                                     U32 u32Length, const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex,
                                     S8 s8GainAdjustment)
{
    for (U32 i = 0; i < u32Length; ++i) {
        // The gain is signed and could push the result outside the 256-entry table: 250 with a
        // gain of 10 is held at 255, and 5 with a gain of -10 at 0.
        const S32 a = std::clamp<S32>(pu8ReturnData[i] + s8GainAdjustment, 0, 255);
        // In bottom black mode every sample from the start index on takes the bottom colour,
        // whatever its amplitude. The index output still follows the amplitude.
        pCategorizedData[i] = pTable->ePostProcessMode == POST_PROCESS_BOTTOM_BLACK && i >= u32BottomBlackStartIndex
                                  ? gCOLOR_pcolColorTable[SONAR_COLOR_BOTTOM]
                                  : pTable->acColor[a];
        if (pIndexData != nullptr) {
            pIndexData[i] = pTable->ps32IndexTable != nullptr ? pTable->ps32IndexTable[a] : 0;
        }
    }
}

STANDIN void S_FILTER_v2D_Flankview_Filter(U32, const U8 *, U8 *, FILTER_TYPE, S32 *, U8 *, U32) {}

// Clearing the counts is enough to empty the lists; the target entries themselves are left alone.
// The index starts at 0, so the first list added goes into slot 1.
STANDIN void S_FISHID_vInitialiseHistory(FISH_TARGET_HISTORY *pHistory)
{
    pHistory->u16IndexToMostRecentTargets = 0;
    for (FISH_TARGET_LIST &l : pHistory->Items) {
        l.u8NumberOfTargets = 0;
    }
}
STANDIN void S_FISHID_vAddFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory, const FISH_TARGET_LIST *pList)
{
    // Moves on before writing, so the index always names the latest list. After slot 819 it
    // returns to 0 and replaces the oldest entry.
    pHistory->u16IndexToMostRecentTargets = static_cast<U16>((pHistory->u16IndexToMostRecentTargets + 1) % 820);
    pHistory->Items[pHistory->u16IndexToMostRecentTargets] = *pList;
}
STANDIN void S_FISHID_vDuplicateFishTargetListInHistory(FISH_TARGET_HISTORY *pHistory)
{
    // Taken by value, so the repeat does not depend on the slot being read while the ring moves
    // on.
    const FISH_TARGET_LIST last = pHistory->Items[pHistory->u16IndexToMostRecentTargets];
    S_FISHID_vAddFishTargetListToHistory(pHistory, &last);
}
STANDIN void S_FISHID_vAddEmptyFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory)
{
    // An empty list still has to be stored, because it overwrites the targets left in that slot
    // from the previous lap.
    const FISH_TARGET_LIST empty{};
    S_FISHID_vAddFishTargetListToHistory(pHistory, &empty);
}
STANDIN void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource)
{
    *pDestination = *pSource;
}
// Appends new targets behind the existing ones until the list is full; the remainder is dropped.
// Equal targets are not merged, so 3 existing and 2 new ones make 5 if there is room.
STANDIN void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *pExistingFish, const FISH_TARGET_LIST *pNewFish)
{
    for (U32 i = 0; i < pNewFish->u8NumberOfTargets && pExistingFish->u8NumberOfTargets < FISH_TARGETS_PER_LIST; ++i) {
        pExistingFish->target[pExistingFish->u8NumberOfTargets++] = pNewFish->target[i];
    }
}
STANDIN void S_FISHID_vCheckAlarm(const FISH_TARGET_HISTORY *, const FISH_SIZE_ALARM) {}

STANDIN void S_TRANSDUCER_vCrossCheckDIPingsSource(U32) {}
