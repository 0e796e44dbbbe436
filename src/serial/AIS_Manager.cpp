// Sentence check, split, assembly, conversion and merge of AIS messages.
#include "AIS_Manager.h"

#include <cstring>

#include "AISReader.h"
#include "DmDecoder.h"
#include "ETADecoder.h"
#include "PosDimDecoder.h"

namespace ais_manager {

// Turns AIS sentences into target records and merges them into stored ones. A sentence is checked
// for form and checksum, split at its commas, and its payload is decoded by AISReader, at once if
// it is whole or after its fragments have been joined in m_aAssembly, the state kept between
// calls. DecodeData then converts the message into a fresh aisTargetINFO, where a validity flag
// for each group of values tells whether the group can be used. UpdateData copies the groups
// belonging to the message type into the stored record and leaves the others alone, so position
// and static data from different messages add up.
const AIS_STRING_ROW aisString[4] = {
    {AIS_CODE_ABM, "ABM"}, {AIS_CODE_BBM, "BBM"}, {AIS_CODE_VDM, "VDM"}, {AIS_CODE_VDO, "VDO"}};

namespace {

// Characters of a sentence examined at most: an NMEA sentence is 82 long.
constexpr int AIS_SCAN_LIMIT = 84;

// Takes both letter cases, so a checksum may be written 5c or 5C. The -1 for any other character
// lets the caller tell a bad digit from the value 0.
int s_nHex(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

int s_nFindBang(const char *pc)
{
    // Only the first four characters are searched, so up to three stray characters may precede the
    // bang. The NUL test keeps shorter strings from being read past their end.
    for (int i = 0; i < 4 && pc[i] != '\0'; ++i) {
        if (pc[i] == '!') {
            return i;
        }
    }
    return -1;
}

// Every character of a payload is one of the 64 of the six-bit armouring
// ('0' to 'W', '`' to 'w'). Any other is a damaged sentence: decoded, it
// would read as some six-bit value and give a target made of noise.
bool s_bArmoured(const char *pcPayload)
{
    // An empty payload passes this test; ReadAISBlob then gives no message for it.
    for (const char *pc = pcPayload; *pc != '\0'; ++pc) {
        const bool bLow = *pc >= '0' && *pc <= 'W';
        const bool bHigh = *pc >= '`' && *pc <= 'w';
        if (!bLow && !bHigh) {
            return false;
        }
    }
    return true;
}

// The code of the three letters at pc (ending early at CR or comma).
enCode_ais s_eCodeOf(const char *pc)
{
    // Three letters are copied at most, so the fourth byte stays 0 and ends the string. "VDMX"
    // therefore still gives VDM, while "VD," matches no row.
    char ac[4] = {};
    for (int i = 0; i < 3 && pc[i] != '\0' && pc[i] != '\r' && pc[i] != ','; ++i) {
        ac[i] = pc[i];
    }
    for (const AIS_STRING_ROW &row : aisString) {
        if (std::strcmp(ac, row.pcName) == 0) {
            return row.eCode;
        }
    }
    return AIS_CODE_NONE;
}

// Copies a text into a record's array (cleared first) up to NUL, CR or LF,
// at most uMax characters; TRUE when a copied character is not '@'.
BOOL s_bCopyText(UCHAR *pDest, unsigned uMax, const char *pcSrc)
{
    // Clears uMax + 1 bytes, so the destination must have room for the terminator beyond its uMax
    // characters. Since this happens before the copy, source and destination must not be the same
    // array.
    std::memset(pDest, 0, uMax + 1);
    BOOL bAny = FALSE;
    for (unsigned i = 0; i < uMax && pcSrc[i] != '\0' && pcSrc[i] != '\r' && pcSrc[i] != '\n'; ++i) {
        pDest[i] = static_cast<UCHAR>(pcSrc[i]);
        // '@' is the six-bit value 0, which AIS uses as filler. A text of "@@@" is copied but
        // reported as FALSE, as is an empty one; a single other character, even a space, makes it
        // TRUE.
        if (pcSrc[i] != '@') {
            bAny = TRUE;
        }
    }
    return bAny;
}

double s_dDegrees(S32 s32Raw)
{
    DmDecoder dm;
    dm.Init(s32Raw);
    // Minutes are divided by 60 and the sign is applied to the whole sum: 10 degrees 30 minutes
    // with Positive unset gives -(10 + 0.5) = -10.5. Applying it to the degrees alone would give
    // -9.5.
    const double d = static_cast<double>(dm.Degrees) + dm.Minutes * 0.016666666666666666;
    return dm.Positive ? d : -d;
}

} // namespace

// Looks for the bang, then XORs the characters after it until '*' or CR ends the sentence. Without
// either inside the scan limit the form is wrong. AIS_NO_CHECKSUM is a result of its own, so a
// caller can choose whether to accept such a sentence.
U32 AISManager::ais_ApprovedSentence(const char *pc)
{
    if (pc == nullptr) {
        return AIS_ERR_NULL;
    }
    const int nBang = s_nFindBang(pc);
    if (nBang < 0) {
        return AIS_ERR_FORM;
    }
    unsigned uSum = 0;
    for (int i = nBang + 1; i - nBang <= AIS_SCAN_LIMIT && pc[i] != '\0'; ++i) {
        if (pc[i] == '*') {
            // The tests run from left to right and stop at the first NUL, so nothing behind the
            // end of a cut-off string is read. Two characters and CR LF must follow the '*'.
            if (i - nBang > 79 || pc[i + 1] == '\0' || pc[i + 2] == '\0' || pc[i + 3] != '\r' || pc[i + 4] != '\n') {
                return AIS_ERR_FORM;
            }
            const int nHi = s_nHex(pc[i + 1]);
            const int nLo = s_nHex(pc[i + 2]);
            // The digits are tested for -1 before they are combined. With "5C" the sum has to be 5
            // * 16 + 12 = 92.
            if (nHi < 0 || nLo < 0 || static_cast<unsigned>(nHi * 16 + nLo) != uSum) {
                return AIS_ERR_CHECKSUM;
            }
            return AIS_SUCCESS;
        }
        if (pc[i] == '\r') {
            return (i - nBang <= 82 && pc[i + 1] == '\n') ? AIS_NO_CHECKSUM : AIS_ERR_FORM;
        }
        // Reached only for characters strictly between the bang and the '*' or CR, so neither
        // delimiter enters the checksum.
        uSum ^= static_cast<U8>(pc[i]);
    }
    return AIS_ERR_FORM;
}

// Accepts a sentence with a matching checksum or with none and reports AIS_SUCCESS for both, so
// the caller can't tell them apart. eCode is AIS_CODE_NONE on every failure.
U32 AISManager::ais_MsgCheck(const char *pc, enCode_ais &eCode)
{
    eCode = AIS_CODE_NONE;
    if (pc == nullptr) {
        return AIS_ERR_NULL;
    }
    const U32 u32Status = ais_ApprovedSentence(pc);
    if (u32Status != AIS_SUCCESS && u32Status != AIS_NO_CHECKSUM) {
        return u32Status;
    }
    // The approved sentence holds at least "!" and a terminator; the name
    // stops at a NUL, CR or comma.
    const enCode_ais e = std::strlen(pc) > 3 ? s_eCodeOf(pc + 3) : AIS_CODE_NONE;
    if (e == AIS_CODE_NONE) {
        return AIS_ERR_FORM;
    }
    eCode = e;
    return AIS_SUCCESS;
}

// Returns the index just behind the first comma, where the first field after the sentence name
// starts, or -1. pc must not be null. eCode is written once the name is recognised, even if no
// comma follows, so it counts only when the result is not negative.
int AISManager::findStringCode(const char *pc, enCode_ais &eCode)
{
    const int nBang = s_nFindBang(pc);
    // Six characters from the bang on guarantee that the three letters at offsets 3 to 5 exist
    // before they are read.
    if (nBang < 0 || std::strlen(pc + nBang) < 6) {
        return -1;
    }
    const enCode_ais e = s_eCodeOf(pc + nBang + 3);
    if (e == AIS_CODE_NONE) {
        return -1;
    }
    eCode = e;
    for (int i = nBang; i < 84 && pc[i] != '\0'; ++i) {
        if (pc[i] == ',') {
            return i + 1;
        }
    }
    return -1;
}

// Finds the payload by counting commas and returns a pointer into the caller's own buffer. Nothing
// is copied or terminated, so the text at pcPayload runs on through the fields behind it and lives
// only as long as the buffer.
U32 AISManager::ais_GetEncaplsulatedString(char *pc, char *&pcPayload)
{
    if (pc == nullptr) {
        return AIS_ERR_NULL;
    }
    enCode_ais eCode = AIS_CODE_NONE;
    const int nFirst = findStringCode(pc, eCode);
    if (nFirst < 0) {
        return AIS_ERR_FORM;
    }
    // Counts the commas left after the one findStringCode has already passed. In
    // !AIVDM,1,1,,A,payload the four are those behind the count, the number, the empty identifier
    // and the channel.
    int nCommas = 0;
    switch (eCode) {
    case AIS_CODE_ABM: nCommas = 6; break;
    case AIS_CODE_BBM: nCommas = 5; break;
    case AIS_CODE_VDM:
    case AIS_CODE_VDO: nCommas = 4; break;
    default: return AIS_ERR_NULL;
    }
    int i = nFirst;
    for (int n = 0; n < nCommas; ++i) {
        // Tested before each character, so the scan can't run past a sentence with too few commas.
        // The loop ends with i one behind the last comma counted.
        if (i > 83 || pc[i] == '\0' || pc[i] == '\r') {
            return AIS_ERR_FORM;
        }
        if (pc[i] == ',') {
            ++n;
        }
    }
    pcPayload = pc + i;
    return AIS_SUCCESS;
}

// Splits at commas up to '*' or CR. Text before index 6 goes into no field, and a comma at index 6
// itself would close field 0 empty and shift the rest by one.
void AISManager::ais_MsgBreak(const char *pc, AIS_FIELD_ARRAY &aFields)
{
    // The array is passed by reference, so sizeof covers all of it. Zeroing makes fields the
    // sentence never reaches read as empty strings, which the decoders test for.
    std::memset(aFields, 0, sizeof(aFields));
    unsigned uField = 0;
    unsigned uLen = 0;
    const std::size_t uTextLen = std::strlen(pc);
    for (std::size_t i = 6; i < uTextLen && i < 84; ++i) {
        const char c = pc[i];
        if (c == '*' || c == '\r') {
            break;
        }
        if (c == ',') {
            if (++uField >= AIS_FIELDS) {
                break;
            }
            uLen = 0;
            continue;
        }
        if (uLen == AIS_FIELD_CHARS) {
            // A full field ends here: this character is dropped and the
            // next ones fill the next field.
            if (++uField >= AIS_FIELDS) {
                break;
            }
            uLen = 0;
            continue;
        }
        aFields[uField][uLen++] = c;
    }
}

// Accepts an optional minus, at least one digit, and an optional point with or without digits
// behind it. "-12.5" and "3." pass; "", "+3", ".5" and "12a" do not.
int AISManager::ut_NMEAValidNum(const char *pc)
{
    if (*pc == '-') {
        ++pc;
    }
    if (*pc < '0' || *pc > '9') {
        return 0;
    }
    while (*pc >= '0' && *pc <= '9') {
        ++pc;
    }
    if (*pc == '.') {
        ++pc;
        while (*pc >= '0' && *pc <= '9') {
            ++pc;
        }
    }
    return *pc == '\0' ? 1 : 0;
}

// Whole numbers only: an empty text, or one with anything but digits after the sign, gives 0. A
// caller that must tell this from a real 0 has to check the text first.
int AISManager::ut_atoi(const char *pc)
{
    bool bNeg = false;
    if (*pc == '-' || *pc == '+') {
        bNeg = *pc == '-';
        ++pc;
    }
    // Fields are at most 63 characters; the value saturates rather than overflow.
    long long ll = 0;
    while (*pc >= '0' && *pc <= '9') {
        // Once ll reaches 100000000000, further digits are read but no longer added, so it stays
        // below 10^12 and can't overflow. The clamp below then brings it to 2147483647, or
        // -2147483647 with a minus.
        if (ll < 100000000000LL) {
            ll = ll * 10 + (*pc - '0');
        }
        ++pc;
    }
    if (*pc != '\0') {
        return 0;
    }
    if (ll > 0x7FFFFFFFLL) {
        ll = 0x7FFFFFFFLL;
    }
    return static_cast<int>(bNeg ? -ll : ll);
}

// The whole field must be one of these characters, so "AB" fails. An empty field passes, and the
// channel then stored is the NUL character.
int AISManager::ut_NMEAValidChannel(const char *pc)
{
    return (std::strcmp(pc, "A") == 0 || std::strcmp(pc, "B") == 0 || std::strcmp(pc, "1") == 0 ||
            std::strcmp(pc, "2") == 0 || pc[0] == '\0')
               ? 1
               : 0;
}

// Compares as unsigned bytes, so characters from 0x80 up sort after ASCII whatever the sign of
// char. Equal texts give 0; otherwise the sign tells the order.
int AISManager::ut_strcmp(const char *pcA, const char *pcB)
{
    while (*pcA != '\0' && *pcA == *pcB) {
        ++pcA;
        ++pcB;
    }
    return static_cast<unsigned char>(*pcA) - static_cast<unsigned char>(*pcB);
}

// Cuts the text at 63 characters and always terminates it, so pcDest needs room for 64 bytes. The
// return value is the length copied, without the terminator.
int AISManager::ais_CopyPartialSentence(const char *pcSource, char *pcDest)
{
    int n = 0;
    while (n < 63 && pcSource[n] != '\0') {
        pcDest[n] = pcSource[n];
        ++n;
    }
    pcDest[n] = '\0';
    return n;
}

// Zero bytes mark each assembly as free, so messages received only in part are dropped. The start
// counter restarts with them, since it is compared only between assemblies in use.
void AISManager::vResetAssemblies()
{
    std::memset(m_aAssembly, 0, sizeof(m_aAssembly));
    m_u32Started = 0;
}

// Adds one fragment of a multi-sentence message to the assembly of its
// sequential identifier and channel; AIS_ERR_FIELD when the fragment fits
// no assembly or the assembled payload decodes to nothing.
U32 AISManager::s_u32Assemble(const char *pcPayload, const aisDataVDM &data, AISMessage *&pMsg)
{
    AIS_ASSEMBLY *pA = nullptr;
    for (AIS_ASSEMBLY &a : m_aAssembly) {
        // bUsed has to be tested as well: a cleared assembly holds identifier 0 and channel NUL,
        // which is just what a sentence with both fields empty brings, and a finished one keeps
        // its old key.
        if (a.bUsed && a.uSequentialId == data.SequentialId && a.cChannel == data.Channel) {
            pA = &a;
            break;
        }
    }
    if (data.FragmentNumber == 1) {
        // A new first fragment abandons an assembly of the same identifier
        // and channel; otherwise a free assembly, or the oldest, is taken.
        for (AIS_ASSEMBLY &a : m_aAssembly) {
            if (pA == nullptr && !a.bUsed) {
                pA = &a;
            }
        }
        if (pA == nullptr) {
            // With no assembly free, the one with the smallest start number is given up. Its
            // sender's later fragments then find no match and are refused.
            pA = &m_aAssembly[0];
            for (AIS_ASSEMBLY &a : m_aAssembly) {
                if (a.u32Started < pA->u32Started) {
                    pA = &a;
                }
            }
        }
        // Clearing drops the text and length of the previous message before the new key is set.
        // Setting uNextFragment to 1 lets fragment 1 pass the same order test as later ones.
        std::memset(pA, 0, sizeof(*pA));
        pA->bUsed = TRUE;
        pA->uSequentialId = data.SequentialId;
        pA->cChannel = data.Channel;
        pA->uFragmentCount = data.FragmentCount;
        pA->uNextFragment = 1;
        pA->u32Started = ++m_u32Started;
    }
    // Fragments must arrive in order with an unchanged count; a repeated or skipped one is
    // refused, and the assembly goes on waiting for the one it expects. The null test comes first,
    // as a later fragment may have no assembly. The length test means at most AIS_FIELD_CHARS
    // characters are held before up to as many again are added, so acBuffer must hold twice that
    // plus the terminator.
    if (pA == nullptr || pA->uFragmentCount != data.FragmentCount || pA->uNextFragment != data.FragmentNumber ||
        pA->uChars > AIS_FIELD_CHARS) {
        return AIS_ERR_FIELD;
    }
    const std::size_t uAdd = strnlen(pcPayload, AIS_FIELD_CHARS);
    // Appends over the previous terminator: with 60 characters held and 20 added, the text goes to
    // offset 60 and the new NUL to offset 80.
    std::memcpy(pA->acBuffer + pA->uChars, pcPayload, uAdd);
    pA->uChars += static_cast<unsigned>(uAdd);
    pA->acBuffer[pA->uChars] = '\0';
    ++pA->uNextFragment;
    if (data.FragmentNumber != data.FragmentCount) {
        return AIS_SUCCESS;
    }
    // The assembly is released before decoding, so it is free again even if the payload gives no
    // message. The buffer stays intact until another first fragment takes the place.
    pA->bUsed = FALSE;
    AISReader reader;
    pMsg = reader.ReadAISBlob(pA->acBuffer, 0);
    return pMsg != nullptr ? AIS_SUCCESS : AIS_ERR_FIELD;
}

// Checks each field, then decodes a single sentence or passes a fragment to s_u32Assemble. The
// field numbers fit a text whose fragment count starts at index 6, as in AIVDM,2,1,3,B,... without
// the bang. uCount and uNumber are written only if all fields but the fill bits are good.
U32 AISManager::ais_DecodeSentence(const char *pc, unsigned &uCount, unsigned &uNumber, aisDataVDM &data)
{
    AIS_FIELD_ARRAY aF;
    ais_MsgBreak(pc, aF);
    unsigned uMask = 0;
    const auto bNum = [](const char *pcF, int nLo, int nHi) {
        // The text is checked first because ut_atoi gives 0 for letters or an empty field, which a
        // range starting at 0 would accept.
        if (ut_NMEAValidNum(pcF) == 0) {
            return false;
        }
        const int n = ut_atoi(pcF);
        return n >= nLo && n <= nHi;
    };
    if (bNum(aF[0], 1, 9)) {
        data.FragmentCount = static_cast<unsigned>(ut_atoi(aF[0]));
    } else {
        uMask |= 1;
    }
    if (bNum(aF[1], 1, 9)) {
        data.FragmentNumber = static_cast<unsigned>(ut_atoi(aF[1]));
    } else {
        uMask |= 2;
    }
    if (aF[2][0] == '\0') {
        // An empty identifier is normal for a single sentence. It is stored as 0, so s_u32Assemble
        // can't tell it from an explicit 0.
        data.SequentialId = 0;
    } else if (bNum(aF[2], 0, 9)) {
        data.SequentialId = static_cast<unsigned>(ut_atoi(aF[2]));
    } else {
        uMask |= 4;
    }
    if (ut_NMEAValidChannel(aF[3]) != 0) {
        data.Channel = aF[3][0];
    } else {
        uMask |= 8;
    }
    // Fill bits are kept out of uMask, so a sentence wrong only here still reports its count and
    // number although it is refused.
    const bool bFill = bNum(aF[5], 0, 5);
    if (bFill) {
        data.FillBits = static_cast<unsigned>(ut_atoi(aF[5]));
    }
    if (!s_bArmoured(aF[4])) {
        uMask |= 32;
    }
    if (uMask == 0) {
        uCount = data.FragmentCount;
        uNumber = data.FragmentNumber;
        if (!bFill) {
            // An invalid sentence is neither decoded nor assembled.
        } else if (data.FragmentCount == 1) {
            AISReader reader;
            data.pMessage = reader.ReadAISBlob(aF[4], 0);
        } else if (data.FragmentNumber > data.FragmentCount) {
            uMask |= 16;
        } else if (s_u32Assemble(aF[4], data, data.pMessage) != AIS_SUCCESS) {
            uMask |= 16;
        }
    }
    // A fragment that isn't the last also gives AIS_SUCCESS, with pMessage left as it came in.
    // Success alone therefore doesn't mean that there is a message to convert.
    data.Status = (uMask == 0 && bFill) ? AIS_SUCCESS : AIS_ERR_FIELD;
    return data.Status;
}

// The type of the last argument selects this overload. It only splits the sentence into raw
// fields: nothing is validated, and the count and number are left untouched.
U32 AISManager::ais_DecodeSentence(const char *pc, unsigned &, unsigned &, aisDataABM &data)
{
    ais_MsgBreak(pc, data.Fields);
    return AIS_SUCCESS;
}

U32 AISManager::ais_DecodeSentence(const char *pc, unsigned &, unsigned &, aisDataBBM &data)
{
    ais_MsgBreak(pc, data.Fields);
    return AIS_SUCCESS;
}

// ---- conversion ----------------------------------------------------------

void AISManager::clearValidityFlag(aisTargetINFO &rec)
{
    // Only the flags are reset; the values stay in the record and mean nothing until their flag is
    // set again.
    for (BOOL &b : rec.validityFlag) {
        b = FALSE;
    }
}

// The DecodeData methods call this last and return its result, so their status tells only whether
// the type is known. Unusable values show in the flags alone. The MMSI is flagged valid even when
// the type is refused.
U32 AISManager::setMMSI_LastMsg(aisTargetINFO &rec, U32 u32Mmsi, U32 u32Type)
{
    rec.MMSI = u32Mmsi;
    rec.validityFlag[MMSI_FLAG_INDEX] = TRUE;
    switch (u32Type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 9:
    case 18:
    case 19:
    case 24:
        rec.LastMsg = static_cast<UCHAR>(u32Type);
        rec.validityFlag[LASTMSG_FLAG_INDEX] = TRUE;
        return AIS_SUCCESS;
    default: rec.validityFlag[LASTMSG_FLAG_INDEX] = FALSE; return AIS_ERR_FORM;
    }
}

void AISManager::setNavStatus_Rot(aisTargetINFO &rec, U32 u32Status, U8 u8Rot)
{
    if (u32Status <= 15) {
        rec.NavStatus = static_cast<enNavStatus>(u32Status);
        rec.validityFlag[NAVSTATUS_FLAG_INDEX] = TRUE;
    } else {
        rec.NavStatus = NAV_STATUS_NOT_DEFINED;
        rec.validityFlag[NAVSTATUS_FLAG_INDEX] = FALSE;
    }
    // Field values 128..255 are the left turns of the standard (and "not
    // available"); no value is stored for them.
    if (u8Rot <= 126) {
        rec.Rot.Value = u8Rot * 5.574803149606299;
        rec.Rot.Right = TRUE;
    } else if (u8Rot == 127) {
        rec.Rot.Value = 5.0;
        rec.Rot.Right = TRUE;
    }
    rec.validityFlag[ROT_FLAG_INDEX] = TRUE;
}

void AISManager::setSog_PosAccuracy_Cog(aisTargetINFO &rec, double dSog, enPosAccuracy eAcc, U32 u32Cog)
{
    // The caller passes a negative speed for "not available".
    if (dSog >= 0.0) {
        rec.Sog = dSog;
        rec.validityFlag[SOG_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[SOG_FLAG_INDEX] = FALSE;
    }
    rec.PosAccuracy = eAcc;
    rec.validityFlag[POSACC_FLAG_INDEX] = TRUE;
    // 3600 is "not available"; the 12-bit field's values above it are none
    // the standard uses, and read as tenths they would be courses past a
    // full turn.
    if (u32Cog >= 3600) {
        rec.validityFlag[COG_FLAG_INDEX] = FALSE;
    } else {
        // The field counts tenths of a degree: 3599 becomes 359.9.
        rec.Cog = u32Cog * 0.1;
        rec.validityFlag[COG_FLAG_INDEX] = TRUE;
    }
}

void AISManager::setTrueHeading(aisTargetINFO &rec, U32 u32Heading)
{
    // 511, the standard's "not available", fails this test like any other value from 360 up. North
    // is 0, not 360.
    if (u32Heading < 360) {
        rec.TrueHeading = u32Heading;
        rec.validityFlag[TRUEHEAD_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[TRUEHEAD_FLAG_INDEX] = FALSE;
    }
}

void AISManager::setShipPosition(aisTargetINFO &rec, S32 s32Lat, S32 s32Lon)
{
    // These are 91 and 181 degrees in ten-thousandths of a minute (91 * 600000 and 181 * 600000),
    // the standard's "not available". One missing coordinate discards both, since they share one
    // flag.
    if (s32Lat == 54600000 || s32Lon == 108600000) {
        rec.validityFlag[SHIPPOS_FLAG_INDEX] = FALSE;
        return;
    }
    rec.Latitude = s_dDegrees(s32Lat);
    rec.Longitude = s_dDegrees(s32Lon);
    // The limits themselves are valid positions. Outside them the converted values are already in
    // the record, but the FALSE flag keeps the merge from copying them.
    const bool bIn = rec.Latitude >= -90.0 && rec.Latitude <= 90.0 && rec.Longitude >= -180.0 && rec.Longitude <= 180.0;
    rec.validityFlag[SHIPPOS_FLAG_INDEX] = bIn ? TRUE : FALSE;
}

void AISManager::setUTCSec(aisTargetINFO &rec, U32 u32Sec)
{
    // Values from 60 up are status codes in the standard, not seconds.
    if (u32Sec <= 59) {
        rec.TimeStamp_UTCsec = static_cast<UCHAR>(u32Sec);
        rec.validityFlag[UTCSEC_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[UTCSEC_FLAG_INDEX] = FALSE;
    }
}

void AISManager::setAltitude(aisTargetINFO &rec, U32 u32Altitude)
{
    // 4095 is "not available" in the standard, and 4094 stands for that height or more.
    if (u32Altitude <= 4094) {
        rec.Altitude = u32Altitude;
        rec.validityFlag[ALTITUDE_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[ALTITUDE_FLAG_INDEX] = FALSE;
    }
}

void AISManager::setName(aisTargetINFO &rec, const char *pc)
{
    // The array is overwritten even when the text is empty or all '@'; the return value of the
    // copy becomes the flag.
    rec.validityFlag[NAME_FLAG_INDEX] = s_bCopyText(rec.Name, AIS_NAME_CHARS, pc);
}

void AISManager::setCallSign(aisTargetINFO &rec, const char *pc)
{
    rec.validityFlag[CALLSIGN_FLAG_INDEX] = s_bCopyText(rec.CallSign, AIS_CALLSIGN_CHARS, pc);
}

void AISManager::setCallSign_Destination(aisTargetINFO &rec, const char *pcCall, const char *pcDest)
{
    setCallSign(rec, pcCall);
    rec.validityFlag[DEST_FLAG_INDEX] = s_bCopyText(rec.Destination, AIS_NAME_CHARS, pcDest);
}

void AISManager::setType_Dimension(aisTargetINFO &rec, enShipType eType, U32 u32Dim)
{
    if (eType >= 1 && eType <= 99) {
        rec.ShipType = eType;
        rec.validityFlag[SHIPTYPE_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[SHIPTYPE_FLAG_INDEX] = FALSE;
    }
    PosDimDecoder dim;
    dim.Init(static_cast<long>(u32Dim));
    // A and B together give the length, C and D the width, and each pair needs one value that
    // isn't 0. 0, 30, 5, 0 is accepted; 10, 20, 0, 0 is not.
    if ((dim.A != 0 || dim.B != 0) && (dim.C != 0 || dim.D != 0)) {
        rec.ShipDimension = {dim.A, dim.B, dim.C, dim.D};
        rec.validityFlag[SHIPDIM_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[SHIPDIM_FLAG_INDEX] = FALSE;
    }
}

void AISManager::setImo_Eta_Draught(aisTargetINFO &rec, U32 u32Imo, U32 u32Eta, U32 u32Draught)
{
    if (u32Imo >= 1 && u32Imo <= 999999999) {
        rec.IMO = u32Imo;
        rec.validityFlag[IMO_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[IMO_FLAG_INDEX] = FALSE;
    }
    // 0 means "not available"; other values are tenths of a metre, so 85 gives 8.5.
    if (u32Draught != 0) {
        rec.Draught = u32Draught * 0.1;
        rec.validityFlag[DRAUGHT_FLAG_INDEX] = TRUE;
    } else {
        rec.validityFlag[DRAUGHT_FLAG_INDEX] = FALSE;
    }
    ETADecoder eta;
    eta.Init(static_cast<long>(u32Eta));
    const bool bDate = eta.Month >= 1 && eta.Month <= 12 && eta.Day >= 1 && eta.Day <= 31;
    const bool bTime = eta.Hour <= 23 && eta.Minute <= 59;
    // One usable half is enough, and then both are stored, so a reader must still check each part.
    // Day 14, month 5, hour 24, minute 60 gives Date 140500 and Time 246000, of which only the
    // date is real.
    if (bDate || bTime) {
        rec.Eta.Date = eta.Day * 10000u + eta.Month * 100u;
        rec.Eta.Time = eta.Hour * 10000u + eta.Minute * 100u;
        rec.validityFlag[ETA_FLAG_INDEX] = TRUE;
    } else {
        rec.Eta = {0, 0};
        rec.validityFlag[ETA_FLAG_INDEX] = FALSE;
    }
}

namespace {

// The groups of a position report in tenths of a knot (types 1-3, 18, 19).
template <class M> void s_vSetPositionReport(aisTargetINFO &rec, const M &m)
{
    // Must run before the other setters: each touches only its own flags, so groups the message
    // type lacks stay FALSE. Clearing later would wipe results already set.
    AISManager::clearValidityFlag(rec);
    // 1023 is "not available" and is passed on as the negative speed the setter expects; 1022
    // gives 102.2 knots.
    AISManager::setSog_PosAccuracy_Cog(rec, m.Sog == 1023 ? -1.0 : m.Sog * 0.1,
                                       static_cast<enPosAccuracy>(m.PositionAccuracy & 1u), m.Cog);
    AISManager::setShipPosition(rec, m.Latitude, m.Longitude);
    AISManager::setTrueHeading(rec, m.TrueHeading);
    AISManager::setUTCSec(rec, m.TimeStamp);
}

} // namespace

U32 AISManager::DecodeData_Msg123(const AISMessage *pMsg, aisTargetINFO &rec)
{
    const auto &m = *static_cast<const AISClassAPositionReport *>(pMsg);
    s_vSetPositionReport(rec, m);
    setNavStatus_Rot(rec, m.NavigationStatus, static_cast<U8>(m.Rot));
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}

U32 AISManager::DecodeData_Msg5(const AISMessage *pMsg, aisTargetINFO &rec)
{
    const auto &m = *static_cast<const AISClassAExtendedPositionReport *>(pMsg);
    clearValidityFlag(rec);
    setName(rec, m.Name);
    setType_Dimension(rec, static_cast<enShipType>(m.ShipType), m.Dimension);
    setCallSign_Destination(rec, m.CallSign, m.Destination);
    setImo_Eta_Draught(rec, m.ImoNumber, m.Eta, m.MaxDraught);
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}

U32 AISManager::DecodeData_Msg9(const AISMessage *pMsg, aisTargetINFO &rec)
{
    const auto &m = *static_cast<const AISAircraftPositionReport *>(pMsg);
    clearValidityFlag(rec);
    // Aircraft speed comes in whole knots, so it isn't scaled by 0.1 and the shared position
    // template can't be used.
    setSog_PosAccuracy_Cog(rec, m.Sog == 1023 ? -1.0 : static_cast<double>(m.Sog),
                           static_cast<enPosAccuracy>(m.PositionAccuracy & 1u), m.Cog);
    setShipPosition(rec, m.Latitude, m.Longitude);
    setUTCSec(rec, m.TimeStamp);
    setAltitude(rec, m.Altitude);
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}


U32 AISManager::DecodeData_Msg18(const AISMessage *pMsg, aisTargetINFO &rec)
{
    const auto &m = *static_cast<const AISClassBPositionReport *>(pMsg);
    s_vSetPositionReport(rec, m);
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}

U32 AISManager::DecodeData_Msg19(const AISMessage *pMsg, aisTargetINFO &rec)
{
    const auto &m = *static_cast<const AISClassBExtendedPositionReport *>(pMsg);
    s_vSetPositionReport(rec, m);
    setName(rec, m.Name);
    setType_Dimension(rec, static_cast<enShipType>(m.ShipType), m.Dimension);
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}

U32 AISManager::DecodeData_Msg24_A(const AISMessage *pMsg, aisTargetINFO &rec)
{
    // Both parts of type 24 use the class of type 19, which is also what
    // ReadClassBStaticDataReport fills.
    const auto &m = *static_cast<const AISClassBExtendedPositionReport *>(pMsg);
    clearValidityFlag(rec);
    setName(rec, m.Name);
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}

U32 AISManager::DecodeData_Msg24_B(const AISMessage *pMsg, aisTargetINFO &rec)
{
    const auto &m = *static_cast<const AISClassBExtendedPositionReport *>(pMsg);
    clearValidityFlag(rec);
    setCallSign(rec, m.CallSign);
    setType_Dimension(rec, static_cast<enShipType>(m.ShipType), m.Dimension);
    return setMMSI_LastMsg(rec, m.UserId, m.MessageType);
}

U32 AISManager::DecodeData(const AISMessage *pMsg, aisTargetINFO &rec)
{
    // The casts in the methods called here are unchecked, so MessageType must match the real class
    // of the object. For any other type rec is left untouched.
    switch (pMsg->MessageType) {
    case 1:
    case 2:
    case 3: return DecodeData_Msg123(pMsg, rec);
    case 5: return DecodeData_Msg5(pMsg, rec);
    case 9: return DecodeData_Msg9(pMsg, rec);
    case 18: return DecodeData_Msg18(pMsg, rec);
    case 19: return DecodeData_Msg19(pMsg, rec);
    // Any part number other than 0 is treated as part B.
    case 24: return pMsg->PartNumber == 0 ? DecodeData_Msg24_A(pMsg, rec) : DecodeData_Msg24_B(pMsg, rec);
    default: return AIS_ERR_FORM;
    }
}

// ---- merge ---------------------------------------------------------------

namespace {

// Replaces one group: copied and TRUE when the new flag is TRUE, else the
// stored flag becomes FALSE and the stored values stay.
template <class F> BOOL s_bGroup(const aisTargetINFO &rec, aisTargetINFO &stored, enValFlagIndex e, F copy)
{
    // The stored flag follows the new record either way, so a group that has become unavailable
    // stops being valid even though its old value remains.
    if (rec.validityFlag[e] != FALSE) {
        copy();
        stored.validityFlag[e] = TRUE;
        return TRUE;
    }
    stored.validityFlag[e] = FALSE;
    return FALSE;
}

} // namespace

// The new record is taken by value here and in the other update methods, so writing to stored
// can't change the source, even if a caller passes the same record twice.
BOOL AISManager::updateMMSI_LastMsg(aisTargetINFO rec, aisTargetINFO &stored)
{
    const BOOL b1 = s_bGroup(rec, stored, MMSI_FLAG_INDEX, [&] { stored.MMSI = rec.MMSI; });
    const BOOL b2 = s_bGroup(rec, stored, LASTMSG_FLAG_INDEX, [&] { stored.LastMsg = rec.LastMsg; });
    return b1 | b2;
}

BOOL AISManager::updateNavStatus_Rot(aisTargetINFO rec, aisTargetINFO &stored)
{
    const BOOL b1 = s_bGroup(rec, stored, NAVSTATUS_FLAG_INDEX, [&] { stored.NavStatus = rec.NavStatus; });
    const BOOL b2 = s_bGroup(rec, stored, ROT_FLAG_INDEX, [&] { stored.Rot = rec.Rot; });
    return b1 | b2;
}

BOOL AISManager::updateSog_PosAccuracy_Cog(aisTargetINFO rec, aisTargetINFO &stored)
{
    const BOOL b1 = s_bGroup(rec, stored, SOG_FLAG_INDEX, [&] { stored.Sog = rec.Sog; });
    const BOOL b2 = s_bGroup(rec, stored, POSACC_FLAG_INDEX, [&] { stored.PosAccuracy = rec.PosAccuracy; });
    const BOOL b3 = s_bGroup(rec, stored, COG_FLAG_INDEX, [&] { stored.Cog = rec.Cog; });
    return b1 | b2 | b3;
}

BOOL AISManager::updateShipPosition(aisTargetINFO rec, aisTargetINFO &stored)
{
    return s_bGroup(rec, stored, SHIPPOS_FLAG_INDEX, [&] {
        // Both coordinates are copied under one flag, so a stored position never mixes an old
        // latitude with a new longitude.
        stored.Latitude = rec.Latitude;
        stored.Longitude = rec.Longitude;
    });
}

BOOL AISManager::updateTrueHeading(aisTargetINFO rec, aisTargetINFO &stored)
{
    return s_bGroup(rec, stored, TRUEHEAD_FLAG_INDEX, [&] { stored.TrueHeading = rec.TrueHeading; });
}

BOOL AISManager::updateUTCSec(aisTargetINFO rec, aisTargetINFO &stored)
{
    return s_bGroup(rec, stored, UTCSEC_FLAG_INDEX, [&] { stored.TimeStamp_UTCsec = rec.TimeStamp_UTCsec; });
}

BOOL AISManager::updateAltitude(aisTargetINFO rec, aisTargetINFO &stored)
{
    return s_bGroup(rec, stored, ALTITUDE_FLAG_INDEX, [&] { stored.Altitude = rec.Altitude; });
}

BOOL AISManager::updateName(aisTargetINFO rec, aisTargetINFO &stored)
{
    // The result of the copy is ignored because the new record's flag has already decided that the
    // text is usable.
    return s_bGroup(rec, stored, NAME_FLAG_INDEX,
                    [&] { (void)s_bCopyText(stored.Name, AIS_NAME_CHARS, reinterpret_cast<const char *>(rec.Name)); });
}

BOOL AISManager::updateCallSign(aisTargetINFO rec, aisTargetINFO &stored)
{
    return s_bGroup(rec, stored, CALLSIGN_FLAG_INDEX, [&] {
        (void)s_bCopyText(stored.CallSign, AIS_CALLSIGN_CHARS, reinterpret_cast<const char *>(rec.CallSign));
    });
}

BOOL AISManager::updateCallSign_Destination(aisTargetINFO rec, aisTargetINFO &stored)
{
    const BOOL b1 = updateCallSign(rec, stored);
    const BOOL b2 = s_bGroup(rec, stored, DEST_FLAG_INDEX, [&] {
        (void)s_bCopyText(stored.Destination, AIS_NAME_CHARS, reinterpret_cast<const char *>(rec.Destination));
    });
    return b1 | b2;
}

BOOL AISManager::updateType_Dimension(aisTargetINFO rec, aisTargetINFO &stored)
{
    const BOOL b1 = s_bGroup(rec, stored, SHIPTYPE_FLAG_INDEX, [&] { stored.ShipType = rec.ShipType; });
    const BOOL b2 = s_bGroup(rec, stored, SHIPDIM_FLAG_INDEX, [&] { stored.ShipDimension = rec.ShipDimension; });
    return b1 | b2;
}

BOOL AISManager::updateImo_Eta_Draught(aisTargetINFO rec, aisTargetINFO &stored)
{
    const BOOL b1 = s_bGroup(rec, stored, IMO_FLAG_INDEX, [&] { stored.IMO = rec.IMO; });
    const BOOL b2 = s_bGroup(rec, stored, ETA_FLAG_INDEX, [&] { stored.Eta = rec.Eta; });
    const BOOL b3 = s_bGroup(rec, stored, DRAUGHT_FLAG_INDEX, [&] { stored.Draught = rec.Draught; });
    return b1 | b2 | b3;
}

BOOL AISManager::UpdateData_Msg123(aisTargetINFO rec, aisTargetINFO &stored)
{
    // The single | is needed: || would stop at the first TRUE and leave the remaining groups
    // unmerged. The order of the calls doesn't matter, as each handles different flags.
    return updateMMSI_LastMsg(rec, stored) | updateNavStatus_Rot(rec, stored) | updateSog_PosAccuracy_Cog(rec, stored) |
           updateShipPosition(rec, stored) | updateTrueHeading(rec, stored) | updateUTCSec(rec, stored);
}

BOOL AISManager::UpdateData_Msg5(aisTargetINFO rec, aisTargetINFO &stored)
{
    // Position, speed and heading aren't mentioned, so the stored ones and their flags survive a
    // static data message.
    return updateMMSI_LastMsg(rec, stored) | updateName(rec, stored) | updateCallSign_Destination(rec, stored) |
           updateType_Dimension(rec, stored) | updateImo_Eta_Draught(rec, stored);
}

BOOL AISManager::UpdateData_Msg9(aisTargetINFO rec, aisTargetINFO &stored)
{
    return updateMMSI_LastMsg(rec, stored) | updateSog_PosAccuracy_Cog(rec, stored) | updateShipPosition(rec, stored) |
           updateUTCSec(rec, stored) | updateAltitude(rec, stored);
}

BOOL AISManager::UpdateData_Msg18(aisTargetINFO rec, aisTargetINFO &stored)
{
    return updateMMSI_LastMsg(rec, stored) | updateSog_PosAccuracy_Cog(rec, stored) | updateShipPosition(rec, stored) |
           updateTrueHeading(rec, stored) | updateUTCSec(rec, stored);
}

BOOL AISManager::UpdateData_Msg19(aisTargetINFO rec, aisTargetINFO &stored)
{
    // Takes over the groups of type 18 and adds the name, type and dimensions that
    // DecodeData_Msg19 sets.
    return UpdateData_Msg18(rec, stored) | updateName(rec, stored) | updateType_Dimension(rec, stored);
}

BOOL AISManager::UpdateData_Msg24_A(aisTargetINFO rec, aisTargetINFO &stored)
{
    return updateMMSI_LastMsg(rec, stored) | updateName(rec, stored);
}

BOOL AISManager::UpdateData_Msg24_B(aisTargetINFO rec, aisTargetINFO &stored)
{
    return updateMMSI_LastMsg(rec, stored) | updateCallSign(rec, stored) | updateType_Dimension(rec, stored);
}

// nType and nPart must be those of the message rec was made from; a wrong choice turns off stored
// flags for groups rec doesn't hold. The MMSI isn't compared but overwritten, so the caller has to
// pick the right stored record.
U32 AISManager::UpdateData(int nType, int nPart, aisTargetINFO rec, aisTargetINFO &stored)
{
    BOOL bStored = FALSE;
    switch (nType) {
    case 1:
    case 2:
    case 3: bStored = UpdateData_Msg123(rec, stored); break;
    case 5: bStored = UpdateData_Msg5(rec, stored); break;
    case 9: bStored = UpdateData_Msg9(rec, stored); break;
    case 18: bStored = UpdateData_Msg18(rec, stored); break;
    case 19: bStored = UpdateData_Msg19(rec, stored); break;
    case 24: bStored = nPart == 0 ? UpdateData_Msg24_A(rec, stored) : UpdateData_Msg24_B(rec, stored); break;
    default: return AIS_ERR_MERGE;
    }
    // Fails only if not one group was valid, and by then the stored flags of those groups are
    // already FALSE. A record filled by DecodeData always has its MMSI flag set and so succeeds
    // with its own type.
    return bStored != FALSE ? AIS_SUCCESS : AIS_ERR_MERGE;
}

} // namespace ais_manager
