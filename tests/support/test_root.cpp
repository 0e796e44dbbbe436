// The host root of a test program (see test_root.h).
#include "test_root.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_child.h"

namespace test_support {

namespace {

// Set in the environment by the process that made the root, so that a death
// test's child (the program run again) works in the same one.
constexpr const char *ROOT_VARIABLE = "CORVEL_TEST_HOST_ROOT";

std::string s_root;
bool s_bOwner = false; // this process made s_root and removes it

int s_nRemove(const char *pcPath, const struct stat *, int, struct FTW *)
{
    return ::remove(pcPath);
}

} // namespace

const std::string &HostRoot()
{
    return s_root;
}

std::string HostPath(const std::string &sBoardPath)
{
    return s_root + sBoardPath;
}

std::string DataDir()
{
    return s_root + "/usr/corvel";
}

bool MakeHostRoot()
{
    const char *pcInherited = std::getenv(ROOT_VARIABLE);
    s_bOwner = (pcInherited == nullptr);
    if (s_bOwner) {
        std::string sTemplate = std::string("/tmp/corvel_") + program_invocation_short_name + "_XXXXXX";
        if (::mkdtemp(sTemplate.data()) == nullptr) {
            s_bOwner = false;
            return false;
        }
        s_root = sTemplate;
        ::setenv(ROOT_VARIABLE, s_root.c_str(), 1);
    } else {
        s_root = pcInherited;
    }
    ::setenv("CORVEL_HOST_ROOT", s_root.c_str(), 1);
    ::unsetenv("CORVEL_CWD");
    for (const char *pcFolder : {"/usr", "/usr/corvel", "/tmp"}) {
        ::mkdir(HostPath(pcFolder).c_str(), 0755);
    }
    return true;
}

void RemoveHostRoot()
{
    if (s_bOwner) {
        ::nftw(s_root.c_str(), s_nRemove, 16, FTW_DEPTH | FTW_PHYS);
        s_bOwner = false;
    }
}

int RunTests(int argc, char **argv, const std::function<bool()> &start)
{
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartDeathTestChildrenLikeThisProgram();
    if (!MakeHostRoot()) {
        std::fprintf(stderr, "no host root: %s\n", std::strerror(errno));
        return 99;
    }
    if (!start()) {
        std::fprintf(stderr, "the program's start failed\n");
        RemoveHostRoot();
        return 98;
    }
    const int nResult = RUN_ALL_TESTS();
    RemoveHostRoot();
    return nResult;
}

void HostRootEnvironment::SetUp()
{
    ASSERT_TRUE(MakeHostRoot());
    m_start();
}

void HostRootEnvironment::TearDown()
{
    RemoveHostRoot();
}

} // namespace test_support
