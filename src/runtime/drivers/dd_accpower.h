// Accessory power: not switchable on this board.
#pragma once

void DD_ACCPOWER_vPowerOn();
void DD_ACCPOWER_vPowerOff();
