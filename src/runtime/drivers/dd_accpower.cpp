// Accessory power of this board: nothing to switch.
#include "dd_accpower.h"

void DD_ACCPOWER_vPowerOn() {}
void DD_ACCPOWER_vPowerOff() {}
