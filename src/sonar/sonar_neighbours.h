// What the sonar acquisition calls in its neighbours: the history side's
// queries and transducer menus, the process task's speed of sound, the
// start-up task's detection result. Their
// owners define them; until they land, the standin_*.cpp files here do.
#pragma once

#include "beam.h"
#include "types.h"

// History side.
U32 T_N_HISTORY_u32GetDisplayedLowerRangeInFeet();
float T_N_HISTORY_fGetLowerRangeForDisplay();
BOOLEAN T_N_HISTORY_bGetCompositeDIMode();

// Transducer selection menus and the menu tree's client calls the transducer
// switch makes.
void vTransducerSelectMenu(const BOOLEAN bEnable);
void vMenuDIFrequency(U32 u32Transducer);
void vMenuSIFrequency(U32 u32Transducer);
void S_TRANSDUCER_vUpdateBeamSelect(U32 u32Transducer);
void S_TRANSDUCER_vUpdateVozirFreqMenu();
void S_TRANSDUCER_vRegisterSonarTab(BOOLEAN bRegister);
void S_TRANSDUCER_vRegisterExpressMenus();
void S_TRANSDUCER_vConeAngleHotItem(BOOLEAN bRegister);
// The beam menus' check of the DI pings against the digital depth source.
void S_TRANSDUCER_vCrossCheckDIPingsSource(U32 u32DigitalDepthSource);

// Process task: metres per second, 1463 fresh water, 1500 salt (t_n_process.h).
extern U32 g_u32SpeedOfSoundInWater;

// Start-up task: whether a transducer was detected.
BOOLEAN T_STARTUP_bIsSonarTransducerDetected();
