// Pictures of the menu layers over a plain view, compared with the reviewed
// PNGs (menu_png.h says how to regenerate them), and the scroll tab rule.
#include "menu_test_support.h"

#include <cstdio>

#include "g_icon.h"
#include "g_icons.h"
#include "guarded_canvas.h"
#include "lang_text.h"
#include "menu_png.h"
#include "u_wstring.h"

namespace {

constexpr COLOR kView = 0x1926; // a dark sea-blue stand-in for the view underneath

const TestText kViewsTab("Views");
const TestText kAlarmTab("Alarms");
const TestText kAccTab("Accessories");
const TestText kGain("Gain");
const TestText kRange("Range");
const TestText kColours("Colours");
const TestText kReset("Reset Defaults");
const TestText kSonarSetup("Sonar Setup");
const TestText kPalette("Palette");
const TestText kWaterType("Water Type");
const TestText kLanguage("Language");
const TestText kMark("Mark");
const TestText kZoom("Zoom");
const TestText kFresh("Fresh");
const TestText kSalt("Salt");
const TestText kAuto("Auto");
const TestText kEnglish("English");
const TestText kPercent("%");
const TestText kTransducer("Connected Transducer");
const TestText kLongChoice("200/455 kHz with 455/800 kHz DI");
const TestText kDrawOff("Off");
const MENU_TEXT aTransducers[] = {kDrawOff, kLongChoice};
const U32 aTransducerValues[] = {0, 1};
const MENU_TEXT aWater[] = {kFresh, kSalt};
const MENU_TEXT aLanguage[] = {kEnglish};
const MENU_TEXT aPalette[] = {kPalette};
const MENU_TEXT aSubNames[] = {kSonarSetup};
const U32 aWaterValues[] = {0, 1};
const U32 aLanguageValues[] = {0};
const MENU_LIMITS kPercentLimits[] = {{U_NONE, 0.0F, 100.0F, 1.0F}};
const MENU_LIMITS kRangeLimits[] = {{U_NONE, 0.0F, 300.0F, 5.0F}};

} // namespace

class MenuDrawTest : public MenuTest {
protected:
    // From no menu: the main menu, then its line nLine (0 the first) entered.
    void OpenLineOfMainMenu(int nLine)
    {
        Key(0x04); // express menu
        Key(0x04); // main menu
        for (int i = 0; i < nLine; ++i) {
            Cursor(CURSOR_SOUTH);
        }
        PassGuard();
        Cursor(CURSOR_EAST);
        Release();
    }
    void SetUp() override
    {
        MenuTest::SetUp();
        MakeU32(FCID("SGAN"), 65);
        MakeU32(FCID("SRNG"), 0);
        MakeU32(FCID("SSWA"), 1);
        MakeU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, D_UNKNOWN);
        MakeU32(FCID("CUSR"), M_ADVANCED);
        U_MENU_bRegisterTab(kViewsTab, SELECT_VIEWS_TAB_PRIORITY, &ViewTab_icon, M_BASIC);
        U_MENU_bRegisterTab(kAlarmTab, ALARM_TAB_PRIORITY, &Alarm_icon, M_ADVANCED);
        U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC);
        U_MENU_bRegisterTab(kAccTab, ACCESSORY_TAB_PRIORITY, &acc_icon, M_BASIC);
        U_MENU_bRegisterMainSliderMenu(kGain, kSetupTab, MENU_PRIORITY_1, FCID("SGAN"), kPercentLimits, nullptr,
                                       nullptr, kPercent, M_BASIC);
        U_MENU_bRegisterMainSelectorMenu(kWaterType, kSetupTab, MENU_PRIORITY_2, FCID("SSWA"), 2, aWater,
                                         aWaterValues, M_BASIC);
        U_MENU_bRegisterMainSubMenu(kColours, kSetupTab, MENU_PRIORITY_3, aSubNames, aSubNames, nullptr, 1, M_BASIC);
        U_MENU_bRegisterMainActionMenu(kReset, kSetupTab, MENU_PRIORITY_4, NoAction, TRUE, M_BASIC);
        U_MENU_bRegisterSubMenuSliderMenu(kRange, kSonarSetup, nullptr, MENU_PRIORITY_1, FCID("SRNG"), kRangeLimits,
                                          kAuto, nullptr, nullptr, M_BASIC);
        U_MENU_bRegisterSubMenuActionMenu(kPalette, kSonarSetup, nullptr, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC);
        U_MENU_bRegisterHotSliderMenu(kGain, nullptr, MENU_PRIORITY_1, FCID("SGAN"), kPercentLimits, nullptr,
                                      nullptr, kPercent, M_BASIC, SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        U_MENU_bRegisterHotActionMenu(kMark, nullptr, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC,
                                      SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        U_MENU_bRegisterHotActionMenu(kZoom, nullptr, MENU_PRIORITY_3, NoAction, FALSE, M_BASIC,
                                      SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        Drain();
    }

    void Check(void (*pfnLayer)(BITMAP *, WINDOW_SPECIFICATION *), const char *pcName,
               void (*pfnOver)(BITMAP *, WINDOW_SPECIFICATION *) = nullptr)
    {
        test_support::GuardedCanvas canvas(800, 480, kView);
        pfnLayer(&canvas.bmp, nullptr);
        if (pfnOver != nullptr) {
            pfnOver(&canvas.bmp, nullptr);
        }
        EXPECT_TRUE(canvas.guardsIntact());
        EXPECT_EQ(MenuPictureMismatch(canvas.bmp, pcName), "");
    }
};

TEST_F(MenuDrawTest, MainMenuWithTabs)
{
    Key(0x04); // express menu
    Key(0x04); // main menu
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    Cursor(CURSOR_SOUTH);
    Check(T_MENU_vDrawMainMenuLayer, "main_menu");
    // The panel: at least the tab bar, centred, the rows from y = 385 down.
    EXPECT_GE(g_tMenu.minMenuWidth, 185U + 3U * 54U);
    EXPECT_EQ(g_tMenu.activeItemAnchor.y, 385);
    EXPECT_EQ(g_tMenu.activeItemAnchor.x, std::max(T_MENU_s32FindLeftMenuAnchor(), 0));
}

// A choice text as wide as the panel's own rule allows: in the row it is drawn
// in the face the rule measured it in, and in the highlighted row's selector
// in the selector's face, so neither runs out of the panel.
TEST_F(MenuDrawTest, ALongValueStaysInsideThePanel)
{
    MakeU32(FCID("SSTS"), 1);
    U_MENU_bRegisterMainSelectorMenu(kTransducer, kSetupTab, MENU_PRIORITY_5, FCID("SSTS"), 2, aTransducers,
                                     aTransducerValues, M_BASIC);
    Drain();
    Key(0x04);
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    struct STEP {
        U32 u32South; // rows down from the tab bar
        const char *pcPicture;
    };
    for (const STEP &step : {STEP{1, "main_menu_long_value"}, STEP{4, "main_menu_long_selector"}}) {
        SCOPED_TRACE(step.pcPicture);
        for (U32 i = 0; i < step.u32South; ++i) {
            Cursor(CURSOR_SOUTH);
            Release();
        }
        test_support::GuardedCanvas canvas(800, 480, kView);
        T_MENU_vDrawMainMenuLayer(&canvas.bmp, nullptr);
        EXPECT_TRUE(canvas.guardsIntact());
        const S32 x0 = std::max(T_MENU_s32FindLeftMenuAnchor(), 0);
        const S32 x1 = x0 + 1 + static_cast<S32>(g_tMenu.minMenuWidth);
        int nOutside = 0;
        for (S32 y = 0; y < 480; ++y) {
            for (S32 x = 0; x < 800; ++x) {
                nOutside += (x < x0 || x > x1) && canvas.at(x, y) != kView;
            }
        }
        EXPECT_EQ(nOutside, 0) << "pixels drawn outside the panel " << x0 << ".." << x1;
        EXPECT_EQ(MenuPictureMismatch(canvas.bmp, step.pcPicture), "");
    }
}

TEST_F(MenuDrawTest, MainMenuTabRowFocused)
{
    Key(0x04);
    Key(0x04);
    Check(T_MENU_vDrawMainMenuLayer, "main_menu_tab_row");
}

TEST_F(MenuDrawTest, ExpressMenu)
{
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_MENU);
    Check(T_MENU_vDrawHotMenuLayer, "express_menu");
    EXPECT_GE(g_tMenu.minMenuWidth, 378U);
    EXPECT_EQ(g_tMenu.activeItemAnchor.y, 425) << "first row without a title band";
}

// The rows of the last created waypoint and the last saved route show the
// item's own name right of its large icon, never the line's title under it.
TEST_F(MenuDrawTest, ExpressMenuNavigationRowsShowNameAndIcon)
{
    const TestText kWaypoint("Waypoint");
    const TestText kRoute("Route");
    const TestText kEdit("Edit");
    const MENU_TEXT aChoices[] = {kEdit};
    const MENU_FUNCTION aActions[] = {NoAction};
    const BOOLEAN aConfirm[] = {FALSE};
    U_MENU_bRegisterHotActionListMenu(kWaypoint, nullptr, MENU_PRIORITY_4, aChoices, aActions, 1, M_BASIC,
                                      SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, FCID("CLWC"), aConfirm);
    U_MENU_bRegisterHotActionListMenu(kRoute, &route_icon, MENU_PRIORITY_5, aChoices, aActions, 1, M_BASIC,
                                      SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW, FCID("CLRT"), aConfirm);
    Drain();
    // The menu's own copies of the items (no store behind this test: the
    // keys are absent, so the copies are kept as set).
    std::snprintf(g_tMenu.lastCreatedWaypoint.acName, sizeof g_tMenu.lastCreatedWaypoint.acName, "WP012");
    g_tMenu.lastCreatedWaypoint.u8Icon = 3; // a fish
    std::snprintf(g_tMenu.lastSavedRoute.acName, sizeof g_tMenu.lastSavedRoute.acName, "HOME RUN");
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_MENU);
    const char *pcName = nullptr;
    const ICON *pIcon = nullptr;
    ASSERT_TRUE(T_MENU_bNavName(FCID("CLWC"), &pcName, &pIcon));
    EXPECT_STREQ(pcName, "WP012");
    EXPECT_EQ(pIcon, g_NAV_Icons_Large[3]);
    Check(T_MENU_vDrawHotMenuLayer, "express_menu_nav_rows");
}

// The line of the travelled route is titled with the route's name whether
// it is highlighted or not: in the list it looks like a plain line that
// carries that name as its title, never like one titled "Reverse".
TEST_F(MenuDrawTest, ExpressMenuRouteLineShowsTheRoutesName)
{
    const TestText kReverse("Reverse");
    const TestText kHomeRun("HOME RUN");
    U_MENU_bRegisterHotActionMenu(kHomeRun, &route_icon, MENU_PRIORITY_4, NoAction, FALSE, M_BASIC,
                                  SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    U_MENU_bRegisterHotActionMenu(kReverse, &route_icon, MENU_CURRENT_ACTIVE_ROUTE, NoAction, FALSE, M_BASIC,
                                  SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    Drain();
    // The menu's copy of the route (no store behind this test: "CCRT" is
    // absent, so the copy is kept as set).
    std::snprintf(g_tMenu.activeRoute.acName, sizeof g_tMenu.activeRoute.acName, "HOME RUN");
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_MENU);
    S32 s32Plain = -1;
    S32 s32Route = -1;
    for (S32 i = 0; i < g_tMenu.numActiveMenuItems; ++i) {
        const MENU_ITEM *pItem = g_tMenu.activeMenuList[i];
        s32Plain = pItem->priority == MENU_PRIORITY_4 ? i : s32Plain;
        s32Route = pItem->priority == MENU_CURRENT_ACTIVE_ROUTE ? i : s32Route;
    }
    ASSERT_GE(s32Plain, 0);
    ASSERT_GE(s32Route, 0);
    ASSERT_NE(g_tMenu.activeMenuItemIndex, s32Route) << "the route's line must be drawn as a plain row";
    ASSERT_NE(g_tMenu.activeMenuItemIndex, s32Plain);

    test_support::GuardedCanvas canvas(800, 480, kView);
    T_MENU_vDrawHotMenuLayer(&canvas.bmp, nullptr);
    ASSERT_TRUE(canvas.guardsIntact());
    // Each row from one pixel above its lower edge (the separator, which the
    // last row leaves out) to its top, across the screen.
    const S32 yPlain = 425 - 54 * s32Plain;
    const S32 yRoute = 425 - 54 * s32Route;
    S32 nDiffer = 0;
    for (S32 dy = 1; dy < 54; ++dy) {
        for (S32 x = 0; x < 800; ++x) {
            nDiffer += canvas.at(x, yPlain + dy) != canvas.at(x, yRoute + dy) ? 1 : 0;
        }
    }
    EXPECT_EQ(nDiffer, 0) << "pixels of the route's line that differ from a line titled with its name";
}

TEST_F(MenuDrawTest, ExpressMenuWhileAValueChanges)
{
    Key(0x04);
    PassGuard();
    Cursor(CURSOR_EAST);
    ASSERT_FALSE(g_tMenu.bShowMenuList);
    test_support::GuardedCanvas list(800, 480, kView);
    g_tMenu.bShowMenuList = TRUE;
    T_MENU_vDrawHotMenuLayer(&list.bmp, nullptr); // stores the row's corner
    g_tMenu.bShowMenuList = FALSE;
    Check(T_MENU_vDrawHotMenuLayer, "express_menu_compact");
}

TEST_F(MenuDrawTest, SubMenu)
{
    OpenLineOfMainMenu(3);
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_SUB_MENU);
    Check(T_MENU_vDrawSubMenuLayer, "sub_menu");
    // Two lines right of no data boxes: 410 wide, left edge at 194.
    EXPECT_EQ(g_tMenu.minMenuWidth, 410U);
    EXPECT_EQ(g_tMenu.activeItemAnchor.x, 194);
    EXPECT_EQ(g_tMenu.activeItemAnchor.y, 386);
}

// The DODID configuration and its spectra open at the screen's left edge,
// beside the picture their sliders tune, at both levels of the main menu.
TEST_F(MenuDrawTest, DodidMenusOpenAtTheLeftEdge)
{
    const TestText kHighStart("High Start Frequency");
    const TestText kKHz("kHz");
    const MENU_LIMITS kBand[] = {{U_NONE, 185.0F, 225.0F, 1.0F}};
    const MENU_TEXT aConfig[] = {DODID_Configuration};
    const MENU_TEXT aSpectrum[] = {Sonar_2D_DODID_Frequency_Spectrum};
    MakeU32(FCID("SCHL"), 191);
    U_MENU_bRegisterMainSubMenu(DODID_Configuration, kSetupTab, MENU_PRIORITY_5, aConfig, aConfig, nullptr, 1,
                                M_BASIC);
    U_MENU_bRegisterSubMenuSubMenu(Sonar_2D_DODID_Frequency_Spectrum, DODID_Configuration, nullptr, MENU_PRIORITY_1,
                                   aSpectrum, aSpectrum, nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuSliderMenu(kHighStart, Sonar_2D_DODID_Frequency_Spectrum, nullptr, MENU_PRIORITY_1,
                                      FCID("SCHL"), kBand, nullptr, nullptr, kKHz, M_BASIC);
    Drain();
    Key(0x04);
    Key(0x04);
    for (int i = 0; i < 5; ++i) {
        Cursor(CURSOR_SOUTH);
    }
    struct LEVEL {
        ACTIVE_MENU eMenu;
        const char *pcPicture;
    };
    for (const LEVEL &level : {LEVEL{MAIN_SUB_MENU, "dodid_configuration"}, LEVEL{MAIN_SUB_MENU_1, "dodid_spectrum"}}) {
        SCOPED_TRACE(level.pcPicture);
        PassGuard();
        Cursor(CURSOR_EAST);
        Release();
        ASSERT_EQ(g_tMenu.activeMenu, level.eMenu);
        Check(T_MENU_vDrawSubMenuLayer, level.pcPicture);
        EXPECT_EQ(g_tMenu.activeItemAnchor.x, 0);
    }
}

// Slider lines with the degree sign after their numbers, in English and in
// Korean, whose texts (titles, values, limits, suffix) are 16-bit: the
// highlighted line with its bar and limits, the other with its value only.
// Whether the value right-aligned in the canvas rows [yLow, yHigh] (upward)
// and the columns [xLeft, xRight] ends in a mark high in its line, as the
// degree sign does: the last column with the value's colour has none of it
// in the lower half of the value's ink, where a digit's last column reaches
// ("0", "5").
bool EndsInAHighMark(const test_support::GuardedCanvas &canvas, S32 xLeft, S32 xRight, S32 yLow, S32 yHigh)
{
    const COLOR ink = gCOLOR_pcolColorTable[241];
    S32 xLast = -1;
    S32 yInkLow = yHigh + 1;
    S32 yInkHigh = yLow - 1;
    for (S32 x = xLeft; x <= xRight; ++x) {
        for (S32 y = yLow; y <= yHigh; ++y) {
            if (canvas.at(x, y) == ink) {
                xLast = x;
                yInkLow = std::min(yInkLow, y);
                yInkHigh = std::max(yInkHigh, y);
            }
        }
    }
    if (xLast < 0) {
        return false;
    }
    for (S32 y = yInkLow; y <= (yInkLow + yInkHigh) / 2; ++y) {
        if (canvas.at(xLast, y) == ink) {
            return false;
        }
    }
    return true;
}

struct SliderCase {
    U32 u32Language;
    const char *pcPicture;
};

class SliderLineTest : public MenuDrawTest, public ::testing::WithParamInterface<SliderCase> {
protected:
    void TearDown() override
    {
        MakeU32(FCID("SLNG"), LANGUAGE_ENGLISH);
        U_WSTRING_vUpdateCurrentLanguage();
        MenuDrawTest::TearDown();
    }
};

TEST_P(SliderLineTest, CarriesItsUnitInTheLanguagesForm)
{
    const MENU_LIMITS kRotation[] = {{U_NONE, 0.0F, 89.0F, 1.0F}};
    const MENU_LIMITS kOffset[] = {{U_NONE, -10.0F, 10.0F, 0.5F}};
    const MENU_TEXT aSetup[] = {::Setup};
    MakeU32(FCID("SLNG"), GetParam().u32Language);
    U_WSTRING_vUpdateCurrentLanguage();
    MakeFloat(FCID("SNGA"), 0.0F);
    MakeFloat(FCID("SCAT"), -1.5F);
    U_MENU_bRegisterMainSubMenu(::Setup, kSetupTab, MENU_PRIORITY_5, aSetup, aSetup, nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuSliderMenu(Trolling_Grid_Rotation, ::Setup, nullptr, MENU_PRIORITY_1, FCID("SNGA"),
                                      kRotation, nullptr, nullptr, Degree_Suffix, M_BASIC);
    U_MENU_bRegisterSubMenuSliderMenu(Temp_Offset, ::Setup, nullptr, MENU_PRIORITY_2, FCID("SCAT"), kOffset, nullptr,
                                      nullptr, Degree_Suffix, M_BASIC);
    Drain();
    OpenLineOfMainMenu(5);
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_SUB_MENU);
    Check(T_MENU_vDrawSubMenuLayer, GetParam().pcPicture);
    // The picture's tolerance would pass a value without its degree sign.
    test_support::GuardedCanvas canvas(800, 480, kView);
    T_MENU_vDrawSubMenuLayer(&canvas.bmp, nullptr);
    const S32 xRight = g_tMenu.activeItemAnchor.x + static_cast<S32>(g_tMenu.minMenuWidth) - 4;
    for (S32 s32Row = 0; s32Row < 2; ++s32Row) {
        const S32 yBottom = g_tMenu.activeItemAnchor.y - 54 * s32Row;
        EXPECT_TRUE(EndsInAHighMark(canvas, xRight - 100, xRight, yBottom + 4, yBottom + 50)) << "row " << s32Row;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SliderLineTest,
                         ::testing::Values(SliderCase{LANGUAGE_ENGLISH, "slider_lines"},
                                           SliderCase{LANGUAGE_KOREAN, "slider_lines_korean"}),
                         [](const ::testing::TestParamInfo<SliderCase> &info) {
                             return std::string(info.param.pcPicture);
                         });

TEST_F(MenuDrawTest, ExpressSubMenuHeaderShowsItsViewFamily)
{
    // An express line that opens a sub-menu, titled as the view families are.
    U_MENU_bRegisterHotSubMenuWithNoArrow(View_Sonar, nullptr, MENU_PRIORITY_4, aSubNames, aSubNames, nullptr, 1,
                                          M_BASIC, SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    Drain();
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_MENU);
    for (int i = 0; i < 3; ++i) {
        Cursor(CURSOR_SOUTH);
    }
    PassGuard();
    Cursor(CURSOR_EAST);
    Release();
    ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_SUB_MENU);
    Check(T_MENU_vDrawSubMenuLayer, "express_sub_menu");
}

TEST_F(MenuDrawTest, QuickMenu)
{
    U_MENU_bRegisterQuickSelectorMenu(kLanguage, MENU_SET_LANGUAGE, FCID("SLNG"), 1, aLanguage, aLanguageValues,
                                      M_BASIC);
    U_MENU_bRegisterQuickSelectorMenu(kWaterType, MENU_PRIORITY_5, FCID("SSWA"), 2, aWater, aWaterValues, M_BASIC);
    Drain();
    T_MENU_vActivateQuickMenu();
    Cursor(CURSOR_SOUTH);
    Check(T_MENU_vDrawQuickMenuLayer, "quick_menu");
    EXPECT_EQ(g_tMenu.minMenuWidth, 418U);
}

// An information menu longer than its seven rows scrolls with the highlight,
// south to its last line and north back to its first, and never grows past
// its rows: every highlighted row stays inside the panel on the screen.
TEST_F(MenuDrawTest, InformationMenuOfNineLinesScrolls)
{
    const TestText kInfo("GoTo Menu");
    const TestText aLines[] = {TestText("Line 1"), TestText("Line 2"), TestText("Line 3"),
                               TestText("Line 4"), TestText("Line 5"), TestText("Line 6"),
                               TestText("Line 7"), TestText("Line 8"), TestText("Line 9")};
    constexpr S32 kLines = sizeof aLines / sizeof aLines[0];
    U_MENU_bRegisterInfoMenu(kInfo);
    MENU_TEXT apActive[kLines] = {};
    for (S32 i = 0; i < kLines; ++i) {
        U_MENU_bRegisterInfoActionMenu(aLines[i], kInfo, static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + i), NoAction,
                                       FALSE, M_BASIC);
        apActive[i] = aLines[i];
    }
    U_MENU_ActivateInfoMenu(kInfo, apActive, kLines, FALSE, nullptr);
    Drain();
    ASSERT_EQ(g_tMenu.activeMenu, INFO_MENU);
    ASSERT_EQ(g_tMenu.numActiveMenuItems, kLines);

    // The rows drawn and where the highlighted one stands.
    auto Drawn = [&](S32 s32Expected) {
        test_support::GuardedCanvas canvas(800, 480, kView);
        T_MENU_vDrawSubMenuLayer(&canvas.bmp, nullptr);
        EXPECT_TRUE(canvas.guardsIntact());
        EXPECT_EQ(g_tMenu.activeMenuItemIndex, s32Expected);
        EXPECT_LE(g_tMenu.bottomMenuItem - g_tMenu.topInfoMenuItem + 1, static_cast<S32>(MENU_ROWS));
        EXPECT_GE(g_tMenu.activeItemAnchor.y, 386 - 54 * (static_cast<S32>(MENU_ROWS) - 1));
        EXPECT_LE(g_tMenu.activeItemAnchor.y, 386);
    };
    for (S32 i = 1; i < kLines; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cursor(CURSOR_SOUTH), 'G');
        Drawn(i);
    }
    Check(T_MENU_vDrawSubMenuLayer, "info_menu_scrolled_down");
    for (S32 i = kLines - 2; i >= 0; --i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cursor(CURSOR_NORTH), 'G');
        Drawn(i);
    }
    Check(T_MENU_vDrawSubMenuLayer, "info_menu_scrolled_up");
}

TEST_F(MenuDrawTest, ConfirmationBox)
{
    Key(0x04);
    Key(0x04);
    for (int i = 0; i < 4; ++i) {
        Cursor(CURSOR_SOUTH);
    }
    PassGuard();
    Cursor(CURSOR_EAST);
    ASSERT_TRUE(g_tMenu.bConfirmActive);
    Check(T_MENU_vDrawMainMenuLayer, "confirm_box", T_MENU_vDrawConfirmMenuLayer);
}

TEST_F(MenuDrawTest, HiddenMenusDrawNothing)
{
    Key(0x04);
    g_tMenu.bMenuHidden = TRUE;
    test_support::GuardedCanvas canvas(800, 480, kView);
    T_MENU_vDrawHotMenuLayer(&canvas.bmp, nullptr);
    for (S32 y = 0; y < 480; y += 7) {
        for (S32 x = 0; x < 800; x += 7) {
            ASSERT_EQ(canvas.at(x, y), kView);
        }
    }
}

TEST(MenuScrollTab, IconShowsWhichRowsAreHidden)
{
    struct {
        BOOLEAN bUp;
        BOOLEAN bDown;
        const ICON *pExpected;
    } const aCases[] = {{TRUE, TRUE, &OV_Zanto_Footer_Both},
                        {TRUE, FALSE, &OV_Zanto_Footer_Up},
                        {FALSE, TRUE, &OV_Zanto_Footer_Down},
                        {FALSE, FALSE, nullptr}};
    for (const auto &c : aCases) {
        test_support::GuardedCanvas drawn(120, 30, 0);
        test_support::GuardedCanvas expected(120, 30, 0);
        T_MENU_vDrawMoreDownTab(&drawn.bmp, POINT{10, 2}, 100, c.bUp, c.bDown, FALSE, FALSE);
        if (c.pExpected != nullptr) {
            // Centred in the width and in the 24-pixel band.
            const POINT at{10 + (100 - 56) / 2, 2 + (24 - 21) / 2};
            G_ICON_vPut(&expected.bmp, c.pExpected, &at);
        }
        for (S32 y = 0; y < 30; ++y) {
            for (S32 x = 0; x < 120; ++x) {
                ASSERT_EQ(drawn.at(x, y), expected.at(x, y)) << x << "," << y;
            }
        }
    }
}
