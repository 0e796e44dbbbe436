// The unit's start: from the process start to the first frame of the
// start-up menu (MENU pressed as soon as the splash is up), beside the start
// of a process that does nothing (/bin/true) in the same run; the ratio is
// printed. The fixed waits the start sequence holds on this path are
// reported apart (counters), since no speed-up of the code shortens them.
// Usage: startup_bench (a seeded host root is made per run under /tmp).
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

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The fixed waits of the start sequence on the way to the menu's first
// frame: 100 µs after each of the seven task starts, up to one 25 ms key
// poll before MENU reaches the start-up task, and up to one 100 ms frame
// pacing interval before the menu's frame.
constexpr double kTaskStartSleepsMs = 7 * 0.1;
constexpr double kKeyPollMs = 25;
constexpr double kFramePacingMs = 100;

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

void BM_ProcessStartToStartupMenu(benchmark::State &state)
{
    for (auto _ : state) {
        char acRoot[] = "/tmp/corvel-bench-XXXXXX";
        if (mkdtemp(acRoot) == nullptr) {
            state.SkipWithError("no temporary root");
            break;
        }
        s_nWait(s_Spawn({"/usr/bin/python3", CORVEL_SEED_TOOL, acRoot}, {}));
        const Clock::time_point start = Clock::now();
        const pid_t pid = s_Spawn({CORVEL_FIRMWARE, "quit_sec", "60"}, {std::string("CORVEL_HOST_ROOT=") + acRoot});
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        Channel ch;
        // The splash is up once the start-up task holds the keys (its view
        // is the splash, 1); MENU then opens the menu (view 2), whose first
        // frame is the one drawn after the view changed.
        bool bDone = ch.connect(std::string(acRoot) + "/unitctl.sock", deadline) &&
                     s_bAwait(ch, "get CCST", "OK 1 ", deadline) && s_bAwait(ch, "get TMNU", "OK 15 ", deadline);
        // A press that comes before the start-up task holds the keys is
        // nobody's: pressed again until the menu is the view.
        bool bMenu = false;
        while (bDone && !bMenu && Clock::now() < deadline) {
            (void)ch.ask("key menu 30");
            bMenu = s_bAwait(ch, "get CVEW", "OK 2 ", Clock::now() + std::chrono::milliseconds(300));
        }
        bDone = bDone && bMenu;
        if (bDone) {
            const std::string sPans = ch.ask("fb");
            bDone = false;
            while (!bDone && Clock::now() < deadline) {
                bDone = ch.ask("fb") != sPans;
            }
        }
        const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        kill(pid, SIGTERM);
        s_nWait(pid);
        std::error_code error;
        std::filesystem::remove_all(acRoot, error);
        if (!bDone) {
            state.SkipWithError("the start-up menu did not appear within 30 s");
            break;
        }
        state.SetIterationTime(dSeconds);
    }
    state.counters["fixed_task_start_sleeps_ms"] = kTaskStartSleepsMs;
    state.counters["fixed_key_poll_ms_at_most"] = kKeyPollMs;
    state.counters["fixed_frame_pacing_ms_at_most"] = kFramePacingMs;
}
BENCHMARK(BM_ProcessStartToStartupMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ProcessStartBaseline(benchmark::State &state)
{
    for (auto _ : state) {
        s_nWait(s_Spawn({"/bin/true"}, {}));
    }
}
BENCHMARK(BM_ProcessStartBaseline)->Unit(benchmark::kMillisecond);

// Prints the start-up against the bare process start of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const double d = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("StartupMenu") != std::string::npos) {
                m_dStartup = d;
            } else if (run.benchmark_name().find("Baseline") != std::string::npos) {
                m_dBaseline = d;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_dStartup > 0 && m_dBaseline > 0) {
            std::printf("start-up menu / bare process start = %.1f\n", m_dStartup / m_dBaseline);
        }
    }

private:
    double m_dStartup = 0;
    double m_dBaseline = 0;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
