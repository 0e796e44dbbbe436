// The single centred menus the remote registers for the settings it steps
// whose owner registers none: one menu per kind of setting, named by the
// action and bound to its setting. The menu task keeps the registration, so
// the tables here live for the life of the process.
#include <iterator>

#include "g_icons.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_btremote_keys.h"
#include "u_menu.h"

namespace {

// Turns the kind number of an action into one menu registration. The switch picks a text list with
// its parallel value list, or slider limits, and hands them to the menu module with the action's
// string and setting. Choice lists pass through one template that takes the length from both
// arrays, so lists of unequal length do not compile. The two frequency kinds first read the
// transducer and the DODID flag from the database and fill their lists from them, so their choices
// are those at the time of the call.
template <size_t N>
BOOLEAN s_bSelector(const REMOTE_KEY_ACTION &a, const MENU_TEXT (&apChoices)[N], const U32 (&au32Values)[N],
                    BOOLEAN bDisplay, BOOLEAN bLoop)
{
    return U_MENU_bRegisterSingleCenteredMenuSelectorMenu(a.pString, a.fcid, N, apChoices, au32Values, bDisplay,
                                                          bLoop);
}

// A frequency selector for the DI (kind 12) or SI (kind 13) picture: the
// frequencies the view's transducer has, with "DODID" while it is on.
BOOLEAN s_bFrequencySelector(const REMOTE_KEY_ACTION &a, bool bDI, BOOLEAN bDisplay, BOOLEAN bLoop)
{
    // Both start from a known value because the fetch results are dropped: 0 and FALSE lead to the
    // two-choice list of 455 and 800 kHz under the plain names.
    U32 u32Transducer = 0;
    BOOLEAN bDodid = FALSE;
    (void)H_DATABASE_bFetchU32(bDI ? FCID("YST2") : FCID("YST3"), &u32Transducer, nullptr, nullptr);
    (void)H_DATABASE_bFetchBoolean(bDI ? FCID("YCIE") : FCID("YCJE"), &bDodid, nullptr, nullptr);
    const MENU_TEXT p455 = bDodid != FALSE ? Sonar_455_kHz_DODID : Sonar_455_kHz;
    const MENU_TEXT p800 = bDodid != FALSE ? Sonar_800_kHz_DODID : Sonar_800_kHz;
    const MENU_TEXT pZenta = bDodid != FALSE ? Remote_ZENTA_DODID : Remote_ZENTA;
    // Transducers whose picture gets three choices. The sets differ: 28, for example, gives three
    // choices for DI but only two for SI.
    static constexpr U32 s_aThreeDI[] = {26, 28, 30, 31, 35, 36, 37};
    static constexpr U32 s_aThreeSI[] = {26, 31, 36, 37};
    auto bIn = [u32Transducer](const U32 *pBegin, const U32 *pEnd) {
        for (const U32 *p = pBegin; p != pEnd; ++p) {
            if (*p == u32Transducer) {
                return true;
            }
        }
        return false;
    };
    const bool bThree = bDI ? bIn(std::begin(s_aThreeDI), std::end(s_aThreeDI))
                            : bIn(std::begin(s_aThreeSI), std::end(s_aThreeSI));
    // The choice lists are read by the menu task after this returns.
    static MENU_TEXT s_apThree[2][3];
    // One row per picture, so filling the SI texts leaves those of a DI menu alone. A later call
    // for the same picture rewrites its row in place.
    static MENU_TEXT s_apTwo[2][2];
    static constexpr U32 s_au32Three[] = {FCID("SSF4"), FCID("SSF5"), FCID("SSF1")};
    // Values pair with the texts by position, so pZenta needs SSF1 at index 1 here but at index 2
    // in the three-choice list.
    static constexpr U32 s_au32WithZenta[] = {FCID("SSF4"), FCID("SSF1")};
    static constexpr U32 s_au32Two[] = {FCID("SSF4"), FCID("SSF5")};
    const int nPicture = bDI ? 0 : 1;
    if (bThree) {
        s_apThree[nPicture][0] = p455;
        s_apThree[nPicture][1] = p800;
        s_apThree[nPicture][2] = pZenta;
        return s_bSelector(a, s_apThree[nPicture], s_au32Three, bDisplay, bLoop);
    }
    s_apTwo[nPicture][0] = p455;
    // Texts and values must switch on the same flag. Transducer 33 gets p455 and pZenta with SSF4
    // and SSF1; any other transducer that reaches this point gets p455 and p800 with SSF4 and
    // SSF5.
    const bool bZenta = u32Transducer == 33 || u32Transducer == 34;
    s_apTwo[nPicture][1] = bZenta ? pZenta : p800;
    return s_bSelector(a, s_apTwo[nPicture], bZenta ? s_au32WithZenta : s_au32Two, bDisplay, bLoop);
}

} // namespace

// Apart from kinds 12 and 13 the tables are constant, and settings of the same kind share them.
BOOLEAN T_BTREMOTE_bAddUnhandledMenu(const REMOTE_KEY_ACTION &a, BOOLEAN bDisplay, BOOLEAN bLoop)
{
    static const MENU_TEXT s_apOffOn[] = {Off, On};
    static const U32 s_au32OffOn[] = {0, 1};
    // Values 0 and 1 both read Remote_Deploy, so each of the three values has a text.
    static const MENU_TEXT s_apDeploy[] = {Remote_Deploy, Remote_Deploy, Remote_Retract};
    static const U32 s_au32Deploy[] = {0, 1, 2};
    static const MENU_TEXT s_apLand[] = {View_Hidden, Remote_Land, Remote_Land_Water};
    static const U32 s_au32Land[] = {0, 1, 2};
    static const MENU_TEXT s_apLevels[] = {Off, Low, Remote_Med, High};
    static const U32 s_au32Levels[] = {0, 1, 2, 3};
    static const MENU_TEXT s_apFilter[] = {Off, Low, Medium, Remote_High_1, Remote_High_2};
    static const U32 s_au32Filter[] = {0, 25, 50, 75, 100};
    static const MENU_TEXT s_apShown[] = {View_Hidden, View_Visible};
    static const U32 s_au32Shown[] = {0, 1};
    static const MENU_TEXT s_apSide[] = {Left, Both, Right};
    // The order on screen is not the numeric one: Both stands in the middle but has the value 3.
    static const U32 s_au32Side[] = {1, 3, 2};
    static const MENU_TEXT s_apPalettes[] = {Remote_Palette_1, Remote_Palette_2, Remote_Palette_3, Remote_Palette_4,
                                             Remote_Palette_5, Remote_Palette_6, Remote_Palette_7, Remote_Palette_8,
                                             Remote_Palette_9, Remote_Palette_10, Remote_Palette_11,
                                             Remote_Palette_12};
    // A palette's number is not its stored value: Remote_Palette_1 stores 5 and Remote_Palette_6
    // stores 1. Only 4 and 8 to 12 match, so a name has to be looked up by position in this list.
    static const U32 s_au32Palettes[] = {5, 6, 7, 4, 3, 1, 2, 8, 9, 10, 11, 12};
    // The feet and fathom rows span the same depths, as 6 ft is 1 fathom and 360 ft is 60. The
    // metre row is rounded: 120 m is about 394 ft.
    static const MENU_LIMITS s_aRange[] = {
        {U_FEET, 6.0F, 360.0F, 1.0F}, {U_METRES, 2.0F, 120.0F, 1.0F}, {U_FATHOMS, 1.0F, 60.0F, 1.0F},
        {U_NONE, 1.0F, 10.0F, 1.0F}};
    static const MENU_STEP_LEVELS s_aRangeSteps[] = {
        {U_FEET, 50.0F, 150.0F}, {U_METRES, 15.0F, 45.0F}, {U_FATHOMS, 10.0F, 25.0F}, {U_NONE, 15.0F, 45.0F}};
    static const MENU_LIMITS s_aTwenty[] = {{U_NONE, 1.0F, 20.0F, 1.0F}};
    static const MENU_LIMITS s_aTen[] = {{U_NONE, 1.0F, 10.0F, 1.0F}};
    switch (a.u32AddMenuIndex) {
    // Both kinds use the same list; the menus still differ by the action's string and setting.
    case 1:
    case 7: return s_bSelector(a, s_apOffOn, s_au32OffOn, bDisplay, bLoop);
    case 2: return s_bSelector(a, s_apDeploy, s_au32Deploy, bDisplay, bLoop);
    case 3: return s_bSelector(a, s_apLand, s_au32Land, bDisplay, bLoop);
    case 4:
        return U_MENU_bRegisterSingleCenteredMenuVarStepSliderMenu(a.pString, &UpDepthRange_icon, a.fcid, s_aRange,
                                                                   s_aRangeSteps, nullptr, nullptr, nullptr, bDisplay,
                                                                   bLoop);
    case 5:
        return U_MENU_bRegisterSingleCenteredMenuSliderMenu(a.pString, a.fcid, s_aTwenty, nullptr, nullptr, nullptr,
                                                            bDisplay, bLoop);
    case 6: return s_bSelector(a, s_apLevels, s_au32Levels, bDisplay, bLoop);
    case 8: return s_bSelector(a, s_apFilter, s_au32Filter, bDisplay, bLoop);
    case 9: return s_bSelector(a, s_apShown, s_au32Shown, bDisplay, bLoop);
    case 10: return s_bSelector(a, s_apSide, s_au32Side, bDisplay, bLoop);
    case 11: return s_bSelector(a, s_apPalettes, s_au32Palettes, bDisplay, bLoop);
    case 12: return s_bFrequencySelector(a, true, bDisplay, bLoop);
    case 13: return s_bFrequencySelector(a, false, bDisplay, bLoop);
    case 14:
        return U_MENU_bRegisterSingleCenteredMenuSliderMenu(a.pString, a.fcid, s_aTen, nullptr, nullptr, nullptr,
                                                            bDisplay, bLoop);
    default: return FALSE;
    }
}
