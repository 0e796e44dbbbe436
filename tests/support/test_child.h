// Programs that tests start (the firmware, a death test's re-run of the test
// program) are built for the same machine as the tests. In a cross build the
// tests run under an emulator, and the PC's kernel may have no registration
// for the target's programs: such children start through the emulator the
// build was configured with, as ctest starts the tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// argv (a program and its arguments) as it is started on this machine: with
// the configured emulator's command in front in a cross build, unchanged
// otherwise (also when the emulator is not installed where the build found
// it, as on the target itself).
std::vector<std::string> ChildCommand(const std::vector<std::string> &argv);

// The same for GoogleTest's death tests of the "threadsafe" style, which
// start the program again: call once after testing::InitGoogleTest. (Forking
// instead is no way out: a forked child has only the forking thread, so a
// child that raises SIGINT waits for ever for the kernel's "signal" thread
// to read the handler's pipe and dump the tables.)
void StartDeathTestChildrenLikeThisProgram();

// A child process whose standard output the test reads.
struct Child {
    pid_t pid = -1;
    int out = -1; // read end of its standard output
};

// Reads the child's output until it ends, or until marker has appeared.
std::string ReadChild(const Child &child, const std::string &marker = "");

// Waits for the child's end and closes its output: the exit status, 128 + n
// for signal n.
int WaitChild(Child &child);

} // namespace test_support
