#!/usr/bin/env bash
# Negative times in the options end the unit with the option error (status
# 1, "invalid argument ..."), as other bad options do: a negative quit time
# would end the unit at once or overflow the quit timer, a negative watchdog
# period would end it at once with the watchdog's status.
# Usage: unit_options_test.sh <corvel executable>
# CORVEL_EMULATOR: the command that runs a cross-built executable (words).
set -uo pipefail
corvel=$1
root=$(mktemp -d /tmp/corvel-options-XXXXXX)
trap 'rm -rf "$root"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

failed=0
# option, value
while read -r option value; do
  # shellcheck disable=SC2086 # the emulator's command is words
  out=$(timeout 20 ${CORVEL_EMULATOR:-} "$corvel" "$option" "$value" notone 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -qF "MAINTHREAD invalid argument $value"$'\r' <<<"$out"; then
    echo "FAIL: $option $value ended with status $status"
    tail -5 <<<"$out"
    failed=1
  fi
done <<'CASES'
quit_sec -1
quit_sec -9223372036854775808
quit_sec -99999999999999999999
debug_sec -1
debug_sec -9999999999
CASES
[ "$failed" -eq 0 ] && echo "negative times refused"
exit "$failed"
