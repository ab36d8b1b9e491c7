#!/usr/bin/env bash
# cmake/wine-run.sh starts a program again only when its first start ended in
# failure without a word; every other result, a failure that said anything
# included, is passed on as it came.
#   wine-run-test.sh WINE_RUN_SH
set -u
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A stand-in loader that plays one scripted start per call: "silent N" exits
# with N and writes nothing, "says N" writes a line and exits with N.
cat >"$work/loader" <<'LOADER'
#!/bin/sh
calls=$(cat "$STARTS.n" 2>/dev/null || echo 0)
calls=$((calls + 1))
echo "$calls" >"$STARTS.n"
set -- $(sed -n "${calls}p" "$STARTS")
[ "$1" = says ] && echo "program output"
exit "$2"
LOADER
chmod +x "$work/loader"

failures=0
# starts played | exit code expected | starts expected | output expected
while IFS='|' read -r plays code starts output; do
  printf '%s\n' $plays | paste -d' ' - - >"$work/starts"
  rm -f "$work/starts.n"
  got=$(STARTS="$work/starts" "$wine_run" "$work/loader" prog.exe 2>/dev/null)
  status=$?
  made=$(cat "$work/starts.n")
  if [ "$status" != "$code" ] || [ "$made" != "$starts" ] || [ "$got" != "$output" ]; then
    echo "FAIL: starts '$plays': exit $status, $made starts, output '$got';" \
         "expected exit $code, $starts starts, output '$output'"
    failures=$((failures + 1))
  fi
done <<'CASES'
silent 3 says 0|0|2|program output
silent 3 silent 5|5|2|
says 1 says 0|1|1|program output
silent 0 says 1|0|1|
says 0|0|1|program output
CASES
exit $((failures > 0))
