// The sonar view's hook table and its do-nothing default.
#include "sonar_hooks.h"

#include <atomic>

namespace {

void s_vNoColumns(U32, U8, U8) {}
float s_fNoRange() { return 0.0f; }
U32 s_u32NoRange() { return 0; }
BOOLEAN s_bFalse() { return FALSE; }
void s_vNoRow(U32, BOOLEAN) {}
void s_vNoFlag(BOOLEAN) {}
void s_vNoArgument() {}
void s_vNoNumber(U32) {}

constexpr S_VIEW_HOOKS kNone = {
    .pfAddColumns = s_vNoColumns,
    .pfLowerRangeForDisplay = s_fNoRange,
    .pfDisplayedLowerRangeInFeet = s_u32NoRange,
    .pfCompositeDIMode = s_bFalse,
    .pfFeature = s_vNoRow,
    .pfTransducerSelectMenu = s_vNoFlag,
    .pfRegisterSonarTab = s_vNoFlag,
    .pfRegisterExpressMenus = s_vNoArgument,
    .pfMenuDIFrequency = s_vNoNumber,
    .pfMenuSIFrequency = s_vNoNumber,
    .pfUpdateBeamSelect = s_vNoNumber,
    .pfUpdateVozirFreqMenu = s_vNoArgument,
    .pfConeAngleHotItem = s_vNoFlag,
    .pfMenu2DSonarColors = s_vNoFlag,
    .pfMenuVozirConfig = s_vNoFlag,
    .pfCrossCheckDIPingsSource = s_vNoNumber,
};

// Read for every ping and column from the ping and process tasks: one atomic
// pointer, so the table is swapped whole.
std::atomic<const S_VIEW_HOOKS *> s_pHooks{&kNone};

BOOLEAN s_bTrue() { return TRUE; }

constexpr S_STARTUP_HOOKS kNoStartup = {.pfTransducerDetected = s_bTrue};
std::atomic<const S_STARTUP_HOOKS *> s_pStartupHooks{&kNoStartup};

} // namespace

void S_VIEW_vInstallHooks(const S_VIEW_HOOKS *pHooks) { s_pHooks.store(pHooks != nullptr ? pHooks : &kNone); }

const S_VIEW_HOOKS &S_VIEW_rHooks() { return *s_pHooks.load(); }

void S_STARTUP_vInstallHooks(const S_STARTUP_HOOKS *pHooks)
{
    s_pStartupHooks.store(pHooks != nullptr ? pHooks : &kNoStartup);
}

const S_STARTUP_HOOKS &S_STARTUP_rHooks() { return *s_pStartupHooks.load(); }
