#!/usr/bin/python3
"""tools/unitctl ends as soon as its answer is complete.

A fake unit answers each command and then keeps the connection open without
sending anything more: the tool must end on the answer's end (its last line,
its announced lines or its announced bytes), not wait for the connection to
close. A tool that waited would hang here until the test's time-out.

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


def serve(listener, held):
    while True:
        conn, _ = listener.accept()
        held.append(conn)  # never closed while the tool runs
        line = b""
        while not line.endswith(b"\n"):
            chunk = conn.recv(256)
            if not chunk:
                break
            line += chunk
        conn.sendall(ANSWERS.get(line.strip(), b"ERR unknown command\n"))


def main():
    tool = os.path.join(sys.argv[1], "tools", "unitctl")
    root = tempfile.mkdtemp(prefix="unitctl_test.")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(root, "unitctl.sock"))
    listener.listen(8)
    held = []
    threading.Thread(target=serve, args=(listener, held), daemon=True).start()
    env = dict(os.environ, CORVEL_HOST_ROOT=root)
    shot = os.path.join(root, "x.png")
    cases = [
        (["ping"], 0, "pong\n"),
        (["get", "IDEP"], 0, "12.5 float valid\n"),
        (["buzzer"], 0, "10 start 2500\n60 stop\n"),
        (["shot", shot], 0, ""),
        (["press", "nosuchkey"], 1, ""),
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
    for conn in held:
        conn.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
