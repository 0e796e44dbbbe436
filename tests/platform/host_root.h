// A fresh host root for a test program: created before the first test, set as
// CORVEL_HOST_ROOT (read once per process) and started, so that every
// simulated device exists.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform_dev.h"

class HostRootEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char acTemplate[] = "/tmp/corvel-devices-XXXXXX";
        const char *pcRoot = mkdtemp(acTemplate);
        ASSERT_NE(pcRoot, nullptr);
        s_root = pcRoot;
        setenv("CORVEL_HOST_ROOT", pcRoot, 1);
        PLATFORM_vInit();
    }
    void TearDown() override
    {
        // Devices live to the end of the process: only the files go.
        std::string sCommand = "rm -rf '" + s_root + "'";
        (void)std::system(sCommand.c_str());
    }
    static const std::string &Root() { return s_root; }

private:
    static inline std::string s_root;
};

// The place of a board path under the test's host root.
inline std::string HostPath(const char *pcBoardPath)
{
    return HostRootEnvironment::Root() + pcBoardPath;
}
