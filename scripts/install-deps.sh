#!/usr/bin/env bash
# Installs the Debian packages that a task needs and that are missing.
#   scripts/install-deps.sh run         building and starting the program, also on
#                                       a virtual display (xvfb-run)
#   scripts/install-deps.sh deb         building the Debian package
#   scripts/install-deps.sh windows     cross-building the Windows programs and packages
#   scripts/install-deps.sh packages    that of deb, and of windows where the release has it
#   scripts/install-deps.sh test        all of them, plus what the tests, fuzzers and checks need
#   scripts/install-deps.sh screenshot  that of run, plus what taking the README's picture needs
# As root it runs apt-get; otherwise it prints that apt-get line to run and fails.
# When another package manager holds the lock, it waits for it (up to 10 minutes).
set -euo pipefail

# qt6-base-dev brings Qt Widgets with its GL headers; the translations give the
# standard dialogs and menus the program's language.
run_pkgs=(g++ cmake make qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
          fonts-ipafont-gothic xvfb xauth)
# The package's dependencies are read from the programs (dpkg-shlibdeps, in
# dpkg-dev, which asks file what each one is): the libraries of the release it
# is built on.
deb_pkgs=(g++ cmake make qt6-base-dev dpkg-dev file)
# qt6-tools-dev, libqt6opengl6-dev: the Qt Designer plugin of the history combo
# box and its test (Designer's CMake package needs the OpenGL widgets one).
# libclang-rt-dev: libFuzzer, for the clang that the distribution calls default.
# clang-format, clang-tidy: the format and static checks of the sources.
# lintian: checking the Debian package.
# strace: the settings store's test that a save flushes before it renames.
# shared-mime-info: the types that the desktop entry lists are checked against it.
test_pkgs=(libgtest-dev clang libclang-rt-dev clang-format clang-tidy qt6-tools-dev
           libqt6opengl6-dev desktop-file-utils shared-mime-info appstream man-db lintian strace)
screenshot_pkgs=(xdotool imagemagick)
# The Windows build: the window's icon is rendered at build time (librsvg2-bin,
# imagemagick), nsis makes the installer, and googletest holds the sources that
# the cross build compiles its test framework from.
windows_pkgs=(cmake make g++-mingw-w64-x86-64-posix googletest librsvg2-bin imagemagick nsis)
# Wine runs the Windows tests; where it or the build cannot be installed, the
# tests say so and run without them (but CI=true needs them). The check of the
# window under Wine types into it (xdotool) and takes its picture (imagemagick);
# unzip checks the Windows zip. fonts-droid-fallback: a Japanese face without
# Latin letters, which the tests ask for to see that the window passes over it.
# fonts-dejavu-core: the Latin face that the English window is measured in.
wine_pkgs=(wine64 xdotool unzip fonts-droid-fallback fonts-dejavu-core)

# The firmware images' peers: objcopy (binutils) and srec_cat (srecord) write
# the files the image tests read, and gcc-arm-none-eabi links a program for
# them; python3's zlib and binascii and srec_cat's generators compute the
# CRCs that kestrum-sum's are compared with. Where they cannot be installed,
# those tests are skipped (but CI=true needs them).
peer_pkgs=(binutils srecord gcc-arm-none-eabi python3)

optional=()
case "${1:-run}" in
  run) wanted=("${run_pkgs[@]}") ;;
  deb) wanted=("${deb_pkgs[@]}") ;;
  windows) wanted=("${windows_pkgs[@]}") ;;
  packages) wanted=("${deb_pkgs[@]}") optional=("${windows_pkgs[@]}") ;;
  test)
    wanted=("${run_pkgs[@]}" "${deb_pkgs[@]}" "${test_pkgs[@]}")
    optional=("${windows_pkgs[@]}" "${wine_pkgs[@]}" "${peer_pkgs[@]}")
    ;;
  screenshot) wanted=("${run_pkgs[@]}" "${screenshot_pkgs[@]}") ;;
  *) echo "usage: $0 run|deb|windows|packages|test|screenshot" >&2; exit 2 ;;
esac

if [ "${CI:-}" = true ]; then
  wanted+=("${optional[@]}")
  optional=()
fi
# Installed by that name, or provided by an installed package: a name may be a
# package of its own in one release and provided by another in the next (Debian
# 13's qt6-base-dev provides libqt6opengl6-dev).
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" && return
  dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null | awk -F'|' -v name="$1" '
    $1 ~ /^ii/ { n = split($2, provided, ","); for (i = 1; i <= n; i++) { split(provided[i], word, " "); if (word[1] == name) found = 1 } }
    END { exit !found }'
}
# Each package once, in the order first named.
declare -A named=()
missing=()
for p in "${wanted[@]}"; do
  [ -z "${named[$p]:-}" ] || continue
  named[$p]=1
  installed "$p" || missing+=("$p")
done
# Optional packages are added only where apt knows them (and as root).
skipped=()
for p in "${optional[@]}"; do
  [ -z "${named[$p]:-}" ] || continue
  named[$p]=1
  if ! installed "$p"; then
    if [ "$(id -u)" -eq 0 ] && apt-cache show "$p" >/dev/null 2>&1; then
      missing+=("$p")
    else
      skipped+=("$p")
    fi
  fi
done
[ ${#skipped[@]} -eq 0 ] || echo "Not installed (optional, for the Windows build and the image tools' tests): ${skipped[*]}" >&2
[ ${#missing[@]} -eq 0 ] && exit 0

# The same install as root runs below, so that a user gets what CI tests.
install_opts=(install -y --no-install-recommends)
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get ${install_opts[*]} ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
lock_wait=600
apt_opts=(-o "DPkg::Lock::Timeout=$lock_wait")

# apt-get update does not wait for the package lists' lock by itself: retry
# while another apt holds it, and give up on any other failure.
deadline=$((SECONDS + lock_wait))
until err=$(apt-get "${apt_opts[@]}" update -qq 2>&1); do
  if ! grep -q 'Could not get lock' <<<"$err" || [ "$SECONDS" -ge "$deadline" ]; then
    echo "$err" >&2
    exit 1
  fi
  echo "Another package manager is updating the package lists; waiting for it..."
  sleep 5
done
echo "Installing the packages (waiting up to $((lock_wait / 60)) minutes if another apt or dpkg holds the lock)..."
apt-get "${apt_opts[@]}" -qq "${install_opts[@]}" "${missing[@]}"
