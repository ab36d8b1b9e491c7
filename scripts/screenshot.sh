#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture of the window in the README: builds
# the program, starts it under Xvfb on a settings store prefilled with a small
# demo file, runs one sum and grabs the window.
# As root it installs the packages it misses; otherwise it prints the apt-get line.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

# Second stage, run by xvfb-run below: start, sum, grab, end.
if [ "${1:-}" = --inside-xvfb ]; then
  cd "$KESTRUM_DEMO_DIR"
  "$repo/build/release/app/kestrum" &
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
  sleep 1
  import -window "$win" -strip -define png:exclude-chunks=date,time "png:$KESTRUM_SHOT"
  kill -TERM "$app"
  wait "$app" || true
  exit 0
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

# The program runs in the demo folder, so the file field shows the short name.
scripts/demo-file.sh "$demo/firmware.bin"

# The store starts with the demo inputs: unit 2, big-endian, unsigned, 0 to FF.
cat >"$demo/registry.reg" <<'EOF'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\ORVELT\Kestrum]
"TgtFName"="firmware.bin"
"Endian"=dword:00000000
"Unit"=dword:00000001
"Sign"=dword:00000000
"BeginAddr"="0"
"EndAddr"="FF"

[HKEY_CURRENT_USER\Software\ORVELT\Kestrum\TgtFNameHistory]
"0"="firmware.bin"

EOF

mkdir -p docs
unset QT_QPA_PLATFORM
KESTRUM_REGISTRY=$demo/registry.reg KESTRUM_DEMO_DIR=$demo KESTRUM_SHOT=$repo/docs/screenshot.png \
  xvfb-run -a -s "-screen 0 800x600x24" "$repo/scripts/screenshot.sh" --inside-xvfb
echo "Wrote docs/screenshot.png"
