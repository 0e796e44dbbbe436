// The DODID state of the sonar pictures and the frequency texts drawn from
// it. The history task writes the state from its setting notices; the view
// task reads it while it draws the labels.
#include "t_n_history_vozir.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "lang_text.h"
#include "t_n_history.h"
#include "u_wstring.h"

namespace {

// One word per field of VozirInfo, so that a reader on another task never
// sees half of a value; the history task is the only writer.
enum VOZIR_FIELD : U32 {
    VF_TYPE, VF_LOW_L, VF_LOW_U, VF_MED_L, VF_MED_U, VF_HIGH_L, VF_HIGH_U, VF_455_L, VF_455_U, VF_GAIN,
    VF_LOCAL, VF_SOURCE,
    // The eight limits and two flags of DI, and the matching SI run below, must stay consecutive
    // and in this order, because s_Imaging reads them by counting up from the first. A field moved
    // or inserted here would put values into the wrong members without any error.
    VF_DI_262_L, VF_DI_262_U, VF_DI_455_L, VF_DI_455_U, VF_DI_800_L, VF_DI_800_U, VF_DI_1200_L, VF_DI_1200_U,
    VF_DI_LOCAL, VF_DI_SOURCE,
    VF_SI_262_L, VF_SI_262_U, VF_SI_455_L, VF_SI_455_U, VF_SI_800_L, VF_SI_800_U, VF_SI_1200_L, VF_SI_1200_U,
    VF_SI_LOCAL, VF_SI_SOURCE,
    VF_DI_CHIRPABLE, VF_SI_CHIRPABLE,
    VF_COUNT
};
// Static storage starts at zero, so until T_N_HISTORY_vReadVozirState or a notice stores
// something, each limit reads 0 and each flag reads off.
std::atomic<U32> s_au32Vozir[VF_COUNT];

enum VALUE_FORM : U8 { VALUE_U32, VALUE_MHZ };

struct VOZIR_KEY {
    FOURCHARID fcid;
    VOZIR_FIELD eField;
    VALUE_FORM eForm; // MHz settings are kept in kHz
};

// Notices and the read at start both go through this table, so a key added here is followed by
// both.
constexpr VOZIR_KEY kKeys[] = {
    {FCID("SCFT"), VF_TYPE, VALUE_U32},      {FCID("SSCG"), VF_GAIN, VALUE_U32},
    {FCID("SCLL"), VF_LOW_L, VALUE_U32},     {FCID("SCLU"), VF_LOW_U, VALUE_U32},
    {FCID("SCML"), VF_MED_L, VALUE_U32},     {FCID("SCMU"), VF_MED_U, VALUE_U32},
    {FCID("SCHL"), VF_HIGH_L, VALUE_U32},    {FCID("SCHU"), VF_HIGH_U, VALUE_U32},
    {FCID("SCTL"), VF_455_L, VALUE_U32},     {FCID("SCTU"), VF_455_U, VALUE_U32},
    {FCID("SCFE"), VF_LOCAL, VALUE_U32},     {FCID("YCFE"), VF_SOURCE, VALUE_U32},
    {FCID("SC2L"), VF_DI_262_L, VALUE_U32},  {FCID("SC2U"), VF_DI_262_U, VALUE_U32},
    {FCID("SC4L"), VF_DI_455_L, VALUE_U32},  {FCID("SC4U"), VF_DI_455_U, VALUE_U32},
    {FCID("SC8L"), VF_DI_800_L, VALUE_U32},  {FCID("SC8U"), VF_DI_800_U, VALUE_U32},
    {FCID("SC1L"), VF_DI_1200_L, VALUE_MHZ}, {FCID("SC1U"), VF_DI_1200_U, VALUE_MHZ},
    {FCID("SCIE"), VF_DI_LOCAL, VALUE_U32},  {FCID("YCIE"), VF_DI_SOURCE, VALUE_U32},
    {FCID("SCBL"), VF_SI_262_L, VALUE_U32},  {FCID("SCBU"), VF_SI_262_U, VALUE_U32},
    {FCID("SCEL"), VF_SI_455_L, VALUE_U32},  {FCID("SCEU"), VF_SI_455_U, VALUE_U32},
    {FCID("SCFL"), VF_SI_800_L, VALUE_U32},  {FCID("SCFU"), VF_SI_800_U, VALUE_U32},
    {FCID("SCAL"), VF_SI_1200_L, VALUE_MHZ}, {FCID("SCAU"), VF_SI_1200_U, VALUE_MHZ},
    {FCID("SCJE"), VF_SI_LOCAL, VALUE_U32},  {FCID("YCJE"), VF_SI_SOURCE, VALUE_U32},
    {FCID("SCIC"), VF_DI_CHIRPABLE, VALUE_U32}, {FCID("SCJC"), VF_SI_CHIRPABLE, VALUE_U32},
};

U32 s_u32Value(const VOZIR_KEY &key, DB_DATA_TYPE v)
{
    if (key.eForm == VALUE_U32) {
        return v.u32Val;
    }
    // Adding 0.5 before the cast rounds to the nearest kHz, so 1.075 MHz becomes 1075 even if the
    // product lands slightly below it. Zero, negative and NaN values fail the comparison and give
    // 0, which also keeps a negative float out of the unsigned cast, where the result would be
    // undefined.
    const float fKhz = v.fVal * 1000.0f;
    return fKhz > 0.0f ? static_cast<U32>(fKhz + 0.5f) : 0;
}

void s_vStore(VOZIR_FIELD eField, U32 u32Value) { s_au32Vozir[eField].store(u32Value, std::memory_order_relaxed); }

U32 s_u32(VOZIR_FIELD eField) { return s_au32Vozir[eField].load(std::memory_order_relaxed); }

BOOLEAN s_bFlag(VOZIR_FIELD eField) { return s_u32(eField) != 0 ? TRUE : FALSE; }

ImagingInfo s_Imaging(VOZIR_FIELD eFirst)
{
    ImagingInfo i{};
    U32 *apu32[] = {&i.u32Imaging262kHzLowLimit, &i.u32Imaging262kHzUpperLimit, &i.u32Imaging455kHzLowLimit,
                    &i.u32Imaging455kHzUpperLimit, &i.u32Imaging800kHzLowLimit, &i.u32Imaging800kHzUpperLimit,
                    &i.u32Imaging1200kHzLowLimit, &i.u32Imaging1200kHzUpperLimit};
    // Counts through the enum in step with the pointers above: for DI it starts at 12
    // (VF_DI_262_L), stands at 20 (VF_DI_LOCAL) after the eight limits and ends at 21
    // (VF_DI_SOURCE).
    U32 u32Field = eFirst;
    for (U32 *pu32 : apu32) {
        *pu32 = s_u32(static_cast<VOZIR_FIELD>(u32Field++));
    }
    i.bLocalVozirOn = s_bFlag(static_cast<VOZIR_FIELD>(u32Field++));
    i.bSourceVozirOn = s_bFlag(static_cast<VOZIR_FIELD>(u32Field));
    return i;
}

// Appends a piece (8-bit, or a text in the current language's form) within
// the buffer, which the caller cleared: in wide mode the zeros behind the
// text are its terminator.
void s_vAppend(char *pcText, U32 u32Size, const char *pcPiece)
{
    if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
        const U32 u32Used = U_WSTRING_u32w_strlen(pcText, FALSE);
        // Both sizes count bytes here. Below four free bytes there is no room for one wide
        // character and its two-byte terminator, so the piece is dropped.
        if (u32Used + 4 > u32Size) {
            return;
        }
        // The limit is rounded to whole wide characters and leaves one for the terminator: with 20
        // of 64 bytes used it is (44 / 2 - 1) * 2 = 42.
        U_WSTRING_vAscii2UnicodeCat(pcText, pcPiece, ((u32Size - u32Used) / 2 - 1) * 2);
        return;
    }
    const size_t uUsed = std::strlen(pcText);
    // strncat writes its terminator beyond the count, hence the extra 1: with 10 of 32 bytes used,
    // at most 21 characters are added and a longer piece is cut.
    if (uUsed + 1 < u32Size) {
        std::strncat(pcText, pcPiece, u32Size - uUsed - 1);
    }
}

void s_vClear(char *pcText, U32 u32Size) { std::memset(pcText, 0, u32Size); }

void s_vBand(char *pcText, U32 u32Size, const char *pcFormat, U32 u32Low, U32 u32High, BOOLEAN bAddUnits)
{
    char ac[32];
    std::snprintf(ac, sizeof ac, pcFormat, static_cast<int>(u32Low), static_cast<int>(u32High));
    s_vAppend(pcText, u32Size, ac);
    if (bAddUnits != FALSE) {
        s_vAppend(pcText, u32Size, " ");
        s_vAppend(pcText, u32Size, Freq_kHz[nCurrentLanguage()]);
    }
}

// The frequency a choice key ("SSIF", "SDIF") names: the value of the key
// it holds ("SSF1", "SSF3", "SSF4" or "SSF5"). Until the ping task has
// written them, the choice is the 455 kHz element's, as the history task's
// own copies of the choices start.
U32 s_u32ChosenFrequency(FOURCHARID fcidChoice)
{
    U32 u32Key = FCID("SSF4");
    // The lookup takes two steps: the choice key yields another key, and that key yields the kHz.
    // A stored 0 names no key, so it is treated like a failed read.
    if (H_DATABASE_bFetchU32(fcidChoice, &u32Key, nullptr, nullptr) == FALSE || u32Key == 0) {
        u32Key = FCID("SSF4");
    }
    U32 u32Khz = 0;
    if (H_DATABASE_bFetchU32(u32Key, &u32Khz, nullptr, nullptr) == FALSE) {
        // 462 is the frequency the code further down knows the 455 kHz element by. Another key
        // without a value gives 0, which matches none of the frequencies tested there.
        u32Khz = u32Key == FCID("SSF4") ? 462 : 0;
    }
    return u32Khz;
}

// The fixed bands some DI transducers show while the DI max mode is off.
BOOLEAN s_bFixedImagingBand(char *pcText, U32 u32Size, U32 u32Khz, BOOLEAN bSide)
{
    // bSide picks between two bands at 1210 and 462, so 462 gives 400-500 for the side picture and
    // 420-520 for the down picture; 812 has the same band for both.
    const char *pcNumber = nullptr;
    const char *pcUnit = Freq_kHz[nCurrentLanguage()];
    switch (u32Khz) {
    case 1210:
        pcNumber = bSide != FALSE ? "1.050-1.150 " : "1.075-1.175 ";
        pcUnit = Freq_MHz[nCurrentLanguage()];
        break;
    case 812: pcNumber = "790-850 "; break;
    case 462: pcNumber = bSide != FALSE ? "400-500 " : "420-520 "; break;
    default: return FALSE;
    }
    s_vClear(pcText, u32Size);
    s_vAppend(pcText, u32Size, pcNumber);
    s_vAppend(pcText, u32Size, pcUnit);
    return TRUE;
}

} // namespace

VozirInfo T_N_HISTORY_GetVozirInfo(void)
{
    VozirInfo info{};
    info.u32VozirType = s_u32(VF_TYPE);
    info.u32LowFreqLowLimit = s_u32(VF_LOW_L);
    info.u32LowFreqUpperLimit = s_u32(VF_LOW_U);
    info.u32MedFreqLowLimit = s_u32(VF_MED_L);
    info.u32MedFreqUpperLimit = s_u32(VF_MED_U);
    info.u32HighFreqLowLimit = s_u32(VF_HIGH_L);
    info.u32HighFreqUpperLimit = s_u32(VF_HIGH_U);
    info.u32High455FreqLowLimit = s_u32(VF_455_L);
    info.u32High455FreqUpperLimit = s_u32(VF_455_U);
    info.u32VozirGain = s_u32(VF_GAIN);
    info.bLocalVozirOn = s_bFlag(VF_LOCAL);
    info.bSourceVozirOn = s_bFlag(VF_SOURCE);
    info.ImagingDI = s_Imaging(VF_DI_262_L);
    info.ImagingSI = s_Imaging(VF_SI_262_L);
    return info;
}

BOOLEAN T_N_HISTORY_bImagingChirpable(BOOLEAN bSide)
{
    return s_bFlag(bSide != FALSE ? VF_SI_CHIRPABLE : VF_DI_CHIRPABLE);
}

void T_N_HISTORY_vVozirNotice(FOURCHARID fcid, DB_DATA_TYPE v)
{
    for (const VOZIR_KEY &key : kKeys) {
        if (key.fcid != fcid) {
            continue;
        }
        const U32 u32Value = s_u32Value(key, v);
        s_vStore(key.eField, u32Value);
        // A composite DI picture is drawn from the side beams: its DODID
        // switch is theirs too.
        if ((key.eField == VF_DI_LOCAL || key.eField == VF_DI_SOURCE) && g_tHistAtomic.s_bCompositeDIMode.load() != FALSE) {
            // The mirroring runs one way and covers the two switches only: "SCIE" with 1 sets
            // VF_DI_LOCAL and VF_SI_LOCAL, while the limits stay separate and a later "SCJE"
            // notice still overwrites the side flag.
            s_vStore(key.eField == VF_DI_LOCAL ? VF_SI_LOCAL : VF_SI_SOURCE, u32Value);
        }
        return;
    }
}

void T_N_HISTORY_vReadVozirState(void)
{
    for (const VOZIR_KEY &key : kKeys) {
        DB_DATA_TYPE v{};
        // A key the database cannot supply leaves its field as it was, which at start means 0.
        if (H_DATABASE_bFetch(key.fcid, &v, nullptr, nullptr) != FALSE) {
            s_vStore(key.eField, s_u32Value(key, v));
        }
    }
}

void T_N_HISTORY_vVozir2DBandText(char *pcText, U32 u32Size, const VozirInfo &info, U32 u32VozirType,
                                  BOOLEAN bAddUnits)
{
    if (pcText == nullptr || u32Size == 0) {
        return;
    }
    // Cleared before the type is looked at, so a type without bands leaves an empty text instead
    // of the previous label.
    s_vClear(pcText, u32Size);
    struct BAND { U32 u32Low, u32High; };
    const BAND low{info.u32LowFreqLowLimit, info.u32LowFreqUpperLimit};
    const BAND med{info.u32MedFreqLowLimit, info.u32MedFreqUpperLimit};
    const BAND high{info.u32HighFreqLowLimit, info.u32HighFreqUpperLimit};
    const BAND high455{info.u32High455FreqLowLimit, info.u32High455FreqUpperLimit};
    const BAND *apBands[2] = {};
    // The type comes from the argument, and info.u32VozirType is not consulted. Type 15 with a low
    // band of 75 to 95 and a high band of 175 to 225 gives "75-95/175-225", or with units "75-95
    // kHz/175-225 kHz".
    switch (u32VozirType) {
    case 11: apBands[0] = &low; break;
    case 12: apBands[0] = &med; break;
    case 13: apBands[0] = &high; break;
    case 17: apBands[0] = &high455; break;
    case 14: apBands[0] = &low; apBands[1] = &med; break;
    case 15: apBands[0] = &low; apBands[1] = &high; break;
    case 16: apBands[0] = &med; apBands[1] = &high; break;
    default: return;
    }
    s_vBand(pcText, u32Size, "%d-%d", apBands[0]->u32Low, apBands[0]->u32High, bAddUnits);
    if (apBands[1] != nullptr) {
        s_vBand(pcText, u32Size, "/%d-%d", apBands[1]->u32Low, apBands[1]->u32High, bAddUnits);
    }
}

BOOLEAN T_N_HISTORY_bImagingFrequencyText(char *pcText, U32 u32Size, U32 eSourceType, BOOLEAN bZentaCapable)
{
    if (pcText == nullptr || u32Size == 0) {
        return FALSE;
    }
    s_vClear(pcText, u32Size);
    // bSide decides the choice key, the transducer setting, the limits and the sweep flag
    // together, so a composite down picture is labelled throughout with the side element's values.
    const BOOLEAN bSide = eSourceType == 2 || g_tHistAtomic.s_bCompositeDIMode.load() != FALSE ? TRUE : FALSE;
    const U32 u32Khz = s_u32ChosenFrequency(bSide != FALSE ? FCID("SSIF") : FCID("SDIF"));
    const U32 u32Transducer = T_N_HISTORY_u32Setting(bSide != FALSE ? FCID("YST3") : FCID("YST2"), 0);
    const VozirInfo info = T_N_HISTORY_GetVozirInfo();
    const ImagingInfo &limits = bSide != FALSE ? info.ImagingSI : info.ImagingDI;
    // A band is shown only when the switch is on and the element can sweep; the source unit's flag
    // plays no part in the label.
    const BOOLEAN bDodid = limits.bLocalVozirOn != FALSE && T_N_HISTORY_bImagingChirpable(bSide) != FALSE ? TRUE : FALSE;
    const int n = nCurrentLanguage();

    // s_bFixedImagingBand stands last because it writes the text: the tests before it must already
    // have passed. If it refuses the frequency, the buffer is still empty and the label is built
    // below.
    if (T_N_HISTORY_u32Setting(FCID("SMDI"), 0) == 0 &&
        (u32Transducer == 30 || u32Transducer == 31 || u32Transducer == 35 || u32Transducer == 36) &&
        s_bFixedImagingBand(pcText, u32Size, u32Khz, bSide) != FALSE) {
        return FALSE;
    }
    char ac[40] = {};
    const char *pcUnit = Freq_kHz[n];
    if (u32Khz == 1210) {
        if (bZentaCapable == FALSE) {
            s_vAppend(pcText, u32Size, Not_Supported[n]);
            return TRUE;
        }
        if (bDodid != FALSE) {
            std::snprintf(ac, sizeof ac, "%.3f-%.3f ", limits.u32Imaging1200kHzLowLimit / 1000.0,
                          limits.u32Imaging1200kHzUpperLimit / 1000.0);
        } else {
            std::snprintf(ac, sizeof ac, "%.3f ", 1.2);
        }
        pcUnit = Freq_MHz[n];
    } else if (bDodid != FALSE) {
        U32 u32Low = 0, u32High = 0;
        switch (u32Khz) {
        case 462: u32Low = limits.u32Imaging455kHzLowLimit; u32High = limits.u32Imaging455kHzUpperLimit; break;
        case 812: u32Low = limits.u32Imaging800kHzLowLimit; u32High = limits.u32Imaging800kHzUpperLimit; break;
        case 262: u32Low = limits.u32Imaging262kHzLowLimit; u32High = limits.u32Imaging262kHzUpperLimit; break;
        default: break;
        }
        std::snprintf(ac, sizeof ac, "%d-%d ", static_cast<int>(u32Low), static_cast<int>(u32High));
    } else {
        // Without a sweep the label shows a round name for the stored frequency: 462 reads 455,
        // 812 reads 800 and 262 stays as it is.
        const int nShown = u32Khz == 462 ? 455 : (u32Khz == 812 ? 800 : (u32Khz == 262 ? 262 : 0));
        if (nShown == 0) {
            return FALSE; // a choice no element offers: no label
        }
        std::snprintf(ac, sizeof ac, "%d ", nShown);
    }
    s_vAppend(pcText, u32Size, ac);
    s_vAppend(pcText, u32Size, pcUnit);
    return FALSE;
}
