// What the shell calls of the subsystems above it: the start-up task, the
// ping task and the sonar history. Each owner installs its table at its
// task's start; the shell never names their functions. Until then, and in a
// program without the owner (the shell's tests), the calls do nothing and
// the question answers FALSE.
#pragma once

#include "datadict.h"
#include "g_types.h"
#include "types.h"

struct tag_WINDOW_SPECIFICATION;

typedef struct {
    // Takes the quick configuration menu down (EXIT on it).
    void (*pfRemoveQuickConfigMenu)(void);
    // The start-up splash view, put up and taken down around the store
    // demonstration's script.
    void (*pfRegisterSplashScreen)(void);
    void (*pfUnRegisterSplashScreen)(void);
} SHELL_STARTUP_HOOKS;

typedef struct {
    // Sets (TRUE) or clears the ping task's sonar standby flag.
    void (*pfSonarStandbyMode)(BOOLEAN bOn);
} SHELL_SONAR_HOOKS;

typedef struct {
    // The current view is a side-looking picture.
    BOOLEAN (*pfInFlankviewView)(void);
} SHELL_SONARVIEW_HOOKS;

typedef struct {
    // x where the view area right of the data-box column begins.
    U32 (*pfXOrigin)(void);
    // The key exists, is valid and holds a non-zero value.
    BOOLEAN (*pfFCIDNonZero)(FOURCHARID fcid);
    // The width the data-box column takes between two rows of a sonar view
    // or of the track chart view.
    S32 (*pfBoxWidthSonarView)(S32 nMinY, S32 nMaxY);
    S32 (*pfBoxWidthTrackChartView)(S32 nMinY, S32 nMaxY);
    // The label alpha of the data boxes' palette entry.
    U8 (*pfConvertAlphaVector)(U32 u32AlphaVector);
    // The readouts' layer over a sonar view.
    void (*pfDrawInstrumentationSonarView)(BITMAP *pBitmap, struct tag_WINDOW_SPECIFICATION *psWindowSpec);
} SHELL_INFO_HOOKS;

typedef struct {
    // The waypoint window closes at once (a task cleared the menus).
    void (*pfShutdownWindow)(void);
} SHELL_WINDOW_HOOKS;

// Each installs its owner's table (it must outlive its use); nullptr goes
// back to the do-nothing one.
void SHELL_vInstallStartupHooks(const SHELL_STARTUP_HOOKS *pHooks);
void SHELL_vInstallSonarHooks(const SHELL_SONAR_HOOKS *pHooks);
void SHELL_vInstallSonarViewHooks(const SHELL_SONARVIEW_HOOKS *pHooks);
void SHELL_vInstallInfoHooks(const SHELL_INFO_HOOKS *pHooks);
void SHELL_vInstallWindowHooks(const SHELL_WINDOW_HOOKS *pHooks);

const SHELL_STARTUP_HOOKS &SHELL_rStartupHooks();
const SHELL_SONAR_HOOKS &SHELL_rSonarHooks();
const SHELL_SONARVIEW_HOOKS &SHELL_rSonarViewHooks();
const SHELL_INFO_HOOKS &SHELL_rInfoHooks();
const SHELL_WINDOW_HOOKS &SHELL_rWindowHooks();

// The information task's readouts as the shell and the sonar views ask them,
// through its table (without it: no column, no readouts, keys read as they
// stand in the database).
U32 SHELL_INFO_u32XOrigin(void);
BOOLEAN SHELL_INFO_bFCIDNonZero(FOURCHARID fcid);
S32 SHELL_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY);
S32 SHELL_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY);
U8 SHELL_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);
void SHELL_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap,
                                                         struct tag_WINDOW_SPECIFICATION *psWindowSpec);
