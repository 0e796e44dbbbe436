// Children of the tests started through the configured emulator (see
// test_child.h).
#include "test_child.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "test_emulator.h"

namespace test_support {

std::vector<std::string> ChildCommand(const std::vector<std::string> &argv)
{
    std::vector<std::string> command;
    for (const char *const *ppc = TEST_EMULATOR; *ppc != nullptr; ++ppc) {
        command.emplace_back(*ppc);
    }
    // Only where the emulator exists: a cross-built test copied to the
    // target runs its children directly.
    if (!command.empty() && ::access(command.front().c_str(), X_OK) != 0) {
        command.clear();
    }
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

void StartDeathTestChildrenLikeThisProgram()
{
    // GoogleTest re-executes its child with execv() of the command line it
    // was given; its only hook to change that command is this internal one.
    const std::vector<std::string> original = testing::internal::GetArgvs();
    const std::vector<std::string> command = ChildCommand(original);
    if (command.size() != original.size()) {
        testing::internal::SetInjectableArgvs(command);
    }
}

std::string ReadChild(const Child &child, const std::string &marker)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.out, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        if (!marker.empty() && text.find(marker) != std::string::npos) {
            break;
        }
    }
    return text;
}

int WaitChild(Child &child)
{
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace test_support
