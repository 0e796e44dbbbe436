// The path mapping is read once per process, so each case runs in a child
// process with its own CORVEL_HOST_ROOT.
#include "platform_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct MapCase {
    const char *root;    // CORVEL_HOST_ROOT, or null for unset
    const char *path;    // the board's path
    const char *expect;  // mapped path, or null when refused
};

std::string Map(const MapCase &c)
{
    if (c.root != nullptr) {
        setenv("CORVEL_HOST_ROOT", c.root, 1);
    } else {
        unsetenv("CORVEL_HOST_ROOT");
    }
    char buf[PLATFORM_MAX_PATH];
    if (!PLATFORM_bMapPath(c.path, buf, sizeof buf)) {
        return "<refused>";
    }
    return buf;
}

class PathMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(PathMapTest, MapsUnderTheHostRoot)
{
    const MapCase c = GetParam();
    const std::string want = c.expect ? c.expect : "<refused>";
    EXPECT_EXIT(
        {
            std::exit(Map(c) == want ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "root=" << (c.root ? c.root : "(unset)") << " path=" << (c.path ? c.path : "(null)");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathMapTest,
    ::testing::Values(MapCase{"/tmp/r", "/dev/fb0", "/tmp/r/dev/fb0"},
                      MapCase{"/tmp/r/", "/usr/corvel/FATAL.LOG", "/tmp/r/usr/corvel/FATAL.LOG"},
                      MapCase{"/tmp/r", "relative/file", "relative/file"},
                      MapCase{nullptr, "/dev/fb0", "/dev/fb0"},
                      MapCase{"/", "/dev/fb0", "/dev/fb0"},
                      MapCase{"/tmp/r", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<MapCase> &info) { return "case" + std::to_string(info.index); });

// In a child too: a mapping read here would be the one every later case's
// child inherits.
TEST(PathMap, RefusesWhatDoesNotFit)
{
    EXPECT_EXIT(
        {
            setenv("CORVEL_HOST_ROOT", "/tmp/r", 1);
            char buf[8];
            const bool bShortRefused = !PLATFORM_bMapPath("/dev/fb0", buf, sizeof buf) && buf[0] == '\0';
            std::string longPath(PLATFORM_MAX_PATH, 'a');
            longPath[0] = '/';
            char big[PLATFORM_MAX_PATH];
            const bool bLongRefused = !PLATFORM_bMapPath(longPath.c_str(), big, sizeof big);
            std::exit(bShortRefused && bLongRefused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
