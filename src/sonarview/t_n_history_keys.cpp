// The keys of the sonar views, on the history task: the sonar cursor (which
// freezes the pictures), the ice zoom pan, the ice flasher's depth cursor and
// zoom, the DI enhance dialog, the zoom keys and the frequency key.
#include <algorithm>

#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "log_me.h"
#include "t_menu.h"
#include "t_n_history_internal.h"
#include "u_convert.h"
#include "u_keyboard.h"
#include "lang_text.h"
#include "u_menu.h"

// Writes in this file whose result is cast away ((void)): settings edited with the keys, at P_NORMAL: only a
// test-mode owner outranks them, and its value is meant to stand.

namespace {

constexpr U32 KEY_EXIT = KEYBIT_EXIT;
constexpr U32 KEY_CURSOR = KEYBIT_CURSOR;
// All of the low sixteen bits except 0x10. The DI enhance dialog registers this mask in one call
// and KEY_CURSOR in a second one, so closing it has to release both.
constexpr U32 KEYS_DIALOG = 0xFFEF;

// TRUE from T_N_HISTORY_vShowCursor until s_vExit reaches its last branch. While it is set,
// s_vCursorKey sends the arrows of the ice zoom views to the sonar cursor instead of panning the
// zoom.
BOOLEAN s_bShowCursor = FALSE;

} // namespace

// The flasher's key state, read (and the cursor moved) by its renderer.

namespace {

// Indexed by the dialog's item number, which counts from 1, so entry 0 is a filler. The order must
// match the rows of bDiEnhanceLimits, or a setting would be stepped within another one's limits.
constexpr FOURCHARID s_fcidDiEnhanceId[4] = {0, FCID("SDSS"), FCID("SDSN"), FCID("SDSL")};

void s_vGood() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }
void s_vClick(BOOLEAN bGood) { bGood != FALSE ? s_vGood() : s_vBad(); }
void s_vFlasherZoomStep(U32 u32Value); // in (not 0) or out, with its key click; below

// One entry of a view list. The view is a plain int so that the lists below can be written with
// bare view numbers.
struct VIEW_PANE {
    int eView;
    SPLIT_WINDOW_TYPE ePane; // SPLIT_FULL_WINDOW for any pane
};

// Says whether a view and pane match an entry of the list. An entry with SPLIT_FULL_WINDOW is a
// wildcard: {21, A} matches view 21 in whatever pane, while {30, L} matches view 30 only when the
// left pane is the current one.
BOOLEAN s_bIn(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, std::initializer_list<VIEW_PANE> list)
{
    for (const VIEW_PANE &vp : list) {
        if (vp.eView == static_cast<int>(eView) && (vp.ePane == SPLIT_FULL_WINDOW || vp.ePane == eSplit)) {
            return TRUE;
        }
    }
    return FALSE;
}

constexpr SPLIT_WINDOW_TYPE L = SPLIT_LEFT_WINDOW;
constexpr SPLIT_WINDOW_TYPE R = SPLIT_RIGHT_WINDOW;
constexpr SPLIT_WINDOW_TYPE A = SPLIT_FULL_WINDOW;

// The views whose zoom keys step "SSS2". This list differs on purpose of use from
// s_bIs2DCheckKeyView, which serves the frequency key: 33 and 66 are only here, 32, 62 and 64 only
// there, and view 60 counts here for its right pane alone. A new 2-D view has to be considered for
// both lists.
BOOLEAN s_bIs2DZoomKeyView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{21, A}, {63, A}, {33, A}, {66, A}, {22, A}, {65, A}, {30, L}, {51, L}, {69, L}, {43, L},
                        {29, L}, {26, L}, {60, R}});
}
BOOLEAN s_bIs2DCheckKeyView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{21, A}, {63, A}, {32, A}, {64, A}, {22, A}, {65, A}, {62, A}, {60, A}, {61, A}, {30, L},
                        {68, L}, {51, L}, {69, L}, {43, L}, {29, L}, {26, L}});
}
// Together with s_bIsDownImageView this splits the combined views by pane: in views 39 and 40 the
// left pane is handled here and the right pane there. Callers ask this function first.
BOOLEAN s_bIsSideImageView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{24, A}, {36, A}, {39, L}, {40, L}, {41, R}});
}
BOOLEAN s_bIsDownImageView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    return s_bIn(v, s, {{23, A}, {53, R}, {26, R}, {39, R}, {40, R}, {41, R}, {59, L}});
}
BOOLEAN s_bIsFlasherView(LAYER_ID v, SPLIT_WINDOW_TYPE s)
{
    // The pane counts as a flasher only while the ice flasher is switched on; with it off, the
    // same view numbers fall through to the callers' later choices.
    return g_tHistInfo.s_bFlasherICEOn != FALSE && s_bIn(v, s, {{62, A}, {60, L}, {68, L}, {61, L}}) != FALSE ? TRUE
                                                                                                              : FALSE;
}

// Steps a stored value by one within its limits; the key is written only
// when it could be read.
void s_vStepKey(FOURCHARID fcid, S32 s32Step, S32 s32Min, S32 s32Max)
{
    S32 s32Value = 0;
    if (H_DATABASE_bFetchS32(fcid, &s32Value, nullptr, nullptr) == FALSE) {
        s_vBad();
        return;
    }
    // A step that would leave the limits is refused rather than clamped: with limits 1 to 20, a
    // stored 20 stepped up gives 21, so nothing is written and the bad click sounds. Both limits
    // themselves can be reached.
    const S32 s32New = s32Value + s32Step;
    if (s32New < s32Min || s32New > s32Max) {
        s_vBad();
        return;
    }
    (void)H_DATABASE_bUpdateValueS32(fcid, s32New, P_NORMAL);
    s_vGood();
}

// Takes the flasher's cursor off and forgets a held key; FALSE when the
// flasher cursor was not on.
bool s_bEndFlasherCursor()
{
    // The lock covers the state change alone. Stopping the timer and releasing EXIT are left to
    // s_vExit, which does them after this function has returned and the lock is free.
    std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
    T_N_HISTORY_FLASHER_KEYS &k = g_tHistFlasher;
    if (k.s_bFlasherCurorOn == FALSE || g_tHistInfo.s_bFlasherICEOn == FALSE) {
        return false;
    }
    k.s_bFlasherCurorOn = FALSE;
    k.s_bShowCursorData = FALSE;
    k.s_u8cursor_counter = 0;
    k.s_u8FlasherCursorPressed = 0;
    return true;
}

// One press of EXIT closes one thing, in this order: the DI enhance dialog, the flasher's cursor,
// then the sonar cursor. The order matters because these can be open together, and the dialog also
// takes the arrow keys first in s_vCursorKey.
void s_vExit()
{
    if (g_tHistTask.s_bDiEnhanceDialogActive != FALSE) {
        T_N_HISTORY_vDestroyDiEnhanceDialog();
    } else if (s_bEndFlasherCursor()) {
        log_me("[%d]%s: reset s_u8cursor_counter and s_u8FlasherCursorPressed", __LINE__, "vHandleKeys");
        // A readout timer still running belongs to the cursor just taken off, so it is stopped
        // before it can expire for it. The EXIT registration released next is the one
        // s_vFlasherCursor made when it switched the cursor on.
        if (L_TIMER_GetRemaining(T_N_HISTORY_pCursorDataTimer()) != 0) {
            L_TIMER_Stop(T_N_HISTORY_pCursorDataTimer());
        }
        (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_EXIT);
    } else {
        // This call returns at once when the sonar cursor is not active, but the flag below is
        // cleared in either case, which gives the arrows back to the ice zoom pan.
        vMakeCursorInactive();
        s_bShowCursor = FALSE;
        g_tHistAtomic.bForceResample = TRUE;
    }
    s_vGood();
}

void s_vDialogCursor(CURSOR_POSITION eDir)
{
    switch (eDir) {
    case CURSOR_NORTH:
        // The active item stays within 1 to 3 and does not wrap: north at item 1 and south at item
        // 3 give the bad click.
        if (g_tHistTask.s_s32DiActiveDialogItem > 1) {
            --g_tHistTask.s_s32DiActiveDialogItem;
            s_vGood();
        } else {
            s_vBad();
        }
        break;
    case CURSOR_SOUTH:
        if (g_tHistTask.s_s32DiActiveDialogItem <= 2) {
            ++g_tHistTask.s_s32DiActiveDialogItem;
            s_vGood();
        } else {
            s_vBad();
        }
        break;
    case CURSOR_EAST: case CURSOR_WEST: {
        S32 s32Min = 0, s32Max = 0;
        // The clamp keeps the index inside s_fcidDiEnhanceId and also guarantees that
        // bDiEnhanceLimits succeeds, which is why its result can be ignored and the zero limits
        // above are always replaced.
        const S32 s32Item = std::clamp<S32>(g_tHistTask.s_s32DiActiveDialogItem, 1, 3);
        (void)bDiEnhanceLimits(s32Item, &s32Min, &s32Max);
        s_vStepKey(s_fcidDiEnhanceId[s32Item], eDir == CURSOR_EAST ? 1 : -1, s32Min, s32Max);
        break;
    }
    // Key releases and diagonal directions change nothing and make no sound.
    default:
        break;
    }
}

// The flasher's state changes under its lock; the clicks, the key
// registration and the readout timer follow outside it.
void s_vFlasherCursor(const MSG_KEY_CHANGE *pMsg)
{
    const CURSOR_POSITION eDir = pMsg->cursor;
    // A unique_lock, not a lock_guard, so that the branches can let go before they click, register
    // keys or handle the timer, and the release branch can take it again. A branch that does not
    // unlock lets go on return.
    std::unique_lock<std::mutex> lock(g_tHistFlasherLock);
    T_N_HISTORY_FLASHER_KEYS &k = g_tHistFlasher;
    // The first south press only switches the cursor on; the position is not moved until the next
    // one. EXIT is registered at this moment so that s_vExit can switch the cursor off again, and
    // every path that ends the cursor must give that registration back.
    if (eDir == CURSOR_SOUTH && k.s_bFlasherCurorOn == FALSE) {
        k.s_bFlasherCurorOn = TRUE;
        k.s_u8FlasherCursorPressed = 5;
        lock.unlock();
        (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
        s_vGood();
    } else if (eDir == CURSOR_NORTH && k.s_bFlasherCurorOn == FALSE) {
    } else if (eDir == CURSOR_NORTH || eDir == CURSOR_SOUTH) {
        // North moves while the position is above 1 and south while it is at most 1021, so steps
        // end at 1 and at 1022. The 0 set by T_N_HISTORY_vResetFlasherState is left by the first
        // step south and cannot be reached again with the keys.
        const bool bOk = eDir == CURSOR_NORTH ? k.s_u16FlasherCursorPos > 1 : k.s_u16FlasherCursorPos <= 1021;
        if (bOk) {
            k.s_u16FlasherCursorPos = static_cast<U16>(eDir == CURSOR_NORTH ? k.s_u16FlasherCursorPos - 1
                                                                            : k.s_u16FlasherCursorPos + 1);
            // The held direction, 1 for north and 5 for south; zero means that no key is held. The
            // counter below adds up the moves made until the release clears it.
            k.s_u8FlasherCursorPressed = eDir == CURSOR_NORTH ? 1 : 5;
            ++k.s_u8cursor_counter;
        }
        lock.unlock();
        s_vClick(bOk ? TRUE : FALSE);
    } else if (eDir == CURSOR_EAST || eDir == CURSOR_WEST) {
        // East and west move the zoom position, west up to 10 and east down to 0, and need the
        // flasher zoom to be on. After a reset the position is 10, so only east can move it at
        // first.
        const bool bOk = pMsg->state == KEY_DOWN && k.s_bFlasherZoomOn != FALSE &&
                         (eDir == CURSOR_WEST ? k.s_u8FlasherZoomPos < 10 : k.s_u8FlasherZoomPos > 0);
        if (bOk) {
            k.s_u8FlasherZoomPos = static_cast<U8>(eDir == CURSOR_WEST ? k.s_u8FlasherZoomPos + 1
                                                                       : k.s_u8FlasherZoomPos - 1);
        }
        lock.unlock();
        s_vClick(bOk ? TRUE : FALSE);
    } else if (eDir == CURSOR_UP) {
        // On release, both facts are copied and the state is cleared under one hold of the lock,
        // so the decisions below work on a consistent picture after it is released. A release
        // without a held key starts no timer.
        const bool bWasHeld = k.s_u8FlasherCursorPressed != 0;
        // More than ten moves since the last release count as a long hold: ten moves do not,
        // eleven do. It earns one more good click at the end.
        const bool bLongHold = k.s_u8cursor_counter > 10;
        k.s_u8cursor_counter = 0;
        k.s_u8FlasherCursorPressed = 0;
        lock.unlock();
        if (bWasHeld) {
            if (bLongHold) {
                s_vGood();
            }
            TIMER_INFO *pTimer = T_N_HISTORY_pCursorDataTimer();
            // A release while the readout timer is still running gives it its full 5000 again;
            // otherwise the timer is started and the readout is switched on.
            if (L_TIMER_GetRemaining(pTimer) != 0) {
                L_TIMER_Stop(pTimer);
                L_TIMER_Start(pTimer, 5000, 0, SEMA_TIMER_FLASHER_CURSOR_ON);
                log_me("[%d]: t_n_history - restart show cursor timer\n", __LINE__);
            } else {
                L_TIMER_Start(pTimer, 5000, 0, SEMA_TIMER_FLASHER_CURSOR_ON);
                // The lock is taken again just for the flag, because the timer and log calls
                // around it are kept outside.
                lock.lock();
                k.s_bShowCursorData = TRUE;
                lock.unlock();
                log_me("[%d]: t_n_history - start show cursor timer\n", __LINE__);
            }
        }
    } else {
        lock.unlock();
        s_vBad();
    }
}

// Moves the ice zoom window up or down with vSetupZoomRange, holding RES_S_INFO while the range is
// changed. North and south both end bottom tracking first, even when the step itself is then
// refused; T_N_HISTORY_vResetBottomZoom turns tracking on again.
void s_vPanIceZoom(CURSOR_POSITION eDir)
{
    const SONAR_WINDOW &w0 = g_tHistInfo.SonarViewInfo.Window[0];
    const SONAR_WINDOW &w1 = g_tHistInfo.SonarViewInfo.Window[1];
    if (eDir == CURSOR_NORTH) {
        g_tHistInfo.s_bTrackBottomZoom = FALSE;
        // An upper limit of 0 is the surface end of the range, so there is nothing further up to
        // pan to.
        if (w1.u32UpperDigits != 0) {
            L_MUTEX_LockWait(RES_S_INFO);
            vSetupZoomRange(TRUE, -1);
            L_MUTEX_Unlock(RES_S_INFO);
            s_vGood();
        } else {
            s_vBad();
        }
    } else if (eDir == CURSOR_SOUTH) {
        g_tHistInfo.s_bTrackBottomZoom = FALSE;
        // The depth is converted to the displayed unit because it is compared with the windows'
        // digits, which are in that unit.
        const double dDepth =
            dConvertFromInternal(g_tHistInfo.s_fCurrentDepth, D_DEPTH, g_tHistInfo.SonarViewInfo.unitsDepth);
        // The zoom may go down to a quarter beyond the greater of the depth and window 0's lower
        // limit. With a depth of 43.7 and a lower limit of 60, the depth is cut to 43, 60 wins and
        // the limit is 75: a zoom window ending at 75 may still step down, one ending at 76 may
        // not.
        const U32 u32Limit =
            static_cast<U32>(static_cast<double>(std::max<U32>(static_cast<U32>(dDepth), w0.u32LowerDigits)) * 1.25);
        if (u32Limit >= w1.u32LowerDigits) {
            L_MUTEX_LockWait(RES_S_INFO);
            vSetupZoomRange(TRUE, 1);
            L_MUTEX_Unlock(RES_S_INFO);
            s_vGood();
        } else {
            s_vBad();
        }
    } else if (eDir != CURSOR_UP) {
        // Only directions other than north, south and release get here; a release stays silent.
        s_vBad();
    }
}

void s_vSonarCursor(const MSG_KEY_CHANGE *pMsg)
{
    // The press that finds the cursor inactive only activates it. Moving starts with the next key
    // event.
    if (g_tHistAtomic.s_bCursorActive == FALSE) {
        T_N_HISTORY_vSetCursorActive();
        return;
    }
    const S32 s32Step = s32CursorStep(pMsg->count);
    const CURSOR_POSITION d = pMsg->cursor;
    // The renderer may set another window meanwhile: this move keeps to the
    // one it started in.
    const T_N_HISTORY_CURSOR cursor = T_N_HISTORY_tCursor();
    const WINDOW_LOCATION &w = cursor.CursorWindow;
    POINT pt = cursor.s_CurrentCursorPosition;
    // The vertical coordinate grows upwards here, so north adds to it. The clamp further down
    // relies on the same sense, with the clip bottom as the lower bound.
    if (d == CURSOR_NORTH || d == CURSOR_NORTH_EAST || d == CURSOR_NORTH_WEST) {
        pt.y += s32Step;
    } else if (d == CURSOR_SOUTH_EAST || d == CURSOR_SOUTH || d == CURSOR_SOUTH_WEST) {
        pt.y -= s32Step;
    }
    const bool bRight = d == CURSOR_NORTH_EAST || d == CURSOR_EAST || d == CURSOR_SOUTH_EAST;
    const bool bLeft = d == CURSOR_SOUTH_WEST || d == CURSOR_WEST || d == CURSOR_NORTH_WEST;
    if (bRight || bLeft) {
        pt.x += bRight ? s32Step : -s32Step;
        const LAYER_ID eView = g_tHistInfo.CurrentView;
        // The gap is the four columns left of the edge at 800 less the unzoomed width. With a
        // width of 300 the edge is 500, so a cursor moving right to 498 is put on 500.
        if (bRight && (eView == SONAR_ZOOM_VIEW_PRIORITY || eView == SONAR_ZOOM_ICE_VIEW_PRIORITY)) {
            const S32 s32Edge = 800 - static_cast<S32>(g_tHistInfo.s_u32UnZoomedWidth);
            pt.x = s32SkipGap(pt.x, s32Edge - 4, s32Edge, TRUE);
        }
        if (eView == SONAR_DUAL_BEAM_VIEW_PRIORITY || eView == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY) {
            // The gap between the two beams' panes depends on whether the data boxes are on: 477
            // to 481 with them, 397 to 401 without. Moving left onto 399 without the boxes ends on
            // 397, moving right onto it ends on 401.
            const bool bDocked = g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON;
            pt.x = s32SkipGap(pt.x, bDocked ? 477 : 397, bDocked ? 481 : 401, bRight ? TRUE : FALSE);
        }
    }
    // std::clamp needs an upper bound that is not below the lower one. The inner std::max ensures
    // that, so a window whose right edge lies left of its left edge puts the cursor on the left
    // edge; the line below does the same for the height.
    pt.x = std::clamp<S32>(pt.x, w.s32ClipLeft, std::max(w.s32ClipLeft, w.s32ClipRight));
    pt.y = std::clamp<S32>(pt.y, w.s32ClipBottom, std::max(w.s32ClipBottom, w.s32ClipTop));
    T_N_HISTORY_vSetCursorPosition(pt);
    // The view is read afresh after the move, and the cursor's data are updated only if the
    // current view and pane still take a cursor. The gap rules above used the view stored before
    // this point.
    g_tHistInfo.CurrentView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    if (T_N_HISTORY_bIsMyCursorView(g_tHistInfo.CurrentView, eSplit) != FALSE) {
        if (bVerticalScrollingWindow(g_tHistInfo.CurrentView, eSplit) != FALSE) {
            vUpdateSonarCursorPositionVerticalScroll();
        } else {
            vUpdateSonarCursorPositionHorizScroll(w.s32ClipRight);
        }
    }
    // Only the first event of a press clicks; the repeats of a held key move silently.
    if (pMsg->count <= 1) {
        s_vGood();
    }
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Chooses who gets the arrows, first match first: the open DI enhance dialog, the flasher pane,
// the ice zoom pan, then the sonar cursor. The pan needs the ice flasher on, no cursor requested
// through s_bShowCursor and no bottom lock; when one of these fails, the same key drives the sonar
// cursor.
void s_vCursorKey(const MSG_KEY_CHANGE *pMsg)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    if (g_tHistTask.s_bDiEnhanceDialogActive != FALSE) {
        s_vDialogCursor(pMsg->cursor);
    } else if (g_tHistInfo.s_bFlasherICEOn != FALSE && s_bIsFlasherView(eView, eSplit) != FALSE) {
        s_vFlasherCursor(pMsg);
    } else if (g_tHistInfo.s_bFlasherICEOn != FALSE && s_bShowCursor == FALSE &&
               g_tHistInfo.SonarViewInfo.bBottomLockZoom == FALSE &&
               (eView == 32 || eView == 64 || (eView == 61 && eSplit == SPLIT_RIGHT_WINDOW))) {
        s_vPanIceZoom(pMsg->cursor);
    } else {
        s_vSonarCursor(pMsg);
    }
}

// Finds the setting the zoom keys step in the current pane; the first match wins, so the order of
// the tests is part of the behaviour. In the side and down image views an active sonar cursor
// turns the keys from the -10 to 20 setting to the 0 to 3 one.
void s_vZoomKey(BOOLEAN bIn)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    const S32 s32Step = bIn != FALSE ? 1 : -1;
    if (s_bIs2DZoomKeyView(eView, eSplit) != FALSE) {
        s_vStepKey(FCID("SSS2"), s32Step, 1, 20);
    } else if (s_bIsSideImageView(eView, eSplit) != FALSE) {
        g_tHistAtomic.s_bCursorActive != FALSE ? s_vStepKey(FCID("ISIZ"), s32Step, 0, 3)
                                               : s_vStepKey(FCID("SSSS"), s32Step, -10, 20);
    } else if (s_bIsDownImageView(eView, eSplit) != FALSE) {
        g_tHistAtomic.s_bCursorActive != FALSE ? s_vStepKey(FCID("IDIZ"), s32Step, 0, 3)
                                               : s_vStepKey(FCID("SDSS"), s32Step, -10, 20);
    } else if (g_tHistInfo.SonarViewInfo.bBottomLockZoom != FALSE) {
        // This test stands before the flasher's, so with bottom lock on the flasher views refuse
        // the zoom keys as well.
        s_vBad();
    } else if (s_bIsFlasherView(eView, eSplit) != FALSE) {
        s_vFlasherZoomStep(bIn != FALSE ? 1 : 0); // every flasher view, 68 too
    } else {
        s_vStepKey(FCID("SSZL"), s32Step, 0, 3);
    }
}

// Returns the entry after the given one, going from the last back to the first: with SSF4 and
// SSF5, SSF5 gives SSF4. A value that is not in the cycle comes back unchanged, so the caller then
// writes what was already stored.
FOURCHARID s_fcidNextImaging(FOURCHARID fcid, std::initializer_list<FOURCHARID> cycle)
{
    const auto *it = std::find(cycle.begin(), cycle.end(), fcid);
    if (it == cycle.end()) {
        return fcid;
    }
    ++it;
    return it == cycle.end() ? *cycle.begin() : *it;
}

void s_vFrequency2D(U32 u32Id)
{
    // The click can come first because every branch below ends in a write; no transducer is
    // refused here, though the next value may equal the old one.
    s_vGood();
    BOOLEAN bDodid = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCFE"), &bDodid, nullptr, nullptr);
    U32 u32 = 0;
    // Which setting the key cycles depends on the transducer. These ids step "SICA" through 0, 1,
    // 2 and back to 0. Id 27 does so only while "SCFE" is off; with it on, the key steps "SICR"
    // through 0 to 6 instead. Id 32 is not in either range and goes on to the later branches.
    if ((u32Id >= 28 && u32Id <= 31) || (u32Id >= 33 && u32Id <= 37) || (u32Id == 27 && bDodid == FALSE)) {
        (void)H_DATABASE_bFetchU32(FCID("SICA"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SICA"), u32 >= 2 ? 0 : u32 + 1, P_NORMAL);
    } else if (u32Id == 27) {
        (void)H_DATABASE_bFetchU32(FCID("SICR"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SICR"), u32 >= 6 ? 0 : u32 + 1, P_NORMAL);
    } else if (bDodid != FALSE) {
        (void)H_DATABASE_bFetchU32(FCID("SCFT"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SCFT"), u32NextDodidType(u32Id, u32), P_NORMAL);
    } else {
        (void)H_DATABASE_bFetchU32(FCID("SSSV"), &u32, nullptr, nullptr);
        (void)H_DATABASE_bUpdateValueU32(FCID("SSSV"), u32NextBeamSelect(u32Id, u32, T_N_HISTORY_u32SupportedBeams()),
                                         P_NORMAL);
    }
}

void s_vFrequencySI(U32 u32Id)
{
    U32 u32 = FCID("SSF4");
    (void)H_DATABASE_bFetchU32(FCID("SSIF"), &u32, nullptr, nullptr);
    FOURCHARID fcidNew = 0;
    if (u32Id == 10) {
        fcidNew = s_fcidNextImaging(u32, {FCID("SSF4"), FCID("SSF5")});
    } else if (u32Id == 33 || u32Id == 34) {
        fcidNew = s_fcidNextImaging(u32, {FCID("SSF4"), FCID("SSF1")});
    } else if (u32Id == 26 || u32Id == 31 || u32Id == 36 || u32Id == 37) {
        // SSF4 leads to SSF5, and from there SSF1 follows only if T_N_HISTORY_bZentaImagingCapable
        // agrees; otherwise the cycle closes at SSF4. Any other stored value is kept.
        fcidNew = u32 == FCID("SSF4")   ? FCID("SSF5")
                  : u32 == FCID("SSF5") ? (T_N_HISTORY_bZentaImagingCapable() != FALSE ? FCID("SSF1") : FCID("SSF4"))
                  : u32 == FCID("SSF1") ? FCID("SSF4")
                                        : u32;
    } else {
        // A transducer without a cycle gets the bad click and returns before the write, so the 0
        // in fcidNew never reaches the database.
        s_vBad();
        return;
    }
    s_vGood();
    (void)H_DATABASE_bUpdateValueU32(FCID("SSIF"), fcidNew, P_NORMAL);
}

void s_vFrequencyDI(U32 u32Id)
{
    U32 u32 = FCID("SSF4");
    // The key read here must be the one written at the end. Of the ids that have a cycle below,
    // only 10 and 34 are missing from this list, and those are the two written back to "SSIF"; the
    // rest read and write "SDIF". An id added to a cycle has to be added in both places. For 10
    // and 34 the setting is shared with the side image views.
    const bool bDi = u32Id == 36 || u32Id == 37 || u32Id == 26 || u32Id == 31 || u32Id == 15 || u32Id == 17 ||
                     u32Id == 18 || u32Id == 28 || u32Id == 30 || u32Id == 33 || u32Id == 35;
    (void)H_DATABASE_bFetchU32(bDi ? FCID("SDIF") : FCID("SSIF"), &u32, nullptr, nullptr);
    FOURCHARID fcidNew = 0;
    if (u32Id == 26 || u32Id == 28 || u32Id == 30 || u32Id == 31 || u32Id == 33 || u32Id == 35 || u32Id == 36 ||
        u32Id == 37) {
        // Unlike in s_vFrequencySI, a value outside the cycle is not kept: it falls back to SSF4.
        fcidNew = u32 == FCID("SSF4")   ? FCID("SSF5")
                  : u32 == FCID("SSF5") ? (T_N_HISTORY_bZentaImagingCapable() != FALSE ? FCID("SSF1") : FCID("SSF4"))
                                        : FCID("SSF4");
    } else if (u32Id == 10 || u32Id == 15 || u32Id == 17 || u32Id == 18) {
        fcidNew = u32 == FCID("SSF4") ? FCID("SSF5") : FCID("SSF4");
    } else if (u32Id == 34) {
        fcidNew = u32 == FCID("SSF4") ? FCID("SSF1") : FCID("SSF4");
    } else {
        s_vBad();
        return;
    }
    s_vGood();
    (void)H_DATABASE_bUpdateValueU32(u32Id == 10 || u32Id == 34 ? FCID("SSIF") : FCID("SDIF"), fcidNew, P_NORMAL);
}

// Routes the key by the current pane to the 2-D, side or down image cycle of the selected
// transducer. In a pane of none of these kinds it does nothing and makes no sound.
void s_vFrequencyKey()
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    U32 u32Id = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSTS"), &u32Id, nullptr, nullptr);
    if (s_bIs2DCheckKeyView(eView, eSplit) != FALSE) {
        s_vFrequency2D(u32Id);
    } else if (s_bIsSideImageView(eView, eSplit) != FALSE) {
        s_vFrequencySI(u32Id);
    } else if (s_bIsDownImageView(eView, eSplit) != FALSE) {
        s_vFrequencyDI(u32Id);
    }
}

} // namespace

// Counts 0 and 1 give 1, a count of 2 gives 4, 60 gives 120, and from 100 on the step stays at
// 200.
S32 s32CursorStep(U32 u32Count) { return u32Count <= 1 ? 1 : static_cast<S32>(std::min<U32>(2 * u32Count, 200)); }

S32 s32SkipGap(S32 s32X, S32 s32GapLeft, S32 s32GapRight, BOOLEAN bMovingRight)
{
    // The edges themselves are outside the gap: between 477 and 481, a cursor on 477 stays there,
    // while 479 becomes 481 going right and 477 going left.
    if (s32X > s32GapLeft && s32X < s32GapRight) {
        return bMovingRight != FALSE ? s32GapRight : s32GapLeft;
    }
    return s32X;
}

U32 u32NextDodidType(U32 u32Transducer, U32 u32Type)
{
    struct CYCLE { std::initializer_list<U32> ids; std::initializer_list<U32> types; };
    // Each row pairs transducers with their cycle, and an id appears in one row only. Transducer
    // 15 alternates between 13 and 17; a row with a single type, such as that of 19, gives this
    // type whatever is stored.
    static const CYCLE kCycles[] = {{{1, 2, 9, 10, 11, 17, 24, 26}, {12, 13, 16}},
                                    {{4, 5, 8, 18, 22, 25}, {11, 13, 15}},
                                    {{15}, {13, 17}},
                                    {{23}, {11, 12, 14}},
                                    {{19}, {11}},
                                    {{20}, {12}},
                                    {{21}, {13}}};
    for (const CYCLE &c : kCycles) {
        if (std::find(c.ids.begin(), c.ids.end(), u32Transducer) == c.ids.end()) {
            continue;
        }
        const auto *it = std::find(c.types.begin(), c.types.end(), u32Type);
        // A type that is not in the cycle and the last type both lead to the first one. The end
        // has to be tested before the increment, since an iterator already at the end must not be
        // moved on.
        if (it == c.types.end() || ++it == c.types.end()) {
            return *c.types.begin();
        }
        return *it;
    }
    return u32Type;
}

U32 u32NextBeamSelect(U32 u32Transducer, U32 u32Value, U32 u32SupportedBeams)
{
    static constexpr U32 kHigh[] = {1, 2, 9, 10, 11, 17, 24, 26};
    static constexpr U32 kLow[] = {4, 5, 8, 18, 22, 25};
    const bool bHigh = std::find(std::begin(kHigh), std::end(kHigh), u32Transducer) != std::end(kHigh);
    const bool bLow = std::find(std::begin(kLow), std::end(kLow), u32Transducer) != std::end(kLow);
    // The transducer's group must go with its own bit of the supported beams: 0x2 for the first
    // list, 0x4 for the second. Then the value runs 0, 1, 5 and back to 0, and any other stored
    // value also returns to 0. Without the bit the value stays as it is.
    if ((bHigh && (u32SupportedBeams & 0x2) != 0) || (bLow && (u32SupportedBeams & 0x4) != 0)) {
        return u32Value == 0 ? 1 : u32Value == 1 ? 5 : 0;
    }
    if (u32Transducer == 15 && (u32SupportedBeams & 0x8) != 0) {
        return u32Value == 1 ? 0 : 1;
    }
    return u32Value;
}

BOOLEAN bDiEnhanceLimits(S32 s32Item, S32 *ps32Min, S32 *ps32Max)
{
    // Minimum and maximum of items 1, 2 and 3, both included, in the order of s_fcidDiEnhanceId.
    static constexpr S32 kLimits[3][2] = {{-10, 20}, {1, 20}, {0, 3}};
    // For any other item the outputs are left untouched, so a caller must check the result or pass
    // an item known to be in range, as s_vDialogCursor does.
    if (s32Item < 1 || s32Item > 3) {
        return FALSE;
    }
    *ps32Min = kLimits[s32Item - 1][0];
    *ps32Max = kLimits[s32Item - 1][1];
    return TRUE;
}

void T_N_HISTORY_vHandleKeys(const MSG_KEY_CHANGE *pMessage)
{
    switch (pMessage->key) {
    case KEY_EXIT: s_vExit(); break;
    case KEY_CURSOR: s_vCursorKey(pMessage); break;
    case KEYBIT_ZOOM_IN: s_vZoomKey(TRUE); break;
    case KEYBIT_ZOOM_OUT: s_vZoomKey(FALSE); break;
    case KEYBIT_FREQUENCY: s_vFrequencyKey(); break;
    // Keys without a handler, which the wide mask of the dialog can bring, are dropped without a
    // click.
    default: break;
    }
}

void vMakeCursorInactive(void)
{
    // This guard also protects the keyboard registrations: without it, a call with no active
    // cursor would release an EXIT that the flasher cursor or the dialog holds.
    if (g_tHistAtomic.s_bCursorActive == FALSE) {
        return;
    }
    (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_EXIT);
    (void)U_MENU_bUnregisterHotMenuItem(DI_Zoom, KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    g_tHistAtomic.s_bCursorActive = FALSE;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
}

void vCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    // While the flasher's own cursor registration is in force, the view's is left alone.
    if (g_tHistTask.s_bFlasherCursorRegistered != FALSE) {
        return;
    }
    const BOOLEAN bMine = T_N_HISTORY_bIsMyCursorView(eView, eSplit);
    // The flag makes this act on a change only: repeated calls for the same kind of view neither
    // register the cursor key twice nor release it twice.
    if (bMine != FALSE && g_tHistTask.s_bCursorKeysRegistered == FALSE) {
        (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_8, REGISTER_VIEW);
        g_tHistTask.s_bCursorKeysRegistered = TRUE;
    } else if (bMine == FALSE && g_tHistTask.s_bCursorKeysRegistered != FALSE) {
        (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_CURSOR);
        g_tHistTask.s_bCursorKeysRegistered = FALSE;
    }
}

void T_N_HISTORY_vShowCursor(void)
{
    s_vGood();
    // Set before the cursor is activated, so that arrows in an ice zoom view go to the sonar
    // cursor and not to the pan. It outlasts this call and is cleared by EXIT.
    s_bShowCursor = TRUE;
    T_N_HISTORY_vSetCursorActive();
    T_MENU_vRemoveMenus();
    L_SEMA_Signal(SEMA_MBOX_HISTORY);
}

void T_N_HISTORY_vResetBottomZoom(void)
{
    s_vGood();
    // Undoes what a pan in s_vPanIceZoom did: the zoom window follows the bottom again.
    g_tHistInfo.s_bTrackBottomZoom = TRUE;
    T_MENU_vRemoveMenus();
}

void T_N_HISTORY_vCreateDiEnhanceDialog(void)
{
    s_vGood();
    // From here on s_vCursorKey and s_vExit turn to the dialog first. The flag also permits
    // T_N_HISTORY_vDestroyDiEnhanceDialog to release the two registrations made below, so it must
    // be set whenever they are made.
    g_tHistTask.s_bDiEnhanceDialogActive = TRUE;
    (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYS_DIALOG, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_HISTORY, KEY_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(T_N_HISTORY_vRenderDiEnhance, DI_ENHANCE_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
    T_MENU_vRemoveMenus();
}

// Closing a dialog that is not open releases nothing: the keyboard drops
// the task's first registration of each key, which without the dialog's is
// the view's cursor key (or the flasher's), and nothing would register it
// again while the task's flag says it holds it.
void T_N_HISTORY_vDestroyDiEnhanceDialog(void)
{
    if (g_tHistTask.s_bDiEnhanceDialogActive == FALSE) {
        return;
    }
    g_tHistTask.s_bDiEnhanceDialogActive = FALSE;
    (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEYS_DIALOG);
    (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_CURSOR);
    (void)U_VIEW_bUnRegisterLayer(DI_ENHANCE_LAYER);
}

// A flasher cursor that was on gives back its EXIT, as EXIT itself does.
void T_N_HISTORY_vResetFlasherState(void)
{
    // The old cursor state is copied under the lock and acted on after it, so the keyboard is not
    // called with the flasher's lock held and EXIT is released only if the flasher had registered
    // it.
    BOOLEAN bCursorWasOn = FALSE;
    {
        std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
        bCursorWasOn = g_tHistFlasher.s_bFlasherCurorOn;
        g_tHistFlasher.s_u16FlasherCursorPos = 0;
        g_tHistFlasher.s_bFlasherZoomOn = FALSE;
        g_tHistFlasher.s_bFlasherCurorOn = FALSE;
        g_tHistFlasher.s_bShowCursorData = FALSE;
        g_tHistFlasher.s_u8FlasherZoomPos = 10;
    }
    if (bCursorWasOn != FALSE) {
        (void)U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEY_EXIT);
    }
}

void T_N_HISTORY_vFlasherZoomSelect(U32 u32Value)
{
    // Values other than 1 and 2 change nothing. The zoom level and the zoom position keep their
    // values in either case.
    std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
    if (u32Value == 1) {
        g_tHistFlasher.s_bFlasherZoomOn = FALSE;
    } else if (u32Value == 2) {
        g_tHistFlasher.s_bFlasherZoomOn = TRUE;
    }
}

void T_N_HISTORY_vFlasherZoomStep(U32 u32Value)
{
    // The "Zoom Level" line ("CICZ") belongs to the flasher views 62, 60 and
    // 61 only; the zoom keys reach the flasher in view 68 too (see
    // s_vZoomKey).
    if (g_tHistInfo.s_bFlasherICEOn == FALSE || (g_tHistInfo.CurrentView != SONAR_FLASHER_ICE_PRIORITY &&
                                                 g_tHistInfo.CurrentView != SONAR_2D_PLUS_FLASHER_ICE_PRIORITY &&
                                                 g_tHistInfo.CurrentView != SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY)) {
        return;
    }
    s_vFlasherZoomStep(u32Value);
}

namespace {

void s_vFlasherZoomStep(U32 u32Value)
{
    // The outcome is kept in these flags so that the click sounds after the lock is released.
    bool bGood = false;
    bool bBad = false;
    {
        std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
        T_N_HISTORY_FLASHER_KEYS &k = g_tHistFlasher;
        // Zooming in switches the zoom on at level 0 and is refused when it is already on. Zooming
        // out lowers a level above 0 by one and switches the zoom off at level 0, so from level 2
        // it takes three steps out: to 1, to 0, then off.
        if (u32Value != 0) {
            if (k.s_bFlasherZoomOn == FALSE) {
                k.s_bFlasherZoomOn = TRUE;
                k.s_zoomFlasherLevel = 0;
                bGood = true;
            } else {
                bBad = true;
            }
        } else if (k.s_bFlasherZoomOn != FALSE) {
            if (k.s_zoomFlasherLevel > 0) {
                --k.s_zoomFlasherLevel;
                bGood = true;
            } else {
                k.s_bFlasherZoomOn = FALSE;
            }
        } else {
            bBad = true;
        }
    }
    if (bGood) {
        s_vGood();
    } else if (bBad) {
        s_vBad();
    }
}

} // namespace

// The flasher's zoom and depth cursor, read under its lock.
T_N_HISTORY_FLASHER_KEYS T_N_HISTORY_tFlasherKeys(void)
{
    // The returned copy is made before the guard lets go, so its fields belong together.
    std::lock_guard<std::mutex> lock(g_tHistFlasherLock);
    return g_tHistFlasher;
}

// Each of these getters takes its own copy, so the state can change between two calls. A caller
// that needs several fields to agree should take one copy with T_N_HISTORY_tFlasherKeys.
BOOLEAN T_N_HISTORY_bFlasherZoomOn(void) { return T_N_HISTORY_tFlasherKeys().s_bFlasherZoomOn; }
U16 T_N_HISTORY_u16FlasherCursorPos(void) { return T_N_HISTORY_tFlasherKeys().s_u16FlasherCursorPos; }
U8 T_N_HISTORY_u8FlasherZoomPos(void) { return T_N_HISTORY_tFlasherKeys().s_u8FlasherZoomPos; }
BOOLEAN T_N_HISTORY_bShowFlasherCursorData(void) { return T_N_HISTORY_tFlasherKeys().s_bShowCursorData; }
