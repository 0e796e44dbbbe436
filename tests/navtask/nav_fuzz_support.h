// What the navigation fuzz targets share: the bytes of an input read in
// order, and the unit they draw with (a host root of their own, the kernel,
// the database and the navigation task's store in the point-of-sale state,
// which writes no item files, so every input stays in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "system_state.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"

// Value-database writes in this file are (void): set-up of the fuzzed unit on a fresh database, where no
// stronger owner holds these keys; a refusal would only narrow what the input reaches.

namespace nav_fuzz {

inline void vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

// Bytes taken in order; zeros once they run out.
class Reader {
public:
    Reader(const uint8_t *p, size_t n) : m_p(p), m_n(n) {}
    void take(void *pOut, size_t n)
    {
        auto *pDst = static_cast<uint8_t *>(pOut);
        for (size_t i = 0; i < n; ++i) {
            pDst[i] = m_at < m_n ? m_p[m_at++] : 0;
        }
    }
    template <typename T> T get()
    {
        T v{};
        take(&v, sizeof v);
        return v;
    }
    bool more() const { return m_at < m_n; }

private:
    const uint8_t *m_p;
    size_t m_n;
    size_t m_at = 0;
};

// Once per process: a host root under /tmp named after the target (removed
// at exit), the kernel, the database and the navigation task's start.
inline void vStartUnit(const char *pcName)
{
    static std::string s_sRoot;
    s_sRoot = std::string("/tmp/") + pcName + ".XXXXXX";
    vCheck(mkdtemp(s_sRoot.data()) != nullptr);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(s_sRoot, error);
    });
    setenv("CORVEL_HOST_ROOT", s_sRoot.c_str(), 1);
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    nav_task::vStartUp();
}

} // namespace nav_fuzz
