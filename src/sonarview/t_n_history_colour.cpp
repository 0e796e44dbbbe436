// Column colouring and blending: a coloured column into a ring, the blends
// of the physical beams into the composed pictures (2-D blend, DI picture)
// with the links the transducer decides, the composite DI sample column and
// the imaging colour table.
#include <algorithm>
#include <cmath>

#include "color.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lsvc_config.h"
#include "s_transducer_menus.h"
#include "sonar_neighbours.h"
#include "t_n_history.h"
#include "u_assert.h"

namespace {

// Imaging palettes 1 to 12, weakest echo first.
constexpr COLOR kPalettes[12][32] = {
    {0xFFDF, 0xF79E, 0xEF5D, 0xE71C, 0xDEDB, 0xD69A, 0xCE59, 0xC618, 0xBDD7, 0xB596, 0xAD56, 0xA514, 0x9CD3, 0x9492, 0x8C51, 0x8410,
     0x7BCF, 0x738E, 0x6B4D, 0x630C, 0x5ACB, 0x528A, 0x4A49, 0x4208, 0x39C7, 0x3186, 0x2945, 0x2104, 0x18C3, 0x1082, 0x0841, 0x0000},
    {0x0000, 0x0841, 0x1082, 0x18C3, 0x2104, 0x2945, 0x3186, 0x39C7, 0x4208, 0x4A49, 0x528A, 0x5ACB, 0x630C, 0x6B4D, 0x738E, 0x7BCF,
     0x8410, 0x8C51, 0x9492, 0x9CD3, 0xA514, 0xAD56, 0xB596, 0xBDD7, 0xC618, 0xCE59, 0xD69A, 0xDEDB, 0xE71C, 0xEF5D, 0xF79E, 0xFFFF},
    {0xFFFF, 0xFFFC, 0xFFFA, 0xFFF6, 0xFFF0, 0xFFEB, 0xFFE5, 0xFFE0, 0xE7E0, 0xBFE0, 0xAFE0, 0x7FE0, 0x6FE0, 0x47E0, 0x27E0, 0x07E0,
     0x0780, 0x0720, 0x06E0, 0x0680, 0x0640, 0x05A0, 0x0500, 0x0460, 0x03C0, 0x0320, 0x0280, 0x0220, 0x01E0, 0x0180, 0x00E0, 0x0000},
    {0xFFFF, 0xF79A, 0xF716, 0xE692, 0xE60E, 0xD58A, 0xD526, 0xC4E2, 0xC4C0, 0xB480, 0xB460, 0xA420, 0xA400, 0x93C0, 0x9380, 0x8360,
     0x8320, 0x72E0, 0x72C0, 0x6280, 0x6260, 0x5220, 0x5200, 0x41C0, 0x4180, 0x3160, 0x3120, 0x20E0, 0x20C0, 0x1080, 0x1060, 0x0000},
    {0xFFBF, 0xF79F, 0xEF5F, 0xE71E, 0xDEDE, 0xD69E, 0xCE5D, 0xC61D, 0xBDDD, 0xB59C, 0xAD5C, 0xA51C, 0x9CDA, 0x949A, 0x8C58, 0x8418,
     0x7BD6, 0x7396, 0x6B54, 0x6314, 0x5AD2, 0x5292, 0x4A50, 0x4210, 0x39CE, 0x318E, 0x294C, 0x210C, 0x18CA, 0x108A, 0x0848, 0x0008},
    {0xFFFF, 0xFFF5, 0xFFF1, 0xFFED, 0xFFEA, 0xFFE6, 0xF6E3, 0xEEA0, 0xEE60, 0xEE40, 0xEE00, 0xE5E0, 0xE5A0, 0xE580, 0xE540, 0xDD20,
     0xDCE0, 0xDCC0, 0xDC80, 0xD460, 0xC3E0, 0xB360, 0xA2E0, 0x9280, 0x8220, 0x71C0, 0x6160, 0x5120, 0x40C0, 0x3080, 0x2060, 0x1020},
    {0xFFFF, 0xFFF5, 0xFFF1, 0xFFED, 0xFFEA, 0xFFE6, 0xF6E3, 0xEEA0, 0xEE60, 0xEE40, 0xFE40, 0xFDE0, 0xFDA0, 0xFD80, 0xFD40, 0xFD20,
     0xFCE0, 0xFCC0, 0xFC80, 0xFC40, 0xFBE0, 0xFB60, 0xE2E0, 0xCA80, 0xCA20, 0xA9C0, 0x9160, 0x9120, 0x7880, 0x6080, 0x3060, 0x0000},
    {0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800,
     0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x07E0, 0x0000},
    {0xFFEF, 0xFFE0, 0x07E0, 0x06C0, 0x0680, 0x0621, 0x05E1, 0x05A1, 0x0561, 0x0522, 0x04C2, 0x0482, 0x0442, 0x03C3, 0x0344, 0x02C5,
     0x0265, 0x01E6, 0x0167, 0x00E8, 0x0068, 0x0009, 0x0008, 0x0007, 0x0007, 0x0006, 0x0005, 0x0804, 0x0803, 0x0802, 0x0801, 0x0000},
    {0xFFFF, 0xFFE0, 0xFF00, 0xFE40, 0xFD60, 0xFCA0, 0xFBE0, 0xFB20, 0xFA40, 0xF980, 0xF8C0, 0xF800, 0xE801, 0xD802, 0xC803, 0xB804,
     0xB005, 0xA007, 0x9008, 0x8009, 0x700A, 0x680C, 0x580A, 0x5009, 0x4808, 0x4007, 0x3006, 0x2805, 0x2004, 0x1803, 0x0801, 0x0000},
    {0x6000, 0xB060, 0xB0E0, 0xB960, 0xC1E0, 0xC260, 0xCAE0, 0xCB60, 0xD3E0, 0xD460, 0xDCE0, 0xE560, 0xE5E0, 0xEE60, 0xEEE0, 0xF760,
     0xFFE0, 0xE740, 0xD6C0, 0xC640, 0xB5C0, 0xA541, 0x94A1, 0x8421, 0x73A1, 0x6322, 0x52A2, 0x4202, 0x3182, 0x2103, 0x0863, 0x0003},
    {0xFFE0, 0xEF80, 0xE720, 0xD6C0, 0xCE80, 0xC621, 0xBDC1, 0xAD81, 0xA521, 0x9CC2, 0x8C82, 0x8422, 0x7BC2, 0x6B83, 0x6323, 0x5AC3,
     0x4A84, 0x4A44, 0x4224, 0x3A04, 0x39C4, 0x31A4, 0x2984, 0x2944, 0x2125, 0x18E5, 0x18C5, 0x10A5, 0x0865, 0x0845, 0x0025, 0x0006},
};

// Where each of the 32 output colours samples the palette.
constexpr float kGammaPositions[32] = {
    0.0f,     0.538f,   1.2241f,  2.0458f,  2.9908f,  4.0467f,  5.2012f, 6.4417f, 7.756f,   9.1317f, 10.5563f,
    12.0175f, 13.5028f, 15.0f,    16.4966f, 17.9802f, 19.4384f, 20.8588f, 22.2292f, 23.537f, 24.7698f, 25.9154f,
    26.9613f, 27.895f,  28.7043f, 29.3768f, 29.9f,    30.2708f, 30.5231f, 30.7f,    30.8446f, 31.0f};

// Ids whose DI picture is fed by BEAM_DOWN_IMAGING alone. No id appears both here and in
// bCompositeDITransducer, so T_N_HISTORY_vSetDIBeamBlend may test the two lists in either order.
BOOLEAN bTrueDITransducer(U32 id)
{
    switch (id) {
    case 15: case 17: case 18: case 26: case 28: case 30: case 31: case 33: case 35: case 36: case 37:
        return TRUE;
    default:
        return FALSE;
    }
}

// Ids whose DI picture is composed from the left and right side beams.
BOOLEAN bCompositeDITransducer(U32 id)
{
    switch (id) {
    case 5: case 9: case 10: case 16: case 25: case 34:
        return TRUE;
    default:
        return FALSE;
    }
}

U32 u32Channel(COLOR a, COLOR b, U32 shift, U32 mask, float wa, float wb)
{
    // The weights add up to 1, so the mix stays within the field, and the added 0.5 rounds to
    // nearest. Fields 31 and 21 with weights 0.462 and 0.538 give 25.62, stored as 26.
    const float v = static_cast<float>((a >> shift) & mask) * wa + static_cast<float>((b >> shift) & mask) * wb + 0.5f;
    return (static_cast<U32>(v) & mask) << shift;
}

} // namespace

// Writes one column at the ring's next free position and then advances it. u32UpperPixel and
// u32LowerPixel count upward from the bottom of the picture, while the buffer's rows count from
// the top. pNewColumn must hold upper - lower + 1 colours, topmost first.
void vDrawColumnInHistory(const COLOR *pNewColumn, SONAR_HISTORY *pHistory, U32 u32UpperPixel, U32 u32LowerPixel)
{
    // The lock covers both the pixels and the advance of the column, so a reader holding it never
    // sees a half-written column counted as the newest.
    L_MUTEX_LockWait(pHistory->Resource);
    BITMAP *pBmp = pHistory->pBmp;
    const U32 x = pHistory->u16NextFreeColumn;
    const U32 H = static_cast<U32>(pBmp->pixels_high_full_screen);
    const U32 stride = pBmp->__u32PixelWidthOfBuffer;
    ASSERT(u32UpperPixel < H && u32LowerPixel <= u32UpperPixel && x < stride);
    auto *pPixels = reinterpret_cast<U16 *>(pBmp->pBuffer);
    // Flips the bottom-up pixel number into a buffer row. With H 480, upper 479 and lower 80, the
    // colours fill rows 0-399 and the background fills 400-479.
    const U32 first = H - 1 - u32UpperPixel;
    const U32 count = u32UpperPixel - u32LowerPixel + 1;
    for (U32 i = 0; i < count; ++i) {
        pPixels[(first + i) * stride + x] = pNewColumn[i];
    }
    // Loaded once, so the filled part of the column has a single colour even if the background
    // setting changes during the loop. Rows above the first one written are not touched.
    const COLOR background = g_tHistAtomic.BackGroundColor;
    for (U32 row = first + count; row < H; ++row) {
        pPixels[row * stride + x] = background;
    }
    // The ring wraps at the picture's width, not at the buffer's stride, which may be larger. In
    // an 820-wide ring column 819 is followed by 0, and the next column to be overwritten is the
    // oldest.
    pHistory->u16NextFreeColumn = static_cast<U16>(x + 1 >= static_cast<U32>(pBmp->pixels_wide) ? 0 : x + 1);
    L_MUTEX_Unlock(pHistory->Resource);
}

COLOR colorBlend200(COLOR OriginalColor, U32 u32DepthInSamples, BOOLEAN)
{
    // 220 m: below that the 200 kHz beam has too little energy to be shown
    // over the low-frequency beam.
    const U32 u32Limit = (440000000u / g_u32SpeedOfSoundInWater + 13) / 26;
    // Adding 13, half of 26, rounds the division to the nearest sample. For a speed value of 1500
    // the limit is 11282, so sample 11281 is still shown and 11282 is not. Returning the
    // background colour leaves the composed picture's pixel as it was.
    return u32DepthInSamples < u32Limit ? OriginalColor : g_tHistAtomic.BackGroundColor.load();
}

COLOR colorBlend83(COLOR OriginalColor, U32, BOOLEAN bNoiseTooHigh)
{
    // Noise is judged for the column as a whole: a noisy one adds nothing to the picture, whatever
    // the depth.
    return bNoiseTooHigh != FALSE ? g_tHistAtomic.BackGroundColor.load() : OriginalColor;
}

// Both DI blends pass the colour through at every depth and noise level; which beams reach the DI
// picture is decided by the links alone.
COLOR colorBlendDILeft(COLOR OriginalColor, U32, BOOLEAN) { return OriginalColor; }
COLOR colorBlendDIRight(COLOR OriginalColor, U32, BOOLEAN) { return OriginalColor; }

// The beam indexes s_sBeamInfo directly, so it must be a real beam and not BEAM_NONE.
void T_N_HISTORY_vLinkBlend(BEAM beam, BEAM picture, BLENDING_FUNCTION pfBlend)
{
    BEAM_INFO &b = g_tHistInfo.s_sBeamInfo[beam];
    // Leaving out either the picture or the function unlinks the beam, so a picture is never
    // linked without a function to call.
    if (picture == BEAM_NONE || pfBlend == nullptr) {
        b.beamBlend.store(BEAM_NONE, std::memory_order_release);
        b.pfBlend.store(nullptr, std::memory_order_release);
        return;
    }
    b.pfBlend.store(pfBlend, std::memory_order_release);
    // Stored last with release order: a reader that acquires this picture also sees the function
    // stored before it. In the opposite order a newly linked beam could be found with a null
    // function.
    b.beamBlend.store(picture, std::memory_order_release);
}

// Sets the links of beam 1, both side beams and the down-imaging beam from the selected
// transducer. Each path either links or unlinks every one of them, so nothing is left over from
// the previous transducer.
void T_N_HISTORY_vSetDIBeamBlend(void)
{
    const U32 id = g_tHistInfo.s_db_TransducerSelect;
    U32 u32Yst2 = 0;
    H_DATABASE_bFetchU32(FCID("YST2"), &u32Yst2, nullptr, nullptr);
    // Beam 1 goes back to the blended 2-D picture whenever the composite
    // case does not claim it, so leaving that case does not lose the 200 kHz
    // beam from the 2-D picture until the next start.
    T_N_HISTORY_vLinkBlend(BEAM_200KHZ, BEAM_BLENDED_2D, colorBlend200);
    if (bTrueDITransducer(id) != FALSE) {
        g_tHistAtomic.s_bIsTrueDI = TRUE;
        T_N_HISTORY_vLinkBlend(BEAM_DOWN_IMAGING, BEAM_DOWN_IMAGING_PICTURE, colorBlendDIRight);
        // The side beams are unlinked here because their blends pass every colour and would
        // overwrite the down beam's columns in the same picture.
        T_N_HISTORY_vLinkBlend(BEAM_SIDE_LEFT, BEAM_NONE, nullptr);
        T_N_HISTORY_vLinkBlend(BEAM_SIDE_RIGHT, BEAM_NONE, nullptr);
        return;
    }
    g_tHistAtomic.s_bIsTrueDI = FALSE;
    if (bCompositeDITransducer(id) != FALSE) {
        T_N_HISTORY_vLinkBlend(BEAM_SIDE_LEFT, BEAM_DOWN_IMAGING_PICTURE, colorBlendDILeft);
        T_N_HISTORY_vLinkBlend(BEAM_SIDE_RIGHT, BEAM_DOWN_IMAGING_PICTURE, colorBlendDIRight);
        T_N_HISTORY_vLinkBlend(BEAM_DOWN_IMAGING, BEAM_NONE, nullptr);
        if (u32Yst2 == 34) {
            // A beam has just one blend link, so this replaces the 2-D link made at the top: with
            // YST2 at 34 beam 1 feeds the DI picture instead.
            T_N_HISTORY_vLinkBlend(BEAM_200KHZ, BEAM_DOWN_IMAGING_PICTURE, colorBlendDILeft);
        }
        return;
    }
    // With any other transducer no beam feeds the DI picture; beam 1 keeps its place in the 2-D
    // picture.
    T_N_HISTORY_vLinkBlend(BEAM_SIDE_LEFT, BEAM_NONE, nullptr);
    T_N_HISTORY_vLinkBlend(BEAM_SIDE_RIGHT, BEAM_NONE, nullptr);
    T_N_HISTORY_vLinkBlend(BEAM_DOWN_IMAGING, BEAM_NONE, nullptr);
}

COLUMN_SETTINGS T_N_HISTORY_tColumnSettings(void)
{
    COLUMN_SETTINGS s{};
    L_MUTEX_LockWait(RES_S_INFO);
    const SONAR_WINDOW *pWindow = g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING_PICTURE].pMain;
    // A missing window or one taller than 480 rows is reported as 0, which makes
    // vCombineKeelsightBeams return at once and keeps its row loop to 480 at most.
    s.u32DiRows = pWindow != nullptr && pWindow->u32HistoryHeight <= SONAR_HISTORY_ROWS ? pWindow->u32HistoryHeight : 0;
    s.fLowerRange = g_tHistInfo.s_fCurrentDisplayedLowerRange;
    s.u32AmplitudeAdjust = g_tHistInfo.s_u32AmplitudeAdjust;
    s.fCurrentDepth = g_tHistInfo.s_fCurrentDepth;
    s.bTerrainMode = g_tHistInfo.s_bTerrainMode;
    s.bDrawDepthLine = g_tHistInfo.s_bDrawDepthLine;
    s.u32KeelsightFilter = g_tHistInfo.s_u32KeelsightFilter;
    for (U32 i = 0; i < SONAR_BEAM_COUNT; ++i) {
        s.as8Gain[i] = g_tHistInfo.s_sBeamInfo[i].s8Gain;
    }
    L_MUTEX_Unlock(RES_S_INFO);
    return s;
}

// Builds one DI sample column by taking the weakest and strongest input of each row and mixing
// them with a weight from the settings. The down beam joins in only when YST2 is 34, and in an
// unzoomed picture only below the bottom row. Every input given and the output need
// settings.u32DiRows bytes.
void vCombineKeelsightBeams(const U8 *pu8Left, const U8 *pu8Right, const U8 *pu8Down, U8 *pu8Out, float fBottomMetres,
                            BOOLEAN bZoomed, const COLUMN_SETTINGS &settings)
{
    const U32 rows = settings.u32DiRows;
    // Without rows the output is left as the caller passed it.
    if (rows == 0) {
        return;
    }
    U32 u32Width = 2;
    BOOLEAN bValid = FALSE;
    U32 u32Weight = 0;
    if (H_DATABASE_bFetchU32(FCID("SDBW"), &u32Width, &bValid, nullptr) != FALSE && bValid != FALSE) {
        // The weight is the percentage given to the weaker input. Setting 0 shows the weakest echo
        // alone, 1 mixes in 65% of it, and anything else, or no valid setting, shows the strongest
        // alone.
        u32Weight = u32Width == 0 ? 100 : (u32Width == 1 ? 65 : 0);
    }
    // Turns the percentage into 256ths; beta is the remainder, so the two always total 256. For 65
    // they are 166 and 90, and inputs of 40 and 200 mix to 96.
    const S32 alpha = static_cast<S32>(u32Weight * 256 / 100);
    const S32 beta = 256 - alpha;
    U32 u32Yst2 = 0;
    H_DATABASE_bFetchU32(FCID("YST2"), &u32Yst2, nullptr, nullptr);
    const BOOLEAN bDown = u32Yst2 == 34 && pu8Down != nullptr ? TRUE : FALSE;
    // Row of the bottom. It stays 0 when no usable bottom is found, and the down beam then
    // contributes from row 1 on.
    U32 o = 0;
    if (bDown != FALSE && bZoomed == FALSE) {
        float fUpper = 0.0f;
        float fLower = 0.0f;
        H_DATABASE_bFetchFloat(FCID("SSUD"), &fUpper, nullptr, nullptr);
        H_DATABASE_bFetchFloat(FCID("SSLD"), &fLower, nullptr, nullptr);
        // A lower depth of 0 or less gives no interval to scale by, so the currently displayed
        // lower range is used.
        if (fLower <= 0.0f) {
            fLower = settings.fLowerRange;
        }
        const U32 uu = T_N_HISTORY_u32MetresToSamples(fUpper);
        const U32 ul = T_N_HISTORY_u32MetresToSamples(fLower);
        const U32 ub = T_N_HISTORY_u32MetresToSamples(fBottomMetres);
        // Both tests keep the unsigned differences positive, and the second also prevents a
        // division by zero.
        if (ub > uu && ul > uu) {
            // Scales the bottom's place in the displayed interval to rows. For samples 0 to 1000,
            // a bottom at 500 and 480 rows this is 240, so the down beam is used from row 241. A
            // bottom at or below the interval's end yields at least the row count, which leaves
            // the down beam out.
            o = static_cast<U32>(static_cast<double>(ub - uu) / static_cast<double>(ul - uu) * rows);
        }
    }
    for (U32 i = 0; i < rows; ++i) {
        S32 lo = std::min(pu8Left[i], pu8Right[i]);
        S32 hi = std::max(pu8Left[i], pu8Right[i]);
        if (bDown != FALSE && (bZoomed != FALSE || i > o)) {
            S32 d = pu8Down[i];
            if (bZoomed == FALSE) {
                // Only the unzoomed picture lowers the down beam by the adjustment. The signed
                // type matters, as the result may fall below 0.
                d -= static_cast<S32>(settings.u32AmplitudeAdjust);
            }
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        // A 200 kHz sample below the adjustment makes the weaker input
        // negative; the mix is kept to a sample's range instead of wrapping.
        pu8Out[i] = static_cast<U8>(std::clamp((alpha * lo + beta * hi) / 256, 0, 255));
    }
}

void T_N_HISTORY_vSetSonarColorTable(U32 u32Palette, U32 u32Gamma)
{
    // A palette number outside 1-12 falls back to palette 6.
    const COLOR *pPalette = kPalettes[(u32Palette >= 1 && u32Palette <= 12 ? u32Palette : 6) - 1];
    for (U32 k = 0; k < 32; ++k) {
        // Gamma acts as a switch: 0 copies the palette unchanged, and any other value resamples it
        // at kGammaPositions.
        if (u32Gamma == 0) {
            g_tHistInfo.acImagingPaletteGammaAdjusted[k] = pPalette[k];
            continue;
        }
        const float p = kGammaPositions[k];
        const U32 n = static_cast<U32>(p);
        // Position 31.0 is the last palette entry and has no neighbour to mix with; going on would
        // read past the end of the row.
        if (n + 1 > 31) {
            g_tHistInfo.acImagingPaletteGammaAdjusted[k] = pPalette[n];
            continue;
        }
        // The nearer entry gets the larger weight. Position 1.2241 mixes entry 1 at 0.7759 with
        // entry 2 at 0.2241.
        const float wa = static_cast<float>(n + 1) - p;
        const float wb = p - static_cast<float>(n);
        // The 5, 6 and 5 bit fields are mixed separately, since averaging the packed value would
        // carry bits from one channel into the next.
        g_tHistInfo.acImagingPaletteGammaAdjusted[k] =
            static_cast<COLOR>(u32Channel(pPalette[n], pPalette[n + 1], 11, 0x1F, wa, wb) |
                               u32Channel(pPalette[n], pPalette[n + 1], 5, 0x3F, wa, wb) |
                               u32Channel(pPalette[n], pPalette[n + 1], 0, 0x1F, wa, wb));
    }
    // The finished colours take entries 200-231 of the colour table.
    COLOR_vSetColorTableSection(SONAR_COLOR_IMAGING_FIRST, 32, g_tHistInfo.acImagingPaletteGammaAdjusted);
}
