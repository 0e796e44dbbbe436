// The hook tables of the subsystems above the shell and their defaults.
#include "shell_hooks.h"

#include <atomic>

#include "h_database.h"

namespace {

void s_vNothing() {}
void s_vNoFlag(BOOLEAN) {}
BOOLEAN s_bFalse() { return FALSE; }

constexpr SHELL_STARTUP_HOOKS kNoStartup = {
    .pfRemoveQuickConfigMenu = s_vNothing,  // takes the quick configuration menu down
    .pfRegisterSplashScreen = s_vNothing,   // puts the splash view up for the store demonstration
    .pfUnRegisterSplashScreen = s_vNothing, // and takes it down
};
constexpr SHELL_SONAR_HOOKS kNoSonar = {
    .pfSonarStandbyMode = s_vNoFlag, // sets or clears the sonar standby flag
};
constexpr SHELL_SONARVIEW_HOOKS kNoSonarView = {
    .pfInFlankviewView = s_bFalse, // the current view is a side-looking picture
};

U32 s_u32NoOrigin() { return 0; }
BOOLEAN s_bKeyNonZero(FOURCHARID fcid)
{
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) != FALSE && bValid != FALSE && u32Value != 0)
               ? TRUE
               : FALSE;
}
S32 s_nNoWidth(S32, S32) { return 0; }
U8 s_u8LowByte(U32 u32Vector) { return static_cast<U8>(u32Vector & 0xFF); }
void s_vNoLayer(BITMAP *, struct tag_WINDOW_SPECIFICATION *) {}

constexpr SHELL_INFO_HOOKS kNoInfo = {
    .pfXOrigin = s_u32NoOrigin,                   // where the view area right of the data boxes begins
    .pfFCIDNonZero = s_bKeyNonZero,               // a key exists, is valid and is not zero
    .pfBoxWidthSonarView = s_nNoWidth,            // the data-box column's width over a sonar view
    .pfBoxWidthTrackChartView = s_nNoWidth,       // and over the track chart view
    .pfConvertAlphaVector = s_u8LowByte,          // the data boxes' label alpha
    .pfDrawInstrumentationSonarView = s_vNoLayer, // the readouts' layer over a sonar view
};

constexpr SHELL_WINDOW_HOOKS kNoWindow = {
    .pfShutdownWindow = s_vNothing, // the waypoint window closes at once
};

// Each is read from the tasks of the shell while its owner's task starts: one
// atomic pointer per table, swapped whole.
std::atomic<const SHELL_STARTUP_HOOKS *> s_pStartup{&kNoStartup};
std::atomic<const SHELL_SONAR_HOOKS *> s_pSonar{&kNoSonar};
std::atomic<const SHELL_SONARVIEW_HOOKS *> s_pSonarView{&kNoSonarView};
std::atomic<const SHELL_INFO_HOOKS *> s_pInfo{&kNoInfo};
std::atomic<const SHELL_WINDOW_HOOKS *> s_pWindow{&kNoWindow};

} // namespace

void SHELL_vInstallStartupHooks(const SHELL_STARTUP_HOOKS *pHooks)
{
    s_pStartup.store(pHooks != nullptr ? pHooks : &kNoStartup);
}

void SHELL_vInstallSonarHooks(const SHELL_SONAR_HOOKS *pHooks) { s_pSonar.store(pHooks != nullptr ? pHooks : &kNoSonar); }

void SHELL_vInstallSonarViewHooks(const SHELL_SONARVIEW_HOOKS *pHooks)
{
    s_pSonarView.store(pHooks != nullptr ? pHooks : &kNoSonarView);
}

const SHELL_STARTUP_HOOKS &SHELL_rStartupHooks() { return *s_pStartup.load(); }
const SHELL_SONAR_HOOKS &SHELL_rSonarHooks() { return *s_pSonar.load(); }
const SHELL_SONARVIEW_HOOKS &SHELL_rSonarViewHooks() { return *s_pSonarView.load(); }

void SHELL_vInstallInfoHooks(const SHELL_INFO_HOOKS *pHooks) { s_pInfo.store(pHooks != nullptr ? pHooks : &kNoInfo); }
const SHELL_INFO_HOOKS &SHELL_rInfoHooks() { return *s_pInfo.load(); }

U32 SHELL_INFO_u32XOrigin(void) { return SHELL_rInfoHooks().pfXOrigin(); }
BOOLEAN SHELL_INFO_bFCIDNonZero(FOURCHARID fcid) { return SHELL_rInfoHooks().pfFCIDNonZero(fcid); }
S32 SHELL_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY) { return SHELL_rInfoHooks().pfBoxWidthSonarView(nMinY, nMaxY); }
S32 SHELL_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY)
{
    return SHELL_rInfoHooks().pfBoxWidthTrackChartView(nMinY, nMaxY);
}
U8 SHELL_INFO_u8ConvertAlphaVector(U32 u32AlphaVector) { return SHELL_rInfoHooks().pfConvertAlphaVector(u32AlphaVector); }
void SHELL_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap,
                                                         struct tag_WINDOW_SPECIFICATION *psWindowSpec)
{
    SHELL_rInfoHooks().pfDrawInstrumentationSonarView(pBitmap, psWindowSpec);
}

void SHELL_vInstallWindowHooks(const SHELL_WINDOW_HOOKS *pHooks)
{
    s_pWindow.store(pHooks != nullptr ? pHooks : &kNoWindow);
}
const SHELL_WINDOW_HOOKS &SHELL_rWindowHooks() { return *s_pWindow.load(); }
