#!/usr/bin/env bash
# Installs the Debian packages that a task needs and that are missing.
#   scripts/install-deps.sh run    what building and starting the program needs
#   scripts/install-deps.sh test   that, plus what the tests, fuzzers and checks need
# As root it runs apt-get; otherwise it prints the one apt-get line to run and fails.
set -euo pipefail

run_pkgs=(g++ cmake make libqt6widgets6 qt6-base-dev qt6-tools-dev libgl-dev
          fonts-ipafont-gothic qt6-qpa-plugins)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
           xvfb xauth desktop-file-utils appstream man-db)

case "${1:-run}" in
  run) wanted=("${run_pkgs[@]}") ;;
  test) wanted=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
