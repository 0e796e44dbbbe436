// The circular flasher of the ice-fishing models: the newest echo column
// wrapped once round a dial, shallowest straight up and deeper clockwise,
// with its depth labels, cursor wedge and readouts. Runs on the view task
// and draws the beam's newest amplitudes every frame (no screen history).
//
// RES_S_INFO is held only to copy the window's range; the amplitude fetch
// takes the beam's accumulator mutex after it is released.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "color.h"
#include "error.h"
#include "g_arc.h"
#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_pixel.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "t_n_history_flasher_view.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"
#include "u_clock.h"
#include "u_fonts.h"
#include "u_wstring.h"

namespace {

// One full turn of the dial, so a sector spans 360 / 1024 = 0.3515625 degrees. The quadrant
// offsets 256, 512 and 768, the 129-entry tangent table and the 512-sector zoom span below are
// written for this value and must change with it.
constexpr U32 kSectors = 1024;
// Also serves as a marker in A-scope style: a sector already holding this colour keeps the full
// ring width instead of a bar length.
constexpr COLOR kCursorColour = 0xA8EF;
// Factor f by which the zoomed part is stretched. The fetch for a zoomed frame asks for f *
// kSectors samples, so s_u8ZoomRts must be at least that long; f = 2 fills it exactly.
constexpr U8 u8ZoomFlasherTable[1] = {2};

// Working arrays of one frame, one entry per sector. The picture step fills them and vDrawSectors
// reads them back with no lock, so two flashers must not be drawn at the same time. They are
// static, so contents persist between frames.
U8 s_u8FlasherRts[kSectors];
U8 s_u8ZoomRts[2 * kSectors];
COLOR ColorRTSData[kSectors];
S32 s_FlasherColorRTSIndex[kSectors];
// Inner and outer radius of each sector's bar, in pixels from the centre. Written and read in
// A-scope style only.
U16 s_aValidPosition[kSectors][2];

// Zoomed label values and what they were computed from.
float s_fZoomDepthValues[20];
// The all-ones start values cannot match an ordinary range or position, so the first zoomed frame
// computes the labels.
U32 s_u32ZoomUpper = 0xFFFFFFFF;
U32 s_u32ZoomLower = 0xFFFFFFFF;
U32 s_u32ZoomPos = 0xFFFFFFFF;
U32 s_u32ZoomLevelUsed = 0xFFFFFFFF;

// Picks the regular face by pixel size, taking the arialuni fonts when the language needs Unicode.
// A size without a case here falls back to 14, so a new size needs its own case.
const FONT_DEF *pRegular(U32 u32Size)
{
    const BOOLEAN w = U_WSTRING_bIsUnicodeLanguage();
    switch (u32Size) {
    case 17: return w != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    case 16: return w != FALSE ? arialuni_size16_font_def_ptr : myriad_pro_size16_font_def_ptr;
    default: return w != FALSE ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
    }
}

// The bold counterpart of pRegular with the same fallback to 14. Unicode languages get the same
// arialuni fonts as pRegular, so bold and regular look alike there.
const FONT_DEF *pBold(U32 u32Size)
{
    const BOOLEAN w = U_WSTRING_bIsUnicodeLanguage();
    switch (u32Size) {
    case 62: return w != FALSE ? arialuni_size62_font_def_ptr : myriad_pro_bold_size62_font_def_ptr;
    case 38: return w != FALSE ? arialuni_size38_font_def_ptr : myriad_pro_bold_size38_font_def_ptr;
    case 32: return w != FALSE ? arialuni_size32_font_def_ptr : myriad_pro_bold_size32_font_def_ptr;
    case 21: return w != FALSE ? arialuni_size21_font_def_ptr : myriad_pro_bold_size21_font_def_ptr;
    case 19: return w != FALSE ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
    case 17: return w != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    case 16: return w != FALSE ? arialuni_size16_font_def_ptr : myriad_pro_bold_size16_font_def_ptr;
    default: return w != FALSE ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    }
}

// Takes an entry number of the colour table, such as 35 or 241. Other calls in this file pass
// COLOR values such as 0xFFE0 straight to the text functions; the two kinds of number are not
// interchangeable.
COLOR colour(U32 u32Entry) { return COLOR_colorEntry(u32Entry); }

// The dial's pictures, each list indexed as the readout it shows.
const ICON *const s_pZoomFlasherIconList480x800[] = {&Ice_Flasher_Zoom_Background, &Ice_Flasher_Zoom_Background_4x,
                                                     &Ice_Flasher_Zoom_Background_8x};
// Indexed by zoom position 0 to 10. A position moves the start of the stretched half by 18
// degrees, which is 51.2 sectors, so position 5 starts it at 90 degrees.
const ICON *const s_pZoomArcIconList[] = {
    &Ice_Flasher_Zoom_Ring_0,   &Ice_Flasher_Zoom_Ring_18,  &Ice_Flasher_Zoom_Ring_36,  &Ice_Flasher_Zoom_Ring_54,
    &Ice_Flasher_Zoom_Ring_72,  &Ice_Flasher_Zoom_Ring_90,  &Ice_Flasher_Zoom_Ring_108, &Ice_Flasher_Zoom_Ring_126,
    &Ice_Flasher_Zoom_Ring_144, &Ice_Flasher_Zoom_Ring_162, &Ice_Flasher_Zoom_Ring_180};
// The order must match the result of u32BatteryPicture, which runs from 0 to 12.
const ICON *const s_FlasherBattery[] = {
    &Ice_Flasher_Battery_0,  &Ice_Flasher_Battery_5,  &Ice_Flasher_Battery_10, &Ice_Flasher_Battery_15,
    &Ice_Flasher_Battery_20, &Ice_Flasher_Battery_30, &Ice_Flasher_Battery_40, &Ice_Flasher_Battery_50,
    &Ice_Flasher_Battery_60, &Ice_Flasher_Battery_70, &Ice_Flasher_Battery_80, &Ice_Flasher_Battery_90,
    &Ice_Flasher_Battery_100};
// Held from gain 1 upwards, so the setting is reduced by one before indexing.
const ICON *const s_pGainIconList[] = {
    &Ice_Flasher_Gain_1,  &Ice_Flasher_Gain_2,  &Ice_Flasher_Gain_3,  &Ice_Flasher_Gain_4,  &Ice_Flasher_Gain_5,
    &Ice_Flasher_Gain_6,  &Ice_Flasher_Gain_7,  &Ice_Flasher_Gain_8,  &Ice_Flasher_Gain_9,  &Ice_Flasher_Gain_10,
    &Ice_Flasher_Gain_11, &Ice_Flasher_Gain_12, &Ice_Flasher_Gain_13, &Ice_Flasher_Gain_14, &Ice_Flasher_Gain_15,
    &Ice_Flasher_Gain_16, &Ice_Flasher_Gain_17, &Ice_Flasher_Gain_18, &Ice_Flasher_Gain_19, &Ice_Flasher_Gain_20};
// Follows the order of the stored palette setting, reduced by one, and not the numbers in the
// picture names; sorting the list would show the wrong palette.
const ICON *const s_pPaletteIconList[] = {
    &Ice_Flasher_Color_Palette_1,  &Ice_Flasher_Color_Palette_3,  &Ice_Flasher_Color_Palette_5,
    &Ice_Flasher_Color_Palette_7,  &Ice_Flasher_Color_Palette_9,  &Ice_Flasher_Color_Palette_13,
    &Ice_Flasher_Color_Palette_11, &Ice_Flasher_Color_Palette_2,  &Ice_Flasher_Color_Palette_4,
    &Ice_Flasher_Color_Palette_6,  &Ice_Flasher_Color_Palette_8,  &Ice_Flasher_Color_Palette_10,
    &Ice_Flasher_Color_Palette_14, &Ice_Flasher_Color_Palette_12, &Ice_Flasher_Color_Palette_15,
    &Ice_Flasher_Color_Palette_16, &Ice_Flasher_Color_Palette_17, &Ice_Flasher_Color_Palette_18,
    &Ice_Flasher_Color_Palette_19, &Ice_Flasher_Color_Palette_F1, &Ice_Flasher_Color_Palette_F2,
    &Ice_Flasher_Color_Palette_F3};
// Entry 0 is the off picture and entries 1 to 6 follow the rejection setting. This list and the
// half-size one are indexed by the same number and must stay equally long.
const ICON *const s_pVozirFull[] = {&Ice_Flasher_VOZIR_Icon_Full_Off, &Ice_Flasher_VOZIR_Icon_Full_1,
                                    &Ice_Flasher_VOZIR_Icon_Full_2,   &Ice_Flasher_VOZIR_Icon_Full_3,
                                    &Ice_Flasher_VOZIR_Icon_Full_4,   &Ice_Flasher_VOZIR_Icon_Full_5,
                                    &Ice_Flasher_VOZIR_Icon_Full_6};
const ICON *const s_pVozirHalf[] = {&Ice_Flasher_VOZIR_Icon_Half_Off, &Ice_Flasher_VOZIR_Icon_Half_1,
                                    &Ice_Flasher_VOZIR_Icon_Half_2,   &Ice_Flasher_VOZIR_Icon_Half_3,
                                    &Ice_Flasher_VOZIR_Icon_Half_4,   &Ice_Flasher_VOZIR_Icon_Half_5,
                                    &Ice_Flasher_VOZIR_Icon_Half_6};

void vPicture(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y)
{
    const POINT at{x, y};
    G_ICON_vPut(pBitmap, pIcon, &at);
}

// The battery picture for a charge in percent: 0, then one per 5 % to 20 %,
// then one per 10 %.
U32 u32BatteryPicture(U32 b)
{
    if (b == 0) {
        return 0;
    }
    // Rounds up to the next step of five: 1 to 5 give picture 1, and 16 to 20 give picture 4.
    if (b <= 20) {
        return (b + 4) / 5;
    }
    // Rounds up to the next ten: 21 to 30 give (b - 1) / 10 + 3 = 5, the 30 % picture, and 81 to
    // 90 give 11. Anything above 90 shows the last picture.
    return b > 90 ? 12 : (b - 1) / 10 + 3;
}

// The result of sCone: the full opening angle with its picture for each layout. The pictures are
// null when the angle is 0, so the angle must be tested before they are used.
struct CONE {
    U32 u32Degrees;       // 0: no cone readout
    const ICON *pFull;
    const ICON *pHalf;
};

// The beam's cone for the readout, by transducer, interference rejection and
// beam choice.
CONE sCone(U32 u32Transducer, U32 u32Rejection, U32 u32Cone, U32 u32BeamSelect)
{
    const CONE narrow{15, &Ice_Flasher_Cone_Angle_Narrow, &Ice_Flasher_Half_Cone_Angle_Narrow};
    const CONE wide{21, &Ice_Flasher_Cone_Angle_Wide, &Ice_Flasher_Half_Cone_Angle_Wide};
    // This transducer is decided by rejection and cone choice alone; the beam choice is ignored.
    // Without rejection, cone 2 is the 15 degree one and any other value the 21 degree one.
    if (u32Transducer == 27) {
        if (u32Rejection == 0) {
            return u32Cone == 2 ? narrow : wide;
        }
        if (u32Rejection > 6) {
            return CONE{0, nullptr, nullptr};
        }
        // Rejection settings 1 to 6 alternate: odd ones show 17 degrees with the narrow pictures,
        // even ones the wide cone.
        return u32Rejection % 2 == 0 ? wide : CONE{17, narrow.pFull, narrow.pHalf};
    }
    // From here on only transducers 1 and 4 have a cone to show. Beam choices other than 0 and 5
    // give both of them 20 degrees.
    if (u32BeamSelect != 0 && u32BeamSelect != 5) {
        return u32Transducer == 1 || u32Transducer == 4 ? CONE{20, narrow.pFull, narrow.pHalf}
                                                         : CONE{0, nullptr, nullptr};
    }
    if (u32Transducer != 1 && u32Transducer != 4) {
        return CONE{0, nullptr, nullptr};
    }
    // Beam choices 0 and 5 share the same angle, 60 or 74 degrees by transducer, and differ only
    // in the picture.
    const U32 deg = u32Transducer == 1 ? 60 : 74;
    if (u32BeamSelect == 5) {
        return CONE{deg, &Ice_Flasher_Cone_Angle_Dual, &Ice_Flasher_Half_Cone_Angle_Dual};
    }
    return CONE{deg, wide.pFull, wide.pHalf};
}

// The dial's own texts (titles, figures, units) are 8-bit in every
// language; the clock, its am/pm and the frequency are made in the
// language's form.
S32 s32Width(const FONT_DEF *pF, const char *pcNarrow)
{
    // Signed on purpose of the arithmetic at the callers: they subtract widths from coordinates,
    // and an unsigned width larger than the space would wrap to a huge number instead of going
    // slightly negative.
    return static_cast<S32>(G_STRING_u32GetWidthNarrow(pF, pcNarrow));
}

S32 s32Width(const FONT_DEF *pF, G_TEXT text)
{
    return static_cast<S32>(G_STRING_u32GetWidth(pF, text));
}

// A plain char array or literal always selects this overload, because it matches exactly. Text
// made in the language's form must therefore be wrapped with G_TEXT::InForm, or it is drawn as
// 8-bit text.
void vText(BITMAP *pBitmap, const FONT_DEF *pF, S32 x, S32 y, COLOR c, const char *pcNarrow)
{
    POINT at{x, y};
    G_STRING_vPutNarrow(pBitmap, c, &at, pF, pcNarrow);
}

void vText(BITMAP *pBitmap, const FONT_DEF *pF, S32 x, S32 y, COLOR c, G_TEXT text)
{
    POINT at{x, y};
    G_STRING_vPut(pBitmap, c, &at, pF, text);
}

// Boundary cotangents of the sectors of one octant in 16.16: entry s is the
// cotangent of the angle half a sector before sector s's centre, so that a
// pixel belongs to sector s while its cotangent lies between entries s + 1
// and s. Entry 0 stands for the vertical axis.
struct TangentTable {
    // Index 128 is the last one, which is why the searches below stop at s < 128 before they look
    // at entry s + 1.
    S32 a[129];
    TangentTable()
    {
        // Larger than the later entries, so the table falls steadily from start to end and a
        // search can walk it in one direction.
        a[0] = 0x7FFFFFFF;
        for (U32 s = 1; s <= 128; ++s) {
            // Entry 1 lies at half a sector, about 0.176 degrees, where the cotangent is about
            // 325.9; entry 128 lies just short of 45 degrees, slightly above 1.0. Both fit a
            // signed 16.16 number.
            const double rad = (static_cast<double>(s) - 0.5) * 2.0 * M_PI / kSectors;
            a[s] = static_cast<S32>(std::lround(65536.0 / std::tan(rad)));
        }
    }
};
// Filled by its constructor during static initialisation, so it must not be used from another
// source file's static constructors.
const TangentTable fpTangentTable1024;

} // namespace

// Gives the sector that holds a pixel at an offset from the centre, with y counted upwards. It
// finds the sector within 45 degrees of an axis and mirrors it back: (10, 10) gives 128, (10, 0)
// gives 256, (0, -10) gives 512 and (-10, 0) gives 768. The centre itself gives 0. vDrawSectors
// uses the same table and mirroring, and the two must agree.
U32 T_N_HISTORY_u32FlasherSectorOfOffset(S32 dx, S32 dy)
{
    // Fold into the first octant (x right, y up, 0 <= x <= y) and unfold the sector.
    const S32 ax = std::abs(dx);
    const S32 ay = std::abs(dy);
    const bool bSwap = ax > ay;
    const S32 ox = bSwap ? ay : ax;
    const S32 oy = bSwap ? ax : ay;
    U32 s = 0;
    // A pixel on an axis stays at sector 0 of its octant, which also avoids dividing by zero.
    if (ox != 0 && oy != 0) {
        // Widened to 64 bits before the shift, since an offset above 32767 would overflow 32 bits.
        const S64 v = (static_cast<S64>(oy) << 16) / ox;
        while (s < 128 && v <= fpTangentTable1024.a[s + 1]) {
            ++s;
        }
    }
    if (bSwap) {
        // Beyond 45 degrees the angle was measured from the horizontal axis, so it is counted back
        // from sector 256.
        s = 256 - s;
    }
    // s is now the clockwise sector in the quadrant x >= 0, y >= 0.
    if (dx >= 0 && dy >= 0) {
        return s % kSectors;
    }
    if (dx >= 0) {
        return 512 - s;
    }
    if (dy < 0) {
        return 512 + s;
    }
    // The modulo turns 1024 into 0 for a result that lands on the vertical axis.
    return (kSectors - s) % kSectors;
}

// Squeezes f * kSectors samples into one turn: the stretched part is copied sample by sample and
// the rest is thinned to every third one. For position 5, W is 768, so 256 sectors cover samples 0
// to 767, 512 cover 768 to 1279 and 256 cover the remainder. u32Pos must be 0 to 10, because the
// first loop is bounded by W and not by the length of pu8Wide.
void T_N_HISTORY_vFlasherZoomSamples(const U8 *pu8Wide, U32 u32Pos, U8 *pu8Out)
{
    const U32 f = u8ZoomFlasherTable[0];
    const U32 step = 2 * f - 1;
    // First sample of the stretched part. The division by 10 comes before the multiplication by f,
    // so W is rounded: position 1 gives 2 * 76 = 152, not 153.
    const U32 W = f * ((((2 * f - 1) * u32Pos * kSectors) / (2 * f)) / 10);
    U32 n = 0;
    // When W is not a multiple of the step, both thinned parts round up and together make one
    // sample too many; the test on n drops it. At position 1 the parts would be 51 + 512 + 462 =
    // 1025.
    for (U32 i = 0; i < W && n < kSectors; i += step) {
        pu8Out[n++] = pu8Wide[i];
    }
    for (U32 i = W; i < W + 512 && i < f * kSectors && n < kSectors; ++i) {
        pu8Out[n++] = pu8Wide[i];
    }
    for (U32 i = W + 512; i < f * kSectors && n < kSectors; i += step) {
        pu8Out[n++] = pu8Wide[i];
    }
    while (n < kSectors) {
        pu8Out[n++] = 0;
    }
}

// Moves the cursor one frame's worth for a held key. It changes g_tHistFlasher without locking, so
// the caller must hold g_tHistFlasherLock. The position stays within 0 to 1023.
void T_N_HISTORY_vFlasherCursorStep(BOOLEAN bDown)
{
    const U8 before = g_tHistFlasher.s_u8cursor_counter;
    U32 step = 1;
    // From a counter of 0, the first ten calls move one sector each. The eleventh jumps ten and
    // sets the counter back to 8, so after that two single steps alternate with one jump: twelve
    // sectors in three frames.
    if (static_cast<U32>(before) + 1 <= 10) {
        g_tHistFlasher.s_u8cursor_counter = static_cast<U8>(before + 1);
    } else {
        step = 10;
        g_tHistFlasher.s_u8cursor_counter = static_cast<U8>(before - 2);
    }
    U32 c = g_tHistFlasher.s_u16FlasherCursorPos;
    if (bDown == FALSE) {
        if (c == 0) {
            return;
        }
        // A jump near the start stops at sector 1, and a single step then reaches 0.
        c = step == 1 ? c - 1 : (c <= 10 ? 1 : c - 10);
    } else {
        if (c > 1021) {
            return;
        }
        // A jump from 1013 or beyond lands on the last sector, 1023; single steps end at 1022.
        c = step == 1 ? c + 1 : (c < 1013 ? c + 10 : 1023);
    }
    g_tHistFlasher.s_u16FlasherCursorPos = static_cast<U16>(c);
}

// Returns a copy of the key state, after moving the cursor if a cursor key is held. Each call is
// one step, so cursor speed follows the frame rate and a second call in the same frame would
// double it.
T_N_HISTORY_FLASHER_KEYS T_N_HISTORY_tFlasherFrameKeys(void)
{
    std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
    T_N_HISTORY_FLASHER_KEYS &k = g_tHistFlasher;
    if (k.s_bFlasherCurorOn != FALSE && k.s_u8FlasherCursorPressed != 0) {
        // Key value 5 moves the cursor deeper; any other non-zero value moves it shallower.
        T_N_HISTORY_vFlasherCursorStep(k.s_u8FlasherCursorPressed == 5 ? TRUE : FALSE);
    }
    return k;
}

CIRCULAR_FLASHER_DESCRIPTOR T_N_HISTORY_tFlasherDial(void)
{
    L_MUTEX_LockWait(RES_S_INFO);
    const CIRCULAR_FLASHER_DESCRIPTOR dial = g_tHistInfo.FlasherDescriptor;
    L_MUTEX_Unlock(RES_S_INFO);
    return dial;
}

// Depth at cursor sector c, using the same split of the dial as T_N_HISTORY_vFlasherZoomSamples. p
// must be 0 to 10, since 10 - p is unsigned.
float T_N_HISTORY_fFlasherCursorDepth(U32 c, float U, float L, BOOLEAN bZoom, U32 p)
{
    if (bZoom == FALSE) {
        // Takes the far edge of the sector, so sector 1023 reads exactly L. For a range of 0 to
        // 100, sector 511 reads 50.
        return U + (L - U) * static_cast<float>(c + 1) / 1024.0f;
    }
    const float D = L - U;
    // F is the first sector of the stretched half, S the depth covered before it and Z the quarter
    // of the range inside it. For 0 to 100 at position 5, F is 256, S is 37.5 and Z is 25, so
    // sector 512 reads 37.5 + 12.5 = 50.
    const U32 F = 512 - ((10 - p) * 512) / 10;
    const float S = 0.075f * D * static_cast<float>(p);
    const float Z = 0.25f * D;
    // This bound rounds down while F rounds up, so any sector that passes it is at least F and c -
    // F below cannot wrap. At position 3 the bound is 153 and F is 154. The test on F covers
    // position 0, where nothing lies before the stretched half.
    if (c <= p * 512 / 10) {
        return F == 0 ? U : U + S * static_cast<float>(c) / static_cast<float>(F);
    }
    if (c < F + 512) {
        return U + S + Z * static_cast<float>(c - F) / 512.0f;
    }
    // Spreads the remaining depth over the remaining sectors. At position 10 the stretched half
    // ends at 1024, so a valid cursor never gets here and the divisor is not zero.
    return U + S + Z + static_cast<float>(c - (F + 512)) / static_cast<float>(1024 - (F + 512)) * (L - (U + S + Z));
}

// Fills 20 depths, one per twentieth of the dial. Ordinary steps cover a = 7.5 % of the range and
// stretched ones e = 2.5 %. For 0 to 100 at position 5, entry 5 is 37.5, entry 14 is 60 and entry
// 15 is 62.5. These must agree with T_N_HISTORY_fFlasherCursorDepth, or cursor and labels would
// show different depths.
void T_N_HISTORY_vFlasherZoomDepthValues(float U, float L, U32 p, float *pfValues)
{
    const float f = u8ZoomFlasherTable[0];
    const float D = L - U;
    const float a = D * 0.1f * (2 * f - 1) / (2 * f);
    const float e = D * 0.1f / (2 * f);
    for (U32 k = 0; k < 20; ++k) {
        const float fk = static_cast<float>(k);
        const float fp = static_cast<float>(p);
        if (k < p) {
            pfValues[k] = U + fk * a;
        } else if (k <= p + 9) {
            pfValues[k] = U + fp * a + (fk - fp) * e;
        } else {
            // Past the stretched half, the ten small steps are counted first and the others make
            // up k - 10, whatever the position.
            pfValues[k] = U + 10 * e + (fk - 10) * a;
        }
    }
}

// Returns the point at which a label of w by h is put so that it sits beside its tick. With y
// counted upwards, 0 to 2 place it below the anchor, 4 to 6 above and 3, 7 and 8 level with it.
// For anchor (100, 100), w 21 and h 10, justification 1 gives (90, 89). An unknown value is
// reported and the anchor returned.
POINT T_N_HISTORY_ptJustifyLabel(POINT anchor, S32 w, S32 h, U32 u32Justification)
{
    const S32 x = anchor.x;
    const S32 y = anchor.y;
    switch (u32Justification) {
    case 0: return {x + 1, y - h - 1};
    case 1: return {x - (w - 1) / 2, y - h - 1};
    case 2: return {x - w, y - h - 1};
    case 3: return {x - w, y - h / 2};
    case 4: return {x - w, y + 1};
    case 5: return {x - (w - 1) / 2, y + 2};
    case 6: return {x + 2, y + 1};
    case 7: return {x + 2, y - h / 2};
    case 8: return {x - (w - 1) / 2, y - h / 2};
    default: ERROR_error(__FILE__, __LINE__, "Invalid justification"); return anchor;
    }
}

namespace {

// Flips y, which the dial counts from the bottom: with 480 rows, y 0 becomes row 479. There is no
// clipping here, so the caller must make sure the ring fits.
void vPut(BITMAP *pBitmap, S32 x, S32 y, COLOR c)
{
    G_PIXEL_vPutDirect(pBitmap, x, pBitmap->pixels_high_full_screen - 1 - y, c);
}

// The ring over one octant, mirrored eight ways; each mirrored pixel takes the
// sector reflected the same way.
void vDrawSectors(BITMAP *pBitmap, S32 cx, S32 cy, S32 R1, S32 R2, BOOLEAN bAScope)
{
    const S32 r1sq = R1 * R1;
    const S32 r2sq = R2 * R2;
    // The lowest row needed: on the 45 degree line, the inner circle has a height of R1 divided by
    // the square root of 2.
    const S32 yEnd = static_cast<S32>(std::floor(std::sqrt(static_cast<double>(r1sq) / 2.0)));
    for (S32 dy = R2 - 1; dy >= yEnd; --dy) {
        U32 s = 0;
        S32 d2 = dy * dy;
        // d2 is kept as dx * dx + dy * dy by adding 2 * dx + 1. The addition has to come before
        // the increment, as it uses the old dx.
        for (S32 dx = 0; dx <= dy; d2 += 2 * dx + 1, ++dx) {
            if (d2 > r2sq) {
                break;
            }
            if (dx != 0) {
                const S64 v = (static_cast<S64>(dy) << 16) / dx;
                // Along a row the cotangent only falls as dx grows, so the search carries on from
                // the last sector and starts again only with a new row.
                while (s < 128 && v <= fpTangentTable1024.a[s + 1]) {
                    ++s;
                }
            }
            if (d2 < r1sq) {
                continue;
            }
            // The three arrays go together: entry k is the mirrored offset and the sector it falls
            // in. For example, entry 1 swaps the axes and so reflects s to 256 - s.
            const S32 sx[8] = {dx, dy, dy, dx, -dx, -dy, -dy, -dx};
            const S32 sy[8] = {dy, dx, -dx, -dy, -dy, -dx, dx, dy};
            const U32 sec[8] = {s, 256 - s, 256 + s, 512 - s, 512 + s, 768 - s, 768 + s, (1024 - s) % 1024};
            for (U32 k = 0; k < 8; ++k) {
                const U32 q = sec[k] % kSectors;
                if (bAScope != FALSE) {
                    const S32 in = s_aValidPosition[q][0];
                    const S32 out = s_aValidPosition[q][1];
                    // Limits are compared as squares to avoid a root per pixel. An empty bar, with
                    // equal limits, draws nothing.
                    if (out <= in || d2 < in * in || d2 > out * out) {
                        continue;
                    }
                }
                vPut(pBitmap, cx + sx[k], cy + sy[k], ColorRTSData[q]);
            }
        }
    }
}

void vDrawFlasherCursor(BITMAP *pBitmap, S32 cx, S32 cy, U32 c)
{
    // Arc angles run anticlockwise from the right, so sector 0 is at 90 degrees and sector 256 at
    // 0.
    const float base = 90.0f - static_cast<float>(c) * 0.3515625f;
    const POINT centre{cx, cy};
    // The radii are fixed here and not read from the dial descriptor, so they need changing along
    // with the ring. The wedge reaches 0.52734 degrees to either side, three sectors in total, and
    // the added 360 keeps the angles positive for every sector.
    for (U32 r = 181; r <= 239; ++r) {
        G_ARC_vDraw(pBitmap, kCursorColour, &centre, r, base + 359.47266f, base + 360.52734f);
    }
}

void vFormatLabel(char *pc, size_t n, float v, float fLimit)
{
    // A decimal is shown only if it rounds to something other than zero: 12.5 prints as 12.5, but
    // 12.04 prints as 12. At fLimit and above whole numbers are used, which keeps labels short.
    const S32 tenths = static_cast<S32>(std::lround(v * 10.0f)) % 10;
    if (v < fLimit && tenths != 0) {
        std::snprintf(pc, n, "%1.1f", static_cast<double>(v));
    } else {
        std::snprintf(pc, n, "%1.0f", static_cast<double>(v));
    }
}

void vDrawDepthLabels(BITMAP *pBitmap, const CIRCULAR_FLASHER_DESCRIPTOR &fd, float U, float L, BOOLEAN bZoom)
{
    const FONT_DEF *pF = pRegular(14);
    const S32 h = static_cast<S32>(G_FONTS_u32GetHeight(pF)) - static_cast<S32>(G_FONTS_u32GetDescenderHeight(pF)) -
                  static_cast<S32>(G_FONTS_u32GetAscenderHeight(pF));
    for (U32 i = 0; i < 10; ++i) {
        const TICKMARK &t = fd.TickMark[i];
        if (t.Style == TINY_TICK) {
            // Tiny ticks carry no label. An unknown style gives up the remaining labels as well.
            continue;
        }
        if (t.Style != MAJOR_TICK_WITH_LABEL && t.Style != MINOR_TICK_WITH_LABEL) {
            ERROR_error(__FILE__, __LINE__, "Invalid tick style");
            return;
        }
        char ac[24];
        if (bZoom == FALSE) {
            vFormatLabel(ac, sizeof ac, U + static_cast<float>(i) * (L - U) / 10.0f, 999.95f);
        } else {
            // The zoomed table has two entries per tick, hence the even index.
            // s_vDrawFlasherScales must have refreshed it before this is called.
            vFormatLabel(ac, sizeof ac, s_fZoomDepthValues[2 * i], 99.95f);
        }
        const POINT at = T_N_HISTORY_ptJustifyLabel(t.Start, s32Width(pF, ac), h, t.Justification);
        vText(pBitmap, pF, at.x, at.y, colour(35), ac);
    }
}

// A value in bold followed directly by its unit in a smaller bold, the pair
// right-aligned at x.
void vRightPair(BITMAP *pBitmap, S32 xRight, S32 y, const char *pcValue, U32 u32Big, const char *pcUnit,
                U32 u32Small, COLOR c)
{
    // Both widths are measured first, because the value's start depends on the width of the unit
    // behind it.
    const S32 wv = s32Width(pBold(u32Big), pcValue);
    const S32 wu = s32Width(pBold(u32Small), pcUnit);
    vText(pBitmap, pBold(u32Big), xRight - wu - wv, y, c, pcValue);
    vText(pBitmap, pBold(u32Small), xRight - wu, y, c, pcUnit);
}

} // namespace

namespace {

// What one frame of the circular flasher draws from: the first window's range
// and samples as set up for the layer and the dial, taken under RES_S_INFO,
// and the settings read once.
struct FLASHER_FRAME {
    BOOLEAN bFull;      // the full-screen flasher, not the half beside a 2-D pane
    U32 u32Upper;       // range shown, in the depth unit
    U32 u32Lower;
    U32 u32UpperSample; // the samples of that range
    U32 u32LowerSample;
    BEAM RTSBeam;       // the beam the ring shows
    S8 s8Gain;
    U32 u32Units;       // "SUDP"
    BOOLEAN bAScope;    // "Flasher Style" A-scope: bars across the ring instead of coloured sectors
    BOOLEAN bZoom;      // the zoom ring is on
    // Kept as stored; code that indexes or computes with it limits it to 10.
    U32 u32ZoomPos;     // its position
    T_N_HISTORY_FLASHER_KEYS keys; // the key state this frame draws
    CIRCULAR_FLASHER_DESCRIPTOR dial; // the dial's geometry
};

FLASHER_FRAME s_sFlasherSetUp(LAYER_ID eLayer)
{
    FLASHER_FRAME f{};
    f.bFull = eLayer == SONAR_FLASHER_ICE_PRIORITY ? TRUE : FALSE;
    L_MUTEX_LockWait(RES_S_INFO);
    // Brings the window settings up to date for this layer, so it has to run before the range is
    // copied and under the same lock.
    vVerifyAndUpdateWindowSettings(eLayer);
    const SONAR_WINDOW &w0 = g_tHistInfo.SonarViewInfo.Window[0];
    f.u32Upper = w0.u32UpperDigits;
    f.u32Lower = w0.u32LowerDigits;
    f.u32UpperSample = w0.u32UpperSample;
    f.u32LowerSample = w0.u32LowerSample;
    f.RTSBeam = g_tHistInfo.SonarViewInfo.RTSBeam;
    // Only beams 0 to 4 have an entry in s_sBeamInfo; any other beam uses gain 0.
    f.s8Gain = f.RTSBeam <= 4 ? g_tHistInfo.s_sBeamInfo[f.RTSBeam].s8Gain : 0;
    f.bAScope = g_tHistInfo.s_u32FlasherRTS == 67 ? TRUE : FALSE;
    L_MUTEX_Unlock(RES_S_INFO);
    // Called after the unlock because it takes RES_S_INFO itself.
    f.dial = T_N_HISTORY_tFlasherDial();
    f.u32Units = T_N_HISTORY_u32Setting(FCID("SUDP"), U_FEET);
    // Advances a held cursor, so it belongs here once per frame. The zoom fields below come from
    // the same copy, which keeps ring, labels and readouts in step if a key is pressed while
    // drawing.
    f.keys = T_N_HISTORY_tFlasherFrameKeys();
    f.bZoom = f.keys.s_bFlasherZoomOn;
    f.u32ZoomPos = f.keys.s_u8FlasherZoomPos;
    return f;
}

// The ring: this frame's samples as coloured sectors or bars, the cursor and
// the dial face over them.
void s_vDrawFlasherPicture(BITMAP *pBitmap, const WINDOW_SPECIFICATION *psWindowSpec, const FLASHER_FRAME &f)
{
    // Samples.
    const U32 u32Span = f.u32LowerSample > f.u32UpperSample ? f.u32LowerSample - f.u32UpperSample : 0;
        if (f.RTSBeam <= 4) {
        if (f.bZoom == FALSE) {
            T_N_PROCESS_vGetRtsDataForDisplay(f.RTSBeam, s_u8FlasherRts, f.u32UpperSample, u32Span, kSectors);
        } else if (f.u32ZoomPos <= 10) {
            T_N_PROCESS_vGetRtsDataForDisplay(f.RTSBeam, s_u8ZoomRts, f.u32UpperSample, u32Span,
                                              u8ZoomFlasherTable[0] * kSectors);
            T_N_HISTORY_vFlasherZoomSamples(s_u8ZoomRts, f.u32ZoomPos, s_u8FlasherRts);
        }
    }
    T_N_HISTORY_vCategorize(s_u8FlasherRts, ColorRTSData, s_FlasherColorRTSIndex, kSectors,
                            &g_tHistInfo.StandardBeamGrayScaleTable, 0, f.s8Gain);

    // Bars leave gaps in the ring where vDrawSectors writes nothing, so the old frame has to be
    // cleared first. The half layout clears only up to its own right edge, leaving the pane beside
    // it alone.
    if (f.bAScope != FALSE) {
        const POINT origin{0, 0};
        if (f.bFull != FALSE) {
            G_BOX_vDrawFilled(pBitmap, g_tHistAtomic.BackGroundColor, &origin, static_cast<U32>(pBitmap->pixels_wide),
                              480);
        } else {
            G_BOX_vDrawFilled(pBitmap, g_tHistAtomic.BackGroundColor, &origin,
                              static_cast<U32>(psWindowSpec->drawWindow.s32ClipRight + 1), 480);
        }
    }

    // Ring geometry.
    const CIRCULAR_FLASHER_DESCRIPTOR &fd = f.dial;
    const S32 cx = fd.CenterX;
    const S32 cy = fd.CenterY;
    const S32 R1 = static_cast<S32>(fd.au32CircleRadii[1] + fd.au8LineThickness[1]);
    const S32 R2 = static_cast<S32>(fd.au32CircleRadii[2]);
    const S32 width = R2 - R1;
    if (f.bAScope != FALSE) {
        for (U32 s = 0; s < kSectors; ++s) {
            S32 in = R1;
            S32 out = R2;
            if (ColorRTSData[s] != kCursorColour) {
                // The index is limited to 0 to 31 before the length table is read.
                const S32 idx = std::clamp(s_FlasherColorRTSIndex[s], 0, 31);
                // Table lengths are in 256ths of the ring width and the bar is centred. On a ring
                // 60 wide, an entry of 128 gives a bar of 30, from R1 + 15 to R1 + 45.
                const S32 len = (width * s_s32ColorAScopeLength2D[idx]) / 256;
                in = R1 + (width - len) / 2;
                out = in + len;
            }
            s_aValidPosition[s][0] = static_cast<U16>(in);
            s_aValidPosition[s][1] = static_cast<U16>(out);
        }
    }
    // The pixels are written unclipped, so the ring is drawn only if the whole outer circle lies
    // inside the clip area.
    if (cx - R2 >= pBitmap->s32ClipLeft && cx + R2 <= pBitmap->s32ClipRight && cy - R2 >= pBitmap->s32ClipBottom &&
        cy + R2 <= pBitmap->s32ClipTop && width > 0) {
        vDrawSectors(pBitmap, cx, cy, R1, R2, f.bAScope);
    }
    if (f.keys.s_bFlasherCurorOn != FALSE) {
        vDrawFlasherCursor(pBitmap, cx, cy, f.keys.s_u16FlasherCursorPos);
    }
    // The dial face: transparent where the ring, the cursor and the labels show.
    vPicture(pBitmap, f.bFull != FALSE ? &Ice_Flasher_Full_Background : &Ice_Flasher_Half_Background, 0, 0);

}

// The depth labels around the ring and the zoom ring's icons.
void s_vDrawFlasherScales(BITMAP *pBitmap, const FLASHER_FRAME &f)
{
    const S32 cx = f.dial.CenterX;
    const S32 cy = f.dial.CenterY;
    // Depth labels.
    const float U = static_cast<float>(f.u32Upper);
    const float L = static_cast<float>(f.u32Lower);
    // The zoomed labels are recomputed only when something they were made from has changed. A new
    // input to the calculation must be added both to this test and to the stored values.
    if (f.bZoom != FALSE && (f.u32Upper != s_u32ZoomUpper || f.u32Lower != s_u32ZoomLower || f.u32ZoomPos != s_u32ZoomPos ||
                           f.keys.s_zoomFlasherLevel != s_u32ZoomLevelUsed)) {
        T_N_HISTORY_vFlasherZoomDepthValues(U, L, std::min<U32>(f.u32ZoomPos, 10), s_fZoomDepthValues);
        s_u32ZoomUpper = f.u32Upper;
        s_u32ZoomLower = f.u32Lower;
        s_u32ZoomPos = f.u32ZoomPos;
        s_u32ZoomLevelUsed = f.keys.s_zoomFlasherLevel;
    }
    vDrawDepthLabels(pBitmap, f.dial, U, L, f.bZoom);
    if (f.bZoom != FALSE) {
        const U32 u32Level = std::min<U32>(f.keys.s_zoomFlasherLevel, std::size(s_pZoomFlasherIconList480x800) - 1);
        vPicture(pBitmap, s_pZoomFlasherIconList480x800[u32Level], f.bFull != FALSE ? 358 : 206, 379);
        // Half the width of the first ring picture centres every ring picture on both axes, so
        // they all need to be square and of one size.
        const S32 half = Ice_Flasher_Zoom_Ring_0.nWidth / 2;
        vPicture(pBitmap, s_pZoomArcIconList[std::min<U32>(f.u32ZoomPos, 10)], cx - half, cy - half);
    }

}

// The readouts: cursor or zoom range, the range shown and the battery.
void s_vDrawFlasherReadouts(BITMAP *pBitmap, const FLASHER_FRAME &f, const char *pcU)
{
    char ac[48];
    const float U = static_cast<float>(f.u32Upper);
    const float L = static_cast<float>(f.u32Lower);
    // Cursor or zoom readout.
    if (f.bFull != FALSE && (f.keys.s_bShowCursorData != FALSE || f.bZoom != FALSE)) {
        const U32 pz = std::min<U32>(f.u32ZoomPos, 10);
        if (f.keys.s_bShowCursorData != FALSE) {
            const char *pcTitle = "CURSOR";
            vText(pBitmap, pBold(14), 775 - s32Width(pBold(14), pcTitle), 443, colour(35), pcTitle);
            std::snprintf(
                ac, sizeof ac, "%.1f",
                static_cast<double>(T_N_HISTORY_fFlasherCursorDepth(f.keys.s_u16FlasherCursorPos, U, L, f.bZoom, pz)));
            vRightPair(pBitmap, 775, 417, ac, 21, pcU, 17, colour(241));
        } else {
            const char *pcTitle = "ZOOM RANGE";
            vText(pBitmap, pBold(14), 775 - s32Width(pBold(14), pcTitle), 443, colour(35), pcTitle);
            const float D = L - U;
            // The same split as in T_N_HISTORY_fFlasherCursorDepth. For 0 to 40 at position 5, S
            // is 15 and the readout is 15.0-25.0.
            const float S = 0.075f * D * static_cast<float>(pz);
            std::snprintf(ac, sizeof ac, "%.1f-%.1f", static_cast<double>(U + S),
                          static_cast<double>(U + S + 0.25f * D));
            vRightPair(pBitmap, 775, 417, ac, 21, pcU, 17, 0xFFE0);
        }
    }

    // Range.
    const S32 W = f.bFull != FALSE ? 800 : 496;
    vText(pBitmap, pBold(14), (W - s32Width(pBold(14), "RANGE")) >> 1, 315, colour(35), "RANGE");
    std::snprintf(ac, sizeof ac, "%d-%d", static_cast<int>(f.u32Upper), static_cast<int>(f.u32Lower));
    // Only the figures are centred; the unit is added to their right.
    const S32 xr = (W - s32Width(pBold(19), ac)) >> 1;
    vText(pBitmap, pBold(19), xr, 287, colour(241), ac);
    vText(pBitmap, pBold(16), xr + s32Width(pBold(19), ac), 287, colour(241), pcU);
    float fLowerSetting = 0.0f;
    (void)H_DATABASE_bFetchFloat(FCID("SSLD"), &fLowerSetting, nullptr, nullptr);
    vPicture(pBitmap, fLowerSetting < 0.6096f ? &Ice_Flasher_Range_Mode_Auto : &Ice_Flasher_Range_Mode_Manual,
             f.bFull != FALSE ? 464 : 312, 285);

    // Battery.
    const U32 b = T_N_HISTORY_u32Setting(FCID("IBAT"), 0);
    std::snprintf(ac, sizeof ac, "%d%%", static_cast<int>(b));
    if (f.bFull != FALSE) {
        // The charge is limited to 100 for the picture only, while the text shows the value as
        // stored.
        vPicture(pBitmap, s_FlasherBattery[u32BatteryPicture(std::min<U32>(b, 100))], 715, 164);
        // Centres the text in a panel 89 pixels wide that starts at 694. The cone texts do the
        // same in a panel starting at 18.
        vText(pBitmap, pBold(17), ((89 - s32Width(pBold(17), ac)) >> 1) + 694, 136, colour(241), ac);
    } else {
        vText(pBitmap, pBold(14), 483 - s32Width(pBold(14), "BATTERY"), 450, colour(35), "BATTERY");
        vText(pBitmap, pBold(21), 483 - s32Width(pBold(21), ac), 427, b > 20 ? 0x56E1 : colour(36), ac);
    }

}

// The settings shown as icons and figures: interference rejection,
// sensitivity, palette, the cone and its width at the bottom, the frequency.
void s_vDrawFlasherSettings(BITMAP *pBitmap, const FLASHER_FRAME &f)
{
    char ac[48];
    // Interference rejection, sensitivity and palette.
    const U32 u32Transducer = T_N_HISTORY_u32Setting(FCID("SSTS"), 0);
    const U32 u32Rejection = g_tHistInfo.s_eInterferenceRejection;
    if (u32Transducer == 27) {
        // A rejection value without a picture shows the off one.
        const U32 k = u32Rejection <= 6 ? u32Rejection : 0;
        vPicture(pBitmap, f.bFull != FALSE ? s_pVozirFull[k] : s_pVozirHalf[k], f.bFull != FALSE ? 698 : 408,
                 f.bFull != FALSE ? 12 : 14);
    }
    const U32 u32Gain = T_N_HISTORY_u32Setting(FCID("SSS2"), 0);
    // An unset or unknown gain shows no picture, and the range test also protects the index. The
    // palette below works the same way.
    if (u32Gain >= 1 && u32Gain <= std::size(s_pGainIconList)) {
        vPicture(pBitmap, s_pGainIconList[u32Gain - 1], f.bFull != FALSE ? 358 : 206, 156);
    }
    const U32 u32Palette = T_N_HISTORY_u32Setting(FCID("SSPL"), 0);
    if (u32Palette >= 1 && u32Palette <= std::size(s_pPaletteIconList)) {
        vPicture(pBitmap, s_pPaletteIconList[u32Palette - 1], f.bFull != FALSE ? 310 : 158, 205);
    }

    // Cone, and its width at the bottom.
    const CONE cone =
        sCone(u32Transducer, u32Rejection, g_tHistInfo.s_eConeAngleSelection, T_N_HISTORY_u32Setting(FCID("SSSV"), 1));
    if (cone.u32Degrees != 0) {
        char acAngle[16];
        // A hex escape takes in every hex digit after it, so any text added behind the degree sign
        // must go in a separate literal.
        std::snprintf(acAngle, sizeof acAngle, "%d\xBA", static_cast<int>(cone.u32Degrees));
        if (f.bFull != FALSE) {
            if (u32Rejection == 0) {
                vText(pBitmap, pBold(14), ((89 - s32Width(pBold(14), "CONE")) >> 1) + 18, 331, colour(35), "CONE");
                vText(pBitmap, pBold(21), ((89 - s32Width(pBold(21), acAngle)) >> 1) + 18, 299, colour(241), acAngle);
            } else {
                vPicture(pBitmap, &Ice_Flasher_VOZIR_Icon_Full_Large, 21, 290);
            }
            vPicture(pBitmap, cone.pFull, 38, 160);
        } else {
            if (u32Rejection == 0) {
                vText(pBitmap, pBold(16), 14, 88, colour(241), acAngle);
            } else {
                vPicture(pBitmap, &Ice_Flasher_VOZIR_Icon_Half_Small, 5, 89);
            }
            vPicture(pBitmap, cone.pHalf, 14, 34);
        }
        const U32 u32Suds = T_N_HISTORY_u32Setting(FCID("SUDS"), 0);
        // The cone width follows this setting and not the depth unit of the frame; it is shown in
        // feet or metres only.
        const bool bFeet = u32Suds == 2 || u32Suds == 32;
        // Width of the cone at the bottom, 2 * depth * tan(half the angle); dividing by 360 both
        // halves the angle and turns it into radians. At 10 m, a 20 degree cone is about 3.5 m or
        // 11.6 ft wide. The depth is in metres.
        float fCone =
            g_tHistInfo.s_fCurrentDepth * 2.0f * std::tan(static_cast<float>(cone.u32Degrees) * 3.14159265f / 360.0f);
        if (bFeet) {
            fCone *= 3.2808399f;
        }
        const char *pcConeUnit = bFeet ? "ft" : "m";
        std::snprintf(ac, sizeof ac, "%.0f", static_cast<double>(fCone));
        if (f.bFull != FALSE) {
            const S32 x = ((89 - s32Width(pBold(17), pcConeUnit) - s32Width(pBold(21), ac)) >> 1) + 18;
            vText(pBitmap, pBold(21), x, 136, colour(241), ac);
            vText(pBitmap, pBold(17), x + s32Width(pBold(21), ac), 136, colour(241), pcConeUnit);
        } else {
            vText(pBitmap, pBold(19), 45, 34, colour(241), ac);
            vText(pBitmap, pBold(14), 45 + s32Width(pBold(19), ac), 34, colour(241), pcConeUnit);
        }
    }

    // Frequency, when interference rejection is off.
    if (u32Rejection == 0) {
        char acFreq[32];
        T_N_HISTORY_vGet2DFreqencyString(acFreq, sizeof acFreq, T_N_HISTORY_u32VozirType(), FALSE);
        const G_TEXT freq = G_TEXT::InForm(acFreq);
        const FONT_DEF *pF = f.bFull != FALSE ? pRegular(14) : pBold(9);
        const S32 x = f.bFull != FALSE ? 26 : 14;
        const S32 y = f.bFull != FALSE ? 25 : 17;
        vText(pBitmap, pF, x, y, colour(35), freq);
        vText(pBitmap, pF, x + s32Width(pF, freq), y, colour(241), "kHz");
    }

}

// The depth in the centre of the ring.
void s_vDrawFlasherDepth(BITMAP *pBitmap, const FLASHER_FRAME &f, const char *pcU)
{
    // Depth in the centre.
    if (g_tHistInfo.s_fCurrentDepth > 0.0f) {
        // Held in metres and converted to the unit shown; any unit other than feet or metres is
        // taken as fathoms of 1.8288 m.
        float d = g_tHistInfo.s_fCurrentDepth;
        if (f.u32Units == U_FEET) {
            d *= 3.2808399f;
        } else if (f.u32Units != U_METRES) {
            d /= 1.8288f;
        }
        char acWhole[16];
        char acTenths[8];
        std::snprintf(acWhole, sizeof acWhole, "%d", static_cast<int>(d));
        // Both parts are cut off and not rounded, so they always belong together: 12.96 shows as
        // 12 and .9. Rounding the tenths alone would give 12.0.
        std::snprintf(acTenths, sizeof acTenths, ".%d", static_cast<int>(d * 10.0f) % 10);
        const S32 ww = s32Width(pBold(62), acWhole);
        const S32 wt = s32Width(pBold(38), acTenths);
        // The whole number and tenths are centred as a pair on the dial, and the unit follows
        // without shifting them.
        const S32 x0 = (f.bFull != FALSE ? 400 : 248) - (ww + wt) / 2;
        vText(pBitmap, pBold(62), x0, 217, colour(35), acWhole);
        vText(pBitmap, pBold(38), x0 + ww, 217, colour(35), acTenths);
        vText(pBitmap, pBold(17), x0 + ww + wt, 217, colour(241), pcU);
    }
}

// The GPS time and date in the top-left panel, in the user's zone and
// formats; nothing until the GPS has given a time.
void s_vDrawFlasherClock(BITMAP *pBitmap, const FLASHER_FRAME &f)
{
    const U32 u32Now = T_N_HISTORY_u32Setting(FCID("IDTM"), 0);
    if (u32Now == 0) {
        return;
    }
    char acTime[U_CLOCK_TEXT_BYTES];
    char acDate[U_CLOCK_TEXT_BYTES];
    U_CLOCK_vFormat(static_cast<time_t>(u32Now), FALSE, FALSE, acTime, acDate, TRUE);
    const G_TEXT time = G_TEXT::InForm(acTime);
    const bool bFull = f.bFull != FALSE;
    const FONT_DEF *pTime = pBold(bFull ? 32 : 21);
    vText(pBitmap, pTime, bFull ? 25 : 16, bFull ? 432 : 445, colour(35), time);
    // Starts zeroed, so the am/pm text is made from defined values even if the conversion fails.
    struct tm tmLocal {};
    char acAmPm[U_CLOCK_AMPM_BYTES];
    (void)U_CLOCK_bLocalTime(static_cast<time_t>(u32Now), &tmLocal);
    U_CLOCK_vAddAmPm(acAmPm, &tmLocal);
    // Placed 3 pixels after the time, whose width varies with its digits and format.
    vText(pBitmap, pRegular(bFull ? 17 : 14), (bFull ? 25 : 16) + s32Width(pTime, time) + 3, bFull ? 444 : 450,
          colour(241), G_TEXT::InForm(acAmPm));
    vText(pBitmap, pRegular(bFull ? 16 : 14), bFull ? 27 : 15, bFull ? 410 : 427, colour(35), G_TEXT::InForm(acDate));
}

} // namespace

// Draws one frame from a single snapshot of settings and keys. The picture step must come first,
// since it clears the background and lays the dial face over the whole area; labels, icons and
// readouts go on top.
void T_N_HISTORY_vDrawCircularFlasher(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    // Leaving before the set-up also means that a held cursor key does not move the cursor while
    // the flasher is off.
    if (g_tHistInfo.s_bFlasherICEOn == FALSE) {
        return;
    }
    const FLASHER_FRAME f = s_sFlasherSetUp(psWindowSpec->currentLayer);
    s_vDrawFlasherPicture(pBitmap, psWindowSpec, f);
    s_vDrawFlasherScales(pBitmap, f);
    const char *pcU = T_N_HISTORY_pcDepthUnit(f.u32Units);
    s_vDrawFlasherReadouts(pBitmap, f, pcU);
    s_vDrawFlasherSettings(pBitmap, f);
    s_vDrawFlasherDepth(pBitmap, f, pcU);
    s_vDrawFlasherClock(pBitmap, f);
}
