// Peers of the NMEA task built by other areas: the AIS decoder and target
// table, and the compass menus. Stand-in until the real module lands: every function is weak,
// so that the real one replaces it when both are linked.
#include "t_nmea_internal.h"

__attribute__((weak)) U32 T_NMEA_u32DecodeAis(char *, U32)
{
    return 0x801; // not decoded
}

__attribute__((weak)) void ais_InitStruct() {}

__attribute__((weak)) void T_NMEA_vAisCalculateCollisionValue() {}

__attribute__((weak)) void T_NMEA_vUpdateNavCompassMenus() {}
