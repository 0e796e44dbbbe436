// The side-looking imaging view: the two side beams as pictures scrolling
// downward from the boat at the top, the left beam growing to the left of
// the centre line and the right beam to the right. Draws the full-screen
// side view and each pane of the stacked two-pane side view.
//
// RES_S_INFO is held only to copy a beam's window and settings. Each ring is
// then copied whole under its RES_HISTORY mutex: the column intake rewrites
// the newest columns while this thread reads, and a copy taken unlocked
// could tear a row or read a ring being cleared by the window set-up.
#include <algorithm>
#include <cstdio>

#include "g_box.h"
#include "shell_hooks.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "s_transducer.h"
#include "shell_peers.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_wstring.h"

void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *pTargetHistory, BITMAP *pBmp,
                                       const POINT *pDeepOldest, const POINT *pShallowYoungest,
                                       U32 u32LowerSample, UNIT_TYPE DepthUnits, BOOLEAN bSlanted);

BOOLEAN s_bSideLineOn = FALSE;
S32 s_eHorizontalWindowSplit = 0;

namespace {

struct SIDE_BEAM_COPY {
    SONAR_WINDOW window;
    U32 u32Index;
};

COLOR s_cEntry(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

void s_vColumn(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y0, S32 y1)
{
    if (y1 < y0) {
        return;
    }
    const POINT a{x, y0};
    const POINT b{x, y1};
    G_LINE_vDraw(pBitmap, s_cEntry(u32Entry), &a, &b);
}

void s_vText(BITMAP *pBitmap, const FONT_DEF *pFont, S32 x, S32 y, const char *pcText)
{
    POINT pt{x, y};
    G_STRING_vPut(pBitmap, s_cEntry(35), &pt, pFont, pcText);
}

S32 s_s32Width(const FONT_DEF *pFont, const char *pcText)
{
    return static_cast<S32>(G_STRING_u32GetWidth(pFont, pcText));
}

struct SIDE_SETTINGS {
    POST_PROCESS_MODE BottomView;
    UNIT_TYPE unitsDepth;
    BOOLEAN bFishID;
    U32 u32Choice;
};

bool s_bShowsLeft(U32 u32Choice) { return u32Choice == SIDE_BEAM_LEFT || u32Choice == SIDE_BEAM_BOTH; }
bool s_bShowsRight(U32 u32Choice) { return u32Choice == SIDE_BEAM_RIGHT || u32Choice == SIDE_BEAM_BOTH; }

// Copies one beam's window (the left hold also lays the windows out and
// takes the settings); clears its rebuild flag when the beam is shown and
// the frame is not expedited. FALSE when the window has no ring.
BOOLEAN s_bTakeBeam(const WINDOW_SPECIFICATION *psWindowSpec, bool bLeftHold, U32 u32Index, SIDE_BEAM_COPY *pCopy,
                    SIDE_SETTINGS *pSettings)
{
    L_MUTEX_LockWait(RES_S_INFO);
    if (bLeftHold) {
        vVerifyAndUpdateWindowSettings(psWindowSpec->currentLayer);
        pSettings->BottomView = SonarViewInfo.BottomView;
        pSettings->unitsDepth = SonarViewInfo.unitsDepth;
        pSettings->bFishID = SonarViewInfo.bFishID;
        const U32 u32Stored = psWindowSpec->currentLayer != SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY ? db_u32SideBeamView
                              : psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW         ? db_u32SideBeamViewUpper
                                                                                          : db_u32SideBeamViewLower;
        pSettings->u32Choice = T_N_HISTORY_u32SideBeamView(u32Stored);
    }
    pCopy->u32Index = u32Index;
    pCopy->window = SonarViewInfo.Window[u32Index];
    const bool bShown = bLeftHold ? s_bShowsLeft(pSettings->u32Choice) : s_bShowsRight(pSettings->u32Choice);
    if (bShown && psWindowSpec->bExpedited == FALSE) {
        SonarViewInfo.Window[u32Index].bTriggerTotalScreenUpdate = FALSE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
    return pCopy->window.ScreenHistory.pBmp != nullptr ? TRUE : FALSE;
}

// The picture copy under the ring's mutex, from the live write position.
void s_vCopyPicture(BITMAP *pBitmap, SIDE_BEAM_COPY &copy, const POINT &deep, const POINT &shallow)
{
    SONAR_HISTORY &live = SonarViewInfo.Window[copy.u32Index].ScreenHistory;
    L_MUTEX_LockWait(live.Resource);
    copy.window.ScreenHistory.pBmp = live.pBmp;
    copy.window.ScreenHistory.u16NextFreeColumn = live.u16NextFreeColumn;
    if (copy.window.ScreenHistory.pBmp != nullptr) {
        vCopyHistoryToBitmapGeneric(pBitmap, &copy.window, &deep, &shallow, DRAW_HISTORY_FULL);
    }
    L_MUTEX_Unlock(live.Resource);
}

} // namespace

void T_N_HISTORY_vDrawVerticalScrollView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    const bool bStacked = eLayer == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY;
    const WINDOW_LOCATION &pane = psWindowSpec->drawWindow;
    const bool bLowerPane = bStacked && psWindowSpec->drawWindowType == SPLIT_RIGHT_WINDOW;

    BOOLEAN bCursorActive = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursorActive, nullptr, nullptr);
    const FONT_DEF *pFont = U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size14_font_def_ptr
                                                                    : myriad_pro_bold_size14_font_def_ptr;
    const S32 H = static_cast<S32>(G_FONTS_u32GetHeight(pFont));
    const S32 A = static_cast<S32>(pFont->u32Ascender);

    L_MUTEX_LockWait(RES_S_INFO);
    const bool bDocked = s_eDataBoxOption == DATA_BOXES_ON;
    if (bStacked) {
        s_eHorizontalWindowSplit = static_cast<S32>(psWindowSpec->drawWindowType);
        s_eHorizontalWindowActive = static_cast<S32>(psWindowSpec->activeWindow);
    }
    const BOOLEAN bTerrain = s_bTerrainMode;
    L_MUTEX_Unlock(RES_S_INFO);

    const S32 s32Right = pane.s32ClipRight;
    S32 s32OriginX = pane.s32ClipLeft;
    if (bDocked) {
        s32OriginX = std::max(s32OriginX, static_cast<S32>(SHELL_INFO_u32XOrigin()));
    }
    BOOLEAN bReadouts = TRUE;
    (void)H_DATABASE_bFetchBoolean(FCID("SIRO"), &bReadouts, nullptr, nullptr);
    if (bReadouts == FALSE) {
        s32OriginX = 0;
    }
    const S32 s32LeftWindow = s32OriginX;
    const S32 s32Centre = (s32LeftWindow + s32Right) >> 1;
    const S32 s32OriginY = bStacked ? pane.s32ClipBottom : 0;
    const U32 u32ScrYsize = bStacked ? static_cast<U32>(pane.s32ClipTop - pane.s32ClipBottom + 1) : 480;
    const S32 T = bStacked ? pane.s32ClipTop : 479;
    const S32 Y = bStacked ? pane.s32ClipTop : 480;
    BOOLEAN bSideLines = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SSVL"), &bSideLines, nullptr, nullptr);
    s_bSideLineOn = bSideLines;
    const ICON *pBoat = &Zanto_12_360_boat_icon;
    const S32 hb = static_cast<S32>(G_ICON_u32GetHeight(pBoat));
    const S32 wb = static_cast<S32>(G_ICON_u32GetWidth(pBoat));

    const U32 u32LeftIndex = !bStacked ? 1 : (bLowerPane ? 3 : 5);
    const U32 u32RightIndex = u32LeftIndex + 1;
    SIDE_SETTINGS frame{};
    SIDE_BEAM_COPY left{};
    SIDE_BEAM_COPY right{};
    const BOOLEAN bHaveLeft = s_bTakeBeam(psWindowSpec, true, u32LeftIndex, &left, &frame);
    const U32 u32Choice = frame.u32Choice;
    const bool bLeft = s_bShowsLeft(u32Choice);
    const bool bRight = s_bShowsRight(u32Choice);
    const bool bBoth = bLeft && bRight;
    BOOLEAN bHaveRight = TRUE;
    if (bRight) {
        bHaveRight = s_bTakeBeam(psWindowSpec, false, u32RightIndex, &right, &frame);
    }
    // A pane whose ring does not exist yet stays untouched.
    if ((bLeft && bHaveLeft == FALSE) || (bRight && bHaveRight == FALSE)) {
        return;
    }
    if (psWindowSpec->bExpedited == FALSE) {
        if (bLeft && left.window.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&left.window, left.window.u32HistoryHeight, u32ScrYsize, frame.BottomView, FALSE);
        }
        if (bRight && right.window.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&right.window, right.window.u32HistoryHeight, u32ScrYsize, frame.BottomView, FALSE);
        }
    }

    bool bOwnsCursor = false;
    if (bCursorAppearsInThisWindow(psWindowSpec) != FALSE) {
        bOwnsCursor = !bStacked || psWindowSpec->drawWindowType == psWindowSpec->activeWindow;
        if (!bStacked) {
            CursorWindow = pane;
            CursorWindow.s32ClipLeft = s32LeftWindow;
            CursorWindow.s32ClipTop = 424;
        } else if (psWindowSpec->drawWindowType == psWindowSpec->activeWindow) {
            CursorWindow = pane;
            CursorWindow.s32ClipLeft = s32LeftWindow;
            CursorWindow.s32ClipTop = bLowerPane ? pane.s32ClipTop : pane.s32ClipTop - 56;
        }
    }

    const POINT leftDeep{s32LeftWindow, s32OriginY};
    const POINT leftShallow{!bBoth ? s32Right : (bTerrain != FALSE ? s32Centre : s32Centre - 3), T};
    const POINT rightDeep{s32Right, s32OriginY};
    const POINT rightShallow{!bBoth ? s32LeftWindow : (bTerrain != FALSE ? s32Centre : s32Centre + 2), T};
    if (bLeft) {
        s_vCopyPicture(pBitmap, left, leftDeep, leftShallow);
    }
    if (bRight) {
        s_vCopyPicture(pBitmap, right, rightDeep, rightShallow);
    }
    if (frame.bFishID != FALSE) {
        if (bLeft && left.window.Beam < SONAR_BEAM_COUNT) {
            S_FISHID_vDrawVerticalFishHistory(&s_sBeamInfo[left.window.Beam].FishHistory, pBitmap, &leftDeep,
                                              &leftShallow, left.window.u32LowerSample, frame.unitsDepth, TRUE);
        }
        if (bRight && right.window.Beam < SONAR_BEAM_COUNT) {
            S_FISHID_vDrawVerticalFishHistory(&s_sBeamInfo[right.window.Beam].FishHistory, pBitmap, &rightDeep,
                                              &rightShallow, right.window.u32LowerSample, frame.unitsDepth, TRUE);
        }
    }

    if (bBoth && bTerrain == FALSE) {
        const POINT pt{s32Centre - 2, s32OriginY};
        G_BOX_vDrawFilled(pBitmap, s_cEntry(32), &pt, 4, u32ScrYsize);
        const S32 s32Top = Y - hb - 1;
        s_vColumn(pBitmap, 35, s32Centre - 2, s32OriginY, s32Top);
        s_vColumn(pBitmap, 35, s32Centre + 1, s32OriginY, s32Top);
        s_vColumn(pBitmap, 131, s32Centre - 1, s32OriginY, s32Top);
        s_vColumn(pBitmap, 131, s32Centre, s32OriginY, s32Top);
    }

    const S32 Rl = static_cast<S32>(left.window.u32LowerDigits);
    const S32 Rr = static_cast<S32>(right.window.u32LowerDigits);
    const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
    char acText[48];
    {
        S32 y0 = Y + A - H + 2;
        y0 -= bCursorActive != FALSE && !bLowerPane ? 59 : H + 3;
        if (bCursorActive == FALSE || bLowerPane) {
            // The range numbers stand on Y - H + 2; a face whose ascender
            // is near its line height would put the labels on top of them,
            // so the labels keep a line below the numbers.
            y0 = std::min(y0, Y - 2 * H - 1);
        }
        const bool bRangeInLabel = bCursorActive != FALSE && s_bSideLineOn == FALSE && !bLowerPane;
        if (bLeft) {
            if (bRangeInLabel) {
                std::snprintf(acText, sizeof acText, "%d %s", Rl, Left[u32Lang]);
            } else {
                std::snprintf(acText, sizeof acText, "%s", Left[u32Lang]);
            }
            s_vText(pBitmap, pFont, s32OriginX + 4, y0, acText);
        }
        if (bRight) {
            if (bRangeInLabel) {
                std::snprintf(acText, sizeof acText, "%s %d", Right[u32Lang], Rr);
            } else {
                std::snprintf(acText, sizeof acText, "%s", Right[u32Lang]);
            }
            s_vText(pBitmap, pFont, s32Right - s_s32Width(pFont, acText) - 2, y0, acText);
        }
    }

    if (bCursorActive == FALSE || bLowerPane) {
        const S32 y1 = Y - H + 2;
        const S32 x0 = static_cast<U16>(s32OriginX + 1);
        auto number = [&](S32 x, S32 value, bool bCentred) {
            std::snprintf(acText, sizeof acText, "%d", value);
            s_vText(pBitmap, pFont, bCentred ? x - s_s32Width(pFont, acText) / 2 : x, y1, acText);
        };
        auto rightNumber = [&]() {
            std::snprintf(acText, sizeof acText, "%d", Rr);
            s_vText(pBitmap, pFont, s32Right + 1 - s_s32Width(pFont, acText) - 2, y1, acText);
        };
        auto sideLine = [&](S32 x, S32 value) {
            s_vColumn(pBitmap, 35, x, s32OriginY, y1 - 4);
            if (bTerrain == FALSE) {
                number(x, value, true);
            }
        };
        if (bBoth) {
            number(x0 + 2, Rl, false);
            rightNumber();
            if (s_bSideLineOn != FALSE) {
                const S32 s = static_cast<U16>(s32Right + 1 - x0) / 8;
                for (S32 k = 1; k <= 7; ++k) {
                    if (k != 4) {
                        sideLine(x0 + k * s, k < 4 ? Rl * (4 - k) / 4 : Rr * (k - 4) / 4);
                    }
                }
            }
        } else if (bLeft) {
            number(x0 + 2, Rl, false);
            if (s_bSideLineOn != FALSE) {
                const S32 s = static_cast<U16>(s32Right - x0 + 1) / 8;
                for (S32 k = 1; k <= 7; ++k) {
                    sideLine(x0 + k * s, Rl * (8 - k) / 8);
                }
            }
        } else {
            rightNumber();
            if (s_bSideLineOn != FALSE) {
                const S32 s = static_cast<U16>(s32Right - s32OriginX) / 8;
                for (S32 k = 1; k <= 7; ++k) {
                    sideLine(x0 + k * s, Rr * k / 8);
                }
            }
        }
    }

    const S32 s32BoatX = bBoth ? s32Centre - wb / 2 : (bLeft ? s32Right - wb / 2 - 1 : s32OriginX - wb / 2 + 2);
    const POINT ptBoat{s32BoatX, Y - hb};
    G_ICON_vPut(pBitmap, pBoat, &ptBoat);

    T_N_HISTORY_vDrawImagingFreqency(pBitmap, static_cast<U32>(s32OriginX), static_cast<U32>(pane.s32ClipBottom),
                                     static_cast<U32>(pane.s32ClipRight), SONAR_SOURCE_SI);
    if (bOwnsCursor) {
        T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
    }
}
