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
    .pfAddColumns = s_vNoColumns,                // new columns for the sonar pictures (process task)
    .pfLowerRangeForDisplay = s_fNoRange,        // the displayed lower range, metres
    .pfDisplayedLowerRangeInFeet = s_u32NoRange, // and in whole feet
    .pfCompositeDIMode = s_bFalse,               // the composite DI view is shown
    .pfFeature = s_vNoRow,                       // a transducer feature row on or off
    .pfTransducerSelectMenu = s_vNoFlag,         // the menus the transducer switch refreshes
    .pfRegisterSonarTab = s_vNoFlag,             // the sonar tab
    .pfRegisterExpressMenus = s_vNoArgument,     // the express menus
    .pfMenuDIFrequency = s_vNoNumber,            // the DI frequency menu
    .pfMenuSIFrequency = s_vNoNumber,            // the SI frequency menu
    .pfUpdateBeamSelect = s_vNoNumber,           // the beam selection
    .pfUpdateVozirFreqMenu = s_vNoArgument,      // the frequency menu of the 2-D beams
    .pfConeAngleHotItem = s_vNoFlag,             // the cone angle hot item
    .pfMenu2DSonarColors = s_vNoFlag,            // the 2-D sonar colours menu
    .pfMenuVozirConfig = s_vNoFlag,              // the 2-D beam configuration menu
    .pfCrossCheckDIPingsSource = s_vNoNumber,    // the digital depth source changed: the beam menus check
};

// Read for every ping and column from the ping and process tasks: one atomic
// pointer, so the table is swapped whole.
std::atomic<const S_VIEW_HOOKS *> s_pHooks{&kNone};

} // namespace

void S_VIEW_vInstallHooks(const S_VIEW_HOOKS *pHooks) { s_pHooks.store(pHooks != nullptr ? pHooks : &kNone); }

const S_VIEW_HOOKS &S_VIEW_rHooks() { return *s_pHooks.load(); }
