"""A PC program's sonar settings in the whole unit: '#s' writes on port 2,
and the wait until the history task has handled every notice before now.

The history task answers a new 2-D DODID type ("SCFT", with 2-D DODID on)
with its copy in "SCMS", and its mailbox is handled in order: once "SCMS"
shows the type written, every notice that came before it has been handled.
While the PC is connected ("CCST" 8) the keys belong to the connection:
'#Q' ends it before keys are pressed.
"""
import unit_drive
from unit_peer import check

ACK, NAK = b"#ACK\n\r", b"#NAK\n\r"
NORMAL_RUN = 3
# Two 2-D DODID types the barrier writes in turn ("High", "High (455 kHz)").
BARRIER_TYPES = (13, 17)


def answer(u, key, value):
    """One setting over the PC link, as a PC program writes it: the answer
    (#ACK or #NAK; anything else fails)."""
    got = u.ask(b"#s%s0x%08X\r" % (key.encode(), value), b"\r", 30)
    check(got in (ACK, NAK), "#s%s %d answered %r" % (key, value, got))
    return got


def write(u, key, value):
    """One setting the link must take."""
    got = answer(u, key, value)
    check(got == ACK, "#s%s %d answered %r" % (key, value, got))


def history_caught_up(u, what):
    """Waits until the history task has handled every notice before now. The
    PC link stays connected."""
    u.connect()
    new = BARRIER_TYPES[1] if u.get("SCFT") == BARRIER_TYPES[0] else BARRIER_TYPES[0]
    write(u, "SCFT", new)
    if unit_drive.within(120, lambda: u.get("SCMS") == new, 0.1) is None:
        u.fatal("%s: the history task never answered the DODID type %d" % (what, new))


def disconnect(u):
    """'#Q' ends the PC connection: back to the normal run."""
    got = u.ask(b"#Q\r", ACK, 30)
    check(ACK in got, "#Q answered %r" % got)
    if not u.wait_state(NORMAL_RUN):
        u.fatal("the unit never came back from the PC connection")
