// The start-up screens: splash, start-up menu, ice-mode note, the note that
// no transducer is connected and the system-status view. They run on the view
// task and read the start-up task's words (t_startup_state.h).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "color.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "g_truetype.h"
#include "h_coproc.h"
#include "h_database.h"
#include "lang_text.h"
#include "model.h"
#include "s_detect.h"
#include "shell_hooks.h"
#include "t_startup.h"
#include "t_startup_state.h"
#include "u_movinand.h"
#include "u_lang.h"
#include "u_menu.h"
#include "u_wstring.h"
#include "version.h"

namespace {

constexpr S32 kScreenWidth = 800;
constexpr S32 kScreenHeight = 480;

COLOR s_color(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

void s_vText(BITMAP *pBmp, G_TEXT text, S32 x, S32 y, COLOR color, U32 u32Size, bool bBold = true)
{
    POINT pt{x, y};
    G_TRUETYPE_vPut(pBmp, text, &pt, color, u32Size, bBold ? G_TRUETYPE_STYLE_BOLD : G_TRUETYPE_STYLE_REGULAR);
}

// "<number><unit>" in the language's text form.
void s_vNumberAndUnit(char *pcOut, U32 u32Bytes, const char *pcNumber, const char *const *ppUnit)
{
    pcOut[0] = pcOut[1] = 0;
    U_WSTRING_vAppendNarrow(pcOut, u32Bytes, pcNumber);
    U_WSTRING_vAppendText(pcOut, u32Bytes, U_LANG_pcText(ppUnit));
}

void s_vCentred(BITMAP *pBmp, G_TEXT text, S32 x0, S32 x1, S32 y, COLOR color, U32 u32Size)
{
    S32 w = static_cast<S32>(G_TRUETYPE_u32GetWidth(text, u32Size, G_TRUETYPE_STYLE_BOLD));
    s_vText(pBmp, text, x0 + (x1 - x0 - w) / 2, y, color, u32Size);
}

// A centred message on a band of its own, as the prompts are shown.
void s_vMessageBlock(BITMAP *pBmp, G_TEXT text, S32 x0, S32 width, S32 y, U32 u32Size)
{
    POINT band{x0, y - 8};
    G_BOX_vDrawFilled(pBmp, s_color(199), &band, static_cast<U32>(width), u32Size + 16);
    s_vCentred(pBmp, text, x0, x0 + width, y, s_color(196), u32Size);
}

std::atomic<bool> s_bCoprocStarted{false};

} // namespace

void T_STARTUP_vDisplaySplashScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const POINT origin{0, 0};
    G_ICON_vPut(pBitmap, &OV_Zanto9_Startup_Screen_Model, &origin);
    U32 u32Model = 0;
    U32 u32Lang = 0;
    if (H_DATABASE_bFetchU32(FCID("SLNG"), &u32Lang, nullptr, nullptr) == FALSE ||
        H_DATABASE_bFetchU32(FCID("SMDL"), &u32Model, nullptr, nullptr) == FALSE ||
        (u32Model != 572 && u32Model != 573)) {
        return;
    }
    // The model name is a picture: the same in every language, and no 8-bit
    // text for the 16-bit drawing of a Unicode language.
    const ICON *pName = u32Model == 572 ? &OV_Zanto_7_VOZIR_DI_G2 : &OV_Zanto_7x_VOZIR_DI_G2;
    const POINT name{(kScreenWidth - static_cast<S32>(G_ICON_u32GetWidth(pName))) / 2,
                     221 - static_cast<S32>(G_ICON_u32GetHeight(pName))};
    G_ICON_vPut(pBitmap, pName, &name);
    // The coprocessor's boot begins once the splash is first on screen.
    if (!s_bCoprocStarted.exchange(true)) {
        H_COPROC_vInitialize();
    }
    if (g_sStartup.bDisplayFullSplashScreen.load() != FALSE) {
        s_vMessageBlock(pBitmap, Startup_Press_Menu, 0, kScreenWidth, 30, 14);
        char acLines[STARTUP_PERSONAL_LINES][STARTUP_PERSONAL_LINE_CHARS];
        int n = T_STARTUP_nSplitPersonalText(g_sStartup.personalString, sizeof(g_sStartup.personalString) - 1,
                                             acLines);
        // The personal text is 8-bit whatever the language: widened in a
        // Unicode language.
        const G_STRING_IN_FORM em("M");
        S32 h = static_cast<S32>(G_TRUETYPE_u32GetWidth(em.text(), 17, G_TRUETYPE_STYLE_BOLD)) + 6;
        S32 y = 418 - h - n * h / 2;
        for (int i = n - 1; i >= 0; --i, y += h) {
            const G_STRING_IN_FORM line(acLines[i]);
            s_vCentred(pBitmap, line.text(), 0, kScreenWidth, y, 0xE600, 17);
        }
    }
    if (g_sStartup.bInAddCountdown.load() != FALSE) {
        char acText[160] = {};
        char acNum[4];
        std::snprintf(acNum, sizeof(acNum), "%2d", g_sStartup.nDemoModeCounter.load() % 100);
        if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
            // The text is 16-bit: its "##" is filled as 16-bit text.
            const char *apcArg[1] = {acNum};
            U_WSTRING_vReplaceCrossHatchWithNString(U_LANG_pcText(Startup_Demo_Countdown), acText, apcArg, 1, TRUE,
                                                    FALSE);
        } else {
            std::snprintf(acText, sizeof(acText), "%s", U_LANG_pcText(Startup_Demo_Countdown));
            char *pHash = std::strstr(acText, "##");
            if (pHash != nullptr) {
                std::memcpy(pHash, acNum, 2);
            }
        }
        s_vMessageBlock(pBitmap, G_TEXT::InForm(acText), 0, kScreenWidth, kScreenHeight - 35, 19);
    }
}

void T_STARTUP_vDisplayStartupMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    G_BMP_vSet(pBitmap, s_color(77));
    s_vText(pBitmap, Startup_Press_Right, 272, psWindowSpec->drawWindow.s32ClipBottom + 63,
            s_color(35), 19);
    const POINT cursorKey{183, 33};
    G_ICON_vPut(pBitmap, &CursorKey, &cursorKey);
    const G_TEXT apc[3] = {Startup_Normal, Startup_Simulator, Startup_System_Status};
    S32 widest = 0;
    for (const G_TEXT &text : apc) {
        S32 w = static_cast<S32>(G_TRUETYPE_u32GetWidth(text, 17, G_TRUETYPE_STYLE_BOLD));
        widest = w > widest ? w : widest;
    }
    S32 width = widest * 3 / 2 + 72;
    width = width > kScreenWidth - 266 ? kScreenWidth - 266 : width;
    POINT title{266, 301};
    G_BOX_vDrawFilled(pBitmap, s_color(238), &title, static_cast<U32>(width), 40);
    G_BOX_vDraw(pBitmap, s_color(0), &title, static_cast<U32>(width), 40);
    const G_TEXT options(Startup_Options);
    S32 tw = static_cast<S32>(G_TRUETYPE_u32GetWidth(options, 17, G_TRUETYPE_STYLE_BOLD));
    s_vText(pBitmap, options, 266 + (width - tw) / 4, 314, s_color(35), 17);
    U32 u32Ssts = 0;
    bool bIce = H_DATABASE_bFetchU32(FCID("SSTS"), &u32Ssts, nullptr, nullptr) != FALSE && u32Ssts == 27;
    if (S_DETECT_bFinding() == FALSE && !bIce) {
        s_vText(pBitmap, Startup_No_Transducer, 266, 404, s_color(64), 19);
    }
    static const S32 s_aY[3] = {247, 193, 139};
    for (int i = 0; i < 3; ++i) {
        bool bSelected = g_sStartup.s32MenuLine.load() == i;
        POINT band{266, s_aY[i] - 16};
        if (bSelected) {
            // Three nested outlines (54, 52 and 50 high) frame the 48-high fill.
            for (S32 k = 0; k < 3; ++k) {
                const POINT frame{266 + k, s_aY[i] - 16 + k};
                G_BOX_vDraw(pBitmap, s_color(241), &frame, static_cast<U32>(width - 2 * k),
                            static_cast<U32>(54 - 2 * k));
            }
            POINT inner{269, s_aY[i] - 13};
            G_BOX_vDrawFilled(pBitmap, s_color(237), &inner, static_cast<U32>(width - 6), 48);
            // The arrow a menu puts on a line that acts when chosen, at the
            // frame's right end: right enters the highlighted line.
            U_MENU_vDrawControlAction(pBitmap, band, 0, static_cast<U32>(width), 54);
        } else {
            G_BOX_vDrawFilled(pBitmap, s_color(238), &band, static_cast<U32>(width), 48);
            POINT a{276, s_aY[i] - 17};
            POINT b{266 + width - 10, s_aY[i] - 17};
            G_LINE_vDraw(pBitmap, s_color(236), &a, &b);
        }
        s_vText(pBitmap, apc[i], 276, s_aY[i], s_color(35), 17, bSelected);
    }
}

void T_STARTUP_vDisplayIceNotification(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    G_BMP_vSet(pBitmap, s_color(76));
    s_vMessageBlock(pBitmap, Startup_Attention, 20, kScreenWidth - 40, 394, 26);
    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    // Entry 35 is white in every palette; the low entries are the sonar
    // palette's, which the history task has loaded by the time the note shows.
    COLOR white = s_color(35);
    s_vCentred(pBitmap, Startup_Currently_In, 0, kScreenWidth, 288, white, 17);
    s_vCentred(pBitmap, bIce ? Startup_Ice_Mode : Startup_Open_Water, 0, kScreenWidth, 230, white, 21);
    s_vCentred(pBitmap, bIce ? Startup_Switch_Open_Water : Startup_Switch_Ice, 0, kScreenWidth, 185, white, 17);
    s_vCentred(pBitmap, bIce ? Startup_Go_Open_Water : Startup_Go_Ice, 0, kScreenWidth, 157, white, 17);
    s_vMessageBlock(pBitmap, Startup_Press_Exit, 20, kScreenWidth - 40, 30, 19);
}

void T_STARTUP_vDrawTransducerNotDetected(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    U32 u32State = 0;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    // Room for the burn-in line widened to 16-bit text.
    char acText[128];
    acText[0] = acText[1] = 0;
    if (u32State == STATE_BURN_IN || g_sStartup.eState.load() == STATE_BURN_IN) {
        std::time_t tStart = g_sStartup.tBurnInTimerStart.load();
        const char *pcFlash = U_MOVINAND_pcGetMovinandStateText(U_MOVINAND_eGetMovinandState(0));
        // The burn-in line is 8-bit in every language.
        char acBurnIn[64];
        T_STARTUP_vFormatBurnIn(acBurnIn, sizeof(acBurnIn), pcFlash, tStart != 0 ? TRUE : FALSE,
                                static_cast<S64>(std::time(nullptr) - tStart));
        U_WSTRING_vAppendNarrow(acText, sizeof(acText), acBurnIn);
    } else {
        U_WSTRING_vAppendText(acText, sizeof(acText), U_LANG_pcText(Startup_No_Transducer));
    }
    const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
    const G_TEXT text = G_TEXT::InForm(acText);
    S32 width = static_cast<S32>(G_TRUETYPE_u32GetWidth(text, 19, G_TRUETYPE_STYLE_BOLD)) + 40;
    POINT box{(w.s32ClipLeft + w.s32ClipRight - width) / 2, (w.s32ClipBottom + w.s32ClipTop) / 2 - 25};
    G_BOX_vDrawFilled(pBitmap, s_color(238), &box, static_cast<U32>(width), 50);
    G_BOX_vDraw(pBitmap, s_color(64), &box, static_cast<U32>(width), 50);
    s_vText(pBitmap, text, box.x + 20, box.y + 18, s_color(35), 19);
}

void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    // The data-box column stays on the left of this view: the page starts
    // where the column ends, so that no box covers a label.
    const S32 x0 = std::max(psWindowSpec->drawWindow.s32ClipLeft, static_cast<S32>(SHELL_INFO_u32XOrigin()));
    G_BMP_vSet(pBitmap, s_color(238));
    POINT area{x0, 0};
    G_BOX_vDrawFilled(pBitmap, s_color(237), &area, static_cast<U32>(kScreenWidth - x0), kScreenHeight - 38);
    s_vCentred(pBitmap, Startup_System_Status, x0, kScreenWidth, 452, s_color(35), 19);
    char aac[8][48];
    std::snprintf(aac[0], sizeof(aac[0]), "-----");
    std::snprintf(aac[1], sizeof(aac[1]), "-----");
    U32 u32 = 0;
    (void)H_DATABASE_bFetchU32(FCID("SAGE"), &u32, nullptr, nullptr);
    // A number and a unit of the language: the unit is 16-bit text in a
    // 16-bit language, which an 8-bit formatter would leave out.
    char acNumber[24];
    std::snprintf(acNumber, sizeof(acNumber), "%u ", u32 / 3600);
    s_vNumberAndUnit(aac[2], sizeof(aac[2]), acNumber, Startup_Hours);
    float fVolt = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("IVLT"), &fVolt, nullptr, nullptr);
    std::snprintf(acNumber, sizeof(acNumber), "%0.1f ", static_cast<double>(fVolt));
    s_vNumberAndUnit(aac[3], sizeof(aac[3]), acNumber, Startup_Volt);
    const VERSION_INFO *pVersion = VERSION_pversion_infoGetCurrentVersion();
    std::snprintf(aac[4], sizeof(aac[4]), "%s", pVersion != nullptr ? pVersion->version : "");
    std::snprintf(aac[5], sizeof(aac[5]), "-----");
    if (H_DATABASE_bFetchU32(FCID("SMDL"), &u32, nullptr, nullptr) != FALSE) {
        std::snprintf(aac[5], sizeof(aac[5]), "%s", MODEL_pcFetchModelText(static_cast<S32>(u32)));
    }
    U32 u32Du = 0, u32Iu = 0, u32Nu = 0;
    std::snprintf(aac[6], sizeof(aac[6]), "-----");
    if (H_DATABASE_bFetchU32(FCID("SEDU"), &u32Du, nullptr, nullptr) != FALSE) {
        (void)H_DATABASE_bFetchU32(FCID("SEIU"), &u32Iu, nullptr, nullptr);
        (void)H_DATABASE_bFetchU32(FCID("SENU"), &u32Nu, nullptr, nullptr);
        std::snprintf(aac[6], sizeof(aac[6]), "%05d%02d%04d", static_cast<int>(u32Du), static_cast<int>(u32Iu),
                      static_cast<int>(u32Nu));
    }
    aac[7][0] = aac[7][1] = 0;
    U_WSTRING_vAppendText(aac[7], sizeof(aac[7]), U_LANG_pcText(Startup_Passed));
    // The identity values and the two address labels are 8-bit whatever
    // the language: in a 16-bit one they are drawn widened.
    char aacAddress[2][32] = {};
    U_WSTRING_vAppendNarrow(aacAddress[0], sizeof(aacAddress[0]), "MAC Address");
    U_WSTRING_vAppendNarrow(aacAddress[1], sizeof(aacAddress[1]), "IP Address");
    for (int i : {0, 1, 4, 5, 6}) {
        char acLine[sizeof(aac[i])] = {};
        U_WSTRING_vAppendNarrow(acLine, sizeof(acLine), aac[i]);
        std::memcpy(aac[i], acLine, sizeof(acLine));
    }
    const G_TEXT aLabel[8] = {G_TEXT::InForm(aacAddress[0]), G_TEXT::InForm(aacAddress[1]), Startup_Total_Time,
                              Startup_Voltage, Startup_Software_Version, Startup_Model, Startup_Serial_Number,
                              Startup_Self_Test};
    for (int i = 0; i < 8; ++i) {
        S32 y = 27 + 51 * i;
        // Every value is in the language's form by now.
        const G_TEXT value = G_TEXT::InForm(aac[i]);
        s_vText(pBitmap, aLabel[i], x0 + 21, y, s_color(35), 17, false);
        S32 w = static_cast<S32>(G_TRUETYPE_u32GetWidth(value, 17, G_TRUETYPE_STYLE_BOLD));
        s_vText(pBitmap, value, 779 - w, y, s_color(241), 17);
        S32 lw = static_cast<S32>(G_TRUETYPE_u32GetWidth(aLabel[i], 17, G_TRUETYPE_STYLE_REGULAR));
        POINT a{x0 + 21 + lw + 10, y};
        POINT b{779 - w - 10, y};
        if (b.x > a.x) {
            G_LINE_vDraw(pBitmap, s_color(236), &a, &b);
        }
    }
}
