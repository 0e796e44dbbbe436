// The drawing steps every menu layer and control is made of: a colour by
// palette entry, boxes, lines, icons, text, and the number text of a value;
// with the scoped hold of RES_MENU the menu modules share. Stateless; any
// thread.
#pragma once

#include "g_string.h"
#include "g_types.h"
#include "l_mutex.h"
#include "lsvc_config.h"
#include "u_fonts.h"
#include "u_menu.h"

// RES_MENU for one scope; recursive for its owner, so the locking calls of
// other tasks take it too.
struct MENU_LOCK : L_MUTEX_Hold {
    MENU_LOCK() : L_MUTEX_Hold(RES_MENU) {}
};

// The palette's colour of an entry.
COLOR T_MENU_colEntry(U32 u32Entry);
// An outline or filled box; nothing when a side is not positive.
void T_MENU_vBox(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, S32 w, S32 h, BOOLEAN bFilled);
void T_MENU_vLine(BITMAP *pBitmap, U32 u32Colour, S32 x0, S32 y0, S32 x1, S32 y1);
// A null icon draws nothing and measures 0.
void T_MENU_vIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y);
S32 T_MENU_s32IconW(const ICON *pIcon);
S32 T_MENU_s32IconH(const ICON *pIcon);
void T_MENU_vText(BITMAP *pBitmap, U32 u32Colour, S32 x, S32 y, const FONT_DEF *pFont, G_TEXT text);
// A value's number text in the menu's text width: a float by its precision,
// else the signed or unsigned whole number.
void T_MENU_vFormatValue(char *pDest, U32 u32Bytes, DATA_FORMAT eFormat, const DB_DATA_TYPE &v, U8 u8Precision);
