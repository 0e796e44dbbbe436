// The date and time dialog: state, key handling and drawing.
// Threads: the keys arrive on whichever task reads M_SYSTIME_EDIT, the draw
// function runs on the view task; the fields are atomics, so a frame drawn
// while a key is handled shows either the old or the new value of each.
#include "u_datetime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "l_utils_fs.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_view.h"
#include "u_wstring.h"

namespace {

enum DATE_TIME_MENU_STATE : S32 {
    EDIT_SAVE = 0,
    EDIT_DATE = 1,
    EDIT_TIME = 2,
    EDIT_HOURS = 3,
    EDIT_MINUTES = 4,
    EDIT_SECONDS = 5,
    EDIT_MONTH = 6,
    EDIT_DAY = 7,
    EDIT_YEAR = 8,
};

struct DATE_TIME_MENU_CTRL {
    std::atomic<S32> eMenuState{EDIT_TIME};       // the focused field or button
    std::atomic<BOOLEAN> bConfirm{FALSE};         // "Save Changes?" is shown
    std::atomic<BOOLEAN> bDateTimeChanged{FALSE}; // a field changed since the last save or discard
};

DATE_TIME_MENU_CTRL s_DateTimeMenuCtrl;
std::atomic<U32> s_u32Hours{0};   // 0-23
std::atomic<U32> s_u32Minutes{0}; // 0-59
std::atomic<U32> s_u32Seconds{0}; // 0-59
std::atomic<U32> s_u32Month{0};   // 1-12 (0 until set)
std::atomic<U32> s_u32Day{0};     // 1-31 (0 until set)
std::atomic<U32> s_u32Year{0};    // 0-38: 2000 to 2038

struct FIELD {
    std::atomic<U32> *pValue;
    U32 u32Low;  // smallest value
    U32 u32High; // largest value
};

const FIELD *s_pField(S32 eState)
{
    static const FIELD s_aFields[] = {
        {&s_u32Hours, 0, 23}, {&s_u32Minutes, 0, 59}, {&s_u32Seconds, 0, 59},
        {&s_u32Month, 1, 12}, {&s_u32Day, 1, 31},     {&s_u32Year, 0, 38},
    };
    return eState >= EDIT_HOURS && eState <= EDIT_YEAR ? &s_aFields[eState - EDIT_HOURS] : nullptr;
}

void s_vStep(const FIELD &f, bool bUp)
{
    const U32 v = f.pValue->load();
    if (bUp) {
        f.pValue->store(v >= f.u32High ? f.u32Low : v + 1);
    } else {
        f.pValue->store(v <= f.u32Low ? f.u32High : v - 1);
    }
    s_DateTimeMenuCtrl.bDateTimeChanged.store(TRUE);
}

void s_vClose()
{
    U_VIEW_bUnRegisterLayer(DATETIME_MENU_LAYER);
    U_KEYBOARD_bUnregisterKeys(M_SYSTIME_EDIT, 0xFFFFFFFF & ~KEYBIT_CURSOR);
    U_KEYBOARD_bUnregisterKeys(M_SYSTIME_EDIT, KEYBIT_CURSOR);
}

bool s_bDateExists()
{
    static const U32 s_au32Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const U32 u32Month = s_u32Month.load();
    const U32 u32Day = s_u32Day.load();
    if (u32Month < 1 || u32Month > 12 || u32Day < 1) {
        return false;
    }
    const bool bLeap = s_u32Year.load() % 4 == 0; // 2000 to 2038: every fourth year
    return u32Day <= s_au32Days[u32Month - 1] + ((u32Month == 2 && bLeap) ? 1U : 0U);
}

// TRUE when saved; a date that does not exist is refused and the dialog stays.
bool s_bSave()
{
    if (!s_bDateExists()) {
        s_DateTimeMenuCtrl.bConfirm.store(FALSE);
        s_DateTimeMenuCtrl.eMenuState.store(EDIT_DAY);
        return false;
    }
    s_DateTimeMenuCtrl.bConfirm.store(FALSE);
    s_DateTimeMenuCtrl.bDateTimeChanged.store(FALSE);
    s_DateTimeMenuCtrl.eMenuState.store(EDIT_TIME);
    std::tm tmLocal{};
    tmLocal.tm_sec = static_cast<int>(s_u32Seconds.load());
    tmLocal.tm_min = static_cast<int>(s_u32Minutes.load());
    tmLocal.tm_hour = static_cast<int>(s_u32Hours.load());
    tmLocal.tm_mday = static_cast<int>(s_u32Day.load());
    tmLocal.tm_mon = static_cast<int>(s_u32Month.load()) - 1;
    tmLocal.tm_year = static_cast<int>(s_u32Year.load()) + 100;
    tmLocal.tm_isdst = -1;
    const std::time_t t = std::mktime(&tmLocal);
    L_UTILS_vSetSysDate(static_cast<U32>(t));
    s_vClose();
    return true;
}

// The cursor key; TRUE when the direction was handled.
bool s_bCursor(CURSOR_POSITION eCursor)
{
    DATE_TIME_MENU_CTRL &c = s_DateTimeMenuCtrl;
    const S32 e = c.eMenuState.load();
    const FIELD *pField = s_pField(e);
    const bool bChanged = c.bDateTimeChanged.load() != FALSE;
    switch (eCursor) {
    case CURSOR_NORTH:
        if (pField != nullptr) {
            s_vStep(*pField, true);
        } else if (e == EDIT_SAVE || e == EDIT_DATE) {
            c.eMenuState.store(e + 1);
        } else {
            return false;
        }
        return true;
    case CURSOR_SOUTH:
        if (pField != nullptr) {
            s_vStep(*pField, false);
        } else if (e == EDIT_TIME || e == EDIT_DATE) {
            c.eMenuState.store(e - 1);
        } else {
            return false;
        }
        return true;
    case CURSOR_EAST: {
        if (c.bConfirm.load() != FALSE || e == EDIT_SAVE) {
            return bChanged && s_bSave();
        }
        static const S32 s_aNext[] = {EDIT_SAVE, EDIT_MONTH, EDIT_HOURS, EDIT_MINUTES, EDIT_SECONDS,
                                      EDIT_DATE, EDIT_DAY,   EDIT_YEAR,  EDIT_SAVE};
        c.eMenuState.store(s_aNext[e]);
        return true;
    }
    case CURSOR_WEST: {
        if (c.bConfirm.load() != FALSE) {
            c.bConfirm.store(FALSE);
            c.bDateTimeChanged.store(FALSE);
            c.eMenuState.store(EDIT_TIME);
            s_vClose();
            return true;
        }
        static const S32 s_aBack[] = {-1, -1, -1, EDIT_TIME, EDIT_HOURS, EDIT_MINUTES, EDIT_DATE, EDIT_MONTH,
                                      EDIT_DAY};
        if (s_aBack[e] < 0) {
            return false;
        }
        c.eMenuState.store(s_aBack[e]);
        return true;
    }
    default:
        return false;
    }
}

// ---- Drawing.

const FONT_DEF *s_pFont(U32 u32Size)
{
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    switch (u32Size) {
    case 14:
        return bWide ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    case 38:
        return bWide ? arialuni_size38_font_def_ptr : myriad_pro_bold_size38_font_def_ptr;
    default:
        return bWide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    }
}

COLOR s_col(U32 u32Entry) { return gCOLOR_pcolColorTable[u32Entry]; }

S32 s_s32Width(const FONT_DEF *pFont, G_TEXT text) { return static_cast<S32>(G_STRING_u32GetWidth(pFont, text)); }

void s_vText(BITMAP *pBitmap, S32 x, S32 y, const FONT_DEF *pFont, G_TEXT text)
{
    POINT pt{x, y};
    G_STRING_vPut(pBitmap, s_col(68), &pt, pFont, text);
}

void s_vRounded(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h, U32 r, bool bFill)
{
    const POINT pt{x, y};
    if (bFill) {
        G_BOX_vDrawRoundedFilled(pBitmap, s_col(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h), r);
    } else {
        G_BOX_vDrawRounded(pBitmap, s_col(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h), r);
    }
}

void s_vDrawButtons(BITMAP *pBitmap, S32 eState)
{
    const FONT_DEF *pFont = s_pFont(17);
    struct BUTTON {
        TEXT_TABLE pText;
        S32 y;
        S32 eState;
    };
    const BUTTON aButtons[] = {{DateTime_Time, 283, EDIT_TIME}, {DateTime_Date, 176, EDIT_DATE},
                               {DateTime_Save, 120, EDIT_SAVE}};
    S32 s32Widest = 0;
    for (const BUTTON &b : aButtons) {
        s32Widest = std::max(s32Widest, s_s32Width(pFont, b.pText));
    }
    const S32 w = s32Widest + 35;
    for (const BUTTON &b : aButtons) {
        const bool bFocus = b.eState == eState;
        if (bFocus) {
            s_vRounded(pBitmap, 64, 308, b.y, w, 35, 2, true);
        }
        s_vRounded(pBitmap, 67, 308, b.y, w, 35, 2, false);
        s_vText(pBitmap, 314, b.y + 6, pFont, b.pText);
        if (bFocus) {
            U_MENU_vDrawArrowRight(pBitmap, POINT{308 + w - 23, b.y + 6}, 23, s_col(131));
        }
    }
}

void s_vDrawFields(BITMAP *pBitmap, S32 eState)
{
    const FONT_DEF *pDigits = s_pFont(38);
    const FONT_DEF *pLabel = s_pFont(14);
    const S32 s32BoxW = s_s32Width(pDigits, G_STRING_IN_FORM("00").text()) + 10;
    static const S32 s_aX[] = {416, 506, 595};
    const TEXT_TABLE apLabels[] = {DateTime_Hours, DateTime_Minutes, DateTime_Seconds,
                                   DateTime_Month, DateTime_Day,     DateTime_Year};
    for (S32 i = 0; i < 6; ++i) {
        const S32 x = s_aX[i % 3];
        const S32 y = i < 3 ? 269 : 164;
        const S32 eField = EDIT_HOURS + i;
        if (eField == eState) {
            s_vRounded(pBitmap, 64, x, y, s32BoxW, 65, 2, true);
        }
        s_vRounded(pBitmap, 67, x, y, s32BoxW, 65, 2, false);
        char acNarrow[8];
        std::snprintf(acNarrow, sizeof(acNarrow), "%02u", static_cast<unsigned>(s_pField(eField)->pValue->load() % 100));
        s_vText(pBitmap, x + 5, y + 7, pDigits, G_STRING_IN_FORM(acNarrow).text());
        s_vText(pBitmap, x + (s32BoxW - s_s32Width(pLabel, apLabels[i])) / 2, i < 3 ? 343 : 238, pLabel, apLabels[i]);
    }
    const G_STRING_IN_FORM colon(":");
    s_vText(pBitmap, 487, 294, pDigits, colon.text());
    s_vText(pBitmap, 576, 294, pDigits, colon.text());
    const G_STRING_IN_FORM slash("/");
    const S32 s32Slash = s_s32Width(pDigits, slash.text());
    s_vText(pBitmap, 487 - s32Slash / 2, 171, pDigits, slash.text());
    s_vText(pBitmap, 576 - s32Slash / 2, 171, pDigits, slash.text());
}

void s_vDrawConfirm(BITMAP *pBitmap)
{
    const FONT_DEF *pFont = s_pFont(17);
    const G_TEXT yes(DateTime_Yes);
    const G_TEXT no(DateTime_No);
    const G_TEXT question(DateTime_Save_Changes);
    const G_TEXT confirm(DateTime_Confirm);
    const S32 s32Icon = static_cast<S32>(G_ICON_u32GetWidth(&confirm_icon));
    const G_STRING_IN_FORM blankInForm(" ");
    const G_TEXT blank = blankInForm.text();
    const S32 B = std::max({s_s32Width(pFont, yes) + s_s32Width(pFont, no) + 92, s_s32Width(pFont, question),
                            3 * s32Icon + s_s32Width(pFont, confirm)}) +
                  23;
    const S32 L = 160 + (pBitmap->pixels_wide - B - 160) / 2;
    const S32 Y = (pBitmap->pixels_high - 138) / 2;
    s_vRounded(pBitmap, 67, L, Y, B, 138, 5, false);
    s_vRounded(pBitmap, 67, L + 1, Y + 1, B - 2, 136, 3, false);
    s_vRounded(pBitmap, 71, L + 2, Y + 2, B - 4, 134, 3, true);
    const POINT a{L, Y + 92};
    const POINT b{L + B - 1, Y + 92};
    G_LINE_vDraw(pBitmap, s_col(67), &a, &b);
    S32 x = L + (B - 2 * s32Icon - s_s32Width(pFont, confirm) - s_s32Width(pFont, blank)) / 2;
    const POINT ptIcon{x, Y + 104};
    G_ICON_vPut(pBitmap, &confirm_icon, &ptIcon);
    x += s32Icon;
    s_vText(pBitmap, x, Y + 104, pFont, blank);
    s_vText(pBitmap, x + s_s32Width(pFont, blank), Y + 104, pFont, confirm);
    s_vText(pBitmap, L + (B - s_s32Width(pFont, question)) / 2, Y + 57, pFont, question);
    U_MENU_vDrawArrowLeft(pBitmap, POINT{L + 22, Y + 5}, 23, s_col(68));
    s_vText(pBitmap, L + 30, Y + 5, pFont, no);
    U_MENU_vDrawArrowRight(pBitmap, POINT{L + B - 23, Y + 5}, 23, s_col(68));
    s_vText(pBitmap, L + B - 23 - 4 - s_s32Width(pFont, yes), Y + 5, pFont, yes);
}

} // namespace

void U_DATETIME_vDrawDateTimeMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const S32 eState = s_DateTimeMenuCtrl.eMenuState.load();
    s_vRounded(pBitmap, 129, 288, 105, 384, 269, 2, true);
    s_vRounded(pBitmap, 67, 288, 105, 384, 269, 2, false);
    s_vRounded(pBitmap, 67, 289, 106, 382, 267, 2, false);
    s_vRounded(pBitmap, 64, 288, 372, 384, 69, 2, true);
    s_vRounded(pBitmap, 67, 288, 372, 384, 69, 2, false);
    s_vRounded(pBitmap, 67, 289, 373, 382, 67, 2, false);
    const FONT_DEF *pFont = s_pFont(17);
    s_vText(pBitmap, 289 + (384 - s_s32Width(pFont, DateTime_Title)) / 2, 396, pFont, DateTime_Title);
    s_vDrawButtons(pBitmap, eState);
    s_vDrawFields(pBitmap, eState);
    if (s_DateTimeMenuCtrl.bConfirm.load() != FALSE) {
        s_vDrawConfirm(pBitmap);
    }
}

void U_DATETIME_vDateTimeSetup(void)
{
    // A dialog left open elsewhere (its layer removed by someone else) must
    // not hand its changed flag to the next opening, which starts at zero.
    s_DateTimeMenuCtrl.bDateTimeChanged.store(FALSE);
    s_DateTimeMenuCtrl.bConfirm.store(FALSE);
    s_DateTimeMenuCtrl.eMenuState.store(EDIT_TIME);
    for (std::atomic<U32> *p : {&s_u32Hours, &s_u32Minutes, &s_u32Seconds, &s_u32Month, &s_u32Day, &s_u32Year}) {
        p->store(0);
    }
    U_VIEW_bRegisterLayer(U_DATETIME_vDrawDateTimeMenu, DATETIME_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    U_KEYBOARD_bRegisterKeys(M_SYSTIME_EDIT, 0xFFFFFFFF & ~KEYBIT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                             REGISTER_DIALOG_BOX);
    U_KEYBOARD_bRegisterKeys(M_SYSTIME_EDIT, KEYBIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
}

BOOLEAN U_DATETIME_bHandleKeys(const MSG_KEY_CHANGE *pMsg)
{
    DATE_TIME_MENU_CTRL &c = s_DateTimeMenuCtrl;
    const bool bPress = pMsg->state == KEY_DOWN;
    if (pMsg->key == KEYBIT_CURSOR) {
        const bool bHandled = s_bCursor(pMsg->cursor);
        if (bPress) {
            L_SEMA_Signal(bHandled ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
        }
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return bHandled ? TRUE : FALSE;
    }
    if (pMsg->key != KEYBIT_EXIT) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return FALSE;
    }
    if (c.eMenuState.load() == EDIT_SAVE && c.bConfirm.load() != FALSE) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return FALSE;
    }
    if (c.bDateTimeChanged.load() != FALSE) {
        c.bConfirm.store(TRUE);
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    } else {
        s_vClose();
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
}

U32 U_DATETIME_u32Focus(void)
{
    return static_cast<U32>(s_DateTimeMenuCtrl.eMenuState.load());
}

void U_DATETIME_vValues(U32 *pu32Values)
{
    const std::atomic<U32> *apValues[] = {&s_u32Hours, &s_u32Minutes, &s_u32Seconds, &s_u32Month, &s_u32Day,
                                          &s_u32Year};
    for (U32 i = 0; i < 6; ++i) {
        pu32Values[i] = apValues[i]->load();
    }
}
