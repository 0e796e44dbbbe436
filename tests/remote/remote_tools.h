// Outside tools the peer tests compare with (Python, the openssl command):
// run a command line and take its standard output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>
#include <string>
#include <vector>

namespace remote_test {

// Standard output of a shell command; the test fails when it exits non-zero.
inline std::string RunTool(const std::string &sCommand)
{
    std::string sOut;
    FILE *fp = popen(sCommand.c_str(), "r");
    if (fp == nullptr) {
        ADD_FAILURE() << "cannot run " << sCommand;
        return sOut;
    }
    char ac[4096];
    std::size_t n;
    while ((n = std::fread(ac, 1, sizeof ac, fp)) > 0) {
        sOut.append(ac, n);
    }
    const int nStatus = pclose(fp);
    EXPECT_EQ(nStatus, 0) << sCommand << "\n" << sOut;
    return sOut;
}

inline std::string Hex(const void *pv, std::size_t uSize)
{
    static const char s_acDigits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < uSize; ++i) {
        const unsigned char c = static_cast<const unsigned char *>(pv)[i];
        s += s_acDigits[c >> 4];
        s += s_acDigits[c & 15];
    }
    return s;
}

inline std::vector<unsigned char> FromHex(const std::string &s)
{
    std::vector<unsigned char> v;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        v.push_back(static_cast<unsigned char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    }
    return v;
}

// A file of the test's own in /tmp, removed by the destructor.
class TempFile {
public:
    explicit TempFile(const std::string &sContents)
    {
        char ac[] = "/tmp/remote_test.XXXXXX";
        const int fd = mkstemp(ac);
        m_sPath = ac;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, sContents.data(), sContents.size()), static_cast<ssize_t>(sContents.size()));
            close(fd);
        }
    }
    ~TempFile() { unlink(m_sPath.c_str()); }
    const std::string &Path() const { return m_sPath; }

private:
    std::string m_sPath;
};

} // namespace remote_test
