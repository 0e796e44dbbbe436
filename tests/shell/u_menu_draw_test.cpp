// The control drawing routines: drawn arrows, bar fills, the action-list
// fly-out's frame and the selection arrows, by the pixels they set.
#include <gtest/gtest.h>

#include "g_icon.h"
#include "g_icons.h"
#include "guarded_canvas.h"
#include "menu_test_support.h"

namespace {

// Neither 0 nor 0xFFFF, so both black and white drawing count as ink. Drawing in this very value
// would go unseen.
constexpr COLOR kPaper = 0x0001;

// The set pixels of a canvas as a bounding box and a count.
struct Ink {
    // The start values lie outside any canvas, so the first inked pixel replaces all four. On an
    // empty canvas left stays greater than right.
    S32 left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    int count = 0;
};

// Scans only the w by h area given, so the caller has to pass sizes within the canvas.
Ink s_Ink(const test_support::GuardedCanvas &canvas, S32 w, S32 h)
{
    Ink ink;
    for (S32 y = 0; y < h; ++y) {
        for (S32 x = 0; x < w; ++x) {
            if (canvas.at(x, y) != kPaper) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
            }
        }
    }
    return ink;
}

} // namespace

TEST(MenuControlDrawing, ArrowsAreOddTrianglesEndingInOnePixel)
{
    const struct {
        U32 u32Size;
        int nPixels; // (h + 1) / 2 lines of h, h - 2, ... 1 pixels
        S32 s32TipOffset;
    } aCases[] = {{1, 1, 0}, {2, 1, 0}, {23, 144, 11}, {29, 225, 14}};
    for (const auto &c : aCases) {
        // Larger than the biggest arrow; the guards around it tell whether anything was written
        // outside.
        test_support::GuardedCanvas canvas(60, 60, kPaper);
        U_MENU_vDrawArrowRight(&canvas.bmp, POINT{10, 10}, c.u32Size, 0xFFFF);
        const Ink ink = s_Ink(canvas, 60, 60);
        EXPECT_EQ(ink.count, c.nPixels) << c.u32Size;
        // The base stands on the anchor's column and the arrow grows to the right from there.
        EXPECT_EQ(ink.left, 10);
        EXPECT_EQ(ink.right, 10 + c.s32TipOffset) << c.u32Size;
        EXPECT_TRUE(canvas.guardsIntact());
    }
    test_support::GuardedCanvas none(20, 20, kPaper);
    U_MENU_vDrawArrowUp(&none.bmp, POINT{5, 5}, 0, 0xFFFF);
    EXPECT_EQ(s_Ink(none, 20, 20).count, 0) << "a size of 0 draws nothing";
}

TEST(MenuControlDrawing, BarFillFollowsTheValueAndStopsAtTheTray)
{
    // The fill is drawn on its own row (y + 11); count its columns there.
    const struct {
        U32 u32Value;
        U32 u32Min;
        U32 u32Max;
        S32 s32Columns;
    } aCases[] = {{100, 0, 100, 126}, {50, 0, 100, 63}, {0, 0, 100, 0}, {5, 5, 5, 0}, {300, 0, 100, 126}};
    for (const auto &c : aCases) {
        M_PROGRESS_BAR_PARAMETERS p{};
        p.minValue = DB_xU32(c.u32Min);
        p.maxValue = DB_xU32(c.u32Max);
        test_support::GuardedCanvas withFill(400, 80, kPaper);
        // The second bar is drawn at its minimum and so has no fill. Whatever differs between the
        // two canvases must come from the fill, not from the frame or the tray.
        test_support::GuardedCanvas tray(400, 80, kPaper);
        U_MENU_vDrawControlProgressBar(&withFill.bmp, POINT{100, 20}, DB_xU32(c.u32Value), &p, DF_UNSIGNED32, 132, 54);
        U_MENU_vDrawControlProgressBar(&tray.bmp, POINT{100, 20}, DB_xU32(c.u32Min), &p, DF_UNSIGNED32, 132, 54);
        S32 s32Changed = 0;
        // The scan reaches past both ends of the bar, which covers columns 100 to 231, so a fill
        // that overran it would be counted too.
        for (S32 x = 90; x < 260; ++x) {
            s32Changed += withFill.at(x, 31) != tray.at(x, 31) ? 1 : 0;
        }
        // Against the empty tray, the columns the fill covers (where the fill
        // and the tray differ in colour).
        EXPECT_LE(s32Changed, c.s32Columns) << c.u32Value;
        // Columns where fill and tray happen to match are not counted, so a range is accepted: 63
        // to 126 for a full bar, 31 to 63 for half. An expected 0 has to be exactly 0.
        EXPECT_GE(s32Changed, c.s32Columns == 0 ? 0 : c.s32Columns / 2) << c.u32Value;
        EXPECT_TRUE(withFill.guardsIntact());
    }
}

TEST(MenuControlDrawing, OpenActionListFrameIsPlacedByTheRow)
{
    const TestText kA("One");
    const TestText kB("Two");
    const TestText kC("Three");
    const MENU_TEXT aChoices[] = {kA, kB, kC};
    M_ACTION_LIST_PARAMETERS p{};
    p.pActionListChoices = aChoices;
    p.numberChoices = 3;
    p.bIsActive = TRUE;
    const struct {
        S32 s32RowY;
        S32 s32Bottom;
        S32 s32Top;
    } aCases[] = {{200, 136, 254}, {20, 1, 119}};
    for (const auto &c : aCases) {
        test_support::GuardedCanvas canvas(800, 480, kPaper);
        U_MENU_vDrawControlActionList(&canvas.bmp, POINT{100, c.s32RowY}, 1, &p, 300, 54);
        const Ink ink = s_Ink(canvas, 800, 480);
        EXPECT_EQ(ink.bottom, c.s32Bottom) << c.s32RowY;
        EXPECT_EQ(ink.top, c.s32Top) << c.s32RowY;
        // The fly-out opens one column past the row's right end, 100 + 300 + 1.
        EXPECT_EQ(ink.left, 401);
        EXPECT_EQ(ink.right, 401 + 210 - 1) << "short choices: the frame is 210 wide";
    }
    // A closed list shows the action arrow at the row's right end.
    p.bIsActive = FALSE;
    test_support::GuardedCanvas closed(800, 480, kPaper);
    U_MENU_vDrawControlActionList(&closed.bmp, POINT{100, 200}, 0, &p, 300, 54);
    const Ink ink = s_Ink(closed, 800, 480);
    // The arrow ends two columns short of the row's end and stays within its last 32 columns. No
    // other ink is allowed, so a closed list draws no frame.
    EXPECT_LE(ink.right, 100 + 300 - 2 - 1);
    EXPECT_GE(ink.left, 100 + 300 - 2 - 30);
}

TEST(MenuControlDrawing, SelectionArrowsShowWhereChoicesRemain)
{
    const TestText kA("A");
    const TestText kB("B");
    const TestText kC("C");
    const MENU_TEXT aChoices[] = {kA, kB, kC};
    M_SELECTION_BOX_PARAMETERS p{};
    p.pSelectionList = aChoices;
    const struct {
        U32 u32Count;
        U8 u8Current;
        bool bLeft;
        bool bRight;
    } aCases[] = {{3, 0, false, true}, {3, 1, true, true}, {3, 2, true, false}, {1, 0, false, false}};
    for (const auto &c : aCases) {
        // The list itself stays the same; only the count decides how many of its choices exist.
        p.numberSelections = c.u32Count;
        test_support::GuardedCanvas canvas(400, 80, kPaper);
        U_MENU_vDrawControlSelectionBox(&canvas.bmp, POINT{100, 30}, c.u8Current, &p, 148, 20, 0);
        // Arrows lie left of x = 100 + 74 - 20 and right of 100 + 74 + 20.
        bool bLeft = false;
        bool bRight = false;
        for (S32 y = 20; y < 70; ++y) {
            for (S32 x = 0; x < 400; ++x) {
                if (canvas.at(x, y) == kPaper) {
                    continue;
                }
                // The limits 150 and 200 lie a little outside the gap between the arrows. The
                // one-letter choice is drawn around column 174, between them, and is not taken for
                // an arrow.
                bLeft = bLeft || x < 150;
                bRight = bRight || x > 200;
            }
        }
        EXPECT_EQ(bLeft, c.bLeft) << c.u32Count << "/" << int(c.u8Current);
        EXPECT_EQ(bRight, c.bRight) << c.u32Count << "/" << int(c.u8Current);
    }
}
