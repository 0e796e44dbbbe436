// Commands to the heading compass that shares the external GPS port: mode,
// test, serial rate and output rates, each a "$PQMX15x" sentence, and the
// hard-iron calibration offered in super-user mode. Other tasks (the menu
// task's calibration actions too) ask through the NMEA task's mailbox; the
// NMEA task, which owns port 2's queues, sends and reads the answers.
#include <cstdio>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "l_sema.h"
#include "lang_text.h"
#include "menu_priority.h"
#include "u_menu.h"
#include "t_nmea_internal.h"
#include "u_uart.h"

// Value-database writes in this file are (void): compass readouts and their data-box keys: a stronger source is
// meant to win.

namespace {

// How long the mode command waits for the compass's answer (one received
// element), in kernel ticks.
constexpr TICKS COMPASS_ANSWER_TICKS = 10;
// The calibration's end asks for the normal mode this many times at most
// before it gives up on a silent compass.
constexpr int COMPASS_STOP_TRIES = 5;
// Time the compass takes to store its calibration before it answers.
constexpr U32 COMPASS_STOP_SETTLE_MS = 500;

NMEA_PORT_INFO *s_pCompassPort()
{
    return T_NMEA_State().apPortInfo[PORT_INDEX_EXTERNAL_GPS];
}

void s_vSend(const char *pcFormat, S32 s32Arg)
{
    NMEA_PORT_INFO *pPort = s_pCompassPort();
    if (pPort == nullptr) {
        return;
    }
    char ac[32];
    std::snprintf(ac, sizeof ac, pcFormat, static_cast<int>(s32Arg));
    T_NMEA_vSendSentence(pPort, ac);
}

void s_vRequest(CMD_ID eCmd, S32 s32Arg)
{
    auto *pMsg = static_cast<COMPASS_MSG *>(H_MEMORY_pvMalloc(sizeof(COMPASS_MSG)));
    pMsg->Header.Cmd = eCmd;
    pMsg->s32CompassCmd = s32Arg;
    // A message the mailbox refuses stays with the sender.
    if (L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0) != 0) {
        H_MEMORY_vFree(pMsg);
    }
}

// Sends a mode; TRUE when the compass answered a mode other than the test
// mode (its first element is taken out of the queue).
bool s_bMode(S32 s32Mode)
{
    if (s32Mode < COMPASS_TEST_MODE || s32Mode > COMPASS_ALL_MSG_MODE) {
        return false;
    }
    s_vSend("$PQMX150,%1d*XX", s32Mode);
    NMEA_PORT_INFO *pPort = s_pCompassPort();
    if (s32Mode == COMPASS_TEST_MODE || pPort == nullptr || pPort->pSerialInfo == nullptr) {
        return false;
    }
    U16 u16Element = 0;
    return L_QUEUE_GetWaitTicks(pPort->pSerialInfo->RxDataQueue, &u16Element, COMPASS_ANSWER_TICKS) == 0;
}

// The calibration line reads "Compass Calibration Start" or "... Stop".
void s_vCalibrationLine(bool bStop)
{
    (void)U_MENU_bUnregisterMainMenuItem(bStop ? Compass_Calibration_Start : Compass_Calibration_Stop,
                                         Startup_Tab_Accessories);
    (void)U_MENU_bRegisterMainActionMenu(bStop ? Compass_Calibration_Stop : Compass_Calibration_Start,
                                         Startup_Tab_Accessories, MENU_COMPASS_CALIBRATION,
                                         bStop ? T_NMEA_vCompassCalibrationStop : T_NMEA_vCompassCalibrationStart,
                                         FALSE, M_ADVANCED);
}

void s_vTest(S32 s32Test)
{
    if (s32Test < TEST_SEND_VERSION || s32Test > TEST_SEND_CAL_DATA) {
        return;
    }
    s_vSend("$PQMX151,%d*XX", s32Test);
    NMEA_MODULE_STATE &st = T_NMEA_State();
    if (s32Test == TEST_RUN_HARD_IRON_CAL) {
        st.bCompassCalibrating = TRUE;
        return;
    }
    if (s32Test != TEST_STOP_HARD_IRON_CAL || !st.bCompassCalibrating) {
        return;
    }
    // The end of the calibration started from the menu: back to the normal
    // mode, asked again while the compass keeps silent, but not for ever.
    st.bCompassCalibrating = FALSE;
    T_NMEA_vPause(COMPASS_STOP_SETTLE_MS);
    bool bAnswered = false;
    for (int i = 0; i < COMPASS_STOP_TRIES && !bAnswered; ++i) {
        bAnswered = s_bMode(COMPASS_NORMAL_MODE);
    }
    s_vCalibrationLine(false);
    L_SEMA_Signal(bAnswered ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void s_vBaudRate(S32 s32Baud)
{
    if (s32Baud != COMPASS_BAUD_4800 && s32Baud != COMPASS_BAUD_9600 && s32Baud != COMPASS_BAUD_38400) {
        return;
    }
    NMEA_PORT_INFO *pPort = s_pCompassPort();
    if (pPort == nullptr || pPort->pSerialInfo == nullptr) {
        return;
    }
    // The command goes out at the rate the compass runs at now; the port
    // follows once it has left.
    s_vSend("$PQMX152,%d*XX", s32Baud);
    T_NMEA_vWaitTransmitted(pPort);
    pPort->pSerialInfo->nBaudRate = s32Baud;
    pPort->pSerialInfo->nNewBaudRate = s32Baud;
    (void)U_UART_bChangeBaudRate(pPort->pSerialInfo->u8Port, static_cast<U32>(s32Baud));
}

} // namespace

void T_NMEA_vSetCompassMode(COMPASS_MODE eMode)
{
    s_vRequest(CMD_ID_COMPASS_MODE_CMD, eMode);
}

void T_NMEA_vSetCompassBaudRate(U32 u32Baud)
{
    s_vRequest(CMD_ID_COMPASS_BAUD_RATE, static_cast<S32>(u32Baud));
}

void T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eType, int nRateInHz)
{
    if (eType == HDG_MSG) {
        s_vRequest(CMD_ID_COMPASS_HDG_RATE, nRateInHz);
    } else if (eType == PNR_MSG) {
        s_vRequest(CMD_ID_COMPASS_PNR_RATE, nRateInHz);
    }
}

void T_NMEA_vRunCompassTest(COMPASS_TEST eTest)
{
    s_vRequest(CMD_ID_COMPASS_TEST_CMD, eTest);
}

void T_NMEA_vCompassCalibrationStart()
{
    T_NMEA_vSetCompassMode(COMPASS_TEST_MODE);
    T_NMEA_vRunCompassTest(TEST_RUN_HARD_IRON_CAL);
    s_vCalibrationLine(true);
    L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_NMEA_vCompassCalibrationStop()
{
    // The NMEA task ends the calibration, turns the line back to "Start"
    // and clicks: good when the compass answered, bad when it kept silent.
    T_NMEA_vRunCompassTest(TEST_STOP_HARD_IRON_CAL);
}

void T_NMEA_vRegisterCompassSuperUserItems()
{
    BOOLEAN bSuperUser = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SMSU"), &bSuperUser, nullptr, nullptr) || !bSuperUser) {
        return;
    }
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CHDR"), 5, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_vRegisterForData(FCID("CHDR"), M_NMEA, TRUE, FALSE, FALSE);
    static const MENU_LIMITS s_aRateLimits[] = {{U_NONE, 1.0F, 10.0F, 1.0F}};
    (void)U_MENU_bRegisterMainSliderMenu(HDG_Frequency, Setup, NO_PRIORITY, FCID("CHDR"), s_aRateLimits, nullptr,
                                         nullptr, nullptr, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(Compass_Calibration_Start, Startup_Tab_Accessories,
                                         MENU_COMPASS_CALIBRATION, T_NMEA_vCompassCalibrationStart, FALSE,
                                         M_ADVANCED);
}

void T_NMEA_vUpdateNavCompassMenus()
{
    NMEA_MODULE_STATE &st = T_NMEA_State();
    BOOLEAN bOtherSource = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("IPCD"), &bOtherSource, nullptr, nullptr);
    if (st.bCompassIdentified != FALSE) {
        // Once the compass on the port has shown itself the lines stay.
        if (st.bCompassMenusOn != FALSE) {
            return;
        }
        st.bCompassMenusOn = TRUE;
    } else {
        if ((bOtherSource != FALSE) == (st.bCompassMenusOn != FALSE)) {
            return;
        }
        st.bCompassMenusOn = bOtherSource != FALSE ? TRUE : FALSE;
        if (bOtherSource == FALSE) {
            (void)U_MENU_bUnregisterMainMenuItem(Heading_Offset, Nav_Tab);
            (void)U_MENU_bUnregisterMainMenuItem(Heading_Line, Nav_Tab);
            return;
        }
    }
    static const MENU_LIMITS s_aOffsetLimits[] = {{U_NONE, -30.0F, 30.0F, 1.0F}};
    (void)U_MENU_bRegisterMainSliderMenu(Heading_Offset, Nav_Tab, MENU_HEADING_OFFSET, FCID("SCHO"), s_aOffsetLimits,
                                         nullptr, nullptr, nullptr, M_ADVANCED);
    static const MENU_TEXT s_apOffOn[] = {Off, On};
    static const U32 s_au32OffOn[] = {FALSE, TRUE};
    (void)U_MENU_bRegisterMainSelectorMenu(Heading_Line, Nav_Tab, MENU_HEADING_LINE, FCID("SNHL"), 2, s_apOffOn,
                                           s_au32OffOn, M_ADVANCED);
    struct READOUT {
        FOURCHARID fcidReadout;
        FOURCHARID fcidValue;
        const char *const *ppcTitle;
    };
    static const READOUT s_aReadouts[] = {
        {FCID("BPTH"), FCID("IPTH"), Pitch}, {FCID("BROL"), FCID("IROL"), Roll}, {FCID("BHDI"), FCID("IHDC"), Heading}};
    for (const READOUT &r : s_aReadouts) {
        (void)H_DATABASE_bUpdateEverythingU32(r.fcidReadout, r.fcidValue, P_NORMAL, D_FCID, r.ppcTitle, DB_TIMEOUT_NEVER);
    }
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

BOOLEAN T_NMEA_bHandleCompassCmd(CMD_ID eCmd, S32 s32Arg)
{
    switch (eCmd) {
    case CMD_ID_COMPASS_MODE_CMD: (void)s_bMode(s32Arg); return TRUE;
    case CMD_ID_COMPASS_TEST_CMD: s_vTest(s32Arg); return TRUE;
    case CMD_ID_COMPASS_BAUD_RATE: s_vBaudRate(s32Arg); return TRUE;
    case CMD_ID_COMPASS_HDG_RATE:
    case CMD_ID_COMPASS_PNR_RATE:
        if (s32Arg >= 1 && s32Arg <= 10) {
            s_vSend(eCmd == CMD_ID_COMPASS_HDG_RATE ? "$PQMX153,%d*XX" : "$PQMX154,%d*XX", s32Arg);
        }
        return TRUE;
    default: return FALSE;
    }
}
