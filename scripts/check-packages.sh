#!/usr/bin/env bash
# Checks the release packages in a folder as their users meet them.
# The Debian package: lintian without errors or warnings, nothing outside /usr,
# installed with apt-get (as root), the programs and the desktop entry work
# from the system, and removing it leaves none of its files behind.
# The Windows zip and installer, under Wine: the zip holds the programs and
# Windows text files; the installer installs silently for the user, the
# installed program works, and the silent uninstall removes every program file
# and entry but keeps the user's settings.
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
  # root, which CI does. Debian 13's lintian fails the metainfo for having no
  # homepage, which the project does not have yet; check-install.sh validates
  # the same file strictly and lets only that note and the developer tag pass.
  local suppressed=()
  # Debian 12's lintian has no such tag and refuses to suppress an unknown one.
  # Each grep reads to the end: one that stopped at its match would end the
  # command before it with SIGPIPE, which pipefail takes for a failure.
  if ! dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards '*.metainfo.xml' |
    grep '<url type="homepage">' >/dev/null &&
    lintian-explain-tags --list-tags 2>/dev/null | grep -x appstream-metadata-validation-failed >/dev/null; then
    suppressed=(--suppress-tags appstream-metadata-validation-failed)
  fi
  lintian --fail-on error,warning --info "${suppressed[@]}" "$deb" 2> >(grep -v 'running with root' >&2) ||
    fail "lintian reports errors or warnings"

  # Installed without recommendations, the window must still draw Japanese.
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -Eq '(^|, )fonts-ipafont-gothic \| [^,]*fonts-japanese-gothic(,|$)' <<<"$depends" ||
    fail "the package depends on no Japanese font: $depends"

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
  # Without recommendations, as minimal systems and containers install it.
  if ! apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" \
    >"$work/apt.log" 2>&1; then
    cat "$work/apt.log" >&2
    fail "apt-get install $deb"
  else
    hash -r
    [ "$(command -v kestrum-sum)" = /usr/bin/kestrum-sum ] || fail "kestrum-sum is not /usr/bin/kestrum-sum on PATH"
    [ "$(command -v kestrum)" = /usr/bin/kestrum ] || fail "kestrum is not /usr/bin/kestrum on PATH"
    [ -n "$(fc-list :lang=ja family)" ] || fail "no Japanese font is installed with the package"
    out=$(kestrum --version) || true
    [ "$out" = "kestrum $version" ] || fail "kestrum --version gave '$out'"
    out=$(kestrum-sum --version) || true
    [ "$out" = "kestrum-sum $version" ] || fail "kestrum-sum --version gave '$out'"
    out=$(kestrum-sum --unit 2 --little "$work/data.bin" 0 3) || true
    [ "$out" = "$expected_sum" ] || fail "installed kestrum-sum gave '$out'"
    [ "$(man -w kestrum-sum 2>/dev/null)" = /usr/share/man/man1/kestrum-sum.1.gz ] || fail "man kestrum-sum finds no page"
    [ "$(man -w kestrum 2>/dev/null)" = /usr/share/man/man1/kestrum.1.gz ] || fail "man kestrum finds no page"
    for f in /usr/share/icons/hicolor/scalable/apps/org.kestrum.Kestrum.svg \
      /usr/share/metainfo/org.kestrum.Kestrum.metainfo.xml /usr/share/doc/"$name"/copyright; do
      [ -s "$f" ] || fail "the package installed no $f"
    done
    grep -q "<release version=\"$version\"" /usr/share/metainfo/org.kestrum.Kestrum.metainfo.xml ||
      fail "the metainfo names no release $version"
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

# The Windows packages run in one Wine prefix: the caller's, when it exported
# a booted one, or one booted here.
wine_ready=0
wine_start() {
  [ "$wine_ready" = 1 ] && return
  . "$(dirname "$0")/wine-prefix.sh"
  wine_prefix_start --x  # the uninstall check runs the window
  trap 'wine_prefix_end; rm -rf "$work"' EXIT
  wine_ready=1
}
# Runs a Windows program, once more when Wine failed to start it; its console
# output comes with CR LF.
wine_start_program() { "$(dirname "$0")/../cmake/wine-run.sh" "$WINE" "$@"; }
wine_run() { wine_start_program "$@" 2>/dev/null | tr -d '\r'; }

# Checks one installed or unpacked kestrum-sum.exe: its version and a sum.
check_sum_exe() {
  local exe=$1 version=$2 out
  out=$(wine_run "$exe" --version) || true
  [ "$out" = "kestrum-sum $version" ] || fail "$exe --version gave '$out'"
  cp "$work/data.bin" "$WINEPREFIX/drive_c/kestrum-data.bin"
  out=$(wine_run "$exe" --unit 2 --little 'C:\kestrum-data.bin' 0 3) || true
  [ "$out" = "$expected_sum" ] || fail "$exe gave '$out' for the sum"
}

check_zip() {
  local zip=$1 version=$2 top f
  echo "-- $(basename "$zip")"
  top=$(basename "$zip" .zip)
  unzip -q "$zip" -d "$work/zip"
  for f in kestrum.exe kestrum-sum.exe LICENSE.txt README.txt; do
    [ -f "$work/zip/$top/$f" ] || fail "$(basename "$zip") has no $top/$f"
  done
  for f in LICENSE.txt README.txt; do
    # Every line ends with CR LF.
    if [ -f "$work/zip/$top/$f" ] && grep -q $'[^\r]$\|^$' "$work/zip/$top/$f"; then
      fail "$top/$f has lines without Windows line ends"
    fi
  done
  wine_start
  check_sum_exe "$work/zip/$top/kestrum-sum.exe" "$version"
}

# The files, the Start-menu entry and the installed programs entry, all there.
installed_whole() {
  local dir=$1 key=$2 f
  for f in kestrum.exe kestrum-sum.exe Uninstall.exe; do
    [ -f "$dir/$f" ] || return 1
  done
  wine_run reg query "$key" >/dev/null
}

# While the window runs, the uninstaller changes nothing: with /S it ends with
# error level 3; otherwise it asks, and Cancel leaves all as it was. Run in
# place (_?=) so that its exit code is its own, not that of the first start,
# which hands over to a copy of itself.
check_uninstall_while_running() {
  local dir=$1 location=$2 key=$3 app win code box
  echo "-- uninstall while Kestrum runs"
  (cd "$dir" && exec "$WINE" "$dir/kestrum.exe" >/dev/null 2>&1) &
  app=$!
  win=$(wine_window_wait '^Kestrum$' 60) || true
  if [ -z "$win" ]; then
    fail "the installed kestrum.exe showed no window within 60 seconds"
    kill "$app" 2>/dev/null || true
    return
  fi
  code=0
  wine_start_program "$dir/Uninstall.exe" /S "_?=$location" >/dev/null 2>&1 || code=$?
  [ "$code" -eq 3 ] || fail "Uninstall.exe /S while Kestrum runs exited with $code, not 3"
  installed_whole "$dir" "$key" || fail "Uninstall.exe /S while Kestrum runs removed something"

  (exec "$WINE" "$dir/Uninstall.exe" "_?=$location" >/dev/null 2>&1) &
  local uninstaller=$!
  box=$(wine_window_wait 'Kestrum.*(Uninstall|アンインストール)' 60) || true
  if [ -z "$box" ]; then
    fail "the uninstaller did not ask to close Kestrum"
    kill "$uninstaller" 2>/dev/null || true
  else
    sleep 1
    xdotool windowfocus --sync "$box"
    xdotool key Escape  # Cancel
    code=0
    wait "$uninstaller" || code=$?
    [ "$code" -ne 0 ] || fail "the uninstaller cancelled while Kestrum runs exited with 0"
    installed_whole "$dir" "$key" || fail "the cancelled uninstaller removed something"
  fi

  xdotool windowfocus --sync "$win"
  xdotool key alt+F4
  wait "$app" 2>/dev/null || true
}

check_installer() {
  local setup=$1 version=$2 key dir location f
  echo "-- $(basename "$setup")"
  wine_start
  key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrum'
  wine_start_program reg add 'HKCU\Software\ORVELT\Kestrum' /v PackageCheck /d kept /f >/dev/null 2>&1

  echo "-- silent install"
  wine_start_program "$setup" /S 2>/dev/null || fail "$(basename "$setup") /S failed"
  location=$(wine_run reg query "$key" /v InstallLocation | sed -n 's/.*REG_SZ *//p')
  case "$location" in
    *'\AppData\Local\Programs\Kestrum') ;;
    *) fail "installed to '$location', not the user's programs folder"; return ;;
  esac
  dir=$(wine_run winepath -u "$location")
  for f in kestrum.exe kestrum-sum.exe LICENSE.txt README.txt Uninstall.exe; do
    [ -f "$dir/$f" ] || fail "the installer put no $f into $location"
  done
  wine_run reg query "$key" /v DisplayVersion | grep -q "REG_SZ *$version\$" ||
    fail "the installed programs list shows no version $version"
  wine_run reg query "$key" /v UninstallString | grep -q 'Uninstall\.exe' ||
    fail "the installed programs list has no uninstaller"
  start_menu=$(wine_run winepath -u 'C:\users')
  if ! find "$start_menu" -path '*/Start Menu/Programs/Kestrum.lnk' | grep -q .; then
    fail "the installer made no Start-menu entry"
  fi
  check_sum_exe "$dir/kestrum-sum.exe" "$version"
  check_uninstall_while_running "$dir" "$location" "$key"

  echo "-- silent uninstall"
  wine_start_program "$dir/Uninstall.exe" /S 2>/dev/null || fail "Uninstall.exe /S failed"
  # The uninstaller runs on from a copy of itself; wait for it to finish.
  for _ in $(seq 60); do
    [ -e "$dir" ] || break
    sleep 1
  done
  if [ -e "$dir" ]; then
    fail "the uninstaller left $(cd "$dir" && find . | sed 1d | tr '\n' ' ')"
  fi
  find "$start_menu" -name 'Kestrum.lnk' | grep -q . && fail "the uninstaller left the Start-menu entry"
  wine_run reg query "$key" >/dev/null && fail "the uninstaller left the installed programs entry"
  wine_run reg query 'HKCU\Software\ORVELT\Kestrum' /v PackageCheck | grep -q kept ||
    fail "the uninstaller removed the user's settings"
  wine_start_program reg delete 'HKCU\Software\ORVELT\Kestrum' /v PackageCheck /f >/dev/null 2>&1 || true
}

found=0
for deb in "$packages"/*.deb; do
  [ -e "$deb" ] || continue
  found=1
  check_deb "$deb"
done
[ "$found" -eq 1 ] || fail "no Debian package in $packages"
if [ "${CI:-}" = true ] && ! ls "$packages"/*-windows-x64.zip "$packages"/*-windows-x64-setup.exe >/dev/null 2>&1; then
  fail "CI needs the Windows zip and installer in $packages"
fi
for zip in "$packages"/*-windows-x64.zip; do
  [ -e "$zip" ] || continue
  check_zip "$zip" "$(basename "$zip" | sed 's/^kestrum-\(.*\)-windows-x64\.zip$/\1/')"
done
for setup in "$packages"/*-windows-x64-setup.exe; do
  [ -e "$setup" ] || continue
  check_installer "$setup" "$(basename "$setup" | sed 's/^kestrum-\(.*\)-windows-x64-setup\.exe$/\1/')"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the packages failed." >&2
  exit 1
fi
echo "The packages install, work and uninstall cleanly."
