// What the sonar calls of the subsystems above it, each through a table its
// owner installs at its start: the sonar never names their functions.
//
// The sonar view: the process
// task's column sink, the ping task's questions about the displayed range and
// the composite DI mode, and the menus the transducer switch refreshes. The
// history task installs the table at its start, before it lets the ping and
// process tasks run ("TSMG", SEMA_TNHIST_WAIT), so the sonar never names a
// sonar-view function. Until a table is installed (a unit without the sonar
// view, a test of the sonar alone) every call does nothing and the queries
// answer "no range shown" (0) and FALSE.
#pragma once

#include "types.h"

typedef struct {
    // Column intake, on the process task's thread (T_N_HISTORY_vAddColumns).
    void (*pfAddColumns)(U32 u32Columns, U8 u8Beam, U8 u8Transducer);
    // The displayed lower range, in metres and in whole feet.
    float (*pfLowerRangeForDisplay)(void);
    U32 (*pfDisplayedLowerRangeInFeet)(void);
    BOOLEAN (*pfCompositeDIMode)(void);

    // The transducer switch: the handler of one row of the feature table
    // (TransducerDataBase), TRUE on, FALSE off.
    void (*pfFeature)(U32 u32Row, BOOLEAN bEnable);
    // The menus the switch refreshes around the feature rows.
    void (*pfTransducerSelectMenu)(BOOLEAN bEnable);
    void (*pfRegisterSonarTab)(BOOLEAN bRegister);
    void (*pfRegisterExpressMenus)(void);
    void (*pfMenuDIFrequency)(U32 u32Transducer);
    void (*pfMenuSIFrequency)(U32 u32Transducer);
    void (*pfUpdateBeamSelect)(U32 u32Transducer);
    void (*pfUpdateVozirFreqMenu)(void);
    void (*pfConeAngleHotItem)(BOOLEAN bRegister);
    void (*pfMenu2DSonarColors)(BOOLEAN bEnable);
    void (*pfMenuVozirConfig)(BOOLEAN bEnable);
    // The beam menus' check of the DI pings against the digital depth source
    // ("SDDS" changed, on the process task's thread).
    void (*pfCrossCheckDIPingsSource)(U32 u32DigitalDepthSource);
} S_VIEW_HOOKS;

// Installs the table (every entry set; it must outlive its use); nullptr
// goes back to the do-nothing table.
void S_VIEW_vInstallHooks(const S_VIEW_HOOKS *pHooks);
// The installed table, or the do-nothing one.
const S_VIEW_HOOKS &S_VIEW_rHooks();

