#!/usr/bin/env bash
# Installs a build tree into a temporary prefix, lists what went where, and
# checks the installed files: the programs run, the desktop entry and the
# AppStream metainfo pass their standard validators, the manual page renders
# without warnings. Exits non-zero when anything fails.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
cache=$build/CMakeCache.txt
if [ ! -f "$cache" ]; then
  echo "$build is not a configured build tree (no CMakeCache.txt)" >&2
  exit 2
fi
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "-- installed tree ($prefix)"
(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The places where desktops, software centres and man look under a prefix.
bindir=bin
datadir=share
mandir=share/man
app_id=org.kestrum.Kestrum
desktop=$prefix/$datadir/applications/$app_id.desktop
icon=$prefix/$datadir/icons/hicolor/scalable/apps/$app_id.svg
metainfo=$prefix/$datadir/metainfo/$app_id.metainfo.xml
# Compressed, as the build installs them outside Windows.
manpages=("$prefix/$mandir/man1/kestrum-sum.1.gz")

programs=(kestrum-sum)
files=()
gui=$(cache_value KESTRUM_GUI)
if [ "$gui" = ON ]; then
  programs+=(kestrum)
  files+=("$desktop" "$icon" "$metainfo")
  manpages+=("$prefix/$mandir/man1/kestrum.1.gz")
fi

echo "-- programs"
for p in "${programs[@]}"; do
  exe=$prefix/$bindir/$p
  if [ ! -x "$exe" ]; then
    fail "$bindir/$p is not installed"
    continue
  fi
  if missing=$(ldd "$exe" 2>&1 | grep 'not found'); then
    fail "$bindir/$p misses libraries: $missing"
  fi
done
sum=$prefix/$bindir/kestrum-sum
if [ -x "$sum" ]; then
  # The manual page's example: 00 01 00 02 as little-endian 16-bit units.
  printf '\000\001\000\002' >"$work/data.bin"
  if ! out=$("$sum" --unit 2 --little "$work/data.bin" 0 3) || [ "$out" != $'Dec: 768\nHex: 300' ]; then
    fail "installed kestrum-sum gave '$out' for the manual page's example"
  fi
  if ! "$sum" --help >/dev/null; then
    fail "installed kestrum-sum --help did not exit 0"
  fi
fi

echo "-- data files"
for f in "${files[@]}" "${manpages[@]}"; do
  [ -s "$f" ] || fail "${f#"$prefix"/} is not installed"
done

if [ "$gui" = ON ] && [ -f "$desktop" ]; then
  echo "-- desktop-file-validate"
  # Hints may stay; errors and warnings fail.
  if report=$(desktop-file-validate "$desktop" 2>&1) && ! grep -Eq ': (error|warning): ' <<<"$report"; then
    [ -z "$report" ] || echo "$report"
  else
    fail "desktop-file-validate: $report"
  fi
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  # "Open with" hands the program the file.
  grep -qx "Exec=$exec_name %f" "$desktop" || fail "the desktop entry's Exec does not pass the file (%f)"
  [ -x "$prefix/$bindir/$exec_name" ] || fail "the desktop entry runs '$exec_name', not an installed program"
  # The window's X11 class is the program's name, whatever it was started as.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ "$wm_class" = "$exec_name" ] || fail "the desktop entry's StartupWMClass is '$wm_class', not the window's class $exec_name"
  # "Open with" offers the window for the types it reads: each one that the
  # system's MIME database knows (shared-mime-info has ELF executables, no Intel
  # HEX or S-record), and never any file at all.
  mime_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
  [ -n "$mime_types" ] || fail "the desktop entry lists no MimeType"
  for type in $mime_types; do
    [ "$type" != application/octet-stream ] || fail "the desktop entry offers the window for any file"
    grep -qx "$type" /usr/share/mime/types || fail "the desktop entry lists $type, which shared-mime-info does not know"
  done
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  [ "$icon_name" = "$app_id" ] || fail "the desktop entry names icon '$icon_name', not $app_id"

  echo "-- appstreamcli validate-tree"
  # Checks the metainfo and that its launchable desktop entry is installed;
  # --strict fails on warnings and infos, pedantic hints may stay.
  # AppStream 1.0 (Debian 13) wants a developer element and a homepage. The
  # metainfo keeps developer_name, the one that AppStream 0.16 (Debian 12)
  # reads, and names no homepage while the project has no public address; so
  # those three notes alone do not fail.
  overrides=()
  if [[ $(appstreamcli --version) =~ version:\ ([0-9]+)\. ]] && [ "${BASH_REMATCH[1]}" -ge 1 ]; then
    # One option with every tag: of several, the last one alone counts.
    overrides=(--override=developer-name-tag-deprecated=pedantic,developer-info-missing=pedantic,url-homepage-missing=pedantic)
  fi
  appstreamcli validate-tree --no-net --strict --explain "${overrides[@]}" "$prefix" ||
    fail "appstreamcli validate-tree"
fi

echo "-- man --warnings"
for manpage in "${manpages[@]}"; do
  [ -f "$manpage" ] || continue
  # The same rendering as Debian's lintian uses; the texts in Japanese need UTF-8.
  if ! warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l "$manpage" 2>&1 >/dev/null); then
    fail "man could not render $(basename "$manpage"): $warnings"
  elif [ -n "$warnings" ]; then
    fail "$(basename "$manpage") renders with warnings: $warnings"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the installed tree failed." >&2
  exit 1
fi
echo "The installed tree is complete and valid."
