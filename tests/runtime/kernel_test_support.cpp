// Helpers of the kernel-core tests (see kernel_test_support.h).
#include "kernel_test_support.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_child.h"

// Supplies task entries whose work a test chooses at run time, and runs child programs while
// capturing their output. KTEST_s32Start files a body under its task number and starts the task;
// the matching entry function then looks the body up and calls it. The map of bodies is shared
// between threads and guarded by a mutex. KTEST_run is independent of that: it spawns a child with
// two pipes, collects both streams until they close, and then reaps the child.
extern char **environ;

namespace {

std::mutex s_bodiesMutex;
std::map<TASK, std::function<void()>> s_bodies;

void s_vRunBody(TASK task)
{
    // The body is copied under the lock but called outside it, so a long-running body doesn't
    // block other tasks, and a later KTEST_s32Start can't replace the function while it runs. A
    // task without a body gets an empty function and returns at once.
    std::function<void()> body;
    {
        std::lock_guard<std::mutex> lock(s_bodiesMutex);
        body = s_bodies[task];
    }
    if (body) {
        body();
    }
}

} // namespace

// Entries of task bodies that live in other subsystems.
void T_NAV_vMain() { s_vRunBody(NAVTASK); }
void T_CHART_vMain() { s_vRunBody(CHARTTASK); }
void T_NMEA_vMain() { s_vRunBody(NMEATASK); }
void T_N_PING_vMain() { s_vRunBody(PINGTASK); }
void T_N_PROCESS_vMain() { s_vRunBody(PROCESSTASK); }
void T_N_HISTORY_vMain() { s_vRunBody(HISTORYTASK); }
void T_PCC_vMain() { s_vRunBody(PCCTASK); }
void T_ALARM_vMain() { s_vRunBody(ALARMTASK); }
void T_BATTERY_vMain() { s_vRunBody(BATTTASK); }
void T_TEMP_vMain() { s_vRunBody(WTEMPTASK); }
void T_SPEED_vMain() { s_vRunBody(SPEEDTASK); }
void T_INFO_vMain() { s_vRunBody(INFOTASK); }
void T_ACC_vMain() { s_vRunBody(ACCTASK); }
void T_BTREMOTE_vMain() { s_vRunBody(BTREMOTETASK); }

// Each number here has an entry function above; a body stored for another number would not be
// called by them.
const std::vector<TASK> g_KTEST_Tasks = {NAVTASK,   CHARTTASK, NMEATASK,  PINGTASK,  PROCESSTASK,
                                         HISTORYTASK, PCCTASK, ALARMTASK, BATTTASK,  WTEMPTASK,
                                         SPEEDTASK, INFOTASK,  ACCTASK,   BTREMOTETASK};

S32 KTEST_s32Start(TASK task, std::function<void()> body)
{
    {
        std::lock_guard<std::mutex> lock(s_bodiesMutex);
        // Stored before the start, because the new task may look for its body immediately. It
        // replaces any earlier body of the same task.
        s_bodies[task] = std::move(body);
    }
    return L_TASK_Start(task);
}

long KTEST_lMillisSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

std::vector<std::string> KTEST_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            // The carriage return is dropped only in front of a newline. Empty lines are kept, so
            // "a\r\n\nb" gives "a", "" and "b".
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Keeps a last line without a newline; text that ends in one adds no extra empty line.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

KTEST_RUN KTEST_run(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv, int signal,
                    const std::string &marker)
{
    // The status stays -1 if the pipes or the spawn fail.
    KTEST_RUN run{-1, "", ""};
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);

    std::vector<std::string> env;
    for (char **pp = environ; *pp != nullptr; ++pp) {
        env.emplace_back(*pp);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // A program of the target runs through the emulator the tests run under.
    const std::vector<std::string> command = test_support::ChildCommand(argv);
    // These pointers refer to the strings in command, which must stay unchanged until the spawn.
    // Both arrays need a closing null pointer.
    std::vector<char *> cargv;
    for (const std::string &s : command) {
        cargv.push_back(const_cast<char *>(s.c_str()));
    }
    cargv.push_back(nullptr);
    std::vector<char *> cenv;
    for (const std::string &s : env) {
        cenv.push_back(const_cast<char *>(s.c_str()));
    }
    cenv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program.
    int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write ends, or the reads below would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    std::array<struct pollfd, 2> fds = {{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    std::array<std::string *, 2> sinks = {&run.out, &run.err};
    int open = 2;
    bool bSignalled = (signal == 0);
    while (open > 0) {
        // Searches all output so far, so a marker split across two reads is still found. An empty
        // marker matches at once.
        if (!bSignalled && run.out.find(marker) != std::string::npos) {
            kill(pid, signal);
            bSignalled = true;
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            break;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // A closed pipe may report only POLLHUP; the read then returns 0 and ends that stream.
            // Serving both pipes in one loop keeps the child from blocking on a full one.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(fds[i].fd);
                    // poll ignores negative descriptors, so the other stream can continue alone.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) {
        run.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        // A child ended by SIGTERM (15) gives 143.
        run.status = 128 + WTERMSIG(wstatus);
    }
    return run;
}
