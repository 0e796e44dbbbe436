// Accessory power: not switchable on this board.
#pragma once

void DD_ACCPOWER_vPowerOn();
void DD_ACCPOWER_vPowerOff();
void H_ACCPOWER_vPowerOn();
void H_ACCPOWER_vPowerOff();
