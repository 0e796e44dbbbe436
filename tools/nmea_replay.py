#!/usr/bin/env python3
"""Plays a recorded NMEA 0183 stream into a port of a unit running on this PC
(./run.sh), one epoch a second, as a GPS receiver would send it.

An epoch is the run of sentences up to the next change of the UTC time field
(RMC, GGA, GLL or ZDA); sentences without a time go with the epoch they stand
in. What the unit sends on the port (receiver probes) is read and dropped.

Usage: nmea_replay.py FILE [--root DIR] [--port ttyO3] [--loop] [--rate 1.0]
                      [--capture OUT] [--until TEXT]
  --root  the unit's host root (default: var/root of this repository)
  --port  the serial device under <root>/dev (default ttyO3, the GPS port)
  --loop  start again at the end of the file
  --rate  epochs per second (default 1)
  --capture OUT  keep what the unit sends on the port in OUT (its NMEA output)
  --until TEXT   end once a whole line the unit sent holds TEXT (an answer),
                 not at the end of the file: without --loop the tool goes on
                 reading after the file, with --loop it plays the file again,
                 as the remote's dongle repeats its hello until it is answered
"""
import argparse
import os
import sys
import termios
import threading
import time

TIMED = ("RMC", "GGA", "GLL", "ZDA")


def utc_of(line):
    body = line.strip().lstrip("$!").split("*")[0]
    fields = body.split(",")
    kind = fields[0][2:]
    if kind not in TIMED:
        return None
    index = 5 if kind == "GLL" else 1
    return fields[index] if len(fields) > index and fields[index] else None


def epochs(lines):
    group, current = [], None
    for line in lines:
        utc = utc_of(line.decode("ascii", "replace"))
        if utc is not None and current is not None and utc != current and group:
            yield group
            group = []
        if utc is not None:
            current = utc
        group.append(line)
    if group:
        yield group


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.join(os.path.dirname(here), "var", "root"))
    parser.add_argument("--port", default="ttyO3")
    parser.add_argument("--loop", action="store_true")
    parser.add_argument("--rate", type=float, default=1.0)
    parser.add_argument("--capture")
    parser.add_argument("--until")
    args = parser.parse_args()
    until = args.until.encode("ascii") if args.until else None

    with open(args.file, "rb") as f:
        lines = [l if l.endswith(b"\n") else l + b"\r\n" for l in f.read().splitlines(keepends=True)]
    lines = [l.rstrip(b"\r\n") + b"\r\n" for l in lines if l.strip()]
    path = os.path.join(args.root, "dev", args.port)
    port = os.open(path, os.O_RDWR | os.O_NOCTTY)
    attrs = termios.tcgetattr(port)
    attrs[4] = attrs[5] = termios.B38400
    termios.tcsetattr(port, termios.TCSANOW, attrs)
    stop = threading.Event()
    answered = threading.Event()
    capture = open(args.capture, "ab", buffering=0) if args.capture else None

    def drain():
        partial = b""
        while not stop.is_set():
            try:
                data = os.read(port, 4096)
            except OSError:
                time.sleep(0.05)
                continue
            if capture is not None:
                capture.write(data)
            if until is None:
                continue
            # Whole lines only: the answer is there once its line has ended.
            *whole, partial = (partial + data).split(b"\n")
            partial = partial[-4096:]
            if any(until in line for line in whole):
                answered.set()

    threading.Thread(target=drain, daemon=True).start()
    sent = 0
    try:
        while not answered.is_set():
            for group in epochs(lines):
                start = time.monotonic()
                for line in group:
                    os.write(port, line)
                sent += 1
                print("epoch %d: %d sentences" % (sent, len(group)), flush=True)
                pause = max(0.0, 1.0 / args.rate - (time.monotonic() - start))
                if answered.wait(pause):
                    break
            if not args.loop:
                break
        # Without --loop the answer to the last epoch may still be on its way.
        while until is not None and not answered.wait(1.0):
            pass
    except KeyboardInterrupt:
        pass
    finally:
        stop.set()
        os.close(port)


if __name__ == "__main__":
    sys.exit(main())
