#!/usr/bin/env python3
"""The whole unit fed by real receivers: every recorded stream of
/work/shared/data/nmea (copied into tests/serial/data) is written into the
unit's port 2 at 38400 bit/s pacing, and the unit's own position ("ILAT",
"ILON", read through the control channel) must follow the stream's RMC and
GGA fixes. The AIS stream goes first: a port that also carries AIS must
still take the GPS sentences after it. Before the first GPS stream comes a
GSV whose counts are 2^61 (kept in the NMEA fuzz corpus): it once froze the
NMEA task, and no fix after it was taken.

Usage: unit_nmea_replay_test.py <corvel executable> <source dir>
"""
import math
import os
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

CORVEL, SRC = sys.argv[1], sys.argv[2]
DATA = os.path.join(SRC, "tests", "serial", "data")
STREAMS = ["ais-01.nmea", "gps-01.nmea", "gps-02.nmea", "gps-03.nmea", "gps-04.nmea"]
BAUD = 38400
# Hostile input written before a stream.
BEFORE = {"gps-01.nmea": os.path.join(SRC, "tests", "fuzz", "corpus", "nmea_sentence_fuzz", "gsv-2pow61")}

sys.path.insert(0, os.path.join(SRC, "tools"))


def load_unitctl():
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("unitctl", os.path.join(SRC, "tools", "unitctl"))
    spec = importlib.util.spec_from_loader("unitctl", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


# The unit's Mercator metres (the navigation math's sphere and latitude squash).
def mercator(lat, lon):
    squash = 0.9932811555305968
    sphere_lat = math.atan(math.tan(math.radians(lat)) * squash)
    y = round(6378388.0 * math.log(math.tan((sphere_lat + math.pi / 2) * 0.5)))
    x = round(lon * 111323.8715697006)
    return y, x


def angle(field, digits):
    return int(field[:digits]) + float(field[digits:]) / 60.0


def fix_of(line):
    """The position of an RMC with status A or a GGA with quality > 0."""
    body = line.strip().lstrip("$").split("*")[0]
    f = body.split(",")
    kind = f[0][2:]
    try:
        if kind == "RMC" and f[2] == "A":
            lat, ns, lon, ew = f[3:7]
        elif kind == "GGA" and f[6] not in ("", "0"):
            lat, ns, lon, ew = f[2:6]
        else:
            return None
        la = angle(lat, 2) * (-1 if ns == "S" else 1)
        lo = angle(lon, 3) * (-1 if ew == "W" else 1)
    except (ValueError, IndexError):
        return None
    return mercator(la, lo)


def main():
    unitctl = load_unitctl()
    root = tempfile.mkdtemp(prefix="corvel-nmea-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    env = dict(os.environ, CORVEL_HOST_ROOT=root)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    log = open(root + ".log", "w")
    unit = subprocess.Popen(
        os.environ.get("CORVEL_EMULATOR", "").split() + [CORVEL, "quit_sec", "120"], stdout=log, stderr=log, env=env)

    def fail(text):
        print("FAIL:", text)
        unit.send_signal(signal.SIGINT)
        try:
            unit.wait(20)
        except subprocess.TimeoutExpired:
            unit.kill()
        log.close()
        with open(root + ".log") as f:
            lines = f.read().splitlines()
        print("\n".join(lines[-40:]))
        sys.exit(1)

    ctl = None
    for _ in range(100):
        try:
            ctl = unitctl.Unit(os.path.join(root, "unitctl.sock"), timeout=30)
            break
        except OSError:
            time.sleep(0.2)
    if ctl is None:
        fail("the control channel never answered")

    def get(key):
        reply = ctl.command("get " + key)
        words = reply.split()
        if len(words) < 3 or words[0] != "OK":
            return None, False
        return int(words[1]), words[-1] == "valid"

    ctl.command("key exit 100")  # shortens the start-up screen
    for _ in range(120):
        words = ctl.command("get CCST").split()
        if len(words) > 1 and words[1] == "3":
            break
        time.sleep(0.25)
    else:
        fail("the unit never reached the normal run")

    port = os.open(os.path.join(root, "dev", "ttyO3"), os.O_RDWR | os.O_NOCTTY)
    attrs = termios.tcgetattr(port)
    attrs[4] = attrs[5] = termios.B38400
    termios.tcsetattr(port, termios.TCSANOW, attrs)
    # What the unit sends (receiver probes, rate commands) is read and dropped.
    stop = threading.Event()

    def drain():
        while not stop.is_set():
            try:
                os.read(port, 4096)
            except OSError:
                time.sleep(0.05)

    threading.Thread(target=drain, daemon=True).start()

    def send(text):
        for attempt in range(3):
            try:
                os.write(port, text)
                break
            except OSError as e:
                print("write failed:", e, "after", time.monotonic() - started)
                time.sleep(0.2)
        time.sleep(len(text) * 10.0 / BAUD)

    started = time.monotonic()
    report = []
    for name in STREAMS:
        with open(os.path.join(DATA, name), "rb") as f:
            lines = f.read().splitlines(keepends=True)
        if name in BEFORE:
            with open(BEFORE[name], "rb") as f:
                send(f.read())
        fixes = [fix_of(l.decode("ascii", "replace")) for l in lines]
        wanted = [p for p in fixes if p is not None]
        before = (get("ILAT")[0], get("ILON")[0])
        seen = 0
        first = True
        for line, fix in zip(lines, fixes):
            send(line)
            if fix is None:
                continue
            # The first fix waits until the NMEA task owns the port and reads.
            for _ in range(200 if first else 8):
                time.sleep(0.03)
                lat, lat_ok = get("ILAT")
                lon, lon_ok = get("ILON")
                if lat_ok and lon_ok and abs(lat - fix[0]) <= 1 and abs(lon - fix[1]) <= 1:
                    seen += 1
                    break
                if first:
                    send(line)
            first = False
        report.append("%s: %d of %d fixes followed" % (name, seen, len(wanted)))
        if wanted:
            # Sentences may be lost while the task probes the receiver; the
            # track must still be followed, and it must end where the stream ends.
            if seen < 0.8 * len(wanted):
                fail("%s: the position followed only %d of %d fixes" % (name, seen, len(wanted)))
            lat, _ = get("ILAT")
            lon, _ = get("ILON")
            if abs(lat - wanted[-1][0]) > 1 or abs(lon - wanted[-1][1]) > 1:
                fail("%s: the position ends at %s, the stream at %s" % (name, (lat, lon), wanted[-1]))
        else:
            after = (get("ILAT")[0], get("ILON")[0])
            if after != before:
                fail("%s carries no RMC/GGA fix, yet the position moved" % name)
    stop.set()
    os.close(port)
    unit.send_signal(signal.SIGINT)
    try:
        unit.wait(30)
    except subprocess.TimeoutExpired:
        unit.kill()
    log.close()
    print("\n".join(report))


main()
