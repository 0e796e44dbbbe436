// Every benchmark runs in a host root of its own: made before anything else
// of the program runs (the firmware's devices and files map under it) and
// removed when the program ends, so that no run sees another's files and
// none leaves its files behind.
#include "bench_host_root.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Plain data: set before the program's dynamic initialisation, which must
// not reset it.
char s_acRoot[64];
pid_t s_nOwner = 0;

void s_vRemove()
{
    // A child that ends through exit() must not remove its parent's root.
    if (s_acRoot[0] != 0 && getpid() == s_nOwner) {
        std::error_code error;
        std::filesystem::remove_all(s_acRoot, error);
        s_acRoot[0] = 0;
    }
}

// A benchmark stopped by a signal (Ctrl-C, a closed pipe) removes it too.
void s_vOnSignal(int nSignal)
{
    s_vRemove();
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

// Before the static objects of the firmware's libraries, which may read the
// root's variable while they are built.
__attribute__((constructor(101))) void s_vMake()
{
    std::snprintf(s_acRoot, sizeof s_acRoot, "/tmp/corvel-bench.XXXXXX");
    if (mkdtemp(s_acRoot) == nullptr) {
        std::perror("benchmark host root");
        std::_Exit(1);
    }
    s_nOwner = getpid();
    setenv("CORVEL_HOST_ROOT", s_acRoot, 1);
    unsetenv("CORVEL_CWD");
    std::atexit(s_vRemove);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::signal(nSignal, s_vOnSignal);
    }
}

} // namespace

std::string BenchHostRoot()
{
    return s_acRoot;
}
