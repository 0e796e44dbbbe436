// Dialog drawing and word wrap. Every routine draws completely into the
// caller's bitmap and keeps nothing but the last pop-up box's position.
// Threads: layer draw functions on the view task; the line buffers are the
// callers' stack, so no two calls share them.
#include "u_dialog.h"
#include "shell_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "g_truetype.h"
#include "lang_text.h"
#include "language.h"
#include "shell_peers.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_reset.h"
#include "u_wstring.h"

namespace {

constexpr COLOR WHITE = 0xFFFF;
constexpr U32 GENERIC_LINE_BYTES = 202; // text bytes of a line of the generic dialogs
constexpr U32 BANNER_LINE_BYTES = 100;  // banners and local dialogs
constexpr U32 BLOCK_LINE_BYTES = 238;   // message blocks
constexpr U32 NARROW_BYTES = 512;       // the 8-bit copy of a 16-bit Latin text

// The pop-up record: only meaningful within one pop-up draw.
BOOLEAN s_bIsPopupBox = FALSE;
POINT s_ptPopupBox = {0, 0};
U32 s_u32PopupBoxHeight = 0;

COLOR s_col(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

bool s_bUnicode() { return U_WSTRING_bIsUnicodeLanguage() != FALSE; }

const FONT_DEF *s_pFont14() { return s_bUnicode() ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr; }
const FONT_DEF *s_pFont17()
{
    return s_bUnicode() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}
const FONT_DEF *s_pFont19()
{
    return s_bUnicode() ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
}

bool s_bEmpty(G_TEXT text)
{
    const char *pcText = text.pc();
    return pcText == nullptr || (pcText[0] == 0 && (!s_bUnicode() || pcText[1] == 0));
}

bool s_bNone(G_TEXT text) { return text.pc() == nullptr; }

U32 s_u32Width(const FONT_DEF *pFont, G_TEXT text)
{
    return G_STRING_u32GetWidth(pFont, text);
}

void s_vText(BITMAP *pBitmap, COLOR color, S32 x, S32 y, const FONT_DEF *pFont, G_TEXT text)
{
    POINT pt{x, y};
    G_STRING_vPut(pBitmap, color, &pt, pFont, text);
}

// Copies one wrapped line into a caller's buffer of u32Max text bytes plus
// the two-byte terminator; a longer line is cut at a whole character. The
// copy is in the form of the text the line views.
G_TEXT s_CopyLine(char *pcBuffer, U32 u32Max, const LINEOFTEXT &line)
{
    U32 u32Count = std::min<U32>(line.u8NumberOfCharsInLine, u32Max);
    if (s_bUnicode()) {
        u32Count &= ~1U;
    }
    std::memcpy(pcBuffer, line.pcStartOfText, u32Count);
    pcBuffer[u32Count] = 0;
    pcBuffer[u32Count + 1] = 0;
    return G_TEXT::InForm(pcBuffer);
}

void s_vFill(BITMAP *pBitmap, U32 u32Color, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{x, y};
    G_BOX_vDrawFilled(pBitmap, s_col(u32Color), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void s_vOutline(BITMAP *pBitmap, U32 u32Color, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{x, y};
    G_BOX_vDraw(pBitmap, s_col(u32Color), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void s_vLine(BITMAP *pBitmap, U32 u32Color, S32 x0, S32 y0, S32 x1, S32 y1)
{
    const POINT a{x0, y0};
    const POINT b{x1, y1};
    G_LINE_vDraw(pBitmap, s_col(u32Color), &a, &b);
}

// ---- Word wrap.

// The 8-bit rules over pcNarrow; line starts are mapped into pcOriginal at
// u32Scale bytes per character, and each recorded width loses u16Trim.
U16 s_u16WrapWords(const char *pcNarrow, const char *pcOriginal, U32 u32Scale, U16 u16Trim, LINEOFTEXT *pLines,
                   const FONT_DEF *pFont, U16 u16Width, BOOLEAN bIndent)
{
    auto cw = [&](U32 i) { return static_cast<U16>(G_FONTS_u32GetWidth(pFont, static_cast<U8>(pcNarrow[i]))); };
    if (pcNarrow[0] == 0) {
        return 0;
    }
    U16 n = 0;
    U32 pos = 0;
    U32 u32LineStart = 0;
    U32 u32LineChars = 0;
    U16 u16LineWidth = 0;
    BOOLEAN bLineIndent = FALSE;
    auto endLine = [&]() {
        LINEOFTEXT &line = pLines[n];
        line.pcStartOfText = pcOriginal + u32LineStart * u32Scale;
        line.u8NumberOfCharsInLine = static_cast<U8>(std::min<U32>(u32LineChars * u32Scale, 255));
        line.u16WidthOfLine = u16LineWidth >= u16Trim ? static_cast<U16>(u16LineWidth - u16Trim) : 0;
        line.bIndent = bLineIndent;
        ++n;
    };
    auto startLine = [&]() {
        u32LineStart = pos;
        u32LineChars = 0;
        u16LineWidth = 0;
        bLineIndent = bIndent;
    };
    for (;;) {
        if (pcNarrow[pos] == 0) {
            if (u32LineChars > 0) {
                endLine();
            }
            return n;
        }
        // Measure the next word: its leading spaces, then its other characters.
        U32 u32Len = 0;
        U16 u16Word = 0;
        bool bCut = false;
        auto take = [&]() {
            const U16 u16Next = static_cast<U16>(u16Word + cw(pos + u32Len));
            if (u16Next > u16Width) {
                // One character fewer than fitted, but never none: a line
                // narrower than one character still moves on.
                u32Len = u32Len > 1 ? u32Len - 1 : 1;
                u16Word = u16Width;
                bCut = true;
                return false;
            }
            u16Word = u16Next;
            ++u32Len;
            return true;
        };
        while (pcNarrow[pos + u32Len] == ' ' && take()) {
        }
        while (!bCut && pcNarrow[pos + u32Len] != 0 && pcNarrow[pos + u32Len] != ' ' && take()) {
        }
        if (bCut || u16Word == u16Width) {
            u32LineChars += u32Len;
            u16LineWidth = static_cast<U16>(u16LineWidth + u16Word);
            pos += u32Len;
        } else if (u32LineChars != 0 && static_cast<U32>(u16LineWidth) + u16Word > u16Width) {
            endLine();
            if (n >= U_DIALOG_MAX_LINES) {
                return n;
            }
            while (pcNarrow[pos] == ' ') {
                ++pos;
            }
            if (pcNarrow[pos] == 0) {
                return n;
            }
            startLine();
            continue;
        } else {
            u32LineChars += u32Len;
            u16LineWidth = static_cast<U16>(u16LineWidth + u16Word);
            pos += u32Len;
            const U32 u32End = u32LineStart + u32LineChars;
            if (!(u32LineChars >= 2 && pcNarrow[u32End - 2] == '\\' && pcNarrow[u32End - 1] == 'n')) {
                continue;
            }
            u32LineChars -= 2;
            u16LineWidth = static_cast<U16>(u16LineWidth - cw(u32End - 2) - cw(u32End - 1));
        }
        endLine();
        if (n >= U_DIALOG_MAX_LINES || pcNarrow[pos] == 0) {
            return n;
        }
        startLine();
    }
}

// Ideographic text: a line breaks between any two characters.
U16 s_u16WrapCharacters(const char *pcText, LINEOFTEXT *pLines, const FONT_DEF *pFont, U16 u16Width,
                        BOOLEAN bIndent)
{
    U16 n = 0;
    U32 pos = 0;
    auto bEnd = [&](U32 i) { return pcText[i] == 0 && pcText[i + 1] == 0; };
    while (!bEnd(pos) && n < U_DIALOG_MAX_LINES) {
        LINEOFTEXT &line = pLines[n];
        line.pcStartOfText = pcText + pos;
        line.bIndent = n > 0 ? bIndent : FALSE;
        U32 u32Sum = 0;
        U32 u32Bytes = 0;
        while (!bEnd(pos) && u32Bytes < 254) {
            // One character's own glyph: the string calls would read a
            // waypoint-symbol code here as the symbol's name, which a line
            // shows only at its start.
            const char acChar[4] = {pcText[pos], pcText[pos + 1], 0, 0};
            const U32 u32Char = G_TRUETYPE_M_u32GetWidth(acChar, pFont);
            if (u32Bytes > 0 && u32Sum + u32Char > u16Width) {
                break;
            }
            u32Sum += u32Char;
            u32Bytes += 2;
            pos += 2;
        }
        line.u8NumberOfCharsInLine = static_cast<U8>(u32Bytes);
        line.u16WidthOfLine = static_cast<U16>(u32Sum >= 2 ? u32Sum - 2 : 0);
        ++n;
    }
    return n;
}

// ---- Frame and generic dialog.

struct BOX {
    S32 x0;
    S32 y0;
    S32 W;  // box width
    S32 H;  // box height
    S32 M;  // message height
    S32 G;  // top gap
};

// Message height and top gap (algorithm of the generic dialog).
void s_vHeights(U32 N, bool bChoice, U32 u32HeightOverride, S32 *pM, S32 *pG)
{
    const S32 n = static_cast<S32>(N);
    if (bChoice) {
        const S32 need = 34 * n + 40;
        if (u32HeightOverride != 0) {
            *pM = static_cast<S32>(u32HeightOverride);
            *pG = static_cast<S32>((u32HeightOverride - static_cast<U32>(need)) / 2U) + 14;
        } else {
            *pM = std::max(need, 80);
            *pG = n <= 1 ? 22 : 14;
        }
        return;
    }
    if (n == 0) {
        *pM = 80;
        *pG = 30;
    } else if (n == 1) {
        *pM = 112;
        *pG = 40;
    } else if (n == 2) {
        *pM = 112;
        *pG = 21;
    } else {
        *pM = 34 * n + 49;
        *pG = 30;
    }
}

S32 s_s32BoxBottom(const BITMAP *pBitmap, S32 Hb, JUSTIFICATION eBox)
{
    const S32 h = pBitmap->pixels_high;
    switch (eBox) {
    case JUSTIFICATION_TOP:
        return h - Hb;
    case JUSTIFICATION_BOTTOM:
        return 0;
    case JUSTIFICATION_BT_SCAN_SPECIAL:
        return h - Hb - 40;
    default:
        return static_cast<S32>(static_cast<U32>(h - Hb) / 2U);
    }
}

S32 s_s32BoxLeft(const BITMAP *pBitmap, S32 Wb, JUSTIFICATION eBox)
{
    U32 u32Origin = SHELL_INFO_u32XOrigin();
    U32 u32Available = static_cast<U32>(pBitmap->pixels_wide) - u32Origin;
    if (eBox == JUSTIFICATION_SCREEN_CENTER) {
        u32Origin = 0;
        u32Available = static_cast<U32>(pBitmap->pixels_wide);
    }
    return static_cast<S32>(u32Origin + (u32Available - static_cast<U32>(Wb)) / 2U);
}

void s_vDrawChoices(BITMAP *pBitmap, S32 x0, S32 y0, S32 Wm, G_TEXT left, G_TEXT right,
                    BOOLEAN NoOption, BOOLEAN YesOption)
{
    const FONT_DEF *pFont = s_pFont17();
    if (NoOption != FALSE) {
        const POINT pt{x0 + 10, y0 + 7};
        G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow_Left, &pt);
        s_vText(pBitmap, WHITE, x0 + 42, y0 + 15, pFont, left);
    }
    if (YesOption != FALSE) {
        const S32 s32Arrow = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
        const POINT pt{x0 + Wm - s32Arrow - 10, y0 + 7};
        G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &pt);
        s_vText(pBitmap, WHITE, x0 + Wm - static_cast<S32>(s_u32Width(pFont, right)) - 42, y0 + 15, pFont, right);
    }
}

struct GENERIC_ARGS {
    G_TEXT title;
    const LINEOFTEXT *pLines;
    U32 u32MessageBoxWidth;
    const FONT_DEF *pFont;
    G_TEXT left;
    G_TEXT right;
    JUSTIFICATION eText;
    JUSTIFICATION eBox;
    BOOLEAN NoOption;
    BOOLEAN YesOption;
    U16 u16NumberOfLines;
    BOOLEAN bTrailer;
    U32 u32WidthOverride;
    U32 u32ExtraLeftMargin;
    U32 u32HeightOverride;
};

BOX U_DIALOG_vDrawGenericDialog(BITMAP *pBitmap, const GENERIC_ARGS &a)
{
    const bool bChoice = a.NoOption != FALSE || a.YesOption != FALSE;
    BOX b{};
    s_vHeights(a.u16NumberOfLines, bChoice, bChoice ? a.u32HeightOverride : 0, &b.M, &b.G);
    b.H = b.M + 16 + (!s_bNone(a.title) ? 39 : 0) + (a.bTrailer == 1 ? 39 : 0);
    b.W = static_cast<S32>(a.u32WidthOverride != 0 ? a.u32WidthOverride : a.u32MessageBoxWidth);
    b.y0 = s_s32BoxBottom(pBitmap, b.H, a.eBox);
    b.x0 = s_s32BoxLeft(pBitmap, b.W, a.eBox);
    const POINT ptAnchor{b.x0, b.y0};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &ptAnchor, a.title, JUSTIFICATION_CENTER, b.W, b.H, b.M, a.bTrailer);
    if (s_bIsPopupBox != FALSE) {
        s_ptPopupBox = ptAnchor;
        s_u32PopupBoxHeight = static_cast<U32>(b.H);
    }
    const S32 Wm = static_cast<S32>(a.u32MessageBoxWidth);
    char acLine[GENERIC_LINE_BYTES + 2];
    for (U16 i = 0; i < a.u16NumberOfLines && a.pLines != nullptr; ++i) {
        const LINEOFTEXT &line = a.pLines[i];
        if (line.u8NumberOfCharsInLine == 0 || line.u16WidthOfLine == 0) {
            continue;
        }
        const S32 y = b.y0 + 8 + b.M - b.G - 23 - 34 * i;
        const S32 w = line.u16WidthOfLine;
        S32 x = b.x0 + 47 + static_cast<S32>(a.u32ExtraLeftMargin);
        if (a.eText == JUSTIFICATION_RIGHT) {
            x = b.x0 + (Wm - 47) - w;
        } else if (a.eText == JUSTIFICATION_CENTER) {
            x = b.x0 + 47 + (Wm - 94 - w) / 2;
        }
        s_vText(pBitmap, WHITE, std::max(x, 0), y, a.pFont, s_CopyLine(acLine, GENERIC_LINE_BYTES, line));
    }
    if (bChoice) {
        s_vDrawChoices(pBitmap, b.x0, b.y0, Wm, a.left, a.right, a.NoOption, a.YesOption);
    }
    return b;
}

// Width rule A: the box grows with the text up to 481 pixels, then wraps.
U16 s_u16WrapRuleA(G_TEXT text, LINEOFTEXT *pLines, const FONT_DEF *pFont, bool bTitle, U32 *pu32Box)
{
    if (bTitle) {
        *pu32Box = 420;
        if (s_bEmpty(text)) {
            return 0;
        }
        U16 n = U_DIALOG_u16ExtractTextIntoLines(text, pLines, pFont, 326, FALSE);
        if (n >= 12) {
            n = U_DIALOG_u16ExtractTextIntoLines(text, pLines, pFont, 576, FALSE);
            *pu32Box = 670;
        }
        return n;
    }
    const U32 w = s_u32Width(pFont, text);
    if (w == 0) {
        *pu32Box = 94;
        return 0;
    }
    U32 u32Wrap = w <= 481 ? w : 326;
    *pu32Box = w <= 481 ? w + 94 : 420;
    U16 n = U_DIALOG_u16ExtractTextIntoLines(text, pLines, pFont, static_cast<U16>(u32Wrap), FALSE);
    if (n >= 12) {
        u32Wrap = w <= 481 ? w + 250 : 576;
        *pu32Box = w <= 481 ? w + 344 : 670;
        n = U_DIALOG_u16ExtractTextIntoLines(text, pLines, pFont, static_cast<U16>(u32Wrap), FALSE);
    }
    return n;
}

// Appends the wrap of one more text to a list of at most 20 lines.
U16 s_u16AppendWrap(LINEOFTEXT *pLines, U16 u16Count, G_TEXT text, const FONT_DEF *pFont, U16 u16Width,
                    BOOLEAN bIndent)
{
    if (s_bEmpty(text) || u16Count >= U_DIALOG_MAX_LINES) {
        return u16Count;
    }
    LINEOFTEXT aTemp[U_DIALOG_MAX_LINES] = {};
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(text, aTemp, pFont, u16Width, bIndent);
    const U16 u16Take = std::min<U16>(n, static_cast<U16>(U_DIALOG_MAX_LINES - u16Count));
    std::copy(aTemp, aTemp + u16Take, pLines + u16Count);
    return static_cast<U16>(u16Count + u16Take);
}

// ---- Banners.

U32 s_u32ViewWidth(const BITMAP *pBitmap)
{
    return static_cast<U32>(pBitmap->pixels_wide) - SHELL_INFO_u32XOrigin();
}

void s_vBannerLines(BITMAP *pBitmap, const LINEOFTEXT *pLines, U16 n, S32 s32Origin, S32 s32Wv, S32 s32Top,
                    U32 u32Color)
{
    char acLine[BANNER_LINE_BYTES + 2];
    for (U16 i = 0; i < n; ++i) {
        const G_TEXT line = s_CopyLine(acLine, BANNER_LINE_BYTES, pLines[i]);
        const S32 w = static_cast<S32>(s_u32Width(s_pFont17(), line));
        s_vText(pBitmap, u32Color == 0xFFFF ? WHITE : s_col(u32Color), s32Origin + (s32Wv - w) / 2,
                s32Top - 23 - 34 * i, s_pFont17(), line);
    }
}

// The notification banner at the bottom of the view area, inner height I.
void s_vNotificationFrame(BITMAP *pBitmap, S32 X, S32 Wv, S32 I)
{
    const S32 H = I + 4;
    s_vFill(pBitmap, 236, X, 0, 2, H);
    s_vFill(pBitmap, 236, X, I + 2, Wv, 2);
    s_vFill(pBitmap, 32, X, H, Wv, 1);
    s_vFill(pBitmap, 237, X + 2, 2, Wv - 4, I);
    s_vFill(pBitmap, 238, X + 1, 0, Wv - 2, 1);
    s_vFill(pBitmap, 238, X + 2, 1, Wv - 2, 1);
    s_vFill(pBitmap, 238, X + Wv - 2, 0, 1, I + 2);
    s_vFill(pBitmap, 238, X + Wv - 1, 0, 1, I + 3);
}

} // namespace

// ---- Exported routines.

U16 U_DIALOG_u16ExtractTextIntoLines(G_TEXT text, LINEOFTEXT *pLinesOfTextArray, const FONT_DEF *pFont,
                                     U16 u16WidthInPixels, BOOLEAN bLeftJustifyIndent)
{
    const char *pChar = text.pc();
    if (pChar == nullptr || pLinesOfTextArray == nullptr) {
        return 0;
    }
    const int nLanguage = nCurrentLanguage();
    if (!U_LANG_bIsUnicodeLanguage(static_cast<U32>(nLanguage))) {
        return s_u16WrapWords(pChar, pChar, 1, 1, pLinesOfTextArray, pFont, u16WidthInPixels, bLeftJustifyIndent);
    }
    if (nLanguage == LANGUAGE_ENGLISH_UNICODE) {
        char acNarrow[NARROW_BYTES] = {};
        U_WSTRING_vUnicode2Ascii(acNarrow, pChar, NARROW_BYTES - 1, TRUE);
        return s_u16WrapWords(acNarrow, pChar, 2, 2, pLinesOfTextArray, pFont, u16WidthInPixels, bLeftJustifyIndent);
    }
    return s_u16WrapCharacters(pChar, pLinesOfTextArray, pFont, u16WidthInPixels, bLeftJustifyIndent);
}

U32 U_DIALOG_u32GetMaxWordLength(const char *pString, const FONT_DEF *pFont)
{
    U16 u16Max = 0;
    U16 u16Word = 0;
    for (const char *p = pString; p != nullptr && *p != 0; ++p) {
        if (*p == ' ') {
            u16Word = 0;
            continue;
        }
        u16Word = static_cast<U16>(u16Word + G_FONTS_u32GetWidth(pFont, static_cast<U8>(*p)));
        u16Max = std::max(u16Max, u16Word);
    }
    return u16Max;
}

void U_DIALOG_vDrawBorderAndTitle(BITMAP *pBitmap, const POINT *pptAnchor, G_TEXT title,
                                  JUSTIFICATION eTitleJustification, S32 nBoxWidth, S32 nBoxHeight,
                                  S32 nMessageHeight, BOOLEAN bTrailer)
{
    const S32 X = pptAnchor->x;
    const S32 Y = pptAnchor->y;
    const S32 W = nBoxWidth;
    const S32 H = nBoxHeight;
    auto vline = [&](U32 c, S32 x, S32 y, S32 h) { s_vFill(pBitmap, c, X + x, Y + y, 1, h); };
    auto hline = [&](U32 c, S32 x, S32 y, S32 w) { s_vFill(pBitmap, c, X + x, Y + y, w, 1); };
    s_vOutline(pBitmap, 32, X, Y, W, H);
    vline(240, 1, 1, H - 2);
    hline(240, 1, H - 2, W - 2);
    hline(242, 2, 1, W - 3);
    vline(242, W - 2, 1, H - 3);
    for (S32 k = 2; k <= 4; ++k) {
        s_vOutline(pBitmap, 241, X + k, Y + k, W - 2 * k, H - 2 * k);
    }
    vline(242, 5, 5, H - 10);
    hline(242, 5, H - 6, W - 10);
    hline(240, 6, 5, W - 11);
    vline(240, W - 6, 5, H - 11);
    s_vOutline(pBitmap, 32, X + 6, Y + 6, W - 12, H - 12);
    vline(236, 7, 7, H - 14);
    hline(236, 7, H - 8, W - 14);
    hline(239, 8, 7, W - 15);
    vline(239, W - 8, 7, H - 15);
    if (!s_bNone(title)) {
        s_vFill(pBitmap, 238, X + 8, Y + H - 44, W - 16, 36);
        hline(239, 8, H - 45, W - 16);
        hline(32, 7, H - 46, W - 14);
        hline(236, 7, H - 47, W - 14);
        const S32 s32Title = static_cast<S32>(s_u32Width(s_pFont19(), title));
        S32 x = X + (W - s32Title) / 2;
        if (eTitleJustification == JUSTIFICATION_LEFT) {
            x = X + 18;
        } else if (eTitleJustification == JUSTIFICATION_RIGHT) {
            x = X + W - 18 - s32Title;
        }
        s_vText(pBitmap, WHITE, x, Y + H - 34, s_pFont19(), title);
    }
    if (bTrailer != 1) {
        s_vFill(pBitmap, 237, X + 8, Y + 8, W - 16, nMessageHeight);
        return;
    }
    s_vFill(pBitmap, 237, X + 8, Y + 44, W - 16, nMessageHeight + 3);
    s_vFill(pBitmap, 238, X + 7, Y + 8, W - 15, 36);
    s_vLine(pBitmap, 32, X + 7, Y + 43, X + W - 9, Y + 43);
    s_vLine(pBitmap, 236, X + 7, Y + 42, X + W - 9, Y + 42);
    s_vLine(pBitmap, 236, X + 7, Y + 42, X + 7, Y + 7);
    s_vLine(pBitmap, 239, X + 7, Y + 7, X + W - 9, Y + 7);
    s_vLine(pBitmap, 239, X + W - 9, Y + 7, X + W - 9, Y + 42);
}

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, G_TEXT text, const FONT_DEF *pFont, const ICON *, const ICON *,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    U32 u32Box = 0;
    const U16 n = s_u16WrapRuleA(text, aLines, pFont, false, &u32Box);
    U_DIALOG_vDrawGenericDialog(pBitmap, {G_TEXT(), aLines, u32Box, pFont, G_TEXT(), G_TEXT(), TextJustification,
                                          BoxJustification, FALSE, FALSE, n, FALSE, 0, 0, 0});
}

void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text, const FONT_DEF *pFont,
                                     G_TEXT left, G_TEXT right,
                                     JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    U32 u32Box = 0;
    const U16 n = s_u16WrapRuleA(text, aLines, pFont, !s_bNone(title), &u32Box);
    U_DIALOG_vDrawGenericDialog(pBitmap, {title, aLines, u32Box, pFont, left, right,
                                          eTextJustification, eBoxJustification, NoOption, YesOption, n, bTrailer,
                                          u32WidthOverride, 0, 0});
}

void U_DIALOG_vDraw2SentenceDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text, G_TEXT text2,
                                              const FONT_DEF *pFont, G_TEXT left, G_TEXT right,
                                              JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                              BOOLEAN NoOption, BOOLEAN YesOption)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    U16 n = s_u16AppendWrap(aLines, 0, text, pFont, 326, FALSE);
    n = s_u16AppendWrap(aLines, n, text2, pFont, 326, FALSE);
    U_DIALOG_vDrawGenericDialog(pBitmap, {title, aLines, 420, pFont, left, right, eTextJustification,
                                          eBoxJustification, NoOption, YesOption, n, FALSE, 0, 0, 0});
}

void U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(BITMAP *pBitmap, G_TEXT title, const ICON *pIcon,
                                                          G_TEXT text1, G_TEXT text2, const FONT_DEF *pFont,
                                                          G_TEXT left, G_TEXT right, JUSTIFICATION eTextJustification,
                                                          JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                          BOOLEAN YesOption, U32 u32Width, U32 u32Height)
{
    const U32 u32Icon = G_ICON_u32GetWidth(pIcon);
    const U16 u16Wrap = static_cast<U16>(u32Width - 94 - u32Icon);
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    U16 n = s_u16AppendWrap(aLines, 0, text1, pFont, u16Wrap, FALSE);
    if (n < U_DIALOG_MAX_LINES && !s_bEmpty(text2)) {
        aLines[n++] = LINEOFTEXT{}; // the empty line between the two texts
    }
    n = s_u16AppendWrap(aLines, n, text2, pFont, u16Wrap, FALSE);
    U_DIALOG_vDrawGenericDialog(pBitmap, {title, aLines, u32Width, pFont, left, right,
                                          eTextJustification, eBoxJustification, NoOption, YesOption, n, FALSE, 0,
                                          u32Icon, u32Height});
    if (pIcon != nullptr) {
        const POINT pt{static_cast<S32>((static_cast<U32>(pBitmap->pixels_wide) - u32Width) / 2U) + 8,
                       static_cast<S32>((static_cast<U32>(pBitmap->pixels_high) - G_ICON_u32GetHeight(pIcon)) / 2U)};
        G_ICON_vPut(pBitmap, pIcon, &pt);
    }
}

void U_DIALOG_vDrawDialogWithFixedImage(BITMAP *pBitmap, G_TEXT title, const G_TEXT *pLines,
                                        U32 u32NumberOfInputLines, const FONT_DEF *pFont, G_TEXT left, G_TEXT right,
                                        JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                        BOOLEAN NoOption, BOOLEAN YesOption,
                                        BOOLEAN bTrailer, U32 u32WidthOverride, const ICON *pIcon)
{
    const U32 u32IconW = G_ICON_u32GetWidth(pIcon);
    const U32 u32IconH = G_ICON_u32GetHeight(pIcon);
    U32 u32Box = std::max<U32>(420, u32IconW + 94);
    U32 u32Message = u32Box;
    const BOOLEAN bIndent = eTextJustification == JUSTIFICATION_LEFT ? TRUE : FALSE;
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    auto wrapAll = [&](U16 u16Wrap, const FONT_DEF *pUse) {
        U16 n = 0;
        for (U32 i = 0; pLines != nullptr && i < u32NumberOfInputLines; ++i) {
            n = s_u16AppendWrap(aLines, n, pLines[i], pUse, u16Wrap, bIndent);
        }
        return n;
    };
    U16 n = wrapAll(static_cast<U16>(u32Box - 94), pFont);
    if (n >= 3) {
        if (n > 3) {
            pFont = s_pFont14();
        }
        n = wrapAll(static_cast<U16>(u32Box + 106), pFont);
        u32Message = u32Box + 200;
    }
    // The image dialog's own pitch: smaller lines for the small font.
    const bool bSmall = pFont == s_pFont14();
    const S32 s32LineH = bSmall ? 19 : 23;
    const S32 s32Gap = bSmall ? 8 : 11;
    const bool bChoice = NoOption != FALSE || YesOption != FALSE;
    const S32 N = n;
    S32 M = 0;
    S32 G = 0;
    if (bChoice) {
        M = std::max((N - 1) * s32Gap + N * s32LineH + 51, 80);
        G = N > 1 ? 14 : (bSmall ? 16 : 22);
    } else if (N == 0) {
        M = 80;
        G = 30;
    } else if (N == 1) {
        M = 112;
        G = bSmall ? 44 : 40;
    } else if (N == 2) {
        M = 112;
        G = bSmall ? 32 : 21;
    } else {
        M = std::max((N - 1) * s32Gap + N * s32LineH + 60, 112);
        G = 30;
    }
    if (pIcon != nullptr) {
        M += static_cast<S32>(u32IconH) + 37;
    }
    const S32 Wb = static_cast<S32>(u32WidthOverride != 0 ? u32WidthOverride : u32Message);
    const S32 Hb = M + 16 + (!s_bNone(title) ? 39 : 0) + (bTrailer == 1 ? 39 : 0);
    const S32 y0 = s_s32BoxBottom(pBitmap, Hb, eBoxJustification);
    const U32 u32Available = static_cast<U32>(pBitmap->pixels_wide) - SHELL_INFO_u32XOrigin();
    const S32 x0 = u32Available < static_cast<U32>(Wb) ? (pBitmap->pixels_wide - Wb) / 2
                                                         : s_s32BoxLeft(pBitmap, Wb, eBoxJustification);
    const POINT ptAnchor{x0, y0};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &ptAnchor, title, JUSTIFICATION_CENTER, Wb, Hb, M, bTrailer);
    const S32 Wm = static_cast<S32>(u32Message);
    char acLine[GENERIC_LINE_BYTES + 5];
    for (S32 i = 0; i < N; ++i) {
        const LINEOFTEXT &line = aLines[i];
        if (line.u8NumberOfCharsInLine == 0 || line.u16WidthOfLine == 0) {
            continue;
        }
        const S32 y = y0 + 8 + M - G - (i + 1) * s32LineH - i * s32Gap;
        S32 x = x0 + 47;
        if (eTextJustification == JUSTIFICATION_RIGHT) {
            x = x0 + (Wm - 47) - line.u16WidthOfLine;
        } else if (eTextJustification == JUSTIFICATION_CENTER) {
            x = x0 + 47 + (Wm - 94 - line.u16WidthOfLine) / 2;
        }
        acLine[0] = 0;
        acLine[1] = 0;
        if (line.bIndent != FALSE) {
            U_WSTRING_vAscii2UnicodeCat(acLine, "   ", sizeof(acLine));
        }
        const U32 u32Prefix = U_WSTRING_u32w_strlen(acLine, FALSE);
        s_CopyLine(acLine + u32Prefix, GENERIC_LINE_BYTES, line);
        s_vText(pBitmap, WHITE, std::max(x, 0), y, pFont, G_TEXT::InForm(acLine)); // the indent widened as the line
    }
    if (pIcon != nullptr) {
        const POINT pt{x0 + (Wm - static_cast<S32>(u32IconW)) / 2, y0 + (bChoice ? 59 : 44)};
        G_ICON_vPut(pBitmap, pIcon, &pt);
    }
    if (bChoice) {
        s_vDrawChoices(pBitmap, x0, y0, Wm, left, right, NoOption, YesOption);
    }
}

namespace {

struct LOCAL_ARGS {
    G_TEXT title;
    G_TEXT text;
    G_TEXT text2;
    const FONT_DEF *pFont;
    G_TEXT left;
    G_TEXT right;
    JUSTIFICATION eText;
    JUSTIFICATION eBox;
    BOOLEAN NoOption;
    BOOLEAN YesOption;
    BOOLEAN bTrailer;
    U32 u32WidthOverride;
    S32 s32ClipLeft;
    S32 s32ClipRight;
    const ICON *pStatementIcon;
    const ICON *pLeftIcon;
    const ICON *pRightIcon;
    bool bScreenLimit;
};

void s_vDrawLocal(BITMAP *pBitmap, const LOCAL_ARGS &a)
{
    const bool bText = !s_bEmpty(a.text) || !s_bEmpty(a.text2);
    const U32 w = s_u32Width(a.pFont, a.text);
    S32 Wb = 320;
    S32 s32Area = 273;
    U16 u16Wrap = 226;
    if (s_bNone(a.title) && !bText) {
        Wb = 94;
        s32Area = 47;
    } else if (s_bNone(a.title) && s_bNone(a.text2) && w <= 381) {
        Wb = static_cast<S32>(w) + 94;
        s32Area = static_cast<S32>(w) + 47;
        u16Wrap = static_cast<U16>(w);
    }
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    U16 n = s_u16AppendWrap(aLines, 0, a.text, a.pFont, u16Wrap, FALSE);
    n = s_u16AppendWrap(aLines, n, a.text2, a.pFont, u16Wrap, FALSE);
    const bool bStatementOnly = !bText && a.pStatementIcon != nullptr;
    const S32 N = bStatementOnly ? 2 : n;
    const bool bBothIcons = a.pLeftIcon != nullptr && a.pRightIcon != nullptr;
    const bool bChoice = a.NoOption != FALSE || a.YesOption != FALSE;
    S32 M = 0;
    S32 G = 0;
    if (bChoice) {
        M = std::max(34 * N + 40 + (bBothIcons ? 34 : 0), 80);
        G = N <= 1 ? 22 : 14;
    } else if (N == 0) {
        M = 80;
        G = 30;
    } else if (N <= 2) {
        M = 112;
        G = N == 1 ? 40 : 21;
    } else {
        M = std::max(34 * N + 49 + (bBothIcons ? 34 : 0), 112);
        G = 30;
    }
    const S32 Hb = M + 16 + (!s_bNone(a.title) ? 39 : 0) + (a.bTrailer == 1 ? 39 : 0);
    const S32 y0 = s_s32BoxBottom(pBitmap, Hb, a.eBox == JUSTIFICATION_BT_SCAN_SPECIAL ? JUSTIFICATION_CENTER : a.eBox);
    const S32 s32Left = a.eBox == JUSTIFICATION_SCREEN_CENTER ? 0 : a.s32ClipLeft;
    const S32 s32Limit = (!a.bScreenLimit && a.s32ClipRight < 800) ? a.s32ClipRight : pBitmap->pixels_wide;
    S32 x0 = 0;
    if (a.u32WidthOverride != 0) {
        Wb = static_cast<S32>(a.u32WidthOverride);
        x0 = s32Left + (s32Limit - s32Left - Wb) / 2;
        if (x0 < a.s32ClipLeft + 4) {
            x0 = a.s32ClipLeft + 4;
        }
    } else {
        x0 = s32Left + (s32Limit - s32Left - Wb) / 2;
        if (a.s32ClipLeft > 0) {
            x0 = std::min(x0, 764 - Wb);
        } else {
            x0 = std::max(x0, 35);
        }
    }
    const POINT ptAnchor{x0, y0};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &ptAnchor, a.title, JUSTIFICATION_CENTER, Wb, Hb, M, a.bTrailer);
    if (bStatementOnly) {
        const POINT pt{x0 + 47 + (s32Area - 47 - static_cast<S32>(G_ICON_u32GetWidth(a.pStatementIcon))) / 2,
                       y0 + M - G - static_cast<S32>(G_ICON_u32GetHeight(a.pStatementIcon)) + 8};
        G_ICON_vPut(pBitmap, a.pStatementIcon, &pt);
    }
    char acLine[BANNER_LINE_BYTES + 2];
    for (U16 i = 0; i < n; ++i) {
        const LINEOFTEXT &line = aLines[i];
        if (line.u8NumberOfCharsInLine == 0 || line.u16WidthOfLine == 0) {
            continue;
        }
        S32 x = x0 + 47;
        if (a.eText == JUSTIFICATION_RIGHT) {
            x = x0 + s32Area - line.u16WidthOfLine;
        } else if (a.eText == JUSTIFICATION_CENTER) {
            x = x0 + 47 + (s32Area - line.u16WidthOfLine - 47) / 2;
        }
        s_vText(pBitmap, WHITE, std::max(x, 0), y0 + 8 + M - G - 23 - 34 * i, a.pFont,
                s_CopyLine(acLine, BANNER_LINE_BYTES, line));
    }
    if (!bChoice) {
        return;
    }
    const FONT_DEF *pFont17 = s_pFont17();
    if (a.NoOption != FALSE) {
        const POINT ptArrow{x0 + 10, y0 + 7};
        G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow_Left, &ptArrow);
        if (a.pLeftIcon != nullptr) {
            const POINT ptIcon{x0 + 42, y0 + 13};
            G_ICON_vPut(pBitmap, a.pLeftIcon, &ptIcon);
        }
        s_vText(pBitmap, WHITE, x0 + 42 + static_cast<S32>(G_ICON_u32GetWidth(a.pLeftIcon)), y0 + 15, pFont17,
                a.left);
    }
    if (a.YesOption != FALSE) {
        const S32 s32Arrow = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
        const S32 s32Icon = static_cast<S32>(G_ICON_u32GetWidth(a.pRightIcon));
        const POINT ptArrow{x0 + Wb - s32Arrow - 10, y0 + 7};
        G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &ptArrow);
        if (a.pRightIcon != nullptr) {
            const POINT ptIcon{x0 + Wb - s32Arrow - s32Icon - 15, y0 + 13};
            G_ICON_vPut(pBitmap, a.pRightIcon, &ptIcon);
        }
        const S32 s32Text = static_cast<S32>(s_u32Width(pFont17, a.right));
        const S32 s32IconGap = a.pRightIcon != nullptr ? s32Icon + 5 : 0;
        s_vText(pBitmap, WHITE, x0 + Wb - 42 - s32IconGap - s32Text, y0 + 15, pFont17, a.right);
    }
}

} // namespace

void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text, const FONT_DEF *pFont,
                                          G_TEXT left, G_TEXT right,
                                          JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                          BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                          U32 u32WidthOverride, S32 s32ClipLeft, S32 s32ClipRight,
                                          const ICON *pStatementIcon, const ICON *pLeftIcon, const ICON *pRightIcon)
{
    s_vDrawLocal(pBitmap, {title, text, G_TEXT(), pFont, left, right, eTextJustification,
                           eBoxJustification, NoOption, YesOption, bTrailer, u32WidthOverride, s32ClipLeft,
                           s32ClipRight, pStatementIcon, pLeftIcon, pRightIcon, false});
}

void U_DIALOG_vDraw2SentenceLocalDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text, G_TEXT text2,
                                                   const FONT_DEF *pFont, G_TEXT left, G_TEXT right,
                                                   JUSTIFICATION eTextJustification,
                                                   JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                   BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride,
                                                   S32 s32ClipLeft)
{
    s_vDrawLocal(pBitmap, {title, text, text2, pFont, left, right, eTextJustification,
                           eBoxJustification, NoOption, YesOption, bTrailer, u32WidthOverride, s32ClipLeft,
                           pBitmap->pixels_wide, nullptr, nullptr, nullptr, true});
}

void U_DIALOG_vDrawTextMsgPopup(BITMAP *pBitmap, G_TEXT title, const LINEOFTEXT *pLineText, U8 u8TotalLine,
                                const FONT_DEF *pFont, U32 u32UpDownArrow, U32 u32TotalMsgs, U8 u8Attachment)
{
    // More than six lines do not fit the pop-up: the rest is left out.
    const U16 n = std::min<U16>(u8TotalLine, 6);
    char acTitle[32] = {};
    G_TEXT shownTitle = title;
    if (!s_bNone(title) && !s_bUnicode() && s_u32Width(s_pFont19(), title) > 210) {
        // An 8-bit text here: cut by bytes.
        std::strncpy(acTitle, title.pc(), 17);
        std::strncat(acTitle, "...", sizeof(acTitle) - std::strlen(acTitle) - 1);
        shownTitle = G_TEXT::InForm(acTitle);
    }
    char acMore[96] = {};
    if (u32TotalMsgs >= 2) {
        char acCount[16] = {};
        std::snprintf(acCount, sizeof(acCount), "(%u) ", static_cast<unsigned>(u32TotalMsgs - 1));
        U_WSTRING_vAscii2UnicodeCat(acMore, acCount, sizeof(acMore) - 2);
        U_WSTRING_vw_strncat(acMore, U_LANG_pcText(Dialog_More), sizeof(acMore) - 2, FALSE);
    }
    const BOOLEAN bMore = u32TotalMsgs >= 2 ? TRUE : FALSE;
    s_bIsPopupBox = TRUE;
    U_DIALOG_vDrawGenericDialog(pBitmap, {shownTitle, pLineText, 420, pFont, G_TEXT(Dialog_Close),
                                          bMore != FALSE ? G_TEXT::InForm(acMore) : G_TEXT(), JUSTIFICATION_CENTER,
                                          JUSTIFICATION_CENTER, TRUE, bMore, n, FALSE, 0,
                                          0, 0});
    s_bIsPopupBox = FALSE;
    const S32 x0 = s_ptPopupBox.x;
    const S32 y0 = s_ptPopupBox.y;
    const POINT ptIcon{x0 + 17, y0 + static_cast<S32>(s_u32PopupBoxHeight) - 37};
    G_ICON_vPut(pBitmap, u8Attachment != 0 ? &Attachment_icon : &Message_icon, &ptIcon);
    static const ICON *const s_apFooter[] = {nullptr, &OV_Zanto_Footer_Up, &OV_Zanto_Footer_Down,
                                             &OV_Zanto_Footer_Both};
    if (u32UpDownArrow >= 1 && u32UpDownArrow <= 3) {
        s_vLine(pBitmap, 35, x0 + 16, y0 + 69, x0 + 404, y0 + 69);
        const ICON *pFooter = s_apFooter[u32UpDownArrow];
        const POINT pt{x0 + (420 - static_cast<S32>(G_ICON_u32GetWidth(pFooter))) / 2, y0 + 45};
        G_ICON_vPut(pBitmap, pFooter, &pt);
    }
}

void U_DIALOG_vDrawDialogAlarm(BITMAP *pBitmap, G_TEXT text)
{
    const S32 s32Origin = static_cast<S32>(SHELL_INFO_u32XOrigin());
    const S32 Wv = static_cast<S32>(s_u32ViewWidth(pBitmap));
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(text, aLines, s_pFont17(), static_cast<U16>(Wv - 30), FALSE);
    const S32 N = std::max<S32>(n, 1);
    const S32 H = N == 1 ? 34 : 34 * N + 12;
    const S32 I = N == 1 ? 30 : 34 * N + 8;
    const S32 P = N == 1 ? -1 : -10;
    S32 K = 0;
    const bool bCursor = SHELL_INFO_bFCIDNonZero(FCID("ICAC")) != FALSE;
    const bool bBirdsEye = T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE;
    if (T_NAV_bIsMyInstrumentView(UNKNOWN_VIEW) != FALSE) {
        K = !bCursor ? 85 : (bBirdsEye ? 87 : 143);
    } else if (bCursor && !bBirdsEye) {
        K = 56;
    }
    const S32 X = s32Origin;
    const S32 Y = pBitmap->pixels_high - K - H - 1;
    s_vFill(pBitmap, 32, X, Y, Wv, 1);
    s_vFill(pBitmap, 241, X + 2, Y + 3, Wv - 4, I);
    s_vFill(pBitmap, 240, X, Y + 1, 2, H);
    s_vFill(pBitmap, 240, X, Y + I + 3, Wv, 2);
    s_vFill(pBitmap, 242, X + 1, Y + 1, Wv, 1);
    s_vFill(pBitmap, 242, X + 2, Y + 2, Wv - 1, 1);
    s_vFill(pBitmap, 242, X + Wv - 2, Y + 2, 1, H - 3);
    s_vFill(pBitmap, 242, X + Wv - 1, Y + 2, 1, H - 2);
    s_vBannerLines(pBitmap, aLines, n, X, Wv, Y + I + P + 5, 32);
}

void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, G_TEXT text)
{
    const S32 X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    const S32 Wv = static_cast<S32>(s_u32ViewWidth(pBitmap));
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(text, aLines, s_pFont17(), static_cast<U16>(Wv - 30), FALSE);
    const S32 N = std::max<S32>(n, 1);
    const S32 I = N == 1 ? 30 : 34 * N + 8;
    const S32 P = N == 1 ? -1 : -10;
    s_vNotificationFrame(pBitmap, X, Wv, I);
    s_vBannerLines(pBitmap, aLines, n, X, Wv, I + 2 + P, 0xFFFF);
}

void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP *pBitmap, G_TEXT text, INFO_ICON_TYPE eIcon)
{
    if (eIcon == ICON_NULL) {
        U_DIALOG_vDrawDialogGenericNotification(pBitmap, text);
        return;
    }
    const char *pString = text.pc();
    const S32 X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    const S32 Wv = static_cast<S32>(s_u32ViewWidth(pBitmap));
    const ICON *pIcon = eIcon == ICON_INCOMING_PHONE_CALL  ? &Incoming_Call_icon
                        : eIcon == ICON_MISSED_PHONE_CALL  ? &Missed_Call_icon
                        : eIcon == ICON_ATTACTMENT_MESSAGE ? &Attachment_icon
                                                           : &Message_icon;
    // One line of the text: a prefix that fits, ended by "..." when cut.
    const U32 u32Step = s_bUnicode() ? 2 : 1;
    const U32 u32Total = pString != nullptr ? U_WSTRING_u32w_strlen(pString, FALSE) : 0;
    char acLine[BANNER_LINE_BYTES + 2] = {};
    const U32 u32Limit = static_cast<U32>(Wv - 51);
    auto prefixWidth = [&](U32 u32Chars) {
        const U32 u32Bytes = std::min(u32Chars * u32Step, std::min(u32Total, BANNER_LINE_BYTES));
        std::memcpy(acLine, pString, u32Bytes);
        acLine[u32Bytes] = 0;
        acLine[u32Bytes + 1] = 0;
        return s_u32Width(s_pFont17(), G_TEXT::InForm(acLine)); // a prefix of the caller's text
    };
    U32 u32Chars = u32Total / u32Step;
    if (prefixWidth(u32Chars) > u32Limit) {
        u32Chars = std::min<U32>(50, u32Chars);
        if (prefixWidth(u32Chars) < u32Limit) {
            while (u32Chars * u32Step < std::min(u32Total, BANNER_LINE_BYTES) && prefixWidth(u32Chars + 1) < u32Limit) {
                ++u32Chars;
            }
        }
        while (u32Chars > 0 && prefixWidth(u32Chars) > u32Limit) {
            --u32Chars;
        }
    }
    const U32 u32Bytes = std::min(u32Chars * u32Step, std::min(u32Total, BANNER_LINE_BYTES));
    std::memcpy(acLine, pString, u32Bytes);
    acLine[u32Bytes] = 0;
    acLine[u32Bytes + 1] = 0;
    if (u32Bytes < u32Total && u32Bytes >= 3 * u32Step) {
        for (U32 k = 1; k <= 3; ++k) {
            acLine[u32Bytes - k * u32Step + u32Step - 1] = '.';
            if (u32Step == 2) {
                acLine[u32Bytes - k * u32Step] = 0;
            }
        }
    }
    s_vNotificationFrame(pBitmap, X, Wv, 30); // always one line high
    const G_TEXT line = G_TEXT::InForm(acLine); // the caller's text, cut and ended in its form
    const S32 w = static_cast<S32>(s_u32Width(s_pFont17(), line));
    S32 x = X + (Wv - w) / 2;
    if (eIcon == ICON_INCOMING_PHONE_CALL || eIcon == ICON_MISSED_PHONE_CALL) {
        const POINT pt{x - 5 - static_cast<S32>(G_ICON_u32GetWidth(pIcon)),
                       27 - static_cast<S32>(G_ICON_u32GetHeight(pIcon))};
        G_ICON_vPut(pBitmap, pIcon, &pt);
        x += 5;
    } else {
        const POINT pt{X + 9, 27 - static_cast<S32>(G_ICON_u32GetHeight(pIcon))};
        G_ICON_vPut(pBitmap, pIcon, &pt);
        x = X + 36;
    }
    s_vText(pBitmap, WHITE, x, 8, s_pFont17(), line);
}

U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, G_TEXT text, const FONT_DEF *pFont,
                                 U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                 JUSTIFICATION BoxJustification, const POINT *ppointAnchor, U32 u32BoxWidth,
                                 COLOR colorBackground, COLOR colorForeground)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(text, aLines, pFont, static_cast<U16>(u32BoxWidth), FALSE);
    const S32 s32Pitch = static_cast<S32>(G_FONTS_u32GetHeight(pFont) + u32PixelsBetweenLines);
    const S32 s32Height = n * s32Pitch + 2;
    S32 s32Bottom = 0;
    switch (BoxJustification) {
    case JUSTIFICATION_BOTTOM:
        s32Bottom = ppointAnchor->y;
        break;
    case JUSTIFICATION_CENTER:
        s32Bottom = ppointAnchor->y - s32Height / 2;
        break;
    case JUSTIFICATION_TOP:
        s32Bottom = ppointAnchor->y + 1 - s32Height;
        break;
    default:
        ERROR_vFatal(__FILE__, __LINE__, "Invalid box justification");
        return 0;
    }
    const S32 s32Left = ppointAnchor->x;
    const S32 s32Width = static_cast<S32>(u32BoxWidth);
    const POINT ptBox{s32Left, s32Bottom};
    G_BOX_vDrawFilled(pBitmap, colorBackground, &ptBox, u32BoxWidth, static_cast<U32>(s32Height));
    char acLine[BLOCK_LINE_BYTES + 2];
    for (U16 i = 0; i < n; ++i) {
        const S32 w = aLines[i].u16WidthOfLine;
        S32 x = s32Left;
        if (TextJustification == JUSTIFICATION_RIGHT) {
            x = s32Left + s32Width - w;
        } else if (TextJustification == JUSTIFICATION_CENTER && w <= s32Width) {
            x = s32Left + (s32Width - w) / 2;
        }
        s_vText(pBitmap, colorForeground, x, s32Bottom + 7 + (n - 1 - i) * s32Pitch, pFont,
                s_CopyLine(acLine, BLOCK_LINE_BYTES, aLines[i]));
    }
    return static_cast<U32>(s32Height);
}

void U_DIALOG_vDrawMessageBlockOutlined(BITMAP *pBitmap, G_TEXT text, const FONT_DEF *pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                        JUSTIFICATION BoxJustification, const POINT *ppointAnchor,
                                        U32 u32BoxWidth, COLOR colorBackground, COLOR colorForeground,
                                        COLOR colorOutline)
{
    const U32 u32Height = U_DIALOG_u32DrawMessageBlock(pBitmap, text, pFont, u32PixelsBetweenLines,
                                                       TextJustification, BoxJustification, ppointAnchor,
                                                       u32BoxWidth, colorBackground, colorForeground);
    const S32 s32W = std::min<S32>(static_cast<S32>(u32BoxWidth) + 4, pBitmap->pixels_wide);
    const S32 s32H = std::min<S32>(static_cast<S32>(u32Height) + 4, pBitmap->pixels_high);
    S32 y = ppointAnchor->y - 2;
    if (BoxJustification == JUSTIFICATION_CENTER) {
        y = ppointAnchor->y - s32H / 2;
    } else if (BoxJustification == JUSTIFICATION_TOP) {
        y = ppointAnchor->y + 3 - s32H;
    }
    y = std::max(y, pBitmap->s32ClipBottom);
    const S32 x = std::max(ppointAnchor->x - 2, pBitmap->s32ClipLeft);
    const POINT pt1{x, y};
    G_BOX_vDrawRounded(pBitmap, colorOutline, &pt1, static_cast<U32>(s32W), static_cast<U32>(s32H), 5);
    const POINT pt2{x + 1, y + 1};
    G_BOX_vDrawRounded(pBitmap, colorOutline, &pt2, static_cast<U32>(s32W - 2), static_cast<U32>(s32H - 2), 3);
}
