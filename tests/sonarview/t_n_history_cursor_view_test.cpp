// The sonar cursor as the user meets it: the cross-hair and its depth drawn
// by the renderer whose picture takes the cursor (reviewed pictures in png/,
// 8 levels per channel for the antialiased text; history.cmake says how to
// regenerate them), and EXIT, which ends the cursor on the history task and
// is not left to the view-key task.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "h_database.h"
#include "key_usage.h"
#include "l_sema.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "system_state.h"
#include "t_n_history_view.h"

using namespace history_test;

namespace {

COLOR At(const BITMAP *p, S32 x, S32 y)
{
    return reinterpret_cast<const COLOR *>(p->pBuffer)[static_cast<size_t>(479 - y) * p->__u32PixelWidthOfBuffer +
                                                        static_cast<size_t>(x)];
}

bool SameScreen(const BITMAP *a, const BITMAP *b)
{
    const size_t uBytes = static_cast<size_t>(a->__u32PixelWidthOfBuffer) * 480 * sizeof(COLOR);
    return std::memcmp(a->pBuffer, b->pBuffer, uBytes) == 0;
}

} // namespace

// View 21: a white cross-hair edged in black across the whole picture, and
// the depth under it in the view's unit up and to the right of it.
TEST(SonarCursor, DrawnOverThe2DPicture)
{
    SineScene();
    g_tHistInfo.SonarViewInfo.unitsDepth = U_FEET;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    Screen screen;
    CursorOn cursor(POINT{300, 200}, 12.3f);
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    for (S32 x : {5, 150, 640}) {
        EXPECT_EQ(At(screen.p, x, 200), gCOLOR_pcolColorTable[SONAR_COLOR_HIGHLIGHT]) << x;
        EXPECT_EQ(At(screen.p, x, 199), gCOLOR_pcolColorTable[SONAR_COLOR_BOTTOM]) << x;
    }
    EXPECT_EQ(At(screen.p, 300, 20), gCOLOR_pcolColorTable[SONAR_COLOR_HIGHLIGHT]);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_cursor", 8, 200), "");
}

// View 23 with the cross-hair in the top right corner: the readout turns to
// stay inside the picture.
TEST(SonarCursor, DrawnOverTheImagingPictureInsideItsEdges)
{
    SineScene();
    g_tHistInfo.SonarViewInfo.unitsDepth = U_METRES;
    WINDOW_SPECIFICATION spec = FullScreenSpec(KEELSIGHT_VIEW_PRIORITY);
    Screen screen;
    CursorOn cursor(POINT{790, 470}, 4.0f);
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 799);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_cursor", 8, 200), "");
}

// Of two split panes only the one that takes the cursor draws it; with the
// cursor off nothing of it is drawn at all.
TEST(SonarCursor, OnlyThePaneThatTakesItAndOnlyWhileOn)
{
    SineScene();
    struct CASE {
        WINDOW_LOCATION pane;
        SPLIT_WINDOW_TYPE eActive;
        bool bDrawn;
    };
    for (const CASE &c : {CASE{{0, 479, 398, 0}, SPLIT_LEFT_WINDOW, true},
                          CASE{{0, 479, 398, 0}, SPLIT_RIGHT_WINDOW, false},
                          CASE{{401, 479, 799, 0}, SPLIT_RIGHT_WINDOW, true},
                          CASE{{401, 479, 799, 0}, SPLIT_LEFT_WINDOW, false}}) {
        WINDOW_SPECIFICATION spec{};
        spec.currentLayer = KEELSIGHT_PLUS_2D_VIEW_PRIORITY;
        spec.activeWindow = c.eActive;
        spec.drawWindowType = c.pane.s32ClipLeft == 0 ? SPLIT_LEFT_WINDOW : SPLIT_RIGHT_WINDOW;
        spec.drawWindow = c.pane;
        Screen plain;
        T_N_HISTORY_vDrawSonarSplit(plain.p, &spec);
        Screen withCursor;
        {
            CursorOn cursor(POINT{c.pane.s32ClipLeft + 100, 240}, 8.0f);
            T_N_HISTORY_vDrawSonarSplit(withCursor.p, &spec);
        }
        EXPECT_EQ(!SameScreen(plain.p, withCursor.p), c.bDrawn) << c.pane.s32ClipLeft << " " << c.eActive;
        if (c.bDrawn) {
            EXPECT_EQ(At(withCursor.p, c.pane.s32ClipLeft + 100, 100), gCOLOR_pcolColorTable[SONAR_COLOR_HIGHLIGHT]);
        }
    }
}

// The cursor takes EXIT (0x08) at a rank above the view-key task's, whose
// EXIT steps the view back: the keyboard gives a key to the head of its list
// only, so EXIT now ends the cursor and leaves the view alone. Ending it
// hands EXIT back; no other key is taken or given.
TEST(SonarCursor, ExitIsTheCursorsWhileItIsOn)
{
    SineScene();
    constexpr MBOX kKeyboard = M_KEYB;
    shell_test::Publish("TKBD", kKeyboard);
    (void)shell_test::Drain(kKeyboard);
    T_N_HISTORY_vSetCursorActive();
    ASSERT_TRUE(g_tHistAtomic.s_bCursorActive.load());
    std::vector<shell_test::RECEIVED> got = shell_test::Drain(kKeyboard);
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].eCmd, CMD_ID_REGISTER_FOR_KEYS);
    EXPECT_EQ(got[0].reg.keys, KEYBIT_EXIT);
    EXPECT_EQ(got[0].reg.mailbox, M_HISTORY);
    EXPECT_GT(got[0].reg.usage, REGISTER_EXCLUSIVE) << "the view-key task would keep EXIT";

    (void)shell_test::TakeClick(); // a click an earlier case left pending is not this key's
    const MSG_KEY_CHANGE exitKey = shell_test::Key(KEYBIT_EXIT);
    T_N_HISTORY_vHandleKeys(&exitKey);
    EXPECT_FALSE(g_tHistAtomic.s_bCursorActive.load());
    BOOLEAN bActive = TRUE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr));
    EXPECT_FALSE(bActive);
    got = shell_test::Drain(kKeyboard);
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].eCmd, CMD_ID_UNREGISTER_FOR_KEYS);
    EXPECT_EQ(got[0].unreg.keys, KEYBIT_EXIT);
    EXPECT_EQ(shell_test::TakeClick(), shell_test::CLICK_GOOD);
    shell_test::Unpublish("TKBD");
}

// "Restore Defaults" gives back the keys the task holds for what it closes,
// and only those: the keyboard drops the task's first registration of each
// key named, so releasing the cursor key for an enhance dialog that is not
// open took the view's own cursor key, and the sonar cursor was gone until
// a restart.
TEST(SonarCursor, ARestoreReleasesOnlyTheKeysOfWhatItCloses)
{
    struct CASE { const char *pcOpen; U32 u32Released; };
    const CASE aCases[] = {
        {"nothing", 0},
        {"the enhance dialog", 0xFFEF | KEYBIT_CURSOR},
        {"the flasher cursor", KEYBIT_EXIT},
    };
    const U32 u32Settle = g_u32HistoryTransducerSettleMs;
    g_u32HistoryTransducerSettleMs = 0;
    constexpr MBOX kKeyboard = M_KEYB;
    for (const CASE &c : aCases) {
        SCOPED_TRACE(c.pcOpen);
        SineScene();
        shell_test::Publish("TKBD", kKeyboard);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, 0));
        if (std::strcmp(c.pcOpen, "the enhance dialog") == 0) {
            T_N_HISTORY_vCreateDiEnhanceDialog();
        } else if (std::strcmp(c.pcOpen, "the flasher cursor") == 0) {
            g_tHistInfo.s_bFlasherICEOn = TRUE;
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), SONAR_FLASHER_ICE_PRIORITY, P_NORMAL, D_UNKNOWN,
                                                         nullptr, 0));
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), SPLIT_FULL_WINDOW, P_NORMAL, D_UNKNOWN, nullptr, 0));
            const MSG_KEY_CHANGE south = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_SOUTH);
            T_N_HISTORY_vHandleKeys(&south);
            ASSERT_TRUE(T_N_HISTORY_tFlasherKeys().s_bFlasherCurorOn);
        }
        (void)shell_test::Drain(kKeyboard);
        T_N_HISTORY_vFactoryReset();
        U32 u32Released = 0;
        for (const shell_test::RECEIVED &r : shell_test::Drain(kKeyboard)) {
            if (r.eCmd == CMD_ID_UNREGISTER_FOR_KEYS) {
                EXPECT_EQ(u32Released & r.unreg.keys, 0U) << "a key given back twice";
                u32Released |= r.unreg.keys;
            }
        }
        EXPECT_EQ(u32Released, c.u32Released);
        g_tHistInfo.s_bFlasherICEOn = FALSE;
        shell_test::Unpublish("TKBD");
    }
    g_u32HistoryTransducerSettleMs = u32Settle;
}

// The renderer (view task) sets the picture's cursor window every frame while
// the history task's cursor keys move the cross-hair within it and publish
// the column under it. Full-speed moves to the right end at the picture's
// right edge, left of the amplitude strip, in every round: a key never sees
// the drawn window half set (the pane's whole width before the strip is
// taken off), and no frame sees the cross-hair half moved.
TEST(SonarCursor, KeysAndFramesOnTwoThreads)
{
    SineScene();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), SONAR_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), SPLIT_FULL_WINDOW, P_NORMAL, D_UNKNOWN, nullptr, 0));
    const SONAR_VIEW_INFO before = g_tHistInfo.SonarViewInfo;
    g_tHistInfo.SonarViewInfo.u32RTSWidth = 66;
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_200KHZ;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    Screen screen;
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    const S32 s32Right = T_N_HISTORY_tCursor().CursorWindow.s32ClipRight;
    ASSERT_LT(s32Right, spec.drawWindow.s32ClipRight) << "the strip takes the right edge of the pane";

    std::atomic<bool> bDone{false};
    std::atomic<U32> u32Frames{0};
    (void)L_SEMA_SetPending(SEMA_USER_TEST);
    ASSERT_EQ(RunAsTask([&] {
                  while (!bDone.load()) {
                      T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
                      u32Frames.fetch_add(1);
                  }
                  (void)L_SEMA_Signal(SEMA_USER_TEST);
              }),
              lsSUCCESS);
    const MSG_KEY_CHANGE first = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_EAST);
    T_N_HISTORY_vHandleKeys(&first); // the cursor comes on in the middle
    ASSERT_TRUE(g_tHistAtomic.s_bCursorActive.load());
    U32 u32OffPicture = 0;
    U32 u32AtEdge = 0;
    for (U32 i = 0; i < 2000 || u32Frames.load() < 20; ++i) {
        // Two fast steps each way: from the middle the second one to the
        // right reaches the edge.
        MSG_KEY_CHANGE key = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, i % 4 < 2 ? CURSOR_EAST : CURSOR_WEST);
        key.count = 100;
        T_N_HISTORY_vHandleKeys(&key);
        const S32 x = T_N_HISTORY_tCursor().s_CurrentCursorPosition.x;
        u32OffPicture += x > s32Right ? 1 : 0;
        u32AtEdge += x == s32Right ? 1 : 0;
    }
    bDone = true;
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_USER_TEST, 20000), lsSUCCESS);
    EXPECT_EQ(u32OffPicture, 0U);
    EXPECT_GT(u32AtEdge, 0U);
    S32 s32Published = -1;
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICPX"), &s32Published, nullptr, nullptr));
    EXPECT_LE(s32Published, s32Right);
    const MSG_KEY_CHANGE exitKey = shell_test::Key(KEYBIT_EXIT);
    T_N_HISTORY_vHandleKeys(&exitKey);
    EXPECT_FALSE(g_tHistAtomic.s_bCursorActive.load());
    (void)shell_test::TakeClick();
    g_tHistInfo.SonarViewInfo.u32RTSWidth = before.u32RTSWidth;
    g_tHistInfo.SonarViewInfo.RTSBeam = before.RTSBeam;
}
