// The keys of the sonar views, on the history task: the sonar cursor (which
// freezes the pictures), the ice zoom pan, the ice flasher's depth cursor and
// zoom, the DI enhance dialog, the zoom keys and the frequency key.
#include <algorithm>

#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "log_me.h"
#include "t_menu.h"
#include "t_n_history_internal.h"
#include "u_convert.h"
#include "u_keyboard.h"
#include "lang_text.h"
#include "u_menu.h"

namespace {

constexpr U32 KEY_EXIT = KEYBIT_EXIT;
constexpr U32 KEY_CURSOR = KEYBIT_CURSOR;
constexpr U32 KEY_ZOOM_IN = 0x20;
constexpr U32 KEY_ZOOM_OUT = 0x40;
constexpr U32 KEY_FREQUENCY = 0x200;
constexpr U32 KEYS_DIALOG = 0xFFEF;

BOOLEAN s_bShowCursor = FALSE;

} // namespace

// The flasher's key state, read (and the cursor moved) by its renderer.
U16 s_u16FlasherCursorPos = 0;
U8 s_u8FlasherCursorPressed = 0;
U8 s_u8cursor_counter = 0;
BOOLEAN s_bShowCursorData = FALSE;
BOOLEAN s_bFlasherZoomOn = FALSE;
U32 s_zoomFlasherLevel = 0;
U8 s_u8FlasherZoomPos = 10;

namespace {

constexpr FOURCHARID s_fcidDiEnhanceId[4] = {0, FCID("SDSS"), FCID("SDSN"), FCID("SDSL")};

void s_vGood() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void s_vClick(BOOLEAN bGood) { bGood != FALSE ? s_vGood() : s_vBad(); }

struct VIEW_PANE {
    int eView;
    SPLIT_WINDOW_TYPE ePane; // SPLIT_FULL_WINDOW for any pane
};

BOOLEAN s_bIn(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, std::initializer_list<VIEW_PANE> list)
{
    for (const VIEW_PANE &vp : list) {
        if (vp.eView == static_cast<int>(eView) && (vp.ePane == SPLIT_FULL_WINDOW || vp.ePane == eSplit)) {
            return TRUE;
        }
    }
    return FALSE;
}

constexpr SPLIT_WINDOW_TYPE L = SPLIT_LEFT_WINDOW;
constexpr SPLIT_WINDOW_TYPE R = SPLIT_RIGHT_WINDOW;
constexpr SPLIT_WINDOW_TYPE A = SPLIT_FULL_WINDOW;

BOOLEAN s_bIs2DZoomKeyView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{21, A}, {63, A}, {33, A}, {66, A}, {22, A}, {65, A}, {30, L}, {51, L}, {69, L}, {43, L},
                        {29, L}, {26, L}, {60, R}});
}
BOOLEAN s_bIs2DCheckKeyView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{21, A}, {63, A}, {32, A}, {64, A}, {22, A}, {65, A}, {62, A}, {60, A}, {61, A}, {30, L},
                        {68, L}, {51, L}, {69, L}, {43, L}, {29, L}, {26, L}});
}
BOOLEAN s_bIsSideImageView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{24, A}, {36, A}, {39, L}, {40, L}, {41, R}});
}
BOOLEAN s_bIsDownImageView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{23, A}, {53, R}, {26, R}, {39, R}, {40, R}, {41, R}, {59, L}});
}
BOOLEAN s_bIsFlasherView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bFlasherICEOn != FALSE && s_bIn(v, s, {{62, A}, {60, L}, {68, L}, {61, L}}) != FALSE ? TRUE : FALSE;
}

// Steps a stored value by one within its limits; the key is written only
// when it could be read.
void s_vStepKey(FOURCHARID fcid, S32 s32Step, S32 s32Min, S32 s32Max)
{
    S32 s32Value = 0;
    if (H_DATABASE_bFetchS32(fcid, &s32Value, nullptr, nullptr) == FALSE) {
        s_vBad();
        return;
    }
    const S32 s32New = s32Value + s32Step;
    if (s32New < s32Min || s32New > s32Max) {
        s_vBad();
        return;
    }
    (void)H_DATABASE_bUpdateValueS32(fcid, s32New, P_NORMAL);
    s_vGood();
}

void s_vExit()
{
    if (s_bDiEnhanceDialogActive != FALSE) {
        T_N_HISTORY_vDestroyDiEnhanceDialog();
    } else if (s_bFlasherCurorOn != FALSE && s_bFlasherICEOn != FALSE) {
        s_bFlasherCurorOn = FALSE;
        s_bShowCursorData = FALSE;
        log_me("[%d]%s: reset s_u8cursor_counter and s_u8FlasherCursorPressed", __LINE__, "vHandleKeys");
        s_u8cursor_counter = 0;
        s_u8FlasherCursorPressed = 0;
        if (L_TIMER_GetRemaining(T_N_HISTORY_pCursorDataTimer()) != 0) {
            L_TIMER_Stop(T_N_HISTORY_pCursorDataTimer());
        }
        (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_EXIT);
    } else {
        vMakeCursorInactive();
        s_bShowCursor = FALSE;
        bForceResample = TRUE;
    }
    s_vGood();
}

void s_vDialogCursor(CURSOR_POSITION eDir)
{
    switch (eDir) {
    case CURSOR_NORTH:
        if (s_s32DiActiveDialogItem > 1) {
            --s_s32DiActiveDialogItem;
            s_vGood();
        } else {
            s_vBad();
        }
        break;
    case CURSOR_SOUTH:
        if (s_s32DiActiveDialogItem <= 2) {
            ++s_s32DiActiveDialogItem;
            s_vGood();
        } else {
            s_vBad();
        }
        break;
    case CURSOR_EAST: case CURSOR_WEST: {
        S32 s32Min = 0, s32Max = 0;
        const S32 s32Item = std::clamp<S32>(s_s32DiActiveDialogItem, 1, 3);
        (void)bDiEnhanceLimits(s32Item, &s32Min, &s32Max);
        s_vStepKey(s_fcidDiEnhanceId[s32Item], eDir == CURSOR_EAST ? 1 : -1, s32Min, s32Max);
        break;
    }
    default:
        break;
    }
}

void s_vFlasherCursor(const MSG_KEY_CHANGE *pMsg)
{
    const CURSOR_POSITION eDir = pMsg->cursor;
    if (eDir == CURSOR_SOUTH && s_bFlasherCurorOn == FALSE) {
        s_bFlasherCurorOn = TRUE;
        s_u8FlasherCursorPressed = 5;
        (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
        s_vGood();
    } else if (eDir == CURSOR_NORTH && s_bFlasherCurorOn == FALSE) {
    } else if (eDir == CURSOR_NORTH || eDir == CURSOR_SOUTH) {
        const bool bOk = eDir == CURSOR_NORTH ? s_u16FlasherCursorPos > 1 : s_u16FlasherCursorPos <= 1021;
        if (bOk) {
            s_u16FlasherCursorPos = eDir == CURSOR_NORTH ? s_u16FlasherCursorPos - 1 : s_u16FlasherCursorPos + 1;
            s_u8FlasherCursorPressed = eDir == CURSOR_NORTH ? 1 : 5;
            ++s_u8cursor_counter;
        }
        s_vClick(bOk ? TRUE : FALSE);
    } else if (eDir == CURSOR_EAST || eDir == CURSOR_WEST) {
        const bool bOk = pMsg->state == KEY_DOWN && s_bFlasherZoomOn != FALSE &&
                         (eDir == CURSOR_WEST ? s_u8FlasherZoomPos < 10 : s_u8FlasherZoomPos > 0);
        if (bOk) {
            s_u8FlasherZoomPos = eDir == CURSOR_WEST ? s_u8FlasherZoomPos + 1 : s_u8FlasherZoomPos - 1;
        }
        s_vClick(bOk ? TRUE : FALSE);
    } else if (eDir == CURSOR_UP) {
        if (s_u8FlasherCursorPressed != 0) {
            if (s_u8cursor_counter > 10) {
                s_vGood();
            }
            TIMER_INFO *pTimer = T_N_HISTORY_pCursorDataTimer();
            if (L_TIMER_GetRemaining(pTimer) != 0) {
                L_TIMER_Stop(pTimer);
                L_TIMER_Start(pTimer, 5000, 0, SEMA_TIMER_FLASHER_CURSOR_ON);
                log_me("[%d]: t_n_history - restart show cursor timer\n", __LINE__);
            } else {
                L_TIMER_Start(pTimer, 5000, 0, SEMA_TIMER_FLASHER_CURSOR_ON);
                s_bShowCursorData = TRUE;
                log_me("[%d]: t_n_history - start show cursor timer\n", __LINE__);
            }
        }
        s_u8cursor_counter = 0;
        s_u8FlasherCursorPressed = 0;
    } else {
        s_vBad();
    }
}

void s_vPanIceZoom(CURSOR_POSITION eDir)
{
    const SONAR_WINDOW &w0 = SonarViewInfo.Window[0];
    const SONAR_WINDOW &w1 = SonarViewInfo.Window[1];
    if (eDir == CURSOR_NORTH) {
        s_bTrackBottomZoom = FALSE;
        if (w1.u32UpperDigits != 0) {
            L_MUTEX_LockWait(RES_S_INFO);
            vSetupZoomRange(TRUE, -1);
            L_MUTEX_Unlock(RES_S_INFO);
            s_vGood();
        } else {
            s_vBad();
        }
    } else if (eDir == CURSOR_SOUTH) {
        s_bTrackBottomZoom = FALSE;
        const double dDepth = dConvertFromInternal(s_fCurrentDepth, D_DEPTH, SonarViewInfo.unitsDepth);
        const U32 u32Limit =
            static_cast<U32>(static_cast<double>(std::max<U32>(static_cast<U32>(dDepth), w0.u32LowerDigits)) * 1.25);
        if (u32Limit >= w1.u32LowerDigits) {
            L_MUTEX_LockWait(RES_S_INFO);
            vSetupZoomRange(TRUE, 1);
            L_MUTEX_Unlock(RES_S_INFO);
            s_vGood();
        } else {
            s_vBad();
        }
    } else if (eDir != CURSOR_UP) {
        s_vBad();
    }
}

void s_vSonarCursor(const MSG_KEY_CHANGE *pMsg)
{
    if (s_bCursorActive == FALSE) {
        T_N_HISTORY_vSetCursorActive();
        return;
    }
    const S32 s32Step = s32CursorStep(pMsg->count);
    const CURSOR_POSITION d = pMsg->cursor;
    POINT pt = s_CurrentCursorPosition;
    if (d == CURSOR_NORTH || d == CURSOR_NORTH_EAST || d == CURSOR_NORTH_WEST) {
        pt.y += s32Step;
    } else if (d == CURSOR_SOUTH_EAST || d == CURSOR_SOUTH || d == CURSOR_SOUTH_WEST) {
        pt.y -= s32Step;
    }
    const bool bRight = d == CURSOR_NORTH_EAST || d == CURSOR_EAST || d == CURSOR_SOUTH_EAST;
    const bool bLeft = d == CURSOR_SOUTH_WEST || d == CURSOR_WEST || d == CURSOR_NORTH_WEST;
    if (bRight || bLeft) {
        pt.x += bRight ? s32Step : -s32Step;
        const LAYER_ID eView = CurrentView;
        if (bRight && (eView == SONAR_ZOOM_VIEW_PRIORITY || eView == SONAR_ZOOM_ICE_VIEW_PRIORITY)) {
            const S32 s32Edge = 800 - static_cast<S32>(s_u32UnZoomedWidth);
            pt.x = s32SkipGap(pt.x, s32Edge - 4, s32Edge, TRUE);
        }
        if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY || eView == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY) {
            const bool bDocked = s_eDataBoxOption == DATA_BOXES_ON;
            pt.x = s32SkipGap(pt.x, bDocked ? 477 : 397, bDocked ? 481 : 401, bRight ? TRUE : FALSE);
        }
    }
    pt.x = std::clamp<S32>(pt.x, CursorWindow.s32ClipLeft, std::max(CursorWindow.s32ClipLeft, CursorWindow.s32ClipRight));
    pt.y = std::clamp<S32>(pt.y, CursorWindow.s32ClipBottom, std::max(CursorWindow.s32ClipBottom, CursorWindow.s32ClipTop));
    s_CurrentCursorPosition = pt;
    CurrentView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    if (T_N_HISTORY_bIsMyCursorView(CurrentView, eSplit) != FALSE) {
        if (bVerticalScrollingWindow(CurrentView, eSplit) != FALSE) {
            vUpdateSonarCursorPositionVerticalScroll();
        } else {
            vUpdateSonarCursorPositionHorizScroll(CursorWindow.s32ClipRight);
        }
    }
    if (pMsg->count <= 1) {
        s_vGood();
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void s_vCursorKey(const MSG_KEY_CHANGE *pMsg)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    if (s_bDiEnhanceDialogActive != FALSE) {
        s_vDialogCursor(pMsg->cursor);
    } else if (s_bFlasherICEOn != FALSE && s_bIsFlasherView(eView, eSplit) != FALSE) {
        s_vFlasherCursor(pMsg);
    } else if (s_bFlasherICEOn != FALSE && s_bShowCursor == FALSE && SonarViewInfo.bBottomLockZoom == FALSE &&
               (eView == 32 || eView == 64 || (eView == 61 && eSplit == SPLIT_RIGHT_WINDOW))) {
        s_vPanIceZoom(pMsg->cursor);
    } else {
        s_vSonarCursor(pMsg);
    }
}

void s_vZoomKey(BOOLEAN bIn)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    const S32 s32Step = bIn != FALSE ? 1 : -1;
    if (s_bIs2DZoomKeyView(eView, eSplit) != FALSE) {
        s_vStepKey(FCID("SSS2"), s32Step, 1, 20);
    } else if (s_bIsSideImageView(eView, eSplit) != FALSE) {
        s_bCursorActive != FALSE ? s_vStepKey(FCID("ISIZ"), s32Step, 0, 3) : s_vStepKey(FCID("SSSS"), s32Step, -10, 20);
    } else if (s_bIsDownImageView(eView, eSplit) != FALSE) {
        s_bCursorActive != FALSE ? s_vStepKey(FCID("IDIZ"), s32Step, 0, 3) : s_vStepKey(FCID("SDSS"), s32Step, -10, 20);
    } else if (SonarViewInfo.bBottomLockZoom != FALSE) {
        s_vBad();
    } else if (s_bIsFlasherView(eView, eSplit) != FALSE) {
        T_N_HISTORY_vFlasherZoomStep(bIn != FALSE ? 1 : 0);
    } else {
        s_vStepKey(FCID("SSZL"), s32Step, 0, 3);
    }
}

FOURCHARID s_fcidNextImaging(FOURCHARID fcid, std::initializer_list<FOURCHARID> cycle)
{
    const auto *it = std::find(cycle.begin(), cycle.end(), fcid);
    if (it == cycle.end()) {
        return fcid;
    }
    ++it;
    return it == cycle.end() ? *cycle.begin() : *it;
}

void s_vFrequency2D(U32 u32Id)
{
    s_vGood();
    BOOLEAN bDodid = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCFE"), &bDodid, nullptr, nullptr);
    U32 u32 = 0;
    if ((u32Id >= 28 && u32Id <= 31) || (u32Id >= 33 && u32Id <= 37) || (u32Id == 27 && bDodid == FALSE)) {
        (void)H_DATABASE_bFetchU32(FCID("SICA"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SICA"), u32 >= 2 ? 0 : u32 + 1, P_NORMAL);
    } else if (u32Id == 27) {
        (void)H_DATABASE_bFetchU32(FCID("SICR"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SICR"), u32 >= 6 ? 0 : u32 + 1, P_NORMAL);
    } else if (bDodid != FALSE) {
        (void)H_DATABASE_bFetchU32(FCID("SCFT"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SCFT"), u32NextDodidType(u32Id, u32), P_NORMAL);
    } else {
        (void)H_DATABASE_bFetchU32(FCID("SSSV"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SSSV"), u32NextBeamSelect(u32Id, u32, T_N_HISTORY_u32SupportedBeams()),
                                         P_NORMAL);
    }
}

void s_vFrequencySI(U32 u32Id)
{
    U32 u32 = FCID("SSF4");
    (void)H_DATABASE_bFetchU32(FCID("SSIF"), &u32, nullptr, nullptr);
    FOURCHARID fcidNew = 0;
    if (u32Id == 10) {
        fcidNew = s_fcidNextImaging(u32, {FCID("SSF4"), FCID("SSF5")});
    } else if (u32Id == 33 || u32Id == 34) {
        fcidNew = s_fcidNextImaging(u32, {FCID("SSF4"), FCID("SSF1")});
    } else if (u32Id == 26 || u32Id == 31 || u32Id == 36 || u32Id == 37) {
        fcidNew = u32 == FCID("SSF4")   ? FCID("SSF5")
                  : u32 == FCID("SSF5") ? (T_N_HISTORY_bZentaImagingCapable() != FALSE ? FCID("SSF1") : FCID("SSF4"))
                  : u32 == FCID("SSF1") ? FCID("SSF4")
                                        : u32;
    } else {
        s_vBad();
        return;
    }
    s_vGood();
    (void)H_DATABASE_bUpdateValueU32(FCID("SSIF"), fcidNew, P_NORMAL);
}

void s_vFrequencyDI(U32 u32Id)
{
    U32 u32 = FCID("SSF4");
    const bool bDi = u32Id == 36 || u32Id == 37 || u32Id == 26 || u32Id == 31 || u32Id == 15 || u32Id == 17 ||
                     u32Id == 18 || u32Id == 28 || u32Id == 30 || u32Id == 33 || u32Id == 35;
    (void)H_DATABASE_bFetchU32(bDi ? FCID("SDIF") : FCID("SSIF"), &u32, nullptr, nullptr);
    FOURCHARID fcidNew = 0;
    if (u32Id == 26 || u32Id == 28 || u32Id == 30 || u32Id == 31 || u32Id == 33 || u32Id == 35 || u32Id == 36 ||
        u32Id == 37) {
        fcidNew = u32 == FCID("SSF4")   ? FCID("SSF5")
                  : u32 == FCID("SSF5") ? (T_N_HISTORY_bZentaImagingCapable() != FALSE ? FCID("SSF1") : FCID("SSF4"))
                                        : FCID("SSF4");
    } else if (u32Id == 10 || u32Id == 15 || u32Id == 17 || u32Id == 18) {
        fcidNew = u32 == FCID("SSF4") ? FCID("SSF5") : FCID("SSF4");
    } else if (u32Id == 34) {
        fcidNew = u32 == FCID("SSF4") ? FCID("SSF1") : FCID("SSF4");
    } else {
        s_vBad();
        return;
    }
    s_vGood();
    (void)H_DATABASE_bUpdateValueU32(u32Id == 10 || u32Id == 34 ? FCID("SSIF") : FCID("SDIF"), fcidNew, P_NORMAL);
}

void s_vFrequencyKey()
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    U32 u32Id = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSTS"), &u32Id, nullptr, nullptr);
    if (s_bIs2DCheckKeyView(eView, eSplit) != FALSE) {
        s_vFrequency2D(u32Id);
    } else if (s_bIsSideImageView(eView, eSplit) != FALSE) {
        s_vFrequencySI(u32Id);
    } else if (s_bIsDownImageView(eView, eSplit) != FALSE) {
        s_vFrequencyDI(u32Id);
    }
}

} // namespace


S32 s32CursorStep(U32 u32Count) { return u32Count <= 1 ? 1 : static_cast<S32>(std::min<U32>(2 * u32Count, 200)); }

S32 s32SkipGap(S32 s32X, S32 s32GapLeft, S32 s32GapRight, BOOLEAN bMovingRight)
{
    if (s32X > s32GapLeft && s32X < s32GapRight) {
        return bMovingRight != FALSE ? s32GapRight : s32GapLeft;
    }
    return s32X;
}

U32 u32NextDodidType(U32 u32Transducer, U32 u32Type)
{
    struct CYCLE { std::initializer_list<U32> ids; std::initializer_list<U32> types; };
    static const CYCLE kCycles[] = {{{1, 2, 9, 10, 11, 17, 24, 26}, {12, 13, 16}},
                                    {{4, 5, 8, 18, 22, 25}, {11, 13, 15}},
                                    {{15}, {13, 17}},
                                    {{23}, {11, 12, 14}},
                                    {{19}, {11}},
                                    {{20}, {12}},
                                    {{21}, {13}}};
    for (const CYCLE &c : kCycles) {
        if (std::find(c.ids.begin(), c.ids.end(), u32Transducer) == c.ids.end()) {
            continue;
        }
        const auto *it = std::find(c.types.begin(), c.types.end(), u32Type);
        if (it == c.types.end() || ++it == c.types.end()) {
            return *c.types.begin();
        }
        return *it;
    }
    return u32Type;
}

U32 u32NextBeamSelect(U32 u32Transducer, U32 u32Value, U32 u32SupportedBeams)
{
    static constexpr U32 kHigh[] = {1, 2, 9, 10, 11, 17, 24, 26};
    static constexpr U32 kLow[] = {4, 5, 8, 18, 22, 25};
    const bool bHigh = std::find(std::begin(kHigh), std::end(kHigh), u32Transducer) != std::end(kHigh);
    const bool bLow = std::find(std::begin(kLow), std::end(kLow), u32Transducer) != std::end(kLow);
    if ((bHigh && (u32SupportedBeams & 0x2) != 0) || (bLow && (u32SupportedBeams & 0x4) != 0)) {
        return u32Value == 0 ? 1 : u32Value == 1 ? 5 : 0;
    }
    if (u32Transducer == 15 && (u32SupportedBeams & 0x8) != 0) {
        return u32Value == 1 ? 0 : 1;
    }
    return u32Value;
}

BOOLEAN bDiEnhanceLimits(S32 s32Item, S32 *ps32Min, S32 *ps32Max)
{
    static constexpr S32 kLimits[3][2] = {{-10, 20}, {1, 20}, {0, 3}};
    if (s32Item < 1 || s32Item > 3) {
        return FALSE;
    }
    *ps32Min = kLimits[s32Item - 1][0];
    *ps32Max = kLimits[s32Item - 1][1];
    return TRUE;
}

void T_N_HISTORY_vHandleKeys(const MSG_KEY_CHANGE *pMessage)
{
    switch (pMessage->key) {
    case KEY_EXIT: s_vExit(); break;
    case KEY_CURSOR: s_vCursorKey(pMessage); break;
    case KEY_ZOOM_IN: s_vZoomKey(TRUE); break;
    case KEY_ZOOM_OUT: s_vZoomKey(FALSE); break;
    case KEY_FREQUENCY: s_vFrequencyKey(); break;
    default: break;
    }
}

void vMakeCursorInactive(void)
{
    if (s_bCursorActive == FALSE) {
        return;
    }
    (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_EXIT);
    (void)U_MENU_bUnregisterHotMenuItem(DI_Zoom, KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    s_bCursorActive = FALSE;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
}

void vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (s_bFlasherCursorRegistered != FALSE) {
        return;
    }
    const BOOLEAN bMine = T_N_HISTORY_bIsMyCursorView(eView, eSplit);
    if (bMine != FALSE && s_bCursorKeysRegistered == FALSE) {
        (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
        s_bCursorKeysRegistered = TRUE;
    } else if (bMine == FALSE && s_bCursorKeysRegistered != FALSE) {
        (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_CURSOR);
        s_bCursorKeysRegistered = FALSE;
    }
}

void T_N_HISTORY_vShowCursor(void)
{
    s_vGood();
    s_bShowCursor = TRUE;
    T_N_HISTORY_vSetCursorActive();
    T_MENU_vRemoveMenus();
    L_SEMA_Signal(SEMA_MBOX_HISTORY);
}

void T_N_HISTORY_vResetBottomZoom(void)
{
    s_vGood();
    s_bTrackBottomZoom = TRUE;
    T_MENU_vRemoveMenus();
}

void T_N_HISTORY_vCreateDiEnhanceDialog(void)
{
    s_vGood();
    s_bDiEnhanceDialogActive = TRUE;
    (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYS_DIALOG, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(T_N_HISTORY_vRenderDiEnhance, DI_ENHANCE_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
    T_MENU_vRemoveMenus();
}

void T_N_HISTORY_vDestroyDiEnhanceDialog(void)
{
    s_bDiEnhanceDialogActive = FALSE;
    (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEYS_DIALOG);
    (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_CURSOR);
    (void)U_VIEW_bUnRegisterLayer(DI_ENHANCE_LAYER);
}

void T_N_HISTORY_vResetFlasherState(void)
{
    s_u16FlasherCursorPos = 0;
    s_bFlasherZoomOn = FALSE;
    s_bFlasherCurorOn = FALSE;
    s_bShowCursorData = FALSE;
    s_u8FlasherZoomPos = 10;
}

void T_N_HISTORY_vFlasherZoomSelect(U32 u32Value)
{
    if (u32Value == 1) {
        s_bFlasherZoomOn = FALSE;
    } else if (u32Value == 2) {
        s_bFlasherZoomOn = TRUE;
    }
}

void T_N_HISTORY_vFlasherZoomStep(U32 u32Value)
{
    if (s_bFlasherICEOn == FALSE ||
        (CurrentView != SONAR_FLASHER_ICE_PRIORITY && CurrentView != SONAR_2D_PLUS_FLASHER_ICE_PRIORITY &&
         CurrentView != SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY)) {
        return;
    }
    if (u32Value != 0) {
        if (s_bFlasherZoomOn == FALSE) {
            s_bFlasherZoomOn = TRUE;
            s_zoomFlasherLevel = 0;
            s_vGood();
        } else {
            s_vBad();
        }
    } else if (s_bFlasherZoomOn != FALSE) {
        if (s_zoomFlasherLevel > 0) {
            --s_zoomFlasherLevel;
            s_vGood();
        } else {
            s_bFlasherZoomOn = FALSE;
        }
    } else {
        s_vBad();
    }
}

// The flasher's zoom and depth cursor, as its renderer reads them.
BOOLEAN T_N_HISTORY_bFlasherZoomOn(void) { return s_bFlasherZoomOn; }
U16 T_N_HISTORY_u16FlasherCursorPos(void) { return s_u16FlasherCursorPos; }
U8 T_N_HISTORY_u8FlasherZoomPos(void) { return s_u8FlasherZoomPos; }
BOOLEAN T_N_HISTORY_bShowFlasherCursorData(void) { return s_bShowCursorData; }
