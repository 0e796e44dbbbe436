// Accessory power, forwarded to the driver.
#include "h_accpower.h"

#include "dd_accpower.h"

void H_ACCPOWER_vPowerOn() { DD_ACCPOWER_vPowerOn(); }
void H_ACCPOWER_vPowerOff() { DD_ACCPOWER_vPowerOff(); }
