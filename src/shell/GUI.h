// The view-selection menu's plain entry points.
#pragma once

#include "types.h"

void GUI_vRegisterSelectViewMenu(void);
void GUI_vUnRegisterSelectViewMenu(void);
// Marks the view-selection rows of that layer as registered with the view task.
void GUI_vSetViewRegisteration(U32 LayerID, BOOLEAN bRegister);
