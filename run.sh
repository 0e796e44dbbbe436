#!/usr/bin/env bash
# Runs the unit on this PC: a fresh host root under var/, then the firmware process.
# Extra arguments are passed to the firmware (for example: quit_sec 30).
# --window shows the screen in a window (keys: see README); headless otherwise.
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
tools/setup-deps.sh
build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target corvel sonar_playback
root=$PWD/var/root
rm -rf "$root"
mkdir -p "$root/usr/corvel/SONARSIM"
cp "$build"/generated/sonarsim/* "$root/usr/corvel/SONARSIM/"
export CORVEL_HOST_ROOT=$root
exec "$build/src/corvel" "$@"
