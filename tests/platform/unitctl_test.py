#!/usr/bin/python3
"""tools/unitctl ends as soon as its answer is complete.

A fake unit answers each command and then keeps the connection open without
sending anything more: the tool must end on the answer's end (its last line,
its announced lines or its announced bytes), not wait for the connection to
close. A tool that waited would hang here until the test's time-out.

"key" returns only once the unit's count of key releases taken ("CKRL")
moved: here the count moves on the third read after the key, as on a unit
whose key poll runs late, and the tool must have read it moved. Its first
key reaches no reader of the keypad ("readers 0", a keypad not yet opened):
the tool sends it again.

Usage: unitctl_test.py SOURCE_ROOT
"""
import os
import socket
import subprocess
import sys
import tempfile
import threading

ANSWERS = {
    b"ping": b"OK pong\n",
    b"get IDEP": b"OK 12.5 float valid\n",
    b"buzzer": b"OK 2\n10 start 2500\n60 stop\n",
    b"shot": b"OK png 4\n\x89PNG",
    b"press nosuchkey": b"ERR unknown key nosuchkey\n",
}


class Releases:
    """The fake unit's "CKRL": it moves LATE reads after a key."""
    LATE = 3

    def __init__(self):
        self.count, self.due, self.read_moved, self.keys = 7, None, False, 0

    def answer(self, line):
        if line.startswith(b"key "):
            self.keys += 1
            if self.keys == 1:
                return b"OK readers 0\n"
            self.due = self.LATE
            return b"OK readers 1\n"
        if self.due is not None:
            self.due -= 1
            if self.due == 0:
                self.count, self.due, self.read_moved = self.count + 1, None, True
        return b"OK %d u32 valid\n" % self.count


def serve(listener, held, releases):
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # never closed while the tool runs
        lines = b""
        while True:
            chunk = conn.recv(256)
            if not chunk:
                break
            lines += chunk
            while b"\n" in lines:
                line, lines = lines.split(b"\n", 1)
                line = line.strip()
                if line == b"get CKRL" or line.startswith(b"key "):
                    conn.sendall(releases.answer(line))
                else:
                    conn.sendall(ANSWERS.get(line, b"ERR unknown command\n"))


def main():
    tool = os.path.join(sys.argv[1], "tools", "unitctl")
    root = tempfile.mkdtemp(prefix="unitctl_test.")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(root, "unitctl.sock"))
    listener.listen(8)
    held, releases = [], Releases()
    threading.Thread(target=serve, args=(listener, held, releases), daemon=True).start()
    env = dict(os.environ, CORVEL_HOST_ROOT=root)
    shot = os.path.join(root, "x.png")
    cases = [
        (["ping"], 0, "pong\n"),
        (["get", "IDEP"], 0, "12.5 float valid\n"),
        (["buzzer"], 0, "10 start 2500\n60 stop\n"),
        (["shot", shot], 0, ""),
        (["press", "nosuchkey"], 1, ""),
        (["key", "north", "50"], 0, ""),
    ]
    failed = 0
    for args, status, output in cases:
        run = subprocess.run([tool] + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if run.returncode != status or (output and run.stdout.decode() != output):
            print("unitctl %s: status %d, output %r" % (" ".join(args), run.returncode, run.stdout))
            failed += 1
    with open(shot, "rb") as f:
        if f.read() != b"\x89PNG":
            print("unitctl shot: wrong bytes saved")
            failed += 1
    if not releases.read_moved or releases.count != 8:
        print("unitctl key: returned before the unit took the release")
        failed += 1
    if releases.keys != 2:
        print("unitctl key: sent %d times, not again once after it reached no reader" % releases.keys)
        failed += 1
    for conn in held:
        conn.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
