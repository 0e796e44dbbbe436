#!/usr/bin/env python3
"""The PC link of the whole unit, driven by a PC side on port 2's terminal:
command lines and their answers, the rate changes, the navigation items over
XMODEM-1K with lrzsz (sx -k, rx), the erase and the software image.

The reviewed picture of the PC-connect view is png/pc_connect.png
(tolerance: tests/runtime/core/png_compare.py); regenerate it with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_pclink_test
and look at it before committing it.

Each unit run below starts from a fresh host root; a run that the unit ends
itself (erase, accepted image) is a run of its own.

Usage: unit_pclink_test.py <corvel executable> <source dir>
"""
import os
import re
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unit_peer  # noqa: E402
from unit_drive import within  # noqa: E402
from unit_peer import Unit, check  # noqa: E402

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)
ACK, NAK = b"#ACK\n\r", b"#NAK\n\r"


def item(key, value):
    return b"%s0x%08X" % (key, value)


def waypoint_stream(names):
    """The navigation stream without groups: one version-3 slot record per
    waypoint, big-endian, as the PC program sends it."""
    out = b""
    for index, name in enumerate(names):
        header = struct.pack(">BBHHH", 2, 3, 8 + 28, index, 0)
        slot = struct.pack(">BBHIii12s", 1, 5, 250, 0, 6500000 + index, 1100000 + index, name)
        out += header + slot
    return out


def undated(stream):
    """A stream of slot records with the waypoints' dates set to 0, and
    whether each waypoint had one: the unit stores a waypoint sent without a
    date with the time it was received."""
    out, dated = b"", True
    for at in range(0, len(stream) - len(stream) % 36, 36):
        record = stream[at:at + 36]
        if record[0] == 2 and record[8] & 0x3F == 1:
            dated = dated and record[12:16] != b"\0\0\0\0"
            record = record[:12] + b"\0\0\0\0" + record[16:]
        out += record
    return out, dated


def commands_and_navigation():
    u = Unit("cmd")
    u.start_normal()
    u.connect()
    # The task answers the line while it sets the state and then the view:
    # on a loaded unit the answer can come first.
    check(within(60, lambda: u.get("CCST") == 8), "a '#' line sets the PC-connect state")
    shown = within(60, lambda: u.get("CVEW") == 6)
    check(shown, "a '#' line shows the PC-connect view%s" %
          ("" if shown else " (CCST %r, CVEW %r)" % (u.get("CCST"), u.get("CVEW"))))

    # Line framing: noise before '#', LF as line end, a command without data
    # that is followed by a character, a letter that is no command.
    check(u.ask(b"xx#T\r") == b"#1234567890\r\n", "xx#T CR")
    check(u.ask(b"#T\n") == b"#1234567890\r\n", "#T LF")
    check(u.ask(b"#Tx\r", seconds=0.5) == b"", "#Tx gives no answer")
    check(u.ask(b"#Z\r", b"\r", 2) == NAK, "#Z answers #NAK")
    check(u.ask(b"#C\r") == b"#2\r\n" and u.ask(b"#c\r") == b"#3,3,3\r\n", "C and c")

    # Settings: one key, every 'S' key, writes with and without ','.
    check(u.ask(b"#RSMDL\r") == b"#" + item(b"SMDL", 573) + b"\r\n", "R of one key")
    check(u.ask(b"#RQQQQ\r", b"\r") == NAK, "R of a missing key")
    every = u.ask(b"#R\r", b"\r\n", 60)  # every setting: a few kilobytes at 38400 bit/s
    check(every.startswith(b"#") and item(b"SMDL", 573) in every and every.endswith(b"\r\n"),
          "R lists every S key: %r ... %r (%d bytes)" % (every[:40], every[-40:], len(every)))
    check(u.ask(b"#sSMDL\r") == b"#" + item(b"SMDL", 573) + b"\r\n", "s with a bare key reads it")
    two = item(b"S150", 0x12AB) + item(b"S151", 7)
    check(u.ask(b"#s" + two + b"\r", ACK + ACK) == ACK + ACK, "two items back to back")
    check(u.get("S150") == 0x12AB and u.get("S151") == 7, "both items written")
    check(u.ask(b"#s" + item(b"S150", 1) + b"," + item(b"S151", 0xabcdef) + b"\r", ACK + ACK) == ACK + ACK,
          "two items with a ','")
    check(u.get("S150") == 1 and u.get("S151") == 0xABCDEF, "lower-case digits are read")
    # Keys that are no setting, the identity and the state: refused.
    refused = u.ask(b"#s" + item(b"SZZA", 1) + item(b"SENU", 0xFFFFFFFF) + item(b"CCST", 3) + b"\r", NAK * 3, 5)
    check(refused == NAK * 3, "no setting, identity and state keys are refused: %r" % refused)
    check(u.get("SZZA") is None and u.get("SENU") == 789 and u.get("CCST") == 8, "the refused keys are unchanged")
    # The mailbox keys are what tasks send messages to: never written by a link.
    turt = u.get("TURT")
    refused = u.ask(b"#s" + item(b"TURT", 99) + item(b"S152", 3) + b"\r", NAK + ACK, 3)
    check(refused == NAK + ACK, "a task mailbox key is refused: %r" % refused)
    check(u.get("TURT") == turt and u.get("S152") == 3, "the refused key is unchanged, the next one written")

    # 600 characters of data: the first 511 (36 whole items) run, the rest
    # of the line is dropped, and the next line is served.
    long_line = b"".join(item(b"S1%02d" % (i + 1), i) for i in range(43))[:600]
    answers = u.ask(b"#s" + long_line + b"\r", ACK * 36, 90)
    check(answers + u.quiet() == ACK * 36, "600 data characters run with the first 511 (%d answers)" % answers.count(ACK))
    check(u.get("S136") == 35 and u.get("S137") is None,
          "item 36 is the last one written: %r %r" % (u.get("S136"), u.get("S137")))
    check(u.ask(b"#T\r") == b"#1234567890\r\n", "the line after an overlong one is served")

    # Identity, model, version, space, personalisation.
    serial = u.ask(b"#S\r")
    check(serial.startswith(b"#SEDB0x") and item(b"SMDL", 573) in serial, "S reports the identity keys")
    check(u.ask(b"#M\r") == b"#0000023D\r\n", "M reports the model")
    check(u.ask(b"#V\r").startswith(b"#Ver.2.110;Dat."), "V reports the version")
    check(u.ask(b"#PFisher Joe\r", b"\r") == ACK, "P writes the personalisation text")
    check(u.ask(b"#P\r") == b"#Fisher Joe\r\n", "P reads it back")
    # A fresh store: no waypoints, routes or tracks; the navigation task's
    # first start makes the root group.
    got = u.ask(b"#I\r")
    check(re.fullmatch(rb"#W:0/3000,G:\d+/\d+,R:0/50,T:0/50\r\n", got) is not None, "I with no items: %r" % got)

    # A wrong erase word: no answer, nothing happens.
    check(u.ask(b"#Wnav\r", seconds=0.5) == b"", "W with a wrong word gives no answer")
    check(u.proc.poll() is None and u.get("S150") == 1, "W with a wrong word changes nothing")

    # Navigation items in (with groups) and out again.
    stream = waypoint_stream([b"ALPHA", b"BRAVO"])
    src = u.path("nav_out.bin")
    with open(src, "wb") as f:
        f.write(stream)
    got = u.ask_exact(b"#E\r", 6)
    check(got == ACK, "E is acknowledged: %r" % got)
    check(u.xmodem(["sx", "-k", "-q", os.path.basename(src)]) == 0, "sx sends the stream")
    check(u.ask(b"#I\r").startswith(b"#W:2/3000"), "E stores two waypoints")
    for letter in (b"g", b"e"):
        dst = "nav_in_%s.bin" % letter.decode()
        got = u.ask_exact(b"#" + letter + b"\r", 6, 20)
        check(got == ACK, "%s is acknowledged: %r" % (letter.decode(), got))
        check(u.xmodem(["rx", "-c", "-q", dst]) == 0, "rx receives the %s stream" % letter.decode())
        check(u.settle(), "the link answers after the %s transfer" % letter.decode())
        got, dated = undated(open(u.path(dst), "rb").read().rstrip(b"\x1a"))
        check(stream in got, "the %s stream holds the stored waypoints" % letter.decode())
        check(dated, "the %s stream's waypoints carry the date they were received on" % letter.decode())
    # An aborted transfer keeps what is stored.
    # (What follows the answer is the receiver's call for the first block.)
    got = u.ask(b"#E\r", ACK, 20)
    check(ACK in got, "E again: %r" % got)
    os.write(u.port, b"\x18" * 8)
    time.sleep(0.5)
    got = u.ask(b"\r#I\r", b"\n", 60)
    check(b"#W:2/3000" in got, "a cancelled E keeps the items: %r" % got)

    if u.get("CGRP") == 0:
        # 'G' while no group exists: refused, and the connection ends.
        check(u.ask(b"#G\r", b"\r") == NAK, "G with CGRP 0 is refused")
        check(u.wait_state(3), "a refused G ends the connection")
    else:
        # The navigation task made the group tree at start, so 'G' would be
        # taken: the connection is left with Q instead.
        os.write(u.port, b"#Q\r")
        check(u.wait_state(3), "Q ends the connection")
    u.connect()

    # Rates: 'b' answers at the new rate, 'n' at the old one, then changes.
    check(u.rate() == 4800, "leaving frees the port at 4800")
    os.write(u.port, b"#b\r")
    check(u.read(b"\r") == ACK and u.rate() == 115200, "b answers at 115200")
    os.write(u.port, b"#n\r")
    check(u.read(b"\r") == ACK, "n answers")
    check(u.rate() == 115200, "n answers at the old rate")
    end = time.monotonic() + 90
    while u.rate() != 38400 and time.monotonic() < end:
        time.sleep(0.01)
    check(u.rate() == 38400, "n changes the rate after its answer")

    # 'Q' gives the port back at 4800 bit/s and restores the state. The
    # answer is read to its length alone: the NMEA task, given the port
    # back, polls it for an AIS receiver ("$PSMT"), and a loaded test reads
    # that poll together with the answer.
    got = u.ask_exact(b"#Q\r", len(ACK))
    check(got == ACK, "Q answers: %r" % got)
    check(u.wait_state(3), "Q restores the state")
    end = time.monotonic() + 90
    while u.rate() != 4800 and time.monotonic() < end:
        time.sleep(0.01)
    check(u.rate() == 4800, "Q frees the port at 4800")
    u.stop()


def erase_navigation():
    u = Unit("wipe")
    u.start_normal()
    u.connect()
    src = u.path("nav_out.bin")
    with open(src, "wb") as f:
        f.write(waypoint_stream([b"CHARLIE"]))
    check(u.ask_exact(b"#E\r", 6) == ACK and u.xmodem(["sx", "-k", "-q", os.path.basename(src)]) == 0, "a waypoint is stored")
    wpts = u.path("/usr/corvel/wpts")
    marker = os.path.join(wpts, "stale.wpt")
    os.makedirs(wpts, exist_ok=True)
    open(marker, "wb").close()
    check(u.ask(b"#WNAV\r", seconds=1.0) == b"", "W NAV gives no answer")
    check(u.wait_exit() == 10, "W NAV ends the process with status 10")
    check(os.path.isdir(wpts) and not os.listdir(wpts), "W NAV empties the navigation folders")
    u.stop()


def trailer(model, version):
    text = b"model=%s\0version=%d\0\0" % (model, version)
    return text + b"\0" * (512 - len(text))


def reflash(name, model, version, accepted):
    u = Unit(name)
    u.start_normal()
    u.connect()
    check(u.ask(b"#s" + item(b"S153", 77) + b"\r", b"\r") == ACK, "a setting before the image")
    body = bytes((i * 7) & 0x7F for i in range(3000))
    image = body + trailer(model, version)
    src = u.path("image.bin")
    with open(src, "wb") as f:
        f.write(image)
    check(u.ask_exact(b"#B\r", 6) == ACK, "%s: B is acknowledged" % name)
    check(u.rate() == 115200, "%s: the image moves at 115200" % name)
    check(u.xmodem(["sx", "-k", "-q", os.path.basename(src)]) == 0, "%s: sx sends the image" % name)
    if accepted:
        check(u.wait_exit() == 30, "%s: an accepted image ends the process with status 30" % name)
        fname = open(u.path("/tmp/up_fname.txt"), "rb").read()
        check(fname == b"/tmp/corvel_update.bin" and len(fname) == 22, "%s: the name file" % name)
        got = open(u.path("/tmp/corvel_update.bin"), "rb").read()
        check(got == image, "%s: the image without its padding (%d bytes)" % (name, len(got)))
        check(os.stat(u.path("/tmp/corvel_update.bin")).st_mode & 0o777 == 0o600, "%s: image mode 0600" % name)
    else:
        # The refusal is logged once the image has been checked.
        logged = within(60, lambda: b"software image refused" in open(u.root + ".log", "rb").read(), 0.1)
        check(logged, "%s: the log says why" % name)
        check(u.proc.poll() is None, "%s: a refused image leaves the unit running" % name)
        check(u.get("S153") == 77 and u.get("SSRD") in (None, 0), "%s: a refused image resets nothing" % name)
    u.stop()


def tones(u):
    """The buzzer's starts and stops since it was last cleared, oldest
    first, as (kind, hertz) pairs."""
    reply = u.cmd("buzzer").split()
    lines = [u.ctl.line() for _ in range(int(reply[1]) if len(reply) > 1 and reply[1].isdigit() else 0)]
    return [("start", int(w[2])) if w[1] == "start" else ("stop", 0) for w in (t.split() for t in lines)]


BAD_CLICK_LAST = ("start", 990)  # the bad click's second, lower pulse


def bad_click_ended(events):
    """Whether the bad click among events has sounded to its end (its last
    pulse stopped): the tone task plays no click while a tone sounds."""
    if BAD_CLICK_LAST not in events:
        return False
    return ("stop", 0) in events[events.index(BAD_CLICK_LAST):]


def refused_with_bad_click(u, key, limit=60):
    """Presses key until the buzzer sounds, then whether it was the bad
    click (and the tones heard). The tone task passes over a click that
    comes while a tone still sounds (the end of the last click), so the key
    is pressed again only while no tone at all followed it; a good click or
    any other tone ends the wait. limit bounds the failure."""
    end = time.monotonic() + limit
    heard = []
    while not heard and time.monotonic() < end:
        u.cmd("buzzer clear")
        u.cmd("key %s 100" % key)
        if within(120, lambda: any(kind == "start" for kind, _ in tones(u))):
            heard = tones(u)
    if heard and heard[0] == ("start", 1010):
        # The bad click starts on the good click's pitch: its second pulse
        # tells the two apart.
        within(max(end - time.monotonic(), 1), lambda: len(tones(u)) >= 3)
        heard = tones(u)
    if BAD_CLICK_LAST in heard:
        within(max(end - time.monotonic(), 1), lambda: bad_click_ended(tones(u)))
        heard = tones(u)
    return bad_click_ended(heard), heard


def view_and_keys():
    """The PC-connect view over a running unit, and the keys it takes."""
    u = Unit("view")
    u.start_normal()
    u.connect()
    end = time.monotonic() + 120
    while u.get("CVEW") != 6 and time.monotonic() < end:
        time.sleep(0.1)
    # "CVEW" moves before the display task has drawn the view: the screen is
    # shot again until it is as reviewed (the bound is no pause).
    shot = u.path("pc_connect.png")
    reviewed = os.path.join(SRC, "tests", "serial", "png", "pc_connect.png")
    compare = None

    def as_reviewed():
        nonlocal compare
        with open(shot, "wb") as f:
            reply = u.cmd("shot").split()
            f.write(u.ctl.data(int(reply[2])))
        compare = subprocess.run([sys.executable, os.path.join(SRC, "tests", "runtime", "core", "png_compare.py"),
                                  shot, reviewed], capture_output=True, text=True)
        return compare.returncode == 0
    if not within(120, as_reviewed, 0.2):
        print(compare.stdout + compare.stderr, end="")
    check(compare.returncode == 0, "the PC-connect view as reviewed")
    for key in ("menu", "view", "east"):
        bad, heard = refused_with_bad_click(u, key)
        check(bad, "%s gives the bad click: %r" % (key, heard))
        check(u.get("CVEW") == 6, "%s leaves the PC-connect view" % key)
    got = u.ask_exact(b"#Q\r", len(ACK))  # what follows is the NMEA task's (see above)
    check(got == ACK, "Q in the PC-connect view answers: %r" % got)
    check(u.wait_state(3), "Q leaves the PC-connect state")
    end = time.monotonic() + 120
    while u.get("CVEW") == 6 and time.monotonic() < end:
        time.sleep(0.1)
    check(u.get("CVEW") != 6, "Q takes the PC-connect view away")
    u.stop()


def during_start_up():
    """A '#' line while the start-up screen shows ends the start-up into the
    PC-connect state. Two tasks act on the view as the tasks are released:
    the view key task, which chooses the first view, and the PC link, which
    shows its own; the PC-connect view stays whichever acts first, and Q
    goes on into the normal run."""
    u = Unit("start")
    u.connect()
    check(within(60, lambda: u.get("CCST") == 8), "a '#' line at the start sets the PC-connect state")
    shown = within(60, lambda: u.get("CVEW") == 6)
    check(shown, "a '#' line at the start shows the PC-connect view%s" %
          ("" if shown else " (CCST %r, CVEW %r)" % (u.get("CCST"), u.get("CVEW"))))
    got = u.ask_exact(b"#Q\r", len(ACK))
    check(got == ACK, "Q after a start into the PC link answers: %r" % got)
    check(u.wait_state(3), "Q after a start into the PC link goes on into the normal run")
    check(within(60, lambda: u.get("CVEW") not in (None, 6)), "Q after a start into the PC link shows a view")
    u.stop()


def main():
    if len(sys.argv) > 3:
        globals()[sys.argv[3]]()
        return
    commands_and_navigation()
    during_start_up()
    view_and_keys()
    erase_navigation()
    reflash("newer", b"ZANTO7_VOZIR_DI", 2111, True)
    reflash("model", b"OTHER_MODEL", 2111, False)
    reflash("same", b"ZANTO7_VOZIR_DI", 2110, False)
    unit_peer.report()


main()
