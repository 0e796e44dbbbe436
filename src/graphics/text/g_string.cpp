// Strings: the waypoint-symbol escape of 16-bit text and outlined text, over
// the outline-font calls.
#include "g_string.h"

#include <algorithm>

#include "g_fontlock.h"
#include "g_truetype.h"
#include "u_lang.h"
#include "u_wstring.h"

// The waypoint-symbol names: language text tables generated from
// data/fonts/waypoint_names.txt by the language-text generator. They live in
// their own namespace so that texts of the same names elsewhere in the
// program never clash with them.
namespace g_string_names {
#include "waypoint_names/lang_text.cpp"
} // namespace g_string_names

namespace {

using namespace g_string_names;
using g_text::FontLock;

// Symbol i is called up by the 16-bit code 0xFDD0 + i.
const char *const *const s_ChineseWaypoint[G_STRING_WAYPOINT_SYMBOLS] = {
    Wypt_Airport,   Wypt_Anchor,     Wypt_Base_Marine_Culture, Wypt_Beverage, Wypt_Boat_Ramp,
    Wypt_Buoy,      Wypt_Camp,       Wypt_Circle,              Wypt_Danger,   Wypt_Diamond,
    Wypt_Drilling_Platform, Wypt_Duck, Wypt_Fish,              Wypt_Flag,     Wypt_Gas,
    Wypt_Home,      Wypt_Hydrologic_Station, Wypt_Medical,     Wypt_Moor,     Wypt_Pattern,
    Wypt_Phone,     Wypt_Pier,       Wypt_Restaurant,          Wypt_Rocks,    Wypt_Shower,
    Wypt_Slip,      Wypt_Timber,     Wypt_Water,               Wypt_Weeds,    Wypt_Wreck,
};

constexpr U8 WAYPOINT_CODE_HIGH = 0xFD; // high byte of the symbol codes
constexpr U8 WAYPOINT_CODE_LOW = 0xD0;  // low byte of symbol 0

// Calls part(text) for the texts the string is drawn as: in a Unicode
// language a leading symbol code becomes the symbol's name (codes past the
// named symbols become nothing), followed by the rest of the string.
template <typename PART>
void s_vParts(const char *pString, PART &&part)
{
    if (U_WSTRING_bIsUnicodeLanguage() && U8(pString[0]) == WAYPOINT_CODE_HIGH) {
        const U32 u32Symbol = U8(U8(pString[1]) - WAYPOINT_CODE_LOW);
        if (u32Symbol < G_STRING_WAYPOINT_SYMBOLS) {
            part(U_LANG_pcTextIn(s_ChineseWaypoint[u32Symbol], U32(nCurrentLanguage())));
        }
        if (pString[2] != 0 || pString[3] != 0) {
            part(pString + 2);
        }
        return;
    }
    part(pString);
}

} // namespace

G_TEXT::G_TEXT(const char *const *ppcTable) : m_pcText(U_LANG_pcText(ppcTable)) {}

G_TEXT::G_TEXT(const char *const *ppcTable, U32 u32Language)
    : m_pcText((U_LANG_bIsUnicodeLanguage(u32Language) != FALSE) == (U_WSTRING_bIsUnicodeLanguage() != FALSE)
                   ? U_LANG_pcTextIn(ppcTable, u32Language)
                   : U_LANG_pcText(ppcTable))
{
}

void G_STRING_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, G_TEXT text)
{
    const char *const pString = text.pc();
    if (pString == nullptr) {
        return;
    }
    FontLock lock;
    s_vParts(pString, [&](const char *pText) { G_TRUETYPE_M_vPut(pDest, pText, pAnchor, colorFont, pFont); });
}

void G_STRING_vPutWithOutline(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, G_TEXT text,
                              COLOR colorOutline)
{
    const char *const pString = text.pc();
    if (pString == nullptr || pAnchor == nullptr) {
        return;
    }
    FontLock lock;
    // A plain string (no symbol code) is drawn from one walk of its glyphs.
    int nParts = 0;
    bool bPlain = true;
    s_vParts(pString, [&](const char *pText) {
        ++nParts;
        bPlain = bPlain && pText == pString;
    });
    if (nParts == 1 && bPlain &&
        G_TRUETYPE_M_bPutOutlined(pDest, pString, pAnchor, colorFont, colorOutline, pFont) != FALSE) {
        return;
    }
    static constexpr POINT s_aOffsets[] = {{-1, -1}, {+1, +1}, {-1, +1}, {+1, -1}};
    for (const POINT &offset : s_aOffsets) {
        POINT ptOutline = {pAnchor->x + offset.x, pAnchor->y + offset.y};
        G_STRING_vPut(pDest, colorOutline, &ptOutline, pFont, text);
    }
    G_STRING_vPut(pDest, colorFont, pAnchor, pFont, text);
}

U32 G_STRING_u32GetWidth(const FONT_DEF *pFont, G_TEXT text)
{
    const char *const pString = text.pc();
    if (pString == nullptr || U_WSTRING_bIsStringNull(pString)) {
        return 0;
    }
    FontLock lock;
    U32 u32Width = 0;
    s_vParts(pString, [&](const char *pText) { u32Width += G_TRUETYPE_M_u32GetWidth(pText, pFont); });
    return u32Width;
}

U32 G_STRING_u32GetInkAbove(const FONT_DEF *pFont, G_TEXT text)
{
    const char *const pString = text.pc();
    if (pString == nullptr || U_WSTRING_bIsStringNull(pString)) {
        return 0;
    }
    FontLock lock;
    U32 u32Top = 0;
    s_vParts(pString, [&](const char *pText) { u32Top = std::max(u32Top, G_TRUETYPE_M_u32GetInkAbove(pText, pFont)); });
    return u32Top;
}

U32 G_STRING_u32GetHeight(const FONT_DEF *pFont)
{
    return G_FONTS_u32GetHeight(pFont);
}

G_STRING_IN_FORM::G_STRING_IN_FORM(const char *pNarrow) : m_acWide{}, m_pcText(pNarrow)
{
    if (pNarrow == nullptr || U_WSTRING_bIsUnicodeLanguage() == FALSE) {
        return;
    }
    // Byte by byte rather than U_WSTRING_vAscii2Unicode: its input test would
    // take an 8-bit text for 16-bit when the caller's text is empty.
    for (U32 u32Index = 0; u32Index < G_STRING_NARROW_MAX_CHARS && pNarrow[u32Index] != 0; ++u32Index) {
        m_acWide[2 * u32Index + 1] = pNarrow[u32Index];
    }
    m_pcText = m_acWide;
}

void G_STRING_vPutNarrow(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, const char *pNarrow)
{
    const G_STRING_IN_FORM text(pNarrow);
    G_STRING_vPut(pDest, colorFont, pAnchor, pFont, text.text());
}

void G_STRING_vPutNarrowWithOutline(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                                    const char *pNarrow, COLOR colorOutline)
{
    const G_STRING_IN_FORM text(pNarrow);
    G_STRING_vPutWithOutline(pDest, colorFont, pAnchor, pFont, text.text(), colorOutline);
}

U32 G_STRING_u32GetWidthNarrow(const FONT_DEF *pFont, const char *pNarrow)
{
    const G_STRING_IN_FORM text(pNarrow);
    return G_STRING_u32GetWidth(pFont, text.text());
}

U32 G_STRING_u32GetInkAboveNarrow(const FONT_DEF *pFont, const char *pNarrow)
{
    const G_STRING_IN_FORM text(pNarrow);
    return G_STRING_u32GetInkAbove(pFont, text.text());
}
