// A host root that was used before, or that someone else can write to, may
// hold links where the stand-ins keep their files. The stand-ins refuse such
// entries with a log line and leave them as they are: a file outside the root
// stays unchanged. What a unit itself left there is taken over as it is.
// Each case starts the stand-ins in a child process of its own, since a
// process starts them once, with its root.
#include "platform_dev.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char *BRIGHTNESS = "/sys/class/backlight/pwm-backlight/brightness";
constexpr const char *PRECIOUS = "precious\n";

enum PLANT { SYMLINK_TO_FILE, RELATIVE_SYMLINK_TO_FILE, SYMLINK_TO_FOLDER, HARD_LINK_TO_FILE };

struct CASE {
    const char *pcEntry; // the planted entry, under the root
    PLANT ePlant;
    const char *pcRelativeTarget; // for RELATIVE_SYMLINK_TO_FILE
};

void PrintTo(const CASE &c, std::ostream *pOut)
{
    *pOut << c.pcEntry << " plant " << c.ePlant;
}

int s_nRemove(const char *pcPath, const struct stat *, int, struct FTW *)
{
    return ::remove(pcPath);
}

std::vector<std::string> s_vNames(const std::string &sFolder)
{
    std::vector<std::string> vNames;
    if (DIR *pDir = opendir(sFolder.c_str())) {
        while (const dirent *pEntry = readdir(pDir)) {
            const std::string sName = pEntry->d_name;
            if (sName != "." && sName != "..") {
                vNames.push_back(sName);
            }
        }
        closedir(pDir);
    }
    return vNames;
}

void s_vMakeParents(const std::string &sPath)
{
    for (std::size_t pos = sPath.find('/', 1); pos != std::string::npos; pos = sPath.find('/', pos + 1)) {
        mkdir(sPath.substr(0, pos).c_str(), 0755);
    }
}

// A root beside a folder "outside" that holds the file "victim".
class HostRootChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        char acTemplate[] = "/tmp/corvel_links_XXXXXX";
        ASSERT_NE(mkdtemp(acTemplate), nullptr);
        m_sTop = acTemplate;
        m_sRoot = m_sTop + "/root";
        m_sOutside = m_sTop + "/outside";
        m_sVictim = m_sOutside + "/victim";
        ASSERT_EQ(mkdir(m_sRoot.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(m_sOutside.c_str(), 0755), 0);
        std::FILE *pVictim = std::fopen(m_sVictim.c_str(), "w");
        ASSERT_NE(pVictim, nullptr);
        std::fputs(PRECIOUS, pVictim);
        std::fclose(pVictim);
    }
    void TearDown() override { nftw(m_sTop.c_str(), s_nRemove, 16, FTW_DEPTH | FTW_PHYS); }

    // Starts the stand-ins in a child, which then writes the backlight level
    // as the backlight driver does; the child's log lines come back.
    std::string RunUnitDevices()
    {
        const std::string sLog = m_sTop + "/child.log";
        const pid_t pid = fork();
        if (pid == 0) {
            const int nLog = open(sLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(nLog, STDERR_FILENO);
            setenv("CORVEL_HOST_ROOT", m_sRoot.c_str(), 1);
            PLATFORM_vInit();
            const int nFd = PLATFORM_nOpen(BRIGHTNESS, O_WRONLY | O_TRUNC);
            if (nFd >= 0) {
                PLATFORM_nWrite(nFd, "7\n", 2);
                PLATFORM_nClose(nFd);
            }
            _exit(0);
        }
        int nStatus = -1;
        waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
        return test_support::FileText(sLog);
    }

    std::string m_sTop, m_sRoot, m_sOutside, m_sVictim;
};

class HostRootLinks : public HostRootChild, public ::testing::WithParamInterface<CASE> {
protected:
    // Plants the case's entry; its kind as lstat sees it.
    mode_t Plant(const CASE &c)
    {
        const std::string sEntry = m_sRoot + "/" + c.pcEntry;
        s_vMakeParents(sEntry);
        switch (c.ePlant) {
        case SYMLINK_TO_FILE:
            EXPECT_EQ(symlink(m_sVictim.c_str(), sEntry.c_str()), 0);
            break;
        case RELATIVE_SYMLINK_TO_FILE:
            EXPECT_EQ(symlink(c.pcRelativeTarget, sEntry.c_str()), 0);
            break;
        case SYMLINK_TO_FOLDER:
            EXPECT_EQ(symlink(m_sOutside.c_str(), sEntry.c_str()), 0);
            break;
        case HARD_LINK_TO_FILE:
            EXPECT_EQ(link(m_sVictim.c_str(), sEntry.c_str()), 0);
            break;
        }
        struct stat st = {};
        lstat(sEntry.c_str(), &st);
        return st.st_mode & S_IFMT;
    }
};

TEST_P(HostRootLinks, NothingOutsideTheRootIsWritten)
{
    const CASE &c = GetParam();
    const mode_t kind = Plant(c);
    const std::string sLog = RunUnitDevices();

    EXPECT_EQ(test_support::FileText(m_sVictim), PRECIOUS);
    EXPECT_EQ(s_vNames(m_sOutside), std::vector<std::string>{"victim"}) << "a stand-in was made outside the root";
    EXPECT_NE(sLog.find(std::string("host root: ") + m_sRoot), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("refused"), std::string::npos) << sLog;
    // The planted entry is left as it was, and the unit carried on.
    struct stat st = {};
    ASSERT_EQ(lstat((m_sRoot + "/" + c.pcEntry).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, kind);
    EXPECT_EQ(lstat((m_sRoot + "/unitctl.sock").c_str(), &st), 0);
}

// The root a unit leaves behind serves the next unit as a fresh one does:
// its own files and links are taken over without a refusal.
TEST_F(HostRootChild, AReusedRootServesTheNextUnit)
{
    RunUnitDevices();
    const std::string sLog = RunUnitDevices();
    EXPECT_EQ(sLog.find("refused"), std::string::npos) << sLog;
    char acTarget[64] = {};
    ASSERT_GT(readlink((m_sRoot + "/dev/ttyO1").c_str(), acTarget, sizeof acTarget - 1), 0);
    EXPECT_EQ(std::string(acTarget).rfind("/dev/pts/", 0), 0u) << acTarget;
    EXPECT_EQ(test_support::FileText(m_sRoot + BRIGHTNESS), "7\n");
}

INSTANTIATE_TEST_SUITE_P(
    Plants, HostRootLinks,
    ::testing::Values(CASE{"dev/fb0", SYMLINK_TO_FILE, nullptr},
                      CASE{"sys/class/backlight/pwm-backlight/brightness", SYMLINK_TO_FILE, nullptr},
                      CASE{"sys/class/backlight/pwm-backlight/brightness", RELATIVE_SYMLINK_TO_FILE,
                           "../../../../../outside/victim"},
                      CASE{"dev", SYMLINK_TO_FOLDER, nullptr}, CASE{"sys", SYMLINK_TO_FOLDER, nullptr},
                      CASE{"dev/buzzer0", HARD_LINK_TO_FILE, nullptr}),
    [](const ::testing::TestParamInfo<CASE> &info) { return "case" + std::to_string(info.index); });

} // namespace
