// The host root of a test program: a fresh temporary directory that every
// board path of the program lands under (CORVEL_HOST_ROOT), with the unit's
// folders made, and the two ways a program sets it up: a test entry for
// programs whose tests need the kernel before the first case, or a test
// environment for programs that keep the GoogleTest entry.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test_support {

// The root of this test process ("" until it is made).
const std::string &HostRoot();
// Where a board path ("/dev/ttyO1", "/usr/corvel/FATAL.LOG") lies on the PC.
std::string HostPath(const std::string &sBoardPath);
// The unit's data directory ("/usr/corvel") on the PC.
std::string DataDir();

// Makes the root under /tmp, named after the program, with the folders
// /usr/corvel and /tmp, and sets CORVEL_HOST_ROOT to it (CORVEL_CWD unset,
// so the unit works in /usr/corvel). A death test's child is the program
// run again: it finds its parent's root in the environment and works in it.
// FALSE when no directory could be made.
bool MakeHostRoot();
// Removes the root and everything in it, unless the parent process made it.
void RemoveHostRoot();

// The test entry of a program whose tests need the kernel: makes the root,
// runs start (the kernel tables and what else the program's code needs;
// FALSE stops the program before any case) and every case, then removes the
// root. Death tests run the program again instead of forking it, because the
// kernel's threads run when they would fork. Returns the exit status.
int RunTests(int argc, char **argv, const std::function<bool()> &start);

// The same root as a GoogleTest environment: made, and start run, before
// the first case; removed after the last. What start started lives on to the
// end of the process (devices are never torn down).
class HostRootEnvironment : public ::testing::Environment {
public:
    explicit HostRootEnvironment(std::function<void()> start) : m_start(std::move(start)) {}
    void SetUp() override;
    void TearDown() override;

private:
    std::function<void()> m_start;
};

} // namespace test_support
