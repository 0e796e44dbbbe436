// The track picker: the saved tracks by name, the chosen slot handed to the
// opener. Nothing in this unit opens it.
#include <algorithm>
#include <cstdio>

#include "g_box.h"
#include "g_string.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_nav_edit_priv.h"
#include "t_nav_twr.h"
#include "u_menu.h"

namespace {

// Shows a six-row window of stored tracks with the details of the highlighted one, and passes its
// store slot to a callback. Setup fills the single static TRK_SEL from the track store and only
// then opens the picker state; the key handler moves the position and top row in it, and the
// renderer reads it. With or without a confirmation question, a choice ends in vChoose, which
// closes the picker and passes on the slot. Setup and cancel hold RES_NAV_EDIT, while the renderer
// takes RES_NAV_DATA for the part that reads track data.
constexpr S32 TRACK_ROWS = 6;
constexpr S32 ROW_H = 32;
constexpr S32 FIRST_ROW_BOTTOM = 273; // rows go down from here, the sixth ending inside the panel

// nPosition and nTop count rows of au16SortedIndexes, not store slots; the entry found there is
// the slot. Only the first nCount entries belong to the list.
struct TRK_SEL {
    S32 nPosition; // highlighted row
    S32 nTop;      // first visible row
    U16 au16SortedIndexes[NAV_TRACK_SLOTS];
    U32 nCount;
    U32 nLang;
    void (*pSelect)(U32);
    const ARRAY_OF_STRING_PTRS *pConfirmation; // asked before pSelect runs, or null
};
TRK_SEL s_TrkSel{};

// The range check keeps an empty list or a stray position from handing out a slot that was not
// listed; in that case the picker stays open and nothing is called.
void vChoose()
{
    const TRK_SEL &s = s_TrkSel;
    if (s.nPosition >= 0 && static_cast<U32>(s.nPosition) < s.nCount) {
        nav_edit::vCloseThenChoose(NAV_EDIT_SELECT_TRACK, s.pSelect, s.au16SortedIndexes[s.nPosition]);
    }
}

void vDrawDetails(BITMAP *pBitmap, U32 u32Slot, const FONT_DEF *pFont)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    POINT at = {289, 7};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, 382, 78, 6);
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 382, 78, 6);
    at = {290, 8};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 380, 76, 5);
    U16 u16Count = 0;
    U32 u32DateTime = 0;
    // A null name with size 0 asks for the point count and the time alone. The renderer calls this
    // while it still holds RES_NAV_DATA.
    T_NAV_vCopyTrackInfo(u32Slot, nullptr, 0, &u16Count, &u32DateTime);
    nav_edit::vPutTrackDetails(pBitmap, pFont, 22, u32DateTime, u16Count, s_TrkSel.nLang);
}

} // namespace

namespace nav_edit {

// Draws two lines at x 306: "Created: date time" at y, and the trackpoint count at y + 30. As y
// grows upwards, the count stands above the date.
void vPutTrackDetails(BITMAP *pBitmap, const FONT_DEF *pFont, S32 y, U32 u32DateTime, U16 u16Count, U32 nLang)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    POINT at = {306, y};
    char acTime[40] = {}, acDate[40] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    // The date and the time are made in the current language's form.
    const G_TEXT created(Created, nLang);
    const G_TEXT date = G_TEXT::InForm(acDate);
    const G_TEXT time = G_TEXT::InForm(acTime);
    const U32 u32Line = G_STRING_u32GetWidth(pFont, created) + G_STRING_u32GetWidthNarrow(pFont, ": ") +
                        G_STRING_u32GetWidth(pFont, date) + G_STRING_u32GetWidthNarrow(pFont, " ") +
                        G_STRING_u32GetWidth(pFont, time);
    // 348 pixels from x 306 end at 654. A wider line has its time and date formatted again with
    // the first flag off.
    if (u32Line > 348) {
        T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), FALSE, TRUE, acTime, acDate, nullptr);
    }
    G_STRING_vPut(pBitmap, c[131], &at, pFont, created);
    G_STRING_vPutNarrow(pBitmap, c[131], &at, pFont, ": ");
    G_STRING_vPut(pBitmap, c[131], &at, pFont, date);
    G_STRING_vPutNarrow(pBitmap, c[131], &at, pFont, " ");
    G_STRING_vPut(pBitmap, c[131], &at, pFont, time);
    char acCount[16];
    std::snprintf(acCount, sizeof acCount, "%d ", static_cast<int>(u16Count));
    at = {306, y + 30};
    G_STRING_vPutNarrow(pBitmap, c[131], &at, pFont, acCount);
    G_STRING_vPut(pBitmap, c[131], &at, pFont, G_TEXT(Trackpoints, nLang));
}

} // namespace nav_edit

// Returns FALSE with no tracks stored, before s_TrkSel is touched, so a picker already open keeps
// its list. pConfirmation is kept as a pointer and must stay valid while the picker is open.
BOOLEAN T_NAV_EDIT_bSelectTrackSetup(void (*pSelect)(U32), const ARRAY_OF_STRING_PTRS *pConfirmation,
                                     const ARRAY_OF_STRING_PTRS *pTitle)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    TRK_SEL &s = s_TrkSel;
    U32 u32Count = 0;
    U16 au16Slots[NAV_TRACK_SLOTS] = {};
    T_NAV_vGetTracks(&u32Count, au16Slots);
    if (u32Count == 0) {
        return FALSE;
    }
    std::copy(au16Slots, au16Slots + NAV_TRACK_SLOTS, s.au16SortedIndexes);
    s.nCount = std::min<U32>(u32Count, NAV_TRACK_SLOTS);
    s.nPosition = 0;
    s.nTop = 0;
    // The language is fixed here for the whole opening; the renderer picks its font and labels by
    // this value.
    s.nLang = static_cast<U32>(nCurrentLanguage());
    s.pSelect = pSelect;
    s.pConfirmation = pConfirmation;
    // Opened last, once the list, position and callback are all in place.
    nav_edit::vOpen(NAV_EDIT_SELECT_TRACK, pTitle, nullptr);
    return TRUE;
}

void T_NAV_vSTSelect(void) { nav_edit::vLocked(vChoose); }

void T_NAV_vSTCancel(void)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    T_NAV_EDIT_vResetState();
    nav_edit::vClick(TRUE);
}

void T_NAV_vSelectTrackRender(BITMAP *pBitmap)
{
    const TRK_SEL &s = s_TrkSel;
    COLOR *const c = gCOLOR_pcolColorTable;
    const FONT_DEF *pFont = nav_edit::pBold17(s.nLang);
    if (nav_edit::pTitle() != nullptr) {
        T_NAV_vDrawTitleBoxString(pBitmap, G_TEXT(*nav_edit::pTitle(), s.nLang));
    }
    POINT at = {343, 109};
    G_BOX_vDrawRoundedFilled(pBitmap, c[128], &at, 274, 296, 6);
    at = {344, 110};
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 272, 294, 5);
    at = {345, 111};
    G_BOX_vDrawRoundedFilled(pBitmap, c[129], &at, 270, 292, 4);
    G_BOX_vDrawRounded(pBitmap, c[131], &at, 270, 292, 4);

    // The headers are read under the store's lock.
    L_MUTEX_Hold lock(RES_NAV_DATA);
    // End of the visible window, exclusive: with 9 tracks and nTop 2 it is 8, with 4 tracks and
    // nTop 0 it is 4.
    const S32 nEnd = std::min(s.nTop + TRACK_ROWS, static_cast<S32>(s.nCount));
    for (S32 r = s.nTop; r < nEnd; r++) {
        // The offset counts from the top visible row: with nTop 2, row 4 gets 273 - 64 = 209.
        const S32 bottom = FIRST_ROW_BOTTOM - ROW_H * (r - s.nTop);
        if (r == s.nPosition) {
            const POINT box = {350, bottom + 1};
            G_BOX_vDrawRoundedFilled(pBitmap, c[128], &box, 260, 29, 4);
            G_BOX_vDrawRounded(pBitmap, c[130], &box, 260, 29, 4);
            U_MENU_vDrawArrowRight(pBitmap, POINT{592, bottom + 4}, 23, c[131]);
        }
        // Larger than the NAV_TRACK_NAME_BYTES copied into it, because drawing the name may widen
        // it in place to 16-bit characters.
        char acName[2 * NAV_TRACK_NAME_BYTES + 4] = {};
        T_NAV_vCopyTrackInfo(s.au16SortedIndexes[r], acName, NAV_TRACK_NAME_BYTES, nullptr, nullptr);
        POINT p = {356, bottom + 7};
        T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, c[131], &p, pFont, acName);
    }
    const POINT tab = {615, 110};
    T_NAV_vDrawScrollTab(pBitmap, &tab, 40, s.nTop > 0 ? TRUE : FALSE,
                         nEnd < static_cast<S32>(s.nCount) ? TRUE : FALSE);
    if (s.nPosition >= 0 && static_cast<U32>(s.nPosition) < s.nCount) {
        vDrawDetails(pBitmap, s.au16SortedIndexes[s.nPosition], pFont);
    }
}

namespace nav_edit {

S32 s32TrackPickerPosition() { return s_TrkSel.nPosition; }
S32 s32TrackPickerTop() { return s_TrkSel.nTop; }

// Keys that bListKeySettled deals with return its verdict; after that each cursor direction counts
// as taken, even one that does nothing.
BOOLEAN bTrackPickerKeys(const MSG_KEY_CHANGE *pMsg)
{
    TRK_SEL &s = s_TrkSel;
    BOOLEAN bTaken = FALSE;
    if (bListKeySettled(pMsg, &bTaken)) {
        return bTaken;
    }
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        vListMove(&s.nPosition, &s.nTop, 0, s.nCount, TRACK_ROWS, pMsg->cursor, pMsg->count <= 1 ? TRUE : FALSE);
        break;
    case CURSOR_WEST:
        vClick(FALSE);
        break;
    case CURSOR_EAST:
        // With a confirmation text the choice waits for the answer and goes through
        // T_NAV_vSTSelect; without one vChoose runs directly.
        vAskOrChoose(s.pConfirmation, T_NAV_vSTCancel, T_NAV_vSTSelect, vChoose);
        break;
    default:
        break;
    }
    return TRUE;
}

} // namespace nav_edit
