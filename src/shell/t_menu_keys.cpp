// Keys of the open menu: moves, value changes, actions and changes of the
// open menu. Values change in display units, are converted back to internal
// units, clamped to the line's limits and written to the bound key at
// P_NORMAL. Menu task, RES_MENU held.
#include <cmath>

#include "h_database.h"
#include "lsvc_config.h"
#include "shell_hooks.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"
#include "u_convert.h"

// Value-database writes in this file are (void): menu edits are written at P_NORMAL; only a test-mode owner
// outranks them, and its value is meant to stand while it holds the key.

// Opening a sub-menu choice and the registry's lookups (t_menu_registry.cpp,
// t_menu_states.cpp).
S32 T_MENU_s32SubMenuSlotOfChoice(const MENU_ITEM *pItem, U32 u32Choice);
void T_MENU_vBackOutSubMenu(void);

namespace {

// Each key constant is a single bit, but T_MENU_vHandleKeys compares the whole key word for
// equality, so a message carrying two bits at once matches none of them.
constexpr U32 KEY_BIT_MENU = 0x04;
constexpr U32 KEY_BIT_EXIT = 0x08;
constexpr U32 KEY_BIT_CURSOR = 0x10;
constexpr U32 KEY_BIT_GOTO_ALT = 0x80;
constexpr U32 KEY_BIT_GOTO = 0x100;
// Time after a north or south press during which east and west are ignored; the comparison is
// inclusive, so exactly 500 still counts as guarded.
constexpr TICKS GUARD_MS = 500;
// s_vGoToKey accepts every priority between these two, both ends included, so the order of the
// enumerators matters: one placed between them becomes a go-to line as well.
constexpr S32 GOTO_FIRST_PRIORITY = MENU_GO_TO_WAYPOINT;
constexpr S32 GOTO_LAST_PRIORITY = MENU_GOTO_ROUTE4;

// ---- Value conversion.

DB_DATA_TYPE s_dbToInternal(double dDisplay, DATA_TYPE dataType, DATA_FORMAT dataFormat, UNIT_TYPE units)
{
    // The conversion runs in double and is narrowed only at the end. Both integer formats drop the
    // fraction, so 2.9 becomes 2.
    const double dInternal = dConvertToInternal(dDisplay, dataType, units);
    if (dataFormat == DF_FLOAT) {
        return DB_xFloat(static_cast<float>(dInternal));
    }
    // The detour through S64 gives a negative result a defined meaning: -1.0 becomes -1 and then
    // 4294967295, whereas casting a negative double straight to U32 is undefined.
    if (dataFormat == DF_UNSIGNED32) {
        return DB_xU32(static_cast<U32>(static_cast<S64>(dInternal)));
    }
    return DB_xS32(static_cast<S32>(dInternal));
}

// Reads the member that matches the format; anything but float and unsigned is taken as signed. A
// double holds all three kinds exactly, so nothing is lost before s_dbToInternal.
double s_dDisplay(const DB_DATA_TYPE &v, DATA_FORMAT dataFormat)
{
    if (dataFormat == DF_FLOAT) {
        return v.fVal;
    }
    if (dataFormat == DF_UNSIGNED32) {
        return v.u32Val;
    }
    return v.s32Val;
}

// Snaps a float to the step grid and moves it by s32Steps steps.
float s_fStepFloat(float fValue, float fStep, S32 s32Steps)
{
    // Written as a negated comparison so that a NaN step is caught along with zero and negative
    // ones. The value then stays as it is, which the callers still count as a move.
    if (!(fStep > 0.0F)) {
        return fValue;
    }
    // Snapping comes before the move, so the distance covered may differ from a full step. With
    // step 0.5, 7.3 rounds to 15 grid units; one step up gives 16 * 0.5 = 8.0, one step down 7.0.
    return (std::round(fValue / fStep) + static_cast<float>(s32Steps)) * fStep;
}

} // namespace

// Works on unitsValue, which is in display units like the limit and the step, then derives *value
// from it in internal units; the old *value is never read. Returns FALSE only when the value
// already stood at or above the maximum. It is then pinned there and *value is still refreshed, so
// a caller may write it.
BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *maxValue,
                               DB_DATA_TYPE *stepValue, U32 u32Count)
{
    BOOLEAN bMoved = TRUE;
    if (dataFormat == DF_FLOAT) {
        if (unitsValue->fVal >= maxValue->fVal) {
            unitsValue->fVal = maxValue->fVal;
            bMoved = FALSE;
        } else {
            float f = s_fStepFloat(unitsValue->fVal, stepValue->fVal, static_cast<S32>(u32Count));
            // A step that overshoots is cut to the maximum and still counts as a move: 98 with
            // step 5 and maximum 100 gives 100 and TRUE. Only the next press is refused.
            unitsValue->fVal = f > maxValue->fVal ? maxValue->fVal : f;
        }
    } else if (dataFormat == DF_UNSIGNED32) {
        if (unitsValue->u32Val >= maxValue->u32Val) {
            unitsValue->u32Val = maxValue->u32Val;
            bMoved = FALSE;
        } else {
            // The sum is formed in 64 bits because it can pass the 32-bit range: 4294967290 plus
            // 10 would wrap to 4 and slip under the maximum, while 4294967300 is seen as too large
            // and clamped.
            const U64 u64 = static_cast<U64>(unitsValue->u32Val) + static_cast<U64>(u32Count) * stepValue->u32Val;
            unitsValue->u32Val = u64 > maxValue->u32Val ? maxValue->u32Val : static_cast<U32>(u64);
        }
    } else {
        if (unitsValue->s32Val >= maxValue->s32Val) {
            unitsValue->s32Val = maxValue->s32Val;
            bMoved = FALSE;
        } else {
            // Widened for the same reason as the unsigned case; signed overflow would moreover be
            // undefined.
            const S64 s64 = static_cast<S64>(unitsValue->s32Val) + static_cast<S64>(u32Count) * stepValue->s32Val;
            unitsValue->s32Val = s64 > maxValue->s32Val ? maxValue->s32Val : static_cast<S32>(s64);
        }
    }
    *value = s_dbToInternal(s_dDisplay(*unitsValue, dataFormat), dataType, dataFormat, currentUnits);
    return bMoved;
}

// Mirror of T_MENU_bIncrementValue: steps the display value down, stops at the minimum and
// rebuilds *value. The maximum is needed only by the integer branches, for their range check; the
// float branch does not look at it.
BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE *value, DB_DATA_TYPE *unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE *minValue,
                               DB_DATA_TYPE *maxValue, DB_DATA_TYPE *stepValue, U32 u32Count)
{
    BOOLEAN bMoved = TRUE;
    if (dataFormat == DF_FLOAT) {
        if (unitsValue->fVal <= minValue->fVal) {
            unitsValue->fVal = minValue->fVal;
            bMoved = FALSE;
        } else {
            // The count is cast to signed before it is negated; negating the unsigned count would
            // give a huge positive number instead of a step down.
            float f = s_fStepFloat(unitsValue->fVal, stepValue->fVal, -static_cast<S32>(u32Count));
            unitsValue->fVal = f < minValue->fVal ? minValue->fVal : f;
        }
    } else if (dataFormat == DF_UNSIGNED32) {
        if (unitsValue->u32Val <= minValue->u32Val) {
            unitsValue->u32Val = minValue->u32Val;
            bMoved = FALSE;
        } else {
            // The subtraction may wrap below zero: a result above the maximum
            // is such a wrap and lands on the minimum.
            const U32 u32 = unitsValue->u32Val - u32Count * stepValue->u32Val;
            // The last test finds wraps that the maximum cannot reveal. Value 3 less 5 wraps to
            // 4294967294: a maximum of 100 exposes it, a maximum of 4294967295 does not, but 5 > 3
            // does. The product is 64 bits wide so that it cannot wrap itself.
            const BOOLEAN bOut = u32 < minValue->u32Val || u32 > maxValue->u32Val ||
                                 static_cast<U64>(u32Count) * stepValue->u32Val > unitsValue->u32Val;
            unitsValue->u32Val = bOut ? minValue->u32Val : u32;
        }
    } else {
        if (unitsValue->s32Val <= minValue->s32Val) {
            unitsValue->s32Val = minValue->s32Val;
            bMoved = FALSE;
        } else {
            const S64 s64 = static_cast<S64>(unitsValue->s32Val) - static_cast<S64>(u32Count) * stepValue->s32Val;
            unitsValue->s32Val = (s64 < minValue->s32Val || s64 > maxValue->s32Val) ? minValue->s32Val
                                                                                    : static_cast<S32>(s64);
        }
    }
    *value = s_dbToInternal(s_dDisplay(*unitsValue, dataFormat), dataType, dataFormat, currentUnits);
    return bMoved;
}

// Picks the step level for a variable-step slider from where the value lies against two
// thresholds. *increment goes in as the step count and is set to 1 when the value is close to a
// threshold in the direction of travel. All values are read as floats, whatever the line's format.
// It also changes the active item's value in that case, so it is not a pure query.
STEP_LEVEL T_MENU_eGetStepLevel(DB_DATA_TYPE val, DB_DATA_TYPE lowerStep, DB_DATA_TYPE upperStep, U32 *increment,
                                BOOLEAN bUp)
{
    const float f = val.fVal;
    const float fLower = lowerStep.fVal;
    const float fUpper = upperStep.fVal;
    const float fInc = static_cast<float>(*increment);
    // A value equal to a threshold belongs to the level below it. With thresholds 10 and 100, 10
    // is level 1, 100 is level 2 and 100.5 is level 3.
    const STEP_LEVEL eLevel = f <= fLower ? VAR_STEP_1 : (f <= fUpper ? VAR_STEP_2 : VAR_STEP_3);
    MENU_ITEM *pItem = T_MENU_pActiveItem();
    // The threshold arrives in display units and is converted with the active item's own type,
    // format and units. With no active item only the count is reset.
    auto vThreshold = [&](float fThreshold) {
        if (pItem != nullptr) {
            pItem->value = s_dbToInternal(fThreshold, pItem->DataType, pItem->dataFormat, pItem->units);
        }
        *increment = 1;
    };
    if (bUp) {
        // The margin on the way up is one increment and exclusive: with lower threshold 10 and
        // increment 1, 9.5 changes to level 2 but 9 stays at level 1.
        if (eLevel == VAR_STEP_1 && f > fLower - fInc) {
            vThreshold(fLower);
            return VAR_STEP_2;
        }
        // Here the margin is five increments and inclusive: with upper threshold 100 and increment
        // 1, level 3 starts from 95. A larger count widens the margin, so a fast repeat meets it
        // earlier.
        if (eLevel == VAR_STEP_2 && f >= fUpper - 5.0F * fInc) {
            vThreshold(fUpper);
            return VAR_STEP_3;
        }
    } else {
        // Going down near the lower threshold keeps level 2 but cuts the count to 1; with
        // threshold 10 and increment 1 this covers values above 10 and below 15.
        if (eLevel == VAR_STEP_2 && f < fLower + 5.0F * fInc) {
            vThreshold(fLower);
            return VAR_STEP_2;
        }
        // Level 3 has the widest margin, ten increments: with upper threshold 100 and increment 1,
        // a value of 105 already drops to level 2.
        if (eLevel == VAR_STEP_3 && f < fUpper + 10.0F * fInc) {
            vThreshold(fUpper);
            return VAR_STEP_2;
        }
    }
    return eLevel;
}

namespace {

// ---- Helpers of the key handling.

BOOLEAN s_bTimeGuarded(void)
{
    // The timer call gets a copy, so asking about the guard leaves guardTicks alone; s_vNorth and
    // s_vSouth pass the real field.
    TICKS stamp = g_tMenu.guardTicks;
    return L_TIMER_GetElapsed(&stamp) <= GUARD_MS;
}

// The count of the key event being handled: the good click belongs to the
// first event of a hold, whatever the step count made of it.
U32 s_u32EventCount = 1;

// The argument is ignored on purpose of the test below: the step count is 1 for every event up to
// the 20th, so testing it would click again and again during a hold.
void s_vClickFirst(U32)
{
    if (s_u32EventCount == 1) {
        T_MENU_vGoodClick();
    }
}

void s_vWrite(const MENU_ITEM *pItem, FOURCHARID fcid)
{
    (void)H_DATABASE_bUpdateValue(fcid, pItem->value, P_NORMAL);
}

// A selection sets only the two low bits of the "SO01" to "SO14" keys.
void s_vSelectionWrite(const MENU_ITEM *pItem)
{
    // The key's first character sits in the lowest byte, so the shifts take the characters in
    // reading order.
    const FOURCHARID fcid = pItem->parameters.selector.FourCharId;
    const char c0 = static_cast<char>(fcid & 0xFF);
    const char c1 = static_cast<char>((fcid >> 8) & 0xFF);
    const char c2 = static_cast<char>((fcid >> 16) & 0xFF);
    const char c3 = static_cast<char>((fcid >> 24) & 0xFF);
    // n means a number only when both characters are digits, which is why bDigits is part of the
    // condition below.
    const BOOLEAN bDigits = c2 >= '0' && c2 <= '9' && c3 >= '0' && c3 <= '9';
    const int n = (c2 - '0') * 10 + (c3 - '0');
    const BOOLEAN bSonarOption = c0 == 'S' && c1 == 'O' && bDigits && n >= 1 && n <= 14;
    if (bSonarOption) {
        U32 u32Stored = 0;
        BOOLEAN bValid = FALSE;
        // Bits 2 to 4 are carried over from the stored value, bits 0 and 1 come from the
        // selection, and higher bits are written as zero. Stored 0x16 with selection 1 gives 0x14
        // | 1 = 0x15. bValid is not consulted; u32Stored starts at 0, so a fetch that leaves it
        // untouched contributes no bits.
        H_DATABASE_bFetchU32(fcid, &u32Stored, &bValid, nullptr);
        (void)H_DATABASE_bUpdateValueU32(fcid, (pItem->value.u32Val & 3U) | (u32Stored & 0x1CU), P_NORMAL);
        return;
    }
    s_vWrite(pItem, fcid);
}

// Tells whether the line has its list of choices unfolded. While it has, north and south move
// inside the list and exit folds it before anything else closes.
BOOLEAN s_bListOpen(const MENU_ITEM *pItem)
{
    switch (pItem->control) {
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        return pItem->parameters.submenu.bIsActive;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        return pItem->parameters.actionList.bIsActive;
    default:
        return FALSE;
    }
}

// Meant for lines that s_bListOpen accepts: every kind that is not a sub-menu is read as an action
// list.
U32 s_u32ListChoices(const MENU_ITEM *pItem)
{
    const BOOLEAN bSub = pItem->control == M_SUB_MENU || pItem->control == M_SUB_MENU_HOT;
    return bSub ? pItem->parameters.submenu.numberChoices : pItem->parameters.actionList.numberChoices;
}

// While a list is open the item's value holds the index of the highlighted choice, so closing
// zeroes it and the list starts at its first choice when it is opened again.
void s_vCloseList(MENU_ITEM *pItem)
{
    if (pItem->control == M_SUB_MENU || pItem->control == M_SUB_MENU_HOT) {
        pItem->parameters.submenu.bIsActive = FALSE;
    } else {
        pItem->parameters.actionList.bIsActive = FALSE;
    }
    pItem->value.uBits = 0;
}

// Layer and flag are set together here and cleared together in s_vRemoveConfirm. The flag is what
// makes the next east press run the action, west or exit withdraw it, and north and south refuse.
void s_vShowConfirm(U32 u32Count)
{
    U_VIEW_bRegisterLayer(T_MENU_vDrawConfirmMenuLayer, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    g_tMenu.bConfirmActive = TRUE;
    s_vClickFirst(u32Count);
}

void s_vRemoveConfirm(void)
{
    U_VIEW_bUnRegisterLayer(CONFIRM_MENU_LAYER);
    g_tMenu.bConfirmActive = FALSE;
}

void s_vCloseAllMenus(void)
{
    // The floating menu's go-to state is cleared while activeMenu still names that menu, ahead of
    // the removal. The quick setup menu is left standing by this function.
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        T_NAV_vClearGoToMenu();
    }
    if (g_tMenu.activeMenu != QUICK_SETUP_MENU) {
        T_MENU_vDoRemoveMenus(FALSE);
    }
}

// Enters sub-menu choice u32Choice of a sub-menu line.
void s_vEnterChoice(const MENU_ITEM *pItem, U32 u32Choice)
{
    T_MENU_vActivateSubMenu(T_MENU_s32SubMenuSlotOfChoice(pItem, u32Choice));
}

// ---- East and west by kind of line.

void s_vEastSlider(MENU_ITEM *pItem, U32 u32Count, BOOLEAN bEast)
{
    // East and west change only the item's value here; nothing reaches the database until
    // s_vRelease writes it.
    M_SLIDER_PARAMETERS &p = pItem->parameters.slider;
    if (pItem->control == M_SLIDER_VARIABLE_STEP) {
        U32 u32Inc = u32Count;
        // The returned level itself, as a float, becomes the step, and the count may come back as
        // 1. The result lands in stepValue, so the step set up for such a line is replaced at each
        // event.
        const STEP_LEVEL eLevel = T_MENU_eGetStepLevel(pItem->unitsValue, p.accelStep1, p.accelStep2, &u32Inc, bEast);
        p.stepValue = DB_xFloat(static_cast<float>(eLevel));
        u32Count = u32Inc;
    }
    const BOOLEAN bMoved =
        bEast ? T_MENU_bIncrementValue(pItem->DataType, &pItem->value, &pItem->unitsValue, pItem->dataFormat,
                                       pItem->units, &p.maxValue, &p.stepValue, u32Count)
              : T_MENU_bDecrementValue(pItem->DataType, &pItem->value, &pItem->unitsValue, pItem->dataFormat,
                                       pItem->units, &p.minValue, &p.maxValue, &p.stepValue, u32Count);
    if (!bMoved) {
        T_MENU_vBadClick();
    } else {
        s_vClickFirst(u32Count);
    }
}

// A template because the progress bar and numeric entry parameters are separate types that share
// the field names used here. Unlike a slider, these lines are written at each step.
template <typename PARAMS>
void s_vStepWritten(MENU_ITEM *pItem, PARAMS &p, U32 u32Count, BOOLEAN bEast, BOOLEAN bWriteRefused)
{
    const BOOLEAN bMoved =
        bEast ? T_MENU_bIncrementValue(pItem->DataType, &pItem->value, &pItem->unitsValue, pItem->dataFormat,
                                       pItem->units, &p.maxValue, &p.stepValue, u32Count)
              : T_MENU_bDecrementValue(pItem->DataType, &pItem->value, &pItem->unitsValue, pItem->dataFormat,
                                       pItem->units, &p.minValue, &p.maxValue, &p.stepValue, u32Count);
    if (bMoved) {
        s_vClickFirst(u32Count);
    } else {
        T_MENU_vBadClick();
    }
    // After a refusal the value has been pinned to the limit, so bWriteRefused writes that limit.
    // Numeric entry asks for this on east only: east at the maximum writes, west at the minimum
    // does not.
    if (bMoved || bWriteRefused) {
        s_vWrite(pItem, p.FourCharId);
    }
}

void s_vSelection(MENU_ITEM *pItem, U32 u32Count, BOOLEAN bEast)
{
    M_SELECTION_BOX_PARAMETERS &p = pItem->parameters.selector;
    // s_vEastWest hides the list in the express menu before it gets here; this key turns it back
    // on.
    if (p.FourCharId == FCID("CVAS")) {
        g_tMenu.bShowMenuList = TRUE;
    }
    // The branches below index the table without further checks, so a missing or empty one has to
    // stop here.
    if (p.pSelectionValueArray == nullptr || p.numberSelections == 0) {
        T_MENU_vBadClick();
        return;
    }
    if (bEast && p.CurSelection + 1U < p.numberSelections) {
        s_vClickFirst(u32Count);
        ++p.CurSelection;
        pItem->value = DB_xU32(p.pSelectionValueArray[p.CurSelection]);
        s_vSelectionWrite(pItem);
    } else if (bEast && g_tMenu.bLoopSelections) {
        s_vClickFirst(u32Count);
        // Looping works eastward only: past the last entry it returns to the first, while west at
        // entry 0 is refused whatever bLoopSelections says.
        p.CurSelection = 0;
        pItem->value = DB_xU32(p.pSelectionValueArray[0]);
        s_vWrite(pItem, p.FourCharId);
    } else if (!bEast && p.CurSelection > 0) {
        s_vClickFirst(u32Count);
        --p.CurSelection;
        pItem->value = DB_xU32(p.pSelectionValueArray[p.CurSelection]);
        s_vSelectionWrite(pItem);
    } else {
        T_MENU_vBadClick();
    }
}

void s_vActionEast(MENU_ITEM *pItem, U32 u32Count)
{
    const BOOLEAN bExt = pItem->control == M_ACTION_EXT;
    // The two action kinds keep function and confirm flag in different parameter structures. Both
    // are copied up front, so the item is not read again once a menu has been removed.
    const MENU_FUNCTION pfn = bExt ? pItem->parameters.actionExt.pt2Function : pItem->parameters.action.pt2Function;
    const BOOLEAN bConfirm = bExt ? pItem->parameters.actionExt.confirm : pItem->parameters.action.confirm;
    g_tMenu.bShowMenuList = TRUE;
    if (bConfirm) {
        // A confirmed action takes two east presses: the first shows the question, the second
        // removes it and runs the function. Removing it first means the function starts with
        // bConfirmActive already FALSE.
        if (g_tMenu.bConfirmActive) {
            s_vRemoveConfirm();
            if (pfn != nullptr) {
                pfn();
            }
            // With the repeat flag cleared, the next cursor event is taken as a fresh press and no
            // release is run for this one.
            g_tMenu.repeatActive = FALSE;
        } else {
            s_vShowConfirm(u32Count);
        }
        return;
    }
    // The information menu goes before the function runs; the other way round, a menu opened by
    // the function could be the one removed.
    if (g_tMenu.activeMenu == INFO_MENU) {
        T_MENU_vDoRemoveMenus(FALSE);
    }
    if (pfn != nullptr) {
        pfn();
    }
}

void s_vSubMenuEast(MENU_ITEM *pItem, U32 u32Count)
{
    M_SUB_MENU_PARAMETERS &p = pItem->parameters.submenu;
    g_tMenu.bShowMenuList = TRUE;
    // A single choice is entered at once, with no list to unfold. With more, the first east opens
    // the list and the next enters the highlighted choice.
    if (p.numberChoices == 1) {
        g_tMenu.u32LastMainMenuIndex = static_cast<U32>(g_tMenu.activeMenuItemIndex);
        s_vClickFirst(u32Count);
        s_vEnterChoice(pItem, 0);
    } else if (p.bIsActive) {
        // The choice must be read before the value is zeroed, since the value is the list's
        // cursor.
        const U32 u32Choice = pItem->value.u32Val;
        p.bIsActive = FALSE;
        pItem->value.uBits = 0;
        s_vEnterChoice(pItem, u32Choice);
    } else {
        s_vClickFirst(u32Count);
        p.bIsActive = TRUE;
        pItem->value.uBits = 0;
    }
}

void s_vActionListEast(MENU_ITEM *pItem, U32 u32Count)
{
    M_ACTION_LIST_PARAMETERS &p = pItem->parameters.actionList;
    const BOOLEAN bShrunken = pItem->control == M_ACTION_LIST_SHRUNKEN;
    if (!bShrunken) {
        g_tMenu.bShowMenuList = TRUE;
    }
    if (!p.bIsActive) {
        s_vClickFirst(u32Count);
        p.bIsActive = TRUE;
        pItem->value.uBits = 0;
        return;
    }
    const U32 i = pItem->value.u32Val;
    // A missing table or an index past the end gives a null function, so the press then runs
    // nothing. The confirm flag below is guarded the same way.
    const MENU_FUNCTION pfn = (p.pt2Function != nullptr && i < p.numberChoices) ? p.pt2Function[i] : nullptr;
    const BOOLEAN bAsk = p.bConfirm != nullptr && i < p.numberChoices && p.bConfirm[i];
    // An unconfirmed choice leaves the list open, so the same entry can be run again with another
    // press.
    if (!bAsk) {
        if (g_tMenu.activeMenu == INFO_MENU) {
            T_MENU_vDoRemoveMenus(FALSE);
        }
        if (pfn != nullptr) {
            pfn();
        }
        return;
    }
    if (!g_tMenu.bConfirmActive) {
        s_vShowConfirm(u32Count);
        return;
    }
    s_vRemoveConfirm();
    if (pfn != nullptr) {
        pfn();
    }
    // Checked after the function has run: if the function switched to another menu, the express
    // menu is not rebuilt over it. Shrunken lists stay as they are.
    if (g_tMenu.activeMenu == EXPRESS_MENU && !bShrunken) {
        T_MENU_vDoRemoveMenus(FALSE);
        T_MENU_vActivateHotMenu();
    }
}

// Dispatches on the kind of line. M_ACTION_HOT and M_SUB_MENU_HOT have no case because
// s_bExpressLine takes their east and west events beforehand; unlisted kinds ignore the key
// without a click.
void s_vEastWestByKind(MENU_ITEM *pItem, U32 u32Count, BOOLEAN bEast)
{
    switch (pItem->control) {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
        s_vEastSlider(pItem, u32Count, bEast);
        break;
    case M_PROGRESS_BAR:
        s_vStepWritten(pItem, pItem->parameters.progress, u32Count, bEast, FALSE);
        break;
    case M_NUMERIC_ENTRY:
        s_vStepWritten(pItem, pItem->parameters.numEntry, u32Count, bEast, bEast);
        break;
    case M_SELECTION_BOX:
    case M_SELECTION_BUTTONS:
        s_vSelection(pItem, u32Count, bEast);
        break;
    case M_ACTION:
    case M_ACTION_EXT:
        if (bEast) {
            // West is the way to say no: it withdraws the question and leaves the action unrun.
            s_vActionEast(pItem, u32Count);
        } else if (g_tMenu.bConfirmActive) {
            s_vRemoveConfirm();
            g_tMenu.bShowMenuList = TRUE;
            s_vClickFirst(u32Count);
        } else {
            T_MENU_vBadClick();
        }
        break;
    case M_SUB_MENU:
        if (bEast) {
            s_vSubMenuEast(pItem, u32Count);
        } else {
            g_tMenu.bShowMenuList = TRUE;
            if (pItem->parameters.submenu.numberChoices > 1 && pItem->parameters.submenu.bIsActive) {
                s_vClickFirst(u32Count);
                s_vCloseList(pItem);
            } else {
                T_MENU_vBadClick();
            }
        }
        break;
    case M_ACTION_LIST:
    case M_ACTION_LIST_SHRUNKEN:
        if (bEast) {
            s_vActionListEast(pItem, u32Count);
        } else if (g_tMenu.bConfirmActive) {
            s_vRemoveConfirm();
            g_tMenu.bShowMenuList = TRUE;
            s_vClickFirst(u32Count);
        } else if (pItem->parameters.actionList.bIsActive) {
            s_vCloseList(pItem);
            T_MENU_vGoodClick();
        } else {
            T_MENU_vBadClick();
        }
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        // Only east toggles a check line; west does nothing and makes no sound. The new state is
        // left to the setCheck callback, and the item's value is not touched here.
        if (bEast) {
            if (pItem->control == M_CHECK_BOX) {
                T_MENU_vGoodClick();
            }
            if (pItem->parameters.checkList.setCheck != nullptr) {
                pItem->parameters.checkList.setCheck(pItem->parameters.checkList.context);
            }
        }
        break;
    case M_LEFT_RIGHT_ACTION: {
        const CONTINUOUS_ACTION &side =
            bEast ? pItem->parameters.leftRightAction.right : pItem->parameters.leftRightAction.left;
        // The flag tells s_vRelease that a start function ran and its end function is due. A side
        // without a start function does not set it.
        if (side.fnSelected != nullptr) {
            g_tMenu.bLeftRightActionStarted = TRUE;
            side.fnSelected();
        } else {
            T_MENU_vBadClick();
        }
        break;
    }
    case M_CHECK_MARK:
        // Either direction toggles: 0 becomes 1 and 1 becomes 0. Any other stored value, such as
        // 7, is brought back to 0.
        pItem->value = DB_xU32(pItem->value.u32Val <= 1 ? 1 - pItem->value.u32Val : 0);
        s_vWrite(pItem, pItem->parameters.checkMark.FourCharId);
        T_MENU_vGoodClick();
        break;
    default:
        break;
    }
}

// ---- North and south.

void s_vChoiceUp(MENU_ITEM *pItem)
{
    // The list does not wrap, and the test also keeps the unsigned index from running below zero.
    if (pItem->value.u32Val == 0) {
        T_MENU_vBadClick();
        return;
    }
    pItem->value.u32Val -= 1;
    T_MENU_vGoodClick();
}

void s_vChoiceDown(MENU_ITEM *pItem)
{
    // Adding one to the index, rather than taking one from the count, keeps an empty list correct:
    // 1 >= 0 is refused. With three choices, index 2 gives 3 >= 3 and is refused too.
    if (pItem->value.u32Val + 1 >= s_u32ListChoices(pItem)) {
        T_MENU_vBadClick();
        return;
    }
    pItem->value.u32Val += 1;
    T_MENU_vGoodClick();
}

// Back to the main menu's tab row.
void s_vToTabRow(void)
{
    // bMenuItemActive FALSE means that the tab row has the cursor; s_vCursorKey then passes no
    // item and east and west change tabs.
    g_tMenu.bMenuItemActive = FALSE;
    g_tMenu.pActiveItemTitle = nullptr;
    g_tMenu.activeMenuItemIndex = 0;
    g_tMenu.topMenuItem = 0;
    const S32 count = g_tMenu.numActiveMenuItems;
    // The bottom index is inclusive and at most 6: ten lines give 6, four lines give 3, and none
    // gives 0.
    g_tMenu.bottomMenuItem = count == 0 ? 0 : (count - 1 < 6 ? count - 1 : 6);
}

// Each group of menus keeps its own scroll position. A reference is returned because the callers
// set the new top through it.
S32 &s_rWindowTop(void)
{
    if (T_MENU_bInSubMenuState(g_tMenu.activeMenu)) {
        return g_tMenu.topSubMenuItem;
    }
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        return g_tMenu.topFloatingMenuItem;
    }
    if (g_tMenu.activeMenu == INFO_MENU) {
        return g_tMenu.topInfoMenuItem;
    }
    return g_tMenu.topMenuItem;
}

void s_vNorth(MENU_ITEM *pItem)
{
    // The result is dropped; the call is made for guardTicks, from which s_bTimeGuarded measures.
    // It comes first, so even a refused move starts the guard against a slip to east or west.
    L_TIMER_GetElapsed(&g_tMenu.guardTicks);
    if (g_tMenu.bConfirmActive) {
        T_MENU_vBadClick();
        return;
    }
    g_tMenu.bShowMenuList = TRUE;
    const ACTIVE_MENU eMenu = g_tMenu.activeMenu;
    if (eMenu == SINGLE_CENTERED_MENU || eMenu == MAIN_GRP_MENU) {
        return;
    }
    // North from the tab row enters the list at its last line, and south from the last line
    // returns to the tab row, so tabs and lines form a ring.
    if (eMenu == MAIN_MENU && !g_tMenu.bMenuItemActive) {
        const S32 count = g_tMenu.numActiveMenuItems;
        if (count == 0) {
            T_MENU_vBadClick();
            return;
        }
        g_tMenu.bMenuItemActive = TRUE;
        g_tMenu.activeMenuItemIndex = count - 1;
        g_tMenu.topMenuItem = count > static_cast<S32>(MENU_ROWS) ? count - static_cast<S32>(MENU_ROWS) : 0;
        T_MENU_vUpdateBottomMenuIndex(MENU_ROWS, &g_tMenu.topMenuItem);
        g_tMenu.pActiveItemTitle = g_tMenu.activeMenuList[count - 1]->pMenuTitle;
        T_MENU_vGoodClick();
        return;
    }
    // An open list takes the key before the menu does, so the cursor cannot leave the line while
    // its choices are unfolded.
    if (pItem != nullptr && s_bListOpen(pItem)) {
        s_vChoiceUp(pItem);
        return;
    }
    const U8 rows = T_MENU_u8Rows();
    // Menus other than the main menu wrap from the first line to the last, with the window moved
    // to the end: 12 lines in 5 rows give index 11 and top 7. The main menu leaves its first line
    // to T_MENU_bMoveUpMenuList.
    if (eMenu != MAIN_MENU && g_tMenu.activeMenuItemIndex == 0) {
        const S32 count = g_tMenu.numActiveMenuItems;
        S32 &top = s_rWindowTop();
        g_tMenu.activeMenuItemIndex = count > 0 ? count - 1 : 0;
        top = count > rows ? count - rows : 0;
        T_MENU_vUpdateBottomMenuIndex(rows, &top);
        T_MENU_vRegisterCursorKeyleftRightAction();
        T_MENU_vGoodClick();
        return;
    }
    if (T_MENU_bMoveUpMenuList(rows)) {
        T_MENU_vGoodClick();
    } else {
        T_MENU_vBadClick();
    }
}

void s_vSouth(MENU_ITEM *pItem)
{
    L_TIMER_GetElapsed(&g_tMenu.guardTicks);
    if (g_tMenu.bConfirmActive) {
        T_MENU_vBadClick();
        return;
    }
    g_tMenu.bShowMenuList = TRUE;
    const ACTIVE_MENU eMenu = g_tMenu.activeMenu;
    if (eMenu == SINGLE_CENTERED_MENU || eMenu == MAIN_GRP_MENU) {
        return;
    }
    // South from the tab row enters at the first line, the counterpart of s_vNorth entering at the
    // last.
    if (eMenu == MAIN_MENU && !g_tMenu.bMenuItemActive) {
        if (g_tMenu.numActiveMenuItems == 0) {
            T_MENU_vBadClick();
            return;
        }
        g_tMenu.bMenuItemActive = TRUE;
        g_tMenu.activeMenuItemIndex = 0;
        g_tMenu.topMenuItem = 0;
        T_MENU_vUpdateBottomMenuIndex(MENU_ROWS, &g_tMenu.topMenuItem);
        g_tMenu.pActiveItemTitle = g_tMenu.activeMenuList[0]->pMenuTitle;
        T_MENU_vGoodClick();
        return;
    }
    if (pItem != nullptr && s_bListOpen(pItem)) {
        s_vChoiceDown(pItem);
        return;
    }
    const U8 rows = T_MENU_u8Rows();
    // At the last line the main menu goes back to its tab row, while the other menus wrap to their
    // first line.
    const BOOLEAN bLast = g_tMenu.activeMenuItemIndex >= g_tMenu.numActiveMenuItems - 1;
    if (eMenu == MAIN_MENU && bLast) {
        s_vToTabRow();
        T_MENU_vGoodClick();
        return;
    }
    if (bLast) {
        S32 &top = s_rWindowTop();
        g_tMenu.activeMenuItemIndex = 0;
        top = 0;
        T_MENU_vUpdateBottomMenuIndex(rows, &top);
        T_MENU_vRegisterCursorKeyleftRightAction();
        T_MENU_vGoodClick();
        return;
    }
    if (T_MENU_bMoveDownMenuList(rows)) {
        T_MENU_vGoodClick();
    } else {
        T_MENU_vBadClick();
    }
}

// Next (or previous) shown tab of the main menu, wrapping.
void s_vNextTab(BOOLEAN bEast)
{
    const S32 last = g_tMenu.lastTabIndex;
    if (last < 0) {
        T_MENU_vBadClick();
        return;
    }
    S32 slot = g_tMenu.activeTab;
    // Limited to last + 1 steps, which visits each slot once and ends on the starting one. With
    // last 3 and tab 3 active, east tries 0, 1, 2, 3, so with no other shown tab the current one
    // stays.
    for (S32 n = 0; n <= last; ++n) {
        slot = bEast ? (slot + 1 > last ? 0 : slot + 1) : (slot - 1 < 0 ? last : slot - 1);
        if (g_tMenu.mainMenuTabs[slot].bTabActive) {
            break;
        }
    }
    // Tab and indices are set before T_MENU_vUpdateActiveMenuList, so the list is rebuilt with the
    // new tab already in place.
    g_tMenu.activeTab = slot;
    g_tMenu.topMenuItem = 0;
    g_tMenu.activeMenuItemIndex = 0;
    T_MENU_vGoodClick();
    T_MENU_vUpdateActiveMenuList();
    for (MENU_ITEM *pLine = g_tMenu.mainMenuTabs[slot].pFirstItem; pLine != nullptr; pLine = pLine->pNextMenu) {
        T_MENU_vUpdateDisplayStrings(pLine, TRUE);
    }
}

void s_vEastWest(MENU_ITEM *pItem, U32 u32Count, BOOLEAN bEast)
{
    // The event is dropped without a click, and this holds for changing tabs as well as for
    // changing values.
    if (s_bTimeGuarded()) {
        return;
    }
    if (g_tMenu.activeMenu == MAIN_MENU && !g_tMenu.bMenuItemActive) {
        s_vNextTab(bEast);
        return;
    }
    if (pItem == nullptr) {
        return;
    }
    // The express list is hidden while a value is being changed. This has to precede the dispatch,
    // because several kinds of line turn the list on again.
    if (g_tMenu.activeMenu == EXPRESS_MENU) {
        g_tMenu.bShowMenuList = FALSE;
    }
    s_vEastWestByKind(pItem, u32Count, bEast);
}

// Writes a slider or ends a left/right action when its direction is let go.
void s_vRelease(MENU_ITEM *pItem, U32 u32Direction)
{
    // North and south changed no value, so there is nothing to finish for them.
    if (pItem == nullptr || (u32Direction != CURSOR_EAST && u32Direction != CURSOR_WEST)) {
        return;
    }
    switch (pItem->control) {
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE:
        s_vWrite(pItem, pItem->parameters.slider.FourCharId);
        break;
    case M_LEFT_RIGHT_ACTION:
        // Testing and clearing the flag makes the end function run once per start, and not at all
        // when the start was refused.
        if (g_tMenu.bLeftRightActionStarted) {
            g_tMenu.bLeftRightActionStarted = FALSE;
            const CONTINUOUS_ACTION &side = u32Direction == CURSOR_EAST ? pItem->parameters.leftRightAction.right
                                                                        : pItem->parameters.leftRightAction.left;
            if (side.fnRelease != nullptr) {
                side.fnRelease();
            }
        }
        break;
    default:
        break;
    }
}

// Express lines that act on east or west alone; TRUE when the event was theirs.
BOOLEAN s_bExpressLine(MENU_ITEM *pItem, const MSG_KEY_CHANGE *pMsg)
{
    // On release the direction comes from the last press, not from the message. TRUE tells
    // s_vCursorKey to do nothing more, so these lines bypass the time guard and the step count.
    const U32 u32Direction = pMsg->state == KEY_UP ? g_tMenu.u32LastCursorDown : static_cast<U32>(pMsg->cursor);
    if (pItem == nullptr || (pItem->control != M_ACTION_HOT && pItem->control != M_SUB_MENU_HOT) ||
        (u32Direction != CURSOR_EAST && u32Direction != CURSOR_WEST)) {
        return FALSE;
    }
    if (pMsg->state == KEY_UP) {
        g_tMenu.repeatActive = FALSE;
        return TRUE;
    }
    g_tMenu.repeatActive = TRUE;
    g_tMenu.u32LastCursorDown = u32Direction;
    // West is consumed without effect or click, so it does not reach the common handling.
    if (u32Direction != CURSOR_EAST) {
        return TRUE;
    }
    if (pItem->control == M_ACTION_HOT) {
        // The action runs only while the menu list is shown; with the list hidden the press is
        // swallowed.
        if (g_tMenu.bShowMenuList && pItem->parameters.action.pt2Function != nullptr) {
            pItem->parameters.action.pt2Function();
        }
        return TRUE;
    }
    M_SUB_MENU_PARAMETERS &p = pItem->parameters.submenu;
    // The line's own function runs at each east press, before the choice list is opened or a
    // choice entered.
    if (p.pt2Function != nullptr) {
        p.pt2Function();
    }
    g_tMenu.bShowMenuList = TRUE;
    if (p.numberChoices == 1) {
        s_vEnterChoice(pItem, 0);
    } else if (!p.bIsActive) {
        p.bIsActive = TRUE;
        pItem->value.uBits = 0;
        T_MENU_vGoodClick();
        return TRUE;
    } else {
        const U32 u32Choice = pItem->value.u32Val;
        p.bIsActive = FALSE;
        pItem->value.uBits = 0;
        s_vEnterChoice(pItem, u32Choice);
    }
    T_MENU_vGoodClick();
    return TRUE;
}

void s_vCursorKey(const MSG_KEY_CHANGE *pMsg)
{
    // With the cursor on the tab row the item is forced to null, so no key can change a line that
    // is not selected.
    MENU_ITEM *pItem = g_tMenu.bMenuItemActive || g_tMenu.activeMenu != MAIN_MENU ? T_MENU_pActiveItem() : nullptr;
    if (s_bExpressLine(pItem, pMsg)) {
        return;
    }
    if (pMsg->state == KEY_UP) {
        s_vRelease(pItem, g_tMenu.u32LastCursorDown);
        g_tMenu.repeatActive = FALSE;
        return;
    }
    if (pMsg->state != KEY_DOWN) {
        return;
    }
    const U32 u32Direction = pMsg->cursor;
    // The direction changed without a release in between. The old direction is finished first, so
    // a slider's value is written and a left/right action ended before the new one starts.
    if (g_tMenu.repeatActive && u32Direction != g_tMenu.u32LastCursorDown) {
        s_vRelease(pItem, g_tMenu.u32LastCursorDown);
    } else if (g_tMenu.repeatActive && pItem != nullptr && pItem->control == M_SLIDER_IMMEDIATE) {
        // An immediate slider is written during the hold as well: each repeat writes the value
        // left by the event before it, and the final release writes the last one.
        s_vRelease(pItem, u32Direction);
    }
    g_tMenu.repeatActive = TRUE;
    g_tMenu.u32LastCursorDown = u32Direction;
    // Holding speeds up the change: events 1 to 20 move one step each, event 21 moves two and
    // event 30 eleven.
    const U32 u32Count = pMsg->count > 19 ? pMsg->count - 19 : 1;
    // The raw count is kept for s_vClickFirst and has to be set before the dispatch below.
    s_u32EventCount = pMsg->count;
    switch (u32Direction) {
    case CURSOR_NORTH:
        s_vNorth(pItem);
        break;
    case CURSOR_SOUTH:
        s_vSouth(pItem);
        break;
    case CURSOR_EAST:
        s_vEastWest(pItem, u32Count, TRUE);
        break;
    case CURSOR_WEST:
        s_vEastWest(pItem, u32Count, FALSE);
        break;
    default:
        break;
    }
}

void s_vMenuKey(void)
{
    switch (g_tMenu.activeMenu) {
    case NO_MENU:
        T_MENU_vActivateHotMenu();
        break;
    case EXPRESS_MENU:
        // With a question pending, the menu key closes everything instead of going on to the main
        // menu.
        if (g_tMenu.bConfirmActive) {
            s_vCloseAllMenus();
        } else {
            T_MENU_vActivateMainMenu();
        }
        break;
    case MAIN_MENU:
    case EXPRESS_SUB_MENU:
    case MAIN_SUB_MENU:
    case MAIN_SUB_MENU_1:
    case MAIN_SUB_MENU_2:
    case MAIN_SUB_MENU_3:
        s_vCloseAllMenus();
        break;
    default:
        // Returns here so that a refused key does not get the good click as well.
        T_MENU_vBadClick();
        return;
    }
    T_MENU_vGoodClick();
}

// Exit in a menu that is not a sub-menu or the main menu.
void s_vExitOuter(MENU_ITEM *pItem, ACTIVE_MENU eMenu)
{
    // One press undoes one layer: first the question, then an open list, and only then the menu
    // itself.
    if (g_tMenu.bConfirmActive) {
        s_vRemoveConfirm();
        return;
    }
    if (pItem != nullptr && s_bListOpen(pItem)) {
        s_vCloseList(pItem);
        return;
    }
    // The handler is looked up before the menus are closed and called afterwards, so it runs with
    // the floating menu already dismissed and may open another.
    const MENU_FUNCTION pfnExit =
        eMenu == FLOATING_MENU ? g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].ExitKeyHandler : nullptr;
    s_vCloseAllMenus();
    if (pfnExit != nullptr) {
        pfnExit();
    }
}

void s_vExitKey(void)
{
    // Exit is the one key let through while the menu is hidden. It shows the menu again and then
    // carries on with its normal effect in the same press.
    g_tMenu.bMenuHidden = FALSE;
    // Taken before the quick configuration branch sets activeMenu to NO_MENU, so the choice below
    // follows the menu that was open when the key came.
    const ACTIVE_MENU eMenu = g_tMenu.activeMenu;
    MENU_ITEM *pItem = T_MENU_pActiveItem();
    if (g_tMenu.bQuickConfigMenuDisplayed) {
        SHELL_rStartupHooks().pfRemoveQuickConfigMenu();
        g_tMenu.bQuickConfigMenuDisplayed = FALSE;
        g_tMenu.activeMenu = NO_MENU;
        T_MENU_vPublishActiveMenu();
    }
    if (T_MENU_bInSubMenuState(eMenu)) {
        if (g_tMenu.bConfirmActive) {
            s_vRemoveConfirm();
        } else if (pItem != nullptr && s_bListOpen(pItem)) {
            s_vCloseList(pItem);
        } else {
            T_MENU_vBackOutSubMenu();
        }
    } else if (eMenu == EXPRESS_MENU || eMenu == INFO_MENU || eMenu == FLOATING_MENU ||
               eMenu == SINGLE_CENTERED_MENU) {
        s_vExitOuter(pItem, eMenu);
    } else if (eMenu == MAIN_MENU) {
        // In the main menu exit goes from question to list to line to tab row, and only from the
        // tab row does it close the menus.
        if (g_tMenu.bConfirmActive) {
            s_vRemoveConfirm();
        } else if (!g_tMenu.bMenuItemActive) {
            s_vCloseAllMenus();
        } else if (pItem != nullptr && s_bListOpen(pItem)) {
            s_vCloseList(pItem);
        } else {
            s_vToTabRow();
        }
    }
    T_MENU_vGoodClick();
}

void s_vGoToKey(void)
{
    BOOLEAN bHandled = FALSE;
    if (g_tMenu.activeMenu == FLOATING_MENU) {
        const MENU_FUNCTION pfn = g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].GoToKeyHandler;
        // A floating menu without a handler refuses the key outright.
        if (pfn == nullptr) {
            T_MENU_vBadClick();
            return;
        }
        pfn();
        bHandled = TRUE;
    }
    const MENU_ITEM *pItem = T_MENU_pActiveItem();
    // In the information menu the key works only on lines whose priority lies in the go-to range;
    // the menus are cleared after the navigation call, which still finds the line selected.
    if (g_tMenu.activeMenu == INFO_MENU && pItem != nullptr && pItem->priority >= GOTO_FIRST_PRIORITY &&
        pItem->priority <= GOTO_LAST_PRIORITY) {
        T_NAV_vGoToWaypointInMenu();
        U_MENU_vClearMenus();
        bHandled = TRUE;
    }
    if (!bHandled) {
        T_MENU_vBadClick();
    }
}

} // namespace

// Entry point for key messages; the order of the tests decides which keys work in which state.
// Pressing a key that has no use in an open menu gives a bad click.
void T_MENU_vHandleKeys(const MSG_KEY_CHANGE *pMsg)
{
    const U32 key = pMsg->key;
    // A hidden menu swallows everything but exit, and exit too when no menu is open.
    if (g_tMenu.bMenuHidden && (key != KEY_BIT_EXIT || g_tMenu.activeMenu == NO_MENU)) {
        return;
    }
    // Handled ahead of the NO_MENU test because this key must also open a menu when there is none.
    if (key == KEY_BIT_MENU) {
        if (pMsg->state == KEY_DOWN) {
            s_vMenuKey();
        }
        return;
    }
    if (g_tMenu.activeMenu == NO_MENU) {
        return;
    }
    // Cursor messages branch off before the KEY_DOWN filter: s_vCursorKey needs the release to
    // write sliders and end left/right actions.
    if (key == KEY_BIT_CURSOR) {
        s_vCursorKey(pMsg);
        return;
    }
    if (pMsg->state != KEY_DOWN) {
        return;
    }
    switch (key) {
    case KEY_BIT_EXIT:
        s_vExitKey();
        break;
    case KEY_BIT_GOTO_ALT:
        // Unlike KEY_BIT_GOTO, this key serves floating menus alone and does nothing for a line of
        // the information menu.
        if (g_tMenu.activeMenu == FLOATING_MENU &&
            g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].GoToKeyHandler != nullptr) {
            g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].GoToKeyHandler();
        } else {
            T_MENU_vBadClick();
        }
        break;
    case KEY_BIT_GOTO:
        s_vGoToKey();
        break;
    case KEYBIT_FREQUENCY: // closes an information menu
        if (g_tMenu.activeMenu == INFO_MENU) {
            T_MENU_vGoodClick();
            T_MENU_vRemoveMenus();
        } else {
            T_MENU_vBadClick();
        }
        break;
    default:
        T_MENU_vBadClick();
        break;
    }
}
