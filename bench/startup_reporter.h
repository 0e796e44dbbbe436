// What startup_bench prints at its end: the start-up beside the bare process
// start of the same run, and the parts of the start-up that are not the
// unit's code.
#pragma once

#include <cstdio>

#include "bench_ratio.h"

// The fixed waits of the start sequence on the way to the menu's first
// frame: 100 µs after each of the seven task starts, and up to one 25 ms key
// poll before MENU reaches the start-up task (a press made while the
// transducer test runs waits for the test, not for the poll, unless the
// poll comes later). The menu's frame is not paced: the view change draws
// at once. (The start also loads the outline fonts and the stored settings,
// which the NVRAM task must finish first.)
inline constexpr double kTaskStartSleepsMs = 7 * 0.1;
inline constexpr double kKeyPollMs = 25;
// The transducer test listens on the coprocessor before the menu can open:
// the frame it discards and its first attempt (a finished unit's transducer
// answers through its temperature sensor), each 256 noise and 32 echo
// samples of 26 µs: the device's own time, which no code of the unit shortens.
inline constexpr double kTransducerTestListenMs = 2 * (256 + 32) * 26 / 1000.0;

// The benchmarks' names (their functions').
inline constexpr const char *kStartupCase = "BM_ProcessStartToStartupMenu";
inline constexpr const char *kStartupBaseline = "BM_ProcessStartBaseline";

// Prints the start-up beside the bare process start of the same run, both
// the medians of their repetitions (RatioReporter keeps them), and the parts
// of the start-up that are not the unit's code. The ratio is for reference:
// a bare start of well under a millisecond makes it a figure of this PC's
// process start more than of the unit's.
class StartupReporter : public RatioReporter {
public:
    void Finalize() override
    {
        RatioReporter::Finalize();
        const double dStartup = dTime(kStartupCase);
        const double dBaseline = dTime(kStartupBaseline);
        if (!(dStartup > 0) || !(dBaseline > 0)) {
            return;
        }
        BENCH_vResult("start-up menu / bare process start", dStartup / dBaseline);
        BENCH_vResult("process start to the start-up menu's first frame", dStartup, " ms");
        // The transducer test's listening is the coprocessor's own time; the
        // measured split is the start to the test's result ("ITXD") and
        // from it to the menu's frame.
        std::printf("result: of it: the transducer test's listening %.1f ms (the device's), process start to the "
                    "test's result %.1f ms, the result to the menu's frame %.1f ms; fixed waits: task starts "
                    "%.1f ms, key poll up to %.0f ms; bare process start %.3f ms (for reference)\n",
                    kTransducerTestListenMs, dCounter(kStartupCase, "transducer_result_ms"),
                    dCounter(kStartupCase, "result_to_menu_ms"), kTaskStartSleepsMs, kKeyPollMs, dBaseline);
    }
};

