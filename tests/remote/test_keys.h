// Key files of the tests, installed in the test's data directory as the
// unit's installer would: owner-only, in the layout u_peer_keys.h gives.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "remote_tools.h"
#include "test_root.h"
#include "types.h"
#include "u_authentication.h"
#include "u_peer_keys.h"

namespace remote_test {

// Puts key files in the test's data directory: the name is joined to the directory, an earlier
// file is removed, and the new bytes are written and given their mode. Generated key pairs take
// the same path and are also returned, so a test can use the very numbers it installed.
inline std::string KeyPath(const char *pcName)
{
    return test_support::DataDir() + "/" + pcName;
}

inline void WriteKeyFile(const char *pcName, const std::vector<U8> &vBytes, mode_t mode = 0600)
{
    const std::string sPath = KeyPath(pcName);
    // An earlier file may have a mode that forbids writing, so it is deleted rather than reopened.
    std::remove(sPath.c_str());
    std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char *>(vBytes.data()),
                                                  static_cast<std::streamsize>(vBytes.size()));
    ASSERT_EQ(chmod(sPath.c_str(), mode), 0);
}

inline void RemoveKeyFile(const char *pcName)
{
    std::remove(KeyPath(pcName).c_str());
}

// Ten key pairs made by Python (make_test_keys.py) and installed.
inline std::vector<RSA_PrivateKey> InstallAuthKeys(int nSeed)
{
    std::vector<RSA_PrivateKey> vKeys;
    std::istringstream in(RunTool("/usr/bin/python3 " CORVEL_REMOTE_TEST_DIR "/make_test_keys.py " +
                                  std::to_string(nSeed)));
    RSA_PrivateKey k;
    while (in >> k.e >> k.n >> k.d) {
        vKeys.push_back(k);
    }
    EXPECT_EQ(vKeys.size(), 10u);
    std::vector<U8> vFile;
    for (const RSA_PrivateKey &key : vKeys) {
        // Each number is stored least significant byte first: 65537 becomes 01 00 01 and five zero
        // bytes. A pair takes 24 bytes, so ten make 240.
        for (const U64 u64 : {key.e, key.n, key.d}) {
            for (int i = 0; i < 8; ++i) {
                vFile.push_back(static_cast<U8>(u64 >> (8 * i)));
            }
        }
    }
    WriteKeyFile(PEER_KEYS_AUTH_FILE, vFile);
    return vKeys;
}

} // namespace remote_test
