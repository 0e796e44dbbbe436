// The NMEA task and its ports: one record per position or AIS source, the
// 500 ms port machine that finds, identifies and restarts the receiver, and
// the task loop that feeds received bytes to the sentence reader.
#include "t_nmea.h"
#include "t_nmea_remote.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

#include "error.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "lang_text.h"
#include "t_nmea_diagview.h"
#include "t_nmea_internal.h"
#include "t_uart.h"
#include "u_assert.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_uart.h"

// Value-database writes in this file are (void): port settings' defaults and source readouts: a stronger
// owner's value (a stored setting, a stronger source) is meant to win.

namespace {

constexpr U8 EXTERNAL_GPS_PORT = 2;
// Compared with "greater than", so a state times out on its 11th tick, after 5.5 s.
constexpr int STATE_TIMEOUT_TICKS = 10;
constexpr int DATA_TIMEOUT_TICKS = 10;
// 40 ticks of 500 ms: the search for a receiver lasts 20 s.
constexpr S32 ACQUISITION_TICKS = 40;
constexpr S8 RELEASE_TICK = 40;
constexpr U32 TICK_MS = 500;
// The serial-port task's answer to the take of port 2.
constexpr U32 PORT_ANSWER_MS = 1000;
constexpr U32 NO_TIMEOUT = DB_TIMEOUT_NEVER;

typedef struct tag_NMEA_PORT_INITIALIZATION_DATA {
    GPS_SOURCE_ID eSourceID;         // source of the row
    NMEA_PORT_TYPE ePortType;        // how it is connected
    U8 u8PortNumber;                 // serial port
    int nBaudRate;                   // first rate
    QUEUE RxDataQueue;               // receive queue, 0 none
    QUEUE TxDataQueue;               // transmit queue, 0 none
    ITEM_PRIORITY GPSWritePriority;  // priority of its database writes
    FOURCHARID fcidGPSStatus;        // key that receives the receiver type, 0 none
} NMEA_PORT_INITIALIZATION_DATA;

// Searched by source, so the order of rows is free, but s_nFindInitializationDataIndex counts to 7
// as well. A source needs both a row here and an index in T_NMEA_eGetPortIndex: without either,
// T_NMEA_pInitPortInfo makes no record for it.
const NMEA_PORT_INITIALIZATION_DATA s_aInitializationData[7] = {
    {ID_NMEA2K_GPS, NMEA_PORT_TYPE_NMEA2K, 0, 0, 0, 0, P_NMEA2K_GPS, 0},
    {ID_EXTERNAL_GPS, NMEA_PORT_TYPE_SERIAL, 2, 38400, Q_RECEIVE_UART2, Q_TRANSMIT_UART2, P_EXTERNAL_GPS, FCID("GPSE")},
    {ID_NETWORK_GPS, NMEA_PORT_TYPE_NETWORK, 0, 0, 0, 0, P_NETWORK_GPS, 0},
    {ID_GATEWAY_ATTACHED_GPS, NMEA_PORT_TYPE_GATEWAY, 0, 0, 0, 0, P_GATEWAY_ATTACHED_GPS, FCID("GPSG")},
    {ID_REMOTE_EXTERNAL_GPS, NMEA_PORT_TYPE_GATEWAY, 0, 0, 0, 0, P_REMOTE_EXTERNAL_GPS, FCID("GPSX")},
    {ID_REMOTE_INTERNAL_GPS, NMEA_PORT_TYPE_GATEWAY, 0, 0, 0, 0, P_REMOTE_INTERNAL_GPS, FCID("GPSR")},
    {ID_EXTERNAL_AIS, NMEA_PORT_TYPE_SERIAL, 3, 4800, Q_RECEIVE_UART3, 0, P_HIGHEST, 0},
};

NMEA_MODULE_STATE s_State;
TIMER_INFO *s_pNMEATimer = nullptr;
// Starts at 1 and rises with each tick, so it stands at 40 after 39 ticks and the release is
// decided on the 40th, 20 s after the timer started.
S8 s_s8ReleaseCounter = 1;
// Halves the tick: sentences go out on every second one, once a second.
int s_nOutputDivider = 2;
// Wait list: mailbox, detection, tick, then the two receive queues once a
// line start was seen (0 ends the list there).
SEMA s_aWait[6] = {SEMA_MBOX_NMEA, SEMA_NMEA_DETECTED, SEMA_TIMER_NMEA, 0, 0, 0};

int s_nFindInitializationDataIndex(GPS_SOURCE_ID eSourceID)
{
    for (int i = 0; i < 7; ++i) {
        if (s_aInitializationData[i].eSourceID == eSourceID) {
            return i;
        }
    }
    return -1;
}

// States in which the task keeps its own traffic off the line: no polls, no output and no count of
// the search time.
bool s_bStateQuiet(U32 u32State)
{
    return u32State == STATE_POINT_OF_SALE || u32State == STATE_PC_CONNECT || u32State == STATE_INLINE_TEST;
}

NMEA_PORT_INFO *s_pExternal()
{
    return s_State.apPortInfo[PORT_INDEX_EXTERNAL_GPS];
}

void s_vRequestRate(LAYER_ID eView)
{
    T_NMEA_vConfigureGPS(eView);
}

void s_vPollForAisReceiver(const NMEA_PORT_INFO *pPort)
{
    // Checked first without the lock: the task's copy is good enough to skip the poll, though not
    // to send it.
    if (s_bStateQuiet(s_State.u32SystemState) || pPort->bSentenceReceived) {
        return;
    }
    // A production test or PC link may have begun its conversation on the
    // port since this task's copy of the state was made: the state is read
    // as it stands, under the talk lock its answers wait for, so the poll
    // never goes out in the middle of them.
    U_UART_vLockTalk();
    if (!T_NMEA_bQuietNow()) {
        static const char s_acPoll[] = "$PSMT,0,0,0,2,appver,0*28\r\n";
        T_NMEA_vSendBytes(pPort, reinterpret_cast<const U8 *>(s_acPoll), sizeof s_acPoll - 1);
    }
    U_UART_vUnlockTalk();
}

// Counting from 0 warm starts, the first two calls send a hot reset. The third wipes the record,
// which puts the port back to OFFLINE and begins the search again.
void s_vRestart(NMEA_PORT_INFO *pPort)
{
    if (T_NMEA_bColdStart(pPort)) {
        T_NMEA_pInitPortInfo(pPort->eSourceID);
    } else {
        T_NMEA_vInitializeGPS(NMEA_RESET_HOT, pPort);
    }
}

void s_vSetState(NMEA_PORT_INFO *pPort, NMEA_STATE eState)
{
    // Only a real change clears the count. Setting the state a port is already in does not
    // lengthen its time-out, so a state that wants to wait anew clears the count itself.
    if (pPort->eState != eState) {
        pPort->eState = eState;
        pPort->nStateTimeout = 0;
    }
}

// First state of every port. Sources without a serial line have no rate to find and go online with
// their first sentence; a serial port either asks the receiver what it is or starts the rate scan.
void s_vOffline(NMEA_PORT_INFO *pPort)
{
    const bool bSerial = pPort->ePortType == NMEA_PORT_TYPE_SERIAL;
    if (pPort->bSentenceReceived) {
        if (!bSerial) {
            s_vSetState(pPort, NMEA_STATE_ONLINE);
            return;
        }
        pPort->nWarmStarts = 0;
        // An AIS channel or a compass is already known for what it is, so there is no GPS receiver
        // to identify.
        if (pPort->bChannelIsAIS || pPort->eGPSType == GPS_TYPE_COMPASS) {
            s_vSetState(pPort, NMEA_STATE_ONLINE);
        } else {
            T_NMEA_vIdentifyGPS(pPort);
            s_vSetState(pPort, NMEA_STATE_IDENT);
        }
        return;
    }
    if (!bSerial) {
        return;
    }
    pPort->nWarmStarts = 0;
    T_NMEA_vHandleScanBaudRate(pPort->eSourceID, pPort->pSerialInfo, 3, 13);
    s_vSetState(pPort, NMEA_STATE_SCAN);
    // The external GPS port polls at any time, other serial ports only during the search period.
    if (pPort->eSourceID == ID_EXTERNAL_GPS || s_State.s32AcquisitionPeriod >= 0) {
        s_vPollForAisReceiver(pPort);
    }
}

// Stays here, trying rates, until a sentence arrives. The rate that brought it is then locked and
// the port goes on to identification, or straight online for AIS and compass.
void s_vScan(NMEA_PORT_INFO *pPort)
{
    NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
    if (pPort->bSentenceReceived) {
        pPort->nWarmStarts = 0;
        if (pPort->bChannelIsAIS) {
            s_vSetState(pPort, NMEA_STATE_ONLINE);
        } else if (pPort->eGPSType == GPS_TYPE_COMPASS) {
            L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
            s_vSetState(pPort, NMEA_STATE_ONLINE);
        } else {
            T_NMEA_vIdentifyGPS(pPort);
            s_vSetState(pPort, NMEA_STATE_IDENT);
        }
        if (pSerial != nullptr) {
            // Locked only now, since a sentence that could be read shows that the present rate is
            // the right one.
            T_NMEA_vLockBaud(pSerial->u8Port);
        }
        return;
    }
    const bool bScanned = pPort->eSourceID == ID_EXTERNAL_GPS || pPort->eSourceID == ID_EXTERNAL_AIS;
    if (!bScanned) {
        if (pPort->nStateTimeout > 6) {
            T_NMEA_pInitPortInfo(pPort->eSourceID);
        } else {
            T_NMEA_vHandleScanBaudRate(pPort->eSourceID, pSerial, 1, 1);
        }
        return;
    }
    // The search is over without a receiver and the NMEA output is on. The output shares port 2
    // and runs at 4800, so the scan must stop changing the rate: the port is set to 4800, locked
    // and returned to OFFLINE.
    if (s_State.s32AcquisitionPeriod <= 0 && s_State.bNmeaOutOn && pSerial != nullptr &&
        pSerial->u8Port == EXTERNAL_GPS_PORT) {
        if (pSerial->nBaudRate != 4800) {
            pSerial->nBaudRate = 4800;
            U_UART_bChangeBaudRate(pSerial->u8Port, 4800);
            pPort->nWarmStarts = 0;
            // What the queues hold belongs to the old rate and would only be noise at the new one.
            L_QUEUE_Purge(pSerial->RxDataQueue);
            L_QUEUE_Purge(pSerial->TxDataQueue);
        }
        T_NMEA_vLockBaud(pSerial->u8Port);
        s_vSetState(pPort, NMEA_STATE_OFFLINE);
        return;
    }
    pPort->nWarmStarts = 0;
    T_NMEA_vHandleScanBaudRate(pPort->eSourceID, pSerial, 3, 13);
    if (s_State.s32AcquisitionPeriod >= 0) {
        s_vPollForAisReceiver(pPort);
    }
}

void s_vOnline(NMEA_PORT_INFO *pPort)
{
    if (pPort->ePortType != NMEA_PORT_TYPE_SERIAL) {
        return;
    }
    NMEA_SERIAL_INFO *pSerial = pPort->pSerialInfo;
    // A difference between the two rates is the request to change. The record starts with both
    // equal, so a fresh port asks for nothing.
    if (pSerial != nullptr && pSerial->nNewBaudRate != pSerial->nBaudRate) {
        T_NMEA_vChangeBaudRate(pSerial->nNewBaudRate, pPort);
        // Cleared so that only a sentence heard after the change can confirm the new rate.
        pPort->bSentenceReceived = FALSE;
        s_vSetState(pPort, NMEA_STATE_BAUDRATE);
        return;
    }
    if (pPort->eGPSType == GPS_TYPE_NAVMAN && !pPort->bConfiguredNavmanSBAS) {
        // The switch to the binary protocol is not sent: the reader knows
        // only text sentences, and a receiver left in binary would fall
        // silent. The receiver keeps its own SBAS setting.
        pPort->bConfiguredNavmanSBAS = TRUE;
        return;
    }
    // True from the 11th tick after the count was last cleared, 5.5 s without data.
    if (pPort->nDataTimeout > DATA_TIMEOUT_TICKS) {
        s_vRestart(pPort);
    }
}

// Runs once per tick for each port. Both counts go up before the state is handled, so a handler
// already sees the present tick included.
void s_vHandlePortStateMachine(NMEA_PORT_INFO *pPort)
{
    ++pPort->nStateTimeout;
    ++pPort->nDataTimeout;
    const bool bStateTimeout = pPort->nStateTimeout > STATE_TIMEOUT_TICKS;
    switch (pPort->eState) {
    case NMEA_STATE_OFFLINE: s_vOffline(pPort); break;
    case NMEA_STATE_SCAN: s_vScan(pPort); break;
    case NMEA_STATE_IDENT:
        // Leaves as soon as the receiver type is known, and sends a hot reset on the way. Until
        // then the question is repeated every 11 ticks, and the port waits here without limit.
        if (pPort->eGPSType > GPS_TYPE_LEGACY) {
            pPort->nWarmStarts = 0;
            T_NMEA_vInitializeGPS(NMEA_RESET_HOT, pPort);
            s_vSetState(pPort, NMEA_STATE_ONLINE);
        } else if (bStateTimeout) {
            T_NMEA_vIdentifyGPS(pPort);
            pPort->nStateTimeout = 0;
        }
        break;
    case NMEA_STATE_BAUDRATE:
        // A sentence proves that both ends use the new rate. Only then does it become nBaudRate,
        // which makes the two rates equal and keeps s_vOnline from asking for the change again.
        if (pPort->bSentenceReceived) {
            BOOLEAN bSitp = FALSE;
            (void)H_DATABASE_bFetchBoolean(FCID("SITP"), &bSitp, nullptr, nullptr);
            // While SITP is set, bIgnoreInput is left as it is.
            if (!bSitp) {
                s_State.bIgnoreInput = FALSE;
            }
            pPort->pSerialInfo->nBaudRate = pPort->pSerialInfo->nNewBaudRate;
            s_vSetState(pPort, NMEA_STATE_ONLINE);
        } else if (bStateTimeout) {
            // No sentence for 5.5 s: the change is sent once more and the wait begins again.
            T_NMEA_vChangeBaudRate(pPort->pSerialInfo->nNewBaudRate, pPort);
            pPort->bSentenceReceived = FALSE;
            pPort->nStateTimeout = 0;
        }
        break;
    case NMEA_STATE_ONLINE: s_vOnline(pPort); break;
    default: break; // DETECT, INIT, RESET and the binary SBAS steps are never entered
    }
}

// What the ports this task reads have brought so far, read before a tick's
// decisions: the scan takes a port that sent no sentence for silent and
// changes its rate, which empties the receive queue; on a busy unit the
// queue may hold sentences this task has not come to yet.
void s_vReadWaitingPorts()
{
    // An entry of 0 in the wait list means that the queue is not this task's to read, for instance
    // after a PC link has taken port 2, and the port is passed over.
    const std::pair<SEMA, NMEA_PORT_INFO *> aPorts[] = {{s_aWait[3], s_pExternal()},
                                                         {s_aWait[4], s_State.apPortInfo[PORT_INDEX_EXTERNAL_AIS]}};
    for (const auto &[sema, pPort] : aPorts) {
        if (sema != 0 && pPort != nullptr && pPort->pSerialInfo != nullptr &&
            L_QUEUE_Inquire(pPort->pSerialInfo->RxDataQueue) > 0) {
            T_NMEA_vHandleReceive(s_State.bIgnoreInput, pPort);
        }
    }
}

// One tick: read what has arrived, settle the release of port 2, step each port, then count down
// the search or send output. The reading has to come first, as the steps after it judge a port by
// what was heard.
void s_vHandleTimer()
{
    s_vReadWaitingPorts();
    // Beyond 40 neither branch is taken, so the release is decided once and never again.
    if (s_s8ReleaseCounter < RELEASE_TICK) {
        ++s_s8ReleaseCounter;
    } else if (s_s8ReleaseCounter == RELEASE_TICK) {
        s_s8ReleaseCounter = RELEASE_TICK + 1;
        const NMEA_PORT_INFO *pExt = s_pExternal();
        // Neither text nor binary data was heard in the first 20 s, so the channel is given up and
        // its queue no longer waited for. A later SEMA_NMEA_DETECTED puts the queue back into the
        // list.
        if (pExt != nullptr && !pExt->bSentenceReceived && !pExt->bBinaryMsgReceived) {
            U_UART_bReleaseChannel(EXTERNAL_GPS_PORT, TRUE);
            s_aWait[3] = 0;
        }
    }
    // Entries are null for sources that never had a record made.
    for (NMEA_PORT_INFO *pPort : s_State.apPortInfo) {
        if (pPort != nullptr) {
            s_vHandlePortStateMachine(pPort);
        }
    }
    if (s_bStateQuiet(s_State.u32SystemState)) {
        return;
    }
    // The count ends at -1, not at 0. The tick that reaches 0 locks the rates, the next one makes
    // it -1, and output begins after that, so nothing is sent during the search.
    if (s_State.s32AcquisitionPeriod >= 0) {
        --s_State.s32AcquisitionPeriod;
        if (s_State.s32AcquisitionPeriod == 0) {
            if (s_State.bNmeaOutOn) {
                (void)H_DATABASE_bUpdateValueBoolean(FCID("SNOE"), TRUE, P_NORMAL);
            }
            for (U8 u8Port = 0; u8Port < NMEA_SERIAL_PORTS; ++u8Port) {
                T_NMEA_vLockBaud(u8Port);
            }
            s_State.bPortScanTimeOut = TRUE;
        }
        return;
    }
    // Counts 2, 1, 0: it sends on the second tick and starts over.
    if (--s_nOutputDivider < 1) {
        T_NMEA_vHandleTransmit();
        s_nOutputDivider = 2;
    }
}

// The production test or the PC link has taken port 2: its task reads the
// port's queue from now on, and two tasks cannot wait on one queue (the
// second one's wait is refused, and it hears nothing of the port).
void s_vLeavePort2()
{
    // As 0 ends the list, the queue of port 3 behind it is not waited for either until
    // SEMA_NMEA_DETECTED fills both entries again.
    s_aWait[3] = 0;
}

// Takes a changed database value into the module state or passes it on to the receivers. A key
// that is not listed is ignored.
void s_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    const FOURCHARID fcid = pMsg->FourCharId;
    NMEA_PORT_INFO *pExt = s_pExternal();
    if (fcid == FCID("SGPP")) {
        // Put back to its normal priority before the choice is applied. The other way round,
        // choosing the external receiver itself would lose the override at once.
        if (pExt != nullptr) {
            pExt->GPSWritePriority = P_EXTERNAL_GPS;
        }
        const U32 u32Source = pMsg->dbValue.u32Val;
        const PORT_INDEX eIndex = T_NMEA_eGetPortIndex(static_cast<GPS_SOURCE_ID>(u32Source));
        // Only sources 4 to 13 that have a port record are raised. The default setting of 14 lies
        // outside, so with it no source gets the override.
        if (u32Source >= 4 && u32Source <= 13 && eIndex != PORT_INDEX_INVALID && s_State.apPortInfo[eIndex] != nullptr) {
            s_State.apPortInfo[eIndex]->GPSWritePriority = P_SELECTED_GPS_OVERRIDE;
            (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), u32Source, P_SELECTED_GPS_OVERRIDE, D_UNSIGNED32, nullptr,
                                                  s_State.u32SystemState == STATE_POINT_OF_SALE ? NO_TIMEOUT : 4);
        }
    } else if (fcid == FCID("SNOE")) {
        s_State.bNmeaOutOn = static_cast<BOOLEAN>(pMsg->dbValue.u32Val & 0xFF);
        const bool bGpsOnPort2 = pExt != nullptr && pExt->pSerialInfo != nullptr &&
                                 pExt->pSerialInfo->u8Port == EXTERNAL_GPS_PORT && pExt->eGPSType != GPS_TYPE_COMPASS;
        // Left alone during the production test, which has port 2 for itself, and for a compass on
        // that port.
        if (s_State.u32SystemState != STATE_INLINE_TEST && bGpsOnPort2) {
            // The output shares port 2 with the receiver and runs at 4800.
            if (s_State.bNmeaOutOn) {
                // The two branches run in opposite order. Going down to 4800, the sentences are
                // requested before the rate changes; going up, the rate is raised and the chart
                // sentence rate noted before the request.
                s_vRequestRate(UNKNOWN_VIEW);
                T_NMEA_vChangeBaudRate(4800, pExt);
            } else {
                T_NMEA_vChangeBaudRate(38400, pExt);
                pExt->eSentenceRate = NMEA_SENTENCE_RATE_CHART;
                s_vRequestRate(UNKNOWN_VIEW);
            }
        }
    } else if (fcid == FCID("SGSC")) {
        for (PORT_INDEX e : {PORT_INDEX_INTERNAL_GPS, PORT_INDEX_EXTERNAL_GPS}) {
            // The switch is sent only to receivers identified as this type, and a port may have no
            // record yet.
            if (s_State.apPortInfo[e] != nullptr && s_State.apPortInfo[e]->eGPSType == GPS_TYPE_UBLOX) {
                T_NMEA_vGlonassOnOff(s_State.apPortInfo[e], static_cast<BOOLEAN>(pMsg->dbValue.u32Val & 0xFF));
            }
        }
    } else if (fcid == FCID("SCCG")) {
        s_vRequestRate(UNKNOWN_VIEW);
    } else if (fcid == FCID("SDBO")) {
        s_State.u32DataBoxOption = pMsg->dbValue.u32Val;
    } else if (fcid == FCID("SNTP")) {
        s_State.eNmeaTalkerId = pMsg->dbValue.u32Val;
    } else if (fcid == FCID("CCST")) {
        s_State.u32SystemState = pMsg->dbValue.u32Val;
        // Both states bring another task to port 2. Point of sale is a quiet state too, but it
        // leaves the queue with this task.
        if (s_State.u32SystemState == STATE_INLINE_TEST || s_State.u32SystemState == STATE_PC_CONNECT) {
            s_vLeavePort2();
        }
    } else if (fcid == FCID("CVEW")) {
        s_vRequestRate(static_cast<LAYER_ID>(pMsg->dbValue.s32Val));
    } else if (fcid == FCID("CHDR")) {
        (void)T_NMEA_bHandleCompassCmd(CMD_ID_COMPASS_HDG_RATE, pMsg->dbValue.s32Val);
    }
}

// Needs a record with its serial part, which the caller checks. Outside burn-in the receiver is
// first told at 38400 to speak NMEA; then the port is set to the rate its record holds.
void s_vFixBaudRate(NMEA_PORT_INFO *pExt)
{
    if (s_State.u32SystemState != STATE_BURN_IN) {
        U_UART_bChangeBaudRate(EXTERNAL_GPS_PORT, 38400);
        T_NMEA_vNavmanSwitchToNMEA(pExt);
    }
    T_NMEA_vChangeBaudRate(pExt->pSerialInfo->nBaudRate, pExt);
}

// Takes port 2 outright for the receiver search. FALSE: a PC link or test
// station holds the port (it connected before its state reached this task),
// and nothing of the search may go out on its line. Unanswered, the take
// counts as made.
bool s_bTakePort2()
{
    return U_UART_eTakeChannel(EXTERNAL_GPS_PORT, SEMA_GMSG_NMEA, PORT_ANSWER_MS) != UART_TAKE_REFUSED;
}

void s_vHandleRunSystem()
{
    // The state as it stands now, not as this task's mailbox has brought it
    // so far: a test station or PC that connected on port 2 while this
    // message waited has set its state already, and the port is its own.
    U32 u32Now = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32Now, nullptr, nullptr)) {
        s_State.u32SystemState = u32Now;
    }
    const U32 u32State = s_State.u32SystemState;
    NMEA_PORT_INFO *pExt = s_pExternal();
    // The order of the two tests matters: in a quiet state the port is not even asked for, so its
    // present user is not disturbed.
    if (!s_bStateQuiet(u32State) && s_bTakePort2()) {
        // Signals the task's own semaphore, so the main loop adds the receive queues to its wait
        // list without waiting for a line start to be seen.
        L_SEMA_Signal(SEMA_NMEA_DETECTED);
        if (pExt != nullptr && pExt->pSerialInfo != nullptr) {
            s_vFixBaudRate(pExt);
        }
    }
    // Allocated in s_vInit but started only here, so until the system runs there are no ticks and
    // no port is scanned.
    s_pNMEATimer = L_TIMER_Start(s_pNMEATimer, TICK_MS, TICK_MS, SEMA_TIMER_NMEA);
    s_State.s32AcquisitionPeriod = ACQUISITION_TICKS;
    // In these two states the ports run at a fixed 4800, locked so that no scan moves them.
    if (u32State == STATE_BURN_IN || u32State == STATE_POINT_OF_SALE) {
        for (U8 u8Port = 0; u8Port < NMEA_SERIAL_PORTS; ++u8Port) {
            U_UART_bChangeBaudRate(u8Port, 4800);
            T_NMEA_vLockBaud(u8Port);
        }
    }
    T_NMEA_vCreateMenus();
    if (u32State == STATE_POINT_OF_SALE) {
        // Point of sale shows the view without a receiver and signals a detection, and
        // bIgnoreInput is not touched. In other states input is let through from here on.
        T_NMEA_vRegisterDiagnosticView(Optional_Accessory_Required);
        L_SEMA_Signal(SEMA_GPS_DETECTED);
    } else {
        s_State.bIgnoreInput = FALSE;
    }
}

// Each message reaches the release at the end, so a case must leave by break. A return from inside
// the switch would never give the message back.
void s_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_NEW_DATA:
        s_vHandleNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        // TRUE forces the defaults over settings the user has stored.
        T_NMEA_vSetDefaultSettings(TRUE);
        break;
    case CMD_ID_RUN_SYSTEM:
        s_vHandleRunSystem();
        break;
    case CMD_ID_SHUTDOWN:
        // The production test's connection: it waits for this answer, so
        // that nothing of this task's is still on port 2 when it takes it.
        s_vLeavePort2();
        break;
    case CMD_ID_NMEA_GPS_DETECT: {
        const PORT_INDEX e = T_NMEA_eGetPortIndex(reinterpret_cast<GPS_DETECT_MSG *>(pMsg)->eSourceID);
        if (e != PORT_INDEX_INVALID && s_State.apPortInfo[e] != nullptr) {
            // Stands in for a received sentence: sources without a serial line have no reader
            // here, and this flag is what takes them online at the next tick.
            s_State.apPortInfo[e]->bSentenceReceived = TRUE;
            T_NMEA_vGPSDetected(s_State.apPortInfo[e]);
        }
        break;
    }
    case CMD_ID_NMEA_GPS_RATE: {
        const LAYER_ID eView = reinterpret_cast<GPS_RATE_MSG *>(pMsg)->eView;
        for (int i = 0; i <= PORT_INDEX_INTERNAL_GPS; ++i) {
            NMEA_PORT_INFO *p = s_State.apPortInfo[i];
            // Only serial ports with a receiver behind them can be told which sentences to send.
            if (p != nullptr && p->ePortType == NMEA_PORT_TYPE_SERIAL && p->eGPSType != GPS_TYPE_DISCONNECTED) {
                T_NMEA_vSetupSentences(p, eView);
            }
        }
        break;
    }
    case CMD_ID_NMEA_GPS_RESET: {
        const auto *pReset = reinterpret_cast<GPS_RESET_MSG *>(pMsg);
        const PORT_INDEX e = T_NMEA_eGetPortIndex(pReset->eSourceID);
        // The source in a message may have no port or no record, and a reset can be sent only
        // along a serial line.
        if (e != PORT_INDEX_INVALID && s_State.apPortInfo[e] != nullptr &&
            s_State.apPortInfo[e]->ePortType == NMEA_PORT_TYPE_SERIAL) {
            T_NMEA_vInitializeGPS(pReset->eNMEAReset, s_State.apPortInfo[e]);
        }
        break;
    }
    case CMD_ID_COMPASS_HDG_RATE:
    case CMD_ID_COMPASS_BAUD_RATE:
    case CMD_ID_COMPASS_PNR_RATE:
    case CMD_ID_COMPASS_TEST_CMD:
    case CMD_ID_COMPASS_MODE_CMD:
        (void)T_NMEA_bHandleCompassCmd(pMsg->Cmd, reinterpret_cast<COMPASS_MSG *>(pMsg)->s32CompassCmd);
        break;
    case CMD_ID_BLUETOOTH_REMOTE_TX: {
        const auto *pTx = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(pMsg);
        T_NMEA_vHandleBluetoothRemoteTxMessage(pTx->eMsgtype, pTx->u8Value);
        break;
    }
    default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
}

// Runs once before the loop. Settings come first, as the port records take values from them, then
// the records, then the channel registrations that can announce data for these ports.
void s_vInit()
{
    // Publishes this task's mailbox. TRUE is taken to mean that the key had an owner already, and
    // two owners cannot share the mailbox.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNME"), M_NMEA, P_NORMAL, D_MAILBOX, nullptr, NO_TIMEOUT)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the NMEA Task Mailbox");
    }
    T_NMEA_vSetDefaultSettings(FALSE);
    H_DATABASE_vRegisterForData(FCID("SGPP"), M_NMEA, TRUE, FALSE, TRUE);
    H_DATABASE_vRegisterForData(FCID("SNOE"), M_NMEA, TRUE, FALSE, TRUE);
    H_DATABASE_vRegisterForData(FCID("SNTP"), M_NMEA, TRUE, FALSE, TRUE);
    H_DATABASE_vRegisterForData(FCID("CCST"), M_NMEA, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("CVEW"), M_NMEA, TRUE, FALSE, FALSE);
    DB_DATA_TYPE v = DB_xU32(TRUE);
    DB_ATTRIBUTES attr = {D_UNKNOWN, nullptr, NO_TIMEOUT};
    // Set before the port records are made, since T_NMEA_pInitPortInfo copies SCCG into each of
    // them.
    H_DATABASE_vReadOrSetDefault(FCID("SCCG"), &v, P_DEFAULT_SETTING, &attr);
    H_DATABASE_vRegisterForData(FCID("SCCG"), M_NMEA, TRUE, FALSE, FALSE);
    U32 u32State = 0;
    // Read directly, so the state is right before the first message about it has been handled.
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr)) {
        s_State.u32SystemState = u32State;
    }

    T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSE"), 0, P_NORMAL, D_UNSIGNED32, nullptr, NO_TIMEOUT);
    // A '$' seen on port 2 signals the semaphore that makes the main loop wait for the receive
    // queues; the '!' registered further down does the same for AIS sentences.
    U_UART_bRegisterForChannel(EXTERNAL_GPS_PORT, '$', SEMA_NMEA_DETECTED);
    H_DATABASE_vRegisterForData(FCID("GPSE"), M_NMEA, TRUE, TRUE, FALSE);

    T_NMEA_pInitPortInfo(ID_EXTERNAL_AIS);
    v = DB_xU32(FALSE);
    H_DATABASE_vReadOrSetDefault(FCID("SITP"), &v, P_DEFAULT_SETTING, &attr);
    U_UART_bRegisterForChannel(EXTERNAL_GPS_PORT, '!', SEMA_NMEA_DETECTED);
    U_UART_bRegisterForChannel(3, '!', SEMA_NMEA_DETECTED); // no such port: refused

    T_NMEA_vResetAisTable();
    s_State.bPortScanTimeOut = FALSE;
    for (PORT_SCAN_STATUS &s : s_State.aPortStatus) {
        s = {};
    }
    H_DATABASE_vRegisterForData(FCID("GPSC"), M_NMEA, TRUE, TRUE, FALSE);
    U32 u32Dbo = 0;
    if (H_DATABASE_bFetchU32(FCID("SDBO"), &u32Dbo, nullptr, nullptr)) {
        s_State.u32DataBoxOption = u32Dbo;
    }
    H_DATABASE_vRegisterForData(FCID("SDBO"), M_NMEA, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("SGSC"), M_NMEA, TRUE, FALSE, FALSE);

    // Only allocated here; s_vHandleRunSystem starts it.
    s_pNMEATimer = L_TIMER_Allocate();
    if (s_pNMEATimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "NO TIMER");
    }
}

} // namespace

void T_NMEA_vCreateMenus()
{
    // Texts and values are parallel arrays: the choice at one position stores the value at the
    // same position. They are static, so pointers to them stay good after the return.
    static constexpr MENU_TEXT s_apOffOn[] = {Off, On};
    static constexpr U32 s_au32OffOn[] = {0, 1};
    static constexpr MENU_TEXT s_apTalkers[] = {Talker_ID_IN, Talker_ID_GP};
    static constexpr U32 s_au32Talkers[] = {0, 1};
    (void)U_MENU_bRegisterMainSelectorMenu(NMEA_0183_Output, Setup, MENU_NMEA_OUTPUT, FCID("SNOE"), 2, s_apOffOn,
                                           s_au32OffOn, M_ADVANCED);
    (void)U_MENU_bRegisterMainSelectorMenu(Configure_NMEA_Talker_ID, Setup, MENU_NMEA_TALKER_ID, FCID("SNTP"), 2,
                                           s_apTalkers, s_au32Talkers, M_ADVANCED);
}

// Hands out the state itself, not a copy: what a caller writes is what the task works with from
// then on.
NMEA_MODULE_STATE &T_NMEA_State()
{
    return s_State;
}

PORT_INDEX T_NMEA_eGetPortIndex(GPS_SOURCE_ID eSourceID)
{
    switch (eSourceID) {
    case ID_NETWORK_GPS: return PORT_INDEX_NETWORK_GPS;
    case ID_GATEWAY_ATTACHED_GPS: return PORT_INDEX_GATEWAY_GPS;
    case ID_EXTERNAL_GPS: return PORT_INDEX_EXTERNAL_GPS;
    case ID_INTERNAL_GPS: return PORT_INDEX_INTERNAL_GPS;
    case ID_REMOTE_EXTERNAL_GPS: return PORT_INDEX_REMOTE_EXTERNAL_GPS;
    case ID_REMOTE_INTERNAL_GPS: return PORT_INDEX_REMOTE_INTERNAL_GPS;
    case ID_EXTERNAL_AIS: return PORT_INDEX_EXTERNAL_AIS;
    case ID_EXTERNAL_AIS2: return PORT_INDEX_EXTERNAL_AIS2;
    // Also reached by ID_NMEA2K_GPS, which has a row in the initialization table but no port, so
    // no record is made for it.
    default: return PORT_INDEX_INVALID;
    }
}

// Makes the source's record or returns an existing one to its start values. The record keeps its
// address, so pointers to it held elsewhere remain good. Returns null if the source has no port
// index or no table row.
NMEA_PORT_INFO *T_NMEA_pInitPortInfo(GPS_SOURCE_ID eSourceID)
{
    const PORT_INDEX eIndex = T_NMEA_eGetPortIndex(eSourceID);
    const int nRow = s_nFindInitializationDataIndex(eSourceID);
    BOOLEAN bCog = TRUE;
    (void)H_DATABASE_bFetchBoolean(FCID("SCCG"), &bCog, nullptr, nullptr);
    if (eIndex == PORT_INDEX_INVALID || nRow < 0) {
        return nullptr;
    }
    const NMEA_PORT_INITIALIZATION_DATA &row = s_aInitializationData[nRow];
    NMEA_PORT_INFO *&p = s_State.apPortInfo[eIndex];
    if (p == nullptr) {
        p = static_cast<NMEA_PORT_INFO *>(std::calloc(1, sizeof(NMEA_PORT_INFO)));
        ASSERT(p != nullptr);
    }
    // Only serial sources own a serial part and a parser. For the others these pointers stay null,
    // and code that uses them has to check.
    if (row.ePortType == NMEA_PORT_TYPE_SERIAL) {
        if (p->pSerialInfo == nullptr) {
            p->pSerialInfo = static_cast<NMEA_SERIAL_INFO *>(std::calloc(1, sizeof(NMEA_SERIAL_INFO)));
        }
        if (p->pRxParseInfo == nullptr) {
            p->pRxParseInfo = static_cast<RX_PARSE_INFO *>(std::calloc(1, sizeof(RX_PARSE_INFO)));
        }
        ASSERT(p->pSerialInfo != nullptr && p->pRxParseInfo != nullptr);
    }
    // The three pointers are saved because the wipe below clears them. Two are put back for reuse;
    // the satellite list is freed and starts again as null.
    NMEA_SERIAL_INFO *pSerial = p->pSerialInfo;
    RX_PARSE_INFO *pRx = p->pRxParseInfo;
    int *pnSats = p->pnSatsInUse;
    *p = {};
    std::free(pnSats);
    p->pSerialInfo = pSerial;
    p->pRxParseInfo = pRx;
    p->eState = NMEA_STATE_OFFLINE;
    p->eGPSType = GPS_TYPE_DISCONNECTED;
    p->ePortType = row.ePortType;
    p->eSentenceRate = NMEA_SENTENCE_RATE_UNKNOWN;
    p->eSourceID = eSourceID;
    p->GPSWritePriority = row.GPSWritePriority;
    p->fcidGPSStatus = row.fcidGPSStatus;
    p->bCalculateCOG = bCog;
    if (pSerial != nullptr) {
        *pSerial = {};
        pSerial->u8Port = row.u8PortNumber;
        pSerial->nBaudRate = row.nBaudRate;
        // Equal to nBaudRate, as any difference would be taken as a request to change the rate.
        pSerial->nNewBaudRate = row.nBaudRate;
        pSerial->RxDataQueue = row.RxDataQueue;
        pSerial->TxDataQueue = row.TxDataQueue;
        // The table of port states is indexed by port number, so a row with a higher number must
        // not reach into it.
        if (row.u8PortNumber < NMEA_SERIAL_PORTS) {
            s_State.aPortStatus[row.u8PortNumber] = {};
        }
        // Drops a half-read sentence: the parser looks for a line start again.
        pRx->eReceiveState = WAITING_DOLLAR;
    }
    return p;
}

void T_NMEA_vSetDefaultSettings(BOOLEAN bForce)
{
    // Forced, the defaults are written at normal priority and replace stored settings. Otherwise
    // they go in at the lowest standing, and a setting already stored wins.
    const U32 u32Priority = bForce ? P_NORMAL : P_DEFAULT_SETTING;
    struct DEFAULT {
        FOURCHARID fcid;
        U32 u32Value;
        DATA_TYPE eType;
    };
    static constexpr DEFAULT s_aDefaults[] = {
        {FCID("SNOE"), FALSE, D_UNKNOWN}, {FCID("SNGE"), TRUE, D_UNKNOWN},   {FCID("SNNE"), TRUE, D_UNKNOWN},
        {FCID("SNTP"), 0, D_UNSIGNED32},  {FCID("SVGD"), FALSE, D_UNKNOWN},  {FCID("SGPP"), 14, D_UNSIGNED32},
        {FCID("SLBL"), TRUE, D_UNKNOWN},  {FCID("SAIS"), FALSE, D_UNKNOWN},  {FCID("STCL"), 300, D_TIME},
        {FCID("SCHO"), 0, D_SIGNED32},    {FCID("SNHL"), FALSE, D_UNKNOWN},  {FCID("GPSC"), 6, D_UNSIGNED32},
        {FCID("SGSC"), FALSE, D_UNKNOWN},
    };
    for (const DEFAULT &d : s_aDefaults) {
        // The view's switch carries the view's name for the Views tab.
        (void)H_DATABASE_bUpdateEverythingU32(d.fcid, d.u32Value, u32Priority, d.eType,
                                              d.fcid == FCID("SVGD") ? GPS_Diagnostic_View : nullptr, NO_TIMEOUT);
    }
    s_State.bAlreadyDisconnected = TRUE;
    s_State.bCompassIdentified = FALSE;
    s_State.bCompassMenusOn = FALSE;
    U32 u32Value = 0;
    // Read back and not assumed, because a stored setting may have won over the default just
    // written. If nothing is found the state keeps its value.
    if (H_DATABASE_bFetchU32(FCID("SNTP"), &u32Value, nullptr, nullptr)) {
        s_State.eNmeaTalkerId = u32Value;
    }
    BOOLEAN bOut = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SNOE"), &bOut, nullptr, nullptr)) {
        s_State.bNmeaOutOn = bOut;
    }
}

// Counts as well as answers, so it must be called once per restart: calls one and two give FALSE,
// the third gives TRUE. Ports without a serial line are not counted.
BOOLEAN T_NMEA_bColdStart(NMEA_PORT_INFO *pPort)
{
    if (pPort == nullptr || pPort->ePortType != NMEA_PORT_TYPE_SERIAL) {
        return FALSE;
    }
    return ++pPort->nWarmStarts > 2 ? TRUE : FALSE;
}

bool T_NMEA_bQuietNow(void)
{
    // The task's own copy serves if the database has no value; otherwise the present state is
    // used, which may be newer than the copy.
    U32 u32Now = s_State.u32SystemState;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32Now, nullptr, nullptr);
    return s_bStateQuiet(u32Now);
}

// Changes this module's copy alone; CCST in the database stays as it is.
void T_NMEA_vSetSystemState(U32 u32State)
{
    s_State.u32SystemState = u32State;
}

// Takes a length, so data containing zero bytes goes out whole. A port without a serial part is
// passed over silently.
void T_NMEA_vSendBytes(const NMEA_PORT_INFO *pPort, const U8 *pu8Data, size_t uLength)
{
    if (pPort == nullptr || pPort->pSerialInfo == nullptr) {
        return;
    }
    U_UART_bTransmitData(pPort->pSerialInfo->u8Port, reinterpret_cast<const char *>(pu8Data),
                         static_cast<int>(uLength));
}

void T_NMEA_vSendSentence(const NMEA_PORT_INFO *pPort, const char *pcSentence)
{
    char ac[100];
    const size_t uLen = std::strlen(pcSentence);
    // Sentences of up to 95 characters fit; a longer one is dropped as a whole, since a cut
    // sentence would be useless to the receiver.
    if (uLen + 5 > sizeof ac) {
        return;
    }
    std::memcpy(ac, pcSentence, uLen + 1);
    // "...*XX": the placeholder digits are overwritten.
    if (!T_NMEA_bAppendChecksum(ac, sizeof ac)) {
        return;
    }
    T_NMEA_vSendBytes(pPort, reinterpret_cast<const U8 *>(ac), std::strlen(ac));
}

void T_NMEA_vWaitTransmitted(const NMEA_PORT_INFO *pPort)
{
    // The AIS row has no transmit queue, so for that port the function returns at once.
    if (pPort == nullptr || pPort->pSerialInfo == nullptr || pPort->pSerialInfo->TxDataQueue == 0) {
        return;
    }
    while (L_QUEUE_Inquire(pPort->pSerialInfo->TxDataQueue) > 0) {
        T_NMEA_vPause(100);
    }
    // An empty queue says only that the bytes were taken out of it; the last of them may still be
    // on their way down the line, hence one more pause. The whole wait holds up the calling task.
    T_NMEA_vPause(100);
}

void T_NMEA_vPause(U32 u32Ms)
{
    usleep(u32Ms * 1000);
}

// The task waits for one of its semaphores and serves it to the end before waiting again, so
// ticks, messages and received bytes never run at the same time. The handlers therefore use the
// port records without a lock.
void T_NMEA_vMain()
{
    L_TASK_LOG_ENTRY();
    s_vInit();
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWait);
        switch (s32Sema) {
        case SEMA_QUEUE_RX2:
            T_NMEA_vHandleReceive(s_State.bIgnoreInput, s_pExternal());
            break;
        case SEMA_QUEUE_RX3:
            T_NMEA_vHandleReceive(s_State.bIgnoreInput, s_State.apPortInfo[PORT_INDEX_EXTERNAL_AIS]);
            break;
        case SEMA_MBOX_NMEA:
            // Empties the mailbox, so that messages which came in together are all handled in one
            // turn.
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_NMEA)) {
                s_vHandleMessage(pMsg);
            }
            break;
        case SEMA_TIMER_NMEA:
            s_vHandleTimer();
            break;
        case SEMA_NMEA_DETECTED:
            // Adds both receive queues to the wait list. They must stay without a gap, since 0
            // ends the list, and the last entry stays 0 for that purpose.
            s_aWait[3] = SEMA_QUEUE_RX2;
            s_aWait[4] = SEMA_QUEUE_RX3;
            break;
        default:
            break;
        }
    }
}
