#!/usr/bin/env bash
# How ctest runs a Windows test program: under the Wine loader given first.
#   wine-run.sh WINE_LOADER PROGRAM.exe [ARG...]
#
# When many programs start at the same moment, Wine now and then ends one
# before any of its code runs: it exits within milliseconds with a failure
# code and writes nothing at all. Every test program writes something before
# its first test, so such a start, and only such a start, is made once more;
# the note on stderr keeps it visible. A program that wrote anything keeps its
# exit code, whatever it is. On a terminal the program runs as it is, so that
# it sees its console.
set -u
wine=$1
shift
if [ -t 1 ]; then
  exec "$wine" "$@"
fi
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  started=$SECONDS
  status=0
  "$wine" "$@" >"$out" 2>"$err" || status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
    break
  fi
  echo "wine-run: ${1##*/} ended with exit code $status after $((SECONDS - started)) s" \
       "without writing anything (start $attempt of 2)" >&2
done
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "wine-run: twice without a word: WINEDEBUG=err+all shows what stops it" >&2
fi
cat "$out"
cat "$err" >&2
exit "$status"
