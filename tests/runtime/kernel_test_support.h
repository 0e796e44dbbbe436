// Shared by the kernel-core tests: a fresh host root per test process, the
// kernel tables made as the program entry makes them, and task bodies that a
// test supplies for some task numbers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "linuxsvc.h"

// The host root of this test process, and the data directory under it.
const std::string &KTEST_root();
std::string KTEST_dataDir();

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
