// The start-up task: brings the screen, storage and input tasks up one by
// one, decides the unit's operating state, waits on the start-up screen for
// the user or the time-out, publishes the state in "CCST" and releases every
// other task with CMD_ID_RUN_SYSTEM. Afterwards it runs the 2 s validity poll
// of the value database and the operating-time counter.
#pragma once

#include "g_types.h"
#include "h_keyboard.h"
#include "system_state.h"
#include "types.h"
#include "u_view.h"

// The task body (STARTTASK).
void T_STARTUP_vMain(void);
// Installs the start-up's hooks into the shell (shell_hooks.h); the task does
// it first thing.
void T_STARTUP_vInstallHooks(void);
// Ends the start-up; effective once. Called from the key handling, the
// time-out and a "CCST" written by another task.
void T_STARTUP_vStartSystem(void);
// The splash layer, put up and taken down around the store demonstration.
void T_STARTUP_vRegisterSplashScreen(void);
void T_STARTUP_vUnRegisterSplashScreen(void);

// ---- Start-up menus (t_startup_menus.cpp).

// The tabs, the Setup tab's language and sonar lines, the system-status view,
// the language check and, after a factory reset, the quick configuration.
// Once the menu task is up, during the initialisation.
void T_STARTUP_vRegisterMenus(void);
// Puts "SLNG" back into the unit's language region when it is not.
void T_STARTUP_vFixLanguage(void);
// The quick-configuration lines (and on an ice unit its time-zone lines).
void T_STARTUP_vStartQuickConfig(void);
void T_STARTUP_vAddIceModeOptionsToQuickConfig(void);
// At the start of the normal run or the simulator: restores the defaults of
// a never-configured unit and opens the quick menu after a factory reset.
void T_STARTUP_vQuickConfigAtSystemStart(void);
// The Setup tab's "Demonstration" line, once the system runs.
void T_STARTUP_vRegisterDemonstrationItem(void);
// Called by the menu task when the quick menu closes; does nothing unless the
// start-up opened it.
void T_STARTUP_vRemoveQuickConfigMenu(void);
BOOLEAN T_STARTUP_bQuickConfigMenuDisplayed(void);

// The language check without the database: whether the language belongs to
// the region (0 western, 1 Asian) of an international or domestic model,
// and what the check does with a stored language.
BOOLEAN T_STARTUP_bLanguageInRegion(U32 u32Language, U32 u32Region, BOOLEAN bDomestic);
typedef struct tag_STARTUP_LANGUAGE_FIX {
    BOOLEAN bWrite;      // "SLNG" := u32Language and saved
    U32 u32Language;     // the language kept or written
    BOOLEAN bSaveRegion; // "SLNS" is saved as it stands
} STARTUP_LANGUAGE_FIX;
STARTUP_LANGUAGE_FIX T_STARTUP_sFixLanguage(BOOLEAN bExists, U32 u32Language, U32 u32Region, BOOLEAN bDomestic);

// Layer draw functions (run on the view task).
void T_STARTUP_vDisplaySplashScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_STARTUP_vDisplayStartupMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_STARTUP_vDisplayIceNotification(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_STARTUP_vDrawTransducerNotDetected(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_STARTUP_vDrawSelfTestView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// ---- Pure pieces of the start-up, kept apart so that they can be checked
// without a running unit.

// What the state decision looks at; "exists" flags stand for keys that may
// be absent from the value database.
typedef struct tag_STARTUP_FACTS {
    BOOLEAN bIceTransducer;   // "SSTS" is 27
    BOOLEAN bDetected;        // the transducer detection said connected
    BOOLEAN bDemoExists;      // "SDEN" exists
    BOOLEAN bDemo;            // its value
    BOOLEAN bSonarExists;     // "SSEN" exists
    BOOLEAN bSonar;           // its value
    BOOLEAN bSerialExists;    // "SENU" exists
    U32 u32Serial;            // its value
} STARTUP_FACTS;

// The decision: the state the unit heads for and what goes with it.
typedef struct tag_STARTUP_DECISION {
    SYSTEM_STATE eState;             // STATE_NORMAL_RUN, _PRE_POINT_OF_SALE, _BURN_IN or _POINT_OF_SALE
    BOOLEAN bTransducerConnected;    // published in "ITXD"
    BOOLEAN bShowNotDetected;        // the note that no transducer is connected goes up
    BOOLEAN bBurnIn;                 // burn-in starts its clock ("ITXD" then reads 1)
    S32 s32TransducerTimer;          // milliseconds until the note goes (3000 untouched)
} STARTUP_DECISION;
STARTUP_DECISION T_STARTUP_sDecideState(const STARTUP_FACTS *pFacts);
// The facts as the value database and the transducer probe give them now.
STARTUP_FACTS T_STARTUP_sGatherFacts(void);

// The personal text split into its lines (byte 3 separates, a zero ends it):
// at most four lines of up to 63 characters each; returns the line count.
enum { STARTUP_PERSONAL_LINES = 4, STARTUP_PERSONAL_LINE_CHARS = 64 };
int T_STARTUP_nSplitPersonalText(const char *pcText, U32 u32Size,
                                 char acLines[STARTUP_PERSONAL_LINES][STARTUP_PERSONAL_LINE_CHARS]);

// The burn-in note: "Burn-In", the internal-flash state text and the elapsed
// time (capped at 99:59:59), each piece only as far as 55 characters hold.
void T_STARTUP_vFormatBurnIn(char *pcOut, U32 u32Size, const char *pcFlashState, BOOLEAN bTimeSet,
                             S64 s64Elapsed);

// The cursor sequence of the system-status view that switches the
// super-user flag: a run of presses down, each refused with the bad click,
// then right (on) or left (off). *pu32Run counts the run so far; a press off
// the sequence, or a run pressed too long, starts it again.
typedef enum tag_SUPER_USER_STEP {
    SUPER_USER_RUN = 0,    // a press of the run (bad click)
    SUPER_USER_BROKEN = 1, // the sequence starts again (bad click)
    SUPER_USER_ON = 2,
    SUPER_USER_OFF = 3,
} SUPER_USER_STEP;
SUPER_USER_STEP T_STARTUP_eSuperUserCursor(U32 *pu32Run, CURSOR_POSITION eCursor, U32 u32RunLength);

// The wait for the NVRAM task, in tries of 100 polls 1 ms apart. The task
// must appear (pfnStarted: its first key is there) within
// STARTUP_NVRAM_TRIES (5 s); once it has, loading the stored settings may
// take up to STARTUP_NVRAM_LOADING_TRIES: storage that rebuilds its files
// on a busy disk is slow, not missing. TRUE as soon as pfnReady holds;
// FALSE once the tries allowed are spent.
enum { STARTUP_NVRAM_TRIES = 50, STARTUP_NVRAM_LOADING_TRIES = 600 };
BOOLEAN T_STARTUP_bAwaitNvram(bool (*pfnReady)(void), bool (*pfnStarted)(void), void (*pfnSleepMs)(U32));

// The mailboxes told to run, in their order (25).
extern const MBOX T_STARTUP_aRunSystemMailboxes[25];
