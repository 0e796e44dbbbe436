// The view-key task's steps, for its body and for tests.
#pragma once

#include "message.h"

void T_VIEWKEY_vInit(void);
// One message of M_VIEWKEY; disposes of it.
void T_VIEWKEY_vHandleMessage(GENERIC_MESSAGE *pMsg);
// The VIEW key has been held for a second.
void T_VIEWKEY_vHandleHold(void);
// Back to the start state (tests).
void T_VIEWKEY_vReset(void);
