// The track dialogs of the waypoint management window: "Edit Track" (name,
// visibility, style and colour of a saved track) and "Save as Track" (a copy
// of its points under a new name) on the edit window engine. The set-ups
// run inside the window's key handling; the updates and saves on the
// engine's paths.
#include <cstring>

#include "h_memory.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): a track's style and colour are display attributes
// whose key a test-mode owner may hold, and the new track's link is refused only when already there.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

constexpr S32 TRACK_DIALOG_W = 420;
constexpr U16 TRACK_NAME_LEN = 19;
constexpr U16 TRACK_NAME_WIDE_LEN = 9;
constexpr S16 TRACK_LABEL_PERCENT = 21;
constexpr U32 NAME_ROW_BYTES = NAV_TRACK_NAME_BYTES + 4;

const char *const *const s_StringListVisibility[] = {Item_Hidden, Visible};

enum : U32 { ROW_NAME, ROW_VISIBILITY, ROW_STYLE, ROW_COLOR };

struct TrackDialog {
    POPUP_EDIT_WINDOW tWindow;
    EDIT_FIELD aFields[6];
    char acName[NAME_ROW_BYTES];
    NAME_ROW_ORIGIN tNameOrigin; // the stored name the row opened with
    char u8Visible, u8Style, u8Color;
    char acFooter[NAV_FOOTER_LINE_BYTES];
    char acPoints[NAV_FOOTER_LINE_BYTES];
};

// "Edit Track" and "Save as Track", one list each; their records.
TrackDialog s_TrackEditFields[2]{};
TRACK_INFO s_tTrackInfo{};
TRACK_HEADER s_tSaveAsHeader{};

EDIT_FIELD Field(const char *const *ppLabel, GROUP_MGR_EDIT_TYPE eType, U16 u16Len, char *pValue, const char *pcMask,
                 S16 s16Left, const void *pList, U16 u16Count)
{
    return EDIT_FIELD{ppLabel, -1, eType, u16Len, pValue, pcMask, s16Left, FALSE, nullptr, pList, u16Count, FALSE};
}

bool bOwnTrack(U16 u16Uid) { return T_NAV_GROUP_eItemKind(u16Uid) == NAV_KIND_TRACK; }

// Breadcrumbs have no colour.
BOOLEAN bColourHidden(U8 u8Style) { return (u8Style >= 1 && u8Style <= 3) ? FALSE : TRUE; }

// The name row and the stored name in the language's form (an 8-bit name
// widened in a 16-bit language).
void vNameRow(TrackDialog &d, const char *pcStored)
{
    T_NAV_GROUP_vSetNameRow(&d.aFields[ROW_NAME], TRACK_NAME_LEN, TRACK_NAME_WIDE_LEN);
    T_NAV_GROUP_vStoredNameToRow(&d.tNameOrigin, pcStored, NAV_TRACK_NAME_BYTES, d.acName, sizeof d.acName);
}

void vTakeRowName(const TrackDialog &d, const EDIT_FIELD &f, char *pcName, U32 u32Bytes)
{
    (void)T_NAV_GROUP_bTakeRowName(&d.tNameOrigin, &f, sizeof d.acName, pcName, u32Bytes);
}

void vOpen(TrackDialog &d, const char *const *ppTitle, S32 nHeight, void *pRecord, U16 u16Uid,
           BOOLEAN (*pfnUpdate)(POPUP_EDIT_WINDOW *), void (*pfnSave)(void *, U32))
{
    POPUP_EDIT_WINDOW &w = d.tWindow;
    w.pEditFields = d.aFields;
    w.pData = pRecord;
    w.u32Index = u16Uid;
    w.pUpdateDataFunc = pfnUpdate;
    w.pSaveFunc = pfnSave;
    w.pCancelFunc = nullptr;
    w.parent.pDestoryFunc = nullptr;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    T_NAV_GROUP_vOpenEditWindow(&w, ppTitle, TRACK_DIALOG_W, nHeight);
}

bool bTrackSlotFree(void)
{
    for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
        const TRACK_HEADER *p = T_NAV_pGetTrackHeader(i);
        if (p != nullptr && p->u16Count == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void T_NAV_GROUP_vEditTrackStyleChange(POPUP_EDIT_WINDOW *pWindow)
{
    EDIT_FIELD *a = pWindow->pEditFields;
    for (int i = 0; a[i].name != nullptr && a[i + 1].name != nullptr; ++i) {
        if (a[i].type == EDIT_TYPE_TRACKSTYLE && a[i + 1].type == EDIT_TYPE_COLOR) {
            a[i + 1].bInactive = bColourHidden(static_cast<U8>(a[i].value_string[0]));
            return;
        }
    }
}

// ---- "Edit Track".

void T_NAV_GROUP_vEditTrack(U32)
{
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    TrackDialog &d = s_TrackEditFields[0];
    EDIT_FIELD *a = d.aFields;
    a[ROW_NAME] = Field(Info_Name, EDIT_TYPE_CHAR, TRACK_NAME_LEN, d.acName, nullptr, TRACK_LABEL_PERCENT, nullptr, 0);
    a[ROW_VISIBILITY] = Field(Visibility, EDIT_TYPE_STRING_LIST, 1, &d.u8Visible, "L", TRACK_LABEL_PERCENT,
                              s_StringListVisibility, 2);
    a[ROW_STYLE] = Field(Track_Style, EDIT_TYPE_TRACKSTYLE, 1, &d.u8Style, "T", TRACK_LABEL_PERCENT, nullptr, 0);
    a[ROW_STYLE].pHookDataFunc = T_NAV_GROUP_vEditTrackStyleChange;
    a[ROW_COLOR] = Field(Track_Color, EDIT_TYPE_COLOR, 1, &d.u8Color, "O", TRACK_LABEL_PERCENT, nullptr, 0);
    a[4] = Field(Save, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, nullptr, 0);
    a[5] = Field(nullptr, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, nullptr, 0);
    const TRACK_HEADER *pHeader = bOwnTrack(u16Uid) ? T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid)) : nullptr;
    vNameRow(d, pHeader != nullptr ? pHeader->sName : nullptr);
    s_tTrackInfo = TRACK_INFO{};
    if (pHeader != nullptr) {
        const U32 u32Index = NAV_u16TrackIndex(u16Uid);
        s_tTrackInfo.trackHeader = *pHeader;
        d.u8Visible = T_NAV_bGetTrackVisibility(u32Index) ? 1 : 0;
        d.u8Style = static_cast<char>(T_NAV_nGetTrackStyle(u32Index) & 3);
        d.u8Color = static_cast<char>(T_NAV_nGetTrackColor(u32Index) & 15);
        s_tTrackInfo.u8TrackVisible = static_cast<U8>(d.u8Visible);
        s_tTrackInfo.u8TrackStyle = static_cast<U8>(d.u8Style);
        s_tTrackInfo.u8TrackColor = static_cast<U8>(d.u8Color);
    }
    a[ROW_COLOR].bInactive = bColourHidden(static_cast<U8>(d.u8Style));
    T_NAV_GROUP_vFormatCreatedLine(s_tTrackInfo.trackHeader.u32DateTime, d.acFooter, sizeof d.acFooter);
    T_NAV_GROUP_vFormatCountLine(s_tTrackInfo.trackHeader.u16Count, Trackpoints, d.acPoints, sizeof d.acPoints);
    d.tWindow.parent.ppStrFooter = d.acFooter;
    d.tWindow.pcFooterLine2 = d.acPoints;
    vOpen(d, Edit_Track, 388, &s_tTrackInfo, u16Uid, T_NAV_GROUP_bUpdateEditDataTrack, T_NAV_GROUP_vSaveTrack);
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataTrack(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pInfo = static_cast<TRACK_INFO *>(pWindow->pData);
    const EDIT_FIELD *a = pWindow->pEditFields;
    vTakeRowName(s_TrackEditFields[0], a[ROW_NAME], pInfo->trackHeader.sName, sizeof pInfo->trackHeader.sName);
    pInfo->u8TrackVisible = static_cast<U8>(a[ROW_VISIBILITY].value_string[0]);
    pInfo->u8TrackStyle = static_cast<U8>(a[ROW_STYLE].value_string[0]);
    pInfo->u8TrackColor = static_cast<U8>(a[ROW_COLOR].value_string[0]);
    return TRUE;
}

// Only what changed reaches the store: a rename rewrites the whole track file.
void T_NAV_GROUP_vSaveTrack(void *pData, U32 u32Index)
{
    const auto *pInfo = static_cast<const TRACK_INFO *>(pData);
    const U16 u16Uid = static_cast<U16>(u32Index);
    if (pInfo == nullptr || !bOwnTrack(u16Uid)) {
        return;
    }
    const U32 u32Track = NAV_u16TrackIndex(u16Uid);
    const TRACK_HEADER *pStored = T_NAV_pGetTrackHeader(u32Track);
    if (pStored == nullptr) {
        return;
    }
    if (U_WSTRING_s32w_strncmp(pStored->sName, pInfo->trackHeader.sName, NAV_TRACK_NAME_BYTES) != 0) {
        T_NAV_vRenameTrack(u32Track, pInfo->trackHeader.sName);
    }
    if ((T_NAV_bGetTrackVisibility(u32Track) ? 1U : 0U) != pInfo->u8TrackVisible) {
        T_NAV_vSetTrackVisibility(u32Track, pInfo->u8TrackVisible != 0 ? TRUE : FALSE);
    }
    if (static_cast<U32>(T_NAV_nGetTrackStyle(u32Track)) != pInfo->u8TrackStyle) {
        (void)T_NAV_bSetTrackStyle(u32Track, pInfo->u8TrackStyle);
    }
    if (static_cast<U32>(T_NAV_nGetTrackColor(u32Track)) != pInfo->u8TrackColor) {
        (void)T_NAV_bSetTrackColor(u32Track, pInfo->u8TrackColor);
    }
    T_NAV_GROUP_bEnterDirectory(u16Uid);
}

// ---- "Save as Track".

// The name row follows the language as in "Edit Track": the engine keeps
// every text row of a 16-bit language in 16-bit characters, so an 8-bit
// row there would be read two bytes at a time.
void T_NAV_GROUP_vSaveAsTrack(U32)
{
    const U16 u16Uid = T_NAV_GROUP_u16HighlightedItem();
    // A copy the store has no slot for is refused before the user types a
    // name for it.
    if (!bTrackSlotFree()) {
        T_NAV_vSetNavUIError(Track_Memory_Full);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    TrackDialog &d = s_TrackEditFields[1];
    EDIT_FIELD *a = d.aFields;
    a[0] = Field(Info_Name, EDIT_TYPE_CHAR, TRACK_NAME_LEN, d.acName, nullptr, TRACK_LABEL_PERCENT, nullptr, 0);
    a[1] = Field(Save, EDIT_TYPE_SAVE, 0, nullptr, nullptr, 0, nullptr, 0);
    a[2] = Field(nullptr, EDIT_TYPE_INVALID, 0, nullptr, nullptr, 0, nullptr, 0);
    const TRACK_HEADER *pHeader = bOwnTrack(u16Uid) ? T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid)) : nullptr;
    vNameRow(d, pHeader != nullptr ? pHeader->sName : nullptr);
    s_tSaveAsHeader = pHeader != nullptr ? *pHeader : TRACK_HEADER{};
    d.tWindow.parent.ppStrFooter = nullptr;
    d.tWindow.pcFooterLine2 = nullptr;
    vOpen(d, Save_As_Track, 148, &s_tSaveAsHeader, u16Uid, T_NAV_GROUP_bUpdateEditDataSaveAsTrack,
          T_NAV_GROUP_vDoSaveAsTrack);
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataSaveAsTrack(POPUP_EDIT_WINDOW *pWindow)
{
    auto *pHeader = static_cast<TRACK_HEADER *>(pWindow->pData);
    const EDIT_FIELD &f = pWindow->pEditFields[0];
    vTakeRowName(s_TrackEditFields[1], f, pHeader->sName, sizeof pHeader->sName);
    const TRACK_HEADER *pSource =
        bOwnTrack(pWindow->u32Index) ? T_NAV_pGetTrackHeader(NAV_u16TrackIndex(pWindow->u32Index)) : nullptr;
    if (pSource != nullptr && U_WSTRING_s32w_strncmp(pSource->sName, pHeader->sName, NAV_TRACK_NAME_BYTES) == 0) {
        T_NAV_vSetNavUIError(Must_specify_new_name);
        return FALSE;
    }
    return TRUE;
}

void T_NAV_GROUP_vDoSaveAsTrack(void *pData, U32 u32Index)
{
    const auto *pHeader = static_cast<const TRACK_HEADER *>(pData);
    const U16 u16Source = static_cast<U16>(u32Index);
    if (pHeader == nullptr || !bOwnTrack(u16Source)) {
        return;
    }
    const U32 u32Source = NAV_u16TrackIndex(u16Source);
    auto *pCopy = static_cast<TRACK *>(H_MEMORY_pvMalloc(sizeof(TRACK)));
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const TRACK *pLoaded = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(u32Source));
    std::memcpy(pCopy, pLoaded, sizeof(TRACK));
    std::memcpy(pCopy->sHeader.sName, pHeader->sName, sizeof pCopy->sHeader.sName);
    // A source whose file could not be read loads empty: no empty copy.
    const U16 u16New = pCopy->sHeader.u16Count != 0
                           ? T_NAV_nAddTrack(pCopy, pCopy->sHeader.u32DateTime, pHeader->sName, FALSE)
                           : NAV_UID_NONE;
    T_NAV_NVRAM_vReleaseTrack();
    if (u16New != NAV_UID_NONE) {
        const U16 u16Uid = static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16New);
        T_NAV_vSetTrackVisibility(u16New, T_NAV_bGetTrackVisibility(u32Source));
        (void)T_NAV_bSetTrackStyle(u16New, static_cast<U32>(T_NAV_nGetTrackStyle(u32Source)));
        (void)T_NAV_bSetTrackColor(u16New, static_cast<U32>(T_NAV_nGetTrackColor(u32Source)));
        (void)T_NAV_GROUP_DATA_bAddLink(S.u16CurrentGroupID, u16Uid);
    } else if (pCopy->sHeader.u16Count != 0) {
        T_NAV_vSetNavUIError(Track_Memory_Full);
        T_NAV_GROUP_vClick(FALSE);
    }
    T_NAV_GROUP_bEnterDirectory(T_NAV_GROUP_u16HighlightedItem());
    H_MEMORY_vFree(pCopy);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}
