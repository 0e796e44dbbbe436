// Saved tracks: saving into a free slot, renaming, deleting, the per-track
// visibility, line style and colour kept in settings keys, the sorted list
// and the iteration over visible tracks near a point.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "log_me.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_store.h"
#include "u_wstring.h"

using namespace nav_store;

namespace {

constexpr U32 s_u32DefaultStyle = 4;
// This equals s_u32RandomColor, so a new track gets a random colour when "SNRC" is missing. As a
// read default it lies outside the 0-15 a stored field can hold.
constexpr U32 s_u32DefaultColor = 16;
constexpr U32 s_u32RandomColor = 16; // "SNRC" value that asks for a random colour 0-14

bool s_bFetch(FOURCHARID fcid, U32 *pu32Value)
{
    return H_DATABASE_bFetchU32(fcid, pu32Value, nullptr, nullptr) != FALSE;
}

// Tracks 0-31 in "SNTV", 32-49 in "SNV2".
FOURCHARID s_fcidVisibility(U32 u32Index)
{
    return u32Index < 32 ? FCID("SNTV") : FCID("SNV2");
}

// Each key packs eight tracks at 4 bits each, so the eight keys of a table reach track 63 at most;
// NAV_TRACK_SLOTS must not grow past 64 without more keys.
constexpr FOURCHARID s_aStyleKeys[8] = {FCID("SNS1"), FCID("SNS2"), FCID("SNS3"), FCID("SNS4"),
                                        FCID("SNS5"), FCID("SNS6"), FCID("SNS7"), FCID("SNS8")};
constexpr FOURCHARID s_aColorKeys[8] = {FCID("SNC1"), FCID("SNC2"), FCID("SNC3"), FCID("SNC4"),
                                        FCID("SNC5"), FCID("SNC6"), FCID("SNC7"), FCID("SNC8")};

// Bit position of a track's field within its word. Track 13 is in word 13 / 8 = 1 and its field
// starts at bit 4 * 5 = 20.
U32 s_u32Shift(U32 u32Index)
{
    return 4 * (u32Index % 8);
}

// u32Missing is returned for an index past the table and for a key that is missing altogether.
// Once the key exists its field is returned as stored, 0 included.
S32 s_nGetField(const FOURCHARID *pKeys, U32 u32Index, U32 u32Missing)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return static_cast<S32>(u32Missing);
    }
    U32 u32Word = 0;
    if (!s_bFetch(pKeys[u32Index / 8], &u32Word)) {
        return static_cast<S32>(u32Missing);
    }
    return static_cast<S32>((u32Word >> s_u32Shift(u32Index)) & 0xF);
}

// Changes one field by reading the whole word and writing it back, which keeps the other seven
// tracks' values. Only the low 4 bits of u32Value are stored. Setting 9 for track 13 clears
// 0x00F00000 and puts 0x00900000 there.
BOOLEAN s_bSetField(const FOURCHARID *pKeys, U32 u32Index, U32 u32Value)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return FALSE; // the key of a track past the table does not exist
    }
    U32 u32Word = 0;
    (void)s_bFetch(pKeys[u32Index / 8], &u32Word);
    const U32 u32Shift = s_u32Shift(u32Index);
    u32Word = (u32Word & ~(0xFu << u32Shift)) | ((u32Value & 0xF) << u32Shift);
    // A key a stronger owner holds keeps its word: the track's field is not set.
    return H_DATABASE_bUpdateValueU32(pKeys[u32Index / 8], u32Word, P_NORMAL) ? FALSE : TRUE;
}

} // namespace

// Returns the plain slot number, or NAV_UID_NONE for a null track or a full table. The caller's
// TRACK is changed: its date and name are overwritten. Its u16Count must not be 0, because a slot
// with count 0 is taken as free by the next call.
U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *pName, BOOLEAN bOverridePointOfSale)
{
    if (pTrack == nullptr) {
        return NAV_UID_NONE;
    }
    NavDataLock lock;
    U32 u32Slot = 0;
    while (u32Slot < NAV_TRACK_SLOTS && s_TrackHeader[u32Slot].u16Count != 0) {
        u32Slot++;
    }
    if (u32Slot == NAV_TRACK_SLOTS) {
        return NAV_UID_NONE;
    }
    // Date and name go into the header before it is copied to the table and saved, so that both
    // carry the same values.
    pTrack->sHeader.u32DateTime = u32DateTime;
    if (pName != nullptr) {
        T_NAV_vCopyNameInItsForm(pTrack->sHeader.sName, NAV_TRACK_NAME_BYTES, pName);
    } else {
        // Without a name the track is called after its slot counted from 1: slot 0 becomes "01",
        // slot 11 "12". Clearing the whole field first leaves no bytes of an earlier name behind
        // the digits.
        char acName[NAV_TRACK_NAME_BYTES];
        std::snprintf(acName, sizeof acName, "%02u", u32Slot + 1);
        std::memset(pTrack->sHeader.sName, 0, NAV_TRACK_NAME_BYTES);
        std::memcpy(pTrack->sHeader.sName, acName, std::strlen(acName));
    }
    s_TrackHeader[u32Slot] = pTrack->sHeader;
    T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(u32Slot), bOverridePointOfSale);

    U32 u32Style = s_u32DefaultStyle;
    U32 u32Color = s_u32DefaultColor;
    U32 u32Visible = 1;
    (void)s_bFetch(FCID("SNDS"), &u32Style);
    (void)s_bFetch(FCID("SNRC"), &u32Color);
    (void)s_bFetch(FCID("SNDV"), &u32Visible);
    // The random request is resolved before storing, since 16 does not fit a 4-bit field and would
    // be stored as 0.
    if (u32Color == s_u32RandomColor) {
        u32Color = static_cast<U32>(std::rand() % 15);
    }
    // The results are ignored: the track stays added even when its style or colour cannot be
    // stored.
    s_bSetField(s_aStyleKeys, u32Slot, u32Style);
    s_bSetField(s_aColorKeys, u32Slot, u32Color);
    T_NAV_vSetTrackVisibility(u32Slot, (u32Visible & 0xFF) != 0 ? TRUE : FALSE);
    return static_cast<U16>(u32Slot);
}

void T_NAV_vRenameTrack(U32 u32Index, const char *pName)
{
    if (u32Index >= NAV_TRACK_SLOTS || pName == nullptr) {
        return;
    }
    NavDataLock lock;
    // The loaded track is released only after the save, which still reads through pTrack. The
    // table's header is refreshed in between, so lists show the new name at once.
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(u32Index));
    T_NAV_vCopyNameInItsForm(pTrack->sHeader.sName, NAV_TRACK_NAME_BYTES, pName);
    s_TrackHeader[u32Index] = pTrack->sHeader;
    T_NAV_NVRAM_vSaveTrack(pTrack, static_cast<U16>(u32Index), FALSE);
    T_NAV_NVRAM_vReleaseTrack();
}

void T_NAV_vDeleteTrack(U32 u32Index, BOOLEAN bOverridePointOfSale)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return;
    }
    NavDataLock lock;
    if (s_TrackHeader[u32Index].u16Count != 0) {
        T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(u32Index), bOverridePointOfSale);
    }
    // Clearing the header sets the count to 0, which frees the slot for T_NAV_nAddTrack; the count
    // therefore has to be tested before this. Style and colour fields stay until a new track in
    // the slot overwrites them.
    s_TrackHeader[u32Index] = TRACK_HEADER{};
    T_NAV_vSetTrackVisibility(u32Index, TRUE);
}

// Each output is optional. For an index past the table none is written, so a caller must preset
// them if it cannot rule that out.
void T_NAV_vCopyTrackInfo(U32 u32Index, char *pName, U32 u32Limit, U16 *pu16Count, U32 *pu32DateTime)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return;
    }
    NavDataLock lock;
    const TRACK_HEADER &header = s_TrackHeader[u32Index];
    if (pName != nullptr && u32Limit > 0) {
        T_NAV_vNameInLanguageForm(header.sName, NAV_TRACK_NAME_BYTES, pName, u32Limit);
    }
    if (pu16Count != nullptr) {
        *pu16Count = header.u16Count;
    }
    if (pu32DateTime != nullptr) {
        *pu32DateTime = header.u32DateTime;
    }
}

BOOLEAN T_NAV_bGetTrackVisibility(U32 u32Index)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return FALSE;
    }
    U32 u32Word = 0;
    // A track is visible unless a stored bit says otherwise.
    if (!s_bFetch(s_fcidVisibility(u32Index), &u32Word)) {
        return TRUE;
    }
    return (u32Word >> (u32Index % 32)) & 1 ? TRUE : FALSE;
}

void T_NAV_vSetTrackVisibility(U32 u32Index, BOOLEAN bVisible)
{
    if (u32Index >= NAV_TRACK_SLOTS) {
        return;
    }
    // Starting from all ones keeps the word's other tracks visible when the key does not exist
    // yet. Hiding track 33 then stores 0xFFFFFFFD in "SNV2".
    U32 u32Word = 0xFFFFFFFF;
    (void)s_bFetch(s_fcidVisibility(u32Index), &u32Word);
    const U32 u32Bit = 1u << (u32Index % 32);
    u32Word = bVisible ? (u32Word | u32Bit) : (u32Word & ~u32Bit);
    if (H_DATABASE_bUpdateValueU32(s_fcidVisibility(u32Index), u32Word, P_NORMAL)) {
        log_me("NAV: visibility of track %u not stored (a stronger owner holds its key, or no memory)", u32Index);
    }
}

S32 T_NAV_nGetTrackStyle(U32 u32Index)
{
    return s_nGetField(s_aStyleKeys, u32Index, s_u32DefaultStyle);
}

S32 T_NAV_nGetTrackColor(U32 u32Index)
{
    return s_nGetField(s_aColorKeys, u32Index, s_u32DefaultColor);
}

BOOLEAN T_NAV_bSetTrackStyle(U32 u32Index, U32 u32Value)
{
    return s_bSetField(s_aStyleKeys, u32Index, u32Value);
}

BOOLEAN T_NAV_bSetTrackColor(U32 u32Index, U32 u32Value)
{
    return s_bSetField(s_aColorKeys, u32Index, u32Value);
}

// qsort callback over slot numbers, not headers. It indexes s_TrackHeader unchecked, so the array
// may hold only valid slots, and the lock should be held while sorting.
int T_NAV_nCompareTracks(const void *pA, const void *pB)
{
    const U16 a = *static_cast<const U16 *>(pA);
    const U16 b = *static_cast<const U16 *>(pB);
    // A fixed order for equal names (the slot), so that sorting is defined.
    S32 n = T_NAV_s32CompareNames(s_TrackHeader[a].sName, s_TrackHeader[b].sName, NAV_TRACK_NAME_BYTES);
    return n != 0 ? (n < 0 ? -1 : 1) : (a < b ? -1 : (a > b ? 1 : 0));
}

// Fills pu16Indexes with the used slots in name order. The array needs room for NAV_TRACK_SLOTS
// entries, as no limit is passed.
void T_NAV_vGetTracks(U32 *pu32Count, U16 *pu16Indexes)
{
    if (pu32Count == nullptr || pu16Indexes == nullptr) {
        return;
    }
    NavDataLock lock;
    U32 u32Count = 0;
    for (U32 i = 0; i < NAV_TRACK_SLOTS; i++) {
        if (s_TrackHeader[i].u16Count != 0) {
            pu16Indexes[u32Count++] = static_cast<U16>(i);
        }
    }
    std::qsort(pu16Indexes, u32Count, sizeof(U16), T_NAV_nCompareTracks);
    *pu32Count = u32Count;
}

// Iterator step: start with *pnIndex at -1 and pass the same variable back until FALSE. The index
// is advanced before the test, so each call resumes behind the last hit. *ppOut points into the
// shared table, not to a copy, and no lock is taken here.
BOOLEAN T_NAV_bScanVisibleTracks(const POINT *pCentre, S32 nClip, S32 *pnIndex, TRACK_HEADER **ppOut)
{
    if (pCentre == nullptr || pnIndex == nullptr || ppOut == nullptr) {
        return FALSE;
    }
    const S64 L = nClip;
    for ((*pnIndex)++; *pnIndex >= 0 && *pnIndex < static_cast<S32>(NAV_TRACK_SLOTS); (*pnIndex)++) {
        const U32 u32Index = static_cast<U32>(*pnIndex);
        U32 u32Word = 0;
        // A missing key counts as visible, as in T_NAV_bGetTrackVisibility.
        if (s_bFetch(s_fcidVisibility(u32Index), &u32Word) && ((u32Word >> (u32Index % 32)) & 1) == 0) {
            continue;
        }
        const TRACK_HEADER &header = s_TrackHeader[u32Index];
        // The track's box is taken relative to the centre and tested against a square reaching
        // nClip to each side; touching edges count. With nClip 1000, a box from 800 to 3000 in x
        // overlaps (800 <= 1000, 3000 >= -1000), one from 1500 to 3000 does not. Only x is
        // wrapped, since only longitude runs round the globe.
        const S64 dxLow = s64WrapDx(static_cast<S64>(header.ptLowerLeft.x) - pCentre->x);
        const S64 dxHigh = s64WrapDx(static_cast<S64>(header.ptUpperRight.x) - pCentre->x);
        const S64 dyLow = static_cast<S64>(header.ptLowerLeft.y) - pCentre->y;
        const S64 dyHigh = static_cast<S64>(header.ptUpperRight.y) - pCentre->y;
        if (dxLow <= L && dyLow <= L && dxHigh >= -L && dyHigh >= -L) {
            *ppOut = &s_TrackHeader[u32Index];
            return TRUE;
        }
    }
    return FALSE;
}
