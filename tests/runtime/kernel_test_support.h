// Shared by the kernel-core tests (their entry, the shared kernel test
// entry, makes a fresh host root and the kernel tables as the program entry
// makes them): task bodies that a test supplies for some task numbers, a
// child process run to its end, and time and text helpers.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "linuxsvc.h"

// Task numbers whose entry the tests provide (bodies of other subsystems,
// so the runtime library defines none of them).
extern const std::vector<TASK> g_KTEST_Tasks;

// Starts task (one of g_KTEST_Tasks) with body as its entry; the result of
// L_TASK_Start.
S32 KTEST_s32Start(TASK task, std::function<void()> body);

// Runs argv (a program and its arguments) with the environment of this test
// plus extra ("NAME=value"); gives its exit status (-1 when it did not exit
// normally, 128+n for signal n) and what it wrote to stdout and stderr.
struct KTEST_RUN {
    int status;
    std::string out;
    std::string err;
};
// signal: when non-zero, sent to the child once its stdout holds marker.
KTEST_RUN KTEST_run(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv = {},
                    int signal = 0, const std::string &marker = "");

// The lines of a text, "\r\n" or "\n" ended.
std::vector<std::string> KTEST_lines(const std::string &text);

// Milliseconds since start.
long KTEST_lMillisSince(std::chrono::steady_clock::time_point start);
