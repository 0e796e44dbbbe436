// XMODEM-1K on port 2 against lrzsz's sx and rx, with the faults a line
// brings: a corrupted block, an acknowledgement that never arrives, a
// block's lost start, and a cancel. A relay between the peer program and the
// port's terminal injects them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "l_queue.h"
#include "serial_env.h"
#include "t_uart.h"
#include "test_root.h"
#include "u_uart.h"
#include "u_xmodem.h"

namespace {

using serial_test::OpenPeer;

constexpr U8 PORT = 2;
constexpr U8 ACK = 0x06;
constexpr U8 NAK = 0x15;
constexpr U8 CAN = 0x18;
// A failure bound for an answer from the unit, however loaded the machine:
// every read ends as soon as its bytes came.
constexpr int ANSWER_MS = 30000;

enum class Fault { None, CorruptBlock, LostAck, Cancel, LostBlockStart };

// What the relay does to the bytes of each direction.
struct Relay {
    Fault eFault = Fault::None;
    int nToUnit = 0;             // bytes passed towards the unit so far
    int nFromUnit = 0;           // bytes passed from the unit so far
    bool bDone = false;          // the fault was injected
    std::atomic<pid_t> pid{0};   // the peer program
};

std::vector<U8> TestFile(std::size_t uSize)
{
    std::mt19937 gen(static_cast<unsigned>(uSize));
    std::vector<U8> v(uSize);
    for (U8 &b : v) {
        b = static_cast<U8>(gen());
    }
    return v;
}

// Runs the peer program with its standard input and output joined to the
// port through the relay, until it ends; its exit status.
int RunPeer(const std::vector<std::string> &argv, Relay *pRelay, bool bPeerSends, std::atomic<bool> *pStop)
{
    // The port's stand-in passes the unit's bytes on only once it has seen
    // the outside end open (as a wire with nobody on it would lose them).
    const int nPort = OpenPeer(PORT);
    usleep(100 * 1000);
    int aToPeer[2];
    int aFromPeer[2];
    if (pipe(aToPeer) != 0 || pipe(aFromPeer) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    pRelay->pid.store(pid);
    if (pid == 0) {
        dup2(aToPeer[0], 0);
        dup2(aFromPeer[1], 1);
        const int nNull = open("/dev/null", O_WRONLY);
        dup2(nNull, 2);
        // rx writes only below its working folder.
        if (chdir(test_support::HostRoot().c_str()) != 0) {
            _exit(126);
        }
        std::vector<char *> args;
        for (const std::string &s : argv) {
            args.push_back(const_cast<char *>(s.c_str()));
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(aToPeer[0]);
    close(aFromPeer[1]);
    std::thread relay([&] {
        pollfd ap[2] = {{aFromPeer[0], POLLIN, 0}, {nPort, POLLIN, 0}};
        // Runs until the peer's output ends (it exited and all it wrote was passed on).
        for (;;) {
            if (poll(ap, 2, 20) <= 0) {
                continue;
            }
            U8 au8[2048];
            if (ap[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = read(aFromPeer[0], au8, sizeof au8);
                if (n <= 0) {
                    break;
                }
                for (ssize_t i = 0; i < n; ++i) {
                    U8 b = au8[i];
                    ++pRelay->nToUnit;
                    if (pRelay->eFault == Fault::Cancel && pRelay->bDone) {
                        continue; // the line is cut after the cancel
                    }
                    // A flipped data byte in the first block from the peer.
                    if (bPeerSends && pRelay->eFault == Fault::CorruptBlock && !pRelay->bDone && pRelay->nToUnit == 200) {
                        b ^= 0x55;
                        pRelay->bDone = true;
                    }
                    (void)!write(nPort, &b, 1);
                }
            }
            if (ap[1].revents & POLLIN) {
                const ssize_t n = read(nPort, au8, sizeof au8);
                for (ssize_t i = 0; i < n; ++i) {
                    U8 b = au8[i];
                    // The unit's first acknowledgement of a data block turns
                    // into a NAK on the way: the peer sends the block again,
                    // as it would after losing the ACK.
                    if (bPeerSends && pRelay->eFault == Fault::LostAck && !pRelay->bDone && b == ACK) {
                        b = NAK;
                        pRelay->bDone = true;
                    }
                    // The unit acknowledged the first block: the sender
                    // cancels before the next one.
                    if (bPeerSends && pRelay->eFault == Fault::Cancel && !pRelay->bDone && b == ACK) {
                        const U8 au8Can[2] = {CAN, CAN};
                        (void)!write(nPort, au8Can, 2);
                        pRelay->bDone = true;
                    }
                    // The unit sends: the start of its second block is lost,
                    // as when the receiver flushed its input late after its
                    // ACK. The bytes go at a line's pace (38400 bit/s), so
                    // that the receiver's drain after the broken start ends
                    // inside the copy that follows, as on a wire.
                    if (!bPeerSends && pRelay->eFault == Fault::LostBlockStart) {
                        if (++pRelay->nFromUnit > 1029 && pRelay->nFromUnit <= 1049) {
                            pRelay->bDone = true;
                            continue;
                        }
                        usleep(260);
                    }
                    // The unit sends: a data byte of its second block arrives damaged.
                    if (!bPeerSends && pRelay->eFault == Fault::CorruptBlock && !pRelay->bDone &&
                        ++pRelay->nFromUnit == 1400) {
                        b ^= 0x55;
                        pRelay->bDone = true;
                    }
                    (void)!write(aToPeer[1], &b, 1);
                }
            }
        }
    });
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    pStop->store(true);
    relay.join();
    close(aToPeer[1]);
    close(aFromPeer[0]);
    close(nPort);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

class XmodemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The relay may still forward a byte after the peer program has
        // ended: a write to its closed pipe must fail, not end the test.
        signal(SIGPIPE, SIG_IGN);
        serial_test::StartUartTask();
        // The transfer owns the port, so that every byte reaches its queue.
        ASSERT_TRUE(U_UART_bRegisterForChannel(PORT, 0, -1));
        ASSERT_TRUE(serial_test::WaitFor(
            10000, [](void *) { return T_UART_bChannelIsOwned(PORT) != FALSE; }, nullptr));
        // A case before may have left bytes on their way either side.
        serial_test::QuietPort(PORT);
    }
    void TearDown() override
    {
        // An outright owner keeps the port from every trigger registration:
        // the cases after this one find it free and hunting for lines.
        U_UART_bReleaseChannel(PORT, FALSE);
        EXPECT_TRUE(serial_test::WaitFor(
            10000, [](void *) { return T_UART_bChannelIsOwned(PORT) == FALSE; }, nullptr));
    }
};

struct Case {
    const char *pcName;
    Fault eFault;
    bool bComplete;
};

class XmodemReceive : public XmodemTest, public ::testing::WithParamInterface<Case> {};

TEST_P(XmodemReceive, FromSx)
{
    const Case &c = GetParam();
    const std::vector<U8> file = TestFile(3000);
    const std::string sPath = test_support::HostRoot() + "/xmodem_out.bin";
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char *>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    Relay relay;
    relay.eFault = c.eFault;
    std::atomic<bool> bStop{false};
    std::thread peer([&] { RunPeer({"sx", "-k", "-q", sPath}, &relay, true, &bStop); });
    std::vector<U8> buffer(8192);
    S32 s32Size = static_cast<S32>(buffer.size());
    const BOOLEAN bDone = U_XMODEM_bReceive(PORT, buffer.data(), &s32Size, nullptr, nullptr);
    if (!bDone) {
        // The peer keeps waiting for a lost transfer: end it.
        while (relay.pid.load() == 0) {
            usleep(1000);
        }
        kill(relay.pid.load(), SIGTERM);
    }
    peer.join();
    EXPECT_EQ(bDone, c.bComplete ? TRUE : FALSE);
    if (c.bComplete) {
        // Whole blocks: the file, then padding.
        ASSERT_EQ(s32Size, 3072);
        EXPECT_TRUE(std::equal(file.begin(), file.end(), buffer.begin()));
        EXPECT_TRUE(std::all_of(buffer.begin() + 3000, buffer.begin() + 3072, [](U8 b) { return b == 0x1A; }));
    }
    if (c.eFault != Fault::None) {
        EXPECT_TRUE(relay.bDone);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, XmodemReceive,
                         ::testing::Values(Case{"Clean", Fault::None, true}, Case{"CrcError", Fault::CorruptBlock, true},
                                           Case{"LostAck", Fault::LostAck, true},
                                           Case{"Cancel", Fault::Cancel, false}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.pcName); });

class XmodemTransmit : public XmodemTest, public ::testing::WithParamInterface<Case> {};

TEST_P(XmodemTransmit, ToRx)
{
    const Case &c = GetParam();
    std::vector<U8> file = TestFile(2500);
    const std::string sPath = test_support::HostRoot() + "/xmodem_in.bin";
    std::remove(sPath.c_str());
    Relay relay;
    relay.eFault = c.eFault;
    std::atomic<bool> bStop{false};
    int nPeerStatus = -1;
    std::thread peer([&] { nPeerStatus = RunPeer({"rx", "-c", "-q", "xmodem_in.bin"}, &relay, false, &bStop); });
    const BOOLEAN bDone = U_XMODEM_bTransmit(PORT, file.data(), static_cast<S32>(file.size()), nullptr, nullptr);
    peer.join();
    EXPECT_EQ(bDone, TRUE);
    EXPECT_EQ(nPeerStatus, 0) << "rx ended badly";
    std::ifstream in(sPath, std::ios::binary);
    std::vector<U8> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(got.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), got.begin()));
    if (c.eFault != Fault::None) {
        EXPECT_TRUE(relay.bDone);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, XmodemTransmit,
                         ::testing::Values(Case{"Clean", Fault::None, true},
                                           Case{"LostBlockStart", Fault::LostBlockStart, true}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.pcName); });

// A receiver that cancels: the transmit ends as failed, not as done.
TEST_F(XmodemTest, TransmitEndsOnCancel)
{
    const int nPort = OpenPeer(PORT);
    usleep(100 * 1000);
    std::thread peer([&] {
        const U8 u8C = 'C';
        (void)!write(nPort, &u8C, 1);
        serial_test::ReadFor(nPort, 1029, 3000); // the first block
        const U8 au8Can[2] = {CAN, CAN};
        (void)!write(nPort, au8Can, 2);
    });
    std::vector<U8> file = TestFile(5000);
    EXPECT_EQ(U_XMODEM_bTransmit(PORT, file.data(), static_cast<S32>(file.size()), nullptr, nullptr), FALSE);
    peer.join();
    close(nPort);
}

// The end of a sent file: the receiver's noise is passed over, a NAK brings
// the EOT again, and only the ACK of an EOT ends the transfer as done.
TEST_F(XmodemTest, TransmitEndHandshake)
{
    const int nPort = OpenPeer(PORT);
    usleep(100 * 1000);
    std::string sFirstEot;
    std::string sSecondEot;
    std::thread peer([&] {
        const U8 u8C = 'C';
        (void)!write(nPort, &u8C, 1);
        EXPECT_EQ(serial_test::ReadFor(nPort, 1029, 5000).size(), 1029u); // the only block
        (void)!write(nPort, &ACK, 1);
        sFirstEot = serial_test::ReadFor(nPort, 1, 5000);
        const U8 au8Reject[2] = {'C', NAK};
        (void)!write(nPort, au8Reject, 2);
        sSecondEot = serial_test::ReadFor(nPort, 1, 15000);
        (void)!write(nPort, &ACK, 1);
    });
    std::vector<U8> file = TestFile(1000);
    EXPECT_EQ(U_XMODEM_bTransmit(PORT, file.data(), static_cast<S32>(file.size()), nullptr, nullptr), TRUE);
    peer.join();
    EXPECT_EQ(sFirstEot, "\x04");
    EXPECT_EQ(sSecondEot, "\x04");
    close(nPort);
}

// A receiver that lost a block's start asks twice for it: once for the start
// it missed, once after the rest it then read. The block goes again once,
// after both: a copy sent at the first NAK meets the second, which the
// receiver sent flushing its input, and the copy after it is the answer the
// receiver waits for, not the end of the file.
TEST_F(XmodemTest, TwoNaksForOneBlockBringOneCopy)
{
    const int nPort = OpenPeer(PORT);
    usleep(100 * 1000);
    std::string sCopy;
    std::string sAfterAck;
    std::thread peer([&] {
        const U8 u8C = 'C';
        (void)!write(nPort, &u8C, 1);
        EXPECT_EQ(serial_test::ReadFor(nPort, 1029, ANSWER_MS).size(), 1029u); // the only block
        (void)!write(nPort, &NAK, 1);
        usleep(200 * 1000);
        (void)!write(nPort, &NAK, 1);
        sCopy = serial_test::ReadFor(nPort, 1029, ANSWER_MS);
        (void)!write(nPort, &ACK, 1);
        sAfterAck = serial_test::ReadFor(nPort, 1, ANSWER_MS);
        (void)!write(nPort, &ACK, 1);
    });
    std::vector<U8> file = TestFile(1000);
    EXPECT_EQ(U_XMODEM_bTransmit(PORT, file.data(), static_cast<S32>(file.size()), nullptr, nullptr), TRUE);
    peer.join();
    ASSERT_EQ(sCopy.size(), 1029u);
    EXPECT_EQ(sCopy[0], '\x02');
    EXPECT_EQ(sAfterAck, "\x04") << "the block came again after it was taken";
    close(nPort);
}

// The end handshake: a cancel in place of the second EOT is no finished file.
// A sender that lost the NAK of its first EOT (it cleared its input just
// after sending it) is asked again within a second or so.
TEST_F(XmodemTest, ReceiveEndHandshake)
{
    struct EndCase {
        const char *pcName;
        U8 u8Second;
        bool bNakLost;
        BOOLEAN bExpected;
    };
    for (const EndCase &e : {EndCase{"second EOT", 0x04, false, TRUE}, EndCase{"cancel", CAN, false, FALSE},
                             EndCase{"first NAK lost", 0x04, true, TRUE}}) {
        SCOPED_TRACE(e.pcName);
        const int nPort = OpenPeer(PORT);
        std::thread peer([&] {
            EXPECT_EQ(serial_test::ReadFor(nPort, 1, 2000), "C");
            const U8 u8Eot = 0x04;
            (void)!write(nPort, &u8Eot, 1);
            EXPECT_EQ(serial_test::ReadFor(nPort, 1, 2000), std::string(1, static_cast<char>(NAK)));
            if (e.bNakLost) {
                EXPECT_EQ(serial_test::ReadFor(nPort, 1, 5000), std::string(1, static_cast<char>(NAK)))
                    << "the NAK is not asked again";
            }
            (void)!write(nPort, &e.u8Second, 1);
        });
        std::vector<U8> buffer(1024);
        S32 s32Size = 1024;
        EXPECT_EQ(U_XMODEM_bReceive(PORT, buffer.data(), &s32Size, nullptr, nullptr), e.bExpected);
        EXPECT_EQ(s32Size, 0);
        peer.join();
        serial_test::ReadFor(nPort, 16, 200);
        close(nPort);
    }
}

// A checked receive: a check that refuses a block or the finished file has
// the sender told with CANs in place of the acknowledgement; one that takes
// everything ends as a plain receive does.
TEST_F(XmodemTest, ReceiveCheckRefusesWithCancels)
{
    struct CheckCase {
        const char *pcName;
        int nRefuseAt; // the check call that refuses (1, 2: after the blocks, 3: at the end); 0: none
        std::string sAnswers; // what the sender reads after block 1, block 2 and its EOT
        BOOLEAN bExpected;
    };
    const std::string sCan(8, static_cast<char>(CAN));
    const std::string sAck(1, static_cast<char>(ACK));
    const std::string sNak(1, static_cast<char>(NAK));
    for (const CheckCase &c : {CheckCase{"taken", 0, sAck + sAck + sNak + sAck, TRUE},
                               CheckCase{"block refused", 1, sCan, FALSE},
                               CheckCase{"end refused", 3, sAck + sAck + sCan, FALSE}}) {
        SCOPED_TRACE(c.pcName);
        const int nPort = OpenPeer(PORT);
        std::string sGot;
        std::thread peer([&] {
            EXPECT_EQ(serial_test::ReadFor(nPort, 1, ANSWER_MS), "C");
            for (U8 u8Number = 1; u8Number <= 2; ++u8Number) {
                std::vector<U8> block = {0x02, u8Number, static_cast<U8>(~u8Number)};
                std::vector<U8> data(1024, u8Number);
                U16 u16Crc = 0;
                for (const U8 b : data) {
                    u16Crc = static_cast<U16>(u16Crc ^ (b << 8));
                    for (int k = 0; k < 8; ++k) {
                        u16Crc = static_cast<U16>((u16Crc & 0x8000) != 0 ? (u16Crc << 1) ^ 0x1021 : u16Crc << 1);
                    }
                }
                block.insert(block.end(), data.begin(), data.end());
                block.push_back(static_cast<U8>(u16Crc >> 8));
                block.push_back(static_cast<U8>(u16Crc));
                // At about the line's pace: the port's stand-in has a small buffer.
                // A block that reached a starved receiver short is refused
                // with NAK and sent again, as any sender does; only the
                // answer to the copy that counted is kept.
                std::string s;
                for (int nTry = 0; nTry < 10 && (nTry == 0 || s == sNak); ++nTry) {
                    for (std::size_t at = 0; at < block.size(); at += 64) {
                        (void)!write(nPort, block.data() + at, std::min<std::size_t>(64, block.size() - at));
                        usleep(2000);
                    }
                    s = serial_test::ReadFor(nPort, 1, ANSWER_MS);
                }
                sGot += s;
                if (s != sAck) {
                    sGot += serial_test::ReadFor(nPort, 7, ANSWER_MS);
                    return;
                }
            }
            const U8 u8Eot = 0x04;
            (void)!write(nPort, &u8Eot, 1);
            const std::string s = serial_test::ReadFor(nPort, 1, ANSWER_MS);
            sGot += s;
            if (s == sNak) {
                (void)!write(nPort, &u8Eot, 1);
                sGot += serial_test::ReadFor(nPort, 1, ANSWER_MS);
            } else {
                sGot += serial_test::ReadFor(nPort, 7, ANSWER_MS);
            }
        });
        struct Counter {
            int nCalls = 0;
            int nRefuseAt = 0;
        } counter{0, c.nRefuseAt};
        RECEIVE_CHECK_FUNCTION *pfnCheck = [](BOOLEAN, void *pParam) -> BOOLEAN {
            auto *p = static_cast<Counter *>(pParam);
            return ++p->nCalls == p->nRefuseAt ? FALSE : TRUE;
        };
        std::vector<U8> buffer(1024);
        S32 s32Size = 1024;
        RECEIVE_BLOCK_FUNCTION *pfnBlock = [](U32, U8 *, void *) {};
        EXPECT_EQ(U_XMODEM_bReceiveChecked(PORT, buffer.data(), &s32Size, pfnBlock, pfnCheck, &counter), c.bExpected);
        peer.join();
        EXPECT_EQ(sGot, c.sAnswers);
        close(nPort);
    }
}

// A 1K block as a sender sends it: STX, its number, the data and the CRC.
std::string Block1K(U8 u8Number, const std::string &sData)
{
    std::string sPayload = sData;
    sPayload.resize(1024, '\x1A');
    U16 u16Crc = 0;
    for (const char ch : sPayload) {
        u16Crc = static_cast<U16>(u16Crc ^ (static_cast<U8>(ch) << 8));
        for (int k = 0; k < 8; ++k) {
            u16Crc = static_cast<U16>((u16Crc & 0x8000) != 0 ? (u16Crc << 1) ^ 0x1021 : u16Crc << 1);
        }
    }
    std::string s = {'\x02', static_cast<char>(u8Number), static_cast<char>(~u8Number)};
    s += sPayload;
    s += static_cast<char>(u16Crc >> 8);
    s += static_cast<char>(u16Crc & 0xFF);
    return s;
}

// At about the line's pace: the port's stand-in has a small buffer.
void WritePaced(int nPort, const std::string &s)
{
    for (std::size_t at = 0; at < s.size(); at += 64) {
        serial_test::WriteAll(nPort, s.substr(at, 64));
        usleep(2000);
    }
}

// Sends the block until it is answered with something other than a NAK (a
// block that reached a starved receiver short is refused and sent again, as
// any sender does); the answer.
std::string SendBlock(int nPort, const std::string &sBlock)
{
    std::string s;
    for (int nTry = 0; nTry < 10 && (nTry == 0 || s == std::string(1, static_cast<char>(NAK))); ++nTry) {
        WritePaced(nPort, sBlock);
        s = serial_test::ReadFor(nPort, 1, ANSWER_MS);
    }
    return s;
}

// A transfer cut after two blocks, the sender's side of the line then
// carrying something else: the receive ends after its time without a new
// block, the sender is told with CANs, whatever keeps arriving.
TEST_F(XmodemTest, ACutReceiveEndsWithCancelsWhateverArrives)
{
    struct Noise {
        const char *pcWhat;
        std::string sBytes;
        int nEveryMs;
    };
    const Noise aNoise[] = {
        {"a PC program's test line every 2 s", "\r#T\r", 2000},
        {"a sentence a second", "$GPRMC,120000,A,5000.000,N,00100.000,E,5.0,90.0,010120,,,A*00\r\n", 1000},
    };
    // No noise outlasts this: a receive still open then is the fault.
    constexpr int NOISE_LIMIT_MS = 60000;
    for (const Noise &n : aNoise) {
        SCOPED_TRACE(n.pcWhat);
        const int nPort = OpenPeer(PORT);
        std::atomic<bool> bEnded{false};
        std::string sAnswers;
        bool bCancelledWhileNoisy = false;
        std::thread peer([&] {
            EXPECT_EQ(serial_test::ReadFor(nPort, 1, ANSWER_MS), "C");
            for (U8 u8Number = 1; u8Number <= 2; ++u8Number) {
                sAnswers += SendBlock(nPort, Block1K(u8Number, std::string(1024, static_cast<char>(u8Number))));
            }
            // The noise until the sender sees the cancel (a PC program stops
            // there) or the limit.
            const auto tStart = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - tStart < std::chrono::milliseconds(NOISE_LIMIT_MS)) {
                serial_test::WriteAll(nPort, n.sBytes);
                const std::string s = serial_test::ReadFor(nPort, 8, n.nEveryMs);
                if (s.find(static_cast<char>(CAN)) != std::string::npos) {
                    bCancelledWhileNoisy = !bEnded.load();
                    sAnswers += s;
                    break;
                }
            }
            sAnswers += serial_test::ReadFor(nPort, 8 - std::min<std::size_t>(8, sAnswers.size() - 2), 2000);
        });
        std::vector<U8> buffer(1024);
        S32 s32Size = 1024;
        RECEIVE_BLOCK_FUNCTION *pfnBlock = [](U32, U8 *, void *) {};
        RECEIVE_CHECK_FUNCTION *pfnCheck = [](BOOLEAN, void *) -> BOOLEAN { return TRUE; };
        EXPECT_EQ(U_XMODEM_bReceiveChecked(PORT, buffer.data(), &s32Size, pfnBlock, pfnCheck, nullptr), FALSE);
        bEnded.store(true);
        peer.join();
        EXPECT_TRUE(bCancelledWhileNoisy) << "no cancel while the line still carried something";
        EXPECT_EQ(sAnswers, std::string(2, static_cast<char>(ACK)) + std::string(8, static_cast<char>(CAN)));
        serial_test::QuietPort(PORT);
        close(nPort);
    }
}

// After a refused block the sender, not yet aware of the cancel, sends its
// next block: its bytes are drained with the cancel, none is left on the
// line for the commands read after the transfer.
TEST_F(XmodemTest, TheBlockSentAfterACancelIsDrained)
{
    const int nPort = OpenPeer(PORT);
    std::string sAnswer;
    std::thread peer([&] {
        EXPECT_EQ(serial_test::ReadFor(nPort, 1, ANSWER_MS), "C");
        sAnswer = SendBlock(nPort, Block1K(1, std::string(1024, '\x55')));
        WritePaced(nPort, Block1K(2, "\r#PHACKED\r\r#sSLNG0x00000003\r"));
    });
    std::vector<U8> buffer(1024);
    S32 s32Size = 1024;
    RECEIVE_BLOCK_FUNCTION *pfnBlock = [](U32, U8 *, void *) {};
    RECEIVE_CHECK_FUNCTION *pfnRefuse = [](BOOLEAN, void *) -> BOOLEAN { return FALSE; };
    EXPECT_EQ(U_XMODEM_bReceiveChecked(PORT, buffer.data(), &s32Size, pfnBlock, pfnRefuse, nullptr), FALSE);
    peer.join();
    EXPECT_EQ(sAnswer, std::string(1, static_cast<char>(CAN)));
    // Whatever of the second block reached the port after the receive
    // ended would be read as commands now.
    const std::string sLeft = serial_test::DrainReceiveQueue(Q_RECEIVE_UART2, 1500);
    EXPECT_EQ(sLeft.find("#PHACKED"), std::string::npos) << sLeft.size() << " bytes left on the line";
    EXPECT_TRUE(sLeft.empty()) << sLeft.size() << " bytes left on the line";
    serial_test::QuietPort(PORT);
    close(nPort);
}

} // namespace
