# Sourced by the whole-unit sonar tests: a fresh host root under /tmp with
# the sonar simulation's files and a finished unit's identity, removed at
# the end, and the helpers that start the firmware in it and report a
# failure with the unit's last log lines.
# Before sourcing: corvel, src and sim (the firmware, the source folder and
# the sonar simulation folder); the argument is a short name for the root.
root=$(mktemp -d "/tmp/corvel-$1-XXXXXX")
log=$root.log
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$root" "$log"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
mkdir -p "$root/usr/corvel/SONARSIM"
cp "$sim"/* "$root/usr/corvel/SONARSIM/"
"$src/tools/seed_identity.py" "$root" >/dev/null

start_unit() { # seconds the unit may run
  # shellcheck disable=SC2086 # the emulator's command is words
  ${CORVEL_EMULATOR:-} "$corvel" quit_sec "$1" nodisclaimer >>"$log" 2>&1 &
  pid=$!
}

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  exit 1
}
