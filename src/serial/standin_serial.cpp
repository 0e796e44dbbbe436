// Peers of the NMEA task built by other areas: the navigation task's AIS
// menus, view queries and target list, and the compass menus. Stand-in until
// the real module lands: every function is weak, so that the real one
// replaces it when both are linked.
#include "t_nmea_internal.h"

__attribute__((weak)) void T_NMEA_vUpdateNavCompassMenus() {}
