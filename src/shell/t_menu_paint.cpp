/*
 * Puts the menu's basic shapes on a bitmap by handing pixel positions to the G_ drawing calls.
 * Boxes, lines and text name their colour by palette entry and share one lookup, while icons take
 * no colour. Number text is made apart from the drawing: a float goes through the precision
 * formatter, any other format through a narrow buffer that is then widened into the caller's.
 */
#include "t_menu_paint.h"

#include <cstdio>

#include "g_box.h"
#include "g_icon.h"
#include "g_line.h"
#include "g_string.h"
#include "t_menu_state.h"

COLOR T_MENU_colEntry(U32 u32Entry)
{
    // The caller must pass an entry that lies inside the table.
    return gCOLOR_pcolColorTable[u32Entry];
}

void T_MENU_vBox(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h, BOOLEAN bFilled)
{
    // Tested while still signed: a width of -1 cast to U32 would become 4294967295.
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT at{x, y};
    if (bFilled) {
        G_BOX_vDrawFilled(pBitmap, T_MENU_colEntry(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h));
    } else {
        G_BOX_vDraw(pBitmap, T_MENU_colEntry(u32Colour), &at, static_cast<U32>(w), static_cast<U32>(h));
    }
}

void T_MENU_vLine(BITMAP *pBitmap, U32 u32Colour, S32 x0, S32 y0, S32 x1, S32 y1)
{
    const POINT a{x0, y0};
    const POINT b{x1, y1};
    G_LINE_vDraw(pBitmap, T_MENU_colEntry(u32Colour), &a, &b);
}

void T_MENU_vIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y)
{
    if (pIcon != nullptr) {
        const POINT at{x, y};
        G_ICON_vPut(pBitmap, pIcon, &at);
    }
}

S32 T_MENU_s32IconW(const ICON *pIcon)
{
    return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(pIcon)) : 0;
}

S32 T_MENU_s32IconH(const ICON *pIcon)
{
    return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetHeight(pIcon)) : 0;
}

void T_MENU_vText(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, G_TEXT text)
{
    POINT at{x, y};
    G_STRING_vPut(pBitmap, T_MENU_colEntry(u32Colour), &at, pFont, text);
}

void T_MENU_vFormatValue(char *pDest, U32 u32Bytes, DATA_FORMAT eFormat, const DB_DATA_TYPE &v, U8 u8Precision)
{
    if (eFormat == DF_FLOAT) {
        U_MENU_vPrecisionFormat(pDest, v.fVal, u8Precision, u32Bytes);
        return;
    }
    // The longest whole number, -2147483648, takes 11 characters and the terminator, so 16 is
    // enough.
    char acNarrow[16];
    std::snprintf(acNarrow, sizeof acNarrow, "%d",
                  eFormat == DF_UNSIGNED32 ? static_cast<int>(v.u32Val) : static_cast<int>(v.s32Val));
    T_MENU_vWidenInto(pDest, u32Bytes, acNarrow);
}
