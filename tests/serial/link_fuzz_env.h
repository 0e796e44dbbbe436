// What the fuzz targets of the PC link and the production-test server share:
// a host root of their own (removed when the program ends), the kernel's
// tables, and the unit's model key.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"

namespace link_fuzz {

inline std::string &RootPath()
{
    static std::string s;
    return s;
}

inline void RemoveRoot()
{
    std::error_code error;
    std::filesystem::remove_all(RootPath(), error);
}

// Once per program: the root named after the target, the kernel, "SMDL".
inline void StartKernel(const char *pcName)
{
    std::string sTemplate = std::string("/tmp/") + pcName + ".XXXXXX";
    if (mkdtemp(sTemplate.data()) == nullptr) {
        std::abort();
    }
    RootPath() = sTemplate;
    std::atexit(RemoveRoot);
    setenv("CORVEL_HOST_ROOT", sTemplate.c_str(), 1);
    L_UTILS_vInitKernel();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 573, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

} // namespace link_fuzz
