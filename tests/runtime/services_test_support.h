// Shared by the kernel-service tests (services_test_main.cpp).
#pragma once

#include <string>

// The host root every board path of this test process is placed under.
const std::string &SVC_TEST_root();
// The data directory ("/usr/corvel") on this machine.
std::string SVC_TEST_dataDir();
