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

#include "color.h"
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

namespace {

struct SIDE_BEAM_COPY {
    SONAR_WINDOW window;
    U32 u32Index;
};

COLOR s_cEntry(U32 u32Entry) { return COLOR_colorEntry(u32Entry); }

void s_vColumn(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y0, S32 y1)
{
    if (y1 < y0) {
        return;
    }
    const POINT a{x, y0};
    const POINT b{x, y1};
    G_LINE_vDraw(pBitmap, s_cEntry(u32Entry), &a, &b);
}

void s_vText(BITMAP *pBitmap, const FONT_DEF *pFont, S32 x, S32 y, G_TEXT text)
{
    POINT pt{x, y};
    G_STRING_vPut(pBitmap, s_cEntry(35), &pt, pFont, text);
}

S32 s_s32Width(const FONT_DEF *pFont, G_TEXT text)
{
    return static_cast<S32>(G_STRING_u32GetWidth(pFont, text));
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
        pSettings->BottomView = g_tHistInfo.SonarViewInfo.BottomView;
        pSettings->unitsDepth = g_tHistInfo.SonarViewInfo.unitsDepth;
        pSettings->bFishID = g_tHistInfo.SonarViewInfo.bFishID;
        const U32 u32Stored = psWindowSpec->currentLayer != SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY
                                  ? g_tHistInfo.db_u32SideBeamView
                              : psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW ? g_tHistInfo.db_u32SideBeamViewUpper
                                                                                  : g_tHistInfo.db_u32SideBeamViewLower;
        pSettings->u32Choice = T_N_HISTORY_u32SideBeamView(u32Stored);
    }
    pCopy->u32Index = u32Index;
    pCopy->window = T_N_HISTORY_tCopyWindow(u32Index);
    const bool bShown = bLeftHold ? s_bShowsLeft(pSettings->u32Choice) : s_bShowsRight(pSettings->u32Choice);
    if (bShown && psWindowSpec->bExpedited == FALSE) {
        g_tHistInfo.SonarViewInfo.Window[u32Index].bTriggerTotalScreenUpdate = FALSE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
    return pCopy->window.ScreenHistory.pBmp != nullptr ? TRUE : FALSE;
}

// The picture copy under the ring's mutex, from the live write position.
void s_vCopyPicture(BITMAP *pBitmap, SIDE_BEAM_COPY &copy, const POINT &deep, const POINT &shallow)
{
    SONAR_HISTORY &live = g_tHistInfo.SonarViewInfo.Window[copy.u32Index].ScreenHistory;
    L_MUTEX_LockWait(live.Resource);
    copy.window.ScreenHistory.pBmp = live.pBmp;
    copy.window.ScreenHistory.u16NextFreeColumn = live.u16NextFreeColumn;
    if (copy.window.ScreenHistory.pBmp != nullptr) {
        vCopyHistoryToBitmapGeneric(pBitmap, &copy.window, &deep, &shallow, DRAW_HISTORY_FULL);
    }
    L_MUTEX_Unlock(live.Resource);
}

// What one frame of the side view draws from: the pane's geometry, the two
// beams' windows as copied under RES_S_INFO, and the settings read once.
struct SIDE_FRAME {
    const WINDOW_LOCATION *pPane;
    bool bStacked;           // a pane of the stacked two-pane view
    bool bLowerPane;         // ... its lower pane
    BOOLEAN bCursorActive;   // "ICAC"
    const FONT_DEF *pFont;
    S32 H;                   // the font's line height and ascender, in pixels
    S32 A;
    BOOLEAN bTerrain;
    S32 s32Right;            // the picture's columns, screen x
    S32 s32OriginX;
    S32 s32LeftWindow;
    S32 s32Centre;
    S32 s32OriginY;          // its rows, screen y: bottom, top (T) and the row above it (Y)
    U32 u32ScrYsize;
    S32 T;
    S32 Y;
    const ICON *pBoat;
    S32 hb;                  // the boat's height and width, in pixels
    S32 wb;
    SIDE_SETTINGS settings;
    SIDE_BEAM_COPY left;
    SIDE_BEAM_COPY right;
    bool bLeft;              // the beams shown
    bool bRight;
    bool bBoth;
    bool bOwnsCursor;
};

// Takes the frame, rebuilds the rings that ask for it and lays the cursor
// window out. FALSE when a shown beam's ring does not exist yet: the pane
// then stays untouched.
BOOLEAN s_bSideSetUp(const WINDOW_SPECIFICATION *psWindowSpec, SIDE_FRAME *pF)
{
    SIDE_FRAME &f = *pF;
    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    f.bStacked = eLayer == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY;
    f.pPane = &psWindowSpec->drawWindow;
    const WINDOW_LOCATION &pane = *f.pPane;
    f.bLowerPane = f.bStacked && psWindowSpec->drawWindowType == SPLIT_RIGHT_WINDOW;

    f.bCursorActive = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("ICAC"), &f.bCursorActive, nullptr, nullptr);
    f.pFont = U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size14_font_def_ptr
                                                      : myriad_pro_bold_size14_font_def_ptr;
    f.H = static_cast<S32>(G_FONTS_u32GetHeight(f.pFont));
    f.A = static_cast<S32>(f.pFont->u32Ascender);

    L_MUTEX_LockWait(RES_S_INFO);
    const bool bDocked = g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON;
    if (f.bStacked) {
        g_tHistView.s_eHorizontalWindowSplit = static_cast<S32>(psWindowSpec->drawWindowType);
        T_N_HISTORY_vSetSideActivePane(static_cast<S32>(psWindowSpec->activeWindow));
    }
    f.bTerrain = g_tHistInfo.s_bTerrainMode;
    L_MUTEX_Unlock(RES_S_INFO);

    f.s32Right = pane.s32ClipRight;
    f.s32OriginX = pane.s32ClipLeft;
    if (bDocked) {
        f.s32OriginX = std::max(f.s32OriginX, static_cast<S32>(SHELL_INFO_u32XOrigin()));
    }
    BOOLEAN bReadouts = TRUE;
    (void)H_DATABASE_bFetchBoolean(FCID("SIRO"), &bReadouts, nullptr, nullptr);
    if (bReadouts == FALSE) {
        f.s32OriginX = 0;
    }
    f.s32LeftWindow = f.s32OriginX;
    f.s32Centre = (f.s32LeftWindow + f.s32Right) >> 1;
    f.s32OriginY = f.bStacked ? pane.s32ClipBottom : 0;
    f.u32ScrYsize = f.bStacked ? static_cast<U32>(pane.s32ClipTop - pane.s32ClipBottom + 1) : 480;
    f.T = f.bStacked ? pane.s32ClipTop : 479;
    f.Y = f.bStacked ? pane.s32ClipTop : 480;
    BOOLEAN bSideLines = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SSVL"), &bSideLines, nullptr, nullptr);
    g_tHistView.s_bSideLineOn = bSideLines;
    f.pBoat = &Zanto_12_360_boat_icon;
    f.hb = static_cast<S32>(G_ICON_u32GetHeight(f.pBoat));
    f.wb = static_cast<S32>(G_ICON_u32GetWidth(f.pBoat));

    const U32 u32LeftIndex = !f.bStacked ? 1 : (f.bLowerPane ? 3 : 5);
    const U32 u32RightIndex = u32LeftIndex + 1;
    f.settings = SIDE_SETTINGS{};
    f.left = SIDE_BEAM_COPY{};
    f.right = SIDE_BEAM_COPY{};
    const BOOLEAN bHaveLeft = s_bTakeBeam(psWindowSpec, true, u32LeftIndex, &f.left, &f.settings);
    const U32 u32Choice = f.settings.u32Choice;
    f.bLeft = s_bShowsLeft(u32Choice);
    f.bRight = s_bShowsRight(u32Choice);
    f.bBoth = f.bLeft && f.bRight;
    BOOLEAN bHaveRight = TRUE;
    if (f.bRight) {
        bHaveRight = s_bTakeBeam(psWindowSpec, false, u32RightIndex, &f.right, &f.settings);
    }
    if ((f.bLeft && bHaveLeft == FALSE) || (f.bRight && bHaveRight == FALSE)) {
        return FALSE;
    }
    if (psWindowSpec->bExpedited == FALSE) {
        if (f.bLeft && f.left.window.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&f.left.window, f.left.window.u32HistoryHeight, f.u32ScrYsize, f.settings.BottomView,
                               FALSE);
        }
        if (f.bRight && f.right.window.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&f.right.window, f.right.window.u32HistoryHeight, f.u32ScrYsize, f.settings.BottomView,
                               FALSE);
        }
    }

    f.bOwnsCursor = false;
    if (bCursorAppearsInThisWindow(psWindowSpec) != FALSE) {
        f.bOwnsCursor = !f.bStacked || psWindowSpec->drawWindowType == psWindowSpec->activeWindow;
        WINDOW_LOCATION cursorWindow = pane;
        cursorWindow.s32ClipLeft = f.s32LeftWindow;
        if (!f.bStacked) {
            cursorWindow.s32ClipTop = 424;
            T_N_HISTORY_vSetCursorWindow(cursorWindow);
        } else if (psWindowSpec->drawWindowType == psWindowSpec->activeWindow) {
            cursorWindow.s32ClipTop = f.bLowerPane ? pane.s32ClipTop : pane.s32ClipTop - 56;
            T_N_HISTORY_vSetCursorWindow(cursorWindow);
        }
    }
    return TRUE;
}

// The beams' pictures, their fish and the divider between two beams.
void s_vDrawSidePicture(BITMAP *pBitmap, SIDE_FRAME &f)
{
    const POINT leftDeep{f.s32LeftWindow, f.s32OriginY};
    const POINT leftShallow{!f.bBoth ? f.s32Right : (f.bTerrain != FALSE ? f.s32Centre : f.s32Centre - 3), f.T};
    const POINT rightDeep{f.s32Right, f.s32OriginY};
    const POINT rightShallow{!f.bBoth ? f.s32LeftWindow : (f.bTerrain != FALSE ? f.s32Centre : f.s32Centre + 2), f.T};
    if (f.bLeft) {
        s_vCopyPicture(pBitmap, f.left, leftDeep, leftShallow);
    }
    if (f.bRight) {
        s_vCopyPicture(pBitmap, f.right, rightDeep, rightShallow);
    }
    if (f.settings.bFishID != FALSE) {
        if (f.bLeft && f.left.window.Beam < SONAR_BEAM_COUNT) {
            S_FISHID_vDrawVerticalFishHistory(&g_tHistInfo.s_sBeamInfo[f.left.window.Beam].FishHistory, pBitmap,
                                              &leftDeep, &leftShallow, f.left.window.u32LowerSample,
                                              f.settings.unitsDepth, TRUE);
        }
        if (f.bRight && f.right.window.Beam < SONAR_BEAM_COUNT) {
            S_FISHID_vDrawVerticalFishHistory(&g_tHistInfo.s_sBeamInfo[f.right.window.Beam].FishHistory, pBitmap,
                                              &rightDeep, &rightShallow, f.right.window.u32LowerSample,
                                              f.settings.unitsDepth, TRUE);
        }
    }

    if (f.bBoth && f.bTerrain == FALSE) {
        const POINT pt{f.s32Centre - 2, f.s32OriginY};
        G_BOX_vDrawFilled(pBitmap, s_cEntry(32), &pt, 4, f.u32ScrYsize);
        const S32 s32Top = f.Y - f.hb - 1;
        s_vColumn(pBitmap, 35, f.s32Centre - 2, f.s32OriginY, s32Top);
        s_vColumn(pBitmap, 35, f.s32Centre + 1, f.s32OriginY, s32Top);
        s_vColumn(pBitmap, 131, f.s32Centre - 1, f.s32OriginY, s32Top);
        s_vColumn(pBitmap, 131, f.s32Centre, f.s32OriginY, s32Top);
    }
}

// The beams' names, with their ranges while the cursor is up.
void s_vDrawSideLabels(BITMAP *pBitmap, const SIDE_FRAME &f)
{
    const S32 Rl = static_cast<S32>(f.left.window.u32LowerDigits);
    const S32 Rr = static_cast<S32>(f.right.window.u32LowerDigits);
    const U32 u32Lang = static_cast<U32>(nCurrentLanguage());
    char acText[48];
    S32 y0 = f.Y + f.A - f.H + 2;
    y0 -= f.bCursorActive != FALSE && !f.bLowerPane ? 59 : f.H + 3;
    if (f.bCursorActive == FALSE || f.bLowerPane) {
        // The range numbers stand on Y - H + 2; a face whose ascender
        // is near its line height would put the labels on top of them,
        // so the labels keep a line below the numbers.
        y0 = std::min(y0, f.Y - 2 * f.H - 1);
    }
    const bool bRangeInLabel = f.bCursorActive != FALSE && g_tHistView.s_bSideLineOn == FALSE && !f.bLowerPane;
    // The labels are 16-bit text in a 16-bit language: the range numbers
    // join them in the same form.
    char acRange[16];
    if (f.bLeft) {
        acText[0] = acText[1] = 0;
        if (bRangeInLabel) {
            std::snprintf(acRange, sizeof acRange, "%d ", Rl);
            U_WSTRING_vAppendNarrow(acText, sizeof acText, acRange);
        }
        U_WSTRING_vAppendText(acText, sizeof acText, Left[u32Lang]);
        s_vText(pBitmap, f.pFont, f.s32OriginX + 4, y0, G_TEXT::InForm(acText));
    }
    if (f.bRight) {
        acText[0] = acText[1] = 0;
        U_WSTRING_vAppendText(acText, sizeof acText, Right[u32Lang]);
        if (bRangeInLabel) {
            std::snprintf(acRange, sizeof acRange, " %d", Rr);
            U_WSTRING_vAppendNarrow(acText, sizeof acText, acRange);
        }
        const G_TEXT label = G_TEXT::InForm(acText);
        s_vText(pBitmap, f.pFont, f.s32Right - s_s32Width(f.pFont, label) - 2, y0, label);
    }
}

// The range scale along the top: the outer ranges and, with "SSVL", the
// range lines between them. The cursor's readouts take its place in the
// upper pane while the cursor is up.
void s_vDrawSideScales(BITMAP *pBitmap, const SIDE_FRAME &f)
{
    if (f.bCursorActive != FALSE && !f.bLowerPane) {
        return;
    }
    const S32 Rl = static_cast<S32>(f.left.window.u32LowerDigits);
    const S32 Rr = static_cast<S32>(f.right.window.u32LowerDigits);
    const S32 s32Right = f.s32Right;
    char acText[48];
    const S32 y1 = f.Y - f.H + 2;
    const S32 x0 = static_cast<U16>(f.s32OriginX + 1);
    auto number = [&](S32 x, S32 value, bool bCentred) {
        std::snprintf(acText, sizeof acText, "%d", value);
        const G_STRING_IN_FORM text(acText);
        s_vText(pBitmap, f.pFont, bCentred ? x - s_s32Width(f.pFont, text.text()) / 2 : x, y1, text.text());
    };
    auto rightNumber = [&]() {
        std::snprintf(acText, sizeof acText, "%d", Rr);
        const G_STRING_IN_FORM text(acText);
        s_vText(pBitmap, f.pFont, s32Right + 1 - s_s32Width(f.pFont, text.text()) - 2, y1, text.text());
    };
    auto sideLine = [&](S32 x, S32 value) {
        s_vColumn(pBitmap, 35, x, f.s32OriginY, y1 - 4);
        if (f.bTerrain == FALSE) {
            number(x, value, true);
        }
    };
    if (f.bBoth) {
        number(x0 + 2, Rl, false);
        rightNumber();
        if (g_tHistView.s_bSideLineOn != FALSE) {
            const S32 s = static_cast<U16>(s32Right + 1 - x0) / 8;
            for (S32 k = 1; k <= 7; ++k) {
                if (k != 4) {
                    sideLine(x0 + k * s, k < 4 ? Rl * (4 - k) / 4 : Rr * (k - 4) / 4);
                }
            }
        }
    } else if (f.bLeft) {
        number(x0 + 2, Rl, false);
        if (g_tHistView.s_bSideLineOn != FALSE) {
            const S32 s = static_cast<U16>(s32Right - x0 + 1) / 8;
            for (S32 k = 1; k <= 7; ++k) {
                sideLine(x0 + k * s, Rl * (8 - k) / 8);
            }
        }
    } else {
        rightNumber();
        if (g_tHistView.s_bSideLineOn != FALSE) {
            const S32 s = static_cast<U16>(s32Right - f.s32OriginX) / 8;
            for (S32 k = 1; k <= 7; ++k) {
                sideLine(x0 + k * s, Rr * k / 8);
            }
        }
    }
}

// The boat at the top, over the beams it looks along.
void s_vDrawSideBoat(BITMAP *pBitmap, const SIDE_FRAME &f)
{
    const S32 s32BoatX = f.bBoth ? f.s32Centre - f.wb / 2
                                 : (f.bLeft ? f.s32Right - f.wb / 2 - 1 : f.s32OriginX - f.wb / 2 + 2);
    const POINT ptBoat{s32BoatX, f.Y - f.hb};
    G_ICON_vPut(pBitmap, f.pBoat, &ptBoat);
}

} // namespace

void T_N_HISTORY_vDrawVerticalScrollView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    SIDE_FRAME f{};
    if (s_bSideSetUp(psWindowSpec, &f) == FALSE) {
        return;
    }
    s_vDrawSidePicture(pBitmap, f);
    s_vDrawSideLabels(pBitmap, f);
    s_vDrawSideScales(pBitmap, f);
    s_vDrawSideBoat(pBitmap, f);
    const WINDOW_LOCATION &pane = *f.pPane;
    T_N_HISTORY_vDrawImagingFreqency(pBitmap, static_cast<U32>(f.s32OriginX), static_cast<U32>(pane.s32ClipBottom),
                                     static_cast<U32>(pane.s32ClipRight), SONAR_SOURCE_SI);
    if (f.bOwnsCursor) {
        T_N_HISTORY_vDrawSonarCursor(pBitmap, f.settings.unitsDepth);
    }
}
