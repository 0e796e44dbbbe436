// Receiver selection of this board: nothing to switch.
#include "h_recselect.h"

void H_RECSELECT_vConnectElementToReceiver(BEAM, U32) {}
