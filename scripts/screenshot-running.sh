#!/usr/bin/env bash
# Makes docs/screenshot-running.png, the README's picture of a sum that runs:
# builds the program, starts it under Xvfb on a settings store that names a
# slow source (2 GiB from /dev/urandom take seconds), starts the sum and grabs
# the window once the progress bar shows, then stops the sum with Esc.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

# Second stage, run by xvfb-run below.
if [ "${1:-}" = --inside-xvfb ]; then
  "$repo/build/release/app/kestrum" &
  app=$!
  if ! win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Kestrum$' | head -n 1) ||
    [ -z "$win" ]; then
    echo "The Kestrum window did not appear within 30 seconds." >&2
    kill "$app" 2>/dev/null || true
    exit 1
  fi
  sleep 1
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+s  # the Sum command
  sleep 1.5                           # the bar shows after half a second
  import -window "$win" -strip -define png:exclude-chunks=date,time "png:$KESTRUM_SHOT"
  xdotool key Escape  # stops the sum
  sleep 0.5
  kill -TERM "$app"
  wait "$app" || true
  exit 0
fi

scripts/install-deps.sh screenshot
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
cat >"$demo/registry.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\ORVELT\Kestrum]
"TgtFName"="/dev/urandom"
"Endian"=dword:00000000
"Unit"=dword:00000000
"Sign"=dword:00000000
"BeginAddr"="0"
"EndAddr"="7FFFFFFF"

REG

mkdir -p docs
unset QT_QPA_PLATFORM
KESTRUM_REGISTRY=$demo/registry.reg KESTRUM_SHOT=$repo/docs/screenshot-running.png \
  xvfb-run -a -s "-screen 0 800x600x24" "$repo/scripts/screenshot-running.sh" --inside-xvfb
echo "Wrote docs/screenshot-running.png"
