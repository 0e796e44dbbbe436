#!/usr/bin/env bash
# Prepares the host root a unit on this PC runs in, as the board keeps its
# flash: the root of the last run is kept (settings, waypoints, tracks) and
# the unit restarts on it.
# Usage: unit_root.sh ROOT SRC SIMDIR keep|fresh|factory-fresh [PHOTODIR [CARDDIR]]
#   keep           keep ROOT if this build can read it, else start a new one
#   fresh          set ROOT aside: a new finished unit (its identity is seeded)
#   factory-fresh  set ROOT aside: a new unit as it leaves the assembly line
# SRC is the source folder, SIMDIR the sonar simulation's files and PHOTODIR
# the store demonstration's photos (both copied in on every run: they belong
# to the build, not to the unit).
#
# The card slots' folder ROOT/mnt is always there, so that a card is put in
# by moving a folder to ROOT/mnt/mmc0 (or mmc1). A copy of CARDDIR, when
# given, is put in slot 0 for this run, and taken out at the next run. What
# else stands in slot 0 was put there by the user and is kept; a CARDDIR
# that takes its place sets it aside beside ROOT (mmc0.old-<date>), with a
# message. Nothing a user put into the root is deleted.
#
# Whether this build can read a root is decided by a stamp written into it:
# the versions of the stored layouts, read from the headers that define them
# (the settings file's layout and the navigation store's file and record
# formats). A root without the stamp, or with another one, is moved aside to
# ROOT.old-<date> with a message and a new unit starts: a half-read flash
# would start the unit on a mix of old and new settings.
set -euo pipefail
usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; }
case ${1:-} in
  -h | --help) usage; exit 0 ;;
esac
[ $# -ge 4 ] && [ $# -le 6 ] || { usage >&2; exit 2; }
for path in "$1" "$2" "$3" ${5+"$5"} ${6+"$6"}; do
  # A mistyped option would otherwise become a host root of that name.
  case $path in
    -*) echo "unit_root.sh: $path looks like an option, not a folder (unit_root.sh --help)" >&2; exit 2 ;;
  esac
done
root=$1
src=$2
sim=$3
mode=$4
photos=${5:-}
card=${6:-}
stamp_file=.corvel-layouts
# The copy of CARDDIR in slot 0 is known by its device, inode and change
# time, kept here: a folder the user moved into the slot has others.
card_stamp_file=.corvel-card

# One "name value" line per stored layout, as its header defines it.
layouts() {
  local name file
  while read -r name file; do
    local value
    value=$(sed -n "s/.*constexpr [A-Za-z0-9_]* $name = \([0-9A-Fa-fx]*\);.*/\1/p" "$src/$file")
    [ -n "$value" ] || { echo "unit_root.sh: no $name in $file" >&2; exit 2; }
    echo "$name $value"
  done <<'LAYOUTS'
T_NVRAM_LAYOUT_VERSION src/runtime/core/t_nvram.h
NAV_FS_VERSION src/navmodel/t_nav_nvram_movinand.h
NAV_RECORD_VERSION src/navmodel/u_nav_twr.h
LAYOUTS
}

stamp=$(layouts)
# A root is never deleted: it holds the user's waypoints, routes and tracks.
set_aside() { # why
  local aside
  aside=$root.old-$(date +%Y%m%d-%H%M%S)
  [ ! -e "$aside" ] || aside=$aside-$$
  mv "$root" "$aside"
  echo "unit_root.sh: $1; $root set aside as $aside, a new unit starts" >&2
  # They stay until removed, one more at every fresh start: say how many.
  local kept
  kept=$(find "$(dirname "$root")" -maxdepth 1 -name "$(basename "$root").old-*" | wc -l)
  echo "unit_root.sh: set-aside roots kept beside it: $kept (rm -rf $root.old-* removes them all)" >&2
}

case "$mode" in
  keep)
    if [ -d "$root" ]; then
      if [ "$(cat "$root/$stamp_file" 2>/dev/null || true)" != "$stamp" ]; then
        set_aside "this build cannot read its stored layouts"
      fi
    fi
    ;;
  fresh | factory-fresh)
    if [ -d "$root" ]; then
      set_aside "$mode asked for a new unit"
    fi
    ;;
  *) echo "unit_root.sh: unknown mode $mode" >&2; exit 2 ;;
esac

if [ ! -d "$root" ]; then
  mkdir -p "$root"
  if [ "$mode" != factory-fresh ]; then
    "$src/tools/seed_identity.py" "$root" >/dev/null
  fi
  printf '%s\n' "$stamp" >"$root/$stamp_file"
fi
rm -rf "$root/usr/corvel/SONARSIM"
mkdir -p "$root/usr/corvel/SONARSIM"
cp "$sim"/* "$root/usr/corvel/SONARSIM/"
if [ -n "$photos" ]; then
  rm -rf "$root/usr/corvel/posphoto"
  mkdir -p "$root/usr/corvel/posphoto/480_800"
  cp "$photos"/*.png "$root/usr/corvel/posphoto/480_800/"
fi

mkdir -p "$root/mnt"
slot=$root/mnt/mmc0
identity() { stat -c %d:%i:%Z "$1"; }
if [ -e "$slot" ] || [ -L "$slot" ]; then
  if [ ! -L "$slot" ] && [ -d "$slot" ] &&
    [ "$(cat "$root/$card_stamp_file" 2>/dev/null || true)" = "$(identity "$slot")" ]; then
    # The copy an earlier run put in (its folder of origin stays as it is).
    rm -rf "$slot"
  elif [ -n "$card" ]; then
    aside=$(dirname "$root")/mmc0.old-$(date +%Y%m%d-%H%M%S)
    [ ! -e "$aside" ] || aside=$aside-$$
    mv "$slot" "$aside"
    echo "unit_root.sh: the card in slot 0 ($slot) makes way for $card: it is set aside as $aside" >&2
  fi
fi
rm -f "$root/$card_stamp_file"
if [ -n "$card" ]; then
  cp -r "$card" "$slot"
  identity "$slot" >"$root/$card_stamp_file"
fi
