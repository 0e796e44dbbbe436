// Single characters and font metrics.
#include "g_fonts.h"

#include "error.h"
#include "g_truetype.h"
#include "u_reset.h"
#include "u_wstring.h"

namespace {

// The character as a one-character string in the current language's form.
struct ONE_CHAR {
    char ac[4];
    explicit ONE_CHAR(U8 ucCharacter)
    {
        if (U_WSTRING_bIsUnicodeLanguage()) {
            ac[0] = 0;
            ac[1] = char(ucCharacter);
        } else {
            ac[0] = char(ucCharacter);
            ac[1] = 0;
        }
        ac[2] = ac[3] = 0;
    }
};

U32 s_u32LineHeight(U32 u32Size)
{
    return U_WSTRING_bIsUnicodeLanguage() ? u32Size * 30 / 19 : u32Size * 60 / 44;
}

} // namespace

void G_FONTS_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, U8 ucCharacter)
{
    if (pAnchor == nullptr || pFont == nullptr) {
        // The unit's own source location of this report, as FATAL.LOG has
        // always shown it.
        ERROR_vFatal("./Working/SOURCE/g_fonts", 82, "G_FONTS_vPut received bad pointer");
    }
    const ONE_CHAR one(ucCharacter);
    G_TRUETYPE_M_vPut(pDest, one.ac, pAnchor, colorFont, pFont);
}

U32 G_FONTS_u32GetWidth(const FONT_DEF *pFont, U8 ucCharacter)
{
    if (pFont == nullptr) {
        return 0;
    }
    const ONE_CHAR one(ucCharacter);
    return G_TRUETYPE_M_u32GetWidth(one.ac, pFont);
}

U32 G_FONTS_u32GetHeight(const FONT_DEF *pFont)
{
    return pFont ? s_u32LineHeight(pFont->u32Height) : 0;
}

U32 G_FONTS_u32GetAscenderHeight(const FONT_DEF *pFont)
{
    if (pFont == nullptr) {
        return 0;
    }
    // The face's line can be shorter than the layout's line height (the
    // Unicode face at some sizes); 0 then, not a wrapped-around height.
    const U32 u32Line = s_u32LineHeight(pFont->u32Height);
    return pFont->u32Ascender > u32Line ? pFont->u32Ascender - u32Line : 0;
}

U32 G_FONTS_u32GetCoreHeight(const FONT_DEF *pFont)
{
    return pFont ? pFont->u32Height * 60 / 44 : 0;
}

U32 G_FONTS_u32GetDescenderHeight(const FONT_DEF *pFont)
{
    return pFont ? pFont->u32Descender : 0;
}

U32 G_FONTS_u32GetMaxWidth(const FONT_DEF *pFont)
{
    return pFont ? pFont->u32MaxWidth : 0;
}

U32 G_FONTS_u32GetInterCharSpacing(const FONT_DEF *pFont)
{
    return pFont ? pFont->u32InterCharSpacing : 0;
}
