// The shared ping state. Each value is a single word written by the ping
// task; relaxed atomics let another thread read one without a torn value
// (a consistent set still needs RES_SONAR_SHARE, as the header says).
#include "u_ping.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<S32> s_eSystemState{0};             // SYSTEM_STATE, 0 before the first state
std::atomic<BOOLEAN> s_bDeepWaterMode{FALSE};   // ping at full range until depth is known
std::atomic<U32> s_u32DepthKnownCnt{0};         // pings of valid depth since last cleared
std::atomic<float> s_fProcessCurrentDepth{0.0f};       // metres, 0 when unknown
std::atomic<BEAM> s_BeamSelected{BEAM_200KHZ};  // "SSSV", or the DODID type with DODID on
std::atomic<S32> s_CurrentView{NO_VIEW_PRIORITY}; // "CVEW"

// Networked sonar servers: configured out of this model, never filled by it.
GMSG_ADDRESS s_ServerAddress[U_PING_SERVER_COUNT];
S32 s_s32ServerMonitorHandle[U_PING_SERVER_COUNT];

constexpr auto kRelaxed = std::memory_order_relaxed;

} // namespace

SYSTEM_STATE U_PING_eGetSystemState() { return static_cast<SYSTEM_STATE>(s_eSystemState.load(kRelaxed)); }
void U_PING_vSetSystemState(SYSTEM_STATE eState) { s_eSystemState.store(eState, kRelaxed); }
BOOLEAN U_PING_bGetPlayback() { return FALSE; }
void U_PING_vSetPlayback(BOOLEAN) {}
BOOLEAN U_PING_bGetDeepWaterMode() { return s_bDeepWaterMode.load(kRelaxed); }
void U_PING_vSetDeepWaterMode(BOOLEAN bOn) { s_bDeepWaterMode.store(bOn != FALSE ? TRUE : FALSE, kRelaxed); }
U32 U_PING_u32GetDepthKnownCnt() { return s_u32DepthKnownCnt.load(kRelaxed); }
void U_PING_vSetDepthKnownCnt(U32 u32Count) { s_u32DepthKnownCnt.store(u32Count, kRelaxed); }
void U_PING_vIncrementDepthKnownCnt(U32 u32Amount) { s_u32DepthKnownCnt.fetch_add(u32Amount, kRelaxed); }
float U_PING_fGetCurrentDepth() { return s_fProcessCurrentDepth.load(kRelaxed); }
void U_PING_vSetCurrentDepth(float fMetres) { s_fProcessCurrentDepth.store(fMetres, kRelaxed); }
BEAM U_PING_beamGetBeamSelected() { return s_BeamSelected.load(kRelaxed); }
void U_PING_vSetBeamSelected(BEAM beam) { s_BeamSelected.store(beam, kRelaxed); }
LAYER_ID U_PING_layeridGetCurrentView() { return static_cast<LAYER_ID>(s_CurrentView.load(kRelaxed)); }
void U_PING_vSetCurrentView(LAYER_ID view) { s_CurrentView.store(view, kRelaxed); }

void U_PING_vInitServerAddress()
{
    std::memset(s_ServerAddress, 0, sizeof s_ServerAddress);
}

void U_PING_vGetServerAddress(GMSG_ADDRESS *pAddress, U16 u16Index)
{
    if (pAddress == nullptr) {
        return;
    }
    if (u16Index >= U_PING_SERVER_COUNT) {
        std::memset(pAddress, 0, sizeof *pAddress);
        return;
    }
    *pAddress = s_ServerAddress[u16Index];
}

void U_PING_vSetServerAddress(GMSG_ADDRESS address, U16 u16Index)
{
    if (u16Index < U_PING_SERVER_COUNT) {
        s_ServerAddress[u16Index] = address;
    }
}

S32 U_PING_s32GetServerMonitorHandle(U16 u16Index)
{
    return u16Index < U_PING_SERVER_COUNT ? s_s32ServerMonitorHandle[u16Index] : 0;
}

void U_PING_vSetServerMonitorHandle(U16 u16Index, S32 s32Handle)
{
    if (u16Index < U_PING_SERVER_COUNT) {
        s_s32ServerMonitorHandle[u16Index] = s32Handle;
    }
}

S32 U_PING_s32GetSonarIndexFromServerMonitorHandle(S32 s32Handle)
{
    for (U16 i = 0; i < U_PING_SERVER_COUNT; ++i) {
        if (s_s32ServerMonitorHandle[i] == s32Handle) {
            return i;
        }
    }
    return -1;
}

void U_PING_vReset()
{
    s_eSystemState.store(0, kRelaxed);
    s_bDeepWaterMode.store(FALSE, kRelaxed);
    s_u32DepthKnownCnt.store(0, kRelaxed);
    s_fProcessCurrentDepth.store(0.0f, kRelaxed);
    s_BeamSelected.store(BEAM_200KHZ, kRelaxed);
    s_CurrentView.store(NO_VIEW_PRIORITY, kRelaxed);
    U_PING_vInitServerAddress();
    std::memset(s_s32ServerMonitorHandle, 0, sizeof s_s32ServerMonitorHandle);
}
