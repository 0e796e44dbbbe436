// The environment of the driver tests: a fresh host root with every
// simulated device, the kernel tables and the value database.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "h_database.h"
#include "host_devices.h"
#include "l_utils.h"
#include "platform_dev.h"

class DriversEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char acTemplate[] = "/tmp/corvel-drivers-XXXXXX";
        const char *pcRoot = mkdtemp(acTemplate);
        ASSERT_NE(pcRoot, nullptr);
        s_root = pcRoot;
        setenv("CORVEL_HOST_ROOT", pcRoot, 1);
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        PLATFORM_vInit();
        HOST_FB_vSetVsyncWait(FALSE);
        HOST_SONAR_vSetEchoWait(FALSE);
    }
    void TearDown() override
    {
        std::string sCommand = "rm -rf '" + s_root + "'";
        (void)std::system(sCommand.c_str());
    }
    static const std::string &Root() { return s_root; }

private:
    static inline std::string s_root;
};

inline std::string HostPath(const char *pcBoardPath)
{
    return DriversEnvironment::Root() + pcBoardPath;
}
