// The control channel of the PC stand-in: a Unix stream socket under the
// host root that takes short text commands, one per line, and answers each
// with one line beginning "OK" or "ERR" (a few answers carry more, as their
// first line says). tools/unitctl speaks it; so can socat or a test.
//
//   ping                      OK pong
//   press KEY...              keys down (power menu exit view north south west east, or a code)
//   release KEY...            keys up
//   key KEY [MS]              press, hold MS milliseconds (default 100), release
//   adc N VALUE               analog input N (0-2) reads VALUE (0-65535)
//   paddle RATE               paddle wheel pulses per second
//   depth METRES              bottom depth of the simulated sonar
//   buzzer [clear]            "OK n", then n lines "<ms> start <hz>" or "<ms> stop"
//   shot                      "OK png <bytes>", then the PNG of the page on display
//   fb                        OK page <p> pans <n> key <hex> type <t>
//   serial                    OK ttyO4=<peer> ttyO1=<peer> ttyO3=<peer>
//   sonar                     OK boot <bytes> frames <n> depth <metres>
//
// Commands come from the PC's user: they only drive the simulated devices;
// none names a file or a command of the machine.
#include "host_device.h"
#include "host_devices.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr std::size_t MAX_LINE = 256;
constexpr int MAX_CLIENTS = 8;
constexpr long MAX_HOLD_MS = 60000;

std::atomic<int> s_nClients{0};

bool s_bSendAll(int nFd, const void *pv, std::size_t uCount)
{
    const char *pc = static_cast<const char *>(pv);
    while (uCount > 0) {
        ssize_t n = ::send(nFd, pc, uCount, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        pc += n;
        uCount -= static_cast<std::size_t>(n);
    }
    return true;
}

bool s_bSendLine(int nFd, const std::string &sLine)
{
    std::string s = sLine + "\n";
    return s_bSendAll(nFd, s.data(), s.size());
}

std::vector<std::string> s_vSplit(const std::string &sLine)
{
    std::istringstream in(sLine);
    std::vector<std::string> v;
    std::string sWord;
    while (in >> sWord) {
        v.push_back(sWord);
    }
    return v;
}

// Whole text as a number, or FALSE.
bool s_bNumber(const std::string &s, double *pd)
{
    if (s.empty()) {
        return false;
    }
    char *pcEnd = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &pcEnd);
    if (errno != 0 || pcEnd == nullptr || *pcEnd != '\0' || d != d) {
        return false;
    }
    *pd = d;
    return true;
}

bool s_bKeys(const std::vector<std::string> &vArgs, std::size_t uFrom, std::size_t uTo, std::vector<U16> &vCodes,
             std::string &sError)
{
    if (uFrom >= uTo) {
        sError = "ERR key name required";
        return false;
    }
    for (std::size_t i = uFrom; i < uTo; ++i) {
        U16 u16Code;
        if (!HOST_KEYPAD_bKeyCode(vArgs[i], &u16Code)) {
            sError = "ERR unknown key " + vArgs[i];
            return false;
        }
        vCodes.push_back(u16Code);
    }
    return true;
}

// Handles one command; FALSE when the connection should end.
bool s_bHandle(int nFd, const std::string &sLine)
{
    const std::vector<std::string> vArgs = s_vSplit(sLine);
    if (vArgs.empty()) {
        return true;
    }
    const std::string &sCmd = vArgs[0];
    char acText[256];
    if (sCmd == "ping") {
        return s_bSendLine(nFd, "OK pong");
    }
    if (sCmd == "help") {
        return s_bSendLine(nFd, "OK ping press release key adc paddle depth buzzer shot fb serial sonar");
    }
    if (sCmd == "press" || sCmd == "release") {
        std::vector<U16> vCodes;
        std::string sError;
        if (!s_bKeys(vArgs, 1, vArgs.size(), vCodes, sError)) {
            return s_bSendLine(nFd, sError);
        }
        U32 u32Readers = 0;
        for (U16 u16Code : vCodes) {
            u32Readers = HOST_KEYPAD_u32Inject(u16Code, sCmd == "press" ? 1 : 0);
        }
        std::snprintf(acText, sizeof acText, "OK readers %u", u32Readers);
        return s_bSendLine(nFd, acText);
    }
    if (sCmd == "key") {
        std::vector<U16> vCodes;
        std::string sError;
        double dHold = 100;
        std::size_t uEnd = vArgs.size();
        if (uEnd >= 3 && s_bNumber(vArgs[uEnd - 1], &dHold)) {
            --uEnd;
        }
        if (!s_bKeys(vArgs, 1, uEnd, vCodes, sError)) {
            return s_bSendLine(nFd, sError);
        }
        if (dHold < 0 || dHold > MAX_HOLD_MS) {
            return s_bSendLine(nFd, "ERR hold time out of range (0 to 60000 ms)");
        }
        U32 u32Readers = 0;
        for (U16 u16Code : vCodes) {
            u32Readers = HOST_KEYPAD_u32Inject(u16Code, 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(dHold)));
        for (auto it = vCodes.rbegin(); it != vCodes.rend(); ++it) {
            HOST_KEYPAD_u32Inject(*it, 0);
        }
        std::snprintf(acText, sizeof acText, "OK readers %u", u32Readers);
        return s_bSendLine(nFd, acText);
    }
    if (sCmd == "adc") {
        double dInput = 0;
        double dValue = 0;
        if (vArgs.size() != 3 || !s_bNumber(vArgs[1], &dInput) || !s_bNumber(vArgs[2], &dValue) || dInput < 0 ||
            dInput > 2 || dInput != static_cast<int>(dInput) || dValue < 0 || dValue > 65535 ||
            dValue != static_cast<long>(dValue)) {
            return s_bSendLine(nFd, "ERR usage: adc 0-2 0-65535");
        }
        HOST_ADC_vSet(static_cast<U32>(dInput), static_cast<U16>(dValue));
        return s_bSendLine(nFd, "OK");
    }
    if (sCmd == "paddle") {
        double dRate = 0;
        if (vArgs.size() != 2 || !s_bNumber(vArgs[1], &dRate) || dRate < 0 || dRate > 100000) {
            return s_bSendLine(nFd, "ERR usage: paddle PULSES_PER_SECOND (0 to 100000)");
        }
        HOST_PADDLE_vSetRate(dRate);
        return s_bSendLine(nFd, "OK");
    }
    if (sCmd == "depth") {
        double dDepth = 0;
        if (vArgs.size() != 2 || !s_bNumber(vArgs[1], &dDepth) || dDepth < 0.3 || dDepth > 1000) {
            return s_bSendLine(nFd, "ERR usage: depth METRES (0.3 to 1000)");
        }
        HOST_SONAR_vSetBottomDepth(static_cast<float>(dDepth));
        return s_bSendLine(nFd, "OK");
    }
    if (sCmd == "buzzer") {
        if (vArgs.size() == 2 && vArgs[1] == "clear") {
            HOST_BUZZER_vClear();
            return s_bSendLine(nFd, "OK 0");
        }
        if (vArgs.size() != 1) {
            return s_bSendLine(nFd, "ERR usage: buzzer [clear]");
        }
        const std::vector<HOST_BUZZER_EVENT> vEvents = HOST_BUZZER_vEvents();
        std::string sOut = "OK " + std::to_string(vEvents.size()) + "\n";
        for (const HOST_BUZZER_EVENT &event : vEvents) {
            if (event.bStart) {
                std::snprintf(acText, sizeof acText, "%llu start %d\n", static_cast<unsigned long long>(event.u64Millis),
                              event.s32Hertz);
            } else {
                std::snprintf(acText, sizeof acText, "%llu stop\n", static_cast<unsigned long long>(event.u64Millis));
            }
            sOut += acText;
        }
        return s_bSendAll(nFd, sOut.data(), sOut.size());
    }
    if (sCmd == "shot") {
        const std::vector<U8> vPng = HOST_FB_vPngOfPageShown();
        if (vPng.empty()) {
            return s_bSendLine(nFd, "ERR no picture");
        }
        std::snprintf(acText, sizeof acText, "OK png %zu", vPng.size());
        return s_bSendLine(nFd, acText) && s_bSendAll(nFd, vPng.data(), vPng.size());
    }
    if (sCmd == "fb") {
        U32 u32Key;
        U8 u8Type;
        HOST_FB_vColorKey(&u32Key, &u8Type);
        std::snprintf(acText, sizeof acText, "OK page %u pans %u key %04x type %u", HOST_FB_u32PageShown(),
                      HOST_FB_u32PanCount(), u32Key, u8Type);
        return s_bSendLine(nFd, acText);
    }
    if (sCmd == "serial") {
        return s_bSendLine(nFd, "OK ttyO4=" + HOST_SERIAL_sPeerPath(0) + " ttyO1=" + HOST_SERIAL_sPeerPath(1) +
                                    " ttyO3=" + HOST_SERIAL_sPeerPath(2));
    }
    if (sCmd == "sonar") {
        std::snprintf(acText, sizeof acText, "OK boot %u frames %u depth %.2f", HOST_SONAR_u32BootBytes(),
                      HOST_SONAR_u32Frames(), HOST_SONAR_fBottomDepth());
        return s_bSendLine(nFd, acText);
    }
    return s_bSendLine(nFd, "ERR unknown command " + sCmd.substr(0, 40));
}

void s_vServe(int nFd)
{
    std::string sPending;
    bool bDiscarding = false; // inside a line that was too long
    char acBuffer[512];
    bool bOpen = true;
    while (bOpen) {
        ssize_t n = ::recv(nFd, acBuffer, sizeof acBuffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n && bOpen; ++i) {
            const char c = acBuffer[i];
            if (c == '\n') {
                if (bDiscarding) {
                    bOpen = s_bSendLine(nFd, "ERR line too long");
                } else {
                    if (!sPending.empty() && sPending.back() == '\r') {
                        sPending.pop_back();
                    }
                    bOpen = s_bHandle(nFd, sPending);
                }
                sPending.clear();
                bDiscarding = false;
            } else if (!bDiscarding) {
                sPending.push_back(c);
                if (sPending.size() > MAX_LINE) {
                    bDiscarding = true;
                    sPending.clear();
                }
            }
        }
    }
    ::close(nFd);
    --s_nClients;
}

void s_vListen(int nListen)
{
    for (;;) {
        int nFd = ::accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (nFd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
                if (errno == EMFILE || errno == ENFILE) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                continue;
            }
            HOST_vLog("control channel: accept failed: %s", std::strerror(errno));
            return;
        }
        if (++s_nClients > MAX_CLIENTS) {
            s_bSendLine(nFd, "ERR busy");
            ::close(nFd);
            --s_nClients;
            continue;
        }
        std::thread(s_vServe, nFd).detach();
    }
}

} // namespace

bool HOST_bStartControl(const std::string &sSocketPath)
{
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (sSocketPath.size() >= sizeof addr.sun_path) {
        HOST_vLog("control socket path too long (%zu characters): %s", sSocketPath.size(), sSocketPath.c_str());
        return false;
    }
    std::memcpy(addr.sun_path, sSocketPath.c_str(), sSocketPath.size() + 1);
    int nListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nListen < 0) {
        return false;
    }
    ::unlink(sSocketPath.c_str());
    if (::bind(nListen, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(nListen, 8) != 0) {
        HOST_vLog("control socket %s: %s", sSocketPath.c_str(), std::strerror(errno));
        ::close(nListen);
        return false;
    }
    std::thread(s_vListen, nListen).detach();
    return true;
}
