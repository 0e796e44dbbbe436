"""What the whole-unit tests of the serial links share: a unit started in a
fresh host root (identity and extra settings seeded), its control channel,
the normal run awaited, and port 2's outside end at 38400 bit/s with what
the unit sends read and dropped."""
import importlib.machinery
import importlib.util
import os
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

BAUD = 38400
# The failure bound of the unit's start (control channel, then the normal run).
START_LIMIT = 180


def load_unitctl(src):
    loader = importlib.machinery.SourceFileLoader("unitctl", os.path.join(src, "tools", "unitctl"))
    spec = importlib.util.spec_from_loader("unitctl", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class RunningUnit:
    def __init__(self, corvel, src, prefix, quit_sec, settings=(), root=None):
        self.root = root or tempfile.mkdtemp(prefix=prefix)
        subprocess.run([os.path.join(src, "tools", "seed_identity.py"), self.root, *settings], check=True)
        env = dict(os.environ, CORVEL_HOST_ROOT=self.root)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.log = open(self.root + ".log", "w")
        self.unit = subprocess.Popen(
            os.environ.get("CORVEL_EMULATOR", "").split() + [corvel, "quit_sec", str(quit_sec)],
            stdout=self.log, stderr=self.log, env=env,
            # SIGINT at its default even where the test inherited it ignored
            # (started in a script's background): end() stops the unit with it.
            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.port = None
        self.stop = threading.Event()
        unitctl = load_unitctl(src)
        self.ctl = None
        # Generous bounds: a loaded machine starts the unit slowly.
        end = time.monotonic() + START_LIMIT
        while self.ctl is None and time.monotonic() < end:
            try:
                self.ctl = unitctl.Unit(os.path.join(self.root, "unitctl.sock"), timeout=30)
            except OSError:
                time.sleep(0.2)
        if self.ctl is None:
            self.fail("the control channel never answered")
        self.ctl.command("key exit 100")  # shortens the start-up screen
        end = time.monotonic() + START_LIMIT
        while True:
            words = self.ctl.command("get CCST").split()
            if len(words) > 1 and words[1] == "3":
                break
            if time.monotonic() > end:
                self.fail("the unit never reached the normal run")
            time.sleep(0.25)

    def fail(self, text):
        print("FAIL:", text)
        self.end()
        with open(self.root + ".log") as f:
            print("\n".join(f.read().splitlines()[-40:]))
        sys.exit(1)

    def end(self):
        self.stop.set()
        if self.port is not None:
            os.close(self.port)
            self.port = None
        self.unit.send_signal(signal.SIGINT)
        try:
            self.unit.wait(90)
        except subprocess.TimeoutExpired:
            self.unit.kill()
            self.unit.wait()
        self.log.close()

    def open_port(self):
        """Port 2's outside end; what the unit sends is read and dropped."""
        self.port = os.open(os.path.join(self.root, "dev", "ttyO3"), os.O_RDWR | os.O_NOCTTY)
        attrs = termios.tcgetattr(self.port)
        attrs[4] = attrs[5] = termios.B38400
        termios.tcsetattr(self.port, termios.TCSANOW, attrs)

        def drain():
            while not self.stop.is_set():
                try:
                    os.read(self.port, 4096)
                except (OSError, TypeError):
                    time.sleep(0.05)

        threading.Thread(target=drain, daemon=True).start()

    def send(self, text):
        """Writes at the port's pacing."""
        for _ in range(3):
            try:
                os.write(self.port, text)
                break
            except OSError as e:
                print("write failed:", e)
                time.sleep(0.2)
        time.sleep(len(text) * 10.0 / BAUD)
