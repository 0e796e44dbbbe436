// The view task's steps, for its body and for tests that drive it one event
// at a time with their own clock and display pages.
#pragma once

#include "t_view.h"

// Where frames go: the display pages by default.
typedef struct tag_VIEW_PAGES {
    U32 *(*pfGet)(void);              // borrow a free page, null when none
    void (*pfShow)(BITMAP *pBitmap);  // show a borrowed page
    void (*pfFree)(U32 *pu32Page);    // hand a page back unshown
    U32 (*pfNow)(void);               // millisecond clock
} VIEW_PAGES;

// Null restores the display pages and the system clock.
void T_VIEW_vUsePages(const VIEW_PAGES *pPages);

// Task start: keys, subscriptions, "TVUE", the pacing timer.
void T_VIEW_vInit(void);
// One message of M_VIEW; disposes of it.
void T_VIEW_vHandleMessage(GENERIC_MESSAGE *pMsg);
// One of the task's semaphores fired.
void T_VIEW_vHandleSemaphore(SEMA sema);
// Draws one frame now (pacing aside).
void T_VIEW_vHandleRefreshDisplay(void);
// TRUE while the one-shot pacing timer is armed.
BOOLEAN T_VIEW_bPacingTimerArmed(void);
// Empties the list and returns every state to its start (tests).
void T_VIEW_vReset(void);
