// The trip-log box. The time runs along the top strip, the distance sits
// bottom left and the average speed bottom right; each value is drawn the
// way every data box draws it.
#include "t_speed_triplog.h"

#include <cmath>

#include "color.h"
#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_info_internal.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): the trip log's readout key: a stronger owner's value is meant
// to win.

namespace {

constexpr S32 BOX_W = 158;
constexpr S32 BOX_H = 94;
constexpr S32 HALF_W = 78;
constexpr S32 LOWER_H = 59;

void s_vFill(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h)
{
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[236], &pt, static_cast<U32>(w), static_cast<U32>(h));
}

// The distance shown, roughly: short distances show in the small unit
// (feet or metres), whose figures may need the smaller font.
double s_dShownDistance(float fMetres)
{
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DISTANCE);
    double d = std::fabs(dConvertFromInternal(static_cast<double>(fMetres), D_DISTANCE, eUnits));
    if (d < (eUnits == U_KM ? 1.0 : 0.1)) {
        switch (eUnits) {
        case U_NAUT_MILES_FT: d *= 6076.1; break;
        case U_NAUT_MILES_M: d *= 1852.0; break;
        case U_KM: d *= 1000.0; break;
        default: d *= 5280.0; break;
        }
    }
    return d;
}

// The data boxes' fonts stop short of this size.
const FONT_DEF *s_pFont19()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
}

} // namespace

void IBRF_vRenderTripLogInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    float fSpeed = 0.0F;
    if (H_DATABASE_bFetchFloat(FCID("ISPD"), &fSpeed, nullptr, nullptr) == FALSE) {
        return;
    }
    const S32 x = ppt->x;
    const S32 y = ppt->y;
    T_INFO_vDrawInfoBar(pBitmap, BOX_W, BOX_H, x, y, IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR);
    s_vFill(pBitmap, x + 4, y + LOWER_H, 150, 2);
    const POINT icon{static_cast<PIXEL>(x + 4), static_cast<PIXEL>(y + 90 - static_cast<S32>(triplog_icon.nHeight))};
    G_ICON_vPut(pBitmap, &triplog_icon, &icon);
    (void)T_INFO_nDrawInfoBox(pBitmap, BOX_W, 33, x, y + 61, FCID("STLT"), T_INFO_pFont(21), T_INFO_pFont(21),
                              IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
    s_vFill(pBitmap, x + HALF_W, y + 4, 2, 55);
    float fDistance = 0.0F;
    (void)H_DATABASE_bFetchFloat(FCID("STLD"), &fDistance, nullptr, nullptr);
    const FONT_DEF *pDistanceFont = s_dShownDistance(fDistance) > 99.95 ? s_pFont19() : T_INFO_pFont(21);
    (void)T_INFO_nDrawInfoBox(pBitmap, HALF_W, LOWER_H, x, y, FCID("STLD"), pDistanceFont, T_INFO_pFont(17),
                              IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
    (void)T_INFO_nDrawInfoBox(pBitmap, HALF_W, LOWER_H, x + 80, y, FCID("ITLS"), T_INFO_pFont(21),
                              T_INFO_pFont(17), IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
}

void T_SPEED_vWriteTripLogReadout(void)
{
    (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("BTLX"), reinterpret_cast<void *>(&IBRF_vRenderTripLogInfoBox),
                                                  P_NORMAL, D_POINTER, Triplog, DB_TIMEOUT_NEVER);
}
