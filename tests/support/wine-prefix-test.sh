#!/usr/bin/env bash
# scripts/wine-prefix.sh boots a prefix only when Wine then runs a program in
# it and the fonts that the tests measure are there, and says in one line what
# stopped it otherwise.
#   wine-prefix-test.sh WINE_PREFIX_SH
set -u
prefix_script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Stand-ins for Wine, its server and fontconfig, each playing what the case
# asks for: BOOT=ok writes system.reg, VER=answers makes "cmd /c ver" answer,
# IPA=yes and DEJAVU=yes make those fonts installed.
mkdir "$work/bin"
cat >"$work/bin/wine64" <<'WINE'
#!/bin/sh
echo "$*" >>"$CALLS"
case "$1" in
  wineboot) [ "$BOOT" = ok ] && : >"$WINEPREFIX/system.reg" ;;
  cmd.exe) [ "$3" = ver ] && [ "$VER" = answers ] && echo "Microsoft Windows 10.0.19045" ;;
esac
exit 0
WINE
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
cat >"$work/bin/fc-list" <<'FCLIST'
#!/bin/sh
case "$1" in
  IPAPGothic) [ "$IPA" = yes ] && echo IPAPGothic ;;
  "DejaVu Sans") [ "$DEJAVU" = yes ] && echo "DejaVu Sans" ;;
esac
exit 0
FCLIST
chmod +x "$work/bin/"*

failures=0
# boot | ver | IPA font | DejaVu font | exit code expected | what the one line of stderr holds
while IFS='|' read -r boot ver ipa dejavu code says; do
  rm -f "$work/calls"
  err=$(env -u WINEPREFIX -u DISPLAY PATH="$work/bin:$PATH" TMPDIR="$work" CALLS="$work/calls" \
          BOOT="$boot" VER="$ver" IPA="$ipa" DEJAVU="$dejavu" \
          bash -c '. "$1" && wine_prefix_start' _ "$prefix_script" 2>&1 >/dev/null)
  status=$?
  lines=$(printf '%s' "$err" | grep -c .)
  if [ "$status" != "$code" ] || { [ -n "$says" ] && { [ "$lines" != 1 ] || ! grep -qF "$says" <<<"$err"; }; } ||
     { [ -z "$says" ] && [ -n "$err" ]; }; then
    echo "FAIL: boot $boot, ver $ver, fonts $ipa/$dejavu: exit $status, stderr '$err';" \
         "expected exit $code and one line with '$says'"
    failures=$((failures + 1))
  fi
  for mapping in "MS UI Gothic:IPAPGothic" "Segoe UI:DejaVu Sans"; do
    if [ "$code" = 0 ] && ! grep -q "reg add .*${mapping%%:*}.* /d ${mapping#*:} " "$work/calls"; then
      echo "FAIL: a booted prefix does not map \"${mapping%%:*}\" to ${mapping#*:}"
      failures=$((failures + 1))
    fi
  done
  if [ -n "$(ls -A "$work" | grep -v -e '^bin$' -e '^calls$')" ]; then
    echo "FAIL: boot $boot, ver $ver, fonts $ipa/$dejavu: left behind: $(ls "$work")"
    failures=$((failures + 1))
  fi
done <<'CASES'
ok|answers|yes|yes|0|
ok|silent|yes|yes|1|'wine cmd /c ver' gave no version
none|answers|yes|yes|1|booting
ok|answers|no|yes|1|install fonts-ipafont-gothic
ok|answers|yes|no|1|install fonts-dejavu-core
CASES
exit $((failures > 0))
