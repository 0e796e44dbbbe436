// The window's own lines (captions, bars, the instruction line, notes)
// built from language texts, item names and literals. In the 16-bit
// languages every part is 16-bit text, which an 8-bit formatter would cut at
// its first zero byte: the parts are joined here in the current text form.
#include <cstring>

#include "lang_text.h"
#include "t_nav_group_priv.h"
#include "u_wstring.h"

namespace {

bool bWideForm() { return U_WSTRING_bIsUnicodeLanguage() != FALSE; }

U16 u16CharAt(const char *pcText, U32 u32Index, bool bSourceWide)
{
    if (bSourceWide) {
        return static_cast<U16>((static_cast<U8>(pcText[2 * u32Index]) << 8) |
                                static_cast<U8>(pcText[2 * u32Index + 1]));
    }
    return static_cast<U8>(pcText[u32Index]);
}

} // namespace

void T_NAV_GROUP_vTextAppend(char *pcOut, U32 u32Bytes, U32 *pu32At, const char *pcText, BOOLEAN bSourceWide)
{
    const bool bWideOut = bWideForm();
    const U32 u32Unit = bWideOut ? 2U : 1U;
    for (U32 i = 0; pcText != nullptr; ++i) {
        const U16 u16 = u16CharAt(pcText, i, bSourceWide != FALSE);
        // Room always stays for the terminator (two bytes in 16-bit text).
        if (u16 == 0 || *pu32At + 2 * u32Unit > u32Bytes) {
            return;
        }
        if (bWideOut) {
            pcOut[*pu32At] = static_cast<char>(u16 >> 8);
            pcOut[*pu32At + 1] = static_cast<char>(u16 & 0xFF);
        } else {
            pcOut[*pu32At] = static_cast<char>(u16);
        }
        *pu32At += u32Unit;
    }
}

void T_NAV_GROUP_vTextStart(NAV_TEXT_LINE *pLine, char *pcOut, U32 u32Bytes)
{
    std::memset(pcOut, 0, u32Bytes);
    *pLine = NAV_TEXT_LINE{pcOut, u32Bytes, 0};
}

void T_NAV_GROUP_vTextAdd(NAV_TEXT_LINE *pLine, const char *pcText)
{
    T_NAV_GROUP_vTextAppend(pLine->pcOut, pLine->u32Bytes, &pLine->u32At, pcText, bWideForm() ? TRUE : FALSE);
}

void T_NAV_GROUP_vTextAddLang(NAV_TEXT_LINE *pLine, const char *const *ppcText)
{
    T_NAV_GROUP_vTextAdd(pLine, U_LANG_pcText(ppcText));
}

void T_NAV_GROUP_vTextAddNarrow(NAV_TEXT_LINE *pLine, const char *pcNarrow)
{
    T_NAV_GROUP_vTextAppend(pLine->pcOut, pLine->u32Bytes, &pLine->u32At, pcNarrow, FALSE);
}

void T_NAV_GROUP_vTextAddName(NAV_TEXT_LINE *pLine, U16 u16Uid)
{
    char acName[2 * NAV_TRACK_NAME_BYTES + 4] = {};
    T_NAV_GROUP_vCopyItemName(u16Uid, acName, NAV_TRACK_NAME_BYTES + 2);
    // A name stored while an 8-bit language was set stays 8-bit; the rows
    // show it widened, and so do the lines.
    const bool bSourceWide = bWideForm() && U_WSTRING_bIsWideText(acName) != FALSE;
    T_NAV_GROUP_vTextAppend(pLine->pcOut, pLine->u32Bytes, &pLine->u32At, acName, bSourceWide ? TRUE : FALSE);
}

U32 T_NAV_GROUP_u32TextChars(const NAV_TEXT_LINE *pLine)
{
    return bWideForm() ? pLine->u32At / 2 : pLine->u32At;
}

void T_NAV_GROUP_vSaveBarText(U16 u16Uid)
{
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, g_tNavGroup.acLowSelectionBarText, sizeof g_tNavGroup.acLowSelectionBarText);
    T_NAV_GROUP_vTextAddLang(&line, Save);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAddName(&line, u16Uid);
}

void T_NAV_GROUP_vEditInstructionTexts(const char *const *ppcEdit, U16 u16Uid)
{
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, g_tNavGroup.acInstructionText, sizeof g_tNavGroup.acInstructionText);
    T_NAV_GROUP_vTextAddLang(&line, ppcEdit);
    T_NAV_GROUP_vTextAddNarrow(&line, ": ");
    T_NAV_GROUP_vTextAddName(&line, u16Uid);
    T_NAV_GROUP_vTextAddNarrow(&line, ", ");
    T_NAV_GROUP_vTextAddLang(&line, Then_select);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAddLang(&line, Save);
    T_NAV_GROUP_vSaveBarText(u16Uid);
}
