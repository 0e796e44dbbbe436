// The fuzz targets' view of their input: bytes taken in order, zeros once
// they run out, so every input decodes to something.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test_support {

class FuzzReader {
public:
    FuzzReader(const uint8_t *p, size_t n) : m_p(p), m_n(n) {}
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

} // namespace test_support
