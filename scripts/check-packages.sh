#!/usr/bin/env bash
# Checks the release packages in a folder as their users meet them. The Debian
# package: lintian without errors or warnings, nothing outside /usr, installed
# with apt-get (as root), the programs and the desktop entry work from the
# system, and removing it leaves none of its files behind.
#   scripts/check-packages.sh PACKAGE_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PACKAGE_DIR" >&2
  exit 2
fi
packages=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The manual page's example: 00 01 00 02 as little-endian 16-bit units.
printf '\000\001\000\002' >"$work/data.bin"
expected_sum=$'Dec: 768\nHex: 300'

check_deb() {
  local deb=$1 name version
  name=$(dpkg-deb -f "$deb" Package)
  version=$(dpkg-deb -f "$deb" Version)
  echo "-- $(basename "$deb")"

  echo "-- lintian"
  # Infos may stay; errors and warnings fail. Lintian warns about running as
  # root, which CI does.
  lintian --fail-on error,warning --info "$deb" 2> >(grep -v 'running with root' >&2) ||
    fail "lintian reports errors or warnings"

  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' >"$work/contents"
  if outside=$(grep -v -e '^$' -e '^usr/' "$work/contents"); then
    fail "the package installs outside /usr: $outside"
  fi

  if [ "$(id -u)" -ne 0 ]; then
    echo "-- install check skipped: apt-get needs root"
    return
  fi
  # Test runs may share the machine: one at a time installs the package.
  exec {lock}>/var/lock/kestrum-package-check.lock
  flock "$lock"
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q ' installed$'; then
    fail "$name is installed on this system already; the check leaves it alone"
    exec {lock}>&-
    return
  fi

  echo "-- apt-get install ./$(basename "$deb")"
  # Removed again whatever happens below.
  trap 'apt-get remove --purge -y -qq "'"$name"'" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  if ! apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log" >&2
    fail "apt-get install $deb"
  else
    hash -r
    [ "$(command -v kestrum-sum)" = /usr/bin/kestrum-sum ] || fail "kestrum-sum is not /usr/bin/kestrum-sum on PATH"
    [ "$(command -v kestrum)" = /usr/bin/kestrum ] || fail "kestrum is not /usr/bin/kestrum on PATH"
    out=$(kestrum-sum --version) || true
    [ "$out" = "kestrum-sum $version" ] || fail "kestrum-sum --version gave '$out'"
    out=$(kestrum-sum --unit 2 --little "$work/data.bin" 0 3) || true
    [ "$out" = "$expected_sum" ] || fail "installed kestrum-sum gave '$out'"
    [ "$(man -w kestrum-sum 2>/dev/null)" = /usr/share/man/man1/kestrum-sum.1.gz ] || fail "man kestrum-sum finds no page"
    desktop=/usr/share/applications/org.kestrum.Kestrum.desktop
    if report=$(desktop-file-validate "$desktop" 2>&1) && ! grep -Eq ': (error|warning): ' <<<"$report"; then
      [ -z "$report" ] || echo "$report"
    else
      fail "desktop-file-validate $desktop: $report"
    fi
  fi

  echo "-- apt-get remove $name"
  apt-get remove -y -qq -o DPkg::Lock::Timeout=120 "$name" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get remove $name"; }
  status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
  case "$status" in
    "" | *not-installed) ;;
    *) fail "after apt-get remove, dpkg still knows $name: $status" ;;
  esac
  while read -r path; do
    path=/${path%/}
    # Folders such as /usr/bin belong to other packages too; only ours must go.
    if [ -e "$path" ] && ! { [ -d "$path" ] && [ -n "$(dpkg-query -S "$path" 2>/dev/null)" ]; }; then
      fail "apt-get remove left $path behind"
    fi
  done <"$work/contents"
  trap 'rm -rf "$work"' EXIT
  exec {lock}>&-
}

found=0
for deb in "$packages"/*.deb; do
  [ -e "$deb" ] || continue
  found=1
  check_deb "$deb"
done
[ "$found" -eq 1 ] || fail "no Debian package in $packages"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the packages failed." >&2
  exit 1
fi
echo "The packages install, work and uninstall cleanly."
