// The start-up menus: the language check over regions and models, and what
// the start-up task files with the menu task (read back from the menu task's
// mailbox, with no menu task running).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "color.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_truetype.h"
#include "guarded_canvas.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "language.h"
#include "linuxsvc.h"
#include "menu_png.h"
#include "menu_priority.h"
#include "t_nvram.h"
#include "t_menu.h"
#include "t_menu_state.h"
#include "t_startup.h"
#include "t_startup_state.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_wstring.h"

namespace {

struct LanguageCase {
    const char *pcName;
    BOOLEAN bExists;
    U32 u32Language;
    U32 u32Region;
    BOOLEAN bDomestic;
    BOOLEAN bWrite;
    U32 u32Result;
    BOOLEAN bSaveRegion;
};

const LanguageCase s_aLanguageCases[] = {
    {"domestic, German stored: English, saved", TRUE, LANGUAGE_GERMAN, 0, TRUE, TRUE, LANGUAGE_ENGLISH, TRUE},
    {"domestic, Spanish kept, region saved", TRUE, LANGUAGE_SPANISH, 0, TRUE, FALSE, LANGUAGE_SPANISH, TRUE},
    {"Asian region, English stored: Unicode English", TRUE, LANGUAGE_ENGLISH, 1, FALSE, TRUE,
     LANGUAGE_ENGLISH_UNICODE, FALSE},
    {"Asian region, Korean kept", TRUE, LANGUAGE_KOREAN, 1, FALSE, FALSE, LANGUAGE_KOREAN, FALSE},
    {"western, Asian Mode kept", TRUE, LANGUAGE_ENGLISH_UNICODE, 0, FALSE, FALSE, LANGUAGE_ENGLISH_UNICODE, FALSE},
    {"western, Japanese stored: English", TRUE, LANGUAGE_JAPANESE, 0, FALSE, TRUE, LANGUAGE_ENGLISH, FALSE},
    {"western, Turkish kept", TRUE, LANGUAGE_TURKISH, 0, FALSE, FALSE, LANGUAGE_TURKISH, FALSE},
    {"western, past the table: English", TRUE, 40, 0, FALSE, TRUE, LANGUAGE_ENGLISH, FALSE},
    {"no language, western", FALSE, 0, 0, FALSE, TRUE, LANGUAGE_ENGLISH, FALSE},
    {"no language, Asian", FALSE, 0, 1, FALSE, TRUE, LANGUAGE_ENGLISH_UNICODE, FALSE},
    {"unknown region: saved, read as western", TRUE, LANGUAGE_KOREAN, 3, FALSE, TRUE, LANGUAGE_ENGLISH, TRUE},
};

TEST(StartupLanguage, StoredLanguageIsKeptInsideTheRegionOnly)
{
    for (const LanguageCase &c : s_aLanguageCases) {
        SCOPED_TRACE(c.pcName);
        const STARTUP_LANGUAGE_FIX fix = T_STARTUP_sFixLanguage(c.bExists, c.u32Language, c.u32Region, c.bDomestic);
        EXPECT_EQ(fix.bWrite, c.bWrite);
        EXPECT_EQ(fix.u32Language, c.u32Result);
        EXPECT_EQ(fix.bSaveRegion, c.bSaveRegion);
    }
}

// What the start-up sent to one mailbox, emptied.
std::vector<GENERIC_MESSAGE *> s_Drain(MBOX mbox)
{
    std::vector<GENERIC_MESSAGE *> out;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
        out.push_back(pMsg);
    }
    return out;
}

void s_vFree(std::vector<GENERIC_MESSAGE *> &msgs)
{
    for (GENERIC_MESSAGE *pMsg : msgs) {
        H_MEMORY_vDumpMail(pMsg);
    }
    msgs.clear();
}

std::string s_Name(MENU_TEXT pText)
{
    return pText != nullptr ? U_LANG_pcTextIn(pText, LANGUAGE_ENGLISH) : "";
}

class StartupMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        for (auto [fcid, mbox] : {std::pair{FCID("TMNU"), M_MENU}, std::pair{FCID("TVUE"), M_VIEW},
                                  std::pair{FCID("TKBD"), M_KEYB}, std::pair{FCID("TNVR"), M_NVRAM}}) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, mbox, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF));
        }
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), 573, P_NORMAL));
    }
    void TearDown() override
    {
        for (MBOX mbox : {M_MENU, M_VIEW, M_KEYB, M_NVRAM}) {
            auto msgs = s_Drain(mbox);
            s_vFree(msgs);
        }
    }

    // The quick-menu lines filed with the menu task, by English title.
    static std::vector<std::string> s_QuickLines(const std::vector<GENERIC_MESSAGE *> &msgs,
                                                 const MENU_LIMITS **ppDepth)
    {
        std::vector<std::string> lines;
        for (GENERIC_MESSAGE *pMsg : msgs) {
            if (pMsg->Cmd != CMD_ID_REGISTER_MENU_ITEM) {
                continue;
            }
            auto *pItem = reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg);
            if (pItem->splitType == SPLIT_QUICK_WINDOW) {
                lines.push_back(s_Name(pItem->descriptor.pMenuName));
                if (pItem->descriptor.menuPriority == MENU_MAX_DEPTH_TO_PING) {
                    *ppDepth = pItem->descriptor.parameters.slider.pLimits;
                }
            }
        }
        return lines;
    }
};

TEST_F(StartupMenus, QuickConfigurationHasTimeZoneLinesOnAnIceUnitOnly)
{
    const struct {
        BOOLEAN bIce;
        std::vector<std::string> lines;
    } cases[] = {
        {FALSE, {"Language", "Water Type", "Max Depth", "Connected Transducer"}},
        {TRUE,
         {"Language", "Water Type", "Max Depth", "Connected Transducer", "Local Time Zone", "Daylight Saving Time"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bIce ? "ice unit" : "open-water unit");
        EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SICE"), c.bIce, P_NORMAL));
        T_STARTUP_vStartQuickConfig();
        auto msgs = s_Drain(M_MENU);
        const MENU_LIMITS *pDepth = nullptr;
        EXPECT_EQ(s_QuickLines(msgs, &pDepth), c.lines);
        ASSERT_NE(pDepth, nullptr);
        // Feet, metres, fathoms: the quick configuration offers the deep range.
        EXPECT_EQ(pDepth[0].fMaximum, 1875.0f);
        EXPECT_EQ(pDepth[1].fMaximum, 625.0f);
        EXPECT_EQ(pDepth[2].fMaximum, 315.0f);
        EXPECT_EQ(pDepth[3].Units, U_NONE);
        s_vFree(msgs);
    }
    // A factory-fresh unit starts on fresh water: the default sits above the
    // sonar tasks' own and below a stored value.
    U32 u32Water = 9;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SSWA"), &u32Water, nullptr, nullptr));
    EXPECT_EQ(u32Water, 0u);
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SSWA"), 1, P_DEFAULT_SETTING)); // refused
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSWA"), 2, P_NORMAL));
}

// The menu task files the quick lines by priority: the language line comes
// first on the screen, water type right after it, whatever the water type's
// priority in the sonar's own menus.
TEST_F(StartupMenus, QuickConfigurationShowsTheLanguageFirst)
{
    for (const BOOLEAN bIce : {FALSE, TRUE}) {
        SCOPED_TRACE(bIce ? "ice unit" : "open-water unit");
        EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SICE"), bIce, P_NORMAL));
        (void)L_MUTEX_LockWait(RES_MENU);
        T_MENU_vInit();
        T_STARTUP_vStartQuickConfig();
        auto msgs = s_Drain(M_MENU);
        for (GENERIC_MESSAGE *pMsg : msgs) {
            T_MENU_vHandleMessage(pMsg);
        }
        std::vector<std::string> shown;
        for (const MENU_ITEM *p = g_tMenu.quickMenu.pFirstItem; p != nullptr; p = p->pNextMenu) {
            shown.push_back(s_Name(p->pMenuTitle));
        }
        (void)L_MUTEX_Unlock(RES_MENU);
        s_vFree(msgs);
        std::vector<std::string> expected = {"Language", "Water Type", "Max Depth", "Connected Transducer"};
        if (bIce) {
            expected.insert(expected.end(), {"Local Time Zone", "Daylight Saving Time"});
        }
        EXPECT_EQ(shown, expected);
    }

    // The open-water unit's panel as the user first sees it.
    ASSERT_TRUE(G_TRUETYPE_bInit());
    COLOR_vSetStandardPalette();
    EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SICE"), FALSE, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("LSTS"), 15, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
    (void)L_MUTEX_LockWait(RES_MENU);
    T_MENU_vInit();
    T_STARTUP_vStartQuickConfig();
    auto msgs = s_Drain(M_MENU);
    for (GENERIC_MESSAGE *pMsg : msgs) {
        T_MENU_vHandleMessage(pMsg);
    }
    s_vFree(msgs);
    T_MENU_vActivateQuickMenu();
    (void)L_MUTEX_Unlock(RES_MENU);
    test_support::GuardedCanvas canvas(800, 480, 0x1926);
    T_MENU_vDrawQuickMenuLayer(&canvas.bmp, nullptr);
    EXPECT_TRUE(canvas.guardsIntact());
    EXPECT_EQ(MenuPictureMismatch(canvas.bmp, "startup_quick_menu"), "");
}

// The start-up menu's highlighted line carries the arrow of a line that acts
// when chosen, at its frame's right end; the other lines carry none.
// The burn-in line is 8-bit text whatever the language: in a 16-bit language
// it is drawn widened, in a box about as wide as in English, not walked as
// 16-bit text past its end.
TEST_F(StartupMenus, BurnInLineIsDrawnWholeInEveryLanguage)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    COLOR_vSetStandardPalette();
    const SYSTEM_STATE eState = g_sStartup.eState.load();
    g_sStartup.eState.store(STATE_BURN_IN);
    S32 as32Width[2] = {};
    const U32 au32Language[2] = {LANGUAGE_ENGLISH, LANGUAGE_KOREAN};
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), au32Language[i], P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
        test_support::GuardedCanvas canvas(800, 480);
        WINDOW_SPECIFICATION spec{};
        spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
        T_STARTUP_vDrawTransducerNotDetected(&canvas.bmp, &spec);
        EXPECT_TRUE(canvas.guardsIntact());
        // The box's width on its middle row.
        S32 s32Left = 800, s32Right = -1;
        for (S32 x = 0; x < 800; ++x) {
            if (canvas.at(x, 239) != canvas.background()) {
                s32Left = std::min(s32Left, x);
                s32Right = std::max(s32Right, x);
            }
        }
        as32Width[i] = s32Right - s32Left + 1;
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
    g_sStartup.eState.store(eState);
    EXPECT_GT(as32Width[0], 200);
    EXPECT_GE(as32Width[1] * 10, as32Width[0] * 8) << "English " << as32Width[0] << " px, Korean " << as32Width[1];
}

TEST_F(StartupMenus, OnlyTheHighlightedStartUpLineCarriesTheActionArrow)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    COLOR_vSetStandardPalette();
    constexpr S32 aLineY[3] = {247, 193, 139}; // the lines' text, from the top
    constexpr S32 kArrow = 30;                  // the arrow's square
    const S32 s32Selected = g_sStartup.s32MenuLine.load();
    for (S32 line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        g_sStartup.s32MenuLine.store(line);
        test_support::GuardedCanvas canvas(800, 480);
        WINDOW_SPECIFICATION spec{};
        T_STARTUP_vDisplayStartupMenu(&canvas.bmp, &spec);
        EXPECT_TRUE(canvas.guardsIntact());
        // The box's right end: the last column of the line's band that is
        // not the screen's clear colour.
        const COLOR clear = canvas.at(799, aLineY[line]);
        S32 s32Right = 799;
        while (s32Right > 266 && canvas.at(s32Right, aLineY[line]) == clear) {
            --s32Right;
        }
        ASSERT_GT(s32Right, 266 + 2 * kArrow);
        for (S32 other = 0; other < 3; ++other) {
            // Where the arrow stands in a line: 2 pixels in from the right
            // end, on the line's frame bottom (16 under its text).
            const S32 x0 = s32Right + 1 - 2 - kArrow;
            const S32 y0 = aLineY[other] - 16;
            const COLOR fill = canvas.at(x0 - 4, aLineY[other] + 6);
            test_support::GuardedCanvas expected(kArrow, kArrow, fill);
            if (other == line) {
                const POINT at{0, 0};
                G_ICON_vPut(&expected.bmp, &OV_Zanto_Action_Arrow, &at);
            }
            // The highlighted line's three nested outlines run under the
            // square's last column and its bottom rows.
            int nDiffer = 0;
            for (S32 y = 3; y < kArrow - 2; ++y) {
                for (S32 x = 0; x < kArrow - 1; ++x) {
                    nDiffer += canvas.at(x0 + x, y0 + y) != expected.at(x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(nDiffer, 0) << "line " << other;
        }
    }
    g_sStartup.s32MenuLine.store(s32Selected);
}

TEST_F(StartupMenus, ClosingAQuickMenuThatIsNotShownDoesNothing)
{
    ASSERT_FALSE(T_STARTUP_bQuickConfigMenuDisplayed());
    T_STARTUP_vRemoveQuickConfigMenu();
    EXPECT_TRUE(s_Drain(M_MENU).empty());
    EXPECT_TRUE(s_Drain(M_VIEW).empty());
    EXPECT_TRUE(s_Drain(M_KEYB).empty());
    U32 u32 = 0;
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("SQCD"), &u32, nullptr, nullptr));
}

TEST_F(StartupMenus, ANeverConfiguredUnitRestoresItsDefaultsAndOffersTheQuickMenu)
{
    // What the keyboard task's factory reset leaves (that task is not here).
    EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SRDF"), TRUE, P_NORMAL));
    T_STARTUP_vRegisterMenus();
    auto msgs = s_Drain(M_MENU);
    std::vector<std::string> tabs;
    std::vector<std::string> setup;
    for (GENERIC_MESSAGE *pMsg : msgs) {
        if (pMsg->Cmd == CMD_ID_REGISTER_MENU_TAB) {
            tabs.push_back(s_Name(reinterpret_cast<MSG_ADD_MENU_TAB *>(pMsg)->pTabName));
        } else if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
            auto *pItem = reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg);
            if (pItem->pTabName == ::Setup) {
                setup.push_back(s_Name(pItem->descriptor.pMenuName));
            }
        }
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Views", "Alarms", "Setup", "Accessories"}));
    EXPECT_EQ(setup, (std::vector<std::string>{"Language", "Sonar"}));
    const MENU_LIMITS *pDepth = nullptr;
    EXPECT_EQ(s_QuickLines(msgs, &pDepth).size(), 4u);
    s_vFree(msgs);

    BOOLEAN b = TRUE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SQCD"), &b, nullptr, nullptr));
    EXPECT_FALSE(b);
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SSRD"), &b, nullptr, nullptr));
    EXPECT_TRUE(b);
    // The language was missing: English, and the NVRAM task is asked to save it.
    U32 u32Language = 99;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SLNG"), &u32Language, nullptr, nullptr));
    EXPECT_EQ(u32Language, static_cast<U32>(LANGUAGE_ENGLISH));
    bool bSaved = false;
    auto saves = s_Drain(M_NVRAM);
    for (GENERIC_MESSAGE *pMsg : saves) {
        bSaved |= pMsg->Cmd == CMD_ID_WRITE_TO_NVR &&
                  reinterpret_cast<MSG_NVRAM_WRITE_TO_HEADER *>(pMsg)->id == FCID("SLNG");
    }
    EXPECT_TRUE(bSaved);
    s_vFree(saves);
}

TEST_F(StartupMenus, AConfiguredUnitGetsNoQuickMenu)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), TRUE, P_NORMAL));
    T_STARTUP_vRegisterMenus();
    auto msgs = s_Drain(M_MENU);
    const MENU_LIMITS *pDepth = nullptr;
    EXPECT_TRUE(s_QuickLines(msgs, &pDepth).empty());
    s_vFree(msgs);
    BOOLEAN b = TRUE;
    EXPECT_FALSE(H_DATABASE_bFetchBoolean(FCID("SSRD"), &b, nullptr, nullptr));
}

} // namespace
