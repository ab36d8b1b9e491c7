#!/usr/bin/env bash
# Makes the README's pictures of the window: builds the program, starts it
# under Xvfb on a settings store prefilled with demo inputs, runs the Sum
# command and grabs the window.
#   scripts/screenshot.sh            docs/screenshot.png: a small demo file, summed
#   scripts/screenshot.sh --running  docs/screenshot-running.png: a long sum (2 GiB
#                                    from /dev/urandom on one core take seconds) grabbed once
#                                    its progress bar shows, then stopped with Esc
#   scripts/screenshot.sh --image    docs/screenshot-image.png: the demo bytes as an
#                                    Intel HEX image with a gap, summed from 08000000
#   scripts/screenshot.sh --scale2   docs/screenshot-2x.png: the small demo file at
#                                    200 % (QT_SCALE_FACTOR=2)
#   scripts/screenshot.sh --english  docs/screenshot-en.png: the first picture, in English
# The demo file's last two bytes hold its 16-bit sum, which the window checks,
# beside its CRC-32.
# As root it installs the packages it misses; otherwise it prints the apt-get line.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

# Second stage, run by xvfb-run below: start, sum, grab, end.
if [ "${1:-}" = --inside-xvfb ]; then
  cd "$KESTRUM_DEMO_DIR"
  # A sum reads on every core it may use; on one core the long sum still runs
  # when its picture is taken, however fast the machine.
  pin=()
  [ "$KESTRUM_RUNNING" = 1 ] && command -v taskset >/dev/null && pin=(taskset -c 0)
  "${pin[@]}" "$repo/build/release/app/kestrum" &
  app=$!
  if ! win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kestrum$' | head -n 1) ||
    [ -z "$win" ]; then
    echo "The Kestrum window did not appear within 30 seconds." >&2
    kill "$app" 2>/dev/null || true
    exit 1
  fi
  sleep 1  # the first paint and the preview of the stored inputs
  # No window manager runs here, so the window gets the keyboard focus directly.
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+s  # the Sum command
  # A long sum shows its progress bar after half a second.
  sleep "$([ "$KESTRUM_RUNNING" = 1 ] && echo 1.5 || echo 1)"
  import -window "$win" -strip -define png:exclude-chunks=date,time "png:$KESTRUM_SHOT"
  if [ "$KESTRUM_RUNNING" = 1 ]; then
    xdotool key Escape  # stops the sum
    sleep 0.5
  fi
  kill -TERM "$app"
  wait "$app" || true
  exit 0
fi

running=0
image=0
scale=1
picture=docs/screenshot.png
language=C.UTF-8  # the program's own language, Japanese
if [ "${1:-}" = --english ]; then
  picture=docs/screenshot-en.png
  language=en_US.UTF-8
elif [ "${1:-}" = --scale2 ]; then
  scale=2
  picture=docs/screenshot-2x.png
elif [ "${1:-}" = --running ]; then
  running=1
  picture=docs/screenshot-running.png
elif [ "${1:-}" = --image ]; then
  image=1
  picture=docs/screenshot-image.png
fi

scripts/install-deps.sh screenshot
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ ! -x build/release/app/kestrum ]; then
  echo "build/release/app/kestrum was not built; the window is needed for the picture." >&2
  exit 1
fi

demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT

begin=0
if [ "$running" = 1 ]; then
  file=/dev/urandom unit=0 end=7FFFFFFF
elif [ "$image" = 1 ]; then
  scripts/demo-file.sh --hex "$demo/firmware.hex"
  file=firmware.hex unit=1 begin=08000000 end=080001FF
else
  # The program runs in the demo folder, so the file field shows the short name.
  scripts/demo-file.sh "$demo/firmware.bin"
  file=firmware.bin unit=1 end=FF
  # The sum16 of the words before the last one, stored there big-endian.
  sum=$(build/release/cli/kestrum-sum --unit 2 --print sum16 "$demo/firmware.bin" 0 FD)
  printf "\\x${sum:0:2}\\x${sum:2:2}" |
    dd of="$demo/firmware.bin" bs=1 seek=254 conv=notrunc status=none
fi
# The store starts with the demo inputs: big-endian, unsigned, from 0.
cat >"$demo/registry.reg" <<EOF
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum]
"TgtFName"="$file"
"Endian"=dword:00000000
"Unit"=dword:0000000$unit
"Sign"=dword:00000000
"BeginAddr"="$begin"
"EndAddr"="$end"
"Crc"="CRC-32/ISO-HDLC"
"CheckForm"="$([ "$running" = 0 ] && [ "$image" = 0 ] && echo sum16)"
"CheckAddr"="FE"

[HKEY_CURRENT_USER\\Software\\ORVELT\\Kestrum\\TgtFNameHistory]
"0"="$file"

EOF

mkdir -p docs
unset QT_QPA_PLATFORM
KESTRUM_REGISTRY=$demo/registry.reg KESTRUM_DEMO_DIR=$demo KESTRUM_SHOT=$repo/$picture \
  KESTRUM_RUNNING=$running QT_SCALE_FACTOR=$scale \
  LANG=$language LANGUAGE= LC_ALL= LC_MESSAGES= \
  xvfb-run -a -s "-screen 0 $((1366 * scale))x$((768 * scale))x24" \
  "$repo/scripts/screenshot.sh" --inside-xvfb
echo "Wrote $picture"
