// Task entries of the functions this model does not have. Each ends its task
// at once: L_TASK_Terminate(0) marks the task as gone and the return from the
// entry ends its thread. Their mailboxes and semaphores exist but nobody waits
// on them.
#include "t_configured_out.h"

#include <cstring>

#include "linuxsvc.h"

// Gives the task entries something to run that holds no resources and waits for nothing, and gives
// callers of the client functions a fixed answer. Every T_ entry ends in the same terminate call,
// a few of them logging first, while rtxcbug makes no kernel call at all. The U_ functions at the
// end run on their caller's thread and never touch the kernel. Nothing here keeps state between
// calls.
void rtxcbug()
{
    // Returns at once: the thread ends.
}

void T_DUMMY_vMain()
{
    // Task number 0 means the caller, so the same line works in every entry without knowing its
    // own number.
    L_TASK_Terminate(0);
}

void T_BTNC_vMain()
{
    L_TASK_Terminate(0);
}

void T_BAROMETER_vMain()
{
    L_TASK_Terminate(0);
}

void T_ACC_COMM_vMain()
{
    L_TASK_Terminate(0);
}

void T_BUTTON_vMain()
{
    L_TASK_Terminate(0);
}

void T_CHART_INFO_vMain()
{
    L_TASK_Terminate(0);
}

void T_3D_HISTORY_vMain()
{
    L_TASK_Terminate(0);
}

void T_3D_PROCESS_vMain()
{
    L_TASK_Terminate(0);
}

void T_DEVELOPMENT_vMain()
{
    L_TASK_Terminate(0);
}

void T_3D_HISTORY_RENDER_vMain()
{
    L_TASK_Terminate(0);
}

void T_BATHYMETRY_vMain()
{
    L_TASK_Terminate(0);
}

void T_CHART_3D_vMain()
{
    L_TASK_Terminate(0);
}

void T_HTML_vMain()
{
    L_TASK_Terminate(0);
}

void T_ETHERNET_vMain()
{
    L_TASK_Terminate(0);
}

void T_SOUND_vMain()
{
    L_TASK_Terminate(0);
}

void T_SLPD_vMain()
{
    L_TASK_LOG_ENTRY();
    L_TASK_Terminate(0);
}

void T_SLPTEST_vMain()
{
    L_TASK_Terminate(0);
}

void T_SOCKET_vMain()
{
    L_TASK_LOG_ENTRY();
    L_TASK_Terminate(0);
}

void T_XDUCERID_vMain()
{
    L_TASK_Terminate(0);
}

void T_GMSG_vMain()
{
    L_TASK_Terminate(0);
}

void T_GMSG_vSocketMain()
{
    L_TASK_Terminate(0);
}

void T_GMSG_vTestMain()
{
    L_TASK_Terminate(0);
}

void T_SLP_CLIENT_vMain()
{
    L_TASK_Terminate(0);
}

void T_SUDP_IN_vMain()
{
    L_TASK_Terminate(0);
}

void T_SUDP_OUT_vMain()
{
    L_TASK_Terminate(0);
}

void T_RADAR_vMain()
{
    // Logged before terminating because log_me looks up the calling task's number and name for the
    // line.
    log_me("[%d] %s TERMINATED ----------------\n", __LINE__, __func__);
    L_TASK_Terminate(0);
}

void T_RADAR_DATA_vMain()
{
    L_TASK_Terminate(0);
}

void T_RADAR_SERVER_vMain()
{
    L_TASK_Terminate(0);
}

void T_READ_RECORD_PINGDATA_vMain()
{
    L_TASK_Terminate(0);
}

void T_RADAR_CLIENT_vMain()
{
    L_TASK_Terminate(0);
}

void T_ETHBCAST_vMain()
{
    L_TASK_Terminate(0);
}

void T_ETH_UPDATER_vMain()
{
    L_TASK_Terminate(0);
}

void T_MSSCONTROL_vMain()
{
    L_TASK_Terminate(0);
}

void T_MSSBCAST_vMain()
{
    L_TASK_Terminate(0);
}

void T_NET_PING_RECEIVE_vMain()
{
    L_TASK_Terminate(0);
}

void T_WENDRIX_vMain()
{
    L_TASK_Terminate(0);
}

void T_CONTOURA_LIVE_vMain()
{
    L_TASK_Terminate(0);
}

void T_LURE_CAST_vMain()
{
    L_TASK_Terminate(0);
}

void T_WENDRIX_REMOTE_vMain()
{
    L_TASK_Terminate(0);
}

void T_CHART_SELECT_vMain()
{
    L_TASK_Terminate(0);
}

void T_RADAR_SERVER_VOZIR_vMain()
{
    // __LINE__ is expanded here, so the logged number shifts whenever lines are added above.
    log_me("[%d] %s !!!!!!!!!!!!!!!!! TERMINATING DODID RADAR TASK  !!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n", __LINE__,
           __func__);
    L_TASK_Terminate(0);
}

void T_FCIDSERVER_vMain()
{
    L_TASK_Terminate(0);
}

void T_SPURL_NETWORKING_vMain()
{
    L_TASK_Terminate(0);
}

void U_FONTS_vSelectFontSet(S32 lang)
{
    (void)lang;
}

void U_PALETTE_vRegisterMenuItem()
{
}

void U_PALETTE_vChangePalette(S32 palette)
{
    (void)palette;
}

float U_RADAR_fConvertIdxToRange(U8 u8ModelCode, U32 u32Idx)
{
    (void)u8ModelCode;
    (void)u32Idx;
    // Both arguments are ignored, so index 0 and index 10 give the same range. 0.125 is 1/8, which
    // a float holds exactly.
    return 0.125F;
}

// Each buffer is optional and cleared on its own. No length is passed, so a non-null pIp must have
// room for 16 bytes and a non-null pMac for 18. Both then read as empty strings, even for a caller
// that ignores the FALSE.
BOOLEAN U_RADAR_bRadarIpAndMacAddress(U8 u8ModelCode, char *pIp, char *pMac)
{
    (void)u8ModelCode;
    if (pIp != nullptr) {
        std::memset(pIp, 0, 16);
    }
    if (pMac != nullptr) {
        std::memset(pMac, 0, 18);
    }
    return FALSE;
}

// The pointer is never dereferenced, so null is accepted and the caller's record stays as it was.
void U_WENDRIX_COMMON_vGenerateWakelineUID(void *pWakeline)
{
    (void)pWakeline;
}
