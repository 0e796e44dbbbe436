// The information task: the data-box settings and their menus, the readout
// choice lists built from the descriptors other tasks publish, the palette
// section of the boxes and the one-second blink that drives the countdown
// check and the blinking of invalid readouts.
#include "t_info.h"

#include <atomic>
#include <iterator>
#include <sys/syscall.h>
#include <unistd.h>

#include "color.h"
#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "l_mbox.h"
#include "log_me.h"
#include "menu_priority.h"
#include "model.h"
#include "shell_hooks.h"
#include "t_alarm_timer.h"
#include "t_configured_out.h"
#include "t_info_internal.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): data-box layout and readout keys with their defaults: a
// stronger owner's value (test mode, a stored setting over a default) is meant to win.

const FOURCHARID fcidSelectionSonar[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};
const FOURCHARID fcidSelectionTrackChart[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                               FCID("SIS5")};
// T_INFO_pSlotsInUse hands out this array in place of the caller's one, so it has the same length;
// T_INFO_bFCIDIsValidBoxSelection indexes either of them with 0 to 4.
const FOURCHARID fcidSelectionNavigation[5] = {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"),
                                               FCID("SC54")};

namespace {

// Capacity of each name and key array. "Off" takes one entry, so a fetched list holds at most 49
// readouts; both list builders test the count against this before they insert.
constexpr U32 LIST_SIZE = 50;
// Names that agree in their first 10 characters count as equal when the lists are sorted and
// merged.
constexpr U32 NAME_COMPARE_CHARS = 10;
// The palette section covers colour table entries 128 to 131; T_INFO_vSetDefaultSettings does not
// touch it, it follows "SPAL".
constexpr U32 PALETTE_FIRST_ENTRY = 128;
constexpr U32 PALETTE_ENTRIES = 4;

// Written by the information task, read by the drawing code on other threads.
std::atomic<U32> s_eDataBoxOption{DATA_BOXES_OVERLAY};
std::atomic<BOOLEAN> s_bVozirLabelOn{FALSE};
std::atomic<BOOLEAN> s_bBlinkStateOn{FALSE};
std::atomic<U32> s_ePalette{0};
std::atomic<BOOLEAN> s_bUseInvertedXTEBoatIcon{FALSE};
// Set by the data-box layer callbacks on the view task just before drawing.
std::atomic<U8> s_u8Alpha{0};

// Information task only.
BOOLEAN s_bSystemRunning = FALSE;
BOOLEAN s_bMenusRegistered = FALSE;
// Also the mark that the blink is running: a repeated CMD_ID_RUN_SYSTEM starts no second timer
// while this is set.
TIMER_INFO *s_pBlinkTimer = nullptr;

// The choice lists. The menu task reads a registered list whenever it draws,
// so a rebuild never writes the set it may be reading: it fills the other
// set and registers that one (the menu task takes the new pointers with the
// registration message).
struct ChoiceSet {
    // Names and keys are parallel arrays: apB[i] is the text shown for the key au32B[i], and the
    // first u32B entries are filled. The Q and BQ groups work the same way, so a move in one array
    // has to be repeated in its partner.
    MENU_TEXT apB[LIST_SIZE];
    U32 au32B[LIST_SIZE];
    U32 u32B;
    MENU_TEXT apQ[LIST_SIZE];
    U32 au32Q[LIST_SIZE];
    U32 u32Q;
    MENU_TEXT apBQ[LIST_SIZE];
    U32 au32BQ[LIST_SIZE];
    U32 u32BQ;
};
// Static storage, because the menus keep pointers into these arrays after the registering call has
// returned.
ChoiceSet s_aChoiceSets[2] = {};
U32 s_u32RegisteredSet = 1; // the set the menu task holds; the next build fills the other

const COLOR acInfoPaletteBlueBackground[PALETTE_ENTRIES] = {0x2815, 0x7BFF, 0x8410, 0xFFFF};
const COLOR acInfoPaletteBlackBackground[PALETTE_ENTRIES] = {0x0000, 0x5AF5, 0x4208, 0xFFFF};
const COLOR acInfoPaletteWhiteBackground[PALETTE_ENTRIES] = {0xFFFF, 0xA510, 0x4208, 0x0000};

// One readout slot and the descriptor key it starts with: fcidIce while "SICE" is set, fcidNormal
// otherwise.
struct SlotDefault {
    FOURCHARID fcidSlot;
    FOURCHARID fcidNormal;
    FOURCHARID fcidIce;
};
// With "SICE" off, slot "SIS2" starts as "BTMP"; with it on, as "BTMO". The "SC" slots have the
// same key in both columns, so an ice mode change gives them the same defaults again.
const SlotDefault s_aSlotDefaults[] = {
    {FCID("SIS1"), FCID("BDEP"), FCID("BDEP")}, {FCID("SIS2"), FCID("BTMP"), FCID("BTMO")},
    {FCID("SIS3"), FCID("BPOS"), FCID("BBAT")}, {FCID("SIS4"), FCID("BTMO"), FCID("BVLT")},
    {FCID("SIS5"), FCID("BSPD"), FCID("BPOS")}, {FCID("SC50"), FCID("BDEP"), FCID("BDEP")},
    {FCID("SC51"), FCID("BHDG"), FCID("BHDG")}, {FCID("SC52"), FCID("QBRG"), FCID("QBRG")},
    {FCID("SC53"), FCID("QCTD"), FCID("QCTD")}, {FCID("SC54"), FCID("QTSP"), FCID("QTSP")},
};

// The index ties an item to its slot: item i edits fcidSelectionSonar[i], and in the next table
// fcidSelectionNavigation[i]. Reordering one side alone would make an item change another box.
const MENU_TEXT s_apReadoutItems[5] = {Readout_1, Readout_2, Readout_3, Readout_4, Readout_5};
const MENU_TEXT s_apNavReadoutItems[5] = {Readout_CNavigating_1, Readout_CNavigating_2, Readout_CNavigating_3,
                                          Readout_CNavigating_4, Readout_CNavigating_5};

// Palettes 2 and 3 have a dark table and the inverted boat icon. Every other value, including the
// 0 used when "SPAL" cannot be read, falls back to the white table and the normal icon.
void s_vLoadPalette(U32 u32Palette)
{
    const COLOR *pTable = acInfoPaletteWhiteBackground;
    BOOLEAN bInverted = FALSE;
    if (u32Palette == 2) {
        pTable = acInfoPaletteBlueBackground;
        bInverted = TRUE;
    } else if (u32Palette == 3) {
        pTable = acInfoPaletteBlackBackground;
        bInverted = TRUE;
    }
    COLOR_vSetColorTableSection(PALETTE_FIRST_ENTRY, PALETTE_ENTRIES, pTable);
    s_bUseInvertedXTEBoatIcon = bInverted;
    s_ePalette = u32Palette;
}

// Changes arrive in the M_INFO mailbox as CMD_ID_NEW_DATA. A key subscribed here also needs a case
// in s_vHandleNewData, whose default branch ignores it.
void s_vSubscribe(FOURCHARID fcid, BOOLEAN bUpdated = FALSE)
{
    H_DATABASE_vRegisterForData(fcid, M_INFO, TRUE, FALSE, bUpdated);
}

// Inserts (name, key) before the first entry whose name compares greater
// (equal names go after). Returns the new count.
U32 s_u32InsertSorted(MENU_TEXT *apNames, U32 *au32Values, U32 u32Count, MENU_TEXT pName, U32 u32Value)
{
    const char *pcNew = U_LANG_pcText(pName);
    U32 u32At = 0;
    // Stepping over equal names (>= 0) keeps them in the order they were fetched. The search
    // starts at entry 0, so "Off" is sorted like the rest and a name that compares less goes ahead
    // of it.
    while (u32At < u32Count && U_WSTRING_s32w_strncmp(pcNew, U_LANG_pcText(apNames[u32At]), NAME_COMPARE_CHARS) >= 0) {
        ++u32At;
    }
    // Moves the tail up from the end so that no entry is overwritten before it is copied. With 2
    // entries and u32At = 1, entry 1 moves to 2 and the new one takes 1. The caller must have room
    // for one more entry.
    for (U32 i = u32Count; i > u32At; --i) {
        apNames[i] = apNames[i - 1];
        au32Values[i] = au32Values[i - 1];
    }
    apNames[u32At] = pName;
    au32Values[u32At] = u32Value;
    return u32Count + 1;
}

// Builds a sorted list of the database entries whose key begins with cLetter and returns its
// length, which is at least 1 because "Off" with key 0 goes in first. Both arrays must have
// LIST_SIZE entries.
U32 vFetchAllBeginningWith(char cLetter, MENU_TEXT *apNames, U32 *au32Values)
{
    apNames[0] = Off;
    au32Values[0] = 0;
    U32 u32Count = 1;
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = static_cast<BYTE>(cLetter);
    // The size is tested before the fetch, so a full list ends the walk and further descriptors
    // are left out.
    while (u32Count < LIST_SIZE && H_DATABASE_bFetchNextBeginningWith(&control) != FALSE) {
        // An entry without a name cannot be offered. s_vRefreshBatteryDescriptor relies on this to
        // hide "BBAT" by giving it a null name.
        if (control.extras.ppcText == nullptr) {
            continue;
        }
        u32Count = s_u32InsertSorted(apNames, au32Values, u32Count, control.extras.ppcText, control.id);
    }
    return u32Count;
}

// The 'Q' list with the 'B' entries merged in by name; "Off", first in both,
// is kept once.
void s_vBuildCombined(ChoiceSet &set)
{
    // The copy fits without a check, since u32Q never exceeds LIST_SIZE.
    U32 u32Count = set.u32Q;
    for (U32 i = 0; i < set.u32Q; ++i) {
        set.apBQ[i] = set.apQ[i];
        set.au32BQ[i] = set.au32Q[i];
    }
    // Stops at LIST_SIZE: with 30 'Q' entries there is room for 20 from the 'B' list, and what
    // follows in that list is left out.
    for (U32 b = 0; b < set.u32B && u32Count < LIST_SIZE; ++b) {
        const char *pcName = U_LANG_pcText(set.apB[b]);
        U32 u32At = 0;
        // The strict comparison stops at the first entry that is not less, so a 'B' entry goes
        // before a 'Q' entry of equal name. s_u32InsertSorted does the opposite and goes after
        // equals.
        while (u32At < u32Count && U_WSTRING_s32w_strncmp(U_LANG_pcText(set.apBQ[u32At]), pcName, NAME_COMPARE_CHARS) < 0) {
            ++u32At;
        }
        // Same key at the insertion point means the entry is there already; this is what drops the
        // second "Off", whose key is 0 in both lists. Only this one position is compared.
        if (u32At < u32Count && set.au32BQ[u32At] == set.au32B[b]) {
            continue;
        }
        for (U32 i = u32Count; i > u32At; --i) {
            set.apBQ[i] = set.apBQ[i - 1];
            set.au32BQ[i] = set.au32BQ[i - 1];
        }
        set.apBQ[u32At] = set.apB[b];
        set.au32BQ[u32At] = set.au32B[b];
        ++u32Count;
    }
    set.u32BQ = u32Count;
}

// Publishes "BBAT", the descriptor that points to "IBAT". It is named only while "SICE" is set, so
// the battery charge appears in the choice lists in ice mode and is skipped otherwise. It has to
// run before the 'B' entries are fetched.
void s_vRefreshBatteryDescriptor()
{
    const BOOLEAN bIce = T_INFO_bSetting(FCID("SICE"));
    DB_DATA_TYPE dbValue = DB_xU32(FCID("IBAT"));
    const DB_ATTRIBUTES extras{D_FCID, bIce != FALSE ? Battery : nullptr, DB_TIMEOUT_NEVER};
    DB_DATA_TYPE dbStored = dbValue;
    // Present already: its value stays; its kind, name and time-out follow.
    H_DATABASE_vReadOrSetDefault(FCID("BBAT"), &dbStored, P_NORMAL, &extras);
    (void)H_DATABASE_bUpdateEverything(FCID("BBAT"), dbStored, P_NORMAL, D_FCID, extras.ppcText, DB_TIMEOUT_NEVER);
}

// User level for the two readout submenus: with the boxes on they need M_ADVANCED, with overlay or
// off M_SUPER_USER. The level is taken at registration, so the option must have been loaded
// before.
MENU_USER_LEVEL s_eSlotMenuLevel()
{
    return T_INFO_eDataBoxOption() == DATA_BOXES_ON ? M_ADVANCED : M_SUPER_USER;
}

// Registers the selectors that do not depend on the descriptor lists. Runs once, on the first
// CMD_ID_RUN_SYSTEM. The tables are static because the menu task reads them again whenever it
// draws.
void s_vCreateMenus()
{
    static const MENU_TEXT s_apFormat[] = {Small_tenths, Large_tenths, No_tenths};
    static const U32 s_au32Format[] = {SMALL_TENTHS, LARGE_TENTHS, NO_TENTHS};
    (void)U_MENU_bRegisterMainSelectorMenu(Digits_Format, Setup, MENU_DIGITS_FORMAT, FCID("SFMT"),
                                           std::size(s_apFormat), s_apFormat, s_au32Format, M_ADVANCED);
    static const MENU_TEXT s_apDomestic[] = {Feet, Fathoms};
    static const U32 s_au32Domestic[] = {U_FEET, U_FATHOMS};
    static const MENU_TEXT s_apUnits[] = {Meters, Feet, Fathoms};
    static const U32 s_au32Units[] = {U_METRES, U_FEET, U_FATHOMS};
    // The domestic model gets a depth unit list without Meters.
    if (MODEL_bDomesticModel() != FALSE) {
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Depth, Setup, MENU_UNITS_DEPTH, FCID("SUDP"),
                                               std::size(s_apDomestic), s_apDomestic, s_au32Domestic, M_BASIC);
    } else {
        (void)U_MENU_bRegisterMainSelectorMenu(Units_Depth, Setup, MENU_UNITS_DEPTH, FCID("SUDP"),
                                               std::size(s_apUnits), s_apUnits, s_au32Units, M_BASIC);
    }
}

void s_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    switch (pMsg->FourCharId) {
    case FCID("SPAL"):
        s_vLoadPalette(pMsg->dbValue.u32Val);
        break;
    case FCID("SDBO"):
        s_eDataBoxOption = pMsg->dbValue.u32Val;
        break;
    case FCID("CCLO"):
        s_bVozirLabelOn = pMsg->dbValue.u32Val != 0 ? TRUE : FALSE;
        break;
    case FCID("SICE"):
        // TRUE writes at P_NORMAL, so the slots change over to the defaults of the new mode. This
        // also puts "SDBO" and "SFMT" back to their defaults.
        T_INFO_vSetDefaultSettings(TRUE);
        // Needed as well as the new defaults, because "BBAT" gains or loses its name with the mode
        // and the lists have to be built again.
        T_INFO_vUpdateInfoboxChoices(FALSE);
        log_me("[%d]%s: ice mode change done", __LINE__, "T_INFO_vHandleNewData");
        break;
    case FCID("SLNG"):
        // The lists are sorted by translated text, so a new language can change their order, not
        // just their wording.
        T_INFO_vUpdateInfoboxChoices(FALSE);
        U_FONTS_vSelectFontSet(pMsg->dbValue.s32Val);
        break;
    default:
        break;
    }
}

} // namespace

// ---- Shared with the other modules of the task.

const FOURCHARID *T_INFO_pSlotsInUse(const FOURCHARID *pOther)
{
    // While "INIP" is valid and not zero the navigation slots replace the caller's slots. Both are
    // read afresh on each call, so the boxes switch without further notice.
    return T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE ? fcidSelectionNavigation : pOther;
}

DATA_BOXES_OPTION T_INFO_eDataBoxOption(void)
{
    return static_cast<DATA_BOXES_OPTION>(s_eDataBoxOption.load());
}

BOOLEAN T_INFO_bVozirLabelOn(void)
{
    return s_bVozirLabelOn.load();
}

BOOLEAN T_INFO_bInvertedXteBoat(void)
{
    return s_bUseInvertedXTEBoatIcon.load();
}

U8 T_INFO_u8Alpha(void)
{
    return s_u8Alpha.load();
}

COLOR T_INFO_colEntry(U32 u32Entry)
{
    // The mask keeps the index within 0 to 255; 256 would read entry 0.
    return gCOLOR_pcolColorTable[u32Entry & 0xFF];
}

// Sizes must match exactly: one that is not listed, such as 20, gets the size 100 font and not the
// nearest one. A Unicode language takes the wide font of the same size.
const FONT_DEF *T_INFO_pFont(U32 u32Size)
{
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    switch (u32Size) {
    case 14:
        return bWide ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    case 17:
        return bWide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    case 21:
        return bWide ? arialuni_size21_font_def_ptr : myriad_pro_bold_size21_font_def_ptr;
    case 32:
        return bWide ? arialuni_size32_font_def_ptr : myriad_pro_bold_size32_font_def_ptr;
    case 44:
        return bWide ? arialuni_size44_font_def_ptr : myriad_pro_bold_size44_font_def_ptr;
    case 62:
        return bWide ? arialuni_size62_font_def_ptr : myriad_pro_bold_size62_font_def_ptr;
    default:
        return bWide ? arialuni_size100_font_def_ptr : myriad_pro_bold_size100_font_def_ptr;
    }
}

U32 T_INFO_u32Language(void)
{
    U32 u32Lang = 0;
    return H_DATABASE_bFetchU32(FCID("SLNG"), &u32Lang, nullptr, nullptr) != FALSE ? u32Lang : 0;
}

LAYER_ID T_INFO_eCurrentView(void)
{
    S32 s32View = UNKNOWN_VIEW;
    return H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr) != FALSE ? static_cast<LAYER_ID>(s32View)
                                                                                    : UNKNOWN_VIEW;
}

// A setting that cannot be read counts as off. Unlike T_INFO_bFCIDNonZero, this does not ask for
// the valid flag.
BOOLEAN T_INFO_bSetting(FOURCHARID fcid)
{
    BOOLEAN bValue = FALSE;
    return H_DATABASE_bFetchBoolean(fcid, &bValue, nullptr, nullptr) != FALSE && bValue != FALSE ? TRUE : FALSE;
}

// Returns pointers into the registered set, not a copy. The next rebuild leaves that set alone,
// but the one after it fills it again, so a caller must not keep the result across rebuilds. A
// letter other than 'B' or 'Q' gives the combined list.
INFO_CHOICE_LIST T_INFO_sChoiceList(char cList)
{
    const ChoiceSet &set = s_aChoiceSets[s_u32RegisteredSet];
    if (cList == 'B') {
        return {set.apB, set.au32B, set.u32B};
    }
    if (cList == 'Q') {
        return {set.apQ, set.au32Q, set.u32Q};
    }
    return {set.apBQ, set.au32BQ, set.u32BQ};
}

// ---- Public.

void T_INFO_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    // At start-up the defaults go in at P_DEFAULT_SETTING so that stored settings survive. A reset
    // or an ice mode change passes TRUE and writes at P_NORMAL to replace what the user chose.
    const U32 u32Priority = bForceFactoryDefaults != FALSE ? P_NORMAL : P_DEFAULT_SETTING;
    const BOOLEAN bIce = T_INFO_bSetting(FCID("SICE"));
    for (const SlotDefault &slot : s_aSlotDefaults) {
        (void)H_DATABASE_bUpdateEverythingU32(slot.fcidSlot, bIce != FALSE ? slot.fcidIce : slot.fcidNormal, u32Priority,
                                              D_FCID, nullptr, DB_TIMEOUT_NEVER);
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SDBO"), DATA_BOXES_OVERLAY, u32Priority, D_FCID, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SFMT"), SMALL_TENTHS, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Takes the old items out, refreshes "BBAT", fills the spare set and registers the ten selectors
// on it. The parameter is ignored: each call rebuilds both groups. Information task only, since it
// changes the set index without a lock.
void T_INFO_vUpdateInfoboxChoices(BOOLEAN)
{
    if (s_bMenusRegistered == FALSE) {
        static const MENU_TEXT s_apOption[] = {Boxes, Overlay, Off};
        static const U32 s_au32Option[] = {DATA_BOXES_ON, DATA_BOXES_OVERLAY, DATA_BOXES_OFF};
        (void)U_MENU_bRegisterMainSelectorMenu(Digital_Readouts, Setup, MENU_READOUTS_OPTION, FCID("SDBO"),
                                               std::size(s_apOption), s_apOption, s_au32Option, M_ADVANCED);
        U32 u32Option = DATA_BOXES_OVERLAY;
        // Loads the option before the submenus are registered below, because s_eSlotMenuLevel
        // reads it.
        if (H_DATABASE_bFetchU32(FCID("SDBO"), &u32Option, nullptr, nullptr) != FALSE) {
            s_eDataBoxOption = u32Option;
        }
    } else {
        // The registered items still point to the lists of the previous set, so they are removed
        // before the same items are registered with the new ones.
        for (U32 i = 0; i < 5; ++i) {
            (void)U_MENU_bUnregisterSubMenuItem(Select_Readouts, s_apReadoutItems[i]);
            (void)U_MENU_bUnregisterSubMenuItem(Select_Nav_Readouts, s_apNavReadoutItems[i]);
        }
    }
    s_bMenusRegistered = TRUE;
    static const MENU_TEXT s_apSub[] = {Select_Readouts, Select_Nav_Readouts};
    (void)U_MENU_bRegisterMainSubMenu(Select_Readouts, Setup, MENU_DIGITAL_READOUTS, &s_apSub[0], &s_apSub[0], nullptr,
                                      1, s_eSlotMenuLevel());
    (void)U_MENU_bRegisterMainSubMenu(Select_Nav_Readouts, Setup, MENU_DIGITAL_NAV_READOUTS, &s_apSub[1],
                                      &s_apSub[1], nullptr, 1, s_eSlotMenuLevel());
    s_vRefreshBatteryDescriptor();

    // Picks the set not in use: 1 - 1 = 0 on the first build, then 1, then 0 again.
    const U32 u32Set = 1 - s_u32RegisteredSet;
    ChoiceSet &set = s_aChoiceSets[u32Set];
    set.u32B = vFetchAllBeginningWith('B', set.apB, set.au32B);
    set.u32Q = vFetchAllBeginningWith('Q', set.apQ, set.au32Q);
    s_vBuildCombined(set);
    // The index moves only after all three lists are complete, so T_INFO_sChoiceList does not hand
    // out a half-built set.
    s_u32RegisteredSet = u32Set;
    for (U32 i = 0; i < 5; ++i) {
        // Priorities rise with i, which keeps the items in the order 1 to 5. The sonar slots are
        // offered the 'B' list alone, the navigation slots the combined one.
        const auto ePriority = static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + i);
        (void)U_MENU_bRegisterSubMenuSelectorMenu(s_apReadoutItems[i], Select_Readouts, nullptr, ePriority,
                                                  fcidSelectionSonar[i], set.u32B, set.apB, set.au32B, M_BASIC);
        (void)U_MENU_bRegisterSubMenuSelectorMenu(s_apNavReadoutItems[i], Select_Nav_Readouts, nullptr, ePriority,
                                                  fcidSelectionNavigation[i], set.u32BQ, set.apBQ, set.au32BQ,
                                                  M_BASIC);
    }
}

BOOLEAN T_INFO_bBlinkState(void)
{
    return s_bBlinkStateOn.load();
}

// Keeps the low byte: 0x1FF becomes 0xFF.
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector)
{
    return static_cast<U8>(u32AlphaVector & 0xFF);
}

void T_INFO_vSetAlpha(U32 u32AlphaVector)
{
    s_u8Alpha = T_INFO_u8ConvertAlphaVector(u32AlphaVector);
}

// A missing key, an invalid value and zero give the same answer, FALSE, so a caller cannot tell
// them apart.
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid)
{
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) != FALSE && bValid != FALSE && u32Value != 0
               ? TRUE
               : FALSE;
}

// Works in two steps: the slot must hold a descriptor key (type D_FCID, not the 0 of "Off"), and
// that key must itself be in the database. If "SIS1" holds "BDEP", "BDEP" is fetched too.
BOOLEAN T_INFO_bFCIDIsValidSelection(FOURCHARID fcidSlot)
{
    U32 u32Descriptor = 0;
    DB_ATTRIBUTES extras{};
    if (H_DATABASE_bFetchU32(fcidSlot, &u32Descriptor, nullptr, &extras) == FALSE || extras.DataType != D_FCID ||
        u32Descriptor == 0) {
        return FALSE;
    }
    DB_DATA_TYPE dbIgnored;
    // The valid flag is not requested, so a readout that exists but has no valid value at the
    // moment is still a valid selection.
    return H_DATABASE_bFetch(u32Descriptor, &dbIgnored, nullptr, nullptr);
}

BOOLEAN T_INFO_bFCIDIsValidBoxSelection(int nBox)
{
    // The slot arrays have five entries, so the index is checked before it is used.
    if (nBox < 0 || nBox > 4) {
        return FALSE;
    }
    return T_INFO_bFCIDIsValidSelection(T_INFO_pSlotsInUse(fcidSelectionSonar)[nBox]);
}

// ---- The task.

namespace {

// What the shell and the sonar views ask of the readouts (they sit below).
constexpr SHELL_INFO_HOOKS s_ShellInfoHooks = {
    .pfXOrigin = T_INFO_u32XOrigin,                              // where the view area right of the data boxes begins
    .pfFCIDNonZero = T_INFO_bFCIDNonZero,                        // a key exists, is valid and is not zero
    .pfBoxWidthSonarView = T_INFO_nBoxWidth_SonarView,           // the data-box column's width over a sonar view
    .pfBoxWidthTrackChartView = T_INFO_nBoxWidth_TrackChartView, // and over the track chart view
    .pfConvertAlphaVector = T_INFO_u8ConvertAlphaVector,         // the data boxes' label alpha
    // the readouts' layer over a sonar view
    .pfDrawInstrumentationSonarView = T_INFO_vDrawInfoLayer_Instrumentation_SonarView,
};

} // namespace

// Prepares the task before its message loop. Defaults are written first so that the reads below
// find values. The current settings are read directly, because CMD_ID_NEW_DATA is ignored until
// the system runs.
void T_INFO_vInit(void)
{
    SHELL_vInstallInfoHooks(&s_ShellInfoHooks);
    // A result other than FALSE is taken to mean that "TINF" existed already, which would be a
    // second owner of the mailbox key.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TINF"), M_INFO, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal("./Working/SOURCE/t_info", __LINE__, "Somebody else registered the Info Task Maibox");
    }
    T_INFO_vSetDefaultSettings(FALSE);
    s_vSubscribe(FCID("SLNG"));
    S32 s32Lang = 0;
    if (H_DATABASE_bFetchS32(FCID("SLNG"), &s32Lang, nullptr, nullptr) != FALSE) {
        U_FONTS_vSelectFontSet(s32Lang);
    }
    s_bVozirLabelOn = T_INFO_bSetting(FCID("CCLO"));
    s_vSubscribe(FCID("CCLO"), TRUE);
    s_vSubscribe(FCID("SDBO"));
    U32 u32Value = DATA_BOXES_OVERLAY;
    if (H_DATABASE_bFetchU32(FCID("SDBO"), &u32Value, nullptr, nullptr) != FALSE) {
        s_eDataBoxOption = u32Value;
    }
    s_vSubscribe(FCID("SPAL"));
    // Cleared because the variable still holds the data-box option; if "SPAL" cannot be read,
    // palette 0 selects the white table.
    u32Value = 0;
    (void)H_DATABASE_bFetchU32(FCID("SPAL"), &u32Value, nullptr, nullptr);
    s_vLoadPalette(u32Value);
    s_vSubscribe(FCID("SICE"));
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ITAW"), 0, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BTAW"), FCID("ITAW"), P_NORMAL, D_FCID, Timer_, DB_TIMEOUT_NEVER);
}

// Takes over the message and disposes of it at the end, so a case must leave with break: a return
// would leak the mail, and a caller must not touch pMsg afterwards.
void T_INFO_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_RESET_POS:
        T_INFO_vSetDefaultSettings(TRUE);
        break;
    case CMD_ID_RUN_SYSTEM:
        // Menus are built on the first run command only; the flag is set last and from then on
        // lets new data and list updates through.
        if (s_bSystemRunning == FALSE) {
            s_vCreateMenus();
            T_INFO_vUpdateInfoboxChoices(FALSE);
            s_bSystemRunning = TRUE;
        }
        // Tested apart from the running flag, so that a failed timer allocation is tried again
        // with the next run command.
        if (s_pBlinkTimer == nullptr) {
            s_pBlinkTimer = L_TIMER_Allocate();
            if (s_pBlinkTimer != nullptr) {
                L_TIMER_Start(s_pBlinkTimer, 1000, 1000, SEMA_TIMER_INFO);
            }
        }
        break;
    case CMD_ID_NEW_DATA:
        if (s_bSystemRunning != FALSE) {
            s_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        }
        break;
    default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
}

// Runs once a second, so a full on and off cycle takes two. The state is flipped before the view
// is signalled, so the redraw it causes sees the new phase.
void T_INFO_vOnBlinkTimer(void)
{
    T_ALARM_vCheckTimer();
    s_bBlinkStateOn = s_bBlinkStateOn.load() == FALSE ? TRUE : FALSE;
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_INFO_vOnInfoboxUpdate(void)
{
    // Requests that come before the run command can be dropped, because that command builds the
    // lists itself.
    if (s_bSystemRunning != FALSE) {
        T_INFO_vUpdateInfoboxChoices(FALSE);
    }
}

// Releases the timer and clears the pointer so that the next run command allocates a new one. With
// the registered set back at 1, the next build fills set 0 as on a fresh start. The menu items
// themselves are not unregistered here.
void T_INFO_vReset(void)
{
    if (s_pBlinkTimer != nullptr) {
        L_TIMER_Release(s_pBlinkTimer);
        s_pBlinkTimer = nullptr;
    }
    s_bSystemRunning = FALSE;
    s_bMenusRegistered = FALSE;
    s_bBlinkStateOn = FALSE;
    s_eDataBoxOption = DATA_BOXES_OVERLAY;
    s_bVozirLabelOn = FALSE;
    s_u8Alpha = 0;
    s_aChoiceSets[0] = {};
    s_aChoiceSets[1] = {};
    s_u32RegisteredSet = 1;
}

void T_INFO_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_INFO_vInit();
    // The 0 ends the list. A semaphore added here also needs its own branch in the loop below.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_INFO, SEMA_INFOBOX_UPDATE, SEMA_TIMER_INFO, 0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_TIMER_INFO) {
            T_INFO_vOnBlinkTimer();
        } else if (s32Sema == SEMA_INFOBOX_UPDATE) {
            T_INFO_vOnInfoboxUpdate();
        } else if (s32Sema == SEMA_MBOX_INFO) {
            // Empties the mailbox on each wake-up, so messages that queued up meanwhile do not
            // wait for another signal. Each one is disposed of by the handler.
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_INFO); pMsg != nullptr; pMsg = L_MBOX_Receive(M_INFO)) {
                T_INFO_vHandleMessage(pMsg);
            }
        }
    }
}
