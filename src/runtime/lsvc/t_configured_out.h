// Entries of the tasks of functions this model does not have (networking,
// radar, 3-D views, chart cards, ...): they end at once. Also the client
// calls of those functions, with fixed results.
#pragma once

#include "types.h"

void rtxcbug();
void T_DUMMY_vMain();
void T_BTNC_vMain();
void T_BAROMETER_vMain();
void T_ACC_COMM_vMain();
void T_BUTTON_vMain();
void T_CHART_INFO_vMain();
void T_3D_HISTORY_vMain();
void T_3D_PROCESS_vMain();
void T_DEVELOPMENT_vMain();
void T_3D_HISTORY_RENDER_vMain();
void T_BATHYMETRY_vMain();
void T_CHART_3D_vMain();
void T_HTML_vMain();
void T_ETHERNET_vMain();
void T_SOUND_vMain();
void T_SLPD_vMain();
void T_SLPTEST_vMain();
void T_SOCKET_vMain();
void T_XDUCERID_vMain();
void T_GMSG_vMain();
void T_GMSG_vSocketMain();
void T_GMSG_vTestMain();
void T_SLP_CLIENT_vMain();
void T_SUDP_IN_vMain();
void T_SUDP_OUT_vMain();
void T_RADAR_vMain();
void T_RADAR_DATA_vMain();
void T_RADAR_SERVER_vMain();
void T_READ_RECORD_PINGDATA_vMain();
void T_RADAR_CLIENT_vMain();
void T_ETHBCAST_vMain();
void T_ETH_UPDATER_vMain();
void T_MSSCONTROL_vMain();
void T_MSSBCAST_vMain();
void T_NET_PING_RECEIVE_vMain();
void T_WENDRIX_vMain();
void T_CONTOURA_LIVE_vMain();
void T_LURE_CAST_vMain();
void T_WENDRIX_REMOTE_vMain();
void T_CHART_SELECT_vMain();
void T_RADAR_SERVER_VOZIR_vMain();
void T_FCIDSERVER_vMain();
void T_SPURL_NETWORKING_vMain();

// Client calls of the missing functions.
void U_FONTS_vSelectFontSet(S32 lang);            // does nothing
void U_PALETTE_vRegisterMenuItem();               // does nothing
void U_PALETTE_vChangePalette(S32 palette);       // does nothing
float U_RADAR_fConvertIdxToRange(U8 u8ModelCode, U32 u32Idx); // 0.125
// Clears 16 characters of pIp and 18 of pMac; FALSE.
BOOLEAN U_RADAR_bRadarIpAndMacAddress(U8 u8ModelCode, char *pIp, char *pMac);
void U_WENDRIX_COMMON_vGenerateWakelineUID(void *pWakeline); // does nothing
