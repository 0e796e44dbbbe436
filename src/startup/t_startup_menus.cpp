// The start-up task's menus: the main menu's tabs, the language and sonar
// lines of the Setup tab, the system-status view, the check that the stored
// language belongs to the unit's language region, and the quick
// configuration a factory-fresh or reset unit walks through once.
#include <atomic>
#include <iterator>

#include "g_truetype.h"
#include "shell_hooks.h"
#include "h_database.h"
#include "h_memory.h"
#include "g_icons.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "lang_text.h"
#include "language.h"
#include "linuxsvc.h"
#include "menu_priority.h"
#include "model.h"
#include "t_keyboard.h"
#include "t_menu.h"
#include "t_nvram.h"
#include "t_startup.h"
#include "tab_priority.h"
#include "u_keyboard.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_view.h"

// Writes in this file whose result is cast away ((void)): settings chosen in the first-start menus, at P_NORMAL
// or as defaults: a stronger owner is meant to win.

// The instrument readouts over the system-status view (the information task).

namespace {

// The value that the ice transducer's line of the quick configuration stands for in LSTS.
constexpr U32 kIceTransducer = 27;

// ---- Choice tables. The menu task keeps the pointers, so they live for the
// whole process.

const MENU_TEXT s_pLanguageListAll[] = {
    Startup_Lang_English,    Startup_Lang_Bulgarian,  Startup_Lang_Croatian,  Startup_Lang_Czech,
    Startup_Lang_Danish,     Startup_Lang_Dutch,      Startup_Lang_Estonian,  Startup_Lang_Finnish,
    Startup_Lang_French,     Startup_Lang_German,     Startup_Lang_Greek,     Startup_Lang_Hungarian,
    Startup_Lang_Italian,    Startup_Lang_Latvian,    Startup_Lang_Lithuanian, Startup_Lang_Norwegian,
    Startup_Lang_Polish,     Startup_Lang_Portuguese, Startup_Lang_Russian,   Startup_Lang_Spanish,
    Startup_Lang_Swedish,    Startup_Lang_Turkish,    Asian_Mode,
};
// Entry i is the value behind text i of s_pLanguageListAll, so the two tables must be reordered
// together. T_STARTUP_bLanguageInRegion searches this table too: a language taken out here is also
// replaced at the next start if it is the stored one. The last entry, behind Asian_Mode, is the
// Unicode English that heads the Asian list.
const U32 s_pLanguageNumsAll[] = {
    LANGUAGE_ENGLISH, LANGUAGE_BULGARIAN, LANGUAGE_CROATIAN,   LANGUAGE_CZECH,      LANGUAGE_DANISH,
    LANGUAGE_DUTCH,   LANGUAGE_ESTONIAN,  LANGUAGE_FINNISH,    LANGUAGE_FRENCH,     LANGUAGE_GERMAN,
    LANGUAGE_GREEK,   LANGUAGE_HUNGARIAN, LANGUAGE_ITALIAN,    LANGUAGE_LATVIAN,    LANGUAGE_LITHUANIAN,
    LANGUAGE_NORWEGIAN, LANGUAGE_POLISH,  LANGUAGE_PORTUGUESE, LANGUAGE_RUSSIAN,    LANGUAGE_SPANISH,
    LANGUAGE_SWEDISH, LANGUAGE_TURKISH,   LANGUAGE_ENGLISH_UNICODE,
};
// Catches an entry missing from one table, but not two entries swapped.
static_assert(std::size(s_pLanguageListAll) == 23 && std::size(s_pLanguageNumsAll) == 23);

const MENU_TEXT s_pLanguageListAsian[] = {
    Startup_Lang_English,           Startup_Lang_Japanese,           Startup_Lang_Korean,
    Startup_Lang_Chinese_Simplified, Startup_Lang_Chinese_Traditional, International_Mode,
};
// The last value leads out of this list: LANGUAGE_ENGLISH is not among the five that
// T_STARTUP_bLanguageInRegion accepts for the Asian region.
const U32 s_pLanguageNumsAsian[] = {
    LANGUAGE_ENGLISH_UNICODE,    LANGUAGE_JAPANESE,           LANGUAGE_KOREAN,
    LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_CHINESE_TRADITIONAL, LANGUAGE_ENGLISH,
};
static_assert(std::size(s_pLanguageListAsian) == std::size(s_pLanguageNumsAsian));

const MENU_TEXT s_pDomesticLanguageList[] = {Startup_Lang_English, Startup_Lang_Spanish};
// The same pair is written out in T_STARTUP_bLanguageInRegion for domestic units; a language added
// here must be added there, or the start-up check replaces it.
const U32 s_pDomesticLanguageNums[] = {LANGUAGE_ENGLISH, LANGUAGE_SPANISH};

const MENU_TEXT s_pOffOn[] = {Off, On};
// Also serves s_pDemoChoices, where "Visible" stands for 1.
const U32 s_au32OffOn[] = {0, 1};
const MENU_TEXT s_pDemoChoices[] = {Off, Startup_Visible};

const MENU_TEXT s_pWaterTypes[] = {Startup_Fresh, Startup_Salt_Shallow, Startup_Salt_Deep};
// Not in rising order: the shallow salt line stands for 2 and the deep one for 1. Fresh is 0, the
// default that T_STARTUP_vStartQuickConfig writes.
const U32 s_au32WaterTypes[] = {0, 2, 1};

const MENU_TEXT s_pTransducers[] = {
    Startup_Xdcr_DI_200_455, Startup_Xdcr_DI_83_200, Startup_Xdcr_DI_50_200, Startup_Xdcr_High_Wide,
    Startup_Xdcr_OV_50_200,  Startup_Xdcr_OV_83_200, Startup_Xdcr_Low,       Startup_Xdcr_Medium,
    Startup_Xdcr_High,       Startup_Xdcr_50_200,    Startup_Xdcr_Generic_83_200,
};
// Matched to the texts by position; the numbers follow no order, so a new transducer needs its
// value at the same index as its text.
const U32 s_au32Transducers[] = {15, 17, 18, 29, 4, 1, 19, 20, 21, 22, 24};
static_assert(std::size(s_pTransducers) == std::size(s_au32Transducers));
const MENU_TEXT s_pIceTransducers[] = {Startup_Xdcr_Ice, Startup_Xdcr_OV_83_200};
// The second line is also in the general list and keeps the same value there, 1.
const U32 s_au32IceTransducers[] = {kIceTransducer, 1};

const MENU_TEXT s_pTimeZones[] = {
    Startup_TZ_00, Startup_TZ_01, Startup_TZ_02, Startup_TZ_03, Startup_TZ_04, Startup_TZ_05, Startup_TZ_06,
    Startup_TZ_07, Startup_TZ_08, Startup_TZ_09, Startup_TZ_10, Startup_TZ_11, Startup_TZ_12, Startup_TZ_13,
    Startup_TZ_14, Startup_TZ_15, Startup_TZ_16, Startup_TZ_17, Startup_TZ_18, Startup_TZ_19, Startup_TZ_20,
    Startup_TZ_21, Startup_TZ_22, Startup_TZ_23, Startup_TZ_24, Startup_TZ_25, Startup_TZ_26, Startup_TZ_27,
    Startup_TZ_28, Startup_TZ_29, Startup_TZ_30, Startup_TZ_31, Startup_TZ_32, Startup_TZ_33, Startup_TZ_34,
};
// Minutes from UTC; the menu writes the bit pattern of the signed value.
const S32 s_as32TimeZoneMinutes[] = {
    -660, -600, -540, -480, -420, -360, -300, -240, -210, -180, -120, -60, 0,   60,  120, 180, 210, 240,
    270,  300,  330,  345,  360,  390,  420,  480,  540,  570,  600,  660, 690, 720, 765, 780, 840,
};
// Both counts are pinned to 35 because s_au32TimeZones below is sized with that number and filled
// by index from the minutes table.
static_assert(std::size(s_pTimeZones) == 35 && std::size(s_as32TimeZoneMinutes) == 35);
// Filled by T_STARTUP_vAddIceModeOptionsToQuickConfig before the menu gets the pointer; static,
// since the menu goes on reading it afterwards.
U32 s_au32TimeZones[35];

// Maximum depth to ping. The maxima are raised when the quick configuration
// is built (the menu task reads the rows through the pointer it was given).
MENU_LIMITS DepthLimits[] = {
    {U_FEET, 1, 240, 1},
    {U_METRES, 0, 75, 1},
    {U_FATHOMS, 0, 40, 1},
    {U_NONE, 1, 10, 1},
};
// The rows name the units in the same order as DepthLimits, and both tables go to the same slider.
const MENU_STEP_LEVELS StepLevels[] = {
    {U_FEET, 50, 150},
    {U_METRES, 15, 45},
    {U_FATHOMS, 10, 25},
    {U_NONE, 15, 45},
};

// The quick menu is open; written by the start-up task when it opens the
// menu and by the menu task when it closes it.
std::atomic<BOOLEAN> s_bQuickConfigMenuDisplayed{FALSE};

// Callers that ignore the result give *pu32 a start value first, so that an item not found leaves
// them with a defined number.
bool s_bFetchU32(FOURCHARID fcid, U32 *pu32)
{
    return H_DATABASE_bFetchU32(fcid, pu32, nullptr, nullptr) != FALSE;
}

// An item that cannot be read counts as false, so callers cannot tell "missing" from "off"; where
// that matters, as with SQCD, they test the fetch itself.
bool s_bTrue(FOURCHARID fcid)
{
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) != FALSE && b != FALSE;
}

// The message carries only the item's id, not its value, so a new value must be in the database
// before this is called. TNVR is fetched just to learn whether it exists: without it the request
// is dropped silently, and the number read is not used. Once the send succeeds the block belongs
// to the receiver and must not be touched here.
void s_vAskNvramToSave(FOURCHARID fcid)
{
    U32 u32Mbox = 0;
    if (!s_bFetchU32(FCID("TNVR"), &u32Mbox)) {
        return;
    }
    // Zeroed memory, so that the fields not set below go out as 0.
    auto *pMsg = static_cast<MSG_NVRAM_WRITE_TO_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_NVRAM_WRITE_TO_HEADER)));
    pMsg->Header.Cmd = CMD_ID_WRITE_TO_NVR;
    pMsg->id = fcid;
    if (L_MBOX_Send(M_NVRAM, pMsg, 3, 0) != lsSUCCESS) {
        // A refused block stays with the sender: nobody else would free it.
        H_MEMORY_vFree(pMsg);
    }
}

// Asked both when the quick configuration is built and when it is taken down; the two answers must
// agree for the same rows to be removed as were added.
bool s_bIceUnit()
{
    return s_bTrue(FCID("SICE"));
}

// Hands out one matching pair of tables and its count. The Asian region is tested first, then the
// international model, and the domestic pair is what remains. The pointers lead to static tables,
// so callers may pass them straight on to the menu.
void s_vLanguageList(MENU_TEXT_LIST *ppList, const U32 **ppValues, U32 *pu32Count)
{
    U32 u32Region = 0;
    (void)s_bFetchU32(FCID("SLNS"), &u32Region);
    if (u32Region == LANGUAGE_REGION_ASIAN) {
        *ppList = s_pLanguageListAsian;
        *ppValues = s_pLanguageNumsAsian;
        *pu32Count = std::size(s_pLanguageListAsian);
    } else if (MODEL_bInternationalModel1() != FALSE) {
        *ppList = s_pLanguageListAll;
        *ppValues = s_pLanguageNumsAll;
        *pu32Count = std::size(s_pLanguageListAll);
    } else {
        *ppList = s_pDomesticLanguageList;
        *ppValues = s_pDomesticLanguageNums;
        *pu32Count = std::size(s_pDomesticLanguageList);
    }
}

void s_vRegisterSystemStatusView()
{
    (void)U_VIEW_bRegisterLayer(T_STARTUP_vDrawSelfTestView, DIAGNOSTIC_SELF_TEST, static_cast<LAYER_ID>(0), 0,
                                FCID("SVST"), FALSE, Startup_Playback, Startup_Simulation, Startup_Simulation);
    (void)U_VIEW_bRegisterLayer(SHELL_INFO_vDrawInfoLayer_Instrumentation_SonarView, INFO_SELF_TEST_LAYER,
                                DIAGNOSTIC_SELF_TEST, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

} // namespace

// A domestic unit is judged by its two languages alone, whatever region is stored. Otherwise any
// region but the Asian one is treated as western, including numbers that are not known.
BOOLEAN T_STARTUP_bLanguageInRegion(U32 u32Language, U32 u32Region, BOOLEAN bDomestic)
{
    if (bDomestic != FALSE) {
        return u32Language == LANGUAGE_ENGLISH || u32Language == LANGUAGE_SPANISH;
    }
    if (u32Region == LANGUAGE_REGION_ASIAN) {
        return u32Language == LANGUAGE_ENGLISH_UNICODE || u32Language == LANGUAGE_JAPANESE ||
               u32Language == LANGUAGE_KOREAN || u32Language == LANGUAGE_CHINESE_SIMPLIFIED ||
               u32Language == LANGUAGE_CHINESE_TRADITIONAL;
    }
    // Searches the values of the western menu list, so what can be chosen there is also accepted,
    // the Unicode English behind its last line included.
    for (U32 u32 : s_pLanguageNumsAll) {
        if (u32 == u32Language) {
            return TRUE;
        }
    }
    return FALSE;
}

// Only decides; T_STARTUP_vFixLanguage reads the facts and carries out the result. For example,
// region 7 with Japanese on a unit that is not domestic gives bSaveRegion, is then read as
// western, and ends with LANGUAGE_ENGLISH and bWrite set.
STARTUP_LANGUAGE_FIX T_STARTUP_sFixLanguage(BOOLEAN bExists, U32 u32Language, U32 u32Region, BOOLEAN bDomestic)
{
    STARTUP_LANGUAGE_FIX fix{};
    // A region the unit does not know is saved as it stands (so that the
    // stored record shows what was there) and then read as the western one.
    if (u32Region >= 2) {
        fix.bSaveRegion = TRUE;
        u32Region = LANGUAGE_REGION_WESTERN;
    }
    // A domestic unit has its region saved at each call, even when the region is a known one.
    if (bDomestic != FALSE) {
        fix.bSaveRegion = TRUE;
    }
    // Worked out after an unknown region has been replaced, so such a region leads to
    // LANGUAGE_ENGLISH.
    const U32 u32RegionDefault = u32Region == LANGUAGE_REGION_ASIAN ? LANGUAGE_ENGLISH_UNICODE : LANGUAGE_ENGLISH;
    fix.u32Language = u32Language;
    // A stored language that belongs to the region passes through with bWrite unset, so a normal
    // start does not rewrite it.
    if (bExists == FALSE || T_STARTUP_bLanguageInRegion(u32Language, u32Region, bDomestic) == FALSE) {
        fix.u32Language = u32RegionDefault;
        fix.bWrite = TRUE;
    }
    return fix;
}

// The region is only sent to be saved, never changed in the database. For the language the
// database is updated first, as the save request names the item without its value.
void T_STARTUP_vFixLanguage(void)
{
    U32 u32Region = 0;
    (void)s_bFetchU32(FCID("SLNS"), &u32Region);
    U32 u32Language = 0;
    // Kept apart from the value, since a language that was never stored must be replaced even if
    // the 0 left in u32Language happens to be a valid one.
    const BOOLEAN bExists = s_bFetchU32(FCID("SLNG"), &u32Language) ? TRUE : FALSE;
    const STARTUP_LANGUAGE_FIX fix = T_STARTUP_sFixLanguage(bExists, u32Language, u32Region, MODEL_bDomesticModel());
    if (fix.bSaveRegion != FALSE) {
        s_vAskNvramToSave(FCID("SLNS"));
    }
    if (fix.bWrite != FALSE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), fix.u32Language, P_NORMAL);
        s_vAskNvramToSave(FCID("SLNG"));
    }
}

// The values are converted before the row is registered, because the menu reads them through the
// pointer. The cast keeps the bit pattern: -660 becomes 0xFFFFFD6C, which reads as -660 again when
// taken as signed.
void T_STARTUP_vAddIceModeOptionsToQuickConfig(void)
{
    for (U32 i = 0; i < std::size(s_as32TimeZoneMinutes); ++i) {
        s_au32TimeZones[i] = static_cast<U32>(s_as32TimeZoneMinutes[i]);
    }
    (void)U_MENU_bRegisterQuickSelectorMenu(Startup_Local_Time_Zone, MENU_TIME_ZONE, FCID("SLTZ"),
                                            std::size(s_pTimeZones), s_pTimeZones, s_au32TimeZones, M_BASIC);
    (void)U_MENU_bRegisterQuickSelectorMenu(Startup_Daylight_Saving, MENU_DST, FCID("SDST"), std::size(s_pOffOn),
                                            s_pOffOn, s_au32OffOn, M_BASIC);
}

// Registers the rows of the quick configuration without opening it;
// T_STARTUP_vQuickConfigAtSystemStart does that later. Each row added here needs its counterpart
// in T_STARTUP_vRemoveQuickConfigMenu, which unregisters them by title.
void T_STARTUP_vStartQuickConfig(void)
{
    // The indexes follow the row order of DepthLimits: feet go from 240 to 1875, metres from 75 to
    // 625, fathoms from 40 to 315. The U_NONE row keeps its 10.
    DepthLimits[0].fMaximum = 1875;
    DepthLimits[1].fMaximum = 625;
    DepthLimits[2].fMaximum = 315;
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SSMD"), 0.0f, P_DEFAULT_SETTING, D_DEPTH, nullptr, 0xFFFFFFFF);

    // Chosen by the same rule as the language line of the Setup tab, so both menus offer the same
    // languages.
    MENU_TEXT_LIST pList = nullptr;
    const U32 *pValues = nullptr;
    U32 u32Count = 0;
    s_vLanguageList(&pList, &pValues, &u32Count);
    (void)U_MENU_bRegisterQuickSelectorMenu(Startup_Language, MENU_SET_LANGUAGE, FCID("SLNG"), u32Count, pList,
                                            pValues, M_BASIC);

    // Priority 5: weaker than a stored or edited value, stronger than the
    // sonar tasks' own default, so a factory-fresh unit starts on "Fresh".
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SSWA"), 0, 5, D_UNKNOWN, Startup_Water_Type, 0xFFFFFFFF);
    // Water type comes right after the language here, though its priority
    // elsewhere (the sonar's own line) sorts it far before: the language's
    // priority, with the line filed after it, keeps that order.
    (void)U_MENU_bRegisterQuickSelectorMenu(Startup_Water_Type, MENU_SET_LANGUAGE, FCID("SSWA"),
                                            std::size(s_pWaterTypes), s_pWaterTypes, s_au32WaterTypes, M_BASIC);
    (void)U_MENU_bRegisterQuickVarStepSliderMenu(Startup_Max_Depth, MENU_MAX_DEPTH_TO_PING, FCID("SSMD"),
                                                 DepthLimits, StepLevels, Startup_Auto, nullptr, nullptr, M_BASIC);
    // An ice unit gets a choice of two transducers and the two clock rows; other units get the
    // eleven general transducers and no clock rows.
    if (s_bIceUnit()) {
        (void)U_MENU_bRegisterQuickSelectorMenu(Startup_Connected_Transducer, MENU_TRANSDUCER_SELECT, FCID("LSTS"),
                                                std::size(s_pIceTransducers), s_pIceTransducers,
                                                s_au32IceTransducers, M_BASIC);
        T_STARTUP_vAddIceModeOptionsToQuickConfig();
    } else {
        (void)U_MENU_bRegisterQuickSelectorMenu(Startup_Connected_Transducer, MENU_TRANSDUCER_SELECT, FCID("LSTS"),
                                                std::size(s_pTransducers), s_pTransducers, s_au32Transducers,
                                                M_BASIC);
    }
}

// Sets up the menus and the items behind them, then repairs the language and, where SRDF asks for
// it, builds the quick configuration. It has to run before T_STARTUP_vQuickConfigAtSystemStart,
// which opens the menu but adds no rows.
void T_STARTUP_vRegisterMenus(void)
{
    (void)U_MENU_bRegisterTab(Views, SELECT_VIEWS_TAB_PRIORITY, &ViewTab_icon, M_BASIC);
    (void)U_MENU_bRegisterTab(Alarms, ALARM_TAB_PRIORITY, &Alarm_icon, M_ADVANCED);
    (void)U_MENU_bRegisterTab(Setup, SETUP_TAB_PRIORITY, &Setup_icon, M_BASIC);
    (void)U_MENU_bRegisterTab(Startup_Tab_Accessories, ACCESSORY_TAB_PRIORITY, &acc_icon, M_BASIC);

    MENU_TEXT_LIST pList = nullptr;
    const U32 *pValues = nullptr;
    U32 u32Count = 0;
    s_vLanguageList(&pList, &pValues, &u32Count);
    (void)U_MENU_bRegisterMainSelectorMenu(Startup_Language, Setup, MENU_SET_LANGUAGE, FCID("SLNG"), u32Count, pList,
                                           pValues, M_BASIC);

    const int nLanguage = nCurrentLanguage();
    // A Unicode language leaves the font set as it is. Of the others, Croatian, Russian and
    // Bulgarian take set 1 and the rest set 0; the latter is selected explicitly too, so no
    // earlier choice lingers.
    if (U_LANG_bIsUnicodeLanguage(static_cast<U32>(nLanguage)) == FALSE) {
        const bool bSet1 =
            nLanguage == LANGUAGE_CROATIAN || nLanguage == LANGUAGE_RUSSIAN || nLanguage == LANGUAGE_BULGARIAN;
        G_TRUETYPE_vSelectFontSet(bSet1 ? 1 : 0);
    }

    (void)U_MENU_bRegisterMainSelectorMenu(Sonar, Setup, MENU_SONAR_ENABLED, FCID("SSEN"), std::size(s_pOffOn),
                                           s_pOffOn, s_au32OffOn, M_ADVANCED);

    // Holds 0 as the default for the self-test item. The variable is used again further down,
    // merely as a place for the SQCD fetch to write to.
    DB_DATA_TYPE svst = DB_xU32(0);
    DB_ATTRIBUTES svstExtras{};
    svstExtras.DataType = D_UNKNOWN;
    svstExtras.ppcText = Startup_Self_Test;
    svstExtras.u32TimeOut = 0xFFFFFFFF;
    H_DATABASE_vReadOrSetDefault(FCID("SVST"), &svst, P_NORMAL, &svstExtras);
    // The self-test layer is registered with SVST, the item that was given its default just above.
    s_vRegisterSystemStatusView();

    // Comes before the quick configuration is built, so that its language row starts from a
    // corrected item.
    T_STARTUP_vFixLanguage();

    // The test is whether SQCD exists, not what it holds: a unit without it has no record of a
    // quick configuration. FALSE is stored here and TRUE once the menu is closed, so either value
    // keeps the factory defaults from being restored by this test again.
    if (!s_bFetchU32(FCID("SQCD"), &svst.u32Val)) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), FALSE, P_NORMAL);
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
        T_KEYBOARD_vRestoreFactoryDefaults();
    }
    // SRDF is what asks for the quick configuration; closing the menu writes it FALSE.
    if (s_bTrue(FCID("SRDF"))) {
        T_STARTUP_vStartQuickConfig();
    }
}

// Opens the quick configuration whose rows T_STARTUP_vRegisterMenus has added; without SRDF set,
// nothing is shown.
void T_STARTUP_vQuickConfigAtSystemStart(void)
{
    U32 u32 = 0;
    // Once T_STARTUP_vRegisterMenus has stored SQCD, this fetch succeeds even though the value is
    // FALSE, and the defaults are not restored a second time.
    if (!s_bFetchU32(FCID("SQCD"), &u32)) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), TRUE, P_NORMAL);
        T_KEYBOARD_vRestoreFactoryDefaults();
    }
    // SQCD stays FALSE while the menu is open and turns TRUE only in
    // T_STARTUP_vRemoveQuickConfigMenu, so a walk-through that was broken off does not count as
    // done.
    if (s_bTrue(FCID("SRDF"))) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), FALSE, P_NORMAL);
        L_CLOCK_Sleep(1000);
        T_MENU_vActivateQuickMenu();
        // Set after the menu is activated and before the view is signalled, so that the redraw
        // finds the flag up. Until it is set, T_STARTUP_vRemoveQuickConfigMenu returns without
        // removing anything.
        s_bQuickConfigMenuDisplayed = TRUE;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

// Kept out of T_STARTUP_vRegisterMenus, so the Setup tab has a demonstration line only where this
// is called. Its choices are Off and Visible, stored as 0 and 1.
void T_STARTUP_vRegisterDemonstrationItem(void)
{
    (void)U_MENU_bRegisterMainSelectorMenu(Startup_Demonstration, Setup, MENU_DEMO_ENABLED, FCID("SDEN"),
                                           std::size(s_pDemoChoices), s_pDemoChoices, s_au32OffOn, M_BASIC);
}

// The flag is atomic, so other tasks may ask without a lock; the answer can be out of date as soon
// as it is returned.
BOOLEAN T_STARTUP_bQuickConfigMenuDisplayed(void)
{
    return s_bQuickConfigMenuDisplayed.load();
}

// Undoes both halves of the quick configuration, first the keys and the layer, then the rows. The
// two writes at the end record the outcome: SRDF FALSE ends the request, SQCD TRUE marks the
// configuration as done.
void T_STARTUP_vRemoveQuickConfigMenu(void)
{
    // Only the one that clears the flag tears the menu down: a second close
    // (or a close without an open menu) does nothing.
    if (s_bQuickConfigMenuDisplayed.exchange(FALSE) == FALSE) {
        return;
    }
    (void)U_KEYBOARD_bUnregisterKeys(M_MENU, 0xFFFE);
    (void)U_VIEW_bUnRegisterLayer(QUICK_CONFIGURE_LAYER);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    (void)U_MENU_bUnregisterQuickMenuItem(Startup_Language);
    (void)U_MENU_bUnregisterQuickMenuItem(Startup_Water_Type);
    // These two rows exist on ice units only, added by T_STARTUP_vAddIceModeOptionsToQuickConfig.
    if (s_bIceUnit()) {
        (void)U_MENU_bUnregisterQuickMenuItem(Startup_Local_Time_Zone);
        (void)U_MENU_bUnregisterQuickMenuItem(Startup_Daylight_Saving);
    }
    (void)U_MENU_bUnregisterQuickMenuItem(Startup_Max_Depth);
    (void)U_MENU_bUnregisterQuickMenuItem(Startup_Connected_Transducer);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SRDF"), FALSE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SQCD"), TRUE, P_NORMAL);
}
