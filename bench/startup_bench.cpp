// The unit's start: from the process start to the first frame of the
// start-up menu (MENU pressed as soon as the splash is up), beside the start
// of a process that does nothing (/bin/true) in the same run; both and the
// ratio are printed for reference (startup_reporter.h). The fixed waits the
// start sequence holds on this path are reported apart (counters), since no
// speed-up of the code shortens them.
// Each start gets a seeded host root of its own inside the program's.
// CORVEL_BENCH_FIRMWARE names another build's firmware to start instead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <cerrno>
#include <fcntl.h>

#include "bench_host_root.h"
#include "startup_reporter.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t s_Spawn(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv)
{
    std::vector<char *> argv;
    for (const std::string &s : args) {
        argv.push_back(const_cast<char *>(s.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char **pp = environ; *pp != nullptr; ++pp) {
        env.emplace_back(*pp);
    }
    std::vector<char *> envp;
    for (std::string &s : env) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int s_nWait(pid_t pid)
{
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    return nStatus;
}

// One line command on the unit's control channel; its one-line answer.
class Channel {
public:
    bool connect(const std::string &sPath, Clock::time_point deadline)
    {
        while (Clock::now() < deadline) {
            m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sPath.c_str());
            if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
                return true;
            }
            close(m_fd);
            m_fd = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    ~Channel()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    std::string ask(const std::string &sCommand)
    {
        const std::string s = sCommand + "\n";
        if (write(m_fd, s.data(), s.size()) != static_cast<ssize_t>(s.size())) {
            return "";
        }
        std::string line;
        char c = 0;
        while (read(m_fd, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        return line;
    }

private:
    int m_fd = -1;
};

bool s_bAwait(Channel &ch, const std::string &sCommand, const std::string &sPrefix, Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        if (ch.ask(sCommand).rfind(sPrefix, 0) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The frame counter of the page on display ("fb": "OK page <p> pans <n> ...").
long s_lPans(Channel &ch)
{
    unsigned uPage = 0;
    unsigned uPans = 0;
    return std::sscanf(ch.ask("fb").c_str(), "OK page %u pans %u", &uPage, &uPans) == 2 ? static_cast<long>(uPans) : -1;
}

// Presses MENU until the view is the start-up menu, and times the frame that
// shows it: the first page shown after the press while the view is the menu.
// The menu's layer is registered a moment before the view key is written,
// so a new frame counts when the view is the menu within a few milliseconds
// of it. A press the start-up task did not take (the view still the splash
// after 60 ms) is repeated. The time the frame was seen (at most one poll
// late), or nothing; on the way, when the transducer test's result ("ITXD"
// 0 or 1) was first seen.
bool s_bAwaitMenuFrame(Channel &ch, Clock::time_point deadline, Clock::time_point *pSeen, Clock::time_point *pDetected)
{
    auto bMenuView = [&ch] { return ch.ask("get CVEW").rfind("OK 2 ", 0) == 0; };
    bool bDetected = false;
    auto vWatchDetection = [&] {
        if (!bDetected) {
            const std::string s = ch.ask("get ITXD");
            bDetected = s.rfind("OK 0 ", 0) == 0 || s.rfind("OK 1 ", 0) == 0;
            *pDetected = Clock::now();
        }
    };
    long lShown = s_lPans(ch);
    (void)ch.ask("press menu");
    Clock::time_point pressed = Clock::now();
    while (Clock::now() < deadline) {
        vWatchDetection();
        const long lPans = s_lPans(ch);
        if (lPans != lShown) {
            const Clock::time_point frame = Clock::now();
            bool bMenu = bMenuView();
            while (!bMenu && Clock::now() < frame + std::chrono::milliseconds(10)) {
                bMenu = bMenuView();
            }
            if (bMenu) {
                *pSeen = frame;
                (void)ch.ask("release menu");
                return true;
            }
            lShown = lPans;
        }
        if (Clock::now() > pressed + std::chrono::milliseconds(60) && !bMenuView()) {
            (void)ch.ask("release menu");
            (void)ch.ask("press menu");
            pressed = Clock::now();
        }
    }
    (void)ch.ask("release menu");
    return false;
}

void BM_ProcessStartToStartupMenu(benchmark::State &state)
{
    const char *pcFirmware = std::getenv("CORVEL_BENCH_FIRMWARE"); // another build's, for a before/after run
    const std::string sFirmware = pcFirmware != nullptr ? pcFirmware : CORVEL_FIRMWARE;
    unsigned uRun = 0;
    for (auto _ : state) {
        const std::string sRoot = BenchHostRoot() + "/unit" + std::to_string(uRun++);
        std::filesystem::create_directories(sRoot);
        s_nWait(s_Spawn({"/usr/bin/python3", CORVEL_SEED_TOOL, sRoot}, {}));
        const Clock::time_point start = Clock::now();
        const pid_t pid = s_Spawn({sFirmware, "quit_sec", "60"}, {"CORVEL_HOST_ROOT=" + sRoot});
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        Channel ch;
        Clock::time_point seen;
        Clock::time_point detected;
        // The splash is up once the start-up task holds the keys (its view
        // is the splash, 1); a press before that is nobody's and is repeated.
        const bool bDone = ch.connect(sRoot + "/unitctl.sock", deadline) &&
                           s_bAwait(ch, "get CCST", "OK 1 ", deadline) && s_bAwait(ch, "get TMNU", "OK 15 ", deadline) &&
                           s_bAwaitMenuFrame(ch, deadline, &seen, &detected);
        kill(pid, SIGTERM);
        s_nWait(pid);
        std::error_code error;
        std::filesystem::remove_all(sRoot, error);
        if (!bDone) {
            state.SkipWithError("the start-up menu did not appear within 30 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(seen - start).count());
        // One start per repetition: its split goes into the repetition's
        // counters, whose median the aggregate reports.
        state.counters["transducer_result_ms"] = std::chrono::duration<double, std::milli>(detected - start).count();
        state.counters["result_to_menu_ms"] = std::chrono::duration<double, std::milli>(seen - detected).count();
    }
    state.counters["fixed_task_start_sleeps_ms"] = kTaskStartSleepsMs;
    state.counters["fixed_key_poll_ms_at_most"] = kKeyPollMs;
    state.counters["device_transducer_test_ms"] = kTransducerTestListenMs;
}
// The median of many starts: a start now and then waits for a busy machine.
BENCHMARK(BM_ProcessStartToStartupMenu)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_ProcessStartBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        s_nWait(s_Spawn({"/bin/true"}, {}));
    }
}
BENCHMARK(BM_ProcessStartBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    StartupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
