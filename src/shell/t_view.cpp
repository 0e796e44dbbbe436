// The view task: keeps the layer list, paces redraws and composes each frame
// into a borrowed display page.
//
// Threads: the list, the pane record (WINDOW_SPECIFICATION) and the pacing state belong to
// the view task. Other threads read the list under RES_VIEW_LIST (lock level
// LOCK_RES_TASK; the view task itself reads it without the lock, since only
// it changes it), and set the cancel, view-changed and expedite flags, which
// are atomics polled between layers.
#include "t_view.h"

#include <atomic>
#include <bitset>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "GUI.h"
#include "error.h"
#include "g_box.h"
#include "g_buffers.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_bmp.h"
#include "g_icon.h"
#include "h_database.h"
#include "h_display.h"
#include "h_memory.h"
#include "h_tick.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "model.h"
#include "shell_client.h"
#include "shell_hooks.h"
#include "shell_peers.h"
#include "system_state.h"
#include "t_menu.h"
#include "t_view_list.h"
#include "t_view_task.h"
#include "u_dialog.h"
#include "u_menu.h"
#include "u_reset.h"
#include "active_menu.h"

// Value-database writes in this file are (void): view keys and their defaults: a default (P_DEFAULT_SETTING) is
// meant to lose to a stored value, and a P_NORMAL write only to a test-mode owner.

namespace {

// A request moves EVU_DONE to EVU_REQUESTED, the view task moves that to EVU_IN_PROGRESS while it
// draws, and then back to EVU_DONE. A request that arrives during the drawing puts the state back
// to EVU_REQUESTED, so one more expedited frame follows.
enum EXPEDITED_VIEW_UPDATE_STATE : S32 { EVU_DONE = 0, EVU_REQUESTED = 1, EVU_IN_PROGRESS = 2 };

// Stands in both priority fields until T_VIEW_vHandleRunSystem has read the task's priority. While
// it is there, expedited requests leave the priority alone.
constexpr U16 PRIORITY_UNKNOWN = 101;
// Shortest time between the starts of two ordinary frames. Expedited frames do not wait for it,
// but they restart the period.
constexpr U32 FRAME_PERIOD_MS = 100;
constexpr U32 SIM_TICK_MS = 1000;
// Subtracted from the task's normal priority number, so a task at 60 draws expedited frames at 30.
constexpr S32 EXPEDITE_BOOST = 30;
constexpr U32 DATA_BOXES_ON = 2;
// Layers 1 to 8 are the start-up screens; every layer lies below 352 (layer_id.txt).
constexpr S32 LAST_START_UP_SCREEN = 8;
constexpr S32 LAYER_LIMIT = 352;

// Colour-table entries.
constexpr U32 COLOR_NO_VIEW = 34;
constexpr U32 COLOR_BAR_OUTER = 128;
constexpr U32 COLOR_BAR_INNER = 131;
constexpr U32 COLOR_SHADE = 131;
constexpr U8 SHADE_ALPHA = 51;

// The layer list (see t_view_list.h); the head is written under RES_VIEW_LIST.
LAYER_ITEM *s_playerHeadPointer = nullptr;
// Passed to every draw function. Layer and active pane are copied in once per frame, so all panes
// of a frame agree on them; the draw window, its type and the user value are rewritten for each
// record before it is drawn.
WINDOW_SPECIFICATION s_windowSpec;           // view task only
std::atomic<S32> s_currentLayer{NO_VIEW_PRIORITY};
std::atomic<S32> s_activeWindow{SPLIT_RIGHT_WINDOW};

std::atomic<S32> s_eExpeditedViewUpdateState{EVU_DONE};
// Set to make the frame being drawn stop at the next layer and hand its page back unshown. The
// next frame that gets a page clears it.
std::atomic<BOOLEAN> s_bViewUpdateCancelled{FALSE};
std::atomic<BOOLEAN> s_bViewChanged{FALSE};
std::atomic<S32> s_s32RefreshesSinceLastRequest{0};
std::atomic<U16> s_priorityNormal{PRIORITY_UNKNOWN};
std::atomic<U16> s_priorityHigh{PRIORITY_UNKNOWN};

// View task only.
U32 LastUpdateTime = 0;
TIMER_INFO *pUpdateTimer = nullptr;
// TRUE while a one-shot pacing timer is running. It keeps further update requests from arming the
// timer again or drawing early.
BOOLEAN s_bUpdateTimerArmed = FALSE;
U32 s_eDataBoxOption = 0;
// A view's pictures are built by its whole frames, and an expedited frame
// shows them as they stand: as set up at the start, or as another view left
// them. So after the start-up screens each view's first frame is drawn
// whole. s_bStartUpScreenShown: a start-up screen has been shown;
// s_viewsDrawnWhole: the views shown by a whole frame since it was.
BOOLEAN s_bStartUpScreenShown = FALSE;
// Indexed directly by layer number, so a layer must be checked against LAYER_LIMIT before test or
// set.
std::bitset<LAYER_LIMIT> s_viewsDrawnWhole;
std::atomic<S32> s_state{STATE_STARTUP};
BOOLEAN s_bSimPlaybackMsgEnabled = TRUE;
std::atomic<BOOLEAN> s_bDisplaySimMessage{FALSE};
TIMER_INFO *s_pSimMessageTimer = nullptr;
BOOLEAN s_bSimTimerRunning = FALSE;
// Counts simulation timer ticks since the notice last switched between shown and hidden.
U32 u32Counter = 0;
BOOLEAN s_bRunSystemSeen = FALSE;
BOOLEAN s_bSuperUser = FALSE;

// Any thread (picture requests of the keyboard task).
std::atomic<U32> s_u32LatestRequestID{0};

U32 s_u32SystemNow() { return H_TICK_u32ReadFreeRunningTimerInMilliSeconds(); }

const VIEW_PAGES s_DisplayPages = {
    .pfGet = H_DISPLAY_pu32GetDisplayBuffer, // borrow a free page
    .pfShow = H_DISPLAY_vDisplayBitmap,      // show a borrowed page
    .pfFree = H_DISPLAY_vFreeDisplayBuffer,  // hand a page back unshown
    .pfNow = s_u32SystemNow,                 // millisecond clock
};
// Frames reach the display and the clock through this pointer, so T_VIEW_vUsePages can swap all
// four functions at once.
const VIEW_PAGES *s_pPages = &s_DisplayPages;

COLOR s_colorOf(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

// Looks through main records by layer number, whether they are shown or hidden. On a match
// ppPrevious receives the record in front, or null for the head; without a match it is left
// untouched, so callers must test the result first.
LAYER_ITEM *s_pFindMain(LAYER_ID layer, LAYER_ITEM **ppPrevious)
{
    LAYER_ITEM *pPrevious = nullptr;
    for (LAYER_ITEM *p = s_playerHeadPointer; p != nullptr; p = p->next) {
        if (p->layer == layer) {
            if (ppPrevious != nullptr) {
                *ppPrevious = pPrevious;
            }
            return p;
        }
        pPrevious = p;
    }
    return nullptr;
}

// The record in front of a main record, and its panes, point at pNext.
void s_vRelinkPrevious(LAYER_ITEM *pPrevious, LAYER_ITEM *pNext)
{
    if (pPrevious == nullptr) {
        s_playerHeadPointer = pNext;
        return;
    }
    // Panes hold their own copy of next. If one pane kept the old pointer, it would lead to a
    // wrong or freed record once that pane was promoted to main record.
    for (LAYER_ITEM *p = pPrevious; p != nullptr; p = p->pSplit) {
        p->next = pNext;
    }
}

void s_vSubscribe(FOURCHARID fcid)
{
    H_DATABASE_vRegisterForData(fcid, M_VIEW, TRUE, FALSE, FALSE);
}

// ---- Menu entries of views and split panes.

const MENU_TEXT s_aHiddenVisible[] = {View_Hidden, View_Visible};
const U32 s_au32ZeroOne[] = {0, 1};
const MENU_TEXT s_aLeftRight[] = {View_Left, View_Right};
const MENU_TEXT s_aUpperLower[] = {View_Upper, View_Lower};
// Shared by both label pairs: SPLIT_LEFT_WINDOW also stands for the upper pane and
// SPLIT_RIGHT_WINDOW for the lower one. T_VIEW_vSetupWindow follows the same pairing.
const U32 s_au32Panes[] = {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW};
const MENU_TEXT s_aOffOn[] = {View_Off, View_On};
const MENU_LIMITS s_aSplitLimits[] = {{U_NONE, 20.0F, 80.0F, 10.0F}};

// These three views get no split slider when their panes stand side by side. With a horizontal
// split they get it like the others.
bool s_bNoSplitSlider(const LAYER_ITEM *pItem)
{
    return !pItem->bHorizontalSplit &&
           (pItem->layer == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY ||
            pItem->layer == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY ||
            pItem->layer == CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY);
}

// Runs once for each split pane that is inserted, as the entries are registered under layer and
// pane. s_vForgetRecord takes them off again by the same pair.
void T_VIEW_vSetupSplitControls(const LAYER_ITEM *pItem)
{
    const MENU_TEXT *pChoices = pItem->bHorizontalSplit ? s_aUpperLower : s_aLeftRight;
    U_MENU_bRegisterExpressMenu(pItem->layer, pItem->eSplit);
    U_MENU_bRegisterHotSelectorMenu(View_Active_Pane, &select_active_side, MENU_SELECT_ACTIVE_SIDE, FCID("CVAS"), 2,
                                    pChoices, s_au32Panes, M_BASIC, pItem->layer, pItem->eSplit);
    if (!s_bNoSplitSlider(pItem)) {
        U_MENU_bRegisterHotSliderMenu(View_Split_Position, &adjust_screen_size, MENU_SET_SPLIT_LOCATION,
                                      pItem->fcidSplitControl, s_aSplitLimits, pChoices[0], pChoices[1], nullptr,
                                      M_BASIC, pItem->layer, pItem->eSplit);
    }
}

// ---- Registration and removal (view task).

LAYER_ITEM *s_pNewRecord(const MSG_REGISTER_LAYER *pMsg)
{
    auto *pItem = static_cast<LAYER_ITEM *>(H_MEMORY_pvMalloc(sizeof(LAYER_ITEM)));
    // The links, pString and the split percentage must start at null or zero: the list code
    // follows pSplit until null, and T_VIEW_bRemoveLayer takes a set pString as the sign that a
    // main menu entry exists.
    std::memset(static_cast<void *>(pItem), 0, sizeof(LAYER_ITEM));
    pItem->layer = pMsg->layer;
    pItem->where_used = pMsg->where_used;
    pItem->pDrawFunction = pMsg->pDrawFunction;
    pItem->fcidDisplay = pMsg->fcidDisplayFlag;
    pItem->bDefault = pMsg->bDisplay;
    pItem->user = pMsg->user;
    pItem->pPlaybackString = pMsg->pPlaybackString;
    pItem->pSimString = pMsg->pSimString;
    pItem->pPOSString = pMsg->pPOSString;
    pItem->eSplit = pMsg->eLocation;
    pItem->fcidSplitControl = pMsg->fcidSplitControl;
    // A full-window record has no split direction, so the flag in the message is ignored for it.
    pItem->bHorizontalSplit = pMsg->eLocation == SPLIT_FULL_WINDOW ? FALSE : pMsg->bHorizontalSplit;
    return pItem;
}

// Keeps the list in rising layer order, which is also the drawing order. With layers 5 and 20
// present, layer 12 goes between them: the walk stops at 20 with 5 as the previous record. The
// caller holds RES_VIEW_LIST and has made sure that the layer is not in the list yet.
void s_vInsertMain(LAYER_ITEM *pItem)
{
    LAYER_ITEM *pPrevious = nullptr;
    LAYER_ITEM *p = s_playerHeadPointer;
    while (p != nullptr && p->layer < pItem->layer) {
        pPrevious = p;
        p = p->next;
    }
    pItem->next = p;
    s_vRelinkPrevious(pPrevious, pItem);

    // A record without a display key cannot be hidden by a setting, so it counts as shown from the
    // start.
    if (pItem->fcidDisplay == 0) {
        pItem->bCurrentDisplayMode = TRUE;
    } else {
        BOOLEAN bShown = FALSE;
        DB_ATTRIBUTES attributes{};
        if (H_DATABASE_bFetchBoolean(pItem->fcidDisplay, &bShown, nullptr, &attributes) != FALSE) {
            pItem->bCurrentDisplayMode = bShown != FALSE ? TRUE : FALSE;
            // Besides naming the menu entry, this later tells T_VIEW_bRemoveLayer that there is an
            // entry to unregister.
            pItem->pString = attributes.ppcText;
            s_vSubscribe(pItem->fcidDisplay);
            U_MENU_bRegisterMainSelectorMenu(pItem->pString, Views, static_cast<MENU_PRIORITY>(pItem->layer),
                                             pItem->fcidDisplay, 2, s_aHiddenVisible, s_au32ZeroOne, M_BASIC);
            GUI_vSetViewRegisteration(static_cast<U32>(pItem->layer), TRUE);
        } else {
            // The owner has not created its key yet: show what it asked for.
            pItem->bCurrentDisplayMode = pItem->bDefault;
        }
    }
    // The stored split position is taken over only if its key exists already. Otherwise the
    // percentage stays 0 and no subscription is made here.
    S32 s32Percent = 0;
    if (pItem->fcidSplitControl != 0 &&
        H_DATABASE_bFetchS32(pItem->fcidSplitControl, &s32Percent, nullptr, nullptr) != FALSE) {
        s_vSubscribe(pItem->fcidSplitControl);
        pItem->s32SplitPercentage = s32Percent;
    }
}

// Refuses a full-window record, a side that is already taken, and a pane governed by another split
// key. On false nothing has been linked and the caller still owns the record.
bool s_bAppendPane(LAYER_ITEM *pMain, LAYER_ITEM *pItem)
{
    if (pItem->eSplit == SPLIT_FULL_WINDOW || pItem->eSplit == pMain->eSplit ||
        pItem->fcidSplitControl != pMain->fcidSplitControl) {
        return false;
    }
    LAYER_ITEM *pLast = pMain;
    for (LAYER_ITEM *p = pMain->pSplit; p != nullptr; p = p->pSplit) {
        if (p->eSplit == pItem->eSplit || p->eSplit == SPLIT_FULL_WINDOW) {
            return false;
        }
        pLast = p;
    }
    // The pane takes over the settings of the view, whatever its own message said. This lets it
    // replace the main record later without the view changing its place, its visibility or its
    // split position.
    pItem->next = pLast->next;
    pItem->where_used = pLast->where_used;
    pItem->fcidDisplay = pLast->fcidDisplay;
    pItem->bDefault = pLast->bDefault;
    pItem->bCurrentDisplayMode = pLast->bCurrentDisplayMode;
    pItem->s32SplitPercentage = pLast->s32SplitPercentage;
    pItem->pString = pLast->pString;
    pItem->bHorizontalSplit = pLast->bHorizontalSplit;
    pLast->pSplit = pItem;
    return true;
}

// Takes ownership of pItem. The first record of a layer becomes the main record and later ones
// join it as panes. A refused record is freed here, so the caller must not touch pItem after a
// FALSE result.
BOOLEAN T_VIEW_bInsertLayer(LAYER_ITEM *pItem)
{
    L_MUTEX_LockWait(RES_VIEW_LIST);
    bool bKept = true;
    LAYER_ITEM *pMain = s_pFindMain(pItem->layer, nullptr);
    if (pMain == nullptr) {
        s_vInsertMain(pItem);
    } else {
        bKept = s_bAppendPane(pMain, pItem);
    }
    if (bKept && pItem->eSplit != SPLIT_FULL_WINDOW) {
        T_VIEW_vSetupSplitControls(pItem);
    }
    L_MUTEX_Unlock(RES_VIEW_LIST);
    if (!bKept) {
        H_MEMORY_vFree(pItem);
    }
    return bKept ? TRUE : FALSE;
}

// The record must be out of the list before this call, because it is freed here. The menu entries
// go first, since their lookup needs the layer and pane stored in the record.
void s_vForgetRecord(LAYER_ITEM *pItem)
{
    if (pItem->eSplit != SPLIT_FULL_WINDOW) {
        U_MENU_bUnregisterHotMenuItem(View_Split_Position, pItem->layer, pItem->eSplit);
        U_MENU_bUnregisterHotMenuItem(View_Active_Pane, pItem->layer, pItem->eSplit);
    }
    H_MEMORY_vFree(pItem);
}

void s_vStepOnFromMissingView(LAYER_ID missing);

BOOLEAN T_VIEW_bRemoveLayer(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation)
{
    L_MUTEX_LockWait(RES_VIEW_LIST);
    LAYER_ITEM *pPrevious = nullptr;
    LAYER_ITEM *pMain = s_pFindMain(layer, &pPrevious);
    LAYER_ITEM *pRemoved = nullptr;
    if (pMain != nullptr && pMain->eSplit == eLocation) {
        pRemoved = pMain;
        // When the main record of a split view goes, its first pane moves up into the main list.
        // It carries the same next pointer and menu text, so the list stays whole and the view's
        // menu entry can remain.
        if (pMain->pSplit != nullptr) {
            s_vRelinkPrevious(pPrevious, pMain->pSplit);
        } else {
            // The last record of the layer is going, so the previous record skips to the next
            // layer and the view's menu entry and registration are withdrawn.
            s_vRelinkPrevious(pPrevious, pMain->next);
            if (pMain->fcidDisplay != 0 && pMain->pString != nullptr) {
                U_MENU_bUnregisterMainMenuItem(pMain->pString, Views);
                GUI_vSetViewRegisteration(static_cast<U32>(layer), FALSE);
            }
        }
    } else if (pMain != nullptr) {
        // Looks one record ahead, so that p is still at hand to bridge the gap when the following
        // pane is the one to remove.
        for (LAYER_ITEM *p = pMain; p->pSplit != nullptr; p = p->pSplit) {
            if (p->pSplit->eSplit == eLocation) {
                pRemoved = p->pSplit;
                p->pSplit = pRemoved->pSplit;
                break;
            }
        }
    }
    // Worked out here because the record is freed just below, while the log line is written only
    // after the lock is released.
    const bool bView = pRemoved != nullptr && pRemoved->where_used == USED_BY_NONE;
    if (pRemoved != nullptr) {
        s_vForgetRecord(pRemoved);
    }
    if (layer == s_currentLayer.load()) {
        s_vStepOnFromMissingView(layer);
    }
    L_MUTEX_Unlock(RES_VIEW_LIST);
    if (bView) {
        log_me("[%d]%s: view %d removed", __LINE__, __func__, layer);
    }
    return pRemoved != nullptr ? TRUE : FALSE;
}

// ---- Pane geometry and decoration.

U32 s_u32XOrigin()
{
    // Pane columns move right only while the data boxes are on. In the other modes the split is
    // measured from column 0.
    return s_eDataBoxOption == DATA_BOXES_ON ? SHELL_INFO_u32XOrigin() : 0;
}

// The percentage applies to the width right of the origin. At width 800 and 50 percent the split
// lies at column 400 with origin 0, and at 100 + 50 * 700 / 100 = 450 with origin 100. The
// division drops any fraction.
S32 s_s32SplitColumn(S32 s32Width, S32 s32Percent)
{
    const U32 u32X0 = s_u32XOrigin();
    return static_cast<S32>(u32X0 + static_cast<U32>(s32Percent) * (static_cast<U32>(s32Width) - u32X0) / 100U);
}

// Rows count upwards from the bottom, and the percentage is the share of the upper pane. At height
// 480 and 30 percent the split row is 480 * 70 / 100 = 336, which leaves about 30 percent above
// it.
S32 s_s32SplitRow(S32 s32Height, S32 s32Percent)
{
    return static_cast<S32>(static_cast<U32>(s32Height) * static_cast<U32>(100 - s32Percent) / 100U);
}

// Starts from the bitmap's full clip area and moves the one edge that faces the split. The 3
// pixels leave room for the five-line bar: with the split at column 400 the left pane ends at 397,
// the bar covers 398 to 402 and the right pane starts at 403. A full-window record keeps the whole
// area.
void T_VIEW_vSetupWindow(const BITMAP *pBitmap, const LAYER_ITEM *pItem)
{
    WINDOW_LOCATION &w = s_windowSpec.drawWindow;
    s_windowSpec.drawWindowType = pItem->eSplit;
    w = {pBitmap->s32ClipLeft, pBitmap->s32ClipTop, pBitmap->s32ClipRight, pBitmap->s32ClipBottom};
    const S32 p = pItem->s32SplitPercentage;
    if (pItem->bHorizontalSplit) {
        const S32 s32Row = s_s32SplitRow(pBitmap->pixels_high, p);
        if (pItem->eSplit == SPLIT_LEFT_WINDOW) {
            w.s32ClipBottom = s32Row + 3;
        } else if (pItem->eSplit == SPLIT_RIGHT_WINDOW) {
            w.s32ClipTop = s32Row - 3;
        }
        return;
    }
    const S32 s32Column = s_s32SplitColumn(pBitmap->pixels_wide, p);
    if (pItem->eSplit == SPLIT_LEFT_WINDOW) {
        w.s32ClipRight = s32Column - 3;
    } else if (pItem->eSplit == SPLIT_RIGHT_WINDOW) {
        w.s32ClipLeft = s32Column + 3;
    }
}

void s_vDrawSplitBar(BITMAP *pBitmap, const LAYER_ITEM *pItem)
{
    const S32 p = pItem->s32SplitPercentage;
    // Five lines centred on the split, the outermost two in a different colour. The width must
    // match the 3-pixel offsets in T_VIEW_vSetupWindow, or the bar would overlap the panes or
    // leave a gap.
    for (S32 k = -2; k <= 2; ++k) {
        const COLOR color = s_colorOf((k == -2 || k == 2) ? COLOR_BAR_OUTER : COLOR_BAR_INNER);
        POINT ptStart{};
        POINT ptEnd{};
        if (pItem->bHorizontalSplit) {
            const S32 y = s_s32SplitRow(pBitmap->pixels_high, p) + k;
            ptStart = {static_cast<PIXEL>(SHELL_INFO_u32XOrigin()), y};
            ptEnd = {pBitmap->s32ClipRight, y};
        } else {
            const S32 x = s_s32SplitColumn(pBitmap->pixels_wide, p) + k;
            ptStart = {x, pBitmap->s32ClipBottom};
            ptEnd = {x, pBitmap->s32ClipTop};
        }
        G_LINE_vDraw(pBitmap, color, &ptStart, &ptEnd);
    }
}

// Places the icon below the top edge of the active pane, lower in views that need the space. With
// the top at 479 the row is normally 413; an instrument view lowers it by 81 to 332, and a
// non-zero "ICAC" by another 56 to 276.
POINT s_ptActivePaneIcon(const WINDOW_LOCATION &w, const LAYER_ITEM *pItem)
{
    const LAYER_ID view = s_windowSpec.currentLayer;
    S32 y = w.s32ClipTop - 66;
    if (SHELL_rSonarViewHooks().pfInFlankviewView() != FALSE) {
        y = w.s32ClipTop - 81;
    } else if (view == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY || view == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY ||
               view == CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY) {
        y = w.s32ClipTop - 90;
    }
    if (T_NAV_bIsMyInstrumentView(view) != FALSE) {
        y -= 81;
        if (SHELL_INFO_bFCIDNonZero(FCID("ICAC")) != FALSE) {
            y -= 56;
        }
    }
    const S32 s32IconWidth = static_cast<S32>(G_ICON_u32GetWidth(&active_pane_icon));
    S32 x = w.s32ClipLeft + 14;
    // The left pane carries its icon at its right edge, 14 pixels in, and the right pane at its
    // left edge, so in a side-by-side view the icon sits next to the split.
    if (s_windowSpec.activeWindow == SPLIT_LEFT_WINDOW) {
        x = w.s32ClipRight - 14 - s32IconWidth;
    } else if (pItem->bHorizontalSplit) {
        const S32 s32Origin = static_cast<S32>(SHELL_INFO_u32XOrigin());
        // A lower pane can begin left of the x origin; the icon is then measured from the origin
        // instead.
        x = (w.s32ClipLeft > s32Origin ? w.s32ClipLeft : s32Origin) + 14;
    }
    return POINT{x, y};
}

// Relies on s_vDrawRecord having just set drawWindow for this same pane, and must run after the
// pane's own drawing, because shade, highlight and icon go on top of it.
void T_VIEW_vDecoratePane(BITMAP *pBitmap, const LAYER_ITEM *pItem)
{
    const WINDOW_LOCATION w = s_windowSpec.drawWindow;
    const bool bActive = pItem->eSplit == s_windowSpec.activeWindow;
    U32 u32Menu = 0;
    // If the key cannot be read, the menu value stays 0 as initialised above.
    H_DATABASE_bFetchU32(FCID("CMNU"), &u32Menu, nullptr, nullptr);
    const bool bExpressOpen = u32Menu == EXPRESS_MENU && T_MENU_u32GetHotMenuView() != VIRTUAL_DISPLAY_VIEW_LAYER;
    // While the express menu is open, the inactive panes are dimmed so that the active one stands
    // out. The clip edges are inclusive, hence the + 1 in both sizes.
    if (bExpressOpen && !bActive) {
        const POINT pt{w.s32ClipLeft, w.s32ClipBottom};
        G_BOX_vDrawFilledAlpha(pBitmap, s_colorOf(COLOR_SHADE), &pt,
                               static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                               static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1), SHADE_ALPHA);
    }
    if (!bActive) {
        return;
    }
    if (bExpressOpen) {
        T_VIEW_vDrawPaneHighlight(pBitmap, &s_windowSpec);
    }
    const POINT pt = s_ptActivePaneIcon(w, pItem);
    G_ICON_vPut(pBitmap, &active_pane_icon, &pt);
}

// ---- Frame composition.

// Whether the next frame of the view is its first since a start-up screen
// was shown, which is drawn whole.
bool s_bFirstFrameAfterStartUp(S32 s32View)
{
    // The range test comes before the bitset lookup and keeps negative values such as
    // NO_VIEW_PRIORITY from being used as an index.
    return s_bStartUpScreenShown != FALSE && s32View > LAST_START_UP_SCREEN && s32View < LAYER_LIMIT &&
           !s_viewsDrawnWhole.test(static_cast<size_t>(s32View));
}

// Called only for frames that really reached the display. A start-up screen clears the set, so
// every later view owes a whole frame again. An expedited frame does not pay that debt, and the
// view stays unmarked.
void s_vNoteShown(S32 s32View, BOOLEAN bExpedited)
{
    if (s32View > 0 && s32View <= LAST_START_UP_SCREEN) {
        s_bStartUpScreenShown = TRUE;
        s_viewsDrawnWhole.reset();
    } else if (bExpedited == FALSE && s32View > LAST_START_UP_SCREEN && s32View < LAYER_LIMIT) {
        s_viewsDrawnWhole.set(static_cast<size_t>(s32View));
    }
}

void s_vDrawRecord(BITMAP *pBitmap, const LAYER_ITEM *pItem)
{
    // The window is set even for a record without a draw function, because T_VIEW_vDecoratePane
    // uses it afterwards.
    T_VIEW_vSetupWindow(pBitmap, pItem);
    s_windowSpec.u32User = pItem->user;
    if (pItem->pDrawFunction != nullptr) {
        pItem->pDrawFunction(pBitmap, &s_windowSpec);
    }
}

// Unlike s_pFindMain, this passes over a hidden view, so a view switched off in the menu counts as
// missing to the frame code.
LAYER_ITEM *s_pFindShownView(LAYER_ID layer)
{
    for (LAYER_ITEM *p = s_playerHeadPointer; p != nullptr; p = p->next) {
        if (p->layer == layer && p->bCurrentDisplayMode != FALSE) {
            return p;
        }
    }
    return nullptr;
}

// The next candidate after the current view, wrapping to the first; -2 when
// none. The caller holds RES_VIEW_LIST.
LAYER_ID s_NextView()
{
    S32 s32State = 0;
    H_DATABASE_bFetchS32(FCID("CCST"), &s32State, nullptr, nullptr);
    // The ice views are left out only in the point-of-sale state and on a model that is not an ice
    // model.
    const bool bSkipIce = s32State == STATE_POINT_OF_SALE && MODEL_bIceModel() == FALSE;
    auto bTake = [&](const LAYER_ITEM *p) {
        if (!T_VIEW_bIsCandidate(p)) {
            return false;
        }
        if (bSkipIce && (p->layer == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY ||
                         p->layer == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY ||
                         p->layer == SONAR_FLASHER_ICE_PRIORITY || p->layer == CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY)) {
            log_me("[%d]%s: layer is %d, keep going", __LINE__, __func__, p->layer);
            return false;
        }
        return true;
    };
    const LAYER_ID current = static_cast<LAYER_ID>(s_currentLayer.load());
    // If the current view is hidden or gone, there is no place to continue from. The first loop is
    // then skipped and the search starts at the head of the list.
    LAYER_ITEM *pCurrent = s_pFindShownView(current);
    for (LAYER_ITEM *p = pCurrent != nullptr ? pCurrent->next : nullptr; p != nullptr; p = p->next) {
        if (bTake(p)) {
            return p->layer;
        }
    }
    // The wrap covers the entire list, so a lone candidate is its own successor. With candidates
    // 10, 20 and 30, the view after 20 is 30 and the view after 30 is 10.
    for (LAYER_ITEM *p = s_playerHeadPointer; p != nullptr; p = p->next) {
        if (bTake(p)) {
            return p->layer;
        }
    }
    return NO_VIEW_PRIORITY;
}

void s_vLogNextView(LAYER_ID choice, const char *pcFunction)
{
    log_me("[%d]%s: call T_VIEWKEY_vSetBackgroundLayer(%d)", __LINE__, pcFunction, choice);
    log_me("[%d]%s: update CVEW to %d", __LINE__, pcFunction, choice);
}

// The current view is gone: its layer was removed, or it never came. The
// view task steps on to the next view only while "CVEW" still names the
// missing one. Another task may already have chosen the view that follows
// (the view key task chooses the first view while the start-up screen goes):
// that choice is on its way in this task's mailbox and must not be
// overwritten by a choice of the view task's own, or the view shown would
// depend on which of the two threads wrote last. The look and the write are
// one step under RES_DATABASE, so no choice can slip in between.
void s_vStepOnFromMissingView(LAYER_ID missing)
{
    // T_VIEW_bRemoveLayer calls this with RES_VIEW_LIST already held, so the mutex must let its
    // owner take it again. The list lock is taken before RES_DATABASE and released after it; keep
    // that order to avoid a deadlock with code that nests the two in the same way.
    L_MUTEX_LockWait(RES_VIEW_LIST);
    L_MUTEX_LockWait(RES_DATABASE);
    S32 s32Named = NO_VIEW_PRIORITY;
    // A key that cannot be read counts as still naming the missing view, so the step is taken
    // rather than leaving the screen without a view.
    const bool bStillNamed =
        H_DATABASE_bFetchS32(FCID("CVEW"), &s32Named, nullptr, nullptr) == FALSE || s32Named == missing;
    LAYER_ID choice = NO_VIEW_PRIORITY;
    if (bStillNamed) {
        choice = s_NextView();
        (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), choice, P_NORMAL);
    }
    // Both locks are released before logging, so that no other thread waits for the log output.
    L_MUTEX_Unlock(RES_DATABASE);
    L_MUTEX_Unlock(RES_VIEW_LIST);
    if (bStillNamed) {
        s_vLogNextView(choice, __func__);
    } else {
        log_me("[%d]%s: view %d gone, CVEW already names %d", __LINE__, __func__, missing, s32Named);
    }
}

// Draws the view and its panes; the record after which the overlays start.
LAYER_ITEM *s_pDrawView(BITMAP *pBitmap, LAYER_ITEM *pView)
{
    // A split view that has so far registered only one pane is treated as split too, and gets its
    // decoration and bar.
    const bool bSplit = pView->pSplit != nullptr || pView->eSplit != SPLIT_FULL_WINDOW;
    for (LAYER_ITEM *p = pView; p != nullptr && s_bViewUpdateCancelled.load() == FALSE; p = p->pSplit) {
        s_vDrawRecord(pBitmap, p);
        if (bSplit) {
            T_VIEW_vDecoratePane(pBitmap, p);
        }
    }
    // The bar comes after all panes, so nothing a pane draws near the split can cover it.
    if (bSplit) {
        s_vDrawSplitBar(pBitmap, pView);
    }
    // As the list is sorted, the overlays that follow have higher layer numbers than the view.
    // Records in front of the view are not drawn over it.
    return pView->next;
}

void s_vDrawOverlays(BITMAP *pBitmap, LAYER_ITEM *pStart)
{
    const LAYER_ID current = s_windowSpec.currentLayer;
    // The disclaimer screen is shown without any overlay, not even those marked USED_BY_ALL.
    if (current == STARTUP_CHART_DISCLAIMER) {
        return;
    }
    for (LAYER_ITEM *p = pStart; p != nullptr && s_bViewUpdateCancelled.load() == FALSE; p = p->next) {
        if (p->where_used == current || p->where_used == USED_BY_ALL) {
            s_vDrawRecord(pBitmap, p);
        }
    }
}

// The repeat time of 0 makes the timer fire once. The flag is cleared when the timer's semaphore
// is handled or the timer is stopped.
void s_vArmPacingTimer(U32 u32Delay)
{
    L_TIMER_Start(pUpdateTimer, u32Delay, 0, SEMA_TIMER_VIEW_UPDATE);
    s_bUpdateTimerArmed = TRUE;
}

void s_vStopPacingTimer()
{
    if (s_bUpdateTimerArmed != FALSE) {
        L_TIMER_Stop(pUpdateTimer);
        s_bUpdateTimerArmed = FALSE;
    }
}

// ---- Simulation notice.

bool s_bSimState(S32 s32State)
{
    return s32State == STATE_SIMULATION || s32State == STATE_POINT_OF_SALE || s32State == STATE_PLAYBACK;
}

// The timer is allocated on first use and kept for later starts. The notice is an ordinary overlay
// for all views; the display flag decides whether a frame draws it, and the signal requests a
// frame that shows the change.
void T_VIEW_vStartSimDisplay()
{
    if (s_pSimMessageTimer == nullptr) {
        s_pSimMessageTimer = L_TIMER_Allocate();
    }
    L_TIMER_Start(s_pSimMessageTimer, SIM_TICK_MS, SIM_TICK_MS, SEMA_TIMER_SIM_MSG);
    s_bSimTimerRunning = TRUE;
    U_VIEW_bRegisterLayer(T_VIEW_vDrawSimMessage, SIMULATION_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                          nullptr, nullptr);
    s_bDisplaySimMessage.store(TRUE);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_VIEW_vStopSimDisplay()
{
    if (s_bSimTimerRunning != FALSE) {
        L_TIMER_Stop(s_pSimMessageTimer);
        s_bSimTimerRunning = FALSE;
    }
    U_VIEW_bUnRegisterLayer(SIMULATION_MESSAGE_LAYER);
    s_bDisplaySimMessage.store(FALSE);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Makes the notice blink. With ticks 1000 ms apart it is switched off at the third tick after it
// appeared and on again at the eighth tick after it vanished, so it shows for about 3 seconds and
// rests for about 8.
void T_VIEW_vHandleSimTimer()
{
    ++u32Counter;
    const BOOLEAN bVisible = s_bDisplaySimMessage.load();
    if ((bVisible != FALSE && u32Counter > 2) || (bVisible == FALSE && u32Counter > 7)) {
        s_bDisplaySimMessage.store(bVisible != FALSE ? FALSE : TRUE);
        u32Counter = 0;
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

// A new state or a new enable flag: start or stop the notice on the edge.
void s_vFollowSimSettings(S32 s32NewState, BOOLEAN bNewEnabled)
{
    // The old condition must be computed before the two stores below overwrite it. A move between
    // two simulation states, such as STATE_SIMULATION to STATE_PLAYBACK, is no edge and leaves
    // timer and layer as they are.
    const bool bWasOn = s_bSimState(s_state.load()) && s_bSimPlaybackMsgEnabled != FALSE;
    const bool bIsOn = s_bSimState(s32NewState) && bNewEnabled != FALSE;
    s_state.store(s32NewState);
    s_bSimPlaybackMsgEnabled = bNewEnabled;
    if (bIsOn && !bWasOn) {
        T_VIEW_vStartSimDisplay();
    } else if (!bIsOn && bWasOn) {
        T_VIEW_vStopSimDisplay();
    }
}

// ---- Messages.

void T_VIEW_vHandleRunSystem()
{
    // A second run message is ignored, as it would register the menu entry and the subscriptions
    // again.
    if (s_bRunSystemSeen != FALSE) {
        return;
    }
    s_bRunSystemSeen = TRUE;
    BOOLEAN bSuper = FALSE;
    BOOLEAN bEnabled = TRUE;
    // Only a super user can turn the notice off. For everyone else "SMSG" is neither read nor
    // followed, and bEnabled stays TRUE.
    if (H_DATABASE_bFetchBoolean(FCID("SMSU"), &bSuper, nullptr, nullptr) != FALSE && bSuper != FALSE) {
        s_bSuperUser = TRUE;
        // A failed fetch means there is no stored choice yet, so the key is created as enabled
        // before the menu entry and the subscription refer to it.
        if (H_DATABASE_bFetchBoolean(FCID("SMSG"), &bEnabled, nullptr, nullptr) == FALSE) {
            bEnabled = TRUE;
            (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SMSG"), TRUE, P_NORMAL, D_UNKNOWN, View_Sim_Playback_Messages,
                                                      DB_TIMEOUT_NEVER);
        }
        U_MENU_bRegisterMainSelectorMenu(View_Sim_Playback_Messages, Setup, MENU_SIM_MSG_MODE, FCID("SMSG"),
                                         2, s_aOffOn, s_au32ZeroOne, M_BASIC);
        s_vSubscribe(FCID("SMSG"));
    }
    S32 s32State = s_state.load();
    if (H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_VIEW, TRUE, FALSE, FALSE) != FALSE) {
        H_DATABASE_bFetchS32(FCID("CCST"), &s32State, nullptr, nullptr);
    }
    // Runs with the state just read, so a unit that is already in a simulation state shows the
    // notice without waiting for a change message.
    s_vFollowSimSettings(s32State, bEnabled);
    const PRIORITY normal = L_TASK_GetPriority(0);
    s_priorityNormal.store(normal);
    // With a normal priority of 60 this stores 30. From here on expedited requests may raise the
    // task's priority.
    s_priorityHigh.store(static_cast<U16>(normal - EXPEDITE_BOOST));
}

// Writes the registered defaults back for views that have a display key. The records are not
// changed here: their display mode follows when the new values come in through
// T_VIEW_vHandleNewData. In the inline test state nothing is reset.
void T_VIEW_vHandleFactoryReset()
{
    S32 s32State = 0;
    if (H_DATABASE_bFetchS32(FCID("CCST"), &s32State, nullptr, nullptr) != FALSE && s32State == STATE_INLINE_TEST) {
        return;
    }
    for (LAYER_ITEM *p = s_playerHeadPointer; p != nullptr; p = p->next) {
        if (p->where_used == USED_BY_NONE && p->fcidDisplay != 0) {
            (void)H_DATABASE_bUpdateValueBoolean(p->fcidDisplay, p->bDefault, P_NORMAL);
        }
    }
}

void T_VIEW_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    const FOURCHARID fcid = pMsg->FourCharId;
    const S32 s32Value = pMsg->dbValue.s32Val;
    if (fcid == FCID("CVEW")) {
        s_currentLayer.store(s32Value);
        // A new view should appear at once, so it does not wait for the frame period. A change of
        // the active pane below is content with an ordinary, paced redraw.
        T_VIEW_vRequestExpeditedViewUpdate();
    } else if (fcid == FCID("CVAS")) {
        s_activeWindow.store(s32Value);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    } else if (fcid == FCID("SDBO")) {
        s_eDataBoxOption = pMsg->dbValue.u32Val;
    } else if (fcid == FCID("CCST")) {
        s_vFollowSimSettings(s32Value, s_bSimPlaybackMsgEnabled);
    } else if (fcid == FCID("SMSG") && s_bSuperUser != FALSE) {
        s_vFollowSimSettings(s_state.load(), pMsg->dbValue.u32Val != 0 ? TRUE : FALSE);
    } else {
        L_MUTEX_LockWait(RES_VIEW_LIST);
        bool bDone = false;
        for (LAYER_ITEM *p = s_playerHeadPointer; p != nullptr && !bDone; p = p->next) {
            if (p->fcidDisplay == fcid) {
                // Every pane holds its own copy of the setting, so the whole pane chain is updated
                // along with the main record.
                for (LAYER_ITEM *q = p; q != nullptr; q = q->pSplit) {
                    q->bCurrentDisplayMode = pMsg->dbValue.u32Val != 0 ? TRUE : FALSE;
                }
                bDone = true;
            }
        }
        // The split keys are searched only if no display key matched. The drawing code reads the
        // percentage from the record at hand, so again the panes are updated too.
        for (LAYER_ITEM *p = s_playerHeadPointer; p != nullptr && !bDone; p = p->next) {
            if (p->fcidSplitControl == fcid) {
                for (LAYER_ITEM *q = p; q != nullptr; q = q->pSplit) {
                    q->s32SplitPercentage = s32Value;
                }
                bDone = true;
            }
        }
        L_MUTEX_Unlock(RES_VIEW_LIST);
    }
}

// ---- Card picture name: cut at the first point, ".PNG" appended.

constexpr U32 SNAPSHOT_NAME_BYTES = 50;
// 45 characters plus the four of ".PNG" and the closing zero fill the 50 bytes exactly.
constexpr U32 SNAPSHOT_STEM_MAX = 45;

// "lake.bmp.old" becomes "lake.PNG". A null name, one that begins with a point and so has no stem,
// and one with a stem over 45 characters are refused, and acName is then left as it was.
bool s_bSnapshotName(const char *pcFileName, char (&acName)[SNAPSHOT_NAME_BYTES])
{
    if (pcFileName == nullptr) {
        return false;
    }
    const size_t uStem = strcspn(pcFileName, ".");
    // The name is looked up on the card as given: a path would leave the
    // picture folder, so a name that holds one is refused.
    if (uStem == 0 || uStem > SNAPSHOT_STEM_MAX || std::memchr(pcFileName, '/', uStem) != nullptr ||
        std::memchr(pcFileName, '\\', uStem) != nullptr) {
        return false;
    }
    std::memcpy(acName, pcFileName, uStem);
    // Five bytes, so that the closing zero is copied as well.
    std::memcpy(acName + uStem, ".PNG", 5);
    return true;
}

} // namespace

// ---- Offered to other threads.

LAYER_ITEM *T_VIEW_pListHead(void)
{
    return s_playerHeadPointer;
}

LAYER_ID T_VIEW_eCurrentLayer(void)
{
    return static_cast<LAYER_ID>(s_currentLayer.load());
}

void T_VIEW_vRequestExpeditedViewUpdate(void)
{
    S32 s32State = s_eExpeditedViewUpdateState.load();
    for (;;) {
        // An earlier request is still waiting to be drawn and has already signalled the task. Its
        // frame will serve this request too.
        if (s32State == EVU_REQUESTED) {
            return;
        }
        // If the exchange fails, s32State is reloaded with the value found, and the loop judges
        // the request again from that. After success it still holds the state before the request,
        // which the code below needs.
        if (s_eExpeditedViewUpdateState.compare_exchange_weak(s32State, EVU_REQUESTED)) {
            break;
        }
    }
    // Only a request from the idle state cancels the running frame and raises the priority. If an
    // expedited frame is in progress, it is allowed to finish and this request leads to another
    // frame after it.
    if (s32State == EVU_DONE) {
        s_bViewUpdateCancelled.store(TRUE);
        const U16 high = s_priorityHigh.load();
        if (high != PRIORITY_UNKNOWN) {
            L_TASK_SetPriority(VIEWTASK, high);
        }
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Does not touch s_currentLayer itself. The view task takes over the new layer when the "CVEW"
// change reaches T_VIEW_vHandleNewData, which also requests the expedited frame.
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer)
{
    log_me("[%d]%s: update CVEW to %d", __LINE__, __func__, layer);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), layer, P_NORMAL);
    T_VIEW_vMarkViewChanged();
}

// Sets flags without waking the task, so the caller must make sure that a new frame is requested
// by other means.
void T_VIEW_vMarkViewChanged(void)
{
    s_bViewChanged.store(TRUE);
    s_bViewUpdateCancelled.store(TRUE);
}

void T_VIEW_vSetNextBackgroundLayer(void)
{
    L_MUTEX_LockWait(RES_VIEW_LIST);
    // The choice needs the list lock, but the write to the database happens after it is released,
    // so here the two locks are not nested.
    const LAYER_ID choice = s_NextView();
    L_MUTEX_Unlock(RES_VIEW_LIST);
    s_vLogNextView(choice, __func__);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), choice, P_NORMAL);
}

BOOLEAN T_VIEW_bViewChangedWhileRendering(void)
{
    return s_bViewChanged.load();
}

BOOLEAN T_VIEW_bViewUpdateCancelled(void)
{
    return s_bViewUpdateCancelled.load();
}

S32 T_VIEW_s32RefreshesSinceLastRequest(void)
{
    // Reads and clears in one step, so a refresh counted by the view task in between is not lost.
    return s_s32RefreshesSinceLastRequest.exchange(0);
}

BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID layer)
{
    L_MUTEX_LockWait(RES_VIEW_LIST);
    // Tells whether the layer is registered at all; a hidden view also gives TRUE.
    const bool bFound = s_pFindMain(layer, nullptr) != nullptr;
    L_MUTEX_Unlock(RES_VIEW_LIST);
    return bFound ? TRUE : FALSE;
}

// With origin 0 and the split at column 400 the result is 398, the number of columns from 0 to
// 397, which agrees with the clip edge set by T_VIEW_vSetupWindow.
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32Width, S32 s32Percent)
{
    return s_s32SplitColumn(s32Width, s32Percent) - 2;
}

// The origin cancels out, which leaves width minus split column minus 3. At width 800 and split
// column 400 that is 397, the columns 403 to 799.
S32 T_VIEW_s32SplitViewRightWidth(S32 s32Width, S32 s32Percent)
{
    const S32 s32X0 = static_cast<S32>(s_u32XOrigin());
    return s32Width - s32X0 - (s_s32SplitColumn(s32Width, s32Percent) - s32X0) - 3;
}

S32 T_VIEW_s32SplitViewClipLeft(S32 s32Width, S32 s32Percent, SPLIT_WINDOW_TYPE ePane)
{
    if (ePane == SPLIT_RIGHT_WINDOW) {
        return s_s32SplitColumn(s32Width, s32Percent) + 3;
    }
    return static_cast<S32>(SHELL_INFO_u32XOrigin());
}

S32 T_VIEW_s32SplitViewClipRight(S32 s32Width, S32 s32Percent, SPLIT_WINDOW_TYPE ePane)
{
    if (ePane == SPLIT_LEFT_WINDOW) {
        return s_s32SplitColumn(s32Width, s32Percent) - 3;
    }
    // Clip edges are inclusive, so the last column is the width minus one.
    return s32Width - 1;
}

// Builds the frame from nested outlines, working inwards from the pane's edge, then draws lines
// over some of them in another colour. Later calls overwrite earlier ones, so the order of the
// steps is part of the look.
void T_VIEW_vDrawPaneHighlight(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
    const S32 L = w.s32ClipLeft;
    const S32 T = w.s32ClipTop;
    const S32 R = w.s32ClipRight;
    const S32 B = w.s32ClipBottom;
    const S32 W = R - L + 1;
    const S32 H = T - B + 1;
    auto box = [&](U32 u32Color, S32 x, S32 y, S32 s32W, S32 s32H) {
        // The sizes shrink as the boxes nest, and in a small pane they can reach zero or less.
        // Cast to unsigned, a negative size would become huge. A pane 15 wide, for instance, gives
        // W - 15 = 0 and loses its innermost box.
        if (s32W <= 0 || s32H <= 0) {
            return;
        }
        const POINT pt{x, y};
        G_BOX_vDraw(pBitmap, s_colorOf(u32Color), &pt, static_cast<U32>(s32W), static_cast<U32>(s32H));
    };
    auto line = [&](S32 x0, S32 y0, S32 x1, S32 y1) {
        const POINT a{x0, y0};
        const POINT b{x1, y1};
        G_LINE_vDraw(pBitmap, s_colorOf(242), &a, &b);
    };
    box(240, L, B, W, H);
    box(240, L + 1, B + 1, W - 2, H - 2);
    // Five outlines, each one pixel further in on all sides, which is why width and height shrink
    // by two per step.
    for (S32 k = 2; k <= 6; ++k) {
        box(241, L + k, B + k, W - 2 * k, H - 2 * k);
    }
    box(240, L + 6, B + 7, W - 12, H - 13);
    box(240, L + 7, B + 8, W - 14, H - 15);
    // These lines replace the box colour along the outer bottom and right edges and along the
    // inner left and top edges, which gives the frame its two-tone relief.
    line(L + 1, B, R + 1, B);
    line(L + 2, B + 1, R + 1, B + 1);
    line(R, T - 1, R, B);
    line(R - 1, T - 2, R - 1, B);
    line(L + 5, B + 7, L + 5, T - 6);
    line(L + 6, B + 8, L + 6, T - 6);
    line(L + 5, T - 6, R - 6, T - 6);
    line(L + 5, T - 7, R - 7, T - 7);
    box(32, L + 7, B + 9, W - 15, H - 17);
}

// The anchor is the icon's right end for a left or full window and its left end for a right
// window. For any other pane value nothing is drawn.
void T_VIEW_vDrawArrow(BITMAP *pBitmap, SPLIT_WINDOW_TYPE ePane, POINT ptAnchor)
{
    if (ePane == SPLIT_FULL_WINDOW || ePane == SPLIT_LEFT_WINDOW) {
        ptAnchor.x -= static_cast<PIXEL>(G_ICON_u32GetWidth(&active_pane_icon));
    } else if (ePane != SPLIT_RIGHT_WINDOW) {
        return;
    }
    G_ICON_vPut(pBitmap, &active_pane_icon, &ptAnchor);
}

void T_VIEW_vDrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    BOOLEAN bHidden = FALSE;
    // A "CDSM" key that cannot be read does not hide the notice; only a stored true value does.
    if ((H_DATABASE_bFetchBoolean(FCID("CDSM"), &bHidden, nullptr, nullptr) != FALSE && bHidden != FALSE) ||
        s_bDisplaySimMessage.load() == FALSE) {
        return;
    }
    // The text belongs to the view being shown, not to the notice layer, so each view can word its
    // own message. A view that gives no text for the state shows no notice.
    const LAYER_ITEM *pView = s_pFindShownView(psWindowSpec->currentLayer);
    if (pView == nullptr) {
        return;
    }
    const S32 s32State = s_state.load();
    TEXT_TABLE pText = s32State == STATE_SIMULATION      ? pView->pSimString
                       : s32State == STATE_POINT_OF_SALE ? pView->pPOSString
                                                         : nullptr;
    if (pText != nullptr) {
        U_DIALOG_vDrawDialogGenericNotification(pBitmap, pText);
    }
}

// If *ppBitmap is null, a page and header are created and stored there, and they stay with the
// caller even when the request fails later. A given bitmap is reused. FALSE means that no picture
// will arrive, though the bitmap may already have been filled with the plain colour.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *pcFileName, SEMA sema)
{
    char acName[SNAPSHOT_NAME_BYTES] = {};
    if (ppBitmap == nullptr || !s_bSnapshotName(pcFileName, acName)) {
        return FALSE;
    }
    MBOX mbox = 0;
    const bool bCardTask = U_SHELL_bFindMailbox(FCID("TMMC"), &mbox) != FALSE;
    if (*ppBitmap == nullptr) {
        // Without a card task nothing would ever fill the page: none is lent.
        U32 *pu32Page = bCardTask ? H_DISPLAY_pu32GetDisplayBuffer() : nullptr;
        if (pu32Page == nullptr) {
            return FALSE;
        }
        BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
        pBitmap->pBuffer = pu32Page;
        *ppBitmap = pBitmap;
    }
    // The page may still hold an old picture, so it is blanked before the request goes out.
    G_BMP_vSet(*ppBitmap, s_colorOf(COLOR_NO_VIEW));
    if (!bCardTask) {
        return FALSE;
    }
    const size_t uLength = std::strlen(acName) + 1;
    // The message outlives this call, so the name cannot stay in the local array. After a
    // successful send the copy goes along with the message; after a refusal both are freed below.
    auto *pcHeapName = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(uLength)));
    std::memcpy(pcHeapName, acName, uLength);
    auto *pMsg = U_SHELL_pNewMessage<MSG_LOAD_BITMAP>(CMD_ID_LOAD_BMP);
    pMsg->pBitmap = *ppBitmap;
    pMsg->pFileName = pcHeapName;
    // fetch_add returns the old value, so the + 1 gives the number the counter now has. With the
    // pointer to the counter the receiver can tell an outdated request: one carrying 7 is no
    // longer the latest once the counter reads 8.
    pMsg->u32RequestID = s_u32LatestRequestID.fetch_add(1) + 1;
    pMsg->pu32LatestRequestID = reinterpret_cast<const U32 *>(&s_u32LatestRequestID);
    if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, sema) != lsSUCCESS) {
        // A refused request stays ours: the page shows no picture, as without a card task.
        log_me("snapshot request for %s refused by mailbox %d", acName, static_cast<int>(mbox));
        H_MEMORY_vFree(pcHeapName);
        H_MEMORY_vFree(pMsg);
        return FALSE;
    }
    return TRUE;
}

// ---- The task's steps.

void T_VIEW_vUsePages(const VIEW_PAGES *pPages)
{
    // Null brings back the real display functions, so s_pPages is never null.
    s_pPages = pPages != nullptr ? pPages : &s_DisplayPages;
}

BOOLEAN T_VIEW_bPacingTimerArmed(void)
{
    return s_bUpdateTimerArmed;
}

void T_VIEW_vHandleRefreshDisplay(void)
{
    // Counted before the page is borrowed, so attempts that find no free page count as refreshes
    // too.
    s_s32RefreshesSinceLastRequest.fetch_add(1);
    U32 *pu32Page = s_pPages->pfGet();
    if (pu32Page == nullptr) {
        // Nothing else would bring this frame back: a view change drawn into
        // no page would stay unseen until some later request.
        if (s_bUpdateTimerArmed == FALSE) {
            s_vArmPacingTimer(FRAME_PERIOD_MS);
        }
        return;
    }
    BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
    pBitmap->pBuffer = pu32Page;
    // Both flags are cleared before any drawing, so a flag seen from here on was raised during
    // this frame. Clearing them later could wipe out a change that arrived while the frame was
    // being drawn.
    s_bViewChanged.store(FALSE);
    s_bViewUpdateCancelled.store(FALSE);
    s_windowSpec.currentLayer = static_cast<LAYER_ID>(s_currentLayer.load());
    s_windowSpec.activeWindow = static_cast<SPLIT_WINDOW_TYPE>(s_activeWindow.load());

    LAYER_ITEM *pView = s_pFindShownView(s_windowSpec.currentLayer);
    if (pView == nullptr) {
        s_vStepOnFromMissingView(s_windowSpec.currentLayer);
        pView = s_pFindShownView(s_windowSpec.currentLayer);
    }
    // Without a view there is no record to start after, so the overlays are searched from the head
    // of the list, on top of the plain background.
    LAYER_ITEM *pOverlays = s_playerHeadPointer;
    if (pView != nullptr) {
        pOverlays = s_pDrawView(pBitmap, pView);
    } else {
        G_BMP_vSet(pBitmap, s_colorOf(COLOR_NO_VIEW));
    }
    s_vDrawOverlays(pBitmap, pOverlays);
    // The page leaves this task in exactly one of two ways, handed back or shown. The header is
    // separate from the page and is freed in both cases.
    if (s_bViewUpdateCancelled.load() != FALSE) {
        s_pPages->pfFree(pu32Page);
    } else {
        s_pPages->pfShow(pBitmap);
        if (pView != nullptr) {
            // A cancelled frame does not reach this point, so a view is not marked as drawn whole
            // unless the user could see it.
            s_vNoteShown(pView->layer, s_windowSpec.bExpedited);
        }
    }
    G_BUFFERS_vFreeFullScreenBitmapHeader(pBitmap);
}

void T_VIEW_vInit(void)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), NO_VIEW_PRIORITY, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    // The subscription follows the creation of the key above it, and the same order is used for
    // "CVAS".
    s_vSubscribe(FCID("CVEW"));
    s_currentLayer.store(NO_VIEW_PRIORITY);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), SPLIT_RIGHT_WINDOW, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    s_vSubscribe(FCID("CVAS"));
    s_activeWindow.store(SPLIT_RIGHT_WINDOW);
    s_vSubscribe(FCID("SDBO"));
    // Publishes the view task's mailbox number for others to look up. A result other than FALSE is
    // taken to mean that the key was already there, and a second owner is fatal.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the View Task Maibox");
    }
    if (pUpdateTimer == nullptr) {
        pUpdateTimer = L_TIMER_Allocate();
    }
}

void T_VIEW_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_NEW_DATA:
        T_VIEW_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        T_VIEW_vHandleFactoryReset();
        break;
    case CMD_ID_REGISTER_LAYER: {
        auto *pReg = reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg);
        // The record is built from copies of the message fields, so it does not depend on the
        // message, which is given up below. The flag reports whether the record was kept.
        pReg->flag = T_VIEW_bInsertLayer(s_pNewRecord(pReg));
        break;
    }
    case CMD_ID_UNREGISTER_LAYER: {
        auto *pUnreg = reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg);
        pUnreg->flag = T_VIEW_bRemoveLayer(pUnreg->layer, pUnreg->eLocation);
        break;
    }
    case CMD_ID_RUN_SYSTEM:
        T_VIEW_vHandleRunSystem();
        break;
    case CMD_ID_SET_VIEW:
        T_VIEW_vSetBackgroundLayer(static_cast<LAYER_ID>(reinterpret_cast<MSG_LAYER_FROM_HOT *>(pMsg)->layer));
        break;
    default:
        break;
    }
    // Done for all commands, unknown ones included. Handlers must not free the message or keep a
    // pointer to it.
    H_MEMORY_vDumpMail(pMsg);
}

void T_VIEW_vHandleSemaphore(SEMA sema)
{
    const U32 u32Now = s_pPages->pfNow();
    if (sema == SEMA_MBOX_VIEW) {
        // Empties the mailbox on one wake-up, so that messages do not remain behind if several
        // were sent for the same signal.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_VIEW); pMsg != nullptr; pMsg = L_MBOX_Receive(M_VIEW)) {
            T_VIEW_vHandleMessage(pMsg);
        }
    } else if (sema == SEMA_TIMER_SIM_MSG) {
        T_VIEW_vHandleSimTimer();
    } else if (sema == SEMA_TIMER_VIEW_UPDATE) {
        // The timer has fired by itself, so the flag is cleared before drawing.
        // T_VIEW_vHandleRefreshDisplay then can arm it again if no page is free.
        s_bUpdateTimerArmed = FALSE;
        L_SEMA_SetPending(SEMA_VIEW_UPDATE);
        LastUpdateTime = u32Now;
        T_VIEW_vHandleRefreshDisplay();
    } else if (sema == SEMA_VIEW_UPDATE) {
        S32 s32Requested = EVU_REQUESTED;
        // Claims a waiting request in one step. If none is waiting, the signal was an ordinary
        // update and takes the paced path below.
        if (s_eExpeditedViewUpdateState.compare_exchange_strong(s32Requested, EVU_IN_PROGRESS)) {
            LastUpdateTime = u32Now;
            // The expedited frame also covers the ordinary update that was waiting, so its timer
            // would only cause a needless second frame.
            s_vStopPacingTimer();
            // The first frame of a view after the start-up screens is drawn at once as well, but
            // without the expedited flag, so that its pictures are built.
            s_windowSpec.bExpedited = s_bFirstFrameAfterStartUp(s_currentLayer.load()) ? FALSE : TRUE;
            T_VIEW_vHandleRefreshDisplay();
            s_windowSpec.bExpedited = FALSE;
            S32 s32InProgress = EVU_IN_PROGRESS;
            const U16 normal = s_priorityNormal.load();
            // Fails if a new request arrived during the drawing. The state then stays
            // EVU_REQUESTED and the priority stays raised until that next frame is finished.
            if (s_eExpeditedViewUpdateState.compare_exchange_strong(s32InProgress, EVU_DONE) &&
                normal != PRIORITY_UNKNOWN) {
                L_TASK_SetPriority(VIEWTASK, normal);
            }
        } else if (s_bUpdateTimerArmed == FALSE) {
            // Unsigned subtraction stays right when the millisecond clock wraps round. If 30 ms
            // have passed, the timer is armed for the remaining 70; after 100 ms or more the frame
            // is drawn directly.
            const U32 u32Elapsed = u32Now - LastUpdateTime;
            if (u32Elapsed < FRAME_PERIOD_MS) {
                s_vArmPacingTimer(FRAME_PERIOD_MS - u32Elapsed);
            } else {
                LastUpdateTime = u32Now;
                T_VIEW_vHandleRefreshDisplay();
            }
        }
    }
}

// Returns the task to its state before T_VIEW_vInit. Records are freed without unregistering their
// menu entries. The timers are stopped but stay allocated for reuse, and the page functions and
// the picture request counter are kept.
void T_VIEW_vReset(void)
{
    L_MUTEX_LockWait(RES_VIEW_LIST);
    while (s_playerHeadPointer != nullptr) {
        LAYER_ITEM *pMain = s_playerHeadPointer;
        s_playerHeadPointer = pMain->next;
        for (LAYER_ITEM *p = pMain; p != nullptr;) {
            // The link must be read before the record is freed. Panes hang on pSplit alone, and
            // their next pointers repeat that of the main record, so following only pSplit frees
            // every record once.
            LAYER_ITEM *pNext = p->pSplit;
            H_MEMORY_vFree(p);
            p = pNext;
        }
    }
    L_MUTEX_Unlock(RES_VIEW_LIST);
    s_vStopPacingTimer();
    if (s_bSimTimerRunning != FALSE) {
        L_TIMER_Stop(s_pSimMessageTimer);
        s_bSimTimerRunning = FALSE;
    }
    s_windowSpec = WINDOW_SPECIFICATION{};
    s_currentLayer.store(NO_VIEW_PRIORITY);
    s_activeWindow.store(SPLIT_RIGHT_WINDOW);
    s_eExpeditedViewUpdateState.store(EVU_DONE);
    s_bViewUpdateCancelled.store(FALSE);
    s_bViewChanged.store(FALSE);
    s_s32RefreshesSinceLastRequest.store(0);
    s_priorityNormal.store(PRIORITY_UNKNOWN);
    s_priorityHigh.store(PRIORITY_UNKNOWN);
    LastUpdateTime = 0;
    s_eDataBoxOption = 0;
    s_state.store(STATE_STARTUP);
    s_bSimPlaybackMsgEnabled = TRUE;
    s_bDisplaySimMessage.store(FALSE);
    u32Counter = 0;
    s_bRunSystemSeen = FALSE;
    s_bSuperUser = FALSE;
    s_bStartUpScreenShown = FALSE;
    s_viewsDrawnWhole.reset();
}

void T_VIEW_vMain(void)
{
    L_TASK_LOG_ENTRY();
    // The keys, subscriptions and pacing timer must exist before the first semaphore is handled.
    T_VIEW_vInit();
    // The zero at the end closes the list.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_VIEW, SEMA_TIMER_SIM_MSG, SEMA_TIMER_VIEW_UPDATE, SEMA_VIEW_UPDATE,
                                       0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        // Results of zero or below name no semaphore, so the task just waits again.
        if (s32Sema > 0) {
            T_VIEW_vHandleSemaphore(s32Sema);
        }
    }
}
