// Amplitude strip and circular flasher set-up: the two A-scope styles of the
// strip beside a 2-D picture (one amplitude per screen row, redrawn on every
// ping of its beam) and the geometry of the ice flasher's dial.
#include <algorithm>

#include "color.h"
#include "g_box.h"
#include "g_line.h"
#include "h_database.h"
#include "l_mutex.h"
#include "t_n_history.h"
#include "u_view.h"

const S32 s_s32ColorAScopeLength2D[32] = {0,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,
                                          96,  104, 112, 120, 128, 136, 144, 152, 160, 168, 176,
                                          184, 192, 200, 208, 216, 224, 232, 240, 248, 256};

namespace {

constexpr U32 kRows = 480;

// Label anchors of the full-screen dial, 36 degrees apart round (400, 240).
constexpr POINT kAnchors[10] = {{400, 358}, {470, 335}, {518, 275}, {517, 189}, {473, 130},
                                {400, 107}, {328, 130}, {281, 189}, {282, 275}, {327, 335}};

// Scratch of the colour A-scope (view task only).
COLOR ColorRTSColumn[kRows];
S32 ColorRTSIndex[kRows];

void vRow(BITMAP *pBitmap, S32 x0, S32 x1, S32 y, COLOR c)
{
    if (x1 < x0) {
        return;
    }
    POINT a{x0, y};
    POINT b{x1, y};
    G_LINE_vDraw(pBitmap, c, &a, &b);
}

BOOLEAN bImagingReturnColour(void)
{
    U32 u32Palette = 0;
    H_DATABASE_bFetchU32(FCID("SSPL"), &u32Palette, nullptr, nullptr);
    return (u32Palette >= 8 && u32Palette <= 17) || (u32Palette >= 19 && u32Palette <= 22) ? TRUE : FALSE;
}

} // namespace

void vDrawMonoAScopeRTS(BITMAP *pBitmap, const U8 *pu8DirectData, U32 u32XOffset, U32 u32Width)
{
    const COLOR ret = COLOR_colorEntry(bImagingReturnColour() != FALSE ? SONAR_COLOR_HIGHLIGHT : SONAR_COLOR_BOTTOM);
    const U32 d = g_tHistInfo.s_bSelectTvgView != FALSE ? 180 : 256;
    const U32 s = (u32Width * 65536u) / d;
    POINT corner{static_cast<S32>(u32XOffset), 0};
    G_BOX_vDrawFilled(pBitmap, g_tHistAtomic.BackGroundColor, &corner, u32Width, kRows);
    const S32 left = static_cast<S32>(u32XOffset);
    // The test view's scale of 180 makes strong echoes longer than the
    // strip: they stop at its edge instead of running over the picture.
    const S32 right = left + static_cast<S32>(u32Width) - 1;
    for (U32 i = 0; i < kRows; ++i) {
        const S32 x = std::min(right, left + static_cast<S32>((pu8DirectData[i] * s) >> 16));
        if (x != left) {
            vRow(pBitmap, left, x, static_cast<S32>(kRows - 1 - i), ret);
        }
    }
}

void vDrawColorAScopeRTS(const BITMAP *pBitmap, const U8 *pu8DirectData, const U16 u16XOffset, const U16 u16Width,
                         const S8 s8Gain)
{
    BITMAP *pDest = const_cast<BITMAP *>(pBitmap);
    T_N_HISTORY_vCategorize(const_cast<U8 *>(pu8DirectData), ColorRTSColumn, ColorRTSIndex, kRows,
                            &g_tHistInfo.StandardBeamGrayScaleTable, 0, s8Gain);
    const S32 w = u16Width;
    const S32 left = u16XOffset;
    const COLOR background = g_tHistAtomic.BackGroundColor;
    for (U32 i = 0; i < kRows; ++i) {
        const S32 y = static_cast<S32>(kRows - 1 - i);
        const S32 index = std::clamp(ColorRTSIndex[i], 0, 31);
        const S32 n = (s_s32ColorAScopeLength2D[index] * w) / 256;
        if (n >= w) {
            vRow(pDest, left, left + w - 1, y, ColorRTSColumn[i]);
        } else if (n <= 0) {
            vRow(pDest, left, left + w - 1, y,
                 ColorRTSColumn[i] == 0 ? background : COLOR_colorEntry(SONAR_COLOR_HIGHLIGHT));
        } else {
            const S32 c = left + (w - n) / 2;
            vRow(pDest, c, c + n - 1, y, ColorRTSColumn[i]);
            vRow(pDest, left, c - 1, y, background);
            vRow(pDest, c + n, left + w - 1, y, background);
        }
    }
}

void T_N_HISTORY_vCircularFlasherSetup(BOOLEAN bIceMode)
{
    const BOOLEAN bFull = U_VIEW_eCurrentView() == SONAR_FLASHER_ICE_PRIORITY ? TRUE : FALSE;
    CIRCULAR_FLASHER_DESCRIPTOR f{};
    f.CenterX = bFull != FALSE ? 400 : (bIceMode != FALSE ? 247 : 236);
    f.CenterY = 240;
    f.au32CircleRadii[0] = 115;
    f.au32CircleRadii[1] = 178;
    f.au32CircleRadii[2] = 235;
    f.au8LineThickness[0] = f.au8LineThickness[1] = f.au8LineThickness[2] = 4;
    for (U32 k = 0; k < 10; ++k) {
        // In the flasher combinations the dial stands in the left pane.
        POINT p = kAnchors[k];
        if (bFull == FALSE) {
            p.x -= 152;
        }
        f.TickMark[k].Start = p;
        f.TickMark[k].Finish = p;
        f.TickMark[k].Style = MAJOR_TICK_WITH_LABEL;
        f.TickMark[k].Justification = JUST_BOTTOM_CENTER;
    }
    // The flasher renderer copies the dial with the windows, under the same lock.
    L_MUTEX_LockWait(RES_S_INFO);
    g_tHistInfo.FlasherDescriptor = f;
    L_MUTEX_Unlock(RES_S_INFO);
}
