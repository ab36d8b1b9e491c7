#!/bin/sh
# kestrum-sum.exe under Wine with a terminal as its console: the failure text
# must reach the terminal intact, which it does only when the program hands the
# console UTF-16 (bytes would be read in the console's code page instead).
#   console-text.sh EMULATOR... KESTRUM_SUM_EXE
set -eu
run=""
while [ $# -gt 1 ]; do
  run="$run '$1'"
  shift
done
exe=$1
export LC_ALL=C.UTF-8
status=0
shown=$(timeout 120 script -qec "$run '$exe' 'Z:\\no such file' 0 0" /dev/null) || status=$?
case "$shown" in
  *正しいファイルを指定して下さい。*) ;;
  *) echo "the console showed:"; printf '%s\n' "$shown" | od -c | head -n 8; exit 1 ;;
esac
[ "$status" -eq 1 ] || { echo "exit code $status, not 1"; exit 1; }
