#!/bin/sh
# kestrum-sum.exe under Wine with a terminal as its console: the failure text
# must reach the terminal intact, which it does only when the program hands the
# console UTF-16 (bytes would be read in the console's code page instead). The
# text holds the option as typed, outside ASCII in any language.
#   console-text.sh EMULATOR... KESTRUM_SUM_EXE
set -eu
. "$(dirname "$0")/program-words.sh"
export LC_ALL=C.UTF-8
status=0
shown=$(timeout 120 script -qec "$run '$exe' --ファイル" /dev/null) || status=$?
case "$shown" in
  *"unknown option --ファイル"*) ;;
  *) echo "the console showed:"; printf '%s\n' "$shown" | od -c | head -n 8; exit 1 ;;
esac
[ "$status" -eq 2 ] || { echo "exit code $status, not 2"; exit 1; }
