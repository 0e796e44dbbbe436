// What the per-transducer menu files share: registering a line of the menu
// tables on its route, removing it, the view layers, the settings the
// handlers read and the lock of the registered flags.
#pragma once

#include <mutex>

#include "h_database.h"
#include "s_transducer_menus.h"
#include "xdcr_menu_tables.h"

namespace xdcr {

// The registered flags and the transducer list of the menu files. Recursive:
// a handler calls others. Lock level LOCK_SONAR_TRANSDUCER_MENUS.
std::recursive_mutex &mutex();
using Lock = std::lock_guard<std::recursive_mutex>;

const XDCR_ITEM &item(XDCR_ITEM_ID eId);
// Registers a line: once on its tab or sub-menu, or on each of its panes.
void add(const XDCR_ITEM &sItem);
inline void add(XDCR_ITEM_ID eId) { add(item(eId)); }
// Registers an express line on one pane.
void addOn(const XDCR_ITEM &sItem, const VIEW_AND_SPLIT &sPane);
inline void addOn(XDCR_ITEM_ID eId, const VIEW_AND_SPLIT &sPane) { addOn(item(eId), sPane); }
// Registers a line with other choices or another key.
void addWith(XDCR_ITEM_ID eId, const XDCR_CHOICES &sChoices, FOURCHARID fcid = 0);
// Removes a line: from its tab or sub-menu, or from each of its removal panes.
void remove(XDCR_ITEM_ID eId);
void removeFrom(XDCR_ITEM_ID eId, const XDCR_PANES &sPanes);
void removeMain(MENU_TEXT pTitle, MENU_TEXT pTab);

void layerOn(XDCR_LAYER_ID eId);
void layerOff(XDCR_LAYER_ID eId);
void infoOn(XDCR_INFO_ID eId, LAYER_ID eView);
void infoOff(XDCR_INFO_ID eId);

// Settings as the handlers read them: a missing key reads as FALSE or 0.
BOOLEAN flag(FOURCHARID fcid);
U32 u32(FOURCHARID fcid);
bool u32Valid(FOURCHARID fcid, U32 *pu32);
float real(FOURCHARID fcid);
inline BOOLEAN ice() { return flag(FCID("SICE")); }
inline BOOLEAN superUser() { return flag(FCID("SMSU")); }
inline U32 selected() { return u32(FCID("SSTS")); }
U32 state();

// The flags of the DODID and beam-selection menus back to their start.
void resetDodidState();

bool oneOf(U32 u32Value, std::initializer_list<U32> values);

} // namespace xdcr
