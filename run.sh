#!/usr/bin/env bash
# Runs the unit on this PC in the host root var/root, then the firmware process.
# Extra arguments are passed to the firmware (for example: quit_sec 30).
# The firmware is started again when it ends to change the fishing mode.
# --window shows the screen in a window (keys: see README); headless otherwise.
# The root is the unit's flash and is kept between runs (settings, waypoints,
# tracks): the unit restarts on it. A root whose stored layouts this build
# cannot read is set aside (var/root.old-<date>) with a message; see
# tools/unit_root.sh for how that is decided.
# --fresh forgets the root and starts a new finished unit (its identity keys
# seeded, so that the normal start is seen); --factory-fresh forgets it and
# leaves the keys out (the unit then starts in burn-in).
# --card DIR stands DIR in for the card in slot 0 (/mnt/mmc0 in the root) for
# this run; without it the slot is empty.
set -euo pipefail
args=()
for arg in "$@"; do
  if [ "$arg" = "--window" ]; then
    export CORVEL_HOST_WINDOW=1
  else
    args+=("$arg")
  fi
done
set -- ${args[@]+"${args[@]}"}
cd "$(dirname "$0")"
mode=keep
card=
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) mode=fresh; shift ;;
    --factory-fresh) mode=factory-fresh; shift ;;
    --card) card=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
tools/setup-deps.sh
build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target corvel sonar_playback
root=$PWD/var/root
tools/unit_root.sh "$root" "$PWD" "$build/generated/sonarsim" "$mode"
rm -rf "$root/mnt/mmc0"
if [ -n "$card" ]; then
  mkdir -p "$root/mnt"
  cp -r "$card" "$root/mnt/mmc0"
fi
export CORVEL_HOST_ROOT=$root
# Switching between ice and open-water fishing ends the firmware with status
# 25; the board's start script then starts it again, in the other mode.
while :; do
  status=0
  "$build/src/corvel" "$@" || status=$?
  [ "$status" = 25 ] || exit "$status"
  echo "run.sh: the unit starts again in the other fishing mode" >&2
done
