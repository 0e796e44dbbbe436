#!/usr/bin/env python3
"""The whole unit tracking AIS targets: a unit with AIS target tracking
("SAIS") on gets a recorded GPS stream (its own position, speed and course)
and then the recorded AIS stream on port 2 at 38400 bit/s pacing; the
control channel's "ais" must then list the recorded vessels with the names
and positions of gpsd's decode, in MMSI order, each placed vessel with CPA
and TCPA (or "-" for both where none can be worked out) and each vessel
without a position with neither.

Usage: unit_ais_replay_test.py <corvel executable> <source dir> [--keep ROOT]
With --keep the unit is left running in ROOT for a look at it.
"""
import json
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
KEEP = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--keep" else None
DATA = os.path.join(SRC, "tests", "serial", "data")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_port  # noqa: E402


def reference():
    """gpsd's positions and names by MMSI (the last of each kind)."""
    pos, names = {}, {}
    with open(os.path.join(DATA, "ais-01.expected")) as f:
        for line in f:
            row = json.loads(line)
            if row["type"] in (1, 2, 3, 18, 19) and abs(row["lat"]) <= 90 and abs(row["lon"]) <= 180:
                pos[row["mmsi"]] = (row["lat"], row["lon"])
            if row["type"] in (5, 19, 24) and row.get("shipname", "").strip("@ "):
                names[row["mmsi"]] = row["shipname"].strip("@ ")
    return pos, names


def main():
    run = unit_port.RunningUnit(CORVEL, SRC, "corvel-ais-", 600 if KEEP else 180, ["SAIS=1"], KEEP)
    ctl, fail, send = run.ctl, run.fail, run.send
    run.open_port()

    def stream(name):
        with open(os.path.join(DATA, name), "rb") as f:
            return f.read().splitlines(keepends=True)

    # The own boat: GPS sentences until the unit holds a position and course.
    gps = stream("gps-02.nmea")
    for _ in range(3):
        for line in gps:
            send(line)
        words = ctl.command("get IHDG").split()
        if len(words) > 1 and words[0] == "OK":
            break
    else:
        fail("the unit never took the GPS's course")

    def targets():
        reply = ctl.command("ais")
        words = reply.split()
        if len(words) != 2 or words[0] != "OK":
            fail("ais answered %r" % reply)
        return [ctl.line() for _ in range(int(words[1]))]

    pos, names = reference()
    lines = []
    for _ in range(3):
        for line in stream("ais-01.nmea"):
            send(line)
        lines = targets()
        listed = {int(l.split()[0]) for l in lines}
        # A vessel whose name sentence was lost to a full queue is listed
        # unnamed until the recording brings the name again.
        named = all((l.split(" ", 5) + [""] * 6)[5].rstrip() == names[int(l.split()[0])]
                    for l in lines if int(l.split()[0]) in names)
        if set(names) <= listed and set(pos) <= listed and named:
            break
    if not (set(names) <= listed and set(pos) <= listed):
        fail("the table lacks vessels: %s" % sorted((set(names) | set(pos)) - listed))

    mmsis = [int(l.split()[0]) for l in lines]
    if mmsis != sorted(mmsis):
        fail("the targets are not in MMSI order")
    for line in lines:
        f = line.split(" ", 5)
        mmsi = int(f[0])
        if mmsi in pos and (abs(float(f[1]) - pos[mmsi][0]) > 1e-6 or abs(float(f[2]) - pos[mmsi][1]) > 1e-6):
            fail("%d at %s %s, gpsd has %s" % (mmsi, f[1], f[2], pos[mmsi]))
        name = (f + [""] * 6)[5].rstrip()
        if mmsi in names and name != names[mmsi]:
            fail("%d is named %r, gpsd has %r" % (mmsi, name, names[mmsi]))
        # CPA and TCPA are both given or both "-"; a vessel without a
        # position (known from its static report only) has neither.
        if (f[3] == "-") != (f[4] == "-") or (f[3] != "-" and (float(f[3]) < 0 or float(f[4]) < 0)):
            fail("%d has bad collision values: %s" % (mmsi, line))
        if f[1] == "-" and f[3] != "-":
            fail("%d has no position but a CPA: %s" % (mmsi, line))
    # Own boat and vessels lie half a world apart: a closest point far off
    # the chart (beyond 80 degrees) has no CPA, the others must have one.
    with_cpa = [l for l in lines if int(l.split()[0]) in pos and l.split()[3] != "-"]
    if len(with_cpa) < len(pos) // 2:
        fail("only %d of %d vessels with a position have a CPA" % (len(with_cpa), len(pos)))
    print("%d targets listed, %d positions and %d names as gpsd decodes them" % (len(lines), len(pos), len(names)))
    print("\n".join(lines))
    if not KEEP:
        run.end()


if __name__ == "__main__":
    main()
