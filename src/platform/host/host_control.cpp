// The control channel of the PC stand-in: a Unix stream socket under the
// host root that takes short text commands, one per line, and answers each
// with one line beginning "OK" or "ERR" (a few answers carry more, as their
// first line says). tools/unitctl speaks it; so can socat or a test.
//
//   ping                      OK pong
//   press KEY...              keys down (power menu exit view north south west east, or a code)
//   release KEY...            keys up
//   key KEY... [MS]           press, hold MS milliseconds (default 100), release;
//                             under TAP_MS a tap: the presses and releases at once
//   adc N VALUE               analog input N (0-2) reads VALUE (0-65535)
//   paddle RATE               paddle wheel pulses per second
//   depth METRES              bottom depth of the simulated sonar
//   fish on|off               fish arches and bait balls in the simulated sonar
//   buzzer [clear]            "OK n", then n lines "<ms> start <hz>" or "<ms> stop"
//   shot                      "OK png <bytes>", then the PNG of the page on display
//   fb                        OK page <p> pans <n> key <hex> type <t>
//   serial                    OK ttyO4=<peer> ttyO1=<peer> ttyO3=<peer>
//   sonar                     OK boot <bytes> frames <n> depth <metres>
//   get KEY                   OK <value> <format> valid|stale (a value of the value database)
//   ais                       "OK n", then n lines "<MMSI> <lat> <lon> <CPA> <TCPA> <name>"
//                             ("-" for a value the target has not: no position, no CPA)
//
// Commands come from the PC's user: they only drive the simulated devices
// and read values; none names a file or a command of the machine.
//
// One thread serves every client with one poll loop, so that no client can
// keep another waiting: a key hold is a timed event of its client (ended
// early when the client goes away), a client that sends and reads nothing
// for the idle time is dropped, and when the table of clients is full the
// longest idle one makes room for a newcomer. Values of the database and the
// AIS table are read on a thread of their own (a busy lock would stall the
// loop), and so are pictures (their encoding takes a fifth of a second in a
// sanitizer build), and one picture answers every request made before it was begun. A
// client's next line waits while its key is held, its picture is made or its
// value is read, or while an answer of more than OUTPUT_LIMIT bytes is still
// unread, and its socket is not read while INPUT_LIMIT bytes of its lines
// wait, so a client that never reads holds neither memory nor time.
#include "host_control.h"
#include "host_device.h"
#include "host_devices.h"
#include "host_ais.h"
#include "host_values.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The value database's reader (host_values.h), installed by its library.
std::atomic<HOST_VALUES_READER> s_pfValueReader{nullptr};

// The AIS table's lister (host_ais.h), installed by its library.
std::atomic<HOST_AIS_LISTER> s_pfAisLister{nullptr};

using Clock = std::chrono::steady_clock;

constexpr long MAX_HOLD_MS = 60000;
// A "key" hold shorter than this is a tap, shorter than the keypad's first
// auto-repeat (200 ms for the cursor key at its fastest): its presses and
// releases reach the keypad in one write. Timed by this loop, the release
// of a unit whose threads a busy machine holds off would come late, and
// the unit would take the tap for a held key and repeat it. The answer
// still comes after the hold time.
constexpr U32 TAP_MS = 200;
// Clients served at once; a newcomer beyond them replaces the longest idle.
constexpr std::size_t MAX_CLIENTS = 64;
// Unread answer bytes beyond which a client's next line waits.
constexpr std::size_t OUTPUT_LIMIT = 64 * 1024;
// Bytes of waiting lines beyond which a client's socket is not read.
constexpr std::size_t INPUT_LIMIT = 64 * 1024;
// Lines of one client handled in one turn of the loop, so that a client
// that floods the channel delays the others by one turn at most.
constexpr int LINES_PER_TURN = 64;
// Pause of the listening socket when the process has no descriptor left.
constexpr auto ACCEPT_PAUSE = std::chrono::milliseconds(100);

std::atomic<long> s_lIdleMs{30000}; // idle time after which a client is dropped

// ---- the protocol ----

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

// Whole text as a finite number, or FALSE.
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
            sError = "ERR unknown key " + vArgs[i].substr(0, 40);
            return false;
        }
        vCodes.push_back(u16Code);
    }
    return true;
}

HOST_CONTROL_RESULT s_Reply(const std::string &sLine)
{
    HOST_CONTROL_RESULT result;
    result.sReply = sLine + "\n";
    return result;
}

HOST_CONTROL_RESULT s_Keys(const std::vector<std::string> &vArgs)
{
    const bool bHold = vArgs[0] == "key";
    std::vector<U16> vCodes;
    std::string sError;
    double dHold = 100;
    std::size_t uEnd = vArgs.size();
    if (bHold && uEnd >= 3 && s_bNumber(vArgs[uEnd - 1], &dHold)) {
        --uEnd;
    }
    if (!s_bKeys(vArgs, 1, uEnd, vCodes, sError)) {
        return s_Reply(sError);
    }
    if (bHold) {
        if (dHold < 0 || dHold > MAX_HOLD_MS) {
            return s_Reply("ERR hold time out of range (0 to 60000 ms)");
        }
        HOST_CONTROL_RESULT result;
        result.eAction = CONTROL_HOLD;
        result.vKeys = vCodes;
        result.u32HoldMs = static_cast<U32>(dHold);
        return result;
    }
    U32 u32Readers = 0;
    for (U16 u16Code : vCodes) {
        u32Readers = HOST_KEYPAD_u32Inject(u16Code, vArgs[0] == "press" ? 1 : 0);
    }
    return s_Reply("OK readers " + std::to_string(u32Readers));
}

HOST_CONTROL_RESULT s_Buzzer(const std::vector<std::string> &vArgs)
{
    if (vArgs.size() == 2 && vArgs[1] == "clear") {
        HOST_BUZZER_vClear();
        return s_Reply("OK 0");
    }
    if (vArgs.size() != 1) {
        return s_Reply("ERR usage: buzzer [clear]");
    }
    const std::vector<HOST_BUZZER_EVENT> vEvents = HOST_BUZZER_vEvents();
    HOST_CONTROL_RESULT result = s_Reply("OK " + std::to_string(vEvents.size()));
    char acText[64];
    for (const HOST_BUZZER_EVENT &event : vEvents) {
        if (event.bStart) {
            std::snprintf(acText, sizeof acText, "%llu start %d\n", static_cast<unsigned long long>(event.u64Millis),
                          event.s32Hertz);
        } else {
            std::snprintf(acText, sizeof acText, "%llu stop\n", static_cast<unsigned long long>(event.u64Millis));
        }
        result.sReply += acText;
    }
    return result;
}

// A key of the value database: four printable characters ("IDEP").
bool s_bDatabaseKey(const std::string &s)
{
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

HOST_CONTROL_RESULT s_Get(const std::vector<std::string> &vArgs)
{
    if (vArgs.size() != 2 || !s_bDatabaseKey(vArgs[1])) {
        return s_Reply("ERR usage: get KEY (four characters, for example IDEP)");
    }
    const HOST_VALUES_READER pfReader = s_pfValueReader.load();
    if (pfReader == nullptr) {
        return s_Reply("ERR no value database in this program");
    }
    std::string sText;
    if (!pfReader(vArgs[1], &sText)) {
        return s_Reply("ERR no value for " + vArgs[1]);
    }
    return s_Reply("OK " + sText);
}

HOST_CONTROL_RESULT s_Ais(const std::vector<std::string> &vArgs)
{
    if (vArgs.size() != 1) {
        return s_Reply("ERR usage: ais");
    }
    const HOST_AIS_LISTER pfLister = s_pfAisLister.load();
    if (pfLister == nullptr) {
        return s_Reply("ERR no AIS table in this program");
    }
    std::string sText;
    const unsigned uCount = pfLister(&sText);
    HOST_CONTROL_RESULT result = s_Reply("OK " + std::to_string(uCount));
    result.sReply += sText;
    return result;
}

// The commands that read or set one device and answer at once.
HOST_CONTROL_RESULT s_Device(const std::vector<std::string> &vArgs)
{
    const std::string &sCmd = vArgs[0];
    char acText[160];
    if (sCmd == "adc") {
        double dInput = 0;
        double dValue = 0;
        if (vArgs.size() != 3 || !s_bNumber(vArgs[1], &dInput) || !s_bNumber(vArgs[2], &dValue) || dInput < 0 ||
            dInput > 2 || dInput != static_cast<int>(dInput) || dValue < 0 || dValue > 65535 ||
            dValue != static_cast<long>(dValue)) {
            return s_Reply("ERR usage: adc 0-2 0-65535");
        }
        HOST_ADC_vSet(static_cast<U32>(dInput), static_cast<U16>(dValue));
        return s_Reply("OK");
    }
    if (sCmd == "paddle") {
        double dRate = 0;
        if (vArgs.size() != 2 || !s_bNumber(vArgs[1], &dRate) || dRate < 0 || dRate > 100000) {
            return s_Reply("ERR usage: paddle PULSES_PER_SECOND (0 to 100000)");
        }
        HOST_PADDLE_vSetRate(dRate);
        return s_Reply("OK");
    }
    if (sCmd == "depth") {
        double dDepth = 0;
        if (vArgs.size() != 2 || !s_bNumber(vArgs[1], &dDepth) || dDepth < 0.3 || dDepth > 1000) {
            return s_Reply("ERR usage: depth METRES (0.3 to 1000)");
        }
        HOST_SONAR_vSetBottomDepth(static_cast<float>(dDepth));
        return s_Reply("OK");
    }
    if (sCmd == "fish") {
        if (vArgs.size() != 2 || (vArgs[1] != "on" && vArgs[1] != "off")) {
            return s_Reply("ERR usage: fish on|off");
        }
        HOST_SONAR_vSetFish(vArgs[1] == "on" ? TRUE : FALSE);
        return s_Reply("OK");
    }
    if (sCmd == "fb") {
        U32 u32Key;
        U8 u8Type;
        HOST_FB_vColorKey(&u32Key, &u8Type);
        std::snprintf(acText, sizeof acText, "OK page %u pans %u key %04x type %u", HOST_FB_u32PageShown(),
                      HOST_FB_u32PanCount(), u32Key, u8Type);
        return s_Reply(acText);
    }
    if (sCmd == "serial") {
        return s_Reply("OK ttyO4=" + HOST_SERIAL_sPeerPath(0) + " ttyO1=" + HOST_SERIAL_sPeerPath(1) +
                       " ttyO3=" + HOST_SERIAL_sPeerPath(2));
    }
    if (sCmd == "sonar") {
        std::snprintf(acText, sizeof acText, "OK boot %u frames %u depth %.2f", HOST_SONAR_u32BootBytes(),
                      HOST_SONAR_u32Frames(), HOST_SONAR_fBottomDepth());
        return s_Reply(acText);
    }
    return s_Reply("ERR unknown command " + sCmd.substr(0, 40));
}

// ---- the clients ----

struct CLIENT {
    int nFd = -1;               // the connection (non-blocking)
    HostControlLines lines;     // what it sent, cut into lines
    std::string sOut;           // answer bytes not yet sent
    std::size_t uOutSent = 0;   // bytes of sOut already sent
    bool bHolding = false;      // a key hold is under way: its later lines wait
    std::vector<U16> vHeld;     // the keys held, in pressing order
    U32 u32HoldReaders = 0;     // keypad readers the press reached
    Clock::time_point holdEnd;  // when the hold ends
    bool bAwaitingShot = false; // a picture is being made for it: its later lines wait
    U64 u64ShotNeeded = 0;      // the number of the picture that answers it
    bool bAwaitingValue = false; // a value is being read for it: its later lines wait
    U64 u64ValueAsked = 0;      // the number of that request
    Clock::time_point lastSeen; // last byte received or sent
    bool bInputEnded = false;   // it shut its sending side: it ends once answered
    bool bGone = false;         // it went away, or its socket failed
};

typedef std::unique_ptr<CLIENT> CLIENT_PTR;

std::size_t s_uOutPending(const CLIENT &client)
{
    return client.sOut.size() - client.uOutSent;
}

void s_vEndHold(CLIENT &client)
{
    for (auto it = client.vHeld.rbegin(); it != client.vHeld.rend(); ++it) {
        HOST_KEYPAD_u32Inject(*it, 0);
    }
    client.vHeld.clear();
    client.bHolding = false;
}

void s_vFlush(CLIENT &client, Clock::time_point now)
{
    while (!client.bGone && s_uOutPending(client) > 0) {
        const ssize_t n = ::send(client.nFd, client.sOut.data() + client.uOutSent, s_uOutPending(client),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (n <= 0) {
            client.bGone = true;
            return;
        }
        client.uOutSent += static_cast<std::size_t>(n);
        client.lastSeen = now;
    }
    client.sOut.clear();
    client.uOutSent = 0;
}

void s_vReceive(CLIENT &client, Clock::time_point now)
{
    char acBuffer[4096];
    while (!client.bInputEnded && client.lines.uPendingBytes() < INPUT_LIMIT) {
        const ssize_t n = ::recv(client.nFd, acBuffer, sizeof acBuffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (n < 0) {
            client.bGone = true;
            return;
        }
        if (n == 0) {
            client.bInputEnded = true;
            return;
        }
        client.lines.vFeed(acBuffer, static_cast<std::size_t>(n));
        client.lastSeen = now;
    }
}

// Starts a worker of the loop: the event descriptor it signals the loop on
// (made before its thread runs, which reads it), then its thread, which runs
// for the life of the process.
template <typename WORKER> bool s_bStartWorker(WORKER *pWorker, int *pnEvent)
{
    *pnEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (*pnEvent < 0) {
        return false;
    }
    std::thread([pWorker] { pWorker->vRun(); }).detach();
    return true;
}

// Pictures of the page on display, made on a thread of their own. Pictures
// are numbered in the order their making begins; a request is answered by
// the first picture begun after it, so that it shows what the client did
// before it asked. The loop waits on the event descriptor for new pictures.
class ShotMaker {
public:
    bool bStart() { return s_bStartWorker(this, &m_nEvent); }
    int nEvent() const { return m_nEvent; }
    // The number of the picture that will answer a request made now.
    U64 u64Ask()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const U64 u64Need = m_u64Begun + 1;
        m_u64Wanted = std::max(m_u64Wanted, u64Need);
        m_cond.notify_one();
        return u64Need;
    }
    // The last picture made and its number (0 before the first).
    U64 u64Latest(std::shared_ptr<const std::vector<U8>> &pPng)
    {
        eventfd_t drained;
        eventfd_read(m_nEvent, &drained);
        std::lock_guard<std::mutex> lock(m_mutex);
        pPng = m_pDone;
        return m_u64Done;
    }

    // The worker's thread.
    void vRun()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cond.wait(lock, [this] { return m_u64Wanted > m_u64Begun; });
            const U64 u64Number = ++m_u64Begun;
            lock.unlock();
            auto pPng = std::make_shared<const std::vector<U8>>(HOST_FB_vPngOfPageShown());
            lock.lock();
            m_pDone = std::move(pPng);
            m_u64Done = u64Number;
            eventfd_write(m_nEvent, 1);
        }
    }

private:

    std::mutex m_mutex;                 // lock level LOCK_HOST_CONTROL: guards the fields below
    std::condition_variable m_cond;     // a picture was asked for
    U64 m_u64Wanted = 0;                // the highest picture number asked for
    U64 m_u64Begun = 0;                 // the last picture number begun
    U64 m_u64Done = 0;                  // the last picture number made
    std::shared_ptr<const std::vector<U8>> m_pDone; // that picture (PNG; empty when none could be made)
    int m_nEvent = -1;                  // eventfd: a picture was made (written once before the thread starts)
};

// Never destroyed: its thread lives as long as the process.
ShotMaker *s_pShots = nullptr;

// The "get" and "ais" commands, answered on a thread of their own: a value is
// read under the database's lock and the AIS table is copied under its own,
// which a busy unit may hold for long (or, when a task stops inside it, for
// ever); the loop would wait with it and every other client with the loop. Requests are answered in turn, each by its
// number; the loop waits on the event descriptor for answers.
class ValueReader {
public:
    bool bStart() { return s_bStartWorker(this, &m_nEvent); }
    int nEvent() const { return m_nEvent; }
    // The number under which the answer to the line will come.
    U64 u64Ask(const std::string &sLine)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_asked.push_back({++m_u64Asked, sLine});
        m_cond.notify_one();
        return m_u64Asked;
    }
    // The answers made since the last call, oldest first.
    std::vector<std::pair<U64, std::string>> vTake()
    {
        eventfd_t drained;
        eventfd_read(m_nEvent, &drained);
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::pair<U64, std::string>> vDone;
        vDone.swap(m_done);
        return vDone;
    }

    // The worker's thread.
    void vRun()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_cond.wait(lock, [this] { return !m_asked.empty(); });
            std::pair<U64, std::string> request = std::move(m_asked.front());
            m_asked.pop_front();
            lock.unlock();
            std::string sReply = HOST_CONTROL_Handle(request.second).sReply;
            lock.lock();
            m_done.emplace_back(request.first, std::move(sReply));
            eventfd_write(m_nEvent, 1);
        }
    }

private:

    std::mutex m_mutex;                                // lock level LOCK_HOST_CONTROL: guards the fields below
    std::condition_variable m_cond;                    // a request was made
    U64 m_u64Asked = 0;                                // the number of the last request
    std::deque<std::pair<U64, std::string>> m_asked;   // requests not yet begun
    std::vector<std::pair<U64, std::string>> m_done;   // answers not yet taken by the loop
    int m_nEvent = -1;                                 // eventfd: an answer was made (written once before the thread starts)
};

// Never destroyed: its thread lives as long as the process.
ValueReader *s_pValues = nullptr;

// TRUE for a line whose answer waits for a lock of the unit: "get" (the
// value database) and "ais" (the AIS table, which the NMEA task holds while
// it decodes).
bool s_bWaitsForALock(const std::string &sLine)
{
    const std::vector<std::string> vArgs = s_vSplit(sLine);
    return !vArgs.empty() && (vArgs[0] == "get" || vArgs[0] == "ais");
}

// TRUE while the client's next line waits for a hold or a picture.
bool s_bBusy(const CLIENT &client)
{
    return client.bHolding || client.bAwaitingShot || client.bAwaitingValue;
}

void s_vHandleLines(CLIENT &client, Clock::time_point now)
{
    std::string sLine;
    bool bTooLong = false;
    for (int i = 0; i < LINES_PER_TURN && !s_bBusy(client) && s_uOutPending(client) < OUTPUT_LIMIT &&
                    client.lines.bNext(sLine, &bTooLong);
         ++i) {
        if (bTooLong) {
            client.sOut += "ERR line too long\n";
            continue;
        }
        if (s_bWaitsForALock(sLine)) {
            client.bAwaitingValue = true;
            client.u64ValueAsked = s_pValues->u64Ask(sLine);
            continue;
        }
        const HOST_CONTROL_RESULT result = HOST_CONTROL_Handle(sLine);
        if (result.eAction == CONTROL_HOLD) {
            if (result.u32HoldMs < TAP_MS && result.vKeys.size() <= HOST_KEYPAD_MAX_TAP_KEYS) {
                client.u32HoldReaders = HOST_KEYPAD_u32Tap(result.vKeys);
                client.vHeld.clear();
            } else {
                for (U16 u16Code : result.vKeys) {
                    client.u32HoldReaders = HOST_KEYPAD_u32Inject(u16Code, 1);
                }
                client.vHeld = result.vKeys;
            }
            client.bHolding = true;
            client.holdEnd = now + std::chrono::milliseconds(result.u32HoldMs);
        } else if (result.eAction == CONTROL_SHOT) {
            client.bAwaitingShot = true;
            client.u64ShotNeeded = s_pShots->u64Ask();
        } else {
            client.sOut += result.sReply;
        }
    }
}

void s_vAnswerShot(CLIENT &client, U64 u64Number, const std::shared_ptr<const std::vector<U8>> &pPng)
{
    if (!client.bAwaitingShot || u64Number < client.u64ShotNeeded) {
        return;
    }
    client.bAwaitingShot = false;
    if (pPng == nullptr || pPng->empty()) {
        client.sOut += "ERR no picture\n";
        return;
    }
    client.sOut += "OK png " + std::to_string(pPng->size()) + "\n";
    client.sOut.append(reinterpret_cast<const char *>(pPng->data()), pPng->size());
}

// Hands the values read to the clients that asked; an answer for a client
// that went away meanwhile is dropped.
void s_vAnswerValues(std::vector<CLIENT_PTR> &clients, const std::vector<std::pair<U64, std::string>> &vDone)
{
    for (const auto &answer : vDone) {
        for (CLIENT_PTR &pClient : clients) {
            if (pClient->bAwaitingValue && pClient->u64ValueAsked == answer.first) {
                pClient->bAwaitingValue = false;
                pClient->sOut += answer.second;
                break;
            }
        }
    }
}

// Ends holds that are due and hands out a new picture (u64Shot > 0); TRUE
// when a client has lines left for the next turn.
bool s_bServe(std::vector<CLIENT_PTR> &clients, Clock::time_point now, U64 u64Shot,
              const std::shared_ptr<const std::vector<U8>> &pShot)
{
    bool bMore = false;
    for (CLIENT_PTR &pClient : clients) {
        CLIENT &client = *pClient;
        if (client.bHolding && (client.bGone || now >= client.holdEnd)) {
            s_vEndHold(client);
            client.sOut += "OK readers " + std::to_string(client.u32HoldReaders) + "\n";
        }
        if (u64Shot > 0) {
            s_vAnswerShot(client, u64Shot, pShot);
        }
        s_vHandleLines(client, now);
        s_vFlush(client, now);
        bMore = bMore || (!s_bBusy(client) && s_uOutPending(client) < OUTPUT_LIMIT && client.lines.bHasLine());
    }
    return bMore;
}

// TRUE when the client is to be closed now.
bool s_bFinished(const CLIENT &client, Clock::time_point now)
{
    if (client.bGone) {
        return true;
    }
    if (s_bBusy(client)) {
        return false;
    }
    if (client.bInputEnded && !client.lines.bHasLine() && s_uOutPending(client) == 0) {
        return true;
    }
    return now - client.lastSeen >= std::chrono::milliseconds(s_lIdleMs.load());
}

void s_vClose(CLIENT &client)
{
    if (client.bHolding) {
        s_vEndHold(client);
    }
    ::close(client.nFd);
}

void s_vDropFinished(std::vector<CLIENT_PTR> &clients, Clock::time_point now)
{
    auto it = std::remove_if(clients.begin(), clients.end(), [now](const CLIENT_PTR &pClient) {
        if (!s_bFinished(*pClient, now)) {
            return false;
        }
        s_vClose(*pClient);
        return true;
    });
    clients.erase(it, clients.end());
}

// Makes room for a newcomer: the client idle longest goes, one that waits
// for nothing before one that does.
void s_vDropLongestIdle(std::vector<CLIENT_PTR> &clients)
{
    auto it = std::min_element(clients.begin(), clients.end(), [](const CLIENT_PTR &a, const CLIENT_PTR &b) {
        if (s_bBusy(*a) != s_bBusy(*b)) {
            return !s_bBusy(*a);
        }
        return a->lastSeen < b->lastSeen;
    });
    if (it != clients.end()) {
        s_vClose(**it);
        clients.erase(it);
    }
}

// Takes every waiting connection; FALSE when the process is out of descriptors.
bool s_bAccept(int nListen, std::vector<CLIENT_PTR> &clients, Clock::time_point now)
{
    for (;;) {
        const int nFd = ::accept4(nListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (nFd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE) {
                s_vDropLongestIdle(clients);
                return false;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                HOST_vLog("control channel: accept failed: %s", std::strerror(errno));
            }
            return true;
        }
        if (clients.size() >= MAX_CLIENTS) {
            s_vDropLongestIdle(clients);
        }
        CLIENT_PTR pClient = std::make_unique<CLIENT>();
        pClient->nFd = nFd;
        pClient->lastSeen = now;
        clients.push_back(std::move(pClient));
    }
}

// Milliseconds until the next hold ends or the next client turns idle (a
// client waiting for a picture is woken by the picture).
int s_nTimeoutMs(const std::vector<CLIENT_PTR> &clients, Clock::time_point now)
{
    Clock::time_point next = Clock::time_point::max();
    for (const CLIENT_PTR &pClient : clients) {
        if (pClient->bHolding) {
            next = std::min(next, pClient->holdEnd);
        } else if (!pClient->bAwaitingShot && !pClient->bAwaitingValue) {
            next = std::min(next, pClient->lastSeen + std::chrono::milliseconds(s_lIdleMs.load()));
        }
    }
    if (next == Clock::time_point::max()) {
        return -1;
    }
    if (next <= now) {
        return 0;
    }
    // Rounded up: waking early would only turn the loop once more.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

// The loop's poll table: the listening socket, the picture maker, the value
// reader, the clients.
constexpr std::size_t POLL_CLIENTS = 3;

void s_vLoop(int nListen)
{
    std::vector<CLIENT_PTR> clients;
    std::vector<pollfd> vPoll;
    Clock::time_point acceptAgain = Clock::now();
    bool bMore = false;
    for (;;) {
        Clock::time_point now = Clock::now();
        const bool bListen = now >= acceptAgain;
        vPoll.assign({pollfd{bListen ? nListen : -1, POLLIN, 0}, pollfd{s_pShots->nEvent(), POLLIN, 0},
                      pollfd{s_pValues->nEvent(), POLLIN, 0}});
        for (const CLIENT_PTR &pClient : clients) {
            // No POLLIN after the end of its input: an ended stream stays readable.
            const bool bRead = !pClient->bInputEnded && pClient->lines.uPendingBytes() < INPUT_LIMIT;
            const short sEvents =
                static_cast<short>((bRead ? POLLIN : 0) | (s_uOutPending(*pClient) > 0 ? POLLOUT : 0));
            vPoll.push_back(pollfd{pClient->nFd, sEvents, 0});
        }
        int nTimeout = bMore ? 0 : s_nTimeoutMs(clients, now);
        if (!bListen) {
            const int nPause = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(acceptAgain - now).count());
            nTimeout = nTimeout < 0 ? nPause : std::min(nTimeout, nPause);
        }
        if (::poll(vPoll.data(), vPoll.size(), nTimeout) < 0 && errno != EINTR) {
            HOST_vLog("control channel: poll failed: %s", std::strerror(errno));
            return;
        }
        now = Clock::now();
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const short sRevents = vPoll[i + POLL_CLIENTS].revents;
            if ((sRevents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                s_vReceive(*clients[i], now);
            }
            // Hang-up: the client closed its end (a shut sending side alone
            // only ends its input).
            if ((sRevents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                clients[i]->bGone = true;
            }
        }
        if ((vPoll[2].revents & POLLIN) != 0) {
            s_vAnswerValues(clients, s_pValues->vTake());
        }
        std::shared_ptr<const std::vector<U8>> pShot;
        const U64 u64Shot = (vPoll[1].revents & POLLIN) != 0 ? s_pShots->u64Latest(pShot) : 0;
        bMore = s_bServe(clients, now, u64Shot, pShot);
        s_vDropFinished(clients, now);
        if ((vPoll[0].revents & POLLIN) != 0 && !s_bAccept(nListen, clients, now)) {
            acceptAgain = now + ACCEPT_PAUSE;
        }
    }
}

std::string s_sSocketPath;       // written once before the loop starts
std::atomic<pid_t> s_socketOwner{0}; // the process that made the socket

} // namespace

// ---- the line splitter ----

void HostControlLines::vFeed(const char *pcBytes, std::size_t uCount)
{
    for (std::size_t i = 0; i < uCount; ++i) {
        const char c = pcBytes[i];
        if (c != '\n') {
            if (!m_bDiscarding) {
                m_sPartial.push_back(c);
                if (m_sPartial.size() > HOST_CONTROL_MAX_LINE) {
                    m_bDiscarding = true;
                    m_sPartial.clear();
                }
            }
            continue;
        }
        if (!m_sPartial.empty() && m_sPartial.back() == '\r') {
            m_sPartial.pop_back();
        }
        if (m_bDiscarding || !m_sPartial.empty()) {
            m_uLineBytes += m_sPartial.size() + 1;
            m_lines.push_back(LINE{std::move(m_sPartial), m_bDiscarding});
        }
        m_sPartial.clear();
        m_bDiscarding = false;
    }
}

bool HostControlLines::bNext(std::string &sLine, bool *pbTooLong)
{
    if (m_lines.empty()) {
        return false;
    }
    LINE &line = m_lines.front();
    m_uLineBytes -= line.sText.size() + 1;
    sLine = std::move(line.sText);
    *pbTooLong = line.bTooLong;
    m_lines.pop_front();
    return true;
}

// ---- one command ----

void HOST_VALUES_vInstallReader(HOST_VALUES_READER pfReader) { s_pfValueReader.store(pfReader); }

void HOST_AIS_vInstallLister(HOST_AIS_LISTER pfLister) { s_pfAisLister.store(pfLister); }

HOST_CONTROL_RESULT HOST_CONTROL_Handle(const std::string &sLine)
{
    const std::vector<std::string> vArgs = s_vSplit(sLine);
    if (vArgs.empty()) {
        return HOST_CONTROL_RESULT{};
    }
    const std::string &sCmd = vArgs[0];
    if (sCmd == "ping") {
        return s_Reply("OK pong");
    }
    if (sCmd == "help") {
        return s_Reply("OK ping press release key adc paddle depth fish buzzer shot fb serial sonar get ais");
    }
    if (sCmd == "press" || sCmd == "release" || sCmd == "key") {
        return s_Keys(vArgs);
    }
    if (sCmd == "buzzer") {
        return s_Buzzer(vArgs);
    }
    if (sCmd == "get") {
        return s_Get(vArgs);
    }
    if (sCmd == "ais") {
        return s_Ais(vArgs);
    }
    if (sCmd == "shot") {
        HOST_CONTROL_RESULT result;
        result.eAction = CONTROL_SHOT;
        return result;
    }
    return s_Device(vArgs);
}

// ---- the channel ----

void HOST_CONTROL_vSetIdleTimeout(U32 u32Ms)
{
    s_lIdleMs.store(static_cast<long>(u32Ms));
}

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
    s_pShots = new ShotMaker();
    if (!s_pShots->bStart()) {
        HOST_vLog("control channel: no picture thread: %s", std::strerror(errno));
        return false;
    }
    s_pValues = new ValueReader();
    if (!s_pValues->bStart()) {
        HOST_vLog("control channel: no value thread: %s", std::strerror(errno));
        return false;
    }
    const int nListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (nListen < 0) {
        return false;
    }
    // A socket left by an earlier unit is replaced (unlink does not follow a
    // link in its place, and bind makes the socket itself, never through one).
    ::unlink(sSocketPath.c_str());
    if (::bind(nListen, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(nListen, 64) != 0) {
        HOST_vLog("control socket %s: %s", sSocketPath.c_str(), std::strerror(errno));
        ::close(nListen);
        return false;
    }
    s_sSocketPath = sSocketPath;
    s_socketOwner.store(::getpid());
    std::thread(s_vLoop, nListen).detach();
    return true;
}

void HOST_vStopControl()
{
    // Only the unit that made the socket removes it: a child forked from it
    // (a test's death test) ends without taking its parent's channel away.
    if (s_socketOwner.load() != 0 && s_socketOwner.load() == ::getpid()) {
        ::unlink(s_sSocketPath.c_str());
        s_socketOwner.store(0);
    }
}
