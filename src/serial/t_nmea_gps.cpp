// GPS receiver identification and set-up: the rate scan, the identification
// probes, rate changes, sentence rates, initialisation, SBAS and GLONASS.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_queue.h"
#include "log_me.h"
#include "ais_target.h"
#include "t_nmea_diagview.h"
#include "t_nmea_internal.h"
#include "t_uart.h"
#include "u_uart.h"
#include "u_view.h"

// Value-database writes in this file are (void): gPS readouts at the port's priority: a stronger source is
// meant to win (the owner rule picks the GPS); the next sentence writes again.

namespace {

// The rate scan walks this table in order and wraps from 4800 back to 38400.
constexpr int s_BaudRates[3] = {38400, 9600, 4800};
// Least time between two initialisations that are carried out. The time of the last one is in the
// module state, so the spacing holds across ports, not for each port.
constexpr U32 INIT_SPACING_MS = 1000;
// Without AIS traffic the collision values follow the own boat's movement
// once a second: the receivers report at most a few fixes a second, and a
// pass after every sentence cost the reader a quarter of its time.
constexpr U32 COLLISION_SPACING_MS = 1000;
constexpr U32 RATE_ACK_WAIT_MS = 180;

// Sentence rates in seconds by make, for DIAG, TEST and any other rate.
struct SENTENCE_RATE_ROW {
    // A column is one sentence: the position here must match the position in s_apcUbxNames or
    // s_anNavmanMessages. The u-blox rows fill six of the seven places; the last is zero and its
    // loop stops before it.
    int anDiag[7];
    int anTest[7];
    int anChart[7];
};
constexpr const char *s_apcUbxNames[6] = {"RMC", "GGA", "GSV", "GSA", "VTG", "GLL"};
constexpr SENTENCE_RATE_ROW s_UbxRates = {{1, 1, 2, 2, 0, 0}, {1, 1, 1, 2, 0, 0}, {1, 1, 0, 0, 0, 0}};
// Message numbers in the column order of s_NavmanRates. Column 2 is message 3, which DIAG sends
// every 2 seconds: "$PSRF103,03,00,02,01*XX".
constexpr int s_anNavmanMessages[7] = {4, 0, 3, 2, 5, 1, 7};
constexpr SENTENCE_RATE_ROW s_NavmanRates = {{1, 1, 2, 2, 0, 0, 1}, {1, 1, 1, 2, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0}};

// The result points into the table passed in, so that table must outlive its use; both callers
// pass a static one.
const int *s_pnRow(const SENTENCE_RATE_ROW &row, NMEA_SENTENCE_RATE eRate)
{
    switch (eRate) {
    case NMEA_SENTENCE_RATE_DIAG: return row.anDiag;
    case NMEA_SENTENCE_RATE_TEST: return row.anTest;
    default: return row.anChart;
    }
}

// Binary frames (the receivers' published protocols).
constexpr U8 s_au8UbxColdReset[12] = {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x61};
// Stored complete, like the cold reset above: the last two bytes are the checksum and must be
// worked out again when another byte changes.
constexpr U8 s_au8UbxSbas[16] = {0xB5, 0x62, 0x06, 0x16, 0x08, 0x00, 0x03, 0x03,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2B, 0xBD};
// Has no checksum yet: T_NMEA_vTransmitUBloxInitialization copies it to a larger buffer and
// appends the two bytes there.
constexpr U8 s_au8UbxInfPrefix[14] = {0xB5, 0x62, 0x06, 0x02, 0x08, 0x00, 0x01,
                                      0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00};
// Payload alone, as is the next table; s_vSendNavmanFrame puts start, length, sum and end around
// it.
constexpr U8 s_au8NavmanSbasPayload[7] = {0x85, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr U8 s_au8NavmanNmeaPayload[24] = {0x81, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                                           0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x96, 0x00};

// A NAVMAN binary frame: start, length (high byte first), payload, 15-bit
// sum of the payload (high byte first), end.
template <size_t N>
void s_vSendNavmanFrame(const NMEA_PORT_INFO *pPort, const U8 (&au8Payload)[N])
{
    // Eight bytes of framing: two each for start, length, sum and end. The 7-byte SBAS payload
    // makes a frame of 15 bytes, the 24-byte one a frame of 32.
    U8 au8Frame[N + 8];
    au8Frame[0] = 0xA0;
    au8Frame[1] = 0xA2;
    au8Frame[2] = static_cast<U8>(N >> 8);
    au8Frame[3] = static_cast<U8>(N & 0xFF);
    U32 u32Sum = 0;
    for (size_t i = 0; i < N; ++i) {
        au8Frame[4 + i] = au8Payload[i];
        u32Sum += au8Payload[i];
    }
    // Keeps the sum to 15 bits. The SBAS payload adds up to 0x85 + 0x01 = 0x86, sent as 0x00 0x86;
    // the mask cannot change a sum before the payload reaches 129 bytes.
    u32Sum &= 0x7FFF;
    au8Frame[4 + N] = static_cast<U8>(u32Sum >> 8);
    au8Frame[5 + N] = static_cast<U8>(u32Sum & 0xFF);
    au8Frame[6 + N] = 0xB0;
    au8Frame[7 + N] = 0xB3;
    T_NMEA_vSendBytes(pPort, au8Frame, sizeof au8Frame);
}

// Runs the port at a rate through the serial-port task and waits for its
// answer, so that what is sent next goes out at that rate.
void s_vSetPortRate(const NMEA_PORT_INFO *pPort, int nRate)
{
    auto *pMsg = static_cast<MSG_CHANGE_BAUD_RATE *>(H_MEMORY_pvMalloc(sizeof(MSG_CHANGE_BAUD_RATE)));
    pMsg->Header.Cmd = CMD_ID_CHANGE_BAUD_RATE;
    pMsg->baud_rate = static_cast<U32>(nRate);
    pMsg->uart = pPort->pSerialInfo->u8Port;
    pMsg->flag = FALSE;
    // Acknowledged: the block is back with this task. Unanswered, it stays
    // with the serial-port task.
    if (L_MBOX_SendWaitTicks(M_COM1A, pMsg, NORMAL_PRIORITY, SEMA_GMSG_NMEA, RATE_ACK_WAIT_MS) == 0) {
        H_MEMORY_vFree(pMsg);
    }
}

// Which rate the receiver listens at is not known here, so the command goes out at all three. The
// port is left at 38400 afterwards; the caller has to set the rate it wants.
void s_vSendBaudRateCommand(const NMEA_PORT_INFO *pPort, const char *pcCommand)
{
    for (int nRate : {4800, 9600, 38400}) {
        s_vSetPortRate(pPort, nRate);
        T_NMEA_vSendSentence(pPort, pcCommand);
        // Without this wait the next pass could change the rate while bytes of the command are
        // still queued, and they would leave at the wrong one.
        T_NMEA_vWaitTransmitted(pPort);
    }
}

} // namespace

// uLength counts from the first byte of the frame and leaves out the checksum, so the buffer needs
// two more bytes. With 14, bytes 2 to 13 are summed and the result goes to 14 and 15. Both sums
// wrap at 256; the second depends on the order of the bytes.
void T_NMEA_vUbxChecksum(U8 *pu8Frame, size_t uLength)
{
    // Over class, id, length and payload; the checksum follows them.
    U8 a = 0;
    U8 b = 0;
    for (size_t i = 2; i < uLength; ++i) {
        a = static_cast<U8>(a + pu8Frame[i]);
        b = static_cast<U8>(b + a);
    }
    pu8Frame[uLength] = a;
    pu8Frame[uLength + 1] = b;
}

// A locked port makes T_NMEA_vHandleScanBaudRate return at once, so the rate it has now stays.
// Port numbers outside the status table are ignored.
void T_NMEA_vLockBaud(U8 u8Port)
{
    if (u8Port < NMEA_SERIAL_PORTS) {
        T_NMEA_State().aPortStatus[u8Port].bLocked = TRUE;
    }
}

// One call is one step of the scan. A rate is held for a number of calls drawn from nMinShift up
// to, but not including, nMaxShift: with 5 and 10 that is 5 to 9. A draw of 7 is counted down to 6
// in the same call, and the eighth call takes the next rate. The count is kept in a U8, so the
// shifts must stay below 256.
void T_NMEA_vHandleScanBaudRate(GPS_SOURCE_ID eSourceID, NMEA_SERIAL_INFO *pSerial, int nMinShift, int nMaxShift)
{
    const NMEA_MODULE_STATE &st = T_NMEA_State();
    const U32 u32State = st.u32SystemState;
    if ((u32State == STATE_POINT_OF_SALE || u32State == STATE_PC_CONNECT || u32State == STATE_INLINE_TEST) &&
        eSourceID != ID_INTERNAL_GPS) {
        return;
    }
    if (pSerial == nullptr || (pSerial->u8Port < NMEA_SERIAL_PORTS && st.aPortStatus[pSerial->u8Port].bLocked)) {
        return;
    }
    if (pSerial->u8BaudShiftCounter == 0) {
        pSerial->nNewBaudRate = s_BaudRates[pSerial->u8BaudRateIndex % 3];
        // The index moves on even when the change below is held back by a conversation; that rate
        // then has its turn again after the other two.
        pSerial->u8BaudRateIndex = static_cast<U8>((pSerial->u8BaudRateIndex + 1) % 3);
        pSerial->u8BaudShiftCounter =
            static_cast<U8>(nMaxShift > nMinShift ? nMinShift + std::rand() % (nMaxShift - nMinShift) : nMinShift);
        // A link may have begun its conversation on an external port since
        // this task's copy of the state was made: its line is neither
        // re-rated nor are its answers purged.
        const bool bShared = eSourceID != ID_INTERNAL_GPS;
        if (bShared) {
            U_UART_vLockTalk();
        }
        // The quiet check must be made with the talk lock held, or a conversation could begin
        // between the check and the change. nBaudRate is updated only together with the port, so
        // it keeps naming the rate last set.
        if (pSerial->nNewBaudRate != pSerial->nBaudRate && (!bShared || !T_NMEA_bQuietNow())) {
            pSerial->nBaudRate = pSerial->nNewBaudRate;
            U_UART_bChangeBaudRate(pSerial->u8Port, static_cast<U32>(pSerial->nBaudRate));
            // Bytes received at the former rate would be read as part of the new stream. A queue
            // handle of 0 means there is no queue to empty.
            if (pSerial->RxDataQueue != 0) {
                L_QUEUE_Purge(pSerial->RxDataQueue);
            }
            if (pSerial->TxDataQueue != 0) {
                L_QUEUE_Purge(pSerial->TxDataQueue);
            }
        }
        if (bShared) {
            U_UART_vUnlockTalk();
        }
    }
    if (pSerial->u8BaudShiftCounter > 0) {
        --pSerial->u8BaudShiftCounter;
    }
}

// Speaks to both receiver families, as the make is not known yet. The u-blox rates are sent
// directly because T_NMEA_vSetupSentences would send nothing to a disconnected port or for an
// unchanged rate.
void T_NMEA_vIdentifyGPS(NMEA_PORT_INFO *pPort)
{
    if (pPort == nullptr || pPort->ePortType != NMEA_PORT_TYPE_SERIAL) {
        return;
    }
    T_NMEA_vSetupUBloxSentences(pPort, pPort->eSentenceRate);
    T_NMEA_vSendSentence(pPort, "$PUBX,04*XX");
    T_NMEA_vPause(100);
    T_NMEA_vSendSentence(pPort, "$PSRF101,0,0,0,0,0,0,12,1*XX");
    T_NMEA_vPause(100);
}

// A receiver of neither known make gets both commands, each at three rates: six sends, after which
// the port itself goes to the new rate. In burn-in and point-of-sale state the rate asked for is
// replaced by 4800.
void T_NMEA_vChangeBaudRate(int nBaudRate, NMEA_PORT_INFO *pPort)
{
    if (pPort == nullptr || pPort->pSerialInfo == nullptr) {
        return;
    }
    const U32 u32State = T_NMEA_State().u32SystemState;
    if (u32State == STATE_BURN_IN || u32State == STATE_POINT_OF_SALE) {
        nBaudRate = 4800;
    }
    char acCommand[64];
    if (pPort->eGPSType != GPS_TYPE_NAVMAN) {
        std::snprintf(acCommand, sizeof acCommand, "$PUBX,41,1,0007,0003,%d,0*XX", nBaudRate);
        s_vSendBaudRateCommand(pPort, acCommand);
    }
    if (pPort->eGPSType != GPS_TYPE_UBLOX) {
        std::snprintf(acCommand, sizeof acCommand, "$PSRF100,1,%d,8,1,0*XX", nBaudRate);
        s_vSendBaudRateCommand(pPort, acCommand);
    }
    // Must follow the commands, since sending them leaves the port at 38400. The record and the
    // queues come after it, so that what arrived during the change is dropped.
    s_vSetPortRate(pPort, nBaudRate);
    T_NMEA_vPause(100);
    pPort->pSerialInfo->nBaudRate = nBaudRate;
    if (pPort->pSerialInfo->TxDataQueue != 0) {
        L_QUEUE_Purge(pPort->pSerialInfo->TxDataQueue);
    }
    if (pPort->pSerialInfo->RxDataQueue != 0) {
        L_QUEUE_Purge(pPort->pSerialInfo->RxDataQueue);
    }
}

// Column 2 at the DIAG rate gives "$PUBX,40,GSV,0,2,0,0*XX". The rate is not noted in the port
// record; T_NMEA_vSetupSentences does that before it calls.
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO *pPort, NMEA_SENTENCE_RATE eRate)
{
    const int *pnRates = s_pnRow(s_UbxRates, eRate);
    for (int i = 0; i < 6; ++i) {
        char ac[48];
        std::snprintf(ac, sizeof ac, "$PUBX,40,%s,0,%d,0,0*XX", s_apcUbxNames[i], pnRates[i]);
        T_NMEA_vSendSentence(pPort, ac);
        T_NMEA_vPause(10);
    }
}

void T_NMEA_vSetupNavmanSentences(NMEA_PORT_INFO *pPort, NMEA_SENTENCE_RATE eRate)
{
    const NMEA_MODULE_STATE &st = T_NMEA_State();
    if (pPort->pSerialInfo != nullptr && pPort->pSerialInfo->u8Port == 2 && st.bNmeaOutOn) {
        eRate = NMEA_SENTENCE_RATE_DIAG;
    }
    // Checked last on purpose of order: in the in-line test the TEST rates win even over the DIAG
    // rates that NMEA output asks for on port 2.
    if (st.u32SystemState == STATE_INLINE_TEST) {
        eRate = NMEA_SENTENCE_RATE_TEST;
    }
    const int *pnRates = s_pnRow(s_NavmanRates, eRate);
    for (int i = 0; i < 7; ++i) {
        char ac[48];
        std::snprintf(ac, sizeof ac, "$PSRF103,%02d,00,%02d,01*XX", s_anNavmanMessages[i], pnRates[i]);
        T_NMEA_vSendSentence(pPort, ac);
        T_NMEA_vPause(10);
    }
}

// UNKNOWN_VIEW stands for the view shown now. The rate follows the view, but NMEA output on port 2
// needs the DIAG rates whatever is shown. Nothing is sent when the port record already holds the
// rate, which keeps repeated calls cheap.
void T_NMEA_vSetupSentences(NMEA_PORT_INFO *pPort, LAYER_ID eView)
{
    if (pPort == nullptr || pPort->eGPSType == GPS_TYPE_DISCONNECTED || pPort->eGPSType == GPS_TYPE_LEGACY) {
        return;
    }
    const LAYER_ID eShown = eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView;
    NMEA_SENTENCE_RATE eRate = eShown == DIAGNOSTIC_GPS_CARTOGRAPHY ? NMEA_SENTENCE_RATE_DIAG
                               : eShown == IN_LINE_TEST_LAYER    ? NMEA_SENTENCE_RATE_TEST
                                                                 : NMEA_SENTENCE_RATE_CHART;
    if (pPort->pSerialInfo != nullptr && pPort->pSerialInfo->u8Port == 2 && T_NMEA_State().bNmeaOutOn) {
        eRate = NMEA_SENTENCE_RATE_DIAG;
    }
    // An internal GPS whose course is calculated and which has not yet delivered VELNED gets its
    // set-up again on every call, even at an unchanged rate.
    const bool bForce = pPort->eSourceID == ID_INTERNAL_GPS && pPort->bCalculateCOG && !pPort->bReceivedVELNED;
    if (eRate == pPort->eSentenceRate && !bForce) {
        return;
    }
    pPort->eSentenceRate = eRate;
    switch (pPort->eGPSType) {
    case GPS_TYPE_UBLOX: T_NMEA_vSetupUBloxSentences(pPort, eRate); break;
    case GPS_TYPE_NAVMAN: T_NMEA_vSetupNavmanSentences(pPort, eRate); break;
    case GPS_TYPE_COMPASS:
        // The compass sends its diagnostic sentences only while the GPS
        // diagnostic view is shown.
        T_NMEA_vSetCompassMode(eShown == DIAGNOSTIC_GPS_CARTOGRAPHY ? COMPASS_DIAG_MODE : COMPASS_NORMAL_MODE);
        break;
    default: break; // TESEO receivers take no sentence rates here
    }
}

// Only a cold reset sends a reset frame here; a factory reset goes through the same steps as the
// remaining kinds.
void T_NMEA_vTransmitUBloxInitialization(NMEA_RESET eReset, NMEA_PORT_INFO *pPort)
{
    if (eReset == NMEA_RESET_COLD) {
        T_NMEA_vSendBytes(pPort, s_au8UbxColdReset, sizeof s_au8UbxColdReset);
        T_NMEA_vPause(100);
    }
    T_NMEA_vSetupSentences(pPort, UNKNOWN_VIEW);
    T_NMEA_vSendBytes(pPort, s_au8UbxSbas, sizeof s_au8UbxSbas);
    T_NMEA_vPause(100);
    // 14 bytes of prefix and the two checksum bytes that T_NMEA_vUbxChecksum writes behind them.
    U8 au8Inf[16];
    std::memcpy(au8Inf, s_au8UbxInfPrefix, sizeof s_au8UbxInfPrefix);
    T_NMEA_vUbxChecksum(au8Inf, sizeof s_au8UbxInfPrefix);
    T_NMEA_vSendBytes(pPort, au8Inf, sizeof au8Inf);
    T_NMEA_vPause(10);
}

// Cold and factory resets differ in the last field, 4 against 8. Other kinds restart nothing and
// just set the sentences.
void T_NMEA_vTransmitNavmanInitialization(NMEA_RESET eReset, NMEA_PORT_INFO *pPort)
{
    if (eReset == NMEA_RESET_COLD) {
        T_NMEA_vSendSentence(pPort, "$PSRF101,0,0,0,0,0,0,12,4*XX");
        T_NMEA_vPause(100);
    } else if (eReset == NMEA_RESET_FACTORY) {
        T_NMEA_vSendSentence(pPort, "$PSRF101,0,0,0,0,0,0,12,8*XX");
        T_NMEA_vPause(100);
    }
    T_NMEA_vSetupSentences(pPort, UNKNOWN_VIEW);
}

void T_NMEA_vInitializeGPS(NMEA_RESET eReset, NMEA_PORT_INFO *pPort)
{
    NMEA_MODULE_STATE &st = T_NMEA_State();
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // The unsigned difference stays right when the timer wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms, so the request is dropped. bInitDone lets the first request through. Dropped
    // requests do not move the time, so they cannot prolong the wait.
    if (pPort == nullptr || (st.bInitDone && u32Now - st.u32LastInitMs < INIT_SPACING_MS) ||
        pPort->ePortType != NMEA_PORT_TYPE_SERIAL) {
        return;
    }
    st.bInitDone = TRUE;
    st.u32LastInitMs = u32Now;
    switch (pPort->eGPSType) {
    case GPS_TYPE_NAVMAN:
        T_NMEA_vTransmitNavmanInitialization(eReset, pPort);
        break;
    case GPS_TYPE_COMPASS:
        // A compass is sent nothing; it is marked as disconnected, once, until T_NMEA_vGPSDetected
        // sees it with a fix and clears the mark.
        if (!st.bAlreadyDisconnected) {
            (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
            st.bAlreadyDisconnected = TRUE;
            st.bCompassIdentified = FALSE;
        }
        break;
    // Takes disconnected and legacy ports too: they get the binary frames, while
    // T_NMEA_vSetupSentences skips them.
    default:
        T_NMEA_vTransmitUBloxInitialization(eReset, pPort);
        break;
    }
}

// Comes before the two binary frames below. The command names 38400, but the port's own rate is
// not changed here; that is left to the caller.
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO *, const NMEA_PORT_INFO *pPort)
{
    T_NMEA_vSendSentence(pPort, "$PSRF100,0,38400,8,1,0*XX");
    T_NMEA_vWaitTransmitted(pPort);
}

void T_NMEA_vNavmanEnableSBAS(const NMEA_PORT_INFO *pPort)
{
    s_vSendNavmanFrame(pPort, s_au8NavmanSbasPayload);
    T_NMEA_vWaitTransmitted(pPort);
}

// A binary frame as well, so it has to be sent while the receiver is still in binary mode; text
// sentences come after it.
void T_NMEA_vNavmanSwitchToNMEA(const NMEA_PORT_INFO *pPort)
{
    s_vSendNavmanFrame(pPort, s_au8NavmanNmeaPayload);
    T_NMEA_vWaitTransmitted(pPort);
}

void T_NMEA_vGlonassOnOff(NMEA_PORT_INFO *pPort, BOOLEAN bOn)
{
    if (pPort == nullptr || pPort->eGPSType != GPS_TYPE_UBLOX) {
        return;
    }
    const U8 e = bOn ? 1 : 0;
    // The initialiser fills 50 bytes; the other two are zero until the checksum is written. It is
    // worked out on each call because the switch changes two of the bytes it covers.
    U8 au8Frame[52] = {0xB5, 0x62, 0x06, 0x3E, 0x2C, 0x00, 0x00, 0x20, 0x20, 0x05,
                       0x00, 0x08, 0x10, 0x00, 0x01, 0x00, 0x01, 0x01, // GPS
                       0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x01, 0x01, // SBAS
                       0x03, 0x08, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, // BeiDou
                       0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, // QZSS
                       0x06, 0x08, 0x0E, 0x00, e,    0x00, e,    0x01}; // GLONASS
    T_NMEA_vUbxChecksum(au8Frame, 50);
    T_NMEA_vSendBytes(pPort, au8Frame, sizeof au8Frame);
    T_NMEA_vPause(10);
}

// Takes a port that delivers data as alive: clears its timeout and warm-start counts, refreshes
// the source keys and publishes the type. The first detection since start also registers the
// diagnostic view, before the navigation task is released.
void T_NMEA_vGPSDetected(NMEA_PORT_INFO *pPort)
{
    NMEA_MODULE_STATE &st = T_NMEA_State();
    if (!st.bGPSDetected) {
        st.bGPSDetected = TRUE;
        T_NMEA_vRegisterDiagnosticView(nullptr);
        // The navigation task waits for this before it starts its timer.
        L_SEMA_Signal(SEMA_GPS_DETECTED);
    }
    // The value is read and written back unchanged, which renews its 4 seconds under this port's
    // priority. It stays 0 when nothing could be read.
    U32 u32Pfi = 0;
    (void)H_DATABASE_bFetchU32(FCID("IPFI"), &u32Pfi, nullptr, nullptr);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), u32Pfi, pPort->GPSWritePriority, D_UNSIGNED32, nullptr, 4);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), pPort->eSourceID, pPort->GPSWritePriority, D_UNSIGNED32, nullptr, 4);
    if (pPort->eGPSType != GPS_TYPE_COMPASS) {
        pPort->nDataTimeout = 0;
        pPort->nWarmStarts = 0;
        // Data without an identified make counts as legacy. This has to come before the status key
        // is written below, or the port would be published as disconnected.
        if (pPort->eGPSType == GPS_TYPE_DISCONNECTED) {
            pPort->eGPSType = GPS_TYPE_LEGACY;
        }
    } else {
        // Counterpart of the 0 that T_NMEA_vInitializeGPS writes to the same key; the flag makes
        // each of the two writes happen once per change.
        if (u32Pfi != 0 && st.bAlreadyDisconnected) {
            (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER);
            st.bAlreadyDisconnected = FALSE;
        }
        pPort->nDataTimeout = 0;
        pPort->nWarmStarts = 0;
    }
    if (pPort->fcidGPSStatus != 0) {
        (void)H_DATABASE_bUpdateEverythingU32(pPort->fcidGPSStatus, pPort->eGPSType, P_NORMAL, D_UNSIGNED32, nullptr,
                                              DB_TIMEOUT_NEVER);
    }
    if (pPort->eSourceID == ID_EXTERNAL_GPS) {
        st.bExtGPSConnected = TRUE;
        if (pPort->pSerialInfo != nullptr) {
            T_NMEA_vLockBaud(pPort->pSerialInfo->u8Port);
        }
    }
    // The first detection runs a pass at once. After a pass noted at 5000 ms, a call at 5800 skips
    // it and one at 6000 runs it.
    if (!st.bCollisionPassRun ||
        H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - st.u32LastCollisionMs >= COLLISION_SPACING_MS) {
        L_MUTEX_LockWait(RES_AIS_DATA);
        T_NMEA_vCollisionPassLocked();
        L_MUTEX_Unlock(RES_AIS_DATA);
    }
}

// The time is taken after the calculation, so the spacing counts from its end: a pass from 5000 to
// 5300 ms allows the next at 6300.
void T_NMEA_vCollisionPassLocked()
{
    NMEA_MODULE_STATE &st = T_NMEA_State();
    T_NAV_vAisCalculateCollisionValue();
    st.bCollisionPassRun = TRUE;
    st.u32LastCollisionMs = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

namespace {

// MSG must begin its use with a Header that has a Cmd. Only the command is set here; the caller
// fills the other fields before sending.
template <typename MSG>
MSG *s_pNewNmeaMessage(CMD_ID eCmd)
{
    auto *pMsg = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
    pMsg->Header.Cmd = eCmd;
    return pMsg;
}

// A message the mailbox refuses stays with the sender: freed and logged, as
// these requests have no caller to answer.
template <typename MSG>
void s_vSendToNmeaTask(MSG *pMsg)
{
    // After a result of 0 the block belongs to the NMEA task and must not be touched here.
    // Otherwise the log line has to read the command before the block is freed.
    const S32 s32Result = L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0);
    if (s32Result != 0) {
        log_me("NMEA request %d not sent: %d", static_cast<int>(pMsg->Header.Cmd), static_cast<int>(s32Result));
        H_MEMORY_vFree(pMsg);
    }
}

} // namespace

// This and the next two requests only post a message, because the port records and module state
// belong to the NMEA task's thread.
void T_NMEA_vGPSDetectedByID(GPS_SOURCE_ID eSourceID)
{
    auto *pMsg = s_pNewNmeaMessage<GPS_DETECT_MSG>(CMD_ID_NMEA_GPS_DETECT);
    pMsg->eSourceID = eSourceID;
    s_vSendToNmeaTask(pMsg);
}

void T_NMEA_vConfigureGPS(LAYER_ID eView)
{
    auto *pMsg = s_pNewNmeaMessage<GPS_RATE_MSG>(CMD_ID_NMEA_GPS_RATE);
    pMsg->eView = eView;
    s_vSendToNmeaTask(pMsg);
}

void T_NMEA_vResetGPS(NMEA_RESET eReset, GPS_SOURCE_ID eSourceID)
{
    auto *pMsg = s_pNewNmeaMessage<GPS_RESET_MSG>(CMD_ID_NMEA_GPS_RESET);
    pMsg->eSourceID = eSourceID;
    pMsg->eNMEAReset = eReset;
    s_vSendToNmeaTask(pMsg);
}

U32 T_NMEA_u32GetExternalIPFI()
{
    const NMEA_PORT_INFO *p = T_NMEA_State().apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    return p != nullptr ? p->u32PFI : 0;
}

U32 T_NMEA_u32GetInternalIPFI()
{
    const NMEA_PORT_INFO *p = T_NMEA_State().apPortInfo[PORT_INDEX_INTERNAL_GPS];
    return p != nullptr ? p->u32PFI : 0;
}

U32 T_NMEA_u32GetGPSType(BOOLEAN bExternal)
{
    const NMEA_PORT_INFO *p = T_NMEA_State().apPortInfo[bExternal ? PORT_INDEX_EXTERNAL_GPS : PORT_INDEX_INTERNAL_GPS];
    return p != nullptr ? static_cast<U32>(p->eGPSType) : 0;
}

// 0 means either that there is no external record or that data has just arrived, since
// T_NMEA_vGPSDetected clears the count.
U32 T_NMEA_u32GetExternalDataTimeout()
{
    const NMEA_PORT_INFO *p = T_NMEA_State().apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    return p != nullptr ? static_cast<U32>(p->nDataTimeout) : 0;
}
