// The NMEA task's notice that an AIS target left the table, on its own so
// that a test may stand in for it.
#include "ais_target.h"
#include "t_nav_edit_priv.h"

void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex) { nav_edit::vNoteTargetRemoved(nMMSI, nIndex); }
