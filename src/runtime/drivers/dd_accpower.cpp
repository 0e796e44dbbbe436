// Accessory power of this board: the abstraction forwards to empty driver calls.
#include "dd_accpower.h"

void DD_ACCPOWER_vPowerOn() {}
void DD_ACCPOWER_vPowerOff() {}
void H_ACCPOWER_vPowerOn() { DD_ACCPOWER_vPowerOn(); }
void H_ACCPOWER_vPowerOff() { DD_ACCPOWER_vPowerOff(); }
