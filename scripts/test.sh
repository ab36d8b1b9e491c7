#!/usr/bin/env bash
# Sets up, builds and runs every test: the suite, the format and clang-tidy
# checks of the sources (scripts/lint.sh), the Windows build's tests
# under Wine, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the engine's and the window core's tests under
# ThreadSanitizer, the fuzzers for a bounded time, the checks of the installed
# tree, and the release packages built and checked as their users install them.
#   KESTRUM_FUZZ_SECONDS  time for each fuzzer (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
# Starts a stage: its heading now, and one line with its time when the next
# stage starts, so that the run can be kept within CI's time.
stage_name="" stage_start=$SECONDS
stage() {
  [ -z "$stage_name" ] || echo "-- time: $stage_name: $((SECONDS - stage_start)) s"
  stage_name=$1 stage_start=$SECONDS
  [ -z "$1" ] || echo "== $1"
}
stage "set-up"
scripts/install-deps.sh test

jobs=$(nproc)
# Configures and builds one preset of CMakePresets.json into build/PRESET.
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}
export QT_QPA_PLATFORM=offscreen
# The tests read the program's own language, Japanese: the C locale here (the
# test presets say so too); the windows test preset gives Wine a Japanese
# display language.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

stage "tests"
build test
ctest --preset test -j "$jobs"

stage "format and clang-tidy"
scripts/lint.sh build/test

stage "Windows build, tests under Wine"
# One Wine prefix for the whole run, removed when this script exits; later
# Windows checks run in the same prefix.
. scripts/wine-prefix.sh
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && wine_prefix_find; then
  windows_started=$SECONDS
  build windows
  wine_prefix_start --x  # the window tests need a display
  ctest --preset windows -j "$jobs"
  echo "-- the window under Wine"
  scripts/windows-smoke.sh --shot build/windows/screenshot-windows.png build/windows
  echo "-- the Windows stage took $((SECONDS - windows_started)) s"
elif [ "${CI:-}" = true ]; then
  echo "The Windows build needs MinGW-w64 (g++-mingw-w64-x86-64-posix) and Wine (wine64)." >&2
  exit 1
else
  echo "Skipped: MinGW-w64 or Wine is not installed (scripts/install-deps.sh test installs them as root)."
fi

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build sanitize
ctest --preset sanitize -j "$jobs"

stage "engine, parallel reading and window-core tests under ThreadSanitizer"
build tsan
for program in kestrum_engine_tests kestrum_changing_file_tests; do
  TSAN_OPTIONS=halt_on_error=1 "build/tsan/tests/engine/$program" --gtest_brief=1
done
for program in kestrum_core_tests kestrum_core_slow_tests; do
  TSAN_OPTIONS=halt_on_error=1 "build/tsan/tests/core/$program" --gtest_brief=1
done

stage "fuzzers"
build fuzz
for fuzzer in build/fuzz/fuzz/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  corpus=$(mktemp -d)
  echo "-- $(basename "$fuzzer")"
  "$fuzzer" -max_total_time="${KESTRUM_FUZZ_SECONDS:-30}" -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done

if [ -x scripts/check-install.sh ]; then
  stage "installed tree"
  scripts/check-install.sh build/test
fi

stage "packages"
scripts/package.sh
scripts/check-packages.sh build/packages
stage ""
echo "All tests passed. ($SECONDS s in all)"
