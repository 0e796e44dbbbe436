// The start-up task's state that its draw functions read. Written on the
// start-up task's thread; the view task reads single words of it while it
// draws, so each is an atomic (a torn or cached read would show a stale
// screen, never corrupt one).
#pragma once

#include <atomic>
#include <ctime>

#include "system_state.h"
#include "types.h"

typedef enum tag_DISCLAIMER {
    DISCLAIMER_INACTIVE = 0,
    DISCLAIMER_ACTIVE = 1,
    DISCLAIMER_FINISHED = 2,
} DISCLAIMER;

typedef struct tag_STARTUP_SHARED {
    std::atomic<SYSTEM_STATE> eState{STATE_NORMAL_RUN};      // the state the unit heads for
    std::atomic<BOOLEAN> bInMenu{FALSE};                     // the start-up menu is open
    std::atomic<S32> s32MenuLine{0};                         // its selected line, 0 to 2
    std::atomic<BOOLEAN> bInIceNote{FALSE};                  // the ice-mode note is shown
    std::atomic<DISCLAIMER> eDisclaimerState{DISCLAIMER_INACTIVE};
    std::atomic<BOOLEAN> bInAddCountdown{FALSE};             // the demonstration countdown runs
    std::atomic<int> nDemoModeCounter{0};                    // its seconds left
    std::atomic<BOOLEAN> bDisplayFullSplashScreen{TRUE};     // prompt and personal lines shown
    std::atomic<S32> s32TransducerConnectedTimer{3000};      // ms until the not-connected note goes
    std::atomic<std::time_t> tBurnInTimerStart{0};           // wall-clock second burn-in began, 0 none
    std::atomic<S32> eDataBoxOption{0};                      // copy of "SDBO"
    char personalString[253];                                // written before the splash redraw it signals
} STARTUP_SHARED;

extern STARTUP_SHARED g_sStartup;
