#!/usr/bin/env bash
# Runs the unit on this PC in the host root var/root, then the firmware process.
# Arguments that are not run.sh's own options go to the firmware (for example:
# quit_sec 30); run.sh's options may stand anywhere among them.
# The firmware is started again when it ends to change the fishing mode.
# --window shows the screen in a window (keys: see README); headless otherwise.
# Its key map, or why the window could not open, is shown on the terminal
# also when the log goes to its file.
# --log leaves the firmware's log on the terminal (and removes an older
# var/run.log, which would pass for this run's); without it the log goes to
# var/run.log (a run writes a new one).
# The root is the unit's flash and is kept between runs (settings, waypoints,
# tracks): the unit restarts on it. A root whose stored layouts this build
# cannot read is set aside (var/root.old-<date>) with a message; see
# tools/unit_root.sh for how that is decided.
# --fresh sets the root aside the same way and starts a new finished unit (its
# identity keys seeded, so that the normal start is seen); --factory-fresh
# sets it aside and leaves the keys out (the unit then starts in burn-in).
# --card DIR stands a copy of DIR in for the card in slot 0 (/mnt/mmc0 in the
# root) for this run; without it the slot keeps what the user put there, if
# anything (tools/unit_root.sh says how a card is put in and kept).
# -h, --help prints this text and starts nothing.
set -euo pipefail
mode=keep
card=
log=var/run.log
window=
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
    --window) export CORVEL_HOST_WINDOW=1; window=1; shift ;;
    --log) log=; shift ;;
    --fresh) mode=fresh; shift ;;
    --factory-fresh) mode=factory-fresh; shift ;;
    --card)
      [ $# -ge 2 ] || { echo "run.sh: --card needs a folder" >&2; exit 2; }
      card=$(realpath "$2")
      shift 2
      ;;
    *) args+=("$1"); shift ;;
  esac
done
set -- ${args[@]+"${args[@]}"}
cd "$(dirname "$0")"
tools/setup-deps.sh
build=build/run
# Ninja configures again by itself when a CMake file changed; calling cmake on
# every run would only repeat a configuration that is already there.
if [ ! -f "$build/build.ninja" ]; then
  echo "run.sh: first build in $build: it compiles the whole firmware, several minutes" \
    "(16 on a busy 8-core PC); CMAKE_BUILD_PARALLEL_LEVEL=N ./run.sh limits it to N compile jobs" >&2
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target corvel sonar_playback pos_photos
root=$PWD/var/root
tools/unit_root.sh "$root" "$PWD" "$build/generated/sonarsim" "$mode" "$build/generated/posphoto" ${card:+"$card"}
export CORVEL_HOST_ROOT=$root
if [ -n "$log" ]; then
  : >"$log"
  echo "run.sh: the unit runs; its log goes to $log (see it live: tail -f $log; --log keeps it here)" >&2
elif [ -e var/run.log ]; then
  rm -f var/run.log
  echo "run.sh: the unit's log stays on this terminal; the older var/run.log is removed" >&2
fi
# The window's lines of the log: its key map, or why it could not open.
window_lines='/^Window keys|^[A-Za-z]+ -> [a-z]+$|^no display: /p'
# Switching between ice and open-water fishing ends the firmware with status
# 25; the board's start script then starts it again, in the other mode.
while :; do
  status=0
  if [ -n "$log" ] && [ -n "$window" ]; then
    # The log goes to its file through tee, and the window's lines to the
    # terminal too. Ctrl-C is the firmware's alone: the readers go on until
    # it has ended and written its last lines.
    set +e
    "$build/src/corvel" "$@" 2>&1 | (trap '' INT; tee -a "$log" | sed -Eun "$window_lines")
    status=${PIPESTATUS[0]}
    set -e
  elif [ -n "$log" ]; then
    "$build/src/corvel" "$@" >>"$log" 2>&1 || status=$?
  else
    "$build/src/corvel" "$@" || status=$?
  fi
  if [ "$status" != 25 ]; then
    [ -z "$log" ] || echo "run.sh: the unit ended with status $status (its log: $log)" >&2
    if [ "$status" = 12 ] && [ -n "$window" ]; then
      echo "run.sh: status 12: the window could not open (no display); run without --window, or where X11 or Wayland runs" >&2
    fi
    exit "$status"
  fi
  echo "run.sh: the unit starts again in the other fishing mode" >&2
done
