// The fish symbols and their depth labels: whole views drawn over synthetic
// arches whose fish lists went through the history check (so each arch ends
// as one symbol in its newest column), compared with the reviewed pictures
// in png/ (8 levels per channel for the antialiased labels; history.cmake
// says how to regenerate them), and the placement rules on a blank screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "g_bmp.h"
#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_string.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_view.h"
#include "u_fonts.h"

using namespace history_test;

namespace {

constexpr U32 kScreenEntry = 35;
constexpr COLOR kNavy = 0x0010;

// An arch: the fish passes under the boat for 39 columns, shallowest at
// its centre column.
struct ARCH {
    U32 u32Centre;
    float fMetres;
    BEAM beam;
    U8 u8Size;
};

const ARCH kArches[] = {
    {150, 4.0f, BEAM_200KHZ, 0},
    {330, 6.5f, BEAM_LOW_FREQUENCY, 1},
    {520, 3.0f, BEAM_200KHZ, 2},
    {700, 7.0f, BEAM_LOW_FREQUENCY, 2},
};

float ArchMetres(const ARCH &a, U32 c)
{
    const S32 d = static_cast<S32>(c) - static_cast<S32>(a.u32Centre);
    return d > -20 && d < 20 ? a.fMetres + 0.002f * static_cast<float>(d * d) : 0.0f;
}

// A fish as the scan reports it, passing its own criteria.
FISH_TARGET Fish(U32 u32Samples, BEAM beam, U8 u8Size)
{
    FISH_TARGET f{};
    f.u32DepthInSamples = u32Samples;
    f.u8Size = u8Size;
    f.u8Peak = 150;
    f.beam = beam;
    f.bMarkPlusThisFish = beam == BEAM_SIDE_LEFT || beam == BEAM_SIDE_RIGHT ? FALSE : TRUE;
    f.criteria = {50, 200, FALSE, 0, 1000, 100};
    return f;
}

FISH_TARGET Unlabelled(FISH_TARGET f)
{
    f.bMarkPlusThisFish = FALSE;
    return f;
}

// The fixture's rolling bottom with the arches above it, then every beam's
// fish history rebuilt with one list per picture column: a target at the
// echo's peak in every column of an arch of that beam.
void ArchScene(BOOLEAN bSmoothed)
{
    FreshPictures(20.0f);
    for (U32 c = 0; c < 820; ++c) {
        const float fDepth = 11.0f + 3.0f * std::sin(static_cast<float>(c) / 60.0f);
        float fFish = 0.0f;
        for (const ARCH &a : kArches) {
            fFish = std::max(fFish, ArchMetres(a, c));
        }
        for (BEAM b : {BEAM_LOW_FREQUENCY, BEAM_200KHZ}) {
            g_aFake[b].eStatus = ACCUMULATOR_HAD_NEW_DATA;
            g_aFake[b].vSamples = Column(fDepth, fFish);
            g_aFake[b].fDepthMetres = fDepth;
            g_aFake[b].u32SmoothedDepth = bSmoothed != FALSE ? T_N_HISTORY_u32MetresToSamples(fDepth) : 0;
            T_N_HISTORY_vAddColumns(1, b, 0);
        }
    }
    for (BEAM b : {BEAM_LOW_FREQUENCY, BEAM_200KHZ}) {
        S_FISHID_vInitialiseHistory(&g_tHistInfo.s_sBeamInfo[b].FishHistory);
        for (U32 c = 0; c < 820; ++c) {
            FISH_TARGET_LIST list{};
            for (const ARCH &a : kArches) {
                if (a.beam == b && ArchMetres(a, c) > 0.0f) {
                    // The fixture's echo is 12 samples long; its middle is the peak.
                    list.target[list.u8NumberOfTargets++] =
                        Fish(T_N_HISTORY_u32MetresToSamples(ArchMetres(a, c)) + 6, b, a.u8Size);
                }
            }
            S_FISHID_vAddFishTargetListToHistory(&g_tHistInfo.s_sBeamInfo[b].FishHistory, &list);
        }
    }
    g_tHistInfo.SonarViewInfo.bFishID = TRUE;
    g_tHistInfo.SonarViewInfo.unitsDepth = U_METRES;
}

// A history whose newest column is index u16Newest, with the given fish
// u16Back columns back (drawn whole, away from the picture's newest edge)
// and every other column empty.
void OneColumn(FISH_TARGET_HISTORY *pHistory, U16 u16Newest, U16 u16Back, std::initializer_list<FISH_TARGET> fish)
{
    S_FISHID_vInitialiseHistory(pHistory);
    pHistory->u16IndexToMostRecentTargets = u16Newest;
    FISH_TARGET_LIST &col = pHistory->Items[(u16Newest + 820 - u16Back) % 820];
    for (const FISH_TARGET &f : fish) {
        col.target[col.u8NumberOfTargets++] = f;
    }
}

// Columns (x) whose pixels differ from the screen's background anywhere.
std::vector<S32> TouchedColumns(const BITMAP *p)
{
    std::vector<S32> x;
    const auto *px = reinterpret_cast<const U16 *>(p->pBuffer);
    const COLOR bg = gCOLOR_pcolColorTable[kScreenEntry];
    for (S32 c = 0; c < 800; ++c) {
        for (S32 r = 0; r < 480; ++r) {
            if (px[r * static_cast<S32>(p->__u32PixelWidthOfBuffer) + c] != bg) {
                x.push_back(c);
                break;
            }
        }
    }
    return x;
}

BOOLEAN SameScreens(const BITMAP *a, const BITMAP *b)
{
    return std::memcmp(a->pBuffer, b->pBuffer, a->__u32PixelWidthOfBuffer * a->__u32PixelHeightOfBuffer * 2) == 0
               ? TRUE
               : FALSE;
}

} // namespace

// The full-screen 2-D view with "Fish Mark +" on: each arch becomes one
// symbol of its beam and size at the arch's newest column, with its depth.
TEST(FishSymbols, FullScreen2DView)
{
    ArchScene(FALSE);
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "fish_2d_full", 8, 200), "");
}

// The zoom view locked to the bottom: the zoomed pane shows 4 m above and
// 2 m below each column's bottom, the fish at their height above it.
TEST(FishSymbols, BottomLockZoom)
{
    ArchScene(TRUE);
    SONAR_WINDOW &zoom = g_tHistInfo.SonarViewInfo.Window[1];
    LayOutWindow(1, BEAM_BLENDED_2D, 15.0f);
    g_tHistInfo.s_sBeamInfo[BEAM_BLENDED_2D].pMain = &g_tHistInfo.SonarViewInfo.Window[0];
    g_tHistInfo.s_sBeamInfo[BEAM_BLENDED_2D].pZoom = &zoom;
    g_tHistInfo.SonarViewInfo.bBottomLockZoom = TRUE;
    zoom.u32UpperSample = T_N_HISTORY_u32MetresToSamples(8.0f);
    zoom.u32LowerSample = T_N_HISTORY_u32MetresToSamples(2.0f);
    zoom.u32UpperDigits = 8;
    zoom.u32LowerDigits = 2;
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
    zoom.bTriggerTotalScreenUpdate = TRUE;
    g_tHistInfo.s_u32UnZoomedWidth = 300;
    g_tHistInfo.s_u32SonarZoomRtsWidth = 0;
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_ZOOM_VIEW_PRIORITY);
    T_N_HISTORY_vDrawZoomSonar(screen.p, &spec);
    g_tHistInfo.SonarViewInfo.bBottomLockZoom = FALSE;
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "fish_zoom_bottom_lock", 8, 400), "");
}

// The side-looking strips: the left beam's depth grows leftwards from the
// boat, the right beam's rightwards, the newest column on the top row;
// every size, or with the broad-flank transducer each column's first fish
// as a medium symbol.
TEST(FishSymbols, VerticalStrips)
{
    static FISH_TARGET_HISTORY left;
    static FISH_TARGET_HISTORY right;
    S_FISHID_vInitialiseHistory(&left);
    S_FISHID_vInitialiseHistory(&right);
    const U32 u32Lower = T_N_HISTORY_u32MetresToSamples(30.0f);
    for (U32 c = 0; c < 400; ++c) {
        FISH_TARGET_LIST l{};
        FISH_TARGET_LIST r{};
        if (c % 60 == 0) {
            l.target[l.u8NumberOfTargets++] = Fish(u32Lower * (c % 360 + 40) / 420, BEAM_SIDE_LEFT, (c / 60) % 3);
            l.target[l.u8NumberOfTargets++] = Fish(u32Lower * (c % 200 + 20) / 420, BEAM_SIDE_LEFT, 2);
            r.target[r.u8NumberOfTargets++] = Fish(u32Lower * ((c + 120) % 360 + 40) / 420, BEAM_SIDE_RIGHT, (c / 60) % 3);
        }
        S_FISHID_vAddFishTargetListToHistory(&left, &l);
        S_FISHID_vAddFishTargetListToHistory(&right, &r);
    }
    for (BOOLEAN bBroadflank : {FALSE, TRUE}) {
        Screen screen;
        G_BMP_vSet(screen.p, kNavy); // behind the white symbols
        const POINT leftDeep{0, 0};
        const POINT leftShallow{396, 423};
        const POINT rightDeep{799, 0};
        const POINT rightShallow{402, 423};
        S_FISHID_vDrawVerticalFishHistory(&left, screen.p, &leftDeep, &leftShallow, u32Lower, U_METRES, bBroadflank);
        S_FISHID_vDrawVerticalFishHistory(&right, screen.p, &rightDeep, &rightShallow, u32Lower, U_METRES, bBroadflank);
        EXPECT_EQ(shell_test::CompareWithPng(screen.p, bBroadflank != FALSE ? "fish_vertical_broadflank" : "fish_vertical",
                                             8, 0),
                  "");
    }
}

// The label shows one decimal below 9.95 in the display unit and none from
// there: 159 samples are 9.92 ft, 160 are 9.96 ft. Symbol and label sit
// where the column and the depth put them.
TEST(FishSymbols, DepthLabelRoundsAtNineNinetyFive)
{
    g_u32SpeedOfSoundInWater = 1463;
    struct CASE {
        U32 u32Samples;
        const char *pcLabel;
    };
    for (const CASE &c : {CASE{159, "9.9"}, CASE{160, "10"}}) {
        static FISH_TARGET_HISTORY history;
        OneColumn(&history, 5, 20, {Fish(c.u32Samples, BEAM_200KHZ, 1)});
        Screen drawn;
        // 0-319 samples over rows 479..0: the fish lies in the middle, on
        // column 500.
        S_FISHID_vDrawStandardFishHistory(drawn.p, &history, 100, 520, 0, 479, 0, 320, U_FEET, 0xFFFF, FALSE);

        Screen expected;
        const S32 y = 479 + 1 - static_cast<S32>(c.u32Samples) * 480 / 320;
        const S32 h = static_cast<S32>(G_ICON_u32GetHeight(&Medfish_icon));
        const POINT icon{500 - static_cast<S32>(G_ICON_u32GetWidth(&Medfish_icon)) / 2, y + 1};
        G_ICON_vPut(expected.p, &Medfish_icon, &icon);
        const FONT_DEF *pFont = myriad_pro_bold_size14_font_def_ptr;
        const S32 w = static_cast<S32>(G_STRING_u32GetWidthNarrow(pFont, c.pcLabel));
        const POINT box{500 - w / 2 - 4, y + h + 1};
        G_BOX_vDrawFilledAlpha(expected.p, 0x3A08, &box, static_cast<U32>(w + 5), 23 - G_FONTS_u32GetAscenderHeight(pFont),
                               0x33);
        POINT text{500 - w / 2 - 1, y + h + 4};
        G_STRING_vPutNarrow(expected.p, 0xFFFF, &text, pFont, c.pcLabel);
        EXPECT_TRUE(SameScreens(drawn.p, expected.p)) << c.pcLabel;
    }
}

// What is not drawn: ignored fish, beam 4's fish, fish on or outside the
// displayed range; and a side-beam fish carries no label.
TEST(FishSymbols, SkippedFishLeaveTheScreen)
{
    FISH_TARGET ignored = Fish(100, BEAM_200KHZ, 2);
    ignored.bIgnoreThisFish = TRUE;
    struct CASE {
        FISH_TARGET f;
        const char *pcWhat;
    };
    for (const CASE &c : {CASE{ignored, "ignored"}, CASE{Fish(100, BEAM_DOWN_IMAGING, 2), "beam 4"},
                          CASE{Fish(40, BEAM_200KHZ, 2), "on the upper edge"},
                          CASE{Fish(300, BEAM_200KHZ, 2), "on the lower edge"}}) {
        static FISH_TARGET_HISTORY history;
        OneColumn(&history, 0, 20, {c.f});
        Screen screen;
        S_FISHID_vDrawStandardFishHistory(screen.p, &history, 0, 799, 0, 479, 40, 300, U_METRES, 0xFFFF, FALSE);
        EXPECT_TRUE(TouchedColumns(screen.p).empty()) << c.pcWhat;
    }
    static FISH_TARGET_HISTORY side;
    OneColumn(&side, 0, 20, {Fish(100, BEAM_SIDE_LEFT, 0)});
    Screen screen;
    S_FISHID_vDrawStandardFishHistory(screen.p, &side, 0, 400, 0, 479, 0, 300, U_METRES, 0xFFFF, FALSE);
    const std::vector<S32> x = TouchedColumns(screen.p);
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(x.back() - x.front() + 1, static_cast<S32>(G_ICON_u32GetWidth(&fish_scl_icon))) << "a label widens it";
}

// The walk goes back from the newest column across the ring's wrap (index 2
// back to 800, 22 columns), one screen column per history column towards
// the oldest, and touches nothing outside the columns given or the caller's
// clip.
TEST(FishSymbols, WalkWrapsAndStaysInItsColumns)
{
    static FISH_TARGET_HISTORY history;
    OneColumn(&history, 2, 22, {Unlabelled(Fish(150, BEAM_200KHZ, 2))});
    const S32 h = static_cast<S32>(G_ICON_u32GetWidth(&Lrgfish_icon)) / 2;
    const S32 r = static_cast<S32>(G_ICON_u32GetWidth(&Lrgfish_icon)) - h - 1;
    struct CASE {
        S32 s32Oldest, s32Newest;  // the walk
        S32 s32ClipLeft;           // the caller's own clip
        S32 s32First, s32Last;     // columns expected touched; none when equal
    };
    for (const CASE &c : {CASE{0, 600, 0, 578 - h, 578 + r},   // newest on the right
                          CASE{600, 10, 0, 32 - h, 32 + r},    // newest on the left
                          CASE{0, 600, 570, 570, 578 + r},     // the caller's clip holds
                          CASE{578, 600, 0, 578, 578 + r},     // cut at the oldest column
                          CASE{0, 21, 0, 0, 0}}) {             // too few columns to reach it
        Screen screen;
        screen.p->s32ClipLeft = c.s32ClipLeft;
        S_FISHID_vDrawStandardFishHistory(screen.p, &history, c.s32Oldest, c.s32Newest, 0, 479, 0, 300, U_METRES,
                                          0xFFFF, FALSE);
        const std::vector<S32> x = TouchedColumns(screen.p);
        if (c.s32First == c.s32Last) {
            EXPECT_TRUE(x.empty()) << c.s32Newest;
            continue;
        }
        ASSERT_FALSE(x.empty()) << c.s32Newest;
        EXPECT_EQ(x.front(), c.s32First) << c.s32Oldest << ".." << c.s32Newest << " clip " << c.s32ClipLeft;
        EXPECT_EQ(x.back(), c.s32Last) << c.s32Oldest << ".." << c.s32Newest << " clip " << c.s32ClipLeft;
    }
}

// A slanted picture drops one row per column: the same fish four columns
// back is drawn four rows lower than in an upright one.
TEST(FishSymbols, SlantedPictureDropsARowPerColumn)
{
    static FISH_TARGET_HISTORY history;
    OneColumn(&history, 4, 4, {Unlabelled(Fish(150, BEAM_LOW_FREQUENCY, 0))});
    Screen upright;
    Screen slanted;
    S_FISHID_vDrawStandardFishHistory(upright.p, &history, 0, 600, 0, 479, 0, 300, U_METRES, 0xFFFF, FALSE);
    S_FISHID_vDrawStandardFishHistory(slanted.p, &history, 0, 600, 0, 479, 0, 300, U_METRES, 0xFFFF, TRUE);
    // Move the upright picture down by four rows (the buffer is stored top
    // row first) and compare.
    auto *pu = reinterpret_cast<U16 *>(upright.p->pBuffer);
    const U32 stride = upright.p->__u32PixelWidthOfBuffer;
    std::memmove(pu + 4 * stride, pu, (480 - 4) * stride * 2);
    EXPECT_TRUE(SameScreens(upright.p, slanted.p));
}
