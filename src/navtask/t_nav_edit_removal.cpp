// The notice that an AIS target left the table (its expiry, or room made for
// a new one), on its own so that a test may stand in for it.
#include "t_nav_edit_priv.h"
#include "t_nav_peers.h"

void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex) { nav_edit::vNoteTargetRemoved(nMMSI, nIndex); }
