// The control channel: text commands over the Unix socket, and the unitctl
// tool that speaks it.
#include "host_devices.h"
#include "test_root.h"
#include "test_text.h"
#include "platform_dev.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class Channel {
public:
    Channel()
    {
        m_nFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        const std::string sPath = test_support::HostPath(HOST_CONTROL_SOCKET);
        std::strncpy(addr.sun_path, sPath.c_str(), sizeof addr.sun_path - 1);
        m_bConnected = connect(m_nFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    ~Channel() { close(m_nFd); }
    bool Connected() const { return m_bConnected; }
    std::string Command(const std::string &sLine)
    {
        const std::string s = sLine + "\n";
        if (send(m_nFd, s.data(), s.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(s.size())) {
            return "<send failed>";
        }
        return Line();
    }
    std::string Line()
    {
        std::size_t uEnd;
        while ((uEnd = m_sBuffer.find('\n')) == std::string::npos) {
            if (!Fill()) {
                return "<closed>";
            }
        }
        std::string sLine = m_sBuffer.substr(0, uEnd);
        m_sBuffer.erase(0, uEnd + 1);
        return sLine;
    }
    std::string Bytes(std::size_t uCount)
    {
        while (m_sBuffer.size() < uCount) {
            if (!Fill()) {
                break;
            }
        }
        std::string s = m_sBuffer.substr(0, uCount);
        m_sBuffer.erase(0, s.size());
        return s;
    }

private:
    bool Fill()
    {
        char ac[4096];
        pollfd p = {m_nFd, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) {
            return false;
        }
        const ssize_t n = recv(m_nFd, ac, sizeof ac, 0);
        if (n <= 0) {
            return false;
        }
        m_sBuffer.append(ac, static_cast<std::size_t>(n));
        return true;
    }
    int m_nFd = -1;
    bool m_bConnected = false;
    std::string m_sBuffer;
};

TEST(HostControl, AnswersEachCommand)
{
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    struct {
        const char *pcCommand;
        const char *pcReplyStart;
    } const cases[] = {
        {"ping", "OK pong"},
        {"adc 1 2304", "OK"},
        {"adc 3 1", "ERR"},
        {"adc 0 70000", "ERR"},
        {"adc 0 12x", "ERR"},
        {"paddle 55", "OK"},
        {"paddle -1", "ERR"},
        {"depth 30", "OK"},
        {"depth 0", "ERR"},
        {"press nosuchkey", "ERR unknown key"},
        {"press", "ERR"},
        {"key menu 70000", "ERR"},
        {"release menu", "OK"},
        {"fb", "OK page"},
        {"serial", "OK ttyO4=/dev/pts/"},
        {"sonar", "OK boot"},
        {"buzzer clear", "OK 0"},
        {"format c:", "ERR unknown command"},
    };
    for (const auto &c : cases) {
        const std::string sReply = channel.Command(c.pcCommand);
        EXPECT_EQ(sReply.rfind(c.pcReplyStart, 0), 0u) << c.pcCommand << " -> " << sReply;
    }
    EXPECT_EQ(HOST_ADC_u16Get(1), 2304);
    EXPECT_DOUBLE_EQ(HOST_PADDLE_dRate(), 55.0);
    EXPECT_FLOAT_EQ(HOST_SONAR_fBottomDepth(), 30.0f);
    HOST_PADDLE_vSetRate(0.0);
    HOST_SONAR_vSetBottomDepth(15.0f);
}

TEST(HostControl, TooLongALineIsRefusedAndTheChannelGoesOn)
{
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    EXPECT_EQ(channel.Command(std::string(5000, 'a')), "ERR line too long");
    EXPECT_EQ(channel.Command("ping"), "OK pong");
    // An empty line gets no answer: the next answer is the next command's.
    EXPECT_EQ(channel.Command("\nping"), "OK pong");
}

TEST(HostControl, KeyPressReachesTheKeypadReader)
{
    const int nKeys = PLATFORM_nOpen("/dev/input/event6", O_RDONLY);
    ASSERT_GE(nKeys, 0);
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    EXPECT_EQ(channel.Command("key view 10"), "OK readers 1");
    int anValues[2] = {-1, -1};
    int nSeen = 0;
    while (nSeen < 2) {
        pollfd p = {nKeys, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
        input_event event;
        ASSERT_EQ(PLATFORM_nRead(nKeys, &event, sizeof event), static_cast<ssize_t>(sizeof event));
        if (event.type == EV_KEY) {
            EXPECT_EQ(event.code, 28);
            anValues[nSeen++] = event.value;
        }
    }
    EXPECT_EQ(anValues[0], 1);
    EXPECT_EQ(anValues[1], 0);
    PLATFORM_nClose(nKeys);
}

TEST(HostControl, ShotSendsThePngOfThePageShown)
{
    Channel channel;
    ASSERT_TRUE(channel.Connected());
    const std::string sReply = channel.Command("shot");
    ASSERT_EQ(sReply.rfind("OK png ", 0), 0u) << sReply;
    const std::size_t uSize = std::stoul(sReply.substr(7));
    const std::string sPng = channel.Bytes(uSize);
    ASSERT_EQ(sPng.size(), uSize);
    EXPECT_EQ(sPng.substr(1, 3), "PNG");
    EXPECT_EQ(channel.Command("ping"), "OK pong");
}

TEST(HostControl, UnitctlSavesAShotAndReadsTheBuzzer)
{
    const std::string sTool = std::string(CORVEL_SOURCE_DIR) + "/tools/unitctl";
    const std::string sPng = test_support::HostPath("/screen.png");
    ASSERT_EQ(std::system((sTool + " shot " + sPng).c_str()), 0);
    const std::string sData = test_support::FileText(sPng);
    ASSERT_GT(sData.size(), 8u);
    EXPECT_EQ(sData.substr(1, 3), "PNG");

    HOST_BUZZER_vClear();
    const int nFd = PLATFORM_nOpen("/dev/buzzer0", O_WRONLY);
    const S32 s32Hz = 2500;
    ASSERT_EQ(PLATFORM_nWrite(nFd, &s32Hz, 4), 4);
    PLATFORM_nClose(nFd);
    const std::string sOut = test_support::HostPath("/buzzer.txt");
    ASSERT_EQ(std::system((sTool + " buzzer > " + sOut).c_str()), 0);
    std::ifstream record(sOut);
    std::string sStart, sStop;
    std::getline(record, sStart);
    std::getline(record, sStop);
    EXPECT_NE(sStart.find(" start 2500"), std::string::npos) << sStart;
    EXPECT_NE(sStop.find(" stop"), std::string::npos) << sStop;
    EXPECT_NE(std::system((sTool + " press nosuchkey 2>/dev/null").c_str()), 0);
}

} // namespace
