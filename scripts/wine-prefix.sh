#!/usr/bin/env bash
# One fresh Wine prefix in a temporary folder, booted once and removed at the end,
# with the fonts that the program asks for mapped to installed ones.
#
# Run a command in it:
#   scripts/wine-prefix.sh [--x] COMMAND [ARG...]
# or, from a script that runs several commands in the same prefix:
#   . scripts/wine-prefix.sh
#   wine_prefix_start [--x]     # boots; removes the prefix when the shell exits
#   "$WINE" program.exe ...     # or ctest, with the toolchain's emulator
#
# --x also starts Xvfb on a free display, for programs that open windows; its
# screen is 1280x800x24 unless WINE_PREFIX_SCREEN names another size.
# A WINEPREFIX that is already booted (it holds system.reg) is used as it is and
# left in place, so nested calls share the prefix of the outer one.
# wine_prefix_find only sets WINE (the loader) and returns 1 when there is none.
# wine_prefix_start stops with one line when the new prefix cannot run a program
# or the fonts cannot be mapped (wine_prefix_fonts).

wine_prefix_find() {
  WINE=""
  local candidate
  for candidate in "$(command -v wine64 || true)" "$(command -v wine || true)" \
                   /usr/lib/wine/wine64 /usr/lib/wine/wine; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      WINE=$candidate
      break
    fi
  done
  [ -n "$WINE" ] || return 1
  # wineserver lies next to Debian's loader, which is not on PATH.
  WINESERVER=$(dirname "$WINE")/wineserver
  [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo wineserver)
  export WINE WINESERVER
}

wine_prefix_start() {
  local want_x=0
  [ "${1:-}" = "--x" ] && want_x=1
  wine_prefix_find || { echo "wine-prefix: no Wine loader found" >&2; return 1; }
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  _wine_prefix_owned=""
  _wine_prefix_xvfb=""
  trap wine_prefix_end EXIT
  if [ "$want_x" = 1 ] && [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "wine-prefix: --x needs Xvfb" >&2; return 1; }
    local fifo number=""
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${WINE_PREFIX_SCREEN:-1280x800x24}" -nolisten tcp 3>"$fifo" \
      >/dev/null 2>&1 &
    _wine_prefix_xvfb=$!
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$number" ] || { echo "wine-prefix: Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$number"
  fi
  if [ -n "${WINEPREFIX:-}" ] && [ -f "$WINEPREFIX/system.reg" ]; then
    return 0
  fi
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kestrum-wine.XXXXXX")
  export WINEPREFIX
  _wine_prefix_owned=$WINEPREFIX
  local started=$SECONDS
  # No 32-bit Wine is needed; its missing parts are reported and harmless.
  "$WINE" wineboot --init >/dev/null 2>&1 || true
  "$WINESERVER" -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-prefix: booting $WINEPREFIX failed" >&2
    return 1
  fi
  # Keep the server and Wine's own services up between programs, each of which
  # would otherwise start them again. The services start here, with no output
  # of a caller's to hold open.
  "$WINESERVER" -p
  "$WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  # A prefix that boots but cannot run a program would fail every test
  # without a word of its own: one line says so instead. The answer goes to a
  # file, which a service started by the program cannot hold open.
  local answer
  answer=$(mktemp)
  timeout 120 "$WINE" cmd.exe /c ver </dev/null >"$answer" 2>/dev/null || true
  if ! grep -q '[0-9]' "$answer"; then
    rm -f "$answer"
    echo "wine-prefix: Wine does not run programs in $WINEPREFIX ('wine cmd /c ver' gave no version;" \
         "WINEDEBUG=err+all shows why)" >&2
    return 1
  fi
  rm -f "$answer"
  wine_prefix_fonts || return 1
  echo "wine-prefix: booted in $((SECONDS - started)) s"
}

# Maps the faces that the program and its tests ask for, which only Windows
# has, to faces of packages that the test set-up installs, so that what the
# tests measure does not depend on the other fonts of the machine: the
# Japanese window's "MS UI Gothic" and the English window's "Segoe UI". Left
# to itself Wine would take the first face, in the order of their names, that
# claims the character set; the Tahoma that its dialog fonts name is not
# installed with it on Debian.
wine_prefix_fonts() {
  local face package windows_face
  for face in IPAPGothic:fonts-ipafont-gothic "DejaVu Sans:fonts-dejavu-core"; do
    package=${face#*:}
    face=${face%%:*}
    if command -v fc-list >/dev/null && [ -z "$(fc-list "$face" family)" ]; then
      echo "wine-prefix: the font $face is missing (install $package)" >&2
      return 1
    fi
  done
  for face in "MS UI Gothic:IPAPGothic" "Segoe UI:DejaVu Sans"; do
    windows_face=${face%%:*}
    face=${face#*:}
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$windows_face" /t REG_SZ \
      /d "$face" /f </dev/null >/dev/null 2>&1 ||
      { echo "wine-prefix: could not map the font \"$windows_face\" in $WINEPREFIX" >&2; return 1; }
  done
}

# Prints the id of the first visible window whose name matches PATTERN, waiting
# up to SECONDS for it: wine_window_wait PATTERN SECONDS. xdotool's own wait
# (--sync) ends with an X error when a window it looks at goes away meanwhile,
# as Wine's short-lived windows do at a program's start, so it asks again.
wine_window_wait() {
  local pattern=$1 deadline=$((SECONDS + $2)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.5
  done
  return 1
}

wine_prefix_end() {
  if [ -n "${_wine_prefix_owned:-}" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    rm -rf "$_wine_prefix_owned"
    _wine_prefix_owned=""
  fi
  if [ -n "${_wine_prefix_xvfb:-}" ]; then
    kill "$_wine_prefix_xvfb" 2>/dev/null || true
    _wine_prefix_xvfb=""
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  x=()
  if [ "${1:-}" = "--x" ]; then
    x=(--x)
    shift
  fi
  [ $# -gt 0 ] || { echo "usage: $0 [--x] COMMAND [ARG...]" >&2; exit 2; }
  wine_prefix_start "${x[@]}"
  status=0
  "$@" || status=$?
  exit "$status"
fi
