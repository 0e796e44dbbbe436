// The circular flasher: the dial's sector geometry, the zoomed sample
// layout, the held-cursor steps and readout depths, the label placement, and
// whole dials compared with the reviewed pictures in png/ (8 levels per
// channel of tolerance for the antialiased text; history.cmake says how to
// regenerate them).
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "g_buffers.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_pixel.h"
#include "h_database.h"
#include "l_sema.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_flasher_view.h"
#include "t_n_history_view.h"
#include "u_wstring.h"

using namespace history_test;

namespace {

// The full-screen dial round (400, 240), the 200 kHz beam showing a bottom
// at 11 m and a fish at 5 m in a 0-20 m window.
void Dial(S32 s32CenterX = 400)
{
    FreshPictures(20.0f);
    T_N_HISTORY_vCircularFlasherSetup(TRUE);
    const S32 dx = s32CenterX - g_tHistInfo.FlasherDescriptor.CenterX;
    g_tHistInfo.FlasherDescriptor.CenterX = s32CenterX;
    for (TICKMARK &t : g_tHistInfo.FlasherDescriptor.TickMark) {
        t.Start.x += dx;
        t.Finish.x += dx;
    }
    g_tHistInfo.s_bFlasherICEOn = TRUE;
    // Another case of this program may have left a rejection set, which
    // hides the frequency.
    g_tHistInfo.s_eInterferenceRejection = 0;
    g_tHistFlasher.s_bFlasherCurorOn = FALSE;
    g_tHistFlasher.s_bFlasherZoomOn = FALSE;
    g_tHistFlasher.s_bShowCursorData = FALSE;
    g_tHistFlasher.s_u8FlasherZoomPos = 10;
    g_tHistFlasher.s_u8FlasherCursorPressed = 0;
    g_tHistFlasher.s_u8cursor_counter = 0;
    g_tHistInfo.s_fCurrentDepth = 11.0f;
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_200KHZ;
    g_aFake[BEAM_200KHZ].vSamples = Column(11.0f, 5.0f);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), U_METRES, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IBAT"), 80, P_NORMAL, D_UNKNOWN, nullptr, 0));
}

// A setting stored and its notice handled, as the history task meets it.
void Setting(const char (&acKey)[5], U32 u32Value)
{
    EXPECT_FALSE(
        H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, 0));
    Notice(acKey, u32Value);
}

COLOR Pixel(const BITMAP *p, S32 x, S32 y) { return G_PIXEL_colorGetPhysicalPixel(p, x, 479 - y); }

} // namespace

// Sector 0 is straight up and depth grows clockwise; the axis and diagonal
// pixels take the sectors a quarter and an eighth of the way round.
TEST(CircularFlasher, SectorOfEveryDirection)
{
    const struct {
        S32 dx, dy;
        U32 sector;
    } cases[] = {
        {0, 200, 0},     {200, 0, 256},    {0, -200, 512},   {-200, 0, 768},   {141, 141, 128},
        {141, -141, 384}, {-141, -141, 640}, {-141, 141, 896}, {1, 200, 1},      {-1, 200, 1023},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(T_N_HISTORY_u32FlasherSectorOfOffset(c.dx, c.dy), c.sector) << c.dx << "," << c.dy;
    }
}

// Half the dial shows a quarter of the range sample for sample; the rest is
// every third sample. The window starts at 152 for position 1 and 1536 for 10.
TEST(CircularFlasher, ZoomedSamples)
{
    std::vector<U8> wide(2048);
    for (U32 i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<U8>(i % 251);
    }
    const struct {
        U32 pos, firstOfWindow, windowIndex;
    } cases[] = {{0, 0, 0}, {1, 51, 152}, {10, 512, 1536}};
    for (const auto &c : cases) {
        U8 out[1024];
        T_N_HISTORY_vFlasherZoomSamples(wide.data(), c.pos, out);
        EXPECT_EQ(out[c.firstOfWindow], wide[c.windowIndex]) << c.pos;
        EXPECT_EQ(out[c.firstOfWindow + 511], wide[c.windowIndex + 511]) << c.pos;
        if (c.firstOfWindow > 0) {
            EXPECT_EQ(out[1], wide[3]) << c.pos;
        }
        if (c.firstOfWindow + 512 < 1024) {
            EXPECT_EQ(out[c.firstOfWindow + 512], wide[c.windowIndex + 512]) << c.pos;
            EXPECT_EQ(out[c.firstOfWindow + 513], wide[c.windowIndex + 515]) << c.pos;
        }
    }
}

// Held, the cursor steps 1 sector a frame ten times, then 10, 1, 1, 10, ...;
// it stops at 0 going up and reaches 1023 from 1015 in one fast step.
TEST(CircularFlasher, HeldCursorSteps)
{
    g_tHistFlasher.s_u16FlasherCursorPos = 500;
    g_tHistFlasher.s_u8cursor_counter = 0;
    std::vector<int> steps;
    for (int f = 0; f < 16; ++f) {
        const int before = g_tHistFlasher.s_u16FlasherCursorPos;
        T_N_HISTORY_vFlasherCursorStep(TRUE);
        steps.push_back(g_tHistFlasher.s_u16FlasherCursorPos - before);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10, 1, 1, 10, 1, 1}));

    g_tHistFlasher.s_u16FlasherCursorPos = 0;
    g_tHistFlasher.s_u8cursor_counter = 0;
    T_N_HISTORY_vFlasherCursorStep(FALSE);
    EXPECT_EQ(g_tHistFlasher.s_u16FlasherCursorPos, 0);

    g_tHistFlasher.s_u16FlasherCursorPos = 1015;
    g_tHistFlasher.s_u8cursor_counter = 10;
    T_N_HISTORY_vFlasherCursorStep(TRUE);
    EXPECT_EQ(g_tHistFlasher.s_u16FlasherCursorPos, 1023);

    g_tHistFlasher.s_u16FlasherCursorPos = 8;
    g_tHistFlasher.s_u8cursor_counter = 10;
    T_N_HISTORY_vFlasherCursorStep(FALSE);
    EXPECT_EQ(g_tHistFlasher.s_u16FlasherCursorPos, 1);
}

// Range 20 to 60: sector 511 reads 40. Zoomed at position 10 the window is
// the last quarter of the dial's sweep, drawn over the second half.
TEST(CircularFlasher, CursorDepthAndZoomedLabels)
{
    EXPECT_FLOAT_EQ(T_N_HISTORY_fFlasherCursorDepth(511, 20.0f, 60.0f, FALSE, 0), 40.0f);
    EXPECT_FLOAT_EQ(T_N_HISTORY_fFlasherCursorDepth(1023, 20.0f, 60.0f, FALSE, 0), 60.0f);
    // Position 10: window from 20 + 0.75 x 40 = 50 to 60, starting at sector 512.
    EXPECT_FLOAT_EQ(T_N_HISTORY_fFlasherCursorDepth(512, 20.0f, 60.0f, TRUE, 10), 50.0f);
    EXPECT_FLOAT_EQ(T_N_HISTORY_fFlasherCursorDepth(0, 20.0f, 60.0f, TRUE, 0), 20.0f);

    float v[20];
    T_N_HISTORY_vFlasherZoomDepthValues(20.0f, 60.0f, 10, v);
    EXPECT_FLOAT_EQ(v[0], 20.0f);
    EXPECT_FLOAT_EQ(v[10], 50.0f);
    EXPECT_FLOAT_EQ(v[19], 59.0f);
    T_N_HISTORY_vFlasherZoomDepthValues(20.0f, 60.0f, 0, v);
    EXPECT_FLOAT_EQ(v[10], 30.0f);
    EXPECT_FLOAT_EQ(v[19], 57.0f);
}

TEST(CircularFlasher, LabelJustification)
{
    const POINT at{100, 200};
    const struct {
        U32 just;
        S32 x, y;
    } cases[] = {{0, 101, 189}, {1, 81, 189}, {2, 60, 189}, {3, 60, 195}, {4, 60, 201},
                 {5, 81, 202},  {6, 102, 201}, {7, 102, 195}, {8, 81, 195}};
    for (const auto &c : cases) {
        const POINT p = T_N_HISTORY_ptJustifyLabel(at, 40, 10, c.just);
        EXPECT_EQ(p.x, c.x) << c.just;
        EXPECT_EQ(p.y, c.y) << c.just;
    }
}

TEST(CircularFlasher, FullDial)
{
    Dial();
    Screen screen(32);
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "flasher_full", 8, 300), "");
}

// The flasher's style is "Flasher Style" ("SSRF"), whatever the zoom view's
// "Zoom RTS Window" ("SZRW") shows: the same key's choices for the zoom
// view's strip leave the ring in full colour.
TEST(CircularFlasher, StyleIsTheFlasherStyleNotTheZoomStrip)
{
    Dial();
    Setting("SSRF", 0);
    Setting("SZRW", 67);
    Screen screen(32);
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    Setting("SZRW", 66);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "flasher_full", 8, 300), "");
}

TEST(CircularFlasher, ColourAScopeWithCursor)
{
    Dial();
    Setting("SSRF", 67);
    g_tHistFlasher.s_bFlasherCurorOn = TRUE;
    g_tHistFlasher.s_bShowCursorData = TRUE;
    g_tHistFlasher.s_u16FlasherCursorPos = 300;
    // Bar lengths follow the amplitude index, a / 8 as the colours do; a dark
    // background keeps the white labels readable.
    static S32 s_aIndex[256];
    for (U32 a = 0; a < 256; ++a) {
        s_aIndex[a] = static_cast<S32>(a / 8);
    }
    g_tHistInfo.StandardBeamGrayScaleTable.ps32IndexTable = s_aIndex;
    g_tHistAtomic.BackGroundColor = 0;
    Screen screen(32);
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    g_tHistInfo.StandardBeamGrayScaleTable.ps32IndexTable = nullptr;
    Setting("SSRF", 0);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "flasher_ascope_cursor", 8, 300), "");
}

// The GPS time and date in the top-left panel, made local by the zone and
// daylight saving and written in the user's formats: 12 hours with AM/PM
// and day.month.year on the full dial, 24 hours and month/day/year on the
// half dial beside a 2-D pane.
TEST(CircularFlasher, TimeAndDateInTheTopLeftPanel)
{
    const struct {
        LAYER_ID eLayer;
        S32 s32CenterX;
        S32 s32Right;    // the pane's right edge
        S32 s32Zone;     // "SLTZ", minutes
        U32 u32Dst;      // "SDST"
        U32 u32Time;     // "SITF"
        U32 u32Date;     // "SIDF"
        const char *pcPicture;
    } cases[] = {
        {SONAR_FLASHER_ICE_PRIORITY, 400, 799, -300, 1, 3, 1, "flasher_clock_full"},   // 10:45 AM 20.03.13
        {SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, 247, 495, 60, 0, 4, 0, "flasher_clock_half"}, // 15:45 03/20/13
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcPicture);
        Dial(c.s32CenterX);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1363790700, P_NORMAL, D_DATETIME, nullptr, 0));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), c.s32Zone, P_NORMAL, D_SIGNED32, nullptr, 0));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SDST"), c.u32Dst, P_NORMAL, D_UNKNOWN, nullptr, 0));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SITF"), c.u32Time, P_NORMAL, D_UNKNOWN, nullptr, 0));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), c.u32Date, P_NORMAL, D_UNKNOWN, nullptr, 0));
        Screen screen(32);
        WINDOW_SPECIFICATION spec = FullScreenSpec(c.eLayer);
        spec.drawWindow.s32ClipRight = c.s32Right;
        T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
        for (const char *pcKey : {"IDTM", "SLTZ", "SDST", "SITF", "SIDF"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(pcKey));
        }
        EXPECT_EQ(shell_test::CompareWithPng(screen.p, c.pcPicture, 8, 300), "");
    }
}

// In a Unicode language the time, its am/pm and the date are the
// language's 16-bit texts: drawn in the panel (8-bit text read as 16-bit
// would run past its end).
TEST(CircularFlasher, TimeAndDateInAUnicodeLanguage)
{
    Dial();
    shell_test::SetLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SITF"), 3, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SIDF"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0));
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    Screen without(32);
    T_N_HISTORY_vDrawCircularFlasher(without.p, &spec);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1363790700, P_NORMAL, D_DATETIME, nullptr, 0));
    Screen with(32);
    T_N_HISTORY_vDrawCircularFlasher(with.p, &spec);
    for (const char *pcKey : {"IDTM", "SITF", "SIDF", "SLNG"}) {
        H_DATABASE_vDeleteEntry(shell_test::Fcid(pcKey));
    }
    U_WSTRING_vUpdateCurrentLanguage();
    int nPanel = 0;
    int nElsewhere = 0;
    for (S32 y = 0; y < 480; ++y) {
        for (S32 x = 0; x < 800; ++x) {
            const bool bPanel = x >= 10 && x < 205 && y >= 395 && y < 475;
            (bPanel ? nPanel : nElsewhere) += Pixel(with.p, x, y) != Pixel(without.p, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(nPanel, 100) << "pixels of the top-left panel the time and date changed";
    EXPECT_EQ(nElsewhere, 0) << "pixels changed outside the panel";
}

TEST(CircularFlasher, ZoomedDial)
{
    Dial();
    g_tHistFlasher.s_bFlasherZoomOn = TRUE;
    g_tHistFlasher.s_u8FlasherZoomPos = 3;
    Screen screen(32);
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "flasher_zoomed", 8, 300), "");
}

// Sample 0 colours the pixel straight above the centre: with only the
// shallowest samples strong, the top of the ring is lit and the rest not.
TEST(CircularFlasher, ShallowestSampleAtTheTop)
{
    Dial();
    g_aFake[BEAM_200KHZ].vSamples.assign(4000, 0);
    for (U32 i = 0; i < 8; ++i) {
        g_aFake[BEAM_200KHZ].vSamples[i] = 255;
    }
    Screen screen(32);
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    const COLOR lit = Pixel(screen.p, 400, 240 + 200);
    EXPECT_NE(lit, Pixel(screen.p, 400 + 200, 240));
    EXPECT_EQ(Pixel(screen.p, 400 + 200, 240), Pixel(screen.p, 400, 240 - 200));
    EXPECT_EQ(Pixel(screen.p, 400 - 200, 240), Pixel(screen.p, 400, 240 - 200));
}

// With the ice mode off nothing is drawn; with the centre too near the edge
// for the outer ring, the ring is left out but the readouts still show.
TEST(CircularFlasher, NothingOrNoRing)
{
    Dial();
    g_tHistInfo.s_bFlasherICEOn = FALSE;
    Screen screen(32);
    Screen blank(32);
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_FLASHER_ICE_PRIORITY);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    EXPECT_EQ(std::memcmp(screen.p->pBuffer, blank.p->pBuffer, 800 * 480 * 2), 0);

    // A ring that would leave the page is not drawn: where it would lie,
    // only the dial face shows.
    Dial(100);
    T_N_HISTORY_vDrawCircularFlasher(screen.p, &spec);
    const POINT origin{0, 0};
    G_ICON_vPut(blank.p, &Ice_Flasher_Full_Background, &origin);
    EXPECT_EQ(Pixel(screen.p, 100, 240 + 200), Pixel(blank.p, 100, 240 + 200));
    EXPECT_EQ(Pixel(screen.p, 100 + 200, 240), Pixel(blank.p, 100 + 200, 240));
    EXPECT_NE(std::memcmp(screen.p->pBuffer, blank.p->pBuffer, 800 * 480 * 2), 0);
}

// The history task's keys and the renderer's frames change the flasher's key
// state from two threads. Each round the key thread switches the cursor on
// (a held key), moves it and ends it with EXIT; the frame thread meanwhile
// steps the held key as every frame does. Once EXIT is handled no frame may
// still step: the cursor is off with no held key or repeat count left, and
// it never leaves the dial's 1024 sectors.
TEST(CircularFlasher, KeysAndFramesOnTwoThreads)
{
    Dial();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), SONAR_FLASHER_ICE_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), SPLIT_FULL_WINDOW, P_NORMAL, D_UNKNOWN, nullptr, 0));
    g_tHistFlasher.s_u16FlasherCursorPos = 1000;
    std::atomic<bool> bDone{false};
    std::atomic<U32> u32OffDial{0};
    std::thread frames([&] {
        while (!bDone.load()) {
            if (T_N_HISTORY_tFlasherFrameKeys().s_u16FlasherCursorPos > 1023) {
                u32OffDial.fetch_add(1);
            }
        }
    });
    const MSG_KEY_CHANGE south = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
    const MSG_KEY_CHANGE exitKey = shell_test::Key(KEYBIT_EXIT);
    U32 u32Stale = 0;
    for (U32 i = 0; i < 2000; ++i) {
        T_N_HISTORY_vHandleKeys(&south); // the cursor comes on, held
        T_N_HISTORY_vHandleKeys(&south); // one step, repeat count 1
        T_N_HISTORY_vHandleKeys(&exitKey);
        const T_N_HISTORY_FLASHER_KEYS k = T_N_HISTORY_tFlasherKeys();
        if (k.s_bFlasherCurorOn != FALSE || k.s_u8FlasherCursorPressed != 0 || k.s_u8cursor_counter != 0) {
            ++u32Stale;
        }
        if (i % 100 == 99) {
            std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
            g_tHistFlasher.s_u16FlasherCursorPos = 1000; // back from the end of the dial
        }
    }
    bDone = true;
    frames.join();
    EXPECT_EQ(u32Stale, 0U);
    EXPECT_EQ(u32OffDial.load(), 0U);
    EXPECT_LE(T_N_HISTORY_tFlasherKeys().s_u16FlasherCursorPos, 1023);
}

// The history task sets the dial up again on each view change while the
// flasher renderer (view task) takes it for a frame: every frame's dial is
// one whole set-up, the full-screen dial's centre with its own label marks or
// the left pane's with theirs, never one with the other's marks.
TEST(CircularFlasher, DialSetUpAndFramesOnTwoThreads)
{
    S32 s32View = SONAR_FLASHER_ICE_PRIORITY;
    (void)H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
    const CIRCULAR_FLASHER_DESCRIPTOR before = g_tHistInfo.FlasherDescriptor;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), SONAR_FLASHER_ICE_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr, 0));
    T_N_HISTORY_vCircularFlasherSetup(TRUE);
    static constexpr S32 kAnchorX[10] = {400, 470, 518, 517, 473, 400, 328, 281, 282, 327};
    std::atomic<bool> bDone{false};
    std::atomic<U32> u32Frames{0};
    std::atomic<U32> u32Mixed{0};
    (void)L_SEMA_SetPending(SEMA_USER_TEST);
    ASSERT_EQ(RunAsTask([&] {
                  while (!bDone.load()) {
                      const CIRCULAR_FLASHER_DESCRIPTOR dial = T_N_HISTORY_tFlasherDial();
                      const S32 s32Shift = dial.CenterX == 400 ? 0 : 152;
                      for (U32 k = 0; k < 10; ++k) {
                          if (dial.TickMark[k].Start.x != kAnchorX[k] - s32Shift ||
                              dial.TickMark[k].Finish.x != dial.TickMark[k].Start.x) {
                              u32Mixed.fetch_add(1);
                              break;
                          }
                      }
                      u32Frames.fetch_add(1);
                  }
                  (void)L_SEMA_Signal(SEMA_USER_TEST);
              }),
              lsSUCCESS);
    for (U32 i = 0; i < 2000 || u32Frames.load() < 100; ++i) {
        const S32 v = i % 2 == 0 ? SONAR_2D_PLUS_FLASHER_ICE_PRIORITY : SONAR_FLASHER_ICE_PRIORITY;
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), v, P_NORMAL, D_UNKNOWN, nullptr, 0));
        T_N_HISTORY_vCircularFlasherSetup(TRUE);
    }
    bDone = true;
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_USER_TEST, 20000), lsSUCCESS);
    EXPECT_EQ(u32Mixed.load(), 0U);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), s32View, P_NORMAL, D_UNKNOWN, nullptr, 0));
    g_tHistInfo.FlasherDescriptor = before;
}
