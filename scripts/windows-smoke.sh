#!/usr/bin/env bash
# Runs the Windows program as a user would, under Wine and Xvfb: starts
# kestrum.exe in a fresh prefix (the fonts "MS UI Gothic" and "Segoe UI" mapped
# to installed ones), types a file and a range into its window, runs the Sum command, takes a
# picture of the window, closes it and checks with reg query that the six
# settings, the reading and the fill byte, and the history were stored with
# their types.
#   scripts/windows-smoke.sh [--scale2] [--shot FILE] [--image-shot FILE] [BUILD_DIR]
# BUILD_DIR is the Windows build (default build/windows); the picture goes to
# FILE (default docs/screenshot-windows.png, the README's). --image-shot also
# sums the demo bytes as an Intel HEX image and takes its picture (the
# README's docs/screenshot-image-windows.png). --scale2 runs it all at 200 %
# (192 dpi, on a screen twice 1366x768), for the README's
# docs/screenshot-windows-2x.png.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

dpi=96
if [ "${1:-}" = --scale2 ]; then
  dpi=192
  # A screen of its own, large enough for the window at that scale.
  export WINE_PREFIX_SCREEN=2732x1536x24
  [ -z "${DISPLAY:-}" ] || echo "windows-smoke: --scale2 uses the display $DISPLAY as it is" >&2
  shift
fi
shot=$repo/docs/screenshot-windows.png
if [ "${1:-}" = --shot ]; then
  shot=$2
  shift 2
fi
image_shot=
if [ "${1:-}" = --image-shot ]; then
  image_shot=$2
  shift 2
fi
build=${1:-build/windows}
exe=$build/app/kestrum.exe
if [ ! -f "$exe" ]; then
  echo "$exe is missing: build the Windows preset first (cmake --preset windows)." >&2
  exit 1
fi
exe=$(cd "$(dirname "$exe")" && pwd)/kestrum.exe

. scripts/wine-prefix.sh
wine_prefix_start --x
fail() {
  echo "windows-smoke: $*" >&2
  exit 1
}

# The program starts as on its first run, whatever the prefix held before.
"$WINE" reg delete 'HKCU\Software\ORVELT\Kestrum' /f >/dev/null 2>&1 || true
# The window asks for "MS UI Gothic", in English for "Segoe UI", which only
# Windows has (also in a prefix of the caller's own).
wine_prefix_fonts || exit 1
# The dpi of the screen, as Windows' display settings give it; Wine reads it
# when a program starts. A prefix of the caller's gets the usual 96 back.
set_dpi() {
  local key
  for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    "$WINE" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1 ||
      fail "could not set the dpi in $key"
  done
}
[ "$dpi" = 96 ] || set_dpi "$dpi"

work=$(mktemp -d)
trap 'rm -rf "$work"; [ "$dpi" = 96 ] || set_dpi 96; wine_prefix_end' EXIT
# The program runs in the file's folder and the name is typed without one; it
# is summed and stored by its full name, which the field shows from the sum on.
# In a prefix of our own that folder is C:\rom, as on a user's machine,
# rather than a temporary one.
demo_dir=$work
if [ -n "${_wine_prefix_owned:-}" ]; then
  demo_dir=$WINEPREFIX/drive_c/rom
  mkdir -p "$demo_dir"
fi
scripts/demo-file.sh "$demo_dir/firmware.bin"
file=firmware.bin
full=$("$WINE" winepath -w "$demo_dir/$file" 2>/dev/null | tr -d '\r')
[ -n "$full" ] || fail "winepath cannot name $demo_dir/$file"

# Starts kestrum.exe in a folder with these arguments and sets app and win once
# its window shows, with the focus in it: start_window FOLDER [ARGUMENTS...]
start_window() {
  local folder=$1
  shift
  (cd "$folder" && exec "$WINE" "$exe" "$@") &
  app=$!
  win=$(wine_window_wait '^Kestrum$' 60) || true
  [ -n "$win" ] || fail "the Kestrum window did not appear within 60 seconds (arguments: $*)"
  sleep 1
  xdotool windowfocus --sync "$win"
}

start_window "$demo_dir"
# Without a window manager the window gets the keyboard directly. The file
# field has the focus first; Tab goes on in the window's tab order.
xdotool key ctrl+a
xdotool type --delay 20 "$file"
xdotool key Tab Tab Tab Tab Right  # to the unit group: 2 bytes
xdotool key Tab Tab ctrl+a         # the start address
xdotool type --delay 20 0
xdotool key Tab ctrl+a             # the end address
xdotool type --delay 20 FF
xdotool key alt+s                  # the Sum command
sleep 2
mkdir -p "$(dirname "$shot")"
import -window "$win" -strip -define png:exclude-chunks=date,time "png:$shot"

xdotool windowfocus --sync "$win"
xdotool key alt+F4
for _ in $(seq 1 30); do
  kill -0 "$app" 2>/dev/null || break
  sleep 1
done
if kill -0 "$app" 2>/dev/null; then
  kill "$app" 2>/dev/null || true
  fail "the program did not end within 30 seconds of Alt+F4"
fi

settings=$("$WINE" reg query 'HKCU\Software\ORVELT\Kestrum' 2>/dev/null | tr -d '\r')
history=$("$WINE" reg query 'HKCU\Software\ORVELT\Kestrum\TgtFNameHistory' 2>/dev/null | tr -d '\r')
# One line per value: name, type, data, as reg query prints them.
expect() {
  local listing=$1 name=$2 type=$3 data=$4
  grep -qxF "    $name    $type    $data" <<<"$listing" ||
    fail "expected $name as $type \"$data\"; the key holds:"$'\n'"$listing"
}
expect "$settings" TgtFName REG_SZ "$full"
expect "$settings" Endian REG_DWORD 0x0
expect "$settings" Unit REG_DWORD 0x1
expect "$settings" Sign REG_DWORD 0x0
expect "$settings" BeginAddr REG_SZ 0
expect "$settings" EndAddr REG_SZ FF
expect "$settings" Reading REG_DWORD 0x0
expect "$settings" Fill REG_SZ FF
# Only a sum that succeeded puts the file into the history.
expect "$history" 0 REG_SZ "$full"

# kestrum.exe FILE, as "Open with" and a file dropped on the program's icon
# start it: the file, by its full name, takes the stored one's place.
# The stored name is a full one by now: another file is the test.
cp "$demo_dir/$file" "$demo_dir/other.bin"
start_window "$demo_dir" other.bin
xdotool key alt+F4
wait "$app" || fail "kestrum.exe FILE did not end normally"
settings=$("$WINE" reg query 'HKCU\Software\ORVELT\Kestrum' 2>/dev/null | tr -d '\r')
expect "$settings" TgtFName REG_SZ "${full%"$file"}other.bin"
if [ -n "$image_shot" ]; then
  # The same bytes as an image with a gap, summed over the device's addresses.
  # The program shows the file by its full name: in a prefix of our own it
  # lies in C:\rom, as on a user's machine, rather than in a temporary folder.
  image_dir=$work
  if [ -n "${_wine_prefix_owned:-}" ]; then
    image_dir=$WINEPREFIX/drive_c/rom
    mkdir -p "$image_dir"
  fi
  scripts/demo-file.sh --hex "$image_dir/firmware.hex"
  start_window "$image_dir" firmware.hex
  xdotool key Tab Tab Tab Tab Tab Tab ctrl+a  # the start address
  xdotool type --delay 20 08000000
  xdotool key Tab ctrl+a                     # the end address
  xdotool type --delay 20 080001FF
  xdotool key alt+s
  sleep 2
  mkdir -p "$(dirname "$image_shot")"
  import -window "$win" -strip -define png:exclude-chunks=date,time "png:$image_shot"
  xdotool key alt+F4
  wait "$app" || fail "kestrum.exe did not end normally after the image"
fi
version=$("$WINE" "$exe" --version | tr -d '\r') || fail "kestrum.exe --version failed"
[[ $version == "kestrum "* ]] || fail "kestrum.exe --version printed '$version'"
echo "windows-smoke: the window summed, closed and stored its settings, opened the file it was given; picture in $shot"
