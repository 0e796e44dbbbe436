// The analog-input task (ADCTASK): started with the screen and input tasks,
// it only drains its mailbox. The readings themselves are published by the
// hardware layer as "AD00", "AD02" and "AD05" and read by the battery and
// water-temperature tasks.
#pragma once

void T_ADC_vMain(void);
