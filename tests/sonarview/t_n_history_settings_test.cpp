// The settings the history task keeps and the rules of its keys: the
// palettes, the clamps of settings-derived indexes, the ice and DODID bands,
// the cursor steps and the frequency-key cycles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "sonar_history_fixture.h"
#include "shell_test_support.h"
#include "sonar_palettes.h"
#include "system_state.h"

using namespace history_test;

namespace {

U32 Fetch(FOURCHARID fcid)
{
    U32 u32 = 0;
    (void)H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr);
    return u32;
}

} // namespace

// "SSPL" picks the palette and background; anything outside 1 to 22 is the
// first palette; the argument of the call does not matter.
TEST(Palette, FollowsTheSetting)
{
    struct CASE { U32 u32Setting; const COLOR *pcPalette; COLOR bg; };
    const CASE aCases[] = {
        {1, acSonarPalette1WhiteBG, 0xFFFF}, {8, acSonarPalette1BlackBG, 0x0000},
        {6, acSonarPaletteGrayInvWhiteBG, 0xFFFF}, {13, acSonarPaletteGrayInvBlackBG, 0x0000},
        {17, acSonarPaletteRedGreenYellow, 0x0000}, {18, acSonarPaletteBlueGreenYellowWhiteBG, 0xFFFF},
        {22, acFlasherSonarPalette3, 0x0000}, {0, acSonarPalette1WhiteBG, 0xFFFF},
        {23, acSonarPalette1WhiteBG, 0xFFFF}, {0xFFFFFFFF, acSonarPalette1WhiteBG, 0xFFFF},
    };
    for (const CASE &c : aCases) {
        FreshPictures();
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPL"), c.u32Setting, P_NORMAL));
        T_N_HISTORY_vSet2DColorTable(7);
        EXPECT_EQ(g_tHistAtomic.BackGroundColor.load(), c.bg) << c.u32Setting;
        for (U32 k = 0; k < 32; ++k) {
            EXPECT_EQ(gCOLOR_pcolColorTable[k], c.pcPalette[k]) << c.u32Setting << " entry " << k;
        }
    }
    // A white and a black palette of a pair differ only in entry 0.
    for (U32 k = 1; k < 32; ++k) {
        EXPECT_EQ(acSonarPalette3WhiteBG[k], acSonarPalette3BlackBG[k]);
    }
    EXPECT_EQ(acFlasherSonarPalette1[10], 0x07E0);
    EXPECT_EQ(acFlasherSonarPalette1[11], 0xFFE0);
    EXPECT_EQ(acFlasherSonarPalette1[31], 0xF800);
}

// "SSPL" repaints the beams' colour columns with the new background.
TEST(Settings, PaletteChangeRepaintsTheColourColumns)
{
    FreshPictures();
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPL"), 8, P_NORMAL));
    Notice("SSPL", 8);
    EXPECT_TRUE(g_tHistAtomic.bForceResample.load());
    // The history task leaves the intake's columns to the intake, which
    // blanks them on its own thread before its next column.
    EXPECT_NE(g_tHistIntake.s_aColorColumnMain[0][0], 0x0000);
    T_N_HISTORY_vAddColumns(0, 0, 0);
    EXPECT_EQ(g_tHistIntake.s_aColorColumnMain[0][0], 0x0000);
    EXPECT_EQ(g_tHistIntake.s_aColorColumnZoom[1][799], 0x0000);
    EXPECT_FALSE(g_tHistAtomic.bBlankColourColumns.load());
}

TEST(Settings, SensitivityRisesByFourOnlyWithIceAndTvg)
{
    struct CASE { U32 u32Setting; BOOLEAN bTvg, bIce; U8 u8Stored; };
    for (const CASE &c : {CASE{10, TRUE, TRUE, 14}, CASE{10, TRUE, FALSE, 10}, CASE{10, FALSE, TRUE, 10},
                          CASE{20, TRUE, TRUE, 24}, CASE{0, FALSE, FALSE, 1}, CASE{300, FALSE, FALSE, 20}}) {
        EXPECT_EQ(u8FullScreenSensitivity(c.u32Setting, c.bTvg, c.bIce), c.u8Stored) << c.u32Setting;
    }
}

// Indexes derived from settings stay inside the tables they index.
TEST(Settings, DerivedIndexesAreClamped)
{
    EXPECT_EQ(u32SideBeamChoice(7), 3U);
    EXPECT_EQ(u32SideBeamChoice(2), 2U);
    EXPECT_EQ(u8BeamSelect(5), 5);
    EXPECT_EQ(u8BeamSelect(255), 255);
    EXPECT_EQ(u8BeamSelect(9), 1);
    FreshPictures();
    Notice("SSWL", 7);
    EXPECT_EQ(g_tHistInfo.db_u32SideBeamViewLower, 3U);
    Notice("SSZL", 40);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.u32ZoomLevel, 3U);
    Notice("SSSV", 77);
    EXPECT_EQ(g_tHistInfo.s_beamSelect, 1U);
}

// A stored depth unit the pictures do not know falls back to metres instead
// of stopping the unit.
TEST(Settings, UnknownDepthUnitFallsBackToMetres)
{
    float fMetres = 0.0f;
    EXPECT_TRUE(bMinimumDepthRange(U_METRES, &fMetres));
    EXPECT_NEAR(fMetres, 2.125f, 0.001f);
    EXPECT_FALSE(bMinimumDepthRange(static_cast<UNIT_TYPE>(99), &fMetres));
    FreshPictures();
    Notice("SUDP", 99);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.unitsDepth, U_METRES);
    EXPECT_NEAR(g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference, 2.125f, 0.001f);
}

// The ice bands: a limit beyond the band's end sets both edges to that end;
// interference rejection fixes the high band.
TEST(Settings, IceBandsAndInterferenceRejection)
{
    const ICE_BAND_LIMITS k15{250, 170};
    struct CASE { BOOLEAN bLow; U32 u32Low, u32High, u32WantLow, u32WantHigh; };
    for (const CASE &c : {CASE{TRUE, 260, 200, 250, 250}, CASE{FALSE, 200, 160, 170, 170},
                          CASE{TRUE, 230, 200, 230, 230}, CASE{FALSE, 230, 200, 200, 200},
                          CASE{TRUE, 180, 220, 180, 220}}) {
        U32 u32Low = c.u32Low, u32High = c.u32High;
        vClampIceBand(&k15, c.bLow, &u32Low, &u32High);
        EXPECT_EQ(u32Low, c.u32WantLow);
        EXPECT_EQ(u32High, c.u32WantHigh);
    }
    FreshPictures();
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SCF1"), 260, P_NORMAL));
    Notice("SCF1", 260);
    EXPECT_EQ(Fetch(FCID("SCF1")), 250U);
    EXPECT_EQ(Fetch(FCID("SCF2")), 250U);
    U32 u32Low = 0, u32High = 0;
    vInterferenceRejectionBand(3, 0, &u32Low, &u32High);
    EXPECT_EQ(u32Low, 220U);
    EXPECT_EQ(u32High, 250U);
    g_tHistInfo.s_db_TransducerSelect = 27;
    g_tHistInfo.s_eInterferenceRejection = 0;
    Notice("SICR", 3);
    EXPECT_EQ(Fetch(FCID("SCHL")), 220U);
    EXPECT_EQ(Fetch(FCID("SCHU")), 250U);
    g_tHistInfo.s_eInterferenceRejection = 0;
}

// The 2-D high band is the user's setting: the notices of the cone angle and
// of the rejection step, which come at every start with the stored value,
// leave it as stored. Only a real change on an ice transducer writes the
// band of the new angle or step.
TEST(Settings, HighBandKeepsTheStoredValue)
{
    struct CASE { U32 u32Id; const char *pcKey; U32 u32Held, u32Notice, u32WantLow, u32WantHigh; };
    const CASE aCases[] = {
        {15, "SICA", 0, 0, 191, 220},  // the start's notice
        {15, "SICR", 0, 0, 191, 220},
        {15, "SICA", 0, 1, 191, 220},  // no ice transducer: no ice band
        {15, "SICR", 0, 2, 191, 220},
        {27, "SICA", 1, 1, 191, 220},  // an ice transducer's start
        {27, "SICR", 0, 0, 191, 220},
        {27, "SICA", 0, 1, 140, 200},  // a new angle: its band
        {29, "SICA", 1, 2, 180, 240},
        {27, "SICR", 0, 2, 135, 175},  // a new rejection step: its band
        {27, "SICR", 2, 0, 150, 220},  // rejection off: the angle's band again
    };
    for (const CASE &c : aCases) {
        SCOPED_TRACE(std::to_string(c.u32Id) + " " + c.pcKey + " " + std::to_string(c.u32Held) + " -> " +
                     std::to_string(c.u32Notice));
        FreshPictures();
        for (auto [pcKey, u32] : {std::pair{"SCF1", 180u}, {"SCF2", 240u}, {"SCF3", 140u}, {"SCF4", 200u},
                                  {"SCF5", 150u}, {"SCF6", 220u}, {"SCHL", 191u}, {"SCHU", 220u}}) {
            EXPECT_FALSE(H_DATABASE_bUpdateValueU32(shell_test::Fcid(pcKey), u32, P_NORMAL));
        }
        g_tHistInfo.s_db_TransducerSelect = c.u32Id;
        const bool bAngle = std::string(c.pcKey) == "SICA";
        g_tHistInfo.s_eConeAngleSelection = bAngle ? c.u32Held : 0;
        g_tHistInfo.s_eInterferenceRejection = bAngle ? 0 : c.u32Held;
        if (bAngle) {
            Notice("SICA", c.u32Notice);
        } else {
            Notice("SICR", c.u32Notice);
        }
        EXPECT_EQ(Fetch(FCID("SCHL")), c.u32WantLow);
        EXPECT_EQ(Fetch(FCID("SCHU")), c.u32WantHigh);
    }
    g_tHistInfo.s_eConeAngleSelection = 0;
    g_tHistInfo.s_eInterferenceRejection = 0;
}

// "DI Pings" takes "DI": the notice of the DI pings source leaves the value
// the user chose, whatever the depth source's cross-check would make of it.
TEST(Settings, DIPingsSourceKeepsTheUsersChoice)
{
    for (U32 u32Source : {0u, 1u}) {
        FreshPictures();
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SDDS"), 0, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SDIP"), u32Source, P_NORMAL));
        Notice("SDIP", u32Source);
        EXPECT_EQ(Fetch(FCID("SDIP")), u32Source);
        EXPECT_EQ(g_tHistInfo.s_u32DIPingsSource, u32Source);
    }
}

// A stored ice band edge beyond its band's end (as the settings file or a PC
// program may hold it) is clamped once: the notices of the clamp's own
// writes, and the stale notice of the other edge that was loaded with it,
// come back to the task's mailbox and change nothing more. Each notice is
// handled as the task's loop handles it, until the mailbox is empty.
TEST(Settings, IceBandClampSettlesOnItsOwnNotices)
{
    struct CASE { const char *pcLow, *pcHigh; U32 u32Low, u32High, u32WantLow, u32WantHigh; };
    const CASE aCases[] = {
        {"SCF1", "SCF2", 251, 240, 250, 250},               // the 15-degree band ends at 250
        {"SCF1", "SCF2", 0xFFFFFFFF, 240, 250, 250},
        {"SCF3", "SCF4", 0xFFFFFFFF, 200, 210, 210},        // 21 degrees: 210
        {"SCF5", "SCF6", 0xFFFFFFFF, 220, 240, 240},        // 15-21 degrees: 240
        {"SCF5", "SCF6", 0x80000000, 0x7FFFFFFF, 240, 240},
        {"SCF1", "SCF2", 180, 2, 180, 180},                 // the low edge's notice comes first
        {"SCF1", "SCF2", 180, 240, 180, 240},               // in order: nothing to change
    };
    for (const CASE &c : aCases) {
        SCOPED_TRACE(std::string(c.pcLow) + " " + std::to_string(c.u32Low) + " " + std::to_string(c.u32High));
        FreshPictures();
        const FOURCHARID fcidLow = shell_test::Fcid(c.pcLow), fcidHigh = shell_test::Fcid(c.pcHigh);
        for (FOURCHARID fcid : {fcidLow, fcidHigh}) {
            ASSERT_TRUE(H_DATABASE_bRegisterForDataWithConditions(fcid, M_HISTORY, TRUE, FALSE, TRUE));
        }
        // Both edges as the settings load writes them, one notice each.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcidLow, c.u32Low, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcidHigh, c.u32High, P_NORMAL));
        U32 u32Handled = 0;
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_HISTORY)) {
            if (pMsg->Cmd == CMD_ID_NEW_DATA && u32Handled < 100) {
                T_N_HISTORY_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
                ++u32Handled;
            }
            H_MEMORY_vDumpMail(pMsg);
        }
        EXPECT_LT(u32Handled, 100U) << "the clamp answers its own notices for ever";
        EXPECT_EQ(Fetch(fcidLow), c.u32WantLow);
        EXPECT_EQ(Fetch(fcidHigh), c.u32WantHigh);
        for (FOURCHARID fcid : {fcidLow, fcidHigh}) {
            H_DATABASE_vUnregisterMailbox(fcid, M_HISTORY);
        }
    }
}

// The ice mode is what the rest of the unit reads: the value's low byte, on
// when not 0. A notice of the value the task read at start is no change,
// whatever other bits it holds; only a change asks for the restart.
// The change to ice fishing registers the ice defaults of every sonar
// setting for the rest of the process: the cases run in a child started
// afresh, which prints what each asked for.
TEST(Settings, IceModeRestartsOnlyOnAChange)
{
    struct CASE { U32 u32AtStart, u32Notice; bool bRestart; };
    const CASE aCases[] = {
        {2, 2, false}, {0xFFFFFFFF, 0xFFFFFFFF, false}, {1, 1, false}, {0, 0, false},
        {0x100, 0x100, false}, // low byte 0: off, as read everywhere
        {1, 2, false},         // on, and on
        {0, 1, true},
    };
    std::string sWant;
    for (const CASE &c : aCases) {
        sWant += c.bRestart ? "R" : "-";
    }
    EXPECT_EXIT(
        {
            std::string sGot;
            for (const CASE &c : aCases) {
                FreshPictures();
                (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
                (void)H_DATABASE_bUpdateValueBoolean(FCID("CSIC"), FALSE, P_NORMAL);
                (void)H_DATABASE_bUpdateValueU32(FCID("SICE"), c.u32AtStart, P_NORMAL);
                g_tHistInfo.s_bFlasherICEOn = T_N_HISTORY_bSetting("SICE", FALSE);
                Notice("SICE", c.u32Notice);
                BOOLEAN bRestart = FALSE;
                (void)H_DATABASE_bFetchBoolean(FCID("CSIC"), &bRestart, nullptr, nullptr);
                sGot += bRestart != FALSE ? "R" : "-";
                g_tHistInfo.s_bFlasherICEOn = FALSE;
            }
            std::fprintf(stderr, "restarts [%s]\n", sGot.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "restarts \\[" + sWant + "\\]");
}

// A consumer never gets a reversed band, even where the settings store one
// (right after a transducer change).
TEST(Settings, BandsReachConsumersInOrder)
{
    U32 u32Low = 240, u32High = 180;
    vOrderedBand(&u32Low, &u32High);
    EXPECT_EQ(u32Low, 180U);
    EXPECT_EQ(u32High, 240U);
}

TEST(Settings, TransducerDefaultsOfTheHighBand)
{
    struct CASE { U32 u32Id; U32 u32Low, u32High; };
    for (const CASE &c : {CASE{15, 185, 225}, CASE{4, 180, 220}, CASE{1, 175, 225}, CASE{22, 175, 225}}) {
        FreshPictures();
        T_N_HISTORY_vWriteDodidDefaults(c.u32Id, 0, 0);
        EXPECT_EQ(Fetch(FCID("SCHL")), c.u32Low) << c.u32Id;
        EXPECT_EQ(Fetch(FCID("SCHU")), c.u32High) << c.u32Id;
    }
}

// A transducer change writes the new transducer's DODID and imaging bands;
// the transducer a factory reset writes is no change, whatever came before:
// a restored unit keeps the bands the ping task writes for it (those of a
// new unit), also when the ping task has written them first.
TEST(Settings, ARestoreKeepsTheFactoryBandsAfterATransducerChange)
{
    const U32 u32Settle = g_u32HistoryTransducerSettleMs;
    g_u32HistoryTransducerSettleMs = 0;
    FreshPictures();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, 0));
    Notice("SSTS", 15); // the start's notice
    Notice("SSTS", 18);
    EXPECT_EQ(Fetch(FCID("SC4L")), 405U) << "a change writes the transducer's DI band";
    EXPECT_EQ(Fetch(FCID("SCHL")), 180U);
    Notice("SSTS", 15);
    const struct { const char *pc; U32 u32Factory; } kFactory[] = {
        {"SC4L", 420}, {"SC4U", 520}, {"SCEL", 420}, {"SCEU", 520}, {"SCHL", 175}, {"SCHU", 225}};
    for (const auto &k : kFactory) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(k.pc), k.u32Factory, P_NORMAL, D_FREQUENCY,
                                                     nullptr, 0));
    }
    T_N_HISTORY_vFactoryReset();
    U32 u32Written = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SSTS"), &u32Written, nullptr, nullptr));
    Notice("SSTS", u32Written);
    for (const auto &k : kFactory) {
        EXPECT_EQ(Fetch(shell_test::Fcid(k.pc)), k.u32Factory) << k.pc;
    }
    g_u32HistoryTransducerSettleMs = u32Settle;
}

// The zoom keys zoom the ice flasher in every flasher view, the flasher
// beside the chart (68) too; the flasher's "Zoom Level" line ("CICZ") is
// offered in 62, 60 and 61 only.
TEST(Keys, ZoomKeysInEveryFlasherView)
{
    struct CASE { S32 s32View; SPLIT_WINDOW_TYPE eSplit; bool bKey; BOOLEAN bZoomed; };
    const CASE aCases[] = {
        {SONAR_FLASHER_ICE_PRIORITY, SPLIT_FULL_WINDOW, true, TRUE},
        {SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, SPLIT_LEFT_WINDOW, true, TRUE},
        {SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY, SPLIT_LEFT_WINDOW, true, TRUE},
        {CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, TRUE},
        {CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false, FALSE},
        {SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY, SPLIT_LEFT_WINDOW, false, TRUE},
    };
    const MSG_KEY_CHANGE zoomIn = shell_test::Key(KEYBIT_ZOOM_IN);
    const MSG_KEY_CHANGE zoomOut = shell_test::Key(KEYBIT_ZOOM_OUT);
    for (const CASE &c : aCases) {
        SCOPED_TRACE(std::to_string(c.s32View) + "/" + std::to_string(c.eSplit) + (c.bKey ? " key" : " CICZ"));
        FreshPictures();
        T_N_HISTORY_vResetFlasherState();
        g_tHistInfo.s_bFlasherICEOn = TRUE;
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = FALSE;
        g_tHistInfo.CurrentView = static_cast<LAYER_ID>(c.s32View);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), c.s32View, P_NORMAL, D_UNKNOWN, nullptr, 0));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), c.eSplit, P_NORMAL, D_UNKNOWN, nullptr, 0));
        if (c.bKey) {
            T_N_HISTORY_vHandleKeys(&zoomIn);
        } else {
            Notice("CICZ", 1);
        }
        EXPECT_EQ(T_N_HISTORY_bFlasherZoomOn(), c.bZoomed);
        if (c.bKey) {
            T_N_HISTORY_vHandleKeys(&zoomOut);
            EXPECT_EQ(T_N_HISTORY_bFlasherZoomOn(), FALSE) << "zoom out at level 0 ends the zoom";
        }
    }
    T_N_HISTORY_vResetFlasherState();
    g_tHistInfo.s_bFlasherICEOn = FALSE;
}

TEST(Keys, CursorAccelerationAndGap)
{
    struct CASE { U32 u32Count; S32 s32Step; };
    for (const CASE &c : {CASE{0, 1}, CASE{1, 1}, CASE{2, 4}, CASE{50, 100}, CASE{100, 200}, CASE{900, 200}}) {
        EXPECT_EQ(s32CursorStep(c.u32Count), c.s32Step) << c.u32Count;
    }
    EXPECT_EQ(s32SkipGap(399, 397, 401, TRUE), 401);
    EXPECT_EQ(s32SkipGap(399, 397, 401, FALSE), 397);
    EXPECT_EQ(s32SkipGap(397, 397, 401, TRUE), 397);
    EXPECT_EQ(s32SkipGap(480, 477, 481, FALSE), 477);
}

TEST(Keys, DiEnhanceDialogLimits)
{
    struct CASE { S32 s32Item, s32Min, s32Max; };
    for (const CASE &c : {CASE{1, -10, 20}, CASE{2, 1, 20}, CASE{3, 0, 3}}) {
        S32 s32Min = 0, s32Max = 0;
        ASSERT_TRUE(bDiEnhanceLimits(c.s32Item, &s32Min, &s32Max));
        EXPECT_EQ(s32Min, c.s32Min);
        EXPECT_EQ(s32Max, c.s32Max);
    }
    S32 s32Min = 0, s32Max = 0;
    EXPECT_FALSE(bDiEnhanceLimits(4, &s32Min, &s32Max));
}

// The frequency key steps through each transducer's cycle; a value outside
// the cycle starts it again.
TEST(Keys, FrequencyKeyCycles)
{
    struct CASE { U32 u32Id, u32From, u32To; };
    for (const CASE &c : {CASE{1, 12, 13}, CASE{1, 13, 16}, CASE{1, 16, 12}, CASE{1, 11, 12}, CASE{4, 11, 13},
                          CASE{5, 15, 11}, CASE{15, 13, 17}, CASE{15, 17, 13}, CASE{23, 14, 11}, CASE{19, 13, 11},
                          CASE{20, 12, 12}, CASE{21, 11, 13}, CASE{7, 14, 14}}) {
        EXPECT_EQ(u32NextDodidType(c.u32Id, c.u32From), c.u32To) << c.u32Id << " " << c.u32From;
    }
    struct BEAMS { U32 u32Id, u32From, u32Beams, u32To; };
    for (const BEAMS &c : {BEAMS{1, 0, 0x2, 1}, BEAMS{1, 1, 0x2, 5}, BEAMS{1, 5, 0x2, 0}, BEAMS{1, 5, 0x4, 5},
                           BEAMS{4, 1, 0x4, 5}, BEAMS{15, 1, 0x8, 0}, BEAMS{15, 5, 0x8, 1}, BEAMS{15, 0, 0x0, 0},
                           BEAMS{7, 1, 0xFF, 1}}) {
        EXPECT_EQ(u32NextBeamSelect(c.u32Id, c.u32From, c.u32Beams), c.u32To) << c.u32Id << " " << c.u32From;
    }
}
