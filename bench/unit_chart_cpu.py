#!/usr/bin/env python3
"""The running unit's CPU in the plotter's Track view (view 54) with a full
navigation store, beside the same unit on an empty store in the same run.

Each run starts the unit (the firmware program, Release) on a fresh host
root seeded with a unit identity; a full run's root also gets the chart
benchmarks' saved items from nav_fixture --chart-bench (the waypoints, routes
and saved tracks of bench/chart_bench_items.h) around LAT LON. A recorded GPS
stream is played into the GPS port one epoch a second, in a loop, so that the
boat moves among the items as it would on the water; gps-02 lies at the
default LAT LON. Once the unit has a fix, VIEW steps to view 54 and the view
is given SETTLE seconds; then the process's user and system time (all its
threads, /proc/PID/stat) is read over WINDOW seconds, during which nothing
else is asked of the unit. Each run prints its CPU as a share of one core,
the pages the unit put on display in the window (its page flips) and its
busiest threads. The screen is shot after the window (never during
it: the unit encodes the shot itself), and the shots of a full and an empty
run must differ, or the store was not drawn and the run fails.

Runs alternate full, empty, empty, full, ... (PAIRS pairs), so that a slow
phase of the machine falls on both; the medians and their ratio are printed
as "result:" lines, which bench/run.sh collects:

  bench/run.sh unit_chart_cpu              # builds, runs CORVEL_BENCH_REPS pairs
  taskset -c 6,7 build/rel/bench/unit_chart_cpu --pairs 3 --shots /tmp/chart-cpu

(build/rel/bench/unit_chart_cpu is written by the build: it starts this
script with the build's firmware and nav_fixture.) The script, the unit and
the replay run on the cores the script was started on: pin it (taskset) to
cores nothing else uses, or the figures measure the neighbours. The machine's
load is printed for every window.

Usage: unit_chart_cpu.py FIRMWARE NAV_FIXTURE [--pairs N] [--window SEC]
           [--settle SEC] [--shots DIR] [--lat DEG --lon DEG] [--nmea FILE]
Google Benchmark's --benchmark_repetitions=N (as bench/run.sh passes it)
sets the pairs; its other options are passed over.
"""
import argparse
import contextlib
import io
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import StartedUnit, decode_png, differs  # noqa: E402

TRACK_VIEW = 54
NORMAL_RUN = "3"
TICKS = os.sysconf("SC_CLK_TCK")
# Below this share of differing pixels the full store's shot shows what the
# empty store's does: the items were not drawn, and the figures mean nothing.
MIN_SHOWN = 0.02


def cpu_seconds(pid):
    """User and system seconds of every thread of a process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the line (utime, stime), counted after the name.
    return int(fields[11]) / TICKS, int(fields[12]) / TICKS


def thread_seconds(pid):
    """User plus system seconds by thread name (threads of one name summed)."""
    out = {}
    folder = "/proc/%d/task" % pid
    for tid in os.listdir(folder):
        try:
            with open(os.path.join(folder, tid, "stat")) as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        out[name] = out.get(name, 0.0) + (int(fields[11]) + int(fields[12])) / TICKS
    return out


def pans(unit):
    """The pages the unit has put on display so far (its page flips)."""
    words = unit.run("fb")[1].split()
    if "pans" not in words:
        unit.fail("the unit does not tell its page flips")
    return int(words[words.index("pans") + 1])


def load():
    return "%.2f %.2f %.2f" % os.getloadavg()


def one_run(args, full, label):
    """Starts the unit on a fresh root (the full store or none), measures
    its CPU in the Track view; the figures and the path of the shot."""
    root = tempfile.mkdtemp(prefix="corvel-chartcpu-")
    unit = None
    try:
        subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
        if full:
            seeded = subprocess.run([args.fixture, root, "--chart-bench", str(args.lat), str(args.lon)],
                                    check=True, capture_output=True, text=True)
            if label.endswith(" 1"):
                print("  " + seeded.stdout.strip().splitlines()[-1], flush=True)
        unit = StartedUnit(args.firmware, SRC, None, root=root)
        unit.wait_for_control()
        # Whatever the start shows goes with EXIT; the normal run follows.
        unit.run("key", "exit", "100")
        unit.until("the normal run", 180, lambda: unit.word("CCST") == NORMAL_RUN)
        unit.play(args.nmea, loop=True)
        # unitctl says "no value" on stderr until the first fix is read.
        with contextlib.redirect_stderr(io.StringIO()):
            unit.until("a fix", 180, lambda: unit.word("IPFI") not in (None, "0"))
        unit.to_view(TRACK_VIEW)
        time.sleep(args.settle)
        pid = unit.process.pid
        load_before = load()
        pans_before = pans(unit)
        threads_before = thread_seconds(pid)
        user0, system0 = cpu_seconds(pid)
        start = time.monotonic()
        time.sleep(args.window)
        user1, system1 = cpu_seconds(pid)
        wall = time.monotonic() - start
        threads_after = thread_seconds(pid)
        frames = pans(unit) - pans_before
        load_after = load()
        if unit.process.poll() is not None:
            unit.fail("the unit ended during the window")
        scale = unit.word("SNCS")
        view = unit.word("CVEW")
        if view != str(TRACK_VIEW):
            unit.fail("the unit left the Track view during the window (CVEW %s)" % view)
        shot = os.path.join(args.shots, "%s.png" % label.replace(" ", "-"))
        if unit.run("shot", shot)[0] != 0:
            unit.fail("no screen shot")
        percent = 100.0 * ((user1 - user0) + (system1 - system0)) / wall
        busiest = sorted(((threads_after.get(n, 0) - threads_before.get(n, 0), n) for n in threads_after),
                         reverse=True)[:5]
        print("  %-8s %5.1f %% of one core (user %.2f s, system %.2f s in %.1f s, %d pages shown, scale %s); "
              "load %s -> %s" % (label, percent, user1 - user0, system1 - system0, wall, frames, scale, load_before,
                                 load_after), flush=True)
        print("           busiest threads: " + ", ".join("%s %.1f %%" % (n, 100.0 * s / wall) for s, n in busiest),
              flush=True)
        unit.stop()
        unit = None
        return percent, shot
    finally:
        if unit is not None and unit.process.poll() is None:
            unit.stop()
        shutil.rmtree(root, ignore_errors=True)
        if os.path.exists(root + ".log"):
            os.remove(root + ".log")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("firmware")
    parser.add_argument("fixture")
    parser.add_argument("--pairs", type=int, default=3)
    parser.add_argument("--window", type=float, default=30.0)
    parser.add_argument("--settle", type=float, default=10.0)
    parser.add_argument("--shots", help="keep the screen shots here (default: a temporary folder)")
    parser.add_argument("--lat", type=float, default=-27.2107)
    parser.add_argument("--lon", type=float, default=153.0520)
    parser.add_argument("--nmea", default=os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea"))
    parser.add_argument("--benchmark_repetitions", type=int, dest="pairs")
    args, rest = parser.parse_known_args()
    unknown = [a for a in rest if not a.startswith("--benchmark_")]
    if unknown:
        parser.error("unknown arguments: " + " ".join(unknown))
    if args.pairs < 1:
        parser.error("--pairs must be 1 or more")
    keep = args.shots is not None
    args.shots = os.path.abspath(args.shots) if keep else tempfile.mkdtemp(prefix="corvel-chartcpu-shots-")
    os.makedirs(args.shots, exist_ok=True)

    print("unit_chart_cpu: %d pairs, %.0f s settle, %.0f s window, on cores %s; firmware %s"
          % (args.pairs, args.settle, args.window, ",".join(map(str, sorted(os.sched_getaffinity(0)))),
             args.firmware), flush=True)
    figures = {True: [], False: []}
    shown = []
    try:
        for pair in range(args.pairs):
            order = (True, False) if pair % 2 == 0 else (False, True)
            shots = {}
            for full in order:
                label = "%s %d" % ("full" if full else "empty", pair + 1)
                percent, shots[full] = one_run(args, full, label)
                figures[full].append(percent)
            share = differs(decode_png(shots[True])[2], decode_png(shots[False])[2])
            shown.append(share)
            print("  pair %d: full / empty %.2fx; the shots differ in %.1f %% of the pixels"
                  % (pair + 1, figures[True][-1] / figures[False][-1], 100.0 * share), flush=True)
            if share < MIN_SHOWN:
                print("FAIL: the full store's shot (%s) shows hardly more than the empty one's (%s)"
                      % (shots[True], shots[False]))
                return 1
    finally:
        if not keep:
            shutil.rmtree(args.shots, ignore_errors=True)
    full, empty = statistics.median(figures[True]), statistics.median(figures[False])
    print("result: unit CPU in the Track view, full store = %.3g%% of one core (for reference)" % full)
    print("result: unit CPU in the Track view, empty store = %.3g%% of one core (for reference)" % empty)
    print("result: unit CPU in the Track view, full store / empty store = %.3gx (for reference)" % (full / empty))
    return 0


if __name__ == "__main__":
    sys.exit(main())
