#!/usr/bin/env bash
# Runs a Qt test program on the X11 platform, on an Xvfb display of its own
# that ends with it, for what the offscreen platform lacks (the primary
# selection):
#   on-own-display.sh PROGRAM [ARG...]
# Without Xvfb it says so in one line and exits 77, which CTest counts as
# skipped; with CI=true that is a failure, as the test set-up installs xvfb.
set -u
if ! command -v Xvfb >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "on-own-display: Xvfb is missing (install xvfb)" >&2
    exit 1
  fi
  echo "Skipped: Xvfb is not installed (xvfb), so there is no X11 display to run ${1##*/} on."
  exit 77
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
# -displayfd: Xvfb takes the first free display and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
number=""
read -r -t 30 number <"$fifo" || true
rm -f "$fifo"
if [ -z "$number" ]; then
  echo "on-own-display: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
